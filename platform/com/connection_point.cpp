/*
 * Keeps the list of event sinks connected to a component and hands out the cookies that identify
 * them. A client reaches the point through `Find`, connects with `Advise` and leaves with
 * `Unadvise`, while the component takes the current list from `Sinks` to fire its events. The
 * interface calls check the calling thread before touching the state; `Sinks` and `Detach` do not.
 */
#include "platform/com/connection_point.h"

namespace platform::com {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* container, const IID& eventInterface)
    : ComObject(nullptr, {}), container_(container), iid_(eventInterface)
{
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    if (!OnOwnThread())
        return RPC_E_WRONG_THREAD;
    *iid = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = nullptr;
    if (!OnOwnThread())
        return RPC_E_WRONG_THREAD;
    if (!container_)
        return E_UNEXPECTED;
    // The caller receives a counted reference and must release it.
    container_->AddRef();
    *container = container_;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, std::uint32_t* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = 0;
    if (!OnOwnThread())
        return RPC_E_WRONG_THREAD;
    ComPtr<IUnknown> events;
    if (FAILED(sink->QueryInterface(iid_, events.ReceiveVoid())) || !events)
        return CONNECT_E_CANNOTCONNECT;
    *cookie = nextCookie_++;
    // The stored pointer is the one returned by the query, not `sink` itself. The list is complete
    // before `OnSinkChanged` runs, so the callback may read it through `Sinks`.
    connections_.push_back({*cookie, std::move(events)});
    if (OnSinkChanged)
        OnSinkChanged();
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(std::uint32_t cookie)
{
    if (!OnOwnThread())
        return RPC_E_WRONG_THREAD;
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (it->cookie != cookie)
            continue;
        ComPtr<IUnknown> gone = std::move(it->sink); // released after the list is sound again
        connections_.erase(it);
        if (OnSinkChanged)
            OnSinkChanged();
        return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
}

HRESULT ConnectionPoint::EnumConnections(void** enumerator)
{
    if (enumerator)
        *enumerator = nullptr;
    return E_NOTIMPL;
}

HRESULT ConnectionPoint::Find(const IID& iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (!OnOwnThread())
        return RPC_E_WRONG_THREAD;
    if (!(iid == iid_))
        return CONNECT_E_NOCONNECTION;
    AddRef();
    *point = this;
    return S_OK;
}

// Returns a copy with its own references, so a sink may disconnect itself while the caller is
// still walking the result.
std::vector<ComPtr<IUnknown>> ConnectionPoint::Sinks() const
{
    std::vector<ComPtr<IUnknown>> sinks;
    for (const Connection& c : connections_)
        sinks.push_back(c.sink);
    return sinks;
}

void ConnectionPoint::Detach()
{
    // The back pointer is not counted, so it has to be cleared before the container dies.
    container_ = nullptr;
    connections_.clear();
}

} // namespace platform::com
