// The edited object repainted in part: after a point of a large figure is
// dragged, inserted or deleted, only the pixels its changed edges and
// markers cover (before and after) are painted again, over the canvas kept
// from the last full painting of the outline.
//
// DrawEditObject paints the outline as one polyline through the vertex lines
// (closed back to line 0 for areas and highlights), then a marker on every
// line, on top of whatever the canvas held. A pixel therefore depends only
// on the kept canvas, the segments whose stroke reaches it and the markers
// whose cross reaches it. The repaint restores rectangles from the kept
// canvas and paints there every segment and marker that reaches into them
// (found by blocks of lines with their boxes), in the same order and with
// the same pens, so each pixel there gets the value a full painting gives
// it. Segments are painted as runs of the same polyline, each run starting
// and ending at vertices far outside the rectangles, so joins and line ends
// inside them are the full polyline's.
//
// Where the outline is dense, most of that work repaints what did not
// change. When the same few lines change again (a point dragged twice), the
// rest of the outline is kept aside as two images (the kept canvas with
// every other segment, and every other marker on a clear image), and a
// repaint paints only those lines' segments and markers between the two.
//
// Painting happens on a scratch image of the canvas's size (never clipped:
// a clipped painter may step a line differently), and only the rectangles
// are copied to the canvas. The tests compare every repaint in part with a
// full painting pixel for pixel.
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
    // The list's revision the kept lines are of.
    std::uint64_t revision = 0;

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
    // How far a segment's stroke and a marker's cross reach from their
    // points; the marker's arm and pen width.
    int segmentReach = 0;
    int markerReach = 0;
    int markerArm = 0;
    int markerWidth = 0;

    // Each line as painted: its text, its screen point, whether it is a vertex.
    std::vector<QString> texts;
    std::vector<QPoint> screen;
    std::vector<std::uint8_t> vertex;
    int vertices = 0;
    // Markers TestEditPoint highlighted since, not yet painted over.
    std::vector<QPoint> highlighted;

    // The lines by blocks: the box of a block's screen points (with the
    // vertex before its first vertex, so that it holds every segment ending
    // in the block) and its last vertex (-1: none).
    static constexpr int kBlock = 32;
    struct Block {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // empty while x1 < x0
        int lastVertex = -1;
        bool meets(const QRect& r) const
        {
            return x0 <= x1 && x1 >= r.left() && x0 <= r.right() && y1 >= r.top() && y0 <= r.bottom();
        }
    };
    std::vector<Block> blocks;

    // Working storage of a repaint.
    struct Range {
        int first;  // the first changed line
        int oldEnd; // past the last changed line as painted
        int newEnd; // past the last line now in its place
        int at;     // where its lines start in the fields below
    };
    std::vector<Range> ranges;
    std::vector<QString> newTexts;
    std::vector<QPoint> newScreen;
    std::vector<std::uint8_t> newVertex;
    std::vector<QRect> rects;
    std::vector<int> runNodes;
    std::vector<QPoint> run;
    std::vector<QPoint> markers;
    std::vector<QLine> crosses;

    // The rest of the outline while repaints change the same few lines
    // (`moving`, as a drag of one point does): the kept canvas with every
    // segment that ends elsewhere, and every other marker on a clear image.
    // A repaint then restores from these and paints only the moving lines'
    // segments and markers, however dense the outline is around them. Made
    // when the same lines change twice in a row.
    static constexpr std::size_t kFewMoving = 4;
    std::vector<int> moving;
    std::vector<int> lastChanged;
    std::vector<int> changedNow;
    bool restReady = false;
    QImage restBelow;
    QImage restMarkers;

    QRect markerRect(const QPoint& c) const
    {
        return QRect(c.x() - markerReach, c.y() - markerReach, 2 * markerReach + 1, 2 * markerReach + 1);
    }
    int lineCount() const { return static_cast<int>(screen.size()); }
    // The last vertex before line `line` (-1: none).
    int vertexBefore(int line) const
    {
        int b = line / kBlock;
        for (int i = line - 1; i >= 0 && i >= b * kBlock; --i)
            if (vertex[static_cast<std::size_t>(i)])
                return i;
        for (--b; b >= 0; --b)
            if (blocks[static_cast<std::size_t>(b)].lastVertex >= 0)
                return blocks[static_cast<std::size_t>(b)].lastVertex;
        return -1;
    }
    // The first vertex after line `line` (-1: none).
    int vertexAfter(int line) const
    {
        const int n = lineCount();
        for (int i = line + 1; i < n; ++i)
            if (vertex[static_cast<std::size_t>(i)])
                return i;
        return -1;
    }
    // Blocks first .. last (clamped) worked out again, in order.
    void rebuildBlocks(int first, int last)
    {
        const int n = lineCount();
        blocks.resize(static_cast<std::size_t>((n + kBlock - 1) / kBlock));
        last = std::min(last, static_cast<int>(blocks.size()) - 1);
        for (int b = std::max(0, first); b <= last; ++b) {
            Block box;
            const auto widen = [&box](const QPoint& q) {
                if (box.x1 < box.x0) {
                    box.x0 = box.x1 = q.x();
                    box.y0 = box.y1 = q.y();
                    return;
                }
                box.x0 = std::min(box.x0, q.x());
                box.x1 = std::max(box.x1, q.x());
                box.y0 = std::min(box.y0, q.y());
                box.y1 = std::max(box.y1, q.y());
            };
            const int end = std::min(n, (b + 1) * kBlock);
            for (int i = b * kBlock; i < end; ++i) {
                widen(screen[static_cast<std::size_t>(i)]);
                if (vertex[static_cast<std::size_t>(i)]) {
                    if (box.lastVertex < 0) {
                        const int before = vertexBefore(b * kBlock);
                        if (before >= 0)
                            widen(screen[static_cast<std::size_t>(before)]);
                    }
                    box.lastVertex = i;
                }
            }
            blocks[static_cast<std::size_t>(b)] = box;
        }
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
    L->restReady = false;
    L->lastChanged.clear();
    TQMRPointList* list = fEditPointList;
    if (!L->on || !list || list->Count() == 0 || !fDrawCanvas)
        return;
    // Antialiased edges blend where they overlap: runs painted apart would
    // blend there once more than the one outline.
    QImage* image = plainImageOf(*fDrawCanvas);
    if (!image || !StyleDashPattern(LineStyle()).empty() ||
        fDrawCanvas->renderHints().testFlag(QPainter::Antialiasing))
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
    L->blocks.clear();
    L->rebuildBlocks(0, INT_MAX);
    L->revision = list->Revision();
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
    // A thin line keeps to the box of its ends; a wide stroke reaches half
    // its width beside a segment and a mitred join (limit 2) twice its width
    // past a vertex. A pixel more for the stepping, and more for safety.
    const int w = L->look.width;
    L->segmentReach = w <= 1 ? 2 : 3 * w + 2;
    // DrawPointMarker's cross: arms of s pixels (one more on the far side)
    // in a pen of its own width.
    const int u = std::max(1, L->look.pixelsPerInch / 16);
    L->markerArm = std::max(u, platform::RoundToInt(u * fZoom / 200));
    L->markerWidth = platform::RoundToInt(static_cast<double>(L->look.width) * L->markerArm / u);
    L->markerReach = L->markerArm + 2 + (L->markerWidth <= 1 ? 0 : L->markerWidth);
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
    const int n = L->lineCount();
    const int m = list->Count();
    if (m == 0)
        return false;

    // The changed lines. Lines rewritten in place are those the list's
    // parsed lines read again since the kept revision (the simplicity test
    // of a drag has read them already); otherwise the kept texts are
    // compared from either end.
    auto& ranges = L->ranges;
    ranges.clear();
    const std::uint64_t revision = list->Revision();
    if (revision != L->revision) {
        bool inPlace = false;
        if (n == m) {
            list->ParsedLines();
            if (list->LinesParsedFromRevision() == L->revision && !list->LinesParsedLastMany()) {
                for (const int i : list->LinesParsedLast())
                    if (i >= 0 && i < m)
                        ranges.push_back({i, i + 1, i + 1, 0});
                inPlace = true;
            }
        }
        if (!inPlace) {
            int p = 0;
            const int common = std::min(n, m);
            while (p < common && sameText(L->texts[static_cast<std::size_t>(p)], list->Strings(p)))
                ++p;
            int s = 0;
            while (s < common - p &&
                   sameText(L->texts[static_cast<std::size_t>(n - 1 - s)], list->Strings(m - 1 - s)))
                ++s;
            if (p < n - s || p < m - s)
                ranges.push_back({p, n - s, m - s, 0});
        }
    }

    // The changed lines as they are now (all read before anything changes).
    std::size_t total = 0;
    for (auto& r : ranges) {
        r.at = static_cast<int>(total);
        total += static_cast<std::size_t>(r.newEnd - r.first);
    }
    L->newTexts.resize(total);
    L->newScreen.resize(total);
    L->newVertex.resize(total);
    for (const auto& r : ranges) {
        for (int i = r.first; i < r.newEnd; ++i) {
            const EditVertex kind = editVertexOf(list->getPointAction(i));
            if (kind == EditVertex::Other)
                return false;
            const TQMRRealPoint pt = list->getPoint(i);
            const TPoint sp = RealToScreen(pt.X, pt.Y);
            if (farOff(sp))
                return false;
            const auto j = static_cast<std::size_t>(r.at + i - r.first);
            L->newTexts[j] = list->Strings(i);
            L->newScreen[j] = sp;
            L->newVertex[j] = kind == EditVertex::Vertex ? 1 : 0;
        }
    }

    // The same few lines changed in place again: the rest of the outline
    // is kept (or made now) and the repaint paints only those lines.
    auto& changedNow = L->changedNow;
    changedNow.clear();
    bool inPlace = true;
    for (const auto& r : ranges) {
        inPlace = inPlace && r.oldEnd == r.newEnd;
        for (int i = r.first; i < r.newEnd && changedNow.size() <= EditLayerState::kFewMoving; ++i)
            changedNow.push_back(i);
    }
    bool useRest = false;
    bool makeRest = false;
    if (!ranges.empty()) {
        const bool few = inPlace && changedNow.size() <= EditLayerState::kFewMoving;
        if (few && L->restReady &&
            std::includes(L->moving.begin(), L->moving.end(), changedNow.begin(), changedNow.end()))
            useRest = true;
        else {
            L->restReady = false;
            makeRest = few && changedNow == L->lastChanged;
        }
        L->lastChanged = few ? changedNow : std::vector<int>();
    } else {
        useRest = L->restReady;
    }

    // Range by range: where its changes reach (the points of every changed
    // segment: the changed vertices before and after with the vertices
    // either side, and the changed markers), then the kept lines made the
    // lines as they are now. Ranges in place leave the others' lines where
    // they are.
    auto& rects = L->rects;
    rects.clear();
    for (const auto& r : ranges) {
        const int lines = L->lineCount();
        const auto& screen = L->screen;
        const auto& vertex = L->vertex;
        QRect marks;
        int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
        const auto addPoint = [&](const QPoint& q) {
            minX = std::min(minX, q.x());
            maxX = std::max(maxX, q.x());
            minY = std::min(minY, q.y());
            maxY = std::max(maxY, q.y());
        };
        const int k = r.newEnd - r.first;
        const auto nowScreen = [&](int j) { return L->newScreen[static_cast<std::size_t>(r.at + j)]; };
        const auto nowVertex = [&](int j) { return L->newVertex[static_cast<std::size_t>(r.at + j)] != 0; };
        for (int i = r.first; i < r.oldEnd; ++i) {
            const QPoint& q = screen[static_cast<std::size_t>(i)];
            marks |= L->markerRect(q);
            if (vertex[static_cast<std::size_t>(i)])
                addPoint(q);
        }
        for (int j = 0; j < k; ++j) {
            marks |= L->markerRect(nowScreen(j));
            if (nowVertex(j))
                addPoint(nowScreen(j));
        }
        const int before = L->vertexBefore(r.first);
        if (before >= 0)
            addPoint(screen[static_cast<std::size_t>(before)]);
        int after = r.oldEnd;
        while (after < lines && !vertex[static_cast<std::size_t>(after)])
            ++after;
        if (after < lines)
            addPoint(screen[static_cast<std::size_t>(after)]);
        // The closing segment (from the last vertex back to line 0's point)
        // changes with line 0 and when the change reaches the last vertex.
        if (L->look.closed && (r.first == 0 || after >= lines)) {
            addPoint(screen[0]);
            addPoint(r.first == 0 ? (k > 0 ? nowScreen(0) : screen[static_cast<std::size_t>(r.oldEnd)]) : screen[0]);
            for (int i = lines - 1; i >= 0; --i)
                if (vertex[static_cast<std::size_t>(i)]) {
                    addPoint(screen[static_cast<std::size_t>(i)]);
                    break;
                }
            // The last vertex now: among the kept end lines, the new lines
            // or the lines before them.
            bool found = false;
            for (int i = lines - 1; i >= r.oldEnd && !found; --i)
                if (vertex[static_cast<std::size_t>(i)]) {
                    addPoint(screen[static_cast<std::size_t>(i)]);
                    found = true;
                }
            for (int j = k - 1; j >= 0 && !found; --j)
                if (nowVertex(j)) {
                    addPoint(nowScreen(j));
                    found = true;
                }
            if (!found && before >= 0)
                addPoint(screen[static_cast<std::size_t>(before)]);
        }
        QRect dirty = marks;
        if (minX <= maxX)
            dirty |= QRect(QPoint(minX, minY), QPoint(maxX, maxY))
                         .adjusted(-L->segmentReach, -L->segmentReach, L->segmentReach, L->segmentReach);
        rects.push_back(dirty);

        // The kept lines become the lines as they are now.
        int vertices = L->vertices;
        for (int i = r.first; i < r.oldEnd; ++i)
            vertices -= vertex[static_cast<std::size_t>(i)];
        for (int j = 0; j < k; ++j)
            vertices += nowVertex(j) ? 1 : 0;
        L->vertices = vertices;
        const auto replace = [&](auto& kept, auto& now) {
            const auto from = now.begin() + r.at;
            const auto first = kept.begin() + r.first;
            const int same = std::min(k, r.oldEnd - r.first);
            std::move(from, from + same, first);
            if (k > same)
                kept.insert(first + same, std::make_move_iterator(from + same), std::make_move_iterator(from + k));
            else if (r.oldEnd - r.first > same)
                kept.erase(first + same, kept.begin() + r.oldEnd);
        };
        replace(L->texts, L->newTexts);
        replace(L->screen, L->newScreen);
        replace(L->vertex, L->newVertex);
        if (r.oldEnd == r.newEnd) {
            // In place: the blocks of the lines and of the vertex after them.
            const int last = after < lines ? after : r.newEnd - 1;
            L->rebuildBlocks(r.first / EditLayerState::kBlock, last / EditLayerState::kBlock);
        } else {
            L->rebuildBlocks(r.first / EditLayerState::kBlock, INT_MAX);
        }
    }
    for (const QPoint& h : L->highlighted)
        rects.push_back(L->markerRect(h));
    L->highlighted.clear();
    L->revision = revision;
    QRect all;
    for (QRect& r : rects) {
        r &= image->rect();
        all |= r;
    }
    if (all.isEmpty())
        return true;

    const int lines = L->lineCount();
    const TColor color = paintLineColor();
    const TPenStyle style = LineStyle();
    const int width = paintLineWidth();
    // The outline's points in order: the vertex lines, then (closed) line
    // 0's point again as the closing node.
    constexpr int kNone = -1;
    constexpr int kClosing = -2;
    const auto nodePoint = [&](int node) -> const QPoint& { return L->screen[static_cast<std::size_t>(node == kClosing ? 0 : node)]; };
    const int lastVertexLine = L->vertices > 0 ? L->vertexBefore(lines) : kNone;
    const auto prevNode = [&](int node) { return node == kClosing ? lastVertexLine : L->vertexBefore(node); };
    const auto nextNode = [&](int node) {
        if (node == kClosing)
            return kNone;
        const int next = L->vertexAfter(node);
        return next != kNone ? next : (L->look.closed ? kClosing : kNone);
    };

    // A thin polyline whose last point is its first is stepped as a loop:
    // the first segment's first pixels follow on from the last segment (a
    // wide one keeps its two ends). A run of it that starts at the first
    // point (or ends at the last) is painted with the segment before (after)
    // it round the loop, so that its pixels there are the loop's.
    const int firstNode = L->vertices > 0 ? L->vertexAfter(-1) : kNone;
    const int lastNode = L->vertices > 0 ? (L->look.closed ? kClosing : lastVertexLine) : kNone;
    const bool loop = L->look.width <= 1 && firstNode != kNone && firstNode != lastNode &&
                      nodePoint(firstNode) == nodePoint(lastNode);
    const int wrapPrev = loop ? prevNode(lastNode) : kNone;
    const int wrapNext = loop ? nextNode(firstNode) : kNone;
    auto& runNodes = L->runNodes;
    runNodes.clear();
    std::vector<QPoint>& run = L->run;
    // While the rest of the outline is painted: the moving lines, whose
    // segments it leaves out (round the loop too).
    const std::vector<int>* leftOut = nullptr;
    const auto leavesOut = [&](int a, int b) {
        const auto in = [&](int node) {
            return std::binary_search(leftOut->begin(), leftOut->end(), node == kClosing ? 0 : node);
        };
        return leftOut && (in(a) || in(b));
    };
    const auto drawRun = [&](QPainter& on) {
        if (runNodes.size() >= 2) {
            run.clear();
            const bool whole = runNodes.front() == firstNode && runNodes.back() == lastNode;
            if (!whole && runNodes.front() == firstNode && wrapPrev != kNone && !leavesOut(wrapPrev, lastNode))
                run.push_back(nodePoint(wrapPrev));
            for (const int node : runNodes)
                run.push_back(nodePoint(node));
            if (!whole && runNodes.back() == lastNode && wrapNext != kNone && !leavesOut(firstNode, wrapNext))
                run.push_back(nodePoint(wrapNext));
            DrawPolyline(run, color, style, width, static_cast<int>(run.size()), &on, false);
        }
        runNodes.clear();
    };
    const auto setLook = [&](QPainter& on) {
        on.setCompositionMode(L->mode);
        on.setRenderHints(on.renderHints(), false);
        on.setRenderHints(L->hints, true);
        on.setOpacity(L->opacity);
    };
    // The markers, as DrawEditObject paints them (DrawPointMarker's cross:
    // DrawPointCross's two lines), all in one colour and pen: the arms on
    // one row (or column) that overlap or touch are one line of the same
    // pixels.
    const auto drawMarkers = [&](QPainter& on, std::vector<QPoint>& markers) {
        if (markers.empty())
            return;
        auto& crosses = L->crosses;
        crosses.clear();
        const int a = L->markerArm;
        const auto arms = [&](auto across, auto along, auto line) {
            std::sort(markers.begin(), markers.end(), [&](const QPoint& p, const QPoint& q) {
                return across(p) != across(q) ? across(p) < across(q) : along(p) < along(q);
            });
            std::size_t i = 0;
            while (i < markers.size()) {
                const int at = across(markers[i]);
                const int from = along(markers[i]) - a;
                int to = along(markers[i]) + a + 1;
                for (++i; i < markers.size() && across(markers[i]) == at && along(markers[i]) - a <= to; ++i)
                    to = std::max(to, along(markers[i]) + a + 1);
                crosses.push_back(line(at, from, to));
            }
        };
        arms([](const QPoint& p) { return p.y(); }, [](const QPoint& p) { return p.x(); },
             [](int y, int x0, int x1) { return QLine(x0, y, x1, y); });
        arms([](const QPoint& p) { return p.x(); }, [](const QPoint& p) { return p.y(); },
             [](int x, int y0, int y1) { return QLine(x, y0, x, y1); });
        on.setPen(CreateStylePen(L->look.selection, L->markerWidth, platform::psSolid));
        on.drawLines(crosses.data(), static_cast<int>(crosses.size()));
    };

    // The rest of the outline, made for the lines changed twice in a row
    // (for the plain painter state the outline is always painted in).
    if (makeRest && L->mode == QPainter::CompositionMode_SourceOver && L->opacity == 1 &&
        !L->hints.testFlag(QPainter::Antialiasing)) {
        L->moving = changedNow;
        const auto isMoving = [&](int node) {
            return std::binary_search(L->moving.begin(), L->moving.end(), node == kClosing ? 0 : node);
        };
        if (L->restBelow.size() != image->size() || L->restBelow.format() != image->format() ||
            L->restBelow.bytesPerLine() != L->base.bytesPerLine())
            L->restBelow = QImage(image->size(), image->format());
        std::memcpy(L->restBelow.bits(), L->base.constBits(), static_cast<std::size_t>(L->base.sizeInBytes()));
        {
            QPainter below(&L->restBelow);
            setLook(below);
            leftOut = &L->moving;
            int prev = kNone;
            const auto step = [&](int node) {
                if (prev != kNone) {
                    if (!isMoving(prev) && !isMoving(node)) {
                        if (runNodes.empty())
                            runNodes.push_back(prev);
                        runNodes.push_back(node);
                    } else {
                        drawRun(below);
                    }
                }
                prev = node;
            };
            for (int i = 0; i < lines; ++i)
                if (L->vertex[static_cast<std::size_t>(i)])
                    step(i);
            if (L->look.closed && prev != kNone)
                step(kClosing);
            drawRun(below);
            leftOut = nullptr;
        }
        if (L->restMarkers.size() != image->size())
            L->restMarkers = QImage(image->size(), QImage::Format_ARGB32_Premultiplied);
        L->restMarkers.fill(Qt::transparent);
        {
            QPainter over(&L->restMarkers);
            setLook(over);
            auto& markers = L->markers;
            markers.clear();
            for (int i = 0; i < lines; ++i)
                if (!isMoving(i))
                    markers.push_back(L->screen[static_cast<std::size_t>(i)]);
            drawMarkers(over, markers);
        }
        L->restReady = true;
        useRest = true;
    }

    // The rectangles from the kept canvas (or the rest of the outline),
    // then what reaches into them.
    if (L->scratch.size() != image->size() || L->scratch.format() != image->format()) {
        L->scratchPainter.reset();
        L->scratch = QImage(image->size(), image->format());
        L->scratchPainter = std::make_unique<QPainter>(&L->scratch);
    }
    QPainter& g = *L->scratchPainter;
    g.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : rects)
        if (!r.isEmpty())
            g.drawImage(r.topLeft(), useRest ? L->restBelow : L->base, r);
    setLook(g);
    auto& markers = L->markers;
    markers.clear();

    if (useRest) {
        // Each segment ending at a moving line, with the segment either side
        // of it so that its joins are the full outline's; then the other
        // markers, then the moving lines' markers.
        const auto segmentRun = [&](int a, int b) {
            const int before = prevNode(a);
            const int after = nextNode(b);
            if (before != kNone)
                runNodes.push_back(before);
            runNodes.push_back(a);
            runNodes.push_back(b);
            if (after != kNone)
                runNodes.push_back(after);
            drawRun(g);
        };
        for (const int m : L->moving) {
            if (L->vertex[static_cast<std::size_t>(m)]) {
                const int before = prevNode(m);
                if (before != kNone)
                    segmentRun(before, m);
                const int after = nextNode(m);
                if (after != kNone)
                    segmentRun(m, after);
            }
            if (m == 0 && L->look.closed && lastVertexLine != kNone)
                segmentRun(lastVertexLine, kClosing);
        }
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const QRect& r : rects)
            if (!r.isEmpty())
                g.drawImage(r.topLeft(), L->restMarkers, r);
        for (const int m : L->moving)
            markers.push_back(L->screen[static_cast<std::size_t>(m)]);
        drawMarkers(g, markers);
    } else {
        // Every segment and marker that reaches into the rectangles, found
        // block by block.
        const int reach = L->segmentReach;
        const QRect within = all.adjusted(-reach, -reach, reach, reach);
        const QRect markWithin = all.adjusted(-L->markerReach, -L->markerReach, L->markerReach, L->markerReach);
        const auto segment = [&](int from, int to) {
            const QPoint& a = nodePoint(from);
            const QPoint& b = nodePoint(to);
            if (std::max(a.x(), b.x()) >= within.left() && std::min(a.x(), b.x()) <= within.right() &&
                std::max(a.y(), b.y()) >= within.top() && std::min(a.y(), b.y()) <= within.bottom()) {
                if (runNodes.empty())
                    runNodes.push_back(from);
                runNodes.push_back(to);
            } else {
                drawRun(g);
            }
        };
        int lastVertex = kNone;
        for (std::size_t b = 0; b < L->blocks.size(); ++b) {
            const EditLayerState::Block& block = L->blocks[b];
            if (!block.meets(within) && !block.meets(markWithin)) {
                drawRun(g);
                if (block.lastVertex >= 0)
                    lastVertex = block.lastVertex;
                continue;
            }
            const int end = std::min(lines, static_cast<int>(b + 1) * EditLayerState::kBlock);
            for (int i = static_cast<int>(b) * EditLayerState::kBlock; i < end; ++i) {
                const QPoint& q = L->screen[static_cast<std::size_t>(i)];
                if (markWithin.contains(q))
                    markers.push_back(q);
                if (!L->vertex[static_cast<std::size_t>(i)])
                    continue;
                if (lastVertex != kNone)
                    segment(lastVertex, i);
                lastVertex = i;
            }
        }
        if (L->look.closed && lastVertex != kNone)
            segment(lastVertex, kClosing);
        drawRun(g);
        drawMarkers(g, markers);
    }

    QPainter* const canvas = fDrawCanvas;
    canvas->save();
    canvas->setClipping(false);
    canvas->resetTransform();
    canvas->setOpacity(1);
    canvas->setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : rects)
        if (!r.isEmpty())
            canvas->drawImage(r.topLeft(), L->scratch, r);
    canvas->restore();

    // What a full painting leaves behind: the pen at the outline's end, its
    // first point, its point count.
    if (lastVertexLine != kNone) {
        const QPoint last = L->look.closed ? nodePoint(kClosing) : nodePoint(lastVertexLine);
        fLastX = last.x();
        fLastY = last.y();
        fStartPoint = list->getPoint(L->vertexAfter(-1));
    }
    setPointListCount(L->vertices + (L->look.closed && L->vertices > 0 ? 1 : 0));
    Changed = all;
    return true;
}
