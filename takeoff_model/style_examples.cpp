/*
 * Paints a takeoff style's example, either in the widget's own paint event or on a painter the
 * caller hands in. Both routes clear to white, then draw the point glyph, then the outline with
 * the filled area inside it. The style fields drive each step, and fCanvas, set just for the
 * length of a paint event, tells whether a request can paint at once. The print variant has its
 * own point and line steps for a legend row and reuses the glyph and area painting.
 */
#include "takeoff_model/style_examples.h"

#include "foundation/drawing_helpers.h"
#include "platform/ui/screen.h"

#include <QPainter>
#include <QPolygon>

namespace {

// The first corner isn't repeated at the end, because drawPolygon closes the shape itself.
QPolygon rectPolygon(const QRect& r)
{
    QPolygon poly;
    poly << QPoint(r.left(), r.top()) << QPoint(r.right(), r.top()) << QPoint(r.right(), r.bottom())
         << QPoint(r.left(), r.bottom());
    return poly;
}

platform::TFont fontOf(const QWidget* w)
{
    platform::TFont f;
    const QFont qf = w->font();
    f.setName(qf.family());
    // QFont reports -1 for the unit its size was not set in, so the pixel size is tried first and
    // passed on as a negative height.
    if (qf.pixelSize() > 0)
        f.setHeight(-qf.pixelSize());
    else if (qf.pointSize() > 0)
        f.setSize(qf.pointSize());
    return f;
}

} // namespace

void DrawRectOutline(QPainter& Graphics, const QRect& Rect, TColor Color, int Width, TPenStyle Style)
{
    Graphics.save();
    Graphics.setPen(CreateStylePen(Color, Width, Style));
    // Without this, drawPolygon would fill the rectangle with whatever brush the caller had set
    // and hide what lies inside.
    Graphics.setBrush(Qt::NoBrush);
    Graphics.drawPolygon(rectPolygon(Rect));
    Graphics.restore();
}

// ---------------------------------------------------------------------------
// TQMRStyleExample
// ---------------------------------------------------------------------------

TQMRStyleExample::TQMRStyleExample(QWidget* parent) : QFrame(parent)
{
    fCanvasFont = fontOf(this);
}

void TQMRStyleExample::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    // While this is set, an OnPaint handler that asks for the example gets it painted at once
    // through showExample.
    fCanvas = &p;
    if (fShowing)
        paintWhole(p);
    if (OnPaint)
        OnPaint(this);
    // The painter is a local, so the pointer must be cleared before it goes out of scope.
    fCanvas = nullptr;
}

