/*
 * Checks the DXF reader by building small drawings in memory, reading them and comparing layers,
 * layouts, entities and walked geometry. read() expects success and hands over the drawing;
 * entities() and blocksAndInserts() wrap a test's pairs in the sections they need, and only()
 * fetches a sole model-space entity. walkedLines() follows inserts through iterate(), so tests of
 * scaling, nesting and limits compare final positions or line counts. Input that must be refused
 * goes to readDxf directly, because read() would record the missing drawing as a failure.
 */
#include "platform/cad/cad_dxf_reader.h"
#include "platform/cad/cad_spatial_index.h"
#include "tests/platform_cad/dxf_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using cadtest::Dxf;
using namespace cad;

namespace {

// A failed read is recorded with the reader's error but does not stop the test, so the returned
// pointer can be null.
std::unique_ptr<Drawing> read(const QByteArray& bytes)
{
    ReadResult r = readDxf(bytes);
    EXPECT_TRUE(r.drawing) << r.error.toStdString();
    return std::move(r.drawing);
}

// body writes just the entities; the sections around them are added here. version goes into
// $ACADVER, which decides how text bytes are decoded.
QByteArray entities(const std::function<void(Dxf&)>& body, const QByteArray& version = "AC1015")
{
    Dxf d;
    d.header(version).section("ENTITIES");
    body(d);
    return d.endsec().eof().bytes();
}

// The model space must hold at least one entity, since a wrong count is recorded but does not stop
// front(). The reference points into the drawing and is valid only while that lives.
const Entity& only(const Drawing& d)
{
    const Block& model = d.blocks[size_t(d.layouts[0].block)];
    EXPECT_EQ(model.entities.size(), 1u);
    return model.entities.front();
}

} // namespace

TEST(DxfReader, LayersKeepTableOrderWithColoursAndFlags)
{
    Dxf d;
    d.header("AC1015").layerTable();
    // Layer "0" stands second on purpose of the order check: a reader that moved it to the front
    // would fail the comparison of names below.
    d.layer("Walls", 1).layer("0", 7).layer("Annotation", -3).layer("Doors", 5, 1);
    d.endLayerTable().section("ENTITIES").line(0, 0, 1, 1, "Walls").line(0, 0, 2, 2, "Extra").endsec().eof();
    auto dr = read(d.bytes());
    ASSERT_TRUE(dr);
    ASSERT_EQ(dr->layers.size(), 5u);
    const char* names[] = {"Walls", "0", "Annotation", "Doors", "Extra"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dr->layers[size_t(i)].name, QString::fromLatin1(names[i]));
    EXPECT_EQ(dr->layers[0].color, 0x0000FF); // red as BGR
    EXPECT_TRUE(dr->layers[0].visible);
    EXPECT_FALSE(dr->layers[2].visible);       // negative colour: off
    EXPECT_EQ(dr->layers[2].colorIndex, 3);
    EXPECT_TRUE(dr->layers[3].frozen);
    EXPECT_EQ(dr->layers[3].color, 0xFF0000);  // blue
    EXPECT_EQ(dr->layers[4].colorIndex, 7);    // appended on first use
}

TEST(DxfReader, ColourTableSamples)
{
    EXPECT_EQ(colorIndexToBgr(1), 0x0000FF);
    EXPECT_EQ(colorIndexToBgr(3), 0x00FF00);
    EXPECT_EQ(colorIndexToBgr(8), 0x808080);
    EXPECT_EQ(colorIndexToBgr(10), 0x0000FF);
    EXPECT_EQ(colorIndexToBgr(11), 0x7F7FFF);  // (255,127,127)
    EXPECT_EQ(colorIndexToBgr(30), 0x007FFF);  // (255,127,0)
    EXPECT_EQ(colorIndexToBgr(250), 0x333333);
    // Indices 1 and 10 share this colour, as the checks above show; the way back gives the lower
    // one.
    EXPECT_EQ(bgrToColorIndex(0x0000FF), 1);
}

