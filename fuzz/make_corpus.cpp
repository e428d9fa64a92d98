// Writes the seed corpus of every fuzz target, made by the system's own
// writers, and the large regression inputs of faults once found (too large
// to keep in the source tree): `fuzz_make_corpus <folder>` fills
// <folder>/<target>/ for each target.
#include "foundation/drawing_helpers.h"
#include "foundation/font_strings.h"
#include "foundation/qmr_strings.h"
#include "fuzz/text_draw_list.h"
#include "platform/core/files.h"
#include "platform/core/numbers.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry_store.h"
#include "takeoff_model/annotation.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/point_list.h"
#include "takeoff_model/style_set.h"
#include "tests/common/pdf_builder.h"
#include "tests/takeoff_model/cell_info_samples.h"

#include "platform/imaging/tiff_reader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QDir>
#include <QFile>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// The absolute output root. main sets it before the first generator runs; the generators also keep
// scratch files under its .work folder.
QString gOut;

// A failed write ends the whole program with status 1, so a run that returns 0 has written each
// seed it tried to write. std::exit skips the clean-up at the end of main, which leaves .work in
// place.
void put(const char* target, const QString& name, const QByteArray& bytes)
{
    const QString path = gOut + u'/' + QLatin1String(target) + u'/' + name;
    if (!platform::AtomicWriteFile(path, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Names come from the list position: seed-000, seed-001 and so on. Call this once per target,
// since a second call would start at seed-000 again and replace the first seeds. Inserting an
// input in the middle renames those after it.
void putAll(const char* target, const QList<QByteArray>& inputs)
{
    for (qsizetype i = 0; i < inputs.size(); ++i)
        put(target, QStringLiteral("seed-%1").arg(i, 3, 10, QLatin1Char('0')), inputs[i]);
}

// Gives the bytes of the double in the machine's own order, then one byte each for decimals and
// digits: 10 bytes in all, ending in 02 03 with the defaults.
QByteArray doubleBytes(double v, std::uint8_t decimals = 2, std::uint8_t digits = 3)
{
    QByteArray b(sizeof v, '\0');
    std::memcpy(b.data(), &v, sizeof v);
    return b + char(decimals) + char(digits);
}

// The version is a raw byte, not a digit: version 3 becomes 0x03 in front of the UTF-8 text. One
// byte limits this to versions up to 255.
QByteArray withVersion(int version, const QString& text)
{
    return QByteArray(1, char(version)) + text.toUtf8();
}

// ---- numbers and tokens ---------------------------------------------------------

void numbers()
{
    QList<QByteArray> in;
    // Each value goes in as general text, as text with three decimals and as raw bytes. The
    // extremes matter for rounding: DBL_MAX is about 1.7977e308, and four significant digits of it
    // make 1.798e308, more than a double can hold.
    for (double v : {0.0, -0.0, 0.25, 1.0 / 3.0, 96.0, 1e15, 999999999999999.5, 1e-6, 123456789.125, DBL_MAX, -DBL_MAX,
                     1.7975e308, DBL_MIN, std::numeric_limits<double>::denorm_min()}) {
        in << platform::FloatToStr(v).toUtf8() << platform::FloatToStrFixed(v, 3).toUtf8() << doubleBytes(v);
        // Zero has no leading significant digit. The test skips -0.0 too, because it compares
        // equal to 0.
        if (v != 0)
            in << FormatSigDigits(v, 4, platform::FormatSettings::Invariant()).toUtf8();
    }
    // The lowest int is written as a subtraction because 2147483648 does not fit an int; its
    // negation would have another type and the braced list would no longer have one element type.
    // Among the texts that follow, 1e-400 is below the smallest denormal and 2E308 above DBL_MAX.
    for (int i : {0, 1, -1, 2147483647, -2147483647 - 1})
        in << QByteArray::number(i);
    in << QByteArray::number(std::numeric_limits<qint64>::min()) << " 7 " << "\t1.5\r\n" << "1e-400" << "2E308";
    putAll("numbers", in);
}

void tokens()
{
    TQMRCellInfoOS cell(1);
    cell.setCellRef(QStringLiteral("B7"));
    QList<QByteArray> in;
    // The same cell string is stored seven times, behind a leading byte of 0 to 6. The two short
    // texts after the loop add an empty field between two tabs and a line end at the end of the
    // input.
    for (char d = 0; d < 7; ++d)
        in << QByteArray(1, d) + cell.MakeCellInfoString(CellInfoCurrentVersion).toUtf8();
    in << QByteArray(1, 2) + "a\tb\t\tc" << QByteArray(1, 6) + "one\r\ntwo\r\n";
    putAll("tokens", in);
}

// ---- records of the takeoff model --------------------------------------------------

QList<QString> cellInfoStrings()
{
    QList<QString> out;
    // One filled record per format version, the current one included, and then a record with
    // nothing but its cell reference set: CellInfoCurrentVersion + 2 strings.
    for (int v = 0; v <= CellInfoCurrentVersion; ++v)
        out << testsupport::FilledCellInfoString(v);
    TQMRCellInfo plain(1);
    plain.setCellRef(QStringLiteral("Sheet1!C3"));
    out << plain.MakeCellInfoString(CellInfoCurrentVersion);
    return out;
}

void cellInfo()
{
    QList<QByteArray> in;
    // Each string is paired with each version byte, so most seeds claim another version than the
    // one they were written in. If the current version were 5, 7 strings times 6 versions would
    // make 42 seeds.
    for (const QString& s : cellInfoStrings())
        for (int version = 0; version <= CellInfoCurrentVersion; ++version)
            in << withVersion(version, s);
    putAll("cell_info", in);

    QList<QByteArray> lists;
    // The records are joined by CR LF with none after the last, so one list mixes records of all
    // the versions.
    const QString all = cellInfoStrings().join(QStringLiteral("\r\n"));
    for (int version = 0; version <= CellInfoCurrentVersion; ++version)
        lists << withVersion(version, all);
    putAll("cell_list", lists);
}

// Shared by the point-line and drawing-data seeds, so a change here alters both.
QString pointText()
{
    TQMRPointList list;
    list.AddPoint(daMove, {100, 200});
    list.AddPoint(daLine, {300.25, 200});
    list.AddPoint(daArc2, {350, 250});
    list.AddPoint(daArc3, {400, 200});
    list.AddPoint(daClose, {300, 400});
    // The three circle points lie on a circle of radius 10 around (20, 10), so they describe a
    // real circle and not a straight line.
    list.AddPoint(daCircle1, {10, 10});
    list.AddPoint(daCircle2, {20, 0});
    list.AddPoint(daCircle3, {30, 10});
    list.AddPoint(daPoint, {-1.5, 1e9});
    list.AddPoint(daNegMove, {0, 0});
    // The largest finite doubles of both signs make the longest coordinates to print and read
    // back.
    list.AddPoint(daNegPoint, {DBL_MAX, -DBL_MAX});
    return list.Text();
}

void pointLines()
{
    // The second seed is hand-written: it has coordinates that are not numbers, and a line with a
    // surplus fourth field.
    putAll("point_line", {pointText().toUtf8(), QByteArray("1,100,200\r\n3,x,y\r\n99,1,2,extra\r\n")});
}

void annotation()
{
    TAnnotation a;
    TCommentInfo comment;
    comment.X = 10.5;
    comment.Y = 20;
    comment.Comment = QStringList{QStringLiteral("first line"), QStringLiteral("second, with comma")};
    a.AddComment(comment);
    TArrowInfo arrow;
    arrow.PointList = {{0, 0}, {10, 10}, {20, 5}};
    a.AddArrow(arrow);
    THighlightInfo highlight;
    highlight.Action = daHighlightStart;
    // The four corners of a 10 x 10 square; the first is not repeated at the end.
    highlight.PointList = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    a.AddHighlight(highlight);
    putAll("annotation", {a.Text().toUtf8()});
}

void fontStrings()
{
    TFont font;
    // The string is made here, before the font is changed, so the first seed describes a default
    // TFont. The second has a comma inside the font name.
    QList<QByteArray> in{FontToSettingString(font).toUtf8()};
    font.setName(QStringLiteral("Liberation Sans, Narrow"));
    font.setSize(9);
    in << FontToSettingString(font).toUtf8();
    putAll("font_string", in);
}

void drawingEntries()
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
    // The file name itself contains "=" and ",", characters that also occur as punctuation in the
    // keys written by hand below. A key reader therefore cannot simply split at the first one.
    list.AddDrawing(QStringLiteral("C:\\Plans\\rev=2, plan=final.pdf"), 3, 4, 1);
    QList<QByteArray> entries;
    QList<QByteArray> keys;
    for (int i = 0; i < list.Count(); ++i) {
        entries << list.getDrawingInfo(i).toUtf8();
        // The key is the first line of the entry, the part before the first CR LF.
        keys << list.getDrawingInfo(i).section(QStringLiteral("\r\n"), 0, 0).toUtf8();
    }
    putAll("drawing_entry", entries);
    keys << "A=B.pdf,3,1=x,y" << "a=b.pdf=x";
    putAll("drawing_key", keys);
}

void drawingData()
{
    fuzz::TextDrawList dl;
    dl.drawings().setDrawingNo(1);
    TQMRCustomCellList& cells = *dl.drawings().celllist();
    // The order counts: the cell is added, then selected as the last one together with drawing 1,
    // and only then is its point list filled. The new point list passes to the cell list through
    // the unique_ptr.
    cells.AddObject(testsupport::FilledCellInfoString(CellInfoCurrentVersion), std::make_unique<TQMREditPointList>());
    cells.setCellIndex(cells.Count() - 1);
    cells.setDrawingIndex(1);
    cells.pointlist()->setText(pointText());
    // Both seeds hold the same drawing; the second has an extra line in front of it.
    putAll("drawing_data", {dl.compressDrawing().toUtf8(),
                            QByteArray("0,Job 12|North wing|3\r\n") + dl.compressDrawing().toUtf8()});
}

// ---- files -----------------------------------------------------------------------------

QByteArray savedStyleSet(const QStringList& lines)
{
    // Each call overwrites this one file. That works because the bytes are read back into the
    // result before the next call starts.
    const QString file = gOut + QStringLiteral("/.work/StyleSets.ini");
    TStyleStringList list;
    for (const QString& l : lines)
        list.Add(l);
    list.SaveToFile(file);
    QByteArray bytes;
    platform::ReadWholeFile(file, bytes);
    return bytes;
}

void styleSets()
{
    // The first two seeds pass through the writer, the second with non-ASCII characters in a name.
    // The third is built by hand because it needs a lone 0xE9 byte, which is not valid UTF-8.
    putAll("style_set", {savedStyleSet({QStringLiteral("[Default]=0"), QStringLiteral("  Default=0,0,0,1,2,1"),
                                        QStringLiteral("[Walls]=7"), QStringLiteral("  Exterior=255,2,0,2,3,8,4,"),
                                        QStringLiteral("  Marker=16711680,12,0,1,1,9,4,AB")}),
                         savedStyleSet({QStringLiteral("[Rohre]=0"), QStringLiteral("  Rohr \u00D8\u00BD=0,0,0,1,2,1")}),
                         QByteArray("[Default]=0\r\n  Caf\xE9=0,0,0,1,2,1\r\n")});
}

void iniFiles()
{
    const QString file = gOut + QStringLiteral("/.work/settings.ini");
    // A run that ended early leaves its .work folder, and old entries could then end up in the
    // seed.
    QFile::remove(file);
    platform::IniFile ini(file);
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("Install Folder"), QStringLiteral("C:\\Program Files"));
    ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("Top"), -120);
    ini.WriteBool(QStringLiteral("Main"), QStringLiteral("Auto Update Check"), true);
    ini.WriteFloat(QStringLiteral("Scale"), QStringLiteral("Factor"), 0.25);
    ini.WriteString(QStringLiteral("Scale"), QStringLiteral("Hex"), QStringLiteral("$FF"));
    QByteArray bytes;
    // The IniFile is still open here, so the seed holds what its writes have already put in the
    // file.
    platform::ReadWholeFile(file, bytes);
    // The second seed is the first behind a UTF-8 byte order mark. The third has section and key
    // names that differ only in case, a quoted value and a comment line.
    putAll("ini_file", {bytes, QByteArray("\xEF\xBB\xBF") + bytes, "[A]\r\nk=\"quoted\"\r\n; comment\r\n[a]\r\nK=2\r\n"});
}

