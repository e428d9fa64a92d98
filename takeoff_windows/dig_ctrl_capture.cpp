// The takeoff functions of the control window: starting a takeoff, point
// capture, figures, closing, deleting, negative parts, comments, highlights,
// object selection, the prompts and the rules that enable the actions.
#include "takeoff_windows/dig_ctrl.h"

#include "foundation/adv_message.h"
#include "foundation/drawing_helpers.h"
#include "platform/core/numbers.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/point_list.h"
#include "takeoff_model/ui/comment_properties.h"
#include "takeoff_model/ui/style_legend.h"

#include <QApplication>
#include <QMetaObject>

namespace {

// TColor keeps red in its lowest byte, the packing SetNegative uses for the normal colour, so 255
// is full red.
constexpr TColor kRed = 255;

bool oneOf(TDrawAction a, std::initializer_list<TDrawAction> set)
{
    for (TDrawAction x : set)
        if (a == x)
            return true;
    return false;
}

bool isCommentLine(TDrawAction a) { return IsCommentAction(a); }

// Narrower than IsFigureInProgress: arcs and the armed states daCircle0 and daRect0, where no
// point is placed yet, do not count here.
bool circleOrRectInProgress(TDrawAction a) { return oneOf(a, {daCircle1, daCircle2, daRect1, daRect2}); }

// A missing list counts as empty, so callers can compare the number without a null test of their
// own.
int lineCount(const TQMRPointList* list) { return list ? list->Count() : 0; }

// A coordinate as a point line reads for measuring: four decimals.
double round4(double v) { return static_cast<double>(platform::Round(v * 10000.0)) / 10000.0; }

} // namespace

QString TabletActionName(TTabletAction Action)
{
    switch (Action) {
    case taScale: return QStringLiteral("scale");
    case taCount: return QStringLiteral("count");
    case taContLine: return QStringLiteral("continuous line");
    case taSecLine: return QStringLiteral("sectional line");
    case taArea: return QStringLiteral("area");
    case taPrint: return QStringLiteral("print");
    default: return QStringLiteral("no");
    }
}

// The actions ending in 0 count too: the tool is chosen but has no point yet, and the next click
// must already go to figureStep. daArc3 is absent because the line goes on after an arc.
bool IsFigureInProgress(TDrawAction a)
{
    return oneOf(a, {daArc2, daCircle1, daCircle2, daRect1, daRect2, daNegCircle1, daNegRect1, daArc0, daCircle0,
                     daRect0});
}

// daArc3 is not complete, since an arc is a part of a line that stays open. daPoint is not in the
// set either, so startFigure tests for it separately.
bool IsObjectComplete(TDrawAction a)
{
    return oneOf(a, {daNone, daClose, daCircle3, daRect3, daAnnotateEnd, daHighlightEnd, daBez4});
}

// An empty result makes SetDrawAction leave the prompt on screen as it is, so a pair without a
// text of its own keeps the previous one.
QString TakeoffPrompt(TTabletAction Function, TDrawAction Action)
{
    switch (Function) {
    case taScale:
        // daMove as the last action means the first end of the distance has been placed.
        return Action == daMove ? QStringLiteral("Select end of known distance.")
                                : QStringLiteral("Select beginning of known distance.");
    case taCount: return QStringLiteral("Select next point.");
    case taSecLine:
        return Action == daMove ? QStringLiteral("Select end point of line.")
                                : QStringLiteral("Select start point of next line.");
    case taContLine:
    case taArea:
    case taHighlight: break;
    default: return {};
    }
    // The three point-by-point functions share one set of sentences and differ in this word:
    // taArea after daMove gives "Select next point on perimeter of area."
    const QString word = Function == taContLine ? QStringLiteral("line")
                         : Function == taArea   ? QStringLiteral("perimeter of area")
                                                : QStringLiteral("perimeter of hightlight");
    switch (Action) {
    case daMove:
    case daLine:
    case daNegMove:
    case daArc3: return QStringLiteral("Select next point on ") + word + u'.';
    case daNone:
    case daClose:
    case daCircle3:
    case daRect3: return QStringLiteral("Select first point on ") + word + u'.';
    case daArc0: return QStringLiteral("Select second point on arc.");
    case daArc2: return QStringLiteral("Select last point of arc.");
    case daCircle0: return QStringLiteral("Select first point on circle.");
    case daCircle1:
    case daNegCircle1: return QStringLiteral("Select second point on circle.");
    case daCircle2: return QStringLiteral("Select last point on circle.");
    case daRect0: return QStringLiteral("Select first corner of rectangle.");
    case daRect1:
    case daNegRect1: return QStringLiteral("Select second corner of rectangle.");
    case daRect2: return QStringLiteral("Select last corner of rectangle.");
    default: return {};
    }
}

// ---------------------------------------------------------------------------
// Numbers shown
// ---------------------------------------------------------------------------

QString TfrmAdvDigCtrl_VB::zeroText() const
{
    return platform::FloatToStrFixed(0, fDrawList->NumDecimals(), fDrawList->LocaleSettings());
}

// The draw list holds the number and its text separately, so both are reset together. The length
// box is not touched here.
void TfrmAdvDigCtrl_VB::zeroLength()
{
    fDrawList->setdigLength(0);
    fDrawList->setdigLengthString(zeroText());
}

// Only the text is rounded to a whole number; the stored count keeps the value as given.
void TfrmAdvDigCtrl_VB::setCount(double Value)
{
    fDrawList->setdigCount(Value);
    fDrawList->setdigCountString(QString::number(platform::Round(Value)));
}

void TfrmAdvDigCtrl_VB::showCount() { edtCount->setText(fDrawList->CalcCountString()); }

