/*
 * Holds the program's settings in a tabbed dialog whose properties can be read and written whether
 * or not their page exists yet. Options and Styles are built in the constructor; the other pages
 * are built by EnsurePage when first selected, and until then their values live in holder structs
 * that the build functions copy into the new controls. StyleRules ties the visibility of the style
 * controls and the Styles tab to the option boxes, while pageChanged prepares and reloads the
 * style frame as its page is entered and left. Closing with OK goes through done, which can refuse
 * while the style file is missing. The derived V4 dialog adds properties over the same controls
 * and holders.
 */
#include "takeoff_windows/setup_dialog.h"

#include "foundation/adv_message.h"
#include "platform/core/files.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/graphics.h"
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
#include <QPainter>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <array>

namespace {

// One row of the theme list: the caption shown and the number stored in fSetupTheme when the row
// is clicked.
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
// Index of "Windows 10" in kThemes, used as the fallback row by setSetupTheme. It has to follow
// that entry if the list is reordered or extended.
constexpr int kWindows10Entry = 9;

// Help topics of the pages, in page order.
constexpr std::array<int, spPageCount> kPageHelp = {2100, 2800, 2250, 2400, 2500, 5990};

// Default units for the items of "Default Units".
constexpr std::array<int, 3> kUnitsOfItem = {1, 3, 2};

// Section of the settings file in which the number format is kept, instead of this dialog's own
// section.
const QString kPrintPreview = QStringLiteral("Print Preview");

// The lists' items.
const QStringList kAngleItems = {QStringLiteral("None"), QStringLiteral("30 deg"), QStringLiteral("45 deg"),
                                 QStringLiteral("90 deg")};
// The getters and setters of the list properties exchange the item's index, not its text, so
// reordering a list changes the meaning of stored values.
const QStringList kGridItems = {QStringLiteral("None"), QStringLiteral("1/8\""), QStringLiteral("1/4\""),
                                QStringLiteral("1/2\""), QStringLiteral("1\"")};
// Position and wording both matter here. btnTestClick joins "System" to the text of items 1 to 6
// to get the sound's name, and item 8 is tested by number wherever a wave file is needed.
const QStringList kSoundItems = {QStringLiteral("No Sound"), QStringLiteral("Asterisk"), QStringLiteral("Question"),
                                 QStringLiteral("Hand"),     QStringLiteral("Exit"),     QStringLiteral("Start"),
                                 QStringLiteral("Exclamation"), QStringLiteral("Default"), QStringLiteral("Wav File")};
const QStringList kTraceItems = {QStringLiteral("0.05\" - 1.3mm"), QStringLiteral("0.1\" - 2.5mm"),
                                 QStringLiteral("0.2\" - 5.1mm")};
// The index in this list is the value saved and restored as the decimal separator, so 0 means
// "Default".
const QStringList kDecimalSepItems = {QStringLiteral("Default"), QStringLiteral("."), QStringLiteral(",")};
// These limits serve both the spin box and the clamp in setNumberFormat, so the held value and the
// control agree on what is allowed.
constexpr int kMinDecimals = 0;
constexpr int kMaxDecimals = 4;

// A property of a page built on first showing: the control once it exists,
// the page's holder before. Setting writes both, with the control's rules
// (a list or radio group takes only its own items, -1 otherwise).
bool checkedOf(const QAbstractButton* Control, bool Held) { return Control ? Control->isChecked() : Held; }
// The held value is written even when the control exists, but a user's click changes the control
// alone. Once a page is built, read through checkedOf and not from the holder.
void setCheckedOf(QAbstractButton* Control, bool& Held, bool Value)
{
    Held = Value;
    if (Control)
        Control->setChecked(Value);
}
int itemOf(const TQMRAdvOfficeRadioGroup* Control, int Held) { return Control ? Control->ItemIndex() : Held; }
// The held index is checked against Count here, while the control gets the raw value and applies
// its own rule. With 3 items, a Value of 5 is held as -1, meaning no choice. Count must equal the
// number of items the build function gives the control.
void setItemOf(TQMRAdvOfficeRadioGroup* Control, int& Held, int Value, int Count)
{
    Held = Value >= 0 && Value < Count ? Value : -1;
    if (Control)
        Control->setItemIndex(Value);
}
int indexOf(const QComboBox* Control, int Held) { return Control ? Control->currentIndex() : Held; }
// The same rule as setItemOf, for combo boxes.
void setIndexOf(QComboBox* Control, int& Held, int Value, int Count)
{
    Held = Value >= 0 && Value < Count ? Value : -1;
    if (Control)
        Control->setCurrentIndex(Value);
}
QString textOf(const QLineEdit* Control, const QString& Held) { return Control ? Control->text() : Held; }
void setTextOf(QLineEdit* Control, QString& Held, const QString& Value)
{
    Held = Value;
    if (Control)
        Control->setText(Value);
}

// The helpers below create their controls with a Qt parent, which deletes them with the page, so
// callers keep plain pointers.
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

// The label takes the 110 pixels from x and the list starts at x + 112, so a group box needs about
// 262 pixels of width beyond x.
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

// The column of buttons beside the pages: a flat panel with a line on the
// side of the pages. It runs the full height of the form, where the framed
// group-box look costs the first paint most (its edges are blended row by
// row), so it paints its background and one solid line only.
class TSetupButtonPanel : public TQMRAdvGroupBox {
public:
    // The background is filled by Qt before paintEvent, which therefore has to draw only the line.
    explicit TSetupButtonPanel(QWidget* parent) : TQMRAdvGroupBox(parent) { setAutoFillBackground(true); }

protected:
    // The base class's paintEvent is deliberately not called, since it would draw the framed look.
    // The line is at x = 0 because the pages lie to the left of this panel.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, 1, height()), platform::ColorToQColor(BorderColor()));
    }
};

} // namespace

// ---------------------------------------------------------------------------
// TdlgAdvSetup_Base
// ---------------------------------------------------------------------------

