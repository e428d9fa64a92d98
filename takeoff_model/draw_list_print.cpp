// Printing: the page bitmap of a report page, the mapping of drawing points
// to page pixels, and the print or PDF export of the takeoff pages.
#include "takeoff_model/draw_list.h"

#include "takeoff_model/report_page.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

int clampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

void TQMRCustomDrawList::GetScreenPoint(int& X, int& Y, double x, double y, int /*PageHeight*/, int OriginX,
                                        int OriginY, double PixelX, double PixelY, bool Rotate)
{
    X = clampToInt(static_cast<std::int64_t>(OriginX) + platform::TruncToInt(x * PixelX));
    Y = clampToInt(static_cast<std::int64_t>(OriginY) + platform::TruncToInt(y * PixelY));
    RotatePrintPoint(X, Y, Rotate);
}

void TQMRCustomDrawList::getPrintScale(int iPPIX, int iPPIY, double nScale)
{
    fPixelX = Factor() * iPPIX / (nScale * fXRes);
    fPixelY = Factor() * iPPIY / (nScale * fYRes);
}

void TQMRCustomDrawList::bindAnnotationToScreen()
{
    if (fAnnotation)
        fAnnotation->OffsetScalePointEvent = [this](double X, double Y, TPoint& thePoint, TObject*) {
            annotationScalePoint(X, Y, thePoint);
        };
}

void TQMRCustomDrawList::PrintPointToDevice(double X, double Y, TPoint& thePoint)
{
    int px = 0;
    int py = 0;
    // The figures of the page are placed from the drawing's device origin
    // (fPOrgX, fPOrgY); the annotations use the same origin.
    GetScreenPoint(px, py, X, Y, fPageHeight, fPOrgX, fPOrgY, fPixelX, fPixelY, fRotate);
    thePoint = TPoint(px, py);
}

void TQMRCustomDrawList::LinePrintPoint(int& X, int& Y, int Index, int PageHeight, int OriginX, int OriginY,
                                        double PixelX, double PixelY, bool Rotate)
{
    TQMRPointList* list = CurrentList();
    if (!list || Index < 0 || Index >= list->Count()) {
        X = OriginX;
        Y = OriginY;
        return;
    }
    list->setIndex(Index);
    const TQMRRealPoint p = list->RealPoint();
    GetScreenPoint(X, Y, p.X, p.Y, PageHeight, OriginX, OriginY, PixelX, PixelY, Rotate);
}

void TQMRCustomDrawList::PrintPage(QPainter* Canvas, const QRect& R, bool Rotate, int PPIX, int PPIY, int OriginX,
                                   int OriginY, const QString& sScale, double nScale)
{
    if (!Canvas)
        return;
    // Canvas is the print canvas of this page; the previous reference comes
    // back afterwards (none after a report page).
    struct PrintCanvasScope {
        QPainter*& ref;
        QPainter* old;
        ~PrintCanvasScope() { ref = old; }
    } canvasScope{fPrintCanvas, fPrintCanvas};
    fPrintCanvas = Canvas;

    const int right = R.left() + R.width();
    const int bottom = R.top() + R.height();
    fPageWidth = right;
    fPageHeight = bottom;
    const int titleLeft =
        (PPIX > 0 && static_cast<double>(right) / PPIX > 8) ? fPageWidth - platform::RoundToInt(7.5 * PPIX) : 0;
    const int titleTop = fPageHeight - PPIY;
    QRect titleRect(titleLeft, titleTop, right - titleLeft, bottom - titleTop);

    if (fDrawCanvas)
        Canvas->setFont(fDrawCanvas->font());
    getPrintScale(PPIX, PPIY, nScale);
    fPointUnitLength = PPIX;
    fRotate = Rotate;
    fPOrgX = 0;
    fPOrgY = 0;
    fView = QRect(0, 0, fPageWidth, fPageHeight - PPIY);
    fMinX = OriginX;
    fMinY = OriginY;
    if (fPrintDrawing && fFirstPage)
        doPrintDrawing(fPageWidth, fPageHeight, fPixelX, fPixelY, fRotate, fMinX, fMinY, fView);
    fPOrgX = fView.left();
    fPOrgY = fView.top();
    if (fPrintBorders) {
        Canvas->save();
        Canvas->setCompositionMode(QPainter::CompositionMode_SourceOver);
        QPen pen(Qt::black);
        pen.setWidth(1);
        pen.setStyle(Qt::SolidLine);
        Canvas->setPen(pen);
        Canvas->setBrush(Qt::NoBrush);
        Canvas->drawRect(0, 0, right - 1, bottom - 1);
        Canvas->restore();
    }
    if (fPrintMarkup && fFirstPage && OnPrintMarkup)
        OnPrintMarkup(Canvas, 1.0, Rotate, this);
    if (fPrintTakeoff && fFirstPage)
        doPrintTakeoff(fMinX, fMinY, fPageHeight, fView.left(), fView.top(), Rotate, fPixelX, fPixelY);
    if (fSecondPage) {
        QRect legendRect(0, 0, fPageWidth, fPageHeight - PPIY);
        doPrintStyles(Canvas, legendRect);
    }
    if (fDrawCanvas)
        Canvas->setFont(fDrawCanvas->font());
    PrintTitleBlock(Canvas, titleRect, PPIX / 8, sScale);
    fMinX = OriginX;
    fMinY = OriginY;
}

