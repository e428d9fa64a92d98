/*
 * Turns colours, pen styles and fill codes into Qt pens and brushes, and paints point glyphs and
 * labels with them. A fill code is first mapped to a hatch style, whose eight row bytes become a
 * small image and then a textured brush; recently made brushes stay in a per-thread list, the one
 * piece of state kept between calls. Pens are built separately and handed by the caller to the
 * glyph functions, which put the painter back as they found it. Label measuring and label painting
 * share one font builder, so the measured box and the painted text agree.
 */
#include "foundation/drawing_helpers.h"

#include "foundation/qmr_strings.h"
#include "platform/core/numbers.h"
#include "platform/ui/screen.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// An entry's position is its hatch style number, so inserting or moving a row changes the pattern
// of the fill codes mapped to the positions after it. A list that is too short still compiles and
// leaves the last styles all clear; one that is too long does not compile.
constexpr std::array<THatchPattern, HatchStyleCount> kHatchPatterns = {{
    {{0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, //  0 Horizontal
    {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}}, //  1 Vertical
    {{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}}, //  2 ForwardDiagonal
    {{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}}, //  3 BackwardDiagonal
    {{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}}, //  4 Cross
    {{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}}, //  5 DiagonalCross
    {{0x88, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}}, //  6 05Percent
    {{0x88, 0x00, 0x20, 0x00, 0x88, 0x00, 0x02, 0x00}}, //  7 10Percent
    {{0xAA, 0x00, 0xA2, 0x00, 0xAA, 0x00, 0x22, 0x00}}, //  8 20Percent
    {{0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00}}, //  9 25Percent
    {{0xAA, 0x44, 0xAA, 0x00, 0xAA, 0x04, 0xAA, 0x00}}, // 10 30Percent
    {{0xAA, 0x54, 0xAA, 0x11, 0xAA, 0x45, 0xAA, 0x11}}, // 11 40Percent
    {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}}, // 12 50Percent
    {{0xEE, 0x55, 0xBA, 0x55, 0xEE, 0x55, 0xAB, 0x55}}, // 13 60Percent
    {{0xFF, 0x55, 0xFB, 0x55, 0xFF, 0x55, 0xBB, 0x55}}, // 14 70Percent
    {{0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55}}, // 15 75Percent
    {{0xFF, 0xDD, 0xFF, 0x55, 0xFF, 0x5D, 0xFF, 0x55}}, // 16 80Percent
    {{0xFF, 0xFD, 0xFF, 0x77, 0xFF, 0xDF, 0xFF, 0x77}}, // 17 90Percent
    {{0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11}}, // 18 LightDownwardDiagonal
    {{0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}}, // 19 LightUpwardDiagonal
    {{0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99}}, // 20 DarkDownwardDiagonal
    {{0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99}}, // 21 DarkUpwardDiagonal
    {{0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83, 0xC1}}, // 22 WideDownwardDiagonal
    {{0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83}}, // 23 WideUpwardDiagonal
    {{0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}}, // 24 LightVertical
    {{0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}}, // 25 LightHorizontal
    {{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}}, // 26 NarrowVertical
    {{0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}}, // 27 NarrowHorizontal
    {{0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}}, // 28 DarkVertical
    {{0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}}, // 29 DarkHorizontal
    {{0x88, 0x44, 0x22, 0x11, 0x00, 0x00, 0x00, 0x00}}, // 30 DashedDownwardDiagonal
    {{0x11, 0x22, 0x44, 0x88, 0x00, 0x00, 0x00, 0x00}}, // 31 DashedUpwardDiagonal
    {{0xF0, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00}}, // 32 DashedHorizontal
    {{0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08}}, // 33 DashedVertical
    {{0x80, 0x04, 0x40, 0x02, 0x20, 0x01, 0x10, 0x08}}, // 34 SmallConfetti
    {{0xC0, 0xC6, 0x06, 0x30, 0x30, 0x03, 0x1B, 0x18}}, // 35 LargeConfetti
    {{0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18}}, // 36 ZigZag
    {{0x00, 0x60, 0x90, 0x09, 0x06, 0x00, 0x00, 0x00}}, // 37 Wave
    {{0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81}}, // 38 DiagonalBrick
    {{0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}}, // 39 HorizontalBrick
    {{0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51}}, // 40 Weave
    {{0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0}}, // 41 Plaid
    {{0x00, 0x10, 0x08, 0x10, 0x00, 0x01, 0x80, 0x01}}, // 42 Divot
    {{0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00}}, // 43 DottedGrid
    {{0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00}}, // 44 DottedDiamond
    {{0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01}}, // 45 Shingle
    {{0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99}}, // 46 Trellis
    {{0x38, 0x5C, 0xBE, 0xFE, 0xFE, 0x7C, 0x38, 0x00}}, // 47 Sphere
    {{0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}}, // 48 SmallGrid
    {{0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33}}, // 49 SmallCheckerBoard
    {{0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}}, // 50 LargeCheckerBoard
    {{0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41, 0x80}}, // 51 OutlinedDiamond
    {{0x08, 0x1C, 0x3E, 0x7F, 0x3E, 0x1C, 0x08, 0x00}}, // 52 SolidDiamond
}};

} // namespace

