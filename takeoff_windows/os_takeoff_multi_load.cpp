// The multi-drawing takeoff window: opening drawings (the viewer-type
// decision and the raster loader), the zoom, and the viewers' mouse events.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/qmr_drawing_cache.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/adv_message.h"
#include "platform/ui/cursors.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/os_snap.h"
#include "takeoff_windows/os_takeoff_multi_scopes.h"

#include <QApplication>
#include <QFileInfo>

#include <cmath>

using takeoff_multi_detail::Flag;
using takeoff_multi_detail::HourGlass;

// ---------------------------------------------------------------------------
// Opening a drawing of the list
// ---------------------------------------------------------------------------

bool TfrmAdvOSTakeoffMulti::LoadDrawingFile(const QString& sFileName, int iPage, bool)
{
    // The guard covers the whole opening, and LoadDwg and LoadRasterDrawing read fFirstTime to
    // tell a first load from a later one.
    const Flag first(fFirstTime);
    return OpenDrawingEntry(sFileName, iPage);
}

// Loads one page in three steps: choose a loader, bring the entry and viewer into line, then set
// the zoom. A known entry is opened by its stored viewer type, a new one by its file type alone.
// LoadPage is a reference and may be changed by the loader.
bool TfrmAdvOSTakeoffMulti::LoadDwg(const QString& DisplayName, const QString& LoadName, int DisplayPage,
                                    int& LoadPage)
{
    const HourGlass busy;
    fFileType = GetFileTypeFromExt(LoadName);
    QMRDrawListOS1->setFileInfo(LoadName, LoadPage, true);
    auto* list = QMRDrawListOS1->DrawingListOS();
    // False only for a first load with no entry selected. Index -1 with fFirstTime set gives
    // false; index 2, or a later load, gives true. It is worked out before AddDrawing below, which
    // may change the index.
    const bool known = !(QMRDrawListOS1->DrawingIndex() < 0 && fFirstTime);
    if (QMRDrawListOS1->DrawingIndex() < 0 && !fMultiOpen) {
        list->AddDrawing(LoadName, LoadPage, 4, 4);
        // Repeated after AddDrawing so that the file and page are set with the new entry in the
        // list.
        QMRDrawListOS1->setFileInfo(LoadName, LoadPage, true);
        if (fOpenDialog)
            QMRDrawListOS1->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
    }
    bool ok = false;
    {
        // Loading disturbs the view, and ViewChanged would write that passing zoom into the entry.
        // The guard ends with this block, before the final zoom is applied.
        const Flag ignore(fIgnoreViewChanges);
        if (known) {
            // An entry without a type gets one from its file type first, so the switch below can
            // treat it like any other. A PDF prefers vector, then Acrobat, then raster.
            if (QMRDrawListOS1->ViewerType() == tv_Default) {
                switch (fFileType) {
                case pqft_LEAD: QMRDrawListOS1->setViewerType(tv_Raster); break;
                case pqft_CAD:
                case pqft_CAD2: QMRDrawListOS1->setViewerType(tv_CAD); break;
                case pqft_PDF:
                    QMRDrawListOS1->setViewerType(UseVector()    ? tv_Vector
                                                  : UseAcrobat() ? tv_Acrobat
                                                                 : tv_RasterPDF);
                    break;
                default: break;
                }
            }
            switch (QMRDrawListOS1->ViewerType()) {
            case tv_Raster:
                if (fFileType == pqft_PDF) {
                    ok = LoadVectorDrawing(DisplayName, LoadName, DisplayPage, LoadPage);
                    // A zoom of -1 stands for full size, so the stored zoom is given up and the
                    // last step fits the page.
                    QMRDrawListOS1->setZoom(-1);
                } else {
                    ok = LoadRasterDrawing(DisplayName, LoadName, DisplayPage, LoadPage, false);
                }
                break;
            case tv_Acrobat:
                // Acrobat does not exist here: the page reopens as a vector PDF.
                fUseVector = true;
                fUseAcrobat = false;
                if (fOpenDialog)
                    fOpenDialog->setEnableAcrobat(false);
                ok = LoadVectorDrawing(DisplayName, LoadName, DisplayPage, LoadPage);
                QMRDrawListOS1->setZoom(-1);
                // The entry is given the vector type, so its next opening goes straight to
                // tv_Vector.
                QMRDrawListOS1->setViewerType(tv_Vector);
                LEADViewer->RestoreToFullSize();
                break;
            case tv_CAD: ok = LoadCADDrawing(DisplayName, LoadName, DisplayPage, LoadPage, true); break;
            case tv_Vector: ok = LoadVectorDrawing(DisplayName, LoadName, DisplayPage, LoadPage); break;
            case tv_RasterPDF:
                ok = LoadVectorDrawing(DisplayName, LoadName, DisplayPage, LoadPage);
                QMRDrawListOS1->setZoom(-1);
                break;
            case tv_RasterPDF_L: ok = LoadRasterDrawing(DisplayName, LoadName, DisplayPage, LoadPage, true); break;
            default:
                QMRShowMessage(QStringLiteral("Open Drawing"),
                               QStringLiteral("An error has occurred opening ") + LoadName +
                                   QStringLiteral(". Unexpected viewer type."),
                               mtError, TMsgDlgButtons{mbOK}, 0);
                return false;
            }
        } else {
            switch (fFileType) {
            case pqft_LEAD: ok = LoadRasterDrawing(DisplayName, LoadName, DisplayPage, LoadPage, true); break;
            case pqft_CAD:
            case pqft_CAD2: ok = LoadCADDrawing(DisplayName, LoadName, DisplayPage, LoadPage, false); break;
            case pqft_PDF:
                if (UseVector())
                    ok = LoadVectorDrawing(DisplayName, LoadName, DisplayPage, LoadPage);
                else if (UseAcrobat())
                    ok = LoadAcrobatDrawing(DisplayName, LoadName, DisplayPage, LoadPage);
                else
                    ok = LoadRasterDrawing(DisplayName, LoadName, DisplayPage, LoadPage, true);
                break;
            default:
                // Only the message can be suppressed; the load still returns false.
                if (!SuppressLoadMessages())
                    QMRShowMessage(QStringLiteral("Open Drawing"),
                                   QStringLiteral("The file type you have selected (") +
                                       QFileInfo(LoadName).suffix().prepend(QLatin1Char('.')) +
                                       QStringLiteral(") can not be used in Planquill XL."),
                                   mtError, TMsgDlgButtons{mbOK}, 0);
                return false;
            }
        }
        if (ok) {
            TQMRCustomViewer* v = SelectedViewer();
            if (v && !(fOpenDialog && fOpenDialog->Reloaded() && false)) {
                QMRDrawListOS1->setDpiX(v->DpiX());
                QMRDrawListOS1->setDpiY(v->DpiY());
                QMRDrawListOS1->setSizeX(v->SizeX());
                QMRDrawListOS1->setSizeY(v->SizeY());
            }
            if (QMRDrawListOS1->ViewerType() == tv_CAD) {
                // A first load records the drawing's own frozen layers; later
                // loads freeze what the entry keeps.
                if (fFirstTime)
                    list->setLayersFrozen(DXFViewer->CreateFrozenLayerString());
                else
                    DXFViewer->FreezeLayers(list->LayersFrozen());
            }
            // A drawing read from its file again is turned as its entry says;
            // one still in memory already is.
            if (QMRDrawListOS1->Rotation() != 0 && fOpenDialog && fOpenDialog->Reloaded())
                RotateDrawing(QMRDrawListOS1->Rotation());
            else if (v)
                v->setRotation(QMRDrawListOS1->Rotation());
            // The band belongs to the previous picture and is removed before the viewer's buffer
            // changes.
            RubberBandOff();
            if (v)
                v->ChangeBuffer();
        }
    }
    if (ok) {
        // An old entry is fitted once instead of using its stored zoom. With viewer version 3 it
        // is fitted and marked 4; at the next opening the test fails and the stored zoom counts.
        const bool old = QMRDrawListOS1->CreationVersion() <= 150995220 && list->ViewerVersion() < 4;
        if (QMRDrawListOS1->Zoom() == -1 || old) {
            doRestoretoFullSize();
            list->setViewerVersion(4);
        } else if (TQMRCustomViewer* v = SelectedViewer()) {
            if (v != LEADViewer) {
                v->ZoomAt(QMRDrawListOS1->ZoomOrigin().x(), QMRDrawListOS1->ZoomOrigin().y(), QMRDrawListOS1->Zoom());
            } else if (LEADViewer->Resized()) {
                LEADViewer->InitializeDrawingRects();
                LEADViewer->ZoomAtScreen(QMRDrawListOS1->ZoomOrigin().x(), QMRDrawListOS1->ZoomOrigin().y(),
                                         QMRDrawListOS1->Zoom());
            }
        }
    }
    // This also runs after a failed load, but not after the early returns above.
    if (TQMRCustomViewer* v = SelectedViewer())
        v->setDrawingIndex(QMRDrawListOS1->DrawingIndex());
    return ok;
}

