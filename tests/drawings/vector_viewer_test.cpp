// The PDF viewer: wheel batching, zoom clamps, panning and auto-scroll, the
// zoom rectangle, projected rectangles, the snap matrix on a real two-layer
// PDF, the highlight, entity drawing and iteration, layers, the drawing
// information and the magnifier and pan windows.
#include "drawings/ui/vector_viewer.h"

#include "common/pdf_builder.h"
#include "drawings/pdf_library.h"
#include "platform/core/numbers.h"
#include "platform/ui/pointer.h"
#include "platform/ui/screen.h"
#include "viewer_test_support.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cmath>

using testsupport::PdfBuilder;

namespace {

// Opens the viewer's inherited zoom and view state to the tests, so a case can start from an exact
// position instead of reaching it through mouse and wheel events.
class TestVectorViewer : public TQMRAdvVectorViewer {
public:
    using TQMRAdvVectorViewer::TQMRAdvVectorViewer;
    // Stands in for a zoom in progress, a state the wheel timer has to respect and which a test
    // could not otherwise hold open between two timer shots.
    void setZooming(bool v) { FZooming = v; }
    void setClosest(const TQMRPDFEntity& e) { fClosestPt.Entity = e; }
    // Writes the view directly, past the fit and the zoom clamps. The caller has to pass values
    // that agree: at zoom 1.0 a picture of 0 to 999 needs a destination just as wide, such as -5
    // to 994.
    void setView(const TRect& picture, const TRect& dest, double zoom)
    {
        fPictureRect = picture;
        setDestRect(dest);
        setZoomValue(zoom);
    }
    // Sets the two corners in paint box pixels and nothing else; the flag that rectZooming() reads
    // is left as it was.
    void startZoomRect(int x0, int y0, int x1, int y1)
    {
        fZoomX0 = x0;
        fZoomY0 = y0;
        fZoomX1 = x1;
        fZoomY1 = y1;
    }
    bool rectZooming() const { return fRectZooming; }
};

// Members are built in this order and destroyed in reverse. The screen, timer and pointer
// replacements are therefore in force before the viewer exists and until it is gone, and the image
// outlives the viewer that was given its address.
struct RasterViewer : ::testing::Test {
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1920, 1080, 1.0}};
    platform::ScopedManualTimers timers;
    platform::ScopedRecordingPointer pointer;
    TQMRVectorImage image;
    TestVectorViewer v;

    void SetUp() override
    {
        // The page is 1000 x 800 against a viewer of 500 x 400, so both axes ask for about half
        // size and a fitted view has a scale near 50.
        givePage(image, 1000, 800);
        // The upper clamp that the zoom tests run into: requests of 5000 or 500 both end at 400.
        image.setMaxZoom(400);
        v.resize(500, 400);
        v.show();
        // The fit needs both the viewer's size and the image, so it comes after the two. Each test
        // then starts from the fitted view.
        v.setLEADImage(&image);
        v.RestoreToFullSize();
        // A zoom moves the pointer when it is inside the viewer. Parking it far outside keeps the
        // other tests free of such moves.
        pointer.pointer().Place(QPoint(-10000, -10000));
    }
    // Limits are computed from the paint box rather than from 500 x 400, because panning and
    // centring work in its pixels.
    int boxW() { return v.PaintBox()->width(); }
    int boxH() { return v.PaintBox()->height(); }
    // Where a drawing point lies on the screen now.
    QPoint screenOf(const TQMRRealPoint& p) { return v.PointDrawingToScreen(p); }
};

} // namespace

// --- zoom ------------------------------------------------------------------------

TEST_F(RasterViewer, TwoWheelStepsGiveOneZoomAboutTheFirstPosition)
{
    // Starting from 100 makes the factor readable in the result: each wheel step multiplies the
    // scale by 1.2.
    v.Zoom100(1);
    ASSERT_NEAR(v.Scale(), 100, 0.2);
    const QPoint first(100, 120);
    // Taken before the zoom, because the same screen position maps to another drawing point
    // afterwards.
    const TQMRRealPoint under = v.PointScreenToDrawing(first);
    v.WheelUp(first);
    v.WheelUp(QPoint(300, 300));
    // Both steps share one timer. A second timer would split the batch into two zooms, the later
    // one about the wrong position.
    EXPECT_EQ(timers.source().ActiveCount(), 1);
    EXPECT_EQ(timers.source().FirstActiveInterval(), 200);
    EXPECT_NEAR(v.Scale(), 100, 0.2); // nothing yet
    timers.source().FireAll();
    // 100 x 1.2 x 1.2 = 144. The drawing point under the first wheel position has to stay there
    // within a pixel of rounding; the second position, 300,300, has no influence.
    EXPECT_NEAR(v.Scale(), 144, 0.5);
    const QPoint after = screenOf(under);
    EXPECT_NEAR(after.x(), first.x(), 1);
    EXPECT_NEAR(after.y(), first.y(), 1);
    // The count and the remembered position are both reset, so the next batch can record its own
    // first position.
    EXPECT_EQ(v.WheelCount(), 0);
    EXPECT_EQ(v.WheelMousePos(), QPoint(-1, -1));
    EXPECT_TRUE(pointer.pointer().Moves.empty()); // the wheel never moves the pointer
}

