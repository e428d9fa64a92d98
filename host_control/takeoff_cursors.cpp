/*
 * Builds the takeoff cursors from pairs of mask and colour bitmaps and registers them under
 * consecutive screen cursor numbers. The screen's resolution picks a size, the size's suffix and
 * the colour choice pick the bitmap names, and each pair is merged into one cursor image. The
 * image list is filled from the same compiled-in resources, and one of its images can be copied to
 * the clipboard.
 */
#include "host_control/takeoff_cursors.h"

#include "platform/ui/cursors.h"
#include "platform/ui/screen.h"

#include <QBitmap>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

namespace host_control {

// The position in this list fixes the cursor number: entry 4, QMRCURSOR_ZOOMIN, becomes 1781 + 4 =
// 1785. Reordering the names would therefore change which cursor a number shows.
const QStringList& TakeoffCursorNames()
{
    static const QStringList names = {
        QStringLiteral("QMRCURSOR1"),       QStringLiteral("QMRCURSOR2"),        QStringLiteral("QMRCURSOR3"),
        QStringLiteral("QMRCURSOR_SEL"),    QStringLiteral("QMRCURSOR_ZOOMIN"),  QStringLiteral("QMRCURSOR_ZOOMOUT"),
        QStringLiteral("QMRCURSOR_HAND"),   QStringLiteral("QMRCURSOR_ZOOM_SEL"), QStringLiteral("QMRCURSOR_EDIT"),
    };
    return names;
}

TCursorSize TakeoffCursorSize(int PixelsPerInch)
{
    // Compared in whole numbers: ppi / 96 > 1.75 is ppi > 168, > 1.25 is ppi > 120.
    if (PixelsPerInch > 168)
        return {QStringLiteral("_64"), 31, 64};
    // Both limits are exclusive: 168 still gets the 48-pixel set, and 120 falls through to the
    // 32-pixel set.
    if (PixelsPerInch > 120)
        return {QStringLiteral("_48"), 23, 48};
    return {QString(), 15, 32};
}

QString TakeoffCursorMaskName(int Index, const QString& SizeSuffix)
{
    // value() gives an empty string for an index outside the list, so a bad index yields a name
    // without a base instead of failing an assertion.
    return TakeoffCursorNames().value(Index) + QStringLiteral("_MASK") + SizeSuffix;
}

QString TakeoffCursorColourName(int Index, const QString& SizeSuffix, bool Blue)
{
    return TakeoffCursorNames().value(Index) + QStringLiteral("_XOR") + SizeSuffix +
           (Blue ? QStringLiteral("_B") : QString());
}

QImage ControlBitmap(const QString& Name)
{
    const QString folder = Name.startsWith(QStringLiteral("QMRCURSOR")) ? QStringLiteral("cursors") : QStringLiteral("images");
    return QImage(QStringLiteral(":/host_control/%1/%2.bmp").arg(folder, Name));
}

// The colour image sets the size; where a smaller mask has no pixel, the mask counts as
// transparent. QPixmap needs the QGuiApplication to exist, so cursors can be built only after it
// is created.
QCursor BuildTakeoffCursor(const QImage& Mask, const QImage& Colour, int Hot)
{
    const QImage colour = Colour.convertToFormat(QImage::Format_RGB32);
    QImage cursor(colour.size(), QImage::Format_ARGB32);
    cursor.fill(Qt::transparent);
    for (int y = 0; y < cursor.height(); ++y) {
        for (int x = 0; x < cursor.width(); ++x) {
            // Pixels of an RGB32 image read back with alpha 0xff, so black is 0xff000000; the test
            // below masks the alpha off to recognise it.
            const QRgb c = colour.pixel(x, y);
            const bool opaque = Mask.valid(x, y) && qGray(Mask.pixel(x, y)) < 128;
            // Transparent in the mask and black in the colour image leaves the
            // screen as it is; any other colour there is drawn (it inverts on Windows).
            if (opaque || (c & 0xffffff) != 0)
                cursor.setPixel(x, y, c | 0xff000000u);
        }
    }
    return QCursor(QPixmap::fromImage(cursor), Hot, Hot);
}

void LoadTakeoffCursors(bool Blue)
{
    // The resolution is read once, so all nine cursors share one size. A later change of
    // resolution or colour needs another call.
    const TCursorSize size = TakeoffCursorSize(platform::ScreenPixelsPerInch());
    for (int i = 0; i < TakeoffCursorCount; ++i) {
        const QImage mask = ControlBitmap(TakeoffCursorMaskName(i, size.Suffix));
        const QImage colour = ControlBitmap(TakeoffCursorColourName(i, size.Suffix, Blue));
        platform::RegisterCursor(FirstTakeoffCursor + i, BuildTakeoffCursor(mask, colour, size.HotSpot));
    }
}

void DestroyTakeoffCursors()
{
    for (int i = 0; i < TakeoffCursorCount; ++i)
        platform::UnregisterCursor(FirstTakeoffCursor + i);
}

void LoadImageList(platform::ImageList& List)
{
    List.SetSize(16, 16);
    List.setColorDepth(4);
    for (int n = 0; n < 20; ++n)
        List.AddMasked(ControlBitmap(QStringLiteral("BITMAP_%1").arg(n)), QColor(0xff, 0x00, 0xff));
}

void CopyImage(const platform::ImageList& List, int ImageIndex)
{
    QImage bitmap;
    if (ImageIndex >= 0 && ImageIndex < List.Count()) {
        const QImage image = List.Image(ImageIndex);
        bitmap = QImage(image.size(), QImage::Format_ARGB32);
        bitmap.fill(Qt::transparent);
        // The painter ends with this block, before the finished bitmap is handed to the clipboard
        // data. Drawing over a transparent ground keeps the image's transparent pixels.
        QPainter painter(&bitmap);
        painter.drawImage(0, 0, image);
    }
    // The clipboard takes ownership of the data object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setImageData(bitmap);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace host_control