void registryFiles()
{
    const QString user = gOut + QStringLiteral("/.work/user.reg");
    QFile::remove(user);
    const auto store = platform::RegistryStore::OnFiles(user, gOut + QStringLiteral("/.work/machine.reg"));
    const QString key = QStringLiteral("Software\\Quorvane\\Planquill XL");
    // Copies the UTF-16 units in the machine's byte order and adds no terminating zero. Callers
    // append QChar(0) where they want one, so "Name" and "Lines" are stored without it and "Path"
    // with it.
    const auto utf16 = [](const QString& s) {
        return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    };
    store->CreateKey(platform::HKEY_CURRENT_USER, key);
    store->WriteValue(platform::HKEY_CURRENT_USER, key, QStringLiteral("Name"), platform::REG_SZ, utf16(QStringLiteral("Caf\u00E9 \"XL\"")));
    store->WriteValue(platform::HKEY_CURRENT_USER, key, QStringLiteral("Lines"), platform::REG_SZ, utf16(QStringLiteral("a\r\nb")));
    // The length is given because the data contains zero bytes; without it the array would end
    // after the first byte. The four bytes are 10 in little-endian order.
    store->WriteValue(platform::HKEY_CURRENT_USER, key, QStringLiteral("Count"), platform::REG_DWORD, QByteArray("\x0a\0\0\0", 4));
    store->WriteValue(platform::HKEY_CURRENT_USER, key, QStringLiteral("Path"), platform::REG_EXPAND_SZ,
                      utf16(QStringLiteral("%TEMP%") + QChar(0)));
    // Each string ends in a zero and one more ends the list: a, 0, b, 0, 0 is five units, or 10
    // bytes.
    store->WriteValue(platform::HKEY_CURRENT_USER, key, QStringLiteral("Multi"), platform::REG_MULTI_SZ,
                      utf16(QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0) + QChar(0)));
    // An empty name addresses the key's default value.
    store->WriteValue(platform::HKEY_CURRENT_USER, key, QString(), platform::REG_BINARY, QByteArray(100, '\x7f'));
    QByteArray bytes;
    platform::ReadWholeFile(user, bytes);
    const QString export5 = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\T]\r\n"
                                           "\"p\"=hex(2):25,00,54,00,25,00,00,00\r\n");
    // FF FE marks little-endian UTF-16, which matches the output of utf16() on a little-endian
    // machine.
    putAll("registry_file", {bytes, QByteArray("\xFF\xFE") + utf16(export5)});
}

