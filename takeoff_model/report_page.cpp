// The report page: layout in inches from the device's capabilities, printing
// on a printer and writing pages into a PDF file.
#include "takeoff_model/report_page.h"

#include "platform/pdf/pdf_rewrite.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// Converts inches to whole pixels: 8.5 inches at 300 ppi give 2550. The negated test also catches
// NaN, so negative or undefined sizes become 0, and the cap at 1000000 keeps the cast to int in
// range.
int roundPixels(double inches, int ppi)
{
    const double v = std::round(inches * ppi);
    if (!(v > 0))
        return 0;
    return v > 1e6 ? 1000000 : static_cast<int>(v);
}

} // namespace

// ---------------------------------------------------------------------------
// Device capabilities

TQRDeviceCaps PdfDeviceCaps(double PaperWidth, double PaperLength, int PPI)
{
    TQRDeviceCaps caps;
    caps.PPIX = PPI;
    caps.PPIY = PPI;
    caps.PhysicalWidth = roundPixels(PaperWidth, PPI);
    caps.PhysicalHeight = roundPixels(PaperLength, PPI);
    caps.OffsetX = 0;
    caps.OffsetY = 0;
    caps.NumColors = -1;
    return caps;
}

// ---------------------------------------------------------------------------
// The PDF document

// The writer's document lives in memory until Finish hands it to qpdf.
struct TQRPDFDocumentFilter::Target {
    // The buffer keeps a pointer to bytes, so bytes must stay declared first: it is then built
    // before the buffer and destroyed after it.
    QByteArray bytes;
    QBuffer buffer{&bytes};
};

TQRPDFDocumentFilter::TQRPDFDocumentFilter(const QString& FileName) : fFileName(FileName) {}

TQRPDFDocumentFilter::~TQRPDFDocumentFilter()
{
    // The painter has to end while the writer and its buffer still exist. Nothing is saved here:
    // without Finish, the pages are dropped with the memory buffer.
    if (fPainter && fPainter->isActive())
        fPainter->end();
}

void TQRPDFDocumentFilter::setPage(double PaperWidth, double PaperLength, int PPI)
{
    // Written as negated comparisons so that NaN is refused as well. The values shape the document
    // when the first NewPage creates the writer, so set them before that call.
    if (!(PaperWidth > 0) || !(PaperLength > 0) || PPI <= 0)
        throw Exception(QStringLiteral("Invalid PDF page size or resolution."));
    fPaperWidth = PaperWidth;
    fPaperLength = PaperLength;
    fPPI = PPI;
}


