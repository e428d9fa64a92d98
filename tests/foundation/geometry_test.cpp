/*
 * Checks the geometry kernel's routines, mostly through tables of cases that a loop feeds to one
 * routine. The routines share the global GKernel, which holds the tolerance, the last error code
 * with its routine name, and the UnitLines and AbsoluteDistance flags, so results depend on what
 * was set before the call. Most tests therefore set the tolerance to 1e-5 first and read the error
 * straight after each call, before another routine overwrites it. Records prefilled with sevens
 * show which outputs a failing call left alone.
 */
#include "foundation/geometry.h"
#include "common/kernel_state_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every test starts from the kernel's start-up state (tolerance 0, no error,
// both flags off) and leaves it that way for the other suites.
class Geometry : public ::testing::Test {
protected:
    testsupport::KernelStateGuard kernel;
};

// A record whose every field is a value no routine computes here, to show
// which fields a failing routine left alone.
RCircle Sentinel() { return RCircle{7, 7, 7, 7, 7, 7}; }

// Within rounding: relative to the value, or absolute near 0.
void ExpectNearly(double actual, double expected, const char* field)
{
    // For an expected -90 the allowance is 9e-11; for an expected 0 it is 1e-12, where a purely
    // relative bound would demand an exact match.
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::abs(expected))) << field;
}

void ExpectCircle(const RCircle& c, double x, double y, double r, double d, double e, double f)
{
    ExpectNearly(c.X, x, "X");
    ExpectNearly(c.Y, y, "Y");
    ExpectNearly(c.Radius, r, "Radius");
    ExpectNearly(c.D, d, "D");
    ExpectNearly(c.E, e, "E");
    ExpectNearly(c.F, f, "F");
}

void ExpectSentinel(const RCircle& c)
{
    ExpectCircle(c, 7, 7, 7, 7, 7, 7);
}

// Points sit at indices 1 to n, so the array is one entry longer than the number of points.
// AreaPolyN takes that number of points, not the array length.
TNewPolyArray Polygon(std::initializer_list<RXYCoord> points)
{
    TNewPolyArray poly(1); // entry 0 is not used
    for (const RXYCoord& p : points)
        poly.push_back(TPolyArrayEntry{p, false});
    return poly;
}

// ---------------------------------------------------------------------------
// State and tolerance

TEST_F(Geometry, StartsExactWithNoErrorAndResetRestoresThat)
{
    EXPECT_EQ(GKernel.Tolerance, 0.0);
    EXPECT_EQ(GKernel.Tolerance2, 0.0);
    EXPECT_FALSE(IsZero(1e-300)); // exact comparisons until a tolerance is set

    SetTolerance(1e-5);
    EXPECT_EQ(GKernel.Tolerance, 1e-5);
    EXPECT_EQ(GKernel.Tolerance2, 2e-5);
    // Two equal points raise error 2, so that Reset has an error code and a routine name to clear.
    VectorAngle(2, RXYCoord{1, 1}, RXYCoord{1, 1});
    GKernel.UnitLines = true;
    GKernel.AbsoluteDistance = true;
    ASSERT_EQ(GKernel.GeomError, 2);

    GKernel.Reset();
    EXPECT_EQ(GKernel.Tolerance, 0.0);
    EXPECT_EQ(GKernel.Tolerance2, 0.0);
    EXPECT_EQ(GKernel.GeomError, 0);
    EXPECT_EQ(GetGeomErrorRoutine(), QString());
    EXPECT_FALSE(GKernel.UnitLines);
    EXPECT_FALSE(GKernel.AbsoluteDistance);
}

// All cases share one two-argument signature so that a single loop can call them. The lambdas
// capture nothing and thus convert to the function pointer; those around one-argument tests ignore
// b.
struct ToleranceCase {
    const char* test;
    bool (*fn)(double, double);
    double a;
    double b;
    bool exact;     // tolerance 0
    bool tolerant;  // tolerance 1e-5
};

// Inclusive and strict tests move in opposite directions as the tolerance grows. The value 1e-6 is
// above zero when comparisons are exact, but counts as zero at 1e-5, so LEZero turns true while
// GTZero turns false. A value exactly at the tolerance still counts as zero.
const ToleranceCase kToleranceCases[] = {
    {"IsZero 1e-6", [](double a, double) { return IsZero(a); }, 1e-6, 0, false, true},
    {"IsZero -1e-5 (boundary)", [](double a, double) { return IsZero(a); }, -1e-5, 0, false, true},
    {"IsZero 0", [](double a, double) { return IsZero(a); }, 0, 0, true, true},
    {"IsZero 2e-5", [](double a, double) { return IsZero(a); }, 2e-5, 0, false, false},
    {"NotZero 1e-6", [](double a, double) { return NotZero(a); }, 1e-6, 0, true, false},
    {"GEZero -1e-6", [](double a, double) { return GEZero(a); }, -1e-6, 0, false, true},
    {"GTZero 1e-6", [](double a, double) { return GTZero(a); }, 1e-6, 0, true, false},
    {"LEZero 1e-6", [](double a, double) { return LEZero(a); }, 1e-6, 0, false, true},
    {"LTZero -1e-6", [](double a, double) { return LTZero(a); }, -1e-6, 0, true, false},
    // The relative tests allow tol2 * |b| = 0.002 around 100 ...
    {"FuzzyEQ 100.001 100", FuzzyEQ, 100.001, 100, false, true},
    {"FuzzyEQ 100.003 100", FuzzyEQ, 100.003, 100, false, false},
    {"FuzzyGE 99.999 100", FuzzyGE, 99.999, 100, false, true},
    {"FuzzyGT 100.001 100", FuzzyGT, 100.001, 100, true, false},
    {"FuzzyLE 100.001 100", FuzzyLE, 100.001, 100, false, true},
    {"FuzzyLT 99.999 100", FuzzyLT, 99.999, 100, true, false},
    // ... and nothing around 0.
    {"FuzzyEQ 1e-9 0", FuzzyEQ, 1e-9, 0, false, false},
    {"FuzzyGE -1e-9 0", FuzzyGE, -1e-9, 0, false, false},
    {"FuzzyLE 1e-9 0", FuzzyLE, 1e-9, 0, false, false},
    {"SamePnt 1e-6 apart", [](double a, double) { return SamePnt(RXYCoord{5, 5}, RXYCoord{5 + a, 5 - a}); },
     1e-6, 0, false, true},
};

