#include "takeoff_windows/setup_dialog.h"

#include "foundation/adv_message.h"
#include "platform/core/files.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/help.h"
#include "platform/ui/sound.h"
#include "takeoff_model/style_set.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <array>

namespace {

struct ThemeEntry {
    const char* name;
    int number;
};
// The themes offered, in list order, with the system's theme numbers.
constexpr std::array<ThemeEntry, 10> kThemes = {{
    {"Office 2013 Gray", 14},
    {"Office 2013 Light Gray", 13},
    {"Office 2013 White", 15},
    {"Office 2016 Black", 17},
    {"Office 2016 Gray", 18},
    {"Office 2016 White", 19},
    {"Office 2019 Black", 21},
    {"Office 2019 Gray", 22},
    {"Office 2019 White", 23},
    {"Windows 10", 20},
}};
constexpr int kWindows10Entry = 9;

// Help topics of the pages, in page order.
constexpr std::array<int, spPageCount> kPageHelp = {2100, 2800, 2250, 2400, 2500, 5990};

// Default units for the items of "Default Units".
constexpr std::array<int, 3> kUnitsOfItem = {1, 3, 2};

const QString kPrintPreview = QStringLiteral("Print Preview");

TQMRAdvOfficeCheckBox* checkBox(QWidget* parent, const QString& caption, int x, int y, int w = 260)
{
    auto* cb = new TQMRAdvOfficeCheckBox(parent);
    cb->setText(caption);
    cb->setGeometry(x, y, w, 22);
    return cb;
}

TQMRAdvOfficeRadioGroup* radioGroup(QWidget* parent, const QString& caption, const QStringList& items, QRect r)
{
    auto* rg = new TQMRAdvOfficeRadioGroup(parent);
    rg->setTitle(caption);
    rg->setItems(items);
    rg->setGeometry(r);
    return rg;
}

TQMRAdvComboBox* comboBox(QWidget* parent, const QString& label, const QStringList& items, int x, int y)
{
    auto* l = new QLabel(label, parent);
    l->setGeometry(x, y + 2, 110, 20);
    auto* cmb = new TQMRAdvComboBox(parent);
    cmb->addItems(items);
    cmb->setCurrentIndex(0);
    cmb->setGeometry(x + 112, y, 150, 24);
    return cmb;
}

} // namespace

// ---------------------------------------------------------------------------
// TdlgAdvSetup_Base
// ---------------------------------------------------------------------------

