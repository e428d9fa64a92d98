/*
 * Packs the drawn entities of one layout into a tree of bounding boxes and answers box queries
 * from it. `build` orders the items so that neighbours sit together, cuts them into leaves, then
 * stacks parent levels until a single root remains. `query` and `bounds` both start from that
 * root, the last node. Nodes refer to items and children by position, so neither array may be
 * reordered without a rebuild.
 */
#include "platform/cad/cad_spatial_index.h"

#include <algorithm>
#include <cmath>

namespace cad {

namespace {
constexpr int kFanout = 16;
}

void SpatialIndex::build(std::vector<IndexItem> items)
{
    items_ = std::move(items);
    nodes_.clear();
    if (items_.empty())
        return;
    // Leaves: sort into vertical slices by x centre, each slice by y centre.
    const size_t n = items_.size();
    const size_t leafCount = (n + kFanout - 1) / kFanout;
    // With 100 items there are 7 leaves, so 3 slices of up to 48 items: 0-47, 48-95 and 96-99. A
    // slice size that is a multiple of the fanout keeps a leaf from straddling two slices.
    const size_t slices = size_t(std::ceil(std::sqrt(double(leafCount))));
    const size_t perSlice = slices * kFanout;
    auto cx = [](const IndexItem& i) { return i.box.isEmpty() ? 0 : (i.box.minX + i.box.maxX) / 2; };
    auto cy = [](const IndexItem& i) { return i.box.isEmpty() ? 0 : (i.box.minY + i.box.maxY) / 2; };
    std::sort(items_.begin(), items_.end(),
              [&](const IndexItem& a, const IndexItem& b) { return cx(a) < cx(b); });
    for (size_t s = 0; s < n; s += perSlice) {
        auto end = items_.begin() + std::ptrdiff_t(std::min(n, s + perSlice));
        std::sort(items_.begin() + std::ptrdiff_t(s), end,
                  [&](const IndexItem& a, const IndexItem& b) { return cy(a) < cy(b); });
    }
    std::vector<int> level;
    for (size_t s = 0; s < n; s += kFanout) {
        Node node;
        node.first = int(s);
        node.count = int(std::min<size_t>(kFanout, n - s));
        for (int k = 0; k < node.count; ++k)
            node.box.add(items_[s + size_t(k)].box);
        level.push_back(int(nodes_.size()));
        nodes_.push_back(node);
    }
    // Upper levels group consecutive nodes (already in spatial order).
    while (level.size() > 1) {
        std::vector<int> up;
        for (size_t s = 0; s < level.size(); s += kFanout) {
            Node node;
            node.leaf = false;
            // One index and a count describe all children, because each level is appended to
            // `nodes_` in a single run.
            node.first = level[s];
            node.count = int(std::min<size_t>(kFanout, level.size() - s));
            for (int k = 0; k < node.count; ++k)
                node.box.add(nodes_[size_t(level[s + size_t(k)])].box);
            up.push_back(int(nodes_.size()));
            nodes_.push_back(node);
        }
        level = std::move(up);
    }
}

Box SpatialIndex::bounds() const
{
    return nodes_.empty() ? Box{} : nodes_.back().box;
}

void SpatialIndex::query(const Box& box, const std::function<bool(const IndexItem&)>& visit) const
{
    if (nodes_.empty() || box.isEmpty())
        return;
    std::vector<int> stack{int(nodes_.size()) - 1};
    while (!stack.empty()) {
        const Node& node = nodes_[size_t(stack.back())];
        stack.pop_back();
        // A miss here skips the whole subtree, since a node's box covers everything below it.
        if (!node.box.intersects(box))
            continue;
        if (node.leaf) {
            for (int k = 0; k < node.count; ++k) {
                const IndexItem& item = items_[size_t(node.first + k)];
                if (item.box.intersects(box) && !visit(item))
                    return;
            }
        } else {
            // Children were appended consecutively; push in reverse to visit in order.
            for (int k = node.count - 1; k >= 0; --k)
                stack.push_back(node.first + k);
        }
    }
}

} // namespace cad
