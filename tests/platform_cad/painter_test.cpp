/*
 * Paints small DXF drawings into 100 by 100 images and compares single pixels with the expected
 * colours. Most tests share one scene and one render helper, which maps drawing units 0 to 100
 * onto the image so that coordinates read as pixels. They vary the paint options, the layer flags,
 * the layout or the source rectangle. The culling and image tests keep a Painter of their own,
 * because they need its entity count or its loader hook.
 */
#include "platform/cad/cad_dxf_reader.h"
#include "platform/cad/cad_painter.h"
#include "tests/platform_cad/dxf_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using cadtest::Dxf;
using namespace cad;

namespace {

// Model: a red line at y = 50, a colour-7 line at y = 20, a 1 mm line at
// y = 80, a solid hatch square around (80, 35), a line on a hidden layer at
// y = 65 and one on a frozen layer at y = 10; all from x = 10 to 60.
std::unique_ptr<Drawing> scene()
{
    Dxf d;
    d.header("AC1015").layerTable();
    // A negative colour switches a layer off but keeps the colour, and the flag 1 on the last
    // layer freezes it.
    d.layer("0", 7).layer("Red", 1).layer("Hidden", -3).layer("Frozen", 5, 1);
    d.endLayerTable().section("ENTITIES");
    d.line(10, 50, 60, 50, "Red").line(10, 20, 60, 20);
    // The pair follows the line directly and so belongs to it; 370 counts hundredths of a
    // millimetre, so 100 is 1 mm.
    d.line(10, 80, 60, 80).pair(370, 100);
    // The boundary is four line edges (72 = 1), each starting where the one before ended and the
    // last returning to (75, 30), so the loop closes.
    d.pair(0, "HATCH").pair(8, "Red").pair(2, "SOLID").pair(70, 1).pair(91, 1).pair(92, 1).pair(93, 4)
        .pair(72, 1).pair(10, 75.0).pair(20, 30.0).pair(11, 85.0).pair(21, 30.0)
        .pair(72, 1).pair(10, 85.0).pair(20, 30.0).pair(11, 85.0).pair(21, 40.0)
        .pair(72, 1).pair(10, 85.0).pair(20, 40.0).pair(11, 75.0).pair(21, 40.0)
        .pair(72, 1).pair(10, 75.0).pair(20, 40.0).pair(11, 75.0).pair(21, 30.0)
        .pair(97, 0).pair(75, 0).pair(76, 1).pair(98, 0);
    d.line(10, 65, 60, 65, "Hidden").line(10, 10, 60, 10, "Frozen");
    d.endsec().eof();
    ReadResult r = readDxf(d.bytes());
    // EXPECT is used because ASSERT cannot return from a function with a result; after a failed
    // read the caller gets null.
    EXPECT_TRUE(r.drawing) << r.error.toStdString();
    // The move is required: a member of a local is not moved implicitly, and a unique_ptr cannot
    // be copied.
    return std::move(r.drawing);
}

QImage render(const Drawing& d, const PaintOptions& o, int layout = 0, Box source = Box::of(0, 0, 100, 100))
{
    QImage img(100, 100, QImage::Format_RGB32);
    // Grey is neither of the backgrounds tested, so a background that was not painted shows up as
    // a failure.
    img.fill(Qt::gray);
    QPainter p(&img);
    Painter(d).paint(p, layout, source, QRectF(0, 0, 100, 100), o);
    return img;
}

// Pixel of drawing point (x, y) when 0..100 fills the 100-pixel image.
QColor at(const QImage& img, int x, int y) { return img.pixelColor(x, 100 - y); }

} // namespace

TEST(Painter, ColoursAndColourSevenFollowTheBackground)
{
    auto d = scene();
    PaintOptions o;
    o.mmToPixels = 10;
    QImage img = render(*d, o);
    EXPECT_EQ(at(img, 30, 50), QColor(Qt::red));
    EXPECT_EQ(at(img, 30, 20), QColor(Qt::black));
    EXPECT_EQ(at(img, 5, 5), QColor(Qt::white)); // background
    o.background = 0x000000;
    // Set together with the background, since colour 7 takes this value while the red line has to
    // stay red.
    o.defaultColor = 0xFFFFFF;
    img = render(*d, o);
    EXPECT_EQ(at(img, 30, 20), QColor(Qt::white));
    EXPECT_EQ(at(img, 5, 5), QColor(Qt::black));
    EXPECT_EQ(at(img, 30, 50), QColor(Qt::red));
}

