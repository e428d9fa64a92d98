#pragma once
// A registry for a platform that has none.
//
// The store holds the hives HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, each a
// tree of keys with typed values, and shows HKEY_CLASSES_ROOT as the merged
// view of both hives' "Software\Classes" keys, the per-user one winning.
// Key and value names are found without regard to case and kept with the
// spelling they were first given.
//
// A file-backed store keeps each hive as a text file in the REGEDIT4 form:
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Quorvane\Planquill XL]
//   "Name"="text with \\ and \" escaped"
//   "Count"=dword:0000000a
//   "Data"=hex:01,02,ff
//   "Path"=hex(2):25,54,45,4d,50,25,00
//   @="the key's default value"
// Text-typed hex data (hex(1), hex(2), hex(7)) is the text in the file's
// encoding (UTF-8) with its terminating 00, as REGEDIT4 writes it in its code
// page; a string with a line break is written as hex(1). Other types are their
// raw bytes. Files are read as UTF-8, falling back to Windows-1252, or as
// UTF-16LE after its byte order mark. A file headed "Windows Registry Editor
// Version 5.00" (what Windows exports) is read too; its text-typed hex data is
// UTF-16LE. A value named twice under one key keeps the first spelling of its
// name and the last data.
// Every operation first re-reads a hive file that another store or process
// has changed; every change re-reads the hive under a lock on the file,
// applies the change and replaces the file atomically. When the file cannot
// be written the change is undone and refused. A user hive file the store
// creates is for this user only (0600, its new folders 0700); a new machine
// hive file gets 0666 less the umask. An existing file keeps its permissions.
//
// Access: each hive is open read-write or read-only. A read-only hive refuses
// every change and refuses opening a key with rights to create subkeys,
// delete or change security (full access); opening with rights to read and
// set values succeeds, but setting a value is then refused. This is how a
// user without write rights on a machine hive sees HKEY_LOCAL_MACHINE.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

// Predefined root keys (the numbers Windows gives them).
using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

// Two key paths joined by a backslash; an empty part adds nothing:
//   JoinKeyPath("Software", "Quorvane") gives Software\Quorvane, JoinKeyPath("", "A") gives A.
QString JoinKeyPath(const QString& a, const QString& b);

// Value types (the numbers Windows gives them).
using RegType = std::uint32_t;
inline constexpr RegType REG_NONE = 0;
inline constexpr RegType REG_SZ = 1;
inline constexpr RegType REG_EXPAND_SZ = 2;
inline constexpr RegType REG_BINARY = 3;
inline constexpr RegType REG_DWORD = 4;
inline constexpr RegType REG_MULTI_SZ = 7;
inline constexpr RegType REG_QWORD = 11;

// Access rights (the Windows bits).
using RegAccess = std::uint32_t;
inline constexpr RegAccess KEY_QUERY_VALUE = 0x0001;
inline constexpr RegAccess KEY_SET_VALUE = 0x0002;
inline constexpr RegAccess KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr RegAccess KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr RegAccess KEY_NOTIFY = 0x0010;
inline constexpr RegAccess KEY_CREATE_LINK = 0x0020;
inline constexpr RegAccess REG_DELETE = 0x00010000; // DELETE
inline constexpr RegAccess READ_CONTROL = 0x00020000;
inline constexpr RegAccess WRITE_DAC = 0x00040000;
inline constexpr RegAccess WRITE_OWNER = 0x00080000;
inline constexpr RegAccess KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
inline constexpr RegAccess KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
inline constexpr RegAccess KEY_EXECUTE = KEY_READ;
inline constexpr RegAccess KEY_ALL_ACCESS = 0x000F003F;

// A stored value: its name as given ("" is the key's default value), its
// type and its data as Windows keeps it (strings as UTF-16LE; REG_DWORD as 4
// little-endian bytes).
struct RegValue {
    QString name;
    RegType type = REG_NONE;
    QByteArray data;
};

