/*
 * Fills a grid with one row for each entry of FOCGArray and turns clicks and the four buttons into
 * layer changes on the viewer. FormShow calls FillGrid, which sorts the rows, so the handlers go
 * from a grid row through MapIndex back to its entry, and from there to the layer number or, for
 * PDF, to the OCG. After a change the state is read back from the viewer, and both the flag string
 * and the cell image are set from that answer. The handlers finish with redraw(), which raises
 * OnRedrawControl.
 */
#include "drawings/ui/layers_dialog.h"

#include "drawings/ui/layer_grid.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>

using namespace layergrid;

namespace {

// PDF painting off for one change; the page renders once when it ends.
struct PaintOff {
    // A QPointer turns null when the viewer is destroyed, so the destructor does not touch a
    // viewer that died inside the scope.
    QPointer<TQMRAdvVectorViewer> viewer;
    // The earlier value is put back rather than false, so a caller that had already switched
    // painting off keeps it off.
    bool was;
    explicit PaintOff(TQMRAdvVectorViewer* v) : viewer(v), was(v->PDFPaintInhibit()) { v->setPDFPaintInhibit(true); }
    ~PaintOff()
    {
        if (viewer)
            viewer->setPDFPaintInhibit(was);
    }
};

// Brackets a run of changes so that BeginUpdate and EndUpdate stay paired on an early exit or an
// exception too.
struct Update {
    QPointer<TQMRCustomViewer> viewer;
    explicit Update(TQMRCustomViewer* v) : viewer(v) { v->BeginUpdate(); }
    ~Update()
    {
        if (viewer)
            viewer->EndUpdate();
    }
};

} // namespace

TfrmAdvLayers_II::TfrmAdvLayers_II(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("frmAdvLayers_II"));
    SetDialogCaption(QStringLiteral("Layers"));
    setBorderStyle(bsSizeable);
    setMinimumSize(382, 305);
    PosSaver->setDefaultWidth(330);
    PosSaver->setDefaultHeight(305);
    LoadLayerImages(ImageList);
    const int h = ImageList.Height();

    asgLayers = new QTableWidget(pnlDlgMain);
    asgLayers->setObjectName(QStringLiteral("asgLayers"));
    SetupGrid(asgLayers, h);
    asgLayers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(asgLayers, &QTableWidget::cellClicked, this, [this](int r, int c) { GridClick(r, c); });

    // Takes the pointer by reference because it fills the member itself. The size is copied from
    // btnOK; the positions come later, from pnlButtonsResize.
    auto makeButton = [&](TQMRAdvGlowButton*& b, const char* name, const char* text, int image) {
        b = new TQMRAdvGlowButton(pnlButtons);
        b->setObjectName(QLatin1String(name));
        b->setText(QLatin1String(text));
        b->setIcon(QIcon(QPixmap::fromImage(ImageList.Image(image))));
        b->resize(btnOK->width(), btnOK->height());
    };
    makeButton(btnShow, "btnShow", "Show All", imgBulbOn);
    makeButton(btnHide, "btnHide", "Hide All", imgBulbOff);
    makeButton(btnThaw, "btnThaw", "Thaw All", imgThawed);
    makeButton(btnFreeze, "btnFreeze", "Freeze All", imgFrozen);
    connect(btnShow, &QPushButton::clicked, this, [this] { ShowAll(true); });
    connect(btnHide, &QPushButton::clicked, this, [this] { ShowAll(false); });
    connect(btnFreeze, &QPushButton::clicked, this, [this] { FreezeAll(true); });
    connect(btnThaw, &QPushButton::clicked, this, [this] { FreezeAll(false); });
    resize(382, 305);
    AlignPanels();
    pnlButtonsResize();
}

TfrmAdvLayers_II::~TfrmAdvLayers_II() = default;

// Needs both the CAD flag and a viewer of the matching class. A mismatch, or a viewer already
// destroyed, gives null, which the callers take as nothing to do.
TQMRAdvDXFViewer* TfrmAdvLayers_II::cadViewer() const
{
    return FIsCAD ? qobject_cast<TQMRAdvDXFViewer*>(FViewer.data()) : nullptr;
}

TQMRAdvVectorViewer* TfrmAdvLayers_II::pdfViewer() const
{
    return FIsCAD ? nullptr : qobject_cast<TQMRAdvVectorViewer*>(FViewer.data());
}

