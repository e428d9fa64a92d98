// Ending a takeoff: OK refused with its warning, Cancel, the close rules,
// the Invalid Cell question and Escape.
#include "dig_ctrl_support.h"

#include "common/qstring_printer.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// The same dl and w serve each run within a test, so points, the cell's kind and the finish count
// carry over from one run to the next unless the test resets them.
struct RunRules : WindowFixture {};

TEST_F(RunRules, OkIsRefusedWithTheWarningWhileAFigureOrShortAreaIsOpen)
{
    struct Case {
        const char* name;
        TTabletAction action;
        std::function<void(TestTakeoffWindow&)> steps;
        const char* caption;
        const char* text;
    };
    // The first four cases leave a figure open. The last has no figure, only two points, one fewer
    // than the area that OK accepts in the next test.
    const Case cases[] = {
        {"arc", taContLine, [](TestTakeoffWindow& w) { P(w, 0, 0); P(w, 5, 0); Act(w.actArc); }, "Line Takeoff",
         "Complete the arc before ending the takeoff."},
        {"arc middle point", taArea,
         [](TestTakeoffWindow& w) { P(w, 0, 0); P(w, 5, 0); Act(w.actArc); P(w, 7, 2); }, "Area Takeoff",
         "Complete the arc before ending the takeoff."},
        {"circle", taArea, [](TestTakeoffWindow& w) { Act(w.actCircle); P(w, 0, 1); P(w, 1, 0); }, "Area Takeoff",
         "Complete the circle before ending the takeoff."},
        {"rectangle", taContLine, [](TestTakeoffWindow& w) { Act(w.actRectangle); P(w, 0, 1); }, "Line Takeoff",
         "Complete the rectangle before ending the takeoff."},
        {"two-point area", taArea, [](TestTakeoffWindow& w) { P(w, 0, 0); P(w, 5, 0); }, "Area Takeoff",
         "Complete the area before ending the takeoff."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the previous case's points and kind would still be in the cell. A
        // cell of another kind can bring up the Invalid Cell question, and the log must end with
        // exactly one message.
        dl.DeleteAll();
        dl.setTabletAction(taNone);
        w->firstPoint = true;
        messages.presenter().Log.clear();
        // Read inside the steps, straight after OK, because by the time run returns the takeoff is
        // over whether or not OK was refused.
        bool stillRunning = false;
        run(c.action, [&](TestTakeoffWindow& win) {
            c.steps(win);
            Act(win.actClose);
            stillRunning = win.Running();
        });
        EXPECT_TRUE(stillRunning);
        ASSERT_EQ(messages.log().size(), 1u);
        EXPECT_EQ(messages.log()[0].Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(messages.log()[0].Message, QString::fromUtf8(c.text));
        EXPECT_EQ(messages.log()[0].DialogType, mtWarning);
        EXPECT_EQ(messages.log()[0].Buttons, TMsgDlgButtons{mbOK});
    }
}

TEST_F(RunRules, OkClosesAnAreaOfThreePointsAndEnds)
{
    TakeoffState s;
    // OK adds the closing point itself: three points go in, and a fourth entry, marked 4, repeats
    // the first one at 0,0. The area is that of a right triangle with sides 4 and 3, so 4 * 3 / 2
    // = 6.
    EXPECT_EQ(run(taArea, [](TestTakeoffWindow& w) { P(w, 0, 0); P(w, 4, 0); P(w, 4, 3); Act(w.actClose); }, &s), 1);
    EXPECT_EQ(lines(), (QStringList{"1,0,0", "3,4,0", "3,4,3", "4,0,0"}));
    EXPECT_TRUE(messages.log().empty());
    EXPECT_DOUBLE_EQ(w->digArea(), 6);
}

TEST_F(RunRules, CloseRulesMapResultsAndFinishCapture)
{
    struct Case {
        const char* name;
        int set;        // result set inside the run (0: the window is closed instead)
        int expected;
        int finishes;   // FinishCapture calls by the close rules
    };
    // Results 1 and 6 come back unchanged and finish the capture once. Result 3 and a plain close
    // both come back as 2 and leave the capture unfinished, just as Cancel does.
    const Case cases[] = {
        {"OK finishes the capture", 1, 1, 1},
        {"cancel", 2, 2, 0},
        {"not possible becomes cancel", 3, 2, 0},
        {"closing the window cancels", 0, 2, 0},
        {"another result finishes too", 6, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count lives in the window, which is kept between cases, so it has to start again
        // from zero.
        w->finishes = 0;
        const int r = run(taCount, [&](TestTakeoffWindow& win) {
            if (c.set)
                win.setModalResult(c.set);
            else
                win.close();
        });
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(w->finishes, c.finishes);
        EXPECT_FALSE(w->isVisible()); // hidden, kept
        EXPECT_EQ(int(w->TabletAction()), int(taNone));
    }
}

TEST_F(RunRules, BusyGuardKeepsTheWindowOpenOnOkAndCancel)
{
    bool running = false;
    run(taCount, [&](TestTakeoffWindow& win) {
        // OK and Cancel are both tried while the flag is set, and the running state is read before
        // it is cleared. The flag must be cleared before the steps end, since the window refuses
        // to close while it is set.
        win.fbtnBusy = true;
        Act(win.actClose);
        Act(win.actCancel);
        running = win.Running();
        win.fbtnBusy = false;
    });
    EXPECT_TRUE(running);
}

TEST_F(RunRules, EscapeIsDiscarded)
{
    bool running = false;
    run(taCount, [&](TestTakeoffWindow& win) {
        // The key goes to the count box, not to the window, because Qt passes a key press that a
        // child ignores on to its parents. sendEvent delivers it at once, so the running state can
        // be read on the next line.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(win.edtCount, &press);
        running = win.Running();
    });
    EXPECT_TRUE(running);
}

TEST_F(RunRules, InvalidCellQuestion)
{
    const QString text =
        "This cell currently contains count information. You are trying to digitize area information.\n\n"
        "Press OK to clear the current information and start digitizing. Press Cancel to save the current "
        "information and return to the workbook.";
    // Cancel keeps the points and returns 2 without a run.
    run(taCount, [](TestTakeoffWindow& w) { P(w, 1, 1); Act(w.actClose); });
    // The answers are used in order: Cancel for the first area run and OK for the second.
    messages.presenter().Answer(QStringLiteral("Invalid Cell"), mrCancel);
    messages.presenter().Answer(QStringLiteral("Invalid Cell"), mrOk);
    bool ran = false;
    // The 2 comes from the refused question alone, since the steps never run and the count point
    // 2,1,1 stays in the cell.
    EXPECT_EQ(run(taArea, [&](TestTakeoffWindow&) { ran = true; }), 2);
    EXPECT_FALSE(ran);
    EXPECT_EQ(lines(), QStringList{"2,1,1"});
    // The log is not cleared after the count run, so a size of one also shows that the count run
    // raised no message.
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Caption, QStringLiteral("Invalid Cell"));
    EXPECT_EQ(messages.log()[0].Message, text);
    EXPECT_EQ(messages.log()[0].DialogType, mtWarning);
    EXPECT_EQ(messages.log()[0].Buttons, (TMsgDlgButtons{mbOK, mbCancel}));
    // OK clears the cell and starts the area.
    EXPECT_EQ(run(taArea, [&](TestTakeoffWindow& w) { ran = true; P(w, 5, 5); }), 2);
    EXPECT_TRUE(ran);
    EXPECT_EQ(lines(), QStringList{"1,5,5"});
}

TEST_F(RunRules, CellKindsAndFunctionsThatNeverAsk)
{
    struct Case {
        TTabletAction cell, function;
    };
    // Three reasons not to ask are covered: the cell's kind is none or display, the function is
    // scale, display, none or print, or the cell and the function are of the same kind.
    const Case cases[] = {
        {taNone, taArea}, {taDisplay, taCount}, {taCount, taScale}, {taCount, taDisplay},
        {taCount, taNone}, {taCount, taPrint}, {taArea, taArea},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.cell) * 100 + int(c.function));
        messages.presenter().Log.clear();
        // The kind is set directly, without any points, so the outcome depends on the pair of
        // kinds alone.
        dl.setTabletAction(c.cell);
        run(c.function, [](TestTakeoffWindow&) {});
        EXPECT_TRUE(messages.log().empty());
    }
}

TEST_F(RunRules, NamesOfTakeoffKinds)
{
    EXPECT_EQ(TabletActionName(taScale), QStringLiteral("scale"));
    EXPECT_EQ(TabletActionName(taContLine), QStringLiteral("continuous line"));
    EXPECT_EQ(TabletActionName(taSecLine), QStringLiteral("sectional line"));
    EXPECT_EQ(TabletActionName(taPrint), QStringLiteral("print"));
    // Highlight has no takeoff name of its own and gives the word "no", not an empty string.
    EXPECT_EQ(TabletActionName(taHighlight), QStringLiteral("no"));
}

} // namespace
