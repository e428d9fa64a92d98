/*
 * Runs a job of the host behind a modal please-wait window with status text, progress bar and
 * Cancel button, in a plain and a themed form. Execute copies the wrapper's settings into the form
 * and enters the modal loop; the form's activation posts an event whose handler calls OnExecute
 * inside that loop, on the same thread. The window therefore repaints and notices Cancel during
 * the job only when events are pumped, as setting the status text does. Cancel sets a flag for the
 * job to read. A normal return leaves the window open until CloseDialog or the user ends it.
 */
#include "foundation/busy_dialogs.h"

#include "foundation/widget_helpers.h"
#include "foundation/adv_message.h"
#include "platform/ui/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Posted by TdlgBusy when it is shown, so that the job also starts if the window system sends no
// activation. Registering the number keeps it apart from other custom events.
const QEvent::Type kBusyActivateEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

const QString kPleaseWait = QStringLiteral("Please wait.");
const QString kCancelling = QStringLiteral("Cancelling. Please be patient.");
const QString kNoExecute = QStringLiteral("Busy Dialog OnExecute not assigned.");

// Draws the picture in code, two triangles meeting at (32, 32). The 64 by 64 size matches the
// fixed size of the labels that show it.
QPixmap hourGlass()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 3));
    p.drawLine(16, 6, 48, 6);
    p.drawLine(16, 58, 48, 58);
    p.setBrush(QColor(0xE8, 0xC0, 0x60));
    p.drawPolygon(QPolygon({QPoint(19, 8), QPoint(45, 8), QPoint(32, 32)}));
    p.drawPolygon(QPolygon({QPoint(32, 32), QPoint(45, 56), QPoint(19, 56)}));
    return pm;
}

