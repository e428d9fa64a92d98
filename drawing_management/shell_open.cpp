/*
 * Opens and previews raster images, PDFs and CAD drawings. An open method loads the file and a
 * show or select method then brings up one page or layout; the Load and Preview methods chain the
 * two. File name and page are remembered per kind, fLastOpen tells which kind is current, and
 * fLEADBufferContents tells what LEADImage1 holds, as raster and vector pages share that image.
 * These fields let a repeated request skip the load, so they must change together with the image.
 * ResizeTIF scales down oversized rasters, and CAD loading also looks for missing image
 * references.
 */
#include "drawing_management/shell_open.h"

#include "drawing_management/resolve_dialog.h"
#include "drawings/pdf_library.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <optional>


TdlgShellOpenAdv::TdlgShellOpenAdv(QWidget* parent)
    : TdlgAdvBasePanelNP(parent), LEADImage1(std::make_unique<TQMRVectorImage>())
{
    buildForm();

    // The image's own messages (the resolution refusal) are the dialog's.
    LEADImage1->OnMessageEvent = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b,
                                        int h, TMsgDlgBtn d, int& r, TObject*) { r = DoMessage(c, m, t, b, h, d); };

    fOwnBusyDialog = std::make_unique<TAdvBusyDialog>(this);
    fOwnBusyDialog->setFormStyle(fsStayOnTop);
    fOwnBusyDialog->setScreenCenter(true);
    // BusyDialog1 borrows the dialog that fOwnBusyDialog owns. ResizeTIF and DoResize test it for
    // null before they use it.
    BusyDialog1 = fOwnBusyDialog.get();
    Initialize();
}

TdlgShellOpenAdv::~TdlgShellOpenAdv()
{
    // The preview widget refers to the image and the image to the library:
    // both are let go before the members go.
    delete Image1;
    Image1 = nullptr;
    LEADImage1->setQuickPDF(nullptr);
}

// Returns the dialog to the state with nothing loaded. Page -1 means that no page has been shown,
// so the next request for a real page cannot match and is carried out. The constructor calls this
// last, because LEADImage1 must exist by then.
void TdlgShellOpenAdv::Initialize()
{
    fLoadedFileLEAD.clear();
    fLoadedFileAcrobat.clear();
    fLoadedFileVector.clear();
    fLoadedFileCAD.clear();
    fLoadedPageLEAD = fLoadedPageAcrobat = fLoadedPageVector = fLoadedPageCAD = -1;
    fLoadedDocVector = -1;
    fLastOpen = fLEADBufferContents = fo_None;
    if (fCADImage)
        fCADImage->setGraphic(nullptr);
    fAcrobatMultiplier = -1;
    fResizeMult = 1.0;
    fReloaded = false;
    fResizeCancelled = false;
    if (timPageChange)
        timPageChange->Stop();
    fIgnorePageChange = false;
    fSelItemPath.clear();
    fInitialPath.clear();
    fLoadAllPages = fLoadAllFiles = false;
    fXRefSearchPath.clear();
    // Pages render through Qt PDF, linked in: there is no renderer file to check.
    if (!fQuickPDF)
        fQuickPDF = std::make_unique<TQMRPDFLibrary>();
    // The library is made once and survives later calls; the image merely refers to it, so it must
    // not be destroyed while the image still points to it.
    LEADImage1->setQuickPDF(fQuickPDF.get());
}

// --- messages ------------------------------------------------------------------

void TdlgShellOpenAdv::ShowLoadError(const QString& AFile)
{
    TScreenCursorDefault cursor;
    // Number and text are read from LEADImage1 now, so call this before another operation on the
    // image can replace them.
    DoMessage(QStringLiteral("Error Opening Drawing"),
              QStringLiteral("Error ") + QString::number(LEADImage1->LastError()) + QStringLiteral(" occurred ") +
                  QStringLiteral("opening the drawing file ") + "\n" + AFile + "\n\n" + LEADImage1->ErrorMsg(),
              mtError, TMsgDlgButtons{mbOK}, 0, mbOK);
}

// --- raster ------------------------------------------------------------------------

bool TdlgShellOpenAdv::OpenRasterFile(const QString& AFile)
{
    // The name alone is not enough: after a vector PDF was opened, fLoadedFileLEAD may still hold
    // the old name while the shared image holds the PDF.
    if (AFile == fLoadedFileLEAD && fLEADBufferContents == fo_LEAD) {
        fLastOpen = fo_LEAD;
        return true;
    }
    fReloaded = true;
    // Cleared before the attempt, so a failed open cannot pass for a loaded file the next time.
    fLoadedFileLEAD.clear();
    if (!LEADImage1->GetFileInfo(AFile, 1)) {
        ShowLoadError(AFile);
        return false;
    }
    const int xres = LEADImage1->InfoXRes();
    const int yres = LEADImage1->InfoYRes();
    // The image is scaled with one factor for both directions, and the file is refused before its
    // pixels are loaded: 200 by 200 dpi goes on, 200 by 100 dpi stops here.
    if (xres != yres) {
        LEADImage1->DoMessage(QStringLiteral("Error Opening Drawing"),
                              QStringLiteral("This drawing has a horizontal resolution of ") + QString::number(xres) +
                                  QStringLiteral(" dpi and a vertical resolution of ") + QString::number(yres) +
                                  QStringLiteral(" dpi. ") + fAppName +
                                  QStringLiteral(" does  not support drawings with different horizontal and ") +
                                  QStringLiteral("vertical resolutions."),
                              mtError, TMsgDlgButtons{mbOK}, 0, mbOK);
        return false;
    }
    if (!LEADImage1->Load(AFile, LEADImage1->InfoBits(), 1, LEADImage1->InfoTotalPages())) {
        ShowLoadError(AFile);
        return false;
    }
    fLoadedFileLEAD = AFile;
    // Page 1 has just been loaded but not prepared for display. Marking the page as not shown
    // makes ShowRasterPage load and convert the wanted page, even if that is page 1.
    fLoadedPageLEAD = -1;
    fAcrobatMultiplier = -1;
    fLEADBufferContents = fLastOpen = fo_LEAD;
    return true;
}

