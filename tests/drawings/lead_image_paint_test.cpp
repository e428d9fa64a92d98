// Painting the drawing bitmap: the picture goes into the destination, the
// rest of the client area gets the control's colour, exactly, and a page
// shrunk to fit keeps its thin lines.
#include "common/test_paint_device.h"
#include "drawings/lead_image.h"

#include <QPaintEngine>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

struct Op {
    enum Kind { Fill, Image } kind;
    QRect rect;
    QColor colour;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& st) override
    {
        if (st.state() & DirtyBrush)
            fBrush = st.brush();
    }
    void drawRects(const QRectF* r, int n) override
    {
        for (int i = 0; i < n; ++i)
            ops.push_back({Op::Fill, r[i].toRect(), fBrush.color()});
    }
    void drawRects(const QRect* r, int n) override
    {
        for (int i = 0; i < n; ++i)
            ops.push_back({Op::Fill, r[i], fBrush.color()});
    }
    void drawImage(const QRectF& target, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        ops.push_back({Op::Image, target.toRect(), {}});
    }
    void drawPixmap(const QRectF& target, const QPixmap&, const QRectF&) override
    {
        ops.push_back({Op::Image, target.toRect(), {}});
    }
    std::vector<Op> ops;

private:
    QBrush fBrush;
};

using Device = testsupport::TestPaintDevice<RecordingEngine>;

// A page of w x h pixels; `black(x, y)` marks black pixels of a bilevel page.
void LoadPage(TQMRLEADImage& image, int w, int h, const std::function<bool(int, int)>& black)
{
    QImage page(w, h, QImage::Format_Mono);
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            page.setPixel(x, y, black(x, y) ? 1 : 0);
    image.BitmapHdl().Image = page;
    image.BitmapHdl().BitsPerPixel = 8;
    ASSERT_TRUE(image.LEADToBitmap(image.DrawingBitmap()));
}

TEST(LeadImagePaintTest, TheClientAreaOutsideTheDestinationIsFilledExactly)
{
    TQMRLEADImage image;
    image.setColor(platform::MakeColor(0, 255, 0));
    LoadPage(image, 100, 60, [](int, int) { return true; });
    const TRect C{0, 0, 200, 100}, D{50, 20, 150, 80}, S{0, 0, 100, 60};

    Device device(200, 100);
    {
        QPainter p(&device);
        image.PaintCanvas(p, S, D, C);
    }
    std::vector<QRect> fills;
    for (const Op& op : device.ops()) {
        if (op.kind == Op::Fill) {
            EXPECT_EQ(op.colour, QColor(0, 255, 0));
            fills.push_back(op.rect);
        } else {
            EXPECT_EQ(op.rect, QRect(50, 20, 100, 60)) << "the picture fills the destination";
        }
    }
    const std::vector<QRect> expected = {QRect(0, 0, 50, 100), QRect(150, 0, 50, 100), QRect(0, 0, 200, 20),
                                         QRect(0, 80, 200, 20)};
    EXPECT_EQ(fills, expected);

    // On real pixels: every client pixel outside D is the colour, every pixel
    // inside D the picture, none left stale.
    QImage screen(200, 100, QImage::Format_RGB32);
    screen.fill(qRgb(255, 0, 255));
    {
        QPainter p(&screen);
        image.PaintCanvas(p, S, D, C);
    }
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 50 && x < 150 && y >= 20 && y < 80;
            ASSERT_EQ(screen.pixel(x, y), inside ? qRgb(0, 0, 0) : qRgb(0, 255, 0)) << x << "," << y;
        }
}

