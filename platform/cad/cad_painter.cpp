/*
 * Paints a layout by querying its spatial index for a source box and drawing the hits through a
 * matrix to the device. Line segments collect in a batch per colour and width, while fills, texts,
 * points and images are painted directly after a flush, which keeps the stacking order. On paper
 * layouts the viewports are gathered during the query and then drawn by a nested pass over the
 * model with its own clip, matrix and frozen layers. Images are loaded at the size needed and
 * cached between paints.
 */
#include "platform/cad/cad_painter.h"

#include "platform/cad/cad_spatial_index.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace cad {

namespace {

// Red sits in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
QColor fromBgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QPointF dev(const Matrix& m, const Point& p)
{
    const Point q = m.map(p);
    return {q.x, q.y};
}

bool isRegularFile(const QString& path)
{
    // stat() follows symbolic links, so a link to a regular file passes, while directories, pipes
    // and devices do not; reading a pipe could block.
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Returns a null image on any failure. The size limit is for shrinking only: a 4000 by 2000 image
// with a limit of 1000 by 1000 is read as 1000 by 500, and a smaller image keeps its size.
QImage loadImageFile(const QString& path, const QSize& maxSize)
{
    if (!isRegularFile(path))
        return {};
    QImageReader reader(path);
    // The dimensions are checked before decoding, so an oversized image is refused before its
    // pixels are allocated. The product is computed in 64 bits to avoid int overflow.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxImagePixels)
        return {};
    if (maxSize.isValid() && (size.width() > maxSize.width() || size.height() > maxSize.height()))
        reader.setScaledSize(size.scaled(maxSize, Qt::KeepAspectRatio));
    return reader.read();
}

Matrix viewMatrix(const Box& source, const QRectF& target)
{
    // A box without width or height counts as one unit, which avoids a division by zero.
    const double w = source.width() > 0 ? source.width() : 1;
    const double h = source.height() > 0 ? source.height() : 1;
    const double sx = target.width() / w, sy = target.height() / h;
    // Y is negated because drawings run upwards and devices downwards. A source of 100 by 50 at
    // the origin on a 200 by 100 target gives factors of 2; source y 50 lands on the top edge and
    // y 0 on 100. The axes scale separately, so proportions hold only if both rectangles share
    // them.
    return Matrix{sx, 0, 0, -sy, target.left() - source.minX * sx, target.top() + source.maxY * sy};
}

// Line segments of one pen, stroked together.
struct Painter::Batch {
    QPainter& p;
    QColor color;
    // No real pen has a negative width, so the first use() always sets the pen.
    double width = -1;
    std::vector<QLineF> lines;

    void use(const QColor& c, double w)
    {
        if (c != color || w != width) {
            flush();
            color = c;
            width = w;
        }
    }
    // Must run before anything else is painted and before the clip or transform changes; otherwise
    // waiting lines would land on top of later items or under the wrong clip.
    void flush()
    {
        if (lines.empty())
            return;
        QPen pen(color);
        pen.setWidthF(width);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLines(lines.data(), int(lines.size()));
        lines.clear();
    }
};

Painter::Painter(const Drawing& drawing) : d_(drawing), loader_(loadImageFile) {}

void Painter::paint(QPainter& p, int layout, const Box& source, const QRectF& target,
                    const PaintOptions& o) const
{
    drawn_ = 0;
    if (layout < 0 || layout >= int(d_.layouts.size()) || source.isEmpty())
        return;
    p.save();
    p.setClipRect(target, Qt::IntersectClip);
    if (o.fillBackground)
        p.fillRect(target, fromBgr(o.background));
    p.setRenderHint(QPainter::Antialiasing, false);
    Batch batch{p, {}, -1, {}};
    batch.lines.reserve(4096);
    drawLayout(p, batch, layout, source, Matrix{}, viewMatrix(source, target), nullptr, o);
    // The last lines have to be drawn while the clip to the target is still in force.
    batch.flush();
    p.restore();
}

// Draws one layout. The source box is in that layout's coordinates, `pre` leads from them to the
// outer layout, and `view` leads on to the device. A non-null `frozen` marks the nested model pass
// of a viewport.
void Painter::drawLayout(QPainter& p, Batch& batch, int layout, const Box& source, const Matrix& pre,
                         const Matrix& view, const std::vector<int>* frozen, const PaintOptions& o) const
{
    const SpatialIndex& index = d_.index(layout);
    const Matrix toView = pre.then(view);
    std::vector<const IndexItem*> viewports;
    index.query(source, [&](const IndexItem& item) {
        const WalkContext& ctx = item.context;
        if (!ctx.parentsShown || !d_.layerShown(ctx.layer))
            return true;
        if (frozen && std::find(frozen->begin(), frozen->end(), ctx.layer) != frozen->end())
            return true;
        // Viewports wait until the query is done, so the model content they show is painted over
        // the paper's own entities.
        if (item.entity->kind == EntityKind::Viewport)
            viewports.push_back(&item);
        drawEntity(p, batch, *item.entity, item.matrix.then(toView), ctx, o);
        return true;
    });
    // The nested pass stops here, which limits the recursion to one level.
    if (d_.layouts[size_t(layout)].isModel || frozen)
        return;
    // Paper layout: each viewport shows the model through its frame.
    const Matrix unturn = d_.rotationMatrix().inverted();
    for (const IndexItem* item : viewports) {
        const Entity& vp = *item->entity;
        const EntityExtra& x = *vp.extra;
        // Written as negated comparisons so that NaN heights are skipped too.
        if (x.viewportId == 1 || !(x.viewHeight > 0) || !(x.height > 0) || vp.points.empty())
            continue;
        // Paper units per model unit: a frame 100 high showing 5000 model units gives 0.02, so a
        // length of 1000 becomes 20 on paper.
        const double k = x.height / x.viewHeight;
        // The order matters: the view centre goes to the origin first, so twist and scale act
        // about it, and the last step puts it on the viewport's own point.
        const Matrix modelToPaper = Matrix::translation(-x.viewCenter.x, -x.viewCenter.y)
                                        .then(Matrix::rotation(x.twist))
                                        .then(Matrix::scaling(k, k))
                                        .then(Matrix::translation(vp.points[0].x, vp.points[0].y));
        const Matrix modelToDrawing = unturn.then(modelToPaper).then(item->matrix);
        const Box frame = item->box;
        Box visible;
        if (frame.intersects(source))
            visible = Box::of(std::max(frame.minX, source.minX), std::max(frame.minY, source.minY),
                              std::min(frame.maxX, source.maxX), std::min(frame.maxY, source.maxY));
        // A matrix without an inverse cannot carry the visible box back to the model for the
        // nested query.
        if (visible.isEmpty() || !modelToDrawing.invertible())
            continue;
        // Paper lines still waiting would otherwise be cut off by the viewport's clip.
        batch.flush();
        p.save();
        const Box devFrame = toView.mapBox(frame);
        p.setClipRect(QRectF(devFrame.minX, devFrame.minY, devFrame.width(), devFrame.height()),
                      Qt::IntersectClip);
        // With a twist, the box mapped back is the bounding box of a turned rectangle and so
        // covers more than is visible; the clip trims the surplus.
        drawLayout(p, batch, 0, modelToDrawing.inverted().mapBox(visible), modelToDrawing.then(pre), view,
                   &x.frozenLayers, o);
        batch.flush();
        p.restore();
    }
}

void Painter::drawEntity(QPainter& p, Batch& batch, const Entity& e, const Matrix& m, const WalkContext& ctx,
                         const PaintOptions& o) const
{
    if (e.kind == EntityKind::Insert || e.kind == EntityKind::Dimension || e.kind == EntityKind::Proxy)
        return;
    // Counts entities that get this far, including those then skipped, such as text too small to
    // show.
    ++drawn_;
    int bgr = o.defaultColor;
    if (o.color) {
        // A true colour wins over an index. Index 7 and values outside 1 to 255 keep the default
        // colour, which the caller can suit to the background.
        if (ctx.trueColor >= 0)
            bgr = ctx.trueColor;
        else if (ctx.color != 7 && ctx.color > 0 && ctx.color < 256)
            bgr = colorIndexToBgr(ctx.color);
    }
    const QColor color = fromBgr(bgr);
    double width = 0;
    if (o.lineWeights && ctx.lineWeight > 0) {
        // Weights are hundredths of a millimetre. At 4 pixels per millimetre, 35 gives 1.4 pixels
        // and falls back to 0, Qt's one-pixel pen, while 50 gives 2 pixels.
        width = ctx.lineWeight / 100.0 * o.mmToPixels;
        if (width < 1.5)
            width = 0;
    }
    const double scale = m.scaleFactor();

    switch (e.kind) {
    case EntityKind::Line:
        if (e.points.size() == 2) {
            batch.use(color, width);
            batch.lines.emplace_back(dev(m, e.points[0]), dev(m, e.points[1]));
        }
        return;
    case EntityKind::Point:
        if (!e.points.empty()) {
            batch.flush();
            p.setPen(QPen(color, std::max(1.0, width)));
            p.drawPoint(dev(m, e.points[0]));
        }
        return;
    case EntityKind::Solid:
    case EntityKind::Trace:
    case EntityKind::Hatch: {
        if (e.kind == EntityKind::Hatch && (!o.hatches || !e.extra))
            return;
        QPainterPath path;
        // With the odd-even rule a loop inside another cuts a hole, whatever direction either runs
        // in.
        path.setFillRule(Qt::OddEvenFill);
        const auto addLoop = [&](const std::vector<Point>& loop) {
            if (loop.size() < 2)
                return;
            path.moveTo(dev(m, loop[0]));
            for (size_t i = 1; i < loop.size(); ++i)
                path.lineTo(dev(m, loop[i]));
            path.closeSubpath();
        };
        if (e.kind == EntityKind::Hatch)
            for (const auto& loop : e.extra->loops)
                addLoop(loop);
        else
            addLoop(polylineForm(e).points);
        batch.flush();
        const bool solid = e.kind != EntityKind::Hatch || e.extra->solidFill;
        p.fillPath(path, solid ? QBrush(color) : QBrush(color, Qt::BDiagPattern));
        return;
    }
    case EntityKind::Text:
    case EntityKind::MText: {
        if (!e.extra || e.points.empty() || e.extra->text.isEmpty())
            return;
        const EntityExtra& x = *e.extra;
        const double px = x.height * scale;
        // Text under one pixel is not worth drawing, and the negated test also rejects NaN; the
        // upper bound keeps the font size within reason.
        if (!(px >= 1) || px > 20000)
            return;
        batch.flush();
        // Mapping the direction through the matrix picks up both block rotation and the flipped y
        // axis. Text running up the drawing maps to a device angle of -90 degrees, which Qt shows
        // as reading upwards.
        const Point dir = m.mapVector({std::cos(x.rotation), std::sin(x.rotation)});
        QFont font(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(int(std::lround(px)));
        p.save();
        p.setFont(font);
        p.setPen(color);
        // The origin is moved before turning and stretching, so the alignment offsets below are
        // measured along the text's own axes.
        p.translate(dev(m, e.points[0]));
        p.rotate(std::atan2(dir.y, dir.x) * 180 / M_PI);
        if (x.widthFactor > 0 && x.widthFactor != 1)
            p.scale(x.widthFactor, 1);
        const QStringList lines = x.text.split(QLatin1Char('\n'));
        const QFontMetricsF fm(font);
        double w = 0;
        for (const QString& l : lines)
            w = std::max(w, fm.horizontalAdvance(l));
        double dx = 0, dy = 0;
        const double lineStep = px * 1.5;
        if (e.kind == EntityKind::MText) {
            // The value numbers a three by three grid row by row from the top left. For 5, the
            // column is 1 and the row is 1, so the text shifts left by half its width and up by
            // half the block height.
            const int a = std::clamp(x.hAlign, 1, 9);
            dx = ((a - 1) % 3) * -w / 2;
            const double block = lineStep * (lines.size() - 1) + px;
            dy = px + ((a - 1) / 3) * -block / 2;
        } else {
            dx = x.hAlign == 1 || x.hAlign == 4 ? -w / 2 : (x.hAlign == 2 ? -w : 0);
            dy = x.vAlign == 2 ? px / 2 : (x.vAlign == 3 ? px : 0);
        }
        for (qsizetype i = 0; i < lines.size(); ++i)
            p.drawText(QPointF(dx, dy + i * lineStep), lines[i]);
        p.restore();
        return;
    }
    case EntityKind::Image: {
        const EntityExtra* x = e.extra.get();
        const Path frame = polylineForm(e);
        QImage img;
        if (x && x->pixelsU > 0 && x->pixelsV > 0 && frame.points.size() == 4) {
            // The lengths of two frame edges on the device tell how many pixels are needed, so a
            // large image shown small is not decoded at full size.
            const double w = distance(m.map(frame.points[0]), m.map(frame.points[1]));
            const double h = distance(m.map(frame.points[0]), m.map(frame.points[3]));
            const QSize need(std::clamp(int(std::ceil(w)), 1, 16384), std::clamp(int(std::ceil(h)), 1, 16384));
            img = image(x->imageDefinition, need);
        }
        batch.flush();
        if (!img.isNull()) {
            const Point ins = e.points[0];
            // The u and v vectors are per original pixel, so they are stretched to suit a reduced
            // image: 4000 pixels loaded as 1000 give a factor of 4.
            const double kx = x->pixelsU / img.width(), ky = x->pixelsV / img.height();
            const Point u = x->u * kx, v = x->v * ky;
            const double H = img.height();
            // Image rows run downwards from the top while v points up, so pixel (0,0) is placed at
            // the insertion point plus the full height, and the bottom row ends at the insertion
            // point.
            const Matrix a{u.x, u.y, -v.x, -v.y, ins.x + v.x * H, ins.y + v.y * H};
            const Matrix dm = a.then(m);
            p.save();
            p.setTransform(QTransform(dm.a, dm.b, dm.c, dm.d, dm.e, dm.f), true);
            p.drawImage(QPointF(0, 0), img);
            p.restore();
            return;
        }
        break; // not loaded: its frame
    }
    default:
        break;
    }
    const Path path = polylineForm(e);
    if (path.points.size() < 2)
        return;
    double w = width;
    // A constant width is in drawing units and grows with the zoom, unlike the line weight; the
    // larger of the two is used.
    if (e.constantWidth > 0)
        w = std::max(w, e.constantWidth * scale);
    batch.use(color, w);
    QPointF prev = dev(m, path.points[0]);
    for (size_t i = 1; i < path.points.size(); ++i) {
        const QPointF next = dev(m, path.points[i]);
        batch.lines.emplace_back(prev, next);
        prev = next;
    }
    if (path.closed)
        batch.lines.emplace_back(prev, dev(m, path.points[0]));
}

// Looks up an image by definition index, loading it on first use or when a larger one is needed.
// An unusable definition gives a null image, and the caller then draws the frame.
QImage Painter::image(int definition, const QSize& need) const
{
    if (definition < 0 || definition >= int(d_.images.size()) || !loader_)
        return {};
    const ImageDefinition& def = d_.images[size_t(definition)];
    if (!def.loaded || def.resolvedPath.isEmpty())
        return {};
    auto it = images_.find(definition);
    if (it != images_.end() &&
        (it->isNull() || it->width() >= need.width() || it->height() >= need.height()))
        return *it; // a file that could not be read is not tried again
    QImage img = loader_(def.resolvedPath, need);
    images_.insert(definition, img);
    return img;
}

} // namespace cad
