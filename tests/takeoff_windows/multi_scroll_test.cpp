// The multi-drawing takeoff window scrolling by itself near the viewer's
// borders (timers fired by the test), its keys (Shift and the popup menu,
// keys reaching the viewer), the wheel over the raster viewer and Alt kept
// from the menus while the pointer is over a viewer.
#include "multi_support.h"

#include "platform/ui/timer_source.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {

// Drives the window's mouse handlers directly and fires its timers by hand, so no test waits for a
// real delay or depends on the real pointer to scroll.
struct MultiScroll : MultiFixture {
    // Built only after the base fixture, whose constructor has already made a component without
    // it; the constructor below therefore makes a second one.
    platform::ScopedManualTimers timers;
    QString plan;
    MultiScroll()
    {
        // The window's timers must come from the manual source.
        iface = makeComponent();
        iface->setINISection(QStringLiteral("Takeoff"));
        plan = tiff(QStringLiteral("a.tif"), 1, 1000, 800, 100);
        window().RestoreSettings();
        window().setSuppressAcceptDrawing(true);
        EXPECT_TRUE(iface->Digitize_OpenDrawingFile(plan, 1, false));
        window().show();
        QCoreApplication::processEvents();
        // Enlarged and centred: there is drawing beyond every border.
        viewer().ZoomAtScreen(viewer().ImageWidth() / 2, viewer().ImageHeight() / 2, 400);
        QCoreApplication::processEvents();
        // Scrolling by itself depends on this cursor: with 1784 the "object cursor" case further
        // down expects none.
        viewer().ChangeTakeoffCursor(1782);
    }
    ~MultiScroll() override { window().hide(); }
    TfrmAdvOSTakeoffMulti& w() { return window(); }
    platform::Timer& scrollTimer() { return *window().ScrollTimer(); }
    // Goes straight to the window's handler, past the viewer, which would pass on moves to a new
    // position only.
    void move(int x, int y, TShiftState shift = {}) { window().ViewerMouseMove(shift, x, y); }
    // Fires the scroll timer once; true when the drawing moved.
    bool fireScroll()
    {
        const TRect before = viewer().DestRect();
        // Fires without waiting for the interval, so a delay of 2000 and one of 150 take the same
        // time here.
        timers.source().FireAll();
        QCoreApplication::processEvents();
        const TRect after = viewer().DestRect();
        return before.Left != after.Left || before.Top != after.Top;
    }
};

