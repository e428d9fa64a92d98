// The viewer mouse router: event order, minimum move, snapping, cursors and
// the xor copy outline, against a fake viewer.
#include "drawings/ui/mouse_router.h"
#include "viewer_test_support.h"

#include "foundation/standard_tables.h"
#include "platform/ui/cursors.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Stands in for a viewer by returning settable values to the router and recording what the router
// asks of it. Tests drive the router through the handlers it installs on this object, so no window
// has to be shown.
class FakeViewer : public TQMRCustomViewer {
public:
    FakeViewer()
    {
        back.fill(Qt::darkCyan);
        painter = std::make_unique<QPainter>(&back);
    }
    // In percent: the router's Zoom() is 100 / scale, so 400 gives 0.25.
    double scale = 100;
    int dpi = 100;
    int w = 800, h = 600;
    bool cad = false;
    bool entitySnap = false;
    TCursor takeoff = 0;
    QMenu* menu = nullptr;
    std::vector<TQMRRealPoint> magCentres;
    std::vector<QRect> changed;
    int invalidations = 0;
    // Declared before painter, so the painter is destroyed first; a QPainter must not outlive the
    // image it is active on.
    QImage back{200, 200, QImage::Format_RGB32};
    std::unique_ptr<QPainter> painter;

    double Scale() override { return scale; }
    int DpiX() override { return dpi; }
    int LogicalWidth() override { return w; }
    int LogicalHeight() override { return h; }
    bool IsCADViewer() const override { return cad; }
    bool SupportsEntitySnap() override { return entitySnap; }
    // A fixed point, whatever is passed in, so a result of (7, 7) proves that object snap was
    // used.
    TQMRRealPoint GetObjectPoint(const TQMRRealPoint&) override { return MakeRealPoint(7, 7); }
    TCursor TakeoffCursor() override { return takeoff; }
    void setTakeoffCursor(TCursor v) override { takeoff = v; }
    void ChangeTakeoffCursor(TCursor v) override { takeoff = v; }
    QMenu* ViewPopupMenu() override { return menu; }
    void setViewPopupMenu(QMenu* m) override { menu = m; }
    void UpdateMagWindow(const TQMRRealPoint& p) override { magCentres.push_back(p); }
    QPainter* DrawCanvas() override { return painter.get(); }
    void CanvasChanged(const QRect& r) override { changed.push_back(r); }
    void InvalidateControl() override { ++invalidations; }
};

struct RouterFixture : ::testing::Test {
    // Declared before router, so the router is destroyed first and can still unhook itself from a
    // living viewer.
    FakeViewer viewer;
    TQMRViewerMouseIF router;
    std::vector<std::string> log;

    // setViewer puts the router's handlers on the viewer, and the router's own events then write
    // short words to log. The digit is the button passed on and a trailing "m" means that the bool
    // argument was true. The router is left disabled, so tests that need it enabled do so
    // themselves.
    void SetUp() override
    {
        router.setViewer(&viewer);
        router.OnRubberBandOff = [this](TObject*) { log.push_back("off"); };
        router.OnMouseDown = [this](int b, TShiftState, int, int, bool m, TObject*) {
            log.push_back("down" + std::to_string(b) + (m ? "m" : ""));
        };
        router.OnMousePoint = [this](int b, TShiftState, int, int, bool m, TObject* s) {
            // The viewer passes itself as sender, but the router must report itself.
            EXPECT_EQ(s, static_cast<TObject*>(&router));
            log.push_back("point" + std::to_string(b) + (m ? "m" : ""));
        };
        router.OnMouseUp = [this](int b, TShiftState, int, int, bool, TObject*) {
            log.push_back("up" + std::to_string(b));
        };
        router.OnMouseMove = [this](TShiftState, int, int, TObject*) { log.push_back("move"); };
        router.OnMouseEnter = [this](TObject*) { log.push_back("enter"); };
        router.OnMouseExit = [this](TObject*) { log.push_back("exit"); };
    }
    // This and the next two helpers call the viewer's handlers, the way real mouse input arrives,
    // and not the router directly.
    void down(TMouseButton b, TShiftState s = {}, int x = 10, int y = 10) { viewer.OnMouseDown(b, s, x, y, &viewer); }
    void moveTo(int x, int y, TShiftState s = {}) { viewer.OnMouseMove(s, x, y, &viewer); }
    void up(TMouseButton b, TShiftState s = {}, int x = 10, int y = 10) { viewer.OnMouseUp(b, s, x, y, &viewer); }
    using Log = std::vector<std::string>;
};

} // namespace