TdlgAdvSetup_Base::TdlgAdvSetup_Base(QWidget* parent)
    : TdlgAdvBaseNP(parent), fRoundingHolder(std::make_unique<TQMRAdvRoundingCombo>())
{
    setObjectName(QStringLiteral("dlgAdvSetup_Base"));
    SetDialogCaption(QStringLiteral("Base Setup Dialog"));
    SetINISection(QStringLiteral("Setup Dialog"));
    SetRegKey(QStringLiteral("software\\quorvane\\PlanquillXL\\setup"));
    resize(600, 392);

    // The tab index doubles as the page number: pages, titles, fBuilt and kPageHelp are all
    // indexed by it, so the tabs must be added in the order of the sp constants.
    aoPagerMain = new QTabWidget(pnlDlgMain);
    aoPagerMain->setObjectName(QStringLiteral("aoPagerMain"));
    // The tabs sit over the pages without a box around them: the tab
    // widget's frame, blended edge by edge over the whole form, was the most
    // costly part of the first paint. The pages and the buttons cover the
    // main panel, which is then not painted at all.
    aoPagerMain->setDocumentMode(true);
    const std::array<QString, spPageCount> titles = {QStringLiteral("Options"),    QStringLiteral("Project"),
                                                     QStringLiteral("Takeoff Window"), QStringLiteral("Reports"),
                                                     QStringLiteral("Styles"),     QStringLiteral("Themes")};
    // The captions come after the tabs: every tab added lays out all tabs
    // again, which is cheap while they have no text to measure.
    for (int p = 0; p < spPageCount; ++p) {
        // Created without a parent; addTab gives the page to the tab widget, which then owns it.
        pages[p] = new QWidget;
        aoPagerMain->addTab(pages[p], QString());
    }
    for (int p = 0; p < spPageCount; ++p)
        aoPagerMain->setTabText(p, titles[p]);

    // Must come before anything that calls StyleRules or resetPage for the Options page, since
    // both use its controls without a null check.
    buildOptions();

    // --- Styles ---------------------------------------------------------------------------
    frmStyleSet1 = new TfrmAdvStyleSet(pages[spStyles]);
    frmStyleSet1->setGeometry(0, 0, 580, 300);
    // Messages from the style frame take the same route as the dialog's own. The frame's help
    // number and default button are not passed on; message supplies 0 and mbOK.
    frmStyleSet1->OnMessageEvent = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                                          TMsgDlgBtn d, int& r, TObject*) { r = message(c, m, t, b); (void)h; (void)d; };
    // Marks the page as built so that EnsurePage leaves it alone.
    fBuilt[spStyles] = true;

    // --- buttons ----------------------------------------------------------------------------
    pnlButtons = new TSetupButtonPanel(pnlDlgMain);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    // Changing a widget's parent hides it in Qt, so the loop below shows the buttons again after
    // placing them.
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
    // Stacks the buttons 32 pixels apart, at y = 8, 40, 72, 104 and 136. Help is left out because
    // AlignPanels keeps it at the bottom of the column.
    for (QWidget* b : std::initializer_list<QWidget*>{btnOK, btnCancel, btnDefault, btnBackup, btnRestore}) {
        b->setGeometry(8, y, 75, 26);
        b->show();
        y += 32;
    }
    btnHelp->setGeometry(8, 300, 75, 26);
    setTabOrder(btnOK, btnCancel);
    // Lets eventFilter see double clicks on the empty part of the column.
    pnlButtons->installEventFilter(this);
    aoPagerMain->setAutoFillBackground(true);
    AlignPanels();

    // Alt is read at the moment of the click: with it all pages are reset, without it the current
    // page.
    connect(btnDefault, &QAbstractButton::clicked, this,
            [this] { DefaultPages(QApplication::keyboardModifiers().testFlag(Qt::AltModifier)); });
    connect(btnBackup, &QAbstractButton::clicked, this, [this] { btnBackupClick(); });
    connect(btnRestore, &QAbstractButton::clicked, this, [this] { btnRestoreClick(); });
    connect(btnHelp, &QAbstractButton::clicked, this, [this] { btnHelpClick(); });
    // Connected after the tabs are added, because adding the first tab already changes the current
    // page, at a time when the frame and the buttons used by pageChanged did not exist. The call
    // at the end of the constructor handles the first page instead.
    connect(aoPagerMain, &QTabWidget::currentChanged, this, [this](int p) { pageChanged(p); });

    // Every page starts with its defaults (the pages not built yet in their holders).
    for (int p = spOptions; p < spPageCount; ++p)
        if (p != spStyles)
            resetPage(p);
    setSetupTheme(fDefaultTheme);
    pageChanged(spOptions);
}

bool TdlgAdvSetup_Base::PageBuilt(int Page) const
{
    return Page >= 0 && Page < spPageCount && fBuilt[static_cast<std::size_t>(Page)];
}

