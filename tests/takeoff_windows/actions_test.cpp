// The action rules, comments, object selection and the view popup.
#include "dig_ctrl_support.h"

#include "common/dialog_test_support.h"
#include "common/qstring_printer.h"
#include "takeoff_model/ui/comment_properties.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Drives a takeoff window through short takeoffs and checks which actions are enabled or checked,
// how comments are written and edited, and what the view popup offers. The fixture queues the
// steps and runs them inside the modal call, so action flags, the current action and prompts are
// read within the step lambdas, while the stored point lines are read after the run. P captures a
// point and then refreshes the actions; Act triggers an action and nothing more.
struct Actions : WindowFixture {};

// Enabled actions as a word: Arc Circle Rect Neg Annotate Highlight DelLast SelectObject CloseArea.
QString enabledWord(TestTakeoffWindow& w)
{
    // The position of a digit identifies the action: 011111000 means Circle through Highlight are
    // enabled and the rest are not, so a mismatch shows which action differs.
    QString s;
    for (QAction* a : {static_cast<QAction*>(w.actArc), static_cast<QAction*>(w.actCircle),
                       static_cast<QAction*>(w.actRectangle), static_cast<QAction*>(w.actNegative),
                       static_cast<QAction*>(w.actAnnotate), static_cast<QAction*>(w.actHighlight),
                       static_cast<QAction*>(w.actDeleteLast), static_cast<QAction*>(w.actSelectObject),
                       static_cast<QAction*>(w.actCloseArea_EndLine)})
        s += a->isEnabled() ? u'1' : u'0';
    return s;
}

TEST_F(Actions, UpdateActionsTable)
{
    struct Case {
        const char* name;
        TTabletAction action;
        std::function<void(TestTakeoffWindow&)> steps;
        const char* enabled; // Arc Circle Rect Neg Annotate Highlight DelLast Select CloseArea
    };
    using W = TestTakeoffWindow;
    // The words show how the state gates the actions. An area in progress allows an arc
    // (100000111) but no new figure, and closing it brings the figures back (011111111). A started
    // circle leaves just Delete Last and Select Object (000000110).
    const Case cases[] = {
        {"empty area", taArea, [](W&) {}, "011111000"},
        {"area in progress", taArea, [](W& w) { P(w, 0, 0); P(w, 1, 0); }, "100000111"},
        {"area closed", taArea,
         [](W& w) { P(w, 0, 0); P(w, 1, 0); P(w, 1, 1); Act(w.actCloseArea_EndLine); }, "011111111"},
        {"circle started", taArea, [](W& w) { Act(w.actCircle); P(w, 0, 1); }, "000000110"},
        {"count", taCount, [](W& w) { P(w, 0, 0); }, "000111110"},
        {"sectional line between sections", taSecLine, [](W& w) { P(w, 0, 0); P(w, 0, 1); }, "000111111"},
        {"sectional line mid-section", taSecLine, [](W& w) { P(w, 0, 0); }, "000000110"},
        {"selecting objects", taCount, [](W& w) { P(w, 0, 0); Act(w.actSelectObject); }, "000000010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one window and draw list, so lines, action, point display and first-point
        // flag are put back before each row; otherwise a row would start from its predecessor's
        // leftovers.
        dl.DeleteAll();
        dl.setTabletAction(taNone);
        dl.setShowPoints(false);
        w->firstPoint = true;
        QString enabled;
        run(c.action, [&](TestTakeoffWindow& win) {
            c.steps(win);
            // Needed for rows with no steps or whose last step is Act, because P is the helper
            // that refreshes the actions.
            win.UpdateActions();
            // Read here, while the takeoff is still running; the fixture cancels the run once the
            // steps return.
            enabled = enabledWord(win);
        });
        EXPECT_EQ(enabled, QString::fromUtf8(c.enabled));
    }
}

// The figure buttons follow the draw action's step: daRect1 checks Rectangle and daRect3 unchecks
// it, and moving from an arc to a circle clears the Arc button.
TEST_F(Actions, SetDrawActionChecksTheFigureButtons)
{
    run(taArea, [](TestTakeoffWindow& w) {
        w.SetDrawAction(daArc0);
        EXPECT_TRUE(w.actArc->isChecked());
        w.SetDrawAction(daCircle2);
        EXPECT_TRUE(w.actCircle->isChecked());
        EXPECT_FALSE(w.actArc->isChecked());
        w.SetDrawAction(daRect1);
        EXPECT_TRUE(w.actRectangle->isChecked());
        w.SetDrawAction(daRect3);
        EXPECT_FALSE(w.actRectangle->isChecked());
    });
}

TEST_F(Actions, CommentsAreWrittenAsTheirLinesAndEdited)
{
    // The dialog object holds the comment text between uses, so it is filled beforehand and the
    // capture can write it without showing the dialog.
    w->AnnotateDlg->Clear();
    w->AnnotateDlg->Append(QStringLiteral("Check wall"));
    w->AnnotateDlg->Append(QStringLiteral("second line"));
    const QString font = w->AnnotateDlg->FontInfo();
    run(taCount, [](TestTakeoffWindow& w) {
        P(w, 1, 1);
        // The action to return to after the comment is set by hand, because the test switches to
        // taAnnotate directly instead of triggering actAnnotate.
        w.fSavedTabletAction = taCount;
        w.setTabletAction(taAnnotate);
        // One point places the whole comment: a 20 line with the position, a 27 line with the
        // font, a 21 line for each text line and a closing 22 line. The action then falls back to
        // the saved taCount.
        w.CapturePoint(5, 6, false);
        EXPECT_EQ(int(w.TabletAction()), int(taCount));
        EXPECT_FALSE(w.actAnnotate->isChecked());
        EXPECT_TRUE(w.GetFirstPoint());
    });
    EXPECT_EQ(lines(), (QStringList{"2,1,1", "20,5,6", "27,0,0," + font, "21,0,0,Check wall", "21,0,0,second line",
                                   "22,0,0"}));
}

TEST_F(Actions, EditAnnotationRewritesTheCommentInPlace)
{
    w->AnnotateDlg->Clear();
    w->AnnotateDlg->Append(QStringLiteral("Old text"));
    w->AnnotateDlg->setShowHelpButton(false);
    run(taCount, [](TestTakeoffWindow& w) {
        P(w, 1, 1);
        w.fSavedTabletAction = taCount;
        w.setTabletAction(taAnnotate);
        w.CapturePoint(5, 6, false);
        // Index 2 counts from zero: 0 is the count point, 1 the comment's 20 line, 2 its font
        // line. Selecting a line inside the comment is enough for the edit to find all of it.
        w.DrawList()->setSelectedPoint(2); // the comment's font line
        // The handler has to be registered before the edit is triggered, since the dialog is modal
        // and the trigger does not return until it closes.
        dialogtest::onModal([](QDialog* d) {
            auto* form = dynamic_cast<TdlgAdvAnnotate*>(d);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->getLine(0), QStringLiteral("Old text"));
            form->memAnnotate->setPlainText(QStringLiteral("New text\nline two"));
            form->btnOK->click();
        });
        // The edit replaces the lines between 20 and 22, so the comment grows from one text line
        // to two while its position 5,6 and the count point before it stay.
        Act(w.actTOEdit);
        EXPECT_EQ(int(w.TabletAction()), int(taCount));
        EXPECT_FALSE(w.DrawList()->ShowPoints());
    });
    // Written again with the dialog's font as it came back.
    EXPECT_EQ(lines(), (QStringList{"2,1,1", "20,5,6", "27,0,0," + w->AnnotateDlg->FontInfo(), "21,0,0,New text",
                                   "21,0,0,line two", "22,0,0"}));
}

