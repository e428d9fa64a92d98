/*
 * Keeps a scale name and its factor in step with the table of standard scales for the current
 * units. A factor set from outside or typed by hand is looked up to find its name, while a name
 * picked in the list is looked up to find its factor. The list runs opposite to the table and
 * leaves out empty rows, so the two are matched by text and never by index. The component creates
 * a new form for each run and leaves the running and the copying back to its base class.
 */
#include "drawing_management/scale_v2.h"

#include "drawing_management/get_factor.h"
#include "foundation/adv_message.h"
#include "foundation/standard_tables.h"
#include "platform/core/numbers.h"

// The factors are plain ratios of real to drawn length. Architectural 1/8" stands for one foot, so
// 12 x 8 = 96; engineering 1:100 is one inch to 100 feet, so 100 x 12 = 1200, and 1:20 gives 240.
// SetUnitDefaults uses Scale and Factor, while SetScale and SetFactorEx use EmptyScale and
// ZeroFactor for missing input.
TScaleUnitDefaults ScaleUnitDefaults(int Units)
{
    switch (Units) {
    case 2:
        return {QStringLiteral("1:1000"), 1000, QStringLiteral("1:250"), 250};
    case 3:
        return {QStringLiteral("1:100"), 1200, QStringLiteral("1:20"), 240};
    default:
        return {QStringLiteral("1/8\""), 96, QStringLiteral("1/8\""), 96};
    }
}

TdlgAdvScale_v2::TdlgAdvScale_v2(QWidget* parent) : TdlgAdvScale_base(parent)
{
    setObjectName(QStringLiteral("dlgAdvScale_v2"));
    setHelpContext(263);
    setMinimumSize(401, 328);
}

// Reselects fScale if the new list has it. Otherwise the selection goes to the last item, the
// nonstandard one, or to the first when that item was left out. Only the display changes; fScale
// and fFactor stay as they are.
void TdlgAdvScale_v2::FillScaleList(bool withNonstandard)
{
    cmbScale->clear();
    const TScaleInfoArray& table = StandardScaleTable(fUnits);
    // Largest factor first; empty rows are no scales.
    for (int i = ScaleInfoArrayLength - 1; i >= 0; --i) {
        const TScaleInfo& row = table[static_cast<std::size_t>(i)];
        if (!row.Scale.isEmpty())
            cmbScale->addItem(row.Scale);
    }
    if (withNonstandard)
        cmbScale->addItem(NonstandardScaleName());
    const int found = FindListItem(fScale);
    if (found >= 0)
        cmbScale->setCurrentIndex(found);
    else if (cmbScale->count() > 0)
        cmbScale->setCurrentIndex(withNonstandard ? cmbScale->count() - 1 : 0);
}

// The base call precedes the refill because the table is chosen by fUnits. Units 1 and 3 both map
// to group index 0.
void TdlgAdvScale_v2::SetUnits(int units)
{
    units = ValidScaleUnits(units);
    TdlgAdvScale_base::SetUnits(units);
    FillScaleList(true);
    rgUnits->setItemIndex(units == 2 ? 1 : 0);
}

// Changes the name and the list but not the factor. Repeating the current name returns early and
// leaves the list as it is.
void TdlgAdvScale_v2::SetScale(const QString& name)
{
    if (name == fScale && !fScale.isEmpty())
        return;
    fScale = name.isEmpty() ? ScaleUnitDefaults(fUnits).EmptyScale : name;
    FillScaleList(true);
}

// The factor decides the name here, so a scale name set earlier is replaced by what the table
// lookup gives. Zero becomes the default of the units: for metric, 0 is stored as 250.
void TdlgAdvScale_v2::SetFactorEx(double x, bool inverse)
{
    if (x != fFactor || fFactor == 0)
        fFactor = x == 0 ? ScaleUnitDefaults(fUnits).ZeroFactor : x;
    ShowFactor(fFactor, inverse);
    QString name;
    int row = -1;
    FindStandardScale(fUnits, name, fFactor, row);
    fScale = name;
    // The table row only tells that a standard scale was found. The list position must be searched
    // by name, since the list is reversed and has no empty rows. Without a match the selection
    // does not move.
    if (row >= 0) {
        const int item = FindListItem(name);
        cmbScale->setCurrentIndex(item >= 0 ? item : 0);
    }
}

void TdlgAdvScale_v2::SetUnitDefaults()
{
    const TScaleUnitDefaults d = ScaleUnitDefaults(fUnits);
    SetScale(d.Scale);
    SetFactor(d.Factor);
    // No list index equals -1, so the next pick after a unit change is applied without the
    // confirmation in cmbScaleSelect.
    fOldIndex = -1;
    rbArch->setVisible(fUnits != 2);
    rbEng->setVisible(fUnits != 2);
    if (OnChangeUnits)
        OnChangeUnits(this, fUnits);
}

void TdlgAdvScale_v2::UpdateScaleCaption()
{
    TdlgAdvScale_base::UpdateScaleCaption();
    if (!fDualScales)
        SetDialogCaption(QStringLiteral("Scale"));
    else if (fXScale)
        SetDialogCaption(QStringLiteral("Horizontal Scale"));
    else
        SetDialogCaption(QStringLiteral("Vertical Scale"));
}