bool TfrmAdvOSTakeoffMulti::LoadRasterDrawing(const QString&, const QString& LoadName, int, int& LoadPage,
                                              bool UsePDFEngine)
{
    // The open dialog does the reading and owns the loaded image's bookkeeping, so without it
    // there is nothing to load with.
    if (!fOpenDialog)
        return false;
    const HourGlass busy;
    auto* list = QMRDrawListOS1->DrawingListOS();
    const bool pdf = GetFileTypeFromExt(LoadName) == pqft_PDF;
    auto read = [&]() {
        fOpenDialog->setUsePDFEngine(UsePDFEngine);
        // Page -1 means no page was named, and page 1 is read.
        if (!fOpenDialog->LoadLead(LoadName, LoadPage == -1 ? 1 : LoadPage))
            return false;
        TQMRVectorImage* image = fOpenDialog->LeadImage();
        double m = 0;
        // The first opening sizes the image from -1 and stores what m holds afterwards as the
        // entry's multiplier. Later openings start from that stored value.
        if (fFirstTime || list->FirstOpen()) {
            m = -1;
            fOpenDialog->ResizeTIF(m, false);
            QMRDrawListOS1->setAcrobat_Multiplier(m);
        } else if (const double a = QMRDrawListOS1->Acrobat_Multiplier(); a > 0) {
            m = a;
            // For a PDF the multiplier is corrected for the resolution it was read at now. Stored
            // 1.5 with an entry DPI of 200 and a bitmap at 100 gives 1.5 * 200 / 100 = 3. The
            // check for a positive resolution prevents a division by zero.
            if (pdf && image->BitmapXRes() > 0)
                m *= static_cast<double>(QMRDrawListOS1->DpiX()) / image->BitmapXRes();
            fOpenDialog->ResizeTIF(m, false);
        } else if (a == -1 && pdf && image->BitmapXRes() > 0) {
            // With no multiplier stored, only the resolutions count: 300 in the entry and 150 in
            // the bitmap give 2. The cast keeps the fraction that integer division would drop.
            m = static_cast<double>(QMRDrawListOS1->DpiX()) / image->BitmapXRes();
            fOpenDialog->ResizeTIF(m, false);
        }
        return true;
    };
    if (!read())
        return false;
    // The dialog must report the very file and page asked for before anything in the entry or
    // viewer changes. With page -1 only the file is compared.
    if (fOpenDialog->LoadedFileLEAD() != LoadName || (LoadPage != -1 && fOpenDialog->LoadedPageLEAD() != LoadPage))
        return false;
    const TQMRViewerType type = UsePDFEngine && pdf ? tv_RasterPDF_L : tv_Raster;
    QMRDrawListOS1->setViewerType(type);
    LEADViewer->setViewerType(type);
    SelectViewer(LEADViewer);
    // Done after the comparison above, which needs the -1. The caller receives the 1 through the
    // reference.
    if (LoadPage == -1)
        LoadPage = 1;

    TQMRVectorImage* image = fOpenDialog->LeadImage();
    image->setDoNotParse(false);
    LEADViewer->setLEADImage(image);
    // The image starts unturned; LoadDwg applies the entry's rotation after this returns.
    LEADViewer->setRotation(0);
    LEADViewer->setDrawingLoaded(true);
    LEADViewer->setFullFileName(LoadName);
    LEADViewer->setPageNo(LoadPage);
    // Size and resolution are read from the viewer, so this must follow setLEADImage.
    QMRDrawListOS1->setSizeX(LEADViewer->SizeX());
    QMRDrawListOS1->setSizeY(LEADViewer->SizeY());
    QMRDrawListOS1->setDpiX(LEADViewer->DpiX());
    QMRDrawListOS1->setDpiY(LEADViewer->DpiY());
    // From now on the entry's stored multiplier is used instead of a fresh one.
    list->setFirstOpen(false);
    QMRDrawListOS1->setGridStart(MakeRealPoint(0, 0));
    // The grid spans the whole image, from 0,0 to its size.
    QMRDrawListOS1->setGridEnd(MakeRealPoint(LEADViewer->SizeX(), LEADViewer->SizeY()));
    fHaveSaved = false;
    fPaletteModified = false;
    ShowDrawingName(LoadName, LoadPage, type);
    // The zoom limit depends on the longer side: an image of 3000 by 2000 passes 3000.
    image->setMaxZoom(MaxRasterZoom(std::max(LEADViewer->SizeX(), LEADViewer->SizeY())));
    setUseAutoScale(true);
    UpdateTraceDistance();
    return true;
}