TEST_F(Geometry, ToleranceTestsAtZeroAndAt1e5)
{
    for (const ToleranceCase& c : kToleranceCases) {
        // The previous round left the tolerance at 1e-5, so it has to be cleared before the exact
        // comparison.
        GKernel.Reset();
        EXPECT_EQ(c.fn(c.a, c.b), c.exact) << c.test << " with tolerance 0";
        SetTolerance(1e-5);
        EXPECT_EQ(c.fn(c.a, c.b), c.tolerant) << c.test << " with tolerance 1e-5";
    }
}

TEST_F(Geometry, BasicRoutines)
{
    EXPECT_DOUBLE_EQ(RadToDeg(kPi), 180.0);
    EXPECT_DOUBLE_EQ(DistPntPnt(RXYCoord{1, 2}, RXYCoord{4, 6}), 5.0);
    EXPECT_DOUBLE_EQ(SumSquares(3, -4), 25.0);
    EXPECT_DOUBLE_EQ(Reciprocal(4), 0.25);
    EXPECT_DOUBLE_EQ(Reciprocal(1e-6), 1e6);
    SetTolerance(1e-5);
    // A value within the tolerance of zero has no usable reciprocal, and the result is 0 instead
    // of a huge number or a division by zero. The same argument gave 1e6 above, while the
    // tolerance was 0.
    EXPECT_EQ(Reciprocal(1e-6), 0.0);
    EXPECT_EQ(Reciprocal(0), 0.0);

    EXPECT_DOUBLE_EQ(RealPointDistance(MakeRealPoint(-1, -1), MakeRealPoint(2, 3)), 5.0);
    EXPECT_DOUBLE_EQ(PointDistance(TPoint(10, 20), TPoint(13, 24)), 5.0);
    // Integer points far apart: the difference does not fit an int.
    EXPECT_DOUBLE_EQ(PointDistance(TPoint(INT_MAX, 0), TPoint(INT_MIN, 0)), 4294967295.0);
}

// ---------------------------------------------------------------------------
// Angles

TEST_F(Geometry, HalfAngleTan)
{
    // The argument is the tangent of an angle and the result is the tangent of half that angle,
    // with the sign kept. For example, 1 stands for 45 degrees and gives tan(22.5 degrees), which
    // is the square root of 2 minus 1.
    EXPECT_EQ(HalfAngleTan(0), 0.0);
    EXPECT_DOUBLE_EQ(HalfAngleTan(1), std::sqrt(2.0) - 1);
    EXPECT_DOUBLE_EQ(HalfAngleTan(-1), 1 - std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(HalfAngleTan(std::sqrt(3.0)), std::tan(kPi / 6)); // 60 degrees
    // A slope whose square overflows is the quadrant's far axis.
    EXPECT_EQ(HalfAngleTan(1e200), 1.0);
    EXPECT_EQ(HalfAngleTan(-1e200), -1.0);
    SetTolerance(1e-5);
    // The slope is within the tolerance and is taken as zero, so the result is exactly 0 and not
    // about 2.5e-6.
    EXPECT_EQ(HalfAngleTan(5e-6), 0.0);
}

struct DirectionCase {
    RXYCoord to;
    double pseudo;   // mode 0
    double radians;  // mode 2, exactly
};

// Directions on the axes give whole pseudo-angles; the radian results are the
// kernel's quadrant offsets, not multiples of pi/2.
const DirectionCase kAxisDirections[] = {
    {{1, 0}, 0, 0},
    {{0, 1}, 1, 1.5707961},
    {{-1, 0}, 2, 3.1415922},
    {{0, -1}, 3, 4.7123883},
    {{0, 25}, 1, 1.5707961},
    {{-0.5, 0}, 2, 3.1415922},
};

TEST_F(Geometry, VectorAngleOnTheAxesUsesTheQuadrantOffsets)
{
    SetTolerance(1e-5);
    for (const DirectionCase& c : kAxisDirections) {
        SCOPED_TRACE(testing::Message() << "to (" << c.to.X << ", " << c.to.Y << ")");
        // Modes 0, 1 and 2 return the pseudo-angle, degrees and radians. The comparison is exact
        // for pseudo-angles and radians, so even the last digit of a quadrant offset matters here.
        EXPECT_EQ(VectorAngle(0, RXYCoord{0, 0}, c.to), c.pseudo);
        EXPECT_EQ(VectorAngle(2, RXYCoord{0, 0}, c.to), c.radians);
        EXPECT_EQ(GetGeomError(), 0);
        EXPECT_DOUBLE_EQ(VectorAngle(1, RXYCoord{0, 0}, c.to), 90 * c.pseudo);
    }
    // These lines compare constants only and call no kernel routine. They record that the offsets
    // fall short of the true multiples of pi/2, so replacing them with full-precision values would
    // change results.
    EXPECT_NE(1.5707961, kPi / 2);
    EXPECT_NE(3.1415922, kPi);
    EXPECT_NE(4.7123883, 3 * kPi / 2);
}

// Degrees are the true angle, while radians carry the shortened offset. For 135 degrees the
// expected value is pi/4 + 1.5707961, about 2.3e-7 below the exact 3*pi/4.
struct AngleCase {
    RXYCoord from;
    RXYCoord to;
    double degrees;
    double radians;
};

// Away from the axes the radian angle is the angle within the quadrant plus
// the quadrant's offset (1.5707961 per quarter, about 2.3e-7 short of pi/2).
const AngleCase kAngles[] = {
    {{0, 0}, {1, 1}, 45, kPi / 4},
    {{0, 0}, {-1, 1}, 135, kPi / 4 + 1.5707961},
    {{0, 0}, {-1, -1}, 225, kPi / 4 + 3.1415922},
    {{0, 0}, {1, -1}, 315, kPi / 4 + 4.7123883},
    {{10, 10}, {10 + std::sqrt(3.0), 11}, 30, kPi / 6},
    {{10, 10}, {9, 10 + std::sqrt(3.0)}, 120, kPi / 6 + 1.5707961},
    {{-5, 3}, {-5 - std::sqrt(3.0), 2}, 210, kPi / 6 + 3.1415922},
    {{1e6, 1e6}, {1e6 + 1, 1e6 - std::sqrt(3.0)}, 300, kPi / 6 + 4.7123883},
};

TEST_F(Geometry, VectorAngleInDegreesAndRadians)
{
    SetTolerance(1e-5);
    for (const AngleCase& c : kAngles) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        EXPECT_NEAR(VectorAngle(1, c.from, c.to), c.degrees, 1e-7);
        EXPECT_EQ(GetGeomError(), 0);
        // The bound of 1e-9 is much smaller than the 2.3e-7 shortfall of one offset, so a
        // full-precision offset would fail in each row outside the first quadrant.
        EXPECT_NEAR(VectorAngle(2, c.from, c.to), c.radians, 1e-9);
        EXPECT_EQ(GetGeomError(), 0);
    }
    // A circle record stands for its centre.
    RCircle circle{1, 1, 5, 0, 0, 0};
    EXPECT_NEAR(VectorAngle(1, circle, RXYCoord{2, 2}), 45, 1e-9);
}

