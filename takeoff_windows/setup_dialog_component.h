#pragma once
// The on-screen and outer levels of the component's setup call.
//
// Digitize_Setup runs the setup dialog (TdlgAdvOSSetup_V4) in three nested
// levels. The outer level (RunOuterSetupLevel) creates the dialog, fills the
// window's display values, runs the inner levels, copies the values back on
// OK and frees the dialog; any exception ends the call with 3. The on-screen
// level (RunOnScreenSetupLevel) fills its values, runs the general level of
// the VB class (TQMRAdvCustomDigitizerInterfaceVB::Digitize_Setup), which
// shows the dialog, and copies its values back on OK.
//
// The component classes over the on-screen windows call these from their
// Digitize_Setup with references to their own fields; the multi-drawing
// window adds the values only it has through TSetupWindowHooks.
#include "takeoff_windows/os_takeoff_base.h"

#include <functional>
#include <memory>

class TAdvFormStyler;
class TdlgAdvOSSetup_V4;
class TdlgAdvSetup_Base;

// The component fields the on-screen level reads and writes.
struct TOnScreenSetupFields {
    bool& DefaultCADColor;
    bool& DefaultCADBonW;
    bool& DefaultCADThickLines;
    bool& DualScaleDefault;
};

// The component fields the outer level reads and writes.
struct TOuterSetupFields {
    bool& SuppressAutoscale;
    bool& TakeoffCursorColorBlue;
};

// Values of a window class beyond the on-screen base: Before fills them
// into the dialog; after OK, AfterDisplay copies the display values (before
// the window's settings are saved) and AfterTrace the rubber band and
// tracing (between the two saves).
struct TSetupWindowHooks {
    std::function<void(TdlgAdvOSSetup_V4&)> Before;
    std::function<void(TdlgAdvOSSetup_V4&)> AfterDisplay;
    std::function<void(TdlgAdvOSSetup_V4&)> AfterTrace;
};

// The on-screen level around GeneralLevel; returns its result.
int RunOnScreenSetupLevel(TdlgAdvOSSetup_V4& Dialog, TfrmAdvOSTakeoff_Base& Window, TAdvFormStyler* WindowStyler,
                          const TOnScreenSetupFields& Fields, const std::function<int()>& GeneralLevel);

// The whole call: 1 OK, 2 cancel, 3 without a window or after an exception.
// SetupDialog is the component's slot for the dialog: set while the call
// runs, cleared before the dialog is freed.
int RunOuterSetupLevel(TfrmAdvOSTakeoff_Base* Window, TdlgAdvSetup_Base*& SetupDialog, const TOuterSetupFields& Fields,
                       const TSetupWindowHooks& Hooks,
                       const std::function<std::unique_ptr<TdlgAdvOSSetup_V4>()>& CreateDialog,
                       const std::function<int(TdlgAdvOSSetup_V4&)>& InnerLevels);
