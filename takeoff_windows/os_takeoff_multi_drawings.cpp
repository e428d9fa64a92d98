// The multi-drawing takeoff window: opening a drawing of the list (the
// drawing cache and its events), missing drawing files (locating them or a
// blank sheet in their place), rotating, deskewing and resetting the shown
// drawing, and the Drawing menu.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/no_file.h"
#include "drawing_management/shell_open.h"
#include "drawing_management/update_drawing.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/layer_panel.h"
#include "drawings/ui/qmr_drawing_cache.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/adv_message.h"
#include "foundation/base_dialog.h"
#include "platform/core/paths.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/os_takeoff_multi_scopes.h"
#include "takeoff_windows/rotate_dialog.h"

#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QMenu>

#include <cmath>

using takeoff_multi_detail::Flag;
using takeoff_multi_detail::HourGlass;

// ---------------------------------------------------------------------------
// Helpers without the window
// ---------------------------------------------------------------------------

QString BlankSheetFile(int SizeX, int SizeY, int DpiX, int DpiY)
{
    // A zero resolution would divide by zero below, so an entry without one gets the sheet that
    // also serves for oversized drawings.
    if (DpiX == 0 || DpiY == 0)
        return QStringLiteral("blank_f.tif");
    // Pixels over dots per inch give inches: 6600 x 5100 at 300 dpi is 22 x 17, a landscape sheet
    // whose width of 22 meets the second limit and gives blank_c.tif.
    const double w = static_cast<double>(SizeX) / DpiX;
    const double h = static_cast<double>(SizeY) / DpiY;
    // Landscape sheets are chosen by their width, the others by their height.
    static const double kLandscape[] = {17, 22, 34, 44};
    static const double kPortrait[] = {11, 17, 22, 34};
    // A square sheet counts as portrait: 17 x 17 is measured by its height against 11, then 17,
    // and gives blank_c.tif.
    const double* limits = w > h ? kLandscape : kPortrait;
    const double side = w > h ? w : h;
    static const char* const kNames[] = {"blank_b.tif", "blank_c.tif", "blank_d.tif", "blank_e.tif"};
    // The limits rise, so the first match is the smallest sheet that holds the side. They are
    // inclusive, and each table needs as many entries as kNames.
    for (int i = 0; i < 4; ++i)
        if (side <= limits[i])
            return QString::fromLatin1(kNames[i]);
    // Reached by landscape sheets wider than 44 inches and by others higher than 34.
    return QStringLiteral("blank_f.tif");
}

// Returns the slope of the line in hundredths of a degree, above -9000 and up to 9000, the unit
// RotateDrawing takes. From (0, 0) to (100, 1) it gives 57, that is 0.57 degrees. Rotate tells the
// caller whether there is anything to turn.
int DeskewAngle(double X1, double Y1, double X2, double Y2, bool& Rotate)
{
    const double dx = X2 - X1;
    const double dy = Y2 - Y1;
    // The test is on the height difference itself, not on its share of the length. Two identical
    // points also end here, so atan2 below is not asked for the angle of a zero vector.
    Rotate = std::fabs(dy) >= 0.0001;
    if (!Rotate)
        return 0;
    // With dx as its first argument atan2 measures from the Y axis; 90 minus that is the angle
    // from the X axis. The result lies between -9000 and 27000 before it is brought into range.
    // From (100, 1) to (0, 0) it is 18057, which the loop below reduces to 57.
    int angle = static_cast<int>(std::lround((90 - std::atan2(dx, dy) * 57.29577951308232) * 100));
    // A line digitised from right to left gives the same turn as one from
    // left to right, never a half turn more.
    while (angle > 9000)
        angle -= 18000;
    // The equals sign makes a vertical line give 9000 in both directions: drawn one way it is 9000
    // at once, the other way -9000, which is raised by 18000.
    while (angle <= -9000)
        angle += 18000;
    return angle;
}