// Builds a page once. Pages already built and numbers outside the range are ignored, so it can be
// called on each page change.
void TdlgAdvSetup_Base::EnsurePage(int Page)
{
    if (Page < 0 || Page >= spPageCount || fBuilt[static_cast<std::size_t>(Page)])
        return;
    // Set before building, so a nested call for the same page returns at once instead of building
    // it twice.
    fBuilt[static_cast<std::size_t>(Page)] = true;
    switch (Page) {
    case spProject:
        buildProject();
        break;
    case spTakeoffWindow:
        buildTakeoffWindow();
        break;
    case spReports:
        buildReports();
        break;
    case spThemes:
        buildThemes();
        break;
    default:
        break;
    }
    // Controls made on a page already shown are shown with it (those hidden
    // on purpose stay hidden).
    for (QObject* o : pages[Page]->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
}

void TdlgAdvSetup_Base::buildOptions()
{
    // This page has no holder struct. It exists from the constructor on, so its properties use the
    // controls directly and its defaults come from resetPage.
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
    // The group makes the two buttons exclude each other and never both be off by a click.
    // setUseVector and setUseAcrobat lift that rule for a moment.
    fPdfGroup = new QButtonGroup(this);
    fPdfGroup->addButton(cbVector);
    fPdfGroup->addButton(cbAcrobat);
    // No Acrobat automation here: "Use Acrobat" stays off unless enabled.
    cbAcrobat->setEnabled(false);
    fBuilt[spOptions] = true;

    // These boxes react to clicked, which Qt sends for user clicks but not for setChecked. Code
    // that sets a box therefore has to call the matching rule itself, as setUseStyles does.
    connect(cbStyles, &QAbstractButton::clicked, this, [this] { StyleRules(); });
    connect(cbAllowWriting, &QAbstractButton::clicked, this, [this] { StyleRules(); });
    connect(cbShareStyles, &QAbstractButton::clicked, this, [this] { cbShareStylesClick(); });
    connect(sbStyleFile, &QAbstractButton::clicked, this, [this] { sbStyleFileClick(); });
    connect(sbStyleFileDefault, &QAbstractButton::clicked, this, [this] { sbStyleFileDefaultClick(); });
    connect(cbFastMode, &QAbstractButton::clicked, this, [this] { cbFastModeClick(); });
}

void TdlgAdvSetup_Base::buildProject()
{
    QWidget* pg = pages[spProject];
    // From here to the end of the function the held values are copied into the controls;
    // afterwards the getters read the controls.
    const TProjectValues& v = fProject;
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
    rgUnits->setItemIndex(v.UnitsItem);
    cbDualScales = checkBox(pg, QStringLiteral("Use Dual Scales"), 220, 44, 160);
    cbDualScales->setChecked(v.UseDualScales);
    rgDualScales =
        radioGroup(pg, QStringLiteral("Dual Scales"), {QStringLiteral("On"), QStringLiteral("Off")}, QRect(220, 68, 160, 66));
    rgDualScales->setItemIndex(v.DualScalesItem);
    // The group's enabled state is held too, because cbDualScalesClick may have run before the
    // page existed.
    rgDualScales->setEnabled(v.DualScalesEnabled);
    auto* lblRounding = new QLabel(QStringLiteral("Length Rounding:"), pg);
    lblRounding->setGeometry(8, 146, 110, 20);
    // The list that held the rounding becomes the page's.
    cmbRounding = fRoundingHolder.release();
    cmbRounding->setParent(pg);
    cmbRounding->setGeometry(120, 144, 120, 24);
    cbRoundUp = checkBox(pg, QStringLiteral("Round Up"), 250, 144, 120);
    cbRoundUp->setChecked(v.RoundUp);
    auto* gbCAD = new TQMRAdvGroupBox(pg);
    gbCAD->setTitle(QStringLiteral("CAD"));
    gbCAD->setGeometry(390, 44, 170, 90);
    cbCADColor = checkBox(gbCAD, QStringLiteral("Color"), 8, 20, 150);
    cbCADColor->setChecked(v.CADColor);
    cbCADThick = checkBox(gbCAD, QStringLiteral("Thick Lines"), 8, 42, 150);
    cbCADThick->setChecked(v.CADThick);
    cbCADBonW = checkBox(gbCAD, QStringLiteral("Black on White"), 8, 64, 150);
    cbCADBonW->setChecked(v.CADBonW);

    // Assigned after the item is set, so filling the page cannot run rgUnitsClick and reload the
    // rounding list.
    rgUnits->OnClick = [this](TObject*) { rgUnitsClick(); };
    connect(cbDualScales, &QAbstractButton::clicked, this, [this] { cbDualScalesClick(); });
}

void TdlgAdvSetup_Base::buildTakeoffWindow()
{
    QWidget* pg = pages[spTakeoffWindow];
    const TWindowValues& v = fWindow;
    cbShowStylePanel = checkBox(pg, QStringLiteral("Show Style Palette"), 8, 8, 180);
    cbShowStylePanel->setChecked(v.ShowStylePanel);
    cbAutoHideStyle = checkBox(pg, QStringLiteral("Auto Hide Style Palette"), 8, 30, 180);
    cbAutoHideStyle->setChecked(v.AutoHideStyle);
    auto* gbToolbars = new TQMRAdvGroupBox(pg);
    gbToolbars->setTitle(QStringLiteral("Toolbars"));
    gbToolbars->setGeometry(8, 56, 180, 90);
    cbRoundingToolbar = checkBox(gbToolbars, QStringLiteral("Show Rounding Toolbar"), 8, 20, 165);
    cbRoundingToolbar->setChecked(v.RoundingToolbar);
    cbSnapToolbar = checkBox(gbToolbars, QStringLiteral("Show Snap Toolbar"), 8, 42, 165);
    cbSnapToolbar->setChecked(v.SnapToolbar);
    cbViewToolbar = checkBox(gbToolbars, QStringLiteral("Show View Toolbar"), 8, 64, 165);
    cbViewToolbar->setChecked(v.ViewToolbar);
    rgTakeoff = radioGroup(pg, QStringLiteral("Takeoff"),
                           {QStringLiteral("Show Current Cell"), QStringLiteral("Show All Cells"),
                            QStringLiteral("Show Selected Cells")},
                           QRect(8, 150, 180, 90));
    rgTakeoff->setItemIndex(v.TakeoffItem);
    btnEditShortcuts = new TQMRAdvGlowButton(pg);
    btnEditShortcuts->setText(QStringLiteral("Edit Shortcuts"));
    btnEditShortcuts->setGeometry(8, 246, 120, 26);
    auto* gbSelection = new TQMRAdvGroupBox(pg);
    gbSelection->setTitle(QStringLiteral("Selection Color"));
    gbSelection->setGeometry(8, 276, 180, 52);
    clSelectionColor = new TQMRAdvColorLookup(gbSelection);
    clSelectionColor->setGeometry(8, 20, 160, 24);
    clSelectionColor->setSelectColorDialog(v.SelectColorDialog);
    // Without this flag a colour that nobody set would be pushed into the lookup as if it had been
    // chosen.
    if (v.SelectionColorSet)
        clSelectionColor->SetSelection(v.SelectionColor, QString());
    rgCursor = radioGroup(pg, QStringLiteral("Cursor Style"),
                          {QStringLiteral("Box Cross"), QStringLiteral("Shadow Cross"), QStringLiteral("Thin Cross")},
                          QRect(196, 8, 130, 90));
    rgCursor->setItemIndex(v.CursorItem);
    rgCursorColor =
        radioGroup(pg, QStringLiteral("Cursor Color"), {QStringLiteral("Red"), QStringLiteral("Blue")}, QRect(196, 102, 130, 66));
    rgCursorColor->setItemIndex(v.CursorColorItem);
    cbShowLayerPanel = checkBox(pg, QStringLiteral("Show Layer List"), 196, 172, 130);
    cbShowLayerPanel->setChecked(v.ShowLayerPanel);
    auto* gbSnap = new TQMRAdvGroupBox(pg);
    gbSnap->setTitle(QStringLiteral("Snap"));
    gbSnap->setGeometry(334, 8, 270, 80);
    cmbAngle = comboBox(gbSnap, QStringLiteral("Angle:"), kAngleItems, 8, 20);
    cmbAngle->setCurrentIndex(v.AngleItem);
    cmbGrid = comboBox(gbSnap, QStringLiteral("Grid:"), kGridItems, 8, 48);
    cmbGrid->setCurrentIndex(v.GridItem);
    cbAutoScroll = checkBox(pg, QStringLiteral("Enable Auto Scroll"), 334, 92, 200);
    cbAutoScroll->setChecked(v.AutoScroll);
    auto* gbSound = new TQMRAdvGroupBox(pg);
    gbSound->setTitle(QStringLiteral("Sound"));
    gbSound->setGeometry(334, 116, 270, 80);
    cmbSoundAction = new TQMRAdvComboBox(gbSound);
    cmbSoundAction->addItems(kSoundItems);
    cmbSoundAction->setCurrentIndex(v.SoundItem);
    cmbSoundAction->setGeometry(8, 20, 150, 24);
    btnTest = new TQMRAdvGlowButton(gbSound);
    btnTest->setText(QStringLiteral("Test"));
    btnTest->setGeometry(166, 20, 60, 24);
    edtSoundFile = new TQMRAdvEdit(gbSound);
    edtSoundFile->setGeometry(8, 48, 218, 24);
    edtSoundFile->setText(v.SoundEdit);
    btnOpenSoundFile = new TQMRAdvGlowButton(gbSound);
    btnOpenSoundFile->setText(QStringLiteral("..."));
    btnOpenSoundFile->setGeometry(230, 48, 30, 24);
    // The file edit and its button are usable only for "Wav File"; the state was worked out by
    // cbSoundActionCloseUp, which may have run before these controls existed.
    edtSoundFile->setEnabled(v.SoundEditEnabled);
    btnOpenSoundFile->setEnabled(v.SoundEditEnabled);
    auto* gbRubber = new TQMRAdvGroupBox(pg);
    gbRubber->setTitle(QStringLiteral("Rubberband"));
    gbRubber->setGeometry(334, 200, 270, 52);
    auto* lblWidth = new QLabel(QStringLiteral("Line Width:"), gbRubber);
    lblWidth->setGeometry(8, 22, 80, 20);
    aseRubberband = new QSpinBox(gbRubber);
    // The same 1 to 3 as the clamp in setRubberband; change them together.
    aseRubberband->setRange(1, 3);
    aseRubberband->setValue(v.Rubberband);
    aseRubberband->setGeometry(90, 20, 60, 24);
    cbTrace = checkBox(pg, QStringLiteral("Enable Tracing"), 334, 256, 200);
    cbTrace->setChecked(v.Trace);
    cmbTrace = comboBox(pg, QStringLiteral("Trace Resolution:"), kTraceItems, 334, 280);
    cmbTrace->setCurrentIndex(v.TraceItem);

    connect(btnEditShortcuts, &QAbstractButton::clicked, this, [this] {
        if (OnEditMenuShortcuts)
            OnEditMenuShortcuts(this);
    });
    // activated reports a choice by the user and not setCurrentIndex, which is why setSoundAction
    // and resetPage call cbSoundActionCloseUp themselves.
    connect(cmbSoundAction, qOverload<int>(&QComboBox::activated), this, [this] { cbSoundActionCloseUp(); });
    connect(btnOpenSoundFile, &QAbstractButton::clicked, this, [this] { btnOpenSoundFileClick(); });
    connect(btnTest, &QAbstractButton::clicked, this, [this] { btnTestClick(); });
    // The style palette boxes follow "Use Styles".
    StyleRules();
}

void TdlgAdvSetup_Base::buildReports()
{
    QWidget* pg = pages[spReports];
    const TReportsValues& v = fReports;
    auto* gbTitles = new TQMRAdvGroupBox(pg);
    gbTitles->setTitle(QStringLiteral("Report Title Block"));
    gbTitles->setGeometry(8, 8, 300, 110);
    // Adds one caption and edit to the title block. It captures the group box by value, so it must
    // be created after gbTitles.
    const auto titleEdit = [gbTitles](const QString& label, int y, const QString& text) {
        auto* l = new QLabel(label, gbTitles);
        l->setGeometry(8, y + 2, 100, 20);
        auto* e = new TQMRAdvEdit(gbTitles);
        e->setGeometry(110, y, 180, 24);
        e->setText(text);
        return e;
    };
    edtRptTitle1 = titleEdit(QStringLiteral("Line 1 Caption:"), 20, v.Title1);
    edtRptTitle2 = titleEdit(QStringLiteral("Line 2 Caption:"), 48, v.Title2);
    edtRptTitle3 = titleEdit(QStringLiteral("Line 3 Caption:"), 76, v.Title3);
    cbOnlyShowNew = checkBox(pg, QStringLiteral("Only Show Title Dialog for New Projects"), 8, 122, 300);
    cbOnlyShowNew->setChecked(v.OnlyShowNew);
    cbStyle_2nd = checkBox(pg, QStringLiteral("Print Style Legend on 2nd Page"), 8, 144, 300);
    cbStyle_2nd->setChecked(v.Style2nd);
    cbCompressPDF = checkBox(pg, QStringLiteral("Compress PDF Files"), 8, 166, 300);
    cbCompressPDF->setChecked(v.CompressPDF);
    cbPrintMetaFiles = checkBox(pg, QStringLiteral("Print Using Metafiles"), 8, 188, 300);
    cbPrintMetaFiles->setChecked(v.PrintMetaFiles);
    // Hidden explicitly, which also keeps EnsurePage from showing it. The next box takes the same
    // place, at 8, 188, while the value of this one can still be set through setPrintMetaFiles.
    cbPrintMetaFiles->setVisible(false);
    cbSuppressPrintScale = checkBox(pg, QStringLiteral("Suppress Scale Warnings"), 8, 188, 300);
    cbSuppressPrintScale->setChecked(v.SuppressPrintScale);
    auto* lblDecimals = new QLabel(QStringLiteral("Decimal Places:"), pg);
    lblDecimals->setGeometry(320, 10, 120, 20);
    seDecimalPlaces = new QSpinBox(pg);
    seDecimalPlaces->setRange(kMinDecimals, kMaxDecimals);
    seDecimalPlaces->setValue(v.DecimalPlaces);
    seDecimalPlaces->setGeometry(440, 8, 60, 24);
    cmbDecimalSep = comboBox(pg, QStringLiteral("Decimal Separator:"), kDecimalSepItems, 320, 40);
    cmbDecimalSep->setCurrentIndex(v.DecimalSeparator);
    auto* noteReports = new QLabel(QStringLiteral("These settings are defined at the program level. They can not be "
                                                  "modified on a project basis."),
                                   pg);
    noteReports->setWordWrap(true);
    noteReports->setGeometry(320, 72, 260, 50);
}

void TdlgAdvSetup_Base::buildThemes()
{
    ListBoxLoadedStyles = new QListWidget(pages[spThemes]);
    ListBoxLoadedStyles->setGeometry(8, 8, 260, 260);
    for (const ThemeEntry& t : kThemes)
        ListBoxLoadedStyles->addItem(QString::fromUtf8(t.name));
    // Row numbers follow kThemes, so ListBoxLoadedStylesClick can index the array with the current
    // row.
    ListBoxLoadedStyles->setCurrentRow(fThemes.Row);
    // itemClicked comes from the mouse and not from setCurrentRow, so selecting a row in code
    // leaves fSetupTheme as it was.
    connect(ListBoxLoadedStyles, &QListWidget::itemClicked, this, [this] { ListBoxLoadedStylesClick(); });
}

TdlgAdvSetup_Base::~TdlgAdvSetup_Base()
{
    fSetupTheme = 0;
}

// Shows a message through the owner's handler when one is set, otherwise directly. Returns the
// button result, which resetPage compares with mrYes.
int TdlgAdvSetup_Base::message(const QString& Caption, const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons)
{
    if (OnMessageEvent)
        return DoMessage(Caption, Text, Type, Buttons, 0, mbOK);
    return QMRShowMessage(Caption, Text, Type, Buttons, 0, mbOK);
}

// --- Options ---------------------------------------------------------------------

bool TdlgAdvSetup_Base::AutomaticV5Conversion() const { return cbAutoV5->isChecked(); }
// The accessors of the Options page go straight to the controls, which exist for the whole life of
// the dialog.
void TdlgAdvSetup_Base::setAutomaticV5Conversion(bool v) { cbAutoV5->setChecked(v); }
bool TdlgAdvSetup_Base::AutoUpdate() const { return cbAutoUpdate->isChecked(); }
void TdlgAdvSetup_Base::setAutoUpdate(bool v) { cbAutoUpdate->setChecked(v); }
bool TdlgAdvSetup_Base::FastMode() const { return cbFastMode->isChecked(); }
void TdlgAdvSetup_Base::setFastMode(bool v) { cbFastMode->setChecked(v); }
bool TdlgAdvSetup_Base::UseStyles() const { return cbStyles->isChecked(); }
void TdlgAdvSetup_Base::setUseStyles(bool v)
{
    cbStyles->setChecked(v);
    // setChecked sends no clicked signal, so the dependent controls are updated here.
    StyleRules();
}
bool TdlgAdvSetup_Base::ShareStyles() const { return cbShareStyles->isChecked(); }
// Unlike a click on the box, this leaves "Allow Writing" as it is, so stored values for both can
// be applied in turn without one erasing the other.
void TdlgAdvSetup_Base::setShareStyles(bool v)
{
    cbShareStyles->setChecked(v);
    StyleRules();
}
bool TdlgAdvSetup_Base::AllowWriting() const { return cbAllowWriting->isChecked(); }
void TdlgAdvSetup_Base::setAllowWriting(bool v) { cbAllowWriting->setChecked(v); }
QString TdlgAdvSetup_Base::StyleFile() const { return edtStyleFile->text(); }
void TdlgAdvSetup_Base::setStyleFile(const QString& v) { edtStyleFile->setText(v); }

// A user who turns sharing on starts without write permission and has to tick "Allow Writing" as a
// separate step. It is cleared before StyleRules, which reads it to decide about the Styles tab.
void TdlgAdvSetup_Base::cbShareStylesClick()
{
    if (cbShareStyles->isChecked())
        cbAllowWriting->setChecked(false);
    StyleRules();
}

// Applies the dependencies between the style options. Call it after changing one of the three
// boxes in code; it reads the boxes and changes visibility, not values.
void TdlgAdvSetup_Base::StyleRules()
{
    const bool use = cbStyles->isChecked();
    const bool share = cbShareStyles->isChecked();
    // Styles can be edited when they are in use and either private or shared with writing allowed.
    // With use and share on and writing off the tab is hidden; ticking "Allow Writing" brings it
    // back.
    aoPagerMain->setTabVisible(spStyles, use && (!share || cbAllowWriting->isChecked()));
    gbStyleFile->setVisible(use);
    // The two palette boxes are made together by buildTakeoffWindow, so testing one of them is
    // enough.
    if (cbShowStylePanel) {
        cbShowStylePanel->setVisible(use);
        cbAutoHideStyle->setVisible(use);
    }
    cbAllowWriting->setVisible(share && use);
}

// Explains the consequence when the user turns the option off. Nothing is said when it is turned
// on, nor while the dialog is not visible.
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
    // With no item selected the index is -1, and the result is 1, the same as for the first item.
    const int i = itemOf(rgUnits, fProject.UnitsItem);
    return i >= 0 && i < 3 ? kUnitsOfItem[i] : 1;
}