// ---- PDF content and documents ---------------------------------------------------------

void pdfContent()
{
    const QList<QByteArray>& snippets = testsupport::ContentSnippets();
    QList<QByteArray> in = snippets;
    // The snippets are run together without separators. The next seed adds a tail that opens two
    // marked-content sections but closes four; the last two nest 5000 saved graphics states and
    // open 1001 parentheses without closing any.
    QByteArray all;
    for (const QByteArray& s : snippets)
        all += s;
    in << all << "/OC /ob BDC 0 0 m 1 1 l S EMC /OC /oa BDC BT /F1 10 Tf (A) Tj ET EMC EMC EMC"
       << QByteArray("q ").repeated(5000) << QByteArray("(").repeated(1001);
    putAll("pdf_content", in);
}

void pdfDocuments()
{
    using testsupport::PdfBuilder;
    QList<QByteArray> in;
    in << testsupport::ResourceRichDocument("/OC /oa BDC 0 0 m 10 10 l S EMC BT /F0 9 Tf <00010002> Tj ET");
    in << PdfBuilder().SinglePage("0 0 m 1 1 l S", "/Rotate 90 /CropBox [10 10 300 400]");
    // Two pages share one content stream: the first refers to it directly, the second through an
    // array and with a rotation.
    PdfBuilder b;
    int c = b.AddStream("1 1 m 2 2 l S");
    in << b.Pages({"/Contents " + PdfBuilder::Ref(c), "/Contents [" + PdfBuilder::Ref(c) + "] /Rotate 180"},
                  "/MediaBox [0 0 200 100] /Resources << >>");
    in << "%PDF-1.7\nno document\n";
    putAll("pdf_document", in);
}

