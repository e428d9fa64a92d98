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
//
// Browsing: a folder tree, the file list of the current folder (filtered by
// the chosen file type; folders and ".lnk" shortcuts always listed), the
// folder combo, place buttons and recent folders with back and forward. A
// mouse release on a list item posts the selection handling, which loads the
// drawing into the preview and decides whether OK, Pages and Files may
// confirm it. Windows shortcuts stay listed but cannot be followed here.
#include "drawing_management/shell_controls.h"
#include "drawings/ui/cad_panel.h"
#include "drawings/vector_image.h"
#include "foundation/base_dialog.h"
#include "foundation/busy_dialogs.h"
#include "foundation/recent_files.h"
#include "platform/ui/timer_source.h"

#include <QPoint>

#include <functional>
#include <memory>

class QComboBox;
class QFileSystemModel;
class QFrame;
class QIODevice;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QSpinBox;
class QWidget;
class TQMRPDFLibrary;

// Asks the owner whether a drawing (file and page) is already open.
using TTestAlreadyOpenEvent =
    std::function<void(TObject* Sender, const QString& AFileName, int APage, bool& AlreadyOpen)>;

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

    // The selection handling is posted as this message number.
    static constexpr int WM_SELCHANGE = 1088;

    explicit TdlgShellOpenAdv(QWidget* parent = nullptr);
    ~TdlgShellOpenAdv() override;

    // Resets the dialog to nothing loaded and sets up the PDF library.
    void Initialize();

    // --- file kinds ------------------------------------------------------------
    // Tested on the upper-cased extension with its dot as a part of a fixed
    // list; a name without an extension is none of them.
    static bool IsOpenable(const QString& AFileName);
    static bool IsSkipped(const QString& AFileName);
    static bool IsShortcut(const QString& AFileName);

    // --- browsing and the dialog's settings --------------------------------------
    // Alternating descriptions and patterns, each ended by "|". Reads the
    // file-type items joined with "|".
    QString Filter() const;
    void setFilter(const QString& Value);
    int FilterIndex() const;
    // A value outside the items is ignored.
    void setFilterIndex(int Value);
    QString CustomButtonCaption() const;
    void setCustomButtonCaption(const QString& Value);
    QString CustomButtonPath() const { return fCustomButtonPath; }
    void setCustomButtonPath(const QString& Value) { fCustomButtonPath = Value; }
    QString InitialPath() const { return fInitialPath; }
    void setInitialPath(const QString& Value) { fInitialPath = Value; }
    QString LocateName() const { return fLocateName; }
    void setLocateName(const QString& Value);
    bool LookForInvalid() const { return fLookForInvalid; }
    void setLookForInvalid(bool Value) { fLookForInvalid = Value; }
    bool IsLookup() const { return fIsLookup; }
    // Enables OK exactly when Value is false.
    void setIsLookup(bool Value);
    QString LookupFile() const { return fLookupFile; }
    void setLookupFile(const QString& Value) { fLookupFile = Value; }
    bool SingleFileMode() const;
    void setSingleFileMode(bool Value);
    bool PreviewEnabled() const;
    void setPreviewEnabled(bool Value);
    int PreviewWidth() const { return fPreviewWidth; }
    void setPreviewWidth(int Value) { fPreviewWidth = Value; }
    int FormBaseWidth() const { return fFormBaseWidth; }
    void setFormBaseWidth(int Value) { fFormBaseWidth = Value; }
    bool ShowPreviewButton() const { return fShowPreviewButton; }
    void setShowPreviewButton(bool Value);
    bool ShowListHint() const { return JamShellList1->ShowHint(); }
    void setShowListHint(bool Value) { JamShellList1->setShowHint(Value); }
    TTMSStyle Style() const { return Theme(); }
    void setStyle(TTMSStyle Value) { setTheme(Value); }
    int NumberOfColors() const { return fNumberOfColors; }
    int FileVersion() const { return FFileVersion; }
    void setFileVersion(int Value) { FFileVersion = Value; }
    int AcrobatNagCount() const { return FAcrobatNagCount; }
    // The full path of the selected list item.
    QString FileName() const;
    bool LoadAllPages() const { return fLoadAllPages; }
    bool LoadAllFiles() const { return fLoadAllFiles; }

    void SetINIFile(const QString& Value) override;
    void SetINISection(const QString& Value) override;

    // Help mode: with the help cursor as the screen cursor, shows the topic
    // of AHelpContext, puts the default cursor back and answers true (the
    // click that asked does nothing else). A control's context is its
    // "HelpContext" property, else the form's.
    virtual bool HelpModeClick(int AHelpContext);

    TTestAlreadyOpenEvent OnTestAlreadyOpened;
    // Fired when the user accepts opening PDFs as vector drawings.
    TNotifyEvent OnChangeToVector;

    // Shows a folder in the list, the tree and the combo; with AAddRecent it
    // becomes the newest recent folder.
    void ShowFolder(const QString& AFolder, bool AAddRecent);
    // The folder the list shows.
    QString CurrentFolder() const;
    // The recent folders, newest first.
    QStringList RecentFolders() const;
    int FolderListIndex() const { return fFolderListIndex; }

    // Button and place handlers (the buttons call them).
    void btnOKClick(QObject* Sender);
    void ListDoubleClick();
    void ListEnter();
    void MoveUpBtnClick();
    void BackClick();
    void ForwardClick();
    // Chooses recent folder `AIndex` of the drop-down.
    void RecentFolderClick(int AIndex);
    void sbMyCompClick();
    void sbMyDocsClick();
    void sbDesktopClick();
    void sbTempClick();
    // With Alt and a selected item: offers the item's folder as the button's
    // folder; otherwise shows the button's folder.
    void sbCustomClick(Qt::KeyboardModifiers AModifiers);
    void ListBtnClick();
    void DetailsBtnClick();
    void PreviewBtnClick();
    void HelpBtnClick();
    void NewFolderBtnClick();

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

    // --- the form -------------------------------------------------------------------
    QWidget* Panel1 = nullptr; // top bar
    TAeroWizardButton* AeroWizardButton1 = nullptr;
    QMenu* popFolder = nullptr;
    TQMRJamShellCombo* JamShellCombo1 = nullptr;
    TQMRAdvGlowButton* MoveUpBtn = nullptr;
    TQMRAdvGlowButton* NewFolderBtn = nullptr;
    TQMRAdvGlowButton* ListBtn = nullptr;
    TQMRAdvGlowButton* DetailsBtn = nullptr;
    TQMRAdvGlowButton* PreviewBtn = nullptr;
    TQMRAdvGlowButton* HelpBtn = nullptr;
    QWidget* Panel7 = nullptr; // place buttons
    TQMRAdvGlowButton* sbMyComp = nullptr;
    TQMRAdvGlowButton* sbMyDocs = nullptr;
    TQMRAdvGlowButton* sbDesktop = nullptr;
    TQMRAdvGlowButton* sbCustom = nullptr;
    TQMRAdvGlowButton* sbTemp = nullptr;
    QSplitter* Splitter2 = nullptr;
    TJamShellTree* JamShellTree1 = nullptr;
    QWidget* pnlList = nullptr;
    TJamShellList* JamShellList1 = nullptr;
    QComboBox* TypeCb = nullptr;
    TQMRAdvGlowButton* btnPages = nullptr;
    TQMRAdvGlowButton* btnFiles = nullptr;
    QWidget* pnlPreviewSide = nullptr; // the preview panel with its page panel
    QLabel* lblFileNameCaption = nullptr;
    QLabel* lblTypeCaption = nullptr;
    QFrame* agbAlreadyOpen = nullptr;
    QLabel* lblAlreadyOpened = nullptr;
    std::unique_ptr<platform::Timer> timPageChange;
    TMRUFileList* mruFolder = nullptr;

    // --- the preview panel ---------------------------------------------------
    QWidget* pnlPreview = nullptr;
    QWidget* Image1 = nullptr; // paints LEADImage1 fitted to the panel
    QLabel* imgNotFound = nullptr;
    QLabel* lblLoadError = nullptr;
    QWidget* pnlPage = nullptr;
    QSpinBox* sePage = nullptr;
    QComboBox* cmbLayouts = nullptr;
    QLineEdit* FilenameEd = nullptr;
    QLineEdit* edtFileName = nullptr; // the same edit as FilenameEd

