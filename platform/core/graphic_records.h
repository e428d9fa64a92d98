#pragma once
// The graphic records stored in texts: Windows-style colour integers, pen
// and font styles and a font description that keeps the Windows relation
// between point size and pixel height. Plain values (QtCore only): the
// conversions to Qt's paint types are in platform/ui/graphics.h.
//
// Colours travel as BGR integers ($00BBGGRR) because stored records keep them
// as numbers; they are turned into QColor only where something is painted.
// A colour whose top byte is $FF names a system colour (clBtnFace, ...) that
// is resolved through the application palette.
#include <QString>

#include <cstdint>
#include <initializer_list>

namespace platform {

using TColor = std::int32_t;

constexpr TColor MakeColor(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clNone = 0x1FFFFFFF;
// System colours: $FF000000 plus the Windows system colour index.
constexpr TColor clScrollBar = static_cast<TColor>(0xFF000000u);
constexpr TColor clWindow = static_cast<TColor>(0xFF000005u);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
constexpr TColor clHighlight = static_cast<TColor>(0xFF00000Du);
constexpr TColor clHighlightText = static_cast<TColor>(0xFF00000Eu);
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);
constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010u);
constexpr TColor clGrayText = static_cast<TColor>(0xFF000011u);
constexpr TColor clBtnText = static_cast<TColor>(0xFF000012u);
constexpr TColor clBtnHighlight = static_cast<TColor>(0xFF000014u);

constexpr bool IsSystemColor(TColor c) { return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0xFF000000u; }

// Pen styles, stored by number in line styles.
enum TPenStyle : std::uint8_t {
    psSolid = 0,
    psDash = 1,
    psDot = 2,
    psDashDot = 3,
    psDashDotDot = 4,
    psClear = 5,
    psInsideFrame = 6,
    psUserStyle = 7,
    psAlternate = 8,
};

enum TFontStyle : std::uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };

// A set of font styles.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (auto s : styles)
            bits_ |= static_cast<std::uint8_t>(1u << s);
    }
    constexpr bool contains(TFontStyle s) const { return (bits_ >> s) & 1u; }
    constexpr void include(TFontStyle s) { bits_ |= static_cast<std::uint8_t>(1u << s); }
    constexpr void exclude(TFontStyle s) { bits_ &= static_cast<std::uint8_t>(~(1u << s)); }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool operator==(const TFontStyles&) const = default;

private:
    std::uint8_t bits_ = 0;
};

enum TFontPitch : std::uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

constexpr int DEFAULT_CHARSET = 1;

// A font as Windows forms describe it. Height is in pixels (negative: the
// em height; positive: the cell height); Size is in points and derived from
// Height through PixelsPerInch: Size = -MulDiv(Height, 72, PPI) and setting
// Size sets Height = -MulDiv(Size, PPI, 72).
class TFont {
public:
    TFont() = default;

    int Charset() const { return charset_; }
    void setCharset(int v) { charset_ = v & 0xFF; }
    TColor Color() const { return color_; }
    void setColor(TColor c) { color_ = c; }
    int Height() const { return height_; }
    void setHeight(int h) { height_ = h; }
    QString Name() const { return name_; }
    void setName(const QString& n) { name_ = n; }
    int Orientation() const { return orientation_; }
    void setOrientation(int o) { orientation_ = o; }
    TFontPitch Pitch() const { return pitch_; }
    void setPitch(TFontPitch p) { pitch_ = p; }
    int Size() const;
    void setSize(int points);
    TFontStyles Style() const { return style_; }
    void setStyle(TFontStyles s) { style_ = s; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    void setPixelsPerInch(int ppi) { pixelsPerInch_ = ppi > 0 ? ppi : 96; }

    bool operator==(const TFont&) const = default;

private:
    int charset_ = DEFAULT_CHARSET;
    TColor color_ = clWindowText;
    int height_ = -11;
    QString name_ = QStringLiteral("Tahoma");
    int orientation_ = 0;
    TFontPitch pitch_ = fpDefault;
    TFontStyles style_;
    int pixelsPerInch_ = 96;
};

} // namespace platform
