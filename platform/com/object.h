#pragma once
// The base of every component object: reference count, interface lookup,
// the creating thread and the server's object count.
//
//   class Server final : public ComObject<Server, IMyDual, IObjectWithSite> { ... };
//   auto* s = new Server(module, context);   // one reference, counted by the module
//   s->Release();                            // deleted; the module's count drops
// QueryInterface answers IUnknown and every listed interface (and IDispatch
// for a dual interface). A call from a thread other than the creating one
// answers RPC_E_WRONG_THREAD; AddRef and Release work from any thread.
#include "platform/com/interfaces.h"
#include "platform/com/safecall.h"

#include <atomic>
#include <thread>
#include <type_traits>

namespace platform::com {

class ServerModule;

class ObjectRoot {
public:
    ObjectRoot(ServerModule* module, SafecallContext context);
    ~ObjectRoot();
    ObjectRoot(const ObjectRoot&) = delete;
    ObjectRoot& operator=(const ObjectRoot&) = delete;

    bool OnOwnThread() const { return std::this_thread::get_id() == thread_; }
    const SafecallContext& Safecall() const { return context_; }
    ServerModule* Module() const { return module_; }

protected:
    std::atomic<ULONG> refs_{1};

private:
    ServerModule* module_;
    SafecallContext context_;
    std::thread::id thread_;
};

template <class I>
bool InterfaceAnswers(const IID& iid)
{
    if (iid == I::Iid)
        return true;
    if constexpr (std::is_base_of_v<IDispatch, I> && !std::is_same_v<I, IDispatch>)
        return iid == IDispatch::Iid;
    return false;
}

template <class Derived, class First, class... Rest>
class ComObject : public First, public Rest..., public ObjectRoot {
public:
    using ObjectRoot::ObjectRoot;

    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        if (iid == IUnknown::Iid)
            *object = static_cast<IUnknown*>(static_cast<First*>(this));
        else
            find<First, Rest...>(iid, object);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete static_cast<Derived*>(this);
        return left;
    }

    IUnknown* Identity() { return static_cast<First*>(this); }

private:
    template <class I, class... More>
    void find(const IID& iid, void** object)
    {
        if (InterfaceAnswers<I>(iid)) {
            *object = static_cast<I*>(this);
            return;
        }
        if constexpr (sizeof...(More) > 0)
            find<More...>(iid, object);
    }
};

} // namespace platform::com
