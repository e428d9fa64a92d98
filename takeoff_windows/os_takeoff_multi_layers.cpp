// The multi-drawing takeoff window: the layer panel beside the drawing and
// the layer-selection popup. The drawing entry keeps the layer strings (one
// '0' or '1' per layer in the drawing's layer order); the panel and the
// viewers apply them.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/layer_panel.h"
#include "drawings/ui/vector_viewer.h"
#include "platform/cad/cad_drawing.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"

#include <QBoxLayout>
#include <QMenu>

// Creates the layer panel and the layer-selection popup and carries layer changes between them,
// the viewers and the drawing entry. A change reads the entry's layer string, lets LayerPanel
// apply it to the CAD or PDF viewer, and stores the string back; the panel's own clicks reach the
// same strings through the callbacks set here. Most branches depend on whether DXFViewer or
// LEADViewer is selected. The popup is in use only between the two halves of
// actSelectLayersExecute, which share the fOld fields and fLayerList, so creation must come before
// any other call.
void TfrmAdvOSTakeoffMulti::CreateLayerPanel()
{
    LayerPanel = new TQMRLayerPanel_II(pnlTakeoff);
    LayerPanel->setObjectName(QStringLiteral("LayerPanel"));
    LayerPanel->setFixedWidth(std::max(fLayerPanelWidth, 160));
    LayerPanel->hide();
    if (auto* l = qobject_cast<QBoxLayout*>(pnlTakeoff->layout()))
        l->insertWidget(0, LayerPanel);
    LayerPanel->OnGetLayerVisibility = [this](QString& v, TObject*) {
        v = QMRDrawListOS1->DrawingListOS()->LayersVisible();
    };
    LayerPanel->OnUpdateLayerVisibility = [this](const QString& v, TObject*) {
        QMRDrawListOS1->DrawingListOS()->setLayersVisible(v);
    };
    LayerPanel->OnGetLayerFreeze = [this](QString& v, TObject*) {
        v = QMRDrawListOS1->DrawingListOS()->LayersFrozen();
    };
    LayerPanel->OnUpdateLayerFreeze = [this](const QString& v, TObject*) {
        QMRDrawListOS1->DrawingListOS()->setLayersFrozen(v);
    };
    LayerPanel->OnInvalidateSnapMatrix = [this](TObject*) {
        if (SelectedViewer() == LEADViewer)
            LEADViewer->setSnapMatrixValid(false);
    };
    const auto repaint = [this] {
        if (SelectedViewer() == LEADViewer)
            LEADViewer->InvalidateControl();
    };
    LayerPanel->OnLayerClick = [repaint](int, bool, TObject*) { repaint(); };
    LayerPanel->OnShowAllClick = [repaint](TObject*) { repaint(); };
    LayerPanel->OnShowNoneClick = [repaint](TObject*) { repaint(); };
    LayerPanel->OnCloseClick = [this](TObject*) {
        actLayerList->setChecked(false);
        UpdateLayerPanelVisibility();
    };

    apmSelectLayer = new QMenu(this);
    apmSelectLayer->setObjectName(QStringLiteral("apmSelectLayer"));
    static const char* const kItems[] = {"Hide Other Layers",   "Hide Layer",           "Show All",
                                         "Freeze Other Layers", "Freeze Layer",         "Thaw All Layers",
                                         "Add Layer to Display List", "Clear Display List", "Show Display List",
                                         "Hide Display List",   "Thaw Display List",    "Freeze Display List",
                                         "Cancel"};
    for (int i = 0; i < int(std::size(kItems)); ++i) {
        QAction* a = apmSelectLayer->addAction(QString::fromUtf8(kItems[i]));
        apmSelectLayerItems[std::size_t(i)] = a;
        const auto command = static_cast<TSelectLayerCommand>(i);
        QObject::connect(a, &QAction::triggered, this,
                         [this, command] { SelectLayerCommand(command, SelectedEntityLayer()); });
    }
    QObject::connect(apmSelectLayer, &QMenu::aboutToShow, this, [this] { apmSelectLayerPopup(); });
}

// The panel shows only when a tablet action is active, the layer list is checked and the drawing
// can have layers: a CAD entry, or a vector entry whose viewer really holds vector content. In any
// other case it is hidden.
void TfrmAdvOSTakeoffMulti::UpdateLayerPanelVisibility()
{
    bool shown = false;
    if (fTabletAction != taNone && actLayerList->isChecked()) {
        if (QMRDrawListOS1->ViewerType() == tv_CAD)
            shown = true;
        else if (QMRDrawListOS1->ViewerType() == tv_Vector)
            shown = LEADViewer->IsVector();
    }
    LayerPanel->setVisible(shown);
}

