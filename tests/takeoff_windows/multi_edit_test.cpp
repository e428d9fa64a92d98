// Editing figures in the multi-drawing takeoff window: point editing from
// the popup with the mouse, copies, moves, rotations and flips, Change Sign,
// the complex-area check and repair, Delete Invalid, the size warning,
// Close Area/End Line during figure steps, comments, and a running edit
// when the window closes.
#include "multi_support.h"

#include "common/dialog_test_support.h"
#include "common/qstring_printer.h"
#include "platform/ui/cursors.h"
#include "platform/ui/pointer.h"
#include "takeoff_model/ui/comment_properties.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Each line is an action number and a drawing point: 1 starts the figure, 3 draws to a corner and
// 4 closes it by repeating the first point.
const QStringList kSquare = {"1,100,100", "3,300,100", "3,300,300", "3,100,300", "4,100,100"};

// Tests pass their steps to run(), which carries them out inside the modal takeoff. Mouse helpers
// take screen points while point lines hold drawing points; D() and L() convert between them using
// the view of the moment, so expected lines belong inside the steps, after the zoom is set.
struct MultiEdit : MultiPlanFixture {
    TfrmAdvOSTakeoffMulti& w() { return window(); }
    // The drawing point under a screen point, and its point line.
    TQMRRealPoint D(int x, int y) { return viewer().PointScreenToDrawing(TPoint(x, y)); }
    QString L(TDrawAction a, int x, int y) { return dl().CurrentList()->MakePointLine(a, D(x, y)); }
    QString L(TDrawAction a, const TQMRRealPoint& p) { return dl().CurrentList()->MakePointLine(a, p); }
    // The square of the screen points (100, 100) to (300, 300).
    QStringList square()
    {
        return {L(daMove, 100, 100), L(daLine, 300, 100), L(daLine, 300, 300), L(daLine, 100, 300),
                L(daClose, 100, 100)};
    }
    // Lines moved by (DX, DY) as the editor moves them.
    QStringList moved(const QStringList& lines, double DX, double DY)
    {
        QStringList out;
        // Parsing the lines and writing them again through MakePointLine() gives the numbers the
        // same text form as the list's own, so the results can be compared as strings.
        TQMRPointList parse;
        parse.setText(lines.join(u'\n'));
        for (int i = 0; i < parse.Count(); ++i) {
            const TQMRRealPoint p = parse.getPoint(i);
            out << L(parse.getPointAction(i), MakeRealPoint(p.X + DX, p.Y + DY));
        }
        return out;
    }
    TQMRAdvDrawListN& dl() { return *window().QMRDrawListOS1; }
    // Runs `steps` in a takeoff of the function at 100 percent; the window
    // then closes with OK when it is still open. The function's result.
    int run(TTabletAction function, const std::function<void()>& steps, double* value = nullptr)
    {
        // The steps have to be registered before the Digitize call below, which runs the window
        // and returns only once it has closed. Locals the steps capture by reference stay alive
        // because run() does not return earlier.
        duringModal([this, steps] {
            zoomOneToOne();
            steps();
            // Steps that trigger Close or Cancel themselves have already ended the takeoff, so it
            // must not be closed a second time.
            if (window().Running())
                window().actClose->trigger();
        });
        double v = 0;
        double& out = value ? *value : v;
        switch (function) {
        case taCount: return iface->Digitize_Count(out);
        case taContLine: return iface->Digitize_ContLength(out);
        case taSecLine: return iface->Digitize_SecLength(out);
        // Every function other than the three above, not just taArea, runs as an area takeoff.
        default: return iface->Digitize_Area(out);
        }
    }
    void setLines(const QStringList& lines)
    {
        // A failed ASSERT leaves only this helper; the calling steps carry on.
        ASSERT_NE(dl().CurrentList(), nullptr);
        dl().CurrentList()->setText(lines.join(QStringLiteral("\n")));
        // Set for every list, also where the lines end in an open figure or a single point.
        dl().setLastDrawAction(daClose);
    }
    // Object selection on, the line under the mouse selected.
    void pick(int line)
    {
        dl().setShowPoints(true);
        w().actSelectObject->setChecked(true);
        dl().setSelectedPoint(line);
    }
    void mouseAt(QEvent::Type type, int x, int y, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
    {
        QWidget* s = viewer().DrawingSurface();
        const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(x, y), s->mapToGlobal(QPointF(x, y)), b, buttons, mods);
        QApplication::sendEvent(s, &e);
    }
    void drag(int x0, int y0, int x1, int y1)
    {
        // The move comes first so that the editor already knows the corner or edge under the mouse
        // when the button goes down.
        moveTo(x0, y0);
        mouseAt(QEvent::MouseButtonPress, x0, y0, Qt::LeftButton, Qt::NoModifier);
        mouseAt(QEvent::MouseMove, (x0 + x1) / 2, (y0 + y1) / 2, Qt::LeftButton, Qt::NoModifier);
        mouseAt(QEvent::MouseButtonRelease, x1, y1, Qt::NoButton, Qt::NoModifier);
    }
    QStringList working()
    {
        QStringList out;
        // Without a working copy the result is an empty list, which a comparison reports as a
        // difference instead of crashing.
        if (const TQMREditPointList* l = window().EditObject()->WorkingPointList())
            for (int i = 0; i < l->Count(); ++i)
                out << l->Strings(i);
        return out;
    }
    // The lines with coordinates rounded to 3 decimals.
    QStringList rounded()
    {
        QStringList out;
        const TQMRPointList* l = dl().CurrentList();
        // Rotation leaves tiny remainders in the coordinates. Adding 0.0 turns a negative zero
        // into a plain one: -0.0001 rounds to -0 and would otherwise print with its sign.
        const auto r = [](double v) { return QString::number(std::round(v * 1000) / 1000 + 0.0); };
        for (int i = 0; l && i < l->Count(); ++i)
            out << QString::number(l->getPointAction(i)) + u',' + r(l->getPoint(i).X) + u',' + r(l->getPoint(i).Y);
        return out;
    }
    // The log is not cleared between the steps of a test, so the order and number of all messages
    // so far are part of a comparison.
    QStringList captions()
    {
        QStringList out;
        for (const TQMRMessageRequest& r : messages.log())
            out << r.Caption + QStringLiteral(": ") + r.Message;
        return out;
    }
};

