#include "takeoff_model/point_list.h"
#include "takeoff_model/fast_number.h"

#include "foundation/geometry.h"
#include "takeoff_model/record_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const QString kInvalidIndex = QStringLiteral("Invalid Point List index");

// Per-action figure rules.
enum Flag : unsigned {
    fStart = 1u << 0,   // begins a figure
    fEnd = 1u << 1,     // last line of a complete figure
    fOpen = 1u << 2,    // first line of a figure still being built
    fNoBox = 1u << 3,   // skipped by GetMinMax
    fSeg = 1u << 4,     // may end a segment
    // The two sets of markup actions. fMarkup, comments and polygon
    // highlights, is what counting, deleting the last line and printing
    // treat as markup: it was fixed before cells could hold arrows and
    // centre-radius highlights, and the counts stored with cells (the lines
    // that are not markup) depend on it, so it stays as it is. fAnnotation,
    // fMarkup plus the arrows and the centre-radius circles, is every line
    // the annotation painter reads when a cell is painted on screen.
    fMarkup = 1u << 5,
    fAnnotation = 1u << 6,
    // The lines of a comment: its anchor, text, font and end lines, which
    // deleting a comment removes together.
    fComment = 1u << 7,
};

using X = TLineExtent;

struct ActionInfo {
    unsigned flags;
    // The lines DeletePoint removes with a line of this action, and the
    // lines picked with it under the mouse (PickedFigureLines). The two
    // differ for comments, which are picked by their first line alone (their
    // text and font lines are no points to pick) and deleted as an item, and
    // for taken-off points, which are deleted but not picked.
    TLineExtent del;
    TLineExtent pick;
    const char* suffix;
    TFigureRole role;
    bool negative; // starts a figure that is taken off
};

using R = TFigureRole;

constexpr ActionInfo kActions[TDrawActionCount] = {
    /* daNone           */ {fEnd | fNoBox, X::Line, X::Line, " - Other", R::None, false},
    /* daMove           */ {fStart | fOpen | fSeg, X::Figure, X::Figure, " - Move", R::Start, false},
    /* daPoint          */ {fStart | fSeg, X::Line, X::Line, " - Other", R::Point, false},
    /* daLine           */ {fSeg, X::Figure, X::Figure, " - Line", R::LineTo, false},
    /* daClose          */ {fEnd | fSeg, X::Figure, X::Figure, " - Other", R::Close, false},
    /* daNegMove        */ {fStart | fOpen | fSeg, X::Figure, X::Figure, " - Move", R::Start, true},
    /* daArc2           */ {0, X::Figure, X::Figure, " - Arc 2", R::Middle, false},
    /* daArc3           */ {fSeg, X::Figure, X::Figure, " - Arc 3", R::ArcEnd, false},
    /* daCircle1        */ {fStart | fOpen, X::ThreeFromHere, X::ThreeFromHere, " - Circle 1", R::CircleStart, false},
    /* daCircle2        */ {0, X::ThreeFromPrev, X::ThreeFromPrev, " - Circle 2", R::Middle, false},
    /* daCircle3        */ {fEnd, X::ThreeFromPrev2, X::ThreeFromPrev2, " - Circle 3", R::CircleEnd, false},
    /* daRect1          */ {fStart | fOpen, X::ThreeFromHere, X::ThreeFromHere, " - Rectangle 1", R::RectStart, false},
    /* daRect2          */ {0, X::ThreeFromPrev, X::ThreeFromPrev, " - Rectangle 2", R::Middle, false},
    /* daRect3          */ {fEnd, X::ThreeFromPrev2, X::ThreeFromPrev2, " - Rectangle 3", R::RectEnd, false},
    /* daNegCircle1     */ {fStart | fOpen, X::ThreeFromHere, X::ThreeFromHere, " - Other", R::CircleStart, true},
    /* daNegRect1       */ {fStart | fOpen, X::ThreeFromHere, X::ThreeFromHere, " - Other", R::RectStart, true},
    /* daArc0           */ {0, X::Nothing, X::Nothing, " - Other", R::None, false},
    /* daCircle0        */ {0, X::Nothing, X::Nothing, " - Other", R::None, false},
    /* daRect0          */ {0, X::Nothing, X::Nothing, " - Other", R::None, false},
    /* daCloseArea      */ {0, X::Nothing, X::Nothing, " - Other", R::None, false},
    /* daAnnotateStart  */ {fStart | fMarkup | fAnnotation | fComment, X::Figure, X::Line, " - Other", R::Markup, false},
    /* daAnnotateLine   */ {fNoBox | fMarkup | fAnnotation | fComment, X::Figure, X::Nothing, " - Other", R::Markup, false},
    /* daAnnotateEnd    */ {fEnd | fNoBox | fMarkup | fAnnotation | fComment, X::Figure, X::Nothing, " - Other", R::Markup, false},
    /* daHighlightStart */ {fStart | fOpen | fSeg | fMarkup | fAnnotation, X::Figure, X::Figure, " - Highlight Start", R::HighlightStart, false},
    /* daHighlightLine  */ {fNoBox | fSeg | fMarkup | fAnnotation, X::Figure, X::Figure, " - Highlight Line", R::HighlightLine, false},
    /* daHighlightEnd   */ {fEnd | fNoBox | fSeg | fMarkup | fAnnotation, X::Figure, X::Figure, " - Highlight End", R::Markup, false},
    /* daNegPoint       */ {0, X::Line, X::Nothing, " - Other", R::NegPoint, false},
    /* daAnnotateFont   */ {fNoBox | fMarkup | fAnnotation | fComment, X::Nothing, X::Nothing, " - Other", R::Markup, false},
    /* daArrowStart     */ {fAnnotation, X::Nothing, X::Nothing, " - Arrow Start", R::Markup, false},
    /* daArrowPoint     */ {fAnnotation, X::Nothing, X::Nothing, " - Arrow Line", R::Markup, false},
    /* daArrowEnd       */ {fAnnotation, X::Nothing, X::Nothing, " - Arrow End", R::Markup, false},
    /* daCircleCtr      */ {fAnnotation, X::Nothing, X::Nothing, " - Other", R::Markup, false},
    /* daCircleRad      */ {fAnnotation, X::Nothing, X::Nothing, " - Other", R::Markup, false},
    /* daBez1           */ {0, X::Nothing, X::Nothing, " - Other", R::CurveControl, false},
    /* daBez2           */ {0, X::Nothing, X::Nothing, " - Bezier 2", R::CurveControl, false},
    /* daBez3           */ {0, X::Nothing, X::Nothing, " - Bezier 3", R::CurveControl, false},
    /* daBez4           */ {fEnd | fSeg, X::Nothing, X::Nothing, " - Bezier 4", R::CurveEnd, false},
};

