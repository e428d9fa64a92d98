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

// Shows CAD drawings in DXFViewer and keeps layout and display choices in step between the
// controls, the viewer and the drawing list entry. LoadCADDrawing lets the open dialog read the
// file, passes the result to the viewer, fills and selects the layouts, then applies the entry's
// display settings. A layout has two numbers: its combo box position, stored in the entry, and the
// viewer's own index, kept as item data. IgnoreFlag raises a flag for a scope and puts the old
// value back. CreateCADLayoutControls must run before CreateCADMenu, which inserts the layout
// menu.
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
    // A layout whose block index is negative or past the end counts as empty. The range tests come
    // first because the index is used straight after them.
    return l.block >= 0 && l.block < int(d.blocks.size()) && !d.blocks[std::size_t(l.block)].entities.empty();
}

} // namespace

void TfrmAdvOSTakeoffMulti::CreateCADLayoutControls()
{
    cmbLayouts->setObjectName(QStringLiteral("cmbLayouts"));
    cmbLayouts->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // QComboBox sends activated only for a choice by the user, so code that sets the index itself
    // has to change the layout as well.
    QObject::connect(cmbLayouts, &QComboBox::activated, this, [this](int i) { cmbLayoutsChange(i); });
    mnuCADLayouts = new QMenu(QStringLiteral("Select layout"), this);
    mnuCADLayouts->setObjectName(QStringLiteral("mnuCADLayouts"));
    mnuCADLayoutsGroup = new QActionGroup(mnuCADLayouts);
    mnuCADLayoutsGroup->setExclusive(true);
    QObject::connect(mnuCADLayouts, &QMenu::aboutToShow, this, [this] { mnuCADLayoutsPopup(); });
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
        // When the viewer already holds this pqft_CAD2 file, only the page changes and nothing is
        // read again. The names are compared without regard to case.
        if (kind == pqft_CAD2 && DXFViewer->DrawingLoaded() &&
            DXFViewer->FullFileName().toLower() == LoadName.toLower()) {
            SelectLayout(LoadPage);
            setUseAutoScale(true);
            return true;
        }
        {
            // Size changes are ignored while the drawing is exchanged and its layout selected. The
            // scope ends before the display settings are applied, and the early returns inside it
            // restore the flag too.
            const IgnoreFlag ignore(fIgnoreSizeChange);
            // Only a reload of a listed drawing uses the search paths stored with it. In other
            // cases they are emptied, so those of the previous drawing do not carry over.
            if (Reload && list->DrawingNo() >= 0)
                fOpenDialog->SetXRefSearchPath(list->getXRefSearchPaths(list->DrawingNo()));
            else
                fOpenDialog->SetXRefSearchPath(QString());
            if (!fOpenDialog->LoadCAD(LoadName, LoadPage, Reload))
                return false;
            // The graphic is handed over unless the dialog reports a reload and the viewer already
            // holds this very file and page. A missing paint box and a missing graphic both end
            // the load with false.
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
            // This comes before SelectLayout, which reads the combo box items and fLayoutsShown
            // that are set here.
            FillCADLayouts(kind);
            SelectLayout(LoadPage);
            DXFViewer->setFullFileName(LoadName);
        }
        list->setFirstOpen(false);
        // The drawing's own display choices, kept in its entry.
        ApplyCADDisplay();
        // Hatches can be switched only for a file with the extension dwg. For the others
        // SetHatches turns them on in the viewer.
        SetHatches(QFileInfo(LoadName).suffix().compare(QLatin1String("dwg"), Qt::CaseInsensitive) == 0,
                   QMRDrawListOS1->EnableHatches());
        ShowDrawingName(LoadName, LoadPage, tv_CAD);
        // The paths the dialog ended up with go back into the entry as one string joined by
        // semicolons, the form that a later reload passes to the dialog.
        if (list->DrawingNo() >= 0)
            list->setXRefSearchPaths(list->DrawingNo(), fOpenDialog->XRefSearchPath().join(QLatin1Char(';')));
        // The grid spans the picture's corners, so the rectangle is read only after the layout has
        // been selected.
        const TRect r = DXFViewer->PictureRect();
        QMRDrawListOS1->setGridStart(MakeRealPoint(r.Left, r.Top));
        QMRDrawListOS1->setGridEnd(MakeRealPoint(r.Right, r.Bottom));
        UpdateCADLayers();
        return true;
    } catch (const std::exception&) {
        // An exception anywhere in the load is reported as a plain false, so the caller sees no
        // difference from a file that could not be read.
        return false;
    }
}

