// The CAD viewer with its drawing: showing a file and layout, layers and
// their strings, layouts, display options, snapping with the outline of the
// entity under the mouse, the points handed to a takeoff, auto-scroll and
// the reset of a turned drawing.
#include "drawings/ui/cad_viewer.h"
#include "cad_viewer_fixture.h"

#include "drawings/cad_convert.h"
#include "platform/ui/screen.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace cadview;

namespace {

// The drawing itself is passed along with this name. The name still counts: it is part of what
// decides whether a drawing is shown anew, and its extension decides whether external references
// are listed.
const QString kPlan = QStringLiteral("/plans/plan.dxf");

// A shown 400 x 300 viewer with the plan fitted, without bars.
struct Shown {
    // The viewer gets the same drawing that g holds, so tests can change or inspect it through g
    // while it is shown. The fit comes last, after the drawing is in place and the bars are off.
    explicit Shown(std::shared_ptr<cad::Drawing> drawing = cadfixture::plan()) : g(std::move(drawing))
    {
        v.resize(400, 300);
        v.show();
        v.QMRImage()->setShowScrollBars(false);
        v.setFileNamePaged(kPlan, 0, g);
        v.RestoreToFullSize();
    }
    TQMRCustomNav& nav() { return *v.QMRImage()->Navigator(); }
    // The screen pixel of a drawing point.
    TPoint at(double x, double y) { return v.GetPoint(TFPoint{x, y, 0}); }
    // This is the viewer's own conversion, which also runs the snap search, sets the selected
    // entity and draws or erases its outline. The navigator's function of the same name gives the
    // plain mouse point, and tests compare the two. The units text is dropped.
    TFPoint coords(TPoint p)
    {
        QString units;
        return v.GetDrawingCoords(p.x(), p.y(), units);
    }
    // Renders what is pending and answers how many renders that took.
    int rendersAfter(const std::function<void()>& f)
    {
        // Earlier changes are rendered first so that they are not counted. The second
        // RenderIfNeeded then carries out what f left pending, so several changes settled by one
        // render count as 1.
        nav().RenderIfNeeded();
        const int before = nav().RenderCount();
        f();
        nav().RenderIfNeeded();
        return nav().RenderCount() - before;
    }
    // Declared before the viewer, so it is built before and destroyed after it.
    std::shared_ptr<cad::Drawing> g;
    TQMRDXFViewer_Base v;
};

struct Outline {
    std::vector<std::pair<TFPoint, TFPoint>> lines;
    std::vector<TFPoint> points;
    int curves = 0;
    // Curves are left out and have to be checked separately.
    size_t total() const { return lines.size() + points.size(); }
};

// All three handlers are set because the viewer draws no outline at all when one of them is
// missing. The handlers keep a reference to o, which must outlive them.
void recordOutline(TQMRDXFViewer_Base& v, Outline& o)
{
    v.OnDrawSelectedLine = [&o](TFPoint a, TFPoint b, TObject*) { o.lines.emplace_back(a, b); };
    v.OnDrawSelectedPoint = [&o](TFPoint p, TObject*) { o.points.push_back(p); };
    v.OnDrawSelectedCurve = [&o](TFPoint, TFPoint, TFPoint, TFPoint, TObject*) { ++o.curves; };
}

// One character for each layer in table order, the same form that UpdateLayersVisible reads:
// "1011" means that only "Walls" is hidden.
QString visibility(TQMRDXFViewer_Base& v)
{
    QString s;
    for (int i = 0; i < v.LayerCount(); ++i)
        s += v.getLayerVisible(i) ? u'1' : u'0';
    return s;
}

} // namespace