TEST(LeadImagePaintTest, SourceBeyondTheBitmapPaintsTheColour)
{
    TQMRLEADImage image;
    image.setColor(platform::clWhite);
    LoadPage(image, 100, 60, [](int, int) { return true; });
    struct Case {
        const char* name;
        TRect S;
        QRect fill;     // the strip for the part beyond the bitmap
        QRect picture;  // where the picture is painted
    };
    const TRect C{0, 0, 200, 120};
    const Case cases[] = {
        {"left", {-100, 0, 100, 60}, QRect(0, 0, 100, 120), QRect(100, 0, 100, 120)},
        {"top", {0, -60, 100, 60}, QRect(0, 0, 200, 60), QRect(0, 60, 200, 60)},
        {"right", {0, 0, 200, 60}, QRect(100, 0, 100, 120), QRect(0, 0, 100, 120)},
        {"bottom", {0, 0, 100, 120}, QRect(0, 60, 200, 60), QRect(0, 0, 200, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device device(200, 120);
        {
            QPainter p(&device);
            image.PaintCanvas(p, c.S, C, C);
        }
        bool sawFill = false;
        for (const Op& op : device.ops()) {
            if (op.kind == Op::Image)
                EXPECT_EQ(op.rect, c.picture);
            else
                sawFill = sawFill || op.rect == c.fill;
        }
        EXPECT_TRUE(sawFill);
        QImage screen(200, 120, QImage::Format_RGB32);
        screen.fill(qRgb(255, 0, 255));
        {
            QPainter p(&screen);
            image.PaintCanvas(p, c.S, C, C);
        }
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(screen.pixel(x, y), c.picture.contains(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                    << x << "," << y;
    }
}

TEST(LeadImagePaintTest, OwnPaintKeepsProportionsAndFitKeepsThinLines)
{
    TQMRLEADImage image;
    image.setColor(platform::clWhite);
    // A 1000 x 500 sheet with one 1-pixel vertical line.
    LoadPage(image, 1000, 500, [](int x, int) { return x == 500; });
    QImage screen(200, 200, QImage::Format_RGB32);
    screen.fill(qRgb(255, 0, 255));
    {
        QPainter p(&screen);
        image.Paint(p, TRect{0, 0, 200, 200});
    }
    // Destination 200 x 100; the strip below it is filled.
    EXPECT_EQ(screen.pixel(10, 150), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(10, 99), qRgb(255, 255, 255));
    // At a fifth of the size the line averages to a visible grey.
    const int grey = qGray(screen.pixel(100, 50));
    EXPECT_LT(grey, 240);
    EXPECT_GT(grey, 150);
    EXPECT_EQ(screen.pixel(90, 50), qRgb(255, 255, 255));
}

TEST(LeadImagePaintTest, PaintDCPaintsThePageItself)
{
    TQMRLEADImage image;
    LoadPage(image, 10, 10, [](int x, int) { return x < 5; });
    QImage screen(20, 20, QImage::Format_RGB32);
    screen.fill(qRgb(255, 0, 255));
    {
        QPainter p(&screen);
        EXPECT_TRUE(image.PaintDC(p, TRect{0, 0, 10, 10}, TRect{0, 0, 20, 20}, TRect{}));
    }
    EXPECT_EQ(screen.pixel(9, 3), qRgb(0, 0, 0));
    EXPECT_EQ(screen.pixel(10, 3), qRgb(255, 255, 255));
    image.FreeBitmap();
    QPainter p(&screen);
    EXPECT_FALSE(image.PaintDC(p, TRect{0, 0, 10, 10}, TRect{0, 0, 20, 20}, TRect{}));
}

} // namespace

TEST(LeadImagePaintTest, PaintingTheSameViewAgainShowsAChangedBitmap)
{
    // The scaled picture is kept between paints of the same view; a change
    // of the bitmap (or of the view) scales it anew.
    TQMRLEADImage image;
    LoadPage(image, 100, 60, [](int, int) { return true; });
    const TRect C{0, 0, 50, 30}, S{0, 0, 100, 60};
    auto paint = [&](const TRect& D) {
        QImage screen(50, 30, QImage::Format_RGB32);
        screen.fill(qRgb(255, 0, 255));
        QPainter p(&screen);
        image.PaintCanvas(p, S, D, C);
        p.end();
        return screen.pixel(10, 10);
    };
    EXPECT_EQ(paint(C), qRgb(0, 0, 0));
    EXPECT_EQ(paint(C), qRgb(0, 0, 0));
    image.DrawingBitmap().fill(Qt::white);
    EXPECT_EQ(paint(C), qRgb(255, 255, 255));
    {
        QPainter p(&image.DrawingBitmap());
        p.fillRect(QRect(0, 0, 50, 60), Qt::black);
    }
    EXPECT_EQ(paint(C), qRgb(0, 0, 0));
    // Another view of the same bitmap: the right half, white, over the left.
    EXPECT_EQ(paint(TRect{-50, 0, 50, 30}), qRgb(255, 255, 255));
}
