// Number texts: what TryStrToFloat and TryStrToInt read, the general and
// fixed formats write so that it reads back the same; and any finite double
// (the input's first eight bytes as one) is written as a text that reads
// back finite, by FloatToStr, FloatToStrFixed and FormatSigDigits alike; a
// FormatSigDigits text of up to 15 digits read back writes the same text.
#include "foundation/qmr_strings.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/numbers.h"

#include <cmath>
#include <cstring>

using namespace platform;

namespace {

void checkWrittenReadsBack(double v, int decimals, int digits)
{
    double back = 0;
    const QString general = FloatToStr(v);
    FUZZ_CHECK(TryStrToFloat(general, back), fuzz::show(general));
    FUZZ_CHECK(std::isfinite(back), fuzz::show(general));
    FUZZ_CHECK_EQ(FloatToStr(back), general);
    const QString fixed = FloatToStrFixed(v, decimals);
    FUZZ_CHECK(TryStrToFloat(fixed, back) && std::isfinite(back), fuzz::show(fixed));
    const QString sig = FormatSigDigits(v, digits, FormatSettings::Invariant());
    FUZZ_CHECK(TryStrToFloat(sig, back) && std::isfinite(back), fuzz::show(sig));
    // The zoom of a cell is written so: its rewrite must not change it
    // (within the 15 digits a double holds; beyond them log10 decides the
    // decimals on the last bit).
    if (digits <= 15)
        FUZZ_CHECK_EQ(FormatSigDigits(back, digits, FormatSettings::Invariant()), sig);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);
    double v = 0;
    if (TryStrToFloat(text, v)) {
        FUZZ_CHECK(std::isfinite(v), fuzz::show(text));
        checkWrittenReadsBack(v, 3, 4);
    }
    int i = 0;
    if (TryStrToInt(text, i))
        FUZZ_CHECK_EQ(StrToIntDef(QString::number(i), i ^ 1), i);
    std::int64_t i64 = 0;
    if (TryStrToInt64(text, i64))
        FUZZ_CHECK_EQ(StrToInt64Def(QString::number(i64), i64 ^ 1), i64);

    if (size >= 8) {
        double d = 0;
        std::memcpy(&d, data, sizeof d);
        if (std::isfinite(d))
            checkWrittenReadsBack(d, size > 8 ? data[8] % 31 : 2, size > 9 ? 1 + data[9] % 20 : 4);
    }
    return 0;
}
