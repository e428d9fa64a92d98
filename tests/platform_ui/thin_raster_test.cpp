/*
 * Holds TThinRaster, which writes fills, thin lines and opaque images for a QPainter, against the
 * pixels QPainter itself produces. Helpers paint one figure on two copies of an image, once each
 * way under the same painter setup, and count the pixels that differ. Fills must agree exactly;
 * joined lines are allowed a few pixels. The other half of the contract is refusal:
 * TThinRaster::of gives nothing or a paint call returns false, the image stays untouched, and the
 * caller can use QPainter instead.
 */
#include "platform/ui/thin_raster.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace platform;

namespace {

using Figure = std::vector<QPoint>;

// Fully opaque, so the same value reads back from the RGB32 and both ARGB32 formats. Stroke checks
// also use it to tell background from line.
const QRgb Paper = 0xfff0f4f8;

QImage paper(int w, int h, QImage::Format f = QImage::Format_RGB32)
{
    QImage img(w, h, f);
    // This overload of fill stores the raw pixel value, so the helper suits only 32-bit formats
    // laid out like QRgb.
    img.fill(Paper);
    return img;
}

// The pixels where two images differ.
int differing(const QImage& a, const QImage& b)
{
    // The bounds come from the first image alone, so both images must have the same size.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Paints one figure the way QPainter does, and the thin raster's way.
struct Pair {
    QImage qt;
    QImage thin;
    // True only when the painter was accepted and the paint call was too; a refusal at either step
    // leaves it false.
    bool painted = false;
};

using PainterSetup = std::function<void(QPainter&)>;

Pair fillBoth(const Figure& f, const QBrush& brush, Qt::FillRule rule, QImage base, const PainterSetup& setup = {})
{
    // The explicit copy gives the thin raster its own pixels, so neither painting can show up in
    // the other image.
    Pair r{base, base.copy()};
    {
        QPainter p(&r.qt);
        if (setup)
            setup(p);
        p.setPen(Qt::NoPen);
        p.setBrush(brush);
        p.drawPolygon(f.data(), int(f.size()), rule);
    }
    QPainter p(&r.thin);
    // The setup has to come before TThinRaster::of, which accepts or refuses the painter by the
    // state it finds.
    if (setup)
        setup(p);
    auto t = TThinRaster::of(p);
    // The brush is passed as an argument, so the painter's own pen and brush stay at their
    // defaults here.
    r.painted = t && t->fillPolygon(f.data(), int(f.size()), brush, rule);
    return r;
}

Pair strokeBoth(const Figure& f, bool closed, const QPen& pen, QImage base, const PainterSetup& setup = {})
{
    Pair r{base, base.copy()};
    {
        QPainter p(&r.qt);
        if (setup)
            setup(p);
        p.setPen(pen);
        // Without a brush drawPolygon gives only the outline, which is what a closed stroke stands
        // for.
        p.setBrush(Qt::NoBrush);
        if (closed)
            p.drawPolygon(f.data(), int(f.size()));
        else
            p.drawPolyline(f.data(), int(f.size()));
    }
    QPainter p(&r.thin);
    if (setup)
        setup(p);
    auto t = TThinRaster::of(p);
    r.painted = t && t->strokePolyline(f.data(), int(f.size()), closed, pen);
    return r;
}

Figure randomFigure(std::mt19937& rng, int n, int lo, int hi)
{
    // Both ends are included. Points may repeat or lie on one line, so degenerate figures turn up
    // as well.
    std::uniform_int_distribution<int> d(lo, hi);
    Figure f;
    for (int i = 0; i < n; ++i)
        f.emplace_back(d(rng), d(rng));
    return f;
}

// A round area as the takeoff draws one: points on a circle, rounded.
Figure roundFigure(double cx, double cy, double radius, int n)
{
    Figure f;
    for (int i = 0; i < n; ++i) {
        const double a = i * 2 * M_PI / n;
        const QPoint p(int(std::lround(cx + radius * std::cos(a))), int(std::lround(cy + radius * std::sin(a))));
        // Rounding puts neighbouring points of a small circle on the same pixel. With radius 5 and
        // 60 points the outline is only about 31 pixels long, so repeats are dropped. The last
        // point may still equal the first.
        if (f.empty() || f.back() != p)
            f.push_back(p);
    }
    return f;
}

// Opaque on purpose, since translucent colours are refused.
const QColor Ink(200, 30, 60);

} // namespace

TEST(ThinRasterFill, RandomPolygonsGiveQtsPixelsInEveryFormatAndRule)
{
    std::mt19937 rng(7);
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                      QImage::Format_ARGB32_Premultiplied};
    int cases = 0;
    for (QImage::Format format : formats)
        for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill})
            for (int t = 0; t < 150; ++t) {
                // Small and large figures, some reaching far out of the image.
                const int n = 3 + t % 9;
                // The remainder of t picks the spread: inside the 100x90 image, somewhat beyond
                // it, thousands away, or up to a million away. The generator runs on across
                // formats and rules, so each combination gets figures of its own.
                const Figure f = t % 4 == 0   ? randomFigure(rng, n, 2, 40)
                                 : t % 4 == 1 ? randomFigure(rng, n, -60, 160)
                                 : t % 4 == 2 ? randomFigure(rng, n, -3000, 3000)
                                              : randomFigure(rng, n, -1000000, 1000000);
                const Pair r = fillBoth(f, QBrush(Ink), rule, paper(100, 90, format));
                ASSERT_TRUE(r.painted);
                // ASSERT stops at the first mismatch, because one faulty rule could otherwise
                // report hundreds of cases.
                ASSERT_EQ(differing(r.qt, r.thin), 0) << "case " << t << " format " << format;
                ++cases;
            }
    // 3 formats * 2 rules * 150 figures; the count shows that no loop was cut short.
    EXPECT_EQ(cases, 900);
}