TEST_F(RasterViewer, WheelUpAndDownCancelAndTheTimerWaitsForARunningZoom)
{
    // One step up and one down leave a count of zero. The comparisons are exact because the view
    // must not be recomputed at all, not even to a rounded equal.
    const double before = v.Scale();
    const TRect dest = v.DestRect();
    v.WheelUp(QPoint(50, 50));
    v.WheelDown(QPoint(60, 60));
    timers.source().FireAll();
    EXPECT_EQ(v.Scale(), before);
    EXPECT_EQ(v.DestRect(), dest);

    // A timer that fires during a running zoom may neither zoom inside it nor lose the step. It
    // starts itself again and keeps the count, so the later shot still applies one factor of 1.2,
    // from about 50 to about 60.
    v.WheelUp(QPoint(50, 50));
    v.setZooming(true);
    timers.source().FireAll();
    EXPECT_EQ(v.Scale(), before);
    EXPECT_EQ(timers.source().ActiveCount(), 1); // started again
    v.setZooming(false);
    timers.source().FireAll();
    EXPECT_NEAR(v.Scale(), before * 1.2, 0.5);
}

TEST_F(RasterViewer, WheelOverAScrollBarScrollsByALine)
{
    v.setViewScrollBars(true);
    // At 200 % the page is about 1600 pixels high, far more than the box, which is what enables
    // the vertical bar.
    v.Zoom100(2);
    QScrollBar* bar = v.ScrollBarV();
    ASSERT_TRUE(bar->isEnabled());
    const int top = v.DestRect().Top;
    const int value = bar->value();
    // Converts the bar's centre to the image panel's coordinates, the system in which this wheel
    // position is passed.
    const QPoint overBar = v.ImagePanel()->mapFrom(&v, bar->geometry().center());
    v.WheelUp(overBar);
    // Over a bar the step is used up at once as scrolling, so no zoom batch may start. The bar
    // value rises by one line and the picture's top falls by the same number of pixels, keeping
    // the two in step.
    EXPECT_EQ(timers.source().ActiveCount(), 0);
    EXPECT_EQ(bar->value(), value + bar->singleStep());
    EXPECT_EQ(v.DestRect().Top, top - bar->singleStep());
}

TEST_F(RasterViewer, ZoomsAreClampedAndAnUnchangedZoomChangesNothing)
{
    const double fit = v.Scale();
    v.ZoomCenterScreen(boxW() / 2, boxH() / 2, 5000);
    EXPECT_NEAR(v.Scale(), 400, 0.5);
    const TRect atMax = v.DestRect();
    // The three entry points are given a centre near the corner, so any recentring would show as a
    // changed destination even though the scale stays the same.
    v.ZoomCenterScreen(10, 10, v.Scale()); // the zoom in force: nothing moves
    v.ZoomAt(10, 10, v.Scale(), false);
    v.ZoomCenter(10, 10, v.Scale());
    EXPECT_EQ(v.DestRect(), atMax);

    // The lower clamp: a request for 1 is raised to the minimum, which is half the fitted scale,
    // here about 25.
    v.ZoomFinish(v.PointScreenToDrawing(QPoint(boxW() / 2, boxH() / 2)), 1, false, true, true);
    EXPECT_NEAR(v.Scale(), v.MinZoom(), 0.5);
    EXPECT_NEAR(v.MinZoom(), fit / 2, 0.01);

    // A zoom of -1 is a request to fit, not a value to clamp. It must restore the starting scale,
    // not merely come near it.
    v.ZoomAt(0, 0, -1, true); // fits again
    EXPECT_NEAR(v.Scale(), fit, 1e-9);
}

TEST_F(RasterViewer, NoZoomWhileNothingIsFitted)
{
    // With an empty image there is nothing to fit and the zoom stays 0. The zoom calls have to
    // return early, leaving the destination an empty rectangle.
    TestVectorViewer bare;
    bare.resize(200, 200);
    TQMRVectorImage empty;
    bare.setLEADImage(&empty);
    bare.ZoomCenter(10, 10, 200);
    bare.ZoomAtScreen(10, 10, 200);
    bare.Zoom100(2);
    EXPECT_EQ(bare.Zoom(), 0);
    EXPECT_EQ(bare.DestRect(), TRect{});
}

TEST_F(RasterViewer, ZoomMovesThePointerOnlyWhenItIsInsideTheViewer)
{
    // The pointer is still parked outside, so this zoom must leave it alone.
    v.ZoomCenterScreen(100, 100, 200);
    EXPECT_TRUE(pointer.pointer().Moves.empty());
    pointer.pointer().Place(v.mapToGlobal(QPoint(100, 100)));
    // The pointer sits at 100,100 but the zoom is asked for at 150,150. The expected move goes to
    // wherever the drawing point from 150,150 lies after the zoom, in global coordinates, and
    // happens exactly once.
    const TQMRRealPoint p = v.PointScreenToDrawing(QPoint(150, 150));
    v.ZoomCenterScreen(150, 150, 300);
    ASSERT_EQ(pointer.pointer().Moves.size(), 1u);
    EXPECT_EQ(pointer.pointer().Moves[0], v.PaintBox()->mapToGlobal(screenOf(p)));
}

