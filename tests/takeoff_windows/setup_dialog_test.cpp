// The setup dialog: property mapping, style rules and files, defaults,
// themes, sounds and the report number format.
#include "takeoff_windows/setup_dialog.h"

#include "setup_dialog_support.h"

#include "common/dialog_test_support.h"
#include "common/qstring_printer.h"
#include "foundation/adv_message.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/sound.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace setuptest;

namespace {

// The dialog keeps the pointer to list rather than a copy, as the SetList checks show, so list has
// to outlive d. Declaring d last gives that order on destruction. Messages comes first, so it is
// in place before the dialog is built and goes after it.
struct SetupFixture : ::testing::Test {
    TScriptedMessages messages;
    QTemporaryDir dir;
    TStyleStringList list;
    std::unique_ptr<TdlgAdvOSSetup_V4> d;

    SetupFixture()
    {
        // Backup and default style files live at paths given by functions of the program, not
        // under dir, so they can survive from one test to the next. This has to run before the
        // dialog is built; BackupAndRestore, for one, needs to start with no backup file.
        clearKnownStyleFiles();
        // The smallest usable set list: a group line in brackets, then an indented style line with
        // six comma-separated values. Tests that look at a different list show its group name in
        // the style tree.
        list.Add(QStringLiteral("[Default]=0"));
        list.Add(QStringLiteral("  Default=0,0,0,1,2,1"));
        d = std::make_unique<TdlgAdvOSSetup_V4>();
        d->setSetList(&list);
    }
    // The dialog goes while list and messages still exist.
    ~SetupFixture() override { d.reset(); }
    // The pages other than Options and Styles get their controls when first
    // shown; the tests of the controls build every page first.
    void buildAllPages()
    {
        // EnsurePage is called for every index, so the control pointers on all pages can be used
        // afterwards without showing the dialog.
        for (int p = 0; p < spPageCount; ++p)
            d->EnsurePage(p);
    }
    // Builds the path only; nothing is created on disk. Tests therefore use it for missing files
    // and folders as well as for files they write.
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList captions() const
    {
        QStringList out;
        for (const auto& r : messages.log())
            out << r.Caption;
        return out;
    }
};

using SetupDialog = SetupFixture;

TEST_F(SetupDialog, CheckBoxPropertiesMapToTheirControls)
{
    buildAllPages();
    // One row ties a setter and getter pair to the button that holds the value. For an inverted
    // row the box shows the opposite: SuppressAcceptDrawing true must leave cbAcceptSingle
    // unchecked, as true != true gives false.
    struct Case {
        const char* name;
        std::function<void(bool)> set;
        std::function<bool()> get;
        QAbstractButton* control;
        bool inverted;
    };
    TdlgAdvOSSetup_V4& s = *d;
    // The table reads the control pointers as it is built, so it has to come after buildAllPages.
    // Its lambdas hold s by reference and must not outlive this test.
    const std::vector<Case> cases = {
        {"AutomaticV5Conversion", [&](bool v) { s.setAutomaticV5Conversion(v); }, [&] { return s.AutomaticV5Conversion(); }, s.cbAutoV5, false},
        {"AutoUpdate", [&](bool v) { s.setAutoUpdate(v); }, [&] { return s.AutoUpdate(); }, s.cbAutoUpdate, false},
        {"FastMode", [&](bool v) { s.setFastMode(v); }, [&] { return s.FastMode(); }, s.cbFastMode, false},
        {"UseStyles", [&](bool v) { s.setUseStyles(v); }, [&] { return s.UseStyles(); }, s.cbStyles, false},
        {"ShareStyles", [&](bool v) { s.setShareStyles(v); }, [&] { return s.ShareStyles(); }, s.cbShareStyles, false},
        {"AllowWriting", [&](bool v) { s.setAllowWriting(v); }, [&] { return s.AllowWriting(); }, s.cbAllowWriting, false},
        {"SuppressAcrobat", [&](bool v) { s.setSuppressAcrobat(v); }, [&] { return s.SuppressAcrobat(); }, s.cbSuppressAcrobat, false},
        {"ScalePrompt", [&](bool v) { s.setScalePrompt(v); }, [&] { return s.ScalePrompt(); }, s.cbScalePrompt, false},
        {"SuppressAutoscale", [&](bool v) { s.setSuppressAutoscale(v); }, [&] { return s.SuppressAutoscale(); }, s.cbSuppressAutoscale, false},
        {"MultiPreview", [&](bool v) { s.setMultiPreview(v); }, [&] { return s.MultiPreview(); }, s.cbAcceptMultiple, false},
        {"SuppressAcceptDrawing", [&](bool v) { s.setSuppressAcceptDrawing(v); }, [&] { return s.SuppressAcceptDrawing(); }, s.cbAcceptSingle, true},
        {"UseVector", [&](bool v) { s.setUseVector(v); }, [&] { return s.UseVector(); }, s.cbVector, false},
        {"UseAcrobat", [&](bool v) { s.setUseAcrobat(v); }, [&] { return s.UseAcrobat(); }, s.cbAcrobat, false},
        {"UseDualScaleDefault", [&](bool v) { s.setUseDualScaleDefault(v); }, [&] { return s.UseDualScaleDefault(); }, s.cbDualScales, false},
        {"DefaultRoundUp", [&](bool v) { s.setDefaultRoundUp(v); }, [&] { return s.DefaultRoundUp(); }, s.cbRoundUp, false},
        {"DefaultCADColor", [&](bool v) { s.setDefaultCADColor(v); }, [&] { return s.DefaultCADColor(); }, s.cbCADColor, false},
        {"DefaultCADThickLines", [&](bool v) { s.setDefaultCADThickLines(v); }, [&] { return s.DefaultCADThickLines(); }, s.cbCADThick, false},
        {"DefaultCADBonW", [&](bool v) { s.setDefaultCADBonW(v); }, [&] { return s.DefaultCADBonW(); }, s.cbCADBonW, false},
        {"ShowStylePanel", [&](bool v) { s.setShowStylePanel(v); }, [&] { return s.ShowStylePanel(); }, s.cbShowStylePanel, false},
        {"AutoHideStylePanel", [&](bool v) { s.setAutoHideStylePanel(v); }, [&] { return s.AutoHideStylePanel(); }, s.cbAutoHideStyle, false},
        {"ShowRoundingToolbar", [&](bool v) { s.setShowRoundingToolbar(v); }, [&] { return s.ShowRoundingToolbar(); }, s.cbRoundingToolbar, false},
        {"ShowSnapToolbar", [&](bool v) { s.setShowSnapToolbar(v); }, [&] { return s.ShowSnapToolbar(); }, s.cbSnapToolbar, false},
        {"ShowViewToolbar", [&](bool v) { s.setShowViewToolbar(v); }, [&] { return s.ShowViewToolbar(); }, s.cbViewToolbar, false},
        {"ShowLayerPanel", [&](bool v) { s.setShowLayerPanel(v); }, [&] { return s.ShowLayerPanel(); }, s.cbShowLayerPanel, false},
        {"EnableAutoScroll", [&](bool v) { s.setEnableAutoScroll(v); }, [&] { return s.EnableAutoScroll(); }, s.cbAutoScroll, false},
        {"EnableTrace", [&](bool v) { s.setEnableTrace(v); }, [&] { return s.EnableTrace(); }, s.cbTrace, false},
        {"OnlyShowTitleNew", [&](bool v) { s.setOnlyShowTitleNew(v); }, [&] { return s.OnlyShowTitleNew(); }, s.cbOnlyShowNew, false},
        {"PrintStyle_2nd", [&](bool v) { s.setPrintStyle_2nd(v); }, [&] { return s.PrintStyle_2nd(); }, s.cbStyle_2nd, false},
        {"CompressPDF", [&](bool v) { s.setCompressPDF(v); }, [&] { return s.CompressPDF(); }, s.cbCompressPDF, false},
        {"SuppressPrintScale", [&](bool v) { s.setSuppressPrintScale(v); }, [&] { return s.SuppressPrintScale(); }, s.cbSuppressPrintScale, false},
    };
    for (const Case& c : cases) {
        // Three values force a change in both directions whatever the box starts as. If it starts
        // checked, the first true changes nothing, but the last one follows a false and has to
        // take effect.
        for (bool v : {true, false, true}) {
            c.set(v);
            EXPECT_EQ(c.control->isChecked(), v != c.inverted) << c.name << " " << v;
            EXPECT_EQ(c.get(), v) << c.name << " " << v;
        }
    }
    // Metafiles do not exist here: always off.
    s.setPrintMetaFiles(true);
    EXPECT_FALSE(s.PrintMetaFiles());
    // The dialog is not shown in this test, so isVisible would be false for every control.
    // isVisibleTo asks whether the box would appear if the dialog were shown.
    EXPECT_FALSE(s.cbPrintMetaFiles->isVisibleTo(&s));
}

TEST_F(SetupDialog, ValuePropertiesMapToTheirControls)
{
    buildAllPages();
    TdlgAdvOSSetup_V4& s = *d;
    s.setStyleFile(QStringLiteral("/styles/StyleSets.ini"));
    // Some properties are checked at the control and others through the getter, so both sides of
    // the mapping are covered.
    EXPECT_EQ(s.edtStyleFile->text(), QStringLiteral("/styles/StyleSets.ini"));
    s.setReportTitle1(QStringLiteral("Job:"));
    s.setReportTitle2(QStringLiteral("Site:"));
    s.setReportTitle3(QStringLiteral("By:"));
    EXPECT_EQ(s.edtRptTitle1->text(), QStringLiteral("Job:"));
    EXPECT_EQ(s.ReportTitle2(), QStringLiteral("Site:"));
    EXPECT_EQ(s.edtRptTitle3->text(), QStringLiteral("By:"));
    for (int i = 0; i < 3; ++i) {
        s.setCursorStyle(i);
        EXPECT_EQ(s.rgCursor->ItemIndex(), i);
        EXPECT_EQ(s.CursorStyle(), i);
    }
    s.setCursorColor(true);
    // The boolean stands for a choice between radio items: true selects the item captioned Blue,
    // false selects item 0. Reading the caption ties the value to what the user sees and not just
    // to an index.
    EXPECT_EQ(s.rgCursorColor->Item(s.rgCursorColor->ItemIndex()), QStringLiteral("Blue"));
    EXPECT_TRUE(s.CursorColor());
    s.setCursorColor(false);
    EXPECT_EQ(s.rgCursorColor->ItemIndex(), 0);
    // Snap angle and snap grid are stored as plain list indexes, 0 to 3 and 0 to 4. Reordering the
    // entries of either combo box would change the meaning of stored values.
    for (int i = 0; i < 4; ++i) {
        s.setSnapAngle(i);
        EXPECT_EQ(s.cmbAngle->currentIndex(), i);
        EXPECT_EQ(s.SnapAngle(), i);
    }
    for (int i = 0; i < 5; ++i) {
        s.setSnapGrid(i);
        EXPECT_EQ(s.cmbGrid->currentIndex(), i);
        EXPECT_EQ(s.SnapGrid(), i);
    }
    s.setDualScaleDefault(true);
    // The order is the reverse of the numeric one: true is item 0 and false is the item captioned
    // Off. Casting the boolean to an index would select the wrong item.
    EXPECT_EQ(s.rgDualScales->ItemIndex(), 0);
    EXPECT_TRUE(s.DualScaleDefault());
    s.setDualScaleDefault(false);
    EXPECT_EQ(s.rgDualScales->Item(s.rgDualScales->ItemIndex()), QStringLiteral("Off"));
    // "Use Dual Scales" enables the choice.
    s.setUseDualScaleDefault(false);
    EXPECT_FALSE(s.rgDualScales->isEnabled());
    s.setUseDualScaleDefault(true);
    EXPECT_TRUE(s.rgDualScales->isEnabled());
    // This property is about whether the Acrobat box can be used, not whether it is checked;
    // UseAcrobat covers the check state.
    s.setEnableAcrobat(false);
    EXPECT_FALSE(s.cbAcrobat->isEnabled());
    EXPECT_FALSE(s.EnableAcrobat());
    s.setSelectionColor(0x00FF00);
    EXPECT_EQ(s.clSelectionColor->SelectedColor(), 0x00FF00);
    EXPECT_EQ(s.SelectionColor(), 0x00FF00);
    // A colour chosen in the lookup is stored at once.
    s.clSelectionColor->SetSelectedColor(0x0000FF);
    EXPECT_EQ(s.SelectionColor(), 0x0000FF);
}

TEST_F(SetupDialog, UnitsItemsAndTheRoundingList)
{
    buildAllPages();
    struct Case {
        int units, item, readBack;
    };
    // Item order differs from unit numbers: units 3 is item 1 and units 2 is item 2. Numbers
    // outside 1 to 3 fall back to item 0, so 0, 4 and -2 all read back as 1.
    const Case cases[] = {{1, 0, 1}, {3, 1, 3}, {2, 2, 2}, {0, 0, 1}, {4, 0, 1}, {-2, 0, 1}};
    for (const Case& c : cases) {
        d->setDefaultUnits(c.units);
        EXPECT_EQ(d->rgUnits->ItemIndex(), c.item) << c.units;
        EXPECT_EQ(d->DefaultUnits(), c.readBack) << c.units;
        // The rounding list follows the unit that was accepted, not the number passed in. Setting
        // 4 selects item 0, which reads back as 1, and the list must then be in units 1 as well.
        EXPECT_EQ(d->cmbRounding->Units(), c.readBack == 3 ? 3 : c.readBack) << c.units;
    }
    // Feet and inches: 6" is rounding code 2.
    d->setDefaultUnits(1);
    // The units are set before the code, since the caption belonging to a rounding code is taken
    // from the list for the current units.
    d->setDefaultLengthRounding(2);
    EXPECT_EQ(d->DefaultLengthRounding(), 2);
    EXPECT_EQ(d->cmbRounding->currentText(), QStringLiteral("6\""));
}

TEST_F(SetupDialog, ChangedDrawingsItems)
{
    struct Step {
        int start;
        const char* prop;
        bool value;
        int end;
    };
    // AlwaysSave and ShowSave share one radio group: item 0 is AlwaysSave, item 1 is ShowSave and
    // item 2 is neither. Setting one to true selects its item. Setting it to false moves to item 2
    // only if its own item was selected: AlwaysSave false takes 0 to 2 but leaves 1 alone.
    const Step steps[] = {
        {2, "AlwaysSave", true, 0}, {1, "AlwaysSave", false, 1}, {0, "AlwaysSave", false, 2},
        {2, "ShowSave", true, 1},   {0, "ShowSave", false, 0},   {1, "ShowSave", false, 2},
    };
    for (const Step& s : steps) {
        // The start item is set on the control itself, so each step stands alone and does not
        // depend on the result of the step before.
        d->rgChangedDrawings->setItemIndex(s.start);
        if (QString::fromUtf8(s.prop) == QStringLiteral("AlwaysSave"))
            d->setAlwaysSave(s.value);
        else
            d->setShowSave(s.value);
        EXPECT_EQ(d->rgChangedDrawings->ItemIndex(), s.end) << s.prop << " " << s.value << " from " << s.start;
        // Both getters are checked after each step, which proves that the two flags can never both
        // read true, and that both are false at item 2.
        EXPECT_EQ(d->AlwaysSave(), s.end == 0);
        EXPECT_EQ(d->ShowSave(), s.end == 1);
    }
}

TEST_F(SetupDialog, TakeoffItems)
{
    buildAllPages();
    // Three booleans share one radio group: item 0 is TakeoffCurrent, item 1 is ShowAll and item 2
    // is TakeoffSelection. The first two act as opposites, so setting either to false selects the
    // item of the other. TakeoffSelection false selects nothing, which makes the order of the
    // calls matter.
    d->setTakeoffCurrent(true);
    EXPECT_EQ(d->rgTakeoff->ItemIndex(), 0);
    EXPECT_TRUE(d->TakeoffCurrent());
    EXPECT_FALSE(d->ShowAll());
    d->setTakeoffCurrent(false);
    EXPECT_EQ(d->rgTakeoff->ItemIndex(), 1);
    d->setShowAll(false);
    EXPECT_EQ(d->rgTakeoff->ItemIndex(), 0);
    d->setShowAll(true);
    EXPECT_EQ(d->rgTakeoff->ItemIndex(), 1);
    EXPECT_TRUE(d->ShowAll());
    d->setTakeoffSelection(true);
    EXPECT_EQ(d->rgTakeoff->ItemIndex(), 2);
    EXPECT_TRUE(d->TakeoffSelection());
    EXPECT_FALSE(d->TakeoffCurrent());
    EXPECT_FALSE(d->ShowAll());
    // False leaves the choice; the owner sets the other two after it.
    d->setTakeoffSelection(false);
    EXPECT_EQ(d->rgTakeoff->ItemIndex(), 2);
    // From item 2, ShowAll true moves to item 1, and the following TakeoffSelection false must not
    // disturb that.
    d->setShowAll(true);
    d->setTakeoffSelection(false);
    EXPECT_EQ(d->rgTakeoff->ItemIndex(), 1);
}

TEST_F(SetupDialog, SoundActionAndFile)
{
    buildAllPages();
    // The file is set while no file sound is selected. The dialog has to remember it through
    // action 3, where the edit and SoundFile are both empty, and bring it back when action 8, the
    // file entry, is chosen.
    d->setSoundFile(QStringLiteral("/sounds/click.wav"));
    d->setSoundAction(3);
    EXPECT_EQ(d->cmbSoundAction->currentText(), QStringLiteral("Hand"));
    EXPECT_TRUE(d->edtSoundFile->text().isEmpty());
    EXPECT_FALSE(d->edtSoundFile->isEnabled());
    EXPECT_TRUE(d->SoundFile().isEmpty());
    d->setSoundAction(8);
    EXPECT_EQ(d->edtSoundFile->text(), QStringLiteral("/sounds/click.wav"));
    EXPECT_TRUE(d->edtSoundFile->isEnabled());
    EXPECT_TRUE(d->btnOpenSoundFile->isEnabled());
    EXPECT_EQ(d->SoundFile(), QStringLiteral("/sounds/click.wav"));
    // Text put into the edit becomes the value of SoundFile at once, and setting SoundFile
    // replaces the text in turn.
    d->edtSoundFile->setText(QStringLiteral("/sounds/other.wav"));
    EXPECT_EQ(d->SoundFile(), QStringLiteral("/sounds/other.wav"));
    d->setSoundFile(QStringLiteral("/sounds/third.wav"));
    EXPECT_EQ(d->edtSoundFile->text(), QStringLiteral("/sounds/third.wav"));
    // Choosing another sound empties the edit.
    d->cmbSoundAction->setCurrentIndex(1);
    // Qt emits activated only when the user picks an entry, not for setCurrentIndex. The signal is
    // emitted by hand to run the handler for a user's choice.
    emit d->cmbSoundAction->activated(1);
    EXPECT_TRUE(d->edtSoundFile->text().isEmpty());
    EXPECT_FALSE(d->btnOpenSoundFile->isEnabled());
    EXPECT_TRUE(d->SoundFile().isEmpty());
}

TEST_F(SetupDialog, RubberbandAndTraceResolution)
{
    buildAllPages();
    struct Case {
        int set, read;
    };
    // Valid widths are 1 to 3, and any other number leaves the width as it was. The rows build on
    // each other: 0 and 4 read 2 because 2 was set before them, and -1 reads 3 because 3 was.
    // Reordering the rows changes the expected values.
    const Case widths[] = {{2, 2}, {0, 2}, {4, 2}, {3, 3}, {-1, 3}, {1, 1}};
    for (const Case& c : widths) {
        d->setRubberbandWidth(c.set);
        EXPECT_EQ(d->RubberbandWidth(), c.read) << c.set;
    }
    // Unlike the width, a trace resolution out of range does not keep the old value but falls back
    // to 1, as the rows for 3 and -1 show.
    const Case traces[] = {{0, 0}, {2, 2}, {3, 1}, {-1, 1}, {1, 1}};
    for (const Case& c : traces) {
        // The start value always differs from the expected one: a row expecting 2 starts at 0, the
        // others start at 2. A setter that did nothing would then fail, and 3 giving 1 from a
        // start of 2 shows a real fallback.
        d->setTraceResolution(2 - c.read == 0 ? 0 : 2); // start elsewhere
        d->setTraceResolution(c.set);
        EXPECT_EQ(d->TraceResolution(), c.read) << c.set;
    }
    // The takeoff window's captions: 0.05, 0.1 and 0.2 inch.
    EXPECT_EQ(d->cmbTrace->itemText(0), QStringLiteral("0.05\" - 1.3mm"));
    EXPECT_EQ(d->cmbTrace->itemText(1), QStringLiteral("0.1\" - 2.5mm"));
    EXPECT_EQ(d->cmbTrace->itemText(2), QStringLiteral("0.2\" - 5.1mm"));
}

TEST_F(SetupDialog, ThemeEntriesByNumber)
{
    buildAllPages();
    struct Case {
        int number;
        const char* entry;
        int stored;
    };
    // Numbers without an entry of their own, such as 20 and 0, select Windows 10 in the list but
    // are stored unchanged. Opening Setup with such a theme and leaving the list alone therefore
    // does not alter the setting.
    const Case cases[] = {{14, "Office 2013 Gray", 14}, {23, "Office 2019 White", 23}, {16, "Windows 10", 16},
                          {13, "Office 2013 Light Gray", 13}, {20, "Windows 10", 20}, {0, "Windows 10", 0}};
    for (const Case& c : cases) {
        d->setSetupTheme(c.number);
        EXPECT_EQ(d->ListBoxLoadedStyles->currentItem()->text(), QString::fromUtf8(c.entry)) << c.number;
        EXPECT_EQ(d->SetupTheme(), c.stored);
    }
    EXPECT_EQ(d->ListBoxLoadedStyles->count(), 10);
    // A click takes the entry's number.
    d->ListBoxLoadedStyles->setCurrentRow(3);
    emit d->ListBoxLoadedStyles->itemClicked(d->ListBoxLoadedStyles->item(3));
    EXPECT_EQ(d->SetupTheme(), 17);
    // Default on the Themes page goes back to DefaultTheme.
    d->setDefaultTheme(22);
    d->setActivePage(spThemes);
    // False means only the active page is reset, so the Themes page has to be made active first.
    d->DefaultPages(false);
    EXPECT_EQ(d->SetupTheme(), 22);
    EXPECT_EQ(d->ListBoxLoadedStyles->currentItem()->text(), QStringLiteral("Office 2019 Gray"));
}

TEST_F(SetupDialog, StyleRulesShowTheTabGroupAndBoxes)
{
    buildAllPages();
    // The columns follow three rules. The tab shows when styles are used and are either not shared
    // or shared with writing allowed. The style file group shows whenever styles are used. The
    // Allow Writing box shows when styles are both used and shared. The second row, used and
    // shared but not writable, hides the tab and keeps the group and the box.
    struct Case {
        bool use, share, allow;
        bool tab, group, allowVisible;
    };
    const Case cases[] = {
        {true, false, false, true, true, false},  {true, true, false, false, true, true},
        {true, true, true, true, true, true},     {false, false, true, false, false, false},
        {false, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        d->setUseStyles(c.use);
        d->setAllowWriting(c.allow);
        d->setShareStyles(c.share);
        EXPECT_EQ(d->aoPagerMain->isTabVisible(spStyles), c.tab) << c.use << c.share << c.allow;
        // isHidden reports whether a widget was hidden explicitly, which works without showing the
        // dialog; isVisible would be false here in every row.
        EXPECT_EQ(!d->gbStyleFile->isHidden(), c.group);
        EXPECT_EQ(!d->cbShowStylePanel->isHidden(), c.group);
        EXPECT_EQ(!d->cbAutoHideStyle->isHidden(), c.group);
        EXPECT_EQ(!d->cbAllowWriting->isHidden(), c.allowVisible);
    }
    // Checking "Share Styles" unchecks "Allow Writing" first.
    d->setUseStyles(true);
    d->setShareStyles(false);
    d->setAllowWriting(true);
    // click acts as the user would, so it toggles the box and runs its handler. Sharing goes on
    // and writing goes off, which hides the tab. The next click allows writing and brings the tab
    // back, and the last one turns styles off and hides it again.
    d->cbShareStyles->click();
    EXPECT_FALSE(d->AllowWriting());
    EXPECT_FALSE(d->aoPagerMain->isTabVisible(spStyles));
    d->cbAllowWriting->click();
    EXPECT_TRUE(d->aoPagerMain->isTabVisible(spStyles));
    d->cbStyles->click();
    EXPECT_FALSE(d->aoPagerMain->isTabVisible(spStyles));
}

TEST_F(SetupDialog, FirstActivationWarnsOfAnInvalidStyleFile)
{
    struct Case {
        bool use;
        bool exists;
        bool empty;
        bool warned;
    };
    // A warning is due when styles are used and the internal style file is missing or its path is
    // empty. With styles off, a missing file is not mentioned.
    const Case cases[] = {{true, false, false, true}, {true, false, true, true}, {true, true, false, false},
                          {false, false, false, false}};
    const QString file = path(QStringLiteral("StyleSets.ini"));
    ASSERT_TRUE(writeText(file, styleSetText(1, 1)));
    for (const Case& c : cases) {
        // Each row gets its own message log, so the count starts from zero. It is declared before
        // the dialog and so outlives it.
        TScriptedMessages log;
        TdlgAdvOSSetup_V4 s;
        s.setSetList(&list);
        s.setUseStyles(c.use);
        // An empty path takes precedence over the exists flag. The folder named gone is never
        // created, so that path cannot exist.
        s.setInternalStyleFile(c.empty ? QString() : c.exists ? file : path(QStringLiteral("gone/StyleSets.ini")));
        // Reports is chosen beforehand to show that the first activation returns to the Options
        // page.
        s.setActivePage(spReports);
        // ShowModal blocks until the dialog closes, so the action has to be registered before it.
        // Processing events first lets the activation run, with its warning; the reject then ends
        // the dialog with result 2.
        dialogtest::onModal([](QDialog* dlg) {
            QCoreApplication::processEvents();
            dlg->reject();
        });
        EXPECT_EQ(s.ShowModal(), 2);
        EXPECT_EQ(s.ActivePage(), spOptions);
        int warnings = 0;
        // Messages are counted by caption, so an unrelated one would not upset the result.
        for (const auto& r : log.log())
            if (r.Caption == QStringLiteral("Style File")) {
                ++warnings;
                EXPECT_EQ(r.Message,
                          QStringLiteral("Style file location is invalid. Please find the correct location for style file."));
                EXPECT_EQ(r.DialogType, mtWarning);
            }
        EXPECT_EQ(warnings, c.warned ? 1 : 0) << c.use << c.exists << c.empty;
    }
}

TEST_F(SetupDialog, BrowseTakesStyleSetsOfTheChosenFolder)
{
    // Replaces the file dialog: each browse takes the next entry from answers and leaves its
    // parameters in requests. With no answer left, a browse counts as cancelled.
    FileDialogScope files;
    const QString good = path(QStringLiteral("good/StyleSets.ini"));
    ASSERT_TRUE(writeText(good, styleSetText(2, 2)));
    ASSERT_TRUE(writeText(path(QStringLiteral("good/other.INI")), QStringLiteral("x")));
    ASSERT_TRUE(writeText(path(QStringLiteral("empty/other.ini")), QStringLiteral("x")));
    const QString old = path(QStringLiteral("old/StyleSets.ini"));
    // StyleFile is the path shown in the edit, InternalStyleFile the one last applied. Both start
    // at the old path, so a refused or repeated choice can be told from an applied one.
    d->setStyleFile(old);
    d->setInternalStyleFile(old);
    TStyleStringList other;
    other.Add(QStringLiteral("[Other]=0"));
    other.Add(QStringLiteral("  O=0,0,0,1,2,1"));
    QStringList changes;
    // The list pointer is passed by reference, so a handler can replace the list. The dialog then
    // has to use the new one, which the SetList and tree checks confirm further down.
    d->OnChangeStyleFile = [&](const QString& f, TStyleStringList*& l, TObject* sender) {
        changes << f;
        EXPECT_EQ(sender, d.get());
        l = &other;
    };

    // A folder without StyleSets.ini: the warning, and the previous file stays.
    files.answers->push_back(path(QStringLiteral("empty/other.ini")));
    d->sbStyleFileClick();
    ASSERT_EQ(files.requests->size(), 1u);
    const auto& r = files.requests->front();
    EXPECT_EQ(r.FileName, QStringLiteral("StyleSets.ini"));
    EXPECT_EQ(r.DefaultSuffix, QStringLiteral("ini"));
    // The file dialog opens in the folder of the current style file, even though that folder was
    // never created.
    EXPECT_EQ(r.Folder, path(QStringLiteral("old")));
    EXPECT_EQ(r.Filter, QStringLiteral("INI files (*.ini) (*.[iI][nN][iI])"));
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Caption, QStringLiteral("Invalid Style File"));
    EXPECT_EQ(messages.log()[0].Message, QStringLiteral("The selected style file (") +
                                             path(QStringLiteral("empty/StyleSets.ini")) +
                                             QStringLiteral(") does not exist. Reverting to previous file."));
    EXPECT_EQ(d->StyleFile(), old);
    EXPECT_EQ(d->InternalStyleFile(), old);
    EXPECT_TRUE(changes.isEmpty());

    // Another file of a folder with StyleSets.ini: that file, applied.
    files.answers->push_back(path(QStringLiteral("good/other.INI")));
    d->sbStyleFileClick();
    EXPECT_EQ(d->StyleFile(), good);
    EXPECT_EQ(d->InternalStyleFile(), good);
    EXPECT_EQ(changes, QStringList{good});
    EXPECT_EQ(d->SetList(), &other);
    // The tree shows the group name without its brackets and number: the line [Other]=0 appears as
    // Other.
    EXPECT_EQ(d->frmStyleSet1->Root()->child(0)->text(), QStringLiteral("Other"));

    // The same file again is not applied again; Cancel changes nothing.
    files.answers->push_back(good);
    // The first click takes the answer just added, and the second finds none left and is treated
    // as Cancel. The change count staying at 1 covers both cases.
    d->sbStyleFileClick();
    d->sbStyleFileClick();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(d->StyleFile(), good);
}

TEST_F(SetupDialog, DefaultStyleFileRaisesTheMapEventAndApplies)
{
    std::vector<QString> redirects;
    // The handler receives the default path and may fill in a mapped one. The checks below show
    // that the style file stays the default path and does not become the mapped one.
    d->OnMapRedirect = [&](const QString& r, QString& m, TObject*) {
        redirects.push_back(r);
        m = QStringLiteral("/mapped/StyleSets.ini");
    };
    QStringList changes;
    // This handler leaves the list pointer untouched and only records the path, which is enough to
    // show that the file was applied.
    d->OnChangeStyleFile = [&](const QString& f, TStyleStringList*&, TObject*) { changes << f; };
    d->sbStyleFileDefaultClick();
    ASSERT_EQ(redirects.size(), 1u);
    EXPECT_EQ(redirects[0], DefaultStyleSetsFile());
    EXPECT_EQ(d->StyleFile(), DefaultStyleSetsFile());
    EXPECT_EQ(d->InternalStyleFile(), DefaultStyleSetsFile());
    EXPECT_EQ(changes, QStringList{DefaultStyleSetsFile()});
    // Only the end of the path is fixed; the folder in front of it depends on the user's system.
    EXPECT_TRUE(DefaultStyleSetsFile().endsWith(QStringLiteral("/Quorvane/Planquill XL/StyleSets.ini")));
}

TEST_F(SetupDialog, ApplyWithoutAHandlerKeepsTheList)
{
    d->setStyleFile(path(QStringLiteral("x/StyleSets.ini")));
    // Applying records the path as the internal style file even though no such file exists.
    // Whether the file exists is checked by the callers, such as browsing and OK, not here.
    d->ApplyStyleFile();
    EXPECT_EQ(d->InternalStyleFile(), path(QStringLiteral("x/StyleSets.ini")));
    EXPECT_EQ(d->SetList(), &list);
}

TEST_F(SetupDialog, BackupAndRestore)
{
    const QString styleFile = path(QStringLiteral("StyleSets.ini"));
    ASSERT_TRUE(writeText(styleFile, styleSetText(1, 1, QStringLiteral("Old"))));
    // Restore writes to the internal style file, so it has to point at a file in the temporary
    // folder.
    d->setInternalStyleFile(styleFile);
    const QString backup = StyleSetsBackupFile();

    // No backup yet.
    d->btnRestoreClick();
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Caption, QStringLiteral("Restore Styles"));
    EXPECT_EQ(messages.log()[0].Message, QStringLiteral("Backup file ") + backup + QStringLiteral(" does not exist."));
    EXPECT_EQ(messages.log()[0].DialogType, mtInformation);

