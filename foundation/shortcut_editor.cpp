/*
 * Lets a user reassign the keyboard shortcuts of host actions or menu items through two nested
 * dialogs. LoadShortcuts copies them into entries held by fMenuStrings, each shown as a
 * name=shortcut line. ListDblClick runs the change dialog for one line, and ApplyShortcut refuses
 * duplicate and reserved values before it stores the choice in the entry. The host's actions are
 * written in btnOKClick, so until then they keep their shortcuts. In the change dialog the key
 * comes from the keyboard and the modifiers from three toggle buttons; UpdateShortCut joins them.
 */
#include "foundation/shortcut_editor.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace {

// A key the dialog keeps for itself: focus moves, the default and the
// cancel button.
bool isDialogKey(int key)
{
    // Qt reports Shift+Tab as Key_Backtab, so both directions of focus movement are listed.
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_Escape;
}

// The line a function shows: its name, "=" and the shortcut's text.
QString entryLine(const QString& name, const QString& shortcutText)
{
    return name + u'=' + shortcutText;
}

} // namespace

// ---------------------------------------------------------------------------
// Host actions
// ---------------------------------------------------------------------------

TAction::TAction(const QString& ACaption, QObject* parent) : QAction(ACaption, parent) {}

// Nothing is stored here: the value is converted from the QAction's own shortcut on each call, so
// a change made through Qt is seen too.
TShortCut TAction::ShortCut() const
{
    return MenuItemShortCut(this);
}

void TAction::setShortCut(TShortCut Value)
{
    SetMenuItemShortCut(this, Value);
}

// The list is the Qt parent of an action made here and frees it; an action passed to Add keeps the
// parent it has.
TAction* TActionList::AddAction(const QString& ACaption, TShortCut AShortCut, const QString& ACategory)
{
    auto* a = new TAction(ACaption, this);
    a->setShortCut(AShortCut);
    a->setCategory(ACategory);
    fActions.emplace_back(a);
    return a;
}

void TActionList::Add(TAction* AAction)
{
    if (AAction)
        fActions.emplace_back(AAction);
}

int TActionList::ActionCount() const
{
    return static_cast<int>(Actions().size());
}

// Actions destroyed elsewhere have become null and are skipped, so the count can be lower than the
// number added.
std::vector<TAction*> TActionList::Actions() const
{
    std::vector<TAction*> out;
    for (const QPointer<TAction>& a : fActions)
        if (a)
            out.push_back(a.data());
    return out;
}

// No item reads as 0, the value for no shortcut.
TShortCut MenuItemShortCut(const QAction* Item)
{
    return Item ? platform::KeySequenceToShortCut(Item->shortcut()) : TShortCut(0);
}

void SetMenuItemShortCut(QAction* Item, TShortCut Value)
{
    if (Item)
        Item->setShortcut(platform::ShortCutToKeySequence(Value));
}

// Makes a plain name from a caption: "&Save As..." gives "Save As". Only the first "&" goes, so
// "Cut && Paste" becomes "Cut & Paste". The text is cut at the first "...", along with whatever
// follows it.
QString CleanShortcutName(const QString& ACaption)
{
    QString s = ACaption;
    const qsizetype amp = s.indexOf(u'&');
    if (amp >= 0)
        s.remove(amp, 1);
    const qsizetype dots = s.indexOf(QLatin1String("..."));
    if (dots >= 0)
        s.truncate(dots);
    return s;
}

// ---------------------------------------------------------------------------
// TQMRShortcutEditor
// ---------------------------------------------------------------------------

TQMRShortcutEditor::TQMRShortcutEditor(QWidget* parent) : TQMRAdvEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

// Shows the value as given. The forced modifiers stay as they were and OnShortCutChange is not
// raised, so a caller has to bring the toggle buttons in line itself.
void TQMRShortcutEditor::setShortCut(std::uint16_t Value)
{
    FShortCut = Value;
    setText(platform::ShortCutToText(FShortCut));
}

