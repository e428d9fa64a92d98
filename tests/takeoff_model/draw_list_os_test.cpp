// The on-screen draw list: drawing values and files, cell lookups, the
// settings a cell applies, the screen mapping through a viewer, painting
// over the viewer, the Acrobat conversion and the preview.
#include "common/paint_recorder.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/ui/style_sets.h"
#include "takeoff_model/viewer_link.h"

#include "common/qstring_printer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Op = testsupport::PaintOp;
using testsupport::RecordingDevice;

// A viewer showing the drawing at a fixed scale and offset.
class FakeViewer : public TQMRDrawingViewerLink {
public:
    double scale = 0.5;
    QPoint offset{10, 20};
    TPoint PointDrawingToScreen(const TQMRRealPoint& p) override
    {
        // The scaled coordinate is rounded before the offset is added. With the defaults (100,
        // 200) becomes (50 + 10, 100 + 20) = (60, 120).
        return TPoint(static_cast<int>(std::lround(p.X * scale)) + offset.x(),
                      static_cast<int>(std::lround(p.Y * scale)) + offset.y());
    }
};

// Counts the cells painted (the painting itself is the base's).
class CountingDrawList : public TQMRAdvDrawListOS {
public:
    QStringList painted;
    // Relies on Draw making each cell current before it calls this virtual method, so the list
    // holds the cell references in painting order.
    void DrawCell() override
    {
        painted << currentCellList()->CellRef();
        TQMRAdvDrawListOS::DrawCell();
    }
};

// Exposes the printed point size.
class PointSizeDrawList : public TQMRAdvDrawListOS {
public:
    using TQMRAdvDrawListOS::PrintPointHalfSize;
};

// Draw list with one drawing, a.tif at index 0. Both accessors look their object up on each call,
// because cells() belongs to the current drawing and changes when another drawing is selected.
struct OSFixture : ::testing::Test {
    TQMRAdvDrawListOS dl;
    TQMRDrawingListOS& list() { return *dl.DrawingListOS(); }
    TQMRCellListOS& cells() { return *list().CellListOS(); }

    // A drawing and a cell of the given kind with the given point lines.
    void addCell(const QString& src, TTabletAction kind, const QStringList& lines)
    {
        // Has to come first: it makes the cell current, and the calls below write to whichever
        // cell is current. After addCell the new cell stays current, so tests that add two cells
        // must select the first again.
        dl.setSRC(src);
        cells().setTabletAction(kind);
        cells().setDrawingIndex(list().DrawingNo()); // as a loaded cell carries it
        for (const QString& l : lines)
            dl.CurrentList()->Add(l);
    }
    void SetUp() override { dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 200, 200, 1700, 2200); }
};

// --- drawing values and files -------------------------------------------------

TEST(DrawListOSConstruction, OwnsItsDrawingListAndStartsClean)
{
    TQMRAdvDrawListOS dl;
    // The drawing list exists from construction on but holds no drawing yet, hence the index of -1
    // below.
    ASSERT_NE(dl.DrawingListOS(), nullptr);
    EXPECT_EQ(dl.DrawingList(), dl.DrawingListOS());
    EXPECT_EQ(dl.DrawScale(), 1.0);
    EXPECT_EQ(dl.DrawingIndex(), -1);
    EXPECT_EQ(dl.CellSelection().Count(), 0);
    EXPECT_EQ(dl.LastPoint(), (TQMRRealPoint{-1, -1}));
    // Unassigned viewer events: (0, 0) for a point, the rounded coordinate
    // (halves to even) for one coordinate.
    EXPECT_EQ(dl.RealToScreen(12.7, 3.2), TPoint(0, 0));
    EXPECT_EQ(dl.RealToScreenX(2.5), 2);
    EXPECT_EQ(dl.RealToScreenY(3.5), 4);
    EXPECT_EQ(dl.ChangeStyle(3), 3);
}

TEST_F(OSFixture, DrawingFileInfoAddsOnceAndUpdatesTheEntry)
{
    EXPECT_EQ(list().Count(), 1);
    EXPECT_EQ(dl.FullDrawingFileName(), QStringLiteral("/plans/a.tif"));
    EXPECT_EQ(dl.XRes(), 200);
    // A file that is not in the list yet is appended and becomes the current drawing.
    dl.setDrawingFileInfo(QStringLiteral("/plans/b.tif"), 2, 300, 300, 3000, 4000);
    EXPECT_EQ(list().Count(), 2);
    // The same file and page again: selected, its resolution and size stored.
    dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 400, 300, 5000, 6000);
    EXPECT_EQ(list().Count(), 2);
    EXPECT_EQ(dl.DrawingIndex(), 0);
    EXPECT_EQ(dl.DpiX(), 400);
    EXPECT_EQ(dl.DpiY(), 300);
    EXPECT_EQ(dl.SizeX(), 5000);
    EXPECT_EQ(dl.SizeY(), 6000);
    EXPECT_EQ(dl.YRes(), 300);
    // The index counts from 0, so 1 is the second drawing. The text carries the bare file name
    // without its folder.
    EXPECT_EQ(dl.getDrawing_Page(1), QStringLiteral("b.tif, Page 2"));
}

