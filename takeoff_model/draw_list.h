#pragma once
// The takeoff measurement engine: the base of every draw list.
//
// A draw list works on one drawing list (TQMRCustomDrawingList): the drawing
// list selects the current drawing, its cell list selects the current cell,
// and the current cell owns the point list being digitised. On that point
// list the draw list converts drawing coordinates into real units and
// measures counts, lengths and areas; its subclasses add point capture,
// painting and printing. The drawing-data text of a cell is read and written
// by the helper it holds (TDrawingDataText, drawing_data_text.h).
//
// State. The drawing list worked on (owned when a subclass handed it over
// with setOwnedDrawingList); the scale, unit and style values last set (the
// current cell of the drawing list holds its own, which win where they are
// set; the values here are not copies of them: they stand when there is no
// drawing list or the cell's value is empty or 0, as on a new cell, they give
// new cells their scale and factor on ChangeSRC, and the factor written in
// the drawing-data text's header is this one); the screen
// mapping (view origin lOrgX/lOrgY, view scale fDrawScale, the linked
// control and DrawCanvas); the print mapping of the page under way (fPOrgX,
// fPixelX, fView, ...); the results of the last calculation (digArea,
// digLength, ... and their texts); the selection, the cursor and the copy
// outline; and, private, the parsed lines and figure polygons kept between
// calculations (draw_list_cache_p.h).
//
// The subclass contract. A draw list overrides the operations it supplies,
// grouped by role below (display, cells, printing); each does nothing in the
// base. RoundUp and setRoundUp are the only pure operations: where the
// rounding switch lives is the subclass's choice. The fields are private:
// subclasses read them through the getters and write them through the
// protected stores (storeOrgX, storeRotated, ...), which leave out the side
// effects of the public setters; every style, scale and unit setter calls
// setEdit after a change, so the owner hears of it. A subclass that paints
// overrides the painting primitives (DrawPolygon, DrawCircle, ...) and maps
// drawing points with RealToScreen; it reads a cell's figures through the
// figure reader (figure_reader.h) as DrawCell does.
//
// Real units: a drawing point (pixels of the drawing bitmap, or CAD drawing
// units) divided by XRes/YRes gives inches or centimetres (by the axes'
// axUnits: 1 inch, 2 centimetre), converted to the drawing's Units (1 and 3
// English, 2 metric) and rounded to 4 decimals (PointRXY). Measured values are
// those real units times AdjFactor (X) and AdjFactorY (Y).
//
// Result texts (digAreaString, digLengthString, ...) use the number format
// chosen by DecimalSeparator (LocaleSettings()), except digSegmentString and
// the total of CalcContLength, which always use ".". Stored texts (point
// lines, cell information, the drawing-data text) always use "." whatever
// DecimalSeparator says.
#include "foundation/drawing_helpers.h"
#include "foundation/geometry.h"
#include "foundation/qmr_base_const.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"
#include "takeoff_model/annotation.h"
#include "takeoff_model/current_values.h"
#include "takeoff_model/point_list.h"
#include "takeoff_model/polygon_kernel.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPaintDevice;
class QPainter;
class TDrawingDataText;
class QPrinter;
class TDrawListPrintJob;

// A calculation that cannot run (a drawing resolution of 0).
class eQMRCalcEngineException : public Exception {
public:
    using Exception::Exception;
};

// The point list of the object being edited (owned by the caller).
using pTQMREditPointList = TQMREditPointList*;

// Control points of the curve being drawn (screen pixels).
using TBezierArray = std::array<QPoint, 4>;

// The markup is printed on PrintCanvas at Zoom (rotated 90 degrees when
// Rotate).
using TPrintMarkupEvent = std::function<void(QPainter* PrintCanvas, double Zoom, bool Rotate, TObject* Sender)>;
// The owner may change the printer margins (inches).
using TGetPrinterMarginsEvent = std::function<void(double& MarginLeft, double& MarginRight, double& MarginTop,
                                                   double& MarginBottom, TObject* Sender)>;
// The text of a custom point glyph of a style.
using TOnGetPointText = std::function<void(int StyleIndex, QString& sPointText, TObject* Sender)>;

// ---------------------------------------------------------------------------
// The draw list
// ---------------------------------------------------------------------------

class TQMRCustomDrawList : public TObject {
public:
    TQMRCustomDrawList();
    ~TQMRCustomDrawList() override;
    TQMRCustomDrawList(const TQMRCustomDrawList&) = delete;
    TQMRCustomDrawList& operator=(const TQMRCustomDrawList&) = delete;

    // --- construction and data ---------------------------------------------
    // View scale 1.0; clears sheet, cell reference, SRC, job, location and
    // measurement.
    void Clear();
    // View scale 1.0; clears sheet, cell reference and SRC; CreationVersion 0.
    // Subclasses also empty their lists.
    virtual void Empty();
    // Empties every drawing's cell list; TabletAction taNone.
    virtual void ClearCellLists();
    // The point list of the current cell (null without a drawing list, a
    // current cell list or a current cell).
    TQMRPointList* CurrentList() const;
    // Fires OnSetEdit; every style, scale and unit setter calls it after a
    // change.
    void setEdit();

    // The drawing list worked on (not owned unless a subclass handed it over
    // with setOwnedDrawingList). Setting it passes OnMessageEvent on; a draw
    // list that owns its drawing list keeps it (another is ignored).
    TQMRCustomDrawingList* DrawingList() const { return fDrawingList; }
    void setDrawingList(TQMRCustomDrawingList* v);

