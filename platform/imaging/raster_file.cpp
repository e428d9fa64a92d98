/*
 * Works out what kind of file a path names and reads from it either a page's description or its
 * pixels. ReadFileInfo and LoadPage both run through ReadPage, where a null `out` means
 * description only. ReadPage detects the kind, answers refused kinds with their code, and passes
 * the rest to QtRead or to a TiffFile; a CALS page is first wrapped as a TIFF in memory. Sizes are
 * checked against one process-wide limit, which SetMaxStoreBytes may change between calls. The
 * only other shared state is the count of decoded pages.
 */
#include "platform/imaging/raster_file.h"

#include "platform/imaging/colour_reduce.h"
#include "platform/imaging/tiff_reader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <atomic>

namespace platform::imaging {

namespace {

// Atomic because the limit may be set on one thread while another is reading a page. It is loaded
// afresh at each check, so a change takes effect from the next check on.
std::atomic<qint64> gMaxStoreBytes{kDefaultMaxStoreBytes};

// Sixteen CALS records of 128 bytes each, which is also the offset where the page data of a CALS
// file starts. OpenCals depends on both meanings.
constexpr int kHeadBytes = 2048;

// `sig` is a literal; its length is taken from the array, so signatures may
// hold zero bytes.
template <size_t N>
bool StartsWith(const QByteArray& head, const char (&sig)[N])
{
    // N counts the zero the compiler appends, hence N - 1: "II*\0" is an array of 5 and compares 4
    // bytes, its own zero included.
    return head.startsWith(QByteArrayView(sig, qsizetype(N - 1)));
}

// A CALS type 1 header: 128-byte records "key: value" in the first 2048 bytes.
struct CalsHeader {
    int type = 0;
    quint32 width = 0;
    quint32 height = 0;
    // 0 stands for "no usable density"; OpenCals then picks the resolution.
    int dpi = 0;
    int pelPath = 0;
    int lineProgression = 270;
};

// Walks the sixteen records in order and skips keys it does not know. Both a readable type and a
// readable size are required; density and orientation are optional. On false, `h` may already be
// partly filled, so callers must not use it.
bool ParseCals(const QByteArray& head, CalsHeader& h)
{
    if (head.size() < kHeadBytes)
        return false;
    bool sawType = false, sawSize = false;
    for (int rec = 0; rec < 16; ++rec) {
        const QByteArray line = head.mid(rec * 128, 128).trimmed();
        const int colon = line.indexOf(':');
        // Skips records without a colon and those with nothing before it.
        if (colon <= 0)
            continue;
        const QByteArray key = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        bool ok = false;
        if (key == "rtype") {
            h.type = value.toInt(&ok);
            sawType = ok;
        } else if (key == "rpelcnt") {
            const QList<QByteArray> parts = value.split(',');
            if (parts.size() == 2) {
                bool okW = false, okH = false;
                const qint64 w = parts[0].trimmed().toLongLong(&okW);
                const qint64 hh = parts[1].trimmed().toLongLong(&okH);
                // The upper bound keeps both numbers within a signed 32-bit int. "1728,2200" gives
                // width 1728 and height 2200; a zero, negative or unreadable number leaves sawSize
                // as it was.
                if (okW && okH && w > 0 && hh > 0 && w < 0x7fffffff && hh < 0x7fffffff) {
                    h.width = quint32(w);
                    h.height = quint32(hh);
                    sawSize = true;
                }
            }
        } else if (key == "rdensty") {
            h.dpi = value.toInt(&ok);
            // A density out of range does not fail the header, it only counts as not stated.
            if (!ok || h.dpi <= 0 || h.dpi > 100000)
                h.dpi = 0;
        } else if (key == "rorient") {
            const QList<QByteArray> parts = value.split(',');
            if (parts.size() == 2) {
                // toInt gives 0 for text it cannot read, so a damaged orientation falls back to
                // pel path 0, and a progression of 0 counts as clockwise in CalsOrientation.
                h.pelPath = parts[0].trimmed().toInt();
                h.lineProgression = parts[1].trimmed().toInt();
            }
        }
    }
    return sawType && sawSize;
}

bool LooksLikeCals(const QByteArray& head)
{
    CalsHeader h;
    // The two substring searches turn away other data before any record is split. The parsed
    // header is dropped here; OpenCals parses it again from the file.
    return head.size() >= kHeadBytes && head.contains("rtype:") && head.contains("rpelcnt:") && ParseCals(head, h);
}

// The TIFF orientation of a CALS page: the pel path is the direction of a
// row on the sheet (degrees counter-clockwise from rightwards), the line
// progression where the next row lies (270: clockwise from the pel path).
int CalsOrientation(int pelPath, int lineProgression)
{
    const bool clockwise = lineProgression != 90;
    // Taking the remainder twice brings negative angles into 0..359: -90 becomes 270. An angle
    // that is no multiple of 90 is handled like pel path 0.
    switch (((pelPath % 360) + 360) % 360) {
    case 90: return clockwise ? LeftBottom : RightBottom;
    case 180: return clockwise ? BottomRight : TopRight;
    case 270: return clockwise ? RightTop : LeftTop;
    default: return clockwise ? TopLeft : BottomLeft;
    }
}

// Only a regular file opens: a FIFO or a device named as a drawing would
// make the open or the reads wait for ever.
QByteArray ReadHead(const QString& path, bool& opened)
{
    QFile f(path);
    // The isFile test must stay to the left of the open, since && then skips the open for anything
    // else. `opened` also tells an empty file from an unreadable one, as both return an empty
    // array.
    opened = QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly);
    return opened ? f.read(kHeadBytes) : QByteArray();
}

int FormatOfReader(const QByteArray& qtFormat)
{
    if (qtFormat == "png")
        return FormatPng;
    if (qtFormat == "jpeg" || qtFormat == "jpg")
        return FormatJpeg;
    if (qtFormat == "bmp")
        return FormatBmp;
    if (qtFormat == "gif")
        return FormatGif;
    return FormatOther;
}

// Opens the CALS page as a one-page TIFF held in memory.
std::unique_ptr<TiffFile> OpenCals(const QString& path, int& code, CalsHeader& h)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        code = kFileOpenError;
        return nullptr;
    }
    // Leaves the file position at 2048, so the readAll below returns the G4 data without the
    // header.
    const QByteArray head = f.read(kHeadBytes);
    // A file can get here on its extension alone, so the header has to be tested even though
    // detection has already looked at the file.
    if (!ParseCals(head, h)) {
        code = kFileFormatError;
        return nullptr;
    }
    if (h.type != 1) {
        code = kUnknownCompression; // type 2 (tiled) pages are not read here
        return nullptr;
    }
    // Refuses data larger than 4 GiB less 64 KiB before it is read into memory; classic TIFF
    // offsets have 32 bits.
    if (f.size() - kHeadBytes > 0xffff0000ll) {
        code = kFileFormatError;
        return nullptr;
    }
    const QByteArray g4 = f.readAll();
    // The orientation goes into the wrapper, so the TIFF path treats a turned CALS page like any
    // other turned page. Without a usable density the page counts as 200 dpi, not the 96 used for
    // Qt's formats.
    const QByteArray tiff = WrapG4InTiff(g4, h.width, h.height, CalsOrientation(h.pelPath, h.lineProgression),
                                         h.dpi > 0 ? h.dpi : 200);
    if (tiff.isEmpty()) {
        code = kFileFormatError;
        return nullptr;
    }
    return TiffFile::OpenMemory(tiff, code);
}