// ---------------------------------------------------------------------------
// Set-up of the cache events and the Drawing menu (from the constructor)
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::CreateDrawingsWork()
{
    // The handlers drop the sender and read the rest from the window's viewers and the drawing
    // list. The lambdas hold this, so the window must outlive any event of the cache.
    DrawingCache->OnChangeViewer = [this](TObject*, TQMRViewerType t) { DrawingCacheChangeViewer(t); };
    DrawingCache->OnHandleCADToolbar = [this](TObject*, TQMRViewerType) { DrawingCacheHandleCADToolbar(); };
    DrawingCache->OnHandlePDFToolbar = [this](TObject*, TQMRViewerType) { DrawingCacheHandlePDFToolbar(); };
    DrawingCache->OnFinishLoad = [this](TObject*, int index) { DrawingCacheFinishLoad(index); };
    // The result goes through by reference, so what LEADViewerResetDrawing stores reaches the
    // viewer.
    LEADViewer->OnResetDrawing = [this](bool& result, TObject*) { LEADViewerResetDrawing(result); };

    // Angles are hundredths of a degree, counterclockwise positive. The half turn can stay
    // positive although its action says clockwise, since both directions end in the same position.
    QObject::connect(mnuDrawingRotateCCW90, &QAction::triggered, this, [this] { RotateDrawing(9000); });
    QObject::connect(mnuDrawingRotateCW90, &QAction::triggered, this, [this] { RotateDrawing(-9000); });
    QObject::connect(mnuDrawingRotateCW180, &QAction::triggered, this, [this] { RotateDrawing(18000); });
    mnuDrawingRotateOther->setStatusTip(QStringLiteral("Rotate by specified angle"));
    mnuDrawingRotateOther->setToolTip(mnuDrawingRotateOther->statusTip());
    QObject::connect(mnuDrawingRotateOther, &QAction::triggered, this, [this] { actRotOtherExecute(); });
    // The menu creates and owns this action; the window just keeps the pointer.
    actRotReset = mnuDrawingRotate->addAction(QStringLiteral("Reset"));
    actRotReset->setStatusTip(QStringLiteral("Reset All Rotations"));
    actRotReset->setToolTip(actRotReset->statusTip());
    QObject::connect(actRotReset, &QAction::triggered, this, [this] { actRotResetExecute(); });
    actDeskew->setStatusTip(QStringLiteral("Deskew Drawing"));
    actDeskew->setToolTip(actDeskew->statusTip());
    mnuDrawingDeskew->setStatusTip(actDeskew->statusTip());
    QObject::connect(actDeskew, &QAction::triggered, this, [this] { actDeskewExecute(); });
    QObject::connect(mnuDrawingDeskew, &QAction::triggered, this, [this] { actDeskewExecute(); });
    // Runs after the base's handler, which was connected first.
    QObject::connect(mnuDrawing, &QMenu::aboutToShow, this, [this] { mnuDrawingPopupMulti(); });
}

// Gives a small dialog the window's settings store, help file, theme and font. Call it before
// ShowModal. The INI file is used exactly when the window's own position saver does not use the
// registry; without a styler the dialog keeps its own theme.
void TfrmAdvOSTakeoffMulti::PrepareSmallDialog(TdlgAdvBaseNP& D)
{
    D.SetINIFile(INIFile());
    D.SetUseINI(!FormPosSaver1->UseRegistry());
    D.setHelpFile(fHelpFile);
    if (auto* styler = findChild<TAdvFormStyler*>())
        D.setTheme(styler->Style());
    D.setFormFont(platform::FontOfQFont(font()));
}

// ---------------------------------------------------------------------------
// Opening a drawing of the list
// ---------------------------------------------------------------------------

