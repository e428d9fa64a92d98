#pragma once
// Conversions of the graphic records (platform/core/graphic_records.h) to
// Qt's paint types, done where something is painted.
//
// Colours travel as BGR integers ($00BBGGRR) because stored records keep them
// as numbers; they are turned into QColor only where something is painted.
// A colour whose top byte is $FF names a system colour (clBtnFace, ...) that
// is resolved through the application palette.
#include "platform/core/graphic_records.h"

#include <QColor>
#include <QFont>

namespace platform {

// The colour as painted: system colours through the application palette,
// others from their red, green and blue bytes (the top byte is ignored).
QColor ColorToQColor(TColor c);
// An opaque QColor as a BGR integer (alpha is dropped).
TColor QColorToColor(const QColor& c);

// The font for Qt painting: family Name, pixel size |Height| (logical
// pixels), the four styles.
QFont FontToQFont(const TFont& f);
// The TFont of a Qt font: its family, and its pixel size as a negative Height
// (or else its point size); the other fields keep their defaults.
TFont FontOfQFont(const QFont& f);

} // namespace platform
