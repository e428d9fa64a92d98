// The frame of the on-screen takeoff window: its actions, toolbars, menus,
// snap lists, status panels, cursors, view buttons, settings, keys and the
// close and cancel commands.
#include "takeoff_windows/os_takeoff_base.h"

#include "drawing_management/save_drawing.h"
#include "drawings/ui/custom_viewer.h"
#include "foundation/adv_message.h"
#include "platform/core/paths.h"
#include "platform/ui/virtual_keys.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QMetaObject>

namespace {

// The character code becomes the key part next to the modifier bits, so callers pass capitals: 'S'
// gives 83, while 's' would give 115, a different key code.
constexpr TShortCut ctrlAlt(char c) { return static_cast<TShortCut>(platform::scCtrl | platform::scAlt | c); }
constexpr TShortCut alt(char c) { return static_cast<TShortCut>(platform::scAlt | c); }
constexpr TShortCut ctrl(char c) { return static_cast<TShortCut>(platform::scCtrl | c); }

// The bar creates the button for the action and owns it. The cast hands that button back, or null
// when the bar shows the action with another kind of widget.
QToolButton* toolButton(QToolBar* bar, QAction* action)
{
    bar->addAction(action);
    return qobject_cast<QToolButton*>(bar->widgetForAction(action));
}

} // namespace

// The build order matters: the actions come first because the bars and menus are filled with them,
// and SetUnits comes after the menus because it writes both the grid list and the texts of the
// grid menu items. fDrawListOS is the same object the base receives, kept here under its own type.
TfrmAdvOSTakeoff_Base::TfrmAdvOSTakeoff_Base(TQMRAdvDrawListOS* drawList, QWidget* parent)
    : TfrmAdvDigCtrl_VB(drawList, parent), fDrawListOS(drawList)
{
    setObjectName(QStringLiteral("frmAdvOSTakeoff_Base"));
    setWindowTitle(QStringLiteral("Plaanquill XL Takeoff Window"));
    setMinimumSize(640, 480);
    fHelpContext = 3500;
    fMoveDelta = 10.0;
    FormPosSaver1->setRegKey(QStringLiteral("software\\quorvane\\PlanquillXL"));
    // Each handler runs the base step by its qualified name and then this class's own, which does
    // not call the base itself. Without the first call the base's part would be skipped.
    FormPosSaver1->Restoring = [this](TObject*) {
        TfrmAdvDigCtrl_VB::FormPosSaver1Restoring();
        FormPosSaver1Restoring();
    };
    FormPosSaver1->Saving = [this](TObject*) {
        TfrmAdvDigCtrl_VB::FormPosSaver1Saving();
        FormPosSaver1Saving();
    };
    // When the result is 3 and the scale was not possible, FormClose still runs but cannot change
    // the result, as 3 is put back afterwards. The flag is cleared before the call, so it counts
    // for one close only.
    fRunner.setOnClose([this](int& r) {
        const bool notPossible = r == 3 && fScaleNotPossible;
        fScaleNotPossible = false;
        FormClose(r);
        if (notPossible)
            r = 3;
    });
    timDraw = platform::CurrentTimerSource().CreateTimer();
    timDraw->setOnTimeout([this] { timDrawTimer(); });

    buildOSActions();
    buildOSForm();
    buildOSMenus();
    actResumeDrawing->setVisible(false);
    // The rubber band asks here for the screen position of a drawing point. Both callbacks read
    // fSelectedViewer when they are called, so they follow a change of viewer; with none selected
    // the point stays unchanged and no canvas is notified.
    QMRRubberband.OnGetScaledPoint = [this](double X, double Y, TPoint& P, TObject*) {
        if (fSelectedViewer)
            P = fSelectedViewer->PointDrawingToScreen(MakeRealPoint(X, Y));
    };
    QMRRubberband.OnCanvasChanged = [this](const QRect& r, TObject*) {
        if (fSelectedViewer)
            fSelectedViewer->CanvasChanged(r);
    };
    // Fills the grid list, which buildOSForm leaves empty. fLoading is cleared only after this, as
    // the handlers of the snap and rounding lists return at once while it is set.
    SetUnits(Units());
    fLoading = false;
}

TfrmAdvOSTakeoff_Base::~TfrmAdvOSTakeoff_Base() = default;

