// The draw list core: cell selection, accessors and coordinate transforms.
#include "takeoff_model/draw_list.h"
#include "common/kernel_state_guard.h"
#include "tests/takeoff_model/stub_draw_list.h"
#include "takeoff_model/drawing_list.h"

#include "common/qstring_printer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The smallest concrete draw list: it works on a drawing list of its own (or
// none) and records what the base class asks of it.
class CoreTestDrawList : public StubDrawList {
public:
    // With false there is no drawing list at all, and the base class must answer from its own
    // fields.
    explicit CoreTestDrawList(bool withDrawingList = true)
    {
        if (withDrawingList)
            setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>());
    }
    // Needs a list built with a drawing list; without one this would dereference null.
    TQMRDrawingListOS& os() { return static_cast<TQMRDrawingListOS&>(*DrawingList()); }

    // The drawing list's value wins when there is one; the own field answers only without it.
    bool RoundUp() const override { return DrawingList() ? DrawingList()->RoundUp() : ownRoundUp; }
    void setRoundUp(bool v) override
    {
        if (DrawingList())
            DrawingList()->setRoundUp(v);
        // Written in both cases, so the own field stays in step with the drawing list.
        ownRoundUp = v;
    }
    // Counts redraw requests instead of painting, which lets tests prove that a setter redrew once
    // or not at all.
    void Draw() override { ++draws; }


    // View state the on-screen subclass keeps.
    void setView(double orgX, double orgY, double drawScale, bool rotate)
    {
        storeOrgX(orgX);
        storeOrgY(orgY);
        storeDrawScale(drawScale);
        storeRotated(rotate);
    }

    bool ownRoundUp = false;
    int draws = 0;
};

// A draw list on a project with one drawing and the current cell B7.
struct CoreFixture : ::testing::Test {
    // Declared first: the kernel is set before the fixture is built and reset after it is gone.
    testsupport::KernelStateGuard kernel{1e-5};
    // The handlers are installed before the first setSRC, so selecting B7 already counts: each
    // test starts with changeCell and getStyle at 1.
    void SetUp() override
    {
        dl.os().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        dl.OnChangeCell = [this](TObject*) { ++changeCell; };
        dl.OnGetStyle = [this](TObject*) { ++getStyle; };
        dl.OnSetEdit = [this](TObject*) { ++edits; };
        dl.setSRC(QStringLiteral("Plan 1!$B$7"));
    }

    // Looked up again on each call instead of being kept, so it follows whatever list the drawing
    // list currently returns.
    TQMRCustomCellList& cells() { return *dl.os().celllist(); }

    CoreTestDrawList dl;
    int changeCell = 0;
    int getStyle = 0;
    int edits = 0;
};

TEST(DrawListParseCellRef, SplitsSheetAndRowColumn)
{
    // The split is at the last exclamation mark, so "A!B!$C$2" gives the sheet "A!B". Dollar signs
    // are dropped from the cell part, and a reference without a mark has an empty sheet.
    struct Case {
        const char* ref;
        const char* sheet;
        const char* rowCol;
    };
    const Case cases[] = {
        {"Plan 1!$B$7", "Plan 1", "B7"}, {"A!B!$C$2", "A!B", "C2"}, {"C2", "", "C2"},
        {"Sheet1!$AB$12", "Sheet1", "AB12"}, {"", "", ""},         {"Sheet1!", "Sheet1", ""},
    };
    for (const Case& c : cases) {
        // Starts with a value so that the cases with an empty sheet prove the output is
        // overwritten, not just left alone.
        QString sheet = QStringLiteral("old");
        QString rowCol;
        TQMRCustomDrawList::ParseCellRef(QString::fromUtf8(c.ref), sheet, rowCol);
        EXPECT_EQ(sheet, QString::fromUtf8(c.sheet)) << c.ref;
        EXPECT_EQ(rowCol, QString::fromUtf8(c.rowCol)) << c.ref;
    }
}

