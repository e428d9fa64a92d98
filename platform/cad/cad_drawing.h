#pragma once
// The CAD drawing model: layers, blocks, layouts, entities, image
// definitions, the active viewport, a rotation of the whole drawing and the
// walk over a layout with the transform of every entity.
//
// A reader (DXF, HPGL) fills a Drawing; the painter draws it and the snap
// query searches it. After `setRotation` every answer (extents, iteration,
// the spatial index) is in the turned frame; rotation 0 is the file's own.
//
// Example:
//   drawing.iterate(drawing.defaultLayout(), [](const cad::Entity& e, const cad::Matrix& m,
//                                               const cad::WalkContext& ctx) {
//       ...; return true;   // false stops the walk
//   });
#include "platform/cad/cad_geometry.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace cad {

enum class EntityKind {
    Point, Line, Solid, Trace, Face3D, Circle, Arc, Ellipse, Polyline, LWPolyline, Spline,
    Insert, Text, MText, Hatch, Dimension, Leader, Image, Viewport, Proxy
};

constexpr int kColorByBlock = 0;
constexpr int kColorByLayer = 256;
constexpr int kLineWeightByLayer = -1;
constexpr int kLineWeightByBlock = -2;
constexpr int kLineWeightDefault = -3;

struct Entity;

// What only some kinds need; lines, points and arcs carry none.
struct EntityExtra {
    // polylines: per-vertex widths (drawing units)
    std::vector<double> startWidths, endWidths;
    // splines: control points are the entity's points
    int degree = 3;
    std::vector<double> knots, weights;
    std::vector<Point> fitPoints;
    // insert, dimension (block only)
    int block = -1;
    Point scale{1, 1, 1};
    double rotation = 0; // radians
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;
    std::vector<Entity> attributes;
    // text and multiline text (points[0] insertion, points[1] alignment)
    QString text;
    QString style;
    double height = 0;
    double widthFactor = 1;
    int hAlign = 0, vAlign = 0; // text: 72/73 justification; mtext: attachment in hAlign
    double boxWidth = 0;
    // hatch: loops already in polyline form
    bool solidFill = false;
    QString pattern;
    double patternAngle = 0, patternScale = 1;
    std::vector<std::vector<Point>> loops;
    // image (points[0] lower-left corner; u, v one pixel along and up)
    int imageDefinition = -1;
    QString imageHandle;
    Point u, v;
    double pixelsU = 0, pixelsV = 0;
    // viewport (points[0] centre on paper)
    int viewportId = 0;
    double width = 0;
    Point viewCenter;
    double viewHeight = 0;
    double twist = 0; // radians
    std::vector<int> frozenLayers;
    // proxy: the entities it is made of (a reader may give none)
    std::vector<Entity> subEntities;
    // polyline: the file's flag bits (8: a 3-D polyline)
    int polylineFlags = 0;
};

struct Entity {
    EntityKind kind = EntityKind::Proxy;
    int layer = 0;
    int color = kColorByLayer;     // colour index; 0 by block, 256 by layer
    int trueColor = -1;            // BGR colour integer when the file gives one
    int lineWeight = kLineWeightByLayer; // hundredths of a millimetre
    bool closed = false;
    // Line: 2; solid, trace, 3D face: 4 corners in file order; point: 1;
    // circle, arc, ellipse: centre (ellipse: points[1] = major axis end
    // relative to the centre); polylines: vertices; spline: control points;
    // leader: vertices; insert, text, image, viewport: insertion/centre first.
    std::vector<Point> points;
    std::vector<double> bulges; // polylines, one per vertex (may be empty)
    double radius = 0;
    double startAngle = 0, endAngle = 0; // radians; ellipse: parameters
    double ratio = 1;                    // ellipse minor/major
    double constantWidth = 0;
    std::shared_ptr<EntityExtra> extra;

    EntityExtra& ensureExtra()
    {
        if (!extra)
            extra = std::make_shared<EntityExtra>();
        return *extra;
    }
};

struct Layer {
    QString name;
    int colorIndex = 7;
    int color = 0xFFFFFF; // BGR
    bool visible = true;
    bool frozen = false;
    QString lineType = QStringLiteral("CONTINUOUS");
    int lineWeight = kLineWeightDefault;
};

struct Block {
    QString name;
    Point base;
    bool isXRef = false;
    QString xrefPath;     // as stored in the file
    bool xrefLoaded = false;
    QString xrefResolved; // canonical path of the loaded reference
    int layout = -1;      // the layout this block is the space of
    std::vector<Entity> entities;
};

struct Layout {
    QString name;
    int block = -1;
    int tabOrder = 0;
    bool isModel = false;
};

struct ActiveViewport {
    bool valid = false;
    Point center;
    double viewHeight = 0;
    double aspectRatio = 1;
};

