/*
 * Turns plain decimal text into numbers in one pass and rejects anything outside that narrow form,
 * so parseText can fall back on the general readers. Coordinates are gathered as one whole
 * mantissa and a count of decimals, then divided once, or passed to from_chars when they have too
 * many digits. The result is written only on success.
 */
#include "takeoff_model/fast_number.h"

#include <charconv>
#include <cstdint>

bool FastInt(QStringView s, int& v)
{
    qsizetype i = 0;
    bool neg = false;
    if (i < s.size() && s[i] == u'-') {
        neg = true;
        ++i;
    }
    // Empty text and a lone '-' end here; nine digits reach at most 999999999, so r cannot
    // overflow.
    if (i == s.size() || s.size() - i > 9)
        return false;
    int r = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        r = r * 10 + (c - u'0');
    }
    v = neg ? -r : r;
    return true;
}

bool FastCoord(QStringView s, QChar sep, double& v)
{
    constexpr qsizetype kMax = 40;
    const qsizetype n = s.size();
    if (n == 0 || n > kMax)
        return false;
    const char16_t* const c = s.utf16();
    const bool negative = c[0] == u'-';
    std::uint64_t mantissa = 0; // wraps past 19 digits, read only up to 15
    int digits = 0;
    int decimals = 0;
    qsizetype sepAt = -1;
    for (qsizetype k = negative ? 1 : 0; k < n; ++k) {
        const char16_t ch = c[k];
        if (ch >= u'0' && ch <= u'9') {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(ch - u'0');
            ++digits;
            if (sepAt >= 0)
                ++decimals;
        } else if (ch == sep.unicode() && sepAt < 0 && digits > 0 && k + 1 < n) {
            // Needs a digit before and a character after: ".5" and "5." are refused.
            sepAt = k;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    if (digits <= 15) {
        // Up to 15 digits are exact in a double, as is a power of ten up to
        // 1e22: their quotient is the correctly rounded value, the one
        // from_chars gives.
        static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        // "-3.125" gives mantissa 3125 and 3 decimals: 3125 / 1e3, negated afterwards.
        const double q = static_cast<double>(mantissa) / kPow10[decimals];
        v = negative ? -q : q;
        return true;
    }
    // from_chars accepts only '.' as separator, whatever sep is.
    char buf[kMax];
    for (qsizetype k = 0; k < n; ++k)
        buf[k] = k == sepAt ? '.' : static_cast<char>(c[k]);
    const auto r = std::from_chars(buf, buf + n, v);
    return r.ec == std::errc() && r.ptr == buf + n;
}

