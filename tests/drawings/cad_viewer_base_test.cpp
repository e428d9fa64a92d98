// The CAD viewer base: neutral answers without a panel, zoom and pan clicks
// by cursor, the middle button, ZoomAt, the pan window's pan request, tools,
// turns and the texts of unsupported operations.
#include "drawings/ui/cad_viewer_base.h"
#include "cad_view_support.h"

#include "platform/ui/cursors.h"

#include <QMenu>
#include <gtest/gtest.h>

using namespace cadview;

namespace {

// A shown 400 x 300 viewer with a 200 x 100 drawing fitted, without bars.
struct Viewer {
    // The order matters. The bars go off before the fit, so the whole 400 x 300 counts as client
    // area, and RestoreToFullSize comes last because it fits the drawing that setGraphic has just
    // handed over. The pixel values in the tests below rest on this fit.
    explicit Viewer(std::shared_ptr<cad::Drawing> drawing = lineDrawing(200, 100))
    {
        v.resize(400, 300);
        v.show();
        v.QMRImage()->setShowScrollBars(false);
        v.QMRImage()->setGraphic(std::move(drawing));
        v.setTakeoffCursor(platform::crCross);
        v.RestoreToFullSize();
    }
    // Mouse events have to be sent to this widget, as the navigator is what receives them inside
    // the panel. It is looked up at each call, so it follows a panel replaced through setQMRImage.
    TQMRCustomNav& nav() { return *v.QMRImage()->Navigator(); }
    TQMRCustomDXFViewer v;
};

// The three handlers share one position, so after a press, a move and a release it holds the
// release point.
struct Recorded {
    int downs = 0, moves = 0, ups = 0;
    QPoint last;
};

// The handlers keep a reference to r, so r must outlive any event still sent to the viewer.
void record(TQMRCustomDXFViewer& v, Recorded& r)
{
    v.OnMouseDown = [&r](TMouseButton, TShiftState, int x, int y, TObject*) {
        ++r.downs;
        r.last = QPoint(x, y);
    };
    v.OnMouseMove = [&r](TShiftState, int x, int y, TObject*) {
        ++r.moves;
        r.last = QPoint(x, y);
    };
    v.OnMouseUp = [&r](TMouseButton, TShiftState, int x, int y, TObject*) {
        ++r.ups;
        r.last = QPoint(x, y);
    };
}

} // namespace

TEST(CadViewerBase, WithoutAPanelEveryGetterAnswersItsNeutralValue)
{
    TQMRCustomDXFViewer v;
    // A new viewer already has a panel, so it must be taken away to reach the answers given
    // without one.
    v.setQMRImage(nullptr);
    EXPECT_EQ(v.QMRImage(), nullptr);
    EXPECT_FALSE(v.ZoomRectangle());
    EXPECT_EQ(v.Rotation(), 0);
    EXPECT_TRUE(v.ShowTakeoffWhilePanning());
    EXPECT_EQ(v.DrawCanvas(), nullptr);
    EXPECT_TRUE(v.FileName().isEmpty());
    EXPECT_TRUE(v.FullFileName().isEmpty());
    EXPECT_EQ(v.LogicalHeight(), 0);
    EXPECT_EQ(v.LogicalWidth(), 0);
    EXPECT_EQ(v.ImageHeight(), 0);
    EXPECT_EQ(v.ImageWidth(), 0);
    EXPECT_EQ(v.OriginX(), 0);
    EXPECT_EQ(v.OriginY(), 0);
    // Not all neutral values are zero: one page at index 0, and a scale of 1.
    EXPECT_EQ(v.Pages(), 1);
    EXPECT_EQ(v.PageNo(), 0);
    EXPECT_EQ(v.Scale(), 1);
    EXPECT_EQ(v.SizeX(), 0);
    EXPECT_EQ(v.SizeY(), 0);
    EXPECT_TRUE(v.ViewScrollBars());
    EXPECT_EQ(v.ViewPopupMenu(), nullptr);
    EXPECT_EQ(v.TakeoffCursor(), 0);
    EXPECT_EQ(v.ZoomOrigin(), TPoint(0, 0));
    EXPECT_EQ(v.PictureRect(), TRect{});
    EXPECT_EQ(v.PictureRectCenter(), TPoint(0, 0));
    EXPECT_EQ(v.Extents(), TFRect{});
    EXPECT_EQ(v.PictureRect2D(), TF2DRect{});
    EXPECT_EQ(v.GetPoint(TFPoint{3, 4, 0}), TPoint(0, 0));
    // The halves show the rounding: 2.5 becomes 2 and 3.5 becomes 4, so ties go to the even
    // number. Cutting off would give (2, 3) and rounding halves up (3, 4).
    EXPECT_EQ(v.PointDrawingToScreen(MakeRealPoint(2.5, 3.5)), TPoint(2, 4));
    EXPECT_EQ(v.PointScreenToDrawing(TPoint(7, 8)), MakeRealPoint(0, 0));
    EXPECT_FALSE(v.DrawingLoadError());
    EXPECT_EQ(v.FindTracePoint(1, 2, 0), TPoint(-1, -1));
    // Setters and actions do nothing.
    v.setScale(500);
    v.setRotation(9000);
    v.doRotate(9000, 0);
    v.ZoomAt(10, 10, 200);
    v.QMRCPanPan(TFPoint{5, 5, 0});
    v.setAllTools(3, 0, 0, 0);
    v.InvalidateControl();
    // Both setRotation and doRotate asked for 9000 above, and neither left a turn behind.
    EXPECT_EQ(v.Rotation(), 0);
}

