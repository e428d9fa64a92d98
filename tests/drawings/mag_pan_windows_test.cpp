// The magnifier and pan windows: magnifier rectangles and crosshair offsets,
// the pan rectangle and its drag, the aspect resize, the stored zoom, the
// close notice and the captions.
#include "drawings/ui/mag_pan_windows.h"

#include "common/test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The event goes out through sendEvent, so the widget's handler has finished when this returns and
// the checks can follow at once. p is in the widget's own coordinates and may lie outside it, as
// in the drag test. button is the one that changed and buttons are those held, so a drag move
// passes NoButton with LeftButton held.
void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Receives the close notice.
struct CloseReceiver : QObject {
    std::vector<int> messages;
    // The close event is recorded and consumed here by returning true; other events keep QObject's
    // normal handling.
    bool event(QEvent* e) override
    {
        if (e->type() == TMagPanClosedEvent::eventType()) {
            messages.push_back(static_cast<TMagPanClosedEvent*>(e)->Msg());
            return true;
        }
        return QObject::event(e);
    }
};

struct PaintCall {
    TRect Src, Dest;
};

} // namespace

// --- magnifier ---------------------------------------------------------------

struct MagRectCase {
    const char* name;
    TRect drawing;
    double x, y;
    TRect src, dest;
    // Expected crosshair distance from the centre of the paint box, in box pixels; negative means
    // left of or above it.
    int offX, offY;
};

