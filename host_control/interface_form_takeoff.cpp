// The interface form's current cell, the takeoff commands, the scale-dialog
// driver and the read-outs of the current cell.
#include "host_control/interface_form.h"

#include "drawing_management/scale_cad.h"
#include "drawing_management/scale_v2.h"
#include "platform/core/numbers.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"

#include <limits>

namespace {

const QString kDrawingTooLarge =
    QStringLiteral("Drawing data is larger than allowed. Try breaking the measurement into several parts");
// The help context of the messages of a failed takeoff command.
constexpr int TakeoffErrorHelpContext = 376;
// Drawing units per real unit of a CAD drawing: inches per metre for metric
// units (a hundredth of a metre per centimetre), else a hundred feet.
constexpr double CadMetricDivisor = 3936.9995999999996;
constexpr double CadEnglishDivisor = 1200;

// Results 1 and 4 both count as a finished scale dialog. On any other result, such as a cancel,
// the callers leave the scale as it was.
bool accepted(int Result)
{
    return Result == 1 || Result == 4;
}

} // namespace

// The result can be null, so the callers in this form test it before use.
TQMRDrawingListOS* TPlanquill_IF_Adv::drawingList() const
{
    return fTakeoff->DrawingList();
}

void TPlanquill_IF_Adv::showError(const std::exception& e, int HelpContext)
{
    // The pointer form of dynamic_cast gives null for a foreign exception instead of throwing. The
    // text then comes from what(), read as UTF-8.
    const auto* own = dynamic_cast<const Exception*>(&e);
    const QString text = own ? own->Message() : QString::fromUtf8(e.what());
    QMRAdvMessageDlg->QMRMessageDlg(QString(), text, mtError, {mbOK}, HelpContext);
}

// ---------------------------------------------------------------------------
// The current cell
// ---------------------------------------------------------------------------

QString TPlanquill_IF_Adv::SRC() const
{
    return fCurrentCell_Info->CellRef();
}

// Makes Value the current cell. A cell already in the list gets its stored line back, and a new
// one starts from the settings of its drawing. Errors end in a message, not in an exception to the
// caller.
void TPlanquill_IF_Adv::setSRC(const QString& Value)
{
    TQMRCellInfoOS& cell = *fCurrentCell_Info;
    try {
        QString sheet;
        QString ref;
        TQMRCustomDrawList::ParseCellRef(Value, sheet, ref);
        // Naming the current cell again changes nothing, so its record and tablet action survive.
        if (ref == cell.CellRef())
            return;
        // The reference is the key of the cell's line in the cell list and
        // in the drawing data: a text that cannot be a key names no cell.
        if (ref.isEmpty() || ref.contains(u'=') || ref.contains(u',') || ref.contains(u'\r') || ref.contains(u'\n'))
            throw eCellRefException(QStringLiteral("Invalid cell reference: ") + Value);
        TQMRDrawingListOS* list = drawingList();
        int drawing = list ? list->FindDrawingNo(ref) : -1;
        // A cell without a drawing of its own stays on the drawing of the previous cell. The index
        // must be read here, before Initialize works on the record that holds it.
        if (drawing < 0)
            drawing = cell.DrawingIndex();
        cell.Initialize(cell.Units());
        cell.setDrawingIndex(drawing);
        cell.setCellRef(ref);
        // The list's current drawing is the one it had before this call.
        TQMRCustomCellList* cells = list ? list->celllist() : nullptr;
        // A known cell is restored whole from its line, and this branch leaves the list's current
        // drawing alone.
        if (cells && cells->FindCellInfo(ref) >= 0) {
            cell.ExtractFromString(CellInfoCurrentVersion, cells->CellString());
            return;
        }
        // captureCell reads the list's current drawing, so the cell's drawing has to be selected
        // before the capture.
        if (list && drawing >= 0)
            list->setDrawingIndex(drawing);
        CaptureCellInfo(cell);
        cell.setCellRef(ref);
        cell.setTabletAction(taNone);
    } catch (const std::exception& e) {
        showError(e, 0);
    }
}

