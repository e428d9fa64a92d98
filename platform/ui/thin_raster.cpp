#include "platform/ui/thin_raster.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <climits>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool isWhole(qreal v) { return std::isfinite(v) && v == std::floor(v) && std::abs(v) < (1 << 24); }

// A clip path QPainter reports exactly as a region: only straight, axis-parallel
// sides on whole pixels (rectangles and regions give such paths).
bool isPixelPath(const QPainterPath& Path)
{
    QPointF last;
    for (int i = 0; i < Path.elementCount(); ++i) {
        const QPainterPath::Element e = Path.elementAt(i);
        if (!isWhole(e.x) || !isWhole(e.y))
            return false;
        if (e.isLineTo()) {
            if (e.x != last.x() && e.y != last.y())
                return false;
        } else if (!e.isMoveTo()) {
            return false;
        }
        last = QPointF(e.x, e.y);
    }
    return true;
}

bool isPatternStyle(Qt::BrushStyle s)
{
    return (s >= Qt::Dense1Pattern && s <= Qt::DiagCrossPattern);
}

// One 8x8 brush pattern as Qt paints it: a bit per pixel, indexed by the device
// position's low three bits, and the painted pixel value. A pattern style in a
// colour, or an 8x8 texture (by its image's key) of one opaque colour on
// transparent pixels.
struct TPatternTile {
    Qt::BrushStyle Style;
    QRgb Colour;
    qint64 Texture;
    int PhaseX;
    int PhaseY;
    quint8 Rows[8];
    quint32 Pixel;
};

// The tile is painted by QPainter itself, moved like the target so that the
// pattern lines fall on the same device pixels.
std::optional<TPatternTile> makeTile(const QBrush& Brush, qint64 Texture, int PhaseX, int PhaseY)
{
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter p(&tile);
        p.translate(PhaseX, PhaseY);
        p.fillRect(QRect(-PhaseX, -PhaseY, 8, 8), Brush);
    }
    TPatternTile t{Brush.style(), Brush.color().rgba(), Texture, PhaseX, PhaseY, {}, 0};
    bool any = false;
    for (int y = 0; y < 8; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        for (int x = 0; x < 8; ++x) {
            const QRgb v = row[x];
            if (qAlpha(v) == 0)
                continue;
            if (qAlpha(v) != 255 || (any && v != t.Pixel))
                return std::nullopt;
            t.Pixel = v;
            any = true;
            t.Rows[y] |= quint8(1u << x);
        }
    }
    return t;
}

const TPatternTile* patternTile(const QBrush& Brush, int PhaseX, int PhaseY)
{
    const Qt::BrushStyle style = Brush.style();
    const qint64 texture = style == Qt::TexturePattern ? Brush.textureImage().cacheKey() : 0;
    const QRgb colour = Brush.color().rgba();
    // Per thread: images may be painted on from worker threads.
    thread_local std::vector<TPatternTile> cache;
    for (const TPatternTile& t : cache)
        if (t.Style == style && t.Colour == colour && t.Texture == texture && t.PhaseX == PhaseX &&
            t.PhaseY == PhaseY)
            return &t;
    std::optional<TPatternTile> t = makeTile(Brush, texture, PhaseX, PhaseY);
    if (!t)
        return nullptr;
    if (cache.size() >= 64)
        cache.clear();
    cache.push_back(*t);
    return &cache.back();
}

} // namespace

struct TThinRaster::TPaint {
    quint32 Pixel = 0;
    const TPatternTile* Tile = nullptr;
};

