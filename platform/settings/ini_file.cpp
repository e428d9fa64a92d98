/*
 * Reads and edits an INI file while keeping the lines it does not understand, such as comments.
 * The read methods go through load, which reads the file's bytes again and parses them only when
 * they differ from the cached document. WriteString, EraseSection and DeleteKey pass a change to
 * modify, which locks, reloads, applies it and replaces the whole file; the typed writers end in
 * WriteString. A pointer into the document holds only until the next load or modify.
 */
#include "platform/settings/ini_file.h"

#include "platform/core/files.h"
#include "platform/core/numbers.h"
#include "platform/core/text_codec.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace platform {

namespace {

// One line of the file: its text as read (or as last written) and, for a
// "key=value" line, the key and value as read.
struct Line {
    // This text is what gets written back, while key and value serve lookups. A change of value
    // therefore has to update raw as well.
    QString raw;
    bool isKey = false;
    QString key;
    QString value;
};

struct Section {
    QString name;      // as written in the header
    // Kept beside the name so that spacing and any text after "]" survive a rewrite.
    QString header;    // the header line as read
    std::vector<Line> lines;
};

} // namespace

struct IniFile::Document {
    // load compares these bytes with the file to decide whether the parsed lines still hold.
    QByteArray bytes;           // the file content this was parsed from
    bool exists = false;
    bool unreadable = false;    // the file is there but could not be read
    bool bom = false;
    // Kept for writing back only: lookups go through `sections`, so a key up here is not found.
    std::vector<Line> preamble; // lines before the first section
    std::vector<Section> sections;

    // Of several sections with the same name the first one answers. The pointer is valid until
    // `sections` grows or shrinks.
    Section* find(const QString& name)
    {
        for (auto& s : sections)
            if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }
    const Section* find(const QString& name) const { return const_cast<Document*>(this)->find(name); }
};