// Fills Cell from the drawing list for both public captures. StoredValues picks the _Dwg getters
// for scale, factor, skew and rounding. The line settings, units and zoom come from the same
// getters either way. Without a list only the fixed defaults are set.
void TPlanquill_IF_Adv::captureCell(TQMRCellInfoOS& Cell, bool StoredValues)
{
    // The extents start inverted so that the first point sets both ends: with x = 5, min(max
    // double, 5) and max(-max double, 5) both give 5. The lower bound is -max(), because min() of
    // a double is the smallest positive normal number.
    Cell.setMinX(std::numeric_limits<double>::max());
    Cell.setMinY(std::numeric_limits<double>::max());
    Cell.setMaxX(-std::numeric_limits<double>::max());
    Cell.setMaxY(-std::numeric_limits<double>::max());
    Cell.setTabletAction(taNone);
    Cell.setPDFConverted(true);
    Cell.setShowColors(true);
    Cell.setShowThickLines(true);
    Cell.setWhiteBackground(true);
    TQMRDrawingListOS* list = drawingList();
    if (!list)
        return;
    Cell.setLineColor(list->LineColor());
    Cell.setFillStyle(list->FillStyle());
    Cell.setLineStyle(list->LineStyle());
    Cell.setLineWidth(list->LineWidth());
    Cell.setPointStyle(list->PointStyle());
    Cell.setStyle(list->Style());
    Cell.setUnits(list->Units());
    if (StoredValues) {
        Cell.setScale(list->Scale_Dwg());
        Cell.setFactor(list->Factor_Dwg());
        Cell.setScaleY(list->ScaleY_Dwg());
        Cell.setFactorY(list->FactorY_Dwg());
        Cell.setScaleSkew(list->ScaleSkew_Dwg());
        Cell.setDualScale(list->DualScale_Dwg());
        Cell.setRounding(list->Rounding_Dwg());
        Cell.setRoundUp(list->RoundUp_Dwg());
    } else {
        Cell.setScale(list->Scale());
        Cell.setFactor(list->Factor());
        Cell.setScaleY(list->ScaleY());
        Cell.setFactorY(list->FactorY());
        Cell.setScaleSkew(list->ScaleSkew());
        Cell.setDualScale(list->DualScale());
        Cell.setRounding(list->Rounding());
        Cell.setRoundUp(list->RoundUp());
    }
    Cell.setDrawingIndex(list->DrawingIndex());
    Cell.setZoom(list->Zoom());
    Cell.setZoomOrigin(list->ZoomOrigin());
    Cell.setLayersVisible(list->LayersVisible());
}

// The capture setSRC uses for a new cell: the scale values come from the list's _Dwg getters.
void TPlanquill_IF_Adv::CaptureCellInfo(TQMRCellInfoOS& Cell)
{
    captureCell(Cell, true);
}

// Differs from CaptureCellInfo only in the scale, factor, skew, dual and rounding values, which
// come from the plain getters.
void TPlanquill_IF_Adv::CaptureDrawingCellInfo(TQMRCellInfoOS& Cell)
{
    captureCell(Cell, false);
}

// ---------------------------------------------------------------------------
// Gates and the hand-over
// ---------------------------------------------------------------------------

bool TPlanquill_IF_Adv::CheckDrawingLoaded()
{
    // Index 0 is a valid drawing, so only a negative index leads to the prompt.
    if (fCurrentCell_Info->DrawingIndex() >= 0)
        return true;
    const int answer =
        QMRAdvMessageDlg->QMRMessageDlg(QStringLiteral("Load Drawing"), QStringLiteral("Please load a drawing before digitizing."),
                                        mtConfirmation, {mbOK, mbCancel}, 0);
    // The file is opened only after OK, and the outcome of the opening decides whether the command
    // may go on.
    return answer == mrOk && digitize_OpenDwgFile();
}

bool TPlanquill_IF_Adv::CheckScaleSet()
{
    const TQMRCellInfoOS& cell = *fCurrentCell_Info;
    // A usable scale needs a text, units from 1 to 3 and a factor other than zero. With units 0
    // the prompt appears even if text and factor are set.
    if (!cell.Scale().isEmpty() && cell.Units() >= 1 && cell.Units() <= 3 && cell.Factor() != 0)
        return true;
    const int answer =
        QMRAdvMessageDlg->QMRMessageDlg(QStringLiteral("Set Scale"), QStringLiteral("Please set scale before digitizing."),
                                        mtConfirmation, {mbOK, mbCancel}, 0);
    // RunScaleDialog writes an accepted scale into the current cell itself, so nothing has to be
    // copied here before the command continues.
    return answer == mrOk && accepted(RunScaleDialog(false, fCurrentCell_Info->DualScale(), false));
}

