/*
 * Checks which value a drawing list reports when a setting exists both on the drawing and on its
 * current cell. A read may be answered by the drawing's own value or by the cell list's record,
 * which holds the values of the cell last loaded. A write goes to the drawing and, for most
 * settings tried here, on to the current cell. Each drawing is also kept as one text line of comma
 * separated values, so the tests compare getters with that line to see whether a change was stored
 * or only held in memory. Selecting another cell or drawing reloads its values from what was
 * stored.
 */
#include "takeoff_model/drawing_list.h"

#include "common/qstring_printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Picks the k-th value, counting from 1, after the first equals sign. For "x=5,6" and k = 2 the
// split gives 5 and 6, and index 1 yields "6". A position past the end gives an empty string, so a
// missing value fails a comparison instead of crashing.
QString valueOf(const QString& entry, int k)
{
    return entry.mid(entry.indexOf(u'=') + 1).split(u',').value(k - 1);
}

// A list with one drawing (the current one) and no cells.
struct OneDrawing {
    TQMRDrawingListOS list;
    OneDrawing() { list.AddDrawing(QStringLiteral("C:\\Plans\\a.pdf"), 0, 4, 1); }
    // Relies on row 0, which the constructor adds, because the pointer is dereferenced without a
    // check.
    TQMRCellListOS& cells() { return *list.getCells(0); }
    // Returns the line as it is at the time of the call, so it must be called again after a
    // change.
    QString entry() const { return list.Strings(0); }
};

// The current drawing holds two cells: A1 (red, scale 1:50) and B2 (blue,
// scale 1:100); B2 is current.
struct TwoCells : OneDrawing {
    TwoCells()
    {
        // Set while there are no cells, so 1:20 belongs to the drawing alone and differs from the
        // scale of either cell.
        list.setScale(QStringLiteral("1:20"));
        // A new cell becomes the current one, so the setters that follow apply to A1 until B2 is
        // added.
        cells().newCellInfo(QStringLiteral("A1"));
        cells().setLineColor(255);
        cells().setScale(QStringLiteral("1:50"));
        cells().setPointStyle(kxpsBox);
        cells().setStyle(3);
        cells().setRounding(2);
        cells().setShowColors(false);
        cells().newCellInfo(QStringLiteral("B2"));
        cells().setLineColor(0xFF0000);
        cells().setScale(QStringLiteral("1:100"));
    }
};

} // namespace

TEST(CurrentValues, ADrawingWithoutCellsAnswersWithItsOwnValues)
{
    OneDrawing d;
    EXPECT_EQ(d.list.Scale(), QString());
    d.list.setScale(QStringLiteral("1:50"));
    d.list.setFactor(0.02);
    EXPECT_EQ(d.list.Scale(), QStringLiteral("1:50"));
    EXPECT_EQ(d.list.Scale_Dwg(), QStringLiteral("1:50"));
    // Position 8 of the stored line is the scale and position 9 the factor. Reading them shows
    // that the setters also rewrote the line.
    EXPECT_EQ(valueOf(d.entry(), 8), QStringLiteral("1:50"));
    EXPECT_EQ(valueOf(d.entry(), 9), QStringLiteral("0.02"));
    // The empty cell list's record takes the value too, so a new cell
    // inherits it.
    EXPECT_EQ(d.cells().Scale(), QStringLiteral("1:50"));
    d.cells().newCellInfo(QStringLiteral("C1"));
    EXPECT_EQ(d.cells().Scale(), QStringLiteral("1:50"));
    EXPECT_EQ(d.cells().Factor(), 0.02);
}

TEST(CurrentValues, WithCellsButNoCurrentCellSomeValuesFollowTheCellRecord)
{
    TwoCells d;
    d.cells().FindCellInfo(QStringLiteral("A1")); // record now holds A1's values
    // Deselecting the cell does not clear the record. The reads below therefore separate values
    // that need a current cell from values that only need the list to have cells.
    d.cells().setCellIndex(-1);
    EXPECT_EQ(d.list.Scale(), QStringLiteral("1:20"));         // drawing's (needs a current cell)
    EXPECT_EQ(d.list.LineColor(), d.list.LastLineColor());     // drawing's
    EXPECT_EQ(d.list.PointStyle(), kxpsBox);                   // the record's once there are cells
    EXPECT_EQ(d.list.Style(), 3);
    EXPECT_EQ(d.list.Rounding(), 2);
    EXPECT_FALSE(d.list.ShowColors());
    // The drawing's own flag is still true, so the false above can only come from A1's record.
    EXPECT_TRUE(d.list.ShowColors_Dwg());
}

