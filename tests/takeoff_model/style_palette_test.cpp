/*
 * Builds a style palette from lines of text and checks the grid it makes, with one row for each
 * line in the same order. A group line becomes a heading that stays visible, a style line a row
 * that shows while its group is open. Clicks and setSelectedStyle both end in one open group,
 * remembered in LastGroup as a row number, while styles are reported by their own index. The last
 * tests cover the width derived from the style names and the painted sample.
 */
#include "takeoff_model/ui/style_palette.h"

#include "platform/ui/screen.h"

#include <QFontMetrics>
#include <QTableWidget>
#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

platform::StringList setOf(const QStringList& lines)
{
    platform::StringList l;
    for (const QString& s : lines)
        l.Add(s);
    return l;
}

// Rows the grid shows.
std::vector<int> visibleRows(const TQMRADVStylePalette& p)
{
    std::vector<int> rows;
    for (int r = 0; r < p.RowCount(); ++r)
        if (!p.Grid()->isRowHidden(r))
            rows.push_back(r);
    return rows;
}

// Tile is on row 6 but has the style index 7, so a test on it tells a row number from a style
// index.
const QStringList kThreeGroups = {
    QStringLiteral("[Default]=0"),       QStringLiteral("  Default=0,0,0,1,2,1,4,"), // rows 0, 1
    QStringLiteral("[Walls]=2"),         QStringLiteral("  Brick=255,1,0,2,4,3,4,"), // rows 2, 3
    QStringLiteral("  Block=255,2,0,2,4,4,4,"),                                      // row 4
    QStringLiteral("[Floors]=5"),        QStringLiteral("  Tile=65280,12,0,1,0,7,4,TL"), // rows 5, 6
};

} // namespace

TEST(StylePalette, OneGroupAndOneStyle)
{
    TQMRADVStylePalette palette;
    int width = 0;
    // Six values, without the two that may follow the style index, are enough for a style line.
    ASSERT_TRUE(CreateStylePalette(setOf({QStringLiteral("[Default]=0"), QStringLiteral("  Default=255,3,0,2,0,1")}),
                                   &palette, width));
    ASSERT_EQ(palette.RowCount(), 2);
    EXPECT_EQ(palette.Grid()->item(0, 0)->text(), QStringLiteral("[Default]"));
    // The heading spans the name and the sample column.
    EXPECT_EQ(palette.Grid()->columnSpan(0, 0), 2);
    EXPECT_EQ(palette.RowKind(1), QStringLiteral("S"));
    EXPECT_EQ(palette.RowIndex(1), QStringLiteral("1"));
    EXPECT_EQ(palette.Grid()->item(1, 0)->text(), QStringLiteral("  Default"));
    EXPECT_EQ(visibleRows(palette), (std::vector<int>{0, 1}));
    EXPECT_TRUE(palette.Grid()->isColumnHidden(2));
    EXPECT_TRUE(palette.Grid()->isColumnHidden(3));
    EXPECT_EQ(palette.LastGroup(), 0);
    // The row carries the painted sample.
    const QPixmap sample = palette.Grid()->item(1, 1)->data(Qt::DecorationRole).value<QPixmap>();
    // The sample is 4 pixels smaller than its cell in both directions: column width by button
    // height.
    EXPECT_EQ(sample.size(), QSize(palette.Grid()->columnWidth(1) - 4, palette.ButtonHeight() - 4));
}

TEST(StylePalette, ValuesTheLoaderAcceptsNeverFail)
{
    TQMRADVStylePalette palette;
    int width = 0;
    // One style has no values at all, the other has words and blanks where numbers belong. Both
    // must still get a row.
    ASSERT_TRUE(CreateStylePalette(setOf({QStringLiteral("[G]=0"), QStringLiteral("  Empty="),
                                          QStringLiteral("  Text=red,x,,,")}),
                                   &palette, width));
    ASSERT_EQ(palette.RowCount(), 3);
    // Style indexes default to the line's position.
    EXPECT_EQ(palette.RowIndex(1), QStringLiteral("1"));
    EXPECT_EQ(palette.RowIndex(2), QStringLiteral("2"));
}

TEST(StylePalette, AnEmptySetClearsThePalette)
{
    TQMRADVStylePalette palette;
    int width = 123;
    CreateStylePalette(setOf(kThreeGroups), &palette, width);
    EXPECT_FALSE(CreateStylePalette(platform::StringList(), &palette, width));
    // One blank row is left, not zero; its empty kind marks it as neither a group nor a style.
    EXPECT_EQ(palette.RowCount(), 1);
    EXPECT_EQ(palette.RowKind(0), QString());
}