bool known(TDrawAction a) { return static_cast<int>(a) < TDrawActionCount; }

unsigned flagsOf(TDrawAction a) { return known(a) ? kActions[a].flags : 0u; }

TLineExtent deleteExtentOf(TDrawAction a) { return known(a) ? kActions[a].del : TLineExtent::Nothing; }

// The position of the n-th comma (1-based) of a line, -1 when it has fewer.
qsizetype nthComma(const QString& s, int n)
{
    qsizetype p = -1;
    for (int k = 0; k < n; ++k) {
        p = s.indexOf(u',', p + 1);
        if (p < 0)
            return -1;
    }
    return p;
}

// The fields after the third of a point line, with their leading comma;
// empty for a line of three fields or fewer.
QString tailAfterThirdField(const QString& line)
{
    const qsizetype p = nthComma(line, 3);
    return p < 0 ? QString() : line.mid(p);
}

// General format with ten significant digits, scientific notation: the
// fall-back of the fixed coordinate format for values with more than ten
// integer digits ("1.23456789E10").
QString generalPrecision10(double v, QChar sep)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9e", v);
    // buf: "[-]d.ddddddddde[+-]xx"
    const QString s = QString::fromLatin1(buf);
    const qsizetype ePos = s.indexOf(u'e');
    QString mant = s.left(ePos);
    while (mant.endsWith(u'0'))
        mant.chop(1);
    if (mant.endsWith(u'.'))
        mant.chop(1);
    mant.replace(u'.', sep);
    return mant + u'E' + QString::number(std::atoi(buf + ePos + 1));
}

} // namespace

bool IsFigureStartAction(TDrawAction Action) { return (flagsOf(Action) & fStart) != 0; }
bool IsFigureEndAction(TDrawAction Action) { return (flagsOf(Action) & fEnd) != 0; }
bool IsOpenFigureAction(TDrawAction Action) { return (flagsOf(Action) & fOpen) != 0; }
bool IsSegmentAction(TDrawAction Action) { return (flagsOf(Action) & fSeg) != 0; }

