#pragma once
// The print preview of takeoffs on drawings.
//
// TfrmAdvPrintPrvwOS couples the preview to its draw list: it chooses the
// standard scale that fits the takeoff on the page (the scale fit), switches
// the drawing and the takeoff on and off, hands the print flags to the draw
// list and accepts the cells to print.
//
// TfrmAdvPrintPrvwOSM is the preview the digitizer-interface component
// creates for the multi-drawing takeoff window. It draws the drawing under
// the takeoff: CAD drawings through a CAD navigator of its own (fCADNav,
// reading the viewer's file), raster and PDF pages through the takeoff
// window's raster viewer (borrowed: a page turned for the preview is turned
// back when the preview turns back or closes). pbCAD shows the drawing
// region SourceRect in DestRect; the takeoff is placed over it through the
// same mapping, and printing draws the region onto the printer page with the
// mapping moved to the page, so the preview shows the printed page.
//
// Drawing kind: CAD for pqft_CAD, and for pqft_CAD2 shown by the CAD viewer
// (ViewerType tv_CAD, or tv_Default with ViewerVersion above 2); raster for
// pqft_LEAD, pqft_PDF and pqft_CAD2 shown as raster.
#include "drawings/ui/cad_paint_box.h"
#include "takeoff_windows/print_preview.h"

class TQMRAdvDrawListN;
class TQMRAdvStyleSet;
class TQMRAdvVectorViewer;
class TQMRCustomViewer;
class TQMRStyleSet;
class TQMRsgImage;

// The clamp rule of the view rectangle: a start s and size n fitted into
// lo..hi; a view larger than the range starts at lo. Returns the end.
double ClampViewSpan(double& s, double n, double lo, double hi);

class TfrmAdvPrintPrvwOS : public TfrmAdvPrintPrvw {
    Q_OBJECT
public:
    explicit TfrmAdvPrintPrvwOS(QWidget* parent = nullptr);

    QToolButton* sbTakeoff = nullptr;
    QToolButton* sbDrawing = nullptr;

    TQMRStyleSet* StyleControl() const;
    void setStyleControl(TQMRStyleSet* v);
    const TQMRRealPoint& CenterPoint() const { return fCenterPoint; }
    bool InhibitPainting() const { return fInhibitPainting; }

    void PrintAppend(const QString& buffer, const QString& AppendCell) override;
    void SetPrintFactor(double Value) override;
    void SetPrintFactorY(double Value) override;

    virtual void ViewRectForScale(TFRect& Rect, double Factor, double CenterX, double CenterY) = 0;
    virtual void SyncDrawScale() = 0;
    virtual double FitFactor(double MinX, double MinY, double MaxX, double MaxY) = 0;
    // Prepares the drawing of the page; false when there is nothing to draw.
    virtual bool LoadDrawingFile(const QString& sFileName, int iPage, int iRotation) = 0;

    // The draw list's extents of every drawing's takeoff (OnPreview).
    void ScaleFit(double dMinX, double dMinY, double dMaxX, double dMaxY);
    void cmbScaleChange() override;
    void sbMeasurementsClick();

protected:
    void FormPosSaver1Saving() override;
    void FormPosSaver1Restoring() override;
    void ArrangeToolbar() override;
    void done(int r) override;
    // Binds the OS level's draw-list events (the subclass made the list).
    void bindOSEvents();

    bool fInhibitPainting = false;
    bool fPaintRequired = false;
    TQMRRealPoint fCenterPoint;
};

class TfrmAdvPrintPrvwOSM : public TfrmAdvPrintPrvwOS {
    Q_OBJECT
public:
    explicit TfrmAdvPrintPrvwOSM(QWidget* parent = nullptr);
    ~TfrmAdvPrintPrvwOSM() override;

    TQMRCADPaintBox* pbCAD = nullptr;
    TNotifyEvent OnScaleCAD;
    TNotifyEvent OnLoadBitmap;