// Hands the current cell to the takeoff before a command runs. The drawing and the reference are
// selected first, because setCellString is given no reference of its own. ApplySettings comes
// last, when the cell's line is in place.
void TPlanquill_IF_Adv::PushCellInfo()
{
    const TQMRCellInfoOS& cell = *fCurrentCell_Info;
    fTakeoff->setDrawingIndex(cell.DrawingIndex());
    fTakeoff->setSRC(cell.CellRef());
    fTakeoff->setShowHint(fShowHints);
    if (TQMRDrawingListOS* list = drawingList())
        if (TQMRCustomCellList* cells = list->celllist())
            cells->setCellString(cell.MakeCellInfoString(CellInfoCurrentVersion));
    if (TQMRAdvDrawListOS* draw = fTakeoff->DrawList())
        draw->ApplySettings();
}

void TPlanquill_IF_Adv::StoreTakeoffResult(int Status, TTabletAction TabletAction)
{
    // Only status 1 carries a result. After a refusal (2) or an error (3) the record and the last
    // takeoff cell stay as they were.
    if (Status != 1)
        return;
    TQMRCellInfoOS& cell = *fCurrentCell_Info;
    TQMRDrawingListOS* list = drawingList();
    TQMRCustomCellList* cells = list ? list->celllist() : nullptr;
    // Without a current entry there is nothing to read back; the record
    // keeps what it holds.
    const QString line = cells ? cells->CellString() : QString();
    if (!line.isEmpty())
        cell.ExtractFromString(CellInfoCurrentVersion, line);
    // Set after the extraction, so that the action of the command just run wins over the one in
    // the stored line.
    cell.setTabletAction(TabletAction);
    if (list)
        list->setLastTakeoffCell(cell.CellRef());
}

// ---------------------------------------------------------------------------
// The takeoff commands
// ---------------------------------------------------------------------------

int TPlanquill_IF_Adv::runTakeoffCommand(TTabletAction Action, double& Value,
                                         int (TTakeoffInterface::*Call)(double&))
{
    // Status 2 remains when either gate is refused, and 3 marks an exception. Other values come
    // from the takeoff call itself.
    int status = 2;
    try {
        if (CheckDrawingLoaded() && CheckScaleSet()) {
            PushCellInfo();
            // The command arrives as a member pointer, and ->* is applied to the raw pointer from
            // get(). Value is passed on only here, so the caller's variable keeps its content when
            // a gate refuses.
            status = (fTakeoff.get()->*Call)(Value);
        }
        StoreTakeoffResult(status, Action);
        // The text is measured, not built: the host reads DrawingData next.
        const qsizetype length = DrawingDataMarker.size() + 2 + fTakeoff->compressDrawing().size();
        if (length > MaxDrawingDataLength)
            throw eDwgTooLargeException(kDrawingTooLarge);
    } catch (const std::exception& e) {
        showError(e, TakeoffErrorHelpContext);
        status = 3;
    }
    return status;
}

// The four measuring commands share runTakeoffCommand and differ only in the action recorded for
// the cell and in the takeoff method called.
int TPlanquill_IF_Adv::digitize_Area(double& Area)
{
    return runTakeoffCommand(taArea, Area, &TTakeoffInterface::Digitize_Area);
}

int TPlanquill_IF_Adv::digitize_ContLen(double& Length)
{
    return runTakeoffCommand(taContLine, Length, &TTakeoffInterface::Digitize_ContLength);
}

int TPlanquill_IF_Adv::digitize_Count(double& Count)
{
    return runTakeoffCommand(taCount, Count, &TTakeoffInterface::Digitize_Count);
}

int TPlanquill_IF_Adv::digitize_SecLen(double& Length)
{
    return runTakeoffCommand(taSecLine, Length, &TTakeoffInterface::Digitize_SecLength);
}

