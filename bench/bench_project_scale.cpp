// The takeoff model at project scale, inside a QApplication as the control
// runs. Each benchmark is named after the work it measures; its baseline is
// the plain form of the same work on the same data (a line-and-field split,
// a hash lookup, a vector erase). Sizes step by 10x so the growth shows.
#include "foundation/geometry.h"
#include "foundation/qmr_strings.h"
#include "idle_draw_list.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/point_list.h"
#include "takeoff_model/polygon_kernel.h"
#include "takeoff_model/style_set.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <memory>
#include <vector>

namespace {

// The drawing texts of a project of n drawings (every third hidden).
std::vector<QString> drawingTexts(int n)
{
    TQMRDrawingListOS source;
    source.AddPath(QStringLiteral("C:\\Plans\\"));
    for (int i = 0; i < n; ++i) {
        source.AddDrawingEntry(QStringLiteral("Sheet %1.pdf").arg(i), i % 3, 200, 200, 1700, 2200, 0);
        source.setHide(i % 3 == 1);
    }
    std::vector<QString> texts;
    for (int i = 0; i < n; ++i)
        texts.push_back(source.getDrawingInfo(i));
    return texts;
}

void BM_LoadDrawingEntries(benchmark::State& state)
{
    const std::vector<QString> texts = drawingTexts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TQMRDrawingListOS list;
        list.AddPath(QStringLiteral("C:\\Plans\\"));
        for (const QString& text : texts)
            list.LoadDrawingInfo_V3(text);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_LoadDrawingEntries)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Baseline: the same texts split into lines and fields, the key hashed.
void BM_PlainEntryParse(benchmark::State& state)
{
    const std::vector<QString> texts = drawingTexts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QHash<QString, int> keys;
        for (const QString& text : texts) {
            const QStringList lines = text.split(QStringLiteral("\r\n"));
            const qsizetype eq = lines[0].indexOf(u'=');
            keys.insert(lines[0].left(eq), static_cast<int>(lines[0].mid(eq + 1).split(u',').size()));
        }
        benchmark::DoNotOptimize(keys.size());
    }
}
BENCHMARK(BM_PlainEntryParse)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// VisibleToAbsolute for every drawing (the list unchanged between calls).
void BM_VisibleToAbsoluteEveryDrawing(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TQMRDrawingListOS list;
    list.AddPath(QStringLiteral("C:\\Plans\\"));
    for (const QString& text : drawingTexts(n))
        list.LoadDrawingInfo_V3(text);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < list.VisibleDrawingCount(); ++i)
            sum += list.VisibleToAbsolute(i);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_VisibleToAbsoluteEveryDrawing)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

QString cellRef(int i) { return QStringLiteral("R%1C%2").arg(i / 26).arg(i % 26); }

// Cells appended and each found by reference right after, as a load does.
void BM_AppendAndFindEveryCell(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TQMRCellListOS cells;
        for (int i = 0; i < n; ++i) {
            cells.newCellInfo(cellRef(i));
            benchmark::DoNotOptimize(cells.FindCellInfo(cellRef(i)));
        }
    }
}
BENCHMARK(BM_AppendAndFindEveryCell)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A project of n drawings with 25 cells each (the cells named across the
// whole project). Every cell is then found by its reference: through
// FindDrawingNo, and through setSRC as the spreadsheet side moves from cell
// to cell. Growth per 10x step is the measure (no plain form of the same
// work exists: the plain form is a scan, the quadratic path replaced).
constexpr int CellsPerDrawing = 25;

void fillProject(TQMRDrawingListOS& list, int drawings)
{
    list.AddPath(QStringLiteral("C:\\Plans\\"));
    for (const QString& text : drawingTexts(drawings))
        list.LoadDrawingInfo_V3(text);
    for (int d = 0; d < drawings; ++d)
        for (int c = 0; c < CellsPerDrawing; ++c)
            list.getCells(d)->newCellInfo(cellRef(d * CellsPerDrawing + c));
}

void BM_FindDrawingNoEveryCell(benchmark::State& state)
{
    const int drawings = static_cast<int>(state.range(0));
    TQMRDrawingListOS list;
    fillProject(list, drawings);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < drawings * CellsPerDrawing; ++i)
            sum += list.FindDrawingNo(cellRef(i));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FindDrawingNoEveryCell)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// Baseline: every cell of the same project made current by its position
