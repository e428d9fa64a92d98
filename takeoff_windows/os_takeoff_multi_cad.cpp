// The multi-drawing takeoff window: CAD drawings (DXF and HPGL) in the CAD
// viewer, their layouts in the combo box and the layout menu.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/cad_panel.h"
#include "platform/cad/cad_drawing.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>

#include <cmath>

namespace {

class IgnoreFlag {
public:
    explicit IgnoreFlag(bool& f) : fFlag(f), fOld(f) { f = true; }
    ~IgnoreFlag() { fFlag = fOld; }

private:
    bool& fFlag;
    bool fOld;
};

bool LayoutHasEntities(const cad::Drawing& d, const cad::Layout& l)
{
    return l.block >= 0 && l.block < int(d.blocks.size()) && !d.blocks[std::size_t(l.block)].entities.empty();
}

} // namespace

void TfrmAdvOSTakeoffMulti::CreateCADLayoutControls()
{
    cmbLayouts = new QComboBox(this);
    cmbLayouts->setObjectName(QStringLiteral("cmbLayouts"));
    cmbLayouts->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmbLayouts->hide();
    if (atbVector)
        atbVector->addWidget(cmbLayouts);
    QObject::connect(cmbLayouts, &QComboBox::activated, this, [this](int i) { cmbLayoutsChange(i); });
    mnuCADLayouts = new QMenu(QStringLiteral("Layouts"), this);
    mnuCADLayouts->setObjectName(QStringLiteral("mnuCADLayouts"));
    mnuCADLayoutsGroup = new QActionGroup(mnuCADLayouts);
    mnuCADLayoutsGroup->setExclusive(true);
    QObject::connect(mnuCADLayouts, &QMenu::aboutToShow, this, [this] { mnuCADLayoutsPopup(); });
    if (mnuDrawing)
        mnuDrawing->addMenu(mnuCADLayouts);
}

