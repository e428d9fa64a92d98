/*
 * Builds and runs two settings dialogs whose controls hold the values, with no separate copy. In
 * the margins dialog rbMargins is the state: the first index is the group and the second the size,
 * and setMargin and getMargin translate between the checked button and inches. Margins, offsets
 * and resolution have to be set before the dialog is shown, because FormShow applies the printer
 * limits once, using the values it finds then. The print options dialog passes each property
 * straight to its control. Both place their controls by hand again after each resize.
 */
#include "takeoff_windows/margins_dialog.h"

#include <QLabel>
#include <QMetaObject>
#include <QSpinBox>

#include <algorithm>

namespace {

// The three sizes of every group, in quarter inches (the buttons' tags).
constexpr std::array<int, 3> kQuarters = {1, 2, 4};

} // namespace

// ---------------------------------------------------------------------------
// TdlgAdvMargins
// ---------------------------------------------------------------------------

TdlgAdvMargins::TdlgAdvMargins(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvMargins"));
    SetDialogCaption(QStringLiteral("Page Margins"));
    SetINISection(QStringLiteral("Print Margin Dialog"));
    // The widget is still hidden here, so Qt holds the resize event back until it is shown.
    // arrangeGroups uses every group and button, which therefore exist by then.
    resize(420, 170);
    const std::array<QString, 3> captions = {QStringLiteral("Left"), QStringLiteral("Top"),
                                             QStringLiteral("Right and Bottom")};
    const std::array<QString, 3> sizes = {QStringLiteral("1/4\" (6.3mm)"), QStringLiteral("1/2\" (12.7mm)"),
                                          QStringLiteral("1\" (25mm)")};
    for (int g = 0; g < 3; ++g) {
        gbMargins[g] = new TQMRAdvGroupBox(pnlDlgMain);
        gbMargins[g]->setTitle(captions[g]);
        for (int b = 0; b < 3; ++b) {
            // Each group box is its own exclusive set of radio buttons.
            auto* rb = new TQMRAdvOfficeRadioButton(gbMargins[g]);
            rb->setText(sizes[b]);
            rb->setProperty("Tag", kQuarters[b]);
            rbMargins[g][b] = rb;
        }
        // Gives each group a checked button from the start, the same one setMargin falls back to.
        rbMargins[g][2]->setChecked(true);
    }
    arrangeGroups();
}

void TdlgAdvMargins::arrangeGroups()
{
    // The groups share the width equally; the buttons take their group's width.
    const int width = std::max(30, pnlDlgMain->width() - 16);
    // With a panel 420 wide the usable width is 404 and w is 134, so the groups start at 8, 142
    // and 276 and are 130 wide. The lower bounds keep sizes positive on a tiny panel.
    const int w = width / 3;
    const int h = std::max(90, pnlDlgMain->height() - 16);
    for (int g = 0; g < 3; ++g) {
        gbMargins[g]->setGeometry(8 + g * w, 8, w - 4, h);
        for (int b = 0; b < 3; ++b)
            rbMargins[g][b]->setGeometry(8, 22 + b * 24, std::max(10, w - 20), 22);
    }
}

void TdlgAdvMargins::resizeEvent(QResizeEvent* e)
{
    TdlgAdvBasePanelNP::resizeEvent(e);
    arrangeGroups();
}

// The exact comparison works because 0.25 and 0.5 have exact binary forms; 0.3 or 0 ends at one
// inch. Group must be 0 to 2, as it indexes the array unchecked.
void TdlgAdvMargins::setMargin(int Group, double Value)
{
    rbMargins[Group][2]->setChecked(true);
    if (Value == 0.25)
        rbMargins[Group][0]->setChecked(true);
    else if (Value == 0.5)
        rbMargins[Group][1]->setChecked(true);
}

double TdlgAdvMargins::getMargin(int Group) const
{
    if (rbMargins[Group][0]->isChecked())
        return 0.25;
    // One inch is reported only when its button alone is checked; a group with nothing checked
    // gives 0.5.
    if (!rbMargins[Group][1]->isChecked() && rbMargins[Group][2]->isChecked())
        return 1.0;
    return 0.5;
}

double TdlgAdvMargins::MinimumMargin(int Group) const
{
    if (fPPIX == 0 || fPPIY == 0)
        return 0;
    switch (Group) {
    case 0:
        // The cast keeps the fraction: the default 25 pixels at 200 per inch give 0.125, where
        // integer division would give 0.
        return static_cast<double>(fOffset_L) / fPPIX;
    case 1:
        return static_cast<double>(fOffSet_T) / fPPIY;
    default:
        // Each offset over the resolution of its own direction.
        return std::max(static_cast<double>(fOffset_R) / fPPIX, static_cast<double>(fOffSet_B) / fPPIY);
    }
}

// The sizes are handled from small to large so that one check can move twice. With a minimum of
// 0.6 a checked quarter inch moves to a half and then to one inch, and the two smaller buttons end
// up disabled. All buttons are enabled first, so a second call with other printer values starts
// afresh.
void TdlgAdvMargins::ApplyPrinterLimits()
{
    for (int g = 0; g < 3; ++g) {
        const double m = MinimumMargin(g);
        auto& rb = rbMargins[g];
        for (TQMRAdvOfficeRadioButton* b : rb)
            b->setEnabled(true);
        if (m > 0.25 && rb[0]->isChecked())
            rb[1]->setChecked(true);
        rb[0]->setEnabled(m < 0.25);
        if (m > 0.5 && rb[1]->isChecked())
            rb[2]->setChecked(true);
        rb[1]->setEnabled(m < 0.5);
        rb[2]->setEnabled(m < 1);
    }
}

