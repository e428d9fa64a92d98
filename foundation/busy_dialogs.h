#pragma once
// Busy dialogs: a long job runs inside a small modal window that says
// "Please wait.", shows a status line, an optional progress bar and an
// optional Cancel button, and keeps the user interface alive while it works.
//
// The caller assigns the job to the wrapper's OnExecute and calls Execute.
// The wrapper shows the busy form modally; once the form's event loop runs,
// the form starts the job from a message it posted to itself (the execute
// message). The job reports through the wrapper (StatusMessage, Progress),
// polls Cancelled, and ends the dialog with CloseDialog.
//
// Two pairs behave alike: TdlgBusy with TBusyDialog (a plain form) and the
// themed TdlgAdvBusy with TAdvBusyDialog (a panel dialog of the base pair).
//
// Once the job has returned, Cancel, Escape or closing the window ends the
// loop with mrAbort, so a job that forgets CloseDialog cannot leave a window
// that will not go away. A job that raises is stopped there: Cancelled is
// set, the loop ends with mrAbort and the error is shown through the message
// presenter. The form is freed when Execute returns.
#include "foundation/base_dialog.h"
#include "foundation/qmr_base_const.h"
#include "foundation/qmr_saver.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <memory>

// Raised by Execute without a job.
class eNoExecuteException : public Exception {
public:
    using Exception::Exception;
};

// The execute message (WM_USER + 3) a busy form posts to itself.
inline constexpr QEvent::Type BusyExecuteEvent = static_cast<QEvent::Type>(QEvent::User + 3);

// What both busy forms share: the job, its flags and the status, progress
// and cancel furniture. A form binds its widgets in its constructor.
class TBusyForm {
public:
    virtual ~TBusyForm();

    bool CancelPressed() const { return fCancelPressed; }
    void setCancelPressed(bool on) { fCancelPressed = on; }
    bool CancelVisible() const { return !fButtonPanel->isHidden(); }
    // Shows or hides the button panel; the form grows or shrinks by its height.
    void setCancelVisible(bool on);
    int Progress() const { return fProgressBar->value(); }
    // With UseTimer the call returns after the next timer tick, messages
    // being processed meanwhile (each step lasts at least TimerInterval).
    void setProgress(int n);
    int ProgressMax() const { return fProgressBar->maximum(); }
    void setProgressMax(int n);
    bool ProgressVisible() const { return !fProgressPanel->isHidden(); }
    void setProgressVisible(bool on);
    bool ScreenCenter() const { return fScreenCenter; }
    void setScreenCenter(bool on) { fScreenCenter = on; }
    bool UseTimer() const { return fUseTimer; }
    void setUseTimer(bool on) { fUseTimer = on; }
    // The one-shot timer's interval in milliseconds (500).
    int TimerInterval() const { return Timer1->interval(); }
    void setTimerInterval(int ms) { Timer1->setInterval(ms); }
    TFormStyle FormStyle() const { return fFormStyle; }
    void setFormStyle(TFormStyle s);
    int Tag() const { return fTag; }
    void setTag(int t) { fTag = t; }
    virtual QString StatusMessage() const = 0;
    virtual void setStatusMessage(const QString& text) = 0;

    TNotifyEvent OnExecute;

    // The job has been started in this run / has returned.
    bool Executing() const { return fExecuting; }
    bool JobReturned() const { return fJobReturned; }

    // Prepares a run: clears the started and cancel flags.
    virtual void Initialize();
    // Posts the execute message to the form.
    void PostExecute();
    // The Cancel button: asks the job to stop; once the job has returned it
    // ends the loop with mrAbort.
    void btnCancelClick();

    QTimer* Timer1 = nullptr;

protected:
    TBusyForm() = default;
    void bindBusyWidgets(QDialog* form, TObject* self, QProgressBar* bar, QWidget* progressPanel,
                         QWidget* buttonPanel, QAbstractButton* cancelButton, QLabel* cancellingLabel);
    // The form's share of activation: hides "Cancelling" and posts the
    // execute message unless the job has started or the message is on its way.
    void busyActivate();
    // Event hooks the forms forward.
    bool busyEvent(QEvent* e);
    void busyReject();
    void busyClose(QCloseEvent* e);
    // After the button panel changes visibility.
    virtual void relayout() {}
    void processMessages();
    // The plain form lets messages run after each progress change.
    bool fProcessOnProgress = false;

private:
    void executeMessage();
    void jobFailed(const QString& message, int helpContext);

    QDialog* fForm = nullptr;
    TObject* fSelf = nullptr;
    QProgressBar* fProgressBar = nullptr;
    QWidget* fProgressPanel = nullptr;
    QWidget* fButtonPanel = nullptr;
    QAbstractButton* fCancelButton = nullptr;
    QLabel* fCancellingLabel = nullptr;
    bool fExecuting = false;
    bool fCancelPressed = false;
    bool fJobReturned = false;
    bool fExecutePending = false;
    bool fScreenCenter = true;
    bool fUseTimer = false;
    TFormStyle fFormStyle = fsStayOnTop;
    int fTag = 0;
};

// The plain busy form.
class TdlgBusy : public QDialog, public TObject, public TBusyForm {
    Q_OBJECT
public:
    explicit TdlgBusy(QWidget* parent = nullptr);
    ~TdlgBusy() override;

    QLabel* Label1 = nullptr; // "Please wait."
    QLabel* Label3 = nullptr; // status
    QWidget* Panel5 = nullptr;
    QWidget* pnlProgress = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* lblCancelling = nullptr;

