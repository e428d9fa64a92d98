/*
 * Turns, resizes, sharpens and recolours pages, counts their colours and draws scaled views of
 * them. KindOf sorts an image into grey, palette or RGB, which decides whether an operation may
 * blend pixels or has to pick whole ones, because palette indexes cannot be averaged. Rotating,
 * sizing and sharpening fill a separate image row by row and move it into the page after the last
 * progress step, so a cancelled or failed call leaves the page as it was. ScaleForDisplay changes
 * no page and returns a new image.
 */
#include "platform/imaging/raster_ops.h"

#include "platform/imaging/colour_reduce.h"
#include "platform/imaging/raster_file.h"
#include "platform/core/numbers.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace platform::imaging {

namespace {

// How an operation reads a page: grey levels, palette indexes or RGB.
enum class Kind { Grey, Palette, Rgb };

// An indexed image counts as grey when its table is grey, so its levels can be blended. Mono and
// any format not named here also count as grey and are read through their grey value, even if a
// mono table holds colours.
Kind KindOf(const QImage& img)
{
    switch (img.format()) {
    case QImage::Format_Indexed8: return IsGreyTable(img.colorTable()) ? Kind::Grey : Kind::Palette;
    case QImage::Format_RGB888: return Kind::Rgb;
    default: return Kind::Grey;
    }
}

// The leftmost pixel is the highest bit of its byte: x = 10 lies in byte 1 and is shifted down by
// 5.
inline int MonoBit(const uchar* line, int x) { return (line[x >> 3] >> (7 - (x & 7))) & 1; }
inline void SetMonoBit(uchar* line, int x, int bit)
{
    const uchar mask = uchar(0x80 >> (x & 7));
    if (bit)
        line[x >> 3] |= mask;
    else
        line[x >> 3] &= uchar(~mask);
}

// Reports progress once per percent; false when the caller cancels.
class Progress {
public:
    // Keeps only a reference to the function, so the caller's function must outlive this object.
    // The floor of 1 prevents a division by zero.
    Progress(const ProgressFn& fn, int total) : fFn(fn), fTotal(std::max(total, 1)) {}
    bool Step(int done)
    {
        if (!fFn)
            return true;
        // The 64-bit product keeps done * 100 from overflowing. With 300 rows, rows 0 to 2 all
        // give 0 percent and make one call; row 3 makes the next.
        const int percent = int(qint64(done) * 100 / fTotal);
        if (percent == fLast)
            return true;
        fLast = percent;
        return fFn(percent);
    }

private:
    const ProgressFn& fFn;
    int fTotal;
    // -1 is no possible percentage, so 0 percent is reported too.
    int fLast = -1;
};

// The nearest entry of a palette to any colour, cached per 15-bit bin.
class NearestPalette {
public:
    // 32768 bins are 5 bits for each of three channels, and -1 marks a bin not yet worked out.
    // Calls fill the cache, so one object must not be shared between threads without a lock.
    explicit NearestPalette(QList<QRgb> table) : fTable(std::move(table)), fLut(32768, -1) {}
    uchar operator()(int r, int g, int b)
    {
        // Keeps the top five bits of each channel: (255, 128, 8) gives 31, 16 and 1, thus bin
        // 32257.
        const int bin = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        qint16& cached = fLut[size_t(bin)];
        // The first colour to reach a bin settles the entry for all colours in it, so later calls
        // cost one lookup.
        if (cached < 0) {
            int best = 0, bestDist = INT_MAX;
            for (int i = 0; i < fTable.size(); ++i) {
                const int dr = qRed(fTable[i]) - r, dg = qGreen(fTable[i]) - g, db = qBlue(fTable[i]) - b;
                const int dist = dr * dr + dg * dg + db * db;
                // The strict comparison gives a tie to the lower index. An empty table yields
                // index 0.
                if (dist < bestDist) {
                    bestDist = dist;
                    best = i;
                }
            }
            cached = qint16(best);
        }
        return uchar(cached);
    }

private:
    QList<QRgb> fTable;
    std::vector<qint16> fLut;
};

// Channels of a pixel: one grey level or three RGB values.
inline void Fetch(const QImage& img, Kind kind, int x, int y, int* v)
{
    // The caller must keep x and y within the image. `v` needs room for three values for RGB;
    // otherwise only v[0] is written. A palette page would give its grey value here, not its
    // index, so the operations below read palette pixels themselves.
    if (kind == Kind::Rgb) {
        const uchar* p = img.constScanLine(y) + 3 * x;
        v[0] = p[0];
        v[1] = p[1];
        v[2] = p[2];
    } else {
        v[0] = GreyAt(img, x, y);
    }
}

QImage NewLike(Kind kind, int w, int h)
{
    // The pixels start out undefined, so the caller has to write each one. An indexed image also
    // has no colour table until the caller sets it.
    return QImage(w, h, kind == Kind::Rgb ? QImage::Format_RGB888
                        : kind == Kind::Palette ? QImage::Format_Indexed8
                                                : QImage::Format_Grayscale8);
}

inline void Store(QImage& img, Kind kind, int x, uchar* line, const int* v)
{
    Q_UNUSED(img);
    // Values must already lie in 0..255, as the cast to a byte would wrap them around.
    if (kind == Kind::Rgb) {
        line[3 * x] = uchar(v[0]);
        line[3 * x + 1] = uchar(v[1]);
        line[3 * x + 2] = uchar(v[2]);
    } else {
        line[x] = uchar(v[0]);
    }
}

// Copies the pixel (sx, sy) of src to (x, y) of dst; both of one format.
inline void CopyPixel(const QImage& src, int sx, int sy, QImage& dst, uchar* dline, int x)
{
    // Raw values are copied, not colours, so the two images need the same colour table as well as
    // the same format.
    switch (src.depth()) {
    case 1: SetMonoBit(dline, x, MonoBit(src.constScanLine(sy), sx)); break;
    case 8: dline[x] = src.constScanLine(sy)[sx]; break;
    default: {
        const int bpp = src.depth() / 8;
        std::memcpy(dline + x * bpp, src.constScanLine(sy) + sx * bpp, size_t(bpp));
    }
    }
    Q_UNUSED(dst);
}

// True when a w x h store of `depth` bits per pixel is within the page
// limit; checked before a new page is allocated.
bool WithinStoreLimit(int w, int h, int depth)
{
    // StoreBytes answers -1 for sizes it cannot represent, which would pass the limit test if it
    // were not excluded first.
    const qint64 bytes = StoreBytes(w, h, depth);
    return bytes >= 0 && bytes <= MaxStoreBytes();
}

// Same format, colour table and density as `src`, but with undefined pixels. A null result means
// that the image could not be allocated.
QImage BlankLike(const QImage& src, int w, int h)
{
    QImage out(w, h, src.format());
    if (out.isNull())
        return out;
    out.setColorTable(src.colorTable());
    out.setDotsPerMeterX(src.dotsPerMeterX());
    out.setDotsPerMeterY(src.dotsPerMeterY());
    return out;
}

int ColourIndexFor(QList<QRgb>& table, QRgb fill)
{
    // The search compares the alpha bits too, so the fill is made opaque to match opaque entries.
    fill |= 0xff000000u;
    const int at = int(table.indexOf(fill));
    if (at >= 0)
        return at;
    // The new entry goes into the caller's table, which the caller must then give to the output
    // image, or the index returned names no colour. A full table of 256 yields the nearest
    // existing entry instead.
    if (table.size() < 256) {
        table.push_back(fill);
        return int(table.size()) - 1;
    }
    NearestPalette nearest(table);
    return nearest(qRed(fill), qGreen(fill), qBlue(fill));
}

// Bilinear turn of a grey page (bilevel or 8-bit) into `out` (8-bit grey):
// output pixel (x, y) samples the source at (sx0 + x*c + y*s, sy0 - x*s + y*c).
template <bool Mono>
bool TurnGreyRows(const QImage& src, QImage& out, double c, double s, double sx0, double sy0, int fill,
                  Progress& report)
{
    const int W = src.width(), H = src.height();
    int levels[256];
    // Translates stored values to grey once, so the inner loop needs no colour lookup. Grayscale8
    // values stand for themselves, and indexes beyond the table read as 0.
    for (int i = 0; i < 256; ++i)
        levels[i] = src.format() == QImage::Format_Grayscale8 ? i : i < src.colorCount() ? qGray(src.color(i)) : 0;
    const uchar* bits = src.constBits();
    const qsizetype bpl = src.bytesPerLine();
    auto grey = [&](int px, int py) {
        // As unsigned, -1 becomes a huge number, so one comparison per axis catches both sides.
        // Neighbours outside the page count as fill, which gives the turned edges a smooth border.
        if (unsigned(px) >= unsigned(W) || unsigned(py) >= unsigned(H))
            return fill;
        const uchar* l = bits + py * bpl;
        return levels[Mono ? (l[px >> 3] >> (7 - (px & 7))) & 1 : l[px]];
    };
    // Source positions in 32.32 fixed point: exact enough over any row, and
    // the pixel and its 8-bit weight come out by shifts.
    constexpr double kOne = 4294967296.0;
    const qint64 stepX = qint64(std::llround(c * kOne)), stepY = qint64(std::llround(-s * kOne));
    for (int y = 0; y < out.height(); ++y) {
        if (!report.Step(y))
            return false;
        uchar* line = out.scanLine(y);
        // Each row starts from freshly computed positions, so the rounding of the steps adds up
        // along one row only. At up to 2^-33 pixel per step, 30,000 pixels drift by less than
        // 0.00001 pixel.
        qint64 fxp = qint64(std::llround((sx0 + y * s) * kOne));
        qint64 fyp = qint64(std::llround((sy0 + y * c) * kOne));
        for (int x = 0; x < out.width(); ++x, fxp += stepX, fyp += stepY) {
            // The right shift rounds down for negative positions too: -0.25 gives pixel -1, and
            // the weight below becomes 192 of 256.
            const int x0 = int(fxp >> 32), y0 = int(fyp >> 32);
            // Position -1 is let through because its right or lower neighbour can still be on the
            // page.
            if (x0 < -1 || y0 < -1 || x0 >= W || y0 >= H) {
                line[x] = uchar(fill);
                continue;
            }
            const int fx = int((fxp >> 24) & 0xFF), fy = int((fyp >> 24) & 0xFF);
            const int a = grey(x0, y0), b = grey(x0 + 1, y0), d = grey(x0, y0 + 1), e = grey(x0 + 1, y0 + 1);
            const int top = a * (256 - fx) + b * fx, bottom = d * (256 - fx) + e * fx;
            // The weights of both directions multiply to 65536, hence the shift by 16, and 32768
            // rounds to nearest. With 100 above, 200 below and fy = 64, the sum is 8,192,000 and
            // the result 125.
            line[x] = uchar((top * (256 - fy) + bottom * fy + 32768) >> 16);
        }
    }
    return true;
}

} // namespace

