#include "platform/core/clock.h"

#include <cmath>
#include <mutex>

namespace platform {

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

std::mutex& clockMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<const Clock>& clockSlot()
{
    static std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

std::shared_ptr<const Clock> currentClockShared()
{
    std::lock_guard lock(clockMutex());
    return clockSlot();
}

// Serials cover the years 1..9999 (four-digit years, as date texts write
// them); a serial outside that range is no date.
constexpr double kMinSerial = -693593.0; // 0001-01-01
constexpr double kMaxSerial = 2958466.0; // 10000-01-01

// Splits a serial into whole days (from the epoch) and milliseconds of the
// day, rounding to the nearest millisecond. False for NaN or out of range.
bool splitSerial(TDateTime serial, qint64& days, qint64& ms)
{
    if (!std::isfinite(serial) || serial <= kMinSerial - 1.0 || serial >= kMaxSerial)
        return false;
    // The whole part counts days (towards zero); the fraction's magnitude is
    // the time of day, for negative serials as well. Time runs forwards in
    // both cases, so rounding up to midnight moves to the next day.
    const double whole = std::trunc(serial);
    days = static_cast<qint64>(whole);
    ms = std::llround(std::fabs(serial - whole) * kMsPerDay);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += 1;
    }
    return true;
}

TDateTime joinSerial(qint64 days, qint64 ms)
{
    const double frac = static_cast<double>(ms) / kMsPerDay;
    return days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
}

} // namespace

const Clock& CurrentClock()
{
    // The clock object lives as long as the slot holds it; callers use it at once.
    std::lock_guard lock(clockMutex());
    return *clockSlot();
}

void SetClock(std::shared_ptr<const Clock> clock)
{
    std::lock_guard lock(clockMutex());
    clockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

ScopedClock::ScopedClock(std::shared_ptr<const Clock> clock) : previous_(currentClockShared())
{
    SetClock(std::move(clock));
}

ScopedClock::~ScopedClock()
{
    SetClock(std::move(previous_));
}

QDateTime CurrentDateTime()
{
    return currentClockShared()->now();
}

TDateTime Now()
{
    return DateTimeToSerial(CurrentDateTime());
}

TDateTime Date()
{
    return DateToSerial(CurrentDateTime().date());
}

TDateTime Time()
{
    return TimeToSerial(CurrentDateTime().time());
}

TDateTime DateToSerial(const QDate& d)
{
    if (!d.isValid())
        return 0;
    return static_cast<double>(kEpoch.daysTo(d));
}

TDateTime TimeToSerial(const QTime& t)
{
    if (!t.isValid())
        return 0;
    return static_cast<double>(t.msecsSinceStartOfDay()) / kMsPerDay;
}

TDateTime DateTimeToSerial(const QDateTime& dt)
{
    if (!dt.isValid())
        return 0;
    return joinSerial(kEpoch.daysTo(dt.date()), dt.time().msecsSinceStartOfDay());
}

QDate SerialToDate(TDateTime serial)
{
    qint64 days = 0, ms = 0;
    if (!splitSerial(serial, days, ms))
        return {};
    return kEpoch.addDays(days);
}

QTime SerialToTime(TDateTime serial)
{
    qint64 days = 0, ms = 0;
    if (!splitSerial(serial, days, ms))
        return {};
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime SerialToDateTime(TDateTime serial)
{
    qint64 days = 0, ms = 0;
    if (!splitSerial(serial, days, ms))
        return {};
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    result = DateToSerial(QDate(year, month, day));
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int ms, TDateTime& result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 || ms > 999)
        return false;
    result = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + ms) / kMsPerDay;
    return true;
}

} // namespace platform
