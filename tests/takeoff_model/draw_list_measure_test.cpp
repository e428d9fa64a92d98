// Measurement: counts, lengths, areas, rounding and the polygon helpers.
#include "takeoff_model/draw_list.h"
#include "takeoff_model/arc_expansion.h"
#include "tests/takeoff_model/stub_draw_list.h"
#include "takeoff_model/drawing_list.h"

#include "common/test_support.h"
#include "common/kernel_state_guard.h"
#include "common/qstring_printer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

class MeasureTestDrawList : public StubDrawList {
public:
    MeasureTestDrawList() { setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>()); }
    TQMRDrawingListOS& os() { return static_cast<TQMRDrawingListOS&>(*DrawingList()); }

    bool RoundUp() const override { return DrawingList()->RoundUp(); }
    void setRoundUp(bool v) override { DrawingList()->setRoundUp(v); }
};

struct Message {
    QString caption;
    QString text;
};

// A cell measured at 100 drawing units per inch, English units, factors 1.
struct MeasureFixture : ::testing::Test {
    // Declared first: the kernel is set before the fixture is built and reset after it is gone.
    testsupport::KernelStateGuard kernel{1e-5};
    void SetUp() override
    {
        dl.os().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        dl.setSRC(QStringLiteral("Sheet1!$B$2"));
        dl.setXRes(100);
        dl.setYRes(100);
        dl.XAxis()->axUnits = 1;
        dl.YAxis()->axUnits = 1;
        dl.setAdjFactor(1);
        dl.setDecimalSeparator(1);
    }

    TQMRPointList& list() { return *dl.CurrentList(); }
    TQMRCustomCellList& cells() { return *dl.os().celllist(); }
    void add(TDrawAction a, double x, double y) { list().AddPoint(a, TQMRRealPoint{x, y}); }
    void square(double x0, double y0, double side, TDrawAction start = daMove)
    {
        add(start, x0, y0);
        add(daLine, x0 + side, y0);
        add(daLine, x0 + side, y0 + side);
        add(daLine, x0, y0 + side);
        add(daClose, x0, y0);
    }
    void logMessages()
    {
        dl.setOnMessageEvent([this](const QString& c, const QString& t, TMsgDlgType type, TMsgDlgButtons b, int help,
                                    TMsgDlgBtn def, int&, TObject* sender) {
            EXPECT_EQ(type, mtWarning);
            EXPECT_EQ(b, TMsgDlgButtons{mbOK});
            EXPECT_EQ(help, 0);
            EXPECT_EQ(def, mbRetry);
            EXPECT_EQ(sender, &dl);
            messages.push_back({c, t});
        });
    }
    void logSubTotals()
    {
        dl.setPrintMeasure(true);
        dl.OnSubCalculation = [this](TObject*) {
            subTotals.push_back(dl.digSubTotalString());
            centres.push_back(dl.digAveCoord());
        };
    }

    MeasureTestDrawList dl;
    std::vector<Message> messages;
    std::vector<QString> subTotals;
    std::vector<TQMRRealPoint> centres;
};

// ---------------------------------------------------------------------------
// Counts

TEST_F(MeasureFixture, CountAddsNegativePoints)
{
    add(daPoint, 1, 1);
    add(daPoint, 2, 2);
    add(daNegPoint, 3, 3);
    add(daPoint, 4, 4);
    add(daAnnotateStart, 5, 5);
    EXPECT_EQ(dl.CalcCount(), 1);
    EXPECT_EQ(dl.CalcCountValue(), 4);
    EXPECT_EQ(dl.CalcCountString(), QStringLiteral("4"));
    // digCount counts every line but annotation lines.
    EXPECT_EQ(dl.digCount(), 4);
    EXPECT_EQ(dl.digCountString(), QStringLiteral("4"));
}

// ---------------------------------------------------------------------------
// Rounding

TEST_F(MeasureFixture, RoundLengthByUnitsAndRoundingCode)
{
    struct Case {
        int units;
        int rounding;
        bool up;
        double in;
        double out;
    };
    const Case cases[] = {
        {1, 0, false, 10.26, 10.26},
        {1, 1, false, 10.26, 10},
        {1, 2, false, 10.26, 10.5},
        {1, 3, false, 10.26, 10.333333333333334},
        {1, 4, false, 10.26, 10.25},
        {1, 5, false, 10.26, 10},          // n 1.5: round(15.39) / 1.5
        {1, 6, false, 10.26, 10.25},
        {1, 7, false, 10.26, 10},
        {3, 2, false, 10.26, 10.5},
        {2, 1, false, 10.26, 10},
        {2, 2, false, 10.26, 10.5},
        {2, 3, false, 10.26, 10.3},
        {2, 4, false, 10.264, 10.26},
        {2, 5, false, 10.26, 10.26},        // no metric step 5: unchanged
        {1, 8, false, 10.26, 10.26},        // unknown code: unchanged
        {1, 1, false, 2.5, 2},              // plain rounding keeps halves to even
        {1, 1, false, 3.5, 4},
        {1, 1, true, 2.0, 2},               // round up: exact multiples stay
        {1, 1, true, 3.0, 3},
        {1, 1, true, 2.0000000001, 2},      // floating-point noise does not move up
        {1, 1, true, 2.01, 3},
        {1, 1, true, 2.5, 3},
        {1, 2, true, 10.26, 10.5},
        {1, 6, true, 10.26, 10.333333333333334},
        {2, 3, true, 10.21, 10.3},
        {2, 3, true, 10.3, 10.3},
    };
    for (const Case& c : cases) {
        dl.setUnits(c.units);
        cells().setUnits(c.units);
        dl.setRounding(c.rounding);
        dl.setRoundUp(c.up);
        EXPECT_DOUBLE_EQ(dl.RoundLength(c.in), c.out)
            << "units " << c.units << " rounding " << c.rounding << " up " << c.up << " in " << c.in;
    }
}