int GreyAt(const QImage& image, int x, int y)
{
    // Coordinates are not checked here. Indexed and mono values go through the colour table, so
    // the result is a brightness and not the stored value.
    const uchar* line = image.constScanLine(y);
    switch (image.format()) {
    case QImage::Format_Mono: return qGray(image.color(MonoBit(line, x)));
    case QImage::Format_Grayscale8: return line[x];
    case QImage::Format_Indexed8: return qGray(image.color(line[x]));
    case QImage::Format_RGB888: return qGray(line[3 * x], line[3 * x + 1], line[3 * x + 2]);
    default: return qGray(image.pixel(x, y));
    }
}

QImage ToTopLeft(const QImage& src, int from)
{
    // Values outside 1..8 are treated as already upright instead of as an error.
    if (from < 1 || from > 8 || from == TopLeft)
        return src;
    const int W = src.width(), H = src.height();
    // Orientations 5 to 8 exchange rows and columns, so the output swaps width and height.
    const bool transposed = from >= 5;
    QImage out = BlankLike(src, transposed ? H : W, transposed ? W : H);
    if (out.isNull())
        return out;
    for (int y = 0; y < out.height(); ++y) {
        uchar* dline = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            // Works backwards from each output pixel to its source, so no output pixel is left
            // unwritten. For RightTop with a source 3 wide and 2 high, output (0, 0) takes source
            // (0, 1), the bottom left pixel: a quarter turn clockwise.
            int sx = x, sy = y;
            switch (from) {
            case TopRight: sx = W - 1 - x; break;
            case BottomRight: sx = W - 1 - x; sy = H - 1 - y; break;
            case BottomLeft: sy = H - 1 - y; break;
            case LeftTop: sx = y; sy = x; break;
            case RightTop: sx = y; sy = H - 1 - x; break;
            case RightBottom: sx = W - 1 - y; sy = H - 1 - x; break;
            case LeftBottom: sx = W - 1 - y; sy = x; break;
            default: break;
            }
            CopyPixel(src, sx, sy, out, dline, x);
        }
    }
    // BlankLike copied the densities unswapped, but the axes have changed places.
    if (transposed) {
        out.setDotsPerMeterX(src.dotsPerMeterY());
        out.setDotsPerMeterY(src.dotsPerMeterX());
    }
    return out;
}

