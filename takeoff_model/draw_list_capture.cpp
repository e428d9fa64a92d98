// Point capture, hit testing and editing: how the draw list takes the points
// the estimator digitises, finds the point under the mouse and deletes
// points, figures, comments and the last point.
#include "takeoff_model/draw_list.h"

#include "foundation/qmr_strings.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/current_values.h"
#include "takeoff_model/figure_reader.h"

#include <algorithm>
#include <cmath>

namespace {

// The line of `list` under (X, Y): the last one within the square of
// half-width rad (strict comparisons); -1 when none.
int hitLine(const TQMRPointList& list, double X, double Y, double rad)
{
    // The scan runs to the end instead of stopping at the first match, so of several lines sharing
    // a spot the one added last wins. With rad 5 around a point at X = 10, an X of 14.9 hits and
    // 15 does not; a rad of 0 never hits.
    int hit = -1;
    for (int i = 0; i < list.Count(); ++i) {
        const TQMRRealPoint p = list.getPoint(i);
        if (rad > std::abs(p.X - X) && rad > std::abs(p.Y - Y))
            hit = i;
    }
    return hit;
}

} // namespace

// ---------------------------------------------------------------------------
// Adding points

void TQMRCustomDrawList::AddPoint(double X, double Y, TDrawAction theAction)
{
    TQMRPointList* list = CurrentList();
    if (!list)
        return;
    // Cleared before the list is extended, so the test further down sees only a redraw asked for
    // by the calls in between; in that case the whole drawing is painted instead of just the new
    // piece.
    bRedraw = false;
    list->Add(list->MakePointLine(theAction, TQMRRealPoint{X, Y}));
    list->setIndex(list->Count() - 1);
    // A daCircle3 point does not widen the drawing's range; every other action does, with its
    // coordinates rounded to whole numbers.
    if (theAction != daCircle3) {
        ExtendRangeX(platform::RoundToInt(X));
        ExtendRangeY(platform::RoundToInt(Y));
    }
    fLastDrawAction = theAction;

    // The new piece is drawn at once; no other handler runs in between, so
    // nothing can change the lists while they are being extended.
    if (bRedraw) {
        Draw();
    } else {
        const bool area = TabletAction() == taArea;
        const bool white = area ? false : fNegative;
        // The step is worked out after Add, because Count() - 1 must already name the new line.
        const TFigureStep s = FigureStepOf(list->Count() - 1, theAction, TQMRRealPoint{X, Y});
        switch (s.Role) {
        case TFigureRole::Start:
        case TFigureRole::HighlightStart: MoveToPoint(X, Y); break;
        case TFigureRole::CircleStart:
        case TFigureRole::RectStart:
            // The start of a negative circle or rectangle leaves the pen and
            // the point count where they were.
            if (!s.Negative)
                MoveToPoint(X, Y);
            break;
        case TFigureRole::Point: DrawNewPoint(X, Y); break;
        case TFigureRole::LineTo: DrawLineToPoint(X, Y, white); break;
        // Closing an area paints the whole cell, while other kinds only need the last segment
        // drawn.
        case TFigureRole::Close:
            if (area)
                DrawCell();
            else
                DrawLineToPoint(X, Y, fNegative);
            break;
        case TFigureRole::Middle: SetArcPoint(X, Y); break;
        case TFigureRole::ArcEnd: DrawArcTo(X, Y, s.Line, white); break;
        case TFigureRole::CircleEnd:
        case TFigureRole::RectEnd: Draw(); break;
        case TFigureRole::HighlightLine: DrawLineToPoint(X, Y, false); break;
        case TFigureRole::Markup:
            // A comment or highlight is painted with its cell once its last
            // line is in.
            if (IsFigureEndAction(theAction))
                DrawCell();
            break;
        default: break;
        }
    }

    // Listeners are told last, when the list, its cursor, fLastDrawAction and the painted piece
    // already agree.
    if (OnChangeLastPoint)
        OnChangeLastPoint(this);
    setEdit();
}

