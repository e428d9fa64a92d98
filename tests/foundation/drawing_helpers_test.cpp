/*
 * Tests the drawing helpers, where possible by painting into small transparent images and reading
 * the pixels back, so that pens, hatches, glyphs and text are judged by what appears and not by
 * their settings alone. Other tests check plain conversions: colours, fill codes, font setting
 * strings, size ratios and style colours. Colours go in with red in the lowest byte and are
 * compared with Qt colours, which have red above green and blue. The image list tests scale real
 * lists and look at their edge pixels. The last test swaps the message presenter for the whole
 * program and has to put it back.
 */
#include "foundation/drawing_helpers.h"

#include "foundation/font_strings.h"
#include "foundation/widget_helpers.h"
#include "platform/ui/messages.h"
#include "platform/ui/screen.h"

#include <QFontInfo>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using platform::TFont;

// The image starts fully transparent, so any pixel with a non-zero alpha was painted by the helper
// under test.
QImage transparentImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// Any non-zero alpha counts, so a partly covered edge pixel is in the set as well. As a set, a
// whole glyph can be compared at once, stray pixels included.
std::set<std::pair<int, int>> paintedPixels(const QImage& img)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0)
                out.insert({x, y});
    return out;
}

// Lengths of the alternating painted / unpainted runs of row y, starting with
// a painted run.
std::vector<int> runs(const QImage& img, int y, int x0, int x1)
{
    std::vector<int> out;
    // The first run is taken to be painted. If pixel x0 is blank, the list therefore starts with
    // 0: a blank row of 24 gives {0, 24}, a fully painted one {24}.
    bool on = true;
    int len = 0;
    for (int x = x0; x < x1; ++x) {
        const bool painted = qAlpha(img.pixel(x, y)) != 0;
        if (painted == on)
            ++len;
        else {
            out.push_back(len);
            on = painted;
            len = 1;
        }
    }
    // The last run has no colour change to end it, so it is added here, cut off at x1, which is
    // itself not read.
    out.push_back(len);
    return out;
}

} // namespace

TEST(DrawingHelpers, ColorToARGBSwapsRedAndBlueAndIgnoresTheTopByte)
{
    EXPECT_EQ(ColorToARGB(0x0000FF), 0xFFFF0000u);
    // The bytes 12 34 56 are blue, green and red, so they come out as 56 34 12 behind an opaque
    // alpha of FF.
    EXPECT_EQ(ColorToARGB(0x123456), 0xFF563412u);
    // The system colour's flag sits in the dropped top byte. What is left is its index, 0x0F,
    // which lands in the red byte.
    EXPECT_EQ(ColorToARGB(platform::clBtnFace), 0xFF0F0000u); // system colours are not resolved
}

