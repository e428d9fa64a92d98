// Large raster pages through the raster image control, on files written here:
//  - a 10800 x 14400 bilevel G4 TIFF opened the way the drawing dialogs open
//    a drawing (GetFileInfo, Load, ChangeTo8Bit, LEADToBitmap), against a
//    plain libtiff strip-decode loop over the same file; the counters give the
//    growth of the process's peak resident size across the open against the
//    packed 1-bit page;
//  - a 10000 x 10000 24-bit LZW TIFF loaded to its 8-bit store, with the
//    growth of the peak against that store;
//  - a 1920 x 1080 view of the large page painted at fit and at 100 %,
//    against drawing a 1920 x 1080 RGB32 image.
#include "drawings/lead_image.h"

#include "peak_memory.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <cstring>
#include <malloc.h>
#include <fstream>
#include <vector>

namespace {

constexpr int kG4Width = 10800, kG4Height = 14400;
constexpr int kRgbSide = 10000;

using benchsupport::PeakBytes;
using benchsupport::ResetPeak;
using benchsupport::ResidentBytes;

// A drawing sheet: a border, a 200-pixel grid of 2-pixel lines, diagonals and
// hatched blocks (what scanned plans look like to G4).
bool SheetBlack(int x, int y)
{
    if (x < 40 || y < 40 || x >= kG4Width - 40 || y >= kG4Height - 40)
        return x < 48 || y < 48 || x >= kG4Width - 48 || y >= kG4Height - 48;
    if (x % 200 < 2 || y % 200 < 2)
        return true;
    if (std::abs(x - y) < 2 || std::abs(x + y - kG4Width) < 2)
        return true;
    return (x / 600 + y / 600) % 7 == 0 && (x + y) % 16 < 2;
}

// A TIFF opened for writing one stripped page; rows go in with
// TIFFWriteScanline.
TIFF* StartPage(const QString& path, int w, int h, int bps, int spp, int photometric, int compression,
                int rowsPerStrip)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, quint16(bps));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, quint16(spp));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, quint16(photometric));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, quint16(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, quint16(compression));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, quint32(rowsPerStrip));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, quint16(RESUNIT_INCH));
    return tif;
}

QString G4File()
{
    static const QString path = [] {
        const QString p = QDir::temp().filePath("pq_bench_sheet_g4.tif");
        TIFF* tif = StartPage(p, kG4Width, kG4Height, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, kG4Height);
        std::vector<uchar> row(size_t(kG4Width / 8));
        for (int y = 0; y < kG4Height; ++y) {
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < kG4Width; ++x)
                if (SheetBlack(x, y))
                    row[size_t(x / 8)] |= uchar(0x80 >> (x % 8));
            TIFFWriteScanline(tif, row.data(), quint32(y), 0);
        }
        TIFFClose(tif);
        return p;
    }();
    return path;
}

// A colour plan: white paper, coloured lines and a photo-like block (so the
// page has far more than 256 colours), LZW in 64-row strips.
QString RgbFile()
{
    static const QString path = [] {
        const QString p = QDir::temp().filePath("pq_bench_plan_rgb.tif");
        TIFF* tif = StartPage(p, kRgbSide, kRgbSide, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 64);
        std::vector<uchar> row(size_t(kRgbSide) * 3);
        for (int y = 0; y < kRgbSide; ++y) {
            for (int x = 0; x < kRgbSide; ++x) {
                uchar* p3 = row.data() + size_t(x) * 3;
                QRgb c = qRgb(255, 255, 255);
                if (x >= 1000 && x < 2000 && y >= 1000 && y < 2000)
                    c = qRgb((x - 1000) / 4, (y - 1000) / 4, 128);
                else if (x % 250 < 3)
                    c = qRgb(200, 0, 0);
                else if (y % 250 < 3)
                    c = qRgb(0, 0, 200);
                else if (std::abs(x - y) < 2)
                    c = qRgb(0, 140, 0);
                p3[0] = uchar(qRed(c));
                p3[1] = uchar(qGreen(c));
                p3[2] = uchar(qBlue(c));
            }
            TIFFWriteScanline(tif, row.data(), quint32(y), 0);
        }
        TIFFClose(tif);
        return p;
    }();
    return path;
}

void OpenG4(TQMRLEADImage& image, const QString& file)
{
    image.GetFileInfo(file, 1);
    image.Load(file, image.InfoBits(), 1, image.InfoTotalPages());
    image.ChangeTo8Bit();
    image.LEADToBitmap(image.DrawingBitmap());
}

