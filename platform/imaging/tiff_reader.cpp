/*
 * Reads TIFF pages through libtiff, from a path or from bytes in memory, into 1-bit or 8-bit page
 * stores. A libtiff handle has one current directory, so a page is selected first, then Describe
 * checks its tags and picks a decoding path, and the matching decoder fills an image in stored row
 * order. LoadPage turns that image upright at the end and hands it out only on success.
 * WrapG4InTiff goes the other way and puts a TIFF header in front of bare Group 4 data.
 */
#include "platform/imaging/tiff_reader.h"

#include "platform/imaging/colour_reduce.h"
#include "platform/imaging/raster_file.h"
#include "platform/imaging/raster_ops.h"

#include <QFile>
#include <QtEndian>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::imaging {

namespace {

// libtiff's messages are not shown anywhere: the loader answers codes.
int SilentHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The caller frees the result with TIFFOpenOptionsFree once the file is open. The allocation limit
// follows MaxStoreBytes but is held between 64 MiB and 1 TiB, so a page limit of 10 MiB still
// gives libtiff 64 MiB.
TIFFOpenOptions* MakeOptions()
{
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, SilentHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, SilentHandler, nullptr);
    // No single buffer of libtiff's own (strip data, tag arrays) may exceed
    // the page limit (but a small limit still lets the directories be read).
    TIFFOpenOptionsSetMaxSingleMemAlloc(
        opts, tmsize_t(std::clamp<qint64>(MaxStoreBytes(), qint64(64) << 20, qint64(1) << 40)));
    return opts;
}

// TIFF bytes in memory, read through libtiff's client procedures.
struct MemoryStream {
    QByteArray bytes;
    // May lie beyond the end of the bytes after a seek; MemRead then delivers nothing.
    qint64 pos = 0;
};

// Copies what is left, up to `size`, and moves on by that amount: with 100 bytes, position 90 and
// a request for 20 it returns 10. The lower bound of 0 covers a position past the end, where the
// difference is negative.
tmsize_t MemRead(thandle_t h, void* buf, tmsize_t size)
{
    auto* m = static_cast<MemoryStream*>(h);
    const qint64 n = std::clamp<qint64>(m->bytes.size() - m->pos, 0, size);
    if (n > 0)
        std::memcpy(buf, m->bytes.constData() + m->pos, size_t(n));
    m->pos += n;
    return tmsize_t(n);
}
tmsize_t MemWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t MemSeek(thandle_t h, toff_t off, int whence)
{
    auto* m = static_cast<MemoryStream*>(h);
    qint64 base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->bytes.size() : 0;
    // An offset that stands for a negative step arrives as a large unsigned number; the cast to a
    // signed type restores it, so relative seeks can go backwards.
    const qint64 target = base + qint64(off);
    if (target < 0)
        return toff_t(-1);
    m->pos = target;
    return toff_t(target);
}
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return toff_t(static_cast<MemoryStream*>(h)->bytes.size()); }
// Answering 0 means no mapping is offered, so libtiff gets its data through MemRead.
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

// Selects the decoder. GreyPalette8 is a palette whose colours are all grey and is stored as plain
// grey levels; Palette8 keeps its indexes. Rgba is the fallback through libtiff's own converter,
// for tiles, separate planes, other sample depths and the like.
enum class Path { Bilevel, Grey8, GreyPalette8, Palette8, Rgb8, Rgba };

// What a directory says, checked before anything is allocated.
struct PageDesc {
    quint32 width = 0;
    quint32 height = 0;
    quint16 bps = 1;
    quint16 spp = 1;
    quint16 photometric = PHOTOMETRIC_MINISWHITE;
    quint16 planar = PLANARCONFIG_CONTIG;
    quint16 orientation = ORIENTATION_TOPLEFT;
    quint16 compression = COMPRESSION_NONE;
    int xdpi = 96;
    int ydpi = 96;
    Path path = Path::Rgba;
    // True for orientations 5 to 8, whose stored rows are columns of the upright picture. Width
    // and height above stay as stored; xdpi and ydpi are already swapped to the upright picture.
    bool transposed = false;
    // Size of the finished store, not of the file's pixels: colour pages count as 8 bits because
    // they end up as palette or grey.
    qint64 storeBytes = 0;
    // Filled only for the two palette paths, with 256 entries, so any 8-bit pixel value is a valid
    // index.
    QList<QRgb> colourTable;
};