TEST(MagnifierWindow, RectanglesAndCrosshairOffsetsNearEachEdge)
{
    platform::ScopedManualTimers timers;
    TfrmAdvLMag f;
    f.resize(300, 250);
    f.show();
    // The expected rectangles below are worked out for a box of exactly 300 x 224, so a different
    // layout stops the test here.
    ASSERT_EQ(f.PaintBox1->width(), 300);
    ASSERT_EQ(f.PaintBox1->height(), 224);
    f.setZoom(200); // z = 2: 150 x 112 drawing pixels shown
    // In the middle case 500 - 75 = 425 and 400 - 56 = 344. Near the left edge 30 - 75 would be
    // negative, so the source stays at 0 and the point appears at 30 * 2 = 60, which is 90 left of
    // the centre at 150. Near the right edge the source stops at 1000 - 150 = 850, giving (980 -
    // 850) * 2 - 150 = 110. The narrow drawing is shown whole and fills 100 * 2 = 200 box pixels.
    const MagRectCase cases[] = {
        {"middle", {0, 0, 1000, 800}, 500, 400, {425, 344, 575, 456}, {0, 0, 300, 224}, 0, 0},
        {"left and top edge", {0, 0, 1000, 800}, 30, 20, {0, 0, 150, 112}, {0, 0, 300, 224}, -90, -72},
        {"right and bottom edge", {0, 0, 1000, 800}, 980, 790, {850, 688, 1000, 800}, {0, 0, 300, 224}, 110, 92},
        {"narrow drawing", {0, 0, 100, 800}, 50, 400, {0, 344, 100, 456}, {0, 0, 200, 224}, -50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.setDrawingRect(c.drawing);
        // Each case starts from the same point outside the drawing, so its own PanTo is a real
        // change of position.
        f.PanTo(-1, -1);
        f.PanTo(c.x, c.y);
        EXPECT_EQ(f.SrcRect(), c.src);
        EXPECT_EQ(f.DestRect(), c.dest);
        EXPECT_EQ(f.CursorOffsetX(), c.offX);
        EXPECT_EQ(f.CursorOffsetY(), c.offY);
    }
}

TEST(MagnifierWindow, PaintsTheSourceAndTheCrosshairThroughTheOffset)
{
    platform::ScopedManualTimers timers;
    TQMRAdvLMag mag;
    std::vector<PaintCall> calls;
    mag.setOnPaintDrawing([&](QPainter&, const TRect& s, const TRect& d, TObject*) { calls.push_back({s, d}); });
    mag.setDrawingRect(TRect{0, 0, 1000, 800});
    mag.OpenWindow();
    TfrmAdvLMag* f = mag.Form();
    ASSERT_TRUE(f && f->isVisible());
    f->resize(300, 250);
    f->setZoom(100);
    // Painting done by opening, resizing and zooming is dropped. PanTo is the one call before the
    // next check, so it must paint by itself without waiting for the event loop.
    calls.clear();
    mag.PanTo(10, 400); // offset -140 at 1:1
    ASSERT_FALSE(calls.empty());
    // Centred on 10 the source would start at 10 - 150 = -140, so it is held at 0; vertically 400
    // - 112 = 288 fits.
    EXPECT_EQ(calls.back().Src, (TRect{0, 288, 300, 512}));
    const QImage& img = f->PaintBox1->BackImage();
    // The paint handler draws nothing, so the red comes from the window's crosshair. The vertical
    // line is at column 10 and the horizontal one at row 112; the centre column 150 must stay free
    // of it.
    EXPECT_EQ(img.pixelColor(150 - 140, 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(5, 112), QColor(Qt::red));
    EXPECT_NE(img.pixelColor(150, 5), QColor(Qt::red));

    // The inhibit flag freezes the point.
    f->setPanInhibit(true);
    mag.PanTo(500, 400);
    // Without the inhibit flag the left side would be 500 - 150 = 350.
    EXPECT_EQ(f->SrcRect().Left, 0);
}

TEST(MagnifierWindow, StoredZoomComesBackRaisedToItsLowerLimit)
{
    platform::ScopedManualTimers timers;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("viewer.ini"));
    // 5 lies below the limit and comes back as 10, and 150 is taken as stored. The empty entry
    // leaves the key out of the file, which gives the default of 100.
    for (const auto& [stored, expected] : std::vector<std::pair<QByteArray, int>>{{"5", 10}, {"150", 150}, {"", 100}}) {
        SCOPED_TRACE(stored.constData());
        QByteArray text = "[Mag Window]\r\n";
        if (!stored.isEmpty())
            text += "Magnifier=" + stored + "\r\n";
        ASSERT_TRUE(testsupport::writeFileBytes(ini, text));
        TQMRAdvLMag mag;
        // The file and section are set before OpenWindow, because the stored zoom has to be known
        // when the form is opened.
        mag.setINIFile(ini);
        mag.setINISection(QStringLiteral("Mag Window"));
        mag.setDrawingRect(TRect{0, 0, 100, 100});
        mag.OpenWindow();
        EXPECT_EQ(mag.Form()->Zoom(), expected);
    }
    // Closing writes the zoom back.
    {
        TQMRAdvLMag mag;
        mag.setINIFile(ini);
        mag.setINISection(QStringLiteral("Mag Window"));
        mag.OpenWindow();
        mag.Form()->setZoom(60);
        mag.CloseWindow();
    }
    // The last pass of the loop wrote a file without a Magnifier key, so the 60 can come only from
    // the block above.
    EXPECT_TRUE(testsupport::readFileBytes(ini).contains("Magnifier=60"));
}

TEST(MagnifierWindow, TrackBarFiresOnZoomOnlyForTheUser)
{
    platform::ScopedManualTimers timers;
    TQMRAdvLMag mag;
    std::vector<int> zooms;
    mag.setOnZoom([&](int z, TObject*) { zooms.push_back(z); });
    mag.OpenWindow();
    mag.Form()->setZoom(50); // the program
    EXPECT_TRUE(zooms.empty());
    mag.Form()->TrackBar1->setValue(70); // the user
    // The list holds exactly one entry: the handler ran once for the track bar and not for
    // setZoom(50).
    EXPECT_EQ(zooms, std::vector<int>{70});
}

// --- pan window --------------------------------------------------------------

struct PanFixture : ::testing::Test {
    // Declared before pan, so manual timers are in force before the window object is built and
    // until after it is destroyed.
    platform::ScopedManualTimers timers;
    TQMRAdvLPan pan;
    std::vector<TPoint> pans;
    int starts = 0, stops = 0;

    void SetUp() override
    {
        // A plain fill gives the same picture on every paint, so differences between two back
        // images come from the pan rectangle.
        pan.setOnPaintDrawing([](QPainter& c, const TRect&, const TRect& d, TObject*) {
            c.fillRect(QRect(d.Left, d.Top, d.Width(), d.Height()), QColor(200, 180, 120));
        });
        pan.setOnPan([this](const TPoint& p, TObject*) { pans.push_back(p); });
        pan.setOnStartPan([this](TObject*) { ++starts; });
        pan.setOnStopPan([this](TObject*) { ++stops; });
    }
    TfrmAdvLPan* form() { return pan.Form(); }
};

// The paint handler is checked before the pan handler, and a refused open leaves the window not
// visible. FAIL() leaves the test if no exception comes, and an exception of another type is not
// caught here.
TEST_F(PanFixture, OpeningWithoutEventsRaisesInOrder)
{
    TQMRAdvLPan bare;
    try {
        bare.OpenWindow();
        FAIL();
    } catch (const eQMRMissingEvent& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("OnPaintDrawing not assigned"));
    }
    bare.setOnPaintDrawing([](QPainter&, const TRect&, const TRect&, TObject*) {});
    try {
        bare.OpenWindow();
        FAIL();
    } catch (const eQMRMissingEvent& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("OnPan not assigned"));
    }
    EXPECT_FALSE(bare.Visible());
}

