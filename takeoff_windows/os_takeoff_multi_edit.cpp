// The multi-drawing takeoff window: editing the points of a figure, copying,
// moving, rotating and flipping figures, the mouse while a figure is edited,
// and ending these operations when the window closes.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/adv_message.h"
#include "platform/ui/pointer.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_windows/os_takeoff_multi_scopes.h"

#include <QMenu>

#include <numbers>

namespace {

using takeoff_multi_detail::HourGlass;

// The editor is busy (the mouse leaves it alone) for a scope, also when the
// step raises.
class EditorBusy {
public:
    // The destructor sets busy to false instead of restoring an earlier value, so guards on one
    // editor must not be nested: the inner one would end the busy state early. Only a reference is
    // held, so the editor must outlive the guard.
    explicit EditorBusy(TQMREditObject& e) : fEditor(e) { e.setBusy(true); }
    ~EditorBusy() { fEditor.setBusy(false); }
    EditorBusy(const EditorBusy&) = delete;
    EditorBusy& operator=(const EditorBusy&) = delete;

private:
    TQMREditObject& fEditor;
};

// These four actions mark a figure as a comment. Editing passes such a figure to the base window,
// while copy, move and rotate refuse it.
bool isCommentAction(TDrawAction a)
{
    return a == daAnnotateStart || a == daAnnotateLine || a == daAnnotateEnd || a == daAnnotateFont;
}

// In these figures a press away from the points may insert a new one, and a dragged point
// stretches two lines, one to each neighbour.
bool isInsertType(TTabletAction t) { return t == taContLine || t == taArea || t == taHighlight; }

constexpr TCursor kSelectCursor = 1784;
constexpr TCursor kEditCursor = 1789;

} // namespace

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::CreateObjectEditing()
{
    fEditObject = std::make_unique<TQMREditObject>();
    // The editor raises its messages through this callback and reads the pressed button from the
    // reference r, so the answer has to be stored there.
    fEditObject->setOnMessageEvent([](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                                      TMsgDlgBtn d, int& r, TObject*) { r = QMRShowMessage(c, m, t, b, h, d); });
    actTOEdit->setText(QStringLiteral("Edit Selected Object"));

    // Each action is owned by the window and added to it, which is what makes its shortcut work
    // while the window is active. The handler is copied into the connection because the function
    // passed in ends with the call. The handlers get their codes from their own literals, so
    // changing a tag alone does not change what an action does.
    const auto make = [this](TAction*& slot, const char* caption, int tag, const std::function<void()>& handler) {
        slot = new TAction(QString::fromUtf8(caption), this);
        slot->setTag(tag);
        slot->setShortcutContext(Qt::WindowShortcut);
        addAction(slot);
        connect(slot, &QAction::triggered, this, [handler] { handler(); });
    };
    // Code 0 keeps the edited points and code 1 drops them; both run the same closing steps.
    make(actTOEditFinish, "Finish Edit", 0, [this] { actTOEditFinishExecute(0); });
    make(actTOEditCancel, "Cancel Edit", 1, [this] { actTOEditFinishExecute(1); });
    make(actTOEditDeletePoint, "Delete Point", -1, [this] { actTOEditDeletePointExecute(); });
    make(actTOEditArc, "Change to Arc", -1, [this] { actTOEditArcExecute(); });
    make(actTOEditMoveToFirstPoint, "Move To First Point", 0, [this] { actTOEditMoveToFirstPointExecute(); });
    make(actTOEditRepairArea, "Repair Complex Area", 0, [this] { actTOEditRepairAreaExecute(); });
    make(actTOEditUndo, "Undo", 0, [this] { actTOEditUndoExecute(); });
    actTOEditUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    make(actTOCopy, "Copy Selected Object", 0, [this] { actTOCopyExecute(); });
    make(actTOMove, "Move Selected Object", 0, [this] { actTOMoveExecute(); });
    make(actTOCancelMove, "Cancel Move", 0, [this] { actTOCancelMoveExecute(); });
    make(actTOStopCopy, "Stop Copying", 0, [this] { actTOCancelMoveExecute(); });
    make(actTORotateCCW90, "Rotate CCW 90", -90, [this] { actTORotateExecute(-90); });
    make(actTORotateCW90, "Rotate CW 90", 90, [this] { actTORotateExecute(90); });
    make(actTORotateCW180, "Rotate CW 180", 180, [this] { actTORotateExecute(180); });
    // For the two flips, 10 and 20 are codes that actTORotateExecute compares with, not angles to
    // choose freely. A new rotation by 10 or 20 degrees would be taken for a flip.
    make(actTOMirrorHoriz, "Flip Vertically", 10, [this] { actTORotateExecute(10); });
    make(actTOMirrorVert, "Flip Horizontally", 20, [this] { actTORotateExecute(20); });
    connect(actToDeleteInvalid, &QAction::triggered, this, [this] { actToDeleteInvalidExecute(); });

    apmViewEdit = new QMenu(this);
    apmViewEdit->setObjectName(QStringLiteral("apmViewEdit"));
    for (TAction* a : {actTOEditMoveToFirstPoint, actTOEditDeletePoint, actTOEditArc, actTOEditRepairArea,
                       actTOEditUndo, actTOEditCancel, actTOEditFinish})
        apmViewEdit->addAction(a);
    connect(apmViewEdit, &QMenu::aboutToShow, this, [this] { EditPopupPopup(); });
    apmCopyMove = new QMenu(this);
    apmCopyMove->setObjectName(QStringLiteral("apmCopyMove"));
    // This remembers which item the copy and move menu holds now, so that starting the other
    // operation can take it out before adding its own.
    fCopyMoveItem = actTOStopCopy;
    apmCopyMove->addAction(fCopyMoveItem);
    connect(apmCopyMove, &QMenu::aboutToShow, this, [this] { EditPopupPopup(); });

    // The main popup's takeoff editing menu holds Delete Invalid as well.
    mnuEdit->addAction(actToDeleteInvalid);
    popView->addSeparator();
    popView->addAction(actToDeleteInvalid);
    popView->addAction(actTOCopy);
    popView->addAction(actTOMove);
    mnuRotateSelectedObject = popView->addMenu(QStringLiteral("Rotate Selected Object"));
    for (TAction* a : {actTORotateCCW90, actTORotateCW90, actTORotateCW180, actTOMirrorHoriz, actTOMirrorVert})
        mnuRotateSelectedObject->addAction(a);
    popViewChangeSign = popView->addAction(QStringLiteral("Change Sign"), this, [this] { popViewChangeSignClick(); });
    popViewCheckComplexArea =
        popView->addAction(QStringLiteral("Check Complex Area"), this, [this] { popViewCheckComplexAreaClick(); });
    // After the base's rules, which are connected first.
    connect(popView, &QMenu::aboutToShow, this, [this] { ViewPopupObjects(); });
}