// Starts hidden because it takes the place of the Cancel button once a cancel has been asked for.
QLabel* cancellingLabel(QWidget* parent)
{
    auto* l = new QLabel(kCancelling, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(pal);
    l->hide();
    return l;
}

// Every style other than fsStayOnTop clears the hint. Equal flags return early, so the window is
// not touched without need.
void applyStayOnTop(QWidget* w, TFormStyle s)
{
    const bool onTop = s == fsStayOnTop;
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing the flags of a shown window hides it; a running dialog keeps them.
    if (w->isVisible())
        return;
    w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

} // namespace

// ---------------------------------------------------------------------------
// TBusyForm
// ---------------------------------------------------------------------------

TBusyForm::~TBusyForm() = default;

// Must run once in the form's constructor, after the widgets exist: the other methods use these
// pointers without a null check. The timer and the connections belong to the form and end with it.
// `self` is what OnExecute later receives as Sender.
void TBusyForm::bindBusyWidgets(QDialog* form, TObject* self, QProgressBar* bar, QWidget* progressPanel,
                                QWidget* buttonPanel, QAbstractButton* cancelButton, QLabel* cancelling)
{
    fForm = form;
    fSelf = self;
    fProgressBar = bar;
    fProgressPanel = progressPanel;
    fButtonPanel = buttonPanel;
    fCancelButton = cancelButton;
    fCancellingLabel = cancelling;
    Timer1 = new QTimer(form);
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    // Timer1Timer: the one-shot tick only ends the wait in setProgress.
    QObject::connect(Timer1, &QTimer::timeout, form, [this] { Timer1->stop(); });
    QObject::connect(cancelButton, &QAbstractButton::clicked, form, [this] { btnCancelClick(); });
    bar->setRange(0, 100);
    // A new QProgressBar reports -1 until it gets a value, so 0 is set explicitly.
    bar->setValue(0);
    bar->setTextVisible(false);
    progressPanel->hide();
}

// Handles the pending events of the whole application, not just this form. Host handlers, a Cancel
// click or a nested Execute can therefore run before the call returns.
void TBusyForm::processMessages()
{
    QCoreApplication::processEvents();
}

void TBusyForm::setCancelVisible(bool on)
{
    // isHidden() equals `on` exactly when the state has to change, so a repeated call does not
    // resize twice. The form gives up or regains the panel's height: a 225 high form with a 49
    // high panel becomes 176 and returns to 225.
    if (fButtonPanel->isHidden() == on) {
        const int h = fButtonPanel->height();
        fButtonPanel->setHidden(!on);
        fForm->resize(fForm->width(), fForm->height() + (on ? h : -h));
        relayout();
    }
    // Brings back the button even if the panel did not change, since an earlier cancel may have
    // swapped it for the label.
    fCancellingLabel->hide();
    fCancelButton->show();
}

void TBusyForm::setProgress(int n)
{
    // With the initial range of 0 to 100, 150 becomes 100 and -5 becomes 0. The maximum must
    // therefore be set before a larger value.
    n = std::clamp(n, fProgressBar->minimum(), fProgressBar->maximum());
    if (n != fProgressBar->value()) {
        fProgressBar->setValue(n);
        if (fProcessOnProgress)
            processMessages();
    }
    // Slows the job down to one timer interval per call, even when the value is unchanged.
    // WaitForMoreEvents sleeps between events instead of spinning, and the tick itself is the
    // event that ends the loop.
    if (fUseTimer) {
        Timer1->start();
        while (Timer1->isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// A maximum below the minimum is raised to it. With both at 0, Qt shows a moving busy indicator
// instead of a percentage.
void TBusyForm::setProgressMax(int n)
{
    if (n != fProgressBar->maximum())
        fProgressBar->setMaximum(std::max(n, fProgressBar->minimum()));
}

void TBusyForm::setProgressVisible(bool on)
{
    if (fProgressPanel->isHidden() == on)
        fProgressPanel->setHidden(!on);
}

// The style is stored even when a visible form keeps its window flags.
void TBusyForm::setFormStyle(TFormStyle s)
{
    fFormStyle = s;
    applyStayOnTop(fForm, s);
}

// Clears the state of the previous run. Without it fExecuting would still be set, busyActivate
// would post nothing and executeMessage would abort. It also runs on a visible form that is given
// another job.
void TBusyForm::Initialize()
{
    fExecuting = false;
    fCancelPressed = false;
    fJobReturned = false;
    fExecutePending = false;
}

// Posting instead of calling lets the caller return first, so the job starts from the event loop.
// The pending flag stops a second activation from queuing the job again until executeMessage
// clears it.
void TBusyForm::PostExecute()
{
    fExecutePending = true;
    QCoreApplication::postEvent(fForm, new QEvent(BusyExecuteEvent));
}

// Activation comes again whenever the user switches back to the window. fExecuting stays set after
// the job has returned, so only the first activation of a run starts it.
void TBusyForm::busyActivate()
{
    fCancellingLabel->hide();
    if (!fExecuting && !fExecutePending)
        PostExecute();
}

// Cancelling is cooperative: while the job runs, the flag is set and the window stays until the
// job reacts. Hiding the button prevents a second request, and pumping events shows the red label
// at once.
void TBusyForm::btnCancelClick()
{
    if (fJobReturned) {
        // Nothing is left to cancel: the window just goes.
        fForm->done(mrAbort);
        return;
    }
    fCancelPressed = true;
    fCancellingLabel->show();
    fCancelButton->hide();
    processMessages();
}

bool TBusyForm::busyEvent(QEvent* e)
{
    if (e->type() == BusyExecuteEvent) {
        executeMessage();
        return true;
    }
    if (e->type() == kBusyActivateEvent)
        return true;
    return false;
}

// isHidden() tests the explicit hide, so Escape does nothing when the host has switched Cancel off
// or when a cancel is already under way.
void TBusyForm::busyReject()
{
    // Escape works as the Cancel button does while it is shown.
    if (fJobReturned)
        fForm->done(mrAbort);
    else if (!fButtonPanel->isHidden() && !fCancelButton->isHidden())
        btnCancelClick();
}

void TBusyForm::busyClose(QCloseEvent* e)
{
    // The event is refused in both cases: done() hides the window itself, and a running job still
    // needs its form. Unlike Escape, closing asks for a cancel even when the Cancel panel is
    // hidden.
    e->ignore();
    if (fJobReturned) {
        fForm->done(mrAbort);
        return;
    }
    // Closing the window while the job runs asks it to stop.
    fCancelPressed = true;
    fCancellingLabel->show();
    fCancelButton->hide();
}

void TBusyForm::executeMessage()
{
    fExecutePending = false;
    // Without a handler, or with a job already counted as running, the modal loop is ended with
    // Abort so that the dialog cannot hang open.
    if (!OnExecute || fExecuting) {
        fForm->done(mrAbort);
        return;
    }
    fExecuting = true;
    // Needed when a job calls Execute on its own visible dialog: the outer job sets this flag on
    // returning, before the queued job starts.
    fJobReturned = false;
    // Exceptions are caught here because they must not travel through Qt's event loop.
    try {
        OnExecute(fSelf);
    } catch (const Exception& e) {
        jobFailed(e.Message(), e.HelpContext());
        return;
    } catch (const std::exception& e) {
        jobFailed(QString::fromUtf8(e.what()), 0);
        return;
    } catch (...) {
        jobFailed(QStringLiteral("Unknown error."), 0);
        return;
    }
    // From here on Cancel, Escape and the close box end the dialog with Abort instead of setting
    // the cancel flag.
    fJobReturned = true;
}

void TBusyForm::jobFailed(const QString& message, int helpContext)
{
    // The error stops here: the run ends with Abort and the user is told.
    fCancelPressed = true;
    fJobReturned = true;
    // The busy window goes first, so it does not cover the message. exec() still returns only
    // after the message is dismissed, because this call runs inside its loop.
    fForm->done(mrAbort);
    QString caption = QGuiApplication::applicationDisplayName();
    if (caption.isEmpty())
        caption = fForm->windowTitle();
    QMRShowMessage(caption, message, mtError, TMsgDlgButtons{mbOK}, helpContext, mbOK);
}

// ---------------------------------------------------------------------------
// TdlgBusy
// ---------------------------------------------------------------------------

TdlgBusy::TdlgBusy(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgBusy"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Calculating"));
    setFont(platform::FontToQFont(TFont()));
    resize(396, 225);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);

    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    auto* picture = new QLabel(top);
    picture->setFixedSize(64, 64);
    picture->setPixmap(hourGlass());
    Label1 = new QLabel(kPleaseWait, top);
    Label1->setAlignment(Qt::AlignCenter);
    topLayout->addWidget(picture);
    topLayout->addWidget(Label1, 1);
    layout->addWidget(top);

    Panel5 = new QWidget(this);
    auto* statusLayout = new QVBoxLayout(Panel5);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    Label3 = new QLabel(Panel5); // fills its panel (Panel5Resize)
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setWordWrap(true);
    // Plain text shows characters such as < in a status message as they are, instead of reading
    // them as markup.
    Label3->setTextFormat(Qt::PlainText);
    statusLayout->addWidget(Label3);
    layout->addWidget(Panel5, 1);

    pnlProgress = new QWidget(this);
    pnlProgress->setFixedHeight(17);
    auto* progressLayout = new QVBoxLayout(pnlProgress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    ProgressBar1 = new QProgressBar(pnlProgress);
    QPalette barPal = ProgressBar1->palette();
    barPal.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    ProgressBar1->setPalette(barPal);
    progressLayout->addWidget(ProgressBar1);
    layout->addWidget(pnlProgress);

    Panel2 = new QWidget(this);
    Panel2->setFixedHeight(49);
    auto* buttonLayout = new QHBoxLayout(Panel2);
    buttonLayout->addStretch(1);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), Panel2);
    // Keeps Enter from pressing Cancel by accident, which QDialog would do with an auto-default
    // button.
    btnCancel->setAutoDefault(false);
    lblCancelling = cancellingLabel(Panel2);
    buttonLayout->addWidget(btnCancel);
    buttonLayout->addWidget(lblCancelling);
    buttonLayout->addStretch(1);
    layout->addWidget(Panel2);

    bindBusyWidgets(this, this, ProgressBar1, pnlProgress, Panel2, btnCancel, lblCancelling);
    fProcessOnProgress = true;
}

