/*
 * Checks choosing a colour, from the name tables and the colour arithmetic up to the dialog and
 * the lookup edit that opens it. Colours are integers with red in the lowest byte, so 0x0000FF is
 * red. TColorSelection holds the chosen colour, its name and grid cell and the list of additional
 * colours, and works without widgets; the dialog passes clicks and spin values to it.
 * TSelectColorDlg carries values into the dialog and back, and reads and writes the settings
 * around it. Execute blocks while the dialog is open, so the tests register their dialog steps
 * with onModal before calling it.
 */
#include "takeoff_model/ui/colour_dialog.h"
#include "common/dialog_test_support.h"

#include "foundation/qmr_saver.h"
#include "foundation/standard_tables.h"
#include "platform/settings/ini_file.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ColourNamesTest, NamesAndColoursBothWays)
{
    // $0000FF is the first table entry of that value; an unnamed colour is spelt out.
    int firstRed = -1;
    for (int i = 0; i < StandardColorNameCount && firstRed < 0; ++i)
        if (StandardColorNames[i].Color == 0x0000FF)
            firstRed = i;
    ASSERT_GE(firstRed, 0);
    EXPECT_EQ(ColorToColorName(0x0000FF), StandardColorNames[firstRed].Name);
    // The lowest byte is red: 0x56 is 86, then 0x34 is 52 for green and 0x12 is 18 for blue.
    EXPECT_EQ(ColorToColorName(0x123456), QStringLiteral("RGB: 86, 52, 18"));

    EXPECT_EQ(ColorNameToColor(QStringLiteral("cornflower blue")), 0xED9564);
    // The result for an unknown name is larger than 0xFFFFFF, so it cannot be mistaken for a real
    // colour.
    EXPECT_EQ(ColorNameToColor(QStringLiteral("No Such Colour")), 0x1FFFFFFF);
    EXPECT_EQ(ColorNameToColor(QString()), 0x1FFFFFFF);
}

TEST(ColourNamesTest, StandardGridPlacesEveryEntryOnce)
{
    std::set<int> entries;
    for (int c = 0; c < StandardGridColumns; ++c)
        for (int r = 0; r < StandardGridRows; ++r) {
            const int e = StandardColorAtCell(c, r);
            ASSERT_GE(e, 0);
            entries.insert(e);
            int c2 = -1, r2 = -1;
            // The lookup from entry to cell must undo the lookup from cell to entry. Both outputs
            // start at -1, so a value left unset is noticed.
            ASSERT_TRUE(StandardColorCell(e, c2, r2));
            EXPECT_EQ(c2, c);
            EXPECT_EQ(r2, r);
        }
    // 8 columns of 5 rows make 40 cells. A set of 40 entries means that no entry stands in two
    // cells.
    EXPECT_EQ(entries.size(), 40u);
    // Spot checks of the map, stored column by column.
    EXPECT_EQ(StandardColors[StandardColorAtCell(0, 0)].ColorName, QStringLiteral("Black"));
    EXPECT_EQ(StandardColors[StandardColorAtCell(2, 1)].ColorName, QStringLiteral("Auqamarine"));
    EXPECT_EQ(StandardColors[StandardColorAtCell(6, 3)].ColorName, QStringLiteral("Fuschia"));
    EXPECT_EQ(StandardColors[StandardColorAtCell(7, 4)].ColorName, QStringLiteral("Olive"));
    // The map index is column * 5 + row, so index 5 is the top of column 1.
    EXPECT_EQ(StandardColorMap[1].Entry, 8); // column 0, row 1: Dark Gray
    EXPECT_EQ(StandardColorMap[5].Entry, 10); // column 1, row 0
    EXPECT_EQ(StandardColorAtCell(8, 0), -1);
    EXPECT_EQ(StandardColorAtCell(0, 5), -1);
    EXPECT_EQ(FindStandardColor(0x0000FF), 31);
    EXPECT_EQ(FindStandardColor(0x010203), -1);
}

