/*
 * Paints small samples of a drawing style: its point symbol, its line and its fill.
 * PaintStyleExample clears a rectangle, then puts the symbol at the left and a framed, filled area
 * at the right; PaintPrintStyleExample shows just one of the three, chosen by TOType. Both build
 * on the same glyph and area painters, so a change there shows in both. The functions keep no
 * state between calls, and pen and brush changes made directly here sit between save and restore.
 */
#include "takeoff_model/style_example_paint.h"

#include "foundation/drawing_helpers.h"

#include <QPainter>
#include <QPolygon>

namespace {

QPolygon rectPolygon(const QRect& r)
{
    QPolygon poly;
    // QRect's right and bottom are the last pixels inside it, so a 10 by 10 rectangle at 0, 0 gets
    // corners at 0 and 9.
    poly << QPoint(r.left(), r.top()) << QPoint(r.right(), r.top()) << QPoint(r.right(), r.bottom())
         << QPoint(r.left(), r.bottom());
    return poly;
}

} // namespace

void DrawRectOutline(QPainter& Graphics, const QRect& Rect, TColor Color, int Width, TPenStyle Style)
{
    Graphics.save();
    Graphics.setPen(CreateStylePen(Color, Width, Style));
    Graphics.setBrush(Qt::NoBrush);
    Graphics.drawPolygon(rectPolygon(Rect));
    Graphics.restore();
}

void PaintStyleGlyph(QPainter& Graphics, const TStyleExampleValues& Style, int HalfSize, int X, int Y,
                     const platform::TFont& Font)
{
    // The symbol's pen is solid whatever the line style, so dashes cannot break up a small glyph.
    const QPen pen = CreateStylePen(Style.LineColor, Style.LineWidth, platform::psSolid);
    const QPoint c(X, Y);
    const int a = HalfSize;
    // Combined styles draw two plain symbols over each other at the same centre and size. A style
    // without a case draws nothing.
    switch (Style.PointStyle) {
    case kxpsCross: DrawPointCross(Graphics, pen, c, a, a); break;
    case kxpsX: DrawPointX(Graphics, pen, c, a, a); break;
    case kxpsBox: DrawPointBox(Graphics, pen, c, a, a); break;
    case kxpsCircle: DrawPointCircle(Graphics, pen, c, a, a); break;
    case kxpsTriangle: DrawPointTriangle(Graphics, pen, c, a, a); break;
    case kxpsDiamond: DrawPointDiamond(Graphics, pen, c, a, a); break;
    case kxpsBoxCross:
        DrawPointBox(Graphics, pen, c, a, a);
        DrawPointCross(Graphics, pen, c, a, a);
        break;
    case kxpsBoxX:
        DrawPointBox(Graphics, pen, c, a, a);
        DrawPointX(Graphics, pen, c, a, a);
        break;
    case kxpsCircleCross:
        DrawPointCircle(Graphics, pen, c, a, a);
        DrawPointCross(Graphics, pen, c, a, a);
        break;
    case kxpsCircleX:
        DrawPointCircle(Graphics, pen, c, a, a);
        DrawPointX(Graphics, pen, c, a, a);
        break;
    case kxpsDiamondCross:
        DrawPointDiamond(Graphics, pen, c, a, a);
        DrawPointCross(Graphics, pen, c, a, a);
        break;
    case kxpsDiamondX:
        DrawPointDiamond(Graphics, pen, c, a, a);
        DrawPointX(Graphics, pen, c, a, a);
        break;
    case kxpsCustom: DrawPointText(c, Graphics, Style.PointText, Font, Style.LineColor, true); break;
    }
}

void PaintStylePointExample(QPainter& Graphics, const TStyleExampleValues& Style, const QRect& Rect,
                            const platform::TFont& Font, int PixelsPerInch)
{
    // The large symbol fills the height less a pixel: top 0 and bottom 40 give a half size of 19.
    // The small one grows with line width and resolution: width 1 at 96 ppi gives 2 * 96 / 32 = 6.
    // Multiplying first keeps the integer division from losing the fraction early.
    const int a = Style.LargeExample ? (Rect.bottom() - Rect.top()) / 2 - 1 : (Style.LineWidth + 1) * PixelsPerInch / 32;
    // A quarter of the way across leaves the right half to the area sample of
    // PaintStyleLineExample.
    const int x = Rect.left() + (Rect.right() - Rect.left()) / 4;
    const int y = (Rect.bottom() + Rect.top()) / 2;
    PaintStyleGlyph(Graphics, Style, a, x, y, Font);
}

