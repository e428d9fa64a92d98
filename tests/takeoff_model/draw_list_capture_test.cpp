// Point capture: adding points click by click, finding the point under the
// mouse, moving and deleting points, figures and comments.
#include "takeoff_model/draw_list.h"
#include "common/kernel_state_guard.h"
#include "tests/takeoff_model/stub_draw_list.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"

#include "platform/ui/screen.h"
#include "common/qstring_printer.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Stands in for the real draw list and records painting instead of doing it. Full redraws and
// drawn pieces go into one log, and the fixture's event handlers append to the same log, so a test
// can check what was drawn and in what order relative to the events.
class CaptureTestDrawList : public StubDrawList {
public:
    // The list handed over here must be a TQMRDrawingListOS, because os() casts to that type
    // without a check. The list is empty at this point, so tests that need points add a drawing
    // first.
    CaptureTestDrawList() { setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>()); }
    TQMRDrawingListOS& os() { return static_cast<TQMRDrawingListOS&>(*DrawingList()); }

    bool RoundUp() const override { return DrawingList()->RoundUp(); }
    void setRoundUp(bool v) override { DrawingList()->setRoundUp(v); }
    // Counts as well as logs, so a test can clear the log between clicks and still ask how many
    // full redraws happened.
    void Draw() override
    {
        ++draws;
        log.push_back(QStringLiteral("Draw"));
    }

    // Incremental pieces are logged instead of painted.
    void DrawCell() override { log.push_back(QStringLiteral("DrawCell")); }
    // Keeps just the end point and the White flag. Coordinates arrive as whole pixels, so a click
    // at x 30.5 is logged as 30.
    void DrawLineTo(int X, int Y, TColor, TPenStyle, int, QPainter*, bool White) override
    {
        log.push_back(QStringLiteral("Line %1,%2 %3").arg(X).arg(Y).arg(White ? "white" : "colour"));
    }

    void identityView(int height)
    {
        storeOrgX(0);
        storeOrgY(height);
        storeDrawScale(1);
    }
    void setSelectRad(double r) { storeSelectRad(r); }

    int draws = 0;
    std::vector<QString> log;
};

// One drawing with an empty point list, linked to a 400 by 300 image. Members are destroyed in
// reverse order, so dl, declared after the image, goes before the canvas it points to.
struct CaptureFixture : ::testing::Test {
    // Declared first: the kernel is set before the fixture is built and reset after it is gone.
    testsupport::KernelStateGuard kernel{1e-5};
    void SetUp() override
    {
        // The drawing has to exist before cells() is first called below, since cells()
        // dereferences the cell list without a null check.
        dl.os().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        dl.setSRC(QStringLiteral("Sheet1!$B$2"));
        dl.setXRes(100);
        dl.setYRes(100);
        dl.setUnits(1);
        // Clicks inside 0..1000 leave the view as it is, so they draw single pieces. A test that
        // wants the view to grow has to click beyond this range.
        cells().setMinX(0);
        cells().setMinY(0);
        cells().setMaxX(1000);
        cells().setMaxY(1000);
        image.fill(Qt::white);
        dl.setLinkedControl(&image);
        dl.identityView(image.height());
        // The hit tests depend on this radius: a click 4 away from a point selects it, one exactly
        // 5 away does not.
        dl.setSelectRad(5);
        dl.setSelectionColor(0x00FF00);
        dl.OnChangeLastPoint = [this](TObject*) { dl.log.push_back(QStringLiteral("ChangeLastPoint")); };
        dl.OnSetEdit = [this](TObject*) { dl.log.push_back(QStringLiteral("SetEdit")); };
        // Answers each message with mrOk at once, so no dialog waits for a user, and keeps caption
        // and text joined by a bar for comparison.
        dl.setOnMessageEvent([this](const QString& caption, const QString& text, TMsgDlgType, TMsgDlgButtons, int,
                                    TMsgDlgBtn, int& result, TObject*) {
            messages.push_back(caption + u'|' + text);
            result = mrOk;
        });
        dl.setRedraw(false);
    }