    // --- the current cell ---------------------------------------------------
    const QString& SRC() const { return fSRC; }
    // Equal text is ignored unless it is "**"; otherwise stored, ChangeSRC
    // runs for a non-empty text and the view scale becomes 1.0.
    void setSRC(const QString& v);
    // Selects (or creates) the cell of newSRC in the current cell list.
    virtual void ChangeSRC(const QString& newSRC);
    // "Plan 1!$B$7" -> sheet "Plan 1", row/column "B7".
    static void ParseCellRef(const QString& sCellRef, QString& sSheet, QString& sRowCol);
    // The current cell list's takeoff kind (taNone without one).
    TTabletAction TabletAction() const;
    void setTabletAction(TTabletAction v);
    // The action of line iLine of CurrentList (0 when not a number).
    TDrawAction GetAction(int iLine) const;

    // --- style, scale and unit accessors -----------------------------------
    virtual QString Scale() const;
    virtual void setScale(const QString& v);
    QString YScale() const;
    void setYScale(const QString& v);
    virtual double Factor() const;
    virtual void setFactor(double v);
    double FactorY() const;
    void setFactorY(double v);
    double ScaleSkew() const;
    void setScaleSkew(double v);
    virtual int Units() const;
    virtual void setUnits(int v);
    bool DualScale() const;
    void setDualScale(bool v);
    virtual int Rounding() const;
    virtual void setRounding(int v);
    virtual bool RoundUp() const = 0;
    virtual void setRoundUp(bool v) = 0;
    virtual TColor LineColor() const;
    virtual void setLineColor(TColor v);
    virtual TKXPointStyle PointStyle() const;
    virtual void setPointStyle(TKXPointStyle v);
    virtual TPenStyle LineStyle() const;
    virtual void setLineStyle(TPenStyle v);
    virtual int LineWidth() const;
    virtual void setLineWidth(int v);
    virtual int FillStyle() const;
    virtual void setFillStyle(int v);
    const QString& SheetDescription() const { return fSheetDescription; }
    void setSheetDescription(const QString& v);

    double AdjFactor() const { return fAdjFactor; }
    void setAdjFactor(double v);
    double AdjFactorY() const { return fAdjFactorY; }
    void setAdjFactorY(double v);
    double XRes() const { return fXRes; }
    void setXRes(double v) { fXRes = v; }
    double YRes() const { return fYRes; }
    void setYRes(double v) { fYRes = v; }
    pTAxis XAxis() const { return fXAxis; }
    void setXAxis(pTAxis v) { fXAxis = v; }
    pTAxis YAxis() const { return fYAxis; }
    void setYAxis(pTAxis v) { fYAxis = v; }

    // 0 the user's locale, 1 "." with "," thousands, 2 "," with "."; other
    // values are stored only.
    int DecimalSeparator() const { return FDecimalSeparator; }
    void setDecimalSeparator(int v);
    // The number format of the result texts.
    const platform::FormatSettings& LocaleSettings() const { return fLocaleSettings; }

    // --- coordinates --------------------------------------------------------
    // Real coordinates of a drawing point, rounded to 4 decimals.
    RXYCoord PointRXY(const TQMRRealPoint& thePoint) const;
    // PointRXY of the point of a point line.
    RXYCoord MakeRXY(const QString& sLine) const;
    // PointRXY of an integer point without the final rounding.
    RXYCoord LongPointRXY(const TPoint& thePoint) const;
    // The inverse of PointRXY (without rounding).
    void unRXY(double rX, double rY, double& dX, double& dY) const;
    // Drawing point to the linked control's client coordinates.
    virtual TPoint RealToScreen(double X, double Y);
    virtual int RealToScreenX(double X);
    virtual int RealToScreenY(double Y);
    // Widen the current cell's view range to a new point.
    virtual void ExtendRangeX(int X);
    virtual void ExtendRangeY(int Y);
    // Widens four running extents by the current cell's point extents.
    virtual void GetCellExtents(double& MinX, double& MaxX, double& MinY, double& MaxY);

    // --- measurement --------------------------------------------------------
    // Counts the daPoint and daNegPoint lines (each +1); always 1.
    int CalcCount();
    // Sectional length: 1 for an empty list or one without a move, else 2.
    int CalcSecLength();
    // Continuous length with one sub-total per figure: 1 for an empty list,
    // else 2.
    int CalcContLength();
    // Area of every figure: 1 for an empty list or three or more lines, 2 for
    // one or two lines (digArea 0 then).
    int CalcArea(bool ShowErrors);
    // Adds the segment ending at line iIndex to digLength; the new total.
    double LineLength(int iIndex, bool bNegative);
    // The measured length of P1-P2 along the two (possibly skewed) axes.
    double DualDistance(RXYCoord P1, RXYCoord P2) const;
    virtual double RoundLength(double Length);
    // Action and drawing point (4 decimals) of a point line.
    void ParsePointLine(const QString& sLine, TQMRRealPoint& Point, TDrawAction& Action) const;
    // The rounded length of the segment from line iIndex-1 to line iIndex.
    double SegmentLength(int iIndex, bool bNegative);
    // The arc ending at line iIndex (lines iIndex-2 .. iIndex).
    void LineArcParameters(int iIndex, RCircle& Circle, int& N, double& StartAngle, double& EndAngle,
                           double& Sweep, RXYCoord& P1, RXYCoord& P2, RXYCoord& P3) const;
    void LineArcSteps(int iIndex, RCircle& Circle, int& N, double& StartAngle, double& Step, RXYCoord& P1,
                      RXYCoord& P2, RXYCoord& P3) const;
    // The arc's point count N of the arc ending at line iIndex.
    int LineArcSteps(int iIndex) const;