TEST_F(RasterViewer, FitScaleAndZoomOrigin)
{
    const double picW = v.PictureRect().Width(), picH = v.PictureRect().Height();
    const double z = v.Zoom();
    // The shown size is rounded to whole pixels and reduced by one before it is divided by the
    // drawing size; the smaller axis decides. A shown height of 400 over 800 drawing pixels, for
    // example, gives 399 / 800, or 49.875 %.
    const double expected =
        100 * std::min((std::round(picW * z) - 1) / 1000.0, (std::round(picH * z) - 1) / 800.0);
    EXPECT_NEAR(v.FitScale(), expected, 1e-9);
    const TRect d = v.DestRect();
    EXPECT_EQ(v.ZoomOrigin(), QPoint((d.Left + d.Right) / 2, (d.Top + d.Bottom) / 2));
    // Without an image the fit scale falls back to 100 instead of dividing by a missing drawing
    // size.
    TestVectorViewer none;
    EXPECT_EQ(none.FitScale(), 100);
}

// --- panning and scrolling ----------------------------------------------------------

TEST_F(RasterViewer, MousePanningStopsAtTheEdgesAndLeavesAFittedAxis)
{
    // Fitted: the height fits (400 box, 800 * 0.4995 high), the width fills the box.
    const TRect fitted = v.DestRect();
    // The arguments are the current and then the last mouse position, so this is a drag of 40
    // right and 40 down. Neither axis has anything hidden, so neither may move.
    v.PanByMouse(40, 40, 0, 0);
    EXPECT_EQ(v.DestRect(), fitted);

    // Wider than the box, left edge 5 pixels out: a 20 pixel drag moves 5.
    v.setView(TRect{0, 0, 999, 799}, TRect{-5, 0, 994, 799}, 1.0);
    v.PanByMouse(30, 10, 10, 0);
    EXPECT_EQ(v.DestRect().Left, 0);
    EXPECT_EQ(v.DestRect().Top, 0); // the height does not fit but the top stops at 0

    // Right edge: dragging left stops with the right edge on the last column.
    v.setView(TRect{0, 0, 999, 799}, TRect{-495, -300, 504, 499}, 1.0);
    // A drag of 30 to the left. With a box 500 wide the right edge may go from 504 to 499, so 5 of
    // the 30 pixels are used.
    v.PanByMouse(0, 0, 30, 0);
    EXPECT_EQ(v.DestRect().Right, boxW() - 1);
    // A drag of 300 upwards. With a box 400 high the bottom edge goes from 499 to 399 and stops
    // there after 100 pixels; going further would uncover empty space below the picture.
    v.PanByMouse(0, 0, 0, 300);
    EXPECT_EQ(v.DestRect().Bottom, boxH() - 1);
}

