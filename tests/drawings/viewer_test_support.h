/*
 * Provides a viewer for tests of mouse and view handling, where the outcome of an action is read
 * from records instead of pixels. Mouse helpers deliver events straight to a widget, the viewer's
 * handlers turn them into pan, scroll or zoom calls, and the overrides count or store those calls.
 * Panning really moves the destination, while zoom requests are stored without being carried out.
 * Test pages and registered cursors supply the rest of what such a viewer needs.
 */
#pragma once
// A raster viewer with the view operations its PDF descendant supplies,
// kept simple and recorded, and helpers to drive it with the mouse.
#include "drawings/ui/lead_viewer.h"
#include "platform/ui/cursors.h"

#include <QApplication>
#include <QMouseEvent>

#include <vector>

class TestLEADViewer : public TQMRLEADViewer {
public:
    using TQMRLEADViewer::TQMRLEADViewer;

    struct ZoomCall {
        int X, Y;
        double Zoom;
    };
    std::vector<ZoomCall> zoomCalls;
    std::vector<QPoint> scrolls;
    int panCalls = 0;
    int finishCalls = 0;
    int panWindowUpdates = 0;
    QRect finishedRect;

    // Pans by the mouse's travel since the last pan step.
    void PanByMouse(int X, int Y, int LastX, int LastY) override
    {
        ++panCalls;
        // Scrolls by the difference and then stores the new position as the last one; without
        // that, the next step would apply the same travel again.
        ScrollByOffset(X - LastX, Y - LastY, true);
        fPanX = X;
        fPanY = Y;
    }
    void ScrollByOffset(int dx, int dy, bool AUpdateScrollBars) override
    {
        scrolls.emplace_back(dx, dy);
        // All four edges move alike, so the size and the zoom stay the same. There is no stop at
        // the edges, so a test sees the full offset.
        fDestRect.Left += dx;
        fDestRect.Right += dx;
        fDestRect.Top += dy;
        fDestRect.Bottom += dy;
        if (AUpdateScrollBars)
            UpdateScrollBars();
    }
    void FinishZoomRect() override
    {
        ++finishCalls;
        // Keeps the corners as they were dragged. A QRect made from two points includes both, so
        // 10 to 20 has a width of 11.
        finishedRect = QRect(QPoint(fZoomX0, fZoomY0), QPoint(fZoomX1, fZoomY1));
    }
    void ZoomCenterScreen(int CtrX, int CtrY, double Zoom) override { zoomCalls.push_back({CtrX, CtrY, Zoom}); }
    void UpdatePanWindow() override { ++panWindowUpdates; }

    void setView(const TRect& picture, const TRect& dest, double zoom)
    {
        fPictureRect = picture;
        setDestRect(dest);
        setZoomValue(zoom);
    }
};

// Gives a viewer an image with a page of the given size.
inline void givePage(TQMRLEADImage& image, int width, int height, int dpi = 0)
{
    QImage page(width, height, QImage::Format_Grayscale8);
    // A pattern in which neighbouring pixels differ, so a shifted or scaled picture can be told
    // apart. The value wraps at 256: x 40, y 0 gives 280 and is stored as 24.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            page.scanLine(y)[x] = static_cast<uchar>((x * 7 + y * 13) & 0xFF);
    image.BitmapHdl().Image = page;
    image.BitmapHdl().BitsPerPixel = 8;
    image.BitmapHdl().XResolution = dpi;
    image.BitmapHdl().YResolution = dpi;
    // Comes last, after the pixels, depth and resolution it works from are in place.
    image.UpdateDrawingBitmap();
}

inline void sendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, modifiers);
    // sendEvent delivers before it returns, so the event may live on the stack and results can be
    // checked on the next line.
    QApplication::sendEvent(w, &e);
}

inline void press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
{
    // Qt reports the buttons as they are after the event: a press includes its own button, a
    // release no longer does, and a move has no button of its own.
    sendMouse(w, QEvent::MouseButtonPress, p, b, b, m);
}
inline void move(QWidget* w, QPoint p, Qt::MouseButtons held = {}, Qt::KeyboardModifiers m = {})
{
    sendMouse(w, QEvent::MouseMove, p, Qt::NoButton, held, m);
}
inline void release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
{
    sendMouse(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
}

// Registers the viewer cursors under their numbers for a test's lifetime.
struct ViewerCursors {
    ViewerCursors()
    {
        platform::RegisterCursor(platform::crQMRCursor1, QCursor(Qt::CrossCursor));
        platform::RegisterCursor(platform::crQMRZoomIn, QCursor(Qt::SizeVerCursor));
        platform::RegisterCursor(platform::crQMRZoomOut, QCursor(Qt::SizeHorCursor));
        platform::RegisterCursor(platform::crQMRHand, QCursor(Qt::OpenHandCursor));
        platform::RegisterCursor(platform::crQMRZoomSelection, QCursor(Qt::SizeAllCursor));
        platform::RegisterCursor(platform::crQMRCursorSel, QCursor(Qt::PointingHandCursor));
    }
    ~ViewerCursors()
    {
        // Has to name the same cursors as the constructor, or one would stay registered for later
        // tests.
        for (int id : {platform::crQMRCursor1, platform::crQMRZoomIn, platform::crQMRZoomOut, platform::crQMRHand,
                       platform::crQMRZoomSelection, platform::crQMRCursorSel})
            platform::UnregisterCursor(id);
    }
};
