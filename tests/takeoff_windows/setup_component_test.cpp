// Digitize_Setup of the on-screen component: values copied into the setup
// dialog and back in the nested order of the levels, Cancel, errors, the
// style-file change and the window's settings.
#include "os_takeoff_support.h"
#include "setup_dialog_support.h"

#include "common/qstring_printer.h"
#include "takeoff_model/ui/style_sets.h"
#include "takeoff_windows/setup_dialog.h"

#include <QPointer>

using namespace setuptest;

namespace {

// Exercises the round trip of Digitize_Setup: values go from component and window into the setup
// dialog, and come back on OK. The fixture attaches a window, with its style switch held as a
// plain flag, to a component whose dialog is handed to the answer callback instead of being shown.
// A test prepares both sides, lets the callback inspect or edit the live dialog, and returns 1 for
// OK or 2 for Cancel. OK copies the values back, Cancel reloads the style sets, and an exception
// makes the call return 3. The callback must be set before Digitize_Setup is called.
class StylesWindow : public TestOSWindow {
public:
    using TestOSWindow::TestOSWindow;
    // Both overrides work on the flag alone, so a test can set the starting state and read the
    // result directly.
    bool GetUseStyles() override { return useStyles; }
    void SetUseStyles(bool v) override { useStyles = v; }
    bool useStyles = true;
};

using SetupInterface = AnsweredSetup<StubOnScreenInterface>;

// The fixture owns the window, while the component just points to it, so the two have to be joined
// and separated in a fixed order.
struct SetupComponent : OSFixture {
    std::unique_ptr<StylesWindow> sw;
    SetupInterface c;
    QString styleFile;

