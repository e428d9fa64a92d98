/*
 * Lists the layers of the current CAD or PDF drawing and lets the user show, hide, freeze and thaw
 * them. HandleCADLayers and HandlePDFLayers build the grid together with OCGArray, which links a
 * row to its layer; clicks and the operations by layer number then work on those rows. Changes
 * mostly run through applyCAD, applyPDF and freezeCAD, which set the viewer, read its state back
 * and copy that to the cell and the layer string. The panel asks the owner for these strings and
 * returns them through callbacks. Batches run inside bracket objects that hold back the viewer's
 * updates until the end.
 */
#include "drawings/ui/layer_panel.h"

#include "drawings/ui/layers_dialog.h"
#include "platform/core/numbers.h"
#include "platform/ui/cursors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace layergrid;

namespace {

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The hourglass while an operation runs; the cursor before comes back.
class HourGlass {
public:
    // The brackets nest: sbShowClick and ShowClick each hold one, the inner one puts the hourglass
    // back and the outer one the user's cursor.
    HourGlass() : fSaved(platform::ScreenCursor()) { platform::setScreenCursor(platform::crHourGlass); }
    ~HourGlass() { platform::setScreenCursor(fSaved); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

private:
    int fSaved;
};

// Pairs BeginUpdate with EndUpdate on each way out of a scope. The viewer must not be null at the
// start; if it is destroyed meanwhile, the QPointer turns null and EndUpdate is skipped.
class UpdateBracket {
public:
    explicit UpdateBracket(TQMRCustomViewer* v) : fViewer(v) { fViewer->BeginUpdate(); }
    ~UpdateBracket()
    {
        if (fViewer)
            fViewer->EndUpdate();
    }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    QPointer<TQMRCustomViewer> fViewer;
};

// The CAD viewer's layer-change inhibit: one layout update when it ends.
class InhibitBracket {
public:
    explicit InhibitBracket(TQMRAdvDXFViewer* v) : fViewer(v), fWas(v->LayerChangeInhibit())
    {
        fViewer->setLayerChangeInhibit(true);
    }
    ~InhibitBracket()
    {
        // Restores the earlier value instead of false, so that an inner bracket does not end the
        // inhibit of an outer one.
        if (fViewer)
            fViewer->setLayerChangeInhibit(fWas);
    }
    InhibitBracket(const InhibitBracket&) = delete;
    InhibitBracket& operator=(const InhibitBracket&) = delete;

private:
    QPointer<TQMRAdvDXFViewer> fViewer;
    bool fWas;
};

// PDF painting off for a batch of visibility changes: one render at the end.
class PaintOffBracket {
public:
    explicit PaintOffBracket(TQMRAdvVectorViewer* v) : fViewer(v), fWas(v->PDFPaintInhibit())
    {
        fViewer->setPDFPaintInhibit(true);
    }
    ~PaintOffBracket()
    {
        // As with the layer-change inhibit, the earlier value comes back, so nested use keeps
        // painting off until the outermost bracket ends.
        if (fViewer)
            fViewer->setPDFPaintInhibit(fWas);
    }
    PaintOffBracket(const PaintOffBracket&) = delete;
    PaintOffBracket& operator=(const PaintOffBracket&) = delete;

private:
    QPointer<TQMRAdvVectorViewer> fViewer;
    bool fWas;
};

} // namespace

TQMRLayerPanel_II::TQMRLayerPanel_II(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LayerPanel"));
    LoadLayerImages(ilLayers);
    // The image height after scaling to the screen's dpi; the caption, the buttons and the grid
    // rows all take their size from it.
    const int h = ilLayers.Height();
    resize(80, 300);
    setMinimumWidth(80);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlCaption = new QWidget(this);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption->setFixedHeight(h + 2);
    Label1 = new TQMRAdvLabel(pnlCaption);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Layers"));
    Label1->move(3, 0);
    sbClosePanel = new TQMRAdvGlowButton(pnlCaption);
    sbClosePanel->setObjectName(QStringLiteral("sbClosePanel"));
    sbClosePanel->setToolTip(QStringLiteral("Close Layer Panel"));
    sbClosePanel->setIcon(QIcon(QPixmap::fromImage(ilLayers.Image(imgClosePanel))));
    sbClosePanel->setFixedSize(h + 2, h + 2);
    auto* captionLayout = new QHBoxLayout(pnlCaption);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->addStretch(1);
    captionLayout->addWidget(sbClosePanel);
    layout->addWidget(pnlCaption);

    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setFixedHeight(h + 6);
    // The buttons are in no layout: they are created at x = 0, and layoutButtons gives them their
    // place.
    auto makeButton = [&](TQMRAdvGlowButton*& b, const char* name, const char* hint, int image) {
        b = new TQMRAdvGlowButton(pnlButtons);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(hint));
        b->setIcon(QIcon(QPixmap::fromImage(ilLayers.Image(image))));
        b->setIconSize(QSize(h, h));
        b->setFixedSize(h + 2, h + 2);
        b->move(0, 2);
    };
    makeButton(sbShow, "sbShow", "Show All Layers", imgBulbOn);
    makeButton(sbHide, "sbHide", "Hide All Layers", imgBulbOff);
    makeButton(sbFreeze, "sbFreeze", "Freeze All Layers", imgFrozen);
    makeButton(sbThaw, "sbThaw", "Thaw All Layers", imgThawed);
    layout->addWidget(pnlButtons);

