// The self-crossing sweep against the test of every pair of edges, on the
// shapes whose edges share one X range (tall strips, combs), wind around
// each other (spirals) or all overlap near a centre (stars of long spikes),
// each simple, touching and crossing.
#include "takeoff_model/polygon_kernel.h"

#include "common/kernel_state_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using Outline = std::vector<TQMRRealPoint>;

// A tall strip `width` wide: up the left side in steps of one, down the
// right side.
Outline strip(int steps, double width = 1)
{
    Outline pts;
    for (int k = 0; k <= steps; ++k)
        pts.push_back({0, double(k)});
    for (int k = steps; k >= 0; --k)
        pts.push_back({width, double(k)});
    return pts;
}

// The outline moved by (by, by).
Outline moved(Outline pts, double by)
{
    for (TQMRRealPoint& p : pts)
        p = TQMRRealPoint{p.X + by, p.Y + by};
    return pts;
}

// A comb: teeth one unit wide and `height` tall, one unit apart, on a spine
// one unit high.
Outline comb(int teeth, double height)
{
    Outline pts{{0, 0}};
    for (int t = 0; t < teeth; ++t) {
        const double x = 2.0 * t;
        pts.push_back({x, height});
        pts.push_back({x + 1, height});
        pts.push_back({x + 1, 1});
        pts.push_back({x + 2, 1});
    }
    pts.push_back({2.0 * teeth, 0});
    return pts;
}

// A spiral band: out along one arm, back in along a parallel arm half a turn's
// spacing away. `turns` windings of `perTurn` points each.
Outline spiral(int turns, int perTurn)
{
    Outline out;
    Outline back;
    const int n = turns * perTurn;
    for (int k = 0; k <= n; ++k) {
        const double a = 2 * std::numbers::pi * k / perTurn;
        const double r = 10 + 10 * a / (2 * std::numbers::pi);
        out.push_back({r * std::cos(a), r * std::sin(a)});
        back.push_back({(r + 4) * std::cos(a), (r + 4) * std::sin(a)});
    }
    Outline pts = out;
    pts.insert(pts.end(), back.rbegin(), back.rend());
    return pts;
}

// A star of `spikes` long spikes: tips on a circle of radius 1,000, the
// corners between them on one of radius `inner`. The spikes' boxes overlap in
// X and Y for all spikes pointing the same way. With the corners close
// together, edges of neighbouring spikes pass nearer each other than the
// tolerance of coordinates of 1,000 (about 0.1) without meeting.
Outline star(int spikes, double inner = 100)
{
    Outline pts;
    for (int k = 0; k < spikes; ++k) {
        const double tip = 2 * std::numbers::pi * k / spikes;
        const double corner = 2 * std::numbers::pi * (k + 0.5) / spikes;
        pts.push_back({1000 * std::cos(tip), 1000 * std::sin(tip)});
        pts.push_back({inner * std::cos(corner), inner * std::sin(corner)});
    }
    return pts;
}

// The spiral band with its outer turns pushed out to coordinates of about
// 16,000 (the inner ones stay): edges whose margins differ by far.
Outline wideSpiral()
{
    Outline pts = spiral(4, 50);
    for (TQMRRealPoint& p : pts) {
        const double r = std::hypot(p.X, p.Y);
        const double scale = r < 30 ? 1 : 40000 / 50.0 * (1 - 0.9995 * 30 / r) + 1;
        p.X *= scale;
        p.Y *= scale;
    }
    return pts;
}

// A bar `length` long and 10 high with a notch `gap` wide and 5 deep in the
// middle of its top: the two top edges lie on one line `gap` apart.
Outline notch(double length, double gap)
{
    const double mid = length / 2;
    return {{0, 0},           {length, 0},           {length, 10},         {mid + gap / 2, 10},
            {mid + gap / 2, 5}, {mid - gap / 2, 5}, {mid - gap / 2, 10}, {0, 10}};
}

TLineArray edgesOf(const Outline& pts)
{
    TNewPolyArray poly(1);
    for (const TQMRRealPoint& p : pts)
        poly.push_back(TPolyArrayEntry{RXYCoord{p.X, p.Y}, false});
    poly.push_back(poly[1]); // closed
    TLineArray lines;
    BuildEdgeList(lines, poly, static_cast<int>(poly.size()) - 1);
    return lines;
}

