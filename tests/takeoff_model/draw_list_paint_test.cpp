// Takeoff painting: each takeoff kind painted through a recording painter
// (style, symbols, selection markers, negative figures), the xor cursor and
// the preview, and a few pixels of a rendered image.
#include "common/paint_recorder.h"
#include "common/kernel_state_guard.h"
#include "takeoff_model/draw_list.h"
#include "foundation/drawing_helpers.h"
#include "tests/takeoff_model/stub_draw_list.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"

#include "platform/ui/screen.h"
#include "common/qstring_printer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Op = testsupport::PaintOp;
using testsupport::RecordingDevice;

// --- the draw list under test ------------------------------------------------

class PaintTestDrawList : public StubDrawList {
public:
    // The list is installed here so that os() can cast to TQMRDrawingListOS without a check. A
    // test that puts another kind of list in place would make that cast invalid.
    PaintTestDrawList() { setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>()); }
    TQMRDrawingListOS& os() { return static_cast<TQMRDrawingListOS&>(*DrawingList()); }

    bool RoundUp() const override { return DrawingList()->RoundUp(); }
    void setRoundUp(bool v) override { DrawingList()->setRoundUp(v); }
    // Draw only counts its calls and paints nothing, so the recorded operations come from the
    // paint methods a test calls itself.
    void Draw() override { ++draws; }

    // Drawing coordinates map 1:1 onto the linked control (origin top left).
    void identityView(int height)
    {
        // The Y origin is the height of the linked control, so the view has to be set again when a
        // test links a control of another height. The xor cursor test does this with 100.
        storeOrgX(0);
        storeOrgY(height);
        storeDrawScale(1);
    }
    void setZoom(double z) { storeZoom(z); }
    double drawScale() const { return DrawScale(); }

    int draws = 0;
    // While this is set, DrawLineTo throws in the middle of painting a cell, which shows whether
    // the painting code puts its temporary state back when an exception passes through it.
    bool failLines = false; // a line primitive that raises

    void DrawLineTo(int X, int Y, TColor Color, TPenStyle Style, int Width, QPainter* Canvas, bool White) override
    {
        // The throw comes before the base call, so the failing line leaves no operation in the
        // record.
        if (failLines)
            throw std::runtime_error("painting failed");
        TQMRCustomDrawList::DrawLineTo(X, Y, Color, Style, Width, Canvas, White);
    }
};

// The red byte is the lowest one, so 0xFF0000 has to come out as QColor(0, 0, 255).
constexpr TColor kBlue = 0xFF0000; // BGR
constexpr TColor kRed = 0x0000FF;
// Green sits in the middle byte and reads the same in either byte order. It differs from both cell
// colours, so a line painted in the selection colour cannot be mistaken for one in the cell's own.
constexpr TColor kSelection = 0x00FF00;

// A drawing with the current cell B2 of a given takeoff kind and style,
// painted 1:1 on a recording device of 400 x 300.
struct PaintFixture : ::testing::Test {
    // Declared first: the kernel is set before the fixture is built and reset after it is gone.
    testsupport::KernelStateGuard kernel{1e-5};
    void SetUp() override
    {
        dl.os().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        // This makes B2 the current cell. cells() and cell() work on whichever cell is current, so
        // the extents below and the later test data belong to B2 until a test selects another one.
        dl.setSRC(QStringLiteral("Sheet1!$B$2"));
        dl.setXRes(100);
        dl.setYRes(100);
        dl.XAxis()->axUnits = 1;
        dl.YAxis()->axUnits = 1;
        dl.setUnits(1);
        cells().setMinX(0);
        cells().setMinY(0);
        cells().setMaxX(1000);
        cells().setMaxY(1000);
        // The linked control and the painter's device are the same object, so the view computed
        // from the control fits the surface that is painted on.
        dl.setLinkedControl(&device);
        dl.identityView(device.height());
        painter = std::make_unique<QPainter>(&device);
        dl.SetDrawCanvas(painter.get());
        dl.setSelectionColor(kSelection);
    }
    // Painting ends while the device is still alive. The painter is also the last member declared
    // and so the first one destroyed, before the device it points to.
    void TearDown() override { painter->end(); }

    TQMRCellListOS& cells() { return *dl.os().CellListOS(); }
    // Loads the current cell and empties the record, so a test sees only what it paints
    // afterwards. Each text line is an action code followed by its coordinates: in these tests 1
    // starts a figure, 3 adds a line and 4 adds the closing one, while 5, 14 and 15 start negative
    // figures.
    void cell(TTabletAction kind, const char* points, TColor color = kBlue, int width = 2, int fill = 0,
              TKXPointStyle glyph = kxpsBox)
    {
        dl.setTabletAction(kind);
        // The line style goes back to solid on every call, and fill comes first here although it
        // is a late parameter of cell(). A test that wants dashes must set the line style after
        // calling cell().
        cells().setStyleInfo(fill, color, platform::psSolid, width, glyph);
        cells().pointlist()->setText(QString::fromLatin1(points));
        device.ops().clear();
    }
    // Returns copies in paint order, so a result stays valid when the record is cleared or more is
    // painted. The const_cast only lets this const method reach ops().
    std::vector<Op> opsOf(Op::Kind k) const
    {
        std::vector<Op> out;
        for (const Op& op : const_cast<RecordingDevice&>(device).ops())
            if (op.kind == k)
                out.push_back(op);
        return out;
    }