std::optional<TThinRaster> TThinRaster::of(QPainter& Painter)
{
    if (!Painter.isActive())
        return std::nullopt;
    QPaintEngine* engine = Painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    QImage* image = static_cast<QImage*>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return std::nullopt;
    }
    if (Painter.renderHints() & QPainter::Antialiasing)
        return std::nullopt;
    if (Painter.opacity() != 1.0)
        return std::nullopt;
    const QPainter::CompositionMode mode = Painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source)
        return std::nullopt;
    // deviceTransform holds the world transform and the engine's own offset
    // (a widget rendered into an image at some position).
    const QTransform t = Painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || !isWhole(t.dx()) || !isWhole(t.dy()))
        return std::nullopt;

    TThinRaster r;
    // The engine writes into the image's own buffer; so do we (bits() could
    // detach a shared image from the buffer being painted).
    r.Bits = const_cast<uchar*>(image->constBits());
    r.Stride = image->bytesPerLine();
    r.Width = image->width();
    r.Height = image->height();
    r.Format = image->format();
    r.Dx = int(t.dx());
    r.Dy = int(t.dy());
    r.BrushPhase = Painter.brushOrigin() + QPoint(r.Dx, r.Dy);
    r.SourceMode = mode == QPainter::CompositionMode_Source;
    r.OpaqueBackground = Painter.backgroundMode() == Qt::OpaqueMode;

    QRegion clip(r.imageRect());
    const QRegion system = engine->systemClip();
    if (!system.isEmpty())
        clip &= system;
    if (Painter.hasClipping()) {
        // A clip off the pixel grid (a rectangle of fractions) is reported
        // rounded by clipPath and clipRegion but not by clipBoundingRect.
        const QRectF bounds = Painter.clipBoundingRect();
        if (!isWhole(bounds.left()) || !isWhole(bounds.top()) || !isWhole(bounds.right()) ||
            !isWhole(bounds.bottom()) || !isPixelPath(Painter.clipPath()))
            return std::nullopt;
        clip &= Painter.clipRegion().translated(r.Dx, r.Dy);
    }
    r.Clips.assign(clip.begin(), clip.end());
    r.ClipBounds = clip.boundingRect();
    return r;
}

bool TThinRaster::copyOpaqueImage(const QPoint& TopLeft, const QImage& Image)
{
    if (Image.format() != Format || Image.isNull())
        return false;
    const qint64 left = qint64(TopLeft.x()) + Dx, top = qint64(TopLeft.y()) + Dy;
    if (std::abs(left) > CoordinateLimit || std::abs(top) > CoordinateLimit)
        return false;
    const QRect target(int(left), int(top), Image.width(), Image.height());
    for (const QRect& clip : Clips) {
        const QRect r = target & clip;
        if (r.isEmpty())
            continue;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(Bits + y * Stride + r.left() * 4,
                        Image.constScanLine(y - target.top()) + (r.left() - target.left()) * 4,
                        std::size_t(r.width()) * 4);
    }
    return true;
}

bool TThinRaster::solidColour(const QColor& Colour, bool AllowSource, quint32& Pixel) const
{
    if (!Colour.isValid() || Colour.alpha() != 255)
        return false;
    if (SourceMode && !AllowSource)
        return false;
    Pixel = Colour.rgba() | 0xff000000u;
    return true;
}

bool TThinRaster::fillPolygon(const QPoint* Points, int Count, const QBrush& Brush, Qt::FillRule Rule)
{
    if (!Points || Count < 0)
        return false;
    if (!Brush.transform().isIdentity())
        return false;
    TPaint paint;
    const Qt::BrushStyle style = Brush.style();
    if (style == Qt::SolidPattern) {
        if (!solidColour(Brush.color(), true, paint.Pixel))
            return false;
    } else if (isPatternStyle(style)) {
        // Pattern gaps are left alone only in transparent mode, and Source
        // would write them as transparent pixels.
        if (OpaqueBackground || !solidColour(Brush.color(), false, paint.Pixel))
            return false;
        paint.Tile = patternTile(Brush, BrushPhase.x() & 7, BrushPhase.y() & 7);
        if (!paint.Tile)
            return false;
        paint.Pixel = paint.Tile->Pixel;
    } else if (style == Qt::TexturePattern) {
        // An 8x8 hatch of one opaque colour on transparent pixels (as the
        // takeoff's fill styles are; makeTile refuses any other): the
        // transparent ones leave the target alone, which Source would not.
        const QSize size = Brush.textureImage().size();
        if (SourceMode || size != QSize(8, 8))
            return false;
        paint.Tile = patternTile(Brush, BrushPhase.x() & 7, BrushPhase.y() & 7);
        if (!paint.Tile)
            return false;
        paint.Pixel = paint.Tile->Pixel;
    } else {
        return false;
    }

    Device.resize(size_t(Count));
    bool within = true;
    int top = INT_MAX, bottom = INT_MIN;
    for (int i = 0; i < Count; ++i) {
        const qint64 x = qint64(Points[i].x()) + Dx, y = qint64(Points[i].y()) + Dy;
        within &= x >= -CoordinateLimit && x <= CoordinateLimit && y >= -CoordinateLimit && y <= CoordinateLimit;
        Device[size_t(i)] = QPoint(int(x), int(y)); // used only when all are within the limit
        top = std::min(top, int(y));
        bottom = std::max(bottom, int(y));
    }
    if (!within)
        return false;
    if (Count < 3 || Clips.empty())
        return true;
    fillSpans(top, bottom, Rule, paint);
    return true;
}

