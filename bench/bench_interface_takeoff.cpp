// One takeoff command of the interface form on a cell whose drawing data is
// about 32,000 characters (the takeoff component answers at once, both gates
// pass) against one compressDrawing of that cell: the command hands the cell
// over, stores the result and checks the drawing-data length.
#include "foundation/adv_message.h"
#include "host_control/interface_form.h"

#include "platform/settings/registry_store.h"
#include "form_project.h"
#include "ratio_reporter.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

constexpr int TargetLength = 32000;

// The takeoff component over a real draw list; the takeoff itself is done.
class InstantTakeoff : public TTakeoffInterfaceValues {
public:
    std::unique_ptr<TQMRAdvDrawListOS> draw = std::make_unique<TQMRAdvDrawListOS>();

    TQMRDrawingListOS& list() const { return *draw->DrawingListOS(); }
    void setDrawingIndex(const int& v) override
    {
        TTakeoffInterfaceValues::setDrawingIndex(v);
        list().setDrawingIndex(v);
    }
    void setSRC(const QString& v) override
    {
        TTakeoffInterfaceValues::setSRC(v);
        draw->setSRC(v);
    }
    TQMRAdvDrawListOS* DrawList() const override { return draw.get(); }
    TQMRDrawingListOS* DrawingList() const override { return draw->DrawingListOS(); }
    QString compressDrawing() override { return draw->compressDrawing(); }
    int Digitize_Area(double& v) override
    {
        v = 1;
        return 1;
    }
};

// One drawing with the area cell B7 whose drawing data is about
// TargetLength characters long.
void fillProject(InstantTakeoff& t)
{
    TQMRDrawingListOS& list = t.list();
    list.AddDrawing(QStringLiteral("/plans/A1.tif"), 1, 4, 1);
    t.setSRC(QStringLiteral("B7"));
    TQMRCustomCellList& cells = *list.celllist();
    cells.setTabletAction(taArea);
    cells.setDrawingIndex(0);
    cells.setScale(QStringLiteral("1/8\""));
    cells.setFactor(96);
    cells.setUnits(1);
    TQMRPointList& points = *cells.pointlist();
    int k = 0;
    while (t.compressDrawing().size() < TargetLength) {

        for (int n = 0; n < 100; ++n, ++k) {
            const TDrawAction action = k % 50 == 0 ? daMove : (k % 50 == 49 ? daClose : daLine);
            points.AddPoint(action, {1000.0 + (k * 37) % 9000, 2000.0 + (k * 53) % 7000 + (k % 4) * 0.25});
        }
    }
}

// A form on its own settings folders with the component above and B7 current.
struct Project : BenchFormProject<InstantTakeoff, TPlanquill_IF_Adv> {
    Project()
    {
        fillProject(*takeoff);
        form->setSRC(QStringLiteral("B7"));
    }
};

void BM_TakeoffCommand(benchmark::State& state)
{
    Project p;
    double area = 0;
    int status = 0;
    for (auto _ : state) {
        status = p.form->digitize_Area(area);
        benchmark::DoNotOptimize(status);
    }
    if (status != 1 || !p.messages.log().empty()) {
        // Copied: older Google Benchmark keeps the pointer.
        static std::string reason;
        reason = p.messages.log().empty() ? "the command did not finish" : p.messages.log().front().Message.toStdString();
        state.SkipWithError(reason.c_str());
    }
    state.counters["chars"] = static_cast<double>(p.takeoff->compressDrawing().size());
}
BENCHMARK(BM_TakeoffCommand);

void BM_CompressDrawing(benchmark::State& state)
{
    Project p;
    for (auto _ : state) {
        const QString text = p.takeoff->compressDrawing();
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_CompressDrawing);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_TakeoffCommand", "BM_CompressDrawing", "takeoff command / compressDrawing",
                        "target at most 1.3");
    benchmark::Shutdown();
    return 0;
}
