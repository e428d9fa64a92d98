// The frame of the on-screen window: settings, snap lists and menus, status
// panels, cursors, zoom tools, view buttons and the drawing lookup.
#include "os_takeoff_support.h"

#include "common/qstring_printer.h"
#include "platform/settings/ini_file.h"

namespace {

// Changes a setting, a list, an action or a menu of the window and checks that the parts depending
// on it follow. For the settings tests the fixture ties the window to an ini file; useStore has to
// come before RestoreSettings and SaveSettings, or they would not work on the file that ini()
// opens. Behaviour that depends on a takeoff in progress is checked inside the callback given to
// run, since the state can differ once the run has ended. Queued work needs settle before its
// result can be read.
struct OSFrame : OSFixture {
    void useStore()
    {
        w->setINIFile(iniPath());
        w->setINISection(QStringLiteral("Takeoff"));
    }
    // Makes a new object at each call, so a value checked after a save does not come from an
    // object made before it.
    platform::IniFile ini() const { return platform::IniFile(iniPath()); }
};

TEST_F(OSFrame, SettingsDefaultsOfAnEmptyStore)
{
    useStore();
    w->setDefaultDrawingFilePath(QStringLiteral("/srv/drawings"));
    w->RestoreSettings();
    EXPECT_FALSE(w->ShowSnapToolbar());
    EXPECT_TRUE(w->ShowViewToolbar());
    EXPECT_TRUE(w->EnableScrollBars());
    EXPECT_EQ(w->CursorStyle(), 2); // the thin cross
    EXPECT_TRUE(w->ScalePrompt());
    EXPECT_EQ(w->SnapAngle(), 0);
    EXPECT_EQ(w->SnapGrid(), 0);
    EXPECT_TRUE(w->ShowClosePrompt());
    EXPECT_FALSE(w->AlwaysSaveChanges());
    // With no folder in the store, the path comes out as the default folder set before the
    // restore.
    EXPECT_EQ(w->DrawingFilePath(), QStringLiteral("/srv/drawings"));
    EXPECT_FALSE(w->MultiPreview());
    EXPECT_FALSE(w->TakeoffSelection());
    EXPECT_EQ(w->SoundAction(), 0);
    EXPECT_EQ(w->SoundFile(), QString());
}

TEST_F(OSFrame, SettingsRoundTrip)
{
    useStore();
    w->RestoreSettings();
    // The values differ from the defaults tested above, so a setting that is not saved or not
    // restored shows up as its default.
    w->setShowSnapToolbar(true);
    w->setShowViewToolbar(false);
    w->actScrollBars->setChecked(false);
    w->setCursorStyle(1);
    w->setScalePrompt(false);
    w->setSnapAngle(2);
    w->setSnapGrid(3);
    w->setShowClosePrompt(false);
    w->setAlwaysSaveChanges(true);
    w->setDrawingFilePath(QStringLiteral("C:\\Plans\\Job 7\\"));
    w->setMultiPreview(true);
    w->setSuppressAcrobat(true);
    w->setSuppressAcceptDrawing(true);
    w->setSuppressScaleMessage(true);
    w->setTakeoffSelection(true);
    w->setSoundAction(8);
    w->setSoundFile(QStringLiteral("/snd/tick.wav"));
    w->SaveSettings();

    // These checks pin the literal key names, including the spelling "Multiiple": a changed key
    // would lose the values users already have stored. Each read passes a fallback different from
    // the expected value, so a missing key fails the test. The cursor keys count from 1 and the
    // style from 0, which is why style 1 is stored under "Cursor 2".
    const platform::IniFile f = ini();
    const QString s = QStringLiteral("Takeoff");
    EXPECT_TRUE(f.ReadBool(s, QStringLiteral("Show View Toolbar Update"), false));
    EXPECT_TRUE(f.ReadBool(s, QStringLiteral("Multiiple Drawing Preview"), false));
    EXPECT_TRUE(f.ReadBool(s, QStringLiteral("Cursor 2"), false));
    EXPECT_FALSE(f.ReadBool(s, QStringLiteral("Cursor 3"), true));
    EXPECT_EQ(f.ReadInteger(s, QStringLiteral("Snap Angle"), -1), 2);
    EXPECT_EQ(f.ReadInteger(s, QStringLiteral("Snap Grid"), -1), 3);

    // The old window goes first. An assignment alone would build the new window while the old one
    // still lived, and both would use the same dl.
    w.reset();
    w = std::make_unique<TestOSWindow>(&dl);
    useStore();
    w->RestoreSettings();
    EXPECT_TRUE(w->ShowSnapToolbar());
    EXPECT_FALSE(w->ShowViewToolbar());
    EXPECT_FALSE(w->EnableScrollBars());
    EXPECT_EQ(w->CursorStyle(), 1);
    EXPECT_FALSE(w->ScalePrompt());
    EXPECT_EQ(w->SnapAngle(), 2);
    EXPECT_EQ(w->SnapGrid(), 3);
    EXPECT_FALSE(w->ShowClosePrompt());
    EXPECT_TRUE(w->AlwaysSaveChanges());
    // A Windows folder is kept as data; browsing falls back to the default.
    EXPECT_EQ(w->DrawingFilePath(), QStringLiteral("C:\\Plans\\Job 7\\"));
    w->setDefaultDrawingFilePath(dir.path());
    EXPECT_EQ(w->UsableDrawingFilePath(), dir.path());
    EXPECT_TRUE(w->MultiPreview());
    EXPECT_TRUE(w->SuppressAcrobat());
    EXPECT_TRUE(w->SuppressAcceptDrawing());
    EXPECT_TRUE(w->SuppressScaleMessage());
    EXPECT_TRUE(w->TakeoffSelection());
    EXPECT_TRUE(w->agbViewSelection->isChecked());
    EXPECT_EQ(w->SoundAction(), 8);
    EXPECT_EQ(w->SoundFile(), QStringLiteral("/snd/tick.wav"));
}

TEST_F(OSFrame, OldSettingsShowTheViewToolbarAndKeepOneCursor)
{
    {
        // The inner braces end the life of this object before the window opens the same file.
        platform::IniFile f = ini();
        f.WriteBool(QStringLiteral("Takeoff"), QStringLiteral("Show View Toolbar"), false);
        f.WriteBool(QStringLiteral("Takeoff"), QStringLiteral("Cursor 3"), false);
        f.WriteInteger(QStringLiteral("Takeoff"), QStringLiteral("Snap Angle"), 7);
    }
    useStore();
    w->RestoreSettings();
    // The stored false does not count here, because the file lacks the key "Show View Toolbar
    // Update" that SaveSettings writes. A file with that key keeps the toolbar hidden, as the
    // round trip shows.
    EXPECT_TRUE(w->ShowViewToolbar());
    EXPECT_EQ(w->CursorStyle(), 2); // none of the three stored as checked: the thin cross
    EXPECT_EQ(w->SnapAngle(), 0);   // beyond the list: stored but not selected
    w->SaveSettings();
    // Saving writes back the 7 that was read, not the 0 now selected, so a value the list cannot
    // show survives a restore and a save.
    EXPECT_EQ(ini().ReadInteger(QStringLiteral("Takeoff"), QStringLiteral("Snap Angle"), -1), 7);
}

TEST_F(OSFrame, GridListAndMenuFollowTheUnits)
{
    struct Case {
        int units;
        QStringList items;
    };
    const Case cases[] = {
        {1, {"None", "1/8\"", "1/4\"", "1/2\"", "1\""}},
        {3, {"None", "1/8\"", "1/4\"", "1/2\"", "1\""}},
        {2, {"None", "0.25cm", "0.5cm", "1cm", "2cm"}},
        {0, {"None"}},
    };
    // Index 3 is set once and has to survive each refill of the list. Units 0 come last because
    // their list has a single entry and the index drops to 0.
    w->cmbGrid->setCurrentIndex(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        w->setUnits(c.units);
        QStringList items, captions;
        for (int i = 0; i < w->cmbGrid->count(); ++i)
            items << w->cmbGrid->itemText(i);
        for (QAction* a : w->mnuOptSnapGridItems)
            captions << a->text();
        EXPECT_EQ(items, c.items);
        // The menu may hold more actions than the list has entries, so only the leading captions
        // are compared.
        EXPECT_EQ(captions.mid(0, c.items.size()), c.items);
        EXPECT_EQ(w->cmbGrid->currentIndex(), c.units == 0 ? 0 : 3);
        if (c.units == 0)
            w->cmbGrid->setCurrentIndex(0);
    }
}

TEST_F(OSFrame, SnapMenusCheckAndSetTheLists)
{
    w->mnuOptSnapAngleItemClick(2);
    EXPECT_EQ(w->cmbAngle->currentIndex(), 2);
    // The popup handler is called before the marks are read, as it would be when a user opens the
    // menu.
    w->mnuOptSnapAnglePopup();
    EXPECT_TRUE(w->mnuOptSnapAngleItems[2]->isChecked());
    EXPECT_FALSE(w->mnuOptSnapAngleItems[0]->isChecked());
    w->mnuOptSnapGridItemClick(4);
    EXPECT_EQ(w->cmbGrid->currentIndex(), 4);
    // Angle and grid snap exclude each other: picking grid entry 4 puts the angle list back to 0,
    // its "None".
    EXPECT_EQ(w->cmbAngle->currentIndex(), 0);
    w->mnuOptSnapGridPopup();
    EXPECT_TRUE(w->mnuOptSnapGridItems[4]->isChecked());
    w->mnuOptSnapAnglePopup();
    EXPECT_TRUE(w->mnuOptSnapAngleItems[0]->isChecked());

    // The Options menu: checked for a choice, enabled only while working.
    w->OptionsMenuPopup();
    EXPECT_TRUE(w->mnuOptSnapGrid->menuAction()->isChecked());
    EXPECT_FALSE(w->mnuOptSnapAngle->menuAction()->isChecked());
    EXPECT_FALSE(w->mnuOptSnapGrid->menuAction()->isEnabled());
    // Taken inside the callback, because the menu is disabled again when no takeoff is running.
    bool enabledDuring = false;
    run(taContLine, [&](TestOSWindow& win) {
        win.OptionsMenuPopup();
        enabledDuring = win.mnuOptSnapGrid->menuAction()->isEnabled();
    });
    EXPECT_TRUE(enabledDuring);
}

TEST_F(OSFrame, StatusPanelsShowSnapAndRounding)
{
    w->mnuOptSnapAngleItemClick(1);
    EXPECT_EQ(w->sbDigitizer[1]->text(), QStringLiteral("Snap: 30 deg"));
    w->mnuOptSnapGridItemClick(2);
    // One panel serves both kinds of snap, and the grid choice has just cleared the 30 degrees
    // shown before.
    EXPECT_EQ(w->sbDigitizer[1]->text(), QStringLiteral("Snap: 1/4\""));
    w->mnuOptSnapGridItemClick(0);
    EXPECT_EQ(w->sbDigitizer[1]->text(), QStringLiteral("Snap: None"));
    EXPECT_EQ(w->sbDigitizer[2]->text(), QStringLiteral("Round: None"));
    w->cbRoundUp->setChecked(true);
    w->UpdateStatusPanels();
    EXPECT_EQ(w->sbDigitizer[2]->text(), QStringLiteral("Round: None ^"));

    // Without a loaded drawing the panels go blank instead of keeping their last values.
    w->drawingLoaded = false;
    w->UpdateStatusPanels();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(w->sbDigitizer[static_cast<std::size_t>(i)]->text(), QString()) << i;
}

TEST_F(OSFrame, RedrawMessageRunsAfterTheCurrentHandler)
{
    w->cmbAngle->setCurrentIndex(3);
    w->PostRedrawTakeoff();
    // Still empty: neither the new index nor the posted message has touched the panel. settle then
    // lets the queued redraw run.
    EXPECT_EQ(w->sbDigitizer[1]->text(), QString());
    settle();
    EXPECT_EQ(w->sbDigitizer[1]->text(), QStringLiteral("Snap: 90 deg"));
    TPoint p;
    w->Annotation1OffsetScalePointEvent(40, 60, p);
    EXPECT_EQ(p, (TPoint{20, 30}));
}

TEST_F(OSFrame, StatusBarLayout)
{
    w->resize(900, 600);
    // Called directly, so the result does not depend on when Qt delivers the resize event.
    w->sbDigitizerResize();
    const int width = w->sbDigitizer[0]->parentWidget()->contentsRect().width();
    EXPECT_EQ(w->sbDigitizer[0]->width(), width / 6);
    // The order of the integer arithmetic matters. For a width of 899, 899 / 6 * 3 is 149 * 3 =
    // 447, while 899 / 2 would give 449.
    EXPECT_EQ(w->sbDigitizer[3]->width(), width / 6 * 3);
    w->sbInfoResize();
    EXPECT_EQ(w->sbInfo[1]->width(), 2 * w->sbInfo[2]->width());
}

TEST_F(OSFrame, CursorActionsSetTheViewersCursor)
{
    struct Case {
        // A pointer to member lets the table name an action without a window; the loop applies it
        // to the fixture's window.
        TAction* TfrmAdvOSTakeoff_Base::*action;
        int style;
        int cursor;
    };
    // Style and cursor number do not run in parallel: style 0 goes with 1783, so the cursor cannot
    // be computed as 1781 plus the style.
    const Case cases[] = {
        {&TfrmAdvOSTakeoff_Base::actCursorShadowCross, 1, 1781},
        {&TfrmAdvOSTakeoff_Base::actCursorThinCross, 2, 1782},
        {&TfrmAdvOSTakeoff_Base::actCursorCrossBox, 0, 1783},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        (w.get()->*c.action)->trigger();
        EXPECT_EQ(w->CursorStyle(), c.style);
        EXPECT_EQ(w->viewer.cursor, c.cursor);
        EXPECT_EQ(w->LastCursor(), c.cursor);
    }
    // A style out of range becomes 0, not the 2 that an empty store gives.
    w->setCursorStyle(7);
    EXPECT_EQ(w->CursorStyle(), 0);
    // A run applies the checked one.
    w->setCursorStyle(1);
    // Cleared so that the 1781 checked below has to come from the run itself.
    w->viewer.cursor = 0;
    run(taCount, nullptr);
    EXPECT_EQ(w->viewer.cursor, 1781);
}

TEST_F(OSFrame, ZoomToolsTakeTheMouseAndGiveItBack)
{
    run(taCount, [](TestOSWindow& win) {
        EXPECT_EQ(win.MouseAction(), osm_Draw);
        win.actZoom->trigger();
        EXPECT_EQ(win.MouseAction(), osm_ZoomOut);
        EXPECT_TRUE(win.agbZoom->isDown() || win.actZoom->isChecked());
        // The tools exclude each other: starting one has to release the one before it, or two
        // buttons would look active for a single mouse action.
        win.actPan->trigger();
        EXPECT_EQ(win.MouseAction(), osm_Pan);
        EXPECT_FALSE(win.actZoom->isChecked());
        win.actZoomSelection->trigger();
        EXPECT_EQ(win.MouseAction(), osm_ZoomSel);
        EXPECT_TRUE(win.viewer.zoomRect);
        EXPECT_FALSE(win.actPan->isChecked());
        win.actZoomPanOff->trigger();
        // The mouse goes back to drawing, not to osm_None, because the count is still running.
        EXPECT_EQ(win.MouseAction(), osm_Draw);
        EXPECT_FALSE(win.viewer.zoomRect);
    });
    EXPECT_EQ(w->MouseAction(), osm_Draw);
    // The end of the run left the mouse in drawing mode. It becomes osm_None after the tablet
    // action is cleared and an update is asked for.
    w->setTabletAction(taNone);
    w->UpdateMouseAction();
    EXPECT_EQ(w->MouseAction(), osm_None);
    w->actScrollBars->trigger();
    EXPECT_EQ(w->viewer.scrollBars, w->EnableScrollBars());
}

TEST_F(OSFrame, ViewButtonsFollowTheViewActions)
{
    w->actViewTakeoffCurrent->trigger();
    w->UpdateViewButtons();
    EXPECT_TRUE(w->agbViewCurrent->isChecked());
    EXPECT_FALSE(dl.AllCells());
    w->actViewTakeoffSelection->trigger();
    EXPECT_TRUE(w->agbViewSelection->isChecked());
    EXPECT_FALSE(w->agbViewCurrent->isChecked());
    EXPECT_TRUE(dl.SelectedCells());
    // A view set from code, not through an action, still has to move the button and clear the
    // selection flag.
    w->setAllCells(true);
    EXPECT_TRUE(w->agbViewAll->isChecked());
    EXPECT_TRUE(dl.AllCells());
    EXPECT_FALSE(dl.SelectedCells());
}

TEST_F(OSFrame, IsAlreadyOpenedLooksUpFolderAndName)
{
    // Index 0 already belongs to /plans/a.tif, so these two become 1 and 2. The second a.tif
    // differs by folder alone and must not be taken for the first.
    dl.setDrawingFileInfo(QStringLiteral("/plans/b.pdf"), 2, 100, 100, 10, 10);
    dl.setDrawingFileInfo(QStringLiteral("/other/a.tif"), 1, 100, 100, 10, 10);
    EXPECT_EQ(w->IsAlreadyOpened(QStringLiteral("/plans/a.tif"), 1), 0);
    EXPECT_EQ(w->IsAlreadyOpened(QStringLiteral("/plans/b.pdf"), 2), 1);
    EXPECT_EQ(w->IsAlreadyOpened(QStringLiteral("/other/a.tif"), 1), 2);
    // The number is part of the match: b.pdf was entered with 2, so asking for 1 finds nothing.
    // The next check shows that the case of the name counts too.
    EXPECT_EQ(w->IsAlreadyOpened(QStringLiteral("/plans/b.pdf"), 1), -1);
    EXPECT_EQ(w->IsAlreadyOpened(QStringLiteral("/plans/A.tif"), 1), -1);
    EXPECT_EQ(w->IsAlreadyOpened(QStringLiteral("/nowhere/a.tif"), 1), -1);
}

TEST_F(OSFrame, ScalePromptComesOnceTheWindowShows)
{
    // Starts as false, so the test also fails if the prompt never appears. The hook reads the
    // visibility at the moment of the prompt, since it could not be told after StartFunction
    // returns.
    bool visibleAtPrompt = false;
    messages.presenter().OnPresent = [&](const TQMRMessageRequest& r) {
        if (r.Caption == QStringLiteral("Scale"))
            visibleAtPrompt = w->isVisible();
    };
    messages.presenter().Answer(QStringLiteral("Scale"), mrCancel);
    EXPECT_EQ(w->StartFunction(QStringLiteral("Scale"), taScale), 2);
    EXPECT_TRUE(visibleAtPrompt);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Scale"));
}

} // namespace