// The add helper creates an action, stores it in the member passed as slot and ties the handler to
// triggered. setChecked does not emit triggered, so code that checks an action must bring the
// viewer or the buttons up to date itself.
void TfrmAdvOSTakeoff_Base::buildOSActions()
{
    const auto add = [this](TAction*& slot, const char* caption, TShortCut shortcut, std::function<void()> handler,
                            int tag = 0) {
        TAction* a = alMain->AddAction(QString::fromUtf8(caption), shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setTag(tag);
        // A shortcut works only for an action that some widget holds; adding it to the window
        // keeps it working when no menu or bar shows the action.
        addAction(a);
        slot = a;
        connect(a, &QAction::triggered, this, [this, a, handler] {
            // Help comes first: when ShowContextHelp returns true the click is spent on it and the
            // command does not run.
            if (ShowContextHelp(a->HelpContext()))
                return;
            if (handler)
                handler();
        });
    };
    // The tags are the cursor numbers that ApplyCursorAction passes to the viewer and stores in
    // fLastCursor, so they must be numbers setTakeoffCursor understands.
    add(actCursorShadowCross, "Shadow Cross", 0, [this] { ApplyCursorAction(actCursorShadowCross); }, 1781);
    add(actCursorThinCross, "Thin Cross", 0, [this] { ApplyCursorAction(actCursorThinCross); }, 1782);
    add(actCursorCrossBox, "Cross/Box", 0, [this] { ApplyCursorAction(actCursorCrossBox); }, 1783);
    add(actScrollBars, "Scroll Bars", 0, [this] { actScrollBarsExecute(); });
    add(actZoomPanOff, "Zoom and Pan Off", ctrlAlt('Z'), [this] { actZoomPanOffExecute(); });
    add(actZoom, "Zoom", 0, [this] { actZoomExecute(); });
    add(actZoomSelection, "Zoom to Selection", alt('S'), [this] { actZoomSelectionExecute(); });
    add(actZoomMax, "Restore to Full Size", alt('F'), [this] { actZoomMaxExecute(); });
    add(actPan, "Pan", 0, [this] { actPanExecute(); });
    add(actSnapEntityPoint, "Snap to Entity Pt.", 0, nullptr);
    add(actCADColor, "Color", 0, nullptr);
    add(actCADMono, "Monochrome", 0, nullptr);
    add(ACTCADThickLines, "Thick Lines", 0, nullptr);
    add(actCADThinLines, "Thin Lines", 0, nullptr);
    add(actLayers, "Layers", 0, nullptr);
    add(actCADBonW, "Black on White", 0, nullptr);
    add(actCADWonB, "White on Black", 0, nullptr);
    add(actFileSave, "Save...", ctrl('S'), nullptr);
    add(actFileSaveAs, "Save As...", 0, nullptr);
    add(actSelectEntity, "Select Entity", 0, nullptr);
    add(actViewTakeoffSelection, "Selection", 0, [this] { actViewTakeoffSelectionExecute(); });

    // A QActionGroup is exclusive by default, so checking one cursor clears the other two.
    // CursorStyle and the restoring of settings depend on that.
    auto* cursors = new QActionGroup(this); // group 2
    for (TAction* a : {actCursorShadowCross, actCursorThinCross, actCursorCrossBox}) {
        a->setCheckable(true);
        cursors->addAction(a);
    }
    actCursorThinCross->setChecked(true);
    for (TAction* a : {actScrollBars, actZoom, actZoomSelection, actPan, actViewTakeoffSelection})
        a->setCheckable(true);
    actScrollBars->setChecked(true);
    // All, Current and Selection are one choice.
    if (QActionGroup* view = actViewTakeoffAll->actionGroup())
        view->addAction(actViewTakeoffSelection);
}

// The new bars join the layout of atbMenu's parent in the order they are created here. Their
// buttons come from the actions, so disabling or hiding an action also acts on its button.
void TfrmAdvOSTakeoff_Base::buildOSForm()
{
    auto* toolbars = atbMenu->parentWidget();
    auto* tl = toolbars->layout();
    const auto bar = [&](const char* name, const char* caption) {
        auto* t = new QToolBar(QString::fromUtf8(caption), toolbars);
        t->setObjectName(QString::fromUtf8(name));
        tl->addWidget(t);
        return t;
    };
    lblCurrent = new QLabel(QStringLiteral("Current:"), atbMeasurement);
    atbMeasurement->addWidget(lblCurrent);
    edtCurrent = new TMeasureBox(atbMeasurement);
    atbMeasurement->addWidget(edtCurrent);

    atbZoom = bar("atbZoom", "Zoom");
    // These three buttons are kept because toolButtonsFollow sets their pressed state by hand; the
    // two actions added after them need no pointer.
    agbZoom = toolButton(atbZoom, actZoom);
    agbPan = toolButton(atbZoom, actPan);
    agbZoomSelection = toolButton(atbZoom, actZoomSelection);
    atbZoom->addAction(actZoomMax);
    atbZoom->addAction(actZoomPanOff);

    atbCAD = bar("atbCAD", "CAD");
    for (TAction* a : {actCADColor, actCADMono, ACTCADThickLines, actCADThinLines, actLayers})
        atbCAD->addAction(a);
    atbCAD->addWidget(new QLabel(QStringLiteral("Layouts:"), atbCAD));
    cmbLayouts = new QComboBox(atbCAD);
    atbCAD->addWidget(cmbLayouts);

    atbSnap = bar("atbSnap", "Snap");
    atbSnap->addWidget(new QLabel(QStringLiteral("Angle:"), atbSnap));
    cmbAngle = new QComboBox(atbSnap);
    cmbAngle->setToolTip(QStringLiteral("Select Snap Angle"));
    // The order is the snap index: cmbAngleChange stores the list position in fSnapAngle, and the
    // Snap Angle menu uses the same four positions.
    cmbAngle->addItems({QStringLiteral("None"), QStringLiteral("30 deg"), QStringLiteral("45 deg"),
                        QStringLiteral("90 deg")});
    atbSnap->addWidget(cmbAngle);
    atbSnap->addWidget(new QLabel(QStringLiteral("Grid:"), atbSnap));
    // The list stays empty here; SetUnits fills it, because the sizes are inches or centimetres
    // depending on the units.
    cmbGrid = new QComboBox(atbSnap);
    cmbGrid->setToolTip(QStringLiteral("Select Snap Grid Size"));
    atbSnap->addWidget(cmbGrid);
    // activated fires only when the user picks an entry. A setCurrentIndex from code does not
    // reach these handlers, which is why the menu clicks call them directly and why resetting the
    // other list cannot start a loop.
    connect(cmbAngle, &QComboBox::activated, this, [this] { cmbAngleChange(); });
    connect(cmbGrid, &QComboBox::activated, this, [this] { cmbGridChange(); });

    atbDrawing = bar("atbDrawing", "Drawing");
    for (TAction* a : {actArc, actCircle, actRectangle, actDeleteLast, actSelectObject})
        atbDrawing->addAction(a);

    // All and Current already have buttons on atbView and are only looked up, while Selection is
    // added here. UpdateViewButtons uses all three, so the first two actions must be on the bar
    // before this point.
    agbViewAll = qobject_cast<QToolButton*>(atbView->widgetForAction(actViewTakeoffAll));
    agbViewCurrent = qobject_cast<QToolButton*>(atbView->widgetForAction(actViewTakeoffCurrent));
    agbViewSelection = toolButton(atbView, actViewTakeoffSelection);

    // Status bar layout follows the bars' widths.
    sbDigitizer[0]->parentWidget()->installEventFilter(this);
    sbInfo[0]->parentWidget()->installEventFilter(this);
}

// The zoom, scroll bar and cursor entries are the shared actions, so their check and enabled
// states need no upkeep here. The snap items are separate actions whose ticks are set each time
// their menu opens.
void TfrmAdvOSTakeoff_Base::buildOSMenus()
{
    mnuZoom = new QMenu(QStringLiteral("&Zoom"), this);
    apmMain->insertMenu(mnuOptions->menuAction(), mnuZoom);
    for (TAction* a : {actZoom, actZoomSelection, actZoomMax, actPan, actZoomPanOff})
        mnuZoom->addAction(a);
    mnuView->addAction(actScrollBars);
    mnuViewScrollBars = actScrollBars;

    mnuOptSnapAngle = mnuOptions->addMenu(QStringLiteral("&Snap Angle"));
    const char* angles[] = {"None", "30", "45", "90"};
    for (int i = 0; i < 4; ++i) {
        // The item number equals the position in cmbAngle, so a click on "45" passes 2 and selects
        // "45 deg" there.
        QAction* item = mnuOptSnapAngle->addAction(QString::fromUtf8(angles[i]), this,
                                                   [this, i] { mnuOptSnapAngleItemClick(i); });
        item->setCheckable(true);
        item->setData(i);
        mnuOptSnapAngleItems[static_cast<std::size_t>(i)] = item;
    }
    connect(mnuOptSnapAngle, &QMenu::aboutToShow, this, [this] { mnuOptSnapAnglePopup(); });
    mnuOptSnapGrid = mnuOptions->addMenu(QStringLiteral("Snap &Grid"));
    for (int i = 0; i < 5; ++i) {
        // Created without text: SetUnits writes None and the four sizes, which is why there are
        // five items.
        QAction* item = mnuOptSnapGrid->addAction(QString(), this, [this, i] { mnuOptSnapGridItemClick(i); });
        item->setCheckable(true);
        item->setData(i);
        mnuOptSnapGridItems[static_cast<std::size_t>(i)] = item;
    }
    connect(mnuOptSnapGrid, &QMenu::aboutToShow, this, [this] { mnuOptSnapGridPopup(); });
    mnuOptCursor = mnuOptions->addMenu(QStringLiteral("Cursor"));
    for (TAction* a : {actCursorShadowCross, actCursorThinCross, actCursorCrossBox})
        mnuOptCursor->addAction(a);

    mnuDrawing = new QMenu(QStringLiteral("Drawing"), this);
    apmMain->insertMenu(mnuHelp->menuAction(), mnuDrawing);
    mnuDrawingRotate = mnuDrawing->addMenu(QStringLiteral("&Rotate"));
    mnuDrawingRotateCCW90 = mnuDrawingRotate->addAction(QStringLiteral("Counterclockwise 90"));
    mnuDrawingRotateCW90 = mnuDrawingRotate->addAction(QStringLiteral("Clockwise 90"));
    mnuDrawingRotateCW180 = mnuDrawingRotate->addAction(QStringLiteral("Clockwise 180"));
    mnuDrawingRotateOther = mnuDrawingRotate->addAction(QStringLiteral("Other..."));
    mnuDrawingDeskew = mnuDrawing->addAction(QStringLiteral("&Deskew..."));
    connect(mnuDrawing, &QMenu::aboutToShow, this, [this] { mnuDrawingPopup(); });

    mnuHelpDrawingInfo = mnuHelp->addAction(QStringLiteral("&Drawing Info..."), this, [this] { ShowDrawingInfo(); });
    mnuTest = new QMenu(QStringLiteral("Test"), this);
    apmMain->addMenu(mnuTest);
    mnuTest->addAction(QStringLiteral("Button Info"));
    mnuTest->menuAction()->setVisible(false);

    popView->addSeparator();
    for (TAction* a : {actZoom, actZoomSelection, actZoomMax, actPan, actZoomPanOff})
        popView->addAction(a);
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

double TfrmAdvOSTakeoff_Base::OrgX() const { return fDrawListOS->OrgX(); }
// Origin, rotation and zoom live in the draw list. These properties only forward to it, so the
// window has no copy of its own that could fall out of step.
void TfrmAdvOSTakeoff_Base::setOrgX(double v) { fDrawListOS->setOrgX(v); }
double TfrmAdvOSTakeoff_Base::OrgY() const { return fDrawListOS->OrgY(); }
void TfrmAdvOSTakeoff_Base::setOrgY(double v) { fDrawListOS->setOrgY(v); }
int TfrmAdvOSTakeoff_Base::Rotation() const { return fDrawListOS->Rotation(); }
void TfrmAdvOSTakeoff_Base::setRotation(int v) { fDrawListOS->setRotation(v); }
double TfrmAdvOSTakeoff_Base::Zoom() const { return fDrawListOS->Zoom(); }
void TfrmAdvOSTakeoff_Base::setZoom(double v) { fDrawListOS->setZoom(v); }
TPoint TfrmAdvOSTakeoff_Base::ZoomOrigin() const { return fDrawListOS->ZoomOrigin(); }
void TfrmAdvOSTakeoff_Base::setZoomOrigin(const TPoint& v) { fDrawListOS->setZoomOrigin(v); }

// The stored folder counts only while it exists as a directory. If it is empty, has been removed
// or names a file, the default folder is used.
QString TfrmAdvOSTakeoff_Base::UsableDrawingFilePath() const
{
    if (!fDrawingFilePath.isEmpty() && QFileInfo(fDrawingFilePath).isDir())
        return fDrawingFilePath;
    return fDefaultDrawingFilePath;
}

// A widget on a QToolBar is shown and hidden through the action that carries it; calling
// setVisible on the widget itself does not work there. The direct call at the end serves a widget
// the bar does not carry.
void TfrmAdvOSTakeoff_Base::setBarWidgetVisible(QToolBar* bar, QWidget* w, bool visible)
{
    for (QAction* a : bar->actions()) {
        if (bar->widgetForAction(a) == w) {
            a->setVisible(visible);
            return;
        }
    }
    w->setVisible(visible);
}

// BandOff comes before the switch because the band's callbacks read fSelectedViewer, and it has to
// be taken off the viewer it was drawn on. The canvas is then dropped so that the band keeps no
// tie to the old viewer.
void TfrmAdvOSTakeoff_Base::setSelectedViewer(TQMRCustomViewer* v)
{
    if (fSelectedViewer == v)
        return;
    QMRRubberband.BandOff();
    fSelectedViewer = v;
    QMRRubberband.setCanvas(nullptr);
}

// Unchecking Selection from code can leave the group with nothing checked, so Current takes over
// unless All is on. UpdateViewButtons then passes the choice to the buttons and the draw list.
void TfrmAdvOSTakeoff_Base::setTakeoffSelection(bool v)
{
    actViewTakeoffSelection->setChecked(v);
    if (!v && !actViewTakeoffAll->isChecked())
        actViewTakeoffCurrent->setChecked(true);
    UpdateViewButtons();
}

// The style numbers are 1 for the shadow cross, 2 for the thin cross and 0 for cross and box.
// setCursorStyle uses the same numbers and takes any other value as cross and box.
int TfrmAdvOSTakeoff_Base::CursorStyle() const
{
    if (actCursorShadowCross->isChecked())
        return 1;
    if (actCursorThinCross->isChecked())
        return 2;
    return 0;
}

// Only the check moves: ApplyCursorAction runs on triggered, which setChecked does not emit, so
// the viewer's cursor and fLastCursor stay as they are.
void TfrmAdvOSTakeoff_Base::setCursorStyle(int v)
{
    (v == 1 ? actCursorShadowCross : v == 2 ? actCursorThinCross : actCursorCrossBox)->setChecked(true);
}

// fLastCursor is stored even without a viewer, so that ViewPopupMove can apply the choice to a
// viewer selected later.
void TfrmAdvOSTakeoff_Base::ApplyCursorAction(TAction* Action)
{
    if (!Action->isChecked())
        return;
    if (fSelectedViewer)
        fSelectedViewer->setTakeoffCursor(Action->Tag());
    fLastCursor = Action->Tag();
}

// ---------------------------------------------------------------------------
// Overrides of simple operations
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoff_Base::SetMouseAction(TOSMouseAction Value) { fMouseAction = Value; }
void TfrmAdvOSTakeoff_Base::RubberBandOff() { QMRRubberband.BandOff(); }
void TfrmAdvOSTakeoff_Base::ViewChanged() { UpdateStatusPanels(); }
bool TfrmAdvOSTakeoff_Base::IsSameDrawingType(int&) { return true; }

// Works out the mouse mode the running takeoff needs when no zoom or pan tool has the mouse.
// Scaling draws only while fScaleState is 1, which ScalePromptMessage sets once the user agrees to
// digitize the two points.
void TfrmAdvOSTakeoff_Base::UpdateMouseAction()
{
    if (fTabletAction == taNone)
        fMouseAction = osm_None;
    else if (fTabletAction == taScale)
        fMouseAction = fScaleState == 1 ? osm_Draw : osm_None;
    else
        fMouseAction = osm_Draw;
}

// A checked tool takes over the mouse; an unchecked one gives it back to the mode
// UpdateMouseAction works out. Unchecking Pan during an area takeoff, for example, returns from
// osm_Pan to osm_Draw.
void TfrmAdvOSTakeoff_Base::ToolSelected(TAction* Action, TOSMouseAction Mode, int)
{
    if (Action->isChecked())
        fMouseAction = Mode;
    else
        UpdateMouseAction();
}

// The action is stored before UpdateActions, which reads it to enable the snap bar. The preview
// comes last, when the controls already match the print action.
void TfrmAdvOSTakeoff_Base::SetTabletAction(TTabletAction Value)
{
    fTabletAction = Value;
    UpdateActions();
    if (Value == taPrint)
        fDrawList->Preview();
}

// Snapping is offered for counts, both kinds of line and areas. OptionsMenuPopup later reads the
// enabled state of cmbAngle for the snap menus, so the two stay in step.
void TfrmAdvOSTakeoff_Base::UpdateActions()
{
    TfrmAdvDigCtrl_VB::UpdateActions();
    const bool snap = fTabletAction == taCount || fTabletAction == taContLine || fTabletAction == taSecLine ||
                      fTabletAction == taArea;
    for (QWidget* w : atbSnap->findChildren<QWidget*>())
        w->setEnabled(snap);
}

// Puts the capture state back to its start: no button, no old point, and the next point counts as
// the first. The result is always 0.
int TfrmAdvOSTakeoff_Base::BeginCapture()
{
    SetTabletOpen(true);
    SetLastButtonAction(ba_NoButton);
    fButton = ba_NoButton;
    fOld_X = -1;
    fOld_Y = -1;
    fHaveOldPoint = false;
    SetFirstPoint(true);
    return 0;
}

// The reset comes after the base call, so 0.0 is what stays in the box whatever the base did
// before. CalcContLength works the same way.
void TfrmAdvOSTakeoff_Base::CalcSecLength()
{
    TfrmAdvDigCtrl_VB::CalcSecLength();
    edtCurrent->setText(QStringLiteral("0.0"));
}

void TfrmAdvOSTakeoff_Base::CalcContLength()
{
    TfrmAdvDigCtrl_VB::CalcContLength();
    edtCurrent->setText(QStringLiteral("0.0"));
}

// The point is changed first, then the action saved in fSavedTabletAction comes back, and the
// redraw runs last so that it shows the new position in the restored mode.
void TfrmAdvOSTakeoff_Base::MoveSelectedPoint(const TQMRRealPoint& Point)
{
    TQMRRealPoint p = Point;
    fDrawList->ChangeSelectedPointXY(p);
    SetTabletAction(fSavedTabletAction);
    RefreshDrawing();
}

void TfrmAdvOSTakeoff_Base::UpdateUnitControls()
{
    TfrmAdvDigCtrl_VB::UpdateUnitControls();
    cbRoundUp->setChecked(RoundUp());
}

// Prompts go to the last digitizer panel. While highlighting, the given text is dropped in favour
// of the fixed word.
void TfrmAdvOSTakeoff_Base::ShowPrompt(const QString& Text)
{
    sbDigitizer.back()->setText(fTabletAction == taHighlight ? QStringLiteral("Highlighting") : Text);
}

// fInhibitChanges is raised while styles are selected from code, and its old value is put back so
// that a caller that had already raised it keeps its setting. A style the list cannot select falls
// back to index 0. The base call runs after the flag is restored.
void TfrmAdvOSTakeoff_Base::LoadStyleControls()
{
    const bool was = fInhibitChanges;
    fInhibitChanges = true;
    // Scaling and deskewing use a fixed band colour, whatever line colour the draw list has.
    QMRRubberband.setLineColor(fTabletAction == taScale || fTabletAction == taDeskew ? TColor(255)
                                                                                       : fDrawList->LineColor());
    if (!SelectStyleIndex(fDrawListOS->Style()))
        SelectStyleIndex(0);
    if (UseStyles() && cmbStyle->count() > 0)
        SelectStyleFromCombo();
    fInhibitChanges = was;
    TfrmAdvDigCtrl_VB::LoadStyleControls();
}

// UpdateViewButtons follows the base call so that it reads the checks as the base leaves them;
// SetTakeoffCurrent keeps the same order.
void TfrmAdvOSTakeoff_Base::SetAllCells(bool Value)
{
    TfrmAdvDigCtrl_VB::SetAllCells(Value);
    UpdateViewButtons();
}

void TfrmAdvOSTakeoff_Base::SetTakeoffCurrent(bool Value)
{
    TfrmAdvDigCtrl_VB::SetTakeoffCurrent(Value);
    UpdateViewButtons();
}

void TfrmAdvOSTakeoff_Base::SetINIFile(const QString& Value)
{
    QMRSaver3->setIniName(Value);
    TfrmAdvDigCtrl_VB::SetINIFile(Value);
}

void TfrmAdvOSTakeoff_Base::SetUseRegistry(bool Value)
{
    TfrmAdvDigCtrl_VB::SetUseRegistry(Value);
    QMRSaver3->setUseRegistry(Value);
}

// Zoom and pan are switched off first, so that neither tool still holds the mouse when objects are
// to be selected.
void TfrmAdvOSTakeoff_Base::ToggleSelectObject()
{
    actZoomPanOffExecute();
    TfrmAdvDigCtrl_VB::ToggleSelectObject();
}

// The cell and file queries are answered by the draw list, and the answers come back through the
// reference parameters.
void TfrmAdvOSTakeoff_Base::get_CellInfo(const QString& SRC, QString& Scale, QString& DwgName, QString& CellType,
                                         TColor& LineColor, bool& NewCell, int& Drawing_Index)
{
    fDrawListOS->get_CellInfo(SRC, Scale, DwgName, CellType, LineColor, NewCell, Drawing_Index);
}

QString TfrmAdvOSTakeoff_Base::extFileName(const QString& SRC) { return fDrawListOS->ExtFileName(SRC); }
QString TfrmAdvOSTakeoff_Base::getFullDrawingName(const QString& SRC) { return fDrawListOS->getFullDrawingName(SRC); }
QString TfrmAdvOSTakeoff_Base::getDrawing_Page(int iDwg) { return fDrawListOS->getDrawing_Page(iDwg); }
void TfrmAdvOSTakeoff_Base::setFileInfo(const QString& FileName, int Page)
{
    fDrawListOS->setFileInfo(FileName, Page, false);
}
void TfrmAdvOSTakeoff_Base::getFileInfo(const QString& SRC, QString& PrintFileName, int& Page, int& Rotation)
{
    fDrawListOS->getFileInfo(SRC, PrintFileName, Page, Rotation);
}
void TfrmAdvOSTakeoff_Base::get_ScaleInfo(const QString& SRC, QString& Scale, int& Units, double& Factor,
                                          bool& NewCell)
{
    fDrawListOS->get_ScaleInfo(SRC, Scale, Units, Factor, NewCell);
}
bool TfrmAdvOSTakeoff_Base::IsNewCell(const QString& SRC) { return fDrawListOS->IsNewCell(SRC); }

void TfrmAdvOSTakeoff_Base::InitDrawingData()
{
    fDrawListOS->DrawingListOS()->Empty();
}

bool TfrmAdvOSTakeoff_Base::TestDrawingFile(const QString& sFileName)
{
    return sFileName == fDrawingFile && DrawingLoaded();
}

// Looks the folder up first and then the name and page with that folder's index, so equal file
// names in different folders stay apart. An unknown folder gives -1 without a search for the name.
int TfrmAdvOSTakeoff_Base::IsAlreadyOpened(const QString& AFileName, int APage)
{
    TQMRDrawingListOS* l = fDrawListOS->DrawingListOS();
    const int path = l->FindPath(platform::ExtractFilePath(AFileName), -1);
    if (path < 0)
        return -1;
    return l->IndexOf(platform::ExtractFileName(AFileName), APage, path);
}

// ---------------------------------------------------------------------------
// Zoom tools, scroll bars, view buttons
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoff_Base::toolButtonsFollow()
{
    // The tool buttons are the actions' own buttons: they follow the checks.
    for (QToolButton* b : {agbZoom, agbPan, agbZoomSelection})
        if (b)
            b->setDown(b->defaultAction() && b->defaultAction()->isChecked());
}

// The order of the two ToolSelected calls matters. The first, for an unchecked action, resets the
// mouse to the takeoff's mode; the second sets osm_ZoomOut if the click switched Zoom on.
// Reversed, the reset would undo the zoom mode. When the click switched Zoom off, both calls
// reset.
void TfrmAdvOSTakeoff_Base::actZoomExecute()
{
    actPan->setChecked(false);
    actZoomSelection->setChecked(false);
    ToolSelected(actZoomSelection, osm_ZoomOut, 1);
    ToolSelected(actZoom, osm_ZoomOut, 1);
    // The zoom rectangle belongs to Zoom to Selection, so the other tools turn it off; viewers
    // without one are skipped.
    if (fSelectedViewer && fSelectedViewer->SupportsZoomRectangle())
        fSelectedViewer->setZoomRectangle(false);
    toolButtonsFollow();
}

// Follows the pattern of actZoomExecute: the unchecked tool resets the mode, then Pan claims the
// mouse if it is now checked.
void TfrmAdvOSTakeoff_Base::actPanExecute()
{
    actZoomSelection->setChecked(false);
    actZoom->setChecked(false);
    ToolSelected(actZoomSelection, osm_ZoomOut, 1);
    ToolSelected(actPan, osm_Pan, 3);
    if (fSelectedViewer && fSelectedViewer->SupportsZoomRectangle())
        fSelectedViewer->setZoomRectangle(false);
    toolButtonsFollow();
}

void TfrmAdvOSTakeoff_Base::actZoomSelectionExecute()
{
    actPan->setChecked(false);
    actZoom->setChecked(false);
    ToolSelected(actZoom, osm_ZoomOut, 1);
    ToolSelected(actZoomSelection, osm_ZoomSel, 2);
    // Here the rectangle follows the check, so a second click on the tool removes it again.
    if (fSelectedViewer && fSelectedViewer->SupportsZoomRectangle())
        fSelectedViewer->setZoomRectangle(actZoomSelection->isChecked());
    toolButtonsFollow();
}

// Zoom is already unchecked when it goes to ToolSelected, so the call always ends in
// UpdateMouseAction and the osm_ZoomSel passed along is not used. The mouse returns to the mode of
// the running takeoff.
void TfrmAdvOSTakeoff_Base::actZoomPanOffExecute()
{
    actZoom->setChecked(false);
    actPan->setChecked(false);
    actZoomSelection->setChecked(false);
    if (fSelectedViewer && fSelectedViewer->SupportsZoomRectangle())
        fSelectedViewer->setZoomRectangle(false);
    ToolSelected(actZoom, osm_ZoomSel, 0);
    toolButtonsFollow();
}

void TfrmAdvOSTakeoff_Base::actZoomMaxExecute() { doRestoretoFullSize(); }

void TfrmAdvOSTakeoff_Base::actScrollBarsExecute()
{
    if (fSelectedViewer)
        fSelectedViewer->setViewScrollBars(actScrollBars->isChecked());
}

void TfrmAdvOSTakeoff_Base::actViewTakeoffSelectionExecute() { UpdateViewButtons(); }

// Takes the three-way choice from the action checks and copies it to the buttons, to vbList() when
// there is one, and to the draw list. Current has no flag of its own: it means that neither All
// nor Selection is on.
void TfrmAdvOSTakeoff_Base::UpdateViewButtons()
{
    const bool all = actViewTakeoffAll->isChecked();
    const bool selection = actViewTakeoffSelection->isChecked();
    agbViewAll->setChecked(all);
    agbViewSelection->setChecked(selection);
    agbViewCurrent->setChecked(!all && !selection);
    if (auto* vb = vbList())
        vb->setAllCells(all);
    fDrawListOS->setSelectedCells(selection);
}

// Stopping the timer first makes it fire once per start. RedrawTakeoffMessage does not draw while
// fScrolling is set, so the flag is cleared before the refresh that makes up for it.
void TfrmAdvOSTakeoff_Base::timDrawTimer()
{
    timDraw->Stop();
    if (fScrolling) {
        fScrolling = false;
        RefreshDrawing();
    }
}

// ---------------------------------------------------------------------------
// Snap lists and menus
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoff_Base::SetUnits(int Value)
{
    TfrmAdvDigCtrl_VB::SetUnits(Value);
    // The chosen position survives the refill: 1/4" at index 2 becomes 0.5cm when Value changes to
    // 2. A position beyond the new list, as with units that offer only None, goes back to 0.
    const int previous = cmbGrid->currentIndex();
    QStringList items{QStringLiteral("None")};
    if (Value == 1 || Value == 3)
        items << QStringLiteral("1/8\"") << QStringLiteral("1/4\"") << QStringLiteral("1/2\"") << QStringLiteral("1\"");
    else if (Value == 2)
        items << QStringLiteral("0.25cm") << QStringLiteral("0.5cm") << QStringLiteral("1cm") << QStringLiteral("2cm");
    // clear and addItems would otherwise signal index changes from a half-filled list; the blocker
    // lasts to the end of the function.
    const QSignalBlocker block(cmbGrid);
    cmbGrid->clear();
    cmbGrid->addItems(items);
    cmbGrid->setCurrentIndex(previous > 0 && previous < cmbGrid->count() ? previous : 0);
    for (std::size_t i = 0; i < mnuOptSnapGridItems.size(); ++i)
        mnuOptSnapGridItems[i]->setText(static_cast<int>(i) < items.size() ? items[static_cast<int>(i)] : QString());
}

// While fLoading is set the controls are being filled from code, so fSnapAngle is left alone.
// Otherwise the choice is stored, and SnapAngleChanged brings the grid list and the status panels
// into line.
void TfrmAdvOSTakeoff_Base::cmbAngleChange()
{
    if (fLoading)
        return;
    fSnapAngle = cmbAngle->currentIndex();
    SnapAngleChanged();
}

// Choosing an angle puts the grid list on None, so that one kind of snap is selected at a time.
// Choosing None here leaves the grid as it is. SnapGridChanged does the same the other way round.
void TfrmAdvOSTakeoff_Base::SnapAngleChanged()
{
    if (fLoading)
        return;
    if (cmbAngle->currentIndex() > 0)
        cmbGrid->setCurrentIndex(0);
    UpdateStatusPanels();
}

void TfrmAdvOSTakeoff_Base::cmbGridChange()
{
    if (fLoading)
        return;
    fSnapGrid = cmbGrid->currentIndex();
    SnapGridChanged();
}

void TfrmAdvOSTakeoff_Base::SnapGridChanged()
{
    if (fLoading)
        return;
    if (cmbGrid->currentIndex() > 0)
        cmbAngle->setCurrentIndex(0);
    UpdateStatusPanels();
}

// Item 0 is None and gets the tick for any index outside 1 to 3, including the -1 of a list
// without a selection. The grid popup has its own loop because its five items also allow 4.
void TfrmAdvOSTakeoff_Base::setSnapMenuChecks(const std::array<QAction*, 4>& items, int index)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->setChecked(static_cast<int>(i) == (index >= 1 && index <= 3 ? index : 0));
}

void TfrmAdvOSTakeoff_Base::mnuOptSnapAnglePopup() { setSnapMenuChecks(mnuOptSnapAngleItems, cmbAngle->currentIndex()); }

void TfrmAdvOSTakeoff_Base::mnuOptSnapGridPopup()
{
    const int index = cmbGrid->currentIndex();
    for (std::size_t i = 0; i < mnuOptSnapGridItems.size(); ++i)
        mnuOptSnapGridItems[i]->setChecked(static_cast<int>(i) == (index >= 1 && index <= 4 ? index : 0));
}

// The list is the one place where menu and bar meet: the click sets its position and then runs the
// list's handler itself.
void TfrmAdvOSTakeoff_Base::mnuOptSnapAngleItemClick(int Tag)
{
    cmbAngle->setCurrentIndex(Tag);
    cmbAngleChange();
}

void TfrmAdvOSTakeoff_Base::mnuOptSnapGridItemClick(int Tag)
{
    cmbGrid->setCurrentIndex(Tag);
    cmbGridChange();
}

// A submenu title carries a tick while its snap is on, so the state shows without opening it. Both
// titles depend on cmbAngle being enabled, which UpdateActions allows for counts, lines and areas;
// during scaling, for example, neither can be opened.
void TfrmAdvOSTakeoff_Base::OptionsMenuPopup()
{
    TfrmAdvDigCtrl_VB::OptionsMenuPopup();
    const int angle = cmbAngle->currentIndex();
    const int grid = cmbGrid->currentIndex();
    mnuOptSnapAngle->menuAction()->setCheckable(true);
    mnuOptSnapGrid->menuAction()->setCheckable(true);
    mnuOptSnapAngle->menuAction()->setChecked(angle >= 1 && angle <= 3);
    mnuOptSnapGrid->menuAction()->setChecked(grid >= 1 && grid <= 4);
    const bool enabled = cmbAngle->isEnabled() && (fTabletAction != taNone || fMouseAction != osm_None);
    mnuOptSnapAngle->menuAction()->setEnabled(enabled);
    mnuOptSnapGrid->menuAction()->setEnabled(enabled);
}

// Rotating and deskewing have to wait until no takeoff runs and no tool holds the mouse; even Pan
// on its own disables both.
void TfrmAdvOSTakeoff_Base::mnuDrawingPopup()
{
    const bool idle = fTabletAction == taNone && fMouseAction == osm_None;
    mnuDrawingRotate->menuAction()->setEnabled(idle);
    mnuDrawingDeskew->setEnabled(idle);
}

void TfrmAdvOSTakeoff_Base::RoundingMenuPopup()
{
    TfrmAdvDigCtrl_VB::RoundingMenuPopup();
    mnuRoundUp->setChecked(RoundUp());
}

// The status panel reads the rounding list and the round-up box, so it is updated after the base
// has dealt with the change.
void TfrmAdvOSTakeoff_Base::cmbRoundingChange()
{
    if (fLoading)
        return;
    TfrmAdvDigCtrl_VB::cmbRoundingChange();
    UpdateStatusPanels();
}

void TfrmAdvOSTakeoff_Base::cbRoundUpClick()
{
    if (fLoading)
        return;
    TfrmAdvDigCtrl_VB::cbRoundUpClick();
    UpdateStatusPanels();
}

// ---------------------------------------------------------------------------
// Status panels
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoff_Base::UpdateStatusPanels()
{
    // Without a drawing panels 1 to 3 are emptied, and panel 0 is left alone.
    if (!DrawingLoaded()) {
        for (int i = 1; i <= 3; ++i)
            sbDigitizer[static_cast<std::size_t>(i)]->clear();
        return;
    }
    // The angle is tested before the grid, so it is the one named if both lists have a choice.
    QString snap = QStringLiteral("Snap: None");
    if (cmbAngle->currentIndex() > 0)
        snap = QStringLiteral("Snap: ") + cmbAngle->currentText();
    else if (cmbGrid->currentIndex() > 0)
        snap = QStringLiteral("Snap: ") + cmbGrid->currentText();
    sbDigitizer[1]->setText(snap);
    QString round = QStringLiteral("Round: None");
    if (cmbRounding->currentIndex() > 0)
        round = QStringLiteral("Round: ") + cmbRounding->currentText();
    // The caret marks rounding up and is added whatever the rounding, so the panel can read
    // "Round: None ^".
    if (cbRoundUp->isChecked())
        round += QStringLiteral(" ^");
    sbDigitizer[2]->setText(round);
}

// The last panel gets three shares and the others one each, which makes n + 2 shares. With four
// panels and a width of 600 a share is 100 and the last panel gets 300; the few pixels left over
// by the integer division stay unused.
void TfrmAdvOSTakeoff_Base::sbDigitizerResize()
{
    const int n = static_cast<int>(sbDigitizer.size());
    const int each = sbDigitizer[0]->parentWidget()->contentsRect().width() / (n + 2);
    for (int i = 0; i < n - 1; ++i)
        sbDigitizer[static_cast<std::size_t>(i)]->setFixedWidth(each);
    sbDigitizer.back()->setFixedWidth(each * 3);
}

// Panels 1 to 3 are sized from sample texts in the window's font, and panel 0 takes the rest.
// Panels 1 and 2 together use three times p2: with p2 at 80, p3 at 300 and a bar 1000 wide, panel
// 0 gets 460. On a narrow bar it stops at 0.
void TfrmAdvOSTakeoff_Base::sbInfoResize()
{
    const QFontMetrics fm(font());
    const int p3 = fm.horizontalAdvance(QStringLiteral("Scale: millimeter (Metric) Factor: 125.0000WWW"));
    const int p2 = fm.horizontalAdvance(QStringLiteral("Raster (PDF)W"));
    sbInfo[3]->setFixedWidth(p3);
    sbInfo[2]->setFixedWidth(p2);
    sbInfo[1]->setFixedWidth(2 * p2);
    sbInfo[0]->setFixedWidth(std::max(0, sbInfo[0]->parentWidget()->width() - 3 * p2 - p3));
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoff_Base::FormPosSaver1Restoring()
{
    auto* s = FormPosSaver1;
    // fLoading makes the list handlers return while stored values go into the controls, and its
    // earlier value is put back at the end in case the caller was already loading. The key strings
    // must match those in FormPosSaver1Saving letter for letter, or the default is used instead of
    // the stored value.
    const bool wasLoading = fLoading;
    fLoading = true;
    FatbSnapVisible = s->restoreBool(QStringLiteral("Show Snap Toolbar"), false);
    // Settings from before the view toolbar's own value show it.
    if (!s->restoreBool(QStringLiteral("Show View Toolbar Update"), false))
        FatbViewVisible = true;
    else
        FatbViewVisible = s->restoreBool(QStringLiteral("Show View Toolbar"), true);
    actScrollBars->setChecked(s->restoreBool(QStringLiteral("Scroll Bars"), true));
    // Cursor 1 is cross and box, 2 the shadow cross and 3 the thin cross, as in
    // FormPosSaver1Saving. The actions exclude each other, so the last check wins; with nothing
    // stored only Cursor 3 is true and the thin cross is chosen.
    const bool c1 = s->restoreBool(QStringLiteral("Cursor 1"), false);
    const bool c2 = s->restoreBool(QStringLiteral("Cursor 2"), false);
    const bool c3 = s->restoreBool(QStringLiteral("Cursor 3"), true);
    if (c1)
        actCursorCrossBox->setChecked(true);
    if (c2)
        actCursorShadowCross->setChecked(true);
    if (c3 || (!c1 && !c2))
        actCursorThinCross->setChecked(true);
    fScalePrompt = s->restoreBool(QStringLiteral("Prompt for Scale"), true);
    fSnapAngle = s->restoreInteger(QStringLiteral("Snap Angle"), 0);
    // Only a position that exists in the list is applied; a stored 0 or 7 leaves the list where it
    // stands.
    if (fSnapAngle > 0 && fSnapAngle < cmbAngle->count())
        cmbAngle->setCurrentIndex(fSnapAngle);
    fSnapGrid = s->restoreInteger(QStringLiteral("Snap Grid"), 0);
    // The grid list depends on the units, so SetUnits must have filled it before this test. With
    // only None in it the count is 1 and no stored position passes.
    if (fSnapGrid > 0 && fSnapGrid < cmbGrid->count())
        cmbGrid->setCurrentIndex(fSnapGrid);
    fShowClosePrompt = s->restoreBool(QStringLiteral("Show Close Save Prompt"), true);
    fAlwaysSaveChanges = s->restoreBool(QStringLiteral("Always Save Changes"), false);
    fDrawingFilePath = s->restoreString(QStringLiteral("Drawing File Path"), fDefaultDrawingFilePath);
    fMultiPreview = s->restoreBool(QStringLiteral("Multiiple Drawing Preview"), false);
    fSuppressAcrobat = s->restoreBool(QStringLiteral("Suppress Acrobat Messages"), false);
    fSuppressAcceptDrawing = s->restoreBool(QStringLiteral("Suppress Accept Drawing Dialog"), false);
    fSuppressScaleMsg = s->restoreBool(QStringLiteral("Suppress Print Scale Warning"), false);
    actViewTakeoffSelection->setChecked(s->restoreBool(QStringLiteral("Takeoff View Selection"), false));
    // Keeps one of the three views chosen: without Selection or All, Current is checked.
    if (!actViewTakeoffSelection->isChecked() && !actViewTakeoffAll->isChecked())
        actViewTakeoffCurrent->setChecked(true);
    UpdateViewButtons();
    fSoundAction = s->restoreInteger(QStringLiteral("Takeoff Point Sound"), 0);
    fSoundFile = s->restoreString(QStringLiteral("Takeoff Sound File"), QString());
    fLoading = wasLoading;
}

void TfrmAdvOSTakeoff_Base::FormPosSaver1Saving()
{
    // Nothing is written unless HaveRestored() is true; the stored values then stay as they were.
    if (!HaveRestored())
        return;
    auto* s = FormPosSaver1;
    s->saveBool(QStringLiteral("Show Snap Toolbar"), FatbSnapVisible);
    // Always true: it tells the next restore that Show View Toolbar holds a value worth reading,
    // where otherwise the bar is simply shown.
    s->saveBool(QStringLiteral("Show View Toolbar Update"), true);
    s->saveBool(QStringLiteral("Show View Toolbar"), FatbViewVisible);
    s->saveBool(QStringLiteral("Scroll Bars"), actScrollBars->isChecked());
    s->saveBool(QStringLiteral("Cursor 1"), actCursorCrossBox->isChecked());
    s->saveBool(QStringLiteral("Cursor 2"), actCursorShadowCross->isChecked());
    s->saveBool(QStringLiteral("Cursor 3"), actCursorThinCross->isChecked());
    s->saveBool(QStringLiteral("Prompt for Scale"), fScalePrompt);
    s->saveInteger(QStringLiteral("Snap Angle"), fSnapAngle);
    s->saveInteger(QStringLiteral("Snap Grid"), fSnapGrid);
    s->saveBool(QStringLiteral("Show Close Save Prompt"), fShowClosePrompt);
    s->saveBool(QStringLiteral("Always Save Changes"), fAlwaysSaveChanges);
    s->saveString(QStringLiteral("Drawing File Path"), fDrawingFilePath);
    s->saveBool(QStringLiteral("Multiiple Drawing Preview"), fMultiPreview);
    s->saveBool(QStringLiteral("Suppress Acrobat Messages"), fSuppressAcrobat);
    s->saveBool(QStringLiteral("Suppress Accept Drawing Dialog"), fSuppressAcceptDrawing);
    s->saveBool(QStringLiteral("Suppress Print Scale Warning"), fSuppressScaleMsg);
    s->saveBool(QStringLiteral("Takeoff View Selection"), actViewTakeoffSelection->isChecked());
    s->saveInteger(QStringLiteral("Takeoff Point Sound"), fSoundAction);
    s->saveString(QStringLiteral("Takeoff Sound File"), fSoundFile);
}

// ---------------------------------------------------------------------------
// Keys, events
// ---------------------------------------------------------------------------

bool TfrmAdvOSTakeoff_Base::FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers)
{
    // The mask drops other modifiers such as the keypad flag, so End on the numeric keypad counts
    // too. The result tells eventFilter whether the key was used.
    const Qt::KeyboardModifiers mods = Modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (Key == Qt::Key_End && mods == Qt::NoModifier) {
        actCloseExecute();
        return true;
    }
    if (Key == Qt::Key_F4 && mods == Qt::ControlModifier) {
        actCloseExecute();
        return true;
    }
    if (Key == Qt::Key_F4 && mods == Qt::AltModifier) {
        actCancelExecute();
        return true;
    }
    return false;
}

bool TfrmAdvOSTakeoff_Base::eventFilter(QObject* watched, QEvent* event)
{
    // A resize of either status bar sets its panel widths again, and the event still goes on to
    // the base at the end.
    if (event->type() == QEvent::Resize) {
        if (sbDigitizer[0] && watched == sbDigitizer[0]->parentWidget())
            sbDigitizerResize();
        else if (sbInfo[0] && watched == sbInfo[0]->parentWidget())
            sbInfoResize();
    }
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys for widgets in other windows, such as a dialog opened from here, are left alone.
        if (w && w->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods =
                key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
            const bool ours = (key->key() == Qt::Key_End && mods == Qt::NoModifier) ||
                              (key->key() == Qt::Key_F4 && (mods == Qt::ControlModifier || mods == Qt::AltModifier));
            if (ours) {
                // Taken from the shortcut system so that the key arrives here.
                if (event->type() == QEvent::ShortcutOverride) {
                    // Accepting the override makes Qt deliver the key as an ordinary KeyPress,
                    // which passes through this filter a second time and then reaches FormKeyDown.
                    // Returning true here is not needed, as the event has no further effect.
                    event->accept();
                    return false;
                }
                // A true result stops the key, so End does not also move the cursor in the control
                // that has the focus.
                return FormKeyDown(key->key(), key->modifiers());
            }
        }
    }
    return TfrmAdvDigCtrl_VB::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Deferred work
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoff_Base::PostScalePrompt()
{
    // The queued call runs from the event loop, after the code that posted it has returned. With
    // this window as the context object, the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(this, [this] { ScalePromptMessage(); }, Qt::QueuedConnection);
}

void TfrmAdvOSTakeoff_Base::PostRedrawTakeoff()
{
    QMetaObject::invokeMethod(this, [this] { RedrawTakeoffMessage(); }, Qt::QueuedConnection);
}

// Drawing is skipped while scrolling, because timDrawTimer refreshes afterwards, and also without
// a takeoff or during deskewing. The status panels are updated in each case.
void TfrmAdvOSTakeoff_Base::RedrawTakeoffMessage()
{
    if (fTabletAction != taNone && fTabletAction != taDeskew && !fScrolling)
        fDrawList->Draw();
    UpdateStatusPanels();
}

// Without a selected viewer thePoint keeps the value it came with.
void TfrmAdvOSTakeoff_Base::Annotation1OffsetScalePointEvent(double X, double Y, TPoint& thePoint)
{
    if (fSelectedViewer)
        thePoint = fSelectedViewer->PointDrawingToScreen(MakeRealPoint(X, Y));
}

void TfrmAdvOSTakeoff_Base::ScalePromptMessage()
{
    const int answer = QMRShowMessage(QStringLiteral("Scale"), QStringLiteral("Digitize 2 points a known distance apart."),
                                      mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}, 0);
    // fScaleState becomes 1 because UpdateMouseAction allows drawing during scaling only with that
    // value; a later call then keeps osm_Draw. BeginCapture clears the old point data before the
    // tablet context is opened. Any answer but OK sets the modal result instead.
    if (answer == mrOk) {
        fScaleState = 1;
        if (fSelectedViewer)
            fSelectedViewer->setVisible(true);
        BeginCapture();
        OpenTabletContext();
        fMouseAction = osm_Draw;
    } else {
        setModalResult(2);
    }
}