namespace {

// Ends every line on writing, so a file with other line breaks is converted by its first change.
const QString kCrLf = QStringLiteral("\r\n");

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Removes one pair of matching quotes around a value, as the profile
// functions do.
QString unquote(const QString& v)
{
    // The size test keeps a lone quote from counting as a pair. One layer is removed: ""a""
    // becomes "a".
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// CR, LF and CR LF each end one line. A break at the very end adds no empty line: "a\r\nb\n" gives
// a and b.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// The first of repeated keys wins, which is also the one WriteString updates.
const Line* findKey(const std::vector<Line>& lines, const QString& key)
{
    for (const auto& l : lines)
        if (l.isKey && sameName(l.key, key))
            return &l;
    return nullptr;
}

// Writers use this to refuse text that would turn into extra lines when the file is read again.
bool hasLineBreak(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Hex digits only, leading zeros allowed, at most 32 bits of value.
bool parseHexInt(QStringView digits, bool negative, int& value)
{
    // toUInt alone would also accept surrounding blanks or a sign, so the digits are checked
    // first.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isHexDigit))
        return false;
    // Stops at one digit, so "000" becomes "0" and not empty text.
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    // Eight hex digits are exactly 32 bits, so the conversion below cannot overflow.
    if (digits.size() > 8)
        return false;
    const uint u = digits.toUInt(nullptr, 16);
    // Hexadecimal covers the full 32 bits ("$FFFFFFFF" is -1). The sign is
    // applied in unsigned arithmetic, so "-$80000000" is the int minimum.
    value = static_cast<int>(negative ? 0u - u : u);
    return true;
}

// A decimal integer, or a hexadecimal one: an optional sign, then "$" or
// "0x", then the digits directly ("-$10", "+0x10", "$000000FF").
bool parseIniInt(const QString& text, int& value)
{
    if (TryStrToInt(text, value))
        return true;
    QStringView s(text);
    bool negative = false;
    // The sign is accepted only before the prefix: "-$10" is -16, while "$-10" fails on the digit
    // check.
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    if (s.startsWith(u'$'))
        return parseHexInt(s.mid(1), negative, value);
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return parseHexInt(s.mid(2), negative, value);
    return false;
}

// Collects names once each, the first spelling of names equal but for case.
class DistinctNames {
public:
    // True the first time a name is seen; folding the case makes "Key" and "KEY" the same name.
    bool add(const QString& name) { return seen_.insert(name.toCaseFolded()).second; }

private:
    std::unordered_set<QString> seen_;
};

} // namespace

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {}

IniFile::~IniFile() = default;

namespace {

// Lines go to the preamble until the first header, then to the latest section. Every line that is
// not a header is kept, whether it is a key or not.
void parseInto(const QString& text, std::vector<Line>& preamble, auto& sections, auto makeSection)
{
    std::vector<Line>* current = &preamble;
    for (const QString& raw : splitLines(text)) {
        const QString t = raw.trimmed();
        // Headers are tested before "=", so "[a=b]" opens a section.
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            // Without a closing bracket the rest of the line is the name. "[ Main ] note" gives
            // "Main".
            const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
            sections.push_back(makeSection(name, raw));
            // Set anew after each push_back, which may move the sections and invalidate the old
            // pointer.
            current = &sections.back().lines;
            continue;
        }
        Line line;
        line.raw = raw;
        const qsizetype eq = t.indexOf(u'=');
        // The first "=" splits the line, so "a=b=c" has the value "b=c". A comment, or a line
        // starting with "=", stays plain text.
        if (!t.startsWith(u';') && eq > 0) {
            line.key = t.left(eq).trimmed();
            if (!line.key.isEmpty()) {
                line.isKey = true;
                // Blanks are trimmed before the quotes come off, so blanks inside the quotes are
                // preserved.
                line.value = unquote(t.mid(eq + 1).trimmed());
            }
        }
        current->push_back(std::move(line));
    }
}

} // namespace

// Although const, this may replace doc_, which invalidates references from an earlier call.
IniFile::Document& IniFile::load() const
{
    QByteArray bytes;
    const bool present = QFileInfo::exists(fileName_);
    const bool unreadable = present && !ReadWholeFile(fileName_, bytes);
    const bool exists = present && !unreadable;
    // A missing file matches a cached missing one through equal, empty bytes. An unreadable state
    // is never reused, so the next call tries the file again.
    if (doc_ && doc_->exists == exists && !doc_->unreadable && !unreadable && doc_->bytes == bytes)
        return *doc_;

    auto doc = std::make_unique<Document>();
    doc->exists = exists;
    doc->unreadable = unreadable;
    doc->bytes = bytes;
    TextEncoding encoding = TextEncoding::Utf8;
    const QString text = DecodeText(bytes, &encoding);
    // Remembered so that modify can put the mark back; the text itself is written as UTF-8
    // whatever was decoded.
    doc->bom = encoding == TextEncoding::Utf8WithBom;
    parseInto(text, doc->preamble, doc->sections, [](const QString& name, const QString& header) {
        Section s;
        s.name = name;
        s.header = header;
        return s;
    });
    doc_ = std::move(doc);
    return *doc_;
}

// `change` edits the document in memory and returns whether anything has to be written. Failure to
// lock, read or write throws IniFileError.
template <class Change> void IniFile::modify(Change change)
{
    const QString failure = QStringLiteral("Unable to write to %1").arg(fileName_);
    // Taken before the file is read, so that two writers using this lock cannot both start from
    // the same old content and lose one change.
    FileLock lock(fileName_);
    if (!lock.lock(10000))
        throw IniFileError(failure);
    // Work on the file as it is now: another process may have changed it.
    doc_.reset();
    Document& doc = load();
    if (doc.unreadable) // writing would replace content we could not read
        throw IniFileError(failure);
    // Leaves the file untouched, as when DeleteKey finds no such key.
    if (!change(doc))
        return;

    QString text;
    const auto append = [&text](const QString& line) {
        text += line;
        text += kCrLf;
    };
    for (const auto& l : doc.preamble)
        append(l.raw);
    for (const auto& s : doc.sections) {
        append(s.header);
        for (const auto& l : s.lines)
            append(l.raw);
    }
    QByteArray bytes = text.toUtf8();
    if (doc.bom)
        bytes.prepend("\xEF\xBB\xBF");
    if (!AtomicWriteFile(fileName_, bytes)) {
        doc_.reset(); // the file is unchanged; read it again next time
        throw IniFileError(failure);
    }
    // With the new bytes recorded, the next load sees an unchanged file and keeps these lines
    // without parsing. They must therefore equal what parsing would produce.
    doc.bytes = bytes;
    doc.exists = true;
}

QString IniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    const Section* s = load().find(section.trimmed());
    const Line* l = s ? findKey(s->lines, ident.trimmed()) : nullptr;
    // A key that is present but empty gives empty text, not the default.
    if (l)
        return l->value;
    // A missing key gives the default without its trailing spaces.
    qsizetype end = def.size();
    while (end > 0 && def[end - 1] == u' ')
        --end;
    return def.left(end);
}

