/*
 * Holds markup as three lists of comments, arrows and highlights, turns them into numbered text
 * lines and back, paints them through a canvas, and selects or deletes them by a point test. Items
 * stay in drawing coordinates; painting maps them to the screen through OffsetScalePointEvent.
 * Arrows refer to comments by list index, so the order of fComments is part of the data: painting,
 * writing and deletion all depend on it. Comments are painted first because that step stores the
 * screen boxes arrows start from. The canvas and the mapping event must be set before Draw.
 */
#include "takeoff_model/annotation.h"

#include "foundation/font_strings.h"
#include "foundation/geometry.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintDevice>

#include <cmath>
#include <cstdint>

namespace {

// Ends the records of the stored text and also joins a comment's lines for the canvas, which turns
// it back into a plain newline before Qt lays the text out.
const QString CRLF = QStringLiteral("\r\n");

// The invariant settings keep the decimal sign a point. A locale that writes 2,5 would add a comma
// to the record and shift the fields after it.
QString real(double v) { return platform::FloatToStr(v, platform::FormatSettings::Invariant()); }
QString num(int v) { return QString::number(v); }

// QStringList::value gives an empty string past the end of the list, so a record with too few
// fields reads as 0 or the default instead of failing on the index.
double readReal(const QStringList& f, int i) { return platform::StrToFloatDef(f.value(i), 0); }
int readInt(const QStringList& f, int i, int def) { return platform::StrToIntDef(f.value(i), def); }
// A missing or malformed field counts as 0, and a number outside 0..255 becomes psSolid: 300 is
// not cast but replaced.
TPenStyle readStyle(const QStringList& f, int i)
{
    const int v = readInt(f, i, 0);
    return (v >= 0 && v <= 255) ? static_cast<TPenStyle>(v) : platform::psSolid;
}

// The text after the n-th comma of a line ("" when it has fewer).
QString restAfterCommas(const QString& line, int n)
{
    // Starting at -1 makes the first search begin at 0, and makes n = 0 return the whole line. For
    // "21,0,0,a,b" and n = 3 the commas found are at 2, 4 and 6, so the result is "a,b": commas
    // inside the text survive, which splitting the line into fields would not give.
    qsizetype pos = -1;
    for (int i = 0; i < n; ++i) {
        pos = line.indexOf(u',', pos + 1);
        if (pos < 0)
            return QString();
    }
    return line.mid(pos + 1);
}

// The code of a line: its first comma field as an integer.
bool lineCode(const QString& line, int& code)
{
    // End records such as "22" have no comma, so the whole line is then taken as the code.
    const qsizetype comma = line.indexOf(u',');
    return platform::TryStrToInt(comma < 0 ? line : line.left(comma), code);
}

QPointF toF(const TPoint& p) { return QPointF(p.x(), p.y()); }

// The screen mapping may flip an axis, so the two corners can arrive in any order; normalizing
// gives a rectangle with non-negative width and height.
QRectF rectOf(const TPoint& a, const TPoint& b) { return QRectF(toF(a), toF(b)).normalized(); }

// The callers cast Index to an unsigned type right after this check. Without the test for negative
// values, -1 would become a huge subscript.
template <typename List>
void checkIndex(const List& list, int Index, const char* what)
{
    if (Index < 0 || Index >= static_cast<int>(list.size()))
        throw EArgumentOutOfRangeException(QStringLiteral("%1 index out of range: %2 (count %3)")
                                               .arg(QLatin1String(what))
                                               .arg(Index)
                                               .arg(list.size()));
}

} // namespace

// ---------------------------------------------------------------------------
// Canvas

TAnnotationCanvas::~TAnnotationCanvas() = default;

// The huge layout rectangle keeps the text from being wrapped or limited, so the size depends on
// the text and font alone. The alignment flags and the newline replacement match
// TQPainterAnnotationCanvas::DrawText; change both together, or comment boxes stop fitting their
// text.
QSizeF MeasureAnnotationText(const QString& Text, const QFont& Font)
{
    QString text = Text;
    text.replace(CRLF, QStringLiteral("\n"));
    const QFontMetricsF metrics(Font);
    return metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, text).size();
}

// The style number is read as strike-out for exactly 8, underline for exactly 4, and below 4 as
// two bits: 1 bold, 2 italic, so 3 gives both. The size is set in pixels, not points, so it does
// not vary with the resolution of the device, and it is raised to 1 because Qt rejects pixel sizes
// of 0 or less.
QFont AnnotationPaintFont(const TFont& Font, int PixelSize)
{
    QFont f(Font.Name());
    f.setPixelSize(std::max(1, PixelSize));
    const int style = FontStylesToGPStyle(Font.Style());
    f.setStrikeOut(style == 8);
    f.setUnderline(style == 4);
    f.setBold(style < 4 && (style & 1) != 0);
    f.setItalic(style < 4 && (style & 2) != 0);
    return f;
}

