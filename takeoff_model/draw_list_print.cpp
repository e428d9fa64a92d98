// Printing: the mapping of drawing points to page pixels and the rendering
// of one page. The print job (draw_list_print_job.cpp) runs the pages.
#include "takeoff_model/draw_list.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Maps drawing coordinates to page pixels and paints one page in a fixed order: drawing, border,
// markup, takeoff, legend, title block. PrintPage first stores the canvas, page size, scale,
// rotation and origin in members, and the point mapping and the painting hooks then work from
// those. The drawing step runs before the origin is read from fView, so figures and annotations
// painted later share one origin. Pixel sums are made in 64 bits and clamped to int.
int clampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

void TQMRCustomDrawList::GetScreenPoint(int& X, int& Y, double x, double y, int /*PageHeight*/, int OriginX,
                                        int OriginY, double PixelX, double PixelY, bool Rotate)
{
    // The origin is added after scaling and before rotation, so it is turned along with the point.
    // With x = 10.5, PixelX = 1.5 and OriginX = 20, X is 15 + 20 = 35 before any rotation.
    X = clampToInt(static_cast<std::int64_t>(OriginX) + platform::TruncToInt(x * PixelX));
    Y = clampToInt(static_cast<std::int64_t>(OriginY) + platform::TruncToInt(y * PixelY));
    RotatePrintPoint(X, Y, Rotate);
}

void TQMRCustomDrawList::getPrintScale(int iPPIX, int iPPIY, double nScale)
{
    // Pixels per drawing unit; nScale and the resolutions must not be zero. Factor 1, 300 PPI,
    // nScale 2 and fXRes 100 give 300 / 200 = 1.5.
    fPixelX = Factor() * iPPIX / (nScale * fXRes);
    fPixelY = Factor() * iPPIY / (nScale * fYRes);
}

// PrintCurrentCell points the same event at PrintPointToDevice while it paints a page, then calls
// this to return to screen mapping.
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
    // Without a list or with an index outside it, the bare origin is returned, not rotated.
    if (!list || Index < 0 || Index >= list->Count()) {
        X = OriginX;
        Y = OriginY;
        return;
    }
    // This moves the list's current index and does not put it back.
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

    // Left plus width, because QRect::right() is one pixel less.
    const int right = R.left() + R.width();
    const int bottom = R.top() + R.height();
    fPageWidth = right;
    fPageHeight = bottom;
    // Pages wider than 8 inches get a 7.5 inch title block at the right edge: at 300 PPI a width
    // of 2550 gives 2550 - 2250 = 300. Narrower pages use the full width.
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
    if (fPrintDrawing && FirstPage())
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
        // A one-pixel pen outlines one pixel beyond the given size, hence the - 1 to stay on the
        // page.
        Canvas->drawRect(0, 0, right - 1, bottom - 1);
        Canvas->restore();
    }
    if (fPrintMarkup && FirstPage() && OnPrintMarkup)
        OnPrintMarkup(Canvas, 1.0, Rotate, this);
    if (fPrintTakeoff && FirstPage())
        doPrintTakeoff(fMinX, fMinY, fPageHeight, fView.left(), fView.top(), Rotate, fPixelX, fPixelY);
    // Both page flags can be set at once, and the legend then shares the page with the takeoff.
    if (SecondPage()) {
        QRect legendRect(0, 0, fPageWidth, fPageHeight - PPIY);
        doPrintStyles(Canvas, legendRect);
    }
    if (fDrawCanvas)
        Canvas->setFont(fDrawCanvas->font());
    PrintTitleBlock(Canvas, titleRect, PPIX / 8, sScale);
    fMinX = OriginX;
    fMinY = OriginY;
}

