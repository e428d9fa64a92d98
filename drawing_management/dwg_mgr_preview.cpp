// The drawing manager's preview: viewers, loading by kind, missing and
// moved files, saving a rotated raster, zoom and pan, CAD layouts and the
// layer list.
#include "drawing_management/dwg_mgr_os.h"

#include "drawing_management/no_file.h"
#include "drawing_management/save_drawing.h"
#include "drawing_management/shell_open.h"
#include "drawing_management/update_drawing.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/layer_panel.h"
#include "drawings/ui/layers_dialog.h"
#include "drawings/ui/mouse_router.h"
#include "drawings/ui/rubber_band.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/qmr_strings.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/help.h"
#include "takeoff_model/annotation.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/viewer_link.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStackedLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr TCursor kTakeoffCursor = 1781;
constexpr TColor kWhite = 0xFFFFFF;

// The largest zoom (percent) of a bitmap: 262144 pixels on its longer side.
double MaxZoomFor(int Width, int Height)
{
    // The longer side sets the limit. An empty bitmap has no such side, so the function gives 0
    // for it instead of dividing by zero.
    const int side = std::max(Width, Height);
    if (side <= 0)
        return 0;
    // The factor is rounded to two decimals before it becomes a percentage, so the result is a
    // whole percent. A page of 10000 x 7000 pixels gives 262144 / 10000 = 26.2144, rounded to
    // 26.21, which is a limit of 2621 percent.
    return std::round(262144.0 / side * 100.0) / 100.0 * 100.0;
}

// The folder does not count: /a/plan.pdf and /b/plan.pdf are the same name here.
// BrowseMovedDrawing relies on this to tell a file that was only moved from one that was replaced
// by another.
bool SameFileName(const QString& A, const QString& B)
{
    // Names are compared as the file system does: case matters.
    return QFileInfo(A).fileName() == QFileInfo(B).fileName();
}