// Text that parseIniInt rejects gives def; "$1F" reads as 31.
int IniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    int v = 0;
    return parseIniInt(ReadString(section, ident, QString()), v) ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    const QString s = ReadString(section, ident, QString());
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Beyond the two words any integer counts, so "-1" is true and "$0" is false.
    int v = 0;
    return parseIniInt(s, v) ? v != 0 : def;
}

double IniFile::ReadFloat(const QString& section, const QString& ident, double def) const
{
    return StrToFloatDef(ReadString(section, ident, QString()), def);
}

// The text must be a serial number, days with the time as the fraction. A number that is no valid
// date and time gives def, just like text that is not numeric.
TDateTime IniFile::ReadDateTime(const QString& section, const QString& ident, TDateTime def) const
{
    double v = 0;
    if (!TryStrToFloat(ReadString(section, ident, QString()), v) || !SerialToDateTime(v).isValid())
        return def;
    return v;
}

TDateTime IniFile::ReadDate(const QString& section, const QString& ident, TDateTime def) const
{
    double v = 0;
    if (!TryStrToFloat(ReadString(section, ident, QString()), v) || !SerialToDateTime(v).isValid())
        return def;
    // Drops the time of day: 45000.75 gives 45000.
    return std::trunc(v);
}

TDateTime IniFile::ReadTime(const QString& section, const QString& ident, TDateTime def) const
{
    double v = 0;
    if (!TryStrToFloat(ReadString(section, ident, QString()), v) || !SerialToDateTime(v).isValid())
        return def;
    // The fraction counts as time of day whatever the sign of the serial: 45000.75 gives 0.75 and
    // -1.25 gives 0.25.
    return std::fabs(v - std::trunc(v));
}

// The names and the value are checked before modify runs, so a refused call neither locks nor
// changes the file.
void IniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    const QString sec = section.trimmed();
    const QString key = ident.trimmed();
    // On reading, the first "]" ends the name, so a section "a]b" would come back as "a".
    if (sec.contains(u']') || hasLineBreak(sec))
        throw IniFileError(QStringLiteral("Invalid section name \"%1\" for %2").arg(section, fileName_));
    // Each refused form would read back as something else: "[" opens a section, ";" starts a
    // comment, and "=" would end the key early.
    if (key.isEmpty() || key.startsWith(u'[') || key.startsWith(u';') || key.contains(u'=') || hasLineBreak(key))
        throw IniFileError(QStringLiteral("Invalid key name \"%1\" for %2").arg(ident, fileName_));
    if (hasLineBreak(value))
        throw IniFileError(QStringLiteral("Invalid value for \"%1\" in %2: line break").arg(key, fileName_));

    modify([&](Document& doc) {
        Section* s = doc.find(sec);
        if (!s) {
            Section created;
            created.name = sec;
            created.header = QLatin1Char('[') + sec + QLatin1Char(']');
            doc.sections.push_back(std::move(created));
            // Fetched after push_back, which may move the existing sections.
            s = &doc.sections.back();
        }
        // Values are stored trimmed, with no blanks around "=".
        const QString stored = value.trimmed();
        for (auto& l : s->lines) {
            if (l.isKey && sameName(l.key, key)) {
                // The key keeps the spelling it was first written with.
                l.raw = l.key + QLatin1Char('=') + stored;
                // Stored the way parsing would read it: a value written in quotes keeps them in
                // raw and loses them here.
                l.value = unquote(stored);
                return true;
            }
        }
        Line line;
        line.isKey = true;
        line.key = key;
        line.value = unquote(stored);
        line.raw = key + QLatin1Char('=') + stored;
        // New keys follow the section's last non-blank line, so blank lines
        // that separate it from the next section stay where they are.
        auto pos = s->lines.end();
        // With the lines "a=1" and "" the new key goes between them; in a section of blank lines
        // only it goes to the top.
        while (pos != s->lines.begin() && std::prev(pos)->raw.trimmed().isEmpty())
            --pos;
        s->lines.insert(pos, std::move(line));
        return true;
    });
}

void IniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

// Written as digits, which ReadBool takes through its integer branch.
void IniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteFloat(const QString& section, const QString& ident, double value)
{
    WriteString(section, ident, FloatToStr(value));
}

// Stores the whole days only, so 45000.75 is written as 45000.
void IniFile::WriteDate(const QString& section, const QString& ident, TDateTime value)
{
    WriteString(section, ident, FloatToStr(std::trunc(value)));
}

void IniFile::WriteDateTime(const QString& section, const QString& ident, TDateTime value)
{
    WriteString(section, ident, FloatToStr(value));
}

// Stores only the fraction, without sign, matching what ReadTime extracts.
void IniFile::WriteTime(const QString& section, const QString& ident, TDateTime value)
{
    WriteString(section, ident, FloatToStr(std::fabs(value - std::trunc(value))));
}

// Keys come in file order, each once in its first spelling. An unknown section gives an empty
// list.
QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const Section* s = load().find(section.trimmed())) {
        DistinctNames seen;
        for (const auto& l : s->lines)
            if (l.isKey && seen.add(l.key))
                keys.append(l.key);
    }
    return keys;
}

void IniFile::ReadSection(const QString& section, StringList& keys) const
{
    keys.Clear();
    for (const QString& k : ReadSection(section))
        keys.Add(k);
}

void IniFile::ReadSectionValues(const QString& section, StringList& values) const
{
    // Cleared before the lookup, so an unknown section leaves the list empty and not with old
    // entries.
    values.Clear();
    const Section* s = load().find(section.trimmed());
    if (!s)
        return;
    DistinctNames seen;
    for (const auto& l : s->lines) {
        if (l.isKey && seen.add(l.key)) {
            // A repeated key contributes its first value, the same one ReadString returns, with
            // enclosing quotes removed.
            values.Add(l.key + QLatin1Char('=') + l.value);
        }
    }
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    DistinctNames seen;
    // Sections that share a name are listed once, in the first spelling.
    for (const auto& s : load().sections)
        if (seen.add(s.name))
            names.append(s.name);
    return names;
}

void IniFile::ReadSections(StringList& sections) const
{
    sections.Clear();
    for (const QString& s : ReadSections())
        sections.Add(s);
}

void IniFile::EraseSection(const QString& section)
{
    const QString sec = section.trimmed();
    modify([&](Document& doc) {
        const auto before = doc.sections.size();
        // Removes every section of that name, not just the first; otherwise a later duplicate
        // would take its place in lookups.
        std::erase_if(doc.sections, [&](const Section& s) { return sameName(s.name, sec); });
        // An unchanged count means nothing matched, and modify then skips the write.
        return doc.sections.size() != before;
    });
}

// Works on the first section of that name and its first matching key, the entry that ReadString
// would return.
void IniFile::DeleteKey(const QString& section, const QString& ident)
{
    const QString sec = section.trimmed();
    const QString key = ident.trimmed();
    modify([&](Document& doc) {
        Section* s = doc.find(sec);
        if (!s)
            return false;
        for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
            if (it->isKey && sameName(it->key, key)) {
                // Erasing invalidates the iterator, so the loop must end here.
                s->lines.erase(it);
                return true;
            }
        }
        return false;
    });
}

bool IniFile::SectionExists(const QString& section) const
{
    return load().find(section.trimmed()) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& ident) const
{
    const Section* s = load().find(section.trimmed());
    // A key with an empty value counts as existing, which ReadString with an empty default cannot
    // tell apart from a missing one.
    return s && findKey(s->lines, ident.trimmed());
}

} // namespace platform