namespace {

// Other tests index this table with t % 13, and the count of pattern cases below uses 13 too, so
// those numbers must change together with the table.
const Qt::BrushStyle Patterns[] = {Qt::Dense1Pattern, Qt::Dense2Pattern, Qt::Dense3Pattern, Qt::Dense4Pattern,
                                   Qt::Dense5Pattern, Qt::Dense6Pattern, Qt::Dense7Pattern, Qt::HorPattern,
                                   Qt::VerPattern,    Qt::CrossPattern,  Qt::BDiagPattern,  Qt::FDiagPattern,
                                   Qt::DiagCrossPattern};

Figure rectangle(const QRect& r)
{
    // QRect::right() is the last pixel inside, hence the + 1 to reach the outer edge. QRect(3, 4,
    // 10, 6) ends at pixel (12, 9) and gives corners from (3, 4) to (13, 10), which enclose 10 * 6
    // pixels.
    return {r.topLeft(), QPoint(r.right() + 1, r.top()), QPoint(r.right() + 1, r.bottom() + 1),
            QPoint(r.left(), r.bottom() + 1)};
}

} // namespace

TEST(ThinRasterFill, RectanglesCoverTheirPixelsAndPatternsLineUpWithQts)
{
    // A rectangle's pixels are unambiguous: the polygon around them fills
    // exactly them, whatever the brush.
    {
        const Pair r = fillBoth(rectangle(QRect(3, 4, 10, 6)), QBrush(Ink), Qt::OddEvenFill, paper(20, 20));
        ASSERT_TRUE(r.painted);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                EXPECT_EQ(r.thin.pixel(x, y), QRect(3, 4, 10, 6).contains(x, y) ? Ink.rgb() : Paper) << x << "," << y;
    }
    // Every pattern, moved by the brush origin and by the painter's
    // translation (also against each other), falls on Qt's pixels.
    int cases = 0;
    for (Qt::BrushStyle style : Patterns)
        for (QPoint origin : {QPoint(0, 0), QPoint(3, 5), QPoint(-7, 2)})
            for (QPoint move : {QPoint(0, 0), QPoint(1, 6), QPoint(-13, -3)}) {
                const PainterSetup setup = [&](QPainter& p) {
                    p.translate(move);
                    p.setBrushOrigin(origin);
                };
                // Shifting the rectangle by -move cancels the painter's translation, so the same
                // device pixels are filled in every case and only the position of the pattern can
                // vary.
                const Pair r = fillBoth(rectangle(QRect(2, 1, 27, 19).translated(-move)), QBrush(Ink, style),
                                        Qt::WindingFill, paper(32, 24), setup);
                ASSERT_TRUE(r.painted);
                ASSERT_EQ(differing(r.qt, r.thin), 0) << "style " << style << " origin " << origin.x() << ","
                                                     << origin.y() << " move " << move.x() << "," << move.y();
                ++cases;
            }
    // 13 patterns * 3 brush origins * 3 translations make 117 cases.
    EXPECT_EQ(cases, 13 * 9);
}

TEST(ThinRasterFill, CombsWithManyCrossingsPerRowMatchQt)
{
    // Rows crossed by many edges take the general path.
    Figure comb{QPoint(2, 40)};
    // Adds a high and a low point per step, from (4, 3) and (8, 38) up to (92, 5) and (96, 35). A
    // row in the middle, such as y = 20, is crossed by 24 edges. The small remainders stagger the
    // tips so that they do not share one row.
    for (int i = 0; i < 12; ++i) {
        comb.emplace_back(4 + 8 * i, 3 + (i % 3));
        comb.emplace_back(8 + 8 * i, 38 - (i % 4));
    }
    comb.emplace_back(100, 40);
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill})
        for (const QBrush& brush : {QBrush(Ink), QBrush(Ink, Qt::DiagCrossPattern)}) {
            const Pair r = fillBoth(comb, brush, rule, paper(104, 44));
            ASSERT_TRUE(r.painted);
            EXPECT_EQ(differing(r.qt, r.thin), 0);
        }
    // A star crossing itself, where the rules differ.
    const Figure star{QPoint(20, 2), QPoint(32, 38), QPoint(2, 14), QPoint(38, 14), QPoint(8, 38)};
    // The outline winds twice around the pentagon in the middle: the odd-even rule leaves it
    // empty, the winding rule fills it.
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        const Pair r = fillBoth(star, QBrush(Ink), rule, paper(40, 40));
        EXPECT_EQ(differing(r.qt, r.thin), 0);
    }
}

