// One drag step of the object editor on a 5,000-point area against the draw
// list's area of the same cell after the same point moved. Target: the drag
// step within 3 times the area. The drag step is the window's own path: one
// mouse move with the button held sent to the multi-drawing takeoff window
// (it draws the rubber band of the moved point's two edges), plus the
// selected point moved in the working copy and the simplicity test; with
// the working copy repainted as well (the window repaints it where it
// changed, over the drawing kept from its last full painting), and the whole
// drag as the window runs it: hover, press, one step, release (which
// repaints). The mouse move alone, the editor's part alone, the repaint
// after another point moved each time, the release painting the window in
// full (as before the repaint in part) and the full painting of the working
// copy (now done only when the view changes) are timed too.
#include "busy_takeoff_window.h"
#include "drawings/ui/vector_viewer.h"
#include "ratio_reporter.h"
#include "wavy_area.h"

#include "takeoff_windows/edit_object.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kPoints = 5000; // lines of the area, the closing line included

struct AreaCell {
    AreaCell() : image(1000, 1000, QImage::Format_RGB32), painter(&image)
    {
        SetUpWavyArea(dl, kPoints);
        image.fill(Qt::white);
        dl.setLinkedControl(&image);
        dl.SetDrawCanvas(&painter);
    }
    IdleDrawList dl;
    QImage image;
    QPainter painter;
};

constexpr int kLine = kPoints / 2;

// A mouse event at (x, y) of the viewer's drawing surface, sent at once: a
// move carries the buttons held, a press or release the left button.
void sendMouse(QWidget* surface, QEvent::Type t, int x, int y, Qt::MouseButtons buttons)
{
    const Qt::MouseButton b = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(t, QPointF(x, y), surface->mapToGlobal(QPointF(x, y)), b, buttons, Qt::NoModifier);
    QApplication::sendEvent(surface, &e);
}

// The takeoff window over a large raster page with the wavy area as its
// current cell, points shown and line kLine's point selected, its edit
// started from the popup action; false (the run skipped) when the page did
// not load.
bool startEdit(benchmark::State& state, TfrmAdvOSTakeoffMulti& w, TdlgShellOpenAdv& open)
{
    if (!benchsupport::OpenBusyTakeoff(w, open, 0)) {
        state.SkipWithError("the page did not load");
        return false;
    }
    auto* dl = w.QMRDrawListOS1;
    TQMRPointList& list = *dl->CurrentList();
    const std::vector<TQMRRealPoint> pts = WavyOutline(kPoints);
    for (std::size_t k = 0; k < pts.size(); ++k)
        list.AddPoint(k == 0 ? daMove : (k + 1 == pts.size() ? daClose : daLine), pts[k]);
    dl->setLastDrawAction(daClose);
    dl->setShowPoints(true);
    w.actSelectObject->setChecked(true);
    dl->setSelectedPoint(kLine);
    w.actTOEditExecute();
    return true;
}

// The window's own drag: a 5,000-point area as the current cell of the
// multi-drawing takeoff window (shown on the offscreen platform at 1200 x 900
// over a large raster page), its edit started from the popup action, a point
// pressed, then each step one mouse move with the button held sent to the
// viewer and the event queue run. While dragging, the window draws only the
// rubber band of the moved point's two edges over the painted page; the
// working copy is repainted in full when the button is released. `withEditor`
// adds to every step what the drag needs of the editor: the selected point
// moved and the simplicity test; `repainted` then repaints the working copy
// as the window does after an edit.
void windowDrag(benchmark::State& state, bool withEditor, bool repainted = false)
{
    TdlgShellOpenAdv open;
    TfrmAdvOSTakeoffMulti w;
    if (!startEdit(state, w, open))
        return;
    const std::vector<TQMRRealPoint> pts = WavyOutline(kPoints);
    QApplication::processEvents();
    QWidget* surface = w.LEADViewer->DrawingSurface();
    auto mouse = [surface](QEvent::Type t, int x, int y, Qt::MouseButtons buttons) {
        sendMouse(surface, t, x, y, buttons);
    };
    const TPoint s = w.LEADViewer->PointDrawingToScreen(pts[kLine]);
    mouse(QEvent::MouseMove, s.x(), s.y(), Qt::NoButton);
    mouse(QEvent::MouseButtonPress, s.x(), s.y(), Qt::LeftButton);
    TQMREditObject* e = w.EditObject();
    if (!e->Dragging() || e->SelectedPoint() < 0) {
        state.SkipWithError("no point was pressed");
        return;
    }
    const int sel = e->SelectedPoint();
    const int paintsBefore = w.TakeoffPaintCount();
    int k = 0;
    bool simple = true;
    for (auto _ : state) {
        const int x = s.x() + (++k % 2) * 3;
        mouse(QEvent::MouseMove, x, s.y(), Qt::LeftButton);
        QApplication::processEvents();
        if (withEditor) {
            e->setSelectedPoint(sel); // an undo clears it
            e->UpdateSelectedPoint(w.LEADViewer->PointScreenToDrawing(TPoint(x, s.y())));
            simple = e->IsSimple() && simple;
            if (repainted) {
                w.RefreshEditObject();
                QApplication::processEvents();
            }
            if (k % 1024 == 0) {
                state.PauseTiming();
                e->Undo(); // keeps the undo stack from growing without end
                state.ResumeTiming();
            }
        }
    }
    state.counters["takeoff_paints"] = w.TakeoffPaintCount() - paintsBefore;
    state.counters["in_part"] = w.EditRepaintsInPart();
    state.counters["in_full"] = w.EditRepaintsInFull();
    state.counters["band_on"] = w.QMRRubberband.RubberBandOn();
    state.counters["simple"] = simple ? 1 : 0;
    mouse(QEvent::MouseButtonRelease, s.x(), s.y(), Qt::NoButton);
    w.hide();
}

