#pragma once
// The two small dialogs in which a scale factor is typed by hand.
//
// TdlgAdvGetFactor works the factor out of a paper length and the real
// length it stands for ("1/8 in = 1 ft" gives 96): numInches and numFeet, a
// fraction calculator (numNumerator / numDenominator) that fills numInches,
// and the resulting factor in numFactor, which can also be typed or worked
// out in its calculator drop-down. Every edit keeps the full value it holds,
// so a fraction such as 3/16 is not rounded to the two decimals shown.
// TdlgAdvGetFactorCAD only takes a factor.
//
// Both are run by the scale forms' Manual button; the caller reads Factor
// after mrOk.
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"

class TdlgAdvGetFactor : public TdlgAdvBaseNP {
    Q_OBJECT
public:
    explicit TdlgAdvGetFactor(QWidget* parent = nullptr);

    TQMRAdvGroupBox* gbScale = nullptr;
    TQMRAdvLabel* Label7 = nullptr;
    TQMRAdvFloatEdit* numInches = nullptr;
    TQMRAdvLabel* Label1 = nullptr;
    TQMRAdvLabel* Label2 = nullptr;
    TQMRAdvFloatEdit* numFeet = nullptr;
    TQMRAdvLabel* Label3 = nullptr;
    TQMRAdvLabel* Label5 = nullptr;
    TQMRAdvFloatEdit* numNumerator = nullptr;
    TQMRAdvLabel* LabelSlash = nullptr;
    TQMRAdvFloatEdit* numDenominator = nullptr;
    TQMRAdvGroupBox* gbFactor = nullptr;
    TQMRAdvLabel* Label6 = nullptr;
    TQMRAdvFloatEdit* numFactor = nullptr;

    double Factor() const { return numFactor->Value(); }
    int Units() const { return fUnits; }
    // 2: centimetres per metre (the rule multiplies by 100); any other
    // value: inches per foot (by 12). The factor is worked out again.
    void setUnits(int u);

private:
    void fractionChanged();
    void lengthChanged();
    int fUnits = 1;
};

class TdlgAdvGetFactorCAD : public TdlgAdvBaseNP {
    Q_OBJECT
public:
    explicit TdlgAdvGetFactorCAD(QWidget* parent = nullptr);

    TQMRAdvGroupBox* gbFactor = nullptr;
    TQMRAdvLabel* Label6 = nullptr;
    TQMRAdvFloatEdit* numFactor = nullptr;

    double Factor() const { return numFactor->Value(); }
    int Units() const { return fUnits; }
    void setUnits(int u) { fUnits = u; }

private:
    int fUnits = 1;
};
