// The object editor: working copy and write-back, permissions, point
// edits with undo, the simplicity test and its repair, whole-figure moves.
#include "common/kernel_state_guard.h"
#include "common/qstring_printer.h"
#include "takeoff_windows/edit_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A test fills cell, and Initialize copies the figure that holds the given entry. Point edits
// change that copy until FinishEdit(true) writes it back or FinishEdit(false) drops it. Moves,
// copies, rotations and flips of the whole figure reach cell at once. So cellLines() shows what is
// stored and working() what is pending.
struct EditObject : ::testing::Test {
    testsupport::KernelStateGuard kernel{1e-5};
    TQMRPointList cell;
    TQMREditObject e;
    QStringList messages;

    EditObject()
    {
        // Takes the place of a dialog: caption, text, type and default button are recorded, joined
        // by bars, and mrOk goes back through r so that a repair runs on without a user.
        e.setOnMessageEvent([this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons, int,
                                   TMsgDlgBtn d, int& r, TObject*) {
            messages << c + QStringLiteral("|") + m + QStringLiteral("|") + QString::number(t) +
                            QStringLiteral("|") + QString::number(d);
            r = mrOk;
        });
    }
    void setCell(const QStringList& lines) { cell.setText(lines.join(QStringLiteral("\n"))); }
    QStringList cellLines() const
    {
        QStringList out;
        for (int i = 0; i < cell.Count(); ++i)
            out << cell.Strings(i);
        return out;
    }
    QStringList working() const
    {
        QStringList out;
        if (const auto* w = e.WorkingPointList())
            for (int i = 0; i < w->Count(); ++i)
                out << w->Strings(i);
        return out;
    }
    void undoAll()
    {
        while (e.AllowUndo())
            e.Undo();
    }
};

// Each entry reads action, x, y. The last repeats the start to close the figure and is not an
// editable point, so an edit of the square begins with kSquare.mid(0, 4).
const QStringList kSquare = {"1,0,0", "3,10,0", "3,10,10", "3,0,10", "4,0,0"};
const QStringList kLine = {"1,50,50", "3,60,50", "3,70,60"};

TEST_F(EditObject, InitializeDropsTheClosingPointAndFinishWritesItBack)
{
    // Entries 0 to 2 are the first line, 3 to 7 the square and 8 to 10 the second line. Index 5 is
    // the square's third corner, so its bounds must be found in both directions.
    setCell(kLine + QStringList{"1,0,0", "3,10.50,0", "3,10,10,extra", "3,0,10", "4,0,0"} + kLine);
    e.Initialize(&cell, 5, taArea, true);
    EXPECT_EQ(e.StartIndex(), 3);
    EXPECT_EQ(e.EndIndex(), 7);
    // Parsed and written again: point-list format, further fields dropped.
    EXPECT_EQ(working(), (QStringList{"1,0,0", "3,10.500,0", "3,10,10", "3,0,10"}));
    EXPECT_TRUE(e.AllowInsert());
    e.FinishEdit(true);
    EXPECT_EQ(cellLines(),
              (kLine + QStringList{"1,0,0", "3,10.500,0", "3,10,10", "3,0,10", "4,0,0"} + kLine));
    EXPECT_EQ(e.WorkingPointList(), nullptr);
    EXPECT_EQ(e.PointList(), nullptr);
}

TEST_F(EditObject, FinishWithoutSavingLeavesTheCellAlone)
{
    setCell(kSquare + kLine);
    e.Initialize(&cell, 0, taArea, true);
    e.setSelectedPoint(2);
    e.UpdateSelectedPoint(MakeRealPoint(30, 30));
    e.NewPoint(MakeRealPoint(5, -1));
    // A moved corner and an inserted point are pending here. Dropping them must clear their undo
    // steps too, as the copy they belong to is gone.
    e.FinishEdit(false);
    EXPECT_EQ(cellLines(), kSquare + kLine);
    EXPECT_FALSE(e.AllowUndo());
}

