/*
 * Holds one decoded raster page and wraps the imaging library, turning status codes into True or
 * False and keeping the code for the error text. Loading runs from GetFileInfo through Load to
 * LoadPageInto, which takes a PDF to the page renderer when that switch is on and other files to
 * the raster reader. Edits work on the page handle, while Paint and PaintCanvas draw the separate
 * drawing bitmap, so a caller refreshes that bitmap after changing the page. PaintDC draws the
 * page itself; both paths end in StretchVisible and share one cached scaled image.
 */
#include "drawings/lead_image.h"

#include "drawings/lead_error_text.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/imaging/colour_reduce.h"
#include "platform/imaging/raster_file.h"
#include "platform/imaging/raster_ops.h"
#include "platform/imaging/raster_save.h"
#include "platform/pdf/page_render.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace img = platform::imaging;

namespace {

// setDisplayMode adds this bit while fUseGDIPlus is set, and setPaintDither switches the one below
// it.
constexpr int kDisplayModeGDIPlus = 4096;
constexpr int kDisplayModeDither = 0x100;

// Rendering PDF pages as rasters is one switch for the whole process.
bool gUsePDFEngine = false;

int PdfStatusCode(platform::PdfRenderStatus status)
{
    using platform::PdfRenderStatus;
    // PDF failures become the same codes the raster readers use, so GetErrorMsg needs no PDF case.
    // There is no default label, so a compiler can warn about an unhandled enumerator; a value
    // that matches none ends as kFailure.
    switch (status) {
    case PdfRenderStatus::Ok: return img::kSuccess;
    case PdfRenderStatus::FileNotFound: return img::kFileNotFound;
    case PdfRenderStatus::InvalidFile: return img::kFileFormatError;
    case PdfRenderStatus::PasswordNeeded: return -721; // "PDF file encrypted"
    case PdfRenderStatus::PageNotFound: return img::kPageNotFound;
    case PdfRenderStatus::NoMemory: return img::kNoMemory;
    }
    return img::kFailure;
}

// Page `page` (1-based) of a PDF through the PDF renderer at the raster
// resolution; with `infoOnly` only the file information is filled.
int PdfPage(const QString& path, int page, bool infoOnly, img::BitmapHandle* out, img::FileInfo& info)
{
    const int dpi = TQMRLEADImage::kPDFRasterDPI;
    platform::PdfPageRender render;
    // The renderer counts pages from 0: page 3 is asked for as 2, while 0 or a negative page falls
    // back to the first page and is reported as page 1.
    const int code = PdfStatusCode(
        platform::RenderPdfPage(path, std::max(page, 1) - 1, dpi, dpi, render, infoOnly, img::MaxStoreBytes()));
    if (code != img::kSuccess)
        return code;
    info.Format = img::FormatPdf;
    info.Width = render.pixelSize.width();
    info.Height = render.pixelSize.height();
    info.BitsPerPixel = 24;
    info.SizeMem = img::StoreBytes(info.Width, info.Height, 8);
    info.PageNumber = std::max(page, 1);
    info.TotalPages = render.pageCount;
    info.XResolution = dpi;
    info.YResolution = dpi;
    // This return must come before anything touches `out`, because GetFileInfo passes nullptr
    // there.
    if (infoOnly)
        return img::kSuccess;
    // The pixels go into a local handle first, so a failed conversion leaves the caller's handle
    // as it was.
    img::BitmapHandle result;
    const int stored = img::StoreFromImage(render.image, result);
    if (stored != img::kSuccess)
        return stored;
    result.XResolution = dpi;
    result.YResolution = dpi;
    *out = std::move(result);
    return img::kSuccess;
}

bool IsPdf(const QString& path) { return img::DetectFileKind(path) == img::FileKind::Pdf; }

// Paints the part of S (in pixels of `source`) that lies on the image into
// the matching part of D, limited to the clip rectangle C.
void StretchVisible(QPainter& painter, const QImage& source, const TRect& S, const TRect& D, const TRect& C,
                    TQMRLEADImage::ScaledPart& cache)
{
    // Empty or inverted rectangles stop here, which also keeps the divisions below from dividing
    // by zero.
    if (source.isNull() || S.Width() <= 0 || S.Height() <= 0 || D.Width() <= 0 || D.Height() <= 0)
        return;
    const double kx = double(S.Width()) / D.Width();  // source pixels per destination pixel
    const double ky = double(S.Height()) / D.Height();
    // These four edges tell where the image itself falls inside D. With S from -50 to 150, D from
    // 0 to 100 and an image 100 wide, kx is 2, onLeft is 0 + 50 / 2 = 25 and onRight is 0 + 150 /
    // 2 = 75.
    const double onLeft = D.Left + (std::max(S.Left, 0) - S.Left) / kx;
    const double onRight = D.Left + (std::min(S.Right, source.width()) - S.Left) / kx;
    const double onTop = D.Top + (std::max(S.Top, 0) - S.Top) / ky;
    const double onBottom = D.Top + (std::min(S.Bottom, source.height()) - S.Top) / ky;
    // Rounding outwards keeps destination pixels that the image covers only in part; the limits of
    // D and C then stop the result from spilling over.
    const int left = std::max({D.Left, C.Left, int(std::floor(onLeft))});
    const int right = std::min({D.Right, C.Right, int(std::ceil(onRight))});
    const int top = std::max({D.Top, C.Top, int(std::floor(onTop))});
    const int bottom = std::min({D.Bottom, C.Bottom, int(std::ceil(onBottom))});
    if (right <= left || bottom <= top)
        return;
    // The source point under the first painted pixel. In the example above, left is 25, so the
    // origin is -50 + 25 * 2 = 0.
    const QPointF origin(S.Left + (left - D.Left) * kx, S.Top + (top - D.Top) * ky);
    const QSizeF scale(kx, ky);
    const QSize size(right - left, bottom - top);
    // A repaint of the same view reuses the scaled image; a scroll, zoom, resize or pixel change
    // makes a new one. There is a single slot, so alternating between two views scales each time.
    // A null result is not kept as a hit and is tried again on the next paint.
    if (cache.Image.isNull() || cache.Key != source.cacheKey() || cache.Origin != origin || cache.Scale != scale ||
        cache.Size != size) {
        cache.Image = img::ScaleForDisplay(source, origin, scale, size);
        cache.Key = source.cacheKey();
        cache.Origin = origin;
        cache.Scale = scale;
        cache.Size = size;
    }
    if (!cache.Image.isNull())
        painter.drawImage(QPoint(left, top), cache.Image);
}

} // namespace

