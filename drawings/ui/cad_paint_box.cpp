/*
 * Turns drawing coordinates into widget pixels from the source rectangle, the factor, the
 * destination and the raster or turned mode. setDrawingRect measures the drawing and passes it to
 * setSourceRect, which derives the factor; both PrintDrawingToScreen forms then copy that state
 * into a ScreenMapping and round the result. Changing the destination or the raster mode does not
 * recompute the factor, so the source has to be set again afterwards. Painting lends a canvas to
 * OnPaint, and a mouse drag shifts the source on release.
 */
#include "drawings/ui/cad_paint_box.h"

#include "platform/core/numbers.h"
#include "platform/ui/graphics.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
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
    // A flat drawing would divide by zero here and gets the default aspect; 300 by 200 gives 1.5.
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
    // With a 200 by 150 destination and a 400 by 200 source the width fit is 0.5 and the height
    // fit 0.75: raster mode keeps 0.5, CAD mode takes 0.75.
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
    // The two swaps undo themselves when turned back. Top left (0, 10) and bottom right (20, 0)
    // become (0, 20) and (10, 0).
    std::swap(fIntDrawingRect.TopLeft.X, fIntDrawingRect.BottomRight.Y);
    std::swap(fIntDrawingRect.TopLeft.Y, fIntDrawingRect.BottomRight.X);
}

namespace {

// The DestRect offset added to a mapped coordinate, held at the int range
// (a point far beyond the view maps near its edge, not round to the other).
inline int offset(int Origin, int Value)
{
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t(Origin) + Value, INT_MIN, INT_MAX));
}

// The paint-box pixel of a drawing point, for the box's source, factor,
// destination, kind and turn.
struct ScreenMapping {
    TFRect s;
    double f = 0;
    int L = 0;
    int T = 0;
    bool raster = false;
    bool rotated = false;
    double height = 0;

    template <class Round>
    TPoint map(const TQMRRealPoint& Point, Round r) const
    {
        const auto at = [this](int x, int y) { return TPoint(offset(L, x), offset(T, y)); };
        // CAD subtracts the point's Y from the source top because pixels count downward. With top
        // left (100, 200), factor 2 and L = T = 10, the point (110, 195) lands on (30, 20).
        if (!rotated) {
            if (raster)
                return at(r((Point.X - s.TopLeft.X) * f), r((Point.Y - s.TopLeft.Y) * f));
            return at(r((Point.X - s.TopLeft.X) * f), r((s.TopLeft.Y - Point.Y) * f));
        }
        if (raster)
            return at(r((Point.Y - s.TopLeft.X) * f), r((height - Point.X - s.TopLeft.Y) * f));
        // A turned CAD drawing, placed in DestRect like the other three.
        return at(r((-s.TopLeft.X - Point.Y) * f), r((s.TopLeft.Y - Point.X) * f));
    }
};

} // namespace

TPoint TQMRCADPaintBox::PrintDrawingToScreen(const TQMRRealPoint& Point, bool ARotated) const
{
    return ScreenMapping{fSourceRect, fCnvFactor, fDestRect.Left, fDestRect.Top, fRasterMode, ARotated,
                         fDrawingHeight}
        .map(Point, [](double v) { return platform::RoundToInt(v); });
}

void TQMRCADPaintBox::PrintDrawingToScreen(const TQMRRealPoint* In, TPoint* Out, int Count, bool ARotated) const
{
    const ScreenMapping mapping{fSourceRect, fCnvFactor, fDestRect.Left, fDestRect.Top, fRasterMode, ARotated,
                                fDrawingHeight};
    // The hardware rounds as RoundToInt does while rounding to nearest.
    if (platform::NearestRounding())
        for (int i = 0; i < Count; ++i)
            Out[i] = mapping.map(In[i], [](double v) { return platform::RoundToIntNearest(v); });
    else
        for (int i = 0; i < Count; ++i)
            Out[i] = mapping.map(In[i], [](double v) { return platform::RoundToInt(v); });
}

void TQMRCADPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The opaque-paint attribute stops Qt clearing the widget, so the whole area is filled before
    // the owner draws.
    painter.fillRect(rect(), platform::ColorToQColor(fColor));
    fCanvas = &painter;
    // Clears the pointer even if OnPaint throws, and runs before the painter it points to is
    // destroyed.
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
        // Dragging down by 30 pixels at factor 2 raises a CAD source by 15 units but lowers a
        // raster source's Y by 15, as their Y axes run opposite ways.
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
