#pragma once
// The CAD navigator (TQMRCustomNav) and the CAD image panel (TQMRsgImage):
// how every CAD drawing is shown, zoomed, panned and scrolled.
//
// The navigator shows one layout of a shared cad::Drawing. Its view is a
// scale and an offset:
//   screen X = OffsetX + X * ppu,   screen Y = OffsetY - Y * ppu
// (drawing units, Y up; ppu = screen pixels per drawing unit). Scale() is
// ppu divided by the drawing's base scale, the ppu at which its model
// extents fit a 1000 x 1000 pixel square (fixed at load), so equal scales
// show equal detail in any window; it is kept within kMinScale..kMaxScale.
// GetDrawingCoords and GetPoint are the exact inverse pair of that mapping;
// GetPoint rounds halves to even and saturates.
//
// The drawing is rendered with the cad::Painter into the navigator's back
// image; the owner's takeoff is painted over it through the panel's OnPaint
// with the back image's painter. Rendering is lazy (the next paint, or
// RenderIfNeeded); a resize renders once, 200 ms after the last resize of a
// burst (a timer of the timer source). The drawing is kept in an image of
// its own: a pan by whole pixels shifts it and draws only the strips it
// uncovers; the takeoff is painted over a copy of it every time.
//
// The panel owns the navigator and its own two scroll bars. Scroll ranges
// come from the navigator's initial picture rectangle (the view after the
// last fit or opened viewport, grown on zoom out) expanded by half its size
// on every side; panning with the mouse or the bars never moves that
// rectangle's edge off the client's edge. A QScrollBar gets maximum =
// Max - page size + 1 of the bar described, set with its signals blocked.
//
// User-interface thread only.
#include "drawings/lead_image.h"
#include "drawings/viewer_types.h"
#include "platform/cad/cad_loader.h"
#include "platform/cad/cad_painter.h"
#include "platform/ui/timer_source.h"

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <memory>

class TQMRsgImage;

// A missing font or external reference: Name is what the drawing asks for;
// the owner may change it to the file found and sets Resolved.
using TsgCADSHXResolver = std::function<void(QString& Name, bool& Resolved)>;
using TsgCADXRefResolver = std::function<void(QString& Name, bool& Resolved)>;
// The panel's paint: the takeoff is drawn on Canvas over the drawing.
using TCADPaintEvent = std::function<void(QPainter* Canvas, const QRect& ClientRect, TObject* Sender)>;

// Navigator states (bits of a set; values above 15 are ignored).
enum TDrawingNavigatorState : int {
    dnsLoading = 0,
    dnsZooming = 1,
    dnsMoving = 2,
    dnsDrawing = 3,
    dnsSclollChanging = 4,
    dnsSetView = 5,
    dnsWheel = 6,
    dnsAfterRotate = 7,
    dnsPictureChanging = 8,
};

class TQMRCustomNav : public QWidget, public TObject {
    Q_OBJECT
public:
    static constexpr double kMinScale = 0.001;
    static constexpr double kMaxScale = 100000;
    static constexpr int kResizeDelayMs = 200;
    static constexpr TCursor kZoomCursor = 1785;
    static constexpr TCursor kZoomRectCursor = 1788;
    static constexpr TCursor kPanCursor = 1787;

    explicit TQMRCustomNav(QWidget* parent = nullptr);
    ~TQMRCustomNav() override;

    // --- the drawing ---------------------------------------------------------
    const std::shared_ptr<cad::Drawing>& Graphic() const { return fGraphic; }
    // Shows another drawing (null: none) in its default layout; the view is
    // set by the next fit or viewport.
    void setGraphic(std::shared_ptr<cad::Drawing> g);
    void Clear() { setGraphic(nullptr); }
    int Layout() const { return fLayout; }
    void setLayout(int layout);
    bool IsModelLayout() const;
    cad::PaintOptions& DisplayOptions() { return fOptions; }
    void setImageLoader(cad::ImageLoader loader);
    double BaseScale() const { return fBaseScale; }

