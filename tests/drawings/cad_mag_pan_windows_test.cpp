// The CAD magnifier and pan windows and the CAD viewer component that owns
// them: zoom conversions, the deferred first fit, the pan rectangle with and
// without continuous panning, the magnifier's track bar, wheel and snap
// square, the window rules, ChangeBuffer and the settings keys.
#include <QWidget>

#include "drawings/ui/adv_cad_viewer.h"
#include "cad_viewer_fixture.h"
#include "common/test_support.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cadview;

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// Delivers what is waiting in the event queue. The windows do their first fit from a posted
// message, so tests call this between opening a window and reading its scale.
void runPosted() { QCoreApplication::processEvents(); }

// Reads the navigator's back image and not the screen, so the result does not depend on when the
// widget is painted.
QColor pixel(TQMRsgImage* panel, int x, int y) { return panel->Navigator()->BackImage().pixelColor(x, y); }

// A shown viewer with the plan, its pan window open and fitted.
struct ViewerWithPan {
    // Declared before the viewer so that manual timers are in force when the viewer is built and
    // until it is gone; timers then fire only when a test calls FireAll.
    platform::ScopedManualTimers timers;
    TQMRAdvDXFViewer v;
    std::shared_ptr<cad::Drawing> g = cadfixture::plan();
    std::vector<TFRect> updates;

    explicit ViewerWithPan(bool continuous = true)
    {
        // The order matters. The viewer gets its size and drawing before it is fitted, the update
        // handler is set before the pan window opens so that the first update is recorded, and the
        // posted fit runs last.
        v.resize(400, 300);
        v.show();
        v.QMRImage()->setShowScrollBars(false);
        v.setFileNamePaged("/plans/plan.dxf", 0, g);
        v.RestoreToFullSize();
        v.setPanContDisplay(continuous);
        v.OnUpdatePanWindow = [this](double, TFRect r, TObject*) { updates.push_back(r); };
        v.setPanWindowVisible(true);
        runPosted();
    }
    TfrmAdvCPan* pan() { return v.PanWrapper()->Form(); }
    TQMRCustomNav* panNav() { return pan()->PaintBox1->Navigator(); }
    // The viewer's visible rectangle in drawing units.
    TFRect visible()
    {
        TQMRCustomNav* nav = v.QMRImage()->Navigator();
        return TFRect{nav->GetDrawingCoords(0, 0), nav->GetDrawingCoords(nav->width(), nav->height())};
    }
};

// A row on the rectangle's left side that lies inside the panel.
int midY(const TRect& r) { return (std::max(0, r.Top) + std::min(100, r.Bottom)) / 2; }

bool sameRect(const TFRect& a, const TFRect& b)
{
    // Compares exactly, without a tolerance, and leaves out the points' third value.
    return a.TopLeft.X == b.TopLeft.X && a.TopLeft.Y == b.TopLeft.Y && a.BottomRight.X == b.BottomRight.X &&
           a.BottomRight.Y == b.BottomRight.Y;
}

} // namespace

TEST(CadPanWindow, OpeningWithoutEventsRaisesInOrder)
{
    platform::ScopedManualTimers timers;
    TQMRAdvCPan pan;
    // The handlers are checked in this order, and opening stops at the first one that is missing.
    const char* expected[] = {"OnPan not assigned", "OnResize not assigned", "OnZoom not assigned"};
    for (const char* text : expected) {
        try {
            pan.OpenWindow();
            ADD_FAILURE() << text;
        } catch (const eQMRMissingEvent& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(text));
        }
        // Assigns one handler per round, so each round gets one check further. In the third round
        // both are set and neither branch runs, which leaves OnZoom missing.
        if (!pan.OnPan)
            pan.OnPan = [](const TFPoint&, TObject*) {};
        else if (!pan.OnResize)
            pan.OnResize = [](TObject*) {};
    }
    // A failed opening leaves no visible window behind, and without a drawing the largest zoom
    // reads as -1.
    EXPECT_FALSE(pan.Visible());
    EXPECT_EQ(pan.MaxZoom(), -1);
    EXPECT_EQ(pan.CADGraphic(), nullptr);
}