bool TfrmAdvOSTakeoffMulti::OpenDrawingEntry(const QString& FileName, int Page)
{
    // The dialogs of the missing-file flow run event loops in which a repaint
    // asks for the drawing again: that request waits for the flow's outcome.
    if (fInMissingFileFlow)
        return false;
    if (!HaveRestored())
        RestoreSettings();
    // Forgets the choice of an earlier opening. LocateDrawing stores a new value when paths are
    // updated, so -1 afterwards means that this opening changed none.
    setDwgFileUpdateType(-1);
    const TpqFileType kind = GetFileTypeFromExt(FileName);
    // Both CAD kinds go to DXFViewer, everything else, PDF included, to LEADViewer. The cast gives
    // the two branches a common type.
    TQMRCustomViewer* viewer =
        kind == pqft_CAD || kind == pqft_CAD2 ? static_cast<TQMRCustomViewer*>(DXFViewer) : LEADViewer;
    if (viewer == SelectedViewer() && viewer->DrawingLoaded()) {
        // Loading is skipped when the viewer, the list's current entry and the request agree on
        // file and page, and the viewer also holds that entry's index. The same page under another
        // index goes on to the load.
        if (viewer->DrawingIndex() == QMRDrawListOS1->DrawingIndex() &&
            viewer->FullFileName() == QMRDrawListOS1->FullDrawingFileName() &&
            viewer->PageNo() == QMRDrawListOS1->Page() && viewer->FullFileName() == FileName &&
            viewer->PageNo() == Page) {
            // A vector PDF page has its bitmap and layers refreshed even when it is already shown.
            if (viewer == LEADViewer && kind == pqft_PDF && LEADViewer->IsVector()) {
                LEADViewer->VectorImage()->QuickPDFToBitmap(false, true);
                UpdatePDFLayers(viewer->PageNo(), false);
            }
            return true;
        }
        // The shown drawing goes into the cache before another replaces it.
        const int current = QMRDrawListOS1->DrawingIndex();
        // The list may already stand on the new entry while the viewer still holds the old one.
        // The range check covers an index that the list no longer has.
        if (viewer->DrawingIndex() != current && viewer->DrawingIndex() >= 0 &&
            viewer->DrawingIndex() < QMRDrawListOS1->DrawingListOS()->DrawingCount()) {
            // CacheCurrentDrawing takes type and index from the list's current entry, so the list
            // steps back for the call. With the viewer on 2 and the list on 5, it goes to 2,
            // caches, and returns to 5.
            QMRDrawListOS1->setDrawingIndex(viewer->DrawingIndex());
            // If the entry has been given another file or page meanwhile, the shown picture no
            // longer belongs to it and is not cached.
            if (viewer->FullFileName() == QMRDrawListOS1->FullDrawingFileName() &&
                viewer->PageNo() == QMRDrawListOS1->Page())
                CacheCurrentDrawing(viewer->FullFileName(), viewer->PageNo());
            QMRDrawListOS1->setDrawingIndex(current);
        }
    }
    // The running function is set aside so that the drawing loads with none active; it is put back
    // after the load.
    const TTabletAction kept = QMRDrawListOS1->TabletAction();
    QMRDrawListOS1->setTabletAction(taNone);
    QString file = FileName;
    int page = Page;
    if (!QFileInfo::exists(file)) {
        // Held to the end of this block, so it also covers the dialogs inside LocateDrawing and
        // the load of a blank sheet.
        const Flag flow(fInMissingFileFlow);
        // Put back before the first dialog, so that cancelling leaves the running function as it
        // was. LoadBlankDrawing sets it aside again for itself.
        QMRDrawListOS1->setTabletAction(kept);
        int answer = mrCancel;
        {
            // Gone before the next dialog of the flow shows.
            TdlgAdvNoFile dialog(this);
            PrepareSmallDialog(dialog);
            dialog.setShowBlank(true);
            dialog.setFileName(file + QStringLiteral(", Page ") + QString::number(page));
            TScreenCursorDefault cursor;
            answer = dialog.ShowModal();
        }
        // The blank sheet ends the opening here: LoadBlankDrawing does its own load and its result
        // is passed on.
        if (answer == TdlgAdvNoFile::mrBlank)
            return LoadBlankDrawing(file, page);
        // LocateDrawing runs after OK alone and replaces file and page through its references, so
        // the load below reads the located drawing.
        if (answer != mrOk || !LocateDrawing(file, page))
            return false;
        // No page has the number -1, so the open dialog cannot take the located page for the one
        // it loaded last.
        if (fOpenDialog)
            fOpenDialog->setLoadedPage(-1);
        QMRDrawListOS1->setTabletAction(taNone);
    }
    if (kept != taNone)
        QMRDrawListOS1->setFileInfo(file, page, false);
    if (!LoadDrawing(file, page))
        return false;
    QMRDrawListOS1->setTabletAction(kept);
    return true;
}

