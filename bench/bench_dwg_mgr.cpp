// The drawing manager with a project of 1,000 drawings:
//  - one setting (Round Up) written to all 1,000 selected drawings through
//    the check box, with the list refill and repaint that follow, against
//    making each drawing current and setting the value through the drawing
//    list in a plain loop;
//  - filling the drawing list box with the 1,000 drawings against appending
//    1,000 texts to a plain item model.
#include "drawing_management/dwg_mgr_os.h"
#include "takeoff_model/drawing_list.h"

#include <QApplication>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDrawings = 1000;

void fillProject(TQMRDrawingListOS& list)
{
    for (int i = 0; i < kDrawings; ++i)
        list.AddDrawing(QStringLiteral("/plans/level %1/sheet-%2.pdf").arg(i % 7).arg(i), 1 + i % 3, 4, 4);
}

// The project's files do not exist: its drawings count as shown without a
// viewer (the missing-file dialog would wait for an answer).
class ListOnlyManager : public TdlgAdvDwgMgr_OS {
protected:
    bool ShowInViewer(bool) override { return true; }
};

// A shown manager holding the project, every drawing selected.
struct Manager {
    Manager()
    {
        TQMRDrawingListOS host;
        fillProject(host);
        m.setPathData(host.PathData());
        m.ClearDrawingList();
        for (int i = 0; i < kDrawings; ++i) {
            m.setDrawingInfo(i, host.getDrawingInfo(i));
            m.setCellCount(i, 0);
        }
        m.setDrawingIndex(0);
        m.show();
        m.lbDrawings->selectAll();
        m.LoadSelectedDrawing(false);
        QApplication::processEvents();
    }
    ListOnlyManager m;
};

void BM_WriteSettingToSelected(benchmark::State& state)
{
    Manager mgr;
    auto& m = mgr.m;
    for (auto _ : state) {
        m.cbRoundUp_Dwg->click();
        m.FillDrawingList();
        m.lbDrawings->selectAll();
        m.lbDrawings->viewport()->repaint();
    }
    if (m.SelectedCount() != kDrawings)
        state.SkipWithError("not every drawing was selected");
}
BENCHMARK(BM_WriteSettingToSelected)->Unit(benchmark::kMillisecond);

void BM_WriteSettingPlainLoop(benchmark::State& state)
{
    TQMRDrawingListOS list;
    fillProject(list);
    bool v = false;
    for (auto _ : state) {
        v = !v;
        for (int i = 0; i < kDrawings; ++i) {
            list.setDrawingNo(i);
            list.setRoundUp(v);
        }
    }
}
BENCHMARK(BM_WriteSettingPlainLoop)->Unit(benchmark::kMillisecond);

void BM_FillDrawingList(benchmark::State& state)
{
    Manager mgr;
    for (auto _ : state)
        mgr.m.FillDrawingList();
}
BENCHMARK(BM_FillDrawingList)->Unit(benchmark::kMillisecond);

void BM_PlainListModelFill(benchmark::State& state)
{
    TQMRDrawingListOS list;
    fillProject(list);
    QStringList texts;
    for (int i = 0; i < kDrawings; ++i)
        texts << list.getDrawing_Page(i);
    QStandardItemModel model;
    for (auto _ : state) {
        model.clear();
        for (const QString& t : texts)
            model.appendRow(new QStandardItem(t));
    }
}
BENCHMARK(BM_PlainListModelFill)->Unit(benchmark::kMillisecond);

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
