/*
 * Checks which point a snap query offers for a cursor position. Most tests use one fixed drawing,
 * built as DXF text and read back, whose round coordinates let the answers be worked out by hand.
 * Some then change a layer or the rotation and ask again, so they also show that a query follows
 * the drawing's present state. The last test uses random entities to compare indexed queries with
 * full scans.
 */
#include "platform/cad/cad_dxf_reader.h"
#include "platform/cad/cad_snap.h"
#include "tests/platform_cad/dxf_fixture.h"

#include <gtest/gtest.h>

#include <random>

using cadtest::Dxf;
using namespace cad;

namespace {

std::unique_ptr<Drawing> geometry()
{
    Dxf d;
    d.header("AC1015").layerTable();
    d.layer("0", 7).layer("A", 1);
    d.endLayerTable();
    d.section("BLOCKS").block("U").circle(0, 0, 1).endblk().endsec();
    d.section("ENTITIES");
    d.line(0, 0, 10, 0, "A").line(5, -5, 5, 5);
    d.circle(30, 0, 5);
    // Centre (50, 0), radius 5, from 0 to 180 degrees: the ends are (55, 0) and (45, 0) and the
    // middle is (50, 5).
    d.pair(0, "ARC").pair(8, "0").pair(10, 50.0).pair(20, 0.0).pair(40, 5.0).pair(50, 0.0).pair(51, 180.0);
    d.pair(0, "POINT").pair(8, "0").pair(10, 70.0).pair(20, 0.0);
    d.pair(0, "TEXT").pair(8, "0").pair(10, 80.0).pair(20, 0.0).pair(40, 1.0).pair(1, "T");
    // Puts the unit circle of block U at (90, 0), so its outline crosses the x axis at (91, 0).
    d.insert("U", 90, 0);
    // Each 10/20 pair is one vertex, in order: (0, 20), (10, 20), (10, 30). The second segment
    // therefore has its middle at (10, 25).
    d.pair(0, "LWPOLYLINE").pair(8, "0").pair(70, 0).pair(10, 0.0).pair(20, 20.0).pair(10, 10.0).pair(20, 20.0)
        .pair(10, 10.0).pair(20, 30.0);
    d.endsec().eof();
    ReadResult r = readDxf(d.bytes());
    // EXPECT and not ASSERT, which would need a function returning void.
    EXPECT_TRUE(r.drawing) << r.error.toStdString();
    return std::move(r.drawing);
}

// One query and its answer. `expect` and `mode` are compared only when `found` is true; `base` is
// the point that perpendicular and parallel snaps start from.
struct SnapCase {
    const char* name;
    Point at;
    unsigned modes;
    std::optional<Point> base;
    bool found;
    Point expect;
    SnapMode mode;
};

} // namespace

TEST(Snap, EachModeOnKnownGeometry)
{
    auto d = geometry();
    // From base (3, 10) the perpendicular foot on the line y = 0 is (3, 0). The parallel through
    // base (20, 0.5) is y = 0.5, and the cursor at x = 8 lands on (8, 0.5). From the outline, the
    // centre is found though it is over 5 units from the cursor. In the SnapAll case the nearest
    // point (0.3, 0) is 0.2 away and the end (0, 0) about 0.36, yet the end wins.
    const SnapCase cases[] = {
        {"end", {0.3, 0.2}, SnapEnd, {}, true, {0, 0}, SnapEnd},
        {"middle", {5.3, 0.3}, SnapMiddle, {}, true, {5, 0}, SnapMiddle},
        {"intersection", {5.2, 0.2}, SnapIntersection, {}, true, {5, 0}, SnapIntersection},
        {"centre from the centre", {30.2, 0.1}, SnapCenter, {}, true, {30, 0}, SnapCenter},
        {"centre from the outline", {35.1, 0.2}, SnapCenter, {}, true, {30, 0}, SnapCenter},
        {"node", {70.2, 0.2}, SnapNode, {}, true, {70, 0}, SnapNode},
        {"text insertion", {80.1, 0.1}, SnapInsert, {}, true, {80, 0}, SnapInsert},
        {"block insertion", {90.2, 0}, SnapInsert, {}, true, {90, 0}, SnapInsert},
        {"nearest", {2, 0.3}, SnapNearest, {}, true, {2, 0}, SnapNearest},
        {"perpendicular", {3.2, 0.4}, SnapPerpendicular, Point{3, 10}, true, {3, 0}, SnapPerpendicular},
        {"perpendicular without base", {3.2, 0.4}, SnapPerpendicular, {}, false, {}, SnapNone},
        {"parallel", {8, 0.2}, SnapParallel, Point{20, 0.5}, true, {8, 0.5}, SnapParallel},
        {"parallel without base", {8, 0.2}, SnapParallel, {}, false, {}, SnapNone},
        {"arc end", {45.1, 0.1}, SnapEnd, {}, true, {45, 0}, SnapEnd},
        {"arc middle", {50.1, 5.1}, SnapMiddle, {}, true, {50, 5}, SnapMiddle},
        {"polyline vertex", {10.2, 20.3}, SnapEnd, {}, true, {10, 20}, SnapEnd},
        {"polyline segment middle", {10.2, 25.1}, SnapMiddle, {}, true, {10, 25}, SnapMiddle},
        {"a mode beats a nearer nearest", {0.3, 0.2}, SnapAll, {}, true, {0, 0}, SnapEnd},
        {"inside the block", {91.1, 0}, SnapNearest, {}, true, {91, 0}, SnapNearest},
        {"nothing within reach", {20, 10}, SnapAll, {}, false, {}, SnapNone},
    };
    SnapQuery q(*d);
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SnapResult r = q.find(0, c.at, 10, 0.1, c.modes, c.base);
        ASSERT_EQ(r.found, c.found);
        if (!c.found)
            continue;
        EXPECT_NEAR(r.point.x, c.expect.x, 1e-9);
        EXPECT_NEAR(r.point.y, c.expect.y, 1e-9);
        EXPECT_EQ(r.mode, c.mode);
        ASSERT_TRUE(r.entity);
    }
}

