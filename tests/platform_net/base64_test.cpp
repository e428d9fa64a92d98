#include "platform/net/base64.h"

#include <QString>

#include <gtest/gtest.h>

using platform::Base64Encode;

namespace {

TEST(Base64Encode, Table)
{
    const struct {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {"user:secret", "dXNlcjpzZWNyZXQ="},
        {":", "Og=="},
        // Bytes that use the last two letters of the alphabet and the high bit.
        {QByteArray("\xfb\xff\xbf", 3), "+/+/"},
        {QByteArray("\x00\x00\x00", 3), "AAAA"},
        // A text goes in as its UTF-8 bytes.
        {QString::fromUtf8("Jürgen:Paß").toUtf8(), "SsO8cmdlbjpQYcOf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64Encode(c.in), c.out) << c.in.toHex().constData();
}

} // namespace
