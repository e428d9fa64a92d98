// What the CAD viewer says about entities and drawings without widgets:
// counts per layer and per layout, entity texts, point counts, the points a
// takeoff receives, outlines, the walk's rotation matrix, the information
// text and the external references.
#include "drawings/cad_entities.h"
#include "cad_viewer_fixture.h"
#include "common/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using cad::EntityKind;

namespace {

// Builds an entity from its kind, points and closed flag; everything else keeps its default, and
// callers add a radius, angles or extra data afterwards.
cad::Entity entity(EntityKind kind, std::vector<cad::Point> points, bool closed = false)
{
    cad::Entity e;
    e.kind = kind;
    e.points = std::move(points);
    e.closed = closed;
    return e;
}

// Takes degrees for readability and stores radians. The single point is the centre, here the
// origin, so arc(2, 0, 90) runs from (2, 0) to (0, 2).
cad::Entity arc(double r, double a0deg, double a1deg)
{
    cad::Entity e = entity(EntityKind::Arc, {{0, 0}});
    e.radius = r;
    e.startAngle = a0deg * M_PI / 180;
    e.endAngle = a1deg * M_PI / 180;
    return e;
}

// First and last flags of a run, as a compact text ("F..L").
QString flags(const std::vector<TCADIteratedPoint>& pts)
{
    QString s;
    // The test for both flags comes first, otherwise a lone point would read as F. A single point
    // gives "B", an open run of three gives "F.L".
    for (const TCADIteratedPoint& p : pts)
        s += p.First && p.Last ? u'B' : p.First ? u'F' : p.Last ? u'L' : u'.';
    return s;
}

} // namespace

