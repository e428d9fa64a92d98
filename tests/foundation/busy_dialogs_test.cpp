/*
 * Puts the plain and the themed busy dialog wrapper through the same scenarios, with two small
 * adapter structs hiding where their interfaces differ. A scenario usually assigns a job to
 * OnExecute and calls Execute, which shows the form modally and runs the job inside that modal
 * loop. The job notes what it sees in locals of the test, and the checks follow once Execute has
 * returned and the form is gone. User actions are queued from inside the job and take effect when
 * events are next processed, either by a wrapper setter during the job or by the modal loop after
 * it. Two untyped tests at the end cover behaviour that belongs to one wrapper only.
 */
#include "foundation/busy_dialogs.h"

#include "common/dialog_test_support.h"
#include "foundation/adv_message.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Both wrappers run the same scenarios.
struct Plain {
    using Wrapper = TBusyDialog;
    using Form = TdlgBusy;
    // The form lives only as long as its run, so tests fetch it inside the job and keep no pointer
    // to it after Execute.
    static Form* form(Wrapper& w) { return w.Dialog(); }
    static void execute(Wrapper& w) { w.Execute(); }
    static QAbstractButton* cancel(Form* f) { return f->btnCancel; }
    static QLabel* cancelling(Form* f) { return f->lblCancelling; }
};
struct Themed {
    using Wrapper = TAdvBusyDialog;
    using Form = TdlgAdvBusy;
    static Form* form(Wrapper& w) { return w.BusyDialog(); }
    // The themed Execute reports success as a bool, which is checked here so that the shared
    // scenarios can treat both wrappers alike. When Execute throws, the expectation is never
    // evaluated.
    static void execute(Wrapper& w) { EXPECT_TRUE(w.Execute()); }
    static QAbstractButton* cancel(Form* f) { return f->btnCancel; }
    static QLabel* cancelling(Form* f) { return f->lblCancelling; }
};

template <class T> class BusyDialogs : public ::testing::Test {};
using Kinds = ::testing::Types<Plain, Themed>;
TYPED_TEST_SUITE(BusyDialogs, Kinds);

// Counts hidden windows too, so a result of zero means the forms were destroyed and not merely
// hidden.
template <class Form> int busyWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<Form*>(w))
            ++n;
    return n;
}

// Runs `fn` from the event loop while `form` still exists.
void later(QDialog* form, std::function<void()> fn)
{
    // The form is the timer's context object: if it is destroyed first, Qt drops the call, so a
    // form pointer captured in fn is not used after its death.
    QTimer::singleShot(0, form, std::move(fn));
}

// Ends a run that is still showing after thirty seconds with mrRetry, so a
// window that would not go away fails the test instead of hanging it.
void watchdog(QDialog* form)
{
    QPointer<QDialog> f(form);
    // This fires only while events are being processed. mrRetry is a result that no test expects,
    // so a run ended here cannot pass for one ended by mrOk or mrAbort.
    QTimer::singleShot(30000, form, [f] {
        if (f && f->isVisible())
            f->done(mrRetry);
    });
}

} // namespace

TYPED_TEST(BusyDialogs, ExecuteWithoutJobRaisesAndShowsNothing)
{
    typename TypeParam::Wrapper w;
    try {
        TypeParam::execute(w);
        ADD_FAILURE() << "no exception";
    } catch (const eNoExecuteException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Busy Dialog OnExecute not assigned."));
    }
    // The exception must leave no modal window behind, or later tests would start with their input
    // blocked.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(w.Cancelled()); // no run yet
}

TYPED_TEST(BusyDialogs, TheJobStartsOnceTheModalLoopRunsAndCloseDialogEndsIt)
{
    typename TypeParam::Wrapper w;
    int runs = 0;
    bool shownModal = false;
    QString caption;
    // Capturing by reference works because the job runs while Execute is still on the stack, so w
    // and the locals outlive it.
    w.OnExecute = [&](TObject* sender) {
        ++runs;
        auto* form = TypeParam::form(w);
        watchdog(form);
        // The sender must be the form itself. The cast to the TObject base makes both pointers
        // refer to the same subobject before they are compared.
        shownModal = form && QApplication::activeModalWidget() == form && form->isVisible()
                     && sender == static_cast<TObject*>(form);
        caption = form->windowTitle();
        w.CloseDialog();
    };
    TypeParam::execute(w);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(caption, QStringLiteral("Calculating"));
    EXPECT_EQ(w.LastModalResult(), mrOk);
    EXPECT_FALSE(w.Cancelled());
    EXPECT_EQ(TypeParam::form(w), nullptr); // freed when done
    EXPECT_EQ(busyWindows<typename TypeParam::Form>(), 0);

    // The next run gets a fresh form.
    TypeParam::execute(w);
    // OnExecute stays assigned after a run, so the same job counts up to 2 without being set
    // again.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(w.LastModalResult(), mrOk);
}

