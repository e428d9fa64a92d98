// The CAD navigator and panel: the view mapping, fit and viewport, the
// initial rectangle, the wheel, the resize timer, scroll bars, panning
// limits, turns, loading and the scale range.
#include "drawings/ui/cad_panel.h"
#include "drawings/ui/custom_viewer.h"
#include "cad_view_support.h"

#include "platform/ui/cursors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace cadview;

namespace {

TShiftState keys(bool shift, bool ctrl)
{
    TShiftState s;
    if (shift)
        s.include(ssShift);
    if (ctrl)
        s.include(ssCtrl);
    return s;
}

// A shown panel of 400 x 300 pixels; without scroll bars unless asked.
struct Panel {
    // Showing the panel delivers its first resize, which opening a viewport depends on. The bars
    // are set before that, so that without them the navigator has the full 400 x 300 pixels the
    // tests calculate with.
    explicit Panel(bool bars = false)
    {
        image.setShowScrollBars(bars);
        image.resize(400, 300);
        image.show();
    }
    TQMRCustomNav& nav() { return *image.Navigator(); }
    TQMRsgImage image;
};

// Z is not compared. The tolerance absorbs floating point noise and is far below a pixel at the
// scales used here.
void expectRect(const TFRect& r, double l, double t, double rr, double b)
{
    EXPECT_NEAR(r.TopLeft.X, l, 1e-9);
    EXPECT_NEAR(r.TopLeft.Y, t, 1e-9);
    EXPECT_NEAR(r.BottomRight.X, rr, 1e-9);
    EXPECT_NEAR(r.BottomRight.Y, b, 1e-9);
}

} // namespace

TEST(CadNavigator, TransformRectangleTurnsQuarterAndHalfTurnsOnly)
{
    TQMRCustomNav nav;
    const TFRect in{TFPoint{10, 50, 7}, TFPoint{40, 30, 7}}; // 30 wide, 20 high, centre (25, 40)
    struct Case {
        int rotation;
        double l, t, r, b;
    };
    // Rotation counts in hundredths of a degree. The rectangle's centre turns about the origin,
    // but width and height are not swapped, even for a quarter turn. At 18000 the centre (25, 40)
    // goes to (-25, -40), and half of 30 x 20 on each side gives -40, -30, -10, -50.
    const Case cases[] = {
        {0, 10, 50, 40, 30},       // unchanged (Z kept)
        {9000, -55, 35, -25, 15},  // centre (-40, 25), own width and height
        {-9000, 25, -15, 55, -35}, // centre (40, -25)
        {18000, -40, -30, -10, -50},
        {4500, 10, 50, 40, 30}, // an angle it does not know: the input
    };
    for (const Case& c : cases) {
        nav.setRotation(c.rotation);
        SCOPED_TRACE(c.rotation);
        expectRect(nav.TransformRectangle(in), c.l, c.t, c.r, c.b);
    }
}

