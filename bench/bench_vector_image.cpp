// Rendering a PDF sheet through the vector image against Qt PDF's bare render
// of the same page at the same pixel size, rendering again after hiding a
// layer (the rewritten copy included), and the peak memory of a render at the
// resolution rule's size against the page's RGB888 store. The sheet is
// generated: a 44 x 34 inch drawing of 60,000 short strokes and some filled
// rooms on four layers.
#include "drawings/pdf_library.h"
#include "drawings/vector_image.h"
#include "platform/ui/screen.h"
#include "tests/common/pdf_builder.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPdfDocument>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int kStrokes = 60000;
constexpr int kLayers = 4;
constexpr double kWidth = 3168, kHeight = 2448;
constexpr int kDpi = 150;

QByteArray Sheet()
{
    testsupport::PdfBuilder b;
    const testsupport::PdfBuilder::Groups layers = b.AddGroups(kLayers);
    QByteArray c;
    std::mt19937 rng(11);
    auto number = [](double v) { return QByteArray::number(v, 'f', 1); };
    for (int layer = 0; layer < kLayers; ++layer) {
        c += "/OC /oc" + QByteArray::number(layer) + " BDC\n";
        c += QByteArray::number(0.25 * layer) + " 0.3 0.6 rg\n";
        for (int i = 0; i < 40; ++i) {
            double x = rng() % 3000, y = rng() % 2300;
            c += number(x) + " " + number(y) + " " + number(40 + rng() % 120) + " " + number(40 + rng() % 120) + " re f\n";
        }
        c += QByteArray::number(0.2 * layer) + " 0 0 RG 0.7 w\n";
        for (int i = 0; i < kStrokes / kLayers; ++i) {
            double x = rng() % int(kWidth * 10) / 10.0, y = rng() % int(kHeight * 10) / 10.0;
            double dx = int(rng() % 801 - 400) / 10.0, dy = int(rng() % 801 - 400) / 10.0;
            c += number(x) + " " + number(y) + " m " + number(x + dx) + " " + number(y + dy) + " l S\n";
        }
        c += "EMC\n";
    }
    int content = b.AddStream(c);
    return b.Pages({"/Contents " + testsupport::PdfBuilder::Ref(content) + " /Resources << /Properties << " +
                        layers.properties + ">> >>"},
                   "/MediaBox [0 0 3168 2448]",
                   "/OCProperties << /OCGs [" + layers.refs + "] /D << /Order [" + layers.refs + "] >> >>");
}

const QByteArray& SheetBytes()
{
    static const QByteArray sheet = Sheet();
    return sheet;
}

struct Image {
    TQMRPDFLibrary library;
    TQMRVectorImage image;
    Image()
    {
        QBuffer buffer;
        buffer.setData(SheetBytes());
        buffer.open(QIODevice::ReadOnly);
        image.setQuickPDF(&library);
        image.LoadPDFStream(buffer, 1);
        image.setPage(1);
    }
};

void BM_VectorImageRender(benchmark::State& state)
{
    Image i;
    for (auto _ : state) {
        i.image.UpdateDPI(kDpi, kDpi);
        if (!i.image.QuickPDFToBitmap(true, false))
            state.SkipWithError("render failed");
    }
    state.counters["pixels"] = double(i.image.BitmapWidth()) * i.image.BitmapHeight();
}
BENCHMARK(BM_VectorImageRender)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

void BM_QtPdfBareRender(benchmark::State& state)
{
    QBuffer buffer;
    buffer.setData(SheetBytes());
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    // The vector image's W x H: Round(points x dpi / 72 + 0.4999).
    const QSize size(int(kWidth * kDpi / 72 + 0.4999 + 0.5), int(kHeight * kDpi / 72 + 0.4999 + 0.5));
    for (auto _ : state) {
        QImage image = doc.render(0, size);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_QtPdfBareRender)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

void BM_HideLayerAndRender(benchmark::State& state)
{
    Image i;
    i.image.UpdateDPI(kDpi, kDpi);
    i.image.QuickPDFToBitmap(true, false);
    const int group = i.image.GetPDFOCGItemID(2);
    bool visible = true;
    for (auto _ : state) {
        visible = !visible;
        i.image.setPDFPaintInhibit(true);
        i.image.setLayerVisible(group, visible);
        i.image.setPDFPaintInhibit(false); // renders again from a new copy
    }
}
BENCHMARK(BM_HideLayerAndRender)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

// Resident and peak resident memory of this process, in bytes.
long long StatusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(std::string(key).size())) * 1024;
    return -1;
}

// Peak memory above the resting state while a page is rendered at the
// resolution rule's size, against the page's RGB888 store.
void ReportPeakMemory()
{
    Image i;
    { std::ofstream("/proc/self/clear_refs") << "5"; } // resets the peak
    const long long before = StatusBytes("VmRSS:");
    if (!i.image.QuickPDFToBitmap(true, false)) {
        std::printf("peak memory: render failed\n");
        return;
    }
    const long long peak = StatusBytes("VmHWM:");
    const double store = double(i.image.BitmapHdl().Image.sizeInBytes());
    std::printf("rule's size: %d dpi, %d x %d; RGB888 store %.0f MB; peak above rest %.0f MB; ratio %.2f\n",
                i.image.DPI(), i.image.BitmapWidth(), i.image.BitmapHeight(), store / 1e6, (peak - before) / 1e6,
                (peak - before) / store);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::ScreenMetricsOverride screen(platform::ScreenMetrics{96, 1920, 1080, 1.0});
    benchmark::Initialize(&argc, argv);
    SheetBytes();
    ReportPeakMemory();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_VectorImageRender", "BM_QtPdfBareRender", "vector image render / Qt PDF bare render",
                        "target at most 1.1");
    reporter.PrintRatio("BM_HideLayerAndRender", "BM_VectorImageRender",
                        "hide a layer and render / render the unchanged page");
    benchmark::Shutdown();
    return 0;
}
