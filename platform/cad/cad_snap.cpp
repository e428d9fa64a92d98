/*
 * Finds the point a cursor should snap to among the entities of a layout. The query turns the
 * pixel radius into drawing units, gathers the shown entities whose boxes meet the square around
 * the cursor, and visits them from the nearest box outwards. Each visit offers candidate points to
 * one search object, which keeps a single best result, and also stores nearby segments.
 * Intersections are worked out from those stored segments, so that step has to follow the visits.
 */
#include "platform/cad/cad_snap.h"

#include "platform/cad/cad_spatial_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cad {

namespace {

// The ends are already mapped by the item's matrix, and the item pointer tells which entity the
// segment came from.
struct Segment {
    Point a, b;
    const IndexItem* item;
};

// The returned point is clamped to the segment, but t receives the unclamped position so the
// caller can tell when the foot falls outside. For p (15,3) on (0,0)-(10,0), t is 1.5 and the
// point is (10,0). A zero-length segment gives t 0 and the point a.
Point closestOnSegment(Point p, Point a, Point b, double* t = nullptr)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double u = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    if (t)
        *t = u;
    u = std::clamp(u, 0.0, 1.0);
    return {a.x + u * dx, a.y + u * dy};
}

double segmentBoxDistance(const Segment& s, Point at)
{
    return distance(closestOnSegment(at, s.a, s.b), at);
}

// Solves for the positions u on s and v on t where the two lines meet. For (0,0)-(10,0) and
// (4,-2)-(4,2), den is 40, u is 0.4, v is 0.5 and the point is (4,0). Parallel segments give no
// point, even when they overlap.
bool intersect(const Segment& s, const Segment& t, Point& out)
{
    const double d1x = s.b.x - s.a.x, d1y = s.b.y - s.a.y;
    const double d2x = t.b.x - t.a.x, d2y = t.b.y - t.a.y;
    const double den = d1x * d2y - d1y * d2x;
    if (std::fabs(den) < 1e-300)
        return false;
    const double ex = t.a.x - s.a.x, ey = t.a.y - s.a.y;
    const double u = (ex * d2y - ey * d2x) / den;
    const double v = (ex * d1y - ey * d1x) / den;
    // A small tolerance, so segments that just touch at an end are not lost to rounding.
    const double eps = 1e-12;
    if (u < -eps || u > 1 + eps || v < -eps || v > 1 + eps)
        return false;
    out = {s.a.x + u * d1x, s.a.y + u * d1y};
    return true;
}

class Search {
public:
    Search(Point at, double r, unsigned modes, std::optional<Point> base)
        : at_(at), r_(r), modes_(modes), base_(base)
    {
    }

    // A negative dist means the distance is measured from p; the centre mode passes its own.
    void offer(const IndexItem& item, Point p, SnapMode mode, double dist = -1)
    {
        if (!(modes_ & mode))
            return;
        const double d = dist >= 0 ? dist : distance(p, at_);
        // Written as a negation so that a NaN distance is refused as well.
        if (!(d <= r_))
            return;
        // A nearest-mode point ranks below all other modes whatever its distance: one at 0.2 gives
        // way to an end point at 3 if both are within the radius. Within the same rank only a
        // strictly smaller distance wins, so the first offer keeps a tie.
        const bool better = !best_.found || (best_.mode == SnapNearest && mode != SnapNearest) ||
                            ((best_.mode == SnapNearest) == (mode == SnapNearest) && d < best_.distance);
        if (better) {
            best_.found = true;
            best_.entity = item.entity;
            best_.matrix = item.matrix;
            best_.context = item.context;
            best_.point = p;
            best_.mode = mode;
            best_.distance = d;
        }
    }

