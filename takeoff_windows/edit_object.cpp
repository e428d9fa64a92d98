// The object editor: working copy, point edits, undo, the simplicity test
// and its repair, and the whole-figure moves.
#include "takeoff_windows/edit_object.h"

#include "platform/core/numbers.h"
#include "takeoff_model/arc_expansion.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

const QString kIndexError = QStringLiteral("Invalid Point List index");

// Figures whose first line has one of these actions are left out of two rules: Initialize gives
// them no point insertion or deletion, and FinishEdit adds no closing line to them.
bool isCircleOrRectStart(TDrawAction a)
{
    return a == daCircle1 || a == daRect1 || a == daNegCircle1 || a == daNegRect1;
}

// Rounds to four decimals by way of a whole number: 12.34567 becomes 123456.7, then 123457, then
// 12.3457.
double round4(double v) { return static_cast<double>(platform::Round(v * 10000.0)) / 10000.0; }

// How many changed edges the test after an edit looks at on its own; more
// than that and the whole outline is tested again.
constexpr std::size_t kFewChangedEdges = 16;

} // namespace

TQMREditObject::TQMREditObject() = default;
TQMREditObject::~TQMREditObject() = default;

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

int TQMREditObject::PointCount() const { return fWorkingPointList ? fWorkingPointList->Count() : 0; }

// Without a working copy PointCount is 0, so no index is in range. Callers rely on this to avoid
// touching a null fWorkingPointList.
bool TQMREditObject::inRange(int Index) const { return Index >= 0 && Index < PointCount(); }

// Also stands in for a null test: once it returns, fWorkingPointList exists and may be
// dereferenced.
void TQMREditObject::checkIndex(int Index) const
{
    if (!inRange(Index))
        throw eCellRefException(kIndexError);
}

bool TQMREditObject::AllowDelete() const
{
    if (!inRange(fSelectedPoint) || !fAllowDelete)
        return false;
    // The limits are tested before the deletion, so a line keeps at least 2 points and an area or
    // highlight at least 3. Other figure types cannot lose a point at all.
    switch (fObjectType) {
    case taContLine: return PointCount() > 2;
    case taArea:
    case taHighlight: return PointCount() > 3;
    default: return false;
    }
}

bool TQMREditObject::AllowArc() const
{
    if (fSelectedPoint <= 0 || fSelectedPoint >= PointCount())
        return false;
    const TQMREditPointList& w = *fWorkingPointList;
    const bool last = fSelectedPoint == PointCount() - 1;
    bool allow = w.getPointAction(fSelectedPoint) == daLine;
    switch (fObjectType) {
    // An area's last line qualifies without a following line, since ChangeToArc then appends the
    // first point as the arc's end. A continuous line has no closing edge, so its last line is
    // refused below.
    case taArea: return allow && (last || w.getPointAction(fSelectedPoint + 1) == daLine);
    case taContLine: return allow && !last && w.getPointAction(fSelectedPoint + 1) == daLine;
    default: return false;
    }
}

void TQMREditObject::setSelectedPoint(int v)
{
    // Choosing the same line again does not refresh the cached neighbours. Code that has shifted
    // lines must first set fSelectedPoint to -1, as NewPoint and Undo do.
    if (v == fSelectedPoint)
        return;
    // Stored before the range test, so -1 clears the selection. The cached neighbour points and
    // actions then keep their former values and mean nothing until a valid line is selected.
    fSelectedPoint = v;
    if (!inRange(v))
        return;
    TQMREditPointList& w = *fWorkingPointList;
    const int last = w.Count() - 1;
    const int prev = v == 0 ? last : v - 1;
    const int next = v == last ? 0 : v + 1;
    FSelectedPoint_Prev = w.getPoint(prev);
    fSelectedAction_Prev = w.getPointAction(prev);
    FSelectedPoint_Next = w.getPoint(next);
    fSelectedAction_Next = w.getPointAction(next);
    fSelectedAction = w.getPointAction(v);
    w.setIndex(v);
}

TQMRRealPoint TQMREditObject::SelectedPointReal() const
{
    checkIndex(fSelectedPoint);
    return fWorkingPointList->getPoint(fSelectedPoint);
}