    // Fixed screen metrics keep sizes that depend on the screen the same on every machine. They
    // are declared before the draw list, so they are in force when it is built and until it is
    // gone.
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1024, 768, 1.0}};
    RecordingDevice device{400, 300};
    PaintTestDrawList dl;
    std::unique_ptr<QPainter> painter;
};

// --- count cells: point glyphs ------------------------------------------------

TEST_F(PaintFixture, CountCellPaintsEachPointInItsGlyphAndNumbersThem)
{
    cell(taCount, "2,100,50\r\n2,200,80\r\n", kRed, 3, 0, kxpsBox);
    dl.setNumberPoints(true);
    dl.DrawCell();

    // The half size comes from the painter's font, so the test holds for whatever font is
    // installed. An advance of 9 gives 13.5, rounded to 14, and the box around x = 100 then runs
    // from 86 to 114.
    const int half = qRound(QFontMetrics(painter->font()).horizontalAdvance(u'G') * 1.5);
    std::vector<Op> boxes;
    for (const Op& op : opsOf(Op::Rects))
        if (!op.penless()) // the labels' white backgrounds are fills
            boxes.push_back(op);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rect, QRectF(100 - half, 50 - half, 2 * half, 2 * half));
    EXPECT_EQ(boxes[1].rect, QRectF(200 - half, 80 - half, 2 * half, 2 * half));
    for (const Op& b : boxes) {
        EXPECT_EQ(b.penColor(), QColor(255, 0, 0));
        EXPECT_EQ(b.pen.width(), 3);
    }
    // The point numbers follow the lines.
    const auto texts = opsOf(Op::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("1"));
    EXPECT_EQ(texts[1].text, QStringLiteral("2"));
}

TEST_F(PaintFixture, CombinedGlyphsDrawBothParts)
{
    struct Case {
        TKXPointStyle glyph;
        size_t rects, ellipses, lines, polygons;
    };
    // Each row gives the number of operations by kind for one point. A combined glyph is the sum
    // of its parts: the box with a cross is one rectangle plus two lines. Numbering is left off,
    // so no label background adds to the rectangles.
    const Case cases[] = {
        {kxpsCross, 0, 0, 2, 0},       {kxpsX, 0, 0, 2, 0},          {kxpsBox, 1, 0, 0, 0},
        {kxpsCircle, 0, 1, 0, 0},      {kxpsTriangle, 0, 0, 0, 1},   {kxpsDiamond, 0, 0, 0, 1},
        {kxpsBoxCross, 1, 0, 2, 0},    {kxpsBoxX, 1, 0, 2, 0},       {kxpsCircleCross, 0, 1, 2, 0},
        {kxpsCircleX, 0, 1, 2, 0},     {kxpsDiamondCross, 0, 0, 2, 1}, {kxpsDiamondX, 0, 0, 2, 1},
    };
    for (const Case& c : cases) {
        // Reloading the cell in each round also clears the record, otherwise the counts would add
        // up from one glyph to the next.
        cell(taCount, "2,100,50\r\n", kBlue, 1, 0, c.glyph);
        dl.DrawCell();
        EXPECT_EQ(opsOf(Op::Rects).size(), c.rects) << int(c.glyph);
        EXPECT_EQ(opsOf(Op::Ellipse).size(), c.ellipses) << int(c.glyph);
        EXPECT_EQ(opsOf(Op::Lines).size(), c.lines) << int(c.glyph);
        EXPECT_EQ(opsOf(Op::Polygon).size(), c.polygons) << int(c.glyph);
    }
}

TEST_F(PaintFixture, CustomGlyphAsksTheOwnerForItsText)
{
    // Starts at a value that is not the cell's style index, so the test fails if the callback is
    // never called.
    int askedStyle = -1;
    dl.OnGetPointText = [&](int StyleIndex, QString& text, TObject*) {
        askedStyle = StyleIndex;
        text = QStringLiteral("D1");
    };
    // The style index is set before cell() and has to survive it: cell() writes colour, width,
    // fill and glyph, and the callback must still receive 7.
    cells().setStyle(7);
    cell(taCount, "2,100,50\r\n", kBlue, 1, 0, kxpsCustom);
    const QFont before = painter->font();
    dl.DrawCell();
    EXPECT_EQ(askedStyle, 7);
    const auto texts = opsOf(Op::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("D1"));
    // Drawing the custom text must leave the painter with the font it had, or later text on the
    // same canvas would change.
    EXPECT_EQ(painter->font(), before);
}

// --- length cells: lines, negative figures, markers ---------------------------

