#pragma once
// TQMRAdvValueListEditor: a two-column key and value grid whose data rows are
// the lines of a string list, each the key, "=" and the value, with
// per-line properties (read-only, edit mask, maximum length, edit style, a
// display text for the key) kept with the lines.
//
// Rows are numbered as the grid shows them: with column titles row 0 is the
// fixed title row and line i is row i + 1; without titles line i is row i.
// An empty list still shows one empty data row.
#include "foundation/qmr_base_const.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class StringList;
}

class TQMRAdvValueListEditor;

// Raised for a key that breaks the list's rules or is not found.
class EValueListError : public Exception {
public:
    using Exception::Exception;
};

enum TKeyOption : std::uint8_t { keyEdit = 0, keyAdd = 1, keyDelete = 2, keyUnique = 3 };
using TKeyOptions = EnumSet<TKeyOption>;

enum TDisplayOption : std::uint8_t { doColumnTitles = 0, doAutoColResize = 1, doKeyColFixed = 2 };
using TDisplayOptions = EnumSet<TDisplayOption>;

enum TEditStyle : std::uint8_t { esInplace = 0, esPopup = 1 };

using TValueListNotifyEvent = std::function<void(TObject* Sender)>;

// The properties of one line. Never has a pick list.
class TQMRAdvItemProp : public TObject {
public:
    explicit TQMRAdvItemProp(TQMRAdvValueListEditor* AEditor = nullptr) : FEditor(AEditor) {}

    // Copies EditMask, EditStyle, MaxLength, ReadOnly and KeyDesc.
    void Assign(const TQMRAdvItemProp& Source);

    QString EditMask() const { return FEditMask; }
    void setEditMask(const QString& Value);
    TEditStyle EditStyle() const { return FEditStyle; }
    void setEditStyle(TEditStyle Value);
    int MaxLength() const { return FMaxLength; }
    void setMaxLength(int Value);
    bool ReadOnly() const { return FReadOnly; }
    void setReadOnly(bool Value);
    // Shown in place of the key.
    QString KeyDesc() const { return FKeyDesc; }
    void setKeyDesc(const QString& Value) { FKeyDesc = Value; }

private:
    void changed();

    TQMRAdvValueListEditor* FEditor; // not owned
    QString FEditMask;
    TEditStyle FEditStyle = esInplace;
    int FMaxLength = 0;
    bool FReadOnly = false;
    QString FKeyDesc;
};

// The lines of the grid: a string list with "=" between name and value
// (names compared without regard to case) and one optional item property
// per line, which stays with its line through deleting, exchanging, moving
// and sorting.
class TQMRAdvValueListStrings : public TObject {
public:
    explicit TQMRAdvValueListStrings(TQMRAdvValueListEditor* AEditor = nullptr) : FEditor(AEditor) {}
    ~TQMRAdvValueListStrings() override;
    TQMRAdvValueListStrings(const TQMRAdvValueListStrings&) = delete;
    TQMRAdvValueListStrings& operator=(const TQMRAdvValueListStrings&) = delete;

    int Count() const { return static_cast<int>(fLines.size()); }
    // Index errors raise EValueListError "List index out of bounds (%d)".
    QString Strings(int Index) const;
    // Replaces a line; raises when its key belongs to another line (with
    // keyUnique).
    void setStrings(int Index, const QString& S);
    // Inserting raises on an invalid key.
    int Add(const QString& S);
    void Insert(int Index, const QString& S);
    void Delete(int Index);
    void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    // Sorted without regard to case; stable.
    void Sort();
    // Sorted by `Compare` (< 0, 0, > 0); stable.
    void CustomSort(const std::function<int(const QString&, const QString&)>& Compare);

    // The lines and, from another value list, the item property of each index.
    void Assign(const TQMRAdvValueListStrings& Source);
    // The lines only.
    void Assign(const platform::StringList& Source);
    void Assign(const QStringList& Source);
    QStringList toQStringList() const;
    // Every line followed by CR LF.
    QString Text() const;
    void setText(const QString& Value);

    // The text before the first "="; empty when the line has none.
    QString Names(int Index) const;
    // The text after the first "="; empty when the line has none.
    QString ValueFromIndex(int Index) const;
    QString Values(const QString& Name) const;
    int IndexOfName(const QString& Name) const;
    int IndexOf(const QString& S) const;

    // A key with "=" raises "Key may not contain equals sign ("=")". With
    // keyUnique, a non-empty key that a line has already is invalid; with
    // RaiseError that raises "A key with the name of "%s" already exists".
    bool KeyIsValid(const QString& Key, bool RaiseError = true) const;

    // The line's property when it has one, else nullptr; with Create it is
    // made first.
    TQMRAdvItemProp* FindItemProp(int Index, bool Create = false);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return fUpdateCount; }

    TQMRAdvValueListEditor* Editor() const { return FEditor; }

    TValueListNotifyEvent OnChange;
    TValueListNotifyEvent OnChanging;