TEST(Painter, BlackAndWhiteDrawsEverythingInTheDefaultColour)
{
    auto d = scene();
    PaintOptions o;
    o.color = false;
    QImage img = render(*d, o);
    // The red line and the red hatch both have to lose their colour, so strokes and fills are
    // checked separately.
    EXPECT_EQ(at(img, 30, 50), QColor(Qt::black));
    EXPECT_EQ(at(img, 80, 35), QColor(Qt::black));
}

TEST(Painter, LineWeightsOnAndOff)
{
    auto d = scene();
    PaintOptions o;
    o.mmToPixels = 10; // 1 mm -> 10 pixels
    QImage img = render(*d, o);
    // At 10 pixels the line covers about y = 75 to 85, so 84 and 76 lie near its two edges.
    // Without weights only the middle at 80 stays black.
    EXPECT_EQ(at(img, 30, 84), QColor(Qt::black));
    EXPECT_EQ(at(img, 30, 76), QColor(Qt::black));
    o.lineWeights = false;
    img = render(*d, o);
    EXPECT_EQ(at(img, 30, 84), QColor(Qt::white));
    EXPECT_EQ(at(img, 30, 80), QColor(Qt::black));
}

TEST(Painter, HatchesOnAndOff)
{
    auto d = scene();
    PaintOptions o;
    // The point is the centre of the square, 5 units from each edge, so only the fill can colour
    // it.
    EXPECT_EQ(at(render(*d, o), 80, 35), QColor(Qt::red));
    o.hatches = false;
    EXPECT_EQ(at(render(*d, o), 80, 35), QColor(Qt::white));
}

TEST(Painter, HiddenAndFrozenLayersAreNotDrawn)
{
    auto d = scene();
    QImage img = render(*d, {});
    EXPECT_EQ(at(img, 30, 65), QColor(Qt::white));
    EXPECT_EQ(at(img, 30, 10), QColor(Qt::white));
    // The two flags are separate, and each layer needs only its own one changed. The next render
    // builds a new Painter from the changed drawing.
    d->layers[size_t(d->layerIndex("Hidden"))].visible = true;
    d->layers[size_t(d->layerIndex("Frozen"))].frozen = false;
    img = render(*d, {});
    EXPECT_EQ(at(img, 30, 65), QColor(Qt::green)); // the off layer keeps its colour 3
    EXPECT_EQ(at(img, 30, 10), QColor(Qt::blue));
}

TEST(Painter, ASourceRectangleIsStretchedOntoTheTarget)
{
    auto d = scene();
    // 0..50 x 25..75 fills the image: the red line at y = 50 lands on the middle row
    QImage img = render(*d, {}, 0, Box::of(0, 25, 50, 75));
    // The scale is 2 pixels per unit, so pixel (40, 50) is drawing point (20, 50). Pixels are read
    // directly because at() assumes the 0 to 100 view.
    EXPECT_EQ(img.pixelColor(40, 50), QColor(Qt::red));
    // Row 20 is y = 75 - 20 / 2 = 65, where the line on the hidden layer runs, so white also
    // depends on that layer staying off.
    EXPECT_EQ(img.pixelColor(40, 20), QColor(Qt::white));
}

