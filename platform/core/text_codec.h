#pragma once
// Decoding of text files that may come from Windows installs: UTF-8 when the
// bytes are valid UTF-8, otherwise Windows-1252 (the Western code page those
// installs write).
#include <QByteArray>
#include <QString>

namespace platform {

enum class TextEncoding { Utf8, Utf8WithBom, Utf16LE, Windows1252 };

// Strict UTF-8: false when any sequence is invalid.
bool TryDecodeUtf8(const QByteArray& bytes, QString& text);
// Every byte maps to one character; the five unassigned bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the control characters of the same number.
QString DecodeWindows1252(const QByteArray& bytes);
// UTF-8 (a BOM is skipped), UTF-16LE when the text starts with its BOM, else
// Windows-1252. `encoding` tells which was used.
QString DecodeText(const QByteArray& bytes, TextEncoding* encoding = nullptr);

} // namespace platform