TEST_F(PaintFixture, LengthCellDrawsSegmentsAndNegativeFiguresInWhite)
{
    // Two separate segments: the first starts with code 1, the second with code 5, the negative
    // start. Each becomes one line operation, in the order of the text.
    cell(taSecLine, "1,10,10\r\n3,110,10\r\n5,10,100\r\n3,110,100\r\n", kBlue, 2);
    dl.DrawCell();
    const auto lines = opsOf(Op::Lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points[0], QPointF(10, 10));
    EXPECT_EQ(lines[0].points[1], QPointF(110, 10));
    EXPECT_EQ(lines[0].penColor(), QColor(0, 0, 255));
    EXPECT_EQ(lines[0].pen.width(), 2);
    // The figure started with a negative move erases: white.
    EXPECT_EQ(lines[1].points[0], QPointF(10, 100));
    EXPECT_EQ(lines[1].penColor(), QColor(255, 255, 255));
}

TEST_F(PaintFixture, DashedLineStyleUsesDashPatternAndFlatCaps)
{
    cell(taSecLine, "1,10,10\r\n3,110,10\r\n", kBlue, 2);
    // Has to follow cell(), which sets the style to solid.
    cells().setLineStyle(platform::psDash);
    dl.DrawCell();
    const auto lines = opsOf(Op::Lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen.capStyle(), Qt::FlatCap);
    // QPen measures dashes in pen widths, so at width 2 the 6 covers 12 pixels and the 2 leaves a
    // gap of 4. Square caps would lengthen each dash by one pixel at both ends and narrow the gap
    // to 2, hence the flat caps checked above.
    EXPECT_EQ(lines[0].pen.dashPattern(), (QList<qreal>{6, 2, 6, 2}));
}

TEST_F(PaintFixture, ShowPointsMarksEveryLineAndNeverChangesTheCell)
{
    cell(taContLine, "1,10,10\r\n3,110,10\r\n3,110,60\r\n", kBlue, 4);
    // Taken before the points are shown, so the comparison at the end covers the whole stored line
    // of the cell.
    const QString lineBefore = cells().CellString();
    // Both flags are cleared after the cell is loaded, so a flag found set at the end can only
    // come from what follows.
    cells().CellInfo().setStyleModified(false);
    dl.os().setStyleModified(false);
    dl.setShowPoints(true);
    device.ops().clear();
    dl.DrawCell();

    // Three cross markers (two lines each) in the selection colour, plus the
    // two segments, also in the selection colour and one pixel wide.
    std::vector<Op> markers;
    // Takes every line that is not a horizontal marker arm: the three vertical arms as well as the
    // two segments of the cell. An arm is told by its length of 13, while the horizontal segment
    // is 100 long.
    std::vector<Op> segments;
    for (const Op& op : opsOf(Op::Lines))
        (op.points.size() == 2 && op.points[0].y() == op.points[1].y() && op.points[1].x() - op.points[0].x() == 13
             ? markers
             : segments)
            .push_back(op);
    for (const Op& op : opsOf(Op::Lines))
        EXPECT_EQ(op.penColor(), QColor(0, 255, 0));
    EXPECT_EQ(opsOf(Op::Lines).size(), 3u * 2u + 2u);
    EXPECT_EQ(markers.size(), 3u); // the horizontal arm of each marker: 2 * 6 + 1 pixels
    // The cell's stored colour, width and restyled flag are untouched.
    EXPECT_EQ(cells().CellString(), lineBefore);
    EXPECT_EQ(cells().LineColor(), kBlue);
    EXPECT_EQ(cells().LineWidth(), 4);
    EXPECT_FALSE(cells().CellInfo().StyleModified());
    EXPECT_FALSE(dl.os().StyleModified());
}

TEST_F(PaintFixture, PaintingThatRaisesLeavesTheCellAndTheDisplayStyleAsTheyWere)
{
    // Width 4 and blue differ from the one pixel and green used while points are shown, so a
    // display style left behind by the exception would show up in the second painting.
    cell(taContLine, "1,10,10\r\n3,110,10\r\n", kBlue, 4);
    const QString lineBefore = cells().CellString();
    dl.setShowPoints(true);
    dl.failLines = true;
    EXPECT_THROW(dl.DrawCell(), std::runtime_error);
    EXPECT_EQ(cells().CellString(), lineBefore);

    // Painting afterwards without ShowPoints uses the cell's own style again.
    dl.failLines = false;
    dl.setShowPoints(false);
    device.ops().clear();
    dl.DrawCell();
    const auto lines = opsOf(Op::Lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].penColor(), QColor(0, 0, 255));
    EXPECT_EQ(lines[0].pen.width(), 4);
}