// Adds one segment to the running total, so digLength must already hold the sum up to the previous
// line. With 20 in the total and a new segment of 5, the result is 25, or 15 when Negative.
double TfrmAdvDigCtrl_VB::showLastSegment(bool Negative)
{
    // LineLength for the last line, without reading the whole list again:
    // capture runs this for every point of lines thousands of points long.
    const TQMRPointList* list = fDrawList->CurrentList();
    const int n = lineCount(list);
    // With fewer than two lines there is no previous point to measure from, so the draw list's own
    // LineLength decides what is shown.
    if (n < 2)
        return ShowSegmentLength(n - 1, Negative);
    // The previous point was read for the previous segment (when that line
    // is still there, unchanged).
    const QString& beforeLine = list->Strings(n - 2);
    const bool cached = fSegmentCacheIndex == n - 2 && beforeLine == fSegmentCacheLine;
    const RXYCoord before = cached ? fSegmentCachePoint : fDrawList->MakeRXY(beforeLine);
    // The cache moves on to the new last line only now, after the previous point has been copied
    // into `before`; any earlier and the start of the segment would be lost.
    fSegmentCacheIndex = n - 1;
    fSegmentCacheLine = list->Strings(n - 1);
    // The line just added is the point list's current line, which the list
    // read when it became current: its point needs no second reading.
    if (list->Index() == n - 1) {
        // The list's point has full precision while the text path reads four decimals. Rounding
        // 12.345678 to 12.3457 makes both paths measure from the same coordinates.
        const TQMRRealPoint p = list->RealPoint();
        fSegmentCachePoint = fDrawList->PointRXY(TQMRRealPoint{round4(p.X), round4(p.Y)});
    } else {
        fSegmentCachePoint = fDrawList->MakeRXY(fSegmentCacheLine);
    }
    const RXYCoord last = fSegmentCachePoint;
    // The segment is rounded before it is added, so the total is the sum of the rounded segments
    // rather than a rounded sum.
    double d = fDrawList->RoundLength(fDrawList->DualDistance(before, last));
    if (Negative)
        d = -d;
    const double length = fDrawList->digLength() + d;
    fDrawList->setdigSegmentString(platform::FloatToStrFixed(d, fDrawList->NumDecimals()));
    fDrawList->setdigLength(length);
    fDrawList->setdigLengthString(
        platform::FloatToStrFixed(length, fDrawList->NumDecimals(), fDrawList->LocaleSettings()));
    edtLength->setText(fDrawList->digLengthString());
    // The kind of the cell decides, not the running function. In line cells the area box shows the
    // last segment (StartFunction labels it "Last:"); in other cells it must keep its text.
    const TTabletAction cell = fDrawList->TabletAction();
    if (cell == taContLine || cell == taSecLine)
        edtArea->setText(fDrawList->digSegmentString());
    return length;
}

// The box is refreshed whatever the outcome; only a result of 1 from the draw list counts as
// success.
bool TfrmAdvDigCtrl_VB::CalcArea(bool ShowErrors)
{
    const int r = fDrawList->CalcArea(ShowErrors);
    edtArea->setText(fDrawList->digAreaString());
    return r == 1;
}

// Measures the whole list again, unlike showLastSegment, and puts the last segment's text into the
// area box. For an area, CalcArea must therefore run afterwards to put the area back.
void TfrmAdvDigCtrl_VB::CalcContLength()
{
    fDrawList->CalcContLength();
    showCount();
    edtLength->setText(fDrawList->digLengthString());
    edtArea->setText(fDrawList->digSegmentString());
}

void TfrmAdvDigCtrl_VB::CalcSecLength()
{
    fDrawList->CalcSecLength();
    showCount();
    edtLength->setText(fDrawList->digLengthString());
    edtArea->setText(fDrawList->digSegmentString());
}

// The full counterpart of showLastSegment: the draw list works out the length and the texts, and
// this only shows them.
double TfrmAdvDigCtrl_VB::ShowSegmentLength(int Index, bool Negative)
{
    const double length = fDrawList->LineLength(Index, Negative);
    edtLength->setText(fDrawList->digLengthString());
    const TTabletAction cell = fDrawList->TabletAction();
    if (cell == taContLine || cell == taSecLine)
        edtArea->setText(fDrawList->digSegmentString());
    return length;
}

// Brings totals and boxes in line with the stored points, needed whenever lines changed other than
// by adding one at the end.
void TfrmAdvDigCtrl_VB::ReCalculate(TTabletAction tAction)
{
    switch (tAction) {
    case taCount: fDrawList->CalcCount(); break;
    case taContLine: CalcContLength(); break;
    case taSecLine: CalcSecLength(); break;
    // Perimeter first, area second: CalcContLength writes the last segment into the area box, and
    // CalcArea then replaces it.
    case taArea:
        CalcContLength();
        CalcArea(true);
        break;
    default: break;
    }
    // Setting the count to its own value looks idle, but it rebuilds the count text from the
    // number the calculation left behind.
    if (tAction == taContLine || tAction == taSecLine || tAction == taArea)
        setCount(fDrawList->digCount());
    showCount();
}