// The angle is in hundredths of a degree, positive clockwise. Quarter turns move pixels exactly;
// other angles resample onto a larger canvas.
int RotateBitmap(BitmapHandle& page, int hundredths, QRgb fill, const ProgressFn& progress)
{
    if (!page.Allocated())
        return kNoBitmap;
    // Brings any angle into 0..35999: -9000 becomes 27000, and a full turn becomes 0 and changes
    // nothing.
    const int turn = ((hundredths % 36000) + 36000) % 36000;
    if (turn == 0)
        return kSuccess;
    if (turn % 9000 == 0) {
        // Borrows the orientation mapping: a page stored as RightTop is put upright by a quarter
        // turn clockwise, and LeftBottom by one the other way.
        const int orientation = turn == 9000 ? RightTop : turn == 18000 ? BottomRight : LeftBottom;
        if (progress && !progress(0))
            return kUserAbort;
        QImage out = ToTopLeft(page.Image, orientation);
        if (out.isNull())
            return kNoMemory;
        if (progress && !progress(100))
            return kUserAbort;
        page.Image = std::move(out);
        // The horizontal and vertical resolution trade places with the axes; a half turn keeps
        // both.
        if (turn != 18000)
            std::swap(page.XResolution, page.YResolution);
        return kSuccess;
    }

    // Any other angle: the picture turns about its centre into an enlarged
    // canvas of Round(W*|cos a| + H*|sin a|) x Round(W*|sin a| + H*|cos a|)
    // pixels (Round: halves to even); uncovered pixels get the fill.
    const QImage& src = page.Image;
    const int W = src.width(), H = src.height();
    const double a = turn / 100.0 * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // A 100 x 50 page turned by 30 degrees needs 86.6 + 25 = 111.6, so 112 pixels across, and 50 +
    // 43.3 = 93.3, so 93 down.
    const int outW = std::max(1, platform::RoundToInt(W * std::abs(c) + H * std::abs(s)));
    const int outH = std::max(1, platform::RoundToInt(W * std::abs(s) + H * std::abs(c)));
    const Kind kind = KindOf(src);
    // Blending makes a 1-bit page 8-bit, so the limit is tested with the output's depth and not
    // the source's.
    if (!WithinStoreLimit(outW, outH, kind == Kind::Rgb ? 24 : 8))
        return kNoMemory;
    QImage out = NewLike(kind, outW, outH);
    if (out.isNull())
        return kNoMemory;
    int fillV[3] = {qGray(fill), 0, 0};
    if (kind == Kind::Rgb) {
        fillV[0] = qRed(fill);
        fillV[1] = qGreen(fill);
        fillV[2] = qBlue(fill);
    } else if (kind == Kind::Palette) {
        QList<QRgb> table = src.colorTable();
        // `table` is a copy that may grow by one entry, so it is set on the output while the
        // source page keeps its own table.
        fillV[0] = ColourIndexFor(table, fill);
        out.setColorTable(table);
    }
    const int nc = kind == Kind::Rgb ? 3 : 1;
    // Inverse mapping: the output pixel's centre, relative to the output
    // centre, turned back by -a (y grows downwards, so a positive angle turns
    // clockwise on screen) and moved to the source centre.
    const double ocx = outW / 2.0, ocy = outH / 2.0, scx = W / 2.0, scy = H / 2.0;
    Progress report(progress, outH);
    // Mono and 8-bit grey pages take the fixed-point loop; palette, RGB and other grey formats go
    // through the general loop further down.
    if (kind == Kind::Grey && (src.format() == QImage::Format_Mono || src.depth() == 8)) {
        // Source of output pixel (0, 0); each step right adds (c, -s), each
        // step down (s, c).
        const double dx = 0.5 - ocx, dy = 0.5 - ocy;
        // The 0.5 added to dx and dy aims at the pixel's centre, and the 0.5 taken off at the end
        // returns to index coordinates, where a whole number is a pixel centre. With no turn and
        // equal sizes, (0, 0) maps to (0, 0).
        const double sx0 = dx * c + dy * s + scx - 0.5, sy0 = -dx * s + dy * c + scy - 0.5;
        const bool done = src.format() == QImage::Format_Mono
                              ? TurnGreyRows<true>(src, out, c, s, sx0, sy0, fillV[0], report)
                              : TurnGreyRows<false>(src, out, c, s, sx0, sy0, fillV[0], report);
        // Reporting the last step before the move lets a cancel at 100 percent still leave the
        // page unchanged.
        if (!done || !report.Step(outH))
            return kUserAbort;
        // `src` refers to page.Image, so it must not be read as the source after this move.
        page.Image = std::move(out);
        page.BitsPerPixel = std::max(page.BitsPerPixel, 8);
        return kSuccess;
    }
    for (int y = 0; y < outH; ++y) {
        if (!report.Step(y))
            return kUserAbort;
        uchar* line = out.scanLine(y);
        const double dy = y + 0.5 - ocy;
        for (int x = 0; x < outW; ++x) {
            const double dx = x + 0.5 - ocx;
            const double sx = dx * c + dy * s + scx - 0.5;
            const double sy = -dx * s + dy * c + scy - 0.5;
            int v[3];
            if (kind == Kind::Palette) {
                // Takes the nearest source pixel, because the average of two indexes would name an
                // unrelated colour.
                const int nx = int(std::floor(sx + 0.5)), ny = int(std::floor(sy + 0.5));
                v[0] = nx >= 0 && ny >= 0 && nx < W && ny < H ? src.constScanLine(ny)[nx] : fillV[0];
                line[x] = uchar(v[0]);
                continue;
            }
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            if (x0 < -1 || y0 < -1 || x0 >= W || y0 >= H) {
                Store(out, kind, x, line, fillV);
                continue;
            }
            const double fx = sx - x0, fy = sy - y0;
            double acc[3] = {0, 0, 0};
            // Bit 0 of k selects the right neighbour and bit 1 the lower one. The four weights add
            // up to 1: for fx = 0.25 and fy = 0.5 they are 0.375, 0.125, 0.375 and 0.125.
            for (int k = 0; k < 4; ++k) {
                const int px = x0 + (k & 1), py = y0 + (k >> 1);
                const double wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                int pv[3];
                if (px >= 0 && py >= 0 && px < W && py < H)
                    Fetch(src, kind, px, py, pv);
                else
                    std::copy(fillV, fillV + 3, pv);
                for (int ch = 0; ch < nc; ++ch)
                    acc[ch] += wgt * pv[ch];
            }
            for (int ch = 0; ch < nc; ++ch)
                v[ch] = std::clamp(int(std::lround(acc[ch])), 0, 255);
            Store(out, kind, x, line, v);
        }
    }
    if (!report.Step(outH))
        return kUserAbort;
    page.Image = std::move(out);
    // Grey output has 8 bits whatever the source had, whereas a palette page keeps the depth it
    // reported.
    if (kind != Kind::Palette && page.BitsPerPixel < 8)
        page.BitsPerPixel = 8;
    return kSuccess;
}