    TQMRCellListOS& cells() { return *dl.os().CellListOS(); }
    TQMRPointList& points() { return *cells().pointlist(); }
    QString text() { return points().Text(); }
    // Writes the lines straight into the list without going through AddPoint. A line is the
    // action's number, X and Y, then an optional tail: "3,50,10" is daLine to (50, 10), and
    // "20,100,100,2,0" starts a comment whose tail is "2,0".
    void setPoints(TTabletAction kind, const char* lines)
    {
        dl.setTabletAction(kind);
        points().setText(QString::fromLatin1(lines));
    }

    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1024, 768, 1.0}};
    QImage image{400, 300, QImage::Format_RGB32};
    CaptureTestDrawList dl;
    std::vector<QString> messages;
};

// --- adding points ------------------------------------------------------------

TEST_F(CaptureFixture, ClicksAppendPointLinesAndDrawEachPiece)
{
    dl.setTabletAction(taContLine);
    struct Click {
        double x, y;
        TDrawAction action;
        const char* text;
        const char* drawn; // the piece drawn, "" for none
    };
    // Each text is the whole list after that click, not just the new line. Whole coordinates are
    // written without decimals and others with three, so 30.5 becomes 30.500.
    const Click clicks[] = {
        {10, 20, daMove, "1,10,20\r\n", ""},
        {30.5, 40, daLine, "1,10,20\r\n3,30.500,40\r\n", "Line 30,40 colour"},
        {60, 40, daArc2, "1,10,20\r\n3,30.500,40\r\n6,60,40\r\n", ""},
        {90, 70, daClose, "1,10,20\r\n3,30.500,40\r\n6,60,40\r\n4,90,70\r\n", "Line 90,70 colour"},
    };
    for (const Click& c : clicks) {
        // Cleared per click, so the comparison below covers this click alone.
        dl.log.clear();
        dl.AddPoint(c.x, c.y, c.action);
        EXPECT_EQ(text(), QString::fromLatin1(c.text));
        EXPECT_EQ(dl.LastDrawAction(), c.action);
        EXPECT_EQ(points().Index(), points().Count() - 1);
        // The order matters: the piece is drawn first, then ChangeLastPoint fires, then SetEdit.
        // An action that draws nothing still fires both events.
        std::vector<QString> expected;
        if (*c.drawn)
            expected.push_back(QString::fromLatin1(c.drawn));
        expected.push_back(QStringLiteral("ChangeLastPoint"));
        expected.push_back(QStringLiteral("SetEdit"));
        EXPECT_EQ(dl.log, expected) << c.text;
    }
    EXPECT_EQ(dl.LastPoint(), (TQMRRealPoint{90, 70}));
}