// The whole part of A selects the quadrant and the fraction is the tangent of half the angle
// within it. For 1.5 in mode 0 that is 2*atan(0.5) = 53.13 degrees plus 90, or 143.13. The mode
// numbers differ from VectorAngle's: here 0 is degrees and 1 is radians.
struct PseudoCase {
    std::uint8_t mode;
    double A;
    double result;
    int error;
};

const PseudoCase kPseudo[] = {
    {0, 0, 0, 0},
    {1, 0, 0, 0},
    {1, 5e-6, 0, 0},  // within the tolerance of 0
    {0, 0.5, 2 * std::atan(0.5) * 180 / kPi, 0},
    {0, 1.5, 2 * std::atan(0.5) * 180 / kPi + 90, 0},
    {0, 3.5, 2 * std::atan(0.5) * 180 / kPi + 270, 0},
    {1, 1, 1.5707961, 0},
    {1, 2.5, 2 * std::atan(0.5) + 3.1415922, 0},
    {1, 3.25, 2 * std::atan(0.25) + 4.7123883, 0},
    // Just below a whole number the value stays in the lower quadrant, near
    // its end, however close it comes to the next quadrant.
    {1, 0.999995, 2 * std::atan(0.999995), 0},
    {1, 2.99999, 2 * std::atan(0.99999) + 3.1415922, 0},
    {1, 3.99999, 2 * std::atan(0.99999) + 4.7123883, 0},
    {1, 4, 0, 19},
    {0, 7.5, 0, 19},
    {1, kNaN, 0, 19},
    {0, -0.5, 0, 20},
    {1, -1e-4, 0, 20},
    {2, 0.5, 0, 1},
    {2, 0, 0, 0},   // the zero test comes before the mode
    {2, -1, 0, 20},
};

TEST_F(Geometry, PseudoAngleToAngle)
{
    SetTolerance(1e-5);
    for (const PseudoCase& c : kPseudo) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " A " << c.A);
        // An impossible code is planted first, so a 0 afterwards proves that the routine cleared
        // it itself.
        GKernel.GeomError = 99;
        const double r = PseudoAngleToAngle(c.mode, c.A);
        EXPECT_EQ(GKernel.GeomError, c.error);
        // The result column counts only in rows without an error; what a failing call returns is
        // not checked.
        if (c.error == 0) {
            EXPECT_NEAR(r, c.result, 1e-12);
        } else {
            EXPECT_EQ(GetGeomErrorRoutine(), QStringLiteral("PseudoAngleToAngle"));
        }
    }
}

TEST_F(Geometry, VectorAngleErrors)
{
    SetTolerance(1e-5);
    VectorAngle(2, RXYCoord{0, 0}, RXYCoord{0, 0});
    EXPECT_EQ(GetGeomError(), 2);
    EXPECT_EQ(GetGeomErrorRoutine(), QStringLiteral("VectorAngle"));
    // Both coordinates differ by 5e-6, less than the tolerance of 1e-5, so the points count as one
    // and have no direction.
    VectorAngle(2, RXYCoord{3, 4}, RXYCoord{3 + 5e-6, 4 - 5e-6}); // within the tolerance
    EXPECT_EQ(GetGeomError(), 2);
    VectorAngle(7, RXYCoord{0, 0}, RXYCoord{0, 0}); // coincidence is tested first
    EXPECT_EQ(GetGeomError(), 2);
    VectorAngle(3, RXYCoord{0, 0}, RXYCoord{1, 0});
    EXPECT_EQ(GetGeomError(), 1);
    // A successful call clears what an earlier one left.
    VectorAngle(2, RXYCoord{0, 0}, RXYCoord{1, 0});
    EXPECT_EQ(GetGeomError(), 0);
    EXPECT_EQ(GetGeomErrorRoutine(), QString());
}

