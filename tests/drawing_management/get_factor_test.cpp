/*
 * Drives the two scale-factor dialogs through their edit fields and reads the result straight
 * back, without showing a window. In the manual dialog a fraction sets the paper length, and the
 * paper and real lengths then give the factor in the chosen units. The CAD dialog derives nothing:
 * its factor is the number typed.
 */
#include "drawing_management/get_factor.h"

#include <gtest/gtest.h>

namespace {

struct FactorCase {
    const char* name;
    int units;
    double numerator, denominator; // 0/0: the fraction is left alone
    double inches, feet;           // set before the fraction when not 0
    double factor;
};

TEST(ManualFactor, PaperAndRealLengthsGiveTheFactorAtFullPrecision)
{
    const FactorCase cases[] = {
        {"1/8 in = 1 ft", 1, 1, 8, 0, 0, 96},
        {"3/16 in = 1 ft: not rounded to 0.19", 1, 3, 16, 0, 0, 64},
        {"1/3 in = 1 ft", 1, 1, 3, 0, 0, 36},
        {"0.25 in = 2 ft", 1, 0, 0, 0.25, 2, 96},
        {"metric: 1 cm = 2.5 m", 2, 0, 0, 1, 2.5, 250},
        {"metric: 1/4 cm = 1 m", 2, 1, 4, 0, 0, 400},
        {"engineering counts inches", 3, 1, 4, 0, 0, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TdlgAdvGetFactor dlg;
        dlg.setUnits(c.units);
        // A zero in the table leaves the dialog's starting length of 1 in place. So 3/16 with feet
        // untouched gives 12 / 0.1875 = 64, where a paper length rounded to 0.19 would give about
        // 63.16.
        if (c.feet != 0)
            dlg.numFeet->setValue(c.feet);
        if (c.inches != 0)
            dlg.numInches->setValue(c.inches);
        if (c.denominator != 0) {
            dlg.numNumerator->setValue(c.numerator);
            dlg.numDenominator->setValue(c.denominator);
        }
        // Compared within a few rounding steps, since 1/3 has no exact binary value.
        EXPECT_DOUBLE_EQ(dlg.Factor(), c.factor);
    }
}

TEST(ManualFactor, StartsAtZeroAndShowsTheUnitsItIsGiven)
{
    TdlgAdvGetFactor dlg;
    EXPECT_EQ(dlg.numFactor->text(), "0.0000") << "untouched until an edit changes";
    EXPECT_EQ(dlg.numInches->text(), "1.00");
    EXPECT_EQ(dlg.Label1->text(), "in");
    dlg.setUnits(2);
    EXPECT_EQ(dlg.Label1->text(), "cm");
    EXPECT_EQ(dlg.Label3->text(), "m");
    // Both lengths are still 1, so the factor is the bare unit ratio: 100 cm to the metre here, 12
    // in to the foot below.
    EXPECT_EQ(dlg.Factor(), 100);
    dlg.setUnits(1);
    EXPECT_EQ(dlg.Label3->text(), "ft");
    EXPECT_EQ(dlg.Factor(), 12);
    EXPECT_EQ(dlg.windowTitle(), "Enter Scale Factor");
    EXPECT_EQ(dlg.INISection(), "Scale Factor Dialog");
}

TEST(ManualFactor, AZeroDenominatorOrPaperLengthChangesNothing)
{
    TdlgAdvGetFactor dlg;
    dlg.numNumerator->setValue(1);
    dlg.numDenominator->setValue(8);
    ASSERT_EQ(dlg.Factor(), 96);
    dlg.numDenominator->setValue(0);
    EXPECT_EQ(dlg.numInches->Value(), 0.125) << "a zero denominator leaves the inches";
    EXPECT_EQ(dlg.Factor(), 96);
    // The edit now holds 0, but the factor keeps its last good value instead of dividing by it.
    dlg.numInches->setValue(0);
    EXPECT_EQ(dlg.Factor(), 96) << "no factor from a zero length";
}

TEST(ManualFactor, TheCadDialogTakesTheFactorAsTyped)
{
    TdlgAdvGetFactorCAD dlg;
    EXPECT_EQ(dlg.numFactor->text(), "0");
    dlg.numFactor->setValue(0.3048);
    EXPECT_EQ(dlg.Factor(), 0.3048);
    EXPECT_EQ(dlg.INISection(), "CAD Scale Factor Dialog");
    EXPECT_EQ(dlg.RegKey(), "software\\quorvane\\MarvosteXL\\get cad factor");
}

} // namespace