TEST(CadViewer, ShowingTheSameFilePageAndGraphicAgainKeepsTheView)
{
    Shown s;
    ASSERT_TRUE(s.v.DrawingLoaded());
    EXPECT_EQ(s.v.FileName(), kPlan);
    EXPECT_EQ(s.v.PageNo(), 0);
    EXPECT_EQ(s.v.CADGraphic(), s.g);
    // The view is moved off the fit first; otherwise a refit would give the same numbers and go
    // unnoticed.
    s.v.setScale(s.v.Scale() * 3);
    const double zoomed = s.v.Scale();
    const QPointF offset = s.nav().Offset();
    // Name, page and graphic are all the same as before, so the call must leave scale and offset
    // alone.
    s.v.setFileNamePaged(kPlan, 0, s.g);
    EXPECT_DOUBLE_EQ(s.v.Scale(), zoomed);
    EXPECT_EQ(s.nav().Offset(), offset);

    // Another page, another graphic or another name shows the drawing anew.
    s.v.setFileNamePaged(kPlan, 1, s.g);
    EXPECT_EQ(s.v.PageNo(), 1);
    auto other = cadfixture::plan();
    s.v.setFileNamePaged(kPlan, 1, other);
    EXPECT_EQ(s.v.CADGraphic(), other);
    EXPECT_TRUE(s.v.DrawingLoaded());

    // A null graphic unloads the drawing even though name and page are unchanged.
    s.v.setFileNamePaged(kPlan, 1, nullptr);
    EXPECT_FALSE(s.v.DrawingLoaded());
    EXPECT_EQ(s.v.CADGraphic(), nullptr);
    EXPECT_EQ(s.v.LayerCount(), 0);
}

TEST(CadViewer, EntityCountsPerLayerCountTheFirstLayer)
{
    Shown s;
    ASSERT_EQ(s.v.LayerCount(), 4);
    const bool has[] = {true, true, false, true};
    // In table order "0", "Walls", "Empty", "Doors". These add up to 7 while EntitiesCount gives
    // 8, the six entities in model space and the two in block "B", so one figure cannot be derived
    // from the other.
    const int counts[] = {3, 2, 0, 2};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.v.getHasEntities(i), has[i]);
        EXPECT_EQ(s.v.getLayerEntityCount(i), counts[i]);
    }
    EXPECT_EQ(s.v.EntitiesCount(), 8);
    EXPECT_TRUE(s.g->autoInsertExpansion());
}

TEST(CadViewer, LayerQueriesOutOfRangeAnswerNeutrally)
{
    Shown s;
    // One below the range, the first index past the four layers, and one far outside.
    for (int i : {-1, 4, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.v.getLayerName(i), "");
        EXPECT_TRUE(s.v.getLayerVisible(i));
        EXPECT_EQ(s.v.getLayerColor(i), TColor(0xFFFFFF));
        EXPECT_FALSE(s.v.getHasEntities(i));
        EXPECT_FALSE(s.v.getIsFrozen(i));
        EXPECT_EQ(s.v.getLayer(i), nullptr);
        // The setters must ignore a bad index as well; the two strings checked after the loop
        // would show a change to a real layer.
        s.v.setLayerVisible(i, false);
        s.v.FreezeLayer(i, true);
    }
    EXPECT_EQ(visibility(s.v), "1111");
    EXPECT_EQ(s.v.CreateFrozenLayerString(), "0000");
    EXPECT_EQ(s.v.getLayerName(3), "Doors");
    EXPECT_EQ(s.v.getLayerIndex(s.v.getLayer(2)), 2);
    EXPECT_EQ(s.v.getLayerIndex(nullptr), -1);
}