// ---------------------------------------------------------------------------
// Close, cancel and the edit commands
// ---------------------------------------------------------------------------

int TfrmAdvOSTakeoff_Base::ExecuteSaveDrawing(Tdlg_AdvSaveDrawing& Dialog) { return Dialog.ShowModal(); }

// Saving comes into question only when no takeoff is running, the drawing can be saved, and it has
// been rotated or needs a new size. A failed save or a dismissed prompt returns early and leaves
// the window open; otherwise the base carries out the close.
void TfrmAdvOSTakeoff_Base::actCloseExecute()
{
    RubberBandOff();
    fDrawListOS->setUsingBlank_or_NameChanged(false);
    if (fTabletAction == taNone && CanSaveDrawing() && (Rotation() != 0 || DrawingNeedsResize())) {
        // With the prompt switched off, fAlwaysSaveChanges decides alone: if set, the changes are
        // saved without asking, and if not, the close goes on without saving.
        if (fShowClosePrompt) {
            Tdlg_AdvSaveDrawing dialog(this);
            dialog.SetINIFile(FormPosSaver1->IniName());
            // The flag is negated because the saver records the use of the registry and the dialog
            // the use of an INI file.
            dialog.SetUseINI(!FormPosSaver1->UseRegistry());
            dialog.setHelpFile(fHelpFile);
            dialog.setAlwaysSave(fAlwaysSaveChanges);
            dialog.setShowAgain(fShowClosePrompt);
            dialog.setFont(font());
            const int answer = ExecuteSaveDrawing(dialog);
            // Yes saves and stops the close if that fails, No goes on without saving, and any
            // other answer stays in the window. The dialog's two settings are taken over only once
            // the close goes ahead, so dismissing the prompt leaves them unchanged.
            if (answer == mrYes) {
                if (!SaveDrawingChanges())
                    return;
            } else if (answer != mrNo) {
                return;
            }
            fShowClosePrompt = dialog.ShowAgain();
            fAlwaysSaveChanges = dialog.AlwaysSave();
        } else if (fAlwaysSaveChanges && !SaveDrawingChanges()) {
            return;
        }
    }
    TfrmAdvDigCtrl_VB::actCloseExecute();
}

