// Measurement: counts, sectional and continuous lengths, areas, rounding and
// the skewed dual-scale distance. The polygon kernel it uses is in
// polygon_kernel.cpp.
#include "takeoff_model/draw_list.h"
#include "takeoff_model/arc_expansion.h"
#include "takeoff_model/draw_list_cache_p.h"
#include "takeoff_model/fast_number.h"
#include "takeoff_model/figure_reader.h"

#include "foundation/qmr_strings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// The chord step of arcs and circles measured on skewed axes: 2 degrees.
constexpr double kTwoDegrees = 0.03490658503988659;
// A polygon of more points than this is not measured.
constexpr int kMaxAreaPoints = 10000;

// Rounds to four decimal places by way of a whole number: 1.23456 becomes 12345.6, then 12346,
// then 1.2346. Parsed coordinates and converted polygon areas both pass through here.
double round4(double v)
{
    return static_cast<double>(platform::Round(v * 10000.0)) / 10000.0;
}

// An area line that only adds a point to the figure being gathered: every
// action but figure starts, closes, the ends of arcs, circles and rectangles
// and the markup lines.
// The markup set of the action table as bits by action number, read from
// the table once: the loops over every line test a bit.
std::uint64_t markupBits()
{
    static const std::uint64_t bits = [] {
        std::uint64_t b = 0;
        for (int a = 0; a < 64; ++a)
            if (IsMarkupAction(a))
                b |= 1ull << a;
        return b;
    }();
    // The set is built on the first call and kept, so later calls cost a load and no table
    // lookups.
    return bits;
}

// The range test comes before the shift because shifting a 64-bit value by a negative amount or by
// 64 and more is undefined. An action outside 0 to 63 is therefore not markup.
bool isMarkupLine(int a) { return a >= 0 && a < 64 && (markupBits() & (1ull << a)) != 0; }

// The roles the area loop acts on: figure starts, closes and the ends of
// arcs, circles and rectangles.
bool isAreaBoundary(TFigureRole r)
{
    switch (r) {
    case TFigureRole::Start:
    case TFigureRole::CircleStart:
    case TFigureRole::RectStart:
    case TFigureRole::Close:
    case TFigureRole::ArcEnd:
    case TFigureRole::CircleEnd:
    case TFigureRole::RectEnd: return true;
    default: return false;
    }
}

// The bits of the actions that are not plain area points (see
// isPlainAreaPoint), read from the action table once.
std::uint64_t areaSpecialBits()
{
    static const std::uint64_t bits = [] {
        std::uint64_t b = markupBits();
        for (int a = 0; a < 64; ++a)
            if (isAreaBoundary(FigureRoleOf(a)))
                b |= 1ull << a;
        return b;
    }();
    return bits;
}

// With special = areaSpecialBits().
bool isPlainAreaPoint(int a, std::uint64_t special)
{
    // An action outside 0 to 63 has no bit in the set and counts as a plain point. The range tests
    // must stay in front, since they also keep the shift defined.
    return a < 0 || a > 63 || (special & (1ull << a)) == 0;
}

RXYCoord toRXY(const TQMRRealPoint& P)
{
    return RXYCoord{P.X, P.Y};
}

// Brings an angle into the range from 0 up to, but not including, a full turn: -0.1 becomes about
// 6.183. It works by repeated addition or subtraction, which suits angles at most a few turns
// away.
double reduceAngle(double a)
{
    while (a >= kTwoPi)
        a -= kTwoPi;
    while (a < 0)
        a += kTwoPi;
    return a;
}

} // namespace

// ---------------------------------------------------------------------------
// Reading point lines

void TQMRCustomDrawList::ParsePointLine(const QString& sLine, TQMRRealPoint& Point, TDrawAction& Action) const
{
    // The fields are read in place (capture reads every new line).
    QStringView rest(sLine);
    // Takes the text up to the next comma and leaves the remainder in rest. Without a comma it
    // takes everything and empties rest, so further calls give empty fields: a line holding just
    // "5" yields action 5 and two empty coordinates, which fall back to the default 0.
    const auto popComma = [&rest] {
        const qsizetype p = rest.indexOf(u',');
        const QStringView field = p < 0 ? rest : rest.left(p);
        rest = p < 0 ? QStringView() : rest.mid(p + 1);
        return field;
    };
    Action = static_cast<TDrawAction>(platform::StrToIntDef(popComma(), 0));
    const QStringView sx = popComma();
    const QStringView sy = popComma();
    // The list's own locale settings decide how its numbers are read. Without a current list the
    // platform's default conversion is used.
    if (const TQMRPointList* list = CurrentList()) {
        Point.X = round4(platform::StrToFloatDef(sx, 0.0, list->LocaleSettings()));
        Point.Y = round4(platform::StrToFloatDef(sy, 0.0, list->LocaleSettings()));
    } else {
        Point.X = round4(platform::StrToFloatDef(sx, 0.0));
        Point.Y = round4(platform::StrToFloatDef(sy, 0.0));
    }
}