TEST_F(MultiEdit, PointsAreDraggedInsertedAndDeletedThenFinished)
{
    QStringList during;
    QStringList after;
    QStringList expected;
    run(taArea, [&] {
        const QStringList sq = square();
        // This is the working copy after the three edits below: a point inserted on the top edge,
        // the lower right corner moved and the lower left one gone. The untouched corners are
        // reused from `sq`.
        expected = {sq[0], L(daLine, 200, 80), sq[1], L(daLine, 350, 320)};
        setLines(sq);
        pick(2);
        w().actTOEdit->trigger();
        EXPECT_TRUE(dl().EditObject());
        EXPECT_EQ(int(w().TabletAction()), int(taEditObject));
        EXPECT_EQ(viewer().ViewPopupMenu(), w().apmViewEdit);
        EXPECT_EQ(dl().EditPointList(), w().EditObject()->WorkingPointList());
        // The closing line is left out of the working copy while it is edited; finishing puts it
        // back.
        EXPECT_EQ(working(), sq.mid(0, 4));
        // A corner dragged.
        drag(300, 300, 350, 320);
        // A press between corners inserts a point there and drags it.
        drag(200, 95, 200, 80);
        // Alt with a click on a corner deletes it.
        moveTo(100, 300);
        // The corner was index 3 in the square; the point inserted after index 0 moved it up to 4.
        EXPECT_EQ(w().EditObject()->SelectedPoint(), 4);
        mouseAt(QEvent::MouseButtonPress, 100, 300, Qt::LeftButton, Qt::AltModifier);
        mouseAt(QEvent::MouseButtonRelease, 100, 300, Qt::NoButton, Qt::AltModifier);
        during = working();
        // Called directly to bring the enabled states up to date as the popup would, without
        // opening a menu.
        w().EditPopupPopup();
        EXPECT_TRUE(w().actTOEditUndo->isEnabled());
        w().actTOEditFinish->trigger();
        EXPECT_FALSE(dl().EditObject());
        EXPECT_TRUE(dl().ShowPoints());
        EXPECT_EQ(dl().EditPointList(), nullptr);
        EXPECT_EQ(int(w().TabletAction()), int(taArea));
        EXPECT_EQ(viewer().ViewPopupMenu(), w().popView);
        after = pointLines();
    });
    EXPECT_EQ(during, expected);
    // Finishing adds a closing line made of the first point with its action number changed from 1
    // to 4.
    EXPECT_EQ(after, expected + QStringList{QString(expected[0]).replace(0, 1, u'4')});
}