TEST(HsvTest, ConversionsFollowTheIntegerSteps)
{
    struct Case {
        int H, S, V;
        int R, G, B;
    };
    // Fractions are cut off. For H 30 at full S and V, 255 * 255 * 30 / (255 * 60) is 127.5, cut
    // to 127, and green is 255 - 127 = 128. Hue 360 counts as 0, but a hue beyond it, such as 400,
    // is not wrapped and gives black. With S 0 the result is the grey of V.
    const Case cases[] = {
        {0, 255, 255, 255, 0, 0},   {120, 255, 255, 0, 255, 0}, {240, 255, 255, 0, 0, 255},
        {360, 255, 255, 255, 0, 0}, {0, 0, 77, 77, 77, 77},     {30, 255, 255, 255, 128, 0},
        {90, 128, 200, 150, 200, 100}, {359, 255, 255, 255, 0, 5}, {400, 255, 255, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.H << "," << c.S << "," << c.V);
        EXPECT_EQ(HsvToTriple(c.H, c.S, c.V), MakeTriple(c.R, c.G, c.B));
    }

    struct Back {
        int R, G, B;
        int H, S, V;
    };
    // This direction rounds: for 150, 200, 100 the saturation 255 * 100 / 200 = 127.5 becomes 128.
    // A slightly negative hue wraps round, so 255, 0, 4 has 60 * (0 - 4) / 255, about -0.94, and
    // gives 359. Greys and black have no hue and report 0.
    const Back backs[] = {
        {255, 0, 0, 0, 255, 255},  {0, 0, 255, 240, 255, 255}, {0, 0, 0, 0, 0, 0},
        {0, 255, 0, 120, 255, 255}, {255, 0, 4, 359, 255, 255}, {100, 100, 100, 0, 0, 100},
        {150, 200, 100, 90, 128, 200}, {255, 128, 0, 30, 255, 255},
    };
    for (const Back& b : backs) {
        SCOPED_TRACE(testing::Message() << b.R << "," << b.G << "," << b.B);
        // The start value -1 lies outside the range of all three, so an output that is not written
        // fails the comparison.
        int h = -1, s = -1, v = -1;
        TripleToHsv(MakeTriple(b.R, b.G, b.B), h, s, v);
        EXPECT_EQ(h, b.H);
        EXPECT_EQ(s, b.S);
        EXPECT_EQ(v, b.V);
    }
    EXPECT_EQ(ColorToTriple(0x123456), MakeTriple(0x56, 0x34, 0x12));
    EXPECT_EQ(TripleToColor(MakeTriple(0x56, 0x34, 0x12)), 0x123456);
}

TEST(HsvTest, DiscAndRampPixels)
{
    // An odd size puts the centre exactly on pixel 64, with 64 pixels to each edge. The last
    // argument is the colour outside the circle.
    const QImage disc = MakeHueSaturationDisc(129, 255, platform::clWhite);
    ASSERT_EQ(disc.size(), QSize(129, 129));
    EXPECT_EQ(disc.pixel(0, 0), qRgb(255, 255, 255)); // outside the circle
    EXPECT_EQ(disc.pixel(64, 64), qRgb(255, 255, 255)); // centre: no saturation
    // Straight below the centre: atan2(0, 64) = 0, so A = 180 and H = 270.
    const TRGBTriple below = HsvToTriple(270, 255, 255);
    EXPECT_EQ(disc.pixel(64, 128), qRgb(below.rgbtRed, below.rgbtGreen, below.rgbtBlue));
    // Right of the centre: atan2(64, 0) = pi/2, A = 270, H = 360 (red).
    EXPECT_EQ(disc.pixel(128, 64), qRgb(255, 0, 0));
    // Left: A = 90, H = 180 (cyan).
    EXPECT_EQ(disc.pixel(0, 64), qRgb(0, 255, 255));
    // A dark disc keeps its value everywhere.
    const QImage dark = MakeHueSaturationDisc(129, 0, platform::clWhite);
    EXPECT_EQ(dark.pixel(128, 64), qRgb(0, 0, 0));

    // The grey at x is 255 * x / 128 with the fraction cut off: 127.5 gives 127 at x 64, and the
    // last pixel reaches 253, not 255.
    const QImage ramp = MakeGreyRamp(128, 3);
    EXPECT_EQ(ramp.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(ramp.pixel(64, 2), qRgb(127, 127, 127));
    EXPECT_EQ(ramp.pixel(127, 1), qRgb(253, 253, 253));

    EXPECT_EQ(RampMarkerX(255, 144), 144);
    EXPECT_EQ(RampMarkerX(0, 144), 0);
    // Red: H 0 at full saturation lies on the right edge, 63.5 from the centre 71.5.
    EXPECT_EQ(DiscMarkerPosition(0x0000FF, 144), QPoint(135, 71));
    EXPECT_EQ(DiscMarkerPosition(0x808080, 144), QPoint(72, 72)); // grey: the centre, 71.5 to even

    // The 129 pixel disc starts 8 pixels inside the image, which puts its centre at 8 + 64 = 72.
    // The marker is drawn around (40, 50), and the pixel tested at (44, 50) lies on its right arm.
    const QImage img = PaintDiscImage(144, 144, 255, true, QPoint(40, 50));
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));        // frame
    EXPECT_EQ(img.pixel(142, 10), qRgb(0, 0, 0));     // right frame one pixel inside
    EXPECT_EQ(img.pixel(44, 50), qRgb(0, 0, 0));      // marker arm, black on a bright disc
    EXPECT_EQ(img.pixel(8 + 64, 8 + 64), qRgb(255, 255, 255)); // the disc's centre
}

