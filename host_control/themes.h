#pragma once
// Theme numbers and the UI styles behind them.
//
// A theme number (0-23) is the system's own: the "Theme" setting, the setup
// dialog and the updater's command line use it. Each names a UI style
// (TTMSStyle, 0-26) of the form styler. The first host version written to
// the control picks the default theme; themes of the office 2003/2007/2010
// and Windows XP/Vista/7/8 styles are no longer offered and are replaced by
// a current style of the same lightness, chosen by the host's version.
//
//   ThemeForExcelVersion(16) == 19             ("Office 2016 White")
//   ThemeStyle(19) == tsOffice2016White
//   ReplacementForStyle(tsOffice2007Luna, 16)  == {tsOffice2016White, 19}
#include "foundation/qmr_base_const.h"

#include <QString>

#include <functional>
#include <optional>

class TAdvFormStyler;

namespace host_control {

// The default theme for a host version: -1 gives 20, 0-14 give 18, 15 gives
// 14, 16 gives 19, every other value 23.
int ThemeForExcelVersion(int Version);
// The UI style of a theme number; numbers outside 0-23 give Windows 10.
TTMSStyle ThemeStyle(int Theme);
// The display name of a UI style used in messages ("Office 2016 White");
// empty for Whidbey, Custom, Terminal and numbers outside the styles.
QString ThemeName(int Style);
// The styles no longer offered: 0-6, 9-11 and 13-16.
bool IsUnsupportedStyle(int Style);

struct TThemeChoice {
    TTMSStyle Style = tsWindows10;
    int Theme = 20;
    bool operator==(const TThemeChoice&) const = default;
};

// The current style and theme that replace an unsupported style for the
// host version; nullopt for a supported style. Light styles (the office
// 2003 styles, 2007 Luna and Silver, 2010 Blue and Silver) and dark ones
// (2007 Obsidian, 2010 Black) follow the host's office generation; the
// Windows styles become Windows 10.
std::optional<TThemeChoice> ReplacementForStyle(int Style, int ExcelVersion);

// What applying a theme does, outside any form: the theme state it works
// on, the form styler that shows it and the receivers of the result.
struct TThemeTarget {
    int& Theme;
    int& SetupTheme;
    int ExcelVersion;
    TAdvFormStyler& Styler;
    // Takes the style that was applied (the takeoff windows follow it).
    std::function<void(TTMSStyle)> SetTakeoffStyle;
    // Tells the user of a replaced style (caption "Unsupported Theme").
    std::function<void(const QString& Message)> TellUnsupported;
};

// The style of Theme, replaced when unsupported (Theme and SetupTheme then
// take the replacement's number; the styler switches at once and the user
// is told when the style it shows changes), set on the styler and handed to
// SetTakeoffStyle.
void ApplyTheme(TThemeTarget& Target);

} // namespace host_control
