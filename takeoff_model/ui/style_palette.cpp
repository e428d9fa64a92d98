/*
 * Shows a style set as an accordion in a table and reports clicks on its rows. CreateStylePalette
 * empties the palette, sizes it from the names and adds rows in list order; a group owns the style
 * rows that follow it up to the next group row, so the order of the AddGroup and AddStyle calls
 * decides membership. Clicks on groups, setSelectedStyle and CompleteGroups all end in openGroup,
 * which unhides everything and then hides the styles of the other groups. FLastGroup remembers the
 * open group for a selection that finds no row.
 */
#include "takeoff_model/ui/style_palette.h"

#include "platform/core/numbers.h"
#include "platform/ui/screen.h"
#include "takeoff_model/ui/style_examples.h"
#include "takeoff_model/ui/style_sets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kName = 0;
constexpr int kSample = 1;
constexpr int kKind = 2;
constexpr int kIndex = 3;

// A cell without an item, such as one in the blank row or past the end, reads as empty text, so it
// matches neither row kind.
QString cellText(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

void setCell(QTableWidget* grid, int row, int col, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, col, item);
}

} // namespace

QImage PaintStylePaletteSample(const TQMRStyleInfo& Info, QSize Size, const platform::TFont& Font)
{
    // A size of 0 by 0 becomes one pixel, as a null image could not be painted on. The rectangle
    // further down is given by inclusive corners: a size of 59 by 31 ends at (58, 30).
    QImage image(Size.expandedTo(QSize(1, 1)), QImage::Format_RGB888);
    image.fill(Qt::white);
    TQMRStyleExample example;
    example.setLineColor(Info.LineColor);
    example.setPointStyle(Info.PointStyle);
    example.setLineStyle(Info.LineStyle);
    example.setLineWidth(Info.LineWidth);
    example.setFillStyle(Info.FillStyle);
    example.setPointText(Info.PointText);
    example.setCanvasFont(Font);
    QPainter p(&image);
    example.PaintExample(p, QRect(QPoint(0, 0), QPoint(Size.width() - 1, Size.height() - 1)));
    return image;
}

// ---------------------------------------------------------------------------

TQMRADVStylePalette::TQMRADVStylePalette(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("QMRADVStylePalette"));
    FLastGroup = -1;
    Loaded();
}

TQMRADVStylePalette::~TQMRADVStylePalette()
{
    unhideAll();
    Clear();
}

// May run again after the constructor: it then takes the row height from the screen anew and
// resets the selected row, but keeps the existing grid and its rows.
void TQMRADVStylePalette::Loaded()
{
    const int ppi = platform::ScreenPixelsPerInch();
    // The factor scales a 96 DPI measure: at 144 pixels per inch the height is 54.
    fButtonHeight = platform::RoundToInt(ppi * 36 / 96.0);
    fSelectedRow = 0;
    if (sgStyles)
        return;
    sgStyles = new QTableWidget(this);
    sgStyles->setObjectName(QStringLiteral("sgStyles"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sgStyles);
    sgStyles->setFrameShape(QFrame::NoFrame);
    sgStyles->horizontalHeader()->hide();
    sgStyles->verticalHeader()->hide();
    sgStyles->setShowGrid(false);
    sgStyles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgStyles->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sgStyles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgStyles->setSelectionMode(QAbstractItemView::SingleSelection);
    sgStyles->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgStyles->setWordWrap(true);
    QPalette pal = sgStyles->palette();
    pal.setColor(QPalette::Highlight, platform::ColorToQColor(0xED9564));
    sgStyles->setPalette(pal);
    const int colWidth = platform::RoundToInt(ppi * 64 / 96.0);
    sgStyles->horizontalHeader()->setDefaultSectionSize(colWidth);
    sgStyles->verticalHeader()->setDefaultSectionSize(fButtonHeight);
    sgStyles->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgStyles->setColumnCount(4);
    // The one blank row is the starting state that AddGroup expects; Clear returns to it.
    sgStyles->setRowCount(1);
    sgStyles->setColumnWidth(kName, colWidth);
    sgStyles->setColumnWidth(kSample, colWidth);
    // The signal passes the row first, CellClick takes the column first.
    connect(sgStyles, &QTableWidget::cellClicked, this, [this](int row, int col) { CellClick(col, row); });
    hideInfoColumns();
}

void TQMRADVStylePalette::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    fitColumns();
}

void TQMRADVStylePalette::fitColumns()
{
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The scroll bar's width is set aside whether or not the bar shows, so its appearance does not
    // cover the samples. A grid 300 wide with a sample column of 64 and a bar of 17 leaves 219 for
    // the names.
    sgStyles->setColumnWidth(kName, std::max(0, sgStyles->width() - sgStyles->columnWidth(kSample) - scroll));
}

int TQMRADVStylePalette::RowCount() const
{
    return sgStyles->rowCount();
}

