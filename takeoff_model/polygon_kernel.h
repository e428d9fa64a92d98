#pragma once
// The polygon kernel of the area measurement: the self-intersection test of
// a figure's outline. Its arcs are expanded by arc_expansion.h.
#include "foundation/geometry.h"
#include "foundation/qmr_base_const.h"

#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Polygon helpers: the self-intersection test.
// Polygons are TNewPolyArray used from index 1 (element 0 is never read);
// NextIndex names the element to write next (1 for an empty polygon).
// ---------------------------------------------------------------------------

// One polygon edge.
struct TQMRLine {
    TQMRRealPoint pt0;
    TQMRRealPoint pt1;
};
using TLineArray = std::vector<TQMRLine>;

// X and Y each differ by at most the kernel's doubled tolerance.
bool SameRealPoint(const TQMRRealPoint& A, const TQMRRealPoint& B);
bool SamePolyPoint(const TPolyArrayEntry& A, const TPolyArrayEntry& B);
// Lines takes the edges between consecutive distinct points of Poly[1..Count]
// plus the closing edge when the outline is open; the number of edges.
int BuildEdgeList(TLineArray& Lines, const TNewPolyArray& Poly, int Count);
// No two edges of Poly[1..Count] cross or overlap.
bool IsSimplePolygon(const TNewPolyArray& Poly, int Count);
// 0 when no pair of edges meets; 1 when a pair is the same edge in both
// directions; 3 when a pair crosses or overlaps. I and J name the pair.
int FindEdgeIntersection(const TLineArray& Lines, int& I, int& J);
// 1 clockwise (in y-up terms: v > 0), 2 the other way, 0 collinear.
int EdgeOrientation(const TQMRRealPoint& A, const TQMRRealPoint& B, const TQMRRealPoint& C);
// P lies within the box of A and B (relative tolerance).
bool PointOnEdge(const TQMRRealPoint& A, const TQMRRealPoint& P, const TQMRRealPoint& B);
bool EdgesIntersect(const TQMRLine& E1, const TQMRLine& E2);
// Whether any pair of edges meets (I < J is then such a pair), testing only
// pairs whose boxes overlap and which lie near each other: the answer of
// testing every pair.
bool AnyEdgePairMeets(const TLineArray& Lines, int& I, int& J);
// Whether one of the edges at the positions Changed meets any other edge
// (I < J is then such a pair): the test of an outline after a few edges
// changed.
bool ChangedEdgeMeets(const TLineArray& Lines, const std::vector<int>& Changed, int& I, int& J);
// The edges of an outline ordered by the left side of their boxes, kept in
// step with edits of a few edges: the changed-edge test then reads the edges
// near a changed one only. Valid only when every coordinate is finite.
struct TEdgeIndex {
    bool valid = false;
    std::vector<std::pair<double, int>> byMinX; // (left side, edge), ascending
    std::vector<double> minX;                   // by edge
    double widest = 0;                          // no box is wider (in X)
    double largest = 0;                         // the largest coordinate magnitude
};
void BuildEdgeIndex(const TLineArray& Lines, TEdgeIndex& Index);
// Lines holds the edges after the change; Old the changed edges before it,
// in the order of Changed.
void UpdateEdgeIndex(const TLineArray& Lines, const std::vector<int>& Changed, const TLineArray& Old,
                     TEdgeIndex& Index);
// ChangedEdgeMeets through the index (the same pairs are tested).
bool ChangedEdgeMeets(const TLineArray& Lines, const TEdgeIndex& Index, const std::vector<int>& Changed, int& I,
                      int& J);
// The same edge bit for bit (the pair test reads nothing else).
bool SameEdge(const TQMRLine& A, const TQMRLine& B);
