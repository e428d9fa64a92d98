/*
 * Turns a theme number into the style the form styler shows, moving retired styles to a current
 * one on the way. ApplyTheme drives the work: ThemeStyle looks up the style, ReplacementForStyle
 * decides by host version whether another takes its place, and ThemeName supplies the words for
 * the message. Theme numbers and style values are two different numberings, so a number of one
 * kind must not index the other's table.
 */
#include "host_control/themes.h"

#include "foundation/base_dialog.h"

#include <array>

namespace host_control {

namespace {

// Indexed by theme number, so the order must stay: moving an entry would change what a saved theme
// shows, and the theme numbers written out in the functions below rely on it.
constexpr std::array<TTMSStyle, 24> kThemeStyles = {
    tsOffice2007Luna,      tsOffice2007Obsidian, tsOffice2003Blue,    tsOffice2003Olive,     tsOffice2003Silver,
    tsWindowsXP,           tsOffice2007Silver,   tsOffice2003Classic, tsWindowsVista,        tsWindows7,
    tsOffice2010Blue,      tsOffice2010Silver,   tsOffice2010Black,   tsOffice2013Gray,      tsOffice2013LightGray,
    tsOffice2013White,     tsWindows8,           tsOffice2016Black,   tsOffice2016Gray,      tsOffice2016White,
    tsWindows10,           tsOffice2019Black,    tsOffice2019Gray,    tsOffice2019White,
};

// Indexed by style value, not theme number: theme 0 is tsOffice2007Luna, whose name sits at index
// 4 here. The empty entries keep later names in their places.
const char* const kStyleNames[TTMSStyleCount] = {
    "Office 2003 Blue",   "Office 2003 Silver",   "Office 2003 Olive",     "Office 2003 Classic",
    "Office 2007 Luna",   "Office 2007 Obsidian", "Windows XP",            "",
    "",                   "Office 2007 Silver",   "Windows Vista",         "Windows 7",
    "",                   "Office 2010 Blue",     "Office 2010 Silver",    "Office 2010 Black",
    "Windows 8",          "Office 2013 White",    "Office 2013 Light Gray", "Office 2013 Gray",
    "Windows 10",         "Office 2016 White",    "Office 2016 Gray",      "Office 2016 Black",
    "Office 2019 White",  "Office 2019 Gray",     "Office 2019 Black",
};

} // namespace

// The last return catches 17 and above, but also values below -1.
int ThemeForExcelVersion(int Version)
{
    if (Version == -1)
        return 20;
    if (Version >= 0 && Version <= 14)
        return 18;
    if (Version == 15)
        return 14;
    if (Version == 16)
        return 19;
    return 23;
}

TTMSStyle ThemeStyle(int Theme)
{
    // The range test comes before the cast, since a negative number would become a huge index as
    // size_t.
    return Theme >= 0 && Theme < static_cast<int>(kThemeStyles.size()) ? kThemeStyles[static_cast<std::size_t>(Theme)]
                                                                        : tsWindows10;
}

QString ThemeName(int Style)
{
    return Style >= 0 && Style < TTMSStyleCount ? QString::fromLatin1(kStyleNames[Style]) : QString();
}

bool IsUnsupportedStyle(int Style)
{
    // Styles 7, 8 and 12, which have no display name, count as supported and so are not replaced.
    switch (Style) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6:
    case 9: case 10: case 11: case 13: case 14: case 15: case 16:
        return true;
    default:
        return false;
    }
}

std::optional<TThemeChoice> ReplacementForStyle(int Style, int ExcelVersion)
{
    if (!IsUnsupportedStyle(Style))
        return std::nullopt;
    // Only these two replaced styles count as dark. With host version 15, Obsidian gives
    // tsOffice2013Gray and theme 13, while Luna gives tsOffice2013LightGray and theme 14.
    const bool dark = Style == tsOffice2007Obsidian || Style == tsOffice2010Black;
    const bool windows = Style == tsWindowsXP || Style == tsWindowsVista || Style == tsWindows7 || Style == tsWindows8;
    // Tested before the version ranges, so a Windows style ends here for any host version, and
    // version -1 for any replaced style.
    if (windows || ExcelVersion == -1)
        return TThemeChoice{tsWindows10, 20};
    // Light and dark styles share one gray replacement for these versions.
    if (ExcelVersion >= 0 && ExcelVersion <= 14)
        return TThemeChoice{tsOffice2016Gray, 18};
    if (ExcelVersion == 15)
        return dark ? TThemeChoice{tsOffice2013Gray, 13} : TThemeChoice{tsOffice2013LightGray, 14};
    if (ExcelVersion == 16)
        return dark ? TThemeChoice{tsOffice2016Black, 17} : TThemeChoice{tsOffice2016White, 19};
    // Light styles, Office 2003 Silver among them, and dark ones of a later host.
    return dark ? TThemeChoice{tsOffice2019Black, 21} : TThemeChoice{tsOffice2019White, 23};
}

void ApplyTheme(TThemeTarget& Target)
{
    TTMSStyle style = ThemeStyle(Target.Theme);
    if (const auto replacement = ReplacementForStyle(style, Target.ExcelVersion)) {
        Target.Theme = replacement->Theme;
        const TTMSStyle shown = Target.Styler.Style();
        // The message needs the old name, so it is built before style is overwritten below. When
        // the styler already shows the replacement, the user is not told, but both theme numbers
        // are still updated.
        if (replacement->Style != shown) {
            Target.Styler.setStyle(replacement->Style);
            if (Target.TellUnsupported)
                Target.TellUnsupported(ThemeName(style) + QStringLiteral(" is no longer supported. Changing to ") +
                                       ThemeName(replacement->Style));
        }
        Target.SetupTheme = Target.Theme;
        style = replacement->Style;
    }
    // Runs for kept and replaced styles alike, so the styler and the takeoff receiver get the same
    // style.
    Target.Styler.setStyle(style);
    if (Target.SetTakeoffStyle)
        Target.SetTakeoffStyle(style);
}

} // namespace host_control
