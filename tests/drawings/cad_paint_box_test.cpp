// The drawing paint box: the factor, the mapping in its four modes, the
// order of DestRect and source, dragging and the owner's paint.
#include "drawings/ui/cad_paint_box.h"

#include "viewer_test_support.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <climits>

namespace {

// Corners go in as given, without sorting, so callers choose the Y direction: CAD rectangles have
// the larger Y on top, raster ones the smaller.
TFRect frect(double l, double t, double r, double b) { return TFRect{TFPoint{l, t, 0}, TFPoint{r, b, 0}}; }

} // namespace

TEST(CadPaintBox, StartsEmptyAndIgnoresASourceBeforeDestRectOrWithoutArea)
{
    TQMRCADPaintBox box;
    EXPECT_EQ(box.size(), QSize(105, 105));
    EXPECT_EQ(box.Color(), platform::TColor(0xFFFFFF));
    EXPECT_EQ(box.PanStart(), TPoint(-1, -1));

    // The aspect is taken from the drawing at once (200 / 100), but source and factor stay zero
    // because there is no target to fit them to.
    box.setDrawingRect(frect(0, 100, 200, 0)); // no DestRect yet
    EXPECT_EQ(box.SourceRect(), TFRect());
    EXPECT_EQ(box.CnvFactor(), 0);
    EXPECT_DOUBLE_EQ(box.Aspect(), 2.0);

    box.setDestRect(TRect{0, 0, 400, 200});
    // The call is repeated because the first one set no source. Now the whole drawing becomes the
    // source, at max(400 / 200, 200 / 100) = 2.
    box.setDrawingRect(frect(0, 100, 200, 0));
    EXPECT_EQ(box.SourceRect(), frect(0, 100, 200, 0));
    EXPECT_DOUBLE_EQ(box.CnvFactor(), 2.0);
    box.setSourceRect(frect(10, 10, 10, 50)); // no width: the previous source stays
    box.setSourceRect(frect(10, 10, 60, 10));
    EXPECT_EQ(box.SourceRect(), frect(0, 100, 200, 0));
    EXPECT_DOUBLE_EQ(box.CnvFactor(), 2.0);

    box.setDrawingRect(frect(0, 5, 300, 5)); // no height: the standard aspect; no area, no source
    EXPECT_DOUBLE_EQ(box.Aspect(), TQMRCADPaintBox::kDefaultAspect);
    EXPECT_EQ(box.SourceRect(), frect(0, 100, 200, 0));
}

TEST(CadPaintBox, TheFactorFitsTheWidthInRasterModeAndTheLargerSideInCadMode)
{
    struct Case {
        bool raster;
        TFRect source;
        double factor;
    };
    const Case cases[] = {
        {true, frect(0, 0, 100, 100), 4.0},   // 400 / 100
        {false, frect(0, 100, 100, 0), 4.0},  // max(400/100, 200/100)
        {false, frect(0, 25, 200, 0), 8.0},   // max(400/200, 200/25): fills both ways
        {true, frect(0, 0, 200, 25), 2.0},
    };
    for (const Case& c : cases) {
        TQMRCADPaintBox box;
        box.setRasterMode(c.raster);
        box.setDestRect(TRect{10, 20, 410, 220});
        // This has to come before setSourceRect: setting the drawing makes all of it the source
        // and would overwrite the case's rectangle.
        box.setDrawingRect(frect(0, 0, 1000, 1000));
        box.setSourceRect(c.source);
        EXPECT_DOUBLE_EQ(box.CnvFactor(), c.factor);
        EXPECT_EQ(box.Center(), MakeRealPoint(210, 120));
    }
}

TEST(CadPaintBox, MapsDrawingPointsInTheFourModesWithTheDestRectOffsetOneOrManyAtOnce)
{
    struct Case {
        const char* name;
        bool raster;
        bool rotated;
        TQMRRealPoint p;
        TPoint expected;
    };
    // Source left 10, top 40, factor 2, DestRect at (5, 7); drawing height 100.
    const Case cases[] = {
        {"raster", true, false, {30, 50}, {5 + 40, 7 + 20}},
        {"cad", false, false, {30, 20}, {5 + 40, 7 + 40}},
        {"raster turned", true, true, {30, 50}, {5 + 80, 7 + 60}},
        {"cad turned", false, true, {30, 20}, {5 - 60, 7 + 20}},
        {"halves to even", true, false, {10.25, 40.75}, {5 + 0, 7 + 2}},
    };
    // Traced at factor 2: "cad" gives ((30 - 10) * 2, (40 - 20) * 2), as Y grows upwards. "raster
    // turned" gives ((50 - 10) * 2, (100 - 30 - 40) * 2), which is where the drawing height comes
    // in. "cad turned" takes (30, 20) to (-20, 30) first, hence -60 and 20. In "halves to even"
    // 0.5 becomes 0 and 1.5 becomes 2 before the offset is added; rounding 5.5 and 8.5 afterwards
    // would give 6 and 8 instead of 5 and 9.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQMRCADPaintBox box;
        box.setRasterMode(c.raster);
        box.setDestRect(TRect{5, 7, 205, 207});
        box.setDrawingRect(frect(0, 0, 100, 100));
        box.setSourceRect(c.raster ? frect(10, 40, 110, 140) : frect(10, 40, 110, -60));
        ASSERT_DOUBLE_EQ(box.CnvFactor(), 2.0);
        EXPECT_EQ(box.PrintDrawingToScreen(c.p, c.rotated), c.expected);
        // Many points at once map as each alone.
        const TQMRRealPoint many[] = {c.p, {c.p.X + 0.5, c.p.Y - 1.5}, {c.p.X - 3, c.p.Y + 7.25}};
        TPoint out[3];
        // The array overload has to round as the single one does; in the raster case the third Y
        // is 17.25 * 2 = 34.5, another half.
        box.PrintDrawingToScreen(many, out, 3, c.rotated);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], box.PrintDrawingToScreen(many[i], c.rotated)) << i;
    }
}

