// The multi-drawing takeoff window: entity snap and entity selection on CAD
// drawings and vector PDF pages, the entity selection mode, and the state
// kept for the scale and deskew functions.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/vector_viewer.h"
#include "takeoff_model/draw_list_n.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>

// Keeps two checkable actions, a mode submenu and the angle and grid boxes in step with the entity
// state of the selected viewer. The viewer holds the real state and the actions are set from it.
// Entity snap and entity selection exclude each other: turning one on through its action turns the
// other off. While either is on, the angle and grid controls are disabled, and choosing an angle
// or grid turns entity snap off. The mode items are created here and read without a null check, so
// this must run before the mode is asked for. Saving and restoring form a pair around work that
// needs entity snap on.
void TfrmAdvOSTakeoffMulti::CreateEntitySnapActions()
{
    actSnapEntityPoint->setCheckable(true);
    actSelectEntity->setCheckable(true);
    QObject::connect(actSnapEntityPoint, &QAction::triggered, this, [this] { actSnapEntityPointExecute(); });
    QObject::connect(actSelectEntity, &QAction::triggered, this, [this] { actSelectEntityExecute(); });

    mnuEntitySelection = new QMenu(QStringLiteral("Entity Selection"), this);
    mnuEntitySelection->setObjectName(QStringLiteral("mnuEntitySelection"));
    auto* group = new QActionGroup(mnuEntitySelection);
    const char* const captions[] = {"Recommended", "Relaxed", "Strict"};
    for (int tag = 0; tag < 3; ++tag) {
        QAction* a = mnuEntitySelection->addAction(QString::fromUtf8(captions[tag]));
        a->setCheckable(true);
        // The group is exclusive, as Qt groups are by default, so checking one item elsewhere in
        // the code is enough to clear the other two.
        group->addAction(a);
        mnuEntitySelectionItems[std::size_t(tag)] = a;
        // The tag is both the item's index and the mode given to the viewers: 1 for Relaxed, 2 for
        // Strict. Tag 0 is no mode itself; EntitySelectionMode works one out for it.
        QObject::connect(a, &QAction::triggered, this, [this, tag] { mnuEntitySelectionClick(tag); });
    }
    mnuEntitySelectionItems[0]->setChecked(true);
    QObject::connect(mnuEntitySelection, &QMenu::aboutToShow, this, [this] { mnuEntitySelectionPopup(); });
    if (mnuCAD)
        mnuCAD->insertMenu(mnuCADExternalReferences, mnuEntitySelection);
    CreateEntityDrawing();
}

void TfrmAdvOSTakeoffMulti::UpdateSnapControls()
{
    TQMRCustomViewer* v = SelectedViewer();
    const bool entity = v && v->SupportsEntitySnap() && (v->EntitySnap() || v->SelectEntityEnable());
    // The boxes keep their index while disabled. SnapPoint tests isEnabled as well as the index,
    // so an angle left at index 3 does not bend points while entity selection is on.
    for (QWidget* w : {static_cast<QWidget*>(cmbAngle), static_cast<QWidget*>(cmbGrid)})
        w->setEnabled(!entity);
    for (QMenu* m : {mnuOptSnapAngle, mnuOptSnapGrid})
        if (m)
            m->setEnabled(!entity);
}

void TfrmAdvOSTakeoffMulti::actSnapEntityPointExecute()
{
    TQMRCustomViewer* v = SelectedViewer();
    // Qt has already flipped the check mark when triggered arrives, so a refused click must put
    // the mark back to the viewer's state, or to unchecked without a viewer.
    if (!v || fInhibitChanges) {
        actSnapEntityPoint->setChecked(v && v->EntitySnap());
        return;
    }
    // Must come before the switch: RubberBandOff asks EntityTracking, which reads the flags
    // changed below, and the band was drawn under the old ones.
    RubberBandOff();
    v->setEntitySnap(!v->EntitySnap());
    actSnapEntityPoint->setChecked(v->EntitySnap());
    if (v->EntitySnap()) {
        ApplyEntitySelectionMode();
        v->setSelectEntityEnable(false);
        actSelectEntity->setChecked(false);
    }
    UpdateSnapControls();
}

