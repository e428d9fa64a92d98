/*
 * Shows a fixed range of workbook cells in a grid with a button for each add-in command, and turns
 * clicks into late-bound calls on the control. Attach supplies the control and the book; until
 * both are set, selecting a row and running a command do nothing. A row change goes through
 * selectRow to WorkbookDriver::Select, and a button goes through RunCommand, which looks its
 * caption up in kCommands. Takeoffs run in the driver, which writes into the book, and Refresh
 * then redraws the grid from there.
 */
#include "host/workbook_view.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace host {

namespace {

// The add-in's commands: caption, member, and the takeoff it is (if any).
struct Command {
    const char* caption;
    // Null for the takeoffs, whose member name the driver picks, so RunCommand has to test takeoff
    // before it uses this.
    const char* member;
    int takeoff; // a TakeoffKind, or -1
    bool flagArgument; // passes False (ManageDrawings' "from the manager")
};
// The order here is the order of the buttons. A caption is also the button's object name and the
// key RunCommand searches by, so it must be unique.
const Command kCommands[] = {
    {"Open Drawing", "digitize_OpenDwgFile", -1, false},
    {"Scale", "digitize_Scale", -1, false},
    {"Count", nullptr, int(TakeoffKind::Count), false},
    {"Continuous Length", nullptr, int(TakeoffKind::ContinuousLength), false},
    {"Segment Length", nullptr, int(TakeoffKind::SegmentLength), false},
    {"Area", nullptr, int(TakeoffKind::Area), false},
    {"Manage Drawings", "digitize_ManageDrawings", -1, true},
    {"Print", "digitize_Print", -1, false},
    {"Setup", "digitize_Setup", -1, false},
    {"About", "digitize_HelpAbout", -1, false},
    {"Update Check", "UpdateCheck", -1, false},
};

QString refOfRow(int row)
{
    // Row 0 is "Sheet1!$B$2" and row 7 is "Sheet1!$B$9". Cells of the book outside these
    // references are kept but not shown.
    return QStringLiteral("Sheet1!$B$%1").arg(row + 2);
}

QString unitsText(int units)
{
    switch (units) {
    case 1: return QStringLiteral("English");
    case 2: return QStringLiteral("Metric");
    case 3: return QStringLiteral("English (decimal)");
    default: return QString();
    }
}

} // namespace

WorkbookView::WorkbookView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Workbook"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableWidget(kRows, 6, this);
    grid_->setObjectName(QStringLiteral("Cells"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Cell"), QStringLiteral("Quantity"), QStringLiteral("Type"),
                                      QStringLiteral("Scale"), QStringLiteral("Factor"), QStringLiteral("Units")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1);
    auto* buttons = new QGridLayout;
    int i = 0;
    for (const Command& c : kCommands) {
        const QString caption = QString::fromUtf8(c.caption);
        auto* b = new QPushButton(caption, this);
        b->setObjectName(caption);
        connect(b, &QPushButton::clicked, this, [this, caption] { RunCommand(caption); });
        // Six buttons to a line: index 5 ends the first line and index 6 starts the second.
        buttons->addWidget(b, i / 6, i % 6);
        ++i;
    }
    layout->addLayout(buttons);
    // The signal also comes when only the column changes, so the row is compared to write SRC once
    // per row. The row is -1 when no cell is current.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row >= 0 && row != previous)
            selectRow(row);
    });
    Refresh();
}

void WorkbookView::Attach(IDispatch* control, Workbook* book)
{
    // Both are plain pointers that are not kept alive here, so they must stay valid until another
    // Attach replaces them.
    control_ = control;
    book_ = book;
    Refresh();
}

void WorkbookView::Refresh()
{
    // Keeps the grid's signals from reaching selectRow while the items are replaced, so a redraw
    // makes no calls on the control.
    const QSignalBlocker quiet(grid_);
    for (int row = 0; row < kRows; ++row) {
        const QString ref = refOfRow(row);
        const WorkbookCell* c = book_ ? book_->Find(ref) : nullptr;
        // Drawing data decides whether a cell counts as filled; a quantity without it is not
        // shown.
        const bool filled = c && !c->DrawingData.isEmpty();
        // "Sheet1!$B$2" is cut to "$B$2" after the exclamation mark and then shown as "B2".
        const QStringList texts = {ref.section(u'!', 1).remove(u'$'),
                                   filled ? QString::number(c->Quantity) : QString(),
                                   filled ? c->Type : QString(),
                                   filled ? c->Scale : QString(),
                                   filled ? c->Factor : QString(),
                                   filled ? unitsText(c->Units) : QString()};
        for (int col = 0; col < texts.size(); ++col)
            grid_->setItem(row, col, new QTableWidgetItem(texts[col]));
    }
}

QString WorkbookView::SelectedRef() const
{
    const int row = grid_->currentRow();
    return row >= 0 ? refOfRow(row) : QString();
}

void WorkbookView::selectRow(int row)
{
    if (!control_ || !book_)
        return;
    WorkbookDriver(control_, *book_, OnLog).Select(refOfRow(row));
}

// True means that the caption was found and its command was run, not that the call succeeded; the
// outcome goes only to the log.
bool WorkbookView::RunCommand(const QString& caption)
{
    if (!control_ || !book_)
        return false;
    for (const Command& c : kCommands) {
        if (caption != QString::fromUtf8(c.caption))
            continue;
        WorkbookDriver driver(control_, *book_, OnLog);
        if (c.takeoff >= 0) {
            // Without a selected row the takeoff goes to the first one, "Sheet1!$B$2".
            const QString ref = SelectedRef().isEmpty() ? refOfRow(0) : SelectedRef();
            driver.Takeoff(ref, TakeoffKind(c.takeoff));
            Refresh();
            return true;
        }
        std::vector<VARIANT> args;
        if (c.flagArgument)
            args.push_back(VariantOfBool(false));
        // Called directly and not through the driver, so the log line is written here, and its
        // "()" does not show the flag argument.
        const CallOutcome out = CallByName(control_, QString::fromUtf8(c.member), DISPATCH_METHOD, args);
        if (OnLog)
            OnLog(QStringLiteral("workbook: %1(): %2").arg(QString::fromUtf8(c.member), FormatOutcome(out)));
        return true;
    }
    return false;
}

} // namespace host
