/*
 * Gives an image a page of a PDF document held in a shared library object, and renders that page
 * into the same bitmap handle a raster image uses. Loading only selects the document and page;
 * QuickPDFToBitmap later chooses the resolution, parses if asked and hands over to RenderPage. The
 * library has one selected document at a time, so methods select their own document before they
 * read from it, and even const queries can move that selection. RenderPage draws from a cached
 * copy of the document that is rebuilt when the layer visibility or the crop type changes.
 */
#include "drawings/vector_image.h"

#include "drawings/pdf_library.h"
#include "platform/core/numbers.h"
#include "platform/imaging/raster_file.h"
#include "platform/pdf/render_copy.h"
#include "platform/ui/screen.h"

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <climits>
#include <cmath>

namespace img = platform::imaging;

namespace {

Q_LOGGING_CATEGORY(lcVectorImage, "planquill.drawings.vector")

constexpr int kRendererPDFium = 4;
const char* const kCaption = "PDF Library";

double RoundTo2(double value) { return double(platform::Round(value * 100)) / 100; }

// The hour-glass while a page is rendered, restored on every way out.
class WaitCursor {
public:
    // An override cursor needs a GUI application; under a plain QCoreApplication, or none, nothing
    // is set. The answer is stored so that the destructor pops exactly what was pushed.
    WaitCursor()
        : fShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (fShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (fShown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool fShown;
};

// Keeps the library's selected document across a look-up.
class KeepSelection {
public:
    explicit KeepSelection(TQMRPDFLibrary& lib) : fLib(lib), fDocument(lib.SelectedDocument()) {}
    ~KeepSelection()
    {
        // With nothing selected at the start there is nothing to go back to, and the last document
        // looked at stays selected.
        if (fDocument > 0)
            fLib.SelectDocument(fDocument);
    }
    KeepSelection(const KeepSelection&) = delete;
    KeepSelection& operator=(const KeepSelection&) = delete;

private:
    TQMRPDFLibrary& fLib;
    int fDocument;
};

} // namespace

// The page area in points, as rendered: width and height after the quarter
// turn of the page's rotation.
struct TQMRVectorImage::PageGeometry {
    double Width = 0;  // unrotated
    double Height = 0;
    // A quarter turn swaps the sides: a page of 612 x 792 points turned by 90 is 1650 pixels wide
    // at 150 dpi, from 792 * 150 / 72.
    double PixelWidth(int dpi) const { return Pixels(Rotation == 90 || Rotation == 270 ? Height : Width, dpi); }
    double PixelHeight(int dpi) const { return Pixels(Rotation == 90 || Rotation == 270 ? Width : Height, dpi); }
    int Rotation = 0;

