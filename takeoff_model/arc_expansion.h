#pragma once
// Arcs through three points expanded into points: the one routine behind the
// measured outline of an area (drawing units), arcs painted from drawing
// coordinates, arcs through pixels and the selection outline. The callers
// differ in the arc's density, in how the angles are stepped and in how a
// point is rounded; each keeps its own arithmetic, so stored areas and
// painted pixels do not depend on which caller shares the routine.
//
//   const TArc arc = MeasuredArc(P1, P2, P3);
//   ExpandArc(arc, TArcStepping::FixedStep, arc.Points - 2, [&](double x, double y) { ... });
#include "foundation/geometry.h"
#include "foundation/qmr_base_const.h"

#include <cmath>
#include <cstdint>
#include <numbers>

struct TArc {
    RCircle Circle;   // Radius -1: the three points have no circle (nothing else is set)
    double Start = 0; // the angle of the first point, radians
    double Sweep = 0; // signed: negative clockwise in y-up terms
    int Points = 0;   // points of the arc, both ends included
    bool HasCircle() const { return Circle.Radius != -1; }
};

// The arc from P1 through P2 to P3: circle, start and end angle (radians),
// signed sweep and N points (two per degree, at least 3). No circle: Radius
// -1 and nothing else set.
void ArcParameters(RCircle& Circle, int& N, double& StartAngle, double& EndAngle, double& Sweep, RXYCoord P1,
                   RXYCoord P2, RXYCoord P3);

// The arc from P1 through P2 to P3 with two points per degree of its sweep
// (rounded, at least 3): the density of the measured outline (ArcParameters).
TArc MeasuredArc(RXYCoord P1, RXYCoord P2, RXYCoord P3);
// The same arc with 145 points per turn (truncated, at least 3): the density
// of arcs through pixels (ArcThrough3Points).
TArc PaintedArc(RXYCoord P1, RXYCoord P2, RXYCoord P3);

// How the angle of point k is formed.
enum class TArcStepping : std::uint8_t {
    // Start + k * Step, Step = Sweep / (Points - 1) formed once: the measured
    // outline and arcs painted from drawing coordinates.
    FixedStep,
    // Start + k * Sweep / (Points - 1): arcs through pixels.
    SweepShare,
    // SweepShare brought into [0, 2 pi) before its cosine and sine: the
    // selection outline.
    SweepShareReduced,
};

// Calls ToPoint(x, y) with the points k = 1 .. Last of Arc on its circle
// (Last = Arc.Points - 2: the inner points; Arc.Points - 1: the inner points
// and the end as the circle gives it). Nothing for an arc without a circle.
template <class F>
void ExpandArc(const TArc& Arc, TArcStepping Stepping, int Last, F&& ToPoint)
{
    if (!Arc.HasCircle())
        return;
    const RCircle& c = Arc.Circle;
    const double step = Stepping == TArcStepping::FixedStep ? Arc.Sweep / (Arc.Points - 1) : 0.0;
    constexpr double kTwoPi = 2 * std::numbers::pi;
    for (int k = 1; k <= Last; ++k) {
        double a = 0;
        if (Stepping == TArcStepping::FixedStep) {
            a = Arc.Start + k * step;
        } else {
            a = Arc.Start + k * Arc.Sweep / (Arc.Points - 1);
            if (Stepping == TArcStepping::SweepShareReduced) {
                if (a < 0)
                    a += kTwoPi;
                if (a >= kTwoPi)
                    a -= kTwoPi;
            }
        }
        ToPoint(c.X + c.Radius * std::cos(a), c.Y + c.Radius * std::sin(a));
    }
}

// Appends the inner points of the measured arc P1 -> P2 -> P3 (rounded to 4
// decimals, a point equal to the one before it left out) and then P3 to the
// polygon Poly (used from index 1; NextIndex names the element to write
// next), each marked ByArc.
void AddArcPoints(TNewPolyArray& Poly, int& NextIndex, RXYCoord P1, RXYCoord P2, RXYCoord P3);
