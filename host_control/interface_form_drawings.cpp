// The interface form's drawings: read-outs and writes by absolute and
// visible drawing number, and picking or replacing a drawing.
#include "host_control/interface_form.h"

#include "host_control/file_names.h"
#include "platform/core/known_folders.h"
#include "platform/settings/ini_file.h"

#include "takeoff_model/cell_info.h"
#include "takeoff_model/drawing_list.h"

#include <QFileInfo>

// ---------------------------------------------------------------------------
// Checking numbers from the host
// ---------------------------------------------------------------------------

void TPlanquill_IF_Adv::checkDrawingNo(int DrawingNo) const
{
    // Valid numbers run from 0 to DrawingCount() - 1: with three drawings, 2 passes while 3 and -1
    // throw. The methods that take an absolute number call this before they hand it on.
    if (DrawingNo < 0 || DrawingNo >= DrawingCount())
        throw eDrawingListException(
            QStringLiteral("Drawing number %1 names no drawing of the project.").arg(DrawingNo));
}

// Checks a visible number and returns the absolute one in the same step. Visible numbers skip
// hidden drawings: with drawings 0, 1 and 2 and drawing 1 hidden, visible number 1 gives absolute
// number 2.
int TPlanquill_IF_Adv::checkedVisible(int Index) const
{
    const TQMRDrawingListOS* list = drawingList();
    // A missing list throws the same exception as a number out of range, so callers can use
    // drawingList() without a null test once this has returned.
    if (!list || Index < 0 || Index >= list->VisibleDrawingCount())
        throw eDrawingListException(
            QStringLiteral("Visible drawing number %1 names no drawing of the project.").arg(Index));
    return list->VisibleToAbsolute(Index);
}

// ---------------------------------------------------------------------------
// Read-outs and writes
// ---------------------------------------------------------------------------

int TPlanquill_IF_Adv::DrawingCount() const { return fTakeoff->DrawingCount(); }

int TPlanquill_IF_Adv::VisibleDrawingCount() const
{
    const TQMRDrawingListOS* list = drawingList();
    return list ? list->VisibleDrawingCount() : 0;
}

// The takeoff interface's own selection; VisibleDrawingIndex starts from the current cell's
// drawing instead, so the two need not name the same drawing.
int TPlanquill_IF_Adv::AbsoluteDrawingIndex() const { return fTakeoff->DrawingIndex(); }

int TPlanquill_IF_Adv::VisibleDrawingIndex() const
{
    const int absolute = fCurrentCell_Info->DrawingIndex();
    const TQMRDrawingListOS* list = drawingList();
    // Without a list there are no hidden flags to convert by, and the absolute number stands in
    // for the visible one.
    return list ? list->AbsoluteToVisible(absolute) : absolute;
}

// Moves the current cell to another drawing: the cell is emptied, filled again from the newly
// selected drawing, and keeps only its units and cell reference.
void TPlanquill_IF_Adv::setVisibleDrawingIndex(int Value)
{
    const int absolute = checkedVisible(Value);
    TQMRCellInfoOS& cell = *fCurrentCell_Info;
    // Choosing the drawing the cell already has must not reset it, so this test comes before
    // Initialize.
    if (absolute == cell.DrawingIndex())
        return;
    // Saved before Initialize resets the cell, and put back after the capture so that the cell
    // still belongs to the same place in the sheet.
    const QString cellRef = cell.CellRef();
    cell.Initialize(cell.Units());
    // The list has to select the drawing before the capture, which is given only the cell and no
    // drawing number.
    drawingList()->setDrawingIndex(absolute);
    CaptureDrawingCellInfo(cell);
    cell.setCellRef(cellRef);
    // Set after the capture, so that the number and the empty tablet action hold whatever the
    // capture wrote.
    cell.setDrawingIndex(absolute);
    cell.setTabletAction(taNone);
}

bool TPlanquill_IF_Adv::DrawingListItemChange() const { return fTakeoff->getDrawingListItemChange(); }

QString TPlanquill_IF_Adv::PathData() const { return fTakeoff->PathData(); }

