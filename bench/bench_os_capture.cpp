// Mouse moves in the on-screen takeoff window against the rubber band alone:
// 1,000 moves through CaptureMousePoint during a continuous length with the
// 45-degree angle snap (each snaps, draws the band on the viewer's back image
// and shows the current segment) against the same 1,000 Rubberband calls of
// the band. The window should stay within 2x of the band.
#include "drawings/ui/custom_viewer.h"
#include "drawings/ui/rubber_band.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_windows/os_snap.h"
#include "takeoff_windows/os_takeoff_base.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kMoves = 1000;

// A viewer whose drawing point is twice the screen point, with a back image.
class BenchViewer : public TQMRCustomViewer {
public:
    BenchViewer() : image(1200, 1200, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
    }
    ~BenchViewer() override { painter->end(); }
    TPoint PointDrawingToScreen(const TQMRRealPoint& p) override
    {
        return TPoint{static_cast<int>(std::lround(p.X / 2)), static_cast<int>(std::lround(p.Y / 2))};
    }
    TQMRRealPoint PointScreenToDrawing(const TPoint& p) override { return MakeRealPoint(p.x() * 2.0, p.y() * 2.0); }
    QPainter* DrawCanvas() override { return painter.get(); }
    void CanvasChanged(const QRect&) override {}
    void setTakeoffCursor(TCursor) override {}
    void setViewPopupMenu(QMenu*) override {}
    QImage image;
    std::unique_ptr<QPainter> painter;
};

class BenchWindow : public TfrmAdvOSTakeoff_Base {
public:
    explicit BenchWindow(TQMRAdvDrawListN* dl) : TfrmAdvOSTakeoff_Base(dl)
    {
        CreateWindow();
        setSelectedViewer(&viewer);
    }
    bool GetUseStyles() override { return false; }
    int GetStyle() override { return 0; }
    QString GetDrawingData() override { return {}; }
    QString GetDrawingName() override { return {}; }
    TQMRCustomDrawingList* GetDrawingList() override { return fDrawList->DrawingList(); }
    void SetStyle(int) override {}
    void ApplyCurrentStyle() override {}
    void RefreshDrawing() override {}
    void SnapPoint() override {}
    QString GetFileName() override { return {}; }
    int GetPageNo() override { return 1; }
    bool GetDrawingLoaded() override { return true; }
    int GetDPI() override { return 100; }
    int GetDrawingIndex() override { return 0; }
    void SetDrawingIndex(int) override {}
    void ShowDrawingInfo() override {}
    void RestoreZoom() override {}
    void WaitForDrawing() override {}
    void PrepareViewerType() override {}
    void RestoreTakeoffCursor() override {}
    QString GetDrawingScale() override { return {}; }
    bool GetEnableAcrobat() override { return false; }
    TQMRRealPoint ScreenToDrawing(const TPoint& p) override { return viewer.PointScreenToDrawing(p); }
    void DeskewFromPoints(const RXYCoord&, const RXYCoord&) override {}
    bool SaveDrawingChanges() override { return true; }
    void UpdateViewActions() override {}
    bool CanSaveDrawing() override { return false; }
    bool DrawingNeedsResize() override { return false; }
    bool GetSnapEntityPoint() override { return false; }
    void SetSnapEntityPoint(bool) override {}
    void RestoreEntitySelection() override {}
    int BrowseDrawingFile(QString&, int&, bool, bool) override { return 0; }
    bool DoReplaceDrawing() override { return false; }
    void doRestoretoFullSize() override {}
    bool LoadBlank(const QString&, const QString&, int) override { return false; }
    bool LoadDrawingFile(const QString&, int, bool) override { return true; }
    bool LoadDrawing(const QString&, int) override { return false; }
    BenchViewer viewer;
};

void prepare(TQMRAdvDrawListN& dl)
{
    dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 100, 100, 100000, 100000);
    dl.setSRC(QStringLiteral("B2"));
    dl.setXRes(100);
    dl.setYRes(100);
    dl.setUnits(1);
    dl.setAdjFactor(1);
    dl.setTabletAction(taContLine);
}

// The mouse circles the last point at (1000, 1000) drawing units.
int mx(int i) { return 500 + static_cast<int>(std::lround(300 * std::cos(i * 0.013))); }
int my(int i) { return 500 + static_cast<int>(std::lround(300 * std::sin(i * 0.013))); }

void BM_MouseMovesWindow(benchmark::State& state)
{
    TQMRAdvDrawListN dl;
    prepare(dl);
    BenchWindow w(&dl);
    w.setTabletAction(taContLine);
    w.UpdateActions();
    w.UpdateMouseAction();
    w.cmbAngle->setCurrentIndex(2);
    w.BeginCapture();
    w.CapturePoint(1000, 1000, false);
    w.SetRubberbandOrigin(dl.LastPoint());
    for (auto _ : state) {
        for (int i = 0; i < kMoves; ++i)
            w.CaptureMousePoint(ba_NoButton, TShiftState{}, mx(i), my(i));
        benchmark::DoNotOptimize(w.edtCurrent->text());
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_MouseMovesWindow)->Unit(benchmark::kMillisecond);

void BM_RubberbandAlone(benchmark::State& state)
{
    BenchViewer viewer;
    TQMRRubberband band;
    band.setCanvas(viewer.DrawCanvas());
    band.OnGetScaledPoint = [&](double X, double Y, TPoint& P, TObject*) {
        P = viewer.PointDrawingToScreen(MakeRealPoint(X, Y));
    };
    band.OnCanvasChanged = [&](const QRect& r, TObject*) { viewer.CanvasChanged(r); };
    // The same calls the window makes: to the points snapped to 45 degrees.
    const TQMRRealPoint origin = MakeRealPoint(1000, 1000);
    std::vector<TQMRRealPoint> points;
    for (int i = 0; i < kMoves; ++i) {
        const TQMRRealPoint p = viewer.PointScreenToDrawing(TPoint{mx(i), my(i)});
        points.push_back(SnapToAngle(origin, p.X, p.Y, 2));
    }
    for (auto _ : state) {
        for (const TQMRRealPoint& p : points)
            band.Rubberband(origin, p, TQMRRealPoint{}, true, false, 1);
        benchmark::DoNotOptimize(band.RubberBandOn());
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_RubberbandAlone)->Unit(benchmark::kMillisecond);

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
