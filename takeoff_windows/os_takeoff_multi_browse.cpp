// The multi-drawing takeoff window: browsing for a drawing with the open
// dialog, another file for the current drawing, and runs that add every file
// of one kind in a folder or every page of one document, each loaded and
// shown for acceptance or only entered in the drawing list.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawing_management/update_drawing.h"
#include "drawings/ui/qmr_drawing_cache.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/adv_message.h"
#include "foundation/base_dialog.h"
#include "foundation/busy_dialogs.h"
#include "platform/core/paths.h"
#include "platform/ui/cursors.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/os_takeoff_multi_scopes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Adds drawings to the takeoff list, singly or in runs over a folder's files or a document's
// pages. BrowseDrawingFile shows the open dialog and either hands one file and page back to its
// caller or starts OpenFiles or OpenPages. Without preview, or for the drawing manager, those two
// add bare entries at once. Otherwise they keep the run's parameters in fields and let the busy
// dialog call the matching Execute method, which loads each drawing, asks for acceptance and then
// adds it. DoReplaceDrawing uses the same browsing but rewrites paths instead of adding entries.
TfrmAdvOSTakeoffMulti::TOpenDialogChoice ShowOpenDialog(TdlgShellOpenAdv& Dialog)
{
    TfrmAdvOSTakeoffMulti::TOpenDialogChoice choice;
    choice.Result = Dialog.ShowModal();
    if (choice.Result == mrOk) {
        choice.FileName = Dialog.FileName();
        choice.Page = Dialog.Page();
        choice.PageCount = Dialog.PageCount();
        choice.LoadAllFiles = Dialog.LoadAllFiles();
        choice.LoadAllPages = Dialog.LoadAllPages();
    }
    return choice;
}

QString FolderOf(const QString& FileName) { return platform::ExtractFilePath(FileName); }

} // namespace

using takeoff_multi_detail::Flag;

// ---------------------------------------------------------------------------
// Browsing
// ---------------------------------------------------------------------------

int TfrmAdvOSTakeoffMulti::BrowseDrawingFile(QString& FileName, int& Page, bool SingleDrawing, bool DrawingManager)
{
    // The result tells the caller what is left to do: 0 means nothing was chosen or the dialog
    // failed, 1 means FileName and Page now hold the choice, and 2 or 3 mean that OpenFiles or
    // OpenPages has already been called here and both references are unchanged.
    if (fLoading || !fOpenDialog)
        return 0;
    if (!HaveRestored()) {
        RestoreSettings();
        ViewerResize();
    }
    // The shown drawing stays decoded while the open dialog previews others.
    if (TQMRCustomViewer* v = SelectedViewer(); v && v->DrawingLoaded() && QMRDrawListOS1->DrawingIndex() >= 0 &&
                                               v->DrawingIndex() >= 0 &&
                                               v->DrawingIndex() < QMRDrawListOS1->DrawingListOS()->DrawingCount()) {
        // The list's current entry need not be the drawing in the viewer, so the list is moved to
        // the viewer's entry for the caching and then back. With entry 5 current and entry 2
        // shown, the index goes 2, cache, 5.
        const int current = QMRDrawListOS1->DrawingIndex();
        QMRDrawListOS1->setDrawingIndex(v->DrawingIndex());
        CacheCurrentDrawing(v->FullFileName(), v->PageNo());
        QMRDrawListOS1->setDrawingIndex(current);
    }
    TdlgShellOpenAdv& dialog = *fOpenDialog;
    dialog.setHelpFile(fHelpFile);
    dialog.setDoNotParse(true);
    dialog.setSingleFileMode(SingleDrawing);
    // The starting folder falls back in steps: the folder of the file passed in, then the folder
    // of the last choice, then the default folder.
    if (!FileName.isEmpty())
        dialog.setInitialPath(QFileInfo(FileName).absolutePath());
    else if (!DrawingFilePath().isEmpty())
        dialog.setInitialPath(DrawingFilePath());
    else
        dialog.setInitialPath(DefaultDrawingFilePath());
    dialog.setEnableAcrobat(dialog.AcrobatEnabled() && fUseAcrobat);
    dialog.setEnableVector(fUseVector);
    dialog.setPreviewEnabled(true);
    dialog.setCustomButtonPath(DefaultDrawingFilePath());
    if (auto* styler = findChild<TAdvFormStyler*>())
        dialog.setTheme(styler->Style());

    TOpenDialogChoice choice;
    try {
        // RunOpenDialog, when set, stands in for the modal dialog. It gets the same prepared
        // dialog and must fill the same choice record.
        choice = RunOpenDialog ? RunOpenDialog(dialog) : ShowOpenDialog(dialog);
        // The two flags are kept as opposites, and they are taken over even when the dialog was
        // cancelled, because the result is tested only further down.
        fUseVector = dialog.EnableVector();
        fUseAcrobat = !fUseVector;
    } catch (const std::exception&) {
        QMRShowMessage(QStringLiteral("Load Drawing"),
                       QStringLiteral("A file open error occurred in the BrowseDrawingFile method of Planquill XL:") +
                           QStringLiteral("\n\nFile: ") + FileName,
                       mtError, TMsgDlgButtons{mbOK}, 0);
        // The dialog object outlives this call and is used again, so its title is put back on the
        // failure path as well as on the normal one.
        platform::setScreenCursor(platform::crDefault);
        dialog.setWindowTitle(QStringLiteral("Open Drawing File"));
        return 0;
    }
    dialog.setWindowTitle(QStringLiteral("Open Drawing File"));
    if (choice.Result != mrOk || choice.FileName.isEmpty())
        return 0;
    // Both folders are remembered before the branches below, so a single choice and either kind of
    // run all move the next starting folder.
    setDrawingFilePath(QFileInfo(choice.FileName).absolutePath());
    setDefaultDrawingFilePath(dialog.CustomButtonPath());
    if (choice.LoadAllFiles) {
        // Only the part after the last dot counts: "plan.A.PDF" gives the suffix "PDF", passed on
        // as ".PDF". A name without an extension passes an empty string.
        const QString suffix = QFileInfo(choice.FileName).suffix();
        OpenFiles(QFileInfo(choice.FileName).absolutePath(), suffix.isEmpty() ? QString() : u'.' + suffix,
                  DrawingManager);
        return 2;
    }
    if (choice.LoadAllPages) {
        OpenPages(choice.FileName, choice.PageCount, DrawingManager);
        return 3;
    }
    FileName = choice.FileName;
    Page = choice.Page;
    return 1;
}