void TQMREditObject::setLocaleSettings(const platform::FormatSettings& v)
{
    fLocaleSettings = v;
    // Initialize overwrites these settings with those of the point list, so a value set here
    // before an edit starts does not carry into it.
    if (fWorkingPointList)
        fWorkingPointList->setLocaleSettings(v);
}

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------

void TQMREditObject::Initialize(TQMRPointList* APointList, int AIndex, TTabletAction AObjectType, bool AEditing)
{
    // The cell's list is borrowed and must outlive the edit; FinishEdit drops the pointer.
    fPointList = APointList;
    fWorkingPointList = std::make_unique<TQMREditPointList>();
    fStartIndex = APointList->FindFirst(AIndex);
    fEndIndex = APointList->FindLast(AIndex);
    fObjectType = AObjectType;
    fSelectedPoint = -1;
    fDragging = false;
    fBusy = false;
    fUndoStack.clear();
    // The stored simple outline belongs to the figure edited before, so the first test of this one
    // must look at all edges.
    fHaveSimple = false;
    fLocaleSettings = APointList->LocaleSettings();
    fWorkingPointList->setLocaleSettings(fLocaleSettings);
    TQMREditPointList& w = *fWorkingPointList;
    // The test i >= 0 ends the loop at once when the start index is negative, which leaves an
    // empty working copy. Reading moves the current line of APointList along.
    for (int i = fStartIndex; i <= fEndIndex && i >= 0; ++i) {
        APointList->setIndex(i);
        w.AddPoint(APointList->Action(), APointList->RealPoint());
    }
    if (w.Count() > 0) {
        const TDrawAction first = w.getPointAction(0);
        // The lines outrank the caller's type: a figure that starts with a highlight action is
        // edited as a highlight whatever AObjectType says.
        if (first == daHighlightStart || first == daHighlightLine || first == daHighlightEnd)
            fObjectType = taHighlight;
    }
    // Runs before the closing point is removed below, so the result describes the outline as
    // stored in the cell. It goes by the caller's type, not by the corrected fObjectType.
    if (AObjectType == taArea)
        runSimplicityTest();
    if (AEditing && (fObjectType == taArea || fObjectType == taHighlight) && w.Count() > 1) {
        const TQMRRealPoint a = w.getPoint(0);
        const TQMRRealPoint b = w.getPoint(w.Count() - 1);
        // Exact comparison, no tolerance: a last point that is merely close to the first is a
        // corner of its own and stays.
        if (a.X == b.X && a.Y == b.Y)
            w.Delete(w.Count() - 1);
    }
    // Fixed for the whole edit. AllowDelete adds the point count for the current selection, while
    // AllowInsert returns this flag as it is.
    fAllowDelete = (fObjectType == taContLine || fObjectType == taArea || fObjectType == taHighlight) &&
                   w.Count() > 0 && !isCircleOrRectStart(w.getPointAction(0));
}

// The figure goes back to the line number it came from, so the lines after it in the cell keep
// their order. The edit state is reset whether or not anything is saved.
void TQMREditObject::FinishEdit(bool SaveChanges)
{
    if (SaveChanges && fPointList && fWorkingPointList) {
        TQMRPointList& cell = *fPointList;
        const TQMREditPointList& w = *fWorkingPointList;
        // Throws before changing anything when the stored range no longer fits the cell; the
        // working copy and undo stack are then still there.
        deleteFigureLines();
        const int n = w.Count();
        for (int k = 0; k < n; ++k)
            cell.Insert(fStartIndex + k, w.Strings(k));
        if (n > 0 && fObjectType == taArea && !isCircleOrRectStart(w.getPointAction(0))) {
            cell.Insert(fStartIndex + n, w.Strings(0));
            cell.setPointAction(fStartIndex + n, daClose);
        } else if (n > 0 && fObjectType == taHighlight) {
            cell.Insert(fStartIndex + n, cell.MakePointLine(daHighlightEnd, w.getPoint(0)));
        }
    }
    fWorkingPointList.reset();
    fPointList = nullptr;
    fUndoStack.clear();
    fSelectedPoint = -1;
    fHaveSimple = false;
}