// ---------------------------------------------------------------------------
// Distances and lengths

TEST_F(MeasureFixture, DualDistanceScalesEachAxis)
{
    EXPECT_DOUBLE_EQ(dl.DualDistance(RXYCoord{0, 0}, RXYCoord{3, 4}), 5);
    dl.setDualScale(true);
    dl.setAdjFactor(2);
    dl.setAdjFactorY(3);
    EXPECT_NEAR(dl.DualDistance(RXYCoord{0, 0}, RXYCoord{3, 4}), std::sqrt(36.0 + 144.0), 1e-9);
    // Skewed axes at 45 degrees: (2, 0) is one unit along each axis.
    dl.setAdjFactor(1);
    dl.setAdjFactorY(1);
    dl.setScaleSkew(kPi / 4);
    EXPECT_NEAR(dl.DualDistance(RXYCoord{0, 0}, RXYCoord{2, 0}), 2, 1e-9);
}

TEST_F(MeasureFixture, SegmentLengthOfFirstLineIsZero)
{
    add(daMove, 0, 0);
    add(daLine, 300, 400);
    dl.setNumDecimals(3);
    EXPECT_EQ(dl.SegmentLength(0, false), 0);
    EXPECT_EQ(dl.SegmentLength(2, false), 0);
    EXPECT_EQ(dl.SegmentLength(-1, false), 0);
    EXPECT_DOUBLE_EQ(dl.SegmentLength(1, true), -5);
    EXPECT_EQ(dl.digSegmentString(), QStringLiteral("-5.000"));
}

TEST_F(MeasureFixture, SectionalLengthOfSeparateRuns)
{
    logSubTotals();
    add(daMove, 0, 0);
    add(daLine, 300, 400);
    add(daMove, 1000, 1000);
    add(daLine, 1000, 1200);
    EXPECT_EQ(dl.CalcSecLength(), 2);
    EXPECT_DOUBLE_EQ(dl.digLength(), 7);
    EXPECT_EQ(dl.digLengthString(), QStringLiteral("7.00"));
    EXPECT_EQ(dl.CalcCountValue(), 4);
    ASSERT_EQ(subTotals.size(), 2u);
    EXPECT_EQ(subTotals[0], QStringLiteral("5.00"));
    EXPECT_EQ(subTotals[1], QStringLiteral("2.00"));
    EXPECT_EQ(centres[1], (TQMRRealPoint{1000, 1100}));
}

TEST_F(MeasureFixture, SectionalLengthResultCodes)
{
    EXPECT_EQ(dl.CalcSecLength(), 1);
    add(daLine, 0, 0);
    EXPECT_EQ(dl.CalcSecLength(), 2);
    add(daLine, 100, 0);
    EXPECT_EQ(dl.CalcSecLength(), 1); // no move
    EXPECT_DOUBLE_EQ(dl.digLength(), 1);
}

TEST_F(MeasureFixture, NegativeRunSubtracts)
{
    add(daMove, 0, 0);
    add(daLine, 500, 0);
    add(daNegMove, 0, 0);
    add(daLine, 200, 0);
    dl.CalcSecLength();
    EXPECT_DOUBLE_EQ(dl.digLength(), 3);
}

TEST_F(MeasureFixture, ContinuousLengthWithSubTotals)
{
    logSubTotals();
    dl.setNumDecimals(3);
    add(daMove, 0, 0);
    add(daLine, 300, 400);
    add(daLine, 300, 500);
    add(daMove, 1000, 0);
    add(daLine, 1000, 250);
    EXPECT_EQ(dl.CalcContLength(), 2);
    EXPECT_EQ(dl.CalcCountValue(), 5);
    EXPECT_DOUBLE_EQ(dl.digLength(), 8.5);
    EXPECT_EQ(dl.digLengthString(), QStringLiteral("8.50")); // always 2 decimals
    ASSERT_EQ(subTotals.size(), 2u);
    EXPECT_EQ(subTotals[0], QStringLiteral("6.000"));
    EXPECT_EQ(subTotals[1], QStringLiteral("2.500"));
    EXPECT_EQ(centres[0], (TQMRRealPoint{300, 450})); // box of the figure's last two points
}

