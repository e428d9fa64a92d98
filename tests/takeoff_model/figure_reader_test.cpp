// The figure reader: every action's role, negative flag and curve index as
// the steps give them, a range of lines, and the arc expansion in pixels.
#include "takeoff_model/figure_reader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using R = TFigureRole;

// The coordinates double as markers: a step that is lost, repeated or out of order shows up as a
// wrong X in the comparison.
TEST(FigureReader, StepsCarryTheRoleOfEachActionFromTheTable)
{
    struct Case {
        TDrawAction action;
        R role;
        // Set for the three starts daNegMove, daNegCircle1 and daNegRect1. daNegPoint leaves it
        // false, because its role NegPoint already tells it apart from Point.
        bool negative;
        // Place of the point within its curve, counted from the start point: daBez3 gives 2 and
        // the end daBez4 gives 3. The other rows, daBez1 included, expect 0.
        int control;
        bool annotation;
        // Not the same as the role R::Markup: daArrowStart and daCircleRad have that role with
        // this flag false, while the highlight actions have the flag with roles of their own.
        bool markup;
    };
    const Case cases[] = {
        {daMove, R::Start, false, 0, false, false},          {daNegMove, R::Start, true, 0, false, false},
        {daLine, R::LineTo, false, 0, false, false},         {daClose, R::Close, false, 0, false, false},
        {daPoint, R::Point, false, 0, false, false},         {daNegPoint, R::NegPoint, false, 0, false, false},
        {daArc2, R::Middle, false, 0, false, false},         {daArc3, R::ArcEnd, false, 0, false, false},
        {daCircle1, R::CircleStart, false, 0, false, false}, {daNegCircle1, R::CircleStart, true, 0, false, false},
        {daCircle2, R::Middle, false, 0, false, false},      {daCircle3, R::CircleEnd, false, 0, false, false},
        {daRect1, R::RectStart, false, 0, false, false},     {daNegRect1, R::RectStart, true, 0, false, false},
        {daRect2, R::Middle, false, 0, false, false},        {daRect3, R::RectEnd, false, 0, false, false},
        {daBez1, R::CurveControl, false, 0, false, false},   {daBez3, R::CurveControl, false, 2, false, false},
        {daBez4, R::CurveEnd, false, 3, false, false},       {daHighlightStart, R::HighlightStart, false, 0, true, true},
        {daHighlightLine, R::HighlightLine, false, 0, true, true}, {daAnnotateStart, R::Markup, false, 0, true, true},
        {daArrowStart, R::Markup, false, 0, true, false},    {daCircleRad, R::Markup, false, 0, true, false},
        {daCloseArea, R::None, false, 0, false, false},      {daArc0, R::None, false, 0, false, false},
        {daNone, R::None, false, 0, false, false},
    };
    TQMRPointList list;
    // Count() is read before the line is added, so X equals the index of the new line: 0 for the
    // first case, 1 for the second.
    for (const Case& c : cases)
        list.AddPoint(c.action, TQMRRealPoint{double(list.Count()), 2.5});
    list.Add(QStringLiteral("40,7,8")); // an action of a later version
    const std::vector<TFigureStep> steps = ReadFigureSteps(list);
    // Has to stop the test on failure, since the loop below indexes steps by case number.
    ASSERT_EQ(steps.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TFigureStep& s = steps[i];
        EXPECT_EQ(s.Line, int(i));
        EXPECT_EQ(s.Action, c.action);
        EXPECT_EQ(s.Role, c.role) << int(c.action);
        EXPECT_EQ(s.Negative, c.negative) << int(c.action);
        EXPECT_EQ(s.Control, c.control) << int(c.action);
        EXPECT_EQ(s.Annotation, c.annotation) << int(c.action);
        EXPECT_EQ(s.Markup, c.markup) << int(c.action);
        EXPECT_EQ(s.Point.X, double(i));
        EXPECT_EQ(s.Point.Y, 2.5);
    }
    // An unknown action still yields a step with its point read, so steps and lines keep matching
    // one to one.
    EXPECT_EQ(steps.back().Role, R::None);
    EXPECT_EQ(steps.back().Point.X, 7);

    // A range of lines, clamped to the list.
    const auto middle = ReadFigureSteps(list, 2, 4);
    ASSERT_EQ(middle.size(), 3u);
    EXPECT_EQ(middle.front().Line, 2);
    EXPECT_EQ(ReadFigureSteps(list, -5, 1).size(), 2u);
    EXPECT_EQ(ReadFigureSteps(list, list.Count() - 1, 1000).size(), 1u);
    EXPECT_TRUE(ReadFigureSteps(TQMRPointList()).empty());
}