void BM_OpenG4Sheet(benchmark::State& state)
{
    const QString file = G4File();
    const double packed = double(kG4Width / 8) * kG4Height;
    double worst = 0;
    int storeDepth = 0;
    for (auto _ : state) {
        TQMRLEADImage image;
        const qint64 before = ResidentBytes();
        ResetPeak();
        OpenG4(image, file);
        const qint64 growth = PeakBytes() - before;
        worst = std::max(worst, double(growth));
        storeDepth = image.BitmapHdl().Image.depth();
        if (image.BitmapWidth() != kG4Width)
            state.SkipWithError("the sheet did not open");
    }
    state.counters["store_bits_per_pixel"] = storeDepth;
    state.counters["reported_bits"] = 8;
    state.counters["peak_growth_MB"] = worst / 1e6;
    state.counters["packed_MB"] = packed / 1e6;
    state.counters["peak_growth_per_packed"] = worst / packed;
}
BENCHMARK(BM_OpenG4Sheet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain libtiff loop: every strip decoded into one strip buffer.
void DecodeStrips(benchmark::State& state, const QString& file)
{
    for (auto _ : state) {
        TIFF* tif = TIFFOpen(QFile::encodeName(file).constData(), "r");
        std::vector<uchar> strip(size_t(TIFFStripSize(tif)));
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
            TIFFReadEncodedStrip(tif, s, strip.data(), tmsize_t(strip.size()));
        benchmark::DoNotOptimize(strip.data());
        TIFFClose(tif);
    }
}

void BM_LibtiffStripLoopG4Sheet(benchmark::State& state) { DecodeStrips(state, G4File()); }
BENCHMARK(BM_LibtiffStripLoopG4Sheet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadRgbLzwPlan(benchmark::State& state)
{
    const QString file = RgbFile();
    const double store = double(kRgbSide) * kRgbSide;
    double worst = 0;
    int colours = 0;
    for (auto _ : state) {
        TQMRLEADImage image;
        const qint64 before = ResidentBytes();
        ResetPeak();
        image.LoadFile(file, 1);
        worst = std::max(worst, double(PeakBytes() - before));
        colours = image.BitmapHdl().Image.colorCount();
        if (image.BitmapBits() != 8 || image.BitmapWidth() != kRgbSide)
            state.SkipWithError("the plan did not load");
    }
    state.counters["palette_entries"] = colours;
    state.counters["peak_growth_MB"] = worst / 1e6;
    state.counters["store_MB"] = store / 1e6;
    state.counters["peak_growth_per_store"] = worst / store;
}
BENCHMARK(BM_LoadRgbLzwPlan)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LibtiffStripLoopRgbPlan(benchmark::State& state) { DecodeStrips(state, RgbFile()); }
BENCHMARK(BM_LibtiffStripLoopRgbPlan)->Unit(benchmark::kMillisecond)->Iterations(2);

// Painting a 1920 x 1080 view: fit (the whole sheet into the view) or 100 %.
void BM_PaintSheetView(benchmark::State& state)
{
    static TQMRLEADImage image;
    if (!image.BitmapHdl().Allocated()) {
        OpenG4(image, G4File());
        image.setColor(platform::clWhite);
    }
    QImage screen(1920, 1080, QImage::Format_RGB32);
    const TRect client{0, 0, 1920, 1080};
    const bool fit = state.range(0) == 0;
    const int fitWidth = int(1080.0 * kG4Width / kG4Height);
    const TRect source = fit ? TRect{0, 0, kG4Width, kG4Height} : TRect{4000, 6000, 4000 + 1920, 6000 + 1080};
    const TRect dest = fit ? TRect{0, 0, fitWidth, 1080} : client;
    for (auto _ : state) {
        QPainter painter(&screen);
        image.PaintCanvas(painter, source, dest, client);
    }
    benchmark::DoNotOptimize(screen.constBits());
}
BENCHMARK(BM_PaintSheetView)->Arg(0)->Arg(1)->ArgNames({"zoom100"})->Unit(benchmark::kMillisecond);

// Turning the large sheet by a small angle (a crooked scan straightened).
void BM_RotateSheet(benchmark::State& state)
{
    TQMRLEADImage image;
    OpenG4(image, G4File());
    const platform::imaging::BitmapHandle original = image.BitmapHdl();
    for (auto _ : state) {
        image.BitmapHdl() = original;
        image.RotateBitmap(-150, platform::clWhite);
    }
}
BENCHMARK(BM_RotateSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrawRgb32View(benchmark::State& state)
{
    QImage screen(1920, 1080, QImage::Format_RGB32);
    QImage view(1920, 1080, QImage::Format_RGB32);
    view.fill(qRgb(250, 250, 250));
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.drawImage(0, 0, view);
    }
    benchmark::DoNotOptimize(screen.constBits());
}
BENCHMARK(BM_DrawRgb32View)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Large blocks are always mapped and unmapped, so that the resident size
    // of each open starts from the same floor (glibc otherwise keeps freed
    // large blocks in the heap after the first one).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QFile::remove(QDir::temp().filePath("pq_bench_sheet_g4.tif"));
    QFile::remove(QDir::temp().filePath("pq_bench_plan_rgb.tif"));
    return 0;
}
