// Mouse moves in the on-screen takeoff window against the rubber band alone:
// 1,000 moves through CaptureMousePoint during a continuous length with the
// 45-degree angle snap (each snaps, draws the band on the viewer's back image
// and shows the current segment) against the same 1,000 Rubberband calls of
// the band. The window should stay within 2x of the band.
#include "drawings/ui/rubber_band.h"
#include "takeoff_windows/os_snap.h"
#include "takeoff_windows/os_takeoff_fakes.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kMoves = 1000;

void prepare(TQMRAdvDrawListN& dl)
{
    dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 100, 100, 100000, 100000);
    dl.setSRC(QStringLiteral("B2"));
    dl.setXRes(100);
    dl.setYRes(100);
    dl.setUnits(1);
    dl.setAdjFactor(1);
    dl.setTabletAction(taContLine);
}

// The mouse circles the last point at (400, 400) drawing units, (200, 200)
// on the viewer's 400 x 400 back image.
int mx(int i) { return 200 + static_cast<int>(std::lround(150 * std::cos(i * 0.013))); }
int my(int i) { return 200 + static_cast<int>(std::lround(150 * std::sin(i * 0.013))); }

void BM_MouseMovesWindow(benchmark::State& state)
{
    TQMRAdvDrawListN dl;
    prepare(dl);
    FakeOSWindow w(&dl);
    w.setTabletAction(taContLine);
    w.UpdateActions();
    w.UpdateMouseAction();
    w.cmbAngle->setCurrentIndex(2);
    w.BeginCapture();
    w.CapturePoint(400, 400, false);
    w.SetRubberbandOrigin(dl.LastPoint());
    for (auto _ : state) {
        for (int i = 0; i < kMoves; ++i)
            w.CaptureMousePoint(ba_NoButton, TShiftState{}, mx(i), my(i));
        benchmark::DoNotOptimize(w.edtCurrent->text());
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_MouseMovesWindow)->Unit(benchmark::kMillisecond);

void BM_RubberbandAlone(benchmark::State& state)
{
    FakeViewer viewer;
    TQMRRubberband band;
    band.setCanvas(viewer.DrawCanvas());
    band.OnGetScaledPoint = [&](double X, double Y, TPoint& P, TObject*) {
        P = viewer.PointDrawingToScreen(MakeRealPoint(X, Y));
    };
    band.OnCanvasChanged = [&](const QRect& r, TObject*) { viewer.CanvasChanged(r); };
    // The same calls the window makes: to the points snapped to 45 degrees.
    const TQMRRealPoint origin = MakeRealPoint(400, 400);
    std::vector<TQMRRealPoint> points;
    for (int i = 0; i < kMoves; ++i) {
        const TQMRRealPoint p = viewer.PointScreenToDrawing(TPoint{mx(i), my(i)});
        points.push_back(SnapToAngle(origin, p.X, p.Y, 2));
    }
    for (auto _ : state) {
        for (const TQMRRealPoint& p : points)
            band.Rubberband(origin, p, TQMRRealPoint{}, true, false, 1);
        benchmark::DoNotOptimize(band.RubberBandOn());
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_RubberbandAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