TEST(CadNavigator, UpdateCursorPicksTheToolByModifierKeys)
{
    // Tool 0 shows the takeoff cursor set here; the other tools in the table have fixed cursor
    // numbers.
    TQMRCustomNav nav;
    nav.setTakeoffCursor(platform::crCross);
    std::vector<bool> takeoff;
    nav.OnUpdateCursor = [&](bool is, TObject*) { takeoff.push_back(is); };
    struct Case {
        TTool tool, shift, ctrl, ctrlShift;
        bool s, c;
        TCursor cursor;
        bool mouseRect;
    };
    // The keys choose which of the four tools counts: none, Shift, Ctrl or both. In the first four
    // rows the same set of tools therefore gives four cursors. Tool 2 also turns the mouse
    // rectangle on, whether it comes from the keys or is the main tool.
    const Case cases[] = {
        {0, 1, 3, 2, false, false, platform::crCross, false},
        {0, 1, 3, 2, true, false, 1785, false},
        {0, 1, 3, 2, false, true, 1787, false},
        {0, 1, 3, 2, true, true, 1788, true},
        {4, 0, 0, 0, false, false, 1785, false},
        {5, 0, 0, 0, false, false, 1787, false},
        {2, 0, 0, 0, false, false, 1788, true},
    };
    for (const Case& c : cases) {
        nav.setTools(c.tool, c.shift, c.ctrl, c.ctrlShift);
        nav.UpdateCursor(keys(c.s, c.c));
        EXPECT_EQ(nav.CursorNumber(), c.cursor);
        EXPECT_EQ(nav.MouseRect(), c.mouseRect);
        EXPECT_EQ(takeoff.back(), c.cursor == platform::crCross);
    }
    // A tool without a cursor leaves the cursor as it is.
    nav.setTools(9, 0, 0, 0);
    // The last case left cursor 1788 with the mouse rectangle on. The cursor stays, but the
    // rectangle is switched off and the handler is still told that this is not the takeoff.
    nav.UpdateCursor(keys(false, false));
    EXPECT_EQ(nav.CursorNumber(), 1788);
    EXPECT_FALSE(nav.MouseRect());
    EXPECT_FALSE(takeoff.back());
}

TEST(CadNavigator, FitRecordsTheInitialStateAndMapsBothWays)
{
    Panel p;
    TQMRCustomNav& nav = p.nav();
    int ranges = 0;
    p.image.setGraphic(lineDrawing(200, 100));
    // Set after setGraphic, so the count starts with the fit.
    nav.OnSetScrollsRange = [&](TObject*) { ++ranges; };
    nav.FitToSize();
    // 2 pixels a unit fits 200 x 100 into 400 x 300; the base scale is 1000 / 200.
    EXPECT_DOUBLE_EQ(nav.Scale(), 0.4);
    EXPECT_DOUBLE_EQ(nav.InitScale(), 0.4);
    EXPECT_TRUE(nav.UsingFit());
    const TRect pr = nav.PictureRect();
    // The picture is 400 x 200 pixels, centred in a height of 300, which leaves 50 above and
    // below.
    EXPECT_EQ(pr, (TRect{0, 50, 400, 250}));
    // These are the drawing coordinates of the first and last client pixels. Pixel (0, 0) lies 50
    // / 2 = 25 units above the drawing's top of 100, and pixel (399, 299) gives 399 / 2 = 199.5
    // and 125 - 299 / 2 = -24.5.
    expectRect(nav.InitPictureRect(), 0, 125, 199.5, -24.5);
    // The same rectangle with half its size added on each side: 199.5 / 2 = 99.75 across and 149.5
    // / 2 = 74.75 up and down.
    expectRect(nav.InitPictureRectExp(), -99.75, 199.75, 299.25, -99.25);
    // The fit leaves Y inverted here because the counting handler computes no scroll range, the
    // step that otherwise turns it back.
    EXPECT_EQ(nav.Inversion(), TPoint(1, -1));
    EXPECT_GE(ranges, 1);
    // The exact inverse pair, halves to even.
    for (const TPoint s : {TPoint(0, 0), TPoint(17, 233), TPoint(399, 299)})
        EXPECT_EQ(nav.GetPoint(nav.GetDrawingCoords(s.x(), s.y())), s);
    // Both checks are needed to pin the rounding: half up would give 1 here, and truncation would
    // give 1 on the next line.
    EXPECT_EQ(nav.GetPoint(TFPoint{0.25, 124.75, 0}), TPoint(0, 0));   // 0.5 -> 0
    EXPECT_EQ(nav.GetPoint(TFPoint{0.75, 124.25, 0}), TPoint(2, 2));   // 1.5 -> 2
}

