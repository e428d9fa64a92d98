#include "takeoff_model/polygon_kernel.h"

#include "platform/core/numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <numeric>
#include <queue>
#include <set>
#include <utility>

namespace {

TQMRRealPoint toReal(const RXYCoord& P)
{
    return TQMRRealPoint{P.X, P.Y};
}

// SameRealPoint with the tolerance read once.
inline bool samePoint(const TQMRRealPoint& A, const TQMRRealPoint& B, double tolerance)
{
    return std::abs(A.X - B.X) <= tolerance && std::abs(A.Y - B.Y) <= tolerance;
}

} // namespace

// ---------------------------------------------------------------------------
// Polygon helpers

bool SameRealPoint(const TQMRRealPoint& A, const TQMRRealPoint& B)
{
    return samePoint(A, B, GKernel.Tolerance2);
}

bool SamePolyPoint(const TPolyArrayEntry& A, const TPolyArrayEntry& B)
{
    return std::abs(A.Coord.X - B.Coord.X) <= GKernel.Tolerance2 &&
           std::abs(A.Coord.Y - B.Coord.Y) <= GKernel.Tolerance2;
}

int BuildEdgeList(TLineArray& Lines, const TNewPolyArray& Poly, int Count)
{
    Lines.clear();
    const int last = std::min(Count, static_cast<int>(Poly.size()) - 1);
    // SamePolyPoint, with the tolerance read once.
    const double tolerance = GKernel.Tolerance2;
    for (int k = 1; k < last; ++k) {
        const auto& a = Poly[static_cast<std::size_t>(k)];
        const auto& b = Poly[static_cast<std::size_t>(k) + 1];
        if (!(std::abs(a.Coord.X - b.Coord.X) <= tolerance && std::abs(a.Coord.Y - b.Coord.Y) <= tolerance))
            Lines.push_back(TQMRLine{toReal(a.Coord), toReal(b.Coord)});
    }
    if (Lines.size() > 1 && !SameRealPoint(Lines.back().pt1, Lines.front().pt0))
        Lines.push_back(TQMRLine{Lines.back().pt1, Lines.front().pt0});
    return static_cast<int>(Lines.size());
}

namespace {

// How far apart the boxes of two edges may lie and still be tested: more than
// any tolerance the pair test applies to coordinates of magnitude maxAbs.
double edgeBoxMargin(double maxAbs) { return 4 * GKernel.Tolerance2 * (1 + maxAbs) + 1e-9 * (1 + maxAbs); }

// The test of one pair of edges i < j: 0 none, 1 the same edge in both
// directions, 3 crossing or overlapping; adjacent edges are not tested.
int testEdgePair(const TQMRLine& ei, const TQMRLine& ej);

// An edge's box and the largest magnitude of its coordinates.
struct EdgeBox {
    double minX, maxX, minY, maxY;
};

struct PairBox {
    EdgeBox box;
    double largest;
};

PairBox pairBox(const TQMRLine& e)
{
    return PairBox{EdgeBox{std::min(e.pt0.X, e.pt1.X), std::max(e.pt0.X, e.pt1.X), std::min(e.pt0.Y, e.pt1.Y),
                           std::max(e.pt0.Y, e.pt1.Y)},
                   std::max({std::abs(e.pt0.X), std::abs(e.pt1.X), std::abs(e.pt0.Y), std::abs(e.pt1.Y)})};
}

// Whether the boxes of edges i < j lie further apart on one axis than the
// margin of the pair's largest coordinate (values that are not numbers
// compare false: not apart).
bool pairBoxesApart(const PairBox& bi, const PairBox& bj)
{
    const double margin = edgeBoxMargin(std::max(bi.largest, bj.largest));
    return bj.box.minX > bi.box.maxX + margin || bj.box.maxX < bi.box.minX - margin
           || bj.box.minY > bi.box.maxY + margin || bj.box.maxY < bi.box.minY - margin;
}

EdgeBox edgeBox(const TQMRLine& e)
{
    return EdgeBox{std::min(e.pt0.X, e.pt1.X), std::max(e.pt0.X, e.pt1.X), std::min(e.pt0.Y, e.pt1.Y),
                   std::max(e.pt0.Y, e.pt1.Y)};
}

// The largest magnitude of any coordinate (values that are not numbers left
// out). One running maximum per coordinate, so that they do not wait on
// each other.
double largestCoord(const TLineArray& Lines)
{
    double x0 = 0;
    double x1 = 0;
    double y0 = 0;
    double y1 = 0;
    for (const TQMRLine& e : Lines) {
        x0 = std::max(x0, std::abs(e.pt0.X));
        x1 = std::max(x1, std::abs(e.pt1.X));
        y0 = std::max(y0, std::abs(e.pt0.Y));
        y1 = std::max(y1, std::abs(e.pt1.Y));
    }
    return std::max({x0, x1, y0, y1});
}

} // namespace

