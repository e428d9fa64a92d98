/*
 * Turns raw file bytes into text by trying the most telling evidence first: a byte order mark,
 * then strict UTF-8, then a fallback that accepts any bytes. DecodeText makes that choice and
 * calls the other two functions, which share no state and can also be used alone.
 */
#include "platform/core/text_codec.h"

#include <QStringDecoder>

namespace platform {

namespace {

// Windows-1252 characters for the bytes 0x80 to 0x9F; the rest equals Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

bool TryDecodeUtf8(const QByteArray& bytes, QString& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString out = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    // Assigned only after the error check, so a failed attempt leaves the caller's text as it was.
    text = std::move(out);
    return true;
}

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Only 0x80 to 0x9F go through the table: 0x80 gives entry 0, U+20AC, while 0xE9 stays
        // U+00E9.
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return out;
}

QString DecodeText(const QByteArray& bytes, TextEncoding* encoding)
{
    TextEncoding used = TextEncoding::Utf8;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        used = TextEncoding::Utf8WithBom;
        if (!TryDecodeUtf8(bytes.mid(3), text)) {
            // The three mark bytes stay cut off even when the rest fails as UTF-8.
            used = TextEncoding::Windows1252;
            text = DecodeWindows1252(bytes.mid(3));
        }
    } else if (bytes.startsWith("\xFF\xFE")) {
        used = TextEncoding::Utf16LE;
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringConverter::Flag::Stateless);
        text = decoder.decode(bytes.mid(2));
    } else if (!TryDecodeUtf8(bytes, text)) {
        used = TextEncoding::Windows1252;
        text = DecodeWindows1252(bytes);
    }
    if (encoding)
        *encoding = used;
    return text;
}

} // namespace platform