void TQMRCustomDrawList::PrintQRepImage(QImage& Image, int PPI, TObject* /*Sender*/)
{
    int w = Image.width();
    int h = Image.height();
    if (fPrintLandscape)
        std::swap(w, h);
    if (w <= 0 || h <= 0 || PPI <= 0)
        return;
    QImage page(w, h, QImage::Format_RGB888);
    page.fill(Qt::white);
    const int dotsPerMeter = platform::RoundToInt(PPI / 0.0254);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    {
        QPainter painter(&page);
        // The page's canvas is only valid while it is painted.
        struct Reset {
            QPainter*& ref;
            ~Reset() { ref = nullptr; }
        } reset{fPrintCanvas};
        fPrintCanvas = &painter;
        PrintPage(&painter, QRect(0, 0, w, h), fQRRotate, PPI, PPI, fQROriginX, fQROriginY, fQRScale, fQRScale_N);
    }
    Image = fPrintLandscape ? RotateBitmap90(page) : std::move(page);
}

QImage TQMRCustomDrawList::RotateBitmap90(const QImage& B)
{
    if (B.isNull())
        return QImage();
    const QImage src = B.convertToFormat(QImage::Format_RGB888);
    const int W = src.width();
    const int H = src.height();
    QImage result(H, W, QImage::Format_RGB888);
    result.setDotsPerMeterX(B.dotsPerMeterY());
    result.setDotsPerMeterY(B.dotsPerMeterX());
    for (int y = 0; y < H; ++y) {
        const uchar* line = src.constScanLine(y);
        for (int x = 0; x < W; ++x) {
            uchar* dst = result.scanLine(W - 1 - x) + 3 * y;
            dst[0] = line[3 * x];
            dst[1] = line[3 * x + 1];
            dst[2] = line[3 * x + 2];
        }
    }
    return result;
}

void TQMRCustomDrawList::NewPrint(bool bRotate, int OriginX, int OriginY, const QString& sScale, double nScale,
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
        form->QuickRep1.PrinterSettings.PrintMetaFile = false;
        form->setLandscape(fPrintLandscape);
        fQRRotate = bRotate;
        fQROriginX = OriginX;
        fQROriginY = OriginY;
        fQRScale = sScale;
        fQRScale_N = nScale;
        if (OnGetPrinterMargins) {
            double left = 0;
            double right = 0;
            double top = 0;
            double bottom = 0;
            OnGetPrinterMargins(left, right, top, bottom, this);
            form->setMarginLeft(left);
            form->setMarginRight(right);
            form->setMarginTop(top);
            form->setMarginBottom(bottom);
        }
        TfrmPrintQR_A_Port* f = form.get();
        form->OnPrintQRep = [this, f](TQRImage& QRImage, int PPI, TObject* Sender) {
            fPrintDeviceColors = f->QuickRep1.Caps.NumColors;
            QRImage.Picture = QImage(QRImage.Width, QRImage.Height, QImage::Format_RGB888);
            PrintQRepImage(QRImage.Picture, PPI, Sender);
        };
        fFirstPage = firstPage;
        fSecondPage = secondPage;
        if (filter)
            form->QuickRep1.ExportToFilter(*filter);
        else
            form->QuickRep1.Print();
    };
    printOnePage(true, !fPrintStyle_2nd);
    if (fPrintStyle_2nd && fPrintStyleLegend)
        printOnePage(false, true);
    if (filter)
        filter->Finish();
}