TEST_F(PaintFixture, ArcsAreExpandedAndCollinearArcsDrawAStraightLine)
{
    // A half circle from (100,100) over (150,50) to (200,100).
    cell(taContLine, "1,100,100\r\n6,150,50\r\n7,200,100\r\n", kBlue, 2);
    cells().setLineStyle(platform::psDash);
    dl.DrawCell();
    auto arcs = opsOf(Op::Polyline);
    ASSERT_EQ(arcs.size(), 1u);
    const auto& pts = arcs[0].points;
    // A half circle at two points per degree gives about 360 points, so the bound only has to tell
    // an expanded arc from its three given points.
    ASSERT_GT(pts.size(), 100u); // two points per degree
    EXPECT_EQ(pts.front(), QPointF(100, 100));
    EXPECT_EQ(pts.back(), QPointF(200, 100));
    // The centre is (150,100) and the radius 50. The tolerance leaves room for points put on whole
    // pixels: an error of less than 1 in both x and y moves a point by less than 1.42.
    for (const QPointF& p : pts)
        EXPECT_NEAR(std::hypot(p.x() - 150, p.y() - 100), 50, 1.5);
    // The line style is not applied to arcs.
    EXPECT_TRUE(arcs[0].pen.dashPattern().isEmpty());

    // Three points on one line have no circle through them. The arc then becomes a line from its
    // first to its last point, and the middle one is left out.
    cell(taContLine, "1,100,100\r\n6,150,100\r\n7,200,100\r\n", kBlue, 2);
    dl.DrawCell();
    // This replaces the vector that pts refers into, so pts must not be read from here on.
    arcs = opsOf(Op::Polyline);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].points, (std::vector<QPointF>{{100, 100}, {200, 100}}));
}

TEST_F(PaintFixture, CirclesAndRectanglesOfALengthCellAreOutlines)
{
    // A circle is given by three points on it: (100,100), (150,50) and (200,100) give centre
    // (150,100) and radius 50, so its rectangle starts at (100,50) and measures 100 x 100. The
    // rectangle is given by three corners, and the fourth is (10 + 60 - 60, 10 + 40 - 10) =
    // (10,40).
    cell(taContLine, "8,100,100\r\n9,150,50\r\n10,200,100\r\n11,10,10\r\n12,60,10\r\n13,60,40\r\n", kBlue, 1);
    dl.DrawCell();
    const auto ellipses = opsOf(Op::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].rect, QRectF(100, 50, 100, 100));
    EXPECT_EQ(ellipses[0].brush.style(), Qt::NoBrush);
    const auto rects = opsOf(Op::Polyline);
    ASSERT_EQ(rects.size(), 1u);
    // The first corner is repeated at the end, since a polyline does not close itself.
    EXPECT_EQ(rects[0].points, (std::vector<QPointF>{{10, 10}, {60, 10}, {60, 40}, {10, 40}, {10, 10}}));
}

TEST(DrawListRectanglePoints, FourthCornerIsTheReflectionOfTheSecond)
{
    // The method is static, so this test needs no fixture. The fourth corner is the first plus the
    // third minus the second: (0 + 6 - 10, 0 + 13 - 5) = (-4,8). The points form a tilted
    // rectangle, which code that only handled upright ones would get wrong.
    const auto p = TQMRCustomDrawList::RectanglePoints(QPoint(0, 0), QPoint(10, 5), QPoint(6, 13));
    EXPECT_EQ(p[3], QPoint(-4, 8));
    EXPECT_EQ(p[4], QPoint(0, 0));
}

// --- area cells ---------------------------------------------------------------

TEST_F(PaintFixture, AreaFillStylesDecideTheBrush)
{
    struct Case {
        int fill;
        bool filled;
        Qt::BrushStyle style;
    };
    const Case cases[] = {{0, true, Qt::SolidPattern}, {1, false, Qt::NoBrush}, {2, true, Qt::TexturePattern}};
    for (const Case& c : cases) {
        cell(taArea, "1,10,10\r\n3,110,10\r\n3,110,110\r\n4,10,110\r\n", kRed, 2, c.fill);
        dl.DrawCell();
        const auto polys = opsOf(Op::Polygon);
        // A filled area is two polygons, the fill without a pen and then the outline without a
        // brush. Fill 1 leaves only the outline, so polys.back() is the outline in every case.
        ASSERT_EQ(polys.size(), c.filled ? 2u : 1u) << c.fill;
        if (c.filled) {
            EXPECT_TRUE(polys[0].penless());
            EXPECT_EQ(polys[0].brush.style(), c.style);
            if (c.style == Qt::SolidPattern) {
                EXPECT_EQ(polys[0].brush.color(), QColor(255, 0, 0));
            }
        }
        // The outline, in the line colour, with no brush.
        EXPECT_EQ(polys.back().penColor(), QColor(255, 0, 0));
        EXPECT_EQ(polys.back().brush.style(), Qt::NoBrush);
        EXPECT_EQ(polys.back().points.size(), 4u);
    }
}

TEST_F(PaintFixture, NegativeRectangleInAreaIsFilledWhiteWithColouredOutline)
{
    // Code 15 starts a negative rectangle. Only its fill turns white; the outline keeps the cell's
    // red.
    cell(taArea, "15,20,20\r\n12,80,20\r\n13,80,60\r\n", kRed, 2, 0);
    dl.DrawCell();
    const auto polys = opsOf(Op::Polygon);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].brush.color(), QColor(255, 255, 255));
    EXPECT_EQ(polys[1].penColor(), QColor(255, 0, 0));
    // Five points for a rectangle, because its first corner is repeated, against four for a figure
    // drawn line by line.
    EXPECT_EQ(polys[1].points.size(), 5u);
}

