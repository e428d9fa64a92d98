#pragma once
// TQMRLEADImageView: the window that shows a raster image control on its
// own (the open dialog's preview): it paints the whole page with its
// proportions kept (TQMRLEADImage::Paint), repaints when the image asks
// (ForceRepaint), and takes mouse clicks and double clicks like any control.
// The view owns its image.
//
// Example:
//   auto* view = new TQMRLEADImageView(std::make_unique<TQMRLEADImage>(), parent);
//   view->Image().LoadFile(file, 1);
//   view->Image().UpdateDrawingBitmap();
//   view->Image().ForceRepaint();
#include "drawings/lead_image.h"

#include <QWidget>

#include <memory>

class TQMRLEADImageView : public QWidget {
    Q_OBJECT
public:
    explicit TQMRLEADImageView(std::unique_ptr<TQMRLEADImage> image, QWidget* parent = nullptr);
    ~TQMRLEADImageView() override;

    TQMRLEADImage& Image() { return *fImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<TQMRLEADImage> fImage;
};
