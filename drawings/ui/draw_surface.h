#pragma once
// TQMRDrawSurface: the drawing surface of a viewer (its paint box) with its
// back image.
//
// The surface keeps one QImage (RGB32) the size of the widget. The drawing
// and the owner's takeoff are rendered into it through OnRender at once on
// Invalidate (the view or the drawing changed) and on a resize; paintEvent
// only copies it, so an expose never erases what is on it, and a figure
// drawn in xor after an Invalidate always lands on the new picture. Figures that follow
// the mouse (rubber band, zoom rectangle, copy outline) are drawn into it in
// xor through Canvas() and then shown with CanvasChanged(rect), which
// updates only that rectangle: drawing a figure twice restores every pixel.
//
// Canvas() is a painter open on the back image. The painter object stays
// the same for the surface's lifetime (a resize re-opens it on the new
// image), so a pointer to it never dangles. Whoever changes its state
// restores it.
//
// Mouse and enter/leave events go to the matching callbacks; the surface is
// a TObject so that it can be the Sender of the viewer's mouse events.
#include "foundation/qmr_base_const.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <memory>

class TQMRDrawSurface : public QWidget, public TObject {
    Q_OBJECT
public:
    explicit TQMRDrawSurface(QWidget* parent = nullptr);
    ~TQMRDrawSurface() override;

    // The painter on the back image (never null).
    QPainter* Canvas();
    const QImage& BackImage() const { return fBack; }
    // The view or the drawing changed: renders the back image now and
    // schedules its paint. An Invalidate from inside OnRender renders once
    // more after the current render.
    void Invalidate();
    // Renders now when a render is pending.
    void RenderIfNeeded();
    // Shows the part of the back image that was drawn on.
    void CanvasChanged(const QRect& rect);
    // How often the back image has been rendered.
    int RenderCount() const { return fRenderCount; }

    // Renders the surface into the painter on the back image.
    std::function<void(QPainter& Canvas)> OnRender;
    std::function<void(QMouseEvent* e)> OnMousePress;
    std::function<void(QMouseEvent* e)> OnMouseMove;
    std::function<void(QMouseEvent* e)> OnMouseRelease;
    std::function<void(QMouseEvent* e)> OnMouseDoubleClick;
    std::function<void()> OnEnter;
    std::function<void()> OnLeave;
    std::function<void()> OnResized;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void makeImage();
    void render();

    QImage fBack;
    QPainter fPainter;
    bool fDirty = true;
    bool fRendering = false;
    int fRenderCount = 0;
};
