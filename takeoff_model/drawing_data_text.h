#pragma once
// The drawing-data text of one takeoff cell: writing (compressDrawing) and
// reading (ParseDrawing, Load, Append), done for a draw list by the helper
// it holds.
//
// The text is a sequence of lines, each a one-character kind, a separator and
// the content from the third character on:
//
//     0,<job>|<location>|<version>        optional first line
//     1,<sheet>=<units>,<scale>,<factor>,<version>,OS
//     2,<cell-info string>                  one cell
//     3,<point line>                        one point line of that cell
//
// A block is a kind-1 line followed by cells; a cell is a kind-2 line followed
// by its kind-3 lines. Texts of version 2 and later name the cell's drawing by
// its drawing number (field 27 of the cell-info string); older texts carry the
// drawing's full file name and page in the cell line instead.
#include "platform/core/stringlist.h"

#include <QString>
#include <QStringList>

class TQMRCustomDrawList;

// Reads and writes the drawing-data text for its draw list: the cells go to
// and come from the draw list's drawing list, the block values (sheet,
// factor, job, location, version) are the draw list's. The draw list's
// public names (compressDrawing, ParseDrawing, Load, Append and the load
// report) forward to it.
class TDrawingDataText {
public:
    explicit TDrawingDataText(TQMRCustomDrawList& Owner) : fOwner(Owner) {}
    TDrawingDataText(const TDrawingDataText&) = delete;
    TDrawingDataText& operator=(const TDrawingDataText&) = delete;

    // The text of the current cell of the current drawing, each line ended
    // by CR LF ("" without a current cell list).
    QString Write() const;
    // Reads a text split into lines into the drawing list; AppendCell empty
    // or the cell reference under which the cells are stored. Raises
    // eDrawListException on a malformed line (what was read before stays).
    void Parse(const platform::StringList& theList, const QString& AppendCell);
    // Replaces the takeoff cells by the cells of a text (through the draw
    // list's ParseDrawing).
    void Load(const QString& buffer);
    // Reads the text of one cell into the cell AppendCell, or deletes that
    // cell of the current drawing when the text is empty.
    void Append(const QString& buffer, const QString& AppendCell);

    // The load report: cells skipped for a missing drawing, texts of the
    // oldest form not read, and whether the missing-drawing message was shown.
    const QStringList& SkippedCells() const { return fSkippedCells; }
    int UnsupportedTextCount() const { return fUnsupportedTexts; }
    bool DefaultCellMessage() const { return fDefaultCellMessage; }
    void ClearLoadReport();
    // Resets the missing-drawing message flag and the load report.
    void ResetState();

private:
    // The drawing number of a cell text of the given version; for texts older
    // than version 2 the drawing is found, or added, by file name and page.
    int drawingOfCellText(const QString& cellText, int textVersion);
    // Shows the missing-drawing message (once), logs the cell and reports
    // every cell of theList from line i on that is not read.
    void reportMissingDrawing(const platform::StringList& theList, int i, const QString& AppendCell,
                              const QString& rowCol, int drawingNo);

    TQMRCustomDrawList& fOwner;
    bool fDefaultCellMessage = false;
    QStringList fSkippedCells;
    int fUnsupportedTexts = 0;
};
