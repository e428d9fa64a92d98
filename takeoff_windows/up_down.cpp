/*
 * Draws a pair of arrows with an optional outline and turns left clicks into steps of one. Clicks,
 * steps and direct assignments all pass through setPosition, which asks OnChanging, limits the
 * value to the range and then raises OnChange.
 */
#include "takeoff_windows/up_down.h"

#include "foundation/widget_helpers.h"
#include "platform/ui/graphics.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSpinBox>

TQMRAdvUpDown::TQMRAdvUpDown(QWidget* parent) : QWidget(parent) { setFixedSize(17, 24); }

void TQMRAdvUpDown::setBorderColor(TColor v)
{
    fBorderColor = v;
    update();
}

void TQMRAdvUpDown::setRange(int Min, int Max)
{
    fMin = Min;
    fMax = Max;
}

void TQMRAdvUpDown::setPosition(int Value)
{
    // Setting the current value again raises neither event.
    if (Value == fPosition)
        return;
    bool allow = true;
    if (OnChanging)
        OnChanging(Value, allow);
    if (!allow)
        return;
    // Clamping comes after OnChanging, so the handler sees the raw value: at 100 in a range of 0
    // to 100, a step up offers 101. If allowed, 100 is stored and OnChange is still raised. Min
    // must not exceed Max.
    fPosition = std::clamp(Value, fMin, fMax);
    if (OnChange)
        OnChange();
}

void TQMRAdvUpDown::SetComponentStyle(TTMSStyle AStyle) { setBorderColor(StyleBorderColor(AStyle)); }

void TQMRAdvUpDown::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionSpinBox opt;
    opt.initFrom(this);
    opt.frame = false;
    opt.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    style()->drawComplexControl(QStyle::CC_SpinBox, &opt, &p, this);
    if (fBorderColor == clNone)
        return;
    const QRect r = rect();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(platform::ColorToQColor(fBorderColor), 1));
    // QRect's right and bottom are the last pixels inside, 16 and 23 for a 17 by 24 control, so
    // the outline is not cut off.
    const QPoint pts[] = {{r.left(), r.top()},
                          {r.right(), r.top()},
                          {r.right(), r.bottom()},
                          {r.left(), r.bottom()},
                          {r.left(), r.top()}};
    p.drawPolyline(pts, 5);
}

void TQMRAdvUpDown::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (e->position().y() < height() / 2.0)
        StepUp();
    else
        StepDown();
}
