/*
 * Pins the text form of numbers and the rounding of doubles to integers, mostly through tables of
 * input and expected result. Doubles are written with a limited number of significant decimal
 * digits and come back through TryStrToFloat, which has to accept what the writers produce even at
 * the ends of the double range. The written text must not depend on the process locale, so another
 * separator comes in through a FormatSettings argument. The integer part covers strict parsing,
 * saturation, halves to even, and MulDiv, which rounds halves away from zero instead.
 */
#include "platform/core/numbers.h"
#include "common/test_support.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <iomanip>
#include <vector>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace platform;

namespace {

struct GeneralCase {
    double value;
    const char* text;
};

// The value is rounded to 15 significant digits, then trailing zeros go: 0.1 + 0.2 is slightly
// above 0.3 and prints as 0.3. The exponent form is chosen after that rounding, from 1E15 up and
// below 0.00001, so 999999999999999.9 becomes 1E15. Negative zero loses its sign.
const GeneralCase kGeneral[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {0.25, "0.25"},
    {96.0, "96"},
    {-96.0, "-96"},
    {1.5, "1.5"},
    {0.1 + 0.2, "0.3"},
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {123456789012345.0, "123456789012345"},
    {1234567890123456.0, "1.23456789012346E15"},
    {1e15, "1E15"},
    {0.00001, "0.00001"},
    {0.000012345, "0.000012345"},
    {0.000001, "1E-6"},
    {-0.000001, "-1E-6"},
    {0.0000015, "1.5E-6"},
    {DBL_MAX, "1.79769313486232E308"},
    {-DBL_MAX, "-1.79769313486232E308"},
    {DBL_MIN, "2.2250738585072E-308"},
    {999999999999999.9, "1E15"},
    {0.0000099999999999999999, "0.00001"},
    {12.5, "12.5"},
    {100.0, "100"},
    {3.14159265358979323846, "3.14159265358979"},
};

TEST(FloatToStr, GeneralFormatTable)
{
    for (const auto& c : kGeneral)
        EXPECT_EQ(FloatToStr(c.value).toStdString(), c.text) << "value " << c.value;
}

TEST(FloatToStr, NonFinite)
{
    EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
    EXPECT_EQ(FloatToStr(HUGE_VAL), "INF");
    EXPECT_EQ(FloatToStr(-HUGE_VAL), "-INF");
}

TEST(FloatToStr, OwnSeparatorIsUsedOnlyWhenAsked)
{
    FormatSettings comma;
    comma.DecimalSeparator = u',';
    EXPECT_EQ(FloatToStr(0.25, comma), "0,25");
    EXPECT_EQ(FloatToStr(1.5e-7, comma), "1,5E-7");
    EXPECT_EQ(FloatToStr(0.25), "0.25");
}

TEST(FloatToStr, RecordsAreIdenticalUnderDecimalCommaLocale)
{
    // Taken before the locale guard exists, so these texts are the reference for the same calls
    // made under the decimal comma.
    QStringList before;
    for (const auto& c : kGeneral)
        before << FloatToStr(c.value) << FloatToStrFixed(c.value, 4);
    double parsed = 0;
    {
        testsupport::DecimalCommaLocale de;
        ASSERT_TRUE(de.active()) << "de_DE.UTF-8 must be installed (scripts/install-deps)";
        QStringList under;
        for (const auto& c : kGeneral)
            under << FloatToStr(c.value) << FloatToStrFixed(c.value, 4);
        EXPECT_EQ(before, under);
        ASSERT_TRUE(TryStrToFloat("1234.5", parsed));
        EXPECT_EQ(parsed, 1234.5);
        EXPECT_FALSE(TryStrToFloat("1234,5", parsed));
        EXPECT_EQ(FormatSettings::Display().DecimalSeparator, u',');
    }
}

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

TEST(FloatToStrFixed, Table)
{
    // Rounding works on the decimal digits, with halves away from zero, not on the exact binary
    // value: 1.005 is stored slightly below 1.005, yet gives 1.01 at two decimals. A result that
    // rounds to zero drops its minus sign, so -0.004 gives 0.00 while -0.005 gives -0.01.
    const FixedCase cases[] = {
        {0, 2, "0.00"},      {1.005, 2, "1.01"},   {0.125, 2, "0.13"},  {2.5, 0, "3"},
        {-2.5, 0, "-3"},     {1234.5678, 1, "1234.6"}, {-0.001, 2, "0.00"}, {99.995, 2, "100.00"},
        {0.5, 0, "1"},       {12, 3, "12.000"},    {1e-20, 3, "0.000"}, {-1.25, 1, "-1.3"},
        {123456.0, 0, "123456"},
        // Whether the general format takes over is decided on the 15 digits.
        {999999999999999.5, 1, "1E15"}, {-999999999999999.5, 0, "-1E15"}, {999999999999999.0, 1, "999999999999999.0"},
        {1e15, 2, "1E15"},
        // Values near and far from a rounding tie, small and large, signs.
        {2.675, 2, "2.68"},   {-2.675, 2, "-2.68"}, {7.0710678118654755, 2, "7.07"}, {-0.006, 2, "-0.01"},
        {-0.004, 2, "0.00"},  {-0.005, 2, "-0.01"}, {0.0049999, 2, "0.00"}, {123.456, 9, "123.456000000"},
        {999999999999.996, 2, "1000000000000.00"}, {99999999999.996, 2, "100000000000.00"},
        {4.35, 1, "4.4"},     {0.285, 2, "0.29"},   {1.4999999, 0, "1"},  {9.9996, 3, "10.000"},
        {5e-324, 2, "0.00"},  {-5e-324, 0, "0"},    {12.3456789, 12, "12.345678900000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrFixed(c.value, c.decimals).toStdString(), c.text)
            << c.value << " with " << c.decimals;
}

TEST(FloatToStrFixedPrecision, RoundsToThePrecisionFirst)
{
    // There are two roundings: 1234.56789 at precision 5 becomes 1234.6 and is then padded to
    // 1234.6000. If the integer part needs more digits than the precision, the exponent form takes
    // over with that many digits: 123456 at 5 gives 1.2346E+005, while 12345 still fits and stays
    // fixed.
    struct Case {
        double value;
        int precision, decimals;
        const char* text;
    } cases[] = {
        {1234.56789, 10, 4, "1234.5679"}, {1234.56789, 5, 4, "1234.6000"}, {0.1, 10, 4, "0.1000"},
        {0, 10, 4, "0.0000"},             {-2.5, 1, 1, "-3.0"},            {12345, 5, 1, "12345.0"},
        {123456, 5, 2, "1.2346E+005"},    {1e12, 10, 4, "1.000000000E+012"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrFixedPrecision(c.value, c.precision, c.decimals).toStdString(), c.text)
            << c.value << " precision " << c.precision;
    const FormatSettings comma{u',', u'.'};
    EXPECT_EQ(FloatToStrFixedPrecision(1.5, 10, 2, comma), QStringLiteral("1,50"));
}

TEST(FloatToStrF, FixedRoundsToSignificantDigitsAndPadsTheDecimals)
{
    // With 10 digits, 9999999999.0 just fits, whereas 12345678901.5 has 11 digits before the point
    // and switches to 1.234567890E+010. That form shows all ten digits and ignores the request for
    // four decimals.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {39369.996, "39369.9960"},       {10.0, "10.0000"},
        {1234.567890123, "1234.5679"},   {0.000123456789012, "0.0001"},
        {-96, "-96.0000"},               {9999999999.0, "9999999999.0000"},
        {12345678901.5, "1.234567890E+010"}, {1.23456789015, "1.2346"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, ffFixed, 10, 4).toStdString(), c.text) << c.value;
    const FormatSettings comma{u',', u'.'};
    EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 10, 4, comma), QStringLiteral("1234,5000"));
    EXPECT_EQ(FloatToStrF(12345678901.5, ffFixed, 10, 4, comma), QStringLiteral("1,234567890E+010"));
}

TEST(TryStrToFloat, AcceptsAndRefuses)
{
    // Underflow and overflow are treated differently: 1e-400 reads as 0, while 1e999 is refused. A
    // comma is not accepted without settings, and the whole text must be a number, so 1e and 1.2.3
    // fail.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0", true, 0},         {"1.5", true, 1.5},   {"-1.5", true, -1.5}, {"+2", true, 2},
        {".5", true, 0.5},      {"5.", true, 5},      {"1E3", true, 1000},  {"1e-3", true, 0.001},
        {" 7 ", true, 7},       {"1e-400", true, 0},  {"", false, 0},       {"abc", false, 0},
        {"1,5", false, 0},      {"nan", false, 0},    {"inf", false, 0},    {"1e999", false, 0},
        {"1.2.3", false, 0},    {"1e", false, 0},     {"-", false, 0},      {"0x10", false, 0},
        // Texts that writers round the largest double up to read back as it;
        // beyond what any rounding writes stays out of range.
        {"1.79769313486232E308", true, DBL_MAX}, {"-1.797693135E308", true, -DBL_MAX},
        {"1.798E308", true, DBL_MAX},  {"2E308", true, DBL_MAX},    {"-2e+308", true, -DBL_MAX},
        {"2.0000001E308", false, 0},   {"1E309", false, 0},          {"-1e400", false, 0},
        // Blanks are space and the control characters, no other Unicode spaces.
        {"\t1.5\r\n", true, 1.5},     {"\x01" "1.5\x1f", true, 1.5},
        {"\u00a0" "1.5", false, 0},    {"1.5\u00a0", false, 0},      {"\u2003" "1.5", false, 0},
        {"1.5\u3000", false, 0},       {"\u0085" "1.5", false, 0},
    };
    for (const auto& c : cases) {
        double v = -42;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(StrToFloatDef("x", 3.5), 3.5);
}

TEST(FloatText, EveryFiniteValueWrittenReadsBackFinite)
{
    for (const double v : {DBL_MAX, -DBL_MAX, std::nextafter(DBL_MAX, 0.0), 1.7976931348623e308, DBL_MIN,
                           std::numeric_limits<double>::denorm_min()}) {
        // The fixed form is left out for the tiny values, since three decimals would write them as
        // 0.000 and nothing could be read back.
        const QStringList texts = std::fabs(v) > 1 ? QStringList{FloatToStr(v), FloatToStrFixed(v, 3)}
                                                   : QStringList{FloatToStr(v)};
        for (const QString& text : texts) {
            double back = 0;
            ASSERT_TRUE(TryStrToFloat(text, back)) << text.toStdString();
            EXPECT_TRUE(std::isfinite(back)) << text.toStdString();
            // DBL_MAX is written as 1.79769313486232E308, which lies above DBL_MAX itself, so
            // reading back must clamp. The added denorm_min keeps the tolerance above zero for the
            // smallest value, whose product with 1e-14 underflows to 0.
            EXPECT_LE(std::fabs(back - v), std::fabs(v) * 1e-14 + std::numeric_limits<double>::denorm_min())
                << text.toStdString();
        }
    }
}

TEST(FloatText, RoundTripsThroughGeneralFormat)
{
    for (double v : {0.1, 1.0 / 7, 123.456, -98765.4321, 1e-7, 6.02214076e23}) {
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStr(v), back));
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
    }
}

