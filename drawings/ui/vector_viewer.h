#pragma once
// TQMRVectorViewer_Base: the viewer of raster and PDF drawings that the
// takeoff windows and the drawing manager place. Its image is always a
// TQMRVectorImage (a raster drawing is one without a PDF document).
//
// The view: zoom about a point (ZoomFinish and its callers), scrolling,
// mouse panning limited per axis, auto-scroll, the zoom rectangle and the
// mouse wheel, whose steps are batched for 200 ms into one zoom. Every zoom
// is clamped to MinZoom and the image's MaxZoom (percent; an image without
// a MaxZoom is capped at kMaxZoomWithoutImageCap) and does nothing while no
// picture is fitted.
//
// Entity snapping (vector PDF pages): the entity points of the shown layers
// are entered into a screen-sized snap matrix (drawings/snap_matrix.h),
// rebuilt only when stale and only 250 ms after a paint, so that a mouse
// move looks at a small square of cells. The entity under the mouse is
// highlighted through the owner's OnDrawSelected* events, which draw in xor:
// drawing it twice removes it.
//
// TQMRAdvVectorViewer adds the magnifier and pan windows.
//
// Timers come from platform/ui/timer_source.h and the pointer move after a
// zoom goes through platform/ui/pointer.h, so tests drive both.
#include "drawings/snap_matrix.h"
#include "drawings/ui/lead_viewer.h"
#include "drawings/ui/mag_pan_windows.h"
#include "drawings/vector_image.h"
#include "platform/ui/timer_source.h"

#include <QPointer>

#include <memory>
#include <vector>

class TAdvFormStyler;

class eVectorViewerException : public Exception {
public:
    using Exception::Exception;
};

// Entity kinds as bits (1 << TQMRPDFEntityType).
using TQMRPDFEntitySet = std::uint16_t;
constexpr TQMRPDFEntitySet EntityBit(TQMRPDFEntityType t) { return TQMRPDFEntitySet(1u << t); }

struct TFClosestPoint {
    double X = 0;
    double Y = 0;
    TQMRPDFEntity Entity;
};

class TQMRVectorViewer_Base : public TQMRLEADViewer {
    Q_OBJECT
public:
    static constexpr double kMaxZoomWithoutImageCap = 10000;

    explicit TQMRVectorViewer_Base(QWidget* parent = nullptr);
    ~TQMRVectorViewer_Base() override;

    TQMRVectorImage* VectorImage() const;

    // --- properties ---------------------------------------------------------
    TAdvFormStyler* FormStyler() const { return fFormStyler; }
    virtual void setFormStyler(TAdvFormStyler* v) { fFormStyler = v; }
    bool EnableResizeTimer() const { return FEnableResizeTimer; }
    void setEnableResizeTimer(bool v) { FEnableResizeTimer = v; }
    int FirstEntity() const { return fFirstEntity; }
    void setFirstEntity(int v);
    bool HasLayers() const;
    bool IsVector() const;
    const TQMRPDFEntity& LastEntity() const { return fLastEntity; }
    void setLastEntity(const TQMRPDFEntity& v);
    int PDFDocument() const;
    void setPDFDocument(int v);
    bool PDFPaintInhibit() const;
    void setPDFPaintInhibit(bool v);
    TQMRPDFEntity SelectedEntity() const { return fClosestPt.Entity; }
    const TFClosestPoint& ClosestPoint() const { return fClosestPt; }
    TQMRSnapMatrix& SnapMatrix() { return fSnapMatrix; }
    bool SnapMatrixValid() const { return fSnapMatrix.Valid(); }
    // Marks the snap matrix stale (the owner may too).
    void setSnapMatrixValid(bool v) { fSnapMatrix.setValid(v); }
    bool Zooming() const { return FZooming; }
    TQMRPDFEntitySet EntitySet() const { return fEntitySet; }
    const std::vector<int>& EntityList() const { return fEntityList; }
    const TQMRPDFEntity& WorkingEntity() const { return fWorkingEntity; }
    int WheelCount() const { return fWheelCount; }
    TPoint WheelMousePos() const { return fWheelMousePos; }

    // --- own operations -----------------------------------------------------
    void AddSelectedPath();
    void DeleteDrawing(const QString& AFileName, int APage);
    void DrawSelectedEntity(const TQMRPDFEntity& theEntity);
    void NextEntity(int Value);
    void PanTo(const TPoint& ANewCenter);
    void ResetEntitySelection();
    void SetWorkingEntity();
    // The owner's wheel steps, at a position in the client coordinates of
    // the panel that holds the drawing surface.
    void WheelDown(const TPoint& MousePos);
    void WheelUp(const TPoint& MousePos);
    void Zoom100(double AZoom);
    using TQMRCustomViewer::ZoomAt;
    void ZoomAt(double OrgX, double OrgY, double newZoom, bool ANoCursor);
    void ZoomFinish(const TQMRRealPoint& ANewCenter, double AZoom, bool AIsPan, bool AScrollBars, bool ANoCursor);
    void ZoomProjectRect(const TFRect& AProjRect);
    // Builds the snap matrix now (for a vector drawing, unless one runs).
    void BuildSnapMatrix();
    int GetPageLayerCount(int APage);
    QString GetPageLayerName(int APage, int ALayer);
    int GetPageLayerLayer(int APage, int ALayer);
    int GetPageLayerOCG(int APage, int ALayer);
    int GetPDFOCGItemID(int Layer);