// ---------------------------------------------------------------------------
// Hit testing

void TQMRCustomDrawList::markRange(int first, int last, bool Highlight)
{
    TQMRPointList* list = CurrentList();
    if (!list)
        return;
    // Both ends are clamped here, so callers may pass a range that overruns the list; a range that
    // ends before it starts draws nothing.
    first = std::max(first, 0);
    last = std::min(last, list->Count() - 1);
    for (int i = first; i <= last; ++i) {
        const TQMRRealPoint p = list->getPoint(i);
        DrawPointMarker(p.X, p.Y, Highlight);
    }
}

// Selects the line under the mouse and highlights the lines of its whole figure. Nothing is
// repainted while the mouse stays on the same line.
void TQMRCustomDrawList::TestPoint(double X, double Y)
{
    TQMRPointList* list = CurrentList();
    if (!list) {
        fSelectedPoint = -1;
        return;
    }
    const int hit = hitLine(*list, X, Y, fSelectRad);
    if (hit == fSelectedPoint)
        return;
    // The old markers must be put back before the new pick, since PickedFigureLines overwrites the
    // range they are drawn from.
    if (fSelectedPoint != -1 && fSelectedPolyStart != fSelectedPolyEnd)
        markRange(fSelectedPolyStart, fSelectedPolyEnd, false);
    if (hit >= 0) {
        // An action that picks nothing leaves the range as it was.
        PickedFigureLines(*list, hit, fSelectedPolyStart, fSelectedPolyEnd);
        // A figure cut short at either end of the list keeps to its lines.
        fSelectedPolyEnd = std::min(fSelectedPolyEnd, list->Count() - 1);
        // With 10 lines, a range of 7 .. 12 has become 7 .. 9 by now, and a negative start is
        // raised to 0.
        fSelectedPolyStart = std::max(fSelectedPolyStart, 0);
        markRange(fSelectedPolyStart, fSelectedPolyEnd, true);
    }
    fSelectedPoint = hit;
}

// Works like TestPoint, but on fEditPointList and on single points instead of figures. It shares
// fSelectedPoint with TestPoint, and without an edit list it leaves that selection alone.
void TQMRCustomDrawList::TestEditPoint(double X, double Y)
{
    TQMRPointList* list = fEditPointList;
    if (!list)
        return;
    const int hit = hitLine(*list, X, Y, fSelectRad);
    if (hit == fSelectedPoint)
        return;
    // The list may have become shorter since the point was selected, so the old index is checked
    // before its marker is put back.
    if (fSelectedPoint >= 0 && fSelectedPoint < list->Count()) {
        const TQMRRealPoint p = list->getPoint(fSelectedPoint);
        DrawPointMarker(p.X, p.Y, false);
        if (fEditLayer)
            noteEditMarker(RealToScreen(p.X, p.Y), false);
    }
    if (hit >= 0) {
        const TQMRRealPoint p = list->getPoint(hit);
        DrawPointMarker(p.X, p.Y, true);
        if (fEditLayer)
            noteEditMarker(RealToScreen(p.X, p.Y), true);
    }
    fSelectedPoint = hit;
}

// ---------------------------------------------------------------------------
// The selected point

TDrawAction TQMRCustomDrawList::SelectedPointType() const
{
    // The index is checked against the current list because TestEditPoint sets the same field from
    // the edit list, whose length may differ.
    const TQMRPointList* list = CurrentList();
    if (!list || fSelectedPoint < 0 || fSelectedPoint >= list->Count())
        return daNone;
    return list->getPointAction(fSelectedPoint);
}

TQMRRealPoint TQMRCustomDrawList::SelectedPointXY() const
{
    // A default point comes back when nothing valid is selected, and it cannot be told from a real
    // point with the same coordinates.
    const TQMRPointList* list = CurrentList();
    if (!list || fSelectedPoint < 0 || fSelectedPoint >= list->Count())
        return {};
    return list->getPoint(fSelectedPoint);
}