// What adding one line of each action draws at once and what it does to the
// count of the figure being digitised (5 before): a figure start begins a new
// count, middles and line ends add one, circle and rectangle ends redraw,
// the end of a comment or highlight repaints the cell, the rest draw nothing.
TEST_F(CaptureFixture, EachActionDrawsItsPieceAndKeepsTheFigureCount)
{
    dl.setTabletAction(taContLine);
    struct Case {
        TDrawAction action;
        const char* drawn; // the first entry logged, "" for none
        int count;
    };
    const Case cases[] = {
        {daNone, "", 5},          {daMove, "", 1},          {daPoint, "", 1},         {daLine, "Line", 6},
        {daClose, "Line", 6},     {daNegMove, "", 1},       {daArc2, "", 6},          {daArc3, "", 6},
        {daCircle1, "", 1},       {daCircle2, "", 6},       {daCircle3, "Draw", 5},   {daRect1, "", 1},
        {daRect2, "", 6},         {daRect3, "Draw", 5},     {daNegCircle1, "", 5},    {daNegRect1, "", 5},
        {daArc0, "", 5},          {daCircle0, "", 5},       {daRect0, "", 5},         {daCloseArea, "", 5},
        {daAnnotateStart, "", 5}, {daAnnotateLine, "", 5},  {daAnnotateEnd, "DrawCell", 5},
        {daHighlightStart, "", 1}, {daHighlightLine, "Line", 6}, {daHighlightEnd, "DrawCell", 5},
        {daNegPoint, "", 5},      {daAnnotateFont, "", 5},  {daArrowStart, "", 5},    {daArrowPoint, "", 5},
        {daArrowEnd, "", 5},      {daCircleCtr, "", 5},     {daCircleRad, "", 5},     {daBez1, "", 5},
        {daBez2, "", 5},          {daBez3, "", 5},          {daBez4, "", 5},
    };
    // A newly added action makes this fail until the table gets a row for it, so its drawing and
    // counting have to be decided here.
    ASSERT_EQ(std::size(cases), std::size_t(TDrawActionCount));
    for (const Case& c : cases) {
        points().setText(QStringLiteral("1,10,20\r\n6,60,40\r\n"));
        // Set after the text, so the start value is 5 whatever loading the lines does to the
        // count. From there daMove gives 1, daLine gives 6 and daCircle3 leaves 5.
        points().setPointCount(5);
        dl.log.clear();
        dl.AddPoint(30, 40, c.action);
        // A drawn piece comes before the events, so the first entry is enough: either the piece,
        // or ChangeLastPoint when nothing was drawn.
        const QString first = dl.log.empty() ? QString() : dl.log.front();
        if (*c.drawn)
            EXPECT_TRUE(first.startsWith(QString::fromLatin1(c.drawn))) << int(c.action) << " " << first.toStdString();
        else
            EXPECT_EQ(first, QStringLiteral("ChangeLastPoint")) << int(c.action);
        EXPECT_EQ(points().PointCount(), c.count) << int(c.action);
    }
}

TEST_F(CaptureFixture, NegativeFiguresDrawWhiteOutsideAreasAndAreaCloseRepaintsTheCell)
{
    // The same negative start and line are added under two takeoff kinds. As a section line the
    // segment is white; as an area it keeps its colour, and closing the figure repaints the cell
    // instead of drawing one more line.
    dl.setTabletAction(taSecLine);
    dl.setNegative(true);
    dl.AddPoint(10, 10, daNegMove);
    // Drops what the move logged, so front() below belongs to the line.
    dl.log.clear();
    dl.AddPoint(50, 10, daLine);
    EXPECT_EQ(dl.log.front(), QStringLiteral("Line 50,10 white"));

    points().Clear();
    dl.setTabletAction(taArea);
    dl.AddPoint(10, 10, daNegMove);
    dl.log.clear();
    dl.AddPoint(50, 10, daLine);
    EXPECT_EQ(dl.log.front(), QStringLiteral("Line 50,10 colour"));
    dl.log.clear();
    dl.AddPoint(50, 50, daClose);
    EXPECT_EQ(dl.log.front(), QStringLiteral("DrawCell"));
}