TEST(DxfReader, LayoutsDefaultLayoutAndActiveViewport)
{
    Dxf d;
    d.header("AC1015", 0).section("TABLES");
    // Groups 12 and 22 give the view centre, 40 its height and 41 the ratio of width to height.
    // The entry is found by its name *ACTIVE.
    d.pair(0, "TABLE").pair(2, "VPORT").pair(0, "VPORT").pair(2, "*ACTIVE").pair(70, 0)
        .pair(12, 50.0).pair(22, 25.0).pair(40, 80.0).pair(41, 1.5).pair(0, "ENDTAB");
    // The handles tie layouts to blocks. A LAYOUT names its block record in the 330 that follows
    // the AcDbLayout marker, so "Second" with 2B leads to *Paper_Space0. The earlier 330 with 1A
    // is the owner and must not be taken for it.
    d.pair(0, "TABLE").pair(2, "BLOCK_RECORD")
        .pair(0, "BLOCK_RECORD").pair(5, "1F").pair(2, "*Model_Space")
        .pair(0, "BLOCK_RECORD").pair(5, "2A").pair(2, "*Paper_Space")
        .pair(0, "BLOCK_RECORD").pair(5, "2B").pair(2, "*Paper_Space0")
        .pair(0, "ENDTAB").endsec();
    d.section("BLOCKS").block("*Model_Space").endblk().block("*Paper_Space").endblk()
        .block("*Paper_Space0").line(0, 0, 5, 5).endblk().endsec();
    d.section("ENTITIES").line(0, 0, 100, 50);
    // Group 67 with value 1 puts this line in paper space although it stands in ENTITIES, so it
    // ends up in the block of "First" and not in the model.
    d.pair(0, "LINE").pair(8, "0").pair(67, 1).pair(10, 0.0).pair(20, 0.0).pair(11, 1.0).pair(21, 1.0);
    d.endsec().section("OBJECTS");
    // tab order 2 comes after tab order 1 even though it is written first
    d.pair(0, "LAYOUT").pair(5, "30").pair(330, "1A").pair(100, "AcDbPlotSettings").pair(100, "AcDbLayout")
        .pair(1, "Second").pair(71, 2).pair(330, "2B");
    d.pair(0, "LAYOUT").pair(5, "31").pair(330, "1A").pair(100, "AcDbLayout").pair(1, "First").pair(71, 1).pair(330, "2A");
    // Written last but with tab order 0, and still expected as layout 0, the index the other tests
    // use for the model.
    d.pair(0, "LAYOUT").pair(5, "32").pair(330, "1A").pair(100, "AcDbLayout").pair(1, "Model").pair(71, 0).pair(330, "1F");
    d.endsec().eof();
    auto dr = read(d.bytes());
    ASSERT_TRUE(dr);
    ASSERT_EQ(dr->layouts.size(), 3u);
    EXPECT_EQ(dr->layouts[0].name, "Model");
    EXPECT_TRUE(dr->layouts[0].isModel);
    EXPECT_EQ(dr->layouts[1].name, "First");
    EXPECT_EQ(dr->layouts[2].name, "Second");
    EXPECT_EQ(dr->blocks[size_t(dr->layouts[1].block)].entities.size(), 1u); // paper-space line
    EXPECT_EQ(dr->blocks[size_t(dr->layouts[2].block)].entities.size(), 1u);
    EXPECT_EQ(dr->defaultLayout, 1); // TILEMODE 0: the layout of *Paper_Space
    ASSERT_TRUE(dr->activeViewport.valid);
    EXPECT_DOUBLE_EQ(dr->activeViewport.center.x, 50);
    EXPECT_DOUBLE_EQ(dr->activeViewport.center.y, 25);
    EXPECT_DOUBLE_EQ(dr->activeViewport.viewHeight, 80);
    EXPECT_DOUBLE_EQ(dr->activeViewport.aspectRatio, 1.5);
}

TEST(DxfReader, ModelIsDefaultWithTileModeOne)
{
    auto dr = read(entities([](Dxf& d) { d.line(0, 0, 1, 1); }));
    ASSERT_TRUE(dr);
    EXPECT_EQ(dr->defaultLayout, 0);
    EXPECT_EQ(dr->layouts.size(), 1u);
}

struct KindCase {
    const char* name;
    std::function<void(Dxf&)> write;
    EntityKind kind;
    // Curves are cut in steps of 5 degrees with both ends counted: a circle gives 360 / 5 + 1 = 73
    // points, a quarter arc 90 / 5 + 1 = 19, and the arc from 350 to 10 degrees 20 / 5 + 1 = 5,
    // which shows that it runs on through zero.
    size_t formPoints;
    Point first;
    Point last;
};