TdlgBusy::~TdlgBusy() = default;

// Pumps events so the new text is painted while the job holds the thread. A Cancel click waiting
// in the queue is handled here too.
void TdlgBusy::setStatusMessage(const QString& text)
{
    Label3->setText(text);
    processMessages();
}

// Centres over the active window unless ScreenCenter is set or there is no other active window. On
// a 1920 by 1080 screen at scale 1, a 396 by 225 form goes to (959 - 198, 539 - 112) = (761, 427).
// ScreenCenter must be set before this call.
void TdlgBusy::Initialize()
{
    TBusyForm::Initialize();
    Label3->clear();
    QRect over = platform::DeviceToLogical(QRect(0, 0, platform::ScreenWidth(), platform::ScreenHeight()));
    if (!ScreenCenter())
        if (QWidget* main = QApplication::activeWindow(); main && main != this)
            over = main->frameGeometry();
    move(over.center() - QPoint(width() / 2, height() / 2));
}

void TdlgBusy::reject()
{
    busyReject();
}

bool TdlgBusy::event(QEvent* e)
{
    if (busyEvent(e)) {
        // A start posted by showEvent is dropped if the form has been hidden in the meantime.
        if (e->type() == BusyExecuteEvent || !isVisible())
            return true;
        busyActivate(); // the activation posted by showEvent
        return true;
    }
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        busyActivate();
    return handled;
}

