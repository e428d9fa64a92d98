#pragma once
// Field readers and writers shared by the record texts of this folder (point
// lines, cell-info strings). Numbers in records always use "." whatever the
// locale; a field that is empty, malformed or not finite reads as the
// caller's default.
#include "foundation/qmr_strings.h"
#include "platform/core/numbers.h"

#include <QString>

#include <cstdint>

namespace recordtext {

// A whole decimal number, else `def`.
int ReadInt(const QString& field, int def);
// A number with "." as decimal separator, else `def` (NaN, infinities and
// values out of range are malformed).
double ReadDouble(const QString& field, double def);
// "1" is true; a field that is not a number reads as `def`.
bool ReadBool(const QString& field, bool def);
// A one-byte enumeration stored by number: values 0..255 are kept as they
// are (a later version's value survives a rewrite); anything else is `def`.
template <typename E>
E ReadByteEnum(const QString& field, E def)
{
    const int v = ReadInt(field, -1);
    return (v >= 0 && v <= 255) ? static_cast<E>(static_cast<std::uint8_t>(v)) : def;
}

QString WriteBool(bool v);
// General format with "." (15 significant digits).
QString WriteDouble(double v);

// Text typed by users goes into a comma-separated record: a comma or a line
// break would split the record, so each becomes a space.
QString SanitizeField(const QString& text);

} // namespace recordtext