// While a point is dragged only the rubber band of its two edges follows the
// mouse: the working copy is not repainted until the button is released,
// which keeps a drag on a large figure as fast as the band.
TEST_F(MultiEdit, ADragRepaintsTheFigureOnlyOnRelease)
{
    int paintsDuringMoves = -1;
    int paintsAfterRelease = -1;
    int partsAfterRelease = -1;
    bool bandDuringMoves = false;
    QStringList during;
    run(taArea, [&] {
        const QStringList sq = square();
        setLines(sq);
        pick(2);
        w().actTOEdit->trigger();
        moveTo(300, 300);
        mouseAt(QEvent::MouseButtonPress, 300, 300, Qt::LeftButton, Qt::NoModifier);
        // Whatever the press itself paints is done before the counters are read, so that it is not
        // blamed on the moves.
        QApplication::processEvents();
        const int before = w().TakeoffPaintCount();
        const int partsBefore = w().EditRepaintsInPart();
        for (int i = 1; i <= 20; ++i)
            mouseAt(QEvent::MouseMove, 300 + i, 300 + (i % 3), Qt::LeftButton, Qt::NoModifier);
        // Back over where the point started.
        mouseAt(QEvent::MouseMove, 300, 300, Qt::LeftButton, Qt::NoModifier);
        mouseAt(QEvent::MouseMove, 340, 310, Qt::LeftButton, Qt::NoModifier);
        // Paint requests wait in the event queue; without this a repaint caused by a move would go
        // uncounted.
        QApplication::processEvents();
        paintsDuringMoves = w().TakeoffPaintCount() - before;
        bandDuringMoves = w().QMRRubberband.RubberBandOn();
        // Taken while the button is still down: the working copy has to keep the old corner until
        // the release.
        during = working();
        mouseAt(QEvent::MouseButtonRelease, 340, 310, Qt::NoButton, Qt::NoModifier);
        QApplication::processEvents();
        paintsAfterRelease = w().TakeoffPaintCount() - before;
        partsAfterRelease = w().EditRepaintsInPart() - partsBefore;
        EXPECT_FALSE(w().QMRRubberband.RubberBandOn());
        EXPECT_EQ(working(), (QStringList{sq[0], sq[1], L(daLine, 340, 310), sq[3]}));
        w().actTOEditFinishExecute(1);
    });
    EXPECT_EQ(paintsDuringMoves, 0);
    EXPECT_TRUE(bandDuringMoves);
    // square() converts the screen points again after the window has closed, so this relies on the
    // viewer keeping its zoom and scroll.
    EXPECT_EQ(during, square().mid(0, 4));
    // The release paints the changed edges only.
    EXPECT_EQ(paintsAfterRelease, 0);
    // All the moves together give no partial repaint, and the release gives exactly one.
    EXPECT_EQ(partsAfterRelease, 1);
}

TEST_F(MultiEdit, CancelEditDropsTheChangesAndUndoStepsBack)
{
    QStringList after;
    QStringList sq;
    run(taArea, [&] {
        sq = square();
        setLines(sq);
        pick(0);
        w().actTOEdit->trigger();
        drag(300, 100, 320, 120);
        drag(300, 300, 330, 330);
        w().actTOEditUndo->trigger();
        // One undo takes back the second drag only: (300, 300) returns while the first drag's
        // (320, 120) stays.
        EXPECT_EQ(working(), (QStringList{sq[0], L(daLine, 320, 120), sq[2], sq[3]}));
        w().actTOEditCancel->trigger();
        after = pointLines();
    });
    // Cancelling also drops the drag that was not undone, and the closing line is there again.
    EXPECT_EQ(after, sq);
}

TEST_F(MultiEdit, ArcAndRepairFromTheEditPopup)
{
    run(taArea, [&] {
        // A bow tie: the first edge and the one from (300, 100) to (100, 300) cross at (200, 200),
        // so the figure is not simple.
        setLines({"1,100,100", "3,300,300", "3,300,100", "3,100,300", "4,100,100"});
        pick(0);
        w().actTOEdit->trigger();
        // The first point is refused as an arc's middle.
        w().EditObject()->setSelectedPoint(0);
        w().actTOEditArc->trigger();
        // With no point selected the Arc entry has to be disabled when the popup is prepared
        // below.
        w().EditObject()->setSelectedPoint(-1);
        EXPECT_TRUE(w().EditObject()->IsSimple() == false);
        w().EditPopupPopup();
        EXPECT_TRUE(w().actTOEditRepairArea->isEnabled());
        EXPECT_FALSE(w().actTOEditArc->isEnabled());
        w().actTOEditRepairArea->trigger();
        // The repair drops the fourth point. Its two edges go with it, and the remaining triangle
        // has no crossing.
        EXPECT_EQ(working(), (QStringList{"1,100,100", "3,300,300", "3,300,100"}));
        w().actTOEditFinish->trigger();
    });
    // Only two messages are expected: finishing the repaired triangle must not raise the question
    // about a complex area.
    EXPECT_EQ(captions(), (QStringList{"Draw Arc: The first point of a takeoff cannot be the middle point of an arc.",
                                       "Repair Complex Area: Complex area repaired."}));
}