TEST_F(Actions, SelectingObjectsAsksToCompleteAnOpenLine)
{
    const QString text = QStringLiteral(
        "Selecting an object requires closing the current area or ending the current line. Press OK to have "
        "Planquill XL complete the current area or line.Press Cancel to complete the current area or line "
        "manually.");
    // Answers to the same caption are used in the order given: the first request gets Cancel, the
    // second OK.
    messages.presenter().Answer(QStringLiteral("Complete Takeoff"), mrCancel);
    messages.presenter().Answer(QStringLiteral("Complete Takeoff"), mrOk);
    run(taArea, [](TestTakeoffWindow& w) {
        P(w, 0, 0);
        P(w, 4, 0);
        P(w, 4, 3);
        Act(w.actSelectObject); // Cancel: nothing changes
        EXPECT_FALSE(w.DrawList()->ShowPoints());
        EXPECT_FALSE(w.actSelectObject->isChecked());
        Act(w.actSelectObject); // OK: the area is closed and selection starts
        EXPECT_TRUE(w.DrawList()->ShowPoints());
        EXPECT_TRUE(w.actSelectObject->isChecked());
        // Leaving selection turns the point display off again but does not reopen the area, as the
        // closing 4 line below shows.
        w.ViewPopupCancel();
        EXPECT_FALSE(w.DrawList()->ShowPoints());
    });
    // Asserted rather than expected because the next lines index the log. Two entries also mean
    // that cancelling the selection asked nothing.
    ASSERT_EQ(messages.log().size(), 2u);
    EXPECT_EQ(messages.log()[0].Message, text);
    EXPECT_EQ(messages.log()[0].DialogType, mtConfirmation);
    EXPECT_EQ(lines(), (QStringList{"1,0,0", "3,4,0", "3,4,3", "4,0,0"}));
}

TEST_F(Actions, ViewPopupShowsTheItemsOfTheState)
{
    // Collects the texts in menu order, so the comparisons below check order as well as
    // visibility.
    const auto visible = [](TestTakeoffWindow& w) {
        QStringList out;
        for (QAction* a : w.popView->actions())
            if (a->isVisible())
                out << a->text();
        return out;
    };
    run(taCount, [&](TestTakeoffWindow& w) {
        P(w, 1, 1);
        // Called directly to update the items for the present state; it is called again after each
        // change of state before the menu is read.
        w.ViewPopupPopup();
        EXPECT_EQ(visible(w), (QStringList{"&Close Area/End Line", "&Delete Last Point", "Negative area or line",
                                           "Select Object"}));
        Act(w.actSelectObject);
        w.ViewPopupPopup();
        EXPECT_EQ(visible(w), (QStringList{"Cancel", "Delete Selected Object", "Move", "Edit Annotation..."}));
        EXPECT_FALSE(w.actToDelSelObj->isEnabled()); // no point selected
        // Starting a move changes the prompt but not the menu: the following popup still offers
        // the same four selection items.
        w.ViewPopupMove();
        EXPECT_EQ(w.prompt, QStringLiteral("Select new point for annotation."));
        w.ViewPopupPopup();
        EXPECT_EQ(visible(w), (QStringList{"Cancel", "Delete Selected Object", "Move", "Edit Annotation..."}));
    });
}

} // namespace