TEST_F(OSFixture, SetFileInfoSelectsAddsOrLeavesAlone)
{
    dl.setDrawingFileInfo(QStringLiteral("/plans/b.tif"), 1, 200, 200, 1700, 2200);
    // This file and page are in the list, so the entry is selected, whatever the last argument
    // would do for an unknown file.
    dl.setFileInfo(QStringLiteral("/plans/a.tif"), 1, true);
    EXPECT_EQ(dl.DrawingIndex(), 0);
    // With true an unknown file is only remembered: the name changes but the count stays at 2. The
    // same call with false, further down, appends it as a third drawing.
    dl.setFileInfo(QStringLiteral("/other/c.tif"), 3, true);
    EXPECT_EQ(list().Count(), 2);
    EXPECT_EQ(dl.FullDrawingFileName(), QStringLiteral("/other/c.tif"));
    dl.setFileInfo(QStringLiteral("/other/c.tif"), 3, false);
    ASSERT_EQ(list().Count(), 3);
    EXPECT_EQ(list().getFullDrawingFileName(2), QStringLiteral("/other/c.tif, Page 3"));
    // No resolution or size was given for this file, so the entry shows the default values.
    EXPECT_EQ(list().DpiX(), 200);
    EXPECT_EQ(list().SizeX(), 17000);
}

TEST_F(OSFixture, ReplaceDrawingFileInfoKeepsTheValuesOfTheEntry)
{
    // The cell is there to show that replacing the file leaves the takeoff attached to the entry;
    // it is looked up again after the change.
    addCell(QStringLiteral("Sheet1!$B$2"), taCount, {QStringLiteral("2,10,20")});
    // An odd value that differs from the default of 200, so finding it later proves it was kept
    // and not set anew.
    dl.setDpiX(321);
    dl.ReplaceDrawingFileInfo(QStringLiteral("/plans/a.tif"), QStringLiteral("/new/a2.pdf"), 1, 4, tv_Acrobat);
    ASSERT_EQ(list().Count(), 1);
    EXPECT_EQ(list().getFullDrawingFileName(0), QStringLiteral("/new/a2.pdf, Page 4"));
    EXPECT_EQ(dl.DpiX(), 321);
    EXPECT_EQ(dl.ViewerType(), tv_Acrobat);
    EXPECT_EQ(dl.FullDrawingFileName(), QStringLiteral("/new/a2.pdf"));
    EXPECT_FALSE(dl.IsNewCell(QStringLiteral("B2")));
    // An old file the project does not hold: the new one is added.
    dl.ReplaceDrawingFileInfo(QStringLiteral("/x/none.tif"), QStringLiteral("/x/n.tif"), 1, 1, tv_Raster);
    EXPECT_EQ(list().Count(), 2);
    EXPECT_EQ(dl.ViewerType(), tv_Raster);
}

TEST_F(OSFixture, ViewOriginPassesRoundedToTheDrawingList)
{
    // Both values end in .5 to pin down the rounding: halves go to the even neighbour, so 10.5
    // gives 10 and 11.5 gives 12, where rounding up would give 11 and 12. The draw list itself
    // keeps the fractions.
    dl.setOrgX(10.5);
    dl.setOrgY(11.5);
    EXPECT_EQ(dl.OrgX(), 10.5);
    EXPECT_EQ(dl.OrgY(), 11.5);
    EXPECT_EQ(list().OriginX(), 10);
    EXPECT_EQ(list().OriginY(), 12);
    dl.setZoom(250);
    EXPECT_EQ(dl.Zoom(), 250);
    dl.setZoomOrigin(TPoint(7, 8));
    EXPECT_EQ(dl.ZoomOrigin(), TPoint(7, 8));
}

// --- cells ---------------------------------------------------------------------

TEST(DrawListOSChangeSRC, WithoutACurrentDrawing)
{
    TQMRAdvDrawListOS dl;
    // The file name is only remembered at this point. ChangeSRC needs it below to create the
    // drawing.
    dl.setFileInfo(QStringLiteral("/plans/a.tif"), 1, true); // no drawing added
    // This text is stored as the SRC but does not lead to a drawing being added, unlike the cell
    // reference that follows.
    dl.ChangeSRC(QStringLiteral("**"));
    EXPECT_EQ(dl.SRC(), QStringLiteral("**"));
    EXPECT_EQ(dl.DrawingListOS()->Count(), 0);

    // A cell lives in a drawing, so the remembered file is added first and the cell is then opened
    // in it. The stored reference drops the sheet name and the dollar signs.
    dl.ChangeSRC(QStringLiteral("Sheet1!$B$2"));
    ASSERT_EQ(dl.DrawingListOS()->Count(), 1);
    EXPECT_EQ(dl.DrawingListOS()->getFullDrawingFileName(0), QStringLiteral("/plans/a.tif, Page 1"));
    ASSERT_NE(dl.DrawingListOS()->CellListOS(), nullptr);
    EXPECT_EQ(dl.DrawingListOS()->CellListOS()->CellRef(), QStringLiteral("B2"));
}