namespace {

// The closed intervals [lo, hi] of the edges the sweep has passed and not yet
// left, answering which of them meet a query interval in time proportional
// to the answer. An interval meets [qlo, qhi] when it holds qlo (found by a
// walk from qlo's leaf to the root of a segment tree over the interval ends)
// or starts in (qlo, qhi] (found in a set ordered by start). Removal from the
// tree is lazy: an entry of a removed interval is dropped when next walked
// over, so every entry is dropped once.
class ActiveIntervals {
public:
    // Ends: every lo and hi that is inserted or queried.
    explicit ActiveIntervals(std::vector<double> ends)
        : fEnds(std::move(ends))
    {
        std::sort(fEnds.begin(), fEnds.end());
        fEnds.erase(std::unique(fEnds.begin(), fEnds.end()), fEnds.end());
        fLeaves = 1;
        while (fLeaves < fEnds.size())
            fLeaves *= 2;
        fNodes.resize(2 * fLeaves);
    }

    void insert(int id, double lo, double hi)
    {
        if (static_cast<std::size_t>(id) >= fAlive.size())
            fAlive.resize(static_cast<std::size_t>(id) + 1, false);
        fAlive[static_cast<std::size_t>(id)] = true;
        fStarts.insert({lo, id});
        // The canonical nodes of the leaf range [leaf(lo), leaf(hi)].
        std::size_t l = leaf(lo) + fLeaves;
        std::size_t r = leaf(hi) + fLeaves + 1;
        for (; l < r; l /= 2, r /= 2) {
            if (l & 1)
                fNodes[l++].push_back(id);
            if (r & 1)
                fNodes[--r].push_back(id);
        }
    }

    void remove(int id, double lo)
    {
        fAlive[static_cast<std::size_t>(id)] = false;
        fStarts.erase({lo, id});
    }

    // Calls visit(id) for every interval meeting [qlo, qhi] until it answers
    // true; whether it did.
    template <class Visit>
    bool anyMeeting(double qlo, double qhi, Visit visit)
    {
        for (std::size_t node = leaf(qlo) + fLeaves; node >= 1; node /= 2) {
            std::vector<int>& ids = fNodes[node];
            std::size_t kept = 0;
            for (std::size_t k = 0; k < ids.size(); ++k) {
                const int id = ids[k];
                if (!fAlive[static_cast<std::size_t>(id)])
                    continue;
                ids[kept++] = id;
                if (visit(id)) {
                    // Keep the entries not yet looked at.
                    for (++k; k < ids.size(); ++k)
                        ids[kept++] = ids[k];
                    ids.resize(kept);
                    return true;
                }
            }
            ids.resize(kept);
        }
        for (auto it = fStarts.upper_bound({qlo, INT_MAX}); it != fStarts.end() && it->first <= qhi; ++it)
            if (visit(it->second))
                return true;
        return false;
    }

private:
    std::size_t leaf(double v) const
    {
        return static_cast<std::size_t>(std::lower_bound(fEnds.begin(), fEnds.end(), v) - fEnds.begin());
    }

    std::vector<double> fEnds;
    std::size_t fLeaves = 1;
    std::vector<std::vector<int>> fNodes;
    std::vector<bool> fAlive;
    std::set<std::pair<double, int>> fStarts;
};

bool finiteBox(const EdgeBox& b)
{
    return std::isfinite(b.minX) && std::isfinite(b.maxX) && std::isfinite(b.minY) && std::isfinite(b.maxY);
}

} // namespace