TEST(CadNavigator, AViewportWiderThanTheClientIsZoomedOutToItsWidth)
{
    Panel p;
    TQMRCustomNav& nav = p.nav();
    // View height 80 and aspect 3: 240 units wide; 300 / 80 would leave it cut.
    p.image.setGraphic(drawingOf(lineDxf(0, 0, 100, 50, true, 50, 25, 80, 3)));
    ASSERT_TRUE(nav.OpenVPort());
    EXPECT_TRUE(nav.VportOpened());
    EXPECT_FALSE(nav.UsingFit());
    // Fitting the height alone would need 240 * 3.75 = 900 pixels of width. At 400 / 240 the view
    // spans 120 units on each side of its centre X of 50, hence the edges at -70 and 170.
    EXPECT_NEAR(nav.PixelsPerUnit(), 400.0 / 240, 1e-9);
    EXPECT_NEAR(nav.GetDrawingCoords(0, 150).X, -70, 1e-6);
    EXPECT_NEAR(nav.GetDrawingCoords(400, 150).X, 170, 1e-6);
    EXPECT_EQ(nav.Inversion(), TPoint(1, 1));
    EXPECT_DOUBLE_EQ(nav.InitScale(), nav.Scale());
}

TEST(CadNavigator, OpeningTheViewportWaitsForTheFirstResize)
{
    TQMRsgImage image;
    image.setShowScrollBars(false);
    image.setGraphic(drawingOf(lineDxf(0, 0, 100, 50, true, 50, 25, 50, 2)));
    EXPECT_FALSE(image.OpenVPort());
    EXPECT_FALSE(image.VportOpened());
    image.resize(200, 100);
    // Qt delivers the pending resize when the widget is shown. The viewport then opens without a
    // second call to OpenVPort, at 100 pixels / 50 units = 2, and its width of 100 units just
    // fills the 200 pixels.
    image.show();
    EXPECT_TRUE(image.VportOpened());
    EXPECT_NEAR(image.Navigator()->PixelsPerUnit(), 2, 1e-9);
}

TEST(CadNavigator, TheInitialRectangleGrowsOnZoomOutAndNeverShrinks)
{
    Panel p;
    TQMRCustomNav& nav = p.nav();
    p.image.setGraphic(lineDrawing(200, 100));
    nav.FitToSize();
    const TFRect fitted = nav.InitPictureRect();
    // AlterScale multiplies the current scale, so the steps of this test stand at 3, 1.5, 0.375
    // and 3 times the fit. The third is the one that shows more than the fit did.
    nav.AlterScale(3, false, TPoint(200, 150));
    EXPECT_EQ(nav.InitPictureRect(), fitted);
    int ranges = 0;
    nav.OnSetScrollsRange = [&](TObject*) { ++ranges; };
    nav.AlterScale(0.5, false, TPoint(200, 150)); // still inside the fitted view
    EXPECT_EQ(nav.InitPictureRect(), fitted);
    nav.AlterScale(0.25, false, TPoint(200, 150)); // now wider than the fit
    const TFRect grown = nav.InitPictureRect();
    EXPECT_GT(grown.BottomRight.X - grown.TopLeft.X, fitted.BottomRight.X - fitted.TopLeft.X);
    // The expanded rectangle has to be recomputed along with the initial one, again with half the
    // size on each side. Y grows upwards, so the top is raised and the bottom lowered.
    expectRect(nav.InitPictureRectExp(), grown.TopLeft.X - (grown.BottomRight.X - grown.TopLeft.X) / 2,
               grown.TopLeft.Y + (grown.TopLeft.Y - grown.BottomRight.Y) / 2,
               grown.BottomRight.X + (grown.BottomRight.X - grown.TopLeft.X) / 2,
               grown.BottomRight.Y - (grown.TopLeft.Y - grown.BottomRight.Y) / 2);
    EXPECT_GE(ranges, 1);
    // Zooming in again about a point near the corner must not shrink the area that panning can
    // reach.
    nav.AlterScale(8, false, TPoint(10, 10));
    EXPECT_EQ(nav.InitPictureRect(), grown);
}

