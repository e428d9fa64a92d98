#include "foundation/geometry.h"

#include "platform/core/numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TGeomKernelState GKernel;

namespace {

constexpr double kPi = std::numbers::pi;

// Quadrant offsets of the radian pseudo-angle conversion. They are these
// seven-decimal values, not multiples of pi/2: arc quantities stored with
// earlier takeoffs were computed with them.
constexpr double kQuarterTurn = 1.5707961;
constexpr double kHalfTurn = 3.1415922;
constexpr double kThreeQuarterTurn = 4.7123883;

void ClearError()
{
    GKernel.GeomError = 0;
    GKernel.GeomErrorRoutine = "";
}

void SetError(std::int32_t code, const char* routine)
{
    GKernel.GeomError = code;
    GKernel.GeomErrorRoutine = routine;
}

// Switches the absolute-distance flag on for its scope and restores the
// previous value on every way out.
class AbsoluteDistanceScope {
public:
    AbsoluteDistanceScope() : saved_(GKernel.AbsoluteDistance) { GKernel.AbsoluteDistance = true; }
    ~AbsoluteDistanceScope() { GKernel.AbsoluteDistance = saved_; }
    AbsoluteDistanceScope(const AbsoluteDistanceScope&) = delete;
    AbsoluteDistanceScope& operator=(const AbsoluteDistanceScope&) = delete;

private:
    bool saved_;
};

// Quadrant of an angle in degrees (modes 2) or radians (mode 3), given the
// full turn and the three quarter boundaries of the unit.
int AngleQuadrant(double Angle, double full, double q1, double q2, double q3)
{
    if (LTZero(Angle)) {
        SetError(20, "Quadrant");
        return 0;
    }
    // An infinite angle would never leave the reduction loop below, and NaN
    // belongs to no quadrant.
    if (!std::isfinite(Angle)) {
        SetError(19, "Quadrant");
        return 0;
    }
    // Whole turns are taken off one by one so that ordinary angles reduce
    // exactly as they always have; only angles of a million turns or more,
    // where that loop would take too long, are brought into range first.
    if (Angle >= full * 1e6)
        Angle = std::fmod(Angle, full);
    while (FuzzyGE(Angle, full) && std::isfinite(Angle))
        Angle -= full;
    if (GEZero(Angle) && FuzzyLE(Angle, q1))
        return 1;
    if (FuzzyGT(Angle, q1) && FuzzyLE(Angle, q2))
        return 2;
    if (FuzzyGT(Angle, q2) && FuzzyLE(Angle, q3))
        return 3;
    return 4;
}

} // namespace

// ---------------------------------------------------------------------------
// Tolerance and tests

void SetTolerance(double t)
{
    GKernel.Tolerance = t;
    GKernel.Tolerance2 = 2 * t;
}

bool IsZero(double x) { return std::abs(x) <= GKernel.Tolerance; }
bool NotZero(double x) { return std::abs(x) > GKernel.Tolerance; }
bool GEZero(double x) { return x >= -GKernel.Tolerance; }
bool GTZero(double x) { return x > GKernel.Tolerance; }
bool LEZero(double x) { return x <= GKernel.Tolerance; }
bool LTZero(double x) { return x < -GKernel.Tolerance; }
bool FuzzyEQ(double a, double b) { return std::abs(a - b) <= GKernel.Tolerance2 * std::abs(b); }
bool FuzzyGE(double a, double b) { return a >= b - GKernel.Tolerance2 * std::abs(b); }
bool FuzzyGT(double a, double b) { return a > b + GKernel.Tolerance2 * std::abs(b); }
bool FuzzyLE(double a, double b) { return a <= b + GKernel.Tolerance2 * std::abs(b); }
bool FuzzyLT(double a, double b) { return a < b - GKernel.Tolerance2 * std::abs(b); }

// ---------------------------------------------------------------------------
// Basic routines

double RadToDeg(double x) { return x * (180.0 / kPi); }

double DistPntPnt(RXYCoord P1, RXYCoord P2)
{
    return std::sqrt((P1.X - P2.X) * (P1.X - P2.X) + (P1.Y - P2.Y) * (P1.Y - P2.Y));
}

double SumSquares(double a, double b) { return a * a + b * b; }

double Reciprocal(double x) { return IsZero(x) ? 0.0 : 1.0 / x; }

bool SamePnt(RXYCoord P1, RXYCoord P2) { return IsZero(P1.X - P2.X) && IsZero(P1.Y - P2.Y); }

std::uint8_t GetGeomError() { return static_cast<std::uint8_t>(GKernel.GeomError); }

