// TfrmAdvOSTakeoffMulti: the busy dialog, the magnifier and pan windows'
// close notice, the deferred restore, the window-state commands and the
// window's share of closing.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawings/ui/custom_viewer.h"
#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/mag_pan_windows.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/adv_message.h"
#include "foundation/busy_dialogs.h"
#include "foundation/base_dialog.h"
#include "platform/ui/graphics.h"
#include "takeoff_model/ui/style_legend.h"

#include <QEvent>
#include <QWindowStateChangeEvent>

// Ties the window to its helper windows: the busy dialog, the magnifier and pan windows, the style
// legend and the closing steps. The two menu items hold which of the magnifier and pan windows is
// wanted, and ApplyMagPanItems carries that to the selected viewer. A close by the user comes back
// as an event and is turned into a menu toggle. Window state changes are translated into commands
// that hide the helpers on minimising and bring them back afterwards. Notices that arrive inside
// another handler are queued, so that their work runs from the event loop.
void TfrmAdvOSTakeoffMulti::CreateWindowMessages()
{
    BusyDialog1 = new TAdvBusyDialog(this);
    BusyDialog1->setObjectName(QStringLiteral("BusyDialog1"));
    BusyDialog1->setFormStyle(fsStayOnTop);
    BusyDialog1->setINISection(QStringLiteral("Busy Dialog"));
    BusyDialog1->setScreenCenter(true);
    if (auto* styler = findChild<TAdvFormStyler*>()) {
        BusyDialog1->setFormStyler(styler);
        BusyDialog1->setAppColor(styler->AppColor());
    }
    BusyDialog1->setINIFile(INIFile());
    BusyDialog1->setUseINI(true);
    fBusyDialogFont = platform::FontOfQFont(font());
    BusyDialog1->setFont(&fBusyDialogFont);
    BusyDialog1->OnMessageEvent = [](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                                     TMsgDlgBtn d, int& r, TObject*) { r = QMRShowMessage(c, m, t, b, h, d); };

    // The viewers' magnifier and pan windows report a close by the user here.
    LEADViewer->setMagPanReceiver(this);
    DXFViewer->setMagPanReceiver(this);

    // Closing: the window's steps run before the base's.
    platform::ModalRunner::CloseHandler baseClose = fRunner.OnClose();
    // The new handler carries a copy of the earlier one and passes Result on to it, as the base's
    // steps would otherwise no longer run.
    fRunner.setOnClose([this, baseClose](int& Result) {
        FormCloseMulti(Result);
        if (baseClose)
            baseClose(Result);
    });

    // By the time triggered arrives Qt has toggled the item, so only the other item is cleared
    // here. mnuViewPanWindowClick is for calls from code and toggles the item itself. Clearing
    // with setChecked raises no triggered, so the two handlers do not set each other off.
    connect(mnuViewPanWindow, &QAction::triggered, this, [this] {
        if (mnuViewPanWindow->isChecked())
            mnuViewMagnifierWindow->setChecked(false);
        ApplyMagPanItems();
    });
    connect(mnuViewMagnifierWindow, &QAction::triggered, this, [this] {
        if (mnuViewMagnifierWindow->isChecked())
            mnuViewPanWindow->setChecked(false);
        ApplyMagPanItems();
    });
}

// Leaves Result alone, so these steps cannot change the outcome of the close.
void TfrmAdvOSTakeoffMulti::FormCloseMulti(int&)
{
    LeaveSelectionModes();
    // Close and Cancel have ended a running edit already; any other way out
    // drops it. A running copy or move ends.
    EndObjectOperations(false);
    RubberBandOff();
}

void TfrmAdvOSTakeoffMulti::ApplyMagPanItems()
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    // Both windows are set each time, so the one whose item was just cleared is hidden in the same
    // call.
    v->setPanWindowVisible(mnuViewPanWindow->isChecked());
    v->setMagWindowVisible(mnuViewMagnifierWindow->isChecked());
    v->setEntitySnap(GetSnapEntityPoint());
}