void TfrmAdvOSTakeoffMulti::DrawListChangeDrawingFile()
{
    auto* list = QMRDrawListOS1->DrawingListOS();
    const int n = list->DrawingNo();
    // A negative number means no drawing is current, and the lookups below need a valid one.
    if (n < 0)
        return;
    const QString file = list->getDrawingAndPath(n);
    const int page = list->getPage(n);
    // Nothing is reopened when the same page of the same file is already loaded. Moving from page
    // 1 to page 2 of one file does reopen, as does a page that failed to load.
    if (file.isEmpty() || (file == QMRDrawListOS1->FullDrawingFileName() && page == QMRDrawListOS1->Page() &&
                           DrawingLoaded()))
        return;
    QMRDrawListOS1->setFileInfo(file, page, true);
    OpenDrawingEntry(file, page);
}

// Tries to open the entry's drawing and reports through bLoaded. The tablet action is set to
// taNone meanwhile and comes back only on success, so after a failed load no tool is left active
// without a drawing.
void TfrmAdvOSTakeoffMulti::OnTestDrawingLoaded(bool& bLoaded)
{
    const TTabletAction kept = fTabletAction;
    SetTabletAction(taNone);
    bool ok = false;
    try {
        ok = OpenDrawingEntry(QMRDrawListOS1->FullDrawingFileName(), QMRDrawListOS1->Page());
    } catch (const Exception& e) {
        // Reported, and the drawing counts as not loaded.
        QMRShowMessage(QStringLiteral("Open Drawing"), e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
        ok = false;
    }
    if (ok)
        SetTabletAction(kept);
    // A successful return is not enough: the viewer must also hold the drawing by now.
    bLoaded = ok && DrawingLoaded();
}

// An OldType of -1 means that no type has been recorded, so the first call stores the current one
// and returns true. Later calls compare with it and leave it unchanged.
bool TfrmAdvOSTakeoffMulti::IsSameDrawingType(int& OldType)
{
    const int type = GetFileTypeFromExt(QMRDrawListOS1->FullDrawingFileName());
    if (OldType == -1) {
        OldType = type;
        return true;
    }
    return type == OldType;
}

// ---------------------------------------------------------------------------
// Zoom
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::doRestoretoFullSize()
{
    // A hidden window has no final size to fit to, so the request is kept in a flag and nothing is
    // zoomed now.
    if (!isVisible()) {
        FRestoreAfterShow = true;
        return;
    }
    // While this is set, ViewChanged stores -1 instead of the scale, so the entry keeps meaning
    // full size rather than one fixed zoom.
    const Flag restoring(fRestoring);
    if (SelectedViewer() == DXFViewer)
        DXFViewer->RestoreToFullSize();
    else
        LEADViewer->RestoreToFullSize();
}

void TfrmAdvOSTakeoffMulti::RestoreZoom()
{
    doRestoretoFullSize();
    if (QMRDrawListOS1->Zoom() != -1 && SelectedViewer())
        SelectedViewer()->ZoomAt(QMRDrawListOS1->ZoomOrigin().x(), QMRDrawListOS1->ZoomOrigin().y(),
                                 QMRDrawListOS1->Zoom());
}

void TfrmAdvOSTakeoffMulti::WaitForDrawing()
{
    // This can hide the menu but not bring it back, because its present visibility is part of the
    // condition.
    mnuDrawing->menuAction()->setVisible(mnuDrawing->menuAction()->isVisible() && LEADViewer->isVisibleTo(this));
    TQMRCustomViewer* v = SelectedViewer();
    // Pumps events for at most 100 rounds, stopping early once the drawing is loaded or has
    // failed. It is a count, not a time limit, and other handlers of the window can run inside it.
    for (int i = 0; v && i < 100 && !v->DrawingLoaded() && !v->DrawingLoadError(); ++i)
        QApplication::processEvents();
}

void TfrmAdvOSTakeoffMulti::PrepareViewerType()
{
    // Brings a PDF entry into line with what was really loaded: a vector entry without vector
    // content becomes tv_RasterPDF, and an undecided one is settled the same way.
    if (fFileType == pqft_PDF) {
        if (QMRDrawListOS1->ViewerType() == tv_Vector && !LEADViewer->IsVector())
            QMRDrawListOS1->setViewerType(tv_RasterPDF);
        else if (QMRDrawListOS1->ViewerType() == tv_Default)
            QMRDrawListOS1->setViewerType(LEADViewer->IsVector() ? tv_Vector : tv_RasterPDF);
        LEADViewer->setViewerType(QMRDrawListOS1->ViewerType());
    }
    // The stored index is used only if the box has such an item; otherwise its present choice
    // stays.
    if (fSnapAngle >= 0 && fSnapAngle < cmbAngle->count())
        cmbAngle->setCurrentIndex(fSnapAngle);
    if (fSnapGrid >= 0 && fSnapGrid < cmbGrid->count())
        cmbGrid->setCurrentIndex(fSnapGrid);
}

void TfrmAdvOSTakeoffMulti::ViewChanged()
{
    TQMRCustomViewer* v = SelectedViewer();
    if (fIgnoreViewChanges || !v)
        return;
    // The view is kept only for a loaded drawing that has an entry, so a half-loaded page cannot
    // overwrite a stored zoom.
    if (!fIgnoreSizeChange && v->DrawingLoaded() && QMRDrawListOS1->DrawingIndex() >= 0) {
        QMRDrawListOS1->setZoom(fRestoring ? -1 : v->Scale());
        QMRDrawListOS1->setZoomOrigin(v->ZoomOrigin());
    }
    // The viewer has painted the new view, with the takeoff, already (a
    // second paint here would double the cost of every scroll step).
    RubberBandOff();
    UpdateStatusPanels();
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::ViewerMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    RestartScrollTimer();
    // The flag drops mouse events that arrive while an earlier one is still being handled, for
    // example when a handler processes events. Only the left button takes points.
    if (fMouseBusy || Button != mbLeft)
        return;
    const Flag busy(fMouseBusy);
    // Editing has the first say. If it uses the click, no takeoff point is captured and the button
    // state stays as it was.
    if (EditMouseDown(Button, Shift, X, Y))
        return;
    setButton(ba_Point);
    CaptureMousePoint(ba_Point, Shift, X, Y);
}

void TfrmAdvOSTakeoffMulti::ViewerMouseMove(TShiftState Shift, int X, int Y)
{
    // Auto scroll is judged before the busy test, so it follows the mouse even when the rest of
    // the move is dropped.
    EvaluateAutoScroll(Shift, X, Y);
    if (fMouseBusy)
        return;
    const Flag busy(fMouseBusy);
    if (EditMouseMove(Shift, X, Y))
        return;
    // The button state left by ViewerMouseDown is passed on, which tells a drag from a plain move.
    CaptureMousePoint(Button(), Shift, X, Y);
}

void TfrmAdvOSTakeoffMulti::ViewerMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (fMouseBusy || Button != mbLeft)
        return;
    const Flag busy(fMouseBusy);
    if (EditMouseUp(Button, Shift, X, Y))
        return;
    // Clears the state set on the press before the release is captured, so later moves count as
    // moves without a button.
    setButton(ba_NoButton);
    CaptureMousePoint(ba_NoButton, Shift, X, Y);
}