    pnlNoLayers = new QWidget(this);
    pnlNoLayers->setObjectName(QStringLiteral("pnlNoLayers"));
    Label2 = new TQMRAdvLabel(pnlNoLayers);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("This drawing has no usable layers"));
    Label2->setWordWrap(true);
    Label2->move(8, 16);
    layout->addWidget(pnlNoLayers, 1);
    pnlNoLayers->hide();

    asgLayers = new QTableWidget(this);
    asgLayers->setObjectName(QStringLiteral("asgLayers"));
    SetupGrid(asgLayers, h);
    // No viewer is set yet, so the CAD columns are only a start; setViewer sets the columns for
    // the real viewer kind.
    SetColumns(asgLayers, true);
    layout->addWidget(asgLayers, 1);
    // The grid and the "no usable layers" page both start hidden, until showList picks one of
    // them.
    asgLayers->hide();

    connect(sbShow, &QPushButton::clicked, this, [this] { sbShowClick(); });
    connect(sbHide, &QPushButton::clicked, this, [this] { sbHideClick(); });
    connect(sbFreeze, &QPushButton::clicked, this, [this] { sbFreezeClick(); });
    connect(sbThaw, &QPushButton::clicked, this, [this] { sbThawClick(); });
    connect(sbClosePanel, &QPushButton::clicked, this, [this] { sbClosePanelClick(); });
    connect(asgLayers, &QTableWidget::cellClicked, this, [this](int r, int c) { GridClick(r, c); });
    // Mouse presses in a table arrive at its viewport, so the filter has to sit there and not on
    // the table itself.
    for (QObject* o : {static_cast<QObject*>(pnlCaption), static_cast<QObject*>(Label1),
                       static_cast<QObject*>(Label2), static_cast<QObject*>(asgLayers->viewport()),
                       static_cast<QObject*>(pnlButtons)})
        o->installEventFilter(this);
    layoutButtons();
}

TQMRLayerPanel_II::~TQMRLayerPanel_II() = default;

// --- small helpers ------------------------------------------------------------------------

bool TQMRLayerPanel_II::helpMode() { return platform::ScreenCursor() == platform::crHelp; }

// Returns true when the click was used up by help mode, even with no OnHelpClick set. Help mode is
// recognised by the screen cursor alone, so handlers must call this before they create an
// HourGlass, which replaces that cursor.
bool TQMRLayerPanel_II::answerHelp()
{
    if (!helpMode())
        return false;
    if (OnHelpClick)
        OnHelpClick(this);
    return true;
}

bool TQMRLayerPanel_II::isCAD() const { return cadViewer() != nullptr; }

// The cast gives null for no viewer and for a viewer of another class. With a viewer that is
// neither CAD nor PDF, both this and pdfViewer return null, and the panel treats it as not CAD.
TQMRAdvDXFViewer* TQMRLayerPanel_II::cadViewer() const { return qobject_cast<TQMRAdvDXFViewer*>(fViewer.data()); }

TQMRAdvVectorViewer* TQMRLayerPanel_II::pdfViewer() const
{
    return qobject_cast<TQMRAdvVectorViewer*>(fViewer.data());
}

int TQMRLayerPanel_II::layerCount() const { return fViewer ? fViewer->LayerCount() : 0; }

int TQMRLayerPanel_II::NameColumn() const { return layergrid::NameColumn(isCAD()); }

TOCGArrayEntry TQMRLayerPanel_II::RowEntry(int ARow) const
{
    // A row number must not index OCGArray directly, because sorting moves the rows but not the
    // array. Example: if the layer added third sorts to the top, row 0 carries map index 2 and the
    // result is OCGArray[2].
    const int i = MapIndex(asgLayers, isCAD(), ARow);
    if (i < 0 || i >= int(OCGArray.size()))
        return TOCGArrayEntry{-1, -1};
    return OCGArray[std::size_t(i)];
}

int TQMRLayerPanel_II::RowOfLayer(int ALayer) const
{
    // Searches in display order and returns the first match, so the result holds only until the
    // list is sorted or built again.
    for (int r = 0; r < asgLayers->rowCount(); ++r)
        if (RowEntry(r).Layer == ALayer)
            return r;
    return -1;
}

int TQMRLayerPanel_II::CellImage(int ARow, int ACol) const { return Image(asgLayers, ARow, ACol); }

void TQMRLayerPanel_II::setCellImage(int ARow, int ACol, int AImage) { SetImage(asgLayers, ilLayers, ARow, ACol, AImage); }

void TQMRLayerPanel_II::SelectRow(int ARow)
{
    // A row outside the list selects the first row. Callers rely on this when they pass the -1 of
    // a layer that has no row.
    if (asgLayers->rowCount() == 0)
        return;
    if (ARow < 0 || ARow >= asgLayers->rowCount())
        ARow = 0;
    asgLayers->setCurrentCell(ARow, NameColumn());
}

QString TQMRLayerPanel_II::fetchVisibility()
{
    QString s;
    if (OnGetLayerVisibility)
        OnGetLayerVisibility(s, this);
    // A layer the owner's string does not reach counts as visible, and with no callback that is
    // the case for all of them. The length is one more than the layer count: with 3 layers, "10"
    // becomes "1011".
    PadLayerString(s, layerCount() + 1, u'1');
    return s;
}

QString TQMRLayerPanel_II::fetchFrozen()
{
    QString s;
    if (OnGetLayerFreeze)
        OnGetLayerFreeze(s, this);
    // Padded with '0', so a layer that the owner does not mention counts as thawed.
    PadLayerString(s, layerCount() + 1, u'0');
    return s;
}

// --- properties -----------------------------------------------------------------------------

