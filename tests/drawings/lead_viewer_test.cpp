// The raster viewer: fit, mapping, scroll bars, tools, zoom clicks, the zoom
// rectangle, rotation, drawing information and its error texts.
#include "viewer_test_support.h"

#include "common/test_support.h"
#include "drawings/ui/rubber_band.h"
#include "foundation/busy_dialogs.h"

#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Drives the raster viewer in a shown window of 500 x 500 pixels and checks how it maps, scrolls,
// zooms, turns and paints a page. Tests hand a page to the image, fit it with RestoreToFullSize or
// set picture, destination and zoom directly with setView, then send mouse or scroll bar input.
// Results are read from the destination rectangle, the back image, the owner's events and the
// calls that the test viewer records. The viewer works on the image passed in SetUp, so that image
// is declared before it and destroyed after it.
struct ViewerFixture : ::testing::Test {
    ViewerCursors cursors;
    TQMRLEADImage image;
    TestLEADViewer v;

    void SetUp() override
    {
        v.resize(500, 500);
        v.show();
        v.setLEADImage(&image);
        v.setTakeoffCursor(platform::crQMRCursor1);
    }
    QWidget* box() { return v.PaintBox(); }
};

} // namespace

TEST_F(ViewerFixture, ARasterViewerAnswersItsFixedAbilities)
{
    EXPECT_EQ(v.PaletteSize(), 8);
    EXPECT_EQ(v.ViewBufferID(), 1000);
    EXPECT_TRUE(v.SupportsTrace() && v.Allow_Anti_Aliasing() && v.Allow_Deskew() && v.Allow_Dithering() &&
                v.Allow_Rotation() && v.Allow_Save() && v.Enable_ScrollBars());
    // For a raster page these two setters change nothing: both answers stay true.
    v.setAnti_Aliasing(false);
    v.setDithering(false);
    EXPECT_TRUE(v.Anti_Aliasing());
    EXPECT_TRUE(v.Dithering());
    EXPECT_EQ(v.PageNo(), 0);
    EXPECT_TRUE(v.FileName().isEmpty());
    EXPECT_FALSE(v.DrawingLoadError());
    EXPECT_EQ(v.ViewerSize(), TPoint(500, 500));
}

// Sizes count from the first to the last pixel, so 1000 pixels span 999 and the window spans 499.
// For the wide page the zoom is 499 / 999, its height of 499 becomes 249, and centring leaves (499
// - 249) / 2 = 125 above it.
TEST_F(ViewerFixture, TheFitMapsWideTallAndOnePixelBitmaps)
{
    struct Case {
        int w, h;
        TRect dest;
        // Taken from the widths after rounding: the tall page is shown from 125 to 374, so its
        // zoom is 249 / 499 and not 499 / 999.
        double zoom;
    };
    const Case cases[] = {
        {1000, 500, TRect{0, 125, 499, 374}, 499.0 / 999},
        {500, 1000, TRect{125, 0, 374, 499}, 249.0 / 499},
        {1, 100, TRect{248, 0, 252, 499}, 4.0},     // width extent 0 counts as 1
        {100, 1, TRect{0, 248, 499, 252}, 499.0 / 99},
        {1, 1, TRect{0, 0, 499, 499}, 499.0},
    };
    for (const Case& c : cases) {
        givePage(image, c.w, c.h);
        v.RestoreToFullSize();
        EXPECT_EQ(v.PictureRect(), (TRect{0, 0, c.w - 1, c.h - 1})) << c.w << "x" << c.h;
        EXPECT_EQ(v.DestRect(), c.dest) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(v.Zoom(), c.zoom) << c.w << "x" << c.h;
        // The smallest zoom is half the fitted one in percent, since Scale is the same zoom times
        // 100.
        EXPECT_DOUBLE_EQ(v.MinZoom(), c.zoom * 50);
        EXPECT_DOUBLE_EQ(v.Scale(), c.zoom * 100);
        EXPECT_TRUE(v.Restored());
    }
}