TEST_F(Geometry, VectorAngleKeepsTheCodeOfTheLastInnerRoutine)
{
    // With tolerance 0 a direction a hair below +X lies in quadrant 4 with a
    // half-angle tangent of 1: the pseudo-angle 4 is past the last quadrant,
    // and the conversion's error is VectorAngle's outcome.
    VectorAngle(2, RXYCoord{0, 0}, RXYCoord{1, -1e-300});
    EXPECT_EQ(GetGeomError(), 19);
    EXPECT_EQ(GetGeomErrorRoutine(), QStringLiteral("PseudoAngleToAngle"));
    // With the tolerance the same direction is the +X axis.
    SetTolerance(1e-5);
    EXPECT_EQ(VectorAngle(2, RXYCoord{0, 0}, RXYCoord{1, -1e-300}), 0.0);
    EXPECT_EQ(GetGeomError(), 0);
}

// ---------------------------------------------------------------------------
// Quadrants

struct QuadrantCase {
    // Mode 0 reads only the vector v; modes 1, 2 and 3 read the angle as pseudo-angle, degrees and
    // radians. A failure returns quadrant 0, which no valid input yields.
    std::uint8_t mode;
    double angle;
    RXYCoord v;
    int quadrant;
    int error;
};

// Angles in degrees and radians are first reduced by whole turns: 725 becomes 5 and lies in
// quadrant 1, 3800 becomes 200 and lies in quadrant 3. Boundaries are then compared with the
// relative tolerance, so 90.001 is within 2e-5 * 90 = 0.0018 of 90 and stays in quadrant 1, while
// 90.01 does not. The whole part of a pseudo-angle is cut towards zero, which puts -0.5 in
// quadrant 1 but makes -1.5 out of range.
const QuadrantCase kQuadrants[] = {
    // Vectors: the +X and +Y axes are in quadrant 1, -X in 2, -Y in 4.
    {0, 0, {1, 0}, 1, 0},
    {0, 0, {0, 1}, 1, 0},
    {0, 0, {0, 0}, 1, 0},
    {0, 0, {-1, 0}, 2, 0},
    {0, 0, {-1, 1}, 2, 0},
    {0, 0, {-1, -1}, 3, 0},
    {0, 0, {0, -1}, 4, 0},
    {0, 0, {1, -1}, 4, 0},
    {0, 0, {-5e-6, 1}, 1, 0},
    // Pseudo-angles by their integer part.
    {1, 0.5, {}, 1, 0},
    {1, 1.2, {}, 2, 0},
    {1, 2.9, {}, 3, 0},
    {1, 3.1, {}, 4, 0},
    {1, -0.5, {}, 1, 0},
    {1, 4.0, {}, 0, 19},
    {1, -1.5, {}, 0, 19},
    {1, kNaN, {}, 0, 19},
    // Degrees: a boundary belongs to the lower quadrant; whole turns come off.
    {2, 0, {}, 1, 0},
    {2, 90, {}, 1, 0},
    {2, 90.001, {}, 1, 0},  // within tol2 * 90
    {2, 90.01, {}, 2, 0},
    {2, 180, {}, 2, 0},
    {2, 270, {}, 3, 0},
    {2, 359, {}, 4, 0},
    {2, 360, {}, 1, 0},
    {2, 450, {}, 1, 0},
    {2, 725, {}, 1, 0},
    {2, 3600 + 200, {}, 3, 0},
    {2, -1, {}, 0, 20},
    {2, -5e-6, {}, 1, 0},
    {2, kInf, {}, 0, 19},
    {2, kNaN, {}, 0, 19},
    // Radians with full-precision boundaries.
    {3, kPi / 2, {}, 1, 0},
    {3, kPi, {}, 2, 0},
    {3, 3 * kPi / 2, {}, 3, 0},
    {3, 6, {}, 4, 0},
    {3, 7, {}, 1, 0},
    {3, -0.1, {}, 0, 20},
    {4, 0, {1, 1}, 0, 1},
};

TEST_F(Geometry, Quadrant)
{
    SetTolerance(1e-5);
    for (const QuadrantCase& c : kQuadrants) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " angle " << c.angle << " v ("
                                        << c.v.X << ", " << c.v.Y << ")");
        GKernel.GeomError = 99;
        EXPECT_EQ(Quadrant(c.mode, c.angle, c.v), c.quadrant);
        EXPECT_EQ(GKernel.GeomError, c.error);
    }
}

TEST_F(Geometry, QuadrantOfHugeAnglesEnds)
{
    SetTolerance(1e-5);
    // At 1e300 subtracting 360 leaves a double unchanged, so a loop that takes off one turn at a
    // time would never finish. The exact quadrant is not demanded for these values, only an answer
    // from 1 to 4 without an error.
    for (double angle : {1e300, 3.6e8 * 7 + 45, 1e18}) {
        const int q = Quadrant(2, angle, RXYCoord{});
        EXPECT_GE(q, 1) << angle;
        EXPECT_LE(q, 4) << angle;
        EXPECT_EQ(GetGeomError(), 0);
    }
    // This value is still an exact double, so taking off 999999 turns leaves exactly 100 degrees,
    // in quadrant 2.
    EXPECT_EQ(Quadrant(2, 360.0 * 999999 + 100, RXYCoord{}), 2); // still turn by turn
}

// ---------------------------------------------------------------------------
// Circles

