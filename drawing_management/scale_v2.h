#pragma once
// The scale dialog for raster and PDF drawings: a standard scale of the unit
// system in use (the tables of foundation/standard_tables.h, largest factor
// first, "Nonstandard" last), a factor typed by hand, or AutoScale from a
// known distance on the drawing.
//
// Choosing again the scale that was selected when the form was shown, while
// the drawing's factor differs from the table's, asks before the factor is
// replaced; any other scale is applied at once. "Nonstandard" keeps the
// factor. A factor given to the form names the nearest standard scale within
// 10 % of it, or "Nonstandard".
#include "drawing_management/scale_base.h"

// A unit system's default scale and factor, and what an empty scale name or
// a zero factor given to the form becomes.
struct TScaleUnitDefaults {
    QString Scale;
    double Factor;
    QString EmptyScale;
    double ZeroFactor;
};
// The defaults of units 1, 2 or 3 (anything else counts as 1).
TScaleUnitDefaults ScaleUnitDefaults(int Units);

class TdlgAdvScale_v2 : public TdlgAdvScale_base {
    Q_OBJECT
public:
    explicit TdlgAdvScale_v2(QWidget* parent = nullptr);

    void FillScaleList(bool withNonstandard) override;
    void SetUnitDefaults() override;
    void SetFactorEx(double x, bool inverse) override;
    void SetScale(const QString& name) override;
    void SetUnits(int units) override;
    void UpdateScaleCaption() override;

    void cmbScaleSelect() override;
    void cmbScaleDropDown() override {}
    void btnDigScaleClick() override;
    void btnManualClick() override;
    void WMAfterShow() override;

private:
    void applyRow(const TScaleInfo& row);
};

class TQMRAdvScaleDlg_v2 : public TQMRAdvScaleDlg_base {
    Q_OBJECT
public:
    explicit TQMRAdvScaleDlg_v2(QObject* owner = nullptr);

    // Stores the units and sets Scale and Factor to their defaults.
    void setUnits(int u) override;

    int Execute_Int() override;
    int Execute_2() override;
};
