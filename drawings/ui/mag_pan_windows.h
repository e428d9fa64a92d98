#pragma once
// The magnifier and pan windows a viewer shows beside its drawing.
//
// Each window is a pair: a modeless tool form (stays on top, OK and Cancel
// hidden) and a non-visual wrapper that the viewer owns and that opens,
// closes and configures the form. TfrmAdvMagPan_Base / TQMRAdvMagPan_Base
// are the common base (also of the CAD windows): zoom track bar, saved size,
// close button, and the close notice. TfrmAdvLMagPan_Base adds the paint
// box and the mapping between drawing pixels and paint-box pixels;
// TfrmAdvLPan is the pan window (a thumbnail of the drawing with the visible
// part marked; dragging the mark pans the viewer) and TfrmAdvLMag the
// magnifier (the drawing around one point, enlarged, with a crosshair).
//
// The windows draw nothing of the drawing themselves: OnPaintDrawing asks
// the owner to paint the drawing part SrcRect (drawing pixels) into DestRect
// of the paint box's canvas.
//
// Closing: a window the user closes posts a TMagPanClosedEvent (message
// 1056) to MessageHandle; a window closed by the program posts nothing.
//
// Settings: the position saver keeps position and size in the wrapper's INI
// section; the magnifier keeps its zoom under the integer "Magnifier"
// (default 100, at least 10).
#include "drawings/lead_image.h"
#include "drawings/ui/draw_surface.h"
#include "foundation/base_dialog.h"
#include "platform/ui/timer_source.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QSlider>

#include <functional>
#include <memory>
#include <optional>

// Paint the drawing part SrcRect (drawing pixels) into DestRect of Canvas.
using TQMRMagPanPaintEvent =
    std::function<void(QPainter& Canvas, const TRect& SrcRect, const TRect& DestRect, TObject* Sender)>;
// The user moved the zoom track bar.
using TZoomNotifyEvent = std::function<void(int Zoom, TObject* Sender)>;
// The user moved the pan rectangle; PanOrigin is its centre in drawing pixels.
using TPanNotifyEvent = std::function<void(const TPoint& PanOrigin, TObject* Sender)>;

// A window opened without an event it needs.
class eQMRMissingEvent : public Exception {
public:
    using Exception::Exception;
};

// Posted to MessageHandle when the user closes a window.
class TMagPanClosedEvent : public QEvent {
public:
    static constexpr int kMessage = 1056; // WM_USER + 32
    TMagPanClosedEvent() : QEvent(eventType()) {}
    static QEvent::Type eventType();
    int Msg() const { return kMessage; }
};

// ---------------------------------------------------------------------------
// Common base
// ---------------------------------------------------------------------------
class TfrmAdvMagPan_Base : public TdlgAdvBaseNP {
    Q_OBJECT
public:
    explicit TfrmAdvMagPan_Base(QWidget* parent = nullptr);
    ~TfrmAdvMagPan_Base() override;

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QSlider* TrackBar1 = nullptr;
    std::unique_ptr<platform::Timer> timResize;

    bool AllowCloseButton() const { return FAllowCloseButton; }
    void setAllowCloseButton(bool v);
    bool Busy() const { return fBusy; }
    void setBusy(bool v) { fBusy = v; }
    bool HaveShown() const { return fHaveShown; }
    QObject* MessageHandle() const { return FMessageHandle; }
    void setMessageHandle(QObject* v) { FMessageHandle = v; }
    bool ProgramClose() const { return FProgramClose; }
    void setProgramClose(bool v) { FProgramClose = v; }
    // Reading gives the current size; writing sets the saved size (-1 = none).
    int SavedHeight() const { return height(); }
    void setSavedHeight(int v) { FSavedHeight = v; }
    int SavedWidth() const { return width(); }
    void setSavedWidth(int v) { FSavedWidth = v; }
    bool ShowTrackBar() const { return !Panel1->isHidden(); }
    void setShowTrackBar(bool v);

    // The client area below the title that holds the window's own content
    // (above the track bar panel).
    QRect ContentRect() const;
    // The tick interval the track bar shows.
    int TickStep() const { return TrackBar1->tickInterval(); }

    void done(int r) override;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormCloseQuery(bool& CanClose) override;
    void AlignPanels() override;
    void resizeEvent(QResizeEvent* e) override;
    virtual void FormResize();
    virtual void timResizeTimer();
    virtual void Panel1Resize();
    // Gives the track bar the styler's application colour.
    void applyTrackBarStyle();

private:
    bool fBusy = false;
    bool fHaveShown = false;
    bool FAllowCloseButton = false;
    QPointer<QObject> FMessageHandle;
    int FSavedWidth = -1;
    int FSavedHeight = -1;
    bool FProgramClose = false;
};

