/*
 * Runs the base of a two-page dialog, Project and Drawings: its actions, shortcuts, help mode,
 * stored settings and theme. Menu items, toolbar buttons and keys all end in ExecuteAction, which
 * either shows a help topic or runs the handler registered with the action. The constructor sets
 * up the saver callbacks, then builds the actions, then the widgets that use them. The first show
 * restores the settings and picks the page, and done() saves them once. The project controls hold
 * their own values, while the per-drawing controls write straight to the current drawing of
 * fDrawingList.
 */
#include "drawing_management/dwg_mgr_base.h"

#include "foundation/widget_helpers.h"
#include "platform/core/numbers.h"
#include "platform/ui/cursors.h"
#include "platform/ui/help.h"
#include "platform/ui/screen.h"
#include "takeoff_model/annotation.h"
#include "takeoff_model/drawing_list.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

// Name of the dynamic property that ties a widget to its help topic. SetWidgetHelpContext writes
// it and WidgetHelpContext looks for it up the parent chain.
constexpr const char* kHelpContextProperty = "pqHelpContext";

// These texts are the entry names in the settings store. Changing one makes values saved under the
// old name unreachable.
const QString kDpiKey = QStringLiteral("Last Screen Pixels per Inch");
const QString kDefaultTabKey = QStringLiteral("Default Tab");

// The caption colours of the toolbar styler per style; clNone is "none".
struct ToolbarCaptionColours {
    TTMSStyle Style;
    TColor CaptionBorder, BorderHot, Caption, CaptionHot, CaptionTo, Text, TextHot;
};

constexpr TColor kNone = platform::clNone;

// Caption colour hot and hot-to share one column.
constexpr ToolbarCaptionColours kCaptionColours[] = {
    {tsOffice2010Blue, 16181724, 16117737, 16181724, 16117737, 16181724, 5978398, 5978398},
    {tsOffice2010Silver, 15921133, 15921133, 15921133, 16250355, 15921133, 6774616, 6774616},
    {tsOffice2010Black, 10987431, 12040119, 10987431, 12040119, 10987431, 2368548, 2368548},
    {tsWindows8, kNone, kNone, 16250613, 16250613, kNone, 0, 0},
    {tsWindows10, kNone, kNone, 16250613, 16250613, kNone, 0, 0},
    {tsOffice2013White, kNone, kNone, 15987699, 15987699, kNone, 4474440, 4474440},
    {tsOffice2013Gray, kNone, kNone, 16448250, 16448250, kNone, 0, 0},
    {tsOffice2016White, kNone, kNone, 11711154, 11711154, kNone, 0, 0},
    {tsOffice2016Gray, kNone, kNone, 3552822, 3552822, kNone, 16777215, 16777215},
    {tsOffice2016Black, kNone, kNone, 16777215, 16777215, kNone, 0, 0},
    {tsOffice2019White, kNone, kNone, 16777215, 15917525, 16777215, 4474440, 4474440},
    {tsOffice2019Gray, kNone, kNone, 12106686, 9672087, 12106686, 2303013, 1974048},
    {tsOffice2019Black, 657930, kNone, 3881787, 4474440, 3881787, 16777215, 16777215},
};

TQMRAdvEdit* makeEdit(QWidget* parent, const QString& text = QString())
{
    auto* e = new TQMRAdvEdit(parent);
    e->setText(text);
    return e;
}

// The form connects its boxes to clicked, which Qt does not emit for setChecked. Setting a box
// from code therefore runs no handler, here or in the property setters.
TQMRAdvOfficeCheckBox* makeCheck(QWidget* parent, const QString& caption, bool checked)
{
    auto* c = new TQMRAdvOfficeCheckBox(parent);
    c->setText(caption);
    c->setChecked(checked);
    return c;
}

// The item of a units code in the unit radio groups (1 -> 0, 3 -> 1, 2 -> 2).
int unitsItem(int Units) { return Units == 2 ? 2 : Units == 3 ? 1 : 0; }
// Inverse of unitsItem: units 3 give item 1, and item 1 gives units 3 again. An unset item index
// of -1 falls through to units 1.
int itemUnits(int Item) { return Item == 2 ? 2 : Item == 1 ? 3 : 1; }

// Help mode is on while the screen cursor is the help cursor.
bool helpMode() { return platform::ScreenCursor() == platform::crHelp; }

} // namespace

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

TdlgAdvDwgMgr_Base::TdlgAdvDwgMgr_Base(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project/Drawing Manager"));
    setSizeGripEnabled(true); // sizeable border
    // Base of the ratio WMDpiChanged computes. FLastDPI differs from it once RestoreSettings has
    // read the resolution the settings were saved at.
    FCurrentDPI = platform::ScreenPixelsPerInch();
    FLastDPI = FCurrentDPI;
    fLastDrawing = -1;
    fLastTab = 0;

    PosSaver = new TFormPosSaver(this);
    PosSaver->setObjectName(QStringLiteral("PosSaver"));
    PosSaver->setIniSection(QStringLiteral("Drawing Manager"));
    PosSaver->setUseRegistry(false);
    // The form drives the saver itself: Restore from the first show by way of FormShow, and Save
    // from done().
    PosSaver->setHookShowClose(false);
    // The callback walks fActions when it runs, not now. It can thus be set before buildActions
    // fills the list, and it covers actions registered later through addAction.
    PosSaver->Restoring = [this](TObject*) {
        fDefaultTab = PosSaver->restoreInteger(kDefaultTabKey, 0);
        for (TAction* a : fActions) {
            const QString key = ShortcutKey(a);
            if (key.isEmpty())
                continue;
            // -1 stands for a missing entry and leaves the action's built-in key alone. A stored 0
            // is applied, so a key the user has cleared stays cleared.
            const int v = PosSaver->restoreInteger(key, -1);
            if (v != -1)
                a->setShortCut(static_cast<TShortCut>(v));
        }
        RestoreOwnSettings(*PosSaver);
    };
    PosSaver->Saving = [this](TObject*) {
        // Stored with the window rectangle, so that RestoreSettings can tell which resolution that
        // rectangle was measured in.
        PosSaver->saveInteger(kDpiKey, platform::ScreenPixelsPerInch());
        PosSaver->saveInteger(kDefaultTabKey, fDefaultTab);
        for (TAction* a : fActions) {
            // An empty key marks an action whose shortcut is not stored; the restoring side skips
            // by the same test.
            const QString key = ShortcutKey(a);
            if (!key.isEmpty())
                PosSaver->saveInteger(key, a->ShortCut());
        }
        SaveOwnSettings(*PosSaver);
    };

    ShortcutEditorDlg1 = new TAdvShortcutEditorDlg(this);
    ShortcutEditorDlg1->setCaption(QStringLiteral("Edit Keyboard Shortcuts"));
    ShortcutEditorDlg1->setINISection(QStringLiteral("Manager Shortcut Editor"));
    const auto& reserved = ReservedShortCuts();
    for (int i = 0; i < static_cast<int>(reserved.size()); ++i)
        ShortcutEditorDlg1->setUsedShortCuts(i, reserved[static_cast<std::size_t>(i)]);
    ShortcutEditorDlg1->setUsedShortCutCount(static_cast<int>(reserved.size()));
    // QMRAdvMessageDlg is created a few lines further down. The lambda captures the form and reads
    // the member when a message is due, by which time it is set.
    ShortcutEditorDlg1->OnMessageEvent = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b,
                                                int h, TMsgDlgBtn d, int& r, TObject*) {
        r = QMRAdvMessageDlg->QMRMessageDlg(c, m, t, b, h, d);
    };

    QMRAdvMessageDlg = new TQMRAdvMessageDlg(this);
    afsManager = new TAdvFormStyler(this);
    atsManager = new TQMRAdvToolBarStyler(this);
    ActionList1 = new TActionList(this);

    // The order matters: addAction needs ActionList1, and buildForm puts actOK, actCancel and
    // actHelp into its menu and toolbar and hands atsManager to the bars. The editor gets the list
    // after both.
    buildActions();
    buildForm();
    ShortcutEditorDlg1->setActionList(ActionList1);

    setMinimumSize(700, 648);
    // Hooked up after buildForm because ApplyTheme touches the File button, the tabs and the
    // toolbars. Style changes reported while fLoading is set are ignored; the explicit call at the
    // end applies the style once.
    afsManager->OnChange = [this](TObject*) {
        if (!fLoading)
            ApplyTheme(afsManager->Style());
    };
    fLoading = false;
    ApplyTheme(afsManager->Style());
}

