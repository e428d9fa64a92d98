/*
 * Tests TAnnotation, which holds comments, arrows and highlights, from its stored text through
 * painting to selection and deletion. Text goes in through setText() and comes back from Text().
 * Painting needs both a canvas and OffsetScalePointEvent, which turns drawing coordinates into
 * pixels, so most painting tests use Painted, which supplies the two and records the calls.
 * Selection works in drawing coordinates and needs neither. Expected pixel values follow from the
 * recording canvas's fixed text size and from Painted's doubling of coordinates.
 */
#include "takeoff_model/annotation.h"

#include "foundation/font_strings.h"
#include "common/test_support.h"
#include "foundation/geometry.h"
#include "common/qstring_printer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

// A canvas that records what is painted. Text takes 8 pixels per character
// of its longest line and 10 pixels per line.
class RecordingCanvas : public TAnnotationCanvas {
public:
    // One recorded call. Values the call did not receive come from a default pen or brush or stay
    // empty, so check only those that belong to its kind.
    struct Op {
        QString kind;
        QPolygonF points;
        QRectF rect;
        QColor penColor;
        int penWidth = 0;
        QColor brushColor;
        QImage brushImage;
        QString text;
        int fontPixels = 0;
    };
    std::vector<Op> ops;
    // -1 means that SetPenWidth was not called. Only the last width is kept, and it does not
    // appear in ops.
    int penWidth = -1;

    // The font is ignored, so sizes do not depend on installed fonts: "abc\r\nde" measures 3 * 8 =
    // 24 by 2 * 10 = 20. Empty text still counts as one line and is 10 high.
    QSizeF MeasureText(const QString& Text, const QFont&) override
    {
        const QStringList lines = Text.split(QStringLiteral("\r\n"));
        qsizetype longest = 0;
        for (const QString& l : lines)
            longest = std::max(longest, l.size());
        return QSizeF(8.0 * longest, 10.0 * lines.size());
    }
    void FillRect(const QRectF& R, const QBrush& B) override { add(QStringLiteral("FillRect"), {}, R, {}, B); }
    void DrawRect(const QRectF& R, const QPen& P) override { add(QStringLiteral("DrawRect"), {}, R, P, {}); }
    void DrawText(const QPointF& O, const QString& T, const QFont& F, const QBrush& B) override
    {
        Op op = make(QStringLiteral("DrawText"), QPolygonF{O}, {}, {}, B);
        op.text = T;
        // pixelSize() is -1 for a font sized in points, so this also shows that the painter sets
        // the size in pixels.
        op.fontPixels = F.pixelSize();
        ops.push_back(op);
    }
    void DrawLine(const QPointF& A, const QPointF& B, const QPen& P) override
    {
        add(QStringLiteral("DrawLine"), QPolygonF{A, B}, {}, P, {});
    }
    void DrawPolyline(const QPolygonF& Pts, const QPen& P) override { add(QStringLiteral("DrawPolyline"), Pts, {}, P, {}); }
    void FillPolygon(const QPolygonF& Pts, const QBrush& B) override { add(QStringLiteral("FillPolygon"), Pts, {}, {}, B); }
    void DrawPolygon(const QPolygonF& Pts, const QPen& P) override { add(QStringLiteral("DrawPolygon"), Pts, {}, P, {}); }
    void FillEllipse(const QRectF& R, const QBrush& B) override { add(QStringLiteral("FillEllipse"), {}, R, {}, B); }
    void DrawEllipse(const QRectF& R, const QPen& P) override { add(QStringLiteral("DrawEllipse"), {}, R, P, {}); }
    void SetPenWidth(int W) override { penWidth = W; }
    int PixelsPerInch() const override { return 96; }

    // Keeps the order of painting, so index 0 is the first call of that kind. The order between
    // different kinds is visible only in ops.
    std::vector<Op> of(const QString& kind) const
    {
        std::vector<Op> out;
        for (const Op& op : ops)
            if (op.kind == kind)
                out.push_back(op);
        return out;
    }

private:
    Op make(const QString& kind, const QPolygonF& pts, const QRectF& r, const QPen& pen, const QBrush& brush)
    {
        Op op;
        op.kind = kind;
        op.points = pts;
        op.rect = r;
        op.penColor = pen.color();
        op.penWidth = pen.width();
        op.brushColor = brush.color();
        // Patterned brushes are compared by their texture, as their colour alone would not reveal
        // the fill style. A brush without a texture gives a null image.
        op.brushImage = brush.textureImage();
        return op;
    }
    void add(const QString& kind, const QPolygonF& pts, const QRectF& r, const QPen& pen, const QBrush& brush)
    {
        ops.push_back(make(kind, pts, r, pen, brush));
    }
};

// Drawing point (x, y) is painted at (2x, 2y).
struct Painted {
    // The annotation holds a pointer to the canvas and the event captures this, so a Painted must
    // stay where it was built and not be copied or moved.
    TAnnotation annotation;
    RecordingCanvas canvas;
    Painted()
    {
        annotation.setCanvas(&canvas);
        annotation.OffsetScalePointEvent = [this](double X, double Y, TPoint& P, TObject* Sender) {
            EXPECT_EQ(Sender, &annotation);
            P = TPoint(platform::RoundToInt(2 * X), platform::RoundToInt(2 * Y));
        };
    }
};