// Unlike actCloseExecute, this does not offer to save a rotated or resized drawing before handing
// over to the base.
void TfrmAdvOSTakeoff_Base::actCancelExecute()
{
    RubberBandOff();
    fDrawListOS->setUsingBlank_or_NameChanged(false);
    TfrmAdvDigCtrl_VB::actCancelExecute();
}

// Ignored while the next point would be the first, while the mouse is not drawing, as during a
// zoom, and while a figure is in progress. Once the base has done its part the box starts again at
// zero.
void TfrmAdvOSTakeoff_Base::actCloseArea_EndLineExecute()
{
    if (GetFirstPoint() || fMouseAction != osm_Draw || IsFigureInProgress(fDrawList->LastDrawAction()))
        return;
    RubberBandOff();
    TfrmAdvDigCtrl_VB::actCloseArea_EndLineExecute();
    edtCurrent->setText(QStringLiteral("0.0"));
}

// The rubber band goes before the points change, so that no band is left hanging on a deleted one;
// actDeleteAllExecute keeps the same order.
void TfrmAdvOSTakeoff_Base::actDeleteLastExecute()
{
    RubberBandOff();
    TfrmAdvDigCtrl_VB::actDeleteLastExecute();
}

void TfrmAdvOSTakeoff_Base::actDeleteAllExecute()
{
    RubberBandOff();
    TfrmAdvDigCtrl_VB::actDeleteAllExecute();
    edtCurrent->setText(QStringLiteral("0.0"));
}