namespace {

// The slope in 16.16 fixed point, truncated (as the engine computes it),
// with the cheaper division where the numbers allow it.
inline qint64 fixedSlope(int num, int den)
{
    if (den == 1)
        return qint64(num) * 65536;
    if (num > -32768 && num < 32768)
        return (num * 65536) / den;
    return (qint64(num) * 65536) / den;
}

} // namespace

// Each edge's crossings with the rows it spans (Top <= y < Bottom, y - Top
// handed on), positions clamped to just outside the clip.
template <class Sink>
void TThinRaster::forEachCrossing(int Top, int Bottom, Sink&& sink) const
{
    const int left = ClipBounds.left() - 1, right = ClipBounds.right() + 1;
    const int n = int(Device.size());
    for (int i = 0; i < n; ++i) {
        QPoint a = Device[i], b = Device[i + 1 < n ? i + 1 : 0];
        if (a.y() == b.y())
            continue;
        int dir = 1;
        if (a.y() > b.y()) {
            std::swap(a, b);
            dir = -1;
        }
        const int r0 = std::max(a.y(), Top), r1 = std::min(b.y(), Bottom);
        if (r0 >= r1)
            continue;
        const qint64 step = fixedSlope(b.x() - a.x(), b.y() - a.y());
        qint64 x = qint64(a.x()) * 65536 + (r0 - a.y()) * step + step / 2;
        for (int y = r0; y < r1; ++y, x += step) {
            const qint64 c = ((x - 32768) >> 16) + 1;
            sink(y - Top, TSlot{int(std::clamp<qint64>(c, left, right)), dir});
        }
    }
}

// Scan conversion: the crossings of every edge with the rows it spans, sorted
// by row and then by position; pixels from one crossing up to the next are
// inside by the fill rule.
void TThinRaster::fillSpans(int Top, int Bottom, Qt::FillRule Rule, const TPaint& Paint)
{
    const int top = std::max(Top, ClipBounds.top());
    const int bottom = std::min(Bottom, ClipBounds.bottom() + 1); // exclusive
    if (top >= bottom)
        return;
    const int rows = bottom - top;

    // The crossings go to their row's slots; a row with more crossings than
    // slots sends the figure through a counting sort instead.
    constexpr int Slots = 6;
    RowCount.assign(rows, 0);
    RowSlots.resize(size_t(rows) * Slots);
    bool overflow = false;
    forEachCrossing(top, bottom, [&](int Row, TSlot Slot) {
        const int k = RowCount[Row]++;
        if (k < Slots)
            RowSlots[size_t(Row) * Slots + k] = Slot;
        else
            overflow = true;
    });
    if (overflow) {
        fillSpansSorted(top, bottom, Rule, Paint);
        return;
    }
    for (int r = 0; r < rows; ++r) {
        const int count = RowCount[r];
        if (count >= 2) {
            TSlot* first = RowSlots.data() + size_t(r) * Slots;
            fillRow(top + r, first, first + count, Rule, Paint);
        }
    }
}

// The general case: all crossings sorted by row (counting sort), then each
// row's by position.
void TThinRaster::fillSpansSorted(int Top, int Bottom, Qt::FillRule Rule, const TPaint& Paint)
{
    const int rows = Bottom - Top;
    RowStart.assign(rows + 1, 0);
    Crossings.clear();
    forEachCrossing(Top, Bottom, [&](int Row, TSlot Slot) {
        Crossings.push_back({Row, Slot});
        ++RowStart[Row + 1];
    });
    for (int r = 0; r < rows; ++r)
        RowStart[r + 1] += RowStart[r];
    Sorted.resize(Crossings.size());
    RowNext.assign(RowStart.begin(), RowStart.end() - 1);
    for (const TCrossing& c : Crossings)
        Sorted[RowNext[c.Row]++] = c.Slot;
    for (int r = 0; r < rows; ++r)
        if (RowStart[r + 1] - RowStart[r] >= 2)
            fillRow(Top + r, Sorted.data() + RowStart[r], Sorted.data() + RowStart[r + 1], Rule, Paint);
}

