#pragma once
// The multi-drawing draw list: the takeoff engine that the takeoff windows,
// their print previews and the drawing manager hold.
//
// On top of the on-screen draw list it paints a measuring grid under the
// takeoff, maps drawing points to print-page points through the owner's CAD
// or raster viewer, picks points within a radius of its own and lets the
// owner paint the drawing on a print page.
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/viewer_link.h"

#include <functional>

// A print or grid mapping that cannot run because its event is not assigned.
class eMyException : public Exception {
public:
    using Exception::Exception;
};

// The owner's viewer maps a drawing point (dwgX, dwgY) to a page point.
using TGetCADPointEvent = std::function<void(int& X, int& Y, double dwgX, double dwgY, TObject* Sender)>;

class TQMRAdvDrawListN : public TQMRAdvDrawListOS {
public:
    // The grid's limits: a grid whose lines would lie closer than
    // MinGridSpacing screen pixels, or that would need more than
    // MaxGridLines lines in one direction, is not drawn.
    static constexpr int MinGridSpacing = 2;
    static constexpr int MaxGridLines = 10000;

    // GridColor $C0DCC0.
    TQMRAdvDrawListN();
    ~TQMRAdvDrawListN() override;

    // --- properties -----------------------------------------------------------
    const TFRect& SourceRect() const { return fSourceRect; }
    void setSourceRect(const TFRect& v) { fSourceRect = v; }
    double SelectRadius() const { return fSelectRadius; }
    void setSelectRadius(double v) { fSelectRadius = v; }
    TColor GridColor() const { return FGridColor; }
    void setGridColor(TColor v) { FGridColor = v; }
    const TQMRRealPoint& GridStart() const { return FGridStart; }
    void setGridStart(const TQMRRealPoint& v) { FGridStart = v; }
    const TQMRRealPoint& GridEnd() const { return FGridEnd; }
    void setGridEnd(const TQMRRealPoint& v) { FGridEnd = v; }
    // The drawing list's values (false and 1 without one).
    bool DrawGrid() const;
    void setDrawGrid(bool v);
    double GridSize() const;
    void setGridSize(double v);

    // Grid steps in drawing units (G real units apart); false when the grid
    // cannot be drawn with them (a step that is not finite or not positive).
    bool GridSteps(double& StepX, double& StepY) const;

    // --- overridden operations ---------------------------------------------------
    // The page point of a drawing point, answered by OnGetCADPoint (CAD) or
    // OnGetRasterPoint; the page arguments are not used. eMyException when
    // the event is not assigned.
    void GetScreenPoint(int& X, int& Y, double x, double y, int PageHeight, int OriginX, int OriginY, double PixelX,
                        double PixelY, bool Rotate) override;
    // The hit tests with SelectRadius.
    void TestPoint(double X, double Y) override;
    void TestEditPoint(double X, double Y) override;
    void ChangeDrawingIndex(int iNewIndex) override;
    void doPrintTakeoff(double OriginX, double OriginY, int lPageHeight, int iViewLeft, int iViewTop, bool bRotate,
                        double nPixelX, double nPixelY) override;
    void doPrintDrawing(int PageWidth, int PageHeight, double PixelX, double PixelY, bool Rotate, double& MinX,
                        double& MinY, QRect& View) override;
    // The grid (when DrawGrid), then the takeoff over it.
    void Draw() override;

    // --- events ----------------------------------------------------------------
    TGetCADPointEvent OnGetCADPoint;
    TGetCADPointEvent OnGetRasterPoint;

protected:
    // Paints the measuring grid on the draw canvas.
    void drawMeasuringGrid();

    TFRect fSourceRect;
    double fSelectRadius = 0;
    TColor FGridColor = 0xC0DCC0;
    TQMRRealPoint FGridStart;
    TQMRRealPoint FGridEnd;
};