// The kind of a figure is read at the index FindFirst gives for the selected point, not at the
// selected point itself. Without a list, or with an index outside it, the result is daNone, which
// callers treat as not being a comment.
TDrawAction TfrmAdvOSTakeoffMulti::SelectedFigureAction()
{
    TQMRPointList* list = QMRDrawListOS1->CurrentList();
    const int sel = QMRDrawListOS1->SelectedPoint();
    if (!list || sel < 0 || sel >= list->Count())
        return daNone;
    return list->getPointAction(list->FindFirst(sel));
}

// The catch radius is eight screen pixels expressed in drawing units. Subtracting two converted
// points cancels the scroll offset, and the absolute value covers an axis that runs the other way.
// If one pixel covers 0.5 units, the radius is 4. It holds for the zoom at the time of the call.
void TfrmAdvOSTakeoffMulti::UpdateSelectRadius()
{
    if (SelectedViewer())
        QMRDrawListOS1->setSelectRadius(
            std::abs(ScreenToDrawing(TPoint{8, 0}).X - ScreenToDrawing(TPoint{0, 0}).X));
}

// ---------------------------------------------------------------------------
// Point editing
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::actTOEditExecute()
{
    const HourGlass busy;
    if (isCommentAction(SelectedFigureAction())) {
        TfrmAdvOSTakeoff_Base::actTOEditExecute();
        return;
    }
    TQMRPointList* list = QMRDrawListOS1->CurrentList();
    const int sel = QMRDrawListOS1->SelectedPoint();
    if (!list || sel < 0 || sel >= list->Count())
        return;
    QMRDrawListOS1->setShowPoints(false);
    UpdateSelectRadius();
    // The current action must be saved before taEditObject replaces it below, since finishing the
    // edit restores it from here.
    fObjectTabletAction = fTabletAction;
    // The editor needs the selected index to find the figure, so this comes before the selection
    // is cleared. It also has to come before the draw list is given the working points. The last
    // argument is true for point editing and false for copy, move and rotate.
    fEditObject->Initialize(list, sel, QMRDrawListOS1->TabletAction(), true);
    QMRDrawListOS1->setEditPointList(fEditObject->WorkingPointList());
    QMRDrawListOS1->setEditLayer(true);
    // From here on the selected index counts points of the working list, so an index into the
    // original list must not stay behind.
    QMRDrawListOS1->setSelectedPoint(-1);
    QMRDrawListOS1->setEditObject(true);
    SetTabletAction(taEditObject);
    actTOEditDeletePoint->setEnabled(fEditObject->AllowDelete());
    QMRRubberband.setEnabled(false);
    if (TQMRCustomViewer* v = SelectedViewer()) {
        v->ChangeTakeoffCursor(kEditCursor);
        v->InvalidateControl();
        v->setViewPopupMenu(apmViewEdit);
    }
}

