/*
 * Reads a DXF drawing, ASCII or binary, in two passes and builds a Drawing from it. Binary input
 * is first turned into ASCII; then the group-code pass checks the pairs, keeps what dxflib's
 * callbacks do not deliver, and writes a normalised text in which each entity's handle is its
 * index into the notes. dxflib parses that text and calls the Builder, which uses the handle to
 * find the note and adds entities to their blocks in file order. Block names and image handles
 * stay as text until a closing step resolves them to indexes and sets up the layouts. The passes
 * must run in this order, and the pass result must outlive the Builder, which keeps a reference to
 * it.
 */
#include "platform/cad/cad_dxf_reader.h"

#include "platform/core/text_codec.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <sstream>

namespace cad {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
constexpr int kMaxValueLength = 1000; // dxflib reads lines of at most 1023 bytes

// Unknown marks a code outside the listed ranges: the ASCII pass lets its value through unchecked,
// the binary converter has to refuse it.
enum class ValueType { String, Double, Int16, Int32, Int64, Bool, Binary, Unknown };

// Serves both input forms: the ASCII pass uses the type to check a value, the binary converter to
// know how many bytes the value takes. A code in the wrong range would therefore shift everything
// after it in a binary file. The ranges do not overlap, so the order of the tests does not matter.
ValueType typeOf(int code)
{
    if ((code >= 0 && code <= 9) || (code >= 100 && code <= 102) || code == 105 ||
        (code >= 300 && code <= 309) || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
        (code >= 410 && code <= 419) || (code >= 430 && code <= 439) || (code >= 470 && code <= 481) ||
        code == 999 || (code >= 1000 && code <= 1003) || (code >= 1005 && code <= 1009))
        return ValueType::String;
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
        return ValueType::Double;
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070))
        return ValueType::Int16;
    if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) ||
        code == 1071)
        return ValueType::Int32;
    if (code >= 160 && code <= 169)
        return ValueType::Int64;
    if (code >= 290 && code <= 299)
        return ValueType::Bool;
    if ((code >= 310 && code <= 319) || code == 1004)
        return ValueType::Binary;
    return ValueType::Unknown;
}

QString malformed(int line, const QString& what)
{
    return QStringLiteral("DXF file is malformed at line %1: %2").arg(line).arg(what);
}

// What the group-code pass learns about one entity record.
struct Note {
    // Says who makes the entity. None leaves it to a dxflib callback, Viewport and Proxy are made
    // by Builder::flushOwn, and Skip gives no entity of its own, as with an attribute, which is
    // attached to its insert.
    enum Own { None, Viewport, Proxy, Skip };
    Own own = None;
    QByteArray dest;    // block name the entity belongs to
    QByteArray layer;   // for own entities
    // Name of the block that holds the dimension's drawn form; Builder::dimension passes it on and
    // finish turns it into an index.
    QByteArray dimBlock;
    bool invisible = false;
    bool lwpolyline = false;
    double constantWidth = 0;
    // Filled for LWPOLYLINE only, one entry per vertex, so both stay as long as the vertex list.
    std::vector<double> startWidths, endWidths;
    // viewport
    Point center, viewCenter;
    double width = 0, height = 0, viewHeight = 0, twist = 0;
    int id = 0;
    // Layer handles as written in the file; they become layer indexes in flushOwn, when the layers
    // exist in the drawing.
    std::vector<QByteArray> frozenHandles;
};

// Kept beside dxflib's own block data, so that addBlock can join the flags and take the path of an
// external reference from here.
struct BlockNote {
    int flags = 0;
    QByteArray path;
};

// A layout reaches its block in two steps: blockRecord is a handle, blockRecords gives the name
// for it, and the drawing gives the index for the name.
struct LayoutNote {
    QByteArray name;
    int tabOrder = 0;
    QByteArray blockRecord;
};

// Filled by runPass and then read by Builder and finish. Strings stay raw bytes here because the
// encoding depends on the version and code page, which are themselves found during the pass.
struct PassResult {
    std::string text; // normalised ASCII for dxflib
    QByteArray version, codePage;
    // Stays 1 when the header has no such variable, which makes the model layout the default; 0
    // selects the paper layout in finish.
    int tileMode = 1;
    std::vector<Note> notes;                 // by ordinal
    QHash<QByteArray, BlockNote> blocks;     // by upper-case name
    QHash<QByteArray, QByteArray> blockRecords; // handle -> name
    QHash<QByteArray, QByteArray> layerHandles; // handle -> name
    std::vector<LayoutNote> layouts;
    QHash<QByteArray, QByteArray> imageDefs; // handle -> file name
    // The hash has no order, so the handles are also listed in the order they first appear; finish
    // numbers the image definitions by this list.
    std::vector<QByteArray> imageDefOrder;
    ActiveViewport active;
    QString error;
};

// The line is that of the group code, one above the value, and is used in error messages.
struct Pair {
    int code;
    QByteArray value;
    int line;
};

// Gives 0 for text that is not a number. Codes typed as numbers have been checked in runPass
// before they get here.
double toDouble(const QByteArray& v) { return v.trimmed().toDouble(); }
long long toInt(const QByteArray& v) { return v.trimmed().toLongLong(); }

// The base in which this dxflib reads entity handles (group 5), learnt once
// from a one-entity file: our ordinals are written in it.
int handleBase()
{
    // The probe's handle is written as "10": read as hexadecimal it comes back as 16, read as
    // decimal as 10. Writing ordinals in the wrong base would tie entities to the wrong notes, for
    // instance ordinal 16 written "16" but read as 22.
    static const int base = [] {
        struct Probe : DL_CreationAdapter {
            int handle = -1;
            void addPoint(const DL_PointData&) override { handle = getAttributes().getHandle(); }
        } probe;
        std::stringstream stream("0\nSECTION\n2\nENTITIES\n0\nPOINT\n5\n10\n0\nENDSEC\n0\nEOF\n");
        DL_Dxf dxf;
        dxf.in(stream, &probe);
        return probe.handle == 16 ? 16 : 10;
    }();
    return base;
}

// Takes the records one at a time and in file order, because the current section, block and
// polyline count carry over from one record to the next.
class GroupPass {
public:
    GroupPass(const Limits& limits, PassResult& out) : limits_(limits), out_(out) {}

    // Returns false with out_.error set on a malformed record.
    bool record(std::vector<Pair>& pairs);

private:
    // Appends one pair to the text for dxflib, code and value on a line each. A value above
    // kMaxValueLength loses its tail; the cut counts bytes, not characters.
    void put(int code, const QByteArray& value);
    bool entityRecord(std::vector<Pair>& pairs, const QByteArray& type);

    const Limits& limits_;
    PassResult& out_;
    QByteArray section;
    QByteArray block;       // current block in BLOCKS
    QByteArray headerVar;
    // Vertices of an old-style POLYLINE are records of their own, so their number has to be kept
    // across calls.
    int polylineVertices_ = 0;
};

void GroupPass::put(int code, const QByteArray& value)
{
    out_.text += std::to_string(code);
    out_.text += '\n';
    const QByteArray v = value.size() > kMaxValueLength ? value.left(kMaxValueLength) : value;
    out_.text.append(v.constData(), size_t(v.size()));
    out_.text += '\n';
}