    // The number of lines of CurrentList that are not annotation lines.
    double digCount() const;
    void setdigCount(double v) { fCount = v; }
    QString digCountString() const;
    void setdigCountString(const QString& v) { fCountString = v; }
    double digArea() const { return fArea; }
    void setdigArea(double v) { fArea = v; }
    const QString& digAreaString() const { return fAreaString; }
    void setdigAreaString(const QString& v) { fAreaString = v; }
    double digLength() const { return fLength; }
    void setdigLength(double v) { fLength = v; }
    const QString& digLengthString() const { return fLengthString; }
    void setdigLengthString(const QString& v) { fLengthString = v; }
    double digSubTotal() const { return fSubTotal; }
    void setdigSubTotal(double v) { fSubTotal = v; }
    const QString& digSubTotalString() const { return fSubTotalString; }
    void setdigSubTotalString(const QString& v) { fSubTotalString = v; }
    const QString& digSegmentString() const { return fSegmentString; }
    void setdigSegmentString(const QString& v) { fSegmentString = v; }
    TQMRRealPoint digAveCoord() const { return fAveCoord; }
    void setdigAveCoord(const TQMRRealPoint& v) { fAveCoord = v; }
    // The value written by the last count-taking calculation.
    double CalcCountValue() const { return fCount; }
    const QString& CalcCountString() const { return fCountString; }
    bool ComplexAreaDetected() const { return FComplexAreaDetected; }
    void setComplexAreaDetected(bool v) { FComplexAreaDetected = v; }
    int NumDecimals() const { return fNumDecimals; }
    void setNumDecimals(int v) { fNumDecimals = v; }
    bool PrintMeasure() const { return fPrintMeasure; }
    void setPrintMeasure(bool v) { fPrintMeasure = v; }

    // --- plain properties ---------------------------------------------------
    TAnnotation* Annotation() const { return fAnnotation.get(); }
    const QString& AppProgram() const { return fProgram; }
    void setAppProgram(const QString& v) { fProgram = v; }
    bool CompressPDF() const;
    void setCompressPDF(bool v);
    int CreationVersion() const { return FCreationVersion; }
    void setCreationVersion(int v) { FCreationVersion = v; }
    pTQMREditPointList EditPointList() const { return fEditPointList; }
    void setEditPointList(pTQMREditPointList v) { fEditPointList = v; }
    TDrawAction LastDrawAction() const { return fLastDrawAction; }
    void setLastDrawAction(TDrawAction v) { fLastDrawAction = v; }
    bool ListCleared() const { return fListCleared; }
    void setListCleared(bool v) { fListCleared = v; }
    const QString& Location() const { return fLocation; }
    void setLocation(const QString& v) { fLocation = v; }
    const QString& Job() const { return fJob; }
    void setJob(const QString& v) { fJob = v; }
    const QString& Measurement() const { return fMeasurement; }
    void setMeasurement(const QString& v) { fMeasurement = v; }
    bool Negative() const { return fNegative; }
    void setNegative(bool v) { fNegative = v; }
    bool NumberPoints() const { return FNumberPoints; }
    void setNumberPoints(bool v) { FNumberPoints = v; }
    int PointUnitLength() const { return fPointUnitLength; }
    void setPointUnitLength(int v) { fPointUnitLength = v; }
    bool PrintBorders() const { return fPrintBorders; }
    void setPrintBorders(bool v) { fPrintBorders = v; }
    platform::StringList* PrintCells() const { return fPrintCells; }
    void setPrintCells(platform::StringList* v) { fPrintCells = v; }
    bool PrintLandscape() const { return fPrintLandscape; }
    void setPrintLandscape(bool v) { fPrintLandscape = v; }
    bool PrintMarkup() const { return fPrintMarkup; }
    void setPrintMarkup(bool v) { fPrintMarkup = v; }
    bool PrintMetaFiles() const { return fPrintMetaFiles; }
    void setPrintMetaFiles(bool v) { fPrintMetaFiles = v; }
    bool PrintDrawing() const { return fPrintDrawing; }
    void setPrintDrawing(bool v) { fPrintDrawing = v; }
    bool PrintStyle_2nd() const { return fPrintStyle_2nd; }
    void setPrintStyle_2nd(bool v) { fPrintStyle_2nd = v; }
    bool PrintStyleLegend() const { return fPrintStyleLegend; }
    void setPrintStyleLegend(bool v) { fPrintStyleLegend = v; }
    bool PrintTakeoff() const { return fPrintTakeoff; }
    void setPrintTakeoff(bool v) { fPrintTakeoff = v; }
    bool PrintToPDF() const { return fPrintToPDF; }
    void setPrintToPDF(bool v) { fPrintToPDF = v; }
    bool Redraw() const { return bRedraw; }
    void setRedraw(bool v) { bRedraw = v; }
    const QString& ReportTitle1() const { return fReportTitle1; }
    void setReportTitle1(const QString& v) { fReportTitle1 = v; }
    const QString& ReportTitle2() const { return fReportTitle2; }
    void setReportTitle2(const QString& v) { fReportTitle2 = v; }
    const QString& ReportTitle3() const { return fReportTitle3; }
    void setReportTitle3(const QString& v) { fReportTitle3 = v; }
    int SelectedPoint() const { return fSelectedPoint; }
    void setSelectedPoint(int v) { fSelectedPoint = v; }
    int SelectedPolyStart() const { return fSelectedPolyStart; }
    void setSelectedPolyStart(int v) { fSelectedPolyStart = v; }
    int SelectedPolyEnd() const { return fSelectedPolyEnd; }
    void setSelectedPolyEnd(int v) { fSelectedPolyEnd = v; }
    TColor SelectionColor() const { return FSelectionColor; }
    void setSelectionColor(TColor v) { FSelectionColor = v; }
    TTabletAction ShowPointAction() const { return fShowPointAction; }
    void setShowPointAction(TTabletAction v) { fShowPointAction = v; }
    int StyleLegendLocation() const { return FStyleLegendLocation; }
    void setStyleLegendLocation(int v) { FStyleLegendLocation = v; }
    int Version() const { return fVersion; }
    void setVersion(int v) { fVersion = v; }
    TQMRRealPoint StartPoint() const { return fStartPoint; }
    void setStartPoint(const TQMRRealPoint& v) { fStartPoint = v; }
    double DrawScale() const { return fDrawScale; }
    // The view origin on the draw canvas.
    double OrgX() const { return lOrgX; }
    double OrgY() const { return lOrgY; }
    // The drawing shown is a CAD drawing, a PDF page.
    bool IsCAD() const { return fIsCAD; }
    void setIsCAD(bool v) { fIsCAD = v; }
    bool IsPDF() const { return fIsPDF; }
    void setIsPDF(bool v) { fIsPDF = v; }