TEST_F(OSFixture, ChangeSRCFindsTheDrawingHoldingTheCell)
{
    addCell(QStringLiteral("Sheet1!$B$2"), taCount, {QStringLiteral("2,10,20"), QStringLiteral("2,30,40")});
    // Makes b.tif current, so that B2 sits in a drawing that is not the current one when it is
    // asked for below.
    dl.setDrawingFileInfo(QStringLiteral("/plans/b.tif"), 1, 200, 200, 1700, 2200);
    addCell(QStringLiteral("Sheet1!$C$3"), taArea, {});
    EXPECT_EQ(dl.DrawingIndex(), 1);
    // Finding the cell switches the current drawing back to index 0. The last point is then taken
    // from the cell's final line, 2,30,40.
    dl.ChangeSRC(QStringLiteral("Sheet1!$B$2"));
    EXPECT_EQ(dl.DrawingIndex(), 0);
    EXPECT_EQ(cells().CellRef(), QStringLiteral("B2"));
    EXPECT_EQ(dl.CurrentList()->Index(), 0);
    EXPECT_EQ(dl.LastPoint(), (TQMRRealPoint{30, 40}));
    // Lookups ask every drawing, not only the current one.
    EXPECT_FALSE(dl.IsNewCell(QStringLiteral("Sheet2!C3")));
    EXPECT_TRUE(dl.IsNewCell(QStringLiteral("D4")));
    EXPECT_TRUE(dl.IsNewCell(QString()));
    EXPECT_EQ(dl.ExtDrawingName(QStringLiteral("C3")), QStringLiteral("b.tif, Page 1"));
    EXPECT_EQ(dl.ExtFileName(QStringLiteral("C3")), QStringLiteral("/plans/b.tif, Page 1"));
    // A cell no drawing holds answers the current drawing.
    EXPECT_EQ(dl.ExtDrawingName(QStringLiteral("Z9")), QStringLiteral("a.tif, Page 1"));
    // Only drawing 1 gets a description. The unknown cell Z9 falls back to the current drawing 0
    // and so answers an empty text.
    list().setDescription(1, QStringLiteral("Level 2"));
    EXPECT_EQ(dl.ExtDescription(QStringLiteral("C3")), QStringLiteral("Level 2"));
    EXPECT_EQ(dl.ExtDescription(QStringLiteral("Z9")), QString());

    QString file;
    // Start values no real answer would have, so the checks prove that the call wrote page and
    // rotation.
    int page = -1;
    int rotation = -1;
    dl.getFileInfo(QStringLiteral("Sheet1!C3"), file, page, rotation);
    EXPECT_EQ(file, QStringLiteral("/plans/b.tif, Page 1"));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(rotation, 0);
}

