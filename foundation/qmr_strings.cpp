#include "foundation/qmr_strings.h"

#include "foundation/qmr_base_const.h"
#include "platform/core/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// ---------------------------------------------------------------------------
// Token popping
// ---------------------------------------------------------------------------

QString PopToken(QString& Text, const QString& Delimiter)
{
    if (Text.isEmpty())
        return {};
    const qsizetype p = Delimiter.isEmpty() ? -1 : Text.indexOf(Delimiter);
    if (p < 0) {
        QString result = Text;
        Text.clear();
        return result;
    }
    QString result = Text.left(p);
    // Dropping the head only moves the string's start (after one copy of a
    // shared text), so popping every field of a line reads the line once.
    Text.remove(0, p + Delimiter.size());
    return result;
}

QString PopComma(QString& Text)
{
    return PopToken(Text, QStringLiteral(","));
}

QString PopEquals(QString& Text)
{
    return PopToken(Text, QStringLiteral("="));
}

QString PopTab(QString& Text)
{
    return PopToken(Text, QStringLiteral("\t"));
}

QString PopBar(QString& Text)
{
    return PopToken(Text, QStringLiteral("|"));
}

QString PopDot(QString& Text)
{
    return PopToken(Text, QStringLiteral("."));
}

QString PopLastToken(QString& Text, const QString& Delimiter)
{
    if (Text.isEmpty())
        return {};
    const qsizetype p = Delimiter.isEmpty() ? -1 : Text.lastIndexOf(Delimiter);
    if (p < 0) {
        QString result = Text;
        Text.clear();
        return result;
    }
    QString result = Text.left(p);
    Text = Text.mid(p + Delimiter.size(), PopLastTokenMaxRest);
    return result;
}

QString PopLastComma(QString& Text)
{
    return PopLastToken(Text, QStringLiteral(","));
}

QString PopLastTokenW(QString& Text, const QString& Delimiter)
{
    return PopLastToken(Text, Delimiter);
}

QString PopLastCommaW(QString& Text)
{
    return PopLastToken(Text, QStringLiteral(","));
}

// ---------------------------------------------------------------------------
// Drawing-list key
// ---------------------------------------------------------------------------

namespace {

// Whether a field is an integer as TryStrToInt reads it. Looks from the end,
// so a field that is no integer is mostly told after a character or two.
bool IsIntegerField(QStringView s)
{
    const qsizetype digitsFrom = (!s.isEmpty() && (s.front() == u'+' || s.front() == u'-')) ? 1 : 0;
    for (qsizetype i = s.size() - 1; i >= digitsFrom; --i)
        if (s[i] < u'0' || s[i] > u'9')
            return false;
    if (digitsFrom == s.size())
        return false;
    // Leading zeros add nothing; what remains is short enough to convert.
    qsizetype lead = digitsFrom;
    while (lead < s.size() - 1 && s[lead] == u'0')
        ++lead;
    if (s.size() - lead > 10)
        return false;
    int value = 0;
    return platform::TryStrToInt(s.left(digitsFrom).toString() + s.mid(lead).toString(), value);
}

} // namespace

void ParseDrawingKey(const QString& Line, QString& Name, QString& Rest, int& Page, int& PathIndex)
{
    // A file name may itself hold "=": prefer the first "=" that follows a
    // complete key (name,page,path index). Lines whose first "=" ends such a
    // key, as every line the drawing list writes for a plain name, split
    // exactly where they always did. One pass: the key before each "=" ends
    // in the two commas seen last.
    const QStringView line(Line);
    qsizetype first = -1;
    qsizetype split = -1;
    qsizetype lastComma = -1;
    qsizetype commaBefore = -1;
    for (qsizetype p = 0; p < line.size() && split < 0; ++p) {
        if (line[p] == u',') {
            commaBefore = lastComma;
            lastComma = p;
        } else if (line[p] == u'=') {
            if (first < 0)
                first = p;
            if (lastComma > 0 && commaBefore >= 0 && IsIntegerField(line.mid(lastComma + 1, p - lastComma - 1))
                && IsIntegerField(line.mid(commaBefore + 1, lastComma - commaBefore - 1)))
                split = p;
        }
    }
    if (split < 0)
        split = first;

    QString Key;
    if (split < 0) {
        Key = Line;
        Rest.clear();
    } else {
        Key = Line.left(split);
        Rest = Line.mid(split + 1);
    }

    QString Head = PopLastComma(Key);
    PathIndex = platform::StrToIntDef(Key, -1);
    Name = PopLastComma(Head);
    Page = platform::StrToIntDef(Head, 0);
}