TEST(DrawListCoordinates, PointRXYConvertsThroughResolutionAndUnits)
{
    // Each point is divided by the resolution and then converted if the axis unit differs from the
    // wanted one. 254 / 100 = 2.54 centimetres is 1 inch; read as inches for metric output it is
    // 2.54 * 2.54 = 6.4516.
    struct Case {
        int units;
        int axUnitsX;
        int axUnitsY;
        double x, y, res;
        double rx, ry;
    };
    const Case cases[] = {
        {1, 2, 2, 254, 0, 100, 1.0, 0},        // centimetre resolution, English units
        {2, 1, 1, 254, 0, 100, 6.4516, 0},     // inch resolution, metric units
        {1, 1, 1, 150, 250, 100, 1.5, 2.5},    // inch resolution, English units: no conversion
        {3, 2, 1, 254, 254, 100, 1.0, 2.54},   // engineering units convert each axis by its own flag
        {2, 2, 2, 150, 250, 100, 1.5, 2.5},    // centimetres stay centimetres
        {1, 0, 0, 1, 1, 3, 0.3333, 0.3333},    // rounded to 4 decimals
    };
    for (const Case& c : cases) {
        // A new list without a drawing list for each case, so units and axis flags come only from
        // the values set here.
        CoreTestDrawList dl(false);
        dl.setUnits(c.units);
        dl.XAxis()->axUnits = static_cast<std::uint16_t>(c.axUnitsX);
        dl.YAxis()->axUnits = static_cast<std::uint16_t>(c.axUnitsY);
        dl.setXRes(c.res);
        dl.setYRes(c.res);
        const RXYCoord r = dl.PointRXY(TQMRRealPoint{c.x, c.y});
        EXPECT_DOUBLE_EQ(r.X, c.rx) << c.units << " " << c.x;
        EXPECT_DOUBLE_EQ(r.Y, c.ry) << c.units << " " << c.y;

        // unRXY takes the real coordinates back to drawing coordinates.
        double dx = 0;
        double dy = 0;
        dl.unRXY(r.X, r.Y, dx, dy);
        // The way back can't be exact because PointRXY rounded to 4 decimals: 0.3333 * 3 gives
        // 0.9999, not 1.
        EXPECT_NEAR(dx, c.x, 0.01);
        EXPECT_NEAR(dy, c.y, 0.01);
    }
}

TEST(DrawListCoordinates, LongPointRXYDoesNotRound)
{
    CoreTestDrawList dl(false);
    // A resolution of 3 gives endless decimals, so a rounded result could not equal 1.0 / 3.
    dl.setXRes(3);
    dl.setYRes(3);
    const RXYCoord r = dl.LongPointRXY(TPoint(1, 2));
    EXPECT_DOUBLE_EQ(r.X, 1.0 / 3);
    EXPECT_DOUBLE_EQ(r.Y, 2.0 / 3);
    // MakeRXY reads a point line (4 decimals) and converts it.
    const RXYCoord m = dl.MakeRXY(QStringLiteral("3,1.00004,2"));
    // Unlike LongPointRXY, this path does round: 2 / 3 comes back as 0.6667.
    EXPECT_DOUBLE_EQ(m.X, 0.3333);
    EXPECT_DOUBLE_EQ(m.Y, 0.6667);
}

TEST_F(CoreFixture, SrcSelectsOrCreatesTheCell)
{
    EXPECT_EQ(dl.SRC(), QStringLiteral("Plan 1!$B$7"));
    EXPECT_EQ(cells().Count(), 1);
    EXPECT_EQ(cells().CellRef(), QStringLiteral("B7"));
    EXPECT_EQ(changeCell, 1);
    EXPECT_EQ(getStyle, 1); // a new cell asks for its style

    // The same reference again does nothing.
    dl.setSRC(QStringLiteral("Plan 1!$B$7"));
    // Still 1 from the fixture's own selection, so the repeated reference fired no event.
    EXPECT_EQ(changeCell, 1);

    // Another cell, then back to the first: found, not created again.
    dl.setSRC(QStringLiteral("Plan 1!$C$3"));
    dl.setSRC(QStringLiteral("Plan 1!$B$7"));
    EXPECT_EQ(cells().Count(), 2);
    EXPECT_EQ(cells().CellRef(), QStringLiteral("B7"));
    // One change each for the fixture, C3 and the return to B7. Styles were asked for only twice
    // because B7 already existed.
    EXPECT_EQ(changeCell, 3);
    EXPECT_EQ(getStyle, 2);

    // "**" always selects again.
    dl.setSRC(QStringLiteral("**"));
    dl.setSRC(QStringLiteral("**"));
    EXPECT_EQ(changeCell, 5);
    // Both selections raised the change event, yet only the first added a cell; the second found
    // it again.
    EXPECT_EQ(cells().Count(), 3);

    // An empty reference selects nothing.
    dl.setSRC(QString());
    // The stored reference is cleared without a change event.
    EXPECT_EQ(changeCell, 5);
    EXPECT_EQ(dl.SRC(), QString());
}