    // Stored; a change sets ShowPointAction taNone, draws and fires
    // OnStatusChange.
    bool ShowPoints() const { return fShowPoints; }
    void setShowPoints(bool v);
    // Stored; a change sets ShowPointAction taNone.
    bool EditObject() const { return fEditObject; }
    void setEditObject(bool v);
    bool CopyObject() const { return fCopyObject; }
    // Switching copying off releases the copy outline.
    void setCopyObject(bool v);
    const TCopyCursor& CopyCursor() const { return fCopyCursor; }

    // The surface the takeoff is drawn on (a widget, or an image in tests);
    // its width and height size the screen transforms. Not owned.
    QPaintDevice* LinkedControl() const { return fLinkedControl; }
    void setLinkedControl(QPaintDevice* v);
    // The painter the takeoff is drawn with. Not owned.
    QPainter* DrawCanvas() const { return fDrawCanvas; }
    virtual void SetDrawCanvas(QPainter* Value);

    // --- events -------------------------------------------------------------
    // Set here and passed to the drawing list, so both raise their messages
    // through the same handler.
    const TQMRMessageDialogEvent& OnMessageEvent() const { return FOnMessage; }
    void setOnMessageEvent(const TQMRMessageDialogEvent& v);
    int MessageResult() const { return FMessageResult; }

    TPrintMarkupEvent OnPrintMarkup;
    TGetPrinterMarginsEvent OnGetPrinterMargins;
    TOnGetPointText OnGetPointText;
    TNotifyEvent OnSetEdit;
    TNotifyEvent OnStatusChange;
    TNotifyEvent OnChangeSheet;
    TNotifyEvent OnSubCalculation;
    TNotifyEvent OnGetStyle;
    TNotifyEvent OnChangeCell;
    TNotifyEvent OnChangeLastPoint;

    // --- operations the subclasses supply ----------------------------------
    // Each does nothing here (and answers 0 or an empty text), so a draw
    // list overrides the roles it fills and nothing else.
    //
    // Display: the takeoff on the linked control.
    virtual void Draw();
    virtual void DrawSubTotal();
    virtual void CircleDrawn(int CenterX, int CenterY, int Radius);
    virtual double GetHitRadius();
    // Cells: where the cell list comes from and what a cell applies.
    virtual void CreateCellList();
    virtual void ParseSheetInfo(int Index);
    virtual void ApplySettings();
    virtual void ChangeDrawingIndex(int iNewIndex);
    virtual int ChangeStyle(int iNewStyle);
    virtual QString ExtDrawingName(const QString& newSRC);
    // Printing: the parts of a printed page.
    virtual void PrintCurrentCell(double OriginX, double OriginY, int iViewLeft, int iViewTop, int lPageHeight,
                                  bool bRotate, double nPixelX, double nPixelY, QPainter* Canvas);
    virtual void RotatePrintPoint(int& X, int& Y, bool Rotate);
    virtual void doPrintTakeoff(double OriginX, double OriginY, int lPageHeight, int iViewLeft, int iViewTop,
                                bool bRotate, double nPixelX, double nPixelY);
    virtual void doPrintDrawing(int PageWidth, int PageHeight, double PixelX, double PixelY, bool Rotate,
                                double& MinX, double& MinY, QRect& View);
    virtual void doPrintStyles(QPainter* theCanvas, QRect& theRect);
    virtual void PrintStyles(QPainter* theCanvas, QRect& theRect, bool FullPage);
    virtual void PrintTitleBlock(QPainter* theCanvas, QRect& DrawRect, int iSpace, const QString& sScale);