TEST(CadViewerBase, UnsupportedOperationsRaiseWithTheirTexts)
{
    Viewer f;
    // The try form is used because the text is compared as well as the type. FAIL returns from the
    // test, so a call that does not raise stops here instead of passing unnoticed.
    try {
        f.v.ZoomAtScreen(1, 2, 100);
        FAIL();
    } catch (const eInvalidMethod& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Call to invalid method at TQMRCustomDXFViewer.ZoomAtScreen"));
    }
    try {
        f.v.ZoomCenter(1, 2, 100);
        FAIL();
    } catch (const eInvalidMethod& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Call to invalid method at TQMRCustomDXFViewer.ZoomCenter"));
    }
    try {
        // This one raises another exception type, and its text is the bare method name without the
        // "Call to invalid method" part.
        f.v.setPictureRect(TRect{0, 0, 5, 5});
        FAIL();
    } catch (const eNoGoException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TQMRCustomDXFViewer.setPictureRect"));
    }
    EXPECT_THROW(f.v.LayoutCount(), EAbstractError);
}

TEST(CadViewerBase, RestoreToFullSizeFitsAndSetsTheMinimumZoom)
{
    Viewer f;
    // The width decides the fit: 400 / 200 gives 2 pixels per unit, while the height would allow
    // 300 / 100 = 3. A scale of 40 percent therefore stands for 2 pixels per unit here.
    EXPECT_DOUBLE_EQ(f.v.Scale(), 40); // 0.4 in percent
    EXPECT_DOUBLE_EQ(f.v.MinZoom(), 40);
    EXPECT_DOUBLE_EQ(f.nav().MinZoom(), 40);
    EXPECT_EQ(f.v.SizeX(), 200);
    EXPECT_EQ(f.v.SizeY(), 100);
    EXPECT_TRUE(f.v.SupportsEntitySnap());
    EXPECT_TRUE(f.v.IsCADViewer());
    // At 2 pixels per unit the picture is 200 pixels high, which leaves (300 - 200) / 2 = 50 above
    // it. Screen row 50 is thus the drawing's top edge, Y 100, because drawing Y grows upwards.
    const TQMRRealPoint p = f.v.PointScreenToDrawing(TPoint(0, 50));
    EXPECT_NEAR(p.X, 0, 1e-9);
    EXPECT_NEAR(p.Y, 100, 1e-9);
    // The lower right corner: 200 * 2 = 400 across, and 50 + 100 * 2 = 250 down.
    EXPECT_EQ(f.v.PointDrawingToScreen(MakeRealPoint(200, 0)), TPoint(400, 250));
}

TEST(CadViewerBase, SizeIsCappedForHugeDrawings)
{
    // Only the width is over the cap, so the height of 10 shows that each axis is limited by
    // itself.
    Viewer f(lineDrawing(200000, 10));
    EXPECT_EQ(f.v.SizeX(), TQMRCustomDXFViewer::kSizeCap);
    EXPECT_EQ(f.v.SizeY(), 10);
}