// Keeps the key in the low byte and builds the modifiers anew from the force flags: key 0x41 with
// only FForceCtrl set becomes Ctrl+A, whatever modifiers were there before. Without a key the
// result is 0, so modifiers alone never make a shortcut.
void TQMRShortcutEditor::UpdateShortCut()
{
    int s = FShortCut & 0xFF;
    if (s != 0) {
        if (FForceAlt)
            s |= platform::scAlt;
        if (FForceShift)
            s |= platform::scShift;
        if (FForceCtrl)
            s |= platform::scCtrl;
    }
    FShortCut = static_cast<std::uint16_t>(s);
    setText(platform::ShortCutToText(FShortCut));
}

// Takes a virtual key from 1 to 0xFF; a modifier pressed alone is ignored and the current shortcut
// stays. Modifiers held with the key do not count: pressing Ctrl+S while only FForceAlt is set
// gives Alt+S.
void TQMRShortcutEditor::KeyDown(int Key)
{
    if (Key <= 0 || Key > 0xFF || Key == platform::VK_SHIFT || Key == platform::VK_CONTROL ||
        Key == platform::VK_MENU)
        return;
    FShortCut = static_cast<std::uint16_t>(Key);
    UpdateShortCut();
    // Raised after UpdateShortCut, so the listener gets the value with its modifiers.
    if (OnShortCutChange)
        OnShortCutChange(FShortCut, this);
}

bool TQMRShortcutEditor::event(QEvent* e)
{
    // Accepting the override makes Qt deliver the key as a normal press. Otherwise a combination
    // already used as a shortcut in the program would trigger that instead of reaching the editor.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!isDialogKey(k->key())) {
            e->accept();
            return true;
        }
    }
    return TQMRAdvEdit::event(e);
}

void TQMRShortcutEditor::keyPressEvent(QKeyEvent* e)
{
    if (isDialogKey(e->key())) {
        // Ignored, the event passes on to the parent, where the dialog can act on it.
        e->ignore();
        return;
    }
    e->accept();
    KeyDown(platform::VirtualKeyFromQtKey(e->key(), e->modifiers()));
}

// ---------------------------------------------------------------------------
// TdlgAdvShortcutChange
// ---------------------------------------------------------------------------

