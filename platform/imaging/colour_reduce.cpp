/*
 * Reduces an image to one of the page stores, keeping it as simple as its colours allow.
 * StoreFromImage passes grey, palette and 1-bit images through with little change and sends other
 * formats row by row through PaletteBuilder. The builder gathers exact colours and a coarse
 * histogram side by side, and Finish picks grey, the exact palette or a median cut from them. Rows
 * must all be added before Finish, and mapped only after it, because mapping reads the tables
 * Finish sets up.
 */
#include "platform/imaging/colour_reduce.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace platform::imaging {

namespace {

// One bin for each combination of three 5-bit channels: 32 x 32 x 32.
constexpr int kBins = 32768;

bool IsGreyColour(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); }

// A box of the 15-bit colour space, as inclusive 5-bit bounds per channel.
struct Box {
    int lo[3];
    int hi[3];
    quint64 count = 0;
};

// Takes channels already reduced to 0..31, unlike Bin, which takes a full colour; both must pack
// them the same way. BinOf(31, 0, 1) is 31745.
int BinOf(int r, int g, int b) { return (r << 10) | (g << 5) | b; }

} // namespace

PaletteBuilder::PaletteBuilder() : fCount(kBins, 0), fSum(kBins, {0, 0, 0}) {}
PaletteBuilder::~PaletteBuilder() = default;

void PaletteBuilder::AddRow(const QRgb* row, int count)
{
    // Drawings are mostly runs of one colour (paper, lines): each run is
    // counted once.
    for (int i = 0; i < count;) {
        // Forcing alpha to opaque makes pixels that differ only in alpha one colour; IndexOf does
        // the same before it searches.
        const QRgb c = row[i] | 0xff000000u;
        int run = 1;
        while (i + run < count && (row[i + run] | 0xff000000u) == c)
            ++run;
        i += run;
        if (fGrey && !IsGreyColour(c))
            fGrey = false;
        const int bin = Bin(c);
        // The histogram is filled even while the exact set still fits, so the median cut has every
        // pixel to work from if a later row overflows that set.
        fCount[size_t(bin)] += quint64(run);
        auto& s = fSum[size_t(bin)];
        s[0] += quint64(qRed(c)) * quint64(run);
        s[1] += quint64(qGreen(c)) * quint64(run);
        s[2] += quint64(qBlue(c)) * quint64(run);
        if (fExact) {
            auto it = std::lower_bound(fExactColours.begin(), fExactColours.end(), c);
            if (it == fExactColours.end() || *it != c) {
                // The 257th distinct colour ends exact mode for good and frees the list.
                if (fExactColours.size() == 256) {
                    fExact = false;
                    fExactColours.clear();
                    fExactColours.shrink_to_fit();
                } else {
                    fExactColours.insert(it, c);
                }
            }
        }
    }
}

void PaletteBuilder::Finish()
{
    fLut.assign(kBins, -1);
    if (fGrey)
        return;
    if (fExact) {
        // The palette keeps the sorted order of fExactColours, so a position found there by
        // IndexOf is also the palette index.
        fPalette = QList<QRgb>(fExactColours.begin(), fExactColours.end());
        return;
    }
    BuildMedianCut();
}

