#pragma once
// Base64 of RFC 4648 with the standard alphabet and "=" padding, as used for
// the value of an HTTP basic-authorization header.
#include <QByteArray>

namespace platform {

// Encodes the bytes as they stand (a text is passed as its UTF-8 bytes, which
// are its characters for ASCII). Four output characters for every started
// group of three bytes; an empty input gives an empty result.
//   Base64Encode("abc") -> "YWJj"; Base64Encode("ab") -> "YWI="; Base64Encode("a") -> "YQ=="
QByteArray Base64Encode(const QByteArray& text);

} // namespace platform
