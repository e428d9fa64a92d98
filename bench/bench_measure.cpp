// The area of a 10,000-point figure measured through the draw list, inside a
// QApplication as the control runs: computed the first time from the stored
// lines (against reading the same lines plainly plus the shoelace loop),
// computed again after one edited point (against the shoelace loop alone),
// and answered from the draw list's cache when nothing changed (apart: that
// is no area computation).
#include "idle_draw_list.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>

#include <cstdlib>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

class BenchDrawList : public IdleDrawList {
public:
    TQMRDrawingListOS& os() { return drawings(); }
};

constexpr int kPoints = 10000; // lines of the figure, the closing line included

// The corners of a wavy closed outline (a star-like figure, simple), as the
// digitizer would store them: whole and three-decimal coordinates.
std::vector<TQMRRealPoint> figure()
{
    std::vector<TQMRRealPoint> pts;
    const int corners = kPoints - 1;
    for (int k = 0; k < corners; ++k) {
        const double a = 2 * std::numbers::pi * k / corners;
        const double r = 3000 + 200 * std::sin(25 * a);
        pts.push_back(TQMRRealPoint{std::round((5000 + r * std::cos(a)) * 1000) / 1000,
                                    std::round((5000 + r * std::sin(a)) * 1000) / 1000});
    }
    pts.push_back(pts.front());
    return pts;
}

struct MeasuredCell {
    MeasuredCell()
    {
        SetTolerance(1e-5);
        dl.os().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        dl.setSRC(QStringLiteral("Sheet1!$B$2"));
        dl.setTabletAction(taArea);
        dl.setXRes(200);
        dl.setYRes(200);
        dl.setAdjFactor(1);
        const std::vector<TQMRRealPoint> pts = figure();
        TQMRPointList& list = *dl.CurrentList();
        for (std::size_t k = 0; k < pts.size(); ++k) {
            const TDrawAction a = k == 0 ? daMove : (k + 1 == pts.size() ? daClose : daLine);
            list.AddPoint(a, pts[k]);
        }
    }
    BenchDrawList dl;
};

// Nothing changed since the last calculation: the draw list answers from its
// cache after checking that no line changed.
void BM_DrawListAreaCachedAnswer(benchmark::State& state)
{
    MeasuredCell cell;
    for (auto _ : state) {
        cell.dl.CalcArea(false);
        benchmark::DoNotOptimize(cell.dl.digArea());
    }
    state.counters["area"] = cell.dl.digArea();
}
BENCHMARK(BM_DrawListAreaCachedAnswer)->Unit(benchmark::kMicrosecond);

// After every edit of one point (as while digitising): the changed line is
// read again and the figure's outline tested again.
void BM_DrawListAreaAfterEdit(benchmark::State& state)
{
    MeasuredCell cell;
    TQMRPointList& list = *cell.dl.CurrentList();
    const int line = kPoints / 2;
    const TQMRRealPoint p = list.getPoint(line);
    int k = 0;
    for (auto _ : state) {
        list.setPoint(line, TQMRRealPoint{p.X + (++k % 2) * 0.001, p.Y});
        cell.dl.CalcArea(false);
        benchmark::DoNotOptimize(cell.dl.digArea());
    }
}
BENCHMARK(BM_DrawListAreaAfterEdit)->Unit(benchmark::kMicrosecond);

// The first measurement of a cell: every line is read.
void BM_DrawListAreaFirstTime(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto cell = std::make_unique<MeasuredCell>();
        state.ResumeTiming();
        cell->dl.CalcArea(false);
        benchmark::DoNotOptimize(cell->dl.digArea());
        state.PauseTiming();
        cell.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DrawListAreaFirstTime)->Unit(benchmark::kMicrosecond);

void BM_PlainShoelace(benchmark::State& state)
{
    const std::vector<TQMRRealPoint> pts = figure();
    double area = 0;
    for (auto _ : state) {
        double s = 0;
        for (std::size_t j = 0; j + 1 < pts.size(); ++j)
            s += pts[j].X * pts[j + 1].Y - pts[j + 1].X * pts[j].Y;
        area = std::abs(s) / 2 / (200.0 * 200.0);
        benchmark::DoNotOptimize(area);
    }
    state.counters["area"] = area;
}
BENCHMARK(BM_PlainShoelace)->Unit(benchmark::kMicrosecond);

// Baseline of the first calculation: the stored lines of the figure read
// plainly (split at commas into views, coordinates converted), then the
// shoelace loop.
void BM_PlainReadAndShoelace(benchmark::State& state)
{
    MeasuredCell cell;
    const TQMRPointList& list = *cell.dl.CurrentList();
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines << list.Strings(i);
    double area = 0;
    for (auto _ : state) {
        std::vector<TQMRRealPoint> pts;
        pts.reserve(static_cast<std::size_t>(lines.size()));
        for (const QString& line : lines) {
            const QList<QStringView> fields = QStringView(line).split(u',');
            pts.push_back(TQMRRealPoint{fields.value(1).toDouble(), fields.value(2).toDouble()});
        }
        double s = 0;
        for (std::size_t j = 0; j + 1 < pts.size(); ++j)
            s += pts[j].X * pts[j + 1].Y - pts[j + 1].X * pts[j].Y;
        area = std::abs(s) / 2 / (200.0 * 200.0);
        benchmark::DoNotOptimize(area);
    }
    state.counters["area"] = area;
}
BENCHMARK(BM_PlainReadAndShoelace)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The control always runs inside an application object; so do these.
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