TEST(AdditionalColoursTest, TextRoundTripsAndKeepsEveryLine)
{
    // Each line is a decimal colour, a comma and a name; the space after the comma is optional. A
    // number that cannot be read becomes 0, and a blank line still becomes an entry, so later
    // colours keep their positions.
    const TQMRColorArray colors = AdditionalColorsFromText(QStringLiteral("16711680, Blue Sky\r\nxyz, Odd\r\n\r\n255,Red"));
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[0], (TQMRColorEntry{QStringLiteral("Blue Sky"), 0xFF0000}));
    EXPECT_EQ(colors[1], (TQMRColorEntry{QStringLiteral("Odd"), 0}));
    EXPECT_EQ(colors[2], (TQMRColorEntry{QString(), 0}));
    EXPECT_EQ(colors[3], (TQMRColorEntry{QStringLiteral("Red"), 255}));
    EXPECT_EQ(AdditionalColorsToText({{QStringLiteral("Blue Sky"), 0xFF0000}}), QStringLiteral("16711680, Blue Sky\r\n"));
    EXPECT_EQ(FindAdditionalColor(colors, 255), 3);
    EXPECT_EQ(FindAdditionalColor(colors, 1), -1);
}

TEST(AdditionalColoursTest, SettingsKeysAndClampedCount)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    TQMRSaver saver;
    saver.setIniName(ini);
    saver.setIniSection(QStringLiteral("Color Lookup"));

    const TQMRColorArray colors{{QStringLiteral("Blue Sky"), 0xFF0000}, {QStringLiteral("Mine"), 0x010203}};
    // The settings are written from the saver's callback, which runs during Save. The last
    // argument tells whether the dialog was accepted.
    saver.Saving = [&](TObject*) { SaveColorDialogSettings(saver, colors, true); };
    saver.Save();
    {
        platform::IniFile f(ini);
        EXPECT_EQ(f.ReadString("Color Lookup", "Alternate Colors", ""), QStringLiteral("2"));
        // Colours are stored in decimal under numbered keys starting at 0: 0xFF0000 is 16711680.
        EXPECT_EQ(f.ReadString("Color Lookup", "Alternate Color 0", ""), QStringLiteral("16711680"));
        EXPECT_EQ(f.ReadString("Color Lookup", "Alternate Color Name 1", ""), QStringLiteral("Mine"));
        EXPECT_EQ(f.ReadString("Color Lookup", "Was Expanded", ""), QStringLiteral("0"));
        EXPECT_EQ(f.ReadString("Color Lookup", "Height Adjusted", ""), QStringLiteral("0"));
    }

    bool wasExpanded = true;
    TQMRColorArray read;
    saver.Restoring = [&](TObject*) { RestoreColorDialogSettings(saver, wasExpanded, read); };
    saver.Restore();
    EXPECT_FALSE(wasExpanded);
    EXPECT_EQ(read, colors);

    // Cancel keeps the stored colours.
    saver.Saving = [&](TObject*) { SaveColorDialogSettings(saver, {}, false); };
    saver.Save();
    saver.Restore();
    EXPECT_EQ(read, colors);

    // A count out of range is kept within 0..128.
    for (const auto& [stored, expected] : {std::pair{"100000", 128}, std::pair{"-5", 0}}) {
        {
            // The inner block destroys the IniFile before Restore reads the same file.
            platform::IniFile f(ini);
            f.WriteString("Color Lookup", "Alternate Colors", stored);
        }
        // Only two colours have keys of their own, but the stored count decides the size: 100000
        // is cut to 128 and the entries without keys are still made. The array is replaced on each
        // Restore, so -5 leaves it empty again.
        saver.Restore();
        EXPECT_EQ(read.size(), static_cast<size_t>(expected)) << stored;
    }

    // No settings at all: expanded, no colours.
    saver.setIniSection(QStringLiteral("Empty"));
    saver.Restore();
    // The flag was false after the earlier restores, so the true seen here comes from the default
    // for a missing key.
    EXPECT_TRUE(wasExpanded);
    EXPECT_TRUE(read.empty());
}

