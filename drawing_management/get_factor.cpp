/*
 * Builds the two scale factor dialogs and keeps the computed factor in step with the lengths
 * typed. In the larger one a change to the fraction runs fractionChanged, which rewrites the paper
 * length and goes on to lengthChanged; a change to either length enters at lengthChanged directly.
 * A factor typed by hand lasts until lengthChanged next computes one. The CAD dialog has no such
 * chain: its factor is just what the edit holds.
 */
#include "drawing_management/get_factor.h"

namespace {

TQMRAdvFloatEdit* numberEdit(QWidget* parent, const char* name, int decimals, double value, const QRect& r)
{
    auto* e = new TQMRAdvFloatEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDecimals(decimals);
    e->setValue(value);
    e->setGeometry(r);
    return e;
}

TQMRAdvLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* l = new TQMRAdvLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setText(text);
    l->setGeometry(r);
    return l;
}

} // namespace

TdlgAdvGetFactor::TdlgAdvGetFactor(QWidget* parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvGetFactor"));
    SetDialogCaption(QStringLiteral("Enter Scale Factor"));
    resize(404, 263);
    SetINISection(QStringLiteral("Scale Factor Dialog"));
    SetRegKey(QStringLiteral("software\\quorvane\\MarvosteXL\\get factor"));

    gbScale = new TQMRAdvGroupBox(pnlDlgMain);
    gbScale->setObjectName(QStringLiteral("gbScale"));
    gbScale->setGeometry(8, 8, 380, 120);
    Label7 = label(gbScale, "Label7", QStringLiteral("Enter the Scale Information:"), {12, 18, 300, 18});
    numInches = numberEdit(gbScale, "numInches", 2, 1, {12, 42, 70, 24});
    Label1 = label(gbScale, "Label1", QStringLiteral("in"), {86, 46, 24, 18});
    Label2 = label(gbScale, "Label2", QStringLiteral("="), {116, 46, 12, 18});
    numFeet = numberEdit(gbScale, "numFeet", 2, 1, {134, 42, 70, 24});
    Label3 = label(gbScale, "Label3", QStringLiteral("ft"), {208, 46, 24, 18});
    Label5 = label(gbScale, "Label5", QStringLiteral("fraction calculator"), {12, 80, 120, 18});
    numNumerator = numberEdit(gbScale, "numNumerator", 2, 1, {136, 76, 60, 24});
    LabelSlash = label(gbScale, "LabelSlash", QStringLiteral("/"), {200, 80, 10, 18});
    numDenominator = numberEdit(gbScale, "numDenominator", 2, 1, {214, 76, 60, 24});

    gbFactor = new TQMRAdvGroupBox(pnlDlgMain);
    gbFactor->setObjectName(QStringLiteral("gbFactor"));
    gbFactor->setGeometry(8, 134, 380, 60);
    Label6 = label(gbFactor, "Label6", QStringLiteral("Factor:"), {12, 22, 60, 18});
    numFactor = numberEdit(gbFactor, "numFactor", 4, 0, {76, 18, 140, 24});
    numFactor->setCalculator(true);

    btnOK->move(230, 200);
    btnCancel->move(310, 200);

    // The handlers are attached after the starting values are in place, so filling the edits above
    // runs none of them. numFactor keeps its starting 0 until setUnits, a change to another edit
    // or the user gives it a value.
    numNumerator->OnChange = [this](TObject*) { fractionChanged(); };
    numDenominator->OnChange = [this](TObject*) { fractionChanged(); };
    numInches->OnChange = [this](TObject*) { lengthChanged(); };
    numFeet->OnChange = [this](TObject*) { lengthChanged(); };
}

void TdlgAdvGetFactor::setUnits(int u)
{
    // The unit is stored before lengthChanged reads it. The lengths are not converted: 1 in = 1 ft
    // gives 12, and after setUnits(2) the same numbers read 1 cm = 1 m and give 100.
    fUnits = u;
    const bool metric = u == 2;
    Label1->setText(metric ? QStringLiteral("cm") : QStringLiteral("in"));
    Label3->setText(metric ? QStringLiteral("m") : QStringLiteral("ft"));
    lengthChanged();
}

void TdlgAdvGetFactor::fractionChanged()
{
    // A zero denominator leaves the paper length as it is.
    if (numDenominator->Value() != 0)
        numInches->setValue(numNumerator->Value() / numDenominator->Value());
    // Called directly, so the factor is worked out whether or not setValue raises OnChange. With
    // 3/16 and 1 ft, numInches becomes 0.1875 and the factor 12 / 0.1875 = 64.
    lengthChanged();
}

void TdlgAdvGetFactor::lengthChanged()
{
    // The paper length is the divisor below, so at zero the last factor is left standing.
    if (numInches->Value() == 0)
        return;
    const double perUnit = fUnits == 2 ? 100 : 12;
    numFactor->setValue(numFeet->Value() * perUnit / numInches->Value());
}

TdlgAdvGetFactorCAD::TdlgAdvGetFactorCAD(QWidget* parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvGetFactorCAD"));
    SetDialogCaption(QStringLiteral("Enter Scale Factor"));
    resize(327, 171);
    SetINISection(QStringLiteral("CAD Scale Factor Dialog"));
    SetRegKey(QStringLiteral("software\\quorvane\\MarvosteXL\\get cad factor"));

    gbFactor = new TQMRAdvGroupBox(pnlDlgMain);
    gbFactor->setObjectName(QStringLiteral("gbFactor"));
    gbFactor->setGeometry(8, 8, 300, 60);
    Label6 = label(gbFactor, "Label6", QStringLiteral("Factor:"), {12, 22, 60, 18});
    numFactor = numberEdit(gbFactor, "numFactor", 0, 0, {76, 18, 140, 24});
    btnOK->move(150, 100);
    btnCancel->move(230, 100);
    numFactor->setFocus();
}
