/*
 * Cuts the cost of painting many figures on one canvas. The facts of the canvas are read once and
 * then decide, per figure, whether it can be skipped as off screen and whether its points can be
 * thinned. The polygon is then filled and outlined, by the thin-figure converter where it accepts
 * the work and by QPainter otherwise.
 */
#include "takeoff_model/canvas_points.h"

#include "foundation/drawing_helpers.h"
#include "platform/ui/thin_raster.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

TCanvasFacts CanvasFactsOf(const QPainter& Canvas)
{
    TCanvasFacts f;
    const QTransform t = Canvas.combinedTransform();
    const QPaintDevice* device = Canvas.device();
    // A printer's page may map painter coordinates otherwise.
    if (device && t.isIdentity() && device->devicePixelRatio() >= 1) {
        f.DevicePixels = true;
        f.Width = device->width();
        f.Height = device->height();
    }
    const QPaintEngine* engine = Canvas.paintEngine();
    f.RasterPixels = engine && engine->type() == QPaintEngine::Raster && t.type() <= QTransform::TxTranslate;
    return f;
}

bool OffCanvas(const QPoint* Points, int Count, int Width, const TCanvasFacts& Facts)
{
    // Without known device pixels the answer is false, so a figure is painted rather than wrongly
    // dropped.
    if (!Facts.DevicePixels || Count <= 0)
        return false;
    int minX = Points[0].x(), maxX = minX, minY = Points[0].y(), maxY = minY;
    for (int i = 1; i < Count; ++i) {
        minX = std::min(minX, Points[i].x());
        maxX = std::max(maxX, Points[i].x());
        minY = std::min(minY, Points[i].y());
        maxY = std::max(maxY, Points[i].y());
    }
    // A pen width of 0 counts as 1, giving a margin of 3; a width of 5 gives 7. The margin leaves
    // room for the part of the stroke outside the points.
    const int margin = std::max(Width, 1) + 2;
    return maxX < -margin || maxY < -margin || minX > Facts.Width + margin || minY > Facts.Height + margin;
}

const QPoint* RasterPoints(const TCanvasFacts& Facts, const QPoint* Points, int& Count, std::vector<QPoint>& Store)
{
    if (!Facts.RasterPixels || Count < 3)
        return Points;
    const auto isPixelStep = [](const QPoint& d) { return std::max(std::abs(d.x()), std::abs(d.y())) == 1; };
    Store.clear();
    Store.reserve(static_cast<std::size_t>(Count));
    Store.push_back(Points[0]);
    for (int i = 1; i < Count; ++i) {
        const QPoint& p = Points[i];
        if (p == Store.back())
            continue;
        const std::size_t n = Store.size();
        if (n >= 2) {
            const QPoint before = Store[n - 1] - Store[n - 2];
            const QPoint step = p - Store[n - 1];
            // Store[n - 1] - Store[n - 2] is a multiple of a pixel step when
            // extended before: the same direction continues the run.
            const int len = std::max(std::abs(before.x()), std::abs(before.y()));
            // After (0,0) and (2,0), the point (3,0) has step (1,0) and len 2, so it replaces
            // (2,0); (3,1) would have step (1,1) and start a new run. len is at least 1, as
            // repeats are not stored.
            if (isPixelStep(step) && before.x() == step.x() * len && before.y() == step.y() * len) {
                Store.back() = p;
                continue;
            }
        }
        Store.push_back(p);
    }
    // Count must stay untouched when Points is returned, since it describes whichever array the
    // caller gets back.
    if (Store.size() == 1 || static_cast<int>(Store.size()) == Count)
        return Points;
    Count = static_cast<int>(Store.size());
    return Store.data();
}

void PaintPolygon(QPainter& Canvas, platform::TThinRaster* Thin, const QPoint* Points, int Count, const QBrush& Brush,
                  const QPen& Pen)
{
    // The fill comes first so that the outline lies on top of it. A converter that answers false
    // hands that part to Canvas.
    if (Brush.style() != Qt::NoBrush && !(Thin && Thin->fillPolygon(Points, Count, Brush, Qt::OddEvenFill))) {
        Canvas.setPen(Qt::NoPen);
        Canvas.setBrush(Brush);
        Canvas.drawPolygon(Points, Count);
    }
    if (Thin && Thin->strokePolyline(Points, Count, true, Pen))
        return;
    Canvas.setPen(Pen);
    // Without this the outline call would fill the polygon again with the brush set above.
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawPolygon(Points, Count);
}

QBrush FigureFill(int CellFill, platform::TColor Color, int FillStyle, bool White)
{
    if (CellFill == 0)
        return CreateGPSolidBrush(Color, White);
    if (CellFill != 1)
        return CreateFillBrush(Color, FillStyle, White);
    return QBrush(Qt::NoBrush);
}
