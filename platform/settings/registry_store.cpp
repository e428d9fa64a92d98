/*
 * Keeps two registry trees, the current user's and the machine's, in memory and, when given paths,
 * in REGEDIT4 text files. The key and value operations take the store's mutex, then read a hive's
 * file again if its bytes differ from those last parsed, so other processes' changes are seen.
 * Edits go through change(), which locks the file, refreshes the tree, runs a callback on it and
 * writes the whole hive back. HKEY_CLASSES_ROOT has no tree: it is a view of Software\Classes in
 * both hives, with the user's looked up first.
 */
#include "platform/settings/registry_store.h"

#include "platform/core/files.h"
#include "platform/core/text_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringDecoder>

#include <unistd.h>

#include <cstdlib>
#include <unordered_map>

namespace platform {

// An empty side gives the other unchanged, so no stray separator appears: "Software\Classes"
// joined with "" stays "Software\Classes", which is how the classes root itself is addressed.
QString JoinKeyPath(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + u'\\' + b;
}

namespace registry_detail {

// A node owns its subkeys through pointers, so a Key* stays good while siblings are added. Values
// are held directly in the vector, so a RegValue* is lost once another value is added or one is
// erased.
struct Key {
    QString name;
    std::vector<RegValue> values;
    std::vector<std::unique_ptr<Key>> subkeys;

    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // Frees the subtree without recursion, so no depth of keys can exhaust
    // the stack.
    ~Key()
    {
        std::vector<std::unique_ptr<Key>> pending = std::move(subkeys);
        while (!pending.empty()) {
            std::unique_ptr<Key> k = std::move(pending.back());
            pending.pop_back();
            for (auto& sub : k->subkeys)
                pending.push_back(std::move(sub));
            // The moved-from entries are still there as null pointers. Without the clear, the
            // destructor of k would take them over as its own pending list and dereference them.
            k->subkeys.clear();
        }
    }

