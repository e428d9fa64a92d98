// The drawing manager's preview, on files the bench writes:
//  - LoadSelectedDrawing of a 14000 x 10000 bilevel G4 sheet the open dialog
//    already holds, with the growth of the peak resident size against the
//    page at 8 bits (the viewer shows the dialog's store, it copies nothing);
//  - LoadSelectedDrawing of a held raster against handing the same image to
//    a raster viewer directly;
//  - filling and painting the list of 1,000 drawings against a plain
//    QListWidget with the same texts.
#include "drawing_management/dwg_mgr_os.h"
#include "drawing_management/shell_open.h"
#include "drawings/ui/vector_viewer.h"
#include "takeoff_model/drawing_list.h"

#include <QApplication>
#include <QListWidget>

#include "g4_sheet.h"
#include "held_drawing_manager.h"
#include "peak_memory.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int kDrawings = 1000;

// A manager showing one drawing that the open dialog holds.
struct HeldDrawing : benchsupport::HeldDrawingManager {
    explicit HeldDrawing(const QString& file) : HeldDrawingManager(file, 1100, 700) {}
};

void BM_LoadHeldG4Sheet(benchmark::State& state)
{
    const QString file = benchsupport::G4File("pq_bench_open_g4.tif", 14000, 10000);
    HeldDrawing held(file);
    if (!held.ok) {
        state.SkipWithError("the sheet was not shown");
        return;
    }
    qint64 growth = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const qint64 before = benchsupport::ResidentBytes();
        benchsupport::ResetPeak();
        held.m.LoadSelectedDrawing(true);
        growth = std::max(growth, benchsupport::PeakBytes() - before);
    }
    const double page8 = 14000.0 * 10000.0;
    state.counters["peak_growth_MB"] = double(growth) / (1024 * 1024);
    state.counters["growth_per_8bit_page"] = double(growth) / page8;
}
BENCHMARK(BM_LoadHeldG4Sheet)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadHeldRaster(benchmark::State& state)
{
    const QString file = benchsupport::G4File("pq_bench_mgr_raster.tif", 4000, 3000);
    HeldDrawing held(file);
    if (!held.ok) {
        state.SkipWithError("the drawing was not shown");
        return;
    }
    for (auto _ : state)
        held.m.LoadSelectedDrawing(true);
    if (held.m.SelectedViewer() != held.m.LEADViewer || !held.m.LEADViewer->DrawingLoaded())
        state.SkipWithError("the drawing was not shown");
}
BENCHMARK(BM_LoadHeldRaster)->Unit(benchmark::kMillisecond);

void BM_ViewerTakesTheImageDirectly(benchmark::State& state)
{
    const QString file = benchsupport::G4File("pq_bench_mgr_raster.tif", 4000, 3000);
    TdlgShellOpenAdv open;
    open.Initialize();
    if (!open.LoadLead(file, 1)) {
        state.SkipWithError("the drawing was not loaded");
        return;
    }
    TQMRAdvVectorViewer viewer;
    viewer.resize(700, 600);
    viewer.show();
    QApplication::processEvents();
    for (auto _ : state) {
        viewer.setLEADImage(open.LeadImage());
        viewer.setDrawingLoaded(true);
        viewer.UpdateDrawingBitmap();
        viewer.RestoreToFullSize();
    }
}
BENCHMARK(BM_ViewerTakesTheImageDirectly)->Unit(benchmark::kMillisecond);

// The list side only: the project's files are not read.
class ListOnlyManager : public TdlgAdvDwgMgr_OS {
protected:
    bool ShowInViewer(bool) override { return true; }
};

QStringList ProjectTexts(TQMRDrawingListOS& list)
{
    for (int i = 0; i < kDrawings; ++i)
        list.AddDrawing(QStringLiteral("/plans/level %1/sheet-%2.tif").arg(i % 7).arg(i), 1, 4, 4);
    QStringList texts;
    for (int i = 0; i < kDrawings; ++i)
        texts << list.getDrawing_Page(i);
    return texts;
}

void BM_FillAndPaintDrawingList(benchmark::State& state)
{
    TQMRDrawingListOS host;
    ProjectTexts(host);
    ListOnlyManager m;
    m.setPathData(host.PathData());
    m.ClearDrawingList();
    for (int i = 0; i < kDrawings; ++i) {
        m.setDrawingInfo(i, host.getDrawingInfo(i));
        m.setCellCount(i, 0);
    }
    m.setDrawingIndex(0);
    m.show();
    m.aoPagerManager->setCurrentWidget(m.aopDrawings);
    QApplication::processEvents();
    for (auto _ : state) {
        m.FillDrawingList();
        m.lbDrawings->viewport()->repaint();
    }
}
BENCHMARK(BM_FillAndPaintDrawingList)->Unit(benchmark::kMillisecond);

void BM_PlainListWidget(benchmark::State& state)
{
    TQMRDrawingListOS host;
    const QStringList texts = ProjectTexts(host);
    QListWidget list;
    list.resize(330, 400);
    list.show();
    QApplication::processEvents();
    for (auto _ : state) {
        list.clear();
        list.addItems(texts);
        list.setCurrentRow(0);
        list.viewport()->repaint();
    }
}
BENCHMARK(BM_PlainListWidget)->Unit(benchmark::kMillisecond);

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
