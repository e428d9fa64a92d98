#pragma once
// The connection point of one outgoing (event) interface.
//
// A component that offers events owns one ConnectionPoint per event
// interface and answers IConnectionPointContainer::FindConnectionPoint with
// it. Advise keeps the sink, queried for the event interface
// (CONNECT_E_CANNOTCONNECT when the sink lacks it), and returns a cookie
// counted from 1; Unadvise drops it (CONNECT_E_NOCONNECTION for an unknown
// cookie). OnSinkChanged tells the component of every change.
//   point_ = ComPtr<ConnectionPoint>(new ConnectionPoint(this, IMyEvents::Iid), false);
//   HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** p) override
//   { return point_->Find(iid, p); }
// The point holds no reference on its container (that would keep both
// alive); the container calls Detach when it goes, after which the point
// answers E_UNEXPECTED for its container.
#include "platform/com/object.h"

#include <functional>
#include <vector>

namespace platform::com {

class ConnectionPoint final : public ComObject<ConnectionPoint, IConnectionPoint> {
public:
    ConnectionPoint(IConnectionPointContainer* container, const IID& eventInterface);

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override;
    HRESULT Unadvise(std::uint32_t cookie) override;
    HRESULT EnumConnections(void** enumerator) override;

    // This point when `iid` is its event interface, else CONNECT_E_NOCONNECTION.
    HRESULT Find(const IID& iid, IConnectionPoint** point);
    // The sinks connected now, each queried for the event interface.
    std::vector<ComPtr<IUnknown>> Sinks() const;
    void Detach();
    std::function<void()> OnSinkChanged;

private:
    struct Connection {
        std::uint32_t cookie;
        ComPtr<IUnknown> sink;
    };
    IConnectionPointContainer* container_;
    IID iid_;
    std::vector<Connection> connections_;
    std::uint32_t nextCookie_ = 1;
};

} // namespace platform::com
