/*
 * Checks the image list box and the toolbar through their layout functions and through real
 * painting. Layout cases compare rectangles worked out by hand from sizes and ppi, while painting
 * cases draw into an image or grab the widget and test single pixels at the edges where an offset
 * error would show. The toolbar tests that build a widget fix the screen metrics first, so their
 * pixel numbers do not depend on the machine.
 */
#include "drawing_management/dwg_mgr_controls.h"

#include "platform/ui/graphics.h"
#include "platform/ui/screen.h"

#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Index 0 is red and index 1 is blue. The pictures are wider than high, so swapped dimensions
// would show up in the size checks.
platform::ImageList twoPictures()
{
    platform::ImageList list(16, 12);
    QImage red(16, 12, QImage::Format_ARGB32);
    red.fill(Qt::red);
    list.Add(red);
    QImage blue(16, 12, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    list.Add(blue);
    return list;
}

TEST(ImageListBox, PictureAndTextSitCentredAfterTheLeftEdge)
{
    // Item rectangle 0..100 x 20..40 (bottom exclusive at 40).
    const auto at = TQMRImageListBox::LayoutItem(QRect(0, 20, 100, 20), QSize(16, 12), 14);
    EXPECT_EQ(at.Picture, QPoint(1, 24)); // (20 + 40 - 12) / 2
    EXPECT_EQ(at.Text, QPoint(21, 23));   // 16 + 5, (20 + 40 - 14) / 2
}

TEST(ImageListBox, ItemsWithoutAPictureGetABlankOfTheImageSize)
{
    // Declared before the box, so it is destroyed after the box that was given its address.
    platform::ImageList pictures = twoPictures();
    TQMRImageListBox box;
    box.setImageList(&pictures);
    box.AddItem("a.pdf, Page 1", 7);
    box.AddItem("b.pdf, Page 1", 9);
    std::vector<int> asked;
    // Records the index it receives, then picks a picture for item 1 alone. Item 0 keeps the -1 it
    // came with, which is the case that must yield a blank.
    box.OnGetImageIndex = [&](int Index, int& ImageIndex, TObject*) {
        asked.push_back(ImageIndex);
        if (Index == 1)
            ImageIndex = 1;
    };
    EXPECT_EQ(box.Object(1), 9);
    const QImage blank = box.ItemPicture(0);
    EXPECT_EQ(blank.size(), QSize(16, 12));
    EXPECT_EQ(qAlpha(blank.pixel(5, 5)), 0) << "drawn transparently";
    EXPECT_EQ(box.ItemPicture(1).pixelColor(3, 3), QColor(Qt::blue));
    // Compared before any painting, so the list holds just the two ItemPicture calls above.
    EXPECT_EQ(asked, (std::vector<int>{-1, -1})) << "asked with -1 on entry";

    // Painted: the blank leaves the background, the text indent is the same.
    QImage canvas(100, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the canvas is read.
        QPainter p(&canvas);
        box.DrawItem(p, 0, QRect(0, 0, 100, 20), false);
    }
    // The point lies inside the picture area, x 1 to 16 and y 4 to 15, so a picture drawn by
    // mistake would change its colour.
    EXPECT_EQ(canvas.pixelColor(5, 10), box.palette().base().color());
    {
        QPainter p(&canvas);
        box.DrawItem(p, 1, QRect(0, 0, 100, 20), false);
    }
    // The top left corner of the picture: one pixel in, and (0 + 20 - 12) / 2 = 4 down.
    EXPECT_EQ(canvas.pixelColor(1, 4), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(0, 4), box.palette().base().color()) << "picture starts one pixel in";
}

TEST(ImageListBox, AnOwnDrawHandlerReplacesTheDrawing)
{
    TQMRImageListBox box;
    box.AddItem("x", 0);
    // Starts at a value that is no item index, so the check fails if the handler is not called.
    int drawn = -1;
    box.OnDrawItem = [&](TQMRImageListBox*, int Index, const QRect&, QPainter&) { drawn = Index; };
    QImage canvas(50, 20, QImage::Format_ARGB32);
    QPainter p(&canvas);
    box.DrawItem(p, 0, QRect(0, 0, 50, 20), false);
    EXPECT_EQ(drawn, 0);
}

// One row of the layout table: the inputs, then the two rectangles expected for them.
struct StripCase {
    const char* name;
    TToolBarState state;
    TDockAlign dock;
    TCaptionPosition position;
    bool show;
    int ppi;
    QRect caption;
    QRect buttons;
};

TEST(AdvToolbar, CaptionAndButtonAreasFollowStateDockAndCaptionPosition)
{
    const QRect client(0, 0, 200, 60);
    // The caption is 16 thick at 96 ppi and scales with ppi: 16 * 144 / 96 = 24 and 16 * 120 / 96
    // = 20. It runs across the top or bottom, or down the side for left and right docks, and the
    // buttons get the rest, such as 200 - 24 = 176 wide. The first row expects a caption although
    // `show` is false, since the bar is floating; docked and fixed bars without one leave the
    // whole client area to the buttons.
    const StripCase cases[] = {
        {"floating", tsFloating, daTop, cpBottom, false, 96, {0, 0, 200, 16}, {0, 16, 200, 44}},
        {"floating at 144 ppi: 24 high", tsFloating, daLeft, cpTop, true, 144, {0, 0, 200, 24}, {0, 24, 200, 36}},
        {"docked top, caption top", tsDocked, daTop, cpTop, true, 96, {0, 0, 200, 16}, {0, 16, 200, 44}},
        {"docked bottom, caption bottom", tsDocked, daBottom, cpBottom, true, 96, {0, 44, 200, 16}, {0, 0, 200, 44}},
        {"fixed top, caption bottom, 120 ppi", tsFixed, daTop, cpBottom, true, 120, {0, 40, 200, 20}, {0, 0, 200, 40}},
        {"docked left, caption top", tsDocked, daLeft, cpTop, true, 96, {0, 0, 16, 60}, {16, 0, 184, 60}},
        {"docked right, caption bottom", tsDocked, daRight, cpBottom, true, 96, {184, 0, 16, 60}, {0, 0, 184, 60}},
        {"docked right at 144 ppi", tsDocked, daRight, cpBottom, true, 144, {176, 0, 24, 60}, {0, 0, 176, 60}},
        {"docked without caption", tsDocked, daTop, cpBottom, false, 96, {0, 0, 0, 0}, {0, 0, 200, 60}},
        {"fixed left without caption", tsFixed, daLeft, cpTop, false, 144, {0, 0, 0, 0}, {0, 0, 200, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TQMRAdvToolbar::CaptionRectFor(client, c.state, c.dock, c.position, c.show, 16, c.ppi), c.caption);
        EXPECT_EQ(TQMRAdvToolbar::ButtonRectFor(client, c.state, c.dock, c.position, c.show, 16, c.ppi), c.buttons);
    }
}

TEST(AdvToolbar, SeparatorLineIsTwoPixelsInsideTheButtonAreaInBarColor)
{
    // Must exist before the bar is used, as the caption height of 16 below holds at 96 ppi.
    platform::ScreenMetricsOverride screen({96, 1920, 1080, 1.0});
    TQMRAdvToolbar bar;
    bar.setShowCaption(false);
    bar.resize(80, 30);
    EXPECT_EQ(bar.SeparatorLine(), QLine(78, 0, 78, 30)) << "whole client area without caption";
    bar.setShowCaption(true);
    // 46 is the earlier height of 30 plus the caption's 16, so the button area, and with it the
    // line, should stay the same.
    bar.resize(80, 46);
    EXPECT_EQ(bar.CaptionRect(), QRect(0, 30, 80, 16));
    EXPECT_EQ(bar.SeparatorLine(), QLine(78, 0, 78, 30));

    bar.setBarColor(0x0000FF); // red as BGR
    const QImage shot = bar.grab().toImage();
    EXPECT_EQ(shot.pixelColor(78, 10), QColor(Qt::red));
    // Two pixels to the left must not be red, so a fully red button area would fail.
    EXPECT_NE(shot.pixelColor(76, 10), QColor(Qt::red));
}

TEST(AdvToolbar, ButtonsAreLaidOutLeftToRightInTheButtonArea)
{
    platform::ScreenMetricsOverride screen({96, 1920, 1080, 1.0});
    TQMRAdvToolbar bar;
    auto* one = new QPushButton("One");
    auto* two = new QPushButton("Two");
    bar.AddButton(one);
    bar.AddButton(two);
    // Being the parent, the bar also deletes both buttons, so the test does not.
    EXPECT_EQ(one->parentWidget(), &bar);
    EXPECT_EQ(one->x(), 1);
    // One pixel separates neighbours, the same as the margin before the first button.
    EXPECT_EQ(two->x(), one->x() + one->width() + 1);
    EXPECT_LE(one->geometry().bottom(), bar.ButtonRect().bottom());
}

} // namespace