TQPainterAnnotationCanvas::TQPainterAnnotationCanvas(QPainter& Painter) : fPainter(Painter) {}

QSizeF TQPainterAnnotationCanvas::MeasureText(const QString& Text, const QFont& Font)
{
    return MeasureAnnotationText(Text, Font);
}

void TQPainterAnnotationCanvas::FillRect(const QRectF& R, const QBrush& Brush) { fPainter.fillRect(R, Brush); }

void TQPainterAnnotationCanvas::DrawRect(const QRectF& R, const QPen& Pen)
{
    fPainter.setPen(Pen);
    fPainter.setBrush(Qt::NoBrush);
    fPainter.drawRect(R);
}

// QPainter draws text with its pen, not its brush, so the brush is wrapped in a pen. The painter's
// font and pen stay changed afterwards.
void TQPainterAnnotationCanvas::DrawText(const QPointF& Origin, const QString& Text, const QFont& Font,
                                         const QBrush& Brush)
{
    QString text = Text;
    text.replace(CRLF, QStringLiteral("\n"));
    fPainter.setFont(Font);
    fPainter.setPen(QPen(Brush, 1));
    fPainter.drawText(QRectF(Origin, QSizeF(1e6, 1e6)), Qt::AlignLeft | Qt::AlignTop, text);
}

void TQPainterAnnotationCanvas::DrawLine(const QPointF& P1, const QPointF& P2, const QPen& Pen)
{
    fPainter.setPen(Pen);
    fPainter.drawLine(P1, P2);
}

void TQPainterAnnotationCanvas::DrawPolyline(const QPolygonF& Points, const QPen& Pen)
{
    fPainter.setPen(Pen);
    fPainter.drawPolyline(Points);
}

// Filling and outlining are separate passes: the fill switches the pen off and the outline
// switches the brush off, so neither paints over the other's part. The ellipse methods work the
// same way. The painter's state is not restored, so each method sets the pen or brush it relies
// on.
void TQPainterAnnotationCanvas::FillPolygon(const QPolygonF& Points, const QBrush& Brush)
{
    fPainter.setPen(Qt::NoPen);
    fPainter.setBrush(Brush);
    fPainter.drawPolygon(Points);
}

void TQPainterAnnotationCanvas::DrawPolygon(const QPolygonF& Points, const QPen& Pen)
{
    fPainter.setPen(Pen);
    fPainter.setBrush(Qt::NoBrush);
    fPainter.drawPolygon(Points);
}

void TQPainterAnnotationCanvas::FillEllipse(const QRectF& R, const QBrush& Brush)
{
    fPainter.setPen(Qt::NoPen);
    fPainter.setBrush(Brush);
    fPainter.drawEllipse(R);
}

void TQPainterAnnotationCanvas::DrawEllipse(const QRectF& R, const QPen& Pen)
{
    fPainter.setPen(Pen);
    fPainter.setBrush(Qt::NoBrush);
    fPainter.drawEllipse(R);
}

// QPainter hands out its pen as a constant, so a copy is altered and set back; colour and style
// stay as they were.
void TQPainterAnnotationCanvas::SetPenWidth(int Width)
{
    QPen pen = fPainter.pen();
    pen.setWidth(Width);
    fPainter.setPen(pen);
}

// A painter that is not active has no device; 96 then stands in, which also keeps the arrow head
// calculation from dividing by zero.
int TQPainterAnnotationCanvas::PixelsPerInch() const
{
    const QPaintDevice* device = fPainter.device();
    return device ? device->logicalDpiX() : 96;
}

// ---------------------------------------------------------------------------
// Completeness

bool IsCompleteArrow(const TArrowInfo& Arrow) { return Arrow.PointList.size() >= 2; }

