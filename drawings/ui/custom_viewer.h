#pragma once
// TQMRCustomViewer: the control behind which every drawing viewer stands
// (raster, PDF, CAD). Owners, the mouse router, the rubber band and the
// layer panel talk to the viewer of the current drawing only through it:
// file and page, zoom and scroll, rotation, the mapping between drawing and
// screen coordinates, layers, entity snapping, the takeoff cursor and the
// magnifier and pan windows.
//
// Coordinates: drawing points (TQMRRealPoint; bitmap pixels, Y down, for
// raster and PDF drawings; drawing units, Y up, for CAD drawings), screen
// points (client pixels of the drawing surface) and TFPoint (drawing points
// with Z). Rotations are hundredths of a degree.
//
// Operations a viewer must supply have a base body that raises
// EAbstractError naming the viewer's class and the operation, so a viewer
// that leaves one out is still creatable and fails loudly only when the
// operation is called.
//
// Cursors are numbers of platform/ui/cursors.h; the viewer remembers the
// number it set (CursorNumber). Events are std::function members, Sender
// last. Runs on the user-interface thread only.
#include "drawings/viewer_types.h"
#include "drawings/lead_image.h"
#include "foundation/viewer_link.h"

#include <QFont>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QPainter;
class TQMRLEADImage;

// Qt's modifiers and buttons as a TShiftState.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick = false);
// The modifier keys of a TShiftState.
Qt::KeyboardModifiers ShiftStateToModifiers(TShiftState Shift);

class TQMRCustomViewer : public QWidget, public TObject, public TQMRDrawingViewerLink {
    Q_OBJECT
public:
    explicit TQMRCustomViewer(QWidget* parent = nullptr);
    ~TQMRCustomViewer() override;

    // Sums two rotations and brings the result back into -18000..18000.
    static int addRotations(int Angle1, int Angle2);

    // --- fields read or written straight ---------------------------------
    bool AllowShowHide() const { return fAllowShowHide; }
    void setAllowShowHide(bool v) { fAllowShowHide = v; }
    TColor AppColor() const { return FAppColor; }
    void setAppColor(TColor v) { FAppColor = v; }
    int DrawingIndex() const { return fDrawingIndex; }
    void setDrawingIndex(int v) { fDrawingIndex = v; }
    QString HelpFile() const { return fHelpFile; }
    void setHelpFile(const QString& v) { fHelpFile = v; }
    bool HideEmptyLayers() const { return FHideEmptyLayers; }
    void setHideEmptyLayers(bool v) { FHideEmptyLayers = v; }
    quint64 MagPanMessageHandle() const { return FMagPanMessageHandle; }
    double MinZoom() const { return fMinZoom; }
    bool PanContDisplay() const { return fPanContDisplay; }
    bool Resized() const { return FResized; }
    void setResized(bool v) { FResized = v; }
    int SelectEntity() const { return fSelectEntity; }
    void setSelectEntity(int v) { fSelectEntity = v; }
    bool SelectEntityEnable() const { return fSelectEntityEnable; }
    TViewerTakeoffMode TakeoffMode() const { return fTakeoffMode; }
    void setViewerType(TQMRViewerType v) { fViewerType = v; }
    bool AddFileInfo() const { return fAddFileInfo; }
    void setAddFileInfo(bool v) { fAddFileInfo = v; }
    QFont Font() const { return fFont; }
    QString ININame() const { return fININame; }
    QString RegistryKey() const { return fRegistryKey; }
    bool UseRegistry() const { return fUseRegistry; }
    bool ShowMagPanCloseButton() const { return FShowMagPanCloseButton; }
    void setShowMagPanCloseButton(bool v) { FShowMagPanCloseButton = v; }
    QString SubWindowCaption() const { return fSubWindowCaption; }
    bool MouseWheelBusy() const { return fMouseWheelBusy; }
    void setMouseWheelBusy(bool v) { fMouseWheelBusy = v; }