TFont arial10()
{
    TFont f;
    f.setName(QStringLiteral("Arial"));
    f.setSize(10);
    // TColor keeps red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    f.setColor(0x0000FF);
    return f;
}

// The line that follows a comment's opening line in stored text. The font part comes from
// FontToSettingString, so these tests do not fix its format themselves.
QString fontLine(const TFont& f) { return QStringLiteral("27,0,0,") + FontToSettingString(f) + QStringLiteral("\r\n"); }

// By default a free arrow: associated is the index of the comment it hangs on, or -1 for none, and
// position picks a point of that comment's box, 0 to 7.
TArrowInfo arrow(std::vector<TQMRRealPoint> pts, TColor color = 255, int associated = -1, int position = 0)
{
    TArrowInfo a;
    a.PointList = std::move(pts);
    a.Color = color;
    a.Associated = associated;
    a.AssociatedPosition = position;
    return a;
}

THighlightInfo highlight(TDrawAction kind, std::vector<TQMRRealPoint> pts, TColor color, int fill = 255)
{
    THighlightInfo h;
    h.Action = kind;
    h.PointList = std::move(pts);
    h.Color = color;
    h.FillStyle = fill;
    return h;
}

QColor rgb(TColor c) { return ColorToGPColor(c); }

struct MessageCount {
    int count = 0;
    QString caption;
    // The handler captures this, so the counter must be alive whenever the annotation raises a
    // message.
    TQMRMessageDialogEvent handler()
    {
        return [this](const QString& c, const QString&, TMsgDlgType, TMsgDlgButtons, int, TMsgDlgBtn, int&,
                      TObject*) {
            ++count;
            caption = c;
        };
    }
};

} // namespace

// ---------------------------------------------------------------------------
// The annotation text