TdlgAdvSetup_Base::TdlgAdvSetup_Base(QWidget* parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvSetup_Base"));
    SetDialogCaption(QStringLiteral("Base Setup Dialog"));
    SetINISection(QStringLiteral("Setup Dialog"));
    SetRegKey(QStringLiteral("software\\quorvane\\PlanquillXL\\setup"));
    resize(600, 392);

    aoPagerMain = new QTabWidget(pnlDlgMain);
    aoPagerMain->setObjectName(QStringLiteral("aoPagerMain"));
    const std::array<QString, spPageCount> titles = {QStringLiteral("Options"),    QStringLiteral("Project"),
                                                     QStringLiteral("Takeoff Window"), QStringLiteral("Reports"),
                                                     QStringLiteral("Styles"),     QStringLiteral("Themes")};
    for (int p = 0; p < spPageCount; ++p) {
        pages[p] = new QWidget;
        aoPagerMain->addTab(pages[p], titles[p]);
    }

    // --- Options ------------------------------------------------------------------
    QWidget* pg = pages[spOptions];
    cbAutoV5 = checkBox(pg, QStringLiteral("Automatic V5 Conversion"), 8, 8);
    cbAutoUpdate = checkBox(pg, QStringLiteral("Automatic Update Check"), 8, 30);
    cbFastMode = checkBox(pg, QStringLiteral("Fast Comment Scanning"), 8, 52);
    cbFastMode->setToolTip(QStringLiteral("Enable faster comment scanning. Turn off if getting run-time error 1004."));
    cbStyles = checkBox(pg, QStringLiteral("Use Styles"), 8, 74);
    cbShareStyles = checkBox(pg, QStringLiteral("Share Styles"), 8, 96);
    cbAllowWriting = checkBox(pg, QStringLiteral("Allow Writing"), 24, 118);
    gbStyleFile = new TQMRAdvGroupBox(pg);
    gbStyleFile->setTitle(QStringLiteral("Style File"));
    gbStyleFile->setGeometry(8, 144, 300, 56);
    edtStyleFile = new TQMRAdvEdit(gbStyleFile);
    edtStyleFile->setGeometry(8, 22, 190, 24);
    sbStyleFile = new TQMRAdvGlowButton(gbStyleFile);
    sbStyleFile->setText(QStringLiteral("..."));
    sbStyleFile->setGeometry(202, 22, 24, 24);
    sbStyleFileDefault = new TQMRAdvGlowButton(gbStyleFile);
    sbStyleFileDefault->setText(QStringLiteral("Default"));
    sbStyleFileDefault->setGeometry(230, 22, 62, 24);
    cbSuppressAcrobat = checkBox(pg, QStringLiteral("Suppress Acrobat Messages"), 320, 8);
    cbScalePrompt = checkBox(pg, QStringLiteral("Prompt for Scale on Open Drawing"), 320, 30);
    cbSuppressAutoscale = checkBox(pg, QStringLiteral("Suppress Autoscale Messages"), 320, 52);
    cbAcceptMultiple = checkBox(pg, QStringLiteral("Accept Multiple Drawings"), 320, 74);
    cbAcceptSingle = checkBox(pg, QStringLiteral("Accept Single Drawings"), 320, 96);
    rgChangedDrawings = radioGroup(pg, QStringLiteral("Changed Drawings"),
                                   {QStringLiteral("Always Save"), QStringLiteral("Prompt to Save"),
                                    QStringLiteral("Never Save")},
                                   QRect(320, 122, 200, 90));
    cbVector = new TQMRAdvOfficeRadioButton(pg);
    cbVector->setText(QStringLiteral("Use Vector"));
    cbVector->setGeometry(320, 218, 120, 22);
    cbAcrobat = new TQMRAdvOfficeRadioButton(pg);
    cbAcrobat->setText(QStringLiteral("Use Acrobat"));
    cbAcrobat->setGeometry(440, 218, 120, 22);
    fPdfGroup = new QButtonGroup(this);
    fPdfGroup->addButton(cbVector);
    fPdfGroup->addButton(cbAcrobat);
    // No Acrobat automation here: "Use Acrobat" stays off unless enabled.
    cbAcrobat->setEnabled(false);

    // --- Project ---------------------------------------------------------------------
    pg = pages[spProject];
    auto* note = new QLabel(QStringLiteral("These values define the initial settings when a project is created. To "
                                           "change the settings of the current project, without affecting these "
                                           "settings, use the project/drawing manager."),
                            pg);
    note->setWordWrap(true);
    note->setGeometry(8, 4, 560, 36);
    rgUnits = radioGroup(pg, QStringLiteral("Default Units"),
                         {QStringLiteral("English Architectural"), QStringLiteral("English Engineering"),
                          QStringLiteral("Metric")},
                         QRect(8, 44, 200, 90));
    cbDualScales = checkBox(pg, QStringLiteral("Use Dual Scales"), 220, 44, 160);
    rgDualScales =
        radioGroup(pg, QStringLiteral("Dual Scales"), {QStringLiteral("On"), QStringLiteral("Off")}, QRect(220, 68, 160, 66));
    auto* lblRounding = new QLabel(QStringLiteral("Length Rounding:"), pg);
    lblRounding->setGeometry(8, 146, 110, 20);
    cmbRounding = new TQMRAdvRoundingCombo(pg);
    cmbRounding->setGeometry(120, 144, 120, 24);
    cbRoundUp = checkBox(pg, QStringLiteral("Round Up"), 250, 144, 120);
    auto* gbCAD = new TQMRAdvGroupBox(pg);
    gbCAD->setTitle(QStringLiteral("CAD"));
    gbCAD->setGeometry(390, 44, 170, 90);
    cbCADColor = checkBox(gbCAD, QStringLiteral("Color"), 8, 20, 150);
    cbCADThick = checkBox(gbCAD, QStringLiteral("Thick Lines"), 8, 42, 150);
    cbCADBonW = checkBox(gbCAD, QStringLiteral("Black on White"), 8, 64, 150);

    // --- Takeoff Window ---------------------------------------------------------------
    pg = pages[spTakeoffWindow];
    cbShowStylePanel = checkBox(pg, QStringLiteral("Show Style Palette"), 8, 8, 180);
    cbAutoHideStyle = checkBox(pg, QStringLiteral("Auto Hide Style Palette"), 8, 30, 180);
    auto* gbToolbars = new TQMRAdvGroupBox(pg);
    gbToolbars->setTitle(QStringLiteral("Toolbars"));
    gbToolbars->setGeometry(8, 56, 180, 90);
    cbRoundingToolbar = checkBox(gbToolbars, QStringLiteral("Show Rounding Toolbar"), 8, 20, 165);
    cbSnapToolbar = checkBox(gbToolbars, QStringLiteral("Show Snap Toolbar"), 8, 42, 165);
    cbViewToolbar = checkBox(gbToolbars, QStringLiteral("Show View Toolbar"), 8, 64, 165);
    rgTakeoff = radioGroup(pg, QStringLiteral("Takeoff"),
                           {QStringLiteral("Show Current Cell"), QStringLiteral("Show All Cells"),
                            QStringLiteral("Show Selected Cells")},
                           QRect(8, 150, 180, 90));
    btnEditShortcuts = new TQMRAdvGlowButton(pg);
    btnEditShortcuts->setText(QStringLiteral("Edit Shortcuts"));
    btnEditShortcuts->setGeometry(8, 246, 120, 26);
    auto* gbSelection = new TQMRAdvGroupBox(pg);
    gbSelection->setTitle(QStringLiteral("Selection Color"));
    gbSelection->setGeometry(8, 276, 180, 52);
    clSelectionColor = new TQMRAdvColorLookup(gbSelection);
    clSelectionColor->setGeometry(8, 20, 160, 24);
    rgCursor = radioGroup(pg, QStringLiteral("Cursor Style"),
                          {QStringLiteral("Box Cross"), QStringLiteral("Shadow Cross"), QStringLiteral("Thin Cross")},
                          QRect(196, 8, 130, 90));
    rgCursorColor =
        radioGroup(pg, QStringLiteral("Cursor Color"), {QStringLiteral("Red"), QStringLiteral("Blue")}, QRect(196, 102, 130, 66));
    cbShowLayerPanel = checkBox(pg, QStringLiteral("Show Layer List"), 196, 172, 130);
    auto* gbSnap = new TQMRAdvGroupBox(pg);
    gbSnap->setTitle(QStringLiteral("Snap"));
    gbSnap->setGeometry(334, 8, 270, 80);
    cmbAngle = comboBox(gbSnap, QStringLiteral("Angle:"),
                        {QStringLiteral("None"), QStringLiteral("30 deg"), QStringLiteral("45 deg"), QStringLiteral("90 deg")},
                        8, 20);
    cmbGrid = comboBox(gbSnap, QStringLiteral("Grid:"),
                       {QStringLiteral("None"), QStringLiteral("1/8\""), QStringLiteral("1/4\""), QStringLiteral("1/2\""),
                        QStringLiteral("1\"")},
                       8, 48);
    cbAutoScroll = checkBox(pg, QStringLiteral("Enable Auto Scroll"), 334, 92, 200);
    auto* gbSound = new TQMRAdvGroupBox(pg);
    gbSound->setTitle(QStringLiteral("Sound"));
    gbSound->setGeometry(334, 116, 270, 80);
    cmbSoundAction = new TQMRAdvComboBox(gbSound);
    cmbSoundAction->addItems({QStringLiteral("No Sound"), QStringLiteral("Asterisk"), QStringLiteral("Question"),
                              QStringLiteral("Hand"), QStringLiteral("Exit"), QStringLiteral("Start"),
                              QStringLiteral("Exclamation"), QStringLiteral("Default"), QStringLiteral("Wav File")});
    cmbSoundAction->setCurrentIndex(0);
    cmbSoundAction->setGeometry(8, 20, 150, 24);
    btnTest = new TQMRAdvGlowButton(gbSound);
    btnTest->setText(QStringLiteral("Test"));
    btnTest->setGeometry(166, 20, 60, 24);
    edtSoundFile = new TQMRAdvEdit(gbSound);
    edtSoundFile->setGeometry(8, 48, 218, 24);
    btnOpenSoundFile = new TQMRAdvGlowButton(gbSound);
    btnOpenSoundFile->setText(QStringLiteral("..."));
    btnOpenSoundFile->setGeometry(230, 48, 30, 24);
    edtSoundFile->setEnabled(false);
    btnOpenSoundFile->setEnabled(false);
    auto* gbRubber = new TQMRAdvGroupBox(pg);
    gbRubber->setTitle(QStringLiteral("Rubberband"));
    gbRubber->setGeometry(334, 200, 270, 52);
    auto* lblWidth = new QLabel(QStringLiteral("Line Width:"), gbRubber);
    lblWidth->setGeometry(8, 22, 80, 20);
    aseRubberband = new QSpinBox(gbRubber);
    aseRubberband->setRange(1, 3);
    aseRubberband->setValue(1);
    aseRubberband->setGeometry(90, 20, 60, 24);
    cbTrace = checkBox(pg, QStringLiteral("Enable Tracing"), 334, 256, 200);
    cmbTrace = comboBox(pg, QStringLiteral("Trace Resolution:"),
                        {QStringLiteral("0.05\" - 1.3mm"), QStringLiteral("0.1\" - 2.5mm"), QStringLiteral("0.2\" - 5.1mm")},
                        334, 280);
    cmbTrace->setCurrentIndex(1);

    // --- Reports ------------------------------------------------------------------------
    pg = pages[spReports];
    auto* gbTitles = new TQMRAdvGroupBox(pg);
    gbTitles->setTitle(QStringLiteral("Report Title Block"));
    gbTitles->setGeometry(8, 8, 300, 110);
    const auto titleEdit = [gbTitles](const QString& label, int y) {
        auto* l = new QLabel(label, gbTitles);
        l->setGeometry(8, y + 2, 100, 20);
        auto* e = new TQMRAdvEdit(gbTitles);
        e->setGeometry(110, y, 180, 24);
        return e;
    };
    edtRptTitle1 = titleEdit(QStringLiteral("Line 1 Caption:"), 20);
    edtRptTitle2 = titleEdit(QStringLiteral("Line 2 Caption:"), 48);
    edtRptTitle3 = titleEdit(QStringLiteral("Line 3 Caption:"), 76);
    cbOnlyShowNew = checkBox(pg, QStringLiteral("Only Show Title Dialog for New Projects"), 8, 122, 300);
    cbStyle_2nd = checkBox(pg, QStringLiteral("Print Style Legend on 2nd Page"), 8, 144, 300);
    cbCompressPDF = checkBox(pg, QStringLiteral("Compress PDF Files"), 8, 166, 300);
    cbPrintMetaFiles = checkBox(pg, QStringLiteral("Print Using Metafiles"), 8, 188, 300);
    cbPrintMetaFiles->setVisible(false);
    cbSuppressPrintScale = checkBox(pg, QStringLiteral("Suppress Scale Warnings"), 8, 188, 300);
    auto* lblDecimals = new QLabel(QStringLiteral("Decimal Places:"), pg);
    lblDecimals->setGeometry(320, 10, 120, 20);
    seDecimalPlaces = new QSpinBox(pg);
    seDecimalPlaces->setRange(0, 4);
    seDecimalPlaces->setValue(2);
    seDecimalPlaces->setGeometry(440, 8, 60, 24);
    cmbDecimalSep = comboBox(pg, QStringLiteral("Decimal Separator:"),
                             {QStringLiteral("Default"), QStringLiteral("."), QStringLiteral(",")}, 320, 40);
    auto* noteReports = new QLabel(QStringLiteral("These settings are defined at the program level. They can not be "
                                                  "modified on a project basis."),
                                   pg);
    noteReports->setWordWrap(true);
    noteReports->setGeometry(320, 72, 260, 50);

    // --- Styles ---------------------------------------------------------------------------
    frmStyleSet1 = new TfrmAdvStyleSet(pages[spStyles]);
    frmStyleSet1->setGeometry(0, 0, 580, 300);
    frmStyleSet1->OnMessageEvent = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                                          TMsgDlgBtn d, int& r, TObject*) { r = message(c, m, t, b); (void)h; (void)d; };

    // --- Themes ---------------------------------------------------------------------------
    ListBoxLoadedStyles = new QListWidget(pages[spThemes]);
    ListBoxLoadedStyles->setGeometry(8, 8, 260, 260);
    for (const ThemeEntry& t : kThemes)
        ListBoxLoadedStyles->addItem(QString::fromUtf8(t.name));

    // --- buttons ----------------------------------------------------------------------------
    pnlButtons = new TQMRAdvGroupBox(pnlDlgMain);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    btnOK->setParent(pnlButtons);
    btnCancel->setParent(pnlButtons);
    btnDefault = new TQMRAdvGlowButton(pnlButtons);
    btnDefault->setText(QStringLiteral("Default"));
    btnDefault->setToolTip(QStringLiteral("Change to default settings"));
    btnDefault->setProperty("HelpContext", 2600);
    btnBackup = new TQMRAdvGlowButton(pnlButtons);
    btnBackup->setText(QStringLiteral("Backup"));
    btnBackup->setToolTip(QStringLiteral("Backup style settings"));
    btnRestore = new TQMRAdvGlowButton(pnlButtons);
    btnRestore->setText(QStringLiteral("Restore"));
    btnRestore->setToolTip(QStringLiteral("Restore style settings"));
    btnHelp = new TQMRAdvGlowButton(pnlButtons);
    btnHelp->setText(QStringLiteral("Help"));
    int y = 8;
    for (QWidget* b : std::initializer_list<QWidget*>{btnOK, btnCancel, btnDefault, btnBackup, btnRestore}) {
        b->setGeometry(8, y, 75, 26);
        b->show();
        y += 32;
    }
    btnHelp->setGeometry(8, 300, 75, 26);
    setTabOrder(btnOK, btnCancel);
    pnlButtons->installEventFilter(this);
    AlignPanels();

    // --- events ------------------------------------------------------------------------------
    connect(cbStyles, &QAbstractButton::clicked, this, [this] { StyleRules(); });
    connect(cbAllowWriting, &QAbstractButton::clicked, this, [this] { StyleRules(); });
    connect(cbShareStyles, &QAbstractButton::clicked, this, [this] { cbShareStylesClick(); });
    connect(sbStyleFile, &QAbstractButton::clicked, this, [this] { sbStyleFileClick(); });
    connect(sbStyleFileDefault, &QAbstractButton::clicked, this, [this] { sbStyleFileDefaultClick(); });
    connect(cbFastMode, &QAbstractButton::clicked, this, [this] { cbFastModeClick(); });
    rgUnits->OnClick = [this](TObject*) { rgUnitsClick(); };
    connect(cbDualScales, &QAbstractButton::clicked, this, [this] { cbDualScalesClick(); });
    connect(btnEditShortcuts, &QAbstractButton::clicked, this, [this] {
        if (OnEditMenuShortcuts)
            OnEditMenuShortcuts(this);
    });
    connect(cmbSoundAction, qOverload<int>(&QComboBox::activated), this, [this] { cbSoundActionCloseUp(); });
    connect(btnOpenSoundFile, &QAbstractButton::clicked, this, [this] { btnOpenSoundFileClick(); });
    connect(btnTest, &QAbstractButton::clicked, this, [this] { btnTestClick(); });
    connect(btnDefault, &QAbstractButton::clicked, this,
            [this] { DefaultPages(QApplication::keyboardModifiers().testFlag(Qt::AltModifier)); });
    connect(btnBackup, &QAbstractButton::clicked, this, [this] { btnBackupClick(); });
    connect(btnRestore, &QAbstractButton::clicked, this, [this] { btnRestoreClick(); });
    connect(btnHelp, &QAbstractButton::clicked, this, [this] { btnHelpClick(); });
    connect(ListBoxLoadedStyles, &QListWidget::itemClicked, this, [this] { ListBoxLoadedStylesClick(); });
    connect(aoPagerMain, &QTabWidget::currentChanged, this, [this](int p) { pageChanged(p); });

    // Every page starts with its defaults.
    for (int p = spOptions; p < spPageCount; ++p)
        if (p != spStyles)
            resetPage(p);
    cbTrace->setChecked(false);
    setSetupTheme(fDefaultTheme);
    pageChanged(spOptions);
}

