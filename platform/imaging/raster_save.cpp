/*
 * Checks the request, converts a copy of the page's image to the asked depth and encodes it as PNG
 * into the device that AtomicWriteFile hands to the lambda. The copy shares pixels until changed,
 * so conversion and resolution leave the page itself alone.
 */
#include "platform/imaging/raster_save.h"

#include "platform/core/files.h"

#include <QImageWriter>

namespace platform::imaging {

int SaveBitmapFile(const QString& path, const BitmapHandle& page, int format, int bits, int quality)
{
    Q_UNUSED(quality);
    if (format != FormatPng)
        return kInvalidFormat;
    if (bits != 0 && bits != 1 && bits != 8 && bits != 24)
        return kBitsPerPixelError;
    if (!page.Allocated())
        return kNoBitmap;
    if (path.isEmpty())
        return kInvalidFilename;
    QImage img = page.Image;
    // Depth 0 matches no branch, nor do grey and palette pages asked for 8 bits; these keep their
    // stored format.
    if (bits == 8 && img.format() == QImage::Format_Mono)
        img = img.convertToFormat(QImage::Format_Grayscale8);
    else if (bits == 8 && img.format() == QImage::Format_RGB888)
        img = img.convertToFormat(QImage::Format_Indexed8);
    else if (bits == 24)
        img = img.convertToFormat(QImage::Format_RGB888);
    else if (bits == 1 && img.format() != QImage::Format_Mono)
        img = img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    if (img.isNull())
        return kNoMemory;
    // PNG stores pixels per metre, so 300 dpi becomes 300 / 0.0254, rounded to 11811.
    img.setDotsPerMeterX(qRound(page.XResolution / 0.0254));
    img.setDotsPerMeterY(qRound(page.YResolution / 0.0254));
    const bool ok = platform::AtomicWriteFile(path, [&img](QIODevice& device) {
        QImageWriter writer(&device, "png");
        return writer.write(img);
    });
    return ok ? kSuccess : kFileCreateError;
}

} // namespace platform::imaging
