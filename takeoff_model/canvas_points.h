#pragma once
// What painting a figure needs to know of its canvas, asked once for many
// figures, the points of a figure a canvas needs, and a polygon painted by
// the thin-figure scan converter or QPainter.
#include "platform/core/graphic_records.h"

#include <QPoint>

#include <vector>

class QBrush;
class QPainter;
class QPen;
namespace platform {
class TThinRaster;
}

struct TCanvasFacts {
    // Painter coordinates are the device's own pixels (no transform, a
    // device pixel ratio of at least 1), and the device's size.
    bool DevicePixels = false;
    int Width = 0;
    int Height = 0;
    // A raster engine painting in the device's pixels, moved at most.
    bool RasterPixels = false;
};

TCanvasFacts CanvasFactsOf(const QPainter& Canvas);

// A figure whose points (and pen) lie wholly beside the canvas's device:
// nothing of it would show, and stroking it costs as much as a visible one
// (a takeoff of many cells is mostly off screen when zoomed in). Only known
// where painter coordinates are the device's pixels.
bool OffCanvas(const QPoint* Points, int Count, int Width, const TCanvasFacts& Facts);

// The points a raster canvas needs of a figure (one shown small rounds many
// of its points onto the same pixel, and its outline into runs of pixel
// steps): a repeat of the point before is left out, and a step of one pixel
// (across, down or diagonal) in the direction of the step before extends
// that step. The raster painter sets the same pixels either way, at less
// cost, where it paints in the canvas's own pixels (moved at most). A figure
// that rounds onto one pixel keeps its points; printers and files get every
// point. Answers Points, or Store's points with Count changed.
const QPoint* RasterPoints(const TCanvasFacts& Facts, const QPoint* Points, int& Count, std::vector<QPoint>& Store);

// The fill of a figure of Color in FillStyle, taken off (White) or not, as
// the cell's own fill style CellFill decides: 0 solid, 1 none, else the
// pattern FillStyle.
QBrush FigureFill(int CellFill, platform::TColor Color, int FillStyle, bool White);

// A polygon filled with Brush (none: NoBrush) and outlined with Pen, each by
// the scan converter Thin where it has one and can, otherwise by Canvas. The
// canvas's pen and brush are left as set for the painting; the caller puts
// them back.
void PaintPolygon(QPainter& Canvas, platform::TThinRaster* Thin, const QPoint* Points, int Count, const QBrush& Brush,
                  const QPen& Pen);