TEST_F(PaintFixture, OpenFigureIsFilledWhenTheNextBeginsAndTheLastStaysOpen)
{
    // The first figure is not closed; the second is left open at the end.
    cell(taArea,
         "1,10,10\r\n3,110,10\r\n3,110,110\r\n3,10,110\r\n"
         "1,200,10\r\n3,260,10\r\n3,260,60\r\n2,5,5\r\n",
         kBlue, 2, 0);
    dl.DrawCell();
    const auto polys = opsOf(Op::Polygon);
    // The start of the second figure is what completes the first one. The second has no successor
    // and no closing line, so it is neither filled nor joined back to its start.
    ASSERT_EQ(polys.size(), 2u); // fill and outline of the first figure
    EXPECT_EQ(polys[1].points.size(), 4u);
    const auto open = opsOf(Op::Polyline);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].points, (std::vector<QPointF>{{200, 10}, {260, 10}, {260, 60}}));
    // The daPoint line in an area cell draws nothing.
    EXPECT_TRUE(opsOf(Op::Rects).empty());
}

TEST_F(PaintFixture, AreaCircleIsFilledAndNegativeCircleIsWhite)
{
    // The second circle starts with code 14 and is negative. Its points give centre (150,100) and
    // radius 10, so its rectangle starts at (140,90) and measures 20 x 20.
    cell(taArea, "8,100,100\r\n9,150,50\r\n10,200,100\r\n14,140,100\r\n9,150,90\r\n10,160,100\r\n", kBlue, 1,
         0);
    dl.DrawCell();
    const auto ellipses = opsOf(Op::Ellipse);
    // The order is fill, outline, fill, outline, so index 2 is the white fill of the negative
    // circle and index 3 its blue outline.
    ASSERT_EQ(ellipses.size(), 4u); // fill and outline of each
    EXPECT_EQ(ellipses[0].brush.color(), QColor(0, 0, 255));
    EXPECT_EQ(ellipses[2].brush.color(), QColor(255, 255, 255));
    EXPECT_EQ(ellipses[2].rect, QRectF(140, 90, 20, 20));
    EXPECT_EQ(ellipses[3].penColor(), QColor(0, 0, 255));
}

TEST_F(PaintFixture, RenderedAreaHasItsFillAndItsNegativeHole)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The image has the same 400 x 300 size as the recording device, so the view set in SetUp
    // still holds.
    dl.setLinkedControl(&image);
    dl.SetDrawCanvas(&p);
    cell(taArea, "1,20,20\r\n3,220,20\r\n3,220,220\r\n4,20,220\r\n15,80,80\r\n12,160,80\r\n13,160,160\r\n",
         kRed, 1, 0);
    dl.DrawCell();
    p.end();
    // The local painter ends its life with this test, so the draw list is given the fixture's
    // painter again.
    dl.SetDrawCanvas(painter.get());
    EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 0, 0));       // filled
    EXPECT_EQ(image.pixelColor(120, 120), QColor(255, 255, 255)); // inside the negative rectangle
    // The negative rectangle spans 80 to 160, so x = 160 lies on its right edge. The white fill
    // comes first and the red outline over it.
    EXPECT_EQ(image.pixelColor(160, 120), QColor(255, 0, 0));     // its outline keeps the colour
    EXPECT_EQ(image.pixelColor(300, 250), QColor(255, 255, 255)); // outside
}

