// Point capture: each function's point sequences as point lines, with the
// boxes and the prompt after the last step, and the modal result.
#include "dig_ctrl_support.h"

#include "common/qstring_printer.h"

#include <QApplication>

namespace {

// Runs table-driven point sequences for counts, lines, areas and highlights, comparing the stored
// lines, the three boxes, the prompt and the modal result. checkCases resets the shared draw list,
// runs a row's steps through the fixture and compares the snapshot taken after the steps but
// before the ending action. Because of that order, a row ended by OK still shows the open figure.
// Further tests cover running lengths, the queued end of a scale capture and recalculation of a
// stored line.
struct CaptureCase {
    const char* name;
    TTabletAction action;
    std::function<void(TestTakeoffWindow&)> steps;
    QStringList lines;
    const char* count;
    const char* length;
    const char* area;
    const char* prompt;
    // 2 is what a cancelled run returns, and also what the fixture forces when the ending action
    // is refused.
    int result = 2;
    // A pointer to the window's action member, so a row can name its ending before any window is
    // involved; Cancel unless the row says otherwise.
    TAction* TfrmAdvDigCtrl_VB::*end = &TfrmAdvDigCtrl_VB::actCancel;
};

using F = TestTakeoffWindow;

void checkCases(WindowFixture& f, const std::vector<CaptureCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows reuse one window, so lines, action and first-point flag are reset; otherwise a
        // new row would continue the previous figure.
        f.dl.DeleteAll();
        f.dl.setTabletAction(taNone);
        f.w->firstPoint = true;
        TakeoffState s;
        EXPECT_EQ(f.run(c.action, c.steps, &s, c.end), c.result);
        EXPECT_EQ(s.lines, c.lines);
        EXPECT_EQ(s.count, QString::fromUtf8(c.count));
        EXPECT_EQ(s.length, QString::fromUtf8(c.length));
        EXPECT_EQ(s.area, QString::fromUtf8(c.area));
        EXPECT_EQ(s.prompt, QString::fromUtf8(c.prompt));
    }
}

struct Capture : WindowFixture {};

TEST_F(Capture, Counts)
{
    // Whole coordinates are written without decimals and fractional ones with three: 10 stays 10,
    // while 1.5 becomes 1.500.
    checkCases(*this, {
        {"two points", taCount, [](F& w) { P(w, 10, 20); P(w, 30, 40); }, {"2,10,20", "2,30,40"}, "2", "", "",
         "Select next point."},
        {"OK ends with 1", taCount, [](F& w) { P(w, 1.5, 2.25); }, {"2,1.500,2.250"}, "1", "", "", "Select next point.", 1,
         &F::actClose},
    });
}

TEST_F(Capture, NegativeCounts)
{
    checkCases(*this, {
        {"negative point through the primitive", taCount,
         [](F& w) {
             P(w, 1, 1);
             // The primitive writes a 26 line and leaves the count box at 1, neither 2 for two
             // stored points nor 0 for their difference.
             w.AddNegativeCountPoint(2, 2);
         },
         {"2,1,1", "26,2,2"}, "1", "", "", "Select next point."},
    });
}

TEST_F(Capture, ContinuousLines)
{
    // The length box holds the line's total and the area box its last segment: from 0,0 to 3,4 is
    // 5, on to 3,10 is 6, giving 11.00 and 6.00.
    checkCases(*this, {
        {"three points", taContLine, [](F& w) { P(w, 0, 0); P(w, 3, 4); P(w, 3, 10); },
         {"1,0,0", "3,3,4", "3,3,10"}, "3", "11.00", "6.00", "Select next point on line."},
        {"ended by Enter, then a second line", taContLine,
         [](F& w) {
             // Ending the line restarts the length but not the count: the second line shows 2.00
             // rather than 5 + 2, while all four points are counted.
             P(w, 0, 0);
             P(w, 3, 4);
             Act(w.actCloseArea_EndLine);
             P(w, 10, 10);
             P(w, 10, 12);
         },
         {"1,0,0", "3,3,4", "1,10,10", "3,10,12"}, "4", "2.00", "2.00", "Select next point on line."},
        {"an arc", taContLine,
         [](F& w) {
             // The straight part is 10 and the arc is a half circle of radius 5, so the length is
             // 10 + 15.71 = 25.71. The two arc points are stored as 6 and 7, are not counted, and
             // blank the last-segment box.
             P(w, 0, 0);
             P(w, 10, 0);
             Act(w.actArc);
             P(w, 15, 5);
             P(w, 20, 0);
         },
         {"1,0,0", "3,10,0", "6,15,5", "7,20,0"}, "2", "25.71", "", "Select next point on line."},
        {"arc on first point does nothing", taContLine, [](F& w) { Act(w.actArc); P(w, 1, 1); },
         {"1,1,1"}, "1", "", "", "Select next point on line."},
        {"negative line", taContLine,
         [](F& w) {
             // The sign is carried by the start line alone: it is written as 5 instead of 1, the
             // following point stays a 3, and both boxes turn negative.
             Act(w.actNegative);
             P(w, 0, 0);
             P(w, 0, 5);
         },
         {"5,0,0", "3,0,5"}, "2", "-5.00", "-5.00", "Select next point on line."},
        {"OK refused while an arc is open", taContLine,
         [](F& w) {
             // The close is triggered inside the steps while the arc still lacks its points. The
             // refusal leaves the lines and boxes alone, and the run then ends by Cancel with 2.
             P(w, 0, 0);
             P(w, 10, 0);
             Act(w.actArc);
             Act(w.actClose);
         },
         {"1,0,0", "3,10,0"}, "2", "10.00", "10.00", "Select second point on arc."},
    });
}

