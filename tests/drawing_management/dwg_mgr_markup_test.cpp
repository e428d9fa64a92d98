// The drawing manager's markup: placing comments, arrows and highlights with
// clicks given in drawing coordinates, the enabling of the markup actions,
// Cancel at each stage and the end of placing when another drawing loads.
#include "../common/dialog_test_support.h"
#include "../common/raster_fixtures.h"
#include "dwg_mgr_test_support.h"
#include "drawing_management/line_style.h"
#include "drawing_management/shell_open.h"
#include "drawings/ui/draw_surface.h"
#include "drawings/ui/lead_viewer.h"
#include "drawings/ui/mouse_router.h"
#include "drawings/ui/rubber_band.h"
#include "drawings/ui/vector_viewer.h"
#include "takeoff_model/annotation.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/ui/comment_properties.h"

#include <QPainter>
#include <QTabWidget>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace dwgmgrtest;

namespace {

// Each test starts with two white rasters loaded and the first one shown by LEADViewer in a
// visible window. A test triggers an action, sends mouse events to the viewer's surface and reads
// the outcome from Annotation1. The line style dialog is replaced by a hook that records what the
// manager proposed and lets Answer fill in what the user would choose.
class MarkupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Open is made ready before the fixture, because the manager is given a pointer to it a
        // few lines below.
        Open.Initialize();
        // A message raised through this handler is answered with mrOk at once, so none waits for a
        // user.
        Open.OnMessageEvent = [](const QString&, const QString&, TMsgDlgType, TMsgDlgButtons, int, TMsgDlgBtn,
                                 int& r, TObject*) { r = mrOk; };
        f = std::make_unique<Fixture>(true);
        f->Mgr->setOpenDialog(&Open);
        // The request is stored before Answer changes it. Requests therefore holds the values the
        // manager proposed, while the markup shows the values chosen.
        f->Mgr->RunLineStyleDialog = [this](TLineStyleRequest& r) {
            Requests.push_back(r);
            // An empty Answer plays the cancelled dialog. Calling an empty std::function would
            // throw instead.
            if (!Answer)
                return false;
            Answer(r);
            return true;
        };
        a = tiff("a.tif");
        b = tiff("b.tif");
        f->LoadDwgs({{a}, {b}});
        // A fatal failure in SetUp keeps the test body from running, so no test clicks on a viewer
        // that is not shown.
        ASSERT_EQ(m().SelectedViewer(), m().LEADViewer);
        m().resize(1200, 900);
        m().show();
        // The page with the viewer has to be the current one and the pending layout has to run
        // before the sizes below are set. A layout pass arriving later could undo them.
        m().aoPagerManager->setCurrentWidget(m().aopDrawings);
        QApplication::processEvents();
        m().LEADViewer->resize(420, 420);
        m().LEADViewer->setMinimumSize(420, 420);
        // A fixed size keeps a layout pass from resizing the surface while drawing points are
        // mapped to it.
        surface()->setFixedSize(400, 400);
        m().LEADViewer->RestoreToFullSize();
        // Unlike update, repaint paints before it returns, so the surface has been drawn once
        // before the first click.
        surface()->repaint();
    }
    // The manager goes while everything its hook refers to still exists. Requests and Answer are
    // declared after f, so without this reset they would be destroyed before it.
    void TearDown() override { f.reset(); }
    // Writes a white page of 200 by 200 pixels at 100 dpi, that is 2 by 2 inches, into the
    // fixture's directory, so f must exist already. The points used by the tests all lie below 200
    // in both directions.
    QString tiff(const QString& name)
    {
        testsupport::TiffPage p;
        p.width = 200;
        p.height = 200;
        p.dpiX = 100;
        p.dpiY = 100;
        p.pixel = [](int, int) { return qRgb(255, 255, 255); };
        const QString file = f->Dir.filePath(name);
        // EXPECT is used because ASSERT can stand only in functions that return nothing.
        EXPECT_TRUE(testsupport::WriteTiff(file, {p}));
        return file;
    }
    TdlgAdvDwgMgr_OS& m() { return *f->Mgr; }
    TAnnotation& ann() { return m().Annotation1(); }
    // The mouse events go to this inner widget, not to the viewer around it.
    QWidget* surface() { return m().LEADViewer->PaintBox(); }
    // Uses the viewer's current mapping, so tests can speak in drawing units whatever the zoom is.
    // The result passes through a TPoint, and a point read back after a click can differ slightly
    // from the one given.
    QPointF screenOf(double X, double Y)
    {
        const TPoint p = m().LEADViewer->PointDrawingToScreen(TQMRRealPoint(X, Y));
        return QPointF(p.x(), p.y());
    }
    // A left click on the viewer at a drawing point.
    void clickAt(double X, double Y, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF p = screenOf(X, Y);
        // The second button argument is the state after the event: a press reports its button as
        // held, the release below reports none, as Qt does for a real mouse.
        QMouseEvent press(QEvent::MouseButtonPress, p, surface()->mapToGlobal(p), button, button, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so a test can check the outcome on the
        // next line.
        QApplication::sendEvent(surface(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, surface()->mapToGlobal(p), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(surface(), &release);
    }
    // Adds a comment through the comment dialog, placed at (X, Y).
    void addComment(const QString& text, double X, double Y, int width = 3)
    {
        // The handler is set up before the action is triggered, since trigger returns only when
        // the dialog has closed.
        dialogtest::onModal([&](QDialog* d) {
            auto* form = dynamic_cast<TdlgAdvAnnotate*>(d);
            ASSERT_NE(form, nullptr);
            form->memAnnotate->setPlainText(text);
            form->seLineWidth->setValue(width);
            // The entries of the list follow the order of the pen style constants, so the constant
            // serves as the index.
            form->cmbLineStyle->setCurrentIndex(platform::psDash);
            form->btnOK->click();
        });
        m().actAddComment->trigger();
        // OK in the dialog has only started the placing. The comment itself is added by the click
        // that follows.
        ASSERT_EQ(m().AnnotationType(), at_Comment);
        clickAt(X, Y);
    }
    // Paints the markup as the viewer's draw event does, so comments have
    // their boxes.
    void paint() { m().LEADViewer->repaint(); }
    // Allows one drawing unit of difference for the way through screen points.
    void expectNear(const TQMRRealPoint& p, double X, double Y)
    {
        EXPECT_NEAR(p.X, X, 1.0);
        EXPECT_NEAR(p.Y, Y, 1.0);
    }
    // Moves the mouse with no button held. Tests use it to hover over an object and also to drag a
    // point that is being placed or moved.
    void moveTo(double X, double Y)
    {
        const QPointF p = screenOf(X, Y);
        QMouseEvent move(QEvent::MouseMove, p, surface()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(surface(), &move);
    }
    // "Select Object", then the mouse over (X, Y), then the popup's
    // enabling as it opens.
    void selectAt(double X, double Y)
    {
        m().actSelectObject->trigger();
        // The first move lands three units away, so the second is a real change of position even
        // if the mouse was already at (X, Y).
        moveTo(X + 3, Y + 3);
        moveTo(X, Y);
        // The popup is not opened. Its handler is called directly and sets Delete, Edit and Move
        // from what is selected now.
        m().popDrawingPopup();
    }
    // Places an arrow with the line and attachment that the current Answer gives. A free arrow
    // needs at least two points here, while an attached one brings its start with it and is
    // complete after one click.
    void addArrow(const std::vector<std::pair<double, double>>& pts)
    {
        m().actAddArrow->trigger();
        for (const auto& [x, y] : pts)
            clickAt(x, y);
        m().actClose->trigger();
    }
    // Checks both halves of the state: no kind of markup is being placed, and the mouse router no
    // longer passes clicks on to it.
    bool idle() { return m().AnnotationType() == at_None && !m().ViewerMouseIF->Enabled(); }

    // Declared before f, whose manager keeps a pointer to it.
    TdlgShellOpenAdv Open;
    std::unique_ptr<Fixture> f;
    QString a, b;
    // One entry for each opening of the line style dialog, so back() is the latest.
    std::vector<TLineStyleRequest> Requests;
    // The default choice is a green dotted line of width 5. It differs in every value from the red
    // solid line of width 2 that the manager starts with, so a test can tell a chosen value from a
    // proposed one.
    std::function<void(TLineStyleRequest&)> Answer = [](TLineStyleRequest& r) {
        r.LineColor = 0x00FF00;
        r.LineWidth = 5;
        r.LineStyle = platform::psDot;
    };
};

} // namespace

// Follows one comment from the dialog to the drawing: OK starts the placing, which locks other
// actions, and a single click adds the comment and releases them.
TEST_F(MarkupTest, CommentIsPlacedAtTheClickWithTheDialogsTextFontWidthAndStyle)
{
    EXPECT_TRUE(m().actAddComment->isEnabled());
    EXPECT_FALSE(m().actSelectObject->isEnabled()) << "nothing to select yet";
    dialogtest::onModal([&](QDialog* d) {
        auto* form = dynamic_cast<TdlgAdvAnnotate*>(d);
        ASSERT_NE(form, nullptr);
        // The line break splits the text, so the stored comment is a list of two strings.
        form->memAnnotate->setPlainText(QStringLiteral("Check\nthis wall"));
        form->seLineWidth->setValue(4);
        form->cmbLineStyle->setCurrentIndex(platform::psDashDot);
        form->btnOK->click();
    });
    m().actAddComment->trigger();
    EXPECT_EQ(m().AnnotationType(), at_Comment);
    // While a comment waits for its click, no second placing may start and the drawing under it
    // may not be replaced, turned or scaled.
    for (TAction* off : {m().actAddComment, m().actAddArrow, m().actAddHighlight, m().actOpenDrawing,
                         m().actRotateDrawing, m().actScaleDrawing})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_TRUE(m().actCancelAnnotation->isEnabled());
    EXPECT_TRUE(m().QMRDrawList->DrawAnnotateCursor());

    clickAt(50, 60);
    ASSERT_EQ(ann().CommentCount(), 1);
    const TCommentInfo c = ann().CommentInfo(0);
    EXPECT_NEAR(c.X, 50, 1.0);
    EXPECT_NEAR(c.Y, 60, 1.0);
    EXPECT_EQ(c.Comment, (QStringList{QStringLiteral("Check"), QStringLiteral("this wall")}));
    EXPECT_EQ(c.Width, 4);
    EXPECT_EQ(c.Style, platform::psDashDot);
    // The test picks no font, so the comment must carry the one that the comment dialog holds.
    EXPECT_EQ(c.Font.Name(), m().AnnotateDlg->AnnotationFont().Name());
    // The width is kept as the proposal for the next line, whatever kind of markup that is.
    EXPECT_EQ(m().LastLineWidth(), 4);
    EXPECT_TRUE(idle());
    EXPECT_TRUE(m().actAddArrow->isEnabled());
    EXPECT_TRUE(m().actSelectObject->isEnabled());
    EXPECT_TRUE(m().actOpenDrawing->isEnabled());
}

// Checks what the dialog is offered first, then the clicks, and last the stored arrow, which must
// carry the line from Answer rather than the one proposed.
TEST_F(MarkupTest, FreeArrowTakesThePointsAndTheDialogsLine)
{
    m().actAddArrow->trigger();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].INISection, QStringLiteral("Arrow Properties Dialog"));
    EXPECT_TRUE(Requests[0].ShowArrow);
    // TColor keeps red in its lowest byte, so 255 is full red.
    EXPECT_EQ(Requests[0].LineColor, TColor(255)) << "the starting line is red, 2, solid";
    EXPECT_EQ(Requests[0].LineWidth, 2);
    EXPECT_FALSE(Requests[0].AssociatedArrow);
    ASSERT_EQ(m().AnnotationType(), at_Arrow);

    clickAt(10, 10);
    EXPECT_FALSE(m().actClose->isEnabled()) << "one point is no arrow";
    clickAt(100, 20);
    EXPECT_TRUE(m().actClose->isEnabled());
    clickAt(150, 120);
    // Enter ends the arrow through the form's keys.
    KeyClick(&m(), Qt::Key_Return);
    ASSERT_EQ(ann().ArrowCount(), 1);
    const TArrowInfo arrow = ann().ArrowInfo(0);
    ASSERT_EQ(arrow.PointList.size(), 3u);
    expectNear(arrow.PointList[0], 10, 10);
    expectNear(arrow.PointList[2], 150, 120);
    EXPECT_EQ(arrow.Color, TColor(0x00FF00));
    EXPECT_EQ(arrow.Width, 5);
    EXPECT_EQ(arrow.Style, platform::psDot);
    // -1 means tied to no comment, as 0 would be the first comment.
    EXPECT_EQ(arrow.Associated, -1);
    EXPECT_EQ(arrow.AssociatedPosition, 0);
    EXPECT_TRUE(idle());
    EXPECT_FALSE(m().actClose->isEnabled());
}

