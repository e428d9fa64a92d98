#pragma once
// TdlgAdvScaleDist ("Scale Distance"): asks for the real length of the
// known distance whose two ends were just digitised while setting a scale.
// Feet for units 1 and 3 (with a fraction calculator: whole feet plus
// numerator / denominator, the denominator 12 making the numerator inches),
// metres for units 2, or millimetres when AllowMillimeters lets the user
// choose them.
#include "foundation/base_dialog.h"

class TQMRAdvOfficeRadioGroup;

class TdlgAdvScaleDist : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvScaleDist(QWidget* parent = nullptr);

    int Units() const { return fUnits; }
    void setUnits(int v) { fUnits = v; }
    bool AllowMillimeters() const { return FAllowMillimeters; }
    void setAllowMillimeters(bool v) { FAllowMillimeters = v; }
    QString Instruction() const;
    void setInstruction(const QString& v);
    // The distance in feet or metres. Raises EConvertError when the edit
    // holds no number.
    double Distance() const;

    // What the form shows: the fraction calculator, the units choice and the
    // instruction for Units (run when the form shows).
    void ApplyUnits();

    TQMRAdvEdit* numDistance = nullptr;
    QLabel* lblInstruction = nullptr;
    TQMRAdvOfficeRadioGroup* rgUnits = nullptr;
    TQMRAdvGroupBox* pnlFraction = nullptr;
    TQMRAdvEdit* numNumerator = nullptr;
    TQMRAdvEdit* numDenominator = nullptr;

protected:
    void FormShow() override;

private:
    void fractionChanged();
    int fUnits = 1;
    bool FAllowMillimeters = false;
};
