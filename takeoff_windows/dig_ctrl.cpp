// The frame of the takeoff control window: form, actions, menus, settings,
// keyboard shortcuts, context help, the close rules and the style palette.
#include "takeoff_windows/dig_ctrl.h"

#include "foundation/adv_message.h"
#include "platform/ui/cursors.h"
#include "platform/ui/graphics.h"
#include "platform/ui/help.h"
#include "platform/ui/screen.h"
#include "platform/ui/virtual_keys.h"
#include "takeoff_model/ui/colour_dialog.h"
#include "takeoff_model/ui/comment_properties.h"
#include "takeoff_model/ui/fill_style_dialog.h"
#include "takeoff_model/ui/style_legend.h"
#include "takeoff_model/ui/style_palette.h"
#include "takeoff_model/current_values.h"
#include "takeoff_model/ui/style_sets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShowEvent>
#include <QMetaObject>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

namespace {

// Virtual-key shortcut words of the actions.
constexpr TShortCut kEnter = 0x0D;
constexpr TShortCut kBackspace = 0x08;
constexpr TShortCut kNumMinus = 0x6D;
constexpr TShortCut kNumPlus = 0x6B;
constexpr TShortCut kEnd = 0x23;
// Letters must be given in upper case, because the virtual-key code of a letter is its upper-case
// character code. A lower-case 'f' is 0x66, which is the code of keypad 6.
constexpr TShortCut alt(char c) { return static_cast<TShortCut>(platform::scAlt | c); }
constexpr TShortCut ctrl(int k) { return static_cast<TShortCut>(platform::scCtrl | k); }

// The shortcuts no action may take in the shortcut editor.
constexpr std::array<TShortCut, 8> kReservedShortCuts = {
    0x70,         // F1
    alt('F'),     // Alt+F
    alt(0x73),    // Alt+F4
    ctrl('C'),    ctrl('S'), ctrl('V'), ctrl('X'),
    ctrl(0x60),   // Ctrl+numeric keypad 0
};

// The help topic of a toolbar or status bar, kept on the widget.
constexpr char kHelpContextProperty[] = "pqHelpContext";

// A style combo that asks before its list opens: a false answer keeps it
// closed (the list's drop-down event).
class TDropDownStyleCombo : public TQMRAdvStyleComboBox {
public:
    using TQMRAdvStyleComboBox::TQMRAdvStyleComboBox;
    std::function<bool()> OnDropDown;
    void showPopup() override
    {
        // Without a handler the list opens as in the base class; with one, its answer decides on
        // each attempt.
        if (!OnDropDown || OnDropDown())
            TQMRAdvStyleComboBox::showPopup();
    }
};

// The bar must already have a layout, since the label is appended to it. The bar owns the label as
// its parent.
QLabel* panelLabel(QWidget* bar)
{
    auto* l = new QLabel(bar);
    bar->layout()->addWidget(l);
    return l;
}

} // namespace

// The order of the build steps matters: the savers and dialogs come first, then the actions, then
// the form that places those actions on toolbars, then the menus, which attach to a button of the
// form. The settings are not read here; RestoreSettings does that later.
TfrmAdvDigCtrl_VB::TfrmAdvDigCtrl_VB(TQMRCustomDrawList* drawList, QWidget* parent)
    : QWidget(parent, Qt::Window), fDrawList(drawList)
{
    setObjectName(QStringLiteral("frmAdvDigCtrl_VB"));
    setWindowTitle(QStringLiteral("Digitizer Control"));
    FormPosSaver1 = new TFormPosSaver(this);
    FormPosSaver1->setRegRootKey(_CURRENT_USER);
    // The window calls Restore and Save itself, from RestoreSettings and SaveSettings, so that it
    // can decide whether there is a store and when it is used.
    FormPosSaver1->setHookShowClose(false);
    FormPosSaver1->setDefaultLeft(25);
    FormPosSaver1->setDefaultTop(100);
    FormPosSaver1->setDefaultWidth(590);
    FormPosSaver1->setDefaultHeight(411);
    FormPosSaver1->Restoring = [this](TObject*) { FormPosSaver1Restoring(); };
    FormPosSaver1->Saving = [this](TObject*) { FormPosSaver1Saving(); };
    QMRSaver3 = new TQMRSaver(this);
    QMRSaver3->setIniSection(QStringLiteral("Keyboard Shortcuts"));
    QMRSaver3->Restoring = [this](TObject*) { QMRSaver3Restoring(); };
    QMRSaver3->Saving = [this](TObject*) { QMRSaver3Saving(); };

    QMRStyleSet1 = new TQMRAdvStyleSet(this);
    QMRStyleSet1->setCaption(QStringLiteral("Style Sets"));
    QMRStyleSet1->setINISection(QStringLiteral("Styles"));
    buildStyleSetImages();
    QMRStyleSet1->setImages(&ilStyles);
    ShortcutEditorDlg1 = new TAdvShortcutEditorDlg(this);
    ShortcutEditorDlg1->setCaption(QStringLiteral("Edit Keyboard Shortcuts"));
    ShortcutEditorDlg1->setINISection(QStringLiteral("Shortcut Editor"));
    ShortcutEditorDlg1->setShowNotVisible(false);
    SelectColorDlg1 = new TSelectColorDlg(this);
    SelectColorDlg1->setCaption(QStringLiteral("Select Color"));
    SelectColorDlg1->setINISection(QStringLiteral("Color Lookup"));
    AnnotateDlg = new TQMRAdvAnnotateDlg(this);
    StyleLegendDlg = new TAdvStyleLegendDlg(this);
    StyleLegendDlg->setCaption(QStringLiteral("Style Legend"));
    StyleLegendDlg->setINISection(QStringLiteral("Style Legend"));
    StyleLegendDlg->setStyleset(QMRStyleSet1);
    // The flag is what the Style menu's check mark and the saved setting are taken from, so it has
    // to follow when the legend is closed by itself.
    StyleLegendDlg->OnDialogClose = [this](TObject*) { fShowStyleLegend = false; };

    timAutoHide = platform::CurrentTimerSource().CreateTimer();
    timAutoHide->setOnTimeout([this] { timAutoHideTimer(); });

    buildActions();
    buildForm();
    buildMenus();
    // "Selection Color..." shows the draw list's colour from the start.
    if (fDrawList)
        TfrmAdvDigCtrl_VB::SetSelectionColor(fDrawList->SelectionColor());
    // Has to come after buildActions, which creates the action. The style set puts it at the end
    // of the menus it builds.
    QMRStyleSet1->setChangeStylesAction(actChangeStyles);
    QMRStyleSet1->setSelectColorDialog(SelectColorDlg1);
    // The arguments are ignored because the style set has already stored the clicked index as its
    // current one by the time it calls this.
    QMRStyleSet1->OnStyleMenuClick = [this](int, QObject*) {
        SelectStyleIndex(QMRStyleSet1->StyleIndex());
        ShowStyleName();
    };
    ShortcutEditorDlg1->setActionList(alMain);

    // FormClose gets the result by reference and may replace it before the run ends.
    fRunner.setOnClose([this](int& r) { FormClose(r); });
    // Installed on the application so that keys and clicks on child widgets are seen before the
    // children handle them. It comes after the build steps because the filter reads the action
    // list and the docked panels.
    qApp->installEventFilter(this);
    buildLook();
}