std::unique_ptr<TiffFile> OpenTiffKind(const QString& path, FileKind kind, int& code)
{
    if (kind == FileKind::Tiff)
        return TiffFile::OpenPath(path, code);
    CalsHeader h;
    return OpenCals(path, code, h);
}

// Resolution stated in a PNG (pHYs), JPEG (JFIF density) or BMP header,
// without decoding the pixels; 96 when the header states none.
void HeaderResolution(const QString& path, int format, int& xdpi, int& ydpi)
{
    // Set before anything can fail, so each early return leaves a usable resolution.
    xdpi = ydpi = 96;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = f.read(64 * 1024);
    // Does no bounds check; callers must first make sure that at + 4 bytes are within `head`.
    auto u32be = [&](qsizetype at) { return qFromBigEndian<quint32>(head.constData() + at); };
    if (format == FormatPng) {
        // Chunks follow the 8-byte PNG signature. Each has a 4-byte length, a 4-byte type, the
        // data and a 4-byte checksum, hence the step of 12 + len.
        qsizetype at = 8;
        while (at + 12 <= head.size()) {
            const quint32 len = u32be(at);
            const QByteArray type = head.mid(at + 4, 4);
            if (type == "pHYs" && len == 9 && at + 17 <= head.size()) {
                if (uchar(head[at + 16]) == 1) { // per metre
                    // Pixels per metre to dots per inch: 11811 * 0.0254 = 299.9994, rounded to
                    // 300. The floor of 1 keeps tiny densities from becoming 0.
                    xdpi = qMax(1, qRound(u32be(at + 8) * 0.0254));
                    ydpi = qMax(1, qRound(u32be(at + 12) * 0.0254));
                }
                return;
            }
            // pHYs has to come before the pixel data in a PNG, so the search can end at IDAT.
            // Longer lengths than 0x7fffffff are not valid in PNG.
            if (type == "IDAT" || len > 0x7fffffff)
                return;
            at += 12 + qsizetype(len);
        }
    } else if (format == FormatJpeg) {
        // Offset 6 is where the tag lies when the JFIF segment comes straight after the start
        // marker. The explicit 5 makes the closing zero byte part of the comparison.
        if (head.size() >= 18 && head.mid(6, 5) == QByteArray("JFIF\0", 5)) {
            const int unit = uchar(head[13]);
            const int x = qFromBigEndian<quint16>(head.constData() + 14);
            const int y = qFromBigEndian<quint16>(head.constData() + 16);
            // Unit 0 states only an aspect ratio, so 96 stays. Unit 2 is per centimetre: 118 *
            // 2.54 = 299.72, rounded to 300.
            if (x > 0 && y > 0 && (unit == 1 || unit == 2)) {
                xdpi = unit == 1 ? x : qRound(x * 2.54);
                ydpi = unit == 1 ? y : qRound(y * 2.54);
            }
        }
    } else if (format == FormatBmp) {
        if (head.size() >= 46) {
            // The 14-byte file header plus 24 bytes into the info header gives 38. 2835 pixels per
            // metre come out as 72 dpi.
            const qint32 x = qFromLittleEndian<qint32>(head.constData() + 38);
            const qint32 y = qFromLittleEndian<qint32>(head.constData() + 42);
            if (x > 0 && y > 0) {
                xdpi = qRound(x * 0.0254);
                ydpi = qRound(y * 0.0254);
            }
        }
    }
}