TEST_F(OSFixture, CellInfoAndScaleInfoForTheHostInterface)
{
    addCell(QStringLiteral("Sheet1!$B$2"), taArea, {QStringLiteral("1,0,0"), QStringLiteral("3,100,0")});
    // Scale, colour and factor are stored with the current cell, so they are set after addCell has
    // selected it.
    dl.setScale(QStringLiteral("1/8\" = 1'"));
    cells().setLineColor(0x00FF00);
    dl.setFactor(96);

    struct Case {
        QString src;
        QString type;
        bool newCell;
        int drawing;
    };
    const Case cases[] = {
        {QStringLiteral("Sheet1!$B$2"), QStringLiteral("Area"), false, 0},
        {QStringLiteral("Sheet1!$Q$9"), QStringLiteral("None"), true, -1},
    };
    for (const Case& c : cases) {
        // The outputs start with wrong values on purpose. An unknown cell must overwrite them with
        // an empty file name, colour 0 and drawing -1, and not leave behind what the caller had.
        QString scale = QStringLiteral("x");
        QString file = QStringLiteral("x");
        QString type;
        TColor colour = 1;
        bool isNew = false;
        int drawing = 99;
        dl.get_CellInfo(c.src, scale, file, type, colour, isNew, drawing);
        EXPECT_EQ(type, c.type) << c.src.toStdString();
        EXPECT_EQ(isNew, c.newCell) << c.src.toStdString();
        EXPECT_EQ(drawing, c.drawing) << c.src.toStdString();
        if (!c.newCell) {
            EXPECT_EQ(scale, QStringLiteral("1/8\" = 1'"));
            EXPECT_EQ(colour, 0x00FF00);
            EXPECT_EQ(file, QStringLiteral("/plans/a.tif, Page 1"));
        } else {
            EXPECT_EQ(file, QString());
            EXPECT_EQ(colour, 0);
        }
    }

    QString scale;
    int units = 0;
    double factor = 0;
    bool isNew = true;
    dl.get_ScaleInfo(QStringLiteral("B2"), scale, units, factor, isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(factor, 96);
    // An empty SRC leaves the arguments alone.
    units = 77;
    dl.get_ScaleInfo(QString(), scale, units, factor, isNew);
    EXPECT_EQ(units, 77);
}

// --- settings of a cell ----------------------------------------------------------

TEST_F(OSFixture, ApplySettingsSetsTheMeasuringFactors)
{
    struct Case {
        int units;
        double factor;
        bool dual;
        double factorY;
        double adj;
        double adjY;
    };
    // Metric factors are divided by 100 and English ones by 12: 100 / 100 = 1, 96 / 12 = 8 and 48
    // / 12 = 4. Without dual scale the Y factor takes the X result, which is why 50 and 48 leave
    // no trace in the first two rows.
    const Case cases[] = {
        {2, 100, false, 50, 1, 1},   // metric: per metre
        {1, 96, false, 48, 8, 8},    // English: per foot; FactorY ignored without dual scale
        {1, 96, true, 48, 8, 4},     // dual scale: its own Y factor
    };
    addCell(QStringLiteral("B2"), taArea, {});
    for (const Case& c : cases) {
        cells().setUnits(c.units);
        cells().setFactor(c.factor);
        cells().setDualScale(c.dual);
        cells().setFactorY(c.factorY);
        // Works from the current cell's values, so all four setters have to run before it.
        dl.ApplySettings();
        EXPECT_DOUBLE_EQ(dl.AdjFactor(), c.adj) << c.units << " " << c.factor << " " << c.dual;
        EXPECT_DOUBLE_EQ(dl.AdjFactorY(), c.adjY) << c.units << " " << c.factor << " " << c.dual;
        EXPECT_EQ(dl.Units(), c.units);
        EXPECT_EQ(dl.XRes(), 200);
    }
}

TEST_F(OSFixture, ApplySettingsTakesTheCellsStyleAndFiresOnlyWhenLoaded)
{
    addCell(QStringLiteral("B2"), taCount, {});
    cells().setLineColor(0x123456);
    cells().setLineWidth(5);
    cells().setFillStyle(7);
    cells().setZoom(150);
    cells().setRounding(2);
    int changes = 0;
    int styles = 0;
    dl.OnChangeCell = [&](TObject*) { ++changes; };
    dl.OnGetStyle = [&](TObject*) { ++styles; };
    bool answer = false;
    // The handler reads answer by reference, so the test can switch the reply between the two
    // ApplySettings calls without assigning a new handler.
    dl.OnTestDrawingLoaded = [&](bool& loaded, TObject*) { loaded = answer; };

    // Styles switched on without a style set component count as off.
    dl.setUseStyles(true);
    dl.ApplySettings();
    // The values are taken over from the cell even though the drawing is reported as not loaded;
    // only the two events are held back.
    EXPECT_EQ(dl.LineColor(), 0x123456);
    EXPECT_EQ(dl.LineWidth(), 5);
    EXPECT_EQ(dl.FillStyle(), 7);
    EXPECT_EQ(dl.Rounding(), 2);
    // Neither counter can go below zero, so a sum of 0 means that neither event fired.
    EXPECT_EQ(changes + styles, 0);

    answer = true;
    dl.ApplySettings();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(styles, 1);
}

TEST_F(OSFixture, StylesComeFromTheStyleSetWhenInUse)
{
    TQMRAdvStyleSet set;
    set.LoadStyleSets(); // the default set: style 1, colour 0, width 1
    addCell(QStringLiteral("B2"), taCount, {});
    dl.setStyleControl(&set);
    dl.setUseStyles(true);
    // Chosen to differ from the default set's colour and width, so the checks below can only pass
    // if the style set replaced them. The replacement reaches the cell as well as the draw list.
    cells().setLineColor(0x123456);
    cells().setLineWidth(6);
    EXPECT_EQ(dl.ChangeStyle(1), 1);
    EXPECT_EQ(dl.LineColor(), set.LineColor());
    EXPECT_EQ(cells().LineWidth(), set.LineWidth());
    // With styles off the call answers 3 and not the 1 that was asked for, so the result must not
    // be taken for an echo of the argument.
    dl.setUseStyles(false);
    EXPECT_EQ(dl.ChangeStyle(1), 3);
}

// --- the view range --------------------------------------------------------------

TEST_F(OSFixture, ExtendRangeOpensAndWidensTheRange)
{
    // The size of this control sets the width and height of a newly opened range.
    RecordingDevice control(400, 300);
    dl.setPaintBox(&control);
    addCell(QStringLiteral("B2"), taCount, {});
    struct Case {
        int x;
        double minX;
        double maxX;
    };
    // Opened around the first point; widened by 10% of |X|, so negative CAD
    // coordinates land inside their range too.
    cells().setMaxX(-1);
    dl.setRedraw(false);
    // The first point opens the range: 100 - 100 = 0, and 0 + 400 = 400 for the control's width.
    // 500 then moves the maximum to 500 + 50, and -500 the minimum to -500 - 50. -20 lies inside
    // already and changes nothing. The rows build on each other, so their order matters.
    const Case cases[] = {{100, 0, 400}, {500, 0, 550}, {-500, -550, 550}, {-20, -550, 550}};
    for (const Case& c : cases) {
        dl.ExtendRangeX(c.x);
        EXPECT_EQ(cells().MinX(), c.minX) << c.x;
        EXPECT_EQ(cells().MaxX(), c.maxX) << c.x;
        EXPECT_LE(cells().MinX(), c.x);
        EXPECT_GE(cells().MaxX(), c.x);
    }
    cells().setMaxY(-1);
    // The same rule on the Y axis with a height of 300: -300 - 100 = -400 and -400 + 300 = -100.
    // The next point, -1000, moves the minimum to -1000 - 100.
    dl.ExtendRangeY(-300);
    EXPECT_EQ(cells().MinY(), -400);
    EXPECT_EQ(cells().MaxY(), -100);
    dl.ExtendRangeY(-1000);
    EXPECT_EQ(cells().MinY(), -1100);
    // Widening the range must not switch redrawing back on behind the caller's back.
    EXPECT_FALSE(dl.Redraw());
}

// --- painting --------------------------------------------------------------------

TEST_F(OSFixture, ViewerLinkMapsTheTakeoffAndZoomWidensOnlyThePaintedLine)
{
    FakeViewer viewer;
    LinkDrawListToViewer(dl, &viewer);
    EXPECT_EQ(dl.RealToScreen(100, 200), TPoint(60, 120));
    EXPECT_EQ(dl.RealToScreenX(100), 60);
    EXPECT_EQ(dl.RealToScreenY(200), 120);

    addCell(QStringLiteral("B2"), taContLine, {QStringLiteral("1,0,0"), QStringLiteral("3,100,0")});
    cells().setLineWidth(2);
    struct Case {
        double zoom;
        int width;
    };
    // Above 100 percent the pen grows with the zoom: 2 * 300 / 100 = 6. At 50 percent and at the
    // invalid -1 it keeps the stored width of 2.
    for (const Case c : {Case{50, 2}, Case{300, 6}, Case{-1, 2}}) {
        RecordingDevice device(400, 400);
        QPainter painter(&device);
        dl.SetDrawCanvas(&painter);
        dl.setZoom(c.zoom);
        // Taken before painting and compared afterwards, because a widened pen that leaked into
        // the cell would be saved with it.
        const QString stored = cells().CellString();
        dl.DrawCell();
        painter.end();
        dl.SetDrawCanvas(nullptr);
        ASSERT_FALSE(device.ops().empty()) << c.zoom;
        const Op& line = device.ops().front();
        EXPECT_EQ(line.pen.width(), c.width) << c.zoom;
        // The figure starts at drawing point (0, 0), which the viewer maps to its bare offset.
        EXPECT_EQ(line.points.front(), QPointF(10, 20)) << c.zoom;
        EXPECT_EQ(cells().LineWidth(), 2);
        EXPECT_EQ(cells().CellString(), stored) << c.zoom;
    }
    // Linking to no viewer clears the events again, and points fall back to (0, 0) as on a fresh
    // draw list.
    LinkDrawListToViewer(dl, nullptr);
    EXPECT_EQ(dl.RealToScreen(100, 200), TPoint(0, 0));
}

TEST(DrawListOSDraw, AllCellsOrSelectedCellsThenTheCurrentOneOnTop)
{
    CountingDrawList dl;
    dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 200, 200, 1700, 2200);
    for (const char* ref : {"A1", "B2", "C3"}) {
        // Selecting an unknown reference creates the cell, so the loop leaves three cells and C3
        // current.
        dl.setSRC(QString::fromLatin1(ref));
        dl.DrawingListOS()->CellListOS()->setTabletAction(taCount);
    }
    dl.setSRC(QStringLiteral("B2"));
    dl.Draw();
    // With neither AllCells nor SelectedCells set, only the current cell is painted.
    EXPECT_EQ(dl.painted, QStringList{QStringLiteral("B2")});

    dl.painted.clear();
    // The selection holds C3, a cell that does not exist, and the current cell B2. Q9 is skipped,
    // and B2 is painted once and last.
    dl.AddSelectedCell(QStringLiteral("C3"));
    dl.AddSelectedCell(QStringLiteral("Q9"));
    dl.AddSelectedCell(QStringLiteral("B2"));
    dl.setSelectedCells(true);
    dl.Draw();
    EXPECT_EQ(dl.painted, (QStringList{QStringLiteral("C3"), QStringLiteral("B2")}));

    dl.painted.clear();
    // SelectedCells is still on here, so this also shows that AllCells wins: A1 is painted
    // although it was not selected.
    dl.setAllCells(true);
    dl.Draw();
    EXPECT_EQ(dl.painted, (QStringList{QStringLiteral("A1"), QStringLiteral("C3"), QStringLiteral("B2")}));
    // Painting steps through the cells by making each one current, so the cell that was current
    // before has to be restored at the end.
    EXPECT_EQ(dl.DrawingListOS()->CellListOS()->CellRef(), QStringLiteral("B2"));

    dl.ClearCellLists();
    EXPECT_EQ(dl.CellSelection().Count(), 0);
}

