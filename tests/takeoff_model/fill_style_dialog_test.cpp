/*
 * Checks how a fill code is chosen and shown, from plain functions up to the widgets that use
 * them. A pixel gives a cell in a grid of 8 columns and 7 rows, and the cell gives a code; the
 * grid reports that code on a click, the dialog keeps it until OK, and the lookup field takes it
 * over. Cell numbers and codes are not equal, so the expected values have to be read with the
 * mapping in mind. The widget tests send mouse events and compare grabbed pixels, with colours
 * given in BGR order.
 */
#include "takeoff_model/ui/fill_style_dialog.h"
#include "common/dialog_test_support.h"

#include "foundation/drawing_helpers.h"
#include "platform/settings/ini_file.h"

#include <QImage>
#include <QPainter>
#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

TEST(FillCodeTest, EveryCellSelectsItsCode)
{
    struct Case {
        int k;
        int code;
    };
    // Cells 0 to 52 hold code k + 1 and cell 53 holds code 0. The grid has 8 * 7 = 56 places, so
    // 54 and 55 are left over and give -1, like an index below 0.
    const Case cases[] = {{0, 1}, {1, 2}, {8, 9}, {9, 10}, {52, 53}, {53, 0}, {54, -1}, {55, -1}, {-1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(FillCodeOfCell(c.k), c.code) << c.k;
        // Skips the cells without a code, as -1 has no single cell to map back to.
        if (c.code >= 0) {
            EXPECT_EQ(CellOfFillCode(c.code), c.k) << c.code;
        }
    }
    // The cells map the codes 0..53 one to one.
    for (int code = 0; code <= 53; ++code)
        EXPECT_EQ(FillCodeOfCell(CellOfFillCode(code)), code);
    // 255 can be painted as a hatch, as the swatch test shows, but no cell offers it.
    EXPECT_EQ(CellOfFillCode(255), -1);
    // Cells 1..8 show hatch style k - 1, 9..52 hatch style k.
    EXPECT_EQ(FillStyleToHatchStyle(FillCodeOfCell(8)), 7);
    // Style 8 is left out between the two runs: cell 8 has code 9 and style 7, cell 9 has code 10
    // and style 9.
    EXPECT_EQ(FillStyleToHatchStyle(FillCodeOfCell(9)), 9);
}

TEST(FillCodeTest, ClicksOutsideTheCellsAreIgnored)
{
    const QSize client(400, 280); // cells of 50 x 40
    struct Case {
        QPoint p;
        int k;
    };
    // The index is row * 8 + column: (10, 45) is in row 1, column 0, so 8; (260, 250) is in row 6,
    // column 5, so 53. (310, 250) would be 54, which is no cell.
    const Case cases[] = {
        {{0, 0}, 0},        {{49, 39}, 0},   {{50, 0}, 1},    {{10, 45}, 8},  {{260, 250}, 53},
        {{310, 250}, -1},   {{360, 270}, -1}, {{399, 10}, 7},  {{-1, 10}, -1}, {{10, 280}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillCellAt(c.p, client), c.k) << c.p.x() << "," << c.p.y();
    // A strip left over right of the last whole column is no cell.
    EXPECT_EQ(FillCellAt(QPoint(403, 10), QSize(405, 280)), -1);
    // 7 / 8 is 0 in whole numbers, so the width has to be tested before a position is divided by
    // it.
    EXPECT_EQ(FillCellAt(QPoint(1, 1), QSize(7, 280)), -1); // cells of width 0
}

TEST(FillCodeTest, TypedCodes)
{
    struct Case {
        const char* text;
        bool ok;
        int code;
    };
    // Only codes that have a cell may be typed, so 54 and 255 are refused along with text that is
    // no number.
    const Case cases[] = {{"0", true, 0}, {"12", true, 12}, {"53", true, 53}, {"54", false, 0},
                          {"-1", false, 0}, {"255", false, 0}, {"x", false, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        // No accepted text gives -7, so a parser that returns true without writing the code fails
        // the check below.
        int code = -7;
        EXPECT_EQ(ParseTypedFillCode(QString::fromLatin1(c.text), code), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(code, c.code);
        }
    }
}

// sendEvent delivers at once, without the event queue, so the widget's handlers have run when this
// returns and the result can be checked on the next line.
void click(QWidget& w, QPoint p)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
}

QImage swatch(int code, TColor color)
{
    QImage img(16, 16, QImage::Format_RGB32);
    // Grey is none of the expected colours, so a pixel the swatch leaves unpainted fails the
    // comparison.
    img.fill(Qt::gray);
    QPainter p(&img);
    PaintFillSwatch(p, QRect(0, 0, 16, 16), code, color);
    return img;
}

TEST(FillSwatchTest, SwatchPixels)
{
    const TColor blue = 0xFF0000; // BGR
    const QImage none = swatch(1, blue);
    const QImage solid = swatch(0, blue);
    // A code without a meaning is painted like code 1, plain white.
    const QImage unknown = swatch(99, blue);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(none.pixel(x, y), qRgb(255, 255, 255));
            ASSERT_EQ(solid.pixel(x, y), qRgb(0, 0, 255));
            ASSERT_EQ(unknown.pixel(x, y), qRgb(255, 255, 255));
        }
    // A hatch code paints its pattern's set bits in the colour on white.
    for (const int code : {2, 9, 10, 33, 53, 255}) {
        const QImage img = swatch(code, blue);
        const THatchPattern pattern = HatchPattern(FillStyleToHatchStyle(code));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The highest bit is the leftmost pixel: x = 0 tests 0x80, x = 7 tests 0x01, and x
                // = 8 starts the pattern again. The 16 by 16 image thus covers two repeats each
                // way.
                const bool set = pattern[y % 8] & (0x80u >> (x % 8));
                ASSERT_EQ(img.pixel(x, y), set ? qRgb(0, 0, 255) : qRgb(255, 255, 255))
                    << "code " << code << " at " << x << "," << y;
            }
    }
}