// One row: its crossings sorted by position, the pixels between them that are
// inside by the fill rule painted within the clip.
void TThinRaster::fillRow(int Y, TSlot* First, TSlot* Last, Qt::FillRule Rule, const TPaint& Paint)
{
    for (TSlot* i = First + 1; i < Last; ++i) // insertion sort: rows hold a few
        for (TSlot* j = i; j > First && (j - 1)->X > j->X; --j)
            std::swap(*(j - 1), *j);
    const unsigned mask = Paint.Tile ? Paint.Tile->Rows[Y & 7] : 0xffu;
    if (!mask)
        return;
    quint32* line = reinterpret_cast<quint32*>(Bits + Y * Stride);
    const quint32 pixel = Paint.Pixel;
    auto span = [&](int x0, int x1) {
        if (x0 >= x1)
            return;
        if (mask == 0xffu) {
            std::fill(line + x0, line + x1, pixel);
            return;
        }
        // Each of the pattern's columns in this row, every 8th pixel.
        for (unsigned bits = mask; bits; bits &= bits - 1) {
            const int column = std::countr_zero(bits);
            for (int x = x0 + ((column - x0) & 7); x < x1; x += 8)
                line[x] = pixel;
        }
    };
    const bool winding = Rule == Qt::WindingFill;
    const bool oneClip = Clips.size() == 1;
    int wind = 0;
    for (TSlot* i = First; i + 1 < Last; ++i) {
        wind += i->Dir;
        const bool inside = winding ? wind != 0 : ((i - First) & 1) == 0;
        if (!inside || i->X >= (i + 1)->X)
            continue;
        if (oneClip) { // the rows are already within it
            span(std::max(i->X, ClipBounds.left()), std::min((i + 1)->X, ClipBounds.right() + 1));
            continue;
        }
        for (const QRect& clip : Clips)
            if (Y >= clip.top() && Y <= clip.bottom())
                span(std::max(i->X, clip.left()), std::min((i + 1)->X, clip.right() + 1));
    }
}

namespace {

// 0 x grows, 1 x falls, 2 y grows, 3 y falls (along the major axis; a
// diagonal counts as x).
int direction(QPoint a, QPoint b)
{
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    if (std::abs(dx) >= std::abs(dy))
        return dx > 0 ? 0 : 1;
    return dy > 0 ? 2 : 3;
}

// The segment's deltas along its major and minor axis.
struct TAxes {
    int Major;
    int Minor;
};
TAxes axes(QPoint a, QPoint b)
{
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    if (std::abs(dx) >= std::abs(dy))
        return {dx, dy};
    return {dy, dx};
}

// Nearly along its axis: |minor| / |major| below a quarter.
bool shallow(TAxes a) { return 4 * std::abs(qint64(a.Minor)) < std::abs(qint64(a.Major)); }

// One segment's pixels. CapA/CapB: the end is capped (a square or round cap
// at a path end, or a join where the path turns back); BareA/BareB: the end is
// a path end without a cap.
template <class Put>
void segmentPixels(QPoint a, QPoint b, bool capA, bool capB, bool bareA, bool bareB, Put&& put)
{
    int dx = b.x() - a.x(), dy = b.y() - a.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    if (xMajor ? dx < 0 : dy < 0) {
        std::swap(a, b);
        std::swap(capA, capB);
        std::swap(bareA, bareB);
        dx = -dx;
        dy = -dy;
    }
    // A diagonal rising to the right keeps its right end but at a bare path end.
    if (dx == -dy && !bareB)
        capB = true;
    const int major0 = xMajor ? a.x() : a.y();
    const qint64 minor0 = xMajor ? a.y() : a.x();
    const int dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const qint64 step = dMinor ? fixedSlope(dMinor, dMajor) : 0;
    qint64 m = minor0 * 65536 + (dMinor > 0 ? (capA ? step - step / 2 : step / 2) : 0);
    if (xMajor) {
        for (int i = 0; i < dMajor; ++i, m += step)
            put(major0 + i, int(m >> 16));
    } else {
        for (int i = 0; i < dMajor; ++i, m += step)
            put(int(m >> 16), major0 + i);
    }
    if (capB)
        put(b.x(), b.y());
}

// The pixels QPainter adds at a join from a->v to v->b beyond the two
// segments' own.
template <class Put>
void joinPixels(QPoint a, QPoint v, QPoint b, Put&& put)
{
    const int d1 = direction(a, v), d2 = direction(v, b);
    const TAxes s1 = axes(a, v), s2 = axes(v, b);
    if (!shallow(s1) || !shallow(s2))
        return;
    // Right (down) then up (left), both nearly axis-parallel, the first not
    // bending towards the second's side, the second not back: the corner pixel.
    if ((d1 == 0 && d2 == 3) || (d1 == 2 && d2 == 1)) {
        if (s1.Minor <= 0 && s2.Minor >= 0)
            put(v.x(), v.y());
        return;
    }
    // Right (down) bending down (right), then back or down-left (up-right):
    // the second segment reaches one step back past the corner.
    if (s1.Minor <= 0 || (d1 != 0 && d1 != 2))
        return;
    const bool back = (d1 == 0 && d2 == 1) || (d1 == 2 && d2 == 3);
    const bool turn = ((d1 == 0 && d2 == 2) || (d1 == 2 && d2 == 0)) && s2.Minor <= 0;
    if (!back && !turn)
        return;
    // One major step back from v along v->b, the minor coordinate floored.
    const int backMajor = s2.Major > 0 ? -1 : 1;
    const qint64 num = -qint64(s2.Minor), den = std::abs(s2.Major);
    const int backMinor = int(num >= 0 ? num / den : -((-num + den - 1) / den));
    if (d2 <= 1)
        put(v.x() + backMajor, v.y() + backMinor);
    else
        put(v.x() + backMinor, v.y() + backMajor);
}

} // namespace