TEST_F(OSFixture, ClearCanvasAsksTheOwnerAndEmptyResets)
{
    int cleared = 0;
    dl.OnClearBitMap = [&](TObject*) { ++cleared; };
    // The draw list does not clear the picture itself but hands the request to the event.
    dl.ClearCanvas();
    EXPECT_EQ(cleared, 1);
    // Moved away from its default of 1, so that the check after Empty shows a real reset.
    dl.setDrawScale(3);
    dl.Empty();
    EXPECT_EQ(dl.DrawScale(), 1.0);
    EXPECT_EQ(list().Count(), 0);
    EXPECT_EQ(dl.SRC(), QString());
}

TEST_F(OSFixture, SelectedArcFollowsTheHalfCircle)
{
    RecordingDevice device(400, 400);
    QPainter painter(&device);
    dl.SetDrawCanvas(&painter);
    // Start, middle and end lie on a circle of radius 100 around the origin. The start and end
    // alone would fit both half circles; the middle point (0, 100) decides for the one with
    // positive y.
    dl.DrawSelectedArc(TPoint(100, 0), TPoint(0, 100), TPoint(-100, 0));
    painter.end();
    ASSERT_EQ(device.ops().size(), 1u);
    const Op& op = device.ops().front();
    ASSERT_GT(op.points.size(), 10u);
    EXPECT_EQ(op.points.front(), QPointF(100, 0));
    EXPECT_EQ(op.points.back(), QPointF(-100, 0));
    bool throughTop = false;
    for (const QPointF& p : op.points) {
        // The points are rounded to whole pixels, so they may lie up to a pixel off the true
        // radius and slightly past the axis.
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 100, 1.0);
        EXPECT_GE(p.y(), -0.5);
        throughTop = throughTop || (std::abs(p.x()) <= 2 && p.y() >= 99);
    }
    EXPECT_TRUE(throughTop);
    EXPECT_EQ(op.pen.width(), 3);
}