TEST_F(CaptureFixture, AddPointLetsNoQueuedHandlerRunInside)
{
    dl.setTabletAction(taContLine);
    bool ran = false;
    // The handler is queued, so it can run only when events are processed. If AddPoint processed
    // events itself, the second point would be added while the first was still being handled. The
    // lambda holds references to locals, so it has to be delivered before the test returns.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            ran = true;
            dl.AddPoint(99, 99, daLine);
        },
        Qt::QueuedConnection);
    dl.AddPoint(10, 10, daMove);
    EXPECT_FALSE(ran);
    EXPECT_EQ(text(), QStringLiteral("1,10,10\r\n"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(text(), QStringLiteral("1,10,10\r\n3,99,99\r\n"));
}

TEST_F(CaptureFixture, GrowingViewRedrawsButCircleEndNeverWidensIt)
{
    dl.setTabletAction(taArea);
    dl.AddPoint(1500, 10, daMove); // beyond MaxX: the view grows
    EXPECT_EQ(dl.draws, 1);
    EXPECT_GT(cells().MaxX(), 1500);

    // Discards the redraw caused by the growing view, leaving the count for the circle alone.
    dl.draws = 0;
    dl.AddPoint(100, 100, daCircle1);
    dl.AddPoint(150, 50, daCircle2);
    // Read after the first two circle points, so a change could come only from the third. That one
    // lies at 5000, far outside the view, where a daMove would have widened it.
    const double maxY = cells().MaxY();
    dl.AddPoint(5000, 5000, daCircle3);
    EXPECT_EQ(cells().MaxY(), maxY);
    EXPECT_EQ(dl.draws, 1); // the circle end redraws the whole takeoff
}

// --- hit testing --------------------------------------------------------------

TEST_F(CaptureFixture, HitTestPicksTheLastLineWithinTheSquare)
{
    // The points at x 100 and x 103 are closer than two radii, so their reach overlaps. x 101 is 1
    // and 2 away and hits both; x 96 is 4 away from the first but 7 from the second.
    setPoints(taCount, "2,100,100\r\n2,103,100\r\n2,200,200\r\n");
    struct Case {
        double x, y;
        int selected;
    };
    const Case cases[] = {
        {101, 100, 1},  // both within reach: the higher line wins
        {96, 100, 0},   // only the first
        {95, 100, -1},  // exactly the radius away: no hit
        {200, 204.9, 2}, // just inside in Y
        {300, 300, -1},
    };
    for (const Case& c : cases) {
        dl.TestPoint(c.x, c.y);
        EXPECT_EQ(dl.SelectedPoint(), c.selected) << c.x << "," << c.y;
        EXPECT_EQ(dl.PointSelected(), c.selected != -1);
    }
}

TEST_F(CaptureFixture, HitLineSelectsItsFigureRange)
{
    setPoints(taContLine,
              "1,10,10\r\n3,50,10\r\n4,50,50\r\n"      // 0..2 a closed figure
              "8,100,100\r\n9,150,50\r\n10,200,100\r\n" // 3..5 a circle
              "20,300,10,2,0\r\n21,300,20,Text\r\n22,0,0\r\n"
              "2,250,250\r\n");
    struct Case {
        double x, y;
        int start, end;
    };
    const Case cases[] = {
        {50, 10, 0, 2},    // daLine: the whole figure
        {150, 50, 3, 5},   // daCircle2: i - 1 .. i + 1
        {100, 100, 3, 5},  // daCircle1: i .. i + 2
        {200, 100, 3, 5},  // daCircle3: i - 2 .. i
        {250, 250, 9, 9},  // daPoint: the line itself
        {300, 20, 9, 9},   // daAnnotateLine: the range stays as it was
    };
    for (const Case& c : cases) {
        dl.TestPoint(c.x, c.y);
        EXPECT_EQ(dl.SelectedPolyStart(), c.start) << c.x << "," << c.y;
        EXPECT_EQ(dl.SelectedPolyEnd(), c.end) << c.x << "," << c.y;
    }
    // The comment line itself is selected even though the figure range did not follow it, so the
    // two can refer to different lines.
    EXPECT_EQ(dl.SelectedPoint(), 7);
    EXPECT_EQ(dl.SelectedPointType(), daAnnotateLine);
}

TEST_F(CaptureFixture, HighlightedFigureIsMarkedInRedAndUnmarkedWhenLeft)
{
    // TestPoint paints the markers on this canvas. The painter is ended before pixels are read and
    // begun again for the second click, so the pointer held by dl stays valid.
    QPainter p(&image);
    dl.SetDrawCanvas(&p);
    setPoints(taContLine, "1,40,40\r\n3,120,40\r\n2,200,200\r\n");
    dl.TestPoint(40, 40);
    p.end();
    EXPECT_EQ(image.pixelColor(40, 40), QColor(255, 0, 0));
    // The click hit the first point, yet the marker at the other end of the line is red too: the
    // whole figure is highlighted. 126 is the right tip of that marker's arm.
    EXPECT_EQ(image.pixelColor(120 + 6, 40), QColor(255, 0, 0)); // the marker's arm (half size 6)

    p.begin(&image);
    dl.TestPoint(200, 200);
    p.end();
    EXPECT_EQ(image.pixelColor(40, 40), QColor(0, 255, 0)); // back to the normal marker
    // The painter is local and dl outlives it, so the pointer must be taken back here.
    dl.SetDrawCanvas(nullptr);
}

TEST_F(CaptureFixture, EditPointHitTestWorksOnTheEditList)
{
    TQMREditPointList edit;
    edit.setText(QStringLiteral("1,10,10\r\n3,12,10\r\n3,80,80\r\n"));
    dl.TestEditPoint(11, 10);
    EXPECT_EQ(dl.SelectedPoint(), -1); // no edit list: nothing happens
    dl.setEditPointList(&edit);
    dl.TestEditPoint(11, 10);
    EXPECT_EQ(dl.SelectedPoint(), 1);
    dl.TestEditPoint(0, 0);
    EXPECT_EQ(dl.SelectedPoint(), -1);
    // dl does not own the working copy, which is local to this test, so it is detached before it
    // goes out of scope.
    dl.setEditPointList(nullptr);
}

// --- moving -------------------------------------------------------------------

TEST_F(CaptureFixture, MovingTheSelectedPointKeepsCommentTails)
{
    // The comment start carries the tail "2,0" and the text line has a comma of its own. Both must
    // survive a move, which may rewrite only X and Y of the selected line.
    setPoints(taContLine, "1,10,10\r\n3,50,10\r\n20,100,100,2,0\r\n21,0,0,a, b\r\n22,0,0\r\n");
    dl.TestPoint(100, 100);
    ASSERT_EQ(dl.SelectedPoint(), 2);
    EXPECT_EQ(dl.SelectedPointXY(), (TQMRRealPoint{100, 100}));
    TQMRRealPoint moved{120.25, 90};
    dl.ChangeSelectedPointXY(moved);
    EXPECT_EQ(text(), QStringLiteral("1,10,10\r\n3,50,10\r\n20,120.250,90,2,0\r\n21,0,0,a, b\r\n22,0,0\r\n"));

    dl.TestPoint(50, 10);
    TQMRRealPoint p{55, 15};
    dl.ChangeSelectedPointXY(p);
    EXPECT_EQ(text(), QStringLiteral("1,10,10\r\n3,55,15\r\n20,120.250,90,2,0\r\n21,0,0,a, b\r\n22,0,0\r\n"));
}

TEST_F(CaptureFixture, SelectedPointReadersAnswerNothingOutsideTheList)
{
    setPoints(taCount, "2,10,10\r\n");
    // Index 5 is past the single line. The setter accepts it, so the readers and the change below
    // have to check the range themselves.
    dl.setSelectedPoint(5);
    EXPECT_EQ(dl.SelectedPointType(), daNone);
    EXPECT_EQ(dl.SelectedPointXY(), TQMRRealPoint{});
    TQMRRealPoint p{1, 1};
    dl.ChangeSelectedPointXY(p);
    EXPECT_EQ(text(), QStringLiteral("2,10,10\r\n"));
}

// --- deleting -----------------------------------------------------------------

TEST_F(CaptureFixture, DeletePointRemovesTheFigureUnderTheClick)
{
    setPoints(taSecLine, "1,10,10\r\n3,50,10\r\n1,100,100\r\n3,150,100\r\n");
    dl.setShowPoints(true);
    dl.log.clear();
    dl.DeletePoint(50, 11);
    EXPECT_EQ(text(), QStringLiteral("1,100,100\r\n3,150,100\r\n"));
    EXPECT_EQ(dl.LastDrawAction(), daLine);
    EXPECT_EQ(dl.SelectedPoint(), -1);
    EXPECT_FALSE(dl.ShowPoints());

    // A click that hits nothing deletes nothing, but ShowPoints still goes off.
    dl.setShowPoints(true);
    dl.DeletePoint(400, 400);
    EXPECT_EQ(text(), QStringLiteral("1,100,100\r\n3,150,100\r\n"));
    EXPECT_FALSE(dl.ShowPoints());
}

TEST_F(CaptureFixture, DeleteSelectedPointSetsLastActionByTakeoffKind)
{
    struct Case {
        TTabletAction kind;
        TDrawAction last;
    };
    // In all four cases the remaining list ends in a daLine, so the expected action comes from the
    // takeoff kind and not from the last line left.
    const Case cases[] = {{taContLine, daClose}, {taArea, daClose}, {taSecLine, daLine}, {taCount, daLine}};
    int changes = 0;
    dl.OnChangeLastPoint = [&](TObject*) { ++changes; };
    for (const Case& c : cases) {
        setPoints(c.kind, "2,10,10\r\n1,50,50\r\n3,90,50\r\n");
        dl.setSelectedPoint(0);
        changes = 0;
        dl.DeleteSelectedPoint();
        EXPECT_EQ(text(), QStringLiteral("1,50,50\r\n3,90,50\r\n"));
        EXPECT_EQ(dl.LastDrawAction(), c.last) << int(c.kind);
        EXPECT_EQ(dl.SelectedPoint(), -1);
        EXPECT_EQ(changes, 1);
    }
    // Deleting the last figure leaves daNone.
    setPoints(taContLine, "1,50,50\r\n3,90,50\r\n");
    // Selecting the second line of the figure is enough to delete both lines.
    dl.setSelectedPoint(1);
    dl.DeleteSelectedPoint();
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(dl.LastDrawAction(), daNone);
}

TEST_F(CaptureFixture, DeleteLastRefusesCommentLinesAndRemovesOthers)
{
    // The list ends in a comment's closing line, which delete last point refuses: it shows a
    // message, keeps all five lines and does not redraw.
    setPoints(taContLine, "1,10,10\r\n3,50,10\r\n20,100,100,2,0\r\n21,0,0,x\r\n22,0,0\r\n");
    dl.draws = 0;
    dl.DeleteLast();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("Annotation|You can not delete an annotation or highlight using delete "
                                          "last point. Select the annotation or highlight and use Delete Object."));
    EXPECT_EQ(dl.MessageResult(), mrOk);
    EXPECT_EQ(points().Count(), 5);
    EXPECT_EQ(dl.draws, 0);

    setPoints(taContLine, "1,10,10\r\n3,50,10\r\n3,50,50\r\n");
    // Takes a single line, unlike DeleteSelectedPoint, which takes the whole figure. The last
    // action becomes daLine, matching the line now at the end.
    dl.DeleteLast();
    EXPECT_EQ(text(), QStringLiteral("1,10,10\r\n3,50,10\r\n"));
    EXPECT_EQ(dl.LastDrawAction(), daLine);
    EXPECT_EQ(dl.draws, 1);
    dl.DeleteLast();
    dl.DeleteLast();
    dl.DeleteLast(); // nothing left: no harm
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(dl.LastDrawAction(), daNone);
}