// Ends a point edit, keeping the changes for 0 and dropping them for any other value. The draw
// list lets go of the working points after the editor has finished with them. The code after the
// first block also runs when nothing is being edited, and puts the display, menu and cursor back
// to selecting.
void TfrmAdvOSTakeoffMulti::actTOEditFinishExecute(int Tag)
{
    const HourGlass busy;
    if (QMRDrawListOS1->EditObject()) {
        fEditObject->FinishEdit(Tag == 0);
        QMRDrawListOS1->setEditPointList(nullptr);
        QMRDrawListOS1->setEditLayer(false);
        SetTabletAction(fObjectTabletAction);
    }
    QMRDrawListOS1->setEditObject(false);
    QMRDrawListOS1->setShowPoints(true);
    fButton = ba_NoButton;
    // The saved action is back by now, so the totals are worked out for the figure's own kind of
    // takeoff and not for the editing state.
    ReCalculate(fTabletAction);
    if (TQMRCustomViewer* v = SelectedViewer()) {
        v->setViewPopupMenu(popView);
        v->ChangeTakeoffCursor(kSelectCursor);
        v->InvalidateControl();
    }
    UpdateActions();
}

void TfrmAdvOSTakeoffMulti::actTOEditDeletePointExecute()
{
    if (!QMRDrawListOS1->EditObject())
        return;
    {
        // The inner block releases the busy state before the figure is repainted.
        const EditorBusy editing(*fEditObject);
        fEditObject->DeleteSelectedPoint();
    }
    // After a deletion the old index may name another point or lie past the end, so the selection
    // is cleared before repainting.
    QMRDrawListOS1->setSelectedPoint(-1);
    RefreshEditObject();
}

void TfrmAdvOSTakeoffMulti::actTOEditArcExecute()
{
    if (!QMRDrawListOS1->EditObject())
        return;
    // Only an index above 0 can become the middle of an arc, because an arc needs a point before
    // its middle. When AllowArc refuses, the points stay as they are without a message.
    if (fEditObject->SelectedPoint() > 0) {
        {
            const EditorBusy editing(*fEditObject);
            if (fEditObject->AllowArc())
                fEditObject->ChangeToArc(fEditObject->SelectedPoint());
        }
        RefreshEditObject();
    } else {
        QMRShowMessage(QStringLiteral("Draw Arc"),
                       QStringLiteral("The first point of a takeoff cannot be the middle point of an arc."), mtError,
                       TMsgDlgButtons{mbOK}, 0);
    }
}

