/*
 * Turns stored point lines into figure steps that painters can switch on, and finds the line range
 * picked together with one line. Each step joins a line's action and point with the traits the
 * action table holds for that action. Arcs met on the way are flattened by both AppendArcThrough
 * forms through one helper, which appends to the caller's points so that consecutive pieces join
 * into one outline.
 */
#include "takeoff_model/figure_reader.h"

#include "platform/core/numbers.h"
#include "takeoff_model/arc_expansion.h"

#include <algorithm>
#include <cmath>

std::vector<TFigureStep> ReadFigureSteps(const TQMRPointList& List, int First, int Last)
{
    const int n = List.Count();
    const int first = std::max(0, First);
    const int last = Last < 0 ? n - 1 : std::min(Last, n - 1);
    std::vector<TFigureStep> steps;
    // An empty range has a count of zero or less, which would become a huge size_t.
    if (last >= first)
        steps.reserve(static_cast<size_t>(last - first + 1));
    if (last < first)
        return steps;
    // Reading most of the list: from the parsed lines the list keeps (their
    // upkeep costs at most the lines read); a few lines: each read alone.
    if (2 * (last - first + 1) >= n) {
        const std::vector<TQMRPointList::ParsedLine>& lines = List.ParsedLines();
        for (int i = first; i <= last; ++i) {
            const TQMRPointList::ParsedLine& p = lines[static_cast<std::size_t>(i)];
            steps.push_back(FigureStepOf(i, p.action, p.point));
        }
        return steps;
    }
    for (int i = first; i <= last; ++i)
        steps.push_back(FigureStepOf(i, List.getPointAction(i), List.getPoint(i)));
    return steps;
}

TFigureStep FigureStepOf(int Line, int Action, const TQMRRealPoint& Point)
{
    TFigureStep s;
    s.Line = Line;
    s.Action = static_cast<TDrawAction>(Action);
    s.Point = Point;
    const TFigureTraits t = FigureTraitsOf(Action);
    s.Role = t.Role;
    s.Negative = t.Negative;
    // The subtraction relies on daBez1 to daBez4 being consecutive: daBez3 gives 2. Other roles
    // keep 0.
    s.Control = s.Role == TFigureRole::CurveControl || s.Role == TFigureRole::CurveEnd ? Action - daBez1 : 0;
    s.Annotation = t.Annotation;
    s.Markup = t.Markup;
    return s;
}

bool PickedFigureLines(TQMRPointList& List, int Line, int& First, int& Last)
{
    // An index past the list's end throws here, before First or Last is touched.
    switch (PickExtentOf(List.getPointAction(Line))) {
    case TLineExtent::Nothing: return false;
    case TLineExtent::Line:
        First = Line;
        Last = Line;
        break;
    case TLineExtent::Figure:
        First = List.FindFirst(Line);
        Last = List.FindLast(Line);
        break;
    case TLineExtent::ThreeFromHere:
        First = Line;
        Last = Line + 2;
        break;
    case TLineExtent::ThreeFromPrev:
        First = Line - 1;
        Last = Line + 1;
        break;
    case TLineExtent::ThreeFromPrev2:
        First = Line - 2;
        Last = Line;
        break;
    }
    return true;
}

namespace {

void appendArc(std::vector<QPoint>& Out, const QPoint& From, const QPoint& Mid, const QPoint& To, int Segments,
               bool OwnSegments)
{
    TArc arc = PaintedArc(RXYCoord{double(From.x()), double(From.y())}, RXYCoord{double(Mid.x()), double(Mid.y())},
                          RXYCoord{double(To.x()), double(To.y())});
    // The flag, not a zero count, selects the arc's own number, so a caller's 0 still means To
    // alone.
    if (!OwnSegments)
        arc.Points = Segments;
    if (!arc.HasCircle() || arc.Points < 2) {
        Out.push_back(To);
        return;
    }
    // Points includes both ends, so 5 points make 4 steps; From is left out because the outline
    // already ends there.
    ExpandArc(arc, TArcStepping::SweepShare, arc.Points - 1, [&](double x, double y) {
        Out.emplace_back(platform::RoundToInt(x), platform::RoundToInt(y));
    });
}

} // namespace

void AppendArcThrough(std::vector<QPoint>& Out, const QPoint& From, const QPoint& Mid, const QPoint& To)
{
    appendArc(Out, From, Mid, To, 0, true);
}

void AppendArcThrough(std::vector<QPoint>& Out, const QPoint& From, const QPoint& Mid, const QPoint& To,
                      int Segments)
{
    appendArc(Out, From, Mid, To, Segments, false);
}
