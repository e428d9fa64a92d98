#pragma once
// Registration of in-process component classes in the registry store, and
// the lookups that find them again.
//
// A class is registered under "Software\Classes" of HKEY_CURRENT_USER (per
// user) or HKEY_LOCAL_MACHINE (machine):
//   CLSID\{clsid}                 @ = description
//     InprocServer32              @ = absolute library path, "ThreadingModel" = "Apartment"
//     ProgID                      @ = progid
//     Control                     (present for controls)
//     MiscStatus                  @ = "0" (when given)
//     TypeLib                     @ = "{libid}" (when given)
//     Version                     @ = "1.0" (when given)
//   <progid>                      @ = description
//     CLSID                       @ = "{clsid}"
// Lookups read HKEY_CLASSES_ROOT, where the per-user entry wins.
//
// Registration into a read-only hive is refused (E_ACCESSDENIED) before any
// key is written; a write that fails half way removes the keys this call
// created. Unregistration removes only what this class wrote: the class's
// own subkeys, the class key when nothing else is left in it, and the ProgID
// key only while it still names this class.
//   RegisterClass({.Clsid = id, .ProgId = "Srv.Obj", .LibraryPath = "/opt/x/libsrv.so"},
//                 RegistrationScope::PerUser);
//   CLSID c; CLSIDFromProgID(u"Srv.Obj", &c);   // S_OK, c == id
#include "platform/com/bstr.h"
#include "platform/com/types.h"

#include <QString>

#include <memory>
#include <optional>

namespace platform {
class RegistryStore;
}

namespace platform::com {

struct ClassRegistration {
    CLSID Clsid{};
    QString Description;
    QString ProgId;
    QString LibraryPath;
    QString ThreadingModel = QStringLiteral("Apartment");
    bool Control = false;
    std::optional<int> MiscStatus;
    std::optional<GUID> TypeLib;
    QString Version;
};

enum class RegistrationScope { PerUser, Machine };

// The store registrations and lookups use: the process's default registry
// store unless replaced; null restores it.
std::shared_ptr<RegistryStore> ClassStore();
void SetClassStore(std::shared_ptr<RegistryStore> store);

// Failures also store error info naming the key.
HRESULT RegisterClass(const ClassRegistration& reg, RegistrationScope scope);
HRESULT UnregisterClass(const ClassRegistration& reg, RegistrationScope scope);

// The class a ProgID names (CO_E_CLASSSTRING when none).
HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid);
// The braced GUID text, else a ProgID (CO_E_CLASSSTRING when neither).
HRESULT CLSIDFromString(const OLECHAR* text, CLSID* clsid);
// Writes the braced form with its terminator; the units written (39), or 0
// when `capacity` is too small.
int StringFromGUID2(const GUID& guid, OLECHAR* buffer, int capacity);
// The ProgID registered for a class, or "".
QString ProgIdOfClass(const CLSID& clsid);
// The InprocServer32 default value of a class (nullopt when not registered).
std::optional<QString> InprocServerPath(const CLSID& clsid);

} // namespace platform::com