bool TdlgShellOpenAdv::ShowRasterPage(int APage)
{
    // The page is still in the image, possibly resized by ResizeTIF; it is repainted as it is and
    // fResizeMult stays valid.
    if (APage == fLoadedPageLEAD && fLEADBufferContents == fo_LEAD) {
        LEADImage1->setVisible(true);
        LEADImage1->ForceRepaint();
        return true;
    }
    fReloaded = true;
    // A newly loaded page has its full size, so the factor of an earlier resize no longer applies.
    fResizeMult = 1.0;
    LEADImage1->FreeBitmap();
    const QString file = fLoadedFileLEAD;
    const int pages = LEADImage1->InfoTotalPages();
    if (!LEADImage1->Load(file, LEADImage1->InfoBits(), APage, pages)) {
        // The old bitmap was freed before the load. With the contents set to none, OpenRasterFile
        // cannot take the same file name for a loaded image.
        fLoadedPageLEAD = -1;
        fLEADBufferContents = fo_None;
        ShowLoadError(file);
        return false;
    }
    fLoadedPageLEAD = APage;
    LEADImage1->ChangeTo8Bit();
    const int xres = LEADImage1->BitmapXRes();
    const int yres = LEADImage1->BitmapYRes();
    LEADImage1->UpdateDrawingBitmap();
    LEADImage1->UpdateDPI(xres, yres);
    LEADImage1->setVisible(true);
    LEADImage1->UpdateFileInfo(file, APage, pages);
    LEADImage1->ForceRepaint();
    fLEADBufferContents = fo_LEAD;
    return true;
}

bool TdlgShellOpenAdv::LoadLead(const QString& NewFileName, int NewPage)
{
    // Cleared here and set again by the two steps below where they really load something, so
    // afterwards it tells the caller whether the image was replaced.
    fReloaded = false;
    if (!OpenRasterFile(NewFileName) || !ShowRasterPage(NewPage))
        return false;
    fLastOpen = fLEADBufferContents = fo_LEAD;
    return true;
}

bool TdlgShellOpenAdv::LoadLeadPage(const QString&, int)
{
    return false;
}

void TdlgShellOpenAdv::ShowPageEdit(int APageCount, int APage)
{
    const int maximum = std::max(1, APageCount);
    // Changing the maximum can change the value as well, so the flag covers both calls and keeps
    // them from counting as a page choice by the user.
    fIgnorePageChange = true;
    sePage->setMaximum(maximum);
    // A page outside the range becomes 1: page 7 of 5 gives 1. A count of 0, passed after a failed
    // load, gives maximum 1 and a hidden panel.
    if (APage > maximum || APage < 1)
        APage = 1;
    sePage->setValue(APage);
    fIgnorePageChange = false;
    pnlPage->setVisible(APageCount > 1);
    sePage->show();
    cmbLayouts->hide();
}

bool TdlgShellOpenAdv::PreviewRaster(const QString& AFile, int APage)
{
    LEADImage1->setUsingPDFLibrary(false);
    const bool ok = OpenRasterFile(AFile) && ShowRasterPage(APage);
    lblLoadError->setVisible(!ok);
    Image1->setVisible(ok);
    ShowPageEdit(ok ? LEADImage1->InfoTotalPages() : 0, APage);
    fLastOpen = fo_LEAD;
    return ok;
}

// Changes the bookkeeping alone: what LEADImage1 holds now counts as a raster page of AFileName.
// The name kept for the former kind is cleared, so opening that file again loads it afresh. The
// switch must come before fLastOpen is overwritten.
void TdlgShellOpenAdv::ConvertToRaster(const QString& AFileName, int APAge)
{
    switch (fLastOpen) {
    case fo_Acrobat:
        fLoadedFileAcrobat.clear();
        break;
    case fo_CAD:
        fLoadedFileCAD.clear();
        break;
    case fo_Vector:
        fLoadedFileVector.clear();
        break;
    default:
        break;
    }
    fLoadedFileLEAD = AFileName;
    fLoadedPageLEAD = APAge;
    fLastOpen = fLEADBufferContents = fo_LEAD;
    fAcrobatMultiplier = 1.0;
}

void TdlgShellOpenAdv::GetLEADInfo(int& ADPI, int& AWidth, int& AHeight, const QString& AFileName, int)
{
    // A separate image reads the header, so the drawing loaded in LEADImage1 and its file
    // information stay untouched. The resolution returned is the horizontal one.
    TQMRLEADImage info;
    info.GetFileInfo(AFileName, 1);
    ADPI = info.InfoXRes();
    AWidth = info.InfoWidth();
    AHeight = info.InfoHeight();
}

// --- Acrobat ---------------------------------------------------------------------------

bool TdlgShellOpenAdv::LoadPDF(const QString& NewFileName, int)
{
    // No Acrobat automation on this platform: the document cannot be opened.
    fReloaded = false;
    DoMessage(QStringLiteral("File Open Error"), QStringLiteral("Error opening document ") + NewFileName + ".",
              mtError, TMsgDlgButtons{mbOK}, 0, mbOK);
    return false;
}

void TdlgShellOpenAdv::ReleaseBuffers(TpqFileType FileType)
{
    // Acts on the PDF type alone, and only while a name is held; other types change nothing.
    if (FileType == pqft_PDF && !fLoadedFileAcrobat.isEmpty()) {
        fLoadedFileAcrobat.clear();
        fLoadedPageAcrobat = -1;
    }
}

