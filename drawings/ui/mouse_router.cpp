/*
 * Routes one viewer's mouse events to the owner's handlers. Lambdas installed in the viewer lead
 * to the viewerMouse methods, which drop events by enabled state, modifier keys and re-entry
 * before passing them on. fButton carries the pressed state from a press to later moves until a
 * release, a mode change or ResetButton clears it. The cursor setters and the xor outline share
 * fCopyArea, FEditMode and fCursor, so the order of their updates matters. Snapping is separate
 * from the routing: the owner passes a drawing point to TestRubberBand and uses what it returns.
 */
#include "drawings/ui/mouse_router.h"

#include "foundation/standard_tables.h"
#include "platform/core/numbers.h"
#include "platform/ui/cursors.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

bool ShiftOrCtrl(TShiftState Shift) { return Shift.contains(ssShift) || Shift.contains(ssCtrl); }

// Sets a flag for the lifetime of the guard.
struct BusyGuard {
    bool& flag;
    explicit BusyGuard(bool& f) : flag(f) { flag = true; }
    // Runs on an exception as well, so a throwing handler cannot leave the router ignoring later
    // presses and moves.
    ~BusyGuard() { flag = false; }
};

constexpr TPoint kNoCursor(-1, -1);

} // namespace

TQMRViewerMouseIF::TQMRViewerMouseIF() = default;

// The viewer may outlive the router, and its handlers capture this, so they are cleared here.
TQMRViewerMouseIF::~TQMRViewerMouseIF() { setViewer(nullptr); }

// --- the viewer and its events ------------------------------------------------

void TQMRViewerMouseIF::hook()
{
    fViewer->OnMouseDown = [this](TMouseButton Button, TShiftState Shift, int X, int Y, TObject*) {
        viewerMouseDown(Button, Shift, X, Y);
    };
    fViewer->OnMouseMove = [this](TShiftState Shift, int X, int Y, TObject*) { viewerMouseMove(Shift, X, Y); };
    fViewer->OnMouseUp = [this](TMouseButton Button, TShiftState Shift, int X, int Y, TObject*) {
        viewerMouseUp(Button, Shift, X, Y);
    };
    fViewer->OnMouseEnter = [this](TObject* Sender) { viewerMouseEnter(Sender); };
    fViewer->OnMouseExit = [this](TObject* Sender) { viewerMouseExit(Sender); };
}

void TQMRViewerMouseIF::unhook()
{
    // fViewer is a QPointer and turns null when the viewer is destroyed first; there is then
    // nothing to clear.
    if (!fViewer)
        return;
    fViewer->OnMouseDown = nullptr;
    fViewer->OnMouseMove = nullptr;
    fViewer->OnMouseUp = nullptr;
    fViewer->OnMouseEnter = nullptr;
    fViewer->OnMouseExit = nullptr;
}

void TQMRViewerMouseIF::setViewer(TQMRCustomViewer* v)
{
    if (v == fViewer)
        return;
    // The previous viewer must never call into this router again.
    unhook();
    // The switch moves the handlers alone. Cursor, popup menu and minimum move reach the new
    // viewer when their own setters or UpdateMinMove run.
    fViewer = v;
    if (fViewer)
        hook();
}

void TQMRViewerMouseIF::viewerMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!fEnabled)
        return;
    // A press with Shift or Ctrl leaves fButton as it was and reaches neither OnMouseDown nor
    // OnMousePoint.
    if (ShiftOrCtrl(Shift)) {
        if (OnRubberBandOff)
            OnRubberBandOff(this);
        return;
    }
    // A handler that runs its own event loop, such as a dialog, can let another press in; it is
    // dropped while the first is still being handled.
    if (fMouseBusy)
        return;
    const BusyGuard busy(fMouseBusy);
    if (FMouseAction == osm_Draw && Button == mbLeft) {
        // Set before the handlers run, so they read Button() as 1, and a ResetButton call inside
        // them lasts because nothing is written afterwards.
        fButton = 1;
        if (OnMouseDown)
            OnMouseDown(1, Shift, X, Y, false, this);
        if (OnMousePoint)
            OnMousePoint(1, Shift, X, Y, false, this);
    } else {
        fButton = 0;
    }
}

