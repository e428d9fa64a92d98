/*
 * Checks the conversion between calendar values and day serials, where 0.0 is midnight on
 * 1899-12-30 and the fraction is the time of day. A table is run in both directions, then
 * rounding, the range limits and invalid input are tried separately. The last test replaces the
 * process clock with a manual one, so that Now, Date and Time can be compared with exact serials.
 */
#include "platform/core/clock.h"

#include "common/qstring_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

struct SerialCase {
    QDateTime when;
    double serial;
};

TEST(ClockSerials, CalendarTableBothWays)
{
    const SerialCase cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), 1.0},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
        {QDateTime(QDate(2000, 1, 1), QTime(12, 0)), 36526.5},
        {QDateTime(QDate(2026, 12, 17), QTime(18, 0)), 46373.75},
        // Before the epoch the whole part counts back, the fraction forwards.
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(1899, 12, 28), QTime(18, 0)), -2.75},
        {QDateTime(QDate(1, 1, 1), QTime(0, 0)), -693593.0},
        {QDateTime(QDate(9999, 12, 31), QTime(0, 0)), 2958465.0},
    };
    // For -2.75 the whole part -2 gives 28 December and 0.75 gives 18:00. Before the epoch the
    // fraction is therefore subtracted from the day number, and a later time makes a smaller
    // serial.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when.toString(Qt::ISODate).toStdString());
        EXPECT_DOUBLE_EQ(DateTimeToSerial(c.when), c.serial);
        EXPECT_EQ(SerialToDateTime(c.serial), c.when);
        EXPECT_EQ(SerialToDate(c.serial), c.when.date());
        EXPECT_EQ(SerialToTime(c.serial), c.when.time());
    }
}

TEST(ClockSerials, NegativeFractionOfDayZeroIsTimeOnTheEpoch)
{
    // -0.5 has the whole part 0: 1899-12-30 at noon, like 0.5.
    EXPECT_EQ(SerialToDateTime(-0.5), QDateTime(QDate(1899, 12, 30), QTime(12, 0)));
}

TEST(ClockSerials, RoundsToMillisecondsAndCarriesIntoTheNextDay)
{
    // The time is 0.4 ms short of midnight and rounds up to a full day, so day 100 becomes 101. On
    // the negative side day -100 carries forward to -99, not back to -101.
    const double almostMidnight = 100.0 + (86400000.0 - 0.4) / 86400000.0;
    EXPECT_EQ(SerialToDateTime(almostMidnight), QDateTime(SerialToDate(101.0), QTime(0, 0)));
    const double almostMidnightBefore = -100.0 - (86400000.0 - 0.4) / 86400000.0;
    EXPECT_EQ(SerialToDateTime(almostMidnightBefore), QDateTime(SerialToDate(-99.0), QTime(0, 0)));
    const QDateTime withMs(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    EXPECT_EQ(SerialToDateTime(DateTimeToSerial(withMs)), withMs);
}

TEST(ClockSerials, OutOfRangeAndInvalidValues)
{
    // 2958466 and -693594 lie one day beyond the last and first dates of the table above.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       2958466.0, -693594.0, 1e300}) {
        EXPECT_FALSE(SerialToDateTime(bad).isValid()) << bad;
        EXPECT_FALSE(SerialToDate(bad).isValid()) << bad;
    }
    // Invalid input gives 0.0, which is also the serial of the epoch, so callers must test
    // validity beforehand if the difference matters.
    EXPECT_EQ(DateTimeToSerial(QDateTime()), 0.0);
    EXPECT_EQ(DateToSerial(QDate()), 0.0);

    double v = 0;
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, v));
    EXPECT_DOUBLE_EQ(v, 45351.0);
    // 2026 is not a leap year, so the day is refused and not moved to 1 March.
    EXPECT_FALSE(TryEncodeDate(2026, 2, 29, v));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
    EXPECT_TRUE(TryEncodeTime(18, 0, 0, 0, v));
    EXPECT_DOUBLE_EQ(v, 0.75);
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
    EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, v));
}

TEST(Clock, InjectedClockDrivesNowDateAndTimeAndIsRestored)
{
    auto manual = std::make_shared<ManualClock>(QDateTime(QDate(2026, 12, 17), QTime(18, 0)));
    {
        // The scope object installs the clock and its destructor puts the previous one back, hence
        // the inner block.
        ScopedClock scope(manual);
        EXPECT_DOUBLE_EQ(Now(), 46373.75);
        EXPECT_DOUBLE_EQ(Date(), 46373.0);
        EXPECT_DOUBLE_EQ(Time(), 0.75);
        manual->advanceDays(1);
        // One day and six hours after 18:00 on the 17th is midnight on the 19th: 46373.75 + 1 +
        // 0.25 = 46375.
        manual->advanceMs(6 * 3600 * 1000);
        EXPECT_DOUBLE_EQ(Now(), 46375.0);
        EXPECT_EQ(CurrentDateTime(), QDateTime(QDate(2026, 12, 19), QTime(0, 0)));
    }
    // Back on the system clock: today, not the injected date.
    EXPECT_LE(std::fabs(Now() - DateTimeToSerial(QDateTime::currentDateTime())), 1.0 / 24);
}

} // namespace