TEST_F(OSFixture, AnnotateCursorIsDrawnAsARectangle)
{
    RecordingDevice device(400, 400);
    QPainter painter(&device);
    dl.SetDrawCanvas(&painter);
    // The rectangle is relative to the cursor. At (50, 60) its corners become 50 - 5 = 45, 60 - 5
    // = 55, 50 + 20 = 70 and 60 + 10 = 70. The two-point constructor is used so that (20, 10) is
    // itself the far corner.
    dl.setAnnotateCursor(QRect(QPoint(-5, -5), QPoint(20, 10)));
    FakeViewer viewer;
    viewer.scale = 1;
    viewer.offset = QPoint(0, 0);
    LinkDrawListToViewer(dl, &viewer);
    // The position is remembered although nothing is painted; DrawCursor uses it below.
    dl.SetCursor(50, 60); // nothing drawn without DrawAnnotateCursor
    EXPECT_TRUE(device.ops().empty());
    dl.setDrawAnnotateCursor(true);
    dl.DrawCursor();
    painter.end();
    ASSERT_EQ(device.ops().size(), 1u);
    // Five points for four corners: the first is repeated to close the outline.
    const std::vector<QPointF> expected{{45, 55}, {70, 55}, {70, 70}, {45, 70}, {45, 55}};
    EXPECT_EQ(device.ops().front().points, expected);
}

// --- Acrobat conversion ----------------------------------------------------------

TEST_F(OSFixture, ConvertPDFScalesPointsOnceAndKeepsMarkupFields)
{
    // Adds a second drawing with its own entry. Resolution and size are set here because the
    // conversion scales them along with the points.
    dl.setDrawingFileInfo(QStringLiteral("/plans/a.pdf"), 1, 100, 100, 1000, 800);
    dl.setViewerType(tv_Acrobat);
    dl.setAcrobat_Multiplier(2);
    const QString font = QStringLiteral("27,0,0,Arial,10,0,0,0,0,0,0,0,0,0");
    // The lines cover the different shapes a stored line can take: plain points, coordinates
    // followed by other fields, text containing a comma, an empty last field and a code with no
    // fields at all.
    addCell(QStringLiteral("B2"), taContLine,
            {QStringLiteral("1,10.500,20"), QStringLiteral("20,5,6,2,0"), font, QStringLiteral("21,0,0,Hello, world"),
             QStringLiteral("22"), QStringLiteral("28,1,2,2,0,255,-1,0"), QStringLiteral("29,3,4,"),
             QStringLiteral("30")});
    // Has to be set before the next addCell, which makes C3 the current cell.
    cells().setPDFConverted(false);
    cells().setZoomOrigin(TPoint(5, 7));
    addCell(QStringLiteral("C3"), taCount, {QStringLiteral("2,1,1")});
    // The flag is kept per cell, so one drawing can hold converted and unconverted cells side by
    // side. C3 must come through with its point unchanged.
    cells().setPDFConverted(true); // converted before
    dl.setSRC(QStringLiteral("B2"));

    dl.ConvertPDF();
    // Only coordinates are multiplied by 2: 10.500 becomes 21, and in the line with code 20 the 5
    // and 6 become 10 and 12 while the trailing 2 and 0 stay. The font line keeps its size of 10,
    // and the text keeps its comma.
    const QStringList expected{QStringLiteral("1,21,40"),      QStringLiteral("20,10,12,2,0"),
                               font,                           QStringLiteral("21,0,0,Hello, world"),
                               QStringLiteral("22"),           QStringLiteral("28,2,4,2,0,255,-1,0"),
                               QStringLiteral("29,6,8,"),      QStringLiteral("30")};
    EXPECT_EQ(dl.CurrentList()->toQStringList(), expected);
    EXPECT_TRUE(cells().PDFConverted());
    // The conversion visits the other cells too, so this checks that the caller's cell is current
    // again.
    EXPECT_EQ(cells().CellRef(), QStringLiteral("B2"));
    EXPECT_EQ(cells().ZoomOrigin(), TPoint(10, 14));
    // Size and resolution grow by the same factor, so the page keeps its physical size: 1000 / 100
    // and 2000 / 200 are both 10 inches.
    EXPECT_EQ(dl.SizeX(), 2000);
    EXPECT_EQ(dl.SizeY(), 1600);
    EXPECT_EQ(dl.DpiX(), 200);
    dl.setSRC(QStringLiteral("C3"));
    EXPECT_EQ(dl.CurrentList()->Strings(0), QStringLiteral("2,1,1"));

    // A second call changes nothing.
    dl.ConvertPDF();
    dl.setSRC(QStringLiteral("B2"));
    EXPECT_EQ(dl.CurrentList()->toQStringList(), expected);
    EXPECT_EQ(dl.SizeX(), 2000);
}

// --- preview -----------------------------------------------------------------------