TEST(CadEntities, CountsPerLayerIncludeTheFirstLayerAndRestoreInsertExpansion)
{
    auto d = cadfixture::plan();
    ASSERT_TRUE(d);
    QStringList names;
    for (const cad::Layer& l : d->layers)
        names << l.name;
    EXPECT_EQ(names, (QStringList{"0", "Walls", "Empty", "Doors"}));
    // The count has to be the same whichever way expansion was set, and the caller's setting must
    // survive it.
    for (bool before : {true, false}) {
        d->setAutoInsertExpansion(before);
        // Block entities count on their own layers; the insert does not count.
        EXPECT_EQ(CountEntitiesByLayer(*d, 0), (std::vector<int>{3, 2, 0, 2}));
        EXPECT_EQ(d->autoInsertExpansion(), before);
    }
    // The vector has one entry per layer whatever the layout holds, so even layout 7 gives four
    // zeros and not an empty vector.
    EXPECT_EQ(CountEntitiesByLayer(*d, 1), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(CountEntitiesByLayer(*d, 7), (std::vector<int>{0, 0, 0, 0}));
}

TEST(CadEntities, LayoutEntityCountAddsBlockContentsAndRestoresExpansion)
{
    auto d = cadfixture::plan();
    for (bool before : {true, false}) {
        d->setAutoInsertExpansion(before);
        EXPECT_EQ(CountLayoutEntities(*d, 0), 8); // 6 entities + the block's 2
        EXPECT_EQ(d->autoInsertExpansion(), before);
    }
    EXPECT_EQ(CountLayoutEntities(*d, 1), 1);
    // Indexes on either side of 0 and 1 give 0 instead of failing.
    EXPECT_EQ(CountLayoutEntities(*d, -1), 0);
    EXPECT_EQ(CountLayoutEntities(*d, 2), 0);
}

TEST(CadEntities, KindTextsPointCountsPointsAndOutlinesPerKind)
{
    // The spline has four control points but three fit points. The point count reports the 4,
    // while the takeoff points and the outline use the fit points: "F.L" and two segments.
    cad::Entity spline = entity(EntityKind::Spline, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    spline.ensureExtra().fitPoints = {{0, 0}, {1.5, 0.5}, {3, 1}};
    cad::Entity circle = entity(EntityKind::Circle, {{0, 0}});
    circle.radius = 1;
    cad::Entity text = entity(EntityKind::Text, {{0, 0}});
    cad::Entity insert = entity(EntityKind::Insert, {{0, 0}});
    cad::Entity hatch = entity(EntityKind::Hatch, {});
    // The loop repeats its first point at the end, so four points make three outline segments.
    hatch.ensureExtra().loops = {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}};

    struct Case {
        const char* name;
        cad::Entity e;
        const char* type;
        int count;
        QString flags;     // of the takeoff points
        size_t lines;      // outline segments
        size_t points;     // outline points
        cad::Point first{}; // the first takeoff point before the matrix
    };
    // The columns need not agree. Curves are split in 5 degree steps: a full circle gives 360 / 5
    // + 1 = 73 points, a quarter arc 90 / 5 + 1 = 19. Both have no outline lines because their
    // outline is made of arcs. A closed polyline counts 3 vertices but hands out 4 points, the
    // last one closing it.
    const Case cases[] = {
        {"point", entity(EntityKind::Point, {{1, 2}}), "Point Entity", 1, "B", 0, 1, {1, 2}},
        {"line", entity(EntityKind::Line, {{0, 0}, {5, 0}}), "Line Entity", 2, "FL", 1, 0},
        {"solid", entity(EntityKind::Solid, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}), "Solid Entity", 4, "F..L", 0, 0},
        {"circle", circle, "Curve Entity", 73, "F" + QString(71, u'.') + "L", 0, 0, {1, 0}},
        {"arc", arc(2, 0, 90), "Curve Entity", 19, "F" + QString(17, u'.') + "L", 0, 0, {2, 0}},
        {"open lwpolyline", entity(EntityKind::LWPolyline, {{0, 0}, {1, 0}, {1, 1}}), "PolyLine Entity", 3, "F.L", 2, 0},
        {"closed polyline", entity(EntityKind::Polyline, {{0, 0}, {1, 0}, {1, 1}}, true), "PolyLine Entity", 3,
         "F..L", 3, 0},
        {"spline", spline, "Spline Entity", 4, "F.L", 2, 0},
        {"text", text, "Text Entity", 0, "", 0, 0},
        {"insert", insert, "Insert Entity", 0, "", 0, 0},
        {"hatch", hatch, "Polygon Entity", 0, "", 3, 0},
        {"viewport", entity(EntityKind::Viewport, {{0, 0}}), "Unknown Entity", 0, "", 0, 0},
    };
    const cad::Matrix shift = cad::Matrix::translation(10, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CadEntityTypeText(&c.e, 0, false), c.type);
        EXPECT_EQ(CadEntityPointCount(c.e), c.count);
        const std::vector<TCADIteratedPoint> pts = CadEntityPoints(c.e, shift);
        EXPECT_EQ(flags(pts), c.flags);
        // Texts, inserts, hatches and viewports give no points, so front() may only be called
        // after this check. Elsewhere the first point must have gone through the matrix: the
        // circle's (1, 0) arrives as (11, 20).
        if (!pts.empty()) {
            EXPECT_EQ(pts.front().P, shift.map(c.first));
        }
        const TCADOutline o = CadEntityOutline(c.e, shift);
        EXPECT_EQ(o.Lines.size(), c.lines);
        EXPECT_EQ(o.Points.size(), c.points);
    }
    // A null entity is allowed and gets its own text, without an elevation even when one is asked
    // for.
    EXPECT_EQ(CadEntityTypeText(nullptr, 0, true), "No Entity Selected");
}

