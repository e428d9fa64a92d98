#pragma once
// Private to the draw list: the working types of its calculations and the
// cache of parsed point lines and figure polygons kept between them.
#include "takeoff_model/draw_list.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

// Working state of one calculation.
struct TQMRCustomDrawList::FigureBox {
    double MinX = 1e37;
    double MaxX = -1e37;
    double MinY = 1e37;
    double MaxY = -1e37;
    void reset() { *this = FigureBox{}; }
    void widen(const TQMRRealPoint& P)
    {
        MinX = P.X < MinX ? P.X : MinX;
        MaxX = P.X > MaxX ? P.X : MaxX;
        MinY = P.Y < MinY ? P.Y : MinY;
        MaxY = P.Y > MaxY ? P.Y : MaxY;
    }
};

// One point line as the calculations read it: the action number (0 when
// not a number) and the drawing point rounded to 4 decimals.
struct TQMRCustomDrawList::ParsedLine {
    int action;
    const TQMRRealPoint& point;
};

// Kept as two arrays: most passes read the actions alone.
struct TQMRCustomDrawList::ParsedLines {
    std::vector<int> actions;
    std::vector<TQMRRealPoint> points;
    std::size_t size() const { return actions.size(); }
    ParsedLine operator[](std::size_t i) const { return ParsedLine{actions[i], points[i]}; }
};

// The polygon of lines first .. last (arcs expanded) and whether it is
// simple; kept while the lines stay as they are.
struct TQMRCustomDrawList::FigurePolygon {
    int first = 0;
    int last = 0;
    TNewPolyArray poly;
    int count = 0;
    // No arc in the lines: poly[1 + j - first] is the point of line j.
    bool plain = false;
    bool simple = true;
    // AreaPolyN of the polygon and the kernel's error code, once taken.
    bool measured = false;
    double area = 0;
    int areaError = 0;
    // The edges the self-intersection test read, the tolerance it ran
    // with and, when not simple, a pair of edges that meets: a later
    // polygon differing in a few edges only tests those again.
    TLineArray edges;
    // Edge k joins points k + 1 and k + 2, for every point: none passed
    // over, none added to close the outline.
    bool edgesByPoint = false;
    // The edges by position, once a changed-edge test needed them.
    bool indexed = false;
    TEdgeIndex index;
    double tolerance = 0;
    int meetI = -1;
    int meetJ = -1;
};

struct TQMRCustomDrawList::LineCache {
    platform::FormatSettings fs;
    std::vector<QString> texts; // shares each line's text: same data, same line
    ParsedLines lines;
    bool unchanged = false;     // the last refresh found every line as it was
    // The list's revision the lines were taken at (0: none), and the lines
    // the last refresh read again (changedMany: it read them all).
    std::uint64_t revision = 0;
    std::vector<int> changed;
    bool changedMany = true;
    // Polygons of the figures of unchanged lines.
    double tolerance = 0;
    std::vector<FigurePolygon> figures;
    // The polygons of the lines before their last change: the answers
    // an edited figure's test starts from.
    std::vector<FigurePolygon> previous;
    // Storage given up by earlier polygons, used again: a large figure
    // measured after each edit allocates nothing new.
    TLineArray spareEdges;
};

// The line caches by point list. An entry is found again by the list's
// address: a list made later at a freed list's address cannot be served the
// old lines, since a revision names one content of one list only and the
// kept line texts are compared by their shared data.
struct TQMRCustomDrawList::LineCaches {
    // Past this many lists the caches start afresh (memory stays bounded).
    static constexpr std::size_t kMaxLists = 4096;
    std::unordered_map<const TQMRPointList*, std::unique_ptr<LineCache>> byList;
    LineCache* of(const TQMRPointList* list)
    {
        auto found = byList.find(list);
        if (found != byList.end())
            return found->second.get();
        if (byList.size() >= kMaxLists)
            byList.clear();
        return byList.emplace(list, std::make_unique<LineCache>()).first->second.get();
    }
};

inline RXYCoord TQMRCustomDrawList::lineRXY(const ParsedLines& L, int i) const
{
    return PointRXY(L.points[static_cast<std::size_t>(i)]);
}
