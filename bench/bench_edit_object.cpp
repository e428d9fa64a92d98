// One drag step of the object editor on a 5,000-point area: the selected
// point moved, the simplicity test run and the working copy painted, against
// the draw list's area of the same cell after the same point moved. Target:
// the drag step within 3 times the area. The step is also timed without the
// painting and the painting alone: the draw list measures a moved point from
// its cached figure, while painting strokes the whole outline and its 5,000
// point markers.
#include "ratio_reporter.h"
#include "wavy_area.h"

#include "takeoff_windows/edit_object.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kPoints = 5000; // lines of the area, the closing line included

struct AreaCell {
    AreaCell() : image(1000, 1000, QImage::Format_RGB32), painter(&image)
    {
        SetUpWavyArea(dl, kPoints);
        image.fill(Qt::white);
        dl.setLinkedControl(&image);
        dl.SetDrawCanvas(&painter);
    }
    IdleDrawList dl;
    QImage image;
    QPainter painter;
};

constexpr int kLine = kPoints / 2;

void BM_EditDragStep(benchmark::State& state)
{
    AreaCell cell;
    TQMREditObject e;
    e.Initialize(cell.dl.CurrentList(), kLine, taArea, true);
    cell.dl.setEditPointList(e.WorkingPointList());
    cell.dl.setEditObject(true);
    const TQMRRealPoint p = e.WorkingPointList()->getPoint(kLine);
    int k = 0;
    bool simple = true;
    for (auto _ : state) {
        e.setSelectedPoint(kLine);
        e.UpdateSelectedPoint(TQMRRealPoint{p.X + (++k % 2) * 0.5, p.Y});
        simple = e.IsSimple() && simple;
        cell.dl.DrawEditObject();
        if (k % 1024 == 0) {
            state.PauseTiming();
            e.Undo(); // keeps the undo stack from growing without end
            state.ResumeTiming();
        }
    }
    cell.dl.setEditPointList(nullptr);
    state.counters["simple"] = simple ? 1 : 0;
}
BENCHMARK(BM_EditDragStep)->Unit(benchmark::kMicrosecond);

void BM_EditMoveAndTestOnly(benchmark::State& state)
{
    AreaCell cell;
    TQMREditObject e;
    e.Initialize(cell.dl.CurrentList(), kLine, taArea, true);
    const TQMRRealPoint p = e.WorkingPointList()->getPoint(kLine);
    int k = 0;
    for (auto _ : state) {
        e.setSelectedPoint(kLine);
        e.UpdateSelectedPoint(TQMRRealPoint{p.X + (++k % 2) * 0.5, p.Y});
        benchmark::DoNotOptimize(e.IsSimple());
    }
}
BENCHMARK(BM_EditMoveAndTestOnly)->Unit(benchmark::kMicrosecond);

void BM_EditPaintOnly(benchmark::State& state)
{
    AreaCell cell;
    TQMREditObject e;
    e.Initialize(cell.dl.CurrentList(), kLine, taArea, true);
    cell.dl.setEditPointList(e.WorkingPointList());
    for (auto _ : state)
        cell.dl.DrawEditObject();
    cell.dl.setEditPointList(nullptr);
}
BENCHMARK(BM_EditPaintOnly)->Unit(benchmark::kMicrosecond);

void BM_DrawListAreaAfterMove(benchmark::State& state)
{
    AreaCell cell;
    TQMRPointList& list = *cell.dl.CurrentList();
    const TQMRRealPoint p = list.getPoint(kLine);
    int k = 0;
    for (auto _ : state) {
        list.setPoint(kLine, TQMRRealPoint{p.X + (++k % 2) * 0.5, p.Y});
        cell.dl.CalcArea(false);
        benchmark::DoNotOptimize(cell.dl.digArea());
    }
}
BENCHMARK(BM_DrawListAreaAfterMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_EditDragStep", "BM_DrawListAreaAfterMove", "drag step / area after the move",
                        "target at most 3");
    reporter.PrintRatio("BM_EditMoveAndTestOnly", "BM_DrawListAreaAfterMove",
                        "point moved and simplicity test / area after the move");
    reporter.PrintRatio("BM_EditPaintOnly", "BM_DrawListAreaAfterMove", "working copy painted / area after the move");
    benchmark::Shutdown();
    return 0;
}
