// Colour line tracing on the raster viewer: the colour conversion, the ink
// test, the trace point near a line at several zooms and at the page edge,
// and AutoTrace with every status on small drawn pages.
#include "drawings/ui/lead_viewer.h"

#include "viewer_test_support.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr TColor kWhite = 0xFFFFFF;

struct Trace : ::testing::Test {
    TQMRLEADImage image;
    TestLEADViewer v;

    // A white RGB page of w x h at `dpi`, drawn on by `draw`.
    void page(int w, int h, int dpi, const std::function<void(QImage&)>& draw)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        draw(img);
        image.BitmapHdl().Image = img;
        image.BitmapHdl().BitsPerPixel = 24;
        image.BitmapHdl().XResolution = dpi;
        image.BitmapHdl().YResolution = dpi;
        image.UpdateDrawingBitmap();
        v.setLEADImage(&image);
    }
    void zoom(double z) { v.setView(TRect{0, 0, 99, 99}, TRect{0, 0, 100, 100}, z); }
    static void hline(QImage& img, int y, int x0, int x1, QRgb c = qRgb(0, 0, 0))
    {
        for (int x = x0; x <= x1; ++x)
            img.setPixel(x, y, c);
    }
    static void vline(QImage& img, int x, int y0, int y1, QRgb c = qRgb(0, 0, 0))
    {
        for (int y = y0; y <= y1; ++y)
            img.setPixel(x, y, c);
    }
    const TPoint none{TQMRLEADViewer::kNoTracePoint, TQMRLEADViewer::kNoTracePoint};
};

} // namespace