    // --- the viewer interface -----------------------------------------------
    bool SupportsEntitySnap() override;
    bool SupportsZoomRectangle() override { return true; }
    bool EntitySnap() override;
    QString DrawingInfo() override;
    QString EntityType() override;
    double FitScale() override;
    void setPageNo(int v) override;
    TPoint ZoomOrigin() override;
    int LayerCount() override;
    QString getLayerName(int Index) override;
    bool getLayerVisible(int Index) override;
    TColor getLayerColor(int Index) override;
    void setLayerVisible(int Index, bool value) override;
    int EntityCount() override;
    bool getHasEntities(int ALayer) override;
    void InvalidateControl() override;
    void RestoreToFullSize() override;
    void StatusChange() override;
    void setTakeoffMode(TViewerTakeoffMode v) override;
    void DoAutoScroll(TQMRScrollMode AScrollMode) override;
    TFPoint GetDrawingCoords(int ACoordX, int ACoordY, QString& AUnits) override;
    void IterateEntityPoints() override;
    void ResetSelectedEntity(bool APaint) override;
    void UpdateLayersVisible(QString& AVisibility) override;
    void ZoomAtScreen(int OrgX, int OrgY, double newZoom) override;
    void ZoomCenter(double CtrX, double CtrY, double Zoom) override;
    void ZoomCenterScreen(int CtrX, int CtrY, double Zoom) override;
    void PanByMouse(int X, int Y, int LastX, int LastY) override;
    void ScrollByOffset(int dx, int dy, bool AUpdateScrollBars) override;
    void FinishZoomRect() override;
    void PaintViewer(QPainter& Canvas) override;

    // The wheel timer (200 ms) and the snap-matrix timer (250 ms).
    platform::Timer& WheelTimer() { return *fWheelTimer; }
    platform::Timer& SnapTimer() { return *fTimPanZoom; }

protected:
    // The requested zoom (percent) clamped to MinZoom and the image's cap.
    double clampZoom(double z) const;
    double maxZoomPct() const;
    // Corrects the destination's aspect to the picture's.
    void aspectCorrect(TRect& R) const;
    // Resizes the destination about its centre to zoom z (screen pixels per
    // bitmap pixel) and recomputes fZoom.
    void resizeDestAbout(double z);
    void scrollToCenter(const TQMRRealPoint& p, bool updateBars);
    void wheelStep(const TPoint& MousePos, int d);
    void wheelTimerFire();
    void snapTimerFire();
    void dropHighlight() { fLastEntity = TQMRPDFEntity(-1); }

    TFClosestPoint fClosestPt;
    TQMRPDFEntitySet fEntitySet = 0;
    bool fGetting = false;
    int fFirstEntity = -1;
    TQMRPDFEntity fLastEntity{-1};
    std::vector<int> fEntityList;
    TQMRPDFEntity fWorkingEntity{-1};
    QPointer<TAdvFormStyler> fFormStyler;
    TQMRSnapMatrix fSnapMatrix;
    std::unique_ptr<platform::Timer> fWheelTimer;
    std::unique_ptr<platform::Timer> fTimPanZoom;
    bool FEnableResizeTimer = false;
    bool FZooming = false;
    TPoint fWheelMousePos{-1, -1};
    int fWheelCount = 0;
    bool fPanStep = false;
};

class TQMRAdvVectorViewer : public TQMRVectorViewer_Base {
    Q_OBJECT
public:
    explicit TQMRAdvVectorViewer(QWidget* parent = nullptr);
    ~TQMRAdvVectorViewer() override;

    TQMRAdvLMag* MagWindow() const { return FMagWindow; }
    TQMRAdvLPan* PanWindow() const { return FPanWindow; }

    bool MagWindowVisible() override { return false; }
    void setMagWindowVisible(bool v) override;
    bool PanWindowVisible() override;
    void setPanWindowVisible(bool v) override;
    int PanWindowHeight() override;
    void setPanWindowHeight(int v) override;
    int PanWindowWidth() override;
    void setPanWindowWidth(int v) override;
    double MagWindowZoom() override;
    void setMagWindowZoom(double v) override;
    void HideWindows() override;
    void RestoreWindows() override;
    void UpdatePanWindow() override;
    void UpdateMagWindow(const TQMRRealPoint& AMagCenter) override;
    void setININame(const QString& v) override;
    void setMagPanMessageHandle(quint64 v) override;
    // The receiver of the windows' close notice.
    void setMagPanReceiver(QObject* v);
    void setFormStyler(TAdvFormStyler* v) override;

private:
    void paintPart(QPainter& Canvas, const TRect& SrcRect, const TRect& DestRect);

    TQMRAdvLMag* FMagWindow = nullptr;
    TQMRAdvLPan* FPanWindow = nullptr;
};