void TQMREditObject::deleteFigureLines()
{
    TQMRPointList& cell = *fPointList;
    // The whole range is tested before the first deletion, so an error leaves the cell as it was.
    if (fStartIndex < 0 || fEndIndex < fStartIndex || fEndIndex >= cell.Count())
        throw eCellRefException(kIndexError);
    // Backwards, so that the lines still to be deleted keep their numbers.
    for (int i = fEndIndex; i >= fStartIndex; --i) {
        cell.Delete(i);
        cell.setPointCount(std::max(0, cell.PointCount() - 1));
    }
}

// ---------------------------------------------------------------------------
// Point edits
// ---------------------------------------------------------------------------

void TQMREditObject::insertLine(TDrawAction AAction, const TQMRRealPoint& APoint, int AIndex)
{
    // AIndex may equal PointCount(), which appends; checkIndex would refuse that value.
    if (!fWorkingPointList || AIndex < 0 || AIndex > PointCount())
        throw eCellRefException(kIndexError);
    fWorkingPointList->InsertPoint(AAction, APoint, AIndex);
}

void TQMREditObject::deleteLine(int AIndex)
{
    checkIndex(AIndex);
    fWorkingPointList->Delete(AIndex);
    // Lines after the deleted one have moved down, so the old current line could name another
    // point. Code that uses the current line must set it again.
    fWorkingPointList->setIndex(-1);
}

void TQMREditObject::AddPoint(TDrawAction AAction, const TQMRRealPoint& APoint)
{
    // With nothing selected the index is -1 and insertLine throws.
    AddPoint(AAction, APoint, fSelectedPoint);
}

void TQMREditObject::AddPoint(TDrawAction AAction, const TQMRRealPoint& APoint, int AIndex)
{
    // Inserted before the step is recorded, so a refused index leaves no entry on the undo stack.
    insertLine(AAction, APoint, AIndex);
    TQMRUndoEntry e;
    e.UAction = uaAddPoint;
    e.UIndex = AIndex;
    e.ULastAction = AAction;
    e.UPoint = APoint;
    pushUndo(std::move(e));
}

bool TQMREditObject::NewPoint(const TQMRRealPoint& APoint)
{
    if (!fWorkingPointList)
        return false;
    TQMREditPointList& w = *fWorkingPointList;
    int s = -1;
    int e = -1;
    const double d = w.ClosestLineDistance(APoint, s, e, fObjectType);
    // The largest double means that no edge qualified. The range test on e covers an edge end that
    // is no line of the copy.
    if (d == std::numeric_limits<double>::max() || e < 0 || e >= w.Count())
        return false;
    const TDrawAction inner = fObjectType == taHighlight ? daHighlightLine : daLine;
    // A new line at e falls between the edge's two ends, and the old line e moves to e + 1.
    if (e != 0) {
        AddPoint(inner, APoint, e);
    } else {
        // The closing edge: the new point becomes the figure's first line and
        // the old first line a plain one; both changes are one undo step.
        const TDrawAction first = w.getPointAction(0);
        w.setPointAction(0, inner);
        AddPoint(first, APoint, 0);
        // Completes the entry AddPoint has just pushed; Undo reads it to give the old first line
        // its action back.
        fUndoStack.back().ULastActionNext = first;
    }
    // The insertion may have put the new point on the line number already selected. Without the
    // reset setSelectedPoint would return early and keep the old neighbours.
    fSelectedPoint = -1;
    setSelectedPoint(e);
    return true;
}

void TQMREditObject::UpdateSelectedPoint(const TQMRRealPoint& Value)
{
    checkIndex(fSelectedPoint);
    TQMREditPointList& w = *fWorkingPointList;
    // Action, RealPoint and setRealPoint work on the current line, which other calls may have
    // moved or cleared since the selection was made.
    w.setIndex(fSelectedPoint);
    TQMRUndoEntry e;
    e.UAction = uaMovePoint;
    e.UIndex = fSelectedPoint;
    e.ULastAction = w.Action();
    e.UPoint = w.RealPoint();
    // Each call pushes its own step holding the point from before it, so a drag that calls this
    // for every mouse move needs as many undos.
    pushUndo(std::move(e));
    w.setRealPoint(Value);
}

void TQMREditObject::DeletePoint(int AIndex)
{
    // An index outside the copy becomes the selection, and the deletion then returns without doing
    // anything.
    setSelectedPoint(AIndex);
    DeleteSelectedPoint();
}

