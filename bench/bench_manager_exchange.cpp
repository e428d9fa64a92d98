// The interface form's exchange with the drawing manager for a project of
// 500 drawings, on a manager that is not shown: WriteManagerSettings,
// CopyManagerDrawings and ReadManagerSettings, each against copying the same
// 500 drawing texts between two drawing lists with getDrawingInfo and
// setDrawingInfo (the copy every exchange is made of).
#include "drawing_management/dwg_mgr_os.h"
#include "foundation/adv_message.h"
#include "host_control/interface_form.h"

#include "platform/settings/registry_store.h"
#include "form_project.h"
#include "ratio_reporter.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int DrawingCount = 500;

// The takeoff component over a real drawing list.
class ListTakeoff : public TTakeoffInterfaceValues {
public:
    std::unique_ptr<TQMRAdvDrawListOS> draw = std::make_unique<TQMRAdvDrawListOS>();

    TQMRDrawingListOS& list() const { return *draw->DrawingListOS(); }
    TQMRAdvDrawListOS* DrawList() const override { return draw.get(); }
    TQMRDrawingListOS* DrawingList() const override { return draw->DrawingListOS(); }
    int DrawingCount() const override { return list().Count(); }
    void setDrawingIndex(const int& v) override
    {
        TTakeoffInterfaceValues::setDrawingIndex(v);
        if (v >= 0 && v < list().Count())
            list().setDrawingIndex(v);
    }
};

// The steps run while the manager is open, in place of its modal loop.
class BenchForm : public TPlanquill_IF_Adv {
public:
    std::function<void()> whileOpen;

protected:
    int ExecuteDrawingManager(TdlgAdvDwgMgr_OS&) override
    {
        if (whileOpen)
            whileOpen();
        return 0;
    }
};

// 500 drawings with descriptions and scales; the first one, which the
// manager shows, is a real image.
void fillProject(TQMRDrawingListOS& list, const QString& folder)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.save(folder + "/plan.png");
    for (int i = 0; i < DrawingCount; ++i) {
        const QString file = i == 0 ? folder + "/plan.png" : QStringLiteral("/plans/sheet %1.pdf").arg(i / 10);
        list.AddDrawing(file, i == 0 ? 0 : i % 10 + 1, 4, 1);
        list.setDescription(i, QStringLiteral("Sheet %1, level %2").arg(i).arg(i % 7));
        list.setScale(QStringLiteral("1/8\" = 1'"));
        list.setFactor(96);
        list.setUnits(1);
    }
}

struct Project : BenchFormProject<ListTakeoff, BenchForm> {
    Project()
    {
        fillProject(takeoff->list(), root.path());
        takeoff->setDrawingIndex(0);
        form->CurrentCellInfo()->setDrawingIndex(0);
    }
    // Runs `steps` with the manager open (and filled once).
    void withManager(benchmark::State& state, const std::function<void()>& steps)
    {
        form->whileOpen = steps;
        form->digitize_ManageDrawings(false);
        if (!messages.log().empty()) {
            static std::string reason;
            reason = messages.log().front().Message.toStdString();
            state.SkipWithError(reason.c_str());
        }
    }
};

void BM_WriteManagerSettings(benchmark::State& state)
{
    Project p;
    p.withManager(state, [&] {
        for (auto _ : state)
            p.form->WriteManagerSettings(false);
    });
}
BENCHMARK(BM_WriteManagerSettings)->Unit(benchmark::kMillisecond);

void BM_CopyManagerDrawings(benchmark::State& state)
{
    Project p;
    p.withManager(state, [&] {
        for (auto _ : state)
            benchmark::DoNotOptimize(p.form->CopyManagerDrawings());
    });
}
BENCHMARK(BM_CopyManagerDrawings)->Unit(benchmark::kMillisecond);

void BM_ReadManagerSettings(benchmark::State& state)
{
    Project p;
    p.withManager(state, [&] {
        for (auto _ : state)
            p.form->ReadManagerSettings(false);
    });
}
BENCHMARK(BM_ReadManagerSettings)->Unit(benchmark::kMillisecond);

// The same 500 drawing texts from one drawing list into another.
void BM_CopyDrawingTexts(benchmark::State& state)
{
    QTemporaryDir root;
    TQMRAdvDrawListOS from;
    TQMRAdvDrawListOS to;
    fillProject(*from.DrawingListOS(), root.path());
    TQMRDrawingListOS& source = *from.DrawingListOS();
    TQMRDrawingListOS& target = *to.DrawingListOS();
    for (auto _ : state) {
        target.setPathData(source.PathData());
        for (int i = 0; i < source.Count(); ++i)
            target.setDrawingInfo(i, source.getDrawingInfo(i));
    }
    state.counters["drawings"] = target.Count();
}
BENCHMARK(BM_CopyDrawingTexts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_WriteManagerSettings", "BM_CopyDrawingTexts", "WriteManagerSettings / text copy",
                        "target at most 3");
    reporter.PrintRatio("BM_CopyManagerDrawings", "BM_CopyDrawingTexts", "CopyManagerDrawings / text copy",
                        "target at most 3");
    reporter.PrintRatio("BM_ReadManagerSettings", "BM_CopyDrawingTexts", "ReadManagerSettings / text copy",
                        "target at most 3");
    benchmark::Shutdown();
    return 0;
}
