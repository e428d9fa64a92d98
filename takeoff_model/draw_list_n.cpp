// The multi-drawing draw list: measuring grid, page mapping through the
// owner's viewer, pick radius and the drawing painter of print pages.
#include "takeoff_model/draw_list_n.h"

#include "foundation/drawing_helpers.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

TQMRAdvDrawListN::TQMRAdvDrawListN() { FGridColor = 0xC0DCC0; }

TQMRAdvDrawListN::~TQMRAdvDrawListN() = default;

bool TQMRAdvDrawListN::DrawGrid() const
{
    return fDrawingListOS->DrawGrid();
}

void TQMRAdvDrawListN::setDrawGrid(bool v)
{
    fDrawingListOS->setDrawGrid(v);
}

double TQMRAdvDrawListN::GridSize() const
{
    return fDrawingListOS->GridSize();
}

void TQMRAdvDrawListN::setGridSize(double v)
{
    fDrawingListOS->setGridSize(v);
}

void TQMRAdvDrawListN::GetScreenPoint(int& X, int& Y, double x, double y, int /*PageHeight*/, int /*OriginX*/,
                                      int /*OriginY*/, double /*PixelX*/, double /*PixelY*/, bool /*Rotate*/)
{
    // The owner's viewer maps the drawing point to the page.
    if (IsCAD()) {
        if (!OnGetCADPoint)
            throw eMyException(QStringLiteral("OnGetCADPoint event not assigned"));
        OnGetCADPoint(X, Y, x, y, this);
    } else {
        if (!OnGetRasterPoint)
            throw eMyException(QStringLiteral("OnGetRasterPoint event not assigned"));
        OnGetRasterPoint(X, Y, x, y, this);
    }
}

void TQMRAdvDrawListN::TestPoint(double X, double Y)
{
    storeSelectRad(fSelectRadius);
    TQMRAdvDrawListOS::TestPoint(X, Y);
}

void TQMRAdvDrawListN::TestEditPoint(double X, double Y)
{
    storeSelectRad(fSelectRadius);
    TQMRAdvDrawListOS::TestEditPoint(X, Y);
}

void TQMRAdvDrawListN::ChangeDrawingIndex(int /*iNewIndex*/) {}

void TQMRAdvDrawListN::doPrintTakeoff(double OriginX, double OriginY, int lPageHeight, int iViewLeft, int iViewTop,
                                      bool bRotate, double nPixelX, double nPixelY)
{
    TQMRAdvCustomDrawListVB::doPrintTakeoff(OriginX, OriginY, lPageHeight, iViewLeft, iViewTop, bRotate, nPixelX,
                                            nPixelY);
}

void TQMRAdvDrawListN::doPrintDrawing(int PageWidth, int PageHeight, double PixelX, double PixelY, bool Rotate,
                                      double& MinX, double& MinY, QRect& View)
{
    // View is left as the caller set it: the owner paints the drawing on the
    // page canvas and may move the origin and the view.
    if (OnPrintDrawing)
        OnPrintDrawing(printCanvas(), PageWidth, PageHeight, PixelX, PixelY, Rotate, MinX, MinY, View, this);
}

bool TQMRAdvDrawListN::GridSteps(double& StepX, double& StepY) const
{
    const TQMRDrawingListOS* l = DrawingListOS();
    if (!l)
        return false;
    const double G = GridSize();
    StepX = l->DpiX() * G / AdjFactor();
    StepY = l->DpiY() * G / AdjFactorY();
    if (Units() == 2) {
        StepX /= 2.54;
        StepY /= 2.54;
    }
    // Grid size and resolution come from stored text: a step that is not a
    // finite positive number draws nothing.
    return std::isfinite(StepX) && std::isfinite(StepY) && StepX > 0 && StepY > 0;
}

void TQMRAdvDrawListN::drawMeasuringGrid()
{
    double StepX = 0;
    double StepY = 0;
    if (!DrawCanvas() || !GridSteps(StepX, StepY))
        return;
    QPainter& g = *DrawCanvas();
    g.save();
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    g.setPen(CreateStylePenEx(FGridColor, 1, platform::psSolid, false));
    const TQMRRealPoint S = FGridStart;
    const TQMRRealPoint E = FGridEnd;
    // Each direction stops after MaxGridLines lines or when two neighbouring
    // lines come closer on screen than MinGridSpacing pixels (a grid that
    // would only grey the view, or a step too small to advance).
    int n = 0;
    QPoint previous;
    for (double x = S.X; x < E.X && n < MaxGridLines; x += StepX, ++n) {
        const QPoint p0 = RealToScreen(x, S.Y);
        if (n > 0 && std::abs(p0.x() - previous.x()) < MinGridSpacing
            && std::abs(p0.y() - previous.y()) < MinGridSpacing)
            break;
        g.drawLine(p0, RealToScreen(x, E.Y));
        previous = p0;
    }
    n = 0;
    for (double y = S.Y; y < E.Y && n < MaxGridLines; y += StepY, ++n) {
        const QPoint p0 = RealToScreen(S.X, y);
        if (n > 0 && std::abs(p0.x() - previous.x()) < MinGridSpacing
            && std::abs(p0.y() - previous.y()) < MinGridSpacing)
            break;
        g.drawLine(p0, RealToScreen(E.X, y));
        previous = p0;
    }
    g.restore();
}

void TQMRAdvDrawListN::Draw()
{
    if (!DrawingList())
        return;
    if (DrawGrid())
        drawMeasuringGrid();
    TQMRAdvDrawListOS::Draw();
}
