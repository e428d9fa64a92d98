// The cell texts of the interface form: which texts are this system's
// drawing data, what the add-in lists of them, loading and appending them,
// and emptying the project's takeoff.
#include "host_control/interface_form.h"

#include "host_control/cell_texts.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"

#include <QLoggingCategory>

using namespace host_control;

namespace {

// Sorts a cell's text into new, stored or foreign and, for the first two, works out the drawing
// number, scale, factor and type to report. Both paths end in one shared filler and differ in
// where the cell record comes from: the form's present state or the text itself. Loading and
// appending strip the drawing header and pass the rest to the takeoff object. Emptying the cells
// raises a cleared flag on the draw list, which CellsLoaded lowers again.
Q_LOGGING_CATEGORY(lcCells, "planquill.interface_form.cells")

// The reference of a cell that is not one of the workbook's.
const QString NoCellRef = QStringLiteral("**");

} // namespace

// Foreign text returns false and leaves the five results untouched, so a caller must test the
// return value before reading them.
bool TPlanquill_IF_Adv::IsPlanquillCell(const QString& DwgData, int& DrawingNo, QString& CellScale,
                                        QString& FactorString, QString& CellType, bool& NewCell)
{
    const TCellTextCheck check = CheckCellText(DwgData);
    switch (check.Kind) {
    case TCellTextKind::New:
        ReadNewCellResults(DrawingNo, CellScale, FactorString, CellType, NewCell);
        return true;
    case TCellTextKind::Stored:
        ReadStoredCellResults(check.CellRecord, DrawingNo, CellScale, FactorString, CellType, NewCell);
        return true;
    case TCellTextKind::Foreign:
        break;
    }
    return false;
}

// Runs the full check and drops its results, so new text also goes through CaptureCellInfo here.
// The locals need starting values because foreign text never sets them.
bool TPlanquill_IF_Adv::IsPlanquillCellInt(const QString& DwgData)
{
    int drawingNo = 0;
    QString cellScale;
    QString factorString;
    QString cellType;
    bool newCell = false;
    return IsPlanquillCell(DwgData, drawingNo, cellScale, factorString, cellType, newCell);
}

void TPlanquill_IF_Adv::ReadNewCellResults(int& DrawingNo, QString& CellScale, QString& FactorString,
                                           QString& CellType, bool& NewCell)
{
    // Before a draw list exists, the project's units stand in for the list's own.
    TQMRAdvDrawListOS* drawList = fTakeoff->DrawList();
    TQMRCellInfoOS cell(drawList ? drawList->Units() : fProjectUnits);
    CaptureCellInfo(cell);
    FillCellTextResults(cell, DrawingNo, CellScale, FactorString);
    CellType = CellTypeOf(taNone);
    NewCell = true;
}

void TPlanquill_IF_Adv::ReadStoredCellResults(const QString& CellRecord, int& DrawingNo, QString& CellScale,
                                              QString& FactorString, QString& CellType, bool& NewCell)
{
    TQMRCellInfoOS cell(fProjectUnits);
    cell.ExtractFromString(CellInfoCurrentVersion, CellRecord);
    FillCellTextResults(cell, DrawingNo, CellScale, FactorString);
    CellType = CellTypeOf(cell.TabletAction());
    NewCell = false;
}

void TPlanquill_IF_Adv::FillCellTextResults(const TQMRCellInfoOS& Cell, int& DrawingNo, QString& CellScale,
                                            QString& FactorString)
{
    const TQMRDrawingListOS* list = drawingList();
    // Without a drawing list the index cannot be converted and goes out as the record holds it,
    // absolute rather than visible.
    DrawingNo = list ? list->AbsoluteToVisible(Cell.DrawingIndex()) : Cell.DrawingIndex();
    CellScale = CellScaleOf(Cell);
    FactorString = FactorStringOf(Cell);
}

void TPlanquill_IF_Adv::showCellTextFault(const char* Operation, const QString& Message)
{
    qCWarning(lcCells) << Operation << "failed:" << Message;
    QMRAdvMessageDlg->QMRMessageDlg(QString(), Message, mtError, {mbOK}, 0);
}

void TPlanquill_IF_Adv::Load(const QString& DwgData)
{
    try {
        // The old takeoff goes first, so a load that then throws does not bring it back. The
        // handlers below end the exception here, and the caller gets no sign of failure beyond the
        // message shown.
        fTakeoff->Clear();
        fTakeoff->Load(StripDrawingHeader(DwgData));
    } catch (const Exception& e) {
        showCellTextFault("Load", e.Message());
    } catch (const std::exception& e) {
        showCellTextFault("Load", QString::fromUtf8(e.what()));
    } catch (...) {
        showCellTextFault("Load", QStringLiteral("The drawing data could not be loaded."));
    }
}

void TPlanquill_IF_Adv::Append(const QString& SRC, const QString& DwgData)
{
    try {
        QString sheet;
        QString cellRef;
        // The reference is parsed before the text is checked, so a parsing error is reported even
        // for foreign text. The sheet part is not used.
        TQMRCustomDrawList::ParseCellRef(SRC, sheet, cellRef);
        // Foreign text is skipped without a message.
        if (IsPlanquillCellInt(DwgData))
            fTakeoff->Append(StripDrawingHeader(DwgData), cellRef);
    } catch (const Exception& e) {
        showCellTextFault("Append", e.Message());
    } catch (const std::exception& e) {
        showCellTextFault("Append", QString::fromUtf8(e.what()));
    } catch (...) {
        showCellTextFault("Append", QStringLiteral("The drawing data could not be appended."));
    }
}

void TPlanquill_IF_Adv::Clear(bool Restore)
{
    // The base class clears first, so the values set below have the last word.
    TVyk_IF_Adv::Clear(Restore);
    fLineColor = 0;
    fUpdateRequired = false;
    fLastDrawing = -1;
    fShowPrintTitleDialog = true;
    // Passing the record its own units carries them through the reset.
    fCurrentCell_Info->Initialize(fCurrentCell_Info->Units());
    fTakeoff->Clear();
    fTakeoff->setJob(QString());
    fTakeoff->setLocation(QString());
    fTakeoff->setMeasurement(QString());
    fCreationVersion.clear();
}

void TPlanquill_IF_Adv::ClearCells()
{
    // Takeoff and current cell get the same placeholder, so neither still points at a workbook
    // cell once the cells are gone.
    fTakeoff->setSRC(NoCellRef);
    fCurrentCell_Info->setCellRef(NoCellRef);
    fTakeoff->ClearCells();
    if (TQMRAdvDrawListOS* drawList = fTakeoff->DrawList())
        drawList->setListCleared(true);
}

// With no draw list there is no flag to lower, and the call does nothing.
void TPlanquill_IF_Adv::CellsLoaded()
{
    if (TQMRAdvDrawListOS* drawList = fTakeoff->DrawList())
        drawList->setListCleared(false);
}