void TQMRLayerPanel_II::setViewer(TQMRCustomViewer* Value)
{
    // Null is ignored: the panel keeps the viewer it had.
    if (!Value)
        return;
    // Must come first, because isCAD, and through it layoutButtons, looks at fViewer.
    fViewer = Value;
    const bool cad = isCAD();
    sbFreeze->setVisible(cad);
    sbThaw->setVisible(cad);
    asgLayers->clearContents();
    // The two viewer kinds have different column counts, so the rows are dropped here. OCGArray
    // keeps its old entries until Clear, which is why the Handle methods call Clear right after
    // this.
    SetColumns(asgLayers, cad);
    layoutButtons();
}

void TQMRLayerPanel_II::setHideEmptyLayers(bool Value)
{
    TQMRAdvDXFViewer* cad = cadViewer();
    // With a viewer that is not CAD the value is not even stored, so the property stays as it was.
    if (!cad || Value == fHideEmptyLayers)
        return;
    fHideEmptyLayers = Value;
    HourGlass wait;
    // Rebuilds the list from the owner's visibility. The string changed by the rebuild is not sent
    // back, so the empty layers hidden here keep their old character at the owner.
    QString s = fetchVisibility();
    HandleCADLayers(cad, s, false, false);
}

void TQMRLayerPanel_II::setPanelStyler(platform::PanelStyler* Value)
{
    FPanelStyler = Value;
    // Null is stored too, but the strips keep the colours they last had.
    if (!Value)
        return;
    for (QWidget* strip : {pnlCaption, pnlButtons}) {
        strip->setAutoFillBackground(true);
        QPalette p = strip->palette();
        p.setColor(QPalette::Window, platform::ColorToQColor(Value->SettingsColor()));
        strip->setPalette(p);
    }
}

void TQMRLayerPanel_II::SetComponentStyle(TTMSStyle AStyle)
{
    fStyle = AStyle;
    for (TQMRAdvGlowButton* b : findChildren<TQMRAdvGlowButton*>())
        b->SetComponentStyle(AStyle);
    switch (AStyle) {
    // The three greys have equal colour parts, so the byte order of a TColor makes no difference
    // here.
    case tsOffice2016White: Label1->setFontColor(0x505050); break;
    case tsOffice2016Gray: Label1->setFontColor(0x424242); break;
    case tsOffice2016Black: Label1->setFontColor(0xA6A6A6); break;
    default: Label1->setFontColor(platform::clWindowText); break;
    }
    QPalette p = palette();
    p.setColor(QPalette::Window, platform::ColorToQColor(platform::StylePalette(AStyle).Panel));
    setPalette(p);
}

void TQMRLayerPanel_II::SetStyle(TAdvQMRStyle AStyle)
{
    // Maps the style number to a palette number: 1 and 2 change places, numbers above 26 become
    // 20, and the others stay. So 1 gives 2, 5 gives 5 and 30 gives 20.
    int s = int(AStyle);
    if (s == 1)
        s = 2;
    else if (s == 2)
        s = 1;
    else if (s == 20 || s > 26)
        s = 20;
    fGridStyle = s;
    const platform::UIStylePalette colours = platform::StylePalette(s);
    QPalette p = asgLayers->palette();
    p.setColor(QPalette::Base, platform::ColorToQColor(colours.Window));
    p.setColor(QPalette::Text, platform::ColorToQColor(colours.WindowText));
    asgLayers->setPalette(p);
    asgLayers->viewport()->update();
}

// Places the buttons around the middle of the strip. They are h + 2 wide, so the space left over
// is W - 4 * h - 8 for four of them and W - 2 * h - 4 for two; it is shared out between the gaps,
// with 4 pixels as the upper limit.
void TQMRLayerPanel_II::layoutButtons()
{
    const int W = pnlButtons->width();
    const int h = ilLayers.Height();
    if (isCAD()) {
        // Example with h = 20: at W = 200 the gap is 4 and the buttons stand at 48, 74, 104 and
        // 130. At W = 80 the share is -8 / 5 = -1.6, rounded to -2, so they overlap by a few
        // pixels but stand at 0, 20, 38 and 58 and just fill the strip.
        const int g = int(platform::Round(std::min((W - 4 * h - 8) / 5.0, 4.0)));
        sbShow->move(W / 2 - sbShow->width() - g, sbShow->y());
        sbHide->move(sbShow->x() - g - sbHide->width(), sbHide->y());
        sbFreeze->move(sbShow->x() + sbShow->width() + 2 * g, sbFreeze->y());
        sbThaw->move(sbFreeze->x() + sbFreeze->width() + g, sbThaw->y());
    } else {
        // Only two buttons are placed here, because setViewer hides the freeze pair for other
        // viewers. Example: W = 80 and h = 20 give a gap of 4, with hide at 16 and show at 42.
        const int g = int(platform::Round(std::min((W - 2 * h - 4) / 3.0, 4.0)));
        sbShow->move(W / 2 + g / 2, sbShow->y());
        sbHide->move(sbShow->x() - g - sbHide->width(), sbHide->y());
    }
}

