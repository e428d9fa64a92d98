/*
 * Holds an editable list of "key=value" lines and shows it as a two-column grid, with optional
 * settings attached to individual lines. The string list is the single store: the table model
 * reads cells from it, and an edited cell travels from setData through SetEditText and setCells
 * back into it. Mutations of the list are bracketed by changing() and changed(), which call the
 * handlers and make the grid refresh; BeginUpdate and EndUpdate fold several mutations into one
 * such pair. Grid rows count the fixed rows while line indexes and model rows start at 0, so
 * FixedRows() is added or subtracted wherever the two meet.
 */
#include "foundation/value_list_editor.h"

#include "platform/core/stringlist.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Only the first equals sign splits a line: "a=b=c" has the key "a". A line without one has an
// empty key.
QString nameOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}

// Counterpart of nameOf: "a=b=c" gives "b=c", so a value may itself contain equals signs. A line
// without one has an empty value too.
QString valueOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

} // namespace

// ---- item properties -------------------------------------------------------------

void TQMRAdvItemProp::Assign(const TQMRAdvItemProp& Source)
{
    // FEditor is left out on purpose of the copy: the target keeps notifying the grid it already
    // belongs to. Writing the fields directly instead of through the setters gives one
    // notification rather than five.
    FEditMask = Source.FEditMask;
    FEditStyle = Source.FEditStyle;
    FMaxLength = Source.FMaxLength;
    FReadOnly = Source.FReadOnly;
    FKeyDesc = Source.FKeyDesc;
    changed();
}

void TQMRAdvItemProp::setEditMask(const QString& Value)
{
    FEditMask = Value;
    changed();
}

void TQMRAdvItemProp::setEditStyle(TEditStyle Value)
{
    FEditStyle = Value;
    changed();
}

void TQMRAdvItemProp::setMaxLength(int Value)
{
    FMaxLength = Value;
    changed();
}

void TQMRAdvItemProp::setReadOnly(bool Value)
{
    FReadOnly = Value;
    changed();
}

// Lets the grid reapply the settings to a cell editor that is already open. FEditor may be null,
// and then nobody is told.
void TQMRAdvItemProp::changed()
{
    if (FEditor)
        FEditor->ItemPropChanged();
}

// ---- lines ---------------------------------------------------------------------------

TQMRAdvValueListStrings::~TQMRAdvValueListStrings() = default;