// Works from the kind of the cell, not from the window's function, and returns the matching
// quantity: count, length or area. Other kinds give 0.
double TfrmAdvDigCtrl_VB::ReScale()
{
    // Without a current list the draw list is pointed at its own cell again before anything is
    // measured.
    if (!fDrawList->CurrentList())
        fDrawList->ChangeSRC(fDrawList->SRC());
    const TTabletAction cell = fDrawList->TabletAction();
    ReCalculate(cell);
    switch (cell) {
    case taCount: return fDrawList->digCount();
    case taContLine:
    case taSecLine: return fDrawList->digLength();
    case taArea: return fDrawList->digArea();
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Starting a takeoff
// ---------------------------------------------------------------------------

int TfrmAdvDigCtrl_VB::StartFunction(const QString& sCaption, TTabletAction tAction)
{
    // Stays 0 as long as the takeoff may go on. The early return of 2 is a cancel, and a non-zero
    // BeginCapture result is handed back without showing the window.
    int result = 0;
    const bool measuring = isMeasuring(tAction);
    // The "all cells" view applies only to measuring and display; scaling and printing turn it off
    // even while the action is checked.
    setDrawListAllCells(actViewTakeoffAll->isChecked() && (measuring || tAction == taDisplay));
    lblArea->setText(tAction == taContLine || tAction == taSecLine ? QStringLiteral("Last:") : QStringLiteral("Area:"));
    actResumeDrawing->setEnabled(measuring);
    const bool rounding = tAction == taContLine || tAction == taSecLine || tAction == taArea;
    for (QWidget* w : atbRounding->findChildren<QWidget*>())
        w->setEnabled(rounding);
    setWindowTitle(sCaption);
    // Each takeoff starts positive, whatever sign the last one ended with.
    SetNegative(false);

    // Asks only when a cell of one kind would receive another. A cell holding an area that is
    // started with taCount asks; a cell of kind taNone or taDisplay, or of the same kind, goes
    // straight on.
    if (tAction != taNone && tAction != taScale && tAction != taPrint && tAction != taDisplay) {
        const TTabletAction cell = fDrawList->TabletAction();
        if (cell != taNone && cell != taDisplay && cell != tAction) {
            const QString text = QStringLiteral("This cell currently contains ") + TabletActionName(cell) +
                                 QStringLiteral(" information. You are trying to digitize ") +
                                 TabletActionName(tAction) + QStringLiteral(" information.") +
                                 QStringLiteral("\n\n") +
                                 QStringLiteral("Press OK to clear the current information and start digitizing. ") +
                                 QStringLiteral("Press Cancel to save the current information and return to the "
                                                "workbook.");
            // Any answer but OK leaves before the function is switched and before capture begins,
            // so the cell keeps its points.
            if (QMRShowMessage(QStringLiteral("Invalid Cell"), text, mtWarning, TMsgDlgButtons{mbOK, mbCancel}, 0) !=
                mrOk)
                return 2;
            fDrawList->DeleteAll();
        }
    }

    SetTabletAction(tAction);
    // This flag also gates the negative actions and Delete All. UpdateActions reads it, and the
    // call inside SetTabletAction came before this assignment, so it runs once more before the
    // window is shown.
    fEditMenuEnabled = tAction != taNone && tAction != taScale;
    mnuEdit->setEnabled(fEditMenuEnabled);
    if (!measuring) {
        Label4->clear();
        Label3->clear();
        sbInfo[3]->clear();
    }
    if (pnlMain)
        pnlMain->setVisible(tAction != taScale);

    // Nothing is digitised here, so a running capture is ended and the boxes are emptied. The
    // result stays 0 and the window is still shown.
    if (tAction == taNone || tAction == taPrint) {
        FinishCapture();
        fRunner.setModalResult(0);
        edtCount->clear();
        edtLength->clear();
        edtArea->clear();
        lblLength->clear();
        lblArea->clear();
    } else {
        // Scaling borrows the current list for its two points: it is emptied so that CapturePoint
        // can recognise the second end by a count of 2, and the cell is not given a kind.
        if (tAction == taScale) {
            if (TQMRPointList* list = fDrawList->CurrentList())
                list->Clear();
        } else {
            fDrawList->setTabletAction(tAction);
        }
        const TQMRPointList* list = fDrawList->CurrentList();
        // An empty cell counts nothing, whatever the last takeoff counted.
        if (list && list->Count() == 0)
            setCount(0);
        showCount();
        edtLength->clear();
        edtArea->clear();
        if (list) {
            if (list->Count() == 0) {
                if (tAction != taCount && tAction != taContLine)
                    zeroLength();
                fDrawList->setdigArea(0);
                fDrawList->setdigAreaString(zeroText());
            } else {
                // Existing points are measured first, because capture only adds to the totals it
                // finds.
                ReCalculate(tAction);
            }
        }
        result = BeginCapture();
    }
    // Actions, settings and capture must be ready before ShowTakeoff, whose return value becomes
    // the result of the takeoff.
    if (result == 0) {
        UpdateActions();
        if (!fHaveRestored)
            RestoreSettings();
        if (tAction != taNone && tAction != taPrint)
            EnableCapture(true);
        result = ShowTakeoff();
    }
    return result;
}

void TfrmAdvDigCtrl_VB::PrepareWindow()
{
    if (fTabletAction == taPrint)
        fDrawList->Preview();
    // Forgets the last takeoff's action, so the prompt asks for a first point and the figure
    // buttons are up.
    SetDrawAction(daNone);
    fEndingHighlight = false;
    if (!fHaveRestored)
        RestoreSettings();
    actHighlight->setChecked(false);
    fDrawList->setShowPoints(false);

    const bool styled = fTabletAction != taNone && fTabletAction != taScale && fTabletAction != taRotateDeskew;
    const bool useStyles = UseStyles();
    // The two style menus exclude each other: UseStyles picks one, and functions without styles
    // hide both. The toolbars copy the menus' visibility, so a change of rule belongs here only.
    mnuStyles->menuAction()->setVisible(useStyles && styled);
    mnuStyles_Simple->menuAction()->setVisible(!useStyles && styled);
    atbStyle->setVisible(mnuStyles->menuAction()->isVisible());
    atbStyle_Simple->setVisible(mnuStyles_Simple->menuAction()->isVisible());

    ShortcutEditorDlg1->setHelpFile(fHelpFile);
    AnnotateDlg->setHelpFile(fHelpFile);

    UpdateStylePalette();
    // The legend is cleared before it is opened, so nothing from the previous takeoff stays in it.
    if (fShowStyleLegend && isMeasuring(fTabletAction)) {
        StyleLegendDlg->StyleLegendClear();
        openStyleLegend();
    }
    UpdateActions();
    // The rounding controls show the cell's units, code and Round Up.
    UpdateUnitControls();

    const auto factorText = [](double f) { return platform::FloatToStrFixedPrecision(f, 10, 4, platform::FormatSettings::Display()); };
    QString scale = QStringLiteral("Scale: ") + fDrawList->Scale();
    QString factor = QStringLiteral("Factor: ") + factorText(fDrawList->Factor());
    // With separate scales both values are joined by a hyphen: a scale of 1/8 with a Y scale of
    // 1/4 reads "Scale: 1/8-1/4", and metric units add "(Metric)" directly behind it.
    if (fDrawList->DualScale()) {
        scale += u'-' + fDrawList->YScale();
        factor += u'-' + factorText(fDrawList->FactorY());
    }
    if (fDrawList->Units() == 2)
        scale += QStringLiteral("(Metric)");
    else if (fDrawList->Units() == 3)
        scale += QStringLiteral("(English)");
    Label4->setText(scale);
    Label3->setText(factor);
    sbInfo[3]->setText(scale + QStringLiteral("  ") + factor);
}

// The field is set before UpdateActions, which reads it. Printing shows the preview instead of a
// normal drawing, and taNone draws nothing.
void TfrmAdvDigCtrl_VB::SetTabletAction(TTabletAction Value)
{
    fTabletAction = Value;
    UpdateActions();
    if (Value == taPrint)
        fDrawList->Preview();
    else if (Value != taNone)
        fDrawList->Draw();
}

// Every change of the current action passes through here so that the draw list, the prompt and the
// figure buttons agree. It adds no point.
void TfrmAdvDigCtrl_VB::SetDrawAction(TDrawAction Action)
{
    fDrawList->setLastDrawAction(Action);
    // The same function and action give the same prompt: built once.
    if (fPromptFunction != fTabletAction || fPromptAction != Action) {
        fPromptFunction = fTabletAction;
        fPromptAction = Action;
        fPromptText = TakeoffPrompt(fTabletAction, Action);
    }
    const QString& prompt = fPromptText;
    // The prompt is shown again even when it came from the cache, since other code may have shown
    // a different text meanwhile.
    if (!prompt.isEmpty())
        ShowPrompt(prompt);
    // Derived from the action on each call, so a button comes up by itself when the last point
    // turns the action into daArc3, daCircle3 or daRect3.
    actArc->setChecked(Action == daArc2 || Action == daArc0);
    actCircle->setChecked(Action == daCircle1 || Action == daCircle2);
    actRectangle->setChecked(Action == daRect1 || Action == daRect2);
}

// ---------------------------------------------------------------------------
// Point primitives
// ---------------------------------------------------------------------------

// Adds the point with its action and makes that action the current one.
void TfrmAdvDigCtrl_VB::addActionPoint(double X, double Y, TDrawAction Action)
{
    fDrawList->AddPoint(X, Y, Action);
    SetDrawAction(Action);
}

void TfrmAdvDigCtrl_VB::AddCountPoint(double X, double Y) { addActionPoint(X, Y, daPoint); }
void TfrmAdvDigCtrl_VB::AddNegativeCountPoint(double X, double Y) { addActionPoint(X, Y, daNegPoint); }
void TfrmAdvDigCtrl_VB::AddMovePoint(double X, double Y) { addActionPoint(X, Y, daMove); }
void TfrmAdvDigCtrl_VB::AddLinePoint(double X, double Y) { addActionPoint(X, Y, daLine); }
void TfrmAdvDigCtrl_VB::addNegMovePoint(double X, double Y) { addActionPoint(X, Y, daNegMove); }
void TfrmAdvDigCtrl_VB::addClosePoint(double X, double Y) { addActionPoint(X, Y, daClose); }

// ---------------------------------------------------------------------------
// Capture
// ---------------------------------------------------------------------------

bool TfrmAdvDigCtrl_VB::figureStep(double X, double Y)
{
    // The last action is the state of the figure, and each click moves it one step. A circle takes
    // three clicks: daCircle0 to daCircle1, daCircle2, daCircle3; an arc takes two, daArc0 to
    // daArc2 to daArc3, as it starts at the point already placed. False means no figure is running
    // and the caller must handle the point.
    const TDrawAction last = fDrawList->LastDrawAction();
    if (!IsFigureInProgress(last))
        return false;
    SetFirstPoint(false);
    TDrawAction next = daNone;
    switch (last) {
    case daArc2: next = daArc3; break;
    case daCircle1:
    case daNegCircle1: next = daCircle2; break;
    case daCircle2: next = daCircle3; break;
    case daRect1:
    case daNegRect1: next = daRect2; break;
    case daRect2: next = daRect3; break;
    case daArc0: next = daArc2; break;
    // Only the first point of a figure carries the sign; positive and negative figures share the
    // steps after it.
    case daCircle0: next = fDrawList->Negative() ? daNegCircle1 : daCircle1; break;
    case daRect0: next = fDrawList->Negative() ? daNegRect1 : daRect1; break;
    default: break;
    }
    SetDrawAction(next);
    fDrawList->AddPoint(X, Y, next);
    // A highlight only marks the drawing, so its figures change no totals.
    if (fTabletAction != taHighlight) {
        if (next == daCircle3 || next == daRect3) {
            CalcContLength();
            if (fTabletAction == taArea)
                CalcArea(true);
            // A circle or rectangle is an object by itself, so the next click starts a new one.
            // After an arc the flag stays false and the line continues from its end.
            SetFirstPoint(true);
        } else if (next == daArc3) {
            CalcContLength();
        }
    }
    // Ending is possible only when the figure has all its points, so Enter cannot close over half
    // a circle.
    actCloseArea_EndLine->setEnabled(next == daArc3 || next == daCircle3 || next == daRect3);
    return true;
}

// Handles one point according to the window's function. Closing is true when
// actCloseArea_EndLineExecute feeds the remembered start point back in to shut a polygon or
// highlight.
void TfrmAdvDigCtrl_VB::CapturePoint(double X, double Y, bool Closing)
{
    TQMRPointList* list = fDrawList->CurrentList();
    switch (fTabletAction) {
    case taScale:
        AddMovePoint(X, Y);
        // Two points define the known distance, so the second one ends the capture.
        if (lineCount(fDrawList->CurrentList()) == 2) {
            QApplication::processEvents();
            // Ends the capture once the handler that delivered this point has returned.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QApplication::processEvents();
                    FinishCapture();
                },
                Qt::QueuedConnection);
        }
        fFirst_X = X;
        fFirst_Y = Y;
        SetFirstPoint(false);
        break;
    case taCount:
        AddCountPoint(X, Y);
        setCount(fDrawList->CalcCountValue() + 1);
        showCount();
        SetDrawAction(daPoint);
        break;
    case taContLine:
    case taArea: {
        // A running figure takes the point first and updates the totals itself; going on below
        // would add the same point twice.
        if (figureStep(X, Y))
            return;
        actCloseArea_EndLine->setEnabled(true);
        // Read before any point is added, because the flag is overwritten at the end of this case
        // and the old value is still needed for the length.
        const bool first = GetFirstPoint();
        // An empty list gets a start point even when the flag says a line is open, so no part can
        // begin with a line point.
        if (lineCount(list) > 0 && !first) {
            if (Closing)
                addClosePoint(X, Y);
            else
                AddLinePoint(X, Y);
        } else {
            if (fDrawList->Negative())
                addNegMovePoint(X, Y);
            else
                AddMovePoint(X, Y);
            if (fTabletAction == taContLine)
                SetDrawAction(daMove);
            // Kept so that closing the area can return to exactly this point.
            fFirst_X = X;
            fFirst_Y = Y;
        }
        const int n = lineCount(fDrawList->CurrentList());
        if (n > 1 && !first) {
            // In an area cell the perimeter segments count as positive even for a negative part;
            // elsewhere the draw list's sign applies to the length.
            const bool negative = fTabletAction == taContLine ? fDrawList->Negative()
                                                              : fDrawList->TabletAction() != taArea &&
                                                                    fDrawList->Negative();
            showLastSegment(negative);
        } else {
            // A start point has no segment yet, so the running length begins at zero. Segments of
            // 3 and 4 then show 3 and 7.
            zeroLength();
        }
        // The closing point repeats the start point, so it triggers the area calculation instead
        // of raising the count.
        if (fTabletAction == taArea && Closing)
            CalcArea(true);
        else if (!Closing)
            setCount(fDrawList->CalcCountValue() + 1);
        showCount();
        // After closing, the next click starts a new part; after any other point it continues this
        // one.
        SetFirstPoint(Closing);
        break;
    }
    case taSecLine: {
        // Before the second point the running length is cleared, so the first section is added to
        // zero. Later sections add up: 5 and then 3 show 8.
        if (lineCount(list) == 1)
            zeroLength();
        const bool first = GetFirstPoint();
        if (first) {
            if (fDrawList->Negative())
                addNegMovePoint(X, Y);
            else
                AddMovePoint(X, Y);
            SetDrawAction(daMove);
        } else {
            AddLinePoint(X, Y);
            showLastSegment(fDrawList->Negative());
            SetDrawAction(daLine);
        }
        setCount(lineCount(fDrawList->CurrentList()));
        showCount();
        // Clicks come in pairs, so the flag flips each time: start, end, start, end.
        SetFirstPoint(!first);
        // Enabled when this click completed a section, disabled while a start point waits for its
        // end.
        actCloseArea_EndLine->setEnabled(!first);
        break;
    }
    case taAnnotate: AddAnnotation(X, Y); break;
    case taHighlight:
        if (figureStep(X, Y))
            return;
        if (lineCount(list) == 0 || GetFirstPoint()) {
            fDrawList->AddPoint(X, Y, daHighlightStart);
            SetDrawAction(daHighlightStart);
            fFirst_X = X;
            fFirst_Y = Y;
        } else {
            // The closing point gets an end action of its own, which is how the action rules know
            // that no highlight is open any more.
            const TDrawAction a = Closing ? daHighlightEnd : daHighlightLine;
            fDrawList->AddPoint(X, Y, a);
            SetDrawAction(a);
        }
        // Enter ends the highlight in a cell of any kind (the action rules
        // enable it only in cells that are not lines or areas).
        actCloseArea_EndLine->setEnabled(!Closing);
        SetFirstPoint(Closing);
        break;
    default: break;
    }
}

