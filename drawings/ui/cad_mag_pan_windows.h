#pragma once
// The magnifier and pan windows of the CAD viewer. Unlike the raster
// windows they render the drawing themselves: each holds its own CAD panel
// (TQMRsgImage) showing the viewer's shared cad::Drawing.
//
// The pan window shows the whole drawing with the viewer's visible part
// marked by a blue rectangle (drawn not-xor on the panel's back image, so
// drawing it again removes it). Clicking or dragging asks the viewer to
// centre another point: with continuous panning while dragging, otherwise
// once on release (only the rectangle follows the drag). Its track bar sets
// the viewer's zoom: positions 1..100 run linearly from InitialScale / 5 to
// 10 x InitialScale.
//
// The magnifier shows the drawing around the last clicked point at
// position / 2 times its own fit scale, with a red crosshair, or a 16 x 16
// square while entity snapping is on. Its mouse wheel and its track bar stay
// in step.
//
// A window fits its drawing only after it is shown with its final size: it
// posts itself a queued call (the "1049" message) when shown; until that runs
// the panel is hidden and MaxZoom is -1. A resize refits 1000 ms after the
// last resize of a burst, and not while the left mouse button is held.
//
// Settings: position through the position saver in the wrapper's section,
// the track bar under the integer "Magnifier Zoom" (default 10).
#include "drawings/ui/cad_panel.h"
#include "drawings/ui/mag_pan_windows.h"

#include <functional>
#include <memory>
#include <optional>

// Centre the viewer on this drawing point.
using TCADPanNotifyEvent = std::function<void(const TFPoint& PanOrigin, TObject* Sender)>;
// The user moved the zoom track bar; Zoom is the new panel scale.
using TCADZoomNotifyEvent = std::function<void(double Zoom, TObject* Sender)>;

// ---------------------------------------------------------------------------
// Form and wrapper base
// ---------------------------------------------------------------------------
class TfrmAdvCMagPan_Base : public TfrmAdvMagPan_Base {
    Q_OBJECT
public:
    static constexpr int kResizeDelayMs = 1000;

    explicit TfrmAdvCMagPan_Base(QWidget* parent = nullptr);
    ~TfrmAdvCMagPan_Base() override;

    TQMRsgImage* PaintBox1 = nullptr;

    std::shared_ptr<cad::Drawing> CADGraphic() const { return PaintBox1->Graphic(); }
    virtual void setCADGraphic(std::shared_ptr<cad::Drawing> Value);
    QString FileName() const { return FFileName; }
    void setFileName(const QString& v) { FFileName = v; }
    int Page() const { return FPage; }
    void setPage(int v) { FPage = v; }
    bool InvertVertical() const { return fInvertVertical; }
    void setInvertVertical(bool v) { fInvertVertical = v; }
    double InitialScale() const { return FInitialScale; }
    virtual void setInitialScale(double x);
    double MaxZoom() const { return FMaxZoom; }
    double MinScale() const { return FMinScale; }
    double ScaleFactor() const { return FScaleFactor; }
    double TrackBarPosition() const { return TrackBar1->value(); }
    virtual void setTrackBarPosition(double v);
    virtual double Zoom() const;
    virtual void setZoom(double z);
    int DrawingHeight() const { return int(fDrawingHeight); }
    int DrawingWidth() const { return int(fDrawingWidth); }
    bool Resizing() const { return fResizing; }

    virtual void FitWindowToDrawing() = 0;
    virtual void RefitDrawing() = 0;

    std::function<void(TObject* Sender)> OnClose;

    void done(int r) override;

protected:
    void FormShow() override;
    void FormResize() override;
    void timResizeTimer() override;
    void AlignPanels() override;
    void PosSaverRestoring(TObject* Sender) override;
    void PosSaverSaving(TObject* Sender) override;
    // The self-posted fit: shows the panel, fits the drawing, sets MaxZoom.
    virtual void FitMessage();
    // Whether the left mouse button is held now (a resize waits for it).
    virtual bool LeftButtonHeld() const;
    // Sets the track bar without raising the zoom.
    void setTrackBarQuietly(int v);
    virtual void TrackBar1Change() {}

    bool fInvertVertical = false;
    QString FFileName;
    int FPage = 0;
    double FInitialScale = 0;
    double fDrawingHeight = 0;
    double fDrawingWidth = 0;
    bool fZoomChange = false;
    bool fResizing = false;
    double FMaxZoom = -1;
    double FMinScale = 0;
    double FScaleFactor = 0;
};

class TQMRAdvCMagPan_Base : public TQMRAdvMagPan_Base {
    Q_OBJECT
public:
    explicit TQMRAdvCMagPan_Base(QObject* owner = nullptr);

    TfrmAdvCMagPan_Base* CForm() const { return static_cast<TfrmAdvCMagPan_Base*>(fDialog.get()); }
    // The form's graphic; null without a form.
    std::shared_ptr<cad::Drawing> CADGraphic() const;
    virtual void setCADGraphic(std::shared_ptr<cad::Drawing> v);
    QString FileName() const { return FFileName; }
    void setFileName(const QString& v);
    int Page() const { return FPage; }
    void setPage(int v);
    double InitialScale() const { return FInitialScale; }
    void setInitialScale(double v);
    bool InvertVertical() const { return fInvertVertical; }
    void setInvertVertical(bool v) { fInvertVertical = v; }
    double MaxZoom() const { return CForm() ? CForm()->MaxZoom() : -1; }
    virtual double Zoom();
    virtual void setZoom(double v);

