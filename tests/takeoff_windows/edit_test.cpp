// Delete Last Point, Delete All Points, Negative and Positive.
#include "dig_ctrl_support.h"

#include "common/qstring_printer.h"

namespace {

// The tests drive the takeoff window through run(), which takes the kind of cell and a callback
// with the steps to perform, and reports the resulting lines, totals and prompt in a TakeoffState.
// What belongs to the window's current mode, such as the negative flag, is read inside the
// callback.
struct Edit : WindowFixture {};

struct DeleteCase {
    const char* name;
    TTabletAction action;
    std::function<void(TestTakeoffWindow&)> steps; // digitising, deleting and more
    QStringList lines;
    // True when the next click would begin a new object, false while one is still in progress.
    bool firstPoint;
    bool negative;
    const char* prompt;
};

// Deleting steps back through the digitising as well as the list: the prompt and the first-point
// flag must match what is left. A circle cut back to 8,0,1 and 9,1,0 asks for its last point
// again, and a section that lost its end takes the next click, (5,9), as the new end.
TEST_F(Edit, DeleteLastPoint)
{
    using W = TestTakeoffWindow;
    const auto del = [](W& w) { Act(w.actDeleteLast); };
    const DeleteCase cases[] = {
        {"count", taCount, [&](W& w) { P(w, 1, 1); P(w, 2, 2); del(w); }, {"2,1,1"}, true, false,
         "Select next point."},
        {"line keeps going", taContLine, [&](W& w) { P(w, 0, 0); P(w, 3, 4); P(w, 3, 8); del(w); },
         {"1,0,0", "3,3,4"}, false, false, "Select next point on line."},
        {"line back to its start", taContLine, [&](W& w) { P(w, 0, 0); P(w, 3, 4); del(w); }, {"1,0,0"}, false,
         false, "Select next point on line."},
        {"lone start point", taContLine, [&](W& w) { P(w, 0, 0); del(w); }, {}, true, false,
         "Select first point on line."},
        {"after an ended line the next starts again", taContLine,
         [&](W& w) { P(w, 0, 0); P(w, 3, 4); Act(w.actCloseArea_EndLine); P(w, 9, 9); P(w, 9, 12); del(w); },
         {"1,0,0", "3,3,4", "1,9,9"}, false, false, "Select next point on line."},
        {"closed negative area reopens", taArea,
         [&](W& w) {
             // The area is begun as negative, and the mode is switched to Positive once it is
             // closed. Deleting the closing entry reopens the area, so the mode has to follow its
             // start entry 5,0,0 back to negative.
             Act(w.actNegative);
             P(w, 0, 0);
             P(w, 4, 0);
             P(w, 4, 3);
             Act(w.actCloseArea_EndLine);
             Act(w.actPositive);
             del(w);
         },
         {"5,0,0", "3,4,0", "3,4,3"}, false, true, "Select next point on perimeter of area."},
        {"reopened area closes at its start again", taArea,
         [&](W& w) {
             P(w, 10, 10);
             P(w, 14, 10);
             P(w, 14, 13);
             Act(w.actCloseArea_EndLine);
             // After this the area is open again with three corners. The start must still be
             // known, as the second closing has to write 4,10,10.
             del(w);
             P(w, 10, 13);
             Act(w.actCloseArea_EndLine);
         },
         {"1,10,10", "3,14,10", "3,14,13", "3,10,13", "4,10,10"}, true, false,
         "Select first point on perimeter of area."},
        {"complete circle goes back one point", taArea,
         [&](W& w) { Act(w.actCircle); P(w, 0, 1); P(w, 1, 0); P(w, 0, -1); del(w); },
         {"8,0,1", "9,1,0"}, false, false, "Select last point on circle."},
        {"arc end goes back to its middle", taContLine,
         [&](W& w) { P(w, 0, 0); P(w, 10, 0); Act(w.actArc); P(w, 15, 5); P(w, 20, 0); del(w); },
         {"1,0,0", "3,10,0", "6,15,5"}, false, false, "Select last point of arc."},
        {"section end deleted: the next click ends the section", taSecLine,
         [&](W& w) { P(w, 0, 0); P(w, 0, 3); P(w, 5, 5); P(w, 9, 8); del(w); P(w, 5, 9); },
         {"1,0,0", "3,0,3", "1,5,5", "3,5,9"}, true, false, "Select start point of next line."},
        {"section start deleted", taSecLine, [&](W& w) { P(w, 0, 0); P(w, 0, 3); P(w, 5, 5); del(w); },
         {"1,0,0", "3,0,3"}, true, false, "Select start point of next line."},
        {"scale", taScale, [&](W& w) { P(w, 0, 0); del(w); }, {}, true, false,
         "Select beginning of known distance."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The draw list is shared by the cases. Points, action and first-point flag are reset so
        // that no case starts in the middle of the one before.
        dl.DeleteAll();
        dl.setTabletAction(taNone);
        w->firstPoint = true;
        bool first = false, negative = false;
        TakeoffState s;
        run(c.action, [&](TestTakeoffWindow& win) {
            c.steps(win);
            // Both flags are taken while the callback still has the window, right after the last
            // step.
            first = win.GetFirstPoint();
            negative = win.DrawList()->Negative();
        }, &s);
        EXPECT_EQ(s.lines, c.lines);
        EXPECT_EQ(first, c.firstPoint);
        EXPECT_EQ(negative, c.negative);
        EXPECT_EQ(s.prompt, QString::fromUtf8(c.prompt));
    }
}

TEST_F(Edit, DeleteAllPoints)
{
    TakeoffState s;
    run(taArea, [](TestTakeoffWindow& w) {
        Act(w.actNegative);
        P(w, 0, 0);
        P(w, 4, 0);
        Act(w.actDeleteAll); // an object in progress: nothing happens
        // Both points are still there, and the third click below goes on with the same area. Once
        // that is closed, the same action clears the list.
        EXPECT_EQ(w.DrawList()->CurrentList()->Count(), 2);
        P(w, 4, 3);
        Act(w.actCloseArea_EndLine);
        Act(w.actDeleteAll);
        // The negative mode ends with the deletion, though Positive was never triggered.
        EXPECT_FALSE(w.DrawList()->Negative());
    }, &s);
    EXPECT_TRUE(s.lines.isEmpty());
    EXPECT_EQ(s.count, QStringLiteral("0"));
    EXPECT_EQ(s.length, QStringLiteral("0.0"));
    EXPECT_EQ(s.area, QStringLiteral("0.0"));
    EXPECT_EQ(s.prompt, QStringLiteral("Select first point on perimeter of area."));
}

// Lines and sections are measured by length and areas by area, so that label alone turns red
// (255); a count colours neither. Comparing each label with a bool also catches a wrong label
// turning red. Afterwards Positive must clear both, whatever the kind of cell.
TEST_F(Edit, NegativeAndPositiveColourTheLabelOfTheCellKind)
{
    struct Case {
        TTabletAction action;
        bool lengthRed, areaRed;
    };
    for (const Case c : {Case{taContLine, true, false}, Case{taSecLine, true, false}, Case{taArea, false, true},
                         Case{taCount, false, false}}) {
        SCOPED_TRACE(int(c.action));
        dl.DeleteAll();
        dl.setTabletAction(taNone);
        w->firstPoint = true;
        run(c.action, [&](TestTakeoffWindow& win) {
            Act(win.actNegative);
            EXPECT_EQ(win.lblLength->TextColor() == 255, c.lengthRed);
            EXPECT_EQ(win.lblArea->TextColor() == 255, c.areaRed);
            // The button and the items now offer Positive.
            EXPECT_EQ(win.NegativeItemAction(), win.actPositive);
            EXPECT_EQ(win.mnuEditNegative->text(), win.actPositive->text());
            EXPECT_TRUE(win.btnNegative->isChecked());
            Act(win.actPositive);
            EXPECT_NE(win.lblLength->TextColor(), 255u);
            EXPECT_NE(win.lblArea->TextColor(), 255u);
            EXPECT_EQ(win.popViewNegative->text(), win.actNegative->text());
            EXPECT_FALSE(win.btnNegative->isChecked());
        });
    }
}

} // namespace
