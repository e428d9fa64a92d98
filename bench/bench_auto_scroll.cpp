// One auto-scroll step in the multi-drawing takeoff window on a large raster
// page: the window shown on the offscreen platform with a 10,800 x 14,400
// 1-bit page at 100 percent and every cell shown (view "All"); each step is
// the scroll timer's tick (DoAutoScroll) and the repaint of the view with the
// takeoff, alternately towards the right and the left border. 200 cells of
// 500 points each against no cells: the two should stay within 3x.
#include "common/raster_fixtures.h"
#include "drawing_management/shell_open.h"
#include "drawings/ui/vector_viewer.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_windows/os_takeoff_multi.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

QString pagePath()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("large.tif"));
        testsupport::TiffPage p;
        p.width = 10800;
        p.height = 14400;
        p.bitsPerSample = 1;
        p.photometric = PHOTOMETRIC_MINISWHITE;
        p.compression = COMPRESSION_CCITTFAX4;
        p.dpiX = p.dpiY = 400;
        p.pixel = [](int x, int y) { return (x % 400 < 3 || y % 400 < 3) ? qRgb(0, 0, 0) : qRgb(255, 255, 255); };
        testsupport::WriteTiff(path, {p});
    }
    return path;
}

void run(benchmark::State& state, int cells)
{
    TdlgShellOpenAdv open;
    TfrmAdvOSTakeoffMulti w;
    w.setOpenDialog(&open);
    w.resize(1200, 900);
    w.RestoreSettings();
    w.show();
    QApplication::processEvents();
    if (!w.LoadDrawingFile(pagePath(), 1, false)) {
        state.SkipWithError("the page did not load");
        return;
    }
    w.doRestoretoFullSize();
    auto* dl = w.QMRDrawListOS1;
    dl->setUnits(1);
    dl->setFactor(96);
    w.actViewTakeoffAll->setChecked(true);
    w.SetAllCells(true);
    const int sx = dl->SizeX(), sy = dl->SizeY();
    for (int c = 0; c < cells; ++c) {
        dl->setSRC(QStringLiteral("A") + QString::number(c + 1));
        dl->setTabletAction(taArea);
        const double cx = (c % 20 + 0.5) * sx / 20.0, cy = (c / 20 + 0.5) * sy / 10.0;
        for (int i = 0; i < 500; ++i) {
            const double a = i * 2 * M_PI / 500;
            dl->AddPoint(cx + 200 * std::cos(a), cy + 200 * std::sin(a), i == 0 ? daMove : daLine);
        }
    }
    dl->setSRC(QStringLiteral("Z1"));
    w.SetTabletAction(taArea);
    dl->setTabletAction(taArea);
    w.BeginCapture();
    w.OpenTabletContext();
    TQMRAdvVectorViewer* v = w.LEADViewer;
    // At 100 percent in the middle of the page: drawing beyond every border.
    v->ZoomAtScreen(v->ImageWidth() / 2, v->ImageHeight() / 2, 100);
    v->ChangeTakeoffCursor(1782);
    QApplication::processEvents();
    const int y = v->ImageHeight() / 2;
    const int paintsBefore = w.TakeoffPaintCount();
    long steps = 0;
    for (auto _ : state) {
        // Right, then left again: the view never reaches the page's edge.
        w.EvaluateAutoScroll({}, steps % 2 == 0 ? v->ImageWidth() - 1 : 0, y);
        w.timScrollTimer();
        w.ScrollTimer()->Stop();
        QApplication::processEvents();
        ++steps;
    }
    state.counters["takeoff_paints"] = w.TakeoffPaintCount() - paintsBefore;
    state.counters["points"] = dl->PointCount();
    state.SetItemsProcessed(steps);
    w.hide();
}

void BM_AutoScrollWithCells(benchmark::State& state) { run(state, 200); }
void BM_AutoScrollWithoutCells(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_AutoScrollWithCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoScrollWithoutCells)->Unit(benchmark::kMillisecond);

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