QPainter& TQRPDFDocumentFilter::NewPage()
{
    if (fFinished)
        throw Exception(QStringLiteral("The PDF document is already written."));
    // The document starts lazily, with the paper and resolution set by then. A new QPdfWriter
    // already stands on its first page, so only later calls ask for newPage. One painter serves
    // all pages, and its state carries over from page to page.
    if (!fWriter) {
        fTarget = std::make_unique<Target>();
        fTarget->buffer.open(QIODevice::WriteOnly);
        fWriter = std::make_unique<QPdfWriter>(&fTarget->buffer);
        fWriter->setResolution(fPPI);
        fWriter->setPageLayout(QPageLayout(QPageSize(QSizeF(fPaperWidth, fPaperLength), QPageSize::Inch),
                                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        fWriter->setCreator(QStringLiteral("Planquill XL"));
        fPainter = std::make_unique<QPainter>();
        if (!fPainter->begin(fWriter.get()))
            throw Exception(QStringLiteral("Unable to start the PDF document ") + fFileName);
    } else {
        fWriter->newPage();
    }
    ++fPageCount;
    return *fPainter;
}

void TQRPDFDocumentFilter::Finish()
{
    if (fFinished)
        return;
    if (!fWriter)
        NewPage(); // an empty report still makes a page
    // Ending the painter completes the PDF in the memory buffer, so the bytes may be taken only
    // after this. From here on NewPage raises and another Finish returns at once.
    fPainter->end();
    fFinished = true;
    // This copy shares the data and keeps it alive when the target goes. The painter is released
    // before its writer, and the writer before the buffer it writes to.
    const QByteArray data = fTarget->bytes;
    fPainter.reset();
    fWriter.reset();
    fTarget.reset();

    QByteArray out;
    QString error;
    if (!platform::RewritePdf(data, fCompression, fFileName, out, error))
        throw Exception(QStringLiteral("Unable to write the PDF file ") + fFileName + QStringLiteral(": ") + error);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves an earlier file of that name as it was.
    QSaveFile file(fFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw Exception(QStringLiteral("Unable to write the PDF file ") + fFileName + QStringLiteral(": ") +
                        file.errorString());
}

// ---------------------------------------------------------------------------
// The report

int TQuickRep::QRepPPI() const
{
    if (!(Page.Length > 0))
        return Caps.PPIY;
    // Divides the rounded pixel height by the length, so the result can differ a little from PPIY:
    // 0.5 inches at 301 ppi round to 151 pixels and give 302. An 11 inch page at 300 gives 3300 /
    // 11 = 300.
    return static_cast<int>(std::lround(roundPixels(Page.Length, Caps.PPIY) / Page.Length));
}

bool TQuickRep::prepare()
{
    // Printing goes ahead unless the handler clears the flag. Caps must be filled before this
    // call, since the form's handler computes the margins, the image size and the picture from it.
    bool printReport = true;
    if (BeforePrint)
        BeforePrint(nullptr, printReport);
    return printReport;
}

void TQuickRep::render(QPainter& Painter)
{
    // Without a picture nothing is drawn, but the page the caller has begun remains, blank.
    if (QRImage1.Picture.isNull())
        return;
    // Margins count from the paper's corner: 0.25 inches at 300 ppi put the image 75 pixels in.
    // The picture is scaled to the image's size if its own size differs.
    const int x = roundPixels(Page.LeftMargin, Caps.PPIX) + QRImage1.Left;
    const int y = roundPixels(Page.TopMargin, Caps.PPIY) + QRImage1.Top;
    Painter.drawImage(QRect(x, y, QRImage1.Width, QRImage1.Height), QRImage1.Picture);
}

void TQuickRep::Print()
{
    // The caller's printer as its setup dialog left it, or the one of the index.
    std::unique_ptr<QPrinter> own;
    QPrinter* chosen = PrinterSettings.Printer;
    if (!chosen) {
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        QPrinterInfo info;
        // An index past the end of the list leaves info null, which raises the same exception as
        // having no default printer.
        if (PrinterSettings.PrinterIndex < 0)
            info = QPrinterInfo::defaultPrinter();
        else if (PrinterSettings.PrinterIndex < printers.size())
            info = printers.at(PrinterSettings.PrinterIndex);
        if (info.isNull())
            throw Exception(QStringLiteral("There is no printer to print on."));
        own = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        own->setCopyCount(std::max(1, PrinterSettings.Copies));
        chosen = own.get();
    }
    // A caller's printer keeps the copies its setup asked for.
    QPrinter& printer = *chosen;
    // Full page mode puts the painter's origin at the corner of the paper, which is where render
    // measures the margins from.
    printer.setFullPage(true);
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    Caps.PPIX = printer.logicalDpiX();
    Caps.PPIY = printer.logicalDpiY();
    Caps.PhysicalWidth = paper.width();
    Caps.PhysicalHeight = paper.height();
    Caps.OffsetX = page.left() - paper.left();
    Caps.OffsetY = page.top() - paper.top();
    Caps.NumColors = printer.colorMode() == QPrinter::GrayScale ? 2 : -1;
    // SetupPageSize copies this count back into PrinterSettings, so after a print the settings
    // show the copies the printer really had.
    Caps.Copies = printer.copyCount();
    if (OnGetPrinterSettings) {
        bool cancel = false;
        OnGetPrinterSettings(nullptr, cancel, Caps.NumColors == 2 ? 1 : 2);
    }
    // Asked before the painter begins, because begin starts the print job: a cancelled report
    // sends nothing to the printer.
    if (!prepare())
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(QStringLiteral("Unable to print on ") + printer.printerName());
    render(painter);
    painter.end();
}

void TQuickRep::ExportToFilter(TQRPDFDocumentFilter& Filter)
{
    // Replaces the capabilities left by an earlier print, so the layout follows the PDF page. A
    // cancelled report returns before NewPage and adds no page to the document.
    Caps = PdfDeviceCaps(Filter.PaperWidth(), Filter.PaperLength(), Filter.PPI());
    if (!prepare())
        return;
    render(Filter.NewPage());
}

// ---------------------------------------------------------------------------
// The report page forms

TfrmPrintQRBase::TfrmPrintQRBase()
{
    // The handlers capture this, so the form must stay at its address; its copying is disabled.
    // The call is virtual, so a derived form's own QuickRep1BeforePrint runs.
    QuickRep1.BeforePrint = [this](TObject* Sender, bool& PrintReport) { QuickRep1BeforePrint(Sender, PrintReport); };
    QuickRep1.OnGetPrinterSettings = [this](TObject* Sender, bool& Cancel, int DevModeColor) {
        QuickRep1GetPrinterSettings(Sender, Cancel, DevModeColor);
    };
}

TfrmPrintQRBase::~TfrmPrintQRBase() = default;

void TfrmPrintQRBase::QuickRep1BeforePrint(TObject* /*Sender*/, bool& /*PrintReport*/)
{
    // The order matters: FitImageToPage reads the page size and margins that SetupPageSize stores.
    SetupPageSize(Landscape());
    FitImageToPage();
}

void TfrmPrintQRBase::QuickRep1GetPrinterSettings(TObject* /*Sender*/, bool& /*Cancel*/, int DevModeColor)
{
    QuickRep1.ColorOption = DevModeColor;
}

void TfrmPrintQR_A_Port::SetupPageSize(bool Landscape)
{
    TQuickRep& r = QuickRep1;
    r.PrinterSettings.Copies = r.Caps.Copies;
    r.PrinterSettings.Portrait = true;
    r.PrinterSettings.FirstPage = 0;
    r.PrinterSettings.LastPage = 0;
    const TQRDeviceCaps& c = r.Caps;
    // Offsets are pixels and margins are inches: 75 pixels at 300 ppi are 0.25 inches. A device
    // without a resolution counts as having no offset.
    const double offX = c.PPIX > 0 ? static_cast<double>(c.OffsetX) / c.PPIX : 0;
    const double offY = c.PPIY > 0 ? static_cast<double>(c.OffsetY) / c.PPIY : 0;
    // In landscape the top margin lies along the sheet's left edge, so it is held against the
    // horizontal offset, and the left margin against the vertical one. The raised values stay in
    // the form: a later device with smaller offsets does not lower them.
    if (Landscape) {
        fMarginTop = std::max(fMarginTop, offX);
        fMarginLeft = std::max(fMarginLeft, offY);
    } else {
        fMarginTop = std::max(fMarginTop, offY);
        fMarginLeft = std::max(fMarginLeft, offX);
    }
    if (fMarginRight <= 0)
        fMarginRight = fMarginLeft;
    if (fMarginBottom <= 0)
        fMarginBottom = fMarginTop;
    r.Page.Length = c.PPIY > 0 ? static_cast<double>(c.PhysicalHeight) / c.PPIY : 0;
    r.Page.Width = c.PPIX > 0 ? static_cast<double>(c.PhysicalWidth) / c.PPIX : 0;
    if (Landscape) {
        // The margins turn a quarter counterclockwise: top goes to the sheet's left, left to the
        // bottom, bottom to the right and right to the top.
        r.Page.TopMargin = fMarginRight;
        r.Page.LeftMargin = fMarginTop;
        r.Page.BottomMargin = fMarginLeft;
        r.Page.RightMargin = fMarginBottom;
    } else {
        r.Page.TopMargin = fMarginTop;
        r.Page.LeftMargin = fMarginLeft;
        r.Page.BottomMargin = fMarginBottom;
        r.Page.RightMargin = fMarginRight;
    }
}

void TfrmPrintQR_A_Port::FitImageToPage()
{
    TQuickRep& r = QuickRep1;
    // A letter page with margins of 0.5 gives a band of 10 by 7.5 inches, an image of 3000 by 2250
    // pixels at 300 ppi. Margins larger than the page make the band negative, and roundPixels
    // turns that into 0.
    r.QRBand1.Height = r.Page.Length - r.Page.TopMargin - r.Page.BottomMargin;
    r.QRBand1.Width = r.Page.Width - r.Page.LeftMargin - r.Page.RightMargin;
    r.QRImage1.Left = 0;
    r.QRImage1.Top = 0;
    r.QRImage1.Height = roundPixels(r.QRBand1.Height, r.Caps.PPIY);
    r.QRImage1.Width = roundPixels(r.QRBand1.Width, r.Caps.PPIX);
}

void TfrmPrintQR_A_Port::QuickRep1BeforePrint(TObject* Sender, bool& PrintReport)
{
    SetupPageSize(Landscape());
    FitImageToPage();
    // The handler draws into the image that render prints afterwards. With no room between the
    // margins it is not asked, and the picture stays what it was.
    if (OnPrintQRep && QuickRep1.QRImage1.Width > 0 && QuickRep1.QRImage1.Height > 0)
        OnPrintQRep(QuickRep1.QRImage1, QRepPPI(), this);
    (void)Sender;
    (void)PrintReport;
}

// ---------------------------------------------------------------------------
// Reading a PDF file back

namespace {

Exception readError(const QString& FileName, const QString& Error)
{
    return Exception(QStringLiteral("Unable to read the PDF file ") + FileName + QStringLiteral(": ") + Error);
}

} // namespace

std::vector<QSizeF> PdfPageSizes(const QString& FileName)
{
    std::vector<QSizeF> sizes;
    QString error;
    if (!platform::ReadPdfPageSizes(FileName, sizes, error))
        throw readError(FileName, error);
    return sizes;
}

QImage PdfPageImage(const QString& FileName, int PageIndex)
{
    platform::PdfImagePixels pixels;
    QString error;
    if (!platform::ReadPdfPageImage(FileName, PageIndex, pixels, error))
        throw readError(FileName, error);
    if (pixels.Components == 0)
        return QImage();
    QImage result(pixels.Width, pixels.Height, QImage::Format_RGB888);
    const auto* src = reinterpret_cast<const unsigned char*>(pixels.Bytes.constData());
    const size_t components = static_cast<size_t>(pixels.Components);
    for (int y = 0; y < pixels.Height; ++y) {
        uchar* line = result.scanLine(y);
        for (int x = 0; x < pixels.Width; ++x) {
            // The source rows are packed without padding, while QImage pads its rows, hence
            // scanLine for the target. With a width of 10, pixel (3, 2) of an RGB image starts at
            // (2 * 10 + 3) * 3 = 69. Widening before multiplying avoids int overflow on large
            // images.
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(pixels.Width) + static_cast<size_t>(x)) * components;
            line[3 * x] = src[i];
            // A grey image has one byte per pixel, which is repeated in all three channels.
            line[3 * x + 1] = src[components == 3 ? i + 1 : i];
            line[3 * x + 2] = src[components == 3 ? i + 2 : i];
        }
    }
    return result;
}