void TfrmAdvOSTakeoffMulti::FillCADLayouts(TpqFileType Kind)
{
    const QSignalBlocker block(cmbLayouts);
    cmbLayouts->clear();
    // actions() returns a list of its own, so entries can be removed from the menu and deleted
    // while the loop runs.
    for (QAction* a : mnuCADLayouts->actions()) {
        mnuCADLayoutsGroup->removeAction(a);
        mnuCADLayouts->removeAction(a);
        delete a;
    }
    const cad::Drawing* d = DXFViewer->CADImage();
    // With no drawing in the viewer the loop does not start, and the combo box and menu stay
    // empty.
    for (int i = 0; d && i < DXFViewer->LayoutCount(); ++i) {
        const cad::Layout* l = DXFViewer->getLayouts(i);
        if (!l || !LayoutHasEntities(*d, *l))
            continue;
        // The item data keeps the viewer's index, since skipped layouts shift the positions. If
        // layout 1 of 0, 1 and 2 is empty, positions 0 and 1 carry the data 0 and 2, while the
        // menu actions carry the positions 0 and 1.
        cmbLayouts->addItem(l->name, i);
        QAction* item = mnuCADLayouts->addAction(l->name);
        item->setCheckable(true);
        item->setData(cmbLayouts->count() - 1);
        mnuCADLayoutsGroup->addAction(item);
        QObject::connect(item, &QAction::triggered, this, [this, item] { mnuCADLayoutClick(item->data().toInt()); });
    }
    // DWF pages are chosen by page number: no layout combo box.
    fLayoutsShown = Kind != pqft_CAD2;
    // A widget in a QToolBar is shown and hidden through the action that wraps it, so that action
    // is looked up first.
    for (QAction* a : atbCAD->actions())
        if (atbCAD->widgetForAction(a) == cmbLayouts)
            a->setVisible(fLayoutsShown);
}

void TfrmAdvOSTakeoffMulti::SelectLayout(int Page)
{
    // Read before the index is set, because the rotation step at the end depends on whether the
    // item changed. After FillCADLayouts this is 0 if there are items, as the first one added
    // becomes current.
    const int previous = cmbLayouts->currentIndex();
    int item = -1;
    if (!fLayoutsShown) {
        // Pages count from 1 and items from 0, so page 3 is item 2.
        item = Page - 1;
    } else {
        // A stored index of -1 means that the entry has no layout yet, and only then is the
        // dialog's default layout looked up.
        item = QMRDrawListOS1->LayoutIndex();
        if (item == -1 && fOpenDialog) {
            // The open dialog names a layout of the drawing; the combo box
            // lists only the layouts that hold entities.
            const int found = cmbLayouts->findData(fOpenDialog->DefaultLayout());
            item = found >= 0 ? found : 0;
        }
    }
    // A position outside the list, for instance one stored when the drawing had more layouts,
    // falls back to the first item. With no items the method leaves the viewer as it is.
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
    // Another page chosen by number starts unrotated and then gets the rotation kept in the entry,
    // so the turn of the previous page is not added to it.
    if (item != previous && !fLayoutsShown) {
        DXFViewer->setRotation(0);
        if (QMRDrawListOS1->Rotation() != 0)
            DXFViewer->doRotate(QMRDrawListOS1->Rotation(), 0xFFFFFF);
    }
}