QString GetGeomErrorRoutine() { return QString::fromLatin1(GKernel.GeomErrorRoutine); }

// ---------------------------------------------------------------------------
// Angles

double HalfAngleTan(double m)
{
    if (IsZero(m))
        return 0;
    // A slope so steep that its square overflows is a direction on the
    // quadrant's far axis: the half-angle tangent is then 1 (the formula
    // below would give inf / m).
    if (!std::isfinite(m * m))
        return std::copysign(1.0, m);
    return (std::sqrt(m * m + 1) - 1) / m;
}

double PseudoAngleToAngle(std::uint8_t Mode, double A)
{
    ClearError();
    if (LEZero(A)) {
        if (!IsZero(A))
            SetError(20, "PseudoAngleToAngle");
        return 0;
    }
    if (Mode > 1) {
        SetError(1, "PseudoAngleToAngle");
        return 0;
    }
    // The quadrant is the integer part of the pseudo-angle. (Choosing it by
    // fuzzy comparison would put a value just below an integer k, whose
    // fractional part is close to 1, into quadrant k + 1: a quarter turn off.)
    const double k = std::trunc(A);
    if (!(k < 4)) {  // also NaN
        SetError(19, "PseudoAngleToAngle");
        return 0;
    }
    const double g = 2 * std::atan(A - k);
    const int quadrant = static_cast<int>(k);
    if (Mode == 0) {
        const double d = RadToDeg(g);
        return d + 90.0 * quadrant;
    }
    switch (quadrant) {
    case 0: return g;
    case 1: return g + kQuarterTurn;
    case 2: return g + kHalfTurn;
    default: return g + kThreeQuarterTurn;
    }
}

double VectorAngle(std::uint8_t Mode, RXYCoord P1, RXYCoord P2)
{
    ClearError();
    const double dx = P2.X - P1.X;
    const double dy = P2.Y - P1.Y;
    if (IsZero(dx) && IsZero(dy)) {
        SetError(2, "VectorAngle");
        return 0;
    }
    double A = 0;
    switch (Quadrant(0, 0, RXYCoord{dx, dy})) {
    case 1: A = GTZero(dx) ? HalfAngleTan(dy / dx) : 1; break;
    case 2: A = GTZero(dy) ? 1 + HalfAngleTan(-dx / dy) : 2; break;
    case 3: A = LTZero(dx) ? 2 + HalfAngleTan(dy / dx) : 3; break;
    default: A = LTZero(dy) ? 3 + HalfAngleTan(-dx / dy) : 0; break;
    }
    switch (Mode) {
    case 0: return A;
    case 1: return PseudoAngleToAngle(0, A);
    case 2: return PseudoAngleToAngle(1, A);
    default:
        SetError(1, "VectorAngle");
        return 0;
    }
}

double VectorAngle(std::uint8_t Mode, const RCircle& P1, RXYCoord P2)
{
    return VectorAngle(Mode, RXYCoord{P1.X, P1.Y}, P2);
}

// ---------------------------------------------------------------------------
// Circles and lines

void MidPntPnt(RXYCoord P1, RXYCoord P2, RCircle& Circle)
{
    double hx = std::abs(P2.X - P1.X) / 2;
    double hy = std::abs(P2.Y - P1.Y) / 2;
    if (IsZero(hx))
        hx = 0;
    if (IsZero(hy))
        hy = 0;
    Circle.X = P1.X <= P2.X ? P1.X + hx : P1.X - hx;
    Circle.Y = P1.Y <= P2.Y ? P1.Y + hy : P1.Y - hy;
}

void IntBisectTriangle(RXYCoord P1, RXYCoord P2, RXYCoord P3, RCircle& Centre)
{
    ClearError();
    const double a = DistPntPnt(P2, P3);
    const double b = DistPntPnt(P3, P1);
    const double c = DistPntPnt(P1, P2);
    if (NotZero(a) && NotZero(b) && NotZero(c)) {
        const double k = Reciprocal(a + b + c);
        Centre.X = k * (a * P1.X + b * P2.X + c * P3.X);
        Centre.Y = k * (a * P1.Y + b * P2.Y + c * P3.Y);
    } else {
        SetError(9, "IntBisectTriangle");
    }
}