TEST(CadNavigator, AlterScaleKeepsThePointUnderThePixelAndTheScaleInRange)
{
    Panel p;
    TQMRCustomNav& nav = p.nav();
    p.image.setGraphic(lineDrawing(200, 100));
    nav.FitToSize();
    const TFPoint under = nav.GetDrawingCoords(123, 77);
    nav.AlterScale(1.7, false, TPoint(123, 77));
    EXPECT_NEAR(nav.GetDrawingCoords(123, 77).X, under.X, 1e-9);
    EXPECT_NEAR(nav.GetDrawingCoords(123, 77).Y, under.Y, 1e-9);
    // setScale takes an absolute scale and limits it, unlike the relative AlterScale above.
    p.image.setScale(1e12);
    EXPECT_DOUBLE_EQ(nav.Scale(), TQMRCustomNav::kMaxScale);
    // Far points saturate instead of overflowing.
    EXPECT_EQ(nav.GetPoint(TFPoint{1e300, -1e300, 0}), TPoint(INT_MAX, INT_MAX));
    p.image.setScale(-5);
    EXPECT_DOUBLE_EQ(nav.Scale(), TQMRCustomNav::kMinScale);
    // Comparisons with NaN are false, so a plain clamp would let it through, and it would then
    // spread into the offset, which is checked below.
    p.image.setScale(std::nan(""));
    EXPECT_DOUBLE_EQ(nav.Scale(), TQMRCustomNav::kMinScale);
    EXPECT_TRUE(std::isfinite(nav.Offset().x()));
}

