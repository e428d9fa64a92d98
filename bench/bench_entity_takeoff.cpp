// Taking a long PDF path as an area in the multi-drawing takeoff window:
// a closed path of 20,000 points on a vector page, selected as the mouse
// selects it and taken whole (TakeoffFromEntity), against adding the same
// 20,000 point lines through the draw list's AddPoint. The entity takeoff
// must not repaint per point, so it should stay within 3x of the bare adds.
#include "drawing_management/shell_open.h"
#include "drawings/ui/vector_viewer.h"
#include "ratio_reporter.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/point_list.h"
#include "takeoff_windows/os_takeoff_multi.h"
#include "tests/common/pdf_builder.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kPoints = 20000;

// A US Letter page with one closed path on a layer: 20,000 points on a
// wavy ring.
QString pagePath()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        QByteArray c = "/OC /oc0 BDC 0 0 0 RG 0.5 w\n";
        c.reserve(kPoints * 24);
        for (int i = 0; i < kPoints; ++i) {
            const double a = i * 2 * M_PI / kPoints;
            const double r = 200 + 10 * std::sin(a * 50);
            c += QByteArray::number(306 + r * std::cos(a), 'f', 2) + " " +
                 QByteArray::number(396 + r * std::sin(a), 'f', 2) + (i == 0 ? " m\n" : " l\n");
        }
        c += "h S EMC\n";
        // A vector page is one with optional content: the path is on a layer.
        testsupport::PdfBuilder b;
        const testsupport::PdfBuilder::Groups layer = b.AddGroups(1);
        const int content = b.AddStream(c);
        const QByteArray doc =
            b.Pages({"/Contents " + testsupport::PdfBuilder::Ref(content) + " /Resources << /Properties << " +
                     layer.properties + ">> >>"},
                    "/MediaBox [0 0 612 792]",
                    "/OCProperties << /OCGs [" + layer.refs + "] /D << /Order [" + layer.refs + "] >> >>");
        path = dir.filePath(QStringLiteral("ring.pdf"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(doc);
    }
    return path;
}

struct Window {
    TdlgShellOpenAdv open;
    TfrmAdvOSTakeoffMulti w;
    bool ready = false;

    Window()
    {
        w.setOpenDialog(&open);
        w.resize(1200, 900);
        w.RestoreSettings();
        w.show();
        QApplication::processEvents();
        if (!w.LoadDrawingFile(pagePath(), 1, false) || !w.LEADViewer->IsVector())
            return;
        w.doRestoretoFullSize();
        auto* dl = w.QMRDrawListOS1;
        dl->setUnits(1);
        dl->setFactor(96);
        dl->setSRC(QStringLiteral("A1"));
        w.SetTabletAction(taArea);
        dl->setTabletAction(taArea);
        w.UpdateMouseAction();
        w.BeginCapture();
        w.OpenTabletContext();
        QApplication::processEvents();
        // Entity selection on; the mouse over the ring's rightmost point
        // selects the path.
        TQMRAdvVectorViewer& v = *w.LEADViewer;
        if (!v.SelectEntityEnable())
            w.actSelectEntityExecute();
        v.BuildSnapMatrix();
        const double k = dl->DpiX() / 72.0;
        const TPoint s = v.PointDrawingToScreen(MakeRealPoint((306 + 200) * k, (792 - 396) * k));
        QString units;
        v.GetDrawingCoords(s.x(), s.y(), units);
        ready = v.EntityCount() >= kPoints && w.TakesEntity();
    }
    void clear()
    {
        if (TQMRPointList* list = w.QMRDrawListOS1->CurrentList())
            list->Clear();
        w.SetFirstPoint(true);
    }
};

// Made by the first benchmark, freed before the application.
std::unique_ptr<Window> gWindow;

Window& window()
{
    if (!gWindow)
        gWindow = std::make_unique<Window>();
    return *gWindow;
}

void BM_AreaFromEntity(benchmark::State& state)
{
    Window& win = window();
    if (!win.ready) {
        state.SkipWithError("the path was not selected");
        return;
    }
    const int paints = win.w.TakeoffPaintCount();
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        win.clear();
        state.ResumeTiming();
        win.w.TakeoffFromEntity();
        lines = win.w.QMRDrawListOS1->CurrentList()->Count();
    }
    state.counters["point_lines"] = lines;
    state.counters["paints_per_takeoff"] =
        double(win.w.TakeoffPaintCount() - paints) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_SamePointLinesThroughAddPoint(benchmark::State& state)
{
    Window& win = window();
    if (!win.ready) {
        state.SkipWithError("the path was not selected");
        return;
    }
    // The point lines an entity takeoff writes, replayed.
    win.clear();
    win.w.TakeoffFromEntity();
    struct Line {
        TDrawAction action;
        TQMRRealPoint p;
    };
    std::vector<Line> lines;
    const TQMRPointList* taken = win.w.QMRDrawListOS1->CurrentList();
    for (int i = 0; i < taken->Count(); ++i)
        lines.push_back({taken->getPointAction(i), taken->getPoint(i)});
    auto* dl = win.w.QMRDrawListOS1;
    for (auto _ : state) {
        state.PauseTiming();
        win.clear();
        state.ResumeTiming();
        for (const Line& l : lines)
            dl->AddPoint(l.p.X, l.p.Y, l.action);
        benchmark::DoNotOptimize(dl->CurrentList()->Count());
    }
    state.counters["point_lines"] = double(lines.size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
}

BENCHMARK(BM_AreaFromEntity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamePointLinesThroughAddPoint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_AreaFromEntity", "BM_SamePointLinesThroughAddPoint", "entity takeoff / AddPoint",
                        "target at most 3");
    gWindow.reset();
    benchmark::Shutdown();
    return 0;
}