TEST_F(MeasureFixture, SegmentsAreRoundedOneByOne)
{
    // Three segments of 1.3 inches (AdjFactor 1: inches), rounded to half
    // inches each: 1.5 three times; with Round Up as well.
    add(daMove, 0, 0);
    add(daLine, 130, 0);
    add(daLine, 260, 0);
    add(daLine, 390, 0);
    dl.setRounding(2);
    dl.CalcSecLength();
    EXPECT_DOUBLE_EQ(dl.digLength(), 4.5);
    dl.setRounding(1);
    dl.CalcContLength();
    EXPECT_DOUBLE_EQ(dl.digLength(), 3);
    dl.setRoundUp(true);
    dl.CalcContLength();
    EXPECT_DOUBLE_EQ(dl.digLength(), 6);
}

// Result texts follow DecimalSeparator (0: the user's locale); the segment
// text and the continuous length text always use ".".
TEST_F(MeasureFixture, ResultTextsUnderDecimalCommaLocale)
{
    testsupport::DecimalCommaLocale locale;
    add(daMove, 0, 0);
    add(daLine, 150, 0);
    add(daLine, 150, 150);
    add(daClose, 0, 0);
    dl.setDecimalSeparator(0);
    dl.CalcArea(true);
    EXPECT_EQ(dl.digAreaString(), QStringLiteral("1,13"));
    dl.CalcContLength();
    EXPECT_EQ(dl.digLengthString(), QStringLiteral("5.12"));
    EXPECT_EQ(dl.digSegmentString(), QStringLiteral("2.12"));
    dl.setDecimalSeparator(1);
    dl.CalcArea(true);
    EXPECT_EQ(dl.digAreaString(), QStringLiteral("1.13"));
}

TEST_F(MeasureFixture, ContinuousLengthOfCircleRectangleAndArc)
{
    // Circle through (0,0), (200,0), (100,100): radius 1 inch.
    add(daCircle1, 0, 0);
    add(daCircle2, 200, 0);
    add(daCircle3, 100, 100);
    dl.CalcContLength();
    EXPECT_NEAR(dl.digLength(), 2 * kPi, 1e-9);
    EXPECT_EQ(dl.CalcCountValue(), 3);

    // Rectangle 1 x 2 inches.
    list().Clear();
    add(daRect1, 0, 0);
    add(daRect2, 100, 0);
    add(daRect3, 100, 200);
    dl.CalcContLength();
    EXPECT_DOUBLE_EQ(dl.digLength(), 6);

    // Half circle from (0,-100) through (100,0) to (0,100).
    list().Clear();
    add(daMove, 0, -100);
    add(daArc2, 100, 0);
    add(daArc3, 0, 100);
    dl.CalcContLength();
    EXPECT_NEAR(dl.digLength(), kPi, 1e-5);

    // The same arc the other way round.
    list().Clear();
    add(daMove, 0, 100);
    add(daArc2, 100, 0);
    add(daArc3, 0, -100);
    dl.CalcContLength();
    EXPECT_NEAR(dl.digLength(), kPi, 1e-5);
}

TEST_F(MeasureFixture, ContinuousLengthOnSkewedAxesWalksChords)
{
    dl.setDualScale(true);
    add(daCircle1, 0, 0);
    add(daCircle2, 200, 0);
    add(daCircle3, 100, 100);
    dl.CalcContLength();
    // 180 chords of 2 degrees.
    EXPECT_NEAR(dl.digLength(), 360 * std::sin(kPi / 180), 1e-9);

    list().Clear();
    add(daMove, 0, -100);
    add(daArc2, 100, 0);
    add(daArc3, 0, 100);
    dl.CalcContLength();
    EXPECT_NEAR(dl.digLength(), 180 * std::sin(kPi / 180), 1e-5);
}

TEST_F(MeasureFixture, CollinearCircleMeasuresZero)
{
    add(daCircle1, 0, 0);
    add(daCircle2, 100, 0);
    add(daCircle3, 200, 0);
    dl.CalcContLength();
    EXPECT_EQ(dl.digLength(), 0);
    dl.setTabletAction(taArea);
    EXPECT_EQ(dl.CalcArea(true), 1);
    EXPECT_EQ(dl.digArea(), 0);
}

TEST_F(MeasureFixture, ZeroResolutionRaises)
{
    add(daMove, 0, 0);
    add(daLine, 1, 1);
    add(daLine, 2, 1);
    dl.setYRes(0);
    for (auto calc : {+[](TQMRCustomDrawList& d) { d.CalcSecLength(); },
                      +[](TQMRCustomDrawList& d) { d.CalcContLength(); },
                      +[](TQMRCustomDrawList& d) { d.CalcArea(true); }}) {
        try {
            calc(dl);
            ADD_FAILURE() << "no exception";
        } catch (const eQMRCalcEngineException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("XRes and/or YRes is 0."));
        }
    }
    EXPECT_EQ(dl.CalcCount(), 1); // counting needs no resolution
}

// ---------------------------------------------------------------------------
// Areas