// --- vector PDFs -------------------------------------------------------------------

void TdlgShellOpenAdv::setDefaultPDFOpen(TQMROpenType Value)
{
    fDefaultPDFOpen = Value;
    // Keeps the image's own switch in step with the chosen way of opening PDFs.
    LEADImage1->setUsingPDFLibrary(Value == fo_Vector);
}

bool TdlgShellOpenAdv::OpenVectorFile(const QString& AFile, int ADPI)
{
    // A positive number means the library already holds this file. That document is selected
    // before the reuse test below, so the calls that follow work on it and not on another open
    // document.
    const int document = LEADImage1->QuickPDF() ? LEADImage1->IsPDFLoaded(AFile) : -1;
    if (document > 0)
        LEADImage1->SelectDocument(document);
    // Reuse needs the same file, a vector page in the shared image and a matching resolution,
    // where -1 accepts the present one. A file held at 150 dpi and asked for at 300 is loaded
    // again.
    if (AFile == fLoadedFileVector && fLEADBufferContents == fo_Vector &&
        (ADPI == -1 || ADPI == LEADImage1->BitmapXRes()))
        return true;
    fLoadedFileVector.clear();
    LEADImage1->setDisplayMode(1096);
    // Loading as a vector drawing always goes through the library, so a PDF
    // without layers is not refused here.
    if (fDefaultPDFOpen == fo_Vector)
        LEADImage1->setUsingPDFLibrary(true);
    if (!LEADImage1->LoadPDFFile(AFile, 1, document)) {
        // LastError is the positive error number: 100002 not a vector
        // drawing, 100003 + n the PDF library's error n.
        const int code = LEADImage1->LastError();
        // When vector is not the default, a PDF that is not a vector drawing is opened as a raster
        // instead. The result can then be true with fLastOpen at fo_LEAD, so fLastOpen tells which
        // kind was opened.
        if (fDefaultPDFOpen != fo_Vector && code == -TQMRVectorImage::kErrorNotVector) {
            TQMRLEADImage::setUsePDFEngine(true);
            return OpenRasterFile(AFile);
        }
        // Gets back the library's own number from the combined one: 100504 becomes 501. Numbers
        // from 101 to 998 get the library's text, the rest the general message.
        const int pdfCode = code + TQMRVectorImage::kErrorPDFBase;
        if (fDefaultPDFOpen == fo_Vector && pdfCode >= 101 && pdfCode <= 998)
            DoMessage(QStringLiteral("PDF Error"), TQMRVectorImage::GetQuickPDFErrorMsg(pdfCode), mtError,
                      TMsgDlgButtons{mbOK}, 0, mbOK);
        else
            ShowLoadError(AFile);
        return false;
    }
    // The document is open but no page has been chosen; ShowVectorPage has to follow before there
    // is something to see.
    LEADImage1->setPage(-1);
    fLoadedFileVector = AFile;
    fLoadedPageVector = -1;
    fAcrobatMultiplier = -1;
    fLEADBufferContents = fLastOpen = fo_Vector;
    return true;
}

bool TdlgShellOpenAdv::OpenVectorStream(QIODevice& AStream, int ADPI)
{
    // Streams share this fixed name, so it cannot tell one from another. For that reason there is
    // no reuse test here and each call loads the stream.
    const QString name = QStringLiteral("Stream");
    fLoadedFileVector.clear();
    LEADImage1->setDisplayMode(1096);
    LEADImage1->UpdateDPI(ADPI, ADPI);
    // The "not a vector drawing" error is let through and the stream counts as loaded; other
    // errors end the call.
    if (!LEADImage1->LoadPDFStream(AStream, 1) && LEADImage1->LastError() != -TQMRVectorImage::kErrorNotVector) {
        ShowLoadError(name);
        return false;
    }
    LEADImage1->setPage(-1);
    fLoadedFileVector = name;
    fLoadedPageVector = -1;
    fAcrobatMultiplier = -1;
    fLEADBufferContents = fLastOpen = fo_Vector;
    return true;
}

bool TdlgShellOpenAdv::ShowVectorPage(int APage, int ADPI, bool ANoRender)
{
    // The resolution is not compared here. A change of resolution gets through because
    // OpenVectorFile then loads again and sets the page to -1.
    if (APage == fLoadedPageVector && fLEADBufferContents == fo_Vector)
        return true;
    LEADImage1->UpdateDPI(ADPI, ADPI);
    fReloaded = true;
    LEADImage1->setPage(APage);
    // With ANoRender the caller renders the page itself, as LoadVector does for the main form.
    if (!ANoRender)
        LEADImage1->QuickPDFToBitmap(true, false);
    // Checked before the page is recorded, so a page that failed is not noted as the one shown.
    if (LEADImage1->QuickPDFError()) {
        DoMessage(QStringLiteral("PDF Library"), LEADImage1->ErrorMsg(), mtError, TMsgDlgButtons{mbOK}, 0, mbOK);
        return false;
    }
    LEADImage1->ForceRepaint();
    fLoadedPageVector = APage;
    fLEADBufferContents = fo_Vector;
    LEADImage1->UpdateFileInfo(fLoadedFileVector, APage, LEADImage1->InfoTotalPages());
    return true;
}