namespace {

// The viewers paint nothing while a drawing is loaded or restored; the
// drawing shown at the end is painted once (a whole large page costs a
// full pass over its pixels each time).
class SuspendPainting {
public:
    // Notes just the viewers it stops itself. One that is already inhibited stays out of the list,
    // so an inner guard does not release what an outer one still holds. Null viewers are skipped.
    SuspendPainting(QWidget* Panel, std::initializer_list<TQMRCustomViewer*> Viewers) : fPanel(Panel)
    {
        fPanel->setUpdatesEnabled(false);
        for (TQMRCustomViewer* v : Viewers)
            if (v && !v->PaintInhibit()) {
                v->setPaintInhibit(true);
                fViewers.push_back(v);
            }
    }
    // Viewers are released before the panel, so the panel's repaint finds them able to paint. This
    // also runs when a load throws.
    ~SuspendPainting()
    {
        for (const QPointer<TQMRCustomViewer>& v : fViewers)
            if (v)
                v->setPaintInhibit(false);
        fPanel->setUpdatesEnabled(true);
    }
    // A copy would switch painting on again when the first of the two is destroyed, in the middle
    // of the load.
    SuspendPainting(const SuspendPainting&) = delete;
    SuspendPainting& operator=(const SuspendPainting&) = delete;

private:
    // A plain pointer: the panel must outlive the guard, whereas a viewer deleted meanwhile reads
    // as null through its QPointer.
    QWidget* fPanel;
    std::vector<QPointer<TQMRCustomViewer>> fViewers;
};

} // namespace

// Shows a page from the cache if it is there, otherwise from its file. In both branches the
// painting guard sits in an inner block, so it has ended before the viewer is invalidated at the
// end.
bool TfrmAdvOSTakeoffMulti::LoadDrawing(const QString& sFileName, int iPage)
{
    const int cached = DrawingCache->IsInCache(sFileName, iPage);
    bool ok = false;
    if (cached < 0) {
        {
            const SuspendPainting suspend(pnlTakeoff, {LEADViewer, DXFViewer});
            // LoadDwg may change this copy; the layers below are read for the page it reports, not
            // for the one asked for.
            int page = iPage;
            ok = LoadDwg(sFileName, sFileName, iPage, page);
            if (ok && QMRDrawListOS1->ViewerType() == tv_Vector && LEADViewer->IsVector()) {
                LEADViewer->VectorImage()->QuickPDFToBitmap(false, true);
                UpdatePDFLayers(page, true);
            } else if (ok && QMRDrawListOS1->ViewerType() == tv_CAD) {
                UpdateCADLayers();
            }
        }
    } else {
        const HourGlass busy;
        {
            const SuspendPainting suspend(pnlTakeoff, {LEADViewer, DXFViewer});
            // Restoring moves and zooms the viewer; these changes come from the program and not
            // from the user.
            const Flag ignore(fIgnoreViewChanges);
            // The position comes from IsInCache above and holds as long as nothing is added to or
            // removed from the cache in between.
            DrawingCache->DeCacheDrawing(cached);
            // The drawing shown again is the most recently used one.
            CacheCurrentDrawing(sFileName, iPage);
        }
        // Restoring reports no result here, so a cache hit counts as success.
        ok = true;
    }
    // The viewer is asked for afresh, since the load may have switched from one to the other.
    if (TQMRCustomViewer* v = SelectedViewer())
        v->InvalidateControl();
    return ok;
}