// Swaps the outer two bytes and keeps green in place: 0x00102030 has red 0x30, green 0x20 and blue
// 0x10, and becomes 0xFF302010. Setting the alpha here also discards whatever the top byte held.
std::uint32_t ColorToARGB(TColor Color)
{
    const auto c = static_cast<std::uint32_t>(Color);
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

QColor ColorToGPColor(TColor Color)
{
    return QColor::fromRgba(ColorToARGB(Color));
}

QPoint MakeGPPoint(int X, int Y)
{
    return {X, Y};
}

// Lengths scale with the pen: psDashDot at width 3 paints 18, skips 6, paints 6, skips 6. Qt
// expects an even number of entries, so a new pattern must be made of complete dash and gap pairs.
std::vector<qreal> StyleDashPattern(TPenStyle Style)
{
    switch (Style) {
    case platform::psDash: return {6, 2, 6, 2};
    case platform::psDot: return {2, 2, 2, 2};
    case platform::psDashDot: return {6, 2, 2, 2};
    case platform::psDashDotDot: return {6, 2, 2, 2, 2, 2};
    default: return {};
    }
}

QPen CreateStylePen(TColor Color, int Width, TPenStyle Style)
{
    // A width of zero or less becomes 0, Qt's cosmetic pen, which stays one pixel wide under any
    // painter scaling. Flat caps also keep the dashes true to length: square caps would add half a
    // width at both ends of a dash and shrink a gap of 2 to 1.
    QPen pen(QBrush(ColorToGPColor(Color)), Width > 0 ? Width : 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const std::vector<qreal> dashes = StyleDashPattern(Style);
    // Setting a pattern changes the pen's style from SolidLine to CustomDashLine, and drawOutline
    // relies on that difference to recognise solid pens.
    if (!dashes.empty())
        pen.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
    return pen;
}

QPen CreateStylePenEx(TColor Color, int Width, TPenStyle Style, bool White)
{
    return CreateStylePen(White ? platform::clWhite : Color, Width, Style);
}

QBrush CreateGPSolidBrush(TColor Color, bool White)
{
    return QBrush(ColorToGPColor(White ? platform::clWhite : Color));
}

THatchPattern HatchPattern(int HatchStyle)
{
    // The test must come before the cast, since a negative style would turn into a huge index. The
    // empty braces yield eight zero rows, which HatchPatternImage renders as a fully transparent
    // tile.
    if (HatchStyle < 0 || HatchStyle >= HatchStyleCount)
        return {};
    return kHatchPatterns[static_cast<size_t>(HatchStyle)];
}

QImage HatchPatternImage(int HatchStyle, const QColor& Foreground)
{
    QImage img(8, 8, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the loop writes the set bits only, so the background
    // has to be cleared first. The mask moves right with x: a row of 0x88 paints x = 0 and x = 4.
    img.fill(Qt::transparent);
    const THatchPattern rows = HatchPattern(HatchStyle);
    const QRgb fg = Foreground.rgba();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (rows[static_cast<size_t>(y)] & (0x80u >> x))
                img.setPixel(x, y, fg);
    return img;
}

// Codes 2..9 give styles 0..7, 255 fills the gap at 8, and 10..53 give 9..52, so each style can be
// reached and the result stays below HatchStyleCount. Codes 0, 1 and 2 share style 0.
int FillStyleToHatchStyle(int FillStyle)
{
    if (FillStyle == 0 || FillStyle == 1)
        return 0;
    if (FillStyle >= 2 && FillStyle <= 9)
        return FillStyle - 2;
    if (FillStyle == 255)
        return 8;
    if (FillStyle >= 10 && FillStyle <= 53)
        return FillStyle - 1;
    return -1; // no pattern for this code: paints nothing
}

QBrush CreateFillBrush(TColor Color, int FillStyle, bool White)
{
    const int hatch = FillStyleToHatchStyle(FillStyle);
    if (hatch < 0)
        return QBrush(Qt::NoBrush);
    // A takeoff paints many figures in few fills: the brushes made last are
    // kept (per thread: brushes share their pattern image unguarded).
    struct Kept {
        int hatch;
        QRgb colour;
        QBrush brush;
    };
    // The list runs from most to least recently used and is searched linearly, so it is kept
    // short. Its key is the hatch style and the final colour, not the arguments: fill codes 0 and
    // 2 share an entry, and with White set the value of Color makes no difference.
    constexpr std::size_t kKept = 16;
    thread_local std::vector<Kept> kept;
    const QColor colour = ColorToGPColor(White ? platform::clWhite : Color);
    const QRgb rgba = colour.rgba();
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i].hatch == hatch && kept[i].colour == rgba) {
            // Moves the entry found to the front and shifts those before it back by one: with A B
            // C D and i = 2 the order becomes C A B D. The brush must then be read from the front,
            // because index i now holds another entry.
            std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i),
                        kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return kept.front().brush;
        }
    QBrush brush(HatchPatternImage(hatch, colour));
    // The new brush goes in front, so when a seventeenth entry exceeds the limit, the one dropped
    // from the back is the least recently used.
    kept.insert(kept.begin(), Kept{hatch, rgba, brush});
    if (kept.size() > kKept)
        kept.pop_back();
    return brush;
}