// (the same reading of each cell's line, no lookup). The lines themselves
// fall out of the caches as the project grows; this is the floor the
// lookups' growth is compared with.
void BM_SelectEveryCellByPosition(benchmark::State& state)
{
    const int drawings = static_cast<int>(state.range(0));
    TQMRDrawingListOS list;
    fillProject(list, drawings);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < drawings * CellsPerDrawing; ++i) {
            const QString ref = cellRef(i);
            benchmark::DoNotOptimize(ref.size());
            TQMRCellListOS* cells = list.getCells(i / CellsPerDrawing);
            cells->setCellIndex(i % CellsPerDrawing);
            sum += cells->CellIndex();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SelectEveryCellByPosition)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SetSRCEveryCell(benchmark::State& state)
{
    const int drawings = static_cast<int>(state.range(0));
    TQMRAdvDrawListOS dl;
    fillProject(*dl.DrawingListOS(), drawings);
    std::vector<QString> srcs;
    for (int i = 0; i < drawings * CellsPerDrawing; ++i)
        srcs.push_back(QStringLiteral("Sheet1!") + cellRef(i));
    for (auto _ : state) {
        for (const QString& src : srcs)
            dl.setSRC(src);
        benchmark::DoNotOptimize(dl.DrawingListOS()->DrawingNo());
    }
}
BENCHMARK(BM_SetSRCEveryCell)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// Drawing-data texts of n cells. The old form (before version 2) names each
// cell's drawing by full file name and page, here one drawing per cell; the
// current form names it by number, here all on one drawing.
QString oldFormText(int n)
{
    QString t = QStringLiteral("1,=1,1:100,0,1,OS\r\n");
    for (int i = 0; i < n; ++i)
        t += QStringLiteral("2,") + cellRef(i) + QStringLiteral("=100,300,200,400,255,5,1,0,5,0,1:100,2.5,2,")
             + QStringLiteral("C:\\Plans\\Sheet %1.tif").arg(i) + QStringLiteral(",a,b,c,d,e,f,g,h,i,j,1\r\n")
             + QStringLiteral("3,1,100,200\r\n");
    return t;
}

QString currentFormText(int n)
{
    QString t = QStringLiteral("1,=1,1:100,0,4,OS\r\n");
    for (int i = 0; i < n; ++i)
        t += QStringLiteral("2,") + cellRef(i)
             + QStringLiteral("=100,300,200,400,255,5,1,0,4,0,1:100,2.5,2,RFU,,,-1.000,,,,,,0,,0,0,0,1,,1,3,1,80,,0,0,0,1,0,0,,0,4\r\n")
             + QStringLiteral("3,1,100,200\r\n");
    return t;
}

// The text read into a new project (one drawing for the current form).
void loadText(benchmark::State& state, const QString& text, bool oneDrawing)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto dl = std::make_unique<IdleDrawList>();
        if (oneDrawing)
            dl->drawings().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        state.ResumeTiming();
        dl->Load(text);
        benchmark::DoNotOptimize(dl->drawings().Count());
        state.PauseTiming();
        dl.reset();
        state.ResumeTiming();
    }
}

