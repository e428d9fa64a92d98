/*
 * Translates dialog buttons between three forms: an index, the result code a dialog answers and a
 * display name. The two button tables are parallel, so one index serves both. Numbers outside the
 * tables come back as decimal text from the name functions instead of failing.
 */
#include "platform/com/interfaces.h"

#include <QStringList>

#include <array>

namespace platform::com::msg {

namespace {
const std::array<const char*, 12> kButtonNames = {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore",
                                                  "All", "NoToAll", "YesToAll", "Help", "Close"};
const std::array<const char*, 5> kKindNames = {"Warning", "Error", "Information", "Confirmation", "Custom"};
const std::array<std::int32_t, 12> kResults = {6, 7, 1, 2, 3, 4, 5, 12, 13, 14, 9, 0};
} // namespace

std::int32_t ButtonResult(Button b)
{
    return b >= 0 && b < std::int32_t(kResults.size()) ? kResults[std::size_t(b)] : 0;
}

std::int32_t DefaultAnswer(std::uint32_t buttons, std::int32_t defaultButton)
{
    // Close and higher indexes fall through to the fixed order below, as does a default whose bit
    // is not in the mask.
    if (defaultButton >= 0 && defaultButton < Close && (buttons & Bit(Button(defaultButton))))
        return ButtonResult(Button(defaultButton));
    for (Button b : {Yes, No, OK, Cancel})
        if (buttons & Bit(b))
            return ButtonResult(b);
    return ButtonResult(OK);
}

QString KindName(std::int32_t kind)
{
    if (kind >= 0 && kind < std::int32_t(kKindNames.size()))
        return QString::fromLatin1(kKindNames[std::size_t(kind)]);
    return QString::number(kind);
}

QString ButtonName(std::int32_t button)
{
    if (button >= 0 && button < std::int32_t(kButtonNames.size()))
        return QString::fromLatin1(kButtonNames[std::size_t(button)]);
    return QString::number(button);
}

QString ButtonsText(std::uint32_t buttons)
{
    QStringList names;
    // Bits without a name still show: mask 0x1005 gives "Yes,OK,12".
    for (std::int32_t b = 0; b < 32; ++b)
        if (buttons & (1u << b))
            names << ButtonName(b);
    return names.isEmpty() ? QStringLiteral("none") : names.join(u',');
}

QString ResultName(std::int32_t result)
{
    // The bound leaves out the last entry, Close, whose code is 0, so 0 comes back as "0".
    for (std::size_t b = 0; b + 1 < kResults.size(); ++b)
        if (kResults[b] == result)
            return QString::fromLatin1(kButtonNames[b]);
    return QString::number(result);
}

std::int32_t ParseResult(QStringView text)
{
    for (std::size_t b = 0; b + 1 < kResults.size(); ++b)
        if (text.compare(QLatin1StringView(kButtonNames[b]), Qt::CaseInsensitive) == 0)
            return kResults[b];
    // Text that matches no name may be a code: "8" gives 8, while "-3" and "Close" give -1.
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v >= 0 ? v : -1;
}

} // namespace platform::com::msg