TdlgAdvDwgMgr_Base::~TdlgAdvDwgMgr_Base()
{
    // The children outlive this part of the form: their signals must not
    // reach its handlers while they are destroyed.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // Actions are owned by the action list; forget them before it goes.
    fEntries.clear();
    fActions.clear();
}

const std::array<TShortCut, 8>& TdlgAdvDwgMgr_Base::ReservedShortCuts()
{
    using namespace platform;
    // The constructor passes these to the shortcut editor as keys already in use. The array size
    // is part of the type: when a key is removed, lower the size as well, or a zero entry remains
    // at the end.
    static const std::array<TShortCut, 8> keys = {
        static_cast<TShortCut>(VK_F1),
        static_cast<TShortCut>(scAlt | 'F'),
        static_cast<TShortCut>(scAlt | 0x73), // F4
        static_cast<TShortCut>(scCtrl | 'C'),
        static_cast<TShortCut>(scCtrl | 'S'),
        static_cast<TShortCut>(scCtrl | 'V'),
        static_cast<TShortCut>(scCtrl | 'X'),
        static_cast<TShortCut>(scCtrl | VK_NUMPAD0),
    };
    return keys;
}

// Registers an action twice: fActions serves key matching and the stored shortcuts, fEntries ties
// it to its handler and original caption. A tag outside 0 to 999 keeps its shortcut out of the
// settings, as ShortcutKey decides.
TAction* TdlgAdvDwgMgr_Base::addAction(const QString& Name, const QString& Caption, TShortCut ShortCut, int Tag,
                                       int HelpContext, std::function<void()> Handler)
{
    TAction* a = ActionList1->AddAction(Caption, ShortCut);
    a->setObjectName(Name);
    a->setTag(Tag);
    a->setHelpContext(HelpContext);
    // The form matches keys itself (ExecuteShortCut); Qt's matching would
    // run nothing for a key two actions share.
    a->setShortcutContext(Qt::WidgetShortcut);
    fActions.push_back(a);
    fEntries.push_back({a, Caption, std::move(Handler)});
    // Goes through ExecuteAction and not to the handler directly, so that help mode is tested
    // first wherever the trigger comes from.
    connect(a, &QAction::triggered, this, [this, a] { ExecuteAction(a); });
    return a;
}

void TdlgAdvDwgMgr_Base::buildActions()
{
    using namespace platform;
    // The tag -1 of OK and Cancel makes ShortcutKey return nothing, so their keys are neither
    // saved nor restored. Both handlers end in done(), which stores the settings.
    actOK = addAction("actOK", "E&xit (OK)", 0, -1, 0, [this] { done(QDialog::Accepted); });
    actCancel = addAction("actCancel", "Close (Cancel)", static_cast<TShortCut>(scAlt | 0x73), -1, 0,
                          [this] { done(QDialog::Rejected); });
    // The page is looked up when the action runs, so the topic follows the tab shown at that
    // moment.
    actHelp = addAction("actHelp", "Help", 0, 0, 0, [this] {
        platform::ShowHelpContext(fHelpFile, VisibleTab() == 1 ? FHelpContextDrawing : FHelpContextProject);
    });
    actDefault = addAction("actDefault", "Default", 0, 0, 6540, [this] { ResetToDefaultClick(); });
    actScaleDrawing = addAction("actScaleDrawing", "Scale...", static_cast<TShortCut>(scAlt | 'S'), 0, 0,
                                [this] { actScaleDrawingExecute(); });
    actScaleDrawing->setToolTip(QStringLiteral("Scale Selected Drawing"));
    // The caption also names the stored shortcut, here "Hide All Shortcut". Rewording a caption in
    // this method loses the key a user has saved for it.
    actDeleteAll = addAction("actDeleteAll", "Hide All", 0, 0, 0, [this] { actDeleteAllExecute(); });
    actDeleteAll->setToolTip(QStringLiteral("Hide all drawings w/o takeoffs"));
    actUndeleteAll = addAction("actUndeleteAll", "Show All", 0, 0, 0, [this] { actUndeleteAllExecute(); });
    actUndeleteAll->setToolTip(QStringLiteral("Show all drawings"));
}

// Creates a button that follows an action. Text, tooltip and checkability are copied once, so they
// must be set on the action beforehand. The enabled, checked and visible states are copied again
// on each changed signal.
TQMRAdvGlowButton* TdlgAdvDwgMgr_Base::addActionButton(TQMRAdvToolbar* Bar, TAction* Action)
{
    auto* b = new TQMRAdvGlowButton(Bar);
    // The mnemonic mark is dropped: "E&xit (OK)" shows as "Exit (OK)", and the button claims no
    // Alt key.
    b->setText(QString(Action->text()).remove('&'));
    b->setToolTip(Action->toolTip());
    b->setCheckable(Action->isCheckable());
    b->setChecked(Action->isChecked());
    b->setEnabled(Action->isEnabled());
    // trigger() flips a checkable action before emitting triggered, and the changed signal then
    // brings the button's own check state in line.
    connect(b, &QAbstractButton::clicked, Action, [Action] { Action->trigger(); });
    connect(Action, &QAction::changed, b, [b, Action] {
        b->setEnabled(Action->isEnabled());
        b->setChecked(Action->isChecked());
        b->setVisible(Action->isVisible());
    });
    // Gives the button its action's topic, which is what eventFilter finds when the button is
    // clicked in help mode.
    SetWidgetHelpContext(b, Action->HelpContext());
    Bar->AddButton(b);
    return b;
}