TEST(CloseColoursTest, SixNearestInOrder)
{
    // The distance is the sum of the differences of the three channels, not a straight-line
    // distance. From 130, 129, 128 to grey 128 it is 2 + 1 + 0 = 3.
    const auto distance = [](TColor a, TColor b) {
        return std::abs(platform::GetRValue(a) - platform::GetRValue(b)) +
               std::abs(platform::GetGValue(a) - platform::GetGValue(b)) +
               std::abs(platform::GetBValue(a) - platform::GetBValue(b));
    };
    const TColor grey = 0x808080;
    const std::vector<int> close = FindCloseColors(grey);
    // Reference: every candidate below 64, stably sorted, first six.
    std::vector<int> all;
    for (int i = 0; i < StandardColorNameCount; ++i)
        if (distance(grey, StandardColorNames[i].Color) < 64)
            all.push_back(i);
    // The sort has to be stable: colours at equal distance keep their table order, and the index
    // lists are compared position by position.
    std::stable_sort(all.begin(), all.end(), [&](int a, int b) {
        return distance(grey, StandardColorNames[a].Color) < distance(grey, StandardColorNames[b].Color);
    });
    if (all.size() > 6)
        all.resize(6);
    EXPECT_EQ(close, all);
    ASSERT_FALSE(close.empty());
    // The grey itself is in the table at distance 0, so it has to come first.
    EXPECT_EQ(StandardColorNames[close[0]].Color, grey);
    EXPECT_LE(close.size(), 6u);

    EXPECT_TRUE(FindCloseColors(0x3F7F1F).size() <= 6u);
}

// Collects message texts instead of showing boxes and answers each with mrOk, so no test waits for
// a user. The handler keeps a pointer to this object, which therefore must stay in place for as
// long as the handler may be called.
struct Messages {
    QStringList texts;
    TQMRMessageDialogEvent handler()
    {
        return [this](const QString& caption, const QString& text, TMsgDlgType, TMsgDlgButtons, int, TMsgDlgBtn,
                      int& result, TObject*) {
            EXPECT_EQ(caption, QStringLiteral("Select Color"));
            texts << text;
            result = mrOk;
        };
    }
};

TEST(ColourSelectionTest, PickedColoursAreCheckedAgainstBothArrays)
{
    TColorSelection sel;
    Messages log;
    sel.OnMessage = log.handler();
    sel.setAdditionalColorsText(QStringLiteral("66051, Mine\r\n"));

    // Red typed into the spin edits is a standard colour.
    EXPECT_FALSE(sel.SelectRGB(255, 0, 0));
    // A colour that is already known returns false, reports where it was found and selects its
    // grid cell. It cannot be added again.
    EXPECT_EQ(log.texts, QStringList{"This color is in the standard color array."});
    EXPECT_EQ(sel.SelectedColorName(), QStringLiteral("Red"));
    EXPECT_EQ(sel.StandardCell(), QPoint(5, 2));
    EXPECT_FALSE(sel.AddEnabled());

    // 1, 2, 3 is new.
    EXPECT_TRUE(sel.SelectRGB(1, 2, 3));
    EXPECT_EQ(sel.SelectedColor(), 0x030201);
    EXPECT_EQ(sel.SelectedColorName(), QStringLiteral("RGB: 1, 2, 3"));
    EXPECT_TRUE(sel.AddEnabled());
    EXPECT_TRUE(sel.CloseEnabled());
    // Still one text: a new colour is accepted without a message.
    EXPECT_EQ(log.texts.size(), 1);

    // An additional colour is found with its name and cell.
    EXPECT_FALSE(sel.SelectColor(66051));
    EXPECT_EQ(log.texts.last(), QStringLiteral("This color is in the additional color array."));
    EXPECT_EQ(sel.SelectedColorName(), QStringLiteral("Mine"));
    EXPECT_EQ(sel.AdditionalCell(), QPoint(0, 0));
}