// Whether the sweep and the every-pair test agree; the answer.
bool sweepAgrees(const TLineArray& lines, const std::string& what, bool& meets)
{
    int I = -1;
    int J = -1;
    const bool all = FindEdgeIntersection(lines, I, J) != 0;
    int sI = -1;
    int sJ = -1;
    meets = AnyEdgePairMeets(lines, sI, sJ);
    EXPECT_EQ(meets, all) << what;
    if (meets) {
        // The pair named is one the pair test finds meeting.
        EXPECT_LT(sI, sJ) << what;
        TLineArray pair{lines[static_cast<std::size_t>(sI)], lines[static_cast<std::size_t>(sJ)]};
        int a = 0;
        int b = 0;
        EXPECT_NE(FindEdgeIntersection(pair, a, b), 0) << what;
    }
    return meets == all;
}

struct Shape {
    const char* name;
    Outline pts;
    bool simple;
};

TEST(EdgeSweep, StripsCombsAndSpiralsAsTheFullPairTest)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    std::vector<Shape> shapes;
    shapes.push_back({"strip", strip(600), true});
    {
        Outline s = strip(600);
        s[900].X = -0.5; // a right-side corner pulled across the left side
        shapes.push_back({"strip crossing", s, false});
        s[900].X = 0; // a right-side corner on the left side
        shapes.push_back({"strip touching", s, false});
    }
    shapes.push_back({"comb", comb(150, 400), true});
    {
        Outline c = comb(150, 400);
        c[4 * 70 + 2].X += 2.5; // a tooth's top corner bent across the next tooth
        shapes.push_back({"comb crossing", c, false});
        c = comb(150, 400);
        c[4 * 70 + 2].X += 1; // on the next tooth's corner
        shapes.push_back({"comb touching", c, false});
    }
    shapes.push_back({"spiral", spiral(8, 90), true});
    {
        Outline s = spiral(8, 90);
        s.erase(s.begin() + 721, s.end()); // closed straight from the outer end: across every arm
        shapes.push_back({"spiral closed across", s, false});
    }
    shapes.push_back({"star", star(150), true});
    {
        Outline s = star(150);
        s[2 * 40] = s[2 * 41 + 1]; // a tip pulled over past the next spike
        shapes.push_back({"star crossing", s, false});
        s = star(150);
        s[2 * 40 + 1] = s[2 * 41 + 1]; // a corner on the next corner
        shapes.push_back({"star touching", s, false});
    }
    // Corners 0.04 apart: every edge passes within the tolerance of its
    // neighbours near the centre.
    shapes.push_back({"dense star", star(400, 5), true});
    {
        Outline s = star(400, 5);
        s[2 * 100 + 1] = s[2 * 101 + 1]; // a corner on the next corner
        shapes.push_back({"dense star touching", s, false});
        s = star(400, 5);
        s[2 * 100] = s[2 * 101]; // a tip on the next tip
        shapes.push_back({"dense star tips touching", s, false});
    }
    // Far out, where the margin of the coordinates (about 2.4) reaches
    // across the strip and between the teeth (their tolerance, 0.6, not yet
    // from one edge past the next on one line): sides within it of each
    // other that do not meet, and a corner on the other side that does.
    shapes.push_back({"far strip", moved(strip(600), 30000), true});
    {
        Outline s = moved(strip(600), 30000);
        s[900].X = 30000; // a right-side corner on the left side
        shapes.push_back({"far strip touching", s, false});
        s[900].X = 30000 - 1e-3; // across it
        shapes.push_back({"far strip crossing", s, false});
    }
    shapes.push_back({"far comb", moved(comb(150, 400), 30000), true});
    // Edges whose boxes lie apart, by less than the tolerance of their
    // coordinates far out and by more near the origin.
    shapes.push_back({"notch within the tolerance", notch(40000, 0.3), false});
    shapes.push_back({"notch beyond the tolerance", notch(40, 0.3), true});
    for (const Shape& shape : shapes) {
        bool meets = false;
        sweepAgrees(edgesOf(shape.pts), shape.name, meets);
        EXPECT_EQ(meets, !shape.simple) << shape.name;
    }
}

