#pragma once
// Reassigning the keyboard shortcuts of a host form's actions or menu items.
//
// TQMRShortcutEditor is an edit box that captures one key; the modifiers of
// the shortcut come only from its three force flags, which the toggles of
// TdlgAdvShortcutChange set. TdlgAdvShortcutEditor lists every function of
// an action list or a menu with its shortcut, refuses shortcuts that another
// function has or that the host reserves, and writes the new shortcuts into
// the actions or menu items when the user presses OK. TAdvShortcutEditorDlg
// is the wrapper the host configures and runs.
//
// Shortcuts are the stored 16-bit numbers of platform/ui/virtual_keys.h
// (Alt+S is 32851); actions and menu items are QActions, whose Qt key
// sequences the table converts.
#include "foundation/base_dialog.h"
#include "foundation/qmr_base_const.h"
#include "foundation/themed_controls.h"
#include "foundation/value_list_editor.h"
#include "platform/core/stringlist.h"
#include "platform/ui/virtual_keys.h"

#include <QAction>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class QMenu;

using TShortCut = platform::TShortCut;

// The new shortcut first, the key box last.
using TOnShortCutChangeEvent = std::function<void(std::uint16_t AShortCut, TObject* Sender)>;

// ---------------------------------------------------------------------------
// Host actions
// ---------------------------------------------------------------------------

// An action of a host form: a QAction with the category and tag the host
// gives it. Its shortcut is the action's Qt shortcut, read and written as
// a stored shortcut number.
class TAction : public QAction, public TObject {
public:
    explicit TAction(const QString& ACaption = QString(), QObject* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& Value) { setText(Value); }
    QString Category() const { return fCategory; }
    void setCategory(const QString& Value) { fCategory = Value; }
    int Tag() const { return fTag; }
    void setTag(int Value) { fTag = Value; }
    // The help topic shown when the action runs in context-help mode.
    int HelpContext() const { return fHelpContext; }
    void setHelpContext(int Value) { fHelpContext = Value; }
    bool Visible() const { return isVisible(); }
    void setVisible(bool Value) { QAction::setVisible(Value); }
    TShortCut ShortCut() const;
    void setShortCut(TShortCut Value);

private:
    QString fCategory;
    int fTag = 0;
    int fHelpContext = 0;
};

// The actions of a host form, in the order they were added. Actions made
// by AddAction are owned by the list.
class TActionList : public QObject, public TObject {
public:
    explicit TActionList(QObject* owner = nullptr) : QObject(owner) {}

    // Makes an action owned by the list and appends it.
    TAction* AddAction(const QString& ACaption, TShortCut AShortCut = 0, const QString& ACategory = QString());
    // Appends an action the caller owns (forgotten when it is destroyed).
    void Add(TAction* AAction);
    int ActionCount() const;
    // The actions still alive, in order.
    std::vector<TAction*> Actions() const;

private:
    std::vector<QPointer<TAction>> fActions;
};

// The stored shortcut of a menu item (its Qt shortcut), and setting it.
TShortCut MenuItemShortCut(const QAction* Item);
void SetMenuItemShortCut(QAction* Item, TShortCut Value);

// A function name as the lists show it: the first "&" removed and the text
// cut before the first "...".
QString CleanShortcutName(const QString& ACaption);

// ---------------------------------------------------------------------------
// Key box
// ---------------------------------------------------------------------------

class TQMRShortcutEditor : public TQMRAdvEdit, public TObject {
    Q_OBJECT
public:
    explicit TQMRShortcutEditor(QWidget* parent = nullptr);

    std::uint16_t ShortCut() const { return FShortCut; }
    // Stores the value and shows its text.
    void setShortCut(std::uint16_t Value);
    bool ForceAlt() const { return FForceAlt; }
    void setForceAlt(bool Value) { FForceAlt = Value; }
    bool ForceCtrl() const { return FForceCtrl; }
    void setForceCtrl(bool Value) { FForceCtrl = Value; }
    bool ForceShift() const { return FForceShift; }
    void setForceShift(bool Value) { FForceShift = Value; }

