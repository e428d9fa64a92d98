#pragma once
// The draw list of the on-screen takeoff.
//
// The drawing is shown by a viewer control and the takeoff is painted over
// it. This draw list creates and owns the project's drawing list
// (TQMRDrawingListOS), answers the file, page, resolution, size, rotation,
// zoom and layer values of the current drawing, maps drawing points to the
// screen through the events its owner binds to the viewer, draws the
// selection markers, applies a cell's settings before measuring
// (ApplySettings), looks cells up for the host interface and prints the
// drawing and style parts of a report page.
//
// Without a drawing list (never the case after construction, but the
// accessors are written for it) every accessor answers a default and every
// setter does nothing.
#include "takeoff_model/draw_list_vb.h"
#include "takeoff_model/drawing_list.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

// Is the owner's drawing loaded? The handler sets bLoaded.
using TOSTestLoadedEvent = std::function<void(bool& bLoaded, TObject* Sender)>;
// The owner paints the drawing on a print page; it may move the origin
// (MinX, MinY) and the view rectangle.
using TPrintDrawingEvent =
    std::function<void(QPainter* DC, int PageWidth, int PageHeight, double PixelX, double PixelY, bool Rotate,
                       double& MinX, double& MinY, QRect& View, TObject* Sender)>;
// The viewer's mapping of one drawing coordinate to a screen coordinate.
using TGetScaleRealXYEvent = std::function<void(double XY, int& scaledXY, TObject* Sender)>;
// The viewer's mapping of a drawing point to a screen point.
using TGetScaledPointEvent = std::function<void(double X, double Y, bool fRotate, TPoint& P, TObject* Sender)>;
// Many points at once, as OnGetScaledPoint maps each: Count points of In
// into Out.
using TGetScaledPointsEvent =
    std::function<void(const TQMRRealPoint* In, TPoint* Out, int Count, bool fRotate, TObject* Sender)>;

class TQMRAdvDrawListOS : public TQMRAdvCustomDrawListVB {
public:
    // Creates the project's drawing list (case-insensitive, messages through
    // this draw list's OnMessageEvent); DrawScale 1.
    TQMRAdvDrawListOS();
    ~TQMRAdvDrawListOS() override;

    // The owned drawing list (never null).
    TQMRDrawingListOS* DrawingListOS() const;

    // --- values of the current drawing (defaults without a drawing list) ----
    double Acrobat_Multiplier() const;
    void setAcrobat_Multiplier(double v);
    int DpiX() const;     // 200
    void setDpiX(int v);  // passed on when it differs
    int DpiY() const;     // 200
    void setDpiY(int v);
    int SizeX() const;    // 17000
    void setSizeX(int v);
    int SizeY() const;    // 22000
    void setSizeY(int v);
    int Rotation() const; // 0
    void setRotation(int v);
    TQMRViewerType ViewerType() const; // tv_Default
    void setViewerType(TQMRViewerType v);
    int ViewerVersion() const; // 4
    void setViewerVersion(int v);
    bool ShowColors() const; // true
    void setShowColors(bool v);
    bool ShowThickLines() const; // true
    void setShowThickLines(bool v);
    bool WhiteBackground() const; // true
    void setWhiteBackground(bool v);
    QString LayersVisible() const; // "1"
    void setLayersVisible(const QString& v);
    int LayerCount() const;
    int LayoutIndex() const;
    void setLayoutIndex(int v);
    bool EnableHatches() const;
    void setEnableHatches(bool v);
    int Page() const;             // 0
    QString FileName() const;     // file name without folder
    QString DrawingScale() const; // the drawing's scale text
    const QString& FullDrawingFileName() const { return fDrawingFileName; }
    int PathCount() const;
    QString PathData() const;
    bool getLayerVisible(int Index) const; // true
    void setLayerVisible(int Index, bool Value);

    // -1 without a drawing list. Writing selects the drawing and takes its
    // full file name when it has one.
    int DrawingIndex() const;
    void setDrawingIndex(int Value);
    // The drawing list's zoom, else the own one; writing sets both.
    double Zoom() const;
    void setZoom(double v);
    TPoint ZoomOrigin() const;
    void setZoomOrigin(const TPoint& v);
    // The view origin on screen; the drawing list gets it rounded.
    void setOrgX(double Value);
    void setOrgY(double Value);
    // The on-screen draw scale (1.0 after construction and Empty). It is
    // this class's own value: the base's view scale, which the preview and
    // the hit radius use, is not changed by it.
    double DrawScale() const { return fViewDrawScale; }
    void setDrawScale(double v) { fViewDrawScale = v; }
    QPaintDevice* PaintBox() const { return LinkedControl(); }
    void setPaintBox(QPaintDevice* v) { setLinkedControl(v); }
    // The drawing point of the last line of CurrentList; (-1, -1) when there
    // is no list or it is empty.
    TQMRRealPoint LastPoint() const;