// Stores the shown drawing under the given name and page. The list must stand on that drawing's
// entry, because type and index come from there. CAD drawings are left out and are loaded from
// their file each time.
void TfrmAdvOSTakeoffMulti::CacheCurrentDrawing(const QString& FileName, int Page)
{
    if (QMRDrawListOS1->ViewerType() == tv_CAD)
        return;
    DrawingCache->CacheDrawing(FileName, QMRDrawListOS1->ViewerType(), QMRDrawListOS1->DrawingIndex(), Page);
}

// Passes two names to LoadDwg: the drawing the entry stands for and the sheet that is read in its
// place. The page number LoadDwg reports is dropped.
bool TfrmAdvOSTakeoffMulti::LoadBlank(const QString& sFileName, const QString& sBlankName, int iPage)
{
    int loadPage = 0;
    return LoadDwg(sFileName, sBlankName, iPage, loadPage);
}

// ---------------------------------------------------------------------------
// The cache's events
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::DrawingCacheChangeViewer(TQMRViewerType AViewerType)
{
    // Select first, then set the type: SelectedViewer below must already be the new one, or the
    // old viewer would receive the type.
    SelectViewer(AViewerType == tv_CAD ? static_cast<TQMRCustomViewer*>(DXFViewer) : LEADViewer);
    if (SelectedViewer())
        SelectedViewer()->setViewerType(AViewerType);
}

void TfrmAdvOSTakeoffMulti::DrawingCacheHandleCADToolbar()
{
    atbCAD->setVisible(true);
    atbVector->setVisible(false);
    UpdateCADLayers();
}

void TfrmAdvOSTakeoffMulti::DrawingCacheHandlePDFToolbar()
{
    atbCAD->setVisible(false);
    // A raster page shares this viewer with PDF pages and leaves both toolbars hidden.
    atbVector->setVisible(LEADViewer->IsVector());
    UpdatePDFLayers(LEADViewer->PageNo(), false);
}

// Brings the list, the viewer and the open dialog into step with a drawing restored from the
// cache, then applies the entry's stored zoom.
void TfrmAdvOSTakeoffMulti::DrawingCacheFinishLoad(int ADrawingIndex)
{
    TQMRCustomViewer* v = SelectedViewer();
    // Must come first: file, page, rotation and zoom below are read from the list's current entry.
    QMRDrawListOS1->setDrawingIndex(ADrawingIndex);
    if (v) {
        v->setDrawingIndex(ADrawingIndex);
        // The viewer now shows the cached drawing of that entry.
        const QString file = QMRDrawListOS1->FullDrawingFileName();
        const int page = QMRDrawListOS1->Page();
        v->setFullFileName(file);
        v->setPageNo(page);
        v->setDrawingLoaded(true);
        v->setRotation(QMRDrawListOS1->Rotation());
        if (v == LEADViewer) {
            TQMRVectorImage* image = LEADViewer->VectorImage();
            // The zoom limit depends on the longer side of the page, so it is set anew for each
            // restored one.
            if (image)
                image->setMaxZoom(MaxRasterZoom(std::max(LEADViewer->SizeX(), LEADViewer->SizeY())));
            // The open dialog's raster buffer holds this page now: a later
            // load of the page it named before must decode again, and Save
            // and Reset work on the page shown.
            if (fOpenDialog && GetFileTypeFromExt(file) == pqft_LEAD)
                fOpenDialog->ConvertToRaster(file, page);
            // fSavedFileName may belong to the drawing shown before. With this flag down the next
            // Save asks for a name instead of writing this page over that file.
            fHaveSaved = false;
            fPaletteModified = false;
        }
        ShowDrawingName(file, page, QMRDrawListOS1->ViewerType());
    }
    QMRDrawListOS1->setGridStart(MakeRealPoint(0, 0));
    if (v)
        QMRDrawListOS1->setGridEnd(MakeRealPoint(v->SizeX(), v->SizeY()));
    // A zoom of -1 marks an entry without a stored view, which is shown whole.
    if (QMRDrawListOS1->Zoom() == -1) {
        doRestoretoFullSize();
    } else if (v == LEADViewer) {
        // The zoom needs the rectangles of the restored page, so they are set up before it.
        LEADViewer->InitializeDrawingRects();
        LEADViewer->ZoomAtScreen(QMRDrawListOS1->ZoomOrigin().x(), QMRDrawListOS1->ZoomOrigin().y(),
                                 QMRDrawListOS1->Zoom());
    } else if (v) {
        v->ZoomAt(QMRDrawListOS1->ZoomOrigin().x(), QMRDrawListOS1->ZoomOrigin().y(), QMRDrawListOS1->Zoom());
    }
    UpdateTraceDistance();
}