int TdlgShellOpenAdv::LoadVector(const QString& NewFileName, int NewPage, int DPI, bool AFromMainForm)
{
    LEADImage1->setUsingPDFLibrary(true);
    fDefaultPDFOpen = fo_Vector;
    fReloaded = false;
    if (!OpenVectorFile(NewFileName, DPI))
        return -1;
    // Page -1 asks for the document without a page. The result is -1 here just as on failure; 1 is
    // returned only when a page was set up.
    if (NewPage == -1) {
        fLoadedPageVector = -1;
        return -1;
    }
    if (!ShowVectorPage(NewPage, DPI, AFromMainForm))
        return -1;
    fLastOpen = fo_Vector;
    if (AFromMainForm) {
        // For the main form the page is first prepared with these arguments. If the image does not
        // end up as a vector, it is rendered with the arguments ShowVectorPage uses for a preview.
        LEADImage1->QuickPDFToBitmap(false, true);
        if (!LEADImage1->IsVector())
            LEADImage1->QuickPDFToBitmap(true, false);
        LEADImage1->setVisible(true);
    }
    return 1;
}

bool TdlgShellOpenAdv::LoadVectorStream(QIODevice& AStream, int NewPage, int DPI)
{
    LEADImage1->setUsingPDFLibrary(true);
    fDefaultPDFOpen = fo_Vector;
    fReloaded = false;
    if (!OpenVectorStream(AStream, DPI))
        return false;
    // Opening without a page counts as success here, unlike in LoadVector, which returns -1 for
    // it.
    if (NewPage == -1) {
        fLoadedPageVector = -1;
        return true;
    }
    if (!ShowVectorPage(NewPage, DPI, false))
        return false;
    fLastOpen = fo_Vector;
    return true;
}

bool TdlgShellOpenAdv::PreviewVector(const QString& AFile, int APage)
{
    LEADImage1->setUsingPDFLibrary(true);
    // With vector as the default, OpenVectorFile reports an error where it would otherwise fall
    // back to opening the PDF as a raster.
    fDefaultPDFOpen = fo_Vector;
    // Clearing the name defeats the reuse test in OpenVectorFile, so a preview loads the file
    // afresh even when it is the same one.
    fLoadedFileVector.clear();
    const bool ok = OpenVectorFile(AFile, -1) && ShowVectorPage(APage, -1, false);
    lblLoadError->setVisible(!ok);
    Image1->setVisible(ok);
    if (ok)
        fLoadedDocVector = LEADImage1->PDFDocument();
    ShowPageEdit(ok ? LEADImage1->InfoTotalPages() : 0, APage);
    return ok;
}

// --- properties ------------------------------------------------------------------------

QString TdlgShellOpenAdv::LoadedDrawing() const
{
    switch (fLastOpen) {
    case fo_LEAD:
        return fLoadedFileLEAD;
    case fo_Acrobat:
        return fLoadedFileAcrobat;
    case fo_CAD:
        return fLoadedFileCAD;
    case fo_Vector:
        return fLoadedFileVector;
    default:
        return {};
    }
}

// 0 means that no kind is current; -1 means that a file is open but none of its pages has been
// shown yet.
int TdlgShellOpenAdv::LoadedPage() const
{
    switch (fLastOpen) {
    case fo_LEAD:
        return fLoadedPageLEAD;
    case fo_Acrobat:
        return fLoadedPageAcrobat;
    case fo_CAD:
        return fLoadedPageCAD;
    case fo_Vector:
        return fLoadedPageVector;
    default:
        return 0;
    }
}

// Records the number for the current kind without rendering anything. A later request for that
// same page may then be taken as already shown.
void TdlgShellOpenAdv::setLoadedPage(int Value)
{
    switch (fLastOpen) {
    case fo_LEAD:
        fLoadedPageLEAD = Value;
        break;
    case fo_Acrobat:
        fLoadedPageAcrobat = Value;
        break;
    case fo_CAD:
        fLoadedPageCAD = Value;
        break;
    case fo_Vector:
        fLoadedPageVector = Value;
        break;
    default:
        break;
    }
}

// Assigning a name opens the file. There is no result to test, but a failed open leaves the name
// empty, so reading the property back tells the outcome.
void TdlgShellOpenAdv::setLoadedFileLEAD(const QString& Value)
{
    if (Value == fLoadedFileLEAD)
        return;
    if (Value.isEmpty())
        fLoadedFileLEAD.clear();
    else
        OpenRasterFile(Value);
}

void TdlgShellOpenAdv::setLoadedFilePDF(const QString& Value)
{
    if (Value == fLoadedFileAcrobat)
        return;
    if (Value.isEmpty()) {
        ReleaseBuffers(pqft_PDF);
        fLoadedFileAcrobat.clear();
    } else
        LoadPDF(Value, -1);
}

// Opens the document without showing a page. The name stays empty if the open fails or if the file
// ends up as a raster.
void TdlgShellOpenAdv::setLoadedFileVector(const QString& Value)
{
    if (Value == fLoadedFileVector)
        return;
    if (Value.isEmpty())
        fLoadedFileVector.clear();
    else
        OpenVectorFile(Value, -1);
}

int TdlgShellOpenAdv::Page() const
{
    const TpqFileType kind = GetFileTypeFromExt(edtFileName->text());
    if (kind == pqft_CAD)
        return DefaultLayout();
    // Combo items count from 0 and pages from 1: the first item gives page 1, and an empty combo,
    // whose index is -1, gives 0.
    if (kind == pqft_CAD2)
        return cmbLayouts->currentIndex() + 1;
    return sePage->value();
}

void TdlgShellOpenAdv::setPage(int Value)
{
    // Page 3 selects combo item 2. isHidden looks at the combo's own state, so the test also works
    // while its panel or the form is not showing.
    if (GetFileTypeFromExt(edtFileName->text()) == pqft_CAD2 && !cmbLayouts->isHidden())
        cmbLayouts->setCurrentIndex(Value - 1);
    else
        sePage->setValue(Value);
}

