/*
 * Holds a picture in memory and copies it to the screen. Invalidate and a resize mark the picture
 * stale, RenderIfNeeded has OnRender draw it again, and paintEvent copies the exposed part. Input
 * events are passed on to callbacks, and an unset callback is skipped.
 */
#include "drawings/ui/draw_surface.h"

#include <QMouseEvent>
#include <QPaintEvent>

TQMRDrawSurface::TQMRDrawSurface(QWidget* parent) : QWidget(parent)
{
    // paintEvent covers the exposed rectangle itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    makeImage();
}

TQMRDrawSurface::~TQMRDrawSurface()
{
    if (fPainter.isActive())
        fPainter.end();
}

void TQMRDrawSurface::makeImage()
{
    // The painter must let go of the old image before fBack is replaced.
    if (fPainter.isActive())
        fPainter.end();
    // At least 1 x 1, because a painter cannot open on an empty image.
    fBack = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    fBack.fill(Qt::white);
    fPainter.begin(&fBack);
    fDirty = true;
}

QPainter* TQMRDrawSurface::Canvas() { return &fPainter; }

void TQMRDrawSurface::Invalidate()
{
    fDirty = true;
    RenderIfNeeded();
    update();
}

void TQMRDrawSurface::RenderIfNeeded()
{
    if (fRendering)
        return; // the running render picks the request up
    fRendering = true;
    // Two passes at most, so an OnRender that keeps invalidating cannot loop forever; a request
    // left over waits for the next paint.
    for (int pass = 0; fDirty && pass < 2; ++pass)
        render();
    fRendering = false;
}

void TQMRDrawSurface::render()
{
    // Cleared before OnRender, so that an Invalidate from inside it sets the flag again.
    fDirty = false;
    ++fRenderCount;
    fPainter.save();
    fPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    fPainter.setClipping(false);
    if (OnRender)
        OnRender(fPainter);
    fPainter.restore();
}

void TQMRDrawSurface::CanvasChanged(const QRect& rect)
{
    const QRect r = rect.intersected(QRect(QPoint(0, 0), fBack.size()));
    if (!r.isEmpty())
        update(r);
}

void TQMRDrawSurface::paintEvent(QPaintEvent* e)
{
    RenderIfNeeded();
    QPainter painter(this);
    const QRect r = e->rect();
    painter.drawImage(r.topLeft(), fBack, r);
}

void TQMRDrawSurface::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    makeImage();
    // Called before the render, so the owner can fit the view to the new size first.
    if (OnResized)
        OnResized();
    RenderIfNeeded();
}

void TQMRDrawSurface::mousePressEvent(QMouseEvent* e)
{
    if (OnMousePress)
        OnMousePress(e);
}

void TQMRDrawSurface::mouseMoveEvent(QMouseEvent* e)
{
    if (OnMouseMove)
        OnMouseMove(e);
}

void TQMRDrawSurface::mouseReleaseEvent(QMouseEvent* e)
{
    if (OnMouseRelease)
        OnMouseRelease(e);
}

void TQMRDrawSurface::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (OnMouseDoubleClick)
        OnMouseDoubleClick(e);
    else
        QWidget::mouseDoubleClickEvent(e);
}

void TQMRDrawSurface::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    if (OnEnter)
        OnEnter();
}

void TQMRDrawSurface::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (OnLeave)
        OnLeave();
}