// Checks only for a drawing, not for a scale, since setting the scale is its purpose. A refused
// drawing returns 3 here, not the 2 of the measuring commands.
int TPlanquill_IF_Adv::digitize_Scale()
{
    int status = 3;
    try {
        if (CheckDrawingLoaded()) {
            TQMRCellInfoOS& cell = *fCurrentCell_Info;
            TQMRAdvDrawListOS* draw = fTakeoff->DrawList();
            // The draw list's action is kept in the cell over the push and set again afterwards,
            // so PushCellInfo cannot leave a different one behind.
            if (draw)
                cell.setTabletAction(draw->TabletAction());
            PushCellInfo();
            if (draw)
                draw->setTabletAction(cell.TabletAction());
            TQMRDrawingListOS* list = drawingList();
            // The list is asked whether this drawing has two scales, and without a list the dialog
            // runs for a single one.
            status = RunScaleDialog(false, list && list->getDrawingDualScale(cell.DrawingIndex()), false);
            // Runs whether the dialog was accepted or cancelled, but is skipped when an exception
            // leaves the block.
            if (list)
                list->PurgePhantoms();
        }
    } catch (const std::exception& e) {
        showError(e, 0);
        status = 3;
    }
    return status;
}

// The status travels as a double: 2.0 when a gate refuses, 3.0 after an exception, otherwise what
// the takeoff returns.
double TPlanquill_IF_Adv::digitize_ChangeScale(int iUnits, const QString& sScale, const QString& sScaleY,
                                               double fFactor, double fFactorY)
{
    try {
        if (!CheckDrawingLoaded() || !CheckScaleSet())
            return 2.0;
        const TTabletAction action = fCurrentCell_Info->TabletAction();
        PushCellInfo();
        if (TQMRAdvDrawListOS* draw = fTakeoff->DrawList())
            draw->setTabletAction(action);
        // The new scale must follow PushCellInfo, which hands over the cell's line with the scale
        // from before the change.
        fTakeoff->setUnits(iUnits);
        fTakeoff->setScale(sScale);
        fTakeoff->setScaleY(sScaleY);
        fTakeoff->setFactor(fFactor);
        fTakeoff->setFactorY(fFactorY);
        return fTakeoff->Digitize_ChangeScale();
    } catch (const std::exception& e) {
        showError(e, 0);
        return 3.0;
    }
}

void TPlanquill_IF_Adv::digitize_ChangeStyle(int& Style)
{
    TQMRCellInfoOS& cell = *fCurrentCell_Info;
    // The new style is taken only when both gates pass. Otherwise the list below receives the
    // style the cell already had. Style is only read, although it is passed by reference.
    if (CheckDrawingLoaded() && CheckScaleSet())
        cell.setStyle(Style);
    fTakeoff->setSRC(cell.CellRef());
    if (TQMRDrawingListOS* list = drawingList())
        list->setStyle(cell.Style());
}

bool TPlanquill_IF_Adv::digitize_Test()
{
    return fTakeoff->Digitize_Test();
}

void TPlanquill_IF_Adv::AddSelectedCell(const QString& SRC)
{
    QString sheet;
    QString ref;
    // The sheet part is split off and dropped, so the takeoff gets the bare reference, the same
    // form that setSRC stores.
    TQMRCustomDrawList::ParseCellRef(SRC, sheet, ref);
    fTakeoff->AddSelectedCell(ref);
}

void TPlanquill_IF_Adv::ResetTabletAction()
{
    // With taNone the cell counts as new again for NewCell.
    fCurrentCell_Info->setTabletAction(taNone);
}

// ---------------------------------------------------------------------------
// The scale-dialog driver
// ---------------------------------------------------------------------------

int TPlanquill_IF_Adv::ExecuteScaleComponent(TQMRAdvScaleDlg_base& Dialog)
{
    return Dialog.Execute_Int();
}

// Units, Scale, Factor and Skew go in as start values and come back changed only if the dialog is
// accepted. After a cancel they still hold what was passed in.
int TPlanquill_IF_Adv::ExecuteScaleDialog(TQMRAdvScaleDlg_base& Dialog, int& Units, QString& Scale, double& Factor,
                                          double& Skew, bool XScale, bool DualScales)
{
    Dialog.setHelpContext(121);
    Dialog.setShowHints(fShowHints);
    Dialog.setUnits(Units);
    Dialog.setScale(Scale);
    Dialog.setFactor(Factor);
    Dialog.setScaleSkew(Skew);
    Dialog.setDualScales(DualScales);
    Dialog.setXScale(XScale);
    if (TAdvFormStyler* styler = fTakeoff->FormStyler())
        Dialog.setFormStyler(styler);
    const int result = ExecuteScaleComponent(Dialog);
    if (accepted(result)) {
        Units = Dialog.Units();
        Scale = Dialog.Scale();
        Factor = Dialog.Factor();
        Skew = Dialog.ScaleSkew();
    }
    return result;
}