TEST(StylePalette, OneGroupOpensAtATime)
{
    TQMRADVStylePalette palette;
    int width = 0;
    CreateStylePalette(setOf(kThreeGroups), &palette, width);
    // At first the first group is open: its style on row 1 shows, and of the others just the
    // headings on rows 2 and 5.
    EXPECT_EQ(visibleRows(palette), (std::vector<int>{0, 1, 2, 5}));

    int groupEvents = 0;
    std::vector<int> picked;
    palette.OnGroupSelect = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &palette);
        ++groupEvents;
    };
    palette.OnStyleSelect = [&](int StyleIndex, TObject*) { picked.push_back(StyleIndex); };

    // The column comes first, then the row. Opening Floors closes Default, so row 1 goes and row 6
    // appears.
    palette.CellClick(0, 5);
    EXPECT_EQ(visibleRows(palette), (std::vector<int>{0, 2, 5, 6}));
    EXPECT_EQ(palette.LastGroup(), 5);
    palette.CellClick(0, 5); // the selected row again: nothing
    EXPECT_EQ(groupEvents, 1);
    palette.CellClick(0, 6);
    // The handler gets the style index 7, not the row 6.
    EXPECT_EQ(picked, std::vector<int>{7});
    EXPECT_EQ(palette.SelectedStyle(), 7);

    // A real mouse click on the "Walls" row.
    palette.resize(200, 400);
    // The grid must be shown and have a size before the rectangle of a row can be used as a place
    // to click.
    palette.show();
    const QRect r = palette.Grid()->visualRect(palette.Grid()->model()->index(2, 0));
    QWidget* viewport = palette.Grid()->viewport();
    const QPointF at(r.center());
    const QPointF global(viewport->mapToGlobal(r.center()));
    // Press and release go straight to the viewport, the widget that receives a table's mouse
    // input, with the position in its coordinates. This tests the link from the grid to the
    // palette that the direct CellClick calls above skip.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    // The real click counts as one group event more, though it is made of two mouse events.
    EXPECT_EQ(groupEvents, 2);
    EXPECT_EQ(visibleRows(palette), (std::vector<int>{0, 2, 3, 4, 5}));
}

TEST(StylePalette, SelectedStyleOpensItsGroup)
{
    TQMRADVStylePalette palette;
    int width = 0;
    CreateStylePalette(setOf(kThreeGroups), &palette, width);
    // The style is found by its index, which means row 6, and its group on row 5 is opened for it.
    palette.setSelectedStyle(7);
    EXPECT_EQ(palette.LastGroup(), 5);
    EXPECT_EQ(visibleRows(palette), (std::vector<int>{0, 2, 5, 6}));
    EXPECT_EQ(palette.Grid()->currentRow(), 6);
    EXPECT_EQ(palette.Grid()->currentColumn(), 0);
    // An index no style has: the open group stays open, nothing new selected.
    palette.setSelectedStyle(99);
    EXPECT_EQ(visibleRows(palette), (std::vector<int>{0, 2, 5, 6}));
    EXPECT_EQ(palette.Grid()->currentRow(), 6);
    // Selecting a row must not bring the hidden columns back.
    EXPECT_TRUE(palette.Grid()->isColumnHidden(3));
}

TEST(StylePalette, TextWidthOfTheNames)
{
    struct Case {
        QStringList names;
        int chars;
    };
    // A name with blanks may take two lines, so its longer part counts, and the set's answer is
    // the largest count of its names. "Abc Efg Ijklmnop" splits into 7 and 8 characters and gives
    // 8; a split at its first blank would give 3 and 12.
    const Case cases[] = {
        // 19 characters, blanks at 9 and 14: split at 9, the longer part 10.
        {{QStringLiteral("Abcdefgh Ijklm Opqr")}, 10},
        {{QStringLiteral("Abcdefgh Ijklm Opqr"), QStringLiteral("Twelve_Chars")}, 12},
        // The blank nearest the middle from the left: 4 and 8 of 16 (H = 8).
        {{QStringLiteral("Abc Efg Ijklmnop")}, 8},
        {{QStringLiteral("NoBlanks")}, 8},
        // Blanks around a name do not count.
        {{QStringLiteral("   Padded   ")}, 6},
        {{}, 0},
    };
    for (const Case& c : cases) {
        // The heading is longer than any of the names, so counting it would change each result.
        // With no names the answer is 0.
        QStringList lines{QStringLiteral("[A Very Long Group Name Is Ignored]=0")};
        for (const QString& n : c.names)
            lines << QStringLiteral("  ") + n + QStringLiteral("=0,0,0,1,4,1,4,");
        EXPECT_EQ(StylePaletteTextChars(setOf(lines)), c.chars) << c.names.join(u'|').toStdString();
    }
}

TEST(StylePalette, WidthGoesToThePaletteAndItsPanel)
{
    QWidget form;
    QFrame panel(&form);
    TQMRADVStylePalette palette(&panel);
    int width = 0;
    CreateStylePalette(setOf({QStringLiteral("[G]=0"), QStringLiteral("  Twelve_Chars=0")}), &palette, width);
    // The longest name has 12 characters, each taken as wide as an "H", plus a fixed 68 pixels.
    // The font is measured here because its width depends on the platform.
    const int expected = 12 * QFontMetrics(form.font()).horizontalAdvance(u'H') + 68;
    EXPECT_EQ(width, expected);
    EXPECT_EQ(palette.ButtonWidth(), expected);
    EXPECT_EQ(palette.width(), expected);
    EXPECT_EQ(panel.width(), expected);
}

TEST(StylePalette, SamplePaintsTheStyle)
{
    TQMRStyleInfo info;
    info.LineColor = platform::clRed;
    info.FillStyle = 0;
    info.LineWidth = 2;
    // Fill 0 is solid. The pixels checked below are a corner for the outline, one inside the area
    // example and one in the white space between the parts.
    const QImage img = PaintStylePaletteSample(info, QSize(60, 32), platform::TFont());
    EXPECT_EQ(img.format(), QImage::Format_RGB888);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::red)); // the outline
    // The solid area right of the middle.
    EXPECT_EQ(img.pixelColor(45, 16), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(30, 3), QColor(Qt::white));
}
