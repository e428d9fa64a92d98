// Theme numbers, their styles and names, the replacement of unsupported
// styles with its message, and the takeoff cursors and image list.
#include "host_control/takeoff_cursors.h"
#include "host_control/themes.h"

#include "foundation/base_dialog.h"
#include "platform/ui/cursors.h"
#include "platform/ui/screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace host_control;

// Minus one is matched as an exact value and gives theme 20, while -2 lands with the versions
// above 16 on theme 23, so a sign check could not replace the test for -1. Versions 0 to 14 share
// theme 18, and 15 and 16 have a theme each.
TEST(Themes, ThemeForExcelVersionPerRange)
{
    const std::pair<int, int> cases[] = {{-1, 20}, {0, 18}, {12, 18}, {14, 18}, {15, 14}, {16, 19},
                                         {17, 23}, {-2, 23}, {100, 23}};
    for (auto [version, theme] : cases)
        EXPECT_EQ(ThemeForExcelVersion(version), theme) << version;
}

TEST(Themes, ThemeStylesAndNames)
{
    // The index is the theme number and the entry its style. The mapping follows no formula: theme
    // 0 gives style 4, theme 19 gives 21 and theme 23 gives 24. Styles 7, 8 and 12 have no theme
    // here, and the loop below expects them to have no name.
    const int styles[24] = {4, 5, 0, 2, 1, 6, 9, 3, 10, 11, 13, 14, 15, 19, 18, 17, 16, 23, 22, 21, 20, 26, 25, 24};
    for (int t = 0; t < 24; ++t)
        EXPECT_EQ(ThemeStyle(t), styles[t]) << t;
    // Both ends are probed, one past the last theme and one below the first. An unknown number
    // falls back to a style that can be shown and does not fail.
    EXPECT_EQ(ThemeStyle(24), tsWindows10);
    EXPECT_EQ(ThemeStyle(-1), tsWindows10);
    EXPECT_EQ(ThemeName(ThemeStyle(19)), "Office 2016 White");
    EXPECT_EQ(ThemeName(ThemeStyle(14)), "Office 2013 Light Gray");
    EXPECT_EQ(ThemeName(ThemeStyle(23)), "Office 2019 White");
    EXPECT_EQ(ThemeName(ThemeStyle(0)), "Office 2007 Luna");
    for (int s : {7, 8, 12, -1, 27})
        EXPECT_EQ(ThemeName(s), "") << s;
}