TEST_F(MeasureFixture, AreaOfSquaresWithScaleAndConversion)
{
    struct Case {
        TDrawAction start;
        int units;
        int axUnits;
        bool dual;
        double adjX, adjY;
        const char* text;
    };
    const Case cases[] = {
        {daMove, 1, 1, false, 1, 1, "1.00"},
        {daNegMove, 1, 1, false, 1, 1, "-1.00"},
        {daMove, 1, 1, false, 12, 12, "144.00"},
        {daMove, 1, 1, true, 2, 3, "6.00"},
        {daMove, 1, 2, false, 1, 1, "0.16"},   // centimetre resolution, English units
        {daMove, 2, 1, false, 1, 1, "6.45"},   // inch resolution, metric units
    };
    for (const Case& c : cases) {
        list().Clear();
        square(0, 0, 100, c.start);
        dl.setUnits(c.units);
        cells().setUnits(c.units);
        dl.XAxis()->axUnits = static_cast<std::uint16_t>(c.axUnits);
        dl.YAxis()->axUnits = static_cast<std::uint16_t>(c.axUnits);
        dl.setDualScale(c.dual);
        dl.setAdjFactor(c.adjX);
        dl.setAdjFactorY(c.adjY);
        EXPECT_EQ(dl.CalcArea(true), 1);
        EXPECT_EQ(dl.digAreaString(), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST_F(MeasureFixture, AreaTextFollowsTheDecimalSeparator)
{
    square(0, 0, 150);
    dl.setDecimalSeparator(2);
    dl.setNumDecimals(3);
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), 2.25);
    EXPECT_EQ(dl.digAreaString(), QStringLiteral("2,250"));
}

TEST_F(MeasureFixture, SelfCrossingFigureIsReportedAndSkipped)
{
    logSubTotals();
    // Bow tie.
    add(daMove, 0, 0);
    add(daLine, 100, 100);
    add(daLine, 100, 0);
    add(daLine, 0, 100);
    add(daClose, 0, 0);
    square(500, 500, 200);
    EXPECT_EQ(dl.CalcArea(true), 1);
    EXPECT_TRUE(dl.ComplexAreaDetected());
    EXPECT_DOUBLE_EQ(dl.digArea(), 4);
    ASSERT_EQ(subTotals.size(), 2u);
    EXPECT_EQ(subTotals[0], QStringLiteral("0.00"));
    EXPECT_EQ(subTotals[1], QStringLiteral("4.00"));
    EXPECT_EQ(centres[1], (TQMRRealPoint{600, 600}));

    // A later simple cell clears the flag.
    list().Clear();
    square(0, 0, 100);
    dl.CalcArea(true);
    EXPECT_FALSE(dl.ComplexAreaDetected());
}

// The lines read by one calculation are kept for the next: every change of a
// line, of the list or of its number format must be seen.
TEST_F(MeasureFixture, RepeatedCalculationsSeeEveryChange)
{
    square(0, 0, 100);
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), 1);
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), 1);

    // Moving a corner.
    list().setPoint(2, TQMRRealPoint{200, 100});
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), 1.5);

    // Crossing the outline, then undoing it.
    list().setPoint(2, TQMRRealPoint{100, -100});
    list().setPoint(1, TQMRRealPoint{100, 100});
    dl.CalcArea(true);
    EXPECT_TRUE(dl.ComplexAreaDetected());
    list().setPoint(1, TQMRRealPoint{100, 0});
    list().setPoint(2, TQMRRealPoint{100, 100});
    dl.CalcArea(true);
    EXPECT_FALSE(dl.ComplexAreaDetected());
    EXPECT_DOUBLE_EQ(dl.digArea(), 1);

    // Changing an action: the figure becomes negative.
    list().setPointAction(0, daNegMove);
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), -1);

    // Another cell with the same texts and one with other texts.
    dl.setSRC(QStringLiteral("Sheet1!$C$3"));
    EXPECT_EQ(dl.CalcArea(true), 1);
    EXPECT_EQ(dl.digArea(), 0);
    square(0, 0, 300);
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), 9);
    dl.setSRC(QStringLiteral("Sheet1!$B$2"));
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), -1);

    // A list read with a decimal comma.
    list().Clear();
    list().Add(QStringLiteral("1,0,0"));
    list().Add(QStringLiteral("3,150.5,0"));
    list().Add(QStringLiteral("3,150.5,100"));
    list().Add(QStringLiteral("4,0,0"));
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), 0.7525);
    platform::FormatSettings comma;
    comma.DecimalSeparator = u',';
    list().setLocaleSettings(comma);
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), 0); // "150.5" is not a number here: 0
}

// Each cell's lines and figures are kept apart: measuring every cell in turn
// (as a preview paint does), then editing one, must give each cell its own
// and the edited cell its new area, also for a cell made after another left.
TEST_F(MeasureFixture, CellsMeasuredInTurnKeepTheirOwnFigures)
{
    const QString a = QStringLiteral("Sheet1!$B$2");
    const QString b = QStringLiteral("Sheet1!$C$3");
    square(0, 0, 100);
    dl.setSRC(b);
    square(0, 0, 200);
    const auto areaOf = [&](const QString& ref) {
        dl.setSRC(ref);
        EXPECT_EQ(dl.CalcArea(true), 1);
        return dl.digArea();
    };
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_DOUBLE_EQ(areaOf(a), 1);
        EXPECT_DOUBLE_EQ(areaOf(b), 4);
    }

    // A corner of the first cell moved while the other was current.
    dl.setSRC(a);
    list().setPoint(2, TQMRRealPoint{200, 100});
    dl.setSRC(b);
    EXPECT_DOUBLE_EQ(areaOf(b), 4);
    EXPECT_DOUBLE_EQ(areaOf(a), 1.5);
    // Its outline made to cross, then a pass over both cells.
    list().setPoint(2, TQMRRealPoint{100, -100});
    list().setPoint(1, TQMRRealPoint{100, 100});
    EXPECT_DOUBLE_EQ(areaOf(b), 4);
    EXPECT_FALSE(dl.ComplexAreaDetected());
    areaOf(a);
    EXPECT_TRUE(dl.ComplexAreaDetected());

    // The second cell leaves; a new one, whose point list may take its
    // place in memory, measures its own lines.
    dl.setSRC(b);
    const int gone = cells().CellIndex();
    cells().Delete(gone);
    dl.setSRC(QStringLiteral("Sheet1!$D$4"));
    square(0, 0, 300);
    EXPECT_DOUBLE_EQ(areaOf(QStringLiteral("Sheet1!$D$4")), 9);
    dl.setSRC(QStringLiteral("Sheet1!$E$5"));
    square(0, 0, 200);
    list().setPoint(2, TQMRRealPoint{400, 200});
    EXPECT_DOUBLE_EQ(areaOf(QStringLiteral("Sheet1!$E$5")), 6);
}

