// Style examples: the geometry of the glyph and the area the painting
// functions draw (read from a recording painter), the panels' pixels, and
// the parts of a printed legend row.
#include "takeoff_model/style_example_paint.h"
#include "takeoff_model/ui/style_examples.h"

#include "common/paint_recorder.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::PaintOp;
using testsupport::RecordingDevice;

// A box glyph as its half size and centre.
struct Glyph {
    int a, x, y;
};

std::vector<Glyph> boxGlyphs(const std::vector<PaintOp>& ops)
{
    std::vector<Glyph> out;
    for (const PaintOp& op : ops)
        if (op.kind == PaintOp::Rects && op.brush.style() == Qt::NoBrush && !op.penless()) {
            const QRect r = op.rect.toRect();
            out.push_back({r.width() / 2, r.left() + r.width() / 2, r.top() + r.height() / 2});
        }
    return out;
}

// The rectangle of the last outlined four-corner polygon: the area example
// is outlined last.
QRect lastOutline(const std::vector<PaintOp>& ops)
{
    for (auto it = ops.rbegin(); it != ops.rend(); ++it)
        if (it->kind == PaintOp::Polygon && it->points.size() == 4 && !it->penless())
            return QRect(it->points[0].toPoint(), it->points[2].toPoint());
    return QRect();
}

QImage render(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::vector<PaintOp> recordPanel(QWidget& w)
{
    RecordingDevice device(w.width(), w.height());
    w.render(&device);
    return device.ops();
}

TEST(StyleExampleTest, NormalExampleGeometry)
{
    TStyleExampleValues v;
    v.PointStyle = kxpsBox;
    v.LineColor = 0x0000FF;
    v.FillStyle = 0;
    RecordingDevice device(133, 52);
    {
        QPainter p(&device);
        PaintStyleExample(p, v, QRect(QPoint(0, 0), QPoint(132, 51)), platform::TFont(), 96);
    }
    const auto glyphs = boxGlyphs(device.ops());
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].a, 6); // (width 1 + 1) * 96 / 32
    EXPECT_EQ(glyphs[0].x, 33);
    EXPECT_EQ(glyphs[0].y, 25);
    EXPECT_EQ(lastOutline(device.ops()), QRect(QPoint(82, 12), QPoint(115, 37)));

    // The panel shows the same picture.
    TQMRStyleExample ex;
    ex.resize(133, 52);
    ex.setPixelsPerInch(96);
    ex.setLineColor(0x0000FF);
    ex.setFillStyle(0);
    ex.showExample();
    const QImage img = render(ex);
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
    TQMRStyleExample ex;
    ex.resize(133, 52);
    ex.setLargeExample(true);
    ex.setPointStyle(kxpsBox);
    ex.showExample();
    auto ops = recordPanel(ex);
    const auto glyphs = boxGlyphs(ops);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs.back().a, 51 / 2 - 1);
    EXPECT_EQ(glyphs.back().x, 33);
    EXPECT_EQ(lastOutline(ops), QRect(QPoint(67, 1), QPoint(131, 50)));

    platform::TFont font;
    font.setSize(8);
    ex.setCanvasFont(font);
    ex.setLineWidth(3);
    ex.setPointStyle(kxpsCustom);
    ex.setPointText(QStringLiteral("AB"));
    ops = recordPanel(ex);
    const PaintOp* text = nullptr;
    for (const PaintOp& op : ops)
        if (op.kind == PaintOp::Text && op.text == QStringLiteral("AB"))
            text = &op;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->font.pixelSize(), 12); // 2 * 3 - 2 points larger (the glyph text takes the size in pixels)
    EXPECT_EQ(ex.CanvasFont().Size(), 8);  // and restored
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
    TQMRPrintStyleExample ex;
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

    // Any other type: the point, centred, half the height.
    TStyleExampleValues v;
    v.PointStyle = kxpsBox;
    v.LineColor = 0x000000;
    RecordingDevice device(100, 40);
    {
        QPainter p(&device);
        PaintPrintStyleExample(p, v, 5, QRect(QPoint(0, 0), QPoint(99, 39)), QRect(0, 0, 100, 40),
                               platform::TFont());
    }
    const auto glyphs = boxGlyphs(device.ops());
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].x, 49);
    EXPECT_EQ(glyphs[0].y, 19);
    EXPECT_EQ(glyphs[0].a, 18);

    // The area only, one pixel inside.
    v.FillStyle = 0;
    device.ops().clear();
    {
        QPainter p(&device);
        PaintPrintStyleExample(p, v, 2, QRect(QPoint(0, 0), QPoint(99, 39)), QRect(0, 0, 100, 40),
                               platform::TFont());
    }
    EXPECT_TRUE(boxGlyphs(device.ops()).empty());
    EXPECT_EQ(lastOutline(device.ops()), QRect(QPoint(1, 1), QPoint(98, 38)));
    ex.setTOType(2);
    ex.setFillStyle(0);
    {
        QPainter p(&img);
        ex.PaintExample(p, QRect(QPoint(0, 0), QPoint(99, 39)), QRect(0, 0, 100, 40));
    }
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(50, 20), qRgb(0, 0, 0));
}

} // namespace