void PaintStyleLineExample(QPainter& Graphics, const TStyleExampleValues& Style, const QRect& Rect)
{
    DrawRectOutline(Graphics, Rect, Style.LineColor, Style.LineWidth, Style.LineStyle);
    const int L = Rect.left(), T = Rect.top(), R = Rect.right(), B = Rect.bottom();
    QRect area;
    // The large area takes the right half, a pixel inside the frame. The small one is centred in
    // that half: for a frame from 0, 0 to 80, 40 it runs from 50, 10 to 70, 30.
    if (Style.LargeExample) {
        area = QRect(QPoint((R + L) / 2 + 1, T + 1), QPoint(R - 1, B - 1));
    } else {
        const int W = R - L;
        const int H = B - T;
        const int left = L + (5 * W) / 8;
        const int top = T + H / 4;
        area = QRect(QPoint(left, top), QPoint(left + W / 4, top + H / 2));
    }
    PaintStyleAreaExample(Graphics, Style, area);
}

void PaintStyleAreaExample(QPainter& Graphics, const TStyleExampleValues& Style, const QRect& Rect)
{
    const QPolygon poly = rectPolygon(Rect);
    Graphics.save();
    // The fill is drawn without a pen and the outline comes last, so the fill cannot cover the
    // styled edge. Fill style 0 is solid, 1 leaves the inside untouched, and others use a brush
    // from CreateFillBrush, skipped when it is empty.
    Graphics.setPen(Qt::NoPen);
    if (Style.FillStyle == 0) {
        Graphics.setBrush(CreateGPSolidBrush(Style.LineColor, false));
        Graphics.drawPolygon(poly);
    } else if (Style.FillStyle != 1) {
        const QBrush brush = CreateFillBrush(Style.LineColor, Style.FillStyle, false);
        if (brush.style() != Qt::NoBrush) {
            Graphics.setBrush(brush);
            Graphics.drawPolygon(poly);
        }
    }
    Graphics.restore();
    DrawRectOutline(Graphics, Rect, Style.LineColor, Style.LineWidth, Style.LineStyle);
}

void PaintStyleExample(QPainter& Graphics, const TStyleExampleValues& Style, const QRect& Rect,
                       const platform::TFont& Font, int PixelsPerInch)
{
    Graphics.fillRect(Rect, Qt::white);
    PaintStylePointExample(Graphics, Style, Rect, Font, PixelsPerInch);
    PaintStyleLineExample(Graphics, Style, Rect);
}

void PaintPrintStyleExample(QPainter& Graphics, const TStyleExampleValues& Style, int TOType, const QRect& Rect,
                            const QRect& ClearRect, const platform::TFont& Font)
{
    // ClearRect is separate from Rect, so the caller can wipe a larger or smaller area than the
    // sample occupies.
    Graphics.fillRect(ClearRect, Qt::white);
    if (TOType == 1) {
        Graphics.save();
        Graphics.setPen(CreateStylePen(Style.LineColor, Style.LineWidth, Style.LineStyle));
        const int y = (Rect.top() + Rect.bottom()) / 2;
        Graphics.drawLine(Rect.left() + 1, y, Rect.right() - 1, y);
        Graphics.restore();
    } else if (TOType == 2) {
        // The printed area example: the filled area one pixel inside Rect.
        PaintStyleAreaExample(Graphics, Style, Rect.adjusted(1, 1, -1, -1));
    } else {
        const int L = Rect.left(), T = Rect.top(), R = Rect.right(), B = Rect.bottom();
        const int a = (B - T) / 2 - 1;
        // Custom text starts further left and lower than a symbol: in a Rect from 0, 0 to 60, 30
        // it is placed at 10, 20, while other symbols are centred at 30, 15.
        if (Style.PointStyle == kxpsCustom)
            PaintStyleGlyph(Graphics, Style, a, L + (R - L) / 6, B - (B - T) / 3, Font);
        else
            PaintStyleGlyph(Graphics, Style, a, L + (R - L) / 2, (B + T) / 2, Font);
    }
}
