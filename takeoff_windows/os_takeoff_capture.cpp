// The takeoff functions of the on-screen window: starting a function, mouse
// events to points, snapping and the rubber band, the point sound and the
// ends of the scale, length, area and deskew functions.
#include "takeoff_windows/os_takeoff_base.h"

#include "drawings/ui/custom_viewer.h"
#include "foundation/adv_message.h"
#include "foundation/geometry.h"
#include "platform/core/numbers.h"
#include "platform/ui/sound.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/point_list.h"
#include "takeoff_windows/scale_dist_dialog.h"
#include "takeoff_windows/os_snap.h"

#include <QApplication>
#include <QMetaObject>

#include <cmath>

namespace {

// Counts a null list as empty, so the code that ends a function can test the size without a
// separate null check.
int lineCount(const TQMRPointList* list) { return list ? list->Count() : 0; }

bool oneOf(TTabletAction a, std::initializer_list<TTabletAction> set)
{
    for (TTabletAction x : set)
        if (a == x)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Starting a function
// ---------------------------------------------------------------------------

int TfrmAdvOSTakeoff_Base::StartFunction(const QString& sCaption, TTabletAction tAction)
{
    // Returns 3 when the drawing can't be loaded, before any toolbar or menu has changed.
    // Otherwise the result comes from StartScale for a scale, and from the base's StartFunction
    // for the rest.
    sbInfo[3]->clear();
    if (tAction != taNone && !DrawingLoaded()) {
        // Origin and zoom are read before the load and put back after it, so a drawing loaded
        // again for a takeoff opens at the place the user was looking at.
        const TPoint origin = ZoomOrigin();
        const double zoom = Zoom();
        if (!LoadDrawingFile(FileName(), PageNo(), false))
            return 3;
        setZoomOrigin(origin);
        setZoom(zoom);
        RestoreZoom();
    }
    // A count shows only its count.
    const bool lengths = tAction != taCount;
    for (QWidget* w : std::initializer_list<QWidget*>{edtArea, lblArea, edtLength, lblLength, edtCurrent, lblCurrent})
        setBarWidgetVisible(atbMeasurement, w, lengths);
    WaitForDrawing();
    mnuDrawing->menuAction()->setVisible(tAction == taNone);
    mnuOptions->menuAction()->setEnabled(!mnuDrawing->menuAction()->isVisible());
    PrepareViewerType();
    fIgnoreViewChanges = false;
    for (QWidget* w : atbSnap->findChildren<QWidget*>())
        w->setEnabled(tAction != taNone);

    // Idle, scale and rotate-deskew are not measurements, so they hide the measurement, takeoff,
    // style, rounding, snap and view bars. taDeskew does count as one here. The last three bars
    // also need their own visibility flag.
    const bool measurement = !(tAction == taNone || tAction == taScale || tAction == taRotateDeskew);
    atbMeasurement->setVisible(measurement);
    atbDrawing->setVisible(tAction == taNone || tAction == taRotateDeskew);
    atbScale->setVisible(tAction != taNone && tAction != taRotateDeskew);
    atbTakeoff->setVisible(measurement);
    const bool styles = UseStyles();
    atbStyle->setVisible(measurement && styles);
    atbStyle_Simple->setVisible(measurement && !styles);
    atbRounding->setVisible(measurement && FatbRoundingVisible);
    atbSnap->setVisible(measurement && FatbSnapVisible);
    atbView->setVisible(measurement && FatbViewVisible);

    if (tAction == taScale || tAction == taDeskew)
        QMRRubberband.setLineColor(255);
    // A scale leaves here and never reaches the base's StartFunction. StartScale therefore clears
    // the fields, sets the action and opens the tablet context itself.
    if (tAction == taScale) {
        setWindowTitle(sCaption);
        return StartScale();
    }
    if (tAction != taNone) {
        fDrawList->ChangeSRC(fDrawList->SRC());
        OpenTabletContext();
    }
    edtCurrent->clear();
    return TfrmAdvDigCtrl_VB::StartFunction(sCaption, tAction);
}

void TfrmAdvOSTakeoff_Base::PrepareWindow()
{
    // The base runs first, then the file actions are enabled for the idle window alone. The scale
    // prompt comes last, once the cursor and mouse state have been reset.
    TfrmAdvDigCtrl_VB::PrepareWindow();
    actFileSave->setEnabled(fTabletAction == taNone);
    actFileSaveAs->setEnabled(fTabletAction == taNone);
    fMouseBusy = false;
    UpdateMouseAction();
    actZoomPanOffExecute();
    for (TAction* a : {actCursorCrossBox, actCursorShadowCross, actCursorThinCross})
        ApplyCursorAction(a);
    RestoreTakeoffCursor();
    if (fTabletAction == taScale)
        PostScalePrompt();
}

// Sets up the state that finishScale relies on. fScaleNotPossible is cleared because finishScale
// raises it when the units are not set.
int TfrmAdvOSTakeoff_Base::StartScale()
{
    edtCount->clear();
    edtLength->clear();
    edtArea->clear();
    edtCurrent->clear();
    fScaleNotPossible = false;
    fScaleState = 1;
    SetTabletAction(taScale);
    // finishScale measures between entries 0 and 1 of this list, so points left from earlier work
    // would be taken for the new scale points.
    if (TQMRPointList* list = fDrawList->CurrentList())
        list->Clear();
    BeginCapture();
    // FinishCapture treats a closed tablet as a cancel and ends with result 2, so the context has
    // to be open before the second point can arrive.
    OpenTabletContext();
    fButton = ba_NoButton;
    return 1;
}

// ---------------------------------------------------------------------------
// Mouse events to points
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoff_Base::CaptureMousePoint(TButtonAction Code, TShiftState, int X, int Y)
{
    // Turns one mouse event into a test of existing points, a captured point, a moved point or a
    // rubber band update. The button state in Code makes the choice: ba_Point while pressed,
    // ba_NoButton while the mouse only moves.
    const TQMRRealPoint P = ScreenToDrawing(TPoint{X, Y});
    if (fMouseAction == osm_Draw) {
        // The previous action has to be read before it is overwritten. The single-press test
        // further down compares against it to tell a new press from a held button.
        const int last = GetLastButtonAction();
        SetLastButtonAction(Code);
        fDrawList->SetCursor(-1, -1);
        // While the points are shown for picking, moves and presses just test the point under the
        // mouse. Any other button action ends the picking and gives the viewer its popup menu and
        // cursor back.
        if (fDrawList->ShowPoints() && fTabletAction != taMovePoint) {
            if (Code == ba_NoAction || Code == ba_Point || Code == ba_NoButton) {
                fDrawList->TestPoint(P.X, P.Y);
            } else {
                if (fSelectedViewer)
                    fSelectedViewer->setViewPopupMenu(popView);
                fDrawList->setShowPoints(false);
                RestoreTakeoffCursor();
            }
        } else if (Code == ba_Point) {
            RubberBandOff();
            edtCurrent->setText(QStringLiteral("0.0"));
            // Moving a point is complete after one press. It leaves at once, so no new point is
            // captured and the cursor position is not updated for this event.
            if (fTabletAction == taMovePoint) {
                MoveSelectedPoint(P);
                fDrawList->setShowPoints(false);
                UpdateActions();
                return;
            }
            if (oneOf(fTabletAction, {taScale, taCount, taSecLine, taDeskew, taCopyObject, taMoveObject})) {
                // One press, one point, however the mouse moves while held.
                if (last == ba_NoAction || last == ba_NoButton)
                    CapturePoint(P.X, P.Y, false);
            } else {
                // Tracing: with the button held, a point is taken once the mouse is farther than
                // fMoveDelta from the last one. With fMoveDelta 20 and a last point at (100, 100),
                // (110, 110) is 14.1 away and skipped, (112, 116) is exactly 20 and also skipped,
                // and (115, 120) is 25 and captured.
                const bool far = !fHaveOldPoint || std::hypot(P.X - fOld_X, P.Y - fOld_Y) > fMoveDelta;
                if (far) {
                    CapturePoint(P.X, P.Y, false);
                    fOld_X = P.X;
                    fOld_Y = P.Y;
                    fHaveOldPoint = true;
                }
            }
        } else if (Code == ba_NoButton) {
            const TQMRRealPoint S = TrackPoint(P.X, P.Y);
            // Forgets the last traced point when the button is up. The next press then captures
            // its first point at once, however close it lies to the old one.
            fOld_X = -1;
            fOld_Y = -1;
            fHaveOldPoint = false;
            // The running length goes from the last captured point to S, the snapped position, so
            // the figure shown matches the band on screen and not the raw mouse position.
            if (oneOf(fTabletAction, {taContLine, taSecLine, taArea}) && !GetFirstPoint()) {
                const double d =
                    fDrawList->DualDistance(fDrawList->PointRXY(fDrawListOS->LastPoint()), fDrawList->PointRXY(S));
                edtCurrent->setText(platform::FloatToStrFixedPrecision(d, 16, fDrawList->NumDecimals(),
                                                                       platform::FormatSettings::Display()));
            }
        }
    }
    SetCursorPosition(P.X, P.Y);
}

void TfrmAdvOSTakeoff_Base::CapturePoint(double X, double Y, bool Closing)
{
    // Selecting a layer adds no point and makes no sound. Deskew stores its points here, and the
    // other actions go on to the base's CapturePoint.
    if (fTabletAction == taSelectLayer)
        return;
    PlayPointSound();
    if (fTabletAction == taDeskew) {
        AddMovePoint(X, Y);
        ShowPrompt(QStringLiteral("Digitize second point on horizontal line."));
        // The second point completes the line. Queuing FinishCapture matters because finishDeskew
        // clears the draw list, which the code that delivered this point may still be using.
        if (lineCount(fDrawList->CurrentList()) > 1) {
            // Ends the deskew once the call that delivered this point has returned.
            QMetaObject::invokeMethod(this, [this] { FinishCapture(); }, Qt::QueuedConnection);
        }
        // With the first-point flag off, TrackPoint treats the figure as begun and draws the band
        // from the first deskew point.
        SetFirstPoint(false);
        return;
    }
    TfrmAdvDigCtrl_VB::CapturePoint(X, Y, Closing);
    UpdateActions();
}

void TfrmAdvOSTakeoff_Base::PlayPointSound()
{
    // Slot 0 is a null placeholder, so sound actions 1 to 7 index the table directly. Action 8
    // plays the chosen file if one is set, and other values stay silent.
    static const char* const kAliases[] = {nullptr,       "SystemAsterisk",    "SystemQuestion", "SystemHand",
                                           "SystemExit",  "SystemStart",       "SystemExclamation", ".Default"};
    if (fSoundAction >= 1 && fSoundAction <= 7)
        platform::PlaySystemSound(QString::fromLatin1(kAliases[fSoundAction]));
    else if (fSoundAction == 8 && !fSoundFile.isEmpty())
        platform::PlaySoundFile(fSoundFile);
}

// ---------------------------------------------------------------------------
// Snapping and the rubber band
// ---------------------------------------------------------------------------

TQMRRealPoint TfrmAdvOSTakeoff_Base::TrackPoint(double X, double Y)
{
    // Returns the point after snapping and moves the band to it. Nothing is snapped or drawn until
    // a first point exists, since both are measured from fRubberBand.
    TQMRRealPoint S = MakeRealPoint(X, Y);
    const bool inFigure = !GetFirstPoint();
    if (inFigure && oneOf(fTabletAction, {taContLine, taSecLine, taArea, taHighlight})) {
        // Angle snapping wins over grid snapping when both are set; the two are never combined.
        // Index 0 in either box means no snapping. Scale and deskew get a band but are not
        // snapped.
        if (cmbAngle->isEnabled() && cmbAngle->currentIndex() != 0)
            S = SnapToAngle(fRubberBand, X, Y, cmbAngle->currentIndex());
        else if (cmbGrid->isEnabled() && cmbGrid->currentIndex() != 0)
            S = SnapToGrid(fRubberBand, X, Y, fDrawList->Units(), cmbGrid->currentIndex(), fDrawList->XRes());
    }
    if (inFigure && oneOf(fTabletAction, {taScale, taContLine, taSecLine, taArea, taDeskew, taHighlight}))
        DrawRubberband(S, false);
    return S;
}

void TfrmAdvOSTakeoff_Base::DrawRubberband(const TQMRRealPoint& P, bool Snap)
{
    TQMRRealPoint third;
    int count = 0;
    switch (fTabletAction) {
    case taScale:
    // Scale and deskew need pairs of points. With one point the count is odd and a band is drawn;
    // with two the pair is complete and the band count is 0.
    case taDeskew: count = fDrawList->PointCount() % 2 == 1 ? 1 : 0; break;
    case taCount:
    case taSelectLayer: count = 0; break;
    case taContLine:
    case taSecLine: count = GetFirstPoint() ? 0 : 1; break;
    case taArea:
    case taHighlight: {
        // An area or highlight band also needs the start point as its third corner, so the figure
        // is shown closing. Its count is the number of points in the current figure, or 0 without
        // a list.
        third = fDrawList->StartPoint();
        TQMRPointList* list = fDrawList->CurrentList();
        count = list ? list->CurrentPointCount() : 0;
        break;
    }
    default: return;
    }
    if (fSelectedViewer)
        QMRRubberband.setCanvas(fSelectedViewer->DrawCanvas());
    QMRRubberband.Rubberband(fRubberBand, P, third, true, Snap, count);
}

// This point is the fixed end of the band and also the anchor that angle and grid snapping measure
// from, so it has to follow the last captured point.
void TfrmAdvOSTakeoff_Base::SetRubberbandOrigin(const TQMRRealPoint& Point) { fRubberBand = Point; }

// ---------------------------------------------------------------------------
// Ending a function
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoff_Base::FinishCapture()
{
    // Closing the capture first makes this a one-time step: a call that finds the tablet closed
    // sets result 2 and does none of the work below.
    if (!GetTabletOpen()) {
        setModalResult(2);
        return;
    }
    SetTabletOpen(false);
    mnuEdit->setEnabled(false);
    switch (fTabletAction) {
    case taScale: finishScale(); break;
    case taCount: setModalResult(1); break;
    case taContLine:
    // One entry is a start without an end, so it gives 2; other counts give 1.
    case taSecLine: setModalResult(lineCount(fDrawList->CurrentList()) == 1 ? 2 : 1); break;
    case taArea: {
        QApplication::processEvents();
        // 1 when the area computes, else 2: never 0, which would leave the
        // window open with its capture closed.
        bool ok = false;
        try {
            // An area still open is closed by capturing its first point again. The call goes
            // straight to TfrmAdvDigCtrl_VB, past this class's CapturePoint, so the closing point
            // makes no sound.
            if (!GetFirstPoint())
                TfrmAdvDigCtrl_VB::CapturePoint(fFirst_X, fFirst_Y, true);
            ok = CalcArea(false);
        } catch (const Exception& e) {
            QMRShowMessage(QString(), e.Message(), mtError, TMsgDlgButtons{mbOK}, e.HelpContext());
            ok = false;
        }
        setModalResult(ok ? 1 : 2);
        break;
    }
    case taDeskew: finishDeskew(); break;
    default: break;
    }
    fButton = ba_NoButton;
}

// One showing of the dialog. finishScale calls it again after a bad entry and takes any result
// other than mrOk as a cancel.
int TfrmAdvOSTakeoff_Base::ExecuteScaleDistance(TdlgAdvScaleDist& Dialog) { return Dialog.ShowModal(); }

void TfrmAdvOSTakeoff_Base::finishScale()
{
    // Results: 1 when the factor is set, 2 for a cancel or unusable points, 3 when the units are
    // not set. The action is already taNone before the dialog opens.
    RubberBandOff();
    SetTabletAction(taNone);
    RestoreEntitySelection();
    const TQMRPointList* list = fDrawList->CurrentList();
    if (lineCount(list) < 2) {
        setModalResult(2);
        return;
    }
    RXYCoord p1 = fDrawList->MakeRXY(list->Strings(0));
    RXYCoord p2 = fDrawList->MakeRXY(list->Strings(1));
    // Ordering the points left to right keeps the skew between -90 and 90 degrees, whichever end
    // was clicked first. Clicks at (10, 0) and then (0, 10) are swapped and give -45 degrees;
    // unswapped they would give 135.
    if (p1.X > p2.X)
        std::swap(p1, p2);
    const double d = DistPntPnt(p1, p2);
    FSkew = p1.Y != p2.Y ? std::atan2(p2.Y - p1.Y, p2.X - p1.X) : 0;
    // Two points at one place give no scale.
    if (IsZero(d) || !(d > 0)) {
        QMRShowMessage(QStringLiteral("Scale"),
                       QStringLiteral("The two points are at the same place. Digitize 2 points a known distance apart."),
                       mtWarning, TMsgDlgButtons{mbOK}, 0);
        setModalResult(2);
        return;
    }

    TdlgAdvScaleDist dialog(this);
    dialog.SetINIFile(FormPosSaver1->IniName());
    dialog.SetUseINI(!FormPosSaver1->UseRegistry());
    dialog.setHelpFile(fHelpFile);
    dialog.setUnits(fDrawList->Units());
    dialog.setAllowMillimeters(true);
    dialog.DialogFormStyler()->setEnabled(true);
    dialog.setFont(font());
    dialog.numDistance->clear();
    double distance = 0;
    for (;;) {
        if (ExecuteScaleDistance(dialog) != mrOk) {
            setModalResult(2);
            return;
        }
        try {
            distance = dialog.Distance();
        } catch (const EConvertError&) {
            QMRShowMessage(QString(), QStringLiteral("Number can only contain digits and decimal."), mtWarning,
                           TMsgDlgButtons{mbOK}, 0);
            continue;
        }
        // Written as a negated test so that NaN fails it too; a plain distance <= 0 would let NaN
        // through.
        if (!(distance > 0) || !std::isfinite(distance)) {
            QMRShowMessage(QString(), QStringLiteral("The distance must be greater than 0."), mtWarning,
                           TMsgDlgButtons{mbOK}, 0);
            continue;
        }
        break;
    }
    double factor = 0;
    try {
        const int units = fDrawList->Units();
        // The factor is the real distance per drawing distance, times 12 for units 1 and 3 or 100
        // for units 2. With d = 2, an entry of 16 gives 96 in units 1, and an entry of 5 gives 250
        // in units 2.
        if (units == 1 || units == 3)
            factor = distance / d * 12;
        else if (units == 2)
            factor = distance / d * 100;
        else
            throw eMyException(QStringLiteral("Units not set"));
    } catch (const Exception& e) {
        // Shown here: this end runs from a queued call, nothing may escape it.
        QMRShowMessage(QString(), e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
        fScaleNotPossible = true;
        setModalResult(3);
        return;
    }
    // Both inputs are valid by now, but their quotient can still overflow to infinity or underflow
    // to 0. Such a factor must not reach the draw list.
    if (!std::isfinite(factor) || !(factor > 0)) {
        setModalResult(2);
        return;
    }
    fDrawList->setFactor(factor);
    if (TQMRPointList* points = fDrawList->CurrentList())
        points->Clear();
    setModalResult(1);
}

void TfrmAdvOSTakeoff_Base::finishDeskew()
{
    // Unlike the other ends, this one sets no modal result itself.
    QApplication::processEvents();
    SetTabletAction(taNone);
    fMouseAction = osm_None;
    RestoreEntitySelection();
    const TQMRPointList* list = fDrawList->CurrentList();
    if (lineCount(list) >= 2) {
        const RXYCoord p1 = fDrawList->MakeRXY(list->Strings(0));
        const RXYCoord p2 = fDrawList->MakeRXY(list->Strings(1));
        DeskewFromPoints(p1, p2);
        ShowPrompt(QString());
    }
    // Runs with or without a deskew, so the two helper points don't stay behind as takeoff. It has
    // to come last, because both points are read from this list.
    fDrawList->Clear();
}