TEST(ColourSelectionTest, AddingAndDeletingAdditionalColours)
{
    TColorSelection sel;
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(sel.SelectRGB(1, 2, 10 + i));
        sel.AddToAdditional();
        // Once added, the colour is known, so adding it a second time is no longer offered.
        EXPECT_FALSE(sel.AddEnabled());
    }
    ASSERT_EQ(sel.AdditionalColors().size(), 9u);
    EXPECT_EQ(sel.AdditionalCell(), QPoint(0, 1)); // the ninth colour: row 1, column 0
    EXPECT_EQ(sel.AdditionalColors()[8].ColorName, QStringLiteral("RGB: 1, 2, 18"));

    // Cell (2, 0) is index 2, the colour with blue 12. After the delete the selection stays on
    // this cell, which now shows the next colour, blue 13.
    sel.ClickAdditionalCell(2, 0);
    EXPECT_EQ(sel.SelectedColorName(), QStringLiteral("RGB: 1, 2, 12"));
    sel.DeleteAdditional();
    ASSERT_EQ(sel.AdditionalColors().size(), 8u);
    EXPECT_EQ(sel.AdditionalColors()[2].ColorName, QStringLiteral("RGB: 1, 2, 13")); // later ones move up
    EXPECT_EQ(sel.AdditionalCell(), QPoint(2, 0));

    // Eight colours are left, so (7, 0) is the last. Its cell is empty after the delete, and the
    // selection goes back to (0, 0).
    sel.ClickAdditionalCell(7, 0); // the last colour
    sel.DeleteAdditional();
    EXPECT_EQ(sel.AdditionalColors().size(), 7u);
    EXPECT_EQ(sel.AdditionalCell(), QPoint(0, 0));

    // Row 3, column 5 is index 3 * 8 + 5 = 29, beyond the seven colours left.
    sel.ClickAdditionalCell(5, 3); // an empty cell deletes nothing
    sel.DeleteAdditional();
    EXPECT_EQ(sel.AdditionalColors().size(), 7u);

    // Adding stops at 128 colours.
    while (sel.AdditionalColors().size() < 128)
        sel.AdditionalColors().push_back({QStringLiteral("x"), 0});
    EXPECT_TRUE(sel.SelectRGB(9, 9, 7));
    EXPECT_FALSE(sel.AddEnabled());
    // The limit is checked in AddToAdditional itself and does not depend on the button being
    // disabled.
    sel.AddToAdditional();
    EXPECT_EQ(sel.AdditionalColors().size(), 128u);

    sel.ClickStandardCell(0, 4);
    EXPECT_EQ(sel.SelectedColorName(), QStringLiteral("White"));
    // Close colours are offered for a new colour; a click on a standard cell leaves them disabled.
    EXPECT_FALSE(sel.CloseEnabled());
}

TEST(ColourSelectionTest, NoCloseColoursIsReported)
{
    TColorSelection sel;
    Messages log;
    sel.OnMessage = log.handler();
    sel.ShowSelected(0x808080, QStringLiteral("Gray"));
    EXPECT_FALSE(sel.CloseColors().empty());
    // The message appears only when the search finds nothing; a list with entries is shown
    // silently.
    EXPECT_TRUE(log.texts.isEmpty());
    // Find a colour with no named colour within distance 64.
    TColor lonely = -1;
    // Steps of 17 include both ends, since 15 * 17 is 255, and try 16 * 16 * 16 colours. -1 means
    // that none has been found yet, and the assertion below stops the test if it stays so.
    for (int r = 0; r < 256 && lonely < 0; r += 17)
        for (int g = 0; g < 256 && lonely < 0; g += 17)
            for (int b = 0; b < 256 && lonely < 0; b += 17)
                if (FindCloseColors(platform::MakeColor(r, g, b)).empty())
                    lonely = platform::MakeColor(r, g, b);
    ASSERT_GE(lonely, 0);
    sel.ShowSelected(lonely, QString());
    EXPECT_TRUE(sel.CloseColors().empty());
    EXPECT_EQ(log.texts, QStringList{"No close colors found."});
}

