// The interface form's drawing opening: browsing through the shared open
// dialog, the project defaults of new drawings, the "Already Loaded" check
// and opening the new drawing in the takeoff window.
#include "host_control/interface_form.h"

#include "drawing_management/shell_open.h"
#include "drawings/vector_image.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/drawing_list.h"

#include <QFileInfo>
#include <QStandardPaths>

QStringList TPlanquill_IF_Adv::OpenDialogXRefFolders() const { return fOpenDialog->XRefSearchPath(); }

// Browses for a drawing and opens it in the takeoff window. The open dialog is shared with the
// manager's open event, so each of the two sets its own help topic before browsing.
bool TPlanquill_IF_Adv::digitize_OpenDwgFile()
{
    fOpenDialog->setHelpContext(1160);
    return BrowseAndOpenDrawing(true, false);
}

void TPlanquill_IF_Adv::OpenDialogTestAlreadyOpened(const QString& FileName, int Page, bool& Opened)
{
    // IsAlreadyOpened gives the number of the drawing that has this file and page, or -1 when
    // there is none.
    Opened = fTakeoff->IsAlreadyOpened(FileName, Page) != -1;
}

// Gives the drawings from number From to the end the project's units, rounding and display values.
// Callers pass the drawing count from before the browse: with 3 before and 5 now, drawings 3 and 4
// are written and 4 stays selected.
void TPlanquill_IF_Adv::ApplyProjectDefaultsToDrawings(int From, bool WithCAD)
{
    TQMRDrawingListOS* list = drawingList();
    const int count = fTakeoff->DrawingCount();
    // When nothing was added, From equals the count, and the method returns without moving the
    // list's selection.
    if (!list || From < 0 || From >= count)
        return;
    for (int i = From; i < count; ++i) {
        // The setters below take no drawing number and write to the selected drawing, so each one
        // must be selected first.
        list->setDrawingIndex(i);
        // A drawing starts with a dual scale only if the project both uses the default and has it
        // switched on.
        list->setDualScale(fUseDualScaleProject && fDualScaleProject);
        list->setUnits(fProjectUnits);
        list->setRounding(fProjectLengthRounding);
        list->setRoundUp(fProjectRoundUp);
        if (WithCAD) {
            list->setShowColors(fProjectCADColor);
            list->setWhiteBackground(fProjectCADBonW);
            list->setShowThickLines(fProjectCADThickLines);
        }
    }
    // Callers rely on the newest drawing being selected: BrowseAndOpenDrawing later reads the
    // list's DualScale() for it.
    list->setDrawingIndex(count - 1);
}

// Enters the browsed file and page in the takeoff interface, then writes to the list what the open
// dialog learned about it: image size, resolution and viewer type.
void TPlanquill_IF_Adv::SetOpenedDrawingInfo(const QString& FileName, int Page)
{
    // Must come first, because the setters below write to whichever drawing is selected.
    fTakeoff->SetFileNamePaged(FileName, Page);
    TQMRDrawingListOS* list = drawingList();
    if (!list)
        return;
    const TpqFileType type = GetFileTypeFromExt(FileName);
    if (type == pqft_LEAD || type == pqft_PDF) {
        list->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
        const TQMRVectorImage* image = fOpenDialog->LeadImage();
        // Without an image in the dialog the resolution and size are stored as 0, so no values of
        // an earlier drawing remain.
        list->setDpiX(image ? image->BitmapXRes() : 0);
        list->setDpiY(image ? image->BitmapYRes() : 0);
        list->setSizeX(image ? image->BitmapWidth() : 0);
        list->setSizeY(image ? image->BitmapHeight() : 0);
    }
    switch (type) {
    case pqft_LEAD:
        list->setViewerType(tv_Raster);
        break;
    case pqft_CAD:
    case pqft_CAD2:
        list->setViewerType(tv_CAD);
        break;
    case pqft_PDF:
        // The order sets the preference for a PDF: Acrobat when present and enabled, the vector
        // viewer only if the dialog also last opened the file that way, then the PDF engine, and a
        // plain raster image as the last choice.
        if (fOpenDialog->AcrobatEnabled() && fOpenDialog->EnableAcrobat())
            list->setViewerType(tv_Acrobat);
        else if (fOpenDialog->EnableVector() && fOpenDialog->LastOpen() == fo_Vector)
            list->setViewerType(tv_Vector);
        else if (fOpenDialog->UsePDFEngine())
            list->setViewerType(tv_RasterPDF);
        else
            list->setViewerType(tv_Raster);
        break;
    default:
        break;
    }
}