namespace {

// The run tree below passes over pairs of edges further apart than 1.5 M,
// M the margin of their largest coordinate c. The pair test finds edges
// meeting only with their boxes within M of each other on both axes, and
// (a) an end of one computed on the other's line and inside the other's box
// widened by the tolerance (a quarter of M): within 0.36 M of that edge; or
// (b) the ends of each computed on both sides of the other's line or on it.
// A computed orientation is wrong or 0 only for a point within
// e = 3 2^-53 |C - B|, under 1e-15 c, of the line, so in (b) each edge holds
// a point within e of the other's line. Where the lines cross at an angle
// p, those points lie within e / sin p of the crossing, where the lines lie
// within e of each other (parallel lines: everywhere): along one line there,
// the edges overlap (within 2 e of each other) or have a gap g between their
// near ends, which their boxes show as g |cos| and g |sin| of the line's
// angle, one of them at least g / sqrt 2: g <= sqrt 2 M plus a few e. The
// rest of 1.5 M, over 8e-11 (1 + c), is room for the rounding of the
// rectangles and of their distances (about 1e-15 c).
// That holds while no product of coordinate differences overflows or
// underflows: coordinates up to 1e100 and edges of no length or longer than
// 1e-100. Other outlines are swept by their boxes alone.
bool runTreeApplies(const TLineArray& lines, const std::vector<int>& edges)
{
    for (const int k : edges) {
        const TQMRLine& e = lines[static_cast<std::size_t>(k)];
        if (std::max({std::abs(e.pt0.X), std::abs(e.pt1.X), std::abs(e.pt0.Y), std::abs(e.pt1.Y)}) > 1e100)
            return false;
        const double dx = std::abs(e.pt1.X - e.pt0.X);
        const double dy = std::abs(e.pt1.Y - e.pt0.Y);
        if ((dx != 0 || dy != 0) && std::max(dx, dy) < 1e-100)
            return false;
    }
    return true;
}

// Runs of consecutive edges of an outline, halved down to a few edges, each
// with its box (the edges' widened boxes together) and a rectangle along the
// run's chord that holds its edges. Two runs whose boxes lie apart, or whose
// rectangles lie further apart than any pair of edges the pair test finds
// meeting, hold no meeting pair. Consecutive edges lie near each other, so
// runs are narrow where edges are long and straight: the spikes of a star,
// whose boxes all overlap, lie apart by their rectangles.
class EdgeRunTree {
public:
    // Boxes: the widened boxes; pairBoxes: the edges' own.
    EdgeRunTree(const TLineArray& lines, const std::vector<int>& edges, const std::vector<EdgeBox>& boxes,
                const std::vector<PairBox>& pairBoxes)
        : fLines(lines)
        , fEdges(edges)
        , fBoxes(boxes)
        , fPairBoxes(pairBoxes)
    {
        fNodes.reserve(2 * edges.size() / LeafEdges + 2);
        if (!edges.empty())
            build(0, static_cast<int>(edges.size()));
    }

    // Calls meets(a, b) for every pair of edges in runs that are not apart
    // until it answers true; whether it did.
    template <class Meets>
    bool anyMeeting(Meets meets) const
    {
        return !fNodes.empty() && visit(0, 0, meets);
    }

private:
    static constexpr int LeafEdges = 4;

    struct Node {
        int lo, hi;           // positions in fEdges
        int left, right;      // children, -1 for a leaf
        EdgeBox box;          // the widened boxes together
        double ux, uy;        // the rectangle's direction (unit)
        double u0, u1, v0, v1; // its extent along (ux, uy) and along (-uy, ux)
        double largest;        // the largest coordinate magnitude of its edges
        double shortest;       // the length of its shortest edge (0: unknown)
    };

    int build(int lo, int hi)
    {
        const int at = static_cast<int>(fNodes.size());
        fNodes.push_back(Node{});
        Node node{};
        node.lo = lo;
        node.hi = hi;
        node.left = -1;
        node.right = -1;
        node.box = fBoxes[static_cast<std::size_t>(fEdges[static_cast<std::size_t>(lo)])];
        for (int k = lo + 1; k < hi; ++k) {
            const EdgeBox& b = fBoxes[static_cast<std::size_t>(fEdges[static_cast<std::size_t>(k)])];
            node.box = EdgeBox{std::min(node.box.minX, b.minX), std::max(node.box.maxX, b.maxX),
                               std::min(node.box.minY, b.minY), std::max(node.box.maxY, b.maxY)};
        }
        if (hi - lo > LeafEdges) {
            const int mid = lo + (hi - lo) / 2;
            node.left = build(lo, mid);
            node.right = build(mid, hi);
        }
        const TQMRRealPoint& first = line(lo).pt0;
        const TQMRRealPoint& last = line(hi - 1).pt1;
        const TQMRRealPoint& chordEnd = hi - lo == 1 || !(first.X != last.X || first.Y != last.Y) ? line(lo).pt1 : last;
        const double dx = chordEnd.X - first.X;
        const double dy = chordEnd.Y - first.Y;
        const double length = std::hypot(dx, dy);
        node.ux = length > 0 ? dx / length : 1;
        node.uy = length > 0 ? dy / length : 0;
        node.u0 = node.v0 = HUGE_VAL;
        node.u1 = node.v1 = -HUGE_VAL;
        node.largest = 0;
        node.shortest = 0;
        const auto hold = [&node](const TQMRRealPoint& p) {
            const double u = p.X * node.ux + p.Y * node.uy;
            const double v = p.Y * node.ux - p.X * node.uy;
            node.u0 = std::min(node.u0, u);
            node.u1 = std::max(node.u1, u);
            node.v0 = std::min(node.v0, v);
            node.v1 = std::max(node.v1, v);
        };
        if (node.left < 0) {
            double shortest2 = HUGE_VAL;
            for (int k = lo; k < hi; ++k) {
                const TQMRLine& e = line(k);
                hold(e.pt0);
                hold(e.pt1);
                node.largest = std::max({node.largest, std::abs(e.pt0.X), std::abs(e.pt1.X), std::abs(e.pt0.Y),
                                         std::abs(e.pt1.Y)});
                const double dx = e.pt1.X - e.pt0.X;
                const double dy = e.pt1.Y - e.pt0.Y;
                shortest2 = std::min(shortest2, dx * dx + dy * dy);
            }
            node.shortest = std::sqrt(shortest2);
        } else {
            // The children's rectangles hold their edges: their corners, a
            // few apart from rounding, are held with room for it.
            for (const int c : {node.left, node.right}) {
                const Node& child = fNodes[static_cast<std::size_t>(c)];
                for (const double s : {child.u0, child.u1})
                    for (const double t : {child.v0, child.v1})
                        hold(TQMRRealPoint{s * child.ux - t * child.uy, s * child.uy + t * child.ux});
                node.largest = std::max(node.largest, child.largest);
            }
            node.shortest = std::min(fNodes[static_cast<std::size_t>(node.left)].shortest,
                                     fNodes[static_cast<std::size_t>(node.right)].shortest);
            const double room = 1e-12 * (1 + 2 * node.largest);
            node.u0 -= room;
            node.v0 -= room;
            node.u1 += room;
            node.v1 += room;
        }
        fNodes[static_cast<std::size_t>(at)] = node;
        return at;
    }

