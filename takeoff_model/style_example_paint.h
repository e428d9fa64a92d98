#pragma once
// The picture of a takeoff style, painted on any QPainter: a point glyph, the
// outline in the line style and a filled area, in the style's colour, point
// style, line style, width and fill code. The style example panels paint
// through these functions, and so does the printed style legend.
//
// Rectangles are given by their edges (left, top, right, bottom) with right
// and bottom inclusive, as QRect's right() and bottom() report them.
#include "foundation/qmr_base_const.h"
#include "platform/core/graphic_records.h"

#include <QRect>
#include <QString>

class QPainter;

// The values of the style pictured.
struct TStyleExampleValues {
    platform::TColor LineColor = platform::clBlack;
    TKXPointStyle PointStyle = kxpsCross;
    platform::TPenStyle LineStyle = platform::psSolid;
    int LineWidth = 1;
    int FillStyle = 1;
    QString PointText;
    // The glyph fills half the rectangle's height (else it is sized by the
    // pen width and the resolution), and the area takes the right half.
    bool LargeExample = false;
};

// The rectangle's outline as a closed polygon through left-top, right-top,
// right-bottom and left-bottom, with CreateStylePen(Color, Width, Style).
void DrawRectOutline(QPainter& Graphics, const QRect& Rect, platform::TColor Color, int Width, platform::TPenStyle Style);

// The point glyph of the style centred on (X, Y), HalfSize pixels each way;
// a custom glyph is the style's point text in Font.
void PaintStyleGlyph(QPainter& Graphics, const TStyleExampleValues& Style, int HalfSize, int X, int Y,
                     const platform::TFont& Font);
// The glyph a quarter into Rect, sized (LineWidth + 1) * PixelsPerInch / 32.
void PaintStylePointExample(QPainter& Graphics, const TStyleExampleValues& Style, const QRect& Rect,
                            const platform::TFont& Font, int PixelsPerInch);
// Rect's outline and the area example inside it.
void PaintStyleLineExample(QPainter& Graphics, const TStyleExampleValues& Style, const QRect& Rect);
// Rect filled by the fill code (0 solid, 1 none, else the hatch), then outlined.
void PaintStyleAreaExample(QPainter& Graphics, const TStyleExampleValues& Style, const QRect& Rect);
// The whole picture: Rect white, then the point and the line parts.
void PaintStyleExample(QPainter& Graphics, const TStyleExampleValues& Style, const QRect& Rect,
                       const platform::TFont& Font, int PixelsPerInch);

// One part of a printed legend row: ClearRect white, then in Rect the point
// (TOType 0 and any other value), the line (1) or the area (2).
void PaintPrintStyleExample(QPainter& Graphics, const TStyleExampleValues& Style, int TOType, const QRect& Rect,
                            const QRect& ClearRect, const platform::TFont& Font);
