#pragma once
// The digitised points of one takeoff cell.
//
// A point list is an ordered list of text lines, one per point:
//
//     action,x,y[,further fields]
//
// action is the decimal ordinal of a TDrawAction; x and y are drawing
// coordinates written by CoordToStr (whole values without decimals, others
// in fixed notation with three decimals). Annotation and highlight lines
// carry further comma-separated fields after the third; the operations here
// read only the first three and keep the rest of a line when they rewrite
// its action or point.
//
// The list keeps a cursor (Index) with the parsed action and point of the
// current line. Writing Action or RealPoint rewrites the current line at
// once, so the lines are always the up-to-date record.
#include "foundation/qmr_base_const.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <QString>

#include <cstdint>
#include <vector>

// Index errors of point lists and cell lists.
class eCellRefException : public Exception {
public:
    using Exception::Exception;
};

// A malformed drawing-data text (raised by the draw lists).
class eDrawListException : public Exception {
public:
    using Exception::Exception;
};

// What a point line does. Stored by number in every point line: never
// renumber, add new values at the end only.
enum TDrawAction : std::uint8_t {
    daNone = 0,
    daMove = 1,
    daPoint = 2,
    daLine = 3,
    daClose = 4,
    daNegMove = 5,
    daArc2 = 6,
    daArc3 = 7,
    daCircle1 = 8,
    daCircle2 = 9,
    daCircle3 = 10,
    daRect1 = 11,
    daRect2 = 12,
    daRect3 = 13,
    daNegCircle1 = 14,
    daNegRect1 = 15,
    daArc0 = 16,
    daCircle0 = 17,
    daRect0 = 18,
    daCloseArea = 19,
    daAnnotateStart = 20,
    daAnnotateLine = 21,
    daAnnotateEnd = 22,
    daHighlightStart = 23,
    daHighlightLine = 24,
    daHighlightEnd = 25,
    daNegPoint = 26,
    daAnnotateFont = 27,
    daArrowStart = 28,
    daArrowPoint = 29,
    daArrowEnd = 30,
    daCircleCtr = 31,
    daCircleRad = 32,
    daBez1 = 33,
    daBez2 = 34,
    daBez3 = 35,
    daBez4 = 36,
};
inline constexpr int TDrawActionCount = 37;

// The figure rules of an action. An action number read from a line that is
// not one of the values above (a line written by a later version) has none
// of these properties.
bool IsFigureStartAction(TDrawAction Action);   // begins a figure
bool IsFigureEndAction(TDrawAction Action);     // last line of a complete figure
bool IsOpenFigureAction(TDrawAction Action);    // first line of a figure still being built
bool IsSegmentAction(TDrawAction Action);       // may end a segment of PointLineDistance
// The markup sets (any number, also one outside the actions above).
// Markup: comment and polygon-highlight lines (20 to 25 and 27), the lines
// counting, deleting the last line and printing pass over. Annotation: the
// markup plus arrows and centre-radius circles (28 to 32), every line the
// annotation painter reads when a cell is painted on screen. The point
// list's action table says why the two differ.
bool IsMarkupAction(int Action);
bool IsAnnotationAction(int Action);
// The lines of a comment (20 to 22 and 27), a part of the markup set.
bool IsCommentAction(int Action);

// What a point line is in a figure (a column of the action table).
enum class TFigureRole : std::uint8_t {
    None,           // no part of a figure: daNone, daCloseArea, placeholders, later actions
    Start,          // daMove, daNegMove: the first point of a path
    LineTo,         // daLine
    Close,          // daClose: the last point of a closed path
    Point,          // daPoint: a counted point
    NegPoint,       // daNegPoint: a point taken off the count
    Middle,         // daArc2, daCircle2, daRect2: the middle of three points
    ArcEnd,         // daArc3: the end of an arc through three points
    CircleStart,    // daCircle1, daNegCircle1
    CircleEnd,      // daCircle3
    RectStart,      // daRect1, daNegRect1
    RectEnd,        // daRect3
    CurveControl,   // daBez1 .. daBez3: control points 0 .. 2 of a curve
    CurveEnd,       // daBez4: control point 3, the end of the curve
    HighlightStart, // daHighlightStart
    HighlightLine,  // daHighlightLine
    Markup,         // any other markup line (comments, arrows, highlight ends)
};
// The role of any action number (None outside the actions above).
TFigureRole FigureRoleOf(int Action);
// daNegMove, daNegCircle1 and daNegRect1 start a figure that is taken off.
bool IsNegativeFigureStart(int Action);

