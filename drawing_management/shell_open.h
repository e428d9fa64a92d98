#pragma once
// TdlgShellOpenAdv: the drawing-open dialog and its drawing buffers.
//
// The dialog's image objects are the buffers the takeoff window and the
// drawing manager take their drawing from: the preview image LEADImage1 (a
// TQMRVectorImage) holds a raster page or a PDF page opened through the
// dialog's PDF library. Every load call reuses what is held when the same
// file (and page) is already there, so confirming a previewed drawing reads
// nothing again.
//
// Buffers: for each kind a file name and a page; an empty name means nothing
// of that kind is held, page -1 that the file is open and no page shown yet.
// LEADBufferContents tells which kind the bitmap holds, LastOpen which kind
// was loaded last.
//
// Acrobat automation does not exist on this platform: AcrobatEnabled is
// always false, LoadPDF fails with "File Open Error" and callers fall back to
// vector loading.
#include "drawings/ui/cad_panel.h"
#include "drawings/vector_image.h"
#include "foundation/base_dialog.h"
#include "foundation/busy_dialogs.h"

#include <QPoint>

#include <memory>

class QComboBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;
class TQMRPDFLibrary;

// The kind of drawing a buffer holds.
enum TQMROpenType : int {
    fo_None = 0,
    fo_LEAD = 1, // raster
    fo_Acrobat = 2,
    fo_CAD = 3,
    fo_Vector = 4,
};

// Raised when a renderer the dialog depends on is missing.
class eMissinguimException : public Exception {
public:
    using Exception::Exception;
};