struct CircleCase {
    const char* test;
    std::uint8_t mode;
    RXYCoord p1, p2, p3;
    RCircle expected; // X, Y, Radius, D, E, F
};

// D, E and F belong to x^2 + y^2 + D*x + E*y + F = 0, so D = -2X, E = -2Y and F = X^2 + Y^2 -
// Radius^2. For centre (3, 1) and radius 10 that gives -6, -2 and 9 + 1 - 100 = -90. Modes 0 and 3
// use two points only, the ends of a diameter or of a square's diagonal; the 99s show that the
// third is ignored. Mode 3 inscribes the circle, so its radius is half a side.
const CircleCase kCircles[] = {
    {"diameter", 0, {0, 0}, {2, 0}, {99, 99}, {1, 0, 1, -2, 0, 0}},
    {"diameter reversed", 0, {4, 6}, {0, 0}, {}, {2, 3, std::sqrt(13.0), -4, -6, 0}},
    {"through three points", 1, {0, 0}, {2, 0}, {1, 1}, {1, 0, 1, -2, 0, 0}},
    {"through three points off the origin", 1, {11, 7}, {-3, 9}, {-7, 1}, {3, 1, 10, -6, -2, -90}},
    {"incircle of 3-4-5", 2, {0, 0}, {4, 0}, {0, 3}, {1, 1, 1, -2, -2, 1}},
    {"square", 3, {2, 2}, {0, 0}, {99, 99}, {1, 1, 1, -2, -2, 1}},
    {"square other diagonal", 3, {0, 4}, {4, 0}, {}, {2, 2, 2, -4, -4, 4}},
};

TEST_F(Geometry, CircleEquation)
{
    SetTolerance(1e-5);
    for (const CircleCase& c : kCircles) {
        SCOPED_TRACE(c.test);
        RCircle circle = Sentinel();
        CircleEquation(c.mode, c.p1, c.p2, c.p3, circle);
        EXPECT_EQ(GetGeomError(), 0);
        ExpectCircle(circle, c.expected.X, c.expected.Y, c.expected.Radius, c.expected.D, c.expected.E,
                     c.expected.F);
    }
}

struct CircleErrorCase {
    const char* test;
    std::uint8_t mode;
    RXYCoord p1, p2, p3;
    int error;
    // This is the routine that detected the error, which may be an inner one: a degenerate
    // triangle in mode 2 is reported by IntBisectTriangle although the caller used CircleEquation.
    const char* routine;
};

const CircleErrorCase kCircleErrors[] = {
    {"diameter of one point", 0, {1, 1}, {1, 1}, {5, 5}, 5, "CircleEquation"},
    {"collinear", 1, {0, 0}, {1, 1}, {2, 2}, 5, "CircleEquation"},
    {"two equal points", 1, {0, 0}, {0, 0}, {2, 1}, 5, "CircleEquation"},
    {"triangle with a zero side", 2, {0, 0}, {0, 0}, {3, 1}, 9, "IntBisectTriangle"},
    {"square of one point", 3, {1, 1}, {1, 1}, {}, 5, "CircleEquation"},
    {"corners of a rectangle", 3, {0, 0}, {2, 3}, {}, 10, "CircleEquation"},
    {"unknown mode", 4, {0, 0}, {2, 0}, {1, 1}, 1, "CircleEquation"},
};

TEST_F(Geometry, CircleEquationErrorsLeaveTheRecord)
{
    SetTolerance(1e-5);
    for (const CircleErrorCase& c : kCircleErrors) {
        SCOPED_TRACE(c.test);
        RCircle circle = Sentinel();
        CircleEquation(c.mode, c.p1, c.p2, c.p3, circle);
        EXPECT_EQ(GetGeomError(), c.error);
        EXPECT_EQ(GetGeomErrorRoutine(), QString::fromLatin1(c.routine));
        ExpectSentinel(circle);
    }
    // Callers start from a zeroed record, so "no circle" reads as radius 0.
    RCircle none;
    CircleEquation(1, RXYCoord{0, 0}, RXYCoord{1, 1}, RXYCoord{2, 2}, none);
    ExpectCircle(none, 0, 0, 0, 0, 0, 0);
}

TEST_F(Geometry, CircleEquationSquareModeComparesSidesWithTheTolerance)
{
    SetTolerance(1e-5);
    RCircle circle;
    // The sides 2 and 2.000005 differ by less than the tolerance and pass as a square. The radius
    // is half the X side, exactly 1, not half the average of both sides. A difference of 5e-5 is
    // too much and gives error 10.
    CircleEquation(3, RXYCoord{0, 0}, RXYCoord{2, 2 + 5e-6}, RXYCoord{}, circle);
    EXPECT_EQ(GetGeomError(), 0);
    EXPECT_DOUBLE_EQ(circle.Radius, 1.0);
    CircleEquation(3, RXYCoord{0, 0}, RXYCoord{2, 2 + 5e-5}, RXYCoord{}, circle);
    EXPECT_EQ(GetGeomError(), 10);
}

TEST_F(Geometry, CircleEquationRestoresTheAbsoluteDistanceFlag)
{
    SetTolerance(1e-5);
    RCircle circle;
    for (bool before : {false, true}) {
        // Mode 9 is unknown, and mode 3 gets sides of 4 and 0, which form no square. The flag must
        // therefore be restored on the failing paths as well as on the successful ones.
        for (std::uint8_t mode : {0, 1, 2, 3, 9}) {
            GKernel.AbsoluteDistance = before;
            CircleEquation(mode, RXYCoord{0, 0}, RXYCoord{4, 0}, RXYCoord{0, 3}, circle);
            EXPECT_EQ(GKernel.AbsoluteDistance, before) << "mode " << int(mode);
        }
    }
}