TdlgAdvSetup_Base::~TdlgAdvSetup_Base()
{
    fSetupTheme = 0;
}

int TdlgAdvSetup_Base::message(const QString& Caption, const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons)
{
    if (OnMessageEvent)
        return DoMessage(Caption, Text, Type, Buttons, 0, mbOK);
    return QMRShowMessage(Caption, Text, Type, Buttons, 0, mbOK);
}

// --- Options ---------------------------------------------------------------------

bool TdlgAdvSetup_Base::AutomaticV5Conversion() const { return cbAutoV5->isChecked(); }
void TdlgAdvSetup_Base::setAutomaticV5Conversion(bool v) { cbAutoV5->setChecked(v); }
bool TdlgAdvSetup_Base::AutoUpdate() const { return cbAutoUpdate->isChecked(); }
void TdlgAdvSetup_Base::setAutoUpdate(bool v) { cbAutoUpdate->setChecked(v); }
bool TdlgAdvSetup_Base::FastMode() const { return cbFastMode->isChecked(); }
void TdlgAdvSetup_Base::setFastMode(bool v) { cbFastMode->setChecked(v); }
bool TdlgAdvSetup_Base::UseStyles() const { return cbStyles->isChecked(); }
void TdlgAdvSetup_Base::setUseStyles(bool v)
{
    cbStyles->setChecked(v);
    StyleRules();
}
bool TdlgAdvSetup_Base::ShareStyles() const { return cbShareStyles->isChecked(); }
void TdlgAdvSetup_Base::setShareStyles(bool v)
{
    cbShareStyles->setChecked(v);
    StyleRules();
}
bool TdlgAdvSetup_Base::AllowWriting() const { return cbAllowWriting->isChecked(); }
void TdlgAdvSetup_Base::setAllowWriting(bool v) { cbAllowWriting->setChecked(v); }
QString TdlgAdvSetup_Base::StyleFile() const { return edtStyleFile->text(); }
void TdlgAdvSetup_Base::setStyleFile(const QString& v) { edtStyleFile->setText(v); }

