// The multi-drawing takeoff window: the figures of a cell as objects (change
// sign, complex-area check, deleting figures with too few points), the
// repair of complex areas after an area is measured, the takeoff size
// warning, and the window's versions of Close Area/End Line, Comment,
// Negative, Delete Last and Delete All.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/adv_message.h"
#include "platform/core/numbers.h"
#include "platform/ui/screen.h"
#include "takeoff_model/arc_expansion.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/polygon_kernel.h"
#include "takeoff_model/ui/comment_properties.h"

#include <QMenu>

namespace {

// Works on the current cell's point list, in which a figure is a run of points bounded by
// FindFirst and FindLast, and the action of its first point carries its sign. Commands that change
// figures recalculate or measure the list and then repaint. Deleting invalid figures and repairing
// complex areas both load one figure at a time into the shared fEditObject, and each Initialize is
// matched by a FinishEdit before the next figure. The commands for drawing and comments close the
// figure in progress first where needed and then check how full the cell is.
bool isCommentAction(TDrawAction a)
{
    return a == daAnnotateStart || a == daAnnotateLine || a == daAnnotateEnd || a == daAnnotateFont;
}

// The longest text a spreadsheet cell holds.
constexpr double kCellTextLimit = 32767;

} // namespace

// ---------------------------------------------------------------------------
// The viewer popup and the actions while a figure is edited
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::ViewPopupObjects()
{
    const TDrawAction first = SelectedFigureAction();
    // With the points hidden or no figure selected, every item that depends on the selection is
    // greyed.
    const bool selected = QMRDrawListOS1->ShowPoints() && first != daNone;
    actToDelSelObj->setEnabled(selected);
    actTOEdit->setEnabled(selected);
    actTOMove->setEnabled(selected);
    mnuRotateSelectedObject->setEnabled(selected);
    actTOCopy->setEnabled(selected && !isCommentAction(first));
    DeleteInvalidPopup();
    // Points, comments and highlights have no positive or negative form, so their sign cannot be
    // changed.
    static const TDrawAction kNoSign[] = {daPoint,          daAnnotateStart, daAnnotateLine, daAnnotateEnd,
                                          daHighlightStart, daHighlightLine, daHighlightEnd, daAnnotateFont};
    popViewChangeSign->setEnabled(selected &&
                                  std::find(std::begin(kNoSign), std::end(kNoSign), first) == std::end(kNoSign));
    UpdateViewActions();
    popViewCheckComplexArea->setEnabled(selected && fTabletAction == taArea);
}

// Shared by the viewer popup and the main menu, so both show the same text and state. Functions
// other than area and the two line functions get the Lines text, but greyed.
void TfrmAdvOSTakeoffMulti::DeleteInvalidPopup()
{
    const bool lines = fTabletAction == taContLine || fTabletAction == taSecLine || fTabletAction == taArea;
    actToDeleteInvalid->setEnabled(lines);
    actToDeleteInvalid->setText(fTabletAction == taArea ? QStringLiteral("Delete Invalid Areas")
                                                        : QStringLiteral("Delete Invalid Lines"));
}

// The base class sets the normal states first; while a figure is edited, the drawing actions are
// then switched off on top of them. Run the other way round, the base class could enable them
// again.
void TfrmAdvOSTakeoffMulti::UpdateActions()
{
    TfrmAdvOSTakeoff_Base::UpdateActions();
    const bool editing = QMRDrawListOS1->EditObject();
    // The toolbars are off only while a figure is edited.
    for (QToolBar* b : {atbMeasurement, atbScale, atbStyle, atbStyle_Simple, atbRounding, atbSnap})
        if (b)
            b->setEnabled(!editing);
    if (!editing)
        return;
    actSelectObject->setEnabled(false);
    // setChecked does not emit triggered, so the tick goes without running the action's click
    // handler.
    actSelectObject->setChecked(false);
    if (btnSelectObject)
        btnSelectObject->setChecked(false);
    for (TAction* a : {actCloseArea_EndLine, actDeleteLast, actArc, actCircle, actRectangle, actNegative, actAnnotate})
        a->setEnabled(false);
    // The button shows the sign held by the draw list, though it cannot be clicked during the
    // edit.
    actNegative->setChecked(QMRDrawListOS1->Negative());
}