    const TQMRLine& line(int position) const
    {
        return fLines[static_cast<std::size_t>(fEdges[static_cast<std::size_t>(position)])];
    }

    // B's rectangle seen along A's directions: the ranges of its corners.
    struct Spread {
        double lowU, highU, lowV, highV;
    };

    // B's rectangle lies further than `off` from the line of every edge of A
    // (see apart).
    static bool offTheLines(const Node& a, const Spread& b, double off, double r)
    {
        // Off A's band by that much, first: most runs that do not lie apart
        // are not.
        if (!(b.lowV > a.v1 + off || b.highV < a.v0 - off))
            return false;
        // A's edges have their ends in its rectangle, read with room r for
        // the rounding of the projections: each edge leaves A's direction by
        // an angle of sine at most sigma, taken up to 1/2 (tangent and
        // secant at most 1.16 sigma and 1.16). Over the stretch along A's
        // direction that holds both rectangles, each edge's line stays within
        // dev of A's band; a point further than 1.16 off across A's direction
        // from the line lies further than off from it.
        const double width = a.v1 - a.v0 + 2 * r;
        if (!(a.shortest > 0 && width <= 0.5 * a.shortest))
            return false;
        const double sigma = width / a.shortest;
        const double stretch = std::max(b.highU, a.u1) - std::min(b.lowU, a.u0) + 2 * r;
        const double reach = r + 1.16 * (sigma * stretch + off);
        return b.lowV > a.v1 + reach || b.highV < a.v0 - reach;
    }

    // B's rectangle lies further than `apart` from A's along one of A's sides;
    // if not, its spread along A's directions.
    static bool apartAlong(const Node& a, const Node& b, double apart, Spread& spread)
    {
        // B's corners are s (b.ux, b.uy) + t (-b.uy, b.ux); along A's
        // directions they read s * (u . a) + t * (v . a).
        const double uu = b.ux * a.ux + b.uy * a.uy;
        const double vu = b.ux * a.uy - b.uy * a.ux; // (-b.uy, b.ux) . (a.ux, a.uy)
        const double uv = b.uy * a.ux - b.ux * a.uy; // (b.ux, b.uy) . (-a.uy, a.ux)
        const double vv = b.ux * a.ux + b.uy * a.uy;
        const auto add = [](double c, double lo, double hi, double& low, double& high) {
            low += std::min(c * lo, c * hi);
            high += std::max(c * lo, c * hi);
        };
        spread = Spread{0, 0, 0, 0};
        add(uu, b.u0, b.u1, spread.lowU, spread.highU);
        add(vu, b.v0, b.v1, spread.lowU, spread.highU);
        if (spread.lowU > a.u1 + apart || spread.highU < a.u0 - apart)
            return true;
        add(uv, b.u0, b.u1, spread.lowV, spread.highV);
        add(vv, b.v0, b.v1, spread.lowV, spread.highV);
        return spread.lowV > a.v1 + apart || spread.highV < a.v0 - apart;
    }

