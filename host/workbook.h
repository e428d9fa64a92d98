#pragma once
// The workbook stand-in: a few cells and a project text, kept in a small
// JSON file, and what the add-in does with them through the control, every
// call late-bound by name:
//
//   open       the project text to DefaultHeader, then DefaultData, and
//              ApplyDefaults; ClearCells, every cell with drawing data
//              checked with IsPlanquillCell and handed to Append, CellsLoaded
//   select     SRC = the cell's reference
//   takeoff    SRC, then digitize_Count / ContLen / SecLen / Area; when it is
//              done (1) the quantity and DrawingData go into the cell and its
//              type, scale, factor and units are read beside it
//   save       the project text from DefaultHeader, PathData and DrawingInfo
//              (while PathData or DrawingInfo is not served, the folders and
//              drawings of the text the workbook was opened with)
//
// File form:
//   {"project": "<text>", "cells": [{"ref": "Sheet1!$B$2", "quantity": 384,
//     "drawingData": "<text>", "type": "Area", "scale": "...",
//     "factor": "...", "units": 1}]}
#include "host/late_bound.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace host {

struct WorkbookCell {
    QString Ref;
    double Quantity = 0;
    QString DrawingData;
    QString Type;
    QString Scale;
    QString Factor;
    int Units = 0;
};

struct Workbook {
    QString Project;
    std::vector<WorkbookCell> Cells;

    // The cell of a reference (null when there is none).
    WorkbookCell* Find(const QString& ref);
    // The cell of a reference, added when there is none.
    WorkbookCell& Cell(const QString& ref);
};

// Reads a workbook file; false (and the reason) when it cannot be read or is
// not a workbook.
bool ReadWorkbook(const QString& file, Workbook& book, QString* error);
bool WriteWorkbook(const QString& file, const Workbook& book, QString* error);

enum class TakeoffKind { Count, ContinuousLength, SegmentLength, Area };

// Runs the add-in's side of a workbook against a control. Every call is
// written to the log ("workbook: <Member>(...): <outcome>").
class WorkbookDriver {
public:
    WorkbookDriver(IDispatch* control, Workbook& book, std::function<void(const QString&)> log);

    // Loads the workbook's project and cells into the control; false when a
    // call failed (the rest still runs).
    bool Open();
    bool Select(const QString& ref);
    // The status the takeoff returned (1 done, 2 not done, 3 error; -1 when
    // the call itself failed).
    int Takeoff(const QString& ref, TakeoffKind kind);
    // Reads the cell's type, scale, factor and units from the control, for
    // the cell that is current there.
    bool Describe(WorkbookCell& cell);
    // Composes the project text. Members the control does not serve are
    // listed in `missing`; their part is then the one of the project text
    // the workbook holds (the folders and drawings it was opened with).
    QString ComposeProject(QStringList* missing);

private:
    CallOutcome call(const QString& member, std::uint16_t kind, std::vector<VARIANT> args, const QString& shown);

    // Held while the driver works: a takeoff's event loop may see the host
    // let go of the control (its window closed), and the texts of the cell
    // are read after the takeoff returns.
    ComPtr<IDispatch> control_;
    Workbook& book_;
    std::function<void(const QString&)> log_;
};

} // namespace host