void TdlgAdvMargins::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // The product is zero if either resolution is. It is taken in 64 bits because 65536 times
    // 65536, for example, does not fit in an int.
    if (static_cast<long long>(fPPIX) * fPPIY == 0) {
        // No printer resolution: nothing can be checked, close as Cancel.
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
        return;
    }
    ApplyPrinterLimits();
}

// ---------------------------------------------------------------------------
// TdlgAdvPrintOptions
// ---------------------------------------------------------------------------

TdlgAdvPrintOptions::TdlgAdvPrintOptions(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvPrintOptions"));
    SetDialogCaption(QStringLiteral("Print Options"));
    SetINISection(QStringLiteral("Print Options"));
    setHelpContext(5780);
    resize(380, 270);

    auto* lblDecimals = new QLabel(QStringLiteral("Decimal Places:"), pnlDlgMain);
    lblDecimals->setGeometry(8, 12, 120, 20);
    edtDecimalPlaces = new QSpinBox(pnlDlgMain);
    edtDecimalPlaces->setObjectName(QStringLiteral("edtDecimalPlaces"));
    // The spin box keeps values inside this range, so setDecimalPlaces(7) stores 4 and
    // setDecimalPlaces(0) stores 1.
    edtDecimalPlaces->setRange(1, 4);
    edtDecimalPlaces->setValue(2);
    edtDecimalPlaces->setProperty("HelpContext", 1080);
    edtDecimalPlaces->setGeometry(130, 10, 60, 24);

    auto* lblSep = new QLabel(QStringLiteral("Decimal Separator:"), pnlDlgMain);
    lblSep->setGeometry(8, 42, 120, 20);
    cmbDecimalSep = new TQMRAdvComboBox(pnlDlgMain);
    cmbDecimalSep->setObjectName(QStringLiteral("cmbDecimalSep"));
    // The position in this list is the value of DecimalSeparator, so the order must not change.
    cmbDecimalSep->addItems({QStringLiteral("Default"), QStringLiteral("."), QStringLiteral(",")});
    cmbDecimalSep->setCurrentIndex(0);
    cmbDecimalSep->setToolTip(QStringLiteral("Select Length Rounding"));
    cmbDecimalSep->setGeometry(130, 40, 100, 24);

    cbCompressPDF = new TQMRAdvOfficeCheckBox(pnlDlgMain);
    cbCompressPDF->setText(QStringLiteral("Compress PDF Files"));
    cbCompressPDF->setProperty("HelpContext", 2140);
    cbStyle_2nd = new TQMRAdvOfficeCheckBox(pnlDlgMain);
    cbStyle_2nd->setText(QStringLiteral("Print Style Legend on 2nd Page"));
    cbStyle_2nd->setProperty("HelpContext", 2140);

    rgLegendLocation = new TQMRAdvOfficeRadioGroup(pnlDlgMain);
    rgLegendLocation->setTitle(QStringLiteral("Style Legend Location"));
    rgLegendLocation->setColumns(2);
    // The item order fixes the numbers of StyleLegendLocation; the default below, 1, is the lower
    // left corner.
    rgLegendLocation->setItems({QStringLiteral("Upper Left"), QStringLiteral("Lower Left"),
                                QStringLiteral("Upper Right"), QStringLiteral("Lower Right")});
    rgLegendLocation->setItemIndex(1);

    // OK first in the tab order, Cancel next.
    setTabOrder(btnOK, btnCancel);
    arrange();
}

// Only the check boxes and the radio group stretch with the panel; the rows above keep the fixed
// places given in the constructor.
void TdlgAdvPrintOptions::arrange()
{
    const int left = 8;
    const int w = std::max(40, pnlDlgMain->width() - 2 * left);
    cbCompressPDF->setGeometry(left, 72, w, 22);
    cbStyle_2nd->setGeometry(left, 96, w, 22);
    rgLegendLocation->setGeometry(left, 124, w, 80);
}

void TdlgAdvPrintOptions::resizeEvent(QResizeEvent* e)
{
    TdlgAdvBasePanelNP::resizeEvent(e);
    arrange();
}

int TdlgAdvPrintOptions::DecimalPlaces() const { return edtDecimalPlaces->value(); }
void TdlgAdvPrintOptions::setDecimalPlaces(int v) { edtDecimalPlaces->setValue(v); }
int TdlgAdvPrintOptions::DecimalSeparator() const { return cmbDecimalSep->currentIndex(); }
void TdlgAdvPrintOptions::setDecimalSeparator(int v) { cmbDecimalSep->setCurrentIndex(v); }
bool TdlgAdvPrintOptions::CompressPDF() const { return cbCompressPDF->isChecked(); }
void TdlgAdvPrintOptions::setCompressPDF(bool v) { cbCompressPDF->setChecked(v); }
bool TdlgAdvPrintOptions::PrintStyle_2nd() const { return cbStyle_2nd->isChecked(); }
void TdlgAdvPrintOptions::setPrintStyle_2nd(bool v) { cbStyle_2nd->setChecked(v); }
int TdlgAdvPrintOptions::StyleLegendLocation() const { return rgLegendLocation->ItemIndex(); }
void TdlgAdvPrintOptions::setStyleLegendLocation(int v) { rgLegendLocation->setItemIndex(v); }