TEST_F(RasterViewer, AutoScrollStepsPerDirection)
{
    // The picture reaches beyond the box on all four sides, so each direction has room for a full
    // step.
    const TRect start{-300, -300, 699, 499};
    struct Case {
        const char* name;
        TQMRScrollMode mode;
        int dx, dy;
    } cases[] = {
        {"right", TQMRScrollMode{sm_Right}, -boxW() / 20, 0},
        {"left", TQMRScrollMode{sm_Left}, boxW() / 20, 0},
        {"down", TQMRScrollMode{sm_Down}, 0, -std::min(boxH() / 20, 499 - (boxH() - 1))},
        {"up", TQMRScrollMode{sm_Up}, 0, boxH() / 20},
        {"left wins over right", TQMRScrollMode{sm_Left, sm_Right}, boxW() / 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same view, otherwise the offsets of earlier cases would add
        // up.
        v.setView(TRect{0, 0, 999, 799}, start, 1.0);
        v.DoAutoScroll(c.mode);
        EXPECT_EQ(v.DestRect().Left - start.Left, c.dx);
        EXPECT_EQ(v.DestRect().Top - start.Top, c.dy);
    }
    // An edge inside the view does not scroll that way.
    v.setView(TRect{0, 0, 999, 799}, TRect{0, 0, 999, 799}, 1.0);
    v.DoAutoScroll(TQMRScrollMode{sm_Left, sm_Up});
    EXPECT_EQ(v.DestRect().Left, 0);
    EXPECT_EQ(v.DestRect().Top, 0);
}

// --- zoom rectangle and projected rectangles ----------------------------------------

TEST_F(RasterViewer, ZoomRectangleZoomsToItsContentWithinTheClamp)
{
    v.Zoom100(1);
    // The centre of the rectangle that is about to be dragged. It is mapped while the old view
    // holds and must land in the middle of the box afterwards, even though the clamp reduces the
    // zoom.
    const TQMRRealPoint c = v.PointScreenToDrawing(QPoint(150, 125));
    v.startZoomRect(100, 100, 200, 150); // 100 x 50: factor min(500/100, 400/50) = 5 -> 500 %, cut to 400
    v.FinishZoomRect();
    EXPECT_NEAR(v.Scale(), 400, 0.5);
    const QPoint s = screenOf(c);
    EXPECT_NEAR(s.x(), boxW() / 2, 2);
    EXPECT_NEAR(s.y(), boxH() / 2, 2);
    // The destination keeps the picture's aspect within a pixel.
    const TRect d = v.DestRect();
    // Scales the destination's width by the picture's height over its width, which must give the
    // destination's height. Rounding each side separately accounts for the tolerance.
    EXPECT_NEAR(d.Width() * double(v.PictureRect().Height()) / v.PictureRect().Width(), d.Height(), 1.5);

    v.Zoom100(1);
    // The corners share one y, so the height factor would divide by zero. The view stays as it is
    // and the drag remains open for another corner.
    v.startZoomRect(100, 100, 300, 100); // no height: the drag goes on
    const TRect before = v.DestRect();
    v.FinishZoomRect();
    EXPECT_TRUE(v.rectZooming());
    EXPECT_EQ(v.DestRect(), before);
}

TEST_F(RasterViewer, ZoomProjectRectShowsTheRectangle)
{
    // The width would allow 500 / 200 = 2.5 and the height 400 / 200 = 2; the smaller factor wins,
    // because the whole rectangle has to be visible. Its centre, 300,200, ends in the middle of
    // the box.
    v.ZoomProjectRect(TFRect{{200, 100, 0}, {400, 300, 0}}); // 200 x 200 drawing pixels in 500 x 400
    EXPECT_NEAR(v.Scale(), 200, 0.5);
    const QPoint s = screenOf(MakeRealPoint(300, 200));
    EXPECT_NEAR(s.x(), boxW() / 2, 2);
    EXPECT_NEAR(s.y(), boxH() / 2, 2);
    const TRect d = v.DestRect();
    v.ZoomProjectRect(TFRect{{200, 100, 0}, {200, 300, 0}}); // no width: nothing
    EXPECT_EQ(v.DestRect(), d);
}

// --- entity drawing and iteration ------------------------------------------------------

namespace {

// The default number 3 makes the entity count as a real one; a negative number stands for no
// entity, which the drawing code skips.
TQMRPDFEntity makeEntity(TQMRPDFEntityType type, std::vector<std::tuple<double, double, TQMREntityPointType>> pts,
                         int number = 3)
{
    TQMRPDFEntity e(0);
    e.FEntityType = type;
    e.FEntityNumber = number;
    e.FLayer = 1;
    for (auto [x, y, t] : pts)
        e.AddPoint(x, y, t);
    return e;
}

// Turns each viewer event into a short text, so one comparison checks kind, order and coordinates
// together. Coordinates are cut to whole numbers, so test data should use whole ones.
struct Recorder {
    std::vector<std::string> calls;
    // The handlers hold a pointer to this recorder, so it has to live for as long as the viewer
    // may call them. Attaching again replaces handlers that a test has cleared.
    void attach(TQMRCustomViewer& v)
    {
        auto s = [](TFPoint p) { return std::to_string(int(p.X)) + "," + std::to_string(int(p.Y)); };
        v.OnDrawSelectedPoint = [this, s](TFPoint p, TObject*) { calls.push_back("P " + s(p)); };
        v.OnDrawSelectedLine = [this, s](TFPoint a, TFPoint b, TObject*) { calls.push_back("L " + s(a) + " " + s(b)); };
        v.OnDrawSelectedCurve = [this, s](TFPoint a, TFPoint b, TFPoint c1, TFPoint c2, TObject*) {
            calls.push_back("C " + s(a) + " " + s(b) + " " + s(c1) + " " + s(c2));
        };
        v.OnIteratePoint = [this, s](TFPoint p, bool first, bool last, int type, TObject*) {
            calls.push_back("I " + s(p) + (first ? " F" : "") + (last ? " L" : "") + " " + std::to_string(type));
        };
    }
};

} // namespace

TEST_F(RasterViewer, DrawSelectedEntityAndIterationPerKind)
{
    Recorder r;
    r.attach(v);
    // A curve takes three points: two control points and then its end. Its start is the end of the
    // piece before it, here 10,0, and the event passes start, end and then the controls, giving "C
    // 10,0 20,5 11,1 12,2". The closing rectangle point draws nothing.
    const TQMRPDFEntity curve = makeEntity(pde_PolyLine, {{0, 0, ept_Move}, {10, 0, ept_Line}, {11, 1, ept_Curve2},
                                                          {12, 2, ept_Curve3}, {20, 5, ept_Curve4}, {9, 9, ept_Rect}});
    v.DrawSelectedEntity(curve);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"L 0,0 10,0", "C 10,0 20,5 11,1 12,2"}));

    r.calls.clear();
    const TQMRPDFEntity points = makeEntity(pde_Point, {{1, 2, ept_Move}, {3, 4, ept_Move}});
    v.DrawSelectedEntity(points);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"P 1,2", "P 3,4"}));

    r.calls.clear();
    TQMRPDFEntity line = makeEntity(pde_Line, {{0, 0, ept_Move}, {10, 0, ept_Line}, {10, 10, ept_Line}});
    // In point mode a line entity is reduced to its selected point. Index 1 is the second point,
    // 10,0.
    line.FSelectedPoint = 1;
    v.setTakeoffMode(tm_Point);
    v.DrawSelectedEntity(line);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"P 10,0"}));

    // Iteration of the working entity.
    r.calls.clear();
    // Iteration reads the working entity, which SetWorkingEntity takes from the closest one.
    // Setting the closest entity therefore has to come first, and has to be followed by that call
    // each time.
    v.setClosest(line);
    v.SetWorkingEntity();
    v.IterateEntityPoints();
    // A lone point is both first and last. The trailing 1 is the number of the point's type, the
    // same that 10,0 carries in the full walk below.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"I 10,0 F L 1"}));
    r.calls.clear();
    // The mode is read when iterating, so the same working entity now yields its three points
    // without being set again.
    v.setTakeoffMode(tm_Line);
    v.IterateEntityPoints();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"I 0,0 F 0", "I 10,0 1", "I 10,10 L 1"}));
    r.calls.clear();
    v.setClosest(points);
    v.SetWorkingEntity();
    v.IterateEntityPoints();
    // The entity holds two points, yet a point entity reports one of them, marked as both first
    // and last.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"I 1,2 F L 0"}));
    r.calls.clear();
    v.setClosest(makeEntity(pde_Text, {{1, 1, ept_Move}}));
    v.SetWorkingEntity();
    v.IterateEntityPoints();
    EXPECT_TRUE(r.calls.empty());

    // Without all three drawing events, or without a number, nothing is drawn.
    v.OnDrawSelectedCurve = nullptr;
    v.DrawSelectedEntity(curve);
    // Brings the curve handler back, so that the negative number alone is what stops the next
    // drawing.
    r.attach(v);
    v.DrawSelectedEntity(makeEntity(pde_Line, {{0, 0, ept_Move}, {1, 1, ept_Line}}, -1));
    EXPECT_TRUE(r.calls.empty());

    // The kind texts and point counts.
    v.setClosest(line);
    EXPECT_EQ(v.EntityType(), QStringLiteral("Line Entity"));
    // A line entity reports 2 although three points were added to it, while the polyline below
    // counts its six points, the undrawn rectangle point included.
    EXPECT_EQ(v.EntityCount(), 2);
    v.setClosest(curve);
    EXPECT_EQ(v.EntityType(), QStringLiteral("Polyline Entity"));
    EXPECT_EQ(v.EntityCount(), 6);
    v.setClosest(TQMRPDFEntity(-1));
    EXPECT_EQ(v.EntityType(), QStringLiteral("No Entity Selected"));
    EXPECT_EQ(v.EntityCount(), 0);
}