// ---- drawing files (no writer of ours: small files of each kind) -------------------------

void drawingFiles()
{
    const QByteArray line = "  0\nLINE\n  8\nWalls\n 10\n0.0\n 20\n0.0\n 11\n100.0\n 21\n50.0\n";
    // A closed polyline of three vertices. The bulge of 0.5 follows the second vertex and curves
    // the segment that starts there; a bulge is the tangent of a quarter of the arc's angle, so
    // this arc spans about 106 degrees.
    const QByteArray polyline = "  0\nLWPOLYLINE\n  8\n0\n 90\n3\n 70\n1\n 10\n0\n 20\n0\n 10\n10\n 20\n0\n 42\n0.5\n"
                                " 10\n10\n 20\n10\n";
    const QByteArray text = "  0\nTEXT\n  8\n0\n 10\n1\n 20\n2\n 40\n2.5\n  1\nCaf\\U+00E9\n";
    const QByteArray header = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n";
    const QByteArray tables = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nWalls\n"
                              " 70\n0\n 62\n1\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n";
    // The block reuses the line from above, so DOOR has an entity on layer Walls, which the tables
    // section defines.
    const QByteArray blocks = "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nDOOR\n 70\n0\n 10\n0\n 20\n0\n"
                              + line + "  0\nENDBLK\n  0\nENDSEC\n";
    // Inserts DOOR as a grid of 2 columns and 2 rows spaced 20 apart, starting at (5, 5): copies
    // at (5, 5), (25, 5), (5, 25) and (25, 25). The name must match the block's.
    const QByteArray insert = "  0\nINSERT\n  8\n0\n  2\nDOOR\n 10\n5\n 20\n5\n 70\n2\n 71\n2\n 44\n20\n 45\n20\n";
    const QByteArray entities = "  0\nSECTION\n  2\nENTITIES\n" + line + polyline + text + insert + "  0\nENDSEC\n";
    // The second file has entities only, so its line names a layer that no table defines.
    putAll("dxf_file", {header + tables + blocks + entities + "  0\nEOF\n",
                        "  0\nSECTION\n  2\nENTITIES\n" + line + "  0\nENDSEC\n  0\nEOF\n"});
    // The \x03 ends the label text; without it the label would not stop at the semicolon.
    putAll("hpgl_file", {"IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;SP2;CI400;PA1000,1000;AA1000,0,90;LBText\x03;",
                         "\x1b%-12345X@PJL ENTER LANGUAGE=HPGL2\r\n\x1b%1BIN;SC0,100,0,100;PW0.5;PU10,10;PR;PD20,0,0,20;"
                         "EP;FP;\x1b%0A\x1b%-12345X"});
    QList<QByteArray> tiffs;
    for (QImage::Format format : {QImage::Format_Mono, QImage::Format_Grayscale8, QImage::Format_RGB888}) {
        // A width of 37 is not a multiple of 8, so a one-bit row fills four bytes and 5 bits of a
        // fifth.
        QImage image(37, 21, format);
        image.fill(0);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // Qt writes TIFF through an image plugin. Where that is absent the write fails, the seed
        // is left out and later seeds get lower numbers; the wrapped G4 seed below does not depend
        // on it.
        if (QImageWriter(&buffer, "tiff").write(image))
            tiffs << buffer.data();
    }
    tiffs << platform::imaging::WrapG4InTiff(QByteArray(64, '\x55'), 64, 8, 1, 200);
    putAll("tiff_file", tiffs);
}