    // --- printing (draw_list_print.cpp; the job in draw_list_print_job.cpp) ---
    // Page pixels of the drawing point (x, y): OriginX + Trunc(x * PixelX),
    // OriginY + Trunc(y * PixelY), then RotatePrintPoint. PageHeight is not
    // used here.
    virtual void GetScreenPoint(int& X, int& Y, double x, double y, int PageHeight, int OriginX, int OriginY,
                                double PixelX, double PixelY, bool Rotate);
    // Device pixels per drawing unit at the print scale 1 : nScale.
    virtual void getPrintScale(int iPPIX, int iPPIY, double nScale);
    // Renders one page into Canvas; R is the whole page in device pixels.
    // Canvas is the page's print canvas for the call.
    virtual void PrintPage(QPainter* Canvas, const QRect& R, bool Rotate, int PPIX, int PPIY, int OriginX,
                           int OriginY, const QString& sScale, double nScale);
    // Prints the takeoff page (and the style legend page when
    // PrintStyle_2nd and PrintStyleLegend are set) on printer PrinterIndex
    // of QPrinterInfo::availablePrinters() (-1: the default printer), or,
    // when bExport, writes the pages to the PDF file sFileName (compressed
    // when CompressPDF). Raises Exception when the printer or file cannot be
    // used.
    void NewPrint(bool bRotate, int OriginX, int OriginY, const QString& sScale, double nScale, bool bExport,
                  const QString& sFileName, int PrinterIndex);
    // The annotation painter's mapping while a page is printed.
    void PrintPointToDevice(double X, double Y, TPoint& thePoint);
    // Makes line Index of CurrentList current and answers GetScreenPoint of
    // its point.
    virtual void LinePrintPoint(int& X, int& Y, int Index, int PageHeight, int OriginX, int OriginY, double PixelX,
                                double PixelY, bool Rotate);
    // Renders the page bitmap of a report page. Image comes in with the size
    // of the report's image; the page is that size (width and height
    // exchanged when PrintLandscape) and Image receives it, turned a quarter
    // when PrintLandscape.
    void PrintQRepImage(QImage& Image, int PPI, TObject* Sender);
    // A quarter turn counter-clockwise: pixel (x, y) goes to (y, W - 1 - x).
    static QImage RotateBitmap90(const QImage& B);
    // Colours of the print device: > 2 or -1 (unlimited) prints in colour,
    // else black. Set by NewPrint from the printer; -1 by default.
    int PrintDeviceColors() const;
    void setPrintDeviceColors(int v);
    // Resolution (pixels per inch) and paper (inches, portrait) of an
    // exported PDF page; Letter at 300 by default.
    int ExportPPI() const;
    void setExportPPI(int v);
    double ExportPaperWidth() const;
    double ExportPaperLength() const;
    void setExportPaperSize(double Width, double Length);
    // The page of the print under way: first page (drawing and takeoff),
    // second page (style legend).
    bool FirstPage() const;
    void setFirstPage(bool v);
    bool SecondPage() const;
    void setSecondPage(bool v);
    QRect PrintView() const { return fView; }
    // The printer NewPrint prints on when set (the caller's, configured by
    // its setup dialog; not owned), else the printer of PrinterIndex.
    QPrinter* PrintPrinter() const;
    void setPrintPrinter(QPrinter* v);
    double PixelX() const { return fPixelX; }
    double PixelY() const { return fPixelY; }

protected:
    // Restores the annotation painter's screen mapping.
    void bindAnnotationToScreen();
    // The print job: report and export settings and the page under way.
    TDrawListPrintJob& printJob() { return *fPrintJob; }

private:
    friend class TDrawListPrintJob;
    std::unique_ptr<TDrawListPrintJob> fPrintJob;

public:
    // --- end printing ---
    // --- painting and point capture (draw_list_paint.cpp, draw_list_capture.cpp) ---
    // Point capture. Points are drawing coordinates; every operation works on
    // the current cell's point list (CurrentList) and does nothing without it.
    //
    // Appends the point line (theAction, X, Y) to CurrentList, widens the view
    // range (not for daCircle3), sets LastDrawAction and draws the new piece
    // (or the whole takeoff when the view range grew); then OnChangeLastPoint
    // and setEdit. It never lets other handlers run in between.
    void AddPoint(double X, double Y, TDrawAction theAction);
    // Selects the line under (X, Y) (a square of half-width fSelectRad, strict
    // comparisons; the last line hit wins) and highlights its figure.
    virtual void TestPoint(double X, double Y);
    // The same on the edit point list, one point at a time.
    virtual void TestEditPoint(double X, double Y);
    // Deletes the figure under (X, Y) (when one is hit); switches ShowPoints
    // off and fires OnChangeLastPoint in any case.
    virtual void DeletePoint(double X, double Y);
    // Deletes the selected point (or its figure); the selection is cleared.
    void DeleteSelectedPoint();
    // Deletes the last line; annotation and highlight lines are refused with
    // the "Annotation" message.
    void DeleteLast();
    // Empties the point list and the measured results.
    void DeleteAll();
    // Deletes the comment block (start, font, text lines, end) at StartPoint.
    void DeleteAnnotation(int StartPoint);
    // Line iLine without its action and point fields; bReturn: the next line
    // is a comment text line. Empty and false for the last line and beyond.
    QString GetAnnotateLine(int iLine, bool& bReturn);
    bool PointSelected() const { return fSelectedPoint != -1; }
    // Action and point of the selected line (daNone and (0, 0) when there is
    // none); the point list's cursor is not moved.
    TDrawAction SelectedPointType() const;
    TQMRRealPoint SelectedPointXY() const;
    // Moves the selected line's point to value; the line's further fields
    // (a comment's text, a highlight's style) stay.
    void ChangeSelectedPointXY(TQMRRealPoint& value);
    // The point of the last line ((0, 0) for none).
    TQMRRealPoint LastPoint() const;
    // Points of the figure being digitised (CurrentList's PointCount).
    int PointCount() const;
    // The outline of the object being copied, as screen offsets from its
    // first point.
    void InitCopyCursor();
    void AddCopyPoint(int AIndex, TPoint& APoint);
    void FinalizeCopyCursor();
    // Releases the copy outline (Allocated false, Count 0).
    void ReleaseCopyCursor();

    // Painting on DrawCanvas (nothing without one). Screen points are pixels
    // of the linked control; the pen position is (fLastX, fLastY).
    //
    // Pen of the canvas: colour, style and width; not-xor mode when Xor, else
    // copy.
    virtual void SetPenAttributes(QPainter* Canvas, bool Xor, TColor Color, int Width, TPenStyle Style);
    // Bezier control point 3 := P, then the curve; the pen moves there.
    virtual void DrawCurve(const TQMRRealPoint& P, bool White);
    // The rectangle from the pen position, the middle point and (X, Y).
    virtual void DrawRectangle(double X, double Y, bool Fill, bool White);
    // The curve through fBezierArray (Points and Canvas are not used).
    virtual void DrawBezier(const TBezierArray& Points, TColor Color, TPenStyle Style, int Width, QPainter* Canvas,
                            bool White);
    // The circle through three screen points; CX, CY and R receive its centre
    // and radius (unchanged when the points have no circle).
    virtual void DrawCircle(int X1, int Y1, int X2, int Y2, int X3, int Y3, TColor Color, TPenStyle Style, int Width,
                            QPainter* Canvas, int& CX, int& CY, int& R, bool Fill, bool White, int FillStyle);
    // Paints the whole current cell in its style.
    virtual void DrawCell();
    // A point glyph centred on (X, Y); Number adds the point number when
    // NumberPoints is on.
    virtual void DrawPointSymbol(int X, int Y, int HalfWidth, int HalfHeight, TColor Color, TKXPointStyle Style,
                                 int Width, QPainter* Canvas, const QString& Text, bool Number);
    // A line from the pen position to (X, Y) (the pen does not move).
    virtual void DrawLineTo(int X, int Y, TColor Color, TPenStyle Style, int Width, QPainter* Canvas, bool White);
    // Lines through the first Count points (nothing below 2).
    virtual void DrawPolyline(const std::vector<QPoint>& Points, TColor Color, TPenStyle Style, int Width, int Count,
                              QPainter* Canvas, bool White);
    // The closed figure of the first Count points (nothing below 4), filled
    // by the cell's fill style when Fill; the outline is never white.
    virtual void DrawPolygon(const std::vector<QPoint>& Points, TColor Color, bool White, bool Fill, TPenStyle Style,
                             int FillStyle, int Width, int Count, QPainter* Canvas);
    // The cursor (cross, square or copy outline) in xor: drawing it twice
    // erases it.
    virtual void DrawCursor();
    // Fills the linked control's area white; no cursor is drawn afterwards.
    virtual void ClearCanvas();
    // Every cell of PrintCells, fitted together into the linked control.
    virtual void Preview();