// Opens a Qt reader at the page; checks the size against the limit (Qt
// decodes into 32 bits per pixel before the page is reduced).
int OpenQtReader(QImageReader& reader, int page, QSize& size)
{
    // Qt counts this limit in MiB and keeps it for the whole process, so it is set again before
    // each read to follow the current store limit.
    QImageReader::setAllocationLimit(int(std::min<qint64>(MaxStoreBytes() >> 20, INT_MAX)));
    if (!reader.canRead())
        return kFileFormatError;
    // Pages count from 1, Qt's images from 0. Page 1 needs no jump, which matters for readers that
    // cannot jump at all.
    if (page > 1 && !reader.jumpToImage(page - 1))
        return kPageNotFound;
    size = reader.size();
    // An invalid size means the reader cannot tell it without decoding; QtRead then checks the
    // decoded image instead.
    if (size.isValid()) {
        if (size.isEmpty())
            return kFileFormatError;
        const qint64 decodeBytes = StoreBytes(size.width(), size.height(), 32);
        if (decodeBytes < 0 || decodeBytes > MaxStoreBytes())
            return kNoMemory;
    }
    return kSuccess;
}

// The file information of a page Qt's readers read; with `out`, the page
// itself as well.
int QtRead(const QString& path, int page, FileInfo& info, BitmapHandle* out)
{
    QImageReader reader(path);
    QSize size;
    int code = OpenQtReader(reader, page, size);
    if (code != kSuccess)
        return code;
    info.Format = FormatOfReader(reader.format());
    info.PageNumber = page;
    info.TotalPages = qMax(1, reader.imageCount());
    const QImage::Format f = reader.imageFormat();
    QImage img;
    if (out || !size.isValid()) {
        // Loading, or the reader cannot tell the size without decoding.
        img = reader.read();
        if (img.isNull())
            return reader.error() == QImageReader::DeviceError ? kFileReadError : kFileFormatError;
        // The decoded image is measured again, because the first check was skipped when the header
        // gave no size.
        const qint64 decodeBytes = StoreBytes(img.width(), img.height(), img.depth());
        if (decodeBytes < 0 || decodeBytes > MaxStoreBytes())
            return kNoMemory;
        size = img.size();
    }
    info.Width = size.width();
    info.Height = size.height();
    // Describes the file's own depth, capped at 24, so 32-bit formats with alpha report 24. An
    // unknown format also counts as 24.
    info.BitsPerPixel = f == QImage::Format_Mono || f == QImage::Format_MonoLSB ? 1
                        : f == QImage::Format_Indexed8 || f == QImage::Format_Grayscale8 ? 8
                        : f == QImage::Format_Invalid ? 24
                                                      : qMin(QImage::toPixelFormat(f).bitsPerPixel(), 24u);
    // Counts the page as stored, not as in the file: anything that is not 1-bit takes 8 bits per
    // pixel. At 1000 x 100 that is 100,000 bytes, against 12,800 for 1-bit.
    info.SizeMem = StoreBytes(size.width(), size.height(), info.BitsPerPixel == 1 ? 1 : 8);
    HeaderResolution(path, info.Format, info.XResolution, info.YResolution);
    return out ? StoreFromImage(img, *out) : kSuccess;
}