// --- snapping on a real PDF --------------------------------------------------------------

namespace {

// A 200 x 100 point page: layer 1 (Red) strokes y = 80 px from x 20 to 180,
// layer 2 (Blue) strokes y = 20 px likewise (pixels at 72 dpi, y down).
QByteArray TwoLayerPdf()
{
    // PDF measures y upwards, so the stroke at 20 on a page 100 high appears at 80 from the top.
    // The names /a and /b in the content reach their layers through the page's Properties, and the
    // catalog's OCProperties is what makes the layers known to a reader.
    PdfBuilder b;
    int a = b.Add("<< /Type /OCG /Name (Red) >>");
    int c = b.Add("<< /Type /OCG /Name (Blue) >>");
    const QByteArray refs = PdfBuilder::Ref(a) + " " + PdfBuilder::Ref(c);
    int content = b.AddStream("/OC /a BDC 1 0 0 RG 2 w 20 20 m 180 20 l S EMC "
                              "/OC /b BDC 0 0 1 RG 2 w 20 80 m 180 80 l S EMC");
    return b.Pages({"/Contents " + PdfBuilder::Ref(content) + " /Resources << /Properties << /a " + PdfBuilder::Ref(a) +
                    " /b " + PdfBuilder::Ref(c) + " >> >>"},
                   "/MediaBox [0 0 200 100]",
                   "/OCProperties << /OCGs [" + refs + "] /D << /Order [" + refs + "] >> >>");
}

// The library is declared before the image and the image before the viewer, so each is destroyed
// before the object it was given.
struct VectorViewer : ::testing::Test {
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1920, 1080, 1.0}};
    platform::ScopedManualTimers timers;
    platform::ScopedRecordingPointer pointer;
    TQMRPDFLibrary library;
    TQMRVectorImage image;
    TestVectorViewer v;

    void SetUp() override
    {
        // The order matters: the library has to be set before loading, and the page and resolution
        // before the bitmap is made. A failed ASSERT here also keeps the test body from running on
        // a half-loaded image.
        image.setQuickPDF(&library);
        QBuffer buffer;
        buffer.setData(TwoLayerPdf());
        buffer.open(QIODevice::ReadOnly);
        ASSERT_TRUE(image.LoadPDFStream(buffer, 1));
        image.setPage(1);
        // At 72 dots per inch one PDF point is one drawing pixel, so the coordinates in the
        // content stream can be used directly in the tests.
        image.UpdateDPI(72, 72);
        ASSERT_TRUE(image.QuickPDFToBitmap(true, true));
        ASSERT_TRUE(image.IsVector());
        // The width limits the fit of a 200 x 100 page, to about two screen pixels per drawing
        // pixel. Distances from the snap tests can be compared with the search radius on that
        // basis.
        v.resize(420, 300);
        v.show();
        v.setViewerType(tv_Vector);
        v.setLEADImage(&image);
        v.RestoreToFullSize();
    }
    QPoint screenOf(double x, double y) { return v.PointDrawingToScreen(MakeRealPoint(x, y)); }
};

} // namespace