TEST(FillGridTest, GridPaintingAndClicks)
{
    TFillPatternGrid grid;
    grid.resize(400, 280);
    grid.setPanelColor(0x00FF00);
    int chosen = -1;
    grid.OnSelect = [&chosen](int code) { chosen = code; };

    const QImage img = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(400, 280));
    EXPECT_EQ(img.pixel(25, 20), qRgb(255, 255, 255));           // cell 0: empty white
    EXPECT_EQ(img.pixel(50, 20), qRgb(0, 0, 0));                 // a vertical grid line
    EXPECT_EQ(img.pixel(25, 40), qRgb(0, 0, 0));                 // a horizontal grid line
    EXPECT_EQ(img.pixel(5 * 50 + 25, 6 * 40 + 20), qRgb(0, 0, 0)); // cell 53: solid black
    EXPECT_EQ(img.pixel(6 * 50 + 25, 6 * 40 + 20), qRgb(0, 255, 0)); // cells 54 and 55: the panel colour
    EXPECT_EQ(img.pixel(7 * 50, 6 * 40 + 20), qRgb(0, 255, 0));  // no line at x = 7 cw in the last row
    // Cell 1 (code 2, hatch style 0) one pixel inside its lines.
    const THatchPattern h0 = HatchPattern(0);
    // The pattern is aligned to the widget, not to the cell: x = 51 tests bit position 51 % 8 = 3,
    // although it is the second pixel of cell 1. Painting each cell from its own corner would
    // break this.
    for (int y = 1; y < 39; ++y)
        for (int x = 51; x < 99; ++x) {
            const bool set = h0[y % 8] & (0x80u >> (x % 8));
            ASSERT_EQ(img.pixel(x, y), set ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
        }

    click(grid, QPoint(10, 45));
    // Row 1, column 0 is cell 8, hence code 9.
    EXPECT_EQ(chosen, 9);
    click(grid, QPoint(5 * 50 + 3, 6 * 40 + 3));
    EXPECT_EQ(chosen, 0);
    chosen = -1;
    click(grid, QPoint(6 * 50 + 3, 6 * 40 + 3));
    EXPECT_EQ(chosen, -1); // the panel area selects nothing
    // The position is recorded even where the click selects nothing.
    EXPECT_EQ(grid.MousePos(), QPoint(6 * 50 + 3, 6 * 40 + 3));
}

TEST(FillGridTest, SampleShowsOnlyStoredCodes)
{
    TFillSample sample;
    sample.resize(20, 20);
    sample.setLineColor(0x0000FF);
    sample.setFillPattern(0);
    QImage img = sample.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 0x0000FF is red in BGR order, and code 0 fills the whole sample with it.
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 0, 0));
    sample.setFillPattern(1);
    img = sample.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 255));
}

using dialogtest::onModal;