    SetupComponent()
    {
        // Shared style files left by an earlier test could otherwise influence which styles are
        // found.
        clearKnownStyleFiles();
        sw = std::make_unique<StylesWindow>(&dl);
        c.setFrmDigCtrl(sw.get());
        styleFile = dir.filePath(QStringLiteral("styles/StyleSets.ini"));
        // Two groups of two styles, the known starting content for the tests that count groups or
        // compare the list text.
        writeText(styleFile, styleSetText(2, 2));
        sw->setStyleFile(styleFile);
        sw->setInternalStyleFile(styleFile);
        // The control has its own path besides the two on the window. It must be set before
        // LoadStyleSets, which reads from it.
        sw->StyleSetControl()->setStyleFile(styleFile);
        sw->StyleSetControl()->LoadStyleSets();
    }
    ~SetupComponent() override
    {
        // The component must let go of the window before the window is destroyed, since the
        // component itself lives until the members are torn down after this body.
        c.setFrmDigCtrl(nullptr);
        sw.reset();
    }
};

TEST_F(SetupComponent, ValuesGoIntoTheDialog)
{
    StylesWindow& w = *sw;
    c.setHelpFile(QStringLiteral("pq.chm"));
    c.setInstallPath(QStringLiteral("/opt/pq/"));
    c.setEnableAutoUpdate(false);
    c.setAutoConvert(true);
    c.setReportTitle1(QStringLiteral("R1"));
    c.setReportTitle2(QStringLiteral("R2"));
    c.setReportTitle3(QStringLiteral("R3"));
    c.setDefaultTheme(18);
    c.setSetupTheme(21);
    c.setDefaultUnits(3);
    c.setDefaultLengthRounding(2);
    c.setDefaultRoundUp(true);
    c.setDualScaleDefault(true);
    c.setUseDualScaleDefault(true);
    c.setDefaultCADColor(false);
    c.setDefaultCADBonW(false);
    c.setDefaultCADThickLines(true);
    c.setSuppressAutoscale(true);
    c.setTakeoffCursorColorBlue(true);
    w.setINIFile(dir.filePath(QStringLiteral("w.ini")));
    // Marks the settings as already loaded. Otherwise Digitize_Setup would restore them from the
    // store first and replace the values set below.
    w.setHaveRestored(true);
    w.setFastMode(true);
    w.setShareStyles(true);
    w.setAllowWriting(true);
    w.setAutoHideStylePalette(false);
    w.setShowRoundingToolbar(true);
    w.setPrintStyle_2nd(true);
    w.setCompressPDF(true);
    w.setOnlyShowTitleNew(true);
    w.setSelectionColor(0x123456);
    w.setAlwaysSaveChanges(true);
    w.setShowClosePrompt(false); // ShowSave comes second: True would select "Prompt to Save"
    w.setCursorStyle(1);
    w.setScalePrompt(false);
    w.setMultiPreview(true);
    w.setSuppressAcrobat(true);
    w.setSuppressAcceptDrawing(true);
    w.setSuppressScaleMessage(true);
    w.setShowSnapToolbar(true);
    w.setShowViewToolbar(false);
    w.setSoundAction(8);
    w.setSoundFile(QStringLiteral("/s/a.wav"));

    // The checks sit inside the callback, so this flag proves that they ran at all.
    bool seen = false;
    c.answer = [&](TdlgAdvOSSetup_V4& d) {
        seen = true;
        EXPECT_EQ(d.HelpFile(), QStringLiteral("pq.chm"));
        EXPECT_EQ(d.INIFile(), dir.filePath(QStringLiteral("w.ini")));
        // Where settings files from Windows installations keep the position.
        EXPECT_EQ(d.INISection(), QStringLiteral("Setup"));
        EXPECT_TRUE(d.UseINI());
        EXPECT_EQ(d.InstallPath(), QStringLiteral("/opt/pq/"));
        EXPECT_EQ(d.StyleFile(), styleFile);
        EXPECT_EQ(d.InternalStyleFile(), styleFile);
        EXPECT_TRUE(d.UseStyles());
        // The pointers are compared: the dialog works on the window's own list and not on a copy,
        // which is why Cancel has to reload it.
        EXPECT_EQ(d.SetList(), w.StyleSetControl()->SetList());
        EXPECT_FALSE(d.AutoUpdate());
        EXPECT_TRUE(d.AutomaticV5Conversion());
        EXPECT_TRUE(d.FastMode());
        EXPECT_TRUE(d.ShareStyles());
        EXPECT_TRUE(d.AllowWriting());
        EXPECT_FALSE(d.AutoHideStylePanel());
        EXPECT_TRUE(d.ShowRoundingToolbar());
        EXPECT_TRUE(d.PrintStyle_2nd());
        EXPECT_TRUE(d.CompressPDF());
        EXPECT_TRUE(d.OnlyShowTitleNew());
        EXPECT_EQ(d.ReportTitle1(), QStringLiteral("R1"));
        EXPECT_EQ(d.ReportTitle3(), QStringLiteral("R3"));
        EXPECT_EQ(d.DefaultTheme(), 18);
        EXPECT_EQ(d.SetupTheme(), 21);
        EXPECT_EQ(d.DefaultUnits(), 3);
        EXPECT_EQ(d.DefaultLengthRounding(), 2);
        EXPECT_TRUE(d.DefaultRoundUp());
        EXPECT_TRUE(d.DualScaleDefault());
        EXPECT_TRUE(d.UseDualScaleDefault());
        EXPECT_EQ(d.SelectionColor(), 0x123456);
        EXPECT_TRUE(d.AlwaysSave());
        EXPECT_FALSE(d.ShowSave());
        EXPECT_EQ(d.CursorStyle(), 1);
        EXPECT_FALSE(d.ScalePrompt());
        EXPECT_TRUE(d.MultiPreview());
        EXPECT_TRUE(d.SuppressAcrobat());
        EXPECT_TRUE(d.SuppressAcceptDrawing());
        // The names differ on the two sides: this is the window's SuppressScaleMessage.
        EXPECT_TRUE(d.SuppressPrintScale());
        EXPECT_FALSE(d.DefaultCADColor());
        EXPECT_FALSE(d.DefaultCADBonW());
        EXPECT_TRUE(d.DefaultCADThickLines());
        EXPECT_TRUE(d.ShowSnapToolbar());
        EXPECT_FALSE(d.ShowViewToolbar());
        EXPECT_EQ(d.SoundAction(), 8);
        EXPECT_EQ(d.SoundFile(), QStringLiteral("/s/a.wav"));
        EXPECT_TRUE(d.SuppressAutoscale());
        // Filled from the component's TakeoffCursorColorBlue.
        EXPECT_TRUE(d.CursorColor());
        EXPECT_FALSE(d.EnableAcrobat());
        EXPECT_FALSE(d.PrintMetaFiles());
        // The component exposes the dialog while it is being answered; after the call the pointer
        // must be null again.
        EXPECT_EQ(c.setupDialog(), &d);
        return 2;
    };
    EXPECT_EQ(c.Digitize_Setup(), 2);
    EXPECT_TRUE(seen);
    // Freed, and nothing copied back on Cancel.
    EXPECT_TRUE(c.lastDialog.isNull());
    EXPECT_EQ(c.setupDialog(), nullptr);
    EXPECT_TRUE(w.ScalePrompt() == false && w.CursorStyle() == 1 && c.SetupTheme() == 21);
}

TEST_F(SetupComponent, OkCopiesEveryValueBack)
{
    StylesWindow& w = *sw;
    w.setINIFile(dir.filePath(QStringLiteral("w.ini")));
    w.setHaveRestored(true);
    const QString other = dir.filePath(QStringLiteral("other/StyleSets.ini"));
    writeText(other, styleSetText(1, 1));
    // The values are set straight on the dialog without opening its pages, so this covers the
    // copying back and not the controls.
    c.answer = [&](TdlgAdvOSSetup_V4& d) {
        d.setStyleFile(other);
        d.setShareStyles(true);
        d.setAllowWriting(true);
        d.setShowStylePanel(true);
        d.setTakeoffCurrent(true);
        d.setFastMode(true);
        d.setAutoUpdate(true);
        d.setAutomaticV5Conversion(true);
        d.setAutoHideStylePanel(false);
        d.setShowRoundingToolbar(true);
        d.setPrintStyle_2nd(true);
        d.setCompressPDF(true);
        d.setOnlyShowTitleNew(true);
        d.setReportTitle1(QStringLiteral("A"));
        d.setReportTitle2(QStringLiteral("B"));
        d.setReportTitle3(QStringLiteral("C"));
        d.setDefaultUnits(2);
        d.setDefaultLengthRounding(3);
        d.setDefaultRoundUp(true);
        d.setUseDualScaleDefault(true);
        d.setDualScaleDefault(true);
        d.setSetupTheme(14);
        d.setSelectionColor(0x00AA00);
        d.setAlwaysSave(true);
        d.setCursorStyle(0);
        d.setShowSnapToolbar(true);
        d.setScalePrompt(false);
        d.setMultiPreview(true);
        d.setSuppressPrintScale(true);
        d.setSuppressAcrobat(true);
        d.setSuppressAcceptDrawing(true);
        d.setDefaultCADColor(false);
        d.setDefaultCADBonW(false);
        d.setDefaultCADThickLines(false);
        d.setSnapAngle(2);
        d.setSnapGrid(3);
        d.setSuppressAutoscale(true);
        d.setShowViewToolbar(false);
        d.setSoundAction(2);
        d.setCursorColor(true);
        return 1;
    };
    EXPECT_EQ(c.Digitize_Setup(), 1);
    // The new path has to reach the style set control as well, because that is where the styles
    // are loaded from.
    EXPECT_EQ(w.StyleSetControl()->StyleFile(), other);
    EXPECT_TRUE(w.useStyles);
    EXPECT_TRUE(w.ShareStyles());
    EXPECT_TRUE(w.AllowWriting());
    EXPECT_TRUE(w.ShowStylePalette());
    EXPECT_TRUE(w.TakeoffCurrent());
    // Follows from TakeoffCurrent being on; the answer does not touch the all-cells choice itself.
    EXPECT_FALSE(w.AllCells());
    EXPECT_TRUE(w.FastMode());
    EXPECT_TRUE(c.EnableAutoUpdate());
    EXPECT_TRUE(c.AutoConvert());
    EXPECT_FALSE(w.AutoHideStylePalette());
    EXPECT_TRUE(w.ShowRoundingToolbar());
    // The answer leaves this one alone, so OK must not switch it on.
    EXPECT_FALSE(w.PrintMetaFiles());
    EXPECT_TRUE(w.PrintStyle_2nd());
    EXPECT_TRUE(w.CompressPDF());
    EXPECT_TRUE(w.OnlyShowTitleNew());
    EXPECT_EQ(c.ReportTitle1(), QStringLiteral("A"));
    EXPECT_EQ(c.ReportTitle2(), QStringLiteral("B"));
    EXPECT_EQ(c.ReportTitle3(), QStringLiteral("C"));
    EXPECT_EQ(c.DefaultUnits(), 2);
    EXPECT_EQ(c.DefaultLengthRounding(), 3);
    EXPECT_TRUE(c.DefaultRoundUp());
    EXPECT_TRUE(c.UseDualScaleDefault());
    EXPECT_TRUE(c.DualScaleDefault());
    EXPECT_EQ(c.SetupTheme(), 14);
    EXPECT_EQ(w.SelectionColor(), 0x00AA00);
    EXPECT_TRUE(w.AlwaysSaveChanges());
    EXPECT_FALSE(w.ShowClosePrompt());
    EXPECT_EQ(w.CursorStyle(), 0);
    EXPECT_TRUE(w.ShowSnapToolbar());
    EXPECT_FALSE(w.ScalePrompt());
    EXPECT_TRUE(w.MultiPreview());
    EXPECT_TRUE(w.SuppressScaleMessage());
    EXPECT_TRUE(w.SuppressAcrobat());
    EXPECT_TRUE(w.SuppressAcceptDrawing());
    EXPECT_FALSE(c.DefaultCADColor());
    EXPECT_FALSE(c.DefaultCADBonW());
    EXPECT_FALSE(c.DefaultCADThickLines());
    EXPECT_TRUE(c.SuppressAutoscale());
    EXPECT_FALSE(w.ShowViewToolbar());
    EXPECT_EQ(w.SoundAction(), 2);
    // The answer picks a sound action but no file, and the name stays empty.
    EXPECT_TRUE(w.SoundFile().isEmpty());
    EXPECT_TRUE(c.TakeoffCursorColorBlue());
    EXPECT_TRUE(c.lastDialog.isNull());
}

TEST_F(SetupComponent, ShowAllIsCopiedBetweenTheTwoTakeoffCurrentWrites)
{
    c.answer = [](TdlgAdvOSSetup_V4& d) {
        d.setShowAll(true);
        return 1;
    };
    // The window starts in current-cell mode, and the answer adds Show All without clearing that
    // mode itself. After OK all cells must have won, with the current-cell mode off.
    sw->setTakeoffCurrent(true);
    EXPECT_EQ(c.Digitize_Setup(), 1);
    EXPECT_FALSE(sw->TakeoffCurrent());
    EXPECT_TRUE(sw->AllCells());
}

// Window takeoff modes: 0 current cell, 1 all cells, 2 selected cells.
static void setTakeoffMode(StylesWindow& w, int mode)
{
    // Mode 1 has no write of its own: both flags go off, and AllCells is expected to be on as a
    // result. The callers' ASSERT on takeoffMode confirms it.
    w.setTakeoffCurrent(mode == 0);
    w.setTakeoffSelection(mode == 2);
}
static int takeoffMode(StylesWindow& w)
{
    // Asked first, so a selection decides the mode whatever AllCells says.
    if (w.TakeoffSelection())
        return 2;
    if (w.AllCells())
        return 1;
    // -1 matches none of the three modes, so a window without a mode fails the comparison.
    return w.TakeoffCurrent() ? 0 : -1;
}

// Answers OK after opening the group's page, noting the item the radio
// group shows and choosing item Chosen (-1 leaves it).
static std::function<int(TdlgAdvOSSetup_V4&)> pickItem(TQMRAdvOfficeRadioGroup* TdlgAdvSetup_Base::*Group, int Page,
                                                        int Chosen, int& Shown)
{
    // Shown is captured by reference and must outlive the Digitize_Setup call. Group is a pointer
    // to member because no dialog exists yet when the callback is built; it is applied to the
    // dialog that arrives.
    return [Group, Page, Chosen, &Shown](TdlgAdvOSSetup_V4& d) {
        d.setActivePage(Page);
        // Read before the choice below, so that it reports what the dialog made of the window's
        // state.
        Shown = (d.*Group)->ItemIndex();
        if (Chosen >= 0)
            (d.*Group)->setItemIndex(Chosen);
        return 1;
    };
}

TEST_F(SetupComponent, OkKeepsTheTakeoffModeTheUserChose)
{
    // Twelve combinations. Starting at 0 and choosing 2 must end at 2; starting at 1 and leaving
    // the group alone must end at 1.
    for (int start = 0; start < 3; ++start) {
        for (int chosen = -1; chosen < 3; ++chosen) { // -1: left as shown
            setTakeoffMode(*sw, start);
            ASSERT_EQ(takeoffMode(*sw), start);
            // No radio item has this index, so a callback that never ran fails the check on shown.
            int shown = -9;
            c.answer = pickItem(&TdlgAdvSetup_Base::rgTakeoff, spTakeoffWindow, chosen, shown);
            ASSERT_EQ(c.Digitize_Setup(), 1);
            EXPECT_EQ(shown, start) << "window mode " << start;
            EXPECT_EQ(takeoffMode(*sw), chosen < 0 ? start : chosen) << "from " << start << " chose " << chosen;
        }
    }
}

TEST_F(SetupComponent, ChangedDrawingsShowAndKeepTheWindowsChoice)
{
    struct Case {
        bool alwaysSave, showPrompt;
        int shown;
    };
    // The window asks on close whenever the prompt is on; Always Save then
    // only presets the question's check box and must survive an unchanged OK.
    const Case cases[] = {{false, false, 2}, {true, false, 0}, {false, true, 1}, {true, true, 1}};
    for (const Case& k : cases) {
        for (int chosen = -1; chosen < 3; ++chosen) { // -1: left as shown
            // Both flags are set again for each choice, because the OK of the previous round may
            // have changed them.
            sw->setAlwaysSaveChanges(k.alwaysSave);
            sw->setShowClosePrompt(k.showPrompt);
            int shown = -9;
            c.answer = pickItem(&TdlgAdvSetup_Base::rgChangedDrawings, spOptions, chosen, shown);
            ASSERT_EQ(c.Digitize_Setup(), 1);
            EXPECT_EQ(shown, k.shown) << k.alwaysSave << k.showPrompt;
            // Confirming the item already shown counts as no change and keeps both flags. With
            // both on, item 1 is shown: choosing 1 leaves Always Save on, choosing 0 turns the
            // prompt off, and choosing 2 turns both off.
            const bool kept = chosen < 0 || chosen == k.shown;
            EXPECT_EQ(sw->AlwaysSaveChanges(), kept ? k.alwaysSave : chosen == 0)
                << k.alwaysSave << k.showPrompt << " chose " << chosen;
            EXPECT_EQ(sw->ShowClosePrompt(), kept ? k.showPrompt : chosen == 1)
                << k.alwaysSave << k.showPrompt << " chose " << chosen;
        }
    }
}

TEST_F(SetupComponent, CancelReloadsTheStyleSets)
{
    // The list is read again through this same pointer after the call, so the reload has to refill
    // the list object and not replace it.
    TStyleStringList* set = sw->StyleSetControl()->SetList();
    const QString before = set->Text();
    c.answer = [](TdlgAdvOSSetup_V4& d) {
        // This edits the window's list at once, before any OK, so skipping the copy back would not
        // be enough to undo it.
        d.SetList()->Add(QStringLiteral("  Edited=0,0,0,1,2,99,4,"));
        d.setReportTitle1(QStringLiteral("changed"));
        return 2;
    };
    c.setReportTitle1(QStringLiteral("kept"));
    EXPECT_EQ(c.Digitize_Setup(), 2);
    EXPECT_EQ(set->Text(), before);
    EXPECT_EQ(c.ReportTitle1(), QStringLiteral("kept"));
}

TEST_F(SetupComponent, StylesTurnedOffGiveTheDefaultStyleValues)
{
    struct Case {
        bool windowUses, dialogUses, defaults;
    };
    // Defaults are applied just on the change from on to off. Styles that were already off, stay
    // on or are turned on leave the drawing values alone.
    const Case cases[] = {{true, false, true}, {false, false, false}, {true, true, false}, {false, true, false}};
    for (const Case& k : cases) {
        // Five values that differ from the defaults, set anew for each case because the first case
        // replaces them.
        dl.setLineColor(0x00FF00);
        dl.setLineWidth(7);
        dl.setFillStyle(1);
        dl.setLineStyle(platform::psDash);
        dl.setPointStyle(kxpsCircle);
        sw->useStyles = k.windowUses;
        c.answer = [&](TdlgAdvOSSetup_V4& d) {
            d.setUseStyles(k.dialogUses);
            return 1;
        };
        EXPECT_EQ(c.Digitize_Setup(), 1);
        // True when all five values are at their defaults. Where no defaults are expected, it
        // therefore shows only that not all five were reset.
        EXPECT_EQ(dl.LineColor() == 0xFF0000 && dl.LineWidth() == 2 && dl.FillStyle() == 5 &&
                      dl.LineStyle() == platform::psSolid && dl.PointStyle() == kxpsCross,
                  k.defaults)
            << k.windowUses << k.dialogUses;
        EXPECT_EQ(sw->useStyles, k.dialogUses);
    }
}

TEST_F(SetupComponent, ChangedStylesAreSaved)
{
    c.answer = [](TdlgAdvOSSetup_V4& d) {
        d.setActivePage(spStyles);
        // The first group is selected before the button is clicked, so the addition starts from a
        // known node.
        d.frmStyleSet1->Select(static_cast<TStyleNode*>(d.frmStyleSet1->Root()->child(0)));
        d.frmStyleSet1->btnAddGroupClick();
        // The style page is left before StylesChanged is asked, so the change has to survive the
        // page switch.
        d.setActivePage(spOptions);
        EXPECT_TRUE(d.StylesChanged());
        return 1;
    };
    // Group lines such as "[Group 0]=0" contain "]=" once and style lines do not, so this counts
    // groups: 2 before the call and 3 after it.
    const int groupsBefore = readText(styleFile).count(QStringLiteral("]="));
    EXPECT_EQ(c.Digitize_Setup(), 1);
    EXPECT_EQ(readText(styleFile).count(QStringLiteral("]=")), groupsBefore + 1);

    // Unchanged styles are not written.
    QFile::remove(styleFile);
    c.answer = [](TdlgAdvOSSetup_V4&) { return 1; };
    // The dialog checks the style file only when shown; the call just copies.
    EXPECT_EQ(c.Digitize_Setup(), 1);
    // With the file deleted beforehand, any save during the call would have created it again.
    EXPECT_FALSE(QFileInfo::exists(styleFile));
}

TEST_F(SetupComponent, AnErrorGivesThreeAndFreesTheDialog)
{
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a callback returning int.
    c.answer = [](TdlgAdvOSSetup_V4&) -> int { throw Exception(QStringLiteral("broken")); };
    EXPECT_EQ(c.Digitize_Setup(), 3);
    EXPECT_TRUE(c.lastDialog.isNull());
    // The error path must clear the component's pointer too, or it would refer to a freed dialog.
    EXPECT_EQ(c.setupDialog(), nullptr);
    // Without a window there is nothing to set up.
    SetupInterface none;
    EXPECT_EQ(none.Digitize_Setup(), 3);
}

TEST_F(SetupComponent, StyleFileChangeMapsOrTakesTheNewFile)
{
    const QString newFile = dir.filePath(QStringLiteral("new/StyleSets.ini"));
    writeText(newFile, styleSetText(3, 1, QStringLiteral("New")));
    struct Case {
        bool handler;
        QString mapped;
        QString internal;
    };
    const QString mappedFile = dir.filePath(QStringLiteral("mapped/StyleSets.ini"));
    writeText(mappedFile, styleSetText(1, 1, QStringLiteral("Mapped")));
    // Without a handler, or with one that leaves the mapped name empty, the new file is also the
    // internal file. A mapped name becomes the internal file, while StyleFile still reports the
    // path that was asked for.
    const Case cases[] = {{false, QString(), newFile}, {true, QString(), newFile}, {true, mappedFile, mappedFile}};
    for (const Case& k : cases) {
        // Back to the old file for each case, since asking for the file already in use raises no
        // mapping.
        sw->setStyleFile(styleFile);
        sw->setInternalStyleFile(styleFile);
        int raised = 0;
        if (k.handler)
            c.OnMapRedirect = [&](const QString& r, QString& m, TObject* s) {
                ++raised;
                EXPECT_EQ(r, newFile);
                EXPECT_EQ(s, &c);
                m = k.mapped;
            };
        else
            c.OnMapRedirect = nullptr;
        // Starts as null, so the comparison below proves that the call filled it in.
        TStyleStringList* list = nullptr;
        c.ChangeStyleFile(newFile, list, nullptr);
        EXPECT_EQ(raised, k.handler ? 1 : 0);
        EXPECT_EQ(sw->StyleFile(), newFile);
        EXPECT_EQ(sw->InternalStyleFile(), k.internal);
        // Stops on a mismatch, because the list is dereferenced next.
        ASSERT_EQ(list, sw->StyleSetControl()->SetList());
        // The set is the file's, never an empty one.
        EXPECT_TRUE(list->Text().contains(k.mapped.isEmpty() ? QStringLiteral("New") : QStringLiteral("Mapped")));
    }
    // The same file: nothing mapped, the list handed back.
    int raised = 0;
    // Replaces the handler of the last case, whose captured counter went out of scope with the
    // loop. That case also left mappedFile as the internal file, so asking for newFile shows that
    // the comparison is with StyleFile and not with the internal name.
    c.OnMapRedirect = [&](const QString&, QString&, TObject*) { ++raised; };
    TStyleStringList* list = nullptr;
    c.ChangeStyleFile(newFile, list, nullptr);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(list, sw->StyleSetControl()->SetList());
}

TEST_F(SetupComponent, ApplyInTheDialogGoesThroughTheComponent)
{
    const QString newFile = dir.filePath(QStringLiteral("new/StyleSets.ini"));
    writeText(newFile, styleSetText(3, 1, QStringLiteral("New")));
    c.answer = [&](TdlgAdvOSSetup_V4& d) {
        d.setStyleFile(newFile);
        // Applies the file while the dialog is still open. The tree must show the three groups of
        // the new file right away, before OK.
        d.ApplyStyleFile();
        EXPECT_EQ(d.frmStyleSet1->Root()->rowCount(), 3);
        return 1;
    };
    EXPECT_EQ(c.Digitize_Setup(), 1);
    // No mapping handler is set in this test, so the internal file is the chosen path itself.
    EXPECT_EQ(sw->InternalStyleFile(), newFile);
    EXPECT_EQ(sw->StyleSetControl()->StyleFile(), newFile);
}

TEST_F(SetupComponent, SettingsRestoredOnlyWhenNeverRestored)
{
    sw->setINIFile(iniPath());
    sw->setINISection(QStringLiteral("Takeoff"));
    // A window that has not restored does not save, so the flag is set by hand to let SaveSettings
    // write the false value.
    sw->setHaveRestored(true);
    sw->setScalePrompt(false);
    sw->SaveSettings();
    // The host changes a value after the last save.
    sw->setScalePrompt(true);
    bool shown = false;
    c.answer = [&](TdlgAdvOSSetup_V4& d) {
        shown = d.ScalePrompt();
        // Cancel keeps the dialog from writing its values back, which would disturb the second
        // call.
        return 2;
    };
    c.Digitize_Setup();
    EXPECT_TRUE(shown);
    // A window that never restored reads its store first.
    sw->setHaveRestored(false);
    // The same callback runs again and overwrites shown. The stored false now replaces the true
    // held in memory.
    c.Digitize_Setup();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(sw->HaveRestored());
}

TEST_F(SetupComponent, WindowHooksRunInTheOuterLevelsOrder)
{
    sw->setINIFile(iniPath());
    sw->setINISection(QStringLiteral("Takeoff"));
    // Keeps the call from restoring the store over the sound action set below.
    sw->setHaveRestored(true);
    QStringList log;
    c.hooks.Before = [&](TdlgAdvOSSetup_V4& d) {
        // The base window's values are in already.
        log << QStringLiteral("before sound %1").arg(d.SoundAction());
    };
    // Runs after OK but before the base level copies its values back, so the window still has the
    // old sound action.
    c.hooks.AfterDisplay = [&](TdlgAdvOSSetup_V4&) {
        log << QStringLiteral("display sound %1").arg(sw->SoundAction());
    };
    // Runs after that copy, so the window already has the new value.
    c.hooks.AfterTrace = [&](TdlgAdvOSSetup_V4&) {
        log << QStringLiteral("trace sound %1").arg(sw->SoundAction());
    };
    sw->setSoundAction(3);
    c.answer = [&](TdlgAdvOSSetup_V4& d) {
        log << QStringLiteral("shown");
        d.setSoundAction(5);
        return 1;
    };
    EXPECT_EQ(c.Digitize_Setup(), 1);
    // The window goes from 3 to 5 between the last two entries, which pins the copy back between
    // the two after hooks.
    EXPECT_EQ(log, (QStringList{"before sound 3", "shown", "display sound 3", "trace sound 5"}));
    // Cancel runs none of the after hooks.
    log.clear();
    c.answer = [](TdlgAdvOSSetup_V4&) { return 2; };
    EXPECT_EQ(c.Digitize_Setup(), 2);
    // The value is 5 because the first call's OK stored it in the window; the Before hook runs
    // whether or not the dialog is accepted.
    EXPECT_EQ(log, QStringList{"before sound 5"});
}

} // namespace