using dialogtest::onModal;

// Gives each dialog test a fresh wrapper with its own settings file and a log in place of message
// boxes.
class ColourDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        wrapper.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
        wrapper.setINISection(QStringLiteral("Color Lookup"));
        wrapper.OnMessageEvent = log.handler();
    }
    // Members are destroyed in reverse order, so the directory outlives the wrapper that has its
    // settings file there.
    QTemporaryDir dir;
    TSelectColorDlg wrapper;
    Messages log;
};

TEST_F(ColourDialogTest, StandardCellChosenAndReturned)
{
    wrapper.setSelectedColor(0x0000FF);
    wrapper.setSelectedColorName(QStringLiteral("Red"));
    // The steps are registered first and run once Execute has opened the dialog. The click on OK
    // at their end lets Execute return.
    onModal([&](QDialog* d) {
        auto* dlg = dynamic_cast<Tdlg_SelectColor*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Select Color"));
        EXPECT_EQ(dlg->lblColorName->text(), QStringLiteral("Red"));
        EXPECT_EQ(dlg->DrawGrid1->CurrentCell(), QPoint(5, 2));
        // The wrapper was not told to expand, so the panel with the additional colours stays
        // hidden.
        EXPECT_FALSE(dlg->pnlAdditional->isVisible());
        dlg->StandardGridClick(0, 4);
        EXPECT_EQ(dlg->lblColorName->text(), QStringLiteral("White"));
        // One pixel lies inside the swatch and one on its frame, which stays black whatever colour
        // is chosen.
        EXPECT_EQ(dlg->imgSelected->Image().pixel(50, 12), qRgb(255, 255, 255));
        EXPECT_EQ(dlg->imgSelected->Image().pixel(0, 0), qRgb(0, 0, 0));
        dlg->btnOK->click();
    });
    EXPECT_TRUE(wrapper.Execute());
    EXPECT_EQ(wrapper.SelectedColor(), 0xFFFFFF);
    EXPECT_EQ(wrapper.SelectedColorName(), QStringLiteral("White"));
    EXPECT_TRUE(log.texts.isEmpty());
}

