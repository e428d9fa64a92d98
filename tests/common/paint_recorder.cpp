/*
 * Records paint calls as a list of PaintOp values and turns them into text that can be compared.
 * The painter reports pen, brush and composition mode through updateState; the engine keeps them,
 * and make stamps them on each operation as the draw calls append to ops. describeOps then writes
 * one line for each operation, in drawing order.
 */
#include "common/paint_recorder.h"

namespace testsupport {

namespace {

// Twelve significant digits hide floating-point noise: 0.1 + 0.2 is written as 0.3.
QString num(double v) { return QString::number(v, 'g', 12); }

QString pointText(const QPointF& p) { return num(p.x()) + u',' + num(p.y()); }

QString rectText(const QRectF& r)
{
    return num(r.x()) + u',' + num(r.y()) + u',' + num(r.width()) + u',' + num(r.height());
}

const char* kindName(PaintOp::Kind k)
{
    switch (k) {
    case PaintOp::Lines: return "lines";
    case PaintOp::Polyline: return "polyline";
    case PaintOp::Polygon: return "polygon";
    case PaintOp::Ellipse: return "ellipse";
    case PaintOp::Rects: return "rect";
    case PaintOp::Path: return "path";
    case PaintOp::Text: return "text";
    case PaintOp::Points: return "points";
    case PaintOp::Image: return "image";
    case PaintOp::Other: break;
    }
    return "other";
}

} // namespace

// Builds the text from the fields that are set, so absent parts leave no trace. Enum values appear
// as their numbers, and the font is not included.
QString PaintOp::describe() const
{
    QString s = QString::fromLatin1(kindName(kind));
    s += QStringLiteral(" pen=") + pen.color().name(QColor::HexArgb) + u'/' + num(pen.widthF()) + u'/'
         + QString::number(int(pen.style())) + u'/' + QString::number(int(pen.capStyle()));
    // The dash lengths are listed only for a custom pattern; for the built-in styles the style
    // number already tells them apart.
    if (pen.style() == Qt::CustomDashLine) {
        s += u'[';
        for (qreal d : pen.dashPattern())
            s += num(d) + u' ';
        s += u']';
    }
    s += QStringLiteral(" brush=") + QString::number(int(brush.style()));
    if (brush.style() != Qt::NoBrush)
        s += u'/' + brush.color().name(QColor::HexArgb);
    s += QStringLiteral(" mode=") + QString::number(int(mode));
    // A QRectF is null only when width and height are both zero, so a rectangle with just one of
    // them zero is still written.
    if (!rect.isNull())
        s += QStringLiteral(" rect=") + rectText(rect);
    if (!points.empty()) {
        s += QStringLiteral(" pts=");
        for (const QPointF& p : points)
            s += pointText(p) + u' ';
    }
    if (!text.isEmpty())
        s += QStringLiteral(" text=\"") + text + u'"';
    return s;
}

QString describeOps(const std::vector<PaintOp>& ops)
{
    QString s;
    for (const PaintOp& op : ops)
        s += op.describe() + u'\n';
    return s;
}

// Only the parts flagged as dirty are valid to take over; the others keep their value from earlier
// calls.
void RecordingEngine::updateState(const QPaintEngineState& st)
{
    if (st.state() & DirtyPen)
        fPen = st.pen();
    if (st.state() & DirtyBrush)
        fBrush = st.brush();
    if (st.state() & DirtyCompositionMode)
        fMode = st.compositionMode();
}

PaintOp RecordingEngine::make(PaintOp::Kind k) const
{
    PaintOp op;
    op.kind = k;
    op.pen = fPen;
    op.brush = fBrush;
    op.mode = fMode;
    return op;
}

// One operation holds the whole batch, with two points for each line: three lines give six points,
// and points 2 and 3 belong to the second line.
void RecordingEngine::drawLines(const QLineF* lines, int n)
{
    PaintOp op = make(PaintOp::Lines);
    for (int i = 0; i < n; ++i) {
        op.points.push_back(lines[i].p1());
        op.points.push_back(lines[i].p2());
    }
    ops.push_back(op);
}

void RecordingEngine::drawLines(const QLine* lines, int n)
{
    PaintOp op = make(PaintOp::Lines);
    for (int i = 0; i < n; ++i) {
        op.points.push_back(lines[i].p1());
        op.points.push_back(lines[i].p2());
    }
    ops.push_back(op);
}

// An open polyline gets its own kind; the other polygon modes, such as the fill rules, are all
// recorded as Polygon.
void RecordingEngine::drawPolygon(const QPointF* pts, int n, PolygonDrawMode m)
{
    PaintOp op = make(m == PolylineMode ? PaintOp::Polyline : PaintOp::Polygon);
    op.points.assign(pts, pts + n);
    ops.push_back(op);
}

void RecordingEngine::drawPolygon(const QPoint* pts, int n, PolygonDrawMode m)
{
    PaintOp op = make(m == PolylineMode ? PaintOp::Polyline : PaintOp::Polygon);
    for (int i = 0; i < n; ++i)
        op.points.push_back(pts[i]);
    ops.push_back(op);
}

void RecordingEngine::drawEllipse(const QRectF& r)
{
    PaintOp op = make(PaintOp::Ellipse);
    op.rect = r;
    ops.push_back(op);
}

// Unlike lines and points, a batch is split into one operation for each rectangle, since a PaintOp
// has room for a single rect.
void RecordingEngine::drawRects(const QRectF* r, int n)
{
    for (int i = 0; i < n; ++i) {
        PaintOp op = make(PaintOp::Rects);
        op.rect = r[i];
        ops.push_back(op);
    }
}

void RecordingEngine::drawRects(const QRect* r, int n)
{
    for (int i = 0; i < n; ++i) {
        const QRectF f(r[i]);
        // Passing a QRectF selects the overload above, which does the recording, so each rectangle
        // is added once.
        drawRects(&f, 1);
    }
}

void RecordingEngine::drawPoints(const QPointF* pts, int n)
{
    PaintOp op = make(PaintOp::Points);
    op.points.assign(pts, pts + n);
    ops.push_back(op);
}

void RecordingEngine::drawPoints(const QPoint* pts, int n)
{
    PaintOp op = make(PaintOp::Points);
    for (int i = 0; i < n; ++i)
        op.points.push_back(pts[i]);
    ops.push_back(op);
}

// Curves contribute their control points as well as their end points, because each path element is
// stored as a plain point. The element types are not kept, so a move and a line to the same place
// look alike.
void RecordingEngine::drawPath(const QPainterPath& path)
{
    PaintOp op = make(PaintOp::Path);
    op.rect = path.boundingRect();
    for (int i = 0; i < path.elementCount(); ++i)
        op.points.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    ops.push_back(op);
}

void RecordingEngine::drawTextItem(const QPointF& p, const QTextItem& item)
{
    PaintOp op = make(PaintOp::Text);
    op.points.push_back(p);
    op.text = item.text();
    op.font = item.font();
    ops.push_back(op);
}

// Keeps only the target rectangle; the pixels and the source rectangle are ignored, so different
// pictures drawn to the same place compare equal.
void RecordingEngine::drawPixmap(const QRectF& r, const QPixmap&, const QRectF&)
{
    PaintOp op = make(PaintOp::Image);
    op.rect = r;
    ops.push_back(op);
}

// Uses the same kind as drawPixmap, so the record does not show which of the two was called.
void RecordingEngine::drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags)
{
    PaintOp op = make(PaintOp::Image);
    op.rect = r;
    ops.push_back(op);
}

} // namespace testsupport