TEST(CadViewerBase, ZoomClicksZoomAboutThePoint)
{
    Viewer f;
    f.v.setAllTools(1, 0, 0, 0);
    const double before = f.nav().Scale();
    // The drawing point under the cursor must be read before the click, since it is what the zoom
    // has to hold still.
    const TFPoint under = f.nav().GetDrawingCoords(120, 90);
    Recorded r;
    record(f.v, r);
    mouse(&f.nav(), QEvent::MouseButtonPress, QPoint(120, 90), Qt::LeftButton, Qt::LeftButton);
    mouse(&f.nav(), QEvent::MouseButtonRelease, QPoint(120, 90), Qt::LeftButton, Qt::NoButton);
    // A left click multiplies the scale by 1.2.
    EXPECT_NEAR(f.nav().Scale(), before * 1.2, 1e-12);
    EXPECT_NEAR(f.nav().GetDrawingCoords(120, 90).X, under.X, 1e-9);
    // The right button divides by the same 1.2, so one click of each gives the first scale back.
    mouse(&f.nav(), QEvent::MouseButtonPress, QPoint(120, 90), Qt::RightButton, Qt::RightButton);
    mouse(&f.nav(), QEvent::MouseButtonRelease, QPoint(120, 90), Qt::RightButton, Qt::NoButton);
    EXPECT_NEAR(f.nav().Scale(), before, 1e-12);
    EXPECT_EQ(r.downs + r.ups, 0); // zoom clicks are not takeoff clicks
    EXPECT_FALSE(f.v.Mousing());
}