TQMRLEADImage::TQMRLEADImage()
{
    // 5192 is 1096 + 4096, the value setDisplayMode(1096) gives while fUseGDIPlus is set.
    fDisplayMode = fUseGDIPlus ? 5192 : 1096;
}

TQMRLEADImage::~TQMRLEADImage() = default;

bool TQMRLEADImage::Result(int code)
{
    fLastError = code;
    return code == img::kSuccess;
}

img::ProgressFn TQMRLEADImage::ProgressCallback()
{
    // An empty function means no progress reports. fEnableProgressEvent starts False, so setting
    // OnProgress alone is not enough.
    if (!OnProgress || !fEnableProgressEvent)
        return {};
    // The lambda holds `this`, so it must not outlive the image. The handler's Cancel is inverted:
    // returning false asks the operation to stop.
    return [this](int percent) {
        bool cancel = false;
        OnProgress(percent, cancel, this);
        return !cancel;
    };
}

void TQMRLEADImage::Assign(const TQMRLEADImage& Value)
{
    // Without this test, assigning an image to itself would free the page before copying it.
    if (&Value == this)
        return;
    FreeBitmap();
    // What is not copied stays as it was in the target: drawing bitmap, backup page, event
    // handlers, last error, colour, visibility, dithering and anti-aliasing. The caller therefore
    // refreshes the drawing bitmap after an Assign.
    fhBitmap = Value.fhBitmap; // shares the pixels until either side changes them
    fAutoRepaint = Value.fAutoRepaint;
    fAutoSetRects = Value.fAutoSetRects;
    fDisplayMode = Value.fDisplayMode;
    fEnableProgressEvent = Value.fEnableProgressEvent;
    fFileInfo = Value.fFileInfo;
    FFullFileName = Value.FFullFileName;
    fFloater = Value.fFloater;
    fLoadOptions = Value.fLoadOptions;
    fPaintDither = Value.fPaintDither;
    fPaintPalette = Value.fPaintPalette;
    fPaintScaling = Value.fPaintScaling;
    fPaintSizeMode = Value.fPaintSizeMode;
    fRasterizeViewMode = Value.fRasterizeViewMode;
    fUseGDIPlus = Value.fUseGDIPlus;
    fhBitmap.ViewPerspective = Value.fhBitmap.ViewPerspective;
}