    // The selection marker (a cross) at a drawing point: red when
    // Highlight, else SelectionColor.
    void DrawPointMarker(double X, double Y, bool Highlight);
    // The cell's point glyph at a drawing point.
    void DrawNewPoint(double X, double Y);
    void MoveToPoint(double X, double Y);
    void DrawLineToPoint(double X, double Y, bool White);
    void SetArcPoint(double X, double Y);
    void SetBezierPoint(const TQMRRealPoint& P, int Index);
    // The arc ending at line iIndex, ending at (X, Y).
    void DrawArcTo(double X, double Y, int iIndex, bool White);
    // The arc of lines iIndex - 2 .. iIndex of CurrentList (a straight line
    // from the first to the third point when they are collinear).
    void DrawArcLine(int iIndex, TColor Color, TPenStyle Style, int Width, QPainter* Canvas, bool White);
    // The circle through the pen position, the middle point and (X, Y).
    void DrawCircleTo(double X, double Y, bool Fill, bool White, bool Notify);
    // Closed corner list P1, P2, P3, P1 + P3 - P2, P1.
    static std::array<QPoint, 5> RectanglePoints(const QPoint& P1, const QPoint& P2, const QPoint& P3);
    // Pen solid, black, width 1, copy mode; no brush.
    void ResetCanvasTools(QPainter* Canvas);
    // Polygons and polylines on a raster image are painted by the thin-figure
    // scan converter (platform/ui/thin_raster.h) where it can: for many small
    // figures it costs a fraction of QPainter's calls. Its 1-pixel outlines
    // may differ from QPainter's by a pixel at some joins, so a view turns it
    // on only where all of its figures are painted through this list (the
    // print preview's page).
    bool PaintThin() const { return fPaintThin; }
    void setPaintThin(bool Value) { fPaintThin = Value; }
    // Moves the xor cursor to a drawing point (-1, -1: none).
    void SetCursor(double X, double Y);
    // Forgets the drawn cursor without erasing it.
    void ResetCursor();
    // The outline of the object in EditPointList with its point markers.
    void DrawEditObject();

    // --- the edited object repainted in part (draw_list_edit_paint.cpp) ---
    // With the edit layer on, DrawEditObject keeps the canvas it found (the
    // drawing under the outline) and the lines it painted. RepaintEditObject
    // then paints on DrawCanvas only where EditPointList changed since: the
    // changed lines' edges before and after, their markers and a marker
    // TestEditPoint highlighted, each with its pen's reach, over the kept
    // canvas. The canvas ends exactly as DrawEditObject over the kept canvas
    // would leave it, at a cost set by the changed lines and what the outline
    // holds around them (after an insertion or deletion, plus a pass over
    // the lines' texts); the same few lines changed again cost only their
    // own edges. Changed receives the rectangle painted (empty when nothing
    // changed). False, with nothing painted, when it cannot: no outline
    // kept, another canvas or view, other pens, a dashed line, an
    // antialiased canvas, or arcs, circles, rectangles or curves in the
    // figure; the caller then repaints in full. The layer holds four images
    // the canvas's size; turning it off frees them.
    bool EditLayer() const;
    void setEditLayer(bool v);
    bool RepaintEditObject(QRect& Changed);

private:
    struct EditLayerState;
    // Shared: deleted where the type is complete.
    std::shared_ptr<EditLayerState> fEditLayer;
    // Keeps the canvas and the lines DrawEditObject is about to paint.
    void keepEditLayer();
    // TestEditPoint drew a marker: highlighted at Screen, or (Highlight
    // false) the normal one over it again.
    void noteEditMarker(const TPoint& Screen, bool Highlight);

public:
    // --- end of the edited object repainted in part ---

protected:
    // Colour and width the painting uses: the cell's, or the display values
    // of a painting with ShowPoints on (the cell itself is never changed).
    TColor paintLineColor() const;
    int paintLineWidth() const;
    void setPointListCount(int n);
    // Screen points of the arc ending at line i of `list` (inner points and
    // the end point; the end point alone when the points have no circle),
    // each coordinate rounded to a whole drawing unit.
    void appendArcPoints(const TQMRPointList& list, int i, std::vector<QPoint>& points);
    // Adds the screen point of (X, Y) to a figure buffer; the first point of
    // a figure becomes StartPoint.
    void addPolyPoint(std::vector<QPoint>& points, double X, double Y);
    void flushPolygon(std::vector<QPoint>& points, bool White);
    void flushPolyline(std::vector<QPoint>& points, bool White);
    void drawAnnotationLines(const QStringList& lines);
    // Marks lines first .. last of CurrentList (clamped to its lines).
    void markRange(int first, int last, bool Highlight);
    // The copy outline in xor at the screen point (x, y): drawing it twice
    // erases it.
    void drawCopyOutline(QPainter& g, int x, int y) const;

