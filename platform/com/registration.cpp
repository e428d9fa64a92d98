/*
 * Writes, removes and looks up component classes as keys and string values in the registry store.
 * Writes go to the hive of the chosen scope, while lookups read HKEY_CLASSES_ROOT. Registration
 * runs through Writer, which records the keys it creates so that a failure part way can be undone.
 * The store comes from ClassStore, whose replaceable slot is guarded by a mutex. Refusals go
 * through fail, which stores error details next to the HRESULT.
 */
#include "platform/com/registration.h"

#include "platform/com/error_info.h"
#include "platform/settings/registry_store.h"

#include <QStringList>

#include <mutex>
#include <vector>

namespace platform::com {

namespace {

const QString kClasses = QStringLiteral("Software\\Classes");

std::mutex& storeMutex()
{
    static std::mutex m;
    return m;
}

// An empty slot means the default store. Access it only with storeMutex held.
std::shared_ptr<RegistryStore>& storeSlot()
{
    static std::shared_ptr<RegistryStore> slot;
    return slot;
}

// UTF-16 units without a terminator: "ab" gives 4 bytes.
QByteArray stringData(const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }

// Takes the text up to the first null unit, so data stored with or without a terminator gives the
// same string. A value of another type gives an empty string, and the division drops an odd last
// byte.
QString stringOf(const RegValue& v)
{
    if (v.type != REG_SZ && v.type != REG_EXPAND_SZ)
        return {};
    QString s(reinterpret_cast<const QChar*>(v.data.constData()), v.data.size() / 2);
    if (const qsizetype nul = s.indexOf(QChar(0)); nul >= 0)
        s.truncate(nul);
    return s;
}

// nullopt means the value could not be read; a value that is not a string comes back as an empty
// string.
std::optional<QString> readDefault(RegistryStore& store, const QString& path)
{
    RegValue v;
    if (store.ReadValue(HKEY_CLASSES_ROOT, path, QString(), v) != RegStatus::Ok)
        return std::nullopt;
    return stringOf(v);
}

HRESULT fail(HRESULT hr, const QString& text)
{
    SetErrorDetails({QStringLiteral("Registration"), text, {}, 0, {}});
    return hr;
}

HKEY rootOf(RegistrationScope scope)
{
    return scope == RegistrationScope::PerUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

QString rootName(HKEY root)
{
    return root == HKEY_CURRENT_USER ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
}

// Writes keys and default values, remembering the keys it creates so a
// failure can take them away again.
class Writer {
public:
    Writer(RegistryStore& store, HKEY root) : store_(store), root_(root) {}

    bool Key(const QString& path)
    {
        if (store_.KeyExists(root_, path))
            return true;
        // Remember the outermost missing ancestor: removing it removes the rest.
        QString outer = path;
        // With only Software\Classes present, the path Software\Classes\CLSID\{id} ends with outer
        // at Software\Classes\CLSID, the topmost key about to be created.
        for (;;) {
            const qsizetype cut = outer.lastIndexOf(u'\\');
            if (cut < 0)
                break;
            const QString parent = outer.left(cut);
            if (store_.KeyExists(root_, parent))
                break;
            outer = parent;
        }
        if (store_.CreateKey(root_, path) != RegStatus::Ok)
            return failed(path);
        // Recorded only after CreateKey succeeded, and not for keys that were there before, so
        // Undo leaves those alone.
        created_.push_back(outer);
        return true;
    }

    bool Value(const QString& path, const QString& name, const QString& value)
    {
        if (!Key(path))
            return false;
        if (store_.WriteValue(root_, path, name, REG_SZ, stringData(value)) != RegStatus::Ok)
            return failed(path);
        return true;
    }

    void Undo()
    {
        // Newest first: a subkey added later goes before the ancestor recorded earlier, such as
        // InprocServer32 before the CLSID key that holds it.
        for (auto it = created_.rbegin(); it != created_.rend(); ++it)
            store_.DeleteKey(root_, *it);
        created_.clear();
    }

    QString FailedKey() const { return failedKey_; }

private:
    bool failed(const QString& path)
    {
        failedKey_ = rootName(root_) + u'\\' + path;
        return false;
    }

    RegistryStore& store_;
    HKEY root_;
    std::vector<QString> created_;
    QString failedKey_;
};

bool keyIsEmpty(RegistryStore& store, HKEY root, const QString& path)
{
    QStringList keys, values;
    store.GetKeyNames(root, path, keys);
    store.GetValueNames(root, path, values);
    // The default value does not count, so a key left with only its description is still removed.
    values.removeAll(QString());
    return keys.isEmpty() && values.isEmpty();
}

} // namespace

// The caller gets a shared pointer of its own, so an operation under way keeps its store even when
// SetClassStore replaces it. The lock covers the slot, not the store's contents.
std::shared_ptr<RegistryStore> ClassStore()
{
    std::lock_guard lock(storeMutex());
    if (!storeSlot())
        return RegistryStore::Default();
    return storeSlot();
}

void SetClassStore(std::shared_ptr<RegistryStore> store)
{
    std::lock_guard lock(storeMutex());
    storeSlot() = std::move(store);
}

HRESULT RegisterClass(const ClassRegistration& reg, RegistrationScope scope)
{
    if (reg.LibraryPath.isEmpty() || !reg.LibraryPath.startsWith(u'/'))
        return fail(E_INVALIDARG, QStringLiteral("The server path \"%1\" is not absolute").arg(reg.LibraryPath));
    // A backslash would split the ProgID into nested keys.
    if (reg.ProgId.contains(u'\\'))
        return fail(E_INVALIDARG, QStringLiteral("The ProgID \"%1\" holds a \"\\\"").arg(reg.ProgId));
    auto store = ClassStore();
    const HKEY root = rootOf(scope);
    // Checked before Writer touches anything, so a refusal leaves nothing to undo.
    if (store->Access(root) == HiveAccess::ReadOnly)
        return fail(E_ACCESSDENIED, QStringLiteral("%1\\%2 is read-only; the class %3 is not registered")
                                        .arg(rootName(root), kClasses, GuidToString(reg.Clsid)));
    const QString clsidText = GuidToString(reg.Clsid);
    const QString classKey = kClasses + QStringLiteral("\\CLSID\\") + clsidText;
    Writer w(*store, root);
    // The && chains stop at the first failed write, so FailedKey names that key and later ones are
    // not attempted.
    bool ok = w.Value(classKey, QString(), reg.Description)
        && w.Value(classKey + QStringLiteral("\\InprocServer32"), QString(), reg.LibraryPath)
        && w.Value(classKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"),
                   reg.ThreadingModel);
    if (ok && !reg.ProgId.isEmpty())
        ok = w.Value(classKey + QStringLiteral("\\ProgID"), QString(), reg.ProgId)
            && w.Value(kClasses + u'\\' + reg.ProgId, QString(), reg.Description)
            && w.Value(kClasses + u'\\' + reg.ProgId + QStringLiteral("\\CLSID"), QString(), clsidText);
    if (ok && reg.Control)
        ok = w.Key(classKey + QStringLiteral("\\Control"));
    // Tests presence, not the number: a MiscStatus of 0 is written as "0".
    if (ok && reg.MiscStatus)
        ok = w.Value(classKey + QStringLiteral("\\MiscStatus"), QString(), QString::number(*reg.MiscStatus));
    if (ok && reg.TypeLib)
        ok = w.Value(classKey + QStringLiteral("\\TypeLib"), QString(), GuidToString(*reg.TypeLib));
    if (ok && !reg.Version.isEmpty())
        ok = w.Value(classKey + QStringLiteral("\\Version"), QString(), reg.Version);
    if (!ok) {
        w.Undo();
        return fail(REGDB_E_WRITEREGDB, QStringLiteral("Cannot write %1; the class %2 is not registered")
                                            .arg(w.FailedKey(), clsidText));
    }
    return S_OK;
}

HRESULT UnregisterClass(const ClassRegistration& reg, RegistrationScope scope)
{
    auto store = ClassStore();
    const HKEY root = rootOf(scope);
    if (store->Access(root) == HiveAccess::ReadOnly)
        return fail(E_ACCESSDENIED, QStringLiteral("%1\\%2 is read-only; the class %3 stays registered")
                                        .arg(rootName(root), kClasses, GuidToString(reg.Clsid)));
    const QString clsidText = GuidToString(reg.Clsid);
    const QString classKey = kClasses + QStringLiteral("\\CLSID\\") + clsidText;

    if (!reg.ProgId.isEmpty()) {
        const QString progKey = kClasses + u'\\' + reg.ProgId;
        RegValue v;
        // Reads the scope's own hive rather than HKEY_CLASSES_ROOT, where an entry of the other
        // scope could answer. Text that does not parse equals no class ID, so such a ProgID key
        // stays.
        if (store->ReadValue(root, progKey + QStringLiteral("\\CLSID"), QString(), v) == RegStatus::Ok
            && ParseGuid(stringOf(v)) == reg.Clsid) {
            // The CLSID subkey must go first, since keyIsEmpty would count it.
            store->DeleteKey(root, progKey + QStringLiteral("\\CLSID"));
            if (keyIsEmpty(*store, root, progKey))
                store->DeleteKey(root, progKey);
        }
    }
    // A class that is not registered skips this and still answers S_OK.
    if (store->KeyExists(root, classKey)) {
        for (const char* sub : {"InprocServer32", "ProgID", "Control", "MiscStatus", "TypeLib", "Version"})
            store->DeleteKey(root, classKey + u'\\' + QLatin1StringView(sub));
        if (keyIsEmpty(*store, root, classKey))
            store->DeleteKey(root, classKey);
    }
    return S_OK;
}

HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_POINTER;
    const QString name = QString::fromUtf16(progId);
    // An empty name or one with a backslash would address a different key, so it fails without a
    // lookup.
    const auto text = name.isEmpty() || name.contains(u'\\') ? std::nullopt
                                                             : readDefault(*ClassStore(), name + QStringLiteral("\\CLSID"));
    const auto guid = text ? ParseGuid(*text) : std::nullopt;
    if (!guid)
        return fail(CO_E_CLASSSTRING, QStringLiteral("No class is registered for \"%1\"").arg(name));
    *clsid = *guid;
    return S_OK;
}

HRESULT CLSIDFromString(const OLECHAR* text, CLSID* clsid)
{
    if (!text || !clsid)
        return E_POINTER;
    // The opening brace alone decides: braced text that does not parse fails here and is not tried
    // as a ProgID.
    if (text[0] == u'{') {
        const auto g = ParseGuid(QString::fromUtf16(text));
        if (!g)
            return fail(CO_E_CLASSSTRING, QStringLiteral("\"%1\" is no class ID").arg(QString::fromUtf16(text)));
        *clsid = *g;
        return S_OK;
    }
    return CLSIDFromProgID(text, clsid);
}

int StringFromGUID2(const GUID& guid, OLECHAR* buffer, int capacity)
{
    const QString s = GuidToString(guid);
    // The terminator needs room too: 38 characters require a capacity of 39, and with 38 the
    // buffer stays untouched.
    if (!buffer || capacity < s.size() + 1)
        return 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        buffer[i] = s[i].unicode();
    buffer[s.size()] = 0;
    return int(s.size() + 1);
}

// A missing ProgID and an empty one look the same here, whereas InprocServerPath keeps the two
// apart.
QString ProgIdOfClass(const CLSID& clsid)
{
    return readDefault(*ClassStore(), QStringLiteral("CLSID\\") + GuidToString(clsid) + QStringLiteral("\\ProgID"))
        .value_or(QString());
}

std::optional<QString> InprocServerPath(const CLSID& clsid)
{
    return readDefault(*ClassStore(),
                       QStringLiteral("CLSID\\") + GuidToString(clsid) + QStringLiteral("\\InprocServer32"));
}

} // namespace platform::com