TEST(Annotation, CommentTextIsWrittenAndReadByteForByte)
{
    // Stored numbers must not follow the locale: while this object is in force, 200.25 is still
    // written with a point.
    testsupport::DecimalCommaLocale comma;
    TAnnotation a;
    TCommentInfo c;
    c.X = 100;
    c.Y = 200.25;
    c.Width = 1;
    c.Style = platform::psSolid;
    c.Font = arial10();
    c.Comment = {QStringLiteral("Check"), QStringLiteral("dim, see A1")};
    a.AddComment(c);

    const QString expected = QStringLiteral("20,100,200.25,1,0\r\n") + fontLine(c.Font)
                             + QStringLiteral("21,0,0,Check\r\n21,0,0,dim, see A1\r\n22\r\n");
    EXPECT_EQ(a.Text(), expected);

    TAnnotation b;
    b.setText(expected);
    ASSERT_EQ(b.CommentCount(), 1);
    const TCommentInfo r = b.CommentInfo(0);
    EXPECT_EQ(r.Comment, c.Comment);
    EXPECT_EQ(r.X, 100);
    EXPECT_EQ(r.Y, 200.25);
    EXPECT_EQ(r.Width, 1);
    EXPECT_EQ(r.Font.Name(), QStringLiteral("Arial"));
    EXPECT_EQ(r.Font.Size(), 10);
    EXPECT_EQ(r.Font.Color(), 0x0000FF);
    EXPECT_EQ(b.Text(), expected);
    // The summary has the font colour and the first text line only; the second line is left out.
    EXPECT_EQ(b.CommentLines(), QStringLiteral("255,Check\r\n"));

    // A line break inside a text line is written as further text lines.
    c.Comment = {QStringLiteral("one\r\ntwo")};
    TAnnotation d;
    d.AddComment(c);
    TAnnotation e;
    e.setText(d.Text());
    // One string became two on reading, so the count of strings may change in a round trip
    // although the displayed text does not.
    EXPECT_EQ(e.CommentInfo(0).Comment, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

TEST(Annotation, ArrowsAndEveryHighlightKindRoundTrip)
{
    struct Case {
        const char* name;
        QString text;
        int arrows;
        int highlights;
    };
    // The first number of a line tells its role: 28, 29 and 30 are an arrow's start, further
    // points and end; 8 to 10, 11 to 13, 23 to 25 and 31 to 32 are the highlight kinds. Some point
    // lines end in a comma and others do not, and that has to survive, since the text is compared
    // whole. A polygon's last point has code 25, so one of two points has no 24 line.
    const std::vector<Case> cases = {
        {"arrow", QStringLiteral("28,1.5,2,3,0,255,-1,0\r\n29,10,20,\r\n30\r\n"), 1, 0},
        {"attached arrow", QStringLiteral("28,0,0,2,1,65280,0,6\r\n29,5,5,\r\n29,10,0.125,\r\n30\r\n"), 1, 0},
        {"circle through three points", QStringLiteral("8,0,0,2,0,255,255\r\n9,10,0\r\n10,5,5\r\n"), 0, 1},
        {"rectangle", QStringLiteral("11,0,0,1,2,16711680,3\r\n12,10,0\r\n13,10,10\r\n"), 0, 1},
        {"polygon", QStringLiteral("23,0,0,2,0,255,255\r\n24,10,0,\r\n24,10,10,\r\n25,0,10\r\n"), 0, 1},
        {"polygon of two points", QStringLiteral("23,0,0,2,0,255,255\r\n25,0.5,-3\r\n"), 0, 1},
        {"centre and radius", QStringLiteral("31,5,5,2,4,255,7\r\n32,10,5\r\n"), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAnnotation a;
        a.setText(c.text);
        EXPECT_EQ(a.ArrowCount(), c.arrows);
        EXPECT_EQ(a.HighlightCount(), c.highlights);
        EXPECT_EQ(a.Text(), c.text);
    }

    // An unchanged round trip would also pass if two fields were swapped in both directions, so
    // the parsed values are checked as well.
    TAnnotation a;
    a.setText(cases[0].text);
    const TArrowInfo r = a.ArrowInfo(0);
    ASSERT_EQ(r.PointList.size(), 2u);
    EXPECT_EQ(r.PointList[0], MakeRealPoint(1.5, 2));
    EXPECT_EQ(r.PointList[1], MakeRealPoint(10, 20));
    EXPECT_EQ(r.Width, 3);
    EXPECT_EQ(r.Color, 255);
    EXPECT_EQ(r.Associated, -1);

    // Blocks are written comments first, then arrows, then highlights; line
    // ends may be LF alone when read.
    TAnnotation mixed;
    mixed.setText(QStringLiteral("31,5,5,2,4,255,7\n32,10,5\n28,1.5,2,3,0,255,-1,0\n29,10,20,\n30\n20,1,2,2,0\n22\n"));
    EXPECT_TRUE(mixed.Text().startsWith(QStringLiteral("20,1,2,2,0\r\n")));
    EXPECT_TRUE(mixed.Text().endsWith(QStringLiteral("30\r\n31,5,5,2,4,255,7\r\n32,10,5\r\n")));
}

TEST(Annotation, StoredTextsAreReadLeniently)
{
    struct Case {
        const char* name;
        QString text;
        int comments;
        int arrows;
        int highlights;
        QString written;
        int messages;
    };
    // A comment without a 27 line gets the default font and is written with it, so such a text
    // grows when saved.
    const QString defaultFont = fontLine(TFont());
    // The counts include incomplete arrows and highlights, but these are not written. A damaged or
    // empty line inside an arrow or highlight drops that block and ends reading with one message:
    // the comment before it stays, the rectangle after it is not read. Between blocks, unknown
    // lines are skipped silently. Bad numbers take the field's default: x becomes 0, the width 2
    // and the colour 255. A stray 24 line inside a rectangle still adds its point, so (5,5) is
    // written as the second corner and the fourth point is left out.
    const std::vector<Case> cases = {
        {"comment without end or text", QStringLiteral("20,5,5"), 1, 0, 0,
         QStringLiteral("20,5,5,2,0\r\n") + defaultFont + QStringLiteral("22\r\n"), 0},
        {"arrow of one point", QStringLiteral("28,1,1,2,0,255,-1,0\r\n30\r\n"), 0, 1, 0, QString(), 0},
        {"circle of two points", QStringLiteral("8,0,0\r\n9,1,1\r\n"), 0, 0, 1, QString(), 0},
        {"damaged line inside an arrow",
         QStringLiteral("20,1,1\r\n21,0,0,a\r\n22\r\n28,0,0\r\n29,1,1,\r\nbad\r\n30\r\n11,0,0\r\n12,1,0\r\n13,1,1\r\n"),
         1, 0, 0, QStringLiteral("20,1,1,2,0\r\n") + defaultFont + QStringLiteral("21,0,0,a\r\n22\r\n"), 1},
        {"empty line inside a highlight", QStringLiteral("31,0,0\r\n\r\n32,1,1\r\n"), 0, 0, 0, QString(), 1},
        {"unknown lines between blocks", QStringLiteral("hello\r\n99,1,2\r\n31,0,0\r\n32,3,4\r\n"), 0, 0, 1,
         QStringLiteral("31,0,0,2,0,255,255\r\n32,3,4\r\n"), 0},
        {"malformed numbers", QStringLiteral("28,x,2,w,0,c,-1,0\r\n29,1,1,\r\n30"), 0, 1, 0,
         QStringLiteral("28,0,2,2,0,255,-1,0\r\n29,1,1,\r\n30\r\n"), 0},
        {"polygon point inside a rectangle", QStringLiteral("11,0,0\r\n24,5,5,\r\n12,1,0\r\n13,1,1\r\n"), 0, 0, 1,
         QStringLiteral("11,0,0,2,0,255,255\r\n12,5,5\r\n13,1,0\r\n"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAnnotation a;
        MessageCount messages;
        // Must be set before setText, because messages are raised while the text is being read.
        a.OnMessageEvent = messages.handler();
        EXPECT_NO_THROW(a.setText(c.text));
        EXPECT_EQ(a.CommentCount(), c.comments);
        EXPECT_EQ(a.ArrowCount(), c.arrows);
        EXPECT_EQ(a.HighlightCount(), c.highlights);
        EXPECT_EQ(a.Text(), c.written);
        EXPECT_EQ(messages.count, c.messages);
        if (c.messages > 0) {
            EXPECT_EQ(messages.caption, QStringLiteral("Annotation"));
        }
    }

    // A comment without text has an empty first line.
    TAnnotation a;
    a.setText(QStringLiteral("20,5,5\r\n27,0,0,1,255,-13,Arial,0,0,10,0,0,0,0\r\n22\r\n"));
    EXPECT_EQ(a.CommentLines(), QStringLiteral("255,\r\n"));

    // Incomplete arrows and highlights are neither hit nor painted.
    Painted p;
    p.annotation.setText(QStringLiteral("28,1,1,2,0,255,-1,0\r\n30\r\n8,0,0\r\n9,1,1\r\n"));
    p.annotation.setSelectionRadius(5);
    // (1, 1) lies exactly on the arrow's only point and on the circle's second one, so a miss here
    // can only come from their being incomplete.
    p.annotation.TestSelection(MakeRealPoint(1, 1), MakeRealPoint(0, 0));
    EXPECT_EQ(p.annotation.Selected(), ats_None);
    p.annotation.Draw();
    EXPECT_TRUE(p.canvas.of(QStringLiteral("DrawPolyline")).empty());
    EXPECT_TRUE(p.canvas.of(QStringLiteral("FillEllipse")).empty());
}

// ---------------------------------------------------------------------------
// Painting

TEST(Annotation, NothingIsPaintedWithoutAMappingOrACanvas)
{
    TAnnotation a;
    RecordingCanvas canvas;
    a.AddArrow(arrow({MakeRealPoint(0, 0), MakeRealPoint(5, 5)}));
    a.setCanvas(&canvas);
    // A canvas alone is not enough: with no OffsetScalePointEvent there are no pixel positions to
    // draw at.
    a.Draw();
    EXPECT_TRUE(canvas.ops.empty());
}

TEST(Annotation, CommentsArePaintedInABoxThatArrowsAttachTo)
{
    Painted p;
    TCommentInfo c;
    c.X = 10;
    c.Y = 20;
    c.Width = 3;
    c.Font = arial10();
    c.Comment = {QStringLiteral("abc"), QStringLiteral("de")};
    p.annotation.AddComment(c);
    // Attached to comment 0 at box point 4, so its own first point (0, 0) should not show up in
    // the painted line.
    p.annotation.AddArrow(arrow({MakeRealPoint(0, 0), MakeRealPoint(100, 100)}, 0x00FF00, 0, 4));
    p.annotation.Draw();

    // Origin (20, 40); text 24 x 20; margin Width + 2 = 5 on every side.
    const auto fills = p.canvas.of(QStringLiteral("FillRect"));
    ASSERT_EQ(fills.size(), 1u);
    // Left and top are 20 - 5 and 40 - 5; the size is 24 + 10 by 20 + 10.
    EXPECT_EQ(fills[0].rect, QRectF(15, 35, 34, 30));
    EXPECT_EQ(fills[0].brushColor, QColor(Qt::white));
    const auto texts = p.canvas.of(QStringLiteral("DrawText"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], QPointF(20, 40));
    EXPECT_EQ(texts[0].text, QStringLiteral("abc\r\nde"));
    EXPECT_EQ(texts[0].fontPixels, 10);
    EXPECT_EQ(texts[0].brushColor, rgb(0x0000FF));
    const auto outlines = p.canvas.of(QStringLiteral("DrawRect"));
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].penColor, rgb(0x0000FF));
    EXPECT_EQ(outlines[0].penWidth, 3);
    EXPECT_EQ(p.annotation.CommentInfo(0).Box, (TAnnotationRect{15, 35, 49, 65}));

    // The arrow starts at the bottom-right corner of that box.
    const auto lines = p.canvas.of(QStringLiteral("DrawPolyline"));
    ASSERT_EQ(lines.size(), 1u);
    // Only the start is replaced by the box corner. The other end is mapped as usual, from (100,
    // 100) to (200, 200).
    EXPECT_EQ(lines[0].points[0], QPointF(49, 65));
    EXPECT_EQ(lines[0].points[1], QPointF(200, 200));
    EXPECT_EQ(lines[0].penColor, rgb(0x00FF00));

    // Box points 0..7, then anything else.
    const std::vector<TPoint> starts = {TPoint(15, 35), TPoint(15, 50), TPoint(15, 65), TPoint(32, 65),
                                        TPoint(49, 65), TPoint(49, 50), TPoint(49, 35), TPoint(32, 35)};
    // The points run from the top left down the left side, along the bottom, up the right side and
    // back to the top middle. Middles are averages of the edges: (15 + 49) / 2 = 32 and (35 + 65)
    // / 2 = 50.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.annotation.getArrowStart(0, i), starts[static_cast<std::size_t>(i)]) << i;
    // An unknown position gives (0, 0) quietly, whereas a comment index out of range throws.
    EXPECT_EQ(p.annotation.getArrowStart(0, 8), TPoint(0, 0));
    EXPECT_THROW(p.annotation.getArrowStart(1, 0), EArgumentOutOfRangeException);

    // The text's own box without margin.
    EXPECT_EQ(p.annotation.CommentBox(0), (TAnnotationRect{20, 40, 44, 60}));
}

TEST(Annotation, TooSmallCommentsArePaintedAsPlaceholderLines)
{
    Painted p;
    TCommentInfo c;
    c.Font = arial10();
    c.Comment = {QStringLiteral("abcd"), QStringLiteral("e")};
    p.annotation.AddComment(c);
    p.annotation.setZoom(0.5); // 10 * 0.5 = 5 pixels: unreadable
    p.annotation.Draw();

    EXPECT_TRUE(p.canvas.of(QStringLiteral("DrawText")).empty());
    // Box 32 x 20 at the text's own size, scaled by the zoom: 16 x 10.
    EXPECT_EQ(p.canvas.of(QStringLiteral("FillRect"))[0].rect, QRectF(0, 0, 16, 10));
    const auto lines = p.canvas.of(QStringLiteral("DrawLine"));
    ASSERT_EQ(lines.size(), 3u); // line count + 1, spaced 10 / 3 = 3
    // The lines sit at multiples of the spacing, from 3 for the first to 9 for the last, and so
    // stay within the box height of 10.
    EXPECT_EQ(lines[0].points, (QPolygonF{QPointF(4, 3), QPointF(10, 3)}));
    EXPECT_EQ(lines[2].points, (QPolygonF{QPointF(4, 9), QPointF(10, 9)}));
}

TEST(Annotation, ArrowHeadsPointAlongTheLastSegment)
{
    Painted p;
    // Resolution and scale must be set because the head length is derived from them; 96 and 100
    // match the canvas's 96 pixels per inch.
    p.annotation.setDpiX(96);
    p.annotation.setScale(100);
    p.annotation.setSelectionColor(0x00FFFF);
    p.annotation.AddArrow(arrow({MakeRealPoint(0, 0), MakeRealPoint(50, 0)}, 0x0000FF));
    p.annotation.AddArrow(arrow({MakeRealPoint(0, 0), MakeRealPoint(5, 5), MakeRealPoint(5, 5)}, 0x0000FF));
    p.annotation.setSelectionRadius(0.5);
    // Hits the end point of the first arrow only, so the two arrows can be compared as selected
    // and unselected in one painting.
    p.annotation.TestSelection(MakeRealPoint(50, 0), MakeRealPoint(0, 0));
    p.annotation.Draw();

    const auto lines = p.canvas.of(QStringLiteral("DrawPolyline"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].penColor, rgb(0x00FFFF)); // selected
    EXPECT_EQ(lines[1].penColor, rgb(0x0000FF));
    // 25 pixels long at 100 % and 96 dpi on a 96 dpi screen; the second
    // arrow ends in two equal points and gets no head.
    const auto heads = p.canvas.of(QStringLiteral("FillPolygon"));
    ASSERT_EQ(heads.size(), 1u);
    // The tip is (50, 0) doubled to (100, 0). The base lies 25 pixels back along the segment, at x
    // = 75, and reaches 12 to either side, half of 25 rounded down.
    EXPECT_EQ(heads[0].points, (QPolygonF{QPointF(100, 0), QPointF(75, -12), QPointF(75, 12)}));
    EXPECT_EQ(heads[0].brushColor, rgb(0x0000FF)); // the arrow's own colour even when selected

    // The head does not depend on the kernel's unit-lines setting.
    const bool unitLines = GKernel.UnitLines;
    GKernel.UnitLines = true;
    // Without this, index 0 below would still be the head from the first painting.
    p.canvas.ops.clear();
    p.annotation.Draw();
    GKernel.UnitLines = unitLines;
    EXPECT_EQ(p.canvas.of(QStringLiteral("FillPolygon"))[0].points,
              (QPolygonF{QPointF(100, 0), QPointF(75, -12), QPointF(75, 12)}));

    // Small drawings still get a head of 6 pixels.
    Painted q;
    q.annotation.setDpiX(10);
    q.annotation.setScale(10);
    q.annotation.AddArrow(arrow({MakeRealPoint(0, 10), MakeRealPoint(0, 0)}));
    q.annotation.Draw();
    // The arrow points towards y = 0, so the base is at y = 6, with half the length, 3, on each
    // side.
    EXPECT_EQ(q.canvas.of(QStringLiteral("FillPolygon"))[0].points,
              (QPolygonF{QPointF(0, 0), QPointF(-3, 6), QPointF(3, 6)}));
}

TEST(Annotation, HighlightsAreFilledByKind)
{
    Painted p;
    p.annotation.setSelectionColor(0x00FFFF);
    // Three corners are stored and the fourth is derived: first plus third minus second is (0, 5),
    // painted at (0, 10).
    p.annotation.AddHighlight(highlight(daRect1, {MakeRealPoint(0, 0), MakeRealPoint(10, 0), MakeRealPoint(10, 5)},
                                        0xFF0000, 3));
    p.annotation.AddHighlight(highlight(daHighlightStart,
                                        {MakeRealPoint(0, 0), MakeRealPoint(4, 0), MakeRealPoint(4, 4)}, 0x00FF00, 3));
    p.annotation.AddHighlight(highlight(daCircle1, {MakeRealPoint(-5, 0), MakeRealPoint(5, 0), MakeRealPoint(0, 5)},
                                        0x0000FF, 3));
    // A centre and a point on the edge. The offsets 3 and 4 give radius 5, painted as 10 around
    // (2, 2), hence the rectangle from -8 with size 20.
    p.annotation.AddHighlight(highlight(daCircleCtr, {MakeRealPoint(1, 1), MakeRealPoint(4, 5)}, 0x0000FF));
    // With radius 0 only an exact hit counts, and (4, 4) is a stored point of the polygon alone.
    p.annotation.setSelectionRadius(0);
    p.annotation.TestSelection(MakeRealPoint(4, 4), MakeRealPoint(0, 0)); // the polygon's third point
    ASSERT_EQ(p.annotation.Selected(), ats_Highlight);
    p.annotation.Draw();

    const auto fills = p.canvas.of(QStringLiteral("FillPolygon"));
    const auto outlines = p.canvas.of(QStringLiteral("DrawPolygon"));
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(outlines.size(), 2u);
    // The rectangle: three corners and the fourth, filled with its fill style.
    EXPECT_EQ(fills[0].points, (QPolygonF{QPointF(0, 0), QPointF(20, 0), QPointF(20, 10), QPointF(0, 10)}));
    EXPECT_EQ(fills[0].brushImage, CreateFillBrush(0xFF0000, 3, false).textureImage());
    EXPECT_EQ(outlines[0].penColor, rgb(0xFF0000));
    // The polygon uses fill style 255 whatever it stores; it is selected:
    // outlined in the selection colour, filled in its own.
    EXPECT_EQ(fills[1].brushImage, CreateFillBrush(0x00FF00, 255, false).textureImage());
    // Shows that styles 3 and 255 have different textures for this colour; otherwise the equality
    // above would prove nothing.
    EXPECT_NE(fills[1].brushImage, CreateFillBrush(0x00FF00, 3, false).textureImage());
    EXPECT_EQ(outlines[1].penColor, rgb(0x00FFFF));

    const auto ellipses = p.canvas.of(QStringLiteral("DrawEllipse"));
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[0].rect, QRectF(-10, -10, 20, 20)); // centre (0, 0), radius 5
    EXPECT_EQ(ellipses[1].rect, QRectF(-8, -8, 20, 20));   // centre (1, 1), radius 5
    // This circle was added with fill style 3 but is painted with 255, just as the polygon is.
    EXPECT_EQ(p.canvas.of(QStringLiteral("FillEllipse"))[0].brushImage,
              CreateFillBrush(0x0000FF, 255, false).textureImage());
    // The recorder starts at -1, so the painter did set a width, and 1 is the one it leaves
    // behind.
    EXPECT_EQ(p.canvas.penWidth, 1);
}

TEST(Annotation, ACellAnnotationIsPaintedInTheCellColour)
{
    Painted p;
    p.annotation.setCellAnnotation(true);
    p.annotation.setLineColor(0x00AA00); // the cell's colour
    TCommentInfo c;
    c.Font = arial10();
    c.Comment = {QStringLiteral("x")};
    p.annotation.AddComment(c);
    p.annotation.AddArrow(arrow({MakeRealPoint(0, 0), MakeRealPoint(9, 9)}, 0x0000FF));
    p.annotation.AddHighlight(highlight(daHighlightStart, {MakeRealPoint(0, 0), MakeRealPoint(3, 0),
                                                           MakeRealPoint(3, 3)},
                                        0xFF0000));
    p.annotation.Draw();

    // Painting changes the stored comment: its red font colour is overwritten with the cell
    // colour, and later reads of CommentInfo see that.
    EXPECT_EQ(p.annotation.CommentInfo(0).Font.Color(), 0x00AA00);
    EXPECT_EQ(p.canvas.of(QStringLiteral("DrawText"))[0].brushColor, rgb(0x00AA00));
    // Arrows keep their own colour even in a cell annotation, unlike comments and highlights.
    EXPECT_EQ(p.canvas.of(QStringLiteral("DrawPolyline"))[0].penColor, rgb(0x0000FF));
    // The highlight after the red arrow: outline and fill in the cell colour.
    const auto outlines = p.canvas.of(QStringLiteral("DrawPolygon"));
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].penColor, rgb(0x00AA00));
    const auto fills = p.canvas.of(QStringLiteral("FillPolygon"));
    ASSERT_EQ(fills.size(), 2u); // arrow head, highlight
    EXPECT_EQ(fills[1].brushImage, CreateFillBrush(0x00AA00, 255, false).textureImage());

    // A selected comment is shown in the selection colour; the comments
    // after it keep the cell colour (it is stored in their font).
    Painted q;
    q.annotation.setCellAnnotation(true);
    q.annotation.setLineColor(0x00AA00);
    q.annotation.setSelectionColor(0x00FFFF);
    q.annotation.AddComment(c);
    c.X = 50;
    q.annotation.AddComment(c);
    // The first comment is anchored at (0, 0) and the second at x = 50, so the first is the one
    // selected.
    q.annotation.TestSelection(MakeRealPoint(0, 0), MakeRealPoint(0, 0));
    ASSERT_EQ(q.annotation.Selected(), ats_Comment);
    q.annotation.Draw();
    const auto texts = q.canvas.of(QStringLiteral("DrawText"));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].brushColor, rgb(0x00FFFF));
    EXPECT_EQ(texts[1].brushColor, rgb(0x00AA00));
    // The selection colour used for the first comment must not carry over into the font stored for
    // the next one.
    EXPECT_EQ(q.annotation.CommentInfo(1).Font.Color(), 0x00AA00);
}