    // Backup writes the set list.
    list.Clear();
    list.LoadFromFile(styleFile);
    // The extra line exists only in memory. Finding it in the backup proves that Backup saves the
    // current set list and does not just copy the style file.
    list.Add(QStringLiteral("  Kept=1,0,0,1,2,9,4,"));
    d->btnBackupClick();
    ASSERT_EQ(messages.log().size(), 2u);
    EXPECT_EQ(messages.log()[1].Caption, QStringLiteral("Backup Styles"));
    EXPECT_EQ(messages.log()[1].Message, QStringLiteral("Styles are backed up in ") + backup + u'.');
    EXPECT_TRUE(readText(backup).contains(QStringLiteral("Kept=")));

    // Restore copies the backup over the style file and reloads the list.
    list.Clear();
    // The list is emptied and changed so that finding Kept in it afterwards can only come from a
    // reload. The tree check shows that the style page was refreshed too.
    list.Add(QStringLiteral("[Changed]=0"));
    d->btnRestoreClick();
    ASSERT_EQ(messages.log().size(), 3u);
    EXPECT_EQ(messages.log()[2].Message, QStringLiteral("Styles have been restored from ") + backup + u'.');
    EXPECT_TRUE(readText(styleFile).contains(QStringLiteral("Kept=")));
    EXPECT_TRUE(list.Text().contains(QStringLiteral("Kept=")));
    EXPECT_EQ(d->frmStyleSet1->Root()->child(0)->text(), QStringLiteral("Group 0"));