TEST_F(PanFixture, DrawingRectResizesTheWindowToTheDrawingsAspect)
{
    pan.OpenWindow();
    const QSize before = form()->size();
    form()->setDrawingRect(TRect{}); // empty: size unchanged, no rectangle
    EXPECT_EQ(form()->size(), before);
    EXPECT_FALSE(form()->MarkedRect());

    pan.setDrawingRect(TRect{0, 0, 2000, 1000});
    const int pw = form()->PaintBox1->width(), ph = form()->PaintBox1->height();
    // One pixel of box width changes the left value by 1000 / ph, so the tolerance allows two
    // pixels of rounding plus one drawing unit.
    EXPECT_NEAR(pw * 1000.0 / ph, 2000.0, 2000.0 / ph + 1);
    // Scale is box pixels per drawing pixel, taken from the height.
    EXPECT_DOUBLE_EQ(form()->Scale(), ph / 1000.0);

    pan.setDrawingRect(TRect{0, 0, 500, 1000}); // tall: the width shrinks
    EXPECT_NEAR(form()->PaintBox1->width() * 1000.0 / form()->PaintBox1->height(), 500.0, 5);
}

TEST_F(PanFixture, RectangleDragStopsAtTheLastColumnAndRowAndKeepsItsSize)
{
    pan.setDrawingRect(TRect{0, 0, 2000, 1000});
    pan.OpenWindow();
    TfrmAdvLPan* f = form();
    f->PaintBox1->RenderIfNeeded();
    // The picture is rendered first and then deep copied, before any rectangle is drawn, as the
    // reference for the erase check at the end.
    const QImage clean = f->PaintBox1->BackImage().copy();
    pan.SetPanRectZoom(TRect{0, 0, 400, 200}, 50);
    EXPECT_EQ(f->Zoom(), 50);
    ASSERT_TRUE(f->MarkedRect());
    // Kept by value, since the drag below changes the marked rectangle.
    const TRect r0 = *f->MarkedRect();
    EXPECT_EQ(r0.Left, 0);
    EXPECT_EQ(r0.Right, f->DrawingToBoxX(400));
    EXPECT_NE(f->PaintBox1->BackImage(), clean);

    QWidget* box = f->PaintBox1;
    mouse(box, QEvent::MouseButtonPress, {50, 30}, Qt::LeftButton, Qt::LeftButton);
    // The pointer goes 40 pixels past both edges. The rectangle must be shifted and held at the
    // last column and row; clipping it would change the width and height compared below.
    mouse(box, QEvent::MouseMove, {box->width() + 40, box->height() + 40}, Qt::NoButton, Qt::LeftButton);
    const TRect r = *f->MarkedRect();
    EXPECT_EQ(r.Right, box->width() - 1);
    EXPECT_EQ(r.Bottom, box->height() - 1);
    EXPECT_EQ(r.Width(), r0.Width());
    EXPECT_EQ(r.Height(), r0.Height());
    mouse(box, QEvent::MouseButtonRelease, {box->width() + 40, box->height() + 40}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    // More than one report is needed: the position is sent during the drag and not just at its
    // end.
    ASSERT_GE(pans.size(), 2u);
    const TRect pr = f->PanRect();
    // OnPan reports the centre of the rectangle in drawing coordinates, with integer division.
    EXPECT_EQ(pans.back(), TPoint((pr.Left + pr.Right) / 2, (pr.Top + pr.Bottom) / 2));
    EXPECT_NEAR(pr.Right, 2000, 2000.0 / box->width() + 1);

    // Dragging to the top left clamps at 0.
    mouse(box, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    // No move follows this press: pressing alone brings the rectangle from the bottom right corner
    // to the pointer, and the part beyond the edge is cut off by the clamp.
    EXPECT_EQ(f->MarkedRect()->Left, 0);
    EXPECT_EQ(f->MarkedRect()->Top, 0);
    mouse(box, QEvent::MouseButtonRelease, {1, 1}, Qt::LeftButton, Qt::NoButton);

    // A new view report erases the old rectangle exactly.
    pan.SetPanRectZoom(TRect{0, 0, 0, 0}, 50);
    // A view of zero size still leaves a marked rectangle, unlike an empty drawing rectangle,
    // which gives none.
    const TRect z = *f->MarkedRect();
    EXPECT_EQ(z.Left, z.Right);
    QImage now = f->PaintBox1->BackImage().copy();
    // Only the degenerate rectangle's pixel differs from the clean picture.
    int diffs = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            diffs += now.pixel(x, y) != clean.pixel(x, y);
    EXPECT_LE(diffs, 1);
}

TEST_F(PanFixture, UserCloseNotifiesProgramCloseDoesNot)
{
    CloseReceiver receiver;
    pan.setMessageHandle(&receiver);
    pan.setAllowCloseButton(true);
    pan.OpenWindow();
    EXPECT_TRUE(form()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(form()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form()->btnOK->isVisible());
    form()->close(); // as the user's close button does
    // The notice is posted, not sent, so it reaches the receiver when its queue is flushed here.
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.messages, std::vector<int>{1056});

    form()->show();
    pan.CloseWindow();
    // Visible() tells whether the form exists, not whether it is on screen; setVisible(false) is
    // what releases it.
    EXPECT_TRUE(pan.Visible()); // still allocated
    pan.setVisible(false);
    EXPECT_FALSE(pan.Visible());
    QCoreApplication::sendPostedEvents(&receiver);
    // The queue was flushed again, so the count of 1 shows that neither CloseWindow nor
    // setVisible(false) posted a notice.
    EXPECT_EQ(receiver.messages.size(), 1u);
}

TEST_F(PanFixture, CaptionsAndSavedSize)
{
    pan.OpenWindow();
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Planquill Pan Window"));
    pan.setVisible(false);
    // Caption and width are set while no form exists: they are held by pan, and the caption is
    // applied when the form is created again.
    pan.setCaption(QStringLiteral("Takeoff Pan Window"));
    pan.setSavedWidth(333);
    EXPECT_EQ(pan.SavedWidth(), 333);
    pan.setVisible(true);
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Takeoff Pan Window"));
    // Once the form is open, SavedWidth follows its actual width.
    EXPECT_EQ(pan.SavedWidth(), form()->width());

    TfrmAdvLMag mag;
    EXPECT_EQ(mag.windowTitle(), QStringLiteral("LEAD Mag"));
}

TEST(MagPanWindowBase, TrackBarTicksFollowThePanelWidth)
{
    platform::ScopedManualTimers timers;
    TfrmAdvLPan f;
    f.resize(300, 200);
    f.show();
    EXPECT_EQ(f.TickStep(), 5);
    // QRect::right() is left + width - 1, hence the extra 1 beside the margin of 8.
    EXPECT_EQ(f.TrackBar1->geometry().right(), f.Panel1->width() - 8 - 1);
    f.resize(200, 200);
    QApplication::processEvents();
    EXPECT_EQ(f.TickStep(), 10);
}

TEST(MagPanWindowBase, ZeroScaleConversionsMapToThePicturesCorner)
{
    platform::ScopedManualTimers timers;
    TfrmAdvLMag f;
    // A picture rectangle without width or height makes the scale 0. The conversions must then
    // return its left and top, 7 and 9, for whatever box position is given, instead of dividing by
    // the scale.
    f.setPictureRect(TRect{7, 9, 7, 9});
    f.setDrawingRect(TRect{0, 0, 10, 10});
    EXPECT_EQ(f.Scale(), 0);
    EXPECT_EQ(f.BoxToDrawingX(55), 7);
    EXPECT_EQ(f.BoxToDrawingY(55), 9);
}