// Returns the lines of the list as actions and rounded points, parsing again just the lines whose
// text differs from the kept copy. It also points fLineCache at this list's cache, which
// figurePolygon and editedFigure read, so it has to run before any polygon is measured.
const TQMRCustomDrawList::ParsedLines& TQMRCustomDrawList::parsedLines(const TQMRPointList& list) const
{
    fLineCache = fLineCaches->of(&list);
    LineCache& c = *fLineCache;
    const platform::FormatSettings& fs = list.LocaleSettings();
    const int n = list.Count();
    // The list's own parse of its lines tells which lines changed since it
    // last looked: when this cache was taken at that revision, only those
    // are read again here.
    list.ParsedLines();
    const std::uint64_t revision = list.Revision();
    // A revision of 0 on either side is never taken as a match. The format settings must agree as
    // well, because another decimal separator can change the value of a line whose text is the
    // same.
    const bool sameForm = fs == c.fs && revision != 0 && c.revision != 0;
    if (sameForm && c.revision == revision && static_cast<int>(c.texts.size()) == n) {
        // The change log stays: it still tells how the lines differ from
        // the figures kept from before the change (another reader, such as
        // the length, may have refreshed the lines first).
        c.unchanged = true;
        return c.lines;
    }
    const auto parseLine = [&](int i) {
        const QString& text = list.Strings(i);
        c.texts[static_cast<std::size_t>(i)] = text;
        // The first three fields: the action and the two coordinates.
        QStringView fields[3];
        QStringView rest(text);
        for (QStringView& field : fields) {
            // Walks the characters up to the next comma without copying any text. Once the line
            // has run out, rest is empty and the remaining fields come out empty too.
            const QChar* const b = rest.data();
            const QChar* const e = b + rest.size();
            const QChar* p = b;
            while (p != e && *p != u',')
                ++p;
            field = QStringView(b, p);
            rest = p == e ? QStringView() : QStringView(p + 1, e);
        }
        const QStringView f1 = fields[0];
        const QStringView f2 = fields[1];
        const QStringView f3 = fields[2];
        int action = 0;
        double x = 0;
        double y = 0;
        // The quick readers handle the usual spelling of a number. Where one declines, the general
        // conversion takes over, and only then is the field copied into a string.
        if (!FastInt(f1, action))
            action = platform::StrToIntDef(f1.toString(), 0);
        if (!FastCoord(f2, fs.DecimalSeparator, x))
            x = list.getCoord(f2.toString());
        if (!FastCoord(f3, fs.DecimalSeparator, y))
            y = list.getCoord(f3.toString());
        c.lines.actions[static_cast<std::size_t>(i)] = action;
        // Coordinates are rounded to four decimals exactly as in ParsePointLine, so a point does
        // not depend on which of the two read it.
        c.lines.points[static_cast<std::size_t>(i)] = TQMRRealPoint{round4(x), round4(y)};
    };
    // This must be worked out before texts is resized below, since afterwards the sizes would
    // agree even when lines had been added or removed.
    bool unchanged = fs == c.fs && static_cast<int>(c.texts.size()) == n;
    if (!(fs == c.fs)) {
        // Dropping the texts leaves null strings after the resize, and a null kept text never
        // counts as a match. That forces each line to be parsed with the new settings.
        c.texts.clear();
        c.fs = fs;
    }
    // The number of texts kept before the resize. A listed line at or beyond it is new and has no
    // earlier text to compare with.
    const std::size_t before = c.texts.size();
    c.texts.resize(static_cast<std::size_t>(n));
    c.lines.actions.resize(static_cast<std::size_t>(n));
    c.lines.points.resize(static_cast<std::size_t>(n));
    c.changed.clear();
    // The list's own record of parsed lines can stand in for a full scan only when this cache was
    // taken at the very revision that record starts from. A cache that is further behind would
    // miss earlier changes, so it goes through all lines instead.
    if (sameForm && c.revision == list.LinesParsedFromRevision() && !list.LinesParsedLastMany()) {
        // Lines past the end are gone; the others are as kept unless listed.
        for (const int i : list.LinesParsedLast()) {
            const QString& kept = c.texts[static_cast<std::size_t>(i)];
            const QString& text = list.Strings(i);
            if (static_cast<std::size_t>(i) < before && kept.constData() == text.constData()
                && kept.size() == text.size() && !kept.isNull())
                continue;
            parseLine(i);
            c.changed.push_back(i);
        }
        unchanged = unchanged && c.changed.empty();
        // With changedMany false, c.changed names each line that differs from the previous
        // refresh. editedFigure depends on that being complete.
        c.changedMany = false;
    } else {
        for (int i = 0; i < n; ++i) {
            const QString& text = list.Strings(i);
            const QString& kept = c.texts[static_cast<std::size_t>(i)];
            // The kept copy shares the line's data, so the line cannot change
            // without getting new data: the same data is the same text.
            if (kept.constData() == text.constData() && kept.size() == text.size() && !kept.isNull())
                continue;
            unchanged = false;
            parseLine(i);
        }
        // The full scan does not note which lines it parsed, so editedFigure is told not to rely
        // on c.changed.
        c.changedMany = true;
    }
    c.revision = revision;
    c.unchanged = unchanged;
    // The change log tells how the lines differ from those of the last
    // refresh only: the figures kept from before are those made since then
    // (none when no area was calculated in between, and older ones would
    // miss the changes before it).
    if (!unchanged) {
        // The figures describe the lines as they were, so they may no longer be handed out as
        // current. They stay in previous as a starting point for editedFigure and figurePolygon.
        c.previous = std::move(c.figures);
        c.figures.clear();
    }
    return c.lines;
}

// Counts the lines that are not markup, whatever their role in a figure. Without a current list
// the count is 0.
double TQMRCustomDrawList::digCount() const
{
    const TQMRPointList* list = CurrentList();
    if (!list)
        return 0;
    int n = 0;
    for (const int a : parsedLines(*list).actions) {
        if (!isMarkupLine(a))
            ++n;
    }
    return n;
}

QString TQMRCustomDrawList::digCountString() const
{
    return QString::number(platform::Round(digCount()));
}

// The product is 0 as soon as either resolution is 0. The calculations call this before they
// measure, because drawingAreaToReal divides by the same product.
void TQMRCustomDrawList::checkResolution() const
{
    if (fXRes * fYRes == 0)
        throw eQMRCalcEngineException(QStringLiteral("XRes and/or YRes is 0."));
}

QString TQMRCustomDrawList::resultText(double v) const
{
    return platform::FloatToStrFixed(v, fNumDecimals, fLocaleSettings);
}

// ---------------------------------------------------------------------------
// Lengths

double TQMRCustomDrawList::DualDistance(RXYCoord P1, RXYCoord P2) const
{
    // C is where the line of slope fSlopeX through P1 crosses the line of slope fSlopeY through
    // P2, so the way from P1 to P2 splits into one leg along each axis. The two slopes must
    // differ, as their difference is the divisor. With slopes 1 and -1, P1 (0,0) and P2 (2,0), C
    // is (1,1).
    const double cx = (P2.Y - P1.Y - fSlopeY * P2.X + fSlopeX * P1.X) / (fSlopeX - fSlopeY);
    const RXYCoord C{cx, P1.Y + fSlopeX * (cx - P1.X)};
    const double f = DistPntPnt(P1, C);
    const double g = DistPntPnt(P2, C);
    // Each leg gets the scale of its own axis before the two are joined as the sides of a right
    // triangle. In the example above both legs are 1.414, and with both factors 1 the distance is
    // 2.
    return std::sqrt((f * fAdjFactor) * (f * fAdjFactor) + (g * fAdjFactorY) * (g * fAdjFactorY));
}

