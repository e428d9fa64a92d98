#pragma once
// The workbook stand-in's window part: a small grid of cells (reference,
// quantity, type, scale, factor, units) and the add-in's commands. Selecting
// a row writes SRC; a takeoff command runs on the selected cell and stores
// its quantity and drawing data there. Every call goes through the control's
// late-bound members and into the log.
#include "host/workbook.h"

#include <QWidget>

#include <functional>

class QTableWidget;

namespace host {

class WorkbookView : public QWidget {
public:
    explicit WorkbookView(QWidget* parent = nullptr);

    // The control the commands go to (null: the commands are refused) and
    // the workbook the grid shows (not owned).
    void Attach(IDispatch* control, Workbook* book);
    // Shows the workbook's cells again.
    void Refresh();
    QTableWidget* Grid() const { return grid_; }
    // The selected row's reference ("" without one).
    QString SelectedRef() const;
    // Runs a command by its button caption ("Area", "Scale", ...); false for
    // an unknown caption or without a control.
    bool RunCommand(const QString& caption);

    std::function<void(const QString&)> OnLog;

    static constexpr int kRows = 8;

private:
    void selectRow(int row);

    QTableWidget* grid_;
    IDispatch* control_ = nullptr;
    Workbook* book_ = nullptr;
};

} // namespace host
