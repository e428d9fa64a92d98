// The multi-drawing takeoff window: the Layer List, Layers... and Hide Empty
// actions of the layer panel, and the CAD menu's external-reference dialog.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/layer_panel.h"
#include "drawings/ui/xrefs_dialog.h"
#include "foundation/base_dialog.h"
#include "takeoff_model/draw_list_n.h"

#include <QMenu>
#include <QToolBar>

// Builds the actions for the layer panel and its dialogs and holds the handlers they trigger. The
// handlers pass the INI file, the styler's colour and theme and the hide-empty flag to LayerPanel,
// or to a dialog that lives for one call, and the work is done there. actLayerList, actLayers and
// alMain must exist before the wiring runs, while actHideEmpty is created during it and
// setHideEmptyLayers copes without it.
void TfrmAdvOSTakeoffMulti::CreateLayerDialogActions()
{
    actLayerList->setToolTip(QStringLiteral("Show Layer List"));
    QObject::connect(actLayerList, &QAction::triggered, this, [this] { actViewLayerListExecute(); });
    actLayers->setText(QStringLiteral("Layers..."));
    actLayers->setToolTip(QStringLiteral("Display Layer Selection Dialog"));
    QObject::connect(actLayers, &QAction::triggered, this, [this] { actLayersExecute(); });
    actHideEmpty = alMain->AddAction(QStringLiteral("Hide Empty"), 0);
    actHideEmpty->setObjectName(QStringLiteral("actHideEmpty"));
    actHideEmpty->setToolTip(QStringLiteral("Hide Empty Layers"));
    actHideEmpty->setCheckable(true);
    actHideEmpty->setChecked(fHideEmptyLayers);
    addAction(actHideEmpty);
    QObject::connect(actHideEmpty, &QAction::triggered, this, [this] { actHideEmptyExecute(); });
    atbVector->addAction(actLayers);
    atbVector->addAction(actHideEmpty);
    // Each insert goes directly before External References, so the four entries keep the order of
    // these calls. With a null anchor Qt appends them instead.
    if (mnuCAD) {
        mnuCAD->insertAction(mnuCADExternalReferences, actLayerList);
        mnuCAD->insertAction(mnuCADExternalReferences, actLayers);
        mnuCAD->insertAction(mnuCADExternalReferences, actSelectLayers);
        mnuCAD->insertAction(mnuCADExternalReferences, actHideEmpty);
    }
    if (mnuCADExternalReferences)
        QObject::connect(mnuCADExternalReferences, &QAction::triggered, this,
                         [this] { mnuCADExternalReferencesClick(); });
}

// Both actions work through the one LayerPanel object, so Layers... is disabled while the list is
// checked.
void TfrmAdvOSTakeoffMulti::actViewLayerListExecute()
{
    // The action has already toggled its check.
    actLayers->setEnabled(actLayerList->isEnabled() && !actLayerList->isChecked());
    UpdateLayerPanelVisibility();
}

void TfrmAdvOSTakeoffMulti::actLayersExecute()
{
    LayerPanel->setINIFile(INIFile());
    LayerPanel->setINISection(QStringLiteral("Layers Dialog"));
    LayerPanel->setUseINI(true);
    if (auto* styler = findChild<TAdvFormStyler*>()) {
        LayerPanel->setAppColor(styler->AppColor());
        LayerPanel->setTheme(styler->Style());
    }
    LayerPanel->ShowDialog();
    // The dialog may have changed which layers show, so the drawing is repainted once it closes.
    if (TQMRCustomViewer* v = SelectedViewer())
        v->InvalidateControl();
}

void TfrmAdvOSTakeoffMulti::setHideEmptyLayers(bool v)
{
    fHideEmptyLayers = v;
    // The panel applies it to the CAD layers it lists.
    LayerPanel->setHideEmptyLayers(v);
    if (actHideEmpty)
        actHideEmpty->setChecked(v);
}

// The new value comes from the field, not from the action's check. With the field false, a click
// has already checked the action, and setting true leaves it checked; setChecked does not emit
// triggered, so this does not loop.
void TfrmAdvOSTakeoffMulti::actHideEmptyExecute() { setHideEmptyLayers(!fHideEmptyLayers); }

int TfrmAdvOSTakeoffMulti::ExecuteXRefs(Tdlg_XRefs& Dialog) { return Dialog.ShowModal(); }

void TfrmAdvOSTakeoffMulti::mnuCADExternalReferencesClick()
{
    RubberBandOff();
    Tdlg_XRefs dialog(this);
    if (auto* styler = findChild<TAdvFormStyler*>()) {
        dialog.setAppColor(styler->AppColor());
        dialog.setTheme(styler->Style());
    }
    dialog.SetDialogCaption(QStringLiteral("External References"));
    dialog.SetINIFile(INIFile());
    dialog.SetUseINI(true);
    dialog.setHelpContext(7130);
    // The dialog gets the address of the viewer's own collection, not a separate list made here.
    dialog.setXRefCollection(&DXFViewer->ExternalReferences());
    ExecuteXRefs(dialog);
}
