#pragma once
// String and token helpers that every text record of the system is read with.
//
// Strings are QString (UTF-16 units, positions counted as the records count
// them); the "wide" variants take QString as well, since both string kinds
// are UTF-16 here. The byte-string helpers work on QByteArray (8-bit text,
// as an HTTP answer arrives).
#include "platform/core/numbers.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// ---------------------------------------------------------------------------
// Token popping: each routine returns the first field of Text and leaves the
// rest in Text.
// ---------------------------------------------------------------------------

// Empty Text: returns "" and Text stays empty. Otherwise splits at the first
// occurrence of Delimiter: returns the text before it and keeps the text after
// it. Without a delimiter, returns the whole of Text and empties it. So a text
// without delimiter yields itself once and then empty fields for ever.
QString PopToken(QString& Text, const QString& Delimiter);
QString PopComma(QString& Text);  // ","
QString PopEquals(QString& Text); // "="
QString PopTab(QString& Text);    // tab character
QString PopBar(QString& Text);    // "|"
QString PopDot(QString& Text);    // "."

// Like PopToken, but splits at the last occurrence of Delimiter; Text keeps
// at most the PopLastTokenMaxRest characters that follow it.
inline constexpr int PopLastTokenMaxRest = 999;
QString PopLastToken(QString& Text, const QString& Delimiter);
QString PopLastComma(QString& Text);
// The same on wide strings.
QString PopLastTokenW(QString& Text, const QString& Delimiter);
QString PopLastCommaW(QString& Text);

// Splits a drawing-list line "name,page,path index=values". The key is split
// from the right, so the name keeps commas of its own. A name may also hold
// "=": the line is split at the first "=" whose key ends in
// ",<integer>,<integer>", else at the first "=". Page is 0 and PathIndex -1
// when their field is empty or not an integer.
void ParseDrawingKey(const QString& Line, QString& Name, QString& Rest, int& Page, int& PathIndex);

// S without a final CR LF pair (only when S ends with that pair).
QString TrimCRLF(const QString& S);

// Value with Digits significant digits: Digits - floor(log10|Value|) - 1
// decimals (Digits - 1 for 0), rounded half away from zero; when that count
// is negative the value is first rounded to the digits' place with halves to
// even ("1230" for 1234.5678 and 3 digits). The text shows Digits digits
// after rounding too: a rounding that carries into a new leading digit drops
// a decimal ("1000" for 999.96 and 4 digits), and a value too small for the
// 30 decimals written is written as 0 is ("0.000" for 1E-40 and 4 digits);
// so a text read back and written again stays the same. Writers of stored fields pass
// FormatSettings::Invariant(); display callers pass the user's settings.
// Digits < 1 raises EAssertionFailed; NaN and infinities raise EConvertError.
// A value that rounds beyond the largest double is written in scientific
// form ("1.798E308" for 1.7975E308 and 4 digits), which TryStrToFloat reads
// as the largest double.
QString FormatSigDigits(double Value, int Digits, const platform::FormatSettings& Settings);

// The file name of one page of a multi-page drawing:
// "C:\dwg\a.b.pdf", 2 -> "C:\dwg\a.b - Page 2.pdf"; a name without a dot gets
// the page suffix at its end.
QString PageFileName(const QString& FileName, int Page);

// ---------------------------------------------------------------------------
// Values of small XML texts, by plain text search: no parsing and no entity
// decoding. Every helper stays within its text whatever it is given.
// ---------------------------------------------------------------------------

// The text between the first "<Tag>" and the first "</Tag>" of Text; empty
// when either is missing or the closing tag does not start at least one
// character after the end of the opening tag.
QString GetXMLTagValue(const QString& Text, const QString& Tag);
QByteArray GetXMLTagValueA(const QByteArray& Text, const QByteArray& Tag);

// The rest of Text from the second character of the tag name in the first
// "</Tag>" (so that closing tag is no longer found in it), or Text from its
// third character when there is no closing tag. Used to walk a list of equal
// elements together with GetXMLTagValueA, until that gives an empty value.
// Walk with `Text = GetTextAfterTag(std::move(Text), Tag)`: the rest is then
// cut from Text in place and the walk takes time linear in the text (the
// copying form makes a walk quadratic).
QByteArray GetTextAfterTag(const QByteArray& Text, const QByteArray& Tag);
QByteArray GetTextAfterTag(QByteArray&& Text, const QByteArray& Tag);

// 1-based position of the first SubStr in Text; 0 when either is empty,
// SubStr is longer than Text or does not occur.
int PosA(const QByteArray& SubStr, const QByteArray& Text);

// ---------------------------------------------------------------------------
// Layer-visibility flags packed to hexadecimal text
// ---------------------------------------------------------------------------

// 8 characters "0"/"1", most significant bit first.
QString ByteToBinStr(std::uint8_t B);
// Groups of 8 flags ("1" set, anything else clear) as two upper-case
// hexadecimal digits each. The last group is padded with `Padding`: the
// value a flag beyond the string stands for ("1" for layer visibility, where
// a layer beyond the string is visible; "0" for frozen layers), so the
// padded flags read back meaning what they meant.
QString BinStrToHexStr(const QString& Flags, QChar Padding = u'0');
// Two digits per byte back to 8 flags each; a pair that is not hexadecimal
// reads as FF, a single trailing digit as one hexadecimal digit.
QString HexStrToBinStr(const QString& Hex);
