// The rubber band: xor drawing that erases exactly, the snap square, the
// enabled switch and colour changes.
#include "drawings/ui/rubber_band.h"

#include "platform/core/numbers.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Lets a TQMRRubberband draw on a small in-memory image and compares pixels before and after.
// SetUp paints the image, keeps a copy in blank, and only then opens the painter and hands it to
// the band with two callbacks: one rounds real coordinates to pixels at scale 1, the other counts
// change reports and keeps the last rectangle. The drawing tests call Rubberband, look at the
// result through shown, and expect an erased band to leave exactly blank.
struct BandFixture : ::testing::Test {
    QImage canvasImage{120, 100, QImage::Format_RGB32};
    // Members are destroyed in reverse order: the band goes first, then the painter, then the
    // image it paints on. A QPainter must not outlive its device.
    std::unique_ptr<QPainter> painter;
    TQMRRubberband band;
    QImage blank;
    int changes = 0;
    QRect lastChange;

    void SetUp() override
    {
        canvasImage.fill(Qt::white);
        for (int x = 0; x < 120; x += 3)
            canvasImage.setPixel(x, (x * 7) % 100, qRgb(30, 160, 90)); // something to restore
        blank = canvasImage.copy();
        painter = std::make_unique<QPainter>(&canvasImage);
        band.setCanvas(painter.get());
        band.OnGetScaledPoint = [](double X, double Y, TPoint& P, TObject*) {
            P = TPoint(platform::RoundToInt(X), platform::RoundToInt(Y));
        };
        band.OnCanvasChanged = [this](const QRect& r, TObject* s) {
            EXPECT_EQ(s, static_cast<TObject*>(&band));
            ++changes;
            lastChange = r;
        };
    }
    // The deep copy keeps a snapshot such as once unchanged while later bands draw on the canvas.
    QImage shown() const { return canvasImage.copy(); }
    static TQMRRealPoint P(double x, double y) { return MakeRealPoint(x, y); }
};

} // namespace

TEST_F(BandFixture, TheSameBandTwiceDrawsNothingAndBandOffRestoresTheImage)
{
    band.Rubberband(P(10, 10), P(60, 40), P(100, 90), true, false, 2);
    EXPECT_TRUE(band.RubberBandOn());
    EXPECT_EQ(band.BandCount(), 2);
    const QImage once = shown();
    EXPECT_NE(once, blank);
    EXPECT_TRUE(lastChange.contains(QPoint(10, 10)) && lastChange.contains(QPoint(100, 90)));
    const int changesAfterOne = changes;

    band.Rubberband(P(10, 10), P(60, 40), P(100, 90), true, false, 2);
    EXPECT_EQ(shown(), once);
    // The unchanged count shows that the repeated call reported nothing, so it was not an erase
    // and redraw that happened to end in the same picture.
    EXPECT_EQ(changes, changesAfterOne);

    band.Rubberband(P(10, 10), P(70, 50), P(70, 50), true, false, 1); // a step: erase, draw
    EXPECT_NE(shown(), once);
    band.BandOff();
    EXPECT_FALSE(band.RubberBandOn());
    EXPECT_EQ(shown(), blank);
    band.BandOff(); // nothing on screen: nothing happens
    EXPECT_EQ(shown(), blank);
}

TEST_F(BandFixture, CountZeroWithTheSnapFlagShowsOnlyTheSquare)
{
    band.setLineWidth(2);
    band.Rubberband(P(10, 10), P(60, 50), P(60, 50), true, true, 0);
    const QImage img = shown();
    // With P2 at (60, 50) and half-side 10 the corners are (50, 40) and (70, 60); (35, 30) is the
    // middle of the line from P1.
    EXPECT_NE(img.pixel(50, 40), blank.pixel(50, 40));  // the square's corner (half-side 10)
    EXPECT_NE(img.pixel(70, 60), blank.pixel(70, 60));
    EXPECT_EQ(img.pixel(35, 30), blank.pixel(35, 30));  // no line from P1
    EXPECT_EQ(img.pixel(60, 50), blank.pixel(60, 50));  // the square is hollow
    band.BandOff(true);
    EXPECT_EQ(shown(), blank);
}

TEST_F(BandFixture, DisabledItOnlyErases)
{
    band.Rubberband(P(5, 5), P(50, 50), P(50, 50), true, false, 1);
    band.setEnabled(false);
    band.Rubberband(P(5, 5), P(90, 20), P(90, 20), true, false, 1);
    EXPECT_EQ(shown(), blank);
    EXPECT_FALSE(band.RubberBandOn());
}

TEST_F(BandFixture, AColourChangeErasesAndTheNextBandUsesTheNewColour)
{
    band.Rubberband(P(5, 20), P(100, 20), P(100, 20), true, false, 1);
    // SetUp coloured only columns divisible by 3, so column 50 is white here and the band's colour
    // must appear exactly.
    EXPECT_EQ(shown().pixel(50, 20), qRgb(0, 0, 0));
    band.setLineColor(platform::MakeColor(255, 0, 0));
    EXPECT_EQ(shown(), blank);
    EXPECT_FALSE(band.RubberBandOn());
    band.Rubberband(P(5, 20), P(100, 20), P(100, 20), true, false, 1);
    EXPECT_EQ(shown().pixel(50, 20), qRgb(255, 0, 0));
    band.BandOff();
    EXPECT_EQ(shown(), blank);
}

TEST_F(BandFixture, WithoutAMappingEveryPointIsTheOrigin)
{
    band.OnGetScaledPoint = nullptr;
    EXPECT_EQ(band.OffsetScalePoint(40, 50), TPoint(0, 0));
}