TEST_F(MarkupTest, AttachedArrowStartsOnTheChosenPointOfTheCommentsBox)
{
    addComment(QStringLiteral("Door"), 40, 40);
    paint();
    // Each round ties one more arrow to the same comment, so the result is read from the last
    // index below.
    for (int location : {0, 4, 7}) {
        SCOPED_TRACE(location);
        // location is copied into the lambda, because Answer is a member and stays set after the
        // round has ended.
        Answer = [location](TLineStyleRequest& r) {
            r.AssociatedArrow = true;
            r.AssociatedComment = 0;
            r.AssociatedLocation = location;
        };
        m().actAddArrow->trigger();
        // The dialog is offered the comments that now exist, from which the user picks one by
        // index.
        EXPECT_EQ(Requests.back().CommentLines, ann().CommentLines());
        // The start on the comment counts as the first point before anything is clicked, so one
        // click completes the arrow.
        ASSERT_EQ(m().AnnotationPoints().size(), 1u);
        // ArrowStart gives a screen point, which has to be turned into drawing units before it can
        // be compared with stored points.
        const TQMRRealPoint start = m().LEADViewer->PointScreenToDrawing(ann().ArrowStart(0, location));
        expectNear(m().AnnotationPoints()[0], start.X, start.Y);
        clickAt(150, 150);
        m().actClose->trigger();
        const TArrowInfo arrow = ann().ArrowInfo(ann().ArrowCount() - 1);
        EXPECT_EQ(arrow.Associated, 0);
        EXPECT_EQ(arrow.AssociatedPosition, location);
        ASSERT_EQ(arrow.PointList.size(), 2u);
        expectNear(arrow.PointList[0], start.X, start.Y);
    }
}

