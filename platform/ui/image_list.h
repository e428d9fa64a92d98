#pragma once
// A list of equally sized images (toolbar and button glyphs). Images are
// ARGB; a mask colour given when adding makes those pixels transparent.
#include <QColor>
#include <QImage>

#include <vector>

namespace platform {

class ImageList {
public:
    ImageList() = default;
    ImageList(int width, int height) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Sets the image size; clears the list, as a size change does on Windows.
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(images_.size()); }
    // Colour depth in bits per pixel (informational; images are kept ARGB).
    int ColorDepth() const { return colorDepth_; }
    void setColorDepth(int bits) { colorDepth_ = bits; }
    QColor BkColor() const { return bkColor_; }
    void setBkColor(const QColor& c) { bkColor_ = c; }

    // Adds an image scaled to the list's size; returns its index.
    int Add(const QImage& image);
    // Adds an image whose pixels of `mask` become transparent.
    int AddMasked(const QImage& image, const QColor& mask);
    void Clear() { images_.clear(); }
    // The image at `index` (null image when out of range).
    QImage Image(int index) const;
    void Assign(const ImageList& other) { *this = other; }

private:
    int width_ = 16;
    int height_ = 16;
    int colorDepth_ = 32;
    QColor bkColor_ = Qt::transparent;
    std::vector<QImage> images_;
};

} // namespace platform
