/*
 * Turns an arc through three points into polygon points. The points become a circle, a start angle
 * and a signed sweep; ExpandArc walks that sweep, and its points are rounded and written at
 * NextIndex, which moves on with each. Without a common circle, only the end point is added.
 */
#include "takeoff_model/arc_expansion.h"

#include "platform/core/numbers.h"
#include "takeoff_model/polygon_kernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double round4(double v)
{
    return static_cast<double>(platform::Round(v * 10000.0)) / 10000.0;
}

void appendPolyPoint(TNewPolyArray& Poly, int& NextIndex, RXYCoord P, bool ByArc)
{
    if (Poly.size() < static_cast<std::size_t>(NextIndex) + 1)
        Poly.resize(static_cast<std::size_t>(NextIndex) + 1);
    Poly[static_cast<std::size_t>(NextIndex)] = TPolyArrayEntry{P, ByArc};
    ++NextIndex;
}

} // namespace

void ArcParameters(RCircle& Circle, int& N, double& StartAngle, double& EndAngle, double& Sweep, RXYCoord P1,
                   RXYCoord P2, RXYCoord P3)
{
    CircleEquation(1, P1, P2, P3, Circle);
    if (GetGeomError() == 5) {
        Circle.Radius = -1;
        return;
    }
    const double a1 = VectorAngle(2, Circle, P1);
    const double a2 = VectorAngle(2, Circle, P2);
    const double a3 = VectorAngle(2, Circle, P3);
    StartAngle = a1;
    EndAngle = a3;
    Sweep = a3 - a1;
    // The plain difference a3 - a1 is right only if a2 lies between the two; otherwise the arc
    // runs the other way round. With a1 = 6, a2 = 0.1 and a3 = 0.5 the difference -5.5 becomes
    // about 0.78.
    if (a3 > a1) {
        if (a1 > a2 || a2 > a3)
            Sweep -= kTwoPi;
    } else if (a2 > a1 || a2 < a3) {
        Sweep += kTwoPi;
    }
    // A quarter turn gives 180 points; the minimum of 3 leaves one inner point and keeps Points -
    // 1 from being zero.
    N = std::max(3, static_cast<int>(platform::Round(std::abs(360 * Sweep / std::numbers::pi))));
}

TArc MeasuredArc(RXYCoord P1, RXYCoord P2, RXYCoord P3)
{
    TArc arc;
    double end = 0;
    ArcParameters(arc.Circle, arc.Points, arc.Start, end, arc.Sweep, P1, P2, P3);
    return arc;
}

TArc PaintedArc(RXYCoord P1, RXYCoord P2, RXYCoord P3)
{
    TArc arc;
    double end = 0;
    ArcThrough3Points(arc.Circle, arc.Points, arc.Start, end, arc.Sweep, P1, P2, P3);
    return arc;
}

void AddArcPoints(TNewPolyArray& Poly, int& NextIndex, RXYCoord P1, RXYCoord P2, RXYCoord P3)
{
    const TArc arc = MeasuredArc(P1, P2, P3);
    ExpandArc(arc, TArcStepping::FixedStep, arc.Points - 2, [&](double x, double y) {
        const TPolyArrayEntry e{RXYCoord{round4(x), round4(y)}, true};
        if (NextIndex > 1 && static_cast<std::size_t>(NextIndex) - 1 < Poly.size() &&
            SamePolyPoint(e, Poly[static_cast<std::size_t>(NextIndex) - 1]))
            return;
        appendPolyPoint(Poly, NextIndex, e.Coord, true);
    });
    // P3 goes in unrounded and without the repeat test, so the outline ends exactly on the given
    // point.
    appendPolyPoint(Poly, NextIndex, P3, true);
}