TEST_F(RouterFixture, EventOrderForEachMouseAction)
{
    router.setEnabled(true);
    router.setMouseAction(osm_Draw);
    down(mbLeft);
    EXPECT_EQ(router.Button(), 1);
    up(mbLeft);
    EXPECT_EQ(router.Button(), 0);
    // A press gives down before point, a release gives point before up. Both release events carry
    // 0, so the button is already cleared when they are sent.
    EXPECT_EQ(log, (Log{"down1", "point1", "point0", "up0"}));

    // With these actions a left press is neither reported nor remembered as the pressed button,
    // and so its release stays silent too.
    for (TOSMouseAction action : {osm_None, osm_ZoomIn, osm_ZoomOut, osm_ZoomSel, osm_Pan}) {
        log.clear();
        router.setMouseAction(action);
        down(mbLeft);
        EXPECT_EQ(router.Button(), 0);
        up(mbLeft);
        EXPECT_TRUE(log.empty()) << int(action);
    }
    router.setMouseAction(osm_Draw);
    log.clear();
    down(mbRight);
    up(mbRight);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(router.Button(), 0);
}

TEST_F(RouterFixture, ShiftOrCtrlOnlySwitchesTheBandOff)
{
    router.setEnabled(true);
    router.setMouseAction(osm_Draw);
    for (TShiftState s : {TShiftState{ssShift}, TShiftState{ssCtrl}}) {
        log.clear();
        down(mbLeft, s);
        EXPECT_EQ(log, (Log{"off"}));
        EXPECT_EQ(router.Button(), 0);
        log.clear();
        // The x differs between the two passes, because a move to the position of the move before
        // is ignored and would log nothing.
        moveTo(50 + int(s.bits()), 50, s);
        EXPECT_EQ(log, (Log{"move", "off"}));
    }
}

TEST_F(RouterFixture, MovesCountOnceTheyPassTheMinimumMove)
{
    router.setEnabled(true);
    // The distance is the viewer's DPI divided by the setting: 100 / 10 = 10 drawing pixels.
    router.setMinimumMove(10); // dMinMove = 100 / 10
    EXPECT_DOUBLE_EQ(router.MinMovePixels(), 10);
    router.setOld(100, 100);
    viewer.scale = 50; // 2 drawing pixels per screen pixel
    // 5 screen pixels at scale 50 are 5 * 2 = 10 drawing pixels, which does not exceed the minimum
    // of 10, so the point comes without "m". At scale 25 the next 5 pixels are 5 * 4 = 20 and
    // count as a move.
    moveTo(105, 100);
    viewer.scale = 25;
    moveTo(100, 105);
    EXPECT_EQ(log, (Log{"move", "point0", "move", "point0m"}));
    moveTo(100, 105); // the same position: nothing
    EXPECT_EQ(log.size(), 4u);

    viewer.cad = true; // every move of a CAD viewer counts
    viewer.scale = 100;
    log.clear();
    // At scale 100 this move is at most 5 drawing pixels, below the minimum of 10, and is still
    // flagged as a move.
    moveTo(101, 100);
    EXPECT_EQ(log, (Log{"move", "point0m"}));

    // While a press is down, moves are reported only with AllowTrace.
    router.setMouseAction(osm_Draw);
    down(mbLeft);
    router.setAllowTrace(false);
    log.clear();
    moveTo(150, 150);
    // The plain move event still comes; it is the point event that is held back during the press.
    EXPECT_EQ(log, (Log{"move"}));
}

