// Angle and grid snapping about the last point.
#include "takeoff_windows/os_snap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(OSSnap, AngleSnapsToTheNearestRayAroundEachBoundary)
{
    struct Case {
        int index;
        double degrees; // cursor direction from the origin
        double snapped; // expected ray
    };
    // Directions are whole hundredths of a degree; half-way snaps away from
    // the axis, so 15 goes to 30 and -15 to -30 with the 30-degree step.
    const Case cases[] = {
        {1, 14.99, 0},    {1, 15.0, 30},     {1, 44.99, 30},   {1, 45.0, 60},    {1, -14.99, 0},
        {1, -15.0, -30},  {1, 179.0, 180},   {1, -179.0, -180}, {2, 22.49, 0},   {2, 22.5, 45},
        {2, -22.5, -45},  {2, 67.49, 45},    {2, 67.5, 90},    {2, -112.5, -135}, {3, 44.99, 0},
        {3, 45.0, 90},    {3, -45.0, -90},   {3, 134.99, 90},  {3, 135.0, 180},  {0, 46.0, 90},
    };
    const double r = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " at " << c.degrees);
        const double a = c.degrees * M_PI / 180;
        const TQMRRealPoint o = MakeRealPoint(10, 20);
        const TQMRRealPoint s = SnapToAngle(o, o.X + r * std::cos(a), o.Y + r * std::sin(a), c.index);
        const double got = std::atan2(s.Y - o.Y, s.X - o.X) * 180 / M_PI;
        EXPECT_NEAR(std::remainder(got - c.snapped, 360), 0, 1e-9);
        // The projection onto the ray: r * cos(deviation).
        const double dev = (std::round(c.degrees * 100) / 100 - c.snapped) * M_PI / 180;
        EXPECT_NEAR(std::hypot(s.X - o.X, s.Y - o.Y), r * std::cos(dev), 1e-9);
    }
}

TEST(OSSnap, AngleSnapProjectsOntoTheRay)
{
    const TQMRRealPoint s = SnapToAngle(MakeRealPoint(0, 0), 10, 9, 2);
    EXPECT_NEAR(s.X, 9.5, 0.01);
    EXPECT_NEAR(s.Y, 9.5, 0.01);
    EXPECT_NEAR(s.X, s.Y, 1e-12);
}

TEST(OSSnap, GridStepsPerUnitSystemFromTheXResolution)
{
    struct Case {
        int units, index;
        double step;
    };
    const Case cases[] = {
        {1, 1, 25},  {1, 2, 50},  {1, 3, 100}, {1, 4, 200},  {3, 1, 25}, {3, 4, 200},
        {2, 1, 50},  {2, 2, 100}, {2, 3, 200}, {2, 4, 400}, {0, 1, 50}, {1, 9, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "units " << c.units << " index " << c.index);
        EXPECT_DOUBLE_EQ(SnapGridStep(c.units, c.index, 200), c.step);
        // Anchored at the origin, both axes with the X step, both directions.
        const TQMRRealPoint o = MakeRealPoint(7, 3);
        const TQMRRealPoint s = SnapToGrid(o, o.X + 1.4 * c.step, o.Y - 2.6 * c.step, c.units, c.index, 200);
        EXPECT_DOUBLE_EQ(s.X, o.X + c.step);
        EXPECT_DOUBLE_EQ(s.Y, o.Y - 3 * c.step);
    }
}

TEST(OSSnap, GridRoundsHalvesToEvenAndIgnoresAMissingResolution)
{
    // 1/8" at 200 dpi: 25 dots; 37.5 is 1.5 steps (to 2), 12.5 is 0.5 (to 0).
    TQMRRealPoint s = SnapToGrid(MakeRealPoint(0, 0), 37.5, 12.5, 1, 1, 200);
    EXPECT_DOUBLE_EQ(s.X, 50);
    EXPECT_DOUBLE_EQ(s.Y, 0);
    s = SnapToGrid(MakeRealPoint(0, 0), 37, -13, 1, 1, 0);
    EXPECT_DOUBLE_EQ(s.X, 37);
    EXPECT_DOUBLE_EQ(s.Y, -13);
}

} // namespace