class TdlgShellOpenAdv : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    static constexpr int kMaxRasterSide = 50000;

    explicit TdlgShellOpenAdv(QWidget* parent = nullptr);
    ~TdlgShellOpenAdv() override;

    // Resets the dialog to nothing loaded and sets up the PDF library.
    void Initialize();

    // --- loading -------------------------------------------------------------
    bool LoadLead(const QString& NewFileName, int NewPage);
    bool LoadPDF(const QString& NewFileName, int NewPage);
    // 1: the page is shown as a vector page; -1: failure or NewPage = -1.
    int LoadVector(const QString& NewFileName, int NewPage, int DPI, bool AFromMainForm);
    bool LoadVectorStream(QIODevice& AStream, int NewPage, int DPI);
    bool LoadLeadPage(const QString& FileName, int Page);
    // AReload skips missing references silently from the start.
    bool LoadCAD(const QString& NewFileName, int NewPage, bool AReload);
    // Replaces the external-reference search folders by the lines of Value.
    void SetXRefSearchPath(const QString& Value);
    // Shrinks a raster above kMaxRasterSide pixels a side. Multiplier -1
    // picks the factor; on return it holds the factor of the bitmap now held.
    void ResizeTIF(double& Multiplier, bool ShowBusy);
    void ConvertToRaster(const QString& AFileName, int APAge);
    void GetLEADInfo(int& ADPI, int& AWidth, int& AHeight, const QString& AFileName, int APage);
    void ReleaseBuffers(TpqFileType FileType);

    // --- loaded drawing ----------------------------------------------------------
    TQMROpenType LastOpen() const { return fLastOpen; }
    void setLastOpen(TQMROpenType v) { fLastOpen = v; }
    TQMROpenType LEADBufferContents() const { return fLEADBufferContents; }
    void setLEADBufferContents(TQMROpenType v) { fLEADBufferContents = v; }
    QString LoadedDrawing() const;
    int LoadedPage() const;
    void setLoadedPage(int Value);
    QString LoadedFileLEAD() const { return fLoadedFileLEAD; }
    void setLoadedFileLEAD(const QString& Value);
    QString LoadedFilePDF() const { return fLoadedFileAcrobat; }
    void setLoadedFilePDF(const QString& Value);
    QString LoadedFileVector() const { return fLoadedFileVector; }
    void setLoadedFileVector(const QString& Value);
    QString LoadedFileCAD() const { return fLoadedFileCAD; }
    void setLoadedFileCAD(const QString& Value) { fLoadedFileCAD = Value; }
    int LoadedPageLEAD() const { return fLoadedPageLEAD; }
    void setLoadedPageLEAD(int v) { fLoadedPageLEAD = v; }
    int LoadedPagePDF() const { return fLoadedPageAcrobat; }
    void setLoadedPagePDF(int v) { fLoadedPageAcrobat = v; }
    int LoadedPageVector() const { return fLoadedPageVector; }
    void setLoadedPageVector(int v) { fLoadedPageVector = v; }
    int LoadedPageCAD() const { return fLoadedPageCAD; }
    void setLoadedPageCAD(int v) { fLoadedPageCAD = v; }
    int Page() const;
    void setPage(int Value);
    int PageCount() const;
    bool MultiplePage() const;
    int DPI() const;
    // The layout a CAD drawing opens on: the last one named "model" (trimmed,
    // any case), else the drawing's own default; 0 without a drawing or for
    // a DWF.
    int DefaultLayout() const;
    cad::Drawing* CADGraphic() const;
    TQMRsgImage* CADPaintBox() const { return fCADImage; }
    void setCADPaintBox(TQMRsgImage* v) { fCADImage = v; }
    // The search folders of the CAD drawing held (empty without one).
    QStringList XRefSearchPath() const;
    TQMRVectorImage* LeadImage() const { return LEADImage1.get(); }
    TQMRPDFLibrary* QuickPDF() const { return fQuickPDF.get(); }
    bool Reloaded() const { return fReloaded; }
    void setReloaded(bool v) { fReloaded = v; }
    bool ResizeCancelled() const { return fResizeCancelled; }
    void setResizeCancelled(bool v) { fResizeCancelled = v; }
    bool ShowResizeCancel() const { return fShowResizeCancel; }
    void setShowResizeCancel(bool v) { fShowResizeCancel = v; }
    QString AppName() const { return fAppName; }
    void setAppName(const QString& v) { fAppName = v; }

    // --- PDF and Acrobat -----------------------------------------------------------
    bool EnableAcrobat() const { return fEnableAcrobat; }
    void setEnableAcrobat(bool v) { fEnableAcrobat = v; }
    bool EnableVector() const { return fEnableVector; }
    void setEnableVector(bool v) { fEnableVector = v; }
    bool AcrobatEnabled() const { return false; }
    TQMROpenType DefaultPDFOpen() const { return fDefaultPDFOpen; }
    void setDefaultPDFOpen(TQMROpenType Value);
    double AcrobatMultiplier() const { return fAcrobatMultiplier; }
    void setAcrobatMultiplier(double v) { fAcrobatMultiplier = v; }
    bool FixedAcrobatMultiplier() const { return fFixedAcrobatMultiplier; }
    void setFixedAcrobatMultiplier(bool v) { fFixedAcrobatMultiplier = v; }
    bool PDFReload() const { return FPDFReload; }
    void setPDFReload(bool v) { FPDFReload = v; }
    // Without an Acrobat capture the page size reads (-1, -1).
    QPoint PDFSize() const { return {-1, -1}; }
    void setPDFSize(const QPoint& v) { fPDFSize = v; }
    bool UsePDFEngine() const { return TQMRLEADImage::UsePDFEngine(); }
    void setUsePDFEngine(bool v) { TQMRLEADImage::setUsePDFEngine(v); }
    bool DoNotParse() const { return LEADImage1->DoNotParse(); }
    void setDoNotParse(bool v) { LEADImage1->setDoNotParse(v); }
    bool AntiAlias() const { return true; }
    void setAntiAlias(bool) { LEADImage1->setAntiAliasing(true); }

    // The size and factor of a resize of a bw x bh bitmap: Multiplier -1
    // takes the first of 0.9 .. 0.3 that brings both sides to at most
    // kMaxRasterSide, else halves from 1 until they fit.
    static void ResizeSizeFor(int bw, int bh, int& AWidth, int& AHeight, double& AMult);

    // Used by the resize for its progress; a test may replace it.
    TAdvBusyDialog* BusyDialog1 = nullptr;

    // --- the preview panel ---------------------------------------------------
    QWidget* pnlPreview = nullptr;
    QWidget* Image1 = nullptr; // paints LEADImage1 fitted to the panel
    QLabel* imgNotFound = nullptr;
    QLabel* lblLoadError = nullptr;
    QWidget* pnlPage = nullptr;
    QSpinBox* sePage = nullptr;
    QComboBox* cmbLayouts = nullptr;
    QLineEdit* edtFileName = nullptr;

