// The setup dialog's pages built on first showing: values set before a page
// exists read back, survive OK and show in the controls once it opens; the
// properties follow the same rules with and without the page's controls.
#include "takeoff_windows/setup_dialog.h"

#include "setup_dialog_support.h"

#include "common/dialog_test_support.h"
#include "common/qstring_printer.h"
#include "foundation/adv_message.h"
#include "platform/settings/ini_file.h"

#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace setuptest;

namespace {

// Closes the shown dialog with OK, without opening another page.
int showAndOk(TdlgAdvOSSetup_V4& d)
{
    // The handler has to be registered before ShowModal, which blocks until the dialog closes.
    // Pending events are processed first so that the dialog has finished showing when OK is
    // clicked.
    dialogtest::onModal([&d](QDialog*) {
        QCoreApplication::processEvents();
        d.btnOK->click();
    });
    return d.ShowModal();
}

// The controls of a page that is not built are null pointers, so code that uses them must first
// check PageBuilt or call EnsurePage. The Options and Styles pages are exempt because the
// constructor builds them.
TEST(SetupPages, OnlyOptionsAndStylesAreBuiltWithTheDialog)
{
    TdlgAdvOSSetup_V4 d;
    EXPECT_TRUE(d.PageBuilt(spOptions));
    EXPECT_TRUE(d.PageBuilt(spStyles));
    EXPECT_NE(d.frmStyleSet1, nullptr);
    for (int p : {spProject, spTakeoffWindow, spReports, spThemes})
        EXPECT_FALSE(d.PageBuilt(p)) << p;
    EXPECT_EQ(d.rgUnits, nullptr);
    EXPECT_EQ(d.cbTrace, nullptr);
    EXPECT_EQ(d.edtRptTitle1, nullptr);
    EXPECT_EQ(d.ListBoxLoadedStyles, nullptr);
    // Opening a page builds it, and only it.
    d.setActivePage(spReports);
    EXPECT_TRUE(d.PageBuilt(spReports));
    EXPECT_NE(d.edtRptTitle1, nullptr);
    EXPECT_FALSE(d.PageBuilt(spProject));
}

TEST(SetupPages, ValuesSetBeforeThePageExistSurviveOkAndShowWhenItOpens)
{
    // One group of properties on one page. The set and read functions go through the properties
    // and work without the page; shown dereferences the page's controls and may run only once the
    // page is built.
    struct Case {
        const char* name;
        int page;
        std::function<void(TdlgAdvOSSetup_V4&)> set;
        std::function<bool(const TdlgAdvOSSetup_V4&)> read;
        std::function<bool(const TdlgAdvOSSetup_V4&)> shown;
    };
    const QString wav = QStringLiteral("/sounds/ding.wav");
    // Order matters within some setters. Units come before rounding because changing the units
    // reloads the rounding list: with units 2, code 3 is the entry "10cm". The three takeoff
    // properties share one choice, so the last one set to true wins and the radio group shows item
    // 2. Some reads also cover a property the case does not set, such as ReportTitle2 with its
    // default "Location:", to show that neighbours keep their values.
    const std::vector<Case> cases = {
        {"DefaultUnits and rounding", spProject,
         [](auto& d) { d.setDefaultUnits(2); d.setDefaultLengthRounding(3); },
         [](const auto& d) { return d.DefaultUnits() == 2 && d.DefaultLengthRounding() == 3; },
         [](const auto& d) { return d.rgUnits->ItemIndex() == 2 && d.cmbRounding->currentText() == QStringLiteral("10cm"); }},
        {"dual scales", spProject,
         [](auto& d) { d.setUseDualScaleDefault(true); d.setDualScaleDefault(true); },
         [](const auto& d) { return d.UseDualScaleDefault() && d.DualScaleDefault(); },
         [](const auto& d) { return d.cbDualScales->isChecked() && d.rgDualScales->isEnabled() && d.rgDualScales->ItemIndex() == 0; }},
        {"round up and CAD", spProject,
         [](auto& d) { d.setDefaultRoundUp(true); d.setDefaultCADBonW(false); d.setDefaultCADThickLines(false); },
         [](const auto& d) { return d.DefaultRoundUp() && !d.DefaultCADBonW() && !d.DefaultCADThickLines() && d.DefaultCADColor(); },
         [](const auto& d) { return d.cbRoundUp->isChecked() && !d.cbCADBonW->isChecked() && !d.cbCADThick->isChecked() && d.cbCADColor->isChecked(); }},
        {"palette and toolbars", spTakeoffWindow,
         [](auto& d) { d.setShowStylePanel(true); d.setAutoHideStylePanel(false); d.setShowRoundingToolbar(true); d.setShowSnapToolbar(true); d.setShowViewToolbar(false); },
         [](const auto& d) { return d.ShowStylePanel() && !d.AutoHideStylePanel() && d.ShowRoundingToolbar() && d.ShowSnapToolbar() && !d.ShowViewToolbar(); },
         [](const auto& d) { return d.cbShowStylePanel->isChecked() && !d.cbAutoHideStyle->isChecked() && d.cbRoundingToolbar->isChecked() && d.cbSnapToolbar->isChecked() && !d.cbViewToolbar->isChecked(); }},
        {"TakeoffSelection", spTakeoffWindow,
         [](auto& d) { d.setTakeoffCurrent(true); d.setShowAll(false); d.setTakeoffSelection(true); },
         [](const auto& d) { return d.TakeoffSelection() && !d.TakeoffCurrent() && !d.ShowAll(); },
         [](const auto& d) { return d.rgTakeoff->ItemIndex() == 2; }},
        {"selection colour", spTakeoffWindow,
         [](auto& d) { d.setSelectionColor(0x123456); },
         [](const auto& d) { return d.SelectionColor() == 0x123456; },
         [](const auto& d) { return d.clSelectionColor->SelectedColor() == 0x123456; }},
        {"cursor, layers, snap, scroll", spTakeoffWindow,
         [](auto& d) { d.setCursorStyle(0); d.setCursorColor(true); d.setShowLayerPanel(false); d.setSnapAngle(3); d.setSnapGrid(4); d.setEnableAutoScroll(true); },
         [](const auto& d) { return d.CursorStyle() == 0 && d.CursorColor() && !d.ShowLayerPanel() && d.SnapAngle() == 3 && d.SnapGrid() == 4 && d.EnableAutoScroll(); },
         [](const auto& d) { return d.rgCursor->ItemIndex() == 0 && d.rgCursorColor->ItemIndex() == 1 && !d.cbShowLayerPanel->isChecked() && d.cmbAngle->currentIndex() == 3 && d.cmbGrid->currentIndex() == 4 && d.cbAutoScroll->isChecked(); }},
        {"SoundAction and SoundFile", spTakeoffWindow,
         [wav](auto& d) { d.setSoundFile(wav); d.setSoundAction(8); },
         [wav](const auto& d) { return d.SoundAction() == 8 && d.SoundFile() == wav; },
         [wav](const auto& d) { return d.cmbSoundAction->currentIndex() == 8 && d.edtSoundFile->text() == wav && d.edtSoundFile->isEnabled() && d.btnOpenSoundFile->isEnabled(); }},
        {"rubber band and tracing", spTakeoffWindow,
         [](auto& d) { d.setRubberbandWidth(3); d.setEnableTrace(true); d.setTraceResolution(2); },
         [](const auto& d) { return d.RubberbandWidth() == 3 && d.EnableTrace() && d.TraceResolution() == 2; },
         [](const auto& d) { return d.aseRubberband->value() == 3 && d.cbTrace->isChecked() && d.cmbTrace->currentIndex() == 2; }},
        {"report titles and options", spReports,
         [](auto& d) { d.setReportTitle1(QStringLiteral("Job:")); d.setReportTitle3(QStringLiteral("By:")); d.setOnlyShowTitleNew(true); d.setPrintStyle_2nd(true); d.setCompressPDF(true); d.setSuppressPrintScale(true); },
         [](const auto& d) { return d.ReportTitle1() == QStringLiteral("Job:") && d.ReportTitle2() == QStringLiteral("Location:") && d.ReportTitle3() == QStringLiteral("By:") && d.OnlyShowTitleNew() && d.PrintStyle_2nd() && d.CompressPDF() && d.SuppressPrintScale(); },
         [](const auto& d) { return d.edtRptTitle1->text() == QStringLiteral("Job:") && d.edtRptTitle2->text() == QStringLiteral("Location:") && d.cbOnlyShowNew->isChecked() && d.cbStyle_2nd->isChecked() && d.cbCompressPDF->isChecked() && d.cbSuppressPrintScale->isChecked() && !d.cbPrintMetaFiles->isVisibleTo(&d); }},
        {"SetupTheme", spThemes,
         [](auto& d) { d.setSetupTheme(17); },
         [](const auto& d) { return d.SetupTheme() == 17; },
         [](const auto& d) { return d.ListBoxLoadedStyles->currentItem()->text() == QStringLiteral("Office 2016 Black"); }},
    };
    // A new dialog for each case keeps pages built by one case, and values set by it, out of the
    // next.
    for (const Case& c : cases) {
        TScriptedMessages messages;
        TdlgAdvOSSetup_V4 d;
        // With styles off the palette check boxes are hidden, but their checked state can still be
        // read, which is all the palette case needs.
        d.setUseStyles(false);
        c.set(d);
        // Setting a property must not build the page as a side effect. The same check after OK
        // shows that saving does not build it either, so both reads in between come from the held
        // values.
        EXPECT_FALSE(d.PageBuilt(c.page)) << c.name;
        EXPECT_TRUE(c.read(d)) << c.name << ": before OK";
        EXPECT_EQ(showAndOk(d), 1) << c.name;
        EXPECT_FALSE(d.PageBuilt(c.page)) << c.name;
        EXPECT_TRUE(c.read(d)) << c.name << ": after OK";
        // Opening the page builds it and moves the held values into the new controls.
        d.setActivePage(c.page);
        // This one is an assertion because the shown function would dereference null controls if
        // the page were missing.
        ASSERT_TRUE(d.PageBuilt(c.page)) << c.name;
        EXPECT_TRUE(c.shown(d)) << c.name << ": in the controls";
        // The same read as before now gets its values from the controls, so a wrong conversion
        // between item index and property value shows up here.
        EXPECT_TRUE(c.read(d)) << c.name << ": from the controls";
    }
}

// Every property as text, for comparing two dialogs.
QStringList snapshot(const TdlgAdvOSSetup_V4& d)
{
    QStringList out;
    // Each entry is "name=value", so a failed comparison of two lists tells which property differs
    // and what each side held.
    const auto add = [&out](const char* name, const QVariant& v) { out << QString::fromUtf8(name) + u'=' + v.toString(); };
    add("DefaultUnits", d.DefaultUnits());
    add("UseDualScaleDefault", d.UseDualScaleDefault());
    add("DualScaleDefault", d.DualScaleDefault());
    add("DefaultLengthRounding", d.DefaultLengthRounding());
    add("DefaultRoundUp", d.DefaultRoundUp());
    add("DefaultCADColor", d.DefaultCADColor());
    add("DefaultCADThickLines", d.DefaultCADThickLines());
    add("DefaultCADBonW", d.DefaultCADBonW());
    add("ShowStylePanel", d.ShowStylePanel());
    add("AutoHideStylePanel", d.AutoHideStylePanel());
    add("ShowRoundingToolbar", d.ShowRoundingToolbar());
    add("ShowSnapToolbar", d.ShowSnapToolbar());
    add("ShowViewToolbar", d.ShowViewToolbar());
    add("TakeoffCurrent", d.TakeoffCurrent());
    add("ShowAll", d.ShowAll());
    add("TakeoffSelection", d.TakeoffSelection());
    // The cast gives QVariant one definite integer type for the colour.
    add("SelectionColor", static_cast<qint64>(d.SelectionColor()));
    add("CursorStyle", d.CursorStyle());
    add("CursorColor", d.CursorColor());
    add("ShowLayerPanel", d.ShowLayerPanel());
    add("SnapAngle", d.SnapAngle());
    add("SnapGrid", d.SnapGrid());
    add("EnableAutoScroll", d.EnableAutoScroll());
    add("SoundAction", d.SoundAction());
    add("SoundFile", d.SoundFile());
    add("RubberbandWidth", d.RubberbandWidth());
    add("EnableTrace", d.EnableTrace());
    add("TraceResolution", d.TraceResolution());
    add("ReportTitle1", d.ReportTitle1());
    add("ReportTitle2", d.ReportTitle2());
    add("ReportTitle3", d.ReportTitle3());
    add("OnlyShowTitleNew", d.OnlyShowTitleNew());
    add("PrintStyle_2nd", d.PrintStyle_2nd());
    add("CompressPDF", d.CompressPDF());
    add("SuppressPrintScale", d.SuppressPrintScale());
    add("DecimalPlaces", d.DecimalPlaces());
    add("DecimalSeparator", d.DecimalSeparator());
    add("SetupTheme", d.SetupTheme());
    return out;
}

// Two dialogs go through the same steps, one holding its values without controls and the other
// with every page built. The controls bring rules of their own, such as refusing an index outside
// the list, and the held values have to imitate them exactly. No expected values are written down:
// the built dialog is the reference.
TEST(SetupPages, PropertiesFollowTheSameRulesWithoutTheControls)
{
    // Steps with the unusual rules: out-of-range items, the takeoff choice
    // shared by three properties, the sound file only for "Wav File", the
    // units that reload the rounding list, and Default with Alt held.
    const std::vector<std::pair<const char*, std::function<void(TdlgAdvOSSetup_V4&)>>> steps = {
        {"initial", [](auto&) {}},
        {"units 3 then rounding 6", [](auto& d) { d.setDefaultUnits(3); d.setDefaultLengthRounding(6); }},
        {"unknown rounding code", [](auto& d) { d.setDefaultLengthRounding(42); }},
        {"units 2 reload the list", [](auto& d) { d.setDefaultUnits(2); }},
        {"metric rounding 4", [](auto& d) { d.setDefaultLengthRounding(4); }},
        {"unknown units", [](auto& d) { d.setDefaultUnits(9); }},
        {"dual scales off keeps the choice", [](auto& d) { d.setDualScaleDefault(true); d.setUseDualScaleDefault(false); }},
        {"takeoff current off", [](auto& d) { d.setTakeoffCurrent(true); d.setTakeoffCurrent(false); }},
        {"show all off", [](auto& d) { d.setShowAll(false); }},
        {"selection kept by false", [](auto& d) { d.setTakeoffSelection(true); d.setTakeoffSelection(false); d.setShowAll(false); }},
        {"cursor out of range", [](auto& d) { d.setCursorStyle(5); }},
        {"snap out of range", [](auto& d) { d.setSnapAngle(7); d.setSnapGrid(-2); }},
        {"sound file without wav", [](auto& d) { d.setSoundAction(3); d.setSoundFile(QStringLiteral("/a.wav")); }},
        {"wav shows the file", [](auto& d) { d.setSoundAction(8); }},
        {"new file while wav", [](auto& d) { d.setSoundFile(QStringLiteral("/b.wav")); }},
        {"another sound empties it", [](auto& d) { d.setSoundAction(1); }},
        {"rubber band out of range", [](auto& d) { d.setRubberbandWidth(2); d.setRubberbandWidth(4); d.setRubberbandWidth(0); }},
        {"trace out of range", [](auto& d) { d.setTraceResolution(0); d.setTraceResolution(3); }},
        {"theme not listed", [](auto& d) { d.setSetupTheme(16); }},
        {"scramble", [](auto& d) {
             d.setDefaultCADColor(false); d.setShowLayerPanel(false); d.setReportTitle2(QStringLiteral("X"));
             d.setCompressPDF(true); d.setEnableTrace(true); d.setDefaultTheme(14);
         }},
        {"Default on every page", [](auto& d) { d.DefaultPages(true); }},
    };
    TScriptedMessages messages;
    messages.presenter().Answer(QStringLiteral("Planquill XL"), mrNo); // the Styles page asks
    TdlgAdvOSSetup_V4 lazy;
    TdlgAdvOSSetup_V4 built;
    // EnsurePage builds a page without making it the active one, so this dialog has its controls
    // from the first step on.
    for (int p = 0; p < spPageCount; ++p)
        built.EnsurePage(p);
    // Comparing after each step names the first rule on which the two dialogs part, before later
    // steps can hide the difference.
    for (const auto& [name, step] : steps) {
        step(lazy);
        step(built);
        EXPECT_EQ(snapshot(lazy), snapshot(built)) << name;
    }
    // Neither the steps nor reading the snapshots may have built a page, and Default on every page
    // may not either. Otherwise the lazy dialog would have been compared through its controls.
    for (int p : {spProject, spTakeoffWindow, spReports, spThemes})
        EXPECT_FALSE(lazy.PageBuilt(p)) << p;
    // Built now, the pages show the held values.
    for (int p = 0; p < spPageCount; ++p)
        lazy.EnsurePage(p);
    // Building the pages late must change no value: the controls have to accept everything the
    // held values contain, including what the out-of-range steps left behind.
    EXPECT_EQ(snapshot(lazy), snapshot(built));
}

// The number format belongs to the Reports page, yet it is restored and saved while that page does
// not exist.
TEST(SetupPages, NumberFormatRestoredAndSavedWithoutOpeningTheReportsPage)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("setup.ini"));
    {
        // The inner block ends the first IniFile before the dialog opens the same file, and
        // UpdateFile puts the values on disk.
        platform::IniFile f(ini);
        // Seven places are more than the dialog offers: 4.
        f.WriteInteger(QStringLiteral("Print Preview"), QStringLiteral("Decimal Places"), 7);
        // The dialog finds the entry by its exact text, so the key must keep this spelling, both
        // here and in the read below. Value 2 is the comma, as the combo shows at the end.
        f.WriteInteger(QStringLiteral("Print Preview"), QStringLiteral("Thousands Seperator"), 2);
        f.UpdateFile();
    }
    TdlgAdvOSSetup_V4 d;
    d.setUseStyles(false);
    // The path has to be known before the dialog is shown, or OK would have no file to save to.
    d.SetINIFile(ini);
    EXPECT_EQ(showAndOk(d), 1);
    EXPECT_FALSE(d.PageBuilt(spReports));
    EXPECT_EQ(d.DecimalPlaces(), 4);
    EXPECT_EQ(d.DecimalSeparator(), 2);
    // A new IniFile is opened after OK so that it reads what the dialog wrote.
    platform::IniFile f(ini);
    // The limited value goes back to the file: 7 was read, 4 is held and 4 is saved. A missing key
    // would give the default -1 and fail the comparison.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("Print Preview"), QStringLiteral("Decimal Places"), -1), 4);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("Print Preview"), QStringLiteral("Thousands Seperator"), -1), 2);
    // Only now is the page built, and its controls start from the held 4 and 2.
    d.setActivePage(spReports);
    EXPECT_EQ(d.seDecimalPlaces->value(), 4);
    EXPECT_EQ(d.cmbDecimalSep->currentText(), QStringLiteral(","));
}