TEST(DxfReader, EntityKindsAndTheirPolylineForm)
{
    const KindCase cases[] = {
        {"point", [](Dxf& d) { d.pair(0, "POINT").pair(8, "0").pair(10, 3.0).pair(20, 4.0); }, EntityKind::Point, 1,
         {3, 4}, {3, 4}},
        {"line", [](Dxf& d) { d.line(1, 2, 3, 4); }, EntityKind::Line, 2, {1, 2}, {3, 4}},
        {"circle", [](Dxf& d) { d.circle(0, 0, 10); }, EntityKind::Circle, 73, {10, 0}, {10, 0}},
        {"arc quarter", [](Dxf& d) { d.pair(0, "ARC").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(40, 2.0).pair(50, 0.0).pair(51, 90.0); },
         EntityKind::Arc, 19, {2, 0}, {0, 2}},
        {"arc across zero", [](Dxf& d) { d.pair(0, "ARC").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(40, 1.0).pair(50, 350.0).pair(51, 10.0); },
         EntityKind::Arc, 5, {std::cos(-10 * std::numbers::pi / 180), std::sin(-10 * std::numbers::pi / 180)},
         {std::cos(10 * std::numbers::pi / 180), std::sin(10 * std::numbers::pi / 180)}},
        {"ellipse half", [](Dxf& d) {
             // Groups 11 and 21 hold the end of the long axis relative to the centre, and 41 and
             // 42 the range in radians. From 0 to pi that is 180 / 5 + 1 = 37 points, from (4,0)
             // to (-4,0).
             d.pair(0, "ELLIPSE").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(11, 4.0).pair(21, 0.0).pair(40, 0.5)
                 .pair(41, 0.0).pair(42, std::numbers::pi);
         }, EntityKind::Ellipse, 37, {4, 0}, {-4, 0}},
        {"solid", [](Dxf& d) {
             // A SOLID stores its corners in zigzag order, so the outline swaps the last two:
             // (0,0), (1,0), (1,1), (0,1). That is why the form ends at the third corner of the
             // file.
             d.pair(0, "SOLID").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(11, 1.0).pair(21, 0.0).pair(12, 0.0).pair(22, 1.0).pair(13, 1.0).pair(23, 1.0);
         }, EntityKind::Solid, 4, {0, 0}, {0, 1}},
        {"lwpolyline bulge", [](Dxf& d) {
             // a half circle from (0,0) to (2,0) bulging down (counter-clockwise), then a line
             d.pair(0, "LWPOLYLINE").pair(8, "0").pair(90, 3).pair(70, 0).pair(10, 0.0).pair(20, 0.0).pair(42, 1.0)
                 .pair(10, 2.0).pair(20, 0.0).pair(10, 2.0).pair(20, 5.0);
         }, EntityKind::LWPolyline, 38, {0, 0}, {2, 5}},
        {"polyline closed", [](Dxf& d) {
             // The point in the POLYLINE itself is no vertex, and the closing side adds no
             // repeated point: three vertices stay three points, ending at (4,3).
             d.pair(0, "POLYLINE").pair(8, "0").pair(66, 1).pair(70, 1).pair(10, 0.0).pair(20, 0.0)
                 .pair(0, "VERTEX").pair(8, "0").pair(10, 0.0).pair(20, 0.0)
                 .pair(0, "VERTEX").pair(8, "0").pair(10, 4.0).pair(20, 0.0)
                 .pair(0, "VERTEX").pair(8, "0").pair(10, 4.0).pair(20, 3.0)
                 .pair(0, "SEQEND").pair(8, "0");
         }, EntityKind::Polyline, 3, {0, 0}, {4, 3}},
        {"spline", [](Dxf& d) {
             // Degree 2 with 3 control points needs 3 + 2 + 1 = 6 knots. The control polygon rises
             // at 45 degrees and falls at 45, a turn of 90, which gives 90 / 5 + 1 = 19 points.
             d.pair(0, "SPLINE").pair(8, "0").pair(70, 8).pair(71, 2).pair(72, 6).pair(73, 3)
                 .pair(40, 0.0).pair(40, 0.0).pair(40, 0.0).pair(40, 1.0).pair(40, 1.0).pair(40, 1.0)
                 .pair(10, 0.0).pair(20, 0.0).pair(10, 1.0).pair(20, 1.0).pair(10, 2.0).pair(20, 0.0);
         }, EntityKind::Spline, 19, {0, 0}, {2, 0}}, // the control polygon turns 90 degrees
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dr = read(entities(c.write));
        ASSERT_TRUE(dr);
        const Entity& e = only(*dr);
        EXPECT_EQ(e.kind, c.kind);
        const Path p = polylineForm(e);
        EXPECT_EQ(p.points.size(), c.formPoints);
        ASSERT_FALSE(p.points.empty());
        EXPECT_NEAR(p.points.front().x, c.first.x, 1e-9);
        EXPECT_NEAR(p.points.front().y, c.first.y, 1e-9);
        EXPECT_NEAR(p.points.back().x, c.last.x, 1e-9);
        EXPECT_NEAR(p.points.back().y, c.last.y, 1e-9);
    }
}

TEST(DxfReader, BulgeArcPassesBelowTheChord)
{
    auto dr = read(entities([](Dxf& d) {
        // A bulge is the tangent of a quarter of the arc's angle: tan(45 degrees) = 1, so this is
        // a half circle with centre (1,0) and radius 1. Positive means counter-clockwise. Point 18
        // is 18 * 5 = 90 degrees along, at (1,-1).
        d.pair(0, "LWPOLYLINE").pair(8, "0").pair(90, 2).pair(70, 0).pair(10, 0.0).pair(20, 0.0).pair(42, 1.0)
            .pair(10, 2.0).pair(20, 0.0);
    }));
    const Path p = polylineForm(only(*dr));
    ASSERT_EQ(p.points.size(), 37u); // 180 degrees in 5-degree steps
    EXPECT_NEAR(p.points[18].x, 1, 1e-9);
    EXPECT_NEAR(p.points[18].y, -1, 1e-9); // counter-clockwise from (0,0) to (2,0)
}