    // Keeps the key and takes Alt, Shift and Ctrl from the force flags; shows
    // the text. Without a key the shortcut stays 0 (no shortcut): modifiers
    // alone are no shortcut.
    void UpdateShortCut();
    // A key pressed in the box, as a virtual-key code: Shift, Ctrl and Alt
    // alone (16, 17, 18) and keys without a code (0) are ignored; any other
    // key becomes the shortcut's key with the forced modifiers and
    // OnShortCutChange is raised.
    void KeyDown(int Key);

    TOnShortCutChangeEvent OnShortCutChange;

protected:
    // Every key goes to KeyDown and no further, except Tab, Enter and
    // Escape, which stay with the dialog (focus, default and cancel button).
    // Keys are taken before any shortcut of the window can claim them.
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::uint16_t FShortCut = 0;
    bool FForceAlt = false;
    bool FForceCtrl = false;
    bool FForceShift = false;
};

// ---------------------------------------------------------------------------
// Change dialog
// ---------------------------------------------------------------------------

class TdlgAdvShortcutChange : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvShortcutChange(QWidget* parent = nullptr);

    TQMRAdvGroupBox* GroupBox1 = nullptr;
    TQMRShortcutEditor* QMRShortcutEditor1 = nullptr;
    TQMRAdvGlowButton* btnNone = nullptr;
    TQMRAdvLabel* Label2 = nullptr;
    TQMRAdvGlowButton* agbCtrl = nullptr;
    TQMRAdvGlowButton* agbShift = nullptr;
    TQMRAdvGlowButton* agbAlt = nullptr;

    // The key box's shortcut.
    TShortCut Shortcut() const { return QMRShortcutEditor1->ShortCut(); }
    void setShortcut(TShortCut Value) { QMRShortcutEditor1->setShortCut(Value); }
    // The styler's style.
    TTMSStyle Style() const { return Theme(); }
    void setStyle(TTMSStyle Value) { setTheme(Value); }

    // Sets the three toggles.
    void OnButtonChange(bool AAlt, bool ACtrl, bool AShift);

    void agbAltClick();
    void agbCtrlClick();
    void agbShiftClick();
    // The shortcut becomes 0; the toggles stay as they are.
    void btnNoneClick();
    void QMRShortcutEditor1ShortCutChange(std::uint16_t AShortCut);
    void pnlDlgMainResize();

protected:
    // Focuses the key box, sets the toggles from the shortcut's modifiers
    // and the force flags from the toggles.
    void FormShow() override;

private:
    bool fInhibitChange = false;
};

// ---------------------------------------------------------------------------
// Editor
// ---------------------------------------------------------------------------

// One function of the list with its pending shortcut.
class TTempShortCut : public platform::StringListObject {
public:
    TShortCut ShortCut = 0;
    QPointer<QAction> MenuItem;
    QPointer<TAction> Action;
};

inline constexpr int ShortCutArrayLength = 256;
using TShortCutArray = std::array<TShortCut, ShortCutArrayLength>;

class TdlgAdvShortcutEditor : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvShortcutEditor(QWidget* parent = nullptr);
    ~TdlgAdvShortcutEditor() override;

    TQMRAdvValueListEditor* vleShortCut = nullptr;
    TQMRAdvGlowButton* btnChange = nullptr;

    // The sources, in this order of preference: the action list, the menu
    // (a QMenuBar or QMenu), the menu item (its submenu's items).
    TActionList* ActionList() const { return fActionList; }
    void setActionList(TActionList* Value) { fActionList = Value; }
    QWidget* ShortcutMenu() const { return fShortcutMenu; }
    void setShortcutMenu(QWidget* Value) { fShortcutMenu = Value; }
    QAction* ShortcutItem() const { return fShortcutItem; }
    void setShortcutItem(QAction* Value) { fShortcutItem = Value; }
    bool Recurse() const { return fRecurse; }
    void setRecurse(bool Value) { fRecurse = Value; }
    bool ShowNotVisible() const { return fShowNotVisible; }
    void setShowNotVisible(bool Value) { fShowNotVisible = Value; }
    bool UseCategory() const { return fUseCategory; }
    void setUseCategory(bool Value) { fUseCategory = Value; }
    // The reserved shortcuts; only the first ASize (clamped to 0..256) count.
    void SetReservedShortCuts(const TShortCutArray& AShortCuts, int ASize);
    int ReservedShortCutCount() const { return fShortCutArraySize; }

    // The function lines ("name=shortcut text"), each owning its TTempShortCut.
    const platform::StringList& MenuStrings() const { return fMenuStrings; }
    TTempShortCut* Entry(int Index) const;
    TdlgAdvShortcutChange* ChangeDialog() const { return dlg_ShortcutChange; }

    // Fills the list from the source and shows it.
    void LoadShortcuts();
    // Changes the shortcut of the selected function through the change
    // dialog (also the Change button and a double click).
    void ListDblClick();
    // Checks s for the entry and stores it: refuses a shortcut another
    // function has or one that is reserved (with a message, changing
    // nothing). Returns whether it was stored.
    bool ApplyShortcut(int Index, TShortCut s);
    // Writes every function's shortcut into its action or menu item.
    void btnOKClick();
    void vleShortCutResize();

