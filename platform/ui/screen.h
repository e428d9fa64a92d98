#pragma once
// Metrics of the primary screen in device pixels, as Windows reports them.
//
// Qt lays out widgets in logical pixels and scales them by the device pixel
// ratio. Code that keeps positions in device pixels (saved window positions,
// DPI arithmetic) uses these metrics: PixelsPerInch is the logical DPI times
// the device pixel ratio, Width and Height are the screen size in device
// pixels. LogicalToDevice and DeviceToLogical convert at the edge, so every
// value is scaled exactly once.
//
// Tests pin the metrics with ScreenMetricsOverride.
#include <QPoint>
#include <QRect>

#include <optional>

namespace platform {

struct ScreenMetrics {
    int PixelsPerInch = 96;
    int Width = 1024;
    int Height = 768;
    double DevicePixelRatio = 1.0;
    bool operator==(const ScreenMetrics&) const = default;
};

// The metrics in force: the override when one is active, else the primary
// screen's (a 1024 x 768 screen at 96 DPI when there is none).
ScreenMetrics CurrentScreenMetrics();
int ScreenPixelsPerInch();
int ScreenWidth();
int ScreenHeight();

// Logical (Qt) geometry to device pixels and back, rounding halves to even.
QRect LogicalToDevice(const QRect& r);
QRect DeviceToLogical(const QRect& r);
QPoint LogicalToDevice(const QPoint& p);
QPoint DeviceToLogical(const QPoint& p);

// Replaces the screen metrics for its lifetime (nests; restores the previous
// state on destruction).
class ScreenMetricsOverride {
public:
    explicit ScreenMetricsOverride(const ScreenMetrics& m);
    ~ScreenMetricsOverride();
    ScreenMetricsOverride(const ScreenMetricsOverride&) = delete;
    ScreenMetricsOverride& operator=(const ScreenMetricsOverride&) = delete;

private:
    std::optional<ScreenMetrics> previous_;
};

} // namespace platform