// Accepts 0 to Count() - 1. Callers run it before changing(), so a bad index throws with the list
// unchanged and no handler called.
void TQMRAdvValueListStrings::check(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EValueListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TQMRAdvValueListStrings::changing()
{
    if (fUpdateCount != 0)
        return;
    if (OnChanging)
        OnChanging(this);
    if (FEditor)
        FEditor->StringsChanging();
}

void TQMRAdvValueListStrings::changed()
{
    if (fUpdateCount != 0)
        return;
    if (OnChange)
        OnChange(this);
    if (FEditor)
        FEditor->StringsChanged();
}

void TQMRAdvValueListStrings::BeginUpdate()
{
    // Must come before the increment, because changing() does nothing once the count is above
    // zero.
    if (fUpdateCount == 0)
        changing();
    ++fUpdateCount;
}

void TQMRAdvValueListStrings::EndUpdate()
{
    // An unmatched call is ignored, so the count cannot drop below zero.
    if (fUpdateCount == 0)
        return;
    // The count is lowered first so that changed() sees zero and reports. With two nested batches
    // only the outer EndUpdate gets that far.
    if (--fUpdateCount == 0)
        changed();
}

QString TQMRAdvValueListStrings::Strings(int Index) const
{
    check(Index);
    return fLines[static_cast<size_t>(Index)].text;
}

// An equals sign throws whatever RaiseError says; RaiseError only decides whether a duplicate
// throws or returns false. Duplicates matter only under keyUnique, and empty keys are exempt so
// that several blank rows can exist. The lookup ignores case, so "Name" conflicts with "name".
bool TQMRAdvValueListStrings::KeyIsValid(const QString& Key, bool RaiseError) const
{
    if (Key.contains(u'='))
        throw EValueListError(QStringLiteral("Key may not contain equals sign (\"=\")"));
    if (FEditor && FEditor->KeyOptions().contains(keyUnique) && !Key.isEmpty() && IndexOfName(Key) != -1) {
        if (RaiseError)
            throw EValueListError(QStringLiteral("A key with the name of \"%1\" already exists").arg(Key));
        return false;
    }
    return true;
}

void TQMRAdvValueListStrings::setStrings(int Index, const QString& S)
{
    check(Index);
    // A line may keep its own key; only another line's key conflicts.
    const QString key = nameOf(S);
    if (FEditor && FEditor->KeyOptions().contains(keyUnique) && !key.isEmpty()) {
        const int other = IndexOfName(key);
        // KeyIsValid repeats the lookup, finds the same line and throws, so nothing below runs and
        // its result needs no test.
        if (other != -1 && other != Index)
            KeyIsValid(key, true);
    }
    changing();
    fLines[static_cast<size_t>(Index)].text = S;
    changed();
}

int TQMRAdvValueListStrings::Add(const QString& S)
{
    Insert(Count(), S);
    return Count() - 1;
}

void TQMRAdvValueListStrings::Insert(int Index, const QString& S)
{
    // Unlike check(), this accepts Index equal to Count(), which is how Add appends.
    if (Index < 0 || Index > Count())
        throw EValueListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // Runs before changing(), so a rejected duplicate leaves the list as it was and the handlers
    // uncalled.
    KeyIsValid(nameOf(S), true);
    changing();
    fLines.insert(fLines.begin() + Index, Line{S, nullptr});
    changed();
}

void TQMRAdvValueListStrings::Delete(int Index)
{
    check(Index);
    changing();
    fLines.erase(fLines.begin() + Index); // frees its property and closes the gap
    changed();
}

void TQMRAdvValueListStrings::Clear()
{
    // Clearing an empty list is not a change and sends no notifications.
    if (fLines.empty())
        return;
    changing();
    fLines.clear();
    changed();
}

void TQMRAdvValueListStrings::Exchange(int Index1, int Index2)
{
    check(Index1);
    check(Index2);
    changing();
    // Whole Line records are swapped, so each property object stays with its text.
    std::swap(fLines[static_cast<size_t>(Index1)], fLines[static_cast<size_t>(Index2)]);
    changed();
}

// NewIndex is the position the line has afterwards, not a gap in the old order. Moving 0 to 2 in
// a, b, c, d first leaves b, c, d and then inserts at 2, giving b, c, a, d.
void TQMRAdvValueListStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    check(CurIndex);
    check(NewIndex);
    changing();
    // Moving the record out keeps its property object alive through the erase.
    Line line = std::move(fLines[static_cast<size_t>(CurIndex)]);
    fLines.erase(fLines.begin() + CurIndex);
    fLines.insert(fLines.begin() + NewIndex, std::move(line));
    changed();
}

// Compares whole lines, not keys alone, so the character after a key takes part: "a-b=1" sorts
// before "a=1" because '-' precedes '='.
void TQMRAdvValueListStrings::Sort()
{
    CustomSort([](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); });
}

// Compare returns a negative number when its first argument goes first and must be a consistent
// ordering, as std::stable_sort requires. Lines that compare equal keep their order, and
// properties move with their lines.
void TQMRAdvValueListStrings::CustomSort(const std::function<int(const QString&, const QString&)>& Compare)
{
    if (Count() < 2)
        return;
    changing();
    std::stable_sort(fLines.begin(), fLines.end(),
                     [&](const Line& a, const Line& b) { return Compare(a.text, b.text) < 0; });
    changed();
}

