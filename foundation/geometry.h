#pragma once
// The 2-D geometry kernel: tolerance tests, distances, directions as angles,
// circles through given points, lines, quadrants and polygon areas.
//
// The kernel never throws for a geometric failure. Every routine that can fail
// clears the process-wide error code (GKernel.GeomError) on entry and sets it
// when it fails, together with the name of the failing routine; callers test
// the code after the call. A routine that calls another kernel routine leaves
// the code of the last inner routine that ran.
//
// All comparisons go through one process-wide tolerance. It is 0 (exact
// comparisons) until SetTolerance is called; the host's interface form sets
// 1e-5 when it is created.
//
// Error codes:
//    0 no error
//    1 mode value not supported
//    2 the two points coincide
//    4 direction vector of zero length
//    5 no circle: the points coincide or are collinear
//    9 degenerate triangle: a side of zero length
//   10 the two corners do not span a square
//   19 angle beyond the fourth quadrant
//   20 negative angle
//   41 fewer than three points (or fewer entries than the point count claims)
//   62 the polygon is not closed
#include "foundation/qmr_base_const.h"

#include <QString>

#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------
// Records

// A kernel point. Routines take points as value copies.
struct RXYCoord {
    double X = 0;
    double Y = 0;
};

// One vertex of a polygon handed to AreaPolyN. ByArc is carried for the
// polygon's owner; the area routine ignores it.
struct TPolyArrayEntry {
    RXYCoord Coord;
    bool ByArc = false;
};

// A polygon of N points occupies entries 1 to N; entry 0 is not used. A closed
// polygon repeats its first point as its last. Index with at() or check size()
// before reading: the point count a caller passes around is not the size.
using TNewPolyArray = std::vector<TPolyArrayEntry>;

// Output of the circle routines: centre, radius and the coefficients of
// x^2 + y^2 + D*x + E*y + F = 0. Default-constructed it is all zeros, which
// callers read as "no circle" when a circle routine fails (a failing routine
// leaves the record as it was).
struct RCircle {
    double X = 0;
    double Y = 0;
    double Radius = 0;
    double D = 0;
    double E = 0;
    double F = 0;
};

// Implicit line A*x + B*y + C = 0.
struct RLineEq {
    double A = 0;
    double B = 0;
    double C = 0;
};

// Line as a point (X0, Y0) and a direction (DX, DY).
struct RLineParam {
    double X0 = 0;
    double Y0 = 0;
    double DX = 0;
    double DY = 0;
};

// ---------------------------------------------------------------------------
// Process-wide kernel state. One object, read like the process-wide variables
// of the kernel (GKernel.GeomError); Reset() returns it to the start-up state.
// Not synchronised: every caller runs on the user-interface thread.
struct TGeomKernelState {
    double Tolerance = 0;           // tol
    double Tolerance2 = 0;          // tol2 = 2 * tol, kept as its own variable
    std::int32_t GeomError = 0;     // 0..255, see the table above
    const char* GeomErrorRoutine = "";  // name of the routine that set GeomError
    bool AbsoluteDistance = false;  // DistPntLine returns abs() while on
    bool UnitLines = false;         // LineEquation scales to unit length while on

    void Reset() { *this = TGeomKernelState{}; }
};

extern TGeomKernelState GKernel;

// ---------------------------------------------------------------------------
// Tolerance and tolerance tests. The absolute tests compare against tol, the
// relative (Fuzzy) tests against tol2 * abs(b), so against b = 0 they are exact.

void SetTolerance(double t);
bool IsZero(double x);
bool NotZero(double x);
bool GEZero(double x);
bool GTZero(double x);
bool LEZero(double x);
bool LTZero(double x);
bool FuzzyEQ(double a, double b);
bool FuzzyGE(double a, double b);
bool FuzzyGT(double a, double b);
bool FuzzyLE(double a, double b);
bool FuzzyLT(double a, double b);

// ---------------------------------------------------------------------------
// Basic routines

double RadToDeg(double x);
double DistPntPnt(RXYCoord P1, RXYCoord P2);
double SumSquares(double a, double b);
// 0 when IsZero(x), else 1/x.
double Reciprocal(double x);
bool SamePnt(RXYCoord P1, RXYCoord P2);
// The error code as a byte.
std::uint8_t GetGeomError();
// The name of the routine that set the current error code ("" for none).
QString GetGeomErrorRoutine();

