#pragma once
// The values of the interface form's settings section "Main".
//
// RestoreMainSettings reads every key inside a TQMRSaver's Restoring event
// (one open of the file for all of them), each with the value already in
// `s` as its default; SaveMainSettings writes them inside Saving in the
// save order. The form keeps the values in its components and applies what
// follows from them (themes, cursors, mapped style file).
//
// Save order: "Updated", "Last Update Check", "Use Styles", "Auto Update
// Check", "Style File", "Only Show Title on New Project", "Report Title 1",
// "Report Title 2", "Report Title 3", "Automatic Conversion", "Fast Comment
// Selection", "Theme", "Default Units", "Default Length Rounding", "Default
// Round Up", "Default Use Dual Scale", "Default Dual Scale", "Takeoff Cursor
// Color Blue", then with the control's own keys "Suppress Autoscale
// Messages", "Default CAD Color", "Default CAD Black on White", "Default CAD
// Thick Lines".
#include <QString>

class TQMRSaver;

namespace host_control {

struct TMainSettings {
    bool Updated = true;
    int LastUpdateCheck = 0;
    bool UseStyles = true;
    bool AutoUpdateCheck = true;
    QString ReportTitle1 = QStringLiteral("Project:");
    QString ReportTitle2 = QStringLiteral("Location:");
    QString ReportTitle3 = QStringLiteral("Estimator:");
    bool AutomaticConversion = true;
    QString StyleFile;
    bool FastCommentSelection = true;
    bool OnlyShowTitleOnNewProject = false;
    int DefaultUnits = 1;
    int DefaultLengthRounding = 0;
    bool DefaultRoundUp = false;
    bool DefaultDualScale = false;
    bool DefaultUseDualScale = false;
    int Theme = 20;
    bool TakeoffCursorColorBlue = false;
    // The control's own keys.
    bool SuppressAutoscaleMessages = false;
    bool DefaultCADColor = true;
    bool DefaultCADBlackOnWhite = true;
    bool DefaultCADThickLines = true;

    bool operator==(const TMainSettings&) const = default;
};

// Reads the keys in their restore order; "Last Update Check" keeps the
// larger of the stored value and the one in `s`. With ControlKeys the four
// keys of the control follow.
void RestoreMainSettings(TQMRSaver& saver, TMainSettings& s, bool ControlKeys);
void SaveMainSettings(TQMRSaver& saver, const TMainSettings& s, bool ControlKeys);

} // namespace host_control
