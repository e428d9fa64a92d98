// The multi-drawing takeoff window: the File menu's Save and Save As, which
// write the shown raster page (rotated or resized) as a PNG file, and
// closing and cancelling the window.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/qmr_drawing_cache.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/adv_message.h"
#include "foundation/base_dialog.h"
#include "foundation/qmr_strings.h"
#include "platform/imaging/imaging_types.h"
#include "platform/ui/file_dialogs.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/os_takeoff_multi_scopes.h"

#include <QFileInfo>
#include <QMenu>

using takeoff_multi_detail::HourGlass;

namespace {

// Depth 0 writes the page as it is stored: a bilevel page (which reports 8
// bits) stays a 1-bit PNG, grey and colour pages keep theirs.
constexpr int kOwnDepth = 0;

} // namespace

void TfrmAdvOSTakeoffMulti::CreateFileMenuWork()
{
    apmFile = new QMenu(QStringLiteral("&File"), this);
    apmFile->addAction(actFileSave);
    apmFile->addAction(actFileSaveAs);
    apmFile->addSeparator();
    if (actFilePrintSetup && actFilePrint) {
        apmFile->addAction(actFilePrintSetup);
        apmFile->addAction(actFilePrint);
        apmFile->addSeparator();
    }
    apmFile->addAction(actClose);
    apmFile->addAction(actCancel);
    const QList<QAction*> items = apmMain->actions();
    apmMain->insertMenu(items.isEmpty() ? nullptr : items.first(), apmFile);
    actFileSave->setTag(-1);
    QObject::connect(actFileSave, &QAction::triggered, this, [this] { actFileSaveExecute(); });
    QObject::connect(actFileSaveAs, &QAction::triggered, this, [this] { actFileSaveAsExecute(); });
    QObject::connect(apmFile, &QMenu::aboutToShow, this, [this] { FileMenuPopup(); });
}

void TfrmAdvOSTakeoffMulti::FileMenuPopup()
{
    actFileSaveAs->setEnabled(CanSaveDrawing());
    actFileSave->setEnabled(actFileSaveAs->isEnabled() && fFileSaved);
}

// ---------------------------------------------------------------------------
// Whether and how the drawing is saved
// ---------------------------------------------------------------------------

bool TfrmAdvOSTakeoffMulti::CanSaveDrawing()
{
    if (fTabletAction != taNone || SelectedViewer() != LEADViewer || !fOpenDialog)
        return false;
    const QFileInfo info(fOpenDialog->LoadedDrawing());
    if (info.fileName().isEmpty() || !info.exists())
        return false;
    // Read-only: the file's mode grants no write permission (the current
    // user's own access is left out: the superuser could write anyway).
    constexpr QFileDevice::Permissions kWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return (info.permissions() & kWrite) != 0;
}

bool TfrmAdvOSTakeoffMulti::DrawingNeedsResize()
{
    return GetFileTypeFromExt(QMRDrawListOS1->FullDrawingFileName()) == pqft_LEAD &&
           QMRDrawListOS1->Acrobat_Multiplier() != 1;
}

bool TfrmAdvOSTakeoffMulti::SaveDrawingChanges()
{
    if (!fOpenDialog)
        return true;
    QString file = fOpenDialog->LoadedDrawing();
    return SaveDialog(file);
}