TEST_F(CoreFixture, SrcResetsTheViewScale)
{
    // A scale other than 1 is needed first, or the reset could not be seen.
    dl.setView(0, 0, 2.5, false);
    dl.setSRC(QStringLiteral("Plan 1!$C$3"));
    EXPECT_EQ(dl.DrawScale(), 1.0);
}

TEST_F(CoreFixture, NewCellInheritsScaleWhenVersioned)
{
    // Without a text version the draw list's own scale is not handed on.
    dl.setSRC(QStringLiteral("C1"));
    EXPECT_EQ(cells().Scale(), QString());

    // With a version set, new cells take over the draw list's scale and factor.
    dl.setVersion(4);
    dl.setScale(QStringLiteral("1/8\" = 1'"));
    // An eighth of an inch for 12 inches is 12 / 0.125 = 96.
    dl.setFactor(96);
    dl.setSRC(QStringLiteral("D1"));
    EXPECT_EQ(cells().CellRef(), QStringLiteral("D1"));
    EXPECT_EQ(cells().Scale(), QStringLiteral("1/8\" = 1'"));
    EXPECT_EQ(cells().Factor(), 96);

    // A selected cell with a scale of its own hands it to the draw list.
    cells().setScale(QStringLiteral("1:50"));
    cells().setFactor(50);
    // Another cell has to be selected in between, because setting the current reference again does
    // nothing.
    dl.setSRC(QStringLiteral("C1"));
    dl.setSRC(QStringLiteral("D1"));
    EXPECT_EQ(dl.Scale(), QStringLiteral("1:50"));
    EXPECT_EQ(dl.Factor(), 50);
}

TEST_F(CoreFixture, ChangeSrcSelectsTheFirstPoint)
{
    // Two points with different actions, so the check below can tell the first from the one added
    // last.
    cells().pointlist()->AddPoint(daMove, TQMRRealPoint{1, 2});
    cells().pointlist()->AddPoint(daLine, TQMRRealPoint{3, 4});
    dl.setSRC(QStringLiteral("C1"));
    dl.setSRC(QStringLiteral("Plan 1!$B$7"));
    // Asserted, not just expected, because the next lines dereference the list.
    ASSERT_NE(dl.CurrentList(), nullptr);
    EXPECT_EQ(dl.CurrentList()->Index(), 0);
    EXPECT_EQ(dl.CurrentList()->Action(), daMove);
}

TEST_F(CoreFixture, GetActionReadsTheFirstField)
{
    TQMRPointList* list = dl.CurrentList();
    list->AddPoint(daNegMove, TQMRRealPoint{1, 2});
    // A raw line whose first field is no number; it must read as daNone without an exception.
    list->Add(QStringLiteral("x,1,2"));
    EXPECT_EQ(dl.GetAction(0), daNegMove);
    EXPECT_EQ(dl.GetAction(1), daNone);
    try {
        // The list holds two entries, so 2 is the first index past the end.
        dl.GetAction(2);
        FAIL() << "no exception";
    } catch (const eCellRefException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid Point List index"));
    }
}

TEST_F(CoreFixture, TabletActionGoesToTheCellList)
{
    EXPECT_EQ(dl.TabletAction(), taNone);
    dl.setTabletAction(taArea);
    // The value is stored in the cell list, and the draw list's getter reads it back from there.
    EXPECT_EQ(cells().TabletAction(), taArea);
    EXPECT_EQ(dl.TabletAction(), taArea);
}