TdlgAdvShortcutChange::TdlgAdvShortcutChange(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvShortcutChange"));
    SetDialogCaption(QStringLiteral("Change Shortcut"));
    setHelpContext(1200);
    setBorderStyle(bsDialog);
    setFixedSize(335, 200);
    setButtonPanelAlign(alBottom);
    PosSaver->setIniSection(QStringLiteral("Change Shortcut Dialog"));

    GroupBox1 = new TQMRAdvGroupBox(pnlDlgMain);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setTitle(QStringLiteral("Change shortcut"));
    GroupBox1->setGeometry(19, 8, 297, 105);

    QMRShortcutEditor1 = new TQMRShortcutEditor(GroupBox1);
    QMRShortcutEditor1->setObjectName(QStringLiteral("QMRShortcutEditor1"));
    QMRShortcutEditor1->setReadOnly(true);
    QMRShortcutEditor1->setGeometry(12, 24, 194, 25);

    btnNone = new TQMRAdvGlowButton(GroupBox1);
    btnNone->setObjectName(QStringLiteral("btnNone"));
    btnNone->setText(QStringLiteral("Clear"));
    btnNone->setAutoDefault(false);
    btnNone->setGeometry(214, 22, 72, 29);

    Label2 = new TQMRAdvLabel(GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("Modifiers:"));
    Label2->setGeometry(12, 66, 64, 20);

    auto toggle = [this](const char* name, const QString& caption, int left) {
        auto* b = new TQMRAdvGlowButton(GroupBox1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setCheckable(true);
        // Keeps the button from becoming the default one when it has focus, so Enter does not
        // press it.
        b->setAutoDefault(false);
        b->setGeometry(left, 62, 64, 29);
        return b;
    };
    agbCtrl = toggle("agbCtrl", QStringLiteral("Ctrl"), 82);
    agbShift = toggle("agbShift", QStringLiteral("Shift"), 150);
    agbAlt = toggle("agbAlt", QStringLiteral("Alt"), 218);

    // The signal is clicked and not toggled: setChecked from code does not emit it, so only the
    // user's presses arrive here.
    connect(agbAlt, &QAbstractButton::clicked, this, [this] { agbAltClick(); });
    connect(agbCtrl, &QAbstractButton::clicked, this, [this] { agbCtrlClick(); });
    connect(agbShift, &QAbstractButton::clicked, this, [this] { agbShiftClick(); });
    connect(btnNone, &QAbstractButton::clicked, this, [this] { btnNoneClick(); });
    QMRShortcutEditor1->OnShortCutChange = [this](std::uint16_t AShortCut, TObject*) {
        QMRShortcutEditor1ShortCutChange(AShortCut);
    };
    pnlDlgMain->OnResize = [this](TObject*) { pnlDlgMainResize(); };

    setTabOrder(QMRShortcutEditor1, btnNone);
    setTabOrder(btnNone, agbCtrl);
    setTabOrder(agbCtrl, agbShift);
    setTabOrder(agbShift, agbAlt);
    setTabOrder(agbAlt, btnOK);
    fInhibitChange = false;
    pnlDlgMainResize();
}

// Shows a shortcut's modifiers on the buttons. The flag makes the click handlers return early
// meanwhile, so a state that came from the editor is not sent back to it.
void TdlgAdvShortcutChange::OnButtonChange(bool AAlt, bool ACtrl, bool AShift)
{
    fInhibitChange = true;
    agbAlt->setChecked(AAlt);
    agbCtrl->setChecked(ACtrl);
    agbShift->setChecked(AShift);
    fInhibitChange = false;
}

// Copies the button's state into the editor's flag, then has the shortcut rebuilt, since the new
// modifier must join the key already chosen. The Ctrl and Shift handlers work the same way.
void TdlgAdvShortcutChange::agbAltClick()
{
    if (fInhibitChange)
        return;
    QMRShortcutEditor1->setForceAlt(agbAlt->isChecked());
    QMRShortcutEditor1->UpdateShortCut();
}

void TdlgAdvShortcutChange::agbCtrlClick()
{
    if (fInhibitChange)
        return;
    QMRShortcutEditor1->setForceCtrl(agbCtrl->isChecked());
    QMRShortcutEditor1->UpdateShortCut();
}

void TdlgAdvShortcutChange::agbShiftClick()
{
    if (fInhibitChange)
        return;
    QMRShortcutEditor1->setForceShift(agbShift->isChecked());
    QMRShortcutEditor1->UpdateShortCut();
}

void TdlgAdvShortcutChange::btnNoneClick()
{
    // Only the shortcut is cleared. The toggle buttons and force flags stay, so the next key
    // pressed is joined with the modifiers still switched on.
    QMRShortcutEditor1->setShortCut(0);
}

void TdlgAdvShortcutChange::QMRShortcutEditor1ShortCutChange(std::uint16_t AShortCut)
{
    OnButtonChange((AShortCut & platform::scAlt) != 0, (AShortCut & platform::scCtrl) != 0,
                   (AShortCut & platform::scShift) != 0);
}

void TdlgAdvShortcutChange::pnlDlgMainResize()
{
    if (GroupBox1)
        GroupBox1->move((width() - GroupBox1->width()) / 2, GroupBox1->y());
}

// The dialog is reused for one line after another, so the buttons are first set from the current
// shortcut and the force flags then read from the buttons. Left out, the first key pressed would
// get the modifiers of the previous showing.
void TdlgAdvShortcutChange::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    QMRShortcutEditor1->setFocus();
    QMRShortcutEditor1ShortCutChange(Shortcut());
    QMRShortcutEditor1->setForceAlt(agbAlt->isChecked());
    QMRShortcutEditor1->setForceCtrl(agbCtrl->isChecked());
    QMRShortcutEditor1->setForceShift(agbShift->isChecked());
}

// ---------------------------------------------------------------------------
// TdlgAdvShortcutEditor
// ---------------------------------------------------------------------------

