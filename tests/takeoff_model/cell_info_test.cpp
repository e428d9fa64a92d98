/*
 * Pins down the text form of cell records, a cell reference and "=" followed by comma-separated
 * fields, for the plain record and the longer on-screen one. The write tests fill a record through
 * shared helpers and compare the whole string with constants that spell out the same values, so a
 * changed helper value needs the matching constant changed too. The read tests feed written or
 * handmade strings to a record and check its getters, often writing it again to see that nothing
 * drifts. The last group covers layer flags and copying, including who owns the point list. Each
 * test builds its own records, so their order does not matter.
 */
#include "takeoff_model/cell_info.h"

#include "common/test_support.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// The extent of a record without points, as minimum X, maximum X, minimum Y, maximum Y. Each
// minimum is the largest double and each maximum its negative, to 15 digits, so the minimum lies
// above the maximum.
const QString kEmptyExtent = QStringLiteral(
    "1.79769313486232E308,-1.79769313486232E308,1.79769313486232E308,-1.79769313486232E308");

// Values that differ from every initial value.
void fill(TQMRCustomCellInfo& r)
{
    r.setCellRef(QStringLiteral("B7"));
    r.setMinX(10);
    // The one extent value with a fraction. It is written as 250.5 but reads back as -1, which the
    // round-trip test depends on.
    r.setMaxX(250.5);
    r.setMinY(20);
    r.setMaxY(300);
    r.setLineColor(16711680);
    // Enumerations are stored as their numbers: taArea is written as 5, kxpsBox as 2 and psDash as
    // 1.
    r.setTabletAction(taArea);
    r.setPointStyle(kxpsBox);
    r.setLineStyle(platform::psDash);
    r.setFillStyle(7);
    r.setRounding(3);
    r.setScale(QStringLiteral("1:100"));
    r.setFactor(0.25);
    r.setLineWidth(3);
    r.setDrawingIndex(2);
    r.setStyle(5);
    r.setRoundUp(true);
    r.setUnits(2);
    r.setDualScale(true);
    r.setScaleSkew(0.125);
    r.setScaleY(QStringLiteral("1:50"));
    r.setFactorY(1.5);
}

// The common values plus those only the on-screen record has. Colours off with a white background
// share one stored field, which becomes 2.
void fillOS(TQMRCellInfoOS& r)
{
    fill(r);
    r.setZoom(1.5);
    r.setZoomOrigin(TPoint(12, -3));
    r.setSnapAngle(15);
    r.setSnapGrid(10);
    r.setSnapObject(true);
    r.setShowColors(false);
    r.setShowThickLines(false);
    r.setLayersVisible(QStringLiteral("101"));
    r.setPDFConverted(false);
    r.setWhiteBackground(true);
}

// The 13 fields both kinds begin with: four extent values, line colour, tablet action, point, line
// and fill style, rounding, scale, factor and line width.
const QString kFilledCommon = QStringLiteral("B7=10,250.5,20,300,16711680,5,2,1,7,3,1:100,0.25,3");
// The plain record continues with drawing index, style, round-up, units, dual scale, scale skew, Y
// scale and Y factor.
const QString kFilledTail = QStringLiteral(",2,5,1,2,1,0.125,1:50,1.5");
// The zoom is written with four significant digits, 1.5 as 1.500. Layer flags are packed in hex
// after filling the byte with visible layers: 101 becomes 10111111, which is BF. The closing 4 is
// the version of the string itself.
const QString kFilledTailOS =
    QStringLiteral(",RFU,,,1.500,,,,,,1,,15,10,2,5,,2,2,0,BF,,12,-3,1,0,1,0.125,1:50,1.5,4");

} // namespace

// ---------------------------------------------------------------------------
// Writing

TEST(CellInfoWrite, InitialRecords)
{
    // The constructor argument is the units value: 3 turns up as the fourth field after the line
    // width.
    TQMRCellInfo r(3);
    r.setCellRef(QStringLiteral("A1"));
    EXPECT_EQ(r.MakeCellInfoString(4), QStringLiteral("A1=") + kEmptyExtent + QStringLiteral(",255,0,0,0,4,0,,0,2,0,1,0,3,0,0,,0"));

    TQMRCellInfoOS os(1);
    os.setCellRef(QStringLiteral("A1"));
    EXPECT_EQ(os.MakeCellInfoString(4),
              QStringLiteral("A1=") + kEmptyExtent +
                  QStringLiteral(",255,0,0,0,4,0,,0,2,RFU,,,-1.000,,,,,,0,,0,0,-1,1,,1,3,1,FF,,0,0,0,1,0,0,,0,4"));
}

