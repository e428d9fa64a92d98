/*
 * Keeps the points as a list of slots keyed by cell, which setCell only appends to. The first
 * Cell, FindClosest or OccupiedCells after a write calls settle, which sorts the list and drops
 * overwritten entries so that binary search works. Even these const reads may therefore rearrange
 * the stored slots.
 */
#include "drawings/snap_matrix.h"

#include <algorithm>

void TQMRSnapMatrix::setRowCount(int v)
{
    fRowCount = std::max(0, v);
    Clear();
}

void TQMRSnapMatrix::setColCount(int v)
{
    // Keys depend on the column count: column 2 of row 1 is key 12 with 10 columns but 22 with 20,
    // so old slots cannot be kept.
    fColCount = std::max(0, v);
    Clear();
}

void TQMRSnapMatrix::Clear()
{
    fSlots.clear();
    fSlots.shrink_to_fit();
    fSettled = true;
}

void TQMRSnapMatrix::setCell(int Col, int Row, const TQMRSnapMatrixEntry& Entry)
{
    if (!inside(Col, Row))
        return;
    // Widening the row first keeps the product from overflowing int.
    fSlots.push_back({static_cast<std::int64_t>(Row) * fColCount + Col, Entry});
    fSettled = false;
}

void TQMRSnapMatrix::settle() const
{
    if (fSettled)
        return;
    // Stable: writes to one cell keep their order, and the last one stays.
    std::stable_sort(fSlots.begin(), fSlots.end(), [](const Slot& a, const Slot& b) { return a.Key < b.Key; });
    std::size_t out = 0;
    // A slot survives only when the next one has another key: of keys 3, 3, 7 the second 3 and the
    // 7 remain.
    for (std::size_t i = 0; i < fSlots.size(); ++i) {
        if (i + 1 < fSlots.size() && fSlots[i + 1].Key == fSlots[i].Key)
            continue;
        fSlots[out++] = fSlots[i];
    }
    fSlots.resize(out);
    // The pending writes may have been many more than the cells they hit.
    fSlots.shrink_to_fit();
    fSettled = true;
}

TQMRSnapMatrixEntry TQMRSnapMatrix::Cell(int Col, int Row) const
{
    if (!inside(Col, Row))
        return {};
    settle();
    const std::int64_t key = static_cast<std::int64_t>(Row) * fColCount + Col;
    auto it = std::lower_bound(fSlots.begin(), fSlots.end(), key, [](const Slot& s, std::int64_t k) { return s.Key < k; });
    if (it == fSlots.end() || it->Key != key)
        return {};
    return it->Entry;
}

TQMRSnapMatrixEntry TQMRSnapMatrix::FindClosest(int ACol, int ARow) const
{
    settle();
    const int r = fFindRadius;
    // Distances are compared squared: with radius 10 the limit is 121, so offset (10, 4) with 116
    // qualifies and (10, 5) with 125 does not.
    const std::int64_t limit = static_cast<std::int64_t>(r + 1) * (r + 1);
    const int c0 = std::max(0, ACol - r), c1 = std::min(fColCount - 1, ACol + r);
    const int r0 = std::max(0, ARow - r), r1 = std::min(fRowCount - 1, ARow + r);
    const Slot* best = nullptr;
    std::int64_t bestD = limit;
    int bestCol = 0, bestRow = 0;
    for (int row = r0; row <= r1 && c0 <= c1; ++row) {
        const std::int64_t base = static_cast<std::int64_t>(row) * fColCount;
        auto it = std::lower_bound(fSlots.begin(), fSlots.end(), base + c0,
                                   [](const Slot& s, std::int64_t k) { return s.Key < k; });
        const std::int64_t dy = row - ARow;
        // Within a row keys run with the columns, so the walk ends at the square's right edge.
        for (; it != fSlots.end() && it->Key <= base + c1; ++it) {
            if (it->Entry.Layer < 0)
                continue;
            const int col = static_cast<int>(it->Key - base);
            const std::int64_t dx = col - ACol;
            const std::int64_t d = dx * dx + dy * dy;
            // Rows are the outer loop, so the preference for the smaller column has to be tested
            // explicitly. Requiring best keeps a point exactly at the limit out.
            if (d < bestD || (best && d == bestD && (col < bestCol || (col == bestCol && row < bestRow)))) {
                best = &*it;
                bestD = d;
                bestCol = col;
                bestRow = row;
            }
        }
    }
    return best ? best->Entry : TQMRSnapMatrixEntry{};
}

std::size_t TQMRSnapMatrix::OccupiedCells() const
{
    settle();
    return fSlots.size();
}

std::size_t TQMRSnapMatrix::MemoryBytes() const
{
    return sizeof(*this) + fSlots.capacity() * sizeof(Slot);
}