// ---------------------------------------------------------------------------
// Missing files
// ---------------------------------------------------------------------------

bool TfrmAdvOSTakeoffMulti::LocateDrawing(QString& FileName, int& Page)
{
    // The parameters are overwritten at the end alone, so a caller whose user cancels still has
    // the missing drawing's name and page.
    const QString missing = FileName;
    const int missingPage = Page;
    if (fOpenDialog)
        fOpenDialog->setWindowTitle(QStringLiteral("Locate Drawing: ") + QFileInfo(missing).fileName() +
                                    QStringLiteral(", Page ") + QString::number(missingPage));
    QString file = missing;
    int page = missingPage;
    if (BrowseDrawingFile(file, page, true, false) != 1)
        return false;
    auto* list = QMRDrawListOS1->DrawingListOS();
    // File names compare as the file system and the drawing list do; a
    // stored Windows path names its file after the last backslash.
    if (platform::ExtractFileName(file) != platform::ExtractFileName(missing) || page != missingPage) {
        // Another file name or page is a different drawing, so the user is not asked how far the
        // new path applies.
        setDwgFileUpdateType(0);
        list->UpdateDrawingPaths(file, page, 0);
    } else {
        // The same name and page in another folder suggests a moved file, and other entries may
        // need the new path too, so the user chooses. Locating plan.tif, page 1, as plan.tif, page
        // 1, elsewhere comes here; plan2.tif does not.
        TdlgAdvUpdateDrawing dialog(this);
        PrepareSmallDialog(dialog);
        dialog.setAllDrawings(list->PathCount() == 1);
        TScreenCursorDefault cursor;
        if (dialog.ShowModal() != mrOk)
            return false;
        // Stored after OK alone, so cancelling leaves the -1 that OpenDrawingEntry set.
        setDwgFileUpdateType(dialog.updateType());
        list->UpdateDrawingPaths(file, page, dialog.updateType());
    }
    QMRDrawListOS1->setFileInfo(file, page, true);
    FileName = file;
    Page = page;
    return true;
}

// Shows an empty sheet of about the missing drawing's size so that the takeoff can go on. Size and
// resolution come from the list entry, as the file itself cannot be read.
bool TfrmAdvOSTakeoffMulti::LoadBlankDrawing(const QString& FileName, int Page)
{
    // Read before the load, which can replace these values with those of the sheet's own file.
    const int dpiX = QMRDrawListOS1->DpiX();
    const int dpiY = QMRDrawListOS1->DpiY();
    const double factor = QMRDrawListOS1->Factor();
    const QString scale = QMRDrawListOS1->Scale();
    // The blank sheets lie in the folder of the help file.
    const QString blank = QFileInfo(fHelpFile).absoluteDir().filePath(
        BlankSheetFile(QMRDrawListOS1->SizeX(), QMRDrawListOS1->SizeY(), dpiX, dpiY));
    QMRDrawListOS1->setUsingBlank_or_NameChanged(true);
    const TTabletAction kept = QMRDrawListOS1->TabletAction();
    QMRDrawListOS1->setTabletAction(taNone);
    if (!LoadBlank(FileName, blank, Page)) {
        // No sheet shown: the running function goes on as it was.
        QMRDrawListOS1->setTabletAction(kept);
        return false;
    }
    // The sheet stands in for the drawing: its entry keeps the drawing's
    // own file, resolution and scale.
    QMRDrawListOS1->setDpiX(dpiX);
    QMRDrawListOS1->setDpiY(dpiY);
    // The viewer gets the same resolution as the entry, or the two would measure differently.
    LEADViewer->setDpiX(dpiX);
    LEADViewer->setDpiY(dpiY);
    QMRDrawListOS1->setFactor(factor);
    QMRDrawListOS1->setScale(scale);
    QMRDrawListOS1->setTabletAction(kept);
    return true;
}

