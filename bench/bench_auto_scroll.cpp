// One auto-scroll step in the multi-drawing takeoff window on a large raster
// page: the window shown on the offscreen platform with a 10,800 x 14,400
// 1-bit page at 100 percent and every cell shown (view "All"); each step is
// the scroll timer's tick (DoAutoScroll) and the repaint of the view with the
// takeoff, alternately towards the right and the left border. 200 cells of
// 500 points each against no cells: the two should stay within 3x.
#include "busy_takeoff_window.h"
#include "drawings/ui/vector_viewer.h"
#include "ratio_reporter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void run(benchmark::State& state, int cells)
{
    TdlgShellOpenAdv open;
    TfrmAdvOSTakeoffMulti w;
    if (!benchsupport::OpenBusyTakeoff(w, open, cells)) {
        state.SkipWithError("the page did not load");
        return;
    }
    w.BeginCapture();
    w.OpenTabletContext();
    TQMRAdvVectorViewer* v = w.LEADViewer;
    // At 100 percent in the middle of the page: drawing beyond every border.
    v->ZoomAtScreen(v->ImageWidth() / 2, v->ImageHeight() / 2, 100);
    v->ChangeTakeoffCursor(1782);
    QApplication::processEvents();
    const int y = v->ImageHeight() / 2;
    const int paintsBefore = w.TakeoffPaintCount();
    long steps = 0;
    for (auto _ : state) {
        // Right, then left again: the view never reaches the page's edge.
        w.EvaluateAutoScroll({}, steps % 2 == 0 ? v->ImageWidth() - 1 : 0, y);
        w.timScrollTimer();
        w.ScrollTimer()->Stop();
        QApplication::processEvents();
        ++steps;
    }
    state.counters["takeoff_paints"] = w.TakeoffPaintCount() - paintsBefore;
    state.counters["cell_points"] = cells * 500;
    state.SetItemsProcessed(steps);
    w.hide();
}

void BM_AutoScrollWithCells(benchmark::State& state) { run(state, 200); }
void BM_AutoScrollWithoutCells(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_AutoScrollWithCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoScrollWithoutCells)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_AutoScrollWithCells", "BM_AutoScrollWithoutCells", "with cells / without",
                        "target at most 3");
    benchmark::Shutdown();
    return 0;
}