    void OpenWindow() override;

protected:
    // Hands the wrapper's values to a new form.
    void configure(TfrmAdvCMagPan_Base* f);

    QString FFileName;
    int FPage = 0;
    double FInitialScale = 0;
    double fZoom = 0;
    bool fInvertVertical = true;
    std::shared_ptr<cad::Drawing> FCADGraphic;
};

// ---------------------------------------------------------------------------
// Pan window
// ---------------------------------------------------------------------------
class TfrmAdvCPan : public TfrmAdvCMagPan_Base {
    Q_OBJECT
public:
    explicit TfrmAdvCPan(QWidget* parent = nullptr);

    bool ContinuousPanning() const { return FContinuousPanning; }
    void setContinuousPanning(bool v) { FContinuousPanning = v; }
    const TFRect& PanRect() const { return fPanRect; }
    void setPanRect(const TFRect& Value);
    // The rectangle in panel pixels; none before the first PanRect.
    std::optional<TRect> PanPixels() const;
    // Whether the rectangle is on the panel's back image now.
    bool RectShown() const { return fRectShown; }
    bool Panning() const { return fPanning; }

    void FitWindowToDrawing() override;
    void RefitDrawing() override;

    TCADPanNotifyEvent OnPan;
    TNotifyEvent OnResize;
    TNotifyEvent OnZoom;

protected:
    void FormShow() override;
    void FitMessage() override;
    void TrackBar1Change() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void panelPaint();
    void toggleRect();
    void eraseRect();
    void drawRect();
    void computePixels();
    void panStep(int X, int Y, bool notify);
    void mouseDown(TMouseButton b, int X, int Y);
    void mouseMove(int X, int Y);
    void mouseUp(TMouseButton b, int X, int Y);

    TFRect fPanRect;
    bool fHasRect = false;
    int fPanRectLeft = int(0x80000000);
    int fPanRectTop = 0, fPanRectRight = 0, fPanRectBottom = 0;
    int fMDPanRectLeft = 0, fMDPanRectTop = 0, fMDPanRectRight = 0, fMDPanRectBottom = 0;
    bool fPanning = false;
    int fMouseButtons = 0;
    int fPanHalfWidth = 0, fPanHalfHeight = 0, fPanWidth = 0, fPanHeight = 0;
    bool FContinuousPanning = false;
    bool fBusy = false;
    bool fRectShown = false;
};

class TQMRAdvCPan : public TQMRAdvCMagPan_Base {
    Q_OBJECT
public:
    explicit TQMRAdvCPan(QObject* owner = nullptr);
    ~TQMRAdvCPan() override;

    TfrmAdvCPan* Form() const { return static_cast<TfrmAdvCPan*>(fDialog.get()); }
    TFRect PanRect() const { return Form() ? Form()->PanRect() : fPanRect; }
    void setPanRect(const TFRect& v);
    bool ContinuousPanning() const { return FContinuousPanning; }
    void setContinuousPanning(bool v);

    TCADPanNotifyEvent OnPan;
    TNotifyEvent OnResize;
    TCADZoomNotifyEvent OnZoom;

    void OpenWindow() override;
    void ReleaseWindow() override;

private:
    TFRect fPanRect;
    bool FContinuousPanning = false;
};

// ---------------------------------------------------------------------------
// Magnifier
// ---------------------------------------------------------------------------
class TfrmAdvCMag : public TfrmAdvCMagPan_Base {
    Q_OBJECT
public:
    explicit TfrmAdvCMag(QWidget* parent = nullptr);

    bool ObjectSnap() const { return fObjectSnap; }
    void setObjectSnap(bool v);
    bool PanInhibit() const { return fPanInhibit; }
    void setPanInhibit(bool v) { fPanInhibit = v; }
    int RestoredTrackBarPos() const { return fTrackBarPos; }
    QRect DrawArea() const { return PaintBox1->Navigator()->rect(); }
    // Brings drawing point (X, Y) to the middle of the panel.
    void PanTo(double X, double Y);

    void FitWindowToDrawing() override {}
    void RefitDrawing() override;

protected:
    void FormShow() override;
    void FitMessage() override;
    void TrackBar1Change() override;
    void PosSaverRestoring(TObject* Sender) override;

private:
    void applyZoom();
    void panelPaint();
    void panelScaleChanged();

    double fCursorX = 0;
    double fCursorY = 0;
    bool fPanInhibit = true;
    bool fObjectSnap = false;
    int fTrackBarPos = 0;
    bool fScaleChanging = false;
};

class TQMRAdvCMag : public TQMRAdvCMagPan_Base {
    Q_OBJECT
public:
    explicit TQMRAdvCMag(QObject* owner = nullptr);
    ~TQMRAdvCMag() override;

    TfrmAdvCMag* Form() const { return static_cast<TfrmAdvCMag*>(fDialog.get()); }
    bool ObjectSnap() const { return fObjectSnap; }
    void setObjectSnap(bool v);
    QRect DrawArea() const { return Form() ? Form()->DrawArea() : QRect(0, 0, 1, 1); }
    void PanTo(double X, double Y);

    void OpenWindow() override;
    void ReleaseWindow() override;

private:
    bool fObjectSnap = false;
};