TfrmAdvDigCtrl_VB::~TfrmAdvDigCtrl_VB()
{
    // Child widgets can still emit change signals while they are torn down; the toolbar handlers
    // test this flag and then leave the style alone.
    fDestroying = true;
    // Otherwise the application would go on calling the filter while the members it reads are
    // being destroyed.
    qApp->removeEventFilter(this);
    QMRStyleSet1->Notification(&ilStyles); // the list goes before the style set
}

void TfrmAdvDigCtrl_VB::CreateWindow()
{
    // A second call does nothing, so counts and texts are not reset under a running takeoff.
    if (fCreated)
        return;
    fCreated = true;
    // Until RestoreSettings has run, SaveSettings writes nothing, so the defaults of a fresh
    // window cannot replace stored values.
    fHaveRestored = false;
    FCurrentDPI = platform::ScreenPixelsPerInch();
    FLastDPI = FCurrentDPI;
    edtCount->setText(QStringLiteral("0"));
    edtLength->setText(QStringLiteral("0.0"));
    edtArea->setText(QStringLiteral("0.0"));
    Label4->clear();
    Label3->clear();
    fbtnBusy = false;
    if (fDrawList) {
        fDrawList->setdigCount(0);
        // The draw list knows styles just by index; the text drawn at a point is looked up in the
        // style set at the time it is needed.
        fDrawList->OnGetPointText = [this](int StyleIndex, QString& sPointText, TObject*) {
            sPointText = QMRStyleSet1->GetPointText(StyleIndex);
        };
    }
    fUseProtectedWorksheets = false;
    // Each reserved word goes into its own slot, and the count set afterwards tells the editor how
    // many slots are in use, here 8.
    for (int i = 0; i < static_cast<int>(kReservedShortCuts.size()); ++i)
        ShortcutEditorDlg1->setUsedShortCuts(i, kReservedShortCuts[static_cast<std::size_t>(i)]);
    ShortcutEditorDlg1->setUsedShortCutCount(static_cast<int>(kReservedShortCuts.size()));
}

// ---------------------------------------------------------------------------
// Form
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::buildActions()
{
    alMain = new TActionList(this);
    // One row describes one action. The slot is the address of the member pointer, so the loop
    // below can store the new action in it.
    struct Def {
        TAction** slot;
        const char* caption;
        const char* hint;
        TShortCut shortcut;
        std::function<void()> handler;
    };
    using Self = TfrmAdvDigCtrl_VB;
    // Wraps a member function as a plain callable bound to this window. A row with nullptr instead
    // gets an action that does nothing by itself when triggered.
    const auto call = [this](void (Self::*m)()) { return std::function<void()>([this, m] { (this->*m)(); }); };
    // The order of the rows is also the order of the action list, and eventFilter uses it to
    // choose between actions that share a shortcut.
    const Def defs[] = {
        {&actCloseArea_EndLine, "&Close Area/End Line", "", kEnter, call(&Self::actCloseArea_EndLineExecute)},
        {&actDeleteLast, "&Delete Last Point", "Delete last point", kBackspace, call(&Self::actDeleteLastExecute)},
        {&actDeleteAll, "Delete &All Points", "", 0, call(&Self::actDeleteAllExecute)},
        {&actResumeDrawing, "&ResumeDrawing", "", 0, nullptr},
        {&actArc, "Arc", "Draw an arc", alt('A'), call(&Self::actArcExecute)},
        {&actNegative, "Negative area or line", "Negative area or line ", kNumMinus, [this] { SetNegative(true); }},
        {&actCircle, "Circle", "Draw a circle", alt('C'), call(&Self::actCircleExecute)},
        {&actRectangle, "Rectangle", "Draw a rectangle", alt('R'), call(&Self::actRectangleExecute)},
        {&actClose, "&Close (OK)", "Close window and accept changes", ctrl(0x73), call(&Self::actCloseExecute)},
        {&actCancel, "E&xit (Cancel)", "Close window and cancel changes", alt(0x73), call(&Self::actCancelExecute)},
        {&actAnnotate, "Comment", "Add a comment to the takeoff", static_cast<TShortCut>(platform::scCtrl | platform::scAlt | 'N'),
         call(&Self::actAnnotateExecute)},
        {&actHighlight, "Highlight", "Highlight area on drawing", 0, call(&Self::actHighlightExecute)},
        {&actPositive, "Positive area or line", "Positive area or line ", kNumPlus, [this] { SetNegative(false); }},
        {&actChangeStyles, "Edit Styles", "Add/Edit/Delete Styles", 0, call(&Self::actChangeStylesExecute)},
        {&actStyleShowPalette, "Show Style Palette", "", 0, call(&Self::showPalette)},
        {&actStyleAutohidePalette, "Autohide Style Palette", "", 0, nullptr},
        {&actStopTakeoff, "Stop Takeoff", "", kEnd, call(&Self::actStopTakeoffExecute)},
        {&actSelectObject, "Select Object", "Select Object", 0, call(&Self::ToggleSelectObject)},
        {&actStyleHidePalette, "Hide Style Palette", "", 0, call(&Self::hidePalette)},
        {&actTOHelp, "Help on Takeoff Window...", "", 0, [this] { platform::ShowHelpContext(fHelpFile, fHelpContext); }},
        {&actViewTakeoffAll, "All", "", 0, call(&Self::actViewTakeoffAllExecute)},
        {&actViewTakeoffCurrent, "Current", "", 0, call(&Self::actViewTakeoffCurrentExecute)},
        {&actTOEdit, "Edit Annotation...", "", 0, call(&Self::actTOEditExecute)},
        {&actToDelSelObj, "Delete Selected Object", "", 0, call(&Self::actToDelSelObjExecute)},
        {&actToDeleteInvalid, "Delete Invalid Areas", "", 0, nullptr},
    };
    for (const Def& d : defs) {
        TAction* a = alMain->AddAction(QString::fromUtf8(d.caption), d.shortcut);
        a->setToolTip(QString::fromUtf8(d.hint));
        a->setStatusTip(QString::fromUtf8(d.hint));
        // The window shortcut context together with adding the action to the window makes the
        // shortcut work even when the toolbar or menu that shows the action is hidden.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        *d.slot = a;
        // The handler is copied because the table is local and gone by the time the action is
        // triggered.
        const std::function<void()> handler = d.handler;
        connect(a, &QAction::triggered, this, [this, a, handler] {
            // Context-help mode: any action only shows its topic.
            if (fHelpMode) {
                platform::ShowHelpContext(fHelpFile, a->HelpContext());
                // Help mode lasts for one topic: the mode and the help cursor end here, and the
                // next trigger runs the action normally.
                fHelpMode = false;
                unsetCursor();
                return;
            }
            if (handler)
                handler();
        });
    }
    // Being invisible also keeps this action out of the shortcut settings, as QMRSaver3Restoring
    // and QMRSaver3Saving skip invisible actions.
    actResumeDrawing->setVisible(false);
    // A negative tag excludes an action from the stored shortcuts, so the keys for closing and
    // cancelling are neither saved nor read back.
    actClose->setTag(-1);
    actCancel->setTag(-1);
    actNegative->setHelpContext(1450);
    actPositive->setHelpContext(1450);
    for (TAction* a : {actArc, actCircle, actRectangle, actAnnotate, actHighlight, actSelectObject,
                       actViewTakeoffAll, actViewTakeoffCurrent})
        a->setCheckable(true);
    auto* figures = new QActionGroup(this); // group 42
    // ExclusiveOptional allows the checked figure to be unchecked again, so that no figure is
    // active. The plain group used for the view actions below keeps the checked one checked when
    // it is clicked again.
    figures->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (TAction* a : {actArc, actCircle, actRectangle})
        figures->addAction(a);
    auto* marks = new QActionGroup(this); // group 43
    marks->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    marks->addAction(actAnnotate);
    marks->addAction(actHighlight);
    auto* view = new QActionGroup(this); // group 33
    view->addAction(actViewTakeoffAll);
    view->addAction(actViewTakeoffCurrent);
    actViewTakeoffAll->setChecked(true);
}