void BM_EditDragStep(benchmark::State& state) { windowDrag(state, true); }
BENCHMARK(BM_EditDragStep)->Unit(benchmark::kMicrosecond);

void BM_WindowDragMoveOnly(benchmark::State& state) { windowDrag(state, false); }
BENCHMARK(BM_WindowDragMoveOnly)->Unit(benchmark::kMicrosecond);

void BM_EditDragStepRepainted(benchmark::State& state) { windowDrag(state, true, true); }
BENCHMARK(BM_EditDragStepRepainted)->Unit(benchmark::kMicrosecond);

// The window's own drag of one step, release included: the mouse over the
// point, pressed, moved 3 pixels with the button held and released there
// (the point moved, the band off, the working copy repainted), the event
// queue run; the next drag takes the point back. `inPart` false turns the
// kept drawing off: every release paints the window in full, as before the
// repaint in part.
void windowDragRelease(benchmark::State& state, bool inPart)
{
    TdlgShellOpenAdv open;
    TfrmAdvOSTakeoffMulti w;
    if (!startEdit(state, w, open))
        return;
    auto* dl = w.QMRDrawListOS1;
    const std::vector<TQMRRealPoint> pts = WavyOutline(kPoints);
    if (!inPart)
        dl->setEditLayer(false);
    QApplication::processEvents();
    QWidget* surface = w.LEADViewer->DrawingSurface();
    auto mouse = [surface](QEvent::Type t, int x, int y, Qt::MouseButtons buttons) {
        sendMouse(surface, t, x, y, buttons);
    };
    TQMREditObject* e = w.EditObject();
    const TPoint s = w.LEADViewer->PointDrawingToScreen(pts[kLine]);
    int k = 0;
    int dragged = 0;
    for (auto _ : state) {
        const int from = s.x() + (k % 2) * 3;
        const int to = s.x() + (++k % 2) * 3;
        mouse(QEvent::MouseMove, from, s.y(), Qt::NoButton);
        mouse(QEvent::MouseButtonPress, from, s.y(), Qt::LeftButton);
        dragged += e->Dragging() ? 1 : 0;
        mouse(QEvent::MouseMove, to, s.y(), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, s.y(), Qt::NoButton);
        QApplication::processEvents();
        if (k % 1024 == 0) {
            state.PauseTiming();
            while (e->AllowUndo())
                e->Undo(); // keeps the undo stack from growing without end
            w.RefreshEditObject();
            state.ResumeTiming();
        }
    }
    state.counters["dragged"] = dragged;
    state.counters["takeoff_paints"] = w.TakeoffPaintCount();
    state.counters["in_part"] = w.EditRepaintsInPart();
    state.counters["in_full"] = w.EditRepaintsInFull();
    w.hide();
}

void BM_WindowDragRelease(benchmark::State& state) { windowDragRelease(state, true); }
BENCHMARK(BM_WindowDragRelease)->Unit(benchmark::kMicrosecond);

void BM_WindowDragReleaseFull(benchmark::State& state) { windowDragRelease(state, false); }
BENCHMARK(BM_WindowDragReleaseFull)->Unit(benchmark::kMicrosecond);