    void entity(const IndexItem& item)
    {
        const Entity& e = *item.entity;
        const Matrix& m = item.matrix;
        auto map = [&](Point p) { return m.map(p); };
        switch (e.kind) {
        case EntityKind::Point:
            if (!e.points.empty())
                offer(item, map(e.points[0]), SnapNode);
            return;
        case EntityKind::Insert:
        case EntityKind::Text:
        case EntityKind::MText:
        case EntityKind::Image:
            if (!e.points.empty())
                offer(item, map(e.points[0]), SnapInsert);
            // Images go on to the path code below, so their outline can be snapped to; the other
            // three offer just their insertion point.
            if (e.kind != EntityKind::Image)
                return;
            break;
        case EntityKind::Circle:
        case EntityKind::Arc:
        case EntityKind::Ellipse:
            break; // the centre is offered after the path, from the centre or the outline
        case EntityKind::Line:
            if (e.points.size() == 2) {
                const Point a = map(e.points[0]), b = map(e.points[1]);
                offer(item, a, SnapEnd);
                offer(item, b, SnapEnd);
                offer(item, (a + b) * 0.5, SnapMiddle);
            }
            break;
        case EntityKind::Polyline:
        case EntityKind::LWPolyline: {
            const size_t n = e.points.size();
            for (size_t i = 0; i < n; ++i)
                offer(item, map(e.points[i]), SnapEnd);
            // A closed polyline has one more segment, from the last vertex back to the first. The
            // n > 1 test in the loop stops a lone closed vertex from making a segment to itself.
            const size_t segs = e.closed ? n : (n ? n - 1 : 0);
            for (size_t i = 0; i < segs && n > 1; ++i) {
                const Point a = e.points[i], b = e.points[(i + 1) % n];
                const double bulge = i < e.bulges.size() ? e.bulges[i] : 0;
                Point mid = (a + b) * 0.5;
                if (bulge != 0 && std::isfinite(bulge)) {
                    const double chord = distance(a, b);
                    if (chord > 0) {
                        const double ux = (b.x - a.x) / chord, uy = (b.y - a.y) / chord;
                        // Moves the chord's middle onto the arc by the arc's height, bulge * chord
                        // / 2. From (0,0) to (2,0) with bulge 1 the height is 1 and the middle
                        // becomes (1,-1). This is done before mapping, so a matrix that stretches
                        // the arc still carries the right point.
                        const double s = bulge * chord / 2;
                        mid = {mid.x + uy * s, mid.y - ux * s};
                    }
                }
                offer(item, map(mid), SnapMiddle);
            }
            break;
        }
        case EntityKind::Solid:
        case EntityKind::Trace:
        case EntityKind::Face3D:
            for (const Point& p : e.points)
                offer(item, map(p), SnapEnd);
            break;
        default:
            break;
        }
        // Path-based modes.
        Path path;
        if (e.kind == EntityKind::Line)
            path.points = e.points;
        else
            path = polylineForm(e);
        if (path.points.empty())
            return;
        // These kinds have open ends. An ellipse counts only when its sweep is not a whole number
        // of turns: 0 to 2 pi leaves a remainder of 0 and offers no ends.
        if (e.kind == EntityKind::Arc || e.kind == EntityKind::Spline || e.kind == EntityKind::Leader ||
            (e.kind == EntityKind::Ellipse && std::fabs(std::fmod(e.endAngle - e.startAngle, 2 * M_PI)) > 1e-9)) {
            offer(item, map(path.points.front()), SnapEnd);
            offer(item, map(path.points.back()), SnapEnd);
        }
        if (e.kind == EntityKind::Arc) {
            // Brings the sweep into the range above 0 up to a full turn. In degrees, 350 to 10
            // gives -340, then 20, so the middle lies at 360 rather than on the opposite side.
            double sweep = std::fmod(e.endAngle - e.startAngle, 2 * M_PI);
            if (sweep <= 0)
                sweep += 2 * M_PI;
            const double a = e.startAngle + sweep / 2;
            offer(item, map({e.points[0].x + e.radius * std::cos(a), e.points[0].y + e.radius * std::sin(a)}),
                  SnapMiddle);
        }
        // The buffer is reused from entity to entity. Stored segments hold copies of their points,
        // so clearing it does not disturb them.
        std::vector<Point>& pts = pts_;
        pts.clear();
        for (const Point& p : path.points)
            pts.push_back(map(p));
        if (path.closed && pts.size() > 2)
            pts.push_back(pts.front());
        if (pts.size() == 1)
            return;
        const Box near = Box::of(at_.x - r_, at_.y - r_, at_.x + r_, at_.y + r_);
        // Smallest distance from the cursor to the nearby segments; it stays infinite when none is
        // near.
        double outline = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const Segment s{pts[i], pts[i + 1], &item};
            Box sb;
            sb.add(s.a);
            sb.add(s.b);
            if (base_ && (modes_ & SnapPerpendicular)) {
                double t = 0;
                const Point foot = closestOnSegment(*base_, s.a, s.b, &t);
                // The foot has to lie on the segment itself, not on its extension, and offer()
                // still requires it to be within the radius of the cursor.
                if (t >= 0 && t <= 1)
                    offer(item, foot, SnapPerpendicular);
            }
            if (!sb.intersects(near))
                continue;
            const double d = segmentBoxDistance(s, at_);
            outline = std::min(outline, d);
            if (d > r_)
                continue;
            offer(item, closestOnSegment(at_, s.a, s.b), SnapNearest);
            // Projects the cursor onto the line through the base point that runs along this
            // segment. With base (0,0), segment (0,5)-(10,5) and cursor (7,1), u is 0.7 and the
            // point is (7,0). A zero-length segment has no direction and is left out.
            if (base_ && (modes_ & SnapParallel) && (s.a.x != s.b.x || s.a.y != s.b.y)) {
                const Point dir = s.b - s.a;
                const double len2 = dir.x * dir.x + dir.y * dir.y;
                const double u = ((at_.x - base_->x) * dir.x + (at_.y - base_->y) * dir.y) / len2;
                const Point onLine{base_->x + u * dir.x, base_->y + u * dir.y};
                offer(item, onLine, SnapParallel);
            }
            // The cap bounds the pairwise work in intersections(). Entities arrive nearest box
            // first, so the segments dropped come from the later ones.
            if ((modes_ & SnapIntersection) && segments_.size() < kMaxSegments)
                segments_.push_back(s);
        }
        if (e.kind == EntityKind::Circle || e.kind == EntityKind::Arc || e.kind == EntityKind::Ellipse) {
            const Point c = map(e.points[0]);
            // The centre can be picked from the outline as well: with radius 50 and the cursor 1
            // unit off the curve, it is offered at distance 1. The result then reports that 1, not
            // the distance to the centre.
            offer(item, c, SnapCenter, std::min(distance(c, at_), outline));
        }
    }

    // Pairs of segments of different entities, swept along X.
    void intersections()
    {
        // Sorting by left edge lets the inner loop stop early: once a segment starts to the right
        // of s, all later ones do too.
        std::sort(segments_.begin(), segments_.end(), [](const Segment& a, const Segment& b) {
            return std::min(a.a.x, a.b.x) < std::min(b.a.x, b.b.x);
        });
        for (size_t i = 0; i < segments_.size(); ++i) {
            const Segment& s = segments_[i];
            const double maxX = std::max(s.a.x, s.b.x);
            const double minY = std::min(s.a.y, s.b.y), maxY = std::max(s.a.y, s.b.y);
            for (size_t j = i + 1; j < segments_.size(); ++j) {
                const Segment& t = segments_[j];
                if (std::min(t.a.x, t.b.x) > maxX)
                    break;
                // Segments of the same item are not paired, so an entity's crossings with itself
                // are not offered.
                if (t.item == s.item || std::max(t.a.y, t.b.y) < minY || std::min(t.a.y, t.b.y) > maxY)
                    continue;
                Point p;
                if (intersect(s, t, p))
                    offer(*(s.item < t.item ? s.item : t.item), p, SnapIntersection);
            }
        }
    }

    SnapResult result() const { return best_; }
    // A point of a mode other than nearest was found at this distance.
    bool settled(double boxDistance) const
    {
        return best_.found && best_.mode != SnapNearest && boxDistance > best_.distance;
    }

