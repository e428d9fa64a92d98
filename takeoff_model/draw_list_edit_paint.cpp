// The edited object repainted in part: after a point of a large figure is
// dragged, inserted or deleted, only the pixels its changed edges and
// markers cover (before and after) are painted again, over the canvas kept
// from the last full painting of the outline.
//
// DrawEditObject paints the outline as one polyline through the vertex lines
// (closed back to line 0 for areas and highlights), then a marker on every
// line, on top of whatever the canvas held. A pixel therefore depends only
// on the kept canvas, the segments whose stroke reaches it and the markers
// whose cross reaches it. The repaint restores a rectangle from the kept
// canvas and paints there every segment and marker that reaches into it, in
// the same order and with the same pens, so each pixel of the rectangle gets
// the value a full painting gives it. Segments are painted as runs of the
// same polyline, each run starting and ending at vertices far outside the
// rectangle, so joins and line ends inside it are the full polyline's.
// Painting happens on a scratch image of the canvas's size (never clipped:
// a clipped painter may step a line differently), and only the rectangle is
// copied to the canvas.
#include "takeoff_model/draw_list.h"

#include "foundation/drawing_helpers.h"
#include "platform/ui/screen.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// What a line is in the outline DrawEditObject paints.
enum class EditVertex : std::uint8_t {
    None,   // a marker only
    Vertex, // a vertex of the polyline
    Other,  // an arc, circle, rectangle or curve: painted another way
};

EditVertex editVertexOf(TDrawAction Action)
{
    switch (FigureRoleOf(Action)) {
    case TFigureRole::Start:
    case TFigureRole::HighlightStart:
    case TFigureRole::LineTo:
    case TFigureRole::HighlightLine: return EditVertex::Vertex;
    case TFigureRole::Middle:
    case TFigureRole::ArcEnd:
    case TFigureRole::CircleStart:
    case TFigureRole::RectStart:
    case TFigureRole::CircleEnd:
    case TFigureRole::RectEnd:
    case TFigureRole::CurveControl:
    case TFigureRole::CurveEnd: return EditVertex::Other;
    default: return EditVertex::None;
    }
}

// Screen points past this are left to the full painting: far outside the
// canvas the painter clips long paths and a part could be stepped otherwise.
constexpr int kFarPixels = 1 << 20;

bool farOff(const QPoint& p)
{
    return p.x() < -kFarPixels || p.x() > kFarPixels || p.y() < -kFarPixels || p.y() > kFarPixels;
}

// The image a painter paints on when it paints on one at its own pixels.
QImage* plainImageOf(QPainter& Canvas)
{
    QPaintDevice* device = Canvas.device();
    if (!device || device->devType() != QInternal::Image || Canvas.hasClipping() ||
        !Canvas.combinedTransform().isIdentity())
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->isNull() || image->devicePixelRatio() != 1.0)
        return nullptr;
    return image;
}

// The lines' texts are compared by their data: a kept text shares its data
// with the line until the line is written again.
bool sameText(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

} // namespace

// What DrawEditObject painted last and the canvas under it.
struct TQMRCustomDrawList::EditLayerState {
    bool on = false;
    bool kept = false; // the fields below describe the last painting

    // The canvas as DrawEditObject found it, and a scratch image of its size.
    QImage base;
    QImage scratch;
    std::unique_ptr<QPainter> scratchPainter;
    const QImage* device = nullptr;
    const TQMRPointList* list = nullptr;

    // The mapping and pens the outline was painted with.
    struct Look {
        TColor color = 0;
        TColor selection = 0;
        int width = 0;
        TPenStyle style = platform::psSolid;
        double zoom = 0;
        int pixelsPerInch = 0;
        bool closed = false;
        QPoint map[3];
        bool operator==(const Look& o) const
        {
            return color == o.color && selection == o.selection && width == o.width && style == o.style &&
                   zoom == o.zoom && pixelsPerInch == o.pixelsPerInch && closed == o.closed && map[0] == o.map[0] &&
                   map[1] == o.map[1] && map[2] == o.map[2];
        }
    };
    Look look;
    // The canvas's painter state the outline was painted in.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    QPainter::RenderHints hints;
    qreal opacity = 1;
    // How far a segment's stroke and a marker's cross reach from their points.
    int segmentReach = 0;
    int markerReach = 0;

