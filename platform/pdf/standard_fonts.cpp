/*
 * Turns a PDF base font name into a table of 256 glyph advances read from a Liberation TrueType
 * file. FindStandardFontWidths picks the file name with FaceFile and looks in a cache shared by
 * all threads; on a miss ReadTrueTypeWidths takes each code through Unicode and the cmap to a
 * glyph and its advance. The byte readers return 0 beyond the end of the data, and the checks on
 * table values build on that.
 */
#include "platform/pdf/standard_fonts.h"

#include <QFile>

#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// WinAnsi codes 80-9F as Unicode (0 = undefined).
constexpr char16_t kWinAnsi80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 80-9F a WinAnsi code equals its Unicode value; 0x80 takes entry 0 of the table, 0x20AC.
char16_t WinAnsiToUnicode(int code)
{
    if (code >= 0x80 && code <= 0x9F)
        return kWinAnsi80[code - 0x80];
    return char16_t(code);
}

// TrueType numbers are big-endian. A read that would pass the end gives 0, so a truncated file
// yields zeros instead of an access outside the array.
quint32 U32(const QByteArray& d, qsizetype at)
{
    if (at < 0 || at + 4 > d.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(d.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

int U16(const QByteArray& d, qsizetype at)
{
    if (at < 0 || at + 2 > d.size())
        return 0;
    // Bytes are read as unsigned, because a signed char of 0x80 or more would corrupt the sum.
    const auto* p = reinterpret_cast<const uchar*>(d.constData() + at);
    return (p[0] << 8) | p[1];
}

// Returns the table's offset from the start of the file, or -1. `tag` must have at least four
// characters, since exactly four are compared.
qsizetype FindTable(const QByteArray& d, const char* tag)
{
    int tables = U16(d, 4);
    for (int i = 0; i < tables; ++i) {
        // The table directory starts at byte 12 with 16 bytes per record; the offset lies 8 bytes
        // into the record.
        qsizetype rec = 12 + qsizetype(i) * 16;
        if (rec + 16 > d.size())
            break;
        if (d.mid(rec, 4) == QByteArray(tag, 4))
            return qsizetype(U32(d, rec + 8));
    }
    return -1;
}

// Glyph of a character through a format 4 (Unicode BMP) cmap subtable.
int GlyphOf(const QByteArray& d, qsizetype sub, char16_t ch)
{
    int segX2 = U16(d, sub + 6);
    // segX2 is the segment count times 2, so also the byte length of each array. The extra 2 skips
    // the padding word between the end and start codes.
    qsizetype ends = sub + 14, starts = ends + segX2 + 2, deltas = starts + segX2, offsets = deltas + segX2;
    for (int i = 0; i < segX2 / 2; ++i) {
        int end = U16(d, ends + 2 * i);
        // Segments are sorted by end code, so the first one ending at or after ch is the only
        // candidate; if it starts later, ch has no glyph.
        if (ch > end)
            continue;
        int start = U16(d, starts + 2 * i);
        if (ch < start)
            return 0;
        int delta = U16(d, deltas + 2 * i);
        int rangeOffset = U16(d, offsets + 2 * i);
        // The mask does the arithmetic modulo 65536, so negative deltas work although read
        // unsigned: 65 + 65507 gives 36.
        if (rangeOffset == 0)
            return (ch + delta) & 0xFFFF;
        // The range offset counts bytes from its own place in the array, hence the start at
        // offsets + 2 * i.
        qsizetype at = offsets + 2 * i + rangeOffset + 2 * (ch - start);
        int glyph = U16(d, at);
        return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
    }
    return 0;
}

// "ABCDEF+Helvetica-BoldOblique" becomes "LiberationSans-BoldItalic.ttf". A name with neither
// "Courier" nor "Times" gets Sans.
QByteArray FaceFile(const QByteArray& baseFont)
{
    QByteArray name = baseFont;
    qsizetype plus = name.indexOf('+');
    if (plus == 6)
        name = name.mid(7);
    QByteArray family = "Sans";
    if (name.contains("Courier"))
        family = "Mono";
    else if (name.contains("Times"))
        family = "Serif";
    bool bold = name.contains("Bold");
    bool italic = name.contains("Italic") || name.contains("Oblique");
    QByteArray style = bold ? (italic ? "BoldItalic" : "Bold") : (italic ? "Italic" : "Regular");
    return "Liberation" + family + "-" + style + ".ttf";
}

} // namespace

// `widths` is written only after every check has passed, so false leaves it unchanged.
bool ReadTrueTypeWidths(const QByteArray& fontFile, StandardFontWidths& widths)
{
    QFile f(QString::fromLocal8Bit(fontFile));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray d = f.readAll();
    qsizetype head = FindTable(d, "head"), hhea = FindTable(d, "hhea"), hmtx = FindTable(d, "hmtx"),
              cmap = FindTable(d, "cmap");
    if (head < 0 || hhea < 0 || hmtx < 0 || cmap < 0)
        return false;
    int unitsPerEm = U16(d, head + 18);
    int metrics = U16(d, hhea + 34);
    // Zero units would break the division below, and zero metrics would make the last index -1.
    if (unitsPerEm <= 0 || metrics <= 0)
        return false;
    qsizetype sub = -1;
    int subtables = U16(d, cmap + 2);
    for (int i = 0; i < subtables; ++i) {
        qsizetype rec = cmap + 4 + qsizetype(i) * 8;
        // Platform 3 with encoding 1 is the Windows Unicode BMP subtable; its offset counts from
        // the start of cmap.
        if (U16(d, rec) == 3 && U16(d, rec + 2) == 1) {
            sub = cmap + qsizetype(U32(d, rec + 4));
            break;
        }
    }
    if (sub < 0 || U16(d, sub) != 4)
        return false;
    for (int code = 0; code < 256; ++code) {
        char16_t ch = WinAnsiToUnicode(code);
        // Undefined codes and characters without a glyph take the advance of glyph 0, not a width
        // of zero.
        int glyph = ch ? GlyphOf(d, sub, ch) : 0;
        // hmtx stores full records for the first `metrics` glyphs only; later glyphs share the
        // last advance.
        int index = glyph < metrics ? glyph : metrics - 1;
        // Each record is 4 bytes with the advance first. 1366 units at 2048 per em give about 667.
        widths[std::size_t(code)] = U16(d, hmtx + qsizetype(index) * 4) * 1000.0 / unitsPerEm;
    }
    return true;
}

bool IsStandardFontName(const QByteArray& baseFont)
{
    QByteArray name = baseFont;
    if (name.indexOf('+') == 6)
        name = name.mid(7);
    // Compares beginnings, so style suffixes such as "-Bold" need no entries.
    for (const char* family : {"Helvetica", "Times", "Courier", "Symbol", "ZapfDingbats", "Arial", "CourierNew"})
        if (name.startsWith(family))
            return true;
    return false;
}

// The pointer stays valid while the program runs normally: entries are never removed or replaced.
const StandardFontWidths* FindStandardFontWidths(const QByteArray& baseFont)
{
    static std::mutex lock;
    static std::map<QByteArray, std::unique_ptr<StandardFontWidths>> faces;
    QByteArray file = FaceFile(baseFont);
    // Held while the file is read, so threads asking for the same face at once read it a single
    // time.
    std::lock_guard<std::mutex> guard(lock);
    auto it = faces.find(file);
    if (it == faces.end()) {
        auto widths = std::make_unique<StandardFontWidths>();
        bool ok = false;
        for (const char* dir : {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"})
            if ((ok = ReadTrueTypeWidths(dir + file, *widths)))
                break;
        // A failed read is stored as null and not tried again. The key is the file name, so
        // Helvetica and Arial share one table.
        it = faces.emplace(file, ok ? std::move(widths) : nullptr).first;
    }
    return it->second.get();
}

} // namespace platform
