#pragma once
// The style legend: a small modeless window, "Style Legend", that lists each
// takeoff style used by the cells of the current drawing once, with a
// painted example and the style's name.
//
// The takeoff control window owns the wrapper (TAdvStyleLegendDlg) and opens,
// refreshes, clears, hides and restores the legend as the user works. The
// legend form lives from StyleLegendOpen until StyleLegendHide or
// StyleLegendClose; a closed legend's form is freed (deferred, as the close
// may come from the form's own button), so reopening starts a fresh legend.
#include "foundation/base_dialog.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/ui/style_examples.h"
#include "takeoff_model/ui/style_sets.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// One row of the legend: the example and the style's name. Tag is the
// style index the row shows.
class TStyleLegendRow : public QFrame {
    Q_OBJECT
public:
    explicit TStyleLegendRow(QWidget* parent = nullptr);
    int Tag = 0;
    TQMRStyleExample* Example = nullptr;
    QLabel* NameLabel = nullptr;
};

class TdlgAdvStyleLegend : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvStyleLegend(QWidget* parent = nullptr);
    ~TdlgAdvStyleLegend() override;

    // Holds one row per style shown.
    QScrollArea* sbStyles = nullptr;

    QString RegistryKey() const { return RegKey(); }
    void setRegistryKey(const QString& k) { SetRegKey(k); }
    TQMRAdvStyleSet* Styleset() const { return fStyleset; }
    void setStyleset(TQMRAdvStyleSet* s) { fStyleset = s; }
    // The style indices that have a row, each followed by ";".
    QString Shown() const { return fShown; }

    // Adds a row for every style the cells use that has none yet; the style
    // set's current style and the cell list's current cell are kept.
    void RefreshStyles(TQMRCustomCellList* CellList);
    // Frees every row and forgets the shown styles.
    void Clear();

    int RowCount() const;
    TStyleLegendRow* Row(int i) const;

    // Raised by the Close button (and by closing the window) when assigned;
    // otherwise the form closes.
    TNotifyEvent OnCloseDialog;

    void CloseClick();

protected:
    void pnlButtonsResize() override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool isShown(int Style) const;
    void addRow();

    QWidget* fRowsWidget = nullptr;
    QVBoxLayout* fRows = nullptr;
    QString fShown;
    QPointer<TQMRAdvStyleSet> fStyleset;
};

class TAdvStyleLegendDlg : public TQMRAdvBasePanelDlgNP {
    Q_OBJECT
public:
    explicit TAdvStyleLegendDlg(QObject* AOwner = nullptr);
    ~TAdvStyleLegendDlg() override;

    using TQMRAdvBaseDlgNP::HelpContext;
    using TQMRAdvBaseDlgNP::HelpFile;
    using TQMRAdvBaseDlgNP::setHelpContext;
    using TQMRAdvBaseDlgNP::setHelpFile;
    using TQMRAdvBaseDlgNP::setUseINI;
    using TQMRAdvBaseDlgNP::UseINI;
    QString INIFile() const { return GetINIFile(); }
    void setINIFile(const QString& v) { SetINIFile(v); }
    QString INISection() const { return GetINISection(); }
    void setINISection(const QString& v) { SetINISection(v); }
    QString RegKey() const { return GetRegKey(); }
    void setRegKey(const QString& v) { SetRegKey(v); }
    bool UseRegistry() const { return GetUseRegistry(); }
    void setUseRegistry(bool v) { SetUseRegistry(v); }
    TQMRAdvStyleSet* Styleset() const { return fStyleset; }
    void setStyleset(TQMRAdvStyleSet* s) { fStyleset = s; }
    TNotifyEvent OnDialogClose;

    // A legend form exists.
    bool LegendVisible() const { return !fForm.isNull(); }
    TdlgAdvStyleLegend* Legend() const { return fForm; }

    // Creates the legend when there is none (a child window of AOwner, or
    // held by the wrapper without one), fills it from CellList and shows it.
    void StyleLegendOpen(TQMRCustomCellList* CellList, QWidget* AOwner);
    void StyleLegendRefresh(TQMRCustomCellList* CellList);
    void StyleLegendClear();
    // Closes and frees the legend now.
    void StyleLegendHide();
    // Closes the legend and frees it once control returns to the event loop.
    void StyleLegendClose();
    // Gives the legend window the normal window state.
    void StyleLegendRestore();

    // The base copying into the open legend, then its close handler and style set.
    void InitDialog() override;
    // Forgets Styleset when AComponent is it.
    void Notification(const void* AComponent);

private:
    void closeHandler();

    QPointer<TdlgAdvStyleLegend> fForm;
    bool fOwnsForm = false;
    QPointer<TQMRAdvStyleSet> fStyleset;
};