TEST_F(Capture, SectionalLines)
{
    // Points pair up, so every second one completes a section: 0,0 to 0,3 is 3 and 5,5 to 9,8 is
    // 5, total 8.00. The gap from 0,3 to 5,5 is not measured.
    checkCases(*this, {
        {"two sections", taSecLine,
         [](F& w) { P(w, 0, 0); P(w, 0, 3); P(w, 5, 5); P(w, 9, 8); },
         {"1,0,0", "3,0,3", "1,5,5", "3,9,8"}, "4", "8.00", "5.00", "Select start point of next line."},
        {"start point waits for its end", taSecLine, [](F& w) { P(w, 0, 0); },
         {"1,0,0"}, "1", "", "", "Select end point of line."},
    });
}

TEST_F(Capture, Areas)
{
    // Closing adds the last side: 4 + 3 + 5 = 12.00 with area 6.00, against 7.00 and a blank area
    // while open. An area of two points refuses OK. The circles have radius 1, giving 6.28 and
    // 3.14; a negative one starts with 14 instead of 8 and changes the sign of the area but not of
    // the length. The rectangle of 4 by 2 gives 12.00 and 8.00.
    checkCases(*this, {
        {"closed by Close Area/End Line", taArea,
         [](F& w) { P(w, 0, 0); P(w, 4, 0); P(w, 4, 3); Act(w.actCloseArea_EndLine); },
         {"1,0,0", "3,4,0", "3,4,3", "4,0,0"}, "3", "12.00", "6.00", "Select first point on perimeter of area."},
        {"closed by OK", taArea, [](F& w) { P(w, 0, 0); P(w, 4, 0); P(w, 4, 3); },
         {"1,0,0", "3,4,0", "3,4,3"}, "3", "7.00", "", "Select next point on perimeter of area.", 1, &F::actClose},
        {"two points refuse OK", taArea, [](F& w) { P(w, 0, 0); P(w, 4, 0); Act(w.actClose); },
         {"1,0,0", "3,4,0"}, "2", "4.00", "", "Select next point on perimeter of area."},
        {"positive circle", taArea,
         [](F& w) { Act(w.actCircle); P(w, 0, 1); P(w, 1, 0); P(w, 0, -1); },
         {"8,0,1", "9,1,0", "10,0,-1"}, "3", "6.28", "3.14", "Select first point on perimeter of area."},
        {"negative circle", taArea,
         [](F& w) { Act(w.actNegative); Act(w.actCircle); P(w, 0, 1); P(w, 1, 0); P(w, 0, -1); },
         {"14,0,1", "9,1,0", "10,0,-1"}, "3", "6.28", "-3.14", "Select first point on perimeter of area."},
        {"rectangle", taArea,
         [](F& w) { Act(w.actRectangle); P(w, 0, 0); P(w, 4, 0); P(w, 4, 2); },
         {"11,0,0", "12,4,0", "13,4,2"}, "3", "12.00", "8.00", "Select first point on perimeter of area."},
        {"OK refused while a circle is open", taArea,
         [](F& w) { Act(w.actCircle); P(w, 0, 1); Act(w.actClose); },
         {"8,0,1"}, "0", "", "", "Select second point on circle."},
    });
}