TEST(Painter, PaperViewportShowsTheModelClippedAndWithoutItsFrozenLayers)
{
    Dxf d;
    d.header("AC1015", 0).layerTable();
    d.layer("0", 7, 0, "10").layer("Red", 1, 0, "11").layer("Blue", 5, 0, "12");
    d.endLayerTable().section("ENTITIES");
    // With the viewport at scale 2 about (50, 50), model y = 0 lands on paper y = 50 and y = 5 on
    // paper y = 60, the two heights sampled below.
    d.line(-100, 0, 100, 0, "Red").line(-100, 5, 100, 5, "Blue");
    // viewport on paper: centre (50, 50), 40 x 40, shows model (0, 0) with view height 20 (x2)
    d.pair(0, "VIEWPORT").pair(8, "0").pair(67, 1).pair(10, 50.0).pair(20, 50.0).pair(40, 40.0).pair(41, 40.0)
        .pair(69, 2).pair(12, 0.0).pair(22, 0.0).pair(45, 20.0).pair(331, "12");
    d.endsec().eof();
    ReadResult r = readDxf(d.bytes());
    ASSERT_TRUE(r.drawing) << r.error.toStdString();
    ASSERT_EQ(r.drawing->layouts.size(), 2u);
    EXPECT_EQ(r.drawing->defaultLayout, 1);
    PaintOptions o;
    QImage img = render(*r.drawing, o, 1);
    EXPECT_EQ(at(img, 50, 50), QColor(Qt::red));   // the model line, through the viewport
    EXPECT_EQ(at(img, 20, 50), QColor(Qt::white)); // clipped outside the frame
    EXPECT_EQ(at(img, 50, 60), QColor(Qt::white)); // Blue is frozen in this viewport
    EXPECT_EQ(at(img, 30, 55), QColor(Qt::black)); // the frame's left edge (x = 30)
    // the model itself still shows the blue line
    img = render(*r.drawing, o, 0, Box::of(-50, -50, 50, 50));
    // In this view one unit is one pixel and y = -50 is at the bottom, so 55 stands for model y =
    // 5.
    EXPECT_EQ(at(img, 10, 55), QColor(Qt::blue));
}

TEST(Painter, EntitiesOutsideTheViewAreCulled)
{
    Dxf d;
    d.header("AC1015").section("ENTITIES");
    // Each line spans x = i to i + 0.5, leaving gaps that let a narrow view separate neighbours.
    for (int i = 0; i < 100; ++i)
        d.line(i, 0, i + 0.5, 0.5);
    d.endsec().eof();
    ReadResult r = readDxf(d.bytes());
    ASSERT_TRUE(r.drawing);
    Painter painter(*r.drawing);
    QImage img(100, 100, QImage::Format_RGB32);
    QPainter p(&img);
    painter.paint(p, 0, r.drawing->extents(0), QRectF(0, 0, 100, 100), {});
    EXPECT_EQ(painter.drawnEntities(), 100);
    painter.paint(p, 0, Box::of(10.1, 0, 12.9, 1), QRectF(0, 0, 100, 100), {});
    EXPECT_EQ(painter.drawnEntities(), 3);
}

TEST(Painter, ImagesDrawThroughTheLoaderHook)
{
    Dxf d;
    d.header("AC1015").section("ENTITIES");
    // The unit vectors (11/21 and 12/22) give the size of one image pixel, so 40 by 20 pixels from
    // (20, 20) cover x 20 to 60 and y 20 to 40. Group 340 matches the handle AA of the IMAGEDEF.
    d.pair(0, "IMAGE").pair(8, "0").pair(10, 20.0).pair(20, 20.0).pair(11, 1.0).pair(21, 0.0).pair(12, 0.0)
        .pair(22, 1.0).pair(13, 40).pair(23, 20).pair(340, "AA");
    d.endsec().section("OBJECTS").pair(0, "IMAGEDEF").pair(5, "AA").pair(1, "plan.png").endsec().eof();
    ReadResult r = readDxf(d.bytes());
    ASSERT_TRUE(r.drawing);
    // Marked as found by hand; the path need not exist because the hook supplies the pixels.
    r.drawing->images[0].loaded = true;
    r.drawing->images[0].resolvedPath = "/nowhere/plan.png";
    Painter painter(*r.drawing);
    QString asked;
    painter.setImageLoader([&](const QString& path, const QSize&) {
        asked = path;
        // Stretched over 40 by 20 units, each of the 4 by 2 pixels covers 10 by 10. The blue one
        // fills x 20 to 30 and y 30 to 40, which is why (25, 35) is sampled.
        QImage img(4, 2, QImage::Format_RGB32);
        img.fill(Qt::green);
        img.setPixelColor(0, 0, Qt::blue); // top-left pixel
        return img;
    });
    QImage out(100, 100, QImage::Format_RGB32);
    {
        // The inner scope ends the QPainter before the pixels are read.
        QPainter p(&out);
        painter.paint(p, 0, Box::of(0, 0, 100, 100), QRectF(0, 0, 100, 100), {});
    }
    EXPECT_EQ(asked, "/nowhere/plan.png");
    EXPECT_EQ(at(out, 50, 25), QColor(Qt::green));
    EXPECT_EQ(at(out, 25, 35), QColor(Qt::blue)); // the top-left pixel lands at the top left
    EXPECT_EQ(at(out, 10, 10), QColor(Qt::white));
}