void TQMRStyleExample::paintWhole(QPainter& p)
{
    const QRect r(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    p.fillRect(QRect(0, 0, width(), height()), Qt::white);
    platform::TFont font = fCanvasFont;
    // Each pen width above 1 adds 2 to the size: size 8 at width 3 gives 12. The change is made on
    // a copy, so repeated paints don't keep enlarging the font.
    font.setSize(font.Size() + 2 * fLineWidth - 2);
    PaintPointExample(p, r, font);
    PaintLineExample(p, r);
}

// Setting fShowing makes later paint events repeat the picture. Outside a paint event there is no
// painter to use, so a repaint is requested instead.
void TQMRStyleExample::showExample()
{
    fShowing = true;
    if (fCanvas)
        paintWhole(*fCanvas);
    else
        update();
}

void TQMRStyleExample::PaintStyle(TObject*)
{
    showExample();
}

void TQMRStyleExample::PaintExample(QPainter& theCanvas, const QRect& theRect)
{
    theCanvas.fillRect(theRect, Qt::white);
    // The font goes in at its own size here, without the enlargement by pen width that paintWhole
    // applies.
    PaintPointExample(theCanvas, theRect, fCanvasFont);
    PaintLineExample(theCanvas, theRect);
}

void TQMRStyleExample::PaintPointExample(QPainter& Graphics, const QRect& Rect, const platform::TFont& Font)
{
    const int ppi = fPixelsPerInch > 0 ? fPixelsPerInch : platform::ScreenPixelsPerInch();
    // Multiplying before dividing keeps the integer result exact enough: width 1 at 96 pixels per
    // inch gives 2 * 96 / 32 = 6. A large example with edges 0 and 39 gives 39 / 2 - 1 = 18.
    const int a = fLargeExample ? (Rect.bottom() - Rect.top()) / 2 - 1 : (fLineWidth + 1) * ppi / 32;
    const int x = Rect.left() + (Rect.right() - Rect.left()) / 4;
    const int y = (Rect.bottom() + Rect.top()) / 2;
    PaintGlyph(Graphics, a, x, y, Font);
}

void TQMRStyleExample::PaintGlyph(QPainter& Graphics, int HalfSize, int X, int Y, const platform::TFont& Font)
{
    // The pen is solid whatever the line style, so a dashed style doesn't break up a small glyph.
    const QPen pen = CreateStylePen(fLineColor, fLineWidth, platform::psSolid);
    const QPoint c(X, Y);
    const int a = HalfSize;
    // Combined glyphs are two shapes on the same centre and half size. A value with no case paints
    // nothing.
    switch (fPointStyle) {
    case kxpsCross:
        DrawPointCross(Graphics, pen, c, a, a);
        break;
    case kxpsX:
        DrawPointX(Graphics, pen, c, a, a);
        break;
    case kxpsBox:
        DrawPointBox(Graphics, pen, c, a, a);
        break;
    case kxpsCircle:
        DrawPointCircle(Graphics, pen, c, a, a);
        break;
    case kxpsTriangle:
        DrawPointTriangle(Graphics, pen, c, a, a);
        break;
    case kxpsDiamond:
        DrawPointDiamond(Graphics, pen, c, a, a);
        break;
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
    case kxpsCustom:
        // HalfSize plays no part for text; its size comes from Font.
        DrawPointText(c, Graphics, fPointText, Font, fLineColor, true);
        break;
    }
}

void TQMRStyleExample::PaintLineExample(QPainter& Graphics, const QRect& Rect)
{
    DrawRectOutline(Graphics, Rect, fLineColor, fLineWidth, fLineStyle);
    const int L = Rect.left(), T = Rect.top(), R = Rect.right(), B = Rect.bottom();
    QRect area;
    if (fLargeExample) {
        // The right half, one pixel inside the outline: edges 0 to 99 and 0 to 39 give (50, 1) to
        // (98, 38).
        area = QRect(QPoint((R + L) / 2 + 1, T + 1), QPoint(R - 1, B - 1));
    } else {
        const int W = R - L;
        const int H = B - T;
        const int left = L + (5 * W) / 8;
        const int top = T + H / 4;
        // For edges 0 to 99 and 0 to 39 this gives (61, 9) to (85, 28), right of the glyph centred
        // at x = 24.
        area = QRect(QPoint(left, top), QPoint(left + W / 4, top + H / 2));
    }
    PaintAreaExample(Graphics, area);
}

void TQMRStyleExample::PaintAreaExample(QPainter& Graphics, const QRect& Rect)
{
    const QPolygon poly = rectPolygon(Rect);
    Graphics.save();
    // The fill has no edge of its own; DrawRectOutline adds it afterwards, so the line lies over
    // the fill.
    Graphics.setPen(Qt::NoPen);
    if (fFillStyle == 0) {
        Graphics.setBrush(CreateGPSolidBrush(fLineColor, false));
        Graphics.drawPolygon(poly);
    } else if (fFillStyle != 1) {
        const QBrush brush = CreateFillBrush(fLineColor, fFillStyle, false);
        if (brush.style() != Qt::NoBrush) {
            Graphics.setBrush(brush);
            Graphics.drawPolygon(poly);
        }
    }
    Graphics.restore();
    DrawRectOutline(Graphics, Rect, fLineColor, fLineWidth, fLineStyle);
}

// ---------------------------------------------------------------------------
// TQMRPrintStyleExample
// ---------------------------------------------------------------------------

TQMRPrintStyleExample::TQMRPrintStyleExample(QWidget* parent) : TQMRStyleExample(parent) {}

// theClearRect is separate from theRect, so the cleared area can differ from the one the example
// is fitted to.
void TQMRPrintStyleExample::PaintExample(QPainter& theCanvas, const QRect& theRect, const QRect& theClearRect)
{
    theCanvas.fillRect(theClearRect, Qt::white);
    if (fTOType == 1) {
        theCanvas.save();
        theCanvas.setPen(CreateStylePen(fLineColor, fLineWidth, fLineStyle));
        const int y = (theRect.top() + theRect.bottom()) / 2;
        theCanvas.drawLine(theRect.left() + 1, y, theRect.right() - 1, y);
        theCanvas.restore();
    } else if (fTOType == 2) {
        PaintLineExample(theCanvas, theRect);
    } else {
        PaintPointExample(theCanvas, theRect, CanvasFont());
    }
}

void TQMRPrintStyleExample::PaintPointExample(QPainter& Graphics, const QRect& Rect, const platform::TFont& Font)
{
    const int L = Rect.left(), T = Rect.top(), R = Rect.right(), B = Rect.bottom();
    // The height alone sets the glyph size here, not pen width or resolution: edges 0 and 20 give
    // 9.
    const int a = (B - T) / 2 - 1;
    if (fPointStyle == kxpsCustom)
        PaintGlyph(Graphics, a, L + (R - L) / 6, B - (B - T) / 3, Font);
    else
        PaintGlyph(Graphics, a, L + (R - L) / 2, (B + T) / 2, Font);
}

void TQMRPrintStyleExample::PaintLineExample(QPainter& Graphics, const QRect& Rect)
{
    // No outer outline is drawn, unlike the base class; the area, one pixel in on each side,
    // brings its own.
    PaintAreaExample(Graphics, Rect.adjusted(1, 1, -1, -1));
}