bool TQMRLayerPanel_II::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == pnlButtons)
        layoutButtons();
    // The viewport also changes its width when the scroll bar comes or goes, and the name column
    // has to follow.
    if (event->type() == QEvent::Resize && watched == asgLayers->viewport() && asgLayers->columnCount() > 0)
        SizeNameColumn(asgLayers, isCAD());
    // In help mode the press is swallowed, so the grid neither selects a row nor reports a click.
    // The button strip is left out because it is watched only for its size; the buttons ask
    // answerHelp in their own click handlers.
    if (event->type() == QEvent::MouseButtonPress && watched != pnlButtons && helpMode()) {
        if (OnHelpClick)
            OnHelpClick(this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- building the list ---------------------------------------------------------------------------

void TQMRLayerPanel_II::Clear()
{
    asgLayers->setRowCount(0);
    OCGArray.clear();
    FButtonCount = 0;
    // Stays set until finishList. A drawing with no rows to list never gets that far, so the panel
    // still counts as cleared then.
    fCleared = true;
}

void TQMRLayerPanel_II::setRowCount(int Rows)
{
    // With sorting on, the table could move a row as soon as its name is set, and the next cells
    // would land in the wrong row.
    asgLayers->setSortingEnabled(false);
    asgLayers->setRowCount(Rows);
    // The map gets one entry per row, and {-1, -1} marks those not filled yet.
    OCGArray.assign(std::size_t(Rows), TOCGArrayEntry{-1, -1});
    FButtonCount = Rows;
}

void TQMRLayerPanel_II::showList(bool AHasRows)
{
    asgLayers->setVisible(AHasRows);
    pnlNoLayers->setVisible(!AHasRows);
    sbShow->setEnabled(AHasRows);
    sbHide->setEnabled(AHasRows);
}

void TQMRLayerPanel_II::addRow(int ARow, const TOCGArrayEntry& AEntry, const QString& AName, TColor AColor,
                               bool AVisible, bool AFrozen)
{
    // During the fill the row number and the map index are the same, which is why ARow is passed
    // twice below. ARow must be less than the count given to setRowCount.
    OCGArray[std::size_t(ARow)] = AEntry;
    SetRow(asgLayers, ilLayers, isCAD(), ARow, ARow, AName, AColor, AVisible, AFrozen);
}

void TQMRLayerPanel_II::finishList()
{
    // Runs after the rows are in, because their number decides whether room for the scroll bar is
    // taken off.
    SizeNameColumn(asgLayers, isCAD());
    // From here on a row number no longer matches its OCGArray index, and rows must be looked up
    // through RowEntry.
    SortByName(asgLayers, isCAD());
    fCleared = false;
}

// Rebuilds the list for a CAD drawing and sets each layer's visibility in the viewer. With
// AShowHideAll the listed layers take AShow, otherwise their character in AVisibility. Example
// with empty layers hidden: of three layers, layer 1 is empty and the string is "111"; rows are
// made for layers 0 and 2, and the string comes back as "1011" if the viewer accepts the changes.
void TQMRLayerPanel_II::HandleCADLayers(TQMRAdvDXFViewer* AViewer, QString& AVisibility, bool AShowHideAll,
                                        bool AShow)
{
    if (!AViewer)
        return;
    // Needed before the rows are added, because the column layout follows from the viewer kind.
    setViewer(AViewer);
    const int count = AViewer->LayerCount();
    PadLayerString(AVisibility, count + 1, u'1');
    Clear();
    std::vector<int> listed;
    for (int L = 0; L < count; ++L)
        if (!fHideEmptyLayers || AViewer->getHasEntities(L))
            listed.push_back(L);
    setRowCount(int(listed.size()));
    showList(!listed.empty());
    // With nothing to list, the viewer's layers are left as they are.
    if (listed.empty())
        return;
    {
        UpdateBracket update(AViewer);
        // Declared after the update bracket and therefore destroyed before it: the layer inhibit
        // is lifted while the viewer is still inside BeginUpdate.
        InhibitBracket inhibit(AViewer);
        int row = 0;
        for (int L = 0; L < count; ++L) {
            if (contains(listed, L)) {
                const bool shown = AShowHideAll ? AShow : Flag(AVisibility, L, true);
                AViewer->setLayerVisible(L, shown);
                addRow(row++, TOCGArrayEntry{-1, L}, AViewer->getLayerName(L), AViewer->getLayerColor(L),
                       AViewer->getLayerVisible(L), AViewer->getIsFrozen(L));
            } else {
                // A layer left out of the list has no row to switch it with, so it is hidden
                // whatever the string says.
                AViewer->setLayerVisible(L, false);
            }
            // Takes the viewer's answer and not the requested value, for layers with and without a
            // row.
            SetFlag(AVisibility, L, AViewer->getLayerVisible(L));
        }
    }
    finishList();
}

// Rebuilds the list for one page of a PDF drawing. Two numbers are in play: the layer number finds
// the character in the string, the colour and the entities, while the OCG number is the one the
// viewer takes to read or set visibility.
void TQMRLayerPanel_II::HandlePDFLayers(TQMRAdvVectorViewer* AViewer, QString& AVisibility, bool AShow)
{
    if (!AViewer || !AViewer->VectorImage())
        return;
    setViewer(AViewer);
    Clear();
    // FPage counts from 1 and the viewer's pages from 0; a page of 0 is treated as the first page.
    const int p = std::max(0, FPage - 1);
    PadLayerString(AVisibility, AViewer->LayerCount() + 1, u'1');
    struct Row {
        int layer, ocg;
        QString name;
    };
    std::vector<Row> rows;
    const int n = AViewer->GetPageLayerCount(p);
    for (int i = 0; i < n; ++i) {
        const int layer = AViewer->GetPageLayerLayer(p, i);
        // Layers without entities get no row here, whatever fHideEmptyLayers says.
        if (AViewer->getHasEntities(layer))
            rows.push_back(Row{layer, AViewer->GetPageLayerOCG(p, i), AViewer->GetPageLayerName(p, i)});
    }
    setRowCount(int(rows.size()));
    showList(!rows.empty());
    if (rows.empty())
        return;
    std::vector<std::pair<int, bool>> changes;
    for (int r = 0; r < int(rows.size()); ++r) {
        const Row& row = rows[std::size_t(r)];
        const bool shown = Flag(AVisibility, row.layer, true);
        // Only layers whose state differs are collected, so a list that already agrees with the
        // viewer causes no visibility calls.
        if (AViewer->getLayerVisible(row.ocg) != shown)
            changes.emplace_back(row.ocg, shown);
        // The cell shows the wanted state from the string, since the viewer is changed only
        // further down.
        addRow(r, TOCGArrayEntry{row.ocg, row.layer}, row.name, AViewer->getLayerColor(row.layer), shown, false);
    }
    finishList();
    // AShow forces the snap matrix to be rebuilt even when no layer changed.
    if (!changes.empty() || AShow) {
        {
            // The inner block ends the bracket before InvalidateControl, so painting is back in
            // its earlier state when the redraw is asked for.
            PaintOffBracket paintOff(AViewer);
            for (const auto& [ocg, shown] : changes)
                AViewer->setLayerVisible(ocg, shown);
        }
        AViewer->setSnapMatrixValid(false);
        if (OnInvalidateSnapMatrix)
            OnInvalidateSnapMatrix(this);
    }
    AViewer->InvalidateControl();
}

// Applies a visibility string, or one state for all, to the rows already listed. Unlike
// HandleCADLayers it does not build the list again, and layers without a row keep their state and
// their character.
void TQMRLayerPanel_II::UpdateCADLayers(TQMRAdvDXFViewer* AViewer, QString& AVisibility, bool AShowHideAll,
                                        bool AShow)
{
    if (!AViewer)
        return;
    PadLayerString(AVisibility, AViewer->LayerCount() + 1, u'1');
    // The string has been padded by now, so the caller gets it in full length even if nothing is
    // listed.
    if (asgLayers->rowCount() == 0 || AViewer->LayerCount() == 0)
        return;
    UpdateBracket update(AViewer);
    InhibitBracket inhibit(AViewer);
    for (int r = 0; r < asgLayers->rowCount(); ++r) {
        const int L = RowEntry(r).Layer;
        // A frozen layer is passed over: its visibility, bulb and character stay the same, also
        // for show all and hide all.
        if (L < 0 || AViewer->getIsFrozen(L))
            continue;
        applyCAD(AViewer, L, AShowHideAll ? AShow : Flag(AVisibility, L, true), AVisibility);
    }
}

// The PDF counterpart of UpdateCADLayers. It has no frozen layers to pass over, sets each listed
// row without comparing first, and asks for a redraw even when the list is empty.
void TQMRLayerPanel_II::UpdatePDFLayers(TQMRAdvVectorViewer* AViewer, QString& AVisibility, bool AShowHideAll,
                                        bool AShow)
{
    if (!AViewer || !AViewer->VectorImage())
        return;
    HourGlass wait;
    PadLayerString(AVisibility, AViewer->LayerCount() + 1, u'1');
    if (asgLayers->rowCount() > 0) {
        // Ends with the if block, so painting is restored before InvalidateControl below.
        PaintOffBracket paintOff(AViewer);
        for (int r = 0; r < asgLayers->rowCount(); ++r) {
            const int L = RowEntry(r).Layer;
            applyPDF(AViewer, r, AShowHideAll ? AShow : Flag(AVisibility, L, true), AVisibility);
        }
        AViewer->setSnapMatrixValid(false);
        if (OnInvalidateSnapMatrix)
            OnInvalidateSnapMatrix(this);
    }
    AViewer->InvalidateControl();
}

// --- one layer ------------------------------------------------------------------------------------

bool TQMRLayerPanel_II::applyCAD(TQMRAdvDXFViewer* AViewer, int ALayer, bool AVisible, QString& AVisibility)
{
    AViewer->setLayerVisible(ALayer, AVisible);
    // The viewer has the last word: bulb and string get the state it reports after the call, so
    // they cannot drift away from the drawing if it did not follow the request.
    const bool now = AViewer->getLayerVisible(ALayer);
    const int row = RowOfLayer(ALayer);
    // A layer without a row still gets its character in the string.
    if (row >= 0)
        setCellImage(row, colVisible, now ? imgBulbOn : imgBulbOff);
    SetFlag(AVisibility, ALayer, now);
    return now;
}

bool TQMRLayerPanel_II::applyPDF(TQMRAdvVectorViewer* AViewer, int ARow, bool AVisible, QString& AVisibility)
{
    // The entry's two numbers are not interchangeable. For {OCG 7, Layer 2} the viewer is asked
    // for 7, while the character at position 2 of the string is changed.
    const TOCGArrayEntry e = RowEntry(ARow);
    AViewer->setLayerVisible(e.OCG, AVisible);
    const bool now = AViewer->getLayerVisible(e.OCG);
    setCellImage(ARow, colVisible, now ? imgBulbOn : imgBulbOff);
    SetFlag(AVisibility, e.Layer, now);
    return now;
}

void TQMRLayerPanel_II::freezeCAD(TQMRAdvDXFViewer* AViewer, int ALayer, bool AFreeze, QString& AFrozen)
{
    AViewer->FreezeLayer(ALayer, AFreeze);
    // Read back as in applyCAD. This method does not call UpdateLayout; the callers do that once
    // after their last change or leave it to the inhibit bracket.
    const bool now = AViewer->getIsFrozen(ALayer);
    const int row = RowOfLayer(ALayer);
    if (row >= 0)
        setCellImage(row, colFrozen, now ? imgFrozen : imgThawed);
    SetFlag(AFrozen, ALayer, now);
}

// --- clicks ------------------------------------------------------------------------------------------

void TQMRLayerPanel_II::GridClick(int ARow, int ACol)
{
    // Must come before the HourGlass, which would replace the help cursor that it looks for.
    if (answerHelp())
        return;
    if (!fViewer || ARow < 0 || ARow >= asgLayers->rowCount())
        return;
    HourGlass wait;
    // A copy, taken before any callback runs; a callback that rebuilds the list cannot change the
    // layer this click is about.
    const TOCGArrayEntry e = RowEntry(ARow);
    TQMRAdvDXFViewer* cad = cadViewer();
    TQMRAdvVectorViewer* pdf = pdfViewer();
    if (ACol == colVisible) {
        QString s = fetchVisibility();
        bool visible = false;
        if (cad) {
            visible = cad->getLayerVisible(e.Layer);
            // The bulb of a frozen layer does not toggle. The callbacks below still run and get
            // its present state.
            if (!cad->getIsFrozen(e.Layer)) {
                visible = applyCAD(cad, e.Layer, !visible, s);
                cad->UpdateLayout();
            }
        } else if (pdf) {
            {
                PaintOffBracket paintOff(pdf);
                // The new state is the opposite of what the viewer reports, not of what the bulb
                // shows.
                visible = applyPDF(pdf, ARow, !pdf->getLayerVisible(e.OCG), s);
            }
            // A changed set of visible layers makes the old snap points out of date, so both the
            // viewer and the owner are told.
            pdf->setSnapMatrixValid(false);
            if (OnInvalidateSnapMatrix)
                OnInvalidateSnapMatrix(this);
            pdf->InvalidateControl();
        }
        if (OnUpdateLayerVisibility)
            OnUpdateLayerVisibility(s, this);
        if (OnLayerClick)
            OnLayerClick(e.Layer, visible, this);
    } else if (ACol == colFrozen && cad) {
        // The test for a CAD viewer is needed because in a PDF list the name column takes the
        // place of the frozen column.
        QString f = fetchFrozen();
        {
            // Covers the freeze and the new layout, so the viewer gets both inside one update.
            UpdateBracket update(cad);
            freezeCAD(cad, e.Layer, !cad->getIsFrozen(e.Layer), f);
            cad->UpdateLayout();
        }
        if (OnUpdateLayerFreeze)
            OnUpdateLayerFreeze(f, this);
    }
    SelectRow(ARow);
}

// Shows or hides the listed layers and hands the resulting string to the owner. It starts from the
// owner's string, so layers that have no row, and frozen CAD layers, keep the character they had.
void TQMRLayerPanel_II::ShowClick(bool AShow)
{
    if (!fViewer)
        return;
    HourGlass wait;
    QString s = fetchVisibility();
    if (TQMRAdvDXFViewer* cad = cadViewer())
        UpdateCADLayers(cad, s, true, AShow);
    else if (TQMRAdvVectorViewer* pdf = pdfViewer())
        UpdatePDFLayers(pdf, s, true, AShow);
    // Also called for a viewer that is neither CAD nor PDF; the string is then just the padded one
    // from the owner.
    if (OnUpdateLayerVisibility)
        OnUpdateLayerVisibility(s, this);
    SelectRow(0);
}

// Freezes or thaws the listed layers. Layers without a row are not touched and keep their
// character in the owner's string.
void TQMRLayerPanel_II::FreezeClick(bool AFreeze)
{
    TQMRAdvDXFViewer* cad = cadViewer();
    if (!cad)
        return;
    HourGlass wait;
    QString f = fetchFrozen();
    {
        UpdateBracket update(cad);
        if (asgLayers->rowCount() > 0) {
            {
                // The inner block lifts the inhibit before UpdateLayout runs, while the update
                // bracket stays open around both.
                InhibitBracket inhibit(cad);
                for (int r = 0; r < asgLayers->rowCount(); ++r)
                    freezeCAD(cad, RowEntry(r).Layer, AFreeze, f);
            }
            cad->UpdateLayout();
        }
    }
    SelectRow(0);
    if (OnUpdateLayerFreeze)
        OnUpdateLayerFreeze(f, this);
}

void TQMRLayerPanel_II::sbShowClick()
{
    // Help is answered before the viewer test, so a click in help mode works with no drawing open.
    if (answerHelp())
        return;
    if (!fViewer)
        return;
    HourGlass wait;
    ShowClick(true);
    // The owner has already received the new string from ShowClick when this event comes.
    if (OnShowAllClick)
        OnShowAllClick(this);
}

void TQMRLayerPanel_II::sbHideClick()
{
    if (answerHelp())
        return;
    // Without a viewer the click ends here, and OnShowNoneClick is not raised.
    if (!fViewer)
        return;
    HourGlass wait;
    ShowClick(false);
    if (OnShowNoneClick)
        OnShowNoneClick(this);
}

void TQMRLayerPanel_II::sbFreezeClick()
{
    if (answerHelp())
        return;
    // The button is hidden for other viewers, but the slot itself also refuses to run without a
    // CAD viewer.
    if (!isCAD())
        return;
    HourGlass wait;
    FreezeClick(true);
    if (OnShowAllClick)
        OnShowAllClick(this);
}

void TQMRLayerPanel_II::sbThawClick()
{
    if (answerHelp())
        return;
    if (!isCAD())
        return;
    HourGlass wait;
    FreezeClick(false);
    if (OnShowAllClick)
        OnShowAllClick(this);
}

void TQMRLayerPanel_II::sbClosePanelClick()
{
    if (answerHelp())
        return;
    HourGlass wait;
    // The panel does not hide itself; that is left to the owner.
    if (OnCloseClick)
        OnCloseClick(this);
}

// --- operations by layer number -------------------------------------------------------------------------

void TQMRLayerPanel_II::HideLayerCAD(TQMRAdvDXFViewer* AViewer, int ALayer, QString& AVisibility)
{
    if (!AViewer || AViewer->LayerCount() == 0)
        return;
    PadLayerString(AVisibility, AViewer->LayerCount() + 1, u'1');
    // Only a listed layer can be hidden this way. For another one the string is merely padded and
    // the selection stays. The owner is not called back: the result is in AVisibility.
    const int row = RowOfLayer(ALayer);
    if (row < 0)
        return;
    applyCAD(AViewer, ALayer, false, AVisibility);
    SelectRow(row);
}

void TQMRLayerPanel_II::HideLayerPDF(TQMRAdvVectorViewer* AViewer, int ALayer, QString& AVisibility)
{
    // A hide list with one layer takes the special path in layerListPDF, which leaves the other
    // rows alone.
    layerListPDF(AViewer, {ALayer}, false, AVisibility);
}

void TQMRLayerPanel_II::HideOtherLayersCAD(TQMRAdvDXFViewer* AViewer, int ALayer, QString& AVisibility)
{
    if (!AViewer || AViewer->LayerCount() == 0)
        return;
    // Hiding the others is the same as showing a list with this one layer: it becomes visible and
    // the other rows are hidden.
    layerListCAD(AViewer, {ALayer}, true, AVisibility);
    SelectRow(RowOfLayer(ALayer));
}

void TQMRLayerPanel_II::HideOtherLayersPDF(TQMRAdvVectorViewer* AViewer, int ALayer, QString& AVisibility)
{
    // With AShowListed set the one-row path is not taken, so the other rows are set as well.
    layerListPDF(AViewer, {ALayer}, true, AVisibility);
}

void TQMRLayerPanel_II::HideLayerListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers,
                                         QString& AVisibility)
{
    // The rows outside the list are not left alone: layerListCAD shows them.
    layerListCAD(AViewer, ALayers, false, AVisibility);
}

void TQMRLayerPanel_II::HideLayerListPDF(TQMRAdvVectorViewer* AViewer, const std::vector<int>& ALayers,
                                         QString& AVisibility)
{
    layerListPDF(AViewer, ALayers, false, AVisibility);
}

void TQMRLayerPanel_II::ShowLayerListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers,
                                         QString& AVisibility)
{
    layerListCAD(AViewer, ALayers, true, AVisibility);
}