TEST(DrawListAccessors, WithoutDrawingListTheOwnFieldsAnswer)
{
    // No drawing list here, so each value has to survive in the draw list's own fields.
    CoreTestDrawList dl(false);
    int edits = 0;
    dl.OnSetEdit = [&](TObject*) { ++edits; };
    EXPECT_EQ(dl.CurrentList(), nullptr);
    EXPECT_EQ(dl.TabletAction(), taNone);
    dl.setScale(QStringLiteral("1:100"));
    dl.setYScale(QStringLiteral("1:50"));
    dl.setFactor(100);
    dl.setFactorY(50);
    dl.setUnits(2);
    dl.setLineColor(255);
    dl.setDualScale(true);
    // Scale, YScale, Factor, FactorY, Units and LineColor make six edits.
    EXPECT_EQ(edits, 6); // every setter but DualScale
    dl.setScale(QStringLiteral("1:100"));
    dl.setFactor(100);
    EXPECT_EQ(edits, 6); // equal values change nothing
    EXPECT_EQ(dl.Scale(), QStringLiteral("1:100"));
    EXPECT_EQ(dl.YScale(), QStringLiteral("1:50"));
    EXPECT_EQ(dl.Factor(), 100);
    EXPECT_EQ(dl.FactorY(), 50);
    EXPECT_EQ(dl.Units(), 2);
    EXPECT_EQ(dl.LineColor(), 255);
    EXPECT_TRUE(dl.DualScale());
    // The style setters need a cell list.
    dl.setRounding(3);
    dl.setLineWidth(4);
    EXPECT_EQ(dl.Rounding(), 0);
    EXPECT_EQ(edits, 6);
}

TEST_F(CoreFixture, SettersPassValuesToTheDrawingList)
{
    // Setting up the fixture may already have reported edits, so the count starts afresh.
    edits = 0;
    dl.setScale(QStringLiteral("1:20"));
    dl.setFactor(20);
    dl.setUnits(2);
    EXPECT_EQ(edits, 3);
    EXPECT_EQ(dl.os().Scale(), QStringLiteral("1:20"));
    // The scale reaches the current cell as well as the drawing list.
    EXPECT_EQ(cells().Scale(), QStringLiteral("1:20"));
    EXPECT_EQ(dl.os().Factor(), 20);
    EXPECT_EQ(dl.Units(), 2);

    dl.setRounding(3);
    // The same value again must not report an edit: 3 from above plus rounding, line width, fill,
    // point and line style make 8.
    dl.setRounding(3);
    dl.setLineWidth(5);
    dl.setFillStyle(7);
    dl.setPointStyle(kxpsBox);
    dl.setLineStyle(platform::psDot);
    EXPECT_EQ(edits, 8);
    EXPECT_EQ(cells().Rounding(), 3);
    EXPECT_EQ(dl.Rounding(), 3);
    EXPECT_EQ(dl.LineWidth(), 5);
    EXPECT_EQ(dl.FillStyle(), 7);
    EXPECT_EQ(dl.PointStyle(), kxpsBox);
    EXPECT_EQ(dl.LineStyle(), platform::psDot);
}

TEST_F(CoreFixture, UnitsOfZeroFallBackToTheOwnField)
{
    dl.setUnits(3); // own field and drawing list
    // Zero in the cell means that no units are set, so the getter returns the own 3; any other
    // cell value, such as the 2 below, takes precedence.
    cells().setUnits(0);
    EXPECT_EQ(dl.Units(), 3);
    cells().setUnits(2);
    EXPECT_EQ(dl.Units(), 2);
}

TEST(DrawListAccessors, AdjFactorFollowsDualScale)
{
    CoreTestDrawList dl(false);
    dl.setAdjFactor(2);
    // Without dual scale there is a single factor, and the Y getter returns the same value as the
    // X one.
    EXPECT_EQ(dl.AdjFactor(), 2);
    EXPECT_EQ(dl.AdjFactorY(), 2);
    dl.setAdjFactorY(5); // ignored without dual scale
    EXPECT_EQ(dl.AdjFactorY(), 2);
    dl.setDualScale(true);
    // Once dual scale is on, the two factors are stored and read separately.
    dl.setAdjFactor(3);
    dl.setAdjFactorY(4);
    EXPECT_EQ(dl.AdjFactor(), 3);
    EXPECT_EQ(dl.AdjFactorY(), 4);
}