TEST_F(ColourDialogTest, NewColoursFromSpinEditsAndDiscAreAdded)
{
    wrapper.setExpanded(true);
    wrapper.setSelectedColor(0x000000);
    wrapper.setSelectedColorName(QStringLiteral("Black"));
    // Kept outside the steps because it is compared later with the stored height and with the
    // height of the second run.
    int expandedHeight = 0;
    onModal([&](QDialog* d) {
        auto* dlg = dynamic_cast<Tdlg_SelectColor*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->pnlAdditional->isVisible());
        expandedHeight = dlg->height();

        // Typing red: a standard colour, with its message.
        dlg->seRed->setValue(255);
        // A change in a spin edit only starts the timer. The test calls SelectSpinColor itself
        // instead of waiting for it.
        EXPECT_TRUE(dlg->Timer1->isActive());
        dlg->SelectSpinColor();
        EXPECT_EQ(log.texts.value(0), QStringLiteral("This color is in the standard color array."));
        EXPECT_FALSE(dlg->agbAddAdditional->isEnabled());

        // 1, 2, 3 is new: Add and Close are offered.
        dlg->seRed->setValue(1);
        // All three values are set before the selection is made, so the steps in between, such as
        // 1, 0, 0, are not looked up.
        dlg->seGreen->setValue(2);
        dlg->seBlue->setValue(3);
        dlg->SelectSpinColor();
        EXPECT_EQ(dlg->lblColorName->text(), QStringLiteral("RGB: 1, 2, 3"));
        EXPECT_TRUE(dlg->agbAddAdditional->isEnabled());
        EXPECT_TRUE(dlg->agbShowCloseColors->isEnabled());
        dlg->agbAddAdditional->click();
        EXPECT_FALSE(dlg->agbAddAdditional->isEnabled());

        // A disc click outside the circle does nothing; inside it picks the pixel.
        const QString before = dlg->lblColorName->text();
        // The disc's centre is at (72, 72) and its radius is 64. (140, 140) is 68 away on both
        // axes, about 96 in all, and so lies outside; the click at (102, 82) further down is about
        // 32 away and lies inside.
        dlg->DiscMouseUp(Qt::LeftButton, QPoint(140, 140));
        EXPECT_EQ(dlg->lblColorName->text(), before);
        dlg->tbValue->setValue(255);
        dlg->DiscMouseUp(Qt::LeftButton, QPoint(72 + 30, 72 + 10));
        // The pixel of the disc without marker (the marker is then drawn over it).
        const QColor picked = PaintDiscImage(144, 144, dlg->tbValue->value(), false, QPoint())
                                  .pixelColor(72 + 30, 72 + 10);
        // The spin edits must show the picked pixel's channels, so the click has passed through
        // the same selection as typed values. The check that red and blue differ rules out a match
        // on the grey centre.
        EXPECT_EQ(dlg->seBlue->value(), picked.blue());
        EXPECT_NE(picked.red(), picked.blue()); // a colour, not a grey
        EXPECT_EQ(dlg->seRed->value(), picked.red());
        EXPECT_EQ(dlg->seGreen->value(), picked.green());
        dlg->btnOK->click();
    });
    EXPECT_TRUE(wrapper.Execute());
    EXPECT_TRUE(wrapper.Expanded());
    // 1, 2, 3 is stored as 3 * 65536 + 2 * 256 + 1 = 197121.
    EXPECT_EQ(wrapper.AdditionalColors().Text(), QStringLiteral("197121, RGB: 1, 2, 3\r\n"));

    platform::IniFile ini(dir.filePath(QStringLiteral("settings.ini")));
    EXPECT_EQ(ini.ReadString("Color Lookup", "Alternate Colors", ""), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString("Color Lookup", "Alternate Color 0", ""), QStringLiteral("197121"));
    // The stored flag is 0 although the dialog was open in its expanded form. The wrapper's own
    // Expanded value is still true, and the second run opens at the expanded height.
    EXPECT_EQ(ini.ReadString("Color Lookup", "Was Expanded", ""), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString("Color Lookup", "Height Adjusted", ""), QStringLiteral("0"));
    // The stored height is the collapsed dialog's.
    EXPECT_EQ(ini.ReadInteger("Color Lookup", "Height", 0), expandedHeight - Tdlg_SelectColor::AdditionalPanelHeight);

    // The next run reads the colours from the settings and opens expanded again.
    wrapper.AdditionalColors().Clear();
    onModal([&](QDialog* d) {
        auto* dlg = dynamic_cast<Tdlg_SelectColor*>(d);
        ASSERT_NE(dlg, nullptr);
        // The collapsed height is stored and the panel's height is added on opening. Storing the
        // expanded height instead would make the dialog grow with each run.
        EXPECT_EQ(dlg->height(), expandedHeight);
        EXPECT_EQ(dlg->Selection().AdditionalColors().size(), 1u);
        dlg->AdditionalGridClick(0, 0);
        EXPECT_EQ(dlg->lblColorName->text(), QStringLiteral("RGB: 1, 2, 3"));
        // The delete changes only the dialog's own selection. Cancel drops it, and the stored
        // count is still 1 below.
        dlg->DeleteAdditional();
        EXPECT_TRUE(dlg->Selection().AdditionalColors().empty());
        dlg->btnCancel->click();
    });
    EXPECT_FALSE(wrapper.Execute());
    platform::IniFile again(dir.filePath(QStringLiteral("settings.ini")));
    EXPECT_EQ(again.ReadString("Color Lookup", "Alternate Colors", ""), QStringLiteral("1")); // Cancel keeps them
}

