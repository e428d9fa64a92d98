// The takeoff control window's look: the pager's caption row, the theme
// (frame, stylers' colours, border colours), the screen's DPI and the main
// menu's hidden size item.
#include "dig_ctrl_support.h"

#include "foundation/base_dialog.h"
#include "foundation/widget_helpers.h"
#include "platform/ui/graphics.h"
#include "platform/ui/screen.h"
#include "takeoff_model/ui/colour_dialog.h"
#include "takeoff_model/ui/fill_style_dialog.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

namespace {

using Look = WindowFixture;

// Styles 13 to 15 keep the system's window frame. In all others the window is frameless and the
// pager supplies the caption and close button, so exactly one of the two is present. The window is
// shown first because isVisible() is false for the children of a hidden window.
TEST_F(Look, TheThreeOffice2010StylesHaveAFrameAndEveryOtherStyleNone)
{
    w->show();
    for (int style = 0; style < TTMSStyleCount; ++style) {
        SCOPED_TRACE(style);
        w->setTheme(static_cast<TTMSStyle>(style));
        const bool framed = style == 13 || style == 14 || style == 15;
        EXPECT_EQ(w->Theme(), style);
        EXPECT_EQ(w->afsTakeoff->Style(), style);
        EXPECT_EQ(w->Borderless(), !framed);
        EXPECT_EQ(bool(w->windowFlags() & Qt::FramelessWindowHint), !framed);
        // The pager draws the caption and the window buttons only without a frame.
        EXPECT_EQ(w->atpMainCaption->isVisible(), !framed);
        EXPECT_EQ(w->atpMainClose->isVisible(), !framed);
        EXPECT_TRUE(w->atpMainHelp->isVisible());
        // Qt hides a window when its flags change, so switching between framed and frameless has
        // to show it again.
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(Look, TheStylersColoursPerStyle)
{
    for (int style = 0; style < TTMSStyleCount; ++style) {
        SCOPED_TRACE(style);
        w->setTheme(static_cast<TTMSStyle>(style));
        // Styles 17 to 19 have a file button colour of their own. TColor holds red in its lowest
        // byte, so 0x467321 is red 0x21, green 0x73 and blue 0x46, and needs converting before it
        // is compared with a palette.
        const TColor file = style >= 17 && style <= 19 ? 0x467321 : 0xC67200;
        EXPECT_EQ(w->FileButtonColor(), file);
        EXPECT_EQ(w->asbMain->palette().color(QPalette::Button), platform::ColorToQColor(file));
        const bool windowText = style == 16 || style == 20 || style == 24;
        EXPECT_EQ(w->MenuSelectedTextColor(), windowText ? platform::clWindowText : platform::clNone);
        // With clNone there is no colour to look for in the palette, so it is checked just for
        // styles 16, 20 and 24.
        if (windowText)
            EXPECT_EQ(w->apmMain->palette().color(QPalette::HighlightedText),
                      platform::ColorToQColor(platform::clWindowText));
        EXPECT_EQ(w->TabStartMargin(), 100);
        // The border colour of the style reaches the edits and combo boxes.
        const TColor border = StyleBorderColor(style);
        const QWidget* controls[] = {w->edtCount,  w->edtLength,         w->edtArea,
                                     w->cmbStyle,  w->ColorBox1,         w->FillStyleDisplay1,
                                     w->cmbPointStyle, w->cmbLineStyle, w->cmbRounding};
        for (const QWidget* c : controls)
            EXPECT_EQ(ThemedBorderColor(c), border) << c->metaObject()->className();
        EXPECT_EQ(w->edtCount->BorderColor(), border);
    }
}

TEST_F(Look, TheCaptionRowFollowsTheWindow)
{
    w->setWindowTitle(QStringLiteral("Area - B2"));
    EXPECT_EQ(w->atpMainCaption->text(), QStringLiteral("Area - B2"));
    EXPECT_EQ(w->asbMain->text(), QStringLiteral("File"));
    EXPECT_EQ(w->apmFile->actions(), (QList<QAction*>{w->actClose, w->actCancel}));
    // The help button is a toggle: the first click enters help mode and the second leaves it.
    w->atpMainHelp->click();
    EXPECT_TRUE(w->HelpMode());
    w->atpMainHelp->click();
    EXPECT_FALSE(w->HelpMode());
    // The caption's close button closes as the frame's does: a takeoff
    // closed so ends cancelled.
    const int r = run(taCount, [](TestTakeoffWindow& win) { win.atpMainClose->click(); });
    EXPECT_EQ(r, 2);
}

// The limits are multiplied by the new DPI over the old and rounded to the nearest pixel. From 96
// to 120 the factor is 1.25, so 999 gives 1248.75 and becomes 1249, while 1001 gives 1251.25 and
// becomes 1251.
TEST_F(Look, ADpiChangeScalesTheSizeConstraintsAndTakesTheSuggestedRectangle)
{
    struct Case {
        const char* name;
        int from, to;
        QSize min, max, minAfter, maxAfter;
    };
    const Case cases[] = {
        {"96 to 144", 96, 144, {400, 300}, {2000, 1500}, {600, 450}, {3000, 2250}},
        {"144 to 96", 144, 96, {600, 450}, {3000, 2250}, {400, 300}, {2000, 1500}},
        // Round(120 / 96 * 333) = Round(416.25)
        {"96 to 120, rounded", 96, 120, {333, 301}, {1001, 999}, {416, 376}, {1251, 1249}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The override has to be in place before the window is built, as the window takes its
        // starting DPI from the screen then.
        platform::ScreenMetricsOverride screen({c.from, 3000, 2000, 1.0});
        w = std::make_unique<TestTakeoffWindow>(&dl);
        EXPECT_EQ(w->CurrentDPI(), c.from);
        w->setMinimumSize(c.min);
        w->setMaximumSize(c.max);
        // At 1000 by 800 this fits the scaled limits of every case; otherwise Qt would clamp it
        // and the geometry would differ.
        const QRect suggested(120, 90, 1000, 800);
        w->WMDpiChanged(c.to, suggested);
        EXPECT_EQ(w->minimumSize(), c.minAfter);
        EXPECT_EQ(w->maximumSize(), c.maxAfter);
        EXPECT_EQ(w->geometry(), suggested);
        EXPECT_EQ(w->CurrentDPI(), c.to);
    }
    // No maximum stays none.
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // QWIDGETSIZE_MAX is Qt's value for no maximum. It has to be left out of the scaling, even
    // when the DPI doubles.
    w->WMDpiChanged(w->CurrentDPI() * 2, QRect(0, 0, 800, 600));
    EXPECT_EQ(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(Look, TheScreensDpiChangeReachesTheWindow)
{
    w->setMinimumSize(400, 300);
    w->show();
    // A window has a native handle, and through it a screen, only once it has been created for
    // showing.
    QApplication::processEvents();
    ASSERT_NE(w->windowHandle(), nullptr);
    QScreen* screen = w->windowHandle()->screen();
    ASSERT_NE(screen, nullptr);
    const int before = w->CurrentDPI();
    {
        platform::ScreenMetricsOverride bigger({before * 2, 3000, 2000, 1.0});
        // The signal is sent by hand with the metrics already doubled. The second one finds the
        // window at that DPI, so the minimum must stay 800 by 600 and not double again.
        emit screen->logicalDotsPerInchChanged(before * 2);
        EXPECT_EQ(w->CurrentDPI(), before * 2);
        EXPECT_EQ(w->minimumSize(), QSize(800, 600));
        // The same DPI again changes nothing.
        emit screen->logicalDotsPerInchChanged(before * 2);
        EXPECT_EQ(w->minimumSize(), QSize(800, 600));
    }
    w->hide();
}

// The expected size is 24 times the DPI over 96, divided by the device pixel ratio: 192 gives 48
// at ratio 1 and 24 at ratio 2. The button images start from 20, so they become 40 in the middle
// case.
TEST_F(Look, ImageListsAreScaledToTheScreenOnceAtCreation)
{
    struct Case {
        const char* name;
        int ppi;
        double ratio;
        int size;
    };
    // A screen of 192 device pixels per inch at ratio 2 is Qt's 96 DPI
    // scaled by Qt: the lists stay as drawn.
    for (const Case& c : {Case{"96", 96, 1.0, 24}, Case{"192", 192, 1.0, 48}, Case{"192 at ratio 2", 192, 2.0, 24}}) {
        SCOPED_TRACE(c.name);
        platform::ScreenMetricsOverride screen({c.ppi, 3000, 2000, c.ratio});
        // The lists are scaled during construction, so each case needs a new window under its own
        // screen metrics.
        w = std::make_unique<TestTakeoffWindow>(&dl);
        EXPECT_EQ(w->ImageList1.Width(), c.size);
        EXPECT_EQ(w->ImageList1.Height(), c.size);
        EXPECT_EQ(w->ilButtons.Width(), c.size * 20 / 24);
    }
}

TEST_F(Look, TheHiddenSizeItemShowsWithShiftAndSizesTheWindow)
{
    w->MainMenuShiftPopup(false);
    EXPECT_FALSE(w->mnuSize1200X900->isVisible());
    w->MainMenuShiftPopup(true);
    EXPECT_TRUE(w->mnuSize1200X900->isVisible());
    EXPECT_EQ(w->mnuSize1200X900->text(), QStringLiteral("1200 X 900"));
    // Starting from another size makes sure that the menu item is what sets 1200 by 900.
    w->resize(700, 500);
    w->mnuSize1200X900->trigger();
    EXPECT_EQ(w->size(), QSize(1200, 900));
}

} // namespace