void PaletteBuilder::BuildMedianCut()
{
    // Start with the bounding box of the occupied bins.
    Box first{{31, 31, 31}, {0, 0, 0}, 0};
    for (int bin = 0; bin < kBins; ++bin) {
        if (!fCount[bin])
            continue;
        const int ch[3] = {bin >> 10, (bin >> 5) & 31, bin & 31};
        for (int k = 0; k < 3; ++k) {
            first.lo[k] = std::min(first.lo[k], ch[k]);
            first.hi[k] = std::max(first.hi[k], ch[k]);
        }
        first.count += fCount[bin];
    }
    std::vector<Box> boxes{first};

    // Tightens a box to its occupied bins and recounts it. Afterwards both end slices of each axis
    // hold pixels, so cutting any axis with a range above zero leaves neither side empty.
    auto shrink = [this](Box& b) {
        Box n{{31, 31, 31}, {0, 0, 0}, 0};
        for (int r = b.lo[0]; r <= b.hi[0]; ++r)
            for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    const quint64 c = fCount[size_t(BinOf(r, g, bl))];
                    if (!c)
                        continue;
                    const int ch[3] = {r, g, bl};
                    for (int k = 0; k < 3; ++k) {
                        n.lo[k] = std::min(n.lo[k], ch[k]);
                        n.hi[k] = std::max(n.hi[k], ch[k]);
                    }
                    n.count += c;
                }
        b = n;
    };

    while (boxes.size() < 256) {
        // The box with the widest channel range is split next.
        int best = -1;
        int bestRange = 0;
        int bestAxis = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                const int range = boxes[i].hi[k] - boxes[i].lo[k];
                // The strict comparison keeps the first of equal ranges, and a box of range 0 is
                // never chosen.
                if (range > bestRange) {
                    bestRange = range;
                    best = int(i);
                    bestAxis = k;
                }
            }
        }
        if (best < 0)
            break; // every box holds one bin
        Box& b = boxes[size_t(best)];
        // Count per slice along the axis, then cut at the median (both sides
        // keep at least one slice).
        std::array<quint64, 32> slice{};
        for (int r = b.lo[0]; r <= b.hi[0]; ++r)
            for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    const int ch[3] = {r, g, bl};
                    slice[size_t(ch[bestAxis])] += fCount[BinOf(r, g, bl)];
                }
        quint64 acc = 0;
        int cut = b.lo[bestAxis];
        // Stopping before the top slice leaves the upper box something to hold. With counts 10, 0
        // and 90 in slices 4 to 6, half is never reached, so the cut is 5: the lower box shrinks
        // to slice 4 and the upper one holds slice 6.
        for (int v = b.lo[bestAxis]; v < b.hi[bestAxis]; ++v) {
            acc += slice[size_t(v)];
            cut = v;
            if (acc * 2 >= b.count)
                break;
        }
        Box upper = b;
        upper.lo[bestAxis] = cut + 1;
        b.hi[bestAxis] = cut;
        shrink(b);
        shrink(upper);
        // Comes after the last use of b, since growing the vector may move the boxes and leave
        // that reference dangling.
        boxes.push_back(upper);
    }

    fPalette.clear();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        quint64 s[3] = {0, 0, 0};
        quint64 n = 0;
        for (int r = b.lo[0]; r <= b.hi[0]; ++r)
            for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    const int bin = BinOf(r, g, bl);
                    if (!fCount[bin])
                        continue;
                    fLut[size_t(bin)] = qint16(i);
                    n += fCount[bin];
                    for (int k = 0; k < 3; ++k)
                        s[k] += fSum[bin][size_t(k)];
                }
        n = std::max<quint64>(n, 1);
        // The entry is the average of the real 8-bit values, not the centre of the box; adding n /
        // 2 rounds to nearest, so a sum of 7 over 2 pixels gives 4.
        fPalette.push_back(qRgb(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n)));
    }
}

// Tries the exact colour first, then the bin table, then a search of the whole palette. It is not
// const because that search stores its answer in fLut.
uchar PaletteBuilder::IndexOf(QRgb colour)
{
    colour |= 0xff000000u;
    if (fExact && !fGrey) {
        auto it = std::lower_bound(fExactColours.begin(), fExactColours.end(), colour);
        if (it != fExactColours.end() && *it == colour)
            return uchar(it - fExactColours.begin());
    }
    const int bin = Bin(colour);
    if (!fExact && fLut[size_t(bin)] >= 0)
        return uchar(fLut[size_t(bin)]);
    int best = 0;
    int bestDist = INT_MAX;
    for (int i = 0; i < fPalette.size(); ++i) {
        const QRgb p = fPalette[i];
        const int dr = qRed(p) - qRed(colour), dg = qGreen(p) - qGreen(colour), db = qBlue(p) - qBlue(colour);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    // The first colour searched in an unseen bin settles the index for the whole bin. Exact mode
    // skips this, as two exact colours can share a bin.
    if (!fExact)
        fLut[size_t(bin)] = qint16(best);
    return uchar(best);
}

void PaletteBuilder::MapRow(const QRgb* row, int count, uchar* out)
{
    if (fGrey) {
        for (int i = 0; i < count; ++i)
            out[i] = uchar(qRed(row[i]));
        return;
    }
    if (count <= 0)
        return;
    // Forces a lookup at the first pixel; after that, a run of equal pixels costs one lookup.
    QRgb last = row[0] ^ 1u; // differs from the first pixel
    uchar index = 0;
    for (int i = 0; i < count; ++i) {
        if (row[i] != last) {
            last = row[i];
            index = IndexOf(last);
        }
        out[i] = index;
    }
}

bool IsGreyTable(const QList<QRgb>& table)
{
    return std::all_of(table.begin(), table.end(), [](QRgb c) { return IsGreyColour(c); });
}

namespace {

// A colour with transparency as it shows on white paper.
QRgb OverWhite(QRgb c)
{
    const int a = qAlpha(c);
    // Blends with white in integers, adding 127 to round: black at alpha 128 gives 32512 / 255 =
    // 127, and alpha 255 returns the value unchanged.
    auto mix = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)));
}

