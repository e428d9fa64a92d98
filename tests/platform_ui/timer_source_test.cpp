/*
 * Drives timers obtained from CurrentTimerSource() by hand, so that timeouts are checked without
 * waiting. While a ScopedManualTimers lives, they run when FireAll() is called, and it returns how
 * many fired. The scope therefore has to exist before the timers are created. The last test has no
 * scope and gets the default source.
 */
#include "platform/ui/timer_source.h"


#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;

TEST(TimerSource, ManualTimersFireOnlyWhenToldAndStopWhenSingleShot)
{
    ScopedManualTimers timers;
    auto repeating = CurrentTimerSource().CreateTimer();
    auto once = CurrentTimerSource().CreateTimer();
    int r = 0, o = 0;
    repeating->setOnTimeout([&] { ++r; });
    once->setOnTimeout([&] { ++o; });
    EXPECT_EQ(timers.source().FireAll(), 0); // nothing started
    repeating->Start(30, false);
    once->Start(2000, true);
    EXPECT_EQ(timers.source().ActiveCount(), 2);
    EXPECT_EQ(timers.source().FireAll(), 2);
    EXPECT_EQ(timers.source().FireAll(), 1); // the single shot is spent
    EXPECT_EQ(r, 2);
    EXPECT_EQ(o, 1);
    repeating->Stop();
    EXPECT_EQ(timers.source().FireAll(), 0);
    EXPECT_EQ(timers.source().FirstActiveInterval(), 0);
}

TEST(TimerSource, HandlerMayRestartOrDestroyTimers)
{
    ScopedManualTimers timers;
    auto a = CurrentTimerSource().CreateTimer();
    auto b = CurrentTimerSource().CreateTimer();
    // a restarts itself with a shorter interval and destroys b, which was due too.
    a->setOnTimeout([&] {
        a->Start(30, true);
        b.reset();
    });
    a->Start(2000, true);
    b->Start(2000, true);
    // One, not two: a runs first and its handler destroys b, which must then be skipped. The
    // restarted a waits for a later call.
    EXPECT_EQ(timers.source().FireAll(), 1);
    EXPECT_EQ(timers.source().FirstActiveInterval(), 30);
}

TEST(TimerSource, TimerOutlivingItsSourceIsHarmless)
{
    std::unique_ptr<Timer> t;
    {
        ScopedManualTimers timers;
        t = CurrentTimerSource().CreateTimer();
        t->Start(10, false);
    }
    // The source went with the inner block, so Stop and the destructor run without it.
    t->Stop();
    t.reset();
}

TEST(TimerSource, DefaultSourceIsQtTimers)
{
    auto t = CurrentTimerSource().CreateTimer();
    t->Start(50, true);
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(t->Interval(), 50);
    t->Stop();
    EXPECT_FALSE(t->Active());
}