// Dispatches on the current section. Entities go to entityRecord, which writes a changed copy;
// other records are only read for what the builder needs and then copied as they are at the end.
// The first pair is the 0 group with the record type.
bool GroupPass::record(std::vector<Pair>& pairs)
{
    const QByteArray type = pairs[0].value;
    if (type == "SECTION") {
        section = pairs.size() > 1 && pairs[1].code == 2 ? pairs[1].value : QByteArray();
        // Header variables are not separated by 0 groups, so the whole header arrives as the pairs
        // of this one SECTION record. A 9 group names the variable and the pairs after it hold its
        // value, hence headerVar is carried along the loop.
        if (section == "HEADER")
            for (const Pair& p : pairs) {
                if (p.code == 9)
                    headerVar = p.value;
                else if (headerVar == "$ACADVER" && p.code == 1)
                    out_.version = p.value;
                else if (headerVar == "$DWGCODEPAGE" && p.code == 3)
                    out_.codePage = p.value;
                else if (headerVar == "$TILEMODE" && p.code == 70)
                    out_.tileMode = int(toInt(p.value));
            }
    } else if (type == "ENDSEC") {
        section.clear();
    } else if (section == "TABLES") {
        QByteArray name, handle;
        // The first 2 and the first 5 are the ones kept; a later pair with the same code does not
        // replace them.
        for (const Pair& p : pairs) {
            if (p.code == 2 && name.isEmpty())
                name = p.value;
            else if (p.code == 5 && handle.isEmpty())
                handle = p.value;
        }
        // With several active viewport entries, as in a split screen, the first one is kept, which
        // is what the valid flag tests.
        if (type == "LAYER")
            out_.layerHandles.insert(handle, name);
        else if (type == "BLOCK_RECORD")
            out_.blockRecords.insert(handle, name);
        else if (type == "VPORT" && name.toUpper() == "*ACTIVE" && !out_.active.valid) {
            out_.active.valid = true;
            for (const Pair& p : pairs) {
                if (p.code == 12)
                    out_.active.center.x = toDouble(p.value);
                else if (p.code == 22)
                    out_.active.center.y = toDouble(p.value);
                else if (p.code == 40)
                    out_.active.viewHeight = toDouble(p.value);
                else if (p.code == 41)
                    out_.active.aspectRatio = toDouble(p.value);
            }
        }
    } else if (section == "OBJECTS") {
        if (type == "LAYOUT") {
            LayoutNote l;
            bool inLayout = false;
            for (const Pair& p : pairs) {
                // A 330 counts only after the AcDbLayout marker, since an earlier one in the
                // record refers to something else than the block record. Codes 1 and 71 are taken
                // wherever they stand and the last one wins.
                if (p.code == 100)
                    inLayout = p.value == "AcDbLayout";
                else if (p.code == 1)
                    l.name = p.value;
                else if (p.code == 71)
                    l.tabOrder = int(toInt(p.value));
                else if (p.code == 330 && inLayout)
                    l.blockRecord = p.value;
            }
            out_.layouts.push_back(l);
        } else if (type == "IMAGEDEF") {
            QByteArray handle, file;
            for (const Pair& p : pairs) {
                if (p.code == 5 && handle.isEmpty())
                    handle = p.value;
                else if (p.code == 1)
                    file = p.value;
            }
            // A repeated handle keeps its first place in the order but takes the last file name,
            // so the order list stays free of duplicates.
            if (!out_.imageDefs.contains(handle))
                out_.imageDefOrder.push_back(handle);
            out_.imageDefs.insert(handle, file);
        }
    } else if (section == "BLOCKS" || section == "ENTITIES") {
        if (type == "BLOCK") {
            BlockNote b;
            for (const Pair& p : pairs) {
                // The name is taken once and stays set until ENDBLK, because the entity records in
                // between use it as their destination.
                if (p.code == 2 && block.isEmpty())
                    block = p.value;
                else if (p.code == 70)
                    b.flags = int(toInt(p.value));
                else if (p.code == 1)
                    b.path = p.value;
            }
            // The key is upper-case so that the lookup in Builder::addBlock, which converts its
            // name too, does not depend on the case of the name.
            out_.blocks.insert(block.toUpper(), b);
        } else if (type == "ENDBLK") {
            block.clear();
        } else {
            return entityRecord(pairs, type);
        }
    }
    for (const Pair& p : pairs)
        put(p.code, p.value);
    return true;
}

// Makes the note for one entity and writes the record again with two changes: the handle becomes
// the ordinal of the note, and the element counts become the numbers actually found. One note is
// added per record, whatever its type, so that ordinals and indexes agree.
bool GroupPass::entityRecord(std::vector<Pair>& pairs, const QByteArray& type)
{
    const int ordinal = int(out_.notes.size());
    Note note;
    bool paper = false;
    for (const Pair& p : pairs) {
        if (p.code == 67)
            paper = toInt(p.value) == 1;
        else if (p.code == 8)
            note.layer = p.value;
    }
    // Inside BLOCKS the entity belongs to the open block. In ENTITIES group 67 decides: 1 puts it
    // in paper space, 0 or no such group in model space.
    note.dest = section == "BLOCKS" ? block : QByteArray(paper ? "*Paper_Space" : "*Model_Space");

    static const char* const dxflibKinds[] = {
        "POINT", "LINE", "POLYLINE", "LWPOLYLINE", "SPLINE", "ARC", "CIRCLE", "ELLIPSE", "INSERT", "MTEXT",
        "TEXT", "DIMENSION", "LEADER", "HATCH", "IMAGE", "TRACE", "3DFACE", "SOLID"};
    bool known = false;
    // Types outside the list become proxies made by flushOwn. VERTEX, SEQEND, ATTRIB and ATTDEF
    // are not in it either, so they must be tested first or they would turn into proxies.
    for (const char* k : dxflibKinds)
        known = known || type == k;
    if (type == "VERTEX" || type == "SEQEND" || type == "ATTRIB" || type == "ATTDEF")
        note.own = Note::Skip;
    else if (type == "VIEWPORT")
        note.own = Note::Viewport;
    else if (!known)
        note.own = Note::Proxy;

    // Counts are rewritten from what the record holds, ahead of the data.
    std::vector<int> dropCodes;
    std::vector<std::pair<int, int>> counts;
    // A SPLINE that claims 1000 control points in group 73 but holds four 10 groups is passed on
    // with 73 set to 4. dxflib sizes its arrays when it meets a count, so the true number has to
    // come before the coordinates and the claimed one has to be dropped.
    auto countOf = [&](int code) {
        int n = 0;
        for (const Pair& p : pairs)
            n += p.code == code;
        return n;
    };
    if (type == "LWPOLYLINE") {
        note.lwpolyline = true;
        dropCodes = {90};
        counts = {{90, countOf(10)}};
        for (const Pair& p : pairs) {
            // Each 10 group opens a vertex, with both widths 0 until a 40 or 41 sets them for that
            // vertex. Widths before the first vertex have nothing to attach to and are ignored.
            if (p.code == 10) {
                note.startWidths.push_back(0);
                note.endWidths.push_back(0);
            } else if (p.code == 40 && !note.startWidths.empty()) {
                note.startWidths.back() = toDouble(p.value);
            } else if (p.code == 41 && !note.endWidths.empty()) {
                note.endWidths.back() = toDouble(p.value);
            } else if (p.code == 43) {
                note.constantWidth = toDouble(p.value);
            }
        }
    } else if (type == "SPLINE") {
        dropCodes = {72, 73, 74};
        counts = {{72, countOf(40)}, {73, countOf(10)}, {74, countOf(11)}};
    } else if (type == "LEADER") {
        dropCodes = {76};
        counts = {{76, countOf(10)}};
    } else if (type == "DIMENSION") {
        for (const Pair& p : pairs)
            if (p.code == 2)
                note.dimBlock = p.value;
    } else if (type == "ATTRIB") {
        for (const Pair& p : pairs)
            if (p.code == 70)
                note.invisible = (toInt(p.value) & 1) != 0;
    } else if (type == "VIEWPORT") {
        for (const Pair& p : pairs) {
            const double d = typeOf(p.code) == ValueType::Double ? toDouble(p.value) : 0;
            switch (p.code) {
            case 10: note.center.x = d; break;
            case 20: note.center.y = d; break;
            case 40: note.width = d; break;
            case 41: note.height = d; break;
            case 12: note.viewCenter.x = d; break;
            case 22: note.viewCenter.y = d; break;
            case 45: note.viewHeight = d; break;
            // The file gives the twist in degrees, the model keeps radians.
            case 51: note.twist = d * kPi / 180; break;
            case 69: note.id = int(toInt(p.value)); break;
            case 331: note.frozenHandles.push_back(p.value); break;
            default: break;
            }
        }
    }
    // Checked before the note or any text is written; the true count is tested, not the one the
    // file claims.
    for (const auto& [code, n] : counts)
        if (n > limits_.maxVertices) {
            out_.error = malformed(pairs[0].line, QStringLiteral("%1 holds more than %2 points")
                                                     .arg(QString::fromLatin1(type))
                                                     .arg(limits_.maxVertices));
            return false;
        }
    if (type == "POLYLINE")
        polylineVertices_ = 0;
    // Counts the vertices since the last POLYLINE record; the first one above the limit ends the
    // whole read with an error.
    if (type == "VERTEX" && ++polylineVertices_ > limits_.maxVertices) {
        out_.error = malformed(pairs[0].line, QStringLiteral("POLYLINE holds more than %1 points")
                                                 .arg(limits_.maxVertices));
        return false;
    }
    // Pushed only after the checks, and with no other push since the ordinal was taken, so the
    // note lands at exactly that index.
    out_.notes.push_back(std::move(note));

    put(0, type);
    // Takes the place of the file's own handle and is what Builder::note looks up later. The
    // rewritten counts follow directly, ahead of the coordinates.
    put(5, QByteArray::number(ordinal, handleBase()));
    for (const auto& [code, n] : counts)
        put(code, QByteArray::number(n));
    // Starts at 1 because the type has been written already. The file's handles and claimed counts
    // are left out, or they would override the values just written.
    for (size_t i = 1; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        if (p.code == 5 || std::find(dropCodes.begin(), dropCodes.end(), p.code) != dropCodes.end())
            continue;
        put(p.code, p.value);
    }
    return true;
}

