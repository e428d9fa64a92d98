// The window that shows a raster image on its own.
#include "drawings/ui/lead_image_view.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(LeadImageViewTest, ShowsThePageWithItsProportionsAndRepaintsOnRequest)
{
    TQMRLEADImageView view(std::make_unique<TQMRLEADImage>());
    view.resize(200, 200);
    TQMRLEADImage& image = view.Image();
    image.setColor(platform::MakeColor(0, 0, 255));
    QImage page(101, 51, QImage::Format_Grayscale8);
    page.fill(0);
    image.BitmapHdl().Image = page;
    image.BitmapHdl().BitsPerPixel = 8;
    image.UpdateDrawingBitmap();
    EXPECT_TRUE(image.ForceRepaint());

    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixel(100, 40), qRgb(0, 0, 0));       // the page, 200 x 100
    EXPECT_EQ(shown.pixel(100, 150), qRgb(0, 0, 255));    // below it, the control's colour
}