TYPED_TEST(BusyDialogs, StatusProgressAndCancel)
{
    typename TypeParam::Wrapper w;
    w.setProgressVisible(true);
    w.setProgressMax(10);
    w.setProgress(3);
    EXPECT_EQ(w.Progress(), 3); // stored without a form
    bool progressShown = false;
    int progressAtStart = -1, maxAtStart = -1;
    QString status;
    int steps = 0;
    bool cancellingShown = false, cancelHidden = false;
    // The values set before Execute must have reached the new form by the time the job starts:
    // progress 3 of 10, with the bar visible.
    w.OnExecute = [&](TObject*) {
        auto* form = TypeParam::form(w);
        progressShown = w.ProgressVisible();
        progressAtStart = w.Progress();
        maxAtStart = w.ProgressMax();
        w.setStatusMessage("Reading drawing");
        status = w.StatusMessage();
        // The user presses Cancel while the job works.
        later(form, [form] { TypeParam::cancel(form)->click(); });
        // The queued click can only arrive if the setters process events, since the job itself
        // never returns to the loop. The limit of 100000 steps turns a click that never arrives
        // into a failed check instead of an endless loop. Progress cycles through 0 to 9 and so
        // stays below the maximum of 10.
        while (!w.Cancelled() && steps < 100000) {
            w.setProgress(steps % 10);
            w.setStatusMessage(QStringLiteral("Step %1").arg(++steps));
        }
        // isHidden reads the widget's own hidden state, whereas isVisible would also depend on its
        // parents being shown.
        cancellingShown = !TypeParam::cancelling(form)->isHidden();
        cancelHidden = TypeParam::cancel(form)->isHidden();
        w.CloseDialog();
    };
    TypeParam::execute(w);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(progressAtStart, 3);
    EXPECT_EQ(maxAtStart, 10);
    EXPECT_EQ(status, QStringLiteral("Reading drawing"));
    EXPECT_LT(steps, 100000);
    EXPECT_TRUE(cancellingShown);
    EXPECT_TRUE(cancelHidden);
    // Cancel only raises the flag that the job polls. The job still ends by calling CloseDialog,
    // so the result is mrOk and not mrAbort.
    EXPECT_EQ(w.LastModalResult(), mrOk);
    EXPECT_TRUE(w.Cancelled()); // the run's flag outlives its form
    EXPECT_EQ(w.StatusMessage(), QString()); // no form
}

