/*
 * Loads a file with Qt PDF and paints one page of it over white, filling the result in stages:
 * page count, size in points, size in pixels, image. A failure keeps the fields reached before it,
 * and the image is set last.
 */
#include "platform/pdf/page_render.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>

namespace platform {

PdfRenderStatus RenderPdfPage(const QString& path, int pageIndex, double dpiX, double dpiY, PdfPageRender& out,
                              bool infoOnly, qint64 maxImageBytes)
{
    out = PdfPageRender();
    if (!QFile::exists(path))
        return PdfRenderStatus::FileNotFound;
    // Only a regular file is read (a FIFO or a device would be waited on).
    if (!QFileInfo(path).isFile())
        return PdfRenderStatus::InvalidFile;
    QPdfDocument doc;
    switch (doc.load(path)) {
    case QPdfDocument::Error::None: break;
    case QPdfDocument::Error::FileNotFound: return PdfRenderStatus::FileNotFound;
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme: return PdfRenderStatus::PasswordNeeded;
    default: return PdfRenderStatus::InvalidFile;
    }
    out.pageCount = doc.pageCount();
    if (pageIndex < 0 || pageIndex >= out.pageCount)
        return PdfRenderStatus::PageNotFound;
    out.pagePoints = doc.pagePointSize(pageIndex);
    // A point is 1/72 inch: 612 points at 150 dpi give 612 * 150 / 72 = 1275 pixels.
    const double w = std::round(out.pagePoints.width() * dpiX / 72.0);
    const double h = std::round(out.pagePoints.height() * dpiY / 72.0);
    // The negated test also refuses NaN, and the upper bounds keep the int casts below in range. A
    // pixel takes four bytes. The check holds with infoOnly too.
    if (!(w >= 1 && h >= 1) || w > 1e6 || h > 1e6 || w * h * 4 > double(maxImageBytes))
        return PdfRenderStatus::NoMemory;
    out.pixelSize = QSize(int(w), int(h));
    if (infoOnly)
        return PdfRenderStatus::Ok;

    const QImage rendered = doc.render(pageIndex, out.pixelSize);
    if (rendered.isNull())
        return PdfRenderStatus::NoMemory;
    QImage page(out.pixelSize, QImage::Format_RGB32);
    if (page.isNull())
        return PdfRenderStatus::NoMemory;
    page.fill(Qt::white);
    {
        // The block ends the painter before the image is changed and shared.
        QPainter painter(&page);
        painter.drawImage(0, 0, rendered);
    }
    // An inch is 0.0254 m: 150 dpi gives 5906 dots per metre.
    page.setDotsPerMeterX(qRound(dpiX / 0.0254));
    page.setDotsPerMeterY(qRound(dpiY / 0.0254));
    out.image = page;
    return PdfRenderStatus::Ok;
}

} // namespace platform