TEST(DxfReader, TextHatchImageDimensionAndProxy)
{
    Dxf d;
    d.header("AC1015").section("BLOCKS").block("*D1").line(0, 0, 10, 0).endblk().endsec();
    d.section("ENTITIES");
    // The \U+ escape must become the character itself, and the angle in group 50 is in degrees
    // while the entity keeps radians.
    d.pair(0, "TEXT").pair(8, "0").pair(10, 1.0).pair(20, 2.0).pair(40, 2.5).pair(1, "Hello \\U+00E9").pair(50, 90.0);
    // Long MTEXT comes in pieces: the 3 groups first, the 1 group last, joined before the codes
    // are read. The font code and the braces vanish, and \P becomes a line break.
    d.pair(0, "MTEXT").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(40, 1.0).pair(3, "{\\fArial;first}\\P").pair(1, "second");
    // The boundary is given as four straight edges, each with a start and an end. Joined into one
    // loop they make five points, because the first corner comes back at the end.
    d.pair(0, "HATCH").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(2, "SOLID").pair(70, 1).pair(71, 0).pair(91, 1)
        .pair(92, 1).pair(93, 4)
        .pair(72, 1).pair(10, 0.0).pair(20, 0.0).pair(11, 4.0).pair(21, 0.0)
        .pair(72, 1).pair(10, 4.0).pair(20, 0.0).pair(11, 4.0).pair(21, 4.0)
        .pair(72, 1).pair(10, 4.0).pair(20, 4.0).pair(11, 0.0).pair(21, 4.0)
        .pair(72, 1).pair(10, 0.0).pair(20, 4.0).pair(11, 0.0).pair(21, 0.0)
        .pair(97, 0).pair(75, 0).pair(76, 1).pair(98, 0);
    d.pair(0, "DIMENSION").pair(8, "0").pair(2, "*D1").pair(10, 0.0).pair(20, 0.0).pair(70, 0);
    // A kind without a form of its own is kept as a proxy and not dropped, so the list still
    // counts six entities.
    d.pair(0, "3DSOLID").pair(8, "0");
    // The image names its definition by handle 4F, but that object comes later, in OBJECTS. The
    // link to images[0] can therefore be made only after the entity has been read.
    d.pair(0, "IMAGE").pair(8, "0").pair(10, 5.0).pair(20, 5.0).pair(11, 0.5).pair(21, 0.0).pair(12, 0.0).pair(22, 0.5)
        .pair(13, 20).pair(23, 10).pair(340, "4F");
    d.endsec().section("OBJECTS").pair(0, "IMAGEDEF").pair(5, "4F").pair(1, "C:\\Plans\\site.png").endsec().eof();
    auto dr = read(d.bytes());
    ASSERT_TRUE(dr);
    const auto& list = dr->blocks[size_t(dr->layouts[0].block)].entities;
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].kind, EntityKind::Text);
    EXPECT_EQ(list[0].extra->text, QString::fromUtf8("Hello é"));
    EXPECT_NEAR(list[0].extra->rotation, std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(list[1].kind, EntityKind::MText);
    EXPECT_EQ(list[1].extra->text, "first\nsecond");
    EXPECT_EQ(list[2].kind, EntityKind::Hatch);
    EXPECT_TRUE(list[2].extra->solidFill);
    ASSERT_EQ(list[2].extra->loops.size(), 1u);
    EXPECT_EQ(list[2].extra->loops[0].size(), 5u);
    EXPECT_EQ(list[3].kind, EntityKind::Dimension);
    EXPECT_EQ(list[3].extra->block, dr->blockIndex("*D1"));
    EXPECT_EQ(list[4].kind, EntityKind::Proxy);
    EXPECT_EQ(list[5].kind, EntityKind::Image);
    ASSERT_EQ(dr->images.size(), 1u);
    EXPECT_EQ(list[5].extra->imageDefinition, 0);
    EXPECT_EQ(dr->images[0].fileName, "C:\\Plans\\site.png");
    // the dimension's block is drawn through it
    int lines = 0;
    dr->iterate(0, [&](const Entity& e, const Matrix&, const WalkContext&) {
        lines += e.kind == EntityKind::Line;
        return true;
    });
    EXPECT_EQ(lines, 1);
}

TEST(DxfReader, TextDecodingFollowsVersion)
{
    // The single byte E9 is é in the old code page but is not valid UTF-8 on its own. AC1015 text
    // is read by code page, AC1021 text as UTF-8, where the same letter takes the two bytes C3 A9.
    const QByteArray latin = "Caf\xe9";
    auto old = read(entities([&](Dxf& d) { d.pair(0, "TEXT").pair(8, "0").pair(1, latin); }, "AC1015"));
    EXPECT_EQ(only(*old).extra->text, QString::fromUtf8("Café"));
    auto nu = read(entities([&](Dxf& d) { d.pair(0, "TEXT").pair(8, "0").pair(1, QByteArray("Caf\xc3\xa9")); }, "AC1021"));
    EXPECT_EQ(only(*nu).extra->text, QString::fromUtf8("Café"));
}