// ---------------------------------------------------------------------------
// Selection and deletion

TEST(Annotation, HitTestsPreferArrowsAndRaiseEventsOnChange)
{
    TAnnotation a;
    int events = 0;
    a.OnSelectionChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &a);
        ++events;
    };
    TCommentInfo c;
    c.X = 10;
    c.Y = 10;
    a.AddComment(c);
    a.AddArrow(arrow({MakeRealPoint(0, 0), MakeRealPoint(10, 10), MakeRealPoint(20, 20)}));
    a.AddHighlight(highlight(daCircleCtr, {MakeRealPoint(50, 50), MakeRealPoint(60, 50)}, 255));
    // Adding an element raises the event too, so the counter is reset before the selection steps.
    EXPECT_EQ(events, 3); // each add
    events = 0;
    a.setSelectionRadius(2);

    // The radius applies to x and y separately and includes its limit: the offset from (10, 10) is
    // 1 and 2, which passes with radius 2 although the straight distance is about 2.24. Both
    // elements are hit, and the arrow wins.
    a.TestSelection(MakeRealPoint(11, 12), MakeRealPoint(0, 0)); // arrow point 1 and the comment anchor
    EXPECT_EQ(a.Selected(), ats_Arrow);
    EXPECT_EQ(a.SelectedIndex(), 0);
    EXPECT_EQ(a.SelectedPoint(), 1);
    EXPECT_EQ(events, 1);

    a.TestSelection(MakeRealPoint(22, 22), MakeRealPoint(0, 0)); // same arrow, another point (edge)
    EXPECT_EQ(a.SelectedPoint(), 2);
    // Moving to another point of the same arrow updates SelectedPoint without an event, so a
    // listener is told about a change of element, not of point.
    EXPECT_EQ(events, 1);

    a.TestSelection(MakeRealPoint(62, 50), MakeRealPoint(0, 0));
    EXPECT_EQ(a.Selected(), ats_Highlight);
    EXPECT_EQ(a.SelectedPoint(), 1);
    EXPECT_EQ(events, 2);

    a.TestSelection(MakeRealPoint(30, 30), MakeRealPoint(0, 0));
    EXPECT_EQ(a.Selected(), ats_None);
    EXPECT_EQ(a.SelectedIndex(), -1);
    EXPECT_EQ(a.SelectedPoint(), -1);
    EXPECT_EQ(events, 3);
    a.TestSelection(MakeRealPoint(30, 30), MakeRealPoint(0, 0));
    // A second miss changes nothing and therefore raises nothing.
    EXPECT_EQ(events, 3);

    // Clear and Text clear the selection.
    a.TestSelection(MakeRealPoint(50, 50), MakeRealPoint(0, 0));
    // The elements are read anew from the annotation's own text, so all three remain, but the old
    // selection is not carried over to them.
    a.setText(a.Text());
    EXPECT_EQ(a.Selected(), ats_None);
    EXPECT_EQ(a.Count(), 3);
    a.TestSelection(MakeRealPoint(50, 50), MakeRealPoint(0, 0));
    a.Clear();
    EXPECT_EQ(a.Selected(), ats_None);
    EXPECT_EQ(a.Count(), 0);
}