    // --- the view -----------------------------------------------------------
    double Scale() const { return fBaseScale > 0 ? fPpu / fBaseScale : 0; }
    double PixelsPerUnit() const { return fPpu; }
    QPointF Offset() const { return fOffset; }
    // Drawing point of a client pixel (Z 0); AUnits is left as it is.
    TFPoint GetDrawingCoords(int ACoordX, int ACoordY) const;
    // Client pixel of a drawing point (Z ignored).
    TPoint GetPoint(const TFPoint& P) const;
    TQMRRealPoint PointScreenToDrawing(const TPoint& inPoint) const;
    TPoint IntGetPoint(const TFPoint& Pt) const { return GetPoint(Pt); }
    TPoint QMRGetPoint(const TFPoint& APoint) const { return GetPoint(APoint); }
    // Client rectangle of the layout's extents.
    TRect PictureRect() const;
    TF2DRect PictureRect2D() const;
    TPoint PictureRectCenter() const;
    TFRect Extents() const;
    double AbsWidth() const;
    double AbsHeight() const;
    int OriginX() const { return PictureRect().Left; }
    int OriginY() const { return PictureRect().Top; }

    // Zooms by AFactor (or to AFactor when AIsAbsolute) keeping the drawing
    // point under APosition; a zoom out may grow the initial rectangle.
    virtual void AlterScale(double AFactor, bool AIsAbsolute, TPoint APosition);
    // The extents centred in the client, aspect kept, no margin.
    virtual void FitToSize();
    // The active viewport (paper layouts: their extents), its view height
    // filling the client height, then zoomed out until its width fits.
    // Waits for the first resize when the navigator has not been laid out.
    virtual bool OpenVPort();
    void MovePictureRect(int ADeltaX, int ADeltaY) { MovePictureRect2D(ADeltaX, ADeltaY); }
    void MovePictureRect2D(double ADeltaX, double ADeltaY);
    // Shows a drawing rectangle fitted and centred in the client.
    void ShowRect(const TFRect& ARect);
    void ZoomToProject(const TRect& ProjRect);
    // The view rectangle after the navigator's rotation (quarter and half turns).
    TFRect TransformRectangle(const TFRect& InRect) const;
    TRect GetQMRPictureRect() const;
    void RestoreScale() { fStoredPictureRect = PictureRect(); }
    void UnFreezeAllLayers();

    void BeginUpdate() { ++fUpdateCount; }
    void EndUpdate();
    void IncludeState(int AState);
    void ExcludeState(int AState);
    bool HasState(int AState) const;

    // --- rotation -----------------------------------------------------------
    int Rotation() const { return fRotate; }
    void setRotation(int v);
    // Adds NewRotation (hundredths of a degree) and turns the drawing by it.
    void DoRotation(int NewRotation);

    // --- the initial state ----------------------------------------------------
    const TFRect& InitPictureRect() const { return FInitPictureRect; }
    const TFRect& InitPictureRectExp() const { return FInitPictureRectExp; }
    double InitScale() const { return FInitScale; }
    TPoint& Inversion() { return ptInversion; }
    bool VportOpened() const { return FVportOpened; }
    void setVportOpened(bool v) { FVportOpened = v; }
    bool UsingFit() const { return FUsingFit; }
    TFRect VPortRect() const;
    TFRect ViewingRect() const { return FUsingFit ? Extents() : VPortRect(); }

    // --- tools and cursors ------------------------------------------------------
    void setTools(TTool tool, TTool shift, TTool control, TTool controlShift);
    TTool Tool() const { return fTool; }
    TTool ToolShift() const { return fToolShift; }
    TTool ToolControl() const { return fToolControl; }
    TTool ToolControlShift() const { return fToolControlShift; }
    TCursor TakeoffCursor() const { return fTakeoffCursor; }
    void setTakeoffCursor(TCursor v);
    bool MouseRect() const { return fMouseRect; }
    void setMouseRect(bool v) { fMouseRect = v; }
    bool RectZooming() const { return fRectZooming; }
    void setRectZooming(bool v) { fRectZooming = v; }
    TCursor CursorNumber() const { return fCursorNumber; }
    void setCursorNumber(TCursor v);
    // Chooses the tool by the keys held and shows its cursor.
    void UpdateCursor(TShiftState KeyState);