// Painting and writing index the points directly, up to the third for three-point circles and
// rectangles and up to the second for the others, and depend on this test having passed. An Action
// that does not start a highlight counts as incomplete whatever its points.
bool IsCompleteHighlight(const THighlightInfo& Highlight)
{
    const std::size_t n = Highlight.PointList.size();
    switch (Highlight.Action) {
    case daCircle1:
    case daRect1:
        return n >= 3;
    case daHighlightStart:
    case daCircleCtr:
        return n >= 2;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// TAnnotation: the markup

TAnnotation::TAnnotation() { ClearSelection(); }

TAnnotation::~TAnnotation() = default;

// The selection is cleared before the event, so a handler already sees the new item and no
// selection. The event is raised even if nothing was selected before, unlike in changeSelection.
// AddArrow and AddHighlight follow the same order.
void TAnnotation::AddComment(const TCommentInfo& CommentInfo)
{
    fComments.push_back(CommentInfo);
    ClearSelection();
    if (OnSelectionChange)
        OnSelectionChange(this);
}

void TAnnotation::AddArrow(const TArrowInfo& ArrowInfo)
{
    fArrows.push_back(ArrowInfo);
    ClearSelection();
    if (OnSelectionChange)
        OnSelectionChange(this);
}

void TAnnotation::AddHighlight(const THighlightInfo& HighlightInfo)
{
    fHighlights.push_back(HighlightInfo);
    ClearSelection();
    if (OnSelectionChange)
        OnSelectionChange(this);
}

TCommentInfo TAnnotation::getCommentInfo(int Index) const
{
    checkIndex(fComments, Index, "Comment");
    return fComments[static_cast<std::size_t>(Index)];
}

// Replaces the whole item, its stored Box included, without touching the selection or raising
// OnSelectionChange.
void TAnnotation::setCommentInfo(int Index, const TCommentInfo& Value)
{
    checkIndex(fComments, Index, "Comment");
    fComments[static_cast<std::size_t>(Index)] = Value;
}

TArrowInfo TAnnotation::getArrowInfo(int Index) const
{
    checkIndex(fArrows, Index, "Arrow");
    return fArrows[static_cast<std::size_t>(Index)];
}

void TAnnotation::setArrowInfo(int Index, const TArrowInfo& Value)
{
    checkIndex(fArrows, Index, "Arrow");
    fArrows[static_cast<std::size_t>(Index)] = Value;
}

THighlightInfo TAnnotation::getHighlightInfo(int Index) const
{
    checkIndex(fHighlights, Index, "Highlight");
    return fHighlights[static_cast<std::size_t>(Index)];
}

void TAnnotation::setHighlightInfo(int Index, const THighlightInfo& Value)
{
    checkIndex(fHighlights, Index, "Highlight");
    fHighlights[static_cast<std::size_t>(Index)] = Value;
}

int TAnnotation::Count() const { return CommentCount() + ArrowCount() + HighlightCount(); }

void TAnnotation::Clear()
{
    fArrows.clear();
    fComments.clear();
    fHighlights.clear();
    ClearSelection();
}

// Works from the Box stored by the last drawComments, so a comment that was read but not yet
// painted gives (0, 0) for every position. Midpoints are whole pixels: Left 10 and Right 21 give
// 31 / 2 = 15.
TPoint TAnnotation::getArrowStart(int Comment, int ArrowStartPoint) const
{
    checkIndex(fComments, Comment, "Comment");
    const TAnnotationRect& b = fComments[static_cast<std::size_t>(Comment)].Box;
    // In 64 bits: a box read from stored text may lie at the ends of the int range.
    const int mx = static_cast<int>((static_cast<std::int64_t>(b.Left) + b.Right) / 2);
    const int my = static_cast<int>((static_cast<std::int64_t>(b.Top) + b.Bottom) / 2);
    switch (ArrowStartPoint) {
    case 0:
        return TPoint(b.Left, b.Top);
    case 1:
        return TPoint(b.Left, my);
    case 2:
        return TPoint(b.Left, b.Bottom);
    case 3:
        return TPoint(mx, b.Bottom);
    case 4:
        return TPoint(b.Right, b.Bottom);
    case 5:
        return TPoint(b.Right, my);
    case 6:
        return TPoint(b.Right, b.Top);
    case 7:
        return TPoint(mx, b.Top);
    default:
        return TPoint(0, 0);
    }
}

TAnnotationRect TAnnotation::CommentBox(int theComment)
{
    checkIndex(fComments, theComment, "Comment");
    const TCommentInfo& c = fComments[static_cast<std::size_t>(theComment)];
    const QFont font = AnnotationPaintFont(c.Font, c.Font.Size());
    const QString text = c.Comment.join(CRLF);
    // With a canvas set, its own measuring is used so that the result agrees with what it paints;
    // otherwise Qt's metrics are asked directly. The result is returned and not stored in Box, so
    // arrows are not affected.
    const QSizeF size = fCanvas ? fCanvas->MeasureText(text, font) : MeasureAnnotationText(text, font);
    const TPoint o = mapPoint(c.X, c.Y);
    return TAnnotationRect{o.x(), o.y(), platform::RoundToInt(o.x() + size.width()),
                           platform::RoundToInt(o.y() + size.height())};
}

QString TAnnotation::CommentLines() const
{
    QString out;
    // A comment without text lines still gives a line, with nothing after the comma, so line
    // numbers match comment indexes.
    for (const TCommentInfo& c : fComments)
        out += num(c.Font.Color()) + u',' + c.Comment.value(0) + CRLF;
    return out;
}

// ---------------------------------------------------------------------------
// The annotation text

QString TAnnotation::Text() const
{
    QString out;
    // Comments are written in list order and none is skipped. An arrow stores the index of its
    // comment, and reading appends comments in the same order, so the index still points at the
    // same one afterwards.
    for (const TCommentInfo& c : fComments) {
        out += QStringLiteral("20,") + real(c.X) + u',' + real(c.Y) + u',' + num(c.Width) + u',' + num(c.Style)
               + CRLF;
        out += QStringLiteral("27,0,0,") + FontToSettingString(c.Font) + CRLF;
        for (const QString& line : c.Comment) {
            // A line break inside a text line would end the record line: it
            // is written as further text lines.
            const platform::StringList parts(line);
            // An empty text line splits into no parts, yet it must be written or blank lines
            // inside a comment would vanish on reading.
            if (parts.Count() == 0)
                out += QStringLiteral("21,0,0,") + CRLF;
            for (int i = 0; i < parts.Count(); ++i)
                out += QStringLiteral("21,0,0,") + parts[i] + CRLF;
        }
        out += QStringLiteral("22") + CRLF;
    }
    for (const TArrowInfo& a : fArrows) {
        // Leaving out an incomplete arrow does not disturb anything else, since no item refers to
        // an arrow by index.
        if (!IsCompleteArrow(a))
            continue;
        const TQMRRealPoint& p0 = a.PointList.front();
        out += QStringLiteral("28,") + real(p0.X) + u',' + real(p0.Y) + u',' + num(a.Width) + u',' + num(a.Style)
               + u',' + num(a.Color) + u',' + num(a.Associated) + u',' + num(a.AssociatedPosition) + CRLF;
        // The first point went into the start record. An unattached arrow from (10, 20) to (30,
        // 40) in the default look, with style number 0, gives "28,10,20,2,0,255,-1,0", "29,30,40,"
        // and "30".
        for (std::size_t i = 1; i < a.PointList.size(); ++i)
            out += QStringLiteral("29,") + real(a.PointList[i].X) + u',' + real(a.PointList[i].Y) + u',' + CRLF;
        out += QStringLiteral("30") + CRLF;
    }
    for (const THighlightInfo& h : fHighlights) {
        if (!IsCompleteHighlight(h))
            continue;
        const auto& p = h.PointList;
        const auto pointLine = [&p](int code, std::size_t i) {
            return num(code) + u',' + real(p[i].X) + u',' + real(p[i].Y);
        };
        // The number of Action itself serves as the record code, so the values of TDrawAction are
        // part of the stored format and cannot be renumbered.
        out += pointLine(h.Action, 0) + u',' + num(h.Width) + u',' + num(h.Style) + u',' + num(h.Color) + u','
               + num(h.FillStyle) + CRLF;
        // Each kind must finish with its own closing code, because readText ends the item at that
        // code; there is no separate end record as for comments and arrows.
        switch (h.Action) {
        case daCircle1:
            out += pointLine(daCircle2, 1) + CRLF + pointLine(daCircle3, 2) + CRLF;
            break;
        case daRect1:
            out += pointLine(daRect2, 1) + CRLF + pointLine(daRect3, 2) + CRLF;
            break;
        case daHighlightStart:
            // Inner points carry a trailing comma, as arrow points do.
            for (std::size_t i = 1; i + 1 < p.size(); ++i)
                out += pointLine(daHighlightLine, i) + u',' + CRLF;
            // The last polygon point gets the closing code instead of the inner one. With two
            // points the loop above runs zero times and this line writes the second.
            out += pointLine(daHighlightEnd, p.size() - 1) + CRLF;
            break;
        case daCircleCtr:
            out += pointLine(daCircleRad, 1) + CRLF;
            break;
        default:
            break;
        }
    }
    return out;
}

// Two levels of loops share the index i: the outer one looks for a start record, the inner ones
// consume records until the item closes. Items are appended to the lists as soon as they close, so
// those before a damaged line remain. If the text ends inside an item, the part read so far is
// kept too, and the completeness tests later decide whether such an arrow or highlight is used.
bool TAnnotation::readText(const QString& Value, int& damagedLine, QString& damagedText)
{
    const platform::StringList lines(Value);
    const int n = lines.Count();
    int i = 0;
    // Reads the next line of an item into code; false when it is damaged.
    const auto nextCode = [&](int& code) {
        // Must run before i is advanced: the line reported is the current one, counted from 1.
        if (lineCode(lines[i], code))
            return true;
        damagedLine = i + 1;
        damagedText = lines[i];
        return false;
    };

    while (i < n) {
        const QString& first = lines[i];
        int code = 0;
        // Outside an item an unreadable line is not damage. Code 0 sends it to the default branch,
        // which skips it.
        if (!lineCode(first, code))
            code = 0;
        const QStringList f = first.split(u',');
        ++i;
        switch (code) {
        case daAnnotateStart: {
            TCommentInfo c;
            c.X = readReal(f, 1);
            c.Y = readReal(f, 2);
            c.Width = readInt(f, 3, 2);
            c.Style = readStyle(f, 4);
            while (i < n) {
                int inner = 0;
                if (!nextCode(inner))
                    return false;
                const QString& line = lines[i];
                ++i;
                // Text and font keep everything after the third comma, so commas within them are
                // preserved. Records with other codes are skipped.
                if (inner == daAnnotateLine)
                    c.Comment.append(restAfterCommas(line, 3));
                else if (inner == daAnnotateFont)
                    SettingStringToFont(c.Font, restAfterCommas(line, 3));
                else if (inner == daAnnotateEnd)
                    break;
            }
            fComments.push_back(c);
            break;
        }
        case daArrowStart: {
            TArrowInfo a;
            a.PointList.push_back(MakeRealPoint(readReal(f, 1), readReal(f, 2)));
            a.Width = readInt(f, 3, 2);
            a.Style = readStyle(f, 4);
            a.Color = readInt(f, 5, 255);
            // Short records fall back to defaults: without a seventh field the arrow is
            // unattached. The index is not checked against the comments here; drawArrows does that
            // when painting.
            a.Associated = readInt(f, 6, -1);
            a.AssociatedPosition = readInt(f, 7, 0);
            while (i < n) {
                int inner = 0;
                if (!nextCode(inner))
                    return false;
                const QStringList g = lines[i].split(u',');
                ++i;
                if (inner == daArrowPoint)
                    a.PointList.push_back(MakeRealPoint(readReal(g, 1), readReal(g, 2)));
                else if (inner == daArrowEnd)
                    break;
            }
            fArrows.push_back(a);
            break;
        }
        case daCircle1:
        case daRect1:
        case daHighlightStart:
        case daCircleCtr: {
            THighlightInfo h;
            h.Action = static_cast<TDrawAction>(code);
            h.PointList.push_back(MakeRealPoint(readReal(f, 1), readReal(f, 2)));
            h.Width = readInt(f, 3, 2);
            h.Style = readStyle(f, 4);
            h.Color = readInt(f, 5, 255);
            h.FillStyle = readInt(f, 6, 255);
            while (i < n) {
                int inner = 0;
                if (!nextCode(inner))
                    return false;
                const QStringList g = lines[i].split(u',');
                ++i;
                switch (inner) {
                case daCircle2:
                case daCircle3:
                case daRect2:
                case daRect3:
                case daHighlightLine:
                case daHighlightEnd:
                case daCircleRad:
                    h.PointList.push_back(MakeRealPoint(readReal(g, 1), readReal(g, 2)));
                    break;
                default:
                    break;
                }
                // The break statements in the switch leave only the switch, so the closing codes
                // need this second test to leave the loop. It comes after the point is stored
                // because a closing record carries the last point.
                if (inner == daCircle3 || inner == daRect3 || inner == daHighlightEnd || inner == daCircleRad)
                    break;
            }
            fHighlights.push_back(h);
            break;
        }
        default:
            break; // not the start of an item
        }
    }
    return true;
}

void TAnnotation::setText(const QString& Value)
{
    // Must come first, as readText appends to the lists. OnSelectionChange is not raised by this
    // call.
    Clear();
    int damagedLine = 0;
    QString damagedText;
    if (!readText(Value, damagedLine, damagedText)) {
        QMRRaiseMessageEvent(OnMessageEvent, QStringLiteral("Annotation"),
                             QStringLiteral("The annotation text is damaged at line %1 (\"%2\"); only the items "
                                            "before it were read.")
                                 .arg(damagedLine)
                                 .arg(damagedText.left(40)),
                             mtWarning, TMsgDlgButtons{mbOK}, 0, mbOK, this);
    }
}

// ---------------------------------------------------------------------------
// Painting

TPoint TAnnotation::mapPoint(double X, double Y)
{
    // Without the event the result is (0, 0), which is what CommentBox then uses as its origin;
    // Draw returns before getting here.
    TPoint p(0, 0);
    if (OffsetScalePointEvent)
        OffsetScalePointEvent(X, Y, p, this);
    return p;
}

void TAnnotation::Draw()
{
    if (!OffsetScalePointEvent || !fCanvas)
        return;
    // A cell's markup is painted in the cell's colour, which the owner sets
    // as LineColor before painting; the working colour changes per item.
    const TColor cellColor = fLineColor;
    // The order matters: drawComments refreshes the boxes that getArrowStart reads. With arrows
    // first, they would start from where the boxes were at the previous painting.
    drawComments(cellColor);
    drawArrows();
    drawHighlights(cellColor);
}

void TAnnotation::drawComments(TColor cellColor)
{
    for (std::size_t i = 0; i < fComments.size(); ++i) {
        TCommentInfo& c = fComments[i];
        // The selection colour takes precedence over the cell colour. The chosen colour serves the
        // text, the placeholder lines and the outline alike.
        if (fSelected == ats_Comment && static_cast<int>(i) == fSelectedIndex) {
            fLineColor = FSelectionColor;
        } else if (fCellAnnotation) {
            // This changes the stored comment, not a copy: after painting, CommentLines reports
            // the cell colour for it.
            c.Font.setColor(cellColor);
            fLineColor = cellColor;
        } else {
            fLineColor = c.Font.Color();
        }
        fCADCanvas = false;

        // The zoomed size is cut to a whole number, and 6 is the smallest size painted as text.
        // Size 10 at zoom 0.55 gives 5 and placeholder lines; at zoom 0.75 it gives 7 and real
        // text.
        const int a = platform::TruncToInt(c.Font.Size() * fZoom);
        const TPoint o = mapPoint(c.X, c.Y);
        const QString text = c.Comment.join(CRLF);
        QRectF box;
        if (a < 6) {
            // Too small to read: the box keeps the zoomed size of the text.
            const QSizeF s = fCanvas->MeasureText(text, AnnotationPaintFont(c.Font, c.Font.Size()));
            box = QRectF(o.x(), o.y(), s.width() * fZoom, s.height() * fZoom);
        } else {
            const QSizeF s = fCanvas->MeasureText(text, AnnotationPaintFont(c.Font, a));
            // The box grows on all sides while the text stays at the anchor. With Width 2 the
            // margin is 4, so the box starts 4 pixels up and left of the text and is 8 wider and
            // higher than it.
            const double margin = static_cast<double>(c.Width) + 2;
            box = QRectF(o.x() - margin, o.y() - margin, s.width() + 2 * margin, s.height() + 2 * margin);
        }
        // Filled before the text so that the drawing beneath does not show through; the outline is
        // drawn last, over the fill.
        fCanvas->FillRect(box, CreateGPSolidBrush(platform::clWhite, false));
        const QPen pen = CreateStylePen(fLineColor, c.Width, c.Style);
        if (a < 6) {
            // Placeholder lines stand for the unreadable text.
            const int lineCount = static_cast<int>(c.Comment.size());
            // One more than the line count keeps the divisor above zero for an empty comment.
            // Three lines in a box 43 high give e = 10 and strokes at 10, 20, 30 and 40 below the
            // anchor. When e is 0 the box is too low to separate them and none is drawn.
            const int e = platform::TruncToInt(box.height() / (lineCount + 1));
            if (e > 0)
                for (int k = 1; k <= lineCount + 1; ++k)
                    fCanvas->DrawLine(QPointF(o.x() + 4.0, o.y() + static_cast<double>(k) * e),
                                      QPointF(o.x() + box.width() - 6, o.y() + static_cast<double>(k) * e), pen);
        } else {
            fCanvas->DrawText(toF(o), text, AnnotationPaintFont(c.Font, a), CreateGPSolidBrush(fLineColor, false));
        }
        fCanvas->DrawRect(box, pen);
        // The painted box is stored, margin included, so arrows meet the visible outline rather
        // than the text.
        c.Box = TAnnotationRect{platform::RoundToInt(box.left()), platform::RoundToInt(box.top()),
                                platform::RoundToInt(box.right()), platform::RoundToInt(box.bottom())};
    }
}

void TAnnotation::drawArrows()
{
    for (std::size_t j = 0; j < fArrows.size(); ++j) {
        const TArrowInfo& a = fArrows[j];
        if (!IsCompleteArrow(a))
            continue;
        fLineColor = (fSelected == ats_Arrow && static_cast<int>(j) == fSelectedIndex) ? FSelectionColor : a.Color;

        QPolygonF points;
        // An index past the comment list falls back to the arrow's own first point; passing it on
        // would make getArrowStart throw. For an attached arrow the stored first point is not
        // painted, though TestSelection still tests it.
        if (a.Associated >= 0 && a.Associated < CommentCount())
            points << toF(getArrowStart(a.Associated, a.AssociatedPosition));
        else
            points << toF(mapPoint(a.PointList[0].X, a.PointList[0].Y));
        for (std::size_t i = 1; i < a.PointList.size(); ++i)
            points << toF(mapPoint(a.PointList[i].X, a.PointList[i].Y));
        fCanvas->DrawPolyline(points, CreateStylePen(fLineColor, a.Width, a.Style));

        // The head: a triangle of length L at the last point, pointing along
        // the last segment.
        const int ppi = fCanvas->PixelsPerInch();
        // The length is 25 pixels at scale 100 when fDpiX equals the screen resolution. At scale
        // 50 it is 12.5; at scale 20 it would be 5 and is raised to 6. The negated comparison
        // below also catches a result that is not a number.
        double L = ppi > 0 ? 25.0 * (fScale / 100.0) * (static_cast<double>(fDpiX) / ppi) : 0;
        if (!(L >= 6))
            L = 6;
        const QPointF T = points[points.size() - 1];
        const QPointF Q = points[points.size() - 2];
        RLineEq eq;
        RLineParam dir;
        // The base lands behind the tip only if dir points from Q towards T, so the order of the
        // two points matters. GeomError belongs to the shared kernel and has to be read before
        // another geometry call.
        LineEquation(1, RXYCoord{T.x(), T.y()}, RXYCoord{Q.x(), Q.y()}, eq, dir);
        if (GKernel.GeomError != 0)
            continue; // the last two points coincide: no head
        // The direction is used as a unit vector whatever the kernel's
        // unit-lines setting.
        const double c = std::hypot(dir.DX, dir.DY);
        if (c == 0)
            continue;
        // B is the middle of the base, L behind the tip, and side is half of L at right angles.
        // For T (100, 50), direction (1, 0) and L 12, B is (88, 50), side is (0, -6), and the
        // corners are (88, 44) and (88, 56).
        const QPointF B(T.x() - L * dir.DX / c, T.y() - L * dir.DY / c);
        const QPointF side((L / 2) * dir.DY / c, (L / 2) * -dir.DX / c);
        const auto rounded = [](const QPointF& p) {
            return QPointF(platform::RoundToInt(p.x()), platform::RoundToInt(p.y()));
        };
        QPolygonF head;
        head << T << rounded(B + side) << rounded(B - side);
        fCanvas->FillPolygon(head, CreateGPSolidBrush(a.Color, false));
    }
}

void TAnnotation::drawHighlights(TColor cellColor)
{
    for (std::size_t j = 0; j < fHighlights.size(); ++j) {
        const THighlightInfo& h = fHighlights[j];
        if (!IsCompleteHighlight(h))
            continue;
        TColor fill = h.Color;
        if (fSelected == ats_Highlight && static_cast<int>(j) == fSelectedIndex) {
            fLineColor = FSelectionColor;
        } else if (fCellAnnotation) {
            // In a cell both outline and fill take the cell colour. A selected highlight changes
            // only its outline and keeps its own fill colour.
            fLineColor = cellColor;
            fill = cellColor;
        } else {
            fLineColor = h.Color;
        }
        const QPen pen = CreateStylePen(fLineColor, h.Width, h.Style);
        const QBrush brush = CreateFillBrush(fill, h.Action == daRect1 ? h.FillStyle : 255, false);
        const auto& p = h.PointList;
        const auto mapped = [this, &p](std::size_t i) { return toF(mapPoint(p[i].X, p[i].Y)); };

        switch (h.Action) {
        case daHighlightStart: {
            QPolygonF poly;
            for (std::size_t i = 0; i < p.size(); ++i)
                poly << mapped(i);
            fCanvas->FillPolygon(poly, brush);
            fCanvas->DrawPolygon(poly, pen);
            break;
        }
        case daRect1: {
            const QPointF s0 = mapped(0);
            const QPointF s1 = mapped(1);
            const QPointF s2 = mapped(2);
            QPolygonF poly;
            // The fourth corner is the third moved back by the first side: (0, 0), (10, 0), (10,
            // 5) give (0, 5). It is worked out on the screen points, so corners that are not at
            // right angles give a parallelogram.
            poly << s0 << s1 << s2 << s2 - (s1 - s0);
            fCanvas->FillPolygon(poly, brush);
            fCanvas->DrawPolygon(poly, pen);
            break;
        }
        case daCircle1: {
            RCircle circle;
            // The circle is found in drawing coordinates, and then two opposite corners of its
            // bounding square are mapped. Points that define no circle skip this highlight and
            // leave the following ones to be painted.
            CircleEquation(1, RXYCoord{p[0].X, p[0].Y}, RXYCoord{p[1].X, p[1].Y}, RXYCoord{p[2].X, p[2].Y}, circle);
            if (GKernel.GeomError != 0)
                break; // the points have no circle
            const TPoint a = mapPoint(platform::RoundToInt(circle.X - circle.Radius),
                                      platform::RoundToInt(circle.Y - circle.Radius));
            const TPoint b = mapPoint(platform::RoundToInt(circle.X + circle.Radius),
                                      platform::RoundToInt(circle.Y + circle.Radius));
            fCanvas->FillEllipse(rectOf(a, b), brush);
            fCanvas->DrawEllipse(rectOf(a, b), pen);
            break;
        }
        case daCircleCtr: {
            // The distance between the points is the radius: (0, 0) and (3, 4) give 5, so the
            // corners mapped are (-5, -5) and (5, 5).
            const double r = RealPointDistance(p[0], p[1]);
            const TPoint a = mapPoint(p[0].X - r, p[0].Y - r);
            const TPoint b = mapPoint(p[0].X + r, p[0].Y + r);
            fCanvas->FillEllipse(rectOf(a, b), brush);
            fCanvas->DrawEllipse(rectOf(a, b), pen);
            break;
        }
        default:
            break;
        }
    }
    // Runs even without highlights, so the canvas is left with a pen width of 1 and not that of
    // the last item.
    fCanvas->SetPenWidth(1);
}

// ---------------------------------------------------------------------------
// Selection

void TAnnotation::ClearSelection()
{
    fSelected = ats_None;
    fSelectedIndex = -1;
    fSelectedPoint = -1;
}

void TAnnotation::changeSelection(TAnnotationSelection sel, int index, int point)
{
    // Stored before the early return, so hitting another point of the item already selected
    // updates SelectedPoint without raising the event.
    fSelectedPoint = point;
    if (sel == fSelected && index == fSelectedIndex)
        return;
    fSelected = sel;
    fSelectedIndex = index;
    if (OnSelectionChange)
        OnSelectionChange(this);
}

// The first hit ends the search, so among overlapping items arrows win over comments, comments
// over highlights, and lower indexes over higher ones. A comment is hit at its anchor, not across
// its box. With radius 5 and a test at (100, 100), a point at (105, 95) is hit and one at (106,
// 100) is not.
void TAnnotation::TestSelection(const TQMRRealPoint& ptTest1, const TQMRRealPoint& /*ptTest2*/)
{
    const double r = fSelectionRadius;
    const auto hit = [&](const TQMRRealPoint& p) {
        return p.X >= ptTest1.X - r && p.X <= ptTest1.X + r && p.Y >= ptTest1.Y - r && p.Y <= ptTest1.Y + r;
    };
    for (std::size_t j = 0; j < fArrows.size(); ++j) {
        if (!IsCompleteArrow(fArrows[j]))
            continue;
        const auto& pts = fArrows[j].PointList;
        for (std::size_t i = 0; i < pts.size(); ++i)
            if (hit(pts[i])) {
                changeSelection(ats_Arrow, static_cast<int>(j), static_cast<int>(i));
                return;
            }
    }
    for (std::size_t j = 0; j < fComments.size(); ++j)
        if (hit(MakeRealPoint(fComments[j].X, fComments[j].Y))) {
            changeSelection(ats_Comment, static_cast<int>(j), 0);
            return;
        }
    for (std::size_t j = 0; j < fHighlights.size(); ++j) {
        if (!IsCompleteHighlight(fHighlights[j]))
            continue;
        const auto& pts = fHighlights[j].PointList;
        for (std::size_t i = 0; i < pts.size(); ++i)
            if (hit(pts[i])) {
                changeSelection(ats_Highlight, static_cast<int>(j), static_cast<int>(i));
                return;
            }
    }
    changeSelection(ats_None, -1, -1);
}

void TAnnotation::DeleteSelected()
{
    const int index = fSelectedIndex;
    switch (fSelected) {
    case ats_Comment: {
        if (index < 0 || index >= CommentCount())
            break;
        // Attached arrows must go before the renumbering below; otherwise arrows of the next
        // comment would take this index and be deleted too. Deleting comment 1 of three removes
        // arrows with Associated 1, turns 2 into 1, and leaves 0 and -1 alone.
        std::erase_if(fArrows, [index](const TArrowInfo& a) { return a.Associated == index; });
        fComments.erase(fComments.begin() + index);
        for (TArrowInfo& a : fArrows)
            if (a.Associated > index)
                --a.Associated;
        break;
    }
    case ats_Arrow:
        if (index >= 0 && index < ArrowCount())
            fArrows.erase(fArrows.begin() + index);
        break;
    case ats_Highlight:
        if (index >= 0 && index < HighlightCount())
            fHighlights.erase(fHighlights.begin() + index);
        break;
    case ats_None:
        return;
    }
    // Reached even when the index was out of range and nothing was erased, so a stale selection is
    // dropped as well. Handlers run after the lists and arrow indexes are consistent again.
    changeSelection(ats_None, -1, -1);
}