TEST(FigureReader, StepOfALineReadAlreadyMatchesTheStepReadFromTheList)
{
    TQMRPointList list;
    // Runs through the action numbers in order, so the line number printed on a failure is also
    // the number of the action.
    for (int a = 0; a < TDrawActionCount; ++a)
        list.AddPoint(static_cast<TDrawAction>(a), TQMRRealPoint{double(a), -1.25});
    const std::vector<TFigureStep> steps = ReadFigureSteps(list);
    for (const TFigureStep& r : steps) {
        const TFigureStep s = FigureStepOf(r.Line, r.Action, r.Point);
        EXPECT_EQ(s.Role, r.Role) << r.Line;
        EXPECT_EQ(s.Negative, r.Negative) << r.Line;
        EXPECT_EQ(s.Control, r.Control) << r.Line;
        EXPECT_EQ(s.Annotation, r.Annotation) << r.Line;
        EXPECT_EQ(s.Markup, r.Markup) << r.Line;
    }
    // The action is passed as a plain number here, and one outside the table gives no role and no
    // flags.
    const TFigureStep later = FigureStepOf(3, 90, TQMRRealPoint{1, 2});
    EXPECT_EQ(later.Role, R::None);
    EXPECT_FALSE(later.Markup || later.Annotation || later.Negative);
}

// The lines picked with one line: a polyline with an arc, a circle, a point,
// a comment and a taken-off point.
TEST(FigureReader, PickedLinesFollowTheActionTable)
{
    TQMRPointList list;
    // By line: 0 to 4 the polyline, 5 to 7 the circle, 8 the point, 9 to 11 the comment, 12 the
    // taken-off point, then two actions that pick nothing.
    const TDrawAction actions[] = {daMove,   daLine,  daArc2,   daArc3,     daClose,        daCircle1,
                                   daCircle2, daCircle3, daPoint, daAnnotateStart, daAnnotateLine, daAnnotateEnd,
                                   daNegPoint, daCloseArea, daBez2};
    for (const TDrawAction a : actions)
        list.AddPoint(a, TQMRRealPoint{1, 1});
    struct Case {
        int line;
        bool picked;
        int first;
        int last;
    };
    const Case cases[] = {
        {0, true, 0, 4},   {2, true, 0, 4},   {4, true, 0, 4},   {5, true, 5, 7},     {6, true, 5, 7},
        {7, true, 5, 7},   {8, true, 8, 8},   {9, true, 9, 9},   {10, false, -7, -7}, {11, false, -7, -7},
        {12, false, -7, -7}, {13, false, -7, -7}, {14, false, -7, -7},
    };
    for (const Case& c : cases) {
        // -7 can't be a line number, so finding it afterwards proves that a line which picks
        // nothing leaves both outputs untouched.
        int first = -7;
        int last = -7;
        EXPECT_EQ(PickedFigureLines(list, c.line, first, last), c.picked) << c.line;
        EXPECT_EQ(first, c.first) << c.line;
        EXPECT_EQ(last, c.last) << c.line;
    }
    // A circle cut short at the end of the list is not clamped here.
    TQMRPointList cut;
    cut.AddPoint(daRect1, TQMRRealPoint{0, 0});
    int first = 0;
    int last = 0;
    ASSERT_TRUE(PickedFigureLines(cut, 0, first, last));
    EXPECT_EQ(last, 2);
}

TEST(FigureReader, ArcThroughThreePixelsEndsAtTheLastAndStaysOnTheCircle)
{
    std::vector<QPoint> out;
    AppendArcThrough(out, QPoint(100, 100), QPoint(150, 50), QPoint(200, 100));
    ASSERT_EQ(out.size(), 71u); // a half turn: 72 points of 1/145 turns, the first one left out
    EXPECT_EQ(out.back(), QPoint(200, 100));
    // The centre is (150, 100) and the radius 50. Rounding both coordinates to whole pixels shifts
    // a point by at most about 0.71, which the tolerance of 1 allows.
    for (const QPoint& p : out)
        EXPECT_NEAR(std::hypot(p.x() - 150, p.y() - 100), 50, 1.0);

    // A given count; three points on a line: the end point alone.
    out.clear();
    // The count includes the start point, which is not appended: 5 gives 4 points.
    AppendArcThrough(out, QPoint(100, 100), QPoint(150, 50), QPoint(200, 100), 5);
    EXPECT_EQ(out.size(), 4u);
    EXPECT_EQ(out.back(), QPoint(200, 100));
    out.clear();
    // No circle passes through three points on a line, so there is no centre to turn around.
    AppendArcThrough(out, QPoint(0, 0), QPoint(5, 5), QPoint(10, 10));
    EXPECT_EQ(out, std::vector<QPoint>{QPoint(10, 10)});
    out.clear();
    // A count of 1 would leave nothing once the start is dropped, yet the end point is still
    // appended, so a figure stays connected.
    AppendArcThrough(out, QPoint(100, 100), QPoint(150, 50), QPoint(200, 100), 1);
    EXPECT_EQ(out, std::vector<QPoint>{QPoint(200, 100)});
}

} // namespace
