/*
 * Gives a caller one current key on a shared store and turns typed reads and writes into raw bytes
 * plus a type tag. Key arguments pass through resolve, which yields a path relative to the root
 * key. Opening a key records its path and the rights granted; no store handle is kept, so later
 * calls send root and path again and test the recorded rights here first. Value reads go through
 * readValue and writes through writeValue, so a key must be opened before either. Key-level
 * operations such as creating, deleting and moving work without a current key.
 */
#include "platform/settings/registry.h"

#include <atomic>
#include <cstring>

namespace platform {

namespace {

// The parts of a path, without empty ones.
QString normalized(const QString& path)
{
    // Leading, trailing and doubled separators vanish: `\Software\\App\` becomes `Software\App`.
    // DeleteKey and MoveKey rely on this form when they compare paths as plain strings.
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

RegDataType dataTypeOf(RegType t)
{
    switch (t) {
    case REG_SZ: return RegDataType::rdString;
    case REG_EXPAND_SZ: return RegDataType::rdExpandString;
    case REG_DWORD: return RegDataType::rdInteger;
    case REG_BINARY: return RegDataType::rdBinary;
    // Types without a case here are still readable as raw bytes, since ReadBinaryData accepts
    // rdUnknown.
    default: return RegDataType::rdUnknown;
    }
}

QByteArray utf16(const QString& s, bool terminate)
{
    // The size is in bytes, two per UTF-16 unit: "ab" gives 4 bytes, or 6 with the terminator. The
    // constructor copies, so the result does not depend on the lifetime of `s`.
    QByteArray data(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    if (terminate)
        data.append(2, '\0');
    return data;
}

QByteArray eightBytes(double v)
{
    QByteArray data(sizeof v, '\0');
    // Keeps the bit pattern of the double in host byte order; readEight is the inverse.
    std::memcpy(data.data(), &v, sizeof v);
    return data;
}

// Being noreturn, it lets callers end a branch with it and go on as if the check had passed;
// readValue has no return after its switch for this reason.
[[noreturn]] void raise(const char* format, const QString& name)
{
    throw RegistryError(QString::fromLatin1(format).arg(name));
}

HKEY nextKeyId()
{
    // Shared by all Registry objects and atomic, so objects on different threads draw different
    // numbers. It starts above 0 because CurrentKey uses 0 for "no key open".
    static std::atomic<HKEY> counter{0x100};
    return counter++;
}

} // namespace

Registry::Registry() : Registry(RegistryStore::Default(), KEY_ALL_ACCESS) {}

Registry::Registry(RegAccess access) : Registry(RegistryStore::Default(), access) {}

// A null store falls back to the default one, so the other methods can use store_ without a check.
Registry::Registry(std::shared_ptr<RegistryStore> store, RegAccess access)
    : store_(store ? std::move(store) : RegistryStore::Default()), access_(access)
{
}

Registry::~Registry()
{
    CloseKey();
}

void Registry::setRootKey(HKEY root)
{
    // Setting the same root again keeps the current key open. A real change must close it, because
    // currentPath_ has a meaning only under the root it was opened from.
    if (root == root_)
        return;
    root_ = root;
    CloseKey();
}

void Registry::CloseKey()
{
    open_ = false;
    currentPath_.clear();
    currentAccess_ = 0;
    currentId_ = 0;
}

QString Registry::resolve(const QString& key, bool* relative) const
{
    // With `Software\App` open, `Sub` names `Software\App\Sub` while `\Sub` names `Sub`. With no
    // key open both name `Sub`.
    const bool rel = !key.startsWith(u'\\') && open_;
    if (relative)
        *relative = rel;
    return normalized(rel ? JoinKeyPath(currentPath_, key) : key);
}

bool Registry::CreateKey(const QString& key)
{
    // Failure is always an exception, so the result is never false. The current key stays as it
    // was; creating does not open.
    const RegStatus status = store_->CreateKey(root_, resolve(key));
    if (status == RegStatus::TooDeep)
        throw RegistryError(QStringLiteral("Failed to create key %1: keys may lie at most %2 levels deep")
                                .arg(key)
                                .arg(kMaxKeyDepth));
    if (status != RegStatus::Ok)
        raise("Failed to create key %1", key);
    return true;
}

bool Registry::OpenKey(const QString& key, bool canCreate)
{
    // Resolved before CloseKey, since a relative key needs the old current path. A failed open
    // returns before CloseKey and so leaves the previous key current.
    const QString path = resolve(key);
    const bool create = canCreate && !normalized(key).isEmpty();
    if (create && store_->CreateKey(root_, path) != RegStatus::Ok)
        return false;
    if (store_->CheckOpen(root_, path, access_) != RegStatus::Ok)
        return false;
    CloseKey();
    open_ = true;
    currentPath_ = path;
    // A snapshot: a later setAccess affects the next OpenKey, not the rights of the key already
    // open.
    currentAccess_ = access_;
    currentId_ = nextKeyId();
    return true;
}

bool Registry::OpenKeyReadOnly(const QString& key)
{
    const QString path = resolve(key);
    // Uses KEY_READ whatever Access() says, and records it below so that the rights checks of
    // later calls follow it.
    if (store_->CheckOpen(root_, path, KEY_READ) != RegStatus::Ok)
        return false;
    CloseKey();
    open_ = true;
    currentPath_ = path;
    currentAccess_ = KEY_READ;
    currentId_ = nextKeyId();
    return true;
}

bool Registry::KeyExists(const QString& key) const
{
    return store_->CheckOpen(root_, resolve(key), access_) == RegStatus::Ok;
}

bool Registry::DeleteKey(const QString& key)
{
    const QString path = resolve(key);
    if (store_->DeleteKey(root_, path) != RegStatus::Ok)
        return false;
    // The separator added to the prefix matters: deleting `App` closes `App` and `App\Sub` but
    // leaves `App2` open. The test runs after the store has deleted, so a refused delete keeps the
    // current key.
    if (open_ && (currentPath_.compare(path, Qt::CaseInsensitive) == 0
                  || currentPath_.startsWith(path + u'\\', Qt::CaseInsensitive)))
        CloseKey();
    return true;
}

bool Registry::readValue(const QString& name, RegValue& value, bool raiseWhenAbsent) const
{
    // No current key and missing query rights are treated like an absent value: an exception or
    // false, as the caller chose.
    if (!open_ || !(currentAccess_ & KEY_QUERY_VALUE)) {
        if (raiseWhenAbsent)
            raise("Failed to get data for '%1'", name);
        return false;
    }
    switch (store_->ReadValue(root_, currentPath_, name, value)) {
    case RegStatus::Ok:
        return true;
    case RegStatus::NotFound:
        if (!raiseWhenAbsent)
            return false;
        [[fallthrough]];
    // Any status other than Ok and NotFound raises even when raiseWhenAbsent is false, so
    // ValueExists and GetDataSize can throw too.
    default:
        raise("Failed to get data for '%1'", name);
    }
}

bool Registry::ValueExists(const QString& name) const
{
    RegValue v;
    return readValue(name, v, false);
}

bool Registry::HasSubKeys() const
{
    return !GetKeyNames().isEmpty();
}

bool Registry::GetKeyInfo(RegKeyInfo& info) const
{
    info = RegKeyInfo{};
    // Query rights alone are enough here, also for the subkey figures; GetKeyNames asks for
    // KEY_ENUMERATE_SUB_KEYS instead. On failure `info` is left zeroed.
    if (!open_ || !(currentAccess_ & KEY_QUERY_VALUE))
        return false;
    QStringList keys, values;
    if (store_->GetKeyNames(root_, currentPath_, keys) != RegStatus::Ok
        || store_->GetValueNames(root_, currentPath_, values) != RegStatus::Ok)
        return false;
    info.NumSubKeys = static_cast<int>(keys.size());
    for (const QString& k : keys)
        info.MaxSubKeyLen = std::max(info.MaxSubKeyLen, static_cast<int>(k.size()));
    info.NumValues = static_cast<int>(values.size());
    for (const QString& n : values) {
        // Name lengths count UTF-16 units without a terminator, whereas MaxDataLen below counts
        // bytes.
        info.MaxValueLen = std::max(info.MaxValueLen, static_cast<int>(n.size()));
        RegValue v;
        if (store_->ReadValue(root_, currentPath_, n, v) == RegStatus::Ok)
            info.MaxDataLen = std::max(info.MaxDataLen, static_cast<int>(v.data.size()));
    }
    return true;
}

QStringList Registry::GetKeyNames() const
{
    QStringList names;
    if (open_ && (currentAccess_ & KEY_ENUMERATE_SUB_KEYS))
        store_->GetKeyNames(root_, currentPath_, names);
    return names;
}

void Registry::GetKeyNames(StringList& names) const
{
    names.Clear();
    for (const QString& n : GetKeyNames())
        names.Add(n);
}

QStringList Registry::GetValueNames() const
{
    QStringList names;
    if (open_ && (currentAccess_ & KEY_QUERY_VALUE))
        store_->GetValueNames(root_, currentPath_, names);
    return names;
}

void Registry::GetValueNames(StringList& names) const
{
    names.Clear();
    for (const QString& n : GetValueNames())
        names.Add(n);
}

int Registry::GetDataSize(const QString& name) const
{
    RegValue v;
    return readValue(name, v, false) ? static_cast<int>(v.data.size()) : -1;
}

RegDataType Registry::GetDataType(const QString& name) const
{
    RegValue v;
    // rdUnknown covers both an absent value and a type without a mapping; GetDataInfo tells them
    // apart by its result.
    return readValue(name, v, false) ? dataTypeOf(v.type) : RegDataType::rdUnknown;
}

bool Registry::GetDataInfo(const QString& name, RegDataInfo& info) const
{
    info = RegDataInfo{};
    RegValue v;
    if (!readValue(name, v, false))
        return false;
    info.RegData = dataTypeOf(v.type);
    info.DataSize = static_cast<int>(v.data.size());
    return true;
}

QString Registry::ReadString(const QString& name) const
{
    RegValue v;
    // Empty data returns before the type check, so an empty value of any type reads as "".
    if (!readValue(name, v, false) || v.data.isEmpty())
        return {};
    if (v.type != REG_SZ && v.type != REG_EXPAND_SZ)
        raise("Invalid data type for '%1'", name);
    // Halving the byte count ignores an odd last byte. "ab" written by WriteExpandString is 6
    // bytes, so 3 units, and the cut at the null below brings it back to 2.
    QString s(reinterpret_cast<const QChar*>(v.data.constData()), v.data.size() / 2);
    const qsizetype nul = s.indexOf(QChar(0));
    if (nul >= 0)
        s.truncate(nul);
    return s;
}

int Registry::ReadInteger(const QString& name) const
{
    RegValue v;
    // The result can be ignored: with `true` an absent value raises instead of returning.
    readValue(name, v, true);
    if (v.type != REG_DWORD || v.data.size() != 4)
        raise("Invalid data type for '%1'", name);
    quint32 d = 0;
    // Lowest byte first: 01 02 00 00 gives 0x0201, or 513. The cast to uchar stops a byte such as
    // FF from being sign-extended over the higher bits.
    for (int i = 0; i < 4; ++i)
        d |= static_cast<quint32>(static_cast<uchar>(v.data[i])) << (8 * i);
    return static_cast<int>(d);
}

bool Registry::ReadBool(const QString& name) const
{
    return ReadInteger(name) != 0;
}

double Registry::readEight(const QString& name) const
{
    RegValue v;
    readValue(name, v, true);
    // The size check guards the memcpy below, which reads exactly sizeof d bytes.
    if (v.type != REG_BINARY || v.data.size() != 8)
        raise("Invalid data type for '%1'", name);
    double d = 0;
    std::memcpy(&d, v.data.constData(), sizeof d);
    return d;
}

double Registry::ReadFloat(const QString& name) const { return readEight(name); }
double Registry::ReadCurrency(const QString& name) const { return readEight(name); }
TDateTime Registry::ReadDateTime(const QString& name) const { return readEight(name); }
// The stored number is passed on whole; neither ReadDate nor ReadTime cuts off the other part.
TDateTime Registry::ReadDate(const QString& name) const { return readEight(name); }
TDateTime Registry::ReadTime(const QString& name) const { return readEight(name); }

int Registry::ReadBinaryData(const QString& name, void* buffer, int size) const
{
    RegValue v;
    if (!readValue(name, v, false))
        return 0;
    const RegDataType t = dataTypeOf(v.type);
    // A buffer that is too small raises before anything is copied, so there are no partial reads.
    // A result of 0 means absent or empty.
    if ((t != RegDataType::rdBinary && t != RegDataType::rdUnknown) || size < v.data.size())
        raise("Invalid data type for '%1'", name);
    // Empty data may come with a null `buffer`, which memcpy must not be given.
    if (!v.data.isEmpty())
        std::memcpy(buffer, v.data.constData(), static_cast<size_t>(v.data.size()));
    return static_cast<int>(v.data.size());
}

QByteArray Registry::ReadBinaryData(const QString& name) const
{
    RegValue v;
    if (!readValue(name, v, false))
        return {};
    const RegDataType t = dataTypeOf(v.type);
    if (t != RegDataType::rdBinary && t != RegDataType::rdUnknown)
        raise("Invalid data type for '%1'", name);
    return v.data;
}

void Registry::writeValue(const QString& name, RegType type, const QByteArray& data)
{
    // The order matters: the store is reached only after an open key and KEY_SET_VALUE are
    // confirmed. All three failures give the same message.
    if (!open_ || !(currentAccess_ & KEY_SET_VALUE)
        || store_->WriteValue(root_, currentPath_, name, type, data) != RegStatus::Ok)
        raise("Failed to set data for '%1'", name);
}

void Registry::WriteString(const QString& name, const QString& value) { writeValue(name, REG_SZ, utf16(value, false)); }
void Registry::WriteExpandString(const QString& name, const QString& value)
{
    writeValue(name, REG_EXPAND_SZ, utf16(value, true));
}

void Registry::WriteInteger(const QString& name, int value)
{
    // Shifting an unsigned copy makes negative numbers well defined: -1 is stored as FF FF FF FF
    // and ReadInteger returns -1 again.
    const auto d = static_cast<quint32>(value);
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((d >> (8 * i)) & 0xFF);
    writeValue(name, REG_DWORD, data);
}

void Registry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }
void Registry::WriteFloat(const QString& name, double value) { writeValue(name, REG_BINARY, eightBytes(value)); }
void Registry::WriteCurrency(const QString& name, double value) { writeValue(name, REG_BINARY, eightBytes(value)); }
void Registry::WriteDateTime(const QString& name, TDateTime value) { writeValue(name, REG_BINARY, eightBytes(value)); }
void Registry::WriteDate(const QString& name, TDateTime value) { writeValue(name, REG_BINARY, eightBytes(value)); }
void Registry::WriteTime(const QString& name, TDateTime value) { writeValue(name, REG_BINARY, eightBytes(value)); }

void Registry::WriteBinaryData(const QString& name, const void* buffer, int size)
{
    // A null buffer with size 0 is allowed and writes an empty value. A negative size must be
    // stopped here because QByteArray would take it as "measure up to the first null byte".
    if (size < 0 || (size > 0 && !buffer))
        raise("Failed to set data for '%1'", name);
    writeValue(name, REG_BINARY, QByteArray(static_cast<const char*>(buffer), size));
}

void Registry::WriteBinaryData(const QString& name, const QByteArray& data) { writeValue(name, REG_BINARY, data); }

bool Registry::DeleteValue(const QString& name)
{
    // Unlike the write methods, missing rights give false here, not an exception.
    if (!open_ || !(currentAccess_ & KEY_SET_VALUE))
        return false;
    return store_->DeleteValue(root_, currentPath_, name) == RegStatus::Ok;
}

void Registry::RenameValue(const QString& name, const QString& newName)
{
    RegValue v;
    // Renaming a value to its own name also ends here, as ValueExists finds it.
    if (!readValue(name, v, false) || ValueExists(newName) || v.data.isEmpty())
        return;
    // One change of the store: the value is never lost half way.
    if (!(currentAccess_ & KEY_SET_VALUE) || store_->RenameValue(root_, currentPath_, name, newName) != RegStatus::Ok)
        raise("Failed to set data for '%1'", newName);
}

void Registry::copyTree(const QString& from, const QString& to)
{
    // Both paths are relative to the root key, and the current key and its rights play no part.
    // The target key is created first so that its values have a place to go, and an empty source
    // key is copied too.
    if (store_->CreateKey(root_, to) != RegStatus::Ok)
        raise("Failed to create key %1", to);
    QStringList names;
    store_->GetValueNames(root_, from, names);
    for (const QString& n : names) {
        RegValue v;
        if (store_->ReadValue(root_, from, n, v) == RegStatus::Ok
            && store_->WriteValue(root_, to, v.name, v.type, v.data) != RegStatus::Ok)
            raise("Failed to set data for '%1'", n);
    }
    store_->GetKeyNames(root_, from, names);
    // Each subkey repeats the copy one level down: for `A` to `B`, subkey `C` goes from `A\C` to
    // `B\C`.
    for (const QString& k : names)
        copyTree(JoinKeyPath(from, k), JoinKeyPath(to, k));
}

void Registry::MoveKey(const QString& oldName, const QString& newName, bool deleteOld)
{
    const QString from = resolve(oldName);
    const QString to = resolve(newName);
    // Requiring that `to` does not exist is also what lets the cleanup below delete that whole
    // tree: nothing in it predates the copy.
    if (!store_->KeyExists(root_, from) || store_->KeyExists(root_, to))
        return;
    // A tree moved into itself would copy forever.
    if (to.startsWith(from + u'\\', Qt::CaseInsensitive))
        return;
    try {
        copyTree(from, to); // raises on failure, before anything is deleted
    } catch (const RegistryError&) {
        // No half copy stays behind: it would make the move refuse a retry.
        store_->DeleteKey(root_, to);
        // Passes on the original error from copyTree; the status of the cleanup is not looked at.
        throw;
    }
    // `from` is already relative to the root, so it needs the leading backslash. Without it and
    // with `Software` open, `Software\App` would resolve to `Software\Software\App`. Going through
    // DeleteKey also closes the current key if it lay in the moved tree.
    if (deleteOld)
        DeleteKey(QLatin1Char('\\') + from);
}

} // namespace platform