protected:
    // Resizes the bitmap (resampling mode 2), reporting through the image's
    // progress event while the resize shows progress.
    virtual bool SizeBitmap(int AWidth, int AHeight);
    // Reads a CAD file into the CAD preview; the tests give built models.
    virtual bool LoadCADGraphic(const QString& AFile, bool ADraw);
    // Asks the user for a missing reference; answers whether `AName` now
    // names the file to use. Nothing asks yet: not resolved.
    virtual bool ResolveReferenceDialog(QString& AName);
    // The CAD preview's resolver for missing external references.
    void ResolveXRef(QString& AName, bool& AResolved);
    bool fXRefIgnoreAll = false;
    bool fSHXIgnoreAll = false;
    bool fLookup = false;

private:
    friend class TShellOpenTestAccess;

    void ShowLoadError(const QString& AFile);
    bool OpenRasterFile(const QString& AFile);
    bool ShowRasterPage(int APage);
    bool PreviewRaster(const QString& AFile, int APage);
    bool OpenVectorFile(const QString& AFile, int ADPI);
    bool OpenVectorStream(QIODevice& AStream, int ADPI);
    bool ShowVectorPage(int APage, int ADPI, bool ANoRender);
    bool PreviewVector(const QString& AFile, int APage);
    void ShowPageEdit(int APageCount, int APage);
    bool OpenCADFile(const QString& AFile);
    void ResolveImageReferences();
    bool SelectCADLayout(int AIndex);
    void ExplodeProxies();
    bool PreviewCADFile(const QString& AFile, int ALayout);
    // A reference candidate made absolute against the folder of the file
    // being opened; empty when it cannot be or is not a regular file.
    QString ReferenceCandidate(const QString& AName) const;
    void ComputeResizeSize(int& AWidth, int& AHeight, double& AMult) const;
    // The resize itself; false when it failed or was cancelled.
    bool DoResize(bool AWithProgress);

    std::unique_ptr<TQMRVectorImage> LEADImage1;
    std::unique_ptr<TQMRPDFLibrary> fQuickPDF;
    QString fLoadedFileLEAD, fLoadedFileAcrobat, fLoadedFileVector, fLoadedFileCAD;
    int fLoadedPageLEAD = -1, fLoadedPageAcrobat = -1, fLoadedPageVector = -1, fLoadedPageCAD = -1;
    int fLoadedDocVector = -1;
    TQMROpenType fLastOpen = fo_None;
    TQMROpenType fLEADBufferContents = fo_None;
    TQMROpenType fDefaultPDFOpen = fo_Vector;
    double fAcrobatMultiplier = -1;
    double fResizeMult = 1.0;
    bool fFixedAcrobatMultiplier = false;
    bool FPDFReload = false;
    QPoint fPDFSize{-1, -1};
    bool fReloaded = false;
    bool fResizeCancelled = false;
    bool fShowResizeCancel = true;
    bool fEnableAcrobat = false;
    bool fEnableVector = true;
    QString fAppName = QStringLiteral("Planquill XL");
    std::unique_ptr<TAdvBusyDialog> fOwnBusyDialog;
    TQMRsgImage* fCADImage = nullptr;
    QStringList fXRefSearchPath;
    QStringList fCADSearchPath; // the held drawing's folders
    QString fCADLoadError;
    std::vector<int> FProxyArray;
};