// Browses for drawings, adds them with the project defaults and, when OpenIt is set and the
// manager is not the caller, opens the new one. False means nothing was chosen, the open failed or
// an exception was shown; choosing a loaded drawing counts as success.
bool TPlanquill_IF_Adv::BrowseAndOpenDrawing(bool OpenIt, bool FromManager)
{
    try {
        if (TQMRDrawingListOS* list = drawingList())
            list->PurgePhantoms();
        // Counted after the phantoms are purged, since this number marks where the new drawings
        // begin for the defaults and for the removal after a failed open.
        const int before = fTakeoff->DrawingCount();
        const QString oldFile = fTakeoff->FileName();
        const int oldPage = fTakeoff->Page();

        QString file;
        int page = 0;
        const int browsed = fTakeoff->BrowseDrawingFile(file, page, false, FromManager);
        if (browsed == 0)
            return false;
        // With these results the list already holds what was chosen, so only the defaults are
        // applied and the single-file steps below are skipped.
        if (browsed == 2 || browsed == 3) {
            ApplyProjectDefaultsToDrawings(before, true);
            return true;
        }

        // Tested before SetOpenedDrawingInfo, which would otherwise enter the same file and page
        // again.
        const int existing = fTakeoff->IsAlreadyOpened(file, page);
        if (existing != -1) {
            QMRAdvMessageDlg->QMRMessageDlg(QStringLiteral("Already Loaded"),
                                            QFileInfo(file).fileName() + QStringLiteral(", Page ") +
                                                QString::number(page) + QStringLiteral(" is already open."),
                                            mtInformation, {mbOK}, 0);
            fTakeoff->setDrawingIndex(existing);
            return true;
        }

        // absolutePath() ends without a separator, so one is added: "/jobs/a/plan.pdf" gives
        // "/jobs/a/".
        fTakeoff->setDrawingFilePath(QFileInfo(file).absolutePath() + u'/');
        SetOpenedDrawingInfo(file, page);
        // Only dwg files take the dialog's reference folders, in upper or lower case alike. They
        // go to the last drawing, the one just entered, joined into one text with a line for each
        // folder.
        if (QFileInfo(file).suffix().compare(QStringLiteral("dwg"), Qt::CaseInsensitive) == 0)
            fTakeoff->setXRefSearchPaths(fTakeoff->DrawingCount() - 1, OpenDialogXRefFolders().join(QStringLiteral("\r\n")));
        ApplyProjectDefaultsToDrawings(before, true);

        if (!OpenIt || FromManager)
            return true;
        if (!fTakeoff->Digitize_OpenDrawingFile(file, page, false)) {
            TQMRDrawingListOS* list = drawingList();
            // Removes the entry only if the list really grew: with 3 drawings before and 4 now,
            // number 3 is deleted; with 3 still there, nothing is.
            if (list && list->Count() > before)
                list->Delete(list->Count() - 1);
            // Only selected again: the values of the image that failed to
            // open must not overwrite the previous drawing's own.
            if (!oldFile.isEmpty())
                fTakeoff->SetFileNamePaged(oldFile, oldPage);
            return false;
        }
        if (fTakeoff->ScalePrompt()) {
            TQMRCellInfoOS& cell = *fCurrentCell_Info;
            // The scale dialog runs on an emptied current cell that points to the new drawing, so
            // the cell's former contents are set aside here.
            TQMRCellInfoOS copy(fProjectUnits);
            copy.assign(cell);
            cell.Initialize(fProjectUnits);
            cell.setDrawingIndex(fTakeoff->DrawingCount() - 1);
            setSRC(QStringLiteral("**"));
            PushCellInfo();
            TQMRDrawingListOS* list = drawingList();
            RunScaleDialog(true, list && list->DualScale(), false);
            // A cell that already held a takeoff gets all its values back. An empty one keeps what
            // the scale dialog left and regains only its cell reference.
            if (copy.TabletAction() != taNone)
                cell.assign(copy);
            else
                cell.setCellRef(copy.CellRef());
        }
        return true;
    } catch (const std::exception& e) {
        showError(e, 0);
        return false;
    }
}

// ---------------------------------------------------------------------------
// The web browser
// ---------------------------------------------------------------------------

int TPlanquill_IF_Adv::StartDefaultBrowser()
{
    const QString caption = QStringLiteral("Browse for Drawing");
    QString program;
    // The names are tried in order and the first one found in the search path is used.
    for (const QString& name : {QStringLiteral("x-www-browser"), QStringLiteral("sensible-browser")}) {
        program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            break;
    }
    if (program.isEmpty()) {
        QMRAdvMessageDlg->QMRMessageDlg(caption, QStringLiteral("Error opening browser - no browser found in registry"),
                                        mtError, {mbOK}, 0);
        // Any value up to 32 counts as a failure for digitize_BrowseDwgFile, so 1 reports the
        // missing browser without a separate flag.
        return 1;
    }
    const int result = fProcessStarter->Start(program, {});
    // Results follow the ShellExecute convention, where values above 32 mean success. Codes from 0
    // to 32 are explained to the user here; a negative result is returned without a message and
    // still counts as a failure in the caller.
    if (result >= 0 && result <= 32) {
        QString reason;
        switch (result) {
        case 2: reason = QStringLiteral(": The specified file was not found."); break;
        case 3: reason = QStringLiteral(": The specified path was not found."); break;
        case 5: reason = QStringLiteral(": The operating system denied access to the specified file."); break;
        case 8: reason = QStringLiteral(": There was not enough memory to complete the operation."); break;
        case 26: reason = QStringLiteral(": A sharing violation occurred."); break;
        default: reason = QStringLiteral(": No definition available."); break;
        }
        QMRAdvMessageDlg->QMRMessageDlg(caption,
                                        QStringLiteral("Error opening default browser. \nError ") +
                                            QString::number(result) + reason + QStringLiteral("\n\n\"") + program +
                                            u'"',
                                        mtError, {mbOK}, 0);
    }
    return result;
}

bool TPlanquill_IF_Adv::digitize_BrowseDwgFile()
{
    try {
        return StartDefaultBrowser() > 32;
    } catch (const std::exception& e) {
        showError(e, 0);
        return false;
    }
}