    // --- virtual operations ------------------------------------------------
    virtual int PaletteSize();
    virtual int ViewBufferID();
    virtual bool SupportsEntitySnap();
    virtual bool SupportsTrace();
    virtual bool SupportsZoomRectangle();
    virtual bool EntitySnap();
    virtual void setEntitySnap(bool v);
    virtual bool ZoomRectangle();
    virtual void setZoomRectangle(bool v);
    virtual bool Allow_Anti_Aliasing();
    virtual bool Anti_Aliasing();
    virtual void setAnti_Aliasing(bool v);
    virtual bool Allow_Dithering();
    virtual bool Dithering();
    virtual void setDithering(bool v);
    virtual bool Allow_Deskew();
    virtual bool Allow_Rotation();
    virtual int Rotation();
    virtual void setRotation(int v);
    virtual bool Allow_Save();
    virtual int ColorCount();
    virtual void setColorCount(int v);
    virtual void setFont(const QFont& v);
    virtual void setSubWindowCaption(const QString& v);
    virtual void setTakeoffMode(TViewerTakeoffMode v);
    virtual void setMagPanMessageHandle(quint64 v);
    virtual void setDrawingLoaded(bool v);
    virtual bool DrawingLoaded();
    virtual bool PanEnable();
    virtual TPoint ViewerSize();
    virtual void setSelectEntityEnable(bool v);
    virtual bool PaintInhibit();
    virtual void setPaintInhibit(bool v);
    virtual bool ShowTakeoffWhilePanning();
    virtual void setShowTakeoffWhilePanning(bool v);
    virtual TFRect DrawingRectangle();
    // The painter on the back image of the drawing surface, on which owners
    // paint the takeoff; valid until the next resize, so fetch it in OnDraw.
    virtual QPainter* DrawCanvas();
    virtual int DpiX();
    virtual void setDpiX(int v);
    virtual int DpiY();
    virtual void setDpiY(int v);
    virtual QString DrawingInfo();
    virtual bool DrawingLoadError();
    virtual bool Enable_ScrollBars();
    virtual QString EntityType();
    virtual QString FileName();
    virtual double FitScale();
    virtual void setFileName(const QString& v);
    virtual int LogicalHeight();
    virtual int LogicalWidth();
    virtual bool MagWindowVisible();
    virtual void setMagWindowVisible(bool v);
    virtual void setMagWindowZoom(double v);
    virtual double MagWindowZoom();
    virtual int OriginX();
    virtual int OriginY();
    virtual bool PanWindowVisible();
    virtual void setPanWindowVisible(bool v);
    virtual int Pages();
    virtual void setPages(int v);
    virtual int PageNo();
    virtual void setPageNo(int v);
    virtual double Scale();
    virtual void setScale(double v);
    virtual int SizeX();
    virtual int SizeY();
    virtual bool ViewScrollBars();
    virtual void setViewScrollBars(bool v);
    virtual QMenu* ViewPopupMenu();
    virtual void setViewPopupMenu(QMenu* v);
    virtual TCursor TakeoffCursor();
    virtual void setTakeoffCursor(TCursor v);
    virtual void InvalidateControl();
    virtual TPoint ZoomOrigin();
    virtual TQMRRealPoint DrawingExtents();
    virtual TQMRRealPoint DrawingOrigin();
    virtual void setININame(const QString& v);
    virtual void setRegistryKey(const QString& v);
    virtual void setUseRegistry(bool v);
    virtual TRect PictureRect();
    virtual void setPictureRect(const TRect& v);
    virtual TPoint PictureRectCenter();
    virtual int LayerCount();
    virtual QString getLayerName(int Index);
    virtual bool getLayerVisible(int Index);
    virtual void setLayerVisible(int Index, bool value);
    virtual int EntityCount();
    virtual QString FullFileName();
    virtual void setFullFileName(const QString& v);
    virtual int PanWindowHeight();
    virtual void setPanWindowHeight(int v);
    virtual int PanWindowWidth();
    virtual void setPanWindowWidth(int v);
    virtual bool getHasEntities(int ALayer);
    virtual void setPanContDisplay(bool v);
    virtual TQMRViewerType ViewerType();
    virtual TColor getLayerColor(int Index);
    virtual int ImageHeight();
    virtual int ImageWidth();
    virtual void setMinZoom(double v);
    virtual void BeginUpdate();
    virtual void ChangeBuffer();
    virtual void EndUpdate();
    virtual bool Error(QString& ErrorMess);
    virtual TQMRRealPoint GetObjectPoint(const TQMRRealPoint& InPoint);
    // Delivers a mouse move at the pointer's position with the new modifier
    // keys to the drawing surface, so that the cursor and the rubber band
    // follow Shift and Ctrl. The owner calls it on every key down and up.
    virtual void KeyPressed(TShiftState Shift);
    virtual void RegisterCallbacks();
    virtual void ResetDrawing();
    virtual void ResetView();
    virtual void RestoreToFullSize();
    virtual void SizeChange();
    virtual void StatusChange();
    virtual void ZoomAt(double OrgX, double OrgY, double newZoom);
    virtual void ZoomAtScreen(int OrgX, int OrgY, double newZoom);
    virtual void ZoomCenter(double CtrX, double CtrY, double Zoom);
    virtual void ZoomCenterScreen(int CtrX, int CtrY, double Zoom);
    virtual void ChangeTakeoffCursor(TCursor Value);
    virtual void CloseWindows();
    virtual void DoAutoScroll(TQMRScrollMode AScrollMode);
    virtual TPoint FindTracePoint(double x, double y, TColor BackColor);
    virtual TFPoint GetDrawingCoords(int ACoordX, int ACoordY, QString& AUnits);
    virtual TPoint GetPoint(const TFPoint& P);
    virtual void HideWindows();
    virtual void Initialize();
    virtual void IterateEntityPoints();
    TPoint PointDrawingToScreen(const TQMRRealPoint& inPoint) override;
    virtual TQMRRealPoint PointScreenToDrawing(const TPoint& InPoint);
    virtual void ReloadDrawing();
    virtual void ResetSelectedEntity(bool APaint);
    virtual void RestoreWindows();
    virtual void doRotate(int newRotation, TColor Color);
    virtual void setAllTools(TTool newTool, TTool newToolShift, TTool newToolControl, TTool newToolControlShift);
    virtual void setFileNamePaged(const QString& AFileName, int APage);
    // Shows a CAD file, reusing an already loaded graphic when one is given.
    virtual void setFileNamePaged(const QString& AFileName, int APage, TObject* ACADGraphic);
    virtual void UpdateLayersVisible(QString& AVisibility);
    virtual void UpdatePanWindow();
    virtual void UpdateMagWindow(const TQMRRealPoint& AMagCenter);