// Maps the units number back to its item: 1 gives item 0, 3 gives item 1 and 2 gives item 2. A
// number not in kUnitsOfItem falls back to item 0.
void TdlgAdvSetup_Base::setDefaultUnits(int v)
{
    int item = 0;
    for (int i = 0; i < 3; ++i)
        if (kUnitsOfItem[i] == v)
            item = i;
    setItemOf(rgUnits, fProject.UnitsItem, item, 3);
    rgUnitsClick();
}

void TdlgAdvSetup_Base::rgUnitsClick()
{
    TQMRAdvRoundingCombo* list = rounding();
    // The rounding choices depend on the units. The code is read before the list is reloaded and
    // set again when the reload leaves nothing selected, so a change of units keeps the rounding
    // where the new list offers it.
    const int code = list->Rounding();
    list->LoadList(DefaultUnits());
    if (list->currentIndex() < 0)
        list->setRounding(code);
}

bool TdlgAdvSetup_Base::UseDualScaleDefault() const { return checkedOf(cbDualScales, fProject.UseDualScales); }
void TdlgAdvSetup_Base::setUseDualScaleDefault(bool v)
{
    setCheckedOf(cbDualScales, fProject.UseDualScales, v);
    // Brings the "Dual Scales" group in line, since setting the box in code does not run the click
    // handler.
    cbDualScalesClick();
}
void TdlgAdvSetup_Base::cbDualScalesClick()
{
    // Held as well as applied, so a page built later starts with the right state.
    fProject.DualScalesEnabled = UseDualScaleDefault();
    if (rgDualScales)
        rgDualScales->setEnabled(fProject.DualScalesEnabled);
}
bool TdlgAdvSetup_Base::DualScaleDefault() const { return itemOf(rgDualScales, fProject.DualScalesItem) == 0; }
// Item 0 is "On" and item 1 "Off", so the flag is turned around into an index. A group without a
// choice reads as False.
void TdlgAdvSetup_Base::setDualScaleDefault(bool v) { setItemOf(rgDualScales, fProject.DualScalesItem, v ? 0 : 1, 2); }
int TdlgAdvSetup_Base::DefaultLengthRounding() const { return rounding()->Rounding(); }
// The rounding has no field in fProject: the combo itself holds it, both before and after the
// Project page is built.
void TdlgAdvSetup_Base::setDefaultLengthRounding(int v) { rounding()->setRounding(v); }
bool TdlgAdvSetup_Base::DefaultRoundUp() const { return checkedOf(cbRoundUp, fProject.RoundUp); }
void TdlgAdvSetup_Base::setDefaultRoundUp(bool v) { setCheckedOf(cbRoundUp, fProject.RoundUp, v); }

