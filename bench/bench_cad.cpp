// The CAD layer on a generated DXF of 200,000 entities (lines, circles, arcs
// and polylines on a 10,000 x 10,000 plan):
// - reading, against dxflib's own parse of the same bytes with empty callbacks;
// - one snap query at fit (a 1000-pixel view, 10 and 48 pixels), through the spatial
//   index, against a linear scan of every entity's box;
// - a full redraw at fit, against stroking the same segments with one
//   QPainter::drawLines call;
// - a redraw zoomed to 1 % of the area, against the full redraw (culling).
#include "platform/cad/cad_dxf_reader.h"
#include "platform/cad/cad_painter.h"
#include "platform/cad/cad_snap.h"
#include "cad_plan.h"

#include <benchmark/benchmark.h>

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <random>
#include <sstream>

namespace {

using cadbench::kEntities;
using cadbench::kSize;
using cadbench::plan;
constexpr int kView = 1000;

cad::Drawing& drawing()
{
    static std::unique_ptr<cad::Drawing> d = [] {
        auto r = cad::readDxf(plan());
        if (!r.drawing)
            std::abort();
        r.drawing->index(0); // built once, outside the timings
        return std::move(r.drawing);
    }();
    return *d;
}

void BM_ReadDxf(benchmark::State& state)
{
    for (auto _ : state) {
        auto r = cad::readDxf(plan());
        benchmark::DoNotOptimize(r.drawing.get());
    }
}
BENCHMARK(BM_ReadDxf)->Unit(benchmark::kMillisecond);

void BM_DxflibEmptyCallbacks(benchmark::State& state)
{
    const std::string text = plan().toStdString();
    for (auto _ : state) {
        std::stringstream stream(text);
        DL_CreationAdapter empty;
        DL_Dxf dxf;
        dxf.in(stream, &empty);
    }
}
BENCHMARK(BM_DxflibEmptyCallbacks)->Unit(benchmark::kMillisecond);

void snap(benchmark::State& state, bool indexed)
{
    const double pixels = double(state.range(0));
    cad::Drawing& d = drawing();
    cad::SnapQuery q(d);
    q.setUseIndex(indexed);
    const cad::Box box = d.extents(0);
    const double unitsPerPixel = std::max(box.width(), box.height()) / kView;
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> pos(0, kSize);
    int found = 0;
    for (auto _ : state) {
        const cad::SnapResult r = q.find(0, {pos(rng), pos(rng)}, pixels, unitsPerPixel, cad::SnapAll);
        found += r.found;
        benchmark::DoNotOptimize(r);
    }
    state.counters["found"] = double(found) / double(state.iterations());
}
void BM_SnapAtFitIndexed(benchmark::State& state) { snap(state, true); }
void BM_SnapAtFitLinearScan(benchmark::State& state) { snap(state, false); }
// 10 pixels, and 48 (half an inch at 96 dots per inch, the viewers' snap distance)
BENCHMARK(BM_SnapAtFitIndexed)->Arg(10)->Arg(48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapAtFitLinearScan)->Arg(10)->Arg(48)->Unit(benchmark::kMicrosecond);

void redraw(benchmark::State& state, double fraction)
{
    cad::Drawing& d = drawing();
    cad::Painter painter(d);
    QImage img(kView, kView, QImage::Format_RGB32);
    const cad::Box fit = d.extents(0);
    const cad::Point c = fit.center();
    const double hw = fit.width() * fraction / 2, hh = fit.height() * fraction / 2;
    const cad::Box source = cad::Box::of(c.x - hw, c.y - hh, c.x + hw, c.y + hh);
    for (auto _ : state) {
        QPainter p(&img);
        painter.paint(p, 0, source, QRectF(0, 0, kView, kView), {});
    }
    state.counters["entities"] = double(painter.drawnEntities());
}
void BM_RedrawAtFit(benchmark::State& state) { redraw(state, 1.0); }
void BM_RedrawZoomedToOnePercent(benchmark::State& state) { redraw(state, 0.1); }
BENCHMARK(BM_RedrawAtFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawZoomedToOnePercent)->Unit(benchmark::kMillisecond);

void BM_OneDrawLinesCall(benchmark::State& state)
{
    cad::Drawing& d = drawing();
    const cad::Matrix view = cad::viewMatrix(d.extents(0), QRectF(0, 0, kView, kView));
    std::vector<QLineF> lines;
    d.iterate(0, [&](const cad::Entity& e, const cad::Matrix& m, const cad::WalkContext&) {
        const cad::Path path = cad::polylineForm(e);
        const cad::Matrix dm = m.then(view);
        for (size_t i = 1; i < path.points.size(); ++i) {
            const cad::Point a = dm.map(path.points[i - 1]), b = dm.map(path.points[i]);
            lines.emplace_back(a.x, a.y, b.x, b.y);
        }
        if (path.closed && path.points.size() > 2) {
            const cad::Point a = dm.map(path.points.back()), b = dm.map(path.points.front());
            lines.emplace_back(a.x, a.y, b.x, b.y);
        }
        return true;
    });
    QImage img(kView, kView, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        p.fillRect(0, 0, kView, kView, Qt::white);
        p.setPen(QPen(Qt::black, 0));
        p.drawLines(lines.data(), int(lines.size()));
    }
    state.counters["segments"] = double(lines.size());
}
BENCHMARK(BM_OneDrawLinesCall)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