bool TfrmAdvOSTakeoffMulti::DoReplaceDrawing()
{
    if (fOpenDialog)
        fOpenDialog->setWindowTitle(QStringLiteral("Open Drawing File"));
    const QString old = QMRDrawListOS1->FullDrawingFileName();
    const int oldPage = QMRDrawListOS1->Page();
    QString file = old;
    int page = oldPage;
    // Only a single file and page can replace a drawing, so any result but 1 counts as no
    // replacement.
    if (BrowseDrawingFile(file, page, true, false) != 1)
        return false;
    auto* list = QMRDrawListOS1->DrawingListOS();
    // Folders are left out of the comparison. A "plan.pdf" page 2 picked from another folder is
    // the same drawing in a new place and leads to the question below, while another name or page
    // is applied directly with update type 0.
    if (platform::ExtractFileName(file) != platform::ExtractFileName(old) || page != oldPage) {
        setDwgFileUpdateType(0);
        list->UpdateDrawingPaths(file, page, 0);
        return true;
    }
    TdlgAdvUpdateDrawing dialog(this);
    PrepareSmallDialog(dialog);
    // With just one path in the list, the dialog starts with its choice for all drawings set.
    dialog.setAllDrawings(list->PathCount() == 1);
    TScreenCursorDefault cursor;
    // Cancelling here leaves the paths as they were, yet the method still returns true: its result
    // says that a file was picked, not that an entry changed.
    if (dialog.ShowModal() == mrOk) {
        setDwgFileUpdateType(dialog.updateType());
        list->UpdateDrawingPaths(file, page, dialog.updateType());
        QMRDrawListOS1->setUsingBlank_or_NameChanged(true);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Runs over several files or pages
// ---------------------------------------------------------------------------

QStringList TfrmAdvOSTakeoffMulti::MultiLoadFiles(const QString& StartDir, const QString& FileExt)
{
    // Regular files (a link counts as what it points to) whose extension is
    // the chosen one in any case: the file kind comes from the lower-cased
    // extension.
    QDir dir(StartDir);
    // QFileInfo::suffix() returns no dot, so a leading one is dropped: ".pdf" and "pdf" both
    // compare as "pdf".
    const QString ext = FileExt.startsWith(u'.') ? FileExt.mid(1) : FileExt;
    QStringList out;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // The length test drops names that are nothing but an extension: for "pdf" the limit is 4, so
    // ".pdf" with 4 characters fails and "a.pdf" with 5 passes. The list is sorted by name, which
    // sets the order of the run.
    for (const QFileInfo& info : entries)
        if (info.isFile() && info.suffix().compare(ext, Qt::CaseInsensitive) == 0 &&
            info.fileName().size() > ext.size() + 1)
            out << info.absoluteFilePath();
    return out;
}

void TfrmAdvOSTakeoffMulti::SetViewerTypeForFile(TpqFileType FileType)
{
    TQMRViewerType type = tv_Default;
    switch (FileType) {
    case pqft_LEAD: type = tv_Raster; break;
    case pqft_CAD:
    case pqft_CAD2: type = tv_CAD; break;
    case pqft_PDF:
        // Acrobat is used for a PDF only if it is both available and switched on in the dialog.
        // Failing that, the viewer's own state tells a vector page from a rasterised one, so the
        // page has to be loaded before this is called.
        if (fOpenDialog && fOpenDialog->AcrobatEnabled() && fOpenDialog->EnableAcrobat())
            type = tv_Acrobat;
        else if (LEADViewer->IsVector())
            type = tv_Vector;
        else
            type = tv_RasterPDF;
        break;
    default: break;
    }
    QMRDrawListOS1->setViewerType(type);
    // CAD drawings are shown in DXFViewer, so LEADViewer keeps its type when the file is one of
    // them.
    if (type != tv_CAD)
        LEADViewer->setViewerType(type);
}

void TfrmAdvOSTakeoffMulti::StoreLoadedImageInfo()
{
    auto* list = QMRDrawListOS1->DrawingListOS();
    // Resolution and size come from the image the open dialog holds, so both runs call this before
    // ReleaseBuffers.
    if (fOpenDialog) {
        QMRDrawListOS1->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
        const TQMRVectorImage* image = fOpenDialog->LeadImage();
        QMRDrawListOS1->setDpiX(image->BitmapXRes());
        QMRDrawListOS1->setDpiY(image->BitmapYRes());
        QMRDrawListOS1->setSizeX(image->BitmapWidth());
        QMRDrawListOS1->setSizeY(image->BitmapHeight());
    }
    // A rotation made while the drawing was on show for acceptance is kept with the entry. Without
    // preview, or with a busy dialog tag other than 0, the entry starts at 0.
    const bool preview = MultiPreview() && BusyDialog1->Tag() == 0;
    QMRDrawListOS1->setRotation(preview && SelectedViewer() ? SelectedViewer()->Rotation() : 0);
    QMRDrawListOS1->setZoom(-1);
    SetViewerTypeForFile(fFileType);
    // The drawing has been loaded by now, unlike the entries from MarkUnloadedEntry, which set
    // this to true.
    list->setFirstOpen(false);
}

// An entry added without loading its drawing: defaults, zoom -1, FirstOpen.
// A PDF keeps tv_Default so that its first load decides between vector and
// raster from the page itself; the other kinds take their type now.
static void MarkUnloadedEntry(TQMRAdvDrawListN& DrawList, TpqFileType FileType)
{
    // The setters name no entry, so this has to follow directly on AddDrawing.
    auto* list = DrawList.DrawingListOS();
    list->setZoom(-1);
    switch (FileType) {
    case pqft_LEAD: list->setViewerType(tv_Raster); break;
    case pqft_CAD:
    case pqft_CAD2: list->setViewerType(tv_CAD); break;
    default: list->setViewerType(tv_Default); break;
    }
    list->setFirstOpen(true);
}

void TfrmAdvOSTakeoffMulti::OpenFiles(const QString& StartDir, const QString& FileExt, bool DrawingManager)
{
    // The preview choice is a setting: it is read before the run decides.
    if (!HaveRestored())
        RestoreSettings();
    // OpenFilesExecute is called without arguments and lists the folder again from these two
    // fields, so they must be set before the busy dialog runs.
    fMultiLoadFileExt = FileExt;
    fMultiLoadStartDir = StartDir;
    const QStringList files = MultiLoadFiles(StartDir, FileExt);
    if (files.isEmpty())
        return;
    // The files share one extension apart from case, so the last one's kind serves for the whole
    // run.
    fFileType = GetFileTypeFromExt(files.last());
    auto* list = QMRDrawListOS1->DrawingListOS();
    if (DrawingManager || !MultiPreview()) {
        list->AddPath(FolderOf(files.first()));
        for (const QString& file : files) {
            // Each file is entered with page 1 only, and the test for an existing entry looks at
            // that page too. Further pages of a document come in through OpenPages.
            if (IsAlreadyOpened(file, 1) >= 0)
                continue;
            list->AddDrawing(file, 1, 4, 4);
            MarkUnloadedEntry(*QMRDrawListOS1, GetFileTypeFromExt(file));
        }
        return;
    }
    const Flag multi(fMultiOpen);
    BusyDialog1->OnExecute = [this](TObject*) { OpenFilesExecute(); };
    BusyDialog1->setTag(DrawingManager ? 1 : 0);
    BusyDialog1->setCaption(QStringLiteral("Loading Multiple ") + FileExt + QStringLiteral("Files."));
    // Each file counts for two steps, one for the load and one for the entry, so 3 files give a
    // maximum of 6. OpenFilesExecute halves this number to get the file count back.
    BusyDialog1->setProgressMax(2 * static_cast<int>(files.size()));
    BusyDialog1->setCancelVisible(true);
    BusyDialog1->setProgressVisible(true);
    BusyDialog1->setProgress(0);
    BusyDialog1->setFormStyle(fsNormal);
    BusyDialog1->setUseTimer(true);
    BusyDialog1->Execute();
}

bool TfrmAdvOSTakeoffMulti::AcceptLoadedDrawing(bool DrawingManager)
{
    // Without preview, or for the drawing manager, nobody is asked and the loaded drawing counts
    // as accepted.
    if (!MultiPreview() || DrawingManager)
        return true;
    doRestoretoFullSize();
    // Only a result of 1 is acceptance. With any other the run goes on without adding the drawing.
    return StartFunction(QStringLiteral("(Open Drawing)"), taNone) == 1;
}

void TfrmAdvOSTakeoffMulti::OpenFilesExecute()
{
    auto* list = QMRDrawListOS1->DrawingListOS();
    const bool manager = BusyDialog1->Tag() != 0;
    const QStringList files = MultiLoadFiles(fMultiLoadStartDir, fMultiLoadFileExt);
    const int n = BusyDialog1->ProgressMax() / 2;
    if (!files.isEmpty())
        list->AddPath(FolderOf(files.first()));
    for (int i = 1; i <= files.size(); ++i) {
        const QString& file = files[i - 1];
        BusyDialog1->FocusOnDialog();
        BusyDialog1->setStatusMessage(QStringLiteral("Loading ") + QFileInfo(file).fileName() +
                                      QStringLiteral(".\nFile ") + QString::number(i) + QStringLiteral(" of ") +
                                      QString::number(n) + u'.');
        bool accepted = false;
        // A file already in the list is neither loaded nor shown again, but it still moves the
        // progress on.
        if (IsAlreadyOpened(file, 1) < 0) {
            // StoreLoadedImageInfo copies the dialog's multiplier into the entry, so the previous
            // file's value is cleared before each load.
            if (fOpenDialog)
                fOpenDialog->setAcrobatMultiplier(-1);
            if (LoadDrawingFile(file, 1, false))
                accepted = AcceptLoadedDrawing(manager);
        }
        BusyDialog1->setProgress(BusyDialog1->Progress() + 1);
        // A cancel does not discard a drawing that was already accepted: it is still entered
        // below, and the second test at the end of the loop stops the run.
        if (BusyDialog1->Cancelled() && !accepted)
            break;
        if (accepted && fOpenDialog) {
            // The dialog may report another name than the one asked for. The entry uses the
            // reported name, which is why the list is searched a second time.
            const QString loaded = fOpenDialog->LoadedDrawing();
            const QString name = loaded.isEmpty() ? file : loaded;
            if (IsAlreadyOpened(name, 1) < 0) {
                list->AddPath(FolderOf(name));
                list->AddDrawing(name, 1, 4, 4);
                QMRDrawListOS1->setFileInfo(name, 1, true);
                StoreLoadedImageInfo();
            }
            fOpenDialog->ReleaseBuffers(GetFileTypeFromExt(name));
        }
        // The progress is set outright, not counted up, so it ends at the same place however the
        // file went: after file 2 it is 4.
        BusyDialog1->setProgress(2 * i);
        if (BusyDialog1->Cancelled())
            break;
    }
    BusyDialog1->CloseDialog();
}

void TfrmAdvOSTakeoffMulti::OpenPages(const QString& FileName, int PageCount, bool DrawingManager)
{
    // The preview choice is a setting: it is read before the run decides.
    if (!HaveRestored())
        RestoreSettings();
    fMultiLoadFileName = FileName;
    fMultiLoadPageCount = PageCount;
    fFileType = GetFileTypeFromExt(FileName);
    auto* list = QMRDrawListOS1->DrawingListOS();
    if (DrawingManager || !MultiPreview()) {
        list->AddPath(FolderOf(FileName));
        // Pages count from 1. A PageCount of 0 adds the folder path and no entry.
        for (int page = 1; page <= PageCount; ++page) {
            if (IsAlreadyOpened(FileName, page) >= 0)
                continue;
            list->AddDrawing(FileName, page, 4, 4);
            list->setDpiX(-1);
            list->setDpiY(-1);
            MarkUnloadedEntry(*QMRDrawListOS1, fFileType);
        }
        return;
    }
    const Flag multi(fMultiOpen);
    BusyDialog1->OnExecute = [this](TObject*) { OpenPagesExecute(); };
    BusyDialog1->setTag(DrawingManager ? 1 : 0);
    BusyDialog1->setCaption(QStringLiteral("Loading Multiple Pages from ") + QFileInfo(FileName).fileName());
    // Two steps per page, as in OpenFiles: 5 pages give 10, and OpenPagesExecute sets 2 * i - 1
    // after acceptance and 2 * i when the page is finished.
    BusyDialog1->setProgressMax(2 * PageCount);
    BusyDialog1->setCancelVisible(true);
    BusyDialog1->setProgressVisible(true);
    BusyDialog1->setProgress(0);
    BusyDialog1->setFormStyle(fsNormal);
    BusyDialog1->setUseTimer(true);
    // The acceptance runs end after the job: the action is given back once
    // the busy dialog has closed as well.
    const TTabletAction kept = QMRDrawListOS1->TabletAction();
    BusyDialog1->Execute();
    QMRDrawListOS1->setTabletAction(kept);
}

void TfrmAdvOSTakeoffMulti::OpenPagesExecute()
{
    auto* list = QMRDrawListOS1->DrawingListOS();
    const bool manager = BusyDialog1->Tag() != 0;
    const TTabletAction kept = QMRDrawListOS1->TabletAction();
    QMRDrawListOS1->setTabletAction(taNone);
    // The destructor runs on every way out, be it the early returns, the break or an exception, so
    // the tablet action comes back and the busy dialog is closed each time.
    struct PutBack {
        TfrmAdvOSTakeoffMulti* w;
        TTabletAction action;
        ~PutBack()
        {
            w->QMRDrawListOS1->setTabletAction(action);
            w->BusyDialog1->CloseDialog();
        }
    } putBack{this, kept};
    list->AddPath(FolderOf(fMultiLoadFileName));
    for (int i = 1; i <= fMultiLoadPageCount; ++i) {
        BusyDialog1->FocusOnDialog();
        BusyDialog1->setStatusMessage(QStringLiteral("Loading page ") + QString::number(i) + QStringLiteral(" of ") +
                                      QString::number(fMultiLoadPageCount) + u'.');
        if (BusyDialog1->Cancelled())
            return;
        if (IsAlreadyOpened(fMultiLoadFileName, i) >= 0) {
            BusyDialog1->setProgress(2 * i);
            continue;
        }
        if (fOpenDialog)
            fOpenDialog->setAcrobatMultiplier(-1);
        const bool loaded = LoadDrawingFile(fMultiLoadFileName, i, false);
        // The count is taken after the load and compared again after the acceptance, in which the
        // user has control. If the list has changed its length by then, or already has the page,
        // no entry is added here.
        const int count = list->DrawingCount();
        // A cancel during the load ends the run only if the page failed to load. A page that did
        // load is still offered for acceptance, and the test at the end of the loop stops the run.
        if (BusyDialog1->Cancelled() && !loaded)
            return;
        const bool accepted = loaded && AcceptLoadedDrawing(manager);
        BusyDialog1->setProgress(2 * i - 1);
        if (accepted && list->DrawingCount() == count && IsAlreadyOpened(fMultiLoadFileName, i) < 0) {
            list->AddDrawing(fMultiLoadFileName, i, 4, 4);
            QMRDrawListOS1->setFileInfo(fMultiLoadFileName, i, true);
            StoreLoadedImageInfo();
        }
        BusyDialog1->setProgress(2 * i);
        if (BusyDialog1->Cancelled())
            break;
    }
    // All pages come from one document, so the buffers are released after the loop and not after
    // each item as in OpenFilesExecute.
    if (fOpenDialog)
        fOpenDialog->ReleaseBuffers(fFileType);
}