// The length read the changed lines first: the area still sees the change.
TEST_F(MeasureFixture, AreaSeesAChangeTheLengthReadFirst)
{
    square(0, 0, 100);
    dl.CalcArea(true);
    list().setPoint(2, TQMRRealPoint{200, 100});
    dl.CalcContLength();
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), 1.5);
    // The same with every line written again (as an edited figure is).
    const QStringList lines = {QStringLiteral("1,0,0"), QStringLiteral("3,100,0"), QStringLiteral("3,300,100"),
                               QStringLiteral("3,0,100"), QStringLiteral("4,0,0")};
    for (int i = 0; i < lines.size(); ++i) {
        list().Delete(i);
        list().Insert(i, lines[i]);
    }
    dl.CalcContLength();
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), 2);
}

// Two changes, each read by the length alone, before the area: the area
// sees both.
TEST_F(MeasureFixture, AreaSeesTwoChangesTheLengthReadFirst)
{
    square(0, 0, 100);
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), 1);
    list().setPoint(2, TQMRRealPoint{200, 100});
    dl.CalcContLength();
    list().setPoint(3, TQMRRealPoint{0, 200});
    dl.CalcContLength();
    dl.CalcArea(true);
    // (0,0) (100,0) (200,100) (0,200): 25,000 square units (the square
    // of 100 units measures 1).
    EXPECT_DOUBLE_EQ(dl.digArea(), 2.5);
}

// Plain coordinates are read without the general conversion: they must read
// as from_chars reads them, to the last bit, before the rounding to 4 places.
TEST_F(MeasureFixture, PlainCoordinatesReadExactly)
{
    logSubTotals();
    const char* texts[] = {"0",        "-0",       "7",
                           "0.1",      "0.7",      "-2.675",
                           "5000.125", "8199.999", "1.0005",
                           "2.00005",  "-1.00015", "123456789012.345",
                           "999999999999999",      "0000000000000001.5",
                           "1234567890.1234567",   "12345678901234567",
                           "0.000000000000000000001", "4503599627370.4965"};
    for (const char* t : texts) {
        list().Clear();
        const QString x = QString::fromLatin1(t);
        for (const char* a : {"1", "3", "4"})
            list().Add(QString::fromLatin1(a) + u',' + x + u',' + x);
        subTotals.clear();
        centres.clear();
        dl.CalcContLength();
        ASSERT_EQ(centres.size(), 1u) << t;
        double v = 0;
        const std::string s(t);
        ASSERT_EQ(std::from_chars(s.data(), s.data() + s.size(), v).ec, std::errc()) << t;
        const double expected = static_cast<double>(platform::Round(v * 10000.0)) / 10000.0;
        EXPECT_EQ(std::memcmp(&centres[0].X, &expected, sizeof(double)), 0) << t << " " << centres[0].X;
        EXPECT_EQ(std::memcmp(&centres[0].Y, &expected, sizeof(double)), 0) << t;
    }
}