// The style decides the group and the host version picks the replacement inside it. The light
// group uses the same numbers as ThemeForExcelVersion, for example 15 gives 14. The dark group has
// its own for 15, 16 and 17, namely 13, 17 and 21. The Windows group gives theme 20 for both
// versions tried.
TEST(Themes, ReplacementPerGroupAndHostVersion)
{
    struct Case {
        int style, version;
        // An empty optional means the style is supported and stays; a value holds the new style
        // together with the theme number that belongs to it.
        std::optional<TThemeChoice> want;
    };
    const Case cases[] = {
        // light
        {tsOffice2007Luna, -1, TThemeChoice{tsWindows10, 20}},
        {tsOffice2003Blue, 12, TThemeChoice{tsOffice2016Gray, 18}},
        {tsOffice2010Silver, 15, TThemeChoice{tsOffice2013LightGray, 14}},
        {tsOffice2007Luna, 16, TThemeChoice{tsOffice2016White, 19}},
        {tsOffice2007Silver, 17, TThemeChoice{tsOffice2019White, 23}},
        {tsOffice2003Silver, 16, TThemeChoice{tsOffice2016White, 19}}, // style 1 joins the light group
        // dark
        {tsOffice2010Black, -1, TThemeChoice{tsWindows10, 20}},
        {tsOffice2007Obsidian, 3, TThemeChoice{tsOffice2016Gray, 18}},
        {tsOffice2010Black, 15, TThemeChoice{tsOffice2013Gray, 13}},
        {tsOffice2007Obsidian, 16, TThemeChoice{tsOffice2016Black, 17}},
        {tsOffice2010Black, 17, TThemeChoice{tsOffice2019Black, 21}},
        // windows
        {tsWindowsXP, 16, TThemeChoice{tsWindows10, 20}},
        {tsWindows8, 12, TThemeChoice{tsWindows10, 20}},
        // supported
        {tsWindows10, 16, std::nullopt},
        {tsOffice2016White, 12, std::nullopt},
        {tsTerminal, 12, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplacementForStyle(c.style, c.version), c.want) << c.style << " " << c.version;
}

namespace {
// Holds what ApplyTheme changes and records what it reports, so a test can set a starting point,
// run it once and read the outcome from the members.
struct ThemeRun {
    ThemeRun(int t, int s) : theme(t), setupTheme(s) {}
    int theme;
    int setupTheme;
    TAdvFormStyler styler;
    std::vector<QString> told;
    std::vector<TTMSStyle> takeoffStyles;

    void apply(int excelVersion)
    {
        // The target refers to theme and setupTheme themselves, which is how the new numbers reach
        // this struct. The callbacks capture this and are needed only during the call below.
        TThemeTarget t{theme, setupTheme, excelVersion, styler,
                       [this](TTMSStyle s) { takeoffStyles.push_back(s); },
                       [this](const QString& m) { told.push_back(m); }};
        ApplyTheme(t);
    }
};
} // namespace

TEST(Themes, ApplyThemeReplacesWithItsMessage)
{
    // Theme 0 is style 4, Office 2007 Luna, of the light group. With version 16 its replacement is
    // Office 2016 White with theme 19, and both theme numbers move there from 0.
    ThemeRun run(0, 0);
    run.apply(16);
    EXPECT_EQ(run.theme, 19);
    EXPECT_EQ(run.setupTheme, 19);
    EXPECT_EQ(run.styler.Style(), tsOffice2016White);
    ASSERT_EQ(run.told.size(), 1u);
    EXPECT_EQ(run.told[0], "Office 2007 Luna is no longer supported. Changing to Office 2016 White");
    // The takeoff callback runs once and gets the style that is finally shown, not the unsupported
    // one it started from.
    EXPECT_EQ(run.takeoffStyles, std::vector<TTMSStyle>{tsOffice2016White});

    // Theme 12 is style 15, Office 2010 Black. Version 17 sends the dark group to theme 21, where
    // a light style would have gone to 23.
    ThemeRun black(12, 12);
    black.apply(17);
    EXPECT_EQ(black.theme, 21);
    EXPECT_EQ(black.styler.Style(), tsOffice2019Black);
    ASSERT_EQ(black.told.size(), 1u);
    EXPECT_EQ(black.told[0], "Office 2010 Black is no longer supported. Changing to Office 2019 Black");
}

TEST(Themes, ApplyThemeTellsNothingWhenTheStyleShownStays)
{
    // The replacement is already shown: no message, the theme number still moves.
    ThemeRun run(2, 5);
    // The style has to be set before apply, because the message depends on what the styler shows
    // at that moment. Version 12 replaces theme 2 by Office 2016 Gray, which is already there.
    run.styler.setStyle(tsOffice2016Gray);
    run.apply(12);
    EXPECT_TRUE(run.told.empty());
    EXPECT_EQ(run.theme, 18);
    // The setup theme moves to the replacement as well, although it started at 5 and not at the
    // same number as the theme.
    EXPECT_EQ(run.setupTheme, 18);

    // A supported theme: applied as it is, setup theme untouched.
    ThemeRun plain(17, 3);
    plain.apply(12);
    EXPECT_TRUE(plain.told.empty());
    EXPECT_EQ(plain.theme, 17);
    EXPECT_EQ(plain.setupTheme, 3);
    EXPECT_EQ(plain.styler.Style(), tsOffice2016Black);
    EXPECT_EQ(plain.takeoffStyles, std::vector<TTMSStyle>{tsOffice2016Black});

    // An unknown number shows Windows 10.
    ThemeRun unknown(99, 99);
    // Starting from another style makes the change to Windows 10 visible. Since Windows 10 is a
    // supported style there is no replacement, so no message comes and the number 99 is kept.
    unknown.styler.setStyle(tsOffice2019Black);
    unknown.apply(16);
    EXPECT_TRUE(unknown.told.empty());
    EXPECT_EQ(unknown.theme, 99);
    EXPECT_EQ(unknown.styler.Style(), tsWindows10);
}

// The pairs 120/121 and 168/169 sit on either side of the two steps, so an off-by-one in a
// comparison shows. The hot spot is half the size less one: 32 / 2 - 1 = 15, 48 / 2 - 1 = 23 and
// 64 / 2 - 1 = 31.
TEST(TakeoffCursors, SizeAndHotSpotAtTheDpiBoundaries)
{
    const std::pair<int, TCursorSize> cases[] = {
        {96, {"", 15, 32}},     {120, {"", 15, 32}},     {121, {"_48", 23, 48}}, {144, {"_48", 23, 48}},
        {168, {"_48", 23, 48}}, {169, {"_64", 31, 64}}, {192, {"_64", 31, 64}}, {288, {"_64", 31, 64}},
    };
    for (const auto& [ppi, size] : cases)
        EXPECT_EQ(TakeoffCursorSize(ppi), size) << ppi;
}

TEST(TakeoffCursors, NamesWithAndWithoutTheBlueSuffix)
{
    // The size suffix follows _MASK or _XOR, and the _B of the blue set comes last. Masks take no
    // colour argument, so both colour sets share one mask for each size.
    EXPECT_EQ(TakeoffCursorMaskName(0, ""), "QMRCURSOR1_MASK");
    EXPECT_EQ(TakeoffCursorMaskName(8, "_64"), "QMRCURSOR_EDIT_MASK_64");
    EXPECT_EQ(TakeoffCursorColourName(4, "_48", true), "QMRCURSOR_ZOOMIN_XOR_48_B");
    EXPECT_EQ(TakeoffCursorColourName(7, "", false), "QMRCURSOR_ZOOM_SEL_XOR");
    // Every bitmap every size and colour asks for is compiled in, 16 colours.
    for (int i = 0; i < TakeoffCursorCount; ++i) {
        for (const auto& [suffix, pixels] : {std::pair<QString, int>{"", 32}, {"_48", 48}, {"_64", 64}}) {
            const QImage mask = ControlBitmap(TakeoffCursorMaskName(i, suffix));
            ASSERT_FALSE(mask.isNull()) << TakeoffCursorMaskName(i, suffix).toStdString();
            EXPECT_EQ(mask.size(), QSize(pixels, pixels));
            for (bool blue : {false, true}) {
                const QImage colour = ControlBitmap(TakeoffCursorColourName(i, suffix, blue));
                ASSERT_FALSE(colour.isNull()) << TakeoffCursorColourName(i, suffix, blue).toStdString();
                EXPECT_EQ(colour.size(), QSize(pixels, pixels));
                EXPECT_LE(colour.colorCount(), 16);
            }
        }
    }
}

TEST(TakeoffCursors, RegisteredReplacedAndRemoved)
{
    for (const auto& [ppi, pixels, hot] : {std::tuple{96, 32, 15}, {144, 48, 23}, {192, 64, 31}}) {
        // The override must be in force before the cursors are loaded, because the load picks the
        // bitmap size from the screen's resolution. It ends with each pass of the loop.
        platform::ScreenMetricsOverride screen({ppi, 1920, 1080, 1.0});
        LoadTakeoffCursors(false);
        for (int id = 1781; id <= 1789; ++id) {
            ASSERT_TRUE(platform::HasCursor(id)) << id;
            const QCursor c = platform::CursorById(id);
            EXPECT_EQ(c.pixmap().size(), QSize(pixels, pixels)) << ppi;
            EXPECT_EQ(c.hotSpot(), QPoint(hot, hot)) << ppi;
        }
    }
    // The blue set replaces the black one under the same numbers.
    {
        // Both sets are loaded at 96 so that their pixmaps have equal size; otherwise the images
        // would differ for a reason other than colour.
        platform::ScreenMetricsOverride screen({96, 1920, 1080, 1.0});
        LoadTakeoffCursors(false);
        const QImage black = platform::CursorById(1781).pixmap().toImage();
        LoadTakeoffCursors(true);
        const QImage blue = platform::CursorById(1781).pixmap().toImage();
        ASSERT_EQ(black.size(), blue.size());
        bool sawBlue = false;
        // One fully opaque, pure blue pixel is enough to show that the blue bitmaps were used.
        for (int y = 0; y < blue.height(); ++y)
            for (int x = 0; x < blue.width(); ++x)
                sawBlue = sawBlue || (qAlpha(blue.pixel(x, y)) == 255 && blue.pixel(x, y) == qRgb(0, 0, 255));
        EXPECT_TRUE(sawBlue);
        EXPECT_NE(black, blue);
    }
    DestroyTakeoffCursors();
    for (int id = 1781; id <= 1789; ++id)
        EXPECT_FALSE(platform::HasCursor(id)) << id;
}

TEST(TakeoffCursors, MaskAndColourMakeTransparentOpaqueAndDrawnPixels)
{
    // A black mask pixel takes the colour image's pixel as opaque. A white mask pixel is
    // transparent where the colour is black, and is drawn opaque where it is not, so nothing is
    // inverted against the screen.
    QImage mask(2, 2, QImage::Format_RGB32);
    QImage colour(2, 2, QImage::Format_RGB32);
    mask.fill(Qt::white);
    colour.fill(Qt::black);
    mask.setPixel(0, 0, qRgb(0, 0, 0));       // opaque black
    colour.setPixel(1, 0, qRgb(0, 0, 255));   // transparent in the mask, coloured: drawn
    const QImage img = BuildTakeoffCursor(mask, colour, 1).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(img.pixel(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(img.pixel(1, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(img.pixel(0, 1)), 0);
}

TEST(ControlImages, ListAndCopyImage)
{
    platform::ImageList list;
    LoadImageList(list);
    ASSERT_EQ(list.Count(), 20);
    EXPECT_EQ(list.Image(0).size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 0)), 0) << "magenta is transparent";

    QClipboard* clipboard = QGuiApplication::clipboard();
    // 19 is the last valid index and 20 the first one past the end of the 20 images.
    const struct {
        int index;
        bool empty;
    } cases[] = {{0, false}, {19, false}, {20, true}, {25, true}, {-1, true}};
    for (const auto& c : cases) {
        // Seeding text shows that even an index out of range empties the clipboard: the text is
        // gone and no image takes its place.
        clipboard->setText("before");
        CopyImage(list, c.index);
        const QMimeData* data = clipboard->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(data->hasText()) << c.index << ": the clipboard's contents are replaced";
        const QImage got = qvariant_cast<QImage>(data->imageData());
        EXPECT_EQ(got.isNull(), c.empty) << c.index;
        if (!c.empty) {
            EXPECT_EQ(got.size(), QSize(16, 16));
            // Comparing two QImages also compares their formats, so both are converted to the same
            // one first.
            EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32), list.Image(c.index).convertToFormat(QImage::Format_ARGB32));
        }
    }
}
