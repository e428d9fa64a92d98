/*
 * Hands out timers through a replaceable source: QTimer-backed by default, or manual ones whose
 * handlers run when FireAll is called. The source is looked up on each CurrentTimerSource call, so
 * a replacement affects timers created later and leaves existing ones alone. Manual timers share a
 * registry of raw pointers with their source, joining it on construction and leaving it on
 * destruction.
 */
#include "platform/ui/timer_source.h"

#include <QTimer>

#include <algorithm>

namespace platform {

namespace {

class QtTimer : public Timer {
public:
    QtTimer()
    {
        // Capturing this is sound because fTimer, the sender, is a member: the connection ends
        // with the object.
        QObject::connect(&fTimer, &QTimer::timeout, [this] { fire(); });
    }
    void Start(int intervalMs, bool singleShot) override
    {
        fTimer.setSingleShot(singleShot);
        fTimer.start(intervalMs);
    }
    void Stop() override { fTimer.stop(); }
    bool Active() const override { return fTimer.isActive(); }
    int Interval() const override { return fTimer.interval(); }

private:
    QTimer fTimer;
};

class QtTimerSource : public TimerSource {
public:
    std::unique_ptr<Timer> CreateTimer() override { return std::make_unique<QtTimer>(); }
};

// Null stands for the QTimer source.
std::unique_ptr<TimerSource>& installed()
{
    static std::unique_ptr<TimerSource> source;
    return source;
}

} // namespace

TimerSource& CurrentTimerSource()
{
    static QtTimerSource qtSource;
    auto& s = installed();
    return s ? *s : static_cast<TimerSource&>(qtSource);
}

std::unique_ptr<TimerSource> SetTimerSource(std::unique_ptr<TimerSource> source)
{
    auto previous = std::move(installed());
    installed() = std::move(source);
    return previous;
}

class ManualTimerSource::ManualTimer : public Timer {
public:
    // Sharing ownership of the registry lets a timer that outlives its source still unregister in
    // its destructor.
    explicit ManualTimer(std::shared_ptr<Registry> registry) : fRegistry(std::move(registry))
    {
        fRegistry->push_back(this);
    }
    ~ManualTimer() override
    {
        auto& v = *fRegistry;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    void Start(int intervalMs, bool singleShot) override
    {
        fInterval = intervalMs;
        fSingleShot = singleShot;
        fActive = true;
    }
    void Stop() override { fActive = false; }
    bool Active() const override { return fActive; }
    int Interval() const override { return fInterval; }
    void fireNow()
    {
        // Cleared before the handler runs, so a handler that calls Start again leaves the timer
        // active.
        if (fSingleShot)
            fActive = false;
        fire();
    }

private:
    std::shared_ptr<Registry> fRegistry;
    int fInterval = 0;
    bool fSingleShot = true;
    bool fActive = false;
};

std::unique_ptr<Timer> ManualTimerSource::CreateTimer() { return std::make_unique<ManualTimer>(fTimers); }

int ManualTimerSource::FireAll()
{
    // A handler may create, stop or destroy timers: fire a snapshot, skipping
    // timers that went away or stopped meanwhile.
    std::vector<ManualTimer*> due;
    for (auto* t : *fTimers)
        if (t->Active())
            due.push_back(t);
    int fired = 0;
    for (auto* t : due) {
        // The search must come first: a timer destroyed by an earlier handler leaves a dangling
        // pointer in the snapshot, which may be compared but not dereferenced.
        if (std::find(fTimers->begin(), fTimers->end(), t) == fTimers->end() || !t->Active())
            continue;
        t->fireNow();
        ++fired;
    }
    return fired;
}

int ManualTimerSource::ActiveCount() const
{
    return static_cast<int>(std::count_if(fTimers->begin(), fTimers->end(), [](auto* t) { return t->Active(); }));
}

int ManualTimerSource::FirstActiveInterval() const
{
    // Registry order is creation order, so this is the oldest active timer, not the one with the
    // shortest interval.
    for (auto* t : *fTimers)
        if (t->Active())
            return t->Interval();
    return 0;
}

ScopedManualTimers::ScopedManualTimers()
{
    auto source = std::make_unique<ManualTimerSource>();
    // Kept as a raw pointer because ownership moves to the installed slot on the next line.
    fSource = source.get();
    fPrevious = SetTimerSource(std::move(source));
}

// The returned manual source is destroyed here. Nested scopes must end in reverse order, or a
// wrong source is put back.
ScopedManualTimers::~ScopedManualTimers() { SetTimerSource(std::move(fPrevious)); }

} // namespace platform
