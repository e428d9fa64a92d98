// The command overrides of the on-screen window: ending a figure, deleting,
// moving a point, selecting, the Drawing menu, prompts and the band colour.
#include "os_takeoff_support.h"

#include "common/qstring_printer.h"

namespace {

struct OSCommands : OSFixture {};

TEST_F(OSCommands, EndLineOnlyInDrawModeAndClearsTheCurrentBox)
{
    QStringList whileZooming, after;
    QString current;
    run(taContLine, [&](TestOSWindow& win) {
        win.click(0, 0);
        win.click(10, 0);
        win.release(20, 0);
        win.actZoom->trigger();
        win.actCloseArea_EndLine->trigger(); // the zoom tool has the mouse: nothing
        whileZooming = lines();
        win.actZoomPanOff->trigger();
        win.actCloseArea_EndLine->trigger();
        after = lines();
        current = win.edtCurrent->text();
    });
    EXPECT_EQ(whileZooming, (QStringList{"1,0,0", "3,20,0"}));
    // The figure is ended: the next press starts a new one.
    EXPECT_TRUE(w->GetFirstPoint());
    // The reset writes 0.0, while a measured length has two decimals, so the text shows that the
    // box was cleared and not measured again.
    EXPECT_EQ(current, QStringLiteral("0.0"));
    EXPECT_FALSE(w->QMRRubberband.RubberBandOn());
}

TEST_F(OSCommands, DeletesTakeTheBandOff)
{
    bool bandAfterDeleteLast = true, bandAfterDeleteAll = true;
    QString current;
    run(taCount, [&](TestOSWindow& win) {
        win.click(5, 5);
        win.click(6, 6);
        // The band is put up by hand before each delete, so that there is one to remove. The flags
        // start as true, and a delete that did not run would fail the checks.
        win.QMRRubberband.Rubberband(MakeRealPoint(0, 0), MakeRealPoint(50, 50), {}, true, false, 1);
        win.actDeleteLast->trigger();
        bandAfterDeleteLast = win.QMRRubberband.RubberBandOn();
        win.QMRRubberband.Rubberband(MakeRealPoint(0, 0), MakeRealPoint(60, 50), {}, true, false, 1);
        win.actDeleteAll->trigger();
        bandAfterDeleteAll = win.QMRRubberband.RubberBandOn();
        current = win.edtCurrent->text();
    });
    EXPECT_FALSE(bandAfterDeleteLast);
    EXPECT_FALSE(bandAfterDeleteAll);
    EXPECT_EQ(current, QStringLiteral("0.0"));
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(OSCommands, SelectingPointsHitTestsAndOtherButtonsGiveThePopupBack)
{
    int restoresBefore = 0;
    bool selectingAfter = true;
    QMenu* popup = nullptr;
    run(taCount, [&](TestOSWindow& win) {
        win.click(5, 5);
        dl.setShowPoints(true);
        win.press(5, 5); // a hit test, no point
        win.release(5, 5);
        restoresBefore = win.cursorRestores;
        // A button other than the pick button ends the selection: point display goes off, the
        // viewer gets the popup menu back and the cursor is restored once more.
        win.CaptureMousePoint(ba_Popup, TShiftState{}, 5, 5);
        selectingAfter = dl.ShowPoints();
        popup = win.viewer.popup;
    });
    EXPECT_EQ(lines(), QStringList{"2,10,10"});
    EXPECT_FALSE(selectingAfter);
    EXPECT_EQ(popup, w->popView);
    EXPECT_EQ(w->cursorRestores, restoresBefore + 1);
}

TEST_F(OSCommands, MovingAPointTakesThePressAndReturnsToTheFunction)
{
    QStringList got;
    TTabletAction after = taNone;
    dl.setSelectRadius(10);
    run(taCount, [&](TestOSWindow& win) {
        win.click(5, 5);
        dl.setShowPoints(true);
        win.press(5, 5);
        win.release(5, 5);
        ASSERT_TRUE(dl.PointSelected());
        // From here the next press is the target of the move: (30, 40) becomes 60,80 in drawing
        // units and replaces the old position, so the list still has one entry.
        win.ViewPopupMove();
        win.press(30, 40);
        got = lines();
        after = win.TabletAction();
    });
    EXPECT_EQ(got, QStringList{"2,60,80"});
    EXPECT_EQ(after, taCount);
    EXPECT_EQ(w->viewer.cursor, w->LastCursor());
}

TEST_F(OSCommands, DrawingMenuOnlyWhenIdle)
{
    w->setTabletAction(taNone);
    w->UpdateMouseAction();
    w->mnuDrawingPopup();
    EXPECT_TRUE(w->mnuDrawingDeskew->isEnabled());
    EXPECT_TRUE(w->mnuDrawingRotate->menuAction()->isEnabled());
    bool during = true, visible = true;
    // A running function hides the whole menu as well as disabling its deskew entry, so both
    // states are read while the function is active.
    run(taCount, [&](TestOSWindow& win) {
        win.mnuDrawingPopup();
        during = win.mnuDrawingDeskew->isEnabled();
        visible = win.mnuDrawing->menuAction()->isVisible();
    });
    EXPECT_FALSE(during);
    EXPECT_FALSE(visible);
}

TEST_F(OSCommands, SnapControlsFollowTheFunction)
{
    struct Case {
        TTabletAction action;
        bool enabled;
    };
    // Snapping is offered for count, line, section line and area. Highlighting, scaling, deskewing
    // and the idle state leave both boxes disabled.
    const Case cases[] = {{taCount, true},     {taContLine, true}, {taSecLine, true}, {taArea, true},
                          {taHighlight, false}, {taScale, false},  {taNone, false},   {taDeskew, false}};
    for (const Case& c : cases) {
        w->setTabletAction(c.action);
        EXPECT_EQ(w->cmbAngle->isEnabled(), c.enabled) << int(c.action);
        EXPECT_EQ(w->cmbGrid->isEnabled(), c.enabled) << int(c.action);
    }
}

TEST_F(OSCommands, PromptAndBandColour)
{
    w->setTabletAction(taCount);
    w->ShowPrompt(QStringLiteral("Select next point."));
    EXPECT_EQ(w->sbDigitizer[3]->text(), QStringLiteral("Select next point."));
    w->setTabletAction(taHighlight);
    // During highlighting the text passed in is ignored and the fixed word is shown.
    w->ShowPrompt(QStringLiteral("anything"));
    EXPECT_EQ(w->sbDigitizer[3]->text(), QStringLiteral("Highlighting"));

    dl.setLineColor(0x00FF00);
    for (TTabletAction a : {taScale, taDeskew, taArea}) {
        w->setTabletAction(a);
        w->LoadStyleControls();
        // Scaling and deskewing keep the fixed band colour 255, whatever line colour the list has;
        // for an area the band takes the list's colour.
        EXPECT_EQ(w->QMRRubberband.LineColor(), a == taArea ? TColor(0x00FF00) : TColor(255)) << int(a);
    }
}

TEST_F(OSCommands, SnapPropertiesStoreWhatTheNextRestoreSelects)
{
    w->cmbAngle->setCurrentIndex(1);
    w->setSnapAngle(3);
    w->setSnapGrid(2);
    // The setters leave the boxes alone: the angle box still stands at 1 after 3 was stored, the
    // grid box at 0 after 2. The getters report the boxes, so a value just set is not what they
    // return.
    EXPECT_EQ(w->SnapAngle(), 1);
    EXPECT_EQ(w->SnapGrid(), 0);
    w->setTakeoffSelection(true);
    EXPECT_TRUE(w->agbViewSelection->isChecked());
    w->setTakeoffSelection(false);
    EXPECT_TRUE(w->agbViewCurrent->isChecked());
}

} // namespace