// Gives whole dots per inch, or 96 when the value is unusable. 118.11 per centimetre becomes
// 118.11 * 2.54, rounded to 300. A unit other than centimetres is taken as inches.
int ToDpi(float value, quint16 unit)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is caught
    // together with zero and negative values.
    if (!(value > 0) || !std::isfinite(value))
        return 96;
    const double dpi = unit == RESUNIT_CENTIMETER ? double(value) * 2.54 : double(value);
    return dpi >= 1 && dpi < 1e6 ? int(std::lround(dpi)) : 96;
}

} // namespace

struct TiffFile::Impl {
    TIFF* tif = nullptr;
    std::unique_ptr<MemoryStream> memory;
    int pageCount = -1;

    // The destructor body runs before the members are destroyed, so `memory` is still alive if
    // TIFFClose calls back into the stream.
    ~Impl()
    {
        if (tif)
            TIFFClose(tif);
    }

    // Pages count from 1, libtiff's directories from 0. PageCount has to come first because its
    // first call walks through the directories and leaves another one current.
    int SelectPage(int page)
    {
        if (page < 1 || page > PageCount())
            return kPageNotFound;
        if (!TIFFSetDirectory(tif, tdir_t(page - 1)))
            return kFileFormatError;
        return kSuccess;
    }

    // Counts by reading the directories in turn and keeps the answer, so later calls neither
    // repeat the walk nor move the current directory. A file whose first directory cannot be read
    // has 0 pages.
    int PageCount()
    {
        if (pageCount >= 0)
            return pageCount;
        int n = 0;
        if (TIFFSetDirectory(tif, 0)) {
            n = 1;
            // libtiff refuses a directory it has already read, so a loop ends
            // the list; the cap bounds a very long chain of tiny directories.
            while (n < 65535 && TIFFReadDirectory(tif))
                ++n;
        }
        pageCount = n;
        return n;
    }