void LineEquation(std::uint8_t Mode, RXYCoord P1, RXYCoord P2, RLineEq& LineEq, RLineParam& LineParam)
{
    ClearError();
    const double dx = P1.X - P2.X;
    const double dy = P1.Y - P2.Y;
    if (IsZero(dx) && IsZero(dy)) {
        SetError(2, "LineEquation");
        return;
    }
    if (Mode > 1) {
        SetError(1, "LineEquation");
        return;
    }
    const double h = GKernel.UnitLines ? 1 / std::sqrt(dx * dx + dy * dy) : 1;
    if (Mode == 0) {
        LineEq.A = -dy * h;
        LineEq.B = dx * h;
        LineEq.C = (P2.X * P1.Y - P1.X * P2.Y) * h;
    } else {
        LineParam.X0 = P1.X;
        LineParam.Y0 = P1.Y;
        LineParam.DX = dx * h;
        LineParam.DY = dy * h;
    }
}

double DistPntLine(std::uint8_t Mode, RXYCoord P, RXYCoord A, RXYCoord B,
                   const RLineEq& LineEq, const RLineParam& LineParam)
{
    ClearError();
    double d = 1;
    switch (Mode) {
    case 0:
        d = LineEq.A * P.X + LineEq.B * P.Y + LineEq.C;
        break;
    case 1: {
        const double DX = LineParam.DX;
        const double DY = LineParam.DY;
        const double e = DX * DX + DY * DY;
        if (IsZero(e)) {
            SetError(4, "DistPntLine");
            d = 1;
        } else {
            const double px = P.X - LineParam.X0;
            const double py = P.Y - LineParam.Y0;
            const double u = DY * DY * px - DX * DY * py;
            const double v = DX * DX * py - DX * DY * px;
            d = std::sqrt(u * u + v * v) / e;
        }
        break;
    }
    case 2:
        if (IsZero(A.X - B.X) && IsZero(A.Y - B.Y)) {
            SetError(2, "DistPntLine");
            d = 1;
        } else {
            RLineEq eq;
            RLineParam param;
            LineEquation(0, A, B, eq, param);
            d = GKernel.GeomError != 0 ? 1 : eq.A * P.X + eq.B * P.Y + eq.C;
        }
        break;
    default:
        SetError(1, "DistPntLine");
        d = 1;
        break;
    }
    return GKernel.AbsoluteDistance ? std::abs(d) : d;
}

void CircleEquation(std::uint8_t Mode, RXYCoord P1, RXYCoord P2, RXYCoord P3, RCircle& Circle)
{
    ClearError();
    AbsoluteDistanceScope absolute;
    switch (Mode) {
    case 0: {
        const double dx = P1.X - P2.X;
        const double dy = P1.Y - P2.Y;
        if (IsZero(dx) && IsZero(dy)) {
            SetError(5, "CircleEquation");
            return;
        }
        Circle.Radius = std::sqrt(dx * dx + dy * dy) * 0.5;
        MidPntPnt(P1, P2, Circle);
        break;
    }
    case 1: {
        const double ux = P2.X - P1.X;
        const double uy = P2.Y - P1.Y;
        const double vx = P3.X - P1.X;
        const double vy = P3.Y - P1.Y;
        const double c = vy * ux - vx * uy;
        if (IsZero(c)) {
            SetError(5, "CircleEquation");
            return;
        }
        const double k = Reciprocal(2 * c);
        const double f = ux * ux + uy * uy;
        const double g = vx * vx + vy * vy;
        const double cx = k * (f * vy - g * uy);
        const double cy = k * (g * ux - f * vx);
        Circle.Radius = std::sqrt(cx * cx + cy * cy);
        Circle.X = P1.X + cx;
        Circle.Y = P1.Y + cy;
        break;
    }
    case 2: {
        IntBisectTriangle(P1, P2, P3, Circle);
        if (GKernel.GeomError != 0)
            return;
        GKernel.UnitLines = true;
        const double radius = DistPntLine(2, RXYCoord{Circle.X, Circle.Y}, P1, P2, RLineEq{}, RLineParam{});
        // The radius is only taken when the distance could be computed; the
        // error code of the line routine is then the routine's outcome.
        if (GKernel.GeomError != 0)
            return;
        Circle.Radius = radius;
        break;
    }
    case 3: {
        const double dx = P1.X - P2.X;
        const double dy = P1.Y - P2.Y;
        if (IsZero(dx) && IsZero(dy)) {
            SetError(5, "CircleEquation");
            return;
        }
        if (std::abs(std::abs(dx) - std::abs(dy)) > GKernel.Tolerance) {
            SetError(10, "CircleEquation");
            return;
        }
        MidPntPnt(P1, P2, Circle);
        Circle.Radius = std::abs(dx) / 2;
        break;
    }
    default:
        SetError(1, "CircleEquation");
        return;
    }
    Circle.D = -2 * Circle.X;
    Circle.E = -2 * Circle.Y;
    Circle.F = Circle.X * Circle.X + Circle.Y * Circle.Y - Circle.Radius * Circle.Radius;
}