void TQMRLayerPanel_II::ShowLayerListPDF(TQMRAdvVectorViewer* AViewer, const std::vector<int>& ALayers,
                                         QString& AVisibility)
{
    layerListPDF(AViewer, ALayers, true, AVisibility);
}

// Gives each row a state, whether it is in the list or not. A row becomes visible when "is listed"
// equals AShowListed: for the list {2, 5}, true shows 2 and 5 and hides the rest, false hides 2
// and 5 and shows the rest. An empty list with true therefore hides all rows.
void TQMRLayerPanel_II::layerListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers, bool AShowListed,
                                     QString& AVisibility)
{
    if (!AViewer || AViewer->LayerCount() == 0)
        return;
    PadLayerString(AVisibility, AViewer->LayerCount() + 1, u'1');
    int first = -1;
    {
        UpdateBracket update(AViewer);
        InhibitBracket inhibit(AViewer);
        for (int r = 0; r < asgLayers->rowCount(); ++r) {
            const int L = RowEntry(r).Layer;
            // Frozen layers are included here, unlike in UpdateCADLayers.
            applyCAD(AViewer, L, contains(ALayers, L) == AShowListed, AVisibility);
        }
    }
    // Selects the first layer of the list that has a row. If none has, first stays -1 and
    // SelectRow takes row 0.
    for (int L : ALayers)
        if ((first = RowOfLayer(L)) >= 0)
            break;
    SelectRow(first);
}