// Splits the ASCII form into pairs, checks each value against its group
// code's type and hands one record (from a 0 group to the next) at a time to
// the group pass.
bool runPass(const QByteArray& bytes, const Limits& limits, PassResult& out)
{
    GroupPass pass(limits, out);
    // The rewritten text is about as long as the input; the extra eighth leaves room for added
    // handles and counts without a reallocation in the usual case.
    out.text.reserve(size_t(bytes.size()) + size_t(bytes.size()) / 8);
    std::vector<Pair> record;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    int line = 0;
    bool sawEof = false;
    // One line as a view without its line end and surrounding blanks.
    auto nextLine = [&](const char*& begin, const char*& end) {
        if (pos >= size)
            return false;
        const char* nl = static_cast<const char*>(std::memchr(data + pos, '\n', size_t(size - pos)));
        begin = data + pos;
        end = nl ? nl : data + size;
        pos = nl ? (nl - data) + 1 : size;
        // Only the end is trimmed here. Leading blanks are left to skipBlanks, because in some
        // text values they are part of the text.
        while (end > begin && (end[-1] == '\r' || end[-1] == ' ' || end[-1] == '\t'))
            --end;
        ++line;
        return true;
    };
    auto skipBlanks = [](const char*& b, const char* e) {
        while (b < e && (*b == ' ' || *b == '\t'))
            ++b;
    };
    const char *cb = nullptr, *ce = nullptr, *vb = nullptr, *ve = nullptr;
    QByteArray value;
    while (nextLine(cb, ce)) {
        const int codeLine = line;
        value.clear();
        skipBlanks(cb, ce);
        int code = -1;
        const auto [cend, cerr] = std::from_chars(cb, ce, code);
        // The code must fill its whole line and lie between 0 and 1071, so "10 5" or "12a" is
        // refused rather than read in part. This also finds the place where codes and values have
        // slipped by a line.
        if (cerr != std::errc() || cend != ce || code < 0 || code > 1071) {
            // A blank last line is not an error in itself; whether the file is complete is decided
            // by the end marker after the loop.
            if (cb == ce && pos >= size)
                break; // a final empty line
            out.error = malformed(codeLine, QStringLiteral("a group code is expected"));
            return false;
        }
        if (!nextLine(vb, ve)) {
            out.error = QStringLiteral("DXF file is truncated at line %1").arg(codeLine);
            return false;
        }
        const ValueType t = typeOf(code);
        const char* nb = vb;
        skipBlanks(nb, ve);
        if (t == ValueType::Double) {
            double d = 0;
            // from_chars does not accept a leading plus sign, so it is stepped over. The function
            // ignores the locale, so the decimal separator is a point on every system.
            const char* start = nb + (nb < ve && *nb == '+');
            const auto [end, err] = std::from_chars(start, ve, d);
            if (err != std::errc() || end != ve || !std::isfinite(d)) {
                out.error = malformed(line, QStringLiteral("a finite number is expected"));
                return false;
            }
        } else if (t == ValueType::Int16 || t == ValueType::Int32 || t == ValueType::Int64 ||
                   t == ValueType::Bool) {
            long long n = 0;
            const char* start = nb + (nb < ve && *nb == '+');
            auto [end, err] = std::from_chars(start, ve, n);
            if (err != std::errc() || end != ve) { // some writers give "1.0"
                double d = 0;
                const std::from_chars_result again = std::from_chars(start, ve, d);
                end = again.ptr;
                err = again.ec;
                // A whole number written as "70.0" goes on as "70", because toInt would read the
                // original form as 0. Below 9e15 a double holds every integer exactly, so the
                // conversion loses nothing.
                if (err == std::errc() && end == ve && std::isfinite(d) && d == std::trunc(d) &&
                    std::fabs(d) < 9e15)
                    value = QByteArray::number(qlonglong(d));
            }
            if (err != std::errc() || end != ve) {
                out.error = malformed(line, QStringLiteral("a whole number is expected"));
                return false;
            }
        }
        // Empty means that no rewritten number was set above. Codes 1 and 3 carry text and keep
        // their leading blanks; other values start at the first character that is not blank.
        if (value.isEmpty())
            value = (t == ValueType::String && (code == 1 || code == 3)) ? QByteArray(vb, ve - vb)
                                                                         : QByteArray(nb, ve - nb);
        if (code == 0) {
            // The record collected so far ends here and is handed over before the new one begins.
            // For EOF this is what passes on the last record.
            if (!record.empty() && !pass.record(record))
                return false;
            record.clear();
            value = value.trimmed();
            if (value == "EOF") {
                sawEof = true;
                // Nothing after the end marker is read.
                break;
            }
        } else if (record.empty()) {
            out.error = malformed(codeLine, QStringLiteral("a record must start with group code 0"));
            return false;
        }
        record.push_back({code, value, codeLine});
    }
    if (!sawEof) {
        out.error = QStringLiteral("DXF file is truncated at line %1: the end-of-file marker is missing")
                        .arg(line);
        return false;
    }
    // The marker never became a record, so it is written here; dxflib needs it to see the end of
    // the text.
    out.text += "0\nEOF\n";
    return true;
}

