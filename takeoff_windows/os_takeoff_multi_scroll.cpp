// TfrmAdvOSTakeoffMulti: scrolling by itself while the pointer rests near a
// border of the viewer, the keys of the form (Shift sets the viewer's popup
// menu aside; every key reaches the viewer), the wheel over the raster
// viewer, and Alt kept from the menus while the pointer is over a viewer.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/vector_viewer.h"
#include "platform/core/numbers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolBar>
#include <QWheelEvent>

namespace {

TShiftState ShiftStateOf(Qt::KeyboardModifiers m)
{
    TShiftState s;
    if (m & Qt::ShiftModifier)
        s.include(ssShift);
    if (m & Qt::AltModifier)
        s.include(ssAlt);
    if (m & Qt::ControlModifier)
        s.include(ssCtrl);
    return s;
}

// The window's share of the application's events: the wheel anywhere in the
// window, and its keys once per key event (a key event that a child ignores
// travels on to its parents).
class TMultiInputFilter : public QObject {
public:
    explicit TMultiInputFilter(TfrmAdvOSTakeoffMulti* Window) : fWindow(Window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t != QEvent::Wheel && t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::MouseButtonPress)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != fWindow)
            return false;
        if (t == QEvent::MouseButtonPress) {
            // A compacted toolbar's extension button: in help mode only the topic.
            return w->objectName() == QLatin1String("qt_toolbar_ext_button") &&
                   qobject_cast<QToolBar*>(w->parentWidget()) && fWindow->ToolbarCompactShow(nullptr);
        }
        if (t == QEvent::Wheel) {
            auto* e = static_cast<QWheelEvent*>(event);
            const int dy = e->angleDelta().y();
            if (dy == 0 || !fWindow->FormMouseWheel(e->globalPosition().toPoint(), dy > 0 ? 1 : -1))
                return false;
            e->accept();
            return true;
        }
        auto* k = static_cast<QKeyEvent*>(event);
        if (isRepeatDelivery(k))
            return false;
        if (t == QEvent::KeyPress)
            fWindow->FormKeyDownViewer(k->key(), k->modifiers());
        else
            fWindow->FormKeyUp(k->key(), k->modifiers());
        return false;
    }

private:
    // The same key event handed on to a parent.
    bool isRepeatDelivery(const QKeyEvent* k)
    {
        const bool same = k == fLast && k->type() == fLastType && k->timestamp() == fLastTime &&
                          k->key() == fLastKey;
        fLast = k;
        fLastType = k->type();
        fLastTime = k->timestamp();
        fLastKey = k->key();
        return same;
    }
    TfrmAdvOSTakeoffMulti* fWindow;
    const QKeyEvent* fLast = nullptr;
    QEvent::Type fLastType = QEvent::None;
    quint64 fLastTime = 0;
    int fLastKey = 0;
};

} // namespace

void TfrmAdvOSTakeoffMulti::CreateScrollAndKeys()
{
    timScroll = platform::CurrentTimerSource().CreateTimer();
    timScroll->setOnTimeout([this] { timScrollTimer(); });
    fInputFilter = std::make_unique<TMultiInputFilter>(this);
    qApp->installEventFilter(fInputFilter.get());
}

// ---------------------------------------------------------------------------
// Auto-scroll
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::EvaluateAutoScroll(TShiftState Shift, int X, int Y)
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    const bool buttonHeld = Shift.contains(ssLeft) || Shift.contains(ssRight) || Shift.contains(ssMiddle);
    if (!fEnableAutoScroll && buttonHeld)
        return;
    // Only while taking points: the zoom and pan tools scroll on their own.
    const TCursor cursor = v->TakeoffCursor();
    if (cursor < 1781 || cursor > 1783)
        return;
    if (actZoomSelection->isChecked() || actZoom->isChecked() || actPan->isChecked())
        return;
    const int w = v->ImageWidth();
    const int h = v->ImageHeight();
    fScrollMode = TQMRScrollMode();
    if (X < platform::RoundToInt(w * 0.05))
        fScrollMode.include(sm_Left);
    else if (X > platform::RoundToInt(w * 0.95))
        fScrollMode.include(sm_Right);
    if (Y < platform::RoundToInt(h * 0.05))
        fScrollMode.include(sm_Up);
    else if (Y > platform::RoundToInt(h * 0.95))
        fScrollMode.include(sm_Down);
    if (fScrollMode.isEmpty())
        timScroll->Stop();
    else if (!timScroll->Active())
        timScroll->Start(2000, true);
}

void TfrmAdvOSTakeoffMulti::RestartScrollTimer()
{
    timScroll->Stop();
    if (fEnableAutoScroll)
        timScroll->Start(2000, true);
}

void TfrmAdvOSTakeoffMulti::timScrollTimer()
{
    timScroll->Stop();
    TQMRCustomViewer* v = SelectedViewer();
    if (fScrollMode.isEmpty() || !fEnableAutoScroll || !v)
        return;
    RubberBandOff();
    v->DoAutoScroll(fScrollMode);
    timScroll->Start(150, true);
}

void TfrmAdvOSTakeoffMulti::StopAutoScroll() { timScroll->Stop(); }

// ---------------------------------------------------------------------------
// Keys and wheel
// ---------------------------------------------------------------------------

bool TfrmAdvOSTakeoffMulti::FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers)
{
    const bool used = TfrmAdvOSTakeoff_Base::FormKeyDown(Key, Modifiers);
    FormKeyDownViewer(Key, Modifiers);
    return used;
}

void TfrmAdvOSTakeoffMulti::FormKeyDownViewer(int Key, Qt::KeyboardModifiers Modifiers)
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    if (Key == Qt::Key_Shift && !fShiftDown) {
        // Shift with the right button must not open the viewer's popup menu.
        fShiftDown = true;
        fSavedPopup = v->ViewPopupMenu();
        v->setViewPopupMenu(nullptr);
    }
    v->KeyPressed(ShiftStateOf(Modifiers));
}

void TfrmAdvOSTakeoffMulti::FormKeyUp(int Key, Qt::KeyboardModifiers Modifiers)
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    if (Key == Qt::Key_Shift && fShiftDown) {
        fShiftDown = false;
        v->setViewPopupMenu(fSavedPopup);
        fSavedPopup = nullptr;
    }
    v->KeyPressed(ShiftStateOf(Modifiers));
}

bool TfrmAdvOSTakeoffMulti::FormMouseWheel(const QPoint& GlobalPos, int Steps)
{
    if (SelectedViewer() != LEADViewer || !LEADViewer->isVisible() || Steps == 0)
        return false;
    const QPoint inViewer = LEADViewer->mapFromGlobal(GlobalPos);
    if (!LEADViewer->rect().contains(inViewer))
        return false;
    RubberBandOff();
    // The viewer takes the position in the panel that holds its drawing surface.
    QWidget* panel = LEADViewer->PaintBox()->parentWidget();
    const QPoint at = panel ? panel->mapFromGlobal(GlobalPos) : inViewer;
    if (Steps > 0)
        LEADViewer->WheelUp(TPoint(at.x(), at.y()));
    else
        LEADViewer->WheelDown(TPoint(at.x(), at.y()));
    return true;
}

bool TfrmAdvOSTakeoffMulti::KeyMenuAllowed() const { return !fSuppressAlt; }
