/*
 * Supplies the updater's ticks, HTTP settings and default set of services. Both tick sources store
 * a callback in Start; one runs it from a QTimer, the other from explicit Tick calls.
 * DefaultUpdaterServices reads the settings once, so later edits to the file don't reach a set
 * already built.
 */
#include "updater/update_services.h"

#include "platform/core/known_folders.h"
#include "platform/settings/ini_file.h"

#include <QTimer>


TTimerTickSource::TTimerTickSource() : fTimer(std::make_unique<QTimer>())
{
    // Connected once and looks up fOnTick at each timeout, so Start can swap the callback without
    // reconnecting.
    QObject::connect(fTimer.get(), &QTimer::timeout, [this] {
        if (fOnTick)
            fOnTick();
    });
}

// Defined here because the header only forward-declares QTimer, and unique_ptr needs the complete
// type to delete it.
TTimerTickSource::~TTimerTickSource() = default;

void TTimerTickSource::Start(int intervalMs, std::function<void()> onTick)
{
    fOnTick = std::move(onTick);
    fTimer->start(intervalMs);
}

void TTimerTickSource::Stop()
{
    fTimer->stop();
}

bool TTimerTickSource::Active() const
{
    return fTimer->isActive();
}

int TTimerTickSource::Interval() const
{
    return fTimer->interval();
}

void TManualTickSource::Start(int intervalMs, std::function<void()> onTick)
{
    fInterval = intervalMs;
    fOnTick = std::move(onTick);
    fActive = true;
}

bool TManualTickSource::Tick()
{
    if (!fActive)
        return false;
    // Counted before the callback, which therefore sees its own tick included; Start doesn't reset
    // the count.
    ++fTicks;
    if (fOnTick)
        fOnTick();
    return true;
}

QString MachineSettingsFile()
{
    return platform::MachineFolderPath(platform::KnownFolder::CommonAppData) +
           QStringLiteral("/Quorvane/Planquill XL/PlanquillXL.ini");
}

TUpdateHttpSettings ReadUpdateHttpSettings()
{
    const platform::IniFile ini(MachineSettingsFile());
    TUpdateHttpSettings s;
    // The empty default makes a missing key mean no server.
    s.UpdateServer = ini.ReadString(QStringLiteral("Update"), QStringLiteral("Update Server"), QString()).toUtf8();
    s.CAFile = ini.ReadString(QStringLiteral("Update"), QStringLiteral("CA File"), QString());
    return s;
}

TUpdaterServices DefaultUpdaterServices()
{
    TUpdaterServices s;
    s.HostLocator = std::make_unique<platform::TDefaultHostLocator>();
    s.Elevator = std::make_unique<platform::TPkexecElevator>();
    s.Ticks = std::make_unique<TTimerTickSource>();
    s.Http = ReadUpdateHttpSettings();
    return s;
}
