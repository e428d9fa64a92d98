/*
 * Converts single record fields between text and typed values, with invariant-format numbers and a
 * caller default for unreadable text.
 */
#include "takeoff_model/record_text.h"

namespace recordtext {

int ReadInt(const QString& field, int def) { return platform::StrToIntDef(field, def); }

double ReadDouble(const QString& field, double def)
{
    return platform::StrToFloatDef(field, def, platform::FormatSettings::Invariant());
}

// The default travels as 1 or 0 through the same parse; a number other than 1, such as 2, is
// false.
bool ReadBool(const QString& field, bool def) { return ReadInt(field, def ? 1 : 0) == 1; }

QString WriteBool(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

QString WriteDouble(double v) { return platform::FloatToStr(v, platform::FormatSettings::Invariant()); }

QString SanitizeField(const QString& text)
{
    QString s = text;
    for (QChar& c : s)
        if (c == u',' || c == u'\r' || c == u'\n')
            c = u' ';
    return s;
}

} // namespace recordtext
