// The rotation and scale-distance dialogs and the up-down control.
#include "takeoff_windows/rotate_dialog.h"
#include "takeoff_windows/scale_dist_dialog.h"
#include "takeoff_windows/up_down.h"

#include "common/qstring_printer.h"
#include "foundation/widget_helpers.h"
#include "platform/ui/graphics.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Builds the dialogs and the control directly, without showing them, and checks the text, number
// or pixels that follow from each change. The dialog tests carry state from one line to the next,
// so the order of steps inside a test is part of what it checks. The border test draws the control
// into an image, because the stored colour alone would not prove that anything was painted.
TEST(RotateDialog, StepsCarryBetweenThePositions)
{
    TdlgAdvRotate d;
    EXPECT_EQ(d.numRotate->text(), QStringLiteral("0.00"));
    // 0.99 and one step up on the hundredths: two carries.
    d.udTenths->setPosition(9);
    d.udHundredths->setPosition(9);
    EXPECT_EQ(d.numRotate->text(), QStringLiteral("0.99"));
    d.udHundredths->StepUp();
    EXPECT_EQ(d.numRotate->text(), QStringLiteral("1.00"));
    EXPECT_EQ(d.udUnits->Position(), 1);
    // 1.00 and one step down on the tenths.
    d.udTenths->StepDown();
    // The borrow mirrors the carry: tenths at 0 wrap to 9 and take one from the units, so 1.00
    // becomes 0.90. The hundredths then do the same one place lower.
    EXPECT_EQ(d.numRotate->text(), QStringLiteral("0.90"));
    d.udHundredths->StepDown();
    EXPECT_EQ(d.numRotate->text(), QStringLiteral("0.89"));
    EXPECT_EQ(d.Rotation(), 89);
}

TEST(RotateDialog, RotationIsTheTypedValueInHundredths)
{
    struct Case {
        const char* text;
        int rotation;
    };
    // 0.29 times 100 is 28.999999999999996 in binary, so plain truncation would give 28. The
    // halves 0.5 and 1.5 go to the even neighbour, 0 and 2, and text that is not a number gives 0.
    const Case cases[] = {{"-12.34", -1234}, {"0.29", 29}, {"12.35", 1235}, {"180", 18000},
                          {"0.005", 0},      {"0.015", 2}, {"abc", 0},      {"-0.01", -1}};
    TdlgAdvRotate d;
    for (const Case& c : cases) {
        d.numRotate->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(d.Rotation(), c.rotation) << c.text;
    }
}

TEST(ScaleDistDialog, InstructionPerUnits)
{
    struct Case {
        int units;
        bool mm;
        const char* instruction;
        bool fraction, unitsChoice;
    };
    const Case cases[] = {
        {1, true, "Enter the distance in feet.", true, false},
        {3, false, "Enter the distance in feet.", true, false},
        {2, true, "Enter the distance in meters or millimeters.", false, true},
        {2, false, "Enter the distance in meters.", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        TdlgAdvScaleDist d;
        EXPECT_FALSE(d.AllowMillimeters());
        d.setUnits(c.units);
        d.setAllowMillimeters(c.mm);
        d.ApplyUnits();
        EXPECT_EQ(d.Instruction(), QString::fromUtf8(c.instruction));
        // The dialog itself is hidden, so isVisible would be false for both children. isVisibleTo
        // tells whether they would show along with it.
        EXPECT_EQ(d.pnlFraction->isVisibleTo(&d), c.fraction);
        EXPECT_EQ(d.rgUnits->isVisibleTo(&d), c.unitsChoice);
    }
}

TEST(ScaleDistDialog, FractionCalculatorAndMillimetres)
{
    TdlgAdvScaleDist d;
    d.setUnits(1);
    d.numDistance->setText(QStringLiteral("10.5"));
    d.numNumerator->setText(QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(d.Distance(), 10.5);
    // The fraction replaces the old one instead of adding to it: 10.5 becomes 10 + 3/12 = 10.25.
    d.numNumerator->setText(QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(d.Distance(), 10.25);
    d.numDenominator->setText(QStringLiteral("0"));
    d.numNumerator->setText(QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(d.Distance(), 10.25); // denominator 0: unchanged

    d.setUnits(2);
    d.setAllowMillimeters(true);
    d.numDistance->setText(QStringLiteral("2500"));
    d.rgUnits->setItemIndex(1);
    EXPECT_DOUBLE_EQ(d.Distance(), 2.5);
    d.setAllowMillimeters(false);
    // The list still stands at 1, but without millimetres that choice is ignored and 2500 is not
    // divided by 1000.
    EXPECT_DOUBLE_EQ(d.Distance(), 2500);
    d.numDistance->setText(QStringLiteral("2,5 m"));
    EXPECT_THROW(d.Distance(), EConvertError);
}

TEST(UpDown, BorderDrawnOnlyWithABorderColour)
{
    TQMRAdvUpDown ud;
    EXPECT_EQ(ud.BorderColor(), TQMRAdvUpDown::clNone);
    const auto corner = [&ud] {
        QImage img(ud.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        ud.render(&img);
        return img.pixelColor(0, 0);
    };
    const QColor plain = corner();
    ud.setBorderColor(0x0000FF); // red as a BGR colour
    EXPECT_EQ(corner(), QColor(255, 0, 0));
    // A style overwrites the colour set by hand.
    ud.SetComponentStyle(tsOffice2019Gray);
    EXPECT_EQ(ud.BorderColor(), StyleBorderColor(tsOffice2019Gray));
    EXPECT_EQ(corner(), platform::ColorToQColor(StyleBorderColor(tsOffice2019Gray)));
    ud.setBorderColor(TQMRAdvUpDown::clNone);
    EXPECT_EQ(corner(), plain);
}

} // namespace
