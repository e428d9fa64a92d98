// The system printer of the print preview (Qt PrintSupport on CUPS).
#include "takeoff_windows/print_device.h"

#include "platform/core/numbers.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <utility>

// Gives the print preview its printer: either one made by an installed factory or the system
// printer, which wraps a QPrinter. The device figures are worked out from the page layout as dots
// at the printer's resolution, on the portrait form of the page. The system printer may hold no
// QPrinter at all when the machine has none, and its methods then answer with fixed values, so
// callers can ask Usable first.
TQRDeviceCaps PageLayoutDeviceCaps(const QPageLayout& Layout, int DpiX, int DpiY)
{
    QPageLayout portrait = Layout;
    portrait.setOrientation(QPageLayout::Portrait);
    // Millimetres keep a tenth of a millimetre (inches only two decimals).
    const QSizeF paper = portrait.pageSize().size(QPageSize::Millimeter) / 25.4;
    const QMarginsF edges = portrait.minimumMargins(); // in the layout's units
    // Units per inch, to turn a margin into dots: 18 points at 600 dpi are 18 / 72 * 600 = 150.
    const double perInch = portrait.units() == QPageLayout::Point        ? 72.0
                           : portrait.units() == QPageLayout::Millimeter ? 25.4
                           : portrait.units() == QPageLayout::Inch       ? 1.0
                           : portrait.units() == QPageLayout::Pica       ? 6.0
                           : portrait.units() == QPageLayout::Didot      ? 67.54
                           : portrait.units() == QPageLayout::Cicero     ? 5.628
                                                                         : 72.0;
    TQRDeviceCaps caps;
    caps.PPIX = DpiX;
    caps.PPIY = DpiY;
    // A4 is 210 mm wide, so at 600 dpi this gives 210 / 25.4 * 600 = 4960.6, rounded to 4961.
    caps.PhysicalWidth = platform::RoundToInt(paper.width() * DpiX);
    caps.PhysicalHeight = platform::RoundToInt(paper.height() * DpiY);
    caps.OffsetX = platform::RoundToInt(edges.left() / perInch * DpiX);
    caps.OffsetY = platform::RoundToInt(edges.top() / perInch * DpiY);
    return caps;
}

namespace {

// Takes the default printer, else the first one available, and keeps that QPrinter for its
// lifetime. Without any printer fPrinter stays null, which each method has to allow for.
class TSystemPrinter : public TPreviewPrinter {
public:
    TSystemPrinter()
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull())
            fPrinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        else if (!QPrinterInfo::availablePrinters().isEmpty())
            fPrinter = std::make_unique<QPrinter>(QPrinterInfo::availablePrinters().first(), QPrinter::HighResolution);
    }
    bool Usable() const override
    {
        if (!fPrinter || !fPrinter->isValid())
            return false;
        // A valid printer may still report a page without a usable size, so the resolution and
        // paper figures must be positive too.
        const TQRDeviceCaps c = Caps();
        return c.PPIX > 0 && c.PPIY > 0 && c.PhysicalWidth > 0 && c.PhysicalHeight > 0;
    }
    TQRDeviceCaps Caps() const override
    {
        if (!fPrinter)
            return TQRDeviceCaps{0, 0, 0, 0, 0, 0};
        TQRDeviceCaps c = PageLayoutDeviceCaps(fPrinter->pageLayout(), fPrinter->logicalDpiX(),
                                               fPrinter->logicalDpiY());
        // Filled in here because PageLayoutDeviceCaps sees only the layout, which knows nothing of
        // colour.
        c.NumColors = fPrinter->colorMode() == QPrinter::GrayScale ? 2 : -1;
        return c;
    }
    // Counts as portrait when there is no printer.
    bool Portrait() const override { return !fPrinter || fPrinter->pageLayout().orientation() == QPageLayout::Portrait; }
    void setPortrait(bool v) override
    {
        if (fPrinter)
            fPrinter->setPageOrientation(v ? QPageLayout::Portrait : QPageLayout::Landscape);
    }
    int Index() const override
    {
        if (!fPrinter)
            return -1;
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        // Matched by name, because the list is built afresh on each call. The result is a position
        // in the current list, or -1 when the printer is no longer in it.
        for (int i = 0; i < all.size(); ++i)
            if (all[i].printerName() == fPrinter->printerName())
                return i;
        return -1;
    }
    bool Setup(QWidget* Parent) override
    {
        if (!fPrinter)
            return false;
        // The dialog works on fPrinter itself, so accepted choices show up in later calls of Caps,
        // Portrait and Index.
        QPrintDialog dialog(fPrinter.get(), Parent);
        return dialog.exec() == QDialog::Accepted;
    }

private:
    std::unique_ptr<QPrinter> fPrinter;
};

TPreviewPrinterFactory& factory()
{
    // Created on first use, so a factory can be set during static initialisation in another source
    // file.
    static TPreviewPrinterFactory f;
    return f;
}

} // namespace

std::unique_ptr<TPreviewPrinter> CreateSystemPrinter() { return std::make_unique<TSystemPrinter>(); }

TPreviewPrinterFactory SetPreviewPrinterFactory(TPreviewPrinterFactory Factory)
{
    // Returns the previous factory, so that a caller can put it back later. Setting an empty one
    // brings back the system printer.
    return std::exchange(factory(), std::move(Factory));
}

std::unique_ptr<TPreviewPrinter> CreatePreviewPrinter()
{
    // The first call fetches the stored factory, the second pair of brackets runs it.
    if (factory())
        return factory()();
    return CreateSystemPrinter();
}