void TQMRAdvValueListStrings::Assign(const TQMRAdvValueListStrings& Source)
{
    // Without this, clearing the target would also empty the source before it is copied.
    if (&Source == this)
        return;
    BeginUpdate();
    fLines.clear();
    for (const Line& l : Source.fLines) {
        Line copy{l.text, nullptr};
        if (l.prop) {
            // The copy gets its own property object, bound to this list's grid rather than the
            // source's. Assigning to it notifies that grid, which ignores the call while the batch
            // is open.
            copy.prop = std::make_unique<TQMRAdvItemProp>(FEditor);
            copy.prop->Assign(*l.prop);
        }
        fLines.push_back(std::move(copy));
    }
    EndUpdate();
}

void TQMRAdvValueListStrings::Assign(const platform::StringList& Source)
{
    Assign(Source.toQStringList());
}

// Replaces text only: existing item properties are destroyed with their lines. Lines are stored
// directly, so the keyUnique check of Insert does not apply here.
void TQMRAdvValueListStrings::Assign(const QStringList& Source)
{
    BeginUpdate();
    fLines.clear();
    for (const QString& s : Source)
        fLines.push_back(Line{s, nullptr});
    EndUpdate();
}

QStringList TQMRAdvValueListStrings::toQStringList() const
{
    QStringList out;
    for (const Line& l : fLines)
        out << l.text;
    return out;
}

// Every line ends with a line break, the last one included; an empty list gives an empty string.
QString TQMRAdvValueListStrings::Text() const
{
    QString out;
    for (const Line& l : fLines)
        out += l.text + QStringLiteral("\r\n");
    return out;
}

void TQMRAdvValueListStrings::setText(const QString& Value)
{
    platform::StringList lines;
    lines.setText(Value);
    Assign(lines);
}

QString TQMRAdvValueListStrings::Names(int Index) const
{
    return nameOf(Strings(Index));
}

QString TQMRAdvValueListStrings::ValueFromIndex(int Index) const
{
    return valueOf(Strings(Index));
}

