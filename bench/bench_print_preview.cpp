// The print preview of a takeoff on a large raster page: a 10,800 x 14,400
// 1-bit page with 200 area cells shown in the multi-drawing takeoff window.
//
// ScaleChange: one scale change in the preview (view rectangle, the drawing
// region and the takeoff rendered into the page view), against rendering the
// same drawing region alone (DrawingRegionAlone). Target: within 2x. The
// preview shows the takeoff as it opens: fills, outlines and the sub-total
// labels (measurements on).
// PrintToFile: print to a PDF file of that page (Letter at 300), against
// exporting the takeoff page without the drawing (TakeoffPageAlone).
// Target: within 3x.
#include "busy_takeoff_window.h"
#include "common/raster_fixtures.h"
#include "drawing_management/shell_open.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/adv_message.h"
#include "platform/core/numbers.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/point_list.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/os_takeoff_multi.h"
#include "takeoff_windows/print_preview_osm.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// No printer: the preview lays out the PDF export's page.
class NoPrinter : public TPreviewPrinter {
public:
    bool Usable() const override { return false; }
    TQRDeviceCaps Caps() const override { return {}; }
    bool Portrait() const override { return true; }
    void setPortrait(bool) override {}
    int Index() const override { return -1; }
    bool Setup(QWidget*) override { return false; }
};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString pagePath() { return benchsupport::LargeTakeoffPage(); }

// The takeoff window with the page and 200 cells, and a preview of them.
struct Scene {
    TdlgShellOpenAdv open;
    TfrmAdvOSTakeoffMulti w;
    std::unique_ptr<TfrmAdvPrintPrvwOSM> p;
    // The scale-list entry the preview chose to fit the takeoff.
    int fitted = -1;
    bool ok = false;

    // Messages are answered at once (none is expected).
    TScriptedMessages messages;

    Scene()
    {
        SetPreviewPrinterFactory([] { return std::make_unique<NoPrinter>(); });
        w.setOpenDialog(&open);
        w.resize(1200, 900);
        w.RestoreSettings();
        if (!w.LoadDrawingFile(pagePath(), 1, false))
            return;
        w.doRestoretoFullSize();
        auto* dl = w.QMRDrawListOS1;
        dl->setUnits(1);
        dl->setFactor(96);
        const int sx = dl->SizeX(), sy = dl->SizeY();
        for (int c = 0; c < 200; ++c) {
            dl->setSRC(QStringLiteral("A") + QString::number(c + 1));
            dl->setTabletAction(taArea);
            dl->DrawingListOS()->celllist()->setDrawingIndex(0);
            const double cx = (c % 20 + 0.5) * sx / 20.0, cy = (c / 20 + 0.5) * sy / 10.0;
            for (int i = 0; i < 100; ++i) {
                const double a = i * 2 * M_PI / 100;
                dl->AddPoint(cx + 200 * std::cos(a), cy + 200 * std::sin(a), i == 0 ? daMove : daLine);
            }
            dl->AddPoint(cx + 200, cy, daClose);
        }
        p = std::make_unique<TfrmAdvPrintPrvwOSM>();
        p->PrintClear();
        p->setPrintUnits(1);
        p->setPrintFactor(96);
        dl->DrawingListOS()->CopyDrawingInfo(*p->DrawList()->DrawingListOS());
        for (int c = 0; c < 200; ++c) {
            const QString ref = QStringLiteral("A") + QString::number(c + 1);
            dl->setSRC(ref);
            p->PrintAppend(dl->compressDrawing(), ref);
        }
        p->setSelectedViewer(w.LEADViewer);
        p->setLEADViewer(w.LEADViewer);
        p->setFileType(pqft_LEAD);
        p->setSuppressScaleMessage(true);
        if (!p->LoadDrawingFile(pagePath(), 1, 0))
            return;
        p->setDrawingRect(w.LEADViewer->DrawingRectangle());
        p->FormShow();
        fitted = p->cmbScale->currentIndex();
        ok = fitted > 0;
    }
    ~Scene() { SetPreviewPrinterFactory(nullptr); }
};

// Made on first use, freed before the application.
std::unique_ptr<Scene>& sceneSlot()
{
    static std::unique_ptr<Scene> s;
    return s;
}

Scene& scene()
{
    if (!sceneSlot())
        sceneSlot() = std::make_unique<Scene>();
    return *sceneSlot();
}

// The two scales the benchmarks switch between: the fitted one and the next.
// Fixed when the preview opens, so every run of every benchmark shows the
// same two regions, whatever entry an earlier run left chosen.
std::pair<int, int> scales()
{
    const int i = scene().fitted;
    return {i, i + 1 < scene().p->cmbScale->count() ? i + 1 : i - 1};
}

// Chooses a scale-list entry as the user does.
void chooseScale(Scene& s, int index)
{
    s.p->cmbScale->setCurrentIndex(index);
    s.p->cmbScaleChange();
}

void ScaleChange(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("the scene did not load");
        return;
    }
    const auto [a, b] = scales();
    QImage view(s.p->pbCAD->size(), QImage::Format_RGB32);
    // Every iteration changes the scale: a, then b, a, b, ...
    chooseScale(s, a);
    s.p->pbCAD->render(&view);
    int n = 0;
    for (auto _ : state) {
        chooseScale(s, n++ % 2 ? a : b);
        s.p->pbCAD->render(&view);
        benchmark::DoNotOptimize(view.constBits());
    }
}

void DrawingRegionAlone(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("the scene did not load");
        return;
    }
    // The two regions the scale change shows, painted by the raster image.
    const auto [a, b] = scales();
    std::array<std::pair<TRect, TRect>, 2> regions;
    for (int k = 0; k < 2; ++k) {
        chooseScale(s, k ? b : a);
        const TFRect& src = s.p->pbCAD->SourceRect();
        const TRect dest = s.p->pbCAD->DestRect();
        const double f = s.p->pbCAD->CnvFactor();
        // Rounded as the preview rounds it, so both paint the same pixels.
        regions[k] = {TRect{platform::RoundToInt(src.TopLeft.X), platform::RoundToInt(src.TopLeft.Y),
                            platform::RoundToInt(src.TopLeft.X + dest.Width() / f),
                            platform::RoundToInt(src.TopLeft.Y + dest.Height() / f)},
                      dest};
    }
    QImage view(s.p->pbCAD->size(), QImage::Format_RGB32);
    int n = 0;
    for (auto _ : state) {
        const auto& r = regions[n++ % 2];
        QPainter g(&view);
        g.fillRect(view.rect(), Qt::white);
        s.w.LEADViewer->LEADImage()->PaintDC(g, r.first, r.second, r.second);
        benchmark::DoNotOptimize(view.constBits());
    }
}

void printToFile(benchmark::State& state, bool drawing)
{
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("the scene did not load");
        return;
    }
    s.p->sbDrawing->setChecked(drawing);
    const QString file = folder().filePath(QStringLiteral("page.pdf"));
    for (auto _ : state)
        s.p->DoPrint(true, file);
    s.p->sbDrawing->setChecked(true);
}

void PrintToFile(benchmark::State& state) { printToFile(state, true); }
void TakeoffPageAlone(benchmark::State& state) { printToFile(state, false); }

} // namespace

BENCHMARK(ScaleChange)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawingRegionAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintToFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TakeoffPageAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    sceneSlot().reset();
    benchmark::Shutdown();
    return 0;
}