void TQMRLayerPanel_II::layerListPDF(TQMRAdvVectorViewer* AViewer, const std::vector<int>& ALayers,
                                     bool AShowListed, QString& AVisibility)
{
    if (!AViewer || !AViewer->VectorImage())
        return;
    PadLayerString(AVisibility, AViewer->LayerCount() + 1, u'1');
    // A call of HideLayerListPDF with one layer meets this condition too. With two or more layers,
    // the rows outside the list are shown, as in layerListCAD.
    const bool single = !AShowListed && ALayers.size() == 1; // HideLayerPDF touches one row
    {
        PaintOffBracket paintOff(AViewer);
        for (int r = 0; r < asgLayers->rowCount(); ++r) {
            const int L = RowEntry(r).Layer;
            if (single && L != ALayers.front())
                continue;
            applyPDF(AViewer, r, contains(ALayers, L) == AShowListed, AVisibility);
        }
    }
    // Done once after the loop, outside the paint bracket, and even if no row matched.
    AViewer->setSnapMatrixValid(false);
    if (OnInvalidateSnapMatrix)
        OnInvalidateSnapMatrix(this);
    AViewer->InvalidateControl();
    int first = -1;
    for (int L : ALayers)
        if ((first = RowOfLayer(L)) >= 0)
            break;
    SelectRow(first);
}