// The redraw must follow the base call, or the view would still show the state before it.
void TfrmAdvOSTakeoff_Base::actToDelSelObjExecute()
{
    TfrmAdvDigCtrl_VB::actToDelSelObjExecute();
    RefreshDrawing();
}

// With no points shown after the command there is nothing to edit by point, so ViewPopupCancel
// puts the normal popup menu and the takeoff cursor back.
void TfrmAdvOSTakeoff_Base::actTOEditExecute()
{
    TfrmAdvDigCtrl_VB::actTOEditExecute();
    RefreshDrawing();
    if (!fDrawList->ShowPoints())
        ViewPopupCancel();
}

void TfrmAdvOSTakeoff_Base::ViewPopupCancel()
{
    TfrmAdvDigCtrl_VB::ViewPopupCancel();
    if (fSelectedViewer)
        fSelectedViewer->setViewPopupMenu(popView);
    RestoreTakeoffCursor();
}

// The viewer gets fLastCursor, the cursor last applied through ApplyCursorAction, after the base
// has done its part.
void TfrmAdvOSTakeoff_Base::ViewPopupMove()
{
    TfrmAdvDigCtrl_VB::ViewPopupMove();
    if (fSelectedViewer)
        fSelectedViewer->setTakeoffCursor(fLastCursor);
}
