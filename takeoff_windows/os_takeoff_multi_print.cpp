// The takeoff window's printing: Print Setup, Print and the cells handed
// out to the print preview one after another.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/print_device.h"

void TfrmAdvOSTakeoffMulti::CreatePrintActions()
{
    actFilePrintSetup = alMain->AddAction(QStringLiteral("Print Setup..."), 0);
    actFilePrintSetup->setTag(1000);
    actFilePrint = alMain->AddAction(QStringLiteral("Print..."), 0);
    for (TAction* a : {actFilePrintSetup, actFilePrint}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(actFilePrintSetup, &QAction::triggered, this, [this] { actFilePrintSetupExecute(); });
    // The File menu's Print item: the print, then the window's own follow-up
    // (tablet context, rubber band off, repaint).
    connect(actFilePrint, &QAction::triggered, this, [this] {
        actFilePrintExecute();
        mnuFilePrintClick();
    });
}

void TfrmAdvOSTakeoffMulti::actFilePrintSetupExecute()
{
    std::unique_ptr<TPreviewPrinter> printer = CreatePreviewPrinter();
    printer->Setup(this);
}

void TfrmAdvOSTakeoffMulti::actFilePrintExecute()
{
    fCurrentPrintCell = 0;
    if (OnPrintFromTakeoff)
        OnPrintFromTakeoff();
}

void TfrmAdvOSTakeoffMulti::mnuFilePrintClick()
{
    OpenTabletContext();
    RubberBandOff();
    RefreshDrawing();
}

void TfrmAdvOSTakeoffMulti::GetNextPrintCell(QString& APrintCell, QString& ACellRef)
{
    APrintCell.clear();
    TQMRCustomCellList* cells = QMRDrawListOS1->DrawingListOS()->celllist();
    if (!cells)
        return;
    // The list's current cell is put back after each hand-out.
    struct KeepCurrent {
        TQMRCustomCellList* cells;
        int index;
        ~KeepCurrent()
        {
            if (index >= -1 && index < cells->Count())
                cells->setCellIndex(index);
        }
    } keep{cells, cells->CellIndex()};
    const auto handOut = [&](int index) {
        cells->setCellIndex(index);
        APrintCell = QMRDrawListOS1->compressDrawing();
        ACellRef = cells->CellRef();
        ++fCurrentPrintCell;
    };
    if (actViewTakeoffAll->isChecked()) {
        if (fCurrentPrintCell < cells->Count())
            handOut(fCurrentPrintCell);
        return;
    }
    if (actViewTakeoffSelection->isChecked()) {
        // A selected cell that the list does not hold is skipped.
        const platform::StringList& selection = QMRDrawListOS1->CellSelection();
        while (fCurrentPrintCell < selection.Count()) {
            const int found = cells->FindCellInfo(selection.Strings(fCurrentPrintCell));
            if (found >= 0) {
                handOut(found);
                return;
            }
            ++fCurrentPrintCell;
        }
        return;
    }
    // Current: the current cell once.
    if (fCurrentPrintCell == 0 && keep.index >= 0) {
        const int current = keep.index;
        handOut(current);
    }
}