void TfrmAdvDigCtrl_VB::buildForm()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Creates a bar with four labels, writes them into the given array and returns the bar. The
    // layout has to exist before panelLabel runs, because that function adds to it.
    auto statusBar = [this](std::array<QLabel*, 4>& panels) {
        auto* bar = new QFrame(this);
        new QHBoxLayout(bar);
        for (auto& p : panels)
            p = panelLabel(bar);
        // Copies the topic number as it is now; a later change of fHelpContext does not reach the
        // bar.
        bar->setProperty(kHelpContextProperty, fHelpContext);
        return bar;
    };
    // The top bar's panels get their widths when it is resized (sbInfoResize);
    // the bar itself never holds the window wider than the user makes it.
    sbInfoBar = statusBar(sbInfo);
    sbInfoBar->layout()->setContentsMargins(0, 0, 0, 0);
    sbInfoBar->layout()->setSpacing(0);
    // The trailing stretch takes the pixels that the rounded panel widths leave over. The cast is
    // needed because QLayout itself has no addStretch.
    static_cast<QHBoxLayout*>(sbInfoBar->layout())->addStretch();
    sbInfoBar->setMinimumWidth(1);
    sbInfoBar->installEventFilter(this);
    layout->addWidget(sbInfoBar);

    auto* toolbars = new QWidget(this);
    auto* tl = new QHBoxLayout(toolbars);
    tl->setContentsMargins(0, 0, 0, 0);
    // Makes one toolbar. The topic stored as a property is what helpContextAt and helpClick look
    // up when the user asks for help on the bar.
    auto bar = [&](const char* name, const char* caption, int helpContext) {
        auto* t = new QToolBar(QString::fromUtf8(caption), toolbars);
        t->setObjectName(QString::fromUtf8(name));
        t->setProperty(kHelpContextProperty, helpContext);
        tl->addWidget(t);
        return t;
    };
    atbMenu = bar("atbMenu", "Menu", 4000);
    atbMeasurement = bar("atbMeasurement", "Measurement", 3610);
    atbScale = bar("atbScale", "Scale", 3660);
    atbTakeoff = bar("atbTakeoff", "Takeoff", 3670);
    // The two style bars share a caption and a topic because they stand in for each other:
    // SetUseStyles shows one and hides the other.
    atbStyle = bar("atbStyle", "Style", 3690);
    atbStyle_Simple = bar("atbStyle_Simple", "Style", 3690);
    atbRounding = bar("atbRounding", "Rounding", 3740);
    atbView = bar("atbView", "View", 6650);
    atbFinish = bar("atbFinish", "", 3790);
    agbMainMenu = new QToolButton(atbMenu);
    agbMainMenu->setText(QStringLiteral("Menu"));
    agbMainMenu->setPopupMode(QToolButton::InstantPopup);
    atbMenu->addWidget(agbMainMenu);
    layout->addWidget(toolbars);

    // Adds a caption and a measure box to the measurement bar. Length and area pass in their own
    // TQMRNegLabel; without one, a plain label is made.
    auto edit = [&](const QString& caption, QLabel* label = nullptr) {
        if (!label)
            label = new QLabel(caption, atbMeasurement);
        else
            label->setText(caption);
        atbMeasurement->addWidget(label);
        auto* e = new TMeasureBox(atbMeasurement);
        atbMeasurement->addWidget(e);
        return e;
    };
    edtCount = edit(QStringLiteral("Count:"));
    lblLength = new TQMRNegLabel(atbMeasurement);
    edtLength = edit(QStringLiteral("Length:"), lblLength);
    lblArea = new TQMRNegLabel(atbMeasurement);
    edtArea = edit(QStringLiteral("Area:"), lblArea);
    Label4 = new QLabel(atbScale);
    Label3 = new QLabel(atbScale);
    atbScale->addWidget(Label4);
    atbScale->addWidget(Label3);

    for (TAction* a : {actAnnotate, actHighlight})
        atbTakeoff->addAction(a);
    btnNegative = new QToolButton(atbTakeoff);
    btnNegative->setText(actNegative->text());
    btnNegative->setCheckable(true);
    connect(btnNegative, &QToolButton::clicked, this, [this] {
        // A click has already flipped the button, so it is set back to the draw list's state
        // before the action runs. setChecked does not emit clicked, so this cannot call itself
        // again. A draw list must be present.
        btnNegative->setChecked(fDrawList->Negative());
        NegativeItemAction()->trigger();
    });
    atbTakeoff->addWidget(btnNegative);
    for (TAction* a : {actResumeDrawing, actArc, actCircle, actRectangle, actDeleteLast})
        atbTakeoff->addAction(a);
    btnSelectObject = new QToolButton(atbTakeoff);
    btnSelectObject->setDefaultAction(actSelectObject);
    atbTakeoff->addWidget(btnSelectObject);

    atbStyle->addAction(actChangeStyles);
    cmbStyle = new QComboBox(atbStyle);
    atbStyle->addWidget(cmbStyle);
    // This signal also comes when code changes the index, so it just refreshes the shown name.
    // Applying the style is left to activated below, which comes from a user's choice.
    connect(cmbStyle, &QComboBox::currentIndexChanged, this, [this] {
        if (!fDestroying)
            ShowStyleName();
    });
    connect(cmbStyle, &QComboBox::activated, this, [this] {
        if (!fDestroying)
            SelectStyleFromCombo();
    });

    atbStyle_Simple->addWidget(new QLabel(QStringLiteral("Color:"), atbStyle_Simple));
    ColorBox1 = new TQMRAdvColorLookup(atbStyle_Simple);
    ColorBox1->setSelectColorDialog(SelectColorDlg1);
    atbStyle_Simple->addWidget(ColorBox1);
    ColorBox1->OnChange = [this](TObject*) {
        if (!fDestroying)
            ChangeLineColor(ColorBox1->SelectedColor());
    };
    atbStyle_Simple->addWidget(new QLabel(QStringLiteral("Point:"), atbStyle_Simple));
    cmbPointStyle = new TQMRAdvStyleComboBox(atbStyle_Simple);
    cmbPointStyle->setToolTip(QStringLiteral("Select Point Style"));
    // The position in this list is the point style number passed to ChangePointStyle, so the names
    // may not be reordered. Filling the combo before connecting keeps the first item's automatic
    // selection from changing the style.
    cmbPointStyle->addItems({QStringLiteral("Cross"), QStringLiteral("X"), QStringLiteral("Box"),
                             QStringLiteral("Circle"), QStringLiteral("Triangle"), QStringLiteral("Diamond"),
                             QStringLiteral("Box Cross"), QStringLiteral("Box X"), QStringLiteral("Circle Cross"),
                             QStringLiteral("Circle X"), QStringLiteral("Diamond Cross"), QStringLiteral("Diamond X")});
    atbStyle_Simple->addWidget(cmbPointStyle);
    connect(cmbPointStyle, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!fDestroying)
            ChangePointStyle(i);
    });
    atbStyle_Simple->addWidget(new QLabel(QStringLiteral("Line:"), atbStyle_Simple));
    auto* lineStyles = new TDropDownStyleCombo(atbStyle_Simple);
    lineStyles->OnDropDown = [this] { return cmbLineStyleDropDown(); };
    cmbLineStyle = lineStyles;
    cmbLineStyle->setToolTip(QStringLiteral("Select Line Style"));
    atbStyle_Simple->addWidget(cmbLineStyle);
    buildStyleImages();
    // The image list is shared: positions 0 to 11 match the 12 point styles, and the line styles
    // begin at 12. Adding a point style therefore means moving the second offset.
    for (auto [combo, offset] : {std::pair{cmbPointStyle, 0}, std::pair{cmbLineStyle, 12}}) {
        combo->setImageList(&ImageList1);
        combo->setImageOffset(offset);
        combo->OnDrawItem = [this, offset](TQMRAdvStyleComboBox* c, int i, const QRect& r, bool selected,
                                           QPainter& canvas) { drawStyleItem(c, offset, i, r, selected, canvas); };
    }
    // Emptying the combo reports index -1, which is no line style and is dropped here.
    connect(cmbLineStyle, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!fDestroying && i >= 0)
            ChangeLineStyle(i);
    });
    atbStyle_Simple->addWidget(new QLabel(QStringLiteral("Width:"), atbStyle_Simple));
    seWidth = new QSpinBox(atbStyle_Simple);
    // Set before the signal is connected: the spin box starts at 0 and is raised to 1 here, which
    // would otherwise count as a change of line width.
    seWidth->setRange(1, 99);
    atbStyle_Simple->addWidget(seWidth);
    connect(seWidth, &QSpinBox::valueChanged, this, [this](int v) {
        if (!fDestroying)
            ChangeLineWidth(v);
    });
    atbStyle_Simple->addWidget(new QLabel(QStringLiteral("Fill:"), atbStyle_Simple));
    FillStyleDisplay1 = new TQMRAdvFillStyleLookup(atbStyle_Simple);
    atbStyle_Simple->addWidget(FillStyleDisplay1);
    FillStyleDisplay1->OnChange = [this](TObject*) {
        if (!fDestroying)
            ChangeFillStyle(FillStyleDisplay1->SelectedFill());
    };

    atbRounding->addWidget(new QLabel(QStringLiteral("Length Rounding:"), atbRounding));
    cmbRounding = new TQMRAdvRoundingCombo(atbRounding);
    cmbRounding->setToolTip(QStringLiteral("Select Length Rounding"));
    atbRounding->addWidget(cmbRounding);
    // activated, and clicked for the check box below, come from the user. Code that sets these
    // controls has to call the handler itself, as the Round Up menu entry does.
    connect(cmbRounding, &QComboBox::activated, this, [this] { cmbRoundingChange(); });
    cbRoundUp = new QCheckBox(QStringLiteral("Round Up"), atbRounding);
    atbRounding->addWidget(cbRoundUp);
    connect(cbRoundUp, &QCheckBox::clicked, this, [this] { cbRoundUpClick(); });

    atbView->addWidget(new QLabel(QStringLiteral("Takeoff:"), atbView));
    atbView->addAction(actViewTakeoffAll);
    atbView->addAction(actViewTakeoffCurrent);
    atbFinish->addAction(actClose);
    atbFinish->addAction(actCancel);
    atbFinish->addAction(actTOHelp);

    auto* middle = new QWidget(this);
    auto* ml = new QHBoxLayout(middle);
    ml->setContentsMargins(0, 0, 0, 0);
    pnlStylePaletteDock = new QFrame(middle);
    // The dock is a narrow strip at the left edge, hidden until UpdateStylePalette or showPalette
    // shows it. The main panel beside it takes the rest of the width.
    pnlStylePaletteDock->setFixedWidth(16);
    auto* sbStyles_Show = new QToolButton(pnlStylePaletteDock);
    sbStyles_Show->setDefaultAction(actStyleShowPalette);
    sbStyles_Show->setToolButtonStyle(Qt::ToolButtonIconOnly);
    pnlStylePaletteDock->installEventFilter(this);
    pnlStylePaletteDock->hide();
    ml->addWidget(pnlStylePaletteDock);
    pnlMain = new QWidget(middle);
    ml->addWidget(pnlMain, 1);
    layout->addWidget(middle, 1);

    // The palette is a child of the window but in no layout, so it floats over the main panel.
    // showPalette gives it its place and size.
    pnlStylePalette = new QFrame(this);
    pnlStylePalette->setToolTip(QStringLiteral("Style Palette"));
    auto* pl = new QVBoxLayout(pnlStylePalette);
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("Styles"), pnlStylePalette));
    sbStyles_Hide = new QToolButton(pnlStylePalette);
    sbStyles_Hide->setDefaultAction(actStyleHidePalette);
    sbStyles_Hide->setToolButtonStyle(Qt::ToolButtonIconOnly);
    sbStyles_Hide->setFixedWidth(14);
    title->addWidget(sbStyles_Hide);
    pl->addLayout(title);
    StylePalette = new TQMRADVStylePalette(pnlStylePalette);
    pl->addWidget(StylePalette, 1);
    pnlStylePalette->hide();

    layout->addWidget(statusBar(sbDigitizer));
}