TEST(TraceColour, RGBToHSVFollowsItsArithmetic)
{
    struct Case {
        TColor c;
        double hue, sat, val;
    };
    const Case cases[] = {
        {0xFFFFFF, 300, 0, 100},            // white: a grey
        {0x000000, 300, 0, 0},
        {0x808080, 300, 0, 128 * 100.0 / 255},
        {0x0000FF, 0, 100, 100},            // red (low byte)
        {0x00FF00, 120, 100, 100},
        {0xFF0000, 240, 100, 100},
        {0x00FFFF, 60, 100, 100},           // yellow
        {0xFF00FF, 300, 100, 100},          // magenta: red is the maximum first
        {0x0080FF, 128.0 / 255 * 60, 100, 100},
        {0x402010, (4 + (16 - 32) / 48.0) * 60, 48 * 100.0 / 64, 64 * 100.0 / 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        const THSV h = TQMRLEADViewer::RGBToHSV(c.c);
        EXPECT_NEAR(h.Hue, c.hue, 1e-9);
        EXPECT_NEAR(h.Sat, c.sat, 1e-9);
        EXPECT_NEAR(h.Val, c.val, 1e-9);
    }
}

TEST_F(Trace, InkDiffersFromTheBackgroundByMoreThanAHalf)
{
    struct Case {
        QRgb pixel;
        TColor background;
        bool ink;
    };
    const Case cases[] = {
        {qRgb(0, 0, 0), kWhite, true},
        {qRgb(128, 128, 128), kWhite, false}, // 0.498
        {qRgb(127, 127, 127), kWhite, true},  // 0.502
        {qRgb(224, 224, 224), kWhite, false},
        {qRgb(255, 0, 0), kWhite, true},      // hue and saturation
        {qRgb(255, 255, 255), 0x000000, true},
        {qRgb(250, 0, 0), 0x0000FF, false},   // red on red
    };
    zoom(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        page(20, 20, 100, [&](QImage& img) { img.setPixel(11, 10, c.pixel); });
        image.BitmapHdl().Image.fill(platform::ColorToQColor(c.background));
        image.BitmapHdl().Image.setPixel(11, 10, c.pixel);
        EXPECT_EQ(v.FindTracePoint(10, 10, c.background), c.ink ? TPoint(11, 10) : none);
        EXPECT_EQ(v.FindTracePoint(11, 10, c.background), none); // on ink, or nothing near
        const THSV bg = TQMRLEADViewer::RGBToHSV(c.background);
        EXPECT_EQ(v.BackgroundHSV().Val, bg.Val);
    }
}

TEST_F(Trace, FindTracePointSearchesNineScreenPixelsAtEveryZoom)
{
    page(60, 60, 100, [](QImage& img) { vline(img, 30, 0, 59); });
    struct Case {
        double zoom;
        double x, y;
        TPoint expected;
    };
    const Case cases[] = {
        {1, 22, 10, {30, 2}},     // ring 8: the row above is searched first
        {1, 20, 10, {-1, -1}},    // ten pixels away: beyond nine rings
        {0.5, 20, 10, {30, 0}},   // 18 rings
        {2, 27, 10, {30, 7}},     // round(4.5) = 4 rings
        {2, 25, 10, {-1, -1}},
        {9, 29.4, 20.6, {30, 20}}, // one ring; the point rounds to (29, 21)
        {0, 29, 20, {-1, -1}},     // no zoom: no ring
        {-1, 29, 20, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        zoom(c.zoom);
        const TPoint got = v.FindTracePoint(c.x, c.y, kWhite);
        EXPECT_EQ(got, c.expected.x() < 0 ? none : c.expected);
    }
    // At the page's edge the rings reach outside the page without reading it.
    page(10, 10, 100, [](QImage& img) { img.setPixel(3, 0, qRgb(0, 0, 0)); });
    zoom(0.0001);
    EXPECT_EQ(v.FindTracePoint(0, 0, kWhite), TPoint(3, 0));
    EXPECT_EQ(v.FindTracePoint(9, 9, kWhite), TPoint(3, 0));
    image.BitmapHdl().Image = QImage();
    EXPECT_EQ(v.FindTracePoint(0, 0, kWhite), none);
}

TEST_F(Trace, AutoTraceFollowsALineToItsEnd)
{
    page(100, 100, 20, [](QImage& img) { hline(img, 50, 10, 90); });
    TPointDynArray pts;
    // Step 20 / 4 = 5 pixels; the start and end lie a little off the line.
    EXPECT_EQ(v.AutoTrace(MakeRealPoint(10, 52), MakeRealPoint(30, 52), MakeRealPoint(90, 47), 4, kWhite, pts), 0);
    ASSERT_GE(pts.size(), 3u);
    // Ring 2 about (10, 52): the row below is empty, the right column holds (12, 50).
    EXPECT_EQ(pts.front(), TPoint(12, 50));
    // Ring 3 about (90, 47): the row below comes first, from the left.
    EXPECT_EQ(pts.back(), TPoint(87, 50));
    for (std::size_t i = 1; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].y(), 50);
        EXPECT_GT(pts[i].x(), pts[i - 1].x());
        if (i + 1 < pts.size()) {
            EXPECT_GT(pts[i].x() - pts[i - 1].x(), 5);
        }
    }
    // Towards the other side first: the same line from its far end.
    EXPECT_EQ(v.AutoTrace(MakeRealPoint(90, 50), MakeRealPoint(0, 50), MakeRealPoint(10, 50), 4, kWhite, pts), 0);
    EXPECT_EQ(pts.front(), TPoint(90, 50));
    EXPECT_EQ(pts.back(), TPoint(10, 50));
}