double TQMRCustomDrawList::RoundLength(double Length)
{
    const int rounding = Rounding();
    if (rounding == 0)
        return Length;
    // n stays 0 for a unit or a rounding code outside the tables, and the length is then returned
    // as it came. The table index is the rounding code itself, so the order of the entries
    // matters.
    double n = 0;
    const int units = Units();
    if (units == 1 || units == 3) {
        static constexpr double english[] = {0, 1, 2, 3, 4, 1.5, 12, 0.5};
        if (rounding >= 1 && rounding <= 7)
            n = english[rounding];
    } else if (units == 2) {
        static constexpr double metric[] = {0, 1, 2, 10, 100};
        if (rounding >= 1 && rounding <= 4)
            n = metric[rounding];
    }
    if (n == 0)
        return Length;
    const double scaled = Length * n;
    if (RoundUp()) {
        // A true ceiling of the rounding step; floating-point noise just above
        // an exact multiple does not move the value up.
        const double nearest = std::round(scaled);
        // The tolerance grows with the value but is at least 1e-9. A scaled length of 9.0000000001
        // is taken as 9 and not lifted to 10, while 9.2 still goes up.
        if (std::abs(scaled - nearest) <= 1e-9 * std::max(1.0, std::abs(scaled)))
            return nearest / n;
        return std::ceil(scaled) / n;
    }
    return static_cast<double>(platform::Round(scaled)) / n;
}

// Measures the segment that ends at line iIndex and starts at the line before it. An index without
// such a pair gives 0 and leaves fSegmentString as it was.
double TQMRCustomDrawList::segmentLength(const ParsedLines& L, int iIndex, bool bNegative)
{
    const int count = static_cast<int>(L.size());
    if (count < 2 || iIndex < 1 || iIndex > count - 1)
        return 0;
    // The rounding is done per segment and before the sign is applied. Totals are thus sums of
    // rounded segments, and a negative segment has the same size as a positive one even when
    // rounding up.
    double d = RoundLength(DualDistance(lineRXY(L, iIndex - 1), lineRXY(L, iIndex)));
    if (bNegative)
        d = -d;
    fSegmentString = platform::FloatToStrFixed(d, fNumDecimals);
    return d;
}

double TQMRCustomDrawList::SegmentLength(int iIndex, bool bNegative)
{
    const TQMRPointList* list = CurrentList();
    if (!list)
        return 0;
    return segmentLength(parsedLines(*list), iIndex, bNegative);
}

// Adds the segment to the running total in fLength and returns that total, not the segment. The
// caller has to clear fLength before a new measurement, as CalcSecLength does.
double TQMRCustomDrawList::lineLength(const ParsedLines& L, int iIndex, bool bNegative)
{
    fLength += segmentLength(L, iIndex, bNegative);
    fLengthString = resultText(fLength);
    return fLength;
}

// Each call adds to fLength again, so asking twice for the same index counts that segment twice.
// Without a current list the total stays and just its text is renewed.
double TQMRCustomDrawList::LineLength(int iIndex, bool bNegative)
{
    const TQMRPointList* list = CurrentList();
    if (!list) {
        fLengthString = resultText(fLength);
        return fLength;
    }
    return lineLength(parsedLines(*list), iIndex, bNegative);
}

// Counts positive and negative points alike: a negative point adds one and does not subtract. The
// return value is 1 whatever the count.
int TQMRCustomDrawList::CalcCount()
{
    int n = 0;
    if (const TQMRPointList* list = CurrentList()) {
        for (const int a : parsedLines(*list).actions) {
            const TFigureRole role = FigureTraitsOf(a).Role;
            if (role == TFigureRole::Point || role == TFigureRole::NegPoint)
                ++n;
        }
    }
    fCount = n;
    fCountString = QString::number(n);
    return 1;
}

// Measures separate runs of segments and reports each segment by itself when fPrintMeasure is set.
// The count covers the start and each following line point, so a start with two segments counts 3.
// The result is 2 for a single line or once a start has been met, otherwise 1.
int TQMRCustomDrawList::CalcSecLength()
{
    checkResolution();
    fLength = 0;
    fSegmentString.clear();
    const TQMRPointList* list = CurrentList();
    // An empty set that outlives the call lets L be a reference in both cases, so the parsed lines
    // are not copied.
    static const ParsedLines kNoLines;
    const ParsedLines& L = list ? parsedLines(*list) : kNoLines;
    const int count = static_cast<int>(L.size());
    int result = count == 1 ? 2 : 1;
    int n = 0;
    if (count >= 2) {
        TQMRRealPoint runStart;
        bool negative = false;
        for (int i = 0; i < count; ++i) {
            const ParsedLine p = L[static_cast<std::size_t>(i)];
            const TFigureStep s = FigureStepOf(i, p.action, p.point);
            if (s.Role == TFigureRole::Start) {
                runStart = p.point;
                result = 2;
                ++n;
                // The sign is set by the start of a run and holds for its segments until the next
                // start.
                negative = s.Negative;
            } else if (s.Role == TFigureRole::LineTo) {
                lineLength(L, i, negative);
                if (fPrintMeasure) {
                    fSubTotalString = fSegmentString;
                    // The position lies halfway between the start of the run and the current
                    // point, not the middle of the segment. In the run (0,0), (4,0), (4,6) the
                    // second segment is reported at (2,3).
                    fAveCoord = TQMRRealPoint{(runStart.X + p.point.X) / 2, (runStart.Y + p.point.Y) / 2};
                    if (OnSubCalculation)
                        OnSubCalculation(this);
                }
                ++n;
            }
        }
    }
    fCount = n;
    fCountString = QString::number(n);
    fLengthString = resultText(fLength);
    return result;
}

