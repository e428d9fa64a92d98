#pragma once
// A paint device of a given size whose painting goes to a paint engine of the
// test's own (Engine, with a public `ops` member), so that a test can record
// what a painter was asked to draw.
#include <QPaintDevice>

#include <vector>

namespace testsupport {

template <typename Engine>
class TestPaintDevice : public QPaintDevice {
public:
    TestPaintDevice(int w, int h) : fW(w), fH(h) {}
    QPaintEngine* paintEngine() const override { return &fEngine; }
    auto& ops() { return fEngine.ops; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return fW;
        case PdmHeight: return fH;
        case PdmWidthMM: return fW * 254 / 960;
        case PdmHeightMM: return fH * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int fW;
    int fH;
    mutable Engine fEngine;
};

} // namespace testsupport