// With `flags` 0, or on a palette page, whole pixels are picked and the format stays. Otherwise
// pixels are blended: bilinear when neither side shrinks, area averages when one does.
int SizeBitmap(BitmapHandle& page, int width, int height, int flags, const ProgressFn& progress)
{
    if (!page.Allocated())
        return kNoBitmap;
    // A size that no store could represent is a wrong argument; one that is merely over the page
    // limit gives kNoMemory below.
    if (width < 1 || height < 1 || StoreBytes(width, height, 24) < 0)
        return kInvalidParameter;
    const QImage& src = page.Image;
    const int W = src.width(), H = src.height();
    const Kind kind = KindOf(src);
    const bool resample = flags != 0 && kind != Kind::Palette;
    // Picking pixels keeps the source depth, while blending turns a 1-bit page into 8-bit grey,
    // which needs about eight times the bytes.
    if (!WithinStoreLimit(width, height, !resample ? src.depth() : kind == Kind::Rgb ? 24 : 8))
        return kNoMemory;
    QImage out = resample ? NewLike(kind, width, height) : BlankLike(src, width, height);
    if (out.isNull())
        return kNoMemory;
    const int nc = kind == Kind::Rgb ? 3 : 1;
    const bool enlarge = width >= W && height >= H;
    Progress report(progress, height);
    for (int y = 0; y < height; ++y) {
        if (!report.Step(y))
            return kUserAbort;
        uchar* line = out.scanLine(y);
        if (!resample) {
            // The 64-bit product avoids overflow on large pages. Going from 4 to 8 rows, output
            // row 5 takes source row 5 * 4 / 8 = 2.
            const int sy = int(qint64(y) * H / height);
            for (int x = 0; x < width; ++x)
                CopyPixel(src, int(qint64(x) * W / width), sy, out, line, x);
            continue;
        }
        if (enlarge) {
            // Aligns pixel centres instead of corners. Going from 2 to 4 rows, row 0 maps to
            // -0.25, which the clamps turn into source row 0 alone, and row 1 maps to 0.25, a
            // quarter of the way to source row 1.
            const double sy = (y + 0.5) * H / height - 0.5;
            const int y0 = std::clamp(int(std::floor(sy)), 0, H - 1), y1 = std::min(y0 + 1, H - 1);
            const double fy = std::clamp(sy - y0, 0.0, 1.0);
            for (int x = 0; x < width; ++x) {
                const double sx = (x + 0.5) * W / width - 0.5;
                const int x0 = std::clamp(int(std::floor(sx)), 0, W - 1), x1 = std::min(x0 + 1, W - 1);
                const double fx = std::clamp(sx - x0, 0.0, 1.0);
                int p00[3], p01[3], p10[3], p11[3], v[3];
                Fetch(src, kind, x0, y0, p00);
                Fetch(src, kind, x1, y0, p01);
                Fetch(src, kind, x0, y1, p10);
                Fetch(src, kind, x1, y1, p11);
                for (int ch = 0; ch < nc; ++ch)
                    v[ch] = std::clamp(int(std::lround((p00[ch] * (1 - fx) + p01[ch] * fx) * (1 - fy) +
                                                       (p10[ch] * (1 - fx) + p11[ch] * fx) * fy)),
                                       0, 255);
                Store(out, kind, x, line, v);
            }
            continue;
        }
        // Area average over the source pixels the output pixel covers.
        const int sy0 = int(qint64(y) * H / height);
        // The end of one box is the start of the next, so no row is counted twice when shrinking:
        // 10 rows onto 4 give 0-2, 2-5, 5-7 and 7-10, ends excluded. The minimum of one row serves
        // the case where only the width shrinks.
        const int sy1 = std::max(sy0 + 1, int(qint64(y + 1) * H / height));
        for (int x = 0; x < width; ++x) {
            const int sx0 = int(qint64(x) * W / width);
            const int sx1 = std::max(sx0 + 1, int(qint64(x + 1) * W / width));
            qint64 acc[3] = {0, 0, 0};
            for (int yy = sy0; yy < sy1; ++yy)
                for (int xx = sx0; xx < sx1; ++xx) {
                    int pv[3];
                    Fetch(src, kind, xx, yy, pv);
                    for (int ch = 0; ch < nc; ++ch)
                        acc[ch] += pv[ch];
                }
            // At least 1, since each box covers at least one row and one column. Adding n / 2
            // before the division rounds to nearest.
            const qint64 n = qint64(sy1 - sy0) * (sx1 - sx0);
            int v[3];
            for (int ch = 0; ch < nc; ++ch)
                v[ch] = int((acc[ch] + n / 2) / n);
            Store(out, kind, x, line, v);
        }
    }
    if (!report.Step(height))
        return kUserAbort;
    page.Image = std::move(out);
    return kSuccess;
}

