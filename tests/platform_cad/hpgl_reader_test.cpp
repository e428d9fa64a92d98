/*
 * Feeds short HPGL plots to readHpgl and checks the entities, in millimetres, or the error text
 * that comes back. Good plots are compared through a table that looks at the first entity of block
 * 0, with separate tests for arc sweep, pen colours and polygon fill. Broken plots must give no
 * drawing and an error containing a known fragment. Expected values rest on 40 plotter units per
 * millimetre, so 400 in a plot is 10 here.
 */
#include "platform/cad/cad_hpgl_reader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cad;

namespace {

// One HPGL/2 encoded number (8-bit mode): sign in the low bit, base 64,
// least significant digit first.
QByteArray encode(long long n)
{
    unsigned long long v = n >= 0 ? 2ULL * n : 2ULL * -n + 1;
    QByteArray out;
    // Leading digits use bytes 63 to 126 and the last one 191 to 254, which is how a reader finds
    // the end of a number. For 400, v = 800: 800 % 64 = 32 gives byte 95, then 12 gives byte 203.
    // Zero skips the loop and gives 191.
    while (v >= 64) {
        out.append(char(63 + v % 64));
        v /= 64;
    }
    out.append(char(191 + v));
    return out;
}

// Returns a reference into the drawing, so the drawing must outlive it.
const std::vector<Entity>& entitiesOf(const Drawing& d) { return d.blocks[0].entities; }

} // namespace

// A radius of 0 means the radius is not compared.
struct HpglCase {
    const char* name;
    QByteArray plot;
    EntityKind kind;
    std::vector<Point> points; // of the first entity, millimetres
    double radius;
};

TEST(HpglReader, InstructionsInMillimetres)
{
    // Less obvious rows: in "encoded fractions" one fraction bit turns 81 into 40.5 units. In
    // "scaled" 4000 units, or 100 mm, span 0 to 100, so a user unit is 1 mm. In "wrapped prn" the
    // raster data holds a semicolon that must not be parsed, and the literal is split before E
    // because E would otherwise extend the hex escape.
    const HpglCase cases[] = {
        {"absolute", "IN;SP1;PU0,0;PD400,0,400,400;PU;", EntityKind::LWPolyline, {{0, 0}, {10, 0}, {10, 10}}, 0},
        {"relative", "IN;PA40,40;PR;PD40,0,0,40;", EntityKind::LWPolyline, {{1, 1}, {2, 1}, {2, 2}}, 0},
        {"pen-down moves without terminators", "IN PU 0 0 PD 80 0", EntityKind::LWPolyline, {{0, 0}, {2, 0}}, 0},
        {"encoded polyline", "IN;SP2;PE<=" + encode(400) + encode(400) + encode(40) + encode(0) + encode(0) +
                                 encode(-80) + ";",
         EntityKind::LWPolyline, {{10, 10}, {11, 10}, {11, 8}}, 0},
        {"encoded fractions", "IN;PE>" + encode(1) + "<=" + encode(0) + encode(0) + encode(81) + encode(0) + ";",
         EntityKind::LWPolyline, {{0, 0}, {40.5 / 40, 0}}, 0},
        {"circle", "IN;PA4000,4000;CI400;", EntityKind::Circle, {{100, 100}}, 10},
        {"arc", "IN;PA400,0;PD;AA0,0,90;", EntityKind::Arc, {{0, 0}}, 10},
        {"scaled", "IN;IP0,0,4000,4000;SC0,100,0,100;PU50,50;PD100,50;", EntityKind::LWPolyline,
         {{50, 50}, {100, 50}}, 0},
        {"rotated plot", "IN;RO90;PU0,0;PD400,0;", EntityKind::LWPolyline, {{0, 0}, {0, 10}}, 0},
        {"edge rectangle", "IN;PA0,0;EA400,200;", EntityKind::LWPolyline, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, 0},
        {"label", "IN;PA400,400;SI0.2,0.5;LBHello\x03", EntityKind::Text, {{10, 10}}, 0},
        {"wrapped prn",
         QByteArray("\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1b" "E\x1b*b3Wa;b\x1b%1BIN;PU0,0;PD40,40;\x1b%0A"
                    "PD999\x1b%-12345X"),
         EntityKind::LWPolyline, {{0, 0}, {1, 1}}, 0},
    };
    for (const HpglCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReadResult r = readHpgl(c.plot);
        ASSERT_TRUE(r.drawing) << r.error.toStdString();
        const auto& list = entitiesOf(*r.drawing);
        ASSERT_FALSE(list.empty());
        const Entity& e = list.front();
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.layer, 0);
        // Guards the indexing below and also shows that the PD999 after the switch back to PCL in
        // "wrapped prn" added no point.
        ASSERT_EQ(e.points.size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(e.points[i].x, c.points[i].x, 1e-9) << i;
            EXPECT_NEAR(e.points[i].y, c.points[i].y, 1e-9) << i;
        }
        if (c.radius > 0) {
            EXPECT_NEAR(e.radius, c.radius, 1e-9);
        }
    }
}