    // The display pen that paints every figure in place of the cell's colour
    // and width while On.
    struct TPaintOverride {
        bool On = false;
        TColor Color = 0;
        int Width = 1;
    };
    TPaintOverride paintOverride() const { return {fPaintOverride, fPaintColor, fPaintWidth}; }
    void storePaintOverride(const TPaintOverride& v)
    {
        fPaintOverride = v.On;
        fPaintColor = v.Color;
        fPaintWidth = v.Width;
    }

private:
    bool fPaintThin = false;
    bool fPaintOverride = false; // painting with the display colour and width below
    TColor fPaintColor = 0;
    int fPaintWidth = 1;

public:
    // --- end painting and point capture ---
    // --- drawing-data text (read and written by TDrawingDataText) ---
    // The text of the current cell of the current drawing, each line ended
    // by CR LF ("" without a current cell list).
    virtual QString compressDrawing();
    // Reads a text split into lines into the drawing list; AppendCell empty
    // or the cell reference under which the cells are stored. Raises
    // eDrawListException on a malformed line (what was read before stays).
    virtual void ParseDrawing(const platform::StringList& theList, const QString& AppendCell);
    // Replaces the takeoff cells by the cells of a text. The project's
    // drawings stay: the cells of the text find their drawing among them.
    virtual void Load(const QString& buffer);
    void LoadW(const QString& buffer) { Load(buffer); }
    // Reads the text of one cell into the cell AppendCell (row/column form),
    // or deletes that cell of the current drawing when the text is empty.
    virtual void Append(const QString& buffer, const QString& AppendCell);

    // What the texts read since the last Load or ClearLoadReport could not
    // deliver, for the owner to show or log: the cells skipped because their
    // drawing is missing (AppendCell, or the text's own reference when the
    // text was loaded without one), and the number of texts of the oldest
    // form ("Scale=...") that were not read.
    const QStringList& SkippedCells() const;
    int UnsupportedTextCount() const;
    void ClearLoadReport();
    // The missing-drawing message has been shown since the last load.
    bool DefaultCellMessage() const;

protected:
    // Resets the missing-drawing message flag and the load report; Load
    // calls it, and so does the Empty of a draw list that empties its lists.
    void resetDrawingTextState();

private:
    friend class TDrawingDataText;
    std::unique_ptr<TDrawingDataText> fDataText;
    // --- end drawing-data text ---

protected:
    // Hands a drawing list created by a subclass to the draw list, which then
    // owns it and works on it.
    void setOwnedDrawingList(std::unique_ptr<TQMRCustomDrawingList> v);
    // The current drawing's cell list (null without a drawing list).
    TQMRCustomCellList* currentCellList() const;
    // Raises OnMessageEvent (caption, text, mtWarning, [mbOK], 0, mbRetry)
    // when assigned; the answer lands in FMessageResult.
    void raiseCalcMessage(const QString& Caption, const QString& Text);
    // The answer of the annotation painter's point mapping.
    void annotationScalePoint(double X, double Y, TPoint& thePoint);

private:
    // The calculations' working types (draw_list_cache_p.h).
    struct FigureBox;
    struct ParsedLine;
    struct ParsedLines;
    struct FigurePolygon;
    struct LineCache;
    struct LineCaches;

    // The parsed lines of a point list. They are kept between calculations
    // with a reference to each line's text: a line whose text is still the
    // same string is not parsed again, so measuring a cell again after a
    // point was added reads one line only.
    const ParsedLines& parsedLines(const TQMRPointList& list) const;
    // PointRXY of a parsed line.
    RXYCoord lineRXY(const ParsedLines& L, int i) const;

