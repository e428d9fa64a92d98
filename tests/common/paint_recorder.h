#pragma once
// A paint engine that records what a painter was asked to draw, and the paint
// device that hands it to the painter (RecordingDevice). Each call becomes one
// PaintOp with the pen, brush and composition mode in force; `describe()`
// gives one short text per operation, so a test can compare a whole painting
// as text.
#include "common/test_paint_device.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextItem>

#include <vector>

namespace testsupport {

struct PaintOp {
    enum Kind { Lines, Polyline, Polygon, Ellipse, Rects, Path, Text, Points, Image, Other } kind = Other;
    std::vector<QPointF> points; // line end points, polygon or polyline points, text origin
    QRectF rect;                 // ellipse and rectangle boxes, path bounds, image target
    QPen pen;
    QBrush brush;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    QString text;
    QFont font; // of a text

    QColor penColor() const { return pen.color(); }
    bool penless() const { return pen.style() == Qt::NoPen; }
    // One line: kind, pen (colour, width, style, cap, dashes), brush, mode,
    // then the geometry and the text.
    QString describe() const;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& st) override;
    void drawLines(const QLineF* lines, int n) override;
    void drawLines(const QLine* lines, int n) override;
    void drawPolygon(const QPointF* pts, int n, PolygonDrawMode m) override;
    void drawPolygon(const QPoint* pts, int n, PolygonDrawMode m) override;
    void drawEllipse(const QRectF& r) override;
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawRects(const QRectF* r, int n) override;
    void drawRects(const QRect* r, int n) override;
    void drawPoints(const QPointF* pts, int n) override;
    void drawPoints(const QPoint* pts, int n) override;
    void drawPath(const QPainterPath& path) override;
    void drawTextItem(const QPointF& p, const QTextItem& item) override;
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override;
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override;

    std::vector<PaintOp> ops;

private:
    PaintOp make(PaintOp::Kind k) const;
    QPen fPen;
    QBrush fBrush;
    QPainter::CompositionMode fMode = QPainter::CompositionMode_SourceOver;
};

using RecordingDevice = TestPaintDevice<RecordingEngine>;

// The descriptions of a list of operations, one line each.
QString describeOps(const std::vector<PaintOp>& ops);

} // namespace testsupport