TdlgAdvShortcutEditor::TdlgAdvShortcutEditor(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvShortcutEditor"));
    SetDialogCaption(QStringLiteral("Edit Keyboard Shortcuts"));
    setHelpContext(1200);
    setBorderStyle(bsSizeable);
    setMinimumSize(357, 246);
    PosSaver->setDefaultWidth(369);
    PosSaver->setDefaultHeight(274);
    resize(369, 274);

    vleShortCut = new TQMRAdvValueListEditor(pnlDlgMain);
    vleShortCut->setObjectName(QStringLiteral("vleShortCut"));
    vleShortCut->setTitleCaptions({QStringLiteral("Function"), QStringLiteral("Shortcut")});
    // The form fits the columns itself: the function column takes the room.
    vleShortCut->setDisplayOptions(TDisplayOptions{doColumnTitles, doKeyColFixed});
    // Shortcuts change through the change dialog only, never by typing.
    vleShortCut->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(vleShortCut, &QAbstractItemView::doubleClicked, this, [this] { ListDblClick(); });

    btnChange = new TQMRAdvGlowButton(pnlButtons);
    btnChange->setObjectName(QStringLiteral("btnChange"));
    btnChange->setText(QStringLiteral("Change"));
    btnChange->resize(btnOK->size());
    btnChange->setAutoDefault(false);
    // Enter is to open the change dialog for the selected line, so the default role moves from
    // Cancel to Change.
    btnCancel->setDefault(false);
    btnChange->setDefault(true);
    connect(btnChange, &QAbstractButton::clicked, this, [this] { ListDblClick(); });
    connect(btnOK, &QAbstractButton::clicked, this, [this] { btnOKClick(); });

    // FormCreate
    dlg_ShortcutChange = new TdlgAdvShortcutChange(this);
    setTabOrder(btnOK, btnCancel);
    setButtonPanelAlign(alBottom);
    btnChange->move(btnChange->x(), btnOK->y());
    AlignPanels();
    pnlButtonsResize();
}

TdlgAdvShortcutEditor::~TdlgAdvShortcutEditor() = default;

void TdlgAdvShortcutEditor::SetReservedShortCuts(const TShortCutArray& AShortCuts, int ASize)
{
    fShortCutArray = AShortCuts;
    // Limits the count to the table's length, so the loop in ApplyShortcut stays inside the array
    // whatever the host passes.
    fShortCutArraySize = std::clamp(ASize, 0, ShortCutArrayLength);
}

// Gives null for an index outside the list. The entry belongs to fMenuStrings and is gone after
// its Clear, so the pointer must not be kept across LoadShortcuts.
TTempShortCut* TdlgAdvShortcutEditor::Entry(int Index) const
{
    if (Index < 0 || Index >= fMenuStrings.Count())
        return nullptr;
    return static_cast<TTempShortCut*>(fMenuStrings.Objects(Index));
}

// Uses one source only: the action list if set, else the menu, else the submenu of the item.
// Action lines are sorted by name, while menu lines start in menu order.
void TdlgAdvShortcutEditor::LoadShortcuts()
{
    fMenuStrings.Clear();
    if (fActionList) {
        fMenuStrings.setSorted(false);
        for (TAction* a : fActionList->Actions()) {
            if (!a->Visible() && !fShowNotVisible)
                continue;
            // A Tag of 1000 or more keeps an action off the list even when fShowNotVisible is set.
            if (a->Tag() >= 1000)
                continue;
            // Category and caption are joined before cleaning: "File" and "&Save As..." give
            // "File: Save As".
            const QString name = CleanShortcutName(fUseCategory ? a->Category() + QStringLiteral(": ") + a->Caption()
                                                                : a->Caption());
            auto entry = std::make_unique<TTempShortCut>();
            entry->Action = a;
            entry->ShortCut = a->ShortCut();
            const QString line = entryLine(name, platform::ShortCutToText(entry->ShortCut));
            fMenuStrings.AddObject(line, std::move(entry));
        }
        fMenuStrings.Sort();
    } else if (fShortcutMenu) {
        addMenuItems(fShortcutMenu->actions(), QString());
    } else if (fShortcutItem) {
        if (QMenu* m = fShortcutItem->menu<QMenu*>())
            addMenuItems(m->actions(), QString());
    }
    showList();
}