// ---------------------------------------------------------------------------
// Change sign, complex-area check, invalid figures
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::popViewChangeSignClick()
{
    TQMRPointList* list = QMRDrawListOS1->CurrentList();
    const int sel = QMRDrawListOS1->SelectedPoint();
    if (!list || sel < 0 || sel >= list->Count())
        return;
    // Action and setAction work at the list's index, so it is first moved from the selected point
    // to the start of the figure, where the sign is kept.
    list->setIndex(list->FindFirst(sel));
    switch (list->Action()) {
    case daMove: list->setAction(daNegMove); break;
    case daNegMove: list->setAction(daMove); break;
    case daCircle1: list->setAction(daNegCircle1); break;
    case daNegCircle1: list->setAction(daCircle1); break;
    case daRect1: list->setAction(daNegRect1); break;
    case daNegRect1: list->setAction(daRect1); break;
    // A figure starting with another action keeps its sign; the recalculation and the clearing of
    // the selection still take place.
    default: break;
    }
    ReCalculate(fTabletAction);
    QMRDrawListOS1->setSelectedPoint(-1);
    RefreshDrawing();
}

// Tests only the selected figure and changes nothing in it. Its points are copied to a polygon,
// with arcs replaced by points along them, and the result is reported either way.
void TfrmAdvOSTakeoffMulti::popViewCheckComplexAreaClick()
{
    TQMRPointList* list = QMRDrawListOS1->CurrentList();
    const int sel = QMRDrawListOS1->SelectedPoint();
    if (!list || sel < 0 || sel >= list->Count())
        return;
    const int first = list->FindFirst(sel);
    const int last = list->FindLast(sel);
    // Entries are counted from 1 and slot 0 stays unused. A figure at points 4 to 7 gets 6 slots:
    // the unused one, four vertices and one spare.
    TNewPolyArray poly(static_cast<std::size_t>(last - first + 3));
    int next = 1;
    RXYCoord middle{};
    for (int i = first; i <= last; ++i) {
        const RXYCoord p = QMRDrawListOS1->PointRXY(list->getPoint(i));
        switch (list->getPointAction(i)) {
        // The middle point of an arc is not a vertex; it is held until daArc3 brings the end
        // point.
        case daArc2: middle = p; break;
        case daArc3:
            // An arc starts at the vertex stored before it. With none stored yet there is no
            // start, so the end point is taken as a plain vertex.
            if (next > 1) {
                AddArcPoints(poly, next, poly[static_cast<std::size_t>(next) - 1].Coord, middle, p);
                break;
            }
            [[fallthrough]];
        default:
            // Arcs can use more entries than the figure has points, so the array may have to grow:
            // with next at 5 and 5 slots, it becomes 12.
            if (poly.size() < static_cast<std::size_t>(next) + 1)
                poly.resize(static_cast<std::size_t>(next) * 2 + 2);
            poly[static_cast<std::size_t>(next++)] = TPolyArrayEntry{p, false};
            break;
        }
    }
    // next is the first free slot, so next - 1 is the number of vertices: three plain points leave
    // it at 4 and pass 3.
    const bool simple = IsSimplePolygon(poly, next - 1);
    QMRShowMessage(QStringLiteral("Complex Area Check"),
                   simple ? QStringLiteral("Area is OK.") : QStringLiteral("Complex area detected - can't calculate area."),
                   mtWarning, TMsgDlgButtons{mbOK}, 0);
}

// An area needs at least 3 points and a line at least 2. The index stays put after a deletion
// because the following points move down to it. With a 2-point area before a 4-point one, position
// 0 is deleted twice; the second area is then found at 0 and the index moves on to 4.
void TfrmAdvOSTakeoffMulti::actToDeleteInvalidExecute()
{
    int i = 0;
    for (;;) {
        TQMRPointList* list = QMRDrawListOS1->CurrentList();
        if (!list || i >= list->Count())
            break;
        fEditObject->Initialize(list, i, QMRDrawListOS1->TabletAction(), false);
        const int n = fEditObject->PointCount();
        const bool invalid = (fTabletAction == taArea && n < 3) ||
                             ((fTabletAction == taContLine || fTabletAction == taSecLine) && n < 2);
        // The editor was loaded only to count the points, so the edit ends without keeping
        // anything, and before the list itself is changed.
        fEditObject->FinishEdit(false);
        if (invalid) {
            // One line at a time: the figure shrinks until it is gone.
            QMRDrawListOS1->setSelectedPoint(i);
            list->Delete(i);
            QMRDrawListOS1->setSelectedPoint(-1);
            SetDrawAction(QMRDrawListOS1->LastDrawAction());
        } else {
            // A count of 0 still moves on by one; otherwise the loop would never end under a
            // function for which no figure counts as invalid.
            i += std::max(n, 1);
        }
        ReCalculate(fTabletAction);
        UpdateActions();
    }
    RefreshDrawing();
}