// Edits of a few corners of a large outline are tested from the answer of the
// calculation before; after every edit the answer and the area must be the
// ones a fresh draw list gives for the same lines, to the last bit.
TEST_F(MeasureFixture, EditedOutlineAnswersAsAFreshTest)
{
    const auto freshArea = [this](bool& complex) {
        MeasureTestDrawList fresh;
        fresh.os().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        fresh.setSRC(QStringLiteral("Sheet1!$B$2"));
        fresh.setXRes(100);
        fresh.setYRes(100);
        fresh.XAxis()->axUnits = 1;
        fresh.YAxis()->axUnits = 1;
        fresh.setAdjFactor(1);
        for (int i = 0; i < list().Count(); ++i)
            fresh.CurrentList()->Add(list().Strings(i));
        fresh.CalcArea(false);
        complex = fresh.ComplexAreaDetected();
        return fresh.digArea();
    };
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(0, 30);
    const int n = 40;
    std::vector<TQMRRealPoint> pts;
    // A simple start: corners on a circle.
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        pts.push_back(TQMRRealPoint{std::round(15 + 14 * std::cos(a)), std::round(15 + 14 * std::sin(a))});
    }
    const std::vector<TQMRRealPoint> circle = pts;
    for (int k = 0; k < n; ++k)
        add(k == 0 ? daMove : daLine, pts[static_cast<std::size_t>(k)].X, pts[static_cast<std::size_t>(k)].Y);
    add(daClose, pts[0].X, pts[0].Y);
    int complexSeen = 0;
    int simpleSeen = 0;
    for (int round = 0; round < 1200; ++round) {
        if (round % 4 == 0) { // back to the simple outline, then a few edits
            for (int k = 1; k < n; ++k) {
                pts[static_cast<std::size_t>(k)] = circle[static_cast<std::size_t>(k)];
                list().setPoint(k, circle[static_cast<std::size_t>(k)]);
            }
            dl.CalcArea(false);
            ASSERT_FALSE(dl.ComplexAreaDetected());
        }
        std::uniform_int_distribution<int> edits(1, round % 25 == 1 ? 30 : 2);
        for (int e = edits(rng); e > 0; --e) {
            const int k = std::uniform_int_distribution<int>(1, n - 1)(rng);
            TQMRRealPoint p{double(coord(rng)), double(coord(rng))};
            if (round % 7 == 0) // back on its neighbour: one edge fewer
                p = pts[static_cast<std::size_t>(k) - 1];
            else if (round % 3 != 1) // a small move, as while digitising
                p = TQMRRealPoint{pts[static_cast<std::size_t>(k)].X + (round % 2 ? 1 : -1),
                                  pts[static_cast<std::size_t>(k)].Y};
            pts[static_cast<std::size_t>(k)] = p;
            list().setPoint(k, p);
        }
        if (round % 11 == 5) { // the first corner and the closing line: the outline stays closed
            const TQMRRealPoint p{pts[0].X + (round % 2 ? 1 : -1), pts[0].Y};
            pts[0] = p;
            list().setPoint(0, p);
            list().setPoint(n, p);
        } else if (round % 23 == 9) { // the closing line alone: an open outline
            list().setPoint(n, TQMRRealPoint{pts[0].X, pts[0].Y + 1});
            dl.CalcArea(false);
            bool complex = false;
            const double area = freshArea(complex);
            ASSERT_EQ(dl.ComplexAreaDetected(), complex) << "round " << round;
            ASSERT_EQ(dl.digArea(), area) << "round " << round;
            list().setPoint(n, pts[0]);
        }
        dl.CalcArea(false);
        bool freshComplex = false;
        const double area = freshArea(freshComplex);
        ASSERT_EQ(dl.ComplexAreaDetected(), freshComplex) << "round " << round;
        const double got = dl.digArea();
        ASSERT_EQ(std::memcmp(&area, &got, sizeof(double)), 0) << "round " << round << ": " << got << " " << area;
        TNewPolyArray poly(1);
        for (const TQMRRealPoint& p : pts)
            poly.push_back(TPolyArrayEntry{RXYCoord{p.X, p.Y}, false});
        poly.push_back(poly[1]);
        const bool simple = IsSimplePolygon(poly, n + 1);
        ASSERT_EQ(dl.ComplexAreaDetected(), !simple) << "round " << round;
        (simple ? simpleSeen : complexSeen) += 1;
    }
    EXPECT_GT(complexSeen, 50);
    EXPECT_GT(simpleSeen, 5);
}

