/*
 * Turns the lines of one style list into menus, flat combo lists and combo trees, and hands the
 * list on to the editor and the palette. The builders walk fSetList from the top, so a group line
 * governs the style lines below it until the next group line. A style's index travels as item
 * data; a menu click brings it back through styleMenuClick, which selects the style before the
 * host's callback runs. The image lists are borrowed, so their owner has to call Notification
 * before freeing one.
 */
#include "takeoff_model/ui/style_sets.h"

#include "takeoff_model/ui/style_palette.h"
#include "takeoff_model/ui/style_set_editor.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTreeView>

// ---------------------------------------------------------------------------
// TStyleNode
// ---------------------------------------------------------------------------

TStyleNode::TStyleNode(const QString& Text) : QStandardItem(Text)
{
    // Qt items are editable by default; without this a user could type over a style name in the
    // tree view.
    setEditable(false);
}

int TStyleNode::type() const
{
    return QStandardItem::UserType + 1;
}

// ---------------------------------------------------------------------------
// TQMRAdvStyleSet
// ---------------------------------------------------------------------------

TQMRAdvStyleSet::TQMRAdvStyleSet(QObject* AOwner) : TQMRAdvBasePanelDlgNP(AOwner) {}

TQMRAdvStyleSet::~TQMRAdvStyleSet() = default;

void TQMRAdvStyleSet::Notification(const void* AComponent)
{
    if (!AComponent)
        return;
    // The two pointers are tested separately because one list may serve as both. Only addresses
    // are compared, so the object is not touched.
    if (AComponent == fImages)
        fImages = nullptr;
    if (AComponent == fStyleImages)
        fStyleImages = nullptr;
}

