// Switching to a cached drawing: DeCacheDrawing of one of 8 cached sheets
// up to the end of the viewer's repaint of its 1920 x 1080 view (target: at
// most 50x a plain copy of that view as an RGB32 QImage), for each kind of
// sheet the program generates:
// - 1-bit scans (3400 x 2200, E-size at 200 dpi's aspect) shown fitted;
// - vector PDF pages (US Letter, 4 layers, 5,000 stroked paths) at 150 dpi;
// - DXF plans (10,000 lines on 4 layers), fitted after the switch.
// After the table: the ratios, and the memory growth of caching a shown
// page against the size of its pixel store (expected near zero: the cache
// shares the pixels).
#include "drawings/pdf_library.h"
#include "drawings/ui/qmr_drawing_cache.h"
#include "platform/cad/cad_dxf_reader.h"

#include "pdf_entity_page.h"
#include "peak_memory.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <random>

namespace {

// Also the caches' capacity, so that filling them pushes no sheet out.
constexpr int kSheets = 8;

// Draws 3,000 random lines in RGB32 and reduces the result to 1 bit. The seed makes the page
// repeatable within one build; the language leaves open in which order the four rng() calls of a
// drawLine are evaluated, so another compiler may draw other lines.
QImage scan(int seed)
{
    QImage img(3400, 2200, QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0);
    QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    QPainter p(&rgb);
    p.setPen(QPen(Qt::black, 3));
    std::mt19937 rng{unsigned(seed)};
    for (int i = 0; i < 3000; ++i)
        p.drawLine(int(rng() % 3400), int(rng() % 2200), int(rng() % 3400), int(rng() % 2200));
    p.end();
    // Thresholding turns each pixel black or white by itself, where a diffusing dither would
    // spread errors to its neighbours.
    return rgb.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

// Writes a content stream in which each layer is a marked-content block from BDC to EMC, so the
// two must stay paired. The 5,000 paths are shared out evenly: 1,250 on each of 4 layers.
QByteArray pdfContent(int seed)
{
    QByteArray c;
    std::mt19937 rng{unsigned(seed)};
    auto number = [](double v) { return QByteArray::number(v, 'f', 1); };
    for (int layer = 0; layer < benchpage::kLayers; ++layer) {
        c += "/OC /oc" + QByteArray::number(layer) + " BDC\n0 0 0 RG 0.5 w\n";
        for (int i = 0; i < 5000 / benchpage::kLayers; ++i) {
            double x = double(rng() % 6120) / 10, y = double(rng() % 7920) / 10;
            // rng() is unsigned, so the cast to int must come before the subtraction, or a
            // remainder below 600 would wrap to a huge number. A remainder of 0 gives -60.0 and
            // 1200 gives 60.0 points, so a path may run off the page.
            double dx = double(int(rng() % 1201) - 600) / 10, dy = double(int(rng() % 1201) - 600) / 10;
            c += number(x) + " " + number(y) + " m " + number(x + dx) + " " + number(y + dy) + " l S\n";
        }
        c += "EMC\n";
    }
    return c;
}

// Builds the DXF text as group code and value pairs, one per line, and reads it with the program's
// own reader. Line i goes on layer L0 to L3 by i % 4, which puts 2,500 lines on each.
std::shared_ptr<cad::Drawing> plan(int seed)
{
    QByteArray out;
    auto pair = [&](int code, const QByteArray& v) { out += QByteArray::number(code) + '\n' + v + '\n'; };
    auto num = [](double v) { return QByteArray::number(v, 'f', 3); };
    pair(0, "SECTION");
    pair(2, "ENTITIES");
    std::mt19937 rng{unsigned(seed)};
    for (int i = 0; i < 10000; ++i) {
        const double x = rng() % 10000, y = rng() % 7000;
        pair(0, "LINE");
        pair(8, "L" + QByteArray::number(i % 4));
        pair(10, num(x));
        pair(20, num(y));
        // Converted to double before 200 is taken off, again to avoid unsigned wrap-around; the
        // end lies -200 to 199 units from the start in each direction.
        pair(11, num(x + double(rng() % 400) - 200));
        pair(21, num(y + double(rng() % 400) - 200));
    }
    pair(0, "ENDSEC");
    pair(0, "EOF");
    cad::ReadResult r = cad::readDxf(out);
    return std::shared_ptr<cad::Drawing>(std::move(r.drawing));
}

struct Sheets {
    TQMRPDFLibrary library;
    TQMRVectorImage image;
    TQMRAdvVectorViewer vector;
    TQMRAdvDXFViewer cad;
    // Declared last and so destroyed first, while the viewers they point to still exist.
    TQMRDrawingCache scans, pdfs, plans;
    bool ok = true;

    Sheets()
    {
        vector.resize(1920, 1080);
        vector.show();
        vector.setLEADImage(&image);
        cad.resize(1920, 1080);
        cad.show();
        image.setQuickPDF(&library);
        for (TQMRDrawingCache* c : {&scans, &pdfs, &plans}) {
            c->setVectorViewer(&vector);
            c->setCADViewer(&cad);
            c->setMaxCacheCount(kSheets);
        }
        vector.setViewerType(tv_Raster);
        for (int i = 0; i < kSheets; ++i) {
            image.BitmapHdl().Image = scan(i);
            image.BitmapHdl().BitsPerPixel = 8;
            image.BitmapHdl().XResolution = image.BitmapHdl().YResolution = 200;
            image.UpdateDrawingBitmap();
            // The scans and PDF pages are fitted before they are cached, so their switches are
            // timed without another fit.
            vector.RestoreToFullSize();
            scans.CacheDrawing(QStringLiteral("scan%1.tif").arg(i), tv_Raster, i, 1);
        }
        vector.setViewerType(tv_Vector);
        // Stops at the first page that fails; ok then stays false and the switch benchmarks skip
        // themselves.
        for (int i = 0; i < kSheets && ok; ++i) {
            QBuffer buffer;
            buffer.setData(benchpage::Document(pdfContent(100 + i)));
            buffer.open(QIODevice::ReadOnly);
            ok = image.LoadPDFStream(buffer, 1);
            image.setPage(1);
            // Set before the page is rendered, as it decides the bitmap's size: US Letter at 150
            // dpi is 1275 x 1650 pixels.
            image.UpdateDPI(150, 150);
            ok = ok && image.QuickPDFToBitmap(true, true);
            vector.RestoreToFullSize();
            pdfs.CacheDrawing(QStringLiteral("sheet%1.pdf").arg(i), tv_Vector, i, 1);
        }
        for (int i = 0; i < kSheets; ++i) {
            // The seeds start at 0 for scans, 100 for PDF pages and 200 for plans, so no two
            // sheets use the same one.
            cad.setFileNamePaged(QStringLiteral("plan%1.dxf").arg(i), 0, plan(200 + i));
            plans.CacheDrawing(QStringLiteral("plan%1.dxf").arg(i), tv_CAD, i, 0);
        }
        // Catches a sheet that was not kept by its cache, as the switch loop counts on indices 0
        // to 7 being there.
        ok = ok && scans.DrawingCache().Count() == kSheets && pdfs.DrawingCache().Count() == kSheets &&
             plans.DrawingCache().Count() == kSheets;
    }
};

// Made on first use and dropped before the application ends (widgets).
std::unique_ptr<Sheets> gSheets;

// Builds the sheets on the first call. The benchmarks call it before their timed loops, so the
// building is not measured; if a filter leaves those benchmarks out, printMemoryGrowth triggers it
// instead.
Sheets& sheets()
{
    if (!gSheets)
        gSheets = std::make_unique<Sheets>();
    return *gSheets;
}

void BM_CopyView(benchmark::State& state)
{
    QImage view(1920, 1080, QImage::Format_RGB32);
    view.fill(Qt::white);
    for (auto _ : state) {
        // copy() duplicates the pixels, 1920 x 1080 x 4 = 8,294,400 bytes, where a plain
        // assignment would only share them.
        QImage copy = view.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_CopyView)->Unit(benchmark::kMillisecond)->UseRealTime();

void switchLoop(benchmark::State& state, TQMRDrawingCache& cache, TQMRCustomViewer& viewer, TQMRViewerType type,
                bool fit)
{
    if (!sheets().ok) {
        state.SkipWithError("sheets not made");
        return;
    }
    // Scans and PDF pages share one viewer, so its type has to be set to match the cache before
    // the first switch. Plans have a viewer of their own.
    if (type != tv_CAD)
        sheets().vector.setViewerType(type);
    int i = 0;
    for (auto _ : state) {
        // Goes round the sheets 0 to 7 and back to 0, so that consecutive switches ask for
        // different sheets.
        cache.DeCacheDrawing(i++ % kSheets);
        if (fit)
            viewer.RestoreToFullSize();
        // Brings the repaint into the timed part; left pending, it would not be counted.
        viewer.FlushPaint();
    }
}

void BM_SwitchToCachedScan(benchmark::State& state)
{
    switchLoop(state, sheets().scans, sheets().vector, tv_Raster, false);
}
BENCHMARK(BM_SwitchToCachedScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SwitchToCachedPdfPage(benchmark::State& state)
{
    switchLoop(state, sheets().pdfs, sheets().vector, tv_Vector, false);
}
BENCHMARK(BM_SwitchToCachedPdfPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SwitchToCachedDxfPlan(benchmark::State& state)
{
    switchLoop(state, sheets().plans, sheets().cad, tv_CAD, true);
}
BENCHMARK(BM_SwitchToCachedDxfPlan)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident growth of caching the page on screen against its pixel store.
void printMemoryGrowth()
{
    Sheets& s = sheets();
    s.vector.setViewerType(tv_Raster);
    // Grey takes one byte per pixel, so the store is 3400 x 2200 = 7,480,000 bytes, large enough
    // for a copy to show clearly in resident memory.
    s.image.BitmapHdl().Image = scan(99).convertToFormat(QImage::Format_Grayscale8);
    s.image.UpdateDrawingBitmap();
    const double store = double(s.image.BitmapHdl().Image.sizeInBytes());
    TQMRDrawingCache cache;
    cache.setVectorViewer(&s.vector);
    // Nothing but the caching stands between the two readings: a copied store would give a ratio
    // near 1, a shared one near 0.
    const qint64 before = benchsupport::ResidentBytes();
    cache.CacheDrawing(QStringLiteral("shown.tif"), tv_Raster, 0, 1);
    const qint64 after = benchsupport::ResidentBytes();
    std::printf("memory growth of caching a shown 3400 x 2200 grey page / its store: %.4f (%lld bytes of %.0f)\n",
                double(after - before) / store, static_cast<long long>(after - before), store);
}

} // namespace

int main(int argc, char** argv)
{
    // Sets offscreen only when the variable is unset or empty, so the benchmark can also be run on
    // a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_SwitchToCachedScan", "BM_CopyView", "switch to a cached 1-bit scan / view copy",
                        "target at most 50");
    reporter.PrintRatio("BM_SwitchToCachedPdfPage", "BM_CopyView", "switch to a cached PDF page / view copy",
                        "target at most 50");
    reporter.PrintRatio("BM_SwitchToCachedDxfPlan", "BM_CopyView", "switch to a cached DXF plan / view copy",
                        "target at most 50");
    // Comes after the timed runs because it replaces the page in the shared viewer, and before the
    // sheets are dropped because it uses them.
    printMemoryGrowth();
    // gSheets is a global and would otherwise be destroyed after main, when the application its
    // widgets need is gone.
    gSheets.reset();
    benchmark::Shutdown();
    return 0;
}
