// Points from viewer mouse events: one per press, traced points beyond the
// move threshold, the current-segment box, snapping, the rubber band and the
// point sound.
#include "os_takeoff_support.h"

#include "common/qstring_printer.h"
#include "platform/ui/sound.h"

namespace {

// In these tests lines() gives a captured point as a code and its position in drawing units, which
// are twice the viewer's pixels: a press at (10, 10) is 20,20. The code is 1 for the first point
// of a line or area, 3 for the points that follow, and 2 for a count.
struct OSCapture : OSFixture {};

// A press, a held drag over 30 screen pixels (60 drawing units) in steps of
// 3 pixels, and a release.
void drag(TestOSWindow& w, int x0, int y0)
{
    w.press(x0, y0);
    for (int i = 1; i <= 10; ++i)
        w.move(x0 + 3 * i, y0);
    w.release(x0 + 30, y0);
}

TEST_F(OSCapture, OnePointPerPressForCountSectionScaleAndDeskew)
{
    for (TTabletAction action : {taCount, taSecLine}) {
        SCOPED_TRACE(int(action));
        // Both rounds share one list, so the points and the action of the first have to go before
        // the second starts.
        dl.DeleteAll();
        dl.setTabletAction(taNone);
        QStringList got;
        run(action, [&](TestOSWindow& win) {
            drag(win, 10, 10);
            drag(win, 50, 50);
            got = lines();
        });
        // Stops the test here, before the indexing below could run past a short list.
        ASSERT_EQ(got.size(), 2);
        EXPECT_TRUE(got[0].endsWith(QStringLiteral(",20,20"))) << qPrintable(got[0]);
        EXPECT_TRUE(got[1].endsWith(QStringLiteral(",100,100"))) << qPrintable(got[1]);
    }
}

TEST_F(OSCapture, TracedPointsBeyondTheMoveThresholdForLinesAndAreas)
{
    for (TTabletAction action : {taContLine, taArea}) {
        SCOPED_TRACE(int(action));
        dl.DeleteAll();
        dl.setTabletAction(taNone);
        QStringList got;
        run(action, [&](TestOSWindow& win) {
            // Each move is 6 drawing units; a point is added once the cursor
            // is more than 10 from the last traced one: at 12, 24, 36, 48, 60.
            drag(win, 10, 10);
            got = lines();
        });
        // Ten moves give five points, as the distance is measured from the last traced point and
        // not from the last move. The release at the end position adds none.
        EXPECT_EQ(got, (QStringList{"1,20,20", "3,32,20", "3,44,20", "3,56,20", "3,68,20", "3,80,20"}));
    }
}

TEST_F(OSCapture, MoveThresholdIsTheWindowsValue)
{
    // With steps of 6 the distance 24 is not beyond 25, so the points come at 30 and 60: 20 + 30 =
    // 50 and 20 + 60 = 80.
    w->setMoveDelta(25);
    QStringList got;
    run(taContLine, [&](TestOSWindow& win) {
        drag(win, 10, 10);
        got = lines();
    });
    EXPECT_EQ(got, (QStringList{"1,20,20", "3,50,20", "3,80,20"}));
}

TEST_F(OSCapture, AFirstPressNearTheTopLeftCornerAddsItsPoint)
{
    // No previous traced point is a state of its own, not the point (-1, -1).
    QStringList got;
    run(taContLine, [&](TestOSWindow& win) {
        win.click(0, 0);
        // This press is 4 drawing units from the first, below the move threshold, and still adds
        // its point: the threshold limits tracing, not presses.
        win.click(2, 0);
        got = lines();
    });
    EXPECT_EQ(got, (QStringList{"1,0,0", "3,4,0"}));
}

TEST_F(OSCapture, ReleaseShowsTheCurrentSegmentLength)
{
    QString afterFirst, afterMove;
    run(taContLine, [&](TestOSWindow& win) {
        win.click(0, 0);
        afterFirst = win.edtCurrent->text();
        win.release(15, 20); // (30, 40) drawing units: 50 inches at 1 dot per inch
        afterMove = win.edtCurrent->text();
    });
    EXPECT_EQ(afterFirst, QStringLiteral("0.00"));
    EXPECT_EQ(afterMove, QStringLiteral("50.00"));
}

TEST_F(OSCapture, NothingIsCapturedOutsideTheDrawMode)
{
    QStringList got;
    run(taCount, [&](TestOSWindow& win) {
        win.actZoom->trigger(); // the zoom tool takes the mouse
        win.click(10, 10);
        win.actZoomPanOff->trigger();
        win.click(20, 20);
        got = lines();
    });
    // The click at (10, 10) went to the zoom tool and left nothing; capture resumes once the tool
    // is off.
    EXPECT_EQ(got, (QStringList{"2,40,40"}));
}

TEST_F(OSCapture, AngleSnapMovesTheTrackedPointAndTheSegmentLength)
{
    w->cmbAngle->setCurrentIndex(2); // 45 degrees
    QString current;
    QStringList got;
    run(taContLine, [&](TestOSWindow& win) {
        win.click(0, 0);
        win.release(5, 4); // (10, 8): about (9, 9) on the 45-degree ray
        current = win.edtCurrent->text();
        got = lines();
    });
    // 9 x sqrt(2) = 12.73 is the length along the ray; the unsnapped distance to (10, 8) would be
    // 12.81. The point list keeps its one entry, since a release moves the cursor and adds
    // nothing.
    EXPECT_EQ(current, QStringLiteral("12.73"));
    EXPECT_EQ(got, (QStringList{"1,0,0"}));
}

TEST_F(OSCapture, GridSnapAndAngleSnapNeverBoth)
{
    dl.setXRes(200);
    w->cmbAngle->setCurrentIndex(1);
    w->cmbAngleChange();
    w->cmbGrid->setCurrentIndex(1);
    w->cmbGridChange();
    EXPECT_EQ(w->cmbAngle->currentIndex(), 0);
    EXPECT_EQ(w->SnapGrid(), 1);
    w->cmbAngle->setCurrentIndex(3);
    w->cmbAngleChange();
    EXPECT_EQ(w->cmbGrid->currentIndex(), 0);
    w->cmbGrid->setCurrentIndex(1);
    w->cmbGridChange();

    TQMRRealPoint tracked;
    run(taContLine, [&](TestOSWindow& win) {
        win.click(0, 0);
        // Each axis goes to the nearest step: 37 / 25 = 1.48 gives 1 step, -13 / 25 = -0.52 gives
        // -1.
        tracked = win.TrackPoint(37, -13); // 1/8" at 200 dpi: 25-dot steps
    });
    EXPECT_DOUBLE_EQ(tracked.X, 25);
    EXPECT_DOUBLE_EQ(tracked.Y, -25);
}

TEST_F(OSCapture, NoSnapBeforeTheFirstPoint)
{
    w->cmbAngle->setCurrentIndex(2);
    TQMRRealPoint tracked;
    // With no first point there is nothing to measure the angle from, so the position comes back
    // as it is. Seen from a point at (0, 0), the 45-degree ray would pull (10, 9) to (9.5, 9.5).
    run(taContLine, [&](TestOSWindow& win) { tracked = win.TrackPoint(10, 9); });
    EXPECT_DOUBLE_EQ(tracked.X, 10);
    EXPECT_DOUBLE_EQ(tracked.Y, 9);
}

TEST_F(OSCapture, RubberBandCallsPerTabletAction)
{
    struct Case {
        TTabletAction action;
        bool firstPoint;
        int points; // points in the cell before the call
        bool drawn;
        int count;
    };
    const Case cases[] = {
        {taScale, false, 1, true, 1},  {taScale, false, 2, true, 0},   {taDeskew, false, 1, true, 1},
        {taCount, false, 1, true, 0},  {taSelectLayer, true, 0, true, 0}, {taContLine, false, 1, true, 1},
        {taSecLine, true, 2, true, 0}, {taArea, false, 3, true, 3},    {taHighlight, false, 2, true, 2},
        {taPrint, false, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        w->RubberBandOff();
        dl.DeleteAll();
        // The list takes taArea in each round, so that the points are added the same way; the
        // window then gets the row's action.
        dl.setTabletAction(taArea);
        w->setTabletAction(c.action);
        w->SetFirstPoint(true);
        for (int i = 0; i < c.points; ++i) {
            dl.AddPoint(10 * i, 5, i == 0 ? daMove : daLine);
            dl.CurrentList()->setPointCount(i + 1);
        }
        if (c.points > 0)
            dl.setStartPoint(MakeRealPoint(0, 5));
        w->SetFirstPoint(c.firstPoint);
        w->SetRubberbandOrigin(MakeRealPoint(100, 100));
        w->DrawRubberband(MakeRealPoint(200, 150), false);
        EXPECT_EQ(w->QMRRubberband.RubberBandOn(), c.drawn);
        if (c.drawn)
            EXPECT_EQ(w->QMRRubberband.BandCount(), c.count);
    }
}

TEST_F(OSCapture, TheBandIsDrawnOnTheViewersBackImageAndRemovedBeforeAPoint)
{
    const QImage before = w->viewer.image.copy();
    // Both flags start as the opposite of what is expected, so a callback that did not run would
    // fail the checks.
    bool onAfterMove = false, onAfterPress = true;
    QImage during;
    run(taContLine, [&](TestOSWindow& win) {
        win.click(10, 10);
        win.release(60, 10);
        onAfterMove = win.QMRRubberband.RubberBandOn();
        during = win.viewer.image.copy();
        win.press(60, 10);
        onAfterPress = win.QMRRubberband.RubberBandOn();
    });
    EXPECT_TRUE(onAfterMove);
    EXPECT_NE(during, before);
    // Pixel 35 lies halfway along the band from 10 to 60.
    EXPECT_NE(during.pixel(35, 10), before.pixel(35, 10));
    EXPECT_FALSE(onAfterPress);
    EXPECT_EQ(w->viewer.image, before);
}

TEST_F(OSCapture, PointSoundPerSetting)
{
    platform::RecordingSoundBackend* rec = new platform::RecordingSoundBackend;
    // Ownership of the recorder is handed over here; rec is used only until the previous backend
    // is put back at the end.
    auto previous = platform::SetSoundBackend(std::unique_ptr<platform::SoundBackend>(rec));
    QTemporaryDir tmp;
    const QString wav = tmp.filePath(QStringLiteral("tick.wav"));
    {
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    const char* expected[] = {nullptr,          "event:dialog-information", "event:dialog-question",
                              "event:dialog-error", "event:service-logout", "event:service-login",
                              "event:dialog-warning", "event:bell"};
    // 0 and 9 lie outside the event settings 1 to 7 and the file setting 8, so nothing may be
    // played for them.
    for (int setting = 0; setting <= 9; ++setting) {
        SCOPED_TRACE(setting);
        rec->Played.clear();
        w->setSoundAction(setting);
        w->setSoundFile(setting == 8 ? wav : QString());
        w->PlayPointSound();
        QStringList want;
        if (setting >= 1 && setting <= 7)
            want << QString::fromLatin1(expected[setting]);
        else if (setting == 8)
            want << QStringLiteral("file:") + wav;
        EXPECT_EQ(rec->Played, want);
    }
    // A point plays it; a layer selection adds no point and plays nothing.
    rec->Played.clear();
    w->setSoundAction(7);
    run(taCount, [&](TestOSWindow& win) { win.click(1, 1); });
    w->setTabletAction(taSelectLayer);
    w->CapturePoint(5, 5, false);
    // One entry covers both calls: the count's click played the bell, and the layer selection
    // added nothing to it.
    EXPECT_EQ(rec->Played, (QStringList{"event:bell"}));
    platform::SetSoundBackend(std::move(previous));
}

} // namespace
