// The multi-drawing draw list: the measuring grid with ordinary and hostile
// steps, the page mapping through the owner's viewer, the pick radius and
// the drawing painter of print pages.
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/viewer_link.h"

#include "common/paint_recorder.h"
#include "common/qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// --- the lines a painting drew ------------------------------------------------

struct Line {
    QPointF p0;
    QPointF p1;
    QColor colour;
};

// Reads the recorded points in pairs, so one Lines operation with four points gives two lines.
// Writing the bound as i + 1 < size keeps an empty point list from wrapping the unsigned size
// below zero, and an unpaired last point is dropped.
std::vector<Line> linesOf(const std::vector<testsupport::PaintOp>& ops)
{
    std::vector<Line> out;
    for (const testsupport::PaintOp& op : ops)
        if (op.kind == testsupport::PaintOp::Lines)
            for (std::size_t i = 0; i + 1 < op.points.size(); i += 2)
                out.push_back({op.points[i], op.points[i + 1], op.penColor()});
    return out;
}

// A viewer showing the drawing at a fixed scale.
class ScaledViewer : public TQMRDrawingViewerLink {
public:
    double scale = 1;
    TPoint PointDrawingToScreen(const TQMRRealPoint& p) override
    {
        // The grid tests pass coordinates up to 1e300, and converting such a double to int is
        // undefined behaviour. NaN is sorted out first because it is the one value unequal to
        // itself; the rest is limited to 2e9 either way, just inside the 32-bit int range. For
        // example 1e12 at scale 10 becomes 2e9.
        auto clampInt = [](double v) {
            if (!(v == v))
                return 0;
            v = std::max(-2.0e9, std::min(2.0e9, v));
            return static_cast<int>(std::lround(v));
        };
        return TPoint(clampInt(p.X * scale), clampInt(p.Y * scale));
    }
};

// Draw list with one drawing, linked to the scaling viewer and with the grid switched on. The
// tests change viewer.scale or the grid values and then paint through drawGrid.
struct NFixture : ::testing::Test {
    TQMRAdvDrawListN dl;
    ScaledViewer viewer;
    TQMRDrawingListOS& list() { return *dl.DrawingListOS(); }

    void SetUp() override
    {
        // The drawing has to exist before the grid is switched on, because the grid values are
        // kept in the drawing list.
        dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 200, 200, 17000, 22000);
        LinkDrawListToViewer(dl, &viewer);
        dl.setDrawGrid(true);
    }
    // The grid lines Draw paints (there is no cell, so nothing else).
    std::vector<Line> drawGrid()
    {
        // Records painter calls instead of pixels, so exact line ends can be compared. The painter
        // is ended before the operations are read, and the canvas pointer is reset because the
        // painter dies with this function while dl lives on.
        testsupport::RecordingDevice device(1000, 1000);
        QPainter painter(&device);
        dl.SetDrawCanvas(&painter);
        dl.Draw();
        painter.end();
        dl.SetDrawCanvas(nullptr);
        return linesOf(device.ops());
    }
    // Sets every value the grid tests vary in one go, so no case inherits a step or range from the
    // case before it.
    void setGrid(double size, double adj, int units, TQMRRealPoint start, TQMRRealPoint end)
    {
        dl.setUnits(units);
        dl.setGridSize(size);
        dl.setAdjFactor(adj);
        dl.setGridStart(start);
        dl.setGridEnd(end);
    }
};

TEST(DrawListNConstruction, DefaultsAndGridValuesInTheDrawingList)
{
    TQMRAdvDrawListN dl;
    EXPECT_EQ(dl.GridColor(), 0xC0DCC0);
    EXPECT_FALSE(dl.DrawGrid());
    EXPECT_EQ(dl.GridSize(), 10.0); // the drawing list's default
    // From here a drawing exists, and the two setters below must reach it: the values are read
    // back both from the drawing list and through the draw list.
    dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 200, 200, 1700, 2200);
    dl.setDrawGrid(true);
    dl.setGridSize(2.5);
    EXPECT_TRUE(dl.DrawingListOS()->DrawGrid());
    EXPECT_EQ(dl.DrawingListOS()->GridSize(), 2.5);
    EXPECT_TRUE(dl.DrawGrid());
    EXPECT_EQ(dl.GridSize(), 2.5);
}

