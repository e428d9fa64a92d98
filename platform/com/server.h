#pragma once
// What an in-process component server library exports, and the counts
// behind DllCanUnloadNow.
//
// A server library keeps one ServerModule, adds its classes to it and
// exports the five entry points with PQ_COM_SERVER_EXPORTS:
//   ServerModule& Module() { static ServerModule m(QString(), &translate); return m; }
//   ... Module().AddClass(registration, &CreateServer);   (before the first export runs)
//   PQ_COM_SERVER_EXPORTS(Module())
// DllGetClassObject hands out the class factory of a registered class
// (CLASS_E_CLASSNOTAVAILABLE for others). DllCanUnloadNow answers S_OK when
// no object of the server lives and no lock is held, else S_FALSE.
// DllRegisterServer and DllUnregisterServer write and remove every class for
// the machine, or for the current user while the per-user switch is on;
// DllInstall(install, "user" in any case) turns the switch on for its call,
// registers or unregisters, unregisters again when registration answers
// E_FAIL, and restores the switch. The library path registered is the
// absolute path of the file that holds the module.
#include "platform/com/interfaces.h"
#include "platform/com/registration.h"
#include "platform/com/safecall.h"

#include <atomic>
#include <memory>
#include <vector>

namespace platform::com {

class ServerModule {
public:
    // Creates an object of a class and hands out `iid` of it.
    using Creator = HRESULT (*)(ServerModule& module, const IID& iid, void** object);

    explicit ServerModule(QString helpFile = {}, ExceptionTranslator translator = nullptr);
    ~ServerModule();
    ServerModule(const ServerModule&) = delete;
    ServerModule& operator=(const ServerModule&) = delete;

    // Registration.LibraryPath may stay empty: the module's own file is used.
    void AddClass(ClassRegistration registration, Creator create);
    // The safecall context of a class's objects.
    SafecallContext ContextFor(const CLSID& clsid) const;
    QString LibraryPath() const;

    HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** object);
    HRESULT CanUnloadNow() const;
    HRESULT RegisterServer();
    HRESULT UnregisterServer();
    HRESULT Install(std::int32_t install, const OLECHAR* commandLine);

    bool PerUserRegistration() const { return perUser_; }
    void SetPerUserRegistration(bool perUser) { perUser_ = perUser; }

    void ObjectCreated() { ++objects_; }
    void ObjectDestroyed() { --objects_; }
    void Lock() { ++locks_; }
    void Unlock() { --locks_; }
    long ObjectCount() const { return objects_; }
    long LockCount() const { return locks_; }

private:
    class Factory;
    ClassRegistration withPath(ClassRegistration r) const;

    QString helpFile_;
    ExceptionTranslator translator_;
    std::vector<std::unique_ptr<Factory>> factories_;
    std::atomic<long> objects_{0};
    std::atomic<long> locks_{0};
    bool perUser_ = false;
};

// The entry points as the loader calls them.
using DllGetClassObjectFn = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
using DllInstallFn = HRESULT (*)(std::int32_t install, const OLECHAR* commandLine);

} // namespace platform::com

#define PQ_COM_EXPORT extern "C" __attribute__((visibility("default")))
#define PQ_COM_SERVER_EXPORTS(module)                                                                          \
    PQ_COM_EXPORT platform::com::HRESULT DllGetClassObject(const platform::com::CLSID& clsid,                  \
                                                           const platform::com::IID& iid, void** object)       \
    {                                                                                                          \
        return (module).GetClassObject(clsid, iid, object);                                                    \
    }                                                                                                          \
    PQ_COM_EXPORT platform::com::HRESULT DllCanUnloadNow() { return (module).CanUnloadNow(); }                 \
    PQ_COM_EXPORT platform::com::HRESULT DllRegisterServer() { return (module).RegisterServer(); }             \
    PQ_COM_EXPORT platform::com::HRESULT DllUnregisterServer() { return (module).UnregisterServer(); }         \
    PQ_COM_EXPORT platform::com::HRESULT DllInstall(std::int32_t install, const platform::com::OLECHAR* line)  \
    {                                                                                                          \
        return (module).Install(install, line);                                                                \
    }
