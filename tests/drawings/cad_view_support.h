#pragma once
// Small CAD drawings for the panel and viewer tests, read from DXF text
// written here, and a mouse helper for the navigator.
#include "platform/cad/cad_dxf_reader.h"
#include "platform_cad/dxf_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>

namespace cadview {

// One line from (x0, y0) to (x1, y1) in model space; with a viewport, the
// model's *ACTIVE viewport (centre, view height, aspect ratio).
inline QByteArray lineDxf(double x0, double y0, double x1, double y1, bool viewport = false, double cx = 0,
                          double cy = 0, double height = 0, double aspect = 1)
{
    cadtest::Dxf d;
    d.header("AC1015", 1);
    if (viewport) {
        d.section("TABLES").pair(0, "TABLE").pair(2, "VPORT").pair(0, "VPORT").pair(2, "*ACTIVE").pair(70, 0);
        d.pair(12, cx).pair(22, cy).pair(40, height).pair(41, aspect).pair(0, "ENDTAB").endsec();
    }
    d.section("ENTITIES").line(x0, y0, x1, y1).endsec().eof();
    return d.bytes();
}

inline std::shared_ptr<cad::Drawing> drawingOf(const QByteArray& dxf)
{
    cad::ReadResult r = cad::readDxf(dxf);
    return std::shared_ptr<cad::Drawing>(std::move(r.drawing));
}

inline std::shared_ptr<cad::Drawing> lineDrawing(double w, double h) { return drawingOf(lineDxf(0, 0, w, h)); }

inline void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

inline void wheel(QWidget* w, QPoint p, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  Qt::MouseButtons buttons = Qt::NoButton)
{
    QWheelEvent e(QPointF(p), QPointF(w->mapToGlobal(p)), QPoint(), QPoint(0, delta), buttons, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace cadview