TEST(DrawListAccessors, DecimalSeparatorChoosesTheResultFormat)
{
    CoreTestDrawList dl(false);
    // 2 selects a decimal comma with a dot for thousands, and 1 the reverse.
    dl.setDecimalSeparator(2);
    EXPECT_EQ(dl.LocaleSettings().DecimalSeparator, u',');
    EXPECT_EQ(dl.LocaleSettings().ThousandSeparator, u'.');
    dl.setDecimalSeparator(7); // stored, nothing else
    EXPECT_EQ(dl.DecimalSeparator(), 7);
    // Still the comma chosen by 2: an unknown code is remembered but leaves the number format
    // alone.
    EXPECT_EQ(dl.LocaleSettings().DecimalSeparator, u',');
    dl.setDecimalSeparator(1);
    EXPECT_EQ(dl.LocaleSettings().DecimalSeparator, u'.');
    EXPECT_EQ(dl.LocaleSettings().ThousandSeparator, u',');
}

TEST(DrawListAccessors, ShowPointsRedrawsOnChangeOnly)
{
    CoreTestDrawList dl(false);
    int status = 0;
    dl.OnStatusChange = [&](TObject* s) {
        EXPECT_EQ(s, &dl);
        ++status;
    };
    // Set beforehand so that the later taNone proves that switching points on cleared it.
    dl.setShowPointAction(taArea);
    dl.setShowPoints(false);
    // Points were off already, so setting false is no change and must not redraw.
    EXPECT_EQ(dl.draws, 0);
    dl.setShowPoints(true);
    EXPECT_EQ(dl.draws, 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(dl.ShowPointAction(), taNone);

    dl.setShowPointAction(taCount);
    // Starting to edit an object drops the point action as well.
    dl.setEditObject(true);
    EXPECT_EQ(dl.ShowPointAction(), taNone);
}

TEST(DrawListAccessors, DefaultsAfterConstruction)
{
    CoreTestDrawList dl(false);
    EXPECT_EQ(dl.SelectionColor(), 0xFFFF00);
    EXPECT_EQ(dl.NumDecimals(), 2);
    EXPECT_FALSE(dl.PrintDrawing());
    EXPECT_TRUE(dl.PrintTakeoff());
    EXPECT_FALSE(dl.PrintMarkup());
    EXPECT_FALSE(dl.ShowPoints());
    EXPECT_EQ(dl.ShowPointAction(), taNone);
    EXPECT_EQ(dl.EditPointList(), nullptr);
    // Checked before use: the annotation has to exist from construction on, even without a drawing
    // list.
    ASSERT_NE(dl.Annotation(), nullptr);
    EXPECT_TRUE(dl.Annotation()->CellAnnotation());
}

TEST_F(CoreFixture, MessageHandlerIsSharedWithTheDrawingList)
{
    int seen = 0;
    dl.setOnMessageEvent([&](const QString&, const QString&, TMsgDlgType, TMsgDlgButtons, int, TMsgDlgBtn, int&,
                             TObject*) { ++seen; });
    // The setter must hand the handler on to the drawing list. This is asserted because calling an
    // empty std::function throws.
    ASSERT_TRUE(static_cast<bool>(dl.os().OnMessageEvent));
    int r = 0;
    // Raised from the drawing list's side, it must arrive at the handler given to the draw list.
    dl.os().OnMessageEvent(QString(), QString(), mtWarning, {}, 0, mbOK, r, nullptr);
    EXPECT_EQ(seen, 1);
}

TEST_F(CoreFixture, ExtendRangeWidensTheCellRange)
{
    QImage control(400, 300, QImage::Format_RGB32);
    dl.setLinkedControl(&control);
    // Off to begin with, so the later check proves that widening the range asks for a redraw.
    dl.setRedraw(false);

    // Minimum above maximum marks an empty range, here with the 32-bit integer limits. The first
    // point then yields 0 to 400 on this control, 400 pixels wide.
    cells().setMinX(2147483647.0);
    cells().setMaxX(-2147483648.0);
    dl.ExtendRangeX(100);
    EXPECT_EQ(cells().MinX(), 0);
    EXPECT_EQ(cells().MaxX(), 400);
    EXPECT_TRUE(dl.Redraw());
    dl.ExtendRangeX(500);
    // A point outside the range moves that end 10% beyond it: 500 becomes 550, and -100 below
    // becomes -110.
    EXPECT_EQ(cells().MaxX(), 550);
    dl.ExtendRangeX(-100);
    EXPECT_EQ(cells().MinX(), -110);

    cells().setMaxY(-2147483648.0);
    dl.ExtendRangeY(50);
    EXPECT_EQ(cells().MaxY(), 250);
    EXPECT_EQ(cells().MinY(), -50);

    // An empty range (the largest Double and its negative): the first point
    // widens it by 10% either way.
    cells().setMinX(std::numeric_limits<double>::max());
    cells().setMaxX(-std::numeric_limits<double>::max());
    dl.ExtendRangeX(100);
    // 100 less 10% is 90 and 100 plus 10% is 110; this empty range does not lead to the 0 to 400
    // seen above.
    EXPECT_EQ(cells().MinX(), 90);
    EXPECT_EQ(cells().MaxX(), 110);
}

TEST_F(CoreFixture, RealToScreenMapsFromTheCellMinimum)
{
    QImage control(400, 300, QImage::Format_RGB32);
    dl.setLinkedControl(&control);
    cells().setMinX(10);
    cells().setMinY(20);
    dl.setView(5, 7, 0.5, false);
    // For X the cell minimum is taken off, the rest scaled and the origin added: (110.9 - 10) *
    // 0.5 + 5 = 55.45, which gives 55.
    EXPECT_EQ(dl.RealToScreen(110.9, 121), TPoint(55, 343));
    EXPECT_EQ(dl.RealToScreenX(110.9), 55);
    EXPECT_EQ(dl.RealToScreenY(121), 343);
    dl.setView(5, 7, 0.5, true);
    // A rotated view swaps the two screen coordinates.
    EXPECT_EQ(dl.RealToScreen(110.9, 121), TPoint(343, 55));

    // The annotation painter maps points the same way.
    TPoint p;
    dl.Annotation()->OffsetScalePointEvent(110.9, 121, p, nullptr);
    EXPECT_EQ(p, TPoint(343, 55));
}

TEST_F(CoreFixture, GetCellExtentsWidensByTheCellPoints)
{
    TQMRPointList* list = dl.CurrentList();
    double minX = 0, maxX = 10, minY = 0, maxY = 10;
    // The extents are both input and output, so with no points they must come back as they were
    // given.
    dl.GetCellExtents(minX, maxX, minY, maxY); // no points: unchanged
    EXPECT_EQ(maxX, 10);

    list->AddPoint(daMove, TQMRRealPoint{-5, 3});
    list->AddPoint(daLine, TQMRRealPoint{40, 60});
    list->setIndex(0);
    dl.GetCellExtents(minX, maxX, minY, maxY);
    EXPECT_EQ(minX, -5);
    // The upper ends go one unit past the furthest point, 40 + 1 and 60 + 1. The lower ends take
    // the point itself, and only if it is smaller: -5 replaces 0, but 3 does not.
    EXPECT_EQ(maxX, 41);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 61);
}