    // A bad backup is refused with its own message; the style file stays.
    const QString before = readText(styleFile);
    ASSERT_TRUE(writeText(backup, QStringLiteral("not a style set\r\n")));
    d->btnRestoreClick();
    ASSERT_EQ(messages.log().size(), 4u);
    EXPECT_EQ(messages.log()[3].Caption, QStringLiteral("Restore Styles"));
    EXPECT_EQ(messages.log()[3].DialogType, mtError);
    EXPECT_EQ(readText(styleFile), before);

    // A backup that cannot be written: an error under the backup caption.
    QFile::remove(backup);
    // A folder at that path makes the write fail on any system, even for a user with full rights,
    // where a read-only file might still be replaced.
    QDir().mkpath(backup); // a folder where the file should go
    d->btnBackupClick();
    ASSERT_EQ(messages.log().size(), 5u);
    EXPECT_EQ(messages.log()[4].Caption, QStringLiteral("Backup Styles"));
    EXPECT_EQ(messages.log()[4].DialogType, mtError);
    // The backup path is not inside the temporary folder, so the obstacle has to be removed here
    // or it would block later backups.
    QDir(backup).removeRecursively();
}

TEST_F(SetupDialog, DefaultResetsTheActivePageOrAllWithAlt)
{
    // Moves values away from their defaults before each row, so a page that reads as reset must
    // have been reset in that row. It also runs before some pages have been shown, so the setters
    // have to work without their controls.
    const auto scramble = [this] {
        d->setAutoUpdate(false);
        d->setScalePrompt(false);
        d->setAlwaysSave(true);
        d->setUseAcrobat(true);
        d->setDefaultUnits(2);
        d->setDefaultRoundUp(true);
        d->setDefaultCADBonW(false);
        d->setShowLayerPanel(false);
        d->setCursorStyle(0);
        d->setRubberbandWidth(3);
        d->setSoundAction(4);
        d->setTakeoffCurrent(true);
        d->setShowViewToolbar(false);
        d->setReportTitle1(QStringLiteral("X"));
        d->setCompressPDF(true);
        d->setSuppressPrintScale(true);
        d->setDefaultTheme(14);
        d->setSetupTheme(23);
    };
    const auto optionsReset = [this] { return d->AutoUpdate() && d->ScalePrompt() && d->ShowSave() && d->UseVector(); };
    const auto projectReset = [this] {
        // The units come first for a reason: scramble leaves them at 2, so on a page that was not
        // reset the test stops there and never reaches rgDualScales, which gets created only when
        // the Project page is first shown.
        return d->DefaultUnits() == 1 && !d->DefaultRoundUp() && d->DefaultCADBonW() && !d->rgDualScales->isEnabled() &&
               d->DefaultLengthRounding() == 0;
    };
    const auto windowReset = [this] {
        return d->ShowLayerPanel() && d->CursorStyle() == 2 && d->RubberbandWidth() == 1 && d->SoundAction() == 0 &&
               d->ShowAll() && d->ShowViewToolbar();
    };
    const auto reportsReset = [this] {
        return d->ReportTitle1() == QStringLiteral("Project:") && !d->CompressPDF() && !d->SuppressPrintScale();
    };
    // Scramble sets the default theme to 14 and the current one to 23, so the reset has to go back
    // to the chosen default and not to a fixed number.
    const auto themesReset = [this] { return d->SetupTheme() == 14; };

    struct Case {
        int page;
        bool alt;
        bool options, project, window, reports, themes;
    };
    // Without Alt exactly one group of values may be reset, and the others have to keep their
    // scrambled state. The last row uses Alt and expects all five.
    const Case cases[] = {
        {spOptions, false, true, false, false, false, false},
        {spProject, false, false, true, false, false, false},
        {spTakeoffWindow, false, false, false, true, false, false},
        {spReports, false, false, false, false, true, false},
        {spThemes, false, false, false, false, false, true},
        {spOptions, true, true, true, true, true, true},
    };
    // The reset of all pages reaches Styles too and asks a question there. Answering No lets the
    // remaining pages be checked without touching the style files.
    messages.presenter().Answer(QStringLiteral("Planquill XL"), mrNo);
    for (const Case& c : cases) {
        scramble();
        d->setActivePage(c.page);
        d->DefaultPages(c.alt);
        EXPECT_EQ(optionsReset(), c.options) << c.page << c.alt;
        EXPECT_EQ(projectReset(), c.project) << c.page << c.alt;
        EXPECT_EQ(windowReset(), c.window) << c.page << c.alt;
        EXPECT_EQ(reportsReset(), c.reports) << c.page << c.alt;
        EXPECT_EQ(themesReset(), c.themes) << c.page << c.alt;
    }
    // Only Alt reached the Styles page, which asked first.
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Message, QStringLiteral("Are you sure you want to restore the styles to the installed values?"));
    EXPECT_EQ(messages.log()[0].Buttons, mbYesNo);
}