// Runs four ways to draw a highlight on one drawing. The polygon takes points until Enter is
// pressed, the others end with their last click.
TEST_F(MarkupTest, HighlightsFinishByThemselvesOrByEnter)
{
    struct Case {
        const char* name;
        // A pointer to a data member, so the table can name an action and the loop applies it to
        // the manager.
        TAction* TdlgAdvDwgMgr_OS::*action;
        const char* caption;
        TDrawAction kind;
        int clicks;
        bool finishesItself;
        int closableAfter; // "End Arrow/Close Highlight" from this many points
    };
    // A doubled ampersand in a caption is the usual way to show one, and the request must carry it
    // doubled. For centre and radius the limit of 3 is not reached: after its first point 1 >= 3
    // is false, and the second click ends the placing.
    const Case cases[] = {
        {"polygon", &TdlgAdvDwgMgr_OS::actAddHighlightPolygon, "Polygon Highlight Style", daHighlightStart, 4, false,
         3},
        {"centre and radius", &TdlgAdvDwgMgr_OS::actAddHighlightCircleCR, "Circle (Ctr && Rad) Highlight Style",
         daCircleCtr, 2, true, 3},
        {"three-point circle", &TdlgAdvDwgMgr_OS::actAddHighlightCircle3Pt, "Circle (3 pt) Highlight Style",
         daCircle1, 3, true, 3},
        {"rectangle", &TdlgAdvDwgMgr_OS::actAddHighlightRectangle, "Rectangle Highlight Style", daRect1, 3, true, 3},
    };
    // Each row uses the first points of this list, as many as it has clicks.
    const double pts[][2] = {{20, 20}, {120, 30}, {110, 140}, {30, 150}};
    // The highlights pile up on the same drawing, so the expected number runs on through the rows.
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (m().*c.action)->trigger();
        EXPECT_EQ(Requests.back().Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(Requests.back().INISection, QStringLiteral("Highlight Properties Dialog"));
        EXPECT_FALSE(Requests.back().ShowArrow);
        for (int i = 0; i < c.clicks; ++i) {
            EXPECT_EQ(ann().HighlightCount(), count) << "nothing added before the last click";
            clickAt(pts[i][0], pts[i][1]);
            // The click that finishes a highlight is left out. After the third point of the
            // three-point circle 3 >= 3 would ask for an enabled action, but the placing is over
            // by then.
            if (!(c.finishesItself && i + 1 == c.clicks))
                EXPECT_EQ(m().actClose->isEnabled(), i + 1 >= c.closableAfter) << "after point " << i + 1;
        }
        if (!c.finishesItself) {
            EXPECT_EQ(ann().HighlightCount(), count);
            // Enter on the keypad is a different key in Qt from Return, which ends the arrow in
            // the test above.
            KeyClick(&m(), Qt::Key_Enter, Qt::KeypadModifier);
        }
        // The count goes up inside the check, and the new highlight is then the one at count - 1.
        ASSERT_EQ(ann().HighlightCount(), ++count);
        const THighlightInfo h = ann().HighlightInfo(count - 1);
        EXPECT_EQ(h.Action, c.kind);
        // The points are stored as clicked. A polygon of four clicks has four points, with no
        // closing point added.
        ASSERT_EQ(static_cast<int>(h.PointList.size()), c.clicks);
        expectNear(h.PointList[0], 20, 20);
        EXPECT_EQ(h.Color, TColor(0x00FF00));
        EXPECT_EQ(h.Width, 5);
        EXPECT_TRUE(idle());
    }
}