// Gives the length around the circle through lines i - 2, i - 1 and i. With one scale this is the
// usual formula; with two scales a circle is stretched differently in each direction, so its
// chords are added up through DualDistance. RoundLength is not applied here.
double TQMRCustomDrawList::circumference(const ParsedLines& L, int i, bool negative)
{
    if (i < 2)
        return 0;
    RCircle c;
    CircleEquation(1, lineRXY(L, i - 2), lineRXY(L, i - 1), lineRXY(L, i), c);
    // Three collinear (or coincident) points have no circle: nothing to add.
    if (GetGeomError() != 0)
        return 0;
    double v = 0;
    if (!DualScale()) {
        v = fAdjFactor * kTwoPi * c.Radius;
    } else {
        RXYCoord prev{c.X + c.Radius, c.Y};
        // The 180 chords of 2 degrees make one full turn. The last angle reduces to about 0, which
        // brings the path back to its first point.
        for (int k = 1; k <= 180; ++k) {
            const double a = reduceAngle(k * kTwoDegrees);
            const RXYCoord p{c.X + c.Radius * std::cos(a), c.Y + c.Radius * std::sin(a)};
            v += DualDistance(prev, p);
            prev = p;
        }
    }
    // In an area cell the length stays positive even for a negative figure.
    if (negative && TabletAction() != taArea)
        v = -v;
    return v;
}

// Gives the length of the arc from line i - 2 through line i - 1 to line i, without RoundLength.
// The middle point decides which of the two ways round the circle is meant. The segment text is
// cleared first, because an arc leaves none of its own.
double TQMRCustomDrawList::arcLength(const ParsedLines& L, int i, bool negative)
{
    fSegmentString.clear();
    if (i < 2)
        return 0;
    const RXYCoord P1 = lineRXY(L, i - 2);
    const RXYCoord P2 = lineRXY(L, i - 1);
    const RXYCoord P3 = lineRXY(L, i);
    RCircle c;
    CircleEquation(1, P1, P2, P3, c);
    if (GetGeomError() != 0)
        return 0;
    const double a1 = VectorAngle(2, c, P1);
    const double a2 = VectorAngle(2, c, P2);
    const double a3 = VectorAngle(2, c, P3);
    // The sweep from P1 through P2 to P3, and its direction.
    double sweep = 0;
    bool counterClockwise = true;
    // The arc runs counterclockwise if the middle angle lies between the ends. With angles 0.5, 1
    // and 2 the sweep is 1.5; with 0.5, 3 and 2 the arc goes the other way through zero, and the
    // sweep is 0.5 - 2 plus a full turn, about 4.783.
    if (a3 > a1) {
        if (a1 <= a2 && a2 <= a3) {
            sweep = a3 - a1;
        } else {
            sweep = a1 - a3 + kTwoPi;
            counterClockwise = false;
        }
    } else if (a3 <= a2 && a2 <= a1) {
        sweep = a1 - a3;
        counterClockwise = false;
    } else {
        // Here the arc passes zero counterclockwise. Angles 6, 0.1 and 0.5 give 0.5 - 6 plus a
        // full turn, about 0.783.
        sweep = a3 - a1 + kTwoPi;
    }
    double v = 0;
    if (!DualScale()) {
        v = fAdjFactor * sweep * c.Radius;
    } else {
        const double step = counterClockwise ? kTwoDegrees : -kTwoDegrees;
        // Only whole steps are walked in the loop, and the chord to P3 after it covers what is
        // left. A sweep of 5 degrees makes two chords of 2 degrees and a last one of 1 degree.
        const auto steps = platform::Trunc(sweep / kTwoDegrees);
        RXYCoord prev = P1;
        for (std::int64_t k = 1; k <= steps; ++k) {
            // Each angle is worked out from a1 and not from the angle before it, so rounding
            // errors do not build up along the arc.
            const double a = reduceAngle(a1 + static_cast<double>(k) * step);
            const RXYCoord p{c.X + c.Radius * std::cos(a), c.Y + c.Radius * std::sin(a)};
            v += DualDistance(prev, p);
            prev = p;
        }
        v += DualDistance(prev, P3);
    }
    if (negative && TabletAction() != taArea)
        v = -v;
    return v;
}

// Adds up the pieces of a figure in fSubTotal and moves them to fLength when the figure ends, so a
// report covers a whole figure and not one segment as in CalcSecLength. The result is 1 for an
// empty list and 2 otherwise.
int TQMRCustomDrawList::CalcContLength()
{
    checkResolution();
    fLength = 0;
    fSubTotal = 0;
    int count = 0;
    int segs = 0;
    bool negative = false;
    const TQMRPointList* list = CurrentList();
    static const ParsedLines kNoLines;
    const ParsedLines& L = list ? parsedLines(*list) : kNoLines;
    const int lines = static_cast<int>(L.size());

    // Moves the subtotal into the total and makes ready for the next figure. The handler is called
    // before fSubTotal is cleared, so it still sees the value of this figure. The reported
    // position is the middle between line iLast and the line before it.
    const auto flush = [&](int iLast) {
        fLength += fSubTotal;
        if (fPrintMeasure) {
            fSubTotalString = resultText(fSubTotal);
            FigureBox box;
            for (int k : {iLast, iLast - 1}) {
                if (k >= 0 && k < lines)
                    box.widen(L[static_cast<std::size_t>(k)].point);
            }
            fAveCoord = TQMRRealPoint{(box.MinX + box.MaxX) / 2, (box.MinY + box.MaxY) / 2};
            if (OnSubCalculation)
                OnSubCalculation(this);
        }
        fSubTotal = 0;
        segs = 0;
    };

    if (lines > 0) {
        segs = 1;
        const bool areaCell = TabletAction() == taArea;
        for (int i = 0; i < lines; ++i) {
            const ParsedLine p = L[static_cast<std::size_t>(i)];
            const TFigureStep s = FigureStepOf(i, p.action, p.point);
            switch (s.Role) {
            case TFigureRole::Start:
                if (segs > 1) {
                    flush(i - 1);
                    segs = 1;
                }
                ++count;
                // In an area cell a negative figure adds its length like a positive one.
                negative = s.Negative && !areaCell;
                break;
            case TFigureRole::LineTo:
                fSubTotal += segmentLength(L, i, negative);
                ++segs;
                ++count;
                break;
            case TFigureRole::Close:
                fSubTotal += segmentLength(L, i, negative);
                if (segs > 1)
                    flush(i - 1);
                ++count;
                break;
            case TFigureRole::ArcEnd:
                fSubTotal += arcLength(L, i, negative);
                // Raising segs by 3 makes an arc enough by itself for the tests on segs > 1, even
                // straight after a flush has set segs to 0.
                segs += 3;
                break;
            case TFigureRole::CircleStart:
            case TFigureRole::RectStart:
                if (segs > 1)
                    flush(i - 1);
                negative = s.Negative && !areaCell;
                break;
            case TFigureRole::CircleEnd:
                fSubTotal = circumference(L, i, negative);
                flush(i);
                count += 3;
                // circumference does not write fSegmentString, so the text of an earlier segment
                // would otherwise remain.
                fSegmentString.clear();
                break;
            case TFigureRole::RectEnd: {
                const bool neg = negative && !areaCell;
                // The three lines are corners in order, which gives two neighbouring sides, and
                // each stands for its opposite side as well. Sides of 3 and 5 make 16. Each side
                // is rounded by segmentLength before it is doubled.
                fSubTotal = 2 * segmentLength(L, i, neg) + 2 * segmentLength(L, i - 1, neg);
                flush(i);
                count += 3;
                break;
            }
            default:
                break;
            }
        }
        // An open figure at the end of the list has no later line to end it, so it is added here.
        // A subtotal of 0 gives no report.
        if (segs > 0 && fSubTotal != 0)
            flush(lines - 1);
    }
    fCount = count;
    fCountString = QString::number(count);
    fLengthString = platform::FloatToStrFixed(fLength, 2);
    return lines == 0 ? 1 : 2;
}

