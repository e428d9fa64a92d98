#pragma once
// Rendering one page of a PDF file into an image (Qt PDF).
//
// The page is rendered at the given resolution in dots per inch on a white
// background (RGB32), so a page without a background of its own reads as
// white paper. With `infoOnly` nothing is rendered: only the page count and
// the page size are filled, which needs no memory for pixels. A page whose
// image would exceed `maxImageBytes` is not rendered (NoMemory). The file is
// only read; a failure leaves `out.image` null.
//
// Example: render page 1 (index 0) at 150 dpi
//   PdfPageRender r;
//   if (RenderPdfPage("/dwg/a.pdf", 0, 150, 150, r) == PdfRenderStatus::Ok) ... r.image ...
#include <QImage>
#include <QSizeF>
#include <QString>

namespace platform {

enum class PdfRenderStatus {
    Ok,
    FileNotFound,
    InvalidFile,      // not a PDF, or damaged beyond reading
    PasswordNeeded,   // encrypted, or a security scheme not supported
    PageNotFound,
    NoMemory,
};

struct PdfPageRender {
    QImage image;       // RGB32; null with infoOnly or on failure
    int pageCount = 0;
    QSizeF pagePoints;  // the page's size in points (1/72 inch)
    QSize pixelSize;    // the image size at the requested resolution
};

PdfRenderStatus RenderPdfPage(const QString& path, int pageIndex, double dpiX, double dpiY, PdfPageRender& out,
                              bool infoOnly = false, qint64 maxImageBytes = qint64(4) << 30);

} // namespace platform