void TdlgBusy::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        QCoreApplication::postEvent(this, new QEvent(kBusyActivateEvent));
}

void TdlgBusy::closeEvent(QCloseEvent* e)
{
    busyClose(e);
}

// ---------------------------------------------------------------------------
// TdlgAdvBusy
// ---------------------------------------------------------------------------

TdlgAdvBusy::TdlgAdvBusy(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvBusy"));
    setWindowTitle(QStringLiteral("Calculating"));
    setButtonPanelAlign(alBottom);
    resize(442, 266);
    // The form shrinks by the button panel when Cancel is hidden.
    setMinimumSize(442, 266 - 49);
    setMaximumSize(640, 480);
    PosSaver->setDefaultWidth(454);
    PosSaver->setDefaultHeight(307);

    gbMain = new TQMRAdvGroupBox(pnlDlgMain);
    auto* mainLayout = new QVBoxLayout(pnlDlgMain);
    mainLayout->setContentsMargins(8, 8, 8, 8);
    mainLayout->addWidget(gbMain);
    auto* inner = new QVBoxLayout(gbMain);

    gbPicture = new TQMRAdvGroupBox(gbMain);
    gbPicture->setBorderWidth(0);
    auto* pictureLayout = new QHBoxLayout(gbPicture);
    auto* picture = new QLabel(gbPicture);
    picture->setFixedSize(64, 64);
    picture->setPixmap(hourGlass());
    lblWait = new QLabel(kPleaseWait, gbPicture);
    lblWait->setAlignment(Qt::AlignCenter);
    pictureLayout->addWidget(picture);
    pictureLayout->addWidget(lblWait, 1);
    inner->addWidget(gbPicture);

    gbStatus = new TQMRAdvGroupBox(gbMain);
    gbStatus->setBorderWidth(0);
    auto* statusLayout = new QVBoxLayout(gbStatus);
    lblStatus = new QLabel(gbStatus);
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setWordWrap(true);
    // pnlDlgMainResize: the label stays centred in its group box.
    lblStatus->setAlignment(Qt::AlignCenter);
    statusLayout->addWidget(lblStatus, 0, Qt::AlignCenter);
    inner->addWidget(gbStatus, 1);

    ProgressBar1 = new QProgressBar(gbMain);
    ProgressBar1->setFixedHeight(17);
    QPalette barPal = ProgressBar1->palette();
    barPal.setColor(QPalette::Highlight, platform::ColorToQColor(0x944B00));
    ProgressBar1->setPalette(barPal);
    inner->addWidget(ProgressBar1);

    btnOK->hide();
    // The Cancel button has no modal result here: it asks the job to stop.
    QObject::disconnect(btnCancel, &QAbstractButton::clicked, this, nullptr);
    btnCancel->setDefault(false);
    lblCancelling = cancellingLabel(pnlButtons);

    afsDialog->OnChange = [this](TObject*) {
        const TColor border = StyleBorderColor(afsDialog->Style());
        gbMain->setBorderColor(border);
        gbStatus->setBorderColor(border);
    };

    // The bar is passed as its own progress panel, so hiding the panel hides just the bar and its
    // layout closes the gap.
    bindBusyWidgets(this, this, ProgressBar1, ProgressBar1, pnlButtons, btnCancel, lblCancelling);
    pnlButtonsResize();
}

