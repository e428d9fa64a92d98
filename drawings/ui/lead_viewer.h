#pragma once
// TQMRLEADViewer: the viewer of raster drawings (and, through its PDF
// descendant, of rendered PDF pages). It shows the drawing bitmap of a
// TQMRLEADImage on its drawing surface, maps the mouse to bitmap pixels,
// runs the zoom and pan tools, keeps its scroll bars in step with the view,
// rotates the bitmap and describes the drawing.
//
// The view: fPictureRect (bitmap pixels, right and bottom as the last
// pixel's coordinate) lands on fDestRect (surface pixels) at fZoom surface
// pixels per bitmap pixel:
//   screen X = DestRect.Left + RoundToInt((X - PictureRect.Left) * Zoom)
// (halves to even, saturating), and back without rounding.
//
// The operations that move the view (PanByMouse, ScrollByOffset,
// FinishZoomRect, ZoomCenterScreen) are the PDF viewer's; this class calls
// them and raises EAbstractError where they are not supplied.
//
// Scroll bars: the view's bar values are those of a bar whose maximum
// includes the page; a QScrollBar gets maximum = Max - page + 1 and page
// step = page. Bars are set with their signals blocked, so setting them
// never scrolls.
//
// Painting happens into the surface's back image, and only when the view or
// the drawing changed; the zoom rectangle is drawn into it in not-xor and
// only its rectangle is updated.
#include "drawings/ui/custom_viewer.h"
#include "drawings/ui/draw_surface.h"

#include <QScrollBar>

#include <vector>

class TBusyDialog;

// Pixel positions of a traced path (bitmap pixels, x = column, y = row).
using TPointDynArray = std::vector<TPoint>;

class TQMRLEADViewer : public TQMRCustomViewer {
    Q_OBJECT
public:
    explicit TQMRLEADViewer(QWidget* parent = nullptr);
    ~TQMRLEADViewer() override;

    // --- own properties ----------------------------------------------------
    TQMRLEADImage* LEADImage() const { return fLEADImage; }
    virtual void setLEADImage(TQMRLEADImage* Value);
    int BitsPerPixel();
    // The drawing point under the middle of the surface, in whole pixels.
    TPoint Center();
    bool ClipToView() const { return fClipToView; }
    void setClipToView(bool v) { fClipToView = v; }
    const TRect& DestRect() const { return fDestRect; }
    TRect DrawingRect();
    double MaxColorVar() const { return fMaxColorVar; }
    void setMaxColorVar(double v) { fMaxColorVar = v; }
    bool MouseRect() const { return fMouseRect; }
    void setMouseRect(bool v) { fMouseRect = v; }
    // The bitmap rectangle that is visible.
    TRect PanRect();
    bool TraceIgnoreBoundaries() const { return fTraceIgnoreBoundaries; }
    void setTraceIgnoreBoundaries(bool v) { fTraceIgnoreBoundaries = v; }
    double Zoom() const { return fZoom; }
    bool Restored() const { return fRestored; }
    bool Panning() const { return fPanning; }
    TTool Tool() const { return fTool; }
    TQMRDrawSurface* PaintBox() const { return fPaintBox; }
    QScrollBar* ScrollBarH() const { return fScrollBarH; }
    QScrollBar* ScrollBarV() const { return fScrollBarV; }
    QWidget* ImagePanel() const { return fImagePanel; }

    // --- own operations -----------------------------------------------------
    bool CopyToClipboard();
    // The colour of the bitmap pixel under a screen point; white when there
    // is no pixel there.
    TColor GetColor(const TPoint& thePoint);
    // Fits the whole bitmap into the surface.
    void InitializeDrawingRects();
    void LoadFromBitmap(const QImage& theBitmap, int XRes, int YRes);
    void SaveToBMP(const QString& FileName);
    void UpdateDrawingBitmap();
    // Sets up both scroll bars for the current destination.
    void UpdateScrollBars();

