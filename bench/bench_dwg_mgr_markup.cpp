// The drawing manager's markup on a 1920 x 1080 raster viewer:
//  - the draw step of the manager with 1,000 markup objects (comments,
//    arrows, highlights) against TAnnotation::Draw of the same text onto a
//    plain QImage through TQPainterAnnotationCanvas;
//  - one placing click of an arrow (segment drawn, band restarted) against
//    one rubber-band step on the same viewer; the counter back_renders must
//    stay 0 (a click never re-renders the back image).
#include "drawing_management/dwg_mgr_os.h"
#include "drawing_management/shell_open.h"
#include "drawings/ui/draw_surface.h"
#include "drawings/ui/lead_viewer.h"
#include "drawings/ui/rubber_band.h"
#include "drawings/ui/vector_viewer.h"
#include "takeoff_model/annotation.h"
#include "takeoff_model/drawing_list.h"

#include <QApplication>
#include <QPainter>
#include <QTabWidget>

#include "g4_sheet.h"
#include "held_drawing_manager.h"

#include <benchmark/benchmark.h>

namespace {

// The index picks the kind by its remainder on 3, so 1,000 objects give 334 comments, 333 arrows
// and 333 highlights. Nothing is random: both draw benchmarks load identical text.
QString MarkupText(int Objects)
{
    TAnnotation a;
    for (int i = 0; i < Objects; ++i) {
        // X stays within 50 to 1849 and Y within 50 to 1349. Object 50 gives 1850 % 1800 = 50 and
        // 2650 % 1300 = 50, so a highlight starting at (100, 100).
        const double x = 50 + (i * 37) % 1800;
        const double y = 50 + (i * 53) % 1300;
        switch (i % 3) {
        case 0: {
            TCommentInfo c;
            c.X = x;
            c.Y = y;
            c.Font.setName(QStringLiteral("DejaVu Sans"));
            c.Font.setSize(10);
            c.Comment = QStringList{QStringLiteral("Check %1").arg(i)};
            a.AddComment(c);
            break;
        }
        case 1: {
            TArrowInfo r;
            r.PointList = {TQMRRealPoint(x, y), TQMRRealPoint(x + 60, y + 20), TQMRRealPoint(x + 90, y + 70)};
            a.AddArrow(r);
            break;
        }
        default: {
            THighlightInfo h;
            h.PointList = {TQMRRealPoint(x, y), TQMRRealPoint(x + 80, y), TQMRRealPoint(x + 80, y + 50),
                           TQMRRealPoint(x, y + 50)};
            a.AddHighlight(h);
            break;
        }
        }
    }
    return a.Text();
}

// The manager showing a held drawing on a full-HD paint box.
struct ShownDrawing : benchsupport::HeldDrawingManager {
    ShownDrawing() : HeldDrawingManager(benchsupport::G4File("pq_bench_markup.tif", 2000, 1400), 2400, 1300)
    {
        // The base has already tried to show the drawing. Fixing the size here keeps the painted
        // area independent of the window's layout, and repaint() paints at once, before any timing
        // starts.
        m.LEADViewer->PaintBox()->setFixedSize(1920, 1080);
        m.LEADViewer->RestoreToFullSize();
        m.LEADViewer->PaintBox()->repaint();
        // Keeps a failure from the base and adds the width test, so a benchmark skips instead of
        // timing another size.
        ok = ok && m.LEADViewer->PaintBox()->width() == 1920;
    }
};

void BM_ManagerDrawStep(benchmark::State& state)
{
    ShownDrawing d;
    if (!d.ok) {
        state.SkipWithError("the drawing was not shown");
        return;
    }
    // Set outside the loop, so reading the text is not part of the measured draw step.
    d.m.Annotation1().setText(MarkupText(1000));
    for (auto _ : state)
        d.m.MarkupDraw();
}
BENCHMARK(BM_ManagerDrawStep)->Unit(benchmark::kMillisecond);

void BM_AnnotationDrawOnImage(benchmark::State& state)
{
    TAnnotation a;
    a.setText(MarkupText(1000));
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Declared after the image so that it is destroyed first; a QPainter must end before its paint
    // device goes away.
    QPainter p(&image);
    TQPainterAnnotationCanvas canvas(p);
    a.setCanvas(&canvas);
    a.setScale(100);
    a.setDpiX(200);
    // Shrinks to 90 percent and truncates: (938, 1322) becomes (844, 1189), which lies below the
    // 1080 rows and is clipped.
    a.OffsetScalePointEvent = [](double X, double Y, TPoint& P, TObject*) {
        P = TPoint(int(X * 0.9), int(Y * 0.9));
    };
    for (auto _ : state)
        a.Draw();
}
BENCHMARK(BM_AnnotationDrawOnImage)->Unit(benchmark::kMillisecond);

void BM_ArrowPlacingClick(benchmark::State& state)
{
    ShownDrawing d;
    if (!d.ok) {
        state.SkipWithError("the drawing was not shown");
        return;
    }
    // Answers at once with the request unchanged, so it has to be in place before the action is
    // triggered.
    d.m.RunLineStyleDialog = [](TLineStyleRequest&) { return true; };
    d.m.actAddArrow->trigger();
    auto* surface = d.m.LEADViewer->PaintBox();
    int baseline = surface->RenderCount();
    int renders = 0;
    int i = 0;
    for (auto _ : state) {
        // Clicks stay within x 100 to 1799 and y 100 to 999, inside the paint box, and successive
        // ones differ, so no segment has zero length.
        d.m.MarkupMouseDown(1, 100 + (i * 7) % 1700, 100 + (i * 11) % 900);
        ++i;
        if (i % 500 == 0) {
            // A fresh arrow now and then, so the point list stays short.
            state.PauseTiming();
            // Banks the count before the restart; the baseline is read again afterwards, so
            // renders caused by cancelling and starting anew are left out.
            renders += surface->RenderCount() - baseline;
            d.m.actCancelAnnotation->trigger();
            d.m.actAddArrow->trigger();
            QApplication::processEvents();
            baseline = surface->RenderCount();
            state.ResumeTiming();
        }
    }
    // Adds the clicks since the last restart: after 1,200 iterations, the final 200.
    renders += surface->RenderCount() - baseline;
    state.counters["back_renders"] = renders;
}
BENCHMARK(BM_ArrowPlacingClick)->Unit(benchmark::kMicrosecond);

void BM_RubberBandStep(benchmark::State& state)
{
    ShownDrawing d;
    if (!d.ok) {
        state.SkipWithError("the drawing was not shown");
        return;
    }
    d.m.RunLineStyleDialog = [](TLineStyleRequest&) { return true; };
    d.m.actAddArrow->trigger();
    // One point is placed before timing; the moves then stretch the band without adding segments.
    d.m.MarkupMouseDown(1, 100, 100);
    int i = 0;
    for (auto _ : state) {
        d.m.MarkupMouseMove(200 + (i * 7) % 1600, 150 + (i * 11) % 800);
        ++i;
    }
}
BENCHMARK(BM_RubberBandStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, whose constructor chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