void TQMREditObject::DeleteSelectedPoint()
{
    if (!inRange(fSelectedPoint))
        return;
    TQMREditPointList& w = *fWorkingPointList;
    // Kept apart because the selection is cleared before the line is deleted.
    const int s = fSelectedPoint;
    TQMRUndoEntry u;
    u.UAction = uaDeletePoint;
    u.UIndex = s;
    u.ULastAction = w.getPointAction(s);
    u.UPoint = w.getPoint(s);
    // A neighbour takes over what the deleted line started or ended; each
    // change is recorded so that Undo gives back the exact lines.
    const auto change = [&](int line, TDrawAction a) {
        // Lines outside the copy are skipped, so a case below may name neighbours that a short or
        // incomplete figure does not have.
        if (line < 0 || line >= w.Count() || line == s)
            return;
        u.UNeighbours.emplace_back(line, w.getPointAction(line));
        w.setPointAction(line, a);
    };
    switch (u.ULastAction) {
    case daMove: change(s + 1, daMove); break;
    case daNegMove: change(s + 1, daNegMove); break;
    // An arc without its middle or end point cannot be drawn, so the remaining one of the two
    // becomes a straight line to its own point.
    case daArc2: change(s + 1, daLine); break;
    case daArc3: change(s - 1, daLine); break;
    case daArc0:
        // When the deleted line was the figure's first, the next one has to start the path, hence
        // daMove instead of daLine.
        change(s + 1, s == 0 ? daMove : daLine);
        change(s + 2, daLine);
        break;
    case daCloseArea: change(s - 1, daClose); break;
    case daHighlightStart: change(s + 1, daHighlightStart); break;
    case daHighlightEnd: change(s - 1, daHighlightEnd); break;
    case daArrowStart: change(s + 1, daArrowStart); break;
    case daArrowEnd: change(s - 1, daArrowEnd); break;
    case daBez1:
        change(s + 1, s == 0 ? daMove : daLine);
        change(s + 2, daLine);
        change(s + 3, daLine);
        break;
    case daBez2:
        change(s - 1, s == 1 ? daMove : daLine);
        change(s + 1, daLine);
        change(s + 2, daLine);
        break;
    case daBez3:
        change(s - 2, s == 2 ? daMove : daLine);
        change(s - 1, daLine);
        change(s + 1, daLine);
        break;
    case daBez4:
        change(s - 3, s == 3 ? daMove : daLine);
        change(s - 2, daLine);
        change(s - 1, daLine);
        break;
    default: break;
    }
    // The recorded neighbour numbers are those from before the deletion, so Undo must insert the
    // line again before it uses them.
    pushUndo(std::move(u));
    setSelectedPoint(-1);
    deleteLine(s);
}

void TQMREditObject::ChangeToArc(int AIndex)
{
    checkIndex(AIndex);
    TQMREditPointList& w = *fWorkingPointList;
    TQMRUndoEntry u;
    u.UAction = uaChangeToArc;
    u.UIndex = AIndex;
    u.ULastAction = w.getPointAction(AIndex);
    u.UPoint = w.getPoint(AIndex);
    // With a following line only two actions change: AIndex becomes the middle and AIndex + 1 the
    // end of the arc. The entry is pushed first because it holds the old actions.
    if (AIndex < w.Count() - 1) {
        u.ULastActionNext = w.getPointAction(AIndex + 1);
        pushUndo(std::move(u));
        w.setPointAction(AIndex, daArc2);
        w.setPointAction(AIndex + 1, daArc3);
    } else {
        // daNone tells Undo that the end line was appended and must be deleted, not given an
        // action back.
        u.ULastActionNext = daNone;
        pushUndo(std::move(u));
        w.setPointAction(AIndex, daArc2);
        w.AddPoint(daArc3, w.getPoint(0));
    }
}

