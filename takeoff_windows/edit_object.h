#pragma once
// TQMREditObject: edits one figure (object) of a cell's point list.
//
// Initialize takes a working copy of the figure's lines (parsed and written
// again in the point list's coordinate format: action, x, y; any further
// fields are dropped). The point edits (AddPoint, NewPoint,
// UpdateSelectedPoint, DeleteSelectedPoint, ChangeToArc, RepairComplexPoly)
// work on that copy and each pushes one undo step; Undo takes them back in
// order down to the exact starting text. FinishEdit(true) writes the copy
// back in place of the figure, FinishEdit(false) drops it and leaves the cell
// untouched. MoveObject, CopyObject and RotateObject change the cell at once
// (the figure is appended at the end of the cell).
//
//   TQMREditObject e;
//   e.Initialize(&cellPoints, 3, taArea, true);   // the area holding line 3
//   e.setSelectedPoint(1);
//   e.UpdateSelectedPoint(MakeRealPoint(40, 20));
//   e.Undo();                                      // back to the start
//   e.FinishEdit(false);
//
// Index errors on the working copy raise eCellRefException "Invalid Point
// List index". Messages of the repair go out through OnMessageEvent when one
// is assigned. Model code: no widget header.
#include "foundation/geometry.h"
#include "foundation/qmr_base_const.h"
#include "takeoff_model/point_list.h"
#include "takeoff_model/polygon_kernel.h"

#include <QStringList>

#include <memory>
#include <vector>

// RepairComplexPoly gave a result it never gives (the window's repair run).
class eInvalidRepairReturn : public Exception {
public:
    using Exception::Exception;
};

enum TQMRUndoAction : std::uint8_t {
    uaAddPoint = 0,
    uaMovePoint = 1,
    uaDeletePoint = 2,
    uaChangeToArc = 3,
    // A repair: the working copy from before it is kept whole.
    uaRepair = 4,
};

// One undoable step.
struct TQMRUndoEntry {
    TQMRUndoAction UAction = uaAddPoint;
    int UIndex = 0;                // line of the working copy
    TDrawAction ULastAction = daNone; // action of line UIndex before the step
    TQMRRealPoint UPoint;          // point of line UIndex before the step
    // uaChangeToArc: action of line UIndex + 1 before the step (daNone when
    // the step appended that line). uaAddPoint: the action line UIndex + 1
    // had before an insertion on an area's closing edge changed it (daNone
    // when nothing changed).
    TDrawAction ULastActionNext = daNone;
    // uaDeletePoint: the neighbours' actions the deletion changed, as (line
    // before the deletion, former action).
    std::vector<std::pair<int, TDrawAction>> UNeighbours;
    // uaRepair: the working copy before the repair.
    QStringList ULines;
};
using TQMRUndoArray = std::vector<TQMRUndoEntry>;

class TQMREditObject : public TObject {
public:
    TQMREditObject();
    ~TQMREditObject() override;
    TQMREditObject(const TQMREditObject&) = delete;
    TQMREditObject& operator=(const TQMREditObject&) = delete;

    // --- properties -------------------------------------------------------
    // The selected line may become the middle point of an arc.
    bool AllowArc() const;
    // The selected point may be deleted.
    bool AllowDelete() const;
    // Points may be inserted (continuous lines, areas, highlights that are
    // no circle or rectangle).
    bool AllowInsert() const { return fAllowDelete; }
    bool AllowUndo() const { return !fUndoStack.empty(); }
    bool Busy() const { return fBusy; }
    void setBusy(bool v) { fBusy = v; }
    bool Dragging() const { return fDragging; }
    void setDragging(bool v) { fDragging = v; }
    int StartIndex() const { return fStartIndex; }
    void setStartIndex(int v) { fStartIndex = v; }
    int EndIndex() const { return fEndIndex; }
    void setEndIndex(int v) { fEndIndex = v; }
    // The last simplicity test: 0 simple, 1 an edge runs back over the one
    // before it, 3 two edges cross; the two edges (indexes into Lines()).
    int IntersectResult() const { return FIntersectResult; }
    void setIntersectResult(int v) { FIntersectResult = v; }
    int IntersectIndex1() const { return FIntersectIndex1; }
    void setIntersectIndex1(int v) { FIntersectIndex1 = v; }
    int intersectIndex2() const { return FintersectIndex2; }
    void setintersectIndex2(int v) { FintersectIndex2 = v; }
    const TLineArray& Lines() const { return FLines; }
    // Runs the simplicity test now: no two edges of the working copy's
    // outline (arcs expanded, closing edge included) meet.
    bool IsSimple();
    void setLocaleSettings(const platform::FormatSettings& v);
    TTabletAction ObjectType() const { return fObjectType; }
    void setObjectType(TTabletAction v) { fObjectType = v; }
    int PointCount() const;
    TQMRPointList* PointList() const { return fPointList; }
    void setPointList(TQMRPointList* v) { fPointList = v; }
    // The working copy (null outside an edit).
    TQMREditPointList* WorkingPointList() const { return fWorkingPointList.get(); }
    int SelectedPoint() const { return fSelectedPoint; }
    // Nothing when v is the selection. Otherwise v becomes the selection; for
    // a line of the working copy its neighbours (wrapping round) and actions
    // are read and the line becomes the copy's current line.
    void setSelectedPoint(int v);
    TQMRRealPoint SelectedPointReal() const;
    TQMRRealPoint SelectedPoint_Next() const { return FSelectedPoint_Next; }
    TQMRRealPoint SelectedPoint_Previous() const { return FSelectedPoint_Prev; }
    TDrawAction SelectedAction() const { return fSelectedAction; }
    TDrawAction SelectedAction_Next() const { return fSelectedAction_Next; }
    TDrawAction SelectedAction_Previous() const { return fSelectedAction_Prev; }
    const TQMRMessageDialogEvent& OnMessageEvent() const { return FOnMessage; }
    void setOnMessageEvent(const TQMRMessageDialogEvent& v) { FOnMessage = v; }
    const TQMRUndoArray& UndoStack() const { return fUndoStack; }

