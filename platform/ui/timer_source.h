#pragma once
// Timers that tests can fire. A component asks the timer source for a timer
// and drives it through the small Timer interface; the default source makes
// QTimer-backed timers, a ManualTimerSource makes timers that only run when a
// test fires them, so no test ever waits for the clock.
//
// Example:
//   auto t = platform::CurrentTimerSource().CreateTimer();
//   t->setOnTimeout([&] { ... });
//   t->Start(2000, /*singleShot=*/true);
//
// A timer never fires after it was stopped or destroyed.
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Timer {
public:
    virtual ~Timer() = default;
    // Starts (or restarts) the timer: it fires after `intervalMs`, once when
    // `singleShot`, else every `intervalMs` until stopped.
    virtual void Start(int intervalMs, bool singleShot) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
    virtual int Interval() const = 0;
    void setOnTimeout(std::function<void()> f) { fOnTimeout = std::move(f); }

protected:
    void fire()
    {
        if (fOnTimeout)
            fOnTimeout();
    }

private:
    std::function<void()> fOnTimeout;
};

class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<Timer> CreateTimer() = 0;
};

// The source in use: the installed one, else the QTimer source.
TimerSource& CurrentTimerSource();
// Installs a source (null restores the QTimer source) and returns the previous one.
std::unique_ptr<TimerSource> SetTimerSource(std::unique_ptr<TimerSource> source);

// Timers that fire only when told to. Timers may outlive the source (they
// then never fire); timers destroyed earlier are forgotten.
class ManualTimerSource : public TimerSource {
public:
    std::unique_ptr<Timer> CreateTimer() override;
    // Fires every active timer once (a single-shot timer stops first);
    // returns how many fired.
    int FireAll();
    // Active timers at this moment.
    int ActiveCount() const;
    // The interval of the first active timer, 0 when none is active.
    int FirstActiveInterval() const;

    class ManualTimer;
    using Registry = std::vector<ManualTimer*>;

private:
    std::shared_ptr<Registry> fTimers = std::make_shared<Registry>();
};

// Installs a ManualTimerSource for its lifetime (tests).
class ScopedManualTimers {
public:
    ScopedManualTimers();
    ~ScopedManualTimers();
    ScopedManualTimers(const ScopedManualTimers&) = delete;
    ScopedManualTimers& operator=(const ScopedManualTimers&) = delete;
    ManualTimerSource& source() { return *fSource; }

private:
    ManualTimerSource* fSource;
    std::unique_ptr<TimerSource> fPrevious;
};

} // namespace platform