// This moves the mouse pointer, not the figure. Point 0 of the working list goes from drawing to
// viewer coordinates and then, through the drawing surface, to the global position the pointer
// needs. Without a viewer or any working points, the pointer stays put.
void TfrmAdvOSTakeoffMulti::actTOEditMoveToFirstPointExecute()
{
    TQMRCustomViewer* v = SelectedViewer();
    const TQMREditPointList* w = fEditObject->WorkingPointList();
    if (!v || !w || w->Count() == 0)
        return;
    const TPoint s = v->PointDrawingToScreen(w->getPoint(0));
    platform::CurrentPointer().SetPos(v->DrawingSurface()->mapToGlobal(QPoint(s.x(), s.y())));
}

void TfrmAdvOSTakeoffMulti::actTOEditRepairAreaExecute()
{
    if (!QMRDrawListOS1->EditObject())
        return;
    const HourGlass busy;
    {
        const EditorBusy editing(*fEditObject);
        fEditObject->RepairComplexPoly();
    }
    // A repair can renumber the points, so the selected index is not carried over.
    QMRDrawListOS1->setSelectedPoint(-1);
    RefreshEditObject();
}

void TfrmAdvOSTakeoffMulti::actTOEditUndoExecute()
{
    if (!QMRDrawListOS1->EditObject())
        return;
    fEditObject->Undo();
    QMRDrawListOS1->setSelectedPoint(-1);
    RefreshEditObject();
}

// Both the editing menu and the copy and move menu call this as they open, because the answers
// depend on the selected point and on the steps taken so far.
void TfrmAdvOSTakeoffMulti::EditPopupPopup()
{
    actTOEditDeletePoint->setEnabled(fEditObject->AllowDelete());
    actTOEditArc->setEnabled(fEditObject->AllowArc());
    actTOEditUndo->setEnabled(fEditObject->AllowUndo());
    // Repair is offered only for an area whose intersection result is not zero.
    actTOEditRepairArea->setEnabled(fEditObject->IntersectResult() != 0 && fEditObject->ObjectType() == taArea);
}

// ---------------------------------------------------------------------------
// The mouse while a figure is edited
// ---------------------------------------------------------------------------

namespace {

// The point the mouse gives: snapped to an entity point when entity snap is
// on and the viewer offers it.
TQMRRealPoint editPoint(TfrmAdvOSTakeoffMulti& w, int X, int Y)
{
    // Dragging and releasing both take their point from here, so the line shown during a drag ends
    // where the point will be stored. The units text is required by the call and not used.
    TQMRCustomViewer* v = w.SelectedViewer();
    if (v && v->SupportsEntitySnap() && w.GetSnapEntityPoint()) {
        QString units;
        const TFPoint p = v->GetDrawingCoords(X, Y, units);
        return MakeRealPoint(p.X, p.Y);
    }
    return w.ScreenToDrawing(TPoint{X, Y});
}

} // namespace

// The result is false only when no figure is being edited. Presses that do nothing here, such as
// another button, still return true.
bool TfrmAdvOSTakeoffMulti::EditMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!QMRDrawListOS1->EditObject())
        return false;
    // A press with Alt starts no drag; the deletion it stands for happens in EditMouseUp.
    if (Shift.contains(ssAlt) || Button != mbLeft)
        return true;
    const int sel = QMRDrawListOS1->SelectedPoint();
    // The selected index was set by the last mouse move over the figure. A count has no lines to
    // stretch, so it is dragged without a rubber band.
    if (sel >= 0) {
        fEditObject->setSelectedPoint(sel);
        fEditObject->setDragging(true);
        QMRRubberband.setEnabled(fEditObject->ObjectType() != taCount);
    } else if (fEditObject->AllowInsert() && isInsertType(fEditObject->ObjectType())) {
        // A new point is selected and dragged at once, so one press, drag and release both inserts
        // and places it. It starts at the unsnapped position; entity snap takes effect during the
        // drag and at release. If NewPoint fails, nothing changes.
        if (fEditObject->NewPoint(ScreenToDrawing(TPoint{X, Y}))) {
            QMRDrawListOS1->setSelectedPoint(fEditObject->SelectedPoint());
            fEditObject->setDragging(true);
            QMRRubberband.setEnabled(true);
            RefreshEditObject();
        }
    }
    return true;
}