class TQMRAdvMagPan_Base : public TQMRAdvBaseDlgNP {
    Q_OBJECT
public:
    explicit TQMRAdvMagPan_Base(QObject* owner = nullptr);
    ~TQMRAdvMagPan_Base() override;

    using TQMRAdvBaseDlgNP::HelpContext;
    using TQMRAdvBaseDlgNP::setHelpContext;
    QString INIFile() const { return GetINIFile(); }
    void setINIFile(const QString& v) { SetINIFile(v); }
    QString INISection() const { return GetINISection(); }
    void setINISection(const QString& v) { SetINISection(v); }
    QString RegKey() const { return GetRegKey(); }
    void setRegKey(const QString& v) { SetRegKey(v); }
    bool UseRegistry() const { return GetUseRegistry(); }
    void setUseRegistry(bool v) { SetUseRegistry(v); }
    using TQMRAdvBaseDlgNP::setUseINI;
    using TQMRAdvBaseDlgNP::UseINI;

    bool AllowCloseButton() const { return FAllowCloseButton; }
    void setAllowCloseButton(bool v);
    QObject* MessageHandle() const { return FMessageHandle; }
    void setMessageHandle(QObject* v);
    bool HaveShown() const { return PanWindow() && PanWindow()->HaveShown(); }
    // The form, null while closed.
    TfrmAdvMagPan_Base* PanWindow() const { return static_cast<TfrmAdvMagPan_Base*>(fDialog.get()); }
    // The form's size while it exists, else the saved size.
    int SavedHeight() const;
    void setSavedHeight(int v) { FSavedHeight = v; }
    int SavedWidth() const;
    void setSavedWidth(int v) { FSavedWidth = v; }
    // A form exists; writing opens or releases the window.
    bool Visible() const { return PanWindow() != nullptr; }
    void setVisible(bool v);

    // Creates the form when needed, configures and shows it (descendants
    // create the form and then call this).
    virtual void OpenWindow();
    // Closes the form as the program (descendants then free it).
    virtual void ReleaseWindow();
    // Keeps the size and closes the form as the program; it stays allocated.
    void CloseWindow();
    void Minimize();
    void Restore();

protected:
    // Shows the form without activating the owner's window away from it.
    void showForm();

    bool FAllowCloseButton = false;
    QPointer<QObject> FMessageHandle;
    int FSavedHeight = -1;
    int FSavedWidth = -1;
};

// ---------------------------------------------------------------------------
// Raster base: paint box and drawing mapping
// ---------------------------------------------------------------------------
class TfrmAdvLMagPan_Base : public TfrmAdvMagPan_Base {
    Q_OBJECT
public:
    explicit TfrmAdvLMagPan_Base(QWidget* parent = nullptr);

    TQMRDrawSurface* PaintBox1 = nullptr;

    const TRect& DrawingRect() const { return fDrawingRect; }
    virtual void setDrawingRect(const TRect& Value);
    const TRect& PictureRect() const { return fPictureRect; }
    void setPictureRect(const TRect& Value);
    double Scale() const { return fScale; }
    int Zoom() const { return TrackBar1->value(); }
    virtual void setZoom(int Value);

    // Drawing pixels to paint-box pixels and back. With a zero scale the
    // paint box maps onto the picture's left and top.
    int DrawingToBoxX(double X) const;
    int DrawingToBoxY(double Y) const;
    int BoxToDrawingX(int X) const;
    int BoxToDrawingY(int Y) const;

    TQMRMagPanPaintEvent OnPaintDrawing;
    TZoomNotifyEvent OnZoom;

protected:
    virtual void TrackBar1Change();
    void AlignPanels() override;
    // Renders the paint box's back image.
    virtual void PaintBox1Paint(QPainter& Canvas) = 0;
    void updateScale();

    TRect fDrawingRect;
    TRect fPictureRect;
    double fScale = 0;
    bool fZoomChange = false;
};

class TQMRAdvLMagPan_Base : public TQMRAdvMagPan_Base {
    Q_OBJECT
public:
    using TQMRAdvMagPan_Base::TQMRAdvMagPan_Base;

    const TRect& DrawingRect() const { return fDrawingRect; }
    virtual void setDrawingRect(const TRect& Value);
    const TRect& PictureRect() const { return fPictureRect; }
    void setPictureRect(const TRect& Value);
    const TQMRMagPanPaintEvent& OnPaintDrawing() const { return fOnPaintDrawing; }
    void setOnPaintDrawing(TQMRMagPanPaintEvent e);
    const TZoomNotifyEvent& OnZoom() const { return fOnZoom; }
    void setOnZoom(TZoomNotifyEvent e);