TEST_F(ViewerFixture, DrawingToScreenRoundsHalvesToEvenAndBackIsExact)
{
    // With this view a drawing point maps to (x - 10) * 0.5 + 5 across and (y - 20) * 0.5 + 7
    // down, and only the scaled part is rounded.
    v.setView(TRect{10, 20, 409, 219}, TRect{5, 7, 205, 107}, 0.5);
    struct Case {
        double x, y;
        TPoint screen;
    };
    const Case cases[] = {
        {13, 25, TPoint(5 + 2, 7 + 2)},   // 1.5 -> 2, 2.5 -> 2
        {15, 27, TPoint(5 + 2, 7 + 4)},   // 2.5 -> 2, 3.5 -> 4
        {10, 20, TPoint(5, 7)},
        {9, 19, TPoint(5, 7)},            // -0.5 -> 0
        {7, 17, TPoint(5 - 2, 7 - 2)},    // -1.5 -> -2
    };
    for (const Case& c : cases)
        EXPECT_EQ(v.PointDrawingToScreen(MakeRealPoint(c.x, c.y)), c.screen) << c.x << "," << c.y;
    // The way back is not rounded: (8 - 5) / 0.5 + 10 = 16 and (9 - 7) / 0.5 + 20 = 24.
    EXPECT_EQ(v.PointScreenToDrawing(TPoint(8, 9)), MakeRealPoint(16, 24));
    for (int x = -3; x < 40; x += 7) {
        const TQMRRealPoint d = v.PointScreenToDrawing(TPoint(x, x + 1));
        EXPECT_EQ(v.PointDrawingToScreen(d), TPoint(x, x + 1));
    }
    // The third coordinate plays no part: the answer equals that of the first case above.
    EXPECT_EQ(v.GetPoint(TFPoint{13, 25, 99}), TPoint(7, 9));

    // The way back divides by the zoom, so a zoom of zero has to be caught and answers the origin
    // for any screen point.
    v.setView(TRect{10, 20, 409, 219}, TRect{5, 7, 205, 107}, 0.0);
    EXPECT_EQ(v.PointScreenToDrawing(TPoint(123, -45)), MakeRealPoint(0, 0));

    // Extreme zooms and coordinates saturate instead of overflowing.
    v.setView(TRect{0, 0, 9, 9}, TRect{INT_MAX - 5, INT_MIN + 5, 0, 0}, 1e300);
    // 1e10 * 1e300 is beyond the range of a double and becomes infinite. It must be limited before
    // it turns into an int, because that conversion is undefined for values outside the int range.
    EXPECT_EQ(v.PointDrawingToScreen(MakeRealPoint(1e10, -1e10)), TPoint(INT_MAX, INT_MIN));
}

TEST_F(ViewerFixture, ScrollBarsFollowTheDestination)
{
    struct Case {
        const char* name;
        int lo, hi;
        bool enabled;
        // The maximum counts the hidden pixels: for -100 to 899 it is 100 on the left plus 899 -
        // 500 = 399 on the right, together 499. The value is the part hidden before the start,
        // 100.
        int max, value;
    };
    // Paint box 500; the bar maximum is Max - page + 1.
    const Case cases[] = {
        {"inside", 100, 399, false, 0, 0},
        {"larger, centred", -100, 899, true, 499, 100},
        {"larger, left part shown", -10, 989, true, 499, 10},
        {"beyond the start, ends inside", -200, 399, true, 200, 199},
        {"starts inside, beyond the end", 100, 699, true, 199, 0},
        {"beyond the end only", 0, 520, true, 20, 0},
    };
    for (const Case& c : cases) {
        // Both directions get the same limits, so one table checks the horizontal and the vertical
        // bar.
        v.setView(TRect{0, 0, 999, 999}, TRect{c.lo, c.lo, c.hi, c.hi}, 1.0);
        v.UpdateScrollBars();
        for (QScrollBar* bar : {v.ScrollBarH(), v.ScrollBarV()}) {
            EXPECT_EQ(bar->isEnabled(), c.enabled) << c.name;
            // A disabled bar has no meaningful range, so its maximum and value are not compared.
            if (!c.enabled)
                continue;
            EXPECT_EQ(bar->maximum(), c.max) << c.name;
            EXPECT_EQ(bar->value(), c.value) << c.name;
            EXPECT_EQ(bar->pageStep(), 500) << c.name;
            EXPECT_GE(bar->singleStep(), 1) << c.name;
        }
    }
    EXPECT_TRUE(v.scrolls.empty()); // setting the bars never scrolls
}