// Single corners of each shape moved at random, some far, some by a hair:
// the sweep answers as the full pair test every time.
TEST(EdgeSweep, MovedCornersAsTheFullPairTest)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    const std::vector<std::pair<const char*, Outline>> shapes{
        {"strip", strip(200)}, {"comb", comb(50, 60)}, {"spiral", spiral(4, 50)}, {"star", star(60)},
        {"wide spiral", wideSpiral()}, {"dense star", star(300, 4)}, {"far strip", moved(strip(200), 30000)},
        {"far comb", moved(comb(50, 60), 30000)}};
    std::mt19937 rng(11);
    int meetSeen = 0;
    int simpleSeen = 0;
    for (const auto& [name, base] : shapes) {
        std::uniform_int_distribution<std::size_t> corner(0, base.size() - 1);
        std::uniform_real_distribution<double> far(-3, 3);
        std::uniform_int_distribution<int> hair(-1, 1);
        for (int round = 0; round < 60; ++round) {
            Outline pts = base;
            TQMRRealPoint& p = pts[corner(rng)];
            if (round % 3 == 0) {
                p.X += far(rng);
                p.Y += far(rng);
            } else {
                // Within or just beyond the tolerance, or onto a whole unit.
                p.X += hair(rng) * (round % 2 ? 1e-6 : 1.0);
                p.Y += hair(rng) * (round % 2 ? 1e-6 : 1.0);
            }
            bool meets = false;
            if (!sweepAgrees(edgesOf(pts), std::string(name) + " round " + std::to_string(round), meets))
                return;
            (meets ? meetSeen : simpleSeen) += 1;
        }
    }
    EXPECT_GT(meetSeen, 20);
    EXPECT_GT(simpleSeen, 20);
}

// Notches and rows of notches of every size, turned at random, their gaps
// up to three times the box margin of their coordinates: rounding has the
// pair test find edges on one line meeting up to about 1.4 margins apart.
// The pairs passed over for lying apart must be the ones that never meet.
TEST(EdgeSweep, TurnedNotchesNearTheWidestMeetingGap)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    int meetSeen = 0;
    int simpleSeen = 0;
    for (int round = 0; round < 40000; ++round) {
        const double length = std::pow(10.0, unit(rng) * 5);
        const double margin = 4 * 2e-5 * (1 + 1.5 * length);
        const double gap = unit(rng) * 3 * margin;
        Outline pts = notch(length, gap);
        if (round % 3 == 0) { // a row of notches along the top
            const int teeth = 2 + round % 20;
            const double w = length / teeth;
            pts = {{0, 0}, {length, 0}};
            for (int t = teeth - 1; t >= 0; --t)
                pts.insert(pts.end(), {{w * t + w, 10}, {w * t + gap, 10}, {w * t + gap, 5 + unit(rng)}, {w * t, 5}});
        }
        const double angle = round % 2 ? unit(rng) * 2 * std::numbers::pi : std::floor(unit(rng) * 8) * std::numbers::pi / 4;
        const double dx = (unit(rng) - 0.5) * length * (unit(rng) < 0.5 ? 0 : 4);
        const double dy = (unit(rng) - 0.5) * length;
        for (TQMRRealPoint& p : pts)
            p = TQMRRealPoint{p.X * std::cos(angle) - p.Y * std::sin(angle) + dx,
                              p.X * std::sin(angle) + p.Y * std::cos(angle) + dy};
        bool meets = false;
        if (!sweepAgrees(edgesOf(pts), "notches round " + std::to_string(round), meets))
            return;
        (meets ? meetSeen : simpleSeen) += 1;
    }
    EXPECT_GT(meetSeen, 1000);
    EXPECT_GT(simpleSeen, 1000);
}