TEST_F(MeasureFixture, PointLimitOfAreaFigures)
{
    logMessages();
    const auto regular = [this](int points) {
        list().Clear();
        // points - 1 distinct corners, then the closing line.
        const int corners = points - 1;
        for (int k = 0; k < corners; ++k) {
            const double a = 2 * kPi * k / corners;
            add(k == 0 ? daMove : daLine, 1000 * std::cos(a), 1000 * std::sin(a));
        }
        add(daClose, 1000, 0);
    };
    regular(10000);
    dl.CalcArea(true);
    EXPECT_TRUE(messages.empty());
    EXPECT_NEAR(dl.digArea(), 100 * kPi, 0.01);

    regular(10001);
    dl.CalcArea(true);
    EXPECT_EQ(dl.digArea(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Area Calculation"));
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Too many points (10001) to calculate area. Break area into several sub areas."));
}

TEST_F(MeasureFixture, FewerThanThreeLinesClearTheArea)
{
    square(0, 0, 100);
    dl.CalcArea(true);
    EXPECT_DOUBLE_EQ(dl.digArea(), 1);
    list().Clear();
    add(daMove, 0, 0);
    add(daLine, 100, 0);
    EXPECT_EQ(dl.CalcArea(true), 2);
    EXPECT_EQ(dl.digArea(), 0);
    EXPECT_EQ(dl.digAreaString(), QStringLiteral("0.00"));
    list().Clear();
    EXPECT_EQ(dl.CalcArea(true), 1);
}

TEST_F(MeasureFixture, CirclesAndRectangles)
{
    logSubTotals();
    add(daCircle1, 0, 0);
    add(daCircle2, 200, 0);
    add(daCircle3, 100, 100);
    add(daRect1, 1000, 1000);
    add(daRect2, 1100, 1000);
    add(daRect3, 1100, 1200);
    add(daNegCircle1, 0, 0);
    add(daCircle2, 100, 0);
    add(daCircle3, 50, 50);
    add(daNegRect1, 1000, 1000);
    add(daRect2, 1050, 1000);
    add(daRect3, 1050, 1100);
    EXPECT_EQ(dl.CalcArea(true), 1);
    EXPECT_NEAR(dl.digArea(), kPi + 2 - kPi / 4 - 0.5, 1e-9);
    ASSERT_EQ(subTotals.size(), 4u);
    EXPECT_EQ(subTotals[0], QStringLiteral("3.14"));
    EXPECT_EQ(subTotals[1], QStringLiteral("2.00"));
    EXPECT_EQ(subTotals[2], QStringLiteral("-0.79"));
    EXPECT_EQ(subTotals[3], QStringLiteral("-0.50"));
    EXPECT_EQ(centres[0], (TQMRRealPoint{100, 50}));
    EXPECT_EQ(centres[1], (TQMRRealPoint{1050, 1100}));
}

TEST_F(MeasureFixture, MalformedCircleAndRectangleAreReported)
{
    logMessages();
    add(daCircle1, 0, 0);
    add(daCircle3, 100, 100);
    add(daRect1, 0, 0);
    add(daRect3, 100, 100);
    add(daMove, 0, 0);
    // The figure messages come whatever ShowErrors says.
    EXPECT_EQ(dl.CalcArea(false), 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Circle Error"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Trying to calculate circle area with 1 points."));
    EXPECT_EQ(messages[1].caption, QStringLiteral("Rectangle Error"));
    EXPECT_EQ(messages[1].text, QStringLiteral("Trying to calculate rectangle area with 1 points."));
}

TEST_F(MeasureFixture, AreaErrorsAreShownOnlyWhenAsked)
{
    logMessages();
    // An open figure: its last point is not its first.
    add(daMove, 0, 0);
    add(daLine, 100, 0);
    add(daLine, 100, 100);
    dl.CalcArea(false);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dl.digArea(), 0);
    dl.CalcArea(true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Area Error"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Area not closed - can't calculate area."));

    // A figure of two points left open by the next figure.
    messages.clear();
    list().Clear();
    add(daMove, 0, 0);
    add(daLine, 100, 0);
    square(0, 0, 100);
    dl.CalcArea(true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Not enough points to calculate area."));
    EXPECT_DOUBLE_EQ(dl.digArea(), 1);
}

TEST_F(MeasureFixture, ArcsInAreas)
{
    // Half disc of radius 1 inch: the arc from (0,-100) through (100,0) to
    // (0,100), closed by the straight edge.
    add(daMove, 0, -100);
    add(daArc2, 100, 0);
    add(daArc3, 0, 100);
    add(daClose, 0, -100);
    dl.CalcArea(true);
    EXPECT_NEAR(dl.digArea(), kPi / 2, 1e-4);
    EXPECT_FALSE(dl.ComplexAreaDetected());
}

TEST_F(MeasureFixture, AnnotationLinesEndAFigure)
{
    square(0, 0, 100);
    list().Add(QStringLiteral("20,5,5,2,0"));
    list().Add(QStringLiteral("21,0,0,text"));
    list().Add(QStringLiteral("22,0,0"));
    square(200, 200, 100);
    EXPECT_EQ(dl.CalcArea(true), 1);
    EXPECT_DOUBLE_EQ(dl.digArea(), 2);
}

// ---------------------------------------------------------------------------
// Polygon helpers

TNewPolyArray polygon(std::initializer_list<RXYCoord> points)
{
    TNewPolyArray p(1);
    for (const RXYCoord& c : points)
        p.push_back(TPolyArrayEntry{c, false});
    return p;
}