protected:
    void FormShow() override;
    void FormActivate() override;
    void PosSaverSaving(TObject* Sender) override;
    void PosSaverRestoring(TObject* Sender) override;
    void pnlButtonsResize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int r) override;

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
    bool fIsLookup = false;

private:
    friend class TShellOpenTestAccess;

    void buildForm();
    // The selection handling (posted after a mouse release on the list).
    void WMSelChange();
    // Whether OK, Pages and Files may confirm the handled file, and sets them.
    void ApplyConfirmRule();
    bool TestAlreadyOpened(const QString& AFile, int APage);
    void sePageChange();
    void timPageChangeTimer();
    void cmbLayoutsClick();
    void TypeCbChange();
    void applyPreviewPanel();
    void updateBackForward();
    void rebuildFolderMenu();
    // Refuses a name the project texts cannot hold; true when refused.
    bool RefuseName(const QString& APath);
    int controlHelp(const QWidget* AControl) const;
    void readIniAtOnce();
    void fitPlaceButtonFont();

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

    // Browsing and selection state.
    QFileSystemModel* fModel = nullptr;
    TpqFileType fFileType = pqft_Unknown;
    QString fLocateName;
    bool fIgnorePageChange = false;
    bool fLookForInvalid = false;
    bool fRefused = false;
    bool fAlreadyOpen = false;
    bool fShowPreviewButton = true;
    int fNumberOfColors = 0;
    int FFileVersion = 0;
    QString fLookupFile;
    bool fBusy = false;
    int fFolderListIndex = 0;
    QString fInitialPath;
    int fPreviewWidth = 224;
    int fFormBaseWidth = 550;
    int fPreviewPanelWidth = 225;
    int fTreeWidth = 200;
    QString fSelItemPath;
    QString fCustomButtonPath;
    bool fLoadAllPages = false;
    bool fLoadAllFiles = false;
    int FAcrobatNagCount = 1;
    bool FAcrobatNagShown = false;
    int fClosingResult = 0;
};
