#pragma once
// TTakeoffInterface: what the interface form asks of its takeoff interface
// component (the multi-drawing digitizer interface the takeoff windows run
// in). The form sets the component up at creation, hands it the "Main"
// settings, runs its setup dialog and tears it down; nothing here opens a
// window but Digitize_Setup.
//
// The component is made by the factory installed with
// SetTakeoffInterfaceFactory (the takeoff windows install theirs); without
// one the form gets a TTakeoffInterfaceValues, which keeps the values and
// answers Digitize_Setup with mrCancel. Tests derive fakes from it.
#include "foundation/qmr_base_const.h"
#include "platform/core/graphic_records.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TdlgShellOpenAdv;

using platform::TFont;

// The values the form sets and reads, as (type, name): each gives Name() and
// setName(v).
#define PQ_TAKEOFF_INTERFACE_VALUES(X)                                                                             \
    X(bool, UseRegistry)                                                                                             \
    X(QString, INIFile)                                                                                              \
    X(QString, INISection)                                                                                           \
    X(QString, AppProgram)                                                                                           \
    X(QString, HelpFile)                                                                                             \
    X(QString, InstallPath)                                                                                          \
    X(QString, Caption)                                                                                              \
    X(bool, UseStyles)                                                                                               \
    X(bool, EnableAutoUpdate)                                                                                        \
    X(QString, ReportTitle1)                                                                                         \
    X(QString, ReportTitle2)                                                                                         \
    X(QString, ReportTitle3)                                                                                         \
    X(bool, AutoConvert)                                                                                             \
    X(bool, FastMode)                                                                                                \
    X(bool, OnlyShowTitleNew)                                                                                        \
    X(int, DefaultUnits)                                                                                             \
    X(int, DefaultLengthRounding)                                                                                    \
    X(bool, DefaultRoundUp)                                                                                          \
    X(bool, DualScaleDefault)                                                                                        \
    X(bool, UseDualScaleDefault)                                                                                     \
    X(bool, SuppressAutoscale)                                                                                       \
    X(bool, DefaultCADColor)                                                                                         \
    X(bool, DefaultCADBonW)                                                                                          \
    X(bool, DefaultCADThickLines)                                                                                    \
    X(int, DefaultTheme)                                                                                             \
    X(int, SetupTheme)                                                                                               \
    X(int, Style)                                                                                                    \
    X(QString, StyleFile)                                                                                            \
    X(QString, InternalStyleFile)                                                                                    \
    X(bool, TakeoffCursorColorBlue)

class TTakeoffInterface : public TObject {
public:
    ~TTakeoffInterface() override = default;

#define PQ_TAKEOFF_DECLARE(Type, Name)                                                                               \
    virtual Type Name() const = 0;                                                                                   \
    virtual void set##Name(const Type& Value) = 0;
    PQ_TAKEOFF_INTERFACE_VALUES(PQ_TAKEOFF_DECLARE)
#undef PQ_TAKEOFF_DECLARE

    // The dialog font of the form (not owned; the form keeps it alive).
    virtual void setFont(const TFont* Font) = 0;
    // The drawing-open dialog the form owns and shares with the takeoff window.
    virtual void setOpenDialog(TdlgShellOpenAdv* Dialog) = 0;
    // Runs the setup dialog; its modal result.
    virtual int Digitize_Setup() = 0;

    // Assigned by the form.
    TNotifyEvent OnHelpAbout;
    TNotifyEvent OnHelpContents;
    TNotifyEvent OnHelpIndex;
    // A network folder of a drawing to be reached through a local folder.
    std::function<void(const QString& Redirect, QString& Mapped)> OnMapRedirect;
    TQMRMessageDialogEvent OnMessageEvent;
};

// Keeps the values; the stand-in until a takeoff component is installed.
class TTakeoffInterfaceValues : public TTakeoffInterface {
public:
#define PQ_TAKEOFF_STORE(Type, Name)                                                                                 \
    Type Name() const override { return f##Name; }                                                                   \
    void set##Name(const Type& Value) override { f##Name = Value; }
    PQ_TAKEOFF_INTERFACE_VALUES(PQ_TAKEOFF_STORE)
#undef PQ_TAKEOFF_STORE

    void setFont(const TFont* Font) override { fFont = Font; }
    const TFont* Font() const { return fFont; }
    void setOpenDialog(TdlgShellOpenAdv* Dialog) override { fOpenDialog = Dialog; }
    TdlgShellOpenAdv* OpenDialog() const { return fOpenDialog; }
    int Digitize_Setup() override { return mrCancel; }

private:
#define PQ_TAKEOFF_FIELD(Type, Name) Type f##Name{};
    PQ_TAKEOFF_INTERFACE_VALUES(PQ_TAKEOFF_FIELD)
#undef PQ_TAKEOFF_FIELD
    const TFont* fFont = nullptr;
    TdlgShellOpenAdv* fOpenDialog = nullptr;
};

// Makes the takeoff interface component of a new interface form (`Owner`).
using TTakeoffInterfaceFactory = std::function<std::unique_ptr<TTakeoffInterface>(QWidget* Owner)>;
// Installs the factory and returns the previous one; an empty one gives
// every new form a TTakeoffInterfaceValues.
TTakeoffInterfaceFactory SetTakeoffInterfaceFactory(TTakeoffInterfaceFactory Factory);
std::unique_ptr<TTakeoffInterface> CreateTakeoffInterface(QWidget* Owner);
