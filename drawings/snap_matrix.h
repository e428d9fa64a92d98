#pragma once
// TQMRSnapMatrix: the entity points of a drawing as they fall on the screen,
// one entry per screen pixel (cell), so that snapping to the nearest entity
// point looks at a small square of cells instead of walking the page.
//
// Cells: (col, row) with 0 <= col < ColCount and 0 <= row < RowCount. A cell
// holds the last point written to it (layer, entity number, drawing point);
// an empty cell answers layer -1. Reads outside the matrix answer an empty
// entry and writes outside it are ignored.
//
// Storage grows with the occupied cells, not with the screen: writes are
// appended and, on the first read after them, sorted by cell (row-major) with
// the last write of each cell kept. A lookup then binary-searches each row
// of the square it scans.
//
// FindClosest(col, row): the occupied cell of the square col +- FindRadius,
// row +- FindRadius with the smallest Euclidean distance to (col, row), when
// that distance is below FindRadius + 1; on equal distances the one with the
// smaller column wins, then the smaller row (the order of a scan of columns
// left to right, each top to bottom).
//
//   TQMRSnapMatrix m;
//   m.setColCount(1919); m.setRowCount(1079);
//   m.setCell(10, 20, {0, 17, {123.5, 88.0}});
//   TQMRSnapMatrixEntry e = m.FindClosest(12, 21); // e.EntityNo == 17
#include "foundation/qmr_base_const.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TQMRSnapMatrixEntry {
    int Layer = -1; // -1: empty cell
    int EntityNo = 0;
    TQMRRealPoint DrawingPoint;
    bool operator==(const TQMRSnapMatrixEntry&) const = default;
};

class TQMRSnapMatrix {
public:
    int RowCount() const { return fRowCount; }
    void setRowCount(int v);
    int ColCount() const { return fColCount; }
    void setColCount(int v);
    int FindRadius() const { return fFindRadius; }
    void setFindRadius(int v) { fFindRadius = v < 0 ? 0 : v; }
    bool Valid() const { return fValid; }
    void setValid(bool v) { fValid = v; }

    // Empties every cell.
    void Clear();
    TQMRSnapMatrixEntry Cell(int Col, int Row) const;
    void setCell(int Col, int Row, const TQMRSnapMatrixEntry& Entry);
    TQMRSnapMatrixEntry FindClosest(int ACol, int ARow) const;

    // Occupied cells, and the bytes the matrix holds for them.
    std::size_t OccupiedCells() const;
    std::size_t MemoryBytes() const;

private:
    struct Slot {
        std::int64_t Key; // row * ColCount + col
        TQMRSnapMatrixEntry Entry;
    };
    void settle() const;
    bool inside(int Col, int Row) const { return Col >= 0 && Row >= 0 && Col < fColCount && Row < fRowCount; }

    int fRowCount = 0;
    int fColCount = 0;
    int fFindRadius = 10;
    bool fValid = false;
    mutable std::vector<Slot> fSlots; // sorted by key once settled
    mutable bool fSettled = true;
};