int TPlanquill_IF_Adv::RunNonCADScaleDialog(int& Units, QString& Scale, double& Factor, double& Skew, bool XScale,
                                            bool DualScales)
{
    // A dialog after one of the other kind starts without a scale: a CAD
    // drawing unit means nothing on a raster drawing and back.
    if (fLastScaleType != ls_NotCAD) {
        // Clears the caller's variables, so the dialog opens empty. Units and skew are kept.
        Scale.clear();
        Factor = 0;
    }
    // Recorded before the dialog opens, so a cancelled dialog also counts as the last kind. It
    // also lets the second pass of a dual scale keep its start values, as the kind then matches.
    fLastScaleType = ls_NotCAD;
    return ExecuteScaleDialog(*ScaleDlg, Units, Scale, Factor, Skew, XScale, DualScales);
}

int TPlanquill_IF_Adv::RunCADScaleDialog(int& Units, QString& Scale, double& Factor, double& Skew, bool XScale,
                                         bool DualScales)
{
    // The mirror of the raster case: the first CAD dialog after another kind starts without scale
    // and factor, later ones keep them.
    if (fLastScaleType != ls_CAD) {
        Scale.clear();
        Factor = 0;
    }
    fLastScaleType = ls_CAD;
    ScaleDlg_CAD->setDPI(100);
    return ExecuteScaleDialog(*ScaleDlg_CAD, Units, Scale, Factor, Skew, XScale, DualScales);
}