namespace {

QByteArray blocksAndInserts(const std::function<void(Dxf&)>& blocks, const std::function<void(Dxf&)>& ents)
{
    Dxf d;
    d.header("AC1015").section("BLOCKS");
    blocks(d);
    d.endsec().section("ENTITIES");
    ents(d);
    return d.endsec().eof().bytes();
}

std::vector<std::pair<Point, Point>> walkedLines(const Drawing& dr)
{
    std::vector<std::pair<Point, Point>> out;
    // The matrix carries the inserts around the entity, so the mapped points are positions in the
    // layout, listed in walk order. Returning true keeps the walk going.
    dr.iterate(0, [&](const Entity& e, const Matrix& m, const WalkContext&) {
        if (e.kind == EntityKind::Line)
            out.push_back({m.map(e.points[0]), m.map(e.points[1])});
        return true;
    });
    return out;
}

} // namespace

TEST(DxfReader, InsertsScaleRotateArrayAndNest)
{
    auto dr = read(blocksAndInserts(
        [](Dxf& d) {
            // Seen from the base point (1,0) the line runs from 0 to 1 along x. An insert
            // therefore puts its first end exactly on the insertion point.
            d.block("UNIT", 1, 0).line(1, 0, 2, 0).endblk();
            d.block("PAIR").insert("UNIT", 0, 0).insert("UNIT", 0, 10).endblk();
        },
        [](Dxf& d) {
            d.insert("UNIT", 10, 10, 2, 2, 90); // base (1,0) at (10,10), doubled, quarter turn
            // Three columns and two rows make six cells. The last is column 2, row 1, and so
            // starts at (2 * 5, 1 * 7) = (10, 7), which is checked as lines[6].
            d.pair(0, "INSERT").pair(8, "0").pair(2, "UNIT").pair(10, 0.0).pair(20, 0.0).pair(70, 3).pair(71, 2)
                .pair(44, 5.0).pair(45, 7.0);
            d.insert("PAIR", 100, 0);
        }));
    ASSERT_TRUE(dr);
    const auto lines = walkedLines(*dr);
    ASSERT_EQ(lines.size(), 1u + 6u + 2u);
    EXPECT_NEAR(lines[0].first.x, 10, 1e-9);
    EXPECT_NEAR(lines[0].first.y, 10, 1e-9);
    EXPECT_NEAR(lines[0].second.x, 10, 1e-9);
    EXPECT_NEAR(lines[0].second.y, 12, 1e-9);
    // array: columns 5 apart, rows 7 apart
    EXPECT_NEAR(lines[6].first.x, 10, 1e-9);
    EXPECT_NEAR(lines[6].first.y, 7, 1e-9);
    // The last line comes from the second UNIT inside PAIR: its offset (0,10) is added to PAIR's
    // position (100,0).
    EXPECT_NEAR(lines[8].first.x, 100, 1e-9);
    EXPECT_NEAR(lines[8].first.y, 10, 1e-9);
}

TEST(DxfReader, SelfInsertIsCutAtTheCycle)
{
    auto dr = read(blocksAndInserts(
        [](Dxf& d) {
            d.block("A").line(0, 0, 1, 0).insert("B", 0, 1).endblk();
            // B inserts A, which is already open above it, and also itself. Both are cycles, and
            // neither may add a line.
            d.block("B").line(0, 0, 1, 0).insert("A", 0, 1).insert("B", 5, 5).endblk();
        },
        [](Dxf& d) { d.insert("A", 0, 0); }));
    ASSERT_TRUE(dr);
    EXPECT_EQ(walkedLines(*dr).size(), 2u); // A's line, B's line; the way back is cut
}

TEST(DxfReader, IterationWithAndWithoutInsertExpansion)
{
    auto dr = read(blocksAndInserts([](Dxf& d) { d.block("U").line(0, 0, 1, 0).circle(0, 0, 1).endblk(); },
                                    [](Dxf& d) { d.insert("U", 0, 0).insert("U", 5, 0).line(0, 0, 9, 9); }));
    ASSERT_TRUE(dr);
    auto count = [&] {
        int n = 0;
        dr->iterate(0, [&](const Entity&, const Matrix&, const WalkContext&) { return ++n, true; });
        return n;
    };
    // The inserts are visited themselves as well as their contents: three entities in the model,
    // plus a line and a circle for each of the two inserts. Without expansion the three remain.
    EXPECT_EQ(count(), 3 + 4);
    dr->setAutoInsertExpansion(false);
    EXPECT_EQ(count(), 3);
}