// Only arms a figure: no point is stored here. The action set below counts as in progress, so the
// next click reaches figureStep.
void TfrmAdvDigCtrl_VB::startFigure(TDrawAction Start)
{
    if (fTabletAction != taContLine && fTabletAction != taArea && fTabletAction != taHighlight)
        return;
    const TDrawAction last = fDrawList->LastDrawAction();
    if (Start == daArc0) {
        // An arc continues an open line, so it needs a point already placed. It is also refused
        // while another arc is being drawn.
        if (GetFirstPoint() || last == daArc2 || last == daArc0)
            return;
    } else {
        const TQMRPointList* list = fDrawList->CurrentList();
        // A circle or rectangle stands alone, so it may begin only when no line, polygon or figure
        // is open.
        if (!(IsObjectComplete(last) || last == daPoint))
            return;
        if (!(lineCount(list) == 0 || GetFirstPoint()))
            return;
    }
    SetDrawAction(Start);
    // Needed after the action has changed, since the enabled state of the tools depends on it.
    UpdateActions();
}

void TfrmAdvDigCtrl_VB::actArcExecute() { startFigure(daArc0); }
void TfrmAdvDigCtrl_VB::actCircleExecute() { startFigure(daCircle0); }
void TfrmAdvDigCtrl_VB::actRectangleExecute() { startFigure(daRect0); }

