// Seeded hostile inputs: truncated and corrupted DXF (ASCII and binary) and
// HPGL. Every input either fails with an error text or gives a drawing that
// can be walked, measured, painted and snapped; nothing crashes or hangs.
#include "platform/cad/cad_dxf_reader.h"
#include "platform/cad/cad_hpgl_reader.h"
#include "platform/cad/cad_painter.h"
#include "platform/cad/cad_snap.h"
#include "tests/platform_cad/dxf_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <random>

using cadtest::Dxf;
using namespace cad;

namespace {

// The block U inserts itself, so a walk of this drawing has to cut off the recursion. The result
// must read without error, because fuzz asserts that before it mutates anything.
QByteArray sampleDxf()
{
    Dxf d;
    d.header("AC1015", 0).layerTable().layer("0", 7, 0, "10").layer("A", 1, 0, "11");
    d.endLayerTable();
    d.section("BLOCKS").block("U", 1, 1).line(0, 0, 1, 1).circle(0, 0, 2).insert("U", 1, 1).endblk().endsec();
    d.section("ENTITIES").line(0, 0, 10, 10, "A").circle(5, 5, 3).insert("U", 2, 2, 2, 3, 45);
    // An array insert: 3 columns (70) by 2 rows (71) at spacing 5, so one entity stands for 6
    // copies of U.
    d.pair(0, "INSERT").pair(8, "0").pair(2, "U").pair(70, 3).pair(71, 2).pair(44, 5.0).pair(45, 5.0);
    // Group order matters: the 42 belongs to the vertex before it, so only the edge from (0, 0) to
    // (4, 0) is curved. A bulge of 0.5 is an arc of 4·atan(0.5), about 106 degrees. Flag 70 = 1
    // closes the outline.
    d.pair(0, "LWPOLYLINE").pair(8, "0").pair(90, 3).pair(70, 1).pair(10, 0.0).pair(20, 0.0).pair(42, 0.5)
        .pair(10, 4.0).pair(20, 0.0).pair(10, 4.0).pair(20, 4.0);
    // The counts have to agree for a valid curve: degree 3 with 4 control points needs 4 + 3 + 1 =
    // 8 knots.
    d.pair(0, "SPLINE").pair(8, "0").pair(71, 3).pair(72, 8).pair(73, 4).pair(40, 0.0).pair(40, 0.0).pair(40, 0.0)
        .pair(40, 0.0).pair(40, 1.0).pair(40, 1.0).pair(40, 1.0).pair(40, 1.0).pair(10, 0.0).pair(20, 0.0)
        .pair(10, 1.0).pair(20, 2.0).pair(10, 3.0).pair(20, 2.0).pair(10, 4.0).pair(20, 0.0);
    d.pair(0, "TEXT").pair(8, "0").pair(10, 1.0).pair(20, 1.0).pair(40, 1.0).pair(1, "A \\U+00E9");
    d.pair(0, "HATCH").pair(8, "A").pair(2, "ANSI31").pair(70, 0).pair(91, 1).pair(92, 2).pair(72, 1).pair(73, 1)
        .pair(93, 3).pair(10, 0.0).pair(20, 0.0).pair(42, 1.0).pair(10, 2.0).pair(20, 0.0).pair(10, 2.0).pair(20, 2.0);
    d.pair(0, "LEADER").pair(8, "0").pair(76, 2).pair(10, 0.0).pair(20, 0.0).pair(10, 3.0).pair(20, 3.0);
    d.pair(0, "ELLIPSE").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(11, 3.0).pair(21, 1.0).pair(40, 0.5)
        .pair(41, 0.0).pair(42, 6.28);
    // Group 67 = 1 puts the viewport on paper, and 331 freezes the layer with handle 11, which is
    // A, inside it.
    d.pair(0, "VIEWPORT").pair(8, "0").pair(67, 1).pair(10, 5.0).pair(20, 5.0).pair(40, 10.0).pair(41, 10.0)
        .pair(69, 2).pair(12, 0.0).pair(22, 0.0).pair(45, 10.0).pair(331, "11");
    // Long text arrives in pieces: the group 3 chunk comes before the closing group 1 chunk, and
    // the reader has to join them in that order.
    d.pair(0, "MTEXT").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(40, 1.0).pair(3, "{\\H2;a}").pair(1, "b\\Pc");
    d.endsec().eof();
    return d.bytes();
}

// Rewrites code and value line pairs as binary groups, choosing the width of a value from its
// group code alone. Numbers are copied in the host's byte order, while codes are written low byte
// first, so the two agree on a little-endian machine. A code outside the numeric ranges below is
// written as a zero-terminated string.
QByteArray toBinary(const QByteArray& ascii)
{
    // The length is given explicitly because the signature ends in a zero byte that belongs to it:
    // 18 letters and spaces, CR, LF, 0x1A and 0 make 22.
    QByteArray bin("AutoCAD Binary DXF\r\n\x1a\0", 22);
    const QList<QByteArray> lines = ascii.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const int code = lines[i].toInt();
        bin.append(char(code & 0xFF)).append(char(code >> 8));
        const QByteArray& v = lines[i + 1];
        if ((code >= 10 && code <= 59)) {
            const double d = v.toDouble();
            bin.append(reinterpret_cast<const char*>(&d), 8);
        } else if ((code >= 60 && code <= 79) || (code >= 370 && code <= 379)) {
            const int16_t s = int16_t(v.toInt());
            bin.append(reinterpret_cast<const char*>(&s), 2);
        } else if (code >= 90 && code <= 99) {
            const int32_t s = v.toInt();
            bin.append(reinterpret_cast<const char*>(&s), 4);
        } else {
            bin.append(v).append('\0');
        }
    }
    return bin;
}

