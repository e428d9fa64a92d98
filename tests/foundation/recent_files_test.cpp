/*
 * Drives TMRUFileList, a list of recent names that shows itself in a Qt menu and keeps itself in a
 * registry store, and the path shortener MinimizeName. The list tests change the list through its
 * setters and then compare Items() with the texts of the menu's actions, so list and menu are
 * checked against each other. NewList turns AutoSave off, because a list with AutoSave on writes
 * its names when it is destroyed; the registry test uses plain lists where it wants that write.
 * Lists that share one in-memory store see each other's saved names.
 */
#include "foundation/recent_files.h"

#include "foundation/qmr_registry.h"
#include "platform/settings/registry_store.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

using platform::RegistryStore;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QStringList ItemsOf(const TMRUFileList& l)
{
    return l.Items().toQStringList();
}

// The texts of a menu's actions ("-" for separators).
QStringList Texts(const QWidget* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? S("-") : a->text());
    return out;
}

// Delivers pending deleteLater requests now, since these tests run no event loop that would do it.
// The null receiver covers the requests of all objects.
void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A list that saves nothing unless a test asks it to.
std::unique_ptr<TMRUFileList> NewList()
{
    auto l = std::make_unique<TMRUFileList>();
    // AutoSave starts out true, so without this line the destructor would try to save.
    l->setAutoSave(false);
    return l;
}

TEST(RecentFiles, StartsWithItsDefaults)
{
    TMRUFileList l;
    EXPECT_EQ(l.Maximum(), 5);
    EXPECT_TRUE(l.RemoveOnClick());
    EXPECT_FALSE(l.UseSubmenu());
    EXPECT_TRUE(l.InsertSeparator());
    EXPECT_EQ(l.SubmenuName(), S("Reopen"));
    EXPECT_TRUE(l.AutoSave());
    EXPECT_EQ(l.AutoSaveKey(), S("MRU Items"));
    EXPECT_EQ(l.MaxCaptionWidth(), 200);
    EXPECT_EQ(l.FileMenu(), nullptr);
    EXPECT_EQ(l.Items().Count(), 0);
}

TEST(RecentFiles, KeepsTheMostRecentFirstUpToMaximum)
{
    auto l = NewList();
    l->setMaximum(3);
    l->AddItem(S("c"));
    l->AddItem(S("b"));
    l->AddItem(S("a"));
    // Each new name goes on top, so adding c, b, a reads a, b, c.
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("a"), S("b"), S("c")}));
    // The list is full at three: d goes on top and c, the oldest, falls off.
    l->AddItem(S("d"));
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("d"), S("a"), S("b")}));
    l->AddItem(S("b")); // present: moves to the top
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("b"), S("d"), S("a")}));

    // File names keep their case and differ by it.
    l->AddItem(S("D"));
    // "D" does not match "d", so it counts as new and pushes out a.
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("D"), S("b"), S("d")}));

    l->InsertItem(1, S("x"));
    // Index 1 counts from zero: D, x, b, d is cut to three and loses d.
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("D"), S("x"), S("b")}));
    l->InsertItem(2, S("b")); // present: still moves to the top
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("b"), S("D"), S("x")}));
    l->InsertItem(99, S("end")); // past the end: appended, then dropped by the maximum
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("b"), S("D"), S("x")}));

    l->ReplaceItem(S("D"), S("E"));
    // Replacing or removing a name that is not in the list changes nothing.
    l->ReplaceItem(S("none"), S("F"));
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("b"), S("E"), S("x")}));
    l->RemoveItem(S("b"));
    l->RemoveItem(S("none"));
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("E"), S("x")}));
}

TEST(RecentFiles, ASmallerMaximumDropsTheOldestNames)
{
    auto l = NewList();
    // The strings are added in turn, so the last one ends on top: a, b, c, d. All four fit the
    // default maximum of 5.
    l->AddStrings(QStringList{S("d"), S("c"), S("b"), S("a")});
    l->setMaximum(2);
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("a"), S("b")}));
    // Raising the maximum does not bring dropped names back.
    l->setMaximum(4);
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("a"), S("b")}));
}