void BM_LoadOldFormText(benchmark::State& state)
{
    loadText(state, oldFormText(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_LoadOldFormText)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LoadCurrentFormText(benchmark::State& state)
{
    loadText(state, currentFormText(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_LoadCurrentFormText)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Baseline: the same text split into lines and fields.
void BM_PlainTextSplit(benchmark::State& state)
{
    const QString text = state.range(1) ? oldFormText(static_cast<int>(state.range(0)))
                                        : currentFormText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qsizetype fields = 0;
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            fields += line.split(u',').size();
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_PlainTextSplit)
    ->ArgNames({"cells", "old"})
    ->Args({500, 1})
    ->Args({5000, 1})
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Unit(benchmark::kMillisecond);

// A whole project loaded: n drawing entries, then the drawing-data text of
// 25 cells per drawing (each naming its drawing by number), against the
// same texts split into lines and fields.
QString projectCellText(int drawings)
{
    QString t = QStringLiteral("1,=1,1:100,0,4,OS\r\n");
    for (int d = 0; d < drawings; ++d)
        for (int c = 0; c < CellsPerDrawing; ++c)
            t += QStringLiteral("2,") + cellRef(d * CellsPerDrawing + c)
                 + QStringLiteral("=100,300,200,400,255,5,1,0,4,0,1:100,2.5,2,RFU,,,-1.000,,,,,,0,,0,0,")
                 + QString::number(d) + QStringLiteral(",1,,1,3,1,80,,0,0,0,1,0,0,,0,4\r\n")
                 + QStringLiteral("3,1,100,200\r\n");
    return t;
}

void BM_LoadProject(benchmark::State& state)
{
    const int drawings = static_cast<int>(state.range(0));
    const std::vector<QString> entries = drawingTexts(drawings);
    const QString cells = projectCellText(drawings);
    for (auto _ : state) {
        state.PauseTiming();
        auto dl = std::make_unique<IdleDrawList>();
        state.ResumeTiming();
        dl->drawings().AddPath(QStringLiteral("C:\\Plans\\"));
        for (const QString& text : entries)
            dl->drawings().LoadDrawingInfo_V3(text);
        dl->Load(cells);
        benchmark::DoNotOptimize(dl->drawings().getCellCount(drawings - 1));
        state.PauseTiming();
        dl.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadProject)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PlainProjectSplit(benchmark::State& state)
{
    const int drawings = static_cast<int>(state.range(0));
    const std::vector<QString> entries = drawingTexts(drawings);
    const QString cells = projectCellText(drawings);
    for (auto _ : state) {
        qsizetype fields = 0;
        for (const QString& text : entries)
            for (const QString& line : text.split(QStringLiteral("\r\n")))
                fields += line.split(u',').size();
        for (const QString& line : cells.split(QStringLiteral("\r\n")))
            fields += line.split(u',').size();
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_PlainProjectSplit)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// Every field of one line of n fields popped in turn, as the record readers
// read their lines, against a plain split of the same line.
QString fieldLine(int n)
{
    QStringList fields;
    for (int i = 0; i < n; ++i)
        fields << QString::number(i * 37);
    return fields.join(u',');
}

void BM_PopEveryField(benchmark::State& state)
{
    const QString line = fieldLine(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QString rest = line;
        qsizetype total = 0;
        while (!rest.isEmpty())
            total += PopComma(rest).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PopEveryField)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlainFieldSplit(benchmark::State& state)
{
    const QString line = fieldLine(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString& f : line.split(u','))
            total += f.size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PlainFieldSplit)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A cell list with n cells, every other one a phantom (no takeoff kind).
void BM_PurgePhantoms(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TQMRCellListOS cells;
        for (int i = 0; i < n; ++i) {
            cells.newCellInfo(cellRef(i));
            if (i % 2 == 0)
                cells.setTabletAction(taArea);
        }
        state.ResumeTiming();
        cells.PurgePhantoms();
        benchmark::DoNotOptimize(cells.Count());
    }
}
BENCHMARK(BM_PurgePhantoms)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// DeletePoint of a figure of n lines at the start of a list of 2n lines.
void BM_DeletePointFigure(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TQMREditPointList points;
        for (int f = 0; f < 2; ++f)
            for (int k = 0; k < n; ++k)
                points.AddPoint(k == 0 ? daMove : (k == n - 1 ? daClose : daLine), {double(k), double(k % 7)});
        state.ResumeTiming();
        points.DeletePoint(1);
        benchmark::DoNotOptimize(points.Count());
    }
}
BENCHMARK(BM_DeletePointFigure)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline: the same lines in a plain vector, the first n erased at once.
void BM_PlainVectorErase(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> lines;
        for (int f = 0; f < 2; ++f)
            for (int k = 0; k < n; ++k)
                lines.push_back(QStringLiteral("%1,%2,%3").arg(k == 0 ? 1 : 3).arg(k).arg(k % 7));
        state.ResumeTiming();
        lines.erase(lines.begin(), lines.begin() + n);
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_PlainVectorErase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Hit tests on an unchanged 10,000-point figure (as the mouse moves): the
// nearest line and the extent from the list, against the same distance loop
// over points already in memory.
constexpr int HitFigurePoints = 10000;

void fillFigure(TQMRPointList& points, std::vector<TQMRRealPoint>* copy)
{
    for (int k = 0; k < HitFigurePoints; ++k) {
        const double a = 2 * std::numbers::pi * k / HitFigurePoints;
        const TQMRRealPoint p{std::round(3000 * std::cos(a) * 1000) / 1000, std::round(3000 * std::sin(a) * 1000) / 1000};
        points.AddPoint(k == 0 ? daMove : (k + 1 == HitFigurePoints ? daClose : daLine), p);
        if (copy)
            copy->push_back(p);
    }
}

void BM_HitTestFigure(benchmark::State& state)
{
    SetTolerance(1e-5);
    TQMREditPointList points;
    fillFigure(points, nullptr);
    int k = 0;
    for (auto _ : state) {
        int a = -1;
        int b = -1;
        const TQMRRealPoint probe{double(k++ % 100), 2990};
        benchmark::DoNotOptimize(points.ClosestLineDistance(probe, a, b, taArea));
        double x0, y0, x1, y1;
        points.GetMinMax(x0, y0, x1, y1);
        benchmark::DoNotOptimize(x1);
    }
}
BENCHMARK(BM_HitTestFigure)->Unit(benchmark::kMicrosecond);

void BM_PlainNearestLine(benchmark::State& state)
{
    TQMREditPointList points;
    std::vector<TQMRRealPoint> pts;
    fillFigure(points, &pts);
    int k = 0;
    for (auto _ : state) {
        const TQMRRealPoint probe{double(k++ % 100), 2990};
        double best = 1e300;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const TQMRRealPoint& p = pts[i];
            const TQMRRealPoint& q = pts[(i + 1) % pts.size()];
            const double dx = q.X - p.X;
            const double dy = q.Y - p.Y;
            const double len = std::sqrt(dx * dx + dy * dy);
            if (len > 0)
                best = std::min(best, std::abs(dy * probe.X - dx * probe.Y + q.X * p.Y - q.Y * p.X) / len);
        }
        double x1 = -1e300;
        for (const TQMRRealPoint& p : pts)
            x1 = std::max(x1, p.X);
        benchmark::DoNotOptimize(best);
        benchmark::DoNotOptimize(x1);
    }
}
BENCHMARK(BM_PlainNearestLine)->Unit(benchmark::kMicrosecond);

// Style lookup by index in a 500-style set against a hash lookup.
constexpr int StyleCount = 500;

void BM_StyleLookupByIndex(benchmark::State& state)
{
    TQMRStyleSet set;
    TStyleStringList& list = *set.SetList();
    list.Clear();
    list.Add(QStringLiteral("[Default]=0"));
    list.Add(QStringLiteral("  Default=0,0,0,1,2,1"));
    for (int i = 2; i < StyleCount; ++i)
        list.Add(QStringLiteral("  Style %1=%1,0,0,1,4,%1,4,").arg(i));
    int k = 0;
    for (auto _ : state) {
        set.setStyleIndex(2 + (k++ * 7919) % (StyleCount - 2));
        benchmark::DoNotOptimize(set.LineColor());
    }
}
BENCHMARK(BM_StyleLookupByIndex);

void BM_HashLookup(benchmark::State& state)
{
    QHash<int, int> hash;
    for (int i = 0; i < StyleCount; ++i)
        hash.insert(i, i);
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hash.value(2 + (k++ * 7919) % (StyleCount - 2)));
}
BENCHMARK(BM_HashLookup);

// The self-crossing test of simple outlines of n edges, whose edges share
// one X range (a tall strip, a comb) or go around a centre (a star-like wavy
// outline of short edges, as digitised; a star of long spikes). The
// baseline is the same test at a tenth of the edges: n log n growth is about
// 13x per 10x. The strip and the comb grow with n (the strip to 50,000 tall
// at 100,000 edges, the comb as wide), so that at 100,000 edges the margin
// of their coordinates (up to about 4) reaches across the strip and between
// the teeth, where at 10,000 edges it does not: their sides are then told
// apart by lying off each other's lines, not by their distance.
enum class Outline { Strip, Comb, Star, Spikes };

TLineArray outlineEdges(Outline shape, int n)
{
    std::vector<TQMRRealPoint> pts;
    switch (shape) {
    case Outline::Strip: // up the left side, down the right
        for (int k = 0; k < n / 2; ++k)
            pts.push_back({0, double(k)});
        for (int k = n / 2 - 1; k >= 0; --k)
            pts.push_back({1, double(k)});
        break;
    case Outline::Comb: // teeth one unit wide and 1,000 tall on a spine
        pts.push_back({0, 0});
        for (int t = 0; t < n / 4; ++t) {
            pts.push_back({2.0 * t, 1000});
            pts.push_back({2.0 * t + 1, 1000});
            pts.push_back({2.0 * t + 1, 1});
            pts.push_back({2.0 * t + 2, 1});
        }
        pts.push_back({2.0 * (n / 4), 0});
        break;
    case Outline::Spikes: // n / 2 long spikes: tips at radius 3,000, corners at 300
        for (int k = 0; k < n / 2; ++k) {
            const double tip = 2 * std::numbers::pi * k / (n / 2);
            const double corner = 2 * std::numbers::pi * (k + 0.5) / (n / 2);
            pts.push_back({3000 * std::cos(tip), 3000 * std::sin(tip)});
            pts.push_back({300 * std::cos(corner), 300 * std::sin(corner)});
        }
        break;
    case Outline::Star: // 25 waves around a circle of radius 3,000
        for (int k = 0; k < n; ++k) {
            const double a = 2 * std::numbers::pi * k / n;
            const double r = 3000 + 200 * std::sin(25 * a);
            pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
        break;
    }
    TLineArray lines;
    for (std::size_t k = 0; k < pts.size(); ++k)
        lines.push_back(TQMRLine{pts[k], pts[(k + 1) % pts.size()]});
    return lines;
}

void BM_SelfCrossingTest(benchmark::State& state)
{
    SetTolerance(1e-5);
    const TLineArray lines = outlineEdges(static_cast<Outline>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        int i = -1;
        int j = -1;
        benchmark::DoNotOptimize(AnyEdgePairMeets(lines, i, j));
    }
}
BENCHMARK(BM_SelfCrossingTest)
    ->ArgNames({"shape", "edges"})
    ->ArgsProduct({{int(Outline::Strip), int(Outline::Comb), int(Outline::Star), int(Outline::Spikes)}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond);
// A star of long spikes (all spikes pointing one way overlap in X and Y, so
// that boxes alone leave every such pair to test), at the sizes of the runs
// before the pairs were also told apart by their distance.
BENCHMARK(BM_SelfCrossingTest)
    ->ArgNames({"shape", "edges"})
    ->ArgsProduct({{int(Outline::Spikes)}, {2000, 20000}})
    ->Unit(benchmark::kMillisecond);

// A style file of 5,000 styles in groups of 50 loaded into a style set,
// against reading the same file, decoding it and splitting it into lines
// and fields.
constexpr int FileStyleCount = 5000;

QString writeStyleFile(const QTemporaryDir& dir)
{
    QString text = QStringLiteral("[Default]=0\r\n  Default=0,0,0,1,2,1\r\n");
    for (int i = 0; i < FileStyleCount; ++i) {
        if (i % 50 == 0)
            text += QStringLiteral("[Group %1]=%2\r\n").arg(i / 50).arg(100000 + i / 50);
        text += QStringLiteral("  Style %1=%2,0,0,1,4,%3,4,\r\n").arg(i).arg(i * 97 % 16777216).arg(i + 2);
    }
    const QString path = dir.filePath(QStringLiteral("styles.sty"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
    return path;
}

void BM_LoadStyleFile(benchmark::State& state)
{
    QTemporaryDir dir;
    TQMRStyleSet set;
    set.setStyleFile(writeStyleFile(dir));
    for (auto _ : state) {
        set.LoadStyleSets();
        benchmark::DoNotOptimize(set.SetList()->Count());
    }
}
BENCHMARK(BM_LoadStyleFile)->Unit(benchmark::kMillisecond);

void BM_PlainStyleFileRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeStyleFile(dir);
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot read the style file");
        const QString text = QString::fromUtf8(f.readAll());
        qsizetype fields = 0;
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            fields += line.split(u',').size();
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_PlainStyleFileRead)->Unit(benchmark::kMillisecond);

// Painting again into a 1920 x 1080 image (as a view repaints unchanged
// cells): an area cell of n points (one closed figure) and a count cell of
// 2,000 box points, through the draw list,
// against the same figures drawn directly with QPainter (one filled polygon;
// one rectangle per point).
class PaintDrawList : public IdleDrawList {
public:
    explicit PaintDrawList(QImage& image)
    {
        drawings().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        setSRC(QStringLiteral("Sheet1!$B$2"));
        setLinkedControl(&image);
        // Drawing units are pixels, origin at the top left.
        storeOrgX(0);
        storeOrgY(image.height());
        storeDrawScale(1);
        TQMRCustomCellList& cells = *drawings().celllist();
        cells.setMinX(0);
        cells.setMinY(0);
    }
    void cell(TTabletAction kind, const std::vector<TQMRRealPoint>& pts)
    {
        setTabletAction(kind);
        TQMRCustomCellList& cells = *drawings().celllist();
        cells.setStyleInfo(0, 0xFF0000, platform::psSolid, 2, kxpsBox);
        TQMRPointList& list = *cells.pointlist();
        list.Clear();
        for (std::size_t k = 0; k < pts.size(); ++k) {
            const TDrawAction a = kind == taCount ? daPoint : (k == 0 ? daMove : (k + 1 == pts.size() ? daClose : daLine));
            list.AddPoint(a, pts[k]);
        }
    }
};

// Pixels not white: shows that both sides painted the same figures.
double inkOf(const QImage& image)
{
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ink += (row[x] & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    }
    return ink;
}

std::vector<TQMRRealPoint> areaOutline(int n)
{
    std::vector<TQMRRealPoint> pts;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        const double r = 400 + 50 * std::sin(25 * a);
        pts.push_back({std::round(960 + r * std::cos(a)), std::round(540 + r * std::sin(a))});
    }
    pts.push_back(pts.front());
    return pts;
}

std::vector<TQMRRealPoint> countPoints()
{
    std::vector<TQMRRealPoint> pts;
    for (int k = 0; k < 2000; ++k)
        pts.push_back({double(40 + (k % 50) * 36), double(40 + (k / 50) * 25)});
    return pts;
}

void BM_PaintCells(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    PaintDrawList dl(image);
    dl.cell(taArea, areaOutline(static_cast<int>(state.range(0))));
    dl.setSRC(QStringLiteral("Sheet1!$B$3"));
    dl.cell(taCount, countPoints());
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        dl.SetDrawCanvas(&painter);
        dl.setSRC(QStringLiteral("Sheet1!$B$2"));
        dl.DrawCell();
        dl.setSRC(QStringLiteral("Sheet1!$B$3"));
        dl.DrawCell();
        dl.SetDrawCanvas(nullptr);
    }
    state.counters["ink"] = inkOf(image);
}
BENCHMARK(BM_PaintCells)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlainQPainterCells(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    const std::vector<TQMRRealPoint> area = areaOutline(static_cast<int>(state.range(0)));
    const std::vector<TQMRRealPoint> counts = countPoints();
    QPolygon polygon;
    for (const TQMRRealPoint& p : area)
        polygon << QPoint(int(p.X), int(p.Y));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0, 0, 255), 2));
        painter.setBrush(QColor(0, 0, 255)); // the cell's fill style 0: solid
        painter.drawPolygon(polygon);
        painter.setBrush(Qt::NoBrush);
        for (const TQMRRealPoint& p : counts)
            painter.drawRect(QRect(int(p.X) - 6, int(p.Y) - 6, 12, 12));
    }
    state.counters["ink"] = inkOf(image);
}
BENCHMARK(BM_PlainQPainterCells)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The control always runs inside an application object; so do these.
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