    // --- plain properties ----------------------------------------------------
    const QRect& AnnotateCursor() const { return fAnnotateCursor; }
    void setAnnotateCursor(const QRect& v) { fAnnotateCursor = v; }
    bool DrawAnnotateCursor() const { return fDrawAnnotateCursor; }
    void setDrawAnnotateCursor(bool v) { fDrawAnnotateCursor = v; }
    platform::StringList& CellSelection() const { return *FCellSelection; }
    bool SelectedCells() const { return FSelectedCells; }
    void setSelectedCells(bool v) { FSelectedCells = v; }
    bool PDFMode() const { return fPDFMode; }
    void setPDFMode(bool v) { fPDFMode = v; }
    double PrintUnitLength() const { return FPrintUnitLength; }
    void setPrintUnitLength(double v) { FPrintUnitLength = v; }
    bool UsingBlank_or_NameChanged() const { return fUsingBlank_or_NameChanged; }
    void setUsingBlank_or_NameChanged(bool v) { fUsingBlank_or_NameChanged = v; }

    // --- the current drawing and its file -------------------------------------
    // Selects the drawing of a file and page, adding it (unless ANoAdd) when
    // the project does not hold it yet.
    void setFileInfo(const QString& AFileName, int APage, bool ANoAdd);
    // Selects (or adds) the drawing of a file and page and stores its
    // resolution and size.
    virtual void setDrawingFileInfo(const QString& file_name, int newPage, int iDpiX, int iDpiY, int iSizeX,
                                    int iSizeY);
    // Points the drawing of the old file and page to a new file and page.
    void ReplaceDrawingFileInfo(const QString& AOldName, const QString& ANewName, int AOldPage, int ANewPage,
                                TQMRViewerType AViewerType);
    void UpdateDrawingPaths(const QString& sFileName, int iPage, int UpdateType);
    // "<File>, Page <n>" of a drawing.
    QString getDrawing_Page(int iDwg) const;
    // "<folder><File>, Page <n>" of the drawing holding the cell of newSRC (or
    // of the current drawing when none does); "" for an empty project.
    QString getFullDrawingName(const QString& newSRC);
    virtual QString ExtFileName(const QString& newSRC);
    // "<File>, Page <n>" of the same drawing ("" when it has no file name).
    QString ExtDrawingName(const QString& newSRC) override;
    // The description of the first drawing holding the cell of newSRC.
    virtual QString ExtDescription(const QString& newSRC);
    // File, page and rotation of the drawing holding the cell of SRC (the
    // current file, page 0 and rotation 0 when none does).
    void getFileInfo(const QString& SRC, QString& PrintFileName, int& Page, int& Rotation);

    // --- cells ----------------------------------------------------------------
    void ChangeSRC(const QString& newSRC) override;
    // No drawing holds the cell of SRC (true for an empty SRC).
    bool IsNewCell(const QString& SRC);
    void get_CellInfo(const QString& SRC, QString& Scale, QString& DwgFileName, QString& CellType,
                      TColor& LineColor, bool& NewCell, int& Drawing_Index);
    void get_ScaleInfo(const QString& SRC, QString& Scale, int& Units, double& Factor, bool& NewCell);
    void AddSelectedCell(const QString& ARowCol);
    // Scales the points of the cells of an Acrobat drawing (once per cell)
    // by the drawing's multiplier.
    void ConvertPDF();

    // --- styles and settings --------------------------------------------------
    // 3 when styles are not in use; else the style becomes current and 1.
    int ChangeStyle(int iNewStyle) override;
    // Takes the current cell's units, scale, factors, rounding, styles and
    // the drawing's origin and resolution, and sets the measuring factors.
    void ApplySettings() override;
    bool RoundUp() const override;
    void setRoundUp(bool v) override;
    int Rounding() const override;
    void setRounding(int v) override;

    // --- drawing lists and cells -----------------------------------------------
    void Empty() override;
    void ClearCellLists() override;
    void DeletePoint(double X, double Y) override;
    void ParseSheetInfo(int Index) override;

    // --- painting --------------------------------------------------------------
    void Draw() override;
    void DrawCell() override;
    void DrawCursor() override;
    void ClearCanvas() override;
    void CircleDrawn(int CenterX, int CenterY, int Radius) override;
    void DrawCircle(int X1, int Y1, int X2, int Y2, int X3, int Y3, TColor Color, TPenStyle Style, int Width,
                    QPainter* Canvas, int& CX, int& CY, int& R, bool Fill, bool White, int FillStyle) override;
    void DrawPolygon(const std::vector<QPoint>& Points, TColor Color, bool White, bool Fill, TPenStyle Style,
                     int FillStyle, int Width, int Count, QPainter* Canvas) override;
    TPoint RealToScreen(double X, double Y) override;
    int RealToScreenX(double X) override;
    int RealToScreenY(double Y) override;
    void ExtendRangeX(int X) override;
    void ExtendRangeY(int Y) override;
    void CreateCellList() override;
    void RotatePrintPoint(int& X, int& Y, bool Rotate) override;
    // Does nothing: the drawing is changed through DrawingIndex.
    void ChangeDrawingIndex(int iNewIndex) override;