TEST_F(RouterFixture, TheAutomaticMinimumMoveFollowsTheViewSize)
{
    struct Case {
        int size;
        int minMove;
    };
    // The cases sit on both sides of each limit: up to 1110 gives 50, up to 2210 gives 20 and
    // above that 10. At 100 DPI these are 2, 5 and 10 pixels.
    const Case cases[] = {{1110, 50}, {1111, 20}, {2210, 20}, {2211, 10}, {4000, 10}};
    router.setAutoMinMove(true);
    for (const Case& c : cases) {
        viewer.w = c.size;
        viewer.h = 10;
        router.UpdateMinMove();
        EXPECT_EQ(router.MinimumMove(), c.minMove) << c.size;
        EXPECT_DOUBLE_EQ(router.MinMovePixels(), 100.0 / c.minMove) << c.size;
    }
    // Setting a value by hand switches the automatic choice off, so a later size change cannot
    // overwrite it.
    router.setMinimumMove(5);
    EXPECT_FALSE(router.AutoMinMove());
}

TEST_F(RouterFixture, EnterExitAndEnabling)
{
    bool opened = false;
    router.OnOpenChange = [&](bool open, TObject*) { opened = open; };
    viewer.OnMouseEnter(&viewer);
    viewer.OnMouseExit(&viewer);
    // Entering is not reported by a disabled router, while leaving is.
    EXPECT_EQ(log, (Log{"off", "exit"})); // exit also while disabled

    QMenu menu;
    router.setPopupMenu(&menu);
    router.setTakeOffCursor(1781);
    // While disabled the router just stores the cursor and menu; they reach the viewer when it is
    // enabled.
    EXPECT_EQ(viewer.takeoff, 0);
    router.setEnabled(true);
    EXPECT_TRUE(opened);
    EXPECT_EQ(viewer.takeoff, 1781);
    EXPECT_EQ(viewer.menu, &menu);
    log.clear();
    viewer.OnMouseEnter(&viewer);
    EXPECT_EQ(log, (Log{"off", "enter"}));
    router.setEnabled(false);
    EXPECT_FALSE(opened);
    EXPECT_EQ(viewer.takeoff, platform::crDefault);
    // In edit mode the selection cursor takes the place of the takeoff cursor at the next
    // enabling.
    router.setEditMode(true);
    router.setSelectionCursor(1784);
    router.setEnabled(true);
    EXPECT_EQ(viewer.takeoff, 1784);

    router.Disable();
    log.clear();
    down(mbLeft);
    EXPECT_TRUE(log.empty());
    router.Enable();
    EXPECT_TRUE(router.Enabled());
}

TEST_F(RouterFixture, AngleSnapAboutTheOrigin)
{
    router.setRubberBand(MakeRealPoint(100, 50));
    const double r = 200;
    // Gives the point 200 pixels from the origin (100, 50) in the direction deg.
    auto at = [&](double deg) {
        return MakeRealPoint(100 + r * std::cos(deg * M_PI / 180), 50 + r * std::sin(deg * M_PI / 180));
    };
    struct Case {
        int index;
        double deg;
        double snapped;
    };
    // Index 3 snaps to steps of 90 degrees, 2 to 45 and 1 to 30, each to the nearest step: 44 goes
    // to 0 and 46 to 90 with index 3, and 44 goes to 30 with index 1.
    const Case cases[] = {{3, 44, 0}, {3, 46, 90}, {3, -46, -90}, {3, 179, 180},
                          {2, 30, 45}, {2, 20, 0},  {1, 44, 30},  {1, -16, -30}};
    for (const Case& c : cases) {
        router.setSnapAngleIndex(c.index);
        const TQMRRealPoint p = at(c.deg);
        const TQMRRealPoint s = router.TestRubberBand(p.X, p.Y);
        // The result is the point projected onto the snapped direction, not turned at full length.
        // For 46 degrees snapped to 90 the length is 200 * cos(44°), about 143.9, so the point
        // lands near (100, 193.9).
        const double along = r * std::cos((c.deg - c.snapped) * M_PI / 180);
        EXPECT_NEAR(s.X, 100 + along * std::cos(c.snapped * M_PI / 180), 1e-9) << c.index << " " << c.deg;
        EXPECT_NEAR(s.Y, 50 + along * std::sin(c.snapped * M_PI / 180), 1e-9) << c.index << " " << c.deg;
    }
    // Every tested point also moves the magnifier once.
    EXPECT_EQ(viewer.magCentres.size(), std::size(cases));
}