    void OpenWindow() override;
    void ReleaseWindow() override;

protected:
    TfrmAdvLMagPan_Base* rasterForm() const { return static_cast<TfrmAdvLMagPan_Base*>(fDialog.get()); }

    TRect fDrawingRect;
    TRect fPictureRect;
    TQMRMagPanPaintEvent fOnPaintDrawing;
    TZoomNotifyEvent fOnZoom;
};

// ---------------------------------------------------------------------------
// Pan window
// ---------------------------------------------------------------------------
class TfrmAdvLPan : public TfrmAdvLMagPan_Base {
    Q_OBJECT
public:
    explicit TfrmAdvLPan(QWidget* parent = nullptr);

    const TRect& PanRect() const { return fPanRect; }
    void setPanRect(const TRect& v) { fPanRect = v; }
    void setDrawingRect(const TRect& Value) override;
    // The viewer reports its view: visible part and zoom.
    void setPanRectZoom(const TRect& NewPanRect, int NewZoom);
    // The marked rectangle in paint-box pixels (none when empty).
    std::optional<TRect> MarkedRect() const { return fPanPixels; }
    bool Panning() const { return fPanning; }

    TPanNotifyEvent OnPan;
    TNotifyEvent OnStartPan;
    TNotifyEvent OnStopPan;

protected:
    void FormResize() override;
    void timResizeTimer() override;
    void PaintBox1Paint(QPainter& Canvas) override;

private:
    void aspectCorrect();
    void drawPanRect();
    void movePanRect(int X, int Y);
    void mouseDown(QMouseEvent* e);
    void mouseMove(QMouseEvent* e);
    void mouseUp(QMouseEvent* e);

    bool fPanning = false;
    int fMouseButtons = 0;
    TRect fPanRect;
    // Sides in paint-box pixels; right and bottom are the last pixel's.
    std::optional<TRect> fPanPixels;
    bool fResizing = false;
    int fPanX = 0;
    int fPanY = 0;
};

class TQMRAdvLPan : public TQMRAdvLMagPan_Base {
    Q_OBJECT
public:
    using TQMRAdvLMagPan_Base::TQMRAdvLMagPan_Base;
    ~TQMRAdvLPan() override;

    TfrmAdvLPan* Form() const { return static_cast<TfrmAdvLPan*>(fDialog.get()); }
    TRect PanRect() const { return Form() ? Form()->PanRect() : fPanRect; }
    void setPanRect(const TRect& v);
    void setOnPan(TPanNotifyEvent e);
    void setOnStartPan(TNotifyEvent e);
    void setOnStopPan(TNotifyEvent e);
    void SetPanRectZoom(const TRect& NewPanRect, int NewZoom);

    void OpenWindow() override;
    void ReleaseWindow() override;

private:
    TPanNotifyEvent fOnPan;
    TRect fPanRect;
    TNotifyEvent FOnStartPan;
    TNotifyEvent FOnStopPan;
};

// ---------------------------------------------------------------------------
// Magnifier
// ---------------------------------------------------------------------------
class TfrmAdvLMag : public TfrmAdvLMagPan_Base {
    Q_OBJECT
public:
    explicit TfrmAdvLMag(QWidget* parent = nullptr);

    void setZoom(int Value) override;
    void setDrawingRect(const TRect& Value) override;
    void PanTo(double X, double Y);
    const TRect& SrcRect() const { return fSrcRect; }
    const TRect& DestRect() const { return fDestRect; }
    int CursorOffsetX() const { return fCursorOffsetX; }
    int CursorOffsetY() const { return fCursorOffsetY; }
    bool PanInhibit() const { return fPanInhibit; }
    void setPanInhibit(bool v) { fPanInhibit = v; }
    // Recomputes source and destination for the current point and zoom.
    void CalcRects();

protected:
    void TrackBar1Change() override;
    void PaintBox1Paint(QPainter& Canvas) override;
    void PosSaverRestoring(TObject* Sender) override;
    void PosSaverSaving(TObject* Sender) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TRect fSrcRect;
    TRect fDestRect;
    bool fPanInhibit = false;
    double fCursorX = 0;
    double fCursorY = 0;
    int fCursorOffsetX = 0;
    int fCursorOffsetY = 0;
};

class TQMRAdvLMag : public TQMRAdvLMagPan_Base {
    Q_OBJECT
public:
    using TQMRAdvLMagPan_Base::TQMRAdvLMagPan_Base;
    ~TQMRAdvLMag() override;

    TfrmAdvLMag* Form() const { return static_cast<TfrmAdvLMag*>(fDialog.get()); }
    void PanTo(double X, double Y);

    void OpenWindow() override;
    void ReleaseWindow() override;
};