TYPED_TEST(BusyDialogs, AJobThatRaisesEndsWithAbortAndTheErrorIsShown)
{
    // Collects the message requests, so the error box can be checked without a user closing it. It
    // has to exist before the first run raises.
    TScriptedMessages messages;
    struct Case {
        const char* name;
        std::function<void()> raise;
        QString text;
        int help;
    };
    // One exception carries its own help context, 77, while a standard exception has none and must
    // be reported with 0.
    const std::vector<Case> cases = {
        {"system exception", [] { throw Exception(QStringLiteral("Rotation failed."), 77); }, "Rotation failed.", 77},
        {"standard exception", [] { throw std::runtime_error("out of memory"); }, "out of memory", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typename TypeParam::Wrapper w;
        w.OnExecute = [&](TObject*) { c.raise(); };
        // The log is shared by both cases, so the check is for one more entry than before and not
        // for a fixed count.
        const size_t before = messages.log().size();
        TypeParam::execute(w);
        EXPECT_EQ(w.LastModalResult(), mrAbort);
        // An error counts as cancelled as well, unlike a window closed after its job has returned,
        // where the flag stays false.
        EXPECT_TRUE(w.Cancelled());
        ASSERT_EQ(messages.log().size(), before + 1);
        const TQMRMessageRequest& m = messages.log().back();
        EXPECT_EQ(m.Message, c.text);
        EXPECT_EQ(m.DialogType, mtError);
        EXPECT_EQ(m.Buttons, TMsgDlgButtons{mbOK});
        EXPECT_EQ(m.HelpContext, c.help);
        EXPECT_EQ(busyWindows<typename TypeParam::Form>(), 0);
    }
}

TYPED_TEST(BusyDialogs, AfterTheJobReturnsCancelEscapeOrClosingEndsTheRunWithAbort)
{
    struct Case {
        const char* name;
        std::function<void(typename TypeParam::Form*)> act;
    };
    // The lambdas take auto* so that one table serves both form types; the std::function in Case
    // fixes the actual type.
    const std::vector<Case> cases = {
        {"Cancel", [](auto* f) { TypeParam::cancel(f)->click(); }},
        {"Escape",
         [](auto* f) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // sendEvent delivers before it returns, so the event can live on the stack.
             QCoreApplication::sendEvent(f, &esc);
         }},
        {"window closed", [](auto* f) { f->close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typename TypeParam::Wrapper w;
        bool openAfterJob = false;
        w.OnExecute = [&](TObject*) {
            auto* form = TypeParam::form(w);
            watchdog(form);
            // The job forgets CloseDialog; the window stays until the user acts.
            later(form, [&, form] {
                // The job has already returned here, so its local form pointer had to be captured
                // by value. The locals captured by reference belong to the test, which is still
                // waiting in Execute.
                openAfterJob = form->isVisible();
                c.act(form);
            });
        };
        TypeParam::execute(w);
        EXPECT_TRUE(openAfterJob);
        EXPECT_EQ(w.LastModalResult(), mrAbort);
        // The job was finished before the user acted, so there was nothing left to cancel.
        EXPECT_FALSE(w.Cancelled());
        EXPECT_EQ(busyWindows<typename TypeParam::Form>(), 0);
    }
}

TYPED_TEST(BusyDialogs, ClosingTheWindowWhileTheJobRunsCountsAsCancel)
{
    typename TypeParam::Wrapper w;
    bool stillOpen = false;
    w.OnExecute = [&](TObject*) {
        auto* form = TypeParam::form(w);
        later(form, [form] { form->close(); });
        for (int i = 0; i < 100000 && !w.Cancelled(); ++i)
            w.setStatusMessage(QString::number(i));
        // Closing must not take the window away under a running job; it only sets the flag that
        // ends the loop above.
        stillOpen = form->isVisible();
        w.CloseDialog();
    };
    TypeParam::execute(w);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(w.Cancelled());
    // The same close gives mrAbort once the job has returned, but here the job is still in charge
    // and ends the run itself.
    EXPECT_EQ(w.LastModalResult(), mrOk);
}

TYPED_TEST(BusyDialogs, ExecuteWhileShowingRunsTheJobAgainAndASecondMessageAborts)
{
    typename TypeParam::Wrapper w;
    int runs = 0;
    w.OnExecute = [&](TObject*) {
        if (++runs == 1)
            TypeParam::execute(w); // starts the job again in the same form
        else
            w.CloseDialog();
    };
    TypeParam::execute(w);
    // The nested Execute brings the count to 2, and the CloseDialog of that second pass ends the
    // single modal run.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(w.LastModalResult(), mrOk);

    // The execute message arriving again in the same run ends it with Abort.
    typename TypeParam::Wrapper again;
    int started = 0;
    again.OnExecute = [&](TObject*) {
        ++started;
        TypeParam::form(again)->PostExecute();
    };
    TypeParam::execute(again);
    // The job never calls CloseDialog, so the abort comes from the repeated message, which must
    // not start the job a second time.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(again.LastModalResult(), mrAbort);
}

TYPED_TEST(BusyDialogs, HidingCancelTwiceShrinksTheFormOnce)
{
    typename TypeParam::Wrapper w;
    int heights[4] = {};
    w.OnExecute = [&](TObject*) {
        auto* form = TypeParam::form(w);
        heights[0] = form->height();
        w.setCancelVisible(false);
        heights[1] = form->height();
        w.setCancelVisible(false);
        heights[2] = form->height();
        w.setCancelVisible(true);
        heights[3] = form->height();
        w.CloseDialog();
    };
    TypeParam::execute(w);
    // Hiding the button takes 49 pixels off the height. A form 200 high would go 200, 151, 151,
    // 200: the second hide must not subtract again, and showing the button restores the full
    // height.
    EXPECT_EQ(heights[1], heights[0] - 49);
    EXPECT_EQ(heights[2], heights[1]);
    EXPECT_EQ(heights[3], heights[0]);
}

TYPED_TEST(BusyDialogs, WithUseTimerEachProgressStepWaitsForATick)
{
    typename TypeParam::Wrapper w;
    w.setUseTimer(true);
    w.setTimerInterval(30);
    w.setProgressMax(10);
    qint64 timed = 0, untimed = 0;
    w.OnExecute = [&](TObject*) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i <= 5; ++i)
            w.setProgress(i);
        // restart returns the time so far and starts again from zero, so the second loop is
        // measured alone.
        timed = clock.restart();
        w.setUseTimer(false);
        for (int i = 6; i <= 10; ++i)
            w.setProgress(i);
        untimed = clock.elapsed();
        w.CloseDialog();
    };
    TypeParam::execute(w);
    // Five steps of 30 ms make 150 ms, less 10 ms of slack for ticks that come slightly early. The
    // untimed loop is compared with the timed one and not with a fixed limit, which a slow machine
    // could miss.
    EXPECT_GE(timed, 5 * 30 - 10);
    EXPECT_LT(untimed, timed);
    EXPECT_EQ(w.LastModalResult(), mrOk);
}