TEST(CurrentValues, EveryValueAnswersForTheCurrentCell)
{
    // Each case sets a distinct value on the current cell directly and reads
    // it through the drawing list, whose own value stays as it was.
    struct Case {
        const char* name;
        // Writes to the cell list directly, bypassing the drawing list, so the drawing's own value
        // should not move.
        std::function<void(TQMRCellListOS&)> setCell;
        std::function<bool(TQMRDrawingListOS&)> listAnswersCell;
        // Guards against a setter that leaks from the cell into the drawing.
        std::function<bool(TQMRDrawingListOS&)> drawingKeepsOwn;
    };
    // Each value differs from what the drawing holds, for example false for flags that are true
    // there, as otherwise a read from the wrong side would pass. Drawing values are read through
    // the _Dwg or Last getters, or from their position in the stored line: 34 for the skew, 10 for
    // the style, 23 for the zoom. Units are the odd case: CurrentUnits follows the cell, while
    // Units keeps answering for the drawing.
    const std::vector<Case> cases = {
        {"Scale", [](auto& c) { c.setScale(QStringLiteral("1:7")); },
         [](auto& l) { return l.Scale() == QStringLiteral("1:7"); },
         [](auto& l) { return l.Scale_Dwg() == QStringLiteral("1:20"); }},
        {"ScaleY", [](auto& c) { c.setScaleY(QStringLiteral("1:8")); },
         [](auto& l) { return l.ScaleY() == QStringLiteral("1:8"); },
         [](auto& l) { return l.ScaleY_Dwg().isEmpty(); }},
        {"ScaleSkew", [](auto& c) { c.setScaleSkew(0.5); }, [](auto& l) { return l.ScaleSkew() == 0.5; },
         [](auto& l) { return valueOf(l.Strings(0), 34) == QStringLiteral("0"); }},
        {"Factor", [](auto& c) { c.setFactor(7.5); }, [](auto& l) { return l.Factor() == 7.5; },
         [](auto& l) { return l.Factor_Dwg() == 0; }},
        {"FactorY", [](auto& c) { c.setFactorY(8.5); }, [](auto& l) { return l.FactorY() == 8.5; },
         [](auto& l) { return l.FactorY_Dwg() == 0; }},
        {"DualScale", [](auto& c) { c.setDualScale(true); }, [](auto& l) { return l.DualScale(); },
         [](auto& l) { return !l.DualScale_Dwg(); }},
        {"LineColor", [](auto& c) { c.setLineColor(0x123456); }, [](auto& l) { return l.LineColor() == 0x123456; },
         [](auto& l) { return l.LastLineColor() == 0; }},
        {"LineStyle", [](auto& c) { c.setLineStyle(platform::psDot); },
         [](auto& l) { return l.LineStyle() == platform::psDot; },
         [](auto& l) { return l.LastLineStyle() == platform::psSolid; }},
        {"LineWidth", [](auto& c) { c.setLineWidth(9); }, [](auto& l) { return l.LineWidth() == 9; },
         [](auto& l) { return l.LastLineWidth() == 0; }},
        {"FillStyle", [](auto& c) { c.setFillStyle(17); }, [](auto& l) { return l.FillStyle() == 17; },
         [](auto& l) { return l.LastFillStyle() == 0; }},
        {"PointStyle", [](auto& c) { c.setPointStyle(kxpsDiamond); },
         [](auto& l) { return l.PointStyle() == kxpsDiamond; },
         [](auto& l) { return l.LastPointStyle() == kxpsCross; }},
        {"Style", [](auto& c) { c.setStyle(6); }, [](auto& l) { return l.Style() == 6; },
         [](auto& l) { return valueOf(l.Strings(0), 10) == QStringLiteral("1"); }},
        {"Rounding", [](auto& c) { c.setRounding(4); }, [](auto& l) { return l.Rounding() == 4; },
         [](auto& l) { return l.Rounding_Dwg() == 0; }},
        {"RoundUp", [](auto& c) { c.setRoundUp(true); }, [](auto& l) { return l.RoundUp(); },
         [](auto& l) { return !l.RoundUp_Dwg(); }},
        {"Units", [](auto& c) { c.setUnits(3); }, [](auto& l) { return l.CurrentUnits() == 3; },
         [](auto& l) { return l.Units() == 1 && l.Units_Dwg() == 1; }},
        {"Zoom", [](auto& c) { c.setZoom(3.5); }, [](auto& l) { return l.Zoom() == 3.5; },
         [](auto& l) { return valueOf(l.Strings(0), 23) == QStringLiteral("-1"); }},
        {"ZoomOrigin", [](auto& c) { c.setZoomOrigin(TPoint(5, 6)); },
         [](auto& l) { return l.ZoomOrigin() == TPoint(5, 6); }, [](auto& l) { return l.OriginX() == 0; }},
        {"ShowThickLines", [](auto& c) { c.setShowThickLines(false); },
         [](auto& l) { return !l.ShowThickLines(); }, [](auto& l) { return l.ShowThickLines_Dwg(); }},
        {"WhiteBackground", [](auto& c) { c.setWhiteBackground(false); },
         [](auto& l) { return !l.WhiteBackground(); }, [](auto& l) { return l.WhiteBackground_Dwg(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list per case, so no setting carries over into the next one.
        TwoCells d;
        c.setCell(d.cells());
        EXPECT_TRUE(c.listAnswersCell(d.list));
        EXPECT_TRUE(c.drawingKeepsOwn(d.list));
    }
}

TEST(CurrentValues, SettingAValueChangesTheDrawingAndTheCurrentCell)
{
    TwoCells d;
    // B2 is current, so these five calls should reach the drawing and B2 but leave A1 alone.
    d.list.setScale(QStringLiteral("1:250"));
    d.list.setLineColor(0x00FF00);
    d.list.setFactor(0.25);
    d.list.setZoom(1.5);
    d.list.setUnits(2);

    EXPECT_EQ(d.list.Scale(), QStringLiteral("1:250"));
    EXPECT_EQ(d.list.Scale_Dwg(), QStringLiteral("1:250"));
    EXPECT_EQ(valueOf(d.entry(), 8), QStringLiteral("1:250"));
    // The line stores colours as decimal numbers, so 0x00FF00 appears as 65280.
    EXPECT_EQ(valueOf(d.entry(), 13), QString::number(0x00FF00));
    EXPECT_EQ(valueOf(d.entry(), 9), QStringLiteral("0.25"));
    EXPECT_EQ(valueOf(d.entry(), 23), QStringLiteral("1.5"));
    EXPECT_EQ(valueOf(d.entry(), 7), QStringLiteral("2"));

    // The current cell's line was rewritten; the other cell was not.
    const QString b2 = d.cells().CellString();
    EXPECT_TRUE(b2.startsWith(QStringLiteral("B2=")));
    d.cells().FindCellInfo(QStringLiteral("A1"));
    EXPECT_EQ(d.cells().Scale(), QStringLiteral("1:50"));
    EXPECT_EQ(d.cells().LineColor(), 255);
    d.cells().FindCellInfo(QStringLiteral("B2"));
    EXPECT_EQ(d.cells().CellString(), b2);
    EXPECT_EQ(d.cells().Scale(), QStringLiteral("1:250"));
    EXPECT_EQ(d.cells().LineColor(), 0x00FF00);
    EXPECT_EQ(d.cells().Factor(), 0.25);
    EXPECT_EQ(d.cells().Zoom(), 1.5);
    EXPECT_EQ(d.cells().Units(), 2);

    // The CAD display options belong to the drawing alone.
    d.cells().setShowColors(true);
    d.list.setShowColors(false);
    EXPECT_FALSE(d.list.ShowColors_Dwg());
    // False is stored as 2 at this position.
    EXPECT_EQ(valueOf(d.entry(), 19), QStringLiteral("2"));
    EXPECT_TRUE(d.cells().ShowColors());
}

TEST(CurrentValues, TheOnScreenListPassesTheStyleOnlyToADrawingWithCells)
{
    OneDrawing d;
    d.list.setStyle(5);
    EXPECT_EQ(d.list.Style(), 5);
    EXPECT_EQ(valueOf(d.entry(), 10), QStringLiteral("1")); // no rewrite without cells
    // Sets a value unrelated to the style, just to make the list rewrite its line.
    d.list.setDeleted(false);
    EXPECT_EQ(valueOf(d.entry(), 10), QStringLiteral("5")); // the next rewrite stores it

    TwoCells c;
    c.list.setStyle(8);
    // With a current cell the style is stored at once and also passed to the cell, unlike the case
    // above.
    EXPECT_EQ(valueOf(c.entry(), 10), QStringLiteral("8"));
    EXPECT_EQ(c.cells().Style(), 8);
}

TEST(CurrentValues, DefaultsSetTheCurrentValuesOnlyWhileTheListIsEmpty)
{
    TQMRDrawingListOS list;
    // With no drawings there is nothing to overwrite, so a default also becomes the current value.
    list.setDefaultLineColor(0x0000AA);
    list.setDefaultLineWidth(4);
    EXPECT_EQ(list.LineColor(), 0x0000AA);
    EXPECT_EQ(list.LineWidth(), 4);

    list.AddDrawing(QStringLiteral("C:\\a.pdf"), 0, 4, 1);
    EXPECT_EQ(list.LineColor(), 0x0000AA); // the new entry carries the defaults
    // From here on a default is only for later drawings: it changes itself but not the colour of
    // the drawing already in the list.
    list.setDefaultLineColor(0x00BB00);
    EXPECT_EQ(list.DefaultLineColor(), 0x00BB00);
    EXPECT_EQ(list.LineColor(), 0x0000AA);
}

TEST(CurrentValues, NoDrawingLoadsTheNoneDefaults)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\a.pdf"), 0, 4, 1);
    // Stored in the drawing's line, so it can be recognised when the drawing is selected again at
    // the end.
    list.setDpiX(300);
    // Index -1 means no drawing. The getters then answer with a fixed set of defaults, not with
    // the values of the drawing just left.
    list.setDrawingIndex(-1);
    EXPECT_EQ(list.DrawingNo(), -1);
    EXPECT_EQ(list.DrawingIndex(), -1);
    EXPECT_EQ(list.FileName(), QStringLiteral("(None)"));
    EXPECT_EQ(list.SizeX(), 1700);
    EXPECT_EQ(list.SizeY(), 2200);
    EXPECT_EQ(list.DpiX(), 200);
    EXPECT_EQ(list.Zoom(), -1);
    EXPECT_EQ(list.LastTakeoffCell(), QStringLiteral("**"));
    // There is no cell list without a current drawing, so callers must check for null before using
    // it.
    EXPECT_EQ(list.celllist(), nullptr);
    // Nothing is stored while no drawing is current.
    const QString before = list.Text();
    list.setScale(QStringLiteral("1:1"));
    list.setDpiX(72);
    EXPECT_EQ(list.Text(), before);

    list.setDrawingNo(5); // not a row: ignored
    EXPECT_EQ(list.DrawingNo(), -1);
    list.setDrawingIndex(0);
    EXPECT_EQ(list.DrawingNo(), 0);
    // The value comes back as 300, not as the default 200 or the 72 set while nothing was
    // selected.
    EXPECT_EQ(list.DpiX(), 300);
}

TEST(CurrentValues, DrawingOnlyValues)
{
    OneDrawing d;
    d.list.setDefaultMultiplier(2.5);
    // The drawing's own multiplier is still unset at -1. getAcrobatMultiplier then falls back to
    // the default of 2.5, and that effective value is what the line stores.
    EXPECT_EQ(d.list.Acrobat_Multiplier(), -1);
    EXPECT_EQ(d.list.getAcrobatMultiplier(), 2.5);
    EXPECT_EQ(valueOf(d.entry(), 28), QStringLiteral("2.5"));
    d.list.setAcrobat_Multiplier(3);
    // Setting the drawing's multiplier moves the default along with it.
    EXPECT_EQ(d.list.DefaultMultiplier(), 3);

    d.list.setOriginX(10.5);
    d.list.setOriginY(-3.6);
    // Rounded to the nearest whole number, with the half going to the even side: 10.5 gives 10,
    // and -3.6 gives -4 where truncation would give -3.
    EXPECT_EQ(d.list.ZoomOrigin(), TPoint(10, -4));
    EXPECT_EQ(valueOf(d.entry(), 24), QStringLiteral("0")); // stored without a rewrite

    // The call takes the size before the resolution, but the line stores them the other way round:
    // 150 and 160 at positions 2 and 3, then 800 and 600 at 4 and 5.
    d.list.UpdateAfterSave(800, 600, 150, 160, tv_Raster, 2, 9000);
    EXPECT_EQ(valueOf(d.entry(), 2), QStringLiteral("150"));
    EXPECT_EQ(valueOf(d.entry(), 3), QStringLiteral("160"));
    EXPECT_EQ(valueOf(d.entry(), 4), QStringLiteral("800"));
    EXPECT_EQ(valueOf(d.entry(), 5), QStringLiteral("600"));
    EXPECT_EQ(valueOf(d.entry(), 6), QStringLiteral("9000"));
    EXPECT_EQ(valueOf(d.entry(), 27), QStringLiteral("1"));
    // The multiplier passed in replaces the 3 set earlier.
    EXPECT_EQ(valueOf(d.entry(), 28), QStringLiteral("2"));
    // The origin set above reaches the line only now, with this rewrite.
    EXPECT_EQ(valueOf(d.entry(), 24), QStringLiteral("10"));
    EXPECT_EQ(d.list.getDrawing_Rotation(0), 9000);
}

TEST(CurrentValues, CellQueriesOfTheCurrentDrawing)
{
    TwoCells d;
    // A1 has 1:50 and B2 has 1:100. Comparing them means visiting the cells, so the query has to
    // restore the current one afterwards.
    EXPECT_TRUE(d.list.MultipleScales());
    EXPECT_EQ(d.cells().CellIndex(), 1); // the former current cell again

    d.cells().FindCellInfo(QStringLiteral("A1"));
    d.cells().setScale(QStringLiteral("1:100"));
    EXPECT_FALSE(d.list.MultipleScales());
    // Scales are compared as plain text, so a trailing space is enough to make two equal scales
    // differ.
    d.cells().setScale(QStringLiteral("1:100 ")); // any difference counts
    EXPECT_TRUE(d.list.MultipleScales());
    EXPECT_EQ(d.cells().CellIndex(), 0);

    EXPECT_FALSE(d.list.HavePoints());
    // Points go to the current cell, which is why B2 is selected before the second one is added.
    d.cells().pointlist()->AddPoint(daPoint, MakeRealPoint(10, 20));
    d.cells().FindCellInfo(QStringLiteral("B2"));
    d.cells().pointlist()->AddPoint(daPoint, MakeRealPoint(-5, 40));
    EXPECT_TRUE(d.list.HavePoints());
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Covers the points of both cells, (10, 20) and (-5, 40). Zero is part of the range here: the
    // smallest y among the points is 20, yet minY is 0.
    d.list.MinMax(minX, maxX, minY, maxY);
    EXPECT_EQ(minX, -5);
    EXPECT_EQ(maxX, 10);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 40);

    // The last takeoff cell becomes current and its line is returned.
    d.list.setLastTakeoffCell(QStringLiteral("a1"));
    EXPECT_EQ(valueOf(d.entry(), 32), QStringLiteral("a1"));
    const QString line = d.list.LastTakeoffCellInfo();
    EXPECT_TRUE(line.startsWith(QStringLiteral("A1=")));
    EXPECT_EQ(d.cells().CellIndex(), 0);
    // No cell has this name, so the answer is an empty string.
    d.list.setLastTakeoffCell(QStringLiteral("Q9"));
    EXPECT_EQ(d.list.LastTakeoffCellInfo(), QString());

    // A list without drawings has to answer these queries with false or an empty string.
    TQMRDrawingListOS empty;
    EXPECT_FALSE(empty.MultipleScales());
    EXPECT_FALSE(empty.HavePoints());
    EXPECT_EQ(empty.LastTakeoffCellInfo(), QString());
}

TEST(CurrentValues, PurgePhantomsReachesEveryDrawing)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\a.pdf"), 0, 4, 1);
    list.getCells(0)->newCellInfo(QStringLiteral("A1")); // never measured: a phantom
    list.AddDrawing(QStringLiteral("C:\\b.pdf"), 0, 4, 1);
    list.getCells(1)->newCellInfo(QStringLiteral("B1"));
    // Having an action is enough to keep B1, although it has no points either.
    list.getCells(1)->setTabletAction(taCount);
    // The two cells belong to different drawings, so the counts below show that the purge is not
    // limited to one drawing and that it removes only A1.
    list.PurgePhantoms();
    EXPECT_EQ(list.getCellCount(0), 0);
    EXPECT_EQ(list.getCellCount(1), 1);
}