TEST_F(ViewerFixture, LineAndPageMovesStopAtTheEdges)
{
    v.setView(TRect{0, 0, 999, 999}, TRect{-100, 0, 899, 499}, 1.0);
    v.UpdateScrollBars();
    QScrollBar* bar = v.ScrollBarH();
    ASSERT_EQ(bar->singleStep(), 5);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // A step towards the start moves the drawing right by the single step of 5.
    EXPECT_EQ(v.DestRect().Left, -95);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    // A page move shifts by 50 pixels here, not by the 500 that the bar has as its page step.
    EXPECT_EQ(v.DestRect().Left, -45);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub); // only 45 left
    EXPECT_EQ(v.DestRect().Left, 0);
    bar->setValue(10);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub); // already at the start
    // The left edge must not go past 0, even though the value of 10 leaves the bar room to move.
    EXPECT_EQ(v.DestRect().Left, 0);

    bar->triggerAction(QAbstractSlider::SliderToMaximum); // to the end: right edge on the last pixel
    EXPECT_EQ(v.DestRect().Right, 499);
    // The bar is back at its minimum, yet the drawing already ends at the last pixel, so a step
    // towards the end must not pull its right edge inside the box.
    bar->setValue(bar->minimum());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v.DestRect().Right, 499);
    // Panning belongs to a drag; line and page moves must not leave it switched on.
    EXPECT_FALSE(v.Panning());
    for (const QPoint& s : v.scrolls)
        EXPECT_EQ(s.y(), 0);
}

TEST_F(ViewerFixture, ThumbDragsMoveContinuouslyOrOnceAtTheEnd)
{
    for (bool continuous : {true, false}) {
        v.scrolls.clear();
        v.setPanContDisplay(continuous);
        // The view is set anew in each round, because the drag of the round before has moved it.
        v.setView(TRect{0, 0, 999, 999}, TRect{-100, 0, 899, 499}, 1.0);
        v.UpdateScrollBars();
        QScrollBar* bar = v.ScrollBarH();
        ASSERT_EQ(bar->value(), 100);
        // While the slider counts as held down, position changes are reported as a drag, just as
        // with a real thumb.
        bar->setSliderDown(true);
        bar->setSliderPosition(130);
        EXPECT_TRUE(v.Panning());
        bar->setSliderPosition(160);
        // Continuous display follows the thumb to 160 at once; otherwise the drawing waits at -100
        // for the release.
        EXPECT_EQ(v.DestRect().Left, continuous ? -160 : -100);
        bar->setSliderPosition(499); // past the end: the right edge stops at the last pixel
        bar->setSliderDown(false);
        EXPECT_EQ(v.DestRect().Right, 499) << continuous;
        EXPECT_FALSE(v.Panning());
        // The three positions 130, 160 and 499 give three scrolls, or a single one made when the
        // thumb is let go.
        EXPECT_EQ(v.scrolls.size(), continuous ? 3u : 1u);
    }
}

TEST_F(ViewerFixture, ModifiersPickTheToolAndItsCursor)
{
    givePage(image, 100, 100);
    v.RestoreToFullSize();
    // The order is the plain tool, then those for Shift, Ctrl and both keys together. The cases
    // below follow it: 1 zooms in, 3 is the hand and 2 selects a rectangle.
    v.setAllTools(0, 1, 3, 2);
    std::vector<bool> updates;
    v.OnUpdateCursor = [&](bool takeoff, TObject*) { updates.push_back(takeoff); };
    struct Case {
        Qt::KeyboardModifiers mods;
        int cursor;
        Qt::CursorShape shape;
        bool mouseRect;
    };
    const Case cases[] = {
        {Qt::NoModifier, platform::crQMRCursor1, Qt::CrossCursor, false},
        {Qt::ShiftModifier, platform::crQMRZoomIn, Qt::SizeVerCursor, false},
        {Qt::ControlModifier, platform::crQMRHand, Qt::OpenHandCursor, false},
        {Qt::ControlModifier | Qt::ShiftModifier, platform::crQMRZoomSelection, Qt::SizeAllCursor, true},
    };
    int x = 10;
    for (const Case& c : cases) {
        // Each move goes to a new pixel, so it is a real move and only the keys differ in what
        // they choose.
        move(box(), QPoint(x++, 10), {}, c.mods);
        EXPECT_EQ(v.CursorNumber(), c.cursor);
        EXPECT_EQ(box()->cursor().shape(), c.shape);
        EXPECT_EQ(v.MouseRect(), c.mouseRect);
    }
    // One event for each change of tool, true only for the takeoff cursor of the plain tool.
    EXPECT_EQ(updates, (std::vector<bool>{true, false, false, false}));
    move(box(), QPoint(x++, 10), {}, Qt::ControlModifier | Qt::ShiftModifier); // no change: no event
    EXPECT_EQ(updates.size(), 4u);
}

