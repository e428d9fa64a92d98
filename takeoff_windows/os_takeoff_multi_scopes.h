#pragma once
// Scope guards of the multi-drawing takeoff window's drawing work: the
// hourglass while a drawing loads or is saved, and a flag set for a scope.
// Both put the old state back also when the work raises.
#include "platform/ui/cursors.h"

namespace takeoff_multi_detail {

class HourGlass {
public:
    HourGlass() : fOld(platform::ScreenCursor()) { platform::setScreenCursor(platform::crHourGlass); }
    ~HourGlass() { platform::setScreenCursor(fOld); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

private:
    int fOld;
};

class Flag {
public:
    explicit Flag(bool& f, bool v = true) : fFlag(f), fOld(f) { f = v; }
    ~Flag() { fFlag = fOld; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& fFlag;
    bool fOld;
};

} // namespace takeoff_multi_detail