bool TfrmAdvOSTakeoffMulti::SaveDialog(QString& FileName)
{
    if (!fOpenDialog)
        return false;
    const HourGlass busy;
    const QString previous = QMRDrawListOS1->FullDrawingFileName();
    const int previousPage = QMRDrawListOS1->Page();
    const int page = LEADViewer->PageNo();
    TQMRVectorImage* image = fOpenDialog->LeadImage();
    if (auto* styler = findChild<TAdvFormStyler*>())
        fOpenDialog->setTheme(styler->Style());
    if (image->InfoTotalPages() > 1)
        FileName = PageFileName(FileName, page);
    const double m = QMRDrawListOS1->Acrobat_Multiplier();
    if (m == 1 || m == -1) {
        double resized = -1;
        fOpenDialog->ResizeTIF(resized, false);
        QMRDrawListOS1->setAcrobat_Multiplier(resized);
    }

    const QFileInfo proposed(FileName);
    platform::FileDialogRequest request;
    request.DialogMode = platform::FileDialogRequest::Mode::Save;
    request.Caption = QStringLiteral("Save Drawing");
    request.Folder = proposed.absolutePath();
    request.FileName = proposed.completeBaseName() + QStringLiteral(".png");
    request.Filter = QStringLiteral("Portable Network Graphics (*.png)");
    request.DefaultSuffix = QStringLiteral("png");
    request.ConfirmOverwrite = true;
    request.Parent = this;
    QString png;
    {
        TScreenCursorDefault cursor;
        png = platform::ExecuteFileDialog(request);
    }
    if (png.isEmpty())
        return true;
    if (!image->Save(png, platform::imaging::FormatPng, kOwnDepth, 0, 0)) {
        QMRShowMessage(QStringLiteral("Save Drawing"), image->ErrorMsg(), mtError, TMsgDlgButtons{mbOK}, 0);
        return false;
    }

    const int dpiX = image->BitmapXRes();
    const int dpiY = image->BitmapYRes();
    LEADViewer->setDpiX(dpiX);
    LEADViewer->setDpiY(dpiY);
    FileName = png;
    fOpenDialog->ConvertToRaster(png, 1);
    QMRDrawListOS1->setAcrobat_Multiplier(1);
    QMRDrawListOS1->setRotation(0);
    LEADViewer->setRotation(0);
    fWorkingDir = QFileInfo(png).absolutePath();

    // The entry now names the PNG; a cached copy of the old file's page
    // would show the drawing as it was before.
    DrawingCache->RemoveEntry(previous, previousPage);
    QMRDrawListOS1->ReplaceDrawingFileInfo(previous, png, previousPage, 1, tv_Raster);
    ShowDrawingName(png, 1, tv_Raster);
    QMRDrawListOS1->setDrawingFileInfo(png, 1, dpiX, dpiY, LEADViewer->SizeX(), LEADViewer->SizeY());
    QMRDrawListOS1->setSizeX(LEADViewer->SizeX());
    QMRDrawListOS1->setSizeY(LEADViewer->SizeY());
    QMRDrawListOS1->setRotation(0);
    LEADViewer->setFullFileName(png);
    LEADViewer->setPageNo(1);
    fSavedFileName = png;
    fHaveSaved = true;
    fPaletteModified = false;
    actFileSave->setEnabled(true);
    return true;
}

void TfrmAdvOSTakeoffMulti::actFileSaveAsExecute()
{
    // The actions stay enabled from the window's preparation and answer their
    // shortcut without the File menu's check: a CAD drawing on screen would
    // be replaced by the open dialog's last raster page, a read-only file
    // would be saved after all.
    if (!fOpenDialog || !CanSaveDrawing())
        return;
    QString file = fOpenDialog->LoadedDrawing();
    if (SaveDialog(file) && fHaveSaved)
        fFileSaved = true;
}

void TfrmAdvOSTakeoffMulti::actFileSaveExecute()
{
    if (!fOpenDialog || !CanSaveDrawing())
        return;
    if (!fHaveSaved) {
        QString file = fOpenDialog->LoadedDrawing();
        if (SaveDialog(file) && fHaveSaved)
            fFileSaved = true;
        return;
    }
    const HourGlass busy;
    TQMRVectorImage* image = fOpenDialog->LeadImage();
    if (!image->Save(fSavedFileName, platform::imaging::FormatPng, kOwnDepth, 0, 0)) {
        QMRShowMessage(QStringLiteral("Save Drawing"), image->ErrorMsg(), mtError, TMsgDlgButtons{mbOK}, 0);
        return;
    }
    fOpenDialog->ConvertToRaster(fSavedFileName, 1);
    LEADViewer->setRotation(0);
    // The file holds the turn now: opening the entry again must not turn it twice.
    QMRDrawListOS1->setRotation(0);
    QMRDrawListOS1->setSizeX(LEADViewer->SizeX());
    QMRDrawListOS1->setSizeY(LEADViewer->SizeY());
    fPaletteModified = false;
}

// ---------------------------------------------------------------------------
// Closing and cancelling
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::EndRunningEditBeforeClose(bool KeepChanges) { EndObjectOperations(KeepChanges); }

void TfrmAdvOSTakeoffMulti::actCloseExecute()
{
    EndRunningEditBeforeClose(true);
    actZoomPanOffExecute();
    if (TQMRCustomViewer* v = SelectedViewer()) {
        QMRDrawListOS1->setRotation(v->Rotation());
        if (QMRDrawListOS1->DrawingIndex() >= 0) {
            QMRDrawListOS1->DrawingListOS()->setPanWindowHeight(v->PanWindowHeight());
            QMRDrawListOS1->DrawingListOS()->setPanWindowWidth(v->PanWindowWidth());
        }
    }
    if (SelectedViewer() == LEADViewer && fTabletAction == taNone && CanSaveDrawing() &&
        (LEADViewer->Rotation() != 0 || DrawingNeedsResize()))
        LEADViewer->UpdateDrawingBitmap();
    TfrmAdvOSTakeoff_Base::actCloseExecute();
}

void TfrmAdvOSTakeoffMulti::actCancelExecute()
{
    EndRunningEditBeforeClose(false);
    TfrmAdvOSTakeoff_Base::actCancelExecute();
}