// A "File" menu with Open..., a placeholder item for the list and Exit.
struct FileMenuFixture {
    // Must stay the first member: members are initialized in declaration order, and the actions
    // below are created by this menu, which also owns them.
    QMenu file{S("File")};
    QAction* open = file.addAction(S("Open..."));
    QAction* placeholder = file.addAction(S("MRU"));
    QAction* exit = file.addAction(S("Exit"));
};

TEST(RecentFiles, PlacesNumberedItemsAtThePlaceholder)
{
    FileMenuFixture f;
    auto l = NewList();
    // With a width of 0 names are shown whole and with their numbers, which the expected texts
    // below rely on.
    l->setMaxCaptionWidth(0);
    int populated = 0;
    l->OnPopulateMenu = [&](TObject* sender) {
        EXPECT_EQ(sender, l.get());
        ++populated;
    };
    l->setFileMenu(f.placeholder);
    EXPECT_EQ(populated, 1);
    EXPECT_EQ(Texts(&f.file), (QStringList{S("Open..."), S("MRU"), S("Exit")})); // nothing for no names

    // The second string ends on top and becomes number 1. The new items go in front of the
    // placeholder, which itself stays in the menu.
    l->AddStrings(QStringList{S("C:\\Plans\\"), S("/home/bob/plans/")});
    EXPECT_EQ(populated, 2); // one rebuild for the whole batch
    EXPECT_EQ(ItemsOf(*l).first(), S("/home/bob/plans/"));
    EXPECT_EQ(Texts(&f.file), (QStringList{S("Open..."), S("-"), S("&1 /home/bob/plans/"), S("&2 C:\\Plans\\"),
                                           S("MRU"), S("Exit")}));
    EXPECT_EQ(l->ADDMenu(), &f.file);
    // The separator counts as an item, so index 0 is the separator and the names start at index 1.
    const auto items = l->MenuItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->ItemNumber, 0); // the separator
    EXPECT_EQ(items[1]->ItemNumber, 1);
    EXPECT_EQ(items[2]->ItemNumber, 2);
    EXPECT_EQ(items[2]->FullCaption(), S("&2 C:\\Plans\\"));

    // Rebuilding replaces the items; without a separator there is none.
    l->setInsertSeparator(false);
    // The name is already present, so it moves to the top and the two numbers change places.
    l->AddItem(S("C:\\Plans\\"));
    EXPECT_EQ(Texts(&f.file),
              (QStringList{S("Open..."), S("&1 C:\\Plans\\"), S("&2 /home/bob/plans/"), S("MRU"), S("Exit")}));

    // Another menu item: the items leave the old menu.
    QMenu other;
    QAction* slot = other.addAction(S("slot"));
    l->setFileMenu(slot);
    EXPECT_EQ(Texts(&f.file), (QStringList{S("Open..."), S("MRU"), S("Exit")}));
    EXPECT_EQ(Texts(&other), (QStringList{S("&1 C:\\Plans\\"), S("&2 /home/bob/plans/"), S("slot")}));
}

TEST(RecentFiles, AppendsToAFileMenuItemThatHasItems)
{
    QMenu bar;
    QMenu recent(S("Recent"));
    recent.addAction(S("Clear list"));
    bar.addAction(recent.menuAction());
    auto l = NewList();
    l->setMaxCaptionWidth(0);
    l->setInsertSeparator(false);
    l->AddItem(S("a.pdf"));
    // This action opens a submenu that already has an item, so the names go inside that submenu,
    // after "Clear list", and the bar stays as it was.
    l->setFileMenu(recent.menuAction());
    EXPECT_EQ(Texts(&recent), (QStringList{S("Clear list"), S("&1 a.pdf")}));
    EXPECT_EQ(Texts(&bar), QStringList{S("Recent")});
    EXPECT_EQ(l->ADDMenu(), &recent);
}