int TdlgShellOpenAdv::PageCount() const
{
    if (GetFileTypeFromExt(edtFileName->text()) == pqft_CAD2 && !cmbLayouts->isHidden())
        return cmbLayouts->count();
    return sePage->maximum();
}

bool TdlgShellOpenAdv::MultiplePage() const
{
    switch (fLastOpen) {
    case fo_LEAD:
    case fo_Vector:
        return LEADImage1->InfoTotalPages() > 1;
    case fo_CAD:
        return cmbLayouts->count() > 1;
    default:
        return false;
    }
}

int TdlgShellOpenAdv::DPI() const
{
    return LEADImage1->BitmapXRes();
}

// --- resizing very large rasters ---------------------------------------------------------

void TdlgShellOpenAdv::ComputeResizeSize(int& AWidth, int& AHeight, double& AMult) const
{
    ResizeSizeFor(LEADImage1->BitmapWidth(), LEADImage1->BitmapHeight(), AWidth, AHeight, AMult);
}

// Works out the size for a factor. A factor of -1 asks for one to be chosen and is replaced in
// AMult; any other value is used as given, without a check against kMaxRasterSide.
void TdlgShellOpenAdv::ResizeSizeFor(int bw, int bh, int& AWidth, int& AHeight, double& AMult)
{
    if (AMult == -1) {
        bool found = false;
        // Runs from large to small, so the image loses as little as possible. With a longer side
        // 1.5 times the limit, 0.7 gives 1.05 and is too large, while 0.6 gives 0.9 and is taken.
        for (double f : {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3}) {
            if (std::lround(bw * f) <= kMaxRasterSide && std::lround(bh * f) <= kMaxRasterSide) {
                AMult = f;
                found = true;
                break;
            }
        }
        if (!found) {
            AMult = 1;
            int w = bw, h = bh;
            // Reached when even 0.3 is too large. A side 5 times the limit is halved to 2.5, 1.25
            // and 0.625 times the limit, which gives a factor of 0.125.
            while (w > kMaxRasterSide || h > kMaxRasterSide) {
                w /= 2;
                h /= 2;
                AMult /= 2;
            }
        }
    }
    AWidth = int(std::lround(bw * AMult));
    AHeight = int(std::lround(bh * AMult));
}

bool TdlgShellOpenAdv::DoResize(bool AWithProgress)
{
    int w = 0, h = 0;
    // ResizeTIF must have stored a real factor in fResizeMult before this runs. The copy keeps
    // ComputeResizeSize, which takes the factor by reference, from changing the field.
    double m = fResizeMult;
    ComputeResizeSize(w, h, m);
    if (AWithProgress && BusyDialog1) {
        BusyDialog1->setStatusMessage(QStringLiteral("Resizing image from ") + QString::number(LEADImage1->InfoWidth()) +
                                      QStringLiteral(" X ") + QString::number(LEADImage1->InfoHeight()) + "\n" +
                                      QStringLiteral(" to ") + QString::number(w) + QStringLiteral(" X ") +
                                      QString::number(h) + ".");
        // Lets the message be painted before the long operation starts.
        QCoreApplication::processEvents();
    }
    // Nothing to scale: this is success, and the resolutions stay as they are.
    if (LEADImage1->BitmapWidth() == w && LEADImage1->BitmapHeight() == h)
        return true;
    const int xres = LEADImage1->BitmapXRes();
    const int yres = LEADImage1->BitmapYRes();
    if (AWithProgress) {
        LEADImage1->setEnableProgressEvent(true);
        LEADImage1->OnProgress = [this](int percent, bool& cancel, TObject*) {
            if (BusyDialog1)
                BusyDialog1->setProgress(percent);
            QCoreApplication::processEvents();
            // A cancel counts only when the button was offered. fResizeCancelled tells ResizeTIF
            // that the failure was the user's wish and needs no error message.
            if (fShowResizeCancel && BusyDialog1 && BusyDialog1->Cancelled()) {
                cancel = true;
                fResizeCancelled = true;
            }
        };
    }
    const bool ok = SizeBitmap(w, h);
    // Removed on success and on failure alike, so later operations on the image do not report to
    // the busy dialog.
    LEADImage1->OnProgress = nullptr;
    LEADImage1->setEnableProgressEvent(false);
    if (!ok)
        return false;
    // The resolution shrinks with the pixels, which keeps the drawing's real size: 4000 pixels at
    // 400 dpi and 2000 pixels at 200 dpi are both 10 inches.
    LEADImage1->UpdateDPI(int(std::lround(xres * m)), int(std::lround(yres * m)));
    LEADImage1->UpdateDrawingBitmap();
    return true;
}

bool TdlgShellOpenAdv::SizeBitmap(int AWidth, int AHeight)
{
    return LEADImage1->Size(AWidth, AHeight, 2);
}

