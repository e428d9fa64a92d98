// Colour line tracing on the raster viewer's page.
#include "drawings/ui/lead_viewer.h"

#include "platform/core/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Reads the page's pixels as colours; outside the page nothing is read.
class PixelReader {
public:
    PixelReader(const QImage& image, const THSV& background) : fImage(image), fBackground(background) {}
    bool Valid() const { return !fImage.isNull(); }
    bool Inside(const TPoint& p) const
    {
        return p.x() >= 0 && p.y() >= 0 && p.x() < fImage.width() && p.y() < fImage.height();
    }
    bool Ink(const TPoint& p) const
    {
        if (!Inside(p))
            return false;
        const QRgb c = fImage.pixel(p);
        const THSV h = TQMRLEADViewer::RGBToHSV(platform::MakeColor(qRed(c), qGreen(c), qBlue(c)));
        const double diff = std::fabs((fBackground.Hue - h.Hue) / 360 * 2) + std::fabs((fBackground.Sat - h.Sat) / 100) +
                            std::fabs((fBackground.Val - h.Val) / 100);
        return diff > 0.5;
    }
    // The largest ring radius around c that can still touch the page.
    int ReachFrom(const TPoint& c) const
    {
        return std::max({std::abs(c.x()), std::abs(c.x() - (fImage.width() - 1)), std::abs(c.y()),
                         std::abs(c.y() - (fImage.height() - 1))});
    }

private:
    const QImage& fImage;
    const THSV& fBackground;
};

// Walks the square ring of radius r around c side by side; true when f
// accepts a pixel (which is then in `found`).
template <typename Sides>
bool walkRing(const TPoint& c, int r, const PixelReader& px, TPoint& found, Sides order)
{
    for (const auto& side : order(c, r))
        for (int k = 0; k <= 2 * r; ++k) {
            const TPoint p = side.first + side.second * k;
            if (px.Ink(p)) {
                found = p;
                return true;
            }
        }
    return false;
}

using Side = std::pair<TPoint, TPoint>; // start, step

// Trace-point search: row above left to right, right column top to bottom,
// row below right to left, left column bottom to top.
std::array<Side, 4> clockwise(const TPoint& c, int r)
{
    return {Side{{c.x() - r, c.y() - r}, {1, 0}}, Side{{c.x() + r, c.y() - r}, {0, 1}},
            Side{{c.x() + r, c.y() + r}, {-1, 0}}, Side{{c.x() - r, c.y() + r}, {0, -1}}};
}

// End-point search of a trace: row below left to right, right column top to
// bottom, row above left to right, left column top to bottom.
std::array<Side, 4> traceOrder(const TPoint& c, int r)
{
    return {Side{{c.x() - r, c.y() + r}, {1, 0}}, Side{{c.x() + r, c.y() - r}, {0, 1}},
            Side{{c.x() - r, c.y() - r}, {1, 0}}, Side{{c.x() - r, c.y() - r}, {0, 1}}};
}

// The first ink pixel at c or on the rings of radius 1 to s around it.
bool findInk(const TPoint& c, int s, const PixelReader& px, TPoint& found)
{
    if (px.Ink(c)) {
        found = c;
        return true;
    }
    const int reach = std::min(s, px.ReachFrom(c));
    for (int r = 1; r <= reach; ++r)
        if (walkRing(c, r, px, found, traceOrder))
            return true;
    return false;
}

double distance(const TPoint& a, const TPoint& b) { return std::hypot(double(a.x() - b.x()), double(a.y() - b.y())); }

// Candidate offsets (dx, dy up) of the 16 directions, tested in this order.
struct Offsets {
    int count;
    std::array<std::pair<int, int>, 4> d;
};
constexpr std::array<Offsets, 16> kOffsets = {{
    {4, {{{4, 0}, {3, 0}, {2, 0}, {1, 0}}}},
    {3, {{{3, 2}, {3, 1}, {2, 1}}}},
    {3, {{{3, 3}, {2, 2}, {1, 1}}}},
    {3, {{{2, 3}, {1, 3}, {1, 2}}}},
    {4, {{{0, 4}, {0, 3}, {0, 2}, {0, 1}}}},
    {3, {{{-2, 3}, {-1, 3}, {-1, 2}}}},
    {3, {{{-3, 3}, {-2, 2}, {-1, 1}}}},
    {3, {{{-3, 2}, {-3, 1}, {-2, 1}}}},
    {4, {{{-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}}}},
    {3, {{{-3, -2}, {-3, -1}, {-2, -1}}}},
    {3, {{{-3, -3}, {-2, -2}, {-1, -1}}}},
    {3, {{{-2, -3}, {-1, -3}, {-1, -2}}}},
    {4, {{{0, -4}, {0, -3}, {0, -2}, {0, -1}}}},
    {3, {{{2, -3}, {1, -3}, {1, -2}}}},
    {3, {{{3, -3}, {2, -2}, {1, -1}}}},
    {3, {{{3, -2}, {3, -1}, {2, -1}}}},
}};
constexpr std::array<int, 15> kTurns = {0, -1, 1, 2, -2, -3, 3, 4, -4, -5, 5, 6, -6, -7, 7};
constexpr std::size_t kMaxPathPoints = 10001;
// Work limit of one trace: a maze of ink cannot keep the search going.
constexpr long kMaxSteps = 4'000'000;