    QString StatusMessage() const override { return Label3->text(); }
    void setStatusMessage(const QString& text) override;
    // Also empties the status and centres the form on the screen
    // (ScreenCenter) or over the active window.
    void Initialize() override;

    void reject() override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

// The themed busy form.
class TdlgAdvBusy : public TdlgAdvBasePanelNP, public TBusyForm {
    Q_OBJECT
public:
    explicit TdlgAdvBusy(QWidget* parent = nullptr);
    ~TdlgAdvBusy() override;

    TQMRAdvGroupBox* gbMain = nullptr;
    TQMRAdvGroupBox* gbPicture = nullptr;
    TQMRAdvGroupBox* gbStatus = nullptr;
    QLabel* lblWait = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblCancelling = nullptr;

    QString StatusMessage() const override { return lblStatus->text(); }
    // Shows the status label only for a text that is not empty.
    void setStatusMessage(const QString& text) override;
    // Also hides the status label; the position comes from the saver.
    void Initialize() override;

    // The settings file and section are the position saver's; writes are ignored.
    void SetINIFile(const QString& Value) override;
    void SetINISection(const QString& Value) override;

    void reject() override;

protected:
    void FormActivate() override;
    void PosSaverRestoring(TObject* Sender) override;
    void pnlButtonsResize() override;
    void relayout() override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

// ---------------------------------------------------------------------------
// Wrappers
// ---------------------------------------------------------------------------

// What both wrappers share: the stored settings, passed to the form when
// there is one and read from it while it exists.
class TBusyDialogSettings {
public:
    virtual ~TBusyDialogSettings();

    // The form's CancelPressed; after a run, that run's flag; false before any.
    bool Cancelled() const;
    void setCancelled(bool on);
    bool CancelVisible() const;
    void setCancelVisible(bool on);
    int Progress() const;
    void setProgress(int n);
    int ProgressMax() const;
    void setProgressMax(int n);
    bool ProgressVisible() const;
    void setProgressVisible(bool on);
    bool ScreenCenter() const { return fScreenCenter; }
    void setScreenCenter(bool on);
    // Read and written through the form (empty, and ignored, without one).
    QString StatusMessage() const;
    void setStatusMessage(const QString& text);
    bool UseTimer() const { return fUseTimer; }
    void setUseTimer(bool on);
    int TimerInterval() const { return fTimerInterval; }
    void setTimerInterval(int ms);
    TFormStyle FormStyle() const { return fFormStyle; }
    void setFormStyle(TFormStyle s) { fFormStyle = s; }
    int Tag() const { return fTag; }
    void setTag(int t) { fTag = t; }
    // The modal result of the last run (mrNone before any).
    int LastModalResult() const { return fLastModalResult; }
    // Focuses the form when there is one.
    void FocusOnDialog();

    TNotifyEvent OnExecute;

protected:
    virtual TBusyForm* busyForm() const = 0;
    virtual QDialog* busyDialog() const = 0;
    void requireJob() const;
    // Copies ScreenCenter and Tag, initialises the form, then the job,
    // progress, form style, cancel and timer settings.
    void prepareForm(TBusyForm& form, const std::function<void()>& setCaption);
    void finishRun(TBusyForm& form, int result);

    bool fScreenCenter = true;
    TFormStyle fFormStyle = fsStayOnTop;
    int fProgressMax = 100;
    int fProgress = 0;
    bool fProgressVisible = false;
    bool fCancelVisible = true;
    bool fUseTimer = false;
    int fTimerInterval = 500;
    int fTag = 0;
    bool fLastCancelled = false;
    int fLastModalResult = mrNone;
    bool fRunning = false;
};

// Creates its form at once, so the caption and flags can be set before the
// first run; each run's form is freed when the run ends and the next Execute
// creates a new one.
class TBusyDialog : public QObject, public TObject, public TBusyDialogSettings {
    Q_OBJECT
public:
    explicit TBusyDialog(QObject* owner = nullptr);
    ~TBusyDialog() override;

    QString DialogCaption() const { return fDialogCaption; }
    void setDialogCaption(const QString& c);
    TdlgBusy* Dialog() const { return fDialog.get(); }

    // Raises eNoExecuteException without a job. Shows the form modally and
    // returns when the run ends; while the form is showing, starts the job
    // again in it instead.
    void Execute();
    // Ends the run with mrOk.
    void CloseDialog();

protected:
    TBusyForm* busyForm() const override { return fDialog.get(); }
    QDialog* busyDialog() const override { return fDialog.get(); }

private:
    std::unique_ptr<TdlgBusy> fDialog;
    QString fDialogCaption = QStringLiteral("Calculating");
};

class TAdvBusyDialog : public TQMRAdvBasePanelDlgNP, public TBusyDialogSettings {
    Q_OBJECT
public:
    explicit TAdvBusyDialog(QObject* owner = nullptr);
    ~TAdvBusyDialog() override;

    QString INIFile() const { return GetINIFile(); }
    void setINIFile(const QString& v) { SetINIFile(v); }
    QString INISection() const { return GetINISection(); }
    void setINISection(const QString& v) { SetINISection(v); }
    using TQMRAdvBaseDlgNP::setUseINI;
    using TQMRAdvBaseDlgNP::UseINI;

    TdlgAdvBusy* BusyDialog() const;

    // As TBusyDialog::Execute, after the base InitDialog; returns true.
    bool Execute() override;
    // Ends the run with mrOk and processes pending messages; the next
    // Execute creates a new form.
    void CloseDialog();

protected:
    TBusyForm* busyForm() const override;
    QDialog* busyDialog() const override { return fDialog.get(); }
};
