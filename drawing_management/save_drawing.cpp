/*
 * Puts the question whether changes to a drawing should be saved and reports the answer as a modal
 * result. The two check boxes hold the dialog's state themselves: the accessors read and write
 * them directly, with no separate fields. The first box controls whether the second can be used;
 * this link is renewed on show and on each click.
 */
#include "drawing_management/save_drawing.h"

#include "platform/ui/help.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

Tdlg_AdvSaveDrawing::Tdlg_AdvSaveDrawing(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlg_AdvSaveDrawing"));
    SetDialogCaption(QStringLiteral("Save Drawing Changes"));
    SetINISection(QStringLiteral("Save Changed Drawing Dialog"));
    SetRegKey(QStringLiteral("software\\quorvane\\MarvosteXL\\save changed drawing dialog"));
    setButtonPanelAlign(alBottom);
    resize(430, 220);

    imgPanel = new QLabel(pnlDlgMain);
    imgPanel->setObjectName(QStringLiteral("imgPanel"));
    imgPanel->setGeometry(12, 12, 40, 40);
    imgPanel->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

    Label1 = new QLabel(pnlDlgMain);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setText(QStringLiteral("You have rotated or resized the drawing. Would you like to save the changes? "
                                   "Saving the changes  makes opening the file faster. Press Yes to save the file, "
                                   "No to skip saving the file."));
    Label1->setGeometry(60, 12, 350, 80);

    CheckBox1 = new TQMRAdvOfficeCheckBox(pnlDlgMain);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setText(QStringLiteral("Do not show this dialog again."));
    CheckBox1->setGeometry(60, 100, 350, 22);
    CheckBox2 = new TQMRAdvOfficeCheckBox(pnlDlgMain);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setText(QStringLiteral("Always save changed drawings."));
    CheckBox2->setGeometry(60, 126, 350, 22);
    connect(CheckBox1, &QAbstractButton::clicked, this, [this] { CheckBox1Click(); });

    btnOK->setText(QStringLiteral("&Yes"));
    btnCancel->setText(QStringLiteral("&No"));
    // The two buttons are cut off from the base's click handling before they get their new
    // results, so that a click ends in mrYes or mrNo instead of the base's OK or Cancel result.
    btnOK->disconnect(this);
    btnCancel->disconnect(this);
    setButtonModalResult(btnOK, mrYes);
    setButtonModalResult(btnCancel, mrNo);
    btnCancel->setDefault(false);
    btnOK->setDefault(true);

    btnHelp = new TQMRAdvGlowButton(pnlButtons);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("Help"));
    btnHelp->setAutoDefault(false);
    btnHelp->resize(btnOK->size());
    // Help file and context are read at the click, so values set after construction are used.
    connect(btnHelp, &QAbstractButton::clicked, this,
            [this] { platform::ShowHelpContext(HelpFile(), HelpContext()); });
    pnlButtonsResize();
}

bool Tdlg_AdvSaveDrawing::ShowAgain() const
{
    return !CheckBox1->isChecked();
}

void Tdlg_AdvSaveDrawing::setShowAgain(bool Value)
{
    // setChecked does not raise clicked, so CheckBox1Click does not run from here; FormShow makes
    // up for that when the dialog opens.
    CheckBox1->setChecked(!Value);
}

bool Tdlg_AdvSaveDrawing::AlwaysSave() const
{
    return CheckBox2->isChecked();
}

void Tdlg_AdvSaveDrawing::setAlwaysSave(bool Value)
{
    CheckBox2->setChecked(Value);
}

void Tdlg_AdvSaveDrawing::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // Brings the second box in line with whatever the caller set before showing.
    CheckBox1Click();
}

void Tdlg_AdvSaveDrawing::CheckBox1Click()
{
    // Disabling the box leaves its tick in place, so AlwaysSave can be true while ShowAgain is
    // true as well.
    CheckBox2->setEnabled(CheckBox1->isChecked());
}

void Tdlg_AdvSaveDrawing::pnlButtonsResize()
{
    // Yes and No right-aligned at top 8, Help at the left.
    const int pw = pnlButtons->width();
    // No is placed first because the position of Yes is taken from it: with a panel of 430 and
    // buttons 80 wide, No lands at 342 and Yes at 254.
    btnCancel->move(pw - btnCancel->width() - 8, 8);
    btnOK->move(btnCancel->x() - btnOK->width() - 8, 8);
    if (btnHelp)
        btnHelp->move(8, 8);
}
