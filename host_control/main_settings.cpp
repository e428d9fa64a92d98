/*
 * Moves the main settings between a TMainSettings record and a TQMRSaver, one named key per field.
 * Restoring and saving are tied together only by the key texts, so a key renamed on one side loses
 * its stored value on the other. Both take the same ControlKeys flag, which adds the last four
 * keys.
 */
#include "host_control/main_settings.h"

#include "foundation/qmr_saver.h"

#include <algorithm>

namespace host_control {

void RestoreMainSettings(TQMRSaver& saver, TMainSettings& s, bool ControlKeys)
{
    // Where the default is a literal, a missing key overwrites what s held: DefaultUnits 3 with no
    // stored key becomes 1.
    s.Updated = saver.restoreBool(QStringLiteral("Updated"), true);
    // The larger value wins, so an older stored one cannot set the check back: 120 in s and 100
    // stored gives 120. With no key the default 0 leaves a positive value unchanged.
    s.LastUpdateCheck = std::max(s.LastUpdateCheck, saver.restoreInteger(QStringLiteral("Last Update Check"), 0));
    s.UseStyles = saver.restoreBool(QStringLiteral("Use Styles"), true);
    s.AutoUpdateCheck = saver.restoreBool(QStringLiteral("Auto Update Check"), true);
    s.ReportTitle1 = saver.restoreString(QStringLiteral("Report Title 1"), QStringLiteral("Project:"));
    s.ReportTitle2 = saver.restoreString(QStringLiteral("Report Title 2"), QStringLiteral("Location:"));
    s.ReportTitle3 = saver.restoreString(QStringLiteral("Report Title 3"), QStringLiteral("Estimator:"));
    s.AutomaticConversion = saver.restoreBool(QStringLiteral("Automatic Conversion"), true);
    // Here the field is its own default, so a missing key keeps the caller's style file. Theme
    // does the same.
    s.StyleFile = saver.restoreString(QStringLiteral("Style File"), s.StyleFile);
    s.FastCommentSelection = saver.restoreBool(QStringLiteral("Fast Comment Selection"), true);
    s.OnlyShowTitleOnNewProject = saver.restoreBool(QStringLiteral("Only Show Title on New Project"), false);
    s.DefaultUnits = saver.restoreInteger(QStringLiteral("Default Units"), 1);
    s.DefaultLengthRounding = saver.restoreInteger(QStringLiteral("Default Length Rounding"), 0);
    s.DefaultRoundUp = saver.restoreBool(QStringLiteral("Default Round Up"), false);
    s.DefaultDualScale = saver.restoreBool(QStringLiteral("Default Dual Scale"), false);
    s.DefaultUseDualScale = saver.restoreBool(QStringLiteral("Default Use Dual Scale"), false);
    s.Theme = saver.restoreInteger(QStringLiteral("Theme"), s.Theme);
    s.TakeoffCursorColorBlue = saver.restoreBool(QStringLiteral("Takeoff Cursor Color Blue"), false);
    // Without the flag the last four fields keep the values the caller put in s.
    if (!ControlKeys)
        return;
    s.SuppressAutoscaleMessages = saver.restoreBool(QStringLiteral("Suppress Autoscale Messages"), false);
    s.DefaultCADColor = saver.restoreBool(QStringLiteral("Default CAD Color"), true);
    s.DefaultCADBlackOnWhite = saver.restoreBool(QStringLiteral("Default CAD Black on White"), true);
    s.DefaultCADThickLines = saver.restoreBool(QStringLiteral("Default CAD Thick Lines"), true);
}

// Writes the fields as they stand, without checking ranges, and does not change s.
void SaveMainSettings(TQMRSaver& saver, const TMainSettings& s, bool ControlKeys)
{
    saver.saveBool(QStringLiteral("Updated"), s.Updated);
    saver.saveInteger(QStringLiteral("Last Update Check"), s.LastUpdateCheck);
    saver.saveBool(QStringLiteral("Use Styles"), s.UseStyles);
    saver.saveBool(QStringLiteral("Auto Update Check"), s.AutoUpdateCheck);
    saver.saveString(QStringLiteral("Style File"), s.StyleFile);
    saver.saveBool(QStringLiteral("Only Show Title on New Project"), s.OnlyShowTitleOnNewProject);
    saver.saveString(QStringLiteral("Report Title 1"), s.ReportTitle1);
    saver.saveString(QStringLiteral("Report Title 2"), s.ReportTitle2);
    saver.saveString(QStringLiteral("Report Title 3"), s.ReportTitle3);
    // Kept with the titles, so the choice made in Setup survives the session.
    saver.saveBool(QStringLiteral("Automatic Conversion"), s.AutomaticConversion);
    saver.saveBool(QStringLiteral("Fast Comment Selection"), s.FastCommentSelection);
    saver.saveInteger(QStringLiteral("Theme"), s.Theme);
    saver.saveInteger(QStringLiteral("Default Units"), s.DefaultUnits);
    saver.saveInteger(QStringLiteral("Default Length Rounding"), s.DefaultLengthRounding);
    saver.saveBool(QStringLiteral("Default Round Up"), s.DefaultRoundUp);
    saver.saveBool(QStringLiteral("Default Use Dual Scale"), s.DefaultUseDualScale);
    saver.saveBool(QStringLiteral("Default Dual Scale"), s.DefaultDualScale);
    saver.saveBool(QStringLiteral("Takeoff Cursor Color Blue"), s.TakeoffCursorColorBlue);
    // Ends before the control's own keys, so a caller without them writes nothing under those four
    // names.
    if (!ControlKeys)
        return;
    saver.saveBool(QStringLiteral("Suppress Autoscale Messages"), s.SuppressAutoscaleMessages);
    saver.saveBool(QStringLiteral("Default CAD Color"), s.DefaultCADColor);
    saver.saveBool(QStringLiteral("Default CAD Black on White"), s.DefaultCADBlackOnWhite);
    saver.saveBool(QStringLiteral("Default CAD Thick Lines"), s.DefaultCADThickLines);
}

} // namespace host_control
