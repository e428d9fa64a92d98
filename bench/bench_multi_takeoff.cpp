// Mouse moves in the multi-drawing takeoff window on a large raster page:
// the window shown on the offscreen platform with a 10,800 x 14,400 1-bit
// page and every cell shown (view "All"), 1,000 mouse moves on the viewer
// during an area takeoff with the rubber band, with 200 cells of 500 points
// each against no cells. Moves only draw the band, so the two should stay
// within 1.5x of each other.
#include "busy_takeoff_window.h"
#include "drawings/ui/vector_viewer.h"
#include "takeoff_model/point_list.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kMoves = 1000;

void run(benchmark::State& state, int cells)
{
    TdlgShellOpenAdv open;
    TfrmAdvOSTakeoffMulti w;
    if (!benchsupport::OpenBusyTakeoff(w, open, cells)) {
        state.SkipWithError("the page did not load");
        return;
    }
    auto* dl = w.QMRDrawListOS1;
    // As when the window shows for an area: the band is on.
    w.QMRRubberband.setEnabled(true);
    w.BeginCapture();
    w.OpenTabletContext();
    w.LEADViewer->InvalidateControl();
    QApplication::processEvents();
    QWidget* surface = w.LEADViewer->DrawingSurface();
    auto click = [&](int x, int y) {
        for (auto t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, QPointF(x, y), surface->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &e);
        }
    };
    click(300, 300);
    click(500, 320);
    for (auto _ : state) {
        for (int i = 0; i < kMoves; ++i) {
            const int x = 400 + static_cast<int>(std::lround(200 * std::cos(i * 0.013)));
            const int y = 400 + static_cast<int>(std::lround(200 * std::sin(i * 0.013)));
            QMouseEvent e(QEvent::MouseMove, QPointF(x, y), surface->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &e);
        }
        QApplication::processEvents();
    }
    state.counters["takeoff_paints"] = w.TakeoffPaintCount();
    state.counters["figure_points"] = dl->PointCount();
    state.counters["band_on"] = w.QMRRubberband.RubberBandOn();
    state.SetItemsProcessed(state.iterations() * kMoves);
    w.hide();
}

void BM_MovesWithCells(benchmark::State& state) { run(state, 200); }
void BM_MovesWithoutCells(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_MovesWithCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovesWithoutCells)->Unit(benchmark::kMillisecond);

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
