/*
 * Each test here builds a small point list, mostly from raw lines of the form action,x,y with
 * optional further fields, runs one operation, and compares the resulting text, cursor, count or
 * distance. The stored text is the list's real state. Setting the cursor parses one line into the
 * current action and point, and the setters write that line back. The list also holds a point
 * count and number format settings, so many cases check which of these an operation moves and
 * which it leaves alone. Later tests cover figure scans, extents, distance searches and the action
 * predicates.
 */
#include "takeoff_model/point_list.h"

#include "common/test_support.h"
#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// A point list holding the given lines as they are.
void setLines(TQMRPointList& list, const std::vector<QString>& lines)
{
    // Clear also resets the cursor to -1 and the point count to 0. Add stores the text unparsed
    // and, unlike AddPoint, does not raise the point count, so a list filled here starts with a
    // count of 0.
    list.Clear();
    for (const QString& l : lines)
        list.Add(l);
}

// Reads through Strings on a const list, so comparing a whole list cannot move its cursor.
std::vector<QString> lines(const TQMRPointList& list)
{
    std::vector<QString> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

// Gives the message of an eCellRefException, or a marker text when f returns normally, so a
// missing exception fails the comparison. An unrelated exception type passes through and fails the
// test.
template <typename F>
QString exceptionText(F f)
{
    try {
        f();
    } catch (const eCellRefException& e) {
        return e.Message();
    }
    return QStringLiteral("<no eCellRefException>");
}

} // namespace

// ---------------------------------------------------------------------------
// Coordinate text

