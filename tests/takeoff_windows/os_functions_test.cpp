// The ends of the functions: the scale from two points, lengths, areas and
// deskews; the start with a drawing reload; closing with the save prompt and
// the keys that close or cancel.
#include "os_takeoff_support.h"

#include "common/qstring_printer.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>

namespace {

// Runs whole functions and checks the number they end with: 1 for a finished one, 2 for one
// cancelled or without a usable result, 3 for an error that prevents it. The callback given to run
// plays the user while the window is modal, and the factor, lengths, messages and log are compared
// during or after the run. A click at 10,10 becomes the point 20,20, so expected sizes are twice
// the clicked ones. Scale and deskew end through the event queue and need settle after the second
// click, while an area ends within FinishCapture. The closing tests start from a rotated drawing,
// so that there is a change to save.
struct OSFunctions : OSFixture {
    // A scale: the prompt is answered OK, two clicks, then the deferred end.
    int scale(int x1, int y1, int x2, int y2, QStringList* order = nullptr)
    {
        return run(taScale, [&](TestOSWindow& win) {
            settle(); // the prompt, queued when the window showed
            win.click(x1, y1);
            win.click(x2, y2);
            // Copied before the second settle, so the caller can see what had happened before the
            // deferred end ran.
            if (order)
                *order = win.log;
            settle(); // the end, queued by the second point
        });
    }
};

TEST_F(OSFunctions, ScaleFromTwoPointsPerUnitSystem)
{
    struct Case {
        int units;
        const char* distance;
        int unitsIndex;
        // The factor is the distance per drawing unit, brought to inches or centimetres: 25 feet
        // over 100 units is 25 / 100 * 12 = 3. With unitsIndex 1 the 2500 counts as millimetres,
        // so it is 2.5 metres and the factor is 2.5.
        double factor;
        const char* instruction;
    };
    // The points are 100 drawing units apart (x 50 screen pixels); at one
    // dot per inch or centimetre that is 100 inches or centimetres.
    const Case cases[] = {
        {1, "25", 0, 25.0 / 100 * 12, "Enter the distance in feet."},
        {3, "10.5", 0, 10.5 / 100 * 12, "Enter the distance in feet."},
        {2, "2", 0, 2.0 / 100 * 100, "Enter the distance in meters or millimeters."},
        {2, "2500", 1, 2.5 / 100 * 100, "Enter the distance in meters or millimeters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        dl.setUnits(c.units);
        // Emptied for each case, so that the comparison below also proves the dialog came up
        // exactly once.
        w->instructions.clear();
        w->distanceAnswers = {{mrOk, QString::fromUtf8(c.distance), c.unitsIndex}};
        EXPECT_EQ(scale(10, 10, 60, 10), 1);
        EXPECT_DOUBLE_EQ(dl.Factor(), c.factor);
        EXPECT_DOUBLE_EQ(w->Skew(), 0);
        EXPECT_EQ(w->instructions, QStringList{QString::fromUtf8(c.instruction)});
        // The two points serve the scale alone and must not remain as takeoff lines.
        EXPECT_TRUE(lines().isEmpty());
    }
    ASSERT_GE(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Caption, QStringLiteral("Scale"));
    EXPECT_EQ(messages.log()[0].Message, QStringLiteral("Digitize 2 points a known distance apart."));
    EXPECT_EQ(messages.log()[0].DialogType, mtConfirmation);
    EXPECT_EQ(messages.log()[0].Buttons, (TMsgDlgButtons{mbOK, mbCancel}));
}

TEST_F(OSFunctions, ScaleRightToLeftGivesTheSameFactorAndTheSkewFromTheLeftPoint)
{
    w->distanceAnswers = {{mrOk, QStringLiteral("5")}};
    // Each side is 30 pixels, so 60 units, and the distance is about 84.85. Measured from the left
    // point the skew is 45 degrees; measured from the first click it would be -135.
    EXPECT_EQ(scale(40, 40, 10, 10), 1);
    const double d = std::hypot(60.0, 60.0);
    EXPECT_DOUBLE_EQ(dl.Factor(), 5 / d * 12);
    EXPECT_DOUBLE_EQ(w->Skew(), std::atan2(60.0, 60.0));
    w->distanceAnswers = {{mrOk, QStringLiteral("5")}};
    EXPECT_EQ(scale(10, 10, 40, 40), 1);
    EXPECT_DOUBLE_EQ(dl.Factor(), 5 / d * 12);
    EXPECT_DOUBLE_EQ(w->Skew(), std::atan2(60.0, 60.0));
}

TEST_F(OSFunctions, ScaleEndsAfterTheCapturingCallReturned)
{
    QStringList during;
    w->distanceAnswers = {{mrOk, QStringLiteral("5")}};
    EXPECT_EQ(scale(10, 10, 60, 10, &during), 1);
    // No "finish" yet: the second click has returned before the end runs. Ending inside the click
    // would finish the function while the capturing call was still on the stack.
    EXPECT_EQ(during, (QStringList{"point 20,20", "point 120,20"}));
    EXPECT_EQ(w->log, (QStringList{"point 20,20", "point 120,20", "finish"}));
}

TEST_F(OSFunctions, ScaleAsksAgainForANumberAndAPositiveDistance)
{
    // A known factor to start from, so that the result below has to come from this run.
    dl.setFactor(7);
    w->distanceAnswers = {{mrOk, QStringLiteral("ten")}, {mrOk, QStringLiteral("0")},
                          {mrOk, QStringLiteral("-3")}, {mrOk, QStringLiteral("10")}};
    // The answers are used in order: "ten" is no number, 0 and -3 are not positive, and 10 ends
    // the loop with 10 / 100 * 12 = 1.2.
    EXPECT_EQ(scale(10, 10, 60, 10), 1);
    EXPECT_DOUBLE_EQ(dl.Factor(), 10.0 / 100 * 12);
    // The opening prompt and one warning for each refused answer.
    ASSERT_EQ(messages.log().size(), 4u);
    EXPECT_EQ(messages.log()[1], (TQMRMessageRequest{QString(), "Number can only contain digits and decimal.",
                                                     mtWarning, TMsgDlgButtons{mbOK}, 0, mbClose}));
    EXPECT_EQ(messages.log()[2], (TQMRMessageRequest{QString(), "The distance must be greater than 0.", mtWarning,
                                                     TMsgDlgButtons{mbOK}, 0, mbClose}));
    EXPECT_EQ(messages.log()[3].Message, QStringLiteral("The distance must be greater than 0."));
}

TEST_F(OSFunctions, ScaleCancelledAtThePromptOrTheDialogGivesTwo)
{
    dl.setFactor(7);
    messages.presenter().Answer(QStringLiteral("Scale"), mrCancel);
    // No clicks are needed here: settle delivers the queued prompt, and its cancel ends the run.
    EXPECT_EQ(run(taScale, [](TestOSWindow&) { settle(); }), 2);
    EXPECT_DOUBLE_EQ(dl.Factor(), 7);

    // The prompt is set back to OK so that this run reaches the distance dialog, where the second
    // way to cancel lies.
    messages.presenter().Answer(QStringLiteral("Scale"), mrOk);
    w->distanceAnswers = {{mrCancel, QStringLiteral("5")}};
    EXPECT_EQ(scale(10, 10, 60, 10), 2);
    EXPECT_DOUBLE_EQ(dl.Factor(), 7);
}

TEST_F(OSFunctions, ScaleFromTwoPointsAtOnePlaceIsRefused)
{
    dl.setFactor(7);
    w->distanceAnswers = {{mrOk, QStringLiteral("5")}};
    // The factor divides by the distance between the points, which is 0 here, so the points must
    // be refused before a distance is asked for. A valid answer is ready, which rules out a
    // missing answer as the cause of the 2.
    EXPECT_EQ(scale(10, 10, 10, 10), 2);
    EXPECT_DOUBLE_EQ(dl.Factor(), 7);
    EXPECT_TRUE(w->instructions.isEmpty()); // the dialog never showed
    ASSERT_EQ(messages.log().size(), 2u);
    EXPECT_EQ(messages.log()[1],
              (TQMRMessageRequest{"Scale", "The two points are at the same place. Digitize 2 points a known distance apart.",
                                  mtWarning, TMsgDlgButtons{mbOK}, 0, mbClose}));
}

TEST_F(OSFunctions, ScaleWithoutUnitsReportsAndGivesThree)
{
    dl.setUnits(0);
    dl.setFactor(7);
    w->distanceAnswers = {{mrOk, QStringLiteral("5")}};
    // The distance was accepted, but without units it cannot be converted. That counts as an
    // error, 3, and not as a cancel, and the old factor stays.
    EXPECT_EQ(scale(10, 10, 60, 10), 3);
    EXPECT_DOUBLE_EQ(dl.Factor(), 7);
    ASSERT_EQ(messages.log().size(), 2u);
    EXPECT_EQ(messages.log()[1],
              (TQMRMessageRequest{QString(), "Units not set", mtError, TMsgDlgButtons{mbOK}, 0, mbClose}));
}

TEST_F(OSFunctions, LengthEndedWithOnePointGivesTwo)
{
    // Even the normal close action gives 2 here, since one point makes no length.
    EXPECT_EQ(run(taContLine, [](TestOSWindow& win) { win.click(5, 5); }, &TfrmAdvDigCtrl_VB::actClose), 2);
    // Clears the first run's point and function, so the next run starts from nothing.
    dl.DeleteAll();
    dl.setTabletAction(taNone);
    EXPECT_EQ(run(taContLine, [](TestOSWindow& win) {
                  win.click(5, 5);
                  win.click(20, 5);
              }, &TfrmAdvDigCtrl_VB::actClose),
              1);
    // From 5 to 20 is 15 pixels, which makes 30 units.
    EXPECT_DOUBLE_EQ(w->digLength(), 30);
}

TEST_F(OSFunctions, AreaEndClosesTheFigureAndGivesOneOrTwo)
{
    EXPECT_EQ(run(taArea,
                  [](TestOSWindow& win) {
                      win.click(0, 0);
                      win.click(20, 0);
                      win.click(20, 15);
                      win.FinishCapture();
                  }),
              1);
    // FinishCapture returns to the starting point 0,0 to close the triangle, though the user
    // clicked just its three corners.
    EXPECT_EQ(lines().last(), QStringLiteral("4,0,0"));
    EXPECT_DOUBLE_EQ(w->digArea(), 40 * 30 / 2.0);

    // An area that does not compute ends cancelled, never with 0.
    dl.DeleteAll();
    dl.setTabletAction(taNone);
    int during = -1;
    EXPECT_EQ(run(taArea,
                  [&](TestOSWindow& win) {
                      win.click(0, 0);
                      win.FinishCapture();
                      // Read straight after FinishCapture, before the run returns, to show that
                      // the area end itself sets the 2 and does not leave it to a later step.
                      during = win.ModalResult();
                  }),
              2);
    EXPECT_EQ(during, 2);
}

TEST_F(OSFunctions, AreaEndReportsAnErrorOfTheAreaAndGivesTwo)
{
    EXPECT_EQ(run(taArea,
                  [](TestOSWindow& win) {
                      win.click(0, 0);
                      win.click(20, 0);
                      win.click(20, 15);
                      // Set to 0 after the clicks, so the points are captured normally and just
                      // the area calculation fails.
                      win.fDL->setXRes(0);
                      win.FinishCapture();
                  }),
              2);
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0],
              (TQMRMessageRequest{QString(), "XRes and/or YRes is 0.", mtError, TMsgDlgButtons{mbOK}, 0, mbClose}));
}