TEST_F(NFixture, OrdinaryGridStepsAndLines)
{
    // 200 dpi, AdjFactor 8 (factor 96), grid of 10 real units: 250 drawing
    // units apart; on a metric drawing a further 2.54 smaller.
    setGrid(10, 8, 1, {0, 0}, {1000, 500});
    // The step is size * dpi / AdjFactor = 10 * 200 / 8 = 250, the same both ways because both
    // resolutions are 200.
    double sx = 0;
    double sy = 0;
    ASSERT_TRUE(dl.GridSteps(sx, sy));
    EXPECT_DOUBLE_EQ(sx, 250);
    EXPECT_DOUBLE_EQ(sy, 250);

    const std::vector<Line> lines = drawGrid();
    // Vertical lines at 0, 250, 500, 750 (1000 is the end, not drawn);
    // horizontal lines at 0 and 250.
    ASSERT_EQ(lines.size(), 6u);
    // The vertical lines come first, so index 3 is the last vertical line and index 4 the first
    // horizontal one. Each line runs across the full range of the other axis.
    EXPECT_EQ(lines[0].p0, QPointF(0, 0));
    EXPECT_EQ(lines[0].p1, QPointF(0, 500));
    EXPECT_EQ(lines[3].p0, QPointF(750, 0));
    EXPECT_EQ(lines[4].p0, QPointF(0, 0));
    EXPECT_EQ(lines[5].p1, QPointF(1000, 250));
    // The red and blue bytes of the grid colour are equal, so this check holds whichever order the
    // channels are stored in.
    EXPECT_EQ(lines[0].colour, QColor(0xC0, 0xDC, 0xC0));

    dl.setUnits(2);
    ASSERT_TRUE(dl.GridSteps(sx, sy));
    // 250 / 2.54 is 98.4252, which lies within 0.005 of the rounded figure given here.
    EXPECT_NEAR(sx, 98.43, 0.005);
}

TEST_F(NFixture, HostileGridStepsNeverHangAndDrawNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double size;
        double adj;
        TQMRRealPoint start;
        TQMRRealPoint end;
    };
    // Each row breaks one condition of a loop that walks from start to end: a step of zero or
    // below never arrives, NaN fails every comparison, and an empty or reversed range has nothing
    // between its ends.
    const Case cases[] = {
        {"zero size", 0, 8, {0, 0}, {1000, 1000}},
        {"negative size", -5, 8, {0, 0}, {1000, 1000}},
        {"NaN size", nan, 8, {0, 0}, {1000, 1000}},
        {"infinite size", inf, 8, {0, 0}, {1000, 1000}},
        {"zero adjustment factor (infinite step)", 10, 0, {0, 0}, {1000, 1000}},
        {"negative adjustment factor", 10, -8, {0, 0}, {1000, 1000}},
        {"empty range", 10, 8, {300, 300}, {300, 300}},
        {"reversed range", 10, 8, {900, 900}, {100, 100}},
    };
    for (const Case& c : cases) {
        setGrid(c.size, c.adj, 1, c.start, c.end);
        // A step that never advances would hang the test here rather than fail the expectation.
        EXPECT_TRUE(drawGrid().empty()) << c.name;
    }
}

// These steps are valid, so unlike the hostile ones they do draw. The cost has to stay bounded by
// the spacing on screen and by the number of lines.
TEST_F(NFixture, DenseGridsStopAtTheSpacingAndLineLimits)
{
    struct Case {
        const char* name;
        double size;
        double viewScale;
        TQMRRealPoint start;
        TQMRRealPoint end;
        size_t maxLines;
    };
    // With AdjFactor 8 and 200 dpi the step is size * 25. Size 1e-3 gives 0.025 units. Size 1e-12
    // gives 2.5e-11, which vanishes when added to 1e20. Size 10 gives 250 units, or 2500 pixels at
    // scale 10, but 1e12 / 250 would be 4e9 lines each way.
    const Case cases[] = {
        // Lines 0.025 pixels apart on screen: only the first of each way.
        {"sub-pixel spacing", 1e-3, 1, {0, 0}, {1e6, 1e6}, 2},
        // A step too small to move a huge coordinate forward.
        {"step lost in rounding", 1e-12, 1e-9, {1e20, 1e20}, {1e300, 1e300}, 2},
        // Widely spaced on screen but far too many lines.
        {"too many lines", 10, 10, {0, 0}, {1e12, 1e12}, 2 * static_cast<size_t>(TQMRAdvDrawListN::MaxGridLines)},
    };
    for (const Case& c : cases) {
        // The spacing limit is judged on screen, so the view scale belongs to the case and must be
        // set before painting.
        viewer.scale = c.viewScale;
        setGrid(c.size, 8, 1, c.start, c.end);
        const std::vector<Line> lines = drawGrid();
        // The first line of each direction is still expected when the limits cut the grid short.
        // The upper bound is twice MaxGridLines because the limit counts each direction by itself.
        EXPECT_GE(lines.size(), 2u) << c.name;
        EXPECT_LE(lines.size(), c.maxLines) << c.name;
    }
}