TdlgAdvBusy::~TdlgAdvBusy() = default;

void TdlgAdvBusy::setStatusMessage(const QString& text)
{
    lblStatus->setText(text);
    lblStatus->setVisible(!text.isEmpty());
    processMessages();
}

void TdlgAdvBusy::Initialize()
{
    TBusyForm::Initialize();
    lblStatus->hide();
}

// Both overrides drop their argument, so the host's file and section names do not reach the
// position saver through them.
void TdlgAdvBusy::SetINIFile(const QString&) {}
void TdlgAdvBusy::SetINISection(const QString&) {}

void TdlgAdvBusy::reject()
{
    busyReject();
}

// The job starts only after the base activation and after a minimised window has been put back to
// normal.
void TdlgAdvBusy::FormActivate()
{
    TdlgAdvBasePanelNP::FormActivate();
    if (PosSaver->WindowState() == wsMinimized)
        setWindowState(Qt::WindowNoState);
    if (isVisible())
        busyActivate();
}

void TdlgAdvBusy::PosSaverRestoring(TObject* Sender)
{
    TdlgAdvBasePanelNP::PosSaverRestoring(Sender);
    // Always shown in the normal state; a minimised one is put right on activation.
    if (PosSaver->WindowState() != wsMinimized)
        PosSaver->SetWindowState(wsNormal);
}

// Replaces the base arrangement with a centred Cancel button. The label covers the same area less
// a margin: a 442 by 49 panel gives it 426 by 41 at (8, 4).
void TdlgAdvBusy::pnlButtonsResize()
{
    TdlgAdvBasePanelNP::pnlButtonsResize();
    // The panel can be laid out during construction, before the label exists.
    if (!lblCancelling)
        return;
    const int pw = pnlButtons->width();
    btnCancel->move((pw - btnCancel->width()) / 2, (pnlButtons->height() - btnCancel->height()) / 2);
    lblCancelling->setGeometry(8, 4, std::max(0, pw - 16), std::max(0, pnlButtons->height() - 8));
}

// Called after the form's height has changed: the panels are fitted first, because the button
// positions depend on the panel's new size.
void TdlgAdvBusy::relayout()
{
    AlignPanels();
    pnlButtonsResize();
}

// Swallows the busy events before the base sees them. Activation reaches busyActivate through
// FormActivate here.
bool TdlgAdvBusy::event(QEvent* e)
{
    if (busyEvent(e))
        return true;
    return TdlgAdvBasePanelNP::event(e);
}

void TdlgAdvBusy::closeEvent(QCloseEvent* e)
{
    busyClose(e);
}

// ---------------------------------------------------------------------------
// Wrappers
// ---------------------------------------------------------------------------

TBusyDialogSettings::~TBusyDialogSettings() = default;

// While a form exists its flag counts; after the run the answer comes from the copy that finishRun
// made before the form was freed.
bool TBusyDialogSettings::Cancelled() const
{
    if (const TBusyForm* f = busyForm())
        return f->CancelPressed();
    return fLastCancelled;
}

