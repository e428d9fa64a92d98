#pragma once
// Snap queries on a layout: the entity point nearest to a cursor point
// within a distance given in pixels under a view.
//
// Modes: end point (line, arc and polyline ends and vertices, corners),
// middle (of lines, arcs and each polyline segment), centre (circles, arcs,
// ellipses; found from the centre or from near the outline), node (point entities),
// insertion point (inserts, texts, images), perpendicular and parallel (to a
// base point; none without one), nearest (on any segment of the polyline
// form) and intersection (of segments of different entities). A found point
// of any mode but nearest wins over a nearer "nearest"; otherwise the closest
// point wins. Hidden and frozen layers are never snapped. Candidates come
// from the layout's spatial index; `setUseIndex(false)` tests every entity's box
// instead of walking the tree (the same answers, for comparison).
//
// Example:
//   cad::SnapQuery q(drawing);
//   cad::SnapResult r = q.find(0, cursor, 8, unitsPerPixel, cad::SnapAll);
//   if (r.found) use(r.point);
#include "platform/cad/cad_drawing.h"

#include <optional>

namespace cad {

enum SnapMode : unsigned {
    SnapNone = 0,
    SnapEnd = 1u << 0,
    SnapMiddle = 1u << 1,
    SnapCenter = 1u << 2,
    SnapNode = 1u << 3,
    SnapInsert = 1u << 4,
    SnapPerpendicular = 1u << 5,
    SnapParallel = 1u << 6,
    SnapNearest = 1u << 7,
    SnapIntersection = 1u << 8,
    SnapAll = 0x1FFu,
};

struct SnapResult {
    bool found = false;
    const Entity* entity = nullptr;
    Matrix matrix;         // the entity's transform to (turned) drawing coordinates
    Point point;           // drawing coordinates
    SnapMode mode = SnapNone;
    double distance = 0;   // drawing units from the cursor
    WalkContext context;
};

class SnapQuery {
public:
    explicit SnapQuery(const Drawing& drawing) : d_(drawing) {}
    void setUseIndex(bool on) { useIndex_ = on; }

    SnapResult find(int layout, Point at, double pixels, double unitsPerPixel, unsigned modes,
                    std::optional<Point> base = std::nullopt) const;

private:
    const Drawing& d_;
    bool useIndex_ = true;
};

} // namespace cad