// ---------------------------------------------------------------------------
// Angles, circles, lines and quadrants
//
// A direction is encoded as a pseudo-angle q + f: q is the quadrant index 0..3
// (counter-clockwise from +X) and f = tan(theta/2) of the angle within the
// quadrant. A mode argument outside the listed ones sets error 1.

// f from the slope m = tan(theta): 0 when IsZero(m), else (sqrt(m^2+1) - 1)/m.
double HalfAngleTan(double m);

// Mode 0 degrees, 1 radians. The radian quadrant offsets are 1.5707961,
// 3.1415922 and 4.7123883 exactly (stored arc quantities depend on them).
// Errors 1, 19, 20; the result is 0 after an error.
double PseudoAngleToAngle(std::uint8_t Mode, double A);

// Direction of the vector P1->P2: mode 0 pseudo-angle, 1 degrees, 2 radians.
// Errors 2 (coincident points), 1, and those of PseudoAngleToAngle; the
// result is 0 after an error.
double VectorAngle(std::uint8_t Mode, RXYCoord P1, RXYCoord P2);
// The same with a circle's centre as P1.
double VectorAngle(std::uint8_t Mode, const RCircle& P1, RXYCoord P2);

// Mode 0 circle on the diameter P1P2; 1 circle through P1, P2, P3; 2 circle
// inscribed in the triangle P1P2P3; 3 circle inscribed in the axis-parallel
// square with opposite corners P1 and P2. P3 is ignored in modes 0 and 3.
// On an error Circle keeps what it held (mode 2 may have written the centre).
// Computing an incircle (mode 2) switches the unit-lines flag on for good.
void CircleEquation(std::uint8_t Mode, RXYCoord P1, RXYCoord P2, RXYCoord P3, RCircle& Circle);

// Distance of P from a line given by mode 0 as LineEq, 1 as LineParam, 2 as
// the line through A and B. Returns 1 on errors 4, 2 and 1.
double DistPntLine(std::uint8_t Mode, RXYCoord P, RXYCoord A, RXYCoord B,
                   const RLineEq& LineEq, const RLineParam& LineParam);

// Writes the incentre of the triangle into Centre.X/Centre.Y. Error 9 when a
// side has zero length (Centre untouched).
void IntBisectTriangle(RXYCoord P1, RXYCoord P2, RXYCoord P3, RCircle& Centre);

// Line through P1 and P2: mode 0 fills LineEq, mode 1 fills LineParam (the
// direction points from P2 to P1). Errors 2 and 1 leave both unchanged.
void LineEquation(std::uint8_t Mode, RXYCoord P1, RXYCoord P2, RLineEq& LineEq, RLineParam& LineParam);

// Writes the midpoint of P1 and P2 into Circle.X/Circle.Y.
void MidPntPnt(RXYCoord P1, RXYCoord P2, RCircle& Circle);

// Quadrant 1..4 of the vector V (mode 0), of the pseudo-angle Angle (1), of
// Angle in degrees (2) or radians (3). 0 on error (1, 19, 20).
int Quadrant(std::uint8_t Mode, double Angle, RXYCoord V);

// ---------------------------------------------------------------------------
// Polygon area

// Area of the closed polygon in entries 1..N of Poly; 0 with error 41 (N < 3,
// or Poly holds fewer than N points) or 62 (first and last point differ).
// The sum is taken relative to the polygon's lower-left corner, so it stays
// exact far from the origin.
double AreaPolyN(const TNewPolyArray& Poly, int N);

// ---------------------------------------------------------------------------
// Helpers on the shared point types

double RealPointDistance(TQMRRealPoint P1, TQMRRealPoint P2);
double PointDistance(TPoint P1, TPoint P2);

// The circular arc that starts at PStart, passes PMid and ends at PEnd: the
// circle, the start and end direction from its centre (radians, 0..2pi) and
// the signed sweep (positive counter-clockwise in y-up coordinates) that
// passes PMid; Segments is the whole number of 1/145 turns the sweep covers,
// at least 3. When the points have no circle (error 5) only Circle.Radius is
// set, to -1.
void ArcThrough3Points(RCircle& Circle, int& Segments, double& StartAngle, double& EndAngle,
                       double& Sweep, RXYCoord PStart, RXYCoord PMid, RXYCoord PEnd);