TEST(HpglReader, ArcSweepAndPensGiveColours)
{
    // The arc starts at (10, 0) mm and turns 90 degrees about the origin, which leaves the pen at
    // (0, 10).
    ReadResult r = readHpgl("IN;SP2;PA400,0;PD;AA0,0,90;SP5;PD0,0;");
    ASSERT_TRUE(r.drawing);
    const auto& list = entitiesOf(*r.drawing);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].color, 1); // pen 2 red
    EXPECT_NEAR(list[0].startAngle, 0, 1e-12);
    EXPECT_NEAR(list[0].endAngle, M_PI / 2, 1e-12);
    EXPECT_EQ(list[1].color, 5); // pen 5 blue
    EXPECT_NEAR(list[1].points[0].y, 10, 1e-9); // the line starts where the arc ended
    // Pens become entity colours and create no layers of their own.
    EXPECT_EQ(r.drawing->layers.size(), 1u);
    EXPECT_EQ(r.drawing->layers[0].name, "0");
}

TEST(HpglReader, FilledPolygonBecomesAHatch)
{
    // The pen position at PM0 is the first vertex, so the four PD pairs make 5 points, the last
    // repeating the first. A single entity shows that the outline is not drawn as well.
    ReadResult r = readHpgl("IN;PA0,0;PM0;PD400,0,400,400,0,400,0,0;PM2;FP;");
    ASSERT_TRUE(r.drawing) << r.error.toStdString();
    const auto& list = entitiesOf(*r.drawing);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, EntityKind::Hatch);
    ASSERT_EQ(list[0].extra->loops.size(), 1u);
    EXPECT_EQ(list[0].extra->loops[0].size(), 5u);
}

TEST(HpglReader, MalformedAndEmptyPlotsFail)
{
    // Offsets count from 0: "IN;PD40,40;" fills bytes 0 to 10, so the bad byte is 11. The 400
    // nines exceed the range of a double. In the PE row both bytes are leading digits, so the
    // number never ends.
    const std::pair<QByteArray, const char*> cases[] = {
        {"IN;SP1;", "no plot"},
        {"", "no plot"},
        {"IN;PD40,40;#\x02garbage", "byte 11"},
        {"IN;PD40;", "pairs"},
        {"IN;PD1" + QByteArray(400, '9') + ",0;", "out of range"},
        {"IN;PE" + QByteArray(1, char(63)) + QByteArray(1, char(64)), "cut short"},
        {"IN;LBno end", "terminator"},
        {"\x89PNG\r\n\x1a\n\0\0\0", "byte 0"},
    };
    for (const auto& [plot, expect] : cases) {
        // Shortened so the row with 400 digits does not flood the trace.
        SCOPED_TRACE(plot.left(20).toStdString());
        ReadResult r = readHpgl(plot);
        EXPECT_FALSE(r.drawing);
        EXPECT_TRUE(r.error.contains(QLatin1String(expect))) << r.error.toStdString();
    }
}