TFigureRole FigureRoleOf(int Action)
{
    return Action >= 0 && Action < TDrawActionCount ? kActions[Action].role : TFigureRole::None;
}

TFigureTraits FigureTraitsOf(int Action)
{
    if (Action < 0 || Action >= TDrawActionCount)
        return {};
    const ActionInfo& info = kActions[Action];
    return {info.role, info.negative, (info.flags & fMarkup) != 0, (info.flags & fAnnotation) != 0};
}

TLineExtent PickExtentOf(int Action)
{
    return Action >= 0 && Action < TDrawActionCount ? kActions[Action].pick : TLineExtent::Nothing;
}

bool IsNegativeFigureStart(int Action)
{
    return Action >= 0 && Action < TDrawActionCount && kActions[Action].negative;
}

bool IsMarkupAction(int Action)
{
    return Action >= 0 && Action < TDrawActionCount && (kActions[Action].flags & fMarkup) != 0;
}

bool IsCommentAction(int Action)
{
    return Action >= 0 && Action < TDrawActionCount && (kActions[Action].flags & fComment) != 0;
}

bool IsAnnotationAction(int Action)
{
    return Action >= 0 && Action < TDrawActionCount && (kActions[Action].flags & fAnnotation) != 0;
}

QString DrawActionToStr(TDrawAction Action)
{
    return QString::fromLatin1(known(Action) ? kActions[Action].suffix : " - Other");
}

// ---------------------------------------------------------------------------

TQMRPointList::TQMRPointList() = default;

TQMRPointList::~TQMRPointList() { Clear(); }

void TQMRPointList::Clear()
{
    StringList::Clear();
    fPointIndex = -1;
    fPointCount = 0;
}

void TQMRPointList::Assign(const platform::StringList& Source)
{
    if (&Source == this)
        return;
    Clear();
    StringList::Assign(Source);
}

void TQMRPointList::Assign(const TQMRPointList& Source)
{
    if (&Source == this)
        return;
    fAction = Source.fAction;
    fPoint = Source.fPoint;
    fLocaleSettings = Source.fLocaleSettings;
    fParsed.revision = UINT64_MAX;
    Clear();
    StringList::Assign(Source);
}

void TQMRPointList::setText(const QString& text)
{
    Clear();
    StringList::setText(text);
}

QString TQMRPointList::CoordToStr(double Coord) const
{
    // A whole value is written as an integer. Whole values beyond the 64-bit
    // range take the fixed path below, which keeps their magnitude.
    if (std::isfinite(Coord) && Coord == std::trunc(Coord) && std::fabs(Coord) < 9.2e18)
        return QString::number(platform::Trunc(Coord));
    if (!std::isfinite(Coord))
        return platform::FloatToStrFixed(Coord, 3, fLocaleSettings);

    // Fixed with three decimals, at most ten significant digits: a value with
    // eight integer digits keeps two decimals' worth of digits, padded with
    // zeros to three; beyond ten integer digits the general format is used.
    const double a = std::fabs(Coord);
    int intDigits = 0;
    if (a >= 1) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.16e", a);
        const char* e = std::strchr(buf, 'e');
        intDigits = (e ? std::atoi(e + 1) : 0) + 1;
    }
    if (intDigits > 10)
        return generalPrecision10(Coord, fLocaleSettings.DecimalSeparator);
    const int decimals = std::min(3, 10 - intDigits);
    QString s = platform::FloatToStrFixed(Coord, decimals, fLocaleSettings);
    qsizetype sep = s.indexOf(fLocaleSettings.DecimalSeparator);
    const qsizetype intLen = (sep < 0 ? s.size() : sep) - (s.startsWith(u'-') ? 1 : 0);
    if (intLen > 10) // rounding carried into an eleventh digit
        return generalPrecision10(Coord, fLocaleSettings.DecimalSeparator);
    if (sep < 0) {
        s += fLocaleSettings.DecimalSeparator;
        sep = s.size() - 1;
    }
    const qsizetype have = s.size() - sep - 1;
    if (have < 3)
        s += QString(3 - have, u'0');
    return s;
}

double TQMRPointList::getCoord(const QString& sCoord) const
{
    return platform::StrToFloatDef(sCoord, 0.0, fLocaleSettings);
}