// Runs of edges along each other, nearer than the margin of their
// coordinates but off each other's lines, which the run tree passes over:
// strips narrower and wider than the tolerance (opposite edges within it of
// each other are one edge both ways), and a run whose last edge, bent off
// the run's line, points at the end of another run just beyond its own end
// (within the tolerance of coordinates of 30,000, 0.6), the two runs either
// way round.
TEST(EdgeSweep, RunsOffEachOthersLines)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    const double tolerance = 2e-5;
    for (const double at : {0.0, 30000.0}) {
        for (const double width : {0.5, 0.9, 1.0, 1.1, 1.4, 1.6, 2.0, 4.0}) {
            bool meets = false;
            const std::string what = "strip " + std::to_string(width) + " tolerances wide at " + std::to_string(at);
            sweepAgrees(edgesOf(moved(strip(40, width * tolerance), at)), what, meets);
            EXPECT_EQ(meets, width <= 1.0) << what;
        }
    }
    const double x0 = 30000;
    const double y0 = 30000;
    // Up in steps of one, the last step bent right by 2^-8.
    const TLineArray bent{{{x0, y0}, {x0, y0 + 1}},
                          {{x0, y0 + 1}, {x0, y0 + 2}},
                          {{x0, y0 + 2}, {x0, y0 + 3}},
                          {{x0, y0 + 3}, {x0 + 0x1p-8, y0 + 4}}};
    struct Case {
        const char* name;
        double beyond; // how far beyond the bent edge's end the other run starts, along it
        bool meets;
    };
    for (const Case& c : {Case{"within the tolerance", 0.25, true}, Case{"beyond it", 0.875, false}}) {
        const TQMRRealPoint p{x0 + 0x1p-8 * (1 + c.beyond), y0 + 4 + c.beyond};
        const TLineArray across{
            {p, {p.X + 1, p.Y}}, {{p.X + 1, p.Y}, {p.X + 2, p.Y}}, {{p.X + 2, p.Y}, {p.X + 3, p.Y}},
            {{p.X + 3, p.Y}, {p.X + 4, p.Y}}};
        for (const bool bentFirst : {true, false}) {
            TLineArray lines = bentFirst ? bent : across;
            for (const TQMRLine& e : bentFirst ? across : bent)
                lines.push_back(e);
            bool meets = false;
            const std::string what = std::string(c.name) + (bentFirst ? ", bent run first" : ", bent run last");
            sweepAgrees(lines, what, meets);
            EXPECT_EQ(meets, c.meets) << what;
        }
    }
}

// Two edges on one line, a short one near the origin and a long one reaching
// far out (their own margins differ by far), their boxes apart by up to twice
// the pair test's margin M (that of the long edge), turned at random: the
// widened boxes that pick the pairs to test must still meet at a gap of M,
// in the run tree and in the sweep of boxes (an edge shorter than 1e-100 off
// the line leaves the run tree out). On a line at half a
// right angle, the pair test finds edges meeting up to sqrt 2 M apart along
// it (rounding takes them off the line): the run tree must not pass over
// them.
TEST(EdgeSweep, EdgesOfUnlikeSizeOnOneLineNearTheMargin)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(0, 1);
    int meetSeen = 0;
    int simpleSeen = 0;
    for (int round = 0; round < 8000; ++round) {
        const double reach = std::pow(10.0, 1 + unit(rng) * 6);
        const bool halfRight = round % 4 == 1;
        // Off half a right angle by a hair, so that rounding leaves the
        // edges off one line.
        const double quarter = std::numbers::pi / 2;
        const double angle = halfRight ? (std::floor(unit(rng) * 4) + 0.5) * quarter + unit(rng) * 1e-4
                             : round % 2 ? unit(rng) * 4 * quarter
                                         : std::floor(unit(rng) * 4) * quarter;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double largest = reach * std::max(std::abs(c), std::abs(s));
        const double margin = 4 * 2e-5 * (1 + largest) + 1e-9 * (1 + largest);
        // A quarter of the rounds within a millionth of M, a quarter at half
        // a right angle within a ten thousandth below the widest gap whose
        // boxes lie within M, near sqrt 2 M.
        const double gap = round % 4 == 0 ? margin * (1 + (unit(rng) - 0.5) * 1e-6)
                           : halfRight    ? margin / std::max(std::abs(c), std::abs(s)) * (1 - unit(rng) * 1e-4)
                                          : unit(rng) * 2 * margin;
        const auto along = [&](double t) { return TQMRRealPoint{t * c, t * s}; };
        const double start = unit(rng) * 2;
        // Each edge in a leaf of the run tree with three more edges in line,
        // so that the leaf's rectangle lies along the line: three before the
        // short edge, three short ones (still over 2 M long) beyond the long
        // one.
        TLineArray lines;
        const auto chain = [&](std::initializer_list<double> ts) {
            for (auto t = ts.begin(); t + 1 != ts.end(); ++t)
                lines.push_back(TQMRLine{along(*t), along(*(t + 1))});
        };
        chain({start - 3, start - 2, start - 1, start, start + 1});
        chain({start + 1 + gap, reach, reach * 1.001, reach * 1.002, reach * 1.003});
        for (const bool sweep : {false, true}) {
            TLineArray tried = lines;
            // The edge 1e-120 long on an axis, 10 off the origin and at least
            // 5 off the line.
            if (sweep && std::abs(s) >= 0.5)
                tried.push_back(TQMRLine{TQMRRealPoint{10, 0}, TQMRRealPoint{10, 1e-120}});
            else if (sweep)
                tried.push_back(TQMRLine{TQMRRealPoint{0, 10}, TQMRRealPoint{1e-120, 10}});
            bool meets = false;
            if (!sweepAgrees(tried, "round " + std::to_string(round) + (sweep ? " swept" : ""), meets))
                return;
            (meets ? meetSeen : simpleSeen) += 1;
        }
    }
    EXPECT_GT(meetSeen, 500);
    EXPECT_GT(simpleSeen, 500);
}