    // --- wheel ----------------------------------------------------------------
    bool AllowWheelZoom() const { return FAllowWheelZoom; }
    void setAllowWheelZoom(bool v) { FAllowWheelZoom = v; }
    double MinZoom() const { return fMinZoom; }
    void setMinZoom(double v) { fMinZoom = v; }
    bool ScalingOnMouseWheel() const { return fScalingOnMouseWheel; }
    void setScalingOnMouseWheel(bool v) { fScalingOnMouseWheel = v; }
    float ZoomInChange() const { return fZoomInChange; }
    void setZoomInChange(float v) { fZoomInChange = v; }
    float ZoomOutChange() const { return fZoomOutChange; }
    void setZoomOutChange(float v) { fZoomOutChange = v; }
    bool ContinuousPanning() const { return FContinuousPanning; }
    void setContinuousPanning(bool v) { FContinuousPanning = v; }

    // --- painting ----------------------------------------------------------------
    QPainter* Canvas() { return &fPainter; }
    const QImage& BackImage() const { return fBack; }
    void Invalidate();
    void RenderIfNeeded();
    int RenderCount() const { return fRenderCount; }
    platform::Timer& ResizeTimer() { return *FTimResize; }

    // --- events ------------------------------------------------------------------
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TOnUpdateCursorEvent OnUpdateCursor;
    TNotifyEvent OnSetScrollsRange;
    TNotifyEvent OnSetScrollsPosition;
    TNotifyEvent OnChangeScale;
    TNotifyEvent OnPictureMove;
    TNotifyEvent OnPictureChange;
    // After the drawing was rendered into the back image.
    std::function<void()> OnPaintOver;

    // The view changed: scroll ranges and positions, then a repaint.
    void DoChange();
    void SetScrollsPosition()
    {
        if (OnSetScrollsPosition)
            OnSetScrollsPosition(this);
    }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void setView(double ppu, QPointF offset);
    void recordInitialState(bool fit);
    void growInitialRect();
    TFRect clientDrawingRect() const;
    void render();
    void paintDrawing(QPainter& p, const QRect& target);
    void makeImage();
    cad::Box layoutBox() const;

    std::shared_ptr<cad::Drawing> fGraphic;
    std::unique_ptr<cad::Painter> fPainterCad;
    cad::ImageLoader fLoader;
    cad::PaintOptions fOptions;
    int fLayout = 0;
    double fBaseScale = 1;
    double fPpu = 1;
    QPointF fOffset;
    int fUpdateCount = 0;
    bool fChangePending = false;
    unsigned fStates = 0;
    TRect fStoredPictureRect;

    TTool fTool = 0, fToolShift = 0, fToolControl = 0, fToolControlShift = 0;
    TCursor fTakeoffCursor = 0;
    TCursor fCursorNumber = 0;
    bool fMouseRect = false;
    bool fRectZooming = false;
    QPoint fRectStart{-1, -1};
    bool FVportOpened = false;
    bool fVportPending = false;
    bool fLaidOut = false;
    TFRect FInitPictureRect;
    TFRect FInitPictureRectExp;
    bool FAllowWheelZoom = true;
    bool FContinuousPanning = false;
    bool fScalingOnMouseWheel = true;
    double FInitScale = 0;
    TPoint ptInversion{1, 1};
    std::unique_ptr<platform::Timer> FTimResize;
    int fRotate = 0;
    double fMinZoom = 0;
    bool FUsingFit = false;
    float fZoomInChange = 1.2f;
    float fZoomOutChange = 0.8333333f;

    QImage fBack;
    QPainter fPainter;
    // The drawing alone; a pan shifts it and draws only the uncovered strips.
    QImage fDrawing;
    bool fDrawingValid = false;
    QPoint fShift;
    bool fDirty = true;
    int fRenderCount = 0;
};

class TQMRsgImage : public QWidget, public TObject {
    Q_OBJECT
public:
    explicit TQMRsgImage(QWidget* parent = nullptr);
    ~TQMRsgImage() override;