TEST(ThinRasterFill, PatternPolygonsMatchQtInEveryFormat)
{
    std::mt19937 rng(3);
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied})
        for (int t = 0; t < 60; ++t) {
            const Figure f = randomFigure(rng, 3 + t % 7, -10, 70);
            // 13 and 2 have no common factor, so after 26 cases each pattern has been painted
            // under both rules; 60 cases go round more than twice.
            const Pair r = fillBoth(f, QBrush(Ink, Patterns[t % 13]), t % 2 ? Qt::WindingFill : Qt::OddEvenFill,
                                    paper(64, 64, format));
            ASSERT_TRUE(r.painted);
            ASSERT_EQ(differing(r.qt, r.thin), 0) << "case " << t << " format " << format;
        }
}

// An 8x8 texture of one opaque colour on transparent pixels (a hatch as the
// takeoff's fill styles make it) is painted as Qt paints it, moved by the
// brush origin and the painter; a texture with half-transparent pixels, of
// two colours or of another size is refused.
TEST(ThinRasterFill, TwoLevelTexturesMatchQtAndOthersAreRefused)
{
    // Sets two pixels per step, one in each colour. At size 8 the two sets never meet, as that
    // would need 2 * i to leave remainder 1 when divided by 8. So 16 of 64 pixels are set, and a
    // texture asked for in two colours really holds both.
    const auto texture = [](QRgb a, QRgb b, int size = 8) {
        QImage t(size, size, QImage::Format_ARGB32);
        t.fill(Qt::transparent);
        for (int i = 0; i < size; ++i) {
            t.setPixel(i, (i * 3) % size, a);
            t.setPixel((i + 5) % size, i, b);
        }
        return t;
    };
    const QBrush hatch(texture(Ink.rgba(), Ink.rgba()));
    std::mt19937 rng(5);
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (int t = 0; t < 24; ++t) {
            // The differing remainders vary the brush origin and the translation against each
            // other: case 23 has origin (1, 2) and move (10, -3).
            const QPoint origin(t % 5 - 2, t % 7);
            const QPoint move(t % 3 * 5, -(t % 4));
            const PainterSetup setup = [&](QPainter& p) {
                p.translate(move);
                p.setBrushOrigin(origin);
            };
            const Pair r = fillBoth(randomFigure(rng, 3 + t % 6, -10, 70), hatch, Qt::OddEvenFill,
                                    paper(64, 64, format), setup);
            ASSERT_TRUE(r.painted);
            ASSERT_EQ(differing(r.qt, r.thin), 0) << "case " << t << " format " << format;
        }
    const Figure square = rectangle(QRect(2, 2, 20, 20));
    // The textures each break one condition only: half-transparent pixels, a second colour, or 16
    // pixels a side instead of 8.
    for (const QBrush& refused : {QBrush(texture(qRgba(200, 30, 60, 128), qRgba(200, 30, 60, 128))),
                                  QBrush(texture(Ink.rgba(), qRgb(0, 0, 255))),
                                  QBrush(texture(Ink.rgba(), Ink.rgba(), 16))}) {
        const Pair r = fillBoth(square, refused, Qt::OddEvenFill, paper(24, 24));
        EXPECT_FALSE(r.painted);
        // A refusal has to come before the first write, or the caller's own painting would land on
        // a half-done figure.
        EXPECT_EQ(r.thin, paper(24, 24));
    }
}

TEST(ThinRasterFill, KeepsToTheClipAndTheImageWhateverTheCoordinates)
{
    // The image is a window into a larger buffer: nothing outside it may change.
    const int w = 40, h = 30, border = 8, stride = w + 2 * border;
    std::vector<quint32> buffer(size_t(stride) * (h + 2 * border), 0xdeadbeefu);
    // The image starts 8 rows and 8 pixels into the buffer, at index 8 * 56 + 8 = 456, and a row
    // is 56 * 4 = 224 bytes long. QImage does not own this memory, so the buffer has to outlive
    // it.
    QImage img(reinterpret_cast<uchar*>(buffer.data() + border * stride + border), w, h, stride * 4,
               QImage::Format_RGB32);
    img.fill(Paper);
    const Figure figures[] = {
        {QPoint(-100000, -100000), QPoint(100000, -50), QPoint(20, 100000)},
        {QPoint(-5, -5), QPoint(45, -5), QPoint(45, 35), QPoint(-5, 35)},
        {QPoint(TThinRaster::CoordinateLimit, 0), QPoint(0, TThinRaster::CoordinateLimit), QPoint(-7, -9)},
        {QPoint(35, 2), QPoint(70, 90), QPoint(-3, 28)},
    };
    for (const Figure& f : figures) {
        // One clip is the whole image and the other a small part of it, so both the image's edges
        // and the painter's clip have to cut the figure.
        for (const QRect& clip : {QRect(0, 0, w, h), QRect(5, 4, 17, 11)}) {
            QImage expected = paper(w, h);
            {
                QPainter p(&expected);
                p.setClipRect(clip);
                p.setPen(Qt::NoPen);
                p.setBrush(Ink);
                p.drawPolygon(f.data(), int(f.size()));
            }
            img.fill(Paper);
            QPainter p(&img);
            p.setClipRect(clip);
            auto t = TThinRaster::of(p);
            ASSERT_TRUE(t);
            EXPECT_TRUE(t->fillPolygon(f.data(), int(f.size()), QBrush(Ink), Qt::OddEvenFill));
            // The painter is ended before the pixels are compared and before the next round fills
            // the image again.
            p.end();
            EXPECT_EQ(differing(img, expected), 0);
        }
    }
    for (int y = 0; y < h + 2 * border; ++y)
        for (int x = 0; x < stride; ++x)
            if (y < border || y >= border + h || x < border || x >= border + w) {
                // The frame is checked once, after all 4 * 2 paintings, since a stray write would
                // stay in it.
                ASSERT_EQ(buffer[size_t(y) * stride + x], 0xdeadbeefu) << x << "," << y;
            }

    // Beyond the coordinate limit: refused, nothing painted.
    img.fill(Paper);
    QPainter p(&img);
    auto t = TThinRaster::of(p);
    // One past the limit is refused, while a point exactly at CoordinateLimit was painted above.
    const Figure far{QPoint(0, 0), QPoint(TThinRaster::CoordinateLimit + 1, 5), QPoint(3, 9)};
    EXPECT_FALSE(t->fillPolygon(far.data(), 3, QBrush(Ink), Qt::OddEvenFill));
    // Differences between such points do not fit an int, so the figure has to be turned down by
    // its coordinates before any are taken.
    const Figure huge{QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, 5), QPoint(3, INT_MAX)};
    EXPECT_FALSE(t->fillPolygon(huge.data(), 3, QBrush(Ink), Qt::OddEvenFill));
    EXPECT_FALSE(t->strokePolyline(huge.data(), 3, true, QPen(Ink, 1)));
    p.end();
    EXPECT_EQ(differing(img, paper(w, h)), 0);
}