    // Runs that hold no pair the pair test finds meeting: boxes apart, or
    // rectangles apart by 1.5 margins (see runTreeApplies), or each
    // rectangle off the lines of the other's edges by more than 1.5 times
    // the tolerance plus 1e-11 (1 + c). Then every end of either edge of a
    // pair lies over 1.5 tolerances off the other's line, and so off the
    // other's ends by more than the tolerance on some axis (no shared end),
    // and over the rounding of the orientations (3 2^-53 |C - B|, under
    // 1e-15 c) off the other's line: each edge's orientations of the other's
    // ends are right and not 0, and each edge has both of the other's ends on
    // one side (a line an edge crosses holds a point of it). Neither a
    // crossing nor an end on the other edge is found, however near the edges
    // lie (parallel sides of a strip narrower than the margin, the teeth of
    // a comb).
    bool apart(const Node& a, const Node& b) const
    {
        if (a.box.minX > b.box.maxX || b.box.minX > a.box.maxX || a.box.minY > b.box.maxY || b.box.minY > a.box.maxY)
            return true;
        const double largest = std::max(a.largest, b.largest);
        const double apart = 1.5 * edgeBoxMargin(largest);
        Spread ba;
        Spread ab;
        if (apartAlong(a, b, apart, ba) || apartAlong(b, a, apart, ab))
            return true;
        const double r = 1e-12 * (1 + 2 * largest);
        const double off = 1.5 * std::abs(GKernel.Tolerance2) + 1e-11 * (1 + largest);
        return offTheLines(a, ba, off, r) && offTheLines(b, ab, off, r);
    }

    template <class Meets>
    bool visit(int ia, int ib, Meets& meets) const
    {
        const Node& a = fNodes[static_cast<std::size_t>(ia)];
        const Node& b = fNodes[static_cast<std::size_t>(ib)];
        if (ia == ib) {
            if (a.left < 0) {
                for (int x = a.lo; x < a.hi; ++x)
                    for (int y = x + 1; y < a.hi; ++y)
                        if (meetsAt(x, y, meets))
                            return true;
                return false;
            }
            return visit(a.left, a.left, meets) || visit(a.right, a.right, meets) || visit(a.left, a.right, meets);
        }
        if (apart(a, b))
            return false;
        if (a.left < 0 && b.left < 0) {
            for (int x = a.lo; x < a.hi; ++x)
                for (int y = b.lo; y < b.hi; ++y)
                    if (meetsAt(x, y, meets))
                        return true;
            return false;
        }
        if (b.left < 0 || (a.left >= 0 && a.hi - a.lo >= b.hi - b.lo))
            return visit(a.left, ib, meets) || visit(a.right, ib, meets);
        return visit(ia, b.left, meets) || visit(ia, b.right, meets);
    }

    template <class Meets>
    bool meetsAt(int x, int y, Meets& meets) const
    {
        const int ex = fEdges[static_cast<std::size_t>(x)];
        const int ey = fEdges[static_cast<std::size_t>(y)];
        // The pair test's own first step, from the boxes kept: boxes apart
        // by more than its margin are not tested.
        const int i = std::min(ex, ey);
        const int j = std::max(ex, ey);
        if (pairBoxesApart(fPairBoxes[static_cast<std::size_t>(i)], fPairBoxes[static_cast<std::size_t>(j)]))
            return false;
        return meets(ex, ey);
    }

    const TLineArray& fLines;
    const std::vector<int>& fEdges;
    const std::vector<EdgeBox>& fBoxes;
    const std::vector<PairBox>& fPairBoxes;
    std::vector<Node> fNodes;
};

} // namespace