TEST_F(MultiEdit, MoveToFirstPointPlacesThePointer)
{
    // The recorder takes the pointer moves in place of the real pointer, and it has to outlive
    // run() because the moves are read afterwards.
    platform::ScopedRecordingPointer pointer;
    QPoint expected;
    run(taArea, [&] {
        setLines(kSquare);
        pick(1);
        w().actTOEdit->trigger();
        w().actTOEditMoveToFirstPoint->trigger();
        const TPoint s = viewer().PointDrawingToScreen(MakeRealPoint(100, 100));
        expected = viewer().DrawingSurface()->mapToGlobal(QPoint(s.x(), s.y()));
        w().actTOEditCancel->trigger();
    });
    ASSERT_EQ(pointer.pointer().Moves.size(), 1u);
    // Converting to whole screen pixels may round either way, so one pixel of difference is
    // allowed.
    EXPECT_NEAR(pointer.pointer().Moves[0].x(), expected.x(), 1);
    EXPECT_NEAR(pointer.pointer().Moves[0].y(), expected.y(), 1);
}

TEST_F(MultiEdit, CopiesRepeatUntilStoppedAndAMoveEndsAfterOneClick)
{
    QStringList copied;
    QStringList movedLines;
    QStringList expectCopied;
    QStringList expectMoved;
    run(taArea, [&] {
        // A copy's first point lands on the click, whichever corner was picked: the offset is the
        // clicked drawing point minus (100, 100). Both copies are measured from the original and
        // added at the end of the list.
        expectCopied = kSquare + kSquare + moved(kSquare, D(500, 500).X - 100, D(500, 500).Y - 100) +
                       moved(kSquare, D(600, 400).X - 100, D(600, 400).Y - 100);
        const QStringList small = {"1,400,400", "3,450,400", "3,450,450", "4,400,400"};
        // The moved square leaves its place at the front and is added at the end, so the small
        // triangle comes first.
        expectMoved = small + moved(kSquare, D(700, 100).X - 100, D(700, 100).Y - 100);
        setLines(kSquare + kSquare);
        pick(6);
        w().actTOCopy->trigger();
        EXPECT_EQ(int(w().TabletAction()), int(taCopyObject));
        EXPECT_TRUE(dl().CopyObject());
        EXPECT_EQ(viewer().ViewPopupMenu(), w().apmCopyMove);
        EXPECT_TRUE(w().apmCopyMove->actions().contains(w().actTOStopCopy));
        click(500, 500);
        click(600, 400);
        // Two clicks have placed two copies and the mode is still on; only the stop action ends
        // it.
        EXPECT_EQ(int(w().TabletAction()), int(taCopyObject));
        w().actTOStopCopy->trigger();
        EXPECT_EQ(int(w().TabletAction()), int(taArea));
        EXPECT_FALSE(dl().CopyObject());
        EXPECT_TRUE(dl().ShowPoints());
        copied = pointLines();

        setLines(kSquare + QStringList{"1,400,400", "3,450,400", "3,450,450", "4,400,400"});
        pick(1);
        w().actTOMove->trigger();
        EXPECT_TRUE(w().apmCopyMove->actions().contains(w().actTOCancelMove));
        click(700, 100);
        // A move has one target, so the single click both places the figure and returns to the
        // area function.
        EXPECT_EQ(int(w().TabletAction()), int(taArea));
        movedLines = pointLines();
    });
    EXPECT_EQ(copied, expectCopied);
    EXPECT_EQ(movedLines, expectMoved);
}

TEST_F(MultiEdit, RotationsAndFlipsLeaveCirclesAlone)
{
    QStringList rotated;
    QStringList flipped;
    QStringList circle;
    const QStringList triangle = {"1,100,100", "3,300,100", "3,140,220", "4,100,100"};
    run(taArea, [&] {
        // The triangle behind the square shows that only the picked figure turns, and that the
        // turned one is added after the others.
        setLines(kSquare + triangle);
        pick(0);
        w().actTORotateCW90->trigger();
        EXPECT_EQ(int(w().TabletAction()), int(taArea));
        rotated = rounded();
        setLines(triangle);
        pick(0);
        w().actTOMirrorHoriz->trigger(); // Tag 10: about the horizontal line through the centre
        flipped = pointLines();
        setLines({"8,100,100", "9,200,200", "10,300,100"});
        pick(1);
        w().actTORotateCCW90->trigger();
        circle = pointLines();
    });
    // A clockwise quarter turn about (200, 200) sends (100, 100) to (300, 100) and (300, 100) to
    // (300, 300). The figure still starts with its old first corner, so the starting point of the
    // square changes.
    EXPECT_EQ(rotated, (triangle + QStringList{"1,300,100", "3,300,300", "3,100,300", "3,100,100", "4,300,100"}));
    // Centre (180, 140) of the three distinct corners.
    EXPECT_EQ(flipped, (QStringList{"1,100,180", "3,300,180", "3,140,60", "4,100,180"}));
    EXPECT_EQ(circle, (QStringList{"8,100,100", "9,200,200", "10,300,100"}));
}