void TfrmAdvDigCtrl_VB::buildMenus()
{
    apmMain = new QMenu(this);
    agbMainMenu->setMenu(apmMain);
    // In help mode the menu only opens its topic.
    connect(apmMain, &QMenu::aboutToShow, this, [this] {
        // The menu is not on screen yet while aboutToShow runs, so closing it is queued until it
        // has opened.
        if (ShowContextHelp(4000))
            QMetaObject::invokeMethod(apmMain, &QMenu::close, Qt::QueuedConnection);
    });
    mnuEdit = apmMain->addMenu(QStringLiteral("&Edit"));
    for (TAction* a : {actCloseArea_EndLine, actDeleteLast, actDeleteAll})
        mnuEdit->addAction(a);
    // An entry of its own rather than actNegative, since NegativeItemAction picks the action to
    // run at the moment of the click.
    mnuEditNegative = mnuEdit->addAction(actNegative->text(), this, [this] { NegativeItemAction()->trigger(); });
    for (TAction* a : {actArc, actCircle, actRectangle, actAnnotate, actHighlight, actSelectObject})
        mnuEdit->addAction(a);
    connect(mnuEdit, &QMenu::aboutToShow, this, [this] { EditMenuPopup(); });
    mnuView = apmMain->addMenu(QStringLiteral("&View"));
    mnuViewTakeoff = mnuView->addMenu(QStringLiteral("&Takeoff"));
    mnuViewTakeoff->addAction(actViewTakeoffAll);
    mnuViewTakeoff->addAction(actViewTakeoffCurrent);
    // Tested each time the menu opens, so the submenu follows the current takeoff action without
    // further upkeep.
    connect(mnuView, &QMenu::aboutToShow, this,
            [this] { mnuViewTakeoff->setEnabled(isMeasuring(fTabletAction)); });

    mnuOptions = apmMain->addMenu(QStringLiteral("&Options"));
    mnuFillStyle = mnuOptions->addAction(QStringLiteral("&Fill Style ..."), this, [this] { FillStyleMenuClick(); });
    mnuLineStyle = mnuOptions->addMenu(QStringLiteral("&Line Style"));
    const char* lineStyles[] = {"&Solid", "&Dash", "D&ot", "Da&sh Dot", "Das&h Dot Dot"};
    for (int i = 0; i < 5; ++i) {
        QAction* item = mnuLineStyle->addAction(QString::fromUtf8(lineStyles[i]), this,
                                                [this, i] { LineStyleMenuClick(i); });
        item->setCheckable(true);
        item->setData(i);
    }
    connect(mnuLineStyle, &QMenu::aboutToShow, this, [this] { LineStyleMenuPopup(); });
    mnuPointStyle = mnuOptions->addMenu(QStringLiteral("&Point Style"));
    const char* pointStyles[] = {"&Cross", "&X", "&Square", "C&ircle", "&Triangle", "&Diamond"};
    // The six entries match the first six items of the toolbar's combo in order, so i means the
    // same style in both: 2 is Square here and Box there.
    for (int i = 0; i < 6; ++i) {
        // Choosing a point style here sets it, as the toolbar's combo box does.
        QAction* item = mnuPointStyle->addAction(QString::fromUtf8(pointStyles[i]), this, [this, i] {
            // The style is changed first and the controls are loaded after it, so that the toolbar
            // shows the new value.
            ChangePointStyle(i);
            LoadStyleControls();
        });
        item->setCheckable(true);
        item->setData(i);
    }
    connect(mnuPointStyle, &QMenu::aboutToShow, this, [this] { PointStyleMenuPopup(); });
    mnuRounding = mnuOptions->addMenu(QStringLiteral("Length &Rounding"));
    // The entries start without text and are also collected in mnuRoundingItems, where their
    // position is the number given to RoundingMenuClick.
    for (int i = 0; i < 8; ++i) {
        QAction* item = mnuRounding->addAction(QString(), this, [this, i] { RoundingMenuClick(i); });
        item->setCheckable(true);
        mnuRoundingItems.push_back(item);
    }
    mnuRounding->addSeparator();
    mnuRoundUp = mnuRounding->addAction(QStringLiteral("&Round Up"), this, [this] {
        // setChecked does not emit clicked, so the handler has to be called by hand once the box
        // has its new state.
        cbRoundUp->setChecked(!cbRoundUp->isChecked());
        cbRoundUpClick();
    });
    mnuRoundUp->setCheckable(true);
    connect(mnuRounding, &QMenu::aboutToShow, this, [this] { RoundingMenuPopup(); });
    mnuSelectionColor =
        mnuOptions->addAction(QStringLiteral("Selection Color..."), this, [this] { SelectionColorMenuClick(); });
    mnuEditShortcuts =
        mnuOptions->addAction(QStringLiteral("Edit Keyboard Shortcuts..."), this, [this] { EditShortcutsClick(); });
    connect(mnuOptions, &QMenu::aboutToShow, this, [this] { OptionsMenuPopup(); });

    mnuStyles = apmMain->addMenu(QStringLiteral("&Style"));
    mnuStyles->addAction(actChangeStyles);
    mnuStyleLegend = mnuStyles->addAction(QStringLiteral("Style &Legend"), this, [this] { StyleLegendClick(); });
    mnuStyleLegend->setCheckable(true);
    connect(mnuStyles, &QMenu::aboutToShow, this, [this] { mnuStyleLegend->setChecked(fShowStyleLegend); });
    // Has the same caption as the menu above, for working without style sets. Its fill entry is
    // the very action of the Options menu, so a change to it shows in both.
    mnuStyles_Simple = apmMain->addMenu(QStringLiteral("&Style"));
    mnuColor = mnuStyles_Simple->addAction(QStringLiteral("&Color ..."), this, [this] { ColorMenuClick(); });
    mnuStyles_Simple->addAction(mnuFillStyle);

    mnuHelp = apmMain->addMenu(QStringLiteral("&Help"));
    // Takes a pointer to the event member and reads it at the click. A handler assigned after the
    // menus are built is therefore still found, and an unset one is ignored.
    auto raise = [this](TNotifyEvent TfrmAdvDigCtrl_VB::*ev) {
        return [this, ev] {
            if (this->*ev)
                (this->*ev)(this);
        };
    };
    mnuHelp->addAction(QStringLiteral("&Contents..."), this, raise(&TfrmAdvDigCtrl_VB::OnHelpContents));
    mnuHelp->addAction(QStringLiteral("&Index..."), this, raise(&TfrmAdvDigCtrl_VB::OnHelpIndex));
    mnuHelp->addAction(QStringLiteral("&Digitizer Info..."), this, raise(&TfrmAdvDigCtrl_VB::OnHelpDigitizerInfo));
    mnuHelp->addAction(actTOHelp);
    mnuHelp->addAction(QStringLiteral("&About..."), this, raise(&TfrmAdvDigCtrl_VB::OnHelpAbout));

    popView = new QMenu(this);
    popView->addAction(actCloseArea_EndLine);
    popView->addAction(actDeleteLast);
    popViewNegative = popView->addAction(actNegative->text(), this, [this] { NegativeItemAction()->trigger(); });
    popView->addAction(actSelectObject);
    popViewCancel = popView->addAction(QStringLiteral("Cancel"), this, [this] { ViewPopupCancel(); });
    popView->addAction(actToDelSelObj);
    popViewMove = popView->addAction(QStringLiteral("Move"), this, [this] { ViewPopupMove(); });
    popView->addAction(actTOEdit);
    connect(popView, &QMenu::aboutToShow, this, [this] { ViewPopupPopup(); });
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

bool TfrmAdvDigCtrl_VB::AllCells() const { return actViewTakeoffAll->isChecked(); }
bool TfrmAdvDigCtrl_VB::TakeoffCurrent() const { return actViewTakeoffCurrent->isChecked(); }

double TfrmAdvDigCtrl_VB::AdjFactor() const { return fDrawList->AdjFactor(); }

// With a single scale, Y follows X: setting 2.5 stores 2.5 for both axes. With a dual scale the Y
// factor is left alone.
void TfrmAdvDigCtrl_VB::setAdjFactor(double v)
{
    fDrawList->setAdjFactor(v);
    if (!fDrawList->DualScale())
        fDrawList->setAdjFactorY(v);
}

double TfrmAdvDigCtrl_VB::AdjFactorY() const
{
    // With a single scale the X factor is returned whatever is stored for Y.
    return fDrawList->DualScale() ? fDrawList->AdjFactorY() : fDrawList->AdjFactor();
}

void TfrmAdvDigCtrl_VB::setAdjFactorY(double v)
{
    // With a single scale the value is dropped without notice; X is then the factor to set.
    if (fDrawList->DualScale())
        fDrawList->setAdjFactorY(v);
}

bool TfrmAdvDigCtrl_VB::AllowWriting() const { return QMRStyleSet1->AllowWriting(); }

void TfrmAdvDigCtrl_VB::setAllowWriting(bool v)
{
    QMRStyleSet1->setAllowWriting(v);
    // Switches nothing by itself: passing the current value makes SetUseStyles work out again
    // whether Edit Styles is enabled.
    SetUseStyles(UseStyles());
}

bool TfrmAdvDigCtrl_VB::ShareStyles() const { return QMRStyleSet1->ShareStyles(); }

void TfrmAdvDigCtrl_VB::setShareStyles(bool v)
{
    QMRStyleSet1->setShareStyles(v);
    SetUseStyles(UseStyles());
}

void TfrmAdvDigCtrl_VB::setShowStylePalette(bool v)
{
    fShowStylePalette = v;
    UpdateStylePalette();
}

void TfrmAdvDigCtrl_VB::setInternalStyleFile(const QString& v)
{
    fInternalStyleFile = v;
    // Loading is skipped when the style set already uses this file, so its sets are not read
    // again. The controls are refreshed in both cases.
    if (v != QMRStyleSet1->StyleFile()) {
        QMRStyleSet1->setStyleFile(v);
        QMRStyleSet1->LoadStyleSets();
    }
    ReloadStyles();
}

void TfrmAdvDigCtrl_VB::SetRegKey(const QString& Value)
{
    // The styles get a key of their own below the window's: for Value "A" the style set uses
    // "A\styles".
    QMRStyleSet1->setRegKey(Value + QStringLiteral("\\styles"));
    FormPosSaver1->setRegKey(Value);
}

void TfrmAdvDigCtrl_VB::SetUseStyles(bool Value)
{
    atbStyle->setVisible(Value);
    atbStyle_Simple->setVisible(!Value);
    // Private style sets can be edited freely, shared ones only when writing is allowed. Without
    // style sets the editor is disabled in any case.
    actChangeStyles->setEnabled(Value && (!QMRStyleSet1->ShareStyles() || QMRStyleSet1->AllowWriting()));
}

void TfrmAdvDigCtrl_VB::SetAllCells(bool Value)
{
    // Both actions are set, because unchecking one action of the group does not check the other.
    // setChecked does not trigger an action, so the handlers for switching the view do not run.
    actViewTakeoffAll->setChecked(Value);
    actViewTakeoffCurrent->setChecked(!Value);
}

void TfrmAdvDigCtrl_VB::SetTakeoffCurrent(bool Value)
{
    actViewTakeoffCurrent->setChecked(Value);
    actViewTakeoffAll->setChecked(!Value);
}

void TfrmAdvDigCtrl_VB::SetFirstPoint(bool) {}
void TfrmAdvDigCtrl_VB::SetLastButtonAction(int) {}
int TfrmAdvDigCtrl_VB::GetLastButtonAction() { return 0; }
bool TfrmAdvDigCtrl_VB::GetTabletOpen() { return fTabletOpen; }

void TfrmAdvDigCtrl_VB::SetTabletOpen(bool Value)
{
    fTabletOpen = Value;
    // Drawing can be resumed just while the tablet is closed.
    actResumeDrawing->setEnabled(!Value);
}

void TfrmAdvDigCtrl_VB::MoveSelectedPoint(const TQMRRealPoint&) {}
int TfrmAdvDigCtrl_VB::OpenTabletContext() { return 1; }
int TfrmAdvDigCtrl_VB::EnableCapture(bool) { return 0; }
void TfrmAdvDigCtrl_VB::SetCursorPosition(double X, double Y) { fDrawList->SetCursor(X, Y); }

bool TfrmAdvDigCtrl_VB::getHidden(int iDwg)
{
    auto* vb = vbList();
    // Without a list to ask, a drawing counts as not hidden.
    return vb && vb->getHidden(iDwg);
}

// Savers and dialogs share one file but keep separate sections. A new component with settings has
// to be added here and in SetUseRegistry. A name that is not empty also makes hasSettingsStore
// true.
void TfrmAdvDigCtrl_VB::SetINIFile(const QString& Value)
{
    FormPosSaver1->setIniName(Value);
    QMRSaver3->setIniName(Value);
    AnnotateDlg->setINIFile(Value);
    QMRStyleSet1->setINIFile(Value);
    StyleLegendDlg->setINIFile(Value);
    ShortcutEditorDlg1->setINIFile(Value);
    SelectColorDlg1->setINIFile(Value);
}

void TfrmAdvDigCtrl_VB::SetUseRegistry(bool Value)
{
    FormPosSaver1->setUseRegistry(Value);
    QMRSaver3->setUseRegistry(Value);
    AnnotateDlg->setUseRegistry(Value);
    QMRStyleSet1->setUseRegistry(Value);
    StyleLegendDlg->setUseRegistry(Value);
    ShortcutEditorDlg1->setUseRegistry(Value);
    SelectColorDlg1->setUseRegistry(Value);
}

// Affects the window's own settings alone; the dialogs with a section got theirs in the
// constructor.
void TfrmAdvDigCtrl_VB::SetINISection(const QString& Value) { FormPosSaver1->setIniSection(Value); }

void TfrmAdvDigCtrl_VB::SetFont(const QFont& Value) { setFont(Value); }

void TfrmAdvDigCtrl_VB::ClearStyleChecks(QMenu* theMenu)
{
    if (!theMenu)
        return;
    for (QAction* a : theMenu->actions())
        a->setChecked(false);
}

// ---------------------------------------------------------------------------
// Modal run and closing
// ---------------------------------------------------------------------------

int TfrmAdvDigCtrl_VB::ShowTakeoff()
{
    // The window is prepared before the runner starts; FormClose then runs as the runner's close
    // callback.
    PrepareWindow();
    return fRunner.Run();
}

void TfrmAdvDigCtrl_VB::FormClose(int& Result)
{
    // Saved first, because closing the legend below could clear fShowStyleLegend through
    // OnDialogClose, and the legend would then be stored as not shown.
    SaveSettings();
    // Three results are folded into 2, so the code below has one value to test for an end without
    // finishing the capture.
    if (Result == 0 || Result == 2 || Result == 3)
        Result = 2;
    // Finishing the capture may set a modal result, which then wins. If the result is 1 and the
    // runner still holds 0 afterwards, 1 is kept.
    if (GetTabletOpen() && Result != 2) {
        FinishCapture();
        Result = fRunner.ModalResult() != 0 ? fRunner.ModalResult() : Result;
    }
    if (StyleLegendDlg->LegendVisible())
        StyleLegendDlg->StyleLegendClose();
    fTabletAction = taNone;
    // A pending auto-hide step would otherwise still work on the palette after the window has
    // closed.
    timAutoHide->Stop();
}

void TfrmAdvDigCtrl_VB::hideEvent(QHideEvent* event)
{
    if (StyleLegendDlg->LegendVisible())
        StyleLegendDlg->StyleLegendHide();
    QWidget::hideEvent(event);
}

TQMRCustomCellList* TfrmAdvDigCtrl_VB::legendCells() const
{
    // Needs a draw list, but copes with one that has no drawing list: the null result makes
    // openStyleLegend do nothing.
    TQMRCustomDrawingList* drawings = fDrawList->DrawingList();
    return drawings ? drawings->celllist() : nullptr;
}

void TfrmAdvDigCtrl_VB::openStyleLegend()
{
    if (TQMRCustomCellList* cells = legendCells())
        StyleLegendDlg->StyleLegendOpen(cells, pnlMain);
}

void TfrmAdvDigCtrl_VB::closeEvent(QCloseEvent* event)
{
    // Qt must not close the window by itself. The request goes to the runner, so closing with the
    // title bar passes through FormClose too.
    event->ignore();
    fRunner.CloseRequested();
}

void TfrmAdvDigCtrl_VB::sbInfoResize()
{
    // The panels take 3, 2, 2 and 3 tenths. A bar 605 wide gives a tenth of 60 and panels of 180,
    // 120, 120 and 180; the 5 left over go to the stretch.
    const int tenth = sbInfoBar->width() / 10;
    for (int i = 0; i < 4; ++i)
        sbInfo[static_cast<std::size_t>(i)]->setFixedWidth((i == 0 || i == 3 ? 3 : 2) * tenth);
}

int TfrmAdvDigCtrl_VB::helpContextAt(const QWidget* w) const
{
    // Climbs from the widget towards the window and takes the first topic found, so a combo on the
    // rounding bar gives 3740. If no parent has one, the window's own topic is used.
    for (; w && w != this; w = w->parentWidget()) {
        const QVariant v = w->property(kHelpContextProperty);
        if (v.isValid())
            return v.toInt();
    }
    return fHelpContext;
}

bool TfrmAdvDigCtrl_VB::helpClick(QWidget* w, QEvent* event)
{
    // A combo box opens its topic instead of its list: by a click or by
    // the drop-down keys.
    QComboBox* combo = qobject_cast<QComboBox*>(w);
    if (!combo && w->parentWidget())
        combo = qobject_cast<QComboBox*>(w->parentWidget()); // its edit field
    if (combo) {
        bool dropDown = event->type() == QEvent::MouseButtonPress;
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            dropDown = k->key() == Qt::Key_F4 ||
                       ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && k->modifiers().testFlag(Qt::AltModifier));
        }
        // Returning true swallows the event, so the list stays closed. Other keys return false and
        // leave help mode on for the next click.
        return dropDown && ShowContextHelp(helpContextAt(combo));
    }
    // A click on a toolbar or a status bar (or on a label or box on one,
    // which passes the click on) opens the bar's topic.
    if (event->type() != QEvent::MouseButtonPress || !w->property(kHelpContextProperty).isValid())
        return false;
    return ShowContextHelp(w->property(kHelpContextProperty).toInt());
}

