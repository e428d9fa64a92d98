// The margins and print-options dialogs of the print preview.
#include "takeoff_windows/margins_dialog.h"

#include "common/qstring_printer.h"

#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Drives both dialogs through their setters, has ApplyPrinterLimits or ShowModal work on the
// values where needed, and reads the outcome from the getters and the public widgets. In rbMargins
// the first index is the margin group (0 left, 1 top, 2 right and bottom) and the second the width
// (0 quarter, 1 half, 2 one inch). Printer offsets are pixels and become inches through the
// resolutions, so a test sets both before it applies the limits or asks for MinimumMargin.
TEST(MarginsDialog, SetterAndGetter)
{
    struct Case {
        double set, read;
    };
    // Only exactly a quarter or a half inch select those; anything else is one inch.
    const Case cases[] = {{0.25, 0.25}, {0.5, 0.5}, {1.0, 1.0}, {0.75, 1.0}, {0.0, 1.0}, {0.2500001, 1.0}, {3, 1.0}};
    // One dialog serves all rows, so a setter must also replace the choice of the row before: 0.5
    // has to clear the quarter inch.
    TdlgAdvMargins d;
    for (const Case& c : cases) {
        d.setMargin_L(c.set);
        d.setMargin_T(c.set);
        d.setMargin_R(c.set);
        EXPECT_EQ(d.Margin_L(), c.read) << c.set;
        EXPECT_EQ(d.Margin_T(), c.read) << c.set;
        EXPECT_EQ(d.Margin_R(), c.read) << c.set;
        // Nothing in the loop sets the bottom margin; its value comes from setMargin_R.
        EXPECT_EQ(d.Margin_B(), c.read) << c.set;
    }
    // Margin_B is the right-and-bottom group.
    d.setMargin_B(0.5);
    EXPECT_EQ(d.Margin_R(), 0.5);
    // The left group still has the one inch of the last row (3 reads as 1.0), so setMargin_B left
    // it alone.
    EXPECT_EQ(d.Margin_L(), 1.0);
}

TEST(MarginsDialog, CreatedWithTheDefaultPrinterValues)
{
    TdlgAdvMargins d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Page Margins"));
    EXPECT_EQ(d.INISection(), QStringLiteral("Print Margin Dialog"));
    EXPECT_EQ(d.PPIX(), 200);
    EXPECT_EQ(d.PPIY(), 200);
    // 25 pixels at 200 per inch are 0.125 inch, below the quarter inch.
    EXPECT_EQ(d.Offset_L(), 25);
    EXPECT_EQ(d.OffSet_T(), 25);
    EXPECT_EQ(d.Offset_R(), 25);
    EXPECT_EQ(d.OffSet_B(), 25);
    EXPECT_EQ(d.rbMargins[2][0]->text(), QStringLiteral("1/4\" (6.3mm)"));
    EXPECT_EQ(d.rbMargins[2][2]->text(), QStringLiteral("1\" (25mm)"));
}

TEST(MarginsDialog, ButtonRulesAtTheBoundaries)
{
    struct Case {
        int offset; // left offset at 100 pixels per inch
        double start;
        bool q, h, o; // enabled
        double result;
    };
    const Case cases[] = {
        {0, 0.25, true, true, true, 0.25},
        {24, 0.25, true, true, true, 0.25},
        // Exactly a quarter inch: the quarter button goes, a checked quarter stays.
        {25, 0.25, false, true, true, 0.25},
        {30, 0.25, false, true, true, 0.5},
        {49, 0.5, false, true, true, 0.5},
        {50, 0.25, false, false, true, 0.5},
        {50, 0.5, false, false, true, 0.5},
        {51, 0.25, false, false, true, 1.0},
        {99, 0.5, false, false, true, 1.0},
        {100, 0.25, false, false, false, 1.0},
        {150, 1.0, false, false, false, 1.0},
    };
    // A new dialog for each row, so that no disabled button or checked choice is left from the row
    // before.
    for (const Case& c : cases) {
        TdlgAdvMargins d;
        d.setPPIX(100);
        d.setPPIY(100);
        // At 100 per inch the offset counts hundredths of an inch. 30 is 0.30 inch: too much for
        // the quarter, so a checked quarter moves up to the half. 51 rules out the half as well
        // and the choice becomes one inch.
        d.setOffset_L(c.offset);
        // The default offset of 25 would be exactly a quarter inch at this resolution and would
        // disable the quarter button of the other groups too.
        d.setOffSet_T(0);
        d.setOffset_R(0);
        d.setOffSet_B(0);
        d.setMargin_L(c.start);
        d.ApplyPrinterLimits();
        EXPECT_EQ(d.rbMargins[0][0]->isEnabled(), c.q) << c.offset;
        EXPECT_EQ(d.rbMargins[0][1]->isEnabled(), c.h) << c.offset;
        EXPECT_EQ(d.rbMargins[0][2]->isEnabled(), c.o) << c.offset;
        // One inch is the last resort: at offsets 100 and 150 it is the result although its button
        // is disabled.
        EXPECT_EQ(d.Margin_L(), c.result) << c.offset << " from " << c.start;
        // The other groups have no limit.
        EXPECT_TRUE(d.rbMargins[1][0]->isEnabled());
    }
}