void TfrmAdvOSTakeoffMulti::ViewerMouseEnter()
{
    fSuppressAlt = true;
    RestoreTakeoffCursor();
    // Focus is taken only by a viewer that accepts it, so that keys go to the drawing under the
    // mouse.
    if (TQMRCustomViewer* v = SelectedViewer(); v && v->focusPolicy() != Qt::NoFocus)
        v->setFocus();
    if (fShowStylePalette && fAutoHideStylePalette && pnlStylePalette->isVisible())
        StartPaletteAutoHide();
}

void TfrmAdvOSTakeoffMulti::ViewerMouseExit()
{
    // Undoes what entering and moving started: the Alt setting, a running scroll and the band.
    fSuppressAlt = false;
    StopAutoScroll();
    RubberBandOff();
}

void TfrmAdvOSTakeoffMulti::ViewerStatusChange()
{
    if (fIgnoreViewChanges)
        return;
    ViewChanged();
    UpdateSelectRadius();
}

void TfrmAdvOSTakeoffMulti::ViewerResize()
{
    if (!isVisible() || !SelectedViewer())
        return;
    // The first resize after a load completes the zoom that LoadDwg put off for LEADViewer. Later
    // resizes skip this block because Resized is set by then.
    if (SelectedViewer() == LEADViewer && !LEADViewer->Resized() && LEADViewer->DrawingLoaded()) {
        // Set before zooming, so that a resize caused by the zoom does not enter this block again.
        LEADViewer->setResized(true);
        if (QMRDrawListOS1->Zoom() == -1) {
            doRestoretoFullSize();
        } else {
            LEADViewer->InitializeDrawingRects();
            LEADViewer->RestoreToFullSize();
            LEADViewer->ZoomAtScreen(QMRDrawListOS1->ZoomOrigin().x(), QMRDrawListOS1->ZoomOrigin().y(),
                                     QMRDrawListOS1->Zoom());
        }
    }
    SelectedViewer()->setResized(true);
}

