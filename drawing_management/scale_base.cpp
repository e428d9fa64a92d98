/*
 * Provides the common part of a scale dialog: a form to pick scale and units, and a wrapper that
 * runs it and keeps the results. RunForm copies the wrapper's values into the form, shows it, and
 * on mrOk copies them back before the form is destroyed. Inside the form, a user's change of units
 * passes through UserUnitsChange, while fInhibitChanges holds off those handlers during the set-up
 * after the show. Unit codes are 1 for architectural, 2 for metric and 3 for engineering.
 */
#include "drawing_management/scale_base.h"

#include "foundation/drawing_helpers.h"
#include "foundation/widget_helpers.h"
#include "platform/core/numbers.h"
#include "platform/ui/help.h"

#include <QAbstractItemView>
#include <QPainter>

// Any code outside 1..3 falls back to 1, so 0 and 4 both become architectural.
int ValidScaleUnits(int Units)
{
    return Units >= 1 && Units <= 3 ? Units : 1;
}

namespace {

// The scale list raises its drop-down event before the list opens.
class ScaleCombo : public TQMRAdvComboBox {
public:
    using TQMRAdvComboBox::TQMRAdvComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override
    {
        // Runs ahead of the base call so that a list filled by the handler is complete when the
        // popup is laid out.
        if (OnDropDown)
            OnDropDown();
        TQMRAdvComboBox::showPopup();
    }
};

// The AutoScale (a ruler) and Manual (a keypad) button images.
QImage buttonImage(bool ruler)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QPen(QColor(0x30, 0x60, 0xA0), 2));
    if (ruler) {
        p.drawRect(3, 11, 26, 10);
        // Ticks stand at 7, 11, 15, 19, 23 and 27; those with x % 8 == 7 (7, 15, 23) are the long
        // ones, ending at 17 instead of 15.
        for (int x = 7; x < 29; x += 4)
            p.drawLine(x, 11, x, x % 8 == 7 ? 17 : 15);
    } else {
        p.drawRect(6, 3, 20, 26);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(9 + c * 6, 12 + r * 5, 3, 2);
    }
    return img;
}

} // namespace

