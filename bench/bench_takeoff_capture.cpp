// Point capture in the takeoff window against the draw list alone: a
// 5,000-point continuous line through CapturePoint (prompt, count and
// segment boxes updated for every point) and through the draw list's
// AddPoint. The window should stay within 3x of the bare draw list.
#include "takeoff_model/draw_list_n.h"
#include "takeoff_windows/dig_ctrl.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Sends the same zigzag of points once through a window's CapturePoint and once straight into a
// draw list's AddPoint, so the difference in time is the window's own work per point. Both
// benchmarks set up their draw list with prepare and empty it while the timer is paused, so a pass
// starts from no points and the list does not grow from one pass to the next.
constexpr int kPoints = 5000;

// The smallest takeoff window: it keeps the first-point flag and the prompt.
class BenchWindow : public TfrmAdvDigCtrl_VB {
public:
    explicit BenchWindow(TQMRCustomDrawList* dl) : TfrmAdvDigCtrl_VB(dl) { CreateWindow(); }
    bool GetUseStyles() override { return false; }
    int GetStyle() override { return 0; }
    QString GetDrawingData() override { return {}; }
    QString GetDrawingName() override { return {}; }
    TQMRCustomDrawingList* GetDrawingList() override { return nullptr; }
    void SetStyle(int) override {}
    // The flag is held in the window, not in the draw list, so emptying the list does not bring it
    // back to true.
    bool GetFirstPoint() override { return first; }
    void SetFirstPoint(bool v) override { first = v; }
    void ApplyCurrentStyle() override {}
    int BeginCapture() override { return 0; }
    int GetCaptureFlag() override { return 0; }
    void FinishCapture() override {}
    void ShowPrompt(const QString& Text) override { sbDigitizer[3]->setText(Text); }
    void RefreshDrawing() override {}
    void SnapPoint() override {}
    void get_CellInfo() override {}
    bool first = true;
};

void prepare(TQMRAdvDrawListN& dl)
{
    dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 100, 100, 100000, 100000);
    dl.setSRC(QStringLiteral("B2"));
    dl.setXRes(1);
    dl.setYRes(1);
    dl.setUnits(1);
    dl.setAdjFactor(1);
    dl.setTabletAction(taContLine);
}

// Rows of 100 points, 7 apart, with every odd point one unit further in y. Point 250 is (350, 10)
// and point 251 is (357, 11). The zigzag keeps successive segments from lying on one line.
double px(int i) { return (i % 100) * 7.0; }
double py(int i) { return (i / 100) * 5.0 + (i % 2); }

void BM_CapturePointWindow(benchmark::State& state)
{
    TQMRAdvDrawListN dl;
    prepare(dl);
    BenchWindow w(&dl);
    w.setTabletAction(taContLine);
    for (auto _ : state) {
        state.PauseTiming();
        dl.DeleteAll();
        // Has to go with DeleteAll: the list is empty again, so the next point captured is a first
        // point.
        w.first = true;
        state.ResumeTiming();
        for (int i = 0; i < kPoints; ++i)
            w.CapturePoint(px(i), py(i), false);
        benchmark::DoNotOptimize(w.edtLength->text());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CapturePointWindow)->Unit(benchmark::kMillisecond);

void BM_AddPointDrawList(benchmark::State& state)
{
    TQMRAdvDrawListN dl;
    prepare(dl);
    for (auto _ : state) {
        state.PauseTiming();
        dl.DeleteAll();
        state.ResumeTiming();
        // One move and 4,999 lines make the same 5,000 points as the window's loop.
        dl.AddPoint(px(0), py(0), daMove);
        for (int i = 1; i < kPoints; ++i)
            dl.AddPoint(px(i), py(i), daLine);
        benchmark::DoNotOptimize(dl.CurrentList());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_AddPointDrawList)->Unit(benchmark::kMillisecond);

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
