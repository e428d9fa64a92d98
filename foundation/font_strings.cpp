/*
 * Turns a font into one comma-separated line and back, and reduces a style set to an integer.
 * Fields carry no labels, so writer and reader must keep the same order of fields.
 */
#include "foundation/font_strings.h"

#include "foundation/qmr_strings.h"
#include "platform/core/numbers.h"

#include <QStringList>

int FontStylesToGPStyle(TFontStyles Styles)
{
    // Strikeout and underline return at once, so bold and italic are lost beside them: bold with
    // underline gives 4, not 5.
    if (Styles.contains(platform::fsStrikeOut))
        return 8;
    if (Styles.contains(platform::fsUnderline))
        return 4;
    int s = 0;
    if (Styles.contains(platform::fsBold))
        s |= 1;
    if (Styles.contains(platform::fsItalic))
        s |= 2;
    return s;
}

QString FontToSettingString(const TFont& Font)
{
    const TFontStyles st = Font.Style();
    auto flag = [&](platform::TFontStyle s) { return st.contains(s) ? QStringLiteral("1") : QStringLiteral("0"); };
    QString name = Font.Name();
    // A comma left in the name would shift every later field by one when the line is read back.
    name.replace(u',', u' ');
    return QStringList{QString::number(Font.Charset()),
                       QString::number(Font.Color()),
                       QString::number(Font.Height()),
                       name,
                       QString::number(Font.Orientation()),
                       QString::number(static_cast<int>(Font.Pitch())),
                       QString::number(Font.Size()),
                       flag(platform::fsBold),
                       flag(platform::fsItalic),
                       flag(platform::fsUnderline),
                       flag(platform::fsStrikeOut)}
        .join(u',');
}

void SettingStringToFont(TFont& Font, const QString& S)
{
    // Each PopComma call takes the next field off this copy, so the order of the statements below
    // decides which value each setter gets.
    QString rest = S;
    Font.setCharset(platform::StrToIntDef(PopComma(rest), 1));
    Font.setColor(platform::StrToIntDef(PopComma(rest), 255));
    Font.setHeight(platform::StrToIntDef(PopComma(rest), -10));
    const QString name = PopComma(rest);
    if (!name.isEmpty())
        Font.setName(name);
    Font.setOrientation(platform::StrToIntDef(PopComma(rest), 0));
    const int pitch = platform::StrToIntDef(PopComma(rest), 0);
    // The range is checked before the cast, so a stored number outside the enumeration becomes
    // fpDefault.
    Font.setPitch(pitch >= platform::fpDefault && pitch <= platform::fpFixed ? static_cast<platform::TFontPitch>(pitch)
                                                                             : platform::fpDefault);
    Font.setSize(platform::StrToIntDef(PopComma(rest), 12));
    // Starting from the current styles lets a short line leave the unmentioned ones alone.
    TFontStyles styles = Font.Style();
    for (platform::TFontStyle s : {platform::fsBold, platform::fsItalic, platform::fsUnderline, platform::fsStrikeOut}) {
        const QString field = PopComma(rest);
        if (field.isEmpty())
            continue;
        if (field == QStringLiteral("0"))
            styles.exclude(s);
        else
            styles.include(s);
    }
    Font.setStyle(styles);
}