void TQMRLayerPanel_II::FreezeLayerCAD(TQMRAdvDXFViewer* AViewer, int ALayer, QString& AFrozen)
{
    if (!AViewer || AViewer->LayerCount() == 0)
        return;
    PadLayerString(AFrozen, AViewer->LayerCount() + 1, u'0');
    const int row = RowOfLayer(ALayer);
    if (row < 0)
        return;
    freezeCAD(AViewer, ALayer, true, AFrozen);
    SelectRow(row);
    // No inhibit bracket is used for a single layer, so the layout is updated directly.
    AViewer->UpdateLayout();
}

void TQMRLayerPanel_II::FreezeOtherLayersCAD(TQMRAdvDXFViewer* AViewer, int ALayer, QString& AFrozen)
{
    if (!AViewer || AViewer->LayerCount() == 0)
        return;
    PadLayerString(AFrozen, AViewer->LayerCount() + 1, u'0');
    {
        UpdateBracket update(AViewer);
        InhibitBracket inhibit(AViewer);
        for (int r = 0; r < asgLayers->rowCount(); ++r) {
            const int L = RowEntry(r).Layer;
            // The layer itself is left as it is: if it was frozen before, it stays frozen.
            if (L != ALayer)
                freezeCAD(AViewer, L, true, AFrozen);
        }
    }
    SelectRow(RowOfLayer(ALayer));
    AViewer->UpdateLayout();
}

