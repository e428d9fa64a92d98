// The multi-drawing takeoff window: what starting, preparing and closing a
// function do for CAD drawings and vector PDF pages (the layer panel, the
// hatch action, the entity actions, layer and object selection left on
// close) and what a cell of a CAD drawing brings along when it becomes
// current (its display choices and its layout).
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/layer_panel.h"
#include "takeoff_model/draw_list_n.h"

#include <QFileInfo>

namespace {

bool isDwg(const QString& File)
{
    return QFileInfo(File).suffix().compare(QLatin1String("dwg"), Qt::CaseInsensitive) == 0;
}

} // namespace

void TfrmAdvOSTakeoffMulti::HideLayerPanelFor(TTabletAction Action)
{
    // Shown again once the window shows, as the drawing and action ask.
    if (!actLayerList->isChecked() || Action == taNone)
        LayerPanel->setVisible(false);
}

void TfrmAdvOSTakeoffMulti::PrepareHatches()
{
    // Only DWG drawings have hatches to switch; other CAD drawings show
    // theirs.
    SetHatches(isDwg(QMRDrawListOS1->FullDrawingFileName()), QMRDrawListOS1->EnableHatches());
}

void TfrmAdvOSTakeoffMulti::PrepareEntityActions(bool Takeoff)
{
    actSnapEntityPoint->setEnabled(Takeoff);
    actSelectEntity->setEnabled(Takeoff);
    // Run twice, each checked action gives the viewer its state again (and
    // with it the selection mode of this function).
    for (TAction* a : {actSnapEntityPoint, actSelectEntity})
        if (a->isEnabled() && a->isChecked())
            for (int i = 0; i < 2; ++i)
                a == actSnapEntityPoint ? actSnapEntityPointExecute() : actSelectEntityExecute();
}

void TfrmAdvOSTakeoffMulti::ChangeCellCAD()
{
    if (SelectedViewer() != DXFViewer || !DXFViewer->DrawingLoaded() ||
        DXFViewer->FullFileName() != QMRDrawListOS1->FullDrawingFileName() ||
        DXFViewer->PageNo() != QMRDrawListOS1->Page())
        return;
    ApplyCADDisplay();
    SelectLayout(fOpenDialog ? fOpenDialog->LoadedPageCAD() : QMRDrawListOS1->Page());
}

void TfrmAdvOSTakeoffMulti::LeaveSelectionModes()
{
    if (actSelectLayers->isChecked()) {
        actSelectLayers->setChecked(false);
        actSelectLayersExecute();
    }
    if (actSelectObject->isChecked())
        actSelectObject->trigger();
}