    // --- operations ---------------------------------------------------------
    // Starts an edit of the figure holding line AIndex of APointList (any
    // earlier working copy is released). With AEditing an area's or
    // highlight's closing point (exactly equal to its first) is left out.
    void Initialize(TQMRPointList* APointList, int AIndex, TTabletAction AObjectType, bool AEditing);
    // Ends the edit; with SaveChanges the working copy replaces the figure
    // (an area gets its closing point back, a highlight its end line).
    void FinishEdit(bool SaveChanges);
    // Inserts a line at the selection (or at AIndex) as one undo step.
    void AddPoint(TDrawAction AAction, const TQMRRealPoint& APoint);
    void AddPoint(TDrawAction AAction, const TQMRRealPoint& APoint, int AIndex);
    // Inserts APoint on the nearest edge and selects it; false (nothing
    // changed) when no edge has APoint within its X or Y range.
    bool NewPoint(const TQMRRealPoint& APoint);
    // Moves the selected point.
    void UpdateSelectedPoint(const TQMRRealPoint& Value);
    void DeletePoint(int AIndex);
    // Deletes the selected point; the neighbours take over what it started
    // or ended (a path's start, an arc, a curve, a highlight or an arrow).
    void DeleteSelectedPoint();
    // Line AIndex becomes the middle point of an arc to the next line (to
    // the first point, appended, for the last line).
    void ChangeToArc(int AIndex);
    void Undo();
    // The first working line from AStartIndex whose point is the same as
    // APoint within twice the kernel tolerance; -1 when none.
    int FindPoint(const TQMRRealPoint& APoint, int AStartIndex) const;
    // 0 already simple, 1 repaired, 2 not (completely) repaired. One undo step.
    int RepairComplexPoly();
    // The figure placed with its first point on (AX, AY): moved to the end of
    // the cell, or a copy appended there.
    void MoveObject(double AX, double AY);
    void CopyObject(double AX, double AY);
    // Rotates (radians) or mirrors the figure about the centre of its
    // distinct points, then moves it to the end of the cell.
    void RotateObject(double AAngle, bool AMirrorHoriz, bool AMirrorVert);

private:
    // Raises eCellRefException for a line outside the working copy.
    void checkIndex(int Index) const;
    bool inRange(int Index) const;
    void pushUndo(TQMRUndoEntry Entry) { fUndoStack.push_back(std::move(Entry)); }
    // The working copy's line without undo (a checked insert and delete).
    void insertLine(TDrawAction AAction, const TQMRRealPoint& APoint, int AIndex);
    void deleteLine(int AIndex);
    // The outline of the working copy into FPoly and FLines, and the test.
    void runSimplicityTest();
    // The repair's closed check: the test on the outline closed by a
    // temporary daClose line when it is open.
    bool closedCheck();
    // Appends the working lines, moved by (DX, DY), to the cell.
    void appendWorking(double DX, double DY);
    void deleteFigureLines();
    QStringList workingLines() const;
    void setWorkingLines(const QStringList& Lines);
    void message(const QString& Text, TMsgDlgType Type);

    int fEndIndex = -1;
    TTabletAction fObjectType = taNone;
    int fStartIndex = -1;
    TQMRPointList* fPointList = nullptr; // not owned
    std::unique_ptr<TQMREditPointList> fWorkingPointList;
    bool fAllowDelete = false;
    bool fDragging = false;
    int fSelectedPoint = -1;
    TQMRRealPoint FSelectedPoint_Next;
    TQMRRealPoint FSelectedPoint_Prev;
    TDrawAction fSelectedAction_Next = daNone;
    TDrawAction fSelectedAction = daNone;
    TDrawAction fSelectedAction_Prev = daNone;
    bool fBusy = false;
    TQMRUndoArray fUndoStack;
    TNewPolyArray FPoly;
    TLineArray FLines;
    int FIntersectResult = 0;
    int FIntersectIndex1 = 0;
    int FintersectIndex2 = 0;
    TQMRMessageDialogEvent FOnMessage;
    platform::FormatSettings fLocaleSettings = platform::FormatSettings::Invariant();
    // The edges of the last simple outline and their index: a test after a
    // few edges changed looks at those edges only.
    TLineArray fSimpleLines;
    // The rounded point of each working line, with the point it came from.
    struct TRoundedPoint {
        double X;
        double Y;
        RXYCoord Rounded;
    };
    std::vector<TRoundedPoint> fRounded;
    TEdgeIndex fSimpleIndex;
    bool fHaveSimple = false;
};