TEST(Annotation, DeletingACommentDeletesItsArrowsAndRenumbersTheOthers)
{
    TAnnotation a;
    TCommentInfo c;
    c.X = 0;
    a.AddComment(c);
    c.X = 100;
    a.AddComment(c);
    // The colours 1, 2 and 3 serve as labels that show which arrow is left. The points lie far
    // from the comments, so each hit below is unambiguous.
    a.AddArrow(arrow({MakeRealPoint(500, 0), MakeRealPoint(510, 0)}, 1, 0));
    a.AddArrow(arrow({MakeRealPoint(600, 0), MakeRealPoint(610, 0)}, 2, 1));
    a.AddArrow(arrow({MakeRealPoint(700, 0), MakeRealPoint(710, 0)}, 3, 0));
    int events = 0;
    a.OnSelectionChange = [&](TObject*) { ++events; };

    a.TestSelection(MakeRealPoint(0, 0), MakeRealPoint(0, 0));
    ASSERT_EQ(a.Selected(), ats_Comment);
    a.DeleteSelected();
    // One event for selecting and one for deleting, although the deletion removes a comment and
    // two arrows.
    EXPECT_EQ(events, 2);
    EXPECT_EQ(a.Selected(), ats_None);
    ASSERT_EQ(a.CommentCount(), 1);
    EXPECT_EQ(a.CommentInfo(0).X, 100);
    ASSERT_EQ(a.ArrowCount(), 1);
    EXPECT_EQ(a.ArrowInfo(0).Color, 2);
    // The second comment moved from index 1 to 0, and its arrow has to follow; with the old number
    // it would refer to a comment that is gone.
    EXPECT_EQ(a.ArrowInfo(0).Associated, 0);

    a.TestSelection(MakeRealPoint(610, 0), MakeRealPoint(0, 0));
    a.DeleteSelected();
    EXPECT_EQ(a.ArrowCount(), 0);
    a.DeleteSelected(); // nothing selected: nothing happens
    // Deleting an arrow, even an attached one, leaves its comment in place.
    EXPECT_EQ(a.CommentCount(), 1);
}

