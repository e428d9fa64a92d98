/*
 * Keeps the length of one drawing unit in fFactor, as feet or meters, and derives the list
 * selection, the label and the exchanged factor from it. Setters, list picks, AutoScale and the
 * manual dialog all end in that field; the last two, like the showing of the form in phase 2, go
 * on to UnitGuess, which may snap it to an exact unit. Refilling the list drops its selection, so
 * code that refills it has to select again. The component creates a new form before each run,
 * passes its options in through InitDialog and reads the answers back in ReadResults.
 */
#include "drawing_management/scale_cad.h"

#include "drawing_management/get_factor.h"

namespace {

// The exchanged factor is the unit length x 1200, for metric also x this
// many feet per meter.
constexpr double ExchangeScale = 1200;
constexpr double FeetPerMeter = 3.280833;

// Both bounds count as inside. A NaN fails both comparisons, so it is never taken for a known
// unit.
bool within(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

} // namespace

TdlgAdvScale_cad::TdlgAdvScale_cad(QWidget* parent) : TdlgAdvScale_base(parent)
{
    setObjectName(QStringLiteral("dlgAdvScale_cad"));
    SetDialogCaption(QStringLiteral("CAD Drawing Unit"));
    setHelpContext(270);
    setMinimumSize(401, 328);

    cbDisplayFeet = new TQMRAdvOfficeCheckBox(gbSelect);
    cbDisplayFeet->setObjectName(QStringLiteral("cbDisplayFeet"));
    cbDisplayFeet->setText(QStringLiteral("Display Feet"));
    cbDisplayFeet->setGeometry(172, 68, 110, 20);
    cbDisplayFeet->hide();
    rgElevation = new TQMRAdvOfficeRadioGroup(gbSelect);
    rgElevation->setObjectName(QStringLiteral("rgElevation"));
    rgElevation->setTitle(QStringLiteral("Elevation Units"));
    rgElevation->setGeometry(172, 18, 110, 64);
    rgElevation->setItems({QStringLiteral("Feet"), QStringLiteral("Drawing Units")});
    rgElevation->setItemIndex(0);
    rgElevation->hide();
}

// Storing the permission does not show the check box. UnitGuess decides that later from the
// measured unit, so this has to be set before the form is shown.
void TdlgAdvScale_cad::setAllowDisplayFeet(bool on)
{
    fAllowDisplayFeet = on;
    cbDisplayFeet->hide();
}

// Uses isHidden, which for a child widget reports an explicit hide. The answer therefore still
// holds after the form has closed, when isVisible would be false for every child. With no item
// chosen the index is not 1 either, and the elevation counts as standard.
bool TdlgAdvScale_cad::StandardElevation() const
{
    return rgElevation->isHidden() || rgElevation->ItemIndex() != 1;
}

// The order of the items matters: cmbScaleSelect tells the units apart by index, 0 for the smaller
// and 1 for the larger. "unknown" has to stay last because selectItem falls back to the last item.
void TdlgAdvScale_cad::FillScaleList(bool withUnknown)
{
    cmbScale->clear();
    if (fUnits == 2)
        cmbScale->addItems({QStringLiteral("millimeter"), QStringLiteral("meter")});
    else
        cmbScale->addItems({QStringLiteral("inch"), QStringLiteral("foot")});
    if (withUnknown)
        cmbScale->addItem(QStringLiteral("unknown"));
    // Leaves nothing selected, so a caller that wants the current scale shown must call selectItem
    // afterwards. SetFactorEx also tests for this state.
    cmbScale->setCurrentIndex(-1);
}

// A name that is not listed selects the last item, which is "unknown" when the list was filled
// with it. On an empty list the index becomes -1, meaning no selection.
void TdlgAdvScale_cad::selectItem(const QString& name)
{
    const int item = FindListItem(name);
    cmbScale->setCurrentIndex(item >= 0 ? item : cmbScale->count() - 1);
}

// An empty name becomes the default unit of the current system, so the units should be set first.
// A name outside the list is still kept in fScale while the list shows "unknown". The factor is
// not touched.
void TdlgAdvScale_cad::SetScale(const QString& name)
{
    if (name != fScale || fScale.isEmpty())
        fScale = !name.isEmpty() ? name : fUnits == 2 ? QStringLiteral("meter") : QStringLiteral("foot");
    FillScaleList(true);
    selectItem(fScale);
}

// Invalid units become 1 before anything depends on them. The base call comes before the refill
// because FillScaleList chooses its items by fUnits. The list is left without a selection until a
// scale is set.
void TdlgAdvScale_cad::SetUnits(int units)
{
    units = ValidScaleUnits(units);
    TdlgAdvScale_base::SetUnits(units);
    FillScaleList(true);
    rgUnits->setItemIndex(units == 2 ? 1 : 0);
    rgElevation->setItem(0, units == 2 ? QStringLiteral("Meters") : QStringLiteral("Feet"));
}

// Units 1 and 3 share the same list and both measure in feet; they differ here in the default, an
// inch (1/12 foot) for 1 and a foot for 3. The fields are complete before OnChangeUnits is raised,
// so a handler can read the new values from the form.
void TdlgAdvScale_cad::SetUnitDefaults()
{
    FillScaleList(true);
    if (fUnits == 2) {
        fScale = QStringLiteral("meter");
        fFactor = 1.0;
    } else if (fUnits == 3) {
        fScale = QStringLiteral("foot");
        fFactor = 1.0;
    } else {
        fScale = QStringLiteral("inch");
        fFactor = 1.0 / 12;
    }
    selectItem(fScale);
    rgElevation->setItem(0, fUnits == 2 ? QStringLiteral("Meters") : QStringLiteral("Feet"));
    cbDisplayFeet->hide();
    if (OnChangeUnits)
        OnChangeUnits(this, fUnits);
}

// One foot gives 1200. One meter gives 1 x 1200 x 3.280833 = 3936.9996, and a millimeter gives
// 3.9369996.
double TdlgAdvScale_cad::GetFactor() const
{
    if (fUnits == 2)
        return fFactor * ExchangeScale * FeetPerMeter;
    return fFactor * ExchangeScale;
}

void TdlgAdvScale_cad::SetFactor(double x)
{
    // The exact inverse of GetFactor, so a factor given back keeps its unit.
    SetFactorEx(fUnits == 2 ? x / FeetPerMeter : x, false);
}

// A metric value of 3.9369996 becomes 1.2 here and 0.001 in SetFactorEx, and the label shows its
// inverse, 1000.0000 millimeters per meter.
void TdlgAdvScale_cad::SetAutoScaleFactor(double x)
{
    // Metric: the label then shows drawing units per meter.
    if (fUnits == 2)
        SetFactorEx(x / FeetPerMeter, true);
    else
        SetFactorEx(x, false);
}

// Expects x with the feet-per-meter part already removed, because only the 1200 is divided out
// here. Metric callers must do that division first.
void TdlgAdvScale_cad::SetFactorEx(double x, bool inverse)
{
    x = x / ExchangeScale;
    // Zero is no usable length. Without a selection it is replaced by 1, otherwise cmbScaleSelect
    // sets the length from the selected item. An unchanged nonzero value skips this and only
    // refreshes the label.
    if (x != fFactor || fFactor == 0) {
        if (x != 0)
            fFactor = x;
        else if (cmbScale->currentIndex() < 0)
            fFactor = 1;
        else
            cmbScaleSelect();
    }
    ShowFactor(fFactor, inverse);
}

void TdlgAdvScale_cad::UpdateScaleCaption()
{
    TdlgAdvScale_base::UpdateScaleCaption();
    ShowScaleCaption(QStringLiteral("CAD Drawing Unit"), QStringLiteral("CAD Drawing Unit (Horizontal)"), QStringLiteral("CAD Drawing Unit (Vertical)"));
}

// Sets the exact length of the picked unit, for example 0.001 for "millimeter", in place of any
// measured value. Without a selection the scale and factor stay, but the skew has already been
// cleared.
void TdlgAdvScale_cad::cmbScaleSelect()
{
    fScaleSkew = 0;
    const int index = cmbScale->currentIndex();
    if (index < 0)
        return;
    fScale = cmbScale->currentText();
    if (fUnits == 2) {
        fFactor = index == 0 ? 0.001 : 1;
        rgElevation->setItem(0, QStringLiteral("Meters"));
    } else {
        fFactor = index == 1 ? 1 : 1.0 / 12;
        rgElevation->setItem(0, QStringLiteral("Feet"));
        cbDisplayFeet->setEnabled(index != 1);
    }
    ShowFactor(fFactor, false);
}

// While fInhibitChanges is set, a click changes neither units nor factor. Otherwise the base
// handler runs first, because cmbScaleSelect interprets the selected index by the current units.
void TdlgAdvScale_cad::rgUnitsClick()
{
    if (fInhibitChanges)
        return;
    TdlgAdvScale_base::rgUnitsClick();
    cmbScaleSelect();
}

void TdlgAdvScale_cad::FormShow()
{
    TdlgAdvScale_base::FormShow();
    rbArch->hide();
    rbEng->hide();
    if (!fPhase_2)
        return;
    QString name;
    if (fUnits == 2)
        name = within(fFactor, 0.95, 1.05)   ? QStringLiteral("Meter")
               : within(fFactor, 950, 1050) ? QStringLiteral("millimeter")
                                            : QStringLiteral("unknown");
    else
        name = within(fFactor, 0.95, 1.05)   ? QStringLiteral("foot")
               : within(fFactor, 11.4, 12.6) ? QStringLiteral("inch")
                                             : QStringLiteral("unknown");
    // SetScale refills the list that UnitGuess then selects from. UnitGuess tests the length again
    // and has the last word on the selection and on fScale.
    SetScale(name);
    UnitGuess();
}

// The label ends up with the length itself, even where UnitGuess left a metric length shown as its
// inverse.
void TdlgAdvScale_cad::WMAfterShow()
{
    TdlgAdvScale_base::WMAfterShow();
    ShowFactor(fFactor, false);
}

bool TdlgAdvScale_cad::askUnit(const QString& unit)
{
    const QString text = QStringLiteral("The drawing unit appears to be ") + unit +
                         QStringLiteral(". Press \"Yes\" if you want to set the drawing unit to ") + unit +
                         QStringLiteral(".");
    return DoMessage(QStringLiteral("Set Drawing Unit"), text, mtConfirmation, mbYesNo, 0, mbClose) == mrYes;
}

// Starts from "unknown" and selects a unit only if the length is within 2 % of it and the user
// agrees. Agreement also replaces the measured length by the exact one: 1.013 feet becomes 1. A
// refusal keeps 1.013 and leaves "unknown" selected.
void TdlgAdvScale_cad::UnitGuess()
{
    const double f = fFactor;
    // With the group hidden, StandardElevation answers true whichever item is chosen.
    rgElevation->hide();
    if (fUnits == 2) {
        cbDisplayFeet->setVisible(fAllowDisplayFeet);
        selectItem(QStringLiteral("unknown"));
        if (within(f, 0.98, 1.02)) {
            if (askUnit(QStringLiteral("a meter"))) {
                fFactor = 1;
                selectItem(QStringLiteral("meter"));
                cbDisplayFeet->hide();
            }
        } else if (within(f * 1000, 0.98, 1.02)) {
            if (askUnit(QStringLiteral("a millimeter"))) {
                fFactor = 0.001;
                selectItem(QStringLiteral("millimeter"));
                cbDisplayFeet->hide();
            }
        }
    } else {
        selectItem(QStringLiteral("unknown"));
        if (within(f, 0.98, 1.02)) {
            if (askUnit(QStringLiteral("a foot"))) {
                fFactor = 1;
                selectItem(QStringLiteral("foot"));
            }
        } else if (!within(f, 0.98 / 12, 1.02 / 12)) {
            cbDisplayFeet->setVisible(fAllowDisplayFeet);
        } else if (askUnit(QStringLiteral("an inch"))) {
            fFactor = 1.0 / 12;
            selectItem(QStringLiteral("inch"));
            cbDisplayFeet->setVisible(fAllowDisplayFeet);
        }
    }
    fScale = cmbScale->currentText();
    ShowFactor(fFactor, true);
}

void TdlgAdvScale_cad::btnDigScaleClick()
{
    if (!OnDigitizeScale)
        return;
    // An answer of 1 keeps the form open and checks the length the form now holds. Any other
    // answer becomes the modal result.
    const int answer = OnDigitizeScale(this);
    if (answer == 1)
        UnitGuess();
    else
        setModalResult(answer);
}

void TdlgAdvScale_cad::btnManualClick()
{
    auto dialog = std::make_unique<TdlgAdvGetFactorCAD>(this);
    dlgAdvGetFactor = dialog.get();
    PrepareFactorDialog(dialog.get());
    dialog->setHelpContext(ManualFactorHelpContext);
    const int result = dialog->ShowModal();
    // The value has to be read before reset destroys the dialog; dlgAdvGetFactor, a QPointer,
    // becomes null at that point.
    const double entered = dialog->Factor();
    dialog.reset();
    if (result != mrOk || entered == 0)
        return;
    // The entered value is the unit length itself (feet or meters).
    fFactor = entered;
    ShowFactor(fFactor, false);
    UnitGuess();
}

// ---------------------------------------------------------------------------

TQMRAdvScaleDlg_CAD::TQMRAdvScaleDlg_CAD(QObject* owner) : TQMRAdvScaleDlg_base(owner) {}

// Overwrites Scale and Factor, so a host has to set Units before them. The test uses the validated
// fUnits: 7 is stored as 1 and gives "foot".
void TQMRAdvScaleDlg_CAD::setUnits(int u)
{
    TQMRAdvScaleDlg_base::setUnits(u);
    fScale = fUnits == 2 ? QStringLiteral("meter") : QStringLiteral("foot");
    fFactor = 1.0;
}

void TQMRAdvScaleDlg_CAD::createForm()
{
    auto form = std::make_unique<TdlgAdvScale_cad>();
    form->setDPI(fDPI);
    fDialog = std::move(form);
}

// The form must exist before the base call, which runs whatever fDialog holds and frees it
// afterwards. That is why each execution creates a new one.
int TQMRAdvScaleDlg_CAD::Execute_Int()
{
    createForm();
    return TQMRAdvScaleDlg_base::Execute_Int();
}

int TQMRAdvScaleDlg_CAD::Execute_2()
{
    createForm();
    return TQMRAdvScaleDlg_base::Execute_2();
}

void TQMRAdvScaleDlg_CAD::InitDialog()
{
    TQMRAdvScaleDlg_base::InitDialog();
    if (auto* f = CadForm()) {
        f->setDPI(fDPI);
        f->setOnScreen(fOnScreen);
        f->setAllowDisplayFeet(fAllowDisplayFeet);
        f->setDisplayFeet(fDisplayFeet);
    }
}

void TQMRAdvScaleDlg_CAD::ReadResults()
{
    fDisplayFeet = CadForm()->DisplayFeet();
    FStandardElevation = CadForm()->StandardElevation();
}