void TdlgAdvSetup_Base::cbShareStylesClick()
{
    if (cbShareStyles->isChecked())
        cbAllowWriting->setChecked(false);
    StyleRules();
}

void TdlgAdvSetup_Base::StyleRules()
{
    const bool use = cbStyles->isChecked();
    const bool share = cbShareStyles->isChecked();
    aoPagerMain->setTabVisible(spStyles, use && (!share || cbAllowWriting->isChecked()));
    gbStyleFile->setVisible(use);
    cbShowStylePanel->setVisible(use);
    cbAutoHideStyle->setVisible(use);
    cbAllowWriting->setVisible(share && use);
}

void TdlgAdvSetup_Base::cbFastModeClick()
{
    if (cbFastMode->isChecked() || !isVisible())
        return;
    message(QStringLiteral("Fast Comment Scanning"),
            QStringLiteral("When checked, ") + fAppName + QStringLiteral(" uses a faster ") +
                QStringLiteral("comment selection method. This enhances performance with large worksheets. ") +
                QStringLiteral("\n\n") + QStringLiteral("However, using this method may cause Run-time Error 1004 in Excel.") +
                QStringLiteral("\n\n") + QStringLiteral("Quorvane recommends this option be enabled (checked)."),
            mtInformation, TMsgDlgButtons{mbOK});
}

// --- Project -----------------------------------------------------------------------

int TdlgAdvSetup_Base::DefaultUnits() const
{
    const int i = rgUnits->ItemIndex();
    return i >= 0 && i < 3 ? kUnitsOfItem[i] : 1;
}

void TdlgAdvSetup_Base::setDefaultUnits(int v)
{
    int item = 0;
    for (int i = 0; i < 3; ++i)
        if (kUnitsOfItem[i] == v)
            item = i;
    rgUnits->setItemIndex(item);
    rgUnitsClick();
}

void TdlgAdvSetup_Base::rgUnitsClick()
{
    const int rounding = cmbRounding->Rounding();
    cmbRounding->LoadList(DefaultUnits());
    if (cmbRounding->currentIndex() < 0)
        cmbRounding->setRounding(rounding);
}

bool TdlgAdvSetup_Base::UseDualScaleDefault() const { return cbDualScales->isChecked(); }
void TdlgAdvSetup_Base::setUseDualScaleDefault(bool v)
{
    cbDualScales->setChecked(v);
    cbDualScalesClick();
}
void TdlgAdvSetup_Base::cbDualScalesClick() { rgDualScales->setEnabled(cbDualScales->isChecked()); }
bool TdlgAdvSetup_Base::DualScaleDefault() const { return rgDualScales->ItemIndex() == 0; }
void TdlgAdvSetup_Base::setDualScaleDefault(bool v) { rgDualScales->setItemIndex(v ? 0 : 1); }
int TdlgAdvSetup_Base::DefaultLengthRounding() const { return cmbRounding->Rounding(); }
void TdlgAdvSetup_Base::setDefaultLengthRounding(int v) { cmbRounding->setRounding(v); }
bool TdlgAdvSetup_Base::DefaultRoundUp() const { return cbRoundUp->isChecked(); }
void TdlgAdvSetup_Base::setDefaultRoundUp(bool v) { cbRoundUp->setChecked(v); }

// --- Takeoff Window ---------------------------------------------------------------------