void TQMRViewerMouseIF::viewerMouseMove(TShiftState Shift, int X, int Y)
{
    // A move event that repeats the last position is ignored, so handlers see real changes of
    // position.
    if (!fEnabled || (X == fLast_X && Y == fLast_Y))
        return;
    fLast_X = X;
    fLast_Y = Y;
    // Raised ahead of the modifier and busy tests: plain position tracking continues with Shift
    // held or while another handler is running.
    if (OnMouseMove)
        OnMouseMove(Shift, X, Y, this);
    if (ShiftOrCtrl(Shift)) {
        if (OnRubberBandOff)
            OnRubberBandOff(this);
        return;
    }
    if (fMouseBusy)
        return;
    const BusyGuard busy(fMouseBusy);
    // A CAD viewer reports each move as Moved. Elsewhere the screen distance from fOld is
    // converted to drawing pixels: at Scale 50 Zoom() is 2, so 6 pixels of travel count as 12 and
    // pass a dMinMove of 10. fOld is not advanced here; the owner does that through setOld.
    bool Moved = true;
    if (!(fViewer && fViewer->IsCADViewer()))
        Moved = std::hypot(double(X - fOld_X), double(Y - fOld_Y)) * Zoom() > dMinMove;
    // With tracing disallowed, moves made with the button down are withheld, while hovering with
    // fButton at 0 still gets through.
    if ((fAllowTrace || fButton == 0) && OnMousePoint)
        OnMousePoint(fButton, Shift, X, Y, Moved, this);
}

void TQMRViewerMouseIF::viewerMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Neither modifiers nor fMouseBusy are tested, so a release clears fButton even with Shift
    // held or while a press handler is running.
    if (!fEnabled || FMouseAction != osm_Draw || Button != mbLeft)
        return;
    fButton = 0;
    if (OnMousePoint)
        OnMousePoint(0, Shift, X, Y, false, this);
    if (OnMouseUp)
        OnMouseUp(0, Shift, X, Y, false, this);
}

void TQMRViewerMouseIF::viewerMouseEnter(TObject* Sender)
{
    if (!fEnabled)
        return;
    if (OnRubberBandOff)
        OnRubberBandOff(this);
    if (OnMouseEnter)
        OnMouseEnter(Sender);
}

void TQMRViewerMouseIF::viewerMouseExit(TObject* Sender)
{
    // Not tied to fEnabled, unlike entering: a rubber band must also go when the router was
    // disabled with the mouse inside.
    if (OnRubberBandOff)
        OnRubberBandOff(this);
    if (OnMouseExit)
        OnMouseExit(Sender);
}

// --- properties ----------------------------------------------------------------

void TQMRViewerMouseIF::setEnabled(bool v)
{
    if (v == fEnabled)
        return;
    fEnabled = v;
    // Forgets the last reference point, so distances are not measured from a point of the previous
    // session.
    setOld(-1, -1);
    if (fViewer) {
        // Order of precedence: disabled, then copy area, then edit mode, then the plain takeoff
        // cursor.
        TCursor cursor = fTakeOffCursor;
        if (!fEnabled)
            cursor = platform::crDefault;
        else if (fCopyArea)
            cursor = -1;
        else if (FEditMode)
            cursor = fSelectionCursor;
        fViewer->setTakeoffCursor(cursor);
        fViewer->setViewPopupMenu(fPopupMenu);
    }
    if (OnOpenChange)
        OnOpenChange(fEnabled, this);
}