TEST_F(ViewerFixture, TheMiddleButtonPansWithTheCtrlToolAndRestoresThePlainTool)
{
    givePage(image, 2000, 2000);
    v.RestoreToFullSize();
    // Only the Ctrl tool is set to panning. The middle button has to borrow it, although no key is
    // held.
    v.setAllTools(0, 0, 5, 0);
    int draws = 0, ups = 0;
    v.OnDraw = [&](TObject*) { ++draws; };
    v.OnMouseUp = [&](TMouseButton, TShiftState, int, int, TObject*) { ++ups; };
    move(box(), QPoint(100, 100));
    EXPECT_EQ(v.CursorNumber(), platform::crQMRCursor1);
    press(box(), QPoint(100, 100), Qt::MiddleButton);
    EXPECT_EQ(v.CursorNumber(), platform::crQMRHand);
    EXPECT_TRUE(v.Panning());
    const TRect before = v.DestRect();
    move(box(), QPoint(130, 90), Qt::MiddleButton);
    // The drawing follows the mouse one to one: from (100, 100) to (130, 90) is 30 right and 10
    // up.
    EXPECT_EQ(v.DestRect().Left, before.Left + 30);
    EXPECT_EQ(v.DestRect().Top, before.Top - 10);
    release(box(), QPoint(140, 90), Qt::MiddleButton);
    // The release position counts too: it lies 10 pixels beyond the last move, which makes 40 in
    // all.
    EXPECT_EQ(v.DestRect().Left, before.Left + 40);
    EXPECT_FALSE(v.Panning());
    // The whole pan raises OnDraw once, however many moves it has, and the owner hears nothing of
    // the button's release.
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(v.CursorNumber(), platform::crQMRCursor1);
}

TEST_F(ViewerFixture, TheSecondPressOfADoubleClickIsAPressWithDouble)
{
    givePage(image, 100, 100);
    v.RestoreToFullSize();
    std::vector<TShiftState> downs;
    v.OnMouseDown = [&](TMouseButton b, TShiftState s, int, int, TObject* sender) {
        EXPECT_EQ(b, mbLeft);
        // The sender is the paint box inside the viewer, not the viewer itself.
        EXPECT_EQ(sender, static_cast<TObject*>(v.PaintBox()));
        downs.push_back(s);
    };
    press(box(), QPoint(20, 20));
    release(box(), QPoint(20, 20));
    // Qt sends the second press of a double click as this event instead of a press. Without its
    // own handling the owner would get one press for two releases.
    sendMouse(box(), QEvent::MouseButtonDblClick, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    release(box(), QPoint(20, 20));
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0], (TShiftState{ssLeft}));
    EXPECT_EQ(downs[1], (TShiftState{ssLeft, ssDouble}));
}

TEST_F(ViewerFixture, ZoomClicksZoomAboutTheMouse)
{
    givePage(image, 500, 500);
    v.RestoreToFullSize();
    // The zoom is set to exactly 1, a scale of 100, so the factors below can be read straight from
    // the results.
    v.setView(v.PictureRect(), v.DestRect(), 1.0);
    v.setAllTools(1, 0, 0, 0);
    int downs = 0;
    v.OnMouseDown = [&](TMouseButton, TShiftState, int, int, TObject*) { ++downs; };
    press(box(), QPoint(30, 40));
    release(box(), QPoint(30, 40));
    press(box(), QPoint(50, 60), Qt::RightButton);
    release(box(), QPoint(50, 60), Qt::RightButton);
    ASSERT_EQ(v.zoomCalls.size(), 2u);
    EXPECT_EQ(v.zoomCalls[0].X, 30);
    EXPECT_EQ(v.zoomCalls[0].Y, 40);
    EXPECT_DOUBLE_EQ(v.zoomCalls[0].Zoom, 120.0);
    EXPECT_EQ(v.zoomCalls[1].X, 50);
    // The right button undoes the left one: 0.8333333333333334 is 1 / 1.2, and the left button
    // gave 100 * 1.2 = 120.
    EXPECT_DOUBLE_EQ(v.zoomCalls[1].Zoom, 100 * 0.8333333333333334);
    // A click used for zooming is not passed on to the owner as a press.
    EXPECT_EQ(downs, 0);
}

