#include "drawings/ui/cad_paint_box.h"

#include "platform/core/numbers.h"
#include "platform/ui/graphics.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

TQMRCADPaintBox::TQMRCADPaintBox(QWidget* parent) : QWidget(parent)
{
    resize(105, 105);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TQMRCADPaintBox::setColor(platform::TColor Value)
{
    fColor = Value;
    update();
}

void TQMRCADPaintBox::setDrawingRect(const TFRect& Value)
{
    fDrawingRect = Value;
    fIntDrawingRect = Value;
    fDrawingWidth = std::fabs(Value.BottomRight.X - Value.TopLeft.X);
    fDrawingHeight = std::fabs(Value.BottomRight.Y - Value.TopLeft.Y);
    fAspect = fDrawingHeight != 0 ? fDrawingWidth / fDrawingHeight : kDefaultAspect;
    setSourceRect(Value);
}

void TQMRCADPaintBox::setSourceRect(const TFRect& Value)
{
    const double w = Value.BottomRight.X - Value.TopLeft.X;
    const double h = Value.BottomRight.Y - Value.TopLeft.Y;
    if (fDestRect.Right == fDestRect.Left || std::fabs(w * h) < 1e-10)
        return;
    fOriginalSourceRect = Value;
    fSourceRect = Value;
    fCenter = MakeRealPoint((fDestRect.Left + fDestRect.Right) / 2.0, (fDestRect.Top + fDestRect.Bottom) / 2.0);
    if (w == 0 || h == 0 || fDrawingWidth == 0)
        return;
    double f = std::fabs(fDestRect.Width() / w);
    if (!fRasterMode)
        f = std::max(f, std::fabs(fDestRect.Height() / h));
    if (f != fCnvFactor)
        fCnvFactor = f;
}

void TQMRCADPaintBox::setRotated(bool Value)
{
    if (Value == fRotated)
        return;
    fRotated = Value;
    std::swap(fIntDrawingRect.TopLeft.X, fIntDrawingRect.BottomRight.Y);
    std::swap(fIntDrawingRect.TopLeft.Y, fIntDrawingRect.BottomRight.X);
}

TPoint TQMRCADPaintBox::PrintDrawingToScreen(const TQMRRealPoint& Point, bool ARotated) const
{
    const TFRect& s = fSourceRect;
    const double f = fCnvFactor;
    const int L = fDestRect.Left, T = fDestRect.Top;
    auto r = [](double v) { return int(platform::RoundToInt(v)); };
    if (!ARotated) {
        if (fRasterMode)
            return TPoint(L + r((Point.X - s.TopLeft.X) * f), T + r((Point.Y - s.TopLeft.Y) * f));
        return TPoint(L + r((Point.X - s.TopLeft.X) * f), T + r((s.TopLeft.Y - Point.Y) * f));
    }
    if (fRasterMode)
        return TPoint(L + r((Point.Y - s.TopLeft.X) * f), T + r((fDrawingHeight - Point.X - s.TopLeft.Y) * f));
    // A turned CAD drawing, placed in DestRect like the other three.
    return TPoint(L + r((-s.TopLeft.X - Point.Y) * f), T + r((s.TopLeft.Y - Point.X) * f));
}

void TQMRCADPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), platform::ColorToQColor(fColor));
    fCanvas = &painter;
    struct Reset {
        QPainter*& canvas;
        ~Reset() { canvas = nullptr; }
    } reset{fCanvas};
    if (OnPaint)
        OnPaint(this);
}

void TQMRCADPaintBox::mousePressEvent(QMouseEvent* e)
{
    fPanStart = e->position().toPoint();
    QWidget::mousePressEvent(e);
}

void TQMRCADPaintBox::mouseReleaseEvent(QMouseEvent* e)
{
    // Without a factor no source is shown yet: nothing to move.
    if (fCnvFactor != 0) {
        const QPoint p = e->position().toPoint();
        const double dx = (p.x() - fPanStart.x()) / fCnvFactor;
        const double dy = (p.y() - fPanStart.y()) / fCnvFactor;
        const double sy = fRasterMode ? -dy : dy;
        fSourceRect.TopLeft.X -= dx;
        fSourceRect.BottomRight.X -= dx;
        fSourceRect.TopLeft.Y += sy;
        fSourceRect.BottomRight.Y += sy;
        fOriginalSourceRect = fSourceRect;
        update();
    }
    QWidget::mouseReleaseEvent(e);
}