    // Each line as painted: its text, its screen point, whether it is a vertex.
    std::vector<QString> texts;
    std::vector<QPoint> screen;
    std::vector<std::uint8_t> vertex;
    int vertices = 0;
    // Markers TestEditPoint highlighted since, not yet painted over.
    std::vector<QPoint> highlighted;

    // Scratch of the repaint: the changed lines as they are now.
    std::vector<QString> newTexts;
    std::vector<QPoint> newScreen;
    std::vector<std::uint8_t> newVertex;
    std::vector<QPoint> run;

    QRect markerRect(const QPoint& c) const
    {
        return QRect(c.x() - markerReach, c.y() - markerReach, 2 * markerReach + 1, 2 * markerReach + 1);
    }
};

bool TQMRCustomDrawList::EditLayer() const
{
    return fEditLayer && fEditLayer->on;
}

void TQMRCustomDrawList::setEditLayer(bool v)
{
    if (v && !fEditLayer) {
        fEditLayer = std::make_shared<EditLayerState>();
        fEditLayer->on = true;
    } else if (!v) {
        fEditLayer.reset();
    }
}

void TQMRCustomDrawList::keepEditLayer()
{
    EditLayerState* L = fEditLayer.get();
    if (!L)
        return;
    L->kept = false;
    L->highlighted.clear();
    TQMRPointList* list = fEditPointList;
    if (!L->on || !list || list->Count() == 0 || !fDrawCanvas)
        return;
    QImage* image = plainImageOf(*fDrawCanvas);
    if (!image || !StyleDashPattern(LineStyle()).empty())
        return;
    const std::vector<TQMRPointList::ParsedLine>& lines = list->ParsedLines();
    const std::size_t n = lines.size();
    L->texts.resize(n);
    L->screen.resize(n);
    L->vertex.resize(n);
    int vertices = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const EditVertex kind = editVertexOf(lines[i].action);
        if (kind == EditVertex::Other)
            return;
        const TQMRRealPoint& p = lines[i].point;
        const TPoint s = RealToScreen(p.X, p.Y);
        if (farOff(s))
            return;
        L->texts[i] = list->Strings(static_cast<int>(i));
        L->screen[i] = s;
        L->vertex[i] = kind == EditVertex::Vertex ? 1 : 0;
        vertices += L->vertex[i];
    }
    L->vertices = vertices;
    // The kept canvas reuses its storage while the size stays.
    if (L->base.size() == image->size() && L->base.format() == image->format() &&
        L->base.bytesPerLine() == image->bytesPerLine())
        std::memcpy(L->base.bits(), image->constBits(), static_cast<std::size_t>(image->sizeInBytes()));
    else
        L->base = image->copy();
    L->device = image;
    L->list = list;
    L->mode = fDrawCanvas->compositionMode();
    L->hints = fDrawCanvas->renderHints();
    L->opacity = fDrawCanvas->opacity();
    const TTabletAction kind = TabletAction();
    L->look.color = paintLineColor();
    L->look.selection = FSelectionColor;
    L->look.width = paintLineWidth();
    L->look.style = LineStyle();
    L->look.zoom = fZoom;
    L->look.pixelsPerInch = platform::ScreenPixelsPerInch();
    L->look.closed = kind == taArea || kind == taHighlight;
    L->look.map[0] = RealToScreen(0, 0);
    L->look.map[1] = RealToScreen(100000, 0);
    L->look.map[2] = RealToScreen(0, 100000);
    // A stroke reaches half its width beside a segment and a mitred join
    // at most its width past a vertex; one pixel more for the stepping.
    const int w = std::max(1, L->look.width);
    L->segmentReach = 3 * w + 2;
    // DrawPointMarker's cross: arms of s pixels (one more on the far
    // side) in a pen of its own width.
    const int u = std::max(1, L->look.pixelsPerInch / 16);
    const int s = std::max(u, platform::RoundToInt(u * fZoom / 200));
    const int markerWidth = platform::RoundToInt(static_cast<double>(L->look.width) * s / u);
    L->markerReach = s + 1 + std::max(1, markerWidth) + 2;
    L->kept = true;
}