TEST_F(RouterFixture, GridSnapAboutTheOrigin)
{
    struct Case {
        int units, index;
        double res, x, expected;
    };
    // Offsets go to the nearest multiple of the grid: 130 / 50 = 2.6 gives 3 * 50 = 150, while 130
    // / 25 = 5.2 gives 125. 149 and 299 lie just below the halfway points of their grids and go
    // down. For metric units 254 pixels per inch make 100 per centimetre.
    const Case cases[] = {
        {UnitsArchitectural, 2, 200, 130, 150},  // 50-pixel grid
        {UnitsEngineering, 1, 200, 130, 125},    // 25
        {UnitsArchitectural, 3, 200, 149, 100},  // 100
        {UnitsArchitectural, 4, 200, 299, 200},  // 200
        {UnitsMetric, 1, 254, 130, 125},         // 25 (0.25 cm)
        {UnitsMetric, 2, 254, 130, 150},         // 50
        {UnitsMetric, 3, 254, 160, 200},         // 100
        {UnitsMetric, 4, 254, 290, 200},         // 200
    };
    const TQMRRealPoint o = MakeRealPoint(1000, -20);
    router.setRubberBand(o);
    for (const Case& c : cases) {
        router.setUnits(c.units);
        router.setSnapGridIndex(c.index);
        router.setXRes(c.res);
        // x is moved right and y up by the same amount, so positive and negative offsets must
        // round to the same distance from the origin.
        const TQMRRealPoint s = router.TestRubberBand(o.X + c.x, o.Y - c.x);
        EXPECT_DOUBLE_EQ(s.X, o.X + c.expected) << c.units << " " << c.index;
        EXPECT_DOUBLE_EQ(s.Y, o.Y - c.expected) << c.units << " " << c.index;
    }
    // The default origin is the drawing's.
    TQMRViewerMouseIF bare;
    bare.setUnits(UnitsArchitectural);
    bare.setSnapGridIndex(2); // no viewer: 200 pixels per inch
    // With no rubber band set the grid starts at (0, 0): 130 goes to 150, and 20 / 50 = 0.4 goes
    // to 0.
    EXPECT_EQ(bare.TestRubberBand(130, 20), MakeRealPoint(150, 0));
}

TEST_F(RouterFixture, ObjectSnapOnlyWhereTheViewerSupportsIt)
{
    router.setSnapObject(true);
    // Snap is switched on, but a viewer without entity snap gets the point back unchanged.
    EXPECT_EQ(router.TestRubberBand(3, 4), MakeRealPoint(3, 4));
    viewer.entitySnap = true;
    EXPECT_EQ(router.TestRubberBand(3, 4), MakeRealPoint(7, 7));
}

TEST_F(RouterFixture, ZoomFollowsTheViewerScale)
{
    viewer.scale = 0;
    // A scale of 0 counts as zoom 1, which avoids dividing by it.
    EXPECT_DOUBLE_EQ(router.Zoom(), 1);
    viewer.scale = 400;
    EXPECT_DOUBLE_EQ(router.Zoom(), 0.25);
    EXPECT_EQ(router.MakeRXY(MakeRealPoint(100, 50)).X, 100 / router.XRes());
    TQMRViewerMouseIF bare;
    // Without a viewer 200 pixels per inch are assumed, so 50 / 200 = 0.25.
    EXPECT_DOUBLE_EQ(bare.MakeRXY(MakeRealPoint(100, 50)).Y, 0.25);
}