TEST_F(CoreFixture, ClearAndEmptyResetTheCellReference)
{
    dl.setJob(QStringLiteral("Job"));
    dl.setLocation(QStringLiteral("North"));
    dl.setMeasurement(QStringLiteral("ft"));
    dl.setCreationVersion(3);
    dl.setView(0, 0, 3, false);
    // Empty drops the cell reference, the view scale and the creation version but keeps the job
    // data.
    dl.Empty();
    EXPECT_EQ(dl.SRC(), QString());
    EXPECT_EQ(dl.DrawScale(), 1.0);
    EXPECT_EQ(dl.CreationVersion(), 0);
    EXPECT_EQ(dl.Job(), QStringLiteral("Job"));
    // Clear goes further and also wipes job, location and measurement.
    dl.Clear();
    EXPECT_EQ(dl.Job(), QString());
    EXPECT_EQ(dl.Location(), QString());
    EXPECT_EQ(dl.Measurement(), QString());
    // Neither touches the lists.
    EXPECT_EQ(cells().Count(), 1);
}

TEST_F(CoreFixture, ClearCellListsKeepsTheDrawings)
{
    // An action and a point are set first so that there is something for the clearing to remove.
    dl.setTabletAction(taArea);
    dl.CurrentList()->AddPoint(daMove, TQMRRealPoint{1, 1});
    dl.ClearCellLists();
    EXPECT_EQ(dl.os().Count(), 1);
    EXPECT_EQ(cells().Count(), 0);
    EXPECT_EQ(dl.TabletAction(), taNone);
    // With no cells left there is no current point list, so callers have to be ready for null
    // after this call.
    EXPECT_EQ(dl.CurrentList(), nullptr);
}

} // namespace