TEST_F(NFixture, PagePointsComeFromTheViewerOfTheDrawingKind)
{
    // The different offsets, 1 for X and 2 for Y, show that the handler's own results come back
    // and that the axes are not swapped: (10, 20) must give (11, 22).
    dl.OnGetRasterPoint = [](int& X, int& Y, double x, double y, TObject*) {
        X = static_cast<int>(x) + 1;
        Y = static_cast<int>(y) + 2;
    };
    int X = 0;
    int Y = 0;
    dl.GetScreenPoint(X, Y, 10, 20, 1100, 50, 60, 3, 3, true);
    EXPECT_EQ(X, 11);
    EXPECT_EQ(Y, 22);

    // The raster handler is still assigned here. The exception therefore shows that a CAD drawing
    // asks its own event and does not fall back to the raster one.
    dl.setIsCAD(true);
    try {
        dl.GetScreenPoint(X, Y, 10, 20, 1100, 50, 60, 3, 3, false);
        FAIL() << "no exception";
    } catch (const eMyException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("OnGetCADPoint event not assigned"));
    }
    dl.setIsCAD(false);
    dl.OnGetRasterPoint = nullptr;
    try {
        dl.GetScreenPoint(X, Y, 10, 20, 1100, 50, 60, 3, 3, false);
        FAIL() << "no exception";
    } catch (const eMyException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("OnGetRasterPoint event not assigned"));
    }
}

TEST_F(NFixture, TestPointPicksWithinTheSelectRadius)
{
    dl.setSRC(QStringLiteral("B2"));
    list().CellListOS()->setTabletAction(taCount);
    dl.CurrentList()->Add(QStringLiteral("2,100,100"));
    dl.CurrentList()->Add(QStringLiteral("2,400,400"));
    struct Case {
        double radius;
        double x;
        int selected;
    };
    // The points differ from the probe on both axes. (104, 104) is 4 off each way, about 5.66 in a
    // straight line, and is still picked at radius 5, so this is not a plain circle of that radius
    // in drawing units. At 110 the point is 10 off each way and is missed.
    for (const Case c : {Case{5, 104, 0}, Case{5, 110, -1}, Case{50, 140, 0}, Case{50, 390, 1}}) {
        // Cleared before each probe, so that a miss cannot pass or fail on the pick of the case
        // before.
        dl.setSelectedPoint(-1);
        dl.setSelectRadius(c.radius);
        dl.TestPoint(c.x, c.x);
        EXPECT_EQ(dl.SelectedPoint(), c.selected) << c.radius << " " << c.x;
    }
}

TEST_F(NFixture, PrintDrawingLeavesTheViewToTheOwner)
{
    int calls = 0;
    // The view rectangle arrives exactly as the caller passed it, and what the handler writes into
    // view and minX must reach the caller's variables.
    dl.OnPrintDrawing = [&](QPainter*, int, int, double, double, bool, double& minX, double&, QRect& view,
                            TObject* sender) {
        ++calls;
        EXPECT_EQ(view, QRect(5, 6, 7, 8));
        EXPECT_EQ(sender, &dl);
        view = QRect(0, 0, 10, 10);
        minX = 42;
    };
    double minX = 0;
    double minY = 0;
    QRect view(5, 6, 7, 8);
    dl.doPrintDrawing(800, 600, 1, 1, false, minX, minY, view);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(view, QRect(0, 0, 10, 10));
    EXPECT_EQ(minX, 42);
}

TEST_F(NFixture, ExportedTakeoffIsPlacedByTheViewer)
{
    dl.setSRC(QStringLiteral("B2"));
    list().CellListOS()->setTabletAction(taArea);
    // Four lines of kind, x and y make one square: 1 opens the figure, 3 adds a corner and 4 ends
    // it.
    for (const char* l : {"1,100,100", "3,600,100", "3,600,600", "4,100,600"})
        dl.CurrentList()->Add(QString::fromLatin1(l));
    // The factor belongs to the scale text: 1/8 inch for 12 inches is 12 / 0.125 = 96.
    dl.setFactor(96);
    dl.setScale(QStringLiteral("1/8\" = 1'"));
    int mapped = 0;
    // The count shows that the print really asked the viewer for positions; a readable PDF alone
    // would not prove that.
    dl.OnGetRasterPoint = [&](int& X, int& Y, double x, double y, TObject*) {
        ++mapped;
        X = static_cast<int>(x);
        Y = static_cast<int>(y);
    };
    const QString file = QDir::temp().filePath(QStringLiteral("planquill_n_export.pdf"));
    dl.setPrintToPDF(true);
    dl.NewPrint(false, 0, 0, QStringLiteral("1/8\" = 1'"), 96, true, file, -1);
    EXPECT_GT(mapped, 0);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    // Closed before removal, since some platforms refuse to delete an open file.
    pdf.close();
    QFile::remove(file);

    // Without the raster mapping the print fails with the event's message.
    dl.OnGetRasterPoint = nullptr;
    EXPECT_THROW(dl.NewPrint(false, 0, 0, QStringLiteral("1/8\" = 1'"), 96, true, file, -1), eMyException);
    // The failed print may already have created the file, so it is removed here too.
    QFile::remove(file);
}

} // namespace