// The figure columns of an action's row in one read (all false and None
// outside the actions above).
struct TFigureTraits {
    TFigureRole Role = TFigureRole::None;
    bool Negative = false;   // IsNegativeFigureStart
    bool Markup = false;     // IsMarkupAction
    bool Annotation = false; // IsAnnotationAction
};
TFigureTraits FigureTraitsOf(int Action);

// The lines that go with one line of a figure (a column of the action table).
enum class TLineExtent : std::uint8_t {
    Nothing,        // none: the line is passed over
    Line,           // the line alone
    Figure,         // its figure, FindFirst .. FindLast
    ThreeFromHere,  // the line and the two after it (circle or rectangle start)
    ThreeFromPrev,  // the line before it to the line after it (their middle)
    ThreeFromPrev2, // the two lines before it and the line (their end)
};
// The lines picked with a line of this action under the mouse (Nothing
// outside the actions above).
TLineExtent PickExtentOf(int Action);

// The suffix shown after a point number: "Point Number: " + n + suffix.
QString DrawActionToStr(TDrawAction Action);

class TQMRPointList : public platform::StringList, public platform::StringListObject {
public:
    // An empty list, Index -1, PointCount 0, "." as decimal separator.
    TQMRPointList();
    ~TQMRPointList() override;
    TQMRPointList(const TQMRPointList&) = delete;
    TQMRPointList& operator=(const TQMRPointList&) = delete;

    // Removes all lines; Index -1, PointCount 0.
    void Clear();
    // Copies the lines of Source (clearing this list first: Index -1,
    // PointCount 0).
    void Assign(const platform::StringList& Source);
    // The same from another point list, which also hands over its current
    // Action and RealPoint and its LocaleSettings.
    void Assign(const TQMRPointList& Source);
    // Replaces the lines by a text (CR LF, LF or CR separated); like Clear,
    // no line is current afterwards.
    void setText(const QString& text);

    // Appends the line (theAction, x, y) and adds 1 to PointCount; the current
    // line does not change.
    void AddPoint(TDrawAction theAction, const TQMRRealPoint& thePoint);

    // The current line: -1 .. Count()-1, else eCellRefException "Invalid
    // Point List index". Any value but -1 parses that line into Action and
    // RealPoint; -1 leaves them as they were.
    int Index() const { return fPointIndex; }
    void setIndex(int n);

    // The current line's action and point. A different value is stored and
    // written to the current line at once (UpdatePointString); an equal one
    // writes nothing.
    TDrawAction Action() const { return fAction; }
    void setAction(TDrawAction v);
    TQMRRealPoint RealPoint() const { return fPoint; }
    void setRealPoint(const TQMRRealPoint& p);

    // Points of the figure being digitised (kept by the owner as well).
    int PointCount() const { return fPointCount; }
    void setPointCount(int n) { fPointCount = n; }
    // Points of the figure still being built at the end of the list; 0 when
    // the last figure is complete. Leaves the cursor where it stopped.
    int CurrentPointCount();

    // Separators of the coordinate text; "." unless the owner sets others.
    const platform::FormatSettings& LocaleSettings() const { return fLocaleSettings; }
    void setLocaleSettings(const platform::FormatSettings& fs)
    {
        fLocaleSettings = fs;
        fParsed.revision = UINT64_MAX; // the lines read differently now
    }

    // Parses line `line` into Action and RealPoint.
    virtual void ExtractPoint(int line);
    // Writes Action and RealPoint into the current line, keeping the fields
    // after the third. With no current line the string list's index error is
    // raised.
    virtual void UpdatePointString();
    // The bounding box of the points. Annotation, highlight-line and daNone
    // lines are skipped; a daCircle3 line adds the box of the circle through
    // its figure's three points (centre and radius rounded to whole numbers,
    // halves to even), or its own point when the points have no circle. The
    // largest Double and its negative for a list without such lines. The
    // cursor is not moved.
    virtual void GetMinMax(double& MinX, double& MinY, double& MaxX, double& MaxY);

    // Coordinate text: a whole value as an integer, others fixed with three
    // decimals (ten significant digits at most, scientific beyond).
    QString CoordToStr(double Coord) const;
    // The coordinate of a text; 0 when it is not a finite number.
    double getCoord(const QString& sCoord) const;
    // The point line of an action and a point in this list's format.
    QString MakePointLine(TDrawAction AAction, const TQMRRealPoint& APoint) const;

