// Context help and the style palette with its auto-hide animation.
#include "dig_ctrl_support.h"

#include "platform/ui/cursors.h"
#include "platform/ui/help.h"
#include "platform/ui/timer_source.h"
#include "takeoff_model/ui/style_palette.h"

namespace {

struct HelpLog : platform::HelpProvider {
    std::vector<int>* log;
    explicit HelpLog(std::vector<int>* l) : log(l) {}
    bool ShowHelpContext(const QString&, int context) override
    {
        log->push_back(context);
        return true;
    }
};

struct Help : WindowFixture {
    std::vector<int> topics;
    Help()
    {
        platform::SetHelpProvider(std::make_unique<HelpLog>(&topics));
        w->setHelpFile(QStringLiteral("takeoff.chm"));
    }
    ~Help() override { platform::SetHelpProvider(nullptr); }
};

TEST_F(Help, AnActionInHelpModeOnlyOpensItsTopic)
{
    run(taArea, [&](TestTakeoffWindow& win) {
        win.ToggleHelpMode();
        EXPECT_EQ(win.cursor().shape(), platform::CursorById(platform::crHelp).shape());
        Act(win.actNegative);
        EXPECT_FALSE(win.DrawList()->Negative());
        EXPECT_FALSE(win.HelpMode());
        Act(win.actNegative); // out of help mode it runs
        EXPECT_TRUE(win.DrawList()->Negative());
    });
    EXPECT_EQ(topics, std::vector<int>{1450});
}

TEST_F(Help, ACheckBoxClickedInHelpModeIsPutBack)
{
    run(taContLine, [&](TestTakeoffWindow& win) {
        const bool before = win.cbRoundUp->isChecked();
        win.ToggleHelpMode();
        win.cbRoundUp->click();
        EXPECT_EQ(win.cbRoundUp->isChecked(), before);
        EXPECT_EQ(win.DrawList()->RoundUp(), before);
        win.cbRoundUp->click();
        EXPECT_NE(win.cbRoundUp->isChecked(), before);
    });
    EXPECT_EQ(topics, std::vector<int>{3740});
}

TEST_F(Help, ToggledTwiceLeavesHelpMode)
{
    w->ToggleHelpMode();
    w->ToggleHelpMode();
    EXPECT_FALSE(w->HelpMode());
    EXPECT_FALSE(w->ShowContextHelp(5));
    EXPECT_TRUE(topics.empty());
}

struct Palette : WindowFixture {
    platform::ScopedManualTimers timers;
    Palette()
    {
        w = std::make_unique<TestTakeoffWindow>(&dl); // its timer comes from the manual source
        w->useStyles = true;
        dl.setTabletAction(taArea);
    }
    bool shown() const { return !w->pnlStylePalette->isHidden(); }
};

TEST_F(Palette, ShownAndHiddenByTheActions)
{
    w->setAutoHideStylePalette(false);
    w->setShowStylePalette(true);
    EXPECT_FALSE(w->pnlStylePaletteDock->isHidden());
    EXPECT_TRUE(shown());
    Act(w->actStyleHidePalette);
    EXPECT_FALSE(shown());
    Act(w->actStyleShowPalette);
    EXPECT_TRUE(shown());
    // Not in a measuring takeoff, or without styles: no dock, no palette.
    dl.setTabletAction(taScale);
    w->UpdateStylePalette();
    EXPECT_TRUE(w->pnlStylePaletteDock->isHidden());
    EXPECT_FALSE(shown());
}

TEST_F(Palette, AutoHideShowsOnTheDockButNotRightAfterHiding)
{
    w->setShowStylePalette(true); // auto-hide on: hidden until the dock is entered
    EXPECT_FALSE(shown());
    w->PaletteDockEntered();
    EXPECT_TRUE(shown());
    Act(w->actStyleHidePalette); // the pointer is over the dock now
    w->PaletteDockEntered();
    EXPECT_FALSE(shown());
    w->PaletteDockEntered(); // left and entered again
    EXPECT_TRUE(shown());
}

TEST_F(Palette, AutoHideWaitsThenNarrowsInSteps)
{
    w->setShowStylePalette(true);
    w->PaletteDockEntered();
    ASSERT_TRUE(shown());
    w->StylePalette->setFixedWidth(96);
    w->pnlStylePalette->setFixedWidth(96);
    w->StartPaletteAutoHide();
    EXPECT_EQ(timers.source().FirstActiveInterval(), 2000);
    timers.source().FireAll();
    EXPECT_EQ(w->pnlStylePalette->width(), 91); // (96 - 14) div 16 = 5 per step
    EXPECT_EQ(timers.source().FirstActiveInterval(), 30);
    int steps = 1;
    while (shown() && steps < 100) {
        timers.source().FireAll();
        ++steps;
    }
    EXPECT_FALSE(shown());
    EXPECT_EQ(steps, 17); // 96 - 17 * 5 = 11 < 15
    EXPECT_EQ(timers.source().ActiveCount(), 0);
}

TEST_F(Palette, ShowingAgainStopsTheAutoHide)
{
    w->setShowStylePalette(true);
    w->PaletteDockEntered();
    w->StartPaletteAutoHide();
    Act(w->actStyleShowPalette);
    EXPECT_EQ(timers.source().ActiveCount(), 0);
    EXPECT_TRUE(shown());
}

} // namespace