TEST(Annotation, IndexedAccessIsChecked)
{
    TAnnotation a;
    EXPECT_THROW(a.getCommentInfo(0), EArgumentOutOfRangeException);
    EXPECT_THROW(a.setArrowInfo(0, TArrowInfo{}), EArgumentOutOfRangeException);
    EXPECT_THROW(a.getHighlightInfo(-1), EArgumentOutOfRangeException);
    a.AddHighlight(highlight(daCircleCtr, {MakeRealPoint(0, 0), MakeRealPoint(1, 0)}, 255));
    THighlightInfo h = a.HighlightInfo(0);
    h.PointList[1] = MakeRealPoint(2, 0);
    EXPECT_EQ(a.HighlightInfo(0).PointList[1], MakeRealPoint(1, 0)); // a copy
    // Elements are changed by reading a copy, editing it and storing it back; edits to the copy
    // alone have no effect.
    a.setHighlightInfo(0, h);
    EXPECT_EQ(a.HighlightInfo(0).PointList[1], MakeRealPoint(2, 0));
    EXPECT_THROW(a.setHighlightInfo(1, h), EArgumentOutOfRangeException);
}

TEST(Annotation, PaintsOnAQPainter)
{
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read. Within it, the annotation
        // is declared after the canvas and so is destroyed first, while its canvas pointer is
        // still valid.
        QPainter painter(&image);
        TQPainterAnnotationCanvas canvas(painter);
        TAnnotation a;
        a.setCanvas(&canvas);
        // Coordinates map one to one here, so the rectangle's top edge runs along y = 10 from x =
        // 10 to 50 and passes through the pixel checked below.
        a.OffsetScalePointEvent = [](double X, double Y, TPoint& P, TObject*) {
            P = TPoint(platform::RoundToInt(X), platform::RoundToInt(Y));
        };
        a.AddHighlight(highlight(daRect1, {MakeRealPoint(10, 10), MakeRealPoint(50, 10), MakeRealPoint(50, 50)},
                                 0x0000FF, 1));
        a.Draw();
        EXPECT_EQ(a.CommentCount(), 0);
    }
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::red)); // the outline
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white)); // outside
}