// ---------------------------------------------------------------------------
// Closing, deleting, negative
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::actCloseArea_EndLineExecute()
{
    // With nothing open there is nothing to end, and a figure must get its remaining points first.
    if (GetFirstPoint() || IsFigureInProgress(fDrawList->LastDrawAction()))
        return;
    if (fTabletAction == taArea) {
        CapturePoint(fFirst_X, fFirst_Y, true);
    } else if (fTabletAction == taHighlight) {
        CapturePoint(fFirst_X, fFirst_Y, true);
        // This method and actHighlightExecute call each other. When the highlight button started
        // the ending, the flag is set and that caller switches the function itself; a second
        // switch here would turn the highlight back on.
        if (!fEndingHighlight)
            actHighlightExecute();
        SetDrawAction(daClose);
    } else {
        // A line ends without a further point: only the action and the first-point flag change.
        SetDrawAction(daClose);
    }
    // Must come before the check below, which returns at once on a first point. With the flag
    // still false it could call this method again.
    SetFirstPoint(true);
    if (!CheckTakeoffComplete().isEmpty())
        return;
    UpdateActions();
}

// More than a query: an open polygon with enough points is closed here, and a refusal has already
// been shown to the user when the text is returned. Callers only test whether it is empty. An open
// line may simply be left.
QString TfrmAdvDigCtrl_VB::CheckTakeoffComplete()
{
    if ((fTabletAction != taContLine && fTabletAction != taArea) || GetFirstPoint())
        return {};
    QString text;
    const TDrawAction last = fDrawList->LastDrawAction();
    if (IsFigureInProgress(last)) {
        const QString figure = oneOf(last, {daArc2, daArc0})                           ? QStringLiteral("arc")
                               : oneOf(last, {daCircle1, daCircle2, daNegCircle1, daCircle0}) ? QStringLiteral("circle")
                                                                                      : QStringLiteral("rectangle");
        text = QStringLiteral("Complete the ") + figure + QStringLiteral(" before ending the takeoff.");
    } else if (fTabletAction == taArea) {
        // Lines of the open polygon: from its start line to the end.
        const TQMRPointList* list = fDrawList->CurrentList();
        int start = lineCount(list) - 1;
        // Walks back to the start of the last part. With move, line, close, move, line, line it
        // stops at index 3, and 6 - 3 gives three points.
        while (start > 0 && list->getPointAction(start) != daMove && list->getPointAction(start) != daNegMove)
            --start;
        const int points = lineCount(list) - std::max(start, 0);
        // Three points make a polygon that can be closed for the user; with one or two it cannot
        // be, so the takeoff goes on.
        if (points > 2)
            actCloseArea_EndLineExecute();
        else
            text = QStringLiteral("Complete the area before ending the takeoff.");
    }
    if (!text.isEmpty())
        QMRShowMessage(fTabletAction == taArea ? QStringLiteral("Area Takeoff") : QStringLiteral("Line Takeoff"), text,
                       mtWarning, TMsgDlgButtons{mbOK}, 0);
    return text;
}