TdlgAdvScale_base::TdlgAdvScale_base(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvScale_base"));
    SetDialogCaption(QStringLiteral("Scale"));
    resize(403, 355);

    gbSelect = new TQMRAdvGroupBox(pnlDlgMain);
    gbSelect->setObjectName(QStringLiteral("gbSelect"));
    gbSelect->setTitle(QStringLiteral("Select"));
    gbSelect->setGeometry(8, 8, 290, 120);
    auto* combo = new ScaleCombo(gbSelect);
    // Set through the local pointer, because cmbScale has the base type, which the code uses from
    // here on.
    combo->OnDropDown = [this] { cmbScaleDropDown(); };
    cmbScale = combo;
    cmbScale->setObjectName(QStringLiteral("cmbScale"));
    cmbScale->setEditable(false);
    cmbScale->setGeometry(12, 22, 150, 24);
    rbArch = new TQMRAdvOfficeRadioButton(gbSelect);
    rbArch->setObjectName(QStringLiteral("rbArch"));
    rbArch->setText(QStringLiteral("Architectural"));
    rbArch->setGeometry(172, 20, 110, 20);
    rbArch->setChecked(true);
    rbEng = new TQMRAdvOfficeRadioButton(gbSelect);
    rbEng->setObjectName(QStringLiteral("rbEng"));
    rbEng->setText(QStringLiteral("Engineering"));
    rbEng->setGeometry(172, 44, 110, 20);
    Label3 = new TQMRAdvLabel(gbSelect);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setText(QStringLiteral("Factor:"));
    Label3->setGeometry(12, 84, 50, 18);
    lblFactor = new TQMRAdvLabel(gbSelect);
    lblFactor->setObjectName(QStringLiteral("lblFactor"));
    lblFactor->setGeometry(66, 84, 200, 18);

    rgUnits = new TQMRAdvOfficeRadioGroup(pnlDlgMain);
    rgUnits->setObjectName(QStringLiteral("rgUnits"));
    rgUnits->setTitle(QStringLiteral("Units"));
    rgUnits->setGeometry(8, 134, 290, 50);
    rgUnits->setColumns(2);
    rgUnits->setItems({QStringLiteral("English"), QStringLiteral("Metric")});
    rgUnits->setItemIndex(0);

    // The order fixes the indexes used below: 0 is the ruler for btnDigScale, 1 the keypad for
    // btnManual. Scaling has to come before the icons are made, as they take copies of the images.
    ilScale.Add(buttonImage(true));
    ilScale.Add(buttonImage(false));
    ScaleImageListToDPI(ilScale, 96, -1, false);

    QMRAdvGroupBox1 = new TQMRAdvGroupBox(pnlDlgMain);
    QMRAdvGroupBox1->setObjectName(QStringLiteral("QMRAdvGroupBox1"));
    QMRAdvGroupBox1->setGeometry(8, 190, 290, 100);
    gbAutoScale = new TQMRAdvGroupBox(QMRAdvGroupBox1);
    gbAutoScale->setObjectName(QStringLiteral("gbAutoScale"));
    gbAutoScale->setTitle(QStringLiteral("AutoScale"));
    gbAutoScale->setGeometry(4, 4, 138, 92);
    btnDigScale = new TQMRAdvGlowButton(gbAutoScale);
    btnDigScale->setObjectName(QStringLiteral("btnDigScale"));
    btnDigScale->setGeometry(45, 30, 48, 48);
    btnDigScale->setIcon(QIcon(QPixmap::fromImage(ilScale.Count() > 0 ? ilScale.Image(0) : QImage())));
    gbManual = new TQMRAdvGroupBox(QMRAdvGroupBox1);
    gbManual->setObjectName(QStringLiteral("gbManual"));
    gbManual->setTitle(QStringLiteral("Manual"));
    gbManual->setGeometry(148, 4, 138, 92);
    btnManual = new TQMRAdvGlowButton(gbManual);
    btnManual->setObjectName(QStringLiteral("btnManual"));
    btnManual->setGeometry(45, 30, 48, 48);
    btnManual->setIcon(QIcon(QPixmap::fromImage(ilScale.Count() > 1 ? ilScale.Image(1) : QImage())));

    btnHelp = new TQMRAdvGlowButton(pnlButtons);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("Help"));
    btnHelp->setAutoDefault(false);
    btnHelp->setGeometry(8, 90, 72, 33);

    // OK is the default button; Cancel ends the form with 3.
    btnCancel->setDefault(false);
    btnOK->setDefault(true);
    // Removes the base's click handling first, so that Cancel ends with ScaleCancelResult and not
    // with the usual result.
    btnCancel->disconnect(this);
    setButtonModalResult(btnCancel, ScaleCancelResult);

    fOnScreen = false;
    connect(rbArch, &QAbstractButton::clicked, this, [this] { rbArchClick(); });
    connect(rbEng, &QAbstractButton::clicked, this, [this] { rbEngClick(); });
    // Assigned after setItemIndex(0) above, so building the form cannot reach rgUnitsClick.
    rgUnits->OnClick = [this](TObject*) { rgUnitsClick(); };
    connect(cmbScale, &QComboBox::activated, this, [this](int) { cmbScaleSelect(); });
    connect(btnDigScale, &QAbstractButton::clicked, this, [this] { btnDigScaleClick(); });
    connect(btnManual, &QAbstractButton::clicked, this, [this] { btnManualClick(); });
    connect(btnHelp, &QAbstractButton::clicked, this, [this] { btnHelpClick(); });
}

TdlgAdvScale_base::~TdlgAdvScale_base() = default;

// The enabled state depends on both flags, so this setter and setXScale each work it out again,
// and they may be called in either order.
void TdlgAdvScale_base::setDualScales(bool on)
{
    fDualScales = on;
    UpdateScaleCaption();
}

void TdlgAdvScale_base::setXScale(bool on)
{
    fXScale = on;
    UpdateScaleCaption();
}