bool TfrmAdvDigCtrl_VB::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlStylePaletteDock && event->type() == QEvent::Enter) {
        PaletteDockEntered();
        return false;
    }
    if (watched == sbInfoBar && event->type() == QEvent::Resize) {
        sbInfoResize();
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter sits on the application, so events of dialogs and other windows arrive here as
    // well and must pass unchanged.
    if (!w || w->window() != this)
        return false;
    // Tested before the shortcut code, so that a drop-down key pressed in help mode opens a topic
    // even when it is also a shortcut.
    if (fHelpMode && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) &&
        helpClick(w, event))
        return true;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return true; // Escape never ends or cancels a takeoff
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        // A shortcut held by several actions goes to the first of them in list
        // order (Qt would fire none of them).
        const TShortCut word = platform::ShortCutFromKeyEvent(*static_cast<QKeyEvent*>(event));
        // The key event gives no shortcut word. Going on would match the actions without a
        // shortcut, whose word is also 0.
        if (word == 0)
            return false;
        TAction* first = nullptr;
        int holders = 0;
        for (TAction* a : alMain->Actions()) {
            if (a->ShortCut() == word) {
                ++holders;
                if (!first)
                    first = a;
            }
        }
        // With one holder or none, Qt's own shortcut handling works and is left to do so.
        if (holders < 2)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override tells Qt to deliver the key as an ordinary key press instead
            // of a shortcut. That press comes through this filter next and triggers the action
            // below.
            event->accept();
            return false;
        }
        // If the first holder is disabled the key is still consumed; a later holder does not take
        // its place.
        if (first->isEnabled())
            first->trigger();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Settings and shortcuts