// UTF-8 comes first, then the decoder for the file's code page, and Windows-1252 when there is
// none.
QString decodeWith(const QByteArray& raw, bool utf8, QStringDecoder* decoder)
{
    if (utf8)
        return QString::fromUtf8(raw);
    if (decoder && decoder->isValid())
        return decoder->decode(raw);
    return platform::DecodeWindows1252(raw);
}

double degToRad(double d) { return d * kPi / 180.0; }

// Exchanges the outer two bytes: 0xFF8000 becomes 0x0080FF. The middle byte stays where it is.
int bgrFromRgb(int rgb)
{
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Turns dxflib's callbacks into the model.
class Builder : public DL_CreationAdapter {
public:
    Builder(Drawing& d, PassResult& pass, const Limits& limits) : d_(d), pass_(pass), limits_(limits)
    {
        // Versions are compared as text, which works because they share the form AC and four
        // digits. From AC1021 on strings are UTF-8 and the code page is ignored.
        utf8_ = pass.version >= "AC1021";
        if (!utf8_ && !pass.codePage.isEmpty()) {
            QByteArray cp = pass.codePage.toUpper();
            if (cp.startsWith("ANSI_") && cp != "ANSI_1252") {
                // "ANSI_1251" gives "windows-1251". A name the decoder does not know leaves
                // decoder_ empty, and decodeWith then uses Windows-1252, as it does for ANSI_1252
                // itself.
                decoder_ = std::make_unique<QStringDecoder>(("windows-" + cp.mid(5)).constData());
                if (!decoder_->isValid())
                    decoder_.reset();
            }
        }
    }

    QString str(const std::string& s) const
    {
        return decodeDxfEscapes(decodeWith(QByteArray::fromStdString(s), utf8_, decoder_.get()));
    }
    QString str(const QByteArray& s) const { return decodeDxfEscapes(decodeWith(s, utf8_, decoder_.get())); }

    void addLayer(const DL_LayerData& data) override
    {
        const DL_Attributes a = getAttributes();
        Layer l;
        l.name = str(data.name);
        int c = a.getColor();
        // A negative colour number means that the layer is off, so the sign is read before the
        // absolute value is taken: -3 is a hidden layer of colour 3. Numbers outside 1 to 255
        // become 7.
        l.visible = !data.off && c >= 0;
        c = std::abs(c);
        if (c < 1 || c > 255)
            c = 7;
        l.colorIndex = c;
        l.color = colorIndexToBgr(c);
        if (a.getColor24() >= 0) {
            l.color = bgrFromRgb(a.getColor24());
            // A 24-bit colour replaces the index; -1 tells that the index no longer applies.
            l.colorIndex = -1;
        }
        l.frozen = (data.flags & 1) != 0;
        l.lineType = str(a.getLinetype());
        l.lineWeight = a.getWidth() >= 0 ? a.getWidth() : kLineWeightDefault;
        // The first definition of a name stays, so the indexes already stored in entities keep
        // their meaning.
        if (d_.layerIndex(l.name) < 0)
            d_.addLayer(l);
    }

    void addBlock(const DL_BlockData& data) override
    {
        Block b;
        b.name = str(data.name);
        b.base = {data.bpx, data.bpy, data.bpz};
        // The lookup uses the raw bytes of the name, as the pass stored them, and not the decoded
        // string. An absent note gives empty flags and path.
        const BlockNote note = pass_.blocks.value(QByteArray::fromStdString(data.name).toUpper());
        b.isXRef = ((data.flags | note.flags) & 4) != 0;
        b.xrefPath = str(note.path);
        const int existing = d_.blockIndex(b.name);
        // For a block that exists already only the base point is taken over; its entities stay,
        // and so do the references to them.
        if (existing >= 0)
            d_.blocks[size_t(existing)].base = b.base;
        else
            d_.addBlock(std::move(b));
    }

    // Entities -------------------------------------------------------------
    void addPoint(const DL_PointData& p) override
    {
        Entity e = base(EntityKind::Point);
        e.points = {{p.x, p.y, p.z}};
        push(std::move(e));
    }
    void addLine(const DL_LineData& p) override
    {
        Entity e = base(EntityKind::Line);
        e.points = {{p.x1, p.y1, p.z1}, {p.x2, p.y2, p.z2}};
        push(std::move(e));
    }
    void addArc(const DL_ArcData& p) override
    {
        Entity e = base(EntityKind::Arc);
        e.points = {{p.cx, p.cy, p.cz}};
        e.radius = std::fabs(p.radius);
        e.startAngle = degToRad(p.angle1);
        e.endAngle = degToRad(p.angle2);
        // An extrusion pointing down mirrors the x axis. The centre changes sign, each angle a
        // becomes 180 degrees minus a, and the ends change places so that the arc still runs
        // counter-clockwise: 0 to 90 degrees about x = 5 becomes 90 to 180 degrees about x = -5.
        if (mirrored()) {
            e.points[0].x = -e.points[0].x;
            const double s = kPi - e.endAngle;
            e.endAngle = kPi - e.startAngle;
            e.startAngle = s;
        }
        push(std::move(e));
    }
    void addCircle(const DL_CircleData& p) override
    {
        Entity e = base(EntityKind::Circle);
        e.points = {{mirrored() ? -p.cx : p.cx, p.cy, p.cz}};
        e.radius = std::fabs(p.radius);
        push(std::move(e));
    }
    void addEllipse(const DL_EllipseData& p) override
    {
        Entity e = base(EntityKind::Ellipse);
        e.points = {{p.cx, p.cy, p.cz}, {p.mx, p.my, p.mz}};
        e.ratio = std::fabs(p.ratio) > 0 ? std::fabs(p.ratio) : 1;
        // These are ellipse parameters in radians already, so they are not converted as the arc's
        // angles are.
        e.startAngle = p.angle1;
        e.endAngle = p.angle2;
        push(std::move(e));
    }
    void addPolyline(const DL_PolylineData& p) override
    {
        const Note* n = note();
        Entity e = base(EntityKind::LWPolyline);
        if (n && !n->startWidths.empty()) {
            e.ensureExtra().startWidths = n->startWidths;
            e.extra->endWidths = n->endWidths;
        }
        if (n)
            e.constantWidth = n->constantWidth;
        e.closed = (p.flags & 1) != 0;
        // Bits 16 and 64 mark meshes, whose vertices do not form one line. As a Proxy the entity
        // keeps its place in the block, and addVertex ignores the vertices.
        if (p.flags & (16 | 64))
            e.kind = EntityKind::Proxy; // meshes and polyface meshes are not drawn
        else
            e.kind = n && n->lwpolyline ? EntityKind::LWPolyline : EntityKind::Polyline;
        // Remembered for the calls to addVertex that follow, so that all vertices of one polyline
        // are treated alike.
        polylineMirrored_ = mirrored();
        polyline_ = push(std::move(e));
    }
    void addVertex(const DL_VertexData& v) override
    {
        Entity* e = at(polyline_);
        if (!e || e->kind == EntityKind::Proxy || int(e->points.size()) >= limits_.maxVertices)
            return;
        // Mirroring turns a left bend into a right one, so the bulge changes sign together with x.
        // Points and bulges are pushed in pairs and stay equally long.
        e->points.push_back({polylineMirrored_ ? -v.x : v.x, v.y, v.z});
        e->bulges.push_back(polylineMirrored_ ? -v.bulge : v.bulge);
    }
    void endSequence() override { polyline_ = {}; }
    void addSpline(const DL_SplineData& s) override
    {
        Entity e = base(EntityKind::Spline);
        e.ensureExtra().degree = int(s.degree);
        e.closed = (s.flags & 1) != 0;
        // Control points, weights, knots and fit points arrive one by one and find the entity
        // through spline_. They use extra without a test because it is created here before the
        // push.
        spline_ = push(std::move(e));
    }
    void addControlPoint(const DL_ControlPointData& c) override
    {
        if (Entity* e = at(spline_)) {
            e->points.push_back({c.x, c.y, c.z});
            e->extra->weights.push_back(c.w);
        }
    }
    void addFitPoint(const DL_FitPointData& f) override
    {
        if (Entity* e = at(spline_))
            e->extra->fitPoints.push_back({f.x, f.y, f.z});
    }
    void addKnot(const DL_KnotData& k) override
    {
        if (Entity* e = at(spline_))
            e->extra->knots.push_back(k.k);
    }
    void addInsert(const DL_InsertData& i) override
    {
        Entity e = base(EntityKind::Insert);
        e.points = {{i.ipx, i.ipy, i.ipz}};
        EntityExtra& x = e.ensureExtra();
        // The block may be defined later than the insert that names it, so only the name can be
        // kept at this point.
        x.text = str(i.name); // resolved to a block index at the end
        x.scale = {i.sx == 0 ? 1 : i.sx, i.sy == 0 ? 1 : i.sy, i.sz == 0 ? 1 : i.sz};
        x.rotation = degToRad(i.angle);
        // Columns are limited first and rows get what is left: with a limit of 10000 cells, 300
        // columns allow 33 rows. The max keeps at least one row, and counts of zero or less become
        // 1.
        x.columns = std::clamp(i.cols, 1, limits_.maxArrayCells);
        x.rows = std::clamp(i.rows, 1, std::max(1, limits_.maxArrayCells / x.columns));
        if (x.rows != std::max(1, i.rows) || x.columns != std::max(1, i.cols))
            d_.warnings << QStringLiteral("An insert array was cut to %1 cells").arg(limits_.maxArrayCells);
        x.columnSpacing = i.colSp;
        x.rowSpacing = i.rowSp;
        insert_ = push(std::move(e));
    }
    void addAttribute(const DL_AttributeData& a) override
    {
        const Note* n = note();
        // An attribute goes into its insert and not into the block's entity list. When another
        // entity has come in between, or the attribute is marked invisible, it is dropped.
        Entity* ins = at(insert_);
        if (!ins || (n && n->invisible))
            return;
        Entity e = textEntity(a, EntityKind::Text);
        ins->extra->attributes.push_back(std::move(e));
    }
    void addText(const DL_TextData& t) override { push(textEntity(t, EntityKind::Text)); }
    // Long text comes in chunks ahead of the final addMText. They are joined as raw bytes and
    // decoded afterwards, so a character or escape that is split between two chunks is still read
    // correctly.
    void addMTextChunk(const std::string& text) override { mtext_ += text; }
    void addMText(const DL_MTextData& m) override
    {
        Entity e = base(EntityKind::MText);
        e.points = {{m.ipx, m.ipy, m.ipz}};
        EntityExtra& x = e.ensureExtra();
        x.text = plainMText(str(mtext_ + m.text));
        // Must be emptied here, or the next multiline text would begin with this one's chunks.
        mtext_.clear();
        x.height = m.height;
        x.boxWidth = m.width;
        x.hAlign = m.attachmentPoint;
        x.rotation = m.angle;
        x.style = str(m.style);
        push(std::move(e));
    }
    void addTrace(const DL_TraceData& t) override { quad(EntityKind::Trace, t); }
    void addSolid(const DL_SolidData& t) override { quad(EntityKind::Solid, t); }
    void add3dFace(const DL_3dFaceData& t) override { quad(EntityKind::Face3D, t); }

    void addDimAlign(const DL_DimensionData& d, const DL_DimAlignedData&) override { dimension(d); }
    void addDimLinear(const DL_DimensionData& d, const DL_DimLinearData&) override { dimension(d); }
    void addDimRadial(const DL_DimensionData& d, const DL_DimRadialData&) override { dimension(d); }
    void addDimDiametric(const DL_DimensionData& d, const DL_DimDiametricData&) override { dimension(d); }
    void addDimAngular(const DL_DimensionData& d, const DL_DimAngular2LData&) override { dimension(d); }
    void addDimAngular3P(const DL_DimensionData& d, const DL_DimAngular3PData&) override { dimension(d); }
    void addDimOrdinate(const DL_DimensionData& d, const DL_DimOrdinateData&) override { dimension(d); }

    // Each vertex of the leader comes in a later call and is appended through leader_.
    void addLeader(const DL_LeaderData&) override { leader_ = push(base(EntityKind::Leader)); }
    void addLeaderVertex(const DL_LeaderVertexData& v) override
    {
        if (Entity* e = at(leader_))
            e->points.push_back({v.x, v.y, v.z});
    }

    void addHatch(const DL_HatchData& h) override
    {
        Entity e = base(EntityKind::Hatch);
        EntityExtra& x = e.ensureExtra();
        x.solidFill = h.solid;
        x.pattern = str(h.pattern);
        x.patternAngle = degToRad(h.angle);
        x.patternScale = h.scale;
        hatch_ = push(std::move(e));
    }
    void addHatchLoop(const DL_HatchLoopData&) override
    {
        // Opens an empty loop; the edges that follow go into the last one. An edge that comes
        // before any loop is ignored.
        if (Entity* e = at(hatch_))
            e->extra->loops.emplace_back();
    }
    void addHatchEdge(const DL_HatchEdgeData& edge) override
    {
        Entity* e = at(hatch_);
        if (!e || e->extra->loops.empty())
            return;
        std::vector<Point>& loop = e->extra->loops.back();
        // Tested before an edge is added, so the edge that passes the limit is kept whole and the
        // ones after it are dropped.
        if (int(loop.size()) > kMaxSegments)
            return;
        switch (edge.type) {
        case 0: { // polyline boundary: x, y[, bulge]
            Entity pl;
            pl.kind = EntityKind::LWPolyline;
            pl.closed = true;
            for (const auto& v : edge.vertices) {
                if (v.size() < 2)
                    continue;
                pl.points.push_back({v[0], v[1]});
                pl.bulges.push_back(v.size() > 2 ? v[2] : 0);
            }
            // The boundary is flattened through a temporary closed polyline, so bulges in a hatch
            // follow the same segment rule as drawn ones.
            for (const Point& p : polylineForm(pl).points)
                loop.push_back(p);
            break;
        }
        case 1:
            // Edges are taken to join end to end: only the first adds its start point, the others
            // continue from the last point of the loop.
            if (loop.empty())
                loop.push_back({edge.x1, edge.y1});
            loop.push_back({edge.x2, edge.y2});
            break;
        case 2:
        case 3: {
            double rx = edge.radius, ry = edge.radius, axis = 0;
            if (edge.type == 3) {
                // The major axis vector gives both the length of the long half axis and its
                // direction; the short one is that length times the ratio.
                rx = std::hypot(edge.mx, edge.my);
                ry = rx * edge.ratio;
                axis = std::atan2(edge.my, edge.mx);
            }
            double a0 = edge.angle1, a1 = edge.angle2;
            // Makes the end follow the start across zero: 350 to 10 degrees becomes 350 to 370, a
            // sweep of 20 degrees instead of 340 backwards. Both angles are in radians here.
            if (a1 < a0)
                a1 += 2 * kPi;
            if (edge.ccw) {
                appendArc(loop, {edge.cx, edge.cy}, rx, ry, axis, a0, a1, loop.empty());
            } else { // clockwise edges give their angles mirrored
                // Negating both ends reverses the direction of the sweep, 30 to 90 degrees
                // becoming -30 to -90, so the points still follow the order of the loop.
                appendArc(loop, {edge.cx, edge.cy}, rx, ry, axis, -a0, -a1, loop.empty());
            }
            break;
        }
        case 4: {
            Entity sp;
            sp.kind = EntityKind::Spline;
            EntityExtra& x = sp.ensureExtra();
            x.degree = int(edge.degree);
            x.knots = edge.knots;
            x.weights = edge.weights;
            for (const auto& c : edge.controlPoints)
                if (c.size() >= 2)
                    sp.points.push_back({c[0], c[1]});
            for (const auto& c : edge.fitPoints)
                if (c.size() >= 2)
                    x.fitPoints.push_back({c[0], c[1]});
            for (const Point& p : polylineForm(sp).points)
                loop.push_back(p);
            break;
        }
        default:
            break;
        }
    }

    void addImage(const DL_ImageData& i) override
    {
        Entity e = base(EntityKind::Image);
        e.points = {{i.ipx, i.ipy, i.ipz}};
        EntityExtra& x = e.ensureExtra();
        // The handle is kept as text and matched with the image definitions in finish, because
        // OBJECTS normally follows the entities in a file.
        x.imageHandle = QString::fromStdString(i.ref);
        x.u = {i.ux, i.uy, i.uz};
        x.v = {i.vx, i.vy, i.vz};
        x.pixelsU = std::max(0, i.width);
        x.pixelsV = std::max(0, i.height);
        push(std::move(e));
    }

    // Flushes entities the group pass made (viewports, proxies) up to `ordinal`.
    void flushOwn(int ordinal)
    {
        // Notes below the given ordinal that have no callback are turned into entities now, which
        // places them before the entity about to be added. nextOwn_ only moves forward, so no note
        // is flushed twice.
        while (nextOwn_ < int(pass_.notes.size()) && nextOwn_ < ordinal) {
            const Note& n = pass_.notes[size_t(nextOwn_)];
            if (n.own == Note::Viewport || n.own == Note::Proxy) {
                Entity e;
                e.kind = n.own == Note::Viewport ? EntityKind::Viewport : EntityKind::Proxy;
                e.layer = layerFor(n.layer.isEmpty() ? QStringLiteral("0") : str(n.layer));
                if (e.kind == EntityKind::Viewport) {
                    e.points = {n.center};
                    EntityExtra& x = e.ensureExtra();
                    x.viewportId = n.id;
                    x.width = n.width;
                    x.height = n.height;
                    x.viewCenter = n.viewCenter;
                    x.viewHeight = n.viewHeight;
                    x.twist = n.twist;
                    for (const QByteArray& h : n.frozenHandles) {
                        // A handle that no layer has, or a layer the drawing lacks, is left out of
                        // the frozen list.
                        const QByteArray name = pass_.layerHandles.value(h);
                        const int idx = name.isEmpty() ? -1 : d_.layerIndex(str(name));
                        if (idx >= 0)
                            x.frozenLayers.push_back(idx);
                    }
                }
                blockFor(n.dest).entities.push_back(std::move(e));
            }
            ++nextOwn_;
        }
    }

    // Gives a usable index for every name: a layer that entities mention but the tables lack is
    // created in colour 7.
    int layerFor(const QString& name)
    {
        const int idx = d_.layerIndex(name);
        if (idx >= 0)
            return idx;
        Layer l;
        l.name = name;
        l.colorIndex = 7;
        l.color = colorIndexToBgr(7);
        return d_.addLayer(l);
    }

    Block& blockFor(const QByteArray& raw)
    {
        // Entities of one block follow each other, so the last raw name and its index are kept to
        // avoid decoding and lookup each time. The index is stored because a pointer would not
        // survive growth of the block list; for the same reason the returned reference is good
        // only until a block is added.
        if (lastBlock_ >= 0 && raw == lastBlockName_ && lastBlock_ < int(d_.blocks.size()))
            return d_.blocks[size_t(lastBlock_)];
        Block& b = blockByName(raw);
        lastBlockName_ = raw;
        lastBlock_ = int(&b - d_.blocks.data());
        return b;
    }

    Block& blockByName(const QByteArray& raw)
    {
        // An empty name stands for model space, and a block not seen so far is created empty.
        const QString name = raw.isEmpty() ? QStringLiteral("*Model_Space") : str(raw);
        int idx = d_.blockIndex(name);
        if (idx < 0) {
            Block b;
            b.name = name;
            idx = d_.addBlock(std::move(b));
        }
        return d_.blocks[size_t(idx)];
    }

private:
    // Positions in place of pointers, since both the block list and the entity lists may move as
    // they grow. The default value refers to nothing, and at() answers it with null.
    struct Ref {
        int block = -1;
        size_t index = 0;
    };

    int ordinal() { return getAttributes().getHandle(); }
    // The handle dxflib reports is the ordinal written by the group pass. Null when it lies
    // outside the notes, so callers test the result.
    const Note* note()
    {
        const int o = ordinal();
        return o >= 0 && o < int(pass_.notes.size()) ? &pass_.notes[size_t(o)] : nullptr;
    }
    bool mirrored()
    {
        const DL_Extrusion* x = getExtrusion();
        return x && x->getDirection()[2] < 0;
    }

    Entity base(EntityKind kind)
    {
        const DL_Attributes a = getAttributes();
        Entity e;
        e.kind = kind;
        const std::string& layer = a.getLayer();
        // Creating a layer through layerFor is why this runs even for entities that push later
        // refuses.
        if (layer != lastLayerName_ || lastLayer_ < 0) { // consecutive entities mostly share a layer
            lastLayerName_ = layer;
            lastLayer_ = layerFor(str(layer));
        }
        e.layer = lastLayer_;
        e.color = a.getColor();
        // 0 (by block) to 256 (by layer) are valid; other numbers count as by layer. A 24-bit
        // colour is stored beside the index and does not replace it.
        if (e.color < 0 || e.color > 256)
            e.color = kColorByLayer;
        if (a.getColor24() >= 0)
            e.trueColor = bgrFromRgb(a.getColor24());
        const int w = a.getWidth();
        e.lineWeight = w >= 0 ? w : (w == -2 ? kLineWeightByBlock : (w == -3 ? kLineWeightDefault : kLineWeightByLayer));
        return e;
    }

    // Adds an entity to the block its note names and returns where it is, so that later callbacks
    // can complete it. Viewports and proxies that stand earlier in the file are flushed first to
    // keep the drawing order.
    Ref push(Entity e)
    {
        const int o = ordinal();
        flushOwn(o);
        const Note* n = note();
        // Such an entity is made by flushOwn or belongs to another one. The empty reference makes
        // follow-up calls for it do nothing.
        if (n && n->own != Note::None)
            return {};
        Block& b = blockFor(n ? n->dest : QByteArray("*Model_Space"));
        const bool isInsert = e.kind == EntityKind::Insert;
        b.entities.push_back(std::move(e));
        // Any other entity closes the current insert, so an attribute that comes after it cannot
        // land in an unrelated insert.
        if (!isInsert)
            insert_ = {}; // attributes follow their insert directly
        // Moves past this entity's own note, which needs no flushing.
        if (o >= 0)
            nextOwn_ = std::max(nextOwn_, o + 1);
        return {int(&b - d_.blocks.data()), b.entities.size() - 1};
    }

    Entity* at(const Ref& r)
    {
        if (r.block < 0 || r.block >= int(d_.blocks.size()))
            return nullptr;
        auto& list = d_.blocks[size_t(r.block)].entities;
        return r.index < list.size() ? &list[r.index] : nullptr;
    }

    Entity textEntity(const DL_TextData& t, EntityKind kind)
    {
        Entity e = base(kind);
        const bool aligned = t.hJustification != 0 || t.vJustification != 0;
        e.points = {{t.ipx, t.ipy, t.ipz}, {t.apx, t.apy, t.apz}};
        // With a justification other than the default the second point places the text, so it is
        // moved to points[0] and the first one takes its place.
        if (aligned)
            std::swap(e.points[0], e.points[1]);
        EntityExtra& x = e.ensureExtra();
        x.text = str(t.text);
        x.height = t.height;
        x.widthFactor = t.xScaleFactor > 0 ? t.xScaleFactor : 1;
        x.hAlign = t.hJustification;
        x.vAlign = t.vJustification;
        x.rotation = t.angle;
        x.style = str(t.style);
        return e;
    }

    void quad(EntityKind kind, const DL_TraceData& t)
    {
        Entity e = base(kind);
        for (int i = 0; i < 4; ++i)
            e.points.push_back({t.x[i], t.y[i], t.z[i]});
        push(std::move(e));
    }

    void dimension(const DL_DimensionData& d)
    {
        const Note* n = note();
        Entity e = base(EntityKind::Dimension);
        e.points = {{d.dpx, d.dpy, d.dpz}};
        // Holds the block name until finish resolves it, in the same way as for an insert.
        e.ensureExtra().text = n ? str(n->dimBlock) : QString();
        push(std::move(e));
    }

    // Reduces formatted multiline text to its characters: braces go, paragraph codes become line
    // breaks and other codes are skipped up to their semicolon. "\H2.5;Top\P{Low}" gives Top and
    // Low on two lines. A backslash at the very end is kept as text.
    static QString plainMText(const QString& in)
    {
        QString out;
        out.reserve(in.size());
        // The first semicolon at or after the last search (-1: none is
        // left, -2: not searched yet): each part of the text is searched
        // once, however many codes lack their semicolon.
        qsizetype semi = -2;
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QChar c = in[i];
            if (c == QLatin1Char('{') || c == QLatin1Char('}'))
                continue;
            if (c != QLatin1Char('\\') || i + 1 >= in.size()) {
                out += c;
                continue;
            }
            const QChar k = in[++i];
            switch (k.toLatin1()) {
            case 'P':
                out += QLatin1Char('\n');
                break;
            case '~':
                out += QLatin1Char(' ');
                break;
            case '\\': case '{': case '}':
                out += k;
                break;
            case 'L': case 'l': case 'O': case 'o': case 'K': case 'k':
                break;
            default: { // \f...; \H...; \C...; and the like run to a semicolon
                if (semi == -2 || (semi >= 0 && semi < i))
                    semi = in.indexOf(QLatin1Char(';'), i);
                // Without a semicolon further on only the backslash and its letter are dropped,
                // and the text after them is kept.
                if (semi >= 0)
                    i = semi;
                break;
            }
            }
        }
        return out;
    }

    Drawing& d_;
    PassResult& pass_;
    const Limits& limits_;
    bool utf8_ = false;
    std::unique_ptr<QStringDecoder> decoder_;
    int nextOwn_ = 0;
    Ref polyline_, spline_, insert_, leader_, hatch_;
    bool polylineMirrored_ = false;
    std::string lastLayerName_;
    int lastLayer_ = -1;
    QByteArray lastBlockName_;
    int lastBlock_ = -1;
    std::string mtext_;
};