// Cancels at the style dialog, at the comment dialog, with points already set and between dialog
// and click. The last part proves that these leave the manager able to place again.
TEST_F(MarkupTest, CancelAtEachStageAddsNothingAndPlacingWorksAgain)
{
    // The style dialog cancelled.
    Answer = nullptr;
    m().actAddArrow->trigger();
    EXPECT_TRUE(idle());
    EXPECT_EQ(m().LastLineWidth(), 2) << "a cancelled dialog changes nothing";
    // The comment dialog cancelled.
    dialogtest::onModal([](QDialog* d) { d->reject(); });
    m().actAddComment->trigger();
    EXPECT_TRUE(idle());

    // Accepts the proposed line unchanged, so from here on the placing does start.
    Answer = [](TLineStyleRequest&) {};
    // Cancel before the first point, after one and after two.
    for (int points = 0; points < 3; ++points) {
        SCOPED_TRACE(points);
        m().actAddHighlightPolygon->trigger();
        for (int i = 0; i < points; ++i)
            clickAt(20 + 40 * i, 20);
        m().actCancelAnnotation->trigger();
        EXPECT_TRUE(idle());
        // The collected points must go too, or the next object would begin with them.
        EXPECT_TRUE(m().AnnotationPoints().empty());
        EXPECT_EQ(m().LEADViewer->TakeoffCursor(), 0);
        EXPECT_FALSE(m().actCancelAnnotation->isEnabled());
    }
    // A comment cancelled after its dialog: the click places nothing.
    dialogtest::onModal([](QDialog* d) {
        auto* form = dynamic_cast<TdlgAdvAnnotate*>(d);
        form->memAnnotate->setPlainText(QStringLiteral("x"));
        form->btnOK->click();
    });
    m().actAddComment->trigger();
    m().actCancelAnnotation->trigger();
    clickAt(30, 30);
    EXPECT_EQ(ann().Count(), 0);

    // After a Cancel the next placing still takes clicks.
    m().actAddArrow->trigger();
    clickAt(10, 10);
    clickAt(60, 60);
    m().actClose->trigger();
    EXPECT_EQ(ann().ArrowCount(), 1);
}