void TfrmAdvOSTakeoffMulti::mnuViewMagnifierWindowClick()
{
    mnuViewPanWindow->setChecked(false);
    // With the pan window open and the magnifier closed, this ends with pan unchecked and
    // magnifier checked; a second call leaves both unchecked.
    mnuViewMagnifierWindow->setChecked(!mnuViewMagnifierWindow->isChecked());
    ApplyMagPanItems();
}

void TfrmAdvOSTakeoffMulti::mnuViewPanWindowClick()
{
    mnuViewMagnifierWindow->setChecked(false);
    mnuViewPanWindow->setChecked(!mnuViewPanWindow->isChecked());
    ApplyMagPanItems();
}

void TfrmAdvOSTakeoffMulti::MagPanClosedMessage()
{
    // The user closed the window but its item is still checked, so the toggle unchecks it and
    // ApplyMagPanItems tells the viewer. With neither item checked there is nothing to do.
    if (mnuViewPanWindow->isChecked())
        mnuViewPanWindowClick();
    else if (mnuViewMagnifierWindow->isChecked())
        mnuViewMagnifierWindowClick();
}

void TfrmAdvOSTakeoffMulti::RestoreMessage(int WParam)
{
    // Any value but 1 only queues a second call with 1, which does the work once the current
    // handler has returned. Qt drops the queued call if the window is destroyed first.
    if (WParam != 1) {
        QMetaObject::invokeMethod(this, [this] { RestoreMessage(1); }, Qt::QueuedConnection);
        return;
    }
    if (StyleLegendDlg->LegendVisible())
        StyleLegendDlg->StyleLegendRestore();
    ShowMagPanWindows();
}

void TfrmAdvOSTakeoffMulti::SysCommand(TSysCommand Command)
{
    TQMRCustomViewer* v = SelectedViewer();
    if (Command == TSysCommand::Minimize) {
        if (v)
            v->HideWindows();
        // Closing frees the legend: remember to bring it back.
        fLegendClosedByMinimize = fLegendClosedByMinimize || StyleLegendDlg->LegendVisible();
        // The flag is set before this close, since the legend no longer counts as visible after
        // it. It is only ever added to here, so a second minimise with the legend already gone
        // does not forget it.
        if (StyleLegendDlg->LegendVisible())
            StyleLegendDlg->StyleLegendClose();
        return;
    }
    // Minimising only hid the open windows: bring those back first.
    if (v)
        v->RestoreWindows();
    ShowMagPanWindows();
    // Reached for Maximize as well as Restore. A legend that is already visible is not opened
    // again, and the flag is cleared either way.
    if (fLegendClosedByMinimize && !StyleLegendDlg->LegendVisible())
        openStyleLegend();
    fLegendClosedByMinimize = false;
}

bool TfrmAdvOSTakeoffMulti::event(QEvent* event)
{
    if (event->type() == TMagPanClosedEvent::eventType()) {
        // Handled after the closing window's own handler has returned.
        QMetaObject::invokeMethod(this, [this] { MagPanClosedMessage(); }, Qt::QueuedConnection);
        // The notice ends here and does not reach the base class.
        return true;
    }
    return TfrmAdvOSTakeoff_Base::event(event);
}

void TfrmAdvOSTakeoffMulti::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = windowState();
        // windowState already gives the new state, so each test compares it with the old one.
        // Going from minimised straight to maximised matches the second test and sends a single
        // Maximize; going from maximised to normal sends nothing.
        if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized))
            SysCommand(TSysCommand::Minimize);
        else if ((old & Qt::WindowMinimized) && !(now & Qt::WindowMinimized))
            SysCommand(now & Qt::WindowMaximized ? TSysCommand::Maximize : TSysCommand::Restore);
        else if ((now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized))
            SysCommand(TSysCommand::Maximize);
    }
    TfrmAdvOSTakeoff_Base::changeEvent(event);
}