// The repaint after a point moved, each time another point (every 37th
// line in turn): the changed edges and whatever of the outline lies around
// them are painted again, never the rest of the outline kept aside for a
// point moved twice.
void BM_EditRepaintOtherPoints(benchmark::State& state)
{
    TdlgShellOpenAdv open;
    TfrmAdvOSTakeoffMulti w;
    if (!startEdit(state, w, open))
        return;
    QApplication::processEvents();
    TQMREditObject* e = w.EditObject();
    const int count = e->WorkingPointList()->Count();
    int k = 0;
    for (auto _ : state) {
        const int line = (++k * 37) % count;
        const TQMRRealPoint p = e->WorkingPointList()->getPoint(line);
        e->setSelectedPoint(line);
        e->UpdateSelectedPoint(TQMRRealPoint{p.X + 40, p.Y});
        w.RefreshEditObject();
        QApplication::processEvents();
        if (k % 1024 == 0) {
            state.PauseTiming();
            while (e->AllowUndo())
                e->Undo();
            w.RefreshEditObject();
            state.ResumeTiming();
        }
    }
    state.counters["in_part"] = w.EditRepaintsInPart();
    state.counters["in_full"] = w.EditRepaintsInFull();
    w.hide();
}
BENCHMARK(BM_EditRepaintOtherPoints)->Unit(benchmark::kMicrosecond);

void BM_EditMoveAndTestOnly(benchmark::State& state)
{
    AreaCell cell;
    TQMREditObject e;
    e.Initialize(cell.dl.CurrentList(), kLine, taArea, true);
    const TQMRRealPoint p = e.WorkingPointList()->getPoint(kLine);
    int k = 0;
    for (auto _ : state) {
        e.setSelectedPoint(kLine);
        e.UpdateSelectedPoint(TQMRRealPoint{p.X + (++k % 2) * 0.5, p.Y});
        benchmark::DoNotOptimize(e.IsSimple());
    }
}
BENCHMARK(BM_EditMoveAndTestOnly)->Unit(benchmark::kMicrosecond);

void BM_EditPaintOnly(benchmark::State& state)
{
    AreaCell cell;
    TQMREditObject e;
    e.Initialize(cell.dl.CurrentList(), kLine, taArea, true);
    cell.dl.setEditPointList(e.WorkingPointList());
    for (auto _ : state)
        cell.dl.DrawEditObject();
    cell.dl.setEditPointList(nullptr);
}
BENCHMARK(BM_EditPaintOnly)->Unit(benchmark::kMicrosecond);

void BM_DrawListAreaAfterMove(benchmark::State& state)
{
    AreaCell cell;
    TQMRPointList& list = *cell.dl.CurrentList();
    const TQMRRealPoint p = list.getPoint(kLine);
    int k = 0;
    for (auto _ : state) {
        list.setPoint(kLine, TQMRRealPoint{p.X + (++k % 2) * 0.5, p.Y});
        cell.dl.CalcArea(false);
        benchmark::DoNotOptimize(cell.dl.digArea());
    }
}
BENCHMARK(BM_DrawListAreaAfterMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_EditDragStep", "BM_DrawListAreaAfterMove", "drag step / area after the move",
                        "target at most 3");
    reporter.PrintRatio("BM_EditMoveAndTestOnly", "BM_DrawListAreaAfterMove",
                        "point moved and simplicity test / area after the move");
    reporter.PrintRatio("BM_WindowDragMoveOnly", "BM_DrawListAreaAfterMove",
                        "window's mouse move while dragging / area after the move");
    reporter.PrintRatio("BM_EditDragStepRepainted", "BM_DrawListAreaAfterMove",
                        "drag step with the working copy repainted / area after the move", "target at most 3");
    reporter.PrintRatio("BM_WindowDragRelease", "BM_DrawListAreaAfterMove",
                        "window's drag of one step, release and its repaint included / area after the move",
                        "target at most 3");
    reporter.PrintRatio("BM_EditRepaintOtherPoints", "BM_DrawListAreaAfterMove",
                        "another point moved each time and the working copy repainted / area after the move");
    reporter.PrintRatio("BM_WindowDragReleaseFull", "BM_DrawListAreaAfterMove",
                        "the same with the window painted in full on release / area after the move");
    reporter.PrintRatio("BM_EditPaintOnly", "BM_DrawListAreaAfterMove",
                        "working copy painted in full (when the view changes) / area after the move");
    benchmark::Shutdown();
    return 0;
}
