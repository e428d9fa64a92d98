// The readers of a whole point list (extent, nearest point, nearest line)
// keep their parsed lines in step with the list: through a random sequence
// of edits they answer as a new list read from the same text, and the
// figure steps of the whole list are those of its lines read one by one.
#include "takeoff_model/point_list.h"
#include "takeoff_model/figure_reader.h"

#include "common/kernel_state_guard.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Answers {
    double minX, minY, maxX, maxY;
    double point;
    int pointIndex = -1;
    double line;
    int start = -1;
    int end = -1;
    bool operator==(const Answers&) const = default;
};

Answers answersOf(TQMRPointList& list, const TQMRRealPoint& probe)
{
    Answers a{};
    list.GetMinMax(a.minX, a.minY, a.maxX, a.maxY);
    a.point = list.ClosestPointDistance(probe, a.pointIndex);
    a.line = list.ClosestLineDistance(probe, a.start, a.end, taArea);
    return a;
}

TEST(PointListReaders, FollowEveryEditAsAFreshReadOfTheText)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    std::mt19937 random(1819);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const TDrawAction actions[] = {daMove, daLine, daLine, daLine, daClose, daPoint, daCircle1, daCircle2,
                                   daCircle3, daAnnotateLine, daNegMove};
    const auto action = [&]() { return actions[pick(static_cast<int>(std::size(actions)))]; };
    const auto point = [&]() { return TQMRRealPoint{pick(2000) / 4.0 - 100, pick(2000) / 8.0 - 50}; };
    platform::FormatSettings comma;
    comma.DecimalSeparator = u',';

    TQMREditPointList list;
    for (int step = 0; step < 1500; ++step) {
        const int n = list.Count();
        switch (n == 0 ? 0 : pick(9)) {
        case 0:
        case 1: list.AddPoint(action(), point()); break;
        case 2: list.setPoint(pick(n), point()); break;
        case 3: list.setPointAction(pick(n), action()); break;
        case 4: list.InsertPoint(action(), point(), pick(n)); break;
        case 5: list.DeletePoint(pick(n)); break;
        case 6: list.setStrings(pick(n), list.Strings(pick(n))); break; // one line copied over another
        case 7:
            if (pick(10) == 0) // the lines read with another decimal separator
                list.setLocaleSettings(pick(2) ? comma : platform::FormatSettings::Invariant());
            break;
        default:
            if (pick(20) == 0)
                list.Clear();
            break;
        }
        TQMREditPointList fresh;
        fresh.setLocaleSettings(list.LocaleSettings());
        fresh.setText(list.Text());
        const TQMRRealPoint probe = point();
        ASSERT_EQ(answersOf(list, probe), answersOf(fresh, probe)) << "step " << step;
        // The figure steps of the whole list, as each line read alone gives them.
        const std::vector<TFigureStep> steps = ReadFigureSteps(list);
        ASSERT_EQ(static_cast<int>(steps.size()), list.Count()) << "step " << step;
        for (int i = 0; i < list.Count(); ++i) {
            const TQMRRealPoint p = list.getPoint(i);
            ASSERT_EQ(steps[static_cast<std::size_t>(i)].Action, list.getPointAction(i)) << "step " << step;
            ASSERT_EQ(steps[static_cast<std::size_t>(i)].Point.X, p.X) << "step " << step;
            ASSERT_EQ(steps[static_cast<std::size_t>(i)].Point.Y, p.Y) << "step " << step;
        }
    }
}

} // namespace