// --- Takeoff Window ---------------------------------------------------------------------

bool TdlgAdvSetup_Base::ShowStylePanel() const { return checkedOf(cbShowStylePanel, fWindow.ShowStylePanel); }
void TdlgAdvSetup_Base::setShowStylePanel(bool v) { setCheckedOf(cbShowStylePanel, fWindow.ShowStylePanel, v); }
bool TdlgAdvSetup_Base::AutoHideStylePanel() const { return checkedOf(cbAutoHideStyle, fWindow.AutoHideStyle); }
void TdlgAdvSetup_Base::setAutoHideStylePanel(bool v) { setCheckedOf(cbAutoHideStyle, fWindow.AutoHideStyle, v); }
bool TdlgAdvSetup_Base::ShowRoundingToolbar() const { return checkedOf(cbRoundingToolbar, fWindow.RoundingToolbar); }
void TdlgAdvSetup_Base::setShowRoundingToolbar(bool v) { setCheckedOf(cbRoundingToolbar, fWindow.RoundingToolbar, v); }
// The three takeoff items are one choice filled by two levels: False only
// moves away from its own item, so it never overwrites "Show Selected Cells"
// chosen by the other level.
int TdlgAdvSetup_Base::takeoffItem() const { return itemOf(rgTakeoff, fWindow.TakeoffItem); }
void TdlgAdvSetup_Base::setTakeoffItem(int Item) { setItemOf(rgTakeoff, fWindow.TakeoffItem, Item, 3); }
bool TdlgAdvSetup_Base::TakeoffCurrent() const { return takeoffItem() == 0; }
// True selects "Show Current Cell". False gives item 1 when the choice was item 0 or empty, and
// changes nothing on items 1 and 2.
void TdlgAdvSetup_Base::setTakeoffCurrent(bool v)
{
    if (v)
        setTakeoffItem(0);
    else if (takeoffItem() == 0 || takeoffItem() < 0)
        setTakeoffItem(1);
}
bool TdlgAdvSetup_Base::ShowAll() const { return takeoffItem() == 1; }
// The counterpart of setTakeoffCurrent: False moves item 1 or an empty choice to item 0 and leaves
// item 2 alone.
void TdlgAdvSetup_Base::setShowAll(bool v)
{
    if (v)
        setTakeoffItem(1);
    else if (takeoffItem() == 1 || takeoffItem() < 0)
        setTakeoffItem(0);
}

TColor TdlgAdvSetup_Base::SelectionColor() const
{
    return clSelectionColor ? clSelectionColor->SelectedColor() : fWindow.SelectionColor;
}

// Records that a colour was set, so buildTakeoffWindow knows to pass it to the lookup when the
// page is built later.
void TdlgAdvSetup_Base::setSelectionColor(TColor v)
{
    FSelectionColor = v;
    fWindow.SelectionColor = v;
    fWindow.SelectionColorSet = true;
    if (clSelectionColor)
        clSelectionColor->SetSelection(v, QString());
}

// The dialog goes to the style frame at once and to the colour lookup now or when its page is
// built, so both controls use the same one.
void TdlgAdvSetup_Base::setSelectColorDialog(TSelectColorDlg* d)
{
    frmStyleSet1->setSelectColorDialog(d);
    fWindow.SelectColorDialog = d;
    if (clSelectionColor)
        clSelectionColor->setSelectColorDialog(d);
}

int TdlgAdvSetup_Base::soundItem() const { return indexOf(cmbSoundAction, fWindow.SoundItem); }
QString TdlgAdvSetup_Base::soundEdit() const { return edtSoundFile ? edtSoundFile->text() : fWindow.SoundEdit; }
void TdlgAdvSetup_Base::setSoundEdit(const QString& v)
{
    fWindow.SoundEdit = v;
    if (edtSoundFile)
        edtSoundFile->setText(v);
}

// Follows a change of the sound action, whether made by the user or in code. The index must
// already be set when this runs, because it reads soundItem.
void TdlgAdvSetup_Base::cbSoundActionCloseUp()
{
    const bool wav = soundItem() == 8;
    fWindow.SoundEditEnabled = wav;
    if (edtSoundFile) {
        edtSoundFile->setEnabled(wav);
        btnOpenSoundFile->setEnabled(wav);
    }
    // The edit is emptied for the other actions. FSoundFile still holds the name given to
    // setSoundFile, so returning to "Wav File" can show it again.
    setSoundEdit(wav ? FSoundFile : QString());
}

void TdlgAdvSetup_Base::btnOpenSoundFileClick()
{
    platform::FileDialogRequest request;
    request.DialogMode = platform::FileDialogRequest::Mode::Open;
    request.DefaultSuffix = QStringLiteral("WAV");
    request.Filter = platform::FileFilterFromWindows(QStringLiteral("Wave Files(*.WAV)|*.WAV"));
    request.FileName = QFileInfo(edtSoundFile->text()).fileName();
    // Opens in the folder of the current file. An empty edit gives an empty folder, because
    // absolutePath of an empty name would be the working directory.
    request.Folder = edtSoundFile->text().isEmpty() ? QString() : QFileInfo(edtSoundFile->text()).absolutePath();
    request.Parent = this;
    const QString chosen = platform::ExecuteFileDialog(request);
    // The edit keeps its text when nothing was chosen or the chosen name does not exist.
    if (!chosen.isEmpty() && QFileInfo::exists(chosen))
        edtSoundFile->setText(chosen);
}

// Plays the selected action: item 2, "Question", becomes "SystemQuestion", item 7 the default
// sound and item 8 the named file. "No Sound", an empty selection and an empty file name play
// nothing.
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

// The holder is clamped here and the spin box limits the raw value by its own range, so a width of
// 5 ends as 3 in both.
void TdlgAdvSetup_Base::setRubberband(int Width)
{
    fWindow.Rubberband = std::clamp(Width, 1, 3);
    if (aseRubberband)
        aseRubberband->setValue(Width);
}

// --- Reports ----------------------------------------------------------------------------

QString TdlgAdvSetup_Base::ReportTitle1() const { return textOf(edtRptTitle1, fReports.Title1); }
void TdlgAdvSetup_Base::setReportTitle1(const QString& v) { setTextOf(edtRptTitle1, fReports.Title1, v); }
QString TdlgAdvSetup_Base::ReportTitle2() const { return textOf(edtRptTitle2, fReports.Title2); }
void TdlgAdvSetup_Base::setReportTitle2(const QString& v) { setTextOf(edtRptTitle2, fReports.Title2, v); }
QString TdlgAdvSetup_Base::ReportTitle3() const { return textOf(edtRptTitle3, fReports.Title3); }
void TdlgAdvSetup_Base::setReportTitle3(const QString& v) { setTextOf(edtRptTitle3, fReports.Title3, v); }
bool TdlgAdvSetup_Base::OnlyShowTitleNew() const { return checkedOf(cbOnlyShowNew, fReports.OnlyShowNew); }
void TdlgAdvSetup_Base::setOnlyShowTitleNew(bool v) { setCheckedOf(cbOnlyShowNew, fReports.OnlyShowNew, v); }
bool TdlgAdvSetup_Base::PrintStyle_2nd() const { return checkedOf(cbStyle_2nd, fReports.Style2nd); }
void TdlgAdvSetup_Base::setPrintStyle_2nd(bool v) { setCheckedOf(cbStyle_2nd, fReports.Style2nd, v); }
bool TdlgAdvSetup_Base::CompressPDF() const { return checkedOf(cbCompressPDF, fReports.CompressPDF); }
void TdlgAdvSetup_Base::setCompressPDF(bool v) { setCheckedOf(cbCompressPDF, fReports.CompressPDF, v); }
void TdlgAdvSetup_Base::setPrintMetaFiles(bool v) { setCheckedOf(cbPrintMetaFiles, fReports.PrintMetaFiles, v); }
int TdlgAdvSetup_Base::DecimalPlaces() const
{
    return seDecimalPlaces ? seDecimalPlaces->value() : fReports.DecimalPlaces;
}
int TdlgAdvSetup_Base::DecimalSeparator() const { return indexOf(cmbDecimalSep, fReports.DecimalSeparator); }
// Sets both parts of the number format. Places of 7 is held as 4, while a separator outside the
// list, such as 3, is not clamped but leaves no item selected.
void TdlgAdvSetup_Base::setNumberFormat(int Places, int Separator)
{
    // The spin box keeps its range; the list takes only its own items.
    fReports.DecimalPlaces = std::clamp(Places, kMinDecimals, kMaxDecimals);
    if (seDecimalPlaces)
        seDecimalPlaces->setValue(Places);
    setIndexOf(cmbDecimalSep, fReports.DecimalSeparator, Separator, static_cast<int>(kDecimalSepItems.size()));
}

