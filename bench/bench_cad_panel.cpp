// The CAD panel on the generated 200,000-entity plan in a 1200 x 900 view,
// zoomed in 4 times from the fit:
// - one pan step (MovePictureRect and the repaint it causes), against a
//   full redraw of the same view;
// - one wheel zoom step (a wheel event and its repaint), against a full redraw.
#include "drawings/ui/cad_panel.h"
#include "platform/cad/cad_dxf_reader.h"

#include "cad_plan.h"
#include "ratio_reporter.h"

#include <QApplication>
#include <QWheelEvent>

namespace {

struct Scene {
    Scene()
    {
        auto r = cad::readDxf(cadbench::plan());
        if (!r.drawing)
            std::abort();
        r.drawing->index(0);
        panel.setShowScrollBars(false);
        panel.resize(1200, 900);
        panel.show();
        panel.setGraphic(std::shared_ptr<cad::Drawing>(std::move(r.drawing)));
        panel.FitToSize();
        panel.setScale(panel.Scale() * 4);
        panel.Navigator()->RenderIfNeeded();
    }
    TQMRsgImage panel;
};

// Made and freed in main, while the application exists.
Scene* gScene = nullptr;
Scene& scene() { return *gScene; }

void BM_PanStep(benchmark::State& state)
{
    Scene& s = scene();
    int step = 10;
    const int before = s.panel.Navigator()->RenderCount();
    for (auto _ : state) {
        s.panel.MovePictureRect(step, 0);
        s.panel.Navigator()->RenderIfNeeded();
        step = -step;
    }
    state.counters["renders"] = double(s.panel.Navigator()->RenderCount() - before) / double(state.iterations());
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WheelZoomStep(benchmark::State& state)
{
    Scene& s = scene();
    TQMRCustomNav* nav = s.panel.Navigator();
    int delta = 120;
    for (auto _ : state) {
        const QPointF at(600, 450);
        QWheelEvent e(at, nav->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(nav, &e);
        nav->RenderIfNeeded();
        delta = -delta;
    }
}
BENCHMARK(BM_WheelZoomStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullRedraw(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.panel.Navigator()->Invalidate();
        s.panel.Navigator()->RenderIfNeeded();
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    reporter.PrintRatio("BM_PanStep", "BM_FullRedraw", "pan step / full redraw");
    reporter.PrintRatio("BM_WheelZoomStep", "BM_FullRedraw", "wheel zoom step / full redraw");
    benchmark::Shutdown();
    gScene = nullptr;
    s.reset();
    return 0;
}