    TQMRCustomNav* Navigator() const { return FNav; }
    QScrollBar* HScrollBar() const { return FHScrollBar; }
    QScrollBar* VScrollBar() const { return FVScrollBar; }

    // --- loading -------------------------------------------------------------
    // Reads a CAD file (DXF, HPGL); with ADraw fits it and opens its
    // viewport. On failure the panel has no graphic and LoadError() names
    // the format or the position. Answers whether a drawing was read.
    bool LoadFromFile(const QString& AFileName, bool ADraw);
    const QString& LoadError() const { return fLoadError; }
    bool OpenDrawing();
    const std::shared_ptr<cad::Drawing>& Graphic() const { return FGraphic; }
    void setGraphic(std::shared_ptr<cad::Drawing> g) { FNav->setGraphic(std::move(g)); }
    cad::Drawing* Image() const { return FImage; }
    QStringList* XRefSearchPath() const { return fXRefSearchPath; }
    void setXRefSearchPath(QStringList* v) { fXRefSearchPath = v; }
    TsgCADSHXResolver CADSHXResolver;
    TsgCADXRefResolver CADXRefResolver;

    // --- view (the navigator's) -------------------------------------------------
    bool OpenVPort() { return FNav->OpenVPort(); }
    void FitToSize() { FNav->FitToSize(); }
    void AlterScale(double AFactor, bool AIsAbsolute, TPoint APosition) { FNav->AlterScale(AFactor, AIsAbsolute, APosition); }
    // Pans by (X0 - X1, Y0 - Y1) within the limits of the initial rectangle.
    void DoMousePan(int X0, int Y0, int X1, int Y1);
    void MovePictureRect(int ADeltaX, int ADeltaY) { FNav->MovePictureRect(ADeltaX, ADeltaY); }
    void MovePictureRect2D(double ADeltaX, double ADeltaY) { FNav->MovePictureRect2D(ADeltaX, ADeltaY); }
    void ShowRect(const TFRect& ARect) { FNav->ShowRect(ARect); }
    void ZoomToProject(const TRect& ProjRect) { FNav->ZoomToProject(ProjRect); }
    TFRect TransformRectangle(const TFRect& InRect) const { return FNav->TransformRectangle(InRect); }
    TQMRRealPoint PointScreenToDrawing(const TPoint& p) const { return FNav->PointScreenToDrawing(p); }
    TPoint IntGetPoint(const TFPoint& p) const { return FNav->IntGetPoint(p); }
    TPoint QMRGetPoint(const TFPoint& p) const { return FNav->QMRGetPoint(p); }
    TFPoint GetDrawingCoords(int ACoordX, int ACoordY, QString& AUnits) const;
    void DoRotation(int NewRotation) { FNav->DoRotation(NewRotation); }
    void RestoreScale() { FNav->RestoreScale(); }
    void UnFreezeAllLayers() { FNav->UnFreezeAllLayers(); }
    void UpdateCursor(TShiftState KeyState) { FNav->UpdateCursor(KeyState); }
    void UpdateScrollBars() { FNav->SetScrollsPosition(); }
    void BeginUpdate() { FNav->BeginUpdate(); }
    void EndUpdate() { FNav->EndUpdate(); }
    void Invalidate();
    void Repaint();