// ---------------------------------------------------------------------------

bool TfrmAdvDigCtrl_VB::hasSettingsStore() const
{
    // Either the registry or a named INI file will do. Restoring and saving both depend on this
    // test.
    return FormPosSaver1->UseRegistry() || !FormPosSaver1->IniName().isEmpty();
}

void TfrmAdvDigCtrl_VB::RestoreSettings()
{
    // A window whose owner named no store keeps the defaults.
    if (hasSettingsStore()) {
        // The store keeps device pixels of the screen named by "Last Screen
        // Pixels per Inch"; the window scales them once, when it is shown.
        FormPosSaver1->setPixelsPerInch(platform::ScreenPixelsPerInch());
        // Runs FormPosSaver1Restoring, which reads FLastDPI; placeOnShow needs that value to scale
        // the restored rectangle.
        FormPosSaver1->Restore();
        QMRSaver3->Restore();
        fPlacementPending = true;
    }
    // Set even without a store; SaveSettings tests for the store separately.
    fHaveRestored = true;
}

void TfrmAdvDigCtrl_VB::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window
    // returns, and must not move the window.
    if (!event->spontaneous() && fPlacementPending)
        placeOnShow();
}

void TfrmAdvDigCtrl_VB::placeOnShow()
{
    // Once after each restore: later shows keep where the user left the window.
    fPlacementPending = false;
    const int dpi = platform::ScreenPixelsPerInch();
    // Scales a rectangle saved at another pixel density. Saved at 96 and shown at 144, f is 1.5,
    // so a left edge of 100 becomes 150 and a width of 590 becomes 885.
    if (FLastDPI > 0 && FLastDPI != dpi) {
        const TPlacementRect r = FormPosSaver1->WindowPlacement().rcNormalPosition;
        const double f = static_cast<double>(dpi) / FLastDPI;
        const auto scaled = [f](int v) { return platform::RoundToInt(v * f); };
        FormPosSaver1->SetWindowPosition(QPoint(scaled(r.Left), scaled(r.Top)));
        FormPosSaver1->setWindowSize(QSize(scaled(r.Width()), scaled(r.Height())));
        // Without this a later placement would scale the same rectangle again.
        FLastDPI = dpi; // scaled for this screen now
    }
    FormPosSaver1->PlaceWindow(this);
}