    // Works on the current directory, so SelectPage or TIFFSetDirectory must come before it. It
    // fills `p` step by step, and the contents count only when the answer is kSuccess.
    int Describe(PageDesc& p)
    {
        if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &p.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &p.height))
            return kFileFormatError;
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &p.bps);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &p.spp);
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &p.planar);
        TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &p.orientation);
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &p.compression);
        // Without the tag the kind is inferred from the layout: three or more samples are RGB, a
        // single bit is white at 0, anything else is black at 0.
        if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &p.photometric))
            p.photometric = p.spp >= 3 ? PHOTOMETRIC_RGB
                            : p.bps == 1 ? PHOTOMETRIC_MINISWHITE
                                         : PHOTOMETRIC_MINISBLACK;
        if (p.width == 0 || p.height == 0 || p.spp == 0 || p.bps == 0 || p.bps > 32)
            return kFileFormatError;
        // QImage takes int dimensions, so larger values would turn negative in the decoders'
        // casts.
        if (p.width > quint32(INT_MAX) || p.height > quint32(INT_MAX))
            return kNoMemory;
        if (p.orientation < 1 || p.orientation > 8)
            p.orientation = ORIENTATION_TOPLEFT;
        p.transposed = p.orientation >= 5;
        // Asked before any pixels are read, so a compression this libtiff was built without gets
        // its own code instead of a read error.
        if (!TIFFIsCODECConfigured(p.compression))
            return kUnknownCompression;

        float xr = 0, yr = 0;
        quint16 unit = RESUNIT_INCH;
        TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
        if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xr))
            p.xdpi = ToDpi(xr, unit);
        if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yr))
            p.ydpi = ToDpi(yr, unit);
        else
            p.ydpi = p.xdpi;
        // The file gives resolution along stored rows and columns. A stored 200 x 100 dpi page
        // that is transposed is 100 x 200 dpi when upright. This follows the fallback above, which
        // copies the stored horizontal value.
        if (p.transposed)
            std::swap(p.xdpi, p.ydpi);

        const bool strips = !TIFFIsTiled(tif);
        // With one sample per pixel, separate planes and interleaved samples are the same layout,
        // so the planar tag does not matter then.
        const bool contig = p.planar == PLANARCONFIG_CONTIG || p.spp == 1;
        const bool plain8 = strips && contig && p.bps == 8;
        if (strips && contig && p.bps == 1 && p.spp == 1 &&
            (p.photometric == PHOTOMETRIC_MINISWHITE || p.photometric == PHOTOMETRIC_MINISBLACK)) {
            p.path = Path::Bilevel;
        } else if (plain8 && (p.photometric == PHOTOMETRIC_MINISWHITE || p.photometric == PHOTOMETRIC_MINISBLACK)) {
            p.path = Path::Grey8;
        } else if (plain8 && p.photometric == PHOTOMETRIC_PALETTE && p.spp == 1) {
            quint16 *r = nullptr, *g = nullptr, *b = nullptr;
            if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b))
                return kFileFormatError;
            // Some writers store 8-bit values in the 16-bit map.
            bool eightBit = true;
            for (int i = 0; i < 256; ++i)
                eightBit = eightBit && r[i] < 256 && g[i] < 256 && b[i] < 256;
            // A 16-bit map is cut to its high byte, 65535 >> 8 = 255. Shifting a map that already
            // holds 8-bit values would turn each of them into 0, hence the test over the whole
            // table.
            const int shift = eightBit ? 0 : 8;
            for (int i = 0; i < 256; ++i)
                p.colourTable.push_back(qRgb(r[i] >> shift, g[i] >> shift, b[i] >> shift));
            p.path = IsGreyTable(p.colourTable) ? Path::GreyPalette8 : Path::Palette8;
        } else if (plain8 && p.photometric == PHOTOMETRIC_RGB && p.spp >= 3) {
            p.path = Path::Rgb8;
        } else if (plain8 && p.photometric == PHOTOMETRIC_YCBCR && p.compression == COMPRESSION_JPEG) {
            // libjpeg converts to RGB, so the rows read as plain RGB.
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
            p.path = Path::Rgb8;
        } else {
            // Asks libtiff whether its converter can handle this layout, so an unsupported one
            // fails here, before a buffer is allocated.
            char emsg[1024] = {};
            if (!TIFFRGBAImageOK(tif, emsg))
                return kFileFormatError;
            p.path = Path::Rgba;
        }
        const quint32 w = p.transposed ? p.height : p.width;
        const quint32 h = p.transposed ? p.width : p.height;
        // The limit is checked on the upright size. Row padding can make the two differ: a bilevel
        // page has its rows padded along the width. A negative answer from StoreBytes is refused
        // as well.
        p.storeBytes = StoreBytes(w, h, p.path == Path::Bilevel ? 1 : 8);
        if (p.storeBytes < 0 || p.storeBytes > MaxStoreBytes())
            return kNoMemory;
        return kSuccess;
    }

    // Reads row `row` into `buf` (at least TIFFScanlineSize bytes).
    bool ReadRow(void* buf, quint32 row) { return TIFFReadScanline(tif, buf, row, 0) >= 0; }

    int DecodeBilevel(const PageDesc& p, QImage& img)
    {
        img = QImage(int(p.width), int(p.height), QImage::Format_Mono);
        if (img.isNull())
            return kNoMemory;
        // ReadRow writes straight into the image row, so a libtiff row longer than the QImage row
        // would overrun it. Shorter is fine: 10 pixels take 2 bytes in the file and 4 in the
        // image, whose rows are padded to 32 bits.
        if (qint64(TIFFScanlineSize64(tif)) > img.bytesPerLine())
            return kFileFormatError;
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
        // The bits are kept as stored; the order of the two colours says whether 0 is white or
        // black, so nothing has to be inverted.
        img.setColorTable(p.photometric == PHOTOMETRIC_MINISWHITE ? QList<QRgb>{white, black}
                                                                  : QList<QRgb>{black, white});
        for (quint32 y = 0; y < p.height; ++y)
            if (!ReadRow(img.scanLine(int(y)), y))
                return kFileReadError;
        return kSuccess;
    }

    // Rows pass through a buffer because a pixel may carry extra samples; the first of each `spp`
    // samples is used and the rest are skipped.
    int DecodeGrey(const PageDesc& p, QImage& img)
    {
        img = QImage(int(p.width), int(p.height), QImage::Format_Grayscale8);
        if (img.isNull())
            return kNoMemory;
        const qint64 lineSize = qint64(TIFFScanlineSize64(tif));
        if (lineSize < qint64(p.width) * p.spp)
            return kFileFormatError;
        std::vector<uchar> row(static_cast<size_t>(lineSize));
        // One lookup table covers the three cases: white-at-0 levels are inverted (0 becomes 255,
        // 200 becomes 55), black-at-0 levels are kept, and grey palette indexes become their
        // entry's level. Red serves for that, as the channels of a grey entry are equal.
        uchar map[256];
        for (int i = 0; i < 256; ++i) {
            if (p.path == Path::GreyPalette8)
                map[i] = uchar(qRed(p.colourTable[i]));
            else
                map[i] = uchar(p.photometric == PHOTOMETRIC_MINISWHITE ? 255 - i : i);
        }
        for (quint32 y = 0; y < p.height; ++y) {
            if (!ReadRow(row.data(), y))
                return kFileReadError;
            uchar* out = img.scanLine(int(y));
            for (quint32 x = 0; x < p.width; ++x)
                out[x] = map[row[size_t(x) * p.spp]];
        }
        return kSuccess;
    }

    // Indexes are read directly into the image rows, under the same row length condition as in
    // DecodeBilevel.
    int DecodePalette(const PageDesc& p, QImage& img)
    {
        img = QImage(int(p.width), int(p.height), QImage::Format_Indexed8);
        if (img.isNull())
            return kNoMemory;
        if (qint64(TIFFScanlineSize64(tif)) > img.bytesPerLine())
            return kFileFormatError;
        img.setColorTable(p.colourTable);
        for (quint32 y = 0; y < p.height; ++y)
            if (!ReadRow(img.scanLine(int(y)), y))
                return kFileReadError;
        return kSuccess;
    }

    // Colour pages: the rows are decoded twice, once to collect the colours
    // and once to map them, so the colour pixels never exist whole.
    template <typename RowSource>
    int DecodeTwoPass(const PageDesc& p, QImage& img, RowSource&& forEachRow)
    {
        PaletteBuilder builder;
        int code = forEachRow([&](quint32, const QRgb* row) { builder.AddRow(row, int(p.width)); });
        if (code != kSuccess)
            return code;
        builder.Finish();
        img = QImage(int(p.width), int(p.height), builder.IsGrey() ? QImage::Format_Grayscale8
                                                                   : QImage::Format_Indexed8);
        if (img.isNull())
            return kNoMemory;
        if (!builder.IsGrey())
            img.setColorTable(builder.Palette());
        return forEachRow([&](quint32 y, const QRgb* row) { builder.MapRow(row, int(p.width), img.scanLine(int(y))); });
    }

    // Going back to row 0 for the second pass works because libtiff restarts a strip's decoding
    // when an earlier row is asked for. Stepping by `spp` skips samples after the first three,
    // such as alpha.
    int DecodeRgb(const PageDesc& p, QImage& img)
    {
        const qint64 lineSize = qint64(TIFFScanlineSize64(tif));
        if (lineSize < qint64(p.width) * p.spp)
            return kFileFormatError;
        std::vector<uchar> raw(static_cast<size_t>(lineSize));
        std::vector<QRgb> rgb(p.width);
        return DecodeTwoPass(p, img, [&](auto&& sink) {
            for (quint32 y = 0; y < p.height; ++y) {
                if (!ReadRow(raw.data(), y))
                    return kFileReadError;
                const uchar* s = raw.data();
                for (quint32 x = 0; x < p.width; ++x, s += p.spp)
                    rgb[x] = qRgb(s[0], s[1], s[2]);
                sink(y, rgb.data());
            }
            return kSuccess;
        });
    }

    int DecodeRgba(const PageDesc& p, QImage& img)
    {
        // Rows are converted in bands as high as one tile or strip, which suits the way the data
        // is compressed.
        quint32 chunk = 0;
        if (TIFFIsTiled(tif))
            TIFFGetField(tif, TIFFTAG_TILELENGTH, &chunk);
        else
            TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &chunk);
        // Caps a band at about 64 MiB of 4-byte pixels: a width of 4000 allows 67108864 / 16000 =
        // 4194 rows. This matters for files with the whole page in one strip. The lower bound of 1
        // on `chunk` keeps the band loop moving when the file says 0.
        const quint32 maxRows = quint32(std::max<qint64>(1, (qint64(64) << 20) / (qint64(p.width) * 4)));
        chunk = std::clamp<quint32>(chunk, 1, std::min(p.height, maxRows));
        std::vector<quint32> buf;
        try {
            buf.resize(size_t(p.width) * chunk);
        } catch (const std::bad_alloc&) {
            return kNoMemory;
        }
        std::vector<QRgb> rgb(p.width);
        return DecodeTwoPass(p, img, [&](auto&& sink) {
            char emsg[1024] = {};
            TIFFRGBAImage rgba;
            if (!TIFFRGBAImageBegin(&rgba, tif, 1, emsg))
                return kFileFormatError;
            // Asking for the orientation the file has stops libtiff from flipping rows; LoadPage
            // does the turning, and the picture would otherwise be turned twice.
            rgba.req_orientation = rgba.orientation; // rows in stored order
            int code = kSuccess;
            for (quint32 y0 = 0; y0 < p.height && code == kSuccess; y0 += chunk) {
                // The last band may be shorter: 100 rows in bands of 64 are read as 64 and 36.
                const quint32 n = std::min(chunk, p.height - y0);
                rgba.row_offset = int(y0);
                rgba.col_offset = 0;
                if (!TIFFRGBAImageGet(&rgba, buf.data(), p.width, n)) {
                    // Leaves the loop instead of returning, so that TIFFRGBAImageEnd below still
                    // frees the converter's state.
                    code = kFileReadError;
                    break;
                }
                for (quint32 r = 0; r < n; ++r) {
                    const quint32* s = buf.data() + size_t(r) * p.width;
                    for (quint32 x = 0; x < p.width; ++x)
                        rgb[x] = qRgb(int(TIFFGetR(s[x])), int(TIFFGetG(s[x])), int(TIFFGetB(s[x])));
                    sink(y0 + r, rgb.data());
                }
            }
            TIFFRGBAImageEnd(&rgba);
            return code;
        });
    }
};

