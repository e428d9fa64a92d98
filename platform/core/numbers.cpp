#include "platform/core/numbers.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

namespace platform {

namespace {

// A finite non-zero value as a decimal digit string d1 d2 ... dn (no leading
// zero) and a decimal exponent e, meaning 0.d1d2...dn * 10^e.
struct Decimal {
    bool negative = false;
    std::string digits; // empty for zero
    int exponent = 0;
};

// 17 significant digits, correctly rounded from the binary value, into `d`
// (whose buffer is reused).
void toDecimal17(double v, Decimal& d)
{
    d.negative = std::signbit(v);
    d.digits.clear();
    d.exponent = 0;
    if (v == 0)
        return;
    // "d.dddddddddddddddde[+-]xx"; to_chars gives the same digits as printf's
    // "%.16e", many times faster.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 16);
    const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    const auto ePos = s.find('e');
    d.digits.append(s.substr(0, 1));
    d.digits.append(s.substr(2, ePos - 2));
    int exponent = 0;
    const char* e = s.data() + ePos + 1;
    if (*e == '+')
        ++e;
    std::from_chars(e, s.data() + s.size(), exponent);
    d.exponent = exponent + 1;
}

// The value rounded to 15 significant digits, as toDecimal17 followed by
// roundDigits(d, 15) gives it. The shortest text that reads back as the
// value is much cheaper to make: for a normal value, shortest digits of at
// most 15 are those 15 digits, and 17 shortest digits are the correctly
// rounded 17 digits (the closest 17-digit text always reads back). 16
// digits and subnormal values take the 17-digit way.
void roundDigits(Decimal& d, int count);
void toDecimal15(double v, Decimal& d)
{
    const double a = std::fabs(v);
    if (a < std::numeric_limits<double>::min() || !std::isfinite(a)) {
        toDecimal17(v, d);
        roundDigits(d, 15);
        return;
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    const auto ePos = s.find('e');
    const std::size_t count = ePos > 1 ? ePos - 1 : 1; // "d.ddde+xx" or "de+xx"
    if (count == 16) {
        toDecimal17(v, d);
        roundDigits(d, 15);
        return;
    }
    d.negative = std::signbit(v);
    d.digits.clear();
    d.digits.append(s.substr(0, 1));
    if (ePos > 1)
        d.digits.append(s.substr(2, ePos - 2));
    int exponent = 0;
    const char* e = s.data() + ePos + 1;
    if (*e == '+')
        ++e;
    std::from_chars(e, s.data() + s.size(), exponent);
    d.exponent = exponent + 1;
    roundDigits(d, 15);
}

// Keeps `count` significant digits (count may be <= 0), rounding half away
// from zero on the digits present; strips trailing zeros.
void roundDigits(Decimal& d, int count)
{
    if (d.digits.empty())
        return;
    if (count < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<int>(d.digits.size()) > count) {
        const bool up = d.digits[count] >= '5';
        d.digits.resize(count);
        if (up) {
            int i = count - 1;
            while (i >= 0 && d.digits[i] == '9') {
                d.digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++d.digits[i];
            } else {
                d.digits.insert(d.digits.begin(), '1');
                d.digits.pop_back();
                ++d.exponent;
                if (d.digits.empty()) // count was 0: the value rounds to one unit
                    d.digits = "1";
            }
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

QString nonFinite(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Writes the digits of `d` in fixed notation with at least `minDecimals`
// decimals (zeros padded) and no more than the digits hold.
QString fixedText(const Decimal& d, int minDecimals, QChar sep)
{
    // Written straight into the text's own buffer: this runs for every
    // number a takeoff shows.
    const int n = static_cast<int>(d.digits.size());
    const int intDigits = n == 0 || d.exponent <= 0 ? 1 : d.exponent;
    const int fracDigits = std::max(minDecimals, n == 0 ? 0 : n - d.exponent);
    const bool minus = d.negative && n != 0;
    QString out(qsizetype(minus) + intDigits + (fracDigits > 0 ? 1 + fracDigits : 0), Qt::Uninitialized);
    QChar* p = out.data();
    if (minus)
        *p++ = u'-';
    // The digit at `position` of the digit string; zeros outside it.
    const auto digitAt = [&](int position) -> char16_t {
        return position >= 0 && position < n ? char16_t(d.digits[static_cast<std::size_t>(position)]) : u'0';
    };
    if (n == 0 || d.exponent <= 0)
        *p++ = u'0';
    else
        for (int k = 0; k < d.exponent; ++k)
            *p++ = digitAt(k);
    if (fracDigits > 0) {
        *p++ = sep;
        for (int k = 0; k < fracDigits; ++k)
            *p++ = n == 0 ? u'0' : digitAt(d.exponent + k);
    }
    return out;
}

// `units` of 10^-decimals in fixed notation with exactly `decimals`
// decimals; the sign only for a value that is not zero.
QString fixedFromUnits(std::uint64_t units, int decimals, bool negative, QChar sep)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, units);
    const int n = static_cast<int>(r.ptr - digits);
    const bool minus = negative && units != 0;
    const int intDigits = std::max(1, n - decimals);
    QString out(qsizetype(minus) + intDigits + (decimals > 0 ? 1 + decimals : 0), Qt::Uninitialized);
    QChar* p = out.data();
    if (minus)
        *p++ = u'-';
    // Digit k of the number with `decimals` decimals, zeros before the digits.
    const int lead = intDigits + decimals - n; // zeros in front
    for (int k = 0; k < intDigits + decimals; ++k) {
        if (k == intDigits)
            *p++ = sep;
        *p++ = k < lead ? u'0' : char16_t(digits[k - lead]);
    }
    return out;
}

} // namespace

FormatSettings FormatSettings::Display()
{
    const QLocale loc;
    FormatSettings fs;
    const QString dec = loc.decimalPoint();
    const QString grp = loc.groupSeparator();
    if (!dec.isEmpty())
        fs.DecimalSeparator = dec.at(0);
    if (!grp.isEmpty())
        fs.ThousandSeparator = grp.at(0);
    return fs;
}

QString FloatToStr(double value, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    thread_local Decimal d; // its buffer is kept between calls
    toDecimal15(value, d);
    if (d.digits.empty())
        return QStringLiteral("0");
    // Value is 0.d1d2... * 10^exponent; in d1.d2... form the exponent is one less.
    const int sciExp = d.exponent - 1;
    if (sciExp >= -5 && sciExp < 15)
        return fixedText(d, 0, fs.DecimalSeparator);
    QString out;
    if (d.negative)
        out += u'-';
    out += QChar(d.digits[0]);
    if (d.digits.size() > 1)
        out += fs.DecimalSeparator + QString::fromLatin1(d.digits.data() + 1, static_cast<int>(d.digits.size()) - 1);
    out += u'E';
    out += QString::number(sciExp);
    return out;
}

QString FloatToStrFixed(double value, int decimals, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (decimals < 0)
        decimals = 0;
    if (decimals > 30)
        decimals = 30;
    // Like the general format, the value counts with 15 significant digits
    // (so 1.005 is 1.01 with two decimals), then rounds at `decimals` places.
    // Whether it reaches 1E15 is decided on those 15 digits, so a value that
    // rounds up to 1E15 is written as 1E15 is.
    // Most values shown are far from a rounding tie at `decimals` places:
    // then rounding the value itself there gives what rounding its 15-digit
    // form there gives, without making that form.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < static_cast<int>(std::size(kPow10))) {
        const double q = std::fabs(value) * kPow10[decimals];
        if (q < 1e12) {
            const double whole = std::floor(q);
            const double fraction = q - whole;
            if (std::fabs(fraction - 0.5) > 1e-3)
                return fixedFromUnits(static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0), decimals,
                                      value < 0, fs.DecimalSeparator);
        }
    }
    thread_local Decimal d; // its buffer is kept between calls
    toDecimal15(value, d);
    if (!d.digits.empty() && d.exponent > 15)
        return FloatToStr(value, fs);
    roundDigits(d, d.exponent + decimals);
    return fixedText(d, decimals, fs.DecimalSeparator);
}

QString FloatToStrFixedPrecision(double value, int precision, int decimals, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    precision = std::clamp(precision, 1, 15);
    decimals = std::clamp(decimals, 0, 30);
    thread_local Decimal d; // its buffer is kept between calls
    toDecimal17(value, d);
    roundDigits(d, precision);
    if (!d.digits.empty() && d.exponent > precision) {
        QString text = QString::number(value, 'E', precision - 1);
        // Three exponent digits at least, as the display formats write them.
        const qsizetype e = text.indexOf(u'E');
        QString exponent = text.mid(e + 2);
        while (exponent.size() < 3)
            exponent.prepend(u'0');
        text = text.left(e + 2) + exponent;
        return text.replace(u'.', fs.DecimalSeparator);
    }
    roundDigits(d, d.exponent + decimals);
    return fixedText(d, decimals, fs.DecimalSeparator);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const FormatSettings& fs)
{
    // ffFixed is the only format so far.
    (void)format;
    return FloatToStrFixedPrecision(value, precision, digits, fs);
}

namespace {

// The blanks of the records: space and the control characters below it.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// The largest magnitude a text may have to read as the largest double: any
// writer that rounds a finite double to one or more significant digits
// stays at or below it ("2E308" for DBL_MAX with one digit).
constexpr long double kLargestWrittenMagnitude = 2e308L;

} // namespace

bool TryStrToFloat(QStringView text, double& value, const FormatSettings& fs)
{
    const QStringView s = trimBlanks(text);
    if (s.isEmpty())
        return false;
    std::string ascii;
    ascii.reserve(s.size());
    int i = 0;
    const int n = s.size();
    if (s[i] == u'+' || s[i] == u'-')
        ascii += static_cast<char>(s[i++].unicode());
    int mantissaDigits = 0;
    bool seenSep = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            ascii += static_cast<char>(c.unicode());
            ++mantissaDigits;
        } else if (c == fs.DecimalSeparator && !seenSep) {
            ascii += '.';
            seenSep = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ascii += static_cast<char>(s[i++].unicode());
        int expDigits = 0;
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i, ++expDigits)
            ascii += static_cast<char>(s[i].unicode());
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    // std::from_chars is locale independent; it takes no leading "+".
    const char* first = ascii.c_str();
    const char* last = first + ascii.size();
    if (*first == '+')
        ++first;
    double v = 0;
    const auto res = std::from_chars(first, last, v);
    if (res.ptr != last)
        return false;
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero. Overflow reads as the largest double when
        // a writer may have rounded that up into the text ("1.79769313486232E308"),
        // and is refused beyond.
        long double wide = 0;
        const auto wideRes = std::from_chars(first, last, wide);
        if (wideRes.ptr == last && wideRes.ec == std::errc() && std::isfinite(wide) && wide != 0
            && std::fabs(wide) <= kLargestWrittenMagnitude) {
            const bool huge = std::fabs(wide) > 1;
            v = huge ? std::numeric_limits<double>::max() : 0.0;
            if (ascii[0] == '-')
                v = -v;
        } else {
            const auto ePos = ascii.find('e');
            if (ePos == std::string::npos || ePos + 1 >= ascii.size() || ascii[ePos + 1] != '-')
                return false;
            v = ascii[0] == '-' ? -0.0 : 0.0;
        }
    } else if (res.ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool TryStrToFloat(const QString& text, double& value, const FormatSettings& fs)
{
    return TryStrToFloat(QStringView(text), value, fs);
}

double StrToFloatDef(QStringView text, double def, const FormatSettings& fs)
{
    double v = 0;
    return TryStrToFloat(text, v, fs) ? v : def;
}

double StrToFloatDef(const QString& text, double def, const FormatSettings& fs)
{
    double v = 0;
    return TryStrToFloat(text, v, fs) ? v : def;
}

bool TryStrToInt64(QStringView text, std::int64_t& value)
{
    const int n = text.size();
    if (n == 0)
        return false;
    int i = 0;
    bool negative = false;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == n)
        return false;
    // Accumulate as a negative number so that INT64_MIN fits.
    std::int64_t acc = 0;
    constexpr std::int64_t lim = std::numeric_limits<std::int64_t>::min();
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        const int digit = c.unicode() - u'0';
        if (acc < (lim + digit) / 10)
            return false;
        acc = acc * 10 - digit;
    }
    if (!negative) {
        if (acc == lim)
            return false;
        acc = -acc;
    }
    value = acc;
    return true;
}