// Whether any pair of edges meets; I < J is then such a pair. Only pairs
// whose boxes (widened by more than any tolerance the pair test applies)
// overlap can meet, and only pairs lying within 1.5 times that tolerance of
// each other and not each off the other's line (see EdgeRunTree::apart), so
// only those are tested: the same answer as testing every pair.
// Each box is widened by the margin of its own coordinates, so that edges
// near the origin are not widened as much as the largest coordinate of the
// outline would call for. The pairs are found by the run tree: about
// n log n plus the pairs lying that near, whatever the shape (strips and
// combs, whose edges share one X range, and stars of long spikes, whose
// boxes all overlap, included). Outlines the run tree does not take (see
// runTreeApplies) are swept in order of the left side of the widened boxes;
// the edges whose widened box still reaches the sweep are kept by their Y
// range, and each new edge is tested against those whose Y range meets its
// own: n log n plus the overlapping boxes.
bool AnyEdgePairMeets(const TLineArray& Lines, int& I, int& J)
{
    const int n = static_cast<int>(Lines.size());
    const auto meets = [&](int a, int b) {
        const int i = std::min(a, b);
        const int j = std::max(a, b);
        if (testEdgePair(Lines[static_cast<std::size_t>(i)], Lines[static_cast<std::size_t>(j)]) == 0)
            return false;
        I = i;
        J = j;
        return true;
    };
    std::vector<EdgeBox> boxes(static_cast<std::size_t>(n));
    std::vector<PairBox> pairBoxes(static_cast<std::size_t>(n));
    std::vector<int> order; // finite edges
    std::vector<int> odd;   // an edge with a coordinate that is not a number or infinite
    order.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const PairBox p = pairBox(Lines[static_cast<std::size_t>(k)]);
        const EdgeBox& b = p.box;
        pairBoxes[static_cast<std::size_t>(k)] = p;
        boxes[static_cast<std::size_t>(k)] = b;
        if (finiteBox(b))
            order.push_back(k);
        else
            odd.push_back(k);
    }
    // Boxes cannot tell whether such an edge meets another: it is tested
    // against every other edge.
    for (const int o : odd)
        for (int k = 0; k < n; ++k)
            if (k != o && meets(o, k))
                return true;
    // Each finite box widened by more than the margin its own coordinates
    // call for, m (1 + 2^-10). The pair test's margin M is that of the pair's
    // larger coordinate, the larger of the two edges' margins, and boxes
    // further apart than M on one axis are not tested: two widened boxes that
    // stay apart lie apart by more than M plus the rounding of the widened
    // ends. The widenings add up to M + M 2^-10 at least, and M 2^-10 is
    // nearly 1e-12 (1 + c) for coordinates up to c, a hundred times the
    // rounding of the four sums (each within 2^-53 (c + 2 M), with M under
    // 9 (1 + c) for tolerances up to 1).
    for (const int k : order) {
        EdgeBox& b = boxes[static_cast<std::size_t>(k)];
        // Up to a power of two: boxes with their sides on the same lines
        // keep sharing them, and the interval tree few distinct ends.
        int exponent = 0;
        std::frexp(edgeBoxMargin(pairBoxes[static_cast<std::size_t>(k)].largest) * (1 + 0x1p-10), &exponent);
        const double widen = std::ldexp(1.0, exponent);
        b = EdgeBox{b.minX - widen, b.maxX + widen, b.minY - widen, b.maxY + widen};
    }
    if (runTreeApplies(Lines, order)) {
        const EdgeRunTree runs(Lines, order, boxes, pairBoxes);
        return runs.anyMeeting(meets);
    }
    std::sort(order.begin(), order.end(), [&boxes](int a, int b) {
        return boxes[static_cast<std::size_t>(a)].minX < boxes[static_cast<std::size_t>(b)].minX;
    });
    std::vector<double> ends;
    ends.reserve(2 * order.size());
    for (const int k : order) {
        ends.push_back(boxes[static_cast<std::size_t>(k)].minY);
        ends.push_back(boxes[static_cast<std::size_t>(k)].maxY);
    }
    ActiveIntervals active(std::move(ends));
    // The edges in the active set by the right end of their widened box.
    using Leaving = std::pair<double, int>;
    std::priority_queue<Leaving, std::vector<Leaving>, std::greater<>> leaving;
    for (const int k : order) {
        const EdgeBox& b = boxes[static_cast<std::size_t>(k)];
        while (!leaving.empty() && leaving.top().first < b.minX) {
            const int gone = leaving.top().second;
            leaving.pop();
            active.remove(gone, boxes[static_cast<std::size_t>(gone)].minY);
        }
        if (active.anyMeeting(b.minY, b.maxY, [&](int other) { return meets(k, other); }))
            return true;
        active.insert(k, b.minY, b.maxY);
        leaving.push({b.maxX, k});
    }
    return false;
}

// Whether one of the edges at the positions Changed meets any other edge of
// Lines (I < J is then such a pair). The pairs are those the sweep tests:
// boxes apart by more than the margin are passed over.
bool ChangedEdgeMeets(const TLineArray& Lines, const std::vector<int>& Changed, int& I, int& J)
{
    const double margin = edgeBoxMargin(largestCoord(Lines));
    const std::size_t n = Lines.size();
    // The boxes of the changed edges, widened by the margin: one pass over
    // the edges tests each against all of them.
    struct Near {
        int c;
        double loX, hiX, loY, hiY;
    };
    std::vector<Near> near;
    near.reserve(Changed.size());
    for (const int c : Changed) {
        const EdgeBox bc = edgeBox(Lines[static_cast<std::size_t>(c)]);
        near.push_back(Near{c, bc.minX - margin, bc.maxX + margin, bc.minY - margin, bc.maxY + margin});
    }
    for (std::size_t k = 0; k < n; ++k) {
        const TQMRLine& e = Lines[k];
        const double minX = std::min(e.pt0.X, e.pt1.X);
        const double maxX = std::max(e.pt0.X, e.pt1.X);
        const double minY = std::min(e.pt0.Y, e.pt1.Y);
        const double maxY = std::max(e.pt0.Y, e.pt1.Y);
        for (const Near& b : near) {
            // Not a number compares false and is tested, as the pair test does.
            if (minX > b.hiX || maxX < b.loX || minY > b.hiY || maxY < b.loY || static_cast<int>(k) == b.c)
                continue;
            const int i = std::min(b.c, static_cast<int>(k));
            const int j = std::max(b.c, static_cast<int>(k));
            if (testEdgePair(Lines[static_cast<std::size_t>(i)], Lines[static_cast<std::size_t>(j)]) != 0) {
                I = i;
                J = j;
                return true;
            }
        }
    }
    return false;
}