bool TdlgAdvSetup_Base::ShowStylePanel() const { return cbShowStylePanel->isChecked(); }
void TdlgAdvSetup_Base::setShowStylePanel(bool v) { cbShowStylePanel->setChecked(v); }
bool TdlgAdvSetup_Base::AutoHideStylePanel() const { return cbAutoHideStyle->isChecked(); }
void TdlgAdvSetup_Base::setAutoHideStylePanel(bool v) { cbAutoHideStyle->setChecked(v); }
bool TdlgAdvSetup_Base::ShowRoundingToolbar() const { return cbRoundingToolbar->isChecked(); }
void TdlgAdvSetup_Base::setShowRoundingToolbar(bool v) { cbRoundingToolbar->setChecked(v); }
// The three takeoff items are one choice filled by two levels: False only
// moves away from its own item, so it never overwrites "Show Selected Cells"
// chosen by the other level.
bool TdlgAdvSetup_Base::TakeoffCurrent() const { return rgTakeoff->ItemIndex() == 0; }
void TdlgAdvSetup_Base::setTakeoffCurrent(bool v)
{
    if (v)
        rgTakeoff->setItemIndex(0);
    else if (rgTakeoff->ItemIndex() == 0 || rgTakeoff->ItemIndex() < 0)
        rgTakeoff->setItemIndex(1);
}
bool TdlgAdvSetup_Base::ShowAll() const { return rgTakeoff->ItemIndex() == 1; }
void TdlgAdvSetup_Base::setShowAll(bool v)
{
    if (v)
        rgTakeoff->setItemIndex(1);
    else if (rgTakeoff->ItemIndex() == 1 || rgTakeoff->ItemIndex() < 0)
        rgTakeoff->setItemIndex(0);
}

void TdlgAdvSetup_Base::setSelectionColor(TColor v)
{
    FSelectionColor = v;
    clSelectionColor->SetSelection(v, QString());
}

void TdlgAdvSetup_Base::setSelectColorDialog(TSelectColorDlg* d)
{
    frmStyleSet1->setSelectColorDialog(d);
    clSelectionColor->setSelectColorDialog(d);
}

void TdlgAdvSetup_Base::cbSoundActionCloseUp()
{
    const bool wav = cmbSoundAction->currentIndex() == 8;
    edtSoundFile->setEnabled(wav);
    btnOpenSoundFile->setEnabled(wav);
    edtSoundFile->setText(wav ? FSoundFile : QString());
}

void TdlgAdvSetup_Base::btnOpenSoundFileClick()
{
    platform::FileDialogRequest request;
    request.DialogMode = platform::FileDialogRequest::Mode::Open;
    request.DefaultSuffix = QStringLiteral("WAV");
    request.Filter = platform::FileFilterFromWindows(QStringLiteral("Wave Files(*.WAV)|*.WAV"));
    request.FileName = QFileInfo(edtSoundFile->text()).fileName();
    request.Folder = edtSoundFile->text().isEmpty() ? QString() : QFileInfo(edtSoundFile->text()).absolutePath();
    request.Parent = this;
    const QString chosen = platform::ExecuteFileDialog(request);
    if (!chosen.isEmpty() && QFileInfo::exists(chosen))
        edtSoundFile->setText(chosen);
}

void TdlgAdvSetup_Base::btnTestClick()
{
    const int item = cmbSoundAction->currentIndex();
    if (item >= 1 && item <= 6)
        platform::PlaySystemSound(QStringLiteral("System") + cmbSoundAction->itemText(item));
    else if (item == 7)
        platform::PlaySystemSound(QStringLiteral(".Default"));
    else if (item == 8 && !edtSoundFile->text().isEmpty())
        platform::PlaySoundFile(edtSoundFile->text());
}

// --- Reports ----------------------------------------------------------------------------

QString TdlgAdvSetup_Base::ReportTitle1() const { return edtRptTitle1->text(); }
void TdlgAdvSetup_Base::setReportTitle1(const QString& v) { edtRptTitle1->setText(v); }
QString TdlgAdvSetup_Base::ReportTitle2() const { return edtRptTitle2->text(); }
void TdlgAdvSetup_Base::setReportTitle2(const QString& v) { edtRptTitle2->setText(v); }
QString TdlgAdvSetup_Base::ReportTitle3() const { return edtRptTitle3->text(); }
void TdlgAdvSetup_Base::setReportTitle3(const QString& v) { edtRptTitle3->setText(v); }
bool TdlgAdvSetup_Base::OnlyShowTitleNew() const { return cbOnlyShowNew->isChecked(); }
void TdlgAdvSetup_Base::setOnlyShowTitleNew(bool v) { cbOnlyShowNew->setChecked(v); }
bool TdlgAdvSetup_Base::PrintStyle_2nd() const { return cbStyle_2nd->isChecked(); }
void TdlgAdvSetup_Base::setPrintStyle_2nd(bool v) { cbStyle_2nd->setChecked(v); }
bool TdlgAdvSetup_Base::CompressPDF() const { return cbCompressPDF->isChecked(); }
void TdlgAdvSetup_Base::setCompressPDF(bool v) { cbCompressPDF->setChecked(v); }
void TdlgAdvSetup_Base::setPrintMetaFiles(bool v) { cbPrintMetaFiles->setChecked(v); }
int TdlgAdvSetup_Base::DecimalPlaces() const { return seDecimalPlaces->value(); }
int TdlgAdvSetup_Base::DecimalSeparator() const { return cmbDecimalSep->currentIndex(); }

// --- Styles -----------------------------------------------------------------------------

bool TdlgAdvSetup_Base::StylesChanged() const { return FStylesChanged || frmStyleSet1->Changed(); }

void TdlgAdvSetup_Base::initFrame()
{
    // The frame works on the owner's set list; without one there is nothing to show.
    if (!frmStyleSet1->SetList())
        return;
    FStylesChanged = FStylesChanged || frmStyleSet1->Changed();
    frmStyleSet1->Initialize();
    fFrameReady = true;
}

void TdlgAdvSetup_Base::pageChanged(int NewPage)
{
    if (fLastPage == spStyles && NewPage != spStyles && fFrameReady) {
        FStylesChanged = FStylesChanged || frmStyleSet1->Changed();
        frmStyleSet1->ReloadList();
    }
    if (NewPage == spStyles && fLastPage != spStyles) {
        initFrame();
        frmStyleSet1->setAllowEdit(!ShareStyles() || AllowWriting());
        frmStyleSet1->setPanelStyle(StyleSetPanelStyleForTheme(Theme()));
    }
    fLastPage = NewPage;
    btnBackup->setVisible(NewPage == spStyles);
    btnRestore->setVisible(NewPage == spStyles);
}

int TdlgAdvSetup_Base::ActivePage() const { return aoPagerMain->currentIndex(); }
void TdlgAdvSetup_Base::setActivePage(int Page) { aoPagerMain->setCurrentIndex(Page); }

