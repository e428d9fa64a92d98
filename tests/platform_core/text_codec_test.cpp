/*
 * Checks that bytes are decoded to text and that the encoding used is reported back, with
 * Windows-1252 for input that is neither valid UTF-8 nor marked as UTF-16.
 */
#include "platform/core/text_codec.h"

#include "common/qstring_printer.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct DecodeCase {
    QByteArray bytes;
    QString text;
    TextEncoding encoding;
};

TEST(TextCodec, DecodesUtf8AndFallsBackToWindows1252)
{
    // A UTF-8 mark is dropped even when the rest turns out to be Windows-1252. The byte 0x81 has
    // no character there and becomes U+0081. The UTF-16 row gives its length because it contains
    // zero bytes.
    const DecodeCase cases[] = {
        {"plain", QStringLiteral("plain"), TextEncoding::Utf8},
        {"Caf\xC3\xA9", QStringLiteral("Caf\u00E9"), TextEncoding::Utf8},
        {"\xEF\xBB\xBF" "Caf\xC3\xA9", QStringLiteral("Caf\u00E9"), TextEncoding::Utf8WithBom},
        // A lone 0xE9 is not UTF-8: the whole text is read as Windows-1252.
        {"Caf\xE9\r\n", QStringLiteral("Caf\u00E9\r\n"), TextEncoding::Windows1252},
        {"\x80 \x93q\x94 \x9F \x81", QStringLiteral("\u20AC \u201Cq\u201D \u0178 \u0081"), TextEncoding::Windows1252},
        {"\xEF\xBB\xBF" "\xE9", QStringLiteral("\u00E9"), TextEncoding::Windows1252},
        {QByteArray("\xFF\xFEh\0i\0", 6), QStringLiteral("hi"), TextEncoding::Utf16LE},
    };
    for (const auto& c : cases) {
        TextEncoding used = TextEncoding::Utf8;
        EXPECT_EQ(DecodeText(c.bytes, &used), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(used, c.encoding) << c.bytes.toHex().constData();
    }
}

} // namespace
