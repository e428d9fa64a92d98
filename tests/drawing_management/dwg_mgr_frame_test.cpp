/*
 * Drives the manager dialog through its widgets, actions and setters, and checks the page it opens
 * on, shortcuts, help mode, styles, screen density and what reaches the ini file. The tests work
 * on a Fixture, which holds the dialog (Mgr), the name of its ini file and a log of requested help
 * topics. Stored values must be written before show() or RestoreSettings(), where the dialog reads
 * them; accept() and SaveSettings() write them back. Help mode is on while the screen cursor is
 * crHelp, so tests switch it on by setting that cursor.
 */
#include "dwg_mgr_test_support.h"

#include "platform/ui/cursors.h"
#include "foundation/widget_helpers.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/virtual_keys.h"
#include "takeoff_model/annotation.h"

#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dwgmgrtest;

namespace {

// A shortcut is one number, the modifier bits or-ed with the key code, and is stored in the ini
// file as decimal text. AltS is also what "Scale..." carries by design, which several tests below
// build on.
constexpr TShortCut AltS = platform::scAlt | 'S';
constexpr TShortCut AltR = platform::scAlt | 'R';
constexpr TShortCut CtrlK = platform::scCtrl | 'K';

// Sets just the listed keys. Other keys in the section keep their values, so a test can change one
// shortcut in a file the dialog has saved and still find the rest.
void writeIni(const QString& file, const std::vector<std::pair<QString, QString>>& values)
{
    platform::IniFile ini(file);
    for (const auto& [k, v] : values)
        ini.WriteString(QStringLiteral("Drawing Manager"), k, v);
}

// A missing key reads as "<absent>", which keeps "never written" apart from a stored "0". The
// shortcut test needs that difference.
QString readIni(const QString& file, const QString& key)
{
    platform::IniFile ini(file);
    return ini.ReadString(QStringLiteral("Drawing Manager"), key, QStringLiteral("<absent>"));
}

// Resets the cursor in its destructor, so a failed ASSERT, which returns from the test early,
// cannot leave help mode on for the tests that follow.
struct HelpCursorOff {
    ~HelpCursorOff() { platform::setScreenCursor(platform::crDefault); }
};

TEST(DwgMgrFrame, OpeningPageFollowsDefaultTabThenVisibleTab)
{
    struct Case {
        int defaultTab;
        int visibleTab;
        int shown;
    };
    // Default Tab 0 means "use VisibleTab", and a VisibleTab other than 0 or 1 falls back to page
    // 0, as 2 and -1 do. A Default Tab above 0 wins over VisibleTab and opens the page one below
    // it: {1, 1, 0} opens page 0 and {2, 0, 1} opens page 1.
    const Case cases[] = {{0, 1, 1}, {0, 0, 0}, {0, 2, 0}, {0, -1, 0}, {1, 1, 0}, {2, 0, 1}, {2, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Default Tab " << c.defaultTab << ", VisibleTab " << c.visibleTab);
        Fixture f;
        writeIni(f.Ini(), {{"Default Tab", QString::number(c.defaultTab)}});
        f.Mgr->setVisibleTab(c.visibleTab);
        f.Mgr->show();
        EXPECT_EQ(f.Mgr->VisibleTab(), c.shown);
        // The two pages share one setup toolbar, which is moved to the toolbar panel of the page
        // being shown, so its parent tells which page got it.
        EXPECT_EQ(f.Mgr->atbSetup->parentWidget(),
                  c.shown == 1 ? f.Mgr->pnlDrawingsToolbars : f.Mgr->pnlProjectToolbars);
        f.Mgr->reject();
    }
}

TEST(DwgMgrFrame, ProjectValuesUnitsRoundingListsAndDualScale)
{
    Fixture f;
    auto& m = *f.Mgr;
    struct UnitCase {
        int units, item, readBack, roundingUnits;
    };
    // The order of the radio items is not the order of the units values: items 0, 1 and 2 stand
    // for units 1, 3 and 2. An unknown value such as 7 selects item 0 and is then read back as 1,
    // so the number passed in is not kept.
    for (const UnitCase c : {UnitCase{3, 1, 3, 3}, UnitCase{2, 2, 2, 2}, UnitCase{1, 0, 1, 1}, UnitCase{7, 0, 1, 1}}) {
        SCOPED_TRACE(c.units);
        m.setDefaultUnits(c.units);
        EXPECT_EQ(m.rgUnits->ItemIndex(), c.item);
        EXPECT_EQ(m.DefaultUnits(), c.readBack);
        EXPECT_EQ(m.cmbRounding->Units(), c.roundingUnits);
    }
    m.setDefaultUnits(3);
    EXPECT_EQ(m.rgUnits->Item(1), "English Engineering");

    EXPECT_TRUE(m.DualScaleDefault());
    // Item 1 of the group stands for false. The effective DualScale() is false once the use of
    // dual scales is switched off as well, and the group is then disabled.
    m.setDualScaleDefault(false);
    EXPECT_EQ(m.rgDualScales->ItemIndex(), 1);
    EXPECT_FALSE(m.DualScaleDefault());
    m.setUseDualScaleDefault(false);
    EXPECT_FALSE(m.rgDualScales->isEnabled());
    EXPECT_FALSE(m.DualScale());

    EXPECT_EQ(m.Label1->text(), "Project:");
    m.setPrintCaption2("Site:");
    EXPECT_EQ(m.Label2->text(), "Site:");
    // Typing in the edit box changes the label at once, without a save or a call to a setter.
    m.Edit6->setText("Takeoff by:");
    EXPECT_EQ(m.Label3->text(), "Takeoff by:");

    // Clicking the units group reloads the rounding list of the new units.
    m.rgUnits->Button(2)->click();
    EXPECT_EQ(m.cmbRounding->Units(), 2);
    EXPECT_EQ(m.DefaultUnits(), 2);
}

TEST(DwgMgrFrame, HelpModeClicksOpenTheContextAndChangeNothing)
{
    Fixture f;
    HelpCursorOff off;
    auto& m = *f.Mgr;
    m.show();
    m.aoPagerManager->setCurrentWidget(m.aopProject);
    // The topic number goes on the group box, while the click further down lands on the check box
    // cbUseDualScales and still has to report 6520.
    TdlgAdvDwgMgr_Base::SetWidgetHelpContext(m.gbInitial, 6520);
    m.setDefaultUnits(3);

    // The help button toggles the mode.
    m.asbHelp->click();
    ASSERT_TRUE((platform::ScreenCursor() == platform::crHelp));
    m.asbHelp->click();
    ASSERT_FALSE((platform::ScreenCursor() == platform::crHelp));

    // A mouse click on a check box: topic shown, check unchanged, cursor back.
    platform::setScreenCursor(platform::crHelp);
    // A real mouse event, which help mode can stop before the check box sees it. One click also
    // ends the mode, so the cursor is set again before each further step.
    MouseClick(m.cbUseDualScales);
    EXPECT_TRUE(m.cbUseDualScales->isChecked());
    EXPECT_FALSE((platform::ScreenCursor() == platform::crHelp));
    ASSERT_EQ(f.Help.size(), 1u);
    EXPECT_EQ(f.Help[0].File, "planquill.chm");
    EXPECT_EQ(f.Help[0].Context, 6520);

    // A drop-down in help mode opens the topic and no list.
    TdlgAdvDwgMgr_Base::SetWidgetHelpContext(m.cmbRounding, 6525);
    platform::setScreenCursor(platform::crHelp);
    MouseClick(m.cmbRounding);
    EXPECT_EQ(f.Help.back().Context, 6525);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Drops the drop-down's entry from the log. One entry is left, and the two clicks that follow
    // bring the log to the 3 checked at the end of that step.
    f.Help.pop_back();

    // A click that reached the handlers is put back: check box and radio group.
    platform::setScreenCursor(platform::crHelp);
    // click() works on the button directly, with no mouse event to intercept. The box has already
    // toggled when the handler runs, so the handler must undo the change instead of preventing it.
    m.cbRoundUp->click();
    EXPECT_FALSE(m.cbRoundUp->isChecked());
    platform::setScreenCursor(platform::crHelp);
    m.rgUnits->Button(2)->click();
    EXPECT_EQ(m.rgUnits->ItemIndex(), 1) << "English Engineering restored";
    // The rounding list must follow the restored units too. Item 2 alone would have loaded the
    // list for units 2.
    EXPECT_EQ(m.cmbRounding->Units(), 3);
    EXPECT_EQ(f.Help.size(), 3u);

    // An action in help mode shows its topic and does not run.
    int defaults = 0;
    m.OnGetDefaults = [&](TObject*) { ++defaults; };
    platform::setScreenCursor(platform::crHelp);
    m.actDefault->trigger();
    EXPECT_EQ(defaults, 0);
    EXPECT_EQ(f.Help.back().Context, 6540);
    EXPECT_FALSE((platform::ScreenCursor() == platform::crHelp));
    // The same action now runs, because the trigger before it used up help mode.
    m.actDefault->trigger();
    EXPECT_EQ(defaults, 1);

    // A toggle action is put back.
    platform::setScreenCursor(platform::crHelp);
    const bool shown = m.actShowHidden->isChecked();
    m.actShowHidden->trigger();
    EXPECT_EQ(m.actShowHidden->isChecked(), shown);
    EXPECT_EQ(f.Help.back().Context, 6860);

    // Help opens the page's topic.
    m.actHelp->trigger();
    // The topic depends on the current page: 5900 for the project page and 5910 for the drawings
    // page.
    EXPECT_EQ(f.Help.back().Context, 5900);
    m.aoPagerManager->setCurrentWidget(m.aopDrawings);
    m.actHelp->trigger();
    EXPECT_EQ(f.Help.back().Context, 5910);
    const auto before = f.Help.size();
    KeyClick(m.cbDualScale, Qt::Key_F1);
    ASSERT_EQ(f.Help.size(), before + 1);
    EXPECT_EQ(f.Help.back().Context, 5910) << "F1 asks for the page's topic";
    m.reject();
}

TEST(DwgMgrFrame, ShortcutsAreSavedAndRestoredUnderTheDesignCaption)
{
    Fixture f;
    {
        auto& m = *f.Mgr;
        m.show();
        m.actOpenDrawing->setShortCut(CtrlK);
        // Ruling: the key is the design caption, whatever the caption now reads.
        m.actOpenDrawing->setCaption("Open Drawing...");
        // The action is hidden before the save, and its key is expected to be absent below. That
        // differs from a visible action without a shortcut, such as "Hide All", which is stored as
        // 0.
        m.actRotateDrawing->setVisible(false);
        m.accept();
    }
    const QString ini = f.Ini();
    EXPECT_EQ(readIni(ini, "Load... Shortcut"), QString::number(CtrlK));
    EXPECT_EQ(readIni(ini, "Scale... Shortcut"), QString::number(AltS));
    EXPECT_EQ(readIni(ini, "Hide All Shortcut"), "0");
    EXPECT_EQ(readIni(ini, "Info... Shortcut"), "0");
    EXPECT_EQ(readIni(ini, "Default Shortcut"), "0");
    for (const char* absent : {"E&xit (OK) Shortcut", "Close (Cancel) Shortcut", "Help Shortcut",
                               "Show Hidden Shortcut", "Rotate... Shortcut", "Open Drawing... Shortcut"})
        EXPECT_EQ(readIni(ini, absent), "<absent>") << absent;
    EXPECT_EQ(readIni(ini, "Last Screen Pixels per Inch"), "96");

    // Restored: a stored value replaces the design shortcut, -1 keeps it.
    writeIni(ini, {{"Scale... Shortcut", "-1"}, {"Hide All Shortcut", QString::number(AltR)}});
    // A second dialog on the same file, so what it shows can come only from the file or from its
    // own design values. The file name must be set before RestoreSettings() reads it.
    TdlgAdvDwgMgr_OS again;
    again.setINIFile(ini);
    again.RestoreSettings();
    // Left in the file by the first dialog, under the design caption "Load...", although that
    // dialog showed another caption when it saved.
    EXPECT_EQ(again.actOpenDrawing->ShortCut(), CtrlK);
    EXPECT_EQ(again.actScaleDrawing->ShortCut(), AltS);
    EXPECT_EQ(again.actDeleteAll->ShortCut(), AltR);
    EXPECT_EQ(again.actCancel->ShortCut(), platform::scAlt | 0x73);
}

TEST(DwgMgrFrame, TheEditorRefusesTheEightReservedShortcuts)
{
    Fixture f;
    const auto* editor = f.Mgr->ShortcutEditorDlg1;
    EXPECT_EQ(editor->UsedShortCutCount(), 8);
    // Compared position by position, so a changed order fails just as a missing shortcut does.
    const std::vector<TShortCut> expected = {0x70, 0x8046, 0x8073, 0x4043, 0x4053, 0x4056, 0x4058, 0x4060};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(editor->UsedShortCuts(i), expected[static_cast<std::size_t>(i)]) << i;
}

TEST(DwgMgrFrame, SetToTakeoffWindowAsksTheFixedListAndMovesShortcuts)
{
    Fixture f;
    auto& m = *f.Mgr;
    // Without a handler nothing happens.
    m.SetToTakeoffWindowClick();
    EXPECT_EQ(m.actCancel->ShortCut(), platform::scAlt | 0x73);

    std::vector<QString> asked;
    // The answer comes back through the reference sc. Names other than "actClose" leave it as it
    // was passed in, which counts as no answer.
    m.OnGetShortcut = [&](const QString& name, int& sc, TObject*) {
        asked.push_back(name);
        if (name == "actClose")
            sc = AltS; // held by "Scale..." now
    };
    m.SetToTakeoffWindowClick();
    // Only the listed actions the manager has are asked, in list order.
    EXPECT_EQ(asked, (std::vector<QString>{"actZoomMax", "actZoomSel", "actAnnotate", "actSelectObject",
                                           "actHighlight", "actClose", "actCancel"}));
    // The answer for the name "actClose" lands on actOK; the list's names are not always the names
    // of the members they set.
    EXPECT_EQ(m.actOK->ShortCut(), AltS);
    EXPECT_EQ(m.actScaleDrawing->ShortCut(), 0) << "cleared from the other action";
    EXPECT_EQ(m.actCancel->ShortCut(), platform::scAlt | 0x73) << "an answer of 0 changes nothing";

    m.OnGetShortcut = [&](const QString&, int& sc, TObject*) { sc = 0; };
    m.SetToTakeoffWindowClick();
    EXPECT_EQ(m.actOK->ShortCut(), AltS);
}

TEST(DwgMgrFrame, AKeyHeldByTwoActionsRunsTheFirstEnabledOneInFormOrder)
{
    Fixture f;
    auto& m = *f.Mgr;
    f.LoadDwgs({{"/plans/a.pdf"}, {"/plans/b.pdf"}});
    int scaled = 0;
    int rotated = 0;
    m.OnScaleDrawing = [&](int, TObject*) { ++scaled; };
    m.OnRotateDrawing = [&](TObject*) { ++rotated; };
    // Setting a shortcut directly does not take it away from another action, unlike
    // SetToTakeoffWindowClick(). Both actions now hold Alt+S, which is the conflict under test.
    m.actRotateDrawing->setShortCut(AltS);
    ASSERT_TRUE(m.actScaleDrawing->isEnabled());

    m.show();
    // Sent to the list box, not to the dialog, so the shortcut must also be found while a child
    // control receives the key.
    KeyClick(m.lbDrawings, Qt::Key_S, Qt::AltModifier, "s");
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(rotated, 0);

    m.actScaleDrawing->setEnabled(false);
    // With the first holder disabled, the search goes on to the next one. The result tells whether
    // an action ran, so CtrlK, which no action holds here, gives false.
    EXPECT_TRUE(m.ExecuteShortCut(AltS));
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(rotated, 1);
    EXPECT_FALSE(m.ExecuteShortCut(CtrlK));
    m.reject();
}

TEST(DwgMgrFrame, TabDisplayChecksAndStoresTheDefaultTab)
{
    Fixture f;
    auto& m = *f.Mgr;
    m.show(); // the stored value is read on show
    // The check marks are brought up to date when the menu pops up, so the popup call has to come
    // before they are examined, here and after the trigger.
    m.TabDisplayPopup();
    EXPECT_TRUE(m.mnuTabDefault->isChecked());
    m.mnuTabDrawings->trigger();
    EXPECT_EQ(m.DefaultTab(), 2);
    m.TabDisplayPopup();
    EXPECT_TRUE(m.mnuTabDrawings->isChecked());
    EXPECT_FALSE(m.mnuTabDefault->isChecked());
    m.accept();
    EXPECT_EQ(readIni(f.Ini(), "Default Tab"), "2");
}

TEST(DwgMgrFrame, APlacementSavedAt96IsScaledToTheScreenItOpensOn)
{
    // Must stand before the Fixture, so that the dialog is built on the 144 density screen and the
    // override outlives it.
    platform::ScreenMetricsOverride screen({144, 3840, 2160, 1.0});
    Fixture f;
    writeIni(f.Ini(), {{"Last Screen Pixels per Inch", "96"},
                       {"Left", "100"},
                       {"Top", "50"},
                       {"Width", "1100"},
                       {"Height", "700"},
                       {"WindowState", "0"}});
    f.Mgr->RestoreSettings();
    EXPECT_EQ(f.Mgr->LastDPI(), 96);
    const auto& r = f.Mgr->PosSaver->WindowPlacement().rcNormalPosition;
    // The factor is 144 / 96 = 1.5. Left 100 becomes 150, top 50 becomes 75, width 1100 becomes
    // 1650 and height 700 becomes 1050. The placement holds right and bottom edges, hence the
    // sums.
    EXPECT_EQ(r, (TPlacementRect{150, 75, 150 + 1650, 75 + 1050}));

    // Saved again: in this screen's pixels, with its density.
    f.Mgr->SaveSettings();
    EXPECT_EQ(readIni(f.Ini(), "Last Screen Pixels per Inch"), "144");
}

TEST(DwgMgrFrame, AScreenChangeScalesTheSizeLimitsOnce)
{
    Fixture f;
    auto& m = *f.Mgr;
    // The expected limits hold only when scaling starts at 96, so another starting density stops
    // the test here.
    ASSERT_EQ(m.CurrentDPI(), 96);
    m.WMDpiChanged(144, QRect(10, 20, 1600, 1100));
    EXPECT_EQ(m.minimumSize(), QSize(1546, 1016)); // 1031 x 677 times 1.5, halves to even
    EXPECT_EQ(m.CurrentDPI(), 144);
    m.WMDpiChanged(144, QRect(10, 20, 1600, 1100));
    EXPECT_EQ(m.minimumSize(), QSize(1546, 1016)) << "same density: no second scaling";
}

TEST(DwgMgrFrame, ThemesSetCaptionsAndToolbarColours)
{
    Fixture f;
    auto& m = *f.Mgr;
    struct Case {
        TTMSStyle style;
        const char* file;
        const char* drawings;
        TColor fileColour;
        TColor caption;
        TColor text;
        TColor captionBorder;
    };
    const Case cases[] = {
        {tsOffice2010Blue, "File", "Drawings", 0xC67200, 16181724, 5978398, 16181724},
        {tsOffice2013Gray, "FILE", "DRAWINGS", 0x467321, 16448250, 0, platform::clNone},
        {tsOffice2016Gray, "FILE", "DRAWINGS", 0xC67200, 3552822, 16777215, platform::clNone},
        {tsOffice2019Black, "FILE", "DRAWINGS", 0xC67200, 3881787, 16777215, 657930},
    };
    // One dialog goes through the styles in turn, so a style must also replace what the one before
    // it set, such as the mixed-case captions of the first case or a caption border that the next
    // style does not have.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        m.setStyle(c.style);
        EXPECT_EQ(m.asbManager->text(), c.file);
        EXPECT_EQ(m.aoPagerManager->tabText(m.aoPagerManager->indexOf(m.aopDrawings)), c.drawings);
        EXPECT_EQ(m.FileButtonColor(), c.fileColour);
        EXPECT_EQ(m.atsManager->CaptionColor, c.caption);
        EXPECT_EQ(m.atsManager->CaptionTextColor, c.text);
        EXPECT_EQ(m.atsManager->CaptionBorderColor, c.captionBorder);
        EXPECT_EQ(m.atsManager->BorderColor, platform::clNone);
        for (auto* bar : {m.atbDrawing, m.atbHidden, m.atbSetup, m.atbFinish})
            EXPECT_EQ(bar->BarColor(), StyleBorderColor(c.style));
    }
    m.setStyle(tsOffice2019White);
    EXPECT_EQ(m.MenuSelectedTextColor(), platform::clWindowText);
    EXPECT_EQ(m.atsManager->CaptionColorHot, 15917525u);
}

TEST(DwgMgrFrame, CellCountsAndTheFixedCaption)
{
    Fixture f;
    auto& m = *f.Mgr;
    // Writing past the end appends and reading past the end throws. Index 0 on the empty list
    // makes entry 0, index 5 makes entry 1, and the second write to index 0 replaces 3 with 4.
    m.setCellCount(0, 3);
    m.setCellCount(5, 1); // appended as entry 1
    m.setCellCount(0, 4);
    EXPECT_EQ(m.CellCount(0), 4);
    EXPECT_EQ(m.CellCount(1), 1);
    EXPECT_THROW(m.CellCount(2), EArgumentOutOfRangeException);
    EXPECT_THROW(m.CellCount(-1), EArgumentOutOfRangeException);
    // The call is accepted but the title stays as it is.
    m.SetDialogCaption("Other");
    EXPECT_EQ(m.windowTitle(), "Project/Drawing Manager");
}

} // namespace
