#pragma once
// The printer a print preview lays its page out for and prints on.
//
// The preview asks a TPreviewPrinter for the resolution, the paper and the
// unprintable edges (device pixels, always of the portrait page: the
// preview turns them itself for landscape), for the printer's index among
// the installed printers, and runs its setup dialog through it. The system
// printer is the CUPS default printer through Qt PrintSupport; tests give a
// printer of their own (SetPreviewPrinterFactory).
#include "takeoff_model/report_page.h"

#include <functional>
#include <memory>

class QPageLayout;
class QWidget;

class TPreviewPrinter {
public:
    virtual ~TPreviewPrinter() = default;
    // A printer is installed and reports a resolution and a paper size.
    virtual bool Usable() const = 0;
    // Resolution, physical paper and unprintable edges of the portrait page.
    virtual TQRDeviceCaps Caps() const = 0;
    virtual bool Portrait() const = 0;
    virtual void setPortrait(bool v) = 0;
    // The printer's index in QPrinterInfo::availablePrinters() (-1 the default).
    virtual int Index() const = 0;
    // The printer setup dialog; true when confirmed.
    virtual bool Setup(QWidget* Parent) = 0;
};

// The capabilities of a page layout at a resolution: the full page against
// the paint rectangle at the layout's smallest margins, in device pixels,
// taken in portrait.
TQRDeviceCaps PageLayoutDeviceCaps(const QPageLayout& Layout, int DpiX, int DpiY);

// The system's default printer (a printer that is not usable when none is
// installed).
std::unique_ptr<TPreviewPrinter> CreateSystemPrinter();

// Makes the printers of new previews (null: the system printer). Returns the
// previous factory.
using TPreviewPrinterFactory = std::function<std::unique_ptr<TPreviewPrinter>()>;
TPreviewPrinterFactory SetPreviewPrinterFactory(TPreviewPrinterFactory Factory);
std::unique_ptr<TPreviewPrinter> CreatePreviewPrinter();
