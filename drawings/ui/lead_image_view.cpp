/*
 * Paints an image over the whole client area and turns the image's invalidate callback into a
 * widget update.
 */
#include "drawings/ui/lead_image_view.h"

#include <QPaintEvent>
#include <QPainter>

// The image must not be null; the constructor body uses it at once.
TQMRLEADImageView::TQMRLEADImageView(std::unique_ptr<TQMRLEADImage> image, QWidget* parent)
    : QWidget(parent), fImage(std::move(image))
{
    // The whole client area is painted every time.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fImage->OnInvalidate = [this] { update(); };
}

// The callback captures this, so it is cleared before the image and the widget go.
TQMRLEADImageView::~TQMRLEADImageView() { fImage->OnInvalidate = nullptr; }

void TQMRLEADImageView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    if (!fImage->Visible())
        return;
    QPainter painter(this);
    fImage->Paint(painter, TRect{0, 0, width(), height()});
}