TEST(PointListCoord, WritesWholeValuesWithoutDecimalsAndOthersWithThree)
{
    struct Case {
        double value;
        const char* text;
    };
    // A whole value that fits a 64-bit integer is written in full, even with 16 digits. Others are
    // first cut to ten significant digits and then get three decimals: 12345678.12345 becomes
    // 12345678.12 and is written 12345678.120. With eleven integer digits the exponent form takes
    // over: 12345678901.5 gives 1.234567890E10, whose trailing zero is dropped.
    const Case cases[] = {
        {1250.0, "1250"},
        {0.0, "0"},
        {-0.0, "0"},
        {-3.0, "-3"},
        {1e15, "1000000000000000"},
        {482.375, "482.375"},
        {0.1, "0.100"},
        {-12.5, "-12.500"},
        {2.0004, "2.000"},
        {2.0005, "2.001"},     // half away from zero
        {-0.0004, "0.000"},    // no sign on a value that rounds to zero
        {2.5e-7, "0.000"},
        {1234567.8912, "1234567.891"},
        {12345678.12345, "12345678.120"},   // ten significant digits at most
        {123456789.98, "123456790.000"},
        {1234567890.4, "1234567890.000"},
        {12345678901.5, "1.23456789E10"},   // more than ten integer digits
        {-98765432109.25, "-9.876543211E10"},
        {1e300, "1E300"},                   // whole, but beyond a 64-bit integer
    };
    // A new list has the invariant settings, so the expected texts do not depend on the machine's
    // locale.
    TQMRPointList list;
    for (const Case& c : cases)
        EXPECT_EQ(list.CoordToStr(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(PointListCoord, ReadsNumbersAndTakesZeroForAnythingElse)
{
    TQMRPointList list;
    // The exponent form must be readable because CoordToStr writes it for large values. Text that
    // is no finite number gives 0, so neither nan nor an overflow such as 1e999 reaches the
    // geometry. With the dot as separator, "1,5" is not a number either.
    EXPECT_DOUBLE_EQ(list.getCoord(QStringLiteral("482.375")), 482.375);
    EXPECT_DOUBLE_EQ(list.getCoord(QStringLiteral("-1.5E3")), -1500.0);
    for (const char* bad : {"", "abc", "1,5", "nan", "inf", "-INF", "1e999", "1.2.3"})
        EXPECT_EQ(list.getCoord(QString::fromLatin1(bad)), 0.0) << bad;
}

TEST(PointListCoord, RoundTripsWithinHalfAThousandth)
{
    TQMRPointList list;
    std::uint64_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        // Unsigned arithmetic wraps, so the sequence is the same on every run. The shift by 11
        // leaves 53 bits, as many as a double holds exactly, and dividing by 2^53 gives a value
        // from 0 up to but not including 1. The result v then lies between -1e6 and 1e6.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double v = (static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5) * 2e6;
        const double back = list.getCoord(list.CoordToStr(v));
        // Values of this size have at most seven integer digits, so three decimals fit within ten
        // significant digits and only the rounding to a thousandth counts. The extra 1e-9 absorbs
        // binary representation error.
        EXPECT_NEAR(back, v, 0.0005 + 1e-9) << list.CoordToStr(v).toStdString();
    }
}

TEST(PointListCoord, StoredTextUsesDotUnderADecimalCommaLocale)
{
    testsupport::DecimalCommaLocale comma;
    // Without a decimal comma in force the rest of the test would prove nothing, so it stops here.
    ASSERT_EQ(platform::FormatSettings::Display().DecimalSeparator, u',');
    TQMRPointList list;
    // The comma also separates the fields. Written with a decimal comma, 1250.5 would become
    // 1250,500 and the reader would take 500 as Y.
    list.AddPoint(daLine, TQMRRealPoint{1250.5, 482.375});
    EXPECT_EQ(list.Strings(0), QStringLiteral("3,1250.500,482.375"));
    // AddPoint leaves the cursor at -1, so the line must be selected before RealPoint can answer
    // from it.
    list.setIndex(0);
    EXPECT_EQ(list.RealPoint(), (TQMRRealPoint{1250.5, 482.375}));
}

// ---------------------------------------------------------------------------
// Lines, cursor and rewriting

TEST(PointList, AddPointAppendsLinesAndCountsWithoutMovingTheCursor)
{
    TQMRPointList list;
    EXPECT_EQ(list.Index(), -1);
    list.AddPoint(daMove, TQMRRealPoint{10, 20});
    list.AddPoint(daLine, TQMRRealPoint{1250, 482.375});
    EXPECT_EQ(lines(list), (std::vector<QString>{"1,10,20", "3,1250,482.375"}));
    EXPECT_EQ(list.PointCount(), 2);
    // Adding two points raised the count to 2 but selected neither of them.
    EXPECT_EQ(list.Index(), -1);
    EXPECT_EQ(list.Text(), QStringLiteral("1,10,20\r\n3,1250,482.375\r\n"));
}

TEST(PointList, ReadsMalformedFieldsAsZero)
{
    TQMRPointList list;
    // The expected rows below follow these lines in order. A bad action gives daNone without
    // spoiling the coordinates, as in "x,5,6", and a missing field reads as 0, as in "7". The
    // numbers 300, -1 and 99999999999 lie outside the accepted action range, and the last one does
    // not even fit a 32-bit integer.
    setLines(list, {"3,abc,", "x,5,6", "7", "", "300,1,2", "-1,1,2", "99999999999,1,2"});
    struct Expect {
        int action;
        double x, y;
    };
    const Expect expected[] = {{daLine, 0, 0}, {daNone, 5, 6}, {daArc3, 0, 0}, {daNone, 0, 0},
                               {daNone, 1, 2}, {daNone, 1, 2}, {daNone, 1, 2}};
    for (int i = 0; i < list.Count(); ++i) {
        list.setIndex(i);
        EXPECT_EQ(static_cast<int>(list.Action()), expected[i].action) << i;
        EXPECT_EQ(list.RealPoint(), (TQMRRealPoint{expected[i].x, expected[i].y})) << i;
    }
    // An action number of a later version is kept as it is.
    setLines(list, {"200,1,2"});
    list.setIndex(0);
    EXPECT_EQ(static_cast<int>(list.Action()), 200);
    // Rewriting the coordinates must carry the unnamed action number along. Turning it into daNone
    // would lose data on a mere move of the point.
    list.setRealPoint(TQMRRealPoint{3, 4});
    EXPECT_EQ(list.Strings(0), QStringLiteral("200,3,4"));
}

TEST(PointList, IndexSetterChecksTheRangeAndParsesTheLine)
{
    TQMRPointList list;
    setLines(list, {"1,10,20", "3,30,40"});
    list.setIndex(1);
    EXPECT_EQ(list.Action(), daLine);
    EXPECT_EQ(list.RealPoint(), (TQMRRealPoint{30, 40}));
    // -1 means no current line and is the one value outside the lines that the setter accepts.
    list.setIndex(-1);
    EXPECT_EQ(list.Index(), -1);
    EXPECT_EQ(list.Action(), daLine); // -1 leaves the fields as they were
    // With two lines the valid range is -1 to 1. A refused index is not stored, so the cursor
    // still reads -1 after both attempts.
    EXPECT_EQ(exceptionText([&] { list.setIndex(2); }), QStringLiteral("Invalid Point List index"));
    EXPECT_EQ(exceptionText([&] { list.setIndex(-2); }), QStringLiteral("Invalid Point List index"));
    EXPECT_EQ(list.Index(), -1);
}

TEST(PointList, SettersRewriteOnlyOnChange)
{
    TQMRPointList list;
    setLines(list, {"3,1250.0,5"}); // not in the written form
    list.setIndex(0);
    // Both setters compare with the parsed fields and not with the text: 1250.0 parses to 1250, so
    // nothing changes and the odd spelling survives.
    list.setAction(daLine);
    list.setRealPoint(TQMRRealPoint{1250, 5});
    EXPECT_EQ(list.Strings(0), QStringLiteral("3,1250.0,5"));
    // A real change writes the line anew from the parsed fields, so the untouched X also goes from
    // 1250.0 to 1250.
    list.setAction(daMove);
    EXPECT_EQ(list.Strings(0), QStringLiteral("1,1250,5"));
    list.setRealPoint(TQMRRealPoint{1250, 5.25});
    EXPECT_EQ(list.Strings(0), QStringLiteral("1,1250,5.250"));
}

TEST(PointList, RewritesKeepCommentAndMarkupFields)
{
    struct Case {
        const char* name;
        const char* line;
        std::function<void(TQMRPointList&)> edit;
        const char* after;
    };
    // Everything after the third field must come through unchanged, including an empty field as in
    // "24,10,20,,7". setPoint works on the text of the line and keeps the action as spelled, here
    // "021". A line with too few fields gains the missing coordinate.
    const Case cases[] = {
        {"Action", "21,10,20,Note text,5,0", [](TQMRPointList& l) { l.setAction(daAnnotateEnd); },
         "22,10,20,Note text,5,0"},
        {"RealPoint", "21,10,20,Note text,5,0", [](TQMRPointList& l) { l.setRealPoint({1.5, 2}); },
         "21,1.500,2,Note text,5,0"},
        {"UpdatePointString", "24,10,20,,7", [](TQMRPointList& l) { l.UpdatePointString(); }, "24,10,20,,7"},
        {"setPoint", "21,10,20,Note text,5", [](TQMRPointList& l) { l.setPoint(0, {7, 8}); },
         "21,7,8,Note text,5"},
        {"setPoint keeps action text", "021,10,20", [](TQMRPointList& l) { l.setPoint(0, {7, 8}); },
         "021,7,8"},
        {"setPointAction", "21,10,20,Note text,5", [](TQMRPointList& l) { l.setPointAction(0, daLine); },
         "3,10,20,Note text,5"},
        {"three fields", "3,10,20", [](TQMRPointList& l) { l.setAction(daMove); }, "1,10,20"},
        {"short line", "3,10", [](TQMRPointList& l) { l.setRealPoint({1, 2}); }, "3,1,2"},
    };
    for (const Case& c : cases) {
        TQMRPointList list;
        setLines(list, {QString::fromLatin1(c.line)});
        // setAction, setRealPoint and UpdatePointString act on the current line and need this.
        // setPoint and setPointAction take their own index.
        list.setIndex(0);
        c.edit(list);
        EXPECT_EQ(list.Strings(0), QString::fromLatin1(c.after)) << c.name;
    }
}

TEST(PointList, UpdateWithoutCurrentLineRaisesTheListError)
{
    TQMRPointList list;
    // The point is stored but the cursor stays at -1, so UpdatePointString has no line to write
    // to.
    list.AddPoint(daMove, {1, 1});
    EXPECT_THROW(list.UpdatePointString(), platform::StringListError);
}

TEST(PointList, EditIndexErrors)
{
    TQMRPointList list;
    setLines(list, {"1,10,20"});
    // Two kinds of error are distinguished. An index past the end or below -1 raises
    // eCellRefException with the list's message, while -1, a legal cursor value, raises
    // StringListError.
    EXPECT_EQ(exceptionText([&] { list.getPoint(1); }), QStringLiteral("Invalid Point List index"));
    EXPECT_EQ(exceptionText([&] { list.setPointAction(-2, daLine); }), QStringLiteral("Invalid Point List index"));
    EXPECT_EQ(exceptionText([&] { list.DeletePoint(3); }), QStringLiteral("Invalid Point List index"));
    EXPECT_THROW(list.getPointAction(-1), platform::StringListError);
    EXPECT_THROW(list.setPoint(-1, {1, 2}), platform::StringListError);
    EXPECT_THROW(list.DeletePoint(-1), platform::StringListError);
    // None of the failed edits may have changed the text.
    EXPECT_EQ(lines(list), (std::vector<QString>{"1,10,20"}));
}

TEST(PointList, EditingByLineLeavesTheCursorAlone)
{
    TQMRPointList list;
    setLines(list, {"1,10,20", "3,30,40"});
    list.setIndex(0);
    EXPECT_EQ(list.getPoint(1), (TQMRRealPoint{30, 40}));
    EXPECT_EQ(list.getPointAction(1), daLine);
    list.setPoint(1, {5, 6});
    EXPECT_EQ(list.Index(), 0);
    EXPECT_EQ(list.RealPoint(), (TQMRRealPoint{10, 20}));

    list.InsertPoint(daLine, {1, 2}, 1);
    EXPECT_EQ(lines(list), (std::vector<QString>{"1,10,20", "3,1,2", "3,5,6"}));
    EXPECT_EQ(list.Index(), 1);
    EXPECT_EQ(list.RealPoint(), (TQMRRealPoint{1, 2}));
    EXPECT_EQ(list.PointCount(), 1);
    // An index equal to Count is valid here and appends.
    list.InsertPoint(daClose, {9, 9}, list.Count());
    EXPECT_EQ(list.Strings(3), QStringLiteral("4,9,9"));
}

TEST(PointList, ClearAndAssign)
{
    TQMRPointList src;
    platform::FormatSettings comma;
    // A separator other than the default dot shows whether the settings travel with Assign. The
    // coordinates are whole, so the stored lines do not depend on it.
    comma.DecimalSeparator = u';';
    src.setLocaleSettings(comma);
    src.AddPoint(daMove, {1, 2});
    src.AddPoint(daLine, {3, 4});
    src.setIndex(1);

    TQMRPointList dst;
    // The target gets its own line, count and cursor, so leftovers would be noticed.
    dst.AddPoint(daPoint, {9, 9});
    dst.setIndex(0);
    dst.Assign(src);
    EXPECT_EQ(lines(dst), lines(src));
    // The cursor and the count are not taken from the source, which has 1 and 2. They restart at
    // -1 and 0 although the current action and point are copied, so those fields can hold values
    // while no line is selected.
    EXPECT_EQ(dst.Index(), -1);
    EXPECT_EQ(dst.PointCount(), 0);
    EXPECT_EQ(dst.Action(), daLine);
    EXPECT_EQ(dst.RealPoint(), (TQMRRealPoint{3, 4}));
    EXPECT_EQ(dst.LocaleSettings(), comma);

    dst.Clear();
    EXPECT_EQ(dst.Count(), 0);
    EXPECT_EQ(dst.Index(), -1);
    EXPECT_EQ(dst.PointCount(), 0);
    EXPECT_EQ(TQMRPointList().LocaleSettings(), platform::FormatSettings::Invariant());
}

// ---------------------------------------------------------------------------
// Figures

TEST(PointListFigures, FindFirstAndFindLast)
{
    TQMRPointList list;
    // 0 move, 1 line, 2 line, 3 close, 4 line, 5 move, 6 line, 7 point
    setLines(list, {"1,0,0", "3,1,0", "3,1,1", "4,0,0", "3,5,5", "1,2,2", "3,3,3", "2,4,4"});
    struct Case {
        int index, first, last;
    };
    const Case cases[] = {
        {0, 0, 3}, // daClose ends the figure even when more lines follow
        {2, 0, 3},
        {3, 0, 3},
        {4, 0, 4}, // the line after the close runs to the next start
        {6, 5, 6}, // a count point on the very last line ends the scan before it
        {7, 7, 7}, // last line: FindLast answers the index itself
    };
    for (const Case& c : cases) {
        // Both leave the cursor on line `index` when they scan.
        list.setIndex(1);
        EXPECT_EQ(list.FindFirst(c.index), c.first) << c.index;
        if (c.index > 0) {
            EXPECT_EQ(list.Index(), c.index);
        }
        list.setIndex(1);
        EXPECT_EQ(list.FindLast(c.index), c.last) << c.index;
        if (c.index < list.Count() - 1) {
            EXPECT_EQ(list.Index(), c.index);
        }
    }
    // An index outside the list comes back unchanged instead of raising an error.
    EXPECT_EQ(list.FindFirst(-1), -1);
    EXPECT_EQ(list.FindLast(20), 20);

    // Line 0 is taken as the start even when it is none; daNegPoint ends a scan.
    setLines(list, {"3,0,0", "3,1,1", "26,2,2", "3,3,3"});
    EXPECT_EQ(list.FindFirst(1), 0);
    EXPECT_EQ(list.FindLast(0), 1);
}

TEST(PointListFigures, DeletePointRemovesWhatBelongsToThePoint)
{
    struct Case {
        const char* name;
        std::vector<QString> before;
        int index;
        int pointCountBefore;
        std::vector<QString> after;
        int pointCountAfter;
    };
    const std::vector<QString> circle = {"2,0,0", "8,1,1", "9,2,2", "10,3,3", "2,9,9"};
    // Deleting any of the three circle lines removes all three, and a line inside a figure takes
    // the whole figure with it. The count drops by the lines removed, from 3 to 0 for the circle,
    // but never below 0. A rectangle cut short loses only the line that is there. Actions 33 and
    // 34 are not deleted at all.
    const Case cases[] = {
        {"circle middle", circle, 2, 3, {"2,0,0", "2,9,9"}, 0},
        {"circle first", circle, 1, 3, {"2,0,0", "2,9,9"}, 0},
        {"circle last", circle, 3, 3, {"2,0,0", "2,9,9"}, 0},
        {"count point", {"2,0,0", "2,1,1"}, 1, 0, {"2,0,0"}, 0},
        {"count point counts down", {"2,0,0", "2,1,1"}, 0, 2, {"2,1,1"}, 1},
        {"line figure", {"2,0,0", "1,1,1", "3,2,2", "4,3,3", "2,4,4"}, 2, 3, {"2,0,0", "2,4,4"}, 0},
        {"clipped rectangle", {"13,1,1", "2,5,5"}, 0, 1, {"2,5,5"}, 0},
        {"kept", {"33,1,1", "34,2,2"}, 1, 2, {"33,1,1", "34,2,2"}, 2},
    };
    for (const Case& c : cases) {
        TQMRPointList list;
        setLines(list, c.before);
        // setLines leaves the count at 0, so each case sets the value it starts from.
        list.setPointCount(c.pointCountBefore);
        list.DeletePoint(c.index);
        EXPECT_EQ(lines(list), c.after) << c.name;
        EXPECT_EQ(list.PointCount(), c.pointCountAfter) << c.name;
        EXPECT_EQ(list.Index(), c.index) << c.name;
    }
}

TEST(PointListFigures, CurrentPointCount)
{
    TQMRPointList list;
    EXPECT_EQ(list.CurrentPointCount(), 0);
    setLines(list, {"1,0,0", "3,1,1"});
    // Counts the lines of a figure still open at the end of the list; a closed one gives 0.
    EXPECT_EQ(list.CurrentPointCount(), 2);
    setLines(list, {"2,5,5", "1,0,0", "3,1,1", "3,2,2"});
    EXPECT_EQ(list.CurrentPointCount(), 3);
    // The scan leaves the cursor on the first line of the open figure, here the move after the
    // count point.
    EXPECT_EQ(list.Index(), 1);
    setLines(list, {"1,0,0", "3,1,1", "4,0,0"});
    EXPECT_EQ(list.CurrentPointCount(), 0);
    setLines(list, {"2,0,0", "2,1,1"}); // count points are not open figures
    EXPECT_EQ(list.CurrentPointCount(), 0);
}

TEST(PointListFigures, GetMinMax)
{
    TQMRPointList list;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // An empty list gives a minimum above the maximum, so callers must test for that before using
    // the extent as a size.
    list.GetMinMax(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, DBL_MAX);
    EXPECT_EQ(minY, DBL_MAX);
    EXPECT_EQ(maxX, -DBL_MAX);
    EXPECT_EQ(maxY, -DBL_MAX);

    // Circle through (0,0), (3,0), (0,4): centre (1.5, 2), radius 2.5; each
    // rounded halves to even gives centre (2, 2) and radius 2.
    setLines(list, {"8,0,0", "9,3,0", "10,0,4"});
    // The extent is the rounded centre plus and minus the rounded radius, 0 to 4 on both axes.
    // Unrounded, it would be -1 to 4 in X and -0.5 to 4.5 in Y.
    list.GetMinMax(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxX, 4);
    EXPECT_EQ(maxY, 4);

    // Annotation lines and daNone are skipped; the cursor stays put.
    setLines(list, {"1,5,5", "21,100,100", "3,-2,7", "0,-50,-50"});
    // A selected line makes it visible if the pass over the list disturbs the cursor or the
    // current fields.
    list.setIndex(2);
    list.GetMinMax(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, -2);
    EXPECT_EQ(minY, 5);
    EXPECT_EQ(maxX, 5);
    EXPECT_EQ(maxY, 7);
    EXPECT_EQ(list.Index(), 2);
    EXPECT_EQ(list.RealPoint(), (TQMRRealPoint{-2, 7}));

    // Three circle points on one line have no circle: the line counts as a point.
    setLines(list, {"8,0,0", "9,1,1", "10,2,2"});
    list.GetMinMax(minX, minY, maxX, maxY);
    EXPECT_EQ(maxX, 2);
    EXPECT_EQ(maxY, 2);
    setLines(list, {"10,7,8"}); // a circle end without its two points
    list.GetMinMax(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, 7);
    EXPECT_EQ(maxY, 8);
}

// ---------------------------------------------------------------------------
// Searches

TEST(PointListSearch, PointLineDistance)
{
    TQMRPointList list;
    setLines(list, {"1,0,0", "3,10,0", "6,10,10", "3,10,20"});
    // The distance counts only where the probe lies strictly between the two ends in X or in Y.
    // The arguments are line indexes, which need not be adjacent: the vertical case skips the arc
    // line.
    EXPECT_DOUBLE_EQ(list.PointLineDistance({5, 3}, 0, 1), 3.0);
    EXPECT_DOUBLE_EQ(list.PointLineDistance({5, -4}, 0, 1), 4.0);
    // Outside the segment's X range and with no Y range: no distance.
    EXPECT_EQ(list.PointLineDistance({11, 3}, 0, 1), DBL_MAX);
    EXPECT_EQ(list.PointLineDistance({0, 0}, 0, 1), DBL_MAX); // ends are excluded
    // daArc2 cannot end a segment.
    EXPECT_EQ(list.PointLineDistance({10, 5}, 1, 2), DBL_MAX);
    // A vertical segment is matched through its Y range.
    EXPECT_DOUBLE_EQ(list.PointLineDistance({13, 5}, 1, 3), 3.0);
}

TEST(PointListSearch, ClosestLineDistanceMeasuresTheClosingSegmentOfAreasOnly)
{
    TQMRPointList list;
    setLines(list, {"1,0,0", "3,10,0", "3,10,10", "3,0,10"});
    // Values that are no line index show whether the call wrote to its outputs.
    int s = -7, e = -7;
    // (1, 5) is 1 from the closing segment (0,10)-(0,0) and 9 from (10,0)-(10,10).
    EXPECT_DOUBLE_EQ(list.ClosestLineDistance({1, 5}, s, e, taContLine), 5.0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 1);
    EXPECT_DOUBLE_EQ(list.ClosestLineDistance({1, 5}, s, e, taArea), 1.0);
    // The closing segment is reported from the last line to the first, so the start can be greater
    // than the end.
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 0);
    EXPECT_DOUBLE_EQ(list.ClosestLineDistance({1, 6}, s, e, taHighlight), 1.0);

    int s2 = -7, e2 = -7;
    // The probe is outside the X and Y range of every segment, so there is no distance and the
    // index outputs keep their old values. Check for DBL_MAX before using them.
    EXPECT_EQ(list.ClosestLineDistance({50, 50}, s2, e2, taArea), DBL_MAX);
    EXPECT_EQ(s2, -7);
    EXPECT_EQ(e2, -7);
}

TEST(PointListSearch, ClosestPointDistanceTakesTheFirstOfEqualDistances)
{
    TQMRPointList list;
    int index = -5;
    EXPECT_EQ(list.ClosestPointDistance({0, 0}, index), DBL_MAX);
    EXPECT_EQ(index, -5);
    setLines(list, {"1,10,0", "3,3,4", "3,-3,-4", "3,0,6"});
    EXPECT_DOUBLE_EQ(list.ClosestPointDistance({0, 0}, index), 5.0);
    EXPECT_EQ(index, 1);
}

TEST(PointList, DrawActionToStr)
{
    // The text begins with a separator. Some actions share one text, and numbers without a name of
    // their own, known or unknown, fall back to " - Other".
    EXPECT_EQ(DrawActionToStr(daMove), QStringLiteral(" - Move"));
    EXPECT_EQ(DrawActionToStr(daNegMove), QStringLiteral(" - Move"));
    EXPECT_EQ(DrawActionToStr(daCircle3), QStringLiteral(" - Circle 3"));
    EXPECT_EQ(DrawActionToStr(daRect1), QStringLiteral(" - Rectangle 1"));
    EXPECT_EQ(DrawActionToStr(daHighlightEnd), QStringLiteral(" - Highlight End"));
    EXPECT_EQ(DrawActionToStr(daArrowPoint), QStringLiteral(" - Arrow Line"));
    EXPECT_EQ(DrawActionToStr(daBez1), QStringLiteral(" - Other"));
    EXPECT_EQ(DrawActionToStr(daBez4), QStringLiteral(" - Bezier 4"));
    EXPECT_EQ(DrawActionToStr(static_cast<TDrawAction>(200)), QStringLiteral(" - Other"));
}

namespace {

// The markup sets of the action table: comments inside markup (comments
// and polygon highlights) inside annotation (markup plus arrows and
// centre-radius circles); no other number belongs to any.
TEST(PointListActions, MarkupAndAnnotationSets)
{
    // The range starts below zero and ends above 255, so negative numbers and numbers too large
    // for one byte are tried too.
    for (int a = -2; a < 300; ++a) {
        // daAnnotateFont is tested separately from the daAnnotateStart to daAnnotateEnd range, so
        // a plain range check would not do.
        const bool comment = (a >= daAnnotateStart && a <= daAnnotateEnd) || a == daAnnotateFont;
        const bool markup = (a >= daAnnotateStart && a <= daHighlightEnd) || a == daAnnotateFont;
        const bool annotation = markup || (a >= daArrowStart && a <= daCircleRad);
        EXPECT_EQ(IsCommentAction(a), comment) << a;
        EXPECT_EQ(IsMarkupAction(a), markup) << a;
        EXPECT_EQ(IsAnnotationAction(a), annotation) << a;
    }
    EXPECT_FALSE(IsMarkupAction(256 + daAnnotateStart)); // no wrap-around to a known action
}

} // namespace