// ---------------------------------------------------------------------------

namespace {
void drawLine(QPainter& g, const QPen& pen, int x1, int y1, int x2, int y2)
{
    // Only the pen changes: it alone is put back (a save and restore of the
    // whole painter state per line costs more than the line).
    const QPen previous = g.pen();
    // The previous pen has to be a copy, because QPainter::pen returns a reference to the current
    // pen, which this call changes.
    g.setPen(pen);
    g.drawLine(x1, y1, x2, y2);
    g.setPen(previous);
}

// A closed outline. Thin lines leave out the last pixel of each edge, which
// can leave a corner unpainted; the corners are then set explicitly.
void drawOutline(QPainter& g, const QPen& pen, const QPolygon& poly)
{
    g.save();
    g.setPen(pen);
    // Without this, drawPolygon would fill the figure with whatever brush the painter holds.
    g.setBrush(Qt::NoBrush);
    g.drawPolygon(poly);
    // Width 0 counts as thin here. Wider pens cover the corners with their joins, and dashed pens
    // are left out because a dot could land in a gap of the pattern.
    if (pen.widthF() <= 1 && pen.style() == Qt::SolidLine) {
        QPen dot = pen;
        // A point has no length of its own, so its mark comes from the cap; a square one covers
        // the corner pixel.
        dot.setCapStyle(Qt::SquareCap);
        g.setPen(dot);
        g.drawPoints(poly);
    }
    g.restore();
}
} // namespace

// With C at (10, 10), a = 3 and a thin solid pen, the flat line runs from x = 7 to 14 and paints
// 7..13, which is 2a + 1 pixels centred on C.
void DrawPointCross(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b)
{
    drawLine(Graphics, Pen, C.x() - a, C.y(), C.x() + a + 1, C.y());
    drawLine(Graphics, Pen, C.x(), C.y() - b, C.x(), C.y() + b + 1);
}

// With C at (10, 10) and a = b = 3, the first line paints (7, 7) to (13, 13). The second is given
// as (7, 13) to (14, 6) and paints up to (13, 7), so both arms are equally long.
void DrawPointX(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b)
{
    drawLine(Graphics, Pen, C.x() - a, C.y() - b, C.x() + a + 1, C.y() + b + 1);
    // The line from (cx + a, cy - b) to (cx - a - 1, cy + b + 1), painted from
    // its first point up to but excluding its last. Qt's thin lines leave out
    // the right end of a flat line and the bottom end of a steep one, so a
    // flat line is given from the other side, shifted by the one pixel.
    if (a >= b)
        drawLine(Graphics, Pen, C.x() - a, C.y() + b, C.x() + a + 1, C.y() - b - 1);
    else
        drawLine(Graphics, Pen, C.x() + a, C.y() - b, C.x() - a - 1, C.y() + b + 1);
}