TEST(CadEntities, ArcOutlinesRunThroughStartMiddleAndEnd)
{
    // Sines and cosines round, so coordinates are compared within a small tolerance.
    const auto near = [](const cad::Point& p, double x, double y) {
        return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9;
    };
    const cad::Matrix shift = cad::Matrix::translation(10, 20);
    // A quarter arc from 0 to 90 degrees, and one crossing 0 degrees.
    TCADOutline o = CadEntityOutline(arc(2, 0, 90), shift);
    ASSERT_EQ(o.Arcs.size(), 1u);
    EXPECT_TRUE(near(o.Arcs[0][0], 12, 20));
    // The middle lies at 45 degrees, where both coordinates are 2 * cos(45) = sqrt(2) from the
    // centre.
    EXPECT_TRUE(near(o.Arcs[0][1], 10 + std::sqrt(2.0), 20 + std::sqrt(2.0)));
    EXPECT_TRUE(near(o.Arcs[0][2], 10, 22));
    // The end angle is smaller than the start angle. Averaging 270 and 90 would give 180 and the
    // point (-1, 0); the sweep through 0 gives (1, 0).
    o = CadEntityOutline(arc(1, 270, 90), cad::Matrix{});
    ASSERT_EQ(o.Arcs.size(), 1u);
    EXPECT_TRUE(near(o.Arcs[0][1], 1, 0)) << "the middle of 270 to 90 degrees lies at 0";

    // A circle is two half circles.
    cad::Entity circle = entity(EntityKind::Circle, {{0, 0}});
    circle.radius = 3;
    o = CadEntityOutline(circle, cad::Matrix::rotation(M_PI / 2));
    ASSERT_EQ(o.Arcs.size(), 2u);
    // The quarter turn moves the start (3, 0) to (0, 3). The first half ends opposite at (0, -3)
    // and the second returns to the start.
    EXPECT_TRUE(near(o.Arcs[0][0], 0, 3));
    EXPECT_TRUE(near(o.Arcs[0][2], 0, -3));
    EXPECT_TRUE(near(o.Arcs[1][2], 0, 3));

    // Stretched, it is no longer a circle: segments.
    o = CadEntityOutline(arc(2, 0, 90), cad::Matrix::scaling(2, 1));
    EXPECT_TRUE(o.Arcs.empty());
    // The 90 degrees in 5 degree steps make 18 segments. The end stays at (0, 2), as stretching x
    // does not move a point with x = 0.
    EXPECT_EQ(o.Lines.size(), 18u);
    EXPECT_TRUE(near(o.Lines.back().second, 0, 2));
}

TEST(CadEntities, AClosedPolylineEndsOnItsFirstVertexMarkedLast)
{
    const cad::Entity e = entity(EntityKind::LWPolyline, {{0, 0}, {4, 0}, {4, 3}}, true);
    const auto pts = CadEntityPoints(e, cad::Matrix{});
    ASSERT_EQ(pts.size(), 4u);
    // Three vertices give four points. The repeated first vertex carries Last but not First, so
    // the run does not look like a new one starting.
    EXPECT_EQ(pts.back(), (TCADIteratedPoint{{0, 0}, false, true}));
    const TCADOutline o = CadEntityOutline(e, cad::Matrix{});
    EXPECT_EQ(o.Lines.back(), std::make_pair(cad::Point{4, 3}, cad::Point{0, 0}));
}

