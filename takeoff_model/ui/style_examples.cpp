/*
 * Draws the style picture on a panel or into a caller's painter, from one snapshot of the style
 * values. On the panel, showExample paints at once when called during a paint event and otherwise
 * schedules one; after its first call each paint event draws the picture before raising OnPaint.
 * The setters only store values, so call showExample after them to have a change shown.
 */
#include "takeoff_model/ui/style_examples.h"

#include "platform/ui/screen.h"

#include <QPainter>

// ---------------------------------------------------------------------------
// TQMRStyleExample
// ---------------------------------------------------------------------------

TQMRStyleExample::TQMRStyleExample(QWidget* parent) : QFrame(parent)
{
    fCanvasFont = platform::FontOfQFont(font());
}

void TQMRStyleExample::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    fCanvas = &p;
    if (fShowing)
        paintWhole(p);
    if (OnPaint)
        OnPaint(this);
    // The painter lives on this stack frame, so a pointer left set would make a later showExample
    // draw through a dead one.
    fCanvas = nullptr;
}

TStyleExampleValues TQMRStyleExample::Values() const
{
    TStyleExampleValues v;
    v.LineColor = fLineColor;
    v.PointStyle = fPointStyle;
    v.LineStyle = fLineStyle;
    v.LineWidth = fLineWidth;
    v.FillStyle = fFillStyle;
    v.PointText = fPointText;
    v.LargeExample = fLargeExample;
    return v;
}

int TQMRStyleExample::pixelsPerInch() const
{
    return fPixelsPerInch > 0 ? fPixelsPerInch : platform::ScreenPixelsPerInch();
}

void TQMRStyleExample::paintWhole(QPainter& p)
{
    const QRect r(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    p.fillRect(QRect(0, 0, width(), height()), Qt::white);
    platform::TFont font = fCanvasFont;
    // Enlarges a copy, so repeated paints do not add up: size 9 stays 9 at line width 1 and
    // becomes 13 at width 3.
    font.setSize(font.Size() + 2 * fLineWidth - 2);
    const TStyleExampleValues v = Values();
    PaintStylePointExample(p, v, r, font, pixelsPerInch());
    PaintStyleLineExample(p, v, r);
}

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
    PaintStyleExample(theCanvas, Values(), theRect, fCanvasFont, pixelsPerInch());
}

// ---------------------------------------------------------------------------
// TQMRPrintStyleExample
// ---------------------------------------------------------------------------

TQMRPrintStyleExample::TQMRPrintStyleExample(QWidget* parent) : TQMRStyleExample(parent) {}

// Takes other parameters than the base class's PaintExample, so it hides that method instead of
// overriding it.
void TQMRPrintStyleExample::PaintExample(QPainter& theCanvas, const QRect& theRect, const QRect& theClearRect)
{
    PaintPrintStyleExample(theCanvas, Values(), fTOType, theRect, theClearRect, CanvasFont());
}