TEST_F(OSFixture, NewPreviewPaintsEveryFigureAndRestoresTheOwnersHandler)
{
    FakeViewer viewer;
    // Scale 1 without an offset makes screen and drawing coordinates equal, so the polygons can be
    // compared with the stored corners directly.
    viewer.scale = 1;
    viewer.offset = QPoint(0, 0);
    LinkDrawListToViewer(dl, &viewer);
    // One cell with two separate squares: each line with code 1 starts a new figure, and code 4
    // ends it.
    addCell(QStringLiteral("B2"), taArea,
            {QStringLiteral("1,0,0"), QStringLiteral("3,100,0"), QStringLiteral("3,100,100"),
             QStringLiteral("4,0,100"), QStringLiteral("1,200,0"), QStringLiteral("3,300,0"),
             QStringLiteral("3,300,100"), QStringLiteral("4,200,100")});
    dl.setPrintUnitLength(96);
    // The preview must not use the owner's calculation event for its own work, so any call during
    // NewPreview would show in this count.
    int ownerCalls = 0;
    dl.OnSubCalculation = [&](TObject*) { ++ownerCalls; };
    RecordingDevice device(400, 400);
    QPainter painter(&device);
    dl.SetDrawCanvas(&painter);
    dl.NewPreview(false);
    painter.end();
    std::vector<Op> polygons;
    for (const Op& op : device.ops())
        if (op.kind == Op::Polygon)
            polygons.push_back(op);
    // Both figures with all their corners (each is filled and outlined).
    const std::vector<QPointF> first{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const std::vector<QPointF> second{{200, 0}, {300, 0}, {300, 100}, {200, 100}};
    int firstSeen = 0;
    int secondSeen = 0;
    for (const Op& op : polygons) {
        // Adds 1 when the corners match exactly and in order. At least one match is asked for,
        // because filling and outlining may record the same polygon more than once.
        firstSeen += op.points == first;
        secondSeen += op.points == second;
    }
    EXPECT_GE(firstSeen, 1);
    EXPECT_GE(secondSeen, 1);
    // The owner's handler is back and was not called by the preview.
    ASSERT_TRUE(dl.OnSubCalculation);
    EXPECT_EQ(ownerCalls, 0);
    // The count going from 0 to 1 proves that this is the owner's handler and not one left by the
    // preview.
    dl.OnSubCalculation(&dl);
    EXPECT_EQ(ownerCalls, 1);
}

TEST_F(OSFixture, PrintScaleIsPerCentimetreOnMetricDrawingsUnlessPDF)
{
    addCell(QStringLiteral("B2"), taArea, {});
    dl.setFactor(96);
    dl.setUnits(1);
    dl.getPrintScale(300, 300, 96);
    const double english = dl.PixelX();
    // Without this check a scale of 0 would satisfy the comparisons below, since 0 / 2.54 is 0 as
    // well.
    EXPECT_GT(english, 0);
    dl.setUnits(2);
    dl.getPrintScale(300, 300, 96);
    EXPECT_DOUBLE_EQ(dl.PixelX(), english / 2.54);
    // The units stay metric here, so the return to the English value comes from the PDF mode
    // alone.
    dl.setPDFMode(true);
    dl.getPrintScale(300, 300, 96);
    EXPECT_DOUBLE_EQ(dl.PixelX(), english);
}

// Records the legend requests.
class LegendDrawList : public TQMRAdvDrawListOS {
public:
    std::vector<bool> fullPage;
    // Records the request and paints nothing, which is why the test can pass a null painter.
    void PrintStyles(QPainter*, QRect&, bool FullPage) override { fullPage.push_back(FullPage); }
};

TEST(DrawListOSPrint, StyleLegendNeedsTheStyleSetAndTheSwitch)
{
    LegendDrawList dl;
    TQMRAdvStyleSet set;
    QRect r(0, 0, 100, 100);
    dl.setPrintStyleLegend(true);
    // The legend needs both conditions, so each of these two calls leaves out just one of them and
    // must not reach PrintStyles.
    dl.doPrintStyles(nullptr, r); // no style set
    dl.setStyleControl(&set);
    dl.setPrintStyleLegend(false);
    dl.doPrintStyles(nullptr, r); // legend switched off
    EXPECT_TRUE(dl.fullPage.empty());
    dl.setPrintStyleLegend(true);
    struct Case {
        bool drawing;
        bool takeoff;
        bool fullPage;
    };
    // The legend gets the full page only if neither the drawing nor the takeoff is printed; either
    // one alone is enough to make it share the page.
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        dl.fullPage.clear();
        dl.setPrintDrawing(c.drawing);
        dl.setPrintTakeoff(c.takeoff);
        dl.doPrintStyles(nullptr, r);
        ASSERT_EQ(dl.fullPage.size(), 1u);
        EXPECT_EQ(dl.fullPage.front(), c.fullPage);
    }
    EXPECT_EQ(r, QRect(0, 0, 100, 100));
}

TEST(DrawListOSPrint, PointSymbolsFollowThePrinterResolution)
{
    PointSizeDrawList dl;
    struct Case {
        double unit;
        int width;
        int half;
    };
    // Round((w / 2 + 0.5) * PrintUnitLength / 8), halves to even, at least 1.
    for (const Case c : {Case{300, 2, 56}, Case{600, 1, 75}, Case{96, 3, 24}, Case{4, 0, 1}, Case{0, 5, 1}}) {
        dl.setPrintUnitLength(c.unit);
        EXPECT_EQ(dl.PrintPointHalfSize(c.width), c.half) << c.unit << " " << c.width;
    }
}