QString TQMRPointList::MakePointLine(TDrawAction AAction, const TQMRRealPoint& APoint) const
{
    return QString::number(static_cast<int>(AAction)) + u',' + CoordToStr(APoint.X) + u',' + CoordToStr(APoint.Y);
}

TQMRPointList::ParsedLine TQMRPointList::parseLine(int line) const { return parseText(Strings(line)); }

TQMRPointList::ParsedLine TQMRPointList::parseText(const QString& line) const
{
    // The first three fields, read in place; the digitizer's plain number
    // forms without building strings, anything else by the general readers.
    QStringView fields[3];
    QStringView rest(line);
    for (QStringView& field : fields) {
        const qsizetype comma = rest.indexOf(u',');
        field = comma < 0 ? rest : rest.left(comma);
        rest = comma < 0 ? QStringView() : rest.mid(comma + 1);
    }
    ParsedLine p;
    int action = 0;
    if (FastInt(fields[0], action))
        p.action = action >= 0 && action <= 255 ? static_cast<TDrawAction>(action) : daNone;
    else
        p.action = recordtext::ReadByteEnum<TDrawAction>(fields[0].toString(), daNone);
    const QChar sep = fLocaleSettings.DecimalSeparator;
    if (!FastCoord(fields[1], sep, p.point.X))
        p.point.X = getCoord(fields[1].toString());
    if (!FastCoord(fields[2], sep, p.point.Y))
        p.point.Y = getCoord(fields[2].toString());
    return p;
}

const std::vector<TQMRPointList::ParsedLine>& TQMRPointList::parsedLines() const
{
    ParsedCache& c = fParsed;
    if (c.revision == Revision())
        return c.parsed;
    const int n = Count();
    const std::size_t before = c.revision == UINT64_MAX ? 0 : c.lines.size();
    c.lines.resize(static_cast<std::size_t>(n));
    c.parsed.resize(static_cast<std::size_t>(n));
    c.from = c.revision;
    c.many = c.revision == UINT64_MAX;
    c.reparsed.clear();
    // More lines than this read again and the readers of the change log
    // read every line themselves.
    constexpr std::size_t kFewLines = 64;
    // Lines before the first changed one are as they were parsed; of the
    // others only those whose text is no longer the parsed one are read.
    for (int i = c.revision == UINT64_MAX ? 0 : std::min(FirstChangedLine(), n); i < n; ++i) {
        const QString& stored = Strings(i);
        QString& cached = c.lines[static_cast<std::size_t>(i)];
        if (static_cast<std::size_t>(i) < before && cached.size() == stored.size()
            && cached.constData() == stored.constData())
            continue;
        cached = stored;
        c.parsed[static_cast<std::size_t>(i)] = parseText(stored);
        if (!c.many) {
            if (c.reparsed.size() < kFewLines)
                c.reparsed.push_back(i);
            else
                c.many = true;
        }
    }
    MarkLinesSeen();
    c.revision = Revision();
    return c.parsed;
}

TDrawAction TQMRPointList::actionOf(int line) const
{
    const QString& text = Strings(line);
    const qsizetype comma = text.indexOf(u',');
    const qsizetype length = comma < 0 ? text.size() : comma;
    // The written form, one to three digits, read without a copy.
    if (length >= 1 && length <= 3) {
        int v = 0;
        qsizetype k = 0;
        for (; k < length && text[k] >= u'0' && text[k] <= u'9'; ++k)
            v = v * 10 + (text[k].unicode() - u'0');
        if (k == length)
            return v <= 255 ? static_cast<TDrawAction>(v) : daNone;
    }
    return recordtext::ReadByteEnum<TDrawAction>(text.left(length), daNone);
}

void TQMRPointList::ExtractPoint(int line)
{
    const ParsedLine p = parseLine(line);
    fAction = p.action;
    fPoint = p.point;
}

void TQMRPointList::UpdatePointString()
{
    const QString& old = Strings(fPointIndex); // the string list's error when none is current
    setStrings(fPointIndex, MakePointLine(fAction, fPoint) + tailAfterThirdField(old));
}

void TQMRPointList::setIndex(int n)
{
    if (n < -1 || n > Count() - 1)
        throw eCellRefException(kInvalidIndex);
    fPointIndex = n;
    if (n != -1)
        ExtractPoint(n);
}

void TQMRPointList::setAction(TDrawAction v)
{
    if (v == fAction)
        return;
    fAction = v;
    UpdatePointString();
}