// Walks the menu depth first and puts the path in front of each name: "&Open..." under "&File" is
// listed as "File->Open". A submenu with items gets no line of its own, and without fRecurse its
// items are left out too. An item whose submenu is empty is listed like a plain one.
void TdlgAdvShortcutEditor::addMenuItems(const QList<QAction*>& Items, const QString& Prefix)
{
    for (QAction* item : Items) {
        if (item->isSeparator() || item->text() == QStringLiteral("-") || !item->isVisible())
            continue;
        QMenu* sub = item->menu<QMenu*>();
        if (sub && !sub->actions().isEmpty()) {
            if (fRecurse)
                addMenuItems(sub->actions(), Prefix + CleanShortcutName(item->text()) + QStringLiteral("->"));
            continue;
        }
        auto entry = std::make_unique<TTempShortCut>();
        entry->MenuItem = item;
        entry->ShortCut = MenuItemShortCut(item);
        const QString line =
            entryLine(Prefix + CleanShortcutName(item->text()), platform::ShortCutToText(entry->ShortCut));
        fMenuStrings.AddObject(line, std::move(entry));
    }
}

void TdlgAdvShortcutEditor::showList()
{
    vleShortCut->setStrings(fMenuStrings);
    vleShortCut->viewport()->update();
}

void TdlgAdvShortcutEditor::ListDblClick()
{
    const int row = vleShortCut->Row();
    // Rows count the title row, entries do not: with one fixed row, row 3 is entry 2. The check
    // below turns away the title and an empty list.
    const int index = row - vleShortCut->FixedRows();
    if (row < vleShortCut->FixedRows() || Entry(index) == nullptr)
        return;

    TdlgAdvShortcutChange* d = dlg_ShortcutChange;
    // Centred over this form on each showing, since the form may have been moved or resized since
    // the last one.
    QRect g = d->frameGeometry();
    g.moveCenter(frameGeometry().center());
    d->move(g.topLeft());
    d->setShortcut(Entry(index)->ShortCut);
    d->SetDialogCaption(u'"' + fMenuStrings.Names(index) + u'"');
    d->setStyle(Theme());
    d->SetINIFile(INIFile());
    if (d->ShowModal() != mrOk)
        return;
    ApplyShortcut(index, d->Shortcut());
}

// Stores a shortcut in the entry at Index, or tells the user why not and returns false with
// nothing changed. The host's action is not touched yet. A value of 0 skips both checks, since
// many functions may have no shortcut.
bool TdlgAdvShortcutEditor::ApplyShortcut(int Index, TShortCut s)
{
    TTempShortCut* entry = Entry(Index);
    if (!entry)
        return false;
    if (s != 0) {
        for (int i = 0; i < fMenuStrings.Count(); ++i) {
            // Leaving out Index itself lets the user confirm the shortcut the line already has.
            // The comparison covers the listed entries only, so an item left off the list raises
            // no warning.
            if (i != Index && Entry(i)->ShortCut == s) {
                DoMessage(QStringLiteral("Change Shortcut"),
                          platform::ShortCutToText(s) + QStringLiteral(" is already used, please select another shortcut"),
                          mtWarning, TMsgDlgButtons{mbOK}, 0, mbClose);
                return false;
            }
        }
        // No shortcut is never reserved, whatever the host's table holds.
        for (int i = 0; i < fShortCutArraySize; ++i) {
            if (fShortCutArray[static_cast<size_t>(i)] == s) {
                DoMessage(QStringLiteral("Change Shortcut"),
                          platform::ShortCutToText(s) +
                              QStringLiteral(" is reserved for another use, please select a different shortcut"),
                          mtWarning, TMsgDlgButtons{mbOK}, 0, mbClose);
                return false;
            }
        }
    }
    entry->ShortCut = s;
    // A single space keeps a cleared shortcut's line a name=value line.
    const QString text = s != 0 ? platform::ShortCutToText(s) : QStringLiteral(" ");
    fMenuStrings.setStrings(Index, entryLine(fMenuStrings.Names(Index), text));
    // The changed line may move, so Index can stand for another entry from here on. Each entry
    // moves along with its line.
    fMenuStrings.Sort();
    showList();
    return true;
}