// Runs the dialog once, or twice for separate X and Y scales, and writes the result only when each
// pass was accepted. NoSRC leaves the takeoff's reference alone. FromManager works on the copied
// manager drawings and never writes the current cell's scale.
int TPlanquill_IF_Adv::RunScaleDialog(bool NoSRC, bool Dual, bool FromManager)
{
    TQMRCellInfoOS& cell = *fCurrentCell_Info;
    const int managerDrawing = FromManager ? CopyManagerDrawings() : -1;
    if (!NoSRC)
        fTakeoff->setSRC(FromManager ? QStringLiteral("**") : cell.CellRef());
    if (fTakeoff->UseAutoScale() && !fTakeoff->SuppressAutoscale()) {
        const int answer = QMRAdvMessageDlg->QMRMessageDlg(
            QStringLiteral("AutoScale"),
            QStringLiteral("This drawing format does not provide enough information to guarantee that the scales "
                           "shown on the drawing are correct.\n\nPlease use autoscaling to set the scale from a "
                           "known dimension."),
            mtInformation, {mbOK, mbCancel}, 0);
        // A refusal returns the message box's answer as the result, before a scale dialog has
        // opened.
        if (answer != mrOk)
            return answer;
    }
    bool bothScales = Dual;
    // The manager's Dual is taken as given, without the question. For a cell, No leads to one pass
    // whose values serve both directions.
    if (Dual && !FromManager) {
        const int answer = QMRAdvMessageDlg->QMRMessageDlg(
            QStringLiteral("Multiple Scales"),
            QStringLiteral("This drawing is specified as using separate horizontal and vertical scales. Do you want "
                           "to set both scales?\nIf you only set one, it will be used for both the horizontal and "
                           "the vertical scales.\n\nPress Yes to set both scales, Press No to set a single scale."),
            mtConfirmation, {mbYes, mbNo, mbCancel}, 0);
        if (answer == mrCancel)
            return mrCancel;
        bothScales = answer == mrYes;
    }
    // The dialog kind below depends on the takeoff's file name, so the manager's drawing is
    // selected before it is read.
    if (FromManager)
        fTakeoff->setDrawingIndex(managerDrawing);

    const bool cad = GetFileTypeFromExt(fTakeoff->FileName()) == pqft_CAD;
    const auto pass = [this, cad](int& u, QString& s, double& f, double& k, bool xScale, bool dual) {
        return cad ? RunCADScaleDialog(u, s, f, k, xScale, dual) : RunNonCADScaleDialog(u, s, f, k, xScale, dual);
    };
    int units = fProjectUnits;
    QString scale;
    double factor = 0;
    // The last accepted scale is offered again only if its units are the project's. Otherwise text
    // and factor come from the takeoff.
    if (fLastUnits == fProjectUnits) {
        scale = fLastScale;
        factor = fLastFactor;
    } else {
        scale = fTakeoff->Scale();
        factor = fTakeoff->Factor();
    }
    // A skew without a scale has no meaning, so an empty text starts at 0.
    double skew = scale.isEmpty() ? 0 : fTakeoff->ScaleSkew();

    int result = pass(units, scale, factor, skew, true, bothScales);
    if (!accepted(result))
        return result;
    // Remembers the X pass only, as the start values of the next run. This happens before the Y
    // pass, so it holds even if that one is cancelled.
    fLastUnits = units;
    fLastScale = scale;
    fLastFactor = factor;
    // With a single scale Y repeats X: a factor of 48 gives factorY 48 too.
    QString scaleY = scale;
    double factorY = factor;
    if (bothScales) {
        // The Y pass takes its units from the takeoff, where ScaleDlgChangeUnits puts a change
        // made in the form.
        units = fTakeoff->Units();
        if (!scaleY.isEmpty()) {
            scaleY = fTakeoff->ScaleY();
            factorY = fTakeoff->FactorY();
        } else {
            scaleY = fTakeoff->Scale();
            factorY = fTakeoff->Factor();
        }
        // skew is the same variable as in the X pass, so it starts with that result. A cancel here
        // returns before either scale reaches the takeoff or the cell.
        result = pass(units, scaleY, factorY, skew, false, true);
        if (!accepted(result))
            return result;
    }

    fTakeoff->setUnits(units);
    fTakeoff->setScale(scale);
    fTakeoff->setFactor(factor);
    fTakeoff->setScaleSkew(skew);
    fTakeoff->setDualScale(bothScales);
    fTakeoff->setScaleY(scaleY);
    fTakeoff->setFactorY(factorY);
    if (!FromManager) {
        cell.setUnits(units);
        cell.setScale(scale);
        cell.setFactor(factor);
        cell.setScaleSkew(skew);
        cell.setDualScale(bothScales);
        cell.setScaleY(scaleY);
        cell.setFactorY(factorY);
    }
    // The ** entry replaces the last measured cell, until StoreTakeoffResult names a real one
    // again.
    if (TQMRDrawingListOS* list = drawingList())
        list->setLastTakeoffCell(QStringLiteral("**"));
    return result;
}

void TPlanquill_IF_Adv::ScaleDlgChangeUnits(TObject* Sender)
{
    // A sender that is not a scale form gives null and is ignored.
    if (const auto* form = dynamic_cast<TdlgAdvScale_base*>(Sender))
        fTakeoff->setUnits(form->Units());
}

int TPlanquill_IF_Adv::ScaleDlgDigitizeScale(TObject* Sender)
{
    auto* form = dynamic_cast<TdlgAdvScale_base*>(Sender);
    if (!form)
        return 3;
    try {
        fTakeoff->setUnits(form->Units());
        // The takeoff works on copies, so the form changes only on result 1 and keeps its entries
        // after a cancel or an error.
        int units = form->Units();
        QString scale = form->Scale();
        double factor = form->Factor();
        double skew = form->ScaleSkew();
        const int result = fTakeoff->Digitize_Scale_N(units, scale, factor, skew);
        if (result == 1) {
            form->setUnits(units);
            form->setScale(scale);
            form->setAutoScaleFactor(factor);
            // The skew is taken over only in the X pass of a dual scale.
            if (form->DualScales() && form->XScale())
                form->setScaleSkew(skew);
        }
        return result;
    } catch (const std::exception& e) {
        showError(e, 0);
        return 3;
    }
}

// ---------------------------------------------------------------------------
// Read-outs
// ---------------------------------------------------------------------------

QString TPlanquill_IF_Adv::DrawingData()
{
    // The drawing is compressed anew on each call. runTakeoffCommand measures this same layout
    // against the length limit.
    return DrawingDataMarker + QStringLiteral("\r\n") + fTakeoff->compressDrawing();
}