TEST(DxfReader, ExtentsComeFromEntitiesAndFollowRotation)
{
    Dxf d;
    // The header claims far larger extents than the entities fill, so the values checked below
    // cannot come from it.
    d.section("HEADER").pair(9, "$EXTMIN").pair(10, -1000.0).pair(20, -1000.0).pair(9, "$EXTMAX").pair(10, 1000.0)
        .pair(20, 1000.0).endsec();
    d.section("ENTITIES").line(10, 20, 30, 25).circle(0, 0, 5).endsec().eof();
    auto dr = read(d.bytes());
    ASSERT_TRUE(dr);
    Box e = dr->extents(0);
    EXPECT_DOUBLE_EQ(e.minX, -5);
    EXPECT_DOUBLE_EQ(e.minY, -5);
    EXPECT_DOUBLE_EQ(e.maxX, 30);
    EXPECT_DOUBLE_EQ(e.maxY, 25);
    // The angle is in hundredths of a degree, so 9000 is a quarter turn and (x, y) becomes (-y,
    // x). The box from (-5,-5) to (30,25) turns into (-25,-5) to (5,30), and the line's start
    // (10,20) moves to (-20,10).
    dr->rotate(9000);
    e = dr->extents(0);
    EXPECT_DOUBLE_EQ(e.minX, -25);
    EXPECT_DOUBLE_EQ(e.maxX, 5);
    EXPECT_DOUBLE_EQ(e.minY, -5);
    EXPECT_DOUBLE_EQ(e.maxY, 30);
    const auto lines = walkedLines(*dr);
    EXPECT_DOUBLE_EQ(lines[0].first.x, -20);
    EXPECT_DOUBLE_EQ(lines[0].first.y, 10);
    dr->rotate(-9000);
    e = dr->extents(0);
    EXPECT_DOUBLE_EQ(e.minX, -5);
    EXPECT_DOUBLE_EQ(e.maxY, 25);
    EXPECT_EQ(walkedLines(*dr)[0].first, (Point{10, 20}));
    // an empty layout: no pure extents, unit extents
    auto empty = read(entities([](Dxf&) {}));
    EXPECT_TRUE(empty->pureExtents(0).isEmpty());
    EXPECT_DOUBLE_EQ(empty->extents(0).width(), 1);
}

TEST(DxfReader, BinaryDxfReadsLikeAscii)
{
    // The length is passed because the signature ends in a zero byte: 18 characters, two for the
    // line end, 1A and the zero make 22. Without it the array would stop before that zero.
    QByteArray bin("AutoCAD Binary DXF\r\n\x1a\0", 22);
    // Binary group codes are two bytes, low byte first. Strings end in a zero byte, and doubles
    // are their raw eight bytes.
    auto code = [&](int c) { bin.append(char(c & 0xFF)).append(char(c >> 8)); };
    auto str = [&](const char* s) { bin.append(s).append('\0'); };
    auto dbl = [&](double v) { bin.append(reinterpret_cast<const char*>(&v), 8); };
    code(0); str("SECTION"); code(2); str("ENTITIES");
    code(0); str("LINE"); code(8); str("0"); code(62); bin.append(char(1)).append(char(0));
    code(10); dbl(1.5); code(20); dbl(2.5); code(11); dbl(3.5); code(21); dbl(4.5);
    code(0); str("ENDSEC"); code(0); str("EOF");
    auto dr = read(bin);
    ASSERT_TRUE(dr);
    const Entity& e = only(*dr);
    EXPECT_EQ(e.color, 1);
    EXPECT_EQ(e.points[1], (Point{3.5, 4.5}));
    // cut inside a number: the byte offset is named
    ReadResult cut = readDxf(bin.left(bin.indexOf("ENDSEC") - 6));
    EXPECT_FALSE(cut.drawing);
    EXPECT_TRUE(cut.error.contains("byte")) << cut.error.toStdString();
}

struct BadCase {
    const char* name;
    QByteArray text;
    const char* expect;
};

TEST(DxfReader, MalformedFilesFailWithTheirLine)
{
    const BadCase cases[] = {
        {"no eof", "0\nSECTION\n2\nENTITIES\n0\nLINE\n", "truncated"},
        {"odd lines", "0\nSECTION\n2\n", "truncated at line 3"},
        {"bad code", "0\nSECTION\nxx\nENTITIES\n", "line 3"},
        {"nan", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnan\n0\nENDSEC\n0\nEOF\n", "line 8"},
        {"inf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1e999\n0\nENDSEC\n0\nEOF\n", "line 8"},
        {"word for int", "0\nSECTION\n2\nENTITIES\n0\nLINE\n62\nred\n0\nENDSEC\n0\nEOF\n", "line 8"},
        {"not starting with 0", "8\n0\n0\nEOF\n", "line 1"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReadResult r = readDxf(c.text);
        EXPECT_FALSE(r.drawing);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.expect))) << r.error.toStdString();
    }
}