// ---------------------------------------------------------------------------
// Complex areas repaired after measuring
// ---------------------------------------------------------------------------

bool TfrmAdvOSTakeoffMulti::CalcArea(bool ShowErrors)
{
    // The base class measures first. Its result stands when errors are not to be shown, no complex
    // area was found, the user declines or nothing gets repaired.
    bool result = TfrmAdvOSTakeoff_Base::CalcArea(ShowErrors);
    if (!ShowErrors || !QMRDrawListOS1->ComplexAreaDetected())
        return result;
    const int answer =
        QMRShowMessage(QStringLiteral("Complex Area Error"),
                       QStringLiteral("Complex area(s) detected - can't calculate area. Attempt to repair?"), mtWarning,
                       TMsgDlgButtons{mbYes, mbNo, mbHelp}, 7310, mbYes);
    if (answer != mrYes)
        return result;
    // The run reports by itself: the editor's own messages are set aside.
    struct Restore {
        TQMREditObject& e;
        TQMRMessageDialogEvent saved;
        // Being in a destructor, this puts the handler back on every way out, including the
        // exception thrown below.
        ~Restore() { e.setOnMessageEvent(saved); }
    } restore{*fEditObject, fEditObject->OnMessageEvent()};
    fEditObject->setOnMessageEvent(nullptr);
    bool repaired = false;
    bool failed = false;
    for (int n = 0;; ++n) {
        TQMRPointList* list = QMRDrawListOS1->CurrentList();
        if (!list)
            break;
        // Figure n, found by walking the list figure by figure.
        int at = 0;
        // The walk starts again from the top for each figure because a repair can change the
        // number of points, which would make a remembered position wrong. With figures of 4 and 5
        // points, figure 1 starts at FindLast(0) + 1 = 4.
        for (int k = 0; k < n && at < list->Count(); ++k)
            at = list->FindLast(at) + 1;
        if (at >= list->Count())
            break;
        fEditObject->Initialize(list, at, QMRDrawListOS1->TabletAction(), true);
        // The draw list uses the editor's working points during the repair and is detached from
        // them straight after FinishEdit.
        QMRDrawListOS1->setEditPointList(fEditObject->WorkingPointList());
        const int r = fEditObject->RepairComplexPoly();
        // Only a result of 1 keeps the edited points. 0 means there was nothing to repair, and 2
        // stops the run, though figures repaired earlier stay repaired.
        fEditObject->FinishEdit(r == 1);
        QMRDrawListOS1->setEditPointList(nullptr);
        if (r == 1) {
            repaired = true;
        } else if (r == 2) {
            failed = true;
            break;
        } else if (r != 0) {
            throw eInvalidRepairReturn(QStringLiteral("Invalid return from RepairComplexPoly"));
        }
    }
    // A failure is reported even if other figures were repaired; those are still measured again
    // below.
    if (failed)
        QMRShowMessage(QStringLiteral("Complex Area Repair"),
                       QStringLiteral("Unable to repair complex area. Try fixing it manually."), mtWarning,
                       TMsgDlgButtons{mbOK, mbHelp}, 7310, mbOK);
    else if (repaired)
        QMRShowMessage(QStringLiteral("Complex Area Repair"), QStringLiteral("Complex area(s) successfully repaired."),
                       mtInformation, TMsgDlgButtons{mbOK, mbHelp}, 7310, mbOK);
    else
        QMRShowMessage(QStringLiteral("Complex Area Error"), QStringLiteral("No complex area(s) found."),
                       mtInformation, TMsgDlgButtons{mbOK, mbHelp}, 7310, mbOK);
    if (repaired) {
        // The repaired figures are measured again.
        result = TfrmAdvOSTakeoff_Base::CalcArea(false);
        RefreshDrawing();
    }
    return result;
}

