#include "takeoff_model/figure_reader.h"

#include "foundation/geometry.h"
#include "platform/core/numbers.h"

#include <algorithm>
#include <cmath>

std::vector<TFigureStep> ReadFigureSteps(const TQMRPointList& List, int First, int Last)
{
    const int n = List.Count();
    const int first = std::max(0, First);
    const int last = Last < 0 ? n - 1 : std::min(Last, n - 1);
    std::vector<TFigureStep> steps;
    if (last >= first)
        steps.reserve(static_cast<size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
        TFigureStep s;
        s.Line = i;
        s.Action = List.getPointAction(i);
        s.Point = List.getPoint(i);
        const int a = static_cast<int>(s.Action);
        s.Role = FigureRoleOf(a);
        s.Negative = IsNegativeFigureStart(a);
        s.Control = s.Role == TFigureRole::CurveControl || s.Role == TFigureRole::CurveEnd ? a - daBez1 : 0;
        s.Annotation = IsAnnotationAction(a);
        s.Markup = IsMarkupAction(a);
        steps.push_back(s);
    }
    return steps;
}

namespace {

void appendArc(std::vector<QPoint>& Out, const QPoint& From, const QPoint& Mid, const QPoint& To, int Segments,
               bool OwnSegments)
{
    RCircle circle;
    int own = 0;
    double start = 0;
    double end = 0;
    double sweep = 0;
    ArcThrough3Points(circle, own, start, end, sweep, RXYCoord{double(From.x()), double(From.y())},
                      RXYCoord{double(Mid.x()), double(Mid.y())}, RXYCoord{double(To.x()), double(To.y())});
    const int N = OwnSegments ? own : Segments;
    if (circle.Radius == -1 || N < 2) {
        Out.push_back(To);
        return;
    }
    for (int k = 1; k <= N - 1; ++k) {
        const double t = start + k * sweep / (N - 1);
        Out.emplace_back(platform::RoundToInt(circle.X + circle.Radius * std::cos(t)),
                         platform::RoundToInt(circle.Y + circle.Radius * std::sin(t)));
    }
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