bool TfrmAdvOSTakeoffMulti::LoadCADDrawing(const QString&, const QString& LoadName, int, int& LoadPage, bool Reload)
{
    if (!fOpenDialog)
        return false;
    auto* list = QMRDrawListOS1->DrawingListOS();
    const TpqFileType kind = GetFileTypeFromExt(LoadName);
    try {
        setUseAutoScale(QFileInfo(LoadName).suffix().toLower() == QLatin1String("plt") || kind == pqft_CAD2);
        QMRDrawListOS1->setViewerType(tv_CAD);
        SelectViewer(DXFViewer);
        if (kind == pqft_CAD2 && DXFViewer->DrawingLoaded() &&
            DXFViewer->FullFileName().toLower() == LoadName.toLower()) {
            SelectLayout(LoadPage);
            setUseAutoScale(true);
            return true;
        }
        {
            const IgnoreFlag ignore(fIgnoreSizeChange);
            if (Reload && list->DrawingNo() >= 0)
                fOpenDialog->SetXRefSearchPath(list->getXRefSearchPaths(list->DrawingNo()));
            else
                fOpenDialog->SetXRefSearchPath(QString());
            if (!fOpenDialog->LoadCAD(LoadName, LoadPage, Reload))
                return false;
            if (!(fOpenDialog->Reloaded() && DXFViewer->DrawingLoaded() && DXFViewer->FullFileName() == LoadName &&
                  DXFViewer->PageNo() == LoadPage)) {
                std::shared_ptr<cad::Drawing> g =
                    fOpenDialog->CADPaintBox() ? fOpenDialog->CADPaintBox()->Graphic() : nullptr;
                if (!g)
                    return false;
                DXFViewer->setFileNamePaged(LoadName, LoadPage, g);
            }
            DXFViewer->setCustomDraw(false);
            DXFViewer->setRotation(0);
            FillCADLayouts(kind);
            SelectLayout(LoadPage);
            DXFViewer->setFullFileName(LoadName);
        }
        list->setFirstOpen(false);
        ShowDrawingName(LoadName, LoadPage, tv_CAD);
        if (list->DrawingNo() >= 0)
            list->setXRefSearchPaths(list->DrawingNo(), fOpenDialog->XRefSearchPath().join(QLatin1Char(';')));
        const TRect r = DXFViewer->PictureRect();
        QMRDrawListOS1->setGridStart(MakeRealPoint(r.Left, r.Top));
        QMRDrawListOS1->setGridEnd(MakeRealPoint(r.Right, r.Bottom));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmAdvOSTakeoffMulti::FillCADLayouts(TpqFileType Kind)
{
    const QSignalBlocker block(cmbLayouts);
    cmbLayouts->clear();
    for (QAction* a : mnuCADLayouts->actions()) {
        mnuCADLayoutsGroup->removeAction(a);
        mnuCADLayouts->removeAction(a);
        delete a;
    }
    const cad::Drawing* d = DXFViewer->CADImage();
    for (int i = 0; d && i < DXFViewer->LayoutCount(); ++i) {
        const cad::Layout* l = DXFViewer->getLayouts(i);
        if (!l || !LayoutHasEntities(*d, *l))
            continue;
        cmbLayouts->addItem(l->name, i);
        QAction* item = mnuCADLayouts->addAction(l->name);
        item->setCheckable(true);
        item->setData(cmbLayouts->count() - 1);
        mnuCADLayoutsGroup->addAction(item);
        QObject::connect(item, &QAction::triggered, this, [this, item] { mnuCADLayoutClick(item->data().toInt()); });
    }
    cmbLayouts->setVisible(Kind != pqft_CAD2);
}

void TfrmAdvOSTakeoffMulti::SelectLayout(int Page)
{
    const int previous = cmbLayouts->currentIndex();
    int item = -1;
    if (cmbLayouts->isHidden()) {
        item = Page - 1;
    } else {
        item = QMRDrawListOS1->LayoutIndex();
        if (item == -1 && fOpenDialog) {
            // The open dialog names a layout of the drawing; the combo box
            // lists only the layouts that hold entities.
            const int found = cmbLayouts->findData(fOpenDialog->DefaultLayout());
            item = found >= 0 ? found : 0;
        }
    }
    if (item < 0 || item >= cmbLayouts->count())
        item = cmbLayouts->count() > 0 ? 0 : -1;
    if (item < 0)
        return;
    {
        const QSignalBlocker block(cmbLayouts);
        cmbLayouts->setCurrentIndex(item);
    }
    DXFViewer->ChangeLayout(DXFViewer->getLayouts(cmbLayouts->itemData(item).toInt()));
    QMRDrawListOS1->setLayoutIndex(item);
    if (item != previous && cmbLayouts->isHidden()) {
        DXFViewer->setRotation(0);
        if (QMRDrawListOS1->Rotation() != 0)
            DXFViewer->doRotate(QMRDrawListOS1->Rotation(), 0xFFFFFF);
    }
}

void TfrmAdvOSTakeoffMulti::cmbLayoutsChange(int Index)
{
    if (Index < 0 || Index >= cmbLayouts->count() || !cmbLayouts->itemData(Index).isValid())
        return;
    const cad::Layout* l = DXFViewer->getLayouts(cmbLayouts->itemData(Index).toInt());
    if (!l)
        return;
    DXFViewer->ChangeLayout(l);
    QMRDrawListOS1->setLayoutIndex(Index);
}

void TfrmAdvOSTakeoffMulti::mnuCADLayoutClick(int Tag)
{
    if (Tag < 0 || Tag >= cmbLayouts->count())
        return;
    {
        const QSignalBlocker block(cmbLayouts);
        cmbLayouts->setCurrentIndex(Tag);
    }
    cmbLayoutsChange(Tag);
}

void TfrmAdvOSTakeoffMulti::mnuCADLayoutsPopup()
{
    const QList<QAction*> items = mnuCADLayouts->actions();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == cmbLayouts->currentIndex());
}