struct ImageDefinition {
    QString handle;
    QString fileName; // as stored
    bool loaded = false;
    QString resolvedPath;
};

// Bounds against hostile files. Counts a file claims are cut to what it holds
// and refused above these; tessellation never exceeds kMaxSegments.
struct Limits {
    int maxVertices = 1'000'000;   // per entity
    int maxArrayCells = 10'000;    // rows x columns of one insert
    int maxInsertDepth = 16;       // nested inserts
    int maxReferenceDepth = 4;     // nested external references
    int maxReferences = 1'000;     // reference files one drawing loads, nested ones included
    long long maxExpanded = 4'000'000; // entities and insert cells one walk visits
};

constexpr int kMaxSegments = 100'000;

// State handed to a walk callback for each entity.
struct WalkContext {
    int layer = 0;            // effective layer (a block's layer-0 entities take the insert's)
    int color = 7;            // effective colour index (by block resolved); -1 when trueColor
    int trueColor = -1;       // effective BGR when the file gave one
    int lineWeight = kLineWeightDefault; // effective, by layer/by block resolved
    bool parentsShown = true; // every enclosing insert is on a shown, thawed layer
    int depth = 0;            // insert nesting
    const Entity* topInsert = nullptr; // the outermost insert, when inside one
};

using Visitor = std::function<bool(const Entity&, const Matrix&, const WalkContext&)>;

// A path in polyline form. The rule (one place, used for drawing, snapping,
// iteration and point counts): a circle, arc or ellipse becomes one point per
// 5 degrees of sweep (sweep/5 rounded up, at least one segment), both ends
// included, so a full circle has 73 points with the last on the first; a
// bulged polyline segment is an arc by the same rule; a spline gets, per knot
// span, as many segments as its control polygon turns in 5-degree steps over
// that span (at least one, at most 72); no path exceeds kMaxSegments.
struct Path {
    std::vector<Point> points;
    bool closed = false;
};

Path polylineForm(const Entity& e);
// Sweep points of an arc from a0 to a1 (radians, counter-clockwise).
void appendArc(std::vector<Point>& out, Point center, double rx, double ry, double axisAngle,
               double a0, double a1, bool includeFirst);
// The box an entity covers in its own coordinates (text estimated).
Box entityBox(const Entity& e);

class SpatialIndex;

class Drawing {
public:
    Drawing();
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    std::vector<Layer> layers;
    std::vector<Block> blocks;
    std::vector<Layout> layouts; // model first, then paper layouts in tab order
    std::vector<ImageDefinition> images;
    ActiveViewport activeViewport;
    int defaultLayout = 0;
    Limits limits;
    QString fileName;
    QString version; // $ACADVER, or "HPGL"
    QStringList warnings;

    int layerIndex(const QString& name) const;
    int blockIndex(const QString& name) const;
    // Appends a layer unless one of that name exists; returns its index.
    int addLayer(const Layer& layer);
    int addBlock(Block block);
    void reindex(); // after editing names directly

    // Enters inserts during walks; on by default.
    bool autoInsertExpansion() const { return autoExpand_; }
    void setAutoInsertExpansion(bool on) { autoExpand_ = on; }

    // Hundredths of a degree; turns about the origin.
    int rotation() const { return rotation_; }
    void setRotation(int hundredths);
    void rotate(int deltaHundredths) { setRotation(rotation_ + deltaHundredths); }
    const Matrix& rotationMatrix() const { return rotationMatrix_; }

    // Visits a layout's entities with their transforms to (turned) drawing
    // coordinates; inserts are entered while automatic insert expansion is
    // on (the insert itself is visited first, then its contents).
    void iterate(int layout, const Visitor& visit) const;
    // Visits a block's entities under a given matrix, as inside an insert.
    void iterateBlock(int block, const Matrix& m, const WalkContext& ctx, const Visitor& visit) const;

    // The layout's entity box, empty when it has none.
    Box pureExtents(int layout) const;
    // The pure extents, or the unit box at the origin for an empty layout.
    Box extents(int layout) const;

    bool layerShown(int layer) const
    {
        return layer < 0 || layer >= int(layers.size()) ||
               (layers[size_t(layer)].visible && !layers[size_t(layer)].frozen);
    }

    // The layout's spatial index (built on first use, always with inserts
    // expanded). Layer flags are read at query time; after editing blocks or
    // entities call invalidateIndex (rotation and reindex do it themselves).
    const SpatialIndex& index(int layout) const;
    void invalidateIndex() const;

private:
    struct Walk;
    bool walkBlock(Walk& w, int block, const Matrix& m, const WalkContext& ctx) const;

    QHash<QString, int> layerByName_;
    QHash<QString, int> blockByName_;
    bool autoExpand_ = true;
    int rotation_ = 0;
    Matrix rotationMatrix_;
    mutable std::vector<std::unique_ptr<SpatialIndex>> indexes_;
};

} // namespace cad