TEST_F(VectorViewer, SnapsToEntityPointsAndFallsBackFarFromThem)
{
    EXPECT_TRUE(v.SupportsEntitySnap());
    EXPECT_EQ(v.SnapMatrix().FindRadius(), 48);
    v.BuildSnapMatrix();
    ASSERT_TRUE(v.SnapMatrixValid());
    EXPECT_GT(v.SnapMatrix().OccupiedCells(), 0u);

    // Starts with text in it, so that an empty result proves the call clears the string.
    QString units = QStringLiteral("x");
    // 4 and 3 drawing pixels away from the end at 20,80, so 5 in all or about 10 on the screen,
    // well inside the radius of 48.
    const QPoint near = screenOf(24, 77);
    const TFPoint p = v.GetDrawingCoords(near.x(), near.y(), units);
    EXPECT_TRUE(units.isEmpty());
    EXPECT_NEAR(p.X, 20, 1.5);
    EXPECT_NEAR(p.Y, 80, 1.5);
    EXPECT_GE(v.SelectedEntity().FEntityNumber, 0);
    EXPECT_EQ(v.SelectedEntity().FSelectedPoint, 0);
    EXPECT_EQ(v.EntityType(), QStringLiteral("Polyline Entity")); // a stroked path

    // The middle of the page is 30 drawing pixels from both strokes and over 80 from their ends,
    // beyond the radius. The result must then be exactly the plain mapping, and a negative entity
    // number reports that nothing is selected.
    const QPoint far = screenOf(100, 50);
    const TFPoint q = v.GetDrawingCoords(far.x(), far.y(), units);
    const TQMRRealPoint under = v.PointScreenToDrawing(far);
    EXPECT_DOUBLE_EQ(q.X, under.X);
    EXPECT_DOUBLE_EQ(q.Y, under.Y);
    EXPECT_LT(v.SelectedEntity().FEntityNumber, 0);
}

TEST_F(VectorViewer, AnEntityThatCannotBeFetchedLeavesTheUnsnappedPoint)
{
    v.BuildSnapMatrix();
    const QPoint at = screenOf(100, 50);
    // Plants a cell that names an entity the page does not have. The lookup, two pixels to the
    // side, finds the cell but cannot fetch the entity, and must return the position under the
    // mouse rather than the point stored in the cell.
    v.SnapMatrix().setCell(at.x(), at.y(), TQMRSnapMatrixEntry{1, 99999, MakeRealPoint(100, 50)});
    QString units;
    const TFPoint p = v.GetDrawingCoords(at.x() + 2, at.y(), units);
    const TQMRRealPoint under = v.PointScreenToDrawing(QPoint(at.x() + 2, at.y()));
    EXPECT_DOUBLE_EQ(p.X, under.X);
    EXPECT_DOUBLE_EQ(p.Y, under.Y);
    EXPECT_LT(v.SelectedEntity().FEntityNumber, 0);
}

TEST_F(VectorViewer, HiddenLayersStayOutOfTheMatrix)
{
    // Layers are counted from 1 here, and the ID obtained is what the visibility calls take.
    const int red = image.GetPDFOCGItemID(1);
    // Built once beforehand, so that the loss of validity after hiding the layer can be seen.
    // Hiding does not rebuild by itself.
    v.BuildSnapMatrix();
    v.setLayerVisible(red, false);
    EXPECT_FALSE(v.SnapMatrixValid());
    v.BuildSnapMatrix();
    QString units;
    const QPoint near = screenOf(24, 77);
    v.GetDrawingCoords(near.x(), near.y(), units);
    EXPECT_LT(v.SelectedEntity().FEntityNumber, 0);
    // The blue stroke's end still snaps, which shows that the rebuilt matrix left out the hidden
    // layer and not the whole page.
    const QPoint blue = screenOf(24, 22);
    const TFPoint p = v.GetDrawingCoords(blue.x(), blue.y(), units);
    EXPECT_NEAR(p.Y, 20, 1.5);
}

