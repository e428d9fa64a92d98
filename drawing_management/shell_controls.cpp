/*
 * Provides the folder tree, file list, folder combo and history buttons for browsing the file
 * system. The list and the tree are views on one model handed in by the caller; the tree sees it
 * through a proxy that drops files, so its indexes have to be mapped before they are used as
 * paths. User actions leave the controls through std::function members, which are skipped when
 * unset. Moving to a folder is a separate SetPath call on each control, because none of them
 * updates the others.
 */
#include "drawing_management/shell_controls.h"

#include "platform/ui/graphics.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QToolTip>

THourGlassCursor::THourGlassCursor()
{
    // Qt keeps override cursors on a stack, so nested spans are fine as long as each push here has
    // its pop in the destructor.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

THourGlassCursor::~THourGlassCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

// --- list -------------------------------------------------------------------------

TJamShellList::TJamShellList(QFileSystemModel* model, QWidget* parent) : QTreeView(parent), fModel(model)
{
    setModel(model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setAllColumnsShowFocus(true);
    // Needs the model set above, because the columns to show or hide are counted on it.
    setViewStyle(3);
}

void TJamShellList::SetPath(const QString& folder)
{
    fPath = folder;
    // setRootPath makes the shared model read and watch the folder. It does not move the tree,
    // which keeps its own root index.
    const QModelIndex root = fModel->setRootPath(folder);
    setRootIndex(root);
    ClearSelection();
}

void TJamShellList::setFilter(const QString& patterns)
{
    fFilter = patterns;
    QStringList filters;
    // Blanks and empty parts are dropped: "*.tif; ;*.lnk" gives the two patterns "*.tif" and
    // "*.lnk".
    for (const QString& p : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            filters << t;
    }
    // One catch-all pattern cancels the others. It is replaced by an empty list because "*.*"
    // taken as a wildcard would not match a name without a dot.
    if (filters.contains(QStringLiteral("*")) || filters.contains(QStringLiteral("*.*")))
        filters.clear();
    fModel->setNameFilters(filters);
}

void TJamShellList::setViewStyle(int style)
{
    // A value other than 2 counts as 3, so the field holds one of these two styles.
    fViewStyle = style == 2 ? 2 : 3;
    const bool report = fViewStyle == 3;
    setHeaderHidden(!report);
    for (int c = 1; c < fModel->columnCount(); ++c)
        setColumnHidden(c, !report);
}

QString TJamShellList::SelectedPath() const
{
    // In Qt an item can be current without being selected, so both are tested; a current but
    // unselected item counts as no selection.
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !selectionModel()->isSelected(i))
        return {};
    return fModel->filePath(i);
}

bool TJamShellList::SelectedIsFolder() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() && selectionModel()->isSelected(i) && fModel->isDir(i);
}

bool TJamShellList::SelectPath(const QString& path)
{
    const QModelIndex i = fModel->index(path);
    if (!i.isValid())
        return false;
    setCurrentIndex(i);
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

void TJamShellList::ClearSelection()
{
    if (selectionModel()) {
        selectionModel()->clearSelection();
        // The current item is a separate state from the selection. NoUpdate drops it without
        // selecting anything again.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

bool TJamShellList::viewportEvent(QEvent* e)
{
    if (e->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(e);
    const auto* help = static_cast<QHelpEvent*>(e);
    const QModelIndex i = indexAt(help->pos());
    if (fShowHint && i.isValid())
        QToolTip::showText(help->globalPos(), QDir::toNativeSeparators(fModel->filePath(i)), viewport());
    else
        QToolTip::hideText();
    // The event counts as handled even when no hint is shown, so the base class adds no tooltip of
    // its own.
    return true;
}

void TJamShellList::mouseReleaseEvent(QMouseEvent* e)
{
    QTreeView::mouseReleaseEvent(e);
    // Qt sends press, release, double click, release. The first release has already raised
    // OnItemReleased; the flag swallows the second one and is then reset for the next click.
    if (fDoubleClicked) {
        fDoubleClicked = false;
        return;
    }
    if (OnItemReleased)
        OnItemReleased();
}

void TJamShellList::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Set before the button and item are checked, because a release follows whichever button was
    // used and wherever it was clicked.
    fDoubleClicked = true;
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid()) {
        if (OnItemDoubleClick)
            OnItemDoubleClick();
        e->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(e);
}

void TJamShellList::keyPressEvent(QKeyEvent* e)
{
    // Without a current item the key goes on to the base class.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        if (OnEnter)
            OnEnter();
        e->accept();
        return;
    }
    QTreeView::keyPressEvent(e);
}

// --- tree --------------------------------------------------------------------------

bool TFolderOnlyProxy::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    const auto* fs = static_cast<const QFileSystemModel*>(sourceModel());
    return fs->isDir(fs->index(row, 0, parent));
}

bool TFolderOnlyProxy::hasChildren(const QModelIndex& parent) const
{
    // Folders may hold folders: the tree offers to open every folder and the
    // model reads it when opened.
    const QModelIndex source = mapToSource(parent);
    // The invalid index stands for the invisible top of the model, which isDir cannot answer for;
    // it has to report children or the tree would stay empty.
    if (!parent.isValid())
        return true;
    return static_cast<const QFileSystemModel*>(sourceModel())->isDir(source);
}

TJamShellTree::TJamShellTree(QFileSystemModel* model, QWidget* parent)
    : QTreeView(parent), fModel(model), fProxy(new TFolderOnlyProxy(this))
{
    fProxy->setSourceModel(model);
    setModel(fProxy);
    for (int c = 1; c < model->columnCount(); ++c)
        setColumnHidden(c, true);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rooting the view at the parent of the root folder makes the root folder itself a visible
    // row.
    setRootIndex(fProxy->mapFromSource(model->index(QDir::rootPath())).parent());
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (OnFolderClick)
            OnFolderClick(fModel->filePath(fProxy->mapToSource(i)));
    });
}