TEST(CadPanWindow, ZoomConversionsBeforeAndAfterTheInitialScale)
{
    platform::ScopedManualTimers timers;
    TQMRAdvCPan pan;
    pan.OnPan = [](const TFPoint&, TObject*) {};
    pan.OnResize = [](TObject*) {};
    pan.OnZoom = [](double, TObject*) {};
    pan.setZoom(5);
    pan.OpenWindow();
    TfrmAdvCPan* f = pan.Form();
    // No scale yet: the zoom leaves the track bar where it is.
    EXPECT_EQ(f->TrackBarPosition(), 10);
    // The zoom cannot be turned into a position until a scale is known, so neither the 5 given
    // before opening nor this 3 moves the bar from 10.
    f->setZoom(3);
    EXPECT_EQ(f->TrackBarPosition(), 10);

    pan.setInitialScale(2);
    // With an initial scale of 2 the lowest zoom is 0.4 and one step of the bar is worth 0.196, so
    // position 100 stands for 0.4 + 19.6 = 20.
    EXPECT_DOUBLE_EQ(f->MinScale(), 0.4);
    EXPECT_DOUBLE_EQ(f->ScaleFactor(), 0.196);
    // The zoom is worked out from the bar, which is still at 10: 1.96 + 0.4 = 2.36, not the 5 or 3
    // set earlier.
    EXPECT_DOUBLE_EQ(pan.Zoom(), 10 * 0.196 + 0.4);
    struct Case {
        double zoom;
        int position;
    };
    // 500 lies above the top zoom of 20 and stops at 100. 0.1 and -3 lie below the lowest zoom and
    // go to 1, while exactly 0.4 works out as position 0.
    const Case cases[] = {{2.36, 10}, {0.4 + 0.196 * 55, 55}, {20, 100}, {500, 100}, {0.4, 0}, {0.1, 1}, {-3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        pan.setZoom(c.zoom);
        // Position 0 is below the bar's range and shows as 1.
        EXPECT_EQ(f->TrackBarPosition(), std::max(1, c.position));
    }
}

TEST(CadPanWindow, TheFirstFitWaitsForThePostedMessage)
{
    platform::ScopedManualTimers timers;
    TQMRAdvCPan pan;
    pan.OnPan = [](const TFPoint&, TObject*) {};
    pan.OnResize = [](TObject*) {};
    pan.OnZoom = [](double, TObject*) {};
    auto g = cadfixture::plan();
    pan.setCADGraphic(g);
    pan.OpenWindow();
    EXPECT_EQ(pan.CADGraphic(), g);
    EXPECT_EQ(pan.MaxZoom(), -1);
    // Until the posted fit has run the panel stays hidden and there is no largest zoom, although
    // the drawing is already set.
    EXPECT_FALSE(pan.Form()->PaintBox1->isVisible());
    runPosted();
    EXPECT_TRUE(pan.Form()->PaintBox1->isVisible());
    const double init = pan.Form()->PaintBox1->Navigator()->InitScale();
    EXPECT_GT(init, 0);
    // The largest zoom is tied to the fitted scale: a fit of 0.5 would allow 25.
    EXPECT_DOUBLE_EQ(pan.MaxZoom(), 50 * init);
}

TEST(CadPanWindow, ResizeRefitsAfterItsTimerToTheDrawingsAspect)
{
    platform::ScopedManualTimers timers;
    TQMRAdvCPan pan;
    int resizes = 0;
    pan.OnPan = [](const TFPoint&, TObject*) {};
    pan.OnResize = [&resizes](TObject*) { ++resizes; };
    pan.OnZoom = [](double, TObject*) {};
    // The drawing is twice as wide as it is high, which is the shape the square window below has
    // to take on.
    pan.setCADGraphic(cadview::lineDrawing(200, 100));
    pan.OpenWindow();
    runPosted();
    TfrmAdvCPan* f = pan.Form();
    f->resize(300, 300);
    EXPECT_TRUE(f->timResize->Active());
    EXPECT_EQ(f->timResize->Interval(), 1000);
    // Fires the manual timers until OnResize arrives or nothing fires any more, so the test need
    // not wait out the interval.
    while (timers.source().FireAll() > 0 && resizes == 0) {
    }
    EXPECT_EQ(resizes, 1);
    const QRect content = f->ContentRect();
    // Width and height are whole pixels, so the ratio can miss 2 slightly: 201 by 100 gives 2.01.
    EXPECT_NEAR(double(content.width()) / content.height(), 2.0, 0.05);
}

namespace {

// A pan window whose left mouse button the test holds.
struct HeldPan : TfrmAdvCPan {
    bool held = false;
    // Replaces the query for the real mouse button, so the test decides when the button counts as
    // released.
    bool LeftButtonHeld() const override { return held; }
};

} // namespace

TEST(CadPanWindow, ResizingWithTheLeftButtonHeldWaitsForItsRelease)
{
    platform::ScopedManualTimers timers;
    HeldPan f;
    int resizes = 0;
    f.OnResize = [&resizes](TObject*) { ++resizes; };
    f.setCADGraphic(cadview::lineDrawing(200, 100));
    f.show();
    runPosted();
    // Lets the resize caused by opening settle. The counter is cleared afterwards, so only the
    // resize below is counted.
    timers.source().FireAll();
    resizes = 0;
    f.resize(320, 300);
    f.held = true;
    for (int i = 0; i < 3; ++i)
        timers.source().FireAll();
    EXPECT_EQ(resizes, 0);
    // While the button is down each firing leaves the timer running, which is how the window
    // notices the release later.
    EXPECT_TRUE(f.timResize->Active());
    f.held = false;
    timers.source().FireAll();
    EXPECT_EQ(resizes, 1);
    // The first firing after the release refits the window and stops the timer, so one resize
    // reports once.
    EXPECT_FALSE(f.timResize->Active());

    // A click on "Zoom:" makes the window 50 pixels taller.
    const int h = f.height();
    mouse(f.Label1, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    // After the release no button is down any more, so the last argument is NoButton, as Qt
    // reports it.
    mouse(f.Label1, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.height(), h + 50);
}

TEST(CadPanWindow, TheRectangleFollowsZoomAndPanAndIsNotDrawnTwice)
{
    ViewerWithPan s;
    // The window and at least one recorded update are needed below, where both are used without
    // another check.
    ASSERT_TRUE(s.pan());
    ASSERT_FALSE(s.updates.empty());
    EXPECT_TRUE(sameRect(s.pan()->PanRect(), s.visible()));
    EXPECT_TRUE(sameRect(s.updates.back(), s.visible()));

    s.v.setScale(s.v.Scale() * 2);
    // The rectangle has to match right after the scale changes, without running posted events in
    // between.
    EXPECT_TRUE(sameRect(s.pan()->PanRect(), s.visible()));
    s.v.DoMousePan(30, 20, 0, 0);
    EXPECT_TRUE(sameRect(s.pan()->PanRect(), s.visible()));

    // The rectangle is on the pan window's back image: blue where it runs.
    ASSERT_TRUE(s.pan()->PanPixels());
    const TRect r = *s.pan()->PanPixels();
    EXPECT_TRUE(s.pan()->RectShown());
    // The left edge may reach beyond the panel above or below, so midY clips the rows to 0 to 100:
    // a top of -20 and a bottom of 60 give row 30.
    EXPECT_EQ(pixel(s.pan()->PaintBox1, r.Left, midY(r)), kBlue);
    // The same rectangle again draws nothing (a second draw would erase it).
    s.v.UpdatePanWindow();
    EXPECT_EQ(pixel(s.pan()->PaintBox1, r.Left, midY(r)), kBlue);
    // Once the resize has settled, a repaint of the panel puts it on the
    // fresh image once.
    for (int i = 0; i < 3; ++i) {
        // Timers and posted events take turns, so work that one of them leaves for the other is
        // also done before the checks.
        s.timers.source().FireAll();
        runPosted();
    }
    EXPECT_FALSE(s.pan()->timResize->Active());
    // Read again because the settled window may have another size, which makes the pixels in r out
    // of date.
    const TRect settled = *s.pan()->PanPixels();
    s.pan()->PaintBox1->Navigator()->Invalidate();
    // Invalidate marks the image as stale and RenderIfNeeded rebuilds it at once, so the pixel can
    // be read without waiting for a paint event.
    s.pan()->PaintBox1->Navigator()->RenderIfNeeded();
    EXPECT_EQ(pixel(s.pan()->PaintBox1, settled.Left, midY(settled)), kBlue);
}

TEST(CadPanWindow, ContinuousPanningMovesTheViewerWhileDragging)
{
    ViewerWithPan s(true);
    TQMRCustomNav* nav = s.panNav();
    const QPoint p(20, 15);
    // The press alone already moves the viewer; no mouse move is sent in this test.
    mouse(nav, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    // The viewer is centred on the drawing point under the click.
    const TQMRRealPoint target = s.pan()->PaintBox1->PointScreenToDrawing(TPoint(p.x(), p.y()));
    TQMRCustomNav* view = s.v.QMRImage()->Navigator();
    const TFPoint centre = view->GetDrawingCoords(view->width() / 2, view->height() / 2);
    // Two screen pixels are allowed, converted to drawing units: at 4 pixels per unit that is 0.5.
    EXPECT_NEAR(centre.X, target.X, 2 / view->PixelsPerUnit());
    EXPECT_NEAR(centre.Y, target.Y, 2 / view->PixelsPerUnit());
    EXPECT_TRUE(sameRect(s.pan()->PanRect(), s.visible()));
    mouse(nav, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

TEST(CadPanWindow, WithoutContinuousPanningOnlyTheRectangleFollowsUntilRelease)
{
    ViewerWithPan s(false);
    std::vector<TFPoint> pans;
    // The viewer's handler is copied before the form's is replaced. The recorder passes each call
    // on, so the viewer still pans and the pans can be counted.
    auto viewerPan = s.v.PanWrapper()->OnPan;
    s.pan()->OnPan = [&](const TFPoint& p, TObject* sender) {
        pans.push_back(p);
        viewerPan(p, sender);
    };
    TQMRCustomNav* nav = s.panNav();
    const TRect start = *s.pan()->PanPixels();
    const TFRect viewBefore = s.visible();
    mouse(nav, QEvent::MouseButtonPress, QPoint(30, 20), Qt::LeftButton, Qt::LeftButton);
    // A move event reports no changed button but has the left one in the set of held buttons,
    // which makes this a drag.
    mouse(nav, QEvent::MouseMove, QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(pans.empty());
    EXPECT_TRUE(sameRect(s.visible(), viewBefore));
    const TRect dragged = *s.pan()->PanPixels();
    // The rectangle is centred on the mouse and keeps its size: with a width of 30 its left side
    // goes to 40 - 15 = 25.
    EXPECT_EQ(dragged.Left, 40 - (start.Right - start.Left) / 2);
    EXPECT_EQ(dragged.Top, 25 - (start.Bottom - start.Top) / 2);
    mouse(nav, QEvent::MouseButtonRelease, QPoint(40, 25), Qt::LeftButton, Qt::NoButton);
    // The whole drag gives a single pan, sent on release. The viewer moves only then, and the
    // rectangle must agree with it afterwards.
    ASSERT_EQ(pans.size(), 1u);
    EXPECT_FALSE(sameRect(s.visible(), viewBefore));
    EXPECT_TRUE(sameRect(s.pan()->PanRect(), s.visible()));

    // Releasing where the mouse was pressed still centres that point.
    pans.clear();
    mouse(nav, QEvent::MouseButtonPress, QPoint(25, 18), Qt::LeftButton, Qt::LeftButton);
    mouse(nav, QEvent::MouseButtonRelease, QPoint(25, 18), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(pans.size(), 1u);
}

TEST(CadPanWindow, TrackBarZoomsTheViewer)
{
    ViewerWithPan s;
    TfrmAdvCPan* f = s.pan();
    const double before = s.v.Scale();
    // Setting the bar's value from code takes the same path as the user's drag: the bar's change
    // goes through OnZoom to the viewer.
    f->TrackBar1->setValue(f->TrackBar1->value() + 20);
    EXPECT_NEAR(s.v.QMRImage()->Scale(), f->Zoom(), 1e-9);
    EXPECT_GT(s.v.Scale(), before);
    // The viewer's zoom came back to the bar without moving it further.
    EXPECT_NEAR(f->Zoom(), s.v.QMRImage()->Scale(), f->ScaleFactor());
}

// --- magnifier ---------------------------------------------------------------------

TEST(CadMagnifier, StoredZoomTrackBarWheelAndPanTo)
{
    platform::ScopedManualTimers timers;
    QTemporaryDir dir;
    const QString ini = dir.filePath("viewer.ini");
    ASSERT_TRUE(testsupport::writeFileBytes(ini, "[Mag Window]\r\nMagnifier Zoom=10\r\n"));
    TQMRAdvCMag mag;
    // The settings source is given before the window opens, because the stored zoom has to be in
    // place when the first fit sets the scale.
    mag.setINIFile(ini);
    mag.setINISection("Mag Window");
    mag.setCADGraphic(cadfixture::plan());
    mag.OpenWindow();
    runPosted();
    TfrmAdvCMag* f = mag.Form();
    TQMRsgImage* panel = f->PaintBox1;
    const double fit = panel->Navigator()->InitScale();
    ASSERT_GT(fit, 0);
    EXPECT_EQ(f->TrackBarPosition(), 10);
    EXPECT_EQ(f->RestoredTrackBarPos(), 10);
    // The scale is half the bar's position times the fitted scale, so the stored 10 gives 5 times
    // the fit.
    EXPECT_NEAR(panel->Scale(), 5 * fit, 1e-9);

    f->TrackBar1->setValue(40);
    EXPECT_NEAR(panel->Scale(), 20 * fit, 1e-9);
    // The wheel zooms the panel and the bar follows without zooming again.
    TQMRCustomNav* nav = panel->Navigator();
    // A delta of 120 is one wheel notch and enlarges by 1.2. From position 40 the scale goes from
    // 20 to 24 times the fit, which is position 48.
    wheel(nav, QPoint(nav->width() / 2, nav->height() / 2), 120);
    EXPECT_NEAR(panel->Scale(), 20 * fit * 1.2, 1e-6);
    EXPECT_EQ(f->TrackBarPosition(), 48);

    mag.PanTo(300, 100);
    const TPoint p = panel->QMRGetPoint(TFPoint{300, 100, 0});
    // The point given to PanTo must land in the middle of the panel, within one pixel of rounding.
    EXPECT_NEAR(p.x(), nav->width() / 2, 1);
    EXPECT_NEAR(p.y(), nav->height() / 2, 1);

    mag.CloseWindow();
    // Closing writes the current position, 48, in place of the 10 it was opened with.
    EXPECT_TRUE(testsupport::readFileBytes(ini).contains("Magnifier Zoom=48"));
}

TEST(CadMagnifier, CrosshairOrSnapSquare)
{
    platform::ScopedManualTimers timers;
    TQMRAdvCMag mag;
    mag.setCADGraphic(cadview::lineDrawing(10, 10));
    mag.OpenWindow();
    runPosted();
    TQMRsgImage* panel = mag.Form()->PaintBox1;
    TQMRCustomNav* nav = panel->Navigator();
    const int cx = nav->width() / 2, cy = nav->height() / 2;
    // Rebuilds the back image at once, so the pixels read next show the current snap setting and
    // not an earlier picture.
    auto render = [&] {
        nav->Invalidate();
        nav->RenderIfNeeded();
    };
    render();
    // The crosshair runs through the centre out to the edges, so it is tested 2 pixels from the
    // top and from the left. A point 8 pixels off the centre both ways lies on neither line.
    EXPECT_EQ(pixel(panel, cx, 2), kRed);
    EXPECT_EQ(pixel(panel, 2, cy), kRed);
    EXPECT_NE(pixel(panel, cx - 8, cy - 8), kRed);
    mag.setObjectSnap(true);
    render();
    // With snapping on, a square replaces the crosshair, with corners 8 pixels from the centre,
    // and the former line pixel is no longer red.
    EXPECT_EQ(pixel(panel, cx - 8, cy - 8), kRed);
    EXPECT_EQ(pixel(panel, cx + 8, cy + 8), kRed);
    EXPECT_NE(pixel(panel, cx, 2), kRed);
    EXPECT_EQ(mag.DrawArea(), nav->rect());
}

// --- the component ---------------------------------------------------------------

TEST(CadViewerComponent, WindowRules)
{
    platform::ScopedManualTimers timers;
    TQMRAdvDXFViewer v;
    EXPECT_EQ(v.ViewerType(), tv_CAD);
    // The caption is set before Initialize, and both window titles are made by adding their own
    // ending to it.
    v.setSubWindowCaption("Plan");
    v.Initialize();
    EXPECT_EQ(v.MagWrapper()->Caption(), "Plan Mag. Window");
    EXPECT_EQ(v.PanWrapper()->Caption(), "Plan Pan Window");
    // Windows never shown: closing them does nothing.
    v.CloseWindows();
    EXPECT_FALSE(v.PanWindowVisible());
    EXPECT_FALSE(v.MagWindowVisible());
    // -1 is reported while no height has been set. Sizes given before the window is first shown
    // are kept and read back.
    EXPECT_EQ(v.PanWindowHeight(), -1);
    v.setPanWindowHeight(150);
    v.setPanWindowWidth(220);
    EXPECT_EQ(v.PanWindowHeight(), 150);
    EXPECT_EQ(v.PanWindowWidth(), 220);

    v.resize(300, 200);
    v.show();
    v.setFileNamePaged("/plans/plan.dxf", 0, cadfixture::plan());
    v.RestoreToFullSize();
    int updates = 0;
    v.OnUpdatePanWindow = [&updates](double, TFRect, TObject*) { ++updates; };
    v.setPanWindowVisible(true);
    EXPECT_TRUE(v.PanWindowVisible());
    // Opening reports the rectangle once, even before any posted event has run.
    EXPECT_EQ(updates, 1);
    // Not allowed to hide: the window stays, but is still brought up to date.
    v.setAllowShowHide(false);
    v.setPanWindowVisible(false);
    EXPECT_TRUE(v.PanWindowVisible());
    // The refused hide still counts as an update, so the count rises from 1 to 2.
    EXPECT_EQ(updates, 2);
    // HideWindows obeys the same rule as the property and cannot be used to get round it.
    v.HideWindows();
    EXPECT_TRUE(v.PanWindowVisible());
    v.setAllowShowHide(true);
    v.setPanWindowVisible(false);
    EXPECT_FALSE(v.PanWindowVisible());

    v.setMagWindowVisible(true);
    EXPECT_TRUE(v.MagWindowVisible());
    // The magnifier starts from the viewer's fitted scale, so both measure their zoom against the
    // same base.
    EXPECT_DOUBLE_EQ(v.MagWrapper()->InitialScale(), v.QMRImage()->Navigator()->InitScale());
    v.setEntitySnap(true);
    EXPECT_TRUE(v.MagWrapper()->Form()->ObjectSnap());
    v.setEntitySnap(false);
    EXPECT_FALSE(v.MagWrapper()->Form()->ObjectSnap());
    // Entity snap is off at this point, so selecting entities is enough by itself to turn on the
    // snap square.
    v.setSelectEntityEnable(true);
    EXPECT_TRUE(v.MagWrapper()->Form()->ObjectSnap());
    v.HideWindows();
    EXPECT_FALSE(v.MagWindowVisible());
    EXPECT_TRUE(v.DrawingInfo().contains("\n\nCAD\n\nLayout: Model\n"));
}

TEST(CadViewerComponent, ChangeBufferHandsTheWindowsTheShownDrawing)
{
    ViewerWithPan s;
    s.v.setMagWindowVisible(true);
    runPosted();
    auto other = cadview::lineDrawing(50, 20);
    s.v.setFileNamePaged("/plans/other.dxf", 0, other);
    std::vector<TFRect> buffers;
    // Set only after the setup, so that ChangeBuffer's own report is what gets counted.
    s.v.OnChangePanBuffer = [&buffers](TFRect r, TObject*) { buffers.push_back(r); };
    s.v.RestoreToFullSize();
    s.v.ChangeBuffer();
    // Both windows must hold the same drawing object as the viewer, not just one that looks alike.
    EXPECT_EQ(s.v.PanWrapper()->CADGraphic(), other);
    EXPECT_EQ(s.v.MagWrapper()->CADGraphic(), other);
    EXPECT_EQ(s.v.PanWrapper()->FileName(), "/plans/other.dxf");
    // The check for exactly one entry also protects the access to buffers[0].
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_TRUE(sameRect(buffers[0], s.v.QMRImage()->Navigator()->InitPictureRect()));
    // The magnifier follows a click.
    s.v.MagWindowFollow(MakeRealPoint(40, 10));
    TQMRsgImage* mp = s.v.MagWrapper()->Form()->PaintBox1;
    // The clicked point has to appear in the middle column of the magnifier, within one pixel.
    EXPECT_NEAR(mp->QMRGetPoint(TFPoint{40, 10, 0}).x(), mp->Navigator()->width() / 2, 1);
}

TEST(CadViewerComponent, SettingsGoToTheWindowsSectionsAndSubKeys)
{
    platform::ScopedManualTimers timers;
    TQMRAdvDXFViewer v;
    v.setRegistryKey("Software\\Quorvane\\Planquill");
    // Each window adds its own subkey to the viewer's key, so their settings do not overwrite each
    // other.
    EXPECT_EQ(v.PanWrapper()->RegKey(), "Software\\Quorvane\\Planquill\\Pan Window");
    EXPECT_EQ(v.MagWrapper()->RegKey(), "Software\\Quorvane\\Planquill\\Mag Window");
    v.setUseRegistry(true);
    EXPECT_TRUE(v.PanWrapper()->UseRegistry());
    EXPECT_TRUE(v.MagWrapper()->UseRegistry());
    // Turned off again so that the settings written further down go to the INI file.
    v.setUseRegistry(false);
    EXPECT_EQ(v.PanWrapper()->INISection(), "Pan Window");
    EXPECT_EQ(v.MagWrapper()->INISection(), "Mag Window");
    // The two windows differ in this default: the magnifier inverts vertical movement and the pan
    // window does not.
    EXPECT_FALSE(v.PanWrapper()->InvertVertical());
    EXPECT_TRUE(v.MagWrapper()->InvertVertical());

    QTemporaryDir dir;
    const QString ini = dir.filePath("viewer.ini");
    // The file name is given before the windows are opened, so both use this file when they are
    // closed.
    v.setININame(ini);
    v.resize(300, 200);
    v.show();
    v.setFileNamePaged("/plans/plan.dxf", 0, cadfixture::plan());
    v.setPanWindowVisible(true);
    v.setMagWindowVisible(true);
    runPosted();
    // Closing is what saves the settings, so the file is read only after this call. Both windows
    // were open, and each must have written its own section.
    v.CloseWindows();
    const QByteArray text = testsupport::readFileBytes(ini);
    EXPECT_TRUE(text.contains("[Pan Window]"));
    EXPECT_TRUE(text.contains("[Mag Window]"));
    EXPECT_TRUE(text.contains("Magnifier Zoom="));
}
