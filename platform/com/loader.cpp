/*
 * Creates objects from server libraries loaded into this process. A class id leads to a registered
 * path, the library at that path is opened once and kept, and its DllGetClassObject supplies the
 * factory that makes the object. The handles sit in one map shared by all threads behind a mutex.
 * Failing to find or load a server also leaves a description in the calling thread's error info.
 */
#include "platform/com/loader.h"

#include "platform/com/error_info.h"
#include "platform/com/registration.h"
#include "platform/com/server.h"

#include <QFileInfo>

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace platform::com {

namespace {

std::mutex& libraryMutex()
{
    static std::mutex m;
    return m;
}

// Path -> dlopen handle; never closed.
std::map<QString, void*>& libraries()
{
    static std::map<QString, void*> loaded;
    return loaded;
}

HRESULT fail(HRESULT hr, const QString& text)
{
    SetErrorDetails({QStringLiteral("CoCreateInstance"), text, {}, 0, {}});
    return hr;
}

} // namespace

void* LoadServerLibrary(const QString& path, HRESULT* hr)
{
    HRESULT dummy;
    HRESULT& result = hr ? *hr : dummy;
    // dlopen would search the system's library directories for a bare name and resolve other
    // relative paths against the current directory.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) {
        result = fail(CO_E_DLLNOTFOUND, QStringLiteral("The server path \"%1\" is not absolute").arg(path));
        return nullptr;
    }
    // Held across dlopen so that two threads cannot both load one path. The mutex is not
    // recursive: a library's initializers must not call back into this function.
    std::lock_guard lock(libraryMutex());
    auto& loaded = libraries();
    if (const auto it = loaded.find(path); it != loaded.end()) {
        result = S_OK;
        return it->second;
    }
    // Drops a message left by an earlier call, so the text read below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the entry points that servers export under the same names apart.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        result = fail(CO_E_DLLNOTFOUND, QStringLiteral("Cannot load the server %1: %2")
                                            .arg(path, why ? QString::fromLocal8Bit(why) : QStringLiteral("unknown error")));
        return nullptr;
    }
    loaded.emplace(path, handle);
    result = S_OK;
    return handle;
}

void* ServerEntryPoint(void* library, const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}

// Never loads anything: a path not loaded yet gives a null handle and so E_FAIL, as does a library
// without the export. The server is called after the lock is released.
HRESULT ServerCanUnloadNow(const QString& path)
{
    void* handle = nullptr;
    {
        std::lock_guard lock(libraryMutex());
        const auto it = libraries().find(path);
        if (it != libraries().end())
            handle = it->second;
    }
    auto fn = reinterpret_cast<DllCanUnloadNowFn>(ServerEntryPoint(handle, "DllCanUnloadNow"));
    return fn ? fn() : E_FAIL;
}

HRESULT CoGetClassObject(const CLSID& clsid, std::uint32_t context, void*, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const QString clsidText = GuidToString(clsid);
    if (!(context & CLSCTX_INPROC_SERVER))
        return fail(REGDB_E_CLASSNOTREG, QStringLiteral("Only in-process servers are offered (class %1)").arg(clsidText));
    const auto path = InprocServerPath(clsid);
    if (!path || path->isEmpty())
        return fail(REGDB_E_CLASSNOTREG, QStringLiteral("The class %1 is not registered").arg(clsidText));
    HRESULT hr = S_OK;
    void* handle = LoadServerLibrary(*path, &hr);
    if (!handle)
        return hr;
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(ServerEntryPoint(handle, "DllGetClassObject"));
    if (!getClassObject)
        return fail(CO_E_ERRORINDLL, QStringLiteral("The server %1 has no DllGetClassObject").arg(*path));
    hr = getClassObject(clsid, iid, object);
    // Peeking leaves a description the server stored for the caller; the general text is used only
    // when the slot is empty.
    if (FAILED(hr) && !PeekErrorDetails())
        fail(hr, QStringLiteral("The server %1 offers no class %2").arg(*path, clsidText));
    return hr;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, std::uint32_t context, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    ComPtr<IClassFactory> factory;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IClassFactory::Iid, factory.ReceiveVoid());
    if (FAILED(hr))
        return hr;
    // Whether a non-null outer is accepted is left to the server's factory.
    return factory->CreateInstance(outer, iid, object);
}

} // namespace platform::com
