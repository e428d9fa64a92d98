// The viewer interface: rotation sums, defaults, the abstract-call error,
// status and popup handling.
#include "drawings/ui/custom_viewer.h"
#include "viewer_test_support.h"

#include <QMenu>
#include <gtest/gtest.h>

// A full turn is 36000 units, and a sum beyond half a turn comes back by one full turn: 17000 +
// 2000 = 19000, less 36000 is -17000. Both ends of the range stay as they are, so 18000 and -18000
// are different results although they are the same direction, while 18000 + 18000 gives 0.
TEST(CustomViewerTest, AddRotationsWrapsIntoTheHalfTurnRange)
{
    struct Case {
        int a, b, sum;
    };
    const Case cases[] = {
        {17000, 2000, -17000}, {-17000, -2000, 17000}, {9000, 9000, 18000},
        {-9000, -9000, -18000}, {18000, 18000, 0},     {100, -250, -150},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQMRCustomViewer::addRotations(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(CustomViewerTest, ANewViewerHasTheSharedDefaults)
{
    TQMRCustomViewer v;
    EXPECT_TRUE(v.Anti_Aliasing());
    EXPECT_FALSE(v.Dithering());
    EXPECT_FALSE(v.EntitySnap());
    EXPECT_FALSE(v.PaintInhibit());
    EXPECT_FALSE(v.UseRegistry());
    EXPECT_TRUE(v.ININame().isEmpty());
    EXPECT_TRUE(v.AddFileInfo());
    EXPECT_FALSE(v.ShowMagPanCloseButton());
    EXPECT_EQ(v.MagPanMessageHandle(), 0u);
    EXPECT_FALSE(v.Resized());
    EXPECT_EQ(v.ViewerType(), tv_Default);
    EXPECT_TRUE(v.PanContDisplay());
    EXPECT_TRUE(v.AllowShowHide());
    EXPECT_EQ(v.PaletteSize(), 255);
    EXPECT_EQ(v.ViewBufferID(), 0);
    EXPECT_FALSE(v.SupportsEntitySnap());
    EXPECT_TRUE(v.PanEnable());
    EXPECT_TRUE(v.getHasEntities(3));
    EXPECT_FALSE(v.IsCADViewer());
    // Starts with text in it, so the check below shows that Error empties the string it is given,
    // even when it returns false.
    QString err = QStringLiteral("old");
    EXPECT_FALSE(v.Error(err));
    EXPECT_TRUE(err.isEmpty());
    const TQMRRealPoint p = MakeRealPoint(12.25, -3.5);
    EXPECT_EQ(v.GetObjectPoint(p), p);
}

TEST(CustomViewerTest, AnUnsuppliedOperationFailsNamingClassAndOperation)
{
    TQMRCustomViewer base;
    try {
        base.DrawingInfo();
        // Reached only if the call returns normally. FAIL leaves the test function at once, so the
        // checks further down do not run either.
        FAIL() << "no error";
    } catch (const EAbstractError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TQMRCustomViewer.DrawingInfo: abstract call"));
    }
    EXPECT_THROW(base.PointScreenToDrawing(TPoint(1, 1)), EAbstractError);
    EXPECT_THROW(base.setFileNamePaged(QStringLiteral("a.dxf"), 1, nullptr), EAbstractError);

    // A raster viewer without its PDF descendant is still creatable.
    TQMRLEADViewer raster;
    try {
        raster.PanByMouse(1, 2, 3, 4);
        FAIL() << "no error";
    } catch (const EAbstractError& e) {
        // The message carries the raster viewer's own class name, so a log tells which kind of
        // viewer lacks the operation.
        EXPECT_EQ(e.Message(), QStringLiteral("TQMRLEADViewer.PanByMouse: abstract call"));
    }
    EXPECT_THROW(raster.CloseWindows(), EAbstractError);
}

// SizeChange reports through OnStatusChange and updates the pan window once. An owner that listens
// to OnSizeChange alone hears nothing from this call.
TEST(CustomViewerTest, SizeChangeRaisesStatusChangeNeverSizeChange)
{
    TestLEADViewer v;
    int status = 0, size = 0;
    v.OnStatusChange = [&](TObject* s) {
        EXPECT_EQ(s, static_cast<TObject*>(&v));
        ++status;
    };
    v.OnSizeChange = [&](TObject*) { ++size; };
    v.SizeChange();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(v.panWindowUpdates, 1);
}

TEST(CustomViewerTest, RemovingThePopupMenuEmptiesViewPopupMenu)
{
    TestLEADViewer v;
    // The menu has no parent, so the test owns it and the viewer only refers to it.
    auto* menu = new QMenu;
    v.setViewPopupMenu(menu);
    EXPECT_EQ(v.ViewPopupMenu(), menu);
    // The menu is destroyed behind the viewer's back. The viewer must notice this, or
    // ViewPopupMenu would hand out a dangling pointer.
    delete menu;
    EXPECT_EQ(v.ViewPopupMenu(), nullptr);
}

TEST(CustomViewerTest, PaintInhibitRepaintsOnceAndOnlyOnAChange)
{
    TQMRLEADImage image;
    givePage(image, 40, 20);
    TestLEADViewer v;
    v.resize(100, 100);
    v.show();
    v.setLEADImage(&image);
    v.RestoreToFullSize();
    // Gets the first rendering out of the way, so that the count taken next changes only through
    // setPaintInhibit.
    v.PaintBox()->RenderIfNeeded();
    const int rendered = v.PaintBox()->RenderCount();

    v.setPaintInhibit(false); // no change
    v.PaintBox()->RenderIfNeeded();
    EXPECT_EQ(v.PaintBox()->RenderCount(), rendered);

    v.setPaintInhibit(true);
    v.PaintBox()->RenderIfNeeded();
    EXPECT_EQ(v.PaintBox()->RenderCount(), rendered);
    v.setPaintInhibit(false);
    // Two calls in a row: the first does the one rendering that lifting the inhibit asked for, and
    // the second must find nothing left to do.
    v.PaintBox()->RenderIfNeeded();
    v.PaintBox()->RenderIfNeeded();
    EXPECT_EQ(v.PaintBox()->RenderCount(), rendered + 1);
}

TEST(CustomViewerTest, KeyPressedMovesTheMouseInPlaceSoTheCursorFollowsTheModifiers)
{
    ViewerCursors cursors;
    TQMRLEADImage image;
    givePage(image, 40, 20);
    TestLEADViewer v;
    v.resize(100, 100);
    v.show();
    v.setLEADImage(&image);
    v.setAllTools(0, 3, 0, 0);
    v.setTakeoffCursor(platform::crQMRCursor1);
    std::vector<bool> updates;
    v.OnUpdateCursor = [&](bool takeoff, TObject*) { updates.push_back(takeoff); };
    QCursor::setPos(v.PaintBox()->mapToGlobal(QPoint(30, 30)));
    // The cursor depends on where the pointer really is, so without a placed pointer the checks
    // below would say nothing about KeyPressed.
    if (v.PaintBox()->mapFromGlobal(QCursor::pos()) != QPoint(30, 30))
        GTEST_SKIP() << "the platform cannot place the pointer";

    v.KeyPressed(TShiftState{ssShift});
    EXPECT_EQ(v.CursorNumber(), platform::crQMRHand);
    EXPECT_EQ(v.PaintBox()->cursor().shape(), Qt::OpenHandCursor);
    v.KeyPressed(TShiftState{});
    EXPECT_EQ(v.CursorNumber(), platform::crQMRCursor1);
    // The flag tells whether the takeoff cursor applies: false while Shift shows the hand, true
    // once the empty shift state brings crQMRCursor1 back.
    EXPECT_EQ(updates, (std::vector<bool>{false, true}));
}