TEST_F(SetupDialog, InstalledStylesCopiedOverTheSharedFile)
{
    const QString install = path(QStringLiteral("install/"));
    const QString shared = DefaultStyleSetsFile();
    ASSERT_TRUE(writeText(shared, styleSetText(1, 1, QStringLiteral("Mine"))));
    d->setInstallPath(install);
    // Style file and shared file differ at first, so the switch to the shared one can be seen
    // after a successful copy and ruled out after a failed one.
    d->setStyleFile(path(QStringLiteral("elsewhere/StyleSets.ini")));
    QStringList changes;
    d->OnChangeStyleFile = [&](const QString& f, TStyleStringList*&, TObject*) { changes << f; };
    d->setActivePage(spStyles);
    messages.presenter().Answer(QStringLiteral("Planquill XL"), mrYes);

    // No installed file: the failure, and the shared file is untouched.
    d->DefaultPages(false);
    // The first message is the question, answered Yes, and the second is the failure.
    ASSERT_EQ(messages.log().size(), 2u);
    EXPECT_EQ(messages.log()[1].Message, QStringLiteral("Restoring the styles failed."));
    EXPECT_EQ(messages.log()[1].DialogType, mtError);
    EXPECT_TRUE(readText(shared).contains(QStringLiteral("Mine")));
    EXPECT_EQ(d->StyleFile(), path(QStringLiteral("elsewhere/StyleSets.ini")));
    EXPECT_TRUE(changes.isEmpty());

    // With it: copied, and the shared file becomes the style file in force.
    ASSERT_TRUE(writeText(install + QStringLiteral("StyleSets.ini"), styleSetText(2, 1, QStringLiteral("Installed"))));
    d->DefaultPages(false);
    // Success adds only the question to the log, taking it from 2 to 3; no message confirms the
    // copy.
    EXPECT_EQ(messages.log().size(), 3u);
    EXPECT_TRUE(readText(shared).contains(QStringLiteral("Installed")));
    EXPECT_EQ(d->StyleFile(), shared);
    EXPECT_EQ(d->InternalStyleFile(), shared);
    EXPECT_EQ(changes, QStringList{shared});

    // "No" copies nothing.
    TScriptedMessages no;
    no.presenter().Answer(QStringLiteral("Planquill XL"), mrNo);
    ASSERT_TRUE(writeText(install + QStringLiteral("StyleSets.ini"), styleSetText(1, 1, QStringLiteral("Newer"))));
    d->DefaultPages(false);
    EXPECT_FALSE(readText(shared).contains(QStringLiteral("Newer")));
}