    // Calculation helpers on parsed lines.
    double segmentLength(const ParsedLines& L, int iIndex, bool bNegative);
    double lineLength(const ParsedLines& L, int iIndex, bool bNegative);
    double areaPolygon(const ParsedLines& L, int first, int n, int last, bool ShowErrors, FigureBox& box);
    double areaRectangle(const ParsedLines& L, int first, FigureBox& box);
    double areaCircle(const ParsedLines& L, int first, FigureBox& box);
    void reportAreaFigure(double value, bool realUnits, FigureBox& box);
    // Drawing-units area to real units (each axis converted once), 4 decimals.
    double drawingAreaToReal(double value) const;
    double circumference(const ParsedLines& L, int i, bool negative);
    double arcLength(const ParsedLines& L, int i, bool negative);
    int lineArcSteps(const ParsedLines& L, int iIndex) const;
    FigurePolygon& figurePolygon(const ParsedLines& L, int first, int last);
    // The figure's polygon of the last calculation brought up to date with
    // the lines changed since; null when it cannot be (build it anew).
    FigurePolygon* editedFigure(const ParsedLines& L, int first, int last);
    void checkResolution() const;
    QString resultText(double v) const;

protected:
    // --- the state, for subclasses ------------------------------------------
    // The fields below are private. A subclass reads them through the public
    // getters and these, and writes them through the stores, which have none
    // of the public setters' side effects (setEdit, redraws, the drawing
    // list).
    TAnnotation* annotation() const { return fAnnotation.get(); }
    // The painter of the page being printed (null between pages).
    QPainter* printCanvas() const { return fPrintCanvas; }
    // The bitmap a subclass prints the drawing into (not owned; may be null).
    QImage* prtBitMap() const { return fPrtBitMap; }
    // The printed page: its height, the device origin of its drawing.
    int pageHeight() const { return fPageHeight; }
    void storePageHeight(int v) { fPageHeight = v; }
    int printOrgX() const { return fPOrgX; }
    int printOrgY() const { return fPOrgY; }
    // Device pixels per drawing unit of the printed page.
    void storePrintPixels(double X, double Y)
    {
        fPixelX = X;
        fPixelY = Y;
    }
    // Points are mapped a quarter turned (printing and the preview).
    bool rotated() const { return fRotate; }
    void storeRotated(bool v) { fRotate = v; }
    // The view zoom in percent that pens and point symbols scale with.
    double zoomPercent() const { return fZoom; }
    void storeZoom(double v) { fZoom = v; }
    void storeOrgX(double v) { lOrgX = v; }
    void storeOrgY(double v) { lOrgY = v; }
    void storeDrawScale(double v) { fDrawScale = v; }
    void storeSRC(const QString& v) { fSRC = v; }
    void storeAdjFactorY(double v) { fAdjFactorY = v; }
    void storeSelectRad(double v) { fSelectRad = v; }
    // The cursor position on the draw canvas (-1: none).
    int cursorX() const { return fCursorX; }
    int cursorY() const { return fCursorY; }
    // The draw list's own factor and line colour, which stand when there is
    // no drawing list.
    double ownFactor() const { return fFactor; }
    TColor ownLineColor() const { return fLineColor; }
    // Forgets the current cell: sheet, cell reference and SRC.
    void clearCellSelection()
    {
        fSheet.clear();
        fCellRef = QString();
        fSRC.clear();
    }
    // Raises OnMessageEvent (caption, text, Type, [mbOK], 0, mbRetry) when
    // assigned; the answer lands in MessageResult.
    void raiseMessage(const QString& Caption, const QString& Text, TMsgDlgType Type);

private:
    // The state of the draw list.
    QString fMeasurement;
    QString fProgram;
    pTAxis fXAxis = nullptr;
    pTAxis fYAxis = nullptr;
    TAXIS fAxisX;
    TAXIS fAxisY;
    double fXRes = 0;
    double fYRes = 0;
    platform::StringList* fPrintCells = nullptr; // set by the owner, not owned
    bool fPrintBorders = false;
    QPaintDevice* fLinkedControl = nullptr; // not owned
    int fSelectedPoint = -1;
    int fSelectedPolyStart = -1;
    int fSelectedPolyEnd = -1;
    TDrawAction fLastDrawAction = daNone;
    double fAdjFactor = 1;
    double fAdjFactorY = 1;
    double fSubTotal = 0;
    QString fSubTotalString;
    double fArea = 0;
    QString fAreaString;
    double fCount = 0;
    QString fCountString;
    double fLength = 0;
    QString fLengthString;
    TQMRRealPoint fAveCoord;
    int fNumDecimals = 2;
    QString fSegmentString;
    bool fPrintMeasure = false;
    bool fPrintStyleLegend = false;
    bool fPrintToPDF = false;
    bool fPrintStyle_2nd = false;
    bool fListCleared = false;
    QString fReportTitle1;
    QString fReportTitle2;
    QString fReportTitle3;
    int FStyleLegendLocation = 0;
    int FDecimalSeparator = 0;
    bool FNumberPoints = false;
    int FPointNumber = 0;
    TColor FSelectionColor = 0xFFFF00;
    bool FComplexAreaDetected = false;
    int fCursorX = -1;
    int fCursorY = -1;
    TQMRCustomDrawingList* fDrawingList = nullptr; // worked on; owned only through fOwnedDrawingList
    int fLastX = 0;
    // The font the point symbols were last sized for, and their half size.
    std::unique_ptr<QFont> fPointSymbolFont;
    int fPointSymbolHalf = 0;
    int fLastY = 0;
    QPainter* fDrawCanvas = nullptr; // not owned
    TCellRef fCellRef;
    QString fSRC;
    QString fSheet;
    double lOrgX = 0;
    double lOrgY = 0;
    double fDrawScale = 1.0;
    QString fJob;
    QString fLocation;
    int fVersion = 0;
    bool bRedraw = false;
    int fUnits = 1;
    QString fScale;
    QString fScaleY;
    double fFactor = 0;
    double fFactorY = 0;
    double fScaleSkew = 0;
    bool fDualScale = false;
    TColor fLineColor = 0;
    QString fSheetDescription;
    int fArcX = 0;
    int fArcY = 0;
    TBezierArray fBezierArray{};
    int fPageHeight = 0;
    int fPageWidth = 0;
    QRect fView;
    QPainter* fPrintCanvas = nullptr; // not owned
    QImage* fPrtBitMap = nullptr;     // not used by the base class, not owned
    double fPixelX = 0;
    double fPixelY = 0;
    int fPOrgX = 0;
    int fPOrgY = 0;
    double fMinX = 0;
    double fMinY = 0;
    bool fRotate = false;
    bool fIsCAD = false;
    bool fIsPDF = false;
    platform::FormatSettings fLocaleSettings;
    std::unique_ptr<TAnnotation> fAnnotation;
    bool fShowPoints = false;
    TTabletAction fShowPointAction = taNone;
    TQMRRealPoint fStartPoint;
    bool fNegative = false;
    bool fPrintLandscape = false;
    bool fPrintMetaFiles = false;
    bool fPrintDrawing = false;
    bool fPrintTakeoff = true;
    int fPointUnitLength = 0;
    bool fPrintMarkup = false;
    double fSlopeX = 0;
    double fSlopeY = 0;
    double fSelectRad = 0;
    bool fEditObject = false;
    pTQMREditPointList fEditPointList = nullptr; // owned by the caller
    TCopyCursor fCopyCursor;
    bool fCopyObject = false;
    TQMRMessageDialogEvent FOnMessage;
    int FMessageResult = 0;
    int FCreationVersion = 0;
    double fZoom = 100;

private:
    std::unique_ptr<TQMRCustomDrawingList> fOwnedDrawingList;

    // Parsed point lines and figure polygons kept between calculations (see
    // parsedLines), one cache per point list, so measuring every cell in
    // turn (a preview paint) finds each cell's figures as they were left;
    // fLineCache is the one of the list parsed last.
    std::unique_ptr<LineCaches> fLineCaches;
    mutable LineCache* fLineCache = nullptr;
};