// A point far beyond the view (zoomed far in on a large drawing) maps
// towards the edge of the int range on its side, not wrapped round to the
// other side by the DestRect offset.
TEST(CadPaintBox, FarPointsSaturateWithTheDestRectOffsetOneOrManyAtOnce)
{
    for (bool raster : {true, false}) {
        SCOPED_TRACE(raster ? "raster" : "cad");
        TQMRCADPaintBox box;
        box.setRasterMode(raster);
        box.setDestRect(TRect{5, 7, 205, 207});
        box.setDrawingRect(frect(0, 0, 100, 100));
        box.setSourceRect(raster ? frect(10, 40, 110, 140) : frect(10, 40, 110, -60));
        // The sign of Y depends on the mode, so that the first point lies beyond the right and
        // bottom edges in both.
        const TQMRRealPoint far[] = {{1e10, raster ? 1e10 : -1e10}, {-1e10, raster ? -1e10 : 1e10}};
        // The scaled value is limited to the int range first, then the offset is added. INT_MAX
        // plus 5 has to stay INT_MAX, while INT_MIN plus 5 is representable and is therefore not
        // pulled back to INT_MIN.
        const TPoint expected[] = {{INT_MAX, INT_MAX}, {INT_MIN + 5, INT_MIN + 7}};
        TPoint out[2];
        box.PrintDrawingToScreen(far, out, 2, false);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(box.PrintDrawingToScreen(far[i], false), expected[i]) << i;
            EXPECT_EQ(out[i], expected[i]) << i;
        }
    }
}

TEST(CadPaintBox, RotatingTransposesTheCornersOnce)
{
    TQMRCADPaintBox box;
    box.setDestRect(TRect{0, 0, 100, 100});
    box.setDrawingRect(frect(1, 2, 3, 4));
    box.setRotated(true);
    EXPECT_EQ(box.IntDrawingRect(), frect(4, 3, 2, 1));
    // Transposing is its own inverse, so doing it again on an unchanged flag would bring back (1,
    // 2, 3, 4).
    box.setRotated(true);
    EXPECT_EQ(box.IntDrawingRect(), frect(4, 3, 2, 1));
    box.setRotated(false);
    EXPECT_EQ(box.IntDrawingRect(), frect(1, 2, 3, 4));
    EXPECT_EQ(box.DrawingRect(), frect(1, 2, 3, 4));
}

TEST(CadPaintBox, DraggingMovesTheSourceOnceOnRelease)
{
    for (bool raster : {true, false}) {
        SCOPED_TRACE(raster);
        TQMRCADPaintBox box;
        box.setRasterMode(raster);
        box.setDestRect(TRect{0, 0, 200, 200});
        box.setDrawingRect(frect(0, 100, 100, 0));
        if (raster)
            box.setDrawingRect(frect(0, 0, 100, 100));
        const TFRect before = box.SourceRect();
        // The picture follows the pointer, so the source moves the opposite way: left by 10 in
        // both modes, and for Y down in value in raster mode, up in CAD mode. The CAD source goes
        // from (0, 100, 100, 0) to (-10, 120, 90, 20).
        press(&box, QPoint(50, 50));
        move(&box, QPoint(70, 90), Qt::LeftButton);
        EXPECT_EQ(box.SourceRect(), before); // nothing while moving
        release(&box, QPoint(70, 90));
        // 20 and 40 pixels at 2 pixels per unit: 10 and 20 units.
        const double dy = raster ? -20 : 20;
        EXPECT_EQ(box.SourceRect(), frect(before.TopLeft.X - 10, before.TopLeft.Y + dy, before.BottomRight.X - 10,
                                          before.BottomRight.Y + dy));
        EXPECT_EQ(box.OriginalSourceRect(), box.SourceRect());
        EXPECT_EQ(box.PanStart(), TPoint(50, 50));
    }
    TQMRCADPaintBox empty; // no factor yet: a drag moves nothing
    press(&empty, QPoint(1, 1));
    release(&empty, QPoint(9, 9));
    EXPECT_EQ(empty.SourceRect(), TFRect());
}

TEST(CadPaintBox, TheOwnerPaintsOverTheBackground)
{
    TQMRCADPaintBox box;
    box.resize(50, 40);
    box.setColor(0x0000FF); // red as BGR
    int paints = 0;
    // Canvas() is set just for the duration of the paint, so it is used inside the handler and is
    // null again after grab(). A failed ASSERT_NE leaves the lambda alone, before the count, so
    // the check on paints fails too.
    box.OnPaint = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &box);
        ASSERT_NE(box.Canvas(), nullptr);
        box.Canvas()->fillRect(QRect(0, 0, 10, 10), Qt::blue);
        ++paints;
    };
    const QImage shot = box.grab().toImage();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(box.Canvas(), nullptr);
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(30, 30), QColor(Qt::red));
}