protected:
    void FormShow() override;
    void pnlButtonsResize() override;
    void AlignPanels() override;

private:
    void addMenuItems(const QList<QAction*>& Items, const QString& Prefix);
    void showList();

    platform::StringList fMenuStrings;
    QPointer<QAction> fShortcutItem;
    QPointer<QWidget> fShortcutMenu;
    TdlgAdvShortcutChange* dlg_ShortcutChange = nullptr; // owned as a child
    bool fRecurse = false;
    QPointer<TActionList> fActionList;
    bool fShowNotVisible = false;
    TShortCutArray fShortCutArray{};
    int fShortCutArraySize = 0;
    bool fUseCategory = false;
};

// ---------------------------------------------------------------------------
// Wrapper
// ---------------------------------------------------------------------------

// The source references are guarded: an action list, menu or menu item that
// is destroyed is forgotten.
class TAdvShortcutEditorDlg : public TQMRAdvBasePanelDlgNP {
    Q_OBJECT
public:
    explicit TAdvShortcutEditorDlg(QObject* owner = nullptr);

    TActionList* ActionList() const { return fActionList; }
    void setActionList(TActionList* Value) { fActionList = Value; }
    QWidget* ShortcutMenu() const { return fShortcutMenu; }
    void setShortcutMenu(QWidget* Value) { fShortcutMenu = Value; }
    QAction* ShortcutItem() const { return fShortcutItem; }
    void setShortcutItem(QAction* Value) { fShortcutItem = Value; }
    bool Recurse() const { return fRecurse; }
    void setRecurse(bool Value) { fRecurse = Value; }
    bool ShowNotVisible() const { return fShowNotVisible; }
    void setShowNotVisible(bool Value) { fShowNotVisible = Value; }
    bool UseCategory() const { return fUseCategory; }
    void setUseCategory(bool Value) { fUseCategory = Value; }

    using TQMRAdvBaseDlgNP::HelpContext;
    using TQMRAdvBaseDlgNP::HelpFile;
    using TQMRAdvBaseDlgNP::setHelpContext;
    using TQMRAdvBaseDlgNP::setHelpFile;
    using TQMRAdvBaseDlgNP::setUseINI;
    using TQMRAdvBaseDlgNP::UseINI;
    QString INIFile() const { return GetINIFile(); }
    void setINIFile(const QString& Value) { SetINIFile(Value); }
    QString INISection() const { return GetINISection(); }
    void setINISection(const QString& Value) { SetINISection(Value); }
    QString RegKey() const { return GetRegKey(); }
    void setRegKey(const QString& Value) { SetRegKey(Value); }
    bool UseRegistry() const { return GetUseRegistry(); }
    void setUseRegistry(bool Value) { SetUseRegistry(Value); }

    // The reserved shortcuts, Index 0 to 255; outside that range setting
    // does nothing and reading gives 0.
    TShortCut UsedShortCuts(int Index) const;
    void setUsedShortCuts(int Index, TShortCut Value);
    // How many of them are in use.
    int UsedShortCutCount() const { return fShortCutArraySize; }
    void setUsedShortCutCount(int Value) { fShortCutArraySize = Value; }

    // With a source set: shows the editor, whose OK button applies the
    // changes. Returns true in every case, also after Cancel or without a
    // source.
    bool Execute() override;

private:
    QPointer<TActionList> fActionList;
    QPointer<QWidget> fShortcutMenu;
    QPointer<QAction> fShortcutItem;
    bool fRecurse = false;
    bool fShowNotVisible = false;
    bool fUseCategory = false;
    TShortCutArray fShortCutArray{};
    int fShortCutArraySize = 0;
};