QString TPlanquill_IF_Adv::CellType() const
{
    return CellTypeOf(fCurrentCell_Info->TabletAction());
}

QString TPlanquill_IF_Adv::CellScale() const
{
    return CellScaleOf(*fCurrentCell_Info);
}

QString TPlanquill_IF_Adv::FactorString() const
{
    return FactorStringOf(*fCurrentCell_Info);
}

QString TPlanquill_IF_Adv::CellTypeOf(TTabletAction Action)
{
    switch (Action) {
    case taCount:
        return QStringLiteral("Count");
    case taContLine:
        return QStringLiteral("Cont. Ln.");
    case taSecLine:
        return QStringLiteral("Sec. Ln.");
    case taArea:
        return QStringLiteral("Area");
    // Everything but the four measuring actions reads as None, taNone and taDisplay included.
    default:
        return QStringLiteral("None");
    }
}

QString TPlanquill_IF_Adv::CellScaleOf(const TQMRCellInfoOS& cell)
{
    // A dual scale shows as X-Y, joined by a hyphen, and a single one as the X text alone.
    return cell.DualScale() ? cell.Scale() + u'-' + cell.ScaleY() : cell.Scale();
}

QString TPlanquill_IF_Adv::FactorStringOf(const TQMRCellInfoOS& cell) const
{
    double f = cell.Factor();
    double fy = cell.FactorY();
    // A CAD factor counts drawing units; the estimator reads real units.
    // The kind is that of the cell's own drawing.
    if (cell.DrawingIndex() >= 0) {
        const TQMRDrawingListOS* list = drawingList();
        const TpqFileType kind =
            list ? GetFileTypeFromExt(list->getDrawingFileName(cell.DrawingIndex())) : pqft_Unknown;
        if (kind == pqft_CAD || kind == pqft_CAD2) {
            // Units 2 uses the metric divisor and other units the English one. A factor of 2400
            // with units 1 gives 2400 / 1200 and reads 2.0000, up to the decimal sign. Without a
            // list the kind is unknown and nothing is divided.
            const double divisor = cell.Units() == 2 ? CadMetricDivisor : CadEnglishDivisor;
            f /= divisor;
            fy /= divisor;
        }
    }
    const platform::FormatSettings fs = platform::FormatSettings::Display();
    QString text = platform::FloatToStrF(f, platform::ffFixed, 10, 4, fs);
    if (cell.DualScale())
        text += u'-' + platform::FloatToStrF(fy, platform::ffFixed, 10, 4, fs);
    return text;
}

QString TPlanquill_IF_Adv::Scale() const
{
    return fCurrentCell_Info->Scale();
}

QString TPlanquill_IF_Adv::ScaleY() const
{
    return fCurrentCell_Info->ScaleY();
}

double TPlanquill_IF_Adv::Factor() const
{
    // The raw factor of the record, still in drawing units for a CAD drawing, unlike the divided
    // value in FactorString.
    return fCurrentCell_Info->Factor();
}

double TPlanquill_IF_Adv::Factory() const
{
    return fCurrentCell_Info->FactorY();
}

int TPlanquill_IF_Adv::Units() const
{
    return fCurrentCell_Info->Units();
}

int TPlanquill_IF_Adv::Get_CurrentCellStyle() const
{
    return fCurrentCell_Info->Style();
}

TColor TPlanquill_IF_Adv::LineColor() const
{
    return fCurrentCell_Info->LineColor();
}

bool TPlanquill_IF_Adv::NewCell() const
{
    const TTabletAction action = fCurrentCell_Info->TabletAction();
    // A cell that was only displayed counts as new too, since neither action stands for a
    // measurement.
    return action == taNone || action == taDisplay;
}

bool TPlanquill_IF_Adv::IsSameScaleType(int& OldType) const
{
    const int dual = fCurrentCell_Info->DualScale() ? 1 : 0;
    // OldType -1 means no type is known yet, so the first cell sets it and matches. Starting at
    // -1, a dual cell stores 1 and returns true, and a single cell after it returns false and
    // leaves the 1.
    if (OldType == -1) {
        OldType = dual;
        return true;
    }
    return OldType == dual;
}