TEST(BusyDialog, PlainWrapperKeepsAFormUntilItsFirstRun)
{
    TBusyDialog w;
    // The plain wrapper has a hidden form as soon as it is built, so a caption can be set on it
    // directly; the themed one has none until it runs.
    ASSERT_NE(w.Dialog(), nullptr);
    EXPECT_FALSE(w.Dialog()->isVisible());
    w.setDialogCaption("Rotating");
    EXPECT_EQ(w.Dialog()->windowTitle(), QStringLiteral("Rotating"));
    w.setStatusMessage("ignored until the run");
    w.setCancelled(true);
    EXPECT_TRUE(w.Cancelled());
    QString title, status;
    // Starts as true, so a false afterwards proves that the job ran and found the flag cleared,
    // although it was set to true before the run.
    bool cancelledAtStart = true;
    w.OnExecute = [&](TObject*) {
        title = w.Dialog()->windowTitle();
        status = w.StatusMessage();
        cancelledAtStart = w.Cancelled();
        w.CloseDialog();
    };
    w.Execute();
    EXPECT_EQ(title, QStringLiteral("Rotating"));
    EXPECT_EQ(status, QString()); // a run starts with an empty status
    EXPECT_FALSE(cancelledAtStart);
}

TEST(AdvBusyDialog, ThemedFormFurniture)
{
    TAdvBusyDialog w;
    EXPECT_EQ(w.BusyDialog(), nullptr);
    EXPECT_FALSE(w.Cancelled());
    w.setINIFile("/nonexistent/Planquill.ini");
    w.setINISection("Busy");
    bool okHidden = false, statusHidden = false, statusShown = false;
    QString iniName = "unset";
    int cancelCentre = -1, panelCentre = -2;
    w.OnExecute = [&](TObject*) {
        TdlgAdvBusy* f = w.BusyDialog();
        okHidden = f->btnOK->isHidden();
        iniName = f->INIFile(); // writes to the form's settings file are ignored
        // The status label stays hidden until there is a message to show, so the order of these
        // three steps matters.
        statusHidden = f->lblStatus->isHidden();
        w.setStatusMessage("Loading layers");
        statusShown = !f->lblStatus->isHidden();
        cancelCentre = f->btnCancel->geometry().center().x();
        panelCentre = f->pnlButtons->rect().center().x();
        w.CloseDialog();
    };
    EXPECT_TRUE(w.Execute());
    EXPECT_TRUE(okHidden);
    EXPECT_EQ(iniName, QString());
    EXPECT_TRUE(statusHidden);
    EXPECT_TRUE(statusShown);
    // Both centres are compared in the panel's coordinates, and one pixel of difference is allowed
    // because integer centres are rounded.
    EXPECT_LE(std::abs(cancelCentre - panelCentre), 1);
}