void TQMREditObject::Undo()
{
    if (fUndoStack.empty() || !fWorkingPointList)
        return;
    TQMREditPointList& w = *fWorkingPointList;
    // A copy, since the entry is removed from the stack before it is used.
    const TQMRUndoEntry u = fUndoStack.back();
    fUndoStack.pop_back();
    const int a = u.UIndex;
    switch (u.UAction) {
    case uaAddPoint:
        deleteLine(a);
        // After the deletion the old first line is back on line a, so its action is restored there
        // and not on a + 1.
        if (u.ULastActionNext != daNone) {
            checkIndex(a);
            w.setPointAction(a, u.ULastActionNext);
        }
        break;
    case uaMovePoint:
        checkIndex(a);
        // Only the point is put back; a move leaves the action alone.
        w.setPoint(a, u.UPoint);
        break;
    case uaDeletePoint:
        insertLine(u.ULastAction, u.UPoint, a);
        for (auto it = u.UNeighbours.rbegin(); it != u.UNeighbours.rend(); ++it) {
            checkIndex(it->first);
            w.setPointAction(it->first, it->second);
        }
        break;
    case uaChangeToArc:
        if (u.ULastActionNext != daNone) {
            checkIndex(a + 1);
            w.setPointAction(a + 1, u.ULastActionNext);
        } else {
            deleteLine(a + 1);
        }
        checkIndex(a);
        w.setPointAction(a, u.ULastAction);
        break;
    case uaRepair: setWorkingLines(u.ULines); break;
    }
    w.setIndex(-1);
    // The selection's neighbours are read again on the next selection.
    fSelectedPoint = -1;
}

int TQMREditObject::FindPoint(const TQMRRealPoint& APoint, int AStartIndex) const
{
    // The -1 for a negative start lets the repair pass on the result of a failed search without
    // testing it.
    if (AStartIndex < 0 || !fPointList || AStartIndex >= fPointList->Count() || AStartIndex >= PointCount())
        return -1;
    const auto& lines = fWorkingPointList->ParsedLines();
    for (int i = AStartIndex; i < static_cast<int>(lines.size()); ++i)
        if (SameRealPoint(lines[static_cast<std::size_t>(i)].point, APoint))
            return i;
    return -1;
}

// ---------------------------------------------------------------------------
// Simplicity test and repair
// ---------------------------------------------------------------------------

bool TQMREditObject::IsSimple()
{
    runSimplicityTest();
    // A copy with fewer than three edges also counts as simple, because the test leaves the result
    // at 0 for it.
    return FIntersectResult == 0;
}

