#pragma once
// The settings saver through which dialogs and components keep their
// settings between sessions.
//
// TQMRSaver opens one section of an INI file or one registry key, fires
// Saving or Restoring so its owner can write or read typed values, and closes
// the store again; the value calls are valid only inside those events.
// TFormPosSaver also keeps its form's position, size and window state
// ("Top", "Left", "Width", "Height", "WindowState") and, hooked to the form,
// restores them when the form is shown and saves them when it is closed
// (for a dialog also when accept(), reject() or done() ends it).
//
// Positions are stored in units of PixelsPerInch (96 by default) and are
// converted to and from the screen's device pixels (platform/ui/screen.h),
// rounding each value separately with halves to even.
#include "foundation/qmr_base_const.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace platform {
class IniFile;
class Registry;
} // namespace platform

// Every error of the settings saver.
class ePosSaverException : public Exception {
public:
    using Exception::Exception;
};

// The predefined registry roots, HKEY_CLASSES_ROOT to HKEY_DYN_DATA.
enum TPosSaverHKEY : std::uint8_t {
    _CLASSES_ROOT = 0,
    _CURRENT_USER = 1,
    _LOCAL_MACHINE = 2,
    _USERS = 3,
    _PERFORMANCE_DATA = 4,
    _CURRENT_CONFIG = 5,
    _DYN_DATA = 6,
};

class TQMRSaver : public QObject, public TObject {
    Q_OBJECT
public:
    // `owner` is the component whose settings are kept; its object name is
    // the default INI section and names it in error messages.
    explicit TQMRSaver(QObject* owner = nullptr);
    ~TQMRSaver() override;

    bool Enabled() const { return fEnabled; }
    void setEnabled(bool on) { fEnabled = on; }
    QString IniName() const { return FIniName; }
    void setIniName(const QString& name) { FIniName = name; }
    QString IniSection() const { return FIniSection; }
    // Also switches the section in use while the file is open.
    void setIniSection(const QString& section);
    bool UseRegistry() const { return FUseRegistry; }
    void setUseRegistry(bool on) { FUseRegistry = on; }
    QString RegKey() const { return FRegKey; }
    void setRegKey(const QString& key) { FRegKey = key; }
    TPosSaverHKEY RegRootKey() const { return F_RegRootKey; }
    // Maps the root to its handle; nothing else happens.
    void setRegRootKey(TPosSaverHKEY root);
    // The root handle in use: the one assigned, HKEY_CURRENT_USER when none was.
    std::uint32_t RegRootKeyHandle() const;

    TNotifyEvent Saving;
    TNotifyEvent AfterSaving; // INI storage only
    TNotifyEvent Restoring;

    // Open the store, fire Saving (then AfterSaving for an INI file) or
    // Restoring, close the store; nothing when not Enabled. The store is
    // closed also when an event fails.
    virtual void Restore();
    virtual void Save();

    // Value calls, inside Saving: raise "Trying to save outside Saving Event"
    // with no store open. A registry write that fails is logged and ignored.
    void saveString(const QString& Token, const QString& Value);
    void saveInteger(const QString& Token, int Value);
    void saveBool(const QString& Token, bool Value);
    // Inside Restoring: the value or the default; raise "Trying to save
    // outside Restoring Event" with no store open. A registry value that is
    // missing or of another type gives the default, and so does an empty
    // registry string when the default is not empty.
    QString restoreString(const QString& Token, const QString& Default);
    int restoreInteger(const QString& Token, int Default);
    bool restoreBool(const QString& Token, bool Default);
    void eraseValue(const QString& Token);
    // INI: erases the section `Token` and returns true; registry: deletes the
    // subkey `Token` of the open key.
    bool eraseKey(const QString& Token);

    // Opens the store unless it is open; true when this call opened it.
    bool OpenFiles();
    // With bFree: closes the registry key and frees the open store.
    void closeFiles(bool bFree);
    bool IsOpen() const;
    // The INI section in use while the file is open.
    QString Section() const { return fSection; }

protected:
    QString ownerName() const;
    // Reads an integer from the open store (no event check).
    int readInteger(const QString& Token, int Default);
    bool iniSectionEmpty() const;