    // --- colour line tracing -----------------------------------------------------
    // A pixel is ink when its colour differs from the background given to the
    // trace by more than 0.5 in |dHue| / 360 x 2 + |dSat| / 100 + |dVal| / 100.
    // Pixels are read from the image's page (bilevel pages as 0 and 255
    // grey); pixels outside the page count as background and are never read.
    static constexpr int kNoTracePoint = -2147483647;
    // The colour (red in the low byte) in hue (a grey has hue 300),
    // saturation and value.
    static THSV RGBToHSV(TColor theColor);
    // An ink pixel next to the bitmap point (x, y): the first found on the
    // square rings of radius 1 up to round(9 / Zoom) around it (nine screen
    // pixels). No point (kNoTracePoint both ways) when the point itself is
    // ink, no ring holds ink, the zoom is not above 0 or there is no page.
    TPoint FindTracePoint(double x, double y, TColor BackColor) override;
    // Follows ink from AStart (first towards ADir) to AEnd in steps of
    // s = DpiX div ATraceRes pixels. Status: 0 traced, 1 no ink within s of
    // AStart, 2 none within s of AEnd, 3 the path ran into itself or found
    // nothing, 4 the path grew past 10001 points, no page or ATraceRes < 1.
    // APoints gets the path (points more than s apart, then the end pixel)
    // for statuses 0, 3 and 4 after the search began; otherwise it stays.
    int AutoTrace(const TQMRRealPoint& AStart, const TQMRRealPoint& ADir, const TQMRRealPoint& AEnd, int ATraceRes,
                  TColor BackColor, TPointDynArray& APoints);
    const THSV& BackgroundHSV() const { return FBackgroundHSV; }

    // --- the viewer interface -------------------------------------------------
    int PaletteSize() override { return 8; }
    int ViewBufferID() override { return 1000; }
    bool SupportsTrace() override { return true; }
    bool Allow_Anti_Aliasing() override { return true; }
    bool Allow_Deskew() override { return true; }
    bool Allow_Dithering() override { return true; }
    bool Allow_Rotation() override { return true; }
    bool Allow_Save() override { return true; }
    bool Enable_ScrollBars() override { return true; }
    bool Anti_Aliasing() override { return true; }
    void setAnti_Aliasing(bool v) override;
    bool Dithering() override { return true; }
    void setDithering(bool v) override;
    int Rotation() override { return fRotation; }
    void setRotation(int v) override { fRotation = v; }
    bool ShowTakeoffWhilePanning() override { return FShowTakeoffWhilePanning; }
    void setShowTakeoffWhilePanning(bool v) override { FShowTakeoffWhilePanning = v; }
    TFRect DrawingRectangle() override;
    QPainter* DrawCanvas() override;
    int DpiX() override;
    void setDpiX(int v) override;
    int DpiY() override;
    void setDpiY(int v) override;
    QString DrawingInfo() override;
    bool DrawingLoadError() override { return false; }
    QString FileName() override;
    void setFileName(const QString& v) override;
    QString FullFileName() override;
    void setFullFileName(const QString& v) override;
    int PageNo() override;
    void setPageNo(int v) override;
    int Pages() override;
    void setPages(int v) override;
    double Scale() override { return fZoom * 100; }
    void setScale(double v) override;
    int SizeX() override;
    int SizeY() override;
    int LogicalWidth() override { return fPaintBox->width(); }
    int LogicalHeight() override { return fPaintBox->height(); }
    TPoint ViewerSize() override { return TPoint(fPaintBox->width(), fPaintBox->height()); }
    int ImageWidth() override { return fImagePanel->width(); }
    int ImageHeight() override { return fImagePanel->height(); }
    int OriginX() override { return fPictureRect.Left; }
    int OriginY() override { return fPictureRect.Top; }
    TPoint ZoomOrigin() override { return TPoint(fPictureRect.Left, fPictureRect.Top); }
    TQMRRealPoint DrawingOrigin() override { return MakeRealPoint(fPictureRect.Left, fPictureRect.Top); }
    TRect PictureRect() override { return fPictureRect; }
    void setPictureRect(const TRect& v) override { fPictureRect = v; }
    TPoint PictureRectCenter() override;
    TQMRRealPoint DrawingExtents() override;
    bool ViewScrollBars() override { return fViewScrollBars; }
    void setViewScrollBars(bool v) override;
    QMenu* ViewPopupMenu() override { return fPopupMenu; }
    void setViewPopupMenu(QMenu* v) override;
    TCursor TakeoffCursor() override { return fCursorNumber; }
    void setTakeoffCursor(TCursor v) override { fTakeoffCursor = v; }
    void ChangeTakeoffCursor(TCursor Value) override;
    void InvalidateControl() override;
    TPoint GetPoint(const TFPoint& P) override;
    TPoint PointDrawingToScreen(const TQMRRealPoint& inPoint) override;
    TQMRRealPoint PointScreenToDrawing(const TPoint& InPoint) override;
    void ReloadDrawing() override;
    void ResetDrawing() override;
    void RestoreToFullSize() override;
    void doRotate(int newRotation, TColor Color) override;
    void setAllTools(TTool newTool, TTool newToolShift, TTool newToolControl, TTool newToolControlShift) override;
    void setFileNamePaged(const QString& AFileName, int APage) override;
    using TQMRCustomViewer::setFileNamePaged;
    void UpdateMagWindow(const TQMRRealPoint&) override {}
    bool Error(QString& ErrorMess) override;
    void setZoomRectangle(bool v) override;
    QWidget* DrawingSurface() override { return fPaintBox; }
    void FlushPaint() override { fPaintBox->RenderIfNeeded(); }
    void CanvasChanged(const QRect& rect) override { fPaintBox->CanvasChanged(rect); }