TEST_F(SetupDialog, SoundTestPlaysThroughTheSoundService)
{
    buildAllPages();
    // The sound backend is shared by the whole program. The previous one is kept and put back at
    // the end, since later tests would otherwise play into this recorder.
    auto previous = platform::SetSoundBackend(std::make_unique<platform::RecordingSoundBackend>());
    auto& rec = static_cast<platform::RecordingSoundBackend&>(platform::CurrentSoundBackend());
    const QString wav = path(QStringLiteral("click.wav"));
    ASSERT_TRUE(writeText(wav, QStringLiteral("RIFF")));
    // Nine items are tried but only eight sounds are expected, because item 0 plays nothing. Items
    // 1 to 7 play system events in list order, so item 3, captioned Hand, gives dialog-error, and
    // item 8 plays the file in the edit.
    for (int item = 0; item <= 8; ++item) {
        d->setSoundAction(item);
        if (item == 8)
            d->edtSoundFile->setText(wav);
        d->btnTest->click();
    }
    // With the file item still selected and the edit empty, the button must add no entry to the
    // recording.
    d->edtSoundFile->clear();
    d->btnTest->click();
    EXPECT_EQ(rec.Played, (QStringList{"event:dialog-information", "event:dialog-question", "event:dialog-error",
                                       "event:service-logout", "event:service-login", "event:dialog-warning",
                                       "event:bell", "file:" + wav}));
    platform::SetSoundBackend(std::move(previous));
}