void TfrmAdvDigCtrl_VB::actCloseExecute()
{
    if (!CheckTakeoffComplete().isEmpty())
        return;
    // A non-zero result ends the modal run: 1 finishes the takeoff, while actCancelExecute sets 2
    // without checking for open objects.
    if (!fbtnBusy)
        fRunner.setModalResult(1);
}

void TfrmAdvDigCtrl_VB::actCancelExecute()
{
    if (!fbtnBusy)
        fRunner.setModalResult(2);
}

// Removes one line and then rebuilds the state a user would have had before placing it: totals,
// first-point flag, sign and current action.
void TfrmAdvDigCtrl_VB::actDeleteLastExecute()
{
    TQMRPointList* list = fDrawList->CurrentList();
    const int n = lineCount(list);
    const auto recompute = [this] {
        CalcContLength();
        // Errors are kept quiet, since a polygon that has just lost a point is often not closed.
        if (fTabletAction == taArea)
            CalcArea(false);
        setCount(lineCount(fDrawList->CurrentList()));
    };
    switch (fTabletAction) {
    case taScale:
    case taCount:
        if (n >= 1) {
            fDrawList->DeleteLast();
            setCount(fDrawList->CalcCountValue() - 1);
            if (fTabletAction == taScale)
                SetFirstPoint(true);
        }
        break;
    case taContLine:
    case taArea:
        if (n > 1) {
            TDrawAction action = list->getPointAction(n - 1);
            // Removing the closing line reopens the polygon. With move, line, line, close the
            // search stops at index 0, and that start point and its sign become current again, so
            // that Enter closes to the right place.
            if (action == daClose) {
                // Reopen the polygon: find the line that began it.
                int i = n - 2;
                while (i > 0 && list->getPointAction(i) != daMove && list->getPointAction(i) != daNegMove)
                    --i;
                TQMRRealPoint p;
                TDrawAction startAction = daNone;
                fDrawList->ParsePointLine(list->Strings(i), p, startAction);
                fFirst_X = p.X;
                fFirst_Y = p.Y;
                SetFirstPoint(true);
                SetNegative(startAction == daNegMove);
                // From here on the line is treated like an ordinary one: the code below sees
                // daLine before the close, sets the first-point flag to false and lets the polygon
                // continue.
                action = startAction;
            }
            // The comparison relies on the order of TDrawAction: daArc0 and everything declared
            // after it is left alone here.
            if (action == daNone || action == daPoint || action >= daArc0) {
                // nothing to delete
            } else if (oneOf(action, {daArc3, daCircle2, daCircle3, daRect2, daRect3})) {
                // Figures are undone one point at a time. Deleting daCircle3 leaves daCircle2 as
                // the last line, and the end of this method makes that the current action, so the
                // circle waits for its last point again.
                fDrawList->DeleteLast();
                recompute();
                SetFirstPoint(false);
            } else {
                if (lineCount(list) < 2) {
                    SetFirstPoint(true);
                    SetNegative(false);
                } else {
                    // Read before the deletion, while the line that will become the last is still
                    // second from the end. If it finished an object, the next click must start a
                    // new one.
                    const TDrawAction before = list->getPointAction(lineCount(list) - 2);
                    SetFirstPoint(oneOf(before, {daClose, daCircle3, daRect3}));
                }
                fDrawList->DeleteLast();
                recompute();
            }
        } else {
            if (n == 1)
                fDrawList->DeleteLast();
            recompute();
            SetFirstPoint(true);
        }
        break;
    case taSecLine:
        if (n >= 1) {
            fDrawList->DeleteLast();
            setCount(lineCount(list));
            CalcSecLength();
            // A lone start point waits for its end point; anything else
            // leaves the next click to start a new section.
            const int m = lineCount(list);
            const TDrawAction last = m > 0 ? list->getPointAction(m - 1) : daNone;
            SetFirstPoint(last != daMove && last != daNegMove);
        }
        break;
    default: break;
    }
    showCount();
    fDrawList->Draw();
    const int m = lineCount(fDrawList->CurrentList());
    // The remaining last line becomes the current action, which sets the prompt and lets
    // figureStep resume in the right state. An empty list gives daNone.
    SetDrawAction(m > 0 ? fDrawList->CurrentList()->getPointAction(m - 1) : daNone);
    UpdateActions();
}

void TfrmAdvDigCtrl_VB::actDeleteAllExecute()
{
    // Refused while an object is open, so no half-drawn part loses its start point.
    if (!fEditMenuEnabled || !GetFirstPoint() || circleOrRectInProgress(fDrawList->LastDrawAction()))
        return;
    edtCount->setText(QStringLiteral("0"));
    edtLength->setText(QStringLiteral("0.0"));
    edtArea->setText(QStringLiteral("0.0"));
    fDrawList->DeleteAll();
    SetDrawAction(daNone);
    SetNegative(false);
    UpdateActions();
}

