/*
 * Tests shortcut editing from the single key press up to the host's actions. A key box turns
 * presses into codes, a change dialog puts modifier toggles around it, an editor form lists the
 * functions and refuses taken codes, and a wrapper opens that form and writes the result back. A
 * code has the key in its low byte and adds 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt.
 * New codes stay in the form's entries until OK. Modal dialogs block their caller, so a callback
 * is registered with dialogtest::onModal first and has to close the dialog itself.
 */
#include "foundation/shortcut_editor.h"

#include "common/dialog_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Sends the press straight to the widget, which needs neither focus nor a visible window.
// sendEvent returns after the event is handled, so callers can check the result on the next line.
// No key release follows.
void press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &down);
}

// Holds the arguments of one message in the order of the callback's parameters; recorder fills it
// by position, so the two must change together.
struct Message {
    QString Caption;
    QString Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    int HelpContext;
    TMsgDlgBtn Default;
    TObject* Sender;
};

// Records every message of an OnMessageEvent and answers OK.
TQMRMessageDialogEvent recorder(std::vector<Message>* log)
{
    // Captures the log by pointer, so the vector has to exist for as long as messages can arrive.
    return [log](const QString& ACaption, const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                 int AHelpContext, TMsgDlgBtn ADefault, int& AResult, TObject* Sender) {
        log->push_back({ACaption, AMessage, AType, AButtons, AHelpContext, ADefault, Sender});
        // The answer goes back through this reference; the handler itself returns nothing.
        AResult = mrOk;
    };
}

// The data rows of the editor's grid: "function|shortcut".
QStringList Shown(const TdlgAdvShortcutEditor& f)
{
    QStringList rows;
    const TQMRAdvValueListEditor& g = *f.vleShortCut;
    for (int i = 0; i < g.Strings().Count(); ++i)
        rows << g.Cells(0, i + g.FixedRows()) + u'|' + g.Cells(1, i + g.FixedRows());
    return rows;
}