TEST_F(Geometry, IncircleSwitchesUnitLinesOnForGood)
{
    SetTolerance(1e-5);
    RCircle circle;
    CircleEquation(1, RXYCoord{0, 0}, RXYCoord{2, 0}, RXYCoord{1, 1}, circle);
    CircleEquation(2, RXYCoord{0, 0}, RXYCoord{0, 0}, RXYCoord{1, 1}, circle); // fails
    // Neither a successful mode 1 nor a failed mode 2 touches the flag. Once an incircle succeeds
    // it stays on, and later LineEquation calls then return coefficients of unit length, for
    // example 0.8 where they gave 4 before.
    EXPECT_FALSE(GKernel.UnitLines);

    // The incentre lies on the negative side of P1P2 in this order; the radius
    // is its distance all the same.
    CircleEquation(2, RXYCoord{0, 0}, RXYCoord{4, 0}, RXYCoord{0, 3}, circle);
    EXPECT_EQ(GetGeomError(), 0);
    EXPECT_DOUBLE_EQ(circle.Radius, 1.0);
    EXPECT_TRUE(GKernel.UnitLines);
    EXPECT_FALSE(GKernel.AbsoluteDistance);
}

TEST_F(Geometry, IntBisectTriangleAndMidPntPnt)
{
    SetTolerance(1e-5);
    RCircle centre = Sentinel();
    // This is the 3-4-5 triangle moved by (10, 20). Its incentre (1, 1) moves along with it to
    // (11, 21).
    IntBisectTriangle(RXYCoord{10, 20}, RXYCoord{14, 20}, RXYCoord{10, 23}, centre);
    EXPECT_EQ(GetGeomError(), 0);
    ExpectCircle(centre, 11, 21, 7, 7, 7, 7); // only the centre is written

    centre = Sentinel();
    // The last two corners are only 1e-6 apart, so that side counts as zero and the triangle has
    // no bisectors to intersect.
    IntBisectTriangle(RXYCoord{1, 1}, RXYCoord{5, 5}, RXYCoord{5, 5 + 1e-6}, centre);
    EXPECT_EQ(GetGeomError(), 9);
    ExpectSentinel(centre);

    RCircle mid = Sentinel();
    MidPntPnt(RXYCoord{0, 0}, RXYCoord{2, 4}, mid);
    ExpectCircle(mid, 1, 2, 7, 7, 7, 7);
    MidPntPnt(RXYCoord{2, 4}, RXYCoord{0, 0}, mid);
    EXPECT_EQ(mid.X, 1.0);
    EXPECT_EQ(mid.Y, 2.0);
    // A half-difference within the tolerance is dropped: X stays at P1.
    MidPntPnt(RXYCoord{3, 0}, RXYCoord{3 + 1.5e-5, 8}, mid);
    EXPECT_EQ(mid.X, 3.0);
    EXPECT_EQ(mid.Y, 4.0);
}

// ---------------------------------------------------------------------------
// Lines

TEST_F(Geometry, LineEquation)
{
    SetTolerance(1e-5);
    RLineEq eq;
    RLineParam param;
    // The coefficients come from the point differences: A = 6 - 2 = 4, B = 1 - 4 = -3, and C = 2
    // makes A*x + B*y + C zero at both points. With UnitLines on, all of them are divided by the
    // distance between the points, 5.
    LineEquation(0, RXYCoord{1, 2}, RXYCoord{4, 6}, eq, param);
    EXPECT_EQ(GetGeomError(), 0);
    EXPECT_DOUBLE_EQ(eq.A, 4);
    EXPECT_DOUBLE_EQ(eq.B, -3);
    EXPECT_DOUBLE_EQ(eq.C, 2);
    LineEquation(1, RXYCoord{1, 2}, RXYCoord{4, 6}, eq, param);
    EXPECT_EQ(param.X0, 1.0);
    EXPECT_EQ(param.Y0, 2.0);
    EXPECT_EQ(param.DX, -3.0); // from P2 towards P1
    EXPECT_EQ(param.DY, -4.0);

    GKernel.UnitLines = true;
    LineEquation(0, RXYCoord{1, 2}, RXYCoord{4, 6}, eq, param);
    EXPECT_DOUBLE_EQ(eq.A, 0.8);
    EXPECT_DOUBLE_EQ(eq.B, -0.6);
    EXPECT_DOUBLE_EQ(eq.C, 0.4);
    LineEquation(1, RXYCoord{1, 2}, RXYCoord{4, 6}, eq, param);
    EXPECT_DOUBLE_EQ(param.DX, -0.6);
    EXPECT_DOUBLE_EQ(param.DY, -0.8);
}

TEST_F(Geometry, LineEquationErrorsLeaveBothOutputs)
{
    SetTolerance(1e-5);
    for (std::uint8_t mode : {0, 1}) {
        RLineEq eq{7, 7, 7};
        RLineParam param{7, 7, 7, 7};
        LineEquation(mode, RXYCoord{1, 1}, RXYCoord{1 + 5e-6, 1}, eq, param);
        EXPECT_EQ(GetGeomError(), 2);
        EXPECT_EQ(GetGeomErrorRoutine(), QStringLiteral("LineEquation"));
        // The two records hold seven fields of 7 each, so the sum is 49 as long as the call left
        // them alone.
        EXPECT_EQ(eq.A + eq.B + eq.C + param.X0 + param.Y0 + param.DX + param.DY, 49.0);
    }
    RLineEq eq{7, 7, 7};
    RLineParam param{7, 7, 7, 7};
    LineEquation(2, RXYCoord{0, 0}, RXYCoord{1, 1}, eq, param);
    EXPECT_EQ(GetGeomError(), 1);
    EXPECT_EQ(eq.A + eq.B + eq.C + param.X0 + param.Y0 + param.DX + param.DY, 49.0);
}