void TQMRPointList::setRealPoint(const TQMRRealPoint& p)
{
    if (p.X == fPoint.X && p.Y == fPoint.Y)
        return;
    fPoint = p;
    UpdatePointString();
}

void TQMRPointList::AddPoint(TDrawAction theAction, const TQMRRealPoint& thePoint)
{
    Add(MakePointLine(theAction, thePoint));
    ++fPointCount;
}

int TQMRPointList::FindFirst(int iIndex)
{
    if (iIndex <= 0)
        return iIndex;
    setIndex(iIndex); // validates; the line ends up current as before the call
    for (int i = iIndex; i >= 1; --i)
        if (IsFigureStartAction(actionOf(i)))
            return i;
    return 0;
}

int TQMRPointList::FindLast(int iIndex)
{
    if (iIndex < 0 || iIndex >= Count() - 1)
        return iIndex;
    setIndex(iIndex);
    for (int i = iIndex; i < Count(); ++i) {
        const TDrawAction a = actionOf(i);
        if (a == daClose)
            return i;
        if (i != iIndex && (IsFigureStartAction(a) || a == daNegPoint))
            return i - 1;
    }
    return Count() - 1;
}

void TQMRPointList::DeletePoint(int iIndex)
{
    checkEditIndex(iIndex);
    setIndex(iIndex);
    auto deleteRange = [this](int first, int count) {
        if (first < 0) {
            count += first;
            first = 0;
        }
        const int last = std::min(first + count - 1, Count() - 1);
        if (last >= first)
            StringList::DeleteRange(first, last - first + 1);
    };
    switch (deleteExtentOf(fAction)) {
    case TLineExtent::Nothing:
        break;
    case TLineExtent::Line:
        StringList::Delete(iIndex);
        fPointCount = std::max(0, fPointCount - 1);
        break;
    case TLineExtent::Figure: {
        const int first = FindFirst(iIndex);
        const int last = FindLast(iIndex);
        deleteRange(first, last - first + 1);
        fPointCount = 0;
        break;
    }
    case TLineExtent::ThreeFromHere:
        deleteRange(iIndex, 3);
        fPointCount = 0;
        break;
    case TLineExtent::ThreeFromPrev:
        deleteRange(iIndex - 1, 3);
        fPointCount = 0;
        break;
    case TLineExtent::ThreeFromPrev2:
        deleteRange(iIndex - 2, 3);
        fPointCount = 0;
        break;
    }
    fPointIndex = iIndex;
}

void TQMRPointList::GetMinMax(double& MinX, double& MinY, double& MaxX, double& MaxY)
{
    MinX = MinY = DBL_MAX;
    MaxX = MaxY = -DBL_MAX;
    auto widen = [&](double x0, double y0, double x1, double y1) {
        if (x0 < MinX)
            MinX = x0;
        if (y0 < MinY)
            MinY = y0;
        if (x1 > MaxX)
            MaxX = x1;
        if (y1 > MaxY)
            MaxY = y1;
    };
    const std::vector<ParsedLine>& lines = parsedLines();
    for (int i = 0; i < Count(); ++i) {
        const ParsedLine& p = lines[static_cast<std::size_t>(i)];
        if (flagsOf(p.action) & fNoBox)
            continue;
        if (p.action == daCircle3 && i >= 2) {
            const TQMRRealPoint a = lines[static_cast<std::size_t>(i) - 2].point;
            const TQMRRealPoint b = lines[static_cast<std::size_t>(i) - 1].point;
            RCircle c;
            CircleEquation(1, RXYCoord{a.X, a.Y}, RXYCoord{b.X, b.Y}, RXYCoord{p.point.X, p.point.Y}, c);
            if (GetGeomError() == 0) {
                const double cx = static_cast<double>(platform::Round(c.X));
                const double cy = static_cast<double>(platform::Round(c.Y));
                const double r = static_cast<double>(platform::Round(c.Radius));
                widen(cx - r, cy - r, cx + r, cy + r);
                continue;
            }
            // No circle through the three points: the line counts as a point.
        }
        widen(p.point.X, p.point.Y, p.point.X, p.point.Y);
    }
}

int TQMRPointList::CurrentPointCount()
{
    if (Count() == 0)
        return 0;
    const int last = Count() - 1;
    setIndex(last);
    if (IsFigureEndAction(fAction))
        return 0;
    const int first = FindFirst(last);
    setIndex(first);
    return IsOpenFigureAction(fAction) ? Count() - first : 0;
}

