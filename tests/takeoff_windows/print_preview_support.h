#pragma once
// A fake printer for the print preview and a preview on it with its
// settings in a temporary INI file.
#include "foundation/adv_message.h"
#include "platform/ui/screen.h"
#include "takeoff_windows/print_preview_osm.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>

#include <gtest/gtest.h>

#include <memory>

struct FakePrinterState {
    TQRDeviceCaps caps{300, 300, 2550, 3300, 75, 75, -1, 1};
    bool usable = true;
    bool portrait = true;
    int setups = 0;
};

class TFakePrinter : public TPreviewPrinter {
public:
    explicit TFakePrinter(std::shared_ptr<FakePrinterState> s) : fState(std::move(s)) {}
    bool Usable() const override { return fState->usable; }
    TQRDeviceCaps Caps() const override { return fState->caps; }
    bool Portrait() const override { return fState->portrait; }
    void setPortrait(bool v) override { fState->portrait = v; }
    int Index() const override { return -1; }
    bool Setup(QWidget*) override
    {
        ++fState->setups;
        fState->portrait = false; // a setup may leave the printer turned
        return true;
    }

private:
    std::shared_ptr<FakePrinterState> fState;
};

// New previews get the fake printer while it lives.
struct FakePrinterScope {
    std::shared_ptr<FakePrinterState> state = std::make_shared<FakePrinterState>();
    TPreviewPrinterFactory previous;
    FakePrinterScope()
    {
        previous = SetPreviewPrinterFactory([s = state] { return std::make_unique<TFakePrinter>(s); });
    }
    ~FakePrinterScope() { SetPreviewPrinterFactory(previous); }
};

struct PreviewFixture : ::testing::Test {
    // A 1280 x 1000 screen at 96 pixels per inch: the form is 950 high.
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1280, 1000, 1.0}};
    TScriptedMessages messages;
    FakePrinterScope printer;
    QTemporaryDir dir;

    QString iniFile() const { return dir.filePath(QStringLiteral("preview.ini")); }
    std::unique_ptr<TfrmAdvPrintPrvwOSM> makePreview()
    {
        auto p = std::make_unique<TfrmAdvPrintPrvwOSM>();
        p->setINIFile(iniFile());
        p->setINISection(QStringLiteral("Print Preview"));
        p->setUseINI(true);
        return p;
    }
};

// What a printed or shown page holds: the black pixels of the drawing and
// the coloured pixels of the takeoff, inside a region.
struct PageInk {
    int black = 0;
    double blackX = 0;
    int blackTop = INT_MAX, blackBottom = -1;
    int colour = 0;
    double colourX = 0;
    int colourTop = INT_MAX, colourBottom = -1;
};

inline PageInk inkOf(const QImage& image, const QRect& region)
{
    PageInk ink;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = QColor::fromRgb(img.pixel(x, y));
            const int hi = std::max({c.red(), c.green(), c.blue()});
            const int lo = std::min({c.red(), c.green(), c.blue()});
            if (hi - lo > 80) {
                ++ink.colour;
                ink.colourX += x;
                ink.colourTop = std::min(ink.colourTop, y);
                ink.colourBottom = std::max(ink.colourBottom, y);
            } else if (hi < 60) {
                ++ink.black;
                ink.blackX += x;
                ink.blackTop = std::min(ink.blackTop, y);
                ink.blackBottom = std::max(ink.blackBottom, y);
            }
        }
    if (ink.black)
        ink.blackX /= ink.black;
    if (ink.colour)
        ink.colourX /= ink.colour;
    return ink;
}
