/*
 * Turns drawing entities into point paths and bounding boxes, and walks nested blocks with their
 * transforms and inherited properties resolved. The walk hands each entity to a visitor with its
 * matrix and context; index() uses it to collect mapped boxes into a spatial index per layout,
 * from which the extents are read. Indexes are built on demand and kept until invalidateIndex,
 * which reindex and setRotation call. Code that edits layers, blocks or entities directly must
 * call one of these itself, and reindex if names or positions changed.
 */
#include "platform/cad/cad_drawing.h"

#include "platform/cad/cad_spatial_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace cad {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kStep = 5.0 * kPi / 180.0; // 5 degrees

// Red goes into the low byte, so pure red is 255 and pure blue is 255 << 16.
int bgr(int r, int g, int b) { return r | (g << 8) | (b << 16); }

std::array<int, 257> buildColorTable()
{
    std::array<int, 257> t{};
    const int fixed[10][3] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                              {0, 255, 255}, {0, 0, 255},   {255, 0, 255}, {255, 255, 255},
                              {128, 128, 128}, {192, 192, 192}};
    for (int i = 0; i < 10; ++i)
        t[size_t(i)] = bgr(fixed[i][0], fixed[i][1], fixed[i][2]);
    // 10..249: 24 hues 15 degrees apart; the last digit picks the brightness
    // (255, 204, 153, 127, 76) and, when odd, the half-saturated shade.
    const double values[5] = {255, 204, 153, 127, 76};
    // Index 31 has hue 2 (30 degrees) and last digit 1, so brightness 255 and the pale shade. The
    // hue gives (1, 0.5, 0), halving the distance to white gives (1, 0.75, 0.5), and the result is
    // 255, 191, 127.
    for (int i = 10; i < 250; ++i) {
        const int hue = (i - 10) / 10; // 0..23
        const int sub = i % 10;
        const double v = values[sub / 2];
        const bool pastel = sub % 2 == 1;
        // Runs from 0 to 5.75, one unit for each 60 degrees of the colour circle.
        const double h = hue * 15.0 / 60.0; // sextant units
        const int sextant = int(h) % 6;
        const double frac = h - std::floor(h);
        double rgb[3];
        switch (sextant) {
        case 0: rgb[0] = 1; rgb[1] = frac; rgb[2] = 0; break;
        case 1: rgb[0] = 1 - frac; rgb[1] = 1; rgb[2] = 0; break;
        case 2: rgb[0] = 0; rgb[1] = 1; rgb[2] = frac; break;
        case 3: rgb[0] = 0; rgb[1] = 1 - frac; rgb[2] = 1; break;
        case 4: rgb[0] = frac; rgb[1] = 0; rgb[2] = 1; break;
        default: rgb[0] = 1; rgb[1] = 0; rgb[2] = 1 - frac; break;
        }
        int c[3];
        for (int k = 0; k < 3; ++k) {
            const double f = pastel ? rgb[k] + (1 - rgb[k]) / 2 : rgb[k];
            c[k] = int(std::floor(v * f));
        }
        t[size_t(i)] = bgr(c[0], c[1], c[2]);
    }
    const int greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        t[size_t(250 + i)] = bgr(greys[i], greys[i], greys[i]);
    t[256] = 0;
    return t;
}

const std::array<int, 257>& colorTable()
{
    static const std::array<int, 257> table = buildColorTable();
    return table;
}

// Counter-clockwise angle from a0 to a1, above 0 and up to a full turn. From 350 to 10 degrees
// fmod gives -340, and adding 360 makes 20. Equal angles, or a difference lost in rounding, mean a
// full turn rather than an empty arc.
double sweepOf(double a0, double a1)
{
    double s = std::fmod(a1 - a0, 2 * kPi);
    if (s <= 1e-12)
        s += 2 * kPi;
    return s;
}