TEST(DrawingHelpers, StylePensCarryTheDashPatternsInPenWidthUnitsWithFlatCaps)
{
    struct Case {
        TPenStyle style;
        std::vector<int> runsAtWidth1; // on, off, on, off ... over 24 pixels
    };
    // Each list adds up to 24 and ends on a whole run, so the last one is not cut short. psClear
    // is expected to paint a solid line: an invisible one would read as {0, 24}.
    const Case cases[] = {
        {platform::psSolid, {24}},
        {platform::psDash, {6, 2, 6, 2, 6, 2}},
        {platform::psDot, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {platform::psDashDot, {6, 2, 2, 2, 6, 2, 2, 2}},
        {platform::psDashDotDot, {6, 2, 2, 2, 2, 2, 6, 2}},
        {platform::psClear, {24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        for (int width : {1, 2}) {
            const QPen pen = CreateStylePen(0x0000FF, width, c.style);
            // Square or round caps would lengthen each dash by half a pen width at both ends and
            // eat into the gaps, so the measured runs would no longer match.
            EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
            EXPECT_EQ(pen.color(), QColor(255, 0, 0));
            EXPECT_EQ(pen.widthF(), width);
            QImage img = transparentImage(80, 8);
            {
                // The painter has its own scope so that it has finished with the image before the
                // pixels are read.
                QPainter p(&img);
                p.setPen(pen);
                p.drawLine(QPointF(0, 4), QPointF(80, 4));
            }
            std::vector<int> expected;
            int total = 0;
            // Dash lengths scale with the pen: psDash at width 2 becomes 12, 4, 12, 4, 12, 4,
            // together 48 pixels of the 80 drawn.
            for (int r : c.runsAtWidth1) {
                expected.push_back(r * width);
                total += r * width;
            }
            EXPECT_EQ(runs(img, 4, 0, total), expected) << "width " << width;
        }
    }
}

TEST(DrawingHelpers, WhitePensAndBrushesAreOpaqueWhite)
{
    EXPECT_EQ(CreateStylePenEx(0x0000FF, 3, platform::psDash, true).color(), QColor(Qt::white));
    EXPECT_EQ(CreateStylePenEx(0x0000FF, 3, platform::psDash, false).color(), QColor(Qt::red));
    // The white flag replaces the colour only; the dash pattern stays.
    EXPECT_EQ(CreateStylePenEx(0x0000FF, 3, platform::psDash, true).dashPattern().size(), 4);
    EXPECT_EQ(CreateGPSolidBrush(0x00FF00, false).color(), QColor(0, 255, 0));
    EXPECT_EQ(CreateGPSolidBrush(0x00FF00, true).color(), QColor(Qt::white));
}

TEST(DrawingHelpers, FillCodesMapToHatchStyles)
{
    // The pairs sit where the mapping changes. Codes 0, 1 and 2 share hatch 0, code 9 gives 7 but
    // code 10 gives 9, and the hatch 8 left out between them belongs to code 255. Codes outside
    // the table give -1.
    const std::pair<int, int> cases[] = {{0, 0},   {1, 0},   {2, 0},   {9, 7},   {10, 9},  {53, 52},
                                         {255, 8}, {54, -1}, {-1, -1}, {100, -1}, {254, -1}};
    for (auto [fill, hatch] : cases)
        EXPECT_EQ(FillStyleToHatchStyle(fill), hatch) << fill;
    // A code without a hatch yields an empty brush, so filling with it paints nothing.
    EXPECT_EQ(CreateFillBrush(0xFF, 54, false).style(), Qt::NoBrush);
    EXPECT_EQ(CreateFillBrush(0xFF, -3, false).style(), Qt::NoBrush);
}

TEST(DrawingHelpers, EveryHatchCodePaintsItsPatternInTheColourOnATransparentBackground)
{
    // The same colour as the 0x563412 passed to CreateFillBrush below, written here in red, green,
    // blue order.
    const QColor fg(0x12, 0x34, 0x56);
    std::set<THatchPattern> distinct;
    // A lambda called on the spot builds the list of codes: 0 to 53, then 255.
    for (int code : [] {
             std::vector<int> v;
             for (int i = 0; i <= 53; ++i)
                 v.push_back(i);
             v.push_back(255);
             return v;
         }()) {
        SCOPED_TRACE(code);
        const int hatch = FillStyleToHatchStyle(code);
        const THatchPattern pattern = HatchPattern(hatch);
        // At 24 by 24 the eight-pixel pattern repeats three times each way, so the tiling is
        // tested along with the pattern.
        QImage img = transparentImage(24, 24);
        {
            QPainter p(&img);
            p.fillRect(img.rect(), CreateFillBrush(0x563412, code, false));
        }
        int set = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const QRgb px = img.pixel(x, y);
                // One byte holds one row, with the top bit as the leftmost pixel. For x = 9 the
                // remainder is 1, which tests bit 0x40 of the row. This also requires the pattern
                // to start at the image's origin.
                const bool bit = pattern[static_cast<size_t>(y % 8)] & (0x80u >> (x % 8));
                if (bit) {
                    ++set;
                    ASSERT_EQ(px, fg.rgba()) << x << "," << y;
                } else {
                    ASSERT_EQ(qAlpha(px), 0) << x << "," << y;
                }
            }
        // A hatch must be neither empty nor solid. That holds for codes 0 and 1 too, since at this
        // level they map to hatch 0.
        EXPECT_GT(set, 0);
        EXPECT_LT(set, 24 * 24);
        // Codes 0 and 1 are left out because they share their hatch with code 2 and would not add
        // a pattern.
        if (code >= 2 && code <= 53)
            distinct.insert(pattern);
    }
    EXPECT_EQ(distinct.size(), 52u); // every code from 2 to 53 has a pattern of its own
    EXPECT_EQ(HatchPattern(0), (THatchPattern{0xFF, 0, 0, 0, 0, 0, 0, 0})); // horizontal
    EXPECT_EQ(HatchPattern(1), (THatchPattern{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80})); // vertical
    EXPECT_EQ(HatchPattern(12), (THatchPattern{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55})); // 50 %
}

// Brushes made before are handed out again: more fills and colours than are
// kept, asked for in turn, each keep their own pattern and colour.
TEST(DrawingHelpers, HatchBrushesAskedAgainKeepTheirPatternAndColour)
{
    for (int round = 0; round < 2; ++round)
        for (int code = 2; code <= 25; ++code)
            for (TColor colour : {TColor(0x0000FF), TColor(0x00FF00)}) {
                SCOPED_TRACE(code);
                // The first round asks for 24 codes in two colours, 48 different brushes. The
                // second asks for the odd codes in white, with the same code and colour as before,
                // so a brush looked up without regard to the white flag would come back in the old
                // colour.
                const QImage pattern = CreateFillBrush(colour, code, round == 1 && code % 2).textureImage();
                EXPECT_EQ(pattern, HatchPatternImage(FillStyleToHatchStyle(code),
                                                     round == 1 && code % 2 ? QColor(Qt::white)
                                                                            : ColorToGPColor(colour)));
            }
}

TEST(DrawingHelpers, WhiteHatchBrushPaintsOpaqueWhite)
{
    QImage img = transparentImage(8, 8);
    {
        QPainter p(&img);
        p.fillRect(img.rect(), CreateFillBrush(0x0000FF, 2, true));
    }
    // Code 2 is the horizontal hatch, which fills row 0 of every eight. Row 0 is therefore white,
    // and row 1 stays transparent instead of getting a background.
    EXPECT_EQ(img.pixel(3, 0), QColor(Qt::white).rgba());
    EXPECT_EQ(qAlpha(img.pixel(3, 1)), 0);
}

// The swatch sheet of every fill code, written to a PNG file when
// PQ_SWATCH_PNG names one, for looking at the patterns.
TEST(DrawingHelpers, SwatchSheet)
{
    const int cell = 40;
    // Eight columns by seven rows give 56 cells, enough for the 54 codes from 0 to 53.
    QImage sheet(8 * cell, 7 * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        for (int code = 0; code <= 53; ++code) {
            const QRect r((code % 8) * cell + 2, (code / 8) * cell + 2, cell - 4, cell - 4);
            // Codes 0 and 1 need their own branches: CreateFillBrush would draw both as hatch 0,
            // while the sheet shows 0 as solid and leaves 1 blank.
            if (code == 0)
                p.fillRect(r, CreateGPSolidBrush(0, false));
            else if (code > 1)
                p.fillRect(r, CreateFillBrush(0, code, false));
            p.setPen(Qt::gray);
            p.drawRect(r.adjusted(-1, -1, 0, 0));
        }
    }
    // With cells 40 pixels wide, x = 50 falls inside the second cell, well clear of its grey
    // frame.
    EXPECT_EQ(sheet.pixel(cell + 10, 10), qRgb(255, 255, 255)); // code 1: nothing painted
    EXPECT_EQ(sheet.pixel(10, 10), qRgb(0, 0, 0));               // code 0: solid
    if (const QByteArray path = qgetenv("PQ_SWATCH_PNG"); !path.isEmpty()) {
        EXPECT_TRUE(sheet.scaled(sheet.size() * 2).save(QString::fromLocal8Bit(path)));
    }
}

TEST(DrawingHelpers, PointGlyphsPaintTheirExactEndPixels)
{
    const QPen pen = CreateStylePen(0x0000FF, 1, platform::psSolid);
    // Draws one glyph around (15, 15) and returns its pixels. The painter is ended by hand because
    // the image is read inside the same scope. The numbers a and b are the reach from the centre,
    // across and down.
    auto glyph = [&](auto fn, int a, int b) {
        QImage img = transparentImage(30, 30);
        QPainter p(&img);
        fn(p, pen, QPoint(15, 15), a, b);
        p.end();
        return paintedPixels(img);
    };
    // Both ends of an arm are painted, so a reach of 3 covers x from 12 to 18, seven pixels, and a
    // reach of 2 covers y from 13 to 17, five pixels.
    std::set<std::pair<int, int>> cross;
    for (int x = 12; x <= 18; ++x)
        cross.insert({x, 15});
    for (int y = 13; y <= 17; ++y)
        cross.insert({15, y});
    EXPECT_EQ(glyph(DrawPointCross, 3, 2), cross);

    // The two diagonals meet in the centre pixel; the set keeps it once, which leaves 13 pixels.
    std::set<std::pair<int, int>> x;
    for (int k = -3; k <= 3; ++k) {
        x.insert({15 + k, 15 + k});
        x.insert({15 + k, 15 - k});
    }
    EXPECT_EQ(glyph(DrawPointX, 3, 3), x);
    const auto box = glyph(DrawPointBox, 4, 3);
    // With a reach of 4 and 3 the corners are (11, 12) and (19, 18). One pixel further must stay
    // blank, and so must the centre, as the box is only an outline.
    EXPECT_TRUE(box.count({11, 12}));
    EXPECT_TRUE(box.count({19, 18}));
    EXPECT_FALSE(box.count({20, 18}));
    EXPECT_FALSE(box.count({19, 19}));
    EXPECT_FALSE(box.count({15, 15}));

    const auto tri = glyph(DrawPointTriangle, 4, 4);
    EXPECT_TRUE(tri.count({15, 11})); // apex at the top
    // The base lies on row 15 + 4 = 19 and runs from x = 11 to x = 19, both included.
    EXPECT_TRUE(tri.count({11, 19}));
    EXPECT_TRUE(tri.count({19, 19}));
    EXPECT_FALSE(tri.count({15, 20}));

    const auto diamond = glyph(DrawPointDiamond, 4, 4);
    for (auto pt : {std::pair{15, 19}, {19, 15}, {15, 11}, {11, 15}})
        EXPECT_TRUE(diamond.count(pt)) << pt.first << "," << pt.second;
    EXPECT_FALSE(diamond.count({15, 15}));

    const auto circle = glyph(DrawPointCircle, 4, 4);
    // The top of the curve may be rounded to either of two rows, so either one is accepted.
    EXPECT_TRUE(circle.count({15, 11}) || circle.count({15, 12}));
    EXPECT_FALSE(circle.count({15, 15}));
    EXPECT_FALSE(circle.count({15, 21}));
}

TEST(DrawingHelpers, PointTextFallsBackToArialAndSitsAboveThePoint)
{
    EXPECT_EQ(PointTextFamily(QStringLiteral("No Such Family 1234")), QStringLiteral("Arial"));
    EXPECT_EQ(PointTextFamily(QString()), QStringLiteral("Arial"));
    // A family that is installed keeps its name, so this check needs DejaVu Sans on the machine,
    // just as the one for Liberation Sans below needs that font.
    EXPECT_EQ(PointTextFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    TFont font;
    font.setName(QStringLiteral("No Such Family 1234"));
    font.setSize(14);
    const QFont qf = PointTextFont(font);
    // Bold comes from the helper; the font passed in never asked for it.
    EXPECT_TRUE(qf.bold());
    EXPECT_EQ(qf.pixelSize(), 14); // the point size is used as a pixel size
    EXPECT_EQ(QFontInfo(qf).family(), QStringLiteral("Liberation Sans")); // metric twin of Arial

    const QPoint c(40, 50);
    const QRectF box = PointTextRect(c, QStringLiteral("A1"), font);
    // The point is the lower left corner of the text box, so the text extends up and to the right
    // of it.
    EXPECT_EQ(box.left(), 40);
    EXPECT_DOUBLE_EQ(box.bottom(), 50);
    EXPECT_GT(box.height(), 14);
    EXPECT_GT(box.width(), 10);

    QImage img = transparentImage(120, 100);
    {
        QPainter p(&img);
        DrawPointText(c, p, QStringLiteral("A1"), font, 0x0000FF, false);
    }
    const auto px = paintedPixels(img);
    ASSERT_FALSE(px.empty());
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1, red = 0;
    for (auto [x, y] : px) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        // Only pure red is counted, because smoothed letter edges blend with the white box.
        if (img.pixel(x, y) == qRgb(255, 0, 0))
            ++red;
    }
    EXPECT_EQ(minX, 40);
    // The bottom edge at 50 is exclusive, which makes 49 the last painted row.
    EXPECT_EQ(maxY, 49); // the box ends at the point
    EXPECT_EQ(minY, qFloor(box.top()));
    EXPECT_GT(red, 10);
    EXPECT_EQ(img.pixel(41, 49), qRgb(255, 255, 255)); // the box is filled white

    QImage crossImg = transparentImage(120, 100);
    {
        QPainter p(&crossImg);
        DrawPointText(c, p, QStringLiteral("A1"), font, 0x0000FF, true);
    }
    // The cross reaches half the box height from the point, rounded down. The two pixels checked
    // lie left of and below the box, so their red can only come from the cross. They sit one pixel
    // inside the ends, and two pixels past the lower end must be blank.
    const int half = int(box.height() / 2);
    EXPECT_EQ(crossImg.pixel(c.x() - half + 1, c.y()), qRgb(255, 0, 0));
    EXPECT_EQ(crossImg.pixel(c.x(), c.y() + half - 1), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(crossImg.pixel(c.x(), c.y() + half + 2)), 0);

    QImage empty = transparentImage(50, 50);
    {
        QPainter p(&empty);
        DrawPointText(QPoint(20, 30), p, QString(), font, 0x0000FF, true);
    }
    // Empty text suppresses the cross as well, although it was asked for.
    EXPECT_TRUE(paintedPixels(empty).empty());
}

TEST(DrawingHelpers, FontStylesToGPStyle)
{
    using platform::fsBold, platform::fsItalic, platform::fsUnderline, platform::fsStrikeOut;
    // The styles are not simply added up. Bold and italic combine to 1 + 2 = 3, but underline
    // replaces bold, giving 4 and not 5, and strikeout replaces underline, giving 8 and not 12.
    EXPECT_EQ(FontStylesToGPStyle({fsBold, fsUnderline}), 4);
    EXPECT_EQ(FontStylesToGPStyle({fsBold, fsItalic}), 3);
    EXPECT_EQ(FontStylesToGPStyle({fsUnderline, fsStrikeOut}), 8);
    EXPECT_EQ(FontStylesToGPStyle({}), 0);
}

TEST(DrawingHelpers, FontSettingStringBothWays)
{
    TFont font;
    font.setName(QStringLiteral("Arial"));
    font.setColor(0x0000FF);
    font.setSize(10);
    font.setStyle({platform::fsBold});
    // The eleven fields are charset, colour, height, name, orientation, pitch, size, then bold,
    // italic, underline and strikeout as 0 or 1. The height is the negated pixel size: 10 * 96 /
    // 72 = 13.3 is written as -13.
    EXPECT_EQ(FontToSettingString(font), QStringLiteral("1,255,-13,Arial,0,0,10,1,0,0,0"));

    TFont back;
    // The font starts with strikeout set, so reading the string has to clear a style as well as
    // set new ones.
    back.setStyle({platform::fsItalic, platform::fsStrikeOut});
    SettingStringToFont(back, QStringLiteral("0,16711680,-20,Courier New,900,2,9,0,1,1,0"));
    EXPECT_EQ(back.Charset(), 0);
    EXPECT_EQ(back.Color(), 0xFF0000);
    EXPECT_EQ(back.Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(back.Orientation(), 900);
    EXPECT_EQ(back.Pitch(), platform::fpFixed);
    EXPECT_EQ(back.Size(), 9); // Size is applied after Height and decides it
    // The -20 in the string is overruled by the size: 9 * 96 / 72 = 12.
    EXPECT_EQ(back.Height(), -12);
    EXPECT_EQ(back.Style(), (TFontStyles{platform::fsItalic, platform::fsUnderline}));
    EXPECT_EQ(FontToSettingString(back), QStringLiteral("0,16711680,-12,Courier New,900,2,9,0,1,1,0"));

    // Missing and bad fields: numbers take their defaults, the name and the
    // styles stay as they are.
    TFont partial;
    partial.setName(QStringLiteral("Tahoma"));
    partial.setStyle({platform::fsBold});
    SettingStringToFont(partial, QString());
    EXPECT_EQ(partial.Charset(), 1);
    EXPECT_EQ(partial.Color(), 255);
    EXPECT_EQ(partial.Size(), 12);
    EXPECT_EQ(partial.Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(partial.Style(), TFontStyles{platform::fsBold});
    // Nine fields only. The bad charset and size fall back to 1 and 12, and pitch 7 is rejected.
    // The empty bold field leaves bold set, the 1 after it adds italic, and the missing underline
    // and strikeout change nothing.
    SettingStringToFont(partial, QStringLiteral("x,y,z,,0,7,abc,,1"));
    EXPECT_EQ(partial.Charset(), 1);
    EXPECT_EQ(partial.Pitch(), platform::fpDefault); // out of range
    EXPECT_EQ(partial.Size(), 12);
    EXPECT_EQ(partial.Style(), (TFontStyles{platform::fsBold, platform::fsItalic}));

    // A comma in the name would shift every later field: it is written as a space.
    TFont comma;
    comma.setName(QStringLiteral("Foo, Bar"));
    comma.setSize(8);
    const QString s = FontToSettingString(comma);
    // Eleven fields need exactly ten commas; one left in the name would make it eleven.
    EXPECT_EQ(s.count(u','), 10);
    TFont read;
    SettingStringToFont(read, s);
    // The comma becomes a space next to the one already there, hence two spaces.
    EXPECT_EQ(read.Name(), QStringLiteral("Foo  Bar"));
    EXPECT_EQ(read.Size(), 8);
}

TEST(DrawingHelpers, PointInControlIncludesAllFourEdges)
{
    QWidget parent;
    QWidget child(&parent);
    child.setGeometry(10, 10, 10, 10); // Left 10, Top 10, Right 20, Bottom 20
    // The point goes in with parent coordinates and, on a hit, is rewritten to the child's own:
    // (20, 20) becomes (10, 10). That is one past the child's last pixel, 9, because the right and
    // bottom edges count as inside.
    QPoint p(20, 20);
    EXPECT_TRUE(PointInControl(&child, p));
    EXPECT_EQ(p, QPoint(10, 10));
    p = QPoint(10, 10);
    EXPECT_TRUE(PointInControl(&child, p));
    EXPECT_EQ(p, QPoint(0, 0));
    for (QPoint out : {QPoint(21, 15), QPoint(9, 15), QPoint(15, 21), QPoint(15, 9)}) {
        QPoint q = out;
        EXPECT_FALSE(PointInControl(&child, q));
        // A miss must leave the caller's point untouched.
        EXPECT_EQ(q, out);
    }
    QPoint q(1, 1);
    EXPECT_FALSE(PointInControl(nullptr, q));
}

TEST(DrawingHelpers, GetSizeRatio)
{
    EXPECT_DOUBLE_EQ(GetSizeRatio(612 * 792), 3.0);
    EXPECT_DOUBLE_EQ(GetSizeRatio(1224 * 1584), 2.07);
    EXPECT_DOUBLE_EQ(GetSizeRatio(8323072), 1.0);
    // The ratio falls as the area grows, and an area of zero or less is treated like a small page
    // and gets the largest ratio, 3.
    EXPECT_DOUBLE_EQ(GetSizeRatio(0), 3.0);
    EXPECT_DOUBLE_EQ(GetSizeRatio(-5), 3.0);
}

TEST(DrawingHelpers, StyleColours)
{
    EXPECT_EQ(StyleBorderColor(tsOffice2019Gray), 0xD4D4D4);
    for (int s = 0; s < TTMSStyleCount; ++s) {
        if (s != tsOffice2019Gray) {
            EXPECT_EQ(StyleBorderColor(s), 0xE4E3E2) << s;
        }
    }
    // The list includes -1, which is no valid style and must still give a usable colour. Style 12
    // returns the system colour itself, not a resolved value.
    const std::pair<int, TColor> buttons[] = {
        {0, 0xE3B28D}, {1, 0x447A63}, {2, 0x927476}, {4, 0xFDEADA}, {8, 0xFDEADA}, {12, platform::clBtnFace},
        {15, 0x919191}, {20, 0xFDEADA}, {22, 0xE5E5E5}, {23, 0x000000}, {25, 0xE5E5E5}, {26, 0x000000},
        {27, 0xFDEADA}, {-1, 0xFDEADA}};
    for (auto [style, colour] : buttons)
        EXPECT_EQ(StyleButtonColor(style), colour) << style;
}

namespace {
// Stands in for the message box: it records the text and answers Ok at once, so a test never waits
// for a user.
class RecordingPresenter : public platform::MessagePresenter {
public:
    explicit RecordingPresenter(QStringList* log) : log_(log) {}
    int Present(const QString&, const QString& text, platform::MessageKind, const std::vector<int>&, int) override
    {
        log_->append(text);
        return platform::modal::Ok;
    }

private:
    // Not owned. The list must outlive the presenter.
    QStringList* log_;
};

// Two images, so the tests can tell whether scaling keeps the count and treats the second image
// like the first.
platform::ImageList sampleList(int size)
{
    platform::ImageList list(size, size);
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    list.Add(img);
    list.Add(img);
    return list;
}
} // namespace

TEST(DrawingHelpers, ScaleImageListToDPIOnlyEnlarges)
{
    // Equal resolutions, a smaller target and a zero on either side must all leave the list as it
    // was, size and pixels alike.
    for (auto [from, to] : {std::pair{96, 96}, {144, 96}, {0, 96}, {96, 0}}) {
        platform::ImageList list = sampleList(16);
        ScaleImageListToDPI(list, from, to, false);
        EXPECT_EQ(list.Width(), 16) << from << "->" << to;
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Image(0).pixel(0, 0), QColor(Qt::blue).rgba());
    }

    // 96 -> 144 is a ratio of 1.5: stretched over the new size less one pixel.
    platform::ImageList stretched = sampleList(16);
    ScaleImageListToDPI(stretched, 96, 144, false);
    EXPECT_EQ(stretched.Width(), 24);
    EXPECT_EQ(stretched.Height(), 24);
    EXPECT_EQ(stretched.Count(), 2);
    EXPECT_EQ(stretched.Image(1).pixel(0, 0), QColor(Qt::blue).rgba());
    // The new size is 16 * 1.5 = 24, but the picture fills only 23 pixels. So 22 is the last blue
    // column and row, and 23 stays transparent.
    EXPECT_EQ(stretched.Image(1).pixel(22, 22), QColor(Qt::blue).rgba());
    EXPECT_EQ(qAlpha(stretched.Image(1).pixel(23, 23)), 0);

    platform::ImageList doubled = sampleList(16);
    ScaleImageListToDPI(doubled, 96, 192, false);
    EXPECT_EQ(doubled.Width(), 32);

    // Up to 1.2 the image is centred, the margin transparent.
    platform::ImageList centred = sampleList(16);
    ScaleImageListToDPI(centred, 96, 110, false);
    // 110 / 96 is about 1.15, and 16 times that is 18.3, cut to 18. The two spare pixels are split
    // into a margin of one on each side, so the blue runs from 1 to 16.
    EXPECT_EQ(centred.Width(), 18);
    EXPECT_EQ(qAlpha(centred.Image(0).pixel(0, 0)), 0);
    EXPECT_EQ(centred.Image(0).pixel(1, 1), QColor(Qt::blue).rgba());
    EXPECT_EQ(centred.Image(0).pixel(16, 16), QColor(Qt::blue).rgba());
    EXPECT_EQ(qAlpha(centred.Image(0).pixel(17, 17)), 0);
}

TEST(DrawingHelpers, ScaleImageListToDPIReportsAndUsesTheScreenDPI)
{
    QStringList log;
    // The presenter is set for the whole program and writes into log, which is declared first so
    // that it is still there while the presenter is in use.
    platform::SetMessagePresenter(std::make_unique<RecordingPresenter>(&log));
    platform::ScreenMetricsOverride screen({192, 2000, 1200, 2.0});
    platform::ImageList list = sampleList(16);
    // An output resolution of -1 stands for that of the screen, overridden to 192 here. The final
    // true asks for the report, which gives the size before scaling.
    ScaleImageListToDPI(list, 96, -1, true);
    // The presenter is removed before the checks, so later tests do not write to a list that no
    // longer exists.
    platform::SetMessagePresenter(nullptr);
    EXPECT_EQ(log, QStringList{QStringLiteral("Input ImageSize: 16 X 16\nInputDPI: 96\nOutputDPI: 192")});
    EXPECT_EQ(list.Width(), 32);
}
