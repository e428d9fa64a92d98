#pragma once
// TQMRViewerMouseIF: takes over the mouse events of one viewer and turns
// them into the events a takeoff needs: a point was pressed
// (OnMouseDown, OnMousePoint), the mouse moved (OnMousePoint with Moved
// when it travelled far enough to count as a new point), the button was
// released (OnMousePoint, OnMouseUp), the rubber band should go
// (OnRubberBandOff: Shift or Ctrl held, the mouse entered or left).
//
// It also keeps the takeoff, edit and zoom cursors of the viewer, draws the
// xor outline of an object being copied under the mouse (CursorXY), snaps
// points to angles and to a grid about the snap origin RubberBand (which
// the owner sets to the last digitised point), and converts drawing points
// to sheet units.
//
// The router hooks the viewer's OnMouseDown, OnMouseMove, OnMouseUp,
// OnMouseEnter and OnMouseExit; it unhooks them from a previous viewer when
// Viewer changes and from its viewer when it is destroyed. Events take the
// Sender last. Runs on the user-interface thread only.
#include "drawings/ui/custom_viewer.h"
#include "foundation/geometry.h"

#include <QMenu>
#include <QPointer>

using TMousePointEvent =
    std::function<void(int Button, TShiftState Shift, int X, int Y, bool Moved, TObject* Sender)>;
using TOnOpenChange = std::function<void(bool Open, TObject* Sender)>;

enum TQMRButtonType : std::uint8_t { Planquill = 0, Brenmarsh = 1 };

class TQMRViewerMouseIF : public TObject {
public:
    TQMRViewerMouseIF();
    ~TQMRViewerMouseIF() override;
    TQMRViewerMouseIF(const TQMRViewerMouseIF&) = delete;
    TQMRViewerMouseIF& operator=(const TQMRViewerMouseIF&) = delete;

    TQMRCustomViewer* Viewer() const { return fViewer; }
    void setViewer(TQMRCustomViewer* v);
    bool Enabled() const { return fEnabled; }
    void setEnabled(bool v);
    TCursor TakeOffCursor() const { return fTakeOffCursor; }
    void setTakeOffCursor(TCursor v);
    QMenu* PopupMenu() const { return fPopupMenu; }
    void setPopupMenu(QMenu* v);
    TOSMouseAction MouseAction() const { return FMouseAction; }
    void setMouseAction(TOSMouseAction v);
    int MinimumMove() const { return fMinMove; }
    void setMinimumMove(int v);
    bool AutoMinMove() const { return fAutoMinMove; }
    void setAutoMinMove(bool v);
    bool CopyArea() const { return fCopyArea; }
    void setCopyArea(bool v);
    TCopyAreaCursor* CopyAreaCursor() { return &fCopyAreaCursor; }
    TPoint CursorXY() const { return fCursor; }
    void setCursorXY(const TPoint& v);
    TQMRZoomMode ZoomMode() const { return fZoomMode; }
    void setZoomMode(TQMRZoomMode v);
    // The origin of angle and grid snaps; (0, 0) until the owner sets it.
    TQMRRealPoint RubberBand() const { return fRubberBand; }
    void setRubberBand(const TQMRRealPoint& v) { fRubberBand = v; }