    QString FIniName;
    QString FIniSection;
    bool FUseRegistry = false;
    QString FRegKey;
    std::uint32_t FRegRootKey = 0;
    TPosSaverHKEY F_RegRootKey = _CLASSES_ROOT;
    bool fEnabled = true;
    std::unique_ptr<platform::IniFile> fIni;
    QString fSection;
    std::unique_ptr<platform::Registry> fRegistry;
};

// A rectangle given by its edges, as window placements keep it.
struct TPlacementRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TPlacementRect&) const = default;
};

// A window's placement: show command (1 normal, 2 minimised, 3 maximised),
// minimised and maximised positions and the normal rectangle, in device
// pixels.
struct TWindowPlacement {
    int length = 44;
    int flags = 0;
    int showCmd = 1;
    QPoint ptMinPosition;
    QPoint ptMaxPosition;
    TPlacementRect rcNormalPosition;
    bool operator==(const TWindowPlacement&) const = default;
};

enum TWindowState : std::uint8_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

class TFormPosSaver : public TQMRSaver {
    Q_OBJECT
public:
    // `form` is the owner form whose placement is kept.
    explicit TFormPosSaver(QWidget* form = nullptr);
    ~TFormPosSaver() override;

    bool HookShowClose() const { return fHookShowClose; }
    void setHookShowClose(bool on) { fHookShowClose = on; }
    bool UsePlacement() const { return fUsePlacement; }
    void setUsePlacement(bool on) { fUsePlacement = on; }
    bool ApplicationCenter() const { return fApplicationCenter; }
    void setApplicationCenter(bool on) { fApplicationCenter = on; }
    bool DefaultCenter() const { return fDefaultCenter; }
    void setDefaultCenter(bool on) { fDefaultCenter = on; }
    int DefaultLeft() const { return fDefaultLeft; }
    void setDefaultLeft(int v) { fDefaultLeft = v; }
    int DefaultTop() const { return fDefaultTop; }
    void setDefaultTop(int v) { fDefaultTop = v; }
    int DefaultWidth() const { return fDefaultWidth; }
    void setDefaultWidth(int v) { fDefaultWidth = v; }
    int DefaultHeight() const { return fDefaultHeight; }
    void setDefaultHeight(int v) { fDefaultHeight = v; }
    // The pixels per inch stored positions are expressed in; <= 0 counts as 96.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void setPixelsPerInch(int v) { FPixelsPerInch = v; }

    TWindowState WindowState() const { return fWindowState; }
    void SetWindowState(TWindowState State);
    // The normal rectangle's size; setting keeps left and top.
    QSize WindowSize() const;
    void setWindowSize(const QSize& size);
    // Moves the normal rectangle's left-top corner; right and bottom stay.
    void SetWindowPosition(const QPoint& P);
    void SetWindowWidth(int W);
    void SetWindowHeight(int H);
    void AdjustWindowHeight(int Delta);
    const TWindowPlacement& WindowPlacement() const { return fWindowPlacement; }
    // True when the store held no position at the last Restore.
    bool FirstRestore() const { return fFirstRestore; }

    // Once, after the form's properties are set: hooks the form's show and
    // close (with HookShowClose) and computes the default position when
    // DefaultCenter is set. A restore or save the hooks start that fails is
    // logged; the form still shows or closes. Called directly, DoFormShow
    // and DoFormClose raise the error as Restore and Save do.
    void Loaded();
    void DoFormShow(TObject* Sender);
    void DoFormClose(TObject* Sender);
    // Applies the restored placement to the window (the form by default).
    void PlaceWindow(QWidget* window = nullptr);

    void Restore() override;
    void Save() override;

    // The form ApplicationCenter centres over (none by default).
    static void SetApplicationMainForm(QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dialogFinished();
    TWindowPlacement currentPlacement() const;
    TPlacementRect defaultRect() const;
    int pixelsPerInch() const { return FPixelsPerInch > 0 ? FPixelsPerInch : 96; }

    QPointer<QWidget> fForm;
    bool fLoaded = false;
    bool fHookShowClose = true;
    int fDefaultLeft = 0;
    int fDefaultTop = 0;
    int fDefaultWidth = 0;
    int fDefaultHeight = 0;
    TWindowState fWindowState = wsNormal;
    TWindowPlacement fWindowPlacement;
    bool fUsePlacement = true;
    bool fDefaultCenter = false;
    bool fApplicationCenter = false;
    bool fFirstRestore = false;
    int FPixelsPerInch = 96;
    bool fSavedOnClose = false; // saved by the dialog's Close event now being handled
};