// ---------------------------------------------------------------------------
// Rotation, deskew and reset
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::RotateDrawing(int Angle)
{
    // A level deskew line or a zero from the dialog needs no work, and a request during a running
    // rotation is dropped, not queued.
    if (Angle == 0 || fbtnBusy || !SelectedViewer())
        return;
    // The guard clears the flag on each way out, exceptions included; otherwise later rotations
    // would be refused.
    const Flag busyFlag(fbtnBusy);
    const HourGlass busy;
    ShowPrompt(QStringLiteral("Rotating Image"));
    try {
        TQMRCustomViewer* v = SelectedViewer();
        v->doRotate(Angle, 0xFFFFFF);
        doRestoretoFullSize();
        v->InvalidateControl();
        // The handler is not called while the rotate and deskew function is running.
        if (fTabletAction != taRotateDeskew && OnAfterRotate)
            OnAfterRotate(this);
        // The viewer's total is stored, not Angle, so several turns in a row add up in the entry.
        QMRDrawListOS1->setRotation(v->Rotation());
        // Read after the turn, because the sides change with it: a 3400 x 2200 page becomes 2200 x
        // 3400 after a quarter turn.
        const TQMRRealPoint ext = v->DrawingExtents();
        QMRDrawListOS1->setSizeX(static_cast<int>(std::lround(ext.X)));
        QMRDrawListOS1->setSizeY(static_cast<int>(std::lround(ext.Y)));
        if (v == DXFViewer) {
            // A CAD picture need not begin at the origin, so the grid takes its corners; raster
            // and PDF pages start at 0, 0.
            const TRect r = DXFViewer->PictureRect();
            QMRDrawListOS1->setGridStart(MakeRealPoint(r.Left, r.Top));
            QMRDrawListOS1->setGridEnd(MakeRealPoint(r.Right, r.Bottom));
        } else {
            QMRDrawListOS1->setGridStart(MakeRealPoint(0, 0));
            QMRDrawListOS1->setGridEnd(MakeRealPoint(QMRDrawListOS1->SizeX(), QMRDrawListOS1->SizeY()));
        }
    } catch (...) {
        // The prompt has no guard object, so it is cleared here before the exception goes on.
        ShowPrompt(QString());
        throw;
    }
    ShowPrompt(QString());
}

// The order of the points does not matter. A level line leaves the drawing alone, and a vertical
// one turns it by 9000, a quarter turn.
void TfrmAdvOSTakeoffMulti::DeskewFromPoints(const RXYCoord& P1, const RXYCoord& P2)
{
    bool rotate = false;
    const int angle = DeskewAngle(P1.X, P1.Y, P2.X, P2.Y, rotate);
    if (rotate)
        RotateDrawing(angle);
}

