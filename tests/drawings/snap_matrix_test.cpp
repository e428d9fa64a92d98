// The snap matrix: cells, the last write winning, edges, and FindClosest's
// radius and tie order against a brute-force scan of a dense grid.
#include "drawings/snap_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

TQMRSnapMatrixEntry entry(int entity, double x = 0, double y = 0, int layer = 0)
{
    return {layer, entity, {x, y}};
}

TQMRSnapMatrix matrix(int cols, int rows, int radius)
{
    TQMRSnapMatrix m;
    m.setColCount(cols);
    m.setRowCount(rows);
    m.setFindRadius(radius);
    return m;
}

} // namespace

TEST(SnapMatrix, CellsKeepTheLastWriteAndIgnoreTheOutside)
{
    TQMRSnapMatrix m = matrix(20, 10, 3);
    EXPECT_FALSE(m.Valid());
    m.setCell(5, 5, entry(1, 1.5, 2.5));
    m.setCell(5, 5, entry(2, 3.5, 4.5, 7));
    m.setCell(19, 9, entry(3));
    for (auto [c, r] : std::vector<std::pair<int, int>>{{-1, 0}, {20, 0}, {0, 10}, {0, -1}})
        m.setCell(c, r, entry(9));
    EXPECT_EQ(m.Cell(5, 5), entry(2, 3.5, 4.5, 7));
    EXPECT_EQ(m.Cell(19, 9).EntityNo, 3);
    EXPECT_EQ(m.Cell(4, 5).Layer, -1);
    EXPECT_EQ(m.Cell(20, 0).Layer, -1);
    EXPECT_EQ(m.Cell(-1, 5).Layer, -1);
    EXPECT_EQ(m.OccupiedCells(), 2u);
    // A write after a read still wins.
    m.setCell(5, 5, entry(4));
    EXPECT_EQ(m.Cell(5, 5).EntityNo, 4);
    // Resizing empties.
    m.setRowCount(11);
    EXPECT_EQ(m.OccupiedCells(), 0u);
}

TEST(SnapMatrix, FindClosestRadiusTiesAndEdges)
{
    TQMRSnapMatrix m = matrix(50, 50, 3);
    EXPECT_EQ(m.FindClosest(10, 10).Layer, -1); // nothing at all
    // Four cells at distance 2 around (10, 10): the smaller column wins,
    // then the smaller row.
    m.setCell(12, 10, entry(1));
    m.setCell(10, 12, entry(2));
    m.setCell(10, 8, entry(3));
    m.setCell(8, 10, entry(4));
    EXPECT_EQ(m.FindClosest(10, 10).EntityNo, 4);
    m.setCell(8, 10, entry(4, 0, 0, -1)); // emptied
    EXPECT_EQ(m.FindClosest(10, 10).EntityNo, 3);

    // Radius 3: a diagonal (3, 3) lies in the square but at 4.24 >= 4.
    TQMRSnapMatrix d = matrix(50, 50, 3);
    d.setCell(23, 23, entry(5));
    EXPECT_EQ(d.FindClosest(20, 20).Layer, -1);
    d.setCell(23, 22, entry(6)); // 3.61 < 4
    EXPECT_EQ(d.FindClosest(20, 20).EntityNo, 6);
    EXPECT_EQ(d.FindClosest(20, 16).Layer, -1); // (23, 22) is 6 rows away

    // Corners: the square is cut at the matrix's edges.
    TQMRSnapMatrix e = matrix(5, 4, 3);
    e.setCell(0, 0, entry(7));
    e.setCell(4, 3, entry(8));
    EXPECT_EQ(e.FindClosest(0, 0).EntityNo, 7);
    EXPECT_EQ(e.FindClosest(-2, -2).EntityNo, 7);
    EXPECT_EQ(e.FindClosest(6, 5).EntityNo, 8);
}

TEST(SnapMatrix, FindClosestAgreesWithABruteForceScan)
{
    std::mt19937 rng(23);
    const int cols = 64, rows = 48;
    for (int round = 0; round < 20; ++round) {
        const int radius = 1 + static_cast<int>(rng() % 8);
        TQMRSnapMatrix m = matrix(cols, rows, radius);
        std::vector<int> dense(cols * rows, -1);
        for (int i = 0, n = static_cast<int>(rng() % 200); i < n; ++i) {
            const int c = static_cast<int>(rng() % cols), r = static_cast<int>(rng() % rows);
            m.setCell(c, r, entry(i));
            dense[r * cols + c] = i;
        }
        for (int q = 0; q < 50; ++q) {
            const int qc = static_cast<int>(rng() % (cols + 10)) - 5, qr = static_cast<int>(rng() % (rows + 10)) - 5;
            // Columns left to right, each top to bottom; the first strict minimum.
            int want = -1;
            double best = radius + 1;
            for (int c = qc - radius; c <= qc + radius; ++c)
                for (int r = qr - radius; r <= qr + radius; ++r) {
                    if (c < 0 || r < 0 || c >= cols || r >= rows || dense[r * cols + c] < 0)
                        continue;
                    const double d = std::hypot(c - qc, r - qr);
                    if (d < best) {
                        best = d;
                        want = dense[r * cols + c];
                    }
                }
            const TQMRSnapMatrixEntry got = m.FindClosest(qc, qr);
            EXPECT_EQ(got.Layer < 0 ? -1 : got.EntityNo, want) << "round " << round << " at " << qc << "," << qr;
        }
    }
}