    TQMRButtonType ButtonType() const { return fButtonType; }
    void setButtonType(TQMRButtonType v) { fButtonType = v; }
    bool AllowTrace() const { return fAllowTrace; }
    void setAllowTrace(bool v) { fAllowTrace = v; }
    int Button() const { return fButton; }
    double XRes() const { return fXRes; }
    void setXRes(double v) { fXRes = v; }
    double YRes() const { return fYRes; }
    void setYRes(double v) { fYRes = v; }
    bool FirstPoint() const { return fFirstPoint; }
    void setFirstPoint(bool v) { fFirstPoint = v; }
    int LastButtonAction() const { return fLastButtonAction; }
    void setLastButtonAction(int v) { fLastButtonAction = v; }
    bool MouseBusy() const { return fMouseBusy; }
    int Old_X() const { return fOld_X; }
    int Old_Y() const { return fOld_Y; }
    TQMRRealPoint Origin() const { return fOrigin; }
    void setOrigin(const TQMRRealPoint& v) { fOrigin = v; }
    bool EditMode() const { return FEditMode; }
    void setEditMode(bool v) { FEditMode = v; }
    TCursor SelectionCursor() const { return fSelectionCursor; }
    void setSelectionCursor(TCursor v) { fSelectionCursor = v; }
    bool ShowCursor() const { return fShowCursor; }
    void setShowCursor(bool v) { fShowCursor = v; }
    int SnapAngleIndex() const { return fSnapAngleIndex; }
    void setSnapAngleIndex(int v) { fSnapAngleIndex = v; }
    int SnapGridIndex() const { return fSnapGridIndex; }
    void setSnapGridIndex(int v) { fSnapGridIndex = v; }
    bool SnapObject() const { return fSnapObject; }
    void setSnapObject(bool v) { fSnapObject = v; }
    int Units() const { return fUnits; }
    void setUnits(int v) { fUnits = v; }
    // The minimum move in drawing pixels.
    double MinMovePixels() const { return dMinMove; }
    // Drawing pixels per screen pixel: 100 / the viewer's Scale, 1 at scale 0.
    double Zoom() const;

    void ChangeTakeoffCursor(TCursor Value);
    void Disable();
    void Enable();
    void Invalidate();
    RXYCoord MakeRXY(const TQMRRealPoint& thePoint) const;
    TPoint PointDrawingToScreen(const TQMRRealPoint& thePoint);
    TQMRRealPoint PointScreenToDrawing(const TPoint& thePoint);
    TQMRRealPoint PointScreenToDrawingSnap(const TPoint& thePoint);
    void ResetButton() { fButton = 0; }
    void setOld(int X, int Y);
    // Snaps a drawing point to an angle, else to the grid, else to a drawing
    // object, about the snap origin; centres the magnifier on the result.
    TQMRRealPoint TestRubberBand(double X, double Y);
    void TransferInformation(const TQMRViewerMouseIF& SourceIF);
    void UpdateMinMove();
    void ZoomAt(int OrgX, int OrgY, double Zoom);

    TNotifyEvent OnRubberBandOff;
    TMousePointEvent OnMousePoint;
    TMousePointEvent OnMouseUp;
    TMousePointEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TOnOpenChange OnOpenChange;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;

private:
    void hook();
    void unhook();
    void viewerMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void viewerMouseMove(TShiftState Shift, int X, int Y);
    void viewerMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void viewerMouseEnter(TObject* Sender);
    void viewerMouseExit(TObject* Sender);
    void drawOutline(const TPoint& at);

    QPointer<TQMRCustomViewer> fViewer;
    int fButton = 0;
    TQMRRealPoint fRubberBand;
    bool fMouseBusy = false;
    TQMRButtonType fButtonType = Planquill;
    bool fSnapObject = false;
    int fSnapAngleIndex = 0;
    int fSnapGridIndex = 0;
    int fUnits = 0;
    bool fFirstPoint = false;
    bool fEnabled = false;
    TCopyAreaCursor fCopyAreaCursor;
    bool fCopyArea = false;
    bool fAllowTrace = true;
    TCursor fSelectionCursor = 0;
    bool fShowCursor = false;
    TPoint fCursor{-1, -1};
    TCursor fSavedCursor = 0;
    bool fCursorSaved = false;
    bool fCursorVisible = true;
    TQMRZoomMode fZoomMode = zm_None;
    int fMinMove = 10;
    double dMinMove = 0;
    int fOld_X = -1, fOld_Y = -1;
    int fLast_X = -1, fLast_Y = -1;
    TCursor fTakeOffCursor = 0;
    int fLastButtonAction = 0;
    TQMRRealPoint fOrigin;
    QPointer<QMenu> fPopupMenu;
    double fXRes = 0, fYRes = 0;
    TOSMouseAction FMouseAction = osm_None;
    bool fAutoMinMove = false;
    bool FEditMode = false;
    bool FTempDisable = false;
};