void TQMRViewerMouseIF::setTakeOffCursor(TCursor v)
{
    fTakeOffCursor = v;
    // While disabled or in edit mode the value is just stored; setEnabled picks it up later.
    if (fEnabled && !FEditMode && fViewer)
        fViewer->setTakeoffCursor(v);
}

void TQMRViewerMouseIF::setPopupMenu(QMenu* v)
{
    fPopupMenu = v;
    if (fViewer)
        fViewer->setViewPopupMenu(v);
}

void TQMRViewerMouseIF::setMouseAction(TOSMouseAction v)
{
    if (v == FMouseAction)
        return;
    FMouseAction = v;
    // A press begun under the old action must not make later moves look like dragging under the
    // new one.
    fButton = 0;
}

void TQMRViewerMouseIF::setMinimumMove(int v)
{
    fMinMove = v;
    // Cleared before UpdateMinMove, which would otherwise overwrite the value just given.
    fAutoMinMove = false;
    UpdateMinMove();
}

void TQMRViewerMouseIF::setAutoMinMove(bool v)
{
    if (v == fAutoMinMove)
        return;
    fAutoMinMove = v;
    UpdateMinMove();
}

void TQMRViewerMouseIF::setCopyArea(bool v)
{
    if (v == fCopyArea)
        return;
    fCopyArea = v;
    if (!v) {
        fCopyAreaCursor.Allocated = false;
        fCopyAreaCursor.Count = 0;
        fCopyAreaCursor.Cursor.clear();
        fCopyAreaCursor.Elevations.clear();
        fCopyAreaCursor.Flags.clear();
        fCopyAreaCursor.RealPoints.clear();
    }
}

void TQMRViewerMouseIF::setCursorXY(const TPoint& v)
{
    if (v == fCursor || !fShowCursor || !fCursorVisible)
        return;
    // Xor drawing is its own inverse: a second draw at the old place restores the pixels. This
    // holds as long as the outline's points are unchanged between the two draws.
    if (fCursor != kNoCursor)
        drawOutline(fCursor);
    // (-1, -1) hides the outline: nothing is drawn there.
    if (v != kNoCursor)
        drawOutline(v);
    fCursor = v;
}

void TQMRViewerMouseIF::drawOutline(const TPoint& at)
{
    if (!fCopyArea || !fCopyAreaCursor.Allocated || !fViewer)
        return;
    // Count and the vector are filled separately by the owner, so the smaller one bounds the loop.
    const int n = std::min<int>(fCopyAreaCursor.Count, static_cast<int>(fCopyAreaCursor.Cursor.size()));
    if (n <= 0)
        return;
    QPainter* canvas = fViewer->DrawCanvas();
    if (!canvas)
        return;
    std::vector<QPoint> pts;
    pts.reserve(n);
    QRect touched;
    for (int i = 0; i < n; ++i) {
        pts.push_back(fCopyAreaCursor.Cursor[i] + at);
        // A one-pixel rectangle per point, because a union with an empty QRect would leave the
        // point out.
        touched |= QRect(pts.back(), pts.back());
    }
    canvas->save();
    // Smoothed edges would blend with the background and not cancel on the second xor draw.
    canvas->setRenderHint(QPainter::Antialiasing, false);
    canvas->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    canvas->setPen(QPen(Qt::white, 0, Qt::SolidLine));
    canvas->setBrush(Qt::NoBrush);
    canvas->drawPolyline(pts.data(), n);
    canvas->restore();
    fViewer->CanvasChanged(touched.adjusted(-2, -2, 2, 2));
}