TEST(Annotation, ExtremeStoredCoordinatesAndWidthsPaintWithoutOverflow)
{
    // Stored texts are untrusted: values at the ends of the int range must
    // neither overflow (the sanitizer build aborts on that) nor move an
    // attached arrow away from its comment.
    const QString texts[] = {
        QStringLiteral("20,5,5,2147483647,0\r\n21,0,0,x\r\n22\r\n"),
        QStringLiteral("20,2147483000,5,2,0\r\n21,0,0,some text\r\n22\r\n"
                       "28,0,0,2,0,255,0,3\r\n29,10,10,\r\n30\r\n"),
        QStringLiteral("20,-2147483000,-2147483000,2,0\r\n21,0,0,a\r\n22\r\n"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        Painted p;
        p.annotation.setText(text);
        // Width 2147483647 passes the int range as soon as the margin adds 2, and 2147483000 does
        // so when Painted doubles it.
        p.annotation.Draw();
        for (int c = 0; c < p.annotation.CommentCount(); ++c) {
            const TAnnotationRect box = p.annotation.CommentInfo(c).Box;
            // Position 3 is the bottom middle, which combines the left and right edges; summing
            // two edges near the int limit could overflow and put the arrow outside the box.
            const TPoint mid = p.annotation.getArrowStart(c, 3);
            // Comparing with the smaller and the larger edge keeps the check valid even if extreme
            // values leave Left greater than Right.
            EXPECT_GE(mid.x(), std::min(box.Left, box.Right));
            EXPECT_LE(mid.x(), std::max(box.Left, box.Right));
        }
    }
}