TEST_F(SetupDialog, OpenSoundFileUsesTheFileDialog)
{
    buildAllPages();
    FileDialogScope files;
    const QString wav = path(QStringLiteral("X.wav"));
    ASSERT_TRUE(writeText(wav, QStringLiteral("RIFF")));
    // The open button is enabled only for the file item, and clicking a disabled button does
    // nothing, so item 8 has to be selected first.
    d->setSoundAction(8);
    files.answers->push_back(wav);
    d->btnOpenSoundFile->click();
    EXPECT_EQ(d->SoundFile(), wav);
    ASSERT_EQ(files.requests->size(), 1u);
    EXPECT_EQ(files.requests->front().DefaultSuffix, QStringLiteral("WAV"));
    EXPECT_EQ(files.requests->front().DialogMode, platform::FileDialogRequest::Mode::Open);
    // The bracketed pattern matches the extension in upper or lower case where file names are
    // case-sensitive.
    EXPECT_EQ(files.requests->front().Filter, QStringLiteral("Wave Files(*.WAV) (*.[wW][aA][vV])"));
}

TEST_F(SetupDialog, OkIsBlockedByAMissingStyleFile)
{
    const QString file = path(QStringLiteral("StyleSets.ini"));
    ASSERT_TRUE(writeText(file, styleSetText(1, 1)));
    d->setUseStyles(true);
    // The internal file is valid, which keeps the warning on first activation away. Only the path
    // in the edit is missing, and that is the one OK has to check.
    d->setInternalStyleFile(file);
    d->setStyleFile(path(QStringLiteral("missing/StyleSets.ini")));
    dialogtest::onModal([this, file](QDialog*) {
        QCoreApplication::processEvents();
        // The first OK must leave the dialog open. After the path is corrected, the second one
        // closes it with result 1, and the single error counted below belongs to the first click.
        d->btnOK->click();
        EXPECT_TRUE(d->isVisible());
        d->setStyleFile(file);
        d->btnOK->click();
    });
    EXPECT_EQ(d->ShowModal(), 1);
    int errors = 0;
    for (const auto& r : messages.log())
        if (r.Caption == QStringLiteral("Style File Error")) {
            ++errors;
            EXPECT_EQ(r.Message, QStringLiteral("Style file does not exist. Please correct before leaving Setup."));
        }
    EXPECT_EQ(errors, 1);
}