bool TfrmAdvOSTakeoffMulti::EditMouseMove(TShiftState, int X, int Y)
{
    if (!QMRDrawListOS1->EditObject())
        return false;
    if (fEditObject->Busy())
        return true;
    TQMRCustomViewer* v = SelectedViewer();
    const TQMRRealPoint P = ScreenToDrawing(TPoint{X, Y});
    if (v)
        v->UpdateMagWindow(P);
    // During a drag only the rubber band follows the mouse. The working points stay unchanged
    // until the button is released.
    if (fEditObject->Dragging()) {
        const TQMRRealPoint S = editPoint(*this, X, Y);
        if (v)
            QMRRubberband.setCanvas(v->DrawCanvas());
        if (isInsertType(fEditObject->ObjectType())) {
            QMRRubberband.Rubberband(fEditObject->SelectedPoint_Previous(), S, fEditObject->SelectedPoint_Next(),
                                     true, false, 2);
        } else if (fEditObject->ObjectType() == taSecLine) {
            // Section points come in pairs, 0 with 1 and 2 with 3, so just one line moves.
            // Dragging point 3 stretches it from point 2, the previous one; dragging point 2
            // stretches it from point 3, the next one.
            const bool odd = fEditObject->SelectedPoint() % 2 == 1;
            QMRRubberband.Rubberband(odd ? fEditObject->SelectedPoint_Previous() : fEditObject->SelectedPoint_Next(),
                                     S, TQMRRealPoint{}, true, false, 1);
        }
        return true;
    }
    // The hit test leaves its result in the draw list's selected point, which is read next and
    // handed to the editor. EditMouseDown relies on this to know which point a press takes.
    QMRDrawListOS1->TestEditPoint(P.X, P.Y);
    const int sel = QMRDrawListOS1->SelectedPoint();
    fEditObject->setSelectedPoint(sel);
    const TQMREditPointList* w = fEditObject->WorkingPointList();
    if (w && sel >= 0 && sel < w->Count())
        ShowPrompt(QStringLiteral("Point Number: ") + QString::number(sel + 1) +
                   DrawActionToStr(w->getPointAction(sel)));
    else
        ShowPrompt(QString());
    return true;
}