    // Deletes the point at iIndex and what belongs to it (the whole figure,
    // the three lines of a circle or rectangle, or the line alone). Index
    // keeps the value iIndex afterwards without re-reading.
    void DeletePoint(int iIndex);
    // First and last line of the figure that holds line iIndex.
    int FindFirst(int iIndex);
    int FindLast(int iIndex);

    // Editing by line number (these leave the current line and its fields
    // alone). Indexes below -1 or past the end raise eCellRefException "Invalid
    // Point List index"; -1 raises the string list's own index error.
    TQMRRealPoint getPoint(int Index) const;
    TDrawAction getPointAction(int Index) const;
    // The action and point of every line, as getPointAction and getPoint
    // give them, parsed once and again only for lines changed since: for
    // readers of many lines (a reader of one line after each edit pays for
    // the lines from the edited one on).
    struct ParsedLine {
        TDrawAction action = daNone;
        TQMRRealPoint point;
    };
    const std::vector<ParsedLine>& ParsedLines() const { return parsedLines(); }
    // What the last refresh of ParsedLines() read again: the revision it
    // started from and the lines it parsed (lines past the end are gone).
    // A reader that kept its own forms of the lines at that revision needs
    // to read only these; LinesParsedLastMany() when they were more than a
    // few (or every line), and that reader reads all.
    std::uint64_t LinesParsedFromRevision() const { return fParsed.from; }
    const std::vector<int>& LinesParsedLast() const { return fParsed.reparsed; }
    bool LinesParsedLastMany() const { return fParsed.many; }
    // Rewrites the line's coordinates; the action text and the fields after
    // the third stay as they are.
    void setPoint(int Index, const TQMRRealPoint& Value);
    // Rewrites the line's action; everything after its first comma stays.
    void setPointAction(int Index, TDrawAction Value);
    // Inserts (AAction, x, y) before line AIndex (Count() appends), makes it
    // current and adds 1 to PointCount.
    void InsertPoint(TDrawAction AAction, const TQMRRealPoint& APoint, int AIndex);

    // Distance of APoint from the line through the points of two lines, when
    // both lines may end a segment and APoint lies strictly within the
    // segment's X range (or else its Y range); the largest Double otherwise.
    double PointLineDistance(const TQMRRealPoint& APoint, int AStartIndex, int AEndIndex) const;
    // The nearest segment (i, i+1); for taArea and taHighlight also the
    // closing segment (Count-1, 0). StartIndex and EndIndex are set only when
    // a segment qualifies. The largest Double when none does.
    double ClosestLineDistance(const TQMRRealPoint& APoint, int& StartIndex, int& EndIndex,
                               TTabletAction TakeoffType) const;
    // The nearest point; its line goes to Index (unchanged for an empty list).
    double ClosestPointDistance(const TQMRRealPoint& APoint, int& Index) const;

private:
    ParsedLine parseLine(int line) const;
    ParsedLine parseText(const QString& line) const;
    // The action of a line alone (its first field), as parseLine reads it.
    TDrawAction actionOf(int line) const;
    // Every line parsed, for the readers of the whole list (extent, nearest
    // point and line); lines are parsed again only when changed since.
    const std::vector<ParsedLine>& parsedLines() const;
    double segmentDistance(const TQMRRealPoint& APoint, const ParsedLine& s, const ParsedLine& e) const;
    struct ParsedCache {
        std::vector<QString> lines; // shares each parsed line's data while it is unchanged
        std::vector<ParsedLine> parsed;
        std::uint64_t revision = UINT64_MAX;
        // The last refresh: from which revision, and which lines it read.
        std::uint64_t from = UINT64_MAX;
        std::vector<int> reparsed;
        bool many = true;
    };
    mutable ParsedCache fParsed;
    // Checks an editing index: eCellRefException below -1 or past the end,
    // the string list's error for -1.
    void checkEditIndex(int Index) const;

    int fPointIndex = -1;
    TDrawAction fAction = daNone;
    TQMRRealPoint fPoint;
    int fPointCount = 0;
    platform::FormatSettings fLocaleSettings = platform::FormatSettings::Invariant();
};

// The point list the draw lists and the object editor work with. Every point
// list offers the editing operations, so any list a cell holds can be edited
// in place without a cast.
class TQMREditPointList : public TQMRPointList {
public:
    using TQMRPointList::TQMRPointList;
};
