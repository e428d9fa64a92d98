#include "takeoff_model/style_examples.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what the example paints.
template <class Base>
class Recording : public Base {
public:
    struct Glyph {
        int a, x, y, fontSize;
    };
    std::vector<Glyph> glyphs;
    std::vector<QRect> areas;

protected:
    void PaintGlyph(QPainter& g, int a, int x, int y, const platform::TFont& font) override
    {
        glyphs.push_back({a, x, y, font.Size()});
        Base::PaintGlyph(g, a, x, y, font);
    }
    void PaintAreaExample(QPainter& g, const QRect& r) override
    {
        areas.push_back(r);
        Base::PaintAreaExample(g, r);
    }
};

QImage render(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(StyleExampleTest, NormalExampleGeometry)
{
    Recording<TQMRStyleExample> ex;
    ex.resize(133, 52);
    ex.setPixelsPerInch(96);
    ex.setLineColor(0x0000FF);
    ex.setFillStyle(0);
    ex.showExample();
    const QImage img = render(ex);
    ASSERT_FALSE(ex.glyphs.empty());
    EXPECT_EQ(ex.glyphs.back().a, 6);
    EXPECT_EQ(ex.glyphs.back().x, 33);
    EXPECT_EQ(ex.glyphs.back().y, 25);
    ASSERT_FALSE(ex.areas.empty());
    EXPECT_EQ(ex.areas.back(), QRect(QPoint(82, 12), QPoint(115, 37)));
    EXPECT_EQ(img.pixel(100, 25), qRgb(255, 0, 0)); // code 0: filled with the colour
    EXPECT_EQ(img.pixel(0, 20), qRgb(255, 0, 0));   // the outline of the panel rectangle
    EXPECT_EQ(img.pixel(60, 5), qRgb(255, 255, 255));

    ex.setFillStyle(1);
    ex.showExample();
    const QImage none = render(ex);
    EXPECT_EQ(none.pixel(100, 25), qRgb(255, 255, 255)); // code 1: white inside its outline
    EXPECT_EQ(none.pixel(82, 25), qRgb(255, 0, 0));
}

TEST(StyleExampleTest, LargeExampleAndFontGrowth)
{
    Recording<TQMRStyleExample> ex;
    ex.resize(133, 52);
    ex.setLargeExample(true);
    ex.showExample();
    render(ex);
    ASSERT_FALSE(ex.glyphs.empty());
    EXPECT_EQ(ex.glyphs.back().a, 51 / 2 - 1);
    EXPECT_EQ(ex.glyphs.back().x, 33);
    EXPECT_EQ(ex.areas.back(), QRect(QPoint(67, 1), QPoint(131, 50)));

    platform::TFont font;
    font.setSize(8);
    ex.setCanvasFont(font);
    ex.setLineWidth(3);
    ex.setPointStyle(kxpsCustom);
    ex.setPointText(QStringLiteral("AB"));
    ex.glyphs.clear();
    render(ex);
    ASSERT_FALSE(ex.glyphs.empty());
    EXPECT_EQ(ex.glyphs.back().fontSize, 12); // 2 * 3 - 2 points larger
    EXPECT_EQ(ex.CanvasFont().Size(), 8);     // and restored
}

TEST(StyleExampleTest, OnPaintDrivesThePanel)
{
    TQMRStyleExample ex;
    ex.resize(60, 30);
    int painted = 0;
    ex.OnPaint = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &ex);
        ++painted;
        ex.PaintStyle(Sender);
    };
    ex.setFillStyle(0);
    ex.setLineColor(0x00FF00);
    const QImage img = render(ex);
    EXPECT_GE(painted, 1);
    EXPECT_EQ(img.pixel(45, 15), qRgb(0, 255, 0));
}

TEST(PrintStyleExampleTest, PartsByTakeoffType)
{
    Recording<TQMRPrintStyleExample> ex;
    ex.setLineColor(0x000000);
    ex.setLineWidth(1);
    QImage img(100, 40, QImage::Format_RGB32);

    ex.setTOType(1); // a single horizontal line through the middle
    img.fill(Qt::gray);
    {
        QPainter p(&img);
        ex.PaintExample(p, QRect(QPoint(0, 0), QPoint(99, 39)), QRect(0, 0, 100, 40));
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 5; x < 95; ++x)
            ASSERT_EQ(img.pixel(x, y), y == 19 ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
    EXPECT_TRUE(ex.glyphs.empty());

    ex.setTOType(5); // any other type: the point
    {
        QPainter p(&img);
        ex.PaintExample(p, QRect(QPoint(0, 0), QPoint(99, 39)), QRect(0, 0, 100, 40));
    }
    ASSERT_EQ(ex.glyphs.size(), 1u);
    EXPECT_EQ(ex.glyphs[0].x, 49);
    EXPECT_EQ(ex.glyphs[0].y, 19);
    EXPECT_EQ(ex.glyphs[0].a, 18);

    ex.setTOType(2); // the area only, one pixel inside
    ex.setFillStyle(0);
    {
        QPainter p(&img);
        ex.PaintExample(p, QRect(QPoint(0, 0), QPoint(99, 39)), QRect(0, 0, 100, 40));
    }
    ASSERT_EQ(ex.areas.size(), 1u);
    EXPECT_EQ(ex.areas[0], QRect(QPoint(1, 1), QPoint(98, 38)));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(50, 20), qRgb(0, 0, 0));
}

} // namespace
