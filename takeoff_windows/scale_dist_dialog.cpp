/*
 * Asks for a real-world length and returns it in feet or metres. The caller sets the units and
 * whether millimetres are allowed; ApplyUnits, run when the form shows, then picks the matching
 * instruction and shows the fraction calculator or the units choice. The calculator writes its
 * result into the distance edit, so Distance reads that one edit whichever way it was filled.
 */
#include "takeoff_windows/scale_dist_dialog.h"

#include "platform/core/numbers.h"

#include <QLabel>

#include <cmath>

TdlgAdvScaleDist::TdlgAdvScaleDist(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvScaleDist"));
    SetDialogCaption(QStringLiteral("Scale Distance"));
    SetINISection(QStringLiteral("Scale Distance Dialog"));
    SetRegKey(QStringLiteral("software\\quorvane\\MarvosteXL\\scale distance"));
    setMinimumSize(372, 238);
    resize(372, 266);

    lblInstruction = new QLabel(pnlDlgMain);
    lblInstruction->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblInstruction->setGeometry(8, 8, 260, 24);
    numDistance = new TQMRAdvEdit(pnlDlgMain);
    numDistance->setObjectName(QStringLiteral("numDistance"));
    numDistance->setGeometry(60, 40, 150, 24);
    numDistance->setText(QStringLiteral("0.0000"));

    rgUnits = new TQMRAdvOfficeRadioGroup(pnlDlgMain);
    rgUnits->setObjectName(QStringLiteral("rgUnits"));
    rgUnits->setTitle(QStringLiteral("Units"));
    rgUnits->setGeometry(8, 72, 260, 50);
    rgUnits->setColumns(2);
    rgUnits->setItems({QStringLiteral("meters"), QStringLiteral("millimeters")});
    // Item 0 is meters and item 1 millimeters; Distance tests for 1, so the order of the items
    // matters.
    rgUnits->setItemIndex(0);
    // Hidden until ApplyUnits decides that the choice applies, as is the fraction box below.
    rgUnits->hide();

    pnlFraction = new TQMRAdvGroupBox(pnlDlgMain);
    pnlFraction->setObjectName(QStringLiteral("pnlFraction"));
    pnlFraction->setTitle(QStringLiteral("Fraction Calculator"));
    pnlFraction->setGeometry(8, 128, 260, 60);
    numNumerator = new TQMRAdvEdit(pnlFraction);
    numNumerator->setGeometry(12, 24, 60, 24);
    numNumerator->setText(QStringLiteral("0"));
    auto* slash = new QLabel(QStringLiteral("/"), pnlFraction);
    slash->setGeometry(80, 26, 10, 20);
    numDenominator = new TQMRAdvEdit(pnlFraction);
    numDenominator->setGeometry(96, 24, 60, 24);
    numDenominator->setText(QStringLiteral("12"));
    pnlFraction->hide();
    // Connected after the starting texts are set, so building the form does not run the calculator
    // over the distance.
    connect(numNumerator, &QLineEdit::textChanged, this, [this] { fractionChanged(); });
    connect(numDenominator, &QLineEdit::textChanged, this, [this] { fractionChanged(); });
    FAllowMillimeters = false;
}

QString TdlgAdvScaleDist::Instruction() const { return lblInstruction->text(); }
void TdlgAdvScaleDist::setInstruction(const QString& v) { lblInstruction->setText(v); }

double TdlgAdvScaleDist::Distance() const
{
    double value = 0;
    if (!platform::TryStrToFloat(numDistance->text().trimmed(), value))
        throw EConvertError(QStringLiteral("'") + numDistance->text() + QStringLiteral("' is not a valid floating point value"));
    // Millimetres count only when the choice was offered and taken: 2500 with item 1 selected
    // returns 2.5. For units 1 and 3 the value is returned as typed.
    if (fUnits == 2 && FAllowMillimeters && rgUnits->ItemIndex() == 1)
        value /= 1000;
    return value;
}

// Reads fUnits and FAllowMillimeters as they are now, so after changing either on a form already
// shown, call it again.
void TdlgAdvScaleDist::ApplyUnits()
{
    const bool feet = fUnits == 1 || fUnits == 3;
    pnlFraction->setVisible(feet);
    if (feet) {
        setInstruction(QStringLiteral("Enter the distance in feet."));
    } else if (fUnits == 2) {
        rgUnits->setVisible(FAllowMillimeters);
        setInstruction(FAllowMillimeters ? QStringLiteral("Enter the distance in meters or millimeters.")
                                         : QStringLiteral("Enter the distance in meters."));
    }
}

void TdlgAdvScaleDist::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    ApplyUnits();
}

// Replaces the fractional part of the distance: 5.25 with 6 / 12 becomes 5 + 0.5 = 5.5. While
// either field holds no number, or the denominator is 0, as can happen halfway through typing, the
// distance stays as it is.
void TdlgAdvScaleDist::fractionChanged()
{
    double numerator = 0;
    double denominator = 0;
    if (!platform::TryStrToFloat(numNumerator->text().trimmed(), numerator) ||
        !platform::TryStrToFloat(numDenominator->text().trimmed(), denominator) || denominator == 0)
        return;
    double distance = 0;
    platform::TryStrToFloat(numDistance->text().trimmed(), distance);
    // Dropping the old fraction first keeps successive edits of the numerator from adding up.
    const double whole = std::trunc(distance);
    numDistance->setText(platform::FloatToStr(whole + numerator / denominator));
}