TEST_F(ViewerFixture, AZoomRectangleDrawnAndErasedLeavesTheBackImageUntouched)
{
    givePage(image, 300, 200);
    v.RestoreToFullSize();
    v.setAllTools(2, 0, 0, 0);
    // Rendering comes first, so that the copy holds the finished drawing and the counter below
    // already includes it.
    v.PaintBox()->RenderIfNeeded();
    // The rectangle is drawn into this same back image, so the comparison needs pixels of its own.
    const QImage before = v.PaintBox()->BackImage().copy();
    const int renders = v.PaintBox()->RenderCount();

    press(box(), QPoint(20, 30));
    move(box(), QPoint(120, 90), Qt::LeftButton);
    EXPECT_NE(v.PaintBox()->BackImage(), before);
    move(box(), QPoint(200, 160), Qt::LeftButton);
    release(box(), QPoint(200, 160));
    EXPECT_EQ(v.PaintBox()->BackImage(), before);
    EXPECT_EQ(v.finishCalls, 1);
    EXPECT_EQ(v.finishedRect, QRect(QPoint(20, 30), QPoint(200, 160)));
    // The counter has not moved, so the old pixels came back by erasing the rectangle and not by
    // painting the drawing again.
    EXPECT_EQ(v.PaintBox()->RenderCount(), renders);

    // Switching the mode off during a drag erases the rectangle.
    press(box(), QPoint(20, 30));
    move(box(), QPoint(90, 70), Qt::LeftButton);
    v.setZoomRectangle(false);
    EXPECT_EQ(v.PaintBox()->BackImage(), before);
}

TEST_F(ViewerFixture, QuarterTurnsRotateAtOnceOtherAnglesUnderTheBusyDialog)
{
    givePage(image, 40, 20);
    v.RestoreToFullSize();
    QString dialogSeen;
    auto watch = [&] {
        // A zero timer fires only when events are processed, which happens inside a turn only
        // while the busy dialog is up. A quarter turn processes none, so the timer waits until
        // after it and finds no dialog.
        QTimer::singleShot(0, &v, [&] {
            if (v.BusyDialog())
                dialogSeen = v.BusyDialog()->Dialog()->windowTitle();
        });
    };
    watch();
    v.doRotate(9000, 0);
    EXPECT_TRUE(dialogSeen.isEmpty());
    // The 40 x 20 page lies on its side after the quarter turn.
    EXPECT_EQ(v.SizeX(), 20);
    EXPECT_EQ(v.SizeY(), 40);
    v.doRotate(-18000, 0);
    v.doRotate(18000, 0);
    // Half turns are added with their sign: 9000 - 18000 + 18000 is 9000, and one more gives
    // 27000.
    EXPECT_EQ(v.Rotation(), 9000 - 18000 + 18000);
    v.doRotate(18000, 0);
    EXPECT_EQ(v.Rotation(), 27000); // no wrapping
    // Lets the waiting timer run, so that the check after it also covers a timer that had not
    // fired yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogSeen.isEmpty());

    int progress = 0;
    image.OnProgress = [&](int, bool&, TObject*) { ++progress; };
    // The first timer has fired and is used up, so a new one has to be set before the slow turn.
    watch();
    v.doRotate(150, 0);
    EXPECT_EQ(dialogSeen, QStringLiteral("Deskew/Rotate Drawing"));
    EXPECT_EQ(v.Rotation(), 27150);
    EXPECT_EQ(v.BusyDialog(), nullptr);
    EXPECT_FALSE(image.EnableProgressEvent());
    // The turn puts its own handler here and clears it at the end, so the handler set above is
    // gone as well.
    EXPECT_FALSE(image.OnProgress); // the hook is removed
    EXPECT_GT(v.SizeX(), 20);        // the canvas grew to hold the turned page
    EXPECT_TRUE(v.Restored());
}