// --- Styles -----------------------------------------------------------------------------

bool TdlgAdvSetup_Base::StylesChanged() const { return FStylesChanged || frmStyleSet1->Changed(); }

void TdlgAdvSetup_Base::initFrame()
{
    // The frame works on the owner's set list; without one there is nothing to show.
    if (!frmStyleSet1->SetList())
        return;
    // Changed is added to the running flag before Initialize, so an edit made earlier still counts
    // for StylesChanged whatever Initialize does to the frame's own state.
    FStylesChanged = FStylesChanged || frmStyleSet1->Changed();
    frmStyleSet1->Initialize();
    // Tells pageChanged and done that the frame has a list and may be asked to reload it.
    fFrameReady = true;
}

void TdlgAdvSetup_Base::pageChanged(int NewPage)
{
    // Comes first, so the page has its controls before the rest of the function runs.
    EnsurePage(NewPage);
    // Leaving the Styles page: the changes are noted before ReloadList, for the same reason as in
    // initFrame. fLastPage is needed because the tab widget reports only the new page.
    if (fLastPage == spStyles && NewPage != spStyles && fFrameReady) {
        FStylesChanged = FStylesChanged || frmStyleSet1->Changed();
        frmStyleSet1->ReloadList();
    }
    if (NewPage == spStyles && fLastPage != spStyles) {
        initFrame();
        // Evaluated on each entry, because sharing and write permission can be changed on the
        // Options page in between.
        frmStyleSet1->setAllowEdit(!ShareStyles() || AllowWriting());
        frmStyleSet1->setPanelStyle(StyleSetPanelStyleForTheme(Theme()));
    }
    fLastPage = NewPage;
    // Backup and Restore act on the style sets, so they are shown with that page only.
    btnBackup->setVisible(NewPage == spStyles);
    btnRestore->setVisible(NewPage == spStyles);
}

int TdlgAdvSetup_Base::ActivePage() const { return aoPagerMain->currentIndex(); }
// Goes through the tab widget, whose currentChanged signal runs pageChanged and so builds the page
// when needed. Selecting the page already shown sends no signal.
void TdlgAdvSetup_Base::setActivePage(int Page) { aoPagerMain->setCurrentIndex(Page); }

// Asks the owner to switch to another style file and gives the resulting list to the frame.
// Without a handler the frame keeps its present list.
void TdlgAdvSetup_Base::exchangeSetList(const QString& NewStyleFile)
{
    if (!OnChangeStyleFile)
        return;
    TStyleStringList* list = frmStyleSet1->SetList();
    OnChangeStyleFile(NewStyleFile, list, this);
    frmStyleSet1->setSetList(list);
    // Cleared first, so that if there is no list afterwards initFrame returns early and the frame
    // counts as not ready.
    fFrameReady = false;
    initFrame();
}

// Makes the file in the edit the current one. fInternalStyleFile remembers it as the last file
// applied, to which sbStyleFileClick reverts and into which btnRestoreClick restores.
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
    // Picking the file already in use does not load it again, so the frame stays as it is.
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
        // Creates the folder for a first backup; mkpath also succeeds when the folder is already
        // there.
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
        // Checked before the style list is touched, so a missing backup leaves the current styles
        // as they are and is reported as information, not as an error.
        if (!QFileInfo::exists(path)) {
            message(QStringLiteral("Restore Styles"), QStringLiteral("Backup file ") + path + QStringLiteral(" does not exist."),
                    mtInformation, TMsgDlgButtons{mbOK});
            return;
        }
        if (!frmStyleSet1->SetList())
            throw Exception(QStringLiteral("There is no style set to restore into."));
        // Takes both names: the style file in use as the target and the backup as the source.
        frmStyleSet1->SetList()->RestoreFromFile(fInternalStyleFile, path);
        // The frame still shows the sets from before the restore, so it is initialized again.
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
    // The number is kept even when no entry has it. The list then shows the "Windows 10" row, but
    // fSetupTheme changes to that entry's 20 only when the user clicks it.
    fSetupTheme = v;
    int row = kWindows10Entry;
    for (int i = 0; i < static_cast<int>(kThemes.size()); ++i)
        if (kThemes[i].number == v)
            row = i;
    fThemes.Row = row;
    if (ListBoxLoadedStyles)
        ListBoxLoadedStyles->setCurrentRow(row);
}

// Only records the choice; nothing is repainted here.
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
        // Goes through the Styles page too, which asks for confirmation. Answering No skips that
        // page alone, and the loop goes on to Themes.
        for (int p = spOptions; p < spPageCount; ++p)
            resetPage(p);
    } else {
        resetPage(ActivePage());
    }
}

