#pragma once
// Creating objects of in-process servers found through the registry store.
//
// CoCreateInstance reads the class's InprocServer32 path through
// HKEY_CLASSES_ROOT, loads the library (dlopen with RTLD_NOW | RTLD_LOCAL),
// asks its DllGetClassObject for the class factory and has the factory create
// the object. A loaded library stays loaded for the life of the process:
// objects a server made (Qt objects among them) must never outlive its code.
// DllCanUnloadNow is only asked (ServerCanUnloadNow), never acted on.
//
// Failures return their HRESULT and store error info with the reason:
//   REGDB_E_CLASSNOTREG  the class or its InprocServer32 path is not registered
//   CO_E_DLLNOTFOUND     the path is not absolute, or dlopen failed (with dlerror)
//   CO_E_ERRORINDLL      the library has no DllGetClassObject
//   anything the server's factory answers
//   ComPtr<IDispatch> d;
//   CLSID c; CLSIDFromProgID(u"Srv.Obj", &c);
//   CoCreateInstance(c, nullptr, CLSCTX_INPROC_SERVER, IDispatch::Iid, d.ReceiveVoid());
#include "platform/com/interfaces.h"

#include <QString>

namespace platform::com {

inline constexpr std::uint32_t CLSCTX_INPROC_SERVER = 0x1;

HRESULT CoGetClassObject(const CLSID& clsid, std::uint32_t context, void* reserved, const IID& iid, void** object);
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, std::uint32_t context, const IID& iid,
                         void** object);

// Loads a server library by absolute path (once per process); the dlopen
// handle, or null with error info and `*hr` set.
void* LoadServerLibrary(const QString& path, HRESULT* hr = nullptr);
// An entry point of a loaded server library, or null.
void* ServerEntryPoint(void* library, const char* name);
// Asks a loaded library whether it could be unloaded: its DllCanUnloadNow
// answer, or E_FAIL when it is not loaded or has no such entry.
HRESULT ServerCanUnloadNow(const QString& path);

} // namespace platform::com