TEST(RecentFiles, CanPutTheItemsIntoASubmenu)
{
    FileMenuFixture f;
    auto l = NewList();
    l->setMaxCaptionWidth(0);
    l->setHelpContext(1234);
    l->AddStrings(QStringList{S("b"), S("a")});
    l->setFileMenu(f.placeholder);
    l->setUseSubmenu(true);
    EXPECT_EQ(Texts(&f.file), (QStringList{S("Open..."), S("-"), S("Reopen"), S("MRU"), S("Exit")}));
    // Index 2 follows "Open..." and the separator, which stays in the File menu and does not move
    // into the submenu.
    QMenu* sub = QMenu::menuInAction(f.file.actions()[2]);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(l->ADDMenu(), sub);
    EXPECT_EQ(Texts(sub), (QStringList{S("&1 a"), S("&2 b")}));
    EXPECT_EQ(l->MenuItems()[1]->HelpContext, 1234);

    l->setSubmenuName(S("Recent Folders"));
    EXPECT_EQ(f.file.actions()[2]->text(), S("Recent Folders"));

    l->setUseSubmenu(false);
    EXPECT_EQ(Texts(&f.file), (QStringList{S("Open..."), S("-"), S("&1 a"), S("&2 b"), S("MRU"), S("Exit")}));
    FlushDeletes();
}

TEST(RecentFiles, ShortensCaptionsToTheirWidth)
{
    // Widths are measured with the application's menu font instead of fixed pixel counts, so the
    // cases hold whatever font the platform uses.
    const QFontMetrics fm(QApplication::font("QMenu"));
    const QString name = S("C:\\Estimating Projects\\Job 12\\plan.pdf");
    struct Case {
        QString fits;     // the width allowed is this text's
        QString expected;
    };
    // The widths shrink from row to row. First "Estimating Projects" gives way to "...", then "Job
    // 12" goes too, then the drive. The last width is smaller than the file name, which is
    // returned whole all the same.
    const Case cases[] = {
        {name, name},
        {S("C:\\...\\Job 12\\plan.pdf"), S("C:\\...\\Job 12\\plan.pdf")},
        {S("C:\\...\\plan.pdf"), S("C:\\...\\plan.pdf")},
        {S("...\\plan.pdf"), S("...\\plan.pdf")},
        {S("x"), S("plan.pdf")}, // the file name is kept whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinimizeName(name, fm, fm.horizontalAdvance(c.fits)), c.expected) << c.fits.toStdString();

    // With a closing slash the last folder takes the place of the file name: "home" and
    // "estimator" are folded into "...", while "Job 12/" stays.
    const QString unixName = S("/home/estimator/plans/Job 12/");
    EXPECT_EQ(MinimizeName(unixName, fm, fm.horizontalAdvance(S("/.../plans/Job 12/"))), S("/.../plans/Job 12/"));

    // In the menu: the shortened name without number; the full caption keeps both.
    FileMenuFixture f;
    auto l = NewList();
    l->AddItem(name);
    l->setMaxCaptionWidth(fm.horizontalAdvance(S("C:\\...\\plan.pdf")));
    l->setFileMenu(f.placeholder);
    const auto items = l->MenuItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->text(), S("C:\\...\\plan.pdf"));
    EXPECT_EQ(items[1]->FullCaption(), S("&1 ") + name);
}

TEST(RecentFiles, AClickReportsTheNameAndRemovesIt)
{
    FileMenuFixture f;
    auto l = NewList();
    l->setMaxCaptionWidth(0);
    l->AddStrings(QStringList{S("b"), S("a")});
    l->setFileMenu(f.placeholder);

    // Without a handler a click does nothing.
    l->MenuItems()[2]->trigger();
    // RemoveOnClick is on by default, yet b is still there: without a handler the click does not
    // remove the name either.
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("a"), S("b")}));

    TObject* sender = nullptr;
    QString clicked;
    // The sender here is the clicked menu item, whereas OnPopulateMenu passes the list itself.
    l->OnMRUItemClick = [&](TObject* s, const QString& name) {
        sender = s;
        clicked = name;
    };
    // Taken before the click, because removing the name rebuilds the menu. Afterwards the pointer
    // is only compared, not dereferenced.
    TMRUMenuItem* second = l->MenuItems()[2];
    second->trigger();
    EXPECT_EQ(clicked, S("b"));
    EXPECT_EQ(sender, second);
    EXPECT_EQ(ItemsOf(*l), QStringList{S("a")});
    EXPECT_EQ(Texts(&f.file), (QStringList{S("Open..."), S("-"), S("&1 a"), S("MRU"), S("Exit")}));
    FlushDeletes();

    l->setRemoveOnClick(false);
    l->MenuItems()[1]->trigger();
    EXPECT_EQ(clicked, S("a"));
    EXPECT_EQ(ItemsOf(*l), QStringList{S("a")});
}