// This body adds no items and ignores its argument; it just clears the skew, as a newly filled
// list makes the old one obsolete.
void TdlgAdvScale_base::FillScaleList(bool)
{
    fScaleSkew = 0;
}

// Stores the code unchecked; RunForm limits it to 1..3 beforehand. Metric hides both radio buttons
// but leaves their ticks, which rgUnitsClick reads to return to the former English system.
// setChecked does not raise clicked, so this does not lead back into UserUnitsChange.
void TdlgAdvScale_base::SetUnits(int units)
{
    fUnits = units;
    rbArch->setVisible(units != 2);
    rbEng->setVisible(units != 2);
    if (units == 1)
        rbArch->setChecked(true);
    else if (units == 3)
        rbEng->setChecked(true);
}

void TdlgAdvScale_base::UpdateScaleCaption()
{
    // While the vertical scale is set the unit system cannot change.
    const bool enabled = !fDualScales || fXScale;
    rgUnits->setEnabled(enabled);
    rbArch->setEnabled(enabled);
    rbEng->setEnabled(enabled);
}

void TdlgAdvScale_base::ShowFactor(double x, bool inverse)
{
    const auto fs = platform::FormatSettings::Invariant();
    // Metric factors can be shown as their reciprocal: x = 0.02 is displayed as 50. Zero has no
    // reciprocal and is shown as Unknown. For the other units the inverse flag has no effect.
    if (fUnits == 2 && inverse) {
        if (x == 0)
            lblFactor->setText(QStringLiteral("Unknown"));
        else
            lblFactor->setText(platform::FloatToStrFixed(1 / x, 4, fs));
        return;
    }
    lblFactor->setText(platform::FloatToStrFixed(x, 4, fs));
}

// The common path for unit changes made by the user. SetUnits comes before SetUnitDefaults, so the
// defaults are chosen with the new code already stored in fUnits.
void TdlgAdvScale_base::UserUnitsChange(int u)
{
    fScaleSkew = 0;
    SetUnits(u);
    SetUnitDefaults();
}

void TdlgAdvScale_base::rbArchClick()
{
    if (!fInhibitChanges)
        UserUnitsChange(1);
}

void TdlgAdvScale_base::rbEngClick()
{
    if (!fInhibitChanges)
        UserUnitsChange(3);
}

void TdlgAdvScale_base::rgUnitsClick()
{
    if (fInhibitChanges)
        return;
    // Item 1 is Metric. For English the ticked radio button decides, so a user who had Engineering
    // before switching to Metric gets 3 back, not 1.
    if (rgUnits->ItemIndex() == 1)
        UserUnitsChange(2);
    else
        UserUnitsChange(rbEng->isChecked() ? 3 : 1);
}

void TdlgAdvScale_base::cmbScaleSelect()
{
    // A skew belongs to the previous scale and does not carry over to one picked from the list.
    fScaleSkew = 0;
}

void TdlgAdvScale_base::cmbScaleDropDown()
{
    // A list that already has items is left alone, which keeps its current selection.
    if (cmbScale->count() == 0)
        FillScaleList(false);
}

void TdlgAdvScale_base::btnDigScaleClick()
{
    if (OnDigitizeScale)
        OnDigitizeScale(this);
}

void TdlgAdvScale_base::btnHelpClick()
{
    platform::ShowHelpContext(HelpFile(), HelpContext());
}

void TdlgAdvScale_base::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // Runs once the show has finished and the form is visible.
    QMetaObject::invokeMethod(this, [this] { WMAfterShow(); }, Qt::QueuedConnection);
}

void TdlgAdvScale_base::WMAfterShow()
{
    // Blocks the unit handlers while the list is filled, so that set-up is not taken for a user's
    // change, which would reset the skew and load the unit defaults.
    fInhibitChanges = true;
    if (cmbScale->count() == 0)
        FillScaleList(false);
    // Read after filling, so the index refers to the final list; it is -1 when nothing is
    // selected.
    fOldIndex = cmbScale->currentIndex();
    lblFactor->setText(platform::FloatToStrFixed(fFactor, 2, platform::FormatSettings::Invariant()));
    fInhibitChanges = false;
}

