// The multi-drawing takeoff window's busy dialog, the magnifier and pan
// windows' close notice, the deferred restore, the window-state commands
// and its share of closing.
#include "multi_support.h"

#include "drawings/ui/mag_pan_windows.h"
#include "foundation/busy_dialogs.h"

#include <QCoreApplication>

namespace {

// Opens a one-page plan in a shown window and enables both view items, so each test only has to
// set the check marks it starts from.
struct MultiMessages : MultiFixture {
    MultiMessages()
    {
        iface->setINISection(QStringLiteral("Takeoff"));
        plan = tiff(QStringLiteral("a.tif"), 1, 1000, 800, 100);
        window().RestoreSettings();
        // Set before the open: otherwise the call could enter the modal acceptance run, and
        // nothing here would close it.
        window().setSuppressAcceptDrawing(true);
        EXPECT_TRUE(iface->Digitize_OpenDrawingFile(plan, 1, false));
        window().show();
        QCoreApplication::processEvents();
        window().mnuViewPanWindow->setEnabled(true);
        window().mnuViewMagnifierWindow->setEnabled(true);
    }
    // Runs before the base destructor resets the component, so the window still exists when it is
    // hidden.
    ~MultiMessages() override { window().hide(); }
    // The user closes a magnifier or pan window.
    void userClosed()
    {
        // postEvent takes ownership of the event, so it has to come from the heap.
        QCoreApplication::postEvent(&window(), new TMagPanClosedEvent);
        QCoreApplication::processEvents();
        // The first pass delivers the notice, whose handler only queues the unchecking; the second
        // makes sure that queued work has run as well.
        QCoreApplication::processEvents();
    }
    QString plan;
};

TEST_F(MultiMessages, TheBusyDialogIsSetUpFromTheWindow)
{
    TAdvBusyDialog* busy = window().BusyDialog1;
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->FormStyle(), fsStayOnTop);
    EXPECT_TRUE(busy->ScreenCenter());
    EXPECT_EQ(busy->INISection(), QStringLiteral("Busy Dialog"));
    EXPECT_TRUE(busy->UseINI());
    EXPECT_EQ(busy->INIFile(), dir.filePath(QStringLiteral("takeoff.ini")));
    // A new settings file reaches it too.
    iface->setINIFile(dir.filePath(QStringLiteral("other.ini")));
    EXPECT_EQ(busy->INIFile(), dir.filePath(QStringLiteral("other.ini")));
}

TEST_F(MultiMessages, AClosedWindowUnchecksItsItemAfterTheCloseHasReturned)
{
    struct Case {
        bool pan;
        bool mag;
        bool panAfter;
        bool magAfter;
    };
    // The pan item wins when both are checked (its click unchecks the
    // magnifier item too); nothing checked stays so.
    for (const Case& c : {Case{true, false, false, false}, Case{false, true, false, false},
                          Case{true, true, false, false}, Case{false, false, false, false}}) {
        SCOPED_TRACE(QStringLiteral("pan %1 mag %2").arg(c.pan).arg(c.mag).toStdString());
        window().mnuViewPanWindow->setChecked(c.pan);
        window().mnuViewMagnifierWindow->setChecked(c.mag);
        QCoreApplication::postEvent(&window(), new TMagPanClosedEvent);
        // Filtered by receiver and event type, so the notice is delivered but the work its handler
        // queues stays in the queue.
        QCoreApplication::sendPostedEvents(&window(), TMagPanClosedEvent::eventType());
        // Queued: nothing has changed while the close notice is delivered.
        EXPECT_EQ(window().mnuViewPanWindow->isChecked(), c.pan);
        // Runs the work left from the notice above and then a second notice. That one finds the
        // items already unchecked and must leave them so.
        userClosed();
        EXPECT_EQ(window().mnuViewPanWindow->isChecked(), c.panAfter);
        EXPECT_EQ(window().mnuViewMagnifierWindow->isChecked(), c.magAfter);
        EXPECT_FALSE(viewer().PanWindowVisible());
    }
}

TEST_F(MultiMessages, ThePanAndMagnifierItemsExcludeEachOther)
{
    // The handlers are called directly, so the check marks tested below are set by them and not by
    // a triggered menu action.
    window().mnuViewPanWindowClick();
    EXPECT_TRUE(window().mnuViewPanWindow->isChecked());
    EXPECT_TRUE(viewer().PanWindowVisible());
    window().mnuViewMagnifierWindowClick();
    EXPECT_FALSE(window().mnuViewPanWindow->isChecked());
    EXPECT_TRUE(window().mnuViewMagnifierWindow->isChecked());
    EXPECT_FALSE(viewer().PanWindowVisible());
}

TEST_F(MultiMessages, TheDeferredRestoreRunsOnceQueuedAndShowsTheCheckedWindows)
{
    window().mnuViewPanWindow->setChecked(true);
    // Item checked but window hidden: the state that the deferred restore has to put right.
    viewer().HideWindows();
    window().RestoreMessage(0);
    // Still hidden before events are processed, which proves that the call only queued the
    // restore.
    EXPECT_FALSE(viewer().PanWindowVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(viewer().PanWindowVisible());
}

TEST_F(MultiMessages, MinimisingHidesTheWindowsAndRestoringShowsThemAgain)
{
    window().mnuViewPanWindow->setChecked(true);
    window().ShowMagPanWindows();
    ASSERT_TRUE(viewer().PanWindowVisible());
    // Qt sends the state change event from within setWindowState, so the result can be tested
    // without processing events.
    window().setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(viewer().PanWindowVisible());
    window().setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(viewer().PanWindowVisible());
    window().SysCommand(TfrmAdvOSTakeoffMulti::TSysCommand::Minimize);
    EXPECT_FALSE(viewer().PanWindowVisible());
    // Maximize has to bring the windows back too, not just a plain restore.
    window().SysCommand(TfrmAdvOSTakeoffMulti::TSysCommand::Maximize);
    EXPECT_TRUE(viewer().PanWindowVisible());
}

} // namespace