TEST_F(RouterFixture, TheRouterUnhooksFromPreviousAndDestroyedViewers)
{
    FakeViewer other;
    router.setViewer(&other);
    // Changing viewers must empty the handlers on the old one; otherwise it would go on driving
    // this router.
    EXPECT_FALSE(viewer.OnMouseDown);
    EXPECT_FALSE(viewer.OnMouseExit);
    EXPECT_TRUE(other.OnMouseMove);
    {
        // A second router takes the released viewer, and its destructor clears the handlers again
        // when the block ends.
        TQMRViewerMouseIF shortLived;
        shortLived.setViewer(&viewer);
        EXPECT_TRUE(viewer.OnMouseUp);
    }
    EXPECT_FALSE(viewer.OnMouseUp);
    EXPECT_FALSE(viewer.OnMouseEnter);
    {
        auto gone = std::make_unique<FakeViewer>();
        router.setViewer(gone.get());
    }
    // Here the viewer goes first while still attached. The router must drop its pointer, or its
    // own later unhooking would touch a destroyed object.
    EXPECT_EQ(router.Viewer(), nullptr);
}

TEST_F(RouterFixture, ZoomModesSwapTheViewerCursorAndHideTheOutline)
{
    viewer.setCursorNumber(1781);
    router.setZoomMode(zm_In);
    EXPECT_EQ(viewer.CursorNumber(), platform::crQMRZoomIn);
    router.setZoomMode(zm_Out);
    EXPECT_EQ(viewer.CursorNumber(), platform::crQMRZoomOut);
    router.setZoomMode(zm_Selection);
    EXPECT_EQ(viewer.CursorNumber(), platform::crQMRZoomSelection);
    router.setZoomMode(zm_Pan);
    EXPECT_EQ(viewer.CursorNumber(), platform::crQMRHand);
    router.setZoomMode(zm_None);
    // The modes followed one another without zm_None in between, and the cursor saved before the
    // first one still comes back.
    EXPECT_EQ(viewer.CursorNumber(), 1781);
}

