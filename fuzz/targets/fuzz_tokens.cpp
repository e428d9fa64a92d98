// Token popping: every pop splits the text exactly, first field, delimiter
// and rest, from the front or from the back.
#include "foundation/qmr_strings.h"
#include "fuzz/fuzz_support.h"

namespace {

// The first input byte picks the delimiter, the rest is the text.
QString delimiterOf(std::uint8_t b)
{
    static const char* const kDelimiters[] = {",", "=", "\t", "|", ".", ",,", "\r\n"};
    return QString::fromLatin1(kDelimiters[b % (sizeof kDelimiters / sizeof kDelimiters[0])]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString delimiter = delimiterOf(data[0]);
    const QString original = fuzz::text(data + 1, size - 1);

    // From the front: field + delimiter + rest is what was there. Callers pop
    // a record's fields, a bounded number, so the check does too.
    QString rest = original;
    for (int pops = 0; pops < 64 && !rest.isEmpty(); ++pops) {
        const QString before = rest;
        const QString field = PopToken(rest, delimiter);
        if (before.indexOf(delimiter) < 0) {
            FUZZ_CHECK_EQ(field, before);
            FUZZ_CHECK(rest.isEmpty(), fuzz::show(rest));
        } else {
            FUZZ_CHECK_EQ(field + delimiter + rest, before);
        }
    }
    // From the back: the rest keeps at most PopLastTokenMaxRest characters.
    rest = original;
    for (int pops = 0; pops < 64 && !rest.isEmpty(); ++pops) {
        const QString before = rest;
        const QString head = PopLastToken(rest, delimiter);
        const qsizetype p = before.lastIndexOf(delimiter);
        if (p < 0) {
            FUZZ_CHECK_EQ(head, before);
            FUZZ_CHECK(rest.isEmpty(), fuzz::show(rest));
        } else {
            FUZZ_CHECK_EQ(head, before.left(p));
            FUZZ_CHECK_EQ(rest, before.mid(p + delimiter.size(), PopLastTokenMaxRest));
        }
        rest = head;
    }
    FUZZ_CHECK_EQ(TrimCRLF(original + QStringLiteral("\r\n")), original);
    return 0;
}
