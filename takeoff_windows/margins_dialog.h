#pragma once
// The two small dialogs of the print preview.
//
// TdlgAdvMargins ("Page Margins") chooses the left, top and right-and-bottom
// margins among a quarter inch, half an inch and one inch, and keeps the
// user from choosing a margin inside the area the printer cannot print. The
// caller hands in the printer's resolution (PPIX, PPIY) and its unprintable
// offsets in printer pixels before showing it; the dialog never asks a
// printer itself. A printer without a resolution closes it at once (Cancel).
//
// TdlgAdvPrintOptions ("Print Options") edits the decimal places (1 to 4),
// the decimal separator, PDF compression, the style legend on a second page
// and the legend's corner. Neither dialog keeps settings beyond its position.
#include "foundation/base_dialog.h"

#include <array>

class QLabel;
class QSpinBox;

class TdlgAdvMargins : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvMargins(QWidget* parent = nullptr);

    // Inches. Setting checks one inch, then a quarter or a half inch for
    // exactly 0.25 or 0.5. Margin_B is the right-and-bottom group, as Margin_R.
    double Margin_L() const { return getMargin(0); }
    void setMargin_L(double v) { setMargin(0, v); }
    double Margin_T() const { return getMargin(1); }
    void setMargin_T(double v) { setMargin(1, v); }
    double Margin_R() const { return getMargin(2); }
    void setMargin_R(double v) { setMargin(2, v); }
    double Margin_B() const { return getMargin(2); }
    void setMargin_B(double v) { setMargin(2, v); }

    // The printer's unprintable margins (printer pixels) and resolution.
    int Offset_L() const { return fOffset_L; }
    void setOffset_L(int v) { fOffset_L = v; }
    int OffSet_T() const { return fOffSet_T; }
    void setOffSet_T(int v) { fOffSet_T = v; }
    int Offset_R() const { return fOffset_R; }
    void setOffset_R(int v) { fOffset_R = v; }
    int OffSet_B() const { return fOffSet_B; }
    void setOffSet_B(int v) { fOffSet_B = v; }
    int PPIX() const { return fPPIX; }
    void setPPIX(int v) { fPPIX = v; }
    int PPIY() const { return fPPIY; }
    void setPPIY(int v) { fPPIY = v; }

    // The smallest margin the printer allows in each group, in inches
    // (0 left, 1 top, 2 right and bottom); 0 without a resolution.
    double MinimumMargin(int Group) const;
    // Enables the buttons of each group that lie outside the unprintable
    // area and moves a checked button that does not up to the next size.
    void ApplyPrinterLimits();

    // Per group (0 left, 1 top, 2 right and bottom): a quarter, a half, one inch.
    std::array<TQMRAdvGroupBox*, 3> gbMargins{};
    std::array<std::array<TQMRAdvOfficeRadioButton*, 3>, 3> rbMargins{};

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    double getMargin(int Group) const;
    void setMargin(int Group, double Value);
    void arrangeGroups();

    int fOffset_L = 25;
    int fOffSet_T = 25;
    int fOffset_R = 25;
    int fOffSet_B = 25;
    int fPPIX = 200;
    int fPPIY = 200;
};

class TdlgAdvPrintOptions : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvPrintOptions(QWidget* parent = nullptr);

    // 1 to 4; a value outside is brought into the range.
    int DecimalPlaces() const;
    void setDecimalPlaces(int v);
    // 0 "Default", 1 ".", 2 ",".
    int DecimalSeparator() const;
    void setDecimalSeparator(int v);
    bool CompressPDF() const;
    void setCompressPDF(bool v);
    bool PrintStyle_2nd() const;
    void setPrintStyle_2nd(bool v);
    // 0 upper left, 1 lower left, 2 upper right, 3 lower right.
    int StyleLegendLocation() const;
    void setStyleLegendLocation(int v);
    // Metafile printing does not exist here: always false, writes ignored.
    bool PrintMetaFiles() const { return false; }
    void setPrintMetaFiles(bool) {}

    QSpinBox* edtDecimalPlaces = nullptr;
    TQMRAdvComboBox* cmbDecimalSep = nullptr;
    TQMRAdvOfficeCheckBox* cbCompressPDF = nullptr;
    TQMRAdvOfficeCheckBox* cbStyle_2nd = nullptr;
    TQMRAdvOfficeRadioGroup* rgLegendLocation = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void arrange();
};