TEST_F(CaptureFixture, DeleteAllEmptiesListAndResults)
{
    setPoints(taContLine, "1,10,10\r\n3,50,10\r\n");
    // The results are filled by hand with non-empty values, so the checks below prove that
    // DeleteAll resets them.
    dl.setdigLength(4);
    dl.setdigLengthString(QStringLiteral("4"));
    dl.setdigArea(2);
    dl.setdigSegmentString(QStringLiteral("x"));
    dl.DeleteAll();
    EXPECT_EQ(points().Count(), 0);
    EXPECT_EQ(dl.digLength(), 0);
    EXPECT_EQ(dl.digArea(), 0);
    EXPECT_TRUE(dl.digLengthString().isEmpty());
    EXPECT_TRUE(dl.digSegmentString().isEmpty());
    EXPECT_EQ(dl.draws, 1);
}

// --- comments -----------------------------------------------------------------

TEST_F(CaptureFixture, DeleteAnnotationRemovesOneCommentBlock)
{
    setPoints(taContLine,
              "1,10,10\r\n20,100,100,2,0\r\n27,0,0,font\r\n21,0,0,one\r\n21,0,0,two\r\n22,0,0\r\n"
              "20,5,5,2,0\r\n22,0,0\r\n");
    dl.DeleteAnnotation(1);
    EXPECT_EQ(text(), QStringLiteral("1,10,10\r\n20,5,5,2,0\r\n22,0,0\r\n"));
    dl.DeleteAnnotation(0); // not a comment line: nothing
    dl.DeleteAnnotation(-3);
    dl.DeleteAnnotation(40);
    EXPECT_EQ(points().Count(), 3);
}