QString TQMRADVStylePalette::RowKind(int Row) const
{
    return cellText(sgStyles, Row, kKind);
}

QString TQMRADVStylePalette::RowIndex(int Row) const
{
    return cellText(sgStyles, Row, kIndex);
}

void TQMRADVStylePalette::unhideAll()
{
    if (!sgStyles)
        return;
    sgStyles->setColumnHidden(kKind, false);
    sgStyles->setColumnHidden(kIndex, false);
    for (int r = 0; r < sgStyles->rowCount(); ++r)
        sgStyles->setRowHidden(r, false);
}

void TQMRADVStylePalette::hideInfoColumns()
{
    sgStyles->setColumnHidden(kKind, true);
    sgStyles->setColumnHidden(kIndex, true);
}

void TQMRADVStylePalette::AddGroup(const QString& ButtonCaption)
{
    unhideAll();
    // A single row is taken as the blank one, which then becomes the first group; later groups get
    // a new row at the end.
    FFirstGroup = sgStyles->rowCount() == 1;
    if (!FFirstGroup)
        sgStyles->setRowCount(sgStyles->rowCount() + 1);
    const int row = sgStyles->rowCount() - 1;
    setCell(sgStyles, row, kName, ButtonCaption);
    setCell(sgStyles, row, kKind, QStringLiteral("G"));
    setCell(sgStyles, row, kIndex, QString());
    // The caption also covers the sample column, which holds nothing in a group row.
    sgStyles->setSpan(row, kName, 1, 2);
    if (FFirstGroup)
        FLastGroup = 0;
    hideInfoColumns();
}

void TQMRADVStylePalette::AddStyle(const QString& StyleCaption, const TQMRStyleInfo& StyleInfo)
{
    unhideAll();
    const int row = sgStyles->rowCount();
    sgStyles->setRowCount(row + 1);
    setCell(sgStyles, row, kName, StyleCaption);
    setCell(sgStyles, row, kKind, QStringLiteral("S"));
    setCell(sgStyles, row, kIndex, QString::number(StyleInfo.StyleIndex));
    // The bitmap is 4 pixels smaller than its cell each way. At 96 DPI a cell of 64 by 36 gives a
    // bitmap of 60 by 32 and a sample of 59 by 31. Without room for a bitmap the row goes without
    // a sample.
    const int w = sgStyles->columnWidth(kSample) - 4;
    const int h = fButtonHeight - 4;
    if (w > 0 && h > 0) {
        // The sample is painted one pixel short of the bitmap's right and bottom edges.
        QImage bitmap(w, h, QImage::Format_RGB888);
        bitmap.fill(Qt::white);
        const QImage sample = PaintStylePaletteSample(StyleInfo, QSize(w - 1, h - 1), platform::FontOfQFont(font()));
        QPainter p(&bitmap);
        p.drawImage(0, 0, sample);
        p.end();
        auto* item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setData(Qt::DecorationRole, QPixmap::fromImage(bitmap));
        item->setTextAlignment(Qt::AlignCenter);
        sgStyles->setItem(row, kSample, item);
    }
    hideInfoColumns();
}

void TQMRADVStylePalette::Clear()
{
    if (!sgStyles)
        return;
    unhideAll();
    // Spans and items are removed separately from the rows, so both have to go first for the
    // remaining row 0 to be truly blank.
    sgStyles->clearSpans();
    sgStyles->clearContents();
    sgStyles->setRowCount(1);
}

void TQMRADVStylePalette::CompleteGroups()
{
    openGroup(0);
}

void TQMRADVStylePalette::Notification(const void* AComponent)
{
    if (AComponent && AComponent == fImageList)
        fImageList = nullptr;
}

// Hides the style rows of every group except the one whose header is at Row. With the rows G S S G
// S, Row 3 hides rows 1 and 2. A Row that is no group header, such as -1, closes all groups. Style
// rows ahead of the first group belong to none and stay visible.
void TQMRADVStylePalette::openGroup(int Row)
{
    unhideAll();
    FCellList.clear();
    const int count = sgStyles->rowCount();
    int r = 0;
    while (r < count) {
        if (RowKind(r) != QLatin1String("G")) {
            ++r;
            continue;
        }
        const bool open = r == Row;
        ++r;
        // Runs over the styles of this group and leaves r on the next header or at the end, where
        // the outer loop goes on.
        for (; r < count && RowKind(r) == QLatin1String("S"); ++r)
            if (!open)
                FCellList.push_back(r);
    }
    for (int hidden : FCellList)
        sgStyles->setRowHidden(hidden, true);
    hideInfoColumns();
}

