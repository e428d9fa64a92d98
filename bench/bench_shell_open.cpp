// The drawing-open dialog's buffers:
//  - the first LoadLead of a 14000 x 10000 bilevel G4 TIFF against a repeat
//    of the same file and page (the repeat must cost next to nothing), and
//    the same for LoadVector of a held PDF page;
//  - ResizeTIF (no busy dialog, multiplier -1) of a bilevel page a little
//    over 50000 pixels wide against QImage::scaled (smooth) of an 8-bit
//    image of that size to the same target, with the growth of the peak
//    resident size against the final store.
// The files are written by the bench into the temporary folder.
#include "drawing_management/shell_open.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include "g4_sheet.h"
#include "peak_memory.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <tiffio.h>

#include <cstring>
#include <functional>

namespace {

using benchsupport::PeakBytes;
using benchsupport::ResetPeak;
using benchsupport::ResidentBytes;
using benchsupport::G4File;

QString PdfFile()
{
    const QString p = QDir::temp().filePath("pq_bench_open_plan.pdf");
    QPdfWriter writer(p);
    writer.setPageSize(QPageSize(QSizeF(36, 24), QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < 400; ++i)
        painter.drawLine(QPointF(i * 6, 0), QPointF(i * 6, 24 * 72));
    painter.end();
    return p;
}

void Silence(TdlgShellOpenAdv& dlg)
{
    dlg.OnMessageEvent = [](const QString&, const QString&, TMsgDlgType, TMsgDlgButtons, int, TMsgDlgBtn, int& r,
                            TObject*) { r = mrOk; };
}

// Times a first load and its repeat on a fresh dialog; `load` answers
// whether the load succeeded. The repeat must not read again.
void FirstAndRepeat(benchmark::State& state, const std::function<bool(TdlgShellOpenAdv&)>& load)
{
    double first = 0, repeat = 0;
    for (auto _ : state) {
        TdlgShellOpenAdv dlg;
        Silence(dlg);
        dlg.Initialize();
        QElapsedTimer t;
        t.start();
        if (!load(dlg))
            state.SkipWithError("the drawing did not open");
        first = double(t.nsecsElapsed());
        t.restart();
        load(dlg);
        repeat = double(t.nsecsElapsed());
        if (dlg.Reloaded())
            state.SkipWithError("the repeat read the drawing again");
    }
    state.counters["first_ms"] = first / 1e6;
    state.counters["repeat_ms"] = repeat / 1e6;
    state.counters["repeat_per_first"] = repeat / first;
}

void BM_LoadLeadRepeat(benchmark::State& state)
{
    const QString file = G4File("pq_bench_open_g4.tif", 14000, 10000);
    FirstAndRepeat(state, [&](TdlgShellOpenAdv& dlg) { return dlg.LoadLead(file, 1); });
}
BENCHMARK(BM_LoadLeadRepeat)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadVectorRepeat(benchmark::State& state)
{
    const QString file = PdfFile();
    FirstAndRepeat(state, [&](TdlgShellOpenAdv& dlg) { return dlg.LoadVector(file, 1, 150, false) == 1; });
}
BENCHMARK(BM_LoadVectorRepeat)->Unit(benchmark::kMillisecond)->Iterations(2);

constexpr int kWideW = 50100, kWideH = 4000;

void BM_ResizeTIF(benchmark::State& state)
{
    const QString file = G4File("pq_bench_open_wide.tif", kWideW, kWideH);
    double growth = 0, store = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dlg = std::make_unique<TdlgShellOpenAdv>();
        Silence(*dlg);
        dlg->Initialize();
        if (!dlg->LoadLead(file, 1))
            state.SkipWithError("the wide page did not open");
        const qint64 before = ResidentBytes();
        ResetPeak();
        state.ResumeTiming();
        double m = -1;
        dlg->ResizeTIF(m, false);
        state.PauseTiming();
        const QImage& img = dlg->LeadImage()->BitmapHdl().Image;
        store = double(img.sizeInBytes());
        growth = double(PeakBytes() - before);
        if (m != 0.9 || dlg->LeadImage()->BitmapWidth() != 45090)
            state.SkipWithError("not resized by 0.9");
        dlg.reset();
        state.ResumeTiming();
    }
    state.counters["peak_growth_MB"] = growth / 1e6;
    state.counters["final_store_MB"] = store / 1e6;
    state.counters["growth_per_store"] = growth / store;
}
BENCHMARK(BM_ResizeTIF)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_QImageScaledBaseline(benchmark::State& state)
{
    QImage src(kWideW, kWideH, QImage::Format_Grayscale8);
    src.fill(255);
    for (int y = 0; y < kWideH; y += 200)
        std::memset(src.scanLine(y), 0, size_t(kWideW));
    for (auto _ : state) {
        QImage out = src.scaled(45090, 3600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_QImageScaledBaseline)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* f : {"pq_bench_open_g4.tif", "pq_bench_open_wide.tif", "pq_bench_open_plan.pdf"})
        QFile::remove(QDir::temp().filePath(f));
    return 0;
}