TEST(DxfReader, ClaimedCountsAreCutToWhatTheFileHolds)
{
    auto dr = read(entities([](Dxf& d) {
        // The count in group 90 is a claim of two billion, but two vertices follow. The reader
        // must go by the points it finds and not by the claim.
        d.pair(0, "LWPOLYLINE").pair(8, "0").pair(90, 2000000000).pair(10, 0.0).pair(20, 0.0).pair(10, 1.0).pair(20, 1.0);
        d.pair(0, "SPLINE").pair(8, "0").pair(71, 3).pair(72, 999999999).pair(73, 999999999).pair(74, 999999999)
            .pair(10, 0.0).pair(20, 0.0).pair(10, 1.0).pair(20, 1.0);
        d.pair(0, "LEADER").pair(8, "0").pair(76, 2147483647).pair(10, 0.0).pair(20, 0.0);
        // The two counts multiply to 10,000,000,000 cells, more than 32 bits hold. The insert
        // stays in the list with rows and columns reduced, even though no block NONE is defined.
        d.pair(0, "INSERT").pair(8, "0").pair(2, "NONE").pair(70, 100000).pair(71, 100000);
    }));
    ASSERT_TRUE(dr);
    const auto& list = dr->blocks[size_t(dr->layouts[0].block)].entities;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].points.size(), 2u);
    EXPECT_EQ(list[1].points.size(), 2u);
    EXPECT_EQ(list[2].points.size(), 1u);
    EXPECT_LE(list[3].extra->rows * list[3].extra->columns, dr->limits.maxArrayCells);
    Limits tight;
    // Unlike a false count, real vertices above the limit make the whole read fail.
    tight.maxVertices = 1;
    ReadResult r = readDxf(entities([](Dxf& d) {
        d.pair(0, "LWPOLYLINE").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(10, 1.0).pair(20, 1.0);
    }), tight);
    EXPECT_FALSE(r.drawing);
    EXPECT_TRUE(r.error.contains("line 19")) << r.error.toStdString();
}

TEST(DxfReader, InsertAttributesAreDrawnWithTheInsert)
{
    auto dr = read(blocksAndInserts([](Dxf& d) { d.block("TAG").line(0, 0, 1, 0).endblk(); },
                                    [](Dxf& d) {
                                        // Group 66 announces attributes, which belong to the
                                        // insert until SEQEND. The line after that is an entity of
                                        // its own, so the model holds two.
                                        d.insert("TAG", 10, 10).pair(66, 1);
                                        d.pair(0, "ATTRIB").pair(8, "0").pair(10, 11.0).pair(20, 12.0).pair(40, 1.0)
                                            .pair(1, "Room 101").pair(2, "NAME").pair(70, 0);
                                        d.pair(0, "ATTRIB").pair(8, "0").pair(10, 11.0).pair(20, 14.0).pair(40, 1.0)
                                            .pair(1, "hidden").pair(2, "ID").pair(70, 1);
                                        d.pair(0, "SEQEND").pair(8, "0");
                                        d.line(0, 0, 1, 1);
                                    }));
    ASSERT_TRUE(dr);
    const auto& list = dr->blocks[size_t(dr->layouts[0].block)].entities;
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(list[0].extra->attributes.size(), 1u); // the invisible one is not drawn
    EXPECT_EQ(list[0].extra->attributes[0].extra->text, "Room 101");
    QStringList texts;
    dr->iterate(0, [&](const Entity& e, const Matrix& m, const WalkContext&) {
        if (e.kind == EntityKind::Text) {
            texts << e.extra->text;
            // An attribute's position is already a layout position. It must come out as (11,12),
            // not moved once more by the insert at (10,10).
            EXPECT_EQ(m.map(e.points[0]), (Point{11, 12}));
        }
        return true;
    });
    EXPECT_EQ(texts, QStringList{"Room 101"});
}

TEST(DxfReader, InsertNestingStopsAtTheDepthLimit)
{
    auto dr = read(blocksAndInserts(
        [](Dxf& d) {
            // Builds a chain in which each block holds one line and inserts the next, B0 down to
            // B29. Every level reached adds one line, so the count equals the depth, and the test
            // shows a cut as long as the limit is below 30.
            for (int i = 0; i < 30; ++i) {
                d.block("B" + QByteArray::number(i)).line(0, 0, 1, 0);
                if (i + 1 < 30)
                    d.insert("B" + QByteArray::number(i + 1), 0, 1);
                d.endblk();
            }
        },
        [](Dxf& d) { d.insert("B0", 0, 0); }));
    ASSERT_TRUE(dr);
    EXPECT_EQ(walkedLines(*dr).size(), size_t(dr->limits.maxInsertDepth));
}