void TQMRCustomDrawList::ChangeSelectedPointXY(TQMRRealPoint& value)
{
    TQMRPointList* list = CurrentList();
    if (!list || fSelectedPoint < 0 || fSelectedPoint >= list->Count())
        return;
    // Through the cursor, so the list's current action and point stay in
    // step with the lines; the fields after the point are kept.
    const int old = list->Index();
    list->setIndex(fSelectedPoint);
    list->setRealPoint(value);
    // A cursor of -1 passes this test and is restored as it was; one past the end becomes -1.
    list->setIndex(old < list->Count() ? old : -1);
}

TQMRRealPoint TQMRCustomDrawList::LastPoint() const
{
    const TQMRPointList* list = CurrentList();
    if (!list || list->Count() == 0)
        return {};
    return list->getPoint(list->Count() - 1);
}

int TQMRCustomDrawList::PointCount() const
{
    const TQMRPointList* list = CurrentList();
    return list ? list->PointCount() : 0;
}

// ---------------------------------------------------------------------------
// Deleting

void TQMRCustomDrawList::DeleteSelectedPoint()
{
    TQMRPointList* list = CurrentList();
    if (fSelectedPoint >= 0 && list) {
        if (fSelectedPoint < list->Count())
            list->DeletePoint(fSelectedPoint);
        // Emptiness is tested first, as the last line's action is read at Count() - 1, which would
        // be -1 here.
        if (list->Count() == 0) {
            fLastDrawAction = daNone;
        } else {
            // Continuous lines and areas count as closed after a deletion, whatever line is now
            // last; other kinds take over the action of that line.
            const TTabletAction kind = TabletAction();
            fLastDrawAction = (kind == taContLine || kind == taArea) ? daClose
                                                                     : list->getPointAction(list->Count() - 1);
        }
    }
    fSelectedPoint = -1;
    if (OnChangeLastPoint)
        OnChangeLastPoint(this);
}

void TQMRCustomDrawList::DeletePoint(double X, double Y)
{
    // TestPoint does the picking, so the deletion uses the same radius and the same last-one-wins
    // rule as the highlight.
    TestPoint(X, Y);
    if (fSelectedPoint >= 0)
        DeleteSelectedPoint();
    // Read again from the last line for every kind of item, replacing what DeleteSelectedPoint has
    // just set, daClose included.
    if (TQMRPointList* list = CurrentList())
        fLastDrawAction = list->Count() > 0 ? list->getPointAction(list->Count() - 1) : daNone;
    fSelectedPoint = -1;
    setShowPoints(false);
    // On a hit this is the second notification, after the one from DeleteSelectedPoint, so a
    // handler must cope with being called twice.
    if (OnChangeLastPoint)
        OnChangeLastPoint(this);
}

void TQMRCustomDrawList::DeleteLast()
{
    TQMRPointList* list = CurrentList();
    if (!list)
        return;
    // A comment or highlight spans several lines, and taking off only its last one would leave it
    // without its end. The call is refused before anything changes, so no notification or repaint
    // follows.
    if (list->Count() > 0 && IsMarkupAction(list->getPointAction(list->Count() - 1))) {
        if (FOnMessage) {
            FMessageResult = 0;
            FOnMessage(QStringLiteral("Annotation"),
                       QStringLiteral("You can not delete an annotation or highlight using delete last point. "
                                      "Select the annotation or highlight and use Delete Object."),
                       mtWarning, TMsgDlgButtons{mbOK}, 0, mbRetry, FMessageResult, this);
        }
        return;
    }
    if (list->Count() > 0) {
        list->Delete(list->Count() - 1);
        list->setIndex(list->Count() - 1);
    }
    fLastDrawAction = list->Count() > 0 ? list->getPointAction(list->Count() - 1) : daNone;
    if (OnChangeLastPoint)
        OnChangeLastPoint(this);
    Draw();
}

