// Digitize_Setup of the multi-drawing component: its window's own values
// (layer list, PDF choice, auto scroll, rubber band, tracing) into the setup
// dialog and back, around the on-screen and general levels.
#include "setup_dialog_support.h"

#include "common/qstring_printer.h"
#include "drawing_management/shell_open.h"
#include "foundation/adv_message.h"
#include "takeoff_windows/digitizer_osm.h"
#include "takeoff_windows/os_takeoff_multi.h"
#include "takeoff_windows/setup_dialog.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using SetupOSM = setuptest::AnsweredSetup<TQMRAdvDigitizer_InterfaceOSM>;

// Each test gets its own component, and its settings go to an INI file in a temporary directory
// instead of the registry. Members are destroyed in reverse order, so the component is gone before
// its directory is removed.
struct SetupOSMFixture : ::testing::Test {
    TScriptedMessages messages;
    QTemporaryDir dir;
    SetupOSM c;
    SetupOSMFixture()
    {
        c.setINIFile(dir.filePath(QStringLiteral("takeoff.ini")));
        c.setUseRegistry(false);
    }
    TfrmAdvOSTakeoffMulti& w() { return *c.Window(); }
};

using SetupOSMComponent = SetupOSMFixture;

// The dialog answers with the opposite of most values it received, so a value that was merely left
// alone cannot pass as one copied back. UseAcrobat is the exception: the answer does not touch it
// and it stays false.
TEST_F(SetupOSMComponent, WindowValuesGoInAndComeBackOnOk)
{
    // Without this flag Digitize_Setup would first restore the saved settings over the values set
    // below.
    w().setHaveRestored(true);
    w().setShowLayerPanel(false);
    w().setUseVector(false);
    w().setUseAcrobat(false);
    w().setEnableAutoScroll(true);
    w().setRubberbandWidth(3);
    w().setEnableTrace(true);
    w().setTraceResolution(2);
    c.setSuppressAutoscale(true);
    // The component's TakeoffCursorColorBlue travels as the dialog's CursorColor, true meaning
    // blue on both sides.
    c.setTakeoffCursorColorBlue(true);
    c.setDefaultCADBonW(true);
    c.answer = [&](TdlgAdvOSSetup_V4& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Planquill XL Setup"));
        EXPECT_EQ(d.INISection(), QStringLiteral("Setup"));
        EXPECT_FALSE(d.ShowLayerPanel());
        EXPECT_FALSE(d.UseVector());
        EXPECT_FALSE(d.UseAcrobat());
        EXPECT_FALSE(d.EnableAcrobat());
        EXPECT_TRUE(d.EnableAutoScroll());
        EXPECT_EQ(d.RubberbandWidth(), 3);
        EXPECT_TRUE(d.EnableTrace());
        EXPECT_EQ(d.TraceResolution(), 2);
        EXPECT_TRUE(d.SuppressAutoscale());
        EXPECT_TRUE(d.CursorColor());
        EXPECT_TRUE(d.DefaultCADBonW());
        d.setShowLayerPanel(true);
        d.setUseVector(true);
        d.setEnableAutoScroll(false);
        d.setRubberbandWidth(2);
        d.setEnableTrace(false);
        d.setTraceResolution(0);
        d.setSuppressAutoscale(false);
        d.setCursorColor(false);
        d.setDefaultCADBonW(false);
        // The answer's return value becomes the result of Digitize_Setup: 1 is OK and copies the
        // values back, 2 is Cancel.
        return 1;
    };
    EXPECT_EQ(c.Digitize_Setup(), 1);
    EXPECT_TRUE(w().ShowLayerPanel());
    EXPECT_TRUE(w().UseVector());
    EXPECT_FALSE(w().UseAcrobat());
    EXPECT_FALSE(w().EnableAutoScroll());
    EXPECT_EQ(w().RubberbandWidth(), 2);
    EXPECT_FALSE(w().EnableTrace());
    EXPECT_EQ(w().TraceResolution(), 0);
    EXPECT_FALSE(c.SuppressAutoscale());
    EXPECT_FALSE(c.TakeoffCursorColorBlue());
    EXPECT_FALSE(c.DefaultCADBonW());
    // lastDialog reads null after the call, so nothing may hold on to the dialog once
    // Digitize_Setup has returned.
    EXPECT_TRUE(c.lastDialog.isNull());
}

TEST_F(SetupOSMComponent, CancelAndErrorsCopyNothing)
{
    w().setHaveRestored(true);
    w().setRubberbandWidth(3);
    c.answer = [](TdlgAdvOSSetup_V4& d) {
        // The dialog's own value does change to 1, so the 3 expected afterwards shows that Cancel
        // stops the copy.
        d.setRubberbandWidth(1);
        return 2;
    };
    EXPECT_EQ(c.Digitize_Setup(), 2);
    EXPECT_EQ(w().RubberbandWidth(), 3);
    // An exception raised while the dialog is open does not leave Digitize_Setup: it comes back as
    // result 3, with the dialog gone and the window's width still 3.
    c.answer = [](TdlgAdvOSSetup_V4&) -> int { throw Exception(QStringLiteral("broken")); };
    EXPECT_EQ(c.Digitize_Setup(), 3);
    EXPECT_TRUE(c.lastDialog.isNull());
    EXPECT_EQ(w().RubberbandWidth(), 3);
}

TEST_F(SetupOSMComponent, SettingsRestoredOnlyWhenNeverRestored)
{
    // Saved: width 2. Then the host sets 3 without saving.
    w().setHaveRestored(true);
    w().setRubberbandWidth(2);
    w().SaveSettings();
    w().setRubberbandWidth(3);
    int shown = 0;
    c.answer = [&](TdlgAdvOSSetup_V4& d) {
        shown = d.RubberbandWidth();
        return 2;
    };
    c.Digitize_Setup();
    EXPECT_EQ(shown, 3);
    // With the flag cleared, the next call loads the INI before filling the dialog, so the saved 2
    // replaces the unsaved 3.
    w().setHaveRestored(false);
    c.Digitize_Setup();
    EXPECT_EQ(shown, 2);
}

TEST_F(SetupOSMComponent, OkSavesTheWindowsSettings)
{
    w().setHaveRestored(true);
    c.answer = [](TdlgAdvOSSetup_V4& d) {
        d.setRubberbandWidth(3);
        d.setTraceResolution(2);
        return 1;
    };
    EXPECT_EQ(c.Digitize_Setup(), 1);
    // A fresh component reads the saved values.
    SetupOSM other;
    // The second component shares only the INI path with the first, so the values 3 and 2 can
    // reach it only through the file.
    other.setINIFile(dir.filePath(QStringLiteral("takeoff.ini")));
    other.setUseRegistry(false);
    other.Window()->RestoreSettings();
    EXPECT_EQ(other.Window()->RubberbandWidth(), 3);
    EXPECT_EQ(other.Window()->TraceResolution(), 2);
}

} // namespace
