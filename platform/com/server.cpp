/*
 * Runs a component server: hands out class factories, counts objects and locks, and registers the
 * classes. AddClass adds a factory to the module's list, GetClassObject finds it by class ID, and
 * its CreateInstance runs the class's creator inside SafeCall. Registering and unregistering walk
 * the same list, with the scope taken from the per-user switch. Classes must therefore be added
 * before the entry points run.
 */
#include "platform/com/server.h"

#include "platform/com/error_info.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace platform::com {

// Owned by the module and holding a reference back to it, so it must not be used once the module
// is gone.
class ServerModule::Factory final : public IClassFactory {
public:
    Factory(ServerModule& module, ClassRegistration registration, Creator create)
        : module_(module), registration_(std::move(registration)), create_(create)
    {
    }

    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IUnknown::Iid || iid == IClassFactory::Iid) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory lives as long as its module; holding it does not keep the
    // server loaded (LockServer does).
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The context supplies the ProgID as error source, so an exception in the creator reaches
        // the caller as a failure code with error info.
        const SafecallContext context = module_.ContextFor(registration_.Clsid);
        return SafeCall(context, [&] { return create_(module_, iid, object); });
    }
    HRESULT LockServer(std::int32_t lock) override
    {
        // An unlock while the count is zero is ignored.
        if (lock)
            module_.Lock();
        else if (module_.LockCount() > 0)
            module_.Unlock();
        return S_OK;
    }

    const ClassRegistration& Registration() const { return registration_; }

private:
    ServerModule& module_;
    ClassRegistration registration_;
    Creator create_;
};

ServerModule::ServerModule(QString helpFile, ExceptionTranslator translator)
    : helpFile_(std::move(helpFile)), translator_(translator)
{
}

// Defined here because destroying the list needs the complete Factory type, which the header only
// declares.
ServerModule::~ServerModule() = default;

void ServerModule::AddClass(ClassRegistration registration, Creator create)
{
    // The list holds pointers, so factories already handed out keep their address when it grows.
    factories_.push_back(std::make_unique<Factory>(*this, std::move(registration), create));
}

SafecallContext ServerModule::ContextFor(const CLSID& clsid) const
{
    SafecallContext c;
    c.HelpFile = helpFile_;
    c.Translator = translator_;
    for (const auto& f : factories_)
        if (f->Registration().Clsid == clsid)
            c.ProgId = f->Registration().ProgId;
    return c;
}

QString ServerModule::LibraryPath() const
{
    Dl_info info{};
    // dladdr maps an address to the loaded file that contains it, so the module has to be a static
    // object of the library; one on the heap gives an empty path.
    if (!dladdr(static_cast<const void*>(this), &info) || !info.dli_fname)
        return {};
    // Resolves symbolic links and gives an empty string when the file no longer exists;
    // RegisterClass refuses an empty path.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

ClassRegistration ServerModule::withPath(ClassRegistration r) const
{
    if (r.LibraryPath.isEmpty())
        r.LibraryPath = LibraryPath();
    return r;
}

HRESULT ServerModule::GetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (const auto& f : factories_)
        if (f->Registration().Clsid == clsid)
            return f->QueryInterface(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerModule::CanUnloadNow() const
{
    return objects_ == 0 && locks_ == 0 ? S_OK : S_FALSE;
}

HRESULT ServerModule::RegisterServer()
{
    const RegistrationScope scope = perUser_ ? RegistrationScope::PerUser : RegistrationScope::Machine;
    // Stops at the first failure; classes registered before it stay registered.
    for (const auto& f : factories_)
        if (const HRESULT hr = RegisterClass(withPath(f->Registration()), scope); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT ServerModule::UnregisterServer()
{
    const RegistrationScope scope = perUser_ ? RegistrationScope::PerUser : RegistrationScope::Machine;
    HRESULT result = S_OK;
    // Goes on after a failure so the other classes still get their turn; of several failures the
    // last one is returned.
    for (const auto& f : factories_)
        if (const HRESULT hr = UnregisterClass(withPath(f->Registration()), scope); FAILED(hr))
            result = hr;
    return result;
}

HRESULT ServerModule::Install(std::int32_t install, const OLECHAR* commandLine)
{
    // RegisterServer and UnregisterServer read the scope from perUser_, so the switch is set for
    // this call and put back before returning. Text other than "user" leaves it as it was.
    const bool previous = perUser_;
    const QString line = commandLine ? QString::fromUtf16(commandLine) : QString();
    if (line.compare(QStringLiteral("user"), Qt::CaseInsensitive) == 0)
        perUser_ = true;
    HRESULT hr;
    if (install) {
        hr = RegisterServer();
        if (hr == E_FAIL)
            UnregisterServer();
    } else {
        hr = UnregisterServer();
    }
    perUser_ = previous;
    return hr;
}

} // namespace platform::com