void ClearInfoKeepingName(FileInfo& info, const QString& path)
{
    info = FileInfo();
    info.Name = QFileInfo(path).fileName().left(511);
}

} // namespace

// The order of the tests decides: distinct signatures first, then looser patterns, then Qt's own
// probing, and the extension only when no content test matched.
FileKind DetectFileKind(const QString& path, const QByteArray& head)
{
    if (StartsWith(head, "II*\0") || StartsWith(head, "MM\0*") || StartsWith(head, "II+\0") ||
        StartsWith(head, "MM\0+"))
        return FileKind::Tiff;
    // The common picture formats first, so that text inside them (a "%PDF-"
    // in a PNG comment) cannot make them something else.
    if (StartsWith(head, "\x89PNG") || StartsWith(head, "\xFF\xD8\xFF") || StartsWith(head, "GIF8") ||
        StartsWith(head, "BM"))
        return FileKind::QtImage;
    if (head.left(1024).contains("%PDF-"))
        return FileKind::Pdf;
    if (StartsWith(head, "%!PS") || StartsWith(head, "\xC5\xD0\xD3\xC6"))
        return FileKind::Eps;
    if (StartsWith(head, "\xD7\xCD\xC6\x9A") || StartsWith(head, "\x01\x00\x09\x00") ||
        StartsWith(head, "\x02\x00\x09\x00"))
        return FileKind::Wmf;
    // The mask ignores the low five bits, which hold the length in a binary CGM command: 0x002A &
    // 0xFFE0 is 0x0020, the command that begins a metafile.
    if (head.left(5).toUpper() == "BEGMF" ||
        (head.size() >= 2 && ((qFromBigEndian<quint16>(head.constData()) & 0xFFE0) == 0x0020)))
        return FileKind::Cgm;
    if (LooksLikeCals(head))
        return FileKind::Cals;
    {
        // Qt probes only the bytes already read, without the path, so the file's name has no
        // influence at this point.
        QByteArray copy = head;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        if (!QImageReader::imageFormat(&buffer).isEmpty())
            return FileKind::QtImage;
    }
    // Cmp and Drw can be recognised only here. For Tiff and Cals the match is a guess that the
    // opening code still has to confirm.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "tif" || ext == "tiff")
        return FileKind::Tiff;
    if (ext == "cal" || ext == "cals")
        return FileKind::Cals;
    if (ext == "pdf")
        return FileKind::Pdf;
    if (ext == "eps" || ext == "epsf" || ext == "epsi" || ext == "ps")
        return FileKind::Eps;
    if (ext == "wmf")
        return FileKind::Wmf;
    if (ext == "cgm")
        return FileKind::Cgm;
    if (ext == "cmp")
        return FileKind::Cmp;
    if (ext == "drw")
        return FileKind::Drw;
    return FileKind::Unknown;
}