TEST(MarginsDialog, RightAndBottomUseTheirOwnResolutions)
{
    struct Case {
        int ppiX, ppiY, offR, offB;
        double minimum;
    };
    const Case cases[] = {
        // Equal resolutions: the larger offset.
        {200, 200, 60, 40, 0.3},
        {200, 200, 40, 60, 0.3},
        // 60 pixels across at 200 per inch is 0.3 inch, not 60/600.
        {200, 600, 60, 30, 0.3},
        // 60 pixels down at 600 per inch is 0.1 inch, right 20/100 = 0.2.
        {100, 600, 20, 60, 0.2},
    };
    for (const Case& c : cases) {
        TdlgAdvMargins d;
        d.setPPIX(c.ppiX);
        d.setPPIY(c.ppiY);
        d.setOffset_R(c.offR);
        d.setOffSet_B(c.offB);
        // The minimum is the larger of right offset / PPIX and bottom offset / PPIY. It is worked
        // out from the current values, without ApplyPrinterLimits before it.
        EXPECT_DOUBLE_EQ(d.MinimumMargin(2), c.minimum) << c.ppiX << "x" << c.ppiY;
    }
    // A right offset of 0.3 inch on a 200 x 600 printer forbids the quarter inch.
    TdlgAdvMargins d;
    d.setPPIX(200);
    d.setPPIY(600);
    d.setOffset_R(60);
    // With no bottom offset the limit can come from the right offset alone.
    d.setOffSet_B(0);
    d.setMargin_R(0.25);
    d.ApplyPrinterLimits();
    EXPECT_FALSE(d.rbMargins[2][0]->isEnabled());
    EXPECT_EQ(d.Margin_R(), 0.5);
    // Top is over the vertical resolution.
    d.setOffSet_T(150);
    // 150 / 600 is 0.25; over the horizontal 200 it would be 0.75.
    EXPECT_DOUBLE_EQ(d.MinimumMargin(1), 0.25);
}

TEST(MarginsDialog, ShowingAppliesTheLimitsAndClosesWithoutAResolution)
{
    {
        TdlgAdvMargins d;
        // PPIY keeps its default of 200, so a single zero resolution is enough to end ShowModal
        // with 2, with nothing queued to close it.
        d.setPPIX(0);
        EXPECT_EQ(d.ShowModal(), 2);
    }
    {
        TdlgAdvMargins d;
        d.setPPIX(300);
        d.setPPIY(0);
        EXPECT_EQ(d.ShowModal(), 2);
    }
    TdlgAdvMargins d;
    d.setPPIX(100);
    d.setPPIY(100);
    d.setOffset_L(30);
    d.setMargin_L(0.25);
    // ShowModal does not return before the dialog ends, so the call that ends it is queued first
    // and runs in the dialog's event loop.
    QMetaObject::invokeMethod(&d, [&d] { d.setModalResult(1); }, Qt::QueuedConnection);
    EXPECT_EQ(d.ShowModal(), 1);
    // The test never calls ApplyPrinterLimits; showing the dialog moved the quarter inch up, as 30
    // / 100 is 0.3 inch.
    EXPECT_EQ(d.Margin_L(), 0.5);
    EXPECT_FALSE(d.rbMargins[0][0]->isEnabled());
}

TEST(PrintOptionsDialog, PropertyMapping)
{
    TdlgAdvPrintOptions d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Print Options"));
    EXPECT_EQ(d.INISection(), QStringLiteral("Print Options"));
    EXPECT_EQ(d.HelpContext(), 5780);
    EXPECT_EQ(d.StyleLegendLocation(), 1);
    // The position in this list is the stored location, so the default 1 means Lower Left and the
    // order must not change.
    EXPECT_EQ(d.rgLegendLocation->Items(),
              (QStringList{"Upper Left", "Lower Left", "Upper Right", "Lower Right"}));
    EXPECT_EQ(d.cmbDecimalSep->count(), 3);
    EXPECT_EQ(d.cmbDecimalSep->itemText(2), QStringLiteral(","));
    for (int i = 0; i < 4; ++i) {
        d.setStyleLegendLocation(i);
        EXPECT_EQ(d.rgLegendLocation->ItemIndex(), i);
        EXPECT_EQ(d.StyleLegendLocation(), i);
    }
    for (int i = 0; i < 3; ++i) {
        d.setDecimalSeparator(i);
        EXPECT_EQ(d.cmbDecimalSep->currentIndex(), i);
        EXPECT_EQ(d.DecimalSeparator(), i);
    }
    for (bool on : {true, false}) {
        d.setCompressPDF(on);
        // The two boxes get opposite values, so that a mix-up between them would show.
        d.setPrintStyle_2nd(!on);
        EXPECT_EQ(d.cbCompressPDF->isChecked(), on);
        EXPECT_EQ(d.cbStyle_2nd->isChecked(), !on);
        EXPECT_EQ(d.CompressPDF(), on);
        EXPECT_EQ(d.PrintStyle_2nd(), !on);
    }
    d.setPrintMetaFiles(true);
    // The getter answers false even after true was set.
    EXPECT_FALSE(d.PrintMetaFiles());
}

TEST(PrintOptionsDialog, DecimalPlacesStayWithinOneToFour)
{
    struct Case {
        int set, read;
    };
    // A 0 saved by the setup dialog shows as 1 (and goes back as 1).
    const Case cases[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {5, 4}, {-2, 1}};
    TdlgAdvPrintOptions d;
    for (const Case& c : cases) {
        d.setDecimalPlaces(c.set);
        EXPECT_EQ(d.DecimalPlaces(), c.read) << c.set;
    }
    d.setDecimalPlaces(4);
    // The spin box has the same bounds as the setter: a step beyond 4 or below 1 changes nothing.
    d.edtDecimalPlaces->stepUp();
    EXPECT_EQ(d.DecimalPlaces(), 4);
    d.setDecimalPlaces(1);
    d.edtDecimalPlaces->stepDown();
    EXPECT_EQ(d.DecimalPlaces(), 1);
}

} // namespace