void TfrmAdvOSTakeoffMulti::cmbLayoutsChange(int Index)
{
    if (Index < 0 || Index >= cmbLayouts->count() || !cmbLayouts->itemData(Index).isValid())
        return;
    // Index is a combo box position. The viewer needs its own layout index from the item data,
    // while the entry stores the position, which is what SelectLayout expects.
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
        // Setting the index in code does not send activated, so the change of layout is made by
        // the direct call below.
        const QSignalBlocker block(cmbLayouts);
        cmbLayouts->setCurrentIndex(Tag);
    }
    cmbLayoutsChange(Tag);
}

void TfrmAdvOSTakeoffMulti::mnuCADLayoutsPopup()
{
    // A choice in the combo box does not touch the menu, so the check marks are set from the
    // current position each time the menu opens.
    const QList<QAction*> items = mnuCADLayouts->actions();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == cmbLayouts->currentIndex());
}

// ---------------------------------------------------------------------------
// CAD display
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::CreateCADMenu()
{
    // Each pair shares one handler, which tells its two actions apart by whether the tag is odd:
    // 1001 switches the property on and 1000 switches it off.
    const struct {
        TAction* action;
        int tag;
        void (TfrmAdvOSTakeoffMulti::*handler)(int);
    } pairs[] = {
        {actCADColor, 1001, &TfrmAdvOSTakeoffMulti::actCADColorExecute},
        {actCADMono, 1000, &TfrmAdvOSTakeoffMulti::actCADColorExecute},
        {ACTCADThickLines, 1001, &TfrmAdvOSTakeoffMulti::actCADThickLinesExecute},
        {actCADThinLines, 1000, &TfrmAdvOSTakeoffMulti::actCADThickLinesExecute},
        {actCADBonW, 1001, &TfrmAdvOSTakeoffMulti::actCADBonWExecute},
        {actCADWonB, 1000, &TfrmAdvOSTakeoffMulti::actCADBonWExecute},
    };
    mnuCAD = new QMenu(QStringLiteral("CAD"), this);
    mnuCAD->setObjectName(QStringLiteral("mnuCAD"));
    for (const auto& p : pairs) {
        p.action->setTag(p.tag);
        p.action->setCheckable(true);
        // The connection outlives this local table, so the handler and the action are copied for
        // the lambda instead of capturing p.
        const auto handler = p.handler;
        TAction* a = p.action;
        QObject::connect(a, &QAction::triggered, this, [this, a, handler] { (this->*handler)(a->Tag()); });
        mnuCAD->addAction(a);
        // The action tagged 1000 is the second of its pair, so the separator closes the group.
        if (p.tag == 1000)
            mnuCAD->addSeparator();
    }
    // setChecked does not send triggered, so these starting marks run no handler and leave the
    // viewer and the entry alone.
    actCADColor->setChecked(true);
    ACTCADThickLines->setChecked(true);
    actCADBonW->setChecked(true);
    actCADShowHatches = alMain->AddAction(QStringLiteral("Show Hatches"), 0);
    actCADShowHatches->setObjectName(QStringLiteral("actCADShowHatches"));
    actCADShowHatches->setCheckable(true);
    actCADShowHatches->setEnabled(false);
    addAction(actCADShowHatches);
    QObject::connect(actCADShowHatches, &QAction::triggered, this, [this] { actCADShowHatchesExecute(); });
    mnuCAD->addAction(actCADShowHatches);
    mnuCADExternalReferences = mnuCAD->addAction(QStringLiteral("External References..."));
    mnuCADExternalReferences->setObjectName(QStringLiteral("mnuCADExternalReferences"));
    mnuCADExternalReferences->setEnabled(false);
    mnuCAD->addSeparator();
    mnuCAD->addMenu(mnuCADLayouts);
    QObject::connect(mnuCAD, &QMenu::aboutToShow, this, [this] { mnuCADPopup(); });
    // The CAD menu goes in front of the Drawing menu. If there is no such menu, it is not added to
    // apmMain.
    if (mnuDrawing)
        apmMain->insertMenu(mnuDrawing->menuAction(), mnuCAD);
}