    // --- the operations that move the view (the PDF viewer's) --------------
    virtual void PanByMouse(int X, int Y, int LastX, int LastY);
    virtual void ScrollByOffset(int dx, int dy, bool AUpdateScrollBars);
    virtual void FinishZoomRect();
    // Paints the view into the back image.
    virtual void PaintViewer(QPainter& Canvas);

    // --- events ---------------------------------------------------------------
    TResetDrawingEvent OnResetDrawing;
    TOnUpdateCursorEvent OnUpdateCursor;
    TTestBoundaryEvent OnTestBoundary;

    // The busy dialog of a rotation while it runs (null otherwise).
    TBusyDialog* BusyDialog() const { return fBusyDialog; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    // The destination and the bitmap rectangle for the view operations.
    void setDestRect(const TRect& r) { fDestRect = r; }
    void setZoomValue(double z) { fZoom = z; }
    void setRestored(bool v) { fRestored = v; }
    // Raises OnDraw unless a pan step is in progress and the takeoff is not
    // shown while panning.
    void raiseDraw();

    TRect fPictureRect;
    TRect fDestRect;
    double fZoom = 0;
    bool fPanInProgress = false;
    bool fPanning = false;
    int fPanX = 0;
    int fPanY = 0;
    bool fRectZooming = false;
    int fZoomX0 = 0, fZoomY0 = 0, fZoomX1 = 0, fZoomY1 = 0;

private:
    void layoutChildren();
    void selectTool(Qt::KeyboardModifiers modifiers);
    void selectToolByIndex(TTool tool);
    void paintBoxMouseDown(QMouseEvent* e, bool doubleClick);
    void paintBoxMouseMove(QMouseEvent* e);
    void paintBoxMouseUp(QMouseEvent* e);
    void drawZoomRect();
    void setupBar(QScrollBar* bar, int lo, int hi, int box);
    void scrollAction(QScrollBar* bar, bool horizontal, int action);
    void scrollEnd(QScrollBar* bar, bool horizontal);
    int scrollLines(bool horizontal, int d);
    int thumbMove(QScrollBar* bar, bool horizontal, int from, int to);

    bool fViewScrollBars = false;
    QWidget* fImagePanel = nullptr;
    TQMRLEADImage* fLEADImage = nullptr;
    int fRotation = 0;
    bool fMousing = false;
    TTool fTool = 0, fToolShift = 0, fToolControl = 0, fToolControlShift = 0;
    TCursor fTakeoffCursor = 0;
    bool fMouseRect = false;
    bool fMiddleDown = false;
    bool fRectDrawn = false;
    int fLastX = -1, fLastY = -1;
    TBusyDialog* fBusyDialog = nullptr;
    bool fTraceIgnoreBoundaries = false;
    THSV FBackgroundHSV;
    double fMaxColorVar = 0;
    bool fClipToView = false;
    int FHTrackPos = -1, FVTrackPos = -1;
    // A page move of each bar (the bar's own page step is the page size).
    int fLargeChangeH = 1, fLargeChangeV = 1;
    TQMRDrawSurface* fPaintBox = nullptr;
    QScrollBar* fScrollBarH = nullptr;
    QScrollBar* fScrollBarV = nullptr;
    bool fRestored = false;
    bool FShowTakeoffWhilePanning = false;
    QPointer<QMenu> fPopupMenu;
};