// Outlines whose pairs the distance between edges cannot tell apart (the
// pair test's rounding is not bounded there): coordinates beyond 1e100 and
// edges shorter than 1e-100. The boxes alone decide which pairs to test.
TEST(EdgeSweep, HugeCoordinatesAndTinyEdgesAsTheFullPairTest)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    const auto scaled = [](Outline pts, double by) {
        for (TQMRRealPoint& p : pts) {
            p.X *= by;
            p.Y *= by;
        }
        return pts;
    };
    bool meets = false;
    sweepAgrees(edgesOf(scaled(comb(40, 30), 1e101)), "huge comb", meets);
    EXPECT_FALSE(meets);
    Outline bent = comb(40, 30);
    bent[4 * 20 + 2].X += 2.5; // across the next tooth
    sweepAgrees(edgesOf(scaled(bent, 1e101)), "huge comb crossing", meets);
    EXPECT_TRUE(meets);
    // A tiny edge at a corner of a spiral and of a star, moved to the origin.
    for (const auto& [name, base] : {std::pair{"spiral", spiral(4, 50)}, std::pair{"star", star(60)}}) {
        Outline moved = base;
        const TQMRRealPoint origin = moved[31];
        for (TQMRRealPoint& p : moved)
            p = TQMRRealPoint{p.X - origin.X, p.Y - origin.Y};
        TLineArray lines = edgesOf(moved);
        ASSERT_EQ(lines[30].pt1.X, 0) << name;
        ASSERT_EQ(lines[30].pt1.Y, 0) << name;
        const TQMRRealPoint nearEnd{1e-120, 0};
        lines[30].pt1 = nearEnd;
        lines.insert(lines.begin() + 31, TQMRLine{nearEnd, TQMRRealPoint{0, 0}});
        sweepAgrees(lines, std::string("tiny edge in a ") + name, meets);
        EXPECT_FALSE(meets) << name;
        lines[60].pt1 = lines[10].pt0; // a corner pulled onto another: crossing
        lines[61].pt0 = lines[10].pt0;
        sweepAgrees(lines, std::string("tiny edge in a crossing ") + name, meets);
        EXPECT_TRUE(meets) << name;
    }
}

// Coordinates that are not numbers or infinite: the boxes say nothing, the
// answer is still the full pair test's.
TEST(EdgeSweep, EdgesWithoutFiniteCoordinates)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    for (const double odd : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        Outline pts = comb(5, 10);
        pts[7].Y = odd;
        bool meets = false;
        sweepAgrees(edgesOf(pts), "odd " + std::to_string(odd), meets);
    }
}

} // namespace