bool TfrmAdvOSTakeoffMulti::EditMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!QMRDrawListOS1->EditObject())
        return false;
    if (Button != mbLeft)
        return true;
    // Releasing the left button with Alt held deletes the selected point. This is tested before
    // dragging, so Alt takes precedence over storing a new position.
    if (Shift.contains(ssAlt) && fEditObject->SelectedPoint() >= 0 && fEditObject->AllowDelete()) {
        actTOEditDeletePointExecute();
        QMRRubberband.setEnabled(false);
        RefreshEditObject();
    } else if (fEditObject->Dragging()) {
        // This is where a drag changes the working copy, using the snapped point when snapping
        // applies.
        fEditObject->UpdateSelectedPoint(editPoint(*this, X, Y));
        fEditObject->setDragging(false);
        RubberBandOff();
        QMRRubberband.setEnabled(false);
        RefreshEditObject();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Copying, moving, rotating
// ---------------------------------------------------------------------------

bool TfrmAdvOSTakeoffMulti::StartObjectOperation()
{
    if (isCommentAction(SelectedFigureAction()))
        return false;
    TQMRPointList* list = QMRDrawListOS1->CurrentList();
    const int sel = QMRDrawListOS1->SelectedPoint();
    if (!list || sel < 0 || sel >= list->Count())
        return false;
    QMRDrawListOS1->setShowPoints(false);
    fObjectTabletAction = fTabletAction;
    fEditObject->Initialize(list, sel, QMRDrawListOS1->TabletAction(), false);
    return true;
}

namespace {

// Puts the draw list into copying with the working points as the figure to carry. The edit flag is
// cleared so that the editing mouse handlers return false and leave the mouse to the copy or move.
void startCopyOrMove(TfrmAdvOSTakeoffMulti& w, TQMRAdvDrawListN& d, TQMREditObject& e, TTabletAction Action)
{
    d.setEditPointList(e.WorkingPointList());
    w.setTabletAction(Action);
    d.setSelectedPoint(-1);
    d.setEditObject(false);
    w.actTOEditDeletePoint->setEnabled(false);
    w.QMRRubberband.setEnabled(false);
    d.setCopyObject(true);
    d.InitCopyCursor();
    TQMRCustomViewer* v = w.SelectedViewer();
    const TQMREditPointList* list = e.WorkingPointList();
    // The cursor figure is built from screen positions, one for each working point, between the
    // Init and Finalize calls. Without a viewer no point is added.
    for (int i = 0; v && i < list->Count(); ++i) {
        TPoint s = v->PointDrawingToScreen(list->getPoint(i));
        d.AddCopyPoint(i, s);
    }
    d.FinalizeCopyCursor();
    if (v) {
        v->ChangeTakeoffCursor(kEditCursor);
        v->InvalidateControl();
    }
    d.ResetCursor();
}

} // namespace

void TfrmAdvOSTakeoffMulti::actTOCopyExecute()
{
    if (!StartObjectOperation())
        return;
    startCopyOrMove(*this, *QMRDrawListOS1, *fEditObject, taCopyObject);
    // The menu holds one item at a time. Removing an action does not delete it, since the window
    // owns it, so it can be added again later.
    apmCopyMove->removeAction(fCopyMoveItem);
    fCopyMoveItem = actTOStopCopy;
    apmCopyMove->addAction(fCopyMoveItem);
    if (TQMRCustomViewer* v = SelectedViewer())
        v->setViewPopupMenu(apmCopyMove);
}

void TfrmAdvOSTakeoffMulti::actTOMoveExecute()
{
    if (!StartObjectOperation())
        return;
    startCopyOrMove(*this, *QMRDrawListOS1, *fEditObject, taMoveObject);
    apmCopyMove->removeAction(fCopyMoveItem);
    fCopyMoveItem = actTOCancelMove;
    apmCopyMove->addAction(fCopyMoveItem);
    if (TQMRCustomViewer* v = SelectedViewer())
        v->setViewPopupMenu(apmCopyMove);
}

// Ends a copy or move and is also the last step of a rotation. It undoes what StartObjectOperation
// and startCopyOrMove set up, and restores the saved action before recalculating.
void TfrmAdvOSTakeoffMulti::actTOCancelMoveExecute()
{
    TQMRCustomViewer* v = SelectedViewer();
    QMRDrawListOS1->setSelectedPoint(-1);
    QMRDrawListOS1->setEditObject(false);
    actTOEditDeletePoint->setEnabled(false);
    QMRRubberband.setEnabled(false);
    QMRDrawListOS1->setCopyObject(false);
    QMRDrawListOS1->SetCursor(-1, -1);
    // The figure is in the cell already (or copied there): the working copy
    // is dropped, never written back.
    fEditObject->FinishEdit(false);
    QMRDrawListOS1->setEditPointList(nullptr);
    QMRDrawListOS1->setShowPoints(true);
    SetTabletAction(fObjectTabletAction);
    fButton = ba_NoButton;
    ReCalculate(fTabletAction);
    if (v) {
        v->setViewPopupMenu(popView);
        v->ChangeTakeoffCursor(kSelectCursor);
        v->InvalidateControl();
    }
    UpdateActions();
}

void TfrmAdvOSTakeoffMulti::actTORotateExecute(int Tag)
{
    const TDrawAction first = SelectedFigureAction();
    if (!StartObjectOperation())
        return;
    QMRDrawListOS1->setEditObject(false);
    // Circles are not turned, but they still pass through the closing call below, because
    // StartObjectOperation has already hidden the points.
    if (first != daCircle1 && first != daCircle2 && first != daCircle3) {
        QMRDrawListOS1->setEditPointList(fEditObject->WorkingPointList());
        // Degrees become radians: 90 gives half of pi and -90 gives minus half of pi. Codes 10 and
        // 20 set one of the two flip flags.
        fEditObject->RotateObject(Tag * 2 * std::numbers::pi / 360, Tag == 10, Tag == 20);
    }
    actTOCancelMoveExecute();
}

// ---------------------------------------------------------------------------
// Closing and cancelling
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::EndObjectOperations(bool KeepEdit)
{
    if (QMRDrawListOS1->EditObject())
        actTOEditFinishExecute(KeepEdit ? 0 : 1);
    if (QMRDrawListOS1->CopyObject() || fTabletAction == taCopyObject || fTabletAction == taMoveObject)
        actTOCancelMoveExecute();
}