TEST_F(Trace, AutoTraceStatusesLeaveOrWriteThePath)
{
    page(100, 100, 20, [](QImage& img) {
        hline(img, 50, 10, 90);
        img.setPixel(20, 10, qRgb(0, 0, 0)); // a lone dot
    });
    const TPointDynArray kept{TPoint(7, 7)};
    struct Case {
        const char* name;
        TQMRRealPoint start, dir, end;
        int res;
        int status;
        bool keeps;
    };
    const Case cases[] = {
        {"no ink at the start", {50, 30}, {60, 30}, {90, 50}, 4, 1, true},
        {"no ink at the end", {10, 50}, {20, 50}, {50, 80}, 4, 2, true},
        {"a dot leads nowhere", {20, 10}, {30, 10}, {90, 50}, 4, 3, false},
        {"a trace resolution below 1", {10, 50}, {20, 50}, {90, 50}, 0, 4, true},
        {"a zero step needs ink at the start", {10, 51}, {20, 51}, {90, 50}, 100, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPointDynArray pts = kept;
        EXPECT_EQ(v.AutoTrace(c.start, c.dir, c.end, c.res, kWhite, pts), c.status);
        if (c.keeps)
            EXPECT_EQ(pts, kept);
        else
            EXPECT_TRUE(pts.empty());
    }
    TQMRLEADImage empty;
    v.setLEADImage(&empty);
    TPointDynArray pts = kept;
    EXPECT_EQ(v.AutoTrace(MakeRealPoint(1, 1), MakeRealPoint(2, 1), MakeRealPoint(3, 1), 1, kWhite, pts), 4);
    EXPECT_EQ(pts, kept);
}

TEST_F(Trace, AZeroStepWritesEveryPoint)
{
    page(100, 100, 20, [](QImage& img) { hline(img, 50, 10, 30); });
    TPointDynArray pts;
    EXPECT_EQ(v.AutoTrace(MakeRealPoint(10, 50), MakeRealPoint(20, 50), MakeRealPoint(30, 50), 100, kWhite, pts), 0);
    EXPECT_EQ(pts, (TPointDynArray{{10, 50}, {14, 50}, {18, 50}, {22, 50}, {26, 50}, {30, 50}}));
}

TEST_F(Trace, AClosedFigureIsFollowedAroundBeforeItArrives)
{
    page(100, 100, 20, [](QImage& img) {
        hline(img, 20, 20, 80);
        hline(img, 80, 20, 80);
        vline(img, 20, 20, 80);
        vline(img, 80, 20, 80);
    });
    TPointDynArray pts;
    EXPECT_EQ(v.AutoTrace(MakeRealPoint(30, 20), MakeRealPoint(40, 20), MakeRealPoint(28, 20), 4, kWhite, pts), 0);
    ASSERT_GE(pts.size(), 8u);
    EXPECT_EQ(pts.front(), TPoint(30, 20));
    EXPECT_EQ(pts.back(), TPoint(28, 20));
    // It went round: the far corner was reached.
    EXPECT_TRUE(std::any_of(pts.begin(), pts.end(), [](const TPoint& p) { return p.x() >= 76 && p.y() >= 76; }));
}

TEST_F(Trace, APathThatRunsIntoItselfOrGrowsTooLongEndsWithItsPathSoFar)
{
    // A loop with the end on a separate dot: the trace comes round again.
    page(100, 100, 20, [](QImage& img) {
        hline(img, 20, 20, 60);
        hline(img, 60, 20, 60);
        vline(img, 20, 20, 60);
        vline(img, 60, 20, 60);
        img.setPixel(90, 90, qRgb(0, 0, 0));
    });
    TPointDynArray pts;
    EXPECT_EQ(v.AutoTrace(MakeRealPoint(30, 20), MakeRealPoint(40, 20), MakeRealPoint(90, 90), 4, kWhite, pts), 3);
    EXPECT_GE(pts.size(), 4u);
    EXPECT_EQ(pts.back(), TPoint(90, 90));

    // A serpentine of 50 rows: far more than 10001 points, end unreachable.
    page(1000, 530, 8, [](QImage& img) {
        for (int k = 1; k <= 50; ++k) {
            hline(img, 10 * k, 5, 995);
            if (k < 50)
                vline(img, k % 2 ? 995 : 5, 10 * k, 10 * (k + 1));
        }
        img.setPixel(990, 525, qRgb(0, 0, 0));
    });
    EXPECT_EQ(v.AutoTrace(MakeRealPoint(5, 10), MakeRealPoint(50, 10), MakeRealPoint(990, 525), 1, kWhite, pts), 4);
    EXPECT_GT(pts.size(), 1000u);
    EXPECT_EQ(pts.front(), TPoint(5, 10));
    EXPECT_EQ(pts.back(), TPoint(990, 525));
}