// Puts one page back to its defaults. The setters write holder and control alike, so it works for
// pages not built yet, and the constructor uses it to fill the holders.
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
        // Checking this button unchecks "Use Acrobat" through the button group.
        cbVector->setChecked(true);
        // Run once after all boxes are set, since setChecked does not trigger it and the rules
        // depend on three of them together.
        StyleRules();
        break;
    case spProject:
        setItemOf(rgUnits, fProject.UnitsItem, 0, 3);
        setCheckedOf(cbDualScales, fProject.UseDualScales, false);
        // Item 1 is "Off". The call after it disables the group, because "Use Dual Scales" was
        // just cleared.
        setItemOf(rgDualScales, fProject.DualScalesItem, 1, 2);
        cbDualScalesClick();
        // Loads the list for units 1, which is what item 0 stands for, before the rounding is set,
        // so the code is looked up in the right list.
        rounding()->LoadList(1);
        rounding()->setRounding(0);
        setCheckedOf(cbRoundUp, fProject.RoundUp, false);
        setCheckedOf(cbCADColor, fProject.CADColor, true);
        setCheckedOf(cbCADThick, fProject.CADThick, true);
        setCheckedOf(cbCADBonW, fProject.CADBonW, true);
        break;
    case spTakeoffWindow:
        setCheckedOf(cbShowLayerPanel, fWindow.ShowLayerPanel, true);
        setCheckedOf(cbAutoScroll, fWindow.AutoScroll, false);
        setCheckedOf(cbShowStylePanel, fWindow.ShowStylePanel, false);
        setCheckedOf(cbAutoHideStyle, fWindow.AutoHideStyle, true);
        setCheckedOf(cbRoundingToolbar, fWindow.RoundingToolbar, false);
        setCheckedOf(cbSnapToolbar, fWindow.SnapToolbar, false);
        setCheckedOf(cbViewToolbar, fWindow.ViewToolbar, true);
        setItemOf(rgCursor, fWindow.CursorItem, 2, 3);
        // Item 1 is "Show All Cells".
        setTakeoffItem(1);
        setIndexOf(cmbAngle, fWindow.AngleItem, 0, static_cast<int>(kAngleItems.size()));
        setIndexOf(cmbGrid, fWindow.GridItem, 0, static_cast<int>(kGridItems.size()));
        setIndexOf(cmbSoundAction, fWindow.SoundItem, 0, static_cast<int>(kSoundItems.size()));
        // Must follow the new index: it sees item 0, disables the file edit and empties it.
        cbSoundActionCloseUp();
        setRubberband(1);
        break;
    // Decimal places and separator are not reset here; they keep the values that PosSaverRestoring
    // or setNumberFormat gave them.
    case spReports:
        setTextOf(edtRptTitle1, fReports.Title1, QStringLiteral("Project:"));
        setTextOf(edtRptTitle2, fReports.Title2, QStringLiteral("Location:"));
        setTextOf(edtRptTitle3, fReports.Title3, QStringLiteral("Estimator:"));
        setCheckedOf(cbOnlyShowNew, fReports.OnlyShowNew, false);
        setCheckedOf(cbStyle_2nd, fReports.Style2nd, false);
        setCheckedOf(cbCompressPDF, fReports.CompressPDF, false);
        setCheckedOf(cbPrintMetaFiles, fReports.PrintMetaFiles, false);
        setCheckedOf(cbSuppressPrintScale, fReports.SuppressPrintScale, false);
        break;
    case spStyles: {
        // Asked first because the step overwrites the user's style file. Any answer but Yes leaves
        // everything unchanged.
        if (message(fAppName, QStringLiteral("Are you sure you want to restore the styles to the installed values?"),
                    mtConfirmation, mbYesNo) != mrYes)
            break;
        const QString target = DefaultStyleSetsFile();
        QString error;
        // The name is appended without a separator, so FInstallPath has to end with one.
        QFile source(FInstallPath + StyleSetsFileName());
        bool copied = source.open(QIODevice::ReadOnly);
        if (copied) {
            const QByteArray bytes = source.readAll();
            // The steps stop at the first failure. readAll can return part of a file after an
            // error, so the error state is tested before anything is written to the target.
            copied = source.error() == QFileDevice::NoError && QDir().mkpath(QFileInfo(target).absolutePath()) &&
                     platform::AtomicWriteFile(target, bytes, &error);
        }
        if (!copied) {
            message(fAppName, QStringLiteral("Restoring the styles failed."), mtError, TMsgDlgButtons{mbOK});
            break;
        }
        // Reached only after a successful copy, so a failure leaves the edit, the remembered file
        // and the loaded list as they were. The list is exchanged even when the name is unchanged,
        // because the contents of the file are new.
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
    // currentIndex is -1 when there is no current tab, which must not be used as an index into
    // kPageHelp.
    if (page >= 0 && page < spPageCount)
        platform::ShowHelpContext(HelpFile(), kPageHelp[page]);
}

// --- showing and closing ------------------------------------------------------------------------

void TdlgAdvSetup_Base::AlignPanels()
{
    TdlgAdvBaseNP::AlignPanels();
    // Layout can be requested before the constructor has made these two controls.
    if (!aoPagerMain || !pnlButtons)
        return;
    // The pages fill the form; the buttons keep a column on the right.
    const QRect r = pnlDlgMain->rect();
    // Room for the 75 pixel buttons at x = 8 with a margin on the right. A panel 600 wide leaves
    // 508 for the pages.
    constexpr int buttonsWidth = 92;
    aoPagerMain->setGeometry(0, 0, std::max(0, r.width() - buttonsWidth), r.height());
    pnlButtons->setGeometry(std::max(0, r.width() - buttonsWidth), 0, buttonsWidth, r.height());
    // Keeps Help 34 pixels above the bottom edge, but not above y = 8 when the form is very low.
    btnHelp->move(8, std::max(8, r.height() - 34));
}

bool TdlgAdvSetup_Base::eventFilter(QObject* Watched, QEvent* Event)
{
    // A double click on the button column gives the form its designed size.
    if (Watched == pnlButtons && Event->type() == QEvent::MouseButtonDblClick)
        resize(600, 392);
    // The event is passed on in any case; the resize is an addition and does not consume the
    // double click.
    return TdlgAdvBaseNP::eventFilter(Watched, Event);
}

void TdlgAdvSetup_Base::FormShow()
{
    // A show that happens while the theme is being changed must not initialize the frame again.
    if (fThemeChanging)
        return;
    // The frame gets its settings file before initFrame, so Initialize already works with the
    // right one.
    frmStyleSet1->setINIFile(INIFile());
    initFrame();
    TdlgAdvBaseNP::FormShow();
}

// Runs its own part at the first activation only. Without the flag, returning from another window
// or a message box would jump back to Options and repeat the warning.
void TdlgAdvSetup_Base::FormActivate()
{
    TdlgAdvBaseNP::FormActivate();
    if (fActivatedSetup)
        return;
    fActivatedSetup = true;
    setActivePage(spOptions);
    StyleRules();
    // Looks at the last file applied, not at the text in the edit. This is only a warning; done is
    // what keeps the dialog open.
    if (cbStyles->isChecked() && (fInternalStyleFile.isEmpty() || !QFileInfo::exists(fInternalStyleFile)))
        message(QStringLiteral("Style File"),
                QStringLiteral("Style file location is invalid. Please find the correct location for style file."),
                mtWarning, TMsgDlgButtons{mbOK});
}

// Closes the dialog, or keeps it open by returning before the base call. The checks apply to OK on
// a visible dialog; cancelling is possible with a missing style file.
void TdlgAdvSetup_Base::done(int r)
{
    if (r == mrOk && isVisible()) {
        if (cbStyles->isChecked() && !QFileInfo::exists(edtStyleFile->text())) {
            message(QStringLiteral("Style File Error"),
                    QStringLiteral("Style file does not exist. Please correct before leaving Setup."), mtError,
                    TMsgDlgButtons{mbOK});
            return;
        }
        // OK pressed on the Styles page does not pass through pageChanged, so the changes are
        // collected here in the same way.
        if (ActivePage() == spStyles && fFrameReady) {
            FStylesChanged = FStylesChanged || frmStyleSet1->Changed();
            frmStyleSet1->ReloadList();
        }
    }
    // Holds the result while the base class closes, so a save made during that call can tell OK
    // from Cancel in PosSaverSaving. It is cleared afterwards, so later saves do not count as
    // accepted.
    fClosingResult = r;
    TdlgAdvBaseNP::done(r);
    fClosingResult = 0;
}

void TdlgAdvSetup_Base::PosSaverRestoring(TObject* Sender)
{
    TdlgAdvBaseNP::PosSaverRestoring(Sender);
    const QString section = PosSaver->IniSection();
    // The section is switched for these two values and put back afterwards; leaving it changed
    // would send the dialog's later values to the wrong section.
    PosSaver->setIniSection(kPrintPreview);
    const int places = PosSaver->restoreInteger(QStringLiteral("Decimal Places"), 2);
    // The key must stay spelled exactly like this, as PosSaverSaving writes the same one. It holds
    // the index of the decimal separator list; the defaults are 2 places and item 0.
    setNumberFormat(places, PosSaver->restoreInteger(QStringLiteral("Thousands Seperator"), 0));
    PosSaver->setIniSection(section);
}

void TdlgAdvSetup_Base::PosSaverSaving(TObject* Sender)
{
    TdlgAdvBaseNP::PosSaverSaving(Sender);
    // The number format is stored only when the dialog is closed with OK, while the base class's
    // part above is saved in either case.
    if (fClosingResult != mrOk)
        return;
    const QString section = PosSaver->IniSection();
    PosSaver->setIniSection(kPrintPreview);
    PosSaver->saveInteger(QStringLiteral("Decimal Places"), DecimalPlaces());
    PosSaver->saveInteger(QStringLiteral("Thousands Seperator"), DecimalSeparator());
    PosSaver->setIniSection(section);
}

// ---------------------------------------------------------------------------
// TdlgAdvOSSetup_V4
// ---------------------------------------------------------------------------

