#pragma once
// Drawing helpers shared by everything that paints or themes: point glyphs
// and the label of a custom point, pens with the system's dash patterns,
// hatch and solid brushes, colour conversion, the border and button colours
// of the UI styles, layer-flag packing, a font's settings text, image-list
// rescaling, a hit test against a control and the page-preview zoom.
//
// Pens and brushes are returned by value; painting goes through QPainter.
// Colours are BGR integers (platform::TColor).
#include "foundation/qmr_base_const.h"
#include "platform/core/graphic_records.h"
#include "platform/ui/image_list.h"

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

class QWidget;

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

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

// Font style bits: 8 strikeout, else 4 underline, else bold 1 | italic 2.
int FontStylesToGPStyle(TFontStyles Styles);
// "charset,colour,height,name,orientation,pitch,size,bold,italic,underline,
// strikeout"; a comma in the name is written as a space.
QString FontToSettingString(const TFont& Font);
// Reads the fields of FontToSettingString. A missing or non-numeric number
// takes its default (charset 1, colour 255, height -10, orientation 0,
// pitch 0, size 12); Height is applied before Size. An empty name keeps the
// font's name. A style field "0" clears the style, any other text sets it,
// an empty or missing field leaves it as it is.
void SettingStringToFont(TFont& Font, const QString& S);

// ---------------------------------------------------------------------------
// Other helpers
// ---------------------------------------------------------------------------

// True when P (parent coordinates) lies in the control's bounds with all four
// edges included (Left <= X <= Left + Width, likewise Y); P is then turned
// into control coordinates. Otherwise false and P unchanged.
bool PointInControl(const QWidget* Control, QPoint& P);

// Preview zoom of a page of Area square points: sqrt(8323072 / Area) rounded
// to two decimals (halves to even), at most 3; an Area <= 0 gives 3.
double GetSizeRatio(int Area);

// Enlarges the images of the list from FromDPI to ToDPI (-1: the screen's
// pixels per inch). Lists are only enlarged. A ratio up to 1.2 centres each
// image in the larger size; a larger one stretches it. With ShowInfo an
// information message names the sizes first.
void ScaleImageListToDPI(platform::ImageList& ImageList, int FromDPI, int ToDPI, bool ShowInfo);

// ---------------------------------------------------------------------------
// UI style colours
// ---------------------------------------------------------------------------

// $D4D4D4 for tsOffice2019Gray, $E4E3E2 for every other style.
TColor StyleBorderColor(int Style);
// The drop-down button colour of a style (clBtnFace for tsTerminal,
// $FDEADA for styles without their own).
TColor StyleButtonColor(int Style);
