#pragma once
// TQMRRegistry: the registry object the control's components use.
//
// It has the surface of the platform registry class (a root key, one current
// key with its path, typed value reads and writes, key enumeration, copying
// and deleting key trees) on the file-backed registry store, and adds:
// - opening a key retries with reduced rights (query and set value, plus
//   create subkey when creating) when full access is refused, so a machine
//   key a user may not change still opens and reads;
// - RestoreString / RestoreInteger: reads with a default that never fail on
//   a registry error.
//
// Key paths: a path that starts with "\" is taken from the root key; any
// other path is relative to the current key when one is open, else to the
// root key.
//
// Errors raise ERegistryException with the texts "Failed to create key %s",
// "Failed to set data for '%s'", "Failed to get data for '%s'" and
// "Invalid data type for '%s'".
#include "foundation/qmr_base_const.h"
#include "platform/core/clock.h"
#include "platform/core/stringlist.h"
#include "platform/settings/registry.h"
#include "platform/settings/registry_store.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// How a value is stored: REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_DWORD and
// REG_BINARY; every other registry type reads as rdUnknown.
enum TRegDataType : std::uint8_t {
    rdUnknown = 0,
    rdString = 1,
    rdExpandString = 2,
    rdInteger = 3,
    rdBinary = 4,
};

struct TRegDataInfo {
    TRegDataType RegData = rdUnknown;
    int DataSize = 0;
};

// Counts and longest lengths (names in characters, data in bytes) of the
// current key. The store keeps no write times, so there is no file time.
struct TRegKeyInfo {
    int NumSubKeys = 0;
    int MaxSubKeyLen = 0;
    int NumValues = 0;
    int MaxValueLen = 0;
    int MaxDataLen = 0;
};

class TQMRRegistry : public TObject {
public:
    // Root HKEY_CURRENT_USER, lazy write on, on the default registry store.
    TQMRRegistry();
    // The same on the given store (nullptr: the default store).
    explicit TQMRRegistry(std::shared_ptr<platform::RegistryStore> store);
    ~TQMRRegistry() override;
    TQMRRegistry(const TQMRRegistry&) = delete;
    TQMRRegistry& operator=(const TQMRRegistry&) = delete;

    platform::RegistryStore& Store() const { return FRegistry.Store(); }

    platform::HKEY RootKey() const { return FRegistry.RootKey(); }
    // A new root closes the current key (and a connection RegistryConnect made).
    void setRootKey(platform::HKEY Value);
    // Non-zero while a key is open.
    platform::HKEY CurrentKey() const { return FRegistry.CurrentKey(); }
    QString CurrentPath() const { return FRegistry.CurrentPath(); }
    // The rights the current key was opened with (full, reduced or read).
    platform::RegAccess CurrentAccess() const { return FRegistry.CurrentAccess(); }
    // Kept for callers that set it; the store writes every change through.
    bool LazyWrite() const { return FRegistry.LazyWrite(); }
    void setLazyWrite(bool Value) { FRegistry.setLazyWrite(Value); }

    void CloseKey();
    // Creates the key; raises "Failed to create key %s" when refused.
    bool CreateKey(const QString& Key);
    // Opens (with CanCreate: creates or opens) the key with full access, and
    // retries with reduced rights when that is refused. An empty path never
    // creates. On success it becomes the current key.
    bool OpenKey(const QString& Key, bool CanCreate);
    bool OpenKeyReadOnly(const QString& Key);
    // Deletes the key with all its subkeys and values.
    bool DeleteKey(const QString& Key);
    bool DeleteValue(const QString& Name);
    // True when the key can be opened with full access: a key readable only
    // with reduced rights counts as absent.
    bool KeyExists(const QString& Key) const;

    bool GetKeyInfo(TRegKeyInfo& Info) const;
    void GetKeyNames(platform::StringList& Strings) const;
    void GetValueNames(platform::StringList& Strings) const;
    bool GetDataInfo(const QString& ValueName, TRegDataInfo& Value) const;
    // Bytes of data, -1 when the value is absent.
    int GetDataSize(const QString& ValueName) const;
    // rdUnknown when the value is absent.
    TRegDataType GetDataType(const QString& ValueName) const;
    bool ValueExists(const QString& Name) const;
    bool HasSubKeys() const;

    void WriteString(const QString& Name, const QString& Value);
    void WriteExpandString(const QString& Name, const QString& Value);
    void WriteInteger(const QString& Name, int Value);
    void WriteBool(const QString& Name, bool Value);
    void WriteFloat(const QString& Name, double Value);
    void WriteCurrency(const QString& Name, double Value);
    void WriteDateTime(const QString& Name, platform::TDateTime Value);
    void WriteDate(const QString& Name, platform::TDateTime Value);
    void WriteTime(const QString& Name, platform::TDateTime Value);
    void WriteBinaryData(const QString& Name, const void* Buffer, int BufSize);

    // "" when the value is absent or empty; a string or expandable string,
    // cut at the first null; else "Invalid data type for '%s'".
    QString ReadString(const QString& Name) const;
    int ReadInteger(const QString& Name) const;
    bool ReadBool(const QString& Name) const;
    double ReadFloat(const QString& Name) const;
    double ReadCurrency(const QString& Name) const;
    platform::TDateTime ReadDateTime(const QString& Name) const;
    platform::TDateTime ReadDate(const QString& Name) const;
    platform::TDateTime ReadTime(const QString& Name) const;
    // 0 when the value is absent; copies the data and returns its size.
    int ReadBinaryData(const QString& Name, void* Buffer, int BufSize) const;

    // ReadString, with Default on any registry error and in place of an
    // empty result when Default is not empty.
    QString RestoreString(const QString& Name, const QString& Default) const;
    // ReadInteger, with Default on any registry error.
    int RestoreInteger(const QString& Name, int Default) const;

    // Nothing when Name is absent, NewName exists or the data is empty;
    // otherwise the value moves to NewName with its type.
    void RenameValue(const QString& Name, const QString& NewName);
    // Copies the key tree OldName to the new key NewName (values first, then
    // subkeys) and with Delete removes the old tree; nothing when OldName is
    // missing or NewName exists.
    void MoveKey(const QString& OldName, const QString& NewName, bool Delete);

    // The store has no remote computers: only this computer (an empty name,
    // ".", "localhost" or this host's name, with or without leading "\\")
    // connects, and the root stays as it is.
    bool RegistryConnect(const QString& UNCName);

    // Hive files are REGEDIT4 files here whose HKEY_CURRENT_USER root holds
    // the saved key. SaveKey writes the key tree to a new file (false when
    // the key cannot be opened or the file exists or cannot be written);
    // RestoreKey replaces the key's values and subkeys with the file's
    // (false when the key cannot be opened with full access, the file is
    // not such a file or holds a name no key may have, or a change is
    // refused: the key then holds what it held before).
    bool SaveKey(const QString& Key, const QString& FileName);
    bool RestoreKey(const QString& Key, const QString& FileName);
    // The store cannot mount hive files below a root: these always answer
    // false and change nothing.
    bool LoadKey(const QString& Key, const QString& FileName);
    bool UnLoadKey(const QString& Key);
    bool ReplaceKey(const QString& Key, const QString& FileName, const QString& BackUpFileName);

private:
    // The root-relative path a key argument names.
    QString resolve(const QString& Key) const;

    platform::Registry FRegistry;
    bool FCloseRootKey = false;
};