// A page built while the dialog is already on screen gets its controls after the dialog was shown,
// so they need to become visible on their own, and the rules that hide some of them must still
// apply.
TEST(SetupPages, APageOpenedWhileShownShowsItsControls)
{
    TdlgAdvOSSetup_V4 d;
    d.setUseStyles(false);
    // Sound 8 is the "Wav File" choice, which the sound file's edit box needs in order to be
    // visible.
    d.setSoundAction(8);
    dialogtest::onModal([&d](QDialog*) {
        QCoreApplication::processEvents();
        d.setActivePage(spTakeoffWindow);
        // Events are processed after each page change so that isVisible reports the settled state.
        // It is true only while the dialog itself is on screen, which is why these checks run
        // inside the modal handler.
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.cbTrace->isVisible());
        EXPECT_TRUE(d.edtSoundFile->isVisible());
        // Styles are off: the palette boxes stay hidden.
        EXPECT_FALSE(d.cbShowStylePanel->isVisible());
        d.setActivePage(spReports);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.edtRptTitle1->isVisible());
        EXPECT_FALSE(d.cbPrintMetaFiles->isVisible());
        // Cancel ends the modal loop, and ShowModal returns 2 for it.
        d.btnCancel->click();
    });
    EXPECT_EQ(d.ShowModal(), 2);
}

} // namespace
