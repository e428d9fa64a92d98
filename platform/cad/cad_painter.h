#pragma once
// Draws a layout of a cad::Drawing, or any rectangle of it, into a device
// rectangle of a QPainter.
//
// The source box (drawing units, Y up, in the drawing's turned frame) is
// stretched onto the target rectangle (device pixels, Y down); callers that
// want an undistorted view pass boxes of the same aspect. Only entities
// whose boxes meet the source are drawn (the layout's spatial index). Hidden
// and frozen layers are not drawn; colour 7 takes the default colour, which
// follows the background; in black-and-white every entity takes it. Paper
// layouts draw each viewport's model view clipped to the viewport, without
// the layers frozen in that viewport.
//
// Image entities draw their raster through an image loader hook: by default
// QImageReader on the resolved file (regular files only, at most
// kMaxImagePixels pixels, scaled down to what the view needs). The owner can
// point the hook at another raster layer.
//
// Example:
//   cad::Painter painter(drawing);
//   painter.paint(qp, drawing.defaultLayout, drawing.extents(0), QRectF(0, 0, 800, 600), {});
#include "platform/cad/cad_drawing.h"

#include <QHash>
#include <QImage>
#include <QRectF>

#include <functional>

class QPainter;

namespace cad {

struct PaintOptions {
    bool color = true;          // false: black and white
    bool lineWeights = true;    // false: every line one pixel
    double mmToPixels = 96 / 25.4;
    bool hatches = true;        // false: hatches are not filled
    bool fillBackground = true;
    int background = 0xFFFFFF;  // BGR colour integers
    int defaultColor = 0x000000;
};

constexpr long long kMaxImagePixels = 200'000'000;

// (resolved file, largest size the view needs) -> image; null when it cannot be read.
using ImageLoader = std::function<QImage(const QString& path, const QSize& maxSize)>;
QImage loadImageFile(const QString& path, const QSize& maxSize);

// Drawing units to device pixels: source box onto target rectangle, Y flipped.
Matrix viewMatrix(const Box& source, const QRectF& target);

class Painter {
public:
    explicit Painter(const Drawing& drawing);
    void setImageLoader(ImageLoader loader) { loader_ = std::move(loader); }

    void paint(QPainter& p, int layout, const Box& source, const QRectF& target,
               const PaintOptions& options) const;
    // Entities drawn by the last paint (after culling).
    long long drawnEntities() const { return drawn_; }

private:
    struct Batch;
    void drawLayout(QPainter& p, Batch& batch, int layout, const Box& source, const Matrix& pre,
                    const Matrix& view, const std::vector<int>* frozen, const PaintOptions& o) const;
    void drawEntity(QPainter& p, Batch& batch, const Entity& e, const Matrix& m, const WalkContext& ctx,
                    const PaintOptions& o) const;
    QImage image(int definition, const QSize& need) const;

    const Drawing& d_;
    ImageLoader loader_;
    mutable QHash<int, QImage> images_;
    mutable long long drawn_ = 0;
};

} // namespace cad
