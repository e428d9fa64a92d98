// Mouse moves in the multi-drawing takeoff window on a large raster page:
// the window shown on the offscreen platform with a 10,800 x 14,400 1-bit
// page and every cell shown (view "All"), 1,000 mouse moves on the viewer
// during an area takeoff with the rubber band, with 200 cells of 500 points
// each against no cells. Moves only draw the band, so the two should stay
// within 1.5x of each other.
#include "common/raster_fixtures.h"
#include "drawing_management/shell_open.h"
#include "drawings/ui/vector_viewer.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/point_list.h"
#include "takeoff_windows/os_takeoff_multi.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kMoves = 1000;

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
    w.UpdateMouseAction();
    // As when the window shows for an area: the band is on.
    w.QMRRubberband.setEnabled(true);
    w.BeginCapture();
    w.OpenTabletContext();
    w.LEADViewer->InvalidateControl();
    QApplication::processEvents();
    QWidget* surface = w.LEADViewer->DrawingSurface();
    auto click = [&](int x, int y) {
        for (auto t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, QPointF(x, y), surface->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &e);
        }
    };
    click(300, 300);
    click(500, 320);
    for (auto _ : state) {
        for (int i = 0; i < kMoves; ++i) {
            const int x = 400 + static_cast<int>(std::lround(200 * std::cos(i * 0.013)));
            const int y = 400 + static_cast<int>(std::lround(200 * std::sin(i * 0.013)));
            QMouseEvent e(QEvent::MouseMove, QPointF(x, y), surface->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &e);
        }
        QApplication::processEvents();
    }
    state.counters["takeoff_paints"] = w.TakeoffPaintCount();
    state.counters["figure_points"] = dl->PointCount();
    state.counters["band_on"] = w.QMRRubberband.RubberBandOn();
    state.SetItemsProcessed(state.iterations() * kMoves);
    w.hide();
}

void BM_MovesWithCells(benchmark::State& state) { run(state, 200); }
void BM_MovesWithoutCells(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_MovesWithCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovesWithoutCells)->Unit(benchmark::kMillisecond);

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