QString TJamShellTree::Path() const
{
    return fModel->filePath(fProxy->mapToSource(currentIndex()));
}

void TJamShellTree::SetPath(const QString& folder)
{
    const QModelIndex i = fProxy->mapFromSource(fModel->index(folder));
    // A folder the model or the proxy does not know leaves the current item as it was.
    if (!i.isValid())
        return;
    setCurrentIndex(i);
    scrollTo(i);
}

// --- folder combo ---------------------------------------------------------------------

TQMRJamShellCombo::TQMRJamShellCombo(QWidget* parent) : QComboBox(parent)
{
    // Qt raises activated for a choice by the user, not for setCurrentIndex, so SetPath does not
    // come back through OnFolderPick.
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (OnFolderPick)
            OnFolderPick(itemData(i).toString());
    });
}

void TQMRJamShellCombo::SetPath(const QString& folder)
{
    const QSignalBlocker block(this);
    clear();
    QString f = QDir::cleanPath(folder);
    // Climbs from the folder to the root: "/home/plans" adds "plans", "home" and "/". The root has
    // no file name, so its path is the text. The full path goes into the item data, and the guard
    // bounds the climb at 256 levels.
    for (int guard = 0; guard < 256 && !f.isEmpty(); ++guard) {
        const QFileInfo info(f);
        const QString name = info.fileName().isEmpty() ? f : info.fileName();
        addItem(name, f);
        setItemData(count() - 1, f, Qt::ToolTipRole);
        const QString parent = info.path();
        if (parent == f || QDir(f).isRoot())
            break;
        f = parent;
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
}

QString TQMRJamShellCombo::Path() const
{
    // Item 0 is the folder last given to SetPath, whichever item the user has picked since.
    return count() > 0 ? itemData(0).toString() : QString();
}

void TQMRJamShellCombo::PaintBorder()
{
    if (fBorderColor == kNoBorder)
        return;
    // A widget may be painted only during its paint event. A call from elsewhere asks for a
    // repaint, and paintEvent then calls back with fInPaint set.
    if (!fInPaint) {
        update();
        return;
    }
    QPainter p(this);
    p.setPen(platform::ColorToQColor(fBorderColor));
    // drawRect with a one-pixel pen reaches one pixel past the given size, so a widget 100 wide is
    // framed with width 99, covering columns 0 to 99.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TQMRJamShellCombo::paintEvent(QPaintEvent* e)
{
    QComboBox::paintEvent(e);
    fInPaint = true;
    PaintBorder();
    fInPaint = false;
    if (OnAfterPaint)
        OnAfterPaint();
}

// --- back / forward ------------------------------------------------------------------------

TAeroWizardButton::TAeroWizardButton(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    BackButton = new QToolButton(this);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    BackButton->setArrowType(Qt::LeftArrow);
    BackButton->setToolTip(QStringLiteral("Back"));
    ForwardButton = new QToolButton(this);
    ForwardButton->setObjectName(QStringLiteral("ForwardButton"));
    ForwardButton->setArrowType(Qt::RightArrow);
    ForwardButton->setToolTip(QStringLiteral("Forward"));
    MenuButton = new QToolButton(this);
    MenuButton->setObjectName(QStringLiteral("MenuButton"));
    MenuButton->setArrowType(Qt::DownArrow);
    MenuButton->setToolTip(QStringLiteral("Recent Folders"));
    MenuButton->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(BackButton);
    row->addWidget(ForwardButton);
    row->addWidget(MenuButton);
}

void TAeroWizardButton::setDropDownMenu(QMenu* menu)
{
    // Qt does not hand the menu over to the button; the caller keeps ownership.
    MenuButton->setMenu(menu);
}