// An action list as a host form might have it.
struct Actions {
    // Has to be declared first, because the actions below are created from it during member
    // initialization.
    TActionList list;
    // 0x404F is 0x4000 for Ctrl plus 0x4F for the O key. The next code, 32851, is 0x8053: 0x8000
    // for Alt plus 0x53 for S.
    TAction* open = list.AddAction(S("&Open..."), 0x404F, S("File"));   // Ctrl+O
    TAction* save = list.AddAction(S("Save"), 32851, S("File"));        // Alt+S
    TAction* zoom = list.AddAction(S("Zoom &In"), 0, S("View"));        // none
    TAction* secret = list.AddAction(S("Secret"), 0x0071, S("Debug"));  // F2, hidden
    TAction* internal = list.AddAction(S("Internal"), 0x0072, S("Debug")); // F3, Tag 1000
    Actions()
    {
        secret->setVisible(false);
        // Tags 1000 and 999 mark the two sides of the limit: the loading test expects the action
        // with 1000 to be left out and the one with 999 to be listed.
        internal->setTag(1000);
        zoom->setTag(999);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Key box
// ---------------------------------------------------------------------------

TEST(ShortcutEditor, KeyBoxTakesTheKeyAndOnlyTheForcedModifiers)
{
    // The Force fields stand for the toggles, Held for the modifiers that come with the key event.
    // Expected is an int so that -1 lies outside the 16-bit codes.
    struct Case {
        const char* Name;
        bool ForceCtrl, ForceShift, ForceAlt;
        int Key;
        Qt::KeyboardModifiers Held;
        int Expected; // -1: the key changes nothing
    };
    // Held modifiers do not reach the code: Ctrl+S with no toggle down gives plain 0x0053. Forced
    // ones are added, so S with all three is 0x53 + 0xE000 = 0xE053, and F5 with Alt is 0x74 +
    // 0x8000 = 0x8074. The keypad flag does matter, as it makes 7 the number pad's 0x67.
    const Case cases[] = {
        {"Ctrl+S with the Ctrl toggle up", false, false, false, Qt::Key_S, Qt::ControlModifier, 0x0053},
        {"Ctrl+S with the Ctrl toggle down", true, false, false, Qt::Key_S, Qt::ControlModifier, 0x4053},
        {"S with all toggles down", true, true, true, Qt::Key_S, Qt::NoModifier, 0xE053},
        {"F5 with Alt forced", false, false, true, Qt::Key_F5, Qt::NoModifier, 0x8074},
        {"! is the 1 key", false, false, false, Qt::Key_Exclam, Qt::ShiftModifier, 0x0031},
        {"number pad 7", false, false, false, Qt::Key_7, Qt::KeypadModifier, 0x0067},
        {"Ctrl alone", true, false, false, Qt::Key_Control, Qt::ControlModifier, -1},
        {"Shift alone", false, true, false, Qt::Key_Shift, Qt::ShiftModifier, -1},
        {"Alt alone", false, false, true, Qt::Key_Alt, Qt::AltModifier, -1},
        {"a key without a code", false, false, false, Qt::Key_Eacute, Qt::NoModifier, -1},
    };
    for (const Case& c : cases) {
        TQMRShortcutEditor box;
        // A known starting code, so that a press which should change nothing can be told from one
        // that clears the box.
        box.setShortCut(0x4041); // Ctrl+A
        // Setting a flag does not touch the code by itself: the "Shift alone" row forces Shift and
        // still expects 0x4041 afterwards.
        box.setForceCtrl(c.ForceCtrl);
        box.setForceShift(c.ForceShift);
        box.setForceAlt(c.ForceAlt);
        std::vector<std::pair<int, TObject*>> raised;
        // Attached after the setup, so only the key press can add to the list.
        box.OnShortCutChange = [&raised](std::uint16_t s, TObject* sender) { raised.emplace_back(s, sender); };
        press(&box, c.Key, c.Held);
        if (c.Expected < 0) {
            EXPECT_EQ(box.ShortCut(), 0x4041) << c.Name;
            EXPECT_EQ(box.text(), S("Ctrl+A")) << c.Name;
            EXPECT_TRUE(raised.empty()) << c.Name;
        } else {
            EXPECT_EQ(box.ShortCut(), c.Expected) << c.Name;
            EXPECT_EQ(box.text(), platform::ShortCutToText(static_cast<TShortCut>(c.Expected))) << c.Name;
            // Has to stop the test on failure, because raised[0] is read next.
            ASSERT_EQ(raised.size(), 1u) << c.Name;
            EXPECT_EQ(raised[0].first, c.Expected) << c.Name;
            EXPECT_EQ(raised[0].second, static_cast<TObject*>(&box)) << c.Name;
        }
    }
}

TEST(ShortcutEditor, KeyBoxLeavesDialogKeysToTheDialog)
{
    TQMRShortcutEditor box;
    box.setShortCut(0x0053);
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape), int(Qt::Key_Tab)}) {
        // Built here instead of through press, because the event's accepted flag is needed
        // afterwards. An unaccepted key press travels on to the parent, which is how a dialog gets
        // its Enter and Escape.
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&box, &e);
        EXPECT_FALSE(e.isAccepted()) << key;
    }
    EXPECT_EQ(box.ShortCut(), 0x0053);
    // Other keys are claimed before a window shortcut can take them.
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_S, Qt::AltModifier);
    // Events start out accepted, so the flag is cleared first; otherwise the check below would
    // pass even if the box did nothing.
    over.ignore();
    QApplication::sendEvent(&box, &over);
    EXPECT_TRUE(over.isAccepted());
}

TEST(ShortcutEditor, UpdateShortCutAppliesTheFlagsButNeverMakesAModifierAloneAShortcut)
{
    TQMRShortcutEditor box;
    box.setShortCut(0xE053); // Shift+Ctrl+Alt+S
    box.setForceCtrl(true);
    // The flags replace the modifiers instead of adding to them: 0xE053 keeps its key 0x53, loses
    // Shift and Alt, and with Ctrl forced becomes 0x4053.
    box.UpdateShortCut();
    EXPECT_EQ(box.ShortCut(), 0x4053);
    EXPECT_EQ(box.text(), S("Ctrl+S"));
    box.setShortCut(0);
    // Ctrl and Alt are now both forced but there is no key, so the result has to be 0 and not
    // 0xC000.
    box.setForceAlt(true);
    box.UpdateShortCut();
    EXPECT_EQ(box.ShortCut(), 0);
    EXPECT_EQ(box.text(), QString());
}

// ---------------------------------------------------------------------------
// Change dialog
// ---------------------------------------------------------------------------

