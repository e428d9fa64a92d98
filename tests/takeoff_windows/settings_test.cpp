// Settings and keyboard shortcuts of the takeoff window.
#include "dig_ctrl_support.h"

#include "common/dialog_test_support.h"
#include "common/qstring_printer.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/screen.h"
#include "platform/ui/virtual_keys.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>

namespace {

// Checks how the takeoff window loads, keeps and stores its settings and shortcuts in an INI file.
// The fixture points its window at a file path and the Takeoff section, and the tests seed or
// inspect that file through separate IniFile objects. The usual path is to write keys, call
// RestoreSettings, change values, call SaveSettings, then read the keys back or restore into a
// second window. Restoring has to come first, because a save before it writes nothing.
struct Settings : WindowFixture {
    Settings()
    {
        w->setINIFile(iniPath());
        w->setINISection(QStringLiteral("Takeoff"));
    }
    void write(const QString& section, const QString& key, int value)
    {
        platform::IniFile ini(iniPath());
        ini.WriteInteger(section, key, value);
    }
    // The default of -99 differs from the values the tests store, including 0 and -1, so getting
    // it back means the key is absent.
    int read(const QString& section, const QString& key, int def = -99) const
    {
        platform::IniFile ini(iniPath());
        return ini.ReadInteger(section, key, def);
    }
};

TEST_F(Settings, DefaultsOfAnEmptyStore)
{
    w->RestoreSettings();
    // The flag is set even though there was nothing to read, which is what allows later saves.
    EXPECT_TRUE(w->HaveRestored());
    EXPECT_FALSE(w->ShareStyles());
    EXPECT_TRUE(w->AllowWriting());
    EXPECT_FALSE(w->ShowStylePalette());
    EXPECT_TRUE(w->AutoHideStylePalette());
    EXPECT_FALSE(w->ShowStyleLegend());
    EXPECT_FALSE(w->ShowRoundingToolbar());
    EXPECT_TRUE(w->AllCells());
    EXPECT_FALSE(w->CompressPDF());
    EXPECT_FALSE(w->PrintStyle_2nd());
    EXPECT_FALSE(w->PrintMetaFiles());
    EXPECT_EQ(w->SelectionColor(), 0xFFFF00u);
}

TEST_F(Settings, SharedStylesWithoutAllowWritingAreReadOnly)
{
    // Allow-writing has no key here. Its fallback depends on sharing: true in an empty store,
    // false once styles are shared.
    write(QStringLiteral("Takeoff"), QStringLiteral("Share Styles"), 1);
    w->setUseStyles(true);
    w->RestoreSettings();
    EXPECT_TRUE(w->ShareStyles());
    EXPECT_FALSE(w->AllowWriting());
    // Passes if either the action is disabled or styles are off; it does not tell which.
    EXPECT_FALSE(w->actChangeStyles->isEnabled() && w->useStyles);
}

TEST_F(Settings, NothingIsWrittenBeforeARestore)
{
    w->setPrintMetaFiles(true);
    w->SaveSettings();
    w->close(); // the close rules save too
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(Settings, RoundTripThroughTheStore)
{
    // Without this restore the SaveSettings below would write nothing.
    w->RestoreSettings();
    w->setShareStyles(true);
    w->setAllowWriting(true);
    w->setShowStylePalette(true);
    w->setAutoHideStylePalette(false);
    w->setShowRoundingToolbar(true);
    w->setTakeoffCurrent(true);
    w->setCompressPDF(true);
    w->setPrintStyle_2nd(true);
    w->setSelectionColor(0x123456);
    w->SaveSettings();
    EXPECT_EQ(read(QStringLiteral("Takeoff"), QStringLiteral("Selection Color")), 0x123456);
    // Choosing the current takeoff turns all cells off, and that is stored as 0 under this key.
    EXPECT_EQ(read(QStringLiteral("Takeoff"), QStringLiteral("Show All Takeoffs")), 0);

    // A second window can get these values only from the file. Its draw list is declared first so
    // that it outlives the window.
    TQMRAdvDrawListN dl2;
    TestTakeoffWindow w2(&dl2);
    w2.setINIFile(iniPath());
    w2.setINISection(QStringLiteral("Takeoff"));
    w2.RestoreSettings();
    EXPECT_TRUE(w2.ShareStyles());
    EXPECT_TRUE(w2.AllowWriting());
    EXPECT_TRUE(w2.ShowStylePalette());
    EXPECT_FALSE(w2.AutoHideStylePalette());
    EXPECT_TRUE(w2.ShowRoundingToolbar());
    EXPECT_TRUE(w2.TakeoffCurrent());
    EXPECT_FALSE(w2.AllCells());
    EXPECT_TRUE(w2.CompressPDF());
    EXPECT_TRUE(w2.PrintStyle_2nd());
    EXPECT_EQ(w2.SelectionColor(), 0x123456u);
}

TEST_F(Settings, ShortcutsAreStoredUnderTheirCaptions)
{
    const QString section = QStringLiteral("Keyboard Shortcuts");
    // A stored -1 keeps the built-in shortcut, 0 removes it, and another value replaces it. Alt
    // adds 0x8000 to the key code, so Alt+E is 0x8000 + 0x45 = 0x8045.
    write(section, QStringLiteral("Arc Shortcut"), -1);                 // keeps Alt+A
    write(section, QStringLiteral("Circle Shortcut"), 0);               // removes Alt+C
    write(section, QStringLiteral("Rectangle Shortcut"), 0x8045);       // Alt+E
    write(section, QStringLiteral("&Close (OK) Shortcut"), 0x8041);     // never read
    w->RestoreSettings();
    EXPECT_EQ(w->actArc->ShortCut(), 0x8041);
    EXPECT_EQ(w->actCircle->ShortCut(), 0);
    EXPECT_EQ(w->actRectangle->ShortCut(), 0x8045);
    EXPECT_EQ(w->actClose->ShortCut(), 0x4073);
    w->SaveSettings();
    EXPECT_EQ(read(section, QStringLiteral("&Delete Last Point Shortcut")), 8);
    EXPECT_EQ(read(section, QStringLiteral("&Close Area/End Line Shortcut")), 13);
    // The save writes the shortcut in effect, so the -1 seeded above has become 0x8041.
    EXPECT_EQ(read(section, QStringLiteral("Arc Shortcut")), 0x8041);
    EXPECT_EQ(read(section, QStringLiteral("Circle Shortcut")), 0);
    EXPECT_EQ(read(section, QStringLiteral("E&xit (Cancel) Shortcut")), -99);
    EXPECT_EQ(read(section, QStringLiteral("&ResumeDrawing Shortcut")), -99); // hidden
    EXPECT_EQ(read(section, QStringLiteral("Negative area or line Shortcut")), 0x6D);
}

TEST_F(Settings, ShortcutEditorGetsTheReservedShortcuts)
{
    // A wrong count must stop the test here, before the loop asks for eight entries by index.
    ASSERT_EQ(w->ShortcutEditorDlg1->UsedShortCutCount(), 8);
    std::vector<int> used;
    for (int i = 0; i < 8; ++i)
        used.push_back(w->ShortcutEditorDlg1->UsedShortCuts(i));
    EXPECT_EQ(used, (std::vector<int>{0x70, 0x8046, 0x8073, 0x4043, 0x4053, 0x4056, 0x4058, 0x4060}));
}

// "Edit Keyboard Shortcuts..." runs the editor in the window's font with
// the window's help file.
TEST_F(Settings, ShortcutEditorShowsInTheWindowsFont)
{
    QFont f = w->font();
    f.setPixelSize(23);
    w->SetFont(f);
    w->setHelpFile(QStringLiteral("takeoff.chm"));
    int size = 0;
    // Registered before the click, because the editor runs modally and the click handler returns
    // only after the dialog closes. The font is measured inside, while the dialog still exists.
    dialogtest::onModal([&](QDialog* d) {
        size = QFontInfo(d->font()).pixelSize();
        d->reject();
    });
    w->EditShortcutsClick();
    EXPECT_EQ(size, 23);
    EXPECT_EQ(w->ShortcutEditorDlg1->HelpFile(), QStringLiteral("takeoff.chm"));
    EXPECT_FALSE(w->fbtnBusy);
}

// The window opens where the settings put it, scaled from the DPI they were
// saved at to the screen's; a later takeoff keeps where the user moved it.
TEST_F(Settings, PlacementIsScaledToTheScreensDpiOnShow)
{
    struct Case {
        const char* name;
        int savedDpi, screenDpi;
        QRect shown;
    };
    // Positions and sizes are multiplied by screen DPI over saved DPI and rounded. From 96 to 144,
    // left 100 becomes 150; from 144 to 96 it becomes 66.7, so 67, and top 80 becomes 53.3, so 53.
    const Case cases[] = {
        {"same DPI", 96, 96, QRect(100, 80, 1200, 600)},
        {"96 to 144", 96, 144, QRect(150, 120, 1800, 900)},
        {"144 to 96", 144, 96, QRect(67, 53, 800, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's window has saved its own placement here.
        QFile::remove(iniPath());
        const QString s = QStringLiteral("Takeoff");
        write(s, QStringLiteral("Left"), 100);
        write(s, QStringLiteral("Top"), 80);
        write(s, QStringLiteral("Width"), 1200);
        write(s, QStringLiteral("Height"), 600);
        write(s, QStringLiteral("WindowState"), 0);
        write(s, QStringLiteral("Last Screen Pixels per Inch"), c.savedDpi);
        platform::ScreenMetricsOverride screen({c.screenDpi, 3000, 2000, 1.0});
        // A new window per case has not restored yet, so it takes its placement from the keys just
        // written.
        w = std::make_unique<TestTakeoffWindow>(&dl);
        w->setINIFile(iniPath());
        w->setINISection(s);
        QRect first, second;
        run(taCount, [&](TestTakeoffWindow& win) {
            first = win.geometry();
            win.setGeometry(QRect(300, 200, 900, 500)); // moved by the user
        });
        // The same window runs again. Applying the stored placement a second time would undo the
        // move made in the first run.
        run(taCount, [&](TestTakeoffWindow& win) { second = win.geometry(); });
        EXPECT_EQ(first, c.shown);
        EXPECT_EQ(second, QRect(300, 200, 900, 500));
        // Saved as this screen's pixels with this screen's DPI.
        EXPECT_EQ(read(s, QStringLiteral("Left")), 300);
        EXPECT_EQ(read(s, QStringLiteral("Last Screen Pixels per Inch")), c.screenDpi);
    }
}

TEST_F(Settings, AShortcutHeldTwiceGoesToTheFirstAction)
{
    // Circle is assigned the key later than Arc, yet Arc must still win.
    w->actCircle->setShortCut(0x8041); // Alt+A, as Arc has
    run(taContLine, [](TestTakeoffWindow& win) {
        P(win, 0, 0);
        P(win, 5, 0);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier);
        // sendEvent delivers the key before it returns, so the resulting draw action can be
        // checked at once.
        QApplication::sendEvent(win.edtCount, &press);
        EXPECT_EQ(int(win.LastDrawAction()), int(daArc0));
    });
}

} // namespace