TEST_F(MultiEdit, ChangeSignSwapsEachPair)
{
    struct Case {
        QString first;
        QString swapped;
    };
    QStringList results;
    run(taArea, [&] {
        for (const Case& c : {Case{"1", "5"}, Case{"5", "1"}, Case{"8", "14"}, Case{"14", "8"}, Case{"11", "15"},
                              Case{"15", "11"}}) {
            setLines({c.first + ",100,100", "3,200,100", "3,200,200", "4,100,100"});
            // A line in the middle of the figure is picked although the sign is held by the action
            // number of its first line.
            pick(2);
            w().popViewChangeSignClick();
            // The found and the expected number are joined as in "5=5" and compared after the run.
            // An empty list gives an empty left side and so fails there.
            results << pointLines().value(0).section(u',', 0, 0) + QStringLiteral("=") + c.swapped;
            EXPECT_EQ(dl().SelectedPoint(), -1);
        }
    });
    for (const QString& r : results)
        EXPECT_EQ(r.section(u'=', 0, 0), r.section(u'=', 1, 1));
}

TEST_F(MultiEdit, ViewPopupEnabling)
{
    // `copy` and `sign` are the only entries that depend on the kind of figure; the other checks
    // are the same for every row.
    struct Case {
        const char* name;
        QStringList lines;
        bool copy, sign;
    };
    const Case cases[] = {
        {"area", kSquare, true, true},
        {"count", {"2,100,100"}, true, false},
        {"highlight", {"23,100,100", "24,200,100", "24,200,200", "25,100,100"}, true, false},
        {"comment", {"20,100,100", "27,0,0,Arial", "21,0,0,Note", "22,0,0"}, false, false},
    };
    run(taArea, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            setLines(c.lines);
            pick(0);
            // Called directly, so the states are worked out for the picked line without opening
            // the menu.
            w().ViewPopupObjects();
            EXPECT_TRUE(w().actTOEdit->isEnabled());
            EXPECT_TRUE(w().actTOMove->isEnabled());
            EXPECT_EQ(w().actTOCopy->isEnabled(), c.copy);
            EXPECT_EQ(w().popViewChangeSign->isEnabled(), c.sign);
            EXPECT_TRUE(w().popViewCheckComplexArea->isEnabled());
            // The wording follows the area takeoff that is running, not the kind of figure picked,
            // so it is the same for a count or a comment.
            EXPECT_EQ(w().actToDeleteInvalid->text(), QStringLiteral("Delete Invalid Areas"));
        }
        // With the points hidden no figure can be picked, and entries that were enabled a moment
        // ago have to go off.
        dl().setShowPoints(false);
        w().ViewPopupObjects();
        EXPECT_FALSE(w().actTOCopy->isEnabled());
        EXPECT_FALSE(w().popViewCheckComplexArea->isEnabled());
    });
}

TEST_F(MultiEdit, CheckComplexAreaReports)
{
    run(taArea, [&] {
        setLines(kSquare);
        pick(1);
        w().popViewCheckComplexAreaClick();
        setLines({"1,100,100", "3,300,300", "3,300,100", "3,100,300", "4,100,100"});
        pick(1);
        w().popViewCheckComplexAreaClick();
    });
    EXPECT_EQ(captions(), (QStringList{"Complex Area Check: Area is OK.",
                                       "Complex Area Check: Complex area detected - can't calculate area."}));
}

TEST_F(MultiEdit, DeleteInvalidRemovesShortFiguresAndKeepsTheRest)
{
    QStringList after;
    run(taArea, [&] {
        // Figures with one or two points go, here the first pair and the lone start at (500, 500).
        // The last figure has three points and stays although it has no closing line.
        setLines(QStringList{"1,10,10", "3,50,10"} + kSquare + QStringList{"1,500,500"} +
                 QStringList{"1,600,600", "3,650,600", "3,650,650"});
        w().actToDeleteInvalid->trigger();
        after = pointLines();
    });
    EXPECT_EQ(after, (kSquare + QStringList{"1,600,600", "3,650,600", "3,650,650"}));
}