// The mode decides which inputs count: 0 uses eq, 1 uses param, and 2 uses the points a and b. A
// failing call returns 1, which is also a possible distance, so callers have to look at the error
// code.
struct DistanceCase {
    const char* test;
    std::uint8_t mode;
    RXYCoord p, a, b;
    RLineEq eq;
    RLineParam param;
    bool unitLines;
    double signedResult;  // absolute-distance flag off
    int error;
};

// Mode 0 inserts the point into the equation without normalising, so doubled coefficients double
// the result. Mode 1 gives no sign, and its direction of 5e-4 fails because its square, 2.5e-7, is
// below the tolerance. Mode 2 builds the line from the points as LineEquation does: for (0, 0) to
// (10, 0), B is -10, so the point (3, 4) yields -40, or -4 with unit lines.
const DistanceCase kDistances[] = {
    {"equation, above", 0, {5, 5}, {}, {}, {0, 1, -2}, {}, false, 3, 0},
    {"equation, below", 0, {5, 0}, {}, {}, {0, 1, -2}, {}, false, -2, 0},
    {"equation, not unit length", 0, {5, 0}, {}, {}, {0, 2, -4}, {}, false, -4, 0},
    {"parameters, above", 1, {3, 4}, {}, {}, {}, {0, 0, 2, 0}, false, 4, 0},
    {"parameters, below", 1, {3, -4}, {}, {}, {}, {0, 0, 2, 0}, false, 4, 0},
    {"parameters, slanted", 1, {0, 2}, {}, {}, {}, {1, 1, 1, 1}, false, std::sqrt(2.0), 0},
    {"parameters, zero direction", 1, {3, 4}, {}, {}, {}, {0, 0, 5e-4, 0}, false, 1, 4},
    {"two points, plain line", 2, {3, 4}, {0, 0}, {10, 0}, {}, {}, false, -40, 0},
    {"two points, unit line", 2, {3, 4}, {0, 0}, {10, 0}, {}, {}, true, -4, 0},
    {"two points, other side", 2, {3, -4}, {0, 0}, {10, 0}, {}, {}, true, 4, 0},
    {"two points coincide", 2, {3, 4}, {1, 1}, {1, 1}, {}, {}, true, 1, 2},
    {"unknown mode", 3, {3, 4}, {0, 0}, {10, 0}, {}, {}, true, 1, 1},
};

TEST_F(Geometry, DistPntLine)
{
    SetTolerance(1e-5);
    for (const DistanceCase& c : kDistances) {
        SCOPED_TRACE(c.test);
        GKernel.UnitLines = c.unitLines;
        GKernel.AbsoluteDistance = false;
        EXPECT_DOUBLE_EQ(DistPntLine(c.mode, c.p, c.a, c.b, c.eq, c.param), c.signedResult);
        EXPECT_EQ(GetGeomError(), c.error);
        if (c.error != 0) {
            EXPECT_EQ(GetGeomErrorRoutine(), QStringLiteral("DistPntLine"));
        }
        // The flag only removes the sign. The error value 1 comes back unchanged, since it is
        // already positive.
        GKernel.AbsoluteDistance = true;
        EXPECT_DOUBLE_EQ(DistPntLine(c.mode, c.p, c.a, c.b, c.eq, c.param), std::abs(c.signedResult));
    }
}

// ---------------------------------------------------------------------------
// Polygon area

struct AreaCase {
    const char* test;
    TNewPolyArray poly;
    int n;
    double area;
    int error;
};

// The products of two such coordinates are near 1e24, where neighbouring doubles lie more than 1e8
// apart. An area of 0.0625 survives only if coordinate differences are formed before multiplying.
const double kFar = 1e12; // 1e12 + 0.25 and 1e12 + 0.5 are exact doubles

// The last point repeats the first and is included in n, so a square has a count of 5. The winding
// direction does not affect the sign. The count is checked before closure: it needs at least three
// points and an index n that exists in the array, otherwise error 41 results. Only then can an
// open outline give error 62.
const AreaCase kAreas[] = {
    {"unit square", Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), 5, 1, 0},
    {"unit square clockwise", Polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}), 5, 1, 0},
    {"L shape", Polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}), 7, 3, 0},
    {"negative quadrant", Polygon({{-3, -3}, {-1, -3}, {-1, -2}, {-3, -3}}), 4, 1, 0},
    {"count below the array length", Polygon({{0, 0}, {4, 0}, {0, 4}, {0, 0}, {9, 9}}), 4, 8, 0},
    {"triangle far from the origin",
     Polygon({{kFar, kFar}, {kFar + 0.5, kFar}, {kFar, kFar + 0.25}, {kFar, kFar}}), 4, 0.0625, 0},
    {"square far below the origin",
     Polygon({{-kFar, -kFar}, {-kFar + 0.25, -kFar}, {-kFar + 0.25, -kFar + 0.25}, {-kFar, -kFar + 0.25},
              {-kFar, -kFar}}),
     5, 0.0625, 0},
    {"not closed", Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 4, 0, 62},
    {"closed, two points", Polygon({{0, 0}, {0, 0}}), 2, 0, 41},
    {"open and two points: 41 wins", Polygon({{0, 0}, {1, 0}}), 2, 0, 41},
    {"count past the array", Polygon({{0, 0}, {1, 0}, {0, 0}}), 4, 0, 41},
    {"count equal to the array length", Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 0}}), 5, 0, 41},
    {"negative count", Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 0}}), -1, 0, 41},
    {"empty array", TNewPolyArray{}, 3, 0, 41},
};

