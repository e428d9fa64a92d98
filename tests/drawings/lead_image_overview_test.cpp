// A large bilevel page painted much smaller than its size comes from its
// overview: the same picture (within a few grey levels) as averaging every
// pixel, the overview made once, and a changed page painted afresh.
#include "drawings/lead_image.h"
#include "platform/imaging/raster_ops.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// 8192 x 4096 pixels (above the size from which overviews are used): thin
// lines every 100 pixels and a black block.
void LoadLargePage(TQMRLEADImage& image)
{
    QImage page(8192, 4096, QImage::Format_Mono);
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    page.fill(0);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (x % 100 < 2 || y % 100 < 2 || (x > 3000 && x < 3500 && y > 1000 && y < 1300))
                page.setPixel(x, y, 1);
    image.BitmapHdl().Image = page;
    image.BitmapHdl().BitsPerPixel = 8;
    ASSERT_TRUE(image.LEADToBitmap(image.DrawingBitmap()));
}

QImage Paint(TQMRLEADImage& image, int w, int h)
{
    QImage screen(w, h, QImage::Format_RGB32);
    screen.fill(qRgb(255, 0, 255));
    QPainter p(&screen);
    image.PaintCanvas(p, TRect{0, 0, 8192, 4096}, TRect{0, 0, w, h}, TRect{0, 0, w, h});
    return screen;
}

} // namespace

TEST(LeadImageOverviewTest, ShrunkLargePageMatchesTheFullAverage)
{
    TQMRLEADImage image;
    LoadLargePage(image);
    const QImage shown = Paint(image, 512, 256); // 16 page pixels per screen pixel
    const QImage exact =
        platform::imaging::ScaleForDisplay(image.DrawingBitmap(), QPointF(0, 0), QSizeF(16, 16), QSize(512, 256));
    ASSERT_FALSE(exact.isNull());
    int worst = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            worst = std::max(worst, std::abs(qGray(shown.pixel(x, y)) - qGray(exact.pixel(x, y))));
    EXPECT_LE(worst, 2);
    EXPECT_EQ(qGray(shown.pixel(200, 72)), 0) << "inside the block";

    // The page changes (its pixels are new): the next paint shows the change.
    QImage changed = image.DrawingBitmap().copy();
    changed.fill(1);
    image.BitmapHdl().Image = changed;
    ASSERT_TRUE(image.LEADToBitmap(image.DrawingBitmap()));
    const QImage black = Paint(image, 512, 256);
    EXPECT_EQ(qGray(black.pixel(10, 10)), 0);
    EXPECT_EQ(qGray(black.pixel(500, 250)), 0);
}
