/*
 * Lets the user pick a rotation angle with three linked up-downs or by typing it. A step runs
 * through carry, which turns -1 or 10 in a decimal place into a step of the next higher place;
 * positionsChanged then writes the three positions into the edit. The edit's text is the single
 * source of the result: Rotation parses it and does not look at the up-downs.
 */
#include "takeoff_windows/rotate_dialog.h"

#include "platform/core/numbers.h"

#include <QLabel>

TdlgAdvRotate::TdlgAdvRotate(QWidget* parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvRotate"));
    SetDialogCaption(QStringLiteral("Rotation"));
    SetINISection(QStringLiteral("Rotation Dialog"));
    SetRegKey(QStringLiteral("software\\quorvane\\MarvosteXL\\rotation dialog"));
    resize(325, 252);

    lblCaption = new QLabel(QStringLiteral("Rotation"), pnlDlgMain);
    lblCaption->setGeometry(8, 8, 120, 18);
    lblInstruction = new QLabel(pnlDlgMain);
    lblInstruction->setWordWrap(true);
    lblInstruction->setText(QStringLiteral(
        "Enter the desired rotation in degrees. Positive values result in a counterclockwise rotation. Negative "
        "values result in a clockwise rotation. Accuracy is 1/100th of a degree."));
    lblInstruction->setGeometry(8, 30, 300, 70);
    numRotate = new TQMRAdvEdit(pnlDlgMain);
    numRotate->setObjectName(QStringLiteral("numRotate"));
    numRotate->setGeometry(8, 110, 100, 24);
    numRotate->setText(QStringLiteral("0.00"));

    // Builds one up-down with its caption label beneath it. The label starts 4 pixels left of the
    // control, so x = 130 puts it at 126.
    const auto upDown = [this](const char* name, const char* label, int min, int max, int x) {
        auto* ud = new TQMRAdvUpDown(pnlDlgMain);
        ud->setObjectName(QString::fromUtf8(name));
        ud->setRange(min, max);
        ud->move(x, 110);
        auto* l = new QLabel(QString::fromUtf8(label), pnlDlgMain);
        l->setGeometry(x - 4, 138, 30, 18);
        return ud;
    };
    udUnits = upDown("udUnits", "1", -180, 180, 130);
    // The range runs one past the digits 0 to 9 at both ends, so that a step beyond them reaches
    // OnChanging as -1 or 10 and can be carried.
    udTenths = upDown("udTenths", "0.1", -1, 10, 170);
    udHundredths = upDown("udHundredths", "0.01", -1, 10, 210);
    udTenths->OnChanging = [this](int n, bool& allow) { carry(udUnits, udTenths, n, allow); };
    udHundredths->OnChanging = [this](int n, bool& allow) { carry(udTenths, udHundredths, n, allow); };
    for (TQMRAdvUpDown* ud : {udUnits, udTenths, udHundredths})
        ud->OnChange = [this] { positionsChanged(); };
}

// Works like a column in written arithmetic: with 4 units and 9 tenths, a step up asks for 10,
// which is refused; the units go to 5 and the tenths to 0, giving 5.00 from 4.90.
void TdlgAdvRotate::carry(TQMRAdvUpDown* into, TQMRAdvUpDown* from, int NewPosition, bool& AllowChange)
{
    if (NewPosition == -1) {
        AllowChange = false;
        into->StepDown();
        from->setPosition(9);
    } else if (NewPosition == 10) {
        AllowChange = false;
        into->StepUp();
        from->setPosition(0);
    }
}

// The text is rebuilt from the positions alone, so a step replaces whatever was typed.
void TdlgAdvRotate::positionsChanged()
{
    numRotate->setText(QString::number(udUnits->Position()) + u'.' + QString::number(udTenths->Position()) +
                       QString::number(udHundredths->Position()));
}

int TdlgAdvRotate::Rotation() const
{
    double value = 0;
    if (!platform::TryStrToFloat(numRotate->text().trimmed(), value))
        return 0;
    // In doubles 0.29 * 100 is slightly below 29, so a plain cast would give 28; rounding first
    // gives 29.
    return static_cast<int>(platform::Round(value * 100));
}

void TdlgAdvRotate::FormShow()
{
    TdlgAdvBaseNP::FormShow();
    // Enter and Escape go to the dialog's buttons, not to the edit.
}

void TdlgAdvRotate::resizeEvent(QResizeEvent* e)
{
    TdlgAdvBaseNP::resizeEvent(e);
    // A resize can arrive before the panel and buttons exist.
    if (!pnlDlgMain || !btnOK)
        return;
    const int w = pnlDlgMain->width();
    const int h = pnlDlgMain->height();
    btnCancel->move(w - 8 - btnCancel->width(), h - 8 - btnCancel->height());
    btnOK->move(btnCancel->x() - 8 - btnOK->width(), btnCancel->y());
    lblInstruction->setFixedWidth(std::max(0, w - 8 - lblInstruction->x()));
}