struct PathEntry {
    TPoint p;
    int dir;
    int tries;
};

} // namespace

THSV TQMRLEADViewer::RGBToHSV(TColor theColor)
{
    const double r = theColor & 0xFF, g = (theColor >> 8) & 0xFF, b = (theColor >> 16) & 0xFF;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double delta = mx - mn;
    THSV h;
    h.Sat = mx != 0 ? delta * 255 / mx : 0;
    double hue = -1;
    if (h.Sat != 0) {
        if (r == mx)
            hue = (g - b) / delta;
        else if (g == mx)
            hue = 2 + (b - r) / delta;
        else
            hue = 4 + (r - g) / delta;
    }
    h.Hue = hue * 60;
    if (h.Hue < 0)
        h.Hue += 360;
    h.Sat = h.Sat * 100 / 255;
    h.Val = mx * 100 / 255;
    return h;
}

TPoint TQMRLEADViewer::FindTracePoint(double x, double y, TColor BackColor)
{
    const TPoint none(kNoTracePoint, kNoTracePoint);
    if (!fLEADImage)
        return none;
    const QImage page = fLEADImage->BitmapHdl().Image; // held for the whole search
    const TPoint c(platform::RoundToInt(x), platform::RoundToInt(y));
    FBackgroundHSV = RGBToHSV(BackColor);
    const PixelReader px(page, FBackgroundHSV);
    if (!px.Valid() || px.Ink(c) || !(fZoom > 0))
        return none;
    const int rings = std::min(platform::RoundToInt(9 / fZoom), px.ReachFrom(c));
    TPoint found;
    for (int r = 1; r <= rings; ++r)
        if (walkRing(c, r, px, found, clockwise))
            return found;
    return none;
}

int TQMRLEADViewer::AutoTrace(const TQMRRealPoint& AStart, const TQMRRealPoint& ADir, const TQMRRealPoint& AEnd,
                              int ATraceRes, TColor BackColor, TPointDynArray& APoints)
{
    if (!fLEADImage || ATraceRes < 1)
        return 4;
    const QImage page = fLEADImage->BitmapHdl().Image;
    FBackgroundHSV = RGBToHSV(BackColor);
    const PixelReader px(page, FBackgroundHSV);
    if (!px.Valid())
        return 4;
    const int s = DpiX() / ATraceRes;

    TPoint start, end;
    if (!findInk(TPoint(platform::RoundToInt(AStart.X), platform::RoundToInt(AStart.Y)), s, px, start))
        return 1;
    if (!findInk(TPoint(platform::RoundToInt(AEnd.X), platform::RoundToInt(AEnd.Y)), s, px, end))
        return 2;

    const double angle = std::atan2(AStart.Y - ADir.Y, ADir.X - AStart.X) / (std::numbers::pi / 8);
    const int d = int(((platform::Round(angle) % 16) + 16) % 16);
    const bool closed = std::hypot(AStart.X - AEnd.X, AStart.Y - AEnd.Y) <= s;

    std::vector<PathEntry> stack{PathEntry{start, d, 0}};
    int status = 3;
    bool away = false;
    long steps = 0;
    while (!stack.empty()) {
        if (++steps > kMaxSteps) {
            status = 4;
            break;
        }
        PathEntry& top = stack.back();
        if (top.tries >= int(kTurns.size())) {
            stack.pop_back(); // every direction failed: step back
            continue;
        }
        const int dir = (((top.dir + kTurns[std::size_t(top.tries++)]) % 16) + 16) % 16;
        const Offsets& o = kOffsets[std::size_t(dir)];
        TPoint next;
        bool pushed = false;
        for (int k = 0; k < o.count && !pushed; ++k) {
            const TPoint cand(top.p.x() + o.d[std::size_t(k)].first, top.p.y() - o.d[std::size_t(k)].second);
            if (px.Ink(cand)) {
                next = cand;
                pushed = true;
            }
        }
        if (!pushed)
            continue;
        stack.push_back(PathEntry{next, dir, 0});
        const double toEnd = distance(next, end);
        if (closed && toEnd > s)
            away = true;
        if ((!closed || away) && toEnd <= s) {
            stack.push_back(PathEntry{end, dir, 0});
            status = 0;
            break;
        }
        const bool repeat = std::any_of(stack.begin(), stack.end() - 1, [&](const PathEntry& e) { return e.p == next; });
        if (repeat) {
            status = 3;
            break;
        }
        if (stack.size() > kMaxPathPoints) {
            status = 4;
            break;
        }
    }

    APoints.clear();
    if (stack.empty())
        return 3;
    APoints.push_back(stack.front().p);
    for (std::size_t i = 1; i < stack.size(); ++i)
        if (distance(stack[i].p, APoints.back()) > s)
            APoints.push_back(stack[i].p);
    if (APoints.back() != end)
        APoints.push_back(end);
    return status;
}