void TQMRCustomDrawList::DeleteAll()
{
    if (TQMRPointList* list = CurrentList())
        list->Clear();
    // The totals and their texts are reset even when there is no current list.
    fArea = 0;
    fCount = 0;
    fLength = 0;
    fSubTotal = 0;
    fAreaString.clear();
    fCountString.clear();
    fLengthString.clear();
    fSubTotalString.clear();
    fSegmentString.clear();
    if (OnChangeLastPoint)
        OnChangeLastPoint(this);
    Draw();
}

// ---------------------------------------------------------------------------
// Comments in the point list

void TQMRCustomDrawList::DeleteAnnotation(int StartPoint)
{
    TQMRPointList* list = CurrentList();
    if (!list || StartPoint < 0)
        return;
    bool endDeleted = false;
    while (StartPoint < list->Count() && !endDeleted) {
        // The action is read before the deletion, since afterwards the index names a different
        // line.
        const TDrawAction a = list->getPointAction(StartPoint);
        if (!IsCommentAction(a))
            break;
        list->Delete(StartPoint);
        endDeleted = a == daAnnotateEnd;
    }
    // The cursor may name a line that has gone.
    if (list->Index() >= list->Count())
        list->setIndex(list->Count() - 1);
}

QString TQMRCustomDrawList::GetAnnotateLine(int iLine, bool& bReturn)
{
    bReturn = false;
    const TQMRPointList* list = CurrentList();
    // The final line of the list is turned away too, because the answer depends on the line after
    // it.
    if (!list || iLine < 0 || iLine + 1 >= list->Count())
        return {};
    QString line = list->Strings(iLine);
    // Each call takes one leading field off line in place; what is left after three is the comment
    // text.
    PopComma(line);
    PopComma(line);
    PopComma(line);
    // Tells the caller whether the comment goes on, judged by the next line's action and not by
    // this one's.
    bReturn = list->getPointAction(iLine + 1) == daAnnotateLine;
    return line;
}

// ---------------------------------------------------------------------------
// The copy outline

void TQMRCustomDrawList::InitCopyCursor()
{
    // One slot is made for each line of the edit list, so AddCopyPoint can fill them by index in
    // any order. FinalizeCopyCursor is called once they are filled.
    const int n = fEditPointList ? fEditPointList->Count() : 0;
    fCopyCursor.Count = n;
    fCopyCursor.Cursor.assign(static_cast<size_t>(n), TPoint());
}

void TQMRCustomDrawList::AddCopyPoint(int AIndex, TPoint& APoint)
{
    // An index outside the prepared slots is ignored; the array never grows here.
    if (AIndex >= 0 && AIndex < fCopyCursor.Count && AIndex < static_cast<int>(fCopyCursor.Cursor.size()))
        fCopyCursor.Cursor[static_cast<size_t>(AIndex)] = APoint;
}

void TQMRCustomDrawList::FinalizeCopyCursor()
{
    const int n = std::min(fCopyCursor.Count, static_cast<int>(fCopyCursor.Cursor.size()));
    if (n > 0) {
        // Taken as a copy, because the first pass of the loop turns slot 0 into (0, 0) and a
        // reference would then shift nothing else. Points (100, 50) and (130, 70) become (0, 0)
        // and (30, 20), offsets from the first point.
        const TPoint first = fCopyCursor.Cursor[0];
        for (int k = 0; k < n; ++k)
            fCopyCursor.Cursor[static_cast<size_t>(k)] -= first;
    }
    // Set even when there were no points, so this flag alone does not promise a non-empty outline.
    fCopyCursor.Allocated = true;
}

void TQMRCustomDrawList::setCopyObject(bool v)
{
    if (v == fCopyObject)
        return;
    fCopyObject = v;
    // Leaving copy mode drops the outline; entering it builds nothing, which is left to
    // InitCopyCursor.
    if (!v)
        ReleaseCopyCursor();
}

void TQMRCustomDrawList::ReleaseCopyCursor()
{
    fCopyCursor.Cursor.clear();
    fCopyCursor.Allocated = false;
    fCopyCursor.Count = 0;
}