TEST_F(VectorViewer, EntitySetsPerSelectEntityAndTakeoffMode)
{
    const TQMRPDFEntitySet pointToPolygon =
        EntityBit(pde_Point) | EntityBit(pde_Line) | EntityBit(pde_PolyLine) | EntityBit(pde_Polygon);
    const TQMRPDFEntitySet pointToText = pointToPolygon | EntityBit(pde_Text);
    struct Case {
        int select;
        TViewerTakeoffMode mode;
        TQMRPDFEntitySet set;
    } cases[] = {
        {0, tm_Line, pointToPolygon},
        {1, tm_Point, pointToPolygon},
        {2, tm_None, pointToText},
        {2, tm_Line, TQMRPDFEntitySet(EntityBit(pde_Line) | EntityBit(pde_PolyLine) | EntityBit(pde_Polygon))},
        {2, tm_Point, EntityBit(pde_Point)},
        {2, tm_Area, TQMRPDFEntitySet(EntityBit(pde_PolyLine) | EntityBit(pde_Polygon))},
        {2, tm_SelectLayer, pointToPolygon},
        {3, tm_Area, pointToText},
        {7, tm_Line, pointToText}, // keeps the previous build's set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select * 10 + c.mode);
        v.setSelectEntity(c.select);
        v.setTakeoffMode(c.mode);
        v.BuildSnapMatrix();
        EXPECT_EQ(v.EntitySet(), c.set);
    }
    // Only points: the two lines leave the matrix empty.
    v.setSelectEntity(2);
    v.setTakeoffMode(tm_Point);
    v.BuildSnapMatrix();
    EXPECT_EQ(v.SnapMatrix().OccupiedCells(), 0u);
}

TEST_F(VectorViewer, RebuildOnlyWhenStaleAndOnlyAfterTheTimer)
{
    v.setEnableResizeTimer(true);
    // Selection 3 adds text to the set, which serves as a mark of the build that made it: as long
    // as the text bit is there, no later build has run.
    v.setSelectEntity(3);
    // Painting with a stale matrix starts the timer and does not rebuild, so a series of repaints
    // does not pay for a rebuild each time.
    v.PaintBox()->Invalidate();
    EXPECT_FALSE(v.SnapMatrixValid());
    EXPECT_EQ(timers.source().FirstActiveInterval(), 250);
    timers.source().FireAll();
    ASSERT_TRUE(v.SnapMatrixValid());
    EXPECT_EQ(v.EntitySet() & EntityBit(pde_Text), EntityBit(pde_Text));

    // Valid: another paint and timer do not rebuild.
    v.setSelectEntity(2);
    v.setTakeoffMode(tm_Area);
    v.PaintBox()->Invalidate();
    timers.source().FireAll();
    EXPECT_EQ(v.EntitySet() & EntityBit(pde_Text), EntityBit(pde_Text));

    // A zoom makes it stale; the rebuild waits for the timer.
    v.ZoomCenterScreen(100, 100, v.Scale() * 2);
    EXPECT_FALSE(v.SnapMatrixValid());
    timers.source().FireAll();
    EXPECT_TRUE(v.SnapMatrixValid());
    EXPECT_EQ(v.EntitySet(), TQMRPDFEntitySet(EntityBit(pde_PolyLine) | EntityBit(pde_Polygon)));
}

TEST_F(VectorViewer, HighlightIsDrawnOnceAndErasedPixelExactly)
{
    v.setSelectEntityEnable(true);
    // Exclusive-or with white inverts the pixels, and doing it again at the same place restores
    // them. Erasing is thus a second drawing, which works as long as the view has not changed in
    // between.
    auto xorLine = [this](TFPoint a, TFPoint b, TObject*) {
        QPainter* p = v.DrawCanvas();
        p->save();
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p->setPen(QPen(Qt::white, 3));
        p->drawLine(v.PointDrawingToScreen(MakeRealPoint(a.X, a.Y)), v.PointDrawingToScreen(MakeRealPoint(b.X, b.Y)));
        p->restore();
    };
    int lines = 0;
    v.OnDrawSelectedLine = [&](TFPoint a, TFPoint b, TObject* s) {
        ++lines;
        xorLine(a, b, s);
    };
    // Nothing is highlighted unless the point, line and curve handlers are all set, so the two
    // unused kinds get empty ones.
    v.OnDrawSelectedPoint = [](TFPoint, TObject*) {};
    v.OnDrawSelectedCurve = [](TFPoint, TFPoint, TFPoint, TFPoint, TObject*) {};
    v.BuildSnapMatrix();
    // Finishes pending painting before the reference picture is copied; a later repaint would
    // otherwise differ from it for reasons unrelated to the highlight.
    v.FlushPaint();
    const QImage clean = v.PaintBox()->BackImage().copy();

    QString units;
    const QPoint near = screenOf(24, 77);
    v.GetDrawingCoords(near.x(), near.y(), units);
    EXPECT_EQ(lines, 1);
    EXPECT_NE(v.PaintBox()->BackImage(), clean);
    // Drawing again for the same entity would erase its highlight, so the count has to stay at 1.
    v.GetDrawingCoords(near.x() + 1, near.y(), units); // same entity: no redraw
    EXPECT_EQ(lines, 1);
    const QPoint far = screenOf(100, 50);
    v.GetDrawingCoords(far.x(), far.y(), units);
    // One call drew the line and one erased it. An odd count here would leave the highlight on the
    // picture.
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(v.PaintBox()->BackImage(), clean);
}