TEST(CellInfoWrite, EveryFieldInItsPlace)
{
    TQMRCellInfo r(1);
    fill(r);
    EXPECT_EQ(r.MakeCellInfoString(4), kFilledCommon + kFilledTail);
    TQMRCellInfoOS os(1);
    fillOS(os);
    EXPECT_EQ(os.MakeCellInfoString(4), kFilledCommon + kFilledTailOS);
    // AVersion does not change what the writers produce.
    EXPECT_EQ(os.MakeCellInfoString(1), os.MakeCellInfoString(4));
}

TEST(CellInfoWrite, NumbersUseDotUnderADecimalCommaLocale)
{
    testsupport::DecimalCommaLocale comma;
    // Without this check the test would pass even if the comma locale had not taken effect.
    ASSERT_EQ(platform::FormatSettings::Display().DecimalSeparator, u',');
    TQMRCellInfoOS os(1);
    fillOS(os);
    EXPECT_EQ(os.MakeCellInfoString(4), kFilledCommon + kFilledTailOS);
    TQMRCellInfoOS back(1);
    // Reading happens under the comma locale as well, so the parser must also expect a dot and not
    // the display separator.
    back.ExtractFromString(4, os.MakeCellInfoString(4));
    EXPECT_EQ(back.Factor(), 0.25);
    EXPECT_EQ(back.Zoom(), 1.5);
    EXPECT_EQ(back.ScaleSkew(), 0.125);
    EXPECT_EQ(back.FactorY(), 1.5);
}

// A default string carries the settings over to another cell: the reference becomes C12 and the
// tablet action drops from 5 to 0. The plain form also stops after the units, leaving out the
// dual-scale values, while the on-screen form keeps its full tail.
TEST(CellInfoWrite, DefaultStringOfANewCell)
{
    TQMRCellInfo r(1);
    fill(r);
    EXPECT_EQ(r.MakeDefaultString(4, QStringLiteral("C12")),
              QStringLiteral("C12=10,250.5,20,300,16711680,0,2,1,7,3,1:100,0.25,3,2,5,1,2"));
    TQMRCellInfoOS os(1);
    fillOS(os);
    EXPECT_EQ(os.MakeDefaultString(4, QStringLiteral("C12")),
              QStringLiteral("C12=10,250.5,20,300,16711680,0,2,1,7,3,1:100,0.25,3") + kFilledTailOS);
}

TEST(CellInfoWrite, UserTextCannotBreakTheRecord)
{
    TQMRCellInfo r(1);
    r.setCellRef(QStringLiteral("A1"));
    // The comma, carriage return and line feed each become one space, hence the two spaces before
    // x. A comma left in would split the scale into two fields and shift the factor, line width
    // and all that follows.
    r.setScale(QStringLiteral("1,5\r\nx"));
    r.setScaleY(QStringLiteral("a,b"));
    EXPECT_EQ(r.Scale(), QStringLiteral("1 5  x"));
    EXPECT_EQ(r.ScaleY(), QStringLiteral("a b"));
    r.setFactor(2);
    TQMRCellInfo back(1);
    back.ExtractFromString(4, r.MakeCellInfoString(4));
    EXPECT_EQ(back.Scale(), QStringLiteral("1 5  x"));
    EXPECT_EQ(back.Factor(), 2.0);
    EXPECT_EQ(back.ScaleY(), QStringLiteral("a b"));
    EXPECT_EQ(back.FactorY(), 0.0);
    EXPECT_EQ(back.LineWidth(), 2);
}

// ---------------------------------------------------------------------------
// Reading