// ---------------------------------------------------------------------------
// Lines and numbers
// ---------------------------------------------------------------------------

QString TrimCRLF(const QString& S)
{
    if (S.size() >= 2 && S.endsWith(QStringLiteral("\r\n")))
        return S.left(S.size() - 2);
    return S;
}

namespace {

// The digits of a number text from its first non-zero digit on (up to an
// exponent).
int significantDigits(const QString& text)
{
    int count = 0;
    for (const QChar c : text) {
        if (c == u'E' || c == u'e')
            break;
        if (c >= u'1' && c <= u'9')
            ++count;
        else if (c == u'0' && count > 0)
            ++count;
    }
    return count;
}

} // namespace

QString FormatSigDigits(double Value, int Digits, const platform::FormatSettings& Settings)
{
    if (Digits < 1)
        throw EAssertionFailed(QStringLiteral("FormatSigDigits: Digits must be greater than 0"));
    if (!std::isfinite(Value))
        throw EConvertError(QStringLiteral("FormatSigDigits: the value is not a finite number"));

    // Decimals beyond what a Double can show are not written.
    constexpr std::int64_t maxDecimals = 30;
    if (Value == 0.0) {
        // -0 formats like 0
        return platform::FloatToStrFixed(0.0, static_cast<int>(std::min<std::int64_t>(Digits - 1, maxDecimals)),
                                         Settings);
    }
    // In 64 bits: a large Digits must not overflow.
    const std::int64_t d =
        std::int64_t{Digits} - static_cast<std::int64_t>(std::floor(std::log10(std::fabs(Value)))) - 1;
    if (d >= 0) {
        const int decimals = static_cast<int>(std::min(d, maxDecimals));
        const QString text = platform::FloatToStrFixed(Value, decimals, Settings);
        const int shown = significantDigits(text);
        // Too small for the decimals kept: written as zero is, so the text
        // read back writes the same.
        if (shown == 0)
            return platform::FloatToStrFixed(0.0, static_cast<int>(std::min<std::int64_t>(Digits - 1, maxDecimals)),
                                             Settings);
        // Rounding carried into a new leading digit (999.96 to 4 digits):
        // one decimal fewer keeps Digits digits ("1000", not "1000.0"),
        // which is also what the value read back writes.
        if (shown > Digits && decimals > 0)
            return platform::FloatToStrFixed(Value, decimals - 1, Settings);
        return text;
    }

    // Fewer significant digits than the integer part has: round to the place
    // of the last digit kept, halves to even.
    const double r = std::pow(10.0, static_cast<double>(d));
    const double scaled = Value * r;
    // Doubles of 2^52 and more are whole numbers already (and may not fit
    // the integer rounding).
    const double rounded =
        std::fabs(scaled) >= 4503599627370496.0 ? scaled : static_cast<double>(platform::Round(scaled));
    const double result = rounded / r;
    if (std::isfinite(result))
        return platform::FloatToStrFixed(result, 0, Settings);
    // Rounded up beyond the largest double (1.7975E308 to 4 digits): write
    // the rounded digits in the general format's scientific form
    // ("1.798E308"), which reads back as the largest double, never "INF".
    QString digits = QString::number(std::fabs(rounded), 'f', 0);
    const qsizetype exponent = digits.size() - 1 - d;
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString text = Value < 0 ? QStringLiteral("-") : QString();
    text += digits.front();
    if (digits.size() > 1)
        text += Settings.DecimalSeparator + digits.mid(1);
    return text + u'E' + QString::number(exponent);
}

