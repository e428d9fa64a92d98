/*
 * Shows text lines in a modal, read-only dialog with the Cancel button hidden. Execute_Int builds
 * a new form for each run, joins the stored lines into it and returns once it closes. The form
 * lays out its own contents and recolours them when the style changes.
 */
#include "host_control/credits_dlg.h"

#include "host_control/form_scope.h"
#include "platform/ui/graphics.h"
#include "platform/ui/styles.h"

Tdlg_AdvCredits::Tdlg_AdvCredits(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlg_AdvCredits"));
    SetDialogCaption(QStringLiteral("Credits"));
    resize(460, 360);
    setButtonPanelAlign(alBottom);
    gbCredits = new TQMRAdvGroupBox(pnlDlgMain);
    gbCredits->setObjectName(QStringLiteral("gbCredits"));
    memCredits = new QPlainTextEdit(gbCredits);
    memCredits->setObjectName(QStringLiteral("memCredits"));
    memCredits->setReadOnly(true);
    memCredits->setFrameShape(QFrame::NoFrame);
    memCredits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnCancel->hide();
    afsDialog->OnChange = [this](TObject*) { StyleChanged(); };
    AlignPanels();
}

void Tdlg_AdvCredits::AlignPanels()
{
    TdlgAdvBasePanelNP::AlignPanels();
    // A layout call that comes before the constructor has made the memo stops here; gbCredits is
    // created first, so this one test covers both.
    if (!memCredits)
        return;
    gbCredits->setGeometry(pnlDlgMain->rect());
    memCredits->setGeometry(gbCredits->rect().adjusted(4, 4, -4, -4));
}

void Tdlg_AdvCredits::pnlButtonsResize()
{
    btnOK->move((pnlButtons->width() - btnOK->width()) / 2, (pnlButtons->height() - btnOK->height()) / 2);
}

void Tdlg_AdvCredits::StyleChanged()
{
    const platform::UIStylePalette p = platform::StylePalette(afsDialog->Style());
    gbCredits->setBorderColor(p.Border);
    // Starts from the memo's current palette so that only the text colour changes.
    QPalette pal = memCredits->palette();
    pal.setColor(QPalette::Text, platform::ColorToQColor(p.WindowText));
    memCredits->setPalette(pal);
}

TQMRAdvCreditsDlg::TQMRAdvCreditsDlg(QObject* owner) : TQMRAdvBasePanelDlgNP(owner) {}

int TQMRAdvCreditsDlg::Execute_Int()
{
    fDialog = std::make_unique<Tdlg_AdvCredits>();
    const host_control::TFormScope scope(fDialog);
    Form()->setCredits(fCredits.join(u'\n'));
    InitDialog();
    TScreenCursorDefault cursor;
    fDialog->ShowModal();
    // The result is 0 however the dialog was closed.
    return 0;
}