void TfrmAdvLayers_II::AlignPanels()
{
    TdlgAdvBasePanelNP::AlignPanels();
    // Lets a layout run before the constructor has created the grid.
    if (!asgLayers)
        return;
    asgLayers->setGeometry(pnlDlgMain->rect().adjusted(8, 8, -8, -8));
    if (asgLayers->columnCount() > 0) {
        // FLongestText is the name with the most characters, found by FillGrid; it is measured
        // here so that the width follows the grid's current font.
        const int textWidth = QFontMetrics(asgLayers->font()).horizontalAdvance(FLongestText) + 8;
        SizeNameColumn(asgLayers, FIsCAD, textWidth);
    }
}

void TfrmAdvLayers_II::pnlButtonsResize()
{
    TdlgAdvBasePanelNP::pnlButtonsResize();
    if (!btnShow)
        return;
    // The column is stacked from the bottom up, each button placed from the one below it. With a
    // panel 300 high and buttons 25 high, Hide is at y 267, Show at 238, Freeze at 205 and Thaw at
    // 176.
    const int x = btnOK->x();
    const int bottom = pnlButtons->height();
    btnHide->move(x, bottom - 8 - btnHide->height());
    btnShow->move(x, btnHide->y() - 4 - btnShow->height());
    btnFreeze->move(x, btnShow->y() - 8 - btnFreeze->height());
    btnThaw->move(x, btnFreeze->y() - 4 - btnThaw->height());
}

void TfrmAdvLayers_II::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    FillGrid();
    pnlButtonsResize();
}

void TfrmAdvLayers_II::FillGrid()
{
    btnFreeze->setVisible(FIsCAD);
    btnThaw->setVisible(FIsCAD);
    SetColumns(asgLayers, FIsCAD);
    asgLayers->setRowCount(int(FOCGArray.size()));
    FLongestText.clear();
    TQMRAdvDXFViewer* cad = cadViewer();
    for (int r = 0; r < int(FOCGArray.size()); ++r) {
        const int L = FOCGArray[std::size_t(r)].Layer;
        const QString name = FViewer ? FViewer->getLayerName(L) : QString();
        if (name.size() > FLongestText.size())
            FLongestText = name;
        // Row and map index are both r until the sort below. Visibility is read from
        // FLayersVisible, with true as the default, while the frozen state comes straight from the
        // viewer.
        SetRow(asgLayers, ImageList, FIsCAD, r, r, name, FViewer ? FViewer->getLayerColor(L) : 0,
               Flag(FLayersVisible, L, true), cad && cad->getIsFrozen(L));
    }
    SortByName(asgLayers, FIsCAD);
    // Has to follow the loop, because the width of the name column depends on FLongestText.
    AlignPanels();
}

// Grid rows are in name order and FOCGArray is not, so ARow cannot index the array directly. If
// row 0 holds entry 3 after the sort, the answer is FOCGArray[3].Layer.
int TfrmAdvLayers_II::RowLayer(int ARow) const
{
    const int i = MapIndex(asgLayers, FIsCAD, ARow);
    return i >= 0 && i < int(FOCGArray.size()) ? FOCGArray[std::size_t(i)].Layer : -1;
}

// Searches from the top, so the first row wins if two entries share a layer.
int TfrmAdvLayers_II::RowOfLayer(int ALayer) const
{
    for (int r = 0; r < asgLayers->rowCount(); ++r)
        if (RowLayer(r) == ALayer)
            return r;
    return -1;
}

int TfrmAdvLayers_II::CellImage(int ARow, int ACol) const { return Image(asgLayers, ARow, ACol); }

void TfrmAdvLayers_II::setVisibleImage(int ARow, bool AVisible)
{
    SetImage(asgLayers, ImageList, ARow, 1, AVisible ? imgBulbOn : imgBulbOff);
}

void TfrmAdvLayers_II::setFrozenImage(int ARow, bool AFrozen)
{
    SetImage(asgLayers, ImageList, ARow, 2, AFrozen ? imgFrozen : imgThawed);
}

void TfrmAdvLayers_II::redraw()
{
    if (OnRedrawControl)
        OnRedrawControl(this);
}