TEST_F(OSFunctions, DeskewEndsAfterTheSecondPoint)
{
    QStringList during;
    int result = run(taDeskew, [&](TestOSWindow& win) {
        win.click(10, 10);
        win.click(60, 20);
        during = win.log;
        settle();
        // If the window is still running after the deferred end, the test closes it with 1, or the
        // modal run would not return.
        if (win.Running())
            win.setModalResult(1);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(during, (QStringList{"point 20,20", "point 120,40"}));
    EXPECT_TRUE(w->log.contains(QStringLiteral("finish")));
    ASSERT_EQ(w->deskews.size(), 1u);
    EXPECT_DOUBLE_EQ(w->deskews[0].first.X, 20);
    EXPECT_DOUBLE_EQ(w->deskews[0].second.Y, 40);
    // A finished deskew clears its function and releases the mouse.
    EXPECT_EQ(w->MouseAction(), osm_None);
    EXPECT_EQ(w->TabletAction(), taNone);
}

TEST_F(OSFunctions, AFailedReloadGivesThreeWithoutAModalRun)
{
    w->drawingLoaded = false;
    w->loadResult = false;
    bool ran = false;
    EXPECT_EQ(run(taCount, [&](TestOSWindow&) { ran = true; }), 3);
    // The start gives up before the window becomes modal, so the callback is not reached.
    EXPECT_FALSE(ran);
    EXPECT_EQ(w->log, QStringList{"Load /plans/a.tif 1"});

    w->loadResult = true;
    w->log.clear();
    dl.setZoom(2.5);
    EXPECT_EQ(run(taCount, [&](TestOSWindow& win) { win.click(1, 1); }, &TfrmAdvDigCtrl_VB::actClose), 1);
    // The zoom has to be restored right after the load and before any point is taken. The log is
    // cut to two entries because the click and the end add more.
    EXPECT_EQ(w->log.mid(0, 2), (QStringList{"Load /plans/a.tif 1", "RestoreZoom"}));
    EXPECT_DOUBLE_EQ(dl.Zoom(), 2.5);
}

TEST_F(OSFunctions, ACountHidesTheLengthBoxes)
{
    // A box on the toolbar is shown through its action (the bar may move
    // it to its overflow menu on a narrow window).
    const auto shown = [this](QWidget* box) {
        for (QAction* a : w->atbMeasurement->actions())
            if (w->atbMeasurement->widgetForAction(a) == box)
                return a->isVisible();
        // A box that has no action on the toolbar is judged by its own visibility.
        return box->isVisibleTo(w.get());
    };
    // Both start as true, so a callback that did not run cannot pass for hidden boxes.
    bool lengthShown = true, currentShown = true;
    run(taCount, [&](TestOSWindow&) {
        lengthShown = shown(w->edtLength);
        currentShown = shown(w->edtCurrent);
    });
    EXPECT_FALSE(lengthShown);
    EXPECT_FALSE(currentShown);
    // Runs after the count on the same window, to show that the box comes back and does not stay
    // hidden.
    run(taArea, [&](TestOSWindow& win) { currentShown = shown(win.edtCurrent); });
    EXPECT_TRUE(currentShown);
}

// ---------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------

struct OSClosing : OSFixture {
    // A rotation other than 0 makes the drawing count as changed. Tests that want an unchanged
    // drawing set it back to 0.
    OSClosing() { dl.setRotation(9000); }
    // Closes with no function active, because a running takeoff closes without the question.
    int closeIdle() { return run(taNone, nullptr, &TfrmAdvDigCtrl_VB::actClose); }
};

TEST_F(OSClosing, EachAnswerOfTheSaveDialog)
{
    struct Case {
        const char* name;
        int answer;
        bool saveResult;
        bool closes;
        int saves;
    };
    const Case cases[] = {
        {"yes saves", mrYes, true, true, 1},
        {"a failed save stays open", mrYes, false, false, 1},
        {"no closes without saving", mrNo, true, true, 0},
        {"cancel stays open", mrCancel, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->saves = 0;
        w->saveResult = c.saveResult;
        // Set again for each case, since a case that closed has stored the dialog's choices in the
        // window. The answer carries the opposite values, prompt off and always save on, so it is
        // visible whether they were taken over.
        w->setShowClosePrompt(true);
        w->setAlwaysSaveChanges(false);
        w->saveAnswers = {{c.answer, false, true}};
        bool stillRunning = false;
        run(taNone, [&](TestOSWindow& win) {
            win.actClose->trigger();
            // Read inside the callback, because after run has returned the window is no longer
            // running in either case.
            stillRunning = win.Running();
        });
        EXPECT_EQ(!stillRunning, c.closes);
        EXPECT_EQ(w->saves, c.saves);
        // The dialog's choices are kept only when the window closes.
        EXPECT_EQ(w->ShowClosePrompt(), !c.closes);
        EXPECT_EQ(w->AlwaysSaveChanges(), c.closes);
    }
    EXPECT_EQ(w->saveDialogIn.first(), QStringLiteral("Save Drawing Changes show again 1 always save 0"));
}

TEST_F(OSClosing, TheSaveDialogItselfAnswersYes)
{
    w->realSaveDialog = true;
    bool shown = false;
    const int r = run(taNone, [&](TestOSWindow& win) {
        // Queued before the close action, which blocks while the dialog is open. The timer then
        // fires within the dialog's own event loop and can press its buttons.
        QTimer::singleShot(0, &win, [&] {
            auto* d = qobject_cast<Tdlg_AdvSaveDrawing*>(QApplication::activeModalWidget());
            if (!d)
                return;
            shown = true;
            d->CheckBox1->click(); // "Do not show this dialog again."
            d->CheckBox2->click(); // "Always save changed drawings."
            d->btnOK->click();     // Yes
        });
        win.actClose->trigger();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(w->saves, 1);
    EXPECT_FALSE(w->ShowClosePrompt());
    EXPECT_TRUE(w->AlwaysSaveChanges());
}

TEST_F(OSClosing, AlwaysSaveWithoutThePrompt)
{
    w->setShowClosePrompt(false);
    w->setAlwaysSaveChanges(true);
    EXPECT_EQ(closeIdle(), 1);
    EXPECT_EQ(w->saves, 1);
    EXPECT_EQ(w->savePrompts, 0);

    // A failed automatic save keeps the window open too, as the changes would otherwise be lost
    // without a word.
    w->saveResult = false;
    bool stillRunning = false;
    run(taNone, [&](TestOSWindow& win) {
        win.actClose->trigger();
        stillRunning = win.Running();
    });
    EXPECT_TRUE(stillRunning);

    w->setAlwaysSaveChanges(false);
    EXPECT_EQ(closeIdle(), 1);
    // Still 2, from one good save and one failed one: the counter takes attempts. With both
    // settings off the window closes and drops the changes.
    EXPECT_EQ(w->saves, 2);
}

TEST_F(OSClosing, AnUnchangedDrawingOrARunningTakeoffClosesWithoutAsking)
{
    dl.setRotation(0);
    EXPECT_EQ(closeIdle(), 1);
    // A needed resize counts as a change by itself, even with the rotation at 0.
    w->needsResize = true;
    w->saveAnswers = {{mrNo, true, false}};
    EXPECT_EQ(closeIdle(), 1);
    EXPECT_EQ(w->savePrompts, 1);
    EXPECT_EQ(run(taCount, [](TestOSWindow& win) { win.click(1, 1); }, &TfrmAdvDigCtrl_VB::actClose), 1);
    // The resize is still pending, yet the counter does not move, since a running count closes
    // without asking.
    EXPECT_EQ(w->savePrompts, 1);
}

TEST_F(OSClosing, EndCtrlF4AndAltF4CloseOrCancelAndAreConsumed)
{
    dl.setRotation(0);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        // End and Ctrl+F4 finish the count with 1, while Alt+F4 cancels it with 2 although a point
        // was taken.
        int result;
    };
    const Case cases[] = {
        {Qt::Key_End, Qt::NoModifier, 1},
        {Qt::Key_F4, Qt::ControlModifier, 1},
        {Qt::Key_F4, Qt::AltModifier, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        dl.DeleteAll();
        dl.setTabletAction(taNone);
        bool accepted = false;
        const int r = run(taCount, [&](TestOSWindow& win) {
            win.click(1, 1);
            QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
            // Sent to an edit box, not to the window, because the focus is often in one. The keys
            // must work from there and not be left to the box, where End would move the text
            // cursor.
            accepted = QApplication::sendEvent(win.edtCurrent, &press);
        });
        EXPECT_EQ(r, c.result);
        EXPECT_TRUE(accepted);
    }
}

TEST_F(OSClosing, AWindowManagerCloseCancels)
{
    EXPECT_EQ(run(taCount, [](TestOSWindow& win) {
                  win.click(1, 1);
                  // Closing from outside gives 2 even with a point taken, while actClose would
                  // have ended the same count with 1.
                  win.close();
              }),
              2);
}

} // namespace
