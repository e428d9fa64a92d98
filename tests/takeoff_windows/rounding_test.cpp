// Length rounding: RoundLength, the combo box and the menu per units, and
// the recalculation on a change.
#include "dig_ctrl_support.h"

#include "common/qstring_printer.h"

namespace {

// dl holds the units, the rounding code and the round-up switch, while w holds RoundLength and the
// controls that work from them, so these tests set one side and check the other.
struct Rounding : WindowFixture {};

TEST_F(Rounding, RoundLengthTable)
{
    struct Case {
        int units, code;
        bool up;
        double value, expected;
    };
    // The step depends on units and code together: code 2 in units 1 is half a foot, so 3.26 is
    // 6.52 steps, goes to 7 and gives 3.5. A tie goes to the even step, which is why 2.5 gives 2
    // but 3.5 gives 4. Code 5 in units 2 and code 1 in units 4 return the value unchanged.
    const Case cases[] = {
        {1, 0, false, 3.26, 3.26},  {1, 2, false, 3.26, 3.5}, {1, 2, true, 3.26, 3.5},
        {1, 1, false, 2.5, 2},      {1, 1, false, 3.5, 4},    {1, 7, false, 3.3, 4},   // 2 feet
        {1, 6, false, 1.04, 1.0},   {3, 5, false, 1.3, 4.0 / 3}, // 8 inches
        // A true ceiling: an exact step stays, anything above goes up.
        {1, 1, true, 3.0, 3},       {1, 1, true, 3.0000001, 4}, {1, 4, true, 0.25 * 3, 0.75},
        {2, 3, false, 1.234, 1.2},  {2, 4, false, 1.235, 1.24}, {2, 2, true, 1.1, 1.5},
        {2, 5, false, 1.234, 1.234}, {4, 1, false, 1.234, 1.234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("units %1 code %2 up %3 value %4").arg(c.units).arg(c.code).arg(c.up).arg(c.value).toStdString());
        dl.setUnits(c.units);
        dl.setRounding(c.code);
        dl.setRoundUp(c.up);
        EXPECT_NEAR(w->RoundLength(c.value), c.expected, 1e-12);
    }
}

QStringList visibleItems(TestTakeoffWindow& w)
{
    QStringList out;
    for (QAction* a : w.mnuRoundingItems)
        if (a->isVisible())
            out << a->text();
    return out;
}

TEST_F(Rounding, ComboAndMenuFollowTheUnits)
{
    w->setUnits(2);
    EXPECT_EQ(w->cmbRounding->count(), 5);
    EXPECT_EQ(visibleItems(*w), (QStringList{"None", "1m", "50cm", "10cm", "1cm"}));
    w->setUnits(1);
    EXPECT_EQ(visibleItems(*w), (QStringList{"None", "2'", "1'", "8\"", "6\"", "4\"", "3\"", "1\""}));
    w->setUnits(3);
    EXPECT_EQ(visibleItems(*w).size(), 8);
}

TEST_F(Rounding, MenuItemsAndCodes)
{
    struct Case {
        int units, code, item;
    };
    // A code is not a menu position: in units 1 the item 2' stands at position 1 but has code 7.
    // The two rows for units 2 have equal code and position.
    const Case cases[] = {{1, 0, 0}, {1, 7, 1}, {1, 1, 2}, {1, 5, 3}, {1, 2, 4}, {1, 3, 5}, {1, 4, 6}, {1, 6, 7},
                          {2, 1, 1}, {2, 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units * 100 + c.code);
        w->setUnits(c.units);
        // Menu item -> code.
        w->RoundingMenuClick(c.item);
        EXPECT_EQ(dl.Rounding(), c.code);
        EXPECT_EQ(w->cmbRounding->Rounding(), c.code);
        // Code -> checked menu item.
        w->RoundingMenuPopup();
        // All eight items are looked at, so a tick left over from the previous case fails too.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(w->mnuRoundingItems[static_cast<std::size_t>(i)]->isChecked(), i == c.item) << i;
    }
}

TEST_F(Rounding, AChangeRecalculatesTheLength)
{
    dl.setUnits(1);
    TakeoffState s;
    run(taContLine, [](TestTakeoffWindow& w) {
        P(w, 0, 0);
        P(w, 3.26, 0);
        w.RoundingMenuClick(4); // 6 inches
        EXPECT_EQ(w.edtLength->text(), QStringLiteral("3.50"));
        w.cbRoundUp->click();
        EXPECT_TRUE(w.DrawList()->RoundUp());
        w.RoundingMenuClick(2); // 1 foot, rounded up
        EXPECT_EQ(w.edtLength->text(), QStringLiteral("4.00"));
        // None brings back 3.26 with round-up still on, so each change rounds the measured length
        // and not the last rounded figure.
        w.RoundingMenuClick(0);
        EXPECT_EQ(w.edtLength->text(), QStringLiteral("3.26"));
    }, &s);
}

TEST_F(Rounding, NoWriteBackWhileControlsLoad)
{
    dl.setRounding(3);
    // While the flag is set the click must leave dl at code 3. UpdateUnitControls then loads that
    // code from dl into the combo box.
    w->fInhibitChanges = true;
    w->RoundingMenuClick(1);
    EXPECT_EQ(dl.Rounding(), 3);
    w->fInhibitChanges = false;
    w->UpdateUnitControls();
    EXPECT_EQ(w->cmbRounding->Rounding(), 3);
}

} // namespace
