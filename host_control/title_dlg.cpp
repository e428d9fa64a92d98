/*
 * Runs a small modal form with three text rows and two check boxes, and carries its values in and
 * out of a component that outlives it. Execute_Int creates the form, fills it from the component's
 * fields, shows it and copies the edits back when the result is mrOk. In between, FormShow may
 * empty the edits, LayoutEdits fits them to the captions and done can refuse to close. One check
 * box is kept by the position saver, the other in the component.
 */
#include "host_control/title_dlg.h"

#include "host_control/form_scope.h"
#include "platform/ui/graphics.h"
#include "platform/ui/help.h"
#include "platform/ui/styles.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

namespace {

TQMRAdvLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* l = new TQMRAdvLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setText(text);
    l->setGeometry(r);
    return l;
}

// The left edge and width given here are provisional: LayoutEdits replaces both and keeps the top
// and the height.
TQMRAdvEdit* edit(QWidget* parent, const char* name, int top)
{
    auto* e = new TQMRAdvEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(100, top, 260, 24);
    return e;
}

TQMRAdvOfficeCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* c = new TQMRAdvOfficeCheckBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setText(text);
    c->setGeometry(r);
    c->setChecked(true);
    return c;
}

// Serves both as the check box text and as the key its state is stored under, so a changed wording
// would no longer find the saved value.
const QString kUsePrevious = QStringLiteral("Use Previous Values");

} // namespace

TfrmAdvTitle::TfrmAdvTitle(QWidget* parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("frmAdvTitle"));
    SetDialogCaption(QStringLiteral("Title Block Entries"));
    setHelpContext(1270);
    resize(420, 220);

    lblProject = label(pnlDlgMain, "lblProject", QStringLiteral("Project:"), {8, 14, 90, 18});
    lblLocation = label(pnlDlgMain, "lblLocation", QStringLiteral("Location:"), {8, 46, 90, 18});
    lblMeasurement = label(pnlDlgMain, "lblMeasurement", QStringLiteral("Measurement:"), {8, 78, 90, 18});
    edtProject = edit(pnlDlgMain, "edtProject", 10);
    edtLocation = edit(pnlDlgMain, "edtLocation", 42);
    edtMeasurement = edit(pnlDlgMain, "edtMeasurement", 74);
    cbUsePrevious = checkBox(pnlDlgMain, "cbUsePrevious", kUsePrevious, {8, 110, 220, 20});
    cbOnlyShowNew = checkBox(pnlDlgMain, "cbOnlyShowNew", QStringLiteral("Only Show for New Projects"), {8, 134, 220, 20});

    btnHelp = new TQMRAdvGlowButton(pnlDlgMain);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("Help"));
    // Without this, Qt could make Help the default button once it has the focus, and Enter would
    // press it.
    btnHelp->setAutoDefault(false);
    btnHelp->setGeometry(8, 168, 72, 33);
    connect(btnHelp, &QPushButton::clicked, this, [this] { platform::ShowHelpContext(HelpFile(), HelpContext()); });
    btnOK->move(256, 168);
    btnCancel->move(336, 168);

    // Enter in an edit is the edit's own: it neither confirms nor cancels.
    for (TQMRAdvEdit* e : {edtProject, edtLocation, edtMeasurement})
        e->installEventFilter(this);
    afsDialog->OnChange = [this](TObject*) { StyleChanged(); };
    LayoutEdits();
}

bool TfrmAdvTitle::OnlyShowNew() const
{
    return cbOnlyShowNew->isChecked();
}

void TfrmAdvTitle::setOnlyShowNew(bool on)
{
    cbOnlyShowNew->setChecked(on);
}

void TfrmAdvTitle::SetCaptions(const QString& Project, const QString& Location, const QString& Measurement)
{
    lblProject->setText(Project);
    lblLocation->setText(Location);
    lblMeasurement->setText(Measurement);
    LayoutEdits();
}