// Runs once, after dxflib has delivered everything, since names and handles may refer forward.
// Entities still waiting in the notes are added first, so that the loops below see them too.
void finish(Drawing& d, PassResult& pass, Builder& b)
{
    b.flushOwn(int(pass.notes.size()));
    // Creates model space if the file put nothing in it; the first layout needs a block to refer
    // to.
    b.blockFor("*Model_Space");
    const int model = d.blockIndex(QStringLiteral("*Model_Space"));
    const int paper = d.blockIndex(QStringLiteral("*Paper_Space"));
    // Inserts and dimensions name their blocks; image entities their definitions.
    QHash<QString, int> imageByHandle;
    for (const QByteArray& h : pass.imageDefOrder) {
        ImageDefinition def;
        def.handle = QString::fromLatin1(h);
        def.fileName = b.str(pass.imageDefs.value(h));
        imageByHandle.insert(def.handle, int(d.images.size()));
        d.images.push_back(def);
    }
    for (Block& block : d.blocks)
        for (Entity& e : block.entities) {
            if ((e.kind == EntityKind::Insert || e.kind == EntityKind::Dimension) && e.extra) {
                // The text field served only to carry the block name and is emptied once the index
                // is known. A name without a block gives whatever blockIndex reports for a missing
                // one.
                e.extra->block = e.extra->text.isEmpty() ? -1 : d.blockIndex(e.extra->text);
                e.extra->text.clear();
            } else if (e.kind == EntityKind::Image && e.extra) {
                e.extra->imageDefinition = imageByHandle.value(e.extra->imageHandle, -1);
            }
        }
    // Layouts: model first, then paper layouts in tab order.
    Layout m;
    m.name = QStringLiteral("Model");
    m.block = model;
    m.isModel = true;
    d.layouts.push_back(m);
    // The stable sort leaves layouts with equal tab order as they stood in the file.
    std::stable_sort(pass.layouts.begin(), pass.layouts.end(),
                     [](const LayoutNote& x, const LayoutNote& y) { return x.tabOrder < y.tabOrder; });
    for (const LayoutNote& l : pass.layouts) {
        const QString blockName = b.str(pass.blockRecords.value(l.blockRecord));
        const int idx = blockName.isEmpty() ? -1 : d.blockIndex(blockName);
        // Skips layouts whose block cannot be found, and the file's own entry for model space,
        // which has been added already.
        if (idx < 0 || idx == model)
            continue;
        Layout p;
        p.name = b.str(l.name);
        p.block = idx;
        p.tabOrder = l.tabOrder;
        d.layouts.push_back(p);
    }
    // Without a usable paper layout among the objects, paper space that holds entities still gets
    // one, so its content can be reached.
    if (d.layouts.size() == 1 && paper >= 0 && !d.blocks[size_t(paper)].entities.empty()) {
        Layout p;
        p.name = QStringLiteral("Layout1");
        p.block = paper;
        p.tabOrder = 1;
        d.layouts.push_back(p);
    }
    // Links each block back to its layout; this needs the final order of the list, so it comes
    // after the sort and the additions.
    for (size_t i = 0; i < d.layouts.size(); ++i)
        d.blocks[size_t(d.layouts[i].block)].layout = int(i);
    d.defaultLayout = 0;
    // The drawing was saved with paper space active. If no layout shows that block, the model
    // layout stays the default.
    if (pass.tileMode == 0)
        for (size_t i = 1; i < d.layouts.size(); ++i)
            if (d.layouts[i].block == paper)
                d.defaultLayout = int(i);
    d.activeViewport = pass.active;
    // Written as a negation so that zero and negative ratios, and anything that does not compare,
    // become 1.
    if (!(d.activeViewport.aspectRatio > 0))
        d.activeViewport.aspectRatio = 1;
    d.version = QString::fromLatin1(pass.version);
    if (d.layerIndex(QStringLiteral("0")) < 0)
        b.layerFor(QStringLiteral("0"));
}

} // namespace