// Moves each pixel away from the mean of its 3 x 3 neighbourhood for a positive `change`, and
// towards it for a negative one. Neighbours are read from the untouched source, so the order of
// the rows does not affect the result.
int SharpenBitmap(BitmapHandle& page, int change, const ProgressFn& progress)
{
    if (!page.Allocated())
        return kNoBitmap;
    if (change < -1000 || change > 1000)
        return kInvalidParameter;
    if (change == 0)
        return kSuccess;
    const QImage& src = page.Image;
    const int W = src.width(), H = src.height();
    const Kind kind = KindOf(src);
    // A palette page keeps its table, and its sharpened colours are matched to the entries already
    // there.
    QImage out = kind == Kind::Palette ? BlankLike(src, W, H) : NewLike(kind, W, H);
    if (out.isNull())
        return kNoMemory;
    // The two signs have different scales: 1000 gives a factor of 10, but -1000 gives -1, which
    // replaces a pixel by exactly the mean.
    const double amount = change > 0 ? change / 100.0 : change / 1000.0;
    std::unique_ptr<NearestPalette> nearest;
    if (kind == Kind::Palette)
        nearest = std::make_unique<NearestPalette>(src.colorTable());
    // Palette pixels are worked on as three colour channels here, unlike in rotation, where they
    // stay single indexes.
    const int nc = kind == Kind::Grey ? 1 : 3;
    auto channels = [&](int x, int y, int* v) {
        if (kind == Kind::Palette) {
            const QRgb c = src.color(src.constScanLine(y)[x]);
            v[0] = qRed(c);
            v[1] = qGreen(c);
            v[2] = qBlue(c);
        } else {
            Fetch(src, kind, x, y, v);
        }
    };
    Progress report(progress, H);
    for (int y = 0; y < H; ++y) {
        if (!report.Step(y))
            return kUserAbort;
        uchar* line = out.scanLine(y);
        for (int x = 0; x < W; ++x) {
            int centre[3];
            channels(x, y, centre);
            int sum[3] = {0, 0, 0};
            int n = 0;
            // The window is cut off at the page's edges, and `n` counts what is left: 9 pixels
            // inside, 6 along an edge and 4 in a corner of a page at least two pixels each way.
            for (int yy = std::max(0, y - 1); yy <= std::min(H - 1, y + 1); ++yy)
                for (int xx = std::max(0, x - 1); xx <= std::min(W - 1, x + 1); ++xx) {
                    int pv[3];
                    channels(xx, yy, pv);
                    for (int ch = 0; ch < nc; ++ch)
                        sum[ch] += pv[ch];
                    ++n;
                }
            int v[3];
            for (int ch = 0; ch < nc; ++ch) {
                const double mean = double(sum[ch]) / n;
                // With a centre of 120 and a mean of 100, a change of 500 gives 120 + 5 * 20 =
                // 220, and -500 gives 120 - 0.5 * 20 = 110.
                v[ch] = std::clamp(int(std::lround(centre[ch] + amount * (centre[ch] - mean))), 0, 255);
            }
            if (kind == Kind::Palette)
                line[x] = (*nearest)(v[0], v[1], v[2]);
            else
                Store(out, kind, x, line, v);
        }
    }
    if (!report.Step(H))
        return kUserAbort;
    page.Image = std::move(out);
    return kSuccess;
}