// Starting and ending an edit and repairing an area show the hourglass for
// the whole step, also while the step shows a message, and put the cursor in
// force before back afterwards, also when the step raises (here: the message
// raises).
TEST_F(MultiEdit, EditStepsShowTheHourglassAndPutTheCursorBack)
{
    const QStringList bowTie = {"1,100,100", "3,300,300", "3,300,100", "3,100,300", "4,100,100"};
    struct Case {
        const char* name;
        bool editing;        // the step needs a running edit
        // Null stands for finishing, which takes an argument and so does not fit this pointer
        // type; the step is then run through `finish`.
        void (TfrmAdvOSTakeoffMulti::*step)();
        QString caption;     // of the message the step shows; empty: none
    };
    const auto finish = [](TfrmAdvOSTakeoffMulti& w) { w.actTOEditFinishExecute(0); };
    const Case cases[] = {
        {"start", false, &TfrmAdvOSTakeoffMulti::actTOEditExecute, {}},
        // Finishing measures the bow tie again: the repair question.
        {"finish", true, nullptr, QStringLiteral("Complex Area Error")},
        {"repair", true, &TfrmAdvOSTakeoffMulti::actTOEditRepairAreaExecute, QStringLiteral("Repair Complex Area")},
    };
    // A type of its own keeps EXPECT_THROW from accepting an exception that came from somewhere
    // else.
    struct Raised {};
    bool raise = false;
    std::vector<int> during;
    // Answering No lets the edit finish with the bow tie as it is, so the finish step does not
    // turn into a repair.
    messages.presenter().Answer(QStringLiteral("Complex Area Error"), mrNo);
    // Runs while a message is being shown: it notes the cursor at that moment and, when asked to,
    // throws through the step that shows the message.
    messages.presenter().OnPresent = [&](const TQMRMessageRequest&) {
        during.push_back(platform::ScreenCursor());
        if (raise)
            throw Raised{};
    };
    run(taArea, [&] {
        for (const Case& c : cases)
            for (bool raising : {false, true}) {
                // The start step shows no message, so there is nothing that could raise.
                if (raising && c.caption.isEmpty())
                    continue;
                SCOPED_TRACE(std::string(c.name) + (raising ? " raising" : ""));
                setLines(bowTie);
                pick(0);
                if (c.editing)
                    w().actTOEditExecute();
                const int before = platform::ScreenCursor();
                // If the hourglass were already on, putting the cursor back could not be told from
                // leaving the hourglass in place.
                ASSERT_NE(before, platform::crHourGlass);
                during.clear();
                // The log keeps growing over the cases, so this index finds the first message that
                // belongs to the step.
                const std::size_t shown = messages.log().size();
                raise = raising;
                {
                    // The block limits the recording to the step; cursor changes made while
                    // setting up or ending the edit stay out of it.
                    platform::ScreenCursorRecorder cursors;
                    const auto step = [&] { c.step ? (w().*c.step)() : finish(w()); };
                    if (raising)
                        EXPECT_THROW(step(), Raised);
                    else
                        step();
                    ASSERT_FALSE(cursors.Changes().empty());
                    EXPECT_EQ(cursors.Changes().front(), platform::crHourGlass);
                    EXPECT_EQ(cursors.Changes().back(), before);
                }
                // Switched off before the edit is ended below, so that a message shown then would
                // not throw outside EXPECT_THROW.
                raise = false;
                EXPECT_EQ(platform::ScreenCursor(), before);
                if (!c.caption.isEmpty()) {
                    ASSERT_GT(messages.log().size(), shown);
                    EXPECT_EQ(messages.log()[shown].Caption, c.caption);
                    EXPECT_EQ(during, std::vector<int>(during.size(), platform::crHourGlass));
                }
                // A raising repair leaves the editor free for the mouse.
                EXPECT_FALSE(w().EditObject()->Busy());
                // Depending on the step the edit may still be running, and the next case has to
                // begin without one.
                if (dl().EditObject())
                    w().actTOEditFinishExecute(1);
            }
    });
}