// Replaces each \U+ with four hexadecimal digits by one UTF-16 unit, so "\U+0041" becomes "A" and
// a pair of surrogates written as two escapes joins up. Sequences that are not valid stay as text.
// Strings without the marker return at once unchanged.
QString decodeDxfEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("\\U+"), Qt::CaseInsensitive))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters, so index i + 6 must exist. The loop later adds 6 and
        // its own step makes the seventh.
        if (text[i] == QLatin1Char('\\') && i + 6 < text.size() + 0 && (text[i + 1] == QLatin1Char('U') || text[i + 1] == QLatin1Char('u')) &&
            text[i + 2] == QLatin1Char('+')) {
            bool ok = false;
            const uint code = text.mid(i + 3, 4).toUInt(&ok, 16);
            if (ok && text.mid(i + 3, 4).size() == 4) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool isBinaryDxf(const QByteArray& bytes)
{
    // The constant's size counts the closing NUL, which is not part of this comparison;
    // binaryDxfToAscii does count it when it steps over the header.
    return bytes.startsWith(QByteArray(kBinarySentinel, int(sizeof(kBinarySentinel)) - 1));
}

// Writes each binary pair as two text lines that runPass can read. On failure the result is empty
// and the error is set; an empty result with no error means that nothing follows the header.
QByteArray binaryDxfToAscii(const QByteArray& bytes, QString* error)
{
    const qsizetype start = qsizetype(sizeof(kBinarySentinel)); // sentinel and its NUL
    QByteArray out;
    out.reserve(bytes.size() * 2);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype pos = start;
    auto fail = [&](qsizetype at, const QString& what) {
        if (error)
            *error = QStringLiteral("Binary DXF file is malformed at byte %1: %2").arg(at).arg(what);
        return QByteArray();
    };
    if (size < start)
        return fail(size, QStringLiteral("the header is cut short"));
    // Each read asks this first, so a value cut off at the end gives an error and not a read past
    // the buffer.
    auto need = [&](qsizetype n) { return pos + n <= size; };
    while (pos < size) {
        const qsizetype at = pos;
        if (!need(2))
            return fail(at, QStringLiteral("a group code is cut short"));
        // Codes take two bytes, the low one first: 0x0A 0x00 is code 10.
        const int code = data[pos] | (data[pos + 1] << 8);
        pos += 2;
        out += QByteArray::number(code);
        out += '\n';
        switch (typeOf(code)) {
        case ValueType::String: {
            const void* nul = std::memchr(data + pos, 0, size_t(size - pos));
            if (!nul)
                return fail(at, QStringLiteral("a text value has no end"));
            const qsizetype end = static_cast<const unsigned char*>(nul) - data;
            QByteArray v(reinterpret_cast<const char*>(data + pos), end - pos);
            // A line break inside a value would look like the start of the next group code, so it
            // becomes a blank.
            v.replace('\n', ' ');
            v.replace('\r', ' ');
            out += v;
            pos = end + 1;
            break;
        }
        case ValueType::Double: {
            if (!need(8))
                return fail(at, QStringLiteral("a number is cut short"));
            double d;
            std::memcpy(&d, data + pos, 8); // little-endian on every platform we build for
            pos += 8;
            if (!std::isfinite(d))
                return fail(at, QStringLiteral("a number is not finite"));
            // 17 significant digits are enough to get the same double back when the text is
            // parsed.
            out += QByteArray::number(d, 'g', 17);
            break;
        }
        case ValueType::Int16:
            if (!need(2))
                return fail(at, QStringLiteral("a number is cut short"));
            // The cast restores the sign: 0xFF 0xFF is 65535 as an int and -1 as a 16-bit value.
            out += QByteArray::number(int16_t(data[pos] | (data[pos + 1] << 8)));
            pos += 2;
            break;
        case ValueType::Int32: {
            if (!need(4))
                return fail(at, QStringLiteral("a number is cut short"));
            int32_t v;
            std::memcpy(&v, data + pos, 4);
            out += QByteArray::number(v);
            pos += 4;
            break;
        }
        case ValueType::Int64: {
            if (!need(8))
                return fail(at, QStringLiteral("a number is cut short"));
            int64_t v;
            std::memcpy(&v, data + pos, 8);
            out += QByteArray::number(qlonglong(v));
            pos += 8;
            break;
        }
        case ValueType::Bool:
            if (!need(1))
                return fail(at, QStringLiteral("a flag is cut short"));
            out += QByteArray::number(int(data[pos]));
            pos += 1;
            break;
        case ValueType::Binary: {
            // The first byte is the length of the chunk, so it must be known to exist before it is
            // used for the second test.
            if (!need(1) || !need(1 + data[pos]))
                return fail(at, QStringLiteral("a binary chunk is cut short"));
            const int n = data[pos];
            out += QByteArray(reinterpret_cast<const char*>(data + pos + 1), n).toHex().toUpper();
            pos += 1 + n;
            break;
        }
        // The length of the value follows from its type, so after an unknown code there is no way
        // to find the next pair.
        case ValueType::Unknown:
            return fail(at, QStringLiteral("unknown group code %1").arg(code));
        }
        out += '\n';
    }
    return out;
}

// Returns a drawing, or an error text when the header, a binary value or a pair is refused; in
// that case dxflib is not started.
ReadResult readDxf(const QByteArray& input, const Limits& limits)
{
    ReadResult result;
    QByteArray ascii;
    const QByteArray* bytes = &input;
    if (isBinaryDxf(input)) {
        ascii = binaryDxfToAscii(input, &result.error);
        if (ascii.isEmpty()) {
            if (result.error.isEmpty())
                result.error = QStringLiteral("Binary DXF file holds no data");
            return result;
        }
        bytes = &ascii;
    }
    PassResult pass;
    if (!runPass(*bytes, limits, pass)) {
        result.error = pass.error;
        return result;
    }
    auto drawing = std::make_unique<Drawing>();
    drawing->limits = limits;
    // Created after runPass because its constructor reads the version and code page to choose the
    // text decoding.
    Builder builder(*drawing, pass, limits);
    std::stringstream stream(pass.text);
    // The stream holds its own copy, so the text is released before parsing to keep a large file
    // from taking that memory twice.
    pass.text = std::string();
    DL_Dxf dxf;
    dxf.in(stream, &builder);
    // Needs the complete drawing and the builder's decoding, so it comes after the parse and
    // before the drawing is handed over.
    finish(*drawing, pass, builder);
    drawing->reindex();
    result.drawing = std::move(drawing);
    return result;
}

} // namespace cad