QString TQMRLEADImage::GetErrorMsg() const { return GetLEADErrorMsg(fLastError); }
int TQMRLEADImage::GetInfoTotalPages() const { return fFileInfo.TotalPages; }
int TQMRLEADImage::GetPage() const { return fFileInfo.PageNumber; }
// Changes the recorded number only; no page is loaded.
void TQMRLEADImage::SetPage(int Value) { fFileInfo.PageNumber = Value; }

int TQMRLEADImage::LoadPageInto(const QString& sFileName, int iPage, BitmapHandle& page, FileInfo& info)
{
    if (gUsePDFEngine && IsPdf(sFileName)) {
        info = FileInfo();
        info.Name = platform::ExtractFileName(sFileName).left(511);
        return PdfPage(sFileName, iPage, false, &page, info);
    }
    return img::LoadPage(sFileName, iPage, page, &info);
}

bool TQMRLEADImage::Load(const QString& sFileName, int iBitsPerPixel, int iPage, int iPages)
{
    Q_UNUSED(iBitsPerPixel);
    Q_UNUSED(iPages);
    // The old page goes first, so a failed load leaves the image without a page. The drawing
    // bitmap still shows the earlier picture until it is refreshed.
    FreeBitmap();
    fLoadOptions = LoadFileOption();
    fLoadOptions.PageNumber = iPage;
    // Saved across the reset and put back after the read, whether or not that succeeds. If
    // GetFileInfo found 12 pages, the count is still 12 afterwards; without that call the older
    // count stays, not the reader's.
    const int totalPages = fFileInfo.TotalPages;
    fFileInfo = FileInfo();
    BitmapHandle page;
    int code;
    // LoadPageInto can be overridden, so anything it throws is turned into a status code here and
    // Load still answers False.
    try {
        code = LoadPageInto(sFileName, iPage, page, fFileInfo);
    } catch (...) {
        code = img::kUnknownError;
    }
    fFileInfo.TotalPages = totalPages;
    // A code that is not negative but comes without pixels also counts as a failure, so True means
    // that a page is present.
    if (code < 0 || !page.Allocated()) {
        fLastError = code < 0 ? code : img::kFailure;
        return false;
    }
    // The readers hand over pages top-left and at 8 bits per pixel already.
    fhBitmap = std::move(page);
    fhBitmap.ViewPerspective = img::TopLeft;
    return Result(img::kSuccess);
}

bool TQMRLEADImage::LoadFile(const QString& sFileName, int iPage)
{
    FreeBitmap();
    fLoadOptions = LoadFileOption();
    // This must run before Load, which keeps the page count found here. If it fails, the old page
    // is already gone.
    if (!GetFileInfo(sFileName, iPage))
        return false;
    return Load(sFileName, InfoBits(), iPage, InfoTotalPages());
}

bool TQMRLEADImage::GetFileInfo(const QString& sName, int iPage)
{
    Q_UNUSED(iPage);
    fFileInfo = FileInfo();
    int code;
    if (gUsePDFEngine && IsPdf(sName)) {
        fFileInfo.Name = platform::ExtractFileName(sName).left(511);
        // Page 1 is asked for whatever iPage says, so PageNumber describes page 1 until Load or
        // UpdateFileInfo sets it.
        code = PdfPage(sName, 1, true, nullptr, fFileInfo);
    } else {
        code = img::ReadFileInfo(sName, 1, fFileInfo);
    }
    return Result(code);
}

void TQMRLEADImage::UpdateFileInfo(const QString& Filename, int iPage, int iPageCount)
{
    setFileName(platform::ExtractFileName(Filename));
    FFullFileName = Filename;
    // The size comes from the page in memory, not from the file, so call this after Load and again
    // after an edit that changes the size.
    fFileInfo.Width = fhBitmap.Width();
    fFileInfo.Height = fhBitmap.Height();
    fFileInfo.PageNumber = iPage;
    fFileInfo.TotalPages = iPageCount;
}

void TQMRLEADImage::setFileName(const QString& Value) { fFileInfo.Name = Value.left(511); }