void CopyResolution(const QImage& from, BitmapHandle& to)
{
    const double dpm = 0.0254;
    // Converts dots per metre to dots per inch, so 3937 becomes 100; a missing resolution counts
    // as 96.
    to.XResolution = from.dotsPerMeterX() > 0 ? qRound(from.dotsPerMeterX() * dpm) : 96;
    to.YResolution = from.dotsPerMeterY() > 0 ? qRound(from.dotsPerMeterY() * dpm) : 96;
}

} // namespace

int StoreFromImage(const QImage& image, BitmapHandle& out)
{
    if (image.isNull())
        return kImageEmpty;
    // Built apart from out and moved there at the very end, so the early error returns leave the
    // caller's page alone.
    BitmapHandle result;
    CopyResolution(image, result);
    result.BitsPerPixel = 8;
    const int w = image.width();
    const int h = image.height();

    const QImage::Format f = image.format();
    const bool mono = f == QImage::Format_Mono || f == QImage::Format_MonoLSB;
    if (f == QImage::Format_Grayscale8) {
        result.Image = image;
    } else if (f == QImage::Format_Indexed8 || mono) {
        QList<QRgb> table = image.colorTable();
        // Blended before the grey tests, which must judge the colours as they will show.
        for (QRgb& c : table)
            c = OverWhite(c);
        if (mono && table.size() == 2 && IsGreyTable(table)) {
            result.Image = f == QImage::Format_Mono ? image : image.convertToFormat(QImage::Format_Mono);
            result.Image.setColorTable(table);
        } else {
            QImage src = f == QImage::Format_Indexed8 ? image : image.convertToFormat(QImage::Format_Indexed8);
            if (src.isNull())
                return kNoMemory;
            if (IsGreyTable(table)) {
                QImage grey(w, h, QImage::Format_Grayscale8);
                if (grey.isNull())
                    return kNoMemory;
                // Maps palette index to grey level; indices beyond the table become 0.
                uchar map[256] = {};
                for (int i = 0; i < table.size() && i < 256; ++i)
                    map[i] = uchar(qRed(table[i]));
                for (int y = 0; y < h; ++y) {
                    const uchar* s = src.constScanLine(y);
                    uchar* d = grey.scanLine(y);
                    for (int x = 0; x < w; ++x)
                        d[x] = map[s[x]];
                }
                result.Image = grey;
            } else {
                src.setColorTable(table);
                result.Image = src;
            }
        }
    } else {
        const bool alpha = image.hasAlphaChannel();
        const QImage::Format want = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        const QImage src = f == want ? image : image.convertToFormat(want);
        if (src.isNull())
            return kNoMemory;
        std::vector<QRgb> flat(static_cast<size_t>(w));
        // With alpha, each call overwrites the shared buffer, so a returned row is valid only
        // until the next call.
        auto row = [&](int y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            if (!alpha)
                return line;
            for (int x = 0; x < w; ++x)
                flat[size_t(x)] = OverWhite(line[x]);
            return static_cast<const QRgb*>(flat.data());
        };
        PaletteBuilder builder;
        for (int y = 0; y < h; ++y)
            builder.AddRow(row(y), w);
        builder.Finish();
        QImage dst(w, h, builder.IsGrey() ? QImage::Format_Grayscale8 : QImage::Format_Indexed8);
        if (dst.isNull())
            return kNoMemory;
        if (!builder.IsGrey())
            dst.setColorTable(builder.Palette());
        // The second pass must produce the same rows as the first, since the palette was built
        // from them.
        for (int y = 0; y < h; ++y)
            builder.MapRow(row(y), w, dst.scanLine(y));
        result.Image = dst;
    }
    if (result.Image.isNull())
        return kNoMemory;
    out = std::move(result);
    return kSuccess;
}

} // namespace platform::imaging