private:
    struct Line {
        QString text;
        std::unique_ptr<TQMRAdvItemProp> prop;
    };
    void check(int Index) const;
    void changing();
    void changed();

    TQMRAdvValueListEditor* FEditor; // not owned
    std::vector<Line> fLines;
    int fUpdateCount = 0;
};

class TQMRAdvValueListEditor : public QTableView, public TObject {
public:
    explicit TQMRAdvValueListEditor(QWidget* parent = nullptr);
    ~TQMRAdvValueListEditor() override;

    TQMRAdvValueListStrings& Strings() { return *fStrings; }
    const TQMRAdvValueListStrings& Strings() const { return *fStrings; }
    // Assigns the lines (and, from a value list, their properties).
    void setStrings(const TQMRAdvValueListStrings& Value);
    void setStrings(const platform::StringList& Value);

    // "Key" and "Value" after creation.
    QStringList TitleCaptions() const { return fTitleCaptions; }
    void setTitleCaptions(const QStringList& Value);

    TKeyOptions KeyOptions() const { return fKeyOptions; }
    void setKeyOptions(TKeyOptions Value);
    TDisplayOptions DisplayOptions() const { return fDisplayOptions; }
    void setDisplayOptions(TDisplayOptions Value);

    // Grid layout, in the grid's own row numbers.
    int ColCount() const { return 2; }
    int FixedRows() const { return fDisplayOptions.contains(doColumnTitles) ? 1 : 0; }
    // The lines (at least 1) plus the fixed rows.
    int RowCount() const;
    // The selected cell.
    int Row() const;
    void setRow(int Value);
    int Col() const;
    void setCol(int Value);
    int ColWidths(int ACol) const { return columnWidth(ACol); }
    void setColWidths(int ACol, int Value) { setColumnWidth(ACol, Value); }
    // Set while column widths are being changed (by the grid or its owner).
    bool AdjustingColWidths() const { return fAdjustingColWidths; }
    void setAdjustingColWidths(bool Value) { fAdjustingColWidths = Value; }

    // The text of a cell: titles in the title row, else the key or value of
    // the row's line ("" past the lines).
    QString Cells(int ACol, int ARow) const;
    // Builds the line from this text and the other column's text and
    // replaces the row's line, or appends it past the last line.
    void setCells(int ACol, int ARow, const QString& Value);

    // The row of the first line named Key (line index + fixed rows), -1.
    bool FindRow(const QString& KeyName, int& Row) const;
    QString Values(const QString& Key) const;
    // Sets the value of Key's row, or inserts the row when Key is absent.
    void setValues(const QString& Key, const QString& Value);
    QString Keys(int ARow) const { return Cells(0, ARow); }
    void setKeys(int ARow, const QString& Value) { setCells(0, ARow, Value); }
    // Fills the selected row when it is a line with empty key and value;
    // else appends (Append) or inserts before the selected row. Returns the
    // row written, which becomes the selected row.
    int InsertRow(const QString& KeyName, const QString& Value, bool Append);
    // Deletes the line of a data row.
    void DeleteRow(int ARow);

    // The property of the line with this key (raises "Key "%s" not found")
    // or of this line index; made on first access.
    TQMRAdvItemProp& ItemProps(const QString& Key);
    TQMRAdvItemProp& ItemProps(int Index);

    // Whether a cell may be edited: column 1, column 0 with keyEdit, and
    // not a read-only line.
    bool CanEditCell(int ACol, int ARow) const;
    // The text typed into a cell (what the in-cell editor commits).
    void SetEditText(int ACol, int ARow, const QString& Value);
    bool EditUpdating() const { return fEditUpdate > 0; }

    // Row count and repaint, unless an in-cell edit is running.
    void Refresh();
    // Fits the columns to the client width (see DisplayOptions).
    void AdjustColWidths();

    // Raised after and before the lines change, with the lines as Sender.
    TValueListNotifyEvent OnStringsChange;
    TValueListNotifyEvent OnStringsChanging;
    // Errors of an edit made in the grid (a duplicate key, "=" in a key)
    // are reported here as (caption "Error", message, mtError, [mbOK]).
    TQMRMessageDialogEvent OnMessageEvent;

    // Called by the lines.
    void StringsChanging();
    void StringsChanged();
    // A line's edit properties changed: the open in-cell editor follows them.
    void ItemPropChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Model;
    class Delegate;
    friend class Model;

    void beginEdit();
    void endEdit();

    std::unique_ptr<TQMRAdvValueListStrings> fStrings;
    Model* fModel; // owned by the view as its child
    QStringList fTitleCaptions;
    int fEditUpdate = 0;
    int fCountSave = 0;
    QString fDupKeySave;
    bool fAdjustingColWidths = false;
    TKeyOptions fKeyOptions;
    TDisplayOptions fDisplayOptions{doColumnTitles, doAutoColResize, doKeyColFixed};
    int fModelRows = 1;
    // The in-cell editor while one is open, and the line it edits.
    QPointer<QLineEdit> fInplaceEditor;
    int fInplaceLine = -1;
};