void TQMRLEADImage::FreeBitmap()
{
    if (fhBitmap.Allocated())
        fhBitmap.Free();
}

bool TQMRLEADImage::ChangeTo8Bit()
{
    if (fhBitmap.Allocated() && fhBitmap.BitsPerPixel == 8)
        return Result(img::kSuccess);
    // Grey pages take the grey conversion, so they do not pass through the general colour
    // reduction. No page is checked for here; the status then comes from the library call.
    if (img::IsGrayScaleBitmap(fhBitmap))
        return Result(img::GrayScaleBitmap(fhBitmap, 8));
    return Result(img::ColorResBitmap(fhBitmap, 8));
}

bool TQMRLEADImage::ColorResBitmap(int nBits)
{
    // Neither early return touches fLastError, so after them LastError still reports an earlier
    // operation.
    if (!fhBitmap.Allocated())
        return false;
    if (fhBitmap.BitsPerPixel == nBits)
        return true;
    return Result(img::ColorResBitmap(fhBitmap, nBits));
}

bool TQMRLEADImage::Grayscale(int nValue) { return Result(img::GrayScaleBitmap(fhBitmap, nValue)); }
bool TQMRLEADImage::IsGrayScaleBitmap() const { return img::IsGrayScaleBitmap(fhBitmap); }
// A negative answer is raised to 0, so callers can use the result as a count.
int TQMRLEADImage::ColorCount() const { return std::max(img::BitmapColorCount(fhBitmap), 0); }
int TQMRLEADImage::BitmapBits() const { return fhBitmap.Allocated() ? fhBitmap.BitsPerPixel : 8; }

int TQMRLEADImage::BitmapWidth() const
{
    // Falling back to the drawing bitmap lets Paint keep the proportions of a picture whose page
    // has been freed.
    return fhBitmap.Allocated() ? fhBitmap.Width() : FDrawingBitmap.width();
}

int TQMRLEADImage::BitmapHeight() const
{
    return fhBitmap.Allocated() ? fhBitmap.Height() : FDrawingBitmap.height();
}

int TQMRLEADImage::BitmapXRes() const { return fhBitmap.Allocated() ? fhBitmap.XResolution : 0; }
int TQMRLEADImage::BitmapYRes() const { return fhBitmap.Allocated() ? fhBitmap.YResolution : 0; }

void TQMRLEADImage::setBitmapXRes(int Value)
{
    if (fhBitmap.Allocated())
        fhBitmap.XResolution = Value;
}

void TQMRLEADImage::setBitmapYRes(int Value)
{
    if (fhBitmap.Allocated())
        fhBitmap.YResolution = Value;
}

void TQMRLEADImage::UpdateDPI(int DPIX, int DPIY)
{
    fhBitmap.XResolution = DPIX;
    fhBitmap.YResolution = DPIY;
}

void TQMRLEADImage::setViewPerspective(int Value)
{
    // An unchanged value returns before the page check, so it raises no error even without a page.
    if (Value == fhBitmap.ViewPerspective)
        return;
    if (!fhBitmap.Allocated()) {
        fLastError = img::kNoBitmap;
        return;
    }
    // The range test relies on TopLeft and LeftBottom being the lowest and highest perspective
    // values.
    if (Value < img::TopLeft || Value > img::LeftBottom) {
        fLastError = img::kInvalidParameter;
        return;
    }
    fhBitmap.ViewPerspective = Value;
    fLastError = img::kSuccess;
}

bool TQMRLEADImage::RotateBitmap(int theAngle, platform::TColor FillColor)
{
    // The channels are taken one by one, so the fill colour does not depend on TColor and QRgb
    // sharing a byte order.
    const QRgb fill = qRgb(platform::GetRValue(FillColor), platform::GetGValue(FillColor),
                           platform::GetBValue(FillColor));
    return Result(img::RotateBitmap(fhBitmap, theAngle, fill, ProgressCallback()));
}

bool TQMRLEADImage::Size(int X, int Y, int Resample)
{
    return Result(img::SizeBitmap(fhBitmap, X, Y, Resample, ProgressCallback()));
}

bool TQMRLEADImage::Sharpen(int iChange) { return Result(img::SharpenBitmap(fhBitmap, iChange, ProgressCallback())); }

