// Entity snapping in the PDF viewer on the generated page of 200,000 paths
// (bench/support/pdf_entity_page.h) rendered and parsed at 150 dpi and shown
// whole in a 1920 x 1080 viewer:
// - one snapped GetDrawingCoords with the snap matrix built (target at most
//   1 ms) against a brute-force scan of every entity point of the page;
// - building the snap matrix against a plain loop mapping the same points to
//   the screen;
// - the matrix's memory against its occupied cells (counters).
#include "drawings/pdf_library.h"
#include "drawings/ui/vector_viewer.h"

#include "pdf_entity_page.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Loads the generated page once, renders it, shows it in a viewer and builds the snap matrix; the
// benchmarks then share this one object through page(). The constructor also draws 256 probe
// points inside the shown page, and the snapped lookup and the brute-force scan both walk through
// them, so they answer the same questions. If loading or rendering fails, the constructor returns
// early and ok stays false, which each benchmark tests before it touches the viewer.
struct Page {
    // The image is given a pointer to the library, and the viewer a pointer to the image. Members
    // are destroyed in reverse order, so this order lets each outlive its user.
    TQMRPDFLibrary library;
    TQMRVectorImage image;
    TQMRAdvVectorViewer viewer;
    std::vector<QPoint> probes;
    bool ok = false;

    Page()
    {
        image.setQuickPDF(&library);
        QBuffer buffer;
        buffer.setData(benchpage::Document(benchpage::Content()));
        buffer.open(QIODevice::ReadOnly);
        if (!image.LoadPDFStream(buffer, 1))
            return;
        image.setPage(1);
        image.UpdateDPI(150, 150);
        if (!image.QuickPDFToBitmap(true, true))
            return;
        // The matrix depends on where the page's points fall on the screen, so the viewer gets its
        // size, its image and the full-page fit before BuildSnapMatrix.
        viewer.resize(1920, 1080);
        viewer.show();
        viewer.setViewerType(tv_Vector);
        viewer.setLEADImage(&image);
        viewer.RestoreToFullSize();
        viewer.BuildSnapMatrix();
        // The fixed seed repeats the same probes on every run, which keeps the timings comparable.
        std::mt19937 rng(5);
        const TRect d = viewer.DestRect();
        // The max keeps the modulo from dividing by zero if the shown rectangle is empty. With
        // Left 210 and a width of 1500, x falls between 210 and 1709.
        for (int i = 0; i < 256; ++i)
            probes.emplace_back(d.Left + int(rng() % std::max(1, d.Width())), d.Top + int(rng() % std::max(1, d.Height())));
        ok = viewer.SnapMatrixValid();
    }
    const TQMRPDFEntityArrayByLayer& entities() { return library.Entities(); }
};

Page& page()
{
    // Built on the first call from a benchmark, by which time main has created the QApplication
    // that a widget needs.
    static Page p;
    return p;
}

void BM_SnappedGetDrawingCoords(benchmark::State& state)
{
    Page& p = page();
    if (!p.ok) {
        state.SkipWithError("page not loaded");
        return;
    }
    QString units;
    std::size_t i = 0, snapped = 0, calls = 0;
    for (auto _ : state) {
        // Walks the probes in a circle: after the 256th the first one comes again.
        const QPoint q = p.probes[i++ % p.probes.size()];
        benchmark::DoNotOptimize(p.viewer.GetDrawingCoords(q.x(), q.y(), units));
        // An entity number of 0 or more counts as a snap, so this adds 1 or 0.
        snapped += p.viewer.SelectedEntity().FEntityNumber >= 0;
        ++calls;
    }
    state.counters["snapped %"] = calls ? 100.0 * double(snapped) / double(calls) : 0;
}
BENCHMARK(BM_SnappedGetDrawingCoords)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BruteForceSnap(benchmark::State& state)
{
    Page& p = page();
    if (!p.ok) {
        state.SkipWithError("page not loaded");
        return;
    }
    const int radius = p.viewer.SnapMatrix().FindRadius();
    std::size_t i = 0;
    for (auto _ : state) {
        const QPoint q = p.probes[i++ % p.probes.size()];
        // Together with the strict comparison below, this accepts distances under radius + 1. With
        // a radius of 5, a point 5.9 pixels away is a hit and one at 6.0 is not. Of equally near
        // points the first one met is kept.
        double best = radius + 1;
        const TQMRPDFEntity* hit = nullptr;
        for (const TQMRPDFEntityArray& layer : p.entities())
            for (const TQMRPDFEntity& e : layer)
                for (const TQMREntityPoint& pt : e.fPath) {
                    const QPoint s = p.viewer.PointDrawingToScreen(pt.Point);
                    const double d = std::hypot(s.x() - q.x(), s.y() - q.y());
                    if (d < best) {
                        best = d;
                        hit = &e;
                    }
                }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_BruteForceSnap)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BuildSnapMatrix(benchmark::State& state)
{
    Page& p = page();
    if (!p.ok) {
        state.SkipWithError("page not loaded");
        return;
    }
    for (auto _ : state) {
        // The constructor, and later each pass, leaves a built matrix, so it is marked invalid
        // before it is built again.
        p.viewer.setSnapMatrixValid(false);
        p.viewer.BuildSnapMatrix();
    }
    const TQMRSnapMatrix& m = p.viewer.SnapMatrix();
    const double cells = double(m.OccupiedCells());
    state.counters["occupied cells"] = cells;
    state.counters["matrix bytes"] = double(m.MemoryBytes());
    state.counters["bytes per occupied cell"] = cells > 0 ? double(m.MemoryBytes()) / cells : 0;
    // What a full array with one entry for each cell would take, to set against the matrix's own
    // bytes. Converting to double first keeps the product from overflowing an int.
    state.counters["dense array bytes"] = double(m.ColCount()) * m.RowCount() * sizeof(TQMRSnapMatrixEntry);
}
BENCHMARK(BM_BuildSnapMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapPointsPlainLoop(benchmark::State& state)
{
    Page& p = page();
    if (!p.ok) {
        state.SkipWithError("page not loaded");
        return;
    }
    for (auto _ : state) {
        // The sum makes use of each mapped point, so the compiler cannot drop the mapping as
        // unused work.
        std::int64_t sum = 0;
        for (const TQMRPDFEntityArray& layer : p.entities())
            for (const TQMRPDFEntity& e : layer)
                for (const TQMREntityPoint& pt : e.fPath) {
                    const QPoint s = p.viewer.PointDrawingToScreen(pt.Point);
                    sum += s.x() + s.y();
                }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MapPointsPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Comes after the run because the reporter gets its timings during it. The names must be those
    // of the registered benchmarks, so renaming a benchmark means changing them here too.
    reporter.PrintRatio("BM_SnappedGetDrawingCoords", "BM_BruteForceSnap", "snapped GetDrawingCoords / brute-force scan");
    reporter.PrintRatio("BM_BuildSnapMatrix", "BM_MapPointsPlainLoop", "snap matrix build / plain mapping loop");
    benchmark::Shutdown();
    return 0;
}