    // Selection markers on the draw canvas (not-xor; the canvas tools are
    // restored afterwards).
    void DrawSelectedLine(const TPoint& P0, const TPoint& P1, int APenWidth);
    void DrawSelectedLine(const TPoint& P0, const TPoint& P1) { DrawSelectedLine(P0, P1, 3); }
    void DrawSelectedArc(const TPoint& P0, const TPoint& P1, const TPoint& P2);
    void DrawSelectedCurve(const std::vector<TPoint>& Points);
    void DrawSelectedPoint() {}

    // --- printing and preview ---------------------------------------------------
    // The inherited scale; on a metric drawing (not PDFMode) per centimetre.
    void getPrintScale(int iPPIX, int iPPIY, double nScale) override;
    // Paints every cell of the current drawing for the preview, each in its
    // style when styles are in use, with sub-total labels; the owner's
    // OnSubCalculation is restored afterwards.
    void NewPreview(bool bRotate) override;
    void doPrintDrawing(int PageWidth, int PageHeight, double PixelX, double PixelY, bool Rotate, double& MinX,
                        double& MinY, QRect& View) override;
    void doPrintStyles(QPainter* theCanvas, QRect& theRect) override;
    // The preview painting of the current cell on the draw canvas.
    void DrawPreviewCell();

    // --- the kept preview reading -------------------------------------------
    // What NewPreview read of the cells and does not depend on the preview's
    // scale (the records read in order, each cell's figures in drawing
    // points, its pen and brush, its sub-total labels) is kept from the last
    // NewPreview that painted on a canvas. After ReusePreviewReading() the
    // next NewPreview paints the kept reading when nothing it read has
    // changed (the cells, their points, the styles, the measurement
    // settings); any other NewPreview reads the cells anew. For an owner
    // whose next painting differs from the last by its scale alone.
    void ReusePreviewReading() { fReusePreviewReading = true; }
    void DropPreviewReading();
    // Whether the last NewPreview painted the kept reading.
    bool PreviewReadingReused() const { return fPreviewReadingReused; }
    // The current cell's fill; while a kept cell is painted, that cell's.
    int FillStyle() const override;

    // --- events -----------------------------------------------------------------
    TNotifyEvent OnClearBitMap;
    TNotifyEvent OnChangeDrawingFile; // kept for the owner
    TOSTestLoadedEvent OnTestDrawingLoaded;
    TPrintDrawingEvent OnPrintDrawing;
    TGetScaleRealXYEvent OnGetScaledX;
    TGetScaleRealXYEvent OnGetScaledY;
    TGetScaledPointEvent OnGetScaledPoint;
    // Optional: the preview maps a figure's points through it in one call.
    TGetScaledPointsEvent OnGetScaledPoints;
    const TDescriptionChangeEvent& OnDescriptionChange() const { return fOnDescriptionChange; }
    // Stored and handed to the drawing list.
    void SetOnDescriptionChange(const TDescriptionChangeEvent& v);
    void setOnDescriptionChange(const TDescriptionChangeEvent& v) { SetOnDescriptionChange(v); }

protected:
    // Half size of a printed point symbol: Round((w / 2 + 0.5) *
    // PrintUnitLength / 8), at least 1.
    int PrintPointHalfSize(int w) const override;
    TQMRCellListOS* currentCellListOS() const;
    // The row/column part of a cell reference ("Sheet1!$B$2" -> "B2").
    static QString rowColOf(const QString& SRC);
    // The first drawing whose cell list holds RowCol, else the current one.
    int drawingOfCell(const QString& newSRC);

    QString fDrawingFileName;
    int fPage = 0;
    int fPath = -1;
    TPoint fZoomOrigin{0, 0};
    bool fUsingBlank_or_NameChanged = false;
    bool fPDFMode = false;
    TDescriptionChangeEvent fOnDescriptionChange;
    QRect fAnnotateCursor;
    bool fDrawAnnotateCursor = false;
    double fViewDrawScale = 1.0; // the owner's draw scale (DrawScale); the base keeps its own screen scale
    double FPrintUnitLength = 0;
    // The drawing list this draw list owns and works on, for its whole life.
    TQMRDrawingListOS* fDrawingListOS = nullptr;
    std::unique_ptr<platform::StringList> FCellSelection;
    bool FSelectedCells = false;

    // The kept preview reading (draw_list_preview.cpp).
    struct PreviewCell;
    struct PreviewKey;
    struct PreviewReading;
    PreviewKey previewKey() const;
    void readPreviewCell(PreviewCell& Cell);
    void paintPreviewCell(const PreviewCell& Cell);
    struct ThinCanvas;
    platform::TThinRaster* thinCanvas(QPainter& Canvas, ThinCanvas& Thin);
    bool paintPlainPreviewArea(const PreviewCell& Cell, QPainter& Canvas, const struct TCanvasFacts& Facts,
                               ThinCanvas& Thin);
    std::shared_ptr<PreviewReading> fPreviewReading;
    bool fReusePreviewReading = false;
    bool fPreviewReadingReused = false;
    const PreviewCell* fPaintedCell = nullptr; // the kept cell being painted
};