// ---------------------------------------------------------------------------
// Areas

double TQMRCustomDrawList::drawingAreaToReal(double value) const
{
    // An area spans both directions, so it is divided by both resolutions. The same reason makes
    // the unit conversion below work per axis.
    value /= fXRes * fYRes;
    const TAXIS& ax = fXAxis ? *fXAxis : fAxisX;
    const TAXIS& ay = fYAxis ? *fYAxis : fAxisY;
    const int u = Units();
    if (u == 1 || u == 3) {
        // The factor 2.54 is applied once for each axis that needs it. When both do, the area is
        // divided by 6.4516, so 64.516 becomes 10; when one axis already has the wanted units, it
        // is divided by 2.54 alone.
        if (ax.axUnits == 2)
            value /= 2.54;
        if (ay.axUnits == 2)
            value /= 2.54;
    } else if (u == 2) {
        if (ax.axUnits == 1)
            value *= 2.54;
        if (ay.axUnits == 1)
            value *= 2.54;
    }
    return round4(value);
}

// Publishes one figure's area with the scale factors applied, and does nothing unless
// fPrintMeasure is set. Pass the value without those factors, since they are multiplied in here.
// realUnits tells that the value needs no drawingAreaToReal. The box is emptied afterwards so that
// the next figure starts afresh.
void TQMRCustomDrawList::reportAreaFigure(double value, bool realUnits, FigureBox& box)
{
    if (!fPrintMeasure)
        return;
    fSubTotal = fAdjFactor * fAdjFactorY * value;
    fSubTotalString = resultText(realUnits ? fSubTotal : drawingAreaToReal(fSubTotal));
    fAveCoord = TQMRRealPoint{(box.MinX + box.MaxX) / 2, (box.MinY + box.MaxY) / 2};
    if (OnSubCalculation)
        OnSubCalculation(this);
    box.reset();
}

// Returns the updated polygon, now stored in c.figures, or null when figurePolygon must build it
// anew. It needs the change log of the latest parsedLines call for these same lines.
TQMRCustomDrawList::FigurePolygon* TQMRCustomDrawList::editedFigure(const ParsedLines& L, int first, int last)
{
    // The polygon of the same lines before a few of them changed, with no
    // arc and no edge passed over (one edge per pair of points, none added
    // to close it): the changed points and their edges are put in place
    // and only the changed edges tested again. The polygon and its edges
    // come out as a new build would give them.
    LineCache& c = *fLineCache;
    constexpr std::size_t kFewLines = 16;
    if (c.changedMany || c.changed.size() > kFewLines)
        return nullptr;
    const auto found = std::find_if(c.previous.begin(), c.previous.end(), [&](const FigurePolygon& p) {
        return p.first == first && p.last == last && p.plain && p.edgesByPoint && p.tolerance == GKernel.Tolerance
               && p.count == last - first + 1 && p.edges.size() == static_cast<std::size_t>(p.count) - 1
               && p.edges.size() > 2 && p.poly.size() == static_cast<std::size_t>(p.count) + 1;
    });
    if (found == c.previous.end())
        return nullptr;
    FigurePolygon& f = *found;
    const int count = f.count;
    // The changed points are gathered before anything is written. If an arc action turns up, the
    // kept figure is still whole and can serve figurePolygon as a basis.
    std::vector<int> points;
    for (const int j : c.changed) {
        if (j < first || j > last)
            continue;
        const int action = L.actions[static_cast<std::size_t>(j)];
        if (action == daArc2 || action == daArc3)
            return nullptr;
        points.push_back(j - first + 1);
    }
    // A failed update leaves the polygon matching no later figure.
    const auto fail = [&]() -> FigurePolygon* {
        // By now points or edges may have been partly overwritten, so the entry must not be
        // compared with again.
        c.previous.erase(found);
        return nullptr;
    };
    std::vector<int> edgesAt;
    bool ends = false;
    for (const int k : points) {
        const TQMRRealPoint& point = L.points[static_cast<std::size_t>(first + k - 1)];
        f.poly[static_cast<std::size_t>(k)].Coord = RXYCoord{point.X, point.Y};
        // Edge e joins points e + 1 and e + 2.
        for (const int e : {k - 2, k - 1}) {
            if (e >= 0 && e < count - 1)
                edgesAt.push_back(e);
        }
        ends = ends || k == 1 || k == count;
    }
    // Two neighbouring changed points name the edge between them twice, so duplicates are removed.
    // The sorted order carries over to changed, which the binary search in isChanged requires.
    std::sort(edgesAt.begin(), edgesAt.end());
    edgesAt.erase(std::unique(edgesAt.begin(), edgesAt.end()), edgesAt.end());
    std::vector<int> changed;
    TLineArray old;
    for (const int e : edgesAt) {
        const TPolyArrayEntry& a = f.poly[static_cast<std::size_t>(e) + 1];
        const TPolyArrayEntry& b = f.poly[static_cast<std::size_t>(e) + 2];
        // Two neighbouring points that coincide no longer make an edge of their own, which breaks
        // the rule that edge e joins points e + 1 and e + 2. The figure has to be built again.
        if (SamePolyPoint(a, b))
            return fail();
        const TQMRLine edge{TQMRRealPoint{a.Coord.X, a.Coord.Y}, TQMRRealPoint{b.Coord.X, b.Coord.Y}};
        // old receives the former edge in the same order as changed receives its number, and
        // UpdateEdgeIndex is given both. An edge that comes out the same needs no new test.
        if (!SameEdge(edge, f.edges[static_cast<std::size_t>(e)])) {
            old.push_back(f.edges[static_cast<std::size_t>(e)]);
            f.edges[static_cast<std::size_t>(e)] = edge;
            changed.push_back(e);
        }
    }
    // If an end point moved, the last edge must still finish where the first one begins. Otherwise
    // the outline would need a closing edge that this layout does not have.
    if (ends && !SameRealPoint(f.edges.back().pt1, f.edges.front().pt0))
        return fail();
    // The stored area stays valid when none of the changed lines belong to this figure.
    if (!points.empty())
        f.measured = false;
    // An index that exists already is brought in line with the new edges before any meeting test
    // uses it. A figure without one gets it below, built from edges that are already up to date.
    if (f.indexed)
        UpdateEdgeIndex(f.edges, changed, old, f.index);
    const auto isChanged = [&](int k) { return std::binary_search(changed.begin(), changed.end(), k); };
    if (changed.empty()) {
        // The outline is as it was.
    } else if (f.simple) {
        if (!f.indexed) {
            BuildEdgeIndex(f.edges, f.index);
            f.indexed = true;
        }
        f.simple = !ChangedEdgeMeets(f.edges, f.index, changed, f.meetI, f.meetJ);
    } else if (f.meetI >= 0 && !isChanged(f.meetI) && !isChanged(f.meetJ)) {
        // The pair that met still meets.
    } else {
        // The pair known to meet has itself changed, and other pairs may have met unnoticed, so
        // all edges are tested again.
        f.simple = !AnyEdgePairMeets(f.edges, f.meetI, f.meetJ);
    }
    if (f.simple) {
        f.meetI = -1;
        f.meetJ = -1;
    }
    // f refers to the entry in previous, so it has to be moved out before that entry is erased.
    c.figures.push_back(std::move(f));
    c.previous.erase(found);
    return &c.figures.back();
}