// A click counts when the button is the left one and the viewer shows the placing cursor. The test
// breaks one condition at a time.
TEST_F(MarkupTest, OnlyLeftClicksUnderThePlacingCursorCount)
{
    m().actAddArrow->trigger();
    clickAt(10, 10, Qt::RightButton);
    EXPECT_TRUE(m().AnnotationPoints().empty());
    // This is the cursor of selecting, not of placing. The arrow is still under way, so the cursor
    // alone must hold back the left click.
    m().LEADViewer->ChangeTakeoffCursor(1784);
    clickAt(10, 10);
    EXPECT_TRUE(m().AnnotationPoints().empty());
}

TEST_F(MarkupTest, LoadingAnotherDrawingEndsPlacingAndDropsItsPoints)
{
    m().actAddArrow->trigger();
    clickAt(10, 10);
    clickAt(50, 50);
    // Select changes just the selection in the list. The click handler on the next line loads the
    // drawing.
    f->Select({1});
    m().lbDrawingsClick();
    EXPECT_TRUE(idle());
    EXPECT_TRUE(m().AnnotationPoints().empty());
    EXPECT_FALSE(m().actClose->isEnabled());
    // A click on the new drawing places nothing; the next arrow starts fresh.
    clickAt(70, 70);
    m().actAddArrow->trigger();
    clickAt(80, 80);
    clickAt(90, 90);
    m().actClose->trigger();
    ASSERT_EQ(ann().ArrowCount(), 1);
    // Two points left from the first drawing and the click at (70, 70) would make five here.
    EXPECT_EQ(ann().ArrowInfo(0).PointList.size(), 2u);
    // The first drawing kept no arrow.
    EXPECT_EQ(m().DrawingListOS().getDrawingComments(0), QString());
}

TEST_F(MarkupTest, TwoSelectedDrawingsAllowNoMarkup)
{
    f->Select({0, 1});
    // Loads what is now selected, which also sets the enabling anew.
    m().LoadSelectedDrawing(false);
    for (TAction* act : {m().actAddComment, m().actAddArrow, m().actAddHighlight, m().actAddHighlightPolygon,
                         m().actAddHighlightRectangle, m().actSelectObject})
        EXPECT_FALSE(act->isEnabled()) << act->objectName().toStdString();
}

