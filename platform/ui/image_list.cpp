/*
 * Stores images converted to ARGB32 and brought to one common size, with masking done before the
 * shared add step.
 */
#include "platform/ui/image_list.h"

namespace platform {

void ImageList::SetSize(int width, int height)
{
    width_ = width;
    height_ = height;
    images_.clear();
}

int ImageList::Add(const QImage& image)
{
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    if (img.width() != width_ || img.height() != height_)
        img = img.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    images_.push_back(img);
    return Count() - 1;
}

int ImageList::AddMasked(const QImage& image, const QColor& mask)
{
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = mask.rgb() & 0xFFFFFFu;
    for (int y = 0; y < img.height(); ++y) {
        // scanLine() detaches shared pixel data, so the caller's image stays as it was.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Alpha is ignored in the match, and matching pixels become fully transparent before Add()
        // can scale them.
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == key)
                line[x] = 0;
    }
    return Add(img);
}

QImage ImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return images_[static_cast<size_t>(index)];
}

} // namespace platform