void TfrmAdvTitle::LayoutEdits()
{
    // AlignPanels is virtual and may run while the constructor is still at work. The measurement
    // edit is created after the labels and the other edits, so it stands for all six.
    if (!edtMeasurement)
        return;
    const QFontMetrics metrics(font());
    int widest = 0;
    for (TQMRAdvLabel* l : {lblProject, lblLocation, lblMeasurement}) {
        widest = std::max(widest, metrics.horizontalAdvance(l->text()));
        l->resize(metrics.horizontalAdvance(l->text()), l->height());
    }
    // With the labels at x 8 and a widest caption of 80 pixels the edits start at 99; in a panel
    // 420 wide they get 420 - 8 - 99 = 313. A panel that is too narrow gives width 0, not a
    // negative one.
    const int left = lblProject->x() + widest + 11;
    const int width = std::max(0, pnlDlgMain->width() - 8 - left);
    for (TQMRAdvEdit* e : {edtProject, edtLocation, edtMeasurement})
        e->setGeometry(left, e->y(), width, e->height());
}

void TfrmAdvTitle::AlignPanels()
{
    TdlgAdvBaseNP::AlignPanels();
    LayoutEdits();
}

// Execute_Int puts the old texts in before it shows the form, so they are dropped here when the
// box is cleared. The box must have its restored state before this runs.
void TfrmAdvTitle::FormShow()
{
    TdlgAdvBaseNP::FormShow();
    if (!cbUsePrevious->isChecked()) {
        edtProject->clear();
        edtLocation->clear();
        edtMeasurement->clear();
    }
    LayoutEdits();
}

void TfrmAdvTitle::PosSaverSaving(TObject* Sender)
{
    TdlgAdvBaseNP::PosSaverSaving(Sender);
    PosSaver->saveBool(kUsePrevious, cbUsePrevious->isChecked());
}

// With nothing stored the box comes up checked, so the old texts stay.
void TfrmAdvTitle::PosSaverRestoring(TObject* Sender)
{
    TdlgAdvBaseNP::PosSaverRestoring(Sender);
    cbUsePrevious->setChecked(PosSaver->restoreBool(kUsePrevious, true));
}

// Returning without the base call is what keeps the dialog open. Other results, Cancel among them,
// close it without the test.
void TfrmAdvTitle::done(int r)
{
    if (r == mrOk && edtProject->text().contains(u'|')) {
        DoMessage(QStringLiteral("Title Error"), QStringLiteral("The drawing title can not contain the \"|\" character."),
                  mtError, {mbOK}, 0, mbClose);
        edtProject->setFocus();
        return;
    }
    TdlgAdvBaseNP::done(r);
}

// Returning true swallows the key before the edit handles it, so it can't travel on to the
// dialog's default button. Key_Enter is the keypad key.
bool TfrmAdvTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return TdlgAdvBaseNP::eventFilter(watched, event);
}

void TfrmAdvTitle::StyleChanged()
{
    for (TQMRAdvEdit* e : {edtProject, edtLocation, edtMeasurement})
        e->SetComponentStyle(afsDialog->Style());
}

TAdvTitleDlg::TAdvTitleDlg(QObject* owner) : TQMRAdvBaseDlgNP(owner)
{
    setHelpContext(1270);
}

int TAdvTitleDlg::Execute_Int()
{
    fDialog = std::make_unique<TfrmAdvTitle>();
    const host_control::TFormScope scope(fDialog);
    TfrmAdvTitle* form = Form();
    InitDialog();
    form->SetCaptions(fProjectCaption, fLocationCaption, fMeasurementCaption);
    form->edtProject->setText(fProject);
    form->edtLocation->setText(fLocation);
    form->edtMeasurement->setText(fMeasurement);
    form->btnHelp->setVisible(fShowHelpButton);
    form->setOnlyShowNew(fOnlyShowNew);
    int result;
    {
        TScreenCursorDefault cursor;
        result = form->ShowModal();
    }
    if (result == mrOk) {
        fProject = form->edtProject->text();
        fLocation = form->edtLocation->text();
        fMeasurement = form->edtMeasurement->text();
        fOnlyShowNew = form->OnlyShowNew();
    }
    return result;
}