TEST_F(EditObject, HighlightsAreRecognisedAndGetTheirEndLineBack)
{
    setCell({"23,0,0", "24,10,0", "24,10,10", "25,0,0"});
    e.Initialize(&cell, 1, taArea, true);
    EXPECT_EQ(e.ObjectType(), taHighlight);
    EXPECT_EQ(working(), (QStringList{"23,0,0", "24,10,0", "24,10,10"}));
    // The end entry dropped by Initialize has to return as 25, the highlight's own, and not as the
    // 4 that closes a plain area.
    e.FinishEdit(true);
    EXPECT_EQ(cellLines(), (QStringList{"23,0,0", "24,10,0", "24,10,10", "25,0,0"}));
}

// Deleting needs a valid selection and points to spare: a line keeps at least two, an area at
// least three, its closing entry not counted. An area's last point can become an arc because the
// next point is the start again; the first and last points of a line cannot. A next point that is
// already the middle of an arc rules it out too. Inserting needs no selection, only a line or an
// area made of free points.
TEST_F(EditObject, Permissions)
{
    struct Case {
        const char* name;
        QStringList lines;
        TTabletAction type;
        int selected;
        bool insert, del, arc;
    };
    const Case cases[] = {
        {"line of two", {"1,0,0", "3,10,0"}, taContLine, 1, true, false, false},
        {"line of three, middle", {"1,0,0", "3,10,0", "3,20,5"}, taContLine, 1, true, true, true},
        {"line of three, last", {"1,0,0", "3,10,0", "3,20,5"}, taContLine, 2, true, true, false},
        {"line, first point", {"1,0,0", "3,10,0", "3,20,5"}, taContLine, 0, true, true, false},
        {"line, nothing selected", {"1,0,0", "3,10,0", "3,20,5"}, taContLine, -1, true, false, false},
        {"line, selection past the end", {"1,0,0", "3,10,0", "3,20,5"}, taContLine, 3, true, false, false},
        {"area of three", {"1,0,0", "3,10,0", "3,10,10", "4,0,0"}, taArea, 1, true, false, true},
        {"area of four, last", kSquare, taArea, 3, true, true, true},
        {"area of four, next is an arc", {"1,0,0", "3,10,0", "6,12,5", "7,10,10", "3,0,10", "4,0,0"}, taArea, 1,
         true, true, false},
        {"circle", {"8,0,0", "9,10,0", "10,5,5"}, taArea, 1, false, false, false},
        {"rectangle", {"11,0,0", "12,10,0", "13,10,10"}, taArea, 1, false, false, false},
        {"section line", {"1,0,0", "3,10,0"}, taSecLine, 1, false, false, false},
        {"count", {"2,0,0"}, taCount, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCell(c.lines);
        e.Initialize(&cell, 0, c.type, true);
        e.setSelectedPoint(c.selected);
        EXPECT_EQ(e.AllowInsert(), c.insert);
        EXPECT_EQ(e.AllowDelete(), c.del);
        EXPECT_EQ(e.AllowArc(), c.arc);
        e.FinishEdit(false);
    }
}

// The points are numbered 0 to 3. The one before 0 is 3 and the one after 3 is 0, though the
// working copy holds no closing entry to lead there.
TEST_F(EditObject, SelectionReadsTheNeighboursRoundTheFigure)
{
    setCell(kSquare);
    e.Initialize(&cell, 0, taArea, true);
    e.setSelectedPoint(0);
    EXPECT_EQ(e.SelectedPoint_Previous(), MakeRealPoint(0, 10));
    EXPECT_EQ(e.SelectedPoint_Next(), MakeRealPoint(10, 0));
    EXPECT_EQ(e.SelectedAction(), daMove);
    e.setSelectedPoint(3);
    EXPECT_EQ(e.SelectedPoint_Next(), MakeRealPoint(0, 0));
    EXPECT_EQ(e.SelectedAction_Next(), daMove);
    // Out of range: the neighbours stay.
    e.setSelectedPoint(9);
    EXPECT_EQ(e.SelectedPoint_Next(), MakeRealPoint(0, 0));
    EXPECT_THROW(e.SelectedPointReal(), eCellRefException);
}

TEST_F(EditObject, NewPointOnAnInnerEdgeAndUndo)
{
    setCell(kSquare);
    e.Initialize(&cell, 0, taArea, true);
    const QStringList start = working();
    // The click lies one unit below the edge from (0,0) to (10,0), near enough to count. The point
    // goes in where it was clicked, not moved onto the edge, and becomes the selected one.
    ASSERT_TRUE(e.NewPoint(MakeRealPoint(5, -1)));
    EXPECT_EQ(working(), (QStringList{"1,0,0", "3,5,-1", "3,10,0", "3,10,10", "3,0,10"}));
    EXPECT_EQ(e.SelectedPoint(), 1);
    e.Undo();
    EXPECT_EQ(working(), start);
}

TEST_F(EditObject, NewPointOnTheClosingEdgeIsOneUndoStep)
{
    setCell(kSquare);
    e.Initialize(&cell, 0, taArea, true);
    const QStringList start = working();
    // This click is beside the edge from (0,10) back to (0,0), which has no entry in the working
    // copy. The new point therefore becomes entry 0 with action 1, and the old start turns into a
    // 3.
    ASSERT_TRUE(e.NewPoint(MakeRealPoint(-1, 5)));
    EXPECT_EQ(working(), (QStringList{"1,-1,5", "3,0,0", "3,10,0", "3,10,10", "3,0,10"}));
    EXPECT_EQ(e.SelectedPoint(), 0);
    // The insertion and the old start's new action must share one step, or a single Undo would
    // leave the figure half restored.
    EXPECT_EQ(e.UndoStack().size(), 1u);
    e.Undo();
    EXPECT_EQ(working(), start);
    // Written back, the figure still starts a path of its own.
    e.FinishEdit(true);
    EXPECT_EQ(cellLines(), kSquare);
}

TEST_F(EditObject, NewPointAwayFromEveryEdgeChangesNothing)
{
    setCell(kSquare);
    e.Initialize(&cell, 0, taArea, true);
    e.setSelectedPoint(2);
    EXPECT_FALSE(e.NewPoint(MakeRealPoint(20, 20)));
    EXPECT_EQ(working(), kSquare.mid(0, 4));
    EXPECT_FALSE(e.AllowUndo());
    EXPECT_EQ(e.SelectedPoint(), 2);
}

// An entry's action depends on its neighbours, so removing one rewrites others. A deleted start
// hands its action on: without 5,0,0 the next entry becomes 5,10,0. Highlight and arrow ends pass
// theirs back. An arc or curve that loses a point falls apart into plain lines. In "curve 2" the
// entry 33,1,0 becomes 3,1,0 because a point precedes it; in "curve 3" it opens the figure, so
// 33,0,0 becomes 1,0,0.
TEST_F(EditObject, DeletionMendsTheNeighboursAndUndoRestoresTheText)
{
    struct Case {
        const char* name;
        QStringList lines;
        int index;
        QStringList after;
    };
    const Case cases[] = {
        {"move", {"1,0,0", "3,10,0", "3,20,0"}, 0, {"1,10,0", "3,20,0"}},
        {"negative move", {"5,0,0", "3,10,0", "3,20,0"}, 0, {"5,10,0", "3,20,0"}},
        {"arc middle", {"1,0,0", "6,5,5", "7,10,0", "3,20,0"}, 1, {"1,0,0", "3,10,0", "3,20,0"}},
        {"arc end", {"1,0,0", "6,5,5", "7,10,0", "3,20,0"}, 2, {"1,0,0", "3,5,5", "3,20,0"}},
        {"arc start inside", {"1,0,0", "16,5,5", "6,7,7", "7,10,0", "3,20,0"}, 1,
         {"1,0,0", "3,7,7", "3,10,0", "3,20,0"}},
        {"arc start first", {"16,0,0", "6,5,5", "7,10,0", "3,20,0"}, 0, {"1,5,5", "3,10,0", "3,20,0"}},
        {"close area", {"1,0,0", "3,10,0", "3,10,10", "19,0,0"}, 3, {"1,0,0", "3,10,0", "4,10,10"}},
        {"highlight start", {"23,0,0", "24,10,0", "24,10,10", "25,0,0"}, 0, {"23,10,0", "24,10,10", "25,0,0"}},
        {"highlight end", {"23,0,0", "24,10,0", "24,10,10", "25,0,0"}, 3, {"23,0,0", "24,10,0", "25,10,10"}},
        {"arrow start", {"28,0,0", "29,10,0", "30,20,0"}, 0, {"28,10,0", "30,20,0"}},
        {"arrow end", {"28,0,0", "29,10,0", "30,20,0"}, 2, {"28,0,0", "30,10,0"}},
        {"curve 1 first", {"33,0,0", "34,1,1", "35,2,1", "36,3,0", "3,9,0"}, 0,
         {"1,1,1", "3,2,1", "3,3,0", "3,9,0"}},
        {"curve 2", {"1,0,0", "33,1,0", "34,1,1", "35,2,1", "36,3,0"}, 2, {"1,0,0", "3,1,0", "3,2,1", "3,3,0"}},
        {"curve 3", {"33,0,0", "34,1,1", "35,2,1", "36,3,0", "3,9,0"}, 2, {"1,0,0", "3,1,1", "3,3,0", "3,9,0"}},
        {"curve 4", {"33,0,0", "34,1,1", "35,2,1", "36,3,0", "3,9,0"}, 3, {"1,0,0", "3,1,1", "3,2,1", "3,9,0"}},
        {"plain line", {"1,0,0", "3,10,0", "3,20,0"}, 1, {"1,0,0", "3,20,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCell(c.lines);
        // With false as the last argument closing entries stay in the working copy, which the
        // cases that delete 19,0,0 or 25,0,0 at index 3 need.
        e.Initialize(&cell, 0, taContLine, false);
        ASSERT_EQ(working(), c.lines);
        e.DeletePoint(c.index);
        EXPECT_EQ(working(), c.after);
        EXPECT_EQ(e.SelectedPoint(), -1);
        e.Undo();
        EXPECT_EQ(working(), c.lines);
        e.FinishEdit(false);
    }
}

// A bad index is ignored here and leaves no undo step, whereas ChangeToArc throws on one.
TEST_F(EditObject, DeletingOutsideTheFigureDoesNothing)
{
    setCell(kLine);
    e.Initialize(&cell, 0, taContLine, true);
    e.DeletePoint(7);
    e.DeletePoint(-1);
    EXPECT_EQ(working(), kLine);
    EXPECT_FALSE(e.AllowUndo());
}

TEST_F(EditObject, ArcsOnAnInnerAndTheLastLine)
{
    setCell(kSquare);
    e.Initialize(&cell, 0, taArea, true);
    const QStringList start = working();
    // Point 1 becomes the middle of the arc (6) and the next point its end (7), so it runs from
    // (0,0) through (10,0) to (10,10).
    e.ChangeToArc(1);
    EXPECT_EQ(working(), (QStringList{"1,0,0", "6,10,0", "7,10,10", "3,0,10"}));
    e.Undo();
    EXPECT_EQ(working(), start);
    // The point after the last is the start, which must keep its action 1. The arc's end is
    // therefore appended as 7,0,0, and the copy grows from four entries to five.
    e.ChangeToArc(3);
    EXPECT_EQ(working(), (QStringList{"1,0,0", "3,10,0", "3,10,10", "6,0,10", "7,0,0"}));
    e.Undo();
    EXPECT_EQ(working(), start);
    EXPECT_THROW(e.ChangeToArc(4), eCellRefException);
}

TEST_F(EditObject, SeveralEditsUndoneInOrder)
{
    setCell(kLine + kSquare);
    e.Initialize(&cell, 4, taArea, true);
    const QStringList start = working();
    e.Undo(); // nothing to undo
    EXPECT_EQ(working(), start);
    std::vector<QStringList> states{start};
    e.setSelectedPoint(2);
    e.UpdateSelectedPoint(MakeRealPoint(12.25, 11));
    states.push_back(working());
    e.NewPoint(MakeRealPoint(5, -1));
    states.push_back(working());
    e.ChangeToArc(4);
    states.push_back(working());
    e.DeletePoint(1);
    states.push_back(working());
    EXPECT_EQ(states[1], (QStringList{"1,0,0", "3,10,0", "3,12.250,11", "3,0,10"}));
    // The last state is the current one, so the first Undo must lead to the one before it: with
    // five states k runs from 3 down to 0. An unsigned k would never end the loop.
    for (int k = static_cast<int>(states.size()) - 2; k >= 0; --k) {
        e.Undo();
        EXPECT_EQ(working(), states[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_FALSE(e.AllowUndo());
    e.FinishEdit(true);
    EXPECT_EQ(cellLines(), kLine + kSquare);
}

// The second argument is the index where the search starts. It does not wrap round, so (10,10),
// which is point 2, is missed from 3, and a start of -1 finds nothing.
TEST_F(EditObject, FindPointWithinTwiceTheTolerance)
{
    setCell(kSquare);
    e.Initialize(&cell, 0, taArea, true);
    EXPECT_EQ(e.FindPoint(MakeRealPoint(10 + 1.9e-5, 10), 0), 2);
    EXPECT_EQ(e.FindPoint(MakeRealPoint(10 + 2.1e-5, 10), 0), -1);
    EXPECT_EQ(e.FindPoint(MakeRealPoint(10, 10), 3), -1);
    EXPECT_EQ(e.FindPoint(MakeRealPoint(0, 0), -1), -1);
    EXPECT_EQ(e.FindPoint(MakeRealPoint(0, 10), 3), 3);
}

// Out to (-5, -5) and straight back before the square.
const QStringList kSpike = {"1,0,0", "3,-5,-5", "3,0,0", "3,10,0", "3,10,10", "3,0,10", "4,0,0"};
const QStringList kBowTie = {"1,0,0", "3,10,10", "3,10,0", "3,0,10", "4,0,0"};

TEST_F(EditObject, SimplicityTest)
{
    setCell(kSquare);
    e.Initialize(&cell, 0, taArea, true);
    EXPECT_TRUE(e.IsSimple());
    // A point dragged across the far edge.
    e.setSelectedPoint(2);
    // The edge from (10,0) to (-5,5) now cuts the closing edge on x = 0 at about y = 3.33.
    e.UpdateSelectedPoint(MakeRealPoint(-5, 5));
    EXPECT_FALSE(e.IsSimple());
    EXPECT_EQ(e.IntersectResult(), 3);
    e.Undo();
    EXPECT_TRUE(e.IsSimple());
    e.FinishEdit(false);

    setCell(kBowTie);
    e.Initialize(&cell, 0, taArea, true);
    EXPECT_FALSE(e.IsSimple());
    EXPECT_EQ(e.IntersectResult(), 3);
    EXPECT_EQ(e.IntersectIndex1(), 0);
    EXPECT_EQ(e.intersectIndex2(), 2);
    e.FinishEdit(false);

    // An edge straight back over the one before it.
    setCell(kSpike);
    e.Initialize(&cell, 0, taArea, true);
    EXPECT_FALSE(e.IsSimple());
    EXPECT_EQ(e.IntersectResult(), 1);
}

TEST_F(EditObject, RepairOfABowTieIsOneUndoStep)
{
    setCell(kBowTie);
    e.Initialize(&cell, 0, taArea, true);
    // Edges 0 and 2 cross at (5,5). Dropping the last point, (0,10), removes edge 2 and the old
    // closing edge and leaves a triangle. The result is 1 for repaired, 0 for already simple and 2
    // for not repairable.
    EXPECT_EQ(e.RepairComplexPoly(), 1);
    EXPECT_EQ(working(), (QStringList{"1,0,0", "3,10,10", "3,10,0"}));
    EXPECT_EQ(messages, QStringList{"Repair Complex Area|Complex area repaired.|3|5"});
    EXPECT_TRUE(e.Lines().empty());
    EXPECT_EQ(e.UndoStack().size(), 1u);
    e.Undo();
    EXPECT_EQ(working(), kBowTie.mid(0, 4));
}

TEST_F(EditObject, RepairOfASpike)
{
    setCell(kSpike);
    e.Initialize(&cell, 0, taArea, true);
    // Both the tip (-5,-5) and the second (0,0) have to go, and one Undo must bring both back.
    EXPECT_EQ(e.RepairComplexPoly(), 1);
    EXPECT_EQ(working(), (QStringList{"1,0,0", "3,10,0", "3,10,10", "3,0,10"}));
    e.Undo();
    EXPECT_EQ(working(), kSpike.mid(0, 6));
}

TEST_F(EditObject, RepairOfASimpleAndOfAnUnrepairableArea)
{
    setCell(kSquare);
    e.Initialize(&cell, 0, taArea, true);
    EXPECT_EQ(e.RepairComplexPoly(), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(e.AllowUndo());
    e.FinishEdit(false);

    // Its first edge crosses its third, all corners are vertices and the
    // third edge is not the last but one: no rule applies.
    const QStringList knot = {"1,0,0", "3,10,0", "3,10,10", "3,5,-5", "3,0,10", "4,0,0"};
    setCell(knot);
    e.Initialize(&cell, 0, taArea, true);
    EXPECT_EQ(e.RepairComplexPoly(), 2);
    EXPECT_EQ(messages, QStringList{"Repair Complex Area|Unable to repair complex area.|0|5"});
    EXPECT_EQ(working(), knot.mid(0, 5));
    EXPECT_FALSE(e.AllowUndo());
}

TEST_F(EditObject, MoveAndCopyPutTheFigureLast)
{
    setCell(kSquare + kLine);
    e.Initialize(&cell, 1, taArea, false);
    e.MoveObject(100, 200);
    EXPECT_EQ(cellLines(), (kLine + QStringList{"1,100,200", "3,110,200", "3,110,210", "3,100,210", "4,100,200"}));
    e.FinishEdit(false);

    setCell(kSquare + kLine);
    e.Initialize(&cell, 6, taContLine, false);
    // The arguments are the place where the start lands, not an offset: (50,50) goes to (0.5,0)
    // and (60,50) to (10.5,0). Each copy is added at the end and the original stays.
    e.CopyObject(0.5, 0);
    e.CopyObject(0, 1);
    EXPECT_EQ(cellLines(), (kSquare + kLine + QStringList{"1,0.500,0", "3,10.500,0", "3,20.500,10"} +
                            QStringList{"1,0,1", "3,10,1", "3,20,11"}));
}

QStringList rounded(const TQMRPointList& l, int from)
{
    QStringList out;
    for (int i = from; i < l.Count(); ++i) {
        const TQMRRealPoint p = l.getPoint(i);
        // Adding 0.0 turns a negative zero into a plain one. A rotation error such as -4e-16
        // rounds to -0 and would otherwise print with its sign.
        const auto r = [](double v) { return std::round(v * 1000) / 1000 + 0.0; };
        out << QString::number(l.getPointAction(i)) + QStringLiteral(",") + QString::number(r(p.X)) +
                   QStringLiteral(",") + QString::number(r(p.Y));
    }
    return out;
}

TEST_F(EditObject, RotationsAndFlips)
{
    constexpr double quarter = std::numbers::pi / 2;
    // A closed square turns about its own centre: the same square again.
    setCell(kLine + kSquare);
    e.Initialize(&cell, 3, taArea, false);
    // The centre is (5,5), the mean of the four corners; counting the closing entry as well would
    // give (4,4) and shift the square. The start (0,0) goes to (10,0).
    e.RotateObject(quarter, false, false);
    EXPECT_EQ(rounded(cell, 0), (kLine + QStringList{"1,10,0", "3,10,10", "3,0,10", "3,0,0", "4,10,0"}));
    e.FinishEdit(false);

    // Twice 90 degrees is 180 degrees.
    const QStringList line = {"1,0,0", "3,10,0", "3,2,6"};
    setCell(line);
    e.Initialize(&cell, 0, taContLine, false);
    e.RotateObject(quarter, false, false);
    // The turn is already in cell, so ending without a save keeps it, and the next Initialize
    // reads the turned points.
    e.FinishEdit(false);
    e.Initialize(&cell, 0, taContLine, false);
    e.RotateObject(quarter, false, false);
    e.FinishEdit(false);
    const QStringList twice = rounded(cell, 0);
    setCell(line);
    e.Initialize(&cell, 0, taContLine, false);
    e.RotateObject(std::numbers::pi, false, false);
    EXPECT_EQ(rounded(cell, 0), twice);
    // The centre (4,2) is the mean of the three points, 12 / 3 and 6 / 3. Half a turn about it
    // sends (x,y) to (8 - x, 4 - y).
    EXPECT_EQ(twice, (QStringList{"1,8,4", "3,-2,4", "3,6,-2"}));
    e.FinishEdit(false);

    // The flips ignore the angle; centre (4, 2).
    setCell(line);
    e.Initialize(&cell, 0, taContLine, false);
    e.RotateObject(1.0, true, false);
    EXPECT_EQ(cellLines(), (QStringList{"1,0,4", "3,10,4", "3,2,-2"}));
    e.FinishEdit(false);
    setCell(line);
    e.Initialize(&cell, 0, taContLine, false);
    e.RotateObject(1.0, false, true);
    EXPECT_EQ(cellLines(), (QStringList{"1,8,0", "3,-2,0", "3,6,6"}));
}

TEST_F(EditObject, TheWorkingCopyGrowsBeyondTheCell)
{
    setCell({"1,0,0", "3,100,0", "3,100,100", "4,0,0"});
    e.Initialize(&cell, 0, taArea, true);
    // Adds 39 points to the three there, far more than the cell's four entries, so storage sized
    // by the cell would run short.
    for (int k = 1; k < 40; ++k)
        ASSERT_TRUE(e.NewPoint(MakeRealPoint(100 - k * 2.5, 100 + (k % 2))));
    e.setSelectedPoint(5);
    ASSERT_TRUE(e.AllowArc());
    e.ChangeToArc(5);
    EXPECT_GT(e.PointCount(), cell.Count());
    // The answers of these two calls are not checked. They have to cope with the long copy, and
    // any repair is undone with the rest.
    e.IsSimple();
    e.RepairComplexPoly();
    undoAll();
    EXPECT_EQ(working(), (QStringList{"1,0,0", "3,100,0", "3,100,100"}));
    // A new edit starts from a clean copy.
    e.Initialize(&cell, 0, taArea, true);
    EXPECT_EQ(working(), (QStringList{"1,0,0", "3,100,0", "3,100,100"}));
    EXPECT_FALSE(e.AllowUndo());
}

} // namespace