namespace {

// How close strokes of a kind of figure come to Qt's.
struct Agreement {
    // The first two fields count figures, maxDiffering is the worst single figure, and awayFromQt
    // adds up pixels over all figures.
    int identical = 0;
    int total = 0;
    int maxDiffering = 0;
    int awayFromQt = 0; // differing pixels with no pixel of Qt's line next to them
};

Agreement strokeAgreement(const std::function<Figure()>& make, bool closed, const QPen& pen, int cases)
{
    Agreement a;
    const int size = 128;
    for (int t = 0; t < cases; ++t) {
        // Called once per case, so the function passed in has to yield a new figure each time.
        const Figure f = make();
        const Pair r = strokeBoth(f, closed, pen, paper(size, size));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(r.painted);
        ++a.total;
        const int d = differing(r.qt, r.thin);
        a.identical += d == 0;
        a.maxDiffering = std::max(a.maxDiffering, d);
        // With d at zero there is nothing to look for and the scan of the image is skipped.
        for (int y = 0; y < size && d; ++y)
            for (int x = 0; x < size; ++x) {
                if (r.qt.pixel(x, y) == r.thin.pixel(x, y))
                    continue;
                // Looks at the eight neighbours in Qt's image, leaving out the pixel itself.
                // Anything other than Paper there is Qt's line. The bounds check comes first so
                // that pixels beyond the edge are not read.
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        near |= (dx || dy) && r.qt.rect().contains(x + dx, y + dy) &&
                                r.qt.pixel(x + dx, y + dy) != Paper;
                a.awayFromQt += !near;
            }
    }
    return a;
}

} // namespace

TEST(ThinRasterStroke, SegmentsAndAxisParallelOutlinesGiveQtsPixels)
{
    std::mt19937 rng(11);
    // A table of slopes through both directions and every octant, then random ones.
    std::vector<Figure> segments;
    const QPoint c(60, 60);
    for (QPoint d : {QPoint(7, 0), QPoint(7, 1), QPoint(7, 3), QPoint(7, 7), QPoint(3, 7), QPoint(1, 7), QPoint(0, 7),
                     QPoint(9, 2), QPoint(40, 13), QPoint(13, 40), QPoint(1, 1), QPoint(2, 1), QPoint(48, 16)})
        for (QPoint s : {QPoint(1, 1), QPoint(-1, 1), QPoint(1, -1), QPoint(-1, -1)}) {
            const QPoint v(d.x() * s.x(), d.y() * s.y());
            // Both directions are kept, because a line drawn from its other end may round
            // differently.
            segments.push_back({c, c + v});
            segments.push_back({c + v, c});
        }
    // The table gives 13 slopes * 4 sign pairs * 2 directions = 104 segments; with the random ones
    // there are 704, drawn with three caps and two pens.
    for (int t = 0; t < 600; ++t)
        segments.push_back(randomFigure(rng, 2, 1, 126));
    for (Qt::PenCapStyle cap : {Qt::SquareCap, Qt::FlatCap, Qt::RoundCap})
        for (const QPen& pen : {QPen(Ink, 1, Qt::SolidLine, cap), QPen(Ink, 0, Qt::SolidLine, cap)})
            for (const Figure& f : segments) {
                // Width 0 is Qt's cosmetic pen, one pixel wide whatever the scale, and so has to
                // look like width 1 here.
                const Pair r = strokeBoth(f, false, pen, paper(128, 128));
                ASSERT_TRUE(r.painted);
                ASSERT_EQ(differing(r.qt, r.thin), 0) << f[0].x() << "," << f[0].y() << " - " << f[1].x() << "," << f[1].y();
            }
    // Outlines of rectilinear figures (rooms), both ways round.
    for (int t = 0; t < 300; ++t) {
        Figure f = randomFigure(rng, 6, 1, 126);
        // Odd points take the y of the point before them and even points its x, so the edges run
        // level and upright in turn.
        for (int i = 1; i < 6; ++i)
            (i % 2 ? f[i].ry() : f[i].rx()) = (i % 2 ? f[i - 1].y() : f[i - 1].x());
        // Makes the closing edge upright. The last point already shares its y with the one before
        // it, so moving its x keeps that edge level.
        f.back().setX(f[0].x());
        if (t % 2)
            std::reverse(f.begin(), f.end());
        const Pair r = strokeBoth(f, true, QPen(Ink, 1), paper(128, 128));
        ASSERT_TRUE(r.painted);
        ASSERT_EQ(differing(r.qt, r.thin), 0) << "case " << t;
    }
}