// Reads the shown page again from its source, by the kind opened last. Without an open dialog, or
// with another kind, Result and the entry stay untouched.
void TfrmAdvOSTakeoffMulti::LEADViewerResetDrawing(bool& Result)
{
    if (!fOpenDialog)
        return;
    switch (fOpenDialog->LastOpen()) {
    case fo_LEAD: {
        const QString file = fOpenDialog->LoadedFileLEAD();
        const int page = fOpenDialog->LoadedPageLEAD();
        // Name and page are copied first, then the name is cleared, so the dialog cannot treat the
        // page as already loaded and keep the turned picture.
        fOpenDialog->setLoadedFileLEAD(QString());
        Result = fOpenDialog->LoadLead(file, page);
        if (Result) {
            // A page shown resized is read at the size its entry measures in.
            double m = QMRDrawListOS1->Acrobat_Multiplier();
            // A factor of 1 changes nothing, and zero or less is no usable size.
            if (m > 0 && m != 1)
                fOpenDialog->ResizeTIF(m, false);
            // After the resizing, so that the displayed bitmap has the final size.
            fOpenDialog->LeadImage()->UpdateDrawingBitmap();
        }
        break;
    }
    case fo_Acrobat: {
        const QString file = fOpenDialog->LoadedFilePDF();
        const int page = fOpenDialog->LoadedPagePDF();
        fOpenDialog->setLoadedFilePDF(QString());
        Result = fOpenDialog->LoadPDF(file, page);
        break;
    }
    case fo_Vector:
        // LoadVector returns a number, and 1 alone counts as success.
        Result = fOpenDialog->LoadVector(fOpenDialog->LoadedFileVector(), fOpenDialog->LoadedPageVector(),
                                         fOpenDialog->DPI(), false) == 1;
        break;
    default:
        return;
    }
    if (Result) {
        // The entry follows the drawing read again: no rotation, its size.
        QMRDrawListOS1->setRotation(0);
        QMRDrawListOS1->setSizeX(LEADViewer->SizeX());
        QMRDrawListOS1->setSizeY(LEADViewer->SizeY());
        QMRDrawListOS1->setGridStart(MakeRealPoint(0, 0));
        QMRDrawListOS1->setGridEnd(MakeRealPoint(LEADViewer->SizeX(), LEADViewer->SizeY()));
    }
}

// ---------------------------------------------------------------------------
// The Drawing menu
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::mnuDrawingPopupMulti()
{
    const bool vectorPage = LEADViewer->DrawingLoaded() && LEADViewer->IsVector();
    QAction* rotate = mnuDrawingRotate->menuAction();
    // Combined with the state the base's handler has just set, so this can switch the item off but
    // not on again.
    rotate->setEnabled(rotate->isEnabled() && fFileType != pqft_CAD2 && !vectorPage);
    // Free angles and deskewing are offered for drawings in LEADViewer alone; a CAD drawing
    // disables all three entries.
    const bool other = SelectedViewer() && SelectedViewer()->DrawingLoaded() && SelectedViewer() == LEADViewer;
    mnuDrawingRotateOther->setEnabled(other);
    mnuDrawingDeskew->setEnabled(other);
    actDeskew->setEnabled(other);
}

void TfrmAdvOSTakeoffMulti::actRotOtherExecute()
{
    TdlgAdvRotate dialog(this);
    PrepareSmallDialog(dialog);
    dialog.setHelpContext(5660);
    // The dialog's value must be in hundredths of a degree, as RotateDrawing expects: 45 degrees
    // is 4500.
    if (dialog.ShowModal() == mrOk)
        RotateDrawing(dialog.Rotation());
}

void TfrmAdvOSTakeoffMulti::actRotResetExecute()
{
    if (SelectedViewer())
        SelectedViewer()->ResetDrawing();
}

// Just starts the digitising; nothing turns yet. The angle is worked out in DeskewFromPoints once
// both points are known.
void TfrmAdvOSTakeoffMulti::actDeskewExecute()
{
    const int answer = QMRShowMessage(
        QStringLiteral("Align Drawing"),
        QStringLiteral("Digitize two points on a horizontal line. A large distance between the points results in "
                       "the best alignment."),
        mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}, 0);
    if (answer != mrOk)
        return;
    QMRDrawListOS1->ChangeSRC(QStringLiteral("**"));
    // Points left from earlier work would otherwise count as points of the alignment line.
    if (TQMRPointList* points = QMRDrawListOS1->CurrentList())
        points->Clear();
    // State 1 goes with the prompt for the first point.
    fScaleState = 1;
    ShowPrompt(QStringLiteral("Digitize first point on horizontal line."));
    SetTabletAction(taDeskew);
    fMouseAction = osm_Draw;
    RestoreTakeoffCursor();
    OpenTabletContext();
    BeginCapture();
}
