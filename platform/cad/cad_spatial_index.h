#pragma once
// A packed R-tree over the entities of one layout, inserts expanded: every
// leaf is one drawn entity with its transform and walk context. Built once
// (sort-tile-recursive packing, 16 entries a node) and read-only afterwards.
//
// Example:
//   index.query(box, [](const cad::IndexItem& item) { ...; return true; });
#include "platform/cad/cad_drawing.h"

#include <functional>
#include <vector>

namespace cad {

struct IndexItem {
    const Entity* entity = nullptr;
    Matrix matrix;
    WalkContext context;
    Box box; // in (turned) drawing coordinates
};

class SpatialIndex {
public:
    void build(std::vector<IndexItem> items);
    const std::vector<IndexItem>& items() const { return items_; }
    // Calls back for every item whose box meets `box`, in index order; the
    // callback returns false to stop.
    void query(const Box& box, const std::function<bool(const IndexItem&)>& visit) const;
    Box bounds() const;

private:
    struct Node {
        Box box;
        int first = 0; // first child node, or first item for leaves
        int count = 0;
        bool leaf = true;
    };
    std::vector<IndexItem> items_;
    std::vector<Node> nodes_; // root last
};

} // namespace cad