// Switches the sign for the parts that follow and makes labels, button and menu items show it.
// Points already stored are not changed.
void TfrmAdvDigCtrl_VB::SetNegative(bool Value)
{
    fDrawList->setNegative(Value);
    const TTabletAction cell = fDrawList->TabletAction();
    // The normal colour comes from a label that never turns red here; lblLength and lblArea may
    // still be red from the last call.
    const QColor normal = Label4->palette().color(QPalette::WindowText);
    const auto colour = [&](TQMRNegLabel* label, bool red) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : normal);
        label->setPalette(p);
        label->setFontColor(red ? kRed : static_cast<TColor>(normal.red() | normal.green() << 8 | normal.blue() << 16));
    };
    // Red marks the quantity the sign acts on: length in line cells, area in area cells. Other
    // kinds of cell colour neither.
    colour(lblLength, Value && (cell == taContLine || cell == taSecLine));
    colour(lblArea, Value && cell == taArea);
    // The button, the Edit menu item and the popup item offer the opposite.
    TAction* offered = Value ? actPositive : actNegative;
    btnNegative->setText(offered->text());
    btnNegative->setToolTip(offered->toolTip());
    btnNegative->setChecked(Value);
    mnuEditNegative->setText(offered->text());
    popViewNegative->setText(offered->text());
}

// ---------------------------------------------------------------------------
// Highlights, comments, selection
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::actHighlightExecute()
{
    // The old flag is put back on every way out, so a call made from within another ending does
    // not clear it too early.
    const bool was = fEndingHighlight;
    fEndingHighlight = true;
    if (fTabletAction == taHighlight || !GetFirstPoint()) {
        const TDrawAction before = fDrawList->LastDrawAction();
        // An open line, polygon or highlight is closed before the function is switched, as the
        // points of both would otherwise run together in one list.
        if (!GetFirstPoint() && !IsFigureInProgress(before)) {
            actCloseArea_EndLineExecute();
            if (!GetFirstPoint()) { // the close was abandoned
                fEndingHighlight = was;
                // Sets the check mark back to match the function that is still running.
                actHighlight->setChecked(fTabletAction == taHighlight);
                return;
            }
        }
    }
    actHighlight->setChecked(fTabletAction != taHighlight);
    if (fTabletAction == taHighlight) {
        SetTabletAction(fSavedTabletAction);
    } else {
        // One field keeps the function to return to, and highlights, comments, editing and moving
        // a point all use it, so a new detour replaces what an earlier one stored.
        fSavedTabletAction = fTabletAction;
        SetTabletAction(taHighlight);
        // Makes the prompt ask for the first point of the highlight.
        SetDrawAction(daNone);
    }
    fEndingHighlight = was;
}

void TfrmAdvDigCtrl_VB::writeComment(double X, double Y)
{
    // A comment is a block of lines: start with its position, font, one line for each text line,
    // end. Two lines of text make five lines in the list. actTOEditExecute depends on this order.
    fDrawList->AddPoint(X, Y, daAnnotateStart);
    TQMRPointList* list = fDrawList->CurrentList();
    if (!list)
        return;
    list->Add(QString::number(int(daAnnotateFont)) + QStringLiteral(",0,0,") + AnnotateDlg->FontInfo());
    for (const QString& line : AnnotateDlg->Lines())
        list->Add(QString::number(int(daAnnotateLine)) + QStringLiteral(",0,0,") + line);
    fDrawList->AddPoint(0, 0, daAnnotateEnd);
}

void TfrmAdvDigCtrl_VB::AddAnnotation(double X, double Y)
{
    writeComment(X, Y);
    // A comment stands alone, so the next click must start a new object in the function that is
    // restored below.
    SetFirstPoint(true);
    SetDrawAction(daClose);
    SetTabletAction(fSavedTabletAction);
    actAnnotate->setChecked(fTabletAction == taAnnotate);
}

void TfrmAdvDigCtrl_VB::actTOEditExecute()
{
    fSavedTabletAction = fTabletAction;
    fDrawList->setShowPoints(false);
    const int selected = fDrawList->SelectedPoint();
    if (selected >= 0 && isCommentLine(fDrawList->SelectedPointType())) {
        TQMRPointList* list = fDrawList->CurrentList();
        // The comment's start line: the selected line or the nearest start before it.
        int start = selected;
        // Any line of the block may be selected, so the search goes back to where the block
        // begins.
        while (start > 0 && list->getPointAction(start) != daAnnotateStart)
            --start;
        AnnotateDlg->Clear();
        bool more = true;
        const QString fontLine = fDrawList->GetAnnotateLine(start + 1, more);
        AnnotateDlg->setFontInfo(fontLine);
        // Text begins two lines after the start, behind the font line. GetAnnotateLine reports
        // through `more` whether another line follows, which ends the loop.
        for (int i = start + 2; more; ++i)
            AnnotateDlg->Append(fDrawList->GetAnnotateLine(i, more));
        if (AnnotateDlg->Execute()) {
            TQMRRealPoint at;
            TDrawAction a = daNone;
            // The position must be read before the block is deleted, as the rewritten comment goes
            // to the same place.
            fDrawList->ParsePointLine(list->Strings(start), at, a);
            fDrawList->DeleteAnnotation(start);
            // Confirming an empty text removes the comment; cancelling the dialog leaves it as it
            // was.
            if (AnnotateDlg->GetCount() > 0)
                writeComment(at.X, at.Y);
        }
    }
    SetTabletAction(fSavedTabletAction);
    // Leaves selection mode, since the selected line may no longer exist.
    ViewPopupCancel();
}

void TfrmAdvDigCtrl_VB::ToggleSelectObject()
{
    if ((fTabletAction == taContLine || fTabletAction == taArea) && !IsObjectComplete(fDrawList->LastDrawAction())) {
        const int answer = QMRShowMessage(
            QStringLiteral("Complete Takeoff"),
            QStringLiteral("Selecting an object requires closing the current area or ending the current line. "
                           "Press OK to have Planquill XL complete the current area or line."
                           "Press Cancel to complete the current area or line manually."),
            mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}, 0);
        if (answer != mrOk) {
            // A click may already have flipped the check mark, so it is set back to the real
            // selection state.
            actSelectObject->setChecked(fDrawList->ShowPoints());
            return;
        }
        actCloseArea_EndLineExecute();
    }
    fDrawList->setShowPoints(!fDrawList->ShowPoints());
    actSelectObject->setChecked(fDrawList->ShowPoints());
    UpdateActions();
}

