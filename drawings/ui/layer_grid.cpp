/*
 * Fills and reads a table of layers, and edits strings that hold one character per layer.
 * SetupGrid fixes the row height, from which SetColumns and SizeNameColumn derive the column
 * widths. SetRow then fills the rows, and SortByName and SizeNameColumn finish the list. Image
 * numbers and map indexes are kept as item data, where Image and MapIndex read them back.
 */
#include "drawings/ui/layer_grid.h"

#include "foundation/widget_helpers.h"
#include "platform/ui/graphics.h"

#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QScrollBar>

namespace layergrid {

namespace {

constexpr int kMapRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr TColor kHighlightColor = 15570276;

class NameItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Names that differ only in case are ordered by a second, exact comparison, so Walls comes
    // before walls whatever order they were added in.
    bool operator<(const QTableWidgetItem& other) const override
    {
        const int c = QString::compare(text(), other.text(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : text() < other.text();
    }
};

// An unfilled table cell has no item, so one is made on first use; the table then owns it.
QTableWidgetItem* itemAt(QTableWidget* g, int r, int c)
{
    QTableWidgetItem* it = g->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setItem(r, c, it);
    }
    return it;
}

} // namespace

void LoadLayerImages(platform::ImageList& AList)
{
    AList.SetSize(20, 20);
    // The order must match the image numbers imgBulbOff to imgClosePanel.
    for (const char* name : {":/BULB_OFF", ":/BULB_ON", ":/THAWED", ":/FROZEN", ":/CLOSEPANEL"})
        AList.Add(QImage(QString::fromLatin1(name)).convertToFormat(QImage::Format_ARGB32));
    ScaleImageListToDPI(AList, 96, -1, false);
}

void SetupGrid(QTableWidget* AGrid, int AImageHeight)
{
    AGrid->setFrameShape(QFrame::NoFrame);
    AGrid->horizontalHeader()->hide();
    AGrid->verticalHeader()->hide();
    AGrid->setShowGrid(false);
    AGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    AGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    AGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AGrid->verticalHeader()->setDefaultSectionSize(AImageHeight + 2);
    AGrid->horizontalHeader()->setDefaultSectionSize(150);
    AGrid->setIconSize(QSize(AImageHeight, AImageHeight));
    AGrid->setMouseTracking(true);
    QPalette p = AGrid->palette();
    p.setColor(QPalette::Highlight, platform::ColorToQColor(kHighlightColor));
    AGrid->setPalette(p);
}

int NameColumn(bool AIsCAD) { return AIsCAD ? 3 : 2; }

void SetColumns(QTableWidget* AGrid, bool AIsCAD)
{
    // This drops the old rows, so the caller must fill the grid again.
    AGrid->setRowCount(0);
    AGrid->setColumnCount(NameColumn(AIsCAD) + 1);
    const int h = AGrid->verticalHeader()->defaultSectionSize();
    for (int c = 0; c < NameColumn(AIsCAD); ++c)
        AGrid->setColumnWidth(c, h);
    SizeNameColumn(AGrid, AIsCAD);
}

void SetImage(QTableWidget* AGrid, const platform::ImageList& AImages, int ARow, int ACol, int AImage)
{
    QTableWidgetItem* it = itemAt(AGrid, ARow, ACol);
    it->setData(kImageRole, AImage);
    it->setIcon(QIcon(QPixmap::fromImage(AImages.Image(AImage))));
}

int Image(const QTableWidget* AGrid, int ARow, int ACol)
{
    const QTableWidgetItem* it = AGrid->item(ARow, ACol);
    // Without the isValid test a cell with no image would read 0, which is imgBulbOff.
    return it && it->data(kImageRole).isValid() ? it->data(kImageRole).toInt() : -1;
}

// Sorting must be off during the fill, or setting the name item could move the row.
void SetRow(QTableWidget* AGrid, const platform::ImageList& AImages, bool AIsCAD, int ARow, int AMapIndex,
            const QString& AName, TColor AColor, bool AVisible, bool AFrozen)
{
    QTableWidgetItem* swatch = itemAt(AGrid, ARow, 0);
    swatch->setBackground(platform::ColorToQColor(AColor));
    SetImage(AGrid, AImages, ARow, 1, AVisible ? imgBulbOn : imgBulbOff);
    if (AIsCAD)
        SetImage(AGrid, AImages, ARow, 2, AFrozen ? imgFrozen : imgThawed);
    auto* name = new NameItem(AName);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    name->setData(kMapRole, AMapIndex);
    AGrid->setItem(ARow, NameColumn(AIsCAD), name);
}

int MapIndex(const QTableWidget* AGrid, bool AIsCAD, int ARow)
{
    if (ARow < 0 || ARow >= AGrid->rowCount() || AGrid->columnCount() <= NameColumn(AIsCAD))
        return -1;
    const QTableWidgetItem* it = AGrid->item(ARow, NameColumn(AIsCAD));
    return it && it->data(kMapRole).isValid() ? it->data(kMapRole).toInt() : -1;
}

// Sorts once, in ascending order, and does not switch on automatic sorting.
void SortByName(QTableWidget* AGrid, bool AIsCAD) { AGrid->sortItems(NameColumn(AIsCAD)); }

void SizeNameColumn(QTableWidget* AGrid, bool AIsCAD, int AMinWidth)
{
    const int h = AGrid->verticalHeader()->defaultSectionSize();
    // Example: a CAD grid 200 wide with rows 22 high leaves 200 - 3 * 22 = 134 for the name, less
    // the scroll bar when the rows are taller than the grid.
    int w = AGrid->width() - NameColumn(AIsCAD) * h;
    if (AGrid->rowCount() * h > AGrid->height())
        w -= AGrid->verticalScrollBar()->sizeHint().width();
    AGrid->setColumnWidth(NameColumn(AIsCAD), std::max({w, AMinWidth, 1}));
}

bool Flag(const QString& S, int ALayer, bool ADefault)
{
    if (ALayer < 0 || ALayer >= S.size())
        return ADefault;
    // Inside the string anything but '1' reads false; the default serves only layers outside it.
    return S[ALayer] == u'1';
}

void SetFlag(QString& S, int ALayer, bool AValue)
{
    if (ALayer >= 0 && ALayer < S.size())
        S[ALayer] = AValue ? u'1' : u'0';
}

} // namespace layergrid

// Example: "10" padded to 4 with '1' becomes "1011", so known layers keep their state.
void PadLayerString(QString& S, int Length, QChar Fill)
{
    if (S.size() < Length)
        S += QString(Length - S.size(), Fill);
}