void TQMREditObject::runSimplicityTest()
{
    FIntersectResult = 0;
    FIntersectIndex1 = 0;
    FintersectIndex2 = 0;
    const int cellLines = fPointList ? fPointList->Count() : 0;
    // Outline points start at index 1; entry 0 stays unused. next is the first free index, so next
    // - 1 is the number of points.
    FPoly.assign(static_cast<std::size_t>(std::max(cellLines, PointCount())) + 2, TPolyArrayEntry{});
    int next = 1;
    const auto append = [&](const RXYCoord& p) {
        // The starting size counts one entry for each line, but expanded arcs add more, so the
        // array may have to grow here.
        if (FPoly.size() < static_cast<std::size_t>(next) + 1)
            FPoly.resize(static_cast<std::size_t>(next) * 2 + 2);
        FPoly[static_cast<std::size_t>(next)] = TPolyArrayEntry{p, false};
        ++next;
    };
    if (fWorkingPointList) {
        const auto& lines = fWorkingPointList->ParsedLines();
        // The rounded points are kept by line and rounded again only where
        // a point changed (a drag changes one line).
        constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
        // New entries start as NaN, which equals nothing, so the comparison below fails for them
        // and they get rounded. Entries are kept by line number, so after an insertion the shifted
        // lines are rounded again too.
        fRounded.resize(lines.size(), TRoundedPoint{kUnset, kUnset, RXYCoord{}});
        const double tolerance = GKernel.Tolerance2; // SamePolyPoint, read once
        RXYCoord middle{};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            TRoundedPoint& r = fRounded[i];
            if (!(r.X == lines[i].point.X && r.Y == lines[i].point.Y)) {
                r.X = lines[i].point.X;
                r.Y = lines[i].point.Y;
                r.Rounded = RXYCoord{round4(r.X), round4(r.Y)};
            }
            const RXYCoord& p = r.Rounded;
            switch (lines[i].action) {
            // The middle point gives no outline point itself; it waits for the daArc3 line, which
            // expands the arc from the last outline point through it.
            case daArc2: middle = p; break;
            case daArc3:
                if (next > 1) {
                    AddArcPoints(FPoly, next, FPoly[static_cast<std::size_t>(next) - 1].Coord, middle, p);
                    break;
                }
                // An arc end with no point before it has no start to expand from and is taken as a
                // plain point.
                append(p);
                break;
            default: {
                const RXYCoord* last = next > 1 ? &FPoly[static_cast<std::size_t>(next) - 1].Coord : nullptr;
                // A point within the tolerance of the one before it is dropped, as it would give
                // an edge of almost no length. The outline may therefore have fewer points than
                // the copy has lines.
                if (i == 0 || !last || !(std::abs(p.X - last->X) <= tolerance && std::abs(p.Y - last->Y) <= tolerance))
                    append(p);
                break;
            }
            }
        }
    }
    // Too few edges to enclose anything: the result stays 0, and the next test has no earlier
    // outline to build on.
    if (BuildEdgeList(FLines, FPoly, next - 1) < 3) {
        fHaveSimple = false;
        return;
    }
    int i = 0;
    int j = 0;
    bool meets = false;
    std::vector<int> changed;
    if (fHaveSimple && fSimpleLines.size() == FLines.size()) {
        // Edges are compared by position, so this needs equal counts; an added or removed edge
        // leads to the full test. Collecting stops at the 17th difference, which is enough to rule
        // out the short test.
        for (std::size_t k = 0; k < FLines.size() && changed.size() <= kFewChangedEdges; ++k)
            if (!SameEdge(FLines[k], fSimpleLines[k]))
                changed.push_back(static_cast<int>(k));
    }
    if (fHaveSimple && fSimpleLines.size() == FLines.size() && changed.size() <= kFewChangedEdges) {
        // The outline before was simple: only pairs with a changed edge can
        // meet now.
        TLineArray old;
        // The former edges are copied out in the order of changed, because the index is updated
        // from them and fSimpleLines is overwritten below.
        old.reserve(changed.size());
        for (const int c : changed)
            old.push_back(fSimpleLines[static_cast<std::size_t>(c)]);
        UpdateEdgeIndex(FLines, changed, old, fSimpleIndex);
        meets = ChangedEdgeMeets(FLines, fSimpleIndex, changed, i, j);
        // Overwritten even if the edges meet. That does no harm, because fHaveSimple then becomes
        // false and the next test starts from all edges.
        for (const int c : changed)
            fSimpleLines[static_cast<std::size_t>(c)] = FLines[static_cast<std::size_t>(c)];
    } else {
        meets = AnyEdgePairMeets(FLines, i, j);
        if (!meets) {
            // Kept only for a simple outline, since the short test relies on the unchanged edges
            // not meeting each other.
            fSimpleLines = FLines;
            BuildEdgeIndex(fSimpleLines, fSimpleIndex);
        }
    }
    fHaveSimple = !meets;
    if (meets) {
        // The pair reported is the first in edge order, which the repair
        // rules depend on.
        FIntersectResult = FindEdgeIntersection(FLines, FIntersectIndex1, FintersectIndex2);
        // The tests above found a pair but the ordered search reports none. Their pair is then
        // given as a crossing, so that the outline does not pass as simple.
        if (FIntersectResult == 0) {
            FIntersectResult = 3;
            FIntersectIndex1 = i;
            FintersectIndex2 = j;
        }
    }
}

bool TQMREditObject::closedCheck()
{
    TQMREditPointList& w = *fWorkingPointList;
    bool appended = false;
    if (w.Count() > 0) {
        const TQMRRealPoint a = w.getPoint(0);
        const TQMRRealPoint b = w.getPoint(w.Count() - 1);
        if (a.X != b.X || a.Y != b.Y) {
            // Added straight to the copy without an undo step and removed again after the test.
            // FLines still holds the edges of the closed outline, which the repair reads.
            w.AddPoint(daClose, a);
            appended = true;
        }
    }
    runSimplicityTest();
    if (appended)
        w.Delete(w.Count() - 1);
    return FIntersectResult == 0;
}