TEST(CadViewerBase, APanDragMovesThePictureAndAReleaseAtThePressPointDoesNot)
{
    Viewer f;
    f.v.setAllTools(3, 0, 0, 0);
    const QPointF start = f.nav().Offset();
    mouse(&f.nav(), QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    // The press point is kept while the drag lasts; (-1, -1) means that no pan is under way.
    EXPECT_EQ(f.v.PanStart(), TPoint(100, 100));
    EXPECT_TRUE(f.v.QMRImage()->Panning());
    mouse(&f.nav(), QEvent::MouseButtonRelease, QPoint(100, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.nav().Offset(), start);
    EXPECT_EQ(f.v.PanStart(), TPoint(-1, -1));
    EXPECT_FALSE(f.v.QMRImage()->Panning());

    mouse(&f.nav(), QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(&f.nav(), QEvent::MouseMove, QPoint(120, 110), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(f.nav().Offset(), start + QPointF(20, 10)); // continuous display follows the pointer
    mouse(&f.nav(), QEvent::MouseButtonRelease, QPoint(130, 90), Qt::LeftButton, Qt::NoButton);
    // The shift is counted from the press point and does not add up over the moves: (130, 90) -
    // (100, 100) = (30, -10), whatever the move to (120, 110) did before.
    EXPECT_EQ(f.nav().Offset(), start + QPointF(30, -10));
    EXPECT_EQ(f.v.PanStart(), TPoint(-1, -1));

    // Without continuous display the picture moves once, on release.
    f.v.setPanContDisplay(false);
    // The earlier drag has left the picture shifted, so this part measures from the present offset
    // and not from start.
    const QPointF at = f.nav().Offset();
    mouse(&f.nav(), QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(&f.nav(), QEvent::MouseMove, QPoint(110, 100), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(f.nav().Offset(), at);
    mouse(&f.nav(), QEvent::MouseButtonRelease, QPoint(110, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.nav().Offset(), at + QPointF(10, 0));
}

TEST(CadViewerBase, TakeoffClicksGoToTheViewersMouseEvents)
{
    Viewer f;
    // Tool 0 is the takeoff tool, the one whose clicks are passed on to the viewer's own events.
    f.v.setAllTools(0, 0, 0, 0);
    Recorded r;
    record(f.v, r);
    mouse(&f.nav(), QEvent::MouseButtonPress, QPoint(10, 20), Qt::LeftButton, Qt::LeftButton);
    mouse(&f.nav(), QEvent::MouseMove, QPoint(11, 21), Qt::NoButton, Qt::LeftButton);
    mouse(&f.nav(), QEvent::MouseButtonRelease, QPoint(12, 22), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(r.downs, 1);
    EXPECT_EQ(r.moves, 1);
    EXPECT_EQ(r.ups, 1);
    EXPECT_EQ(r.last, QPoint(12, 22));
    EXPECT_EQ(f.v.CursorNumber(), platform::crCross);
}

TEST(CadViewerBase, TheMiddleButtonPansWithTheCtrlToolAndGivesTheCursorBack)
{
    Viewer f;
    // The left button stays with takeoff tool 0. The pan tool 3 is in the third place, which the
    // middle button uses without Ctrl being held.
    f.v.setAllTools(0, 0, 3, 0);
    Recorded r;
    record(f.v, r);
    const QPointF start = f.nav().Offset();
    mouse(&f.nav(), QEvent::MouseButtonPress, QPoint(100, 100), Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_TRUE(f.v.MiddleDown());
    EXPECT_EQ(f.v.QMRImage()->Cursor(), TQMRCustomNav::kPanCursor);
    mouse(&f.nav(), QEvent::MouseMove, QPoint(90, 95), Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(f.v.QMRImage()->Cursor(), TQMRCustomNav::kPanCursor); // no keys re-choose it mid-drag
    mouse(&f.nav(), QEvent::MouseButtonRelease, QPoint(80, 90), Qt::MiddleButton, Qt::NoButton);
    // From (100, 100) to (80, 90), so -20 across and -10 down.
    EXPECT_EQ(f.nav().Offset(), start + QPointF(-20, -10));
    EXPECT_FALSE(f.v.MiddleDown());
    EXPECT_EQ(f.v.QMRImage()->Cursor(), platform::crCross);
    // The move counts too: no part of a middle button drag may reach the takeoff handlers, or
    // panning would disturb a takeoff in progress.
    EXPECT_EQ(r.downs + r.moves + r.ups, 0);
}

TEST(CadViewerBase, ZoomAtSetsTheScaleAndPutsThePictureCentreOnThePoint)
{
    Viewer f;
    f.v.ZoomAt(150, 120, 80);
    EXPECT_DOUBLE_EQ(f.v.Scale(), 80);
    EXPECT_EQ(f.v.ZoomOrigin(), TPoint(150, 120));
    // ZoomOrigin and Scale restore a view.
    const TPoint origin = f.v.ZoomOrigin();
    const double scale = f.v.Scale();
    const TRect view = f.v.PictureRect();
    // The view is first moved well away, so that the next call has something to restore.
    f.v.ZoomAt(10, 10, 300);
    f.v.ZoomAt(origin.x(), origin.y(), scale);
    EXPECT_EQ(f.v.PictureRect(), view);
    // -1 fits, then centres on the point.
    f.v.ZoomAt(100, 60, -1);
    // The scale is that of the fit, but the centre is the given point and not the client's middle
    // at (200, 150).
    EXPECT_DOUBLE_EQ(f.v.Scale(), 40);
    EXPECT_EQ(f.v.ZoomOrigin(), TPoint(100, 60));
}

TEST(CadViewerBase, ThePanWindowsRequestBringsThePointToTheMiddle)
{
    Viewer f;
    // At 200 percent the picture is five times its fitted size, much larger than the client,
    // before it is asked to move.
    f.v.setScale(200);
    const QPointF before = f.nav().Offset();
    // A request for exactly (0, 0) is ignored, so the offset must not change.
    f.v.QMRCPanPan(TFPoint{0, 0, 0});
    EXPECT_EQ(f.nav().Offset(), before);
    f.v.QMRCPanPan(TFPoint{150, 20, 0});
    EXPECT_EQ(f.v.GetPoint(TFPoint{150, 20, 0}), TPoint(f.nav().width() / 2, f.nav().height() / 2));
}

TEST(CadViewerBase, SetAllToolsSetsTheRectangleZoomOnlyForTheZoomRectangleToolAlone)
{
    Viewer f;
    f.v.setAllTools(2, 0, 0, 0);
    EXPECT_TRUE(f.v.QMRImage()->MouseRect());
    EXPECT_TRUE(f.v.ZoomRectangle());
    EXPECT_EQ(f.v.QMRImage()->Cursor(), TQMRCustomNav::kZoomRectCursor);
    // A second tool in any other place is enough to matter: with tool 1 in the second place the
    // rectangle zoom is off although tool 2 is still first.
    f.v.setAllTools(2, 1, 0, 0);
    EXPECT_FALSE(f.v.QMRImage()->MouseRect());
    EXPECT_FALSE(f.v.ZoomRectangle());
    // Tool 5 shows the same cursor as the pan tool 3, so the tool number is checked as well.
    f.v.setAllTools(5, 0, 0, 0);
    EXPECT_EQ(f.v.QMRImage()->Cursor(), TQMRCustomNav::kPanCursor);
    EXPECT_EQ(f.nav().Tool(), 5);
}

TEST(CadViewerBase, DoRotateTurnsRaisesOnRotateImageAndRefits)
{
    Viewer f;
    std::vector<int> turns;
    f.v.OnRotateImage = [&](int rotation, TObject* sender) {
        turns.push_back(rotation);
        EXPECT_EQ(sender, &f.v);
    };
    f.v.doRotate(9000, 0);
    f.v.doRotate(9000, 0);
    // The angle is in hundredths of a degree and turns add up: 9000 + 9000 = 18000. The event
    // carries the new total, not the step.
    EXPECT_EQ(turns, (std::vector<int>{9000, 18000}));
    EXPECT_EQ(f.v.Rotation(), 18000);
    EXPECT_EQ(f.v.QMRImage()->Graphic()->rotation(), 18000);
    // Refitted to the turned drawing: its extents fill the client's width.
    EXPECT_EQ(f.v.PictureRect(), (TRect{0, 50, 400, 250}));
    // setRotation takes the angle itself, where doRotate adds to it, so 0 undoes both turns at
    // once.
    f.v.setRotation(0);
    EXPECT_EQ(f.v.QMRImage()->Graphic()->rotation(), 0);
}

TEST(CadViewerBase, ReplacingThePanelRebindsItsEvents)
{
    Viewer f;
    // No delete is needed: setQMRImage makes the viewer the parent, and Qt destroys child widgets
    // with their parent.
    auto* image = new TQMRsgImage;
    image->setShowScrollBars(false);
    f.v.setQMRImage(image);
    EXPECT_EQ(f.v.QMRImage(), image);
    EXPECT_EQ(image->parentWidget(), &f.v);
    image->setGraphic(lineDrawing(50, 50));
    f.v.RestoreToFullSize();
    int draws = 0;
    f.v.OnDraw = [&](TObject*) { ++draws; };
    image->Repaint();
    EXPECT_EQ(draws, 1);
    // The repaint still runs, but OnDraw is held back while painting is inhibited.
    f.v.setPaintInhibit(true);
    image->Repaint();
    EXPECT_EQ(draws, 1);
}

TEST(CadViewerBase, ThePopupMenuOpensOnlyWhileTheTakeoffCursorShows)
{
    Viewer f;
    QMenu menu;
    f.v.setViewPopupMenu(&menu);
    EXPECT_EQ(f.v.ViewPopupMenu(), &menu);
    f.v.setAllTools(3, 0, 0, 0);
    EXPECT_FALSE(f.v.QMRImage()->PopupAutoPopup());
    f.v.setAllTools(0, 0, 0, 0);
    EXPECT_TRUE(f.v.QMRImage()->PopupAutoPopup());
}

TEST(CadViewerBase, APaperLayoutIsShownWholeWithItsViewportClosed)
{
    Viewer f;
    cad::Drawing& d = *f.v.QMRImage()->Graphic();
    // The second layout reuses the model's block, so the drawing has a paper layout to show
    // without further entities.
    cad::Layout paper;
    paper.name = "Layout1";
    paper.block = d.layouts[0].block;
    d.layouts.push_back(paper);
    // Layout and viewport state are set on the navigator first, because OpenDrawing works from
    // them.
    f.v.QMRImage()->Navigator()->setLayout(1);
    f.v.QMRImage()->Navigator()->setVportOpened(false);
    EXPECT_TRUE(f.v.QMRImage()->OpenDrawing());
    EXPECT_FALSE(f.v.QMRImage()->VportOpened());
    EXPECT_TRUE(f.nav().UsingFit());
}