// Hovers over a comment, over points of an attached and a free arrow and over an empty spot, and
// reads the popup's enabling for each. The fixed end of the attached arrow is checked on its own
// after the loop.
TEST_F(MarkupTest, SelectionSetsThePopupsEnablingAndCaptions)
{
    addComment(QStringLiteral("Wall"), 30, 30);
    paint();
    Answer = [](TLineStyleRequest& r) {
        r.AssociatedArrow = true;
        r.AssociatedComment = 0;
        r.AssociatedLocation = 4;
    };
    addArrow({{120, 60}, {160, 160}}); // attached: starts on the comment
    Answer = [](TLineStyleRequest&) {};
    addArrow({{10, 150}, {60, 180}}); // free

    struct Case {
        const char* name;
        double x, y;
        TAnnotationSelection sel;
        const char* moveCaption; // nullptr: not checked
        bool move;
    };
    // The attached arrow has three points, because its start on the comment comes before the two
    // clicked. That makes (120, 60) its middle point.
    const Case cases[] = {
        {"comment", 30, 30, ats_Comment, "Move Object", true},
        {"attached arrow, middle point", 120, 60, ats_Arrow, "Move Point", true},
        {"free arrow, first point", 10, 150, ats_Arrow, "Move Point", true},
        {"nothing", 190, 20, ats_None, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectAt(c.x, c.y);
        EXPECT_EQ(m().LEADViewer->TakeoffCursor(), 1784);
        EXPECT_EQ(ann().Selected(), c.sel);
        EXPECT_EQ(m().actDeleteObject->isEnabled(), c.sel != ats_None);
        EXPECT_EQ(m().actEditObject->isEnabled(), c.sel != ats_None);
        EXPECT_FALSE(m().actSelectObject->isEnabled());
        EXPECT_TRUE(m().actCancelAnnotation->isEnabled());
        EXPECT_FALSE(m().actAddArrow->isEnabled());
        EXPECT_EQ(m().actMoveObject->isEnabled(), c.move);
        if (c.moveCaption)
            EXPECT_EQ(m().actMoveObject->text(), QString::fromUtf8(c.moveCaption));
        // Select Object is disabled while selecting, so each round has to end before the next
        // selectAt can start.
        m().actCancelAnnotation->trigger();
    }
    // The first point of the attached arrow stays on its comment.
    const TQMRRealPoint start = ann().ArrowInfo(0).PointList[0];
    selectAt(start.X, start.Y);
    ASSERT_EQ(ann().Selected(), ats_Arrow);
    EXPECT_EQ(ann().SelectedPoint(), 0);
    // Moving this point would take the arrow off the box it is tied to.
    EXPECT_FALSE(m().actMoveObject->isEnabled());
    m().actCancelAnnotation->trigger();
    // Under the placing cursor nothing can be edited.
    m().LEADViewer->ChangeTakeoffCursor(1781);
    m().popDrawingPopup();
    for (TAction* act : {m().actDeleteObject, m().actEditObject, m().actMoveObject})
        EXPECT_FALSE(act->isEnabled());
}

TEST_F(MarkupTest, MovingACommentAndEachPointOfAnArrow)
{
    addComment(QStringLiteral("Wall"), 30, 30);
    paint();
    selectAt(30, 30);
    m().actMoveObject->trigger();
    EXPECT_TRUE(m().MarkupMoving());
    EXPECT_EQ(m().LEADViewer->TakeoffCursor(), 1781);
    // The move and the click go to different points. The comment must end at (100, 50), where the
    // click was, not at (90, 40).
    moveTo(90, 40);
    clickAt(100, 50);
    EXPECT_NEAR(ann().CommentInfo(0).X, 100, 1.0);
    EXPECT_NEAR(ann().CommentInfo(0).Y, 50, 1.0);
    EXPECT_TRUE(idle());
    EXPECT_FALSE(m().MarkupMoving());

    addArrow({{20, 120}, {80, 120}, {140, 120}});
    struct Case {
        const char* name;
        double fromX;
        int point;
    };
    // Each round leaves its point at y 180. The next point still lies at y 120, where selectAt
    // looks for it.
    const Case cases[] = {{"first", 20, 0}, {"middle", 80, 1}, {"last", 140, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectAt(c.fromX, 120);
        ASSERT_EQ(ann().Selected(), ats_Arrow);
        ASSERT_EQ(ann().SelectedPoint(), c.point);
        m().actMoveObject->trigger();
        moveTo(c.fromX, 170);
        clickAt(c.fromX, 180);
        const TArrowInfo arrow = ann().ArrowInfo(0);
        expectNear(arrow.PointList[std::size_t(c.point)], c.fromX, 180);
        // A moved point replaces the old one, so the arrow keeps three.
        EXPECT_EQ(arrow.PointList.size(), 3u);
        EXPECT_TRUE(idle());
    }
}

// Edits one object of each kind. The dialog must open with the stored values, OK must write the
// new ones and Cancel must leave the markup text as it was.
TEST_F(MarkupTest, EditingWritesBackOnlyOnOk)
{
    addComment(QStringLiteral("Wall"), 30, 30);
    paint();
    // Drawn with the default answer and so 5 wide, which is the width the edit dialog has to offer
    // further down.
    addArrow({{100, 100}, {150, 150}});
    Answer = [](TLineStyleRequest&) {};
    m().actAddHighlightCircleCR->trigger();
    // The centre is (60, 160) and the second click lies ten units to its right, which also
    // finishes the circle.
    clickAt(60, 160);
    clickAt(70, 160);
    ASSERT_EQ(ann().HighlightCount(), 1);

    // Comment: new text, width and colour.
    selectAt(30, 30);
    dialogtest::onModal([&](QDialog* d) {
        auto* form = dynamic_cast<TdlgAdvAnnotate*>(d);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->memAnnotate->toPlainText(), QStringLiteral("Wall"));
        EXPECT_EQ(form->LineWidth(), 3);
        form->memAnnotate->setPlainText(QStringLiteral("North wall"));
        form->seLineWidth->setValue(6);
        form->btnOK->click();
    });
    m().actEditObject->trigger();
    EXPECT_EQ(ann().CommentInfo(0).Comment, QStringList{QStringLiteral("North wall")});
    EXPECT_EQ(ann().CommentInfo(0).Width, 6);
    EXPECT_TRUE(idle());

    // Arrow: the dialog starts on the arrow's line.
    selectAt(150, 150);
    Answer = [](TLineStyleRequest& r) { r.LineWidth = 7; };
    m().actEditObject->trigger();
    // The recorded request still shows the arrow's own width of 5, although Answer changed it to 7
    // afterwards.
    EXPECT_EQ(Requests.back().LineWidth, 5);
    EXPECT_TRUE(Requests.back().ShowArrow);
    EXPECT_EQ(ann().ArrowInfo(0).Width, 7);

    // Highlight: "Change Highlight Style"; Cancel changes nothing.
    const QString before = ann().Text();
    // This is the centre of the circle, the first of its two points.
    selectAt(60, 160);
    ASSERT_EQ(ann().Selected(), ats_Highlight);
    Answer = nullptr;
    m().actEditObject->trigger();
    EXPECT_EQ(Requests.back().Caption, QStringLiteral("Change Highlight Style"));
    EXPECT_EQ(ann().Text(), before);
    EXPECT_TRUE(idle());
}

TEST_F(MarkupTest, DeletingACommentTakesItsAttachedArrows)
{
    addComment(QStringLiteral("Wall"), 30, 30);
    paint();
    Answer = [](TLineStyleRequest& r) {
        r.AssociatedArrow = true;
        r.AssociatedComment = 0;
        r.AssociatedLocation = 4; // away from the comment's anchor
    };
    // One click is enough, since the arrow already starts on the comment.
    addArrow({{120, 120}});
    Answer = [](TLineStyleRequest&) {};
    addArrow({{150, 20}, {180, 60}});
    ASSERT_EQ(ann().ArrowCount(), 2);
    selectAt(30, 30);
    m().actDeleteObject->trigger();
    EXPECT_EQ(ann().CommentCount(), 0);
    ASSERT_EQ(ann().ArrowCount(), 1);
    // The free arrow moves up to index 0, and its first point shows that it is the one that
    // stayed.
    expectNear(ann().ArrowInfo(0).PointList[0], 150, 20);
    EXPECT_TRUE(idle());
}

// Ending a placing must bring back what the load decided about Rotate and Scale, not simply enable
// both.
TEST_F(MarkupTest, EndOfMarkupKeepsTheRotateAndScaleRuleOfTheLoad)
{
    struct Case {
        const char* name;
        int cells;
        bool emptyCell;
        bool rotate, scale;
    };
    const Case cases[] = {
        {"no cells", 0, false, true, true},
        {"cells", 2, false, false, false},
        {"cells, opened for a new cell", 2, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the load, which works out the enabling from it.
        m().setEmptyCell(c.emptyCell);
        f->LoadDwgs({{a, 1, false, c.cells}, {b}});
        m().actAddArrow->trigger();
        EXPECT_FALSE(m().actRotateDrawing->isEnabled()) << "disabled while placing";
        EXPECT_FALSE(m().actScaleDrawing->isEnabled());
        m().actCancelAnnotation->trigger();
        EXPECT_EQ(m().actRotateDrawing->isEnabled(), c.rotate);
        EXPECT_EQ(m().actScaleDrawing->isEnabled(), c.scale);
    }
}

TEST_F(MarkupTest, MarkupIsStoredAsTheDrawingsCommentsByteForByte)
{
    addComment(QStringLiteral("Wall"), 30.5, 30);
    addArrow({{10, 10}, {60, 60}});
    // Taken while the first drawing is still shown. The same text must be in the drawing list
    // after the switch.
    const QString text = ann().Text();
    f->Select({1});
    m().lbDrawingsClick();
    EXPECT_EQ(m().DrawingListOS().getDrawingComments(0), text);
    EXPECT_TRUE(ann().Text().isEmpty()) << "the second drawing's markup is shown";
    f->Select({0});
    m().lbDrawingsClick();
    // The markup was read from the stored text and written out again, so equal strings show that
    // nothing is lost on the way.
    EXPECT_EQ(ann().Text(), text);
}

TEST_F(MarkupTest, TheLineDialogAttachesAnArrowAndStylesAHighlight)
{
    addComment(QStringLiteral("Door"), 40, 40);
    paint();
    // Without the hook the manager runs its real dialog. This differs from an empty Answer, which
    // plays a cancelled one.
    m().RunLineStyleDialog = nullptr;
    dialogtest::onModal([&](QDialog* d) {
        auto* dlg = dynamic_cast<TdlgAdvLineStyle*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Arrow Properties"));
        EXPECT_EQ(dlg->INISection(), QStringLiteral("Arrow Properties Dialog"));
        EXPECT_EQ(dlg->cmbComment->count(), 1);
        EXPECT_FALSE(dlg->AssociatedArrow()) << "a new arrow starts detached";
        dlg->cbAssociate->setChecked(true);
        // setChecked sends no click in Qt, so the click handler is called by hand. The same holds
        // for the closing of the comment list below.
        dlg->cbAssociateClick();
        dlg->cmbComment->setCurrentIndex(0);
        dlg->cmbCommentCloseUp();
        dlg->udComment->setValue(5);
        dlg->seLineWidth->setValue(3);
        dlg->btnOK->click();
    });
    m().actAddArrow->trigger();
    ASSERT_EQ(m().AnnotationType(), at_Arrow);
    ASSERT_EQ(m().AnnotationPoints().size(), 1u);
    clickAt(150, 150);
    m().actClose->trigger();
    const TArrowInfo arrow = ann().ArrowInfo(0);
    EXPECT_EQ(arrow.Associated, 0);
    EXPECT_EQ(arrow.AssociatedPosition, 5);
    EXPECT_EQ(arrow.Width, 3);

    dialogtest::onModal([&](QDialog* d) {
        auto* dlg = dynamic_cast<TdlgAdvLineStyle*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Rectangle Highlight Style"));
        EXPECT_EQ(dlg->INISection(), QStringLiteral("Highlight Properties Dialog"));
        EXPECT_FALSE(dlg->ShowArrow());
        EXPECT_EQ(dlg->LineWidth(), 3) << "the last line";
        dlg->reject();
    });
    m().actAddHighlightRectangle->trigger();
    EXPECT_TRUE(idle());
}

// Compares images pixel by pixel: the second move must erase the band of the first, and switching
// the band off must give back the image from before both.
TEST_F(MarkupTest, ARubberBandMovedTwiceLeavesOneBandOnTheViewersImage)
{
    m().actAddArrow->trigger();
    clickAt(20, 20);
    // copy makes an image of its own, which later painting by the viewer cannot change.
    auto snapshot = [this] { return m().LEADViewer->PaintBox()->BackImage().copy(); };
    const QImage clean = snapshot();
    // Guards the comparisons below, since two empty images would be equal and prove nothing.
    ASSERT_GE(clean.width(), 300) << "the band lies on the image";
    moveTo(150, 40);
    moveTo(60, 170);
    const QImage twice = snapshot();
    EXPECT_NE(twice, clean) << "a band is shown";
    // Erasing the band restores every pixel.
    m().QMRRubberband1->BandOff();
    // Anything left of the band from the first move would show here as a difference.
    EXPECT_EQ(snapshot(), clean);
    // The same moves again give the same image.
    moveTo(150, 40);
    moveTo(60, 170);
    EXPECT_EQ(snapshot(), twice);
}