void DrawPointBox(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b)
{
    Graphics.save();
    Graphics.setPen(Pen);
    Graphics.setBrush(Qt::NoBrush);
    // No extra pixel is needed here: Qt strokes a rectangle one pen width larger than its size, so
    // a = 3 around x = 10 already paints the edges at 7 and 13.
    Graphics.drawRect(C.x() - a, C.y() - b, 2 * a, 2 * b);
    Graphics.restore();
}

void DrawPointCircle(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b)
{
    Graphics.save();
    Graphics.setPen(Pen);
    Graphics.setBrush(Qt::NoBrush);
    Graphics.drawEllipse(C.x() - a, C.y() - b, 2 * a, 2 * b);
    Graphics.restore();
}

void DrawPointTriangle(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b)
{
    drawOutline(Graphics, Pen,
                QPolygon({QPoint(C.x(), C.y() - b), QPoint(C.x() + a, C.y() + b), QPoint(C.x() - a, C.y() + b)}));
}

void DrawPointDiamond(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b)
{
    drawOutline(Graphics, Pen,
                QPolygon({QPoint(C.x(), C.y() + b), QPoint(C.x() + a, C.y()), QPoint(C.x(), C.y() - b),
                          QPoint(C.x() - a, C.y())}));
}

// Qt's font database needs a running QGuiApplication, and so does everything here that measures or
// paints a label.
QString PointTextFamily(const QString& FontName)
{
    if (!FontName.isEmpty() && QFontDatabase::hasFamily(FontName))
        return FontName;
    return QStringLiteral("Arial");
}

QFont PointTextFont(const TFont& Font)
{
    QFont f(PointTextFamily(Font.Name()));
    f.setBold(true);
    // Qt accepts only positive pixel sizes; otherwise the font keeps its default size, so
    // PointTextRect still returns a box where DrawPointText paints nothing. A pixel size does not
    // depend on device resolution, which keeps measuring without a painter in step with painting.
    if (Font.Size() > 0)
        f.setPixelSize(Font.Size());
    return f;
}

QRectF PointTextRect(QPoint C, const QString& Text, const TFont& Font)
{
    const QFontMetricsF fm(PointTextFont(Font));
    const qreal w = fm.horizontalAdvance(Text);
    const qreal h = fm.height();
    // y grows downwards, so the height is subtracted to put the box above C: a 40 by 14 label at
    // (100, 50) starts at (100, 36).
    return QRectF(C.x(), C.y() - h, w, h);
}

void DrawPointText(QPoint C, QPainter& Graphics, const QString& Text, const TFont& Font, TColor Color,
                   bool ShowCross)
{
    if (Text.isEmpty() || Font.Size() < 1)
        return;
    const QFont font = PointTextFont(Font);
    const QRectF box = PointTextRect(C, Text, Font);
    const QFontMetricsF fm(font);
    Graphics.save();
    Graphics.fillRect(box, QColor(Qt::white));
    Graphics.setFont(font);
    Graphics.setPen(ColorToGPColor(Color));
    // drawText takes the baseline, not the top edge. With the box top at 36 and an ascent of 11
    // the baseline is at 47, which leaves the descent of 3 to reach C's y of 50.
    Graphics.drawText(QPointF(box.left(), box.top() + fm.ascent()), Text);
    // The cross comes last because its upper and right arms run along the box edges, where the
    // white fill could cover them. For a box 14 high at (100, 50) the arms span x 93..107 and y
    // 43..57.
    if (ShowCross) {
        const qreal h2 = box.height() / 2;
        QPen pen(ColorToGPColor(Color), 1, Qt::SolidLine, Qt::FlatCap);
        Graphics.setPen(pen);
        Graphics.drawLine(QPointF(C.x() - h2, C.y()), QPointF(C.x() + h2, C.y()));
        Graphics.drawLine(QPointF(C.x(), C.y() - h2), QPointF(C.x(), C.y() + h2));
    }
    Graphics.restore();
}