void TdlgAdvDwgMgr_Base::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    aoPagerManager = new QTabWidget(this);
    root->addWidget(aoPagerManager);

    // Pages.
    aopProject = new QWidget;
    // The pages are created without a parent; addTab gives them to the tab widget, which then owns
    // them. Other methods find them by pointer and not by tab index.
    aopDrawings = new QWidget;
    aoPagerManager->addTab(aopDrawings, QStringLiteral("Drawings"));
    aoPagerManager->addTab(aopProject, QStringLiteral("Project"));
    // Project first in page order, as VisibleTab numbers them.
    aoPagerManager->tabBar()->moveTab(1, 0);

    // File button and menu; no mnemonic (Alt+F belongs to the actions).
    asbManager = new QToolButton(this);
    asbManager->setText(QStringLiteral("File"));
    asbManager->setPopupMode(QToolButton::InstantPopup);
    apmFile = new QMenu(asbManager);
    apmFile->addAction(actOK);
    apmFile->addAction(actCancel);
    asbManager->setMenu(apmFile);
    aoPagerManager->setCornerWidget(asbManager, Qt::TopLeftCorner);

    asbHelp = new QToolButton(this);
    asbHelp->setText(QStringLiteral("?"));
    asbHelp->setToolTip(QStringLiteral("Help mode"));
    // eventFilter exempts this button, so a second click reaches asbHelpClick and ends help mode.
    connect(asbHelp, &QToolButton::clicked, this, [this] { asbHelpClick(); });
    aoPagerManager->setCornerWidget(asbHelp, Qt::TopRightCorner);

    // Toolbar panels.
    auto* projectLayout = new QVBoxLayout(aopProject);
    pnlProjectToolbars = new QWidget(aopProject);
    // The toolbar panels have no layout. ArrangeToolbars places the bars by coordinates, so the
    // panel would collapse without a height of its own.
    pnlProjectToolbars->setMinimumHeight(48);
    projectLayout->addWidget(pnlProjectToolbars);
    auto* drawingsLayout = new QVBoxLayout(aopDrawings);
    drawingsLayout->setContentsMargins(0, 0, 0, 0);
    pnlDrawingsToolbars = new QWidget(aopDrawings);
    pnlDrawingsToolbars->setMinimumHeight(48);
    drawingsLayout->addWidget(pnlDrawingsToolbars);

    // Setup toolbar and menu.
    atbSetup = new TQMRAdvToolbar(pnlProjectToolbars);
    atbSetup->setCaption(QStringLiteral("Setup"));
    atbSetup->setToolBarStyler(atsManager);
    agbSetup = new TQMRAdvGlowButton;
    agbSetup->setText(QStringLiteral("Setup"));
    apmSetup = new QMenu(this);
    mnuSetupDefault = apmSetup->addAction(QStringLiteral("Reset to Default Values"));
    connect(mnuSetupDefault, &QAction::triggered, this, [this] { ResetToDefaultClick(); });
    mnuSetupShortcuts = apmSetup->addMenu(QStringLiteral("Keyboard Shortcuts"));
    SettoTakeoffWindow1 = mnuSetupShortcuts->addAction(QStringLiteral("Set to Takeoff Window"));
    connect(SettoTakeoffWindow1, &QAction::triggered, this, [this] { SetToTakeoffWindowClick(); });
    munSetupShortcutsEdit = mnuSetupShortcuts->addAction(QStringLiteral("Edit..."));
    connect(munSetupShortcutsEdit, &QAction::triggered, this, [this] { EditShortcutsClick(); });
    mnuSetupTabDisplay = apmSetup->addMenu(QStringLiteral("Tab Display"));
    auto* tabGroup = new QActionGroup(this);
    // The position in this list is the value kept in fDefaultTab and in the settings: 0 Default, 1
    // Project, 2 Drawings. FormShow reads the same numbers, so a new entry belongs at the end.
    const QString tabNames[] = {QStringLiteral("Default"), QStringLiteral("Project"), QStringLiteral("Drawings")};
    QAction* tabItems[3] = {};
    for (int tag = 0; tag < 3; ++tag) {
        QAction* item = mnuSetupTabDisplay->addAction(tabNames[tag]);
        item->setCheckable(true);
        item->setData(tag);
        tabGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, tag] { TabDisplayClick(tag); });
        tabItems[tag] = item;
    }
    mnuTabDefault = tabItems[0];
    mnuTabProject = tabItems[1];
    mnuTabDrawings = tabItems[2];
    // The check mark is set as the menu opens, because fDefaultTab can change after the items are
    // built, when the settings are restored.
    connect(mnuSetupTabDisplay, &QMenu::aboutToShow, this, [this] { TabDisplayPopup(); });
    connect(agbSetup, &QAbstractButton::clicked, this, [this] {
        // In help mode the click is spent on the help topic and the menu stays closed.
        if (HelpModeClick(WidgetHelpContext(agbSetup)))
            return;
        apmSetup->popup(agbSetup->mapToGlobal(QPoint(0, agbSetup->height())));
    });
    atbSetup->AddButton(agbSetup);

    // This bar and atbSetup start on the Project panel, and PageChanged carries both to the panel
    // of the page shown.
    atbFinish = new TQMRAdvToolbar(pnlProjectToolbars);
    atbFinish->setShowCaption(false);
    atbFinish->setToolBarStyler(atsManager);
    agbOK = addActionButton(atbFinish, actOK);
    agbCancel = addActionButton(atbFinish, actCancel);
    agbHelp = addActionButton(atbFinish, actHelp);

    atbHidden = new TQMRAdvToolbar(pnlDrawingsToolbars);
    atbHidden->setCaption(QStringLiteral("Hidden"));
    atbHidden->setToolBarStyler(atsManager);
    atbDrawing = new TQMRAdvToolbar(pnlDrawingsToolbars);
    atbDrawing->setCaption(QStringLiteral("Drawing"));
    atbDrawing->setToolBarStyler(atsManager);

    // Project page: report lines.
    auto* projectBody = new QWidget(aopProject);
    auto* projectGrid = new QGridLayout(projectBody);
    projectLayout->addWidget(projectBody, 1);
    gbReports = new TQMRAdvGroupBox(projectBody);
    gbReports->setTitle(QStringLiteral("Reports"));
    auto* reports = new QGridLayout(gbReports);
    Edit4 = makeEdit(gbReports, QStringLiteral("Project:"));
    Edit5 = makeEdit(gbReports, QStringLiteral("Location:"));
    Edit6 = makeEdit(gbReports, QStringLiteral("Estimator:"));
    Edit1 = makeEdit(gbReports);
    Edit2 = makeEdit(gbReports);
    Edit3 = makeEdit(gbReports);
    Label1 = new QLabel(Edit4->text(), gbReports);
    Label2 = new QLabel(Edit5->text(), gbReports);
    Label3 = new QLabel(Edit6->text(), gbReports);
    const std::pair<TQMRAdvEdit*, QLabel*> captionPairs[] = {{Edit4, Label1}, {Edit5, Label2}, {Edit6, Label3}};
    TQMRAdvEdit* const values[] = {Edit1, Edit2, Edit3};
    // Each report line takes two grid rows, the caption editor above and the value below. Line i =
    // 1 uses rows 2 and 3, and the check box after the loop goes to row 6.
    for (int i = 0; i < 3; ++i) {
        auto [edit, label] = captionPairs[i];
        reports->addWidget(new QLabel(QStringLiteral("Report Line %1 Caption:").arg(i + 1), gbReports), i * 2, 0);
        reports->addWidget(edit, i * 2, 1);
        reports->addWidget(label, i * 2 + 1, 0);
        reports->addWidget(values[i], i * 2 + 1, 1);
        // Typing in a caption editor renames the label beside the value at once.
        connect(edit, &QLineEdit::textChanged, label, &QLabel::setText);
    }
    cbShowReport = makeCheck(gbReports, QStringLiteral("Show Report Title Dialog"), true);
    connect(cbShowReport, &QAbstractButton::clicked, this, [this] { cbShowReportClick(); });
    reports->addWidget(cbShowReport, 6, 0, 1, 2);
    projectGrid->addWidget(gbReports, 0, 0);

    // Project page: initial drawing settings.
    gbInitial = new TQMRAdvGroupBox(projectBody);
    gbInitial->setTitle(QStringLiteral("Initial Drawing Settings"));
    auto* initial = new QVBoxLayout(gbInitial);
    rgUnits = new TQMRAdvOfficeRadioGroup(gbInitial);
    rgUnits->setTitle(QStringLiteral("Scale Units"));
    rgUnits->setColumns(3);
    rgUnits->setItems({QStringLiteral("English Architectural"), QStringLiteral("English Engineering"),
                       QStringLiteral("Metric")});
    rgUnits->setMinimumHeight(48);
    rgUnits->OnClick = [this](TObject*) { rgUnitsClick(); };
    initial->addWidget(rgUnits);
    cbUseDualScales = makeCheck(gbInitial, QStringLiteral("Use Dual Scales"), true);
    connect(cbUseDualScales, &QAbstractButton::clicked, this, [this] { cbUseDualScalesClick(); });
    initial->addWidget(cbUseDualScales);
    rgDualScales = new TQMRAdvOfficeRadioGroup(gbInitial);
    rgDualScales->setTitle(QStringLiteral("Dual Scales"));
    rgDualScales->setColumns(2);
    rgDualScales->setItems({QStringLiteral("On"), QStringLiteral("Off")});
    rgDualScales->setMinimumHeight(48);
    rgDualScales->OnClick = [this](TObject*) { rgDualScalesClick(); };
    initial->addWidget(rgDualScales);
    gbRounding = new TQMRAdvGroupBox(gbInitial);
    gbRounding->setTitle(QStringLiteral("Rounding"));
    auto* rounding = new QHBoxLayout(gbRounding);
    rounding->addWidget(new QLabel(QStringLiteral("Length Rounding:"), gbRounding));
    cmbRounding = new TQMRAdvRoundingCombo(gbRounding);
    cmbRounding->setToolTip(QStringLiteral("Select Length Rounding"));
    cmbRounding->LoadList(1);
    rounding->addWidget(cmbRounding);
    cbRoundUp = makeCheck(gbRounding, QStringLiteral("Round Up"), false);
    connect(cbRoundUp, &QAbstractButton::clicked, this, [this] { cbRoundUpClick(); });
    rounding->addWidget(cbRoundUp);
    initial->addWidget(gbRounding);
    projectGrid->addWidget(gbInitial, 0, 1);
    // These setters need the groups and cmbRounding to exist. They also fill fUnitsIndex and
    // fDualScaleIndex, the selections put back after a click in help mode.
    setDefaultUnits(1);
    setDualScaleDefault(true);

    // Drawings page: the property panel (the subclass adds the list and more).
    pnlProperties = new QWidget(aopDrawings);
    auto* props = new QVBoxLayout(pnlProperties);
    lblScale = new QLabel(QStringLiteral("Scale:"), pnlProperties);
    props->addWidget(lblScale);
    cbDualScale = makeCheck(pnlProperties, QStringLiteral("  Dual Scale"), false);
    connect(cbDualScale, &QAbstractButton::clicked, this, [this] { cbDualScaleClick(); });
    props->addWidget(cbDualScale);
    gbRounding_Dwg = new TQMRAdvGroupBox(pnlProperties);
    gbRounding_Dwg->setTitle(QStringLiteral("Rounding"));
    auto* roundingDwg = new QHBoxLayout(gbRounding_Dwg);
    lblRounding_Dwg = new QLabel(QStringLiteral("Length Rounding:"), gbRounding_Dwg);
    roundingDwg->addWidget(lblRounding_Dwg);
    cmbRounding_Dwg = new TQMRAdvRoundingCombo(gbRounding_Dwg);
    cmbRounding_Dwg->LoadList(1);
    roundingDwg->addWidget(cmbRounding_Dwg);
    // Qt emits activated for a choice made by the user and not for changes from code, so reloading
    // the list does not write a rounding to the drawing.
    connect(cmbRounding_Dwg, QOverload<int>::of(&QComboBox::activated), this, [this] { cmbRounding_DwgCloseUp(); });
    cbRoundUp_Dwg = makeCheck(gbRounding_Dwg, QStringLiteral("Round Up"), false);
    connect(cbRoundUp_Dwg, &QAbstractButton::clicked, this, [this] { cbRoundUp_DwgClick(); });
    roundingDwg->addWidget(cbRoundUp_Dwg);
    props->addWidget(gbRounding_Dwg);
    rgUnits_Dwg = new TQMRAdvOfficeRadioGroup(pnlProperties);
    rgUnits_Dwg->setTitle(QStringLiteral("Scale Units"));
    rgUnits_Dwg->setColumns(3);
    rgUnits_Dwg->setItems({QStringLiteral("English Arch."), QStringLiteral("English Eng."), QStringLiteral("Metric")});
    rgUnits_Dwg->setMinimumHeight(48);
    rgUnits_Dwg->setItemIndex(0);
    rgUnits_Dwg->OnClick = [this](TObject*) { rgUnits_DwgClick(); };
    props->addWidget(rgUnits_Dwg);

    aoPagerManager->setCurrentWidget(aopProject);
    // Connected last, so that adding the tabs and selecting the Project page above do not run
    // PageChanged on a half-built form. showEvent makes the first call.
    connect(aoPagerManager, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

QString TdlgAdvDwgMgr_Base::INIFile() const { return PosSaver->IniName(); }
QString TdlgAdvDwgMgr_Base::INISection() const { return PosSaver->IniSection(); }
QString TdlgAdvDwgMgr_Base::RegKey() const { return PosSaver->RegKey(); }
bool TdlgAdvDwgMgr_Base::UseINI() const { return !PosSaver->UseRegistry(); }

// The saver and the shortcut editor are kept on the same store. setRegKey and setUseINI below
// follow the same rule.
void TdlgAdvDwgMgr_Base::setINIFile(const QString& Value)
{
    PosSaver->setIniName(Value);
    ShortcutEditorDlg1->setINIFile(Value);
}

// The section goes to the saver alone; the shortcut editor keeps the section set in the
// constructor, so the two do not mix their entries.
void TdlgAdvDwgMgr_Base::setINISection(const QString& Value) { PosSaver->setIniSection(Value); }

void TdlgAdvDwgMgr_Base::setRegKey(const QString& Value)
{
    PosSaver->setRegKey(Value);
    ShortcutEditorDlg1->setRegKey(Value);
}

void TdlgAdvDwgMgr_Base::setUseINI(bool Value)
{
    PosSaver->setUseRegistry(!Value);
    ShortcutEditorDlg1->setUseRegistry(!Value);
}

void TdlgAdvDwgMgr_Base::setFormFont(const TFont& f)
{
    // Kept as a member because EditShortcutsClick passes the editor a pointer to it.
    fFont = f;
    setFont(platform::FontToQFont(f));
}

QString TdlgAdvDwgMgr_Base::Job() const { return Edit1->text(); }
void TdlgAdvDwgMgr_Base::setJob(const QString& v) { Edit1->setText(v); }
QString TdlgAdvDwgMgr_Base::Location() const { return Edit2->text(); }
void TdlgAdvDwgMgr_Base::setLocation(const QString& v) { Edit2->setText(v); }
// This is the value of the third report line, whose built-in caption reads "Estimator:".
QString TdlgAdvDwgMgr_Base::Measurement() const { return Edit3->text(); }
void TdlgAdvDwgMgr_Base::setMeasurement(const QString& v) { Edit3->setText(v); }
QString TdlgAdvDwgMgr_Base::PrintCaption1() const { return Edit4->text(); }
QString TdlgAdvDwgMgr_Base::PrintCaption2() const { return Edit5->text(); }
QString TdlgAdvDwgMgr_Base::PrintCaption3() const { return Edit6->text(); }

void TdlgAdvDwgMgr_Base::setPrintCaption1(const QString& v)
{
    Edit4->setText(v);
    Label1->setText(v);
}

void TdlgAdvDwgMgr_Base::setPrintCaption2(const QString& v)
{
    Edit5->setText(v);
    Label2->setText(v);
}

void TdlgAdvDwgMgr_Base::setPrintCaption3(const QString& v)
{
    Edit6->setText(v);
    Label3->setText(v);
}

bool TdlgAdvDwgMgr_Base::ShowReportTitleDialog() const { return cbShowReport->isChecked(); }
void TdlgAdvDwgMgr_Base::setShowReportTitleDialog(bool v) { cbShowReport->setChecked(v); }

int TdlgAdvDwgMgr_Base::DefaultUnits() const { return itemUnits(rgUnits->ItemIndex()); }

// Remembered is read back from the group after the change, so it holds the selection the group
// really has.
void TdlgAdvDwgMgr_Base::unitsToItem(int Units, TQMRAdvOfficeRadioGroup* Group, int& Remembered)
{
    Group->setItemIndex(unitsItem(Units));
    Remembered = Group->ItemIndex();
}

// The units must be set before the list is loaded, because DefaultUnits() reads them from the
// group. For v = 3 the group goes to item 1 and LoadList receives 3.
void TdlgAdvDwgMgr_Base::setDefaultUnits(int v)
{
    unitsToItem(v, rgUnits, fUnitsIndex);
    cmbRounding->LoadList(DefaultUnits());
}

int TdlgAdvDwgMgr_Base::DefaultLengthRounding() const { return cmbRounding->Rounding(); }
void TdlgAdvDwgMgr_Base::setDefaultLengthRounding(int v) { cmbRounding->setRounding(v); }
bool TdlgAdvDwgMgr_Base::DefaultRoundUp() const { return cbRoundUp->isChecked(); }
void TdlgAdvDwgMgr_Base::setDefaultRoundUp(bool v) { cbRoundUp->setChecked(v); }
bool TdlgAdvDwgMgr_Base::DualScale() const { return cbUseDualScales->isChecked(); }

// Sets the enabled state itself, since setChecked does not emit clicked and cbUseDualScalesClick
// therefore does not run.
void TdlgAdvDwgMgr_Base::setUseDualScaleDefault(bool v)
{
    cbUseDualScales->setChecked(v);
    rgDualScales->setEnabled(v);
}

// The starting value for a drawing, as opposed to DualScale(), which tells whether dual scales are
// in use at all. Item 0 is "On".
bool TdlgAdvDwgMgr_Base::DualScaleDefault() const { return rgDualScales->ItemIndex() == 0; }

void TdlgAdvDwgMgr_Base::setDualScaleDefault(bool v)
{
    rgDualScales->setItemIndex(v ? 0 : 1);
    fDualScaleIndex = rgDualScales->ItemIndex();
}

// Reports false when there is no list, when the list is of another class, or when fDrawingIndex
// lies outside it.
bool TdlgAdvDwgMgr_Base::DrawingDualScale() const
{
    const auto* list = dynamic_cast<const TQMRDrawingListOS*>(fDrawingList);
    return list && fDrawingIndex >= 0 && fDrawingIndex < list->Count() && list->getDrawingDualScale(fDrawingIndex);
}

void TdlgAdvDwgMgr_Base::setDrawingIndex(int v) { fDrawingIndex = v; }

int TdlgAdvDwgMgr_Base::GetCellCount(int DrawingNo) const
{
    if (DrawingNo < 0 || DrawingNo >= static_cast<int>(fCellCounts.size()))
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return fCellCounts[static_cast<std::size_t>(DrawingNo)];
}

// An index without an entry appends the value at the end, whatever the index is, so new counts
// have to arrive in the order 0, 1, 2 to land where GetCellCount looks for them.
void TdlgAdvDwgMgr_Base::SetCellCount(int DrawingNo, int Value)
{
    if (DrawingNo >= 0 && DrawingNo < static_cast<int>(fCellCounts.size()))
        fCellCounts[static_cast<std::size_t>(DrawingNo)] = Value;
    else
        fCellCounts.push_back(Value);
}

TTMSStyle TdlgAdvDwgMgr_Base::Style() const { return afsManager->Style(); }

// Setting the style already in force does nothing. A real change reaches ApplyTheme through the
// styler's OnChange handler.
void TdlgAdvDwgMgr_Base::setStyle(TTMSStyle v)
{
    if (v != afsManager->Style())
        afsManager->setStyle(v);
}

// Returns 0 for Project and 1 for Drawings. fDefaultTab counts differently, with 1 for Project and
// 2 for Drawings, so the two must not be compared.
int TdlgAdvDwgMgr_Base::VisibleTab() const { return aoPagerManager->currentWidget() == aopDrawings ? 1 : 0; }

void TdlgAdvDwgMgr_Base::SetDialogCaption(const QString&) {}

// ---------------------------------------------------------------------------
// Actions, keys and help mode
// ---------------------------------------------------------------------------

QString TdlgAdvDwgMgr_Base::DesignCaption(const TAction* Action) const
{
    // Looks up the caption given to addAction, which stays the same if the visible text is changed
    // later. An action not registered here yields its current text, and a null one an empty
    // string.
    for (const auto& e : fEntries)
        if (e.Action == Action)
            return e.DesignCaption;
    return Action ? Action->text() : QString();
}

QString TdlgAdvDwgMgr_Base::ShortcutKey(const TAction* Action) const
{
    // An empty result means that the shortcut is not stored. Visibility counts at the moment of
    // the call, so an action hidden while saving is left out of that save. "Scale..." with tag 0
    // gives "Scale... Shortcut".
    if (!Action || !Action->Visible() || Action->Tag() < 0 || Action->Tag() > 999)
        return {};
    return DesignCaption(Action) + QStringLiteral(" Shortcut");
}

void TdlgAdvDwgMgr_Base::ExecuteAction(TAction* Action)
{
    if (helpMode()) {
        // A checkable action has been flipped by the time it arrives here, by trigger() or by
        // ExecuteShortCut. Help mode must not change it, so the flip is undone.
        if (Action->isCheckable()) {
            const QSignalBlocker block(Action);
            Action->setChecked(!Action->isChecked());
            emit Action->changed();
        }
        HelpModeClick(Action->HelpContext());
        return;
    }
    for (const auto& e : fEntries)
        if (e.Action == Action) {
            // An action may be registered without a handler; running it then does nothing.
            if (e.Handler)
                e.Handler();
            return;
        }
}

// Runs the first enabled, visible action that has the key, in order of registration. Disabled and
// hidden ones are passed over, so another action sharing the key gets its turn. True tells the
// caller that the key is used up.
bool TdlgAdvDwgMgr_Base::ExecuteShortCut(TShortCut ShortCut)
{
    // 0 means "no key". Without this test it would match the first action that has no shortcut.
    if (ShortCut == 0)
        return false;
    for (TAction* a : fActions) {
        if (a->ShortCut() != ShortCut || !a->isEnabled() || !a->isVisible())
            continue;
        // ExecuteAction expects a checkable action in its new state, as Qt delivers it with
        // triggered, so the toggle comes first.
        if (a->isCheckable())
            a->toggle();
        ExecuteAction(a);
        return true;
    }
    return false;
}

// Help mode lasts for one click: showing the topic puts the default cursor back. True tells the
// caller that the click was spent on help, and that it has to undo what the control did to itself.
bool TdlgAdvDwgMgr_Base::HelpModeClick(int Context)
{
    if (!helpMode())
        return false;
    platform::ShowHelpContext(fHelpFile, Context);
    platform::setScreenCursor(platform::crDefault);
    return true;
}

int TdlgAdvDwgMgr_Base::WidgetHelpContext(const QObject* Widget)
{
    // The nearest widget with a topic wins, so a topic set on a group box covers the controls in
    // it that have none. The result is 0 when the whole chain has none.
    for (const QObject* o = Widget; o; o = o->parent()) {
        const QVariant v = o->property(kHelpContextProperty);
        if (v.isValid())
            return v.toInt();
    }
    return 0;
}

void TdlgAdvDwgMgr_Base::SetWidgetHelpContext(QObject* Widget, int Context)
{
    Widget->setProperty(kHelpContextProperty, Context);
}

void TdlgAdvDwgMgr_Base::installHelpFilter(QWidget* Root)
{
    // Reaches the widgets that exist now. One created later needs its own call, or its clicks and
    // keys bypass the filter.
    Root->installEventFilter(this);
    for (QWidget* w : Root->findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool TdlgAdvDwgMgr_Base::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click in help mode opens the clicked control's topic and goes no
        // further: check boxes, radio items, lists and drop-downs stay as
        // they were.
        if (watched != asbHelp && helpMode() && qobject_cast<QWidget*>(watched) &&
            static_cast<QWidget*>(watched)->window() == this) {
            // Returning true drops the event, so the control neither changes nor takes the press.
            HelpModeClick(WidgetHelpContext(watched));
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The filter sees a key before the focused control does, so shortcuts also work while an
        // edit field has the focus. Plain F1 is tested first and thus wins over an action with the
        // same key.
        if (FormHelpKey(*key) || ExecuteShortCut(platform::ShortCutFromKeyEvent(*key)))
            return true;
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

bool TdlgAdvDwgMgr_Base::FormHelpKey(const QKeyEvent& Key)
{
    // F1 with Shift, Ctrl or Alt is not the help request and goes on to ExecuteShortCut, where an
    // action may use it.
    if (Key.key() != Qt::Key_F1 || (Key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The form's own help request: the topic of the page shown.
    platform::ShowHelpContext(fHelpFile, VisibleTab() == 1 ? FHelpContextDrawing : FHelpContextProject);
    return true;
}

void TdlgAdvDwgMgr_Base::keyPressEvent(QKeyEvent* e)
{
    // Tested before QDialog sees the key, since QDialog itself acts on Escape and Enter.
    if (FormHelpKey(*e) || ExecuteShortCut(platform::ShortCutFromKeyEvent(*e)))
        return;
    QDialog::keyPressEvent(e);
}

void TdlgAdvDwgMgr_Base::asbHelpClick()
{
    // Works as a switch: from the default cursor it turns help mode on, and from any other cursor
    // it goes back to the default.
    platform::setScreenCursor(platform::ScreenCursor() == platform::crDefault ? platform::crHelp
                                                                              : platform::crDefault);
}

void TdlgAdvDwgMgr_Base::SetToTakeoffWindowClick()
{
    if (!OnGetShortcut)
        return;
    // Collects pairs of an action and the name to ask for. With an empty TakeoffShortcutList each
    // action with a stored shortcut is asked for under its own object name; otherwise the list
    // decides which actions take part and under which names.
    std::vector<std::pair<TAction*, QString>> asks;
    const auto fixed = TakeoffShortcutList();
    if (fixed.empty()) {
        for (TAction* a : fActions)
            if (!ShortcutKey(a).isEmpty())
                asks.emplace_back(a, a->objectName());
    } else {
        for (const auto& [name, takeoffName] : fixed)
            for (TAction* a : fActions)
                if (a->objectName() == name)
                    asks.emplace_back(a, takeoffName);
    }
    for (const auto& [action, name] : asks) {
        int shortcut = 0;
        OnGetShortcut(name, shortcut, this);
        // 0 means that no key was supplied, and the action keeps the one it has.
        if (shortcut == 0)
            continue;
        const auto sc = static_cast<TShortCut>(shortcut);
        // Takes the key from its present holders before assigning it, so that no two actions share
        // it. If two names deliver the same key, the later one keeps it and the earlier action
        // ends up without.
        for (TAction* other : fActions)
            if (other->ShortCut() == sc)
                other->setShortCut(0);
        action->setShortCut(sc);
    }
}

void TdlgAdvDwgMgr_Base::EditShortcutsClick()
{
    // Handed over on each call, because the help file and the font can be changed after the form
    // is built.
    ShortcutEditorDlg1->setHelpFile(fHelpFile);
    ShortcutEditorDlg1->setFont(&fFont);
    ShortcutEditorDlg1->Execute();
}

void TdlgAdvDwgMgr_Base::ResetToDefaultClick()
{
    // The default values come from the owner of the form. Without a handler the command has no
    // effect.
    if (OnGetDefaults)
        OnGetDefaults(this);
}

void TdlgAdvDwgMgr_Base::TabDisplayPopup()
{
    mnuTabDefault->setChecked(fDefaultTab == 0);
    mnuTabProject->setChecked(fDefaultTab == 1);
    mnuTabDrawings->setChecked(fDefaultTab == 2);
}

// Does not switch the page now. The choice is saved with the settings and used by FormShow.
void TdlgAdvDwgMgr_Base::TabDisplayClick(int Tag) { fDefaultTab = Tag; }

// ---------------------------------------------------------------------------
// Project values
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_Base::cbShowReportClick()
{
    // clicked arrives after the box has flipped, so a click spent on help is taken back.
    // eventFilter stops mouse clicks earlier; this covers a box operated from the keyboard.
    // setChecked emits no clicked, so the handler does not call itself.
    if (HelpModeClick(WidgetHelpContext(cbShowReport)))
        cbShowReport->setChecked(!cbShowReport->isChecked());
}

void TdlgAdvDwgMgr_Base::cbRoundUpClick()
{
    if (HelpModeClick(WidgetHelpContext(cbRoundUp)))
        cbRoundUp->setChecked(!cbRoundUp->isChecked());
}

void TdlgAdvDwgMgr_Base::cbUseDualScalesClick()
{
    if (HelpModeClick(WidgetHelpContext(cbUseDualScales))) {
        cbUseDualScales->setChecked(!cbUseDualScales->isChecked());
        return;
    }
    // The On/Off choice can be changed only while dual scales are in use.
    rgDualScales->setEnabled(cbUseDualScales->isChecked());
}

void TdlgAdvDwgMgr_Base::rgUnitsClick()
{
    if (HelpModeClick(WidgetHelpContext(rgUnits))) {
        // The group already shows the new item, so the selection remembered from before the click
        // is put back.
        rgUnits->setItemIndex(fUnitsIndex);
        return;
    }
    fUnitsIndex = rgUnits->ItemIndex();
    // The choice of length roundings depends on the units, so the list is loaded anew for the
    // project default.
    cmbRounding->LoadList(itemUnits(fUnitsIndex));
}

void TdlgAdvDwgMgr_Base::rgDualScalesClick()
{
    if (HelpModeClick(WidgetHelpContext(rgDualScales))) {
        rgDualScales->setItemIndex(fDualScaleIndex);
        return;
    }
    fDualScaleIndex = rgDualScales->ItemIndex();
}

void TdlgAdvDwgMgr_Base::EnableDrawingControls(bool Value)
{
    cmbRounding_Dwg->setEnabled(Value);
    cbRoundUp_Dwg->setEnabled(Value);
    rgUnits_Dwg->setEnabled(Value);
    // Dual scale needs the project-wide setting too: with "Use Dual Scales" off the box stays
    // disabled even when Value is true.
    cbDualScale->setEnabled(Value && cbUseDualScales->isChecked());
}

// The base form's own per-drawing handlers write to the current drawing.
void TdlgAdvDwgMgr_Base::cbDualScaleClick()
{
    if (HelpModeClick(WidgetHelpContext(cbDualScale))) {
        cbDualScale->setChecked(!cbDualScale->isChecked());
        return;
    }
    // While fIgnoreLBChange is set the box may change without the drawing being written.
    if (fDrawingList && !fIgnoreLBChange)
        fDrawingList->setDualScale(cbDualScale->isChecked());
}

void TdlgAdvDwgMgr_Base::cbRoundUp_DwgClick()
{
    if (HelpModeClick(WidgetHelpContext(cbRoundUp_Dwg))) {
        cbRoundUp_Dwg->setChecked(!cbRoundUp_Dwg->isChecked());
        return;
    }
    if (fDrawingList && !fIgnoreLBChange)
        fDrawingList->setRoundUp(cbRoundUp_Dwg->isChecked());
}

void TdlgAdvDwgMgr_Base::cmbRounding_DwgCloseUp()
{
    if (fDrawingList && !fIgnoreLBChange)
        fDrawingList->setRounding(cmbRounding_Dwg->Rounding());
}

void TdlgAdvDwgMgr_Base::rgUnits_DwgClick()
{
    if (HelpModeClick(WidgetHelpContext(rgUnits_Dwg))) {
        rgUnits_Dwg->setItemIndex(fUnits_DwgIndex);
        return;
    }
    // Remembered before the test below, so that the value is right for a later help click even
    // when there is no drawing to write to.
    fUnits_DwgIndex = rgUnits_Dwg->ItemIndex();
    if (!fDrawingList || fIgnoreLBChange)
        return;
    const int units = itemUnits(fUnits_DwgIndex);
    // New units clear both scale texts and set the rounding to 0, so nothing expressed in the
    // former units is left on the drawing. The rounding list is loaded for the new units before
    // that.
    fDrawingList->setUnits(units);
    fDrawingList->setScale(QString());
    fDrawingList->setScaleY(QString());
    cmbRounding_Dwg->LoadList(units);
    fDrawingList->setRounding(0);
}

void TdlgAdvDwgMgr_Base::actUndeleteAllExecute()
{
    auto* list = dynamic_cast<TQMRDrawingListOS*>(fDrawingList);
    if (!list)
        return;
    // setHide acts on the current drawing, so the loop makes each drawing current in turn. The
    // former one has to be put back, or the list would be left standing on the last drawing.
    const int current = list->DrawingNo();
    for (int i = 0; i < list->Count(); ++i) {
        list->setDrawingNo(i);
        list->setHide(false);
    }
    list->setDrawingNo(current);
}

// ---------------------------------------------------------------------------
// Pages and toolbars
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_Base::ArrangeToolbars(const std::vector<TQMRAdvToolbar*>& Bars, QWidget* Panel)
{
    // Places the bars from left to right with a gap of one pixel. Widths of 120 and 80 give the
    // positions 1 and 122, and a third bar would start at 203.
    int left = 1;
    for (TQMRAdvToolbar* bar : Bars) {
        // isHidden is true for a bar hidden explicitly, not for one whose page is merely not
        // showing yet, so bars are placed correctly before the window appears.
        if (!bar || bar->parentWidget() != Panel || bar->isHidden())
            continue;
        bar->move(left, 1);
        left += bar->width() + 1;
    }
}

void TdlgAdvDwgMgr_Base::ArrangeProjectToolbars() { ArrangeToolbars({atbSetup, atbFinish}, pnlProjectToolbars); }

void TdlgAdvDwgMgr_Base::ArrangeDrawingsToolbars() { ArrangeToolbars({atbHidden, atbDrawing}, pnlDrawingsToolbars); }

void TdlgAdvDwgMgr_Base::PageChanged()
{
    const bool drawings = VisibleTab() == 1;
    QWidget* panel = drawings ? pnlDrawingsToolbars : pnlProjectToolbars;
    for (TQMRAdvToolbar* bar : {atbSetup, atbFinish}) {
        if (bar->parentWidget() != panel) {
            // Qt hides a widget when its parent changes. Without show() the bar would stay
            // invisible, and the arranging below would skip it.
            bar->setParent(panel);
            bar->show();
        }
    }
    if (drawings) {
        ArrangeDrawingsToolbars();
        DrawingsPageShown();
    } else {
        ArrangeProjectToolbars();
        Edit4->setFocus();
    }
    cbDualScale->setEnabled(cbUseDualScales->isChecked());
}

// ---------------------------------------------------------------------------
// Opening, settings, closing
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_Base::RestoreSettings()
{
    // With no file name or registry key set, nothing is read and the window keeps the size and
    // place it has.
    if (!hasStore())
        return;
    const int screen = platform::ScreenPixelsPerInch();
    const bool opened = PosSaver->OpenFiles();
    // The resolution is read ahead of the full restore, because the saver has to know it before it
    // handles the rectangle. Without an open store or a stored value the present screen counts.
    FLastDPI = PosSaver->IsOpen() ? PosSaver->restoreInteger(kDpiKey, screen) : screen;
    PosSaver->closeFiles(opened);
    // A stored zero or negative resolution cannot serve as a scale, so the present one is used.
    if (FLastDPI <= 0)
        FLastDPI = screen;
    // The saved rectangle is in the pixels of the screen it was saved on.
    PosSaver->setPixelsPerInch(FLastDPI);
    PosSaver->Restore();
    if (!PosSaver->FirstRestore())
        PosSaver->PlaceWindow(this);
}

bool TdlgAdvDwgMgr_Base::hasStore() const
{
    // Which name counts depends on the mode: the registry key when the registry is used, otherwise
    // the INI file name.
    return PosSaver->UseRegistry() ? !PosSaver->RegKey().isEmpty() : !PosSaver->IniName().isEmpty();
}

void TdlgAdvDwgMgr_Base::SaveSettings()
{
    if (!hasStore())
        return;
    // RestoreSettings left the saver at the resolution of the earlier save. The rectangle written
    // now is in pixels of the present screen, so the value is set again.
    PosSaver->setPixelsPerInch(platform::ScreenPixelsPerInch());
    PosSaver->Save();
}

void TdlgAdvDwgMgr_Base::RestoreOwnSettings(TQMRSaver&) {}
void TdlgAdvDwgMgr_Base::SaveOwnSettings(TQMRSaver&) {}

void TdlgAdvDwgMgr_Base::FormShow()
{
    // Has to come first, as it loads fDefaultTab. With the value 0 the page follows fLastTab,
    // where 1 means Drawings and any other value Project.
    RestoreSettings();
    QWidget* page = fDefaultTab == 1   ? aopProject
                    : fDefaultTab == 2 ? aopDrawings
                    : fLastTab == 1    ? aopDrawings
                                       : aopProject;
    // Keeps PageChanged from running here. showEvent calls it once afterwards, which also covers
    // the case where the page was already the current one and no signal would come.
    const QSignalBlocker block(aoPagerManager);
    aoPagerManager->setCurrentWidget(page);
}

void TdlgAdvDwgMgr_Base::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The setup below belongs to the first show; showing the window again restores neither
    // settings nor page.
    if (fShownOnce)
        return;
    fShownOnce = true;
    fClosed = false;
    // Done at the first show and not in the constructor, so that widgets a subclass adds in its
    // own constructor are covered as well.
    installHelpFilter(this);
    FormShow();
    PageChanged();
}

void TdlgAdvDwgMgr_Base::FormClose() { fLastDrawing = -1; }

void TdlgAdvDwgMgr_Base::closeEvent(QCloseEvent* e)
{
    // Closing is always allowed.
    e->accept();
    // For a visible dialog QDialog's handler calls reject(), which leads to done(), so closing the
    // window saves the settings just as Cancel does.
    QDialog::closeEvent(e);
}

void TdlgAdvDwgMgr_Base::done(int r)
{
    // OK, Cancel and the window's close button meet here. The flag makes the closing work run once
    // even if done() is called again.
    if (!fClosed) {
        fClosed = true;
        // Set before FormClose and SaveSettings, so that code they call already sees how the
        // dialog ended.
        setResult(r);
        FormClose();
        // A dialog that was never shown has not restored its settings, and saving it would
        // overwrite the stored ones with its starting values.
        if (fShownOnce)
            SaveSettings();
    }
    QDialog::done(r);
}

void TdlgAdvDwgMgr_Base::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (VisibleTab() == 1)
        ArrangeDrawingsToolbars();
    else
        ArrangeProjectToolbars();
}

void TdlgAdvDwgMgr_Base::WMDpiChanged(int NewDPI, const QRect& Suggested)
{
    if (NewDPI <= 0 || FCurrentDPI <= 0)
        return;
    // Ratio of the new to the present resolution. Going from 96 to 144 gives 1.5, which turns the
    // minimum size of 700 x 648 into 1050 x 972.
    const double r = static_cast<double>(NewDPI) / FCurrentDPI;
    const QSize minS = minimumSize();
    const QSize maxS = maximumSize();
    setMinimumSize(platform::RoundToInt(minS.width() * r), platform::RoundToInt(minS.height() * r));
    // QWIDGETSIZE_MAX is Qt's mark for "no limit" and must not be scaled, so the maximum is
    // touched only when both sides are limited.
    if (maxS.width() < QWIDGETSIZE_MAX && maxS.height() < QWIDGETSIZE_MAX)
        setMaximumSize(platform::RoundToInt(maxS.width() * r), platform::RoundToInt(maxS.height() * r));
    // Follows the new limits, because Qt would clamp the suggested rectangle to the old ones.
    setGeometry(platform::DeviceToLogical(Suggested));
    // The next change is measured from here; without this line the factors would add up wrongly
    // over several changes.
    FCurrentDPI = NewDPI;
}

// ---------------------------------------------------------------------------
// Theme
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_Base::ApplyTheme(TTMSStyle AStyle)
{
    // The margin also sets the button's width in the style sheet below: 100 - 8 gives a min-width
    // of 92px.
    fTabStartMargin = 100;
    // The File button takes the tab row's start (the tab widget sizes its
    // corner by the button's size hint); no menu shape.
    asbManager->setStyleSheet(QStringLiteral("QToolButton { min-width: %1px; } "
                                             "QToolButton::menu-indicator { image: none; width: 0px; }")
                                  .arg(fTabStartMargin - 8));
    // The three 2010 styles show the File button and the tabs in mixed case, the others in
    // capitals. The tabs are found by widget, so their order does not matter.
    const bool office2010 = AStyle == tsOffice2010Blue || AStyle == tsOffice2010Silver || AStyle == tsOffice2010Black;
    asbManager->setText(office2010 ? QStringLiteral("File") : QStringLiteral("FILE"));
    aoPagerManager->setTabText(aoPagerManager->indexOf(aopDrawings),
                               office2010 ? QStringLiteral("Drawings") : QStringLiteral("DRAWINGS"));
    aoPagerManager->setTabText(aoPagerManager->indexOf(aopProject),
                               office2010 ? QStringLiteral("Project") : QStringLiteral("PROJECT"));

    const bool office2013 = AStyle == tsOffice2013White || AStyle == tsOffice2013LightGray || AStyle == tsOffice2013Gray;
    fFileButtonColor = office2013 ? 0x467321 : 0xC67200;
    QPalette pal = asbManager->palette();
    pal.setColor(QPalette::Button, platform::ColorToQColor(fFileButtonColor));
    asbManager->setPalette(pal);
    fMenuSelectedTextColor = (AStyle == tsWindows8 || AStyle == tsWindows10 || AStyle == tsOffice2019White)
                                 ? platform::clWindowText
                                 : platform::clNone;

    // A style without a row in the table, such as tsOffice2013LightGray, leaves the caption
    // colours as the previous style set them.
    for (const auto& c : kCaptionColours) {
        if (c.Style != AStyle)
            continue;
        atsManager->CaptionBorderColor = c.CaptionBorder;
        atsManager->CaptionBorderColorHot = c.BorderHot;
        atsManager->CaptionColor = c.Caption;
        atsManager->CaptionColorHot = c.CaptionHot;
        atsManager->CaptionColorHotTo = c.CaptionHot;
        atsManager->CaptionColorTo = c.CaptionTo;
        atsManager->CaptionTextColor = c.Text;
        atsManager->CaptionTextColorHot = c.TextHot;
    }
    const TColor border = StyleBorderColor(AStyle);
    // The four bars get their colour directly. A toolbar added to the form has to join this list
    // to follow the theme.
    for (TQMRAdvToolbar* bar : {atbDrawing, atbHidden, atbSetup, atbFinish})
        bar->setBarColor(border);
    atsManager->BorderColor = platform::clNone;
    update();
}