void TfrmAdvOSTakeoffMulti::UpdateCADLayers()
{
    // A local copy goes through the panel and is stored afterwards, so an exception in
    // HandleCADLayers leaves the entry's string unwritten by this method.
    QString visible = QMRDrawListOS1->DrawingListOS()->LayersVisible();
    try {
        LayerPanel->setHideEmptyLayers(fHideEmptyLayers);
        LayerPanel->setHelpContext(3650);
        LayerPanel->HandleCADLayers(DXFViewer, visible, false, true);
        QMRDrawListOS1->DrawingListOS()->setLayersVisible(visible);
        // With no rows in the panel's grid there is nothing to choose, so both layer actions are
        // disabled together.
        actLayers->setEnabled(LayerPanel->asgLayers->rowCount() > 0);
        actSelectLayers->setEnabled(actLayers->isEnabled());
    } catch (...) {
        // The panel's visibility and the drawing are brought up to date on failure too, before the
        // exception goes on to the caller.
        UpdateLayerPanelVisibility();
        DXFViewer->InvalidateControl();
        throw;
    }
    UpdateLayerPanelVisibility();
    DXFViewer->InvalidateControl();
}

void TfrmAdvOSTakeoffMulti::UpdatePDFLayers(int Page, bool Show)
{
    // Without vector content nothing is changed, neither the stored string nor the state of the
    // actions.
    if (!LEADViewer->IsVector())
        return;
    QString visible = QMRDrawListOS1->DrawingListOS()->LayersVisible();
    try {
        // The page is set before HandlePDFLayers, which is not given it as an argument.
        LayerPanel->setPage(Page);
        LayerPanel->setHelpContext(2970);
        LayerPanel->HandlePDFLayers(LEADViewer, visible, Show);
        QMRDrawListOS1->DrawingListOS()->setLayersVisible(visible);
        actLayers->setEnabled(LayerPanel->asgLayers->rowCount() > 0);
        actSelectLayers->setEnabled(actLayers->isEnabled());
    } catch (...) {
        UpdateLayerPanelVisibility();
        throw;
    }
    UpdateLayerPanelVisibility();
}

// Returns the layer of the selected entity, or -1 when there is none. SelectLayerCommand and the
// popup rely on a negative value meaning no layer.
int TfrmAdvOSTakeoffMulti::SelectedEntityLayer()
{
    if (SelectedViewer() == DXFViewer) {
        const cad::Entity* e = DXFViewer->SelectedEntity();
        const cad::Drawing* d = DXFViewer->CADImage();
        // The entity's layer must be a valid position in the drawing's list before it is used as
        // an index: with 5 layers, 0 to 4 pass, while -1 and 5 give -1.
        if (!e || !d || e->layer < 0 || e->layer >= int(d->layers.size()))
            return -1;
        // The viewer is asked for its own index of that layer, which need not be the position in
        // d->layers.
        return DXFViewer->getLayerIndex(&d->layers[std::size_t(e->layer)]);
    }
    const TQMRPDFEntity e = LEADViewer->SelectedEntity();
    // A PDF entity number of 0 or less counts as no selection, whatever FLayer holds.
    return e.FEntityNumber > 0 ? e.FLayer : -1;
}

// Runs each time the menu is about to open, so the items follow the current viewer, selection and
// display list. Freezing exists for CAD only: on a PDF those items are hidden as well as disabled
// where they need a layer.
void TfrmAdvOSTakeoffMulti::apmSelectLayerPopup()
{
    const bool cad = SelectedViewer() == DXFViewer;
    const bool selected = SelectedEntityLayer() >= 0;
    const bool listed = !fLayerList.empty();
    for (TSelectLayerCommand c : {slAddToDisplayList, slHideLayer, slHideOtherLayers})
        apmSelectLayerItems[c]->setEnabled(selected);
    for (TSelectLayerCommand c : {slFreezeLayer, slFreezeOtherLayers})
        apmSelectLayerItems[c]->setEnabled(cad && selected);
    for (TSelectLayerCommand c :
         {slClearDisplayList, slShowDisplayList, slHideDisplayList, slThawDisplayList, slFreezeDisplayList})
        apmSelectLayerItems[c]->setEnabled(listed);
    for (TSelectLayerCommand c :
         {slFreezeDisplayList, slFreezeOtherLayers, slFreezeLayer, slThawDisplayList, slThawAllLayers})
        apmSelectLayerItems[c]->setVisible(cad);
}