TEST(CellInfoRead, RoundTripOfEveryField)
{
    TQMRCellInfo r(1);
    fill(r);
    // Starts with units 3 so that the 2 checked below can only come from the string.
    TQMRCellInfo back(3);
    EXPECT_EQ(back.ExtractFromString(4, r.MakeCellInfoString(4)), QString());
    EXPECT_EQ(back.CellRef(), QStringLiteral("B7"));
    EXPECT_EQ(back.MinX(), 10);
    EXPECT_EQ(back.MaxX(), -1); // the extent is read back only when whole
    EXPECT_EQ(back.MinY(), 20);
    EXPECT_EQ(back.MaxY(), 300);
    EXPECT_EQ(back.LineColor(), 16711680);
    EXPECT_EQ(back.TabletAction(), taArea);
    EXPECT_EQ(back.PointStyle(), kxpsBox);
    EXPECT_EQ(back.LineStyle(), platform::psDash);
    EXPECT_EQ(back.FillStyle(), 7);
    EXPECT_EQ(back.Rounding(), 3);
    EXPECT_EQ(back.Scale(), QStringLiteral("1:100"));
    EXPECT_EQ(back.Factor(), 0.25);
    EXPECT_EQ(back.LineWidth(), 3);
    EXPECT_EQ(back.DrawingIndex(), 2);
    EXPECT_EQ(back.Style(), 5);
    EXPECT_TRUE(back.RoundUp());
    EXPECT_EQ(back.Units(), 2);
    EXPECT_TRUE(back.DualScale());
    EXPECT_EQ(back.ScaleSkew(), 0.125);
    EXPECT_EQ(back.ScaleY(), QStringLiteral("1:50"));
    EXPECT_EQ(back.FactorY(), 1.5);
    // replace() edits in place, so it works on a copy of the shared constant. The lost maximum X
    // is now written as -1.
    EXPECT_EQ(back.MakeCellInfoString(4), QString(kFilledCommon).replace(QStringLiteral("250.5"), QStringLiteral("-1")) + kFilledTail);

    TQMRCellInfoOS os(1);
    fillOS(os);
    TQMRCellInfoOS backOS(1);
    EXPECT_EQ(backOS.ExtractFromString(4, os.MakeCellInfoString(4)), QString());
    EXPECT_EQ(backOS.Zoom(), 1.5);
    EXPECT_EQ(backOS.ZoomOrigin(), TPoint(12, -3));
    EXPECT_EQ(backOS.SnapAngle(), 15);
    EXPECT_EQ(backOS.SnapGrid(), 10);
    EXPECT_TRUE(backOS.SnapObject());
    EXPECT_FALSE(backOS.ShowColors());
    EXPECT_TRUE(backOS.WhiteBackground());
    EXPECT_FALSE(backOS.ShowThickLines());
    // Written from 101. The flags that filled up the byte come back as explicit visible layers.
    EXPECT_EQ(backOS.LayersVisible(), QStringLiteral("10111111"));
    EXPECT_FALSE(backOS.PDFConverted());
    EXPECT_TRUE(backOS.RoundUp());
    EXPECT_EQ(backOS.DrawingIndex(), 2);
    EXPECT_EQ(backOS.Style(), 5);
    EXPECT_EQ(backOS.Units(), 2);
    EXPECT_TRUE(backOS.DualScale());
    EXPECT_EQ(backOS.ScaleY(), QStringLiteral("1:50"));
    EXPECT_EQ(backOS.CellInfoVersion(), 4);
}

// The extent of a record without points does not survive a round trip: its huge limits do not read
// as whole numbers, so all four become -1.
TEST(CellInfoRead, EmptyExtentReadsMinusOne)
{
    TQMRCellInfo r(1);
    r.setCellRef(QStringLiteral("A1"));
    TQMRCellInfo back(1);
    back.ExtractFromString(4, r.MakeCellInfoString(4));
    EXPECT_EQ(back.MinX(), -1);
    EXPECT_EQ(back.MaxX(), -1);
    EXPECT_EQ(back.MinY(), -1);
    EXPECT_EQ(back.MaxY(), -1);
}