TEST_F(MultiEdit, RepairRunAfterAnArea)
{
    const QStringList bowTie = {"1,100,100", "3,300,300", "3,300,100", "3,100,300", "4,100,100"};
    // The two edges meeting at (450, 350) both cross the edge at y = 400, near x = 433 and x =
    // 467, so there is more than the bow tie's single crossing.
    const QStringList knot = {"1,400,400", "3,500,400", "3,500,500", "3,450,350", "3,400,500", "4,400,400"};
    QStringList repaired;
    QStringList declined;
    QStringList stopped;
    // The first run is refused and the second accepted. The third run, on the knot, is expected to
    // try the repair as well.
    messages.presenter().Answer(QStringLiteral("Complex Area Error"), mrNo);
    messages.presenter().Answer(QStringLiteral("Complex Area Error"), mrYes);
    run(taArea, [&] {
        setLines(bowTie + kSquare);
        w().CalcArea(true);
        declined = pointLines();
        setLines(bowTie + kSquare);
        w().CalcArea(true);
        repaired = pointLines();
        setLines(knot + bowTie);
        w().CalcArea(true);
        stopped = pointLines();
    });
    EXPECT_EQ(declined, (bowTie + kSquare));
    // The bow tie loses its fourth point and is closed again. It keeps its place before the
    // square, unlike a moved or rotated figure, which goes to the end.
    EXPECT_EQ(repaired, (QStringList{"1,100,100", "3,300,300", "3,300,100", "4,100,100"} + kSquare));
    // The knot cannot be repaired: the run stops before the bow tie.
    EXPECT_EQ(stopped, (knot + bowTie));
    EXPECT_TRUE(captions().contains(QStringLiteral("Complex Area Repair: Complex area(s) successfully repaired.")));
    EXPECT_TRUE(captions().contains(
        QStringLiteral("Complex Area Repair: Unable to repair complex area. Try fixing it manually.")));
    // The run reports once under its own caption; the message that the edit popup shows for a
    // single repair must not appear as well.
    EXPECT_FALSE(captions().join(u'\n').contains(QStringLiteral("Repair Complex Area:")));
}

TEST_F(MultiEdit, TakeoffSizeWarning)
{
    struct Case {
        int length;
        QString message; // empty: none
    };
    const QString tail = QStringLiteral(" using an additional cell for more takeoffs.");
    // The figures fit a maximum of about 32768 characters. The limits apply to the unrounded
    // share: 24575 would print as 75.0% but gives no message, and 29490 prints as 90.0% while
    // still getting the milder wording, which changes at 29491.
    const Case cases[] = {
        {24000, {}},
        {24575, {}},
        {24576, "Takeoff Size: Takeoff size is at 75.0%of Maximum. \n\nSuggest" + tail},
        {25000, "Takeoff Size: Takeoff size is at 76.3%of Maximum. \n\nSuggest" + tail},
        {29490, "Takeoff Size: Takeoff size is at 90.0%of Maximum. \n\nSuggest" + tail},
        {29491, "Takeoff Size: Takeoff size is at 90.0%of Maximum. \n\nStrongly suggest" + tail},
        {30000, "Takeoff Size: Takeoff size is at 91.6%of Maximum. \n\nStrongly suggest" + tail},
    };
    QStringList seen;
    std::vector<int> lengths;
    run(taCount, [&] {
        for (const Case& c : cases) {
            // Count points until the text is just short of the length, then
            // one point whose coordinate fills the rest.
            QStringList lines;
            setLines(lines);
            const int empty = static_cast<int>(dl().compressDrawing().length());
            setLines({QStringLiteral("2,100,100")});
            // What one count point adds to the text, used to estimate how many points are needed
            // without measuring the text after each one.
            const int per = static_cast<int>(dl().compressDrawing().length()) - empty;
            for (int k = 0; k < (c.length - 60 - empty) / per; ++k)
                lines << QStringLiteral("2,100,100");
            setLines(lines);
            // The estimate stops about 60 characters early; this loop adds points one at a time
            // until at most 40 are left to fill.
            while (dl().compressDrawing().length() < c.length - 40) {
                lines << QStringLiteral("2,100,100");
                setLines(lines);
            }
            const int room = c.length - static_cast<int>(dl().compressDrawing().length());
            // The start "2,1," takes 4 of the 8 characters held back and the list adds 4 more for
            // the line. With 30 characters left the coordinate gets 22 digits, and the text ends
            // exactly on the wanted length.
            lines << QStringLiteral("2,1,") + QString(room - 8, u'1');
            setLines(lines);
            lengths.push_back(static_cast<int>(dl().compressDrawing().length()));
            const std::size_t before = messages.log().size();
            w().CheckTakeoffSize();
            // A case without a new message records an empty string, so an older message in the log
            // is not mistaken for this one's.
            seen << (messages.log().size() > before ? captions().last() : QString());
        }
    });
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        // The lengths are checked too: next to a limit, a text one character off would test a
        // different case.
        EXPECT_EQ(lengths[k], cases[k].length);
        EXPECT_EQ(seen.value(static_cast<int>(k)), cases[k].message) << cases[k].length;
    }
}

