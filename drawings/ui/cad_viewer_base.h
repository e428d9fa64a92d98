#pragma once
// TQMRCustomDXFViewer: the CAD member of the viewer family. It puts one CAD
// panel (TQMRsgImage) behind the viewer interface: clicks with the zoom
// cursor zoom about the click point, a drag with the pan cursor (or the
// middle button, which takes the Ctrl tool) pans within the panel's limits,
// other clicks go to the owner's takeoff through the viewer's mouse events;
// screen pixels and drawing units (Y up) convert through the panel.
//
// Every getter answers a neutral value and every setter does nothing while
// the viewer has no panel (QMRImage set to null). Loading, layers, layouts
// and entities come with the viewer's descendant; the operations it must
// supply raise EAbstractError here.
#include "drawings/ui/cad_panel.h"
#include "drawings/ui/custom_viewer.h"

// An operation that a CAD viewer does not support.
class eNoGoException : public Exception {
public:
    using Exception::Exception;
};

using TRotateImageEvent = std::function<void(int Rotation, TObject* Sender)>;
using TOnUpdatePanWindowEventCAD = std::function<void(double Scale, TFRect PanRect, TObject* Sender)>;
using TOnChangePanWindowBufferEventCAD = std::function<void(TFRect Extents, TObject* Sender)>;

class TQMRCustomDXFViewer : public TQMRCustomViewer {
    Q_OBJECT
public:
    static constexpr int kSizeCap = 131071; // $1FFFF

    explicit TQMRCustomDXFViewer(QWidget* parent = nullptr);
    ~TQMRCustomDXFViewer() override;

    // --- own properties and slots -------------------------------------------
    TQMRsgImage* QMRImage() const { return fDXFImage; }
    // Frees the current panel and takes Value (may be null).
    virtual void setQMRImage(TQMRsgImage* Value);
    TFRect Extents() const { return fDXFImage ? fDXFImage->Extents() : TFRect{}; }
    TF2DRect PictureRect2D() const { return fDXFImage ? fDXFImage->PictureRect2D() : TF2DRect{}; }
    virtual int LayoutCount();
    virtual int DefaultLayoutIndex();
    virtual const cad::Layout* getLayouts(int Index);
    virtual bool DisplayColor();
    virtual void setDisplayColor(bool v);
    virtual bool DisplayWeighted();
    virtual void setDisplayWeighted(bool v);
    virtual const cad::Layout* CurrentLayout();
    // The magnifier follows the last click (the form-level viewer's).
    virtual void MagWindowFollow(const TQMRRealPoint& APoint);
    virtual void ChangeLayout(const cad::Layout* newLayout);
    virtual void DrawRect(QPainter* theCanvas, const TFRect& SourceRect, const TRect& DestRect);
    virtual void QMRCPanPaintDrawing(QPainter* theCanvas, const TFRect& SourceRect, const TRect& DestRect,
                                     TObject* Sender);
    virtual void NewImage();
    virtual int getLayerEntityCount(int ALayer);

    void DoMousePan(int X0, int Y0, int X1, int Y1);
    // The pan window asks to show a drawing point in the middle.
    void QMRCPanPan(const TFPoint& PanOrigin);
    bool Mousing() const { return fMousing; }
    bool MiddleDown() const { return fMiddleDown; }
    TPoint PanStart() const { return TPoint(fPanX, fPanY); }

    // --- the viewer interface ---------------------------------------------------
    bool SupportsEntitySnap() override { return true; }
    bool SupportsZoomRectangle() override { return true; }
    bool Allow_Rotation() override { return true; }
    bool Enable_ScrollBars() override { return true; }
    bool IsCADViewer() const override { return true; }
    bool ZoomRectangle() override;
    void setZoomRectangle(bool v) override;
    int Rotation() override;
    void setRotation(int v) override;
    bool DrawingLoaded() override { return fDrawingLoaded; }
    bool ShowTakeoffWhilePanning() override;
    void setShowTakeoffWhilePanning(bool v) override;
    QPainter* DrawCanvas() override;
    bool DrawingLoadError() override { return false; }
    QString FileName() override;
    void setFileName(const QString& v) override;
    QString FullFileName() override { return FileName(); }
    void setFullFileName(const QString& v) override { setFileName(v); }
    int LogicalHeight() override;
    int LogicalWidth() override;
    int ImageHeight() override;
    int ImageWidth() override;
    int OriginX() override;
    int OriginY() override;
    int Pages() override;
    void setPages(int v) override;
    int PageNo() override;
    void setPageNo(int v) override;
    double Scale() override;
    void setScale(double v) override;
    int SizeX() override;
    int SizeY() override;
    bool ViewScrollBars() override;
    void setViewScrollBars(bool v) override;
    QMenu* ViewPopupMenu() override;
    void setViewPopupMenu(QMenu* v) override;
    TCursor TakeoffCursor() override;
    void setTakeoffCursor(TCursor v) override;
    void InvalidateControl() override;
    TPoint ZoomOrigin() override;
    TRect PictureRect() override;
    void setPictureRect(const TRect& v) override;
    TPoint PictureRectCenter() override;
    void setPanContDisplay(bool v) override;
    void setMinZoom(double v) override;
    void KeyPressed(TShiftState Shift) override;
    void ResetDrawing() override;
    void RestoreToFullSize() override;
    void StatusChange() override;
    void ZoomAt(double OrgX, double OrgY, double newZoom) override;
    void ZoomAtScreen(int OrgX, int OrgY, double newZoom) override;
    void ZoomCenter(double CtrX, double CtrY, double Zoom) override;
    void ChangeTakeoffCursor(TCursor) override {}
    TPoint FindTracePoint(double, double, TColor) override { return TPoint(-1, -1); }
    TPoint GetPoint(const TFPoint& P) override;
    void Initialize() override;
    TPoint PointDrawingToScreen(const TQMRRealPoint& inPoint) override;
    TQMRRealPoint PointScreenToDrawing(const TPoint& InPoint) override;
    void ReloadDrawing() override;
    void doRotate(int newRotation, TColor Color) override;
    void setAllTools(TTool newTool, TTool newToolShift, TTool newToolControl, TTool newToolControlShift) override;
    // No pan window at this level; the form-level viewer keeps one.
    void UpdatePanWindow() override {}
    void UpdateMagWindow(const TQMRRealPoint&) override {}
    QWidget* DrawingSurface() override;
    void FlushPaint() override;
    void CanvasChanged(const QRect& rect) override;

    // --- events -----------------------------------------------------------------
    TOnUpdatePanWindowEventCAD OnUpdatePanWindow;
    TOnChangePanWindowBufferEventCAD OnChangePanBuffer;
    TRotateImageEvent OnRotateImage;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void navMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void navMouseMove(TShiftState Shift, int X, int Y);
    void navMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The keys held now, as a TShiftState.
    static TShiftState KeyboardState();

    int fPanX = -1;
    int fPanY = -1;
    bool fMousing = false;
    bool fMiddleDown = false;
    TQMRsgImage* fDXFImage = nullptr;
    QString fFileName;
    int fPage = 0;
    bool fLoading = false;

private:
    void bindImage();
};