    // Whether every mouse move counts as a new point (CAD viewers).
    virtual bool IsCADViewer() const { return false; }
    // Brings the drawing surface up to date now when a repaint is pending,
    // so that figures drawn next in xor land on the new picture.
    virtual void FlushPaint() {}
    // The widget that receives the drawing's mouse events.
    virtual QWidget* DrawingSurface() { return this; }
    // Shows the part of DrawCanvas that was drawn on outside the viewer's
    // own painting (the base updates that part of the viewer).
    virtual void CanvasChanged(const QRect& rect);

    // The cursor number shown on the drawing surface.
    TCursor CursorNumber() const { return fCursorNumber; }
    void setCursorNumber(TCursor v);

    // --- events -----------------------------------------------------------
    TNotifyEvent OnDraw;
    TNotifyEvent OnStatusChange;
    TNotifyEvent OnSizeChange; // no viewer of the family raises it
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnPaint;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TQMRDrawSelectedCurveEvent OnDrawSelectedCurve;
    TQMRDrawSelectedLineEvent OnDrawSelectedLine;
    TQMRDrawSelectedPointEvent OnDrawSelectedPoint;
    TIteratePointEvent OnIteratePoint;

protected:
    // Raises EAbstractError "<class>.<operation>".
    [[noreturn]] void abstractCall(const char* operation) const;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    // Sends a mouse move at the pointer's position (when it lies on the
    // drawing surface) with the given modifiers to the drawing surface.
    void deliverSyntheticMove(Qt::KeyboardModifiers modifiers);

    bool fAnti_Aliasing = true;
    bool fDithering = false;
    bool fZoomRectangle = false;
    bool fAddFileInfo = true;
    int fColorCount = 0;
    QFont fFont;
    QString fHelpFile;
    bool fPanContDisplay = true;
    bool FShowMagPanCloseButton = false;
    quint64 FMagPanMessageHandle = 0;
    int fDrawingIndex = 0;
    TColor FAppColor = 0;
    TQMRViewerType fViewerType = tv_Default;
    bool fPaintInhibit = false;
    bool fDrawingLoaded = false;
    int fSelectEntity = 0;
    bool fSelectEntityEnable = false;
    bool fMouseWheelBusy = false;
    bool fUseRegistry = false;
    QString fRegistryKey;
    QString fININame;
    QString fSubWindowCaption;
    bool fAllowShowHide = true;
    TViewerTakeoffMode fTakeoffMode = tm_None;
    bool fEntitySnap = false;
    double fMinZoom = 0;
    bool FHideEmptyLayers = false;
    bool FResized = false;
    TCursor fCursorNumber = 0;
};