private:
    static constexpr size_t kMaxSegments = 512;
    Point at_;
    double r_;
    unsigned modes_;
    std::optional<Point> base_;
    SnapResult best_;
    std::vector<Segment> segments_;
    std::vector<Point> pts_;
};

// Zero inside the box. For a box from (0,0) to (10,10) and the point (13,14) the gaps are 3 and 4,
// giving 5.
double boxDistance(const Box& b, Point p)
{
    const double dx = std::max({b.minX - p.x, 0.0, p.x - b.maxX});
    const double dy = std::max({b.minY - p.y, 0.0, p.y - b.maxY});
    return std::hypot(dx, dy);
}

} // namespace

SnapResult SnapQuery::find(int layout, Point at, double pixels, double unitsPerPixel, unsigned modes,
                           std::optional<Point> base) const
{
    // For example, 8 pixels at 0.5 units per pixel search a radius of 4. A zero, NaN or infinite
    // radius returns an empty result below.
    const double r = std::fabs(pixels * unitsPerPixel);
    if (layout < 0 || layout >= int(d_.layouts.size()) || !(r > 0) || !std::isfinite(r))
        return {};
    Search search(at, r, modes, base);
    const Box box = Box::of(at.x - r, at.y - r, at.x + r, at.y + r);
    std::vector<std::pair<double, const IndexItem*>> candidates;
    // Used by both the index query and the plain scan, so they apply the same visibility test. It
    // keeps pointers to the items, which must stay in place until the search ends.
    const auto visit = [&](const IndexItem& item) {
        if (item.context.parentsShown && d_.layerShown(item.context.layer))
            candidates.emplace_back(boxDistance(item.box, at), &item);
        return true;
    };
    const SpatialIndex& index = d_.index(layout);
    if (useIndex_) {
        index.query(box, visit);
    } else {
        for (const IndexItem& item : index.items())
            if (item.box.intersects(box))
                visit(item);
    }
    // Nearest boxes first. Every point an entity can offer lies in its box
    // (parallel points aside), so once a point of a mode other than nearest
    // is found, boxes farther away cannot beat it.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A parallel point lies on a line through the base point and may fall outside the entity's
    // box, so box distance says nothing about it and all candidates are visited.
    const bool prunable = !(base && (modes & SnapParallel));
    for (const auto& [distance, item] : candidates) {
        if (prunable && search.settled(distance))
            break;
        search.entity(*item);
    }
    search.intersections();
    return search.result();
}

} // namespace cad