    double Scale() const { return FNav->Scale(); }
    // Sets the scale about the client centre.
    void setScale(double v);
    TRect PictureRect() const { return FNav->PictureRect(); }
    TF2DRect PictureRect2D() const { return FNav->PictureRect2D(); }
    TPoint PictureRectCenter() const { return FNav->PictureRectCenter(); }
    TFRect Extents() const { return FNav->Extents(); }
    TFRect InitPictureRect() const { return FNav->InitPictureRect(); }
    double AbsWidth() const { return FNav->AbsWidth(); }
    double AbsHeight() const { return FNav->AbsHeight(); }
    int PictureWidth() const { return FNav->width(); }
    int PictureHeight() const { return FNav->height(); }
    int ImageWidth() const { return FNav->width(); }
    int ImageHeight() const { return FNav->height(); }
    int OriginX() const { return FNav->OriginX(); }
    int OriginY() const { return FNav->OriginY(); }
    int Rotation() const { return FNav->Rotation(); }
    void setRotation(int v) { FNav->setRotation(v); }
    QPainter* Canvas() { return FNav->Canvas(); }
    bool RectZooming() const { return FNav->RectZooming(); }
    void setRectZooming(bool v) { FNav->setRectZooming(v); }
    bool ContinuousPanning() const { return FNav->ContinuousPanning(); }
    void setContinuousPanning(bool v) { FNav->setContinuousPanning(v); }
    TCursor Cursor() const { return FNav->CursorNumber(); }
    TCursor TakeoffCursor() const { return FNav->TakeoffCursor(); }
    void setTakeoffCursor(TCursor v) { FNav->setTakeoffCursor(v); }
    bool VportOpened() const { return FNav->VportOpened(); }
    float ZoomInChange() const { return FNav->ZoomInChange(); }
    void setZoomInChange(float v) { FNav->setZoomInChange(v); }
    float ZoomOutChange() const { return FNav->ZoomOutChange(); }
    void setZoomOutChange(float v) { FNav->setZoomOutChange(v); }

    // --- the panel's own values ---------------------------------------------------
    int PageNo() const { return fPageNo; }
    void setPageNo(int v) { fPageNo = v; }
    int Pages() const { return fPages; }
    void setPages(int v) { fPages = v; }
    double MinZoom() const { return FMinZoom; }
    void setMinZoom(double v);
    bool AllowWheelZoom() const { return FAllowWheelZoom; }
    void setAllowWheelZoom(bool v);
    const QString& FullFileName() const { return FFullFileName; }
    void setFullFileName(const QString& v) { FFullFileName = v; }
    bool MouseRect() const { return fMouseRect; }
    void setMouseRect(bool v);
    bool ShowScrollBars() const { return FShowScrollBars; }
    void setShowScrollBars(bool v);
    bool HScrollVisible() const { return FHScrollVisible; }
    bool VScrollVisible() const { return FVScrollVisible; }
    bool Panning() const { return FPanning; }
    void setPanning(bool v) { FPanning = v; }
    bool ShowTakeoffWhilePanning() const { return FShowTakeoffWhilePanning; }
    void setShowTakeoffWhilePanning(bool v) { FShowTakeoffWhilePanning = v; }
    QMenu* PopupMenu() const { return fPopupMenu; }
    void setPopupMenu(QMenu* v) { fPopupMenu = v; }
    // Whether a right click opens the popup menu.
    bool PopupAutoPopup() const { return fPopupAutoPopup; }
    void setPopupAutoPopup(bool v) { fPopupAutoPopup = v; }
    int ScrollSmallChange(bool horizontal) const;

    // --- events -------------------------------------------------------------------
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    TNotifyEvent OnStatusChange;
    TCADPaintEvent OnPaint;

    // The navigator's scroll-range and scroll-position requests.
    void SetScrollsRange();
    void SetScrollsPos();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutChildren();
    void pictureChanged();
    void imagePaint();
    int limitStep(bool horizontal, int d) const;
    void scrollAction(QScrollBar* bar, bool horizontal, int action);
    void scrollEnd(QScrollBar* bar, bool horizontal);
    void moveByScroll(bool horizontal, int d);

    QScrollBar* FHScrollBar = nullptr;
    QScrollBar* FVScrollBar = nullptr;
    TQMRCustomNav* FNav = nullptr;
    int fPageNo = 1;
    double FMinZoom = 0;
    bool FAllowWheelZoom = true;
    QString FFullFileName;
    int fPages = 1;
    bool fMouseRect = false;
    bool FShowScrollBars = true;
    int FHTrackPos = -1, FVTrackPos = -1;
    int FHScrollOffset = 0, FVScrollOffset = 0;
    bool FHScrollVisible = false, FVScrollVisible = false;
    bool FPanning = false;
    std::shared_ptr<cad::Drawing> FGraphic;
    cad::Drawing* FImage = nullptr;
    QStringList* fXRefSearchPath = nullptr;
    bool FShowTakeoffWhilePanning = true;
    QString fLoadError;
    QPointer<QMenu> fPopupMenu;
    bool fPopupAutoPopup = true;
};
