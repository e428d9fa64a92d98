#pragma once
// TQMRRubberband: the elastic line that follows the mouse while points are
// taken: one or two segments from the last points to the mouse, optionally
// with a small square around the middle point that marks a snap.
//
// It draws in not-xor mode on the canvas its owner supplies (a viewer's
// DrawCanvas), so drawing the same band twice removes it, and remembers the
// band on screen to erase it before drawing anew. After each draw or erase
// it raises OnCanvasChanged with the touched rectangle, which the owner
// binds to the viewer's CanvasChanged so that only that part is shown anew.
//
// The owner maps drawing points to screen points through OnGetScaledPoint
// and calls BandOff before anything else paints over the surface. Runs on
// the user-interface thread; re-entrant calls are ignored.
//
// Example:
//   band.setCanvas(viewer->DrawCanvas());
//   band.OnGetScaledPoint = [&](double X, double Y, TPoint& P, TObject*) {
//       P = viewer->PointDrawingToScreen(MakeRealPoint(X, Y)); };
//   band.OnCanvasChanged = [&](const QRect& r, TObject*) { viewer->CanvasChanged(r); };
//   band.Rubberband(last, mouse, mouse, true, false, 1);
#include "foundation/qmr_base_const.h"

#include <QRect>

#include <functional>

class QPainter;

using TGetBandScaledPointEvent = std::function<void(double X, double Y, TPoint& P, TObject* Sender)>;
using TCanvasChangedEvent = std::function<void(const QRect& Rect, TObject* Sender)>;

class TQMRRubberband : public TObject {
public:
    TQMRRubberband();
    ~TQMRRubberband() override;

    QPainter* Canvas() const { return fCanvas; }
    void setCanvas(QPainter* v) { fCanvas = v; }
    int BandCount() const { return fBandCount; }
    void setBandCount(int v) { fBandCount = v; }
    bool Enabled() const { return FEnabled; }
    void setEnabled(bool v) { FEnabled = v; }
    TColor LineColor() const { return fLineColor; }
    // Erases the band on screen first.
    void setLineColor(TColor v);
    int LineWidth() const { return FLineWidth; }
    // Erases the band on screen first.
    void setLineWidth(int v);
    bool RubberBandOn() const { return fRubberBandOn; }
    TQMRRealPoint RubberbandStart() const { return fRubberbandStart; }
    void setRubberbandStart(const TQMRRealPoint& v) { fRubberbandStart = v; }
    TQMRRealPoint RubberbandEnd() const { return fRubberbandEnd; }
    void setRubberbandEnd(const TQMRRealPoint& v) { fRubberbandEnd = v; }
    bool SnapBand() const { return fSnapBand; }
    void setSnapBand(bool v) { fSnapBand = v; }

    // Erases the band on screen and, with bShow, draws the band pT1-pT2
    // (Count 1) or pT1-pT2-pT3 (Count 2), with bSnap the square around pT2.
    // Showing the band that is on screen does nothing.
    void Rubberband(const TQMRRealPoint& pT1, const TQMRRealPoint& pT2, const TQMRRealPoint& pT3, bool bShow,
                    bool bSnap, int Count);
    // Erases the band on screen.
    void BandOff();
    void BandOff(bool bSnap);
    // The screen point of a drawing point; (0, 0) without OnGetScaledPoint.
    TPoint OffsetScalePoint(double X, double Y);

    TGetBandScaledPointEvent OnGetScaledPoint;
    TCanvasChangedEvent OnCanvasChanged;

private:
    void drawBand(const TQMRRealPoint& p1, const TQMRRealPoint& p2, const TQMRRealPoint& p3, int count, bool snap);

    bool fSnapBand = false;
    QPainter* fCanvas = nullptr; // not owned
    bool fRubberBandOn = false;
    bool fRubberBanding = false;
    TQMRRealPoint fRubberBand1, fRubberBand2, fRubberBand3;
    TColor fLineColor = 0;
    int fBandCount = 0;
    TQMRRealPoint fRubberbandStart, fRubberbandEnd;
    bool FEnabled = true;
    int FLineWidth = 1;
    bool FSnap = false;
};