    static double Pixels(double points, int dpi)
    {
        // Adding 0.4999 before rounding makes nearly every fraction count as a full pixel: 1275.2
        // becomes 1276, while an exact 1275 stays 1275.
        const double v = points * dpi / 72 + 0.4999;
        if (!std::isfinite(v) || v <= 0)
            return 0;
        // Huge values skip the conversion to an integer; RenderPage turns them down by their size.
        if (v > 1e15)
            return v;
        return double(platform::Round(v));
    }
};

// The rendering copy of one document at one set of view states.
struct TQMRVectorImage::RenderCopy {
    // These three values are the key of the cached copy. RenderPage builds a new one as soon as
    // one of them differs.
    int DocumentID = 0;
    quint64 Changes = 0;
    int CropType = 0;
    platform::PdfRenderDocument Document;
};

TQMRVectorImage::TQMRVectorImage() = default;
TQMRVectorImage::~TQMRVectorImage() = default;

void TQMRVectorImage::Assign(const TQMRLEADImage& Value)
{
    TQMRLEADImage::Assign(Value);
    const auto* v = dynamic_cast<const TQMRVectorImage*>(&Value);
    // A plain raster source has no PDF state to take over, and assigning an image to itself must
    // not touch the library's selection.
    if (!v || v == this)
        return;
    FMaxZoom = v->FMaxZoom;
    // A library already assigned to this image is kept; the source's is taken only where there is
    // none.
    if (!fQuickPDF)
        fQuickPDF = v->fQuickPDF;
    fPDFPaintInhibit = v->fPDFPaintInhibit;
    if (v->fQuickPDF) {
        const int page = v->GetPage();
        fPDFDocument = v->fPDFDocument;
        if (v->fQuickPDF->SelectDocument(fPDFDocument) == 1 && page >= 1)
            v->fQuickPDF->SelectPage(page);
        fUsingPDFLibrary = v->fUsingPDFLibrary;
        FDPI = v->FDPI;
        // Both images now share one copy. That holds because RenderPage replaces its own pointer
        // and leaves the shared object's key alone.
        fRenderCopy = v->fRenderCopy;
    }
}

// --- library helpers ---------------------------------------------------------

bool TQMRVectorImage::SelectOwnDocument() const
{
    if (!fQuickPDF)
        return false;
    // Without a document ID of its own the image works with whatever document the library has
    // selected.
    if (fPDFDocument < 1)
        return fQuickPDF->SelectedDocument() > 0;
    return fQuickPDF->SelectDocument(fPDFDocument) == 1;
}

int TQMRVectorImage::CurrentPage() const
{
    // The page of the file information; after a load (-1) the page the
    // library selected in the document.
    if (fFileInfo.PageNumber >= 1)
        return fFileInfo.PageNumber;
    if (SelectOwnDocument())
        return fQuickPDF->SelectedPage();
    return fFileInfo.PageNumber;
}

bool TQMRVectorImage::Geometry(PageGeometry& g) const
{
    // Reads the library's selected page, so the caller must have selected document and page. The
    // fields are filled even when the result is false.
    const platform::PdfObject page = fQuickPDF->PageDictionary();
    const platform::PdfRect area = platform::PdfPageArea(page, fQuickPDF->RenderCropType());
    g.Width = area.X2 - area.X1;
    g.Height = area.Y2 - area.Y1;
    g.Rotation = platform::PdfPageQuarterRotation(page);
    return std::isfinite(g.Width) && std::isfinite(g.Height);
}

bool TQMRVectorImage::VectorDocument(int page) const
{
    if (fQuickPDF->OptionalContent().Order.empty())
        return false;
    // GetPageParsed counts pages from 1, the layer and entity counts from 0. Only a parsed page
    // can be judged by its contents; until then a document with layers passes as vector, so the
    // answer may turn to false after parsing.
    if (page >= 1 && fQuickPDF->GetPageParsed(page))
        return fQuickPDF->GetPageLayerCount(page - 1) >= 1 && fQuickPDF->GetPageEntityCount(page - 1) >= 1;
    return true;
}

bool TQMRVectorImage::Fail(int code)
{
    fLastError = code;
    return false;
}

// --- overrides -------------------------------------------------------------------

QString TQMRVectorImage::GetErrorMsg() const
{
    // Codes above kErrorRendering belong to the base class; those from there down are set in this
    // class.
    if (fLastError > kErrorRendering)
        return TQMRLEADImage::GetErrorMsg();
    if (fLastError == kErrorRendering)
        return "Error rendering image - " + fRenderError;
    if (fLastError == kErrorNotVector)
        return "Error converting TBitmap to Dib";
    // Undoes the subtraction made when loading failed: library code 401 is stored as kErrorPDFBase
    // - 401 and shown as "PDF Error 401".
    return "PDF Error " + QString::number(qint64(kErrorPDFBase) - fLastError);
}

int TQMRVectorImage::GetInfoTotalPages() const
{
    if (fUsingPDFLibrary && fQuickPDF)
        return SelectOwnDocument() ? fQuickPDF->PageCount() : 0;
    return TQMRLEADImage::GetInfoTotalPages();
}

int TQMRVectorImage::GetPage() const
{
    if (fUsingPDFLibrary && fQuickPDF) {
        SelectOwnDocument();
        return fQuickPDF->SelectedPage();
    }
    return TQMRLEADImage::GetPage();
}

void TQMRVectorImage::SetPage(int Value)
{
    TQMRLEADImage::SetPage(Value);
    // The library's page is moved along with the base's, because GetPage answers from the library
    // while it is in use.
    if (fUsingPDFLibrary && fQuickPDF && Value >= 0 && SelectOwnDocument())
        fQuickPDF->SelectPage(Value);
}

// --- loading -----------------------------------------------------------------------

int TQMRVectorImage::IsPDFLoaded(const QString& sFileName) const
{
    if (!fQuickPDF)
        return -1;
    const QString wanted = QFileInfo(sFileName).canonicalFilePath();
    // The canonical path is empty for a file that does not exist, which therefore counts as not
    // loaded.
    if (wanted.isEmpty())
        return -1;
    KeepSelection keep(*fQuickPDF);
    for (int id : fQuickPDF->DocumentIDs())
        if (fQuickPDF->SelectDocument(id) == 1 && fQuickPDF->DocumentFileName() == wanted)
            return id;
    return -1;
}

bool TQMRVectorImage::LoadPDFFile(const QString& AFileName, int APage, int ADocument)
{
    if (!fQuickPDF)
        throw ePDFException("QuickPDF not assigned");
    // Remembered before loading moves the selection, so that TakeLoaded can restore it if it
    // refuses the document.
    const int selected = fQuickPDF->SelectedDocument();
    int document = ADocument;
    bool loadedHere = false;
    if (document < 0 || fQuickPDF->SelectDocument(document) != 1) {
        // A document handed in that is gone by now is read again.
        document = fQuickPDF->LoadFromFile(AFileName);
        if (document == 0)
            return Fail(kErrorPDFBase - fQuickPDF->LastErrorCode());
        loadedHere = true;
    }
    return TakeLoaded(document, APage, loadedHere, selected);
}

bool TQMRVectorImage::LoadPDFStream(QIODevice& AStream, int iPage)
{
    if (!fQuickPDF)
        throw ePDFException("QuickPDF not assigned");
    const int selected = fQuickPDF->SelectedDocument();
    const int document = fQuickPDF->LoadFromString(AStream.readAll());
    if (document == 0)
        return Fail(kErrorPDFBase - fQuickPDF->LastErrorCode());
    return TakeLoaded(document, iPage, true, selected);
}

bool TQMRVectorImage::TakeLoaded(int document, int page, bool loadedHere, int selected)
{
    // Page 0 limits the test to the document's layers, as no page is chosen yet. An image set to
    // use the PDF library takes documents without layers too.
    if (!fUsingPDFLibrary && !VectorDocument(0)) {
        // A document handed in by the caller stays in the library; only one read for this call is
        // removed again.
        if (loadedHere)
            fQuickPDF->RemoveDocument(document);
        if (selected > 0)
            fQuickPDF->SelectDocument(selected);
        return Fail(kErrorNotVector);
    }
    // Reached only once the document is accepted, so a refused load leaves the current picture and
    // document in place.
    FreeBitmap();
    fFileInfo = FileInfo();
    fPDFDocument = document;
    fQuickPDF->SelectDocument(document);
    fQuickPDF->SelectPage(page);
    // Makes CurrentPage ask the library for the page selected just above.
    fFileInfo.PageNumber = -1;
    fRenderCopy.reset();
    fLastError = img::kSuccess;
    return true;
}

// --- rendering ----------------------------------------------------------------------

bool TQMRVectorImage::QuickPDFToBitmap(bool ADraw, bool AParse)
{
    WaitCursor wait;
    if (!fQuickPDF || fQuickPDF->SelectDocument(fPDFDocument) != 1) {
        DoMessage(kCaption, "Error selecting document.", mtError, TMsgDlgButtons{mbOK}, 0, mbRetry);
        return false;
    }
    const int page = CurrentPage();
    if (fQuickPDF->SelectPage(page) != 1) {
        DoMessage(kCaption, "Error selecting page.", mtError, TMsgDlgButtons{mbOK}, 0, mbRetry);
        return false;
    }
    PageGeometry g;
    Geometry(g);

    // Resolution: kept when the handle holds one, else near 10000 pixels on
    // the longer side.
    if (BitmapHdl().XResolution > 0) {
        // RenderPage stores its resolution in the handle, so later renderings of the same picture
        // come here and keep their scale.
        FDPI = BitmapHdl().XResolution;
    } else {
        int ppi = platform::ScreenPixelsPerInch();
        if (ppi <= 0)
            ppi = 96;
        const bool turned = g.Rotation == 90 || g.Rotation == 270;
        const double w = std::isfinite(g.Width) ? double(platform::Round(turned ? g.Height : g.Width)) : 0;
        const double h = std::isfinite(g.Height) ? double(platform::Round(turned ? g.Width : g.Height)) : 0;
        const double m = std::max(w, h);
        // Example at 96 ppi: a 1728 x 2592 point sheet gives f = 3.858, a zoom of 289.35 and d =
        // 278, cut to the multiple of 72 below, 216 dpi. Its longer side is then 7776 pixels. A
        // 612 x 792 page would reach 864 dpi and is held at 792.
        const double f = w > 0 && h > 0 ? 10000 / m : 1.5;
        FMaxZoom = RoundTo2(f * 100 * 72 / ppi);
        const std::int64_t d = platform::Round(FMaxZoom * ppi / 100);
        FDPI = int(std::max<std::int64_t>(72, (d / 72) * 72));
        if (FDPI > 792) {
            FDPI = 792;
            FMaxZoom = RoundTo2(792 / (ppi / 100.0));
        }
        // Entities are parsed at a given resolution, so a newly chosen one makes an earlier parse
        // stale.
        fQuickPDF->SetPageParsed(page, false);
    }

    // The largest zoom keeps the page's longer side within 262144 pixels.
    const double W = g.PixelWidth(FDPI), H = g.PixelHeight(FDPI);
    // A longer side of 100000 pixels gives 2.62, so 262 percent; up to 65536 pixels the limit of
    // 400 applies. This replaces the zoom worked out with the resolution whenever the page has an
    // area.
    if (W > 0 && H > 0)
        FMaxZoom = std::min(400.0, RoundTo2(262144 / std::max(W, H)) * 100);

    if (AParse) {
        // A page whose parse fails still renders; the library keeps the error.
        fQuickPDF->PDFParser()->setPageString(fQuickPDF->PageContent());
        try {
            fQuickPDF->ParsePage(FDPI, page, fPDFDocument);
        } catch (const std::exception& e) {
            qCWarning(lcVectorImage, "PDF page %d not parsed: %s", page, e.what());
        }
    }
    fQuickPDF->SelectRenderer(kRendererPDFium);
    // Without drawing, the call updates resolution, largest zoom and, if asked, the entities, and
    // leaves the bitmap as it was.
    if (!ADraw)
        return true;
    // RenderPage draws the library's selected page, so the selection is made again in case parsing
    // moved it.
    fQuickPDF->SelectDocument(fPDFDocument);
    fQuickPDF->SelectPage(page);
    return RenderPage(g);
}

bool TQMRVectorImage::RenderPage(const PageGeometry& g)
{
    // Counts attempts, failed ones included.
    ++fRenderCount;
    const double Wd = g.PixelWidth(FDPI), Hd = g.PixelHeight(FDPI);
    if (!(Wd >= 1 && Hd >= 1)) {
        fRenderError = "The page has no area";
        return Fail(kErrorRendering);
    }
    // Must come before the conversion to int, which is undefined for values out of range.
    if (Wd > INT_MAX || Hd > INT_MAX)
        return Fail(img::kNoMemory);
    const int W = int(Wd), H = int(Hd);
    const qint64 store = img::StoreBytes(W, H, 24);
    if (store < 0 || store > img::MaxStoreBytes())
        return Fail(img::kNoMemory);

    const int cropType = fQuickPDF->RenderCropType();
    const quint64 changes = fQuickPDF->OptionalContentChanges();
    if (!fRenderCopy || fRenderCopy->DocumentID != fPDFDocument || fRenderCopy->Changes != changes ||
        fRenderCopy->CropType != cropType) {
        std::vector<platform::PdfGroupState> groups;
        // The visibility of each group is written into the copy, which is why a change of layers
        // calls for a new one.
        for (const platform::PdfOptionalContentGroup& group : fQuickPDF->OptionalContent().Groups)
            groups.push_back({group.ObjectNumber, group.Generation,
                              fQuickPDF->OptionalContentGroupVisible(group.Id) == 1});
        QByteArray bytes;
        QString error;
        if (!platform::WritePdfRenderCopy(fQuickPDF->DocumentBytes(), groups, cropType, bytes, error)) {
            fRenderError = error;
            return Fail(kErrorRendering);
        }
        auto copy = std::make_shared<RenderCopy>();
        copy->DocumentID = fPDFDocument;
        copy->Changes = changes;
        copy->CropType = cropType;
        if (copy->Document.Load(bytes) != platform::PdfRenderStatus::Ok) {
            fRenderError = copy->Document.LastError();
            return Fail(kErrorRendering);
        }
        // Stored only after it has loaded; on failure the old copy remains, and its key no longer
        // matches, so the next call tries again.
        fRenderCopy = std::move(copy);
    }

    // The page's store is reused when nothing but the drawing bitmap shares it.
    BitmapHandle& handle = BitmapHdl();
    // Equal cache keys mean that both QImages refer to the same pixels. The key has to be read
    // before the image is moved out.
    const bool drawingShared = !DrawingBitmap().isNull() && DrawingBitmap().cacheKey() == handle.Image.cacheKey();
    QImage picture = std::move(handle.Image);
    handle.Image = QImage();
    // A second reference would make QImage detach, copying the whole page on the first write.
    if (drawingShared)
        DrawingBitmap() = QImage();
    const platform::PdfRenderStatus status = fRenderCopy->Document.RenderRgb888(
        fQuickPDF->SelectedPage() - 1, QSize(W, H), FDPI > 72, picture, img::MaxStoreBytes());
    if (status != platform::PdfRenderStatus::Ok) {
        // The handle gets its image back, and the drawing bitmap is joined to it again if it
        // shared it before.
        handle.Image = std::move(picture);
        if (drawingShared)
            DrawingBitmap() = handle.Image;
        fRenderError = fRenderCopy->Document.LastError();
        // The plain out-of-memory code is used only for that exact text; any other message is kept
        // for GetErrorMsg under kErrorRendering.
        return Fail(status == platform::PdfRenderStatus::NoMemory && fRenderError == "No memory" ? img::kNoMemory
                                                                                               : kErrorRendering);
    }
    handle.Image = std::move(picture);
    handle.BitsPerPixel = 24;
    handle.ViewPerspective = img::TopLeft;
    handle.XResolution = FDPI;
    handle.YResolution = FDPI;
    DrawingBitmap() = handle.Image;
    fLastError = img::kSuccess;
    return true;
}

void TQMRVectorImage::SelectDocument(int Document)
{
    if (fQuickPDF)
        fQuickPDF->SelectDocument(Document);
    // The ID is stored even if there is no library or it does not know the document; later calls
    // to SelectOwnDocument then fail.
    fPDFDocument = Document;
}

void TQMRVectorImage::setPDFDocument(int Value)
{
    SelectDocument(Value);
    // The old page number belongs to the previous document; -1 lets CurrentPage take the page
    // selected in the new one.
    fFileInfo.PageNumber = -1;
}

void TQMRVectorImage::setPDFPaintInhibit(bool Value)
{
    if (Value == fPDFPaintInhibit)
        return;
    fPDFPaintInhibit = Value;
    // Lifting the inhibition renders at once, without parsing; setting it leaves the bitmap alone.
    if (!Value)
        QuickPDFToBitmap(true, false);
}

QString TQMRVectorImage::GetQuickPDFErrorMsg(int ErrorCode)
{
    static const std::pair<int, const char*> kTexts[] = {
        {101, "The Strength parameter passed to the Encrypt function was invalid"},
        {102, "The Permissions parameter passed to the Encrypt function was invalid. Use the EncodePermissions "
              "function to construct a value for this parameter"},
        {103, "The Encrypt function was used on a document that was already encrypted"},
        {104, "The Encrypt function failed for an unknown reason"},
        {201, "The SetInformation function failed because the document is encrypted"},
        {202, "The Key parameter passed to the SetInformation function was out of range"},
        {301, "An invalid combination of barcode and option was sent to the DrawBarcode function"},
        {302, "Non-numeric characters were sent to DrawBarcode using EAN-13"},
        {303, "The EAN-13 barcode has an invalid checksum character"},
        {401, "Could not open input file"},
        {402, "Output file already exists and could not be deleted"},
        {403, "Could not open output file"},
        {404, "Invalid password"},
        {405, "Document is not encrypted"},
        {406, "Document is already encrypted"},
        {407, "Invalid encryption strength"},
        {408, "Invalid permissions"},
        {409, "Invalid file structure, file is damaged"},
        {410, "One of the input files is encrypted"},
        {411, "File not found"},
        {412, "Invalid page range list"},
        {501, "The specified FileHandle was invalid"},
    };
    // Code 411 gives "File not found (411)"; a code missing from the table gives the general text
    // without its number.
    for (const auto& [code, text] : kTexts)
        if (code == ErrorCode)
            return QString::fromLatin1(text) + " (" + QString::number(code) + ")";
    return "Unknown error";
}

// --- layers ------------------------------------------------------------------------------

int TQMRVectorImage::LayerCount() const
{
    if (!SelectOwnDocument())
        return 0;
    return int(fQuickPDF->OptionalContent().Order.size());
}

QString TQMRVectorImage::getLayerName(int Index) const
{
    // Layers count from 1 in the document's order. LayerCount also selects this image's document,
    // which the access below relies on.
    if (Index < 1 || Index > LayerCount())
        return QString();
    return fQuickPDF->OptionalContent().Order[std::size_t(Index - 1)].Label;
}

bool TQMRVectorImage::getLayerVisible(int Layer) const
{
    // Layer is passed on as a group ID, the kind of value GetPDFOCGItemID returns, and not as a
    // position in the order.
    return SelectOwnDocument() && fQuickPDF->OptionalContentGroupVisible(Layer) == 1;
}

void TQMRVectorImage::setLayerVisible(int Layer, bool Value)
{
    if (IsVector())
        fQuickPDF->SetOptionalContentGroupVisible(Layer, Value);
}

int TQMRVectorImage::GetPDFOCGItemID(int Layer) const
{
    if (Layer < 1 || Layer > LayerCount())
        return 0;
    return fQuickPDF->OptionalContent().Order[std::size_t(Layer - 1)].GroupId;
}

int TQMRVectorImage::GetPDFLayer(int AOCGItemID) const
{
    const int count = LayerCount();
    // The reverse of GetPDFOCGItemID; if a group is listed more than once, its first position
    // wins.
    for (int layer = 1; layer <= count; ++layer)
        if (fQuickPDF->OptionalContent().Order[std::size_t(layer - 1)].GroupId == AOCGItemID)
            return layer;
    return -1;
}

int TQMRVectorImage::GetPageEntityCount(int APage) const
{
    // APage counts from 0 here and in GetPageLayerCount, unlike CurrentPage, which counts from 1.
    return SelectOwnDocument() ? fQuickPDF->GetPageEntityCount(APage) : 0;
}

int TQMRVectorImage::GetPageLayerCount(int APage) const
{
    return SelectOwnDocument() ? fQuickPDF->GetPageLayerCount(APage) : 0;
}

void TQMRVectorImage::IterateEntities(int Layer)
{
    if (!fQuickPDF)
        return;
    const int page = CurrentPage();
    // The handler is this image's for this enumeration only.
    TQMREnumerateEntityEvent previous = std::move(fQuickPDF->OnEnumerateEntity);
    fQuickPDF->OnEnumerateEntity = OnEnumerateEntity;
    try {
        fQuickPDF->EnumerateEntities(Layer, page, fQuickPDF->FindDocument(fPDFDocument));
    } catch (...) {
        // The library is shared, so the earlier handler is put back on an exception too; otherwise
        // later enumerations would still call this image's.
        fQuickPDF->OnEnumerateEntity = std::move(previous);
        throw;
    }
    fQuickPDF->OnEnumerateEntity = std::move(previous);
}

// --- documents ----------------------------------------------------------------------------

bool TQMRVectorImage::CanRemove(int ADocumentID) const { return CanDelete(ADocumentID, -1); }

bool TQMRVectorImage::CanDelete(int ADocumentID, int APage) const
{
    if (!fQuickPDF)
        return false;
    // Works with the index in the library, not the ID. An unknown document may be deleted, the one
    // at index 0 may not, and others only while Parsed says no for the page.
    const int index = fQuickPDF->FindDocument(ADocumentID);
    if (index < 0)
        return true;
    if (index == 0)
        return false;
    return !fQuickPDF->Parsed(index, APage);
}

void TQMRVectorImage::DeleteDrawing(const QString& AFileName, int APage)
{
    if (fQuickPDF && AFileName == FullFileName() && CanDelete(fPDFDocument, APage)) {
        // Removes the whole document from the library, not just the page; the bitmap already
        // rendered stays.
        fQuickPDF->RemoveDocument(fPDFDocument);
        fRenderCopy.reset();
    }
}

// --- properties ----------------------------------------------------------------------------

int TQMRVectorImage::DocumentIndex() const
{
    if (!fQuickPDF)
        return 0;
    SelectOwnDocument();
    return fQuickPDF->DocumentIndex();
}

int TQMRVectorImage::EntityCount() const { return fQuickPDF ? fQuickPDF->EntityCount() : 0; }

// The right and bottom edges are inclusive: 800 x 600 pixels give 0, 0, 799, 599, and an empty
// bitmap gives -1 for both.
TRect TQMRVectorImage::ImageRect() const { return TRect{0, 0, BitmapWidth() - 1, BitmapHeight() - 1}; }

bool TQMRVectorImage::IsVector() const
{
    if (!fQuickPDF || fQuickPDF->DocumentCount() < 1 || !SelectOwnDocument())
        return false;
    const int page = GetPage();
    return VectorDocument(page);
}

bool TQMRVectorImage::PageParsed() const
{
    if (!SelectOwnDocument())
        return false;
    return fQuickPDF->GetPageParsed(CurrentPage());
}

int TQMRVectorImage::PageRotation() const
{
    // A raster image, or a document that cannot be selected, counts as not rotated.
    if (!fUsingPDFLibrary || !SelectOwnDocument())
        return 0;
    return fQuickPDF->PageRotation();
}

double TQMRVectorImage::PageWidth() const
{
    if (fUsingPDFLibrary) {
        if (!SelectOwnDocument())
            return 11;
        PageGeometry g;
        if (!Geometry(g))
            return 0;
        // Whole inches of the unrotated page: 2592 points give 36. A document that cannot be
        // selected is reported as 11 wide.
        return double(platform::Round(g.Width / 72));
    }
    // The resolution from the file information goes before the bitmap's; 7200 pixels at 200 dpi
    // give 36. With neither known the width is 0, which also avoids dividing by zero.
    int res = InfoXRes() > 0 ? InfoXRes() : BitmapXRes();
    if (res <= 0)
        return 0;
    return double(platform::Round(double(BitmapWidth()) / res));
}