TEST(RecentFiles, ForgetsAFileMenuItemThatIsGone)
{
    auto l = NewList();
    {
        FileMenuFixture f;
        l->setFileMenu(f.placeholder);
        l->AddItem(S("a"));
        // Five actions: Open..., the separator, the name, the placeholder and Exit.
        EXPECT_EQ(f.file.actions().size(), 5);
    }
    // The placeholder died with the fixture while the list lives on, so the list has to drop its
    // pointer or the next rebuild would use a dead action.
    EXPECT_EQ(l->FileMenu(), nullptr);
    l->AddItem(S("b")); // no menu: nothing to rebuild
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("b"), S("a")}));
}

TEST(RecentFiles, SavesAndLoadsTheNamesUnderTheRegistryKey)
{
    const auto store = RegistryStore::InMemory();
    const QString key = S("Software\\Quorvane\\Planquill XL\\Open Dialog");
    {
        TMRUFileList l;
        l.setRegistryStore(store);
        l.setAutoSaveName(key);
        l.AddStrings(QStringList{S("c"), S("b"), S("a")});
        // Destroyed with AutoSave on: saved.
    }
    TQMRRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey(key + S("\\MRU Items"), false));
    // Values are named F plus the position counted from zero, so F0 holds the newest name, a, and
    // F2 the oldest, c.
    EXPECT_EQ(reg.ReadString(S("F0")), S("a"));
    EXPECT_EQ(reg.ReadString(S("F2")), S("c"));

    auto l = NewList();
    l->setRegistryStore(store);
    l->setAutoSaveName(key);
    // Has to come before Load: three names are stored and only the newest two are taken.
    l->setMaximum(2);
    FileMenuFixture f;
    l->setFileMenu(f.placeholder);
    l->setMaxCaptionWidth(0);
    ASSERT_TRUE(l->Load());
    EXPECT_EQ(ItemsOf(*l), (QStringList{S("a"), S("b")})); // no more than Maximum
    EXPECT_EQ(Texts(&f.file).mid(1, 3), (QStringList{S("-"), S("&1 a"), S("&2 b")}));

    // Saving replaces the section: no name of the old, longer list stays.
    ASSERT_TRUE(l->Save());
    platform::StringList values;
    // The registry object still has a key open from above; the leading backslash makes the path
    // start at the root.
    ASSERT_TRUE(reg.OpenKey(S("\\") + key + S("\\MRU Items"), false));
    reg.GetValueNames(values);
    EXPECT_EQ(values.toQStringList(), (QStringList{S("F0"), S("F1")}));

    // Without a key name nothing is read or written.
    auto none = NewList();
    none->setRegistryStore(store);
    none->AddItem(S("keep"));
    EXPECT_FALSE(none->Load());
    EXPECT_FALSE(none->Save());
    EXPECT_EQ(ItemsOf(*none), QStringList{S("keep")});
    none->setAutoSaveName(key);
    none->setAutoSaveKey(QString());
    EXPECT_FALSE(none->Load());

    // Loaded loads once, with AutoSave on.
    TMRUFileList auto1;
    auto1.setRegistryStore(store);
    auto1.setAutoSaveName(key);
    auto1.Loaded();
    // Two names, because the Save above replaced the three stored ones.
    EXPECT_EQ(ItemsOf(auto1), (QStringList{S("a"), S("b")}));
    auto1.AddItem(S("z"));
    auto1.Loaded();
    // A second read would have brought back a and b, so z on top shows that Loaded did nothing
    // this time.
    EXPECT_EQ(ItemsOf(auto1).first(), S("z"));
    // Keeps the destructor from writing z into the store.
    auto1.setAutoSave(false);
}

TEST(RecentFiles, SaveReportsARegistryThatRefuses)
{
    const auto store = RegistryStore::InMemory();
    auto l = NewList();
    l->setRegistryStore(store);
    l->setAutoSaveName(S("\\Software\\X"));
    l->AddItem(S("a"));
    // Refuses writes only after the list is set up, so that the failure comes from Save, which
    // reports it by returning false.
    store->SetAccess(platform::HKEY_CURRENT_USER, platform::HiveAccess::ReadOnly);
    EXPECT_FALSE(l->Save());
}

} // namespace
