/*
 * Reads the primary screen through Qt and scales its logical figures to device pixels, unless the
 * override slot holds pinned metrics. The getters and conversions all go through
 * CurrentScreenMetrics, so an override changes them too. Nothing is cached here.
 */
#include "platform/ui/screen.h"

#include "platform/core/numbers.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
std::optional<ScreenMetrics>& overrideSlot()
{
    static std::optional<ScreenMetrics> slot;
    return slot;
}
} // namespace

ScreenMetrics CurrentScreenMetrics()
{
    if (overrideSlot())
        return *overrideSlot();
    ScreenMetrics m;
    // The cast gives null without an application object or with a non-GUI one; the struct's
    // defaults are then returned.
    const QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                                     : nullptr;
    if (!s)
        return m;
    const double dpr = s->devicePixelRatio() > 0 ? s->devicePixelRatio() : 1.0;
    m.DevicePixelRatio = dpr;
    // At a ratio of 1.5, a logical 96 DPI gives 144.
    m.PixelsPerInch = RoundToInt(s->logicalDotsPerInch() * dpr);
    if (m.PixelsPerInch <= 0)
        m.PixelsPerInch = 96;
    m.Width = RoundToInt(s->geometry().width() * dpr);
    m.Height = RoundToInt(s->geometry().height() * dpr);
    return m;
}

int ScreenPixelsPerInch() { return CurrentScreenMetrics().PixelsPerInch; }
int ScreenWidth() { return CurrentScreenMetrics().Width; }
int ScreenHeight() { return CurrentScreenMetrics().Height; }

QPoint LogicalToDevice(const QPoint& p)
{
    const double k = CurrentScreenMetrics().DevicePixelRatio;
    return {RoundToInt(p.x() * k), RoundToInt(p.y() * k)};
}

QPoint DeviceToLogical(const QPoint& p)
{
    const double k = CurrentScreenMetrics().DevicePixelRatio;
    return {RoundToInt(p.x() / k), RoundToInt(p.y() / k)};
}

QRect LogicalToDevice(const QRect& r)
{
    const double k = CurrentScreenMetrics().DevicePixelRatio;
    // Position and size round separately, so adjoining rectangles may overlap: at 1.5, x 1 with
    // width 1 becomes 2 to 4, while its neighbour at x 2 starts at 3.
    return {RoundToInt(r.x() * k), RoundToInt(r.y() * k), RoundToInt(r.width() * k), RoundToInt(r.height() * k)};
}

QRect DeviceToLogical(const QRect& r)
{
    const double k = CurrentScreenMetrics().DevicePixelRatio;
    return {RoundToInt(r.x() / k), RoundToInt(r.y() / k), RoundToInt(r.width() / k), RoundToInt(r.height() / k)};
}

// Saves the whole optional, so an empty slot is restored as empty; nested overrides must end in
// reverse order.
ScreenMetricsOverride::ScreenMetricsOverride(const ScreenMetrics& m) : previous_(overrideSlot())
{
    overrideSlot() = m;
}

ScreenMetricsOverride::~ScreenMetricsOverride()
{
    overrideSlot() = previous_;
}

} // namespace platform
