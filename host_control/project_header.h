#pragma once
// The project texts the add-in keeps in a workbook.
//
// The project header (what DefaultHeader gives and takes): the marker line,
// "Source=OS", then one "key=value" line per field in this order, every line
// ended by CR LF, Booleans 0/1:
//
//     //Drawing Data//
//     Source=OS
//     Job= Location= Measurement= Version=3
//     Created With Version= Updated With Version= LastDrawing=
//     Last Manager Tab= DualScale= ProjectUnits= DrawingCount=
//     DefaultCADColor= CADWhiteBackground= DefaultCADThickLines=
//     DefaultLengthRounding= DefaultRound Up= DefaultUseDualScale=
//     DefaultDualScale= [PrintCaption1= PrintCaption2= PrintCaption3=]
//     ShowPrintTitleDialog=
//
// The caption lines are written only when a caption is set; without them the
// title-dialog flag is written 1. "CADWhiteBackground" is written but never
// read: a project's CAD black-on-white default always comes back true.
//
// The default data (what DefaultData takes when a workbook opens): any
// leading text, the marker, the header lines (with "PathCount"), the line
// "//Drawing Data Part 2//", then PathCount folder lines of the folder pool
// and DrawingCount drawing-info lines. Values are looked up by name in the
// whole text.
#include "foundation/qmr_base_const.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace host_control {

inline const QString DrawingDataPart2 = QStringLiteral("//Drawing Data Part 2//");
// What a header without a creation version says about it.
inline const QString EarlyCreationVersion = QStringLiteral("Earlier than 9.0.1.14");
// The project data version the header and default data are written with.
inline constexpr int ProjectDataVersion = 3;

// The project's default settings: what a new project takes from the "Main"
// settings and what a header without the keys keeps.
struct TProjectDefaults {
    int Units = 1;
    int LengthRounding = 0;
    bool RoundUp = false;
    bool UseDualScale = false;
    bool DualScale = false;
    bool CADColor = false;
    bool CADBonW = true;
    bool CADThickLines = false;
    QString Caption1;
    QString Caption2;
    QString Caption3;
};

// The values of a project header.
struct TProjectHeader {
    QString Job;
    QString Location;
    QString Measurement;
    int Version = ProjectDataVersion;
    QString CreatedWithVersion;
    QString UpdatedWithVersion;
    int LastDrawing = -1;
    int ManagerTab = 0;
    bool DualScale = false;
    int DrawingCount = 0;
    TProjectDefaults Defaults;
    bool ShowPrintTitleDialog = true;
};

// The header text.
QString WriteProjectHeader(const TProjectHeader& Header);

// Reads a header text; nullopt when it has no marker (a new project). Keys
// that are missing, and integers that are not numbers, take their defaults:
// `Defaults` for the project settings, the report titles of `Defaults` for
// absent captions, 0 for "Version", -1 for "LastDrawing", 0 for the manager
// page. An empty creation version reads as EarlyCreationVersion.
std::optional<TProjectHeader> ReadProjectHeader(const QString& Text, const TProjectDefaults& Defaults);

// A default-data text taken apart. Counts are checked against the lines
// present: the lines that are there are given, and Fault describes what was
// declared and what was found when the text holds fewer lines than it
// declares or more than the limits allow.
struct TDefaultData {
    bool HasMarker = false;
    // The text before the marker (the whole text without one).
    QString Leading;
    QString Job;
    QString Location;
    QString Measurement;
    int Version = 0;
    int LastDrawing = -1;
    QString CreatedWithVersion;
    QStringList PathLines;
    QStringList DrawingLines;
    // The drawing to select once the drawings are loaded; -1 when none is.
    int SelectDrawing = -1;
    QString Fault;
};

TDefaultData ReadDefaultData(const QString& Text, int MaxPathCount, int MaxDrawingCount);

} // namespace host_control

// A project text that cannot be loaded as a whole (its message says what it
// declared and what it held).
class eProjectDataException : public Exception {
public:
    using Exception::Exception;
};