TEST(ThinRasterStroke, PolygonOutlinesDifferFromQtInAFewPixelsNextToItsLineAtMost)
{
    // Joins of short segments hold quirks of Qt's stroker not all of which are
    // reproduced: a few figures in a hundred differ, by a pixel or two beside
    // Qt's line.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    const QPen pen(Ink, 1);
    // Circles of radius 5 to 30 with 12 to 71 points make many short segments, which is where the
    // joins matter.
    const Agreement round = strokeAgreement(
        [&] { return roundFigure(30 + u(rng) * 68, 30 + u(rng) * 68, 5 + u(rng) * 25, 12 + int(rng() % 60)); }, true,
        pen, 600);
    // 600 * 98 / 100 = 588, so at most 12 circles may differ at all.
    EXPECT_GE(round.identical, round.total * 98 / 100);
    EXPECT_LE(round.maxDiffering, 2);
    // However many figures differ, not one of their pixels may stand apart from Qt's line.
    EXPECT_EQ(round.awayFromQt, 0);
    // Points from 1 to 126 leave a free pixel on every side of the 128-pixel image, so a join that
    // steps past a corner still falls inside it.
    const Agreement polygons = strokeAgreement([&] { return randomFigure(rng, 3 + int(rng() % 6), 1, 126); }, true, pen, 600);
    EXPECT_GE(polygons.identical, polygons.total * 97 / 100);
    EXPECT_LE(polygons.maxDiffering, 3);
    EXPECT_EQ(polygons.awayFromQt, 0);
    // The same figures left open, which adds line ends and takes away the closing join.
    const Agreement open = strokeAgreement([&] { return randomFigure(rng, 3 + int(rng() % 6), 1, 126); }, false, pen, 600);
    EXPECT_GE(open.identical, open.total * 97 / 100);
    EXPECT_LE(open.maxDiffering, 3);
    EXPECT_EQ(open.awayFromQt, 0);
}

TEST(ThinRasterStroke, KeepsToTheClipAndRefusesFiguresLeavingTheImage)
{
    std::mt19937 rng(9);
    // Clipped by the painter's rectangle or region: Qt's pixels inside it.
    const QRegion region = QRegion(5, 5, 30, 20) + QRegion(50, 30, 40, 60) + QRegion(20, 70, 10, 10);
    for (int t = 0; t < 200; ++t) {
        // Two to six points, anywhere in the 100x100 image including its border pixels.
        const Figure f = randomFigure(rng, 2 + t % 5, 0, 99);
        const PainterSetup setup = [&](QPainter& p) {
            if (t % 2)
                p.setClipRect(QRect(10, 20, 55, 40));
            else
                p.setClipRegion(region);
        };
        const Pair r = strokeBoth(f, true, QPen(Ink, 1, Qt::SolidLine, Qt::FlatCap), paper(100, 100), setup);
        ASSERT_TRUE(r.painted);
        // Only where the unclipped strokes agree, the clipped ones must.
        const Pair whole = strokeBoth(f, true, QPen(Ink, 1, Qt::SolidLine, Qt::FlatCap), paper(100, 100));
        // A known difference at a join could fall inside the clip, so such figures are left out of
        // the comparison. They must still have been accepted above.
        if (differing(whole.qt, whole.thin) == 0) {
            ASSERT_EQ(differing(r.qt, r.thin), 0) << "case " << t;
        }
    }
    // A point outside the image: Qt clips the line itself there; refused.
    QImage img = paper(50, 40);
    QPainter p(&img);
    auto thin = TThinRaster::of(p);
    ASSERT_TRUE(thin);
    // The image is 50x40, so x = 50 and y = 40 are already one step outside. The last figure has
    // extreme values that must be refused without overflowing.
    for (const Figure& f : {Figure{QPoint(-1, 5), QPoint(20, 20)}, Figure{QPoint(3, 5), QPoint(50, 20)},
                            Figure{QPoint(3, 5), QPoint(20, 40), QPoint(9, 9)}, Figure{QPoint(3, 5), QPoint(INT_MAX, INT_MIN)}})
        EXPECT_FALSE(thin->strokePolyline(f.data(), int(f.size()), false, QPen(Ink, 1)));
    // One point, or all points the same: Qt paints nothing.
    const Figure dot{QPoint(4, 4), QPoint(4, 4), QPoint(4, 4)};
    // True means that nothing is left for the caller to do, so a figure without length counts as
    // painted even though no pixel is set.
    EXPECT_TRUE(thin->strokePolyline(dot.data(), 3, true, QPen(Ink, 1)));
    EXPECT_TRUE(thin->strokePolyline(dot.data(), 1, false, QPen(Ink, 1)));
    p.end();
    EXPECT_EQ(differing(img, paper(50, 40)), 0);
}