namespace {

double edgeMagnitude(const TQMRLine& e)
{
    return std::max({std::abs(e.pt0.X), std::abs(e.pt1.X), std::abs(e.pt0.Y), std::abs(e.pt1.Y)});
}

bool finiteEdge(const TQMRLine& e)
{
    return std::isfinite(e.pt0.X) && std::isfinite(e.pt1.X) && std::isfinite(e.pt0.Y) && std::isfinite(e.pt1.Y);
}

} // namespace

void BuildEdgeIndex(const TLineArray& Lines, TEdgeIndex& Index)
{
    const std::size_t n = Lines.size();
    Index.valid = true;
    Index.byMinX.resize(n);
    Index.minX.resize(n);
    Index.widest = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const TQMRLine& e = Lines[k];
        Index.valid = Index.valid && finiteEdge(e);
        const EdgeBox b = edgeBox(e);
        Index.minX[k] = b.minX;
        Index.byMinX[k] = {b.minX, static_cast<int>(k)};
        Index.widest = std::max(Index.widest, b.maxX - b.minX);
    }
    if (!Index.valid)
        return;
    std::sort(Index.byMinX.begin(), Index.byMinX.end());
    Index.largest = largestCoord(Lines);
}

void UpdateEdgeIndex(const TLineArray& Lines, const std::vector<int>& Changed, const TLineArray& Old,
                     TEdgeIndex& Index)
{
    if (!Index.valid)
        return;
    bool lostLargest = false;
    for (std::size_t c = 0; c < Changed.size(); ++c) {
        const std::size_t k = static_cast<std::size_t>(Changed[c]);
        const TQMRLine& e = Lines[k];
        if (!finiteEdge(e)) {
            Index.valid = false;
            return;
        }
        const EdgeBox b = edgeBox(e);
        const std::pair<double, int> was{Index.minX[k], static_cast<int>(k)};
        const auto at = std::lower_bound(Index.byMinX.begin(), Index.byMinX.end(), was);
        if (at == Index.byMinX.end() || *at != was) {
            Index.valid = false;
            return;
        }
        Index.byMinX.erase(at);
        const std::pair<double, int> now{b.minX, static_cast<int>(k)};
        Index.byMinX.insert(std::lower_bound(Index.byMinX.begin(), Index.byMinX.end(), now), now);
        Index.minX[k] = b.minX;
        // The widest box only grows: a wider bound reads a few more edges.
        Index.widest = std::max(Index.widest, b.maxX - b.minX);
        const double m = edgeMagnitude(e);
        if (m > Index.largest)
            Index.largest = m;
        else if (edgeMagnitude(Old[c]) >= Index.largest && m < Index.largest)
            lostLargest = true;
    }
    if (lostLargest)
        Index.largest = largestCoord(Lines);
}

bool ChangedEdgeMeets(const TLineArray& Lines, const TEdgeIndex& Index, const std::vector<int>& Changed, int& I,
                      int& J)
{
    if (!Index.valid || Index.minX.size() != Lines.size())
        return ChangedEdgeMeets(Lines, Changed, I, J);
    const double margin = edgeBoxMargin(Index.largest);
    for (const int c : Changed) {
        const EdgeBox bc = edgeBox(Lines[static_cast<std::size_t>(c)]);
        const double loX = bc.minX - margin;
        const double hiX = bc.maxX + margin;
        const double loY = bc.minY - margin;
        const double hiY = bc.maxY + margin;
        // An edge reaching loX starts no further left than its width allows
        // (with room for the rounding of the widths).
        const double from = loX - Index.widest - 1e-9 * (1 + std::abs(loX) + Index.widest);
        auto it = std::lower_bound(Index.byMinX.begin(), Index.byMinX.end(), std::pair<double, int>{from, INT_MIN});
        for (; it != Index.byMinX.end() && it->first <= hiX; ++it) {
            const int k = it->second;
            const TQMRLine& e = Lines[static_cast<std::size_t>(k)];
            if (std::min(e.pt0.X, e.pt1.X) > hiX || std::max(e.pt0.X, e.pt1.X) < loX
                || std::min(e.pt0.Y, e.pt1.Y) > hiY || std::max(e.pt0.Y, e.pt1.Y) < loY || k == c)
                continue;
            const int i = std::min(c, k);
            const int j = std::max(c, k);
            if (testEdgePair(Lines[static_cast<std::size_t>(i)], Lines[static_cast<std::size_t>(j)]) != 0) {
                I = i;
                J = j;
                return true;
            }
        }
    }
    return false;
}