    TQMRAdvDrawListN* DrawList() const;
    TQMRCustomViewer* SelectedViewer() const { return fSelectedViewer; }
    void setSelectedViewer(TQMRCustomViewer* v) { fSelectedViewer = v; }
    TQMRAdvVectorViewer* LEADViewer() const { return fLEADViewer; }
    void setLEADViewer(TQMRAdvVectorViewer* v) { fLEADViewer = v; }
    bool EnableAcrobat() const { return fEnableAcrobat; }
    void setEnableAcrobat(bool v) { fEnableAcrobat = v; }
    bool SuppressScaleMessage() const { return fSuppressScaleMsg; }
    void setSuppressScaleMessage(bool v) { fSuppressScaleMsg = v; }
    TFRect DrawingRect() const { return pbCAD->DrawingRect(); }
    void setDrawingRect(const TFRect& v) { pbCAD->setDrawingRect(v); }
    TpqFileType FileType() const { return fFileType; }
    void setFileType(TpqFileType v);
    int RasterRotation() const { return fRasterRotation; }
    TQMRsgImage* CADNav() const { return fCADNav; }
    TQMRsgImage* ActiveNav() const { return fActiveNav; }
    // The drawing kind (see the header comment).
    bool IsCADKind() const;
    bool IsRasterKind() const;

    // --- operations ------------------------------------------------------------------
    void LayoutPage() override;
    void DoPrint(bool ToFile, const QString& FileName) override;
    void CalcViewRect(TFRect& Rect, double Factor) override;
    void ApplyViewRect(const TFRect& Rect) override;
    void RotatePage() override;
    void UnrotatePage() override;
    void RedrawPage() override;
    void SetUseStyles(bool Value) override;
    bool GetMultiDrawingPrint() override;
    void ViewRectForScale(TFRect& Rect, double Factor, double CenterX, double CenterY) override;
    void SyncDrawScale() override;
    double FitFactor(double MinX, double MinY, double MaxX, double MaxY) override;
    bool LoadDrawingFile(const QString& sFileName, int iPage, int iRotation) override;
    // The CAD preparation: resolutions, and the navigator reads the
    // selected viewer's file (sFileName without one); false when it cannot.
    bool PrepareCADDrawing(const QString& sFileName, int iPage, int iRotation);
    // Draws the drawing region onto a printer page (the draw list's
    // OnPrintDrawing) and moves the takeoff's mapping to it.
    void PrintDrawingOnPage(QPainter* DC, int PageWidth, int PageHeight, double PixelX, double PixelY, bool Rotate,
                            double& OriginX, double& OriginY, QRect& View);
    void FormShow() override;
    void sbPort_LandClick() override;
    void sbFontClick() override;
    // Help, or with Alt held the size information.
    void sbHelpClick() override;
    void HelpClick(bool AltHeld);
    QString SizeInformation() const;
    void cmbScaleChange() override;
    // Paints the page on pbCAD's canvas.
    void PaintPage();

protected:
    void done(int r) override;
    bool DifferentScales() override;
    // The raster preparation; false without a page to draw.
    bool prepareRaster();
    // Turns the raster page by Angle hundredths of a degree (white corners).
    void turnRasterPage(int Angle);
    // The drawing rectangle from the raster page or the CAD extents.
    TFRect currentDrawingRect() const;
    // Draws the drawing region SourceRect into DestRect on Canvas.
    void paintDrawing(QPainter& Canvas);
    // Shows the navigator's drawing as the viewer shows it: its layout,
    // layers, line weights and colours.
    void showCADLikeViewer();

    TQMRAdvDrawListN* fOwnedDrawList = nullptr;
    bool fEnableAcrobat = false;
    bool fSuppressScaleMsg = false;
    int fTestLeft = 0;
    TQMRAdvVectorViewer* fLEADViewer = nullptr;
    int fRasterRotation = 0;
    TQMRRealPoint fUnrotatedCenter;
    TQMRsgImage* fActiveNav = nullptr;
    double fAspectRatio = 1.0;
    TpqFileType fFileType = pqft_Unknown;
    TQMRCustomViewer* fSelectedViewer = nullptr;
    TRect fPreviewDestRect;
    TQMRsgImage* fCADNav = nullptr;
    int fCADLayout = 0;
};