TiffFile::TiffFile(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
TiffFile::~TiffFile() = default;

// Returns null with the reason in `code`. When libtiff cannot open the file, its existence decides
// between kFileFormatError and kFileNotFound.
std::unique_ptr<TiffFile> TiffFile::OpenPath(const QString& path, int& code)
{
    TIFFOpenOptions* opts = MakeOptions();
    TIFF* tif = TIFFOpenExt(QFile::encodeName(path).constData(), "r", opts);
    TIFFOpenOptionsFree(opts);
    if (!tif) {
        code = QFile::exists(path) ? kFileFormatError : kFileNotFound;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->tif = tif;
    code = kSuccess;
    return std::unique_ptr<TiffFile>(new TiffFile(std::move(impl)));
}

// Takes over the bytes and keeps them in the Impl, since libtiff goes on reading from them for as
// long as the file is open.
std::unique_ptr<TiffFile> TiffFile::OpenMemory(QByteArray bytes, int& code)
{
    auto impl = std::make_unique<Impl>();
    impl->memory = std::make_unique<MemoryStream>();
    impl->memory->bytes = std::move(bytes);
    TIFFOpenOptions* opts = MakeOptions();
    // The "m" in the mode turns memory mapping off, in line with MemMap. The stream has its own
    // heap block, so the pointer given to libtiff stays valid when ownership moves.
    impl->tif = TIFFClientOpenExt("memory", "rm", impl->memory.get(), MemRead, MemWrite, MemSeek, MemClose,
                                  MemSize, MemMap, MemUnmap, opts);
    TIFFOpenOptionsFree(opts);
    if (!impl->tif) {
        code = kFileFormatError;
        return nullptr;
    }
    code = kSuccess;
    return std::unique_ptr<TiffFile>(new TiffFile(std::move(impl)));
}

int TiffFile::PageCount() { return d->PageCount(); }

// Describes a page without decoding pixels. Width, height and resolution are those of the upright
// picture, while ViewPerspective reports the orientation stored in the file. BitsPerPixel is the
// file's depth, for example 8 * 3 = 24, not that of the loaded store.
int TiffFile::PageInfo(int page, FileInfo& info)
{
    int code = d->SelectPage(page);
    if (code != kSuccess)
        return code;
    PageDesc p;
    code = d->Describe(p);
    if (code != kSuccess)
        return code;
    info.Format = FormatTiff;
    info.Width = int(p.transposed ? p.height : p.width);
    info.Height = int(p.transposed ? p.width : p.height);
    info.BitsPerPixel = p.photometric == PHOTOMETRIC_YCBCR ? 24 : p.bps * p.spp;
    info.SizeMem = p.storeBytes;
    info.ViewPerspective = p.orientation;
    info.PageNumber = page;
    info.TotalPages = d->PageCount();
    info.XResolution = p.xdpi;
    info.YResolution = p.ydpi;
    return kSuccess;
}

// `info` is filled before decoding and so may be set even when a later step fails; `out` is
// assigned only at the end and keeps its old page on failure.
int TiffFile::LoadPage(int page, BitmapHandle& out, FileInfo& info)
{
    int code = PageInfo(page, info);
    if (code != kSuccess)
        return code;
    // PageInfo keeps its description to itself, so the directory is selected and described again
    // for the decoders.
    if (!TIFFSetDirectory(d->tif, tdir_t(page - 1)))
        return kFileFormatError;
    PageDesc p;
    code = d->Describe(p);
    if (code != kSuccess)
        return code;
    QImage img;
    switch (p.path) {
    case Path::Bilevel: code = d->DecodeBilevel(p, img); break;
    case Path::Grey8:
    case Path::GreyPalette8: code = d->DecodeGrey(p, img); break;
    case Path::Palette8: code = d->DecodePalette(p, img); break;
    case Path::Rgb8: code = d->DecodeRgb(p, img); break;
    case Path::Rgba: code = d->DecodeRgba(p, img); break;
    }
    if (code != kSuccess)
        return code;
    if (p.orientation != ORIENTATION_TOPLEFT) {
        // From here on the image is upright, which is why the result below is marked TopLeft
        // whatever the file said.
        img = ToTopLeft(img, p.orientation);
        if (img.isNull())
            return kNoMemory;
    }
    BitmapHandle result;
    result.Image = std::move(img);
    result.BitsPerPixel = 8;
    result.ViewPerspective = TopLeft;
    result.XResolution = p.xdpi;
    result.YResolution = p.ydpi;
    out = std::move(result);
    return kSuccess;
}

// Builds a little-endian, one-page TIFF: header, directory, two resolution fractions, then the
// data unchanged. The result is empty when the file would pass the reach of 32-bit offsets.
QByteArray WrapG4InTiff(const QByteArray& g4, quint32 width, quint32 height, int orientation, int dpi)
{
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    constexpr quint16 kShort = 3, kLong = 4, kRational = 5;
    constexpr int kEntries = 13;
    constexpr quint32 ifdOffset = 8;
    // The directory is a 2-byte count, 13 entries of 12 bytes and a 4-byte link: 8 + 2 + 156 + 4 =
    // 170. Two 8-byte fractions follow, so the data starts at 186. A new entry needs kEntries
    // raised, or the offsets go wrong.
    constexpr quint32 rationalOffset = ifdOffset + 2 + kEntries * 12 + 4;
    constexpr quint32 dataOffset = rationalOffset + 16;
    if (quint64(g4.size()) + dataOffset > 0xffffffffull)
        return {};
    // TIFF wants entries in ascending tag order. Rows per strip (278) equals the height, so the
    // data is one strip and a single offset and length describe it.
    const Entry entries[kEntries] = {
        {256, kLong, 1, width},
        {257, kLong, 1, height},
        {258, kShort, 1, 1},
        {259, kShort, 1, COMPRESSION_CCITTFAX4},
        {262, kShort, 1, PHOTOMETRIC_MINISWHITE},
        {273, kLong, 1, dataOffset},
        {274, kShort, 1, quint32(orientation)},
        {277, kShort, 1, 1},
        {278, kLong, 1, height},
        {279, kLong, 1, quint32(g4.size())},
        {282, kRational, 1, rationalOffset},
        {283, kRational, 1, rationalOffset + 8},
        {296, kShort, 1, RESUNIT_INCH},
    };
    // The zero fill also supplies the link after the last entry, where 0 means no further
    // directory.
    QByteArray out(qsizetype(dataOffset), '\0');
    uchar* b = reinterpret_cast<uchar*>(out.data());
    b[0] = 'I';
    b[1] = 'I';
    qToLittleEndian<quint16>(42, b + 2);
    qToLittleEndian<quint32>(ifdOffset, b + 4);
    qToLittleEndian<quint16>(kEntries, b + ifdOffset);
    uchar* e = b + ifdOffset + 2;
    for (const Entry& entry : entries) {
        qToLittleEndian<quint16>(entry.tag, e);
        qToLittleEndian<quint16>(entry.type, e + 2);
        qToLittleEndian<quint32>(entry.count, e + 4);
        // A short value sits in the first two bytes of the 4-byte value field; the other two stay
        // 0 from the fill.
        if (entry.type == kShort)
            qToLittleEndian<quint16>(quint16(entry.value), e + 8);
        else
            qToLittleEndian<quint32>(entry.value, e + 8);
        e += 12;
    }
    for (int i = 0; i < 2; ++i) {
        // Resolution is written as a fraction over 1, 300 dpi as 300/1, for both axes. A dpi of 0
        // or less becomes 1.
        qToLittleEndian<quint32>(quint32(std::max(dpi, 1)), b + rationalOffset + i * 8);
        qToLittleEndian<quint32>(1, b + rationalOffset + i * 8 + 4);
    }
    out.append(g4);
    return out;
}

} // namespace platform::imaging
