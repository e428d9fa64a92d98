#pragma once
// The drawing-data text of a spreadsheet cell, as the add-in stores it:
//
//     <any text>//Drawing Data//<CR LF>
//     1,<sheet>=<units>,<scale>,<factor>,<text version>,OS      drawing record
//     2,<cell-info string>                                      cell record
//     3,...                                                     points, notes
//
// Everything up to the end of the marker is the header part; the data part
// starts after the marker's line break (an optional CR, then an optional LF,
// so that a text whose line ends became LF, or whose marker ends the text,
// keeps its first data character). Lines that are empty or hold only blanks
// and control characters are ignored wherever they stand.
//
// A text with the marker is this system's when its first two data lines are
// a drawing and a cell record and the drawing record is tagged "OS" (the tag
// our draw list writes: the fifth value after the line's first "="). "XL"
// marks data that is not ours. Texts of older versions carry no tag: they
// are ours when their cell record holds 25 or more commas after its "=";
// workbooks of those versions depend on this rule.
#include "platform/core/stringlist.h"

#include <QString>

namespace host_control {

inline const QString DrawingDataMarker = QStringLiteral("//Drawing Data//");

// Deletes every line that is empty once leading and trailing blanks and
// control characters are trimmed, in one pass.
void DeleteBlankLines(platform::StringList& List);

// The non-blank lines of the data part (empty when there is no marker).
// `HasMarker` (optional) tells whether the marker was found.
platform::StringList DrawingDataLines(const QString& Text, bool* HasMarker = nullptr);

// The data part's non-blank lines, each ended by CR LF; empty without the
// marker.
QString StripDrawingHeader(const QString& Text);

enum class TCellTextKind : std::uint8_t {
    New,     // no drawing data at all: a cell not measured yet
    Stored,  // this system's drawing data
    Foreign, // drawing data this system does not take as its own
};

struct TCellTextCheck {
    TCellTextKind Kind = TCellTextKind::New;
    // Stored: the cell record without its "2," (the cell-info string).
    QString CellRecord;
};

// Decides what a cell text is, as the rules above give it.
TCellTextCheck CheckCellText(const QString& DwgData);

} // namespace host_control