TEST_F(Capture, Highlights)
{
    checkCases(*this, {
        {"highlight entered from an area and closed", taArea,
         [](F& w) {
             // Highlighting interrupts the area takeoff: its lines get their own codes 23, 24 and
             // 25, leave the count at 0 and the other boxes blank, and closing it returns to
             // taArea.
             Act(w.actHighlight);
             EXPECT_EQ(int(w.TabletAction()), int(taHighlight));
             P(w, 0, 0);
             P(w, 4, 0);
             P(w, 4, 3);
             Act(w.actCloseArea_EndLine);
             EXPECT_EQ(int(w.TabletAction()), int(taArea));
             EXPECT_FALSE(w.actHighlight->isChecked());
         },
         {"23,0,0", "24,4,0", "24,4,3", "25,0,0"}, "0", "", "", "Select first point on perimeter of area."},
    });
}

// The running length shown while a line is digitised is what measuring the
// finished line gives, with rounding and dual scales too.
TEST_F(Capture, RunningLengthMatchesTheMeasuredLine)
{
    struct Case {
        int rounding;
        bool roundUp;
        bool dual;
    };
    for (const Case c : {Case{0, false, false}, Case{2, false, false}, Case{1, true, false}, Case{0, false, true}}) {
        SCOPED_TRACE(c.rounding * 10 + c.roundUp);
        dl.DeleteAll();
        dl.setTabletAction(taNone);
        dl.setRounding(c.rounding);
        dl.setRoundUp(c.roundUp);
        dl.setDualScale(c.dual);
        // Y gets a different factor from X in the dual case, so a running total that used one
        // factor for both axes would not match.
        dl.setAdjFactorY(c.dual ? 2.5 : 1);
        w->firstPoint = true;
        QString running, measured;
        run(taContLine, [&](TestTakeoffWindow& win) {
            // A fixed seed with unsigned wraparound gives the same points on every run, so a
            // mismatch can be reproduced.
            unsigned seed = 12345;
            for (int i = 0; i < 200; ++i) {
                seed = seed * 1103515245u + 12345u;
                // Dividing by 37 and 41 gives coordinates with long fractions, up to about 2703
                // and 2439, so rounding has something to act on in each segment.
                const double x = (seed >> 8) % 100000 / 37.0;
                seed = seed * 1103515245u + 12345u;
                const double y = (seed >> 8) % 100000 / 41.0;
                win.CapturePoint(x, y, false);
            }
            // Must be read first, because CalcContLength measures the stored line and writes its
            // result into the same box.
            running = win.edtLength->text();
            win.CalcContLength();
            measured = win.edtLength->text();
        });
        EXPECT_EQ(running, measured);
    }
    dl.setDualScale(false);
}

// A scale takes two points: the second ends the capture, but only once the
// handler that delivered it has returned (a queued call).
TEST_F(Capture, TheSecondScalePointEndsTheCaptureAfterItsHandler)
{
    // Starting at -1 keeps a step that never ran apart from a real count of 0.
    int finishesAfterFirst = -1, finishesInHandler = -1, finishesAfterwards = -1;
    QString prompt;
    run(taScale, [&](TestTakeoffWindow& win) {
        win.CapturePoint(10, 20, false);
        // Delivers anything the first point may have queued, so the 0 read next proves that one
        // point does not end the capture.
        QApplication::processEvents();
        finishesAfterFirst = win.finishes;
        prompt = win.prompt;
        win.CapturePoint(40, 60, false);
        // Read before events are processed: the second point has only queued the finish, so the
        // count is still 0. It becomes 1 after the next processEvents.
        finishesInHandler = win.finishes;
        QApplication::processEvents();
        finishesAfterwards = win.finishes;
    });
    EXPECT_EQ(finishesAfterFirst, 0);
    EXPECT_EQ(prompt, QStringLiteral("Select end of known distance."));
    EXPECT_EQ(finishesInHandler, 0);
    EXPECT_EQ(finishesAfterwards, 1);
    EXPECT_EQ(lines(), (QStringList{"1,10,20", "1,40,60"}));
}

TEST_F(Capture, ReScaleReturnsTheCellsQuantity)
{
    run(taContLine, [](TestTakeoffWindow& w) { P(w, 0, 0); P(w, 3, 4); Act(w.actClose); });
    EXPECT_DOUBLE_EQ(w->ReScale(), 5);
    // The quantity is worked out again from the stored points and the present factors: doubling
    // both turns the length 5 of the 3-4-5 line into 10 without a new takeoff.
    dl.setAdjFactor(2);
    dl.setAdjFactorY(2);
    EXPECT_DOUBLE_EQ(w->ReScale(), 10);
}

} // namespace