TEST(CadViewer, VisibilityStringsShortAndLong)
{
    struct Case {
        QString in;
        QString visible;
        QString out; // the string after padding
    };
    // Only '1' shows a layer, and other characters hide it: "x1?" gives hidden, visible, hidden,
    // and the missing fourth is visible. A string shorter than the layer count is filled with '1'
    // to one more than the count, so "0" becomes the five characters "01111". One that is long
    // enough is left as it is.
    const Case cases[] = {
        {"", "1111", "11111"},
        {"0", "0111", "01111"},
        {"1010", "1010", "1010"},
        {"0101111", "0101", "0101111"},
        {"x1?", "0101", "x1?11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        Shown s;
        QString str = c.in;
        // The string is passed by reference and comes back padded.
        const int renders = s.rendersAfter([&] { s.v.UpdateLayersVisible(str); });
        EXPECT_EQ(visibility(s.v), c.visible);
        EXPECT_EQ(str, c.out);
        // One render covers a change of several layers, and a string that changes no layer causes
        // none.
        EXPECT_EQ(renders, c.visible == "1111" ? 0 : 1);
    }
}

TEST(CadViewer, FrozenStringsAndTheirRedraws)
{
    Shown s;
    // Layers missing from the string count as not frozen, so "01" gives "0100".
    EXPECT_EQ(s.rendersAfter([&] { s.v.FreezeLayers("01"); }), 1);
    EXPECT_EQ(s.v.CreateFrozenLayerString(), "0100");
    EXPECT_TRUE(s.v.getIsFrozen(1));
    // A string that matches every layer changes nothing and draws nothing.
    EXPECT_EQ(s.rendersAfter([&] { s.v.FreezeLayers("0100000"); }), 0);
    EXPECT_EQ(s.rendersAfter([&] { s.v.FreezeLayers("0100"); }), 0);
    // Three layers change at once, from "0100" to "1001", and still a single render follows.
    EXPECT_EQ(s.rendersAfter([&] { s.v.FreezeLayers("1001"); }), 1);
    EXPECT_EQ(s.v.CreateFrozenLayerString(), "1001");
    s.v.FreezeLayers("");
    // An empty string thaws them all, where an empty visibility string shows them all.
    EXPECT_EQ(s.v.CreateFrozenLayerString(), "0000");
    // Inhibited changes are applied once when the inhibit ends.
    s.v.setLayerChangeInhibit(true);
    EXPECT_EQ(s.rendersAfter([&] {
        s.v.setLayerVisible(0, false);
        s.v.FreezeLayer(2, true);
    }),
              0);
    EXPECT_EQ(s.rendersAfter([&] { s.v.setLayerChangeInhibit(false); }), 1);
    EXPECT_EQ(visibility(s.v), "0111");
    EXPECT_EQ(s.v.CreateFrozenLayerString(), "0010");
}

TEST(CadViewer, LayoutsAndChangeLayout)
{
    Shown s;
    EXPECT_EQ(s.v.LayoutCount(), 2);
    // The model layout comes first although the fixture writes the "Sheet1" record before "Model",
    // so the order is not that of the records.
    EXPECT_EQ(s.v.DefaultLayoutIndex(), 0);
    EXPECT_EQ(s.v.getLayouts(-1), nullptr);
    EXPECT_EQ(s.v.getLayouts(2), nullptr);
    ASSERT_NE(s.v.getLayouts(1), nullptr);
    EXPECT_EQ(s.v.getLayouts(1)->name, "Sheet1");
    EXPECT_EQ(s.v.CurrentLayout()->name, "Model");

    s.v.ChangeLayout(s.v.getLayouts(1));
    EXPECT_EQ(s.v.CurrentLayout()->name, "Sheet1");
    EXPECT_TRUE(s.v.DrawingInfo().contains("Layout: Sheet1\n  Model: False\n"));
    // The count follows the current layout: the sheet has just its one line, against 8 in model
    // space.
    EXPECT_EQ(s.v.EntitiesCount(), 1);
    // The paper layout is shown whole.
    const TFRect e = s.v.DrawingRectangle();
    // The line runs from (0, 0) to (20, 10). Y grows upwards, so the top edge has the larger Y.
    EXPECT_DOUBLE_EQ(e.BottomRight.X, 20);
    EXPECT_DOUBLE_EQ(e.TopLeft.Y, 10);

    const double scale = s.v.Scale();
    // Changing the scale first makes a refit visible if the next call did more than nothing.
    s.v.setScale(scale * 2);
    s.v.ChangeLayout(s.v.getLayouts(1)); // the same name: nothing happens
    EXPECT_DOUBLE_EQ(s.v.Scale(), scale * 2);
    s.v.ChangeLayout(nullptr);
    EXPECT_EQ(s.v.CurrentLayout()->name, "Sheet1");
}

TEST(CadViewer, DisplayOptionsWithAndWithoutADrawing)
{
    {
        TQMRDXFViewer_Base empty;
        EXPECT_TRUE(empty.DisplayColor());
        EXPECT_TRUE(empty.DisplayWeighted());
        EXPECT_TRUE(empty.EnableHatches());
        EXPECT_FALSE(empty.CustomDraw());
        // The choice has to be held by the viewer, since there is no drawing yet to take it.
        empty.setDisplayWeighted(false);
        EXPECT_FALSE(empty.DisplayWeighted());
        EXPECT_EQ(empty.LayoutCount(), 0);
        EXPECT_EQ(empty.CurrentLayout(), nullptr);
        EXPECT_EQ(empty.EntitiesCount(), 0);
        EXPECT_TRUE(empty.DrawingInfo().endsWith("\nNot a DXF/DWG File\n"));
    }
    Shown s;
    // The reference stays in use after the next drawing is shown, so the checks at the end read
    // the same options object.
    cad::PaintOptions& o = s.nav().DisplayOptions();
    EXPECT_TRUE(s.v.DisplayColor());
    EXPECT_TRUE(s.v.DisplayWeighted());
    EXPECT_TRUE(s.v.DisplayWhiteBackground());
    s.v.setDisplayColor(false);
    EXPECT_FALSE(o.color);
    EXPECT_FALSE(s.v.DisplayColor());
    s.v.setDisplayWeighted(false);
    EXPECT_FALSE(o.lineWeights);
    s.v.setDisplayWhiteBackground(false);
    // The default colour turns white along with the black background; otherwise entities drawn in
    // it would vanish into the ground.
    EXPECT_EQ(o.background, 0);
    EXPECT_EQ(o.defaultColor, 0xFFFFFF);
    EXPECT_FALSE(s.v.DisplayWhiteBackground());
    s.v.setEnableHatches(false);
    EXPECT_FALSE(o.hatches);
    EXPECT_FALSE(s.v.EnableHatches());
    // A new drawing starts in colour with hatches on a white ground and
    // keeps the line-weight choice.
    s.v.setFileNamePaged("/plans/other.dxf", 0, cadfixture::plan());
    EXPECT_TRUE(o.color);
    EXPECT_TRUE(o.hatches);
    EXPECT_FALSE(o.lineWeights);
    EXPECT_EQ(o.background, 0xFFFFFF);
}

TEST(CadViewer, FixedAnswersAndExtents)
{
    Shown s;
    EXPECT_EQ(s.v.DpiX(), 100);
    EXPECT_EQ(s.v.DpiY(), 100);
    // The resolution is fixed, so setting it has no effect.
    s.v.setDpiX(300);
    EXPECT_EQ(s.v.DpiX(), 100);
    EXPECT_EQ(s.v.FitScale(), 1.0);
    EXPECT_TRUE(s.v.SupportsEntitySnap());
    // Model extents run from (0,0) to (410,160): the insert's line ends at 410.
    EXPECT_EQ(s.v.DrawingOrigin(), MakeRealPoint(0, 0));
    // The height comes from the circle: centre 150 plus radius 10 gives 160.
    EXPECT_EQ(s.v.DrawingExtents(), MakeRealPoint(410, 160));
    EXPECT_EQ(s.v.ViewerSize(), TPoint(400, 300));
}

TEST(CadViewer, SnapModesFindTheirPoints)
{
    Shown s;
    EXPECT_EQ(s.v.SnapMask(), 0u);
    s.v.setEntitySnap(true);
    EXPECT_EQ(s.v.SnapMask(), TQMRDXFViewer_Base::kEntitySnapMask);
    // Half an inch on the screen, in pixels, so the reach in drawing units shrinks as the view is
    // zoomed in.
    EXPECT_EQ(s.v.SnapDistance(), platform::ScreenPixelsPerInch() / 2);
    struct Case {
        const char* name;
        TFPoint near; // where the mouse is, a little off the point
        TFPoint snapped;
        unsigned mode;
        const char* type;
        int count;
    };
    // The plan is 410 units wide on 400 pixels, so a unit is a little under one pixel and the
    // offsets here are well within reach. The last column is the entity's point count; the closed
    // polyline has 3, without the return to its start.
    const Case cases[] = {
        {"line end", {101, 1, 0}, {100, 0, 0}, cad::SnapEnd, "Line Entity - 0.00", 2},
        {"line middle", {50.5, 0.6, 0}, {50, 0, 0}, cad::SnapMiddle, "Line Entity - 0.00", 2},
        {"point node", {51, 99, 0}, {50, 100, 0}, cad::SnapNode, "Point Entity - 0.00", 1},
        {"circle centre", {150.5, 150.5, 0}, {150, 150, 0}, cad::SnapCenter, "Curve Entity - 0.00", 73},
        {"polyline vertex", {299, 99, 0}, {300, 100, 0}, cad::SnapEnd, "PolyLine Entity - 0.00", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The point goes to a whole pixel and back, as a real mouse position would, and the search
        // runs on the way back.
        const TFPoint p = s.coords(s.at(c.near.X, c.near.Y));
        EXPECT_NEAR(p.X, c.snapped.X, 1e-9);
        EXPECT_NEAR(p.Y, c.snapped.Y, 1e-9);
        ASSERT_NE(s.v.SelectedEntity(), nullptr);
        EXPECT_EQ(unsigned(s.v.ClosestPoint().Flag), c.mode);
        EXPECT_EQ(s.v.EntityType(), c.type);
        EXPECT_EQ(s.v.EntityCount(), c.count);
    }
    s.v.setShowElevation(false);
    // The polyline of the last case is still selected, so the text changes without a new search.
    EXPECT_EQ(s.v.EntityType(), "PolyLine Entity");

    // Nothing near: the mouse's own point.
    const TPoint empty = s.at(350, 150);
    const TFPoint plain = s.nav().GetDrawingCoords(empty.x(), empty.y());
    const TFPoint p = s.coords(empty);
    EXPECT_EQ(p.X, plain.X);
    EXPECT_EQ(p.Y, plain.Y);
    EXPECT_EQ(s.v.SelectedEntity(), nullptr);
    EXPECT_EQ(s.v.EntityType(), "No Entity Selected");
    EXPECT_EQ(s.v.EntityCount(), 0);

    // Snapping off: no search at all.
    s.v.setEntitySnap(false);
    EXPECT_EQ(s.v.SnapMask(), 0u);
    // The same spot snapped to (100, 0) in the first case, so only the switch can explain a plain
    // answer here.
    const TPoint nearEnd = s.at(101, 1);
    const TFPoint off = s.coords(nearEnd);
    EXPECT_EQ(off.X, s.nav().GetDrawingCoords(nearEnd.x(), nearEnd.y()).X);
}

TEST(CadViewer, HiddenLayersAreNotSnapped)
{
    Shown s;
    s.v.setEntitySnap(true);
    // The second character hides "Walls", whose line ends at (100, 50), right beside the point
    // tried below.
    QString vis = "1011";
    s.v.UpdateLayersVisible(vis);
    const TPoint nearWall = s.at(99, 51);
    const TFPoint p = s.coords(nearWall);
    EXPECT_EQ(p.X, s.nav().GetDrawingCoords(nearWall.x(), nearWall.y()).X);
    EXPECT_EQ(s.v.SelectedEntity(), nullptr);
}

TEST(CadViewer, TheOutlineIsDrawnOnceAndErasedByDrawingItAgain)
{
    Shown s;
    Outline o;
    recordOutline(s.v, o);
    // Selecting entities needs the snap search, so this alone turns the mask on without
    // setEntitySnap.
    s.v.setSelectEntityEnable(true);
    EXPECT_EQ(s.v.SnapMask(), TQMRDXFViewer_Base::kEntitySnapMask);

    s.coords(s.at(101, 1)); // the line on "0"
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_EQ(o.lines[0].second.X, 100);
    EXPECT_EQ(s.v.PenWidth() >= 1, true);
    // Drawing an outline a second time removes it, so staying on one entity must not draw again or
    // the outline would flicker away.
    s.coords(s.at(99, 0.5)); // the same line: nothing drawn
    EXPECT_EQ(o.total(), 1u);

    s.coords(s.at(301, 101)); // the closed polyline: the line is erased, 3 sides drawn
    // 1 from before, 1 to erase the line, and 3 sides of the closed polyline make 5.
    ASSERT_EQ(o.lines.size(), 5u);
    EXPECT_EQ(o.lines[1].first.X, 0);   // the line drawn again
    EXPECT_EQ(o.lines[1].second.X, 100);

    s.coords(s.at(350, 150)); // nothing there: the polyline is erased
    // Erasing repeats the polyline's 3 sides: 5 + 3 = 8.
    EXPECT_EQ(o.lines.size(), 8u);
    EXPECT_EQ(s.v.LastEntity().Entity, nullptr);

    s.coords(s.at(51, 99)); // the point entity
    EXPECT_EQ(o.points.size(), 1u);
    // With true the outline is erased by drawing it once more, so the single point is recorded
    // twice.
    s.v.ResetSelectedEntity(true);
    EXPECT_EQ(o.points.size(), 2u);
    s.v.ResetSelectedEntity(true); // nothing is selected any more
    EXPECT_EQ(o.points.size(), 2u);
    EXPECT_EQ(o.curves, 0);

    // A change of takeoff mode forgets the outline without drawing.
    s.coords(s.at(101, 1));
    const size_t drawn = o.total();
    // The selection is dropped silently, and the later ResetSelectedEntity(true) finds nothing to
    // erase.
    s.v.setTakeoffMode(tm_Line);
    EXPECT_EQ(s.v.SelectedEntity(), nullptr);
    s.v.ResetSelectedEntity(true);
    EXPECT_EQ(o.total(), drawn);
}

TEST(CadViewer, WithoutEverySelectionEventNothingIsDrawn)
{
    Shown s;
    int lines = 0;
    s.v.OnDrawSelectedLine = [&lines](TFPoint, TFPoint, TObject*) { ++lines; };
    s.v.setSelectEntityEnable(true);
    s.coords(s.at(101, 1));
    EXPECT_EQ(lines, 0);
    // Only the drawing depends on the events; the entity is still found and selected.
    EXPECT_NE(s.v.SelectedEntity(), nullptr);
}

TEST(CadViewer, IteratePointsOfTheSnappedEntity)
{
    Shown s;
    std::vector<TCADIteratedPoint> got;
    s.v.OnIteratePoint = [&got](TFPoint p, bool first, bool last, int type, TObject*) {
        EXPECT_EQ(type, 0);
        got.push_back({ToCadPoint(p), first, last});
    };
    s.v.IterateEntityPoints(); // nothing snapped
    EXPECT_TRUE(got.empty());
    s.v.setEntitySnap(true);
    s.coords(s.at(299, 99));
    s.v.IterateEntityPoints();
    // The closed polyline repeats its first corner at the end, so three corners give four points.
    // The first and last flags mark the ends of the run.
    const std::vector<TCADIteratedPoint> closed = {
        {{200, 0}, true, false}, {{300, 0}, false, false}, {{300, 100}, false, false}, {{200, 0}, false, true}};
    EXPECT_EQ(got, closed);

    // The block's line comes in drawing coordinates, through the insert.
    got.clear();
    // The insert stands at (400, 0), so the block's line from 0 to 10 runs from 400 to 410.
    s.coords(s.at(409, 1));
    s.v.IterateEntityPoints();
    const std::vector<TCADIteratedPoint> blockLine = {{{400, 0}, true, false}, {{410, 0}, false, true}};
    EXPECT_EQ(got, blockLine);

    // A layer hidden after the snap gives nothing.
    got.clear();
    // The block's line is on "0" while its insert is on "Doors", so hiding "0" is enough.
    // Visibility is checked when the points are asked for, not just at the snap.
    s.v.setLayerVisible(0, false);
    s.v.IterateEntityPoints();
    EXPECT_TRUE(got.empty());
}

TEST(CadViewer, AutoScrollStepsAndItsLimits)
{
    struct Case {
        TQMRScrollMode mode;
        QPointF step;
    };
    // A step is one twentieth of the client: 400 / 20 = 20 across and 300 / 20 = 15 down. The
    // picture moves against the scroll direction, so scrolling left shifts it right. Opposite
    // directions cancel out.
    const Case cases[] = {
        {TQMRScrollMode{sm_Left}, {20, 0}},
        {TQMRScrollMode{sm_Right}, {-20, 0}},
        {TQMRScrollMode{sm_Up}, {0, 15}},
        {TQMRScrollMode{sm_Down}, {0, -15}},
        {TQMRScrollMode{sm_Left, sm_Down}, {20, -15}},
        {TQMRScrollMode{sm_Left, sm_Right}, {0, 0}},
    };
    for (const Case& c : cases) {
        // A new viewer for each case, so that no step starts from the offset another one left.
        Shown s;
        const QPointF before = s.nav().Offset();
        s.v.DoAutoScroll(c.mode);
        EXPECT_EQ(s.nav().Offset() - before, c.step);
    }
    // Scrolling on and on stops at the panning limit.
    Shown s;
    // 200 steps of 20 would be 4000 pixels without a limit, ten times the client's width.
    for (int i = 0; i < 200; ++i)
        s.v.DoAutoScroll(TQMRScrollMode{sm_Left});
    const QPointF stopped = s.nav().Offset();
    s.v.DoAutoScroll(TQMRScrollMode{sm_Left});
    EXPECT_EQ(s.nav().Offset(), stopped);
    EXPECT_LT(stopped.x(), 400);
}

TEST(CadViewer, ResetDrawingTurnsBackAndReloadsTheMatrix)
{
    Shown s;
    std::vector<int> rotations;
    s.v.OnRotateImage = [&rotations](int r, TObject*) { rotations.push_back(r); };
    s.v.doRotate(9000, 0);
    s.v.LoadMatrix();
    // A quarter turn, with no shift in the last two numbers.
    EXPECT_EQ(s.v.IterationMatrix(), (cad::Matrix{0, 1, -1, 0, 0, 0}));
    EXPECT_EQ(s.g->rotationMatrix(), s.v.IterationMatrix());
    s.v.ResetDrawing();
    EXPECT_EQ(s.v.Rotation(), 0);
    EXPECT_EQ(s.g->rotation(), 0);
    // Turning back raises the event too, with the new angle 0.
    EXPECT_EQ(rotations.back(), 0);
    EXPECT_EQ(s.v.IterationMatrix(), cad::Matrix{});
    s.v.setRotation(-18000);
    // setRotation reloads the matrix by itself, without LoadMatrix. A half turn gives the same
    // matrix in either direction.
    EXPECT_EQ(s.v.IterationMatrix(), (cad::Matrix{-1, 0, 0, -1, 0, 0}));
}

TEST(CadViewer, PaintInhibitReleaseRaisesOnPaintOnce)
{
    Shown s;
    int paints = 0;
    s.v.OnPaint = [&paints](TObject*) { ++paints; };
    // Repeating a call makes no difference to the count: two inhibits raise nothing, and two
    // releases raise OnPaint once in all.
    s.v.setPaintInhibit(true);
    s.v.setPaintInhibit(true);
    EXPECT_EQ(paints, 0);
    s.v.setPaintInhibit(false);
    s.v.setPaintInhibit(false);
    EXPECT_EQ(paints, 1);
}

TEST(CadViewer, ExternalReferencesOfTheShownDrawingAndTheSearchPaths)
{
    Shown s;
    cad::Block ref;
    ref.name = "site";
    ref.isXRef = true;
    ref.xrefPath = "C:\\Plans\\site.dwg";
    s.g->addBlock(ref);
    EXPECT_TRUE(s.v.ExternalReferences().empty()); // a DXF drawing lists none
    // The same drawing under a .dwg name now lists its reference: the extension decides. The
    // stored path is split at the last backslash into file name and folder.
    s.v.setFileNamePaged("/plans/plan.dwg", 0, s.g);
    const TXRefCollection expected = {{"site.dwg", false, "C:\\Plans"}};
    EXPECT_EQ(s.v.ExternalReferences(), expected);
    EXPECT_EQ(s.v.ExternalReferences(), expected); // refilled, not appended

    s.v.setXRefSearchPaths(" /srv/a \n\n/srv/b");
    // Paths are trimmed and blank lines dropped, and the panel gets the same list.
    EXPECT_EQ(s.v.XRefSearchPaths(), "/srv/a\n/srv/b");
    ASSERT_NE(s.v.QMRImage()->XRefSearchPath(), nullptr);
    EXPECT_EQ(*s.v.QMRImage()->XRefSearchPath(), (QStringList{"/srv/a", "/srv/b"}));
}

TEST(CadViewer, DrawRectPaintsAPartOfTheDrawing)
{
    Shown s;
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&image);
        // The wall line at Y 50 across the middle of the target.
        s.v.DrawRect(&p, TFRect{TFPoint{0, 100, 0}, TFPoint{100, 0, 0}}, TRect{0, 0, 100, 100});
    }
    int dark = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 45; y < 55; ++y)
            dark += image.pixelColor(x, y) != QColor(Qt::white);
    // The line crosses all 100 columns. Asking for more than half of that in rows 45 to 54 leaves
    // room for how the line is drawn at its edges.
    EXPECT_GT(dark, 50);
}