TEST(ShortcutEditor, ChangeDialogTogglesFollowTheShortcutAndSetTheModifiers)
{
    TdlgAdvShortcutChange d;
    EXPECT_EQ(d.windowTitle(), S("Change Shortcut"));
    EXPECT_EQ(d.HelpContext(), 1200);
    EXPECT_EQ(d.size(), QSize(335, 200));
    EXPECT_EQ(d.INISection(), S("Change Shortcut Dialog"));
    EXPECT_EQ(d.GroupBox1->title(), S("Change shortcut"));
    EXPECT_EQ(d.btnNone->text(), S("Clear"));
    EXPECT_EQ(d.Label2->text(), S("Modifiers:"));
    EXPECT_LT(d.agbCtrl->x(), d.agbShift->x());
    EXPECT_LT(d.agbShift->x(), d.agbAlt->x());

    d.setShortcut(0x4053); // Ctrl+S
    // Collects what the callback sees while the dialog is open; the checks run once ShowModal has
    // returned.
    struct Seen {
        bool ctrl = false, shift = false, alt = false;
        std::uint16_t afterKey = 0, afterAlt = 0, afterClear = 0;
        bool ctrlAfterClear = false;
    } seen;
    // Registered before ShowModal, which does not return until the callback clicks OK.
    dialogtest::onModal([&d, &seen](QDialog*) {
        // The toggles take their state from the bits of 0x4053, so only Ctrl is down.
        seen.ctrl = d.agbCtrl->isChecked();
        seen.shift = d.agbShift->isChecked();
        seen.alt = d.agbAlt->isChecked();
        press(d.QMRShortcutEditor1, Qt::Key_P);
        seen.afterKey = d.Shortcut();
        // Changes the code without another key press: 0x4050 + 0x8000 = 0xC050.
        d.agbAlt->click();
        seen.afterAlt = d.Shortcut();
        // Clears only the code. The toggles keep their state, so a key pressed next would get the
        // same modifiers again.
        d.btnNone->click();
        seen.afterClear = d.Shortcut();
        seen.ctrlAfterClear = d.agbCtrl->isChecked();
        d.btnOK->click();
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_TRUE(seen.ctrl);
    EXPECT_FALSE(seen.shift);
    EXPECT_FALSE(seen.alt);
    EXPECT_EQ(seen.afterKey, 0x4050);  // Ctrl+P: the Ctrl toggle is down
    EXPECT_EQ(seen.afterAlt, 0xC050);  // Ctrl+Alt+P
    EXPECT_EQ(seen.afterClear, 0);     // Clear: no shortcut ...
    EXPECT_TRUE(seen.ctrlAfterClear);  // ... and the toggles stay
    EXPECT_EQ(d.QMRShortcutEditor1->text(), QString());
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

TEST(ShortcutEditor, LoadsActionsSortedWithoutHiddenOrInternalOnes)
{
    Actions a;
    TdlgAdvShortcutEditor f;
    EXPECT_EQ(f.windowTitle(), S("Edit Keyboard Shortcuts"));
    EXPECT_EQ(f.vleShortCut->Cells(0, 0), S("Function"));
    EXPECT_EQ(f.vleShortCut->Cells(1, 0), S("Shortcut"));
    f.setActionList(&a.list);
    f.LoadShortcuts();
    // Secret is hidden and Internal has tag 1000, so both are missing. An action without a
    // shortcut still gets a line, with nothing after the equals sign.
    EXPECT_EQ(f.MenuStrings().toQStringList(), (QStringList{S("Open=Ctrl+O"), S("Save=Alt+S"), S("Zoom In=")}));
    EXPECT_EQ(Shown(f), (QStringList{S("Open|Ctrl+O"), S("Save|Alt+S"), S("Zoom In|")}));
    EXPECT_EQ(f.Entry(1)->Action, a.save);
    EXPECT_EQ(f.Entry(1)->ShortCut, 32851);

    // Showing invisible actions brings back Secret but not Internal, which its tag still keeps
    // out. The category is part of the sorted text, so "Debug: Secret" comes first.
    f.setShowNotVisible(true);
    f.setUseCategory(true);
    f.LoadShortcuts();
    EXPECT_EQ(f.MenuStrings().toQStringList(), (QStringList{S("Debug: Secret=F2"), S("File: Open=Ctrl+O"),
                                                            S("File: Save=Alt+S"), S("View: Zoom In=")}));
}

TEST(ShortcutEditor, LoadsMenusInMenuOrder)
{
    // Unlike an action list, a menu is listed in its own order. Separators and hidden items give
    // no line, and submenu names are joined to the item with "->".
    QMenuBar bar;
    QMenu* file = bar.addMenu(S("&File"));
    file->addAction(S("&Open..."))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addSeparator();
    file->addAction(S("-")); // a separator by its caption
    QMenu* recent = file->addMenu(S("&Recent"));
    recent->addAction(S("Plan 1"));
    file->addAction(S("Hidden"))->setVisible(false);
    file->addAction(S("E&xit"))->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    QMenu* edit = bar.addMenu(S("&Edit"));
    edit->addAction(S("&Copy"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* help = bar.addAction(S("&Help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));

    TdlgAdvShortcutEditor f;
    f.setShortcutMenu(&bar);
    f.setRecurse(true);
    f.LoadShortcuts();
    EXPECT_EQ(f.MenuStrings().toQStringList(),
              (QStringList{S("File->Open=Ctrl+O"), S("File->Recent->Plan 1="), S("File->Exit=Alt+X"),
                           S("Edit->Copy=Ctrl+C"), S("Help=F1")}));
    // Entries have the same indexes as the lines. Help is an action placed directly on the bar, so
    // it has no prefix and is the fifth line.
    EXPECT_EQ(f.Entry(4)->MenuItem, help);

    // Without Recurse an item with sub-items adds nothing.
    f.setRecurse(false);
    f.LoadShortcuts();
    EXPECT_EQ(f.MenuStrings().toQStringList(), QStringList{S("Help=F1")});

    // A menu item lists its own sub-items, without a prefix.
    TdlgAdvShortcutEditor g;
    // Recurse is not set on this form, so the Recent submenu adds no line, while the direct items
    // of File are still listed.
    g.setShortcutItem(file->menuAction());
    g.LoadShortcuts();
    EXPECT_EQ(g.MenuStrings().toQStringList(), (QStringList{S("Open=Ctrl+O"), S("Exit=Alt+X")}));

    // An action list is preferred to a menu.
    Actions a;
    // The menu item set above is still in place; the three lines show that the action list wins.
    g.setActionList(&a.list);
    g.LoadShortcuts();
    EXPECT_EQ(g.MenuStrings().Count(), 3);
    EXPECT_EQ(g.Entry(0)->Action, a.open);
}

TEST(ShortcutEditor, CleansFunctionNames)
{
    // The text is cut at the first "...", whatever follows it, and one "&" is removed, the first:
    // "Save && Close" keeps its second one, and so does "A&b&c". A name made only of dots becomes
    // empty.
    const std::pair<const char*, const char*> cases[] = {
        {"&Open...", "Open"},   {"Save && Close", "Save & Close"}, {"Print...Preview", "Print"},
        {"Zoom &In", "Zoom In"}, {"...", ""},                       {"A&b&c", "Ab&c"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CleanShortcutName(S(in)), S(out)) << in;
}

// ---------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------

TEST(ShortcutEditor, RefusesUsedAndReservedShortcutsWithTheirMessages)
{
    Actions a;
    TdlgAdvShortcutEditor f;
    std::vector<Message> log;
    f.OnMessageEvent = recorder(&log);
    f.setActionList(&a.list);
    TShortCutArray reserved{};
    reserved[0] = 0x4050; // Ctrl+P
    reserved[1] = 0x0071; // F2, beyond the count
    // The count of 1 makes slot 0 the only reserved code, although slot 1 is filled as well.
    f.SetReservedShortCuts(reserved, 1);
    f.LoadShortcuts();
    // A copy from before the refusals, to show that they leave the lines as they were.
    const QStringList before = f.MenuStrings().toQStringList();

    // "Zoom In" (entry 2) asks for Save's Alt+S.
    EXPECT_FALSE(f.ApplyShortcut(2, 32851));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Caption, S("Change Shortcut"));
    EXPECT_EQ(log[0].Text, S("Alt+S is already used, please select another shortcut"));
    EXPECT_EQ(log[0].Type, mtWarning);
    EXPECT_EQ(log[0].Buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(log[0].HelpContext, 0);
    EXPECT_EQ(log[0].Default, mbClose);
    EXPECT_EQ(log[0].Sender, static_cast<TObject*>(&f));

    EXPECT_FALSE(f.ApplyShortcut(2, 0x4050));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].Text, S("Ctrl+P is reserved for another use, please select a different shortcut"));
    // Both refusals must leave the text lines and the codes in the entries alone, since the two
    // are kept side by side.
    EXPECT_EQ(f.MenuStrings().toQStringList(), before);
    EXPECT_EQ(f.Entry(1)->ShortCut, 32851);
    EXPECT_EQ(f.Entry(2)->ShortCut, 0);

    // Its own shortcut again, and a reserved slot past the count, are fine.
    EXPECT_TRUE(f.ApplyShortcut(1, 32851));
    EXPECT_TRUE(f.ApplyShortcut(2, 0x0071));
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(Shown(f), (QStringList{S("Open|Ctrl+O"), S("Save|Alt+S"), S("Zoom In|F2")}));
    // Nothing reaches the actions before OK.
    EXPECT_EQ(a.zoom->ShortCut(), 0);
}

TEST(ShortcutEditor, ClearedShortcutsKeepTheirLinesAndMayRepeat)
{
    Actions a;
    TdlgAdvShortcutEditor f;
    std::vector<Message> log;
    f.OnMessageEvent = recorder(&log);
    TShortCutArray reserved{}; // all zero: "no shortcut" is still never reserved
    f.SetReservedShortCuts(reserved, 256);
    f.setActionList(&a.list);
    f.LoadShortcuts();
    // A code of 0 skips both checks. Otherwise the zeros in the reserved table would refuse it,
    // and the second clearing would clash with the first.
    EXPECT_TRUE(f.ApplyShortcut(0, 0));
    EXPECT_TRUE(f.ApplyShortcut(1, 0));
    EXPECT_TRUE(log.empty());
    // A cleared line holds a single blank after the equals sign, while one that was empty from the
    // start holds nothing. Code that reads the lines has to treat both as no shortcut.
    EXPECT_EQ(f.MenuStrings().toQStringList(), (QStringList{S("Open= "), S("Save= "), S("Zoom In=")}));
    // Three data rows and the header.
    EXPECT_EQ(f.vleShortCut->RowCount(), 4);
    // The column comes first, then the row. Row 2 is the second entry because row 0 is the header.
    EXPECT_EQ(f.vleShortCut->Cells(0, 2), S("Save"));
    EXPECT_EQ(f.vleShortCut->Cells(1, 2).trimmed(), QString());
}

TEST(ShortcutEditor, ReservedCountIsClampedToTheTable)
{
    TdlgAdvShortcutEditor f;
    TShortCutArray reserved{};
    // Counts are forced into 0 to 256, the size of the table: 100000 becomes 256 and -5 becomes 0.
    f.SetReservedShortCuts(reserved, 100000);
    EXPECT_EQ(f.ReservedShortCutCount(), 256);
    f.SetReservedShortCuts(reserved, -5);
    EXPECT_EQ(f.ReservedShortCutCount(), 0);

    TAdvShortcutEditorDlg w;
    // 255 is the last valid index. Writes to 256 and -1 are dropped, and reading there gives 0.
    w.setUsedShortCuts(255, 0x4041);
    w.setUsedShortCuts(256, 0x4042);
    w.setUsedShortCuts(-1, 0x4043);
    EXPECT_EQ(w.UsedShortCuts(255), 0x4041);
    EXPECT_EQ(w.UsedShortCuts(256), 0);
    EXPECT_EQ(w.UsedShortCuts(-1), 0);
}

TEST(ShortcutEditor, ChangingThroughTheDialogResortsTheList)
{
    QMenuBar bar;
    QMenu* file = bar.addMenu(S("File"));
    QAction* open = file->addAction(S("Open"));
    QAction* close = file->addAction(S("Close"));
    TdlgAdvShortcutEditor f;
    f.setShortcutMenu(&bar);
    f.setRecurse(true);
    f.LoadShortcuts();
    ASSERT_EQ(f.MenuStrings().toQStringList(), (QStringList{S("File->Open="), S("File->Close=")}));

    // Grid rows include the header, so row 1 is entry 0.
    f.vleShortCut->setRow(1); // File->Open
    QString caption;
    // Starts at 1 so that the 0 expected later has to come from the dialog.
    std::uint16_t shown = 1;
    dialogtest::onModal([&f, &caption, &shown](QDialog*) {
        // The change dialog is reached through the form while it is open, so its caption and code
        // are copied out for the checks that follow.
        TdlgAdvShortcutChange* d = f.ChangeDialog();
        caption = d->windowTitle();
        shown = d->Shortcut();
        // The toggle goes down before the key press, so O becomes 0x4F + 0x4000 = 0x404F.
        d->agbCtrl->click();
        press(d->QMRShortcutEditor1, Qt::Key_O);
        d->btnOK->click();
    });
    f.ListDblClick();
    EXPECT_EQ(caption, S("\"File->Open\""));
    EXPECT_EQ(shown, 0);
    // The changed line is re-sorted into place.
    EXPECT_EQ(f.MenuStrings().toQStringList(), (QStringList{S("File->Close="), S("File->Open=Ctrl+O")}));
    // Loading kept the menu order, with Open first; the change sorts the lines and moves Open to
    // index 1. Its entry has to move along, or OK would write the code into the wrong menu item.
    EXPECT_EQ(f.Entry(1)->MenuItem, open);
    EXPECT_EQ(Shown(f)[1], S("File->Open|Ctrl+O"));

    // Cancel in the change dialog changes nothing.
    f.vleShortCut->setRow(2); // File->Open
    dialogtest::onModal([&f](QDialog*) {
        press(f.ChangeDialog()->QMRShortcutEditor1, Qt::Key_Q);
        f.ChangeDialog()->btnCancel->click();
    });
    // Opens the dialog for the current row and returns once the callback has closed it. The Q
    // pressed there is thrown away with Cancel, so the entry keeps 0x404F.
    f.ListDblClick();
    EXPECT_EQ(f.Entry(1)->ShortCut, 0x404F);
    EXPECT_TRUE(close->shortcut().isEmpty());
}

// ---------------------------------------------------------------------------
// Wrapper: OK and Cancel
// ---------------------------------------------------------------------------

TEST(ShortcutEditor, OkWritesTheShortcutsIntoTheActions)
{
    Actions a;
    TAdvShortcutEditorDlg w;
    std::vector<Message> log;
    w.OnMessageEvent = recorder(&log);
    w.setActionList(&a.list);
    // The table and its count are set separately: the code goes into slot 0, and the count of 1
    // makes that slot take effect.
    w.setUsedShortCuts(0, 0x4050);
    w.setUsedShortCutCount(1);
    // Shows that the callback really ran. The result of Execute cannot prove that, because it is
    // true even when no form opens.
    bool sawForm = false;
    dialogtest::onModal([&](QDialog* d) {
        auto* f = dynamic_cast<TdlgAdvShortcutEditor*>(d);
        ASSERT_NE(f, nullptr);
        sawForm = true;
        EXPECT_EQ(f->ReservedShortCutCount(), 1);
        // Indexes follow the sorted lines: 0 is Open, 1 is Save and 2 is Zoom In.
        f->ApplyShortcut(2, 0x4050); // reserved: refused, message goes to the host
        f->ApplyShortcut(2, 0x005A); // Zoom In := Z
        f->ApplyShortcut(1, 0);      // Save := none
        f->btnOK->click();
    });
    EXPECT_TRUE(w.Execute());
    EXPECT_TRUE(sawForm);
    // The wrapper's form is available only while Execute runs.
    EXPECT_EQ(w.Dialog(), nullptr);
    // OK has to update both the 16-bit code and the Qt key sequence of the action, so each is
    // checked.
    EXPECT_EQ(a.zoom->ShortCut(), 0x005A);
    EXPECT_EQ(a.zoom->shortcut(), QKeySequence(Qt::Key_Z));
    EXPECT_EQ(a.save->ShortCut(), 0);
    EXPECT_TRUE(a.save->shortcut().isEmpty());
    EXPECT_EQ(a.open->ShortCut(), 0x404F);
    // Secret was hidden and never listed, so OK leaves its shortcut alone.
    EXPECT_EQ(a.secret->ShortCut(), 0x0071);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Text, S("Ctrl+P is reserved for another use, please select a different shortcut"));
    // Messages raised in the form carry the wrapper as sender, because the host knows only the
    // wrapper. A form used alone passes itself.
    EXPECT_EQ(log[0].Sender, static_cast<TObject*>(&w));
}

TEST(ShortcutEditor, OkWritesMenuItemsAndKeepsShortcutsTheTableCannotHold)
{
    QMenu menu;
    QAction* print = menu.addAction(S("&Print..."));
    QAction* super = menu.addAction(S("Super"));
    // The 16-bit code has no bit for the Meta key, so the form lists this item with an empty
    // shortcut.
    super->setShortcut(QKeySequence(Qt::META | Qt::Key_S));
    TAdvShortcutEditorDlg w;
    w.setShortcutMenu(&menu);
    dialogtest::onModal([](QDialog* d) {
        auto* f = dynamic_cast<TdlgAdvShortcutEditor*>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->MenuStrings().toQStringList(), (QStringList{S("Print="), S("Super=")}));
        f->ApplyShortcut(0, 0x4050);
        f->btnOK->click();
    });
    EXPECT_TRUE(w.Execute());
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The empty line must not be written back on OK, or the user would lose a shortcut that the
    // form could not show.
    EXPECT_EQ(super->shortcut(), QKeySequence(Qt::META | Qt::Key_S));
}

TEST(ShortcutEditor, CancelChangesNothingYetExecuteReturnsTrue)
{
    Actions a;
    TAdvShortcutEditorDlg w;
    w.setActionList(&a.list);
    dialogtest::onModal([](QDialog* d) {
        auto* f = dynamic_cast<TdlgAdvShortcutEditor*>(d);
        ASSERT_NE(f, nullptr);
        f->ApplyShortcut(0, 0x005A);
        f->ApplyShortcut(1, 0);
        f->btnCancel->click();
    });
    // True after Cancel as well, so a caller cannot use the result to tell whether anything was
    // changed.
    EXPECT_TRUE(w.Execute());
    EXPECT_EQ(a.open->ShortCut(), 0x404F);
    EXPECT_EQ(a.save->ShortCut(), 32851);
    EXPECT_EQ(a.zoom->ShortCut(), 0);

    // No source: nothing shows, still true.
    TAdvShortcutEditorDlg none;
    EXPECT_TRUE(none.Execute());
}

TEST(ShortcutEditor, WrapperForgetsDestroyedSources)
{
    TAdvShortcutEditorDlg w;
    {
        auto list = std::make_unique<TActionList>();
        auto menu = std::make_unique<QMenu>();
        w.setActionList(list.get());
        w.setShortcutMenu(menu.get());
        // The menu owns this action, so one destructor takes away two of the wrapper's sources.
        w.setShortcutItem(menu->menuAction());
    }
    EXPECT_EQ(w.ActionList(), nullptr);
    EXPECT_EQ(w.ShortcutMenu(), nullptr);
    EXPECT_EQ(w.ShortcutItem(), nullptr);
    EXPECT_TRUE(w.Execute()); // no source left: no form
}

TEST(ShortcutEditor, EditorLayoutGivesTheFunctionColumnTheRoom)
{
    TdlgAdvShortcutEditor f;
    EXPECT_EQ(f.minimumSize(), QSize(357, 246));
    EXPECT_EQ(f.PosSaver->DefaultWidth(), 369);
    EXPECT_EQ(f.PosSaver->DefaultHeight(), 274);
    EXPECT_TRUE(f.btnChange->isDefault());
    EXPECT_EQ(f.btnChange->text(), S("Change"));
    // The columns are checked on a shown form, after a resize and the events it causes, so that
    // the layout has its final widths.
    f.show();
    f.resize(520, 320);
    QApplication::processEvents();
    EXPECT_EQ(f.btnChange->x(), 8);
    EXPECT_EQ(f.btnChange->y(), f.btnOK->y());
    // The viewport leaves out the frame and any scroll bar, so the two columns together fill
    // exactly the visible width.
    const int client = f.vleShortCut->viewport()->width();
    EXPECT_EQ(f.vleShortCut->ColWidths(0), client - f.vleShortCut->ColWidths(1));
    EXPECT_GT(f.vleShortCut->ColWidths(0), f.vleShortCut->ColWidths(1));
    f.hide();
}
