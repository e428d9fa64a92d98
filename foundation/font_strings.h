#pragma once
// A font record as the settings text stored with comments and forms, and the
// style bits of a font.
#include "platform/core/graphic_records.h"

#include <QString>

using platform::TFont;
using platform::TFontStyles;

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

// Font style bits: 8 strikeout, else 4 underline, else bold 1 | italic 2.
int FontStylesToGPStyle(TFontStyles Styles);
// "charset,colour,height,name,orientation,pitch,size,bold,italic,underline,
// strikeout"; a comma in the name is written as a space.
QString FontToSettingString(const TFont& Font);
// Reads the fields of FontToSettingString. A missing or non-numeric number
// takes its default (charset 1, colour 255, height -10, orientation 0,
// pitch 0, size 12); Height is applied before Size. An empty name keeps the
// font's name. A style field "0" clears the style, any other text sets it,
// an empty or missing field leaves it as it is.
void SettingStringToFont(TFont& Font, const QString& S);