int TQMREditObject::RepairComplexPoly()
{
    if (!fWorkingPointList)
        return 0;
    if (closedCheck())
        return 0;
    TQMREditPointList& w = *fWorkingPointList;
    const QStringList before = workingLines();
    const std::size_t undoDepth = fUndoStack.size();
    int passes = 0;
    int fixes = 0;
    bool fixed = true;
    // Ends when the outline is simple, when no rule below applied in a pass, or after 500 passes,
    // as one fix can create a new crossing.
    while (fixed && passes < 500 && FIntersectResult != 0) {
        ++passes;
        fixed = false;
        const int r = FIntersectResult;
        const int edges = static_cast<int>(FLines.size());
        const TQMRLine E1 = FLines[static_cast<std::size_t>(FIntersectIndex1)];
        const TQMRLine E2 = FLines[static_cast<std::size_t>(FintersectIndex2)];
        if (r == 1) {
            const int a = FindPoint(E1.pt1, 0);
            // Searched from a on, so b is never below a; deleting b first leaves the number of a
            // valid.
            const int b = FindPoint(E2.pt0, a);
            if (a >= 0 && b >= 0) {
                DeletePoint(b);
                DeletePoint(a);
                fixed = true;
            }
        } else if (r == 2) {
            const int a = FindPoint(E1.pt1, 0);
            const int b = FindPoint(E2.pt0, 0);
            const int c = FindPoint(E2.pt1, 0);
            // Applies only to three lines in a row, such as 4, 5 and 6, deleted from the highest
            // down so that the lower numbers hold.
            if (a >= 0 && b == a + 1 && c == b + 1) {
                DeletePoint(c);
                DeletePoint(b);
                DeletePoint(a);
                fixed = true;
            }
        } else if (r == 3 && FIntersectIndex1 == 0 && FintersectIndex2 == edges - 2) {
            // The first edge meets the last but one, for example edges 0 and 4 of 6. Deleting the
            // last point replaces the final two edges with one.
            DeletePoint(w.Count() - 1);
            fixed = true;
        } else if (r == 3) {
            // A result of -1 means that the edge's end is no working line, as for the points
            // between the ends of an expanded arc. The rules below need such an end; if all four
            // are found, nothing is changed and the loop stops.
            const int iD = FindPoint(E1.pt0, 0);
            const int iA = FindPoint(E1.pt1, 0);
            const int iB = FindPoint(E2.pt0, 0);
            const int iC = FindPoint(E2.pt1, 0);
            if ((iB < 0 || iC < 0) && iD >= 0 && iD < edges - 1) {
                if (iA >= 0) {
                    insertLine(w.getPointAction(iA), E2.pt1, iA + 1);
                    w.setPointAction(iA, daLine);
                    fixed = true;
                }
            } else if ((iD < 0 || iA < 0) && iC >= 1) {
                insertLine(w.getPointAction(iC - 1), E1.pt0, iC - 1);
                w.setPointAction(iC, daLine);
                fixed = true;
            } else if ((iD < 0 || iA < 0) && iC == 0) {
                w.setPointAction(0, daMove);
                insertLine(daLine, E1.pt1, 1);
                fixed = true;
            }
        }
        if (fixed)
            ++fixes;
        // Rebuilds FLines and the result, on which the loop condition and the next pass depend.
        closedCheck();
    }
    const bool simple = FIntersectResult == 0;
    // The whole repair is one undo step back to the copy before it.
    fUndoStack.resize(undoDepth);
    // Compared as text, so a repair that changed nothing adds no undo step.
    if (workingLines() != before) {
        TQMRUndoEntry u;
        u.UAction = uaRepair;
        u.ULines = before;
        pushUndo(std::move(u));
    }
    // The lists still describe the temporarily closed outline. They are emptied, so Lines() has no
    // edges after a repair run, and the next test looks at all edges.
    FLines.clear();
    FPoly.clear();
    fHaveSimple = false;
    if (simple) {
        message(QStringLiteral("Complex area repaired."), mtConfirmation);
        return 1;
    }
    // A run stopped by the pass limit gets the general failure text, even if some fixes were made.
    if (fixes > 0 && passes < 500)
        message(QStringLiteral("Fixed ") + QString::number(fixes) +
                    QStringLiteral(" problems, but unable to completely repair complex area."),
                mtWarning);
    else
        message(QStringLiteral("Unable to repair complex area."), mtWarning);
    return 2;
}

void TQMREditObject::message(const QString& Text, TMsgDlgType Type)
{
    // Without a handler the text is dropped, and the caller has just the return value of
    // RepairComplexPoly to go by.
    if (!FOnMessage)
        return;
    int result = 0;
    FOnMessage(QStringLiteral("Repair Complex Area"), Text, Type, TMsgDlgButtons{mbOK}, 0, mbRetry, result, this);
}