TEST_F(MultiScroll, ZonesOfThePointerNearTheBorders)
{
    const int iw = viewer().ImageWidth();
    const int ih = viewer().ImageHeight();
    // The zones are the outer 5 percent on each side, limits excluded. With an image width of 800
    // the limits are 40 and 760: x = 39 scrolls left, 40 and 760 do not scroll, 761 scrolls right.
    const int left = std::lround(iw * 0.05), right = std::lround(iw * 0.95);
    const int top = std::lround(ih * 0.05), bottom = std::lround(ih * 0.95);
    struct Case {
        const char* name;
        int x, y;
        TQMRScrollMode mode;
    };
    // The cases share one window and their order matters: each "on the limit" case follows its
    // zone case, so it also checks that a running timer is stopped.
    const Case cases[] = {
        {"middle", iw / 2, ih / 2, {}},
        {"left", left - 1, ih / 2, {sm_Left}},
        {"on the left limit", left, ih / 2, {}},
        {"right", right + 1, ih / 2, {sm_Right}},
        {"on the right limit", right, ih / 2, {}},
        {"top", iw / 2, top - 1, {sm_Up}},
        {"bottom", iw / 2, bottom + 1, {sm_Down}},
        {"top left", 0, 0, {sm_Left, sm_Up}},
        {"bottom right", iw - 1, ih - 1, {sm_Right, sm_Down}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        move(c.x, c.y);
        EXPECT_EQ(w().ScrollMode(), c.mode);
        // The timer runs exactly while at least one direction is set; a corner sets two.
        EXPECT_EQ(scrollTimer().Active(), !c.mode.isEmpty());
    }
}

TEST_F(MultiScroll, FirstScrollAfterTwoSecondsThenEvery150Milliseconds)
{
    move(1, viewer().ImageHeight() / 2);
    ASSERT_TRUE(scrollTimer().Active());
    EXPECT_EQ(scrollTimer().Interval(), 2000);
    // Moving on inside the zone keeps the running delay.
    move(2, viewer().ImageHeight() / 2);
    EXPECT_EQ(scrollTimer().Interval(), 2000);
    const int paints = w().TakeoffPaintCount();
    EXPECT_TRUE(fireScroll());
    EXPECT_GT(w().TakeoffPaintCount(), paints); // the takeoff goes along
    EXPECT_TRUE(scrollTimer().Active());
    // The first firing shortens the interval from 2000 to 150 and leaves the timer running.
    EXPECT_EQ(scrollTimer().Interval(), 150);
    EXPECT_TRUE(fireScroll());
    EXPECT_EQ(scrollTimer().Interval(), 150);
    // A press starts the delay again.
    w().ViewerMouseDown(mbLeft, {}, 2, viewer().ImageHeight() / 2);
    // Pressed and released at x = 2, still in the left zone: the interval goes from 150 back to
    // 2000 and the mode need not change.
    w().ViewerMouseUp(mbLeft, {}, 2, viewer().ImageHeight() / 2);
    EXPECT_EQ(scrollTimer().Interval(), 2000);
    // Back in the middle: no more scrolling.
    move(viewer().ImageWidth() / 2, viewer().ImageHeight() / 2);
    EXPECT_FALSE(scrollTimer().Active());
    EXPECT_FALSE(fireScroll());
}

TEST_F(MultiScroll, NoScrollingOffOrWithToolsOrAnotherCursorOrAfterLeaving)
{
    const int y = viewer().ImageHeight() / 2;
    struct Case {
        const char* name;
        // Applied before the pointer enters the zone, while "after" acts once it is there.
        std::function<void()> setUp;
        std::function<void()> after; // between the move and the timer
        std::function<void()> undo;
    };
    // Each undo has to put the shared window back; a setting left behind would let later cases
    // pass for the wrong reason.
    const Case cases[] = {
        {"auto-scroll off", [this] { w().setEnableAutoScroll(false); }, [] {},
         [this] { w().setEnableAutoScroll(true); }},
        {"auto-scroll off, button held", [this] { w().mnuOptAutoScrollClick(); }, [] {},
         [this] { w().mnuOptAutoScrollClick(); }},
        {"zoom tool", [this] { w().actZoom->setChecked(true); }, [] {}, [this] { w().actZoom->setChecked(false); }},
        {"pan tool", [this] { w().actPan->setChecked(true); }, [] {}, [this] { w().actPan->setChecked(false); }},
        {"zoom to selection", [this] { w().actZoomSelection->setChecked(true); }, [] {},
         [this] { w().actZoomSelection->setChecked(false); }},
        {"object cursor", [this] { viewer().ChangeTakeoffCursor(1784); }, [] {},
         [this] { viewer().ChangeTakeoffCursor(1782); }},
        {"pointer left the viewer", [] {}, [this] { w().ViewerMouseExit(); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        TShiftState shift;
        // The case name doubles as a switch: the left button is held only where the name contains
        // "button", so renaming a case can change what it tests.
        if (std::string(c.name).find("button") != std::string::npos)
            shift.include(ssLeft);
        move(1, y, shift);
        c.after();
        EXPECT_FALSE(fireScroll());
        // Fired twice, since a scroll might come only after the firing that ends the first delay.
        EXPECT_FALSE(fireScroll());
        c.undo();
        // Back to the middle, so the next case enters the zone afresh and not with a timer still
        // running.
        move(viewer().ImageWidth() / 2, y);
    }
    // Through the viewer's own mouse events too.
    moveTo(1, y);
    // Also shows that scrolling works again after all the undos, so the refusals above came from
    // the cases themselves.
    EXPECT_TRUE(scrollTimer().Active());
}

TEST_F(MultiScroll, ShiftSetsThePopupMenuAsideAndKeysReachTheViewer)
{
    QMenu* popup = w().popView;
    ASSERT_EQ(viewer().ViewPopupMenu(), popup);
    // Reads the menu's visibility right after the event and hides it again, so that one call's
    // menu cannot count for the next.
    auto rightClick = [this] {
        QWidget* s = viewer().DrawingSurface();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(50, 50), s->mapToGlobal(QPoint(50, 50)));
        QApplication::sendEvent(s, &e);
        const bool shown = w().popView->isVisible();
        w().popView->hide();
        return shown;
    };
    EXPECT_TRUE(rightClick());
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(viewer().DrawingSurface(), &shiftDown);
    EXPECT_EQ(viewer().ViewPopupMenu(), nullptr);
    EXPECT_FALSE(rightClick());
    // Held down, the key repeats: the menu stays set aside and comes back once.
    QApplication::sendEvent(viewer().DrawingSurface(), &shiftDown);
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(viewer().DrawingSurface(), &shiftUp);
    // The repeated press came when the viewer's menu was already null. Had it been remembered as
    // the menu to bring back, the release would restore nothing.
    EXPECT_EQ(viewer().ViewPopupMenu(), popup);
    EXPECT_TRUE(rightClick());

    // Every key reaches the viewer as a move with the key's shift state.
    std::vector<TShiftState> moves;
    auto previous = viewer().OnMouseMove;
    // Passes each move on to the window's own handler, so the window keeps working while the shift
    // states are recorded.
    viewer().OnMouseMove = [&](TShiftState s, int x, int y, TObject* o) {
        moves.push_back(s);
        previous(s, x, y, o);
    };
    // (The viewer passes on moves to a new position only.)
    QCursor::setPos(viewer().DrawingSurface()->mapToGlobal(QPoint(60, 60)));
    QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::AltModifier);
    // Sent to the edit box and not to the viewer: the key must reach the viewer wherever the focus
    // is.
    QApplication::sendEvent(w().edtCount, &q);
    QCursor::setPos(viewer().DrawingSurface()->mapToGlobal(QPoint(61, 61)));
    QKeyEvent qUp(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier);
    QApplication::sendEvent(w().edtCount, &qUp);
    // Put back before the test ends, because the lambda refers to local variables.
    viewer().OnMouseMove = previous;
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_TRUE(moves[0].contains(ssAlt));
    EXPECT_FALSE(moves[1].contains(ssAlt));
}

TEST_F(MultiScroll, TheWheelZoomsOnlyTheRasterViewerAndOnlyOverIt)
{
    // A delta of 120 is one notch of a usual wheel, positive for away from the user.
    auto wheel = [](QWidget* target, QPoint at, int dy) {
        QWheelEvent e(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    QWidget* surface = viewer().DrawingSurface();
    wheel(surface, QPoint(100, 100), 120);
    EXPECT_EQ(viewer().WheelCount(), 1);
    wheel(surface, QPoint(100, 100), 120);
    wheel(surface, QPoint(100, 100), -120);
    // Steps add up with their sign until the timer fires: 1 + 1 - 1 = 1.
    EXPECT_EQ(viewer().WheelCount(), 1);
    // Not over the viewer.
    wheel(w().edtCount, QPoint(2, 2), 120);
    EXPECT_EQ(viewer().WheelCount(), 1);
    // The batched steps zoom once (the view is at its largest zoom: out).
    wheel(surface, QPoint(100, 100), -120);
    wheel(surface, QPoint(100, 100), -120);
    // From 1, two notches back give -1.
    EXPECT_EQ(viewer().WheelCount(), -1);
    const double before = viewer().Scale();
    timers.source().FireAll();
    // One step out divides the scale by 1.2, and the count starts again at 0.
    EXPECT_NEAR(viewer().Scale(), before / 1.2, before * 0.01);
    EXPECT_EQ(viewer().WheelCount(), 0);
    // The CAD viewer selected: the raster viewer takes no wheel steps.
    w().SelectViewer(w().DXFViewer);
    EXPECT_FALSE(w().FormMouseWheel(surface->mapToGlobal(QPoint(100, 100)), 1));
    w().SelectViewer(&viewer());
    // Same position and step as the refused call, so only the selected viewer makes the
    // difference.
    EXPECT_TRUE(w().FormMouseWheel(surface->mapToGlobal(QPoint(100, 100)), 1));
}

TEST_F(MultiScroll, EnteringTheViewerLetsAnAutoHidingPaletteGo)
{
    w().setUseStyles(true);
    w().setTabletAction(taCount);
    w().QMRDrawListOS1->setTabletAction(taCount);
    for (bool autoHide : {false, true}) {
        SCOPED_TRACE(autoHide);
        w().setAutoHideStylePalette(autoHide);
        w().setShowStylePalette(true);
        w().actStyleShowPalette->trigger();
        ASSERT_TRUE(w().pnlStylePalette->isVisible());
        // Leaves first, so that the entry after it is a new one in both rounds.
        w().ViewerMouseExit();
        w().ViewerMouseEnter();
        // Hiding may take several firings, so up to 40 are allowed. Without auto-hide all 40 run
        // and the palette must still be there.
        for (int i = 0; i < 40 && w().pnlStylePalette->isVisible(); ++i)
            timers.source().FireAll();
        EXPECT_EQ(w().pnlStylePalette->isVisible(), !autoHide);
    }
}

TEST_F(MultiScroll, AltOpensTheMainMenuOnlyAwayFromTheViewer)
{
    // A press and release with no other key between; the menu is hidden again so that the next tap
    // starts from a closed one.
    auto altTap = [this] {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(w().edtCount, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(w().edtCount, &up);
        const bool opened = w().apmMain->isVisible();
        w().apmMain->hide();
        return opened;
    };
    // The pointer away from the viewer.
    QCursor::setPos(w().edtCount->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::processEvents();
    // Called directly, so the state does not hang on the platform reporting the moved pointer.
    w().ViewerMouseExit();
    EXPECT_TRUE(altTap());
    w().ViewerMouseEnter();
    EXPECT_TRUE(w().SuppressAlt());
    EXPECT_FALSE(altTap());
    w().ViewerMouseExit();
    EXPECT_TRUE(altTap());
    // Alt as a modifier of another key opens nothing.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(w().edtCount, &down);
    // The pointer still counts as away, where a lone tap has just opened the menu; the A pressed
    // between Alt's press and release is the only difference.
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier);
    QApplication::sendEvent(w().edtCount, &a);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(w().edtCount, &up);
    EXPECT_FALSE(w().apmMain->isVisible());
}

} // namespace