TEST(CellInfoRead, ShortAndMalformedStringsGiveTheDefaults)
{
    // Filled first, so that the defaults below must have replaced real values.
    TQMRCellInfoOS os(1);
    fillOS(os);
    os.ExtractFromString(4, QStringLiteral("Z9"));
    EXPECT_EQ(os.CellRef(), QStringLiteral("Z9"));
    EXPECT_EQ(os.MinX(), -1);
    // A missing field does not fall back to the value of a new record: the colour becomes 0 where
    // a new record has 255, and the line width 1 instead of 2.
    EXPECT_EQ(os.LineColor(), 0);
    EXPECT_EQ(os.TabletAction(), taNone);
    EXPECT_EQ(os.FillStyle(), 0);
    EXPECT_EQ(os.LineWidth(), 1);
    EXPECT_EQ(os.Scale(), QStringLiteral("1:100")); // kept: the string has no scale
    EXPECT_EQ(os.Factor(), 0.25);
    EXPECT_EQ(os.Zoom(), -1);
    EXPECT_EQ(os.DrawingIndex(), 0);
    EXPECT_EQ(os.Style(), 1);
    EXPECT_EQ(os.Units(), 1);
    EXPECT_TRUE(os.ShowColors());
    EXPECT_TRUE(os.WhiteBackground());
    EXPECT_TRUE(os.ShowThickLines());
    EXPECT_FALSE(os.PDFConverted());
    EXPECT_EQ(os.LayersVisible(), QString());
    EXPECT_EQ(os.CellInfoVersion(), 0);

    // Non-finite and malformed numbers read as the field's default.
    const QString base = QStringLiteral("A1=1.5,x,1e999,nan,red,2,0,0,4,0,1:10,");
    // The sample stands in both the factor and the zoom field. "0,25" is really two fields, so the
    // factor reads 0 and every later field moves one place on; the zoom is therefore not checked
    // for it.
    for (const char* factor : {"abc", "nan", "inf", "-INF", "1e999", "", "0,25"}) {
        TQMRCellInfoOS r(1);
        r.ExtractFromString(4, base + QString::fromLatin1(factor) + QStringLiteral(",2,RFU,,,") + QString::fromLatin1(factor));
        EXPECT_EQ(r.Factor(), 0.0) << factor;
        EXPECT_EQ(r.MinX(), -1) << factor;
        EXPECT_EQ(r.MaxX(), -1) << factor;
        EXPECT_EQ(r.MinY(), -1) << factor;
        EXPECT_EQ(r.LineColor(), 0) << factor;
        if (QString::fromLatin1(factor) != QStringLiteral("0,25")) {
            EXPECT_EQ(r.Zoom(), -1) << factor;
        }
    }
}

TEST(CellInfoRead, AZoomRewrittenOnceStaysTheSame)
{
    // Zooms whose four digits round into a new leading digit, and one too
    // small for the decimals written: the first rewrite settles the text.
    const struct {
        const char* zoom;
        const char* written;
    } cases[] = {{"999.96", "1000"}, {"0.99996", "1.000"}, {"9.9996E-5", "0.0001000"}, {"4.9E-324", "0.000"},
                 {"1.5", "1.500"}, {"1.79769313486232E308", "1.798E308"}};
    for (const auto& c : cases) {
        const QString line = QStringLiteral("A1=0,0,0,0,255,2,0,0,5,2,1:100,0.25,2,RFU,,,") + QString::fromLatin1(c.zoom) +
                             QStringLiteral(",,,,,,0,,0,0,-1,1,,1,3,1,B3BF,,0,0,0,1,0,0,,0,4");
        TQMRCellInfoOS r(1);
        r.ExtractFromString(4, line);
        const QString once = r.MakeCellInfoString(4);
        // Index 16 is the 17th field, because the cell reference and the first extent value share
        // the first piece of the split.
        EXPECT_EQ(once.split(u',').at(16), QString::fromLatin1(c.written)) << c.zoom;
        TQMRCellInfoOS again(1);
        again.ExtractFromString(4, once);
        EXPECT_EQ(again.MakeCellInfoString(4), once) << c.zoom;
    }
}

TEST(CellInfoRead, EmptyScaleKeepsScaleAndFactorOfTheRecord)
{
    TQMRCellInfo r(1);
    r.setScale(QStringLiteral("1:20"));
    r.setFactor(20);
    // The scale field is empty, so the 99 after it is ignored and the factor stays 20. If it were
    // not stepped over, the line width would read 99.
    r.ExtractFromString(4, QStringLiteral("A1=1,2,3,4,255,2,0,0,4,0,,99,2"));
    EXPECT_EQ(r.Scale(), QStringLiteral("1:20"));
    EXPECT_EQ(r.Factor(), 20.0);
    EXPECT_EQ(r.LineWidth(), 2); // the factor field is still passed over
}