TEST(CadNavigator, WheelRulesPerKey)
{
    struct Case {
        const char* name;
        int delta;
        Qt::KeyboardModifiers keys;
        bool allow, scalingOnWheel;
        double factor; // 1: no zoom
    };
    // The plain steps are float constants. 1.2f differs from 1.2 by about 5e-8, more than the
    // 1e-12 tolerated below, so the expected values are widened from float as well. Ctrl gives a
    // fine step of one percent, Shift alone changes nothing, and both together suppress the zoom.
    const Case cases[] = {
        {"up", 120, Qt::NoModifier, true, true, double(1.2f)},
        {"down", -120, Qt::NoModifier, true, true, double(0.8333333f)},
        {"ctrl up", 120, Qt::ControlModifier, true, true, 1.01},
        {"ctrl down", -120, Qt::ControlModifier, true, true, 0.99},
        {"shift up", 120, Qt::ShiftModifier, true, true, double(1.2f)},
        {"ctrl shift", 120, Qt::ControlModifier | Qt::ShiftModifier, true, true, 1},
        {"no scaling on wheel", 120, Qt::NoModifier, true, false, 1},
        {"wheel zoom off", 120, Qt::NoModifier, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        TQMRCustomNav& nav = p.nav();
        p.image.setGraphic(lineDrawing(200, 100));
        nav.FitToSize();
        // The panel and the navigator each have a switch for wheel zoom, and either one being off
        // is enough to stop it.
        p.image.setAllowWheelZoom(c.allow);
        nav.setScalingOnMouseWheel(c.scalingOnWheel);
        const double before = nav.Scale();
        const TFPoint under = nav.GetDrawingCoords(100, 60);
        wheel(&nav, QPoint(100, 60), c.delta, c.keys);
        EXPECT_NEAR(nav.Scale(), before * c.factor, 1e-12);
        EXPECT_NEAR(nav.GetDrawingCoords(100, 60).X, under.X, 1e-9);
    }
}

TEST(CadNavigator, AWheelStepBelowTheMinimumZoomFitsAndOneAtItIsConsumed)
{
    Panel p;
    TQMRCustomNav& nav = p.nav();
    p.image.setGraphic(lineDrawing(200, 100));
    nav.FitToSize();
    const double fit = nav.Scale();
    nav.AlterScale(1.1, false, TPoint(10, 10));
    const double zoomed = nav.Scale();
    // Exactly at the minimum: consumed, no fit, no zoom.
    p.image.setMinZoom(zoomed * 100 * 0.8 * 120 / 120.0);
    wheel(&nav, QPoint(50, 50), -120);
    EXPECT_DOUBLE_EQ(nav.Scale(), zoomed);
    // Just below it: fitted.
    p.image.setMinZoom(zoomed * 100 * 0.8 + 1e-9);
    wheel(&nav, QPoint(50, 50), -120);
    EXPECT_DOUBLE_EQ(nav.Scale(), fit);
}

TEST(CadNavigator, ABurstOfResizesRepaintsOnceWhenTheTimerFires)
{
    // Declared before the panel, so that it is in place when the panel creates its timers and
    // outlives the panel.
    platform::ScopedManualTimers timers;
    Panel p;
    TQMRCustomNav& nav = p.nav();
    p.image.setGraphic(lineDrawing(200, 100));
    nav.FitToSize();
    // Clears timers left over from showing and fitting, so that the counts below belong to the
    // burst alone.
    timers.source().FireAll();
    nav.RenderIfNeeded();
    const int rendered = nav.RenderCount();
    for (int w = 401; w <= 405; ++w) {
        p.image.resize(w, 300);
        // Rendering is requested after each resize and still must not happen while the timer is
        // pending. Each resize restarts that one timer instead of adding another.
        nav.RenderIfNeeded();
    }
    EXPECT_EQ(nav.RenderCount(), rendered);
    EXPECT_EQ(timers.source().ActiveCount(), 1);
    EXPECT_EQ(timers.source().FirstActiveInterval(), 200);
    timers.source().FireAll();
    nav.RenderIfNeeded();
    EXPECT_EQ(nav.RenderCount(), rendered + 1);
    EXPECT_EQ(timers.source().ActiveCount(), 0);
}

TEST(CadPanel, ScrollRangesFollowTheExpandedInitialRectangle)
{
    Panel p(true);
    TQMRCustomNav& nav = p.nav();
    p.image.setGraphic(lineDrawing(200, 100));
    nav.FitToSize();
    // The fit's inverted Y is turned back while the range is computed.
    EXPECT_EQ(nav.Inversion(), TPoint(1, 1));
    EXPECT_TRUE(p.image.HScrollVisible());
    EXPECT_TRUE(p.image.VScrollVisible());
    EXPECT_TRUE(p.image.HScrollBar()->isVisibleTo(&p.image));
    EXPECT_TRUE(p.image.VScrollBar()->isVisibleTo(&p.image));
    const TRect R = nav.GetQMRPictureRect();
    // The bar's value is the number of picture pixels hidden to the left of the view, so it is the
    // negated left edge, and likewise for the top.
    EXPECT_EQ(p.image.HScrollBar()->value(), -R.Left);
    EXPECT_EQ(p.image.VScrollBar()->value(), -R.Top);
    EXPECT_EQ(p.image.HScrollBar()->maximum(), R.Width() - nav.width() + 1);
    // An inverted axis counts from the other edge.
    nav.Inversion() = TPoint(-1, -1);
    p.image.SetScrollsPos();
    const QScrollBar* h = p.image.HScrollBar();
    EXPECT_EQ(h->value(), std::clamp(-R.Right, 0, h->maximum()));
    const QScrollBar* v = p.image.VScrollBar();
    EXPECT_EQ(v->value(), std::clamp(v->maximum() + v->pageStep() - 1 + R.Bottom, 0, v->maximum()));
}

TEST(CadPanel, WithoutShowScrollBarsNoBarShowsButPanningStaysLimited)
{
    Panel p(false);
    TQMRCustomNav& nav = p.nav();
    p.image.setGraphic(lineDrawing(200, 100));
    nav.FitToSize();
    // HScrollVisible tells that there is a range to scroll, not that a bar is on screen. The range
    // is kept up even with the bars hidden, because it is what limits panning.
    EXPECT_TRUE(p.image.HScrollVisible());
    EXPECT_FALSE(p.image.HScrollBar()->isVisibleTo(&p.image));
    EXPECT_FALSE(p.image.VScrollBar()->isVisibleTo(&p.image));
    EXPECT_EQ(nav.width(), 400);
    // Far more than the picture's size, so the pan has to stop where the picture's left and top
    // edges meet those of the client.
    p.image.DoMousePan(100000, 100000, 0, 0);
    EXPECT_EQ(nav.GetQMRPictureRect().Left, 0);
    EXPECT_EQ(nav.GetQMRPictureRect().Top, 0);
    p.image.DoMousePan(-100000, -100000, 0, 0);
    EXPECT_EQ(nav.GetQMRPictureRect().Right, nav.width());
    EXPECT_EQ(nav.GetQMRPictureRect().Bottom, nav.height());
    // At the limit a further small pan must leave the offset exactly as it was, otherwise repeated
    // moves would creep past the edge.
    const QPointF at = nav.Offset();
    p.image.DoMousePan(-5, -5, 0, 0); // already at the edge
    EXPECT_EQ(nav.Offset(), at);
    p.image.setShowScrollBars(true);
    EXPECT_TRUE(p.image.HScrollBar()->isVisibleTo(&p.image));
}

TEST(CadPanel, ScrollEventsStopAtBothEdges)
{
    Panel p(true);
    TQMRCustomNav& nav = p.nav();
    p.image.setGraphic(lineDrawing(200, 100));
    nav.FitToSize();
    // The 200 steps are meant to run well past the end. Those after the edge have to be without
    // effect, or the bar and the picture would drift apart.
    QScrollBar* h = p.image.HScrollBar();
    for (int i = 0; i < 200; ++i)
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(nav.GetQMRPictureRect().Left, 0);
    EXPECT_EQ(h->value(), 0);
    for (int i = 0; i < 200; ++i)
        h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(nav.GetQMRPictureRect().Right, nav.width());
    EXPECT_EQ(h->value(), -nav.GetQMRPictureRect().Left);
    QScrollBar* v = p.image.VScrollBar();
    for (int i = 0; i < 200; ++i)
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(nav.GetQMRPictureRect().Bottom, nav.height());
    // A single scroll action must not leave the panel in its panning state, which can hide the
    // takeoff.
    EXPECT_FALSE(p.image.Panning());
}

TEST(CadPanel, QuarterTurnsKeepTheMappingExact)
{
    Panel p;
    TQMRCustomNav& nav = p.nav();
    // The test keeps its own handle, to see that the turn reaches the drawing itself and not just
    // the view.
    auto drawing = lineDrawing(200, 100);
    p.image.setGraphic(drawing);
    p.image.DoRotation(9000);
    EXPECT_EQ(nav.Rotation(), 9000);
    EXPECT_EQ(drawing->rotation(), 9000);
    nav.FitToSize();
    // The file's (200, 100) now lies at (-100, 200).
    expectRect(nav.Extents(), -100, 200, 0, 0);
    const TPoint s = nav.GetPoint(TFPoint{-100, 200, 0});
    EXPECT_EQ(s, TPoint(nav.PictureRect().Left, nav.PictureRect().Top));
    const TQMRRealPoint back = nav.PointScreenToDrawing(s);
    // GetPoint rounds to whole pixels, so the way back can be off by up to half a pixel, expressed
    // here in drawing units.
    EXPECT_NEAR(back.X, -100, 0.5 / nav.PixelsPerUnit());
    EXPECT_NEAR(back.Y, 200, 0.5 / nav.PixelsPerUnit());
    // DoRotation adds to the current angle, giving 18000 here, while setRotation below sets it
    // outright.
    p.image.DoRotation(9000);
    nav.FitToSize();
    expectRect(nav.Extents(), -200, 0, 0, -100);
    p.image.setRotation(0);
    EXPECT_EQ(drawing->rotation(), 0);
    nav.FitToSize();
    expectRect(nav.Extents(), 0, 100, 200, 0);
}

TEST(CadPanel, LoadsADxfWithTheDisplayDefaultsAndRefusesADwg)
{
    QTemporaryDir dir;
    const QString dxf = dir.filePath("plan.dxf");
    {
        // The enclosing block closes the file, so its bytes are written out before LoadFromFile
        // opens it.
        QFile f(dxf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lineDxf(0, 0, 100, 50, true, 50, 25, 50, 2));
    }
    Panel p;
    // Moved away from the default, so that the check on color below proves that loading resets the
    // options.
    p.image.Navigator()->DisplayOptions().color = false;
    ASSERT_TRUE(p.image.LoadFromFile(dxf, true));
    // Override cursors form a stack in Qt, so one set during loading has to be taken off again on
    // success and on failure alike.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(p.image.FullFileName(), dxf);
    ASSERT_TRUE(p.image.Graphic());
    EXPECT_EQ(p.image.Image(), p.image.Graphic().get());
    const cad::PaintOptions& o = p.image.Navigator()->DisplayOptions();
    EXPECT_TRUE(o.color);
    EXPECT_TRUE(o.lineWeights);
    EXPECT_EQ(o.background, 0xFFFFFF);
    EXPECT_EQ(o.defaultColor, 0);
    EXPECT_TRUE(p.image.VportOpened());
    EXPECT_TRUE(p.image.LoadError().isEmpty());

    // A weak pointer, so that the test does not keep the drawing alive itself. A failed load has
    // to release the previous drawing, not leave it on display under an empty file name.
    const std::weak_ptr<cad::Drawing> shown = p.image.Graphic();
    const QString dwg = dir.filePath("plan.dwg");
    {
        QFile f(dwg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("AC1032 not readable here");
    }
    EXPECT_FALSE(p.image.LoadFromFile(dwg, true));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(p.image.Graphic());
    EXPECT_EQ(p.image.Image(), nullptr);
    EXPECT_TRUE(shown.expired());
    EXPECT_TRUE(p.image.FullFileName().isEmpty());
    EXPECT_TRUE(p.image.LoadError().contains("DWG")) << p.image.LoadError().toStdString();

    const QString broken = dir.filePath("broken.dxf");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n");
    }
    EXPECT_FALSE(p.image.LoadFromFile(broken, true));
    EXPECT_FALSE(p.image.Graphic());
    // QString::contains respects case by default, so the entity name LINE would not satisfy this
    // check.
    EXPECT_TRUE(p.image.LoadError().contains("line")) << p.image.LoadError().toStdString();
}

TEST(CadPanel, TheTakeoffIsPaintedOverTheDrawingUnlessHiddenWhilePanning)
{
    Panel p;
    p.image.setGraphic(lineDrawing(200, 100));
    p.image.FitToSize();
    int paints = 0;
    p.image.OnPaint = [&](QPainter* canvas, const QRect& r, TObject*) {
        ++paints;
        EXPECT_EQ(canvas, p.image.Canvas());
        EXPECT_EQ(r, p.image.Navigator()->rect());
    };
    p.image.Repaint();
    EXPECT_EQ(paints, 1);
    // The line is drawn: the picture's diagonal is not all white.
    const QImage& back = p.image.Navigator()->BackImage();
    // The line passes through the middle of the drawing, (100, 50), which the fit puts at pixel
    // (100 * 2, (125 - 50) * 2) = (200, 150).
    EXPECT_NE(back.pixel(200, 150), QColor(Qt::white).rgb());
    // Panning alone does not hide the takeoff; the option has to be off as well, as the last
    // repaint shows.
    p.image.setPanning(true);
    p.image.setShowTakeoffWhilePanning(false);
    p.image.Repaint();
    EXPECT_EQ(paints, 1);
    p.image.setShowTakeoffWhilePanning(true);
    p.image.Repaint();
    EXPECT_EQ(paints, 2);
}

namespace {

// Pixels of `a` whose colour is nowhere within one pixel in `b`.
int pixelsWithoutNeighbour(const QImage& a, const QImage& b)
{
    // The test runs one way: a line present in `a` and absent from `b` is counted, the reverse may
    // not be. Callers therefore compare in both directions. A line displaced by one pixel gives 0.
    int missing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool found = false;
            for (int v = -1; v <= 1 && !found; ++v)
                for (int u = -1; u <= 1 && !found; ++u)
                    found = b.valid(x + u, y + v) && b.pixel(x + u, y + v) == a.pixel(x, y);
            missing += !found;
        }
    return missing;
}

int differingPixels(const QImage& a, const QImage& b)
{
    // Strict comparison by position; both images are expected to have the same size.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

TEST(CadPanel, APanStepDrawsTheSamePictureAsAFullRedraw)
{
    Panel p;
    TQMRCustomNav& nav = p.nav();
    // Lines and circles crossing the strips a pan uncovers.
    cadtest::Dxf d;
    d.header("AC1015", 1).section("ENTITIES");
    for (int i = 0; i < 20; ++i) {
        d.line(i * 10, 0, 200 - i * 7, 100);
        d.circle(i * 11, 50 + (i % 5) * 9, 6 + i % 4);
    }
    d.endsec().eof();
    p.image.setGraphic(drawingOf(d.bytes()));
    nav.FitToSize();
    // At twice the fit the drawing reaches beyond the view, so the strips uncovered by a pan have
    // lines and circles in them.
    p.image.setScale(nav.Scale() * 2);
    nav.RenderIfNeeded();
    for (const QPoint step : {QPoint(13, 0), QPoint(0, -7), QPoint(-21, 9), QPoint(5, 5)}) {
        const int renders = nav.RenderCount();
        nav.MovePictureRect(step.x(), step.y());
        nav.RenderIfNeeded();
        EXPECT_EQ(nav.RenderCount(), renders + 1);
        // A copy of its own, because the back image is drawn again after Invalidate, this time in
        // full.
        const QImage shifted = nav.BackImage().copy();
        nav.Invalidate();
        nav.RenderIfNeeded();
        // Lines land on the same pixels up to one pixel of rasterising.
        EXPECT_EQ(pixelsWithoutNeighbour(shifted, nav.BackImage()), 0) << step.x() << "," << step.y();
        EXPECT_EQ(pixelsWithoutNeighbour(nav.BackImage(), shifted), 0) << step.x() << "," << step.y();
        // The neighbour checks alone would accept a picture displaced by one pixel as a whole.
        // This one limits the differences to a thousandth, fewer than 120 of 400 x 300 pixels.
        EXPECT_LT(differingPixels(shifted, nav.BackImage()), shifted.width() * shifted.height() / 1000);
    }
}

TEST(CadPanel, DraggingTheThumbPansContinuouslyOrOnceOnRelease)
{
    for (const bool continuous : {true, false}) {
        SCOPED_TRACE(continuous);
        Panel p(true);
        TQMRCustomNav& nav = p.nav();
        p.image.setGraphic(lineDrawing(200, 100));
        nav.FitToSize();
        p.image.setContinuousPanning(continuous);
        QScrollBar* h = p.image.HScrollBar();
        const QPointF start = nav.Offset();
        const int from = h->value();
        // With the slider down, setSliderPosition acts as a drag of the thumb, and
        // setSliderDown(false) as its release.
        h->setSliderDown(true);
        h->setSliderPosition(from + 30);
        EXPECT_EQ(nav.Offset().x(), continuous ? start.x() - 30 : start.x());
        h->setSliderPosition(from + 50);
        EXPECT_TRUE(p.image.Panning());
        // The offset is start - 50, not start - 30 - 50: each move counts from the bar's position,
        // not on top of the previous one.
        EXPECT_EQ(nav.Offset().x(), continuous ? start.x() - 50 : start.x());
        h->setSliderDown(false);
        // Both modes have to end at the same offset, with the panning and zooming states cleared
        // and the bar in step with the picture.
        EXPECT_EQ(nav.Offset().x(), start.x() - 50);
        EXPECT_FALSE(p.image.Panning());
        EXPECT_FALSE(nav.HasState(dnsZooming));
        EXPECT_EQ(h->value(), -nav.GetQMRPictureRect().Left);
    }
}
