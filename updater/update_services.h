#pragma once
// What the updater window uses of the outside world, passed in so tests
// and the test build can replace each part:
// - the host locator (platform/os/host_locator.h) that finds and closes the host;
// - the elevator (platform/os/elevation.h) that starts the installer as root;
// - the tick source of the 10 ms wait for the host (a QTimer, or ticks a test drives);
// - the HTTP settings: the update server and the authorities it is trusted by,
//   from the machine-wide settings file only.
//
// Machine-wide settings: <common application data>/Quorvane/Planquill XL/PlanquillXL.ini,
// section "Update", keys "Update Server" (a host with an optional port) and
// "CA File". The file is read at the machine location only (the
// PLANQUILL_COMMONAPPDATA override, else /var/lib), never from the per-user
// folder the common folder otherwise falls back to: what it names decides
// which code runs as root.
#include "platform/os/elevation.h"
#include "platform/os/host_locator.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

class TTickSource {
public:
    virtual ~TTickSource() = default;
    // Calls `onTick` every `intervalMs` until stopped; a new start replaces the old.
    virtual void Start(int intervalMs, std::function<void()> onTick) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
    virtual int Interval() const = 0;
};

// A QTimer on the caller's event loop.
class TTimerTickSource : public TTickSource {
public:
    TTimerTickSource();
    ~TTimerTickSource() override;
    void Start(int intervalMs, std::function<void()> onTick) override;
    void Stop() override;
    bool Active() const override;
    int Interval() const override;

private:
    std::unique_ptr<QTimer> fTimer;
    std::function<void()> fOnTick;
};

// Ticks only when told: `Tick()` runs one tick while started.
class TManualTickSource : public TTickSource {
public:
    void Start(int intervalMs, std::function<void()> onTick) override;
    void Stop() override { fActive = false; }
    bool Active() const override { return fActive; }
    int Interval() const override { return fInterval; }
    // One tick; false when stopped.
    bool Tick();
    int Ticks() const { return fTicks; }

private:
    std::function<void()> fOnTick;
    bool fActive = false;
    int fInterval = 0;
    int fTicks = 0;
};

struct TUpdateHttpSettings {
    QByteArray UpdateServer; // "updates.example.com" or "127.0.0.1:8443"; empty: none
    QString CAFile;          // empty: the system's authorities
};

// The machine-wide settings file (see above).
QString MachineSettingsFile();
// "Update Server" and "CA File" of that file's "Update" section.
TUpdateHttpSettings ReadUpdateHttpSettings();

struct TUpdaterServices {
    std::unique_ptr<platform::THostLocator> HostLocator;
    std::unique_ptr<platform::TElevator> Elevator;
    std::unique_ptr<TTickSource> Ticks;
    TUpdateHttpSettings Http;
};

// The real ones: the default host locator, pkexec, a QTimer, the machine-wide settings.
TUpdaterServices DefaultUpdaterServices();