void TBusyDialogSettings::setCancelled(bool on)
{
    if (TBusyForm* f = busyForm())
        f->setCancelPressed(on);
    else
        fLastCancelled = on;
}

bool TBusyDialogSettings::CancelVisible() const
{
    const TBusyForm* f = busyForm();
    return f ? f->CancelVisible() : fCancelVisible;
}

// Like most setters here, it keeps the value for the next run and also passes it to an existing
// form, so the host can call it before or during a run.
void TBusyDialogSettings::setCancelVisible(bool on)
{
    fCancelVisible = on;
    if (TBusyForm* f = busyForm())
        f->setCancelVisible(on);
}

int TBusyDialogSettings::Progress() const
{
    const TBusyForm* f = busyForm();
    return f ? f->Progress() : fProgress;
}

// The value is kept as given, and the form clamps its own copy. It also outlives the run: after a
// job that ended at 100, the next Execute starts at 100 unless the host sets Progress again.
void TBusyDialogSettings::setProgress(int n)
{
    fProgress = n;
    if (TBusyForm* f = busyForm())
        f->setProgress(n);
}

int TBusyDialogSettings::ProgressMax() const
{
    const TBusyForm* f = busyForm();
    return f ? f->ProgressMax() : fProgressMax;
}

void TBusyDialogSettings::setProgressMax(int n)
{
    fProgressMax = n;
    if (TBusyForm* f = busyForm())
        f->setProgressMax(n);
}

bool TBusyDialogSettings::ProgressVisible() const
{
    const TBusyForm* f = busyForm();
    return f ? f->ProgressVisible() : fProgressVisible;
}

void TBusyDialogSettings::setProgressVisible(bool on)
{
    fProgressVisible = on;
    if (TBusyForm* f = busyForm())
        f->setProgressVisible(on);
}

void TBusyDialogSettings::setScreenCenter(bool on)
{
    fScreenCenter = on;
    if (TBusyForm* f = busyForm())
        f->setScreenCenter(on);
}

QString TBusyDialogSettings::StatusMessage() const
{
    const TBusyForm* f = busyForm();
    return f ? f->StatusMessage() : QString();
}

// The text is not kept in the wrapper, and Initialize removes it from view, so a message set
// before Execute is not shown. Set it from within the job.
void TBusyDialogSettings::setStatusMessage(const QString& text)
{
    if (TBusyForm* f = busyForm())
        f->setStatusMessage(text);
}

void TBusyDialogSettings::setUseTimer(bool on)
{
    fUseTimer = on;
    if (TBusyForm* f = busyForm())
        f->setUseTimer(on);
}

// A negative interval counts as 0.
void TBusyDialogSettings::setTimerInterval(int ms)
{
    fTimerInterval = std::max(0, ms);
    if (TBusyForm* f = busyForm())
        f->setTimerInterval(fTimerInterval);
}

void TBusyDialogSettings::FocusOnDialog()
{
    if (QDialog* d = busyDialog()) {
        d->activateWindow();
        d->setFocus();
    }
}

void TBusyDialogSettings::requireJob() const
{
    if (!OnExecute)
        throw eNoExecuteException(kNoExecute);
}

// The order matters. ScreenCenter goes before Initialize, which places the plain form, and the
// maximum before the value: with a maximum of 500, a progress of 300 would otherwise be clamped to
// 100. The timer comes last so that copying the progress does not wait for a tick; callers switch
// it off beforehand.
void TBusyDialogSettings::prepareForm(TBusyForm& form, const std::function<void()>& setCaption)
{
    form.setScreenCenter(fScreenCenter);
    form.setTag(fTag);
    form.Initialize();
    if (setCaption)
        setCaption();
    form.OnExecute = OnExecute;
    form.setProgressMax(fProgressMax);
    form.setProgress(fProgress);
    form.setProgressVisible(fProgressVisible);
    form.setFormStyle(fFormStyle);
    form.setCancelVisible(fCancelVisible);
    form.setUseTimer(fUseTimer);
    form.setTimerInterval(fTimerInterval);
}