TEST_F(MultiEdit, CloseAreaIsIgnoredWhileAFigureStepIsOpen)
{
    struct Case {
        const char* name;
        std::function<void(MultiEdit&)> step;
        // An open arc, circle or rectangle has to give 0. Plain corners give 1, the closing line,
        // which shows that the action does work in this setting.
        int added; // lines Close Area/End Line adds
    };
    const auto corners = [](MultiEdit& f) {
        f.click(100, 100);
        f.click(300, 100);
    };
    const Case cases[] = {
        {"arc started", [&](MultiEdit& f) { corners(f); f.w().actArc->trigger(); }, 0},
        {"arc middle", [&](MultiEdit& f) { corners(f); f.w().actArc->trigger(); f.click(300, 200); }, 0},
        {"circle", [](MultiEdit& f) { f.w().actCircle->trigger(); f.click(400, 400); }, 0},
        {"circle middle", [](MultiEdit& f) { f.w().actCircle->trigger(); f.click(400, 400); f.click(450, 450); }, 0},
        {"rectangle", [](MultiEdit& f) { f.w().actRectangle->trigger(); f.click(400, 400); }, 0},
        {"corner", [&](MultiEdit& f) { corners(f); f.click(300, 300); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int added = -1;
        // Each case gets a takeoff of its own, so a half-drawn figure cannot reach the next one.
        run(taArea, [&] {
            c.step(*this);
            // Counted after the step, so the lines that the clicks added are not taken for the
            // action's.
            const int n = static_cast<int>(pointLines().size());
            w().actCloseArea_EndLine->trigger();
            added = static_cast<int>(pointLines().size()) - n;
            w().actCancel->trigger();
        });
        EXPECT_EQ(added, c.added);
    }
}

TEST_F(MultiEdit, ACommentIsPlacedAtTheNextClick)
{
    QStringList lines;
    QString point;
    QString comment;
    bool annotating = false;
    run(taCount, [&] {
        // Both expected lines are converted before anything is drawn, in the same view the clicks
        // use.
        point = L(daPoint, 100, 100);
        comment = L(daAnnotateStart, 400, 300);
        click(100, 100);
        // The handler has to be in place before the action is triggered, because the dialog keeps
        // control until it is closed.
        dialogtest::onModal(
            [](QDialog* d) {
                auto* form = dynamic_cast<TdlgAdvAnnotate*>(d);
                ASSERT_NE(form, nullptr);
                form->memAnnotate->setPlainText(QStringLiteral("Check wall"));
                form->btnOK->click();
            },
            &window());
        w().actAnnotate->trigger();
        // After OK the comment is only waiting: the window is in annotate mode and shows its
        // cursor, and nothing is placed until the next click.
        annotating = w().TabletAction() == taAnnotate && dl().DrawAnnotateCursor();
        click(400, 300);
        lines = pointLines();
    });
    EXPECT_TRUE(annotating);
    // Stops the test here when lines are missing, since the indexing below would run past the end.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], point);
    EXPECT_EQ(lines[1], comment);
    // The text sits on a line of its own after the start line; its exact index is left open.
    EXPECT_TRUE(lines.contains(QStringLiteral("21,0,0,Check wall")));
}

TEST_F(MultiEdit, CloseKeepsAndCancelDropsARunningEdit)
{
    QStringList kept;
    QStringList expected;
    double area = 0;
    double unchanged = 0;
    // This run supplies the area of the plain square for comparison. It needs a takeoff of its own
    // because the quantity is handed back only when the window closes.
    run(taArea, [&] {
        setLines(square());
        w().actClose->trigger();
    }, &unchanged);
    run(taArea, [&] {
        QStringList sq = square();
        setLines(sq);
        // Moving the corner outward to (350, 350) takes the area from 40000 to 50000 in screen
        // units, so the edited figure has to measure more.
        sq[2] = L(daLine, 350, 350);
        expected = sq;
        pick(0);
        w().actTOEdit->trigger();
        drag(300, 300, 350, 350);
        // Closed in the middle of the edit, without finishing it first: the change has to be kept
        // and measured.
        w().actClose->trigger();
    }, &area);
    kept = pointLines();
    // The quantity handed back is the edited figure's.
    EXPECT_GT(area, unchanged);
    EXPECT_FALSE(dl().EditObject());
    EXPECT_EQ(kept, expected);

    QStringList dropped;
    QStringList sq;
    const int result = run(taArea, [&] {
        sq = square();
        setLines(sq);
        pick(0);
        w().actTOEdit->trigger();
        drag(300, 300, 350, 350);
        w().actCancel->trigger();
    });
    dropped = pointLines();
    EXPECT_FALSE(dl().EditObject());
    EXPECT_EQ(dl().EditPointList(), nullptr);
    // Cancel is told from a normal close by this result, and the square comes back with its
    // closing line.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(dropped, sq);

    // A running copy ends too.
    run(taArea, [&] {
        setLines(kSquare);
        pick(0);
        w().actTOCopy->trigger();
        // Cancelled before any click has placed a copy, while the copy mode is still waiting for a
        // target.
        w().actCancel->trigger();
    });
    EXPECT_FALSE(dl().CopyObject());
    EXPECT_NE(int(w().TabletAction()), int(taCopyObject));
}

} // namespace
