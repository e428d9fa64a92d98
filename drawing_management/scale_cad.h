#pragma once
// The scale dialog for CAD drawings. A CAD drawing is drawn in real units,
// so its scale is the length of one drawing unit: in feet for the English
// unit systems (1 and 3), in meters for metric (2). The list offers "inch"
// and "foot", or "millimeter" and "meter", and "unknown".
//
// The factor exchanged through Factor and AutoScaleFactor is that length
// x 1200, for metric x 1200 x 3.280833. Setting Factor undoes exactly what
// reading it does, so a factor read, given back and confirmed comes out
// unchanged. After AutoScale, a manual factor and in phase 2 the form
// guesses the unit from the length (within 2 % of a foot, an inch, a meter
// or a millimeter) and asks the user, through the message event, to confirm.
#include "drawing_management/scale_base.h"

class TdlgAdvScale_cad : public TdlgAdvScale_base {
    Q_OBJECT
public:
    explicit TdlgAdvScale_cad(QWidget* parent = nullptr);

    TQMRAdvOfficeCheckBox* cbDisplayFeet = nullptr;
    TQMRAdvOfficeRadioGroup* rgElevation = nullptr;

    // The length of one drawing unit (feet, or meters for metric).
    double UnitLength() const { return fFactor; }

    bool AllowDisplayFeet() const { return fAllowDisplayFeet; }
    // Stores the value and hides cbDisplayFeet.
    void setAllowDisplayFeet(bool on);
    // Always true; writing checks or unchecks cbDisplayFeet.
    bool DisplayFeet() const { return true; }
    void setDisplayFeet(bool on) { cbDisplayFeet->setChecked(on); }
    // True unless rgElevation is shown with "Drawing Units" chosen.
    bool StandardElevation() const;
    void setStandardElevation(bool on) { rgElevation->setItemIndex(on ? 0 : 1); }
    int DPI() const { return fDPI; }
    void setDPI(int d) { fDPI = d; }

    void FillScaleList(bool withUnknown) override;
    void SetUnitDefaults() override;
    double GetFactor() const override;
    void SetFactor(double x) override;
    void SetFactorEx(double x, bool inverse) override;
    void SetScale(const QString& name) override;
    void SetUnits(int units) override;
    void UpdateScaleCaption() override;
    void SetAutoScaleFactor(double x) override;

    void cmbScaleSelect() override;
    void rgUnitsClick() override;
    void btnDigScaleClick() override;
    void btnManualClick() override;
    void WMAfterShow() override;
    // Guesses the drawing unit from the current length and asks the user.
    void UnitGuess();

protected:
    void FormShow() override;

private:
    bool askUnit(const QString& unit);
    void selectItem(const QString& name);
    int fDPI = 0;
    bool fAllowDisplayFeet = false;
};

class TQMRAdvScaleDlg_CAD : public TQMRAdvScaleDlg_base {
    Q_OBJECT
public:
    explicit TQMRAdvScaleDlg_CAD(QObject* owner = nullptr);

    // Stores the units, then Scale "meter" (metric) or "foot" and Factor 1.0.
    void setUnits(int u) override;

    bool AllowDisplayFeet() const { return fAllowDisplayFeet; }
    void setAllowDisplayFeet(bool on) { fAllowDisplayFeet = on; }
    bool DisplayFeet() const { return fDisplayFeet; }
    void setDisplayFeet(bool on) { fDisplayFeet = on; }
    int DPI() const { return fDPI; }
    void setDPI(int d) { fDPI = d; }
    bool StandardElevation() const { return FStandardElevation; }
    void setStandardElevation(bool on) { FStandardElevation = on; }

    int Execute_Int() override;
    int Execute_2() override;
    void InitDialog() override;

protected:
    void ReadResults() override;

private:
    void createForm();
    TdlgAdvScale_cad* CadForm() const { return static_cast<TdlgAdvScale_cad*>(fDialog.get()); }
    int fDPI = 100;
    bool fAllowDisplayFeet = false;
    bool fDisplayFeet = false;
    bool FStandardElevation = false;
};