// A join can set a pixel one step beyond the figure's points (a line that
// turns back past its corner): at the image's right or bottom edge that
// pixel is outside the image, and nothing may be written there, neither in
// the padding at the end of a row nor after the last row.
TEST(ThinRasterStroke, JoinsAtTheImagesEdgeWriteNothingOutsideIt)
{
    // A row is 24 pixels wide in memory, of which the image uses 21, and two more rows follow the
    // last one. That leaves 21 * 3 + 2 * 24 = 111 pixels to watch.
    const int w = 21, h = 21, stride = (w + 3) * 4, rows = h + 2;
    const quint32 guard = 0x5a5a5a5a;
    const Figure figures[] = {
        {QPoint(0, 0), QPoint(1, h - 1), QPoint(0, 0)},   // down, then back up: a pixel below the corner
        {QPoint(0, 0), QPoint(w - 1, 1), QPoint(0, 0)},   // right, then back left: a pixel right of it
        {QPoint(0, 2), QPoint(w - 1, h - 1), QPoint(0, h - 3)},
    };
    for (const Figure& f : figures)
        for (bool closed : {false, true}) {
            // Both buffers have the same layout, so Qt and the thin raster face the same edge
            // conditions.
            std::vector<quint32> qtBuffer(std::size_t(stride / 4) * rows, guard), thinBuffer = qtBuffer;
            QImage qt(reinterpret_cast<uchar*>(qtBuffer.data()), w, h, stride, QImage::Format_RGB32);
            QImage thin(reinterpret_cast<uchar*>(thinBuffer.data()), w, h, stride, QImage::Format_RGB32);
            qt.fill(Paper);
            thin.fill(Paper);
            const QPen pen(Ink, 1, Qt::SolidLine, Qt::FlatCap);
            {
                QPainter p(&qt);
                p.setPen(pen);
                if (closed)
                    p.drawPolygon(f.data(), int(f.size()));
                else
                    p.drawPolyline(f.data(), int(f.size()));
            }
            QPainter p(&thin);
            auto t = TThinRaster::of(p);
            ASSERT_TRUE(t);
            ASSERT_TRUE(t->strokePolyline(f.data(), int(f.size()), closed, pen));
            // Ends the painter before the buffer behind the image is read directly.
            p.end();
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < stride / 4; ++x)
                    if (y >= h || x >= w) {
                        ASSERT_EQ(thinBuffer[std::size_t(y) * (stride / 4) + x], guard)
                            << "written outside the image at " << x << "," << y << " figure " << f[1].x() << ","
                            << f[1].y() << (closed ? " closed" : " open");
                    }
            // Inside the image the result must equal Qt's as well, so dropping the outside pixel
            // may not cost one inside.
            EXPECT_EQ(differing(qt, thin), 0) << "figure " << f[1].x() << "," << f[1].y();
        }
}