bool TThinRaster::strokePolyline(const QPoint* Points, int Count, bool Closed, const QPen& Pen)
{
    if (!Points || Count < 0)
        return false;
    if (Pen.style() != Qt::SolidLine || Pen.brush().style() != Qt::SolidPattern)
        return false;
    if (Pen.widthF() != 0 && Pen.widthF() != 1)
        return false;
    quint32 pixel = 0;
    if (!solidColour(Pen.color(), true, pixel))
        return false;

    Device.clear();
    int left = Width, right = -1, top = Height, bottom = -1;
    for (int i = 0; i < Count; ++i) {
        const qint64 x = qint64(Points[i].x()) + Dx, y = qint64(Points[i].y()) + Dy;
        if (x < 0 || y < 0 || x >= Width || y >= Height)
            return false;
        const QPoint p{int(x), int(y)};
        if (!Device.empty() && Device.back() == p)
            continue;
        Device.push_back(p);
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    if (Closed && Device.size() > 1 && Device.front() == Device.back())
        Device.pop_back();
    if (Device.size() < 2 || Clips.empty())
        return true; // QPainter paints nothing for a figure of one point

    // A cap belongs to the path's first and last segment: none where those
    // have no length.
    const bool capped = !Closed && Pen.capStyle() != Qt::FlatCap;
    const bool capFirst = capped && Points[0] != Points[1];
    const bool capLast = capped && Points[Count - 1] != Points[Count - 2];
    // Every pixel lies within the points' bounds, or a pixel beyond them at a
    // join (joinPixels steps one pixel back past a corner): no clip test where
    // one clip rectangle holds those bounds grown by a pixel.
    if (Clips.size() == 1 &&
        Clips.front().contains(QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1))) {
        uchar* bits = Bits;
        const qsizetype stride = Stride;
        strokePixels(Closed, capFirst, capLast, [bits, stride, pixel](int x, int y) {
            reinterpret_cast<quint32*>(bits + y * stride)[x] = pixel;
        });
        return true;
    }
    Pixels.clear();
    strokePixels(Closed, capFirst, capLast, [this](int x, int y) { Pixels.emplace_back(x, y); });
    for (const QPoint& p : Pixels)
        for (const QRect& c : Clips)
            if (c.contains(p)) {
                reinterpret_cast<quint32*>(Bits + p.y() * Stride)[p.x()] = pixel;
                break;
            }
    return true;
}

template <class Put>
void TThinRaster::strokePixels(bool Closed, bool CapFirst, bool CapLast, Put&& put)
{
    const std::vector<QPoint>& q = Device;
    const int m = int(q.size());
    const int segments = Closed ? m : m - 1;
    // The path turns back along the same axis at vertex k.
    auto turnsBack = [&](int k) {
        if (!Closed && (k == 0 || k == m - 1))
            return false;
        const int d1 = direction(q[k > 0 ? k - 1 : m - 1], q[k]), d2 = direction(q[k], q[k + 1 < m ? k + 1 : 0]);
        return (d1 ^ d2) == 1;
    };
    bool backAtStart = turnsBack(0);
    for (int k = 0; k < segments; ++k) {
        const int next = k + 1 < m ? k + 1 : 0;
        const bool backAtEnd = turnsBack(next);
        const bool capA = (CapFirst && k == 0) || backAtStart;
        const bool capB = (CapLast && k == segments - 1) || backAtEnd;
        const bool bareA = !Closed && !CapFirst && k == 0, bareB = !Closed && !CapLast && k == segments - 1;
        segmentPixels(q[k], q[next], capA, capB, bareA, bareB, put);
        backAtStart = backAtEnd;
    }
    for (int k = Closed ? 0 : 1; k < (Closed ? m : m - 1); ++k)
        joinPixels(q[k > 0 ? k - 1 : m - 1], q[k], q[k + 1 < m ? k + 1 : 0], put);
}

} // namespace platform
