/*
 * Converts stored colour and font records to Qt's paint types and back. The two directions are not
 * exact inverses: a system colour resolves to the palette's current RGB, and a font coming from Qt
 * hands over only its family and size.
 */
#include "platform/ui/graphics.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

QColor ColorToQColor(TColor c)
{
    if (IsSystemColor(c)) {
        const QPalette pal = QGuiApplication::palette();
        // The low byte picks the palette role: 0xFF00000F gives 0x0F, the Button colour.
        switch (static_cast<std::uint32_t>(c) & 0xFFu) {
        case 0x05: return pal.color(QPalette::Base);
        case 0x08: return pal.color(QPalette::WindowText);
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x0F: return pal.color(QPalette::Button);
        case 0x10: return pal.color(QPalette::Dark);
        case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
        case 0x12: return pal.color(QPalette::ButtonText);
        case 0x14: return pal.color(QPalette::Light);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor QColorToColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return MakeColor(rgb.red(), rgb.green(), rgb.blue());
}

QFont FontToQFont(const TFont& font)
{
    QFont f(font.Name());
    const int height = font.Height();
    // The sign is dropped, so -13 and 13 both mean 13 pixels; zero leaves Qt's default size.
    const int px = height < 0 ? -height : height;
    if (px > 0)
        f.setPixelSize(px);
    f.setBold(font.Style().contains(fsBold));
    f.setItalic(font.Style().contains(fsItalic));
    f.setUnderline(font.Style().contains(fsUnderline));
    f.setStrikeOut(font.Style().contains(fsStrikeOut));
    return f;
}

TFont FontOfQFont(const QFont& qf)
{
    TFont f;
    f.setName(qf.family());
    // pixelSize() is -1 for a font sized in points, which then takes the second branch.
    if (qf.pixelSize() > 0)
        f.setHeight(-qf.pixelSize());
    else if (qf.pointSize() > 0)
        f.setSize(qf.pointSize());
    return f;
}

} // namespace platform