void TQMRADVStylePalette::CellClick(int, int ARow)
{
    // A second click on the row clicked last does nothing, so its event is not raised again.
    if (ARow < 0 || ARow >= sgStyles->rowCount() || ARow == fSelectedRow)
        return;
    const QString kind = RowKind(ARow);
    if (kind == QLatin1String("G")) {
        setUpdatesEnabled(false);
        openGroup(ARow);
        FLastGroup = ARow;
        setUpdatesEnabled(true);
        if (OnGroupSelect)
            OnGroupSelect(this);
    } else if (kind == QLatin1String("S")) {
        fSelectedStyle = platform::StrToIntDef(RowIndex(ARow), 0);
        if (OnStyleSelect)
            OnStyleSelect(fSelectedStyle, this);
    }
    // Set after the events, so a handler that reads SelectedRow still gets the previous row.
    fSelectedRow = ARow;
}

// Raises no event and leaves fSelectedRow alone, unlike a click. The value is kept even if no row
// carries it.
void TQMRADVStylePalette::setSelectedStyle(int V)
{
    fSelectedStyle = V;
    setUpdatesEnabled(false);
    unhideAll();
    const QString wanted = QString::number(V);
    int group = -1;
    int found = -1;
    // Stops at the first match; group then holds the last header passed on the way, or -1 if the
    // style stands ahead of all groups.
    for (int r = 0; r < sgStyles->rowCount() && found < 0; ++r) {
        const QString kind = RowKind(r);
        if (kind == QLatin1String("G"))
            group = r;
        else if (kind == QLatin1String("S") && RowIndex(r) == wanted)
            found = r;
    }
    if (found < 0) {
        openGroup(FLastGroup);
    } else {
        FLastGroup = group;
        openGroup(group);
        // Follows openGroup, so the row is visible when it becomes the current one.
        sgStyles->setCurrentCell(found, kName);
    }
    setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------

int StylePaletteTextChars(const platform::StringList& SetList)
{
    int need = 0;
    QString longest; // the longest name with a blank
    for (int i = 0; i < SetList.Count(); ++i) {
        const QString name = StyleLineName(SetList.Strings(i));
        if (IsStyleGroupName(name))
            continue;
        const QString trimmed = name.trimmed();
        if (trimmed.contains(u' ')) {
            // Among names of equal length the first one is kept. Shorter names with a blank are
            // not measured.
            if (trimmed.size() > longest.size())
                longest = trimmed;
        } else {
            need = std::max(need, static_cast<int>(trimmed.size()));
        }
    }
    if (!longest.isEmpty()) {
        // Blank positions counted from 1.
        const int len = static_cast<int>(longest.size());
        const int half = len / 2;
        int p = static_cast<int>(longest.indexOf(u' ')) + 1;
        // Moves p to the last blank that is not beyond the middle, but stays on the first blank if
        // that is the only candidate. "Red Big Brick Wall" has length 18, half 9 and blanks at 4,
        // 8 and 14: p ends at 8, and the longer part needs 18 - 8 = 10.
        for (;;) {
            const qsizetype next = longest.indexOf(u' ', p); // the blank after position p
            if (p >= half || next < 0 || next + 1 > half)
                break;
            p = static_cast<int>(next) + 1;
        }
        need = std::max(need, std::max(p, len - p));
    }
    return need;
}

bool CreateStylePalette(const platform::StringList& SetList, TQMRADVStylePalette* thePalette, int& StylePaletteWidth)
{
    if (!thePalette)
        return false;
    thePalette->Clear();
    if (SetList.Count() == 0)
        return false;

    const QWidget* form = thePalette->window();
    const int charWidth = QFontMetrics(form->font()).horizontalAdvance(u'H');
    StylePaletteWidth = StylePaletteTextChars(SetList) * charWidth + 68;
    thePalette->resize(StylePaletteWidth, thePalette->height());
    thePalette->setButtonWidth(StylePaletteWidth);
    // The exact class is compared, so a frame of a derived class keeps its width.
    if (QWidget* parent = thePalette->parentWidget();
        parent && parent->metaObject() == &QFrame::staticMetaObject)
        parent->resize(StylePaletteWidth, parent->height());

    for (int i = 0; i < SetList.Count(); ++i) {
        const QString& line = SetList.Strings(i);
        const QString name = StyleLineName(line);
        if (IsStyleGroupName(name)) {
            thePalette->CompleteGroup();
            thePalette->AddGroup(name);
            continue;
        }
        const TStyleValues v = ParseStyleLine(line, i);
        TQMRStyleInfo info;
        info.StyleIndex = v.StyleIndex;
        info.LineColor = v.LineColor;
        info.PointStyle = v.PointStyle;
        info.LineStyle = v.LineStyle;
        info.LineWidth = v.LineWidth;
        info.FillStyle = v.FillStyle;
        info.PointText = v.PointText;
        thePalette->AddStyle(name, info);
    }
    // Has to wait for the last row, as openGroup can hide only rows that are already in the grid.
    thePalette->CompleteGroups();
    return true;
}