// One segment per 5 degrees begun: 90 degrees gives 18 and a full turn 72. The small subtraction
// keeps rounding noise just above 18 from producing 19. The result is at least 1, so callers can
// divide by it.
int segmentsFor(double sweep)
{
    return std::clamp(int(std::ceil(std::fabs(sweep) / kStep - 1e-9)), 1, 72 * 4);
}

// De Boor evaluation of a (possibly rational) B-spline at u.
Point evalSpline(const std::vector<Point>& cp, const std::vector<double>& w,
                 const std::vector<double>& knots, int p, double u, int span)
{
    // Coordinates are multiplied by their weights, blended together with them and divided at the
    // end, which is what makes the curve rational. Only control points span - p to span take part,
    // so span must lie between p and the last control point.
    std::vector<double> X(size_t(p) + 1), Y(size_t(p) + 1), W(size_t(p) + 1);
    for (int j = 0; j <= p; ++j) {
        const size_t idx = size_t(span - p + j);
        const double wt = w.empty() ? 1.0 : w[idx];
        X[size_t(j)] = cp[idx].x * wt;
        Y[size_t(j)] = cp[idx].y * wt;
        W[size_t(j)] = wt;
    }
    for (int r = 1; r <= p; ++r) {
        // Runs downwards because each step still needs the previous round's value at j - 1.
        for (int j = p; j >= r; --j) {
            const size_t i = size_t(span - p + j);
            const double den = knots[i + size_t(p) - size_t(r) + 1] - knots[i];
            // Repeated knots make the interval zero wide; alpha 0 avoids the division.
            const double alpha = den == 0 ? 0 : (u - knots[i]) / den;
            X[size_t(j)] = (1 - alpha) * X[size_t(j) - 1] + alpha * X[size_t(j)];
            Y[size_t(j)] = (1 - alpha) * Y[size_t(j) - 1] + alpha * Y[size_t(j)];
            W[size_t(j)] = (1 - alpha) * W[size_t(j) - 1] + alpha * W[size_t(j)];
        }
    }
    const double ww = W[size_t(p)] == 0 ? 1 : W[size_t(p)];
    return {X[size_t(p)] / ww, Y[size_t(p)] / ww};
}

// Sums the unsigned direction changes at the control points strictly between from and to. The
// points (0,0), (1,0), (1,1) turn by 90 degrees; fewer than three points give 0.
double turning(const std::vector<Point>& cp, int from, int to)
{
    double total = 0;
    for (int i = from + 1; i < to; ++i) {
        const Point d0 = cp[size_t(i)] - cp[size_t(i) - 1];
        const Point d1 = cp[size_t(i) + 1] - cp[size_t(i)];
        const double a0 = std::atan2(d0.y, d0.x), a1 = std::atan2(d1.y, d1.x);
        double d = std::fabs(a1 - a0);
        // Directions of 170 and -170 degrees differ by 340, but the real turn is 20.
        if (d > kPi)
            d = 2 * kPi - d;
        // A leg of zero length has no direction, so its angle must not count.
        if ((d0.x != 0 || d0.y != 0) && (d1.x != 0 || d1.y != 0))
            total += d;
    }
    return total;
}