void TdlgAdvSetup_Base::exchangeSetList(const QString& NewStyleFile)
{
    if (!OnChangeStyleFile)
        return;
    TStyleStringList* list = frmStyleSet1->SetList();
    OnChangeStyleFile(NewStyleFile, list, this);
    frmStyleSet1->setSetList(list);
    fFrameReady = false;
    initFrame();
}

void TdlgAdvSetup_Base::ApplyStyleFile()
{
    fInternalStyleFile = edtStyleFile->text();
    exchangeSetList(edtStyleFile->text());
}

void TdlgAdvSetup_Base::sbStyleFileClick()
{
    platform::FileDialogRequest request;
    request.DialogMode = platform::FileDialogRequest::Mode::Open;
    request.Folder = QFileInfo(edtStyleFile->text()).absolutePath();
    request.FileName = StyleSetsFileName();
    request.DefaultSuffix = QStringLiteral("ini");
    request.Filter = platform::FileFilterFromWindows(QStringLiteral("INI files (*.ini)|*.INI"));
    request.Parent = this;
    const QString chosen = platform::ExecuteFileDialog(request);
    if (chosen.isEmpty())
        return;
    // Whatever file was picked, the set is "StyleSets.ini" of its folder.
    const QString file = QFileInfo(chosen).absolutePath() + u'/' + StyleSetsFileName();
    if (!QFileInfo::exists(file)) {
        message(QStringLiteral("Invalid Style File"),
                QStringLiteral("The selected style file (") + file +
                    QStringLiteral(") does not exist. Reverting to previous file."),
                mtWarning, TMsgDlgButtons{mbOK});
        edtStyleFile->setText(fInternalStyleFile);
        return;
    }
    edtStyleFile->setText(file);
    if (file != fInternalStyleFile)
        ApplyStyleFile();
}

void TdlgAdvSetup_Base::sbStyleFileDefaultClick()
{
    const QString path = DefaultStyleSetsFile();
    if (OnMapRedirect) {
        QString mapped;
        OnMapRedirect(path, mapped, this);
    }
    edtStyleFile->setText(path);
    ApplyStyleFile();
}

void TdlgAdvSetup_Base::btnBackupClick()
{
    const QString path = StyleSetsBackupFile();
    try {
        if (!frmStyleSet1->SetList())
            throw Exception(QStringLiteral("There are no styles to back up."));
        QDir().mkpath(QFileInfo(path).absolutePath());
        frmStyleSet1->SetList()->SaveToFile(path);
        message(QStringLiteral("Backup Styles"), QStringLiteral("Styles are backed up in ") + path + u'.', mtInformation,
                TMsgDlgButtons{mbOK});
    } catch (const std::exception& e) {
        message(QStringLiteral("Backup Styles"), QString::fromUtf8(e.what()), mtError, TMsgDlgButtons{mbOK});
    }
}

void TdlgAdvSetup_Base::btnRestoreClick()
{
    const QString path = StyleSetsBackupFile();
    try {
        if (!QFileInfo::exists(path)) {
            message(QStringLiteral("Restore Styles"), QStringLiteral("Backup file ") + path + QStringLiteral(" does not exist."),
                    mtInformation, TMsgDlgButtons{mbOK});
            return;
        }
        if (!frmStyleSet1->SetList())
            throw Exception(QStringLiteral("There is no style set to restore into."));
        frmStyleSet1->SetList()->RestoreFromFile(fInternalStyleFile, path);
        fFrameReady = false;
        initFrame();
        message(QStringLiteral("Restore Styles"), QStringLiteral("Styles have been restored from ") + path + u'.',
                mtInformation, TMsgDlgButtons{mbOK});
    } catch (const std::exception& e) {
        message(QStringLiteral("Restore Styles"), QString::fromUtf8(e.what()), mtError, TMsgDlgButtons{mbOK});
    }
}

// --- Themes -------------------------------------------------------------------------------

void TdlgAdvSetup_Base::setSetupTheme(int v)
{
    fSetupTheme = v;
    int row = kWindows10Entry;
    for (int i = 0; i < static_cast<int>(kThemes.size()); ++i)
        if (kThemes[i].number == v)
            row = i;
    ListBoxLoadedStyles->setCurrentRow(row);
}

void TdlgAdvSetup_Base::ListBoxLoadedStylesClick()
{
    const int row = ListBoxLoadedStyles->currentRow();
    if (row >= 0 && row < static_cast<int>(kThemes.size()))
        fSetupTheme = kThemes[row].number;
}

// --- Default ---------------------------------------------------------------------------------

void TdlgAdvSetup_Base::DefaultPages(bool AllPages)
{
    if (AllPages) {
        for (int p = spOptions; p < spPageCount; ++p)
            resetPage(p);
    } else {
        resetPage(ActivePage());
    }
}

void TdlgAdvSetup_Base::resetPage(int Page)
{
    switch (Page) {
    case spOptions:
        cbAutoV5->setChecked(true);
        cbAutoUpdate->setChecked(true);
        cbFastMode->setChecked(true);
        cbStyles->setChecked(true);
        cbShareStyles->setChecked(false);
        cbAllowWriting->setChecked(true);
        cbSuppressAcrobat->setChecked(false);
        cbScalePrompt->setChecked(true);
        cbSuppressAutoscale->setChecked(false);
        cbAcceptMultiple->setChecked(false);
        cbAcceptSingle->setChecked(true);
        rgChangedDrawings->setItemIndex(1);
        cbVector->setChecked(true);
        StyleRules();
        break;
    case spProject:
        rgUnits->setItemIndex(0);
        cbDualScales->setChecked(false);
        rgDualScales->setItemIndex(1);
        rgDualScales->setEnabled(false);
        cmbRounding->LoadList(1);
        cmbRounding->setRounding(0);
        cbRoundUp->setChecked(false);
        cbCADColor->setChecked(true);
        cbCADThick->setChecked(true);
        cbCADBonW->setChecked(true);
        break;
    case spTakeoffWindow:
        cbShowLayerPanel->setChecked(true);
        cbAutoScroll->setChecked(false);
        cbShowStylePanel->setChecked(false);
        cbAutoHideStyle->setChecked(true);
        cbRoundingToolbar->setChecked(false);
        cbSnapToolbar->setChecked(false);
        cbViewToolbar->setChecked(true);
        rgCursor->setItemIndex(2);
        rgTakeoff->setItemIndex(1);
        cmbAngle->setCurrentIndex(0);
        cmbGrid->setCurrentIndex(0);
        cmbSoundAction->setCurrentIndex(0);
        cbSoundActionCloseUp();
        aseRubberband->setValue(1);
        break;
    case spReports:
        edtRptTitle1->setText(QStringLiteral("Project:"));
        edtRptTitle2->setText(QStringLiteral("Location:"));
        edtRptTitle3->setText(QStringLiteral("Estimator:"));
        cbOnlyShowNew->setChecked(false);
        cbStyle_2nd->setChecked(false);
        cbCompressPDF->setChecked(false);
        cbPrintMetaFiles->setChecked(false);
        cbSuppressPrintScale->setChecked(false);
        break;
    case spStyles: {
        if (message(fAppName, QStringLiteral("Are you sure you want to restore the styles to the installed values?"),
                    mtConfirmation, mbYesNo) != mrYes)
            break;
        const QString target = DefaultStyleSetsFile();
        QString error;
        QFile source(FInstallPath + StyleSetsFileName());
        bool copied = source.open(QIODevice::ReadOnly);
        if (copied) {
            const QByteArray bytes = source.readAll();
            copied = source.error() == QFileDevice::NoError && QDir().mkpath(QFileInfo(target).absolutePath()) &&
                     platform::AtomicWriteFile(target, bytes, &error);
        }
        if (!copied) {
            message(fAppName, QStringLiteral("Restoring the styles failed."), mtError, TMsgDlgButtons{mbOK});
            break;
        }
        edtStyleFile->setText(target);
        fInternalStyleFile = target;
        exchangeSetList(target);
        break;
    }
    case spThemes:
        setSetupTheme(fDefaultTheme);
        break;
    default:
        break;
    }
}