TEST_F(ViewerFixture, DrawingInfoInTwoLocales)
{
    // 201 pixels at 100 per inch give 2.01 inches, a width whose decimals show which separator is
    // used.
    givePage(image, 201, 100, 100);
    v.setRotation(150);
    const QString withRes = QStringLiteral(
        "Rotation: 1.50\nWidth(pixels): 201\nHeight(pixels): 100\nWidth(in): 2.01\nHeight(in): 1.00\n"
        "BitsPerPixel: 8\nDpi(H): 100\nDpi(V): 100");
    EXPECT_EQ(v.DrawingInfo(), withRes);
    {
        // The locale holds only inside this block; the later expectation uses the decimal point
        // again.
        testsupport::DecimalCommaLocale comma;
        QString expected = withRes;
        expected.replace(QStringLiteral("1.50"), QStringLiteral("1,50"))
            .replace(QStringLiteral("2.01"), QStringLiteral("2,01"))
            .replace(QStringLiteral("1.00"), QStringLiteral("1,00"));
        EXPECT_EQ(v.DrawingInfo(), expected);
    }
    // Without a resolution there is no size in inches: both of those lines are left out, and
    // nothing is divided by zero.
    v.setDpiX(0);
    v.setDpiY(0);
    EXPECT_EQ(v.DrawingInfo(), QStringLiteral("Rotation: 1.50\nWidth(pixels): 201\nHeight(pixels): 100\n"
                                              "BitsPerPixel: 8\nDpi(H): 0\nDpi(V): 0"));
}

TEST_F(ViewerFixture, UnsupportedOperationsRaiseWithTheirTexts)
{
    // Returns the text of the raised exception. If nothing is raised the result is empty, which
    // matches none of the expected texts, so a silent call fails the test.
    const auto text = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const eLEADViewerException& e) {
            return e.Message();
        }
        return QString();
    };
    QString err;
    EXPECT_EQ(text([&] { v.Error(err); }), "TQMRLEADViewer.Error - Function not yet imlimented");
    EXPECT_EQ(text([&] { v.LoadFromBitmap(QImage(), 1, 1); }),
              "TQMRLEADViewer.LoadFromBitmap - Function not yet imlimented");
    EXPECT_EQ(text([&] { v.SaveToBMP("x.bmp"); }), "TQMRLEADViewer.SaveToBMP - Function not yet imlimented");
    EXPECT_EQ(text([&] { v.setScale(50); }), "TQMRLEADViewer.setScale - Function not yet imlimented");
    EXPECT_EQ(text([&] { v.setFileName("a.tif"); }), "TQMRLEADViewer.setFileName - Should not do this");
    EXPECT_EQ(text([&] { v.setPageNo(2); }), "TQMRLEADViewer.setPageNo - Should not do this");
    EXPECT_EQ(text([&] { v.setPages(2); }), "TQMRLEADViewer.setPages - Should not do this");
}

TEST_F(ViewerFixture, PaintingShowsTheBitmapWhereTheViewerMapsAndRaisesOnDraw)
{
    QImage page(4, 4, QImage::Format_Grayscale8);
    page.fill(255);
    // One black pixel on white. Fitted to the window, each page pixel covers about 499 / 3 = 166
    // screen pixels.
    page.setPixel(2, 1, 0);
    image.BitmapHdl().Image = page;
    image.BitmapHdl().BitsPerPixel = 8;
    image.UpdateDrawingBitmap();
    v.RestoreToFullSize();
    int draws = 0;
    v.OnDraw = [&](TObject*) {
        ++draws;
        ASSERT_NE(v.DrawCanvas(), nullptr);
    };
    v.InvalidateControl(); // renders at once
    EXPECT_EQ(draws, 1);
    const TPoint s = v.PointDrawingToScreen(MakeRealPoint(2, 1));
    // Ten pixels to the right and down lie well inside the enlarged black pixel, away from its
    // edges where smoothing could mix in white.
    EXPECT_EQ(qGray(v.PaintBox()->BackImage().pixel(s + QPoint(10, 10))), 0);
    EXPECT_EQ(qGray(v.PaintBox()->BackImage().pixel(v.PointDrawingToScreen(MakeRealPoint(0.5, 0.5)))), 255);
    EXPECT_EQ(v.GetColor(s + QPoint(10, 10)), 0);
    // A point outside the paint box has no pixel to read and answers white.
    EXPECT_EQ(v.GetColor(TPoint(-5000, 3)), 0xFFFFFF);
}

