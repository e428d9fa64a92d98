#pragma once
// The frame of the scale dialogs.
//
// A drawing's scale is a unit system (Units: 1 architectural, 2 metric,
// 3 engineering), a scale name (a standard scale such as "1:100", or a CAD
// drawing unit such as "foot") and the factor by which measured drawing
// lengths are multiplied; dual scales add a vertical scale and a skew.
//
// TQMRAdvScaleDlg_base is the component a host configures and runs: its
// descendant creates the form, the frame hands the values in, shows the form
// modally and copies units, scale, factor and skew back only on mrOk (then
// raises OnChangeScale once). Every other result (Cancel gives 3, AutoScale
// may end the form with its own answer) copies nothing. While the form runs,
// the component's Units, Scale and Factor read the form.
//
// TdlgAdvScale_base is the form: the scale list, the unit radio buttons and
// group, the factor label and the AutoScale and Manual buttons. Descendants
// fill the list and convert the factor through the virtual operations.
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"

#include <QPointer>

#include <functional>

// Raised after the user confirmed a scale.
using TDigScaleChangeEvent =
    std::function<void(TObject* Sender, const QString& newScale, double newFactor, int newUnits)>;
// Raised when the user changed the unit system in the form.
using TDigUnitChangeEvent = std::function<void(TObject* Sender, int newUnits)>;
// AutoScale: measures a known distance; answers a modal result (1: done).
using TDigScaleClickEvent = std::function<int(TObject* Sender)>;

// The modal result of the scale forms' Cancel button.
inline constexpr int ScaleCancelResult = 3;
// The help context the manual factor dialogs are shown with.
inline constexpr int ManualFactorHelpContext = 5430;

// 1, 2 or 3 as given; anything else is 1.
int ValidScaleUnits(int Units);

class TdlgAdvScale_base : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvScale_base(QWidget* parent = nullptr);
    ~TdlgAdvScale_base() override;

    TQMRAdvGroupBox* gbSelect = nullptr;
    TQMRAdvComboBox* cmbScale = nullptr;
    TQMRAdvOfficeRadioButton* rbArch = nullptr;
    TQMRAdvOfficeRadioButton* rbEng = nullptr;
    TQMRAdvLabel* Label3 = nullptr;
    TQMRAdvLabel* lblFactor = nullptr;
    TQMRAdvOfficeRadioGroup* rgUnits = nullptr;
    TQMRAdvGroupBox* QMRAdvGroupBox1 = nullptr;
    TQMRAdvGroupBox* gbAutoScale = nullptr;
    TQMRAdvGlowButton* btnDigScale = nullptr;
    TQMRAdvGroupBox* gbManual = nullptr;
    TQMRAdvGlowButton* btnManual = nullptr;
    TQMRAdvGlowButton* btnHelp = nullptr;
    platform::ImageList ilScale{32, 32};
    // The manual factor dialog while it is shown.
    QPointer<TdlgAdvBaseNP> dlgAdvGetFactor;

    int Units() const { return fUnits; }
    void setUnits(int u) { SetUnits(u); }
    QString Scale() const { return fScale; }
    void setScale(const QString& s) { SetScale(s); }
    double Factor() const { return GetFactor(); }
    void setFactor(double x) { SetFactor(x); }
    double AutoScaleFactor() const { return GetFactor(); }
    void setAutoScaleFactor(double x) { SetAutoScaleFactor(x); }
    bool DualScales() const { return fDualScales; }
    void setDualScales(bool on);
    bool XScale() const { return fXScale; }
    void setXScale(bool on);
    double ScaleSkew() const { return fScaleSkew; }
    void setScaleSkew(double s) { fScaleSkew = s; }
    bool OnScreen() const { return fOnScreen; }
    void setOnScreen(bool on) { fOnScreen = on; }
    bool Phase_2() const { return fPhase_2; }
    void setPhase_2(bool on) { fPhase_2 = on; }
    // The list index when the form was shown (-1 after a unit change).
    int OldIndex() const { return fOldIndex; }

    TDigUnitChangeEvent OnChangeUnits;
    TDigScaleClickEvent OnDigitizeScale;

    // The virtual operations descendants replace.
    virtual void FillScaleList(bool withNonstandard);
    virtual void SetUnitDefaults() = 0;
    virtual double GetFactor() const { return fFactor; }
    virtual void SetFactor(double x) { SetFactorEx(x, false); }
    virtual void SetFactorEx(double x, bool inverse) = 0;
    virtual void SetScale(const QString& name) = 0;
    virtual void SetUnits(int units);
    virtual void UpdateScaleCaption();
    virtual void SetAutoScaleFactor(double x) { SetFactor(x); }

    // lblFactor shows x with four decimals ("." as separator); for metric
    // units with `inverse` it shows 1 / x, or "Unknown" for 0.
    void ShowFactor(double x, bool inverse);

    // The handlers, public so that tests and hosts can drive them.
    virtual void rbArchClick();
    virtual void rbEngClick();
    virtual void rgUnitsClick();
    virtual void cmbScaleSelect();
    virtual void cmbScaleDropDown();
    virtual void btnDigScaleClick();
    virtual void btnManualClick() {}
    void btnHelpClick();
    // The after-show message (1049): a queued call posted by the show.
    virtual void WMAfterShow();