bool TryStrToInt64(const QString& text, std::int64_t& value)
{
    return TryStrToInt64(QStringView(text), value);
}

bool TryStrToInt(const QString& text, int& value)
{
    return TryStrToInt(QStringView(text), value);
}

bool TryStrToInt(QStringView text, int& value)
{
    std::int64_t v = 0;
    if (!TryStrToInt64(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToIntDef(const QString& text, int def)
{
    return StrToIntDef(QStringView(text), def);
}

int StrToIntDef(QStringView text, int def)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : def;
}

std::int64_t StrToInt64Def(const QString& text, std::int64_t def)
{
    std::int64_t v = 0;
    return TryStrToInt64(text, v) ? v : def;
}

namespace {
std::int64_t saturate(double r)
{
    if (std::isnan(r))
        return 0;
    // 2^63 is exactly representable; anything at or above it saturates.
    if (r >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (r < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}
int clampInt(std::int64_t v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
} // namespace

bool NearestRounding() { return std::fegetround() == FE_TONEAREST; }

// Whole numbers at this size, infinities and NaN: nothing to round.
std::int64_t RoundOutside(double value) { return saturate(value); }

std::int64_t Trunc(double value) { return saturate(std::trunc(value)); }

int TruncToInt(double value) { return clampInt(Trunc(value)); }

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    const std::int64_t ap = p < 0 ? -p : p;
    const std::int64_t ac = c < 0 ? -static_cast<std::int64_t>(c) : c;
    std::int64_t q = (ap + ac / 2) / ac;
    if ((p < 0) != (c < 0))
        q = -q;
    if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(q);
}

} // namespace platform
