// The multi-drawing takeoff window: where a point lands and what the mouse
// shows on the way. A point snaps to the nearest entity point of a CAD
// drawing or vector PDF page while Snap to Entity Pt. is on, else to the
// chosen angle or grid from the figure's last point. While the mouse moves,
// the viewer finds the entity under it (which it outlines in the selection
// colour through the draw list) and the rubber band ends on the snapped
// point with the snap box.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/vector_viewer.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_windows/os_snap.h"

#include <QComboBox>
#include <QMenu>
#include <QToolBar>

#include <algorithm>

namespace {

bool oneOf(TTabletAction a, std::initializer_list<TTabletAction> set)
{
    return std::find(set.begin(), set.end(), a) != set.end();
}

QRect around(std::initializer_list<TPoint> points, int pen)
{
    QRect r;
    for (const TPoint& p : points)
        r = r.united(QRect(p, QSize(1, 1)));
    const int m = pen + 2;
    return r.adjusted(-m, -m, m, m);
}

} // namespace

void TfrmAdvOSTakeoffMulti::CreateEntityDrawing()
{
    DXFViewer->OnDrawSelectedCurve = [this](TFPoint P0, TFPoint P1, TFPoint A0, TFPoint A1, TObject*) {
        DXFViewerDrawSelectedCurve(P0, P1, A0, A1);
    };
    DXFViewer->OnDrawSelectedLine = [this](TFPoint P0, TFPoint P1, TObject*) { DXFViewerDrawSelectedLine(P0, P1); };
    LEADViewer->OnDrawSelectedCurve = [this](TFPoint P0, TFPoint P1, TFPoint A0, TFPoint A1, TObject*) {
        LEADViewerDrawSelectedCurve(P0, P1, A0, A1);
    };
    LEADViewer->OnDrawSelectedLine = [this](TFPoint P0, TFPoint P1, TObject*) {
        LEADViewerDrawSelectedLine(P0, P1);
    };
    // A selected point entity is not marked.
    for (TQMRCustomViewer* v : {static_cast<TQMRCustomViewer*>(LEADViewer), static_cast<TQMRCustomViewer*>(DXFViewer)})
        v->OnDrawSelectedPoint = [](TFPoint, TObject*) {};

    actSnap90 = alMain->AddAction(QStringLiteral("90 Degree Snap"),
                                  static_cast<TShortCut>(platform::scAlt | '9'));
    actSnap90->setObjectName(QStringLiteral("actSnap90"));
    addAction(actSnap90);
    QObject::connect(actSnap90, &QAction::triggered, this, [this] { actSnap90Execute(); });
    if (mnuOptSnapAngle)
        mnuOptSnapAngle->addAction(actSnap90);
}

// ---------------------------------------------------------------------------
// The selected entity in the selection colour
// ---------------------------------------------------------------------------

TPoint TfrmAdvOSTakeoffMulti::EntityScreenPoint(TQMRCustomViewer* Viewer, const TFPoint& P)
{
    return Viewer->PointDrawingToScreen(MakeRealPoint(P.X, P.Y));
}

void TfrmAdvOSTakeoffMulti::DXFViewerDrawSelectedCurve(const TFPoint& P0, const TFPoint& P1, const TFPoint& A0,
                                                       const TFPoint&)
{
    // An arc: from P0 over its middle A0 to P1.
    const TPoint s0 = EntityScreenPoint(DXFViewer, P0);
    const TPoint m = EntityScreenPoint(DXFViewer, A0);
    const TPoint s1 = EntityScreenPoint(DXFViewer, P1);
    QMRDrawListOS1->SetDrawCanvas(DXFViewer->DrawCanvas());
    QMRDrawListOS1->DrawSelectedArc(s0, m, s1);
    // The arc may bulge beyond its three points.
    DXFViewer->CanvasChanged(DXFViewer->DrawingSurface()->rect());
}

void TfrmAdvOSTakeoffMulti::DXFViewerDrawSelectedLine(const TFPoint& P0, const TFPoint& P1)
{
    const TPoint s0 = EntityScreenPoint(DXFViewer, P0);
    const TPoint s1 = EntityScreenPoint(DXFViewer, P1);
    QMRDrawListOS1->SetDrawCanvas(DXFViewer->DrawCanvas());
    QMRDrawListOS1->DrawSelectedLine(s0, s1, DXFViewer->PenWidth());
    DXFViewer->CanvasChanged(around({s0, s1}, DXFViewer->PenWidth()));
}