TEST_F(CaptureFixture, AnnotateLineTextKeepsItsCommas)
{
    setPoints(taContLine, "20,100,100,2,0\r\n21,0,0,first, with comma\r\n21,0,0,second\r\n22,0,0\r\n");
    struct Case {
        int line;
        const char* text;
        bool more;
    };
    const Case cases[] = {
        {1, "first, with comma", true}, {2, "second", false}, {0, "2,0", true}, {3, "", false}, {-1, "", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the flag unwritten
        // fails.
        bool more = !c.more;
        EXPECT_EQ(dl.GetAnnotateLine(c.line, more), QString::fromLatin1(c.text)) << c.line;
        EXPECT_EQ(more, c.more) << c.line;
    }
}

// --- copy outline and missing lists -------------------------------------------

TEST_F(CaptureFixture, CopyOutlineHoldsOffsetsFromItsFirstPoint)
{
    TQMREditPointList edit;
    edit.setText(QStringLiteral("1,0,0\r\n3,1,0\r\n3,1,1\r\n"));
    dl.setEditPointList(&edit);
    dl.InitCopyCursor();
    // The outline gets one entry per line of the working copy, three here, so indexes 0 to 2 are
    // accepted below.
    EXPECT_EQ(dl.CopyCursor().Count, 3);
    TPoint pts[] = {{10, 20}, {30, 20}, {30, 50}, {99, 99}};
    // Index -1 comes first, with (7, 7). Had it been taken as the first point, the offsets would
    // be measured from there; measured from (10, 20), the third point (30, 50) becomes (20, 30).
    for (int i = -1; i < 4; ++i) {
        TPoint p = i < 0 ? TPoint(7, 7) : pts[i];
        dl.AddCopyPoint(i, p); // -1 and 3 are outside the outline
    }
    dl.FinalizeCopyCursor();
    EXPECT_TRUE(dl.CopyCursor().Allocated);
    EXPECT_EQ(dl.CopyCursor().Cursor, (std::vector<TPoint>{{0, 0}, {20, 0}, {20, 30}}));
    // Switching copying off releases the outline.
    dl.setCopyObject(true);
    dl.setCopyObject(false);
    EXPECT_FALSE(dl.CopyCursor().Allocated);
    EXPECT_EQ(dl.CopyCursor().Count, 0);
    EXPECT_TRUE(dl.CopyCursor().Cursor.empty());
    dl.setEditPointList(nullptr);
}

TEST(DrawListCaptureWithoutLists, OperationsOnlyClearTheSelection)
{
    // There is a drawing list but no drawing in it, so there is no point list to work on. Each
    // operation has to notice that and return without touching points.
    CaptureTestDrawList dl;
    int changes = 0;
    dl.OnChangeLastPoint = [&](TObject*) { ++changes; };
    dl.setSelectedPoint(3);
    dl.TestPoint(1, 1);
    EXPECT_EQ(dl.SelectedPoint(), -1);
    dl.setSelectedPoint(2);
    dl.DeleteSelectedPoint();
    EXPECT_EQ(dl.SelectedPoint(), -1);
    // DeleteSelectedPoint reports a change even with no list behind it, while TestPoint clears the
    // selection without any event.
    EXPECT_EQ(changes, 1);
    dl.AddPoint(1, 1, daPoint);
    EXPECT_EQ(dl.PointCount(), 0);
    EXPECT_EQ(dl.LastPoint(), TQMRRealPoint{});
    // Starts true, so the check below shows that the flag is written even when there is no line to
    // read.
    bool more = true;
    EXPECT_EQ(dl.GetAnnotateLine(0, more), QString());
    EXPECT_FALSE(more);
}

} // namespace