TEST_F(Geometry, AreaPolyN)
{
    SetTolerance(1e-5);
    for (const AreaCase& c : kAreas) {
        SCOPED_TRACE(c.test);
        // Exact equality is possible because the coordinates and areas in the table are exact
        // doubles. Each failing row returns 0.
        EXPECT_EQ(AreaPolyN(c.poly, c.n), c.area);
        EXPECT_EQ(GetGeomError(), c.error);
        if (c.error != 0) {
            EXPECT_EQ(GetGeomErrorRoutine(), QStringLiteral("AreaPolyN"));
        }
    }
}

TEST_F(Geometry, AreaPolyNClosesWithinTheTolerance)
{
    const TNewPolyArray poly = Polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1e-6, -1e-6}});
    // The last point misses the first by 1e-6 in each coordinate. Exact comparison calls that
    // open, while a tolerance of 1e-5 accepts it and leaves the area only slightly off 4.
    EXPECT_EQ(AreaPolyN(poly, 5), 0.0);
    EXPECT_EQ(GetGeomError(), 62);
    SetTolerance(1e-5);
    EXPECT_NEAR(AreaPolyN(poly, 5), 4.0, 1e-5);
    EXPECT_EQ(GetGeomError(), 0);
}

TEST_F(Geometry, AreaPolyNIgnoresTheArcFlag)
{
    TNewPolyArray poly = Polygon({{0, 0}, {3, 0}, {3, 3}, {0, 0}});
    for (TPolyArrayEntry& e : poly)
        e.ByArc = true;
    // The flag is set on each entry and the area is still that of the straight-sided triangle, 3 *
    // 3 / 2 = 4.5.
    EXPECT_EQ(AreaPolyN(poly, 4), 4.5);
}

// ---------------------------------------------------------------------------
// Arc through three points

struct ArcCase {
    // The sweep is positive counter-clockwise and negative clockwise, and the middle point decides
    // which way the arc runs. Angles carry the kernel's shortened quadrant offsets, whereas a full
    // turn is taken off at full precision.
    const char* test;
    RXYCoord start, mid, end;
    RCircle circle; // X, Y, Radius
    double startAngle;
    double endAngle;
    double sweep;
    int segments;
};

// In the right-half row the end angle minus the start angle is positive, but the arc passes
// through (1, 0) clockwise, so 2*pi is subtracted. Half turns give 72 segments and three quarters
// give 108, one for each 2.5 degrees. The half-turn sweeps lie slightly below or above pi and must
// still all give 72. The short arc spans little more than one degree yet still gets 3.
const ArcCase kArcs[] = {
    {"upper half, counter-clockwise", {1, 0}, {0, 1}, {-1, 0}, {0, 0, 1}, 0, 3.1415922, 3.1415922, 72},
    {"upper half, clockwise", {-1, 0}, {0, 1}, {1, 0}, {0, 0, 1}, 3.1415922, 0, -3.1415922, 72},
    {"right half, clockwise through 0", {0, 1}, {1, 0}, {0, -1}, {0, 0, 1}, 1.5707961, 4.7123883,
     4.7123883 - 1.5707961 - 2 * kPi, 72},
    {"three quarters", {12, 5}, {5, -2}, {5, 12}, {5, 5, 7}, 0, 1.5707961, 1.5707961 - 2 * kPi, 108},
    {"short arc", {1000, 0}, {1000 * std::cos(0.01), 1000 * std::sin(0.01)},
     {1000 * std::cos(0.02), 1000 * std::sin(0.02)}, {0, 0, 1000}, 0, 0.02, 0.02, 3},
};

TEST_F(Geometry, ArcThrough3Points)
{
    SetTolerance(1e-5);
    for (const ArcCase& c : kArcs) {
        SCOPED_TRACE(c.test);
        RCircle circle;
        int segments = 0;
        double startAngle = 0, endAngle = 0, sweep = 0;
        ArcThrough3Points(circle, segments, startAngle, endAngle, sweep, c.start, c.mid, c.end);
        // Only the centre and radius are compared; the table rows leave D, E and F at zero, and
        // those are not the expected values.
        EXPECT_NEAR(circle.X, c.circle.X, 1e-9);
        EXPECT_NEAR(circle.Y, c.circle.Y, 1e-9);
        EXPECT_NEAR(circle.Radius, c.circle.Radius, 1e-9);
        EXPECT_NEAR(startAngle, c.startAngle, 1e-9);
        EXPECT_NEAR(endAngle, c.endAngle, 1e-9);
        EXPECT_NEAR(sweep, c.sweep, 1e-9);
        EXPECT_EQ(segments, c.segments);
    }
}

TEST_F(Geometry, ArcThrough3PointsWithoutCircle)
{
    SetTolerance(1e-5);
    RCircle circle = Sentinel();
    int segments = 5;
    double startAngle = 1, endAngle = 2, sweep = 3;
    ArcThrough3Points(circle, segments, startAngle, endAngle, sweep, RXYCoord{0, 0}, RXYCoord{1, 1},
                      RXYCoord{2, 2});
    EXPECT_EQ(GetGeomError(), 5);
    // Collinear points have no circle, which is signalled by a radius of -1 while the other
    // outputs keep their old values. CircleEquation itself leaves the radius alone when it fails,
    // so the marker is particular to this routine. The error code 5 from the circle search remains
    // readable afterwards.
    ExpectCircle(circle, 7, 7, -1, 7, 7, 7);
    EXPECT_EQ(segments, 5);
    EXPECT_EQ(startAngle, 1.0);
    EXPECT_EQ(endAngle, 2.0);
    EXPECT_EQ(sweep, 3.0);
}

} // namespace