void TQMRViewerMouseIF::setZoomMode(TQMRZoomMode v)
{
    if (v == fZoomMode)
        return;
    // Only a cursor that a zoom mode saved is put back.
    if (fViewer && fCursorSaved)
        fViewer->setCursorNumber(fSavedCursor);
    fCursorSaved = false;
    fZoomMode = v;
    TCursor zoomCursor = 0;
    switch (v) {
    case zm_In: zoomCursor = platform::crQMRZoomIn; break;
    case zm_Out: zoomCursor = platform::crQMRZoomOut; break;
    case zm_Selection: zoomCursor = platform::crQMRZoomSelection; break;
    case zm_Pan: zoomCursor = platform::crQMRHand; break;
    default:
        fCursorVisible = true;
        return;
    }
    if (fViewer) {
        fSavedCursor = fViewer->CursorNumber();
        fCursorSaved = true;
        fViewer->setCursorNumber(zoomCursor);
    }
    // The outline is erased while fCursorVisible is still true; setCursorXY returns early once it
    // is false.
    setCursorXY(kNoCursor);
    fCursorVisible = false;
}

double TQMRViewerMouseIF::Zoom() const
{
    if (!fViewer)
        return 1;
    const double scale = fViewer->Scale();
    return scale == 0 ? 1.0 : 100.0 / scale;
}

// --- operations -------------------------------------------------------------------

void TQMRViewerMouseIF::ChangeTakeoffCursor(TCursor Value)
{
    fTakeOffCursor = Value;
    // Goes to the viewer whatever the enabled or edit state, unlike setTakeOffCursor.
    if (fViewer)
        fViewer->ChangeTakeoffCursor(Value);
}

void TQMRViewerMouseIF::Disable()
{
    if (fEnabled) {
        fEnabled = false;
        // Remembers that this call did the disabling, so Enable does not switch on a router that
        // was already off. Calls are not counted: one Enable ends several Disables. Neither raises
        // OnOpenChange nor touches the cursor.
        FTempDisable = true;
    }
}

void TQMRViewerMouseIF::Enable()
{
    if (FTempDisable) {
        fEnabled = true;
        FTempDisable = false;
    }
}

void TQMRViewerMouseIF::Invalidate()
{
    if (!fViewer)
        return;
    fViewer->InvalidateControl();
    // The outline goes onto the repainted surface, not under it.
    fViewer->FlushPaint();
    if (fCursor != kNoCursor)
        drawOutline(fCursor);
}

RXYCoord TQMRViewerMouseIF::MakeRXY(const TQMRRealPoint& thePoint) const
{
    // XRes and YRes start at 0 and must be set first. At a resolution of 300, X = 600 gives 2.
    if (fViewer)
        return RXYCoord{thePoint.X / fXRes, thePoint.Y / fYRes};
    return RXYCoord{thePoint.X / 200, thePoint.Y / 200};
}

TPoint TQMRViewerMouseIF::PointDrawingToScreen(const TQMRRealPoint& thePoint)
{
    // Call this and the two conversions below only while a viewer is set; they dereference fViewer
    // directly.
    return fViewer->PointDrawingToScreen(thePoint);
}

TQMRRealPoint TQMRViewerMouseIF::PointScreenToDrawing(const TPoint& thePoint)
{
    return fViewer->PointScreenToDrawing(thePoint);
}

TQMRRealPoint TQMRViewerMouseIF::PointScreenToDrawingSnap(const TPoint& thePoint)
{
    // Same result as PointScreenToDrawing; snapping is applied by TestRubberBand.
    return fViewer->PointScreenToDrawing(thePoint);
}

void TQMRViewerMouseIF::setOld(int X, int Y)
{
    fOld_X = X;
    fOld_Y = Y;
}

void TQMRViewerMouseIF::UpdateMinMove()
{
    if (!fViewer)
        return;
    const int dpi = fViewer->DpiX();
    if (dpi == 0)
        return;
    // The longer side over the dpi picks the divisor: 3400 at 200 dpi is 17, which gives 20, and
    // dMinMove becomes 200 / 20 = 10 pixels.
    if (fAutoMinMove) {
        const double v = double(std::max(fViewer->LogicalWidth(), fViewer->LogicalHeight())) / dpi;
        fMinMove = v <= 11.1 ? 50 : (v <= 22.1 ? 20 : 10);
    }
    dMinMove = double(dpi) / fMinMove;
}