TEST(CellInfoRead, FillStylesBeforeVersionTwoAreMigrated)
{
    struct Case {
        int version;
        const char* fill;
        int expected;
    };
    // Below version 2, fill 0 becomes 52 and other values go down by one, so 1 gives 0 and 53
    // gives 52; an empty field counts as 0. The smallest int stays as it is, since subtracting one
    // would overflow. From version 2 on the value is taken unchanged.
    const Case cases[] = {{1, "0", 52}, {1, "1", 0}, {1, "5", 4}, {0, "53", 52}, {1, "", 52},
                          {2, "0", 0},  {4, "0", 0}, {4, "1", 1}, {1, "-2147483648", -2147483647 - 1}};
    for (const Case& c : cases) {
        TQMRCellInfo r(1);
        r.ExtractFromString(c.version, QStringLiteral("A1=0,0,0,0,255,2,0,0,") + QString::fromLatin1(c.fill) +
                                           QStringLiteral(",0,,0,2"));
        EXPECT_EQ(r.FillStyle(), c.expected) << c.version << " " << c.fill;
    }
}

TEST(CellInfoRead, EveryLayersVisibilitySurvivesAWriteAndRead)
{
    // Ends just before the layer field, so each case supplies its own flags and the rest of the
    // record.
    const QString head = QStringLiteral("A1=0,0,0,0,255,2,0,0,4,0,,0,2,RFU,,,1,,,,,,0,,0,0,0,1,,1,3,1,");
    struct Case {
        const char* name;
        int version;
        QString text; // the stored cell string
    };
    TQMRCellInfoOS nine(1);
    nine.setLayersVisible(QStringLiteral("1111111111"));
    nine.setLayerVisible(9, false);
    const Case cases[] = {
        {"layer 9 hidden", 4, nine.MakeCellInfoString(4)},
        {"an old version-3 string", 3, head + QStringLiteral("1101,,0,0,0,1,0,0,,0,3")},
        {"eight flags", 4, head + QStringLiteral("A5,,0,0,0,1,0,0,,0,4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQMRCellInfoOS first(1);
        first.ExtractFromString(c.version, c.text);
        TQMRCellInfoOS again(1);
        again.ExtractFromString(4, first.MakeCellInfoString(4));
        TQMRCellInfoOS third(1);
        third.ExtractFromString(4, again.MakeCellInfoString(4));
        // Runs well past the stored flags, so that padding or packing cannot hide or show a layer
        // beyond them.
        for (int layer = 0; layer < 40; ++layer) {
            EXPECT_EQ(again.getLayerVisible(layer), first.getLayerVisible(layer)) << layer;
            EXPECT_EQ(third.getLayerVisible(layer), first.getLayerVisible(layer)) << layer;
        }
    }
    TQMRCellInfoOS old(1);
    old.ExtractFromString(3, cases[1].text);
    TQMRCellInfoOS rewritten(1);
    rewritten.ExtractFromString(4, old.MakeCellInfoString(4));
    EXPECT_EQ(rewritten.LayersVisible(), QStringLiteral("11011111")); // layers 4-7 stay visible
}

TEST(CellInfoRead, LayerFlagsArePackedFromVersionFourOn)
{
    const QString head = QStringLiteral("A1=0,0,0,0,255,2,0,0,4,0,,0,2,RFU,,,1,,,,,,0,,0,0,0,1,,1,3,1,");
    TQMRCellInfoOS r(1);
    // The version inside the string decides how flags are read, not the argument, which is 4 in
    // all three calls. With that field missing or 3, 1101 is taken as four plain flags; with 4,
    // hex 80 unpacks to 10000000.
    r.ExtractFromString(4, head + QStringLiteral("1101"));
    EXPECT_EQ(r.LayersVisible(), QStringLiteral("1101")); // no version field
    r.ExtractFromString(4, head + QStringLiteral("1101,,0,0,0,1,0,0,,0,3"));
    EXPECT_EQ(r.LayersVisible(), QStringLiteral("1101"));
    EXPECT_EQ(r.CellInfoVersion(), 3);
    r.ExtractFromString(4, head + QStringLiteral("80,,0,0,0,1,0,0,,0,4"));
    EXPECT_EQ(r.LayersVisible(), QStringLiteral("10000000"));
    EXPECT_TRUE(r.PDFConverted());
}

TEST(CellInfoRead, ColoursField)
{
    const QString head = QStringLiteral("A1=0,0,0,0,255,2,0,0,4,0,,0,2,RFU,,,1,,,,,,0,,0,0,0,1,,1,");
    struct Case {
        const char* field;
        bool colors, white;
    };
    // Bit 1 of the field means colours and bit 2 a white background, so 2 gives white without
    // colours. Empty or malformed text counts as 3, both on.
    const Case cases[] = {{"", true, true}, {"x", true, true}, {"0", false, false},
                          {"1", true, false}, {"2", false, true}, {"3", true, true}};
    for (const Case& c : cases) {
        TQMRCellInfoOS r(1);
        r.ExtractFromString(4, head + QString::fromLatin1(c.field) + QStringLiteral(",1,80,,0,0,0,1,0,0,,0,4"));
        EXPECT_EQ(r.ShowColors(), c.colors) << c.field;
        EXPECT_EQ(r.WhiteBackground(), c.white) << c.field;
    }
}

TEST(CellInfoRead, ReturnsTheTextAfterTheLastField)
{
    TQMRCellInfo r(1);
    fill(r);
    TQMRCellInfo back(1);
    // The separating comma is consumed, so the remainder starts with the first unread field. With
    // nothing left the result is empty, as the round-trip test checks.
    EXPECT_EQ(back.ExtractFromString(4, r.MakeCellInfoString(4) + QStringLiteral(",extra,more")),
              QStringLiteral("extra,more"));
    TQMRCellInfoOS os(1);
    fillOS(os);
    TQMRCellInfoOS backOS(1);
    EXPECT_EQ(backOS.ExtractFromString(4, os.MakeCellInfoString(4) + QStringLiteral(",tail")), QStringLiteral("tail"));
}

// ---------------------------------------------------------------------------
// Layers, copying and the point list

TEST(CellInfo, LayerVisibility)
{
    TQMRCellInfoOS r(1);
    EXPECT_EQ(r.LayersVisible(), QStringLiteral("1"));
    // Hiding a layer past the end of the flags first fills the gap with visible ones, so 1 grows
    // to 11101.
    r.setLayerVisible(3, false);
    EXPECT_EQ(r.LayersVisible(), QStringLiteral("11101"));
    EXPECT_FALSE(r.getLayerVisible(3));
    EXPECT_TRUE(r.getLayerVisible(4));
    // Layer 5 has no flag of its own and counts as visible, as does a negative index. Setting a
    // negative index changes nothing.
    EXPECT_TRUE(r.getLayerVisible(5));
    EXPECT_TRUE(r.getLayerVisible(-1));
    r.setLayerVisible(-1, false);
    r.setLayerVisible(0, false);
    EXPECT_EQ(r.LayersVisible(), QStringLiteral("01101"));
}

TEST(CellInfo, AssignCopiesValuesAndGivesTheRecordItsOwnPoints)
{
    TQMRCellInfoOS src(1);
    fillOS(src);
    TQMRPointList points;
    points.AddPoint(daMove, {1, 2});
    points.AddPoint(daLine, {3, 4});
    src.setpointlist(&points);
    src.setLocaleSettings(platform::FormatSettings::Invariant());

    // Built with units 3, so equal strings also show that the units were copied.
    TQMRCellInfoOS dst(3);
    dst.assign(src);
    EXPECT_EQ(dst.MakeCellInfoString(4), src.MakeCellInfoString(4));
    ASSERT_NE(dst.pointlist(), nullptr);
    EXPECT_NE(dst.pointlist(), &points);
    EXPECT_TRUE(dst.ownsPointList());
    EXPECT_EQ(dst.pointlist()->Text(), points.Text());
    // Adding to the source list must leave the copy at two points, which proves that the points
    // themselves were duplicated.
    points.AddPoint(daClose, {1, 2});
    EXPECT_EQ(dst.pointlist()->Count(), 2);

    // From a record of the other kind the common values are copied.
    TQMRCellInfo plain(1);
    plain.assign(src);
    EXPECT_EQ(plain.Scale(), QStringLiteral("1:100"));
    EXPECT_EQ(plain.FactorY(), 1.5);

    // Without points the copy gets an empty list.
    TQMRCellInfoOS empty(1);
    dst.assign(empty);
    ASSERT_NE(dst.pointlist(), nullptr);
    EXPECT_EQ(dst.pointlist()->Count(), 0);
    // Initialize drops the list altogether, unlike assigning from a record without points, which
    // leaves an empty one.
    dst.Initialize(1);
    EXPECT_EQ(dst.pointlist(), nullptr);
    // points is declared after src and is therefore destroyed first. Detaching it keeps src from
    // holding a pointer to a dead list when its own destructor runs.
    src.setpointlist(nullptr);
}