TEST_F(ViewerFixture, ARubberBandStepNeverRepaintsTheDrawing)
{
    givePage(image, 300, 200);
    v.RestoreToFullSize();
    TQMRRubberband band;
    // The band draws on the viewer's own canvas, so what it leaves behind would show in the back
    // image.
    band.setCanvas(v.DrawCanvas());
    band.OnGetScaledPoint = [&](double X, double Y, TPoint& P, TObject*) {
        P = v.PointDrawingToScreen(MakeRealPoint(X, Y));
    };
    // Tells the viewer which area the band has changed, so that it can be shown without painting
    // the drawing again.
    band.OnCanvasChanged = [&](const QRect& r, TObject*) { v.CanvasChanged(r); };
    // Uses up a pending render before the counter is read; otherwise it would be counted against
    // the band.
    v.PaintBox()->repaint();
    const QImage before = v.PaintBox()->BackImage().copy();
    const int renders = v.PaintBox()->RenderCount();
    for (int i = 0; i < 20; ++i) {
        band.Rubberband(MakeRealPoint(10, 10), MakeRealPoint(50 + i * 7, 40 + i * 5), MakeRealPoint(280, 190), true,
                        i % 3 == 0, 2);
        v.PaintBox()->repaint();
    }
    // An update that was only posted would render here, so the events are processed before the
    // counter is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(v.PaintBox()->RenderCount(), renders);
    band.BandOff();
    EXPECT_EQ(v.PaintBox()->BackImage(), before);
}

TEST_F(ViewerFixture, AResizeKeepsTheCanvasAndTellsTheOwnerOnce)
{
    givePage(image, 300, 200);
    v.RestoreToFullSize();
    // The painter is kept for comparison: owners may hold this pointer, so a resize must leave it
    // valid and active on a surface of the new size.
    QPainter* canvas = v.DrawCanvas();
    int resizes = 0;
    v.OnResize = [&](TObject*) { ++resizes; };
    v.setResized(false);
    v.resize(320, 240);
    v.resize(330, 250);
    EXPECT_EQ(resizes, 1); // until the owner clears Resized
    EXPECT_TRUE(v.Resized());
    v.setResized(false);
    v.resize(340, 260);
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(v.DrawCanvas(), canvas);
    EXPECT_TRUE(canvas->isActive());
    EXPECT_EQ(canvas->device()->width(), 340);
    EXPECT_EQ(v.LogicalWidth(), 340);

    v.setViewScrollBars(true);
    // The thickness of the bars depends on the style, so it is asked for here. The logical size is
    // what remains beside them.
    const int ext = v.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(v.LogicalWidth(), 340 - ext);
    EXPECT_EQ(v.LogicalHeight(), 260 - ext);
}

TEST_F(ViewerFixture, ResetDrawingReloadsThroughTheOwnerAndRefits)
{
    givePage(image, 300, 200);
    v.RestoreToFullSize();
    // The angle and the view are set away from their resting values, so the reset has something to
    // undo.
    v.setRotation(4500);
    v.setView(v.PictureRect(), TRect{-50, -50, 900, 600}, 3.0);
    int asked = 0;
    v.OnResetDrawing = [&](bool& result, TObject*) {
        ++asked;
        // A cursor override must be in force while the owner reloads, and be gone again once the
        // reset returns.
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        result = true;
    };
    v.ResetDrawing();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(v.Rotation(), 0);
    EXPECT_TRUE(v.Restored());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ViewerFixture, ClosingTheRotationDialogNeverLeavesAHalfTurnedPage)
{
    givePage(image, 40, 20);
    v.RestoreToFullSize();
    bool closed = false;
    // Held in a std::function because it calls itself: each zero timer looks for the dialog and
    // sets another one until it has closed it. The turn blocks, so the closing has to come from a
    // timer.
    std::function<void()> closeSoon = [&] {
        QTimer::singleShot(0, &v, [&] {
            if (v.BusyDialog()) {
                v.BusyDialog()->Dialog()->close();
                closed = true;
            } else if (!closed) {
                closeSoon();
            }
        });
    };
    closeSoon();
    v.doRotate(150, 0);
    // Runs a timer that may still wait; it refers to variables of this test and must not outlive
    // them.
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed);
    // Either the page turned and the angle with it, or neither did.
    if (v.Rotation() == 150)
        EXPECT_GT(v.SizeX(), 40);
    else
        EXPECT_EQ((std::pair{v.Rotation(), v.SizeX()}), (std::pair{0, 40}));
    // However the turn ended, neither the dialog nor the progress handler may stay behind.
    EXPECT_EQ(v.BusyDialog(), nullptr);
    EXPECT_FALSE(image.OnProgress);
}