void TfrmAdvOSTakeoffMulti::actCADColorExecute(int Tag)
{
    RubberBandOff();
    const bool color = Tag % 2 == 1;
    // Both marks are set each time, because a click toggles a checkable action by itself: clicking
    // the one already checked would otherwise leave neither checked.
    actCADColor->setChecked(color);
    actCADMono->setChecked(!color);
    DXFViewer->setDisplayColor(color);
    QMRDrawListOS1->setShowColors(color);
}

void TfrmAdvOSTakeoffMulti::actCADThickLinesExecute(int Tag)
{
    RubberBandOff();
    const bool thick = Tag % 2 == 1;
    ACTCADThickLines->setChecked(thick);
    actCADThinLines->setChecked(!thick);
    DXFViewer->setDisplayWeighted(thick);
    QMRDrawListOS1->setShowThickLines(thick);
}

void TfrmAdvOSTakeoffMulti::actCADBonWExecute(int Tag)
{
    RubberBandOff();
    const bool white = Tag % 2 == 1;
    actCADBonW->setChecked(white);
    actCADWonB->setChecked(!white);
    // Painting is held back while the background changes. The catch block lifts the hold before
    // passing the exception on, so the viewer cannot stay blocked.
    DXFViewer->setPaintInhibit(true);
    try {
        DXFViewer->setDisplayWhiteBackground(white);
    } catch (...) {
        DXFViewer->setPaintInhibit(false);
        throw;
    }
    DXFViewer->setPaintInhibit(false);
    // Reached only if the viewer took the change, so after an exception the entry keeps its old
    // value.
    QMRDrawListOS1->setWhiteBackground(white);
}

void TfrmAdvOSTakeoffMulti::ApplyCADDisplay()
{
    // The entry's settings go through the same handlers as the menu, which brings check marks and
    // viewer into line. The handlers write the same values back to the entry.
    actCADColorExecute(QMRDrawListOS1->ShowColors() ? 1001 : 1000);
    actCADThickLinesExecute(QMRDrawListOS1->ShowThickLines() ? 1001 : 1000);
    actCADBonWExecute(QMRDrawListOS1->WhiteBackground() ? 1001 : 1000);
}

void TfrmAdvOSTakeoffMulti::actCADShowHatchesExecute()
{
    // The action's check has already flipped: the state before it decides.
    SetHatches(true, actCADShowHatches->isChecked());
}

void TfrmAdvOSTakeoffMulti::SetHatches(bool Enabled, bool Show)
{
    actCADShowHatches->setEnabled(Enabled);
    actCADShowHatches->setChecked(Show);
    // When hatches cannot be switched, the viewer draws them whatever Show says. The next line
    // stores the state the viewer reports, not the argument.
    DXFViewer->setEnableHatches(Enabled ? Show : true);
    QMRDrawListOS1->setEnableHatches(DXFViewer->EnableHatches());
    // The caption names what the next click will do: while hatches are shown it reads "Hide
    // Hatches".
    const QString caption = Show ? QStringLiteral("Hide Hatches") : QStringLiteral("Show Hatches");
    actCADShowHatches->setText(caption);
    actCADShowHatches->setToolTip(caption);
}

void TfrmAdvOSTakeoffMulti::mnuCADPopup()
{
    // The menu follows the list's current drawing each time it opens: references and hatches need
    // the extension dwg in any case, and the layout submenu is hidden for pqft_CAD2 files, whose
    // pages are chosen by number.
    const QString file = QMRDrawListOS1->FullDrawingFileName();
    const bool dwg = QFileInfo(file).suffix().compare(QLatin1String("dwg"), Qt::CaseInsensitive) == 0;
    mnuCADLayouts->menuAction()->setVisible(GetFileTypeFromExt(file) != pqft_CAD2);
    mnuCADExternalReferences->setEnabled(dwg);
    actCADShowHatches->setEnabled(dwg);
}