TEST(TryStrToInt, StrictDecimal)
{
    // Stricter than the float reader: blanks around the number are refused here. The limits are
    // hit exactly, so 2147483647 passes and 2147483648 fails.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"12", true, 12},        {"-12", true, -12},      {"+7", true, 7},
        {"0", true, 0},          {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0}, {"12abc", false, 0},    {"", false, 0},
        {" 12", false, 0},       {"12 ", false, 0},       {"-", false, 0},
        {"1.0", false, 0},       {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        int v = -1;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(StrToIntDef("12abc", -1), -1);
    EXPECT_EQ(StrToInt64Def("-9223372036854775808", 0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(StrToInt64Def("9223372036854775808", 5), 5);
}

TEST(Round, HalvesToEven)
{
    // Unlike parsing, rounding saturates: 1e300 ends at the largest 64-bit value. Zero stands for
    // NaN, so the caller cannot tell it from a rounded 0.
    const std::pair<double, std::int64_t> cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},   {-2.5, -2}, {-0.5, 0}, {3.5, 4},
        {2.4999, 2}, {2.5001, 3}, {-1.5, -2}, {0, 0},     {1e300, std::numeric_limits<std::int64_t>::max()},
        {-1e300, std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& [v, r] : cases)
        EXPECT_EQ(Round(v), r) << v;
    EXPECT_EQ(Round(std::nan("")), 0);
    EXPECT_EQ(RoundToInt(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(TruncToInt(-2.9), -2);
}

// Round against the definition (floor, then the halves to even) across
// magnitudes, halves, neighbours of halves and the edge of exact integers.
TEST(Round, MatchesFloorAndHalvesToEvenEverywhere)
{
    // For -2.5 floor gives -3 with a difference of 0.5; -3 is odd, so the result moves up to -2.
    // For 2.5 the floor 2 is even and stays.
    const auto reference = [](double v) {
        const double fl = std::floor(v);
        const double diff = v - fl;
        double r = fl;
        if (diff > 0.5 || (diff == 0.5 && std::fmod(fl, 2.0) != 0))
            r = fl + 1;
        return static_cast<std::int64_t>(r);
    };
    // 4503599627370495.5 is 2^52 - 0.5, the last positive double that holds a half.
    // 0.49999999999999994 catches adding 0.5 and taking the floor, because that sum rounds to 1.
    std::vector<double> values{4503599627370495.5, -4503599627370495.5, 4503599627370496.0, -4503599627370497.0,
                               9007199254740993.0, -0.0, 0.49999999999999994, -0.49999999999999994};
    // The steps run 0.5, 2, 6.5, 20, 60.5, so halves and whole numbers take turns.
    for (double base = 0.5; base < 1e15; base = base * 3 + 0.5)
        for (double v : {base, std::nextafter(base, 0.0), std::nextafter(base, 1e300), base + 0.25, base + 0.75})
            for (double s : {1.0, -1.0})
                values.push_back(s * v);
    for (double v : values)
        EXPECT_EQ(Round(v), reference(v)) << std::setprecision(17) << v;
    // RoundToIntNearest is compared only when NearestRounding() holds; it must then agree with
    // RoundToInt, also when the value is out of int range or NaN.
    ASSERT_TRUE(NearestRounding());
    for (double v : values)
        EXPECT_EQ(RoundToIntNearest(v), RoundToInt(v)) << std::setprecision(17) << v;
    for (double v : {2147483646.5, 2147483647.0, -2147483648.5, -2147483648.0, 1e300, -1e300, std::nan("")})
        EXPECT_EQ(RoundToIntNearest(v), RoundToInt(v)) << std::setprecision(17) << v;
}

TEST(MulDiv, WindowsSemantics)
{
    // Halves go away from zero, so 5 * 1 / 2 gives 3. A zero divisor or a quotient that does not
    // fit in int answers -1. The last row needs a product wider than 32 bits, since its quotient
    // fits although the product does not.
    struct Case {
        int a, b, c, r;
    } cases[] = {
        {10, 3, 4, 8},       // 7.5 rounds away from zero
        {-10, 3, 4, -8},     {10, -3, 4, -8}, {-10, -3, -4, -8},
        {96, 144, 96, 144},  {5, 1, 2, 3},    {4, 1, 3, 1},
        {1, 1, 0, -1},       {0, 5, 0, -1},
        {2147483647, 2, 1, -1},   // overflow
        {2147483647, 2147483647, 2147483647, 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

} // namespace