bool TQMRLEADImage::Save(const QString& sFileName, int iFormat, int iBitsPerPixel, int iQuality, int iFlags)
{
    Q_UNUSED(iFlags);
    return Result(img::SaveBitmapFile(sFileName, fhBitmap, iFormat, iBitsPerPixel, iQuality));
}

bool TQMRLEADImage::SetDDB(void* theDC, void* theDDB, void* thePalette)
{
    Q_UNUSED(theDC);
    Q_UNUSED(theDDB);
    Q_UNUSED(thePalette);
    return Result(img::kFeatureNotSupported);
}

bool TQMRLEADImage::Copy(int iFlags)
{
    Q_UNUSED(iFlags);
    if (!fhBitmap.Allocated())
        return Result(img::kNoBitmap);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return Result(img::kFailure);
    clipboard->setImage(fhBitmap.Image);
    return Result(img::kSuccess);
}

bool TQMRLEADImage::ClipboardReady() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasImage();
}

bool TQMRLEADImage::CopyFromClipboard(void* hWnd)
{
    Q_UNUSED(hWnd);
    // The page is released before the clipboard is read, so a failed paste leaves none. After a
    // successful one the drawing bitmap still needs a refresh.
    FreeBitmap();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage image = clipboard ? clipboard->image() : QImage();
    if (image.isNull())
        return Result(img::kImageEmpty);
    return Result(img::StoreFromImage(image, fhBitmap));
}

bool TQMRLEADImage::CreateBackupBitmap()
{
    if (!fhBitmap.Allocated())
        return false;
    // An existing backup is kept, so after several edits a restore returns to the state before the
    // first one. Call ReleaseBackupBitmap before taking a newer backup.
    if (fhBackupBitmap.Allocated())
        return true;
    fhBackupBitmap = fhBitmap;
    return Result(img::kSuccess);
}

bool TQMRLEADImage::RestoreFromBackupBitmap()
{
    // A current page is needed as well as a backup, so this cannot bring a page back after
    // FreeBitmap.
    if (!fhBitmap.Allocated() || !fhBackupBitmap.Allocated())
        return false;
    FreeBitmap();
    // The backup stays allocated, so the same state can be restored again after further edits. The
    // drawing bitmap must be refreshed to show it.
    fhBitmap = fhBackupBitmap;
    return Result(img::kSuccess);
}

void TQMRLEADImage::ReleaseBackupBitmap()
{
    if (fhBackupBitmap.Allocated())
        fhBackupBitmap.Free();
}

std::unique_ptr<QImage> TQMRLEADImage::Bitmap()
{
    if (!fhBitmap.Allocated()) {
        fLastError = img::kNoBitmap;
        return nullptr;
    }
    fLastError = img::kSuccess;
    return std::make_unique<QImage>(fhBitmap.Image);
}

bool TQMRLEADImage::LEADToBitmap(QImage& ABitmap)
{
    // Without a page ABitmap is left alone, so UpdateDrawingBitmap then keeps the previous
    // picture.
    if (!fhBitmap.Allocated())
        return false;
    ABitmap = fhBitmap.Image;
    return Result(img::kSuccess);
}

bool TQMRLEADImage::PaintDC(QPainter& hDevContext, const TRect& ASrcRect, const TRect& ADestRect,
                            const TRect& AClipRect)
{
    Q_UNUSED(AClipRect);
    if (!fhBitmap.Allocated())
        return false;
    // D also serves as the clip, so only the painter's own clipping can narrow the area further.
    StretchVisible(hDevContext, fhBitmap.Image, ASrcRect, ADestRect, ADestRect, fScaledPart);
    return Result(img::kSuccess);
}

