// Writing plus reading the drawing-data text of one cell (about 32,000
// characters) against a plain line split of the same text, inside a
// QApplication as the control runs.
#include "idle_draw_list.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>

#include <cstdlib>

#include <memory>

namespace {

// A draw list that only keeps its drawing list: enough to write and read
// drawing-data texts.
using TextDrawList = IdleDrawList;

constexpr int TargetLength = 32000;

// One drawing with one area cell whose points make the text about
// TargetLength characters long.
void fillProject(TextDrawList& dl)
{
    dl.drawings().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
    TQMRCustomCellList& cells = *dl.drawings().celllist();
    cells.newCellInfo(QStringLiteral("B7"));
    cells.setTabletAction(taArea);
    cells.setScale(QStringLiteral("1:100"));
    cells.setDrawingIndex(0);
    TQMRPointList& points = *cells.pointlist();
    int k = 0;
    while (dl.compressDrawing().size() < TargetLength) {
        for (int n = 0; n < 100; ++n, ++k) {
            const TDrawAction action = k % 50 == 0 ? daMove : (k % 50 == 49 ? daClose : daLine);
            points.AddPoint(action, {1000.0 + (k * 37) % 9000, 2000.0 + (k * 53) % 7000 + (k % 4) * 0.25});
        }
    }
}

void BM_DrawingTextWriteAndRead(benchmark::State& state)
{
    TextDrawList dl;
    fillProject(dl);
    const QString reference = dl.compressDrawing();
    for (auto _ : state) {
        const QString text = dl.compressDrawing();
        dl.Load(text);
        benchmark::DoNotOptimize(dl.drawings().getCellCount(0));
    }
    if (dl.compressDrawing() != reference)
        state.SkipWithError("the text changed in the round trip");
    state.counters["chars"] = static_cast<double>(reference.size());
}
BENCHMARK(BM_DrawingTextWriteAndRead);

void BM_PlainLineSplit(benchmark::State& state)
{
    TextDrawList dl;
    fillProject(dl);
    const QString text = dl.compressDrawing();
    for (auto _ : state) {
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        benchmark::DoNotOptimize(lines.size());
    }
    state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_PlainLineSplit);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
