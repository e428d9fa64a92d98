#pragma once
// The records and status codes of the raster imaging layer.
//
// Every call of the layer answers a status code: 1 is success, 0 and negative
// values are failures (the codes below). Callers keep the code and turn it
// into a text of their own.
//
// A page lives in one pixel store, `BitmapHandle::Image`, an implicitly shared
// QImage, so a second handle on the same page (a copy of the QImage) shares
// the pixels until one of them changes. Pages are held in one of these
// formats:
//   QImage::Format_Mono       bilevel, packed at 1 bit per pixel (most-significant
//                             bit first); its two-entry colour table says which
//                             bit value is black
//   QImage::Format_Grayscale8 8-bit grey
//   QImage::Format_Indexed8   8-bit palette
//   QImage::Format_RGB888     24-bit colour (only after an explicit request)
// A bilevel page reports `BitsPerPixel` 8 after a load and reads as grey levels
// 0 and 255 to every operation.
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

namespace platform::imaging {

// Status codes.
inline constexpr int kSuccess = 1;
inline constexpr int kFailure = 0;
inline constexpr int kNoMemory = -1;
inline constexpr int kNoBitmap = -2;
inline constexpr int kFileWriteError = -5;
inline constexpr int kFileReadError = -7;
inline constexpr int kInvalidFilename = -8;
inline constexpr int kFileFormatError = -9;
inline constexpr int kFileNotFound = -10;
inline constexpr int kInvalidParameter = -13;
inline constexpr int kFileOpenError = -14;
inline constexpr int kUnknownCompression = -15;
inline constexpr int kFeatureNotSupported = -16;
inline constexpr int kBitsPerPixelError = -27;
inline constexpr int kUserAbort = -100;
inline constexpr int kImageEmpty = -144;
inline constexpr int kUnknownError = -284;
inline constexpr int kPageNotFound = -310;
inline constexpr int kWmfFilterMissing = -349;
inline constexpr int kCmpFilterMissing = -356;
inline constexpr int kInvalidFormat = -785;
inline constexpr int kFileCreateError = -1490;
inline constexpr int kPdfEngineMissing = -1540;
inline constexpr int kCgmFilterMissing = -1543;
inline constexpr int kDrwFilterMissing = -1547;
inline constexpr int kEpsFilterMissing = -1550;

// File format numbers reported in FileInfo::Format and accepted by SaveBitmap.
enum FileFormat : int {
    FormatUnknown = 0,
    FormatTiff = 3,
    FormatBmp = 6,
    FormatJpeg = 10,
    FormatGif = 2,
    FormatCals = 50,
    FormatPng = 75,
    FormatPdf = 138,
    FormatOther = 999, // read by one of Qt's image plugins
};

// View perspectives: where the first stored row and column sit on the
// picture, numbered as TIFF's Orientation tag (1 = first row at the top, first
// column at the left).
enum ViewPerspective : int {
    TopLeft = 1,
    TopRight = 2,
    BottomRight = 3,
    BottomLeft = 4,
    LeftTop = 5,
    RightTop = 6,
    RightBottom = 7,
    LeftBottom = 8,
};

// One page in memory. The page is present exactly while Image is not null.
struct BitmapHandle {
    QImage Image;
    int BitsPerPixel = 0;     // the depth the page reports
    int ViewPerspective = TopLeft;
    int XResolution = 0;      // dots per inch
    int YResolution = 0;

    bool Allocated() const { return !Image.isNull(); }
    int Width() const { return Image.width(); }
    int Height() const { return Image.height(); }
    // Drops the pixels; the other members are cleared as well.
    void Free() { *this = BitmapHandle(); }
};

// What a file says about one of its pages.
struct FileInfo {
    int Format = FormatUnknown;
    QString Name;             // the file name, at most 511 UTF-16 units
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    qint64 SizeMem = 0;       // bytes of the page's store once loaded
    int ViewPerspective = TopLeft;
    int PageNumber = 0;       // 1-based
    int TotalPages = 0;
    int XResolution = 0;
    int YResolution = 0;
};

// Options of a load.
struct LoadFileOption {
    int PageNumber = 1;       // 1-based; 0 reads as 1
};

// The default limit of a page's pixel store: 4 GiB.
inline constexpr qint64 kDefaultMaxStoreBytes = qint64(4) << 30;

// Progress of a long operation: called with the percentage done; answering
// false cancels the operation, which then ends with kUserAbort and leaves
// its page unchanged.
using ProgressFn = std::function<bool(int percent)>;

// Bytes that QImage needs for a page of the given size and depth (rows are
// padded to 32 bits); -1 when the size cannot be represented.
qint64 StoreBytes(qint64 width, qint64 height, int depth);

} // namespace platform::imaging