// Writes the entries back to the actions or menu items they were read from.
void TdlgAdvShortcutEditor::btnOKClick()
{
    for (int i = 0; i < fMenuStrings.Count(); ++i) {
        const TTempShortCut* e = Entry(i);
        // Only what changed is written, so that a shortcut the table cannot
        // express (and so listed as none) stays as the host set it.
        if (e->Action) {
            if (e->Action->ShortCut() != e->ShortCut)
                e->Action->setShortCut(e->ShortCut);
        } else if (e->MenuItem) {
            if (MenuItemShortCut(e->MenuItem) != e->ShortCut)
                SetMenuItemShortCut(e->MenuItem, e->ShortCut);
        }
    }
}

// Gives the first column what the second leaves over: a 340 pixel viewport with a 120 pixel
// shortcut column makes it 220. The result stops at 0 when the second column is wider than the
// view. The adjusting flag is put back to its earlier value, so a call from within another
// adjustment does not end that one.
void TdlgAdvShortcutEditor::vleShortCutResize()
{
    if (!vleShortCut)
        return;
    const bool was = vleShortCut->AdjustingColWidths();
    vleShortCut->setAdjustingColWidths(true);
    vleShortCut->setColWidths(0, std::max(0, vleShortCut->viewport()->width() - vleShortCut->ColWidths(1)));
    vleShortCut->setAdjustingColWidths(was);
}

void TdlgAdvShortcutEditor::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    pnlButtonsResize();
    // Fitted again because the form's size may have changed since the constructor laid it out.
    vleShortCutResize();
    vleShortCut->viewport()->update();
}

void TdlgAdvShortcutEditor::pnlButtonsResize()
{
    // The inherited layout runs first, because the Change button takes its height position from
    // btnOK.
    TdlgAdvBasePanelNP::pnlButtonsResize();
    if (btnChange)
        btnChange->move(8, btnOK->y());
}

void TdlgAdvShortcutEditor::AlignPanels()
{
    TdlgAdvBasePanelNP::AlignPanels();
    if (vleShortCut) {
        // The list fills the main panel, so it is sized after the inherited call has placed the
        // panels and before the columns are fitted to it.
        vleShortCut->setGeometry(pnlDlgMain->rect());
        vleShortCutResize();
    }
}

// ---------------------------------------------------------------------------
// TAdvShortcutEditorDlg
// ---------------------------------------------------------------------------

TAdvShortcutEditorDlg::TAdvShortcutEditorDlg(QObject* owner) : TQMRAdvBasePanelDlgNP(owner) {}

// An index outside the table reads as 0, no shortcut.
TShortCut TAdvShortcutEditorDlg::UsedShortCuts(int Index) const
{
    if (Index < 0 || Index >= ShortCutArrayLength)
        return 0;
    return fShortCutArray[static_cast<size_t>(Index)];
}

// An index outside the table is ignored. Storing a value does not raise fShortCutArraySize, and
// ApplyShortcut compares only the entries below that count.
void TAdvShortcutEditorDlg::setUsedShortCuts(int Index, TShortCut Value)
{
    if (Index < 0 || Index >= ShortCutArrayLength)
        return;
    fShortCutArray[static_cast<size_t>(Index)] = Value;
}

bool TAdvShortcutEditorDlg::Execute()
{
    // With no source there is nothing to edit, so no form is made and the call counts as done.
    if (!fActionList && !fShortcutMenu && !fShortcutItem)
        return true;
    auto form = std::make_unique<TdlgAdvShortcutEditor>();
    form->setShortcutMenu(fShortcutMenu);
    form->setShortcutItem(fShortcutItem);
    form->setActionList(fActionList);
    form->setRecurse(fRecurse);
    form->setShowNotVisible(fShowNotVisible);
    form->setUseCategory(fUseCategory);
    form->SetReservedShortCuts(fShortCutArray, fShortCutArraySize);
    // Has to follow the setters above: the source, the recursion and the visibility settings are
    // read while the list is built.
    form->LoadShortcuts();
    fDialog = std::move(form);
    // Frees the form when Execute ends, also when Execute_Int throws, so fDialog does not keep a
    // finished form.
    struct Release {
        std::unique_ptr<TdlgAdvBaseNP>& d;
        ~Release() { d.reset(); }
    } release{fDialog};
    Execute_Int();
    return true;
}