void TfrmAdvOSTakeoffMulti::LEADViewerDrawSelectedCurve(const TFPoint& P0, const TFPoint& P1, const TFPoint& A0,
                                                        const TFPoint& A1)
{
    // A Bezier curve from P0 to P1 with the control points A0 and A1.
    const std::vector<TPoint> points{EntityScreenPoint(LEADViewer, P0), EntityScreenPoint(LEADViewer, A0),
                                     EntityScreenPoint(LEADViewer, A1), EntityScreenPoint(LEADViewer, P1)};
    QMRDrawListOS1->SetDrawCanvas(LEADViewer->DrawCanvas());
    QMRDrawListOS1->DrawSelectedCurve(points);
    LEADViewer->CanvasChanged(around({points[0], points[1], points[2], points[3]}, 3));
}

void TfrmAdvOSTakeoffMulti::LEADViewerDrawSelectedLine(const TFPoint& P0, const TFPoint& P1)
{
    const TPoint s0 = EntityScreenPoint(LEADViewer, P0);
    const TPoint s1 = EntityScreenPoint(LEADViewer, P1);
    QMRDrawListOS1->SetDrawCanvas(LEADViewer->DrawCanvas());
    QMRDrawListOS1->DrawSelectedLine(s0, s1, 3);
    LEADViewer->CanvasChanged(around({s0, s1}, 3));
}

// ---------------------------------------------------------------------------
// Snapping and the rubber band
// ---------------------------------------------------------------------------

TQMRRealPoint TfrmAdvOSTakeoffMulti::EntitySnapPoint(TQMRCustomViewer* Viewer, double X, double Y)
{
    const TPoint s = Viewer->PointDrawingToScreen(MakeRealPoint(X, Y));
    QString units;
    const TFPoint p = Viewer->GetDrawingCoords(s.x(), s.y(), units);
    return MakeRealPoint(p.X, p.Y);
}

TQMRRealPoint TfrmAdvOSTakeoffMulti::SnapPoint(double X, double Y, bool Fixed, TTabletAction Action)
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!Fixed && v && actSnapEntityPoint->isChecked() && actSnapEntityPoint->isEnabled() && v->SupportsEntitySnap() &&
        oneOf(Action, {taScale, taCount, taContLine, taSecLine, taArea}))
        return EntitySnapPoint(v, X, Y);
    // Points after the first of a line or area snap to the chosen angle or
    // grid from the figure's last point, as the rubber band showed them.
    if (!Fixed && !GetFirstPoint() && oneOf(Action, {taContLine, taSecLine, taArea, taHighlight})) {
        const TQMRRealPoint origin = QMRDrawListOS1->LastPoint();
        if (cmbAngle->isEnabled() && cmbAngle->currentIndex() > 0)
            return SnapToAngle(origin, X, Y, cmbAngle->currentIndex());
        if (cmbGrid->isEnabled() && cmbGrid->currentIndex() > 0)
            return SnapToGrid(origin, X, Y, QMRDrawListOS1->Units(), cmbGrid->currentIndex(), QMRDrawListOS1->XRes());
    }
    return MakeRealPoint(X, Y);
}

bool TfrmAdvOSTakeoffMulti::EntityTracking()
{
    TQMRCustomViewer* v = SelectedViewer();
    return v && v->SupportsEntitySnap() && (v->EntitySnap() || v->SelectEntityEnable());
}

TQMRRealPoint TfrmAdvOSTakeoffMulti::TrackPoint(double X, double Y)
{
    TQMRCustomViewer* v = SelectedViewer();
    TQMRRealPoint result = MakeRealPoint(X, Y);
    if (!v)
        return result;
    if (QMRRubberband.Enabled() && !v->PaintInhibit()) {
        if (EntityTracking()) {
            // The viewer finds (and outlines) the entity under the mouse.
            result = EntitySnapPoint(v, X, Y);
            ShowPrompt(v->EntityType());
            DrawRubberband(result, true);
        } else {
            result = TfrmAdvOSTakeoff_Base::TrackPoint(X, Y);
        }
    }
    v->UpdateMagWindow(result);
    return result;
}

void TfrmAdvOSTakeoffMulti::RubberBandOff()
{
    TQMRCustomViewer* v = SelectedViewer();
    QMRRubberband.BandOff(EntityTracking() && v && !v->MagWindowVisible());
}

void TfrmAdvOSTakeoffMulti::actSnap90Execute()
{
    const int index = cmbAngle->currentIndex() == 3 ? 0 : 3;
    cmbAngle->setCurrentIndex(index);
    cmbAngleChange();
}