void TfrmAdvDigCtrl_VB::SaveSettings()
{
    // Writing before a restore would replace the stored values with defaults.
    if (!fHaveRestored || !hasSettingsStore())
        return;
    FormPosSaver1->setPixelsPerInch(platform::ScreenPixelsPerInch());
    FormPosSaver1->Save();
    QMRSaver3->Save();
}

void TfrmAdvDigCtrl_VB::FormPosSaver1Restoring()
{
    auto* s = FormPosSaver1;
    // The default is the present density, so a store without this value leads to no scaling.
    FLastDPI = s->restoreInteger(QStringLiteral("Last Screen Pixels per Inch"), platform::ScreenPixelsPerInch());
    fCompressPDF = s->restoreBool(QStringLiteral("Compress PDF Files"), false);
    fPrintStyle_2nd = s->restoreBool(QStringLiteral("Print Styles 2nd Page"), false);
    // Has to be read before Allow Writing, whose default is the opposite of it: private styles may
    // be written unless the store says otherwise, shared ones may not.
    setShareStyles(s->restoreBool(QStringLiteral("Share Styles"), false));
    setAllowWriting(s->restoreBool(QStringLiteral("Allow Writing"), !ShareStyles()));
    // Sets the field directly rather than through setShowStylePalette, so the palette is not
    // updated in the middle of restoring.
    fShowStylePalette = s->restoreBool(QStringLiteral("Show Style Panel"), false);
    fAutoHideStylePalette = s->restoreBool(QStringLiteral("Auto Hide Style Palette"), true);
    fShowStyleLegend = s->restoreBool(QStringLiteral("Show Style Legend"), false);
    FatbRoundingVisible = s->restoreBool(QStringLiteral("Show Rounding Toolbar"), false);
    SetAllCells(s->restoreBool(QStringLiteral("Show All Takeoffs"), true));
    SetSelectionColor(static_cast<TColor>(s->restoreInteger(QStringLiteral("Selection Color"), 16776960)));
    fPrintMetaFiles = false;
}

