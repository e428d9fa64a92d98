// Context help and the style palette with its auto-hide animation.
#include "dig_ctrl_support.h"

#include "platform/ui/cursors.h"
#include "platform/ui/help.h"
#include "platform/ui/timer_source.h"
#include "takeoff_model/ui/style_palette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

// A left click at (2, 2) of a widget, delivered as the application delivers
// it (a widget that does not take it passes it to its parent).
void click(QWidget* w)
{
    const QPointF p(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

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

// In help mode a click on a toolbar, on a label or box that sits on one, on
// a status bar, or a combo box's drop-down opens that place's topic and
// nothing else; out of help mode the same clicks open no topic.
TEST_F(Help, ClicksOnToolbarsStatusBarsAndDropDownsOpenTheirTopic)
{
    w->show();
    const auto label = [&](QWidget* bar, const char* text) -> QWidget* {
        for (auto* l : bar->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(text))
                return l;
        return nullptr;
    };
    struct Case {
        const char* name;
        QWidget* target;
        int topic;
        bool key = false; // F4 instead of a click
    };
    const Case cases[] = {
        {"measurement toolbar", w->atbMeasurement, 3610},
        {"its label", label(w->atbMeasurement, "Count:"), 3610},
        {"its length box", w->edtLength, 3610},
        {"scale toolbar", w->atbScale, 3660},
        {"rounding label", label(w->atbRounding, "Length Rounding:"), 3740},
        {"view toolbar", w->atbView, 6650},
        {"finish toolbar", w->atbFinish, 3790},
        {"top status bar", w->sbInfo[1], 182},
        {"bottom status bar", w->sbDigitizer[3], 182},
        {"rounding drop-down", w->cmbRounding, 3740},
        {"style drop-down", w->cmbStyle, 3690},
        {"point style drop-down by key", w->cmbPointStyle, 3690, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.target, nullptr);
        topics.clear();
        w->ToggleHelpMode();
        if (c.key)
            pressKey(c.target, Qt::Key_F4);
        else
            click(c.target);
        EXPECT_EQ(topics, std::vector<int>{c.topic});
        EXPECT_FALSE(w->HelpMode());
        if (auto* combo = qobject_cast<QComboBox*>(c.target)) {
            EXPECT_FALSE(combo->view()->isVisible()); // the list stayed shut
        } else {
            click(c.target);
            EXPECT_EQ(topics.size(), 1u);
        }
    }
    // The main menu in help mode opens its topic and closes again.
    topics.clear();
    w->ToggleHelpMode();
    w->apmMain->popup(w->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(topics, std::vector<int>{4000});
    EXPECT_FALSE(w->apmMain->isVisible());
    EXPECT_FALSE(w->HelpMode());
    w->hide();
}

// However the line-style list is asked to open in help mode, only its topic
// opens: the list stays shut and its items are left as they are.
TEST_F(Help, LineStyleListOpenedInHelpModeOnlyOpensItsTopic)
{
    w->show();
    {
        const QSignalBlocker quiet(w->cmbLineStyle);
        w->cmbLineStyle->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                   QStringLiteral("four")});
    }
    w->ToggleHelpMode();
    w->cmbLineStyle->showPopup();
    EXPECT_EQ(topics, std::vector<int>{3690});
    EXPECT_FALSE(w->HelpMode());
    EXPECT_FALSE(w->cmbLineStyle->view()->isVisible());
    EXPECT_EQ(w->cmbLineStyle->count(), 4);
    w->cmbLineStyle->showPopup(); // out of help mode it refills and opens
    EXPECT_EQ(topics.size(), 1u);
    EXPECT_EQ(w->cmbLineStyle->count(), 5);
    EXPECT_TRUE(w->cmbLineStyle->view()->isVisible());
    w->cmbLineStyle->hidePopup();
    w->hide();
}

// The top status bar's panels take 3, 2, 2 and 3 tenths of its width, the
// tenth rounded down.
TEST_F(Help, TopStatusBarPanelsKeepTheirProportions)
{
    w->show();
    for (const int width : {1000, 1009, 597, 31}) {
        SCOPED_TRACE(width);
        w->sbInfoBar->resize(width, 20);
        w->sbInfoBar->layout()->activate();
        const int t = width / 10;
        const int widths[] = {3 * t, 2 * t, 2 * t, 3 * t};
        int x = 0;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(w->sbInfo[static_cast<std::size_t>(i)]->geometry(), QRect(x, 0, widths[i], 20)) << i;
            x += widths[i];
        }
    }
    w->hide();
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