namespace {

QIcon imageIcon(const platform::ImageList* images, int index)
{
    if (!images)
        return QIcon();
    const QImage image = images->Image(index);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

void TQMRAdvStyleSet::styleMenuClick(QAction* Entry)
{
    const int tag = Entry->data().toInt();
    // The selection is changed first, so a handler that reads StyleIndex() already sees the
    // clicked style.
    setStyleIndex(tag);
    if (OnStyleMenuClick)
        OnStyleMenuClick(tag, Entry);
}

void TQMRAdvStyleSet::CreateMenu(QMenu* MenuItem)
{
    if (!MenuItem || !fSetList)
        return;
    QAction* kept = nullptr;
    const QList<QAction*> old = MenuItem->actions();
    // A last entry that is not the change-styles action belongs to the host and has to survive the
    // rebuild.
    if (old.size() >= 2 && old.last() != fChangeStylesAction.data())
        kept = old.last();

    for (QAction* a : old) {
        if (a == kept)
            continue;
        MenuItem->removeAction(a);
        // Entries created by addAction have the menu as parent and are deleted. A submenu's own
        // action has the submenu as parent, so the submenu is deleted instead. Other actions,
        // which have another owner, are only taken out.
        if (a->parent() == MenuItem) {
            delete a;
        } else if (auto* sub = qobject_cast<QMenu*>(a->parent()); sub && sub->parent() == MenuItem) {
            delete sub; // a submenu built here; its entries go with it
        }
    }
    if (kept)
        MenuItem->removeAction(kept);

    QMenu* parent = MenuItem;
    for (int i = 0; i < fSetList->Count(); ++i) {
        const QString& line = fSetList->Strings(i);
        const QString name = StyleLineName(line);
        if (IsStyleGroupName(name)) {
            const QString group = StyleBareName(name);
            // Styles after the first group, or after one named "Default", go to the top level.
            // With groups A, B and Default, just B becomes a submenu.
            if (i == 0 || group == QLatin1String("Default")) {
                parent = MenuItem;
            } else {
                parent = MenuItem->addMenu(imageIcon(fImages, 0), group);
                parent->menuAction()->setData(StyleLineIndex(line, i));
            }
        } else {
            const QString caption = StyleBareName(name);
            QAction* entry = parent->addAction(imageIcon(fImages, 1), caption);
            entry->setData(StyleLineIndex(line, i));
            connect(entry, &QAction::triggered, this, [this, entry] { styleMenuClick(entry); });
            if (caption == QLatin1String("Default") && parent == MenuItem) {
                // These are list positions, not style indexes. Rebuilding the menu therefore moves
                // the selection to a top-level "Default" style where one exists.
                fDefault = i;
                fSelected = i;
            }
        }
    }
    MenuItem->addSeparator();
    if (fChangeStylesAction)
        MenuItem->addAction(fChangeStylesAction);
    if (kept) {
        MenuItem->addSeparator();
        MenuItem->addAction(kept);
    }

    if (fDefault >= 0 && fDefault < fSetList->Count())
        loadDefaultLine(fDefault);
    if (fSelected >= 0 && fSelected < fSetList->Count())
        loadLine(fSelected);
}

void TQMRAdvStyleSet::CreateListEx(QComboBox* theCombo) const
{
    if (!theCombo)
        return;
    // Removing from the end keeps the remaining positions valid while the loop runs.
    for (int i = theCombo->count() - 1; i >= 0; --i)
        theCombo->removeItem(i);
    if (!fSetList)
        return;
    for (int i = 0; i < fSetList->Count(); ++i) {
        const QString& line = fSetList->Strings(i);
        const QString name = StyleLineName(line);
        if (IsStyleGroupName(name))
            theCombo->addItem(imageIcon(fImages, 0), StyleBareName(name));
        else
            theCombo->addItem(imageIcon(fImages, 1), StyleBareName(name), StyleLineIndex(line, i));
    }
}

void TQMRAdvStyleSet::CreateListTree(QComboBox* theCombo) const
{
    if (!theCombo)
        return;
    auto* view = qobject_cast<QTreeView*>(theCombo->view());
    if (!view) {
        view = new QTreeView(theCombo);
        view->setHeaderHidden(true);
        theCombo->setView(view); // the combo takes the view
    }
    auto* model = new QStandardItemModel(theCombo);
    auto root = std::make_unique<TStyleNode>(QStringLiteral("Style Sets"));
    root->setIsGroup(true);
    TStyleNode* rootNode = root.get();
    model->appendRow(root.release());
    TStyleNode* group = nullptr;

    if (fSetList) {
        for (int i = 0; i < fSetList->Count(); ++i) {
            const QString& line = fSetList->Strings(i);
            // Two leading spaces mark a style line; they are cut from the caption, which is
            // limited to 255 characters. Other lines are groups.
            if (line.startsWith(QLatin1String("  "))) {
                const TStyleValues v = ParseStyleLine(line, i);
                auto node = std::make_unique<TStyleNode>(v.Name.mid(2).left(255));
                node->setIsGroup(false);
                node->setLineColor(v.LineColor);
                node->setPointStyle(v.PointStyle);
                node->setLineStyle(v.LineStyle);
                node->setLineWidth(v.LineWidth);
                node->setFillStyle(v.FillStyle);
                node->setStyleIndex(v.StyleIndex);
                node->setPointText(v.PointText);
                node->setIcon(imageIcon(fImages, 1));
                (group ? group : rootNode)->appendRow(node.release());
            } else {
                const QString name = StyleLineName(line);
                // Drops one enclosing character at each end of the group name; a name shorter than
                // two characters gives an empty caption.
                auto node = std::make_unique<TStyleNode>(name.size() >= 2 ? name.mid(1, name.size() - 2) : QString());
                node->setIsGroup(true);
                node->setStyleIndex(StyleLineIndex(line, i));
                node->setIcon(imageIcon(fImages, 0));
                // Later styles hang under this node. Styles that come before the first group go
                // directly under the root.
                group = node.get();
                rootNode->appendRow(node.release());
            }
        }
    }
    theCombo->setModel(model); // a model the combo owned before is deleted by the combo
    // Expansion belongs to the model being shown, so this has to follow setModel.
    view->expandAll();
}

// ---------------------------------------------------------------------------
// The editor and the palette

bool TQMRAdvStyleSet::Execute() { return StyleSetEditorExecute(*this, fDialog); }

void TQMRAdvStyleSet::InitDialog()
{
    TQMRAdvBasePanelDlgNP::InitDialog();
    StyleSetEditorInitDialog(*this, fDialog.get());
}

void TQMRAdvStyleSet::CreatePalette(TQMRADVStylePalette* thePalette)
{
    if (fSetList)
        CreateStylePalette(*fSetList, thePalette, fStylePaletteWidth);
}