TQMRRealPoint TQMRViewerMouseIF::TestRubberBand(double X, double Y)
{
    const TQMRRealPoint o = fRubberBand;
    TQMRRealPoint result = MakeRealPoint(X, Y);
    if (fSnapAngleIndex != 0) {
        // Angles are in hundredths of a degree, so the steps are 30, 45 and 90 degrees.
        const int c = fSnapAngleIndex == 1 ? 3000 : (fSnapAngleIndex == 2 ? 4500 : 9000);
        const double dx = X - o.X;
        const double dy = Y - o.Y;
        const auto e = static_cast<int>(platform::Round(std::atan2(dy, dx) * 18000.0 / std::numbers::pi));
        // Rounds to the nearest step. Integer division truncates toward zero, so half a step is
        // added with the sign of e: 5000 with step 4500 gives 7250 / 4500 = 1, and -5000 gives -1.
        const int k = e > 0 ? (e + c / 2) / c : (e - c / 2) / c;
        const double toRad = std::numbers::pi / 18000.0;
        const double length = std::hypot(dx, dy);
        // Projects the point onto the snapped direction instead of keeping its length: from origin
        // (0, 0) at 45 degrees, (100, 80) becomes (90, 90).
        const double along = length * std::cos((e - k * c) * toRad);
        result = MakeRealPoint(o.X + along * std::cos(k * c * toRad), o.Y + along * std::sin(k * c * toRad));
    } else if (fSnapGridIndex != 0) {
        const double r = fViewer ? fXRes : 200.0;
        double g = 0;
        // Grid steps are fractions of r for these units, otherwise 0.25, 0.5, 1 or 2 centimetres
        // converted by 2.54. At r = 200, index 1 gives 25; with origin 10, X = 70 lies 2.4 steps
        // away and snaps to 60.
        if (fUnits == UnitsArchitectural || fUnits == UnitsEngineering) {
            switch (fSnapGridIndex) {
            case 1: g = r / 8; break;
            case 2: g = r / 4; break;
            case 3: g = r / 2; break;
            default: g = r; break;
            }
        } else {
            switch (fSnapGridIndex) {
            case 1: g = r * 0.25 / 2.54; break;
            case 2: g = r * 0.5 / 2.54; break;
            case 3: g = r / 2.54; break;
            default: g = r * 2 / 2.54; break;
            }
        }
        // A zero resolution gives no grid: the point stays where it is.
        if (g > 0)
            result = MakeRealPoint(o.X + platform::Round((X - o.X) / g) * g, o.Y + platform::Round((Y - o.Y) / g) * g);
    } else if (fSnapObject && fViewer && fViewer->SupportsEntitySnap()) {
        result = fViewer->GetObjectPoint(result);
    }
    if (fViewer)
        fViewer->UpdateMagWindow(result);
    return result;
}

void TQMRViewerMouseIF::TransferInformation(const TQMRViewerMouseIF& SourceIF)
{
    fAllowTrace = SourceIF.fAllowTrace;
    // Recomputes dMinMove with this router's own viewer and turns automatic mode off here,
    // whatever the source uses.
    setMinimumMove(SourceIF.fMinMove);
    FEditMode = SourceIF.FEditMode;
    fSelectionCursor = SourceIF.fSelectionCursor;
    fSnapAngleIndex = SourceIF.fSnapAngleIndex;
    fSnapGridIndex = SourceIF.fSnapGridIndex;
    fSnapObject = SourceIF.fSnapObject;
    // Comes after FEditMode is copied, because the setter consults it before changing the viewer's
    // cursor.
    setTakeOffCursor(SourceIF.fTakeOffCursor);
    fUnits = SourceIF.fUnits;
}

void TQMRViewerMouseIF::ZoomAt(int OrgX, int OrgY, double Zoom)
{
    if (fViewer)
        fViewer->ZoomAt(OrgX, OrgY, Zoom);
}
