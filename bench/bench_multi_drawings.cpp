// Switching drawings in the multi-drawing takeoff window, with 10,800 x
// 14,400 1-bit TIFF pages (G4, 400 dpi) opened as the host opens them:
//   BM_SwitchCached   two drawings shown in turn, each coming back from the
//                     drawing cache (target: at most 0.1x BM_SwitchDecoded);
//   BM_SwitchDecoded  the same two, each decoded from its file (the cache
//                     emptied before every switch).
// After the timings the program prints the memory the cache takes for eight
// such pages: the process's growth from one shown page to one shown and
// eight cached, against eight packed 1-bit pages (target: at most 1.2x).
#include "common/raster_fixtures.h"
#include "drawing_management/shell_open.h"
#include "drawings/ui/qmr_drawing_cache.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/os_takeoff_multi.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 10800;
constexpr int kHeight = 14400;

// Nine copies of one large page (their names differ, so they are nine drawings).
const QStringList& pages()
{
    static QTemporaryDir dir;
    static QStringList paths;
    if (paths.isEmpty()) {
        const QString first = dir.filePath(QStringLiteral("sheet0.tif"));
        testsupport::TiffPage p;
        p.width = kWidth;
        p.height = kHeight;
        p.bitsPerSample = 1;
        p.photometric = PHOTOMETRIC_MINISWHITE;
        p.compression = COMPRESSION_CCITTFAX4;
        p.dpiX = p.dpiY = 400;
        p.pixel = [](int x, int y) { return (x % 400 < 3 || y % 400 < 3) ? qRgb(0, 0, 0) : qRgb(255, 255, 255); };
        testsupport::WriteTiff(first, {p});
        paths << first;
        for (int i = 1; i < 9; ++i) {
            const QString copy = dir.filePath(QStringLiteral("sheet%1.tif").arg(i));
            QFile::copy(first, copy);
            paths << copy;
        }
    }
    return paths;
}

struct Window {
    TdlgShellOpenAdv open;
    TfrmAdvOSTakeoffMulti w;
    Window()
    {
        w.setOpenDialog(&open);
        w.resize(1200, 900);
        w.RestoreSettings();
        w.setSuppressAcceptDrawing(true);
        w.show();
        QApplication::processEvents();
    }
    // As the host opens a drawing of the project: its entry made current,
    // then the window opens it.
    bool show(const QString& file)
    {
        if (w.IsAlreadyOpened(file, 1) < 0)
            w.QMRDrawListOS1->DrawingListOS()->AddDrawing(file, 1, 4, 4);
        w.QMRDrawListOS1->setFileInfo(file, 1, true);
        return w.LoadDrawingFile(file, 1, false);
    }
};

void BM_SwitchCached(benchmark::State& state)
{
    Window win;
    const QStringList& p = pages();
    if (!win.show(p[0]) || !win.show(p[1]) || !win.show(p[0])) {
        state.SkipWithError("the pages did not load");
        return;
    }
    for (auto _ : state) {
        win.show(p[1]);
        win.show(p[0]);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_SwitchDecoded(benchmark::State& state)
{
    Window win;
    const QStringList& p = pages();
    if (!win.show(p[0])) {
        state.SkipWithError("the page did not load");
        return;
    }
    for (auto _ : state) {
        win.w.PurgeCache();
        win.show(p[1]);
        win.w.PurgeCache();
        win.show(p[0]);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK(BM_SwitchCached)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SwitchDecoded)->Unit(benchmark::kMillisecond)->MinTime(1.0);

long long ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return -1;
}

void ReportCacheMemory()
{
    Window win;
    const QStringList& p = pages();
    if (!win.show(p[0])) {
        std::printf("cache memory: the page did not load\n");
        return;
    }
    const long long oneShown = ResidentBytes();
    for (int i = 1; i < 9; ++i)
        win.show(p[i]);
    const long long eightCached = ResidentBytes();
    const double packed = 8.0 * (kWidth / 8) * kHeight;
    std::printf("cache memory: %d pages cached; growth %.1f MB against 8 packed pages of %.1f MB; ratio %.3f\n",
                win.w.DrawingCache->DrawingCache().Count(), (eightCached - oneShown) / 1e6, packed / 1e6,
                (eightCached - oneShown) / packed);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportCacheMemory();
    return 0;
}
