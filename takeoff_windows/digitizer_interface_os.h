#pragma once
// The on-screen level of the digitizer-interface component: the component
// over an on-screen takeoff window (TfrmAdvOSTakeoff_Base).
//
// Digitize_Setup runs the setup dialog (TdlgAdvOSSetup_V4) in three nested
// levels: the outer level creates the dialog, fills the window's display
// values (SetupOuterBefore), runs the on-screen level, copies them back on
// OK (SetupOuterAfter) and frees the dialog; the on-screen level fills its
// own values and runs the general level of the VB class, which shows the
// dialog. Any exception ends the call with 3, the dialog freed. The class of
// the multi-drawing window extends SetupOuterBefore and SetupOuterAfter with
// the values only that window has.
#include "takeoff_windows/digitizer_interface.h"
#include "takeoff_windows/os_takeoff_base.h"

class TdlgAdvOSSetup_V4;

class TQMRAdvCustomDigitizer_InterfaceOnScreen : public TQMRAdvCustomDigitizerInterfaceVB {
    Q_OBJECT
public:
    explicit TQMRAdvCustomDigitizer_InterfaceOnScreen(QObject* owner = nullptr);

    bool DefaultCADColor() const { return fDefaultCADColor; }
    void setDefaultCADColor(bool v) { fDefaultCADColor = v; }
    bool DefaultCADBonW() const { return fDefaultCADBonW; }
    void setDefaultCADBonW(bool v) { fDefaultCADBonW = v; }
    bool DefaultCADThickLines() const { return fDefaultCADThickLines; }
    void setDefaultCADThickLines(bool v) { fDefaultCADThickLines = v; }
    bool SuppressAutoscale() const { return fSuppressAutoscale; }
    void setSuppressAutoscale(bool v) { fSuppressAutoscale = v; }
    bool TakeoffCursorColorBlue() const { return FTakeoffCursorColorBlue; }
    void setTakeoffCursorColorBlue(bool v) { FTakeoffCursorColorBlue = v; }

    // The window as an on-screen window (null without one).
    TfrmAdvOSTakeoff_Base* OSWindow() const { return qobject_cast<TfrmAdvOSTakeoff_Base*>(fFrmDigCtrl.data()); }

    // The whole setup call (see the header comment): 1 OK, 2 cancel, 3 not possible.
    int Digitize_Setup() override;

protected:
    // Creates the dialog for one call, owned by nobody but the call.
    virtual std::unique_ptr<TdlgAdvOSSetup_V4> CreateSetupDialog();
    // The outer level's values into the dialog and, after OK, back. The
    // window's settings are restored first when it never restored them.
    virtual void SetupOuterBefore(TdlgAdvOSSetup_V4& Dialog);
    virtual void SetupOuterAfter(TdlgAdvOSSetup_V4& Dialog);
    // The on-screen level around the general one.
    int SetupOnScreen(TdlgAdvOSSetup_V4& Dialog);

    bool fDefaultCADColor = true;
    bool fDefaultCADBonW = true;
    bool fDefaultCADThickLines = true;
    bool fSuppressAutoscale = false;
    bool FTakeoffCursorColorBlue = false;
};