// Must run before the form is freed, since the cancel flag is read from it.
void TBusyDialogSettings::finishRun(TBusyForm& form, int result)
{
    fLastModalResult = result;
    fLastCancelled = form.CancelPressed();
}

// ---------------------------------------------------------------------------

TBusyDialog::TBusyDialog(QObject* owner) : QObject(owner), fDialog(std::make_unique<TdlgBusy>()) {}

TBusyDialog::~TBusyDialog() = default;

void TBusyDialog::setDialogCaption(const QString& c)
{
    fDialogCaption = c;
    if (fDialog)
        fDialog->setWindowTitle(c);
}

// Blocks until the dialog closes. Called while the form is visible, as from within a job, it only
// queues the new job in the running modal loop and returns at once.
void TBusyDialog::Execute()
{
    requireJob();
    // The form has been closed but its modal loop has not returned yet. The outer Execute is about
    // to free it, so it cannot take another job.
    if (fRunning && (!fDialog || !fDialog->isVisible()))
        throw EInvalidOperation(QStringLiteral("The busy dialog is closing and cannot start another job."));
    if (!fDialog)
        fDialog = std::make_unique<TdlgBusy>();
    TdlgBusy& form = *fDialog;
    // The progress steps of the copy below must not wait for timer ticks.
    form.setUseTimer(false);
    prepareForm(form, [this, &form] { form.setWindowTitle(fDialogCaption); });
    if (form.isVisible()) {
        form.PostExecute();
        return;
    }
    fRunning = true;
    // Clears the flag on every way out, also when exec() or finishRun throws.
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{fRunning};
    const int r = form.exec();
    finishRun(form, r);
    fDialog.reset(); // a finished run leaves no hidden form behind
}

// Ends the modal loop with mrOk, which does not stop the job: Execute returns only after the job
// has come back. A hidden form just stores the result.
void TBusyDialog::CloseDialog()
{
    if (fDialog) {
        if (fDialog->isVisible())
            fDialog->done(mrOk);
        else
            fDialog->setResult(mrOk);
    }
}

// ---------------------------------------------------------------------------

TAdvBusyDialog::TAdvBusyDialog(QObject* owner) : TQMRAdvBasePanelDlgNP(owner) {}

TAdvBusyDialog::~TAdvBusyDialog() = default;

// The cast relies on Execute creating a TdlgAdvBusy in fDialog. Null stays null.
TdlgAdvBusy* TAdvBusyDialog::BusyDialog() const
{
    return static_cast<TdlgAdvBusy*>(fDialog.get());
}

TBusyForm* TAdvBusyDialog::busyForm() const
{
    return BusyDialog();
}

// Follows the same path as TBusyDialog::Execute, with InitDialog copying the base settings first.
// True means that the job was started or queued, not that it succeeded: Abort and cancel are found
// in the values finishRun stores.
bool TAdvBusyDialog::Execute()
{
    requireJob();
    if (fRunning && (!fDialog || !fDialog->isVisible()))
        throw EInvalidOperation(QStringLiteral("The busy dialog is closing and cannot start another job."));
    if (!fDialog)
        fDialog = std::make_unique<TdlgAdvBusy>();
    TdlgAdvBusy& form = *BusyDialog();
    InitDialog();
    form.setUseTimer(false);
    prepareForm(form, nullptr);
    if (form.isVisible()) {
        form.PostExecute();
        return true;
    }
    fRunning = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{fRunning};
    const int r = form.ShowModal();
    finishRun(form, r);
    fDialog.reset(); // a finished run leaves no hidden form behind
    return true;
}

void TAdvBusyDialog::CloseDialog()
{
    TdlgAdvBusy* form = BusyDialog();
    if (!form)
        return;
    form->setModalResult(mrOk);
    // Lets the window disappear at once even though the calling job may go on for a while.
    QCoreApplication::processEvents();
}