TEST(FillStyleDialogTest, ClicksChooseCodesAndOkReturnsThem)
{
    QTemporaryDir dir;
    TdlgAdvFillStyle dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Fill Pattern"));
    EXPECT_EQ(dlg.INISection(), QStringLiteral("Fill Style Dialog"));
    // Points the settings at a temporary folder, so the run leaves no file behind and the section
    // looked up at the end can only come from this dialog.
    dlg.SetINIFile(dir.filePath(QStringLiteral("settings.ini")));
    dlg.setLineColor(0x0000FF);
    dlg.setFillPattern(5);
    EXPECT_EQ(dlg.PaintBox2->FillPattern(), 5);

    // Has to be set up before ShowModal, which does not return until the dialog closes; the OK
    // click at the end of this block closes it.
    onModal([&](QDialog*) {
        const QSize grid = dlg.PaintBox1->size();
        // Cell sizes come from the grid's actual size, so the clicks hit the intended cells
        // whatever size the layout gives it.
        const int cw = grid.width() / 8, ch = grid.height() / 7;
        click(*dlg.PaintBox1, QPoint(cw / 2, ch + ch / 2)); // row 1, column 0: k = 8
        EXPECT_EQ(dlg.FillPattern(), 9);
        click(*dlg.PaintBox1, QPoint(6 * cw + 2, 6 * ch + 2)); // the panel area
        // A click on the panel area keeps the code chosen before instead of clearing it.
        EXPECT_EQ(dlg.FillPattern(), 9);
        click(*dlg.PaintBox1, QPoint(5 * cw + 2, 6 * ch + 2)); // cell 53
        EXPECT_EQ(dlg.FillPattern(), 0);
        const QImage sample = dlg.PaintBox2->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(sample.pixel(sample.width() / 2, sample.height() / 2), qRgb(255, 0, 0));
        // The sample sits 16 pixels below Cancel on the button panel.
        EXPECT_EQ(dlg.Panel2->y(), dlg.btnCancel->geometry().bottom() + 17);
        dlg.btnOK->click();
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_EQ(dlg.FillPattern(), 0);
    platform::IniFile ini(dir.filePath(QStringLiteral("settings.ini")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Fill Style Dialog")));
}

TEST(FillStyleLookupTest, TypedCodesAndTheButton)
{
    TQMRAdvFillStyleLookup lookup;
    lookup.resize(120, 22);
    int changes = 0;
    lookup.OnChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &lookup);
        ++changes;
    };
    struct Case {
        const char* text;
        int selected;
    };
    const Case cases[] = {{"12", 12}, {"53", 53}, {"0", 0}, {"54", 0}, {"abc", 0}, {"1", 1}};
    for (const Case& c : cases) {
        lookup.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(lookup.SelectedFill(), c.selected) << c.text;
    }
    // OnChange fires once per text, also for 54 and abc, which give no valid code. The 0 expected
    // after those two equals the code selected just before them.
    EXPECT_EQ(changes, 6);

    const int repaints = lookup.RepaintCount();
    lookup.SetSelectedFill(1); // the same code: nothing
    EXPECT_EQ(lookup.RepaintCount(), repaints);
    lookup.SetSelectedFill(2);
    // Exactly one repaint for a new code; the count is compared with the earlier one because the
    // texts above may have repainted too.
    EXPECT_EQ(lookup.RepaintCount(), repaints + 1);

    // The swatch is painted left of the button.
    lookup.setFillColor(0x00FF00);
    lookup.SetSelection(0);
    const QImage img = lookup.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(10, 11), qRgb(0, 255, 0));

    // The button runs the dialog; OK with a new code selects it without OnChange.
    TdlgAdvFillStyle dlg;
    lookup.setSelectFillDialog(&dlg);
    // Starts the count afresh, so that it covers the dialog's choice alone.
    changes = 0;
    onModal([&](QDialog*) {
        // The dialog opens with the lookup's current code, 0 from SetSelection above.
        EXPECT_EQ(dlg.FillPattern(), 0);
        click(*dlg.PaintBox1, QPoint(2, 2)); // cell 0: none
        dlg.btnOK->click();
    });
    lookup.Button()->click();
    EXPECT_EQ(lookup.SelectedFill(), 1);
    EXPECT_EQ(changes, 0);

    // A form's own button handler replaces the dialog.
    int clicked = 0;
    // The dialog is still assigned, which shows that the handler takes precedence over it.
    lookup.OnClickBtn = [&](TObject*) { ++clicked; };
    lookup.Button()->click();
    EXPECT_EQ(clicked, 1);
}

} // namespace
