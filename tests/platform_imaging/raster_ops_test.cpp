// Operations on a page: quarter turns exact, other angles enlarged and
// filled, resizing and sharpening, grey and colour conversions, and a
// cancelled operation leaving the page as it was.
#include "platform/imaging/colour_reduce.h"
#include "platform/imaging/raster_file.h"
#include "platform/imaging/raster_ops.h"
#include "platform/imaging/raster_save.h"
#include "platform/core/numbers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace platform::imaging;

namespace {

// Runs page operations on small synthetic pages and compares the results with independently
// computed expectations. MakePage turns a grey function into a bilevel, palette or grey store, and
// the tests mostly work on copies of such a page, so the source remains available for comparison.
// Expected values come from coordinate formulas, trigonometry, a brute-force average or a second
// code path. GreyAt lets different stores be compared by brightness. The store limit is shared by
// the whole process, so the test that lowers it must put it back.
BitmapHandle MakePage(QImage::Format format, int w, int h, const std::function<int(int, int)>& grey)
{
    QImage img(w, h, format);
    if (format == QImage::Format_Mono)
        img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // 1 = black, as a G4 scan
    // Dark pixels get index 1, red, and light ones index 0, white. Blue is never used by a pixel,
    // which separates the palette's length, 3, from the number of colours present, 2.
    if (format == QImage::Format_Indexed8)
        img.setColorTable({qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The two indexed stores split at 128: 100 becomes index 1 and 150 becomes index 0.
            // The last branch writes one byte per pixel, so beyond those two formats only an 8-bit
            // one fits.
            const int g = grey(x, y);
            if (format == QImage::Format_Mono)
                img.setPixel(x, y, g < 128 ? 1 : 0);
            else if (format == QImage::Format_Indexed8)
                img.setPixel(x, y, g < 128 ? 1 : 0);
            else
                img.scanLine(y)[x] = uchar(g);
        }
    BitmapHandle page;
    page.Image = img;
    page.BitsPerPixel = 8;
    // The two resolutions differ so that a quarter turn has to show them swapped.
    page.XResolution = 200;
    page.YResolution = 100;
    return page;
}

// A 3 by 2 block at the top left and a single pixel at the far corner of a 10 by 5 page. No turn
// or mirroring maps this onto itself, so a wrong direction cannot pass.
int Corner(int x, int y) { return (x < 3 && y < 2) || (x == 9 && y == 4) ? 0 : 255; }

TEST(RasterOpsTest, QuarterTurnsMovePixelsExactly)
{
    for (QImage::Format f : {QImage::Format_Mono, QImage::Format_Grayscale8, QImage::Format_Indexed8}) {
        SCOPED_TRACE(int(f));
        const BitmapHandle original = MakePage(f, 10, 5, Corner);
        struct Case {
            int angle;
            std::function<QPoint(int, int)> to; // where source pixel (x, y) lands
        };
        // Angles are in hundredths of a degree, clockwise when positive. At 9000 the source pixel
        // (0, 0) lands on (4, 0), the top right of the 5 by 10 result, and (9, 4) lands on (0, 9).
        // 27000 and -9000 must agree.
        const Case cases[] = {
            {9000, [](int x, int y) { return QPoint(4 - y, x); }},
            {18000, [](int x, int y) { return QPoint(9 - x, 4 - y); }},
            {27000, [](int x, int y) { return QPoint(y, 9 - x); }},
            {-9000, [](int x, int y) { return QPoint(y, 9 - x); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.angle);
            BitmapHandle page = original;
            ASSERT_EQ(RotateBitmap(page, c.angle, qRgb(0, 0, 0)), kSuccess);
            EXPECT_EQ(page.Image.format(), f) << "a quarter turn keeps the store";
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 10; ++x) {
                    const QPoint p = c.to(x, y);
                    ASSERT_EQ(GreyAt(page.Image, p.x(), p.y()), GreyAt(original.Image, x, y));
                }
            // The remainder is zero for 18000 only, where the axes keep their roles and the
            // horizontal resolution stays 200. The other three swap it to 100.
            const bool quarter = c.angle % 18000 != 0;
            EXPECT_EQ(page.XResolution, quarter ? 100 : 200);
        }
        // Rounding or an off-by-one shift would add up over four turns; the image must come back
        // identical.
        BitmapHandle page = original;
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(RotateBitmap(page, 9000, 0), kSuccess);
        EXPECT_EQ(page.Image, original.Image);
    }
}

TEST(RasterOpsTest, OtherAnglesEnlargeTheCanvasAndFillIt)
{
    struct Case {
        int angle;
        int w, h;
    };
    // At 3000 a 40 by 20 page needs 40 x 0.866 + 20 x 0.5 = 44.6, so 45 columns, and 40 x 0.5 + 20
    // x 0.866 = 37.3, so 37 rows.
    for (const Case c : {Case{3000, 40, 20}, Case{-4500, 40, 20}, Case{12000, 31, 17}, Case{100, 50, 50}}) {
        SCOPED_TRACE(c.angle);
        BitmapHandle page = MakePage(QImage::Format_Mono, c.w, c.h, [](int, int) { return 0; }); // all black
        ASSERT_EQ(RotateBitmap(page, c.angle, qRgb(255, 255, 255)), kSuccess);
        const double a = c.angle / 100.0 * M_PI / 180.0;
        const int ew = platform::RoundToInt(c.w * std::abs(std::cos(a)) + c.h * std::abs(std::sin(a)));
        const int eh = platform::RoundToInt(c.w * std::abs(std::sin(a)) + c.h * std::abs(std::cos(a)));
        EXPECT_EQ(page.Width(), ew);
        EXPECT_EQ(page.Height(), eh);
        EXPECT_EQ(page.Image.format(), QImage::Format_Grayscale8) << "grey levels appear";
        EXPECT_EQ(page.BitsPerPixel, 8);
        EXPECT_EQ(GreyAt(page.Image, page.Width() / 2, page.Height() / 2), 0) << "the picture stays centred";
        // The one-degree case is left out: it shifts the page corner by less than a pixel, so (0,
        // 0) may still mix page and fill.
        if (c.angle % 9000 > 1000 || c.angle % 9000 < -1000) {
            EXPECT_EQ(GreyAt(page.Image, 0, 0), 255) << "an uncovered corner gets the fill";
        }
    }
    // Clockwise on screen: a mark at the top right moves towards the bottom right.
    BitmapHandle page = MakePage(QImage::Format_Grayscale8, 41, 41,
                                 [](int x, int y) { return x >= 35 && y <= 5 ? 0 : 255; });
    // The canvas grows to 58 by 58. A clockwise turn brings the top right mark to the middle of
    // the right edge; an anticlockwise one would put it at the middle of the top, which the second
    // check expects to be white.
    ASSERT_EQ(RotateBitmap(page, 4500, qRgb(255, 255, 255)), kSuccess);
    const int w = page.Width();
    EXPECT_EQ(GreyAt(page.Image, w - 4, w / 2), 0);
    EXPECT_EQ(GreyAt(page.Image, w / 2, 3), 255);

    // A palette page keeps its palette; the fill gets an entry.
    BitmapHandle pal = MakePage(QImage::Format_Indexed8, 20, 10, [](int x, int) { return x < 10 ? 0 : 255; });
    // White, red and the green fill make exactly three colours, so the turn may not blend
    // neighbours into new ones. The unused blue entry is not counted.
    ASSERT_EQ(RotateBitmap(pal, 1000, qRgb(0, 255, 0)), kSuccess);
    EXPECT_EQ(pal.Image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(pal.Image.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(BitmapColorCount(pal), 3);
}

TEST(RasterOpsTest, CancelLeavesThePageAsItWas)
{
    using Op = std::function<int(BitmapHandle&, const ProgressFn&)>;
    const std::pair<const char*, Op> ops[] = {
        {"rotate", [](BitmapHandle& p, const ProgressFn& f) { return RotateBitmap(p, 1500, 0, f); }},
        {"quarter", [](BitmapHandle& p, const ProgressFn& f) { return RotateBitmap(p, 9000, 0, f); }},
        {"size", [](BitmapHandle& p, const ProgressFn& f) { return SizeBitmap(p, 13, 7, 2, f); }},
        {"sharpen", [](BitmapHandle& p, const ProgressFn& f) { return SharpenBitmap(p, 200, f); }},
    };
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        BitmapHandle page = MakePage(QImage::Format_Mono, 30, 20, Corner);
        const QImage before = page.Image;
        std::vector<int> seen;
        // The name is a C string, so it is wrapped to compare text rather than pointers. With 0
        // the callback refuses at its first call; with 40 it goes on at 39 and refuses from 40
        // upwards.
        const int cancelAt = std::string(name) == "quarter" ? 0 : 40;
        const int code = op(page, [&](int percent) {
            seen.push_back(percent);
            return percent < cancelAt || cancelAt == 0 ? cancelAt != 0 : false;
        });
        EXPECT_EQ(code, kUserAbort);
        // The saved copy shares the page's pixels, so writing to the page or replacing its image
        // would change the key. This catches work done in place and undone again, which comparing
        // pixels would miss.
        EXPECT_EQ(page.Image.cacheKey(), before.cacheKey());
        EXPECT_EQ(page.Image, before);
        ASSERT_FALSE(seen.empty());
        // Reported progress may repeat a value but never go back.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

        std::vector<int> all;
        // Reuses the page from the cancelled run, which must still be fit for a full one. The last
        // report has to be exactly 100.
        ASSERT_EQ(op(page, [&](int percent) { all.push_back(percent); return true; }), kSuccess);
        EXPECT_EQ(all.back(), 100);
    }
}

TEST(RasterOpsTest, ResizeNearestKeepsTheStoreAndResampleAverages)
{
    BitmapHandle page = MakePage(QImage::Format_Mono, 8, 8, [](int x, int) { return x % 2 ? 255 : 0; });
    BitmapHandle nearest = page;
    // Doubling the width makes source column x cover columns 2x and 2x + 1. Column 0 is therefore
    // black, and column 2 comes from the white source column 1.
    ASSERT_EQ(SizeBitmap(nearest, 16, 4, 0), kSuccess);
    EXPECT_EQ(nearest.Image.format(), QImage::Format_Mono);
    EXPECT_EQ(GreyAt(nearest.Image, 0, 0), 0);
    EXPECT_EQ(GreyAt(nearest.Image, 2, 0), 255);

    BitmapHandle averaged = page;
    // Each result pixel covers one black and one white column, so its average is 127.5, and either
    // rounding is accepted. Bilevel cannot hold that value, hence the change of store.
    ASSERT_EQ(SizeBitmap(averaged, 4, 4, 2), kSuccess);
    EXPECT_EQ(averaged.Image.format(), QImage::Format_Grayscale8);
    EXPECT_NEAR(GreyAt(averaged.Image, 1, 1), 128, 1) << "thin lines become grey, not lost";

    BitmapHandle larger = page;
    ASSERT_EQ(SizeBitmap(larger, 32, 32, 2), kSuccess);
    EXPECT_EQ(larger.Width(), 32);
    EXPECT_EQ(SizeBitmap(larger, 0, 5, 0), kInvalidParameter);
    BitmapHandle none;
    EXPECT_EQ(SizeBitmap(none, 5, 5, 0), kNoBitmap);
}

// A size or turn from a stored factor or angle cannot make a page beyond the
// limit of a loaded one.
TEST(RasterOpsTest, ResizeAndTurnStopAtThePageLimit)
{
    // The destructor runs even when a failed assertion leaves the test early, so the small limit
    // cannot spill over into later tests.
    struct Restore {
        ~Restore() { SetMaxStoreBytes(0); }
    } restore;
    // The limit is 10000 bytes. The 80 by 80 grey page takes 6400 and fits, while 800 by 80 would
    // take 64000.
    SetMaxStoreBytes(100 * 100);
    const BitmapHandle page = MakePage(QImage::Format_Grayscale8, 80, 80, [](int x, int) { return x; });
    BitmapHandle sized = page;
    EXPECT_EQ(SizeBitmap(sized, 800, 80, 2), kNoMemory);
    EXPECT_EQ(SizeBitmap(sized, 800, 80, 0), kNoMemory);
    EXPECT_EQ(sized.Image, page.Image);
    // Exactly 10000 bytes, so the limit itself is still allowed. The two refusals before it left
    // the page at 80 by 80.
    EXPECT_EQ(SizeBitmap(sized, 100, 100, 2), kSuccess);

    BitmapHandle turned = page;
    EXPECT_EQ(RotateBitmap(turned, 4500, qRgb(255, 255, 255)), kNoMemory); // 113 x 113
    EXPECT_EQ(turned.Image, page.Image);
    EXPECT_EQ(RotateBitmap(turned, 500, qRgb(255, 255, 255)), kSuccess);   // 87 x 87
    // Turns the 87 by 87 result of the previous call, whose size does not change.
    EXPECT_EQ(RotateBitmap(turned, 9000, qRgb(255, 255, 255)), kSuccess);
}

TEST(RasterOpsTest, SharpenRaisesEdgeContrastAndNegativeBlurs)
{
    auto step = [](int x, int) { return x < 5 ? 100 : 150; };
    BitmapHandle sharp = MakePage(QImage::Format_Grayscale8, 10, 5, step);
    // Sharpening overshoots on both sides of the step between columns 4 and 5. Column 1 is far
    // enough from it to see only equal neighbours and must keep its exact value.
    ASSERT_EQ(SharpenBitmap(sharp, 100), kSuccess);
    EXPECT_LT(GreyAt(sharp.Image, 4, 2), 100);
    EXPECT_GT(GreyAt(sharp.Image, 5, 2), 150);
    EXPECT_EQ(GreyAt(sharp.Image, 1, 2), 100) << "flat areas stay";

    BitmapHandle blur = MakePage(QImage::Format_Grayscale8, 10, 5, step);
    // A negative amount pulls the two sides of the step towards each other.
    ASSERT_EQ(SharpenBitmap(blur, -1000), kSuccess);
    EXPECT_GT(GreyAt(blur.Image, 4, 2), 100);
    EXPECT_LT(GreyAt(blur.Image, 5, 2), 150);

    BitmapHandle pal = MakePage(QImage::Format_Indexed8, 10, 5, step);
    // New shades have no place in a palette page, so the table must keep its three entries.
    ASSERT_EQ(SharpenBitmap(pal, 300), kSuccess);
    EXPECT_EQ(pal.Image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(pal.Image.colorCount(), 3);
}

TEST(RasterOpsTest, GreyColourCountAndDepthChanges)
{
    BitmapHandle pal = MakePage(QImage::Format_Indexed8, 10, 5, Corner);
    EXPECT_FALSE(IsGrayScaleBitmap(pal));
    EXPECT_EQ(BitmapColorCount(pal), 2);
    ASSERT_EQ(GrayScaleBitmap(pal, 8), kSuccess);
    EXPECT_TRUE(IsGrayScaleBitmap(pal));
    EXPECT_EQ(pal.Image.format(), QImage::Format_Grayscale8);
    // Qt weighs red, green and blue by 11, 16 and 5 out of 32, so pure red becomes 255 x 11 / 32 =
    // 87.
    EXPECT_EQ(GreyAt(pal.Image, 0, 0), qGray(qRgb(255, 0, 0)));
    EXPECT_EQ(GrayScaleBitmap(pal, 16), kBitsPerPixelError);

    BitmapHandle mono = MakePage(QImage::Format_Mono, 10, 5, Corner);
    EXPECT_EQ(BitmapColorCount(mono), 2);
    // Ten pixels end partway through the second byte, and QImage does not initialise the bits
    // after them. Counting whole bytes could report a second colour on an all-white page.
    BitmapHandle blank = MakePage(QImage::Format_Mono, 10, 5, [](int, int) { return 255; });
    EXPECT_EQ(BitmapColorCount(blank), 1) << "padding bits do not count";

    // The conversions run in a chain, each starting from the store the last one left. Pure black
    // and white survive all of them, so the corner must still be black at the end.
    ASSERT_EQ(ColorResBitmap(mono, 24), kSuccess);
    EXPECT_EQ(mono.BitsPerPixel, 24);
    EXPECT_EQ(mono.Image.format(), QImage::Format_RGB888);
    ASSERT_EQ(ColorResBitmap(mono, 8), kSuccess);
    EXPECT_EQ(mono.Image.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(ColorResBitmap(mono, 1), kSuccess);
    EXPECT_EQ(mono.Image.format(), QImage::Format_Mono);
    EXPECT_EQ(GreyAt(mono.Image, 0, 0), 0);
    EXPECT_EQ(ColorResBitmap(mono, 4), kBitsPerPixelError);
    BitmapHandle none;
    // An empty page gives -1 here, as the result is a count, while the turn reports kNoBitmap.
    EXPECT_EQ(BitmapColorCount(none), -1);
    EXPECT_EQ(RotateBitmap(none, 100, 0), kNoBitmap);
}

TEST(RasterOpsTest, PaletteBuilderKeepsExactColoursUpTo256)
{
    PaletteBuilder b;
    std::vector<QRgb> row;
    // The red part equals i, so all 256 colours differ and fill a one-byte index completely.
    for (int i = 0; i < 256; ++i)
        row.push_back(qRgb(i, 255 - i, (i * 7) & 255));
    b.AddRow(row.data(), int(row.size()));
    // Rows are added first, then the palette is finished, and only then is it read or used for
    // mapping.
    b.Finish();
    EXPECT_FALSE(b.IsGrey());
    ASSERT_EQ(b.Palette().size(), 256);
    std::vector<uchar> out(row.size());
    b.MapRow(row.data(), int(row.size()), out.data());
    // Looks each colour up through its index, so the order of the palette does not matter.
    for (size_t i = 0; i < row.size(); ++i)
        ASSERT_EQ(b.Palette()[out[i]], row[i]);
}

} // namespace

namespace {

// The average of the box of destination pixel (i, j), pixel by pixel.
int BruteAverage(const QImage& src, QPointF o, QSizeF st, int i, int j, int channel)
{
    // Half-open pixel range of one step, clamped to the page and never empty. With origin 17.5 and
    // step 0.4, k = 0 floors both ends to 17 and is widened to 17..18, one pixel. With origin -5
    // and step 2.5, k = 0 gives 0..1, so places beyond the page repeat its edge pixel. As a is at
    // most limit - 1, the lower bound a + 1 never exceeds the upper one, as std::clamp requires.
    auto range = [](double origin, double step, int k, int limit) {
        const int a = std::clamp(int(std::floor(origin + k * step)), 0, limit - 1);
        const int b = std::clamp(int(std::floor(origin + (k + 1) * step)), a + 1, limit);
        return std::pair{a, b};
    };
    const auto [xa, xb] = range(o.x(), st.width(), i, src.width());
    const auto [ya, yb] = range(o.y(), st.height(), j, src.height());
    double sum = 0;
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x) {
            const QRgb c = src.pixel(x, y);
            sum += channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : channel == 2 ? qBlue(c) : qGray(c);
        }
    // Neither range is empty, so the divisor is at least 1.
    return int(std::lround(sum / ((xb - xa) * (yb - ya))));
}

TEST(RasterOpsTest, DisplayScalingAveragesLikeABruteForceBoxFilter)
{
    // Pages of each store with ink on a few scattered pixels, rows and
    // columns; stores whose bit 1 is the paper and whose bit 1 is the ink.
    auto ink = [](int x, int y) { return x % 37 == 3 || y % 23 == 5 || (x * 7 + y * 13) % 97 == 0; };
    std::vector<BitmapHandle> pages = {MakePage(QImage::Format_Mono, 301, 203, [&](int x, int y) {
                                           return ink(x, y) ? 0 : 255;
                                       }),
                                       MakePage(QImage::Format_Grayscale8, 301, 203,
                                                [&](int x, int y) { return ink(x, y) ? 30 : (x + y) % 256; }),
                                       MakePage(QImage::Format_Indexed8, 301, 203,
                                                [&](int x, int y) { return ink(x, y) ? 0 : 255; })};
    // Swapping the colour table and then flipping the bits cancel out: the picture is the same,
    // but bit 1 now means white. Doing just one of them would give a negative.
    BitmapHandle inverted = pages[0];
    inverted.Image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    inverted.Image.invertPixels();
    pages.push_back(inverted);
    struct View {
        QPointF origin;
        QSizeF step;
        QSize size;
    };
    // Origin and step are in page pixels and size is in output pixels. In the first view 301 / 40
    // gives about 7.5 columns for each output pixel. The last view runs off the right and bottom
    // edges only: 250 + 40 x 1.7 = 318, past column 300.
    const View views[] = {
        {{0, 0}, {301.0 / 40, 203.0 / 27}, {40, 27}},  // fit, shrinking
        {{64, 10}, {1, 1}, {120, 90}},                   // 100 %
        {{17.5, 3.25}, {0.4, 0.4}, {50, 40}},            // enlarged
        {{-5, -5}, {2.5, 3}, {130, 80}},                 // reaching beyond the page
        {{250, 150}, {1.7, 1.3}, {40, 60}},
    };
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const View& v : views) {
            SCOPED_TRACE(testing::Message() << "page " << p << " view " << v.size.width());
            const QImage out = ScaleForDisplay(pages[p].Image, v.origin, v.step, v.size);
            ASSERT_EQ(out.size(), v.size);
            // An RGB32 result is compared channel by channel. Otherwise it is read as one grey
            // byte per pixel against the average of the source greys, channel 3. The tolerance of
            // 1 leaves room for rounding.
            const bool colour = out.format() == QImage::Format_RGB32;
            for (int j = 0; j < v.size.height(); ++j)
                for (int i = 0; i < v.size.width(); ++i) {
                    if (colour) {
                        for (int ch = 0; ch < 3; ++ch) {
                            const QRgb c = out.pixel(i, j);
                            const int got = ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c);
                            ASSERT_NEAR(got, BruteAverage(pages[p].Image, v.origin, v.step, i, j, ch), 1);
                        }
                    } else {
                        ASSERT_NEAR(out.constScanLine(j)[i], BruteAverage(pages[p].Image, v.origin, v.step, i, j, 3),
                                    1)
                            << i << "," << j;
                    }
                }
        }
    }
    // A default QSize is invalid and must give a null image.
    EXPECT_TRUE(ScaleForDisplay(pages[0].Image, {0, 0}, {1, 1}, QSize()).isNull());
}

} // namespace