void TdlgAdvScale_base::PrepareFactorDialog(TdlgAdvBaseNP* dialog)
{
    dialog->setFormFont(FormFont());
    // Acts on this form, not on the dialog passed in: it applies the current units to the radio
    // buttons again.
    SetUnits(fUnits);
    dialog->setHelpFile(HelpFile());
    dialog->setHelpContext(HelpContext());
    dialog->SetRegKey(RegKey());
    dialog->SetINIFile(INIFile());
    // The suffix keeps the second dialog's INI entries apart from this form's; a section "Scale"
    // becomes "Scale Manual".
    dialog->SetINISection(INISection() + QStringLiteral(" Manual"));
    dialog->SetUseINI(UseINI());
    dialog->setTheme(Theme());
}

// Returns the first match, ignoring case, or -1. An empty name never matches, even if the list
// holds an empty item.
int TdlgAdvScale_base::FindListItem(const QString& name) const
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < cmbScale->count(); ++i)
        if (cmbScale->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------

TQMRAdvScaleDlg_base::TQMRAdvScaleDlg_base(QObject* owner) : TQMRAdvBasePanelDlgNP(owner) {}

// While a form exists its live value is returned, otherwise the stored one; Scale and Factor work
// the same way. After a cancelled run the caller therefore sees the values from before.
int TQMRAdvScaleDlg_base::Units() const
{
    return Form() ? Form()->Units() : fUnits;
}

QString TQMRAdvScaleDlg_base::Scale() const
{
    return Form() ? Form()->Scale() : fScale;
}

double TQMRAdvScaleDlg_base::Factor() const
{
    return Form() ? Form()->Factor() : fFactor;
}

void TQMRAdvScaleDlg_base::InitDialog()
{
    TQMRAdvBasePanelDlgNP::InitDialog();
    if (auto* f = Form()) {
        f->setDualScales(fDualScales);
        f->setXScale(fXScale);
    }
}

int TQMRAdvScaleDlg_base::Execute_Int()
{
    return RunForm(false);
}

// Differs from Execute_Int only in the phase flag handed to the form.
int TQMRAdvScaleDlg_base::Execute_2()
{
    return RunForm(true);
}

int TQMRAdvScaleDlg_base::RunForm(bool phase2)
{
    TdlgAdvScale_base* f = Form();
    // Without a form nothing is copied in or out and OnChangeScale is not raised; the base's
    // result is returned as it is.
    if (!f)
        return TQMRAdvBasePanelDlgNP::Execute_Int();
    f->OnDigitizeScale = OnDigitizeScale;
    f->OnChangeUnits = OnChangeUnits;
    f->SetUnits(ValidScaleUnits(fUnits));
    f->SetScale(fScale);
    f->SetFactor(fFactor);
    f->setScaleSkew(fScaleSkew);
    f->btnHelp->setVisible(fShowHelpButton);
    f->setPhase_2(phase2);
    int result = mrCancel;
    try {
        // The qualified call is needed: a plain Execute_Int would come back to RunForm without
        // end.
        result = TQMRAdvBasePanelDlgNP::Execute_Int();
        if (result == mrOk) {
            fScale = f->Scale();
            fUnits = f->Units();
            fFactor = f->GetFactor();
            fScaleSkew = f->ScaleSkew();
            // Called while the form still exists and after the fields above are stored, so it can
            // use both.
            ReadResults();
        }
    } catch (...) {
        // An exception also destroys the form, so the next run does not meet a half-used one; the
        // caller still receives the exception.
        fDialog.reset();
        throw;
    }
    // From here on f is invalid. The event below therefore passes the stored fields, and a handler
    // that asks for Units or Scale gets the new values.
    fDialog.reset();
    if (result == mrOk && OnChangeScale)
        OnChangeScale(this, fScale, fFactor, fUnits);
    return result;
}