// ---------------------------------------------------------------------------
// Takeoff size
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::CheckTakeoffSize()
{
    // Measured on the compressed text of the takeoff. 24575 characters are just under 75% and pass
    // silently, 24576 bring the warning, and from 29491, just over 90%, the wording is stronger.
    const double percent = QMRDrawListOS1->compressDrawing().length() / kCellTextLimit * 100;
    if (percent <= 75)
        return;
    const QString text = QStringLiteral("Takeoff size is at ") +
                         platform::FloatToStrFixedPrecision(percent, 3, 1, platform::FormatSettings::Display()) +
                         QStringLiteral("%of Maximum. ") + QStringLiteral("\n\n") +
                         (percent > 90 ? QStringLiteral("Strongly suggest") : QStringLiteral("Suggest")) +
                         QStringLiteral(" using an additional cell for more takeoffs.");
    QMRShowMessage(QStringLiteral("Takeoff Size"), text, mtWarning, TMsgDlgButtons{mbOK}, 0);
}

// ---------------------------------------------------------------------------
// Close Area/End Line, Comment, Negative, Delete Last, Delete All
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::actCloseArea_EndLineExecute()
{
    static const TDrawAction kIncomplete[] = {daArc2,       daCircle1,  daCircle2, daRect1,  daRect2,
                                              daNegCircle1, daNegRect1, daArc0,    daCircle0, daRect0};
    const TDrawAction last = QMRDrawListOS1->LastDrawAction();
    // Nothing is closed before the first point is set or while an arc, circle or rectangle still
    // lacks points. The size check is skipped then too.
    if (GetFirstPoint() || std::find(std::begin(kIncomplete), std::end(kIncomplete), last) != std::end(kIncomplete))
        return;
    if (fMouseAction == osm_Draw) {
        TfrmAdvOSTakeoff_Base::actCloseArea_EndLineExecute();
        if (fTabletAction == taArea) {
            RubberBandOff();
            RefreshDrawing();
        }
    }
    CheckTakeoffSize();
}

// The figure in progress is closed before the dialog opens. If the dialog is cancelled or returns
// no text, the function stays as it was and the button's tick follows it.
void TfrmAdvOSTakeoffMulti::actAnnotateExecute()
{
    QMRDrawListOS1->SetCursor(-1, -1);
    actCloseArea_EndLineExecute();
    actAnnotate->setChecked(true);
    AnnotateDlg->Clear();
    AnnotateDlg->setLineColor(QMRDrawListOS1->LineColor());
    AnnotateDlg->setTakeoffCell(true);
    if (TQMRCustomViewer* v = SelectedViewer()) {
        // The two viewers count scale differently: CAD takes half of it, the others read it as a
        // percentage and double it, so 50 gives 1.0. At 144 dpi on a 96 ppi screen that becomes
        // 1.5; without a valid resolution the factor is left uncorrected, which also avoids
        // dividing by zero.
        const double scale = v == static_cast<TQMRCustomViewer*>(DXFViewer) ? v->Scale() * 0.5 : v->Scale() / 100 * 2;
        const int ppi = platform::ScreenPixelsPerInch();
        AnnotateDlg->setZoom(ppi > 0 && v->DpiX() > 0 ? scale * v->DpiX() / ppi : scale);
    }
    if (AnnotateDlg->Execute() && AnnotateDlg->GetCount() > 0) {
        // Must be stored before SetTabletAction replaces it, or the function in use before the
        // comment would be lost.
        fSavedTabletAction = fTabletAction;
        SetTabletAction(taAnnotate);
    }
    // Tests the function in force, not the dialog's answer, so a cancel while already placing
    // comments still refreshes the cursor rectangle.
    if (fTabletAction == taAnnotate) {
        const TAnnotationRect r = AnnotateDlg->AnnotateRect();
        QMRDrawListOS1->setAnnotateCursor(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
        QMRDrawListOS1->setDrawAnnotateCursor(true);
    }
    actAnnotate->setChecked(fTabletAction == taAnnotate);
}

// The mouse action is worked out again once the base class has stored the new sign.
void TfrmAdvOSTakeoffMulti::SetNegative(bool Value)
{
    TfrmAdvOSTakeoff_Base::SetNegative(Value);
    UpdateMouseAction();
}

// The base class removes the points; the repaint afterwards takes them off the screen. Delete All
// does the same.
void TfrmAdvOSTakeoffMulti::actDeleteLastExecute()
{
    TfrmAdvOSTakeoff_Base::actDeleteLastExecute();
    RefreshDrawing();
}

void TfrmAdvOSTakeoffMulti::actDeleteAllExecute()
{
    TfrmAdvOSTakeoff_Base::actDeleteAllExecute();
    RefreshDrawing();
}