// Works on its own copy, so the sample stays intact, while the shared generator moves on with each
// draw. Applies 1 to 4 random edits and stops early once nothing is left to edit.
QByteArray mutate(QByteArray in, std::mt19937& rng)
{
    std::uniform_int_distribution<int> pick(0, 5);
    // The range is taken from the current size on each call, since earlier edits change the
    // length. The result is at most size - 1, so truncating there removes at least one byte.
    auto at = [&] { return std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(0, in.size() - 1))(rng); };
    const int rounds = 1 + int(rng() % 4);
    for (int r = 0; r < rounds && !in.isEmpty(); ++r) {
        switch (pick(rng)) {
        case 0: in.truncate(at()); break;
        case 1: in[at()] = char(rng() & 0xFF); break;
        case 2: { // a number made huge, negative or odd
            static const char* const values[] = {"99999999999", "-2147483648", "1e308", "-1", "0", "2147483647", "3.5"};
            // The position can fall inside another number: "-1" put into the middle of "40" gives
            // "4-10".
            const qsizetype p = at();
            in.insert(p, values[rng() % 7]);
            break;
        }
        case 3: { // a line duplicated
            // In "a\nb\nc", p = 1 and q = 3 copy "b\n" to offset 4, giving "a\nb\nb\nc". In ASCII
            // DXF the extra line shifts all later codes and values out of step.
            const qsizetype p = in.indexOf('\n', at());
            const qsizetype q = p < 0 ? -1 : in.indexOf('\n', p + 1);
            // Also false when either newline is missing, because q is then -1 and p is at least
            // -1.
            if (q > p)
                in.insert(q + 1, in.mid(p + 1, q - p));
            break;
        }
        case 4: in.remove(at(), qsizetype(rng() % 40)); break;
        default: { // a block of another part moved here
            const qsizetype p = at(), q = at();
            in.insert(p, in.mid(q, qsizetype(rng() % 60)));
            break;
        }
        }
    }
    return in;
}

// Runs the consumers of a drawing over each layout: entity walk with polyline conversion, extents,
// painting and snapping. The extents feed the last two, so odd coordinates reach them as the view
// and the cursor position.
void exercise(const Drawing& d)
{
    QImage img(64, 64, QImage::Format_RGB32);
    QPainter p(&img);
    Painter painter(d);
    SnapQuery snap(d);
    for (size_t layout = 0; layout < d.layouts.size(); ++layout) {
        long long n = 0;
        d.iterate(int(layout), [&](const Entity& e, const Matrix&, const WalkContext&) {
            n += long(polylineForm(e).points.size());
            return true;
        });
        const Box box = d.extents(int(layout));
        painter.paint(p, int(layout), box, QRectF(0, 0, 64, 64), {});
        snap.find(int(layout), box.center(), 8, box.width() / 64, SnapAll, box.center());
    }
}

// Reads 2000 mutations of the samples (taken in turn); some must fail with a
// text, some must read and then survive walking, painting and snapping.
void fuzz(const std::function<ReadResult(const QByteArray&)>& reader, const std::vector<QByteArray>& samples,
          unsigned seed)
{
    // The untouched samples must read first; otherwise failures among the mutations would say
    // nothing about the corruption.
    for (const QByteArray& sample : samples) {
        ReadResult clean = reader(sample);
        ASSERT_TRUE(clean.drawing) << clean.error.toStdString();
        exercise(*clean.drawing);
    }
    // One generator serves the whole loop, so mutation i depends on all draws before it. To repeat
    // a failure, run again from the same seed with the same samples.
    std::mt19937 rng(seed);
    int failed = 0, read = 0;
    for (int i = 0; i < 2000; ++i) {
        ReadResult r = reader(mutate(samples[size_t(i) % samples.size()], rng));
        if (!r.drawing) {
            EXPECT_FALSE(r.error.isEmpty());
            ++failed;
            continue;
        }
        ++read;
        exercise(*r.drawing);
    }
    // Both outcomes must occur, or the loop has tested only one of the two paths.
    EXPECT_GT(failed, 0);
    EXPECT_GT(read, 0);
}

} // namespace

TEST(Fuzz, CorruptedDxfFailsCleanlyOrReads)
{
    const QByteArray ascii = sampleDxf();
    // The ASCII sample is listed twice to weight it: of 2000 rounds, 1334 mutate ASCII and 666
    // binary.
    fuzz([](const QByteArray& b) { return readDxf(b); }, {ascii, ascii, toBinary(ascii)}, 20241);
}

TEST(Fuzz, CorruptedHpglFailsCleanlyOrReads)
{
    // Order matters here: SC maps user units onto the IP rectangle, so later coordinates are
    // small, PM0 to PM2 must define a polygon before FP and EP use it, and \x03 has to end the
    // label before PE.
    const QByteArray plot = "IN;SP2;PW0.5;PU0,0;PD400,0,400,400;PR;PD-40,0;PA;CI100;PA800,800;AA600,600,270;"
                            "IP0,0,4000,4000;SC0,100,0,100;PU10,10;PD20,20;RO90;EA30,30;PM0;PD40,40,50,40;PM2;FP;EP;"
                            "DI0,1;SI0.2,0.3;LBLabel\x03PE<=\xbf\xbf\x7e\xc0\xc1;SP0;";
    fuzz([](const QByteArray& b) { return readHpgl(b); }, {plot}, 7);
}
