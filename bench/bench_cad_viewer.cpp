// The CAD viewer on the generated 200,000-entity plan, fitted in a
// 1920 x 1080 viewer with entity snapping on:
// - one snapped GetDrawingCoords (target at most 1 ms), against the same
//   snap query testing every entity's box (a linear scan of all entities);
// - counting the entities per layer on load, against a plain walk over the
//   layout.
#include "drawings/ui/cad_viewer.h"
#include "platform/cad/cad_dxf_reader.h"

#include "cad_plan.h"
#include "ratio_reporter.h"

#include <QApplication>

namespace {

// Built once in main and shared by the benchmarks below, so that parsing, indexing and fitting
// stay out of their timings.
struct Scene {
    Scene()
    {
        auto r = cad::readDxf(cadbench::plan());
        if (!r.drawing)
            std::abort();
        graphic = std::shared_ptr<cad::Drawing>(std::move(r.drawing));
        // Done before the viewer gets the drawing, so that the first snap in a timed loop does not
        // pay for building the index.
        graphic->index(0);
        viewer.resize(1920, 1080);
        viewer.show();
        viewer.QMRImage()->setShowScrollBars(false);
        viewer.setFileNamePaged(QStringLiteral("/bench/plan.dxf"), 0, graphic);
        viewer.RestoreToFullSize();
        viewer.setEntitySnap(true);
    }
    // Mouse positions spread over the view.
    QPoint at(int i) const { return QPoint(97 + (i * 389) % 1700, 53 + (i * 211) % 950); }
    // Declared before the viewer and so destroyed after it; the benchmarks that bypass the viewer
    // read this same drawing.
    std::shared_ptr<cad::Drawing> graphic;
    TQMRDXFViewer_Base viewer;
};

// Does not own the scene: main does, because the viewer is a widget and must not outlive the
// QApplication, as a static object would.
Scene* gScene = nullptr;
Scene& scene() { return *gScene; }

void BM_SnappedGetDrawingCoords(benchmark::State& state)
{
    Scene& s = scene();
    QString units;
    int i = 0, found = 0;
    for (auto _ : state) {
        // The steps 389 and 211 jump across the view, so neighbouring queries share little: i = 0
        // gives (97, 53), i = 1 gives (486, 264) and i = 5 wraps round to (342, 158).
        const QPoint p = s.at(i++);
        benchmark::DoNotOptimize(s.viewer.GetDrawingCoords(p.x(), p.y(), units));
        found += s.viewer.SelectedEntity() != nullptr;
    }
    state.counters["snapped"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_SnappedGetDrawingCoords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LinearScanSnap(benchmark::State& state)
{
    Scene& s = scene();
    TQMRCustomNav* nav = s.viewer.QMRImage()->Navigator();
    cad::SnapQuery q(*s.graphic);
    q.setUseIndex(false);
    int i = 0;
    for (auto _ : state) {
        const QPoint p = s.at(i++);
        const TFPoint d = nav->GetDrawingCoords(p.x(), p.y());
        // Distance and mask come from the viewer, so both benchmarks search with the same
        // settings. The query takes units per pixel, the inverse of the navigator's value: at 0.5
        // pixels per unit one pixel covers 2 units.
        benchmark::DoNotOptimize(q.find(nav->Layout(), cad::Point{d.X, d.Y, 0}, s.viewer.SnapDistance(),
                                        1 / nav->PixelsPerUnit(), s.viewer.SnapMask()));
    }
}
BENCHMARK(BM_LinearScanSnap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CountPerLayer(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountEntitiesByLayer(*s.graphic, 0));
}
BENCHMARK(BM_CountPerLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainLayoutWalk(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        long long n = 0;
        // The callback does nothing but count, which leaves the bare cost of visiting the entities
        // as the baseline.
        s.graphic->iterate(0, [&n](const cad::Entity&, const cad::Matrix&, const cad::WalkContext&) {
            ++n;
            return true;
        });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PlainLayoutWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto s = std::make_unique<Scene>();
    gScene = s.get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_SnappedGetDrawingCoords", "BM_LinearScanSnap", "snapped GetDrawingCoords / linear scan");
    reporter.PrintRatio("BM_CountPerLayer", "BM_PlainLayoutWalk", "per-layer count / plain layout walk");
    benchmark::Shutdown();
    // The pointer is cleared before the scene goes, and the scene goes while app still exists.
    gScene = nullptr;
    s.reset();
    return 0;
}