TdlgAdvOSSetup_V4::TdlgAdvOSSetup_V4(QWidget* parent) : TdlgAdvSetup_Base(parent)
{
    setObjectName(QStringLiteral("dlgAdvOSSetup_V4"));
    SetDialogCaption(QStringLiteral("Planquill XL Setup"));
    // Used as the caption and in the text of messages raised by the base class.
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
// The property is the opposite of the box: suppressing means "Accept Single Drawings" is not
// checked.
void TdlgAdvOSSetup_V4::setSuppressAcceptDrawing(bool v) { cbAcceptSingle->setChecked(!v); }
bool TdlgAdvOSSetup_V4::AlwaysSave() const { return rgChangedDrawings->ItemIndex() == 0; }
// Two flags describe the three items of "Changed Drawings"; "Never Save" is the case where both
// are False. False moves away from "Always Save" only, so it does not disturb a choice made by
// setShowSave.
void TdlgAdvOSSetup_V4::setAlwaysSave(bool v)
{
    if (v)
        rgChangedDrawings->setItemIndex(0);
    else if (rgChangedDrawings->ItemIndex() == 0)
        rgChangedDrawings->setItemIndex(2);
}
bool TdlgAdvOSSetup_V4::ShowSave() const { return rgChangedDrawings->ItemIndex() == 1; }
// As setAlwaysSave, for "Prompt to Save": False on item 0 or 2 changes nothing.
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
    // An exclusive group refuses to uncheck its checked button, so setUseVector(false) would have
    // no effect. With the rule lifted, both buttons may end up off, and turning it on again does
    // not select one.
    fPdfGroup->setExclusive(false);
    cbVector->setChecked(v);
    if (v)
        cbAcrobat->setChecked(false);
    fPdfGroup->setExclusive(true);
}
bool TdlgAdvOSSetup_V4::UseAcrobat() const { return cbAcrobat->isChecked(); }
// Mirrors setUseVector: True also clears the other button, False leaves it alone.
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
bool TdlgAdvOSSetup_V4::DefaultCADColor() const { return checkedOf(cbCADColor, fProject.CADColor); }
void TdlgAdvOSSetup_V4::setDefaultCADColor(bool v) { setCheckedOf(cbCADColor, fProject.CADColor, v); }
bool TdlgAdvOSSetup_V4::DefaultCADThickLines() const { return checkedOf(cbCADThick, fProject.CADThick); }
void TdlgAdvOSSetup_V4::setDefaultCADThickLines(bool v) { setCheckedOf(cbCADThick, fProject.CADThick, v); }
bool TdlgAdvOSSetup_V4::DefaultCADBonW() const { return checkedOf(cbCADBonW, fProject.CADBonW); }
void TdlgAdvOSSetup_V4::setDefaultCADBonW(bool v) { setCheckedOf(cbCADBonW, fProject.CADBonW, v); }
bool TdlgAdvOSSetup_V4::ShowSnapToolbar() const { return checkedOf(cbSnapToolbar, fWindow.SnapToolbar); }
void TdlgAdvOSSetup_V4::setShowSnapToolbar(bool v) { setCheckedOf(cbSnapToolbar, fWindow.SnapToolbar, v); }
bool TdlgAdvOSSetup_V4::ShowViewToolbar() const { return checkedOf(cbViewToolbar, fWindow.ViewToolbar); }
void TdlgAdvOSSetup_V4::setShowViewToolbar(bool v) { setCheckedOf(cbViewToolbar, fWindow.ViewToolbar, v); }
bool TdlgAdvOSSetup_V4::TakeoffSelection() const { return takeoffItem() == 2; }
// False does nothing, because the choice between the other two items belongs to setTakeoffCurrent
// and setShowAll.
void TdlgAdvOSSetup_V4::setTakeoffSelection(bool v)
{
    if (v)
        setTakeoffItem(2);
}
int TdlgAdvOSSetup_V4::CursorStyle() const { return itemOf(rgCursor, fWindow.CursorItem); }
void TdlgAdvOSSetup_V4::setCursorStyle(int v) { setItemOf(rgCursor, fWindow.CursorItem, v, 3); }
bool TdlgAdvOSSetup_V4::CursorColor() const { return itemOf(rgCursorColor, fWindow.CursorColorItem) == 1; }
// True is item 1, "Blue"; False is item 0, "Red".
void TdlgAdvOSSetup_V4::setCursorColor(bool v) { setItemOf(rgCursorColor, fWindow.CursorColorItem, v ? 1 : 0, 2); }
bool TdlgAdvOSSetup_V4::ShowLayerPanel() const { return checkedOf(cbShowLayerPanel, fWindow.ShowLayerPanel); }
void TdlgAdvOSSetup_V4::setShowLayerPanel(bool v) { setCheckedOf(cbShowLayerPanel, fWindow.ShowLayerPanel, v); }
int TdlgAdvOSSetup_V4::SnapAngle() const { return indexOf(cmbAngle, fWindow.AngleItem); }
void TdlgAdvOSSetup_V4::setSnapAngle(int v)
{
    setIndexOf(cmbAngle, fWindow.AngleItem, v, static_cast<int>(kAngleItems.size()));
}
int TdlgAdvOSSetup_V4::SnapGrid() const { return indexOf(cmbGrid, fWindow.GridItem); }
void TdlgAdvOSSetup_V4::setSnapGrid(int v) { setIndexOf(cmbGrid, fWindow.GridItem, v, static_cast<int>(kGridItems.size())); }
bool TdlgAdvOSSetup_V4::EnableAutoScroll() const { return checkedOf(cbAutoScroll, fWindow.AutoScroll); }
void TdlgAdvOSSetup_V4::setEnableAutoScroll(bool v) { setCheckedOf(cbAutoScroll, fWindow.AutoScroll, v); }
int TdlgAdvOSSetup_V4::SoundAction() const { return soundItem(); }
void TdlgAdvOSSetup_V4::setSoundAction(int v)
{
    // The index comes first, since cbSoundActionCloseUp reads it to enable the file edit and to
    // fill or empty it.
    setIndexOf(cmbSoundAction, fWindow.SoundItem, v, static_cast<int>(kSoundItems.size()));
    cbSoundActionCloseUp();
}
// A file name is reported only while "Wav File" is selected, so the other actions give an empty
// string.
QString TdlgAdvOSSetup_V4::SoundFile() const { return soundItem() == 8 ? soundEdit() : QString(); }
// The name is kept whatever the action is. setSoundAction and setSoundFile can therefore be called
// in either order: set first, the name waits in FSoundFile; set second, it goes straight to the
// edit.
void TdlgAdvOSSetup_V4::setSoundFile(const QString& v)
{
    FSoundFile = v;
    if (soundItem() == 8)
        setSoundEdit(v);
}
int TdlgAdvOSSetup_V4::RubberbandWidth() const { return aseRubberband ? aseRubberband->value() : fWindow.Rubberband; }
// Ignores a width outside 1 to 3, where setRubberband would clamp it: 5 leaves the present width
// unchanged.
void TdlgAdvOSSetup_V4::setRubberbandWidth(int v)
{
    if (v >= 1 && v <= 3)
        setRubberband(v);
}
bool TdlgAdvOSSetup_V4::EnableTrace() const { return checkedOf(cbTrace, fWindow.Trace); }
void TdlgAdvOSSetup_V4::setEnableTrace(bool v) { setCheckedOf(cbTrace, fWindow.Trace, v); }
int TdlgAdvOSSetup_V4::TraceResolution() const { return indexOf(cmbTrace, fWindow.TraceItem); }
void TdlgAdvOSSetup_V4::setTraceResolution(int v)
{
    // A value outside the list selects item 1, the middle resolution, instead of leaving the list
    // without a selection as the other list setters do.
    setIndexOf(cmbTrace, fWindow.TraceItem, v >= 0 && v <= 2 ? v : 1, static_cast<int>(kTraceItems.size()));
}
bool TdlgAdvOSSetup_V4::SuppressPrintScale() const { return checkedOf(cbSuppressPrintScale, fReports.SuppressPrintScale); }
void TdlgAdvOSSetup_V4::setSuppressPrintScale(bool v)
{
    setCheckedOf(cbSuppressPrintScale, fReports.SuppressPrintScale, v);
}