void TPlanquill_IF_Adv::setPathData(const QString& Value) { fTakeoff->setPathData(Value); }

QString TPlanquill_IF_Adv::DrawingInfo(int DrawingNo) const
{
    checkDrawingNo(DrawingNo);
    return fTakeoff->getDrawingInfo(DrawingNo);
}

void TPlanquill_IF_Adv::setDrawingInfo(int DrawingNo, const QString& Value)
{
    checkDrawingNo(DrawingNo);
    fTakeoff->setDrawingInfo(DrawingNo, Value);
}

QString TPlanquill_IF_Adv::XRefSearchPaths(int DrawingNo) const
{
    checkDrawingNo(DrawingNo);
    return fTakeoff->getXRefSearchPaths(DrawingNo);
}

void TPlanquill_IF_Adv::setXRefSearchPaths(int DrawingNo, const QString& Value)
{
    checkDrawingNo(DrawingNo);
    fTakeoff->setXRefSearchPaths(DrawingNo, Value);
}

bool TPlanquill_IF_Adv::Hidden(int DrawingNo) const
{
    checkDrawingNo(DrawingNo);
    return fTakeoff->getHidden(DrawingNo);
}

QString TPlanquill_IF_Adv::VisibleDescription(int Index) const
{
    return drawingList()->getDescription(checkedVisible(Index));
}

QString TPlanquill_IF_Adv::VisibleDrawingName(int Index) const
{
    return drawingList()->getDrawing_Page(checkedVisible(Index));
}

QString TPlanquill_IF_Adv::VisibleFullDrawingName(int Index) const
{
    // Called only for its check, which throws on a bad number; the conversion itself is done by
    // the takeoff interface on the next line.
    checkedVisible(Index);
    return drawingList()->getFullDrawingFileName(fTakeoff->VisibleToAbsolute(Index));
}

QString TPlanquill_IF_Adv::AbsoluteFullDrawingName(int Index) const
{
    checkDrawingNo(Index);
    const TQMRDrawingListOS* list = drawingList();
    return list ? list->getFullDrawingFileName(Index) : QString();
}

bool TPlanquill_IF_Adv::IsSameDrawingType(int& OldType) { return fTakeoff->IsSameDrawingType(OldType); }

bool TPlanquill_IF_Adv::ReplaceDrawing() { return fTakeoff->ReplaceDrawing(); }

// Returns true only when a drawing was chosen. The chosen absolute number goes into the current
// cell, and Drawing receives the visible number for the host.
bool TPlanquill_IF_Adv::digitize_SelectDrawing(int& Drawing)
{
    try {
        const int chosen = fTakeoff->digitize_SelectDrawing(Drawing);
        // -1 means that nothing was chosen; it has to be caught before checkDrawingNo, which would
        // throw on it.
        if (chosen == -1)
            return false;
        checkDrawingNo(chosen);
        fCurrentCell_Info->setDrawingIndex(chosen);
        const TQMRDrawingListOS* list = drawingList();
        Drawing = list ? list->AbsoluteToVisible(chosen) : chosen;
        return true;
    } catch (const std::exception& e) {
        showError(e, 0);
        return false;
    }
}

// ---------------------------------------------------------------------------
// The machine's drawings folder
// ---------------------------------------------------------------------------

void TPlanquill_IF_Adv::LoadDefaultDrawingsFolder()
{
    // Used twice: when the machine has no settings file, and as the default when the file has no
    // Drawings entry under Folders.
    const QString fallback = platform::KnownFolderPath(platform::KnownFolder::CommonDocuments) +
                             QStringLiteral("/Quorvane/Planquill XL/Drawings/");
    const QString machineFile =
        platform::MachineFolderPath(platform::KnownFolder::CommonAppData) + host_control::SettingsFileTail;
    QString folder = fallback;
    if (QFileInfo(machineFile).isFile())
        folder = platform::IniFile(machineFile).ReadString(QStringLiteral("Folders"), QStringLiteral("Drawings"),
                                                           fallback);
    fTakeoff->setDefaultDrawingFilePath(ResolveMappedPath(folder));
}