// ---------------------------------------------------------------------------
// Quadrants

int Quadrant(std::uint8_t Mode, double Angle, RXYCoord V)
{
    ClearError();
    switch (Mode) {
    case 0: {
        const double dx = V.X;
        const double dy = V.Y;
        if (GEZero(dx) && GEZero(dy))
            return 1;
        if (LTZero(dx) && GEZero(dy))
            return 2;
        if (LTZero(dx) && LTZero(dy))
            return 3;
        return 4;
    }
    case 1: {
        const double k = std::trunc(Angle);
        if (IsZero(k))
            return 1;
        if (FuzzyEQ(k, 1))
            return 2;
        if (FuzzyEQ(k, 2))
            return 3;
        if (FuzzyEQ(k, 3))
            return 4;
        SetError(19, "Quadrant");
        return 0;
    }
    case 2:
        return AngleQuadrant(Angle, 360, 90, 180, 270);
    case 3:
        return AngleQuadrant(Angle, 2 * kPi, kPi / 2, kPi, 3 * kPi / 2);
    default:
        SetError(1, "Quadrant");
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Polygon area

double AreaPolyN(const TNewPolyArray& Poly, int N)
{
    ClearError();
    // Fewer than three points takes precedence over an open polygon. A count
    // beyond the entries the array holds is refused before any entry is read.
    if (N < 3 || static_cast<std::size_t>(N) >= Poly.size()) {
        SetError(41, "AreaPolyN");
        return 0;
    }
    if (!SamePnt(Poly[1].Coord, Poly[static_cast<std::size_t>(N)].Coord)) {
        SetError(62, "AreaPolyN");
        return 0;
    }
    double minX = Poly[1].Coord.X;
    double minY = Poly[1].Coord.Y;
    for (std::size_t j = 2; j <= static_cast<std::size_t>(N); ++j) {
        minX = std::min(minX, Poly[j].Coord.X);
        minY = std::min(minY, Poly[j].Coord.Y);
    }
    // Sum over the edges relative to the lower-left corner, so that the
    // products stay small however far the polygon lies from the origin.
    double S = 0;
    for (std::size_t j = 1; j <= static_cast<std::size_t>(N); ++j) {
        const std::size_t k = j == static_cast<std::size_t>(N) ? 1 : j + 1;
        const RXYCoord& pj = Poly[j].Coord;
        const RXYCoord& pk = Poly[k].Coord;
        S += ((pj.X - minX) + (pk.X - minX)) * ((pj.Y - minY) - (pk.Y - minY));
    }
    return std::abs(S) / 2;
}

// ---------------------------------------------------------------------------
// Helpers on the shared point types

double RealPointDistance(TQMRRealPoint P1, TQMRRealPoint P2)
{
    const double dx = P1.X - P2.X;
    const double dy = P1.Y - P2.Y;
    return std::sqrt(dx * dx + dy * dy);
}

double PointDistance(TPoint P1, TPoint P2)
{
    // Differences in double: integer coordinates far apart would overflow int.
    const double dx = static_cast<double>(P1.x()) - static_cast<double>(P2.x());
    const double dy = static_cast<double>(P1.y()) - static_cast<double>(P2.y());
    return std::sqrt(dx * dx + dy * dy);
}

void ArcThrough3Points(RCircle& Circle, int& Segments, double& StartAngle, double& EndAngle,
                       double& Sweep, RXYCoord PStart, RXYCoord PMid, RXYCoord PEnd)
{
    CircleEquation(1, PStart, PMid, PEnd, Circle);
    if (GKernel.GeomError == 5) {
        Circle.Radius = -1;
        return;
    }
    const RXYCoord centre{Circle.X, Circle.Y};
    StartAngle = VectorAngle(2, centre, PStart);
    const double MidAngle = VectorAngle(2, centre, PMid);
    EndAngle = VectorAngle(2, centre, PEnd);
    double h = EndAngle - StartAngle;
    if (EndAngle > StartAngle) {
        if (StartAngle > MidAngle || MidAngle > EndAngle)
            h -= 2 * kPi;
    } else {
        if (MidAngle > StartAngle || MidAngle < EndAngle)
            h += 2 * kPi;
    }
    Sweep = h;
    Segments = std::max(3, platform::TruncToInt(std::abs(Sweep * 145 / (2 * kPi))));
}