    // Compares names without regard to case but leaves the stored spelling alone. The search is
    // linear.
    Key* child(const QString& n) const
    {
        for (const auto& k : subkeys)
            if (k->name.compare(n, Qt::CaseInsensitive) == 0)
                return k.get();
        return nullptr;
    }
    Key* ensureChild(const QString& n)
    {
        if (Key* k = child(n))
            return k;
        return addChild(n);
    }
    // Does not look for an existing child of that name. Callers do so first, which keeps sibling
    // names unique regardless of case.
    Key* addChild(const QString& n)
    {
        subkeys.push_back(std::make_unique<Key>());
        subkeys.back()->name = n;
        return subkeys.back().get();
    }
    // The empty name is an ordinary entry here: it is the key's default value, written as "@" in
    // the file.
    RegValue* value(const QString& n)
    {
        for (auto& v : values)
            if (v.name.compare(n, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }
    const RegValue* value(const QString& n) const { return const_cast<Key*>(this)->value(n); }
};

} // namespace registry_detail

struct RegistryStore::Hive {
    QString rootName; // "HKEY_CURRENT_USER"
    QString file;     // empty for a hive in memory
    HiveAccess access = HiveAccess::ReadWrite;
    std::unique_ptr<Key> root = std::make_unique<Key>();
    QByteArray bytes; // the file content `root` was read from
    // Stays false until a first parse. It is needed beside `bytes` because an empty or absent file
    // equals the initial empty `bytes`, and it is cleared to force a new parse.
    bool loaded = false;
    bool unreadable = false; // the file is there but could not be read
    // A new hive file and its new folders: the user's hive is for this user
    // only, as the user's part of a registry is; the machine hive is read
    // by every user.
    NewFileAccess newFiles = NewFileAccess::Shared;
};

namespace {

Q_LOGGING_CATEGORY(lcRegistry, "planquill.registry")

using registry_detail::Key;

const QString kClasses = QStringLiteral("Software\\Classes");

// Empty parts are dropped, so "\A\\B\" gives A and B. An empty path gives an empty list, which
// walk() takes as the root.
QStringList splitPath(const QString& path)
{
    return path.split(u'\\', Qt::SkipEmptyParts);
}

// The file format is read line by line and escapeString() does not encode breaks, so a name
// holding one could not be read back.
bool hasLineBreak(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

bool validKeyPart(const QString& part)
{
    return !hasLineBreak(part) && !part.trimmed().isEmpty();
}

bool isStringType(RegType t)
{
    return t == REG_SZ || t == REG_EXPAND_SZ;
}

// Types whose data is text: strings and multi-strings (strings each ended
// by a NUL, the list by one more).
bool isTextType(RegType t)
{
    return isStringType(t) || t == REG_MULTI_SZ;
}

// The division drops a trailing odd byte: 5 bytes give 2 characters. NULs in the data are kept as
// characters.
QString utf16ToString(const QByteArray& data)
{
    return QString(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2);
}

// The terminating NUL is not included: "ab" gives 4 bytes.
QByteArray stringToUtf16(const QString& s)
{
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// ---- REGEDIT4 text ---------------------------------------------------------

QString escapeString(const QString& s)
{
    // Just the backslash and the quote are escaped, the two characters readQuoted() treats
    // specially: C:\a is written as "C:\\a".
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (QChar c : s) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the
// closing quote. False when it is not closed.
bool readQuoted(const QString& text, qsizetype& pos, QString& out)
{
    out.clear();
    ++pos;
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (c == u'\\' && pos < text.size()) {
            out += text[pos++];
        } else if (c == u'"') {
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

// Empty parts are passed over, so no data at all is valid and gives no bytes, and "41,,42" gives
// two. One bad part, such as "1FF", fails the whole list, with `out` possibly part filled.
bool parseHexBytes(QStringView text, QByteArray& out)
{
    out.clear();
    for (QStringView part : text.split(u',')) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        bool ok = false;
        const uint b = part.toUInt(&ok, 16);
        if (!ok || b > 0xFF)
            return false;
        out.append(static_cast<char>(b));
    }
    return true;
}

// Strict UTF-8 that keeps a leading U+FEFF (TryDecodeUtf8 drops it), else
// Windows-1252.
QString decodeHexText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // decode() converts lazily: storing its result in a QString runs the conversion, so hasError()
    // has to be asked after this line.
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

// Parses the data after "=" into a value; false for a line to skip.
bool parseData(QStringView data, RegValue& v, bool utf16Strings)
{
    data = data.trimmed();
    if (data.startsWith(u'"')) {
        QString s;
        qsizetype pos = 0;
        // Text after the closing quote is ignored, since `pos` is not looked at again.
        const QString text = data.toString();
        if (!readQuoted(text, pos, s))
            return false;
        v.type = REG_SZ;
        v.data = stringToUtf16(s);
        return true;
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const QStringView digits = data.mid(6).trimmed();
        const uint d = digits.toUInt(&ok, 16);
        // Fewer than 8 digits are accepted, so "dword:1" is 1. More than 8 are refused even when
        // they are leading zeros.
        if (!ok || digits.size() > 8)
            return false;
        v.type = REG_DWORD;
        // The bytes are stored lowest first: dword:00000102 becomes 02 01 00 00. writeValue() puts
        // them together in the same order.
        v.data = QByteArray(4, '\0');
        for (int i = 0; i < 4; ++i)
            v.data[i] = static_cast<char>((d >> (8 * i)) & 0xFF);
        return true;
    }
    if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        QStringView rest = data.mid(3);
        // Plain "hex:" is binary. A number in brackets names another type and is itself
        // hexadecimal, as writeValue() prints it, so "hex(b):" is type 11.
        RegType type = REG_BINARY;
        if (rest.startsWith(u'(')) {
            const qsizetype close = rest.indexOf(u')');
            if (close < 0)
                return false;
            bool ok = false;
            type = rest.mid(1, close - 1).trimmed().toUInt(&ok, 16);
            if (!ok)
                return false;
            rest = rest.mid(close + 1);
        }
        if (!rest.startsWith(u':'))
            return false;
        QByteArray bytes;
        if (!parseHexBytes(rest.mid(1), bytes))
            return false;
        v.type = type;
        if (!isTextType(type)) {
            v.data = bytes;
        } else if (utf16Strings) {
            // Already UTF-16LE, as the store holds strings; an odd count of
            // bytes is no such string.
            if (bytes.size() % 2 != 0)
                return false;
            v.data = bytes;
        } else {
            // REGEDIT4 text: UTF-8 (Windows-1252 from older files). No byte
            // order mark is looked for: a leading U+FEFF is part of the text.
            v.data = stringToUtf16(decodeHexText(bytes));
        }
        return true;
    }
    return false;
}

// Finds a key's subkeys and values by name in constant time while a hive is
// read (the tree's own lookups are linear); names fold case as the store's
// lookups do, and the first spelling of a name is the one kept.
class ParseIndex {
public:
    Key* ensureChild(Key& parent, const QString& name)
    {
        // A new slot starts as null, and holding it by reference lets one lookup serve both the
        // test and the insertion. Keys sit on the heap or are the caller's root, so their
        // addresses hold as map keys while the tree grows.
        Key*& slot = children_[&parent][name.toCaseFolded()];
        if (!slot)
            slot = parent.addChild(name);
        return slot;
    }
    // Stores `v` under its name; a later duplicate replaces the data and
    // keeps the first spelling.
    void setValue(Key& key, RegValue&& v)
    {
        // The map keeps positions, not pointers, because adding a value may move the vector's
        // elements. Positions hold since nothing is erased during a parse.
        auto& names = values_[&key];
        const auto it = names.constFind(v.name.toCaseFolded());
        if (it != names.constEnd()) {
            RegValue& existing = key.values[static_cast<std::size_t>(*it)];
            existing.type = v.type;
            existing.data = std::move(v.data);
            return;
        }
        // The size before push_back is the new value's position, so this must come first; the name
        // is also still needed here before `v` is moved away.
        names.insert(v.name.toCaseFolded(), static_cast<qsizetype>(key.values.size()));
        key.values.push_back(std::move(v));
    }

private:
    std::unordered_map<const Key*, QHash<QString, Key*>> children_;
    std::unordered_map<const Key*, QHash<QString, qsizetype>> values_;
};

bool isVersion5Header(const QString& line)
{
    return line.compare(QLatin1String("Windows Registry Editor Version 5.00"), Qt::CaseInsensitive) == 0;
}

// Reads the hive's keys into `root` (an empty key). A file headed "Windows
// Registry Editor Version 5.00" holds its string-typed hex data as UTF-16LE.
void parseHive(const QString& text, const QString& rootName, Key& root)
{
    // "\r\n" has to be the first alternative. Split as two breaks, it would put an empty line
    // after each line, and a continued hex value would be joined to that instead of to its next
    // bytes.
    const QStringList rawLines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    ParseIndex index;
    Key* current = nullptr;
    bool version5 = false;
    bool sawHeader = false;
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QString line = rawLines[i].trimmed();
        // Hex data may continue on the next lines after a trailing "\".
        if (line.endsWith(u'\\') && !line.startsWith(u'[') && line.contains(QLatin1String("=hex"), Qt::CaseInsensitive)) {
            while (line.endsWith(u'\\') && i + 1 < rawLines.size()) {
                line.chop(1);
                line += rawLines[++i].trimmed();
            }
        }
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // Just the first line that is neither empty nor a comment decides the encoding. A file
        // without a header is read as REGEDIT4.
        if (!sawHeader) {
            sawHeader = true;
            version5 = isVersion5Header(line);
        }
        if (line.startsWith(u'[')) {
            // Cleared before the header is checked, so the values under a skipped header are
            // dropped instead of landing in the previous key.
            current = nullptr;
            if (!line.endsWith(u']') || line.startsWith(QLatin1String("[-")))
                continue; // a deletion entry or a broken header: skip its values
            const QStringList parts = splitPath(line.mid(1, line.size() - 2));
            if (parts.isEmpty() || parts.first().compare(rootName, Qt::CaseInsensitive) != 0)
                continue;
            // The first part is the root's name and does not count: a header with 4 parts is 3
            // levels deep. CreateKey() applies the same limit, so the keys it makes are not
            // skipped on the next read.
            if (parts.size() - 1 > kMaxKeyDepth) {
                qCWarning(lcRegistry).noquote() << "skipped a key of" << rootName << "nested" << parts.size() - 1
                                                << "levels deep (at most" << kMaxKeyDepth << "are kept)";
                continue;
            }
            current = &root;
            // Missing parents are made on the way, so a deep header needs none for its ancestors,
            // and a repeated header adds to the key already there. A header with just the root's
            // name leaves `current` at the root.
            for (qsizetype p = 1; p < parts.size(); ++p)
                current = index.ensureChild(*current, parts[p]);
            continue;
        }
        if (!current)
            continue;
        QString name;
        qsizetype pos = 0;
        // The name stays empty, which marks the default value.
        if (line.startsWith(u'@')) {
            pos = 1;
        } else if (line.startsWith(u'"')) {
            if (!readQuoted(line, pos, name))
                continue;
        } else {
            continue; // the "REGEDIT4" header or an unknown line
        }
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos >= line.size() || line[pos] != u'=')
            continue;
        RegValue v;
        v.name = name;
        if (!parseData(QStringView(line).mid(pos + 1), v, version5))
            continue;
        index.setValue(*current, std::move(v));
    }
}

void appendHex(QString& out, QString line, const QByteArray& bytes)
{
    // `line` arrives holding the name and prefix, so a long name shortens the first row. Breaks
    // come only after a comma with more bytes to follow, so a row ending in a backslash always has
    // a successor. A continuation row starts with 2 spaces and gains 3 characters a byte: 24 bytes
    // make 74, and the 25th makes 77 and wraps. No bytes leave just the prefix, which reads back
    // as empty data.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        line += QStringLiteral("%1").arg(static_cast<uchar>(bytes[i]), 2, 16, QLatin1Char('0'));
        if (i + 1 < bytes.size()) {
            line += u',';
            if (line.size() > 76) { // wrap long data as regedit does
                out += line + QStringLiteral("\\\r\n");
                line = QStringLiteral("  ");
            }
        }
    }
    out += line + QStringLiteral("\r\n");
}

void writeValue(QString& out, const RegValue& v)
{
    const QString name = v.name.isEmpty() ? QStringLiteral("@") : escapeString(v.name);
    // The quoted form holds one line of text without NULs. A string stored with its terminator,
    // such as 61 00 00 00, goes out as hex(1):61,00 instead, so the NUL survives the round trip.
    if (v.type == REG_SZ && v.data.size() % 2 == 0) {
        const QString s = utf16ToString(v.data);
        if (!hasLineBreak(s) && !s.contains(QChar(0))) {
            out += name + u'=' + escapeString(s) + QStringLiteral("\r\n");
            return;
        }
    }
    // A REG_DWORD of another length does not fit the dword form. It falls through to hex with its
    // type number, which keeps the bytes as they are.
    if (v.type == REG_DWORD && v.data.size() == 4) {
        quint32 d = 0;
        for (int i = 0; i < 4; ++i)
            d |= static_cast<quint32>(static_cast<uchar>(v.data[i])) << (8 * i);
        out += name + QStringLiteral("=dword:%1\r\n").arg(d, 8, 16, QLatin1Char('0'));
        return;
    }
    // Text is turned into UTF-8 because the file is headed REGEDIT4, for which parseHive() decodes
    // text bytes through decodeHexText(). Data of other types is written byte for byte.
    const QByteArray bytes = isTextType(v.type) ? utf16ToString(v.data).toUtf8() : v.data;
    const QString prefix = v.type == REG_BINARY ? QStringLiteral("=hex:") : QStringLiteral("=hex(%1):").arg(v.type, 0, 16);
    appendHex(out, name + prefix, bytes);
}

// Writes each key as a "[path]" header with its values, then its subkeys,
// depth first. Iterative, with one path buffer cut back on the way up, so a
// deep tree neither exhausts the stack nor builds a copy of every path.
void writeKeys(QString& out, const Key& root, const QString& rootName)
{
    struct Frame {
        const Key* key;
        std::size_t next; // the subkey to write next
        qsizetype pathLength; // the path's length before this key's name
    };
    QString path = rootName;
    const auto writeHeader = [&](const Key& key, bool isRoot) {
        // The root exists without a header, so it gets one only to carry values. An empty subkey
        // must still be written, or it would be gone after the next read.
        if (isRoot && key.values.empty())
            return;
        out += QStringLiteral("\r\n[") + path + QStringLiteral("]\r\n");
        for (const auto& v : key.values)
            writeValue(out, v);
    };
    writeHeader(root, true);
    std::vector<Frame> stack{{&root, 0, path.size()}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.key->subkeys.size()) {
            // Cuts off this key's separator and name: on leaving B, "R\A\B" becomes "R\A", ready
            // for A's next subkey.
            path.truncate(top.pathLength);
            stack.pop_back();
            continue;
        }
        // `next` is advanced here because `top` refers into the stack and may dangle after the
        // push_back below.
        const Key& sub = *top.key->subkeys[top.next++];
        const qsizetype before = path.size();
        path += u'\\';
        path += sub.name;
        writeHeader(sub, false);
        stack.push_back({&sub, 0, before});
    }
}

QByteArray serializeHive(const Key& root, const QString& rootName)
{
    // The header must agree with how writeValue() encodes text: under the version 5 header the
    // same bytes would be read as UTF-16.
    QString out = QStringLiteral("REGEDIT4\r\n");
    writeKeys(out, root, rootName);
    return out.toUtf8();
}

// ---- tree helpers ------------------------------------------------------------

Key* walk(Key* root, const QStringList& parts)
{
    // With no parts this returns the root itself, so an empty path names an existing key.
    Key* k = root;
    for (const QString& p : parts) {
        k = k->child(p);
        if (!k)
            return nullptr;
    }
    return k;
}

QString envOr(const char* name, const QString& fallback)
{
    // A variable that is set but empty counts as unset.
    const char* v = std::getenv(name);
    return v && *v ? QString::fromLocal8Bit(v) : fallback;
}

// Whether this user may write the file or create it.
bool fileWritable(const QString& file)
{
    // An existing file is not enough: its folder must be writable too, since the lock file is made
    // there. For a missing file the nearest existing ancestor decides, as the folders below it
    // would have to be created. The climb ends at the file system's root, whose parent is itself.
    const QFileInfo info(file);
    if (info.exists())
        return ::access(QFile::encodeName(file).constData(), W_OK) == 0
            && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK | X_OK) == 0;
    QString dir = info.absolutePath();
    for (;;) {
        const QFileInfo d(dir);
        if (d.exists())
            return d.isDir() && ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
        const QString parent = d.path();
        if (parent == dir)
            return false;
        dir = parent;
    }
}

// The rights CheckOpen() refuses on a read-only hive. KEY_SET_VALUE is not among them: such an
// open succeeds, and the write itself is refused by change().
constexpr RegAccess kStructuralRights = KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | REG_DELETE | WRITE_DAC | WRITE_OWNER;

// Function-local statics are made on first use, so the default store can be asked for during
// static initialisation elsewhere.
std::mutex& defaultMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<RegistryStore>& defaultSlot()
{
    static std::shared_ptr<RegistryStore> store;
    return store;
}

} // namespace

// ---- construction --------------------------------------------------------------

RegistryStore::RegistryStore() : user_(std::make_unique<Hive>()), machine_(std::make_unique<Hive>())
{
    // Both file names stay empty here, which makes the hives memory-only until OnFiles() sets
    // them.
    user_->rootName = QStringLiteral("HKEY_CURRENT_USER");
    user_->newFiles = NewFileAccess::Private;
    machine_->rootName = QStringLiteral("HKEY_LOCAL_MACHINE");
}

RegistryStore::~RegistryStore() = default;

std::shared_ptr<RegistryStore> RegistryStore::InMemory()
{
    return std::shared_ptr<RegistryStore>(new RegistryStore());
}

std::shared_ptr<RegistryStore> RegistryStore::OnFiles(const QString& userHiveFile, const QString& machineHiveFile)
{
    std::shared_ptr<RegistryStore> store(new RegistryStore());
    // Absolute paths keep the hives in place if the working directory changes later. Nothing is
    // read yet; the first operation on a hive loads it.
    store->user_->file = QFileInfo(userHiveFile).absoluteFilePath();
    store->machine_->file = QFileInfo(machineHiveFile).absoluteFilePath();
    // Decided once, here: later changes of file permissions do not alter it, though SetAccess()
    // can. The user hive is not tested and stays writable, so a problem there shows up as a failed
    // write.
    if (!fileWritable(store->machine_->file))
        store->machine_->access = HiveAccess::ReadOnly;
    return store;
}

QString RegistryStore::DefaultUserHiveFile()
{
    // A relative value is invalid and ignored (XDG base directories).
    QString config = envOr("XDG_CONFIG_HOME", QString());
    // The empty string is not absolute either, so an unset variable also ends up at the home
    // folder.
    if (!QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Quorvane/registry/user.reg");
}

QString RegistryStore::DefaultMachineHiveFile()
{
    return envOr("PLANQUILL_MACHINE_REGISTRY", QStringLiteral("/etc/xdg/Quorvane/registry"))
        + QStringLiteral("/machine.reg");
}

std::shared_ptr<RegistryStore> RegistryStore::FromEnvironment()
{
    return OnFiles(DefaultUserHiveFile(), DefaultMachineHiveFile());
}

std::shared_ptr<RegistryStore> RegistryStore::Default()
{
    std::lock_guard lock(defaultMutex());
    auto& slot = defaultSlot();
    // Creation happens under the lock, so threads racing for the first call get the same store.
    // Callers share ownership and can go on using a store after SetDefault() replaces it. A null
    // passed there makes the next call build a new one.
    if (!slot)
        slot = FromEnvironment();
    return slot;
}

void RegistryStore::SetDefault(std::shared_ptr<RegistryStore> store)
{
    std::lock_guard lock(defaultMutex());
    defaultSlot() = std::move(store);
}

QString RegistryStore::HiveFile(HKEY root) const
{
    // Class keys live in two files; the machine's is reported, the one where new class keys go.
    const Hive* h = hive(root == HKEY_CLASSES_ROOT ? HKEY_LOCAL_MACHINE : root);
    return h ? h->file : QString();
}

HiveAccess RegistryStore::Access(HKEY root) const
{
    std::lock_guard lock(mutex_);
    const Hive* h = hive(root == HKEY_CLASSES_ROOT ? HKEY_LOCAL_MACHINE : root);
    return h ? h->access : HiveAccess::ReadOnly;
}

void RegistryStore::SetAccess(HKEY root, HiveAccess access)
{
    std::lock_guard lock(mutex_);
    // HKEY_CLASSES_ROOT has no hive of its own, so setting its access does nothing; set it on the
    // two real roots.
    if (Hive* h = hive(root))
        h->access = access;
}

// ---- hive plumbing ---------------------------------------------------------------

RegistryStore::Hive* RegistryStore::hive(HKEY root) const
{
    // HKEY_CLASSES_ROOT gives null, so callers resolve it to a real root first. The hive comes
    // back writable from a const method because reading may have to refresh it.
    switch (root) {
    case HKEY_CURRENT_USER: return user_.get();
    case HKEY_LOCAL_MACHINE: return machine_.get();
    default: return nullptr;
    }
}

// Loads the tree again when the file differs from what was last parsed. That frees the old tree,
// so each Key* or RegValue* taken from this hive before the call may dangle after it. An absent
// file counts as empty content, so deleting it empties the hive. The caller holds mutex_.
void RegistryStore::refresh(Hive& h) const
{
    if (h.file.isEmpty())
        return;
    QByteArray bytes;
    h.unreadable = QFileInfo::exists(h.file) && !ReadWholeFile(h.file, bytes);
    if (h.unreadable)
        return; // keep what was read before
    if (h.loaded && bytes == h.bytes)
        return;
    // Parsed into a separate tree and then swapped in, because parseHive() expects an empty root
    // and would otherwise merge with the old keys.
    auto root = std::make_unique<Key>();
    parseHive(DecodeText(bytes), h.rootName, *root);
    h.root = std::move(root);
    h.bytes = bytes;
    h.loaded = true;
}

// Applies `fn(rootKey, changed)` to the hive as it is on disk now, under the
// hive file's lock, and writes the hive back when `fn` changed it.
template <class Change> RegStatus RegistryStore::change(Hive& h, Change&& fn)
{
    // Tested before anything touches the disk, so a read-only hive gets neither a folder nor a
    // lock file.
    if (h.access == HiveAccess::ReadOnly)
        return RegStatus::AccessDenied;
    if (h.file.isEmpty()) {
        bool changed = false;
        return fn(*h.root, changed);
    }
    // The folder first, before the lock file is made in it.
    if (!MakeFolderPath(QFileInfo(h.file).absolutePath(), h.newFiles))
        return RegStatus::WriteFailed;
    // Held until return, so reading, changing and writing are one step for everyone who takes this
    // lock, and no change of theirs is overwritten.
    FileLock lock(h.file);
    if (!lock.lock(10000))
        return RegStatus::WriteFailed;
    refresh(h);
    if (h.unreadable) // writing would replace content we could not read
        return RegStatus::WriteFailed;
    bool changed = false;
    // When `fn` returns an error the tree is not restored, so a callback must make its checks
    // before it changes anything. It must also look up its keys itself, as the refresh above may
    // have replaced the tree.
    const RegStatus status = fn(*h.root, changed);
    if (status != RegStatus::Ok || !changed)
        return status;
    const QByteArray bytes = serializeHive(*h.root, h.rootName);
    if (!AtomicWriteFile(h.file, bytes, nullptr, h.newFiles)) {
        // The old `bytes` still equal the file's content, so with `loaded` left true refresh()
        // would return early and keep the failed change in memory.
        h.loaded = false; // undo: read the unchanged file again
        refresh(h);
        return RegStatus::WriteFailed;
    }
    // Remembering what was written spares the next refresh() from parsing our own output.
    h.bytes = bytes;
    return RegStatus::Ok;
}

// The result lasts until the next refresh of the same hive; looking in the other hive does not
// disturb it. An unknown root and a missing key both give null, so callers that report Invalid
// test hive() separately. The caller holds mutex_.
const RegistryStore::Key* RegistryStore::findKey(HKEY root, const QString& path, Hive** in) const
{
    Hive* h = hive(root);
    if (!h)
        return nullptr;
    refresh(*h);
    if (in)
        *in = h;
    return walk(h->root.get(), splitPath(path));
}

// ---- operations --------------------------------------------------------------------

bool RegistryStore::KeyExists(HKEY root, const QString& path) const
{
    std::lock_guard lock(mutex_);
    if (root == HKEY_CLASSES_ROOT)
        return findKey(HKEY_CURRENT_USER, JoinKeyPath(kClasses, path)) || findKey(HKEY_LOCAL_MACHINE, JoinKeyPath(kClasses, path));
    return findKey(root, path) != nullptr;
}

RegStatus RegistryStore::CheckOpen(HKEY root, const QString& path, RegAccess access) const
{
    std::lock_guard lock(mutex_);
    HKEY target = root;
    QString full = path;
    if (root == HKEY_CLASSES_ROOT) {
        full = JoinKeyPath(kClasses, path);
        // Changes go to the per-user key when there is one.
        target = findKey(HKEY_CURRENT_USER, full) ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        if (!findKey(target, full))
            return RegStatus::NotFound;
    } else if (!hive(root)) {
        return RegStatus::Invalid;
    } else if (!findKey(root, path)) {
        return RegStatus::NotFound;
    }
    // Uses `target`, not `root`: for a class key the access of the hive that would take the change
    // decides.
    if ((access & kStructuralRights) && hive(target)->access == HiveAccess::ReadOnly)
        return RegStatus::AccessDenied;
    return RegStatus::Ok;
}

RegStatus RegistryStore::CreateKey(HKEY root, const QString& path)
{
    std::lock_guard lock(mutex_);
    const QStringList parts = splitPath(path);
    for (const QString& p : parts)
        if (!validKeyPart(p))
            return RegStatus::Invalid;
    QString full = path;
    // For class keys the two levels of "Software\Classes" count too, so their own path may have at
    // most kMaxKeyDepth - 2 parts.
    if (splitPath(root == HKEY_CLASSES_ROOT ? JoinKeyPath(kClasses, path) : path).size() > kMaxKeyDepth)
        return RegStatus::TooDeep;
    if (root == HKEY_CLASSES_ROOT) {
        full = JoinKeyPath(kClasses, path);
        // A class key present in either hive is enough; no second copy is made in the machine
        // hive.
        if (findKey(HKEY_CURRENT_USER, full) || findKey(HKEY_LOCAL_MACHINE, full))
            return RegStatus::Ok;
        root = HKEY_LOCAL_MACHINE; // new class keys go to the machine hive
    }
    Hive* h = hive(root);
    if (!h)
        return RegStatus::Invalid;
    refresh(*h);
    // Settled before change(), so creating a key that exists succeeds even on a read-only hive and
    // takes no file lock.
    if (walk(h->root.get(), splitPath(full)))
        return RegStatus::Ok;
    const QStringList fullParts = splitPath(full);
    // Starts again from the top, as the file may have changed since the check above. If another
    // process has made the key meanwhile, `changed` stays false and nothing is written.
    return change(*h, [&](Key& top, bool& changed) {
        Key* k = &top;
        for (const QString& p : fullParts) {
            if (Key* c = k->child(p)) {
                k = c;
            } else {
                k = k->ensureChild(p);
                changed = true;
            }
        }
        return RegStatus::Ok;
    });
}

RegStatus RegistryStore::DeleteKey(HKEY root, const QString& path)
{
    std::lock_guard lock(mutex_);
    const auto deleteIn = [this](Hive& h, const QStringList& parts) {
        return change(h, [&](Key& top, bool& changed) {
            // `parts` is never empty here. With a single part the parent's list is empty and
            // walk() gives the root.
            Key* parent = walk(&top, parts.mid(0, parts.size() - 1));
            Key* k = parent ? parent->child(parts.last()) : nullptr;
            if (!k)
                return RegStatus::NotFound;
            // Erasing the pointer frees the key with its whole subtree, so `k` must not be used
            // afterwards.
            std::erase_if(parent->subkeys, [k](const std::unique_ptr<Key>& p) { return p.get() == k; });
            changed = true;
            return RegStatus::Ok;
        });
    };
    const QStringList parts = splitPath(path);
    if (parts.isEmpty())
        return RegStatus::Invalid; // never a root
    if (root == HKEY_CLASSES_ROOT) {
        const QStringList full = splitPath(JoinKeyPath(kClasses, path));
        // Kept as flags, not pointers, because deleteIn() refreshes the hives and could free the
        // keys found here.
        const bool inUser = findKey(HKEY_CURRENT_USER, full.join(u'\\'));
        const bool inMachine = findKey(HKEY_LOCAL_MACHINE, full.join(u'\\'));
        if (!inUser && !inMachine)
            return RegStatus::NotFound;
        // Both hives are tested before either is changed, so a read-only machine hive does not
        // leave the key deleted from the user's alone.
        if ((inUser && user_->access == HiveAccess::ReadOnly) || (inMachine && machine_->access == HiveAccess::ReadOnly))
            return RegStatus::AccessDenied;
        if (inUser) {
            const RegStatus s = deleteIn(*user_, full);
            if (s != RegStatus::Ok)
                return s;
        }
        return inMachine ? deleteIn(*machine_, full) : RegStatus::Ok;
    }
    Hive* h = hive(root);
    if (!h)
        return RegStatus::Invalid;
    return deleteIn(*h, parts);
}

RegStatus RegistryStore::collectNames(HKEY root, const QString& path, QStringList& names, bool subkeys) const
{
    std::lock_guard lock(mutex_);
    names.clear();
    const auto addNames = [&](const Key& k, bool merge) {
        const auto add = [&](const QString& n) {
            // Within one key the names already differ by more than case, so the search is needed
            // only when two keys are merged. On a clash the first spelling added wins.
            if (!merge || !names.contains(n, Qt::CaseInsensitive))
                names.append(n);
        };
        if (subkeys) {
            for (const auto& sub : k.subkeys)
                add(sub->name);
        } else {
            for (const auto& v : k.values)
                add(v.name);
        }
    };
    if (root == HKEY_CLASSES_ROOT) {
        // The merged view: the user's names first, then the machine's that differ.
        const QString full = JoinKeyPath(kClasses, path);
        const Key* u = findKey(HKEY_CURRENT_USER, full);
        const Key* m = findKey(HKEY_LOCAL_MACHINE, full);
        if (!u && !m)
            return RegStatus::NotFound;
        for (const Key* k : {u, m})
            if (k)
                addNames(*k, true);
        return RegStatus::Ok;
    }
    if (!hive(root))
        return RegStatus::Invalid;
    const Key* k = findKey(root, path);
    if (!k)
        return RegStatus::NotFound;
    addNames(*k, false);
    return RegStatus::Ok;
}

RegStatus RegistryStore::GetKeyNames(HKEY root, const QString& path, QStringList& names) const
{
    return collectNames(root, path, names, true);
}

RegStatus RegistryStore::GetValueNames(HKEY root, const QString& path, QStringList& names) const
{
    return collectNames(root, path, names, false);
}

RegStatus RegistryStore::ReadValue(HKEY root, const QString& path, const QString& name, RegValue& value) const
{
    std::lock_guard lock(mutex_);
    if (root == HKEY_CLASSES_ROOT) {
        const QString full = JoinKeyPath(kClasses, path);
        const Key* u = findKey(HKEY_CURRENT_USER, full);
        const Key* m = findKey(HKEY_LOCAL_MACHINE, full);
        if (!u && !m)
            return RegStatus::NotFound;
        // The user's value hides the machine's one by one, not by key: a user key lacking this
        // name still lets the machine's value through. `value` is left alone when neither has it.
        for (const Key* k : {u, m}) {
            if (const RegValue* v = k ? k->value(name) : nullptr) {
                value = *v;
                return RegStatus::Ok;
            }
        }
        return RegStatus::NotFound;
    }
    if (!hive(root))
        return RegStatus::Invalid;
    const Key* k = findKey(root, path);
    const RegValue* v = k ? k->value(name) : nullptr;
    if (!v)
        return RegStatus::NotFound;
    value = *v;
    return RegStatus::Ok;
}

RegStatus RegistryStore::WriteValue(HKEY root, const QString& path, const QString& name, RegType type,
                                    const QByteArray& data)
{
    std::lock_guard lock(mutex_);
    // Text is held as 2-byte units, so 3 bytes of REG_SZ are refused. Line breaks in the data are
    // fine, since writeValue() turns such text into hex.
    if (hasLineBreak(name) || (isTextType(type) && data.size() % 2 != 0))
        return RegStatus::Invalid;
    QString full = path;
    if (root == HKEY_CLASSES_ROOT) {
        full = JoinKeyPath(kClasses, path);
        // The user's key takes the write as soon as it exists, even if just the machine's key has
        // the value. With no key in either hive the machine's is tried and the callback answers
        // NotFound: writing does not create keys.
        root = findKey(HKEY_CURRENT_USER, full) ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    }
    Hive* h = hive(root);
    if (!h)
        return RegStatus::Invalid;
    const QStringList parts = splitPath(full);
    return change(*h, [&](Key& top, bool& changed) {
        Key* k = walk(&top, parts);
        if (!k)
            return RegStatus::NotFound;
        // An existing value keeps its spelling and place; only the type and data are replaced. The
        // hive is written back even if they are the same as before.
        if (RegValue* v = k->value(name)) {
            v->type = type;
            v->data = data;
        } else {
            k->values.push_back(RegValue{name, type, data});
        }
        changed = true;
        return RegStatus::Ok;
    });
}

RegStatus RegistryStore::DeleteValue(HKEY root, const QString& path, const QString& name)
{
    std::lock_guard lock(mutex_);
    QString full = path;
    if (root == HKEY_CLASSES_ROOT) {
        full = JoinKeyPath(kClasses, path);
        const Key* u = findKey(HKEY_CURRENT_USER, full);
        // Chosen by who holds the value, not just the key, so this removes the one ReadValue()
        // would return. The machine's value, if there is one, shows through afterwards.
        root = u && u->value(name) ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    }
    Hive* h = hive(root);
    if (!h)
        return RegStatus::Invalid;
    const QStringList parts = splitPath(full);
    // Looked up before change(), so a missing value is reported as NotFound even on a read-only
    // hive, where change() would answer AccessDenied first.
    refresh(*h);
    const Key* existing = walk(h->root.get(), parts);
    if (!existing || !existing->value(name))
        return RegStatus::NotFound;
    return change(*h, [&](Key& top, bool& changed) {
        Key* k = walk(&top, parts);
        // Checked again because change() may have read a newer file in which the value is gone.
        if (!k || !k->value(name))
            return RegStatus::NotFound;
        std::erase_if(k->values, [&](const RegValue& v) { return v.name.compare(name, Qt::CaseInsensitive) == 0; });
        changed = true;
        return RegStatus::Ok;
    });
}

RegStatus RegistryStore::RenameValue(HKEY root, const QString& path, const QString& name, const QString& newName)
{
    std::lock_guard lock(mutex_);
    // Only the new name is stored, so only it is checked. The old one is merely looked up.
    if (hasLineBreak(newName))
        return RegStatus::Invalid;
    QString full = path;
    if (root == HKEY_CLASSES_ROOT) {
        full = JoinKeyPath(kClasses, path);
        const Key* u = findKey(HKEY_CURRENT_USER, full);
        root = u && u->value(name) ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    }
    Hive* h = hive(root);
    if (!h)
        return RegStatus::Invalid;
    const QStringList parts = splitPath(full);
    return change(*h, [&](Key& top, bool& changed) {
        Key* k = walk(&top, parts);
        RegValue* v = k ? k->value(name) : nullptr;
        if (!v)
            return RegStatus::NotFound;
        // Finding the value itself is no clash, which allows a change of case alone: "foo" to
        // "Foo" passes, while a different value already named "FOO" gives Exists. For class keys
        // only the chosen hive is searched.
        if (RegValue* other = k->value(newName); other && other != v)
            return RegStatus::Exists;
        v->name = newName;
        changed = true;
        return RegStatus::Ok;
    });
}

} // namespace platform