void TdlgShellOpenAdv::ResizeTIF(double& Multiplier, bool ShowBusy)
{
    fResizeCancelled = false;
    // A factor of 1 or the one already in force needs no work. A bitmap that has been reduced is
    // therefore not brought back to full size here; loading the page again does that.
    if (Multiplier == 1 || Multiplier == fResizeMult)
        return;
    // With automatic choice, an image below the limit on both sides keeps its size, and the caller
    // gets 1 in place of -1.
    if (LEADImage1->BitmapWidth() < kMaxRasterSide && LEADImage1->BitmapHeight() < kMaxRasterSide &&
        Multiplier == -1) {
        Multiplier = 1;
        return;
    }
    // The factor is taken only once the bitmap really has the new size: a
    // cancelled or failed resize leaves bitmap, resolutions and factor as
    // they were, so callers never store a factor the bitmap does not have.
    const double previous = fResizeMult;
    double chosen = Multiplier;
    {
        int w = 0, h = 0;
        // Called for the factor alone: it turns -1 in chosen into a real value, and the two sizes
        // are dropped.
        ComputeResizeSize(w, h, chosen);
    }
    // Stored before the resize because DoResize takes its factor from this field; it is put back
    // below if the resize fails.
    fResizeMult = chosen;
    bool ok = false;
    if (ShowBusy && BusyDialog1) {
        BusyDialog1->setCaption(QStringLiteral("Resizing Image"));
        BusyDialog1->setProgressMax(100);
        BusyDialog1->setCancelVisible(fShowResizeCancel);
        BusyDialog1->setProgressVisible(true);
        BusyDialog1->setProgress(0);
        BusyDialog1->setStatusMessage(QString());
        // Runs inside Execute and writes to the local ok by reference, so the handler must not
        // outlive this call and is removed once Execute returns. CloseDialog is called whatever
        // the outcome, or the dialog would stay open.
        BusyDialog1->OnExecute = [this, &ok](TObject*) {
            ok = DoResize(true);
            BusyDialog1->CloseDialog();
        };
        BusyDialog1->Execute();
        BusyDialog1->OnExecute = nullptr;
    } else
        ok = DoResize(false);
    if (!ok) {
        fResizeMult = previous;
        if (!fResizeCancelled)
            ShowLoadError(fLoadedFileLEAD);
    }
    // Hands back the factor the bitmap really has: a request for -1 that is cancelled on an
    // unscaled image returns 1.
    Multiplier = fResizeMult;
}

// --- CAD drawings ----------------------------------------------------------------------------

namespace {


QString FolderOf(const QString& file)
{
    QString f = file;
    // Drawings may carry Windows paths, and outside Windows Qt does not treat a backslash as a
    // separator.
    f.replace('\\', '/');
    return QFileInfo(f).absolutePath();
}

} // namespace

bool TdlgShellOpenAdv::LoadCADGraphic(const QString& AFile, bool ADraw)
{
    const bool ok = fCADImage->LoadFromFile(AFile, ADraw);
    // Kept in a field because OpenCADFile shows the text later in its own message.
    fCADLoadError = fCADImage->LoadError();
    return ok;
}

// Asks the user where a referenced file is. On OK the answer replaces AName. Otherwise AName stays
// as it was, and the dialog's ignore-all choice is stored, which stops further questions from
// ResolveImageReferences and ResolveXRef.
bool TdlgShellOpenAdv::ResolveReferenceDialog(QString& AName)
{
    TScreenCursorDefault cursor;
    TdlgResolve dlg(this);
    dlg.SetINIFile(INIFile());
    dlg.SetUseINI(true);
    dlg.setAppColor(AppColor());
    dlg.setTheme(Theme());
    dlg.setHelpFile(HelpFile());
    dlg.setBasePath(FolderOf(FilenameEd->text()));
    dlg.setFileName(AName);
    dlg.setXRef(true);
    dlg.setHelpContext(7120);
    bool resolved = false;
    if (dlg.ShowModal() == mrOk) {
        AName = dlg.FileName();
        resolved = true;
    } else
        fXRefIgnoreAll = dlg.IgnoreAll();
    raise();
    activateWindow();
    return resolved;
}

cad::Drawing* TdlgShellOpenAdv::CADGraphic() const
{
    // The pointer is borrowed from the image and must not be kept across OpenCADFile or
    // Initialize, which take the graphic away.
    return fCADImage ? fCADImage->Graphic().get() : nullptr;
}

QStringList TdlgShellOpenAdv::XRefSearchPath() const
{
    return CADGraphic() ? fCADSearchPath : QStringList();
}

void TdlgShellOpenAdv::SetXRefSearchPath(const QString& Value)
{
    // One folder per line, with any style of line end. "\r\n" is tried first so that it counts as
    // a single break, and blank lines are dropped.
    fXRefSearchPath = Value.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
}

int TdlgShellOpenAdv::DefaultLayout() const
{
    const cad::Drawing* g = CADGraphic();
    if (!g || GetFileTypeFromExt(fLoadedFileCAD) == pqft_CAD2)
        return 0;
    int result = g->defaultLayout;
    // A layout named "model", in any case and with blanks around it ignored, goes before the
    // drawing's own default. If several match, the last one wins.
    for (int i = 0; i < int(g->layouts.size()); ++i)
        if (g->layouts[size_t(i)].name.trimmed().toLower() == QLatin1String("model"))
            result = i;
    return result;
}

// Turns a name into the absolute path of an existing file, or returns an empty string. With the
// drawing in /jobs, "..\img\p.tif" is looked for as /img/p.tif. A bare "p.tif" is refused because
// it is not absolute; callers have to put a folder in front.
QString TdlgShellOpenAdv::ReferenceCandidate(const QString& AName) const
{
    QString name = AName;
    name.replace('\\', '/');
    if (name.contains(QLatin1String("://")))
        return {};
    if (name.startsWith('.'))
        name = QDir(FolderOf(edtFileName->text())).absoluteFilePath(name);
    name = QDir::cleanPath(name);
    const QFileInfo info(name);
    if (!info.isAbsolute() || !info.isFile())
        return {};
    return info.absoluteFilePath();
}