void TQMRLEADImage::PaintCanvas(QPainter& ACanvas, const TRect& ASrcRect, const TRect& ADestRect,
                                const TRect& AClientRect)
{
    const TRect& S = ASrcRect;
    const TRect& D = ADestRect;
    const TRect& C = AClientRect;
    // The picture goes down first because the fills below paint over whatever falls outside its
    // proper area.
    StretchVisible(ACanvas, FDrawingBitmap, S, D, C, fScaledPart);

    const QColor colour = platform::ColorToQColor(fColor);
    // Takes edges instead of sizes and skips empty or inverted areas, so the calls below need no
    // tests of their own.
    auto fill = [&](int l, int t, int r, int b) {
        if (r > l && b > t)
            ACanvas.fillRect(QRect(l, t, r - l, b - t), colour);
    };
    // The client area outside the destination, exactly.
    fill(C.Left, C.Top, std::min(D.Left, C.Right), C.Bottom);
    // With C from 0 to 100 and D from 20 to 80, the left band is 0 to 20 and this one 80 to 100.
    // The clamps keep a band inside C when D lies wholly outside it.
    fill(std::max(D.Right, C.Left), C.Top, C.Right, C.Bottom);
    fill(C.Left, C.Top, C.Right, std::min(D.Top, C.Bottom));
    fill(C.Left, std::max(D.Bottom, C.Top), C.Right, C.Bottom);

    // The share of the client area whose source lies beyond the bitmap.
    const int W = FDrawingBitmap.width();
    const int H = FDrawingBitmap.height();
    // Held as double so that the shares below are not cut by integer division.
    const double sw = S.Width(), sh = S.Height();
    if (S.Left < 0 && sw != 0)
        fill(0, 0, platform::RoundToInt(-S.Left / sw * C.Width()), C.Bottom);
    if (S.Top < 0 && sh != 0)
        fill(0, 0, C.Right, platform::RoundToInt(-S.Top / sh * C.Height()));
    // For S from -50 to 150, a bitmap 100 wide and a client width of 100, the overhang is 50 / 200
    // * 100 = 25 pixels, filled from 75 to the right edge.
    if (S.Right > W && sw != 0)
        fill(C.Width() - platform::RoundToInt((S.Right - W) / sw * C.Width()), 0, C.Right, C.Bottom);
    if (S.Bottom > H && sh != 0)
        fill(C.Left, C.Height() - platform::RoundToInt((S.Bottom - H) / sh * C.Height()), C.Right, C.Bottom);
}

void TQMRLEADImage::Paint(QPainter& ACanvas, const TRect& AClientRect)
{
    const int bw = BitmapWidth();
    const int bh = BitmapHeight();
    const TRect S{0, 0, bw - 1, bh - 1};
    TRect D = AClientRect;
    const int cw = AClientRect.Width();
    const int ch = AClientRect.Height();
    if (bw > 0 && bh > 0 && cw > 0 && ch > 0) {
        // The tighter direction sets the scale. A 200 x 100 page in a 100 x 100 area compares 1
        // with 2, so the width is kept and the height becomes 100 * 100 / 200 = 50. The picture
        // stays at the top left, and PaintCanvas fills the remainder.
        if (double(bh) / ch > double(bw) / cw)
            D.Right = D.Left + int(double(ch) * bw / bh);
        else
            D.Bottom = D.Top + int(double(cw) * bh / bw);
    }
    PaintCanvas(ACanvas, S, D, AClientRect);
}

bool TQMRLEADImage::QueryNewPalette() { return false; }

bool TQMRLEADImage::ForceRepaint()
{
    // The handler is optional, and the answer is True even when none is set.
    if (OnInvalidate)
        OnInvalidate();
    return true;
}

int TQMRLEADImage::DoMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType AMessageType,
                             TMsgDlgButtons AButtonSet, int AHelpContext, TMsgDlgBtn ADefaultButton)
{
    return QMRRaiseMessageEvent(OnMessageEvent, ACaption, AMessage, AMessageType, AButtonSet, AHelpContext,
                                ADefaultButton, this);
}

bool TQMRLEADImage::UsePDFEngine() { return gUsePDFEngine; }
void TQMRLEADImage::setUsePDFEngine(bool Value) { gUsePDFEngine = Value; }

void TQMRLEADImage::setDisplayMode(int Value)
{
    // The bit is only added here, so a change through setUseGDIPlus shows in the display mode at
    // the next call. The whole mode is replaced, including the dither bit set by setPaintDither.
    fDisplayMode = fUseGDIPlus ? (Value | kDisplayModeGDIPlus) : Value;
}

void TQMRLEADImage::setPaintDither(int Value)
{
    fPaintDither = Value;
    // Only the dither bit passes into the display mode: from 5192, a Value of 0x100 gives 5448 and
    // a Value of 0 gives 5192 again. fPaintDither keeps the full Value.
    fDisplayMode = (fDisplayMode & ~kDisplayModeDither) | (Value & kDisplayModeDither);
}