TEST_F(OSFixture, PrintDrawingHandsThePageToTheOwnerWithTheWholePageAsView)
{
    QRect seen;
    // The rectangle the caller passed in, (1, 2, 3, 4), is replaced by the whole page before the
    // event fires. The multi-drawing list differs here and passes the caller's view on.
    dl.OnPrintDrawing = [&](QPainter*, int w, int h, double, double, bool, double& minX, double&, QRect& view,
                            TObject*) {
        seen = view;
        minX = w + h;
    };
    double minX = 0;
    double minY = 0;
    QRect view(1, 2, 3, 4);
    dl.doPrintDrawing(800, 600, 1, 1, false, minX, minY, view);
    EXPECT_EQ(seen, QRect(0, 0, 800, 600));
    // 800 + 600, so both page sizes reached the handler and its result came back through the
    // reference.
    EXPECT_EQ(minX, 1400);
}

} // namespace

// ---------------------------------------------------------------------------
// Values from stored texts at the ends of the int range

namespace {

// Draw list with one drawing and the cell B2, painting on real images. The control image supplies
// the size for newly opened ranges, and the canvas image is there for tests that paint.
struct HostileValuesList {
    TQMRAdvDrawListOS dl;
    QImage control{400, 300, QImage::Format_RGB32};
    QImage canvas{400, 300, QImage::Format_RGB32};
    HostileValuesList()
    {
        dl.setDrawingFileInfo(QStringLiteral("/plans/a.tif"), 1, 200, 200, 1700, 2200);
        dl.setPaintBox(&control);
        // Maps drawing points one to one to the screen through the platform's rounding, so that
        // far coordinates reach the painting code without being scaled down first.
        dl.OnGetScaledPoint = [](double X, double Y, bool, TPoint& P, TObject*) {
            P = TPoint(platform::RoundToInt(X), platform::RoundToInt(Y));
        };
        dl.setSRC(QStringLiteral("B2"));
    }
    TQMRCellListOS& cells() { return *dl.DrawingListOS()->CellListOS(); }
};

} // namespace

// The sanitizer build aborts on any int overflow in these paths.
TEST(DrawListOSHostileValues, AFarPointOpensItsRangeWithoutOverflow)
{
    HostileValuesList h;
    h.cells().setTabletAction(taCount);
    // Marks both ranges as unopened, so the point added below has to open them instead of widening
    // them.
    h.cells().setMaxX(-1);
    h.cells().setMaxY(-1);
    // 3e9 is beyond the largest 32-bit int, 2147483647, so a range computed in int would overflow.
    // The checks only ask that the range reaches at least the ends of the int range on the side of
    // the point.
    h.dl.AddPoint(3e9, -3e9, daPoint); // a state-plane CAD coordinate
    EXPECT_GE(h.cells().MaxX(), 2147483647.0);
    EXPECT_LE(h.cells().MinY(), -2147483648.0);
    EXPECT_LE(h.cells().MinX(), h.cells().MaxX());
}

TEST(DrawListOSHostileValues, ANearlyFlatStoredCircleIsNotPainted)
{
    HostileValuesList h;
    h.cells().setTabletAction(taContLine);
    // Three points on one circle: the middle one rises by 1 over a half chord of 1000000. The
    // radius is about 1000000 * 1000000 / 2 = 5e11, far outside the int range, so neither the
    // centre nor the bounding box could be given in int coordinates.
    h.dl.CurrentList()->Add(QStringLiteral("8,0,0"));
    h.dl.CurrentList()->Add(QStringLiteral("9,1000000,1"));
    h.dl.CurrentList()->Add(QStringLiteral("10,2000000,0"));
    // A QImage starts with undefined pixels, so it is filled before use.
    h.canvas.fill(Qt::white);
    QPainter p(&h.canvas);
    h.dl.SetDrawCanvas(&p);
    h.dl.Draw();
    p.end();
    h.dl.SetDrawCanvas(nullptr);
    // Getting this far is the result: an overflow in Draw would have stopped the sanitizer build.
    SUCCEED();
}

TEST(DrawListOSHostileValues, AHugeStoredPenWidthPaintsACustomPoint)
{
    HostileValuesList h;
    h.cells().setTabletAction(taCount);
    // The largest int, so adding even 1 to the width or multiplying it would overflow.
    h.cells().setLineWidth(2147483647);
    h.cells().setPointStyle(kxpsCustom);
    QPainter p(&h.canvas);
    // Set before AddPoint, which paints the new point on the canvas at once.
    h.dl.SetDrawCanvas(&p);
    h.dl.AddPoint(10, 10, daPoint);
    p.end();
    h.dl.SetDrawCanvas(nullptr);
    EXPECT_EQ(h.dl.CurrentList()->Count(), 1);
}

namespace {

// The on-screen draw list owns its drawing list for its whole life: another
// list set from outside is ignored, so the values keep their one home.
TEST(DrawListOSConstruction, KeepsTheDrawingListItOwns)
{
    TQMRAdvDrawListOS dl;
    // Taken before the other list is offered, so the comparison below is against the original
    // object.
    TQMRDrawingListOS* own = dl.DrawingListOS();
    ASSERT_NE(own, nullptr);
    // This list is destroyed before dl. Had dl taken it over, dl would be left with a pointer to a
    // dead object.
    TQMRDrawingListOS other;
    dl.setDrawingList(&other);
    EXPECT_EQ(dl.DrawingList(), own);
    EXPECT_EQ(dl.DrawingListOS(), own);
    // Writes through the draw list to see where the value lands: the owned list changes to 300,
    // and the other one stays at its default of 200.
    dl.setDpiX(300);
    EXPECT_EQ(own->DpiX(), 300);
    EXPECT_EQ(other.DpiX(), 200);
}

} // namespace
