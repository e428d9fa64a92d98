/*
 * Wraps the platform registry for the rest of the system and adds saving a key to a file and
 * restoring it. Most calls go straight to FRegistry, many through guarded, which changes the
 * platform's exception into ERegistryException. SaveKey and RestoreKey work on the store
 * underneath instead: resolve turns the key name into a path from the root, and copyTree moves
 * whole trees between the live store, a store backed by a file and stores in memory. A restore
 * takes both copies in memory before replaceContent touches the live key, so it has something to
 * put back.
 */
#include "foundation/qmr_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

using namespace platform;

namespace {

// Runs a call of the platform registry and turns its errors into the
// system's registry exception (same text).
template <class F>
auto guarded(F&& f) -> decltype(f())
{
    // Only RegistryError is translated; other exceptions pass through unchanged. The same template
    // serves calls that return nothing, since returning a void expression is allowed here.
    try {
        return f();
    } catch (const RegistryError& e) {
        throw ERegistryException(e.message());
    }
}

TRegDataType toDataType(RegDataType t)
{
    switch (t) {
    case RegDataType::rdString: return rdString;
    case RegDataType::rdExpandString: return rdExpandString;
    case RegDataType::rdInteger: return rdInteger;
    case RegDataType::rdBinary: return rdBinary;
    // Platform types without a counterpart in TRegDataType are reported as rdUnknown.
    default: return rdUnknown;
    }
}

// Copies the values and then the subkeys of one key into another key, which
// may lie in another store. False when the target refuses a change.
bool copyTree(const RegistryStore& from, HKEY fromRoot, const QString& fromPath, RegistryStore& to,
              HKEY toRoot, const QString& toPath)
{
    // The target key is created before anything is read, so a key with no values or subkeys still
    // counts as copied. Subkeys are then handled by recursion, each creating its own node first. A
    // false result leaves whatever was already written in the target; cleaning up is the caller's
    // task.
    if (to.CreateKey(toRoot, toPath) != RegStatus::Ok)
        return false;
    QStringList names;
    from.GetValueNames(fromRoot, fromPath, names);
    for (const QString& n : names) {
        RegValue v;
        // A value that cannot be read is passed over and does not fail the copy; only a refused
        // write does.
        if (from.ReadValue(fromRoot, fromPath, n, v) == RegStatus::Ok
            && to.WriteValue(toRoot, toPath, v.name, v.type, v.data) != RegStatus::Ok)
            return false;
    }
    from.GetKeyNames(fromRoot, fromPath, names);
    for (const QString& k : names)
        if (!copyTree(from, fromRoot, platform::JoinKeyPath(fromPath, k), to, toRoot, platform::JoinKeyPath(toPath, k)))
            return false;
    return true;
}

// Replaces the values and subkeys of a key (the key keeps its own node) by
// those of key `fromPath` of the current user's hive of `from`. False when
// the store refuses a change.
bool replaceContent(RegistryStore& store, HKEY root, const QString& path, const RegistryStore& from,
                    const QString& fromPath)
{
    // Names are collected before the first deletion, so the loops do not depend on a key that
    // changes under them. A failure here or in the copy leaves the key partly emptied, which is
    // why RestoreKey holds a copy of the old content.
    QStringList names;
    store.GetKeyNames(root, path, names);
    for (const QString& k : names)
        if (store.DeleteKey(root, platform::JoinKeyPath(path, k)) != RegStatus::Ok)
            return false;
    store.GetValueNames(root, path, names);
    for (const QString& n : names)
        if (store.DeleteValue(root, path, n) != RegStatus::Ok)
            return false;
    return copyTree(from, HKEY_CURRENT_USER, fromPath, store, root, path);
}

// Whether a file starts with the REGEDIT4 header line (after a UTF-8 BOM).
bool isRegeditFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The limit of 64 bytes keeps a large file without line breaks from being read whole. Trimming
    // removes the line ending, so "REGEDIT4\r\n" matches, while an empty file or a longer first
    // line does not. The comparison is case-sensitive.
    QByteArray line = f.readLine(64);
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    return line.trimmed() == "REGEDIT4";
}

} // namespace

TQMRRegistry::TQMRRegistry() : TQMRRegistry(nullptr) {}