FileKind DetectFileKind(const QString& path)
{
    bool opened = false;
    const QByteArray head = ReadHead(path, opened);
    return opened ? DetectFileKind(path, head) : FileKind::Missing;
}

int RefusalCode(FileKind kind)
{
    // There is no default case, so compilers can warn when a new kind is added without a code.
    switch (kind) {
    case FileKind::Missing: return kFileNotFound;
    case FileKind::Unknown: return kFileFormatError;
    case FileKind::Pdf: return kPdfEngineMissing;
    case FileKind::Cmp: return kCmpFilterMissing;
    case FileKind::Cgm: return kCgmFilterMissing;
    case FileKind::Drw: return kDrwFilterMissing;
    case FileKind::Eps: return kEpsFilterMissing;
    case FileKind::Wmf: return kWmfFilterMissing;
    case FileKind::Tiff:
    case FileKind::Cals:
    case FileKind::QtImage: return kSuccess;
    }
    return kFileFormatError;
}

qint64 MaxStoreBytes() { return gMaxStoreBytes.load(); }
// Zero or a negative value restores the default limit.
void SetMaxStoreBytes(qint64 bytes) { gMaxStoreBytes.store(bytes > 0 ? bytes : kDefaultMaxStoreBytes); }

// Bytes of a store whose rows are padded to 32 bits, or -1 when a size is not positive or a row's
// bits would not fit an int. A 100-pixel 1-bit row needs (100 + 31) >> 5 = 4 words, so 16 bytes.
// Callers must test for the negative result before comparing it with a limit.
qint64 StoreBytes(qint64 width, qint64 height, int depth)
{
    if (width <= 0 || height <= 0 || depth <= 0 || width > (INT_MAX - 31) / depth || height > INT_MAX)
        return -1;
    const qint64 bytesPerLine = ((width * depth + 31) >> 5) << 2;
    return bytesPerLine * height;
}

namespace {

// The file information of a page and, with `out`, the page itself.
int ReadPage(const QString& path, int page, FileInfo& info, BitmapHandle* out)
{
    // Done before any test, so even a refused file reports its name and no values from an earlier
    // read.
    ClearInfoKeepingName(info, path);
    page = qMax(page, 1);
    if (path.isEmpty())
        return kInvalidFilename;
    const FileKind kind = DetectFileKind(path);
    int code = RefusalCode(kind);
    if (code != kSuccess)
        return code;
    if (kind == FileKind::QtImage)
        return QtRead(path, page, info, out);
    const std::unique_ptr<TiffFile> tiff = OpenTiffKind(path, kind, code);
    if (!tiff)
        return code;
    code = out ? tiff->LoadPage(page, *out, info) : tiff->PageInfo(page, info);
    // The page was read as a TIFF, so the format the TIFF reader reported has to be replaced.
    if (kind == FileKind::Cals)
        info.Format = FormatCals;
    return code;
}

} // namespace

int ReadFileInfo(const QString& path, int page, FileInfo& info) { return ReadPage(path, page, info, nullptr); }

namespace {
std::atomic<long long> gPagesDecoded{0};
}

int LoadPage(const QString& path, int page, BitmapHandle& out, FileInfo* info)
{
    FileInfo local;
    const int code = ReadPage(path, page, info ? *info : local, &out);
    // Relaxed order is enough, since the counter guards no other data. Pages that ReadFileInfo
    // decodes just to learn their size are not counted.
    if (code == kSuccess)
        gPagesDecoded.fetch_add(1, std::memory_order_relaxed);
    return code;
}

long long PagesDecoded() { return gPagesDecoded.load(std::memory_order_relaxed); }

} // namespace platform::imaging