void TdlgAdvSetup_Base::btnHelpClick()
{
    const int page = ActivePage();
    if (page >= 0 && page < spPageCount)
        platform::ShowHelpContext(HelpFile(), kPageHelp[page]);
}

// --- showing and closing ------------------------------------------------------------------------

void TdlgAdvSetup_Base::AlignPanels()
{
    TdlgAdvBaseNP::AlignPanels();
    if (!aoPagerMain || !pnlButtons)
        return;
    // The pages fill the form; the buttons keep a column on the right.
    const QRect r = pnlDlgMain->rect();
    constexpr int buttonsWidth = 92;
    aoPagerMain->setGeometry(0, 0, std::max(0, r.width() - buttonsWidth), r.height());
    pnlButtons->setGeometry(std::max(0, r.width() - buttonsWidth), 0, buttonsWidth, r.height());
    btnHelp->move(8, std::max(8, r.height() - 34));
}

bool TdlgAdvSetup_Base::eventFilter(QObject* Watched, QEvent* Event)
{
    // A double click on the button column gives the form its designed size.
    if (Watched == pnlButtons && Event->type() == QEvent::MouseButtonDblClick)
        resize(600, 392);
    return TdlgAdvBaseNP::eventFilter(Watched, Event);
}

void TdlgAdvSetup_Base::FormShow()
{
    if (fThemeChanging)
        return;
    frmStyleSet1->setINIFile(INIFile());
    initFrame();
    TdlgAdvBaseNP::FormShow();
}

void TdlgAdvSetup_Base::FormActivate()
{
    TdlgAdvBaseNP::FormActivate();
    if (fActivatedSetup)
        return;
    fActivatedSetup = true;
    setActivePage(spOptions);
    StyleRules();
    if (cbStyles->isChecked() && (fInternalStyleFile.isEmpty() || !QFileInfo::exists(fInternalStyleFile)))
        message(QStringLiteral("Style File"),
                QStringLiteral("Style file location is invalid. Please find the correct location for style file."),
                mtWarning, TMsgDlgButtons{mbOK});
}

void TdlgAdvSetup_Base::done(int r)
{
    if (r == mrOk && isVisible()) {
        if (cbStyles->isChecked() && !QFileInfo::exists(edtStyleFile->text())) {
            message(QStringLiteral("Style File Error"),
                    QStringLiteral("Style file does not exist. Please correct before leaving Setup."), mtError,
                    TMsgDlgButtons{mbOK});
            return;
        }
        if (ActivePage() == spStyles && fFrameReady) {
            FStylesChanged = FStylesChanged || frmStyleSet1->Changed();
            frmStyleSet1->ReloadList();
        }
    }
    fClosingResult = r;
    TdlgAdvBaseNP::done(r);
    fClosingResult = 0;
}

void TdlgAdvSetup_Base::PosSaverRestoring(TObject* Sender)
{
    TdlgAdvBaseNP::PosSaverRestoring(Sender);
    const QString section = PosSaver->IniSection();
    PosSaver->setIniSection(kPrintPreview);
    seDecimalPlaces->setValue(PosSaver->restoreInteger(QStringLiteral("Decimal Places"), 2));
    cmbDecimalSep->setCurrentIndex(PosSaver->restoreInteger(QStringLiteral("Thousands Seperator"), 0));
    PosSaver->setIniSection(section);
}

void TdlgAdvSetup_Base::PosSaverSaving(TObject* Sender)
{
    TdlgAdvBaseNP::PosSaverSaving(Sender);
    if (fClosingResult != mrOk)
        return;
    const QString section = PosSaver->IniSection();
    PosSaver->setIniSection(kPrintPreview);
    PosSaver->saveInteger(QStringLiteral("Decimal Places"), seDecimalPlaces->value());
    PosSaver->saveInteger(QStringLiteral("Thousands Seperator"), cmbDecimalSep->currentIndex());
    PosSaver->setIniSection(section);
}

// ---------------------------------------------------------------------------
// TdlgAdvOSSetup_V4
// ---------------------------------------------------------------------------

TdlgAdvOSSetup_V4::TdlgAdvOSSetup_V4(QWidget* parent) : TdlgAdvSetup_Base(parent)
{
    setObjectName(QStringLiteral("dlgAdvOSSetup_V4"));
    SetDialogCaption(QStringLiteral("Planquill XL Setup"));
    fAppName = QStringLiteral("Planquill XL");
}