// Both constructors end here, so each object starts at the current user's root with full access
// and lazy writing on.
TQMRRegistry::TQMRRegistry(std::shared_ptr<RegistryStore> store) : FRegistry(std::move(store), KEY_ALL_ACCESS)
{
    FRegistry.setRootKey(HKEY_CURRENT_USER);
    FRegistry.setLazyWrite(true);
}

TQMRRegistry::~TQMRRegistry()
{
    CloseKey();
}

void TQMRRegistry::setRootKey(HKEY Value)
{
    // Setting the root that is already in force changes nothing, and FCloseRootKey keeps its value
    // too.
    if (Value == FRegistry.RootKey())
        return;
    FCloseRootKey = false; // a connection to this computer holds nothing to close
    FRegistry.setRootKey(Value);
}

void TQMRRegistry::CloseKey()
{
    FRegistry.CloseKey();
}

QString TQMRRegistry::resolve(const QString& Key) const
{
    // A name is relative only when it has no leading backslash and a key is open. With
    // "Software\App" open, "Views" becomes "Software\App\Views" but "\Views" becomes "Views".
    // Splitting and joining again drops leading, trailing and doubled backslashes, giving the
    // plain path from the root that is passed to the store.
    const bool relative = !Key.startsWith(u'\\') && CurrentKey() != 0;
    const QString path = relative ? platform::JoinKeyPath(CurrentPath(), Key) : Key;
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

bool TQMRRegistry::CreateKey(const QString& Key)
{
    return guarded([&] { return FRegistry.CreateKey(Key); });
}

bool TQMRRegistry::OpenKey(const QString& Key, bool CanCreate)
{
    // Full access first; a key this user may not change still opens with the
    // rights to read and set values (and to create subkeys when creating).
    const RegAccess reduced = CanCreate ? (KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY)
                                        : (KEY_QUERY_VALUE | KEY_SET_VALUE);
    // Access is set explicitly before each attempt. The second attempt follows any failure of the
    // first, whatever its cause, and full access is put back afterwards whether or not that
    // attempt opened the key.
    FRegistry.setAccess(KEY_ALL_ACCESS);
    bool ok = FRegistry.OpenKey(Key, CanCreate);
    if (!ok) {
        FRegistry.setAccess(reduced);
        ok = FRegistry.OpenKey(Key, CanCreate);
        FRegistry.setAccess(KEY_ALL_ACCESS);
    }
    return ok;
}

bool TQMRRegistry::OpenKeyReadOnly(const QString& Key)
{
    return FRegistry.OpenKeyReadOnly(Key);
}

bool TQMRRegistry::DeleteKey(const QString& Key)
{
    return FRegistry.DeleteKey(Key);
}

bool TQMRRegistry::DeleteValue(const QString& Name)
{
    return FRegistry.DeleteValue(Name);
}

bool TQMRRegistry::KeyExists(const QString& Key) const
{
    return FRegistry.KeyExists(Key);
}

bool TQMRRegistry::GetKeyInfo(TRegKeyInfo& Info) const
{
    RegKeyInfo i;
    // Info is overwritten even when the call fails, so the result must be tested before its fields
    // are used.
    const bool ok = FRegistry.GetKeyInfo(i);
    Info.NumSubKeys = i.NumSubKeys;
    Info.MaxSubKeyLen = i.MaxSubKeyLen;
    Info.NumValues = i.NumValues;
    Info.MaxValueLen = i.MaxValueLen;
    Info.MaxDataLen = i.MaxDataLen;
    return ok;
}

void TQMRRegistry::GetKeyNames(StringList& Strings) const
{
    FRegistry.GetKeyNames(Strings);
}

void TQMRRegistry::GetValueNames(StringList& Strings) const
{
    FRegistry.GetValueNames(Strings);
}

bool TQMRRegistry::GetDataInfo(const QString& ValueName, TRegDataInfo& Value) const
{
    RegDataInfo i;
    // As in GetKeyInfo, Value is filled in on failure too. If the call throws, however, Value is
    // left untouched.
    const bool ok = guarded([&] { return FRegistry.GetDataInfo(ValueName, i); });
    Value.RegData = toDataType(i.RegData);
    Value.DataSize = i.DataSize;
    return ok;
}

int TQMRRegistry::GetDataSize(const QString& ValueName) const
{
    return guarded([&] { return FRegistry.GetDataSize(ValueName); });
}

TRegDataType TQMRRegistry::GetDataType(const QString& ValueName) const
{
    return toDataType(guarded([&] { return FRegistry.GetDataType(ValueName); }));
}

bool TQMRRegistry::ValueExists(const QString& Name) const
{
    return guarded([&] { return FRegistry.ValueExists(Name); });
}

bool TQMRRegistry::HasSubKeys() const
{
    return FRegistry.HasSubKeys();
}

// This writer and those that follow add nothing but the exception change: a RegistryError raised
// by the platform reaches the caller as ERegistryException.
void TQMRRegistry::WriteString(const QString& Name, const QString& Value)
{
    guarded([&] { FRegistry.WriteString(Name, Value); });
}

void TQMRRegistry::WriteExpandString(const QString& Name, const QString& Value)
{
    guarded([&] { FRegistry.WriteExpandString(Name, Value); });
}

void TQMRRegistry::WriteInteger(const QString& Name, int Value)
{
    guarded([&] { FRegistry.WriteInteger(Name, Value); });
}

void TQMRRegistry::WriteBool(const QString& Name, bool Value)
{
    guarded([&] { FRegistry.WriteBool(Name, Value); });
}

void TQMRRegistry::WriteFloat(const QString& Name, double Value)
{
    guarded([&] { FRegistry.WriteFloat(Name, Value); });
}

void TQMRRegistry::WriteCurrency(const QString& Name, double Value)
{
    guarded([&] { FRegistry.WriteCurrency(Name, Value); });
}

void TQMRRegistry::WriteDateTime(const QString& Name, TDateTime Value)
{
    guarded([&] { FRegistry.WriteDateTime(Name, Value); });
}

void TQMRRegistry::WriteDate(const QString& Name, TDateTime Value)
{
    guarded([&] { FRegistry.WriteDate(Name, Value); });
}

void TQMRRegistry::WriteTime(const QString& Name, TDateTime Value)
{
    guarded([&] { FRegistry.WriteTime(Name, Value); });
}

void TQMRRegistry::WriteBinaryData(const QString& Name, const void* Buffer, int BufSize)
{
    guarded([&] { FRegistry.WriteBinaryData(Name, Buffer, BufSize); });
}

QString TQMRRegistry::ReadString(const QString& Name) const
{
    return guarded([&] { return FRegistry.ReadString(Name); });
}

int TQMRRegistry::ReadInteger(const QString& Name) const
{
    return guarded([&] { return FRegistry.ReadInteger(Name); });
}

bool TQMRRegistry::ReadBool(const QString& Name) const
{
    return guarded([&] { return FRegistry.ReadBool(Name); });
}

double TQMRRegistry::ReadFloat(const QString& Name) const
{
    return guarded([&] { return FRegistry.ReadFloat(Name); });
}

double TQMRRegistry::ReadCurrency(const QString& Name) const
{
    return guarded([&] { return FRegistry.ReadCurrency(Name); });
}

TDateTime TQMRRegistry::ReadDateTime(const QString& Name) const
{
    return guarded([&] { return FRegistry.ReadDateTime(Name); });
}

TDateTime TQMRRegistry::ReadDate(const QString& Name) const
{
    return guarded([&] { return FRegistry.ReadDate(Name); });
}

TDateTime TQMRRegistry::ReadTime(const QString& Name) const
{
    return guarded([&] { return FRegistry.ReadTime(Name); });
}

int TQMRRegistry::ReadBinaryData(const QString& Name, void* Buffer, int BufSize) const
{
    return guarded([&] { return FRegistry.ReadBinaryData(Name, Buffer, BufSize); });
}

QString TQMRRegistry::RestoreString(const QString& Name, const QString& Default) const
{
    QString result;
    try {
        // ReadString goes through guarded, so catching ERegistryException is enough to cover a
        // failed platform read.
        result = ReadString(Name);
    } catch (const ERegistryException&) {
        return Default;
    }
    // A stored empty text counts as missing when there is a non-empty default: stored "" with
    // default "A4" gives "A4". A caller that must tell the two apart has to use ReadString.
    if (result.isEmpty() && !Default.isEmpty())
        return Default;
    return result;
}

int TQMRRegistry::RestoreInteger(const QString& Name, int Default) const
{
    try {
        // Default is used only when the read throws; a stored 0 comes back as 0, unlike the empty
        // text in RestoreString.
        return ReadInteger(Name);
    } catch (const ERegistryException&) {
        return Default;
    }
}

void TQMRRegistry::RenameValue(const QString& Name, const QString& NewName)
{
    guarded([&] { FRegistry.RenameValue(Name, NewName); });
}

void TQMRRegistry::MoveKey(const QString& OldName, const QString& NewName, bool Delete)
{
    guarded([&] { FRegistry.MoveKey(OldName, NewName, Delete); });
}

bool TQMRRegistry::RegistryConnect(const QString& UNCName)
{
    // Leading slashes of either kind are removed before the comparison, so "\\localhost" is
    // compared as "localhost". A name made only of slashes or blanks ends up empty and means this
    // computer.
    QString name = UNCName.trimmed();
    while (name.startsWith(u'\\') || name.startsWith(u'/'))
        name.remove(0, 1);
    const bool local = name.isEmpty() || name == QLatin1String(".")
        || name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || name.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
    // Another computer is refused with no state changed, so the object goes on working with its
    // present root.
    if (!local)
        return false;
    FCloseRootKey = true;
    return true;
}

bool TQMRRegistry::SaveKey(const QString& Key, const QString& FileName)
{
    const QString path = resolve(Key);
    // The key must be readable before the file system is touched, so a missing or closed key
    // leaves no file behind.
    if (Store().CheckOpen(RootKey(), path, KEY_READ) != RegStatus::Ok)
        return false;
    if (FileName.isEmpty() || QFileInfo::exists(FileName))
        return false; // a hive file is never overwritten
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    // The file store takes one file per hive. The tree goes into the current user's hive, which
    // FileName backs; the machine file is only a placeholder in the scratch directory, which is
    // deleted on return. The store is declared after scratch and is therefore released before it.
    const auto file = RegistryStore::OnFiles(FileName, scratch.filePath(QStringLiteral("machine.reg")));
    // The key's content is written at the root of the hive, so its own name is not saved and the
    // file can be restored into a key of another name.
    if (copyTree(Store(), RootKey(), path, *file, HKEY_CURRENT_USER, QString())) {
        if (QFileInfo::exists(FileName))
            return true;
        // An empty key changes nothing in the file store: write its header.
        QFile f(FileName);
        // RestoreKey refuses a file without this header, so even an empty key needs it. NewOnly
        // makes the open fail if the file has appeared since the check, and the flush reports a
        // write the disk could not take.
        return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write("REGEDIT4\r\n") > 0 && f.flush();
    }
    QFile::remove(FileName); // the part written so far
    return false;
}

bool TQMRRegistry::RestoreKey(const QString& Key, const QString& FileName)
{
    const QString path = resolve(Key);
    // Full access is required up front, because restoring deletes and creates both values and
    // subkeys.
    if (Store().CheckOpen(RootKey(), path, KEY_ALL_ACCESS) != RegStatus::Ok)
        return false;
    if (!isRegeditFile(FileName))
        return false; // never clear a key for a file that holds no saved key
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const auto file = RegistryStore::OnFiles(FileName, scratch.filePath(QStringLiteral("machine.reg")));
    // The saved file is only a source, and read-only access keeps the store from changing it.
    file->SetAccess(HKEY_CURRENT_USER, HiveAccess::ReadOnly);
    // The file's tree and the key's present content, taken before anything
    // changes: a file holding a name no key may have is refused here, and a
    // restore that fails half way (a full disk) puts the key back as it was.
    const QString kept = QStringLiteral("Key");
    const auto restored = RegistryStore::InMemory();
    const auto previous = RegistryStore::InMemory();
    // Both copies must succeed before the live key is altered; if either fails, the key still has
    // its content.
    if (!copyTree(*file, HKEY_CURRENT_USER, QString(), *restored, HKEY_CURRENT_USER, kept)
        || !copyTree(Store(), RootKey(), path, *previous, HKEY_CURRENT_USER, kept))
        return false;
    if (replaceContent(Store(), RootKey(), path, *restored, kept))
        return true;
    // Puts the old content back by the same delete-and-copy route. The result is false either way,
    // because the file's content was not taken over.
    replaceContent(Store(), RootKey(), path, *previous, kept);
    return false;
}

// This routine and the two after it ignore their arguments, change nothing and report failure, so
// a caller has to handle false as the normal answer.
bool TQMRRegistry::LoadKey(const QString&, const QString&)
{
    return false;
}

bool TQMRRegistry::UnLoadKey(const QString&)
{
    return false;
}

bool TQMRRegistry::ReplaceKey(const QString&, const QString&, const QString&)
{
    return false;
}
