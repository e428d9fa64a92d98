// The thin-figure scan converter against QPainter painting the same figures:
// 200 round areas of about 48 integer points, about 20 pixels across, on a
// 1000 x 1300 RGB32 page image (the print preview's takeoff).
//
// Targets: the outlines (1-pixel pen) at least 5x faster than
// QPainter::drawPolygon, the hatch fills (BDiagPattern) at least 3x faster.
#include "platform/ui/thin_raster.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Figure = std::vector<QPoint>;

// Points on a circle of radius 10, rounded; runs of unit steps along one line
// merged into one segment, as the takeoff stores them.
std::vector<Figure> figures()
{
    // Works in two steps for each circle: first a ring of rounded points without direct repeats,
    // then a figure in which straight runs of that ring are joined.
    std::vector<Figure> all;
    for (int c = 0; c < 200; ++c) {
        // Twenty columns 45 apart and ten rows 120 apart. The centres run from (42.5, 90) to
        // (897.5, 1170), so with a radius of 10 the figures stay inside the 1000 x 1300 page and
        // do not touch each other.
        const double cx = (c % 20 + 0.5) * 45 + 20, cy = (c / 20 + 0.5) * 120 + 30, r = 10;
        Figure ring;
        // Step 100 is the angle of step 0 again, so the ring ends on the point it began with. The
        // test for repeats looks only at the previous point and therefore keeps it.
        for (int i = 0; i <= 100; ++i) {
            const double a = i * 2 * M_PI / 100;
            const QPoint q(int(std::lround(cx + r * std::cos(a))), int(std::lround(cy + r * std::sin(a))));
            if (ring.empty() || ring.back() != q)
                ring.push_back(q);
        }
        Figure f{ring[0]};
        for (size_t i = 1; i < ring.size(); ++i) {
            const QPoint q = ring[i];
            if (f.size() >= 2) {
                // The new step extends the last segment if that segment is the same unit step
                // taken len times. With a segment of (3, 0), len is 3: a step of (1, 0) gives (3,
                // 0) and moves the end point on, while (1, 1) gives (3, 3) and starts a new
                // segment.
                const QPoint last = f.back() - f[f.size() - 2], step = q - f.back();
                const int len = std::max(std::abs(last.x()), std::abs(last.y()));
                if (std::max(std::abs(step.x()), std::abs(step.y())) == 1 && last == step * len) {
                    f.back() = q;
                    continue;
                }
            }
            f.push_back(q);
        }
        all.push_back(f);
    }
    return all;
}

const std::vector<Figure>& scene()
{
    static const std::vector<Figure> all = figures();
    return all;
}

QImage& page()
{
    // One image serves all the benchmarks and is not cleared between passes, so later passes paint
    // over earlier ones. A QImage takes one active painter at a time; each benchmark's painter
    // ends with its function, before the next one begins.
    static QImage img = [] {
        QImage i(1000, 1300, QImage::Format_RGB32);
        i.fill(Qt::white);
        return i;
    }();
    return img;
}

const QColor Ink(255, 0, 0);

void setPoints(benchmark::State& state)
{
    // Averages the points left after the joining, which are the ones handed to the painters.
    size_t points = 0;
    for (const Figure& f : scene())
        points += f.size();
    state.counters["points/figure"] = double(points) / double(scene().size());
}

void BM_QtStroke(benchmark::State& state)
{
    QPainter p(&page());
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::NoBrush);
    for (auto _ : state)
        for (const Figure& f : scene())
            p.drawPolygon(f.data(), int(f.size()));
    setPoints(state);
}
BENCHMARK(BM_QtStroke)->Unit(benchmark::kMicrosecond);

void BM_ThinStroke(benchmark::State& state)
{
    QPainter p(&page());
    const QPen pen(Ink, 1);
    for (auto _ : state) {
        // Obtained anew in each pass, so the cost of setting it up is part of the measured time,
        // spread over 200 figures.
        auto thin = platform::TThinRaster::of(p);
        for (const Figure& f : scene())
            benchmark::DoNotOptimize(thin->strokePolyline(f.data(), int(f.size()), true, pen));
    }
    setPoints(state);
}
BENCHMARK(BM_ThinStroke)->Unit(benchmark::kMicrosecond);

void BM_QtHatchFill(benchmark::State& state)
{
    QPainter p(&page());
    // Without a pen drawPolygon paints no outline, which leaves only the fill to be timed.
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(Ink, Qt::BDiagPattern));
    for (auto _ : state)
        for (const Figure& f : scene())
            p.drawPolygon(f.data(), int(f.size()));
}
BENCHMARK(BM_QtHatchFill)->Unit(benchmark::kMicrosecond);

void BM_ThinHatchFill(benchmark::State& state)
{
    QPainter p(&page());
    const QBrush hatch(Ink, Qt::BDiagPattern);
    for (auto _ : state) {
        auto thin = platform::TThinRaster::of(p);
        // The odd-even rule is named because it is also drawPolygon's default, so both sides fill
        // by the same rule.
        for (const Figure& f : scene())
            benchmark::DoNotOptimize(thin->fillPolygon(f.data(), int(f.size()), hatch, Qt::OddEvenFill));
    }
}
BENCHMARK(BM_ThinHatchFill)->Unit(benchmark::kMicrosecond);

void BM_QtSolidFill(benchmark::State& state)
{
    QPainter p(&page());
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    for (auto _ : state)
        for (const Figure& f : scene())
            p.drawPolygon(f.data(), int(f.size()));
}
BENCHMARK(BM_QtSolidFill)->Unit(benchmark::kMicrosecond);

void BM_ThinSolidFill(benchmark::State& state)
{
    QPainter p(&page());
    const QBrush solid(Ink);
    for (auto _ : state) {
        auto thin = platform::TThinRaster::of(p);
        for (const Figure& f : scene())
            benchmark::DoNotOptimize(thin->fillPolygon(f.data(), int(f.size()), solid, Qt::OddEvenFill));
    }
}
BENCHMARK(BM_ThinSolidFill)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept. The variable must be set before QApplication is
    // constructed, because the platform plugin is loaded there.
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