namespace {

TEST(RasterOpsTest, GreyTurnsMatchTheGeneralColourTurn)
{
    // The same picture as a bilevel, a grey and an RGB page: the grey pages
    // take the fast path, the RGB page the general one; they must agree.
    auto picture = [](int x, int y) { return (x / 3 + y / 5) % 2 || x == y ? 0 : 255; };
    BitmapHandle mono = MakePage(QImage::Format_Mono, 61, 37, picture);
    BitmapHandle grey = MakePage(QImage::Format_Grayscale8, 61, 37, picture);
    // Starts from the grey page, so the RGB version holds the very same pixels after conversion.
    BitmapHandle rgb = grey;
    ASSERT_EQ(ColorResBitmap(rgb, 24), kSuccess);
    // Covers a hundredth of a degree, both directions, an angle beyond a quarter turn and one just
    // short of a half turn.
    for (int angle : {1, 750, -2000, 4500, 13333, -17999}) {
        SCOPED_TRACE(angle);
        BitmapHandle a = mono, b = grey, c = rgb;
        // The same grey fill goes to all three, so uncovered corners are compared as well as the
        // picture.
        ASSERT_EQ(RotateBitmap(a, angle, qRgb(200, 200, 200)), kSuccess);
        ASSERT_EQ(RotateBitmap(b, angle, qRgb(200, 200, 200)), kSuccess);
        ASSERT_EQ(RotateBitmap(c, angle, qRgb(200, 200, 200)), kSuccess);
        // Sizes are asserted first, because the loops use the RGB page's bounds to read all three
        // images.
        ASSERT_EQ(a.Image.size(), c.Image.size());
        ASSERT_EQ(b.Image.size(), c.Image.size());
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x) {
                ASSERT_NEAR(GreyAt(a.Image, x, y), GreyAt(c.Image, x, y), 2) << x << "," << y;
                ASSERT_NEAR(GreyAt(b.Image, x, y), GreyAt(c.Image, x, y), 2) << x << "," << y;
            }
    }
}

} // namespace