QStringList TQMREditObject::workingLines() const
{
    QStringList out;
    if (fWorkingPointList)
        for (int i = 0; i < fWorkingPointList->Count(); ++i)
            out << fWorkingPointList->Strings(i);
    return out;
}

// Puts back the stored text of the lines and not parsed points, so undoing a repair returns them
// character for character.
void TQMREditObject::setWorkingLines(const QStringList& Lines)
{
    TQMREditPointList& w = *fWorkingPointList;
    w.Clear();
    for (const QString& s : Lines)
        w.Add(s);
}

// ---------------------------------------------------------------------------
// Whole-figure operations
// ---------------------------------------------------------------------------

void TQMREditObject::appendWorking(double DX, double DY)
{
    const auto& lines = fWorkingPointList->ParsedLines();
    // Copied first: appending to the cell never reads the working copy.
    const std::vector<TQMRPointList::ParsedLine> copy(lines.begin(), lines.end());
    for (const auto& l : copy)
        fPointList->AddPoint(l.action, MakeRealPoint(l.point.X + DX, l.point.Y + DY));
}

void TQMREditObject::MoveObject(double AX, double AY)
{
    if (!fWorkingPointList || !fPointList || PointCount() == 0)
        return;
    // Every point moves by the same offset. With the first point at (10, 5) and a target of (40,
    // 20) that is (30, 15), so (12, 9) goes to (42, 24).
    const TQMRRealPoint first = fWorkingPointList->getPoint(0);
    deleteFigureLines();
    appendWorking(AX - first.X, AY - first.Y);
}

void TQMREditObject::CopyObject(double AX, double AY)
{
    if (!fWorkingPointList || !fPointList || PointCount() == 0)
        return;
    const TQMRRealPoint first = fWorkingPointList->getPoint(0);
    // Same offset as in MoveObject, but the original lines stay where they are.
    appendWorking(AX - first.X, AY - first.Y);
}

void TQMREditObject::RotateObject(double AAngle, bool AMirrorHoriz, bool AMirrorVert)
{
    if (!fWorkingPointList || !fPointList || PointCount() == 0)
        return;
    TQMREditPointList& w = *fWorkingPointList;
    const int n = w.Count();
    // The centre of the distinct points: a closing point on the first one
    // would pull the centre towards that corner.
    int counted = n;
    // For a square of side 10 from (0, 0), stored with its closing point, four points give the
    // centre (5, 5); all five would give (4, 4).
    if (n > 1) {
        const TQMRRealPoint a = w.getPoint(0);
        const TQMRRealPoint b = w.getPoint(n - 1);
        if (a.X == b.X && a.Y == b.Y)
            counted = n - 1;
    }
    double cx = 0;
    double cy = 0;
    for (int i = 0; i < counted; ++i) {
        const TQMRRealPoint p = w.getPoint(i);
        cx += p.X;
        cy += p.Y;
    }
    cx /= counted;
    cy /= counted;
    constexpr double pi = std::numbers::pi;
    for (int i = 0; i < n; ++i) {
        const TQMRRealPoint p = w.getPoint(i);
        TQMRRealPoint q = p;
        // One operation per call: the horizontal mirror wins over the vertical one, and the angle
        // counts only if neither is set. With cy = 10, a point at Y = 4 goes to 16.
        if (AMirrorHoriz) {
            q.Y = 2 * cy - p.Y;
        } else if (AMirrorVert) {
            q.X = 2 * cx - p.X;
        } else {
            // The point is turned in polar form: its distance from the centre stays and only the
            // angle grows.
            const double r = std::hypot(p.X - cx, p.Y - cy);
            double theta = std::atan2(p.Y - cy, p.X - cx) + AAngle;
            // Brings the angle back to between -pi and pi: 3.0 + 1.0 = 4.0 becomes about -2.283,
            // the same direction.
            while (theta > pi)
                theta -= 2 * pi;
            while (theta < -pi)
                theta += 2 * pi;
            q = MakeRealPoint(cx + r * std::cos(theta), cy + r * std::sin(theta));
        }
        // The closing point is turned like the others, though it did not count for the centre, so
        // the figure stays closed.
        w.setPoint(i, q);
    }
    deleteFigureLines();
    appendWorking(0, 0);
}
