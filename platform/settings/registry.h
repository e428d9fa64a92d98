#pragma once
// A registry object in the shape of the Windows registry class: a root key,
// one current key with its path, typed value reads and writes and key
// enumeration, on a RegistryStore (the default store unless given one).
//
// Key paths: a path that starts with "\" is taken from the root key; any
// other path is relative to the current key when one is open, else to the
// root key.
#include "platform/core/clock.h"
#include "platform/core/stringlist.h"
#include "platform/settings/registry_store.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// Raised by value reads and writes: "Failed to create key %s",
// "Failed to set data for '%s'", "Failed to get data for '%s'",
// "Invalid data type for '%s'".
class RegistryError : public std::exception {
public:
    explicit RegistryError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const char* what() const noexcept override { return utf8_.constData(); }
    const QString& message() const { return message_; }

private:
    QString message_;
    QByteArray utf8_;
};

enum class RegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct RegDataInfo {
    RegDataType RegData = RegDataType::rdUnknown;
    int DataSize = 0;
};

struct RegKeyInfo {
    int NumSubKeys = 0;
    int MaxSubKeyLen = 0;
    int NumValues = 0;
    int MaxValueLen = 0;
    int MaxDataLen = 0;
};

class Registry {
public:
    // Root HKEY_CURRENT_USER, access KEY_ALL_ACCESS, on the default store.
    Registry();
    explicit Registry(RegAccess access);
    explicit Registry(std::shared_ptr<RegistryStore> store, RegAccess access = KEY_ALL_ACCESS);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    RegistryStore& Store() const { return *store_; }

    HKEY RootKey() const { return root_; }
    // Takes the new root and closes the current key when the root changes.
    void setRootKey(HKEY root);
    // The rights OpenKey asks for.
    RegAccess Access() const { return access_; }
    void setAccess(RegAccess access) { access_ = access; }
    // Every change is written through; kept for callers that set it.
    bool LazyWrite() const { return lazyWrite_; }
    void setLazyWrite(bool on) { lazyWrite_ = on; }

    // A non-zero number while a key is open, 0 otherwise.
    HKEY CurrentKey() const { return open_ ? currentId_ : 0; }
    QString CurrentPath() const { return currentPath_; }
    // The rights the current key was opened with.
    RegAccess CurrentAccess() const { return currentAccess_; }

    void CloseKey();
    // Creates the key (and its parents); raises RegistryError
    // "Failed to create key <key>" when refused.
    bool CreateKey(const QString& key);
    // Opens the key with Access(), creating it first when `canCreate`
    // (an empty path never creates); on success it becomes the current key.
    bool OpenKey(const QString& key, bool canCreate);
    // Opens the key with KEY_READ; on success it becomes the current key.
    bool OpenKeyReadOnly(const QString& key);
    // True when the key exists and can be opened with Access().
    bool KeyExists(const QString& key) const;
    // Deletes the key with all its subkeys. The current key is closed when
    // it was inside the deleted tree.
    bool DeleteKey(const QString& key);

    // Queries on the current key; with no current key (or without the rights
    // to query) values and subkeys count as absent.
    bool ValueExists(const QString& name) const;
    bool HasSubKeys() const;
    bool GetKeyInfo(RegKeyInfo& info) const;
    void GetKeyNames(StringList& names) const;
    QStringList GetKeyNames() const;
    void GetValueNames(StringList& names) const;
    QStringList GetValueNames() const;
    // Data size in bytes, -1 when the value is absent.
    int GetDataSize(const QString& name) const;
    RegDataType GetDataType(const QString& name) const;
    bool GetDataInfo(const QString& name, RegDataInfo& info) const;

    // Reads. Absent values: ReadString gives "", ReadBinaryData 0; other
    // reads raise "Failed to get data for '<name>'". A value of the wrong
    // type raises "Invalid data type for '<name>'".
    QString ReadString(const QString& name) const;    // REG_SZ or REG_EXPAND_SZ, cut at the first null
    int ReadInteger(const QString& name) const;       // REG_DWORD
    bool ReadBool(const QString& name) const;         // REG_DWORD, non-zero is true
    double ReadFloat(const QString& name) const;      // 8 bytes of binary data
    double ReadCurrency(const QString& name) const;   // 8 bytes of binary data
    TDateTime ReadDateTime(const QString& name) const;
    TDateTime ReadDate(const QString& name) const;
    TDateTime ReadTime(const QString& name) const;
    // Copies the data into `buffer` and returns its size; raises "Invalid
    // data type" unless the value is binary or of unknown type, or when
    // `size` is smaller than the data.
    int ReadBinaryData(const QString& name, void* buffer, int size) const;
    QByteArray ReadBinaryData(const QString& name) const;

    // Writes to the current key; raise "Failed to set data for '<name>'" when
    // there is no current key, it was opened without KEY_SET_VALUE or the
    // store refuses.
    void WriteString(const QString& name, const QString& value);       // without terminating null
    void WriteExpandString(const QString& name, const QString& value); // with terminating null
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value); // as 0 or 1
    void WriteFloat(const QString& name, double value);
    void WriteCurrency(const QString& name, double value);
    void WriteDateTime(const QString& name, TDateTime value);
    void WriteDate(const QString& name, TDateTime value);
    void WriteTime(const QString& name, TDateTime value);
    void WriteBinaryData(const QString& name, const void* buffer, int size);
    void WriteBinaryData(const QString& name, const QByteArray& data);

    bool DeleteValue(const QString& name);
    // Nothing when `name` is absent, `newName` exists or the data is empty;
    // otherwise the value moves to `newName` with its type and data.
    void RenameValue(const QString& name, const QString& newName);
    // Copies a key tree to a new key (values first, then subkeys) and with
    // `deleteOld` removes the old one; nothing when `oldName` is missing or
    // `newName` exists or lies inside `oldName`. A copy that fails raises
    // RegistryError, leaves the old key in place and removes what it copied.
    void MoveKey(const QString& oldName, const QString& newName, bool deleteOld);

private:
    // The root-relative path a key argument names.
    QString resolve(const QString& key, bool* relative = nullptr) const;
    QString currentOrRoot() const { return open_ ? currentPath_ : QString(); }
    bool readValue(const QString& name, RegValue& value, bool raiseWhenAbsent) const;
    void writeValue(const QString& name, RegType type, const QByteArray& data);
    double readEight(const QString& name) const;
    void copyTree(const QString& from, const QString& to);

    std::shared_ptr<RegistryStore> store_;
    HKEY root_ = HKEY_CURRENT_USER;
    RegAccess access_ = KEY_ALL_ACCESS;
    RegAccess currentAccess_ = 0;
    bool lazyWrite_ = true;
    bool open_ = false;
    HKEY currentId_ = 0;
    QString currentPath_;
};

} // namespace platform
