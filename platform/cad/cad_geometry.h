#pragma once
// Plain geometry of the CAD layer: points, boxes and 2D affine matrices in
// drawing units (Y up). Nothing here knows the system's own point types; the
// drawing documents convert at their edge.
//
// Example:
//   cad::Matrix m = cad::Matrix::rotation(M_PI / 2);   // a quarter turn
//   m.map({1, 0})                                       // -> (0, 1)
#include <cmath>
#include <limits>

namespace cad {

struct Point {
    double x = 0;
    double y = 0;
    double z = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point operator*(Point a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// An axis-aligned box; empty until the first point is added.
struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    static Box of(double x0, double y0, double x1, double y1)
    {
        Box b;
        b.add(Point{x0, y0});
        b.add(Point{x1, y1});
        return b;
    }
    bool isEmpty() const { return !(minX <= maxX && minY <= maxY); }
    double width() const { return isEmpty() ? 0 : maxX - minX; }
    double height() const { return isEmpty() ? 0 : maxY - minY; }
    Point center() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
    void add(Point p)
    {
        minX = std::fmin(minX, p.x);
        minY = std::fmin(minY, p.y);
        maxX = std::fmax(maxX, p.x);
        maxY = std::fmax(maxY, p.y);
    }
    void add(const Box& b)
    {
        if (b.isEmpty())
            return;
        add(Point{b.minX, b.minY});
        add(Point{b.maxX, b.maxY});
    }
    bool intersects(const Box& b) const
    {
        return !isEmpty() && !b.isEmpty() && minX <= b.maxX && b.minX <= maxX && minY <= b.maxY &&
               b.minY <= maxY;
    }
    bool contains(Point p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
    Box grown(double d) const
    {
        if (isEmpty())
            return *this;
        return Box::of(minX - d, minY - d, maxX + d, maxY + d);
    }
};

// x' = a*x + c*y + e, y' = b*x + d*y + f. `then` composes: first this, then next.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Matrix translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians)
    {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    Point map(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f, p.z}; }
    // A direction (no translation).
    Point mapVector(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y, p.z}; }
    Matrix then(const Matrix& n) const
    {
        return {n.a * a + n.c * b, n.b * a + n.d * b, n.a * c + n.c * d,
                n.b * c + n.d * d, n.a * e + n.c * f + n.e, n.b * e + n.d * f + n.f};
    }
    double determinant() const { return a * d - b * c; }
    // The mean length a unit vector gets; used for radii and widths.
    double scaleFactor() const { return std::sqrt(std::fabs(determinant())); }
    bool invertible() const { return std::fabs(determinant()) > 1e-300; }
    Matrix inverted() const
    {
        const double det = determinant();
        if (std::fabs(det) <= 1e-300)
            return {};
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
    }
    Box mapBox(const Box& box) const
    {
        Box r;
        if (box.isEmpty())
            return r;
        r.add(map({box.minX, box.minY}));
        r.add(map({box.maxX, box.minY}));
        r.add(map({box.minX, box.maxY}));
        r.add(map({box.maxX, box.maxY}));
        return r;
    }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

// The 256-entry colour-index table as BGR colour integers (red in the low
// byte). Index 0 (by block) and 256 (by layer) have no colour of their own
// and answer black; 7 answers white (painters draw it in the default colour).
int colorIndexToBgr(int index);
// Nearest table index of a BGR colour (1..255).
int bgrToColorIndex(int bgr);

} // namespace cad