TEST(PolygonHelpers, EdgeListClosesOpenOutlinesAndSkipsRepeats)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    TLineArray lines;
    const TNewPolyArray open = polygon({{0, 0}, {1, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(BuildEdgeList(lines, open, 4), 3);
    EXPECT_EQ(lines[2].pt0, (TQMRRealPoint{1, 1}));
    EXPECT_EQ(lines[2].pt1, (TQMRRealPoint{0, 0}));
    const TNewPolyArray closed = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    EXPECT_EQ(BuildEdgeList(lines, closed, 4), 3);
}

TEST(PolygonHelpers, EdgeIntersectionResults)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    int I = -1;
    int J = -1;
    // The same edge in both directions.
    TLineArray back{{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}};
    EXPECT_EQ(FindEdgeIntersection(back, I, J), 1);
    EXPECT_EQ(I, 0);
    EXPECT_EQ(J, 1);
    // Crossing edges.
    TLineArray cross{{{0, 0}, {2, 2}}, {{5, 5}, {6, 6}}, {{0, 2}, {2, 0}}};
    EXPECT_EQ(FindEdgeIntersection(cross, I, J), 3);
    EXPECT_EQ(I, 0);
    EXPECT_EQ(J, 2);
    // A closed triangle: adjacent edges are not tested.
    TLineArray triangle{{{0, 0}, {1, 0}}, {{1, 0}, {0, 1}}, {{0, 1}, {0, 0}}};
    EXPECT_EQ(FindEdgeIntersection(triangle, I, J), 0);
    // Collinear overlap counts; collinear but apart does not.
    EXPECT_TRUE(EdgesIntersect({{0, 0}, {4, 0}}, {{2, 0}, {6, 0}}));
    EXPECT_FALSE(EdgesIntersect({{0, 0}, {1, 0}}, {{2, 0}, {6, 0}}));
    // An edge inside a longer collinear one overlaps it, in either order.
    EXPECT_TRUE(EdgesIntersect({{2, 0}, {3, 0}}, {{0, 0}, {5, 0}}));
    EXPECT_TRUE(EdgesIntersect({{0, 0}, {5, 0}}, {{2, 0}, {3, 0}}));
    EXPECT_EQ(EdgeOrientation({0, 0}, {1, 0}, {2, 0}), 0);
    EXPECT_EQ(EdgeOrientation({0, 0}, {1, 0}, {1, 1}), 2);
    EXPECT_EQ(EdgeOrientation({0, 0}, {1, 0}, {1, -1}), 1);
}

// The sweep of IsSimplePolygon gives the answer of testing every pair.
TEST(PolygonHelpers, SimplePolygonAgreesWithTheFullPairTest)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(0, 20);
    std::uniform_int_distribution<int> size(3, 12);
    int complexSeen = 0;
    for (int round = 0; round < 2000; ++round) {
        const int n = size(rng);
        TNewPolyArray p(1);
        for (int k = 0; k < n; ++k)
            p.push_back(TPolyArrayEntry{RXYCoord{double(coord(rng)), double(coord(rng))}, false});
        if (round % 2 == 0)
            p.push_back(p[1]);
        const int count = static_cast<int>(p.size()) - 1;
        TLineArray lines;
        const int edges = BuildEdgeList(lines, p, count);
        int I = 0;
        int J = 0;
        const bool expected = edges <= 2 || FindEdgeIntersection(lines, I, J) == 0;
        EXPECT_EQ(IsSimplePolygon(p, count), expected) << "round " << round;
        complexSeen += expected ? 0 : 1;
    }
    EXPECT_GT(complexSeen, 100);
}

TEST(PolygonHelpers, FarApartEdgesOfOneLineDoNotCross)
{
    // A rotated rectangle with a notch: edges 0 and 4 lie on one straight
    // line about 100 units apart. Exactly computed their orientations are all
    // 0; rounding noise must not turn them into a crossing, and the full pair
    // test must agree with the swept one.
    const testsupport::KernelStateGuard kernel(1e-5);
    const double pts[][2] = {{0, 0},           {86.889, 42.636}, {115.313, -15.29}, {202.202, 27.346},
                             {173.778, 85.272}, {289.63, 142.12}, {431.75, -147.51}, {142.12, -289.63},
                             {0, 0}};
    TNewPolyArray p(1);
    for (const auto& xy : pts)
        p.push_back(TPolyArrayEntry{RXYCoord{xy[0], xy[1]}, false});
    TLineArray lines;
    BuildEdgeList(lines, p, 9);
    int I = -1;
    int J = -1;
    EXPECT_EQ(FindEdgeIntersection(lines, I, J), 0);
    EXPECT_TRUE(IsSimplePolygon(p, 9));
}

TEST(PolygonHelpers, ArcPoints)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    // Collinear points: only the end point.
    TNewPolyArray poly(1);
    int next = 1;
    AddArcPoints(poly, next, RXYCoord{0, 0}, RXYCoord{1, 0}, RXYCoord{2, 0});
    EXPECT_EQ(next, 2);
    EXPECT_EQ(poly[1].Coord.X, 2);
    EXPECT_TRUE(poly[1].ByArc);

    // A quarter arc: 180 points, 178 inner points plus the end point.
    RCircle c;
    int n = 0;
    double start = 0, end = 0, sweep = 0;
    ArcParameters(c, n, start, end, sweep, RXYCoord{100, 0}, RXYCoord{70.7107, 70.7107}, RXYCoord{0, 100});
    EXPECT_EQ(n, 180);
    EXPECT_NEAR(sweep, kPi / 2, 1e-5);
    TNewPolyArray arc(1);
    arc.push_back(TPolyArrayEntry{RXYCoord{100, 0}, false});
    next = 2;
    AddArcPoints(arc, next, RXYCoord{100, 0}, RXYCoord{70.7107, 70.7107}, RXYCoord{0, 100});
    EXPECT_EQ(next, 2 + 179);
    EXPECT_EQ(arc[static_cast<std::size_t>(next) - 1].Coord.Y, 100);
    for (int k = 2; k < next; ++k) {
        const RXYCoord& p = arc[static_cast<std::size_t>(k)].Coord;
        EXPECT_NEAR(std::hypot(p.X, p.Y), 100, 1e-3);
    }

    // Clockwise arcs have a negative sweep.
    ArcParameters(c, n, start, end, sweep, RXYCoord{0, 100}, RXYCoord{70.7107, 70.7107}, RXYCoord{100, 0});
    EXPECT_NEAR(sweep, -kPi / 2, 1e-5);
    ArcParameters(c, n, start, end, sweep, RXYCoord{0, 0}, RXYCoord{1, 1}, RXYCoord{2, 2});
    EXPECT_EQ(c.Radius, -1);
}

} // namespace