void TfrmAdvOSTakeoffMulti::ViewerDraw()
{
    // The viewer painted its drawing again: the takeoff goes on top and the
    // band starts afresh.
    QMRRubberband.setBandCount(0);
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    ++fTakeoffPaints;
    // The canvas must be handed over before Draw, since the viewer may have changed since the last
    // paint.
    QMRDrawListOS1->SetDrawCanvas(v->DrawCanvas());
    QMRDrawListOS1->Draw();
}

void TfrmAdvOSTakeoffMulti::CapturePoint(double X, double Y, bool Closing)
{
    // A click while copying places a copy; while moving it moves the figure
    // and ends the move.
    if (fTabletAction == taCopyObject) {
        // The action stays taCopyObject, so each further click places another copy. The redraw
        // shows the new one at once.
        fEditObject->CopyObject(X, Y);
        ViewerDraw();
        return;
    }
    if (fTabletAction == taMoveObject) {
        fEditObject->MoveObject(X, Y);
        actTOCancelMoveExecute();
        return;
    }
    // The cell belongs to the drawing it is digitized on: the drawing-data
    // text names it, and reopening the cell finds its drawing by it.
    if (TQMRCellListOS* cells = QMRDrawListOS1->DrawingListOS()->CellListOS();
        cells && QMRDrawListOS1->DrawingIndex() >= 0 && !cells->CellInfo().CellRef().isEmpty())
        cells->setDrawingIndex(QMRDrawListOS1->DrawingIndex());
    // When the takeoff is read from a drawing entity, the clicked position is not added as a
    // point.
    if (TakesEntity()) {
        TakeoffFromEntity();
        return;
    }
    // Deskewing keeps the exact clicked point; every other action that gets this far goes through
    // SnapPoint, which can shift it.
    if (fTabletAction != taDeskew) {
        const TQMRRealPoint s = SnapPoint(X, Y, Closing, fTabletAction);
        X = s.X;
        Y = s.Y;
    }
    TfrmAdvOSTakeoff_Base::CapturePoint(X, Y, Closing);
    // The band starts from the point the base class recorded, so this has to follow the capture.
    SetRubberbandOrigin(QMRDrawListOS1->LastPoint());
    if (fTabletAction == taCount || fTabletAction == taSecLine)
        CheckTakeoffSize();
}

void TfrmAdvOSTakeoffMulti::AddAnnotation(double X, double Y)
{
    // The button action is cleared before the base class adds the annotation, and its cursor is
    // switched off afterwards.
    SetLastButtonAction(ba_NoButton);
    TfrmAdvOSTakeoff_Base::AddAnnotation(X, Y);
    QMRDrawListOS1->setDrawAnnotateCursor(false);
}

void TfrmAdvOSTakeoffMulti::RestoreTakeoffCursor()
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    TCursor c = 0;
    // The order decides: no action gives 0 even if object selection is checked, and object
    // selection comes before the move and copy cursor. Anything else uses the takeoff cursor.
    if (fTabletAction == taNone)
        c = 0;
    else if (actSelectObject->isChecked())
        c = 1784;
    else if (fTabletAction == taMovePoint || fTabletAction == taCopyObject || fTabletAction == taMoveObject)
        c = 1789;
    else
        c = fTakeoffCursor;
    v->ChangeTakeoffCursor(c);
}