bool TdlgAdvOSSetup_V4::SuppressAcrobat() const { return cbSuppressAcrobat->isChecked(); }
void TdlgAdvOSSetup_V4::setSuppressAcrobat(bool v) { cbSuppressAcrobat->setChecked(v); }
bool TdlgAdvOSSetup_V4::ScalePrompt() const { return cbScalePrompt->isChecked(); }
void TdlgAdvOSSetup_V4::setScalePrompt(bool v) { cbScalePrompt->setChecked(v); }
bool TdlgAdvOSSetup_V4::SuppressAutoscale() const { return cbSuppressAutoscale->isChecked(); }
void TdlgAdvOSSetup_V4::setSuppressAutoscale(bool v) { cbSuppressAutoscale->setChecked(v); }
bool TdlgAdvOSSetup_V4::MultiPreview() const { return cbAcceptMultiple->isChecked(); }
void TdlgAdvOSSetup_V4::setMultiPreview(bool v) { cbAcceptMultiple->setChecked(v); }
bool TdlgAdvOSSetup_V4::SuppressAcceptDrawing() const { return !cbAcceptSingle->isChecked(); }
void TdlgAdvOSSetup_V4::setSuppressAcceptDrawing(bool v) { cbAcceptSingle->setChecked(!v); }
bool TdlgAdvOSSetup_V4::AlwaysSave() const { return rgChangedDrawings->ItemIndex() == 0; }
void TdlgAdvOSSetup_V4::setAlwaysSave(bool v)
{
    if (v)
        rgChangedDrawings->setItemIndex(0);
    else if (rgChangedDrawings->ItemIndex() == 0)
        rgChangedDrawings->setItemIndex(2);
}
bool TdlgAdvOSSetup_V4::ShowSave() const { return rgChangedDrawings->ItemIndex() == 1; }
void TdlgAdvOSSetup_V4::setShowSave(bool v)
{
    if (v)
        rgChangedDrawings->setItemIndex(1);
    else if (rgChangedDrawings->ItemIndex() == 1)
        rgChangedDrawings->setItemIndex(2);
}
bool TdlgAdvOSSetup_V4::UseVector() const { return cbVector->isChecked(); }
void TdlgAdvOSSetup_V4::setUseVector(bool v)
{
    fPdfGroup->setExclusive(false);
    cbVector->setChecked(v);
    if (v)
        cbAcrobat->setChecked(false);
    fPdfGroup->setExclusive(true);
}
bool TdlgAdvOSSetup_V4::UseAcrobat() const { return cbAcrobat->isChecked(); }
void TdlgAdvOSSetup_V4::setUseAcrobat(bool v)
{
    fPdfGroup->setExclusive(false);
    cbAcrobat->setChecked(v);
    if (v)
        cbVector->setChecked(false);
    fPdfGroup->setExclusive(true);
}
bool TdlgAdvOSSetup_V4::EnableAcrobat() const { return cbAcrobat->isEnabled(); }
void TdlgAdvOSSetup_V4::setEnableAcrobat(bool v) { cbAcrobat->setEnabled(v); }
bool TdlgAdvOSSetup_V4::DefaultCADColor() const { return cbCADColor->isChecked(); }
void TdlgAdvOSSetup_V4::setDefaultCADColor(bool v) { cbCADColor->setChecked(v); }
bool TdlgAdvOSSetup_V4::DefaultCADThickLines() const { return cbCADThick->isChecked(); }
void TdlgAdvOSSetup_V4::setDefaultCADThickLines(bool v) { cbCADThick->setChecked(v); }
bool TdlgAdvOSSetup_V4::DefaultCADBonW() const { return cbCADBonW->isChecked(); }
void TdlgAdvOSSetup_V4::setDefaultCADBonW(bool v) { cbCADBonW->setChecked(v); }
bool TdlgAdvOSSetup_V4::ShowSnapToolbar() const { return cbSnapToolbar->isChecked(); }
void TdlgAdvOSSetup_V4::setShowSnapToolbar(bool v) { cbSnapToolbar->setChecked(v); }
bool TdlgAdvOSSetup_V4::ShowViewToolbar() const { return cbViewToolbar->isChecked(); }
void TdlgAdvOSSetup_V4::setShowViewToolbar(bool v) { cbViewToolbar->setChecked(v); }
bool TdlgAdvOSSetup_V4::TakeoffSelection() const { return rgTakeoff->ItemIndex() == 2; }
void TdlgAdvOSSetup_V4::setTakeoffSelection(bool v)
{
    if (v)
        rgTakeoff->setItemIndex(2);
}
int TdlgAdvOSSetup_V4::CursorStyle() const { return rgCursor->ItemIndex(); }
void TdlgAdvOSSetup_V4::setCursorStyle(int v) { rgCursor->setItemIndex(v); }
bool TdlgAdvOSSetup_V4::CursorColor() const { return rgCursorColor->ItemIndex() == 1; }
void TdlgAdvOSSetup_V4::setCursorColor(bool v) { rgCursorColor->setItemIndex(v ? 1 : 0); }
bool TdlgAdvOSSetup_V4::ShowLayerPanel() const { return cbShowLayerPanel->isChecked(); }
void TdlgAdvOSSetup_V4::setShowLayerPanel(bool v) { cbShowLayerPanel->setChecked(v); }
int TdlgAdvOSSetup_V4::SnapAngle() const { return cmbAngle->currentIndex(); }
void TdlgAdvOSSetup_V4::setSnapAngle(int v) { cmbAngle->setCurrentIndex(v); }
int TdlgAdvOSSetup_V4::SnapGrid() const { return cmbGrid->currentIndex(); }
void TdlgAdvOSSetup_V4::setSnapGrid(int v) { cmbGrid->setCurrentIndex(v); }
bool TdlgAdvOSSetup_V4::EnableAutoScroll() const { return cbAutoScroll->isChecked(); }
void TdlgAdvOSSetup_V4::setEnableAutoScroll(bool v) { cbAutoScroll->setChecked(v); }
int TdlgAdvOSSetup_V4::SoundAction() const { return cmbSoundAction->currentIndex(); }
void TdlgAdvOSSetup_V4::setSoundAction(int v)
{
    cmbSoundAction->setCurrentIndex(v);
    cbSoundActionCloseUp();
}
QString TdlgAdvOSSetup_V4::SoundFile() const
{
    return cmbSoundAction->currentIndex() == 8 ? edtSoundFile->text() : QString();
}
void TdlgAdvOSSetup_V4::setSoundFile(const QString& v)
{
    FSoundFile = v;
    if (cmbSoundAction->currentIndex() == 8)
        edtSoundFile->setText(v);
}
int TdlgAdvOSSetup_V4::RubberbandWidth() const { return aseRubberband->value(); }
void TdlgAdvOSSetup_V4::setRubberbandWidth(int v)
{
    if (v >= 1 && v <= 3)
        aseRubberband->setValue(v);
}
bool TdlgAdvOSSetup_V4::EnableTrace() const { return cbTrace->isChecked(); }
void TdlgAdvOSSetup_V4::setEnableTrace(bool v) { cbTrace->setChecked(v); }
int TdlgAdvOSSetup_V4::TraceResolution() const { return cmbTrace->currentIndex(); }
void TdlgAdvOSSetup_V4::setTraceResolution(int v) { cmbTrace->setCurrentIndex(v >= 0 && v <= 2 ? v : 1); }
bool TdlgAdvOSSetup_V4::SuppressPrintScale() const { return cbSuppressPrintScale->isChecked(); }
void TdlgAdvOSSetup_V4::setSuppressPrintScale(bool v) { cbSuppressPrintScale->setChecked(v); }