bool TdlgShellOpenAdv::OpenCADFile(const QString& AFile)
{
    if (!fLoadedFileCAD.isEmpty() && AFile == fLoadedFileCAD)
        return true;
    THourGlassCursor hourglass;
    fReloaded = true;
    fLoadedFileCAD.clear();
    // Set before the load because ReferenceCandidate resolves relative names against the folder of
    // this text.
    edtFileName->setText(AFile);
    fCADImage->setGraphic(nullptr);
    const bool dwg = AFile.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive);
    // A copy, so folders learned while resolving references are added for this drawing and the
    // caller's list stays as it was set. Other file types start with an empty list.
    fCADSearchPath = dwg ? fXRefSearchPath : QStringList();
    fCADImage->setXRefSearchPath(&fCADSearchPath);
    fCADLoadError.clear();
    // Drawing during the load is switched off for a DWG file, since its image references are
    // resolved only after the load.
    if (!LoadCADGraphic(AFile, !dwg)) {
        TScreenCursorDefault cursor;
        DoMessage(QStringLiteral("Error Opening Drawing"),
                  QStringLiteral("Error opening the drawing file ") + "\n" + AFile + "\n\n" + fCADLoadError, mtError,
                  TMsgDlgButtons{mbOK}, 0, mbOK);
        return false;
    }
    if (dwg)
        ResolveImageReferences();
    if (!CADGraphic())
        return false;
    // The state is set once everything has succeeded. Page -1 makes the next SelectCADLayout do
    // its work.
    fLastOpen = fo_CAD;
    fLoadedFileCAD = AFile;
    fLoadedPageCAD = -1;
    return true;
}

void TdlgShellOpenAdv::ResolveImageReferences()
{
    cad::Drawing* g = CADGraphic();
    if (!g)
        return;
    // Each image not yet loaded is looked for in the search folders first, and the user is asked
    // only when that fails. An image that stays unresolved is left unloaded and does not make the
    // drawing fail.
    for (cad::ImageDefinition& def : g->images) {
        if (def.loaded)
            continue;
        QString stored = def.fileName;
        stored.replace('\\', '/');
        // The stored folder is dropped: "C:\old\plan.tif" is looked for as plan.tif in each search
        // folder, and the first hit wins.
        const QString namePart = QFileInfo(stored).fileName();
        QString found;
        for (const QString& folder : std::as_const(fCADSearchPath)) {
            found = ReferenceCandidate(QDir(folder).filePath(namePart));
            if (!found.isEmpty())
                break;
        }
        if (found.isEmpty()) {
            // Once the user has chosen to ignore missing references, the search ends at the first
            // one that is not found.
            if (fXRefIgnoreAll)
                break;
            QString asked = def.fileName;
            if (!ResolveReferenceDialog(asked))
                continue;
            found = ReferenceCandidate(asked);
            if (found.isEmpty())
                continue;
            // The folder of the answer joins the list, so further images lying beside this one are
            // found without another question.
            fCADSearchPath << QFileInfo(found).absolutePath();
        }
        def.resolvedPath = found;
        def.loaded = true;
    }
}

void TdlgShellOpenAdv::ResolveXRef(QString& AName, bool& AResolved)
{
    // AResolved keeps the value the caller gave it.
    if (fXRefIgnoreAll)
        return;
    const QString ext = QFileInfo(QString(AName).replace('\\', '/')).suffix().toLower();
    // These types are turned down with a message; asking for their location would not help.
    if (ext == QLatin1String("dgn") || ext == QLatin1String("dwg") || ext == QLatin1String("dwf")) {
        DoMessage(QStringLiteral("Unsupported Reference Type"),
                  QStringLiteral("Planquill XL does not support ") + ext.toUpper() + QStringLiteral(" files."),
                  mtInformation, TMsgDlgButtons{mbOK}, 0, mbOK);
        AResolved = false;
        return;
    }
    AResolved = ResolveReferenceDialog(AName);
    if (AResolved) {
        // A relative answer is relative to the drawing's folder.
        const QString found = ReferenceCandidate(AName);
        // Adds the folder of the chosen file, so later references in the same folder can be found.
        // A name that ReferenceCandidate cannot confirm still adds its own folder.
        fCADSearchPath << (found.isEmpty() ? FolderOf(AName) : QFileInfo(found).absolutePath());
    }
}

bool TdlgShellOpenAdv::SelectCADLayout(int AIndex)
{
    if (AIndex == fLoadedPageCAD && CADGraphic())
        return true;
    THourGlassCursor hourglass;
    // An exception while switching the layout becomes a plain false, and fLoadedPageCAD keeps the
    // former layout because it is set last.
    try {
        cad::Drawing* g = CADGraphic();
        if (!g)
            return false;
        // For this type the layout is not switched: the proxies of the navigator's present layout
        // are exploded and AIndex is merely recorded. The other type checks the index, counted
        // from 0, and switches to it.
        if (GetFileTypeFromExt(fLoadedFileCAD) == pqft_CAD)
            ExplodeProxies();
        else {
            if (AIndex < 0 || AIndex >= int(g->layouts.size()))
                return false;
            fCADImage->Navigator()->setLayout(AIndex);
        }
        fLoadedPageCAD = AIndex;
        fReloaded = true;
        return true;
    } catch (...) {
        return false;
    }
}

