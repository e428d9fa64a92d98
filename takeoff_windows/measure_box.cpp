/*
 * Shows one right-aligned text in a sunken frame; the setters store a value and call update(), and
 * paintEvent draws from what is stored.
 */
#include "takeoff_windows/measure_box.h"

#include "platform/ui/graphics.h"

#include <QPainter>

TMeasureBox::TMeasureBox(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
}

void TMeasureBox::setText(const QString& Text)
{
    if (Text == fText)
        return;
    fText = Text;
    update();
}

QSize TMeasureBox::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("000000000.00")) + 8, fm.height() + 6};
}

void TMeasureBox::setBorderColor(platform::TColor Color)
{
    if (Color == fBorderColor)
        return;
    fBorderColor = Color;
    update();
}

void TMeasureBox::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    if (fBorderColor != platform::clNone) {
        p.setPen(platform::ColorToQColor(fBorderColor));
        // A one-pixel outline reaches one pixel beyond the rectangle's size, so it is shrunk to
        // stay inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.drawText(contentsRect().adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight, fText);
}
