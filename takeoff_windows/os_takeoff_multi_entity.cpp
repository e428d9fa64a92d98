// Entity takeoff in the multi-drawing window: with entity selection on, one
// click on a CAD or PDF entity takes its points as the takeoff. The viewer
// hands the entity's points one by one (OnIteratePoint); each becomes a point
// line of the current function, with the curve and arc actions of PDF paths,
// section segments between consecutive points and the negative start.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/vector_viewer.h"
#include "drawing_management/shell_open.h"
#include "foundation/adv_message.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/point_list.h"

namespace {
int pointLines(const TQMRPointList* list) { return list ? list->Count() : 0; }
} // namespace

bool TfrmAdvOSTakeoffMulti::TakesEntity() const
{
    if (fTabletAction != taCount && fTabletAction != taContLine && fTabletAction != taSecLine &&
        fTabletAction != taArea)
        return false;
    TQMRCustomViewer* v = SelectedViewer();
    if (!v || !(v == DXFViewer || QMRDrawListOS1->ViewerType() == tv_Vector))
        return false;
    return v->SelectEntityEnable() && v->SupportsEntitySnap() && !QMRDrawListOS1->ShowPoints();
}

void TfrmAdvOSTakeoffMulti::TakeoffFromEntity()
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    const int points = v->EntityCount();
    QString invalid;
    switch (fTabletAction) {
    case taCount:
        if (points != 1)
            invalid = QStringLiteral(") is invalid for a count.");
        break;
    case taContLine:
        if (points < 2)
            invalid = QStringLiteral(") is invalid for an continuous line.");
        break;
    case taSecLine:
        if (points < 2)
            invalid = QStringLiteral(") is invalid for a section line.");
        break;
    case taArea:
        if (points < 3)
            invalid = QStringLiteral(") is invalid for an area.");
        break;
    default: return;
    }
    if (!invalid.isEmpty()) {
        QMRShowMessage(QStringLiteral("Select Entity"),
                       QStringLiteral("The selected entity (") + v->EntityType() + invalid, mtError,
                       TMsgDlgButtons{mbOK}, 0);
        setButton(ba_NoButton);
        RubberBandOff();
        return;
    }

    // The whole entity is added before the viewer paints again, so a long
    // path costs one repaint, not one per point.
    const bool inhibited = v->PaintInhibit();
    v->setPaintInhibit(true);
    PlayPointSound();
    TViewerTakeoffMode mode = tm_None;
    switch (fTabletAction) {
    case taCount: mode = tm_Point; break;
    case taContLine:
    case taSecLine: mode = tm_Line; break;
    case taArea: mode = tm_Area; break;
    default: break;
    }
    // The CAD viewer forgets its selected entity when its mode changes, and
    // the points it hands over do not depend on the mode: it gets the mode
    // after the points. The PDF viewer picks a count's point by the mode.
    const bool cadViewer = v == DXFViewer;
    if (!cadViewer && v->TakeoffMode() != mode)
        v->setTakeoffMode(mode);
    if (v == LEADViewer)
        LEADViewer->SetWorkingEntity();
    v->IterateEntityPoints();
    if (cadViewer && v->TakeoffMode() != mode)
        v->setTakeoffMode(mode);
    // Painting again renders the view once, the takeoff on top.
    v->setPaintInhibit(inhibited);
}

void TfrmAdvOSTakeoffMulti::ViewerIteratePoint(const TFPoint& thePoint, bool FirstPoint, bool LastPoint,
                                               int PointType)
{
    const double X = thePoint.X;
    const double Y = thePoint.Y;
    switch (fTabletAction) {
    case taCount:
        // A count point as a click adds it.
        TfrmAdvDigCtrl_VB::CapturePoint(X, Y, false);
        break;
    case taContLine:
    case taArea: {
        TDrawAction action;
        switch (PointType) {
        case ept_Curve2: action = daBez2; break;
        case ept_Curve3: action = daBez3; break;
        case ept_Curve4: action = daBez4; break;
        case ept_Arc2: action = daArc2; break;
        case ept_Arc3: action = daArc3; break;
        default:
            if (FirstPoint)
                action = fDrawList->Negative() ? daNegMove : daMove;
            else if (LastPoint)
                action = daClose;
            else
                action = daLine;
            break;
        }
        fDrawList->AddPoint(X, Y, action);
        setCount(fDrawList->CalcCountValue() + 1);
        if (pointLines(fDrawList->CurrentList()) <= 1 || FirstPoint)
            zeroLength();
        else
            showLastSegment(fDrawList->Negative() && fTabletAction != taArea);
        showCount();
        SetDrawAction(action);
        SetFirstPoint(LastPoint);
        if (fTabletAction == taArea && LastPoint)
            CalcArea(true);
        break;
    }
    case taSecLine: {
        // The segments are those of clicked section points; an inner point
        // ends one segment and starts the next.
        const int times = FirstPoint || LastPoint ? 1 : 2;
        for (int i = 0; i < times; ++i)
            TfrmAdvDigCtrl_VB::CapturePoint(X, Y, false);
        break;
    }
    default: break;
    }
}