// Freezes or thaws the listed layers and, with AOthersToo, puts the other rows in the opposite
// state. It works on the owner's frozen string and returns it through OnUpdateLayerFreeze, whereas
// FreezeLayerCAD changes a string of its caller.
void TQMRLayerPanel_II::freezeListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers, bool AFreezeListed,
                                      bool AOthersToo)
{
    if (!AViewer || AViewer->LayerCount() == 0)
        return;
    QString f = fetchFrozen();
    // fetchFrozen pads for the panel's own viewer; AViewer may be another one with more layers.
    PadLayerString(f, AViewer->LayerCount() + 1, u'0');
    {
        UpdateBracket update(AViewer);
        InhibitBracket inhibit(AViewer);
        for (int r = 0; r < asgLayers->rowCount(); ++r) {
            const int L = RowEntry(r).Layer;
            if (contains(ALayers, L))
                freezeCAD(AViewer, L, AFreezeListed, f);
            else if (AOthersToo)
                freezeCAD(AViewer, L, !AFreezeListed, f);
        }
    }
    int first = -1;
    for (int L : ALayers)
        if ((first = RowOfLayer(L)) >= 0)
            break;
    SelectRow(first);
    AViewer->UpdateLayout();
    if (OnUpdateLayerFreeze)
        OnUpdateLayerFreeze(f, this);
}

void TQMRLayerPanel_II::FreezeLayerListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers,
                                           QString& AVisibility)
{
    Q_UNUSED(AVisibility); // the visibility string stays as it is
    // Rows outside the list keep their state.
    freezeListCAD(AViewer, ALayers, true, false);
}

void TQMRLayerPanel_II::ThawLayerListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers,
                                         QString& AVisibility)
{
    Q_UNUSED(AVisibility);
    // Thawing a list also freezes the rows outside it: with rows 1, 2 and 3 and the list {2},
    // layer 2 is thawed and 1 and 3 are frozen.
    freezeListCAD(AViewer, ALayers, false, true);
}

// --- the dialog ---------------------------------------------------------------------------------------------

void TQMRLayerPanel_II::ShowDialog()
{
    // Runs the layers dialog on copies of the strings. OK applies the dialog's visibility and
    // reports both strings to the owner; any other result puts the earlier states back and calls
    // neither update callback.
    if (!fViewer)
        return;
    TQMRAdvDXFViewer* cad = cadViewer();
    TQMRAdvVectorViewer* pdf = pdfViewer();
    QString visible = fetchVisibility();
    QString frozen = cad ? fetchFrozen() : QString();
    // The viewer's own frozen states, kept by layer number, because the string from the owner may
    // differ from them.
    std::vector<std::pair<int, bool>> frozenBefore;
    if (cad)
        for (int r = 0; r < asgLayers->rowCount(); ++r)
            frozenBefore.emplace_back(RowEntry(r).Layer, cad->getIsFrozen(RowEntry(r).Layer));

    TfrmAdvLayers_II dlg;
    dlg.setAppColor(FAppColor);
    dlg.SetINIFile(FINIFile);
    dlg.SetINISection(FINISection);
    dlg.SetRegKey(FRegKey);
    dlg.setTheme(FTheme);
    dlg.SetUseINI(FUseINI);
    dlg.setHideEmptyLayers(fHideEmptyLayers);
    dlg.setLayersVisible(visible);
    dlg.setLayersFrozen(frozen);
    dlg.setPage(FPage);
    dlg.setHelpContext(FHelpContext);
    dlg.setOCGArray(OCGArray);
    dlg.setIsCAD(cad != nullptr);
    dlg.setViewer(fViewer);
    // A RunDialog callback, when set, takes the place of the modal call and supplies the result.
    const int result = RunDialog ? RunDialog(dlg) : dlg.ShowModal();

    if (result == mrOk) {
        QString s = dlg.LayersVisible();
        if (cad)
            UpdateCADLayers(cad, s, false, false);
        else if (pdf)
            UpdatePDFLayers(pdf, s, false, false);
        if (OnUpdateLayerVisibility)
            OnUpdateLayerVisibility(s, this);
        if (cad) {
            QString f = dlg.LayersFrozen();
            // The viewer's layers are not frozen or thawed from the dialog's string here; the
            // cells just show what the viewer reports, and the string goes to the owner.
            for (int r = 0; r < asgLayers->rowCount(); ++r)
                setCellImage(r, colFrozen, cad->getIsFrozen(RowEntry(r).Layer) ? imgFrozen : imgThawed);
            if (OnUpdateLayerFreeze)
                OnUpdateLayerFreeze(f, this);
        }
    } else if (cad) {
        {
            UpdateBracket update(cad);
            InhibitBracket inhibit(cad);
            // The layers are restored first, because UpdateCADLayers below passes over frozen
            // ones: a layer still frozen from the dialog would miss getting its visibility back.
            for (const auto& [L, wasFrozen] : frozenBefore)
                freezeCAD(cad, L, wasFrozen, frozen);
        }
        UpdateCADLayers(cad, visible, false, false);
    } else if (pdf) {
        // The string fetched before the dialog opened brings back the earlier visibility.
        UpdatePDFLayers(pdf, visible, false, false);
    }
}