// Samples the curve span by span, more densely where the control polygon bends. With fewer than
// two control points it falls back to the fit points, if there are some.
void splineForm(const Entity& e, Path& path)
{
    const EntityExtra* x = e.extra.get();
    const std::vector<Point>& cp = e.points;
    if (cp.size() < 2) {
        if (x)
            path.points = x->fitPoints;
        return;
    }
    const int n = int(cp.size());
    int p = x ? std::clamp(x->degree, 1, 11) : 3;
    // A curve of degree p needs p + 1 control points, so three points with degree 3 are drawn with
    // degree 2. Knots stored for the higher degree then no longer match in number and are replaced
    // below.
    p = std::min(p, n - 1);
    std::vector<double> knots = x ? x->knots : std::vector<double>{};
    bool valid = int(knots.size()) == n + p + 1;
    for (size_t i = 1; valid && i < knots.size(); ++i)
        valid = std::isfinite(knots[i]) && knots[i] >= knots[i - 1];
    // The curve runs from knot p to knot n, and that range must not be empty.
    if (valid)
        valid = knots[size_t(n)] > knots[size_t(p)];
    if (!valid) { // clamped uniform knots
        // Five points of degree 3 get the knots 0, 0, 0, 0, 1, 2, 2, 2, 2. The repeated ends make
        // the curve start and finish on its outer control points.
        knots.assign(size_t(n + p + 1), 0);
        for (int i = 0; i < int(knots.size()); ++i)
            knots[size_t(i)] = std::clamp(double(i - p), 0.0, double(n - p));
    }
    std::vector<double> weights;
    if (x && int(x->weights.size()) == n)
        weights = x->weights;
    // The negated test also catches NaN, and the final division needs positive weights.
    for (double& w : weights)
        if (!(w > 0))
            w = 1;
    path.points.push_back(evalSpline(cp, weights, knots, p, knots[size_t(p)], p));
    for (int span = p; span < n; ++span) {
        const double u0 = knots[size_t(span)], u1 = knots[size_t(span) + 1];
        // A repeated knot leaves an empty span, which adds no points.
        if (!(u1 > u0))
            continue;
        // A straight stretch gets a single segment, and a sharply bent one up to 72.
        const int segs = std::clamp(int(std::ceil(turning(cp, span - p, span) / kStep)), 1, 72);
        for (int k = 1; k <= segs; ++k) {
            if (int(path.points.size()) > kMaxSegments)
                return;
            // The last k lands on u1, where the next span begins, so spans start at k = 1 to avoid
            // a double point.
            const double u = u0 + (u1 - u0) * k / segs;
            path.points.push_back(evalSpline(cp, weights, knots, p, u, span));
        }
    }
}

// Expands a polyline whose segments may be arcs. A bulge is the tangent of a quarter of the arc's
// angle, positive for counter-clockwise, and belongs to the segment that starts at its vertex.
void bulgedForm(const Entity& e, Path& path)
{
    const size_t n = e.points.size();
    // An open polyline has one segment fewer than vertices. The inner test keeps the unsigned
    // subtraction from wrapping when there are none.
    const size_t segs = e.closed ? n : (n ? n - 1 : 0);
    if (n)
        path.points.push_back(e.points[0]);
    for (size_t i = 0; i < segs; ++i) {
        const Point a = e.points[i];
        const Point b = e.points[(i + 1) % n];
        const double bulge = i < e.bulges.size() ? e.bulges[i] : 0;
        if (int(path.points.size()) > kMaxSegments)
            break;
        // Coincident end points would give a zero chord and a division by zero further down.
        if (bulge == 0 || !std::isfinite(bulge) || (a.x == b.x && a.y == b.y)) {
            path.points.push_back(b);
            continue;
        }
        // Bulge 1 gives 180 degrees, so a chord of 2 has radius 1 and its centre at the midpoint.
        // Bulge 0.4142 gives 90 degrees, radius 1.414 and a centre 1 away from the chord.
        const double sweep = 4 * std::atan(bulge); // signed
        const double chord = distance(a, b);
        const double r = chord / (2 * std::sin(std::fabs(sweep) / 2));
        const Point mid = (a + b) * 0.5;
        // For a half circle the difference is zero and rounding may push it below, hence the max.
        const double h = std::sqrt(std::max(0.0, r * r - chord * chord / 4));
        // centre lies left of a->b for a counter-clockwise bulge < 1
        const double ux = (b.x - a.x) / chord, uy = (b.y - a.y) / chord;
        // Beyond a half circle the centre moves to the other side of the chord, so the sign flips.
        const double side = (std::fabs(bulge) < 1 ? 1 : -1) * (bulge > 0 ? 1 : -1);
        const Point c{mid.x - uy * h * side, mid.y + ux * h * side};
        const double a0 = std::atan2(a.y - c.y, a.x - c.x);
        const int k = segmentsFor(sweep);
        // Only inner points are computed; b is appended as stored, so vertices stay exact.
        for (int j = 1; j < k; ++j) {
            const double t = a0 + sweep * j / k;
            path.points.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t), a.z});
        }
        path.points.push_back(b);
    }
    if (e.closed && path.points.size() > 1)
        path.points.pop_back(); // the closing vertex is implied by `closed`
}

} // namespace