// Looks first for a figure already made from the current lines, then for one that can be edited in
// place, and builds a new one last. The result refers into c.figures; areaPolygon is done with it
// before the next figure is added.
TQMRCustomDrawList::FigurePolygon& TQMRCustomDrawList::figurePolygon(const ParsedLines& L, int first, int last)
{
    // Unchanged lines give the same polygon: the one built by the last
    // calculation stands, with its self-intersection answer.
    LineCache& c = *fLineCache;
    // Which points coincide and which edges meet depends on the kernel's tolerance, so nothing
    // kept under another tolerance can be used.
    if (c.tolerance != GKernel.Tolerance) {
        c.figures.clear();
        c.previous.clear();
        c.tolerance = GKernel.Tolerance;
    }
    for (FigurePolygon& f : c.figures) {
        if (f.first == first && f.last == last)
            return f;
    }
    if (FigurePolygon* edited = editedFigure(L, first, last))
        return *edited;
    FigurePolygon f;
    f.first = first;
    f.last = last;
    TNewPolyArray& poly = f.poly;
    for (FigurePolygon& p : c.previous) {
        if (p.poly.capacity() > poly.capacity())
            std::swap(p.poly, poly);
    }
    poly.clear();
    f.edges = std::move(c.spareEdges);
    poly.reserve(static_cast<std::size_t>(std::max(0, last - first)) + 2);
    // Slot 0 is a filler, because the polygon's points are numbered from 1. next is the number of
    // the coming point, so the count at the end is next - 1.
    poly.resize(1);
    int next = 1;
    TQMRRealPoint mid;
    f.plain = true;
    for (int j = first; j <= last; ++j) {
        const int action = L.actions[static_cast<std::size_t>(j)];
        const TQMRRealPoint& point = L.points[static_cast<std::size_t>(j)];
        // The middle point of an arc is held back until its end arrives, and the arc is then
        // expanded from the last point in the polygon. An arc end with no point before it is taken
        // as an ordinary point.
        if (action == daArc2) {
            mid = point;
            f.plain = false;
        } else if (action == daArc3 && next > 1) {
            f.plain = false;
            AddArcPoints(poly, next, poly[static_cast<std::size_t>(next) - 1].Coord, toRXY(mid), toRXY(point));
        } else {
            poly.emplace_back().Coord = RXYCoord{point.X, point.Y};
            ++next;
        }
    }
    f.count = next - 1;
    f.tolerance = GKernel.Tolerance;
    // As IsSimplePolygon, but a figure edited in a few edges since the last
    // calculation starts from the answer found then: a simple outline stays
    // simple unless a changed edge meets another, a pair that met and is
    // unchanged still meets. (The box margin only passes over pairs that
    // cannot meet, so a pair of unchanged edges meets or not whatever the
    // other edges are.)
    const TLineArray& edges = f.edges;
    // With two edges or fewer no test for crossings is made.
    if (BuildEdgeList(f.edges, poly, f.count) <= 2) {
        f.simple = true;
    } else {
        // Records whether edge k really joins points k + 1 and k + 2, checked edge by edge.
        // editedFigure may patch the polygon only when this holds.
        if (f.plain && edges.size() == static_cast<std::size_t>(f.count) - 1) {
            f.edgesByPoint = true;
            for (std::size_t k = 0; k < edges.size() && f.edgesByPoint; ++k) {
                const RXYCoord& a = poly[k + 1].Coord;
                const RXYCoord& b = poly[k + 2].Coord;
                const TQMRLine byPoint{TQMRRealPoint{a.X, a.Y}, TQMRRealPoint{b.X, b.Y}};
                f.edgesByPoint = SameEdge(edges[k], byPoint);
            }
        }
        FigurePolygon* basis = nullptr;
        // A figure with the same number of edges can serve for comparison even if its line range
        // has moved, as when lines were added before it. One with exactly the same range is
        // preferred when there is one.
        for (FigurePolygon& p : c.previous) {
            if (p.tolerance == f.tolerance && p.edges.size() == edges.size()
                && (basis == nullptr || (p.first == first && p.last == last)))
                basis = &p;
        }
        constexpr std::size_t kFewEdges = 16;
        std::vector<int> changed;
        for (std::size_t k = 0; basis != nullptr && k < edges.size(); ++k) {
            // Edges are compared by position, so the numbers in changed come out in rising order,
            // as the binary search needs. At the seventeenth difference the basis is given up,
            // which ends the loop and leads to the full test.
            if (!SameEdge(edges[k], basis->edges[k])) {
                changed.push_back(static_cast<int>(k));
                if (changed.size() > kFewEdges)
                    basis = nullptr;
            }
        }
        const auto isChanged = [&](int k) { return std::binary_search(changed.begin(), changed.end(), k); };
        if (basis != nullptr && basis->simple) {
            f.simple = !ChangedEdgeMeets(edges, changed, f.meetI, f.meetJ);
        } else if (basis != nullptr && basis->meetI >= 0 && !isChanged(basis->meetI) && !isChanged(basis->meetJ)) {
            f.simple = false;
            f.meetI = basis->meetI;
            f.meetJ = basis->meetJ;
        } else {
            f.simple = !AnyEdgePairMeets(edges, f.meetI, f.meetJ);
        }
        // The edges of the figure this one replaces are read no more.
        if (basis != nullptr)
            c.spareEdges = std::move(basis->edges);
    }
    c.figures.push_back(std::move(f));
    return c.figures.back();
}

