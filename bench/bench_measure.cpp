// The area of a 10,000-point figure measured through the draw list, inside a
// QApplication as the control runs: computed the first time from the stored
// lines (against reading the same lines plainly plus the shoelace loop),
// computed again after one edited point (against the shoelace loop alone),
// and answered from the draw list's cache when nothing changed (apart: that
// is no area computation).
#include "wavy_area.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>

#include <cstdlib>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kPoints = 10000; // lines of the figure, the closing line included

std::vector<TQMRRealPoint> figure() { return WavyOutline(kPoints); }

struct MeasuredCell {
    MeasuredCell() { SetUpWavyArea(dl, kPoints); }
    IdleDrawList dl;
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