TEST_F(RouterFixture, ZoomCursorsAreTheRegisteredCursorsOnTheDrawingSurface)
{
    // The owner registers its cursor resources; each zoom mode shows its own.
    struct Mode {
        TQMRZoomMode mode;
        int id;
    };
    const Mode modes[] = {{zm_In, platform::crQMRZoomIn},
                          {zm_Out, platform::crQMRZoomOut},
                          {zm_Selection, platform::crQMRZoomSelection},
                          {zm_Pan, platform::crQMRHand}};
    // A pixmap's cache key identifies its contents, and copies that share them have the same key.
    // Comparing keys therefore shows that the surface carries the registered cursor and not merely
    // some bitmap cursor.
    std::vector<qint64> keys;
    for (const Mode& m : modes) {
        QPixmap pix(16, 16);
        pix.fill(QColor::fromHsv(m.id % 360, 200, 200));
        platform::RegisterCursor(m.id, QCursor(pix, 1, 1));
        keys.push_back(platform::CursorById(m.id).pixmap().cacheKey());
    }
    viewer.setCursorNumber(platform::crCross);
    for (size_t i = 0; i < std::size(modes); ++i) {
        SCOPED_TRACE(modes[i].id);
        router.setZoomMode(modes[i].mode);
        EXPECT_EQ(viewer.CursorNumber(), modes[i].id);
        EXPECT_EQ(viewer.DrawingSurface()->cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(viewer.DrawingSurface()->cursor().pixmap().cacheKey(), keys[i]);
    }
    // Leaving zoom puts back the cursor from before the first zoom mode,
    // not the one of the mode left.
    router.setZoomMode(zm_None);
    EXPECT_EQ(viewer.CursorNumber(), platform::crCross);
    EXPECT_EQ(viewer.DrawingSurface()->cursor().shape(), Qt::CrossCursor);
    // A cursor set while no zoom mode saved one is left alone.
    viewer.setCursorNumber(platform::crQMRCursor2);
    // Nothing is saved at this point, so zm_None must not bring back the older crCross.
    router.setZoomMode(zm_None);
    EXPECT_EQ(viewer.CursorNumber(), platform::crQMRCursor2);
    for (const Mode& m : modes)
        platform::UnregisterCursor(m.id);
    // Unregistered, a zoom cursor is the arrow.
    router.setZoomMode(zm_In);
    EXPECT_EQ(viewer.DrawingSurface()->cursor().shape(), Qt::ArrowCursor);
    router.setZoomMode(zm_None);
}

TEST_F(RouterFixture, TheCopyOutlineIsDrawnInXorAndErasedExactly)
{
    const QImage blank = viewer.back.copy();
    router.setCopyArea(true);
    router.setShowCursor(true);
    // A reference to the router's own record, so the checks at the end see what setCopyArea(false)
    // resets.
    TCopyAreaCursor& c = *router.CopyAreaCursor();
    c.Allocated = true;
    // Points are relative to the cursor position. The first is repeated as the fifth to close the
    // rectangle, and Count says how many are used.
    c.Cursor = {{0, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 0}};
    c.Count = 5;
    router.setCursorXY(TPoint(40, 40));
    EXPECT_NE(viewer.back, blank);
    // With the cursor at (40, 40) the outline runs from 40 to 70 across and 40 to 60 down, so (55,
    // 40) is on its top edge.
    EXPECT_NE(viewer.back.pixel(55, 40), blank.pixel(55, 40));
    ASSERT_FALSE(viewer.changed.empty());
    // The reported area must include both end pixels: 40 to 70 is 31 columns and 40 to 60 is 21
    // rows. If it were smaller, part of the outline could stay stale on screen.
    EXPECT_TRUE(viewer.changed.back().contains(QRect(40, 40, 31, 21)));
    // Moving draws the old outline a second time in xor, which restores the pixels beneath, before
    // the new one appears.
    router.setCursorXY(TPoint(60, 70));
    EXPECT_EQ(viewer.back.pixel(55, 40), blank.pixel(55, 40));
    router.setZoomMode(zm_In); // hides the outline
    EXPECT_EQ(viewer.back, blank);
    // (-1, -1) is the position that stands for no outline.
    EXPECT_EQ(router.CursorXY(), TPoint(-1, -1));
    router.setCursorXY(TPoint(10, 10)); // blocked while zooming
    EXPECT_EQ(viewer.back, blank);
    router.setZoomMode(zm_None);
    router.setCursorXY(TPoint(10, 10));
    router.setCopyArea(false);
    EXPECT_FALSE(c.Allocated);
    EXPECT_EQ(c.Count, 0);
}

// The same outline on a real viewer, whose back image is painted again by Invalidate. Image,
// viewer and router are declared in that order, so each is destroyed before the one it uses.
TEST(RouterOnARasterViewer, InvalidateRepaintsAndPutsTheOutlineBackOnTop)
{
    TQMRLEADImage image;
    QImage page(100, 100, QImage::Format_Grayscale8);
    page.fill(200);
    image.BitmapHdl().Image = page;
    image.BitmapHdl().BitsPerPixel = 8;
    image.UpdateDrawingBitmap();
    TestLEADViewer viewer;
    viewer.resize(200, 200);
    viewer.show();
    viewer.setLEADImage(&image);
    viewer.RestoreToFullSize();
    // Copied before the router is attached, as the picture without an outline.
    const QImage blank = viewer.PaintBox()->BackImage().copy();

    TQMRViewerMouseIF router;
    router.setViewer(&viewer);
    router.setCopyArea(true);
    router.setShowCursor(true);
    TCopyAreaCursor& c = *router.CopyAreaCursor();
    c.Allocated = true;
    c.Cursor = {{0, 0}, {30, 0}, {30, 20}};
    c.Count = 3;
    router.setCursorXY(TPoint(40, 40));
    const QImage withOutline = viewer.PaintBox()->BackImage().copy();
    ASSERT_NE(withOutline, blank);
    router.Invalidate();
    // The repaint wipes the outline, so it must be drawn again exactly once; a second xor would
    // remove it.
    EXPECT_EQ(viewer.PaintBox()->BackImage(), withOutline);
    router.setCursorXY(TPoint(-1, -1));
    // Hiding is one more xor, so it gives the blank picture only if the router's idea of whether
    // the outline is drawn still matches the image after the repaint.
    EXPECT_EQ(viewer.PaintBox()->BackImage(), blank);
}
