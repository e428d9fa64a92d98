#pragma once
// Glyph advances of the standard 14 PDF fonts, which documents may use
// without widths of their own. They come from the metric-compatible
// Liberation fonts (Sans for Helvetica and Arial, Serif for Times, Mono for
// Courier), read from their TrueType files once per face. Symbol and
// ZapfDingbats have no Liberation face and use Sans.
//
// Widths are indexed by the WinAnsi character code, in 1/1000 of the text
// size (Helvetica "A" is 667). A face whose file cannot be read gives no
// table (null), and callers fall back to the font's missing width.
//
//   const StandardFontWidths* w = FindStandardFontWidths("ABCDEF+Helvetica-Bold");
//   double a = w ? (*w)[65] : 0;
#include <QByteArray>

#include <array>

namespace platform {

using StandardFontWidths = std::array<double, 256>;

// The advances of the Liberation face for a PDF base font name (a subset
// prefix "ABCDEF+" is ignored; bold and italic follow "Bold", "Italic" and
// "Oblique" in the name); null when the face cannot be read.
const StandardFontWidths* FindStandardFontWidths(const QByteArray& baseFont);

// True for the names of the standard 14 fonts and their common aliases
// (Arial, TimesNewRoman, CourierNew with their style suffixes).
bool IsStandardFontName(const QByteArray& baseFont);

// Reads the advances of a TrueType file for the WinAnsi codes; false when the
// file is missing or malformed.
bool ReadTrueTypeWidths(const QByteArray& fontFile, StandardFontWidths& widths);

} // namespace platform
