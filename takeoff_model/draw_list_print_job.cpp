// The print job of a draw list: the takeoff page (and the style legend
// page) printed or exported to PDF through the report page, and the page
// bitmap each report page asks for.
#include "takeoff_model/draw_list_print_job.h"

#include "takeoff_model/draw_list.h"
#include "takeoff_model/report_page.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <utility>

// Runs the print or export of a draw list's pages and renders each page bitmap on request. Print
// sets up a report form per page, stores the page values and flags, and starts the report; the
// form calls back for its picture, which reaches RenderPage through the draw list. RenderPage
// paints through the owner's PrintPage, which reads those flags, so they must be set before the
// report runs. Landscape pages are painted sideways and turned to fit the portrait picture.
void TDrawListPrintJob::RenderPage(QImage& Image, int PPI)
{
    int w = Image.width();
    int h = Image.height();
    // Landscape swaps the sides for painting: a 2550 x 3300 picture is painted as 3300 x 2550 and
    // turned back to 2550 x 3300 at the end.
    if (fOwner.fPrintLandscape)
        std::swap(w, h);
    if (w <= 0 || h <= 0 || PPI <= 0)
        return;
    QImage page(w, h, QImage::Format_RGB888);
    page.fill(Qt::white);
    // Gives the image the page's resolution, so that fonts sized in points come out at the right
    // size: 300 PPI is 11811 dots per metre.
    const int dotsPerMeter = platform::RoundToInt(PPI / 0.0254);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    {
        // The block ends the painter before the page is moved or rotated.
        QPainter painter(&page);
        // The page's canvas is only valid while it is painted.
        struct Reset {
            QPainter*& ref;
            ~Reset() { ref = nullptr; }
        } reset{fOwner.fPrintCanvas};
        fOwner.fPrintCanvas = &painter;
        fOwner.PrintPage(&painter, QRect(0, 0, w, h), fPage.Rotate, PPI, PPI, fPage.OriginX, fPage.OriginY,
                         fPage.Scale, fPage.ScaleN);
    }
    Image = fOwner.fPrintLandscape ? RotateBitmap90(page) : std::move(page);
}

QImage TDrawListPrintJob::RotateBitmap90(const QImage& B)
{
    if (B.isNull())
        return QImage();
    // Three bytes per pixel are what the offsets below rely on.
    const QImage src = B.convertToFormat(QImage::Format_RGB888);
    const int W = src.width();
    const int H = src.height();
    QImage result(H, W, QImage::Format_RGB888);
    result.setDotsPerMeterX(B.dotsPerMeterY());
    result.setDotsPerMeterY(B.dotsPerMeterX());
    for (int y = 0; y < H; ++y) {
        const uchar* line = src.constScanLine(y);
        for (int x = 0; x < W; ++x) {
            // Source row y becomes column y, and the columns run upwards: in a 3 x 2 image, pixel
            // (0, 0) goes to (0, 2) and (2, 1) to (1, 0).
            uchar* dst = result.scanLine(W - 1 - x) + 3 * y;
            dst[0] = line[3 * x];
            dst[1] = line[3 * x + 1];
            dst[2] = line[3 * x + 2];
        }
    }
    return result;
}

void TDrawListPrintJob::Print(bool bRotate, int OriginX, int OriginY, const QString& sScale, double nScale,
                              bool bExport, const QString& sFileName, int PrinterIndex)
{
    // Both pages of an export go into the one file.
    std::unique_ptr<TQRPDFDocumentFilter> filter;
    if (bExport) {
        filter = std::make_unique<TQRPDFDocumentFilter>(sFileName);
        filter->setCompression(fCompressPDF);
        filter->setPage(fExportPaperWidth, fExportPaperLength, fExportPPI);
    }
    auto printOnePage = [&](bool firstPage, bool secondPage) {
        auto form = std::make_unique<TfrmPrintQR_A_Port>();
        form->QuickRep1.PrinterSettings.PrinterIndex = PrinterIndex;
        form->QuickRep1.PrinterSettings.Printer = fPrinter;
        form->QuickRep1.PrinterSettings.PrintMetaFile = false;
        form->setLandscape(fOwner.fPrintLandscape);
        fPage = TReportPage{bRotate, OriginX, OriginY, sScale, nScale};
        // Margins the handler leaves alone stay 0; without a handler the form keeps its own.
        if (fOwner.OnGetPrinterMargins) {
            double left = 0;
            double right = 0;
            double top = 0;
            double bottom = 0;
            fOwner.OnGetPrinterMargins(left, right, top, bottom, &fOwner);
            form->setMarginLeft(left);
            form->setMarginRight(right);
            form->setMarginTop(top);
            form->setMarginBottom(bottom);
        }
        TfrmPrintQR_A_Port* f = form.get();
        form->OnPrintQRep = [this, f](TQRImage& QRImage, int PPI, TObject* Sender) {
            // Taken before rendering, since the takeoff is printed in black when the device
            // reports two colours or fewer, -1 excepted.
            fDeviceColors = f->QuickRep1.Caps.NumColors;
            // Only the size of this picture matters to RenderPage, which replaces it with the
            // finished page.
            QRImage.Picture = QImage(QRImage.Width, QRImage.Height, QImage::Format_RGB888);
            fOwner.PrintQRepImage(QRImage.Picture, PPI, Sender);
        };
        fFirstPage = firstPage;
        fSecondPage = secondPage;
        if (filter)
            form->QuickRep1.ExportToFilter(*filter);
        else
            form->QuickRep1.Print();
    };
    // Unless the legend has its own page, this one carries both flags.
    printOnePage(true, !fOwner.fPrintStyle_2nd);
    if (fOwner.fPrintStyle_2nd && fOwner.fPrintStyleLegend)
        printOnePage(false, true);
    // Finished once, after the last page, as both pages share the filter.
    if (filter)
        filter->Finish();
}
