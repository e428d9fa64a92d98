// The viewer's drawing surface on a 1920 x 1080 view of a 6000 x 4000 page:
//  - one rubber-band step (erase, draw, blit of the touched rectangle)
//    against blitting a rectangle of the same size alone;
//  - one mouse pan step (move the view, render the back image, blit it)
//    against one full paint of the same view (render and blit).
#include "drawings/ui/lead_viewer.h"
#include "drawings/ui/rubber_band.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

namespace {

constexpr int kViewW = 1920, kViewH = 1080;

// The view operations kept as simple as the PDF viewer's: move the
// destination and repaint.
class BenchViewer : public TQMRLEADViewer {
public:
    void PanByMouse(int X, int Y, int LastX, int LastY) override
    {
        ScrollByOffset(X - LastX, Y - LastY, false);
        fPanX = X;
        fPanY = Y;
    }
    void ScrollByOffset(int dx, int dy, bool) override
    {
        fDestRect.Left += dx;
        fDestRect.Right += dx;
        fDestRect.Top += dy;
        fDestRect.Bottom += dy;
        InvalidateControl();
    }
    void FinishZoomRect() override {}
    // The page at 100 %, drawing pixel (1000, 1000) at the view's top left.
    void ShowAtFullSize()
    {
        setDestRect(TRect{-1000, -1000, 4999, 2999});
        setZoomValue(1.0);
        InvalidateControl();
    }
    void UpdatePanWindow() override {}
};

struct Scene {
    TQMRLEADImage image;
    BenchViewer viewer;
    Scene()
    {
        QImage page(6000, 4000, QImage::Format_Grayscale8);
        for (int y = 0; y < page.height(); ++y) {
            uchar* row = page.scanLine(y);
            for (int x = 0; x < page.width(); ++x)
                row[x] = (x % 200 < 2 || y % 200 < 2) ? 0 : 255;
        }
        image.BitmapHdl().Image = page;
        image.BitmapHdl().BitsPerPixel = 8;
        image.UpdateDrawingBitmap();
        viewer.resize(kViewW, kViewH);
        viewer.show();
        QCoreApplication::processEvents(); // the window is exposed: repaint() paints
        viewer.setLEADImage(&image);
        viewer.RestoreToFullSize();
        viewer.ShowAtFullSize();
        viewer.PaintBox()->repaint();
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void BM_RubberBandStep(benchmark::State& state)
{
    Scene& s = scene();
    TQMRRubberband band;
    band.setCanvas(s.viewer.DrawCanvas());
    band.OnGetScaledPoint = [&](double X, double Y, TPoint& P, TObject*) {
        P = s.viewer.PointDrawingToScreen(MakeRealPoint(X, Y));
    };
    QRect touched;
    band.OnCanvasChanged = [&](const QRect& r, TObject*) { touched |= r; };
    int i = 0;
    for (auto _ : state) {
        touched = QRect();
        const double d = (i++ % 50) * 4;
        band.Rubberband(MakeRealPoint(1000, 1000), MakeRealPoint(1600 + d, 1400 + d), MakeRealPoint(1600 + d, 1400 + d),
                        true, false, 1);
        s.viewer.PaintBox()->repaint(touched);
    }
    band.BandOff();
    state.counters["rect_px"] = double(touched.width()) * touched.height();
}
BENCHMARK(BM_RubberBandStep)->Unit(benchmark::kMicrosecond);

void BM_BlitTouchedRect(benchmark::State& state)
{
    Scene& s = scene();
    // The rectangle a band step of the benchmark above touches.
    const TPoint a = s.viewer.PointDrawingToScreen(MakeRealPoint(1000, 1000));
    const TPoint b = s.viewer.PointDrawingToScreen(MakeRealPoint(1800, 1600));
    const QRect r = QRect(a, b).normalized().adjusted(-3, -3, 3, 3);
    for (auto _ : state)
        s.viewer.PaintBox()->repaint(r);
    state.counters["rect_px"] = double(r.width()) * r.height();
}
BENCHMARK(BM_BlitTouchedRect)->Unit(benchmark::kMicrosecond);

void BM_MousePanStep(benchmark::State& state)
{
    Scene& s = scene();
    s.viewer.setAllTools(3, 0, 0, 0);
    QWidget* box = s.viewer.PaintBox();
    const auto send = [&](QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, QPointF(p), QPointF(box->mapToGlobal(p)), b, bs, Qt::NoModifier);
        QApplication::sendEvent(box, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(900, 500), Qt::LeftButton, Qt::LeftButton);
    int x = 900;
    int dir = 1;
    for (auto _ : state) {
        x += 5 * dir;
        if (x > 1200 || x < 600)
            dir = -dir;
        send(QEvent::MouseMove, QPoint(x, 500), Qt::NoButton, Qt::LeftButton);
        box->repaint();
    }
    send(QEvent::MouseButtonRelease, QPoint(x, 500), Qt::LeftButton, Qt::NoButton);
    s.viewer.setAllTools(0, 0, 0, 0);
}
BENCHMARK(BM_MousePanStep)->Unit(benchmark::kMillisecond);

void BM_FullPaint(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.viewer.InvalidateControl();
        s.viewer.PaintBox()->repaint();
    }
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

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