QString PageFileName(const QString& FileName, int Page)
{
    const QString path = platform::ExtractFilePath(FileName);
    const QString name = platform::ExtractFileName(FileName);
    const QString ext = platform::ExtractFileExt(FileName);
    const QString base = name.left(name.size() - ext.size());
    return path + base + QStringLiteral(" - Page ") + QString::number(Page) + ext;
}

// ---------------------------------------------------------------------------
// XML element values
// ---------------------------------------------------------------------------

namespace {

template <typename S>
S TagValue(const S& text, const S& tag)
{
    S open;
    open += '<';
    open += tag;
    open += '>';
    S close;
    close += "</";
    close += tag;
    close += '>';
    const qsizetype openPos = text.indexOf(open);
    const qsizetype closePos = text.indexOf(close);
    if (openPos < 0 || closePos < 0)
        return {};
    const qsizetype start = openPos + open.size();
    if (closePos < start + 1)
        return {};
    return text.mid(start, closePos - start);
}

} // namespace

QString GetXMLTagValue(const QString& Text, const QString& Tag)
{
    return TagValue<QString>(Text, Tag);
}

QByteArray GetXMLTagValueA(const QByteArray& Text, const QByteArray& Tag)
{
    return TagValue<QByteArray>(Text, Tag);
}

namespace {

// Where the rest after the first "</Tag>" starts: at the second character of
// the tag name, or at the text's third character when the tag is missing.
qsizetype TextAfterTagStart(const QByteArray& Text, const QByteArray& Tag)
{
    const qsizetype closePos = Text.indexOf("</" + Tag + ">");
    return closePos < 0 ? 2 : closePos + 3;
}

} // namespace

QByteArray GetTextAfterTag(const QByteArray& Text, const QByteArray& Tag)
{
    return Text.mid(TextAfterTagStart(Text, Tag));
}

QByteArray GetTextAfterTag(QByteArray&& Text, const QByteArray& Tag)
{
    // Removing from the front of an unshared array moves its start only, so
    // a walk through a list of elements copies nothing.
    Text.remove(0, TextAfterTagStart(Text, Tag));
    return std::move(Text);
}

int PosA(const QByteArray& SubStr, const QByteArray& Text)
{
    if (SubStr.isEmpty() || Text.isEmpty() || SubStr.size() > Text.size())
        return 0;
    return static_cast<int>(Text.indexOf(SubStr) + 1);
}

QString ByteToBinStr(std::uint8_t B)
{
    QString s(8, u'0');
    for (int i = 0; i < 8; ++i)
        if (B & (0x80u >> i))
            s[i] = u'1';
    return s;
}

QString BinStrToHexStr(const QString& Flags, QChar Padding)
{
    const QString bits = Flags + QString(7, Padding);
    QString out;
    for (qsizetype pos = 0; bits.size() - pos >= 8; pos += 8) {
        unsigned byte = 0;
        for (int i = 0; i < 8; ++i)
            if (bits[pos + i] == u'1')
                byte |= 0x80u >> i;
        out += QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper();
    }
    return out;
}

namespace {
int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}
} // namespace

QString HexStrToBinStr(const QString& Hex)
{
    QString out;
    for (qsizetype pos = 0; pos < Hex.size(); pos += 2) {
        int value = 0;
        if (pos + 1 < Hex.size()) {
            const int hi = hexDigit(Hex[pos]);
            const int lo = hexDigit(Hex[pos + 1]);
            value = (hi < 0 || lo < 0) ? 255 : hi * 16 + lo;
        } else {
            const int d = hexDigit(Hex[pos]);
            value = d < 0 ? 255 : d;
        }
        out += ByteToBinStr(static_cast<std::uint8_t>(value));
    }
    return out;
}