// Measures the figure in lines first to last and returns its signed area without the scale
// factors. n is the caller's count of points and serves only for the size limit. A figure whose
// edges meet sets FComplexAreaDetected, is reported as 0 and adds 0.
double TQMRCustomDrawList::areaPolygon(const ParsedLines& L, int first, int n, int last, bool ShowErrors,
                                       FigureBox& box)
{
    // The limit is tested before the polygon is built, so a figure that is too large costs no
    // crossing test. 10000 points are still measured and 10001 are not.
    if (n > kMaxAreaPoints) {
        raiseCalcMessage(QStringLiteral("Area Calculation"),
                         QStringLiteral("Too many points (%1) to calculate area. Break area into several sub areas.")
                             .arg(n));
        return 0;
    }
    FigurePolygon& figure = figurePolygon(L, first, last);
    if (!figure.simple) {
        FComplexAreaDetected = true;
        reportAreaFigure(0, true, box);
        return 0;
    }
    if (!figure.measured) {
        // The area and its error code are stored together, so a figure taken from the cache gives
        // the same answer without calling the kernel again.
        figure.area = AreaPolyN(figure.poly, figure.count);
        figure.areaError = GetGeomError();
        figure.measured = true;
    }
    double value = figure.area;
    // The stored area leaves out the sign of the figure. It is taken from the first line each
    // time, so a change of that action alone needs no new measurement.
    if (L[static_cast<std::size_t>(first)].action == daNegMove)
        value = -value;
    // A figure with an error adds 0 to the total in either case. ShowErrors only decides whether a
    // message is raised.
    if (const int err = figure.areaError; err != 0) {
        value = 0;
        if (ShowErrors) {
            QString text;
            if (err == 41)
                text = QStringLiteral("Not enough points to calculate area.");
            else if (err == 62)
                text = QStringLiteral("Area not closed - can't calculate area.");
            else
                text = QStringLiteral("Unknown error - %1.").arg(err);
            raiseCalcMessage(QStringLiteral("Area Error"), text);
        }
    } else {
        reportAreaFigure(value, false, box);
    }
    // Polygon points come straight from L.points, so their area still has to be converted.
    // areaRectangle and areaCircle read their points through lineRXY and return their values
    // unconverted.
    return drawingAreaToReal(value);
}

// Three corners in order span half the rectangle, so the area of their triangle is doubled.
// Corners (0,0), (4,0) and (4,3) give 6 and then 12. Without three lines from first on, the result
// is 0.
double TQMRCustomDrawList::areaRectangle(const ParsedLines& L, int first, FigureBox& box)
{
    if (first < 0 || first + 2 >= static_cast<int>(L.size()))
        return 0;
    const RXYCoord P1 = lineRXY(L, first);
    TNewPolyArray poly(5);
    poly[1].Coord = P1;
    poly[2].Coord = lineRXY(L, first + 1);
    poly[3].Coord = lineRXY(L, first + 2);
    poly[4].Coord = P1;
    double value = AreaPolyN(poly, 4) * 2;
    if (L[static_cast<std::size_t>(first)].action != daRect1)
        value = -value;
    if (GetGeomError() != 0) {
        value = 0;
    } else {
        box.reset();
        // The first and third points are opposite corners, so the middle of their box is the
        // centre of the rectangle. In the example that is (2, 1.5).
        box.widen(L[static_cast<std::size_t>(first)].point);
        box.widen(L[static_cast<std::size_t>(first) + 2].point);
    }
    reportAreaFigure(value, true, box);
    return value;
}

// Takes the radius from the circle through three lines starting at first. The reported position is
// the middle of the box around those three points, which need not be the centre of the circle.
double TQMRCustomDrawList::areaCircle(const ParsedLines& L, int first, FigureBox& box)
{
    if (first < 0 || first + 2 >= static_cast<int>(L.size()))
        return 0;
    RCircle c;
    CircleEquation(1, lineRXY(L, first), lineRXY(L, first + 1), lineRXY(L, first + 2), c);
    double value = 0;
    // Three collinear (or coincident) points have no circle: the figure
    // counts 0, whatever the record holds.
    if (GetGeomError() == 0)
        value = c.Radius * c.Radius * std::numbers::pi;
    if (L[static_cast<std::size_t>(first)].action != daCircle1)
        value = -value;
    box.reset();
    for (int k = first; k <= first + 2; ++k)
        box.widen(L[static_cast<std::size_t>(k)].point);
    reportAreaFigure(value, true, box);
    return value;
}