TEST(Snap, AnswerGivesEntityAndTransform)
{
    auto d = geometry();
    // The entity is the circle inside the block, not the insert; the matrix carries block
    // coordinates into the drawing, so (0, 0) becomes (90, 0).
    const SnapResult r = SnapQuery(*d).find(0, {91.1, 0.1}, 10, 0.1, SnapNearest);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.entity->kind, EntityKind::Circle);
    EXPECT_EQ(r.matrix.map({0, 0}), (Point{90, 0}));
}

TEST(Snap, HiddenAndFrozenLayersAreNeverSnapped)
{
    auto d = geometry();
    // One query object serves all the steps, so layer flags must be read at each find and not kept
    // from its construction.
    SnapQuery q(*d);
    const int a = d->layerIndex("A");
    ASSERT_TRUE(q.find(0, {0.3, 0.2}, 10, 0.1, SnapEnd).found);
    d->layers[size_t(a)].visible = false;
    EXPECT_FALSE(q.find(0, {0.3, 0.2}, 10, 0.1, SnapEnd).found);
    // Made visible again so that the next refusal can only come from `frozen`.
    d->layers[size_t(a)].visible = true;
    d->layers[size_t(a)].frozen = true;
    EXPECT_FALSE(q.find(0, {0.3, 0.2}, 10, 0.1, SnapEnd).found);
}

TEST(Snap, AnswersFollowTheRotation)
{
    auto d = geometry();
    // The line end (10, 0) is expected at (0, 10) afterwards, so 9000 is a quarter turn
    // counter-clockwise.
    d->setRotation(9000);
    const SnapResult r = SnapQuery(*d).find(0, {0.2, 9.8}, 10, 0.1, SnapEnd);
    ASSERT_TRUE(r.found);
    EXPECT_NEAR(r.point.x, 0, 1e-12);
    EXPECT_NEAR(r.point.y, 10, 1e-12);
    d->setRotation(0);
    EXPECT_FALSE(SnapQuery(*d).find(0, {0.2, 9.8}, 10, 0.1, SnapEnd).found);
}

TEST(Snap, IndexGivesTheAnswersOfAFullScan)
{
    // A fixed seed gives the same drawing and cursors on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(24);
    std::uniform_real_distribution<double> u(0, 100);
    Dxf d;
    d.header("AC1015").section("ENTITIES");
    for (int i = 0; i < 300; ++i) {
        switch (i % 3) {
        case 0: d.line(u(rng), u(rng), u(rng), u(rng)); break;
        case 1: d.circle(u(rng), u(rng), u(rng) / 10); break;
        default:
            d.pair(0, "ARC").pair(8, "0").pair(10, u(rng)).pair(20, u(rng)).pair(40, u(rng) / 10)
                .pair(50, u(rng) * 3.6).pair(51, u(rng) * 3.6);
        }
    }
    d.endsec().eof();
    ReadResult r = readDxf(d.bytes());
    ASSERT_TRUE(r.drawing);
    SnapQuery indexed(*r.drawing), scan(*r.drawing);
    scan.setUseIndex(false);
    int found = 0;
    for (int i = 0; i < 300; ++i) {
        const Point at{u(rng), u(rng)};
        // Odd rounds have a base point, so perpendicular and parallel snaps take part in half of
        // them.
        const std::optional<Point> base = i % 2 ? std::optional<Point>(Point{u(rng), u(rng)}) : std::nullopt;
        const SnapResult a = indexed.find(0, at, 8, 0.25, SnapAll, base);
        const SnapResult b = scan.find(0, at, 8, 0.25, SnapAll, base);
        ASSERT_EQ(a.found, b.found) << i;
        if (!a.found)
            continue;
        ++found;
        // Compared exactly, without a tolerance: the index may narrow the candidates but must not
        // change the arithmetic or which entity wins. Entities compare by identity because both
        // queries read the same drawing.
        EXPECT_EQ(a.point, b.point) << i;
        EXPECT_EQ(a.mode, b.mode) << i;
        EXPECT_EQ(a.entity, b.entity) << i;
    }
    // Without this the test would also pass if both queries found nothing.
    EXPECT_GT(found, 50);
}