TEST_F(SetupDialog, NumberFormatSavedUnderPrintPreviewOnlyOnOk)
{
    const QString ini = path(QStringLiteral("setup.ini"));
    {
        platform::IniFile f(ini);
        f.WriteInteger(QStringLiteral("Print Preview"), QStringLiteral("Decimal Places"), 3);
        // This key holds the index of the separator chosen in cmbDecimalSep. The dialog and the
        // test have to use exactly this spelling, or the stored value is not found.
        f.WriteInteger(QStringLiteral("Print Preview"), QStringLiteral("Thousands Seperator"), 2);
        f.UpdateFile();
    }
    // Runs a fresh dialog on the same ini file, enters the two values and leaves through OK for
    // result 1 or Cancel for any other.
    const auto run = [&](int result, int places, int sep) {
        TdlgAdvOSSetup_V4 s;
        // With styles off, neither the style file warning nor the check on OK gets in the way.
        s.setUseStyles(false);
        s.SetINIFile(ini);
        s.SetINISection(QStringLiteral("Setup"));
        dialogtest::onModal([&](QDialog*) {
            QCoreApplication::processEvents();
            // The Reports controls are created when the page is first shown, and the first
            // activation goes to Options. The page therefore has to be selected here, inside the
            // running dialog, before its controls are used.
            s.setActivePage(spReports);
            s.seDecimalPlaces->setValue(places);
            s.cmbDecimalSep->setCurrentIndex(sep);
            if (result == 1)
                s.btnOK->click();
            else
                s.btnCancel->click();
        });
        return std::make_pair(s.ShowModal(), std::make_pair(s.DecimalPlaces(), s.DecimalSeparator()));
    };
    // Restored from "Print Preview"; Cancel writes nothing.
    auto r = run(2, 0, 1);
    EXPECT_EQ(r.first, 2);
    {
        platform::IniFile f(ini);
        // A default of -1 tells a missing key from a stored 0. After Cancel the file must still
        // hold 3 and 2, although 0 and 1 were entered.
        EXPECT_EQ(f.ReadInteger(QStringLiteral("Print Preview"), QStringLiteral("Decimal Places"), -1), 3);
        EXPECT_EQ(f.ReadInteger(QStringLiteral("Print Preview"), QStringLiteral("Thousands Seperator"), -1), 2);
        // The position went to the dialog's own section.
        EXPECT_FALSE(f.ReadSection(QStringLiteral("Setup")).isEmpty());
        // The number format must not appear in the dialog's own section, where the window position
        // is stored even on Cancel.
        EXPECT_EQ(f.ReadInteger(QStringLiteral("Setup"), QStringLiteral("Decimal Places"), -1), -1);
    }
    r = run(1, 0, 1);
    EXPECT_EQ(r.first, 1);
    // The file is opened again after the second run, so the check sees what OK wrote. Here 0
    // decimal places is a real value and must be stored like any other.
    platform::IniFile f(ini);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("Print Preview"), QStringLiteral("Decimal Places"), -1), 0);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("Print Preview"), QStringLiteral("Thousands Seperator"), -1), 1);
}