enum class RegStatus {
    Ok,
    NotFound,     // no such key or value
    AccessDenied, // the hive is read-only
    WriteFailed,  // the hive file could not be written; nothing changed
    Invalid,      // unknown root or a name the store cannot hold
    Exists,       // the target name is taken
    TooDeep,      // the key would lie more than kMaxKeyDepth levels below its hive's root
};

// The deepest a key may lie below its hive's root, as on Windows. A hive file
// holding deeper keys is read without them (each skipped key is logged).
inline constexpr int kMaxKeyDepth = 512;

enum class HiveAccess { ReadWrite, ReadOnly };

namespace registry_detail {
struct Key;
}

class RegistryStore {
public:
    // Hives kept in the given REGEDIT4 files. A machine hive file that this
    // user cannot write (or cannot create) opens read-only.
    static std::shared_ptr<RegistryStore> OnFiles(const QString& userHiveFile, const QString& machineHiveFile);
    // The hives at their standard places:
    //   $XDG_CONFIG_HOME (~/.config when unset or relative)/Quorvane/registry/user.reg
    //   $PLANQUILL_MACHINE_REGISTRY (/etc/xdg/Quorvane/registry)/machine.reg
    static std::shared_ptr<RegistryStore> FromEnvironment();
    static QString DefaultUserHiveFile();
    static QString DefaultMachineHiveFile();
    // Hives in memory only, both read-write (tests).
    static std::shared_ptr<RegistryStore> InMemory();

    // The store registry objects use unless given one: the standard files
    // unless replaced. nullptr restores the standard files.
    static std::shared_ptr<RegistryStore> Default();
    static void SetDefault(std::shared_ptr<RegistryStore> store);

    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The hive file of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE ("" in memory).
    QString HiveFile(HKEY root) const;
    // Access of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE; HKEY_CLASSES_ROOT
    // answers for the machine hive, where it creates keys, and follows the
    // access of both hives (setting it does nothing).
    HiveAccess Access(HKEY root) const;
    void SetAccess(HKEY root, HiveAccess access);

    // Key paths are relative to the root, parts separated by "\"; "" is the
    // root itself. Leading, trailing and doubled "\" are ignored.
    bool KeyExists(HKEY root, const QString& path) const;
    // Whether a key may be opened with `access` (NotFound, AccessDenied or Ok).
    RegStatus CheckOpen(HKEY root, const QString& path, RegAccess access) const;
    // Creates the key and any missing parents; Ok when it exists already.
    RegStatus CreateKey(HKEY root, const QString& path);
    // Deletes the key with all its subkeys and values; the root itself
    // cannot be deleted (Invalid).
    RegStatus DeleteKey(HKEY root, const QString& path);
    // Names of the subkeys or values of a key, in the order they were created.
    RegStatus GetKeyNames(HKEY root, const QString& path, QStringList& names) const;
    RegStatus GetValueNames(HKEY root, const QString& path, QStringList& names) const;
    RegStatus ReadValue(HKEY root, const QString& path, const QString& name, RegValue& value) const;
    // Creates or replaces the value; the key must exist.
    RegStatus WriteValue(HKEY root, const QString& path, const QString& name, RegType type,
                         const QByteArray& data);
    RegStatus DeleteValue(HKEY root, const QString& path, const QString& name);
    // Renames a value keeping type and data; Exists when `newName` is taken.
    RegStatus RenameValue(HKEY root, const QString& path, const QString& name, const QString& newName);

private:
    struct Hive;
    using Key = registry_detail::Key;
    RegistryStore();

    Hive* hive(HKEY root) const;
    void refresh(Hive& h) const;
    template <class Change> RegStatus change(Hive& h, Change&& fn);
    // The key a path names in one hive, or nullptr.
    const Key* findKey(HKEY root, const QString& path, Hive** in = nullptr) const;
    // The names of a key's subkeys (or of its values), merged for HKEY_CLASSES_ROOT.
    RegStatus collectNames(HKEY root, const QString& path, QStringList& names, bool subkeys) const;

    std::unique_ptr<Hive> user_;
    std::unique_ptr<Hive> machine_;
    mutable std::recursive_mutex mutex_;
};

} // namespace platform