TEST(ThinRaster, RefusesWhatItCannotPaintAsQtAndPaintsNothing)
{
    // The figure fits the 40x30 image, so a refusal below comes from the brush or pen and not from
    // the coordinates.
    const Figure f{QPoint(3, 3), QPoint(30, 5), QPoint(12, 25)};
    // Painter states it cannot stand for.
    const std::vector<std::pair<const char*, PainterSetup>> states = {
        {"antialiasing", [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing); }},
        {"scaled", [](QPainter& p) { p.scale(2, 2); }},
        {"rotated", [](QPainter& p) { p.rotate(10); }},
        {"moved by half a pixel", [](QPainter& p) { p.translate(0.5, 0); }},
        {"opacity", [](QPainter& p) { p.setOpacity(0.5); }},
        {"xor", [](QPainter& p) { p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); }},
        {"multiply", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
        {"round clip", [](QPainter& p) {
             // An ellipse cannot be described by a single rectangle, unlike the clips that are
             // accepted elsewhere.
             QPainterPath e;
             e.addEllipse(2, 2, 20, 20);
             p.setClipPath(e);
         }},
        {"clip off the pixel grid", [](QPainter& p) { p.setClipRect(QRectF(2.25, 3.75, 11.25, 10.25)); }},
    };
    for (const auto& [name, setup] : states) {
        // A new image and painter for each state, so that one state cannot hide behind the one
        // before it.
        QImage img = paper(40, 30);
        QPainter p(&img);
        setup(p);
        EXPECT_FALSE(TThinRaster::of(p)) << name;
    }
    for (QImage::Format format : {QImage::Format_RGB16, QImage::Format_RGB888, QImage::Format_Indexed8,
                                  QImage::Format_Mono, QImage::Format_RGBA8888, QImage::Format_Grayscale8}) {
        QImage img(40, 30, format);
        img.fill(0);
        // Qt does not paint on Format_Indexed8 at all. The painter stays inactive there, and
        // TThinRaster::of has to cope with that as with the idle painter below.
        QPainter p(&img);
        EXPECT_FALSE(TThinRaster::of(p)) << "format " << format;
    }
    {
        QPainter idle;
        EXPECT_FALSE(TThinRaster::of(idle));
    }

    // Brushes and pens it refuses, on a painter it takes.
    QLinearGradient gradient(0, 0, 10, 10);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    // The plain pattern is accepted elsewhere; here only the transform stands in the way, even
    // though it is a whole-pixel shift.
    QBrush moved(Ink, Qt::BDiagPattern);
    moved.setTransform(QTransform::fromTranslate(1, 0));
    const std::vector<std::pair<const char*, QBrush>> brushes = {
        {"no brush", QBrush()},
        {"gradient", QBrush(gradient)},
        {"texture", QBrush(QPixmap::fromImage(paper(4, 4)))},
        {"translucent", QBrush(QColor(10, 20, 30, 128))},
        {"translucent pattern", QBrush(QColor(10, 20, 30, 128), Qt::CrossPattern)},
        {"transformed pattern", moved},
    };
    const QPen dashed(Ink, 1, Qt::DashLine);
    QPen gradientPen(Ink, 1);
    // Width and line style are acceptable, so it is the brush inside the pen that has to be
    // noticed.
    gradientPen.setBrush(QBrush(gradient));
    const std::vector<std::pair<const char*, QPen>> pens = {
        {"dashed", dashed},
        {"two wide", QPen(Ink, 2)},
        {"half wide", QPen(Ink, 0.5)},
        {"translucent", QPen(QColor(10, 20, 30, 100), 1)},
        {"gradient", gradientPen},
        {"no pen", QPen(Qt::NoPen)},
    };
    QImage img = paper(40, 30);
    QPainter p(&img);
    auto thin = TThinRaster::of(p);
    ASSERT_TRUE(thin);
    for (const auto& [name, brush] : brushes)
        EXPECT_FALSE(thin->fillPolygon(f.data(), 3, brush, Qt::OddEvenFill)) << name;
    for (const auto& [name, pen] : pens)
        EXPECT_FALSE(thin->strokePolyline(f.data(), 3, true, pen)) << name;
    // Patterns with an opaque background, or written with Source (which would
    // clear the gaps), are Qt's to paint; a solid colour with Source is not.
    p.setBackgroundMode(Qt::OpaqueMode);
    // TThinRaster::of is asked again after the mode changed, because the object above was taken
    // under the earlier state.
    EXPECT_FALSE(TThinRaster::of(p)->fillPolygon(f.data(), 3, QBrush(Ink, Qt::Dense4Pattern), Qt::OddEvenFill));
    p.setBackgroundMode(Qt::TransparentMode);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    EXPECT_FALSE(TThinRaster::of(p)->fillPolygon(f.data(), 3, QBrush(Ink, Qt::Dense4Pattern), Qt::OddEvenFill));
    p.end();
    // One comparison covers all the refusals above, since they shared this image.
    EXPECT_EQ(differing(img, paper(40, 30)), 0);

    // A solid opaque colour leaves no gaps to clear, so Source writes the same pixels as ordinary
    // painting and is accepted.
    const Pair source = fillBoth(f, QBrush(Ink), Qt::OddEvenFill, paper(40, 30, QImage::Format_ARGB32),
                                 [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Source); });
    EXPECT_TRUE(source.painted);
    EXPECT_EQ(differing(source.qt, source.thin), 0);
}

// An opaque image is copied as drawImage paints it: moved by the painter,
// cut by the clip and by the image's edges, far outside; another format is
// refused.
TEST(ThinRaster, CopiesOpaqueImagesAsDrawImagePaintsThem)
{
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage label(13, 7, format);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                label.setPixel(x, y, qRgb(10 * x, 30 * y, 200));
        // With the painter's shift, (5, 4) shows the whole label and (-6, -3) loses its left and
        // top. (30, 20) is cut on the right and below, and the last two places show nothing.
        for (const QPoint at : {QPoint(5, 4), QPoint(-6, -3), QPoint(30, 20), QPoint(-100000, 50), QPoint(2, 23)}) {
            const PainterSetup setup = [](QPainter& p) {
                p.translate(2, -1);
                // Set after the translation, the clip moves along with it: its first rectangle
                // covers x from 2 to 21 and y from -1 to 10 on the device.
                p.setClipRegion(QRegion(0, 0, 20, 12) + QRegion(25, 5, 10, 20));
            };
            QImage qt = paper(36, 26, format), thin = qt.copy();
            {
                QPainter p(&qt);
                setup(p);
                p.drawImage(at, label);
            }
            QPainter p(&thin);
            setup(p);
            auto t = TThinRaster::of(p);
            // Success is expected even where no pixel is visible, as at (2, 23), where the label
            // misses both clip rectangles.
            ASSERT_TRUE(t && t->copyOpaqueImage(at, label));
            p.end();
            EXPECT_EQ(differing(qt, thin), 0) << "format " << format << " at " << at.x() << "," << at.y();
        }
        QImage other = paper(36, 26, format);
        QPainter p(&other);
        auto t = TThinRaster::of(p);
        ASSERT_TRUE(t);
        // The pixels are still opaque after the conversion; the format alone decides.
        EXPECT_FALSE(t->copyOpaqueImage(QPoint(1, 1), label.convertToFormat(QImage::Format_ARGB32)));
    }
}