// The end of every load: the list is usable again, the drawings panel
// paints and the cursor is back, whichever way the load ends.
class LoadScope {
public:
    // Ignore is kept by reference and set for the life of the object, so selection changes that
    // arrive during a load are turned away by LoadSelectedDrawing. The destructor sets it to
    // false, not to its former value, so a scope may only be opened where the flag was false
    // before.
    LoadScope(bool& Ignore, QWidget* Panel) : fIgnore(Ignore), fPanel(Panel)
    {
        fIgnore = true;
        fPanel->setUpdatesEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~LoadScope()
    {
        fIgnore = false;
        fPanel->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // Qt keeps override cursors on a stack and each one set needs one restore. A copied scope
    // would restore twice and could take away a cursor set by someone else.
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    bool& fIgnore;
    QWidget* fPanel;
};

} // namespace

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::buildPreview()
{
    // Viewers and the not-found panel share the viewer panel; the one in
    // front is shown.
    fViewerStack = new QStackedLayout(pnlViewer);
    // The stack shows one page at a time. ShowInViewer brings the not-found panel to the front and
    // SelectViewer brings up a viewer; selecting no viewer leaves the front page as it is.
    fViewerStack->setContentsMargins(0, 0, 0, 0);
    LEADViewer = new TQMRAdvVectorViewer(pnlViewer);
    LEADViewer->setTakeoffCursor(kTakeoffCursor);
    LEADViewer->setAutoFillBackground(false);
    SetWidgetHelpContext(LEADViewer, 3530);
    DXFViewer = new TQMRAdvDXFViewer(pnlViewer);
    DXFViewer->setTakeoffCursor(kTakeoffCursor);
    DXFViewer->setAutoFillBackground(false);
    pnlNoFile = new QWidget(pnlViewer);
    auto* nf = new QVBoxLayout(pnlNoFile);
    imgNotFound = new QLabel(pnlNoFile);
    imgNotFound->setAlignment(Qt::AlignCenter);
    imgNotFound->setText(QStringLiteral("Drawing file not found"));
    nf->addWidget(imgNotFound);
    fViewerStack->addWidget(pnlNoFile);
    fViewerStack->addWidget(LEADViewer);
    fViewerStack->addWidget(DXFViewer);
    fViewerStack->setCurrentWidget(pnlNoFile);

    LayerPanel = new TQMRLayerPanel_II(splLayers);
    LayerPanel->setMinimumWidth(120);
    SetWidgetHelpContext(LayerPanel, 4210);
    // Index 0 puts the layer list before the viewer. The stretch then goes to index 1, so the
    // viewer gets the extra room when the form grows and the list keeps its width.
    splLayers->insertWidget(0, LayerPanel);
    splLayers->setStretchFactor(1, 1);
    LayerPanel->hide();
    // Closing the panel counts as unchecking "Show Layers". The handler then hides the panel and
    // makes "Layers..." usable again, so the dialog takes the place of the list.
    LayerPanel->OnCloseClick = [this](TObject*) {
        actShowLayers->setChecked(false);
        actShowLayersExecute();
    };
    LayerPanel->OnHelpClick = [this](TObject*) {
        platform::ShowHelpContext(HelpFile(), WidgetHelpContext(LayerPanel));
    };
    // The panel keeps no drawing of its own for these four handlers: they read and write the
    // list's current drawing at the moment of the call. The list must therefore stand on the
    // drawing shown whenever the panel is used.
    LayerPanel->OnGetLayerVisibility = [this](QString& v, TObject*) { v = fDrawingListOS->LayersVisible(); };
    LayerPanel->OnUpdateLayerVisibility = [this](const QString& v, TObject*) { fDrawingListOS->setLayersVisible(v); };
    LayerPanel->OnGetLayerFreeze = [this](QString& v, TObject*) { v = fDrawingListOS->LayersFrozen(); };
    LayerPanel->OnUpdateLayerFreeze = [this](const QString& v, TObject*) { fDrawingListOS->setLayersFrozen(v); };
    LayerPanel->OnInvalidateSnapMatrix = [this](TObject*) {
        // The snap matrix belongs to the raster viewer, so a layer change made while the CAD
        // viewer is shown has nothing to invalidate here.
        if (fSelectedViewer != nullptr && fSelectedViewer == LEADViewer)
            LEADViewer->setSnapMatrixValid(false);
    };
    const auto repaint = [this] {
        if (fSelectedViewer != nullptr && fSelectedViewer == LEADViewer)
            LEADViewer->InvalidateControl();
    };
    LayerPanel->OnLayerClick = [repaint](int, bool, TObject*) { repaint(); };
    LayerPanel->OnShowAllClick = [repaint](TObject*) { repaint(); };
    LayerPanel->OnShowNoneClick = [repaint](TObject*) { repaint(); };
    LayerPanel->RunDialog = [](TfrmAdvLayers_II& Dialog) {
        Dialog.setHelpContext(4870);
        return Dialog.ShowModal();
    };

    // The raster viewer's surface hands its wheel to the form.
    LEADViewer->PaintBox()->installEventFilter(this);
    const auto statusChange = [this](TObject*) { ViewerStatusChange(); };
    LEADViewer->OnStatusChange = statusChange;
    DXFViewer->OnStatusChange = statusChange;

    ViewerMouseIF = std::make_unique<TQMRViewerMouseIF>();
    ViewerMouseIF->setAllowTrace(false);
    ViewerMouseIF->setCursorXY(TPoint(-1, -1));
    ViewerMouseIF->setTakeOffCursor(kTakeoffCursor);
    QMRDrawList = std::make_unique<TQMRAdvDrawListN>();
    QMRRubberband1 = std::make_unique<TQMRRubberband>();
    popDrawing = new QMenu(this);

    // Toolbars.
    actZoomInOut = addAction("actZoomInOut", "Zoom In/Out", 0, 0, 4420, [this] { actZoomInOutExecute(); });
    actZoomInOut->setToolTip(QStringLiteral("Zoom In and Out"));
    actPan = addAction("actPan", "Pan", 0, 0, 4410, [this] { actPanExecute(); });
    actScrollBars = addAction("actScrollBars", "Scroll Bars", 0, 0, 4490, [this] { actScrollBarsExecute(); });
    actZoomSel = addAction("actZoomSel", "Zoom to Selection", static_cast<TShortCut>(platform::scAlt | 'S'), 0, 4430,
                           [this] { actZoomSelExecute(); });
    actFitInWindow = addAction("actFitInWindow", "Fit in Window", static_cast<TShortCut>(platform::scAlt | 'F'), 0,
                               6360, [this] { actFitInWindowExecute(); });
    actFitInWindow->setToolTip(QStringLiteral("Fit Dawing in Window"));
    for (TAction* a : {actZoomInOut, actPan, actScrollBars, actZoomSel})
        a->setCheckable(true);
    actScrollBars->setChecked(true);
    // The zoom tools need a viewer to act on. They stay disabled until SelectViewer is given one,
    // and it disables them again when it is given none.
    for (TAction* a : {actZoomInOut, actPan, actScrollBars, actZoomSel, actFitInWindow})
        a->setEnabled(false);
    actLayers = addAction("actLayers", "Layers...", 0, 1000, 4870, [this] { actLayersExecute(); });
    actLayers->setToolTip(QStringLiteral("Display Layer Selection Dialog"));
    actShowLayers = addAction("actShowLayers", "Show Layers", 0, 1000, 6870, [this] { actShowLayersExecute(); });
    actShowLayers->setToolTip(QStringLiteral("Show Layer List"));
    actShowLayers->setCheckable(true);
    actShowLayers->setChecked(true);
    actHideEmpty = addAction("actHideEmpty", "Hide Empty", 0, 1000, 0, [this] { actHideEmptyExecute(); });
    actHideEmpty->setCheckable(true);
    actCADShowHatches = addAction("actCADShowHatches", "Show Hatches", 0, 0, 0, [this] { actCADShowHatchesExecute(); });
    actCADShowHatches->setToolTip(QStringLiteral("Enable/Disable Hatches"));
    actCADShowHatches->setCheckable(true);
    actCADShowHatches->setChecked(true);

    atbZoom = new TQMRAdvToolbar(pnlDrawingsToolbars);
    atbZoom->setCaption(QStringLiteral("Zoom"));
    atbZoom->setToolBarStyler(atsManager);
    atbZoom->setProperty("pqHelpContext", 7080);
    for (TAction* a : {actZoomInOut, actPan, actScrollBars, actZoomSel, actFitInWindow})
        addActionButton(atbZoom, a);

    atbCAD = new TQMRAdvToolbar(pnlDrawingsToolbars);
    atbCAD->setCaption(QStringLiteral("CAD"));
    atbCAD->setToolBarStyler(atsManager);
    atbCAD->setProperty("pqHelpContext", 6840);
    addActionButton(atbCAD, actLayers);
    addActionButton(atbCAD, actShowLayers);
    addActionButton(atbCAD, actHideEmpty);
    agbCADShowHatches = addActionButton(atbCAD, actCADShowHatches);
    agbCADShowHatches->setProperty("pqImageIndex", 28);
    lblLayouts = new QLabel(QStringLiteral("Layouts:"), atbCAD);
    cmbLayouts = new QComboBox(atbCAD);
    cmbLayouts->setToolTip(QStringLiteral("Select layout"));
    SetWidgetHelpContext(cmbLayouts, 4860);
    cmbLayouts->setMinimumWidth(120);
    // Qt sends activated for a choice made by the user, not when code changes the current item.
    // Filling the chooser in loadCAD therefore does not write a layout index back to the drawing.
    connect(cmbLayouts, &QComboBox::activated, this, [this] { cmbLayoutsChange(); });
    cmbLayouts->installEventFilter(this);
    {
        // The layout chooser sits right of the buttons.
        const int left = atbCAD->width() + 4;
        lblLayouts->adjustSize();
        lblLayouts->move(left, 4);
        cmbLayouts->move(left + lblLayouts->width() + 4, 2);
        cmbLayouts->resize(cmbLayouts->minimumWidth(), cmbLayouts->sizeHint().height());
        // The label and the chooser are placed by hand, outside the buttons' arrangement, so the
        // toolbar has to be widened to contain them.
        atbCAD->resize(cmbLayouts->x() + cmbLayouts->width() + 4, atbCAD->height());
    }
    atbCAD->hide();

    atbVectorPDF = new TQMRAdvToolbar(pnlDrawingsToolbars);
    atbVectorPDF->setCaption(QStringLiteral("Vector PDF"));
    atbVectorPDF->setToolBarStyler(atsManager);
    atbVectorPDF->setProperty("pqHelpContext", 6840);
    // These are the same action objects as on the CAD toolbar, so their checked and enabled states
    // agree on both bars without further code.
    addActionButton(atbVectorPDF, actLayers);
    addActionButton(atbVectorPDF, actShowLayers);
    atbVectorPDF->hide();
}

// Every link is undone from the outside in: mouse routing, draw list and rubber band first, then
// the viewers. The pointers are tested because the preview may not have been built completely.
void TdlgAdvDwgMgr_OS::detachViewers()
{
    // The raster viewer shows the open dialog's image, which outlives the
    // manager: nothing may refer to it afterwards.
    if (ViewerMouseIF)
        ViewerMouseIF->setViewer(nullptr);
    if (QMRDrawList) {
        LinkDrawListToViewer(*QMRDrawList, nullptr);
        QMRDrawList->setPaintBox(nullptr);
        QMRDrawList->SetDrawCanvas(nullptr);
    }
    if (QMRRubberband1)
        QMRRubberband1->setCanvas(nullptr);
    if (LEADViewer) {
        // The handler goes before the image does, so a status change raised by taking the image
        // away no longer reaches the form.
        LEADViewer->OnStatusChange = nullptr;
        LEADViewer->setLEADImage(nullptr);
    }
    if (DXFViewer)
        DXFViewer->OnStatusChange = nullptr;
    fSelectedViewer = nullptr;
}

void TdlgAdvDwgMgr_OS::setOpenDialog(TdlgShellOpenAdv* d)
{
    fOpenDialog = d;
    // Passing null also takes the old dialog's image away from the viewer. ShowInViewer then shows
    // nothing until another dialog is set.
    LEADViewer->setLEADImage(d ? d->LeadImage() : nullptr);
}

bool TdlgAdvDwgMgr_OS::HideEmptyLayers() const { return actHideEmpty->isChecked(); }

void TdlgAdvDwgMgr_OS::setHideEmptyLayers(bool v)
{
    // The panel and the check each hold the value, and ShowCADLayers copies the check to the panel
    // before it fills the list. Setting only the panel would be undone by the next CAD drawing.
    LayerPanel->setHideEmptyLayers(v);
    actHideEmpty->setChecked(v);
}

bool TdlgAdvDwgMgr_OS::ShowScrollBars() const { return actScrollBars->isChecked(); }

void TdlgAdvDwgMgr_OS::setShowScrollBars(bool v)
{
    // The check is the lasting value. With no viewer selected it is only recorded, and
    // SelectViewer applies it to the next viewer it is given.
    actScrollBars->setChecked(v);
    if (fSelectedViewer)
        fSelectedViewer->setViewScrollBars(v);
}

QString TdlgAdvDwgMgr_OS::ViewerDrawingInformation() const
{
    if (!fSelectedViewer || !fSelectedViewer->DrawingLoaded())
        return {};
    return fSelectedViewer->DrawingInfo();
}

void TdlgAdvDwgMgr_OS::showEvent(QShowEvent* event)
{
    TdlgAdvDwgMgr_Base::showEvent(event);
    // ShowInViewer sets the flag when a drawing is loaded while the form is hidden, because
    // fitting needs the size the viewer has on screen. The flag is cleared before fitting, so
    // later shows keep the user's zoom; with no viewer selected it stays set for the next show.
    if (FRestoreOnShow && fSelectedViewer) {
        FRestoreOnShow = false;
        fSelectedViewer->RestoreToFullSize();
    }
}

// ---------------------------------------------------------------------------
// Selecting a viewer
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::SelectViewer(TQMRCustomViewer* V)
{
    // The part down to the layer panel runs on every call, also when the viewer stays the same,
    // because the toolbars depend on the drawing as well as on the viewer.
    const bool cad = V != nullptr && V == DXFViewer;
    gbCAD_Dwg->setVisible(cad);
    atbCAD->setVisible(cad);
    // The loaders must have stored the drawing's viewer type before this runs. A PDF page stored
    // as tv_Raster is shown in the same viewer but has no layers to offer, so the bar stays hidden
    // for it.
    atbVectorPDF->setVisible(V != nullptr && V == LEADViewer && fDrawingListOS->ViewerType() == tv_Vector &&
                             LEADViewer->IsVector());
    ArrangeDrawingsToolbars();
    // The dialog and the docked list are alternatives: "Layers..." is usable only while "Show
    // Layers" is unchecked.
    actLayers->setEnabled(!actShowLayers->isChecked());

    const bool perDrawing = V != nullptr;
    lblRounding_Dwg->setVisible(perDrawing);
    cmbRounding_Dwg->setVisible(perDrawing);
    cbRoundUp_Dwg->setVisible(perDrawing);
    rgUnits_Dwg->setVisible(perDrawing);
    cbDualScale->setVisible(perDrawing);
    for (TAction* a : {actZoomInOut, actPan, actScrollBars, actZoomSel, actFitInWindow})
        a->setEnabled(perDrawing);
    // Handing the panel its viewer empties the list: only a new viewer.
    if (V != nullptr && LayerPanel->Viewer() != V)
        LayerPanel->setViewer(V);

    // The links below are already in place for this viewer. LoadSelectedDrawing always passes null
    // first, so a newly loaded drawing gets past this test and is bound again, even in the same
    // viewer.
    if (V == fSelectedViewer)
        return;
    fSelectedViewer = V;
    if (!V) {
        ViewerMouseIF->setViewer(nullptr);
        LinkDrawListToViewer(*QMRDrawList, nullptr);
        return;
    }
    // From here on the new viewer is bound to everything that draws on it or listens to it: tools,
    // draw list, rubber band and mouse routing. Whatever is bound here must also be released in
    // detachViewers.
    fViewerStack->setCurrentWidget(V);
    V->setAllTools(0, 1, 3, 0);
    V->setViewScrollBars(actScrollBars->isChecked());
    QMRDrawList->setPaintBox(V->DrawingSurface());
    LinkDrawListToViewer(*QMRDrawList, V);
    QMRDrawList->SetDrawCanvas(V->DrawCanvas());
    QMRRubberband1->setCanvas(V->DrawCanvas());
    ViewerMouseIF->setViewer(V);
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

int TdlgAdvDwgMgr_OS::RotationDelta(int DrawingRotation, int ViewerRotation)
{
    // In C++ the remainder takes the sign of the dividend, so a negative turn needs a full circle
    // added. A drawing at 0 in a viewer at 9000 gives -9000, which becomes 27000; a drawing at
    // 9000 in a viewer at 0 gives 9000.
    const int d = (DrawingRotation - ViewerRotation) % 36000;
    return d < 0 ? d + 36000 : d;
}

void TdlgAdvDwgMgr_OS::enableRotateScale(bool Shown)
{
    const int n = fDrawingIndex;
    // Takeoff cells are tied to positions on the drawing, so a drawing that has them is not
    // rotated. A drawing number outside fCellCounts, including -1, counts as having no cells.
    const bool noCells = n < 0 || n >= static_cast<int>(fCellCounts.size()) || fCellCounts[std::size_t(n)] == 0;
    const TpqFileType kind = GetFileTypeFromExt(fDrawingListOS->FileName());
    // Rotating needs exactly one selected drawing, whereas scaling is allowed for several. Scaling
    // is also allowed on a drawing with cells when the manager was opened for a new cell.
    actRotateDrawing->setEnabled(Shown && FSelectedCount == 1 && kind != pqft_CAD2 && noCells);
    actScaleDrawing->setEnabled(Shown && (noCells || fEmptyCell));
}

void TdlgAdvDwgMgr_OS::LoadSelectedDrawing(bool AReload)
{
    // An empty selection counts as one drawing, so the tests for a single drawing below also hold
    // before anything is selected.
    FSelectedCount = std::max(1, lbDrawings->SelCount());
    ViewerMouseIF->setPopupMenu(FSelectedCount == 1 ? popDrawing : nullptr);
    atbCAD->setEnabled(FSelectedCount == 1);
    atbVectorPDF->setEnabled(FSelectedCount == 1);
    fDrawingLoaded = true;
    // Whatever was being placed, selected or moved belongs to the drawing
    // shown so far: it ends here, its unfinished points are dropped.
    if (fAnnotationType != at_None || fMoving || ViewerMouseIF->Enabled())
        EndAnnotation();
    // The drawing shown so far is finished while it is still current: its markup is stored, then
    // its rotation may be saved. CheckSaveChangedDrawing needs the selected viewer and the list
    // still standing on that drawing, so both steps must come before SelectViewer(nullptr) and
    // setDrawingNo.
    if (fLastDrawing != -1) {
        storeMarkup();
        if (!fIgnoreSaveTest)
            SaveChangedDrawingCheck();
    }
    // Remembered for the case that the same drawing is selected again, where its viewer is put
    // back without loading.
    TQMRCustomViewer* previous = fSelectedViewer;
    SelectViewer(nullptr);
    // The request to skip the save check holds for one call only and is used up here, whether or
    // not a drawing follows.
    fIgnoreSaveTest = false;
    // A change of the list during a load, or an empty list, ends with no viewer selected and the
    // drawing actions off. Going on would start a second load inside the first.
    if (fIgnoreLBChange || lbDrawings->count() == 0) {
        ArrangeLayerPanel();
        enableRotateScale(false);
        EnableAnnotationActions(false);
        return;
    }
    const int row = lbDrawings->ItemIndex();
    if (row < 0 || !lbDrawings->Selected(row))
        return;

    const LoadScope scope(fIgnoreLBChange, aopDrawings);
    // The item carries the drawing number. Row and number differ as soon as hidden drawings are
    // left out: with drawing 1 hidden, row 1 stands for drawing 2.
    fDrawingIndex = lbDrawings->Object(row);
    fDrawingListOS->setDrawingNo(fDrawingIndex);
    fDrawingItemIndex = row;
    showDrawingSettings(false);
    // Clicking the drawing already shown only brings its viewer back. If its load had failed, the
    // previous viewer is null and fDrawingShown is false, so the form stays in its "nothing shown"
    // state.
    if (fDrawingIndex == fLastDrawing && !AReload) {
        SelectViewer(previous);
        showDrawingSettings(fDrawingShown);
        enableRotateScale(fDrawingShown);
        EnableAnnotationActions(fDrawingShown && fSelectedViewer != nullptr);
        ArrangeLayerPanel();
        return;
    }
    // Recorded before the load and kept when it fails. A second click on a drawing whose file is
    // missing therefore takes the short way above and does not ask for the file again; a reload
    // does.
    fLastDrawing = fDrawingIndex;
    const bool shown = ShowInViewer(AReload);
    fDrawingShown = shown;
    cbDeleted->setEnabled(true);
    fAnnotation->setText(fDrawingListOS->getDrawingComments(fDrawingIndex));
    // Taken back from the annotation object and not from the list, so the later test for changes
    // compares two texts written by the same object. A different but equivalent text in the list
    // does not count as a change.
    fMarkupTaken = fAnnotation->Text();
    showDrawingSettings(shown);
    EnableDrawingControls(fDrawingIndex < static_cast<int>(fCellCounts.size()) &&
                          fCellCounts[static_cast<std::size_t>(fDrawingIndex)] == 0);
    enableRotateScale(shown);
    EnableAnnotationActions(shown && fSelectedViewer != nullptr);
    gbCAD_Dwg->setEnabled(shown && fSelectedViewer == DXFViewer);
    // The loaders arrange the panel too, but at that time no viewer is selected and the panel
    // stays hidden. Only this call, after ShowInViewer has selected the viewer, can make it
    // visible.
    ArrangeLayerPanel();
}

bool TdlgAdvDwgMgr_OS::ShowInViewer(bool AReload)
{
    TQMRDrawingListOS& list = *fDrawingListOS;
    const QString file = list.getDrawingAndPath(fDrawingIndex);
    const TpqFileType kind = GetFileTypeFromExt(file);
    if (!QFileInfo::exists(file)) {
        TdlgAdvNoFile dlg(this);
        dlg.setTheme(afsManager->Style());
        dlg.SetINIFile(INIFile());
        dlg.SetUseINI(true);
        dlg.setHelpFile(HelpFile());
        dlg.setFormFont(FormFont());
        dlg.setFileName(file);
        dlg.setShowBlank(false);
        int result = 0;
        {
            // LoadScope has the wait cursor up during a load. The block ends with the dialog, so
            // the default cursor lasts only while the user is being asked.
            TScreenCursorDefault cursor;
            result = dlg.ShowModal();
        }
        // Declining the dialog and failing to find the file end alike: the not-found panel is in
        // front and the drawing counts as not shown.
        if (result != mrOk || !BrowseMovedDrawing()) {
            fViewerStack->setCurrentWidget(pnlNoFile);
            return false;
        }
        if (fOpenDialog)
            fOpenDialog->setLoadedPage(-1);
    }
    if (!fOpenDialog)
        return false;

    bool loaded = false;
    switch (kind) {
    case pqft_LEAD: loaded = loadRaster(AReload); break;
    case pqft_CAD:
    case pqft_CAD2: loaded = loadCAD(AReload, kind); break;
    case pqft_PDF: loaded = loadPDF(AReload); break;
    default: break;
    }
    // No viewer has been selected yet at this point, so a failed load leaves the form without one
    // and the caller disables what needs a drawing.
    if (!loaded)
        return false;

    TQMRCustomViewer* v = kind == pqft_CAD || kind == pqft_CAD2 ? static_cast<TQMRCustomViewer*>(DXFViewer)
                                                                 : static_cast<TQMRCustomViewer*>(LEADViewer);
    SelectViewer(v);
    // A hidden form does not have its final size, so fitting is put off to showEvent.
    if (isVisible())
        v->RestoreToFullSize();
    else
        FRestoreOnShow = true;
    // The loaders leave the viewer at the rotation its picture has; only the difference is turned.
    // A drawing stored at 9000 and just read at 0 is turned by 9000, while a raster reloaded from
    // the buffer is already marked 9000 and gives 0.
    const int turn = RotationDelta(list.Rotation(), v->Rotation());
    if (turn != 0)
        v->doRotate(turn, kWhite);
    fZoom = -1;
    fZoomOrigin = TPoint(0, 0);
    v->setDpiX(list.DpiX());
    v->setDpiY(list.DpiY());
    // This must stay behind the loaders: loadRaster and loadPDF read FirstOpen to decide whether
    // the stored multiplier and sizes can be used.
    list.setFirstOpen(false);
    return true;
}

bool TdlgAdvDwgMgr_OS::loadRaster(bool AReload)
{
    TQMRDrawingListOS& list = *fDrawingListOS;
    // Cleared first, so a load that fails leaves the viewer marked as empty and not as still
    // showing the former drawing.
    LEADViewer->setDrawingLoaded(false);
    if (!fOpenDialog->LoadLead(list.getDrawingAndPath(fDrawingIndex), list.Page()))
        return false;
    TQMRVectorImage* image = fOpenDialog->LeadImage();
    LEADViewer->setLEADImage(image);
    LEADViewer->setViewerType(tv_Raster);
    LEADViewer->setRotation(AReload ? list.Rotation() : 0);
    // Size, resolution and multiplier are stored only for a page that was read anew or is opened
    // for the first time. For a page still in the dialog's buffer the drawing already has them.
    if (fOpenDialog->Reloaded() || list.FirstOpen()) {
        LEADViewer->setRotation(0);
        // The handler may change m, and what it leaves there is stored. A first opening starts
        // from -1, which CheckSaveChangedDrawing treats as "not resized", since it compares the
        // absolute value with 1.
        double m = list.FirstOpen() ? -1 : list.Acrobat_Multiplier();
        if (OnResizeTif)
            OnResizeTif(m, this);
        list.setAcrobat_Multiplier(m);
        list.setDpiX(image->BitmapXRes());
        list.setDpiY(image->BitmapYRes());
        list.setSizeX(image->BitmapWidth());
        list.setSizeY(image->BitmapHeight());
    }
    // Every successful load leaves a drawing on screen, so "Info..." has
    // one to describe.
    LEADViewer->setDrawingLoaded(true);
    image->setMaxZoom(MaxZoomFor(image->BitmapWidth(), image->BitmapHeight()));
    fOpenDialog->setLEADBufferContents(fo_LEAD);
    LEADViewer->UpdateDrawingBitmap();
    return true;
}

void TdlgAdvDwgMgr_OS::applyCADDisplay()
{
    const TQMRDrawingListOS& list = *fDrawingListOS;
    DXFViewer->setDisplayColor(list.ShowColors_Dwg());
    DXFViewer->setDisplayWeighted(list.ShowThickLines_Dwg());
    DXFViewer->setDisplayWhiteBackground(list.WhiteBackground_Dwg());
}

bool TdlgAdvDwgMgr_OS::loadCAD(bool AReload, TpqFileType Kind)
{
    Q_UNUSED(AReload);
    TQMRDrawingListOS& list = *fDrawingListOS;
    // The search paths have to be set before the load, because external references are looked up
    // while the drawing is read.
    fOpenDialog->SetXRefSearchPath(list.getXRefSearchPaths(fDrawingIndex));
    const QString file = list.getDrawingAndPath(fDrawingIndex);
    if (!fOpenDialog->LoadCAD(file, list.Page(), true) || !fOpenDialog->CADPaintBox())
        return false;
    DXFViewer->BeginUpdate();
    // Closes BeginUpdate on every way out of the function, an exception included, so the viewer is
    // not left with its updates held back.
    struct EndUpdate {
        TQMRAdvDXFViewer* v;
        ~EndUpdate() { v->EndUpdate(); }
    } endUpdate{DXFViewer};
    DXFViewer->setFileNamePaged(file, list.Page(), fOpenDialog->CADPaintBox()->Graphic());
    if (DXFViewer->CADImage()) {
        DXFViewer->setDisplayWeighted(true);
        DXFViewer->setDisplayWhiteBackground(true);
        DXFViewer->setCustomDraw(false);
        // The viewer is reused, so layers start out visible here; ShowCADLayers then applies the
        // visibility stored for this drawing.
        for (int i = 0; i < DXFViewer->LayerCount(); ++i)
            DXFViewer->setLayerVisible(i, true);
    }
    const bool hatches = list.EnableHatches();
    actCADShowHatches->setChecked(hatches);
    agbCADShowHatches->setProperty("pqImageIndex", hatches ? 28 : 29);
    DXFViewer->setEnableHatches(hatches);

    const bool layouts = Kind != pqft_CAD2;
    cmbLayouts->setVisible(layouts);
    lblLayouts->setVisible(layouts);
    {
        const QSignalBlocker block(cmbLayouts);
        cmbLayouts->clear();
        const cad::Drawing* g = DXFViewer->CADImage();
        for (int i = 0; i < DXFViewer->LayoutCount(); ++i) {
            const cad::Layout* l = DXFViewer->getLayouts(i);
            if (!l || !g)
                continue;
            // A layout without entities, or whose block number is outside the drawing's blocks, is
            // left out. Each item therefore carries its layout number as data: with layouts 0, 1
            // and 2, where 1 is empty, the chooser's items 0 and 1 stand for layouts 0 and 2.
            const bool empty = l->block < 0 || l->block >= int(g->blocks.size()) ||
                               g->blocks[std::size_t(l->block)].entities.empty();
            if (!empty)
                cmbLayouts->addItem(l->name, i);
        }
        int item = 0;
        if (layouts) {
            // -1 means that no layout has been chosen for this drawing yet. The dialog's default
            // is then stored, so the next load starts from the same one.
            if (list.LayoutIndex() == -1)
                list.setLayoutIndex(fOpenDialog->DefaultLayout());
            item = list.LayoutIndex();
        } else {
            // Here the page decides and the chooser is hidden: pages count from 1 and items from
            // 0, so page 3 selects item 2.
            item = fOpenDialog->LoadedPageCAD() - 1;
        }
        // An index that no longer fits is ignored. Qt makes the first item current when an empty
        // chooser is filled, so the first layout is shown then; with no items at all the index is
        // -1 and the layout is left alone.
        if (item >= 0 && item < cmbLayouts->count())
            cmbLayouts->setCurrentIndex(item);
    }
    if (cmbLayouts->currentIndex() >= 0)
        DXFViewer->ChangeLayout(DXFViewer->getLayouts(cmbLayouts->currentData().toInt()));
    DXFViewer->setDrawingLoaded(true);
    // The layer list goes by the drawing's viewer type.
    if (list.ViewerType() != tv_CAD)
        list.setViewerType(tv_CAD);
    ShowCADLayers();
    // The viewer shows the drawing's own colour, thick-line and background
    // choices, which the check boxes show.
    applyCADDisplay();
    // A drawing decoded anew is not turned. One still held by the dialog keeps the viewer's
    // rotation, and ShowInViewer turns it by the difference.
    if (fOpenDialog->Reloaded())
        DXFViewer->setRotation(0);
    return true;
}

bool TdlgAdvDwgMgr_OS::loadPDF(bool AReload)
{
    TQMRDrawingListOS& list = *fDrawingListOS;
    const QString file = list.getDrawingAndPath(fDrawingIndex);
    const int page = list.Page();
    LEADViewer->setDrawingLoaded(false);
    LEADViewer->setRotation(AReload ? list.Rotation() : 0);
    // This can switch Acrobat off in the shared dialog but not on, as the dialog's own value takes
    // part.
    fOpenDialog->setEnableAcrobat(fOpenDialog->AcrobatEnabled() && fUseAcrobat);
    fOpenDialog->setAcrobatMultiplier(list.Acrobat_Multiplier());
    TQMRVectorImage* image = fOpenDialog->LeadImage();

    TQMRViewerType type = tv_Vector;
    switch (list.ViewerType()) {
    case tv_Vector:
        image->setDoNotParse(false);
        if (fOpenDialog->LoadVector(file, page, -1, false) != 1)
            return false;
        // The image and the type are handed over before the layers are listed, because
        // ShowPDFLayers fills the list only when the viewer reports a vector page.
        LEADViewer->setLEADImage(image);
        LEADViewer->setViewerType(tv_Vector);
        LEADViewer->setRotation(0);
        LEADViewer->setDrawingLoaded(true);
        ShowPDFLayers(page);
        break;
    case tv_Default:
    case tv_RasterPDF:
    case tv_Acrobat:
        // Acrobat capture does not exist here: drawings once opened through
        // it open as vector pages from now on.
        if (fOpenDialog->LoadVector(file, page, -1, false) != 1)
            return false;
        // The page's layers are listed as for a drawing stored as vector.
        LEADViewer->setLEADImage(image);
        LEADViewer->setViewerType(tv_Vector);
        ShowPDFLayers(page);
        break;
    default: {
        fOpenDialog->setUsePDFEngine(false);
        if (!fOpenDialog->LoadLead(file, page))
            return false;
        type = tv_Raster;
        // A page opened before is brought back to its stored resolution. With a stored 200 dpi, a
        // page read at 100 dpi and a multiplier of 1.5, the factor is 200 / 100 * 1.5 = 3. The
        // test of BitmapXRes keeps the division from being by zero.
        if (list.Acrobat_Multiplier() > 0 && !list.FirstOpen() && image->BitmapXRes() > 0) {
            double m = double(list.DpiX()) / image->BitmapXRes() * list.Acrobat_Multiplier();
            fOpenDialog->ResizeTIF(m, false);
        }
        break;
    }
    }
    if (fOpenDialog->Reloaded() || list.Acrobat_Multiplier() == -1) {
        list.setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
        list.setDpiX(image->BitmapXRes());
        list.setDpiY(image->BitmapYRes());
        list.setSizeX(image->BitmapWidth());
        list.setSizeY(image->BitmapHeight());
    }
    if (fOpenDialog->Reloaded()) {
        LEADViewer->setRotation(0);
        if (type == tv_Raster && !image->ChangeTo8Bit())
            return false;
    }
    LEADViewer->setLEADImage(image);
    LEADViewer->setViewerType(type);
    LEADViewer->setDrawingLoaded(true);
    image->setMaxZoom(MaxZoomFor(image->BitmapWidth(), image->BitmapHeight()));
    LEADViewer->UpdateDrawingBitmap();
    // The type really used replaces the stored one. A drawing stored as tv_Default comes out as
    // tv_Vector and takes the first case next time; SelectViewer and ArrangeLayerPanel read this
    // value too.
    list.setViewerType(LEADViewer->ViewerType());
    return true;
}

// ---------------------------------------------------------------------------
// Moved files
// ---------------------------------------------------------------------------

bool TdlgAdvDwgMgr_OS::BrowseMovedDrawing()
{
    if (!OnBrowseDrawingFile)
        return false;
    TQMRDrawingListOS& list = *fDrawingListOS;
    const QString old = list.getDrawingAndPath(fDrawingIndex);
    const int oldPage = list.getPage(fDrawingIndex);
    QString file = old;
    int page = oldPage;
    // The handler gets the present file and page and changes them in place. A result of 0 means
    // the user gave up; without a change by the handler, 1 lets the search go on.
    int result = 1;
    OnBrowseDrawingFile(file, page, result, true, true, this);
    if (result == 0)
        return false;
    // Another file name or page is a replacement for this drawing and is entered without a
    // question. The same name and page, such as /a/plan.pdf page 2 found as /b/plan.pdf page 2,
    // means a moved file, and other drawings may have moved with it, so the user is asked how far
    // the change goes.
    if (!SameFileName(file, old) || page != oldPage) {
        list.UpdateDrawingPaths(file, page, 0);
        return true;
    }
    TdlgAdvUpdateDrawing dlg(this);
    dlg.setFormFont(FormFont());
    dlg.setTheme(afsManager->Style());
    dlg.SetINIFile(INIFile());
    dlg.SetUseINI(true);
    dlg.setHelpFile(HelpFile());
    dlg.setAllDrawings(list.PathCount() == 1);
    TScreenCursorDefault cursor;
    if (dlg.ShowModal() != mrOk)
        return false;
    list.UpdateDrawingPaths(file, page, dlg.updateType());
    return true;
}

// ---------------------------------------------------------------------------
// Saving a rotated or resized raster
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::CheckSaveChangedDrawing(int N)
{
    TQMRDrawingListOS& list = *fDrawingListOS;
    // Only a drawing on the raster viewer that may be rotated is offered for saving.
    // enableRotateScale disables the action for drawings with takeoff cells, so these are not
    // replaced by a new file here. N must be the current drawing, since the values below are read
    // from the list's current one.
    if (fSelectedViewer != LEADViewer || !fSelectedViewer || !actRotateDrawing->isEnabled() ||
        N != list.DrawingNo() || N < 0 || N >= list.Count())
        return;
    const bool raster = GetFileTypeFromExt(list.FileName()) == pqft_LEAD;
    // The multiplier counts only for raster files; for a PDF it belongs to the way the page is
    // rendered. A TIF at rotation 0 with multiplier 0.5 is changed, one with 1 or -1 is not.
    const bool changed = list.Rotation() != 0 || (raster && std::abs(list.Acrobat_Multiplier()) != 1);
    if (!changed)
        return;
    if (fShowClosePrompt) {
        Tdlg_AdvSaveDrawing dlg(this);
        dlg.setFormFont(FormFont());
        dlg.setTheme(afsManager->Style());
        dlg.SetINIFile(INIFile());
        dlg.SetUseINI(true);
        dlg.setHelpFile(HelpFile());
        dlg.setAlwaysSave(fAlwaysSaveChanges);
        dlg.setShowAgain(fShowClosePrompt);
        int result = 0;
        {
            TScreenCursorDefault cursor;
            result = dlg.ShowModal();
        }
        if (result == mrYes) {
            if (!SaveRotatedDrawing(N))
                return;
        } else if (result != mrNo) {
            return;
        }
        // The two boxes are taken over after Yes or No. Cancelling the dialog or a failed save
        // returns earlier, so the settings stay as they were and the user is asked again next
        // time.
        fShowClosePrompt = dlg.ShowAgain();
        fAlwaysSaveChanges = dlg.AlwaysSave();
    } else if (fAlwaysSaveChanges) {
        // With the prompt off and "always save" off as well, neither branch runs and the changed
        // drawing is left without a new file.
        SaveRotatedDrawing(N);
    }
}

bool TdlgAdvDwgMgr_OS::SaveRotatedDrawing(int N)
{
    TQMRDrawingListOS& list = *fDrawingListOS;
    if (!fOpenDialog)
        return false;
    QString file = list.getDrawingAndPath(N);
    // A page of a file with several pages gets a proposed name of its own, so the pages do not all
    // suggest the same PNG.
    if (fOpenDialog->MultiplePage())
        file = PageFileName(file, list.getPage(N));
    const QFileInfo info(file);
    // completeBaseName removes only the last suffix: plan.v2.tif is proposed as plan.v2.png.
    const QString proposed = info.completeBaseName() + QStringLiteral(".png");

    platform::FileDialogRequest request;
    request.DialogMode = platform::FileDialogRequest::Mode::Save;
    request.Folder = info.absolutePath();
    request.FileName = proposed;
    request.Filter = QStringLiteral("Portable Network Graphics (*.png)");
    request.DefaultSuffix = QStringLiteral("png");
    request.ConfirmOverwrite = true;
    request.Parent = this;
    QString chosen;
    {
        TScreenCursorDefault cursor;
        chosen = platform::ExecuteFileDialog(request);
    }
    if (chosen.isEmpty())
        return true;
    THourGlassCursor hourglass;
    TQMRVectorImage* image = fOpenDialog->LeadImage();
    // The PNG replaces the file atomically: a failed save leaves an existing
    // file and the drawing entry as they were.
    if (!image->Save(chosen, 75, image->BitmapBits(), -4, 1))
        return false;
    fOpenDialog->ConvertToRaster(chosen, 1);
    // The two calls that follow write to the list's current drawing, so N has to be made current
    // first.
    list.setDrawingNo(N);
    list.ReplaceDrawingFileInfo(chosen, 1, tv_Raster);
    list.UpdateAfterSave(LEADViewer->SizeX(), LEADViewer->SizeY(), image->BitmapXRes(), image->BitmapYRes(),
                         tv_Raster, 1, 0);
    // The saved file already holds the turned picture, so the viewer counts from 0 again. Keeping
    // the old rotation would make the next load work out a wrong turn.
    LEADViewer->setRotation(0);
    // The row is searched by drawing number because rows and numbers differ while hidden drawings
    // are left out. When N is not listed, no text changes.
    for (int row = 0; row < lbDrawings->count(); ++row)
        if (lbDrawings->Object(row) == N)
            lbDrawings->item(row)->setText(list.getDrawing_Page(N));
    return true;
}

// ---------------------------------------------------------------------------
// Zoom and pan
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::SetMouseTool(TAction* A, TOSMouseAction AMouseAction, int Tool)
{
    if (A->isChecked()) {
        fMouseAction = AMouseAction;
        if (fSelectedViewer)
            fSelectedViewer->setAllTools(Tool, Tool, Tool, Tool);
    } else {
        ResetMouseTool();
    }
}

void TdlgAdvDwgMgr_OS::ResetMouseTool()
{
    // Leaving a zoom tool must not end a markup being placed: if the mouse interface is drawing,
    // the action goes back to drawing and not to none.
    fMouseAction = ViewerMouseIF->MouseAction() == osm_Draw ? osm_Draw : osm_None;
    if (fSelectedViewer)
        fSelectedViewer->setAllTools(0, 1, 3, 1);
}

void TdlgAdvDwgMgr_OS::releaseZoomTools(TAction* Keep)
{
    for (TAction* a : {actZoomInOut, actPan, actZoomSel})
        if (a != Keep)
            a->setChecked(false);
}

void TdlgAdvDwgMgr_OS::actZoomInOutExecute()
{
    releaseZoomTools(actZoomInOut);
    // releaseZoomTools has just unchecked this action, so the call always ends in ResetMouseTool.
    // It clears the former tool before the next line sets the new one; the other two tools do the
    // same with an action they have released.
    SetMouseTool(actZoomSel, osm_ZoomOut, 1);
    SetMouseTool(actZoomInOut, osm_ZoomOut, 1);
    if (fSelectedViewer && fSelectedViewer->SupportsZoomRectangle())
        fSelectedViewer->setZoomRectangle(false);
}

void TdlgAdvDwgMgr_OS::actPanExecute()
{
    releaseZoomTools(actPan);
    SetMouseTool(actZoomSel, osm_ZoomOut, 1);
    SetMouseTool(actPan, osm_Pan, 3);
    if (fSelectedViewer && fSelectedViewer->SupportsZoomRectangle())
        fSelectedViewer->setZoomRectangle(false);
}

void TdlgAdvDwgMgr_OS::actZoomSelExecute()
{
    releaseZoomTools(actZoomSel);
    SetMouseTool(actZoomInOut, osm_ZoomOut, 1);
    SetMouseTool(actZoomSel, osm_ZoomSel, 2);
    // The selection rectangle follows the check, so a second click on the tool, or the trigger
    // from ViewerStatusChange, switches it off again.
    if (fSelectedViewer && fSelectedViewer->SupportsZoomRectangle())
        fSelectedViewer->setZoomRectangle(actZoomSel->isChecked());
}

void TdlgAdvDwgMgr_OS::actScrollBarsExecute()
{
    if (fSelectedViewer)
        fSelectedViewer->setViewScrollBars(actScrollBars->isChecked());
}

void TdlgAdvDwgMgr_OS::actFitInWindowExecute()
{
    // Triggering a checked tool unchecks it and runs its handler, which also resets the mouse
    // tools. Unchecking alone would leave the viewer with the old tool.
    for (TAction* a : {actPan, actZoomInOut, actZoomSel})
        if (a->isChecked())
            a->trigger();
    if (fSelectedViewer)
        fSelectedViewer->RestoreToFullSize();
}

bool TdlgAdvDwgMgr_OS::FormMouseWheel(const QPoint& ScreenPos, bool Down)
{
    if (fSelectedViewer == nullptr || fSelectedViewer != LEADViewer)
        return false;
    // Each panel on the way to the raster viewer must hold the point, its
    // bounds included.
    for (QWidget* w : {aopDrawings, pnlLayer_Viewer, pnlViewer, static_cast<QWidget*>(LEADViewer)}) {
        const QPoint q = w->mapFromGlobal(ScreenPos);
        // Both edges belong to the panel: with a width of 100, x from 0 to 100 is accepted. One
        // panel that does not hold the point is enough to leave the wheel to the base form.
        if (q.x() < 0 || q.y() < 0 || q.x() > w->width() || q.y() > w->height())
            return false;
    }
    // The viewer expects the point in the coordinates of its image panel, not of the form or the
    // viewer itself.
    const QPoint p = LEADViewer->ImagePanel()->mapFromGlobal(ScreenPos);
    if (Down)
        LEADViewer->WheelDown(TPoint(p.x(), p.y()));
    else
        LEADViewer->WheelUp(TPoint(p.x(), p.y()));
    return true;
}

void TdlgAdvDwgMgr_OS::wheelEvent(QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    // A negative vertical delta is a turn towards the user and counts as down. Purely horizontal
    // wheel movement has dy 0 and goes to the base class.
    if (dy != 0 && FormMouseWheel(event->globalPosition().toPoint(), dy < 0)) {
        event->accept();
        return;
    }
    TdlgAdvDwgMgr_Base::wheelEvent(event);
}

void TdlgAdvDwgMgr_OS::ViewerStatusChange()
{
    // No viewer is selected while a drawing is loading, so the changes the loaders cause in the
    // viewers do not touch the zoom or the annotations.
    if (!fSelectedViewer)
        return;
    fZoom = fSelectedViewer->Scale();
    fZoomOrigin = fSelectedViewer->ZoomOrigin();
    const TQMRRealPoint a = fSelectedViewer->PointScreenToDrawing(TPoint(8, 0));
    const TQMRRealPoint b = fSelectedViewer->PointScreenToDrawing(TPoint(0, 0));
    // The radius is the drawing distance that 8 screen pixels cover, so markup is equally easy to
    // hit at every zoom. Where one drawing unit takes 2 pixels, the radius is 4.
    fAnnotation->setSelectionRadius(std::abs(a.X - b.X));
    // The viewer gives its scale in percent and the annotations take a factor: 250 becomes 2.5.
    fAnnotation->setZoom(fZoom / 100.0);
    // Zooming to a selection works once. The change of view shows that it was done, and the
    // trigger unchecks the tool and restores the normal mouse tools; as the tool is then
    // unchecked, a further status change does not trigger it again.
    if (actZoomSel->isChecked())
        actZoomSel->trigger();
}

// ---------------------------------------------------------------------------
// CAD extras
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::cmbLayoutsChange()
{
    const int item = cmbLayouts->currentIndex();
    if (item < 0)
        return;
    const cad::Layout* layout = DXFViewer->getLayouts(cmbLayouts->itemData(item).toInt());
    if (!layout)
        return;
    DXFViewer->ChangeLayout(layout);
    // The position in the chooser is stored, not the layout number held as item data, because
    // loadCAD uses the stored value as a position again.
    fDrawingListOS->setLayoutIndex(item);
}

void TdlgAdvDwgMgr_OS::actCADShowHatchesExecute()
{
    const bool on = actCADShowHatches->isChecked();
    agbCADShowHatches->setProperty("pqImageIndex", on ? 28 : 29);
    DXFViewer->setEnableHatches(on);
    fDrawingListOS->setEnableHatches(on);
}

// ---------------------------------------------------------------------------
// Layer list
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::ArrangeLayerPanel()
{
    bool show = false;
    // The type stored for the drawing decides, so it has to be up to date before this is called.
    // Types other than CAD and vector have no layer list, whatever "Show Layers" says.
    switch (fDrawingListOS->ViewerType()) {
    case tv_CAD: show = actShowLayers->isChecked(); break;
    case tv_Vector: show = actShowLayers->isChecked() && LEADViewer->IsVector(); break;
    default:
        LayerPanel->hide();
        return;
    }
    // With no drawing on screen the list would show the layers of a drawing that is gone, so it is
    // hidden although "Show Layers" stays checked.
    if (fSelectedViewer == nullptr)
        show = false;
    LayerPanel->setVisible(show);
}

void TdlgAdvDwgMgr_OS::ShowCADLayers()
{
    // The panel is arranged and the drawing repainted also when filling
    // the list fails.
    struct Finish {
        TdlgAdvDwgMgr_OS* form;
        ~Finish()
        {
            form->ArrangeLayerPanel();
            form->DXFViewer->InvalidateControl();
        }
    } finish{this};
    // Giving the panel a viewer empties its list, so it is done only on a change. SelectViewer
    // makes the same test after the load and thus keeps the list filled here.
    if (LayerPanel->Viewer() != DXFViewer)
        LayerPanel->setViewer(DXFViewer);
    // The list leaves out empty layers as "Hide Empty" says.
    LayerPanel->setHideEmptyLayers(actHideEmpty->isChecked());
    SetWidgetHelpContext(LayerPanel, 3650);
    LayerPanel->setPage(fDrawingListOS->Page());
    // The stored visibility goes in, and what the string holds after the list is filled is stored
    // for the current drawing.
    QString visible = fDrawingListOS->LayersVisible();
    LayerPanel->HandleCADLayers(DXFViewer, visible, false, false);
    fDrawingListOS->setLayersVisible(visible);
}

void TdlgAdvDwgMgr_OS::ShowPDFLayers(int Page)
{
    // A page without vector content keeps the panel's old entries, but ArrangeLayerPanel makes the
    // same test and hides the panel for it.
    if (LEADViewer->IsVector()) {
        if (LayerPanel->Viewer() != LEADViewer)
            LayerPanel->setViewer(LEADViewer);
        SetWidgetHelpContext(LayerPanel, 2970);
        LayerPanel->setPage(Page);
        QString visible = fDrawingListOS->LayersVisible();
        LayerPanel->HandlePDFLayers(LEADViewer, visible, false);
        fDrawingListOS->setLayersVisible(visible);
    }
    ArrangeLayerPanel();
}

void TdlgAdvDwgMgr_OS::actLayersExecute()
{
    // The settings are handed over each time the dialog is opened, so a theme changed in the
    // meantime is picked up.
    LayerPanel->setINIFile(INIFile());
    LayerPanel->setINISection(QStringLiteral("Layers Dialog"));
    LayerPanel->setUseINI(true);
    LayerPanel->setAppColor(afsManager->AppColor());
    LayerPanel->setTheme(afsManager->Style());
    LayerPanel->ShowDialog();
}

void TdlgAdvDwgMgr_OS::actShowLayersExecute()
{
    actLayers->setEnabled(actShowLayers->isEnabled() && !actShowLayers->isChecked());
    ArrangeLayerPanel();
}

void TdlgAdvDwgMgr_OS::actHideEmptyExecute()
{
    // The panel's flag is flipped and the check copies it. The two agree afterwards even if they
    // differed before the click.
    LayerPanel->setHideEmptyLayers(!LayerPanel->HideEmptyLayers());
    actHideEmpty->setChecked(LayerPanel->HideEmptyLayers());
}