TEST(DxfReader, LayerZeroEntitiesInBlocksTakeTheInsertsLayer)
{
    Dxf d;
    d.header("AC1015").layerTable();
    d.layer("0", 7).layer("Doors", 5).layer("Own", 3);
    d.endLayerTable().section("BLOCKS").block("D").line(0, 0, 1, 0).line(0, 1, 1, 1, "Own");
    d.pair(0, "LINE").pair(8, "0").pair(62, 0).pair(10, 0.0).pair(20, 2.0).pair(11, 1.0).pair(21, 2.0); // by block
    // The last pair gives the insert colour 1 of its own, while its layer Doors has 5. The two
    // differ so that the checks below can tell inheriting from the layer from inheriting from the
    // insert.
    d.endblk().endsec().section("ENTITIES").insert("D", 0, 0, 1, 1, 0, "Doors").pair(62, 1).endsec().eof();
    auto dr = read(d.bytes());
    ASSERT_TRUE(dr);
    std::vector<WalkContext> seen;
    dr->iterate(0, [&](const Entity& e, const Matrix&, const WalkContext& ctx) {
        if (e.kind == EntityKind::Line)
            seen.push_back(ctx);
        return true;
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].layer, dr->layerIndex("Doors")); // layer 0 follows the insert's layer...
    EXPECT_EQ(seen[0].color, 5);                       // ...and its colour
    EXPECT_EQ(seen[1].layer, dr->layerIndex("Own"));
    EXPECT_EQ(seen[1].color, 3);
    EXPECT_EQ(seen[2].color, 1); // by block: the insert's own colour
}

// The cells of an insert array count as steps of the walk, also when the
// block is empty: an array of arrays of an empty block, a few hundred bytes,
// took nearly a minute per insert (ten thousand times ten thousand calls).
TEST(DxfReader, InsertCellsCountTowardsTheWalkLimit)
{
    auto dr = read(blocksAndInserts(
        [](Dxf& d) {
            d.block("EMPTY").endblk();
            d.block("B");
            // 100 columns by 100 rows make 10,000 cells, and they stand before B's line, so the
            // walk must get through all of them to reach it.
            d.pair(0, "INSERT").pair(8, "0").pair(2, "EMPTY").pair(10, 0.0).pair(20, 0.0).pair(70, 100).pair(71, 100);
            d.line(0, 0, 1, 0).endblk();
        },
        [](Dxf& d) { d.insert("B", 0, 0).line(0, 0, 2, 0); }));
    ASSERT_TRUE(dr);
    // With 20,000 steps the cells fit, and both B's line and the model's own are reached. With
    // 5,000 the walk ends among the cells, and neither line is reported, not even the one outside
    // the insert.
    for (const auto& [limit, lines] : {std::pair{20'000, 2}, std::pair{5'000, 0}}) {
        SCOPED_TRACE(limit);
        // The limit is set on a drawing already read, so one drawing serves both rounds.
        dr->limits.maxExpanded = limit; // 10,000 cells
        EXPECT_EQ(walkedLines(*dr).size(), size_t(lines));
    }
}

// Formatting codes of an MTEXT run to their semicolon; a code without one
// drops only its letter. A long run of codes without a semicolon searched to
// the end of the text for each (200 KB: 0.7 s; 2 MB: over a minute).
TEST(DxfReader, MTextCodesEndAtTheirSemicolon)
{
    // Writes all chunks but the last as group 3 and the last as group 1, so chunks must not be
    // empty. The text is returned by value because the drawing ends with the call.
    auto mtext = [](const QList<QByteArray>& chunks) {
        Dxf d;
        d.header("AC1015").section("ENTITIES");
        d.pair(0, "MTEXT").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(40, 1.0);
        for (qsizetype i = 0; i + 1 < chunks.size(); ++i)
            d.pair(3, chunks[i]);
        d.pair(1, chunks.back());
        auto dr = read(d.endsec().eof().bytes());
        return dr ? only(*dr).extra->text : QString();
    };
    struct Case {
        QByteArray text;
        const char* plain;
    };
    // In "x\Hy" no semicolon follows, so \H alone goes and y stays. In the third case the second
    // \H runs to the next semicolon, taking z and \A with it, and just w is left.
    const Case cases[] = {
        {"a\\H2.5;b\\C1;c", "abc"},
        {"x\\Hy", "xy"},
        {"\\H1;\\Hz\\A;w", "w"},
        {"p\\;q\\Pr", "pq\nr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mtext({c.text}), QString::fromLatin1(c.plain)) << c.text.toStdString();

    // 8000 chunks of 125 two-byte codes are 2,000,000 bytes without a semicolon. Every code drops
    // just its letter, which leaves "end", and the search for a semicolon must not start afresh to
    // the end of the text for each.
    QList<QByteArray> chunks(8000, QByteArray("\\H").repeated(125)); // 2 MB
    chunks.append("end");
    EXPECT_EQ(mtext(chunks), QStringLiteral("end"));
}