// Walks the lines once, with start as the first line of the open figure and n as its points so
// far, and hands each figure over when a start, a close or the end of the list completes it. The
// result is 2 for one or two lines and 1 otherwise.
int TQMRCustomDrawList::CalcArea(bool ShowErrors)
{
    FComplexAreaDetected = false;
    checkResolution();
    FigureBox box;
    const TQMRPointList* list = CurrentList();
    static const ParsedLines kNoLines;
    const ParsedLines& L = list ? parsedLines(*list) : kNoLines;
    const int lines = static_cast<int>(L.size());
    int result = 1;
    if (lines < 3) {
        // Nothing to measure: no value is left from an earlier cell.
        fArea = 0;
        result = lines == 0 ? 1 : 2;
    } else {
        int start = 0;
        int n = 0;
        fArea = 0;
        const int* actions = L.actions.data();
        const std::uint64_t special = areaSpecialBits();
        for (int i = 0; i < lines; ++i) {
            // Runs of plain points (the bulk of a large figure) only count.
            if (!fPrintMeasure) {
                while (i < lines && isPlainAreaPoint(actions[i], special)) {
                    ++n;
                    ++i;
                }
                if (i == lines)
                    break;
            }
            const ParsedLine p = L[static_cast<std::size_t>(i)];
            const TFigureStep s = FigureStepOf(i, p.action, p.point);
            switch (s.Role) {
            case TFigureRole::Start:
            case TFigureRole::CircleStart:
            case TFigureRole::RectStart:
                // A new start also ends an open figure, which then reaches up to the line before.
                // The start line is itself the first point of the new figure, hence n = 1.
                if (n > 0)
                    fArea += areaPolygon(L, start, n, i - 1, ShowErrors, box);
                start = i;
                box.reset();
                if (fPrintMeasure)
                    box.widen(p.point);
                n = 1;
                break;
            case TFigureRole::Close:
                if (n > 0) {
                    // The closing line belongs to the polygon and is counted as one more point.
                    // Points that follow without a start of their own gather as a figure from line
                    // i + 1.
                    fArea += areaPolygon(L, start, n + 1, i, ShowErrors, box);
                    start = i + 1;
                    n = 0;
                }
                break;
            case TFigureRole::ArcEnd:
                if (i >= 2) {
                    // The points an arc expands to are added here so that the size limit takes
                    // account of them. The polygon's actual point count is worked out later in
                    // figurePolygon.
                    n += lineArcSteps(L, i);
                    if (fPrintMeasure)
                        box.widen(p.point);
                }
                break;
            case TFigureRole::CircleEnd:
                // The end line is not yet counted, so a complete circle has exactly its start and
                // one further point in n. areaCircle then reads the three lines from start on;
                // rectangles follow the same rule.
                if (n == 2) {
                    fArea += areaCircle(L, start, box);
                    start = i + 1;
                    n = 0;
                } else {
                    raiseCalcMessage(QStringLiteral("Circle Error"),
                                     QStringLiteral("Trying to calculate circle area with %1 points.").arg(n));
                }
                break;
            case TFigureRole::RectEnd:
                if (n == 2) {
                    fArea += areaRectangle(L, start, box);
                    start = i + 1;
                    n = 0;
                } else {
                    raiseCalcMessage(QStringLiteral("Rectangle Error"),
                                     QStringLiteral("Trying to calculate rectangle area with %1 points.").arg(n));
                }
                break;
            default:
                // A markup line cuts off the points gathered so far without measuring them, and
                // gathering begins again on the next line.
                if (s.Markup) {
                    start = i + 1;
                    n = 0;
                } else {
                    if (fPrintMeasure)
                        box.widen(p.point);
                    ++n;
                }
                break;
            }
        }
        // A last figure without a closing line is measured too, provided it has at least three
        // points.
        if (n > 2)
            fArea += areaPolygon(L, start, n, lines - 1, ShowErrors, box);
        // The figures return their areas without the scale factors, so these are applied once to
        // the sum. reportAreaFigure multiplies them in separately for the reported values.
        fArea = fAdjFactor * fAdjFactorY * fArea;
    }
    fAreaString = resultText(fArea);
    return result;
}

// ---------------------------------------------------------------------------
// Arcs of the current list

void TQMRCustomDrawList::LineArcParameters(int iIndex, RCircle& Circle, int& N, double& StartAngle,
                                           double& EndAngle, double& Sweep, RXYCoord& P1, RXYCoord& P2,
                                           RXYCoord& P3) const
{
    const TQMRPointList* list = CurrentList();
    // iIndex is the last of the arc's three lines, so it must be at least 2. An index out of
    // range, or no current list, throws before any output is written.
    if (!list || iIndex < 2 || iIndex >= list->Count())
        throw eCellRefException(QStringLiteral("Invalid Point List index"));
    const ParsedLines& L = parsedLines(*list);
    P1 = lineRXY(L, iIndex - 2);
    P2 = lineRXY(L, iIndex - 1);
    P3 = lineRXY(L, iIndex);
    ArcParameters(Circle, N, StartAngle, EndAngle, Sweep, P1, P2, P3);
}

void TQMRCustomDrawList::LineArcSteps(int iIndex, RCircle& Circle, int& N, double& StartAngle, double& Step,
                                      RXYCoord& P1, RXYCoord& P2, RXYCoord& P3) const
{
    double endAngle = 0;
    double sweep = 0;
    LineArcParameters(iIndex, Circle, N, StartAngle, endAngle, sweep, P1, P2, P3);
    // N points have N - 1 steps between them: a sweep of 1.8 with 10 points gives steps of 0.2. A
    // radius of -1 marks points without a circle, and Step then keeps the value the caller gave
    // it.
    if (Circle.Radius != -1)
        Step = sweep / (N - 1);
}

// Works on lines that are already parsed, so CalcArea can call it inside its loop without fetching
// them again. There is no index check: the caller must make sure that iIndex is at least 2 and
// within L.
int TQMRCustomDrawList::lineArcSteps(const ParsedLines& L, int iIndex) const
{
    RCircle circle;
    int n = 0;
    double start = 0;
    double end = 0;
    double sweep = 0;
    ArcParameters(circle, n, start, end, sweep, lineRXY(L, iIndex - 2), lineRXY(L, iIndex - 1), lineRXY(L, iIndex));
    return n;
}

// Gives just the number of points for an arc of the current list. It goes through the checked
// version, so a bad index throws.
int TQMRCustomDrawList::LineArcSteps(int iIndex) const
{
    RCircle circle;
    int n = 0;
    double start = 0;
    double step = 0;
    RXYCoord p1;
    RXYCoord p2;
    RXYCoord p3;
    LineArcSteps(iIndex, circle, n, start, step, p1, p2, p3);
    return n;
}