void TfrmAdvDigCtrl_VB::ViewPopupCancel()
{
    fDrawList->setShowPoints(false);
    // Unchecked before UpdateActions runs, because UpdateActions calls this method while the
    // action is checked and the cell is empty; the order keeps the two from calling each other
    // endlessly.
    actSelectObject->setChecked(false);
    RefreshDrawing();
    UpdateActions();
}

void TfrmAdvDigCtrl_VB::ViewPopupMove()
{
    fSavedTabletAction = fTabletAction;
    SetTabletAction(taMovePoint);
    fDrawList->setShowPointAction(taMovePoint);
    ShowPrompt(QStringLiteral("Select new point for annotation."));
    UpdateActions();
}

void TfrmAdvDigCtrl_VB::actToDelSelObjExecute()
{
    fDrawList->DeleteSelectedPoint();
    // Setting the action to its present value refreshes the prompt and the figure buttons after
    // the deletion.
    SetDrawAction(fDrawList->LastDrawAction());
    // The point may lie in the middle of the list, so everything is measured again instead of
    // taking off one segment.
    ReCalculate(fTabletAction);
    UpdateActions();
}

// ---------------------------------------------------------------------------
// Menus and actions
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::EditMenuPopup() { UpdateActions(); }

void TfrmAdvDigCtrl_VB::ViewPopupPopup()
{
    UpdateActions();
    const QList<QAction*> items = popView->actions();
    // Visibility goes by position, so the order of the items in popView matters. With Select
    // Object at 5 of ten items, 0 to 5 show normally and 6 to 9 while selecting; moving or editing
    // shows those from Cancel on.
    const int cancelAt = static_cast<int>(items.indexOf(popViewCancel));
    const int selectAt = static_cast<int>(items.indexOf(actSelectObject));
    const bool selecting = fDrawList->ShowPoints();
    for (int i = 0; i < items.size(); ++i) {
        bool visible;
        if (fTabletAction == taMovePoint || fTabletAction == taEditObject)
            visible = i >= cancelAt;
        else
            visible = selecting ? i > selectAt : i <= selectAt;
        items[i]->setVisible(visible);
    }
    if (selecting) {
        const bool selected = fDrawList->PointSelected();
        actToDelSelObj->setEnabled(selected);
        // Only comment lines can be moved, while any selected object can be deleted.
        popViewMove->setEnabled(selected && isCommentLine(fDrawList->SelectedPointType()));
        actTOEdit->setEnabled(selected);
    }
    const bool lineOrArea = fTabletAction == taContLine || fTabletAction == taSecLine || fTabletAction == taArea;
    // Narrows the state UpdateActions has just set, so it must come after that call.
    popViewNegative->setEnabled(NegativeItemAction()->isEnabled() && lineOrArea);
}

// Works out the enabled state of the actions afresh from the list, the last action and the
// function. Call it after changing any of these.
void TfrmAdvDigCtrl_VB::UpdateActions()
{
    TQMRPointList* list = fDrawList->CurrentList();
    const bool hasList = list != nullptr;
    const bool realCell = fDrawList->SRC() != QStringLiteral("**");
    // When the last point is gone there is nothing left to select, so selection mode is ended
    // first and the rules below see the new state.
    if (actSelectObject->isChecked() && realCell && hasList && list->Count() == 0)
        ViewPopupCancel();
    const bool selecting = fDrawList->ShowPoints();
    actSelectObject->setEnabled(realCell && lineCount(list) > 0);
    actSelectObject->setChecked(selecting);
    const TDrawAction last = fDrawList->LastDrawAction();
    const TTabletAction cell = fDrawList->TabletAction();
    // In line and area cells the capture code sets this action point by point; here it is set only
    // for other cells, where an open highlight is what Enter can end.
    if (cell != taContLine && cell != taSecLine && cell != taArea)
        actCloseArea_EndLine->setEnabled(hasList && !selecting &&
                                         (last == daHighlightStart || last == daHighlightLine));
    actDeleteLast->setEnabled(actSelectObject->isEnabled() && !selecting);
    const bool first = GetFirstPoint();
    const bool lineOrArea = fTabletAction == taContLine || fTabletAction == taArea;
    actArc->setEnabled(hasList && lineOrArea && lineCount(list) > 0 && !first && !selecting &&
                       !circleOrRectInProgress(last));
    // Follows the rule of startFigure: a closed figure may begin only between objects or in an
    // empty cell.
    actCircle->setEnabled(hasList && lineOrArea && (IsObjectComplete(last) || lineCount(list) == 0) && !selecting);
    actRectangle->setEnabled(actCircle->isEnabled());
    // The sign can change only between objects, as it is stored with the first point of a part.
    // The other negative controls copy this state so that they agree.
    actNegative->setEnabled(hasList && fEditMenuEnabled && first && !circleOrRectInProgress(last) && !selecting);
    actPositive->setEnabled(actNegative->isEnabled());
    mnuEditNegative->setEnabled(actNegative->isEnabled());
    popViewNegative->setEnabled(actNegative->isEnabled());
    btnNegative->setEnabled(actNegative->isEnabled());
    btnNegative->setChecked(fDrawList->Negative());
    const TDrawAction a = last;
    // Comments also go between objects only: where a circle could start, between two sections, or
    // after a finished item in a count.
    actAnnotate->setEnabled(
        hasList && !selecting &&
        (actCircle->isEnabled() || fTabletAction == taAnnotate || (fTabletAction == taSecLine && first) ||
         (fTabletAction == taCount &&
          oneOf(a, {daNone, daPoint, daClose, daAnnotateStart, daAnnotateEnd, daHighlightEnd}))));
    // Stays enabled while checked, otherwise a running highlight could not be switched off.
    actHighlight->setEnabled(actAnnotate->isEnabled() || actHighlight->isChecked());
    const bool measuring = isMeasuring(fTabletAction);
    for (QToolBar* bar : {atbMeasurement, atbScale, atbStyle, atbStyle_Simple})
        for (QWidget* w : bar->findChildren<QWidget*>())
            w->setEnabled(measuring);
    // A count has no length to round, so the rounding controls are live for lines and areas only.
    const bool rounding = fTabletAction == taContLine || fTabletAction == taSecLine || fTabletAction == taArea;
    for (QWidget* w : atbRounding->findChildren<QWidget*>())
        w->setEnabled(rounding);
}