// Figures shown small round many points onto one pixel and their outlines
// into runs of pixel steps; on a raster canvas repeats are left out and runs
// joined, and the pixels stay those of every point.
TEST_F(PaintFixture, RepeatedPointsAndPixelRunsPaintTheSamePixelsAsEveryPoint)
{
    struct Case {
        int radius;
        int width;
        TPenStyle style;
        int fill;
        bool white;
    };
    // At radius 6 the circle is about 38 pixels round and gets 151 points, so about four fall on
    // each pixel. At radius 0 they all fall on (100,80). The larger radii, wide pens, dashes and
    // patterns check that leaving points out shifts neither joins nor dash phase.
    const Case cases[] = {{6, 1, platform::psSolid, 4, false}, {9, 1, platform::psSolid, 0, false},
                          {12, 3, platform::psSolid, 7, false}, {20, 1, platform::psDash, 4, false},
                          {7, 2, platform::psDot, 0, true}, {60, 1, platform::psSolid, 4, false},
                          {0, 1, platform::psSolid, 4, false}};
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: radius 12, width 3 and fill 7
        // give 1237.
        SCOPED_TRACE(c.radius * 100 + c.width * 10 + c.fill);
        // Only prepares the current cell. DrawCell is not called, so these points are not painted;
        // colour, style and width are passed directly below.
        cell(taArea, "1,20,20\r\n3,220,20\r\n4,220,220\r\n", kRed, c.width, c.fill);
        std::vector<QPoint> points;
        for (int i = 0; i <= 150; ++i) {
            const double a = i * 2 * M_PI / 150;
            points.emplace_back(100 + std::lround(c.radius * std::cos(a)), 80 + std::lround(c.radius * std::sin(a)));
        }
        // Runs of pixel steps across, down and diagonally, some repeated.
        for (int i = 0; i < 30; ++i)
            points.emplace_back(100 + c.radius + i / 2, 80 + (i < 10 ? 0 : i < 20 ? i - 10 : 10 + (i - 20) / 3));
        // 151 circle points and 30 run points make 181. In the runs x grows by i / 2, so each x
        // comes twice, and in the first ten, where y stays at 80, this gives repeated pixels.
        const int count = static_cast<int>(points.size());
        QImage painted(200, 160, QImage::Format_RGB32);
        painted.fill(Qt::white);
        // Copied while still blank, so both images start from the same white pixels.
        QImage expected = painted;
        {
            // The inner block ends the painter before the images are compared.
            QPainter p(&painted);
            dl.DrawPolygon(points, kRed, c.white, true, c.style, c.fill, c.width, count, &p);
            // The open line takes the first 90 points, all on the circle, and then three more
            // copies of the last one, to check that repeats at the end do not alter how the line
            // ends. It is moved down by 40 to set it apart from the polygon.
            std::vector<QPoint> line(points.begin(), points.begin() + count / 2);
            line.insert(line.end(), 3, line.back());
            for (QPoint& q : line)
                q += QPoint(0, 40);
            dl.DrawPolyline(line, kBlue, c.style, c.width, static_cast<int>(line.size()), &p, false);
        }
        {
            QPainter p(&expected);
            // The reference is painted by QPainter itself with every point. The white flag goes
            // only into the brush: the outline stays red even in the white case, as with negative
            // figures.
            const QBrush brush = c.fill == 0 ? CreateGPSolidBrush(kRed, c.white) : CreateFillBrush(kRed, c.fill, c.white);
            p.setPen(Qt::NoPen);
            p.setBrush(brush);
            p.drawPolygon(points.data(), count);
            p.setPen(CreateStylePen(kRed, c.width, c.style));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(points.data(), count);
            std::vector<QPoint> line(points.begin(), points.begin() + count / 2);
            line.insert(line.end(), 3, line.back());
            for (QPoint& q : line)
                q += QPoint(0, 40);
            // The polyline has a pen function of its own, so the reference must use that one here
            // and CreateStylePen for the polygon.
            p.setPen(CreateStylePenEx(kBlue, c.width, c.style, false));
            p.drawPolyline(line.data(), static_cast<int>(line.size()));
        }
        EXPECT_EQ(painted, expected);
    }
}

// --- markers, cursor, edit object ---------------------------------------------

TEST_F(PaintFixture, PointMarkerSizeFollowsScreenAndZoom)
{
    struct Case {
        double zoom;
        int half;
        bool highlight;
    };
    // Half the marker's size is 6 at zoom 100 and also at 50, so it does not shrink below that,
    // and 12 at 400. The pen grows with it: 2 * 6 / 6 = 2 pixels and 2 * 12 / 6 = 4.
    const Case cases[] = {{100, 6, false}, {400, 12, true}, {50, 6, false}};
    for (const Case& c : cases) {
        cell(taContLine, "", kBlue, 2);
        dl.setZoom(c.zoom);
        dl.DrawPointMarker(100, 100, c.highlight);
        const auto lines = opsOf(Op::Lines);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].points[0], QPointF(100 - c.half, 100)) << c.zoom;
        EXPECT_EQ(lines[0].pen.width(), 2 * c.half / 6) << c.zoom;
        // A highlighted marker is red whatever the selection colour is; the others use the green
        // set in SetUp.
        EXPECT_EQ(lines[0].penColor(), c.highlight ? QColor(255, 0, 0) : QColor(0, 255, 0));
    }
}

TEST_F(PaintFixture, XorCursorDrawsAndErasesExactly)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(QColor(200, 180, 40));
    const QImage before = image.copy();
    QPainter p(&image);
    dl.setLinkedControl(&image);
    // This image is 100 high, not 300, so the Y origin has to be set again.
    dl.identityView(100);
    dl.SetDrawCanvas(&p);

    dl.SetCursor(50, 50);
    // Painting is ended before pixels are read. The draw list keeps its pointer to p, so the later
    // p.begin() calls make the same canvas usable again.
    p.end();
    // The background (200,180,40) inverted is (55,75,215). The comparisons mask with 0xFFFFFF
    // because the top byte of an RGB32 pixel holds no colour.
    const QRgb inverted = qRgb(255 - 200, 255 - 180, 255 - 40);
    EXPECT_EQ(image.pixel(50, 35) & 0xFFFFFF, inverted & 0xFFFFFF);  // top of the cross
    EXPECT_EQ(image.pixel(50, 65) & 0xFFFFFF, inverted & 0xFFFFFF);  // bottom: 31 pixels
    EXPECT_EQ(image.pixel(50, 66) & 0xFFFFFF, before.pixel(50, 66) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(35, 50) & 0xFFFFFF, inverted & 0xFFFFFF);

    p.begin(&image);
    // A negative position removes the cursor. Painting the same shape a second time in xor brings
    // the old pixels back, so the shape and its position must be exactly those of the first
    // painting.
    dl.SetCursor(-1, -1);
    p.end();
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), before);

    // With ShowPoints (not moving a point) the cursor is a square.
    p.begin(&image);
    dl.setShowPoints(true);
    dl.SetCursor(50, 50);
    p.end();
    // The corner (35,35) belongs to the square but not to the cross, and the centre (50,50) to the
    // cross but not to the square, so the two pixels tell the shapes apart.
    EXPECT_EQ(image.pixel(35, 35) & 0xFFFFFF, inverted & 0xFFFFFF);
    EXPECT_EQ(image.pixel(50, 50) & 0xFFFFFF, before.pixel(50, 50) & 0xFFFFFF);
    p.begin(&image);
    dl.SetCursor(-1, -1);
    p.end();
    EXPECT_EQ(image, before);
    dl.SetDrawCanvas(painter.get());
}

