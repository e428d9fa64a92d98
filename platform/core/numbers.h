#pragma once
// Number conversion for stored records and for display.
//
// Records written to files, cells and settings always use "." as decimal
// separator, whatever the user's locale; the locale only applies to what is
// shown (DisplayFormatSettings). None of these routines read the C locale.
#include <QString>

#include <cmath>
#include <cstdint>

namespace platform {

// The separators a conversion uses. `Invariant()` is what stored records use.
struct FormatSettings {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';

    static FormatSettings Invariant() { return {}; }
    // The separators of Qt's default locale (the user's), for what is shown.
    static FormatSettings Display();
    bool operator==(const FormatSettings&) const = default;
};

// General format of the records: at most 15 significant digits, shortest
// text, no trailing zeros, no decimal point for whole values. Fixed notation
// when |v| >= 0.00001 and at most 15 digits stand before the point, otherwise
// scientific ("1.79769313486232E308", "1E-6"). NaN and infinities give
// "NAN", "INF" and "-INF".
QString FloatToStr(double value, const FormatSettings& fs = FormatSettings::Invariant());

// Fixed notation with `decimals` decimals (0..30), rounded half away from zero
// on the value's 15-significant-digit decimal form; no thousand separators. Values whose
// magnitude is 1E15 or more once rounded to 15 significant digits fall back to
// the general format (999999999999999.5 gives "1E15", as 1E15 does).
QString FloatToStrFixed(double value, int decimals, const FormatSettings& fs = FormatSettings::Invariant());
// The fixed format with a precision, for numbers shown on labels and boxes:
// the value is rounded to `precision` (1..15) significant digits first, then
// shown with `decimals` decimals; with more than `precision` digits before
// the point it is shown in scientific notation ("1.234567890E+012").
// FloatToStrFixedPrecision(1234.56789, 10, 4) gives "1234.5679",
// FloatToStrFixedPrecision(1234.56789, 5, 4) gives "1234.6000".
QString FloatToStrFixedPrecision(double value, int precision, int decimals,
                                 const FormatSettings& fs = FormatSettings::Invariant());
// The formats of FloatToStrF.
enum TFloatFormat : std::uint8_t {
    // FloatToStrFixedPrecision: `precision` significant digits, `digits`
    // decimals, scientific notation beyond `precision` digits before the point.
    ffFixed,
};
// A number in one of the formats above. FloatToStrF(39369.996, ffFixed, 10,
// 4) gives "39369.9960"; FloatToStrF(12345678901.5, ffFixed, 10, 4) gives
// "1.234567890E+010".
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const FormatSettings& fs = FormatSettings::Invariant());

// Strict parse: an optional sign, digits with one optional decimal separator,
// an optional exponent ("E" or "e" with optional sign). Leading and trailing
// blanks (space and the control characters below it, no other Unicode
// spaces) are ignored. NaN and infinities are refused. Values too small for
// a double read as 0; values above the largest double up to 2E308 (what
// writers rounding it produce, as "1.79769313486232E308") read as the
// largest double, larger ones are refused.
bool TryStrToFloat(const QString& text, double& value, const FormatSettings& fs = FormatSettings::Invariant());
double StrToFloatDef(const QString& text, double def, const FormatSettings& fs = FormatSettings::Invariant());
// The same on a part of a text (no copy).
bool TryStrToFloat(QStringView text, double& value, const FormatSettings& fs = FormatSettings::Invariant());
double StrToFloatDef(QStringView text, double def, const FormatSettings& fs = FormatSettings::Invariant());

// Strict integer parse: an optional sign and decimal digits, nothing else
// ("12abc", "" and " 12" are not integers); values out of range are refused.
bool TryStrToInt(const QString& text, int& value);
bool TryStrToInt64(const QString& text, std::int64_t& value);
int StrToIntDef(const QString& text, int def);
bool TryStrToInt(QStringView text, int& value);
bool TryStrToInt64(QStringView text, std::int64_t& value);
int StrToIntDef(QStringView text, int def);
std::int64_t StrToInt64Def(const QString& text, std::int64_t def);

// Rounds to the nearest integer, halves to even (0.5 -> 0, 1.5 -> 2,
// -2.5 -> -2). Saturates at the int64 range; NaN gives 0.
// Inline for the common sizes: screen mapping rounds every point of every
// figure.
std::int64_t RoundOutside(double value);
inline std::int64_t Round(double value)
{
    // Below 2^52 every double with a fraction converts to an integer
    // exactly, so the floor comes without the library call, and the halves
    // go to even whatever the floating-point rounding mode.
    constexpr double kExact = 4503599627370496.0; // 2^52
    if (!(value > -kExact && value < kExact))
        return RoundOutside(value);
    std::int64_t fl = static_cast<std::int64_t>(value);
    fl -= static_cast<double>(fl) > value;
    const double diff = value - static_cast<double>(fl);
    fl += (diff > 0.5) | ((diff == 0.5) & static_cast<bool>(fl & 1));
    return fl;
}
// Round() clamped to the int range, for pixel and record fields held as int.
inline int RoundToInt(double value)
{
    const std::int64_t r = Round(value);
    return r > 2147483647 ? 2147483647 : r < -2147483647 - 1 ? -2147483647 - 1 : static_cast<int>(r);
}
// Whether the floating-point rounding mode is to nearest (halves to even),
// as it is unless a library changed it; ask once for many values.
bool NearestRounding();
// RoundToInt, faster, where NearestRounding() holds: the hardware rounds
// halves to even then.
inline int RoundToIntNearest(double value)
{
    if (value > -2147483648.0 && value < 2147483647.0)
        return static_cast<int>(std::nearbyint(value));
    return RoundToInt(value);
}
// Truncation towards zero, saturating like Round(); NaN gives 0.
std::int64_t Trunc(double value);
int TruncToInt(double value);

// a * b / c with a 64-bit intermediate, rounded half away from zero;
// -1 when c is 0 or the result does not fit an int (Windows semantics).
int MulDiv(int a, int b, int c);

} // namespace platform