TEST_F(SetupDialog, SectionsAndCaptions)
{
    buildAllPages();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Planquill XL Setup"));
    // The base dialog has a caption of its own, while both dialogs start with the same ini
    // section. An owner that wants another section has to set it, as the number format test does.
    TdlgAdvSetup_Base base;
    EXPECT_EQ(base.windowTitle(), QStringLiteral("Base Setup Dialog"));
    EXPECT_EQ(base.INISection(), QStringLiteral("Setup Dialog"));
    EXPECT_EQ(d->INISection(), QStringLiteral("Setup Dialog"));
    // Decimal places run from 0 to 4.
    EXPECT_EQ(d->seDecimalPlaces->minimum(), 0);
    EXPECT_EQ(d->seDecimalPlaces->maximum(), 4);
}

TEST_F(SetupDialog, HelpOpensTheActivePagesTopic)
{
    // Help calls are recorded as pairs of file and topic number, with no viewer opened.
    dialogtest::HelpScope help;
    d->setHelpFile(QStringLiteral("pq.chm"));
    // The numbers stand in page order, so adding or moving a page means changing this list too.
    const int expected[] = {2100, 2800, 2250, 2400, 2500, 5990};
    for (int p = 0; p < spPageCount; ++p) {
        d->setActivePage(p);
        d->btnHelp->click();
    }
    // This stops the test if a call is missing, since the loop below indexes the recorded calls
    // directly.
    ASSERT_EQ(help.calls.size(), 6u);
    for (int p = 0; p < spPageCount; ++p)
        EXPECT_EQ(help.calls[p].second, expected[p]);
    EXPECT_EQ(help.calls[0].first, QStringLiteral("pq.chm"));
}

TEST_F(SetupDialog, BackupAndRestoreOnlyOnTheStylesPage)
{
    d->setActivePage(spStyles);
    // Hiding follows the active page at once, even before the dialog has been shown, so isHidden
    // is enough.
    EXPECT_FALSE(d->btnBackup->isHidden());
    EXPECT_FALSE(d->btnRestore->isHidden());
    d->setActivePage(spReports);
    EXPECT_TRUE(d->btnBackup->isHidden());
    EXPECT_TRUE(d->btnRestore->isHidden());
}

TEST_F(SetupDialog, UncheckingFastModeWhileShownExplains)
{
    // Styles are turned off so that the warning about a missing style file cannot add to the
    // messages counted here.
    d->setUseStyles(false);
    // Not shown: no message.
    d->setFastMode(true);
    d->cbFastMode->click();
    EXPECT_TRUE(messages.log().empty());
    // The click above left the box unchecked. It is set again so that the first click in the
    // dialog turns it off and the second turns it on.
    d->setFastMode(true);
    dialogtest::onModal([this](QDialog*) {
        QCoreApplication::processEvents();
        d->cbFastMode->click(); // off: explained
        d->cbFastMode->click(); // on: nothing
        d->btnCancel->click();
    });
    EXPECT_EQ(d->ShowModal(), 2);
    // One message in all: the click before showing and the click that checks the box again were
    // both silent.
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Caption, QStringLiteral("Fast Comment Scanning"));
    EXPECT_EQ(messages.log()[0].Message,
              QStringLiteral("When checked, Planquill XL uses a faster comment selection method. This enhances "
                             "performance with large worksheets. \n\nHowever, using this method may cause Run-time "
                             "Error 1004 in Excel.\n\nQuorvane recommends this option be enabled (checked)."));
}

TEST_F(SetupDialog, DoubleClickOnTheButtonsGivesTheDesignedSize)
{
    // Starts from a size other than the designed one, so the double click has to change it.
    d->resize(800, 500);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    // The event goes straight to the button panel and is handled before sendEvent returns, so the
    // size can be checked at once without showing the dialog.
    QCoreApplication::sendEvent(d->pnlButtons, &dbl);
    EXPECT_EQ(d->size(), QSize(600, 392));
}

} // namespace