TEST_F(PaintFixture, ResetCursorForgetsWithoutErasingAndClearCanvasPaintsWhite)
{
    dl.SetCursor(50, 50);
    EXPECT_EQ(opsOf(Op::Lines).size(), 2u);
    dl.ResetCursor();
    device.ops().clear();
    // Had the old cursor been remembered, this call would erase it first and record four lines,
    // not two.
    dl.SetCursor(60, 60); // draws the new cursor only
    EXPECT_EQ(opsOf(Op::Lines).size(), 2u);
    device.ops().clear();
    dl.ClearCanvas();
    // Clearing the canvas also has to drop the stored cursor. A second xor painting over the white
    // canvas would draw a cross where none is left.
    dl.SetCursor(-1, -1); // nothing left to erase
    EXPECT_TRUE(opsOf(Op::Lines).empty());
}

TEST_F(PaintFixture, CopyOutlineFollowsTheCursorInXor)
{
    TQMREditPointList edit;
    edit.setText(QStringLiteral("1,0,0\r\n3,10,0\r\n3,10,10\r\n"));
    dl.setEditPointList(&edit);
    dl.InitCopyCursor();
    // The outline is taken relative to its first point: the offsets (0,0), (20,0) and (20,10) put
    // at the cursor (100,100) give the points expected below. The side of 10 in the edit list
    // shows that the added copy points are used and not that list.
    const TPoint pts[] = {{5, 5}, {25, 5}, {25, 15}};
    for (int i = 0; i < 3; ++i) {
        TPoint p = pts[i];
        dl.AddCopyPoint(i, p);
    }
    dl.FinalizeCopyCursor();
    dl.setCopyObject(true);
    dl.SetCursor(100, 100);
    const auto outline = opsOf(Op::Polyline);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].points, (std::vector<QPointF>{{100, 100}, {120, 100}, {120, 110}}));
    EXPECT_EQ(outline[0].mode, QPainter::RasterOp_SourceXorDestination);
    // The xor mode must not stay on the painter, or the next ordinary figure would be combined
    // with the pixels under it.
    EXPECT_EQ(painter->compositionMode(), QPainter::CompositionMode_SourceOver);
    // The edit list is local and goes before the draw list does, so the pointer to it is taken
    // back here.
    dl.setEditPointList(nullptr);
}

TEST_F(PaintFixture, EditObjectOutlineClosesForAreasAndMarksEveryPoint)
{
    TQMREditPointList edit;
    edit.setText(QStringLiteral("1,10,10\r\n3,50,10\r\n3,50,50\r\n"));
    dl.setEditPointList(&edit);
    // An empty cell of the area kind: the kind decides that the outline is closed, and without
    // points of its own the cell adds nothing to the record.
    cell(taArea, "", kBlue, 1);
    dl.DrawEditObject();
    const auto outline = opsOf(Op::Polyline);
    ASSERT_EQ(outline.size(), 1u);
    // Three edit points give four outline points, the last being the first again, but only three
    // markers of two lines each.
    EXPECT_EQ(outline[0].points, (std::vector<QPointF>{{10, 10}, {50, 10}, {50, 50}, {10, 10}}));
    EXPECT_EQ(opsOf(Op::Lines).size(), 6u); // three markers
    dl.setEditPointList(nullptr);
}

