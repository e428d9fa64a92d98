#pragma once
// Drawing helpers shared by everything that paints: point glyphs and the
// label of a custom point, pens with the system's dash patterns, hatch and
// solid brushes, colour conversion. A font's settings text is in
// font_strings.h, the helpers of widgets (hit test, image-list rescaling,
// style colours, preview zoom) in widget_helpers.h.
//
// Pens and brushes are returned by value; painting goes through QPainter.
// Colours are BGR integers (platform::TColor).
#include "foundation/qmr_base_const.h"
#include "platform/core/graphic_records.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

using platform::TFont;
using platform::TFontStyles;

// ---------------------------------------------------------------------------
// Colours, pens and brushes
// ---------------------------------------------------------------------------

// Alpha 255 with the red, green and blue bytes of the colour ($AARRGGBB).
// The top byte of the colour is ignored: system colours are not resolved.
std::uint32_t ColorToARGB(TColor Color);
QColor ColorToGPColor(TColor Color);
QPoint MakeGPPoint(int X, int Y);

// The dash pattern of a pen style in units of the pen width (dash, gap,
// ...): psDash 6,2,6,2; psDot 2,2,2,2; psDashDot 6,2,2,2; psDashDotDot
// 6,2,2,2,2,2. Empty for every other style, which draws solid.
std::vector<qreal> StyleDashPattern(TPenStyle Style);

// A pen of the colour and width with the style's dash pattern and flat caps.
QPen CreateStylePen(TColor Color, int Width, TPenStyle Style);
// The same, but opaque white when White is set (erasing a figure).
QPen CreateStylePenEx(TColor Color, int Width, TPenStyle Style, bool White);
// A solid brush of the colour, or of white when White is set.
QBrush CreateGPSolidBrush(TColor Color, bool White);

// The hatch patterns: 53 classic 8 x 8 styles, numbered 0 (horizontal),
// 1 (vertical), 2 (forward diagonal), ... 52 (solid diamond). Row 0 is the
// top row; bit 7 of a row is its leftmost pixel.
inline constexpr int HatchStyleCount = 53;
using THatchPattern = std::array<std::uint8_t, 8>;
// The pattern of a hatch style (0..52; all clear otherwise).
THatchPattern HatchPattern(int HatchStyle);
// The pattern as an 8 x 8 ARGB image: set bits in Foreground, the rest
// transparent.
QImage HatchPatternImage(int HatchStyle, const QColor& Foreground);

// The hatch style painted for a fill code: 0 for codes 0 and 1, code - 2 for
// 2..9, 8 for 255, code - 1 for 10..53; -1 (no fill) for any other code.
int FillStyleToHatchStyle(int FillStyle);
// A hatch brush of the fill code's hatch style: foreground the colour (or
// opaque white when White is set), background transparent. Codes without a
// hatch style give Qt::NoBrush.
QBrush CreateFillBrush(TColor Color, int FillStyle, bool White);

// ---------------------------------------------------------------------------
// Point glyphs, around the centre C with half-width a and half-height b
// ---------------------------------------------------------------------------

// Line (cx - a, cy) to (cx + a + 1, cy) and (cx, cy - b) to (cx, cy + b + 1);
// flat caps leave the last point of a line unpainted, so the extra pixel makes
// the end points cx + a and cy + b painted.
void DrawPointCross(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b);
// Line (cx - a, cy - b) to (cx + a + 1, cy + b + 1) and (cx + a, cy - b) to
// (cx - a - 1, cy + b + 1).
void DrawPointX(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b);
// Rectangle at (cx - a, cy - b) of width 2a and height 2b.
void DrawPointBox(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b);
// Ellipse in the same rectangle.
void DrawPointCircle(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b);
// Closed path (cx, cy - b), (cx + a, cy + b), (cx - a, cy + b).
void DrawPointTriangle(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b);
// Closed path (cx, cy + b), (cx + a, cy), (cx, cy - b), (cx - a, cy).
void DrawPointDiamond(QPainter& Graphics, const QPen& Pen, QPoint C, int a, int b);

// The family the label of a custom point is painted in: the font's name when
// that family is installed, else "Arial" (which fontconfig maps to a
// metric-compatible font).
QString PointTextFamily(const QString& FontName);
// The label's font: that family, bold, Font.Size() used as a pixel size.
QFont PointTextFont(const TFont& Font);
// The box the label occupies: its measured size with its bottom-left corner
// at C.
QRectF PointTextRect(QPoint C, const QString& Text, const TFont& Font);
// The label of a custom point: the box above C filled white, the text in
// Color, and with ShowCross a one-pixel cross of Color centred on C whose arms
// are half the box height. Nothing for an empty text or a size below 1.
void DrawPointText(QPoint C, QPainter& Graphics, const QString& Text, const TFont& Font, TColor Color,
                   bool ShowCross);