int GrayScaleBitmap(BitmapHandle& page, int bits)
{
    if (!page.Allocated())
        return kNoBitmap;
    if (bits != 8)
        return kBitsPerPixelError;
    QImage& img = page.Image;
    switch (img.format()) {
    // A mono page stays packed at one bit; only its two table colours turn grey. It still reports
    // 8 bits per pixel afterwards.
    case QImage::Format_Mono: {
        QList<QRgb> table = img.colorTable();
        for (QRgb& c : table)
            c = qRgb(qGray(c), qGray(c), qGray(c));
        img.setColorTable(table);
        break;
    }
    case QImage::Format_Grayscale8: break;
    // Built apart from the page, so a failed allocation leaves it unchanged. Even an indexed page
    // with a grey table is rewritten, so that its bytes become the levels themselves.
    default: {
        QImage out(img.width(), img.height(), QImage::Format_Grayscale8);
        if (out.isNull())
            return kNoMemory;
        for (int y = 0; y < img.height(); ++y) {
            uchar* line = out.scanLine(y);
            for (int x = 0; x < img.width(); ++x)
                line[x] = uchar(GreyAt(img, x, y));
        }
        img = std::move(out);
    }
    }
    page.BitsPerPixel = 8;
    return kSuccess;
}

int ColorResBitmap(BitmapHandle& page, int bits)
{
    if (!page.Allocated())
        return kNoBitmap;
    QImage& img = page.Image;
    switch (bits) {
    case 8:
        // Only RGB pages need reducing. Mono and 8-bit pages keep their store, and just the
        // reported depth changes.
        if (img.format() == QImage::Format_RGB888) {
            // Reducing into a second handle keeps the page intact on failure and its other fields
            // intact on success, since only the image is taken over.
            BitmapHandle reduced;
            const int code = StoreFromImage(img, reduced);
            if (code != kSuccess)
                return code;
            img = std::move(reduced.Image);
        }
        break;
    case 24: {
        QImage out = img.convertToFormat(QImage::Format_RGB888);
        if (out.isNull())
            return kNoMemory;
        img = std::move(out);
        break;
    }
    case 1: {
        // A page that is already mono keeps its bits and its own two colours.
        if (img.format() != QImage::Format_Mono) {
            QImage out(img.width(), img.height(), QImage::Format_Mono);
            if (out.isNull())
                return kNoMemory;
            out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            for (int y = 0; y < img.height(); ++y) {
                uchar* line = out.scanLine(y);
                // Grey 127 becomes black and 128 white, matching the table set above with black at
                // 0. All visible bits are written, as the new image starts undefined.
                for (int x = 0; x < img.width(); ++x)
                    SetMonoBit(line, x, GreyAt(img, x, y) >= 128);
            }
            img = std::move(out);
        }
        break;
    }
    default: return kBitsPerPixelError;
    }
    // Reached only after the conversion succeeded, so a failed call leaves the reported depth
    // alone.
    page.BitsPerPixel = bits;
    return kSuccess;
}

bool IsGrayScaleBitmap(const BitmapHandle& page)
{
    if (!page.Allocated())
        return false;
    const QImage& img = page.Image;
    switch (img.format()) {
    case QImage::Format_Grayscale8: return true;
    case QImage::Format_Mono:
    // Judged by the table alone, whether or not any pixel uses its entries.
    case QImage::Format_Indexed8: return IsGreyTable(img.colorTable());
    default:
        // Steps three bytes per pixel, so it relies on the page being RGB888. It returns at the
        // first pixel whose channels differ.
        for (int y = 0; y < img.height(); ++y) {
            const uchar* p = img.constScanLine(y);
            for (int x = 0; x < img.width(); ++x, p += 3)
                if (p[0] != p[1] || p[1] != p[2])
                    return false;
        }
        return true;
    }
}

// Counts the different colours that pixels actually use, not the entries of the table; -1 means
// there is no page.
int BitmapColorCount(const BitmapHandle& page)
{
    if (!page.Allocated())
        return -1;
    const QImage& img = page.Image;
    const int W = img.width(), H = img.height();
    if (img.format() == QImage::Format_Mono) {
        bool used[2] = {false, false};
        const int full = W / 8, rest = W % 8;
        // Selects the pixels in a row's last, partly filled byte: for rest = 3 the mask is 0xE0.
        // The padding bits after them may hold anything and must not count as pixels.
        const uchar restMask = uchar(0xFF00 >> rest);
        for (int y = 0; y < H && !(used[0] && used[1]); ++y) {
            const uchar* line = img.constScanLine(y);
            for (int i = 0; i < full; ++i) {
                // Whole bytes suffice: any byte other than 0 holds a 1, and any byte other than
                // 0xFF holds a 0. The row loop ends once both have been seen.
                used[1] = used[1] || line[i] != 0;
                used[0] = used[0] || line[i] != 0xFF;
            }
            if (rest) {
                const uchar b = line[full] & restMask;
                used[1] = used[1] || b != 0;
                used[0] = used[0] || b != restMask;
            }
        }
        // A set, because both table entries may hold the same colour, which then counts once.
        std::unordered_set<QRgb> colours;
        for (int i = 0; i < 2; ++i)
            if (used[i])
                colours.insert(img.color(i));
        return int(colours.size());
    }
    if (img.depth() == 8) {
        bool used[256] = {};
        for (int y = 0; y < H; ++y) {
            const uchar* line = img.constScanLine(y);
            for (int x = 0; x < W; ++x)
                used[line[x]] = true;
        }
        if (img.format() == QImage::Format_Grayscale8)
            return int(std::count(used, used + 256, true));
        // Different indexes can share a colour, so colours are gathered and not indexes. Indexes
        // beyond the table have no colour and are left out.
        std::unordered_set<QRgb> colours;
        for (int i = 0; i < 256; ++i)
            if (used[i] && i < img.colorCount())
                colours.insert(img.color(i));
        return int(colours.size());
    }
    std::unordered_set<quint32> colours;
    for (int y = 0; y < H; ++y) {
        const uchar* p = img.constScanLine(y);
        for (int x = 0; x < W; ++x, p += 3)
            colours.insert(quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2]);
    }
    return int(colours.size());
}