TEST_F(PaintFixture, SetPenAttributesAndResetCanvasTools)
{
    dl.SetPenAttributes(painter.get(), true, kRed, 3, platform::psDot);
    EXPECT_EQ(painter->pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(painter->pen().width(), 3);
    // The true argument selects this xor mode. ResetCanvasTools has to undo it along with the pen,
    // as the checks below show.
    EXPECT_EQ(painter->compositionMode(), QPainter::RasterOp_NotSourceXorDestination);
    dl.ResetCanvasTools(painter.get());
    EXPECT_EQ(painter->pen().color(), QColor(0, 0, 0));
    EXPECT_EQ(painter->pen().width(), 1);
    EXPECT_EQ(painter->compositionMode(), QPainter::CompositionMode_SourceOver);
    EXPECT_EQ(painter->brush().style(), Qt::NoBrush);
}

TEST_F(PaintFixture, CellAnnotationIsPaintedAfterTheFigures)
{
    cell(taContLine,
         "1,10,10\r\n3,110,10\r\n20,50,50,2,0\r\n27,0,0,1,255,-13,Arial,0,0,10,0,0,0,0\r\n21,0,0,Hello\r\n22\r\n",
         kBlue, 2);
    dl.DrawCell();
    const auto& ops = device.ops();
    ASSERT_FALSE(ops.empty());
    // The first operation must be the figure's line, so the annotation that follows it in the cell
    // text lies over the figure and not under it.
    EXPECT_EQ(ops.front().kind, Op::Lines);
    bool hello = false;
    for (const Op& op : ops)
        hello = hello || op.text.contains(QStringLiteral("Hello"));
    EXPECT_TRUE(hello);
}

// --- preview ------------------------------------------------------------------

TEST_F(PaintFixture, PreviewOfEmptyCellsDrawsNothingAndKeepsScaleOne)
{
    platform::StringList refs;
    refs.Add(QStringLiteral("Sheet1!$B$2"));
    dl.setPrintCells(&refs);
    cell(taContLine, "");
    dl.Preview();
    // SetUp stored a scale of 1, and cells without points must leave it as it was.
    EXPECT_DOUBLE_EQ(dl.drawScale(), 1.0);
    EXPECT_TRUE(opsOf(Op::Lines).empty());
    EXPECT_TRUE(opsOf(Op::Polyline).empty());
    dl.setPrintCells(nullptr);
}

TEST_F(PaintFixture, PreviewFitsTheCellsAndLeavesTheirExtentsStored)
{
    cell(taContLine, "1,100,100\r\n3,300,100\r\n");
    // C3 gets its points directly, without cell(), and B2 is selected again afterwards, so the
    // preview has to switch between cells by itself.
    dl.setSRC(QStringLiteral("Sheet1!$C$3"));
    dl.setTabletAction(taContLine);
    cells().pointlist()->setText(QStringLiteral("1,200,150\r\n3,200,500\r\n"));
    cells().pointlist()->setIndex(0);
    dl.setSRC(QStringLiteral("Sheet1!$B$2"));
    cells().pointlist()->setIndex(0);

    platform::StringList refs;
    refs.Add(QStringLiteral("Sheet1!$B$2"));
    refs.Add(QStringLiteral("Sheet1!$C$3"));
    dl.setPrintCells(&refs);
    device.ops().clear();
    // The points cover x 100 to 300 and y 100 to 500, and the extents add one. The width alone
    // would allow 400 * 0.95 / 201, about 1.89, and the height about 0.71; the smaller one makes
    // both cells fit.
    dl.Preview();
    // Extents 100..301 by 100..501: the height decides (300 * 0.95 / 401).
    EXPECT_NEAR(dl.drawScale(), 300 * 0.95 / 401, 1e-12);
    EXPECT_EQ(opsOf(Op::Lines).size(), 2u);
    // Each cell keeps the extent it had.
    const double storedMin = cells().MinX();
    dl.setSRC(QStringLiteral("Sheet1!$B$2"));
    EXPECT_DOUBLE_EQ(cells().MinX(), 100);
    EXPECT_DOUBLE_EQ(storedMin, 200);
    dl.setPrintCells(nullptr);
}

} // namespace

namespace {

// Figures wholly beside the device are not stroked; any figure that reaches
// the device, with its pen, is.
TEST_F(PaintFixture, FiguresBesideTheDeviceAreSkipped)
{
    struct Case {
        const char* name;
        TTabletAction kind;
        const char* points;
        int width;
        bool drawn;
    };
    // The device covers x 0 to 399 and y 0 to 299. The area around it has all three corners
    // outside but still crosses it, so testing single points would wrongly skip it. The open
    // figure at x = 403 with width 4 counts as reaching it, so the test must allow for the pen.
    const Case cases[] = {
        {"area right of it", taArea, "1,500,10\r\n3,600,10\r\n3,600,100\r\n2,500,10\r\n", 2, false},
        {"area left of it", taArea, "1,-200,10\r\n3,-50,10\r\n3,-50,100\r\n2,-200,10\r\n", 2, false},
        {"area above it", taArea, "1,10,-300\r\n3,100,-300\r\n3,100,-20\r\n2,10,-300\r\n", 2, false},
        {"area below it", taArea, "1,10,320\r\n3,100,320\r\n3,100,500\r\n2,10,320\r\n", 2, false},
        {"area over the right edge", taArea, "1,350,10\r\n3,450,10\r\n3,450,100\r\n2,350,10\r\n", 2, true},
        {"area around the device", taArea, "1,-100,-100\r\n3,600,-100\r\n3,600,500\r\n2,-100,-100\r\n", 2, true},
        // An area's last figure left open is a polyline.
        {"open figure right of it", taArea, "1,420,10\r\n3,480,50\r\n3,480,90\r\n", 2, false},
        {"open figure whose pen reaches it", taArea, "1,403,10\r\n3,480,50\r\n3,480,90\r\n", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fill 1 leaves the area without a fill, so whatever is recorded comes from stroking the
        // outline.
        cell(c.kind, c.points, kBlue, c.width, 1);
        dl.DrawCell();
        // A closed figure is recorded as a polygon and an open one as a polyline, so all the kinds
        // are checked together.
        const bool any = !opsOf(Op::Polygon).empty() || !opsOf(Op::Polyline).empty() || !opsOf(Op::Lines).empty();
        EXPECT_EQ(any, c.drawn);
    }
}

} // namespace