TEST_F(ColourDialogTest, CloseColoursOfferAlternates)
{
    wrapper.setExpanded(true);
    onModal([&](QDialog* d) {
        auto* dlg = dynamic_cast<Tdlg_SelectColor*>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->seRed->setValue(0x82);
        dlg->seGreen->setValue(0x81);
        dlg->seBlue->setValue(0x80);
        dlg->SelectSpinColor();
        ASSERT_TRUE(dlg->agbShowCloseColors->isEnabled());
        // The click on the button blocks until the inner dialog closes, so its steps must be
        // registered before that click. They are tied to dlg, the dialog that is already open.
        onModal(
            [&](QDialog* inner) {
                auto* close = dynamic_cast<Tfrm_CloseColors*>(inner);
                ASSERT_NE(close, nullptr);
                EXPECT_EQ(close->windowTitle(), QStringLiteral("Select Alternate Color"));
                ASSERT_GE(close->ItemCount(), 1);
                // The nearest colour is checked from the start, so OK without another choice takes
                // it. The name shown is still that of the colour to be replaced.
                EXPECT_TRUE(close->Item(0)->isChecked());
                EXPECT_EQ(close->SelectedColorName(), QStringLiteral("RGB: 130, 129, 128"));
                EXPECT_EQ(close->AlternateColor(), 0x808080); // the nearest named colour
                close->btnOK->click();
            },
            dlg);
        dlg->agbShowCloseColors->click();
        // The alternate becomes the selected colour, and the spin edits follow from 0x82 to 0x80.
        EXPECT_EQ(dlg->SelectedColor(), 0x808080);
        EXPECT_EQ(dlg->seRed->value(), 0x80);
        dlg->btnOK->click();
    });
    EXPECT_TRUE(wrapper.Execute());
    EXPECT_EQ(wrapper.SelectedColor(), 0x808080);
    // The first message comes from the alternate, which is a standard colour. The new colour typed
    // before it gave none.
    EXPECT_EQ(log.texts.value(0), QStringLiteral("This color is in the standard color array."));
}

TEST(ColourDialogSizeTest, ExpandedWithoutSettingsGrowsByThePanel)
{
    TSelectColorDlg wrapper;
    wrapper.setExpanded(true);
    int height = 0;
    onModal([&](QDialog* d) {
        height = d->height();
        d->reject();
    });
    EXPECT_FALSE(wrapper.Execute());
    // No settings file is set, so the height is the plain 342 plus the panel.
    EXPECT_EQ(height, 342 + Tdlg_SelectColor::AdditionalPanelHeight);
    EXPECT_TRUE(wrapper.Expanded()); // Cancel leaves the wrapper as it was
}

TEST(ColourLookupTest, NamesTypingAndTheButton)
{
    TQMRAdvColorLookup lookup;
    lookup.resize(160, 22);
    int changes = 0;
    lookup.OnChange = [&](TObject*) { ++changes; };

    lookup.SetSelectedColor(0x123456);
    EXPECT_EQ(lookup.text(), QStringLiteral("RGB: 86, 52, 18"));
    // Setting the colour or the selection from code does not call OnChange; a change of the text,
    // as below, does.
    EXPECT_EQ(changes, 0);
    lookup.SetSelection(0xFF0000, QStringLiteral("Mine"));
    EXPECT_EQ(lookup.SelectedColorName(), QStringLiteral("Mine"));
    EXPECT_EQ(changes, 0);

    lookup.setText(QStringLiteral("cornflower blue"));
    EXPECT_EQ(lookup.SelectedColor(), 0xED9564);
    EXPECT_EQ(changes, 1);
    lookup.setText(QStringLiteral("not a colour"));
    // A text that names no colour keeps the last valid one but still counts as a change.
    EXPECT_EQ(lookup.SelectedColor(), 0xED9564);
    EXPECT_EQ(changes, 2);

    // The swatch: a framed square left of the button.
    const QImage img = lookup.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Counted from the right edge: 22 for the button, 2 for the gap and 9 into the swatch give x
    // 127. 0xED9564 holds blue first, so the pixel is red 0x64, green 0x95, blue 0xED.
    EXPECT_EQ(img.pixel(160 - 22 - 2 - 9, 11), qRgb(0x64, 0x95, 0xED));

    TSelectColorDlg wrapper;
    lookup.setSelectColorDialog(&wrapper);
    onModal([&](QDialog* d) {
        auto* dlg = dynamic_cast<Tdlg_SelectColor*>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->StandardGridClick(7, 4); // Olive
        dlg->btnOK->click();
    });
    lookup.Button()->click();
    EXPECT_EQ(lookup.SelectedColor(), 0x008080);
    EXPECT_EQ(lookup.text(), QStringLiteral("Olive"));
    // A colour chosen in the dialog changes both colour and text, yet OnChange is not called and
    // the count stays 2.
    EXPECT_EQ(changes, 2);

    int clicked = 0;
    // With OnClickBtn set, the button calls the handler instead of opening the dialog. No dialog
    // steps are registered for this click, so an opened dialog would have nothing to close it.
    lookup.OnClickBtn = [&](TObject*) { ++clicked; };
    lookup.Button()->click();
    EXPECT_EQ(clicked, 1);
}

} // namespace