void TfrmAdvLayers_II::GridClick(int ARow, int ACol)
{
    const int L = RowLayer(ARow);
    if (L < 0 || !FViewer)
        return;
    // Both strings are padded before SetFlag writes to them; the fill is '1' (visible) here and
    // '0' (not frozen) for the frozen string.
    PadLayerString(FLayersVisible, FViewer->LayerCount() + 1, u'1');
    if (TQMRAdvDXFViewer* cad = cadViewer()) {
        PadLayerString(FLayersFrozen, cad->LayerCount() + 1, u'0');
        // A click on the visibility image of a frozen layer changes nothing; the layer has to be
        // thawed first.
        if (ACol == 1 && !cad->getIsFrozen(L)) {
            cad->setLayerVisible(L, !cad->getLayerVisible(L));
            cad->UpdateLayout();
            SetFlag(FLayersVisible, L, cad->getLayerVisible(L));
            setVisibleImage(ARow, cad->getLayerVisible(L));
        } else if (ACol == 2) {
            cad->FreezeLayer(L, !cad->getIsFrozen(L));
            cad->UpdateLayout();
            SetFlag(FLayersFrozen, L, cad->getIsFrozen(L));
            setFrozenImage(ARow, cad->getIsFrozen(L));
        }
    } else if (TQMRAdvVectorViewer* pdf = pdfViewer(); pdf && ACol == 1) {
        // The index is in range because RowLayer has already answered a layer for this row. The
        // PDF viewer is switched by OCG, while the flag string is still indexed by layer number.
        const int ocg = FOCGArray[std::size_t(MapIndex(asgLayers, false, ARow))].OCG;
        {
            // The inner scope ends before InvalidateControl, so the earlier paint setting is back
            // when the repaint is asked for.
            PaintOff off(pdf);
            pdf->setLayerVisible(ocg, !pdf->getLayerVisible(ocg));
        }
        pdf->InvalidateControl();
        SetFlag(FLayersVisible, L, pdf->getLayerVisible(ocg));
        setVisibleImage(ARow, pdf->getLayerVisible(ocg));
    }
    redraw();
}

void TfrmAdvLayers_II::ShowAll(bool AShow)
{
    if (!FViewer)
        return;
    PadLayerString(FLayersVisible, FViewer->LayerCount() + 1, u'1');
    if (TQMRAdvDXFViewer* cad = cadViewer()) {
        {
            Update update(cad);
            const bool was = cad->LayerChangeInhibit();
            cad->setLayerChangeInhibit(true);
            // Declared after update and so destroyed before it: the inhibit flag is back to its
            // old value when EndUpdate runs.
            struct Restore {
                TQMRAdvDXFViewer* v;
                bool was;
                ~Restore() { v->setLayerChangeInhibit(was); }
            } restore{cad, was};
            for (int r = 0; r < asgLayers->rowCount(); ++r) {
                const int L = RowLayer(r);
                if (cad->getIsFrozen(L))
                    continue;
                cad->setLayerVisible(L, AShow);
                SetFlag(FLayersVisible, L, cad->getLayerVisible(L));
                setVisibleImage(r, cad->getLayerVisible(L));
            }
        }
        cad->UpdateLayout();
    } else if (TQMRAdvVectorViewer* pdf = pdfViewer()) {
        {
            PaintOff off(pdf);
            for (int r = 0; r < asgLayers->rowCount(); ++r) {
                // Valid for every row, since FillGrid makes exactly one row for each entry of
                // FOCGArray.
                const int ocg = FOCGArray[std::size_t(MapIndex(asgLayers, false, r))].OCG;
                pdf->setLayerVisible(ocg, AShow);
                SetFlag(FLayersVisible, RowLayer(r), pdf->getLayerVisible(ocg));
                setVisibleImage(r, pdf->getLayerVisible(ocg));
            }
        }
        pdf->InvalidateControl();
    }
    if (asgLayers->rowCount() > 0)
        asgLayers->setCurrentCell(0, NameColumn(FIsCAD));
    redraw();
}

void TfrmAdvLayers_II::FreezeAll(bool AFreeze)
{
    TQMRAdvDXFViewer* cad = cadViewer();
    if (!cad)
        return;
    PadLayerString(FLayersFrozen, cad->LayerCount() + 1, u'0');
    {
        // The layout is updated inside this scope, so EndUpdate comes after all rows are frozen or
        // thawed and the layout is current.
        Update update(cad);
        for (int r = 0; r < asgLayers->rowCount(); ++r) {
            const int L = RowLayer(r);
            cad->FreezeLayer(L, AFreeze);
            SetFlag(FLayersFrozen, L, cad->getIsFrozen(L));
            setFrozenImage(r, cad->getIsFrozen(L));
        }
        cad->UpdateLayout();
    }
    if (asgLayers->rowCount() > 0)
        asgLayers->setCurrentCell(0, NameColumn(FIsCAD));
    redraw();
}

void TfrmAdvLayers_II::done(int r)
{
    TdlgAdvBasePanelNP::done(r);
    // The map and the rows go only once the dialog is really hidden. The two flag strings are
    // kept, because the caller reads them after the dialog has closed.
    if (!isVisible()) {
        FOCGArray.clear();
        asgLayers->setRowCount(0);
    }
}