protected:
    void FormShow() override;
    // The manual factor dialog takes the form's font, help, settings (the
    // form's section + " Manual") and theme; the form re-applies its units.
    void PrepareFactorDialog(TdlgAdvBaseNP* dialog);
    // The index of the list item whose text is `name`, ignoring case; -1.
    int FindListItem(const QString& name) const;
    // Units := u (through SetUnits) after a user's unit click, then the defaults.
    void UserUnitsChange(int u);

    int fUnits = 1;
    QString fScale;
    double fFactor = 0;
    int fOldIndex = -1;
    bool fInhibitChanges = false;
    bool fOnScreen = false;
    bool fPhase_2 = false;
    bool fDualScales = false;
    bool fXScale = false;
    double fScaleSkew = 0;
};

class TQMRAdvScaleDlg_base : public TQMRAdvBasePanelDlgNP {
    Q_OBJECT
public:
    explicit TQMRAdvScaleDlg_base(QObject* owner = nullptr);

    using TQMRAdvBaseDlgNP::HelpContext;
    using TQMRAdvBaseDlgNP::HelpFile;
    using TQMRAdvBaseDlgNP::setHelpContext;
    using TQMRAdvBaseDlgNP::setHelpFile;
    using TQMRAdvBaseDlgNP::setUseINI;
    using TQMRAdvBaseDlgNP::UseINI;
    QString INIFile() const { return GetINIFile(); }
    void setINIFile(const QString& v) { SetINIFile(v); }
    QString INISection() const { return GetINISection(); }
    void setINISection(const QString& v) { SetINISection(v); }
    QString RegKey() const { return GetRegKey(); }
    void setRegKey(const QString& v) { SetRegKey(v); }
    bool UseRegistry() const { return GetUseRegistry(); }
    void setUseRegistry(bool on) { SetUseRegistry(on); }

    // The running form's values, else the component's.
    int Units() const;
    // Stores 1, 2 or 3 (anything else: 1); descendants add their defaults.
    virtual void setUnits(int u) { fUnits = ValidScaleUnits(u); }
    QString Scale() const;
    void setScale(const QString& s) { fScale = s; }
    double Factor() const;
    void setFactor(double x) { fFactor = x; }
    double ScaleSkew() const { return fScaleSkew; }
    void setScaleSkew(double s) { fScaleSkew = s; }
    bool DualScales() const { return fDualScales; }
    void setDualScales(bool on) { fDualScales = on; }
    bool XScale() const { return fXScale; }
    void setXScale(bool on) { fXScale = on; }
    bool OnScreen() const { return fOnScreen; }
    void setOnScreen(bool on) { fOnScreen = on; }
    bool ShowHelpButton() const { return fShowHelpButton; }
    void setShowHelpButton(bool on) { fShowHelpButton = on; }

    TDigScaleChangeEvent OnChangeScale;
    TDigUnitChangeEvent OnChangeUnits;
    TDigScaleClickEvent OnDigitizeScale;

    // Phase 1 and phase 2; the descendant creates the form and calls these.
    int Execute_Int() override;
    virtual int Execute_2();

    void InitDialog() override;

protected:
    TdlgAdvScale_base* Form() const { return static_cast<TdlgAdvScale_base*>(fDialog.get()); }
    // Runs the form in fDialog; copies the values back on mrOk; frees it.
    int RunForm(bool phase2);
    // After mrOk, before the form is freed: descendants read more.
    virtual void ReadResults() {}

    int fUnits = 1;
    QString fScale;
    double fFactor = 0;
    double fScaleSkew = 0;
    bool fDualScales = false;
    bool fXScale = false;
    bool fOnScreen = false;
    bool fShowHelpButton = true;
};