// ---------------------------------------------------------------------------
// Editing by line number

void TQMRPointList::checkEditIndex(int Index) const
{
    if (Index < -1 || Index > Count() - 1)
        throw eCellRefException(kInvalidIndex);
    if (Index == -1)
        (void)Strings(Index); // the string list's own index error
}

TQMRRealPoint TQMRPointList::getPoint(int Index) const
{
    checkEditIndex(Index);
    return parseLine(Index).point;
}

TDrawAction TQMRPointList::getPointAction(int Index) const
{
    checkEditIndex(Index);
    return actionOf(Index);
}

void TQMRPointList::setPoint(int Index, const TQMRRealPoint& Value)
{
    checkEditIndex(Index);
    const QString& old = Strings(Index);
    const qsizetype comma = old.indexOf(u',');
    const QString first = comma < 0 ? old : old.left(comma);
    setStrings(Index, first + u',' + CoordToStr(Value.X) + u',' + CoordToStr(Value.Y) + tailAfterThirdField(old));
}

void TQMRPointList::setPointAction(int Index, TDrawAction Value)
{
    checkEditIndex(Index);
    const QString& old = Strings(Index);
    const qsizetype comma = old.indexOf(u',');
    const QString rest = comma < 0 ? QString() : old.mid(comma);
    setStrings(Index, QString::number(static_cast<int>(Value)) + rest);
}

void TQMRPointList::InsertPoint(TDrawAction AAction, const TQMRRealPoint& APoint, int AIndex)
{
    Insert(AIndex, MakePointLine(AAction, APoint));
    setIndex(AIndex);
    ++fPointCount;
}

double TQMRPointList::PointLineDistance(const TQMRRealPoint& APoint, int AStartIndex, int AEndIndex) const
{
    checkEditIndex(AStartIndex);
    checkEditIndex(AEndIndex);
    return segmentDistance(APoint, parseLine(AStartIndex), parseLine(AEndIndex));
}

double TQMRPointList::segmentDistance(const TQMRRealPoint& APoint, const ParsedLine& s, const ParsedLine& e) const
{
    if (!IsSegmentAction(s.action) || !IsSegmentAction(e.action))
        return DBL_MAX;
    const TQMRRealPoint p1 = s.point;
    const TQMRRealPoint p2 = e.point;
    const bool inX = APoint.X > std::min(p1.X, p2.X) && APoint.X < std::max(p1.X, p2.X);
    const bool inY = APoint.Y > std::min(p1.Y, p2.Y) && APoint.Y < std::max(p1.Y, p2.Y);
    if (!inX && !inY)
        return DBL_MAX;
    RLineEq eq;
    RLineParam param;
    LineEquation(0, RXYCoord{p1.X, p1.Y}, RXYCoord{p2.X, p2.Y}, eq, param);
    if (GetGeomError() != 0)
        return DBL_MAX;
    const double den = std::sqrt(eq.A * eq.A + eq.B * eq.B);
    if (!(den > 0) || !std::isfinite(den))
        return DBL_MAX;
    return std::fabs(eq.A * APoint.X + eq.B * APoint.Y + eq.C) / den;
}

double TQMRPointList::ClosestLineDistance(const TQMRRealPoint& APoint, int& StartIndex, int& EndIndex,
                                          TTabletAction TakeoffType) const
{
    double best = DBL_MAX;
    const std::vector<ParsedLine>& lines = parsedLines();
    auto measure = [&](int a, int b) {
        const double d = std::fabs(segmentDistance(APoint, lines[static_cast<std::size_t>(a)],
                                                   lines[static_cast<std::size_t>(b)]));
        if (d < best) {
            best = d;
            StartIndex = a;
            EndIndex = b;
        }
    };
    for (int i = 0; i + 1 < Count(); ++i)
        measure(i, i + 1);
    if ((TakeoffType == taArea || TakeoffType == taHighlight) && Count() > 0)
        measure(Count() - 1, 0);
    return best;
}

double TQMRPointList::ClosestPointDistance(const TQMRRealPoint& APoint, int& Index) const
{
    double best = DBL_MAX;
    const std::vector<ParsedLine>& lines = parsedLines();
    for (int i = 0; i < Count(); ++i) {
        const double d = RealPointDistance(APoint, lines[static_cast<std::size_t>(i)].point);
        if (d < best) {
            best = d;
            Index = i;
        }
    }
    return best;
}