TEST_F(VectorViewer, UpdateLayersVisiblePadsWithShownLayers)
{
    const int red = image.GetPDFOCGItemID(1), blue = image.GetPDFOCGItemID(2);
    QString s = QStringLiteral("10");
    v.UpdateLayersVisible(s);
    // The character at index 0 belongs to neither of the two layers; index 1 is red and index 2
    // blue. "10" therefore hides red, and the missing third character is filled in as 1, which
    // shows blue.
    EXPECT_EQ(s, QStringLiteral("101"));
    EXPECT_FALSE(v.getLayerVisible(red));
    EXPECT_TRUE(v.getLayerVisible(blue));
    // An empty string is padded to full length with 1, which also brings back the layer hidden
    // before.
    s.clear();
    v.UpdateLayersVisible(s);
    EXPECT_EQ(s, QStringLiteral("111"));
    EXPECT_TRUE(v.getLayerVisible(red));
    EXPECT_TRUE(v.getLayerVisible(blue));
    // Painting must be released again once the layers are set, or the viewer would stay frozen.
    EXPECT_FALSE(image.PDFPaintInhibit());
}

TEST_F(VectorViewer, DrawingInfoForVectorAndRasterPages)
{
    // The qualified call gets the base class's text, which the vector viewer embeds between its
    // own header and the layer and entity counts.
    const QString base = v.TQMRLEADViewer::DrawingInfo();
    const QString info = v.DrawingInfo();
    EXPECT_TRUE(info.startsWith(QStringLiteral("File: ") + v.FileName() + QStringLiteral(", Page: 1\n\n") +
                                ViewerTypeToStr(tv_Vector, true) + QStringLiteral("\n\n") + base));
    EXPECT_TRUE(info.endsWith(QStringLiteral("\nLayers:   2\nEntities: ") +
                              QString::number(image.GetPageEntityCount(0)) + u'\n'));

    TQMRVectorImage raster;
    givePage(raster, 30, 20);
    TestVectorViewer r;
    r.setViewerType(tv_Raster);
    r.setLEADImage(&raster);
    // Without file information the text starts at the viewer type. The exact comparison also shows
    // that a raster page gets no layer or entity lines.
    r.setAddFileInfo(false);
    EXPECT_EQ(r.DrawingInfo(), ViewerTypeToStr(tv_Raster, false) + QStringLiteral("\n\n") + r.TQMRLEADViewer::DrawingInfo());
}

// --- magnifier and pan windows --------------------------------------------------------------

TEST_F(RasterViewer, MagnifierAndPanWindowsFollowTheViewer)
{
    // The caption is a prefix for both window titles, set before either window is made.
    v.setSubWindowCaption(QStringLiteral("Takeoff"));
    v.setMagWindowVisible(true);
    EXPECT_FALSE(v.MagWindowVisible()); // kept as the takeoff window expects
    ASSERT_TRUE(v.MagWindow()->Form());
    EXPECT_EQ(v.MagWindow()->Form()->windowTitle(), QStringLiteral("Takeoff Mag Window"));
    EXPECT_EQ(v.MagWindow()->DrawingRect(), (TRect{0, 0, 1000, 800}));

    v.setPanWindowVisible(true);
    EXPECT_TRUE(v.PanWindowVisible());
    TfrmAdvLPan* pan = v.PanWindow()->Form();
    EXPECT_EQ(pan->windowTitle(), QStringLiteral("Takeoff Pan Window"));
    EXPECT_EQ(pan->Zoom(), platform::RoundToInt(v.Scale()));

    // Dragging in the pan window pans the viewer.
    v.Zoom100(1);
    const TRect before = v.DestRect();
    QWidget* box = pan->PaintBox1;
    // A click near the lower right corner of the pan window asks for that part of the drawing, so
    // the picture moves left and up and both edges decrease.
    sendMouse(box, QEvent::MouseButtonPress, QPoint(box->width() - 2, box->height() - 2), Qt::LeftButton, Qt::LeftButton);
    sendMouse(box, QEvent::MouseButtonRelease, QPoint(box->width() - 2, box->height() - 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_LT(v.DestRect().Left, before.Left);
    EXPECT_LT(v.DestRect().Top, before.Top);

    // Hiding remembers which windows were shown, so restoring brings the pan window back without a
    // new request.
    v.HideWindows();
    EXPECT_FALSE(v.PanWindowVisible());
    v.RestoreWindows();
    EXPECT_TRUE(v.PanWindowVisible());

    // FAIL is reached if nothing is thrown. The texts are compared character for character, and
    // the two calls do not use the same one.
    try {
        v.MagWindowZoom();
        FAIL();
    } catch (const eVectorViewerException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Function not yet implimented"));
    }
    try {
        v.setMagWindowZoom(2);
        FAIL();
    } catch (const eVectorViewerException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Function not yet imlimented"));
    }
    v.setPanWindowVisible(false);
    EXPECT_FALSE(v.PanWindowVisible());
}