bool SameEdge(const TQMRLine& A, const TQMRLine& B)
{
    // Bit for bit: the pair test reads nothing else.
    return std::memcmp(&A, &B, sizeof(TQMRLine)) == 0;
}

bool IsSimplePolygon(const TNewPolyArray& Poly, int Count)
{
    TLineArray lines;
    if (BuildEdgeList(lines, Poly, Count) <= 2)
        return true;
    int i = 0;
    int j = 0;
    return !AnyEdgePairMeets(lines, i, j);
}

int FindEdgeIntersection(const TLineArray& Lines, int& I, int& J)
{
    const int n = static_cast<int>(Lines.size());
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            I = i;
            J = j;
            const int r = testEdgePair(Lines[static_cast<std::size_t>(i)], Lines[static_cast<std::size_t>(j)]);
            if (r != 0)
                return r;
        }
    }
    return 0;
}

namespace {

// EdgeOrientation, PointOnEdge and EdgesIntersect, inlined into the pair
// test; PointOnEdge's FuzzyLE and FuzzyGE with the tolerance read once.
inline int orientation(const TQMRRealPoint& A, const TQMRRealPoint& B, const TQMRRealPoint& C)
{
    const double v = (B.Y - A.Y) * (C.X - B.X) - (B.X - A.X) * (C.Y - B.Y);
    if (v > 0)
        return 1;
    if (v < 0)
        return 2;
    return 0;
}

inline bool pointOnEdge(const TQMRRealPoint& A, const TQMRRealPoint& P, const TQMRRealPoint& B, double tolerance)
{
    const auto le = [tolerance](double a, double b) { return a <= b + tolerance * std::abs(b); };
    const auto ge = [tolerance](double a, double b) { return a >= b - tolerance * std::abs(b); };
    return le(P.X, std::max(A.X, B.X)) && ge(P.X, std::min(A.X, B.X)) && le(P.Y, std::max(A.Y, B.Y)) &&
           ge(P.Y, std::min(A.Y, B.Y));
}

inline bool edgesIntersect(const TQMRLine& E1, const TQMRLine& E2)
{
    const TQMRRealPoint& p1 = E1.pt0;
    const TQMRRealPoint& q1 = E1.pt1;
    const TQMRRealPoint& p2 = E2.pt0;
    const TQMRRealPoint& q2 = E2.pt1;
    const int o1 = orientation(p1, q1, p2);
    const int o2 = orientation(p1, q1, q2);
    const int o3 = orientation(p2, q2, p1);
    const int o4 = orientation(p2, q2, q1);
    if (o1 != o2 && o3 != o4)
        return true;
    const double tolerance = GKernel.Tolerance2;
    if (o1 == 0 && pointOnEdge(p1, p2, q1, tolerance))
        return true;
    if (o2 == 0 && pointOnEdge(p1, q2, q1, tolerance))
        return true;
    // The first edge's ends on a collinear second edge as well, so that an
    // edge lying inside a longer one counts as overlapping.
    if (o3 == 0 && pointOnEdge(p2, p1, q2, tolerance))
        return true;
    if (o4 == 0 && pointOnEdge(p2, q1, q2, tolerance))
        return true;
    return false;
}

int testEdgePair(const TQMRLine& ei, const TQMRLine& ej)
{
    // Edges whose boxes lie apart (by more than any tolerance the
    // orientation and on-edge tests apply) cannot meet. Testing the boxes
    // first also keeps rounding noise from calling two edges of one straight
    // line, far apart, a crossing: exactly computed, their orientations are
    // all 0. Boxes that far apart hold no ends within the tolerance of each
    // other (the margin is over four times it, and over the rounding of the
    // sums), so that the shared-end tests below would answer 0 as well.
    if (pairBoxesApart(pairBox(ei), pairBox(ej)))
        return 0;
    const double tolerance = GKernel.Tolerance2;
    if (samePoint(ei.pt1, ej.pt0, tolerance))
        return samePoint(ej.pt1, ei.pt0, tolerance) ? 1 : 0;
    if (samePoint(ej.pt1, ei.pt0, tolerance))
        return 0;
    return edgesIntersect(ei, ej) ? 3 : 0;
}

} // namespace

int EdgeOrientation(const TQMRRealPoint& A, const TQMRRealPoint& B, const TQMRRealPoint& C)
{
    return orientation(A, B, C);
}

bool PointOnEdge(const TQMRRealPoint& A, const TQMRRealPoint& P, const TQMRRealPoint& B)
{
    return pointOnEdge(A, P, B, GKernel.Tolerance2);
}

bool EdgesIntersect(const TQMRLine& E1, const TQMRLine& E2)
{
    return edgesIntersect(E1, E2);
}