// Runs one popup command. Layer matters only to the five commands in needsLayer; the display-list
// commands use fLayerList, and the others ignore both.
void TfrmAdvOSTakeoffMulti::SelectLayerCommand(TSelectLayerCommand Command, int Layer)
{
    RubberBandOff();
    auto* list = QMRDrawListOS1->DrawingListOS();
    const bool cad = SelectedViewer() == DXFViewer;
    const bool needsLayer = Command == slHideLayer || Command == slHideOtherLayers || Command == slFreezeLayer ||
                            Command == slFreezeOtherLayers || Command == slAddToDisplayList;
    // SelectedEntityLayer gives -1 without a selection, and that must not reach the panel or be
    // added to fLayerList.
    if (needsLayer && Layer < 0)
        return;
    switch (Command) {
    case slHideLayer:
    case slHideOtherLayers: {
        // The panel works on this copy, and the result is stored after the switch between viewers,
        // so CAD and PDF share one write.
        QString visible = list->LayersVisible();
        const bool one = Command == slHideLayer;
        if (cad) {
            if (one)
                LayerPanel->HideLayerCAD(DXFViewer, Layer, visible);
            else
                LayerPanel->HideOtherLayersCAD(DXFViewer, Layer, visible);
        } else if (LEADViewer->HasLayers()) {
            if (one)
                LayerPanel->HideLayerPDF(LEADViewer, Layer, visible);
            else
                LayerPanel->HideOtherLayersPDF(LEADViewer, Layer, visible);
            // Hidden layers change what can be snapped to, so the PDF viewer's snap data is marked
            // invalid before the repaint.
            LEADViewer->setSnapMatrixValid(false);
            LEADViewer->InvalidateControl();
        }
        list->setLayersVisible(visible);
        break;
    }
    case slShowAll:
        // The selection is dropped before the panel changes all layers at once.
        SelectedViewer()->ResetSelectedEntity(true);
        LayerPanel->ShowClick(true);
        break;
    case slThawAllLayers:
        SelectedViewer()->ResetSelectedEntity(true);
        LayerPanel->FreezeClick(false);
        break;
    case slFreezeLayer:
    case slFreezeOtherLayers: {
        if (!cad)
            return;
        QString frozen = list->LayersFrozen();
        if (Command == slFreezeLayer)
            LayerPanel->FreezeLayerCAD(DXFViewer, Layer, frozen);
        else
            LayerPanel->FreezeOtherLayersCAD(DXFViewer, Layer, frozen);
        list->setLayersFrozen(frozen);
        break;
    }
    // Duplicates are not filtered: adding layer 4 twice stores it twice. The list lasts until it
    // is cleared or layer selection starts again.
    case slAddToDisplayList: fLayerList.push_back(Layer); break;
    case slClearDisplayList: fLayerList.clear(); break;
    case slShowDisplayList:
    case slHideDisplayList: {
        QString visible = list->LayersVisible();
        const bool show = Command == slShowDisplayList;
        if (cad) {
            SelectedViewer()->ResetSelectedEntity(false);
            if (show)
                LayerPanel->ShowLayerListCAD(DXFViewer, fLayerList, visible);
            else
                LayerPanel->HideLayerListCAD(DXFViewer, fLayerList, visible);
        } else {
            if (show)
                LayerPanel->ShowLayerListPDF(LEADViewer, fLayerList, visible);
            else
                LayerPanel->HideLayerListPDF(LEADViewer, fLayerList, visible);
            LEADViewer->setSnapMatrixValid(false);
        }
        // Both viewers end here, so the entry keeps the string that the panel was last given to
        // work on.
        list->setLayersVisible(visible);
        if (show)
            SelectedViewer()->InvalidateControl();
        break;
    }
    case slThawDisplayList:
    case slFreezeDisplayList: {
        if (!cad)
            return;
        // The panel reports the new frozen string through OnUpdateLayerFreeze
        // (stored as the entry's LayersFrozen); visibility is left as it is.
        QString visible = list->LayersVisible();
        SelectedViewer()->ResetSelectedEntity(false);
        if (Command == slThawDisplayList)
            LayerPanel->ThawLayerListCAD(DXFViewer, fLayerList, visible);
        else
            LayerPanel->FreezeLayerListCAD(DXFViewer, fLayerList, visible);
        break;
    }
    case slCancel:
        // setChecked does not emit triggered, so the handler is called directly. It finds the
        // action unchecked and takes its leaving branch.
        actSelectLayers->setChecked(false);
        actSelectLayersExecute();
        break;
    }
}

// Enters or leaves layer selection, depending on the action's check. Entering saves the tablet
// action and the viewer's selection and snap settings; leaving puts them back, so the two must run
// in pairs.
void TfrmAdvOSTakeoffMulti::actSelectLayersExecute()
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    if (actSelectLayers->isChecked()) {
        // The old state has to be read before the calls below change it, or leaving would restore
        // the selection mode itself.
        fOldTabletAction = fTabletAction;
        fOldSelectEntity = v->SelectEntity();
        fOldSelectEntityEnable = v->SelectEntityEnable();
        fOldSnapObject = v->EntitySnap();
        // Entity selection is switched on only when it was off. The saved flag tells the leaving
        // branch whether to switch it off again.
        if (!v->SelectEntityEnable())
            actSelectEntityExecute();
        v->setSelectEntity(3);
        v->setViewPopupMenu(apmSelectLayer);
        SetTabletAction(taSelectLayer);
        fLayerList.clear();
        return;
    }
    RubberBandOff();
    v->setViewPopupMenu(popView);
    SetTabletAction(fOldTabletAction);
    // Undoes only what entering did: if entity selection was already on at the start, it stays on.
    if (!fOldSelectEntityEnable && v->SelectEntityEnable())
        actSelectEntityExecute();
    // Snapping is turned back on only if it was on before and has been lost since.
    if (fOldSnapObject && !v->EntitySnap())
        actSnapEntityPointExecute();
    // The saved selection mode is written after the actions above have run, so it is the last
    // value set.
    v->setSelectEntity(fOldSelectEntity);
    v->InvalidateControl();
}