// Replaces large proxy entities in the current layout's block by polylines and texts made from
// their parts. Candidates are collected first, then converted while the block stays unchanged, and
// the entity list is rebuilt at the end; the collected positions and the references into the list
// stay valid until then.
void TdlgShellOpenAdv::ExplodeProxies()
{
    THourGlassCursor hourglass;
    FProxyArray.clear();
    cad::Drawing* g = CADGraphic();
    if (!g)
        return;
    g->setAutoInsertExpansion(false);
    const int layout = fCADImage->Navigator()->Layout();
    if (layout < 0 || layout >= int(g->layouts.size()))
        return;
    const int block = g->layouts[size_t(layout)].block;
    if (block < 0 || block >= int(g->blocks.size()))
        return;
    std::vector<cad::Entity>& entities = g->blocks[size_t(block)].entities;
    for (int i = 0; i < int(entities.size()); ++i) {
        const cad::Entity& e = entities[size_t(i)];
        // A proxy with 10 parts is left alone; one with 11 is taken.
        if (e.kind == cad::EntityKind::Proxy && e.extra && e.extra->subEntities.size() > 10)
            FProxyArray.push_back(i);
    }
    if (FProxyArray.empty())
        return;

    std::vector<bool> exploded(entities.size(), false);
    std::vector<cad::Entity> added;
    for (int index : FProxyArray) {
        const cad::Entity& proxy = entities[size_t(index)];
        std::vector<cad::Entity> mine;
        std::vector<cad::Point> run;
        cad::Point end;
        bool hasEnd = false;
        // Closes the run of joined lines. The run holds start points, and the last end point waits
        // in end until now: lines A-B and B-C leave A, B in the run, and adding C gives one
        // polyline A, B, C. The polyline takes the proxy's layer.
        auto flush = [&] {
            if (hasEnd)
                run.push_back(end);
            if (run.size() > 1) {
                cad::Entity poly;
                poly.kind = cad::EntityKind::Polyline;
                poly.layer = proxy.layer;
                poly.points = run;
                poly.ensureExtra().polylineFlags |= 8;
                mine.push_back(std::move(poly));
            }
            run.clear();
            hasEnd = false;
        };
        bool complete = true;
        for (const cad::Entity& sub : proxy.extra->subEntities) {
            if (sub.kind == cad::EntityKind::Line && sub.points.size() >= 2) {
                const cad::Point& start = sub.points[0];
                // Lines are joined only when the coordinates are exactly equal; the smallest gap
                // begins a new polyline.
                if (hasEnd && (start.x != end.x || start.y != end.y || start.z != end.z))
                    flush();
                run.push_back(start);
                end = sub.points[1];
                hasEnd = true;
            } else if (sub.kind == cad::EntityKind::Text) {
                // A text ends the run, so the parts keep their order. Texts without content are
                // dropped.
                flush();
                if (sub.extra && !sub.extra->text.isEmpty())
                    mine.push_back(sub);
            } else {
                // A part that cannot be converted: the proxy stays whole and
                // nothing made from it is kept, so nothing is drawn twice.
                complete = false;
                break;
            }
        }
        if (!complete)
            continue;
        // The last run has no following part to close it, so it is closed here.
        flush();
        exploded[size_t(index)] = true;
        for (cad::Entity& m : mine)
            added.push_back(std::move(m));
    }
    // Entities that were not exploded keep their order, and the new ones follow after them.
    std::vector<cad::Entity> result;
    result.reserve(entities.size() + added.size());
    for (size_t i = 0; i < entities.size(); ++i)
        if (!exploded[i])
            result.push_back(std::move(entities[i]));
    for (cad::Entity& m : added)
        result.push_back(std::move(m));
    entities = std::move(result);
    // Entity positions have changed, so an index made for the old list no longer fits.
    g->invalidateIndex();
}

bool TdlgShellOpenAdv::LoadCAD(const QString& NewFileName, int NewPage, bool AReload)
{
    fReloaded = false;
    // On a reload the user is not asked about missing references again. The flags must be set
    // before OpenCADFile, which runs the search.
    fXRefIgnoreAll = fSHXIgnoreAll = AReload;
    if (!OpenCADFile(NewFileName) || !SelectCADLayout(NewPage))
        return false;
    fLastOpen = fo_CAD;
    return true;
}

bool TdlgShellOpenAdv::PreviewCADFile(const QString& AFile, int ALayout)
{
    THourGlassCursor hourglass;
    pnlPage->hide();
    fXRefIgnoreAll = fSHXIgnoreAll = fIsLookup;
    // The preview searches no preset folders; it starts from an empty list.
    fXRefSearchPath.clear();
    if (!OpenCADFile(AFile) || !CADGraphic()) {
        lblLoadError->show();
        fCADImage->hide();
        return false;
    }
    lblLoadError->hide();
    Image1->hide();
    fCADImage->show();
    cad::Drawing* g = CADGraphic();
    if (GetFileTypeFromExt(AFile) == pqft_CAD2) {
        // Filling the combo and choosing an item would otherwise raise change signals; the layout
        // is selected once, explicitly, below.
        const QSignalBlocker block(cmbLayouts);
        cmbLayouts->clear();
        for (int i = 0; i < int(g->layouts.size()); ++i) {
            const cad::Layout& l = g->layouts[size_t(i)];
            // Layouts without entities are left out, so the position in the combo can differ from
            // the layout index, which is stored as item data. With layouts 0, 1 and 2 and layout 1
            // empty, item 1 stands for layout 2.
            if (l.block >= 0 && l.block < int(g->blocks.size()) && !g->blocks[size_t(l.block)].entities.empty())
                cmbLayouts->addItem(l.name, i);
        }
        // ALayout counts the combo's items from 1: 2 gives item 1, while 0 or a number past the
        // end falls back to the first item.
        int item = ALayout - 1;
        if (item < 0 || item >= cmbLayouts->count())
            item = 0;
        cmbLayouts->setCurrentIndex(item);
        if (cmbLayouts->count() > 0)
            SelectCADLayout(cmbLayouts->itemData(item).toInt());
        cmbLayouts->show();
        sePage->hide();
        pnlPage->setVisible(cmbLayouts->count() > 1);
    } else {
        // This type offers no choice of layout: pnlPage stays hidden from the start of the method
        // and the default layout is shown.
        const int layout = DefaultLayout();
        if (fCADImage->Navigator()->Layout() != layout)
            fCADImage->Navigator()->setLayout(layout);
        else
            fCADImage->OpenDrawing();
    }
    fLastOpen = fo_CAD;
    return true;
}