// A missing key and a key with an empty value both give an empty string; IndexOfName tells them
// apart.
QString TQMRAdvValueListStrings::Values(const QString& Name) const
{
    const int i = IndexOfName(Name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

// Scans from the top and returns the first match, ignoring case. Lines without an equals sign are
// skipped, so an empty name matches "=x" but not "x".
int TQMRAdvValueListStrings::IndexOfName(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& line = fLines[static_cast<size_t>(i)].text;
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Compares the entire line, value included, where IndexOfName looks at the key only.
int TQMRAdvValueListStrings::IndexOf(const QString& S) const
{
    for (int i = 0; i < Count(); ++i)
        if (fLines[static_cast<size_t>(i)].text.compare(S, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Returns null for an index out of range instead of throwing, because the grid also asks about the
// blank row it shows for an empty list. Properties are created only on request and belong to the
// line: the pointer survives sorting and moving but dies with the line.
TQMRAdvItemProp* TQMRAdvValueListStrings::FindItemProp(int Index, bool Create)
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    Line& l = fLines[static_cast<size_t>(Index)];
    if (!l.prop && Create)
        l.prop = std::make_unique<TQMRAdvItemProp>(FEditor);
    return l.prop.get();
}

// ---- the grid's model and in-cell editor -------------------------------------------

class TQMRAdvValueListEditor::Model : public QAbstractTableModel {
public:
    explicit Model(TQMRAdvValueListEditor* grid) : QAbstractTableModel(grid), fGrid(grid) {}

    // The count is the one stored by reset(), not the live line count, so the view sees it change
    // only inside a model reset.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : fGrid->fModelRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int row = index.row() + fGrid->FixedRows();
        switch (role) {
        case Qt::DisplayRole: {
            // A key description is shown in place of the key.
            if (index.column() == 0) {
                if (const TQMRAdvItemProp* p = fGrid->fStrings->FindItemProp(index.row()); p && !p->KeyDesc().isEmpty())
                    return p->KeyDesc();
            }
            return fGrid->Cells(index.column(), row);
        }
        // Editing starts from the real key, even where a description is displayed.
        case Qt::EditRole:
            return fGrid->Cells(index.column(), row);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return fGrid->fTitleCaptions.value(section);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // The view consults this flag before it opens an editor, so key options and read-only
        // properties take effect here.
        if (index.isValid() && fGrid->CanEditCell(index.column(), index.row() + fGrid->FixedRows()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        try {
            fGrid->SetEditText(index.column(), index.row() + fGrid->FixedRows(), value.toString());
        } catch (const Exception& e) {
            // Errors never leave through the event loop; the owner shows them.
            if (fGrid->OnMessageEvent)
                QMRRaiseMessageEvent(fGrid->OnMessageEvent, QStringLiteral("Error"), e.Message(), mtError,
                                     TMsgDlgButtons{mbOK}, 0, mbOK, fGrid);
            return false;
        }
        return true;
    }

    // The count has to change between the two calls so the view rebuilds from the new size. A
    // reset drops the current cell, which is why callers set it again afterwards.
    void reset(int rows)
    {
        beginResetModel();
        fGrid->fModelRows = rows;
        endResetModel();
    }

    void repaint() { emit dataChanged(index(0, 0), index(rowCount() - 1, 1)); }

private:
    TQMRAdvValueListEditor* fGrid;
};

class TQMRAdvValueListEditor::Delegate : public QStyledItemDelegate {
public:
    Delegate(TQMRAdvValueListEditor* grid) : QStyledItemDelegate(grid), fGrid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Both fields are set before ItemPropChanged, which reads them to apply the line's
            // length limit and read-only state to the new editor.
            fGrid->fInplaceEditor = edit;
            fGrid->fInplaceLine = index.row();
            fGrid->ItemPropChanged();
        }
        return w;
    }

private:
    TQMRAdvValueListEditor* fGrid;
};

// ---- the grid --------------------------------------------------------------------

TQMRAdvValueListEditor::TQMRAdvValueListEditor(QWidget* parent)
    : QTableView(parent), fStrings(std::make_unique<TQMRAdvValueListStrings>(this)), fModel(new Model(this)),
      fTitleCaptions{QStringLiteral("Key"), QStringLiteral("Value")}
{
    setModel(fModel);
    setItemDelegate(new Delegate(this));
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setDefaultSectionSize(150);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    resize(306, 300);
    setColumnWidth(0, 150);
    setColumnWidth(1, 150);
    setCurrentIndex(fModel->index(0, 1));
}

TQMRAdvValueListEditor::~TQMRAdvValueListEditor()
{
    // The view lets go of the model before the lines it reads are gone.
    setModel(nullptr);
}

void TQMRAdvValueListEditor::setStrings(const TQMRAdvValueListStrings& Value)
{
    fStrings->Assign(Value);
}

void TQMRAdvValueListEditor::setStrings(const platform::StringList& Value)
{
    fStrings->Assign(Value);
}

void TQMRAdvValueListEditor::setTitleCaptions(const QStringList& Value)
{
    fTitleCaptions = Value;
    emit fModel->headerDataChanged(Qt::Horizontal, 0, 1);
    Refresh();
}

void TQMRAdvValueListEditor::setKeyOptions(TKeyOptions Value)
{
    // Taking away editing takes away adding; adding needs editing.
    if (fKeyOptions.contains(keyEdit) && fKeyOptions.contains(keyAdd) && !Value.contains(keyEdit))
        Value.exclude(keyAdd);
    // Both tests compare against the options still in force, so they must precede the assignment.
    // Going from edit and add to add alone ends with neither; going from none to add ends with
    // both.
    if (!fKeyOptions.contains(keyAdd) && Value.contains(keyAdd))
        Value.include(keyEdit);
    fKeyOptions = Value;
    // The key column can no longer be edited, so the cursor moves to the value column.
    if (!fKeyOptions.contains(keyEdit) && Col() == 0)
        setCol(1);
}

void TQMRAdvValueListEditor::setDisplayOptions(TDisplayOptions Value)
{
    // Taken as a line index before the options change, so it still names the same line if the
    // number of fixed rows differs afterwards.
    const int row = Row() - FixedRows();
    const int col = Col();
    fDisplayOptions = Value;
    horizontalHeader()->setVisible(fDisplayOptions.contains(doColumnTitles));
    fModel->reset(std::max(1, fStrings->Count()));
    setCurrentIndex(fModel->index(std::clamp(row, 0, fModelRows - 1), col));
    AdjustColWidths();
    Refresh();
}

// An empty list still has one data row, the blank one into which a first entry can be typed.
int TQMRAdvValueListEditor::RowCount() const
{
    return std::max(1, fStrings->Count()) + FixedRows();
}

int TQMRAdvValueListEditor::Row() const
{
    const QModelIndex i = currentIndex();
    return (i.isValid() ? i.row() : 0) + FixedRows();
}

void TQMRAdvValueListEditor::setRow(int Value)
{
    if (Value < FixedRows() || Value >= RowCount())
        return;
    setCurrentIndex(fModel->index(Value - FixedRows(), Col()));
}

int TQMRAdvValueListEditor::Col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : 1;
}

void TQMRAdvValueListEditor::setCol(int Value)
{
    if (Value < 0 || Value > 1)
        return;
    setCurrentIndex(fModel->index(Row() - FixedRows(), Value));
}

// Takes grid coordinates. Fixed rows give the captions, and the blank row past the last line reads
// as empty.
QString TQMRAdvValueListEditor::Cells(int ACol, int ARow) const
{
    if (ARow < FixedRows())
        return fTitleCaptions.value(ACol);
    const int line = ARow - FixedRows();
    if (line >= fStrings->Count() || ACol < 0 || ACol > 1)
        return {};
    return ACol == 0 ? fStrings->Names(line) : fStrings->ValueFromIndex(line);
}

void TQMRAdvValueListEditor::setCells(int ACol, int ARow, const QString& Value)
{
    if (ARow < FixedRows() || ACol < 0 || ACol > 1)
        return;
    const int line = ARow - FixedRows();
    // The line is rebuilt from the new half and the other half as it stands: on "a=1", writing "b"
    // to column 0 gives "b=1" and writing "2" to column 1 gives "a=2".
    const QString newLine = ACol == 0 ? Value + u'=' + Cells(1, ARow) : Cells(0, ARow) + u'=' + Value;
    if (line >= fStrings->Count())
        fStrings->Add(newLine);
    else
        fStrings->setStrings(line, newLine);
}

// Row receives a grid row, fixed rows included, or -1 when the key is missing.
bool TQMRAdvValueListEditor::FindRow(const QString& KeyName, int& Row) const
{
    const int i = fStrings->IndexOfName(KeyName);
    Row = i < 0 ? -1 : i + FixedRows();
    return i >= 0;
}

QString TQMRAdvValueListEditor::Values(const QString& Key) const
{
    int row;
    return FindRow(Key, row) ? Cells(1, row) : QString();
}

void TQMRAdvValueListEditor::setValues(const QString& Key, const QString& Value)
{
    int row;
    if (FindRow(Key, row))
        setCells(1, row, Value);
    else
        InsertRow(Key, Value, true);
}

// A current line whose key and value are both empty is filled in place, whatever Append says.
// Otherwise the line goes to the end or before the current row. The result is the grid row, which
// also becomes current: with one fixed row and three lines, appending gives 4 - 1 + 1 = 4.
int TQMRAdvValueListEditor::InsertRow(const QString& KeyName, const QString& Value, bool Append)
{
    const QString line = KeyName + u'=' + Value;
    int result = Row();
    const int index = result - FixedRows();
    if (index < fStrings->Count() && Cells(0, result).isEmpty() && Cells(1, result).isEmpty()) {
        fStrings->setStrings(index, line);
    } else {
        fStrings->BeginUpdate();
        try {
            if (Append || index >= fStrings->Count()) {
                fStrings->Add(line);
                result = fStrings->Count() - 1 + FixedRows();
            } else {
                fStrings->Insert(index, line);
            }
        } catch (...) {
            // The batch must be closed before the exception leaves, or the count would stay above
            // zero and silence later notifications.
            fStrings->EndUpdate();
            throw;
        }
        fStrings->EndUpdate();
    }
    // Comes after EndUpdate, whose refresh gives the model the new row; before that the row could
    // not be selected.
    setRow(result);
    return result;
}

void TQMRAdvValueListEditor::DeleteRow(int ARow)
{
    // On the blank row of an empty list this is 0, which is not below Count(), so nothing is
    // deleted.
    const int line = ARow - FixedRows();
    if (line >= 0 && line < fStrings->Count())
        fStrings->Delete(line);
}

// Creates the property object on first use. The reference stays valid only as long as the line
// exists.
TQMRAdvItemProp& TQMRAdvValueListEditor::ItemProps(const QString& Key)
{
    const int i = fStrings->IndexOfName(Key);
    if (i < 0)
        throw EValueListError(QStringLiteral("Key \"%1\" not found").arg(Key));
    return *fStrings->FindItemProp(i, true);
}

TQMRAdvItemProp& TQMRAdvValueListEditor::ItemProps(int Index)
{
    if (Index < 0 || Index >= fStrings->Count())
        throw EValueListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return *fStrings->FindItemProp(Index, true);
}

bool TQMRAdvValueListEditor::CanEditCell(int ACol, int ARow) const
{
    if (ARow < FixedRows() || ACol < 0 || ACol > 1)
        return false;
    // keyEdit governs the key column only; values stay editable without it. A read-only property
    // below locks both columns.
    if (ACol == 0 && !fKeyOptions.contains(keyEdit))
        return false;
    const TQMRAdvItemProp* p = fStrings->FindItemProp(ARow - FixedRows());
    return !(p && p->ReadOnly());
}

// While the counter is above zero Refresh() does nothing, so storing a cell does not reset the
// model in the middle of setData.
void TQMRAdvValueListEditor::beginEdit()
{
    if (fEditUpdate++ == 0)
        fCountSave = fStrings->Count();
}

void TQMRAdvValueListEditor::endEdit()
{
    // The counter is lowered first because Refresh() returns early while it is above zero. A
    // changed line count needs the full refresh; otherwise repainting is enough.
    if (--fEditUpdate == 0) {
        if (fStrings->Count() != fCountSave)
            Refresh();
        else
            fModel->repaint();
    }
}

void TQMRAdvValueListEditor::SetEditText(int ACol, int ARow, const QString& Value)
{
    beginEdit();
    try {
        // Typing into the blank row first creates an empty line for setCells to fill: "k" in the
        // key column of an empty list ends as "k=". Empty text leaves the list empty.
        if (ARow - FixedRows() >= fStrings->Count() && !Value.isEmpty())
            fStrings->Add(QString());
        if (Value != Cells(ACol, ARow)) {
            // A key another line has is held back once, so a slip of the
            // keyboard does not raise at once; typed again it is written and
            // the conflict reported.
            if (ACol == 1 || fStrings->KeyIsValid(Value, false) || Value == fDupKeySave) {
                // Cleared before the write, so a conflict thrown by setCells leaves nothing
                // remembered. If another line has "a", the first "a" is only saved below; the
                // second equals the saved text, gets here and throws from setStrings.
                fDupKeySave.clear();
                setCells(ACol, ARow, Value);
            } else {
                fDupKeySave = Value;
            }
        }
    } catch (...) {
        // Keeps the counter balanced; otherwise later refreshes would stay suppressed.
        endEdit();
        throw;
    }
    endEdit();
}

void TQMRAdvValueListEditor::Refresh()
{
    if (fEditUpdate > 0)
        return;
    const int rows = std::max(1, fStrings->Count());
    const QModelIndex cur = currentIndex();
    const int col = cur.isValid() ? cur.column() : 1;
    const int row = cur.isValid() ? cur.row() : 0;
    // The model is reset only when the number of rows differs, since a reset loses the current
    // cell. Going from five rows to three with the cursor on model row 4 puts it on row 2.
    if (rows != fModelRows) {
        fModel->reset(rows);
        // A selection past the last row moves to the last row.
        setCurrentIndex(fModel->index(std::min(row, rows - 1), col));
    } else {
        fModel->repaint();
    }
    viewport()->update();
}

void TQMRAdvValueListEditor::ItemPropChanged()
{
    // During a batch the lines may be only partly replaced, so fInplaceLine cannot be relied on to
    // find its property.
    if (!fInplaceEditor || fStrings->UpdateCount() > 0)
        return;
    const TQMRAdvItemProp* p = fStrings->FindItemProp(fInplaceLine);
    // A length of zero or less means no limit of its own and restores 32767, the default of
    // QLineEdit.
    fInplaceEditor->setMaxLength(p && p->MaxLength() > 0 ? p->MaxLength() : 32767);
    fInplaceEditor->setReadOnly(p && p->ReadOnly());
}

void TQMRAdvValueListEditor::StringsChanging()
{
    if (OnStringsChanging)
        OnStringsChanging(fStrings.get());
}

void TQMRAdvValueListEditor::StringsChanged()
{
    if (OnStringsChange)
        OnStringsChange(fStrings.get());
    // changed() calls this with no batch open, so a count above zero means the handler has just
    // opened one; its EndUpdate then brings the refresh.
    if (fStrings->UpdateCount() == 0)
        Refresh();
}

void TQMRAdvValueListEditor::AdjustColWidths()
{
    if (!isVisible() || !fDisplayOptions.contains(doAutoColResize) || fAdjustingColWidths)
        return;
    const int clientWidth = viewport()->width();
    // The two columns plus 2 pixels already fill the viewport, so there is nothing to do.
    if (clientWidth == ColWidths(0) + ColWidths(1) + 2)
        return;
    // Setting a width can lead back here through a resize event; the flag stops that second pass.
    fAdjustingColWidths = true;
    if (fDisplayOptions.contains(doKeyColFixed)) {
        setColWidths(1, clientWidth - ColWidths(0) - 2);
    } else {
        // The odd pixel goes to the value column: a width of 303 leaves 301, split into 150 and
        // 151, which satisfies the test above next time.
        const int half = (clientWidth - 2) / 2;
        setColWidths(0, half);
        setColWidths(1, half + (clientWidth - 2) % 2);
    }
    fAdjustingColWidths = false;
}

void TQMRAdvValueListEditor::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    AdjustColWidths();
}

void TQMRAdvValueListEditor::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    // AdjustColWidths does nothing while the grid is hidden, so the widths are settled once it
    // appears.
    AdjustColWidths();
}

void TQMRAdvValueListEditor::keyPressEvent(QKeyEvent* e)
{
    // Insert adds a row (keyAdd); Ctrl+Delete deletes the selected line (keyDelete).
    try {
        if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier && fKeyOptions.contains(keyAdd)) {
            // On a row that is already blank this adds nothing, because InsertRow fills that line
            // in place. The empty key passes even under keyUnique.
            InsertRow(QString(), QString(), false);
            return;
        }
        if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::ControlModifier && fKeyOptions.contains(keyDelete)) {
            DeleteRow(Row());
            return;
        }
    } catch (const Exception& ex) {
        if (OnMessageEvent)
            QMRRaiseMessageEvent(OnMessageEvent, QStringLiteral("Error"), ex.Message(), mtError,
                                 TMsgDlgButtons{mbOK}, 0, mbOK, this);
        // A failed command still counts as handled and is not passed on to the table.
        return;
    }
    QTableView::keyPressEvent(e);
}