// The value names must match those in FormPosSaver1Restoring letter for letter, or a setting falls
// back to its default at the next start. A draw list is needed for the selection color.
void TfrmAdvDigCtrl_VB::FormPosSaver1Saving()
{
    auto* s = FormPosSaver1;
    s->saveInteger(QStringLiteral("Last Screen Pixels per Inch"), platform::ScreenPixelsPerInch());
    s->saveBool(QStringLiteral("Share Styles"), QMRStyleSet1->ShareStyles());
    s->saveBool(QStringLiteral("Allow Writing"), QMRStyleSet1->AllowWriting());
    s->saveBool(QStringLiteral("Show Style Panel"), fShowStylePalette);
    s->saveBool(QStringLiteral("Auto Hide Style Palette"), fAutoHideStylePalette);
    s->saveBool(QStringLiteral("Show Style Legend"), fShowStyleLegend);
    s->saveBool(QStringLiteral("Show Rounding Toolbar"), FatbRoundingVisible);
    s->saveBool(QStringLiteral("Show All Takeoffs"), actViewTakeoffAll->isChecked());
    s->saveBool(QStringLiteral("Compress PDF Files"), fCompressPDF);
    s->saveBool(QStringLiteral("Print Styles 2nd Page"), fPrintStyle_2nd);
    s->saveInteger(QStringLiteral("Selection Color"), static_cast<int>(fDrawList->SelectionColor()));
}

void TfrmAdvDigCtrl_VB::SavePrintSettings()
{
    // Only the two print values: the store's plain save with a handler of its own.
    const TNotifyEvent keep = FormPosSaver1->Saving;
    FormPosSaver1->Saving = [this](TObject*) {
        FormPosSaver1->saveBool(QStringLiteral("Print Meta Files"), fPrintMetaFiles);
        FormPosSaver1->saveBool(QStringLiteral("Print Styles 2nd Page"), fPrintStyle_2nd);
    };
    // The qualified call skips the form saver's own Save and with it the window placement. The
    // handler put in place above supplies the values.
    FormPosSaver1->TQMRSaver::Save();
    // Without putting the handler back, the next SaveSettings would write the two print values
    // instead of the full set.
    FormPosSaver1->Saving = keep;
}

void TfrmAdvDigCtrl_VB::QMRSaver3Restoring()
{
    for (TAction* a : alMain->Actions()) {
        if (a->Tag() < 0 || a->Tag() > 999 || !a->isVisible())
            continue;
        // The action's caption is part of the name, as in "Arc Shortcut", so changing a caption
        // loses the key stored for it. -1 stands for nothing stored, while a stored 0 removes the
        // default shortcut.
        const int v = QMRSaver3->restoreInteger(a->Caption() + QStringLiteral(" Shortcut"), -1);
        if (v != -1)
            a->setShortCut(static_cast<TShortCut>(v));
    }
}

void TfrmAdvDigCtrl_VB::QMRSaver3Saving()
{
    for (TAction* a : alMain->Actions()) {
        // The same test as in QMRSaver3Restoring; the two have to agree on which actions take
        // part.
        if (a->Tag() < 0 || a->Tag() > 999 || !a->isVisible())
            continue;
        QMRSaver3->saveInteger(a->Caption() + QStringLiteral(" Shortcut"), a->ShortCut());
    }
}

void TfrmAdvDigCtrl_VB::EditShortcutsClick()
{
    // fbtnBusy keeps a second command from starting while the editor is open. Shortcuts are also
    // not edited while objects are being selected.
    if (fbtnBusy || actSelectObject->isChecked())
        return;
    fbtnBusy = true;
    ShortcutEditorDlg1->setHelpFile(fHelpFile);
    // The editor shows in the window's font (kept here while it is set).
    fEditorFont = platform::FontOfQFont(font());
    ShortcutEditorDlg1->setFont(&fEditorFont);
    ShortcutEditorDlg1->Execute();
    fbtnBusy = false;
}

// ---------------------------------------------------------------------------
// Context help
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::ToggleHelpMode()
{
    // A second call before any topic is opened leaves help mode again and restores the normal
    // cursor.
    fHelpMode = !fHelpMode;
    if (fHelpMode)
        setCursor(platform::CursorById(platform::crHelp));
    else
        unsetCursor();
}

bool TfrmAdvDigCtrl_VB::ShowContextHelp(int HelpContext)
{
    // Callers take false as a sign to go on with their normal work. True means that a topic was
    // opened and the click or key is used up.
    if (!fHelpMode)
        return false;
    platform::ShowHelpContext(fHelpFile, HelpContext);
    fHelpMode = false;
    unsetCursor();
    return true;
}

// ---------------------------------------------------------------------------
// Style palette
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::UpdateStylePalette()
{
    const TTabletAction dl = fDrawList->TabletAction();
    // The range test relies on taCount to taArea standing next to each other in the enumeration,
    // with the measuring actions between them.
    const bool dock = fShowStylePalette && UseStyles() && dl >= taCount && dl <= taArea;
    pnlStylePaletteDock->setVisible(dock);
    // With auto-hide on, just the dock strip stays visible, and the palette waits until the
    // pointer enters it.
    if (!dock || fAutoHideStylePalette)
        pnlStylePalette->hide();
    else
        showPalette();
}

void TfrmAdvDigCtrl_VB::showPalette()
{
    // A running auto-hide would go on shrinking the palette that is being shown.
    timAutoHide->Stop();
    pnlStylePaletteDock->show();
    // Leaves room for a vertical scroll bar beside the styles: with a bar of 17 and a style width
    // of 120 the palette is 137 wide. Setting it each time also undoes the narrowing done by
    // auto-hide.
    const int width = qApp->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + QMRStyleSet1->StylePaletteWidth();
    pnlStylePalette->setFixedWidth(width);
    StylePalette->setFixedWidth(width);
    // The dock sits inside another widget, so its corner is converted to window coordinates. The
    // palette then covers the dock and, once raised, the main panel.
    const QPoint at = pnlStylePaletteDock->mapTo(this, QPoint(0, 0));
    pnlStylePalette->move(at);
    pnlStylePalette->setFixedHeight(pnlStylePaletteDock->height());
    pnlStylePalette->show();
    pnlStylePalette->raise();
}

void TfrmAdvDigCtrl_VB::hidePalette()
{
    // The pointer is over the dock now: do not show the palette again at once.
    fPaletteDockTag = 1;
    pnlStylePalette->hide();
}

void TfrmAdvDigCtrl_VB::PaletteDockEntered()
{
    if (fAutoHideStylePalette && fPaletteDockTag == 0) {
        pnlStylePalette->hide();
        showPalette();
    }
    fPaletteDockTag = 0;
}

void TfrmAdvDigCtrl_VB::StartPaletteAutoHide()
{
    if (pnlStylePalette->isHidden())
        return;
    timAutoHide->Stop();
    // The palette shrinks to the width of its hide button in 16 steps. With a palette of 174 and a
    // button of 14, each step takes (174 - 14) / 16 = 10.
    fWidthDelta = (StylePalette->width() - sbStyles_Hide->width()) / 16;
    // The first step waits longer, 2000 against 30 for those that follow, so the palette stays
    // readable for a while before it slides away.
    timAutoHide->Start(2000, true);
}

void TfrmAdvDigCtrl_VB::timAutoHideTimer()
{
    timAutoHide->Stop();
    const int width = pnlStylePalette->width() - fWidthDelta;
    pnlStylePalette->setFixedWidth(std::max(0, width));
    // Hides the palette once little more than the button is left: from 174 in steps of 10, the
    // sixteenth step gives 14, which is below 15. A step of 0, from a very narrow palette, hides
    // it at once, as the timer would otherwise restart forever.
    if (width < sbStyles_Hide->width() + 1 || fWidthDelta <= 0)
        pnlStylePalette->hide();
    else
        timAutoHide->Start(30, true);
}