TEST(CadEntities, ElevationSuffixFollowsTheDisplayLocale)
{
    const cad::Entity line = entity(EntityKind::Line, {{0, 0}, {1, 0}});
    const cad::Entity solid = entity(EntityKind::Solid, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    EXPECT_EQ(CadEntityTypeText(&line, 2.5, true), "Line Entity - 2.50");
    EXPECT_EQ(CadEntityTypeText(&line, 2.5, false), "Line Entity");
    // A solid gets no elevation suffix even when it is asked for, unlike a line.
    EXPECT_EQ(CadEntityTypeText(&solid, 2.5, true), "Solid Entity");
    // The locale changes from here to the end of the test, so the checks with a decimal point have
    // to come before it.
    testsupport::DecimalCommaLocale comma;
    // -1.125 lies exactly between two values with two decimals and is rounded away from zero.
    EXPECT_EQ(CadEntityTypeText(&line, -1.125, true), "Line Entity - -1,13");
}

TEST(CadEntities, IterationMatrixPerRotation)
{
    // The shift of 7 and 8 is there to show that the result drops it.
    const cad::Matrix skew{0.5, 0.25, -0.25, 0.5, 7, 8};
    struct Case {
        int rotation;
        cad::Matrix expected;
    };
    // Rotations are in hundredths of a degree, so 9000 is a quarter turn. Quarter and half turns
    // give exact matrices whatever the second argument is; 4500 takes the four linear values of
    // that argument and zeroes its shift.
    const Case cases[] = {
        {0, {1, 0, 0, 1, 0, 0}},       {9000, {0, 1, -1, 0, 0, 0}},  {18000, {-1, 0, 0, -1, 0, 0}},
        {-18000, {-1, 0, 0, -1, 0, 0}}, {-9000, {0, -1, 1, 0, 0, 0}}, {4500, {0.5, 0.25, -0.25, 0.5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        EXPECT_EQ(CadIterationMatrix(c.rotation, skew), c.expected);
    }
}

TEST(CadEntities, DrawingInfoTextInTwoLocalesAndWithoutADrawing)
{
    TCADDrawingFacts f;
    f.AddFileInfo = true;
    f.FileName = "/plans/a.dxf";
    f.ViewerName = "CAD";
    f.HasDrawing = true;
    f.LayoutName = "Model";
    f.IsModel = true;
    f.PureExtents = cad::Box::of(-10.25, 0, 300, 150.5);
    f.LayerCount = 4;
    f.EntitiesCount = 8;
    // Numbers have one decimal, and ties go away from zero: -10.25 shows as -10.3 and the width
    // 300 + 10.25 = 310.25 as 310.3. The corners are top left and bottom right, so the larger y
    // comes first.
    const QString dot = "File: /plans/a.dxf\n\nCAD\n\nLayout: Model\n  Model: True\nExtents (drawing units)\n"
                        "  ((-10.3, 150.5), (300.0, 0.0))\n  Width: 310.3\n  Height: 150.5\nLayers: 4\nEntities: 8\n\n";
    EXPECT_EQ(CadDrawingInfoText(f, platform::FormatSettings::Invariant()), dot);
    {
        testsupport::DecimalCommaLocale comma;
        QString expected = dot;
        // "300.0" is replaced before "0.0)", whose bracket then limits it to the last y value. The
        // minus sign in "-10.3" keeps it from matching the width, which is replaced separately.
        expected.replace("-10.3", "-10,3").replace("150.5", "150,5").replace("300.0", "300,0").replace("0.0)", "0,0)");
        expected.replace("310.3", "310,3");
        EXPECT_EQ(CadDrawingInfoText(f), expected);
    }
    TCADDrawingFacts none;
    none.ViewerName = "CAD";
    // Without a drawing the layout, extents and counts are left out altogether. The file line
    // depends only on AddFileInfo and appears even with an empty name.
    EXPECT_EQ(CadDrawingInfoText(none), "CAD\n\n\nNot a DXF/DWG File\n");
    none.AddFileInfo = true;
    EXPECT_EQ(CadDrawingInfoText(none), "File: \n\nCAD\n\n\nNot a DXF/DWG File\n");
}

TEST(CadEntities, ExternalReferencesOnlyForDwgDrawings)
{
    cad::Drawing d;
    cad::Block loaded;
    loaded.name = "site";
    loaded.isXRef = true;
    loaded.xrefPath = "C:\\Plans\\site.dwg";
    loaded.xrefLoaded = true;
    loaded.xrefResolved = "/srv/plans/refs/site.dxf";
    d.addBlock(loaded);
    cad::Block missing;
    missing.name = "grid";
    missing.isXRef = true;
    missing.xrefPath = "C:\\Plans\\grid.dwg";
    d.addBlock(missing);
    d.images.push_back({"1", "photo.png", true, "/srv/plans/images/photo.png"});
    d.images.push_back({"2", "C:\\x\\scan.tif", false, {}});

    EXPECT_TRUE(ListExternalReferences(d, "/srv/plans/a.dxf").empty());
    // The extension is compared without regard to case. The same drawing named .dxf gives an empty
    // list although it holds references.
    const TXRefCollection refs = ListExternalReferences(d, "/srv/plans/a.DWG");
    // Blocks come before images. A loaded block is listed under its resolved file, here site.dxf,
    // and a missing one under its stored path, split at the backslash. A found image gets a folder
    // relative to the drawing's own, so /srv/plans/images becomes ./images; a missing image keeps
    // its file name and loses its folder.
    const TXRefCollection expected = {
        {"site.dxf", true, "/srv/plans/refs"},
        {"grid.dwg", false, "C:\\Plans"},
        {"photo.png", true, "./images"},
        {"scan.tif", false, ""},
    };
    EXPECT_EQ(refs, expected);
}
