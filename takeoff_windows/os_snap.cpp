/*
 * Moves a cursor position to the nearest allowed angle or grid point, measured from Origin. Each
 * snap function first gets its step from the matching step function, works on the offset from
 * Origin and adds Origin back at the end. Nothing is kept between calls.
 */
#include "takeoff_windows/os_snap.h"

#include "platform/core/numbers.h"

#include <cmath>

namespace {
constexpr double kRadToHundredths = 5729.5779513082325;
constexpr double kHundredthsToRad = 0.01 * 0.017453292519943295;
} // namespace

int SnapAngleStep(int AngleIndex)
{
    switch (AngleIndex) {
    case 1: return 3000;
    case 2: return 4500;
    default: return 9000;
    }
}

TQMRRealPoint SnapToAngle(const TQMRRealPoint& Origin, double X, double Y, int AngleIndex)
{
    const std::int64_t step = SnapAngleStep(AngleIndex);
    const double dx = X - Origin.X;
    const double dy = Y - Origin.Y;
    const std::int64_t a = platform::Round(std::atan2(dy, dx) * kRadToHundredths);
    // C++ integer division truncates toward zero.
    const std::int64_t k = a > 0 ? (a + step / 2) / step : (a - step / 2) / step;
    const std::int64_t snapped = k * step;
    const std::int64_t deviation = a - snapped;
    // The cosine shortens the distance to its projection on the ray. For (10, 9) with 45 degrees,
    // a is 4199, snapped 4500 and the deviation -301, so r is about 13.44 and both coordinates
    // become 9.5.
    const double r = std::sqrt(dx * dx + dy * dy) * std::cos(static_cast<double>(deviation) * kHundredthsToRad);
    const double s = static_cast<double>(snapped) * kHundredthsToRad;
    return MakeRealPoint(Origin.X + r * std::cos(s), Origin.Y + r * std::sin(s));
}

double SnapGridStep(int Units, int GridIndex, double XRes)
{
    if (Units == 1 || Units == 3) {
        switch (GridIndex) {
        case 1: return XRes / 8;
        case 2: return XRes / 4;
        case 3: return XRes / 2;
        default: return XRes;
        }
    }
    switch (GridIndex) {
    case 1: return XRes * 0.25;
    case 2: return XRes * 0.5;
    case 3: return XRes * 1;
    default: return XRes * 2;
    }
}

TQMRRealPoint SnapToGrid(const TQMRRealPoint& Origin, double X, double Y, int Units, int GridIndex, double XRes)
{
    const double step = SnapGridStep(Units, GridIndex, XRes);
    // No resolution, no grid: the cursor stays where it is.
    if (!(step > 0) || !std::isfinite(step))
        return MakeRealPoint(X, Y);
    // With a step of 25, 37 is 1.48 steps and gives 25; -13 is -0.52 steps and gives -25.
    const auto snap = [step](double d) { return static_cast<double>(platform::Round(d / step)) * step; };
    return MakeRealPoint(Origin.X + snap(X - Origin.X), Origin.Y + snap(Y - Origin.Y));
}