// ---- large regression inputs ---------------------------------------------------------------

void largeInputs()
{
    // Readers once quadratic in these.
    put("drawing_key", QStringLiteral("large-equals"), QByteArray(1 << 20, '='));
    // 524,288 digits and then as many equals signs. A reader that went over the digits again at
    // each "=" would take about 2.7e11 steps.
    put("drawing_key", QStringLiteral("large-digits-then-equals"),
        "a,1," + QByteArray(1 << 19, '7') + QByteArray(1 << 19, '='));
    QByteArray keys = "[Big]\r\n";
    QByteArray sections;
    QByteArray values = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Big]\r\n";
    QByteArray siblings = "REGEDIT4\r\n";
    // Each text grows one dimension to 100,000 entries: keys in one section, empty sections,
    // values of one key and sibling keys. A linear search on each insertion would need about 5e9
    // comparisons.
    for (int i = 0; i < 100000; ++i) {
        const QByteArray n = QByteArray::number(i);
        keys += "Key" + n + "=" + n + "\r\n";
        sections += "[S" + n + "]\r\n";
        values += "\"v" + n + "\"=\"" + n + "\"\r\n";
        siblings += "[HKEY_CURRENT_USER\\Software\\k" + n + "]\r\n";
    }
    put("ini_file", QStringLiteral("large-keys"), keys);
    put("ini_file", QStringLiteral("large-sections"), sections);
    put("registry_file", QStringLiteral("large-values"), values);
    put("registry_file", QStringLiteral("large-sibling-keys"), siblings);
    // A key nested 50,000 levels deep once crashed the store.
    QByteArray deep = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER";
    for (int i = 0; i < 50000; ++i)
        deep += "\\k";
    // A short key follows the deep one, so the reader has to carry on after it.
    put("registry_file", QStringLiteral("large-deep-key"), deep + "]\r\n\"v\"=\"x\"\r\n[HKEY_CURRENT_USER\\Software]\r\n\"a\"=\"1\"\r\n");
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object to find its plugins, among them the TIFF writer.
    QCoreApplication app(argc, argv);
    // Wrong usage returns 2, which tells it apart from the 1 of a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    gOut = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    numbers();
    tokens();
    cellInfo();
    pointLines();
    annotation();
    fontStrings();
    drawingEntries();
    drawingData();
    styleSets();
    iniFiles();
    registryFiles();
    pdfContent();
    pdfDocuments();
    drawingFiles();
    largeInputs();
    // Must stay after the generators, as the style-set, ini and registry seeds are read back from
    // this folder.
    QDir(gOut + QStringLiteral("/.work")).removeRecursively();
    return 0;
}
