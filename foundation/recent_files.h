#pragma once
// TMRUFileList: a most-recently-used list of file or folder names, shown as
// numbered menu items ("&1 C:\Plans\") under or beside a menu item of the
// host form, reporting a click on one of them, and saved under a registry
// key: HKEY_CURRENT_USER\<AutoSaveName>\<AutoSaveKey>, one string value per
// name, "F0", "F1", ... in list order.
//
// Names are compared as the file system compares them: with case.
//
// Menu items are QActions. FileMenu is the item the list is placed by: when
// it has a submenu with items, the list's items are appended to that
// submenu; otherwise they are inserted into the menu holding FileMenu, right
// before it (FileMenu then acts as a placeholder).
#include "foundation/qmr_base_const.h"
#include "platform/core/stringlist.h"

#include <QAction>
#include <QFontMetrics>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
namespace platform {
class RegistryStore;
}

// Shortens a file or folder name to at most MaxLen pixels: leading folders
// are replaced by "..." one at a time ("C:\...\Job\plan.pdf"), then the
// drive goes; the file name itself is kept whole.
QString MinimizeName(const QString& FileName, const QFontMetrics& Metrics, int MaxLen);

// A menu item the list made (its separator and submenu item too).
class TMRUMenuItem : public QAction, public TObject {
public:
    explicit TMRUMenuItem(const QString& ACaption, QObject* parent = nullptr);
    // The unshortened caption; the caption at creation.
    QString FullCaption() const { return FFullCaption; }
    void setFullCaption(const QString& Value) { FFullCaption = Value; }
    // 1-based position of the item's name in Items; 0 for the separator
    // and the submenu item.
    std::uint8_t ItemNumber = 0;
    int HelpContext = 0;

private:
    QString FFullCaption;
};

// Sender (the clicked menu item) first, then the name.
using TMRUClick = std::function<void(TObject* Sender, const QString& AFilename)>;
using TMRUNotifyEvent = std::function<void(TObject* Sender)>;

class TMRUFileList : public QObject, public TObject {
public:
    explicit TMRUFileList(QObject* owner = nullptr);
    // With AutoSave on, saves the list; removes the menu items.
    ~TMRUFileList() override;

    // The most names kept (5 after creation); a smaller maximum drops the
    // names beyond it.
    std::uint8_t Maximum() const { return FMaximum; }
    void setMaximum(std::uint8_t Value);
    bool RemoveOnClick() const { return FRemoveOnClick; }
    void setRemoveOnClick(bool Value) { FRemoveOnClick = Value; }
    bool UseSubmenu() const { return FUseSubmenu; }
    void setUseSubmenu(bool Value);
    bool InsertSeparator() const { return FInsertSeparator; }
    void setInsertSeparator(bool Value);
    // "Reopen" after creation.
    QString SubmenuName() const { return FSubmenuName; }
    void setSubmenuName(const QString& Value);
    QAction* FileMenu() const { return FFileMenu; }
    void setFileMenu(QAction* Value);
    bool AutoSave() const { return FAutoSave; }
    void setAutoSave(bool Value) { FAutoSave = Value; }
    QString AutoSaveName() const { return FAutoSaveName; }
    void setAutoSaveName(const QString& Value) { FAutoSaveName = Value; }
    // "MRU Items" after creation.
    QString AutoSaveKey() const { return FAutoSaveKey; }
    void setAutoSaveKey(const QString& Value) { FAutoSaveKey = Value; }
    // Pixel width captions are shortened to, 0 for none; 200 after creation.
    int MaxCaptionWidth() const { return FMaxCaptionWidth; }
    void setMaxCaptionWidth(int Value);
    int HelpContext() const { return fHelpContext; }
    void setHelpContext(int Value) { fHelpContext = Value; }

    // The names, most recent first.
    const platform::StringList& Items() const { return FMenuItems; }
    // The menu that holds the name items (the submenu, or the menu they were
    // placed in); nullptr before the first placement.
    QWidget* ADDMenu() const { return FADDMenu; }
    // The menu items the list made, in menu order.
    std::vector<TMRUMenuItem*> MenuItems() const;

    // A name already in the list moves to the top; a new one is inserted at
    // the top (InsertItem: at Index) and names beyond Maximum are dropped.
    void AddItem(const QString& aFile);
    void InsertItem(int Index, const QString& aFile);
    void ReplaceItem(const QString& OldItem, const QString& NewItem);
    void RemoveItem(const QString& aFile);
    // AddItem / InsertItem(0, ...) for every name in order (the last ends on
    // top), with one menu rebuild at the end.
    void AddStrings(const QStringList& Files);
    void AddStrings(const platform::StringList& Files) { AddStrings(Files.toQStringList()); }
    void AddStringList(const platform::StringList& Files) { AddStrings(Files.toQStringList()); }
    void InsertStrings(const QStringList& Files);

    // Removes and frees the menu items the list made.
    void RemoveAllItems();
    // Rebuilds the menu items (raises OnPopulateMenu first).
    virtual void PopulateMenu();

    // With AutoSaveName and AutoSaveKey set: reads the names (at most
    // Maximum), rebuilds the menu and returns true; else false.
    bool Load();
    // With both set: replaces the saved names and returns true; false when
    // they are not set or the registry refuses.
    bool Save();
    // After the owner has set the properties: with AutoSave, loads once.
    void Loaded();

    // The registry store Load and Save use (the default store unless set).
    void setRegistryStore(std::shared_ptr<platform::RegistryStore> store) { fStore = std::move(store); }

    // Raised when the user clicks a name item.
    TMRUClick OnMRUItemClick;
    TMRUNotifyEvent OnPopulateMenu;

    // What clicking a name item does (also called by the item's trigger).
    void ItemClicked(TMRUMenuItem* Item);

private:
    void rebuild();
    void trim();
    void freeItem(TMRUMenuItem* item);

    std::uint8_t FMaximum = 5;
    bool FRemoveOnClick = true;
    bool FUseSubmenu = false;
    bool FInsertSeparator = true;
    QString FSubmenuName = QStringLiteral("Reopen");
    QPointer<QAction> FFileMenu;
    platform::StringList FMenuItems;
    bool FAutoSave = true;
    bool fLoaded = false;
    QString FAutoSaveName;
    QString FAutoSaveKey = QStringLiteral("MRU Items");
    int FMaxCaptionWidth = 200;
    bool FInhibitUpdate = false;
    QPointer<QWidget> FADDMenu;
    int fHelpContext = 0;

    std::vector<QPointer<TMRUMenuItem>> fCreated;
    QPointer<QMenu> fSubmenu;
    int fClicking = 0;
    std::shared_ptr<platform::RegistryStore> fStore;
};