TEST(ThinRaster, FollowsTheTranslationOfThePainter)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> u(0, 1);
    for (int t = 0; t < 60; ++t) {
        const QPoint move(int(rng() % 41) - 20, int(rng() % 41) - 20);
        const PainterSetup setup = [&](QPainter& p) {
            p.translate(move);
            // Shifting by -move undoes the translation, so the clip is always the device rectangle
            // that starts at (4, 2) and is 50 by 40 in size.
            p.setClipRect(QRect(4, 2, 50, 40).translated(-move));
        };
        // The same correction puts the centre between (32, 30) and (38, 36) on the device. With
        // radii up to 16 the figure stays inside the 64x60 image, as strokes require, while its
        // lower part can reach beyond the clip.
        const Figure f = roundFigure(32 - move.x() + u(rng) * 6, 30 - move.y() + u(rng) * 6, 6 + u(rng) * 10, 48);
        const Pair fill = fillBoth(f, QBrush(Ink, Patterns[t % 13]), Qt::OddEvenFill, paper(64, 60), setup);
        ASSERT_TRUE(fill.painted);
        EXPECT_EQ(differing(fill.qt, fill.thin), 0) << "case " << t;
        const Pair stroke = strokeBoth(f, true, QPen(Ink, 0), paper(64, 60), setup);
        ASSERT_TRUE(stroke.painted);
        // Outlines of rounded circles get the same allowance of two pixels as in the stroke
        // comparison above, whereas the fill has to match exactly.
        EXPECT_LE(differing(stroke.qt, stroke.thin), 2) << "case " << t;
    }
}

namespace {

// A widget whose painting is given; painted by QWidget::render.
class Canvas : public QWidget {
public:
    // Must be set before the widget is rendered, as calling an empty std::function throws.
    std::function<void(QPainter&)> Paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // During QWidget::render a painter opened on the widget is redirected to the target image.
        QPainter p(this);
        Paint(p);
    }
};

} // namespace

TEST(ThinRaster, PaintsAWidgetRenderedIntoAnImageAtAnOffset)
{
    // QWidget::render moves the painter by the target offset (a device
    // transform) and clips it to the rendered region (a system clip).
    Canvas w;
    w.resize(80, 60);
    const Figure round = roundFigure(38, 27, 14, 48);
    const Figure reaching{QPoint(-30, 10), QPoint(70, -20), QPoint(100, 50), QPoint(20, 90)};
    // Past the widget's edges; inside the image at some offsets.
    const Figure edge{QPoint(-2, 40), QPoint(20, -3), QPoint(84, 12), QPoint(60, 63)};
    // The hole lies across the round figure, which spans x from 24 to 52 and y from 13 to 41, so
    // fill and outline are both cut in their middle.
    const QRegion region = QRegion(0, 0, 80, 60) - QRegion(30, 20, 15, 12);
    auto paint = [&](bool thin) {
        // thin is captured by value, because it is a parameter of the outer lambda and is gone by
        // the time the widget paints.
        return [&, thin](QPainter& p) {
            p.setBrushOrigin(3, 1);
            const QBrush hatch(Ink, Qt::BDiagPattern);
            const QPen outline(QColor(20, 90, 40), 1);
            if (!thin) {
                p.setPen(Qt::NoPen);
                p.setBrush(hatch);
                p.drawPolygon(round.data(), int(round.size()));
                p.drawPolygon(reaching.data(), int(reaching.size()));
                p.setPen(outline);
                p.setBrush(Qt::NoBrush);
                p.drawPolygon(round.data(), int(round.size()));
                p.drawPolygon(edge.data(), int(edge.size()));
                return;
            }
            auto t = TThinRaster::of(p);
            ASSERT_TRUE(t);
            EXPECT_TRUE(t->fillPolygon(round.data(), int(round.size()), hatch, Qt::OddEvenFill));
            EXPECT_TRUE(t->fillPolygon(reaching.data(), int(reaching.size()), hatch, Qt::OddEvenFill));
            EXPECT_TRUE(t->strokePolyline(round.data(), int(round.size()), true, outline));
            // Where it refuses, the caller paints with QPainter.
            if (!t->strokePolyline(edge.data(), int(edge.size()), true, outline)) {
                // At offset (0, 0) the point (-2, 40) is outside the image and this branch draws
                // the outline. At (13, 7) it lands on (11, 47), with the other points inside too.
                // The final picture has to be the same either way.
                p.setPen(outline);
                p.setBrush(Qt::NoBrush);
                p.drawPolygon(edge.data(), int(edge.size()));
            }
        };
    };
    for (QPoint offset : {QPoint(0, 0), QPoint(13, 7), QPoint(3, 29)}) {
        // The image is larger than the widget at each offset, so painting that slips past the
        // widget's area would show up as a difference.
        QImage qtImage = paper(120, 100), thinImage = paper(120, 100);
        w.Paint = paint(false);
        w.render(&qtImage, offset, region);
        w.Paint = paint(true);
        w.render(&thinImage, offset, region);
        EXPECT_EQ(differing(thinImage, qtImage), 0) << offset.x() << "," << offset.y();
        // Two blank images would also be equal, so this makes sure that something was painted.
        EXPECT_NE(differing(qtImage, paper(120, 100)), 0);
    }
}
