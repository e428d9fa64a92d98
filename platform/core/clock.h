#pragma once
// Time for the whole system comes from one replaceable clock, so tests can set
// the date and time instead of waiting or sleeping.
//
// Dates are also kept as serial numbers the way the settings files store them:
// days since 1899-12-30 00:00 as a double, the fraction being the time of day.
// For dates before that day the whole part counts days backwards while the
// fraction still counts forwards from midnight (-1.25 is 1899-12-29 06:00).
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <memory>

namespace platform {

// Days since 1899-12-30 with the time of day as fraction.
using TDateTime = double;

class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time.
    virtual QDateTime now() const = 0;
};

// The system's wall clock.
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until it is set or advanced.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2000, 1, 1), QTime(0, 0))) : now_(std::move(start)) {}
    QDateTime now() const override { return now_; }
    void set(const QDateTime& t) { now_ = t; }
    void advanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }
    void advanceDays(qint64 days) { now_ = now_.addDays(days); }

private:
    QDateTime now_;
};

// The process-wide clock (the system clock unless replaced).
const Clock& CurrentClock();
// Replaces the process-wide clock; nullptr restores the system clock.
void SetClock(std::shared_ptr<const Clock> clock);

// Replaces the process-wide clock for its lifetime (tests).
class ScopedClock {
public:
    explicit ScopedClock(std::shared_ptr<const Clock> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::shared_ptr<const Clock> previous_;
};

// The current date and time, date and time of day from the process clock.
QDateTime CurrentDateTime();
TDateTime Now();   // serial with time
TDateTime Date();  // whole days only
TDateTime Time();  // fraction only

// Conversions between serials and Qt values (local time, millisecond
// precision; the serial is rounded to the nearest millisecond). An invalid
// QDate/QDateTime gives 0; a serial outside the years 1..9999 or NaN gives an
// invalid value.
TDateTime DateTimeToSerial(const QDateTime& dt);
QDateTime SerialToDateTime(TDateTime serial);
TDateTime DateToSerial(const QDate& d);
QDate SerialToDate(TDateTime serial);
TDateTime TimeToSerial(const QTime& t);
QTime SerialToTime(TDateTime serial);

// Builds a serial from calendar fields; false for a field out of range.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int ms, TDateTime& result);

} // namespace platform
