/*
 * Keeps a list of names, most recent first, and mirrors it as menu actions placed by a host
 * action. Changes to the names go through FMenuItems, are cut to the maximum by trim where the
 * list can grow, and reach the menu in PopulateMenu, which frees the earlier items and makes new
 * ones. A click runs ItemClicked, which may remove the name and rebuild the menu while the clicked
 * action is still emitting; fClicking postpones the deletions for that time. Load and Save carry
 * the names from and to a registry key.
 */
#include "foundation/recent_files.h"

#include "foundation/qmr_registry.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>

namespace {

// Names are file-system names: compared with case here.
constexpr bool kFileNamesCaseSensitive = true;

bool isDelim(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Drops the first folder of a folder part and puts "..." in its place:
// "\Plans\Job\" gives "\...\Job\", "\...\Job\" gives "\...\".
void cutFirstDirectory(QString& dir, QChar delim)
{
    const bool root = !dir.isEmpty() && isDelim(dir[0]);
    if (root)
        dir.remove(0, 1);
    // An earlier "..." is taken off first, so the cut below hits the next real folder and the dots
    // do not pile up.
    if (dir.startsWith(QLatin1String("...")) && dir.size() > 3 && isDelim(dir[3]))
        dir.remove(0, 4);
    qsizetype p = -1;
    for (qsizetype i = 0; i < dir.size(); ++i)
        if (isDelim(dir[i])) {
            p = i;
            break;
        }
    dir = p >= 0 ? QStringLiteral("...") + delim + dir.mid(p + 1) : QString();
    if (root)
        dir.prepend(delim);
}

// The menu font, taken once per process.
const QFont& menuFont()
{
    // Kept for the life of the process, so a menu font set later does not change the widths
    // measured here.
    static const QFont font = QApplication::font("QMenu");
    return font;
}

// Inserts before the action now at pos and moves pos on, so a run of calls keeps its order. A pos
// outside the list passes nullptr, which makes insertAction append.
void insertAt(QWidget* container, int& pos, QAction* action)
{
    const QList<QAction*> actions = container->actions();
    container->insertAction(pos >= 0 && pos < actions.size() ? actions[pos] : nullptr, action);
    ++pos;
}

} // namespace

// Retries with one part less until the text fits. "C:\Plans\Job\plan.pdf" becomes
// "C:\...\Job\plan.pdf", "C:\...\plan.pdf", "...\plan.pdf" and last "plan.pdf", which is returned
// even when it is wider than MaxLen.
QString MinimizeName(const QString& FileName, const QFontMetrics& Metrics, int MaxLen)
{
    QString result = FileName;
    qsizetype last = -1;
    for (qsizetype i = FileName.size() - 1; i >= 0; --i)
        if (isDelim(FileName[i])) {
            last = i;
            break;
        }
    const QString name = FileName.mid(last + 1);
    QString dir = FileName.left(last + 1);
    QString drive;
    // The drive is held apart so that the folder cuts leave it alone: "C:\Plans\" splits into "C:"
    // and "\Plans\".
    if (dir.size() >= 2 && dir[1] == u':') {
        drive = dir.left(2);
        dir.remove(0, 2);
    }
    const QChar delim = FileName.contains(u'\\') ? u'\\' : u'/';
    const QString rootOnly = delim + QStringLiteral("...") + delim;
    while ((!dir.isEmpty() || !drive.isEmpty()) && Metrics.horizontalAdvance(result) > MaxLen) {
        // With no folder left to cut, the drive and the leading delimiter go together; the next
        // pass then drops the remaining "...\" as well.
        if (dir == rootOnly) {
            drive.clear();
            dir = QStringLiteral("...") + delim;
        } else if (dir.isEmpty()) {
            drive.clear();
        } else {
            cutFirstDirectory(dir, delim);
        }
        result = drive + dir + name;
    }
    return result;
}

// ---- menu items ---------------------------------------------------------------------

TMRUMenuItem::TMRUMenuItem(const QString& ACaption, QObject* parent)
    : QAction(ACaption, parent), FFullCaption(ACaption)
{
}

// ---- the list -----------------------------------------------------------------------

TMRUFileList::TMRUFileList(QObject* owner) : QObject(owner)
{
    FMenuItems.setCaseSensitive(kFileNamesCaseSensitive);
}

TMRUFileList::~TMRUFileList()
{
    if (FAutoSave)
        Save();
    RemoveAllItems();
}

std::vector<TMRUMenuItem*> TMRUFileList::MenuItems() const
{
    std::vector<TMRUMenuItem*> out;
    for (const QPointer<TMRUMenuItem>& p : fCreated)
        if (p)
            out.push_back(p.data());
    return out;
}

void TMRUFileList::rebuild()
{
    if (!FInhibitUpdate)
        PopulateMenu();
}

// Drops names from the end, the least recent ones. A maximum of 0 empties the list.
void TMRUFileList::trim()
{
    while (FMenuItems.Count() > FMaximum)
        FMenuItems.Delete(FMenuItems.Count() - 1);
}

void TMRUFileList::setMaximum(std::uint8_t Value)
{
    const bool smaller = Value < FMaximum;
    FMaximum = Value;
    // A larger maximum brings no dropped names back, so the menu needs no rebuild then.
    if (smaller) {
        trim();
        rebuild();
    }
}

void TMRUFileList::setUseSubmenu(bool Value)
{
    if (Value == FUseSubmenu)
        return;
    RemoveAllItems(); // the items built under the old setting
    FUseSubmenu = Value;
    rebuild();
}

void TMRUFileList::setInsertSeparator(bool Value)
{
    if (Value == FInsertSeparator)
        return;
    RemoveAllItems();
    FInsertSeparator = Value;
    rebuild();
}

void TMRUFileList::setMaxCaptionWidth(int Value)
{
    if (Value == FMaxCaptionWidth)
        return;
    FMaxCaptionWidth = Value;
    rebuild();
}

void TMRUFileList::setSubmenuName(const QString& Value)
{
    if (Value == FSubmenuName)
        return;
    FSubmenuName = Value;
    if (FUseSubmenu)
        rebuild();
}

// The old items are removed first because PopulateMenu stops before its own removal when the new
// value is null.
void TMRUFileList::setFileMenu(QAction* Value)
{
    RemoveAllItems();
    FFileMenu = Value;
    rebuild();
}

// With a maximum of 3 and the list A, B, C, adding D gives D, A, B, while adding C gives C, A, B.
// A move cannot lengthen the list, so only the insert trims.
void TMRUFileList::AddItem(const QString& aFile)
{
    const int i = FMenuItems.IndexOf(aFile);
    if (i >= 0) {
        FMenuItems.Move(i, 0);
    } else {
        FMenuItems.Insert(0, aFile);
        trim();
    }
    rebuild();
}

void TMRUFileList::InsertItem(int Index, const QString& aFile)
{
    const int i = FMenuItems.IndexOf(aFile);
    if (i >= 0) {
        FMenuItems.Move(i, 0);
    } else {
        // Index is clamped to the list, but trim still applies: with 5 names and a maximum of 5,
        // Index 9 becomes 5 and the new name is dropped again at once.
        FMenuItems.Insert(std::clamp(Index, 0, FMenuItems.Count()), aFile);
        trim();
    }
    rebuild();
}

void TMRUFileList::ReplaceItem(const QString& OldItem, const QString& NewItem)
{
    const int i = FMenuItems.IndexOf(OldItem);
    if (i < 0)
        return;
    FMenuItems.setStrings(i, NewItem);
    rebuild();
}

void TMRUFileList::RemoveItem(const QString& aFile)
{
    const int i = FMenuItems.IndexOf(aFile);
    if (i < 0)
        return;
    FMenuItems.Delete(i);
    PopulateMenu();
}

void TMRUFileList::AddStrings(const QStringList& Files)
{
    // Held back here, rebuild does nothing during the loop; the direct PopulateMenu call
    // afterwards does not look at the flag.
    FInhibitUpdate = true;
    for (const QString& f : Files)
        AddItem(f);
    FInhibitUpdate = false;
    PopulateMenu();
}

void TMRUFileList::InsertStrings(const QStringList& Files)
{
    FInhibitUpdate = true;
    for (const QString& f : Files)
        InsertItem(0, f);
    FInhibitUpdate = false;
    PopulateMenu();
}

void TMRUFileList::freeItem(TMRUMenuItem* item)
{
    // Taken out of its widgets first, an item that waits for deleteLater leaves the menu at once
    // and is not counted when PopulateMenu works out positions.
    for (QObject* o : item->associatedObjects())
        if (auto* w = qobject_cast<QWidget*>(o))
            w->removeAction(item);
    // An item may be freed from inside its own click: it goes once the click is over.
    if (fClicking > 0)
        item->deleteLater();
    else
        delete item;
}

void TMRUFileList::RemoveAllItems()
{
    // Only the items this list made, wherever they were placed.
    std::vector<QPointer<TMRUMenuItem>> created;
    // The member is emptied before the first item is freed, so MenuItems never returns items from
    // a removal in progress.
    created.swap(fCreated);
    for (const QPointer<TMRUMenuItem>& p : created)
        if (p)
            freeItem(p.data());
    // The submenu is the list's own (no Qt parent): freed here.
    if (QMenu* menu = fSubmenu.data()) {
        fSubmenu = nullptr;
        // When the names sit directly in a host menu, FADDMenu stays set, since that menu is not
        // freed here.
        if (FADDMenu == menu)
            FADDMenu = nullptr;
        if (fClicking > 0)
            menu->deleteLater();
        else
            delete menu;
    }
}

void TMRUFileList::PopulateMenu()
{
    if (OnPopulateMenu)
        OnPopulateMenu(this);
    if (!FFileMenu)
        return;
    // Must come before the container is chosen: the list's own leftovers would make the submenu of
    // FFileMenu look filled and shift the positions.
    RemoveAllItems();
    if (FMenuItems.Count() == 0)
        return;

    // The file menu item holds the items when it has items of its own;
    // otherwise they go into its menu, right where it stands.
    QWidget* container = nullptr;
    int pos = 0;
    QMenu* own = QMenu::menuInAction(FFileMenu);
    if (own && !own->actions().isEmpty()) {
        container = own;
        pos = static_cast<int>(own->actions().size());
    } else {
        for (QObject* o : FFileMenu->associatedObjects())
            if (auto* w = qobject_cast<QWidget*>(o)) {
                container = w;
                break;
            }
        if (!container)
            return;
        // With FFileMenu at index 3 and no submenu, the separator goes in at 3 and the names from
        // 4 on, each pushing FFileMenu further down.
        pos = static_cast<int>(container->actions().indexOf(FFileMenu.data()));
    }

    const auto make = [this](const QString& caption) {
        auto* item = new TMRUMenuItem(caption, this); // freed by RemoveAllItems (or with the list)
        fCreated.emplace_back(item);
        return item;
    };

    if (FInsertSeparator) {
        TMRUMenuItem* sep = make(QStringLiteral("-"));
        sep->setSeparator(true);
        insertAt(container, pos, sep);
    }
    if (FUseSubmenu) {
        TMRUMenuItem* sub = make(FSubmenuName);
        sub->HelpContext = fHelpContext;
        auto* menu = new QMenu(FSubmenuName); // owned by the list, see RemoveAllItems
        fSubmenu = menu;
        sub->setMenu(menu);
        insertAt(container, pos, sub);
        container = menu;
        pos = 0;
    }
    FADDMenu = container;

    const QFontMetrics metrics(menuFont());
    for (int i = 0; i < FMenuItems.Count(); ++i) {
        const QString& name = FMenuItems[i];
        // The name is filled in last, so percent signs in it are not taken for markers.
        TMRUMenuItem* item = make(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        // Only the shown text changes; FullCaption still gives the caption from creation.
        if (FMaxCaptionWidth != 0)
            item->setText(MinimizeName(name, metrics, FMaxCaptionWidth));
        // Fits in a byte because trim keeps the count at or below FMaximum, itself a byte.
        item->ItemNumber = static_cast<std::uint8_t>(i + 1);
        QPointer<TMRUMenuItem> guard(item);
        connect(item, &QAction::triggered, this, [this, guard] {
            if (guard)
                ItemClicked(guard.data());
        });
        insertAt(container, pos, item);
    }
}

// Without a handler a click does nothing, not even remove the name. The number is checked against
// the list because the names may have changed since the item was built.
void TMRUFileList::ItemClicked(TMRUMenuItem* Item)
{
    if (!OnMRUItemClick || !Item)
        return;
    const int index = Item->ItemNumber - 1;
    if (index < 0 || index >= FMenuItems.Count())
        return;
    // A copy, since RemoveItem deletes the entry before the handler gets the name.
    const QString name = FMenuItems[index];
    // Counts up for the length of the call, also when the handler throws. RemoveItem rebuilds the
    // menu, and the clicked item must outlive that to be passed as Sender.
    struct Clicking {
        int& n;
        explicit Clicking(int& c) : n(c) { ++n; }
        ~Clicking() { --n; }
    } clicking(fClicking);
    if (FRemoveOnClick)
        RemoveItem(name);
    OnMRUItemClick(Item, name);
}

// A missing key gives an empty list and still returns true; false means only that a name or key is
// not set, and then the list is left alone.
bool TMRUFileList::Load()
{
    if (FAutoSaveName.isEmpty() || FAutoSaveKey.isEmpty())
        return false;
    QStringList names;
    try {
        TQMRRegistry reg(fStore);
        if (reg.OpenKeyReadOnly(FAutoSaveName + u'\\' + FAutoSaveKey)) {
            platform::StringList values;
            reg.GetValueNames(values);
            for (int i = 0; i < values.Count(); ++i)
                if (reg.GetDataType(values[i]) == rdString || reg.GetDataType(values[i]) == rdExpandString)
                    names << reg.ReadString(values[i]);
        }
    } catch (const ERegistryException&) {
        // An unreadable list loads as empty.
    }
    FMenuItems.Clear();
    for (const QString& n : names)
        FMenuItems.Add(n);
    trim();
    PopulateMenu();
    return true;
}

bool TMRUFileList::Save()
{
    if (FAutoSaveName.isEmpty() || FAutoSaveKey.isEmpty())
        return false;
    try {
        TQMRRegistry reg(fStore);
        const QString key = FAutoSaveName + u'\\' + FAutoSaveKey;
        // The old key goes first, or a shorter list would leave stale values: after five names,
        // saving three would keep F3 and F4.
        if (reg.KeyExists(key))
            reg.DeleteKey(key);
        if (!reg.OpenKey(key, true))
            return false;
        for (int i = 0; i < FMenuItems.Count(); ++i)
            reg.WriteString(QStringLiteral("F%1").arg(i), FMenuItems[i]);
    } catch (const ERegistryException&) {
        return false;
    }
    return true;
}

void TMRUFileList::Loaded()
{
    if (FAutoSave && !fLoaded) {
        Load();
        // Set whatever Load returned, so a second call does not replace names added in the
        // meantime.
        fLoaded = true;
    }
}