void TdlgAdvScale_v2::WMAfterShow()
{
    TdlgAdvScale_base::WMAfterShow();
    // In phase 2 the name is derived from the factor the form was given; the factor itself is
    // kept.
    if (fPhase_2) {
        QString name;
        int row = -1;
        FindStandardScale(fUnits, name, fFactor, row);
        SetScale(name);
    }
}

void TdlgAdvScale_v2::applyRow(const TScaleInfo& row)
{
    fScale = row.Scale;
    fFactor = row.Factor;
    ShowFactor(fFactor, false);
}

void TdlgAdvScale_v2::cmbScaleSelect()
{
    // Cleared ahead of the early returns, so choosing the nonstandard item drops the skew too.
    fScaleSkew = 0;
    const int index = cmbScale->currentIndex();
    const QString text = cmbScale->currentText();
    if (index < 0)
        return;
    // "Nonstandard" is no table row: the factor stays and is named so.
    if (text == NonstandardScaleName()) {
        fScale = text;
        return;
    }
    // The units must still be those the list was filled for, or the text may not be found. In that
    // case scale and factor stay unchanged.
    const TScaleInfoArray& table = StandardScaleTable(fUnits);
    const TScaleInfo* row = nullptr;
    for (const TScaleInfo& r : table)
        if (!r.Scale.isEmpty() && r.Scale == text) {
            row = &r;
            break;
        }
    if (!row)
        return;
    // The question comes only for the item that was selected when the form was shown, and only if
    // its factor differs. With a factor of 97 on a row of 96, picking that row again asks about
    // 96.00, and anything but Yes keeps 97. Other items are applied at once.
    if (index == fOldIndex && row->Factor != fFactor) {
        // The drawing's own factor is replaced only when the user says so.
        const QString question = QStringLiteral("Change scale factor to ") +
                                 platform::FloatToStrFixed(row->Factor, 2, platform::FormatSettings::Invariant()) +
                                 QStringLiteral("?");
        if (QMRShowMessage(QStringLiteral("Confirm"), question, mtConfirmation, mbYesNo, 0) == mrYes)
            applyRow(*row);
        return;
    }
    applyRow(*row);
}

// After an answer of 1 nothing more is done here, so the form goes on with whatever factor the
// handler has set.
void TdlgAdvScale_v2::btnDigScaleClick()
{
    if (!OnDigitizeScale)
        return;
    // Any answer but 1 ends the form so that the caller keeps its values.
    if (OnDigitizeScale(this) != 1)
        setModalResult(-1);
}

void TdlgAdvScale_v2::btnManualClick()
{
    // Architectural scales are typed as paper and real lengths, the others
    // as a factor.
    std::unique_ptr<TdlgAdvBaseNP> dialog;
    if (fUnits == 1)
        dialog = std::make_unique<TdlgAdvGetFactor>(this);
    else
        dialog = std::make_unique<TdlgAdvGetFactorCAD>(this);
    dlgAdvGetFactor = dialog.get();
    PrepareFactorDialog(dialog.get());
    dialog->setHelpContext(ManualFactorHelpContext);
    const int result = dialog->ShowModal();
    double entered = 0;
    // The two dialog classes are reached through a common base pointer, so the cast finds the one
    // that was created. This has to happen before reset destroys it.
    if (auto* d = qobject_cast<TdlgAdvGetFactor*>(dialog.get()))
        entered = d->Factor();
    else if (auto* d = qobject_cast<TdlgAdvGetFactorCAD*>(dialog.get()))
        entered = d->Factor();
    dialog.reset();
    if (result != mrOk || entered == 0)
        return;
    fFactor = entered;
    ShowFactor(fFactor, false);
    QString name;
    int row = -1;
    FindStandardScale(fUnits, name, fFactor, row);
    fScale = name;
    if (cmbScale->count() == 0)
        FillScaleList(true);
    // The table index again only signals a match. A factor without one selects the last item,
    // which is the nonstandard entry in a list filled with it.
    const int item = row >= 0 ? FindListItem(name) : -1;
    cmbScale->setCurrentIndex(item >= 0 ? item : cmbScale->count() - 1);
}

// ---------------------------------------------------------------------------

TQMRAdvScaleDlg_v2::TQMRAdvScaleDlg_v2(QObject* owner) : TQMRAdvScaleDlg_base(owner) {}

// Replaces Scale and Factor by the defaults, so a host sets Units first and its own values
// afterwards. The defaults are taken from the validated fUnits.
void TQMRAdvScaleDlg_v2::setUnits(int u)
{
    TQMRAdvScaleDlg_base::setUnits(u);
    const TScaleUnitDefaults d = ScaleUnitDefaults(fUnits);
    fScale = d.Scale;
    fFactor = d.Factor;
}

// The base call runs the form held in fDialog and frees it, so a new one is needed for every run.
int TQMRAdvScaleDlg_v2::Execute_Int()
{
    fDialog = std::make_unique<TdlgAdvScale_v2>();
    return TQMRAdvScaleDlg_base::Execute_Int();
}

int TQMRAdvScaleDlg_v2::Execute_2()
{
    fDialog = std::make_unique<TdlgAdvScale_v2>();
    return TQMRAdvScaleDlg_base::Execute_2();
}