int colorIndexToBgr(int index)
{
    if (index < 0 || index > 256)
        return 0;
    return colorTable()[size_t(index)];
}

// Picks the entry with the smallest squared distance in red, green and blue. On a tie the lowest
// index wins, so white gives 7 and not 255. Index 0 is never returned.
int bgrToColorIndex(int color)
{
    int best = 7;
    long long bestD = -1;
    for (int i = 1; i < 256; ++i) {
        const int c = colorTable()[size_t(i)];
        const long long dr = (c & 0xFF) - (color & 0xFF), dg = ((c >> 8) & 0xFF) - ((color >> 8) & 0xFF),
                        db = ((c >> 16) & 0xFF) - ((color >> 16) & 0xFF);
        const long long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// The angles are measured before the ellipse is turned by axis, and a negative sweep runs
// clockwise. A full circle with its first point yields 73 points, the last meeting the first.
// Leaving out the first point lets an arc continue a path without a duplicate.
void appendArc(std::vector<Point>& out, Point c, double rx, double ry, double axis, double a0,
               double a1, bool includeFirst)
{
    const double sweep = a1 - a0;
    const int k = segmentsFor(sweep);
    const double ca = std::cos(axis), sa = std::sin(axis);
    for (int j = includeFirst ? 0 : 1; j <= k; ++j) {
        const double t = a0 + sweep * j / k;
        const double px = rx * std::cos(t), py = ry * std::sin(t);
        out.push_back({c.x + px * ca - py * sa, c.y + px * sa + py * ca, c.z});
    }
}

// Flattens an entity in its own coordinates; the caller applies the matrix from the walk. Kinds
// without an outline here, such as text and hatches, give an empty path.
Path polylineForm(const Entity& e)
{
    Path path;
    const auto& p = e.points;
    switch (e.kind) {
    case EntityKind::Point:
    case EntityKind::Line:
    case EntityKind::Leader:
        path.points = p;
        break;
    case EntityKind::Solid:
    case EntityKind::Trace:
        // corners 1, 2, 4, 3 make the outline (the file gives them zig-zag)
        if (p.size() == 4)
            path.points = {p[0], p[1], p[3], p[2]};
        path.closed = true;
        break;
    case EntityKind::Face3D:
        path.points = p;
        // A fourth corner equal to the third marks a triangle.
        if (p.size() == 4 && p[3] == p[2])
            path.points.pop_back();
        path.closed = true;
        break;
    case EntityKind::Circle:
        if (!p.empty())
            appendArc(path.points, p[0], e.radius, e.radius, 0, 0, 2 * kPi, true);
        break;
    case EntityKind::Arc:
        if (!p.empty())
            appendArc(path.points, p[0], e.radius, e.radius, 0, e.startAngle,
                      e.startAngle + sweepOf(e.startAngle, e.endAngle), true);
        break;
    case EntityKind::Ellipse:
        if (p.size() >= 2) {
            // The second point is the major half-axis as a vector from the centre, not a position.
            // (3,4) gives length 5 and a tilt of about 53 degrees, and ratio 0.5 makes the minor
            // half-axis 2.5.
            const double major = std::hypot(p[1].x, p[1].y);
            const double axis = std::atan2(p[1].y, p[1].x);
            appendArc(path.points, p[0], major, major * e.ratio, axis, e.startAngle,
                      e.startAngle + sweepOf(e.startAngle, e.endAngle), true);
        }
        break;
    case EntityKind::Polyline:
    case EntityKind::LWPolyline:
        bulgedForm(e, path);
        path.closed = e.closed;
        break;
    case EntityKind::Spline:
        splineForm(e, path);
        path.closed = e.closed;
        break;
    case EntityKind::Image:
        if (e.extra && !p.empty()) {
            const EntityExtra& x = *e.extra;
            // u and v are the steps of one pixel, so multiplying by the pixel counts gives the
            // image's edges.
            const Point u = x.u * x.pixelsU, v = x.v * x.pixelsV;
            path.points = {p[0], p[0] + u, p[0] + u + v, p[0] + v};
            path.closed = true;
        }
        break;
    case EntityKind::Viewport:
        if (e.extra && !p.empty() && e.extra->viewportId != 1) {
            const double w = e.extra->width / 2, h = e.extra->height / 2;
            path.points = {{p[0].x - w, p[0].y - h}, {p[0].x + w, p[0].y - h},
                           {p[0].x + w, p[0].y + h}, {p[0].x - w, p[0].y + h}};
            path.closed = true;
        }
        break;
    default:
        break;
    }
    if (int(path.points.size()) > kMaxSegments + 1)
        path.points.resize(size_t(kMaxSegments) + 1);
    return path;
}

// The box is in the entity's own coordinates, before the matrix of the walk. An empty box means
// there is nothing to index.
Box entityBox(const Entity& e)
{
    Box box;
    switch (e.kind) {
    case EntityKind::Circle:
        if (!e.points.empty())
            box = Box::of(e.points[0].x - e.radius, e.points[0].y - e.radius, e.points[0].x + e.radius,
                          e.points[0].y + e.radius);
        return box;
    case EntityKind::Text:
    case EntityKind::MText:
        if (!e.points.empty() && e.extra) {
            const EntityExtra& x = *e.extra;
            // Text is estimated rather than measured: 0.6 of the height per character of the
            // longest line and 1.5 heights per line. Height 10 with lines of 2 and 4 characters
            // gives 24 by 30. The box extends that far to both sides of the insertion point, so it
            // holds whichever way the text runs from there.
            int longest = 0, lines = 1, run = 0;
            for (QChar ch : x.text) {
                if (ch == QLatin1Char('\n')) {
                    ++lines;
                    run = 0;
                } else {
                    longest = std::max(longest, ++run);
                }
            }
            const double w = std::max(x.boxWidth, x.height * x.widthFactor * 0.6 * longest);
            const double h = x.height * 1.5 * lines;
            const Matrix m = Matrix::rotation(x.rotation).then(Matrix::translation(e.points[0].x, e.points[0].y));
            box = m.mapBox(Box::of(-w, -h, w, h));
        } else if (!e.points.empty()) {
            box.add(e.points[0]);
        }
        return box;
    case EntityKind::Hatch:
        if (e.extra)
            for (const auto& loop : e.extra->loops)
                for (const Point& p : loop)
                    box.add(p);
        return box;
    case EntityKind::Insert: // its insertion point, for snapping; contents are visited on their own
        if (!e.points.empty())
            box.add(e.points[0]);
        return box;
    // A dimension's block contents are visited as entities of their own and bring their own boxes.
    case EntityKind::Dimension:
    case EntityKind::Proxy:
        return box;
    default:
        break;
    }
    for (const Point& p : polylineForm(e).points)
        box.add(p);
    return box;
}

Drawing::Drawing() = default;
Drawing::~Drawing() = default;

int Drawing::layerIndex(const QString& name) const { return layerByName_.value(name.toUpper(), -1); }
int Drawing::blockIndex(const QString& name) const { return blockByName_.value(name.toUpper(), -1); }

// Names are unique regardless of case. If the name exists, its index is returned and the passed
// layer is ignored.
int Drawing::addLayer(const Layer& layer)
{
    const int found = layerIndex(layer.name);
    if (found >= 0)
        return found;
    layers.push_back(layer);
    layerByName_.insert(layer.name.toUpper(), int(layers.size()) - 1);
    return int(layers.size()) - 1;
}

int Drawing::addBlock(Block block)
{
    const int found = blockIndex(block.name);
    if (found >= 0)
        return found;
    // The name is read before the block is moved away, and the current size is the index the block
    // is about to get.
    blockByName_.insert(block.name.toUpper(), int(blocks.size()));
    blocks.push_back(std::move(block));
    return int(blocks.size()) - 1;
}

// Rebuilds the name lookups after the vectors were changed directly. Of several equal names the
// first keeps the entry; without the contains test the last would replace it.
void Drawing::reindex()
{
    layerByName_.clear();
    blockByName_.clear();
    for (size_t i = 0; i < layers.size(); ++i)
        if (!layerByName_.contains(layers[i].name.toUpper()))
            layerByName_.insert(layers[i].name.toUpper(), int(i));
    for (size_t i = 0; i < blocks.size(); ++i)
        if (!blockByName_.contains(blocks[i].name.toUpper()))
            blockByName_.insert(blocks[i].name.toUpper(), int(i));
    invalidateIndex();
}

void Drawing::setRotation(int hundredths)
{
    rotation_ = hundredths;
    // Brings the angle into 0 to 35999, so -9000 becomes 27000 and meets its exact case below.
    const int r = ((hundredths % 36000) + 36000) % 36000;
    // Exact quarter turns keep coordinates exact, so a turn back restores them.
    switch (r) {
    case 0: rotationMatrix_ = Matrix{}; break;
    case 9000: rotationMatrix_ = Matrix{0, 1, -1, 0, 0, 0}; break;
    case 18000: rotationMatrix_ = Matrix{-1, 0, 0, -1, 0, 0}; break;
    case 27000: rotationMatrix_ = Matrix{0, -1, 1, 0, 0, 0}; break;
    default: rotationMatrix_ = Matrix::rotation(r / 100.0 * kPi / 180.0); break;
    }
    // Indexed boxes already include the rotation, so they are stale now.
    invalidateIndex();
}

// State shared by all recursion levels of one walk. The count covers entities and array cells
// together, so the limit applies to the walk as a whole and not to each block.
struct Drawing::Walk {
    const Visitor& visit;
    long long visited = 0;
    std::vector<int> stack; // blocks being entered
};

namespace {

// Places one array cell: the block's base point moves to the origin, then come scaling, rotation
// and the move to the insertion point; another order would scale or turn the position as well. The
// cell offset is rotated but not scaled, so column 2 with spacing 10, turned a quarter
// counter-clockwise, lies at (0, 20).
Matrix insertMatrix(const Entity& e, const Block& block, int col, int row)
{
    const EntityExtra& x = *e.extra;
    const Point ins = e.points.empty() ? Point{} : e.points[0];
    const Matrix rot = Matrix::rotation(x.rotation);
    const Point offset = rot.mapVector({col * x.columnSpacing, row * x.rowSpacing});
    return Matrix::translation(-block.base.x, -block.base.y)
        .then(Matrix::scaling(x.scale.x, x.scale.y))
        .then(rot)
        .then(Matrix::translation(ins.x + offset.x, ins.y + offset.y));
}

} // namespace

// False ends the whole walk, because the visitor asked for it or the limit was passed. An invalid,
// cyclic or too deeply nested block is merely skipped and returns true, so its siblings are still
// visited. Each exit after the push must pop the stack.
bool Drawing::walkBlock(Walk& w, int blockIndex, const Matrix& m, const WalkContext& parent) const
{
    if (blockIndex < 0 || blockIndex >= int(blocks.size()))
        return true;
    if (std::find(w.stack.begin(), w.stack.end(), blockIndex) != w.stack.end())
        return true; // a block that inserts itself is cut at the cycle
    if (int(w.stack.size()) > limits.maxInsertDepth)
        return true;
    w.stack.push_back(blockIndex);
    const int layer0 = layerIndex(QStringLiteral("0"));
    for (const Entity& e : blocks[size_t(blockIndex)].entities) {
        if (++w.visited > limits.maxExpanded) {
            w.stack.pop_back();
            return false;
        }
        // Starting from the parent's context is what makes inheritance work: whatever is not set
        // below keeps the insert's value.
        WalkContext ctx = parent;
        ctx.depth = int(w.stack.size()) - 1;
        if (ctx.depth == 0) {
            ctx.layer = e.layer;
        } else if (e.layer != layer0) {
            // Inside a block, entities on layer "0" keep the layer of the insert, and others use
            // their own.
            ctx.layer = e.layer;
        }
        const Layer* layer = e.layer >= 0 && e.layer < int(layers.size()) ? &layers[size_t(e.layer)] : nullptr;
        const Layer* eff = ctx.layer >= 0 && ctx.layer < int(layers.size()) ? &layers[size_t(ctx.layer)] : nullptr;
        // A true colour wins over an index. By-block keeps the inherited colour, or 7 at the top
        // level where there is no insert. By-layer and out-of-range values read the layer; for
        // layer "0" inside a block that is the insert's effective layer.
        if (e.trueColor >= 0) {
            ctx.trueColor = e.trueColor;
            ctx.color = -1;
        } else if (e.color == kColorByBlock) {
            if (ctx.depth == 0) {
                ctx.color = 7;
                ctx.trueColor = -1;
            }
        } else if (e.color == kColorByLayer || e.color < 0 || e.color > 256) {
            const Layer* l = (ctx.depth > 0 && e.layer == layer0) ? eff : layer;
            ctx.color = l ? l->colorIndex : 7;
            ctx.trueColor = l && l->colorIndex < 0 ? l->color : -1;
        } else {
            ctx.color = e.color;
            ctx.trueColor = -1;
        }
        if (e.lineWeight >= 0) {
            ctx.lineWeight = e.lineWeight;
        } else if (e.lineWeight == kLineWeightByLayer) {
            const Layer* l = (ctx.depth > 0 && e.layer == layer0) ? eff : layer;
            ctx.lineWeight = l ? l->lineWeight : kLineWeightDefault;
        } else if (e.lineWeight != kLineWeightByBlock || ctx.depth == 0) {
            ctx.lineWeight = kLineWeightDefault;
        }
        // An insert is passed to the visitor before its contents.
        if (!w.visit(e, m, ctx)) {
            w.stack.pop_back();
            return false;
        }
        // With expansion off, both the contents and the attributes are skipped.
        if (!autoExpand_ || !e.extra || e.extra->block < 0 ||
            (e.kind != EntityKind::Insert && e.kind != EntityKind::Dimension))
            continue;
        // For an index past the end blocks[0] only supplies a valid reference, and it exists
        // because the walk is inside a block. The recursive call then rejects the index.
        const Block& block = blocks.size() > size_t(e.extra->block) ? blocks[size_t(e.extra->block)] : blocks[0];
        WalkContext inner = ctx;
        // Once an insert's layer is hidden, this stays false for everything nested below it.
        inner.parentsShown = ctx.parentsShown && layerShown(ctx.layer);
        // Set only once, so deeply nested entities still point to the outermost insert.
        if (!inner.topInsert)
            inner.topInsert = &e;
        const int cols = e.kind == EntityKind::Insert ? std::max(1, e.extra->columns) : 1;
        const int rows = e.kind == EntityKind::Insert ? std::max(1, e.extra->rows) : 1;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Each cell counts as a step of the walk: arrays of arrays of
                // an empty block visit no entity but still cost a call each.
                if (++w.visited > limits.maxExpanded) {
                    w.stack.pop_back();
                    return false;
                }
                // A dimension's block is drawn in place, without an insertion transform. For an
                // insert the cell's matrix applies first and the surrounding one after it.
                const Matrix im = e.kind == EntityKind::Dimension ? m : insertMatrix(e, block, c, r).then(m);
                if (!walkBlock(w, e.extra->block, im, inner)) {
                    w.stack.pop_back();
                    return false;
                }
            }
        // Attributes are visited once per insert and not per array cell, with the matrix of the
        // insert's surroundings.
        for (const Entity& a : e.extra->attributes) {
            WalkContext actx = ctx;
            actx.layer = a.layer;
            actx.color = a.color == kColorByLayer && a.layer >= 0 && a.layer < int(layers.size())
                             ? layers[size_t(a.layer)].colorIndex
                             : (a.color == kColorByBlock ? ctx.color : a.color);
            if (!w.visit(a, m, actx)) {
                w.stack.pop_back();
                return false;
            }
        }
    }
    w.stack.pop_back();
    return true;
}

void Drawing::iterate(int layout, const Visitor& visit) const
{
    if (layout < 0 || layout >= int(layouts.size()))
        return;
    Walk w{visit, 0, {}};
    // The drawing's rotation is the outermost transform, so it reaches every nested entity.
    walkBlock(w, layouts[size_t(layout)].block, rotationMatrix_, WalkContext{});
}

// Walks a single block with the caller's matrix and context; the drawing's rotation is not added.
void Drawing::iterateBlock(int block, const Matrix& m, const WalkContext& ctx, const Visitor& visit) const
{
    Walk w{visit, 0, {}};
    walkBlock(w, block, m, ctx);
}

Box Drawing::pureExtents(int layout) const
{
    return index(layout).bounds();
}

Box Drawing::extents(int layout) const
{
    const Box b = pureExtents(layout);
    // An empty layout reports a unit square, so callers get an area that is not empty.
    return b.isEmpty() ? Box::of(0, 0, 1, 1) : b;
}

// Builds the layout's index on first request. The returned reference ends with the next
// invalidateIndex.
const SpatialIndex& Drawing::index(int layout) const
{
    if (indexes_.size() != layouts.size() + 1)
        indexes_.resize(layouts.size() + 1);
    // All invalid layouts share the extra last slot. Its index is empty because iterate returns at
    // once for them.
    const size_t slot = layout >= 0 && layout < int(layouts.size()) ? size_t(layout) : layouts.size();
    if (!indexes_[slot]) {
        auto idx = std::make_unique<SpatialIndex>();
        std::vector<IndexItem> items;
        const bool saved = autoExpand_;
        // Block contents must be indexed even when expansion is switched off, so it is forced on
        // for the build and restored after it. This changes the object inside a const method, so
        // concurrent first calls need outside locking.
        const_cast<Drawing*>(this)->autoExpand_ = true;
        iterate(layout, [&](const Entity& e, const Matrix& m, const WalkContext& ctx) {
            const Box box = m.mapBox(entityBox(e));
            if (!box.isEmpty() && std::isfinite(box.minX) && std::isfinite(box.maxX) &&
                std::isfinite(box.minY) && std::isfinite(box.maxY))
                items.push_back({&e, m, ctx, box}); // out-of-range geometry is left out
            return true;
        });
        const_cast<Drawing*>(this)->autoExpand_ = saved;
        // The items hold addresses of entities inside the blocks, so the index must be dropped
        // whenever those vectors change.
        idx->build(std::move(items));
        indexes_[slot] = std::move(idx);
    }
    return *indexes_[slot];
}

void Drawing::invalidateIndex() const
{
    indexes_.clear();
}

} // namespace cad