void TQMRCustomDrawList::noteEditMarker(const TPoint& Screen, bool Highlight)
{
    EditLayerState* L = fEditLayer.get();
    if (!L || !L->kept)
        return;
    auto& h = L->highlighted;
    if (Highlight)
        h.push_back(Screen);
    else
        // The marker painted normally covers a highlighted one at its place.
        h.erase(std::remove(h.begin(), h.end(), Screen), h.end());
}

bool TQMRCustomDrawList::RepaintEditObject(QRect& Changed)
{
    Changed = QRect();
    EditLayerState* L = fEditLayer.get();
    TQMRPointList* list = fEditPointList;
    if (!L || !L->kept || !list || list != L->list || !fDrawCanvas)
        return false;
    QPaintDevice* device = fDrawCanvas->device();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* image = static_cast<QImage*>(device);
    if (image != L->device || image->size() != L->base.size() || image->format() != L->base.format())
        return false;
    {
        EditLayerState::Look now;
        const TTabletAction kind = TabletAction();
        now.color = paintLineColor();
        now.selection = FSelectionColor;
        now.width = paintLineWidth();
        now.style = LineStyle();
        now.zoom = fZoom;
        now.pixelsPerInch = platform::ScreenPixelsPerInch();
        now.closed = kind == taArea || kind == taHighlight;
        now.map[0] = RealToScreen(0, 0);
        now.map[1] = RealToScreen(100000, 0);
        now.map[2] = RealToScreen(0, 100000);
        if (!(now == L->look))
            return false;
    }
    const int n = static_cast<int>(L->texts.size());
    const int m = list->Count();
    if (m == 0)
        return false;

    // The lines as painted, from the start and from the end.
    int p = 0;
    const int common = std::min(n, m);
    while (p < common && sameText(L->texts[static_cast<std::size_t>(p)], list->Strings(p)))
        ++p;
    int s = 0;
    while (s < common - p &&
           sameText(L->texts[static_cast<std::size_t>(n - 1 - s)], list->Strings(m - 1 - s)))
        ++s;
    const int oldEnd = n - s; // old lines p .. oldEnd - 1 changed
    const int newEnd = m - s; // new lines p .. newEnd - 1 replace them

    // The changed lines as they are now.
    const std::size_t k = static_cast<std::size_t>(newEnd - p);
    L->newTexts.resize(k);
    L->newScreen.resize(k);
    L->newVertex.resize(k);
    for (int i = p; i < newEnd; ++i) {
        const EditVertex kind = editVertexOf(list->getPointAction(i));
        if (kind == EditVertex::Other)
            return false;
        const TQMRRealPoint pt = list->getPoint(i);
        const TPoint sp = RealToScreen(pt.X, pt.Y);
        if (farOff(sp))
            return false;
        const auto j = static_cast<std::size_t>(i - p);
        L->newTexts[j] = list->Strings(i);
        L->newScreen[j] = sp;
        L->newVertex[j] = kind == EditVertex::Vertex ? 1 : 0;
    }

    // Where the changes reach: the points of every changed segment (the
    // changed vertices with the vertices either side of them), and the
    // changed markers.
    const bool changed = p < oldEnd || p < newEnd;
    QRect marks;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    const auto addPoint = [&](const QPoint& q) {
        minX = std::min(minX, q.x());
        maxX = std::max(maxX, q.x());
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
    };
    const auto& oldScreen = L->screen;
    const auto& oldVertex = L->vertex;
    if (changed) {
        for (int i = p; i < oldEnd; ++i) {
            const QPoint& q = oldScreen[static_cast<std::size_t>(i)];
            marks |= L->markerRect(q);
            if (oldVertex[static_cast<std::size_t>(i)])
                addPoint(q);
        }
        for (std::size_t j = 0; j < k; ++j) {
            marks |= L->markerRect(L->newScreen[j]);
            if (L->newVertex[j])
                addPoint(L->newScreen[j]);
        }
        // The vertex before the change (the same line before and after).
        int before = p - 1;
        while (before >= 0 && !oldVertex[static_cast<std::size_t>(before)])
            --before;
        if (before >= 0)
            addPoint(oldScreen[static_cast<std::size_t>(before)]);
        // The vertex after it.
        int after = oldEnd;
        while (after < n && !oldVertex[static_cast<std::size_t>(after)])
            ++after;
        if (after < n)
            addPoint(oldScreen[static_cast<std::size_t>(after)]);
        // The closing segment (from the last vertex back to line 0's point)
        // changes with line 0 and when the change reaches the last vertex.
        if (L->look.closed && (p == 0 || after >= n)) {
            const QPoint oldClose = oldScreen.empty() ? QPoint() : oldScreen[0];
            const QPoint newClose = p == 0 ? (k > 0 ? L->newScreen[0] : oldScreen[static_cast<std::size_t>(oldEnd)])
                                           : oldScreen[0];
            if (n > 0)
                addPoint(oldClose);
            addPoint(newClose);
            for (int i = n - 1; i >= 0; --i)
                if (oldVertex[static_cast<std::size_t>(i)]) {
                    addPoint(oldScreen[static_cast<std::size_t>(i)]);
                    break;
                }
            // The last vertex now: among the kept end lines or the new ones.
            bool found = false;
            for (int i = n - 1; i >= oldEnd && !found; --i)
                if (oldVertex[static_cast<std::size_t>(i)]) {
                    addPoint(oldScreen[static_cast<std::size_t>(i)]);
                    found = true;
                }
            for (std::size_t j = k; j > 0 && !found; --j)
                if (L->newVertex[j - 1]) {
                    addPoint(L->newScreen[j - 1]);
                    found = true;
                }
            for (int i = p - 1; i >= 0 && !found; --i)
                if (oldVertex[static_cast<std::size_t>(i)]) {
                    addPoint(oldScreen[static_cast<std::size_t>(i)]);
                    found = true;
                }
        }
    }
    QRect dirty = marks;
    if (minX <= maxX)
        dirty |= QRect(QPoint(minX, minY), QPoint(maxX, maxY))
                     .adjusted(-L->segmentReach, -L->segmentReach, L->segmentReach, L->segmentReach);
    for (const QPoint& h : L->highlighted)
        dirty |= L->markerRect(h);
    dirty &= image->rect();

    // The kept lines become the lines as they are now.
    if (changed) {
        int vertices = L->vertices;
        for (int i = p; i < oldEnd; ++i)
            vertices -= oldVertex[static_cast<std::size_t>(i)];
        for (std::size_t j = 0; j < k; ++j)
            vertices += L->newVertex[j];
        L->vertices = vertices;
        const auto replace = [&](auto& kept, auto& now) {
            const auto first = kept.begin() + p;
            const std::size_t same = std::min(k, static_cast<std::size_t>(oldEnd - p));
            std::move(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(same), first);
            if (k > same)
                kept.insert(first + static_cast<std::ptrdiff_t>(same),
                            std::make_move_iterator(now.begin() + static_cast<std::ptrdiff_t>(same)),
                            std::make_move_iterator(now.end()));
            else if (static_cast<std::size_t>(oldEnd - p) > same)
                kept.erase(first + static_cast<std::ptrdiff_t>(same), kept.begin() + oldEnd);
        };
        replace(L->texts, L->newTexts);
        replace(L->screen, L->newScreen);
        replace(L->vertex, L->newVertex);
    }
    L->highlighted.clear();
    if (dirty.isEmpty())
        return true;

    // The rectangle from the kept canvas, then what reaches into it.
    if (L->scratch.size() != image->size() || L->scratch.format() != image->format()) {
        L->scratchPainter.reset();
        L->scratch = QImage(image->size(), image->format());
        L->scratchPainter = std::make_unique<QPainter>(&L->scratch);
    }
    QPainter& g = *L->scratchPainter;
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.drawImage(dirty.topLeft(), L->base, dirty);
    g.setCompositionMode(L->mode);
    g.setRenderHints(g.renderHints(), false);
    g.setRenderHints(L->hints, true);
    g.setOpacity(L->opacity);

    QPainter* const canvas = fDrawCanvas;
    struct CanvasBack {
        QPainter*& slot;
        QPainter* was;
        ~CanvasBack() { slot = was; }
    } back{fDrawCanvas, canvas};
    fDrawCanvas = &g;

    const TColor color = paintLineColor();
    const TPenStyle style = LineStyle();
    const int width = paintLineWidth();
    const int reach = L->segmentReach;
    const QRect within = dirty.adjusted(-reach, -reach, reach, reach);
    const auto reaches = [&](const QPoint& a, const QPoint& b) {
        return std::max(a.x(), b.x()) >= within.left() && std::min(a.x(), b.x()) <= within.right() &&
               std::max(a.y(), b.y()) >= within.top() && std::min(a.y(), b.y()) <= within.bottom();
    };
    std::vector<QPoint>& run = L->run;
    run.clear();
    const auto flush = [&] {
        if (run.size() >= 2)
            DrawPolyline(run, color, style, width, static_cast<int>(run.size()), &g, false);
        run.clear();
    };
    const std::size_t lines = L->screen.size();
    const QPoint* prev = nullptr;
    const QPoint* first = nullptr;
    for (std::size_t i = 0; i < lines; ++i) {
        if (!L->vertex[i])
            continue;
        const QPoint& q = L->screen[i];
        if (!first)
            first = &q;
        if (prev) {
            if (reaches(*prev, q)) {
                if (run.empty())
                    run.push_back(*prev);
                run.push_back(q);
            } else {
                flush();
            }
        }
        prev = &q;
    }
    const QPoint closing = L->screen[0];
    if (L->look.closed && prev) {
        if (reaches(*prev, closing)) {
            if (run.empty())
                run.push_back(*prev);
            run.push_back(closing);
        } else {
            flush();
        }
    }
    flush();
    for (std::size_t i = 0; i < lines; ++i) {
        if (L->markerRect(L->screen[i]).intersects(dirty)) {
            const TQMRRealPoint pt = list->getPoint(static_cast<int>(i));
            DrawPointMarker(pt.X, pt.Y, false);
        }
    }
    fDrawCanvas = canvas;

    canvas->save();
    canvas->setClipping(false);
    canvas->resetTransform();
    canvas->setOpacity(1);
    canvas->setCompositionMode(QPainter::CompositionMode_Source);
    canvas->drawImage(dirty.topLeft(), L->scratch, dirty);
    canvas->restore();

    // What a full painting leaves behind: the pen at the outline's end, its
    // first point, its point count.
    if (first) {
        const QPoint last = L->look.closed ? closing : *prev;
        fLastX = last.x();
        fLastY = last.y();
        for (std::size_t i = 0; i < lines; ++i)
            if (L->vertex[i]) {
                fStartPoint = list->getPoint(static_cast<int>(i));
                break;
            }
    }
    setPointListCount(L->vertices + (L->look.closed && first ? 1 : 0));
    Changed = dirty;
    return true;
}