// `origin` is the source position of the output's top left corner, and `step` is how many source
// pixels one output pixel spans. Each output pixel is the mean of its box of source pixels. Colour
// pages give RGB32, all others Grayscale8.
QImage ScaleForDisplay(const QImage& src, QPointF origin, QSizeF step, QSize size)
{
    if (src.isNull() || size.isEmpty())
        return {};
    const int W = src.width(), H = src.height();
    auto ranges = [](double o, double st, int n, int limit, std::vector<int>& lo, std::vector<int>& hi) {
        lo.resize(size_t(n));
        hi.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            // Boxes are [a, b) and hold at least one pixel inside the page. A step of 2.5 from 0
            // gives [0, 2), [2, 5), [5, 7) and [7, 10); a step of 0.5 repeats each source pixel.
            // Positions beyond the page reuse its edge pixels.
            const int a = std::clamp(int(std::floor(o + i * st)), 0, limit - 1);
            const int b = std::clamp(int(std::floor(o + (i + 1) * st)), a + 1, limit);
            lo[size_t(i)] = a;
            hi[size_t(i)] = b;
        }
    };
    std::vector<int> x0, x1, y0, y1;
    ranges(origin.x(), step.width(), size.width(), W, x0, x1);
    ranges(origin.y(), step.height(), size.height(), H, y0, y1);

    const Kind kind = KindOf(src);
    const bool colour = kind != Kind::Grey;
    QImage out(size, colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    const int n = size.width();
    // One sum per output pixel, or three for colour, cleared for each output row.
    std::vector<quint64> acc(size_t(n) * (colour ? 3 : 1));

    // Per-pixel reads of one source row into the accumulators.
    uchar greyOf[256];
    QRgb colourOf[256];
    // The identity tables suit Grayscale8; indexed pages replace them below, with black for
    // indexes beyond the table.
    for (int i = 0; i < 256; ++i) {
        greyOf[i] = uchar(i);
        colourOf[i] = qRgb(i, i, i);
    }
    if (src.format() == QImage::Format_Indexed8) {
        for (int i = 0; i < 256; ++i) {
            colourOf[i] = i < src.colorCount() ? src.color(i) : qRgb(0, 0, 0);
            greyOf[i] = uchar(qGray(colourOf[i]));
        }
    }
    const bool mono = src.format() == QImage::Format_Mono;
    const qsizetype bytesPerLine = src.bytesPerLine();
    std::vector<float> reciprocal(static_cast<size_t>(n));
    // Every box is at least one pixel wide, so this never divides by zero.
    for (int i = 0; i < n; ++i)
        reciprocal[size_t(i)] = 1.0f / float(x1[size_t(i)] - x0[size_t(i)]);
    const int g0 = mono ? qGray(src.color(0)) : 0, g1 = mono ? qGray(src.color(1)) : 0;

    // Shrinking a bilevel page: each source column belongs to one
    // destination column, and the ink (the darker bit) is rare on a drawing,
    // so a row is read 64 bits at a time and only words holding ink are
    // looked into. `acc` then counts ink bits.
    const int ink = g1 < g0 ? 1 : 0;
    std::vector<int> columnOf;
    // Below a step of 1 a source column feeds several output pixels, which columnOf cannot
    // express, as it holds one output column per source column.
    bool sparse = mono && step.width() >= 1;
    if (sparse) {
        columnOf.assign(size_t(W), -1);
        for (int i = 0; i < n && sparse; ++i)
            for (int x = x0[size_t(i)]; x < x1[size_t(i)]; ++x) {
                // With an origin left of the page, for example, the first boxes are all clamped to
                // column 0. The general mono branch then does the work.
                if (columnOf[size_t(x)] >= 0) {
                    sparse = false; // boxes overlap at the page's edge
                    break;
                }
                columnOf[size_t(x)] = i;
            }
    }
    uchar bitsIn[256];
    for (int v = 0; v < 256; ++v)
        bitsIn[v] = uchar(std::popcount(unsigned(v)));
    const int xs = x0.front(), xe = x1.back();
    auto addInkOfRow = [&](const uchar* line) {
        // When ink is the 0 bit, inverting makes ink bits 1, so the zero tests and bit counts
        // below serve both cases.
        const quint64 flip = ink ? 0 : ~quint64(0);
        int x = xs;
        // Goes pixel by pixel up to a multiple of 64, then by whole words, then over the
        // remainder.
        for (; x < xe && (x & 63); ++x)
            if (MonoBit(line, x) == ink)
                ++acc[size_t(columnOf[size_t(x)])];
        for (; x + 64 <= xe; x += 64) {
            quint64 word;
            // The copy avoids any need for alignment. The word is only compared with zero, so the
            // machine's byte order does not matter.
            std::memcpy(&word, line + (x >> 3), 8);
            if ((word ^ flip) == 0)
                continue;
            for (int k = 0; k < 8; ++k) {
                const uchar v = uchar(line[(x >> 3) + k] ^ uchar(flip));
                if (!v)
                    continue;
                const int first = x + 8 * k;
                const int column = columnOf[size_t(first)];
                // Output columns never decrease from left to right, so if the first and the last
                // pixel of a byte share a column, the six between them do too.
                if (column == columnOf[size_t(first + 7)]) {
                    acc[size_t(column)] += bitsIn[v];
                } else {
                    for (int b = 0; b < 8; ++b)
                        if (v & (0x80 >> b))
                            ++acc[size_t(columnOf[size_t(first + b)])];
                }
            }
        }
        for (; x < xe; ++x)
            if (MonoBit(line, x) == ink)
                ++acc[size_t(columnOf[size_t(x)])];
    };
    const int inkGrey = ink ? g1 : g0, paperGrey = ink ? g0 : g1;

    for (int j = 0; j < size.height(); ++j) {
        std::fill(acc.begin(), acc.end(), 0);
        for (int sy = y0[size_t(j)]; sy < y1[size_t(j)]; ++sy) {
            const uchar* line = src.constScanLine(sy);
            if (sparse) {
                addInkOfRow(line);
            } else if (mono) {
                // The bits of [a, b) read as one big-endian 64-bit word from
                // a's byte (a box is at most 56 bits wide here), else bit by
                // bit.
                for (int i = 0; i < n; ++i) {
                    const int a = x0[size_t(i)], b = x1[size_t(i)];
                    const int width = b - a;
                    const int byte = a >> 3;
                    // Up to 7 bits are lost in front of `a`, so 56 is the widest whole-byte box
                    // that always fits in 64 bits. The second test keeps the 8-byte read within
                    // the row.
                    if (width <= 56 && byte + 8 <= bytesPerLine) {
                        quint64 word;
                        std::memcpy(&word, line + byte, 8);
                        // Reading big-endian and shifting puts pixel `a` at the top bit. For [10,
                        // 15) the word starts at byte 1, shifts left by 2, and the right shift by
                        // 59 keeps exactly 5 pixels.
                        word = qFromBigEndian(word) << (a & 7);
                        acc[size_t(i)] += quint64(std::popcount(word >> (64 - width)));
                    } else {
                        int ones = 0;
                        for (int x = a; x < b; ++x)
                            ones += MonoBit(line, x);
                        acc[size_t(i)] += quint64(ones);
                    }
                }
            } else if (kind == Kind::Grey && src.depth() == 8) {
                // Covers Grayscale8 and indexed pages with a grey table; greyOf hides the
                // difference.
                for (int i = 0; i < n; ++i) {
                    quint64 sum = 0;
                    for (int x = x0[size_t(i)]; x < x1[size_t(i)]; ++x)
                        sum += greyOf[line[x]];
                    acc[size_t(i)] += sum;
                }
            } else if (kind == Kind::Grey) {
                for (int i = 0; i < n; ++i)
                    for (int x = x0[size_t(i)]; x < x1[size_t(i)]; ++x)
                        acc[size_t(i)] += quint64(GreyAt(src, x, sy));
            } else if (kind == Kind::Palette) {
                for (int i = 0; i < n; ++i)
                    for (int x = x0[size_t(i)]; x < x1[size_t(i)]; ++x) {
                        const QRgb c = colourOf[line[x]];
                        acc[size_t(3 * i)] += qRed(c);
                        acc[size_t(3 * i + 1)] += qGreen(c);
                        acc[size_t(3 * i + 2)] += qBlue(c);
                    }
            } else {
                for (int i = 0; i < n; ++i)
                    for (int x = x0[size_t(i)]; x < x1[size_t(i)]; ++x) {
                        acc[size_t(3 * i)] += line[3 * x];
                        acc[size_t(3 * i + 1)] += line[3 * x + 1];
                        acc[size_t(3 * i + 2)] += line[3 * x + 2];
                    }
            }
        }
        // Averages by multiplying with reciprocals (a division per pixel
        // would cost more than the reading).
        const float perRow = 1.0f / float(y1[size_t(j)] - y0[size_t(j)]);
        uchar* outLine = out.scanLine(j);
        for (int i = 0; i < n; ++i) {
            // The reciprocals of height and width multiply to one over the box's area: a box 4
            // wide and 2 high gives 0.25 * 0.5 = 0.125.
            const float scale = perRow * reciprocal[size_t(i)];
            if (colour) {
                reinterpret_cast<QRgb*>(outLine)[i] = qRgb(int(float(acc[size_t(3 * i)]) * scale + 0.5f),
                                                           int(float(acc[size_t(3 * i + 1)]) * scale + 0.5f),
                                                           int(float(acc[size_t(3 * i + 2)]) * scale + 0.5f));
            } else if (sparse) {
                // The share of ink blends from paper to ink: with paper 255, ink 0 and 3 ink bits
                // out of 12, it is 255 - 63.75 + 0.5 = 191.75, stored as 191.
                const float inkShare = float(acc[size_t(i)]) * scale;
                outLine[i] = uchar(std::clamp(int(float(paperGrey) + float(inkGrey - paperGrey) * inkShare + 0.5f), 0, 255));
            } else if (mono) {
                // Here the sum counts 1 bits, whichever of the two is darker, so the blend runs
                // from g0 to g1.
                const float ones = float(acc[size_t(i)]) * scale;
                outLine[i] = uchar(std::clamp(int(float(g0) + float(g1 - g0) * ones + 0.5f), 0, 255));
            } else {
                outLine[i] = uchar(std::min(int(float(acc[size_t(i)]) * scale + 0.5f), 255));
            }
        }
    }
    return out;
}

} // namespace platform::imaging