void TfrmAdvOSTakeoffMulti::actSelectEntityExecute()
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!v || fInhibitChanges) {
        actSelectEntity->setChecked(v && v->SelectEntityEnable());
        return;
    }
    // Same order as in actSnapEntityPointExecute: the band goes while the viewer still has the
    // flags it was drawn with.
    RubberBandOff();
    v->setSelectEntityEnable(!v->SelectEntityEnable());
    actSelectEntity->setChecked(v->SelectEntityEnable());
    if (v->SelectEntityEnable()) {
        ApplyEntitySelectionMode();
        v->setEntitySnap(false);
        actSnapEntityPoint->setChecked(false);
    }
    UpdateSnapControls();
}

int TfrmAdvOSTakeoffMulti::EntitySelectionMode() const
{
    if (mnuEntitySelectionItems[2]->isChecked())
        return 2;
    if (mnuEntitySelectionItems[1]->isChecked())
        return 1;
    // Recommended depends on the action in progress: taCount gives 2, anything else 1. The result
    // is never 0.
    return fTabletAction == taCount ? 2 : 1;
}

void TfrmAdvOSTakeoffMulti::ApplyEntitySelectionMode()
{
    if (TQMRCustomViewer* v = SelectedViewer())
        v->setSelectEntity(EntitySelectionMode());
}

void TfrmAdvOSTakeoffMulti::mnuEntitySelectionClick(int Tag)
{
    mnuEntitySelectionItems[std::size_t(Tag)]->setChecked(true);
    if (Tag == 0) {
        ApplyEntitySelectionMode();
        return;
    }
    // A fixed mode goes to both viewers, so it still holds when the other one is selected.
    LEADViewer->setSelectEntity(Tag);
    DXFViewer->setSelectEntity(Tag);
}

void TfrmAdvOSTakeoffMulti::mnuEntitySelectionPopup()
{
    // With Recommended checked the viewer still holds 1 or 2, so reading it back would move the
    // mark to Relaxed or Strict and lose the automatic choice.
    if (mnuEntitySelectionItems[0]->isChecked() || !SelectedViewer())
        return;
    const int mode = SelectedViewer()->SelectEntity();
    if (mode == 2)
        mnuEntitySelectionItems[2]->setChecked(true);
    else if (mode == 1)
        mnuEntitySelectionItems[1]->setChecked(true);
}

void TfrmAdvOSTakeoffMulti::SnapAngleChanged()
{
    TfrmAdvOSTakeoff_Base::SnapAngleChanged();
    // Index 0 means no angle snap; going back to it leaves entity snap as it is.
    if (cmbAngle->currentIndex() > 0)
        SwitchEntitySnapOff();
}

void TfrmAdvOSTakeoffMulti::SnapGridChanged()
{
    TfrmAdvOSTakeoff_Base::SnapGridChanged();
    if (cmbGrid->currentIndex() > 0)
        SwitchEntitySnapOff();
}

void TfrmAdvOSTakeoffMulti::SwitchEntitySnapOff()
{
    // The viewer follows the action, so that the next toggle starts from
    // what the user sees.
    actSnapEntityPoint->setChecked(false);
    // setChecked does not raise triggered, so the viewer has to be switched here directly.
    if (TQMRCustomViewer* v = SelectedViewer(); v && v->SupportsEntitySnap())
        v->setEntitySnap(false);
    UpdateSnapControls();
}

void TfrmAdvOSTakeoffMulti::SaveEntitySelection()
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    // Only one state is kept. A second save before the restore would record the forced state set
    // below, snap on and selection off, in place of the user's.
    FSnapToEntityPoint = v->EntitySnap();
    FSelectEntity = v->SelectEntityEnable();
    fEntitySelectionSaved = true;
    v->setSelectEntityEnable(false);
    v->setEntitySnap(true);
    actSelectEntity->setChecked(false);
    actSnapEntityPoint->setChecked(true);
    UpdateSnapControls();
}

void TfrmAdvOSTakeoffMulti::RestoreEntitySelection()
{
    TQMRCustomViewer* v = SelectedViewer();
    // When the selected viewer has no entity snap the saved flag stays set, so a later call can
    // still restore. After a restore the flag is cleared and further calls do nothing.
    if (!v || !fEntitySelectionSaved || !v->SupportsEntitySnap())
        return;
    fEntitySelectionSaved = false;
    v->setEntitySnap(FSnapToEntityPoint);
    v->setSelectEntityEnable(FSelectEntity);
    actSnapEntityPoint->setChecked(v->EntitySnap());
    actSelectEntity->setChecked(v->SelectEntityEnable());
    UpdateSnapControls();
}
