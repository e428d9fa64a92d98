/*
 * Checks a list that keeps each drawing as one line of text: a key of file name, page and folder
 * index, an equals sign, then comma-separated values. The tests change the list through its
 * setters and loaders and compare both the stored lines and what the getters read back. Setters
 * without a row number act on the current drawing and rewrite its row, so a test selects a row
 * before using them. Folder indexes point into a pool that has to be filled before the entries
 * that refer to it are loaded. Fixed cases come first, and the two random tests at the end compare
 * the lookups with plain scans after each edit.
 */
#include "takeoff_model/drawing_list.h"

#include "common/test_support.h"
#include "common/qstring_printer.h"

#include <gtest/gtest.h>

#include "foundation/qmr_strings.h"

#include <random>
#include <vector>

namespace {

// The exact line for a newly added drawing. The key is A101.pdf, page 2, folder 0, and the 43
// values start after the equals sign: drawing number 0, resolution 200 by 200, size 1700 by 2200.
// A new line writes whole doubles with a decimal (0.0 and 10.0) and the frozen layers as a single
// 0.
const QString kNewEntry = QStringLiteral(
    "A101.pdf,2,0=0,200,200,1700,2200,0,1,,0.0,1,1,2,255,3,4,0,0,0,3,1,FF,-1,-1,0,0,1,0,-1,0,4,,**,"
    "0,0.0,,0.0,1,200,200,0,10.0,0,1");
// The same drawing after a setter has rewritten its line. Four values change their form but not
// their meaning: the doubles in values 9, 34 and 36 become 0, and value 41 becomes 10. Value 42,
// the frozen layers, grows from 0 to 00 because a rewrite packs flags into whole bytes of two
// digits.
const QString kRewrittenEntry = QStringLiteral(
    "A101.pdf,2,0=0,200,200,1700,2200,0,1,,0,1,1,2,255,3,4,0,0,0,3,1,FF,-1,-1,0,0,1,0,-1,0,4,,**,"
    "0,0,,0,1,200,200,0,10,00,1");

// A list whose new drawings get a recognisable style.
void setDefaults(TQMRDrawingListOS& list)
{
    // These differ from what an entry without style values reads as, for example a line width of
    // 1. A default that was not applied to a new drawing therefore shows up in the compared line.
    list.setDefaultLineStyle(platform::psDash);
    list.setDefaultPointStyle(kxpsBox);
    list.setDefaultLineColor(255);
    list.setDefaultLineWidth(3);
    list.setDefaultFillStyle(4);
}

// The value k (1-based) of a stored entry.
QString valueOf(const QString& entry, int k)
{
    // Cuts at the first equals sign, so it suits entries whose file name has none; one inside a
    // value, as in a scale text, does no harm. A number beyond the last value gives an empty
    // string instead of failing, so a comparison with a real text still catches a short line.
    return entry.mid(entry.indexOf(u'=') + 1).split(u',').value(k - 1);
}

// Runs f and turns the list's own exception into its message. Tests for refused input compare the
// result with the marker text, so they require that an eDrawingListException was thrown without
// fixing its wording. Another exception type passes through and fails the test.
template <typename F>
QString drawingListError(F f)
{
    try {
        f();
    } catch (const eDrawingListException& e) {
        return e.Message();
    }
    return QStringLiteral("<no eDrawingListException>");
}

// Stands in for the message dialog: it records what would have been shown and answers at once, so
// a test can count the messages and check their contents without a user.
struct MessageLog {
    struct Entry {
        QString caption;
        QString text;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        TMsgDlgBtn defaultButton;
    };
    std::vector<Entry> entries;
    TQMRMessageDialogEvent handler()
    {
        // The handler holds the address of this log. The log must therefore stay where it is,
        // neither moved nor destroyed, for as long as the list may still raise a message.
        return [this](const QString& c, const QString& t, TMsgDlgType ty, TMsgDlgButtons b, int, TMsgDlgBtn d, int& r,
                      TObject*) {
            entries.push_back({c, t, ty, b, d});
            // Answers as if OK had been pressed; r is passed by reference, so this is how the
            // result gets back to the list.
            r = mrOk;
        };
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Entries written and read

TEST(DrawingList, NewEntryIsWrittenExactlyAndRewrittenInTheCurrentForm)
{
    TQMRDrawingListOS list;
    setDefaults(list);
    list.AddDrawing(QStringLiteral("C:\\Plans\\A101.pdf"), 2, 4, 1);

    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Strings(0), kNewEntry);
    // Folders keep their closing separator, and each one is followed by a line break in the pool
    // text. The file name in the entry can then be joined to its folder without adding anything.
    EXPECT_EQ(list.PathData(), QStringLiteral("C:\\Plans\\\r\n"));
    EXPECT_EQ(list.DrawingNo(), 0);
    EXPECT_EQ(list.LastDrawingIndex(), 0);
    EXPECT_EQ(list.FileName(), QStringLiteral("C:\\Plans\\A101.pdf"));
    // Asserted rather than expected because the next line dereferences the pointer.
    ASSERT_NE(list.getCells(0), nullptr);
    EXPECT_EQ(list.getCells(0)->Version(), 4);

    // Values that are read back from the new entry.
    EXPECT_EQ(list.LayersVisible(), QStringLiteral("11111111"));
    EXPECT_EQ(list.LayersFrozen(), QStringLiteral("00000000"));
    EXPECT_EQ(list.Zoom(), -1);
    EXPECT_EQ(list.GridSize(), 10.0);
    EXPECT_EQ(list.LastTakeoffCell(), QStringLiteral("**"));
    EXPECT_EQ(list.LineStyle(), platform::psDash);
    EXPECT_EQ(list.LineWidth(), 3);
    EXPECT_TRUE(list.FirstOpen());
    EXPECT_TRUE(list.EnableHatches());

    list.setDeleted(false); // rewrites the entry every time
    EXPECT_EQ(list.Strings(0), kRewrittenEntry);

    // The rewritten entry reads back into the same values.
    TQMRDrawingListOS other;
    // The entry names its folder only by index 0. With an empty pool that index would count as
    // invalid and the drawing would lose its folder, so the pool has to be copied first.
    other.setPathData(list.PathData());
    other.AddDrawingString(list.getDrawingInfo(0));
    other.setDeleted(false);
    EXPECT_EQ(other.Strings(0), kRewrittenEntry);
    EXPECT_EQ(other.FileName(), QStringLiteral("C:\\Plans\\A101.pdf"));
}

TEST(DrawingList, EveryValueSurvivesARewriteAndDoublesUseADotInAnyLocale)
{
    // Stays in force until the end of the test, so both writing and reading happen under it. A
    // comma as decimal sign would turn 1234.5 into two fields and shift every later value by one.
    testsupport::DecimalCommaLocale comma;
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("/plans/b.pdf"), 1, 4, 2);
    list.setFactor(1234.5);
    // Holds an equals sign inside a value. A reader that cut the line at its last equals sign
    // would take most of the values for part of the key.
    list.setScale(QStringLiteral("1/8\" = 1'"));
    list.setScaleSkew(0.125);
    list.setFactorY(96.25);
    list.setScaleY(QStringLiteral("1:50"));
    list.setDualScale(true);
    list.setGridSize(2.5);
    list.setZoom(0.75);
    list.setAcrobat_Multiplier(1.5);
    list.setZoomOrigin(TPoint(-12, 34));
    list.setRotation(9000);
    list.setUnits(2);
    list.setRounding(3);
    list.setRoundUp(true);
    list.setShowColors(false);
    list.setShowThickLines(false);
    list.setWhiteBackground(true);
    list.setLayoutIndex(2);
    list.setViewerType(tv_Vector);
    list.setPanWindowHeight(300);
    list.setPanWindowWidth(400);
    list.setDrawGrid(true);
    list.setEnableHatches(false);
    list.setFirstOpen(false);
    list.setLastTakeoffCell(QStringLiteral("B7"));
    list.setDescription(0, QStringLiteral("Level 2"));

    const QString entry = list.Strings(0);
    EXPECT_EQ(valueOf(entry, 9), QStringLiteral("1234.5"));
    EXPECT_EQ(valueOf(entry, 34), QStringLiteral("0.125"));
    EXPECT_EQ(valueOf(entry, 36), QStringLiteral("96.25"));
    EXPECT_EQ(valueOf(entry, 41), QStringLiteral("2.5"));
    EXPECT_EQ(valueOf(entry, 23), QStringLiteral("0.75"));
    EXPECT_EQ(valueOf(entry, 19), QStringLiteral("2"));
    // Guards against a value that brings a comma of its own: each extra comma would raise the
    // total above 45.
    EXPECT_EQ(entry.split(u',').size(), 2 + 43); // key (3 fields, one shared with value 1) + 43 values

    TQMRDrawingListOS other;
    other.setPathData(list.PathData());
    other.AddDrawingString(list.getDrawingInfo(0));
    // Comparing doubles with plain equality works here because the chosen numbers, such as 1234.5,
    // 0.125 and 96.25, are exact in binary and short in decimal.
    EXPECT_EQ(other.Factor(), 1234.5);
    EXPECT_EQ(other.Scale(), QStringLiteral("1/8\" = 1'"));
    EXPECT_EQ(other.ScaleSkew(), 0.125);
    EXPECT_EQ(other.FactorY(), 96.25);
    EXPECT_EQ(other.ScaleY(), QStringLiteral("1:50"));
    EXPECT_TRUE(other.DualScale());
    EXPECT_EQ(other.GridSize(), 2.5);
    EXPECT_EQ(other.Zoom(), 0.75);
    EXPECT_EQ(other.Acrobat_Multiplier(), 1.5);
    EXPECT_EQ(other.ZoomOrigin(), TPoint(-12, 34));
    EXPECT_EQ(other.Rotation(), 9000);
    EXPECT_EQ(other.Units(), 2);
    EXPECT_EQ(other.Rounding(), 3);
    EXPECT_TRUE(other.RoundUp());
    EXPECT_FALSE(other.ShowColors());
    EXPECT_FALSE(other.ShowThickLines());
    EXPECT_TRUE(other.WhiteBackground());
    EXPECT_EQ(other.LayoutIndex(), 2);
    EXPECT_EQ(other.ViewerType(), tv_Vector);
    EXPECT_EQ(other.PanWindowHeight(), 300);
    EXPECT_EQ(other.PanWindowWidth(), 400);
    EXPECT_TRUE(other.DrawGrid());
    EXPECT_FALSE(other.EnableHatches());
    EXPECT_FALSE(other.FirstOpen());
    EXPECT_EQ(other.LastTakeoffCell(), QStringLiteral("B7"));
    EXPECT_EQ(other.Description(), QStringLiteral("Level 2"));
    // The row getters read the stored line of any row, while the getters above return the values
    // of the current drawing. Both ways have to agree.
    EXPECT_EQ(other.getDrawingScaleY(0), QStringLiteral("1:50"));
    EXPECT_EQ(other.getDrawingFactorY(0), 96.25);
    EXPECT_EQ(other.getDrawingScaleSkew(0), 0.125);
    EXPECT_TRUE(other.getDrawingDualScale(0));
}

TEST(DrawingList, EntriesOfEveryListVersionAreRead)
{
    // One stored line per list version, with the layer texts and version number that reading it
    // must give.
    struct Case {
        const char* name;
        QString entry;
        QString layersVisible;
        QString layersFrozen;
        int listVersion;
    };
    // Short entries of early lists lack the later values, which take their
    // defaults; layer flags are packed from version 4 on only.
    const std::vector<Case> cases = {
        {"version 1 (no version value)", QStringLiteral("a.pdf,0,-1=0,150,150,100,200,0,2,1:50,0.5"), QString(),
         QString(), 1},
        {"version 2", QStringLiteral("a.pdf,0,-1=0,150,150,100,200,0,2,1:50,0.5,1,0,0,255,1,4,0,0,0,1,1,1101,"
                                     "-1,2,0,0,1,0,-1,0,2"),
         QStringLiteral("1101"), QString(), 2},
        {"version 3", QStringLiteral("a.pdf,0,-1=0,150,150,100,200,0,2,1:50,0.5,1,0,0,255,1,4,0,0,0,1,1,FF,"
                                     "-1,2,0,0,1,0,-1,0,3,d,**,0,0,,0,1,200,200,0,10,01,1"),
         QStringLiteral("FF"), QStringLiteral("01"), 3},
        {"version 4", QStringLiteral("a.pdf,0,-1=0,150,150,100,200,0,2,1:50,0.5,1,0,0,255,1,4,0,0,0,1,1,A0,"
                                     "-1,2,0,0,1,0,-1,0,4,d,**,0,0,,0,1,200,200,0,10,01,1"),
         QStringLiteral("10100000"), QStringLiteral("00000001"), 4},
    };
    // The first nine values are the same in each version, so the common checks below apply to all
    // cases. The version comes from value 30; the first case ends after value 9 and so counts as
    // version 1. In version 3 the text FF is kept as two characters, while in version 4 A0 unpacks
    // to 10100000 and the frozen 01 to 00000001, the first layer being the highest bit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQMRDrawingListOS list;
        list.AddDrawingString(c.entry);
        EXPECT_EQ(list.DpiX(), 150);
        EXPECT_EQ(list.SizeY(), 200);
        EXPECT_EQ(list.Units(), 2);
        EXPECT_EQ(list.Scale(), QStringLiteral("1:50"));
        EXPECT_EQ(list.Factor(), 0.5);
        EXPECT_EQ(list.LayersVisible(), c.layersVisible);
        EXPECT_EQ(list.LayersFrozen(), c.layersFrozen);
        EXPECT_EQ(list.ListVersion(), c.listVersion);
    }

    // Missing values take the documented defaults.
    TQMRDrawingListOS list;
    list.AddDrawingString(cases[0].entry);
    EXPECT_EQ(list.Zoom(), 1);
    EXPECT_EQ(list.Acrobat_Multiplier(), -1);
    EXPECT_EQ(list.PanWindowWidth(), 280);
    EXPECT_EQ(list.PanWindowHeight(), 200);
    EXPECT_TRUE(list.EnableHatches());
    EXPECT_FALSE(list.FirstOpen());
    EXPECT_FALSE(list.DrawGrid());
    EXPECT_TRUE(list.ShowThickLines());
    EXPECT_TRUE(list.ShowColors());
    EXPECT_TRUE(list.WhiteBackground());
    EXPECT_EQ(list.LayoutIndex(), -1);
    EXPECT_EQ(list.LineWidth(), 1);
    EXPECT_EQ(list.FillStyle(), 4);
    EXPECT_EQ(list.ViewerVersion(), 1);

    // Writing always packs the layers and writes version 4.
    list.setLayersVisible(QStringLiteral("1101"));
    // Four flags do not fill a byte, so visible layers are padded with ones: 1101 becomes
    // 11011111, which is DF. Padding with zeros would hide layers that nobody switched off.
    EXPECT_EQ(valueOf(list.Strings(0), 21), QStringLiteral("DF"));
    // The entry was read as version 1. A rewrite has to raise the number together with packing the
    // flags, otherwise the next reader would take DF for two plain flag characters.
    EXPECT_EQ(valueOf(list.Strings(0), 30), QStringLiteral("4"));
}

TEST(DrawingList, EveryLayersVisibilityAndTheFrozenFlagsSurviveAWriteAndRead)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\a.dxf"), 0, 4, 1);
    list.setLayersVisible(QStringLiteral("11111111111111")); // 14 layers
    // Layer numbers start at 0, so this clears the thirteenth flag. Written out, the 14 flags and
    // two padding ones are 11111111 11110111, or FFF7.
    list.setLayerVisible(12, false);
    list.setLayersFrozen(QStringLiteral("001"));
    const QString written = list.getDrawingInfo(0);

    TQMRDrawingListOS back;
    back.LoadDrawingInfo_V3(written);
    // Runs well past the 14 stored flags, and past the 16 after reading, because layers beyond the
    // string count as visible and have to do so on both sides.
    for (int layer = 0; layer < 40; ++layer)
        EXPECT_EQ(back.getLayerVisible(layer), list.getLayerVisible(layer)) << layer;
    EXPECT_EQ(back.LayersFrozen(), QStringLiteral("00100000")); // beyond the string nothing is frozen
    // The count is kept to whole bytes of flags: 16, and no longer grows.
    EXPECT_EQ(back.LayerCount(), 16);
    // A second round trip shows that the padding settles: 16 flags fill two bytes exactly, so
    // nothing is added and both texts are equal. If each save padded further, the layer count
    // would creep up with every load.
    TQMRDrawingListOS third;
    third.LoadDrawingInfo_V3(back.getDrawingInfo(back.Count() - 1));
    EXPECT_EQ(third.LayerCount(), 16);
    EXPECT_EQ(third.getDrawingInfo(third.Count() - 1), back.getDrawingInfo(back.Count() - 1));
}

TEST(DrawingList, LayerFlagsArePackedToHexadecimalAndBack)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\a.dxf"), 0, 4, 1);
    list.setLayersVisible(QStringLiteral("11111111"));
    EXPECT_EQ(valueOf(list.Strings(0), 21), QStringLiteral("FF"));
    list.setLayersFrozen(QStringLiteral("0000000110"));
    // Frozen flags are padded with zeros, the opposite of visible ones, so that no layer becomes
    // frozen by padding: 0000000110 is filled up to 00000001 10000000, giving 0180.
    EXPECT_EQ(valueOf(list.Strings(0), 42), QStringLiteral("0180"));
    // Selecting the row again reads the values back from the stored line, which is why the frozen
    // flags below have 16 characters although 10 were set.
    list.setDrawingNo(0);
    EXPECT_EQ(list.LayersVisible(), QStringLiteral("11111111"));
    EXPECT_EQ(list.LayersFrozen(), QStringLiteral("0000000110000000"));

    list.setLayerVisible(10, false);
    // Clearing a flag beyond the end first fills the gap with ones and leaves one visible layer
    // after it, so index 10 gives 12 characters. The second byte is then 1101 plus four padding
    // ones, again DF.
    EXPECT_EQ(list.LayersVisible(), QStringLiteral("111111111101"));
    EXPECT_EQ(valueOf(list.Strings(0), 21), QStringLiteral("FFDF"));
    EXPECT_FALSE(list.getLayerVisible(10));
    // An index outside the flags, negative ones included, reads as visible instead of failing.
    EXPECT_TRUE(list.getLayerVisible(500));
    EXPECT_TRUE(list.getLayerVisible(-1));
    EXPECT_EQ(list.LayerCount(), 12);

    // The highest permitted index still grows the string to index plus 2. One step further is
    // refused, which keeps a wild number such as the largest int from asking for a huge string or
    // overflowing that sum.
    list.setLayerVisible(TQMRDrawingListOS::MaxLayerIndex, false);
    EXPECT_EQ(list.LayerCount(), TQMRDrawingListOS::MaxLayerIndex + 2);
    EXPECT_NE(drawingListError([&] { list.setLayerVisible(TQMRDrawingListOS::MaxLayerIndex + 1, false); }),
              QStringLiteral("<no eDrawingListException>"));
    EXPECT_NE(drawingListError([&] { list.setLayerVisible(2147483647, true); }),
              QStringLiteral("<no eDrawingListException>"));
    list.setLayerVisible(-3, false); // ignored
    EXPECT_EQ(list.LayerCount(), TQMRDrawingListOS::MaxLayerIndex + 2);
}

// ---------------------------------------------------------------------------
// Keys and the folder pool

TEST(DrawingList, FolderPoolIsSharedAndComparedAsTheFileSystemDoes)
{
    TQMRDrawingListOS list;
    // Returns the index of the folder in the pool, adding it only if it is not there yet. Adding
    // the first folder again therefore gives 0 and the pool stays the same size.
    EXPECT_EQ(list.AddPath(QStringLiteral("C:\\Plans\\")), 0);
    EXPECT_EQ(list.AddPath(QStringLiteral("D:\\Other\\")), 1);
    EXPECT_EQ(list.AddPath(QStringLiteral("C:\\Plans\\")), 0);
    // Case-sensitive, as folders on Linux are.
    EXPECT_EQ(list.AddPath(QStringLiteral("c:\\plans\\")), 2);
    EXPECT_EQ(list.PathCount(), 3);
    EXPECT_EQ(list.PathData(), QStringLiteral("C:\\Plans\\\r\nD:\\Other\\\r\nc:\\plans\\\r\n"));

    // The second argument is an upper limit that is itself excluded: 2 searches rows 0 and 1, and
    // 0 searches nothing. A negative limit, or one past the end as with 99 below, searches the
    // whole pool.
    EXPECT_EQ(list.FindPath(QStringLiteral("C:\\Plans\\"), -1), 0);
    EXPECT_EQ(list.FindPath(QStringLiteral("c:\\plans\\"), -1), 2);
    EXPECT_EQ(list.FindPath(QStringLiteral("c:\\plans\\"), 2), -1); // searches below index 2 only
    EXPECT_EQ(list.FindPath(QStringLiteral("D:\\Other\\"), 2), 1);
    EXPECT_EQ(list.FindPath(QStringLiteral("C:\\Plans\\"), 0), -1);
    EXPECT_EQ(list.FindPath(QStringLiteral("C:\\Plans\\"), 99), 0);
    EXPECT_EQ(list.FindPath(QStringLiteral("E:\\"), -1), -1);

    EXPECT_EQ(list.getPathString(1), QStringLiteral("D:\\Other\\=1"));
    EXPECT_EQ(list.getPathString(3), QString());
    EXPECT_EQ(list.getPathString(-1), QString());

    // Overwrites the folder at index 1 in place, so the other indexes keep their meaning, whereas
    // the call after it appends a folder.
    list.LoadPath(QStringLiteral("E:\\New\\"), 1);
    list.LoadPathInfo(QStringLiteral("F:\\"));
    EXPECT_EQ(list.PathData(), QStringLiteral("C:\\Plans\\\r\nE:\\New\\\r\nc:\\plans\\\r\nF:\\\r\n"));

    // Shrinking drops folders from the end, and growing again adds empty ones; the folder that was
    // cut off does not come back.
    list.setPathCount(2);
    EXPECT_EQ(list.PathData(), QStringLiteral("C:\\Plans\\\r\nE:\\New\\\r\n"));
    list.setPathCount(3);
    EXPECT_EQ(list.PathData(), QStringLiteral("C:\\Plans\\\r\nE:\\New\\\r\n\r\n"));

    // Accepts both kinds of line ending in one text, and the closing line break does not count as
    // another, empty folder.
    list.setPathData(QStringLiteral("X:\\\nY:\\\r\n"));
    EXPECT_EQ(list.PathCount(), 2);
    EXPECT_EQ(list.PathList()[1], QStringLiteral("Y:\\"));
}

TEST(DrawingList, FileNamesWithCommasAndEqualsSignsKeepTheirKey)
{
    TQMRDrawingListOS list;
    // The key becomes "Plan, rev=2.pdf,3,0", followed by the equals sign that ends it. Neither the
    // first comma nor the first equals sign marks the end of the name, so a reader that cut there
    // would get the name, page and folder wrong.
    list.AddDrawing(QStringLiteral("C:\\Jobs\\Plan, rev=2.pdf"), 3, 4, 1);
    list.AddDrawing(QStringLiteral("C:\\Jobs\\plan, rev=2.pdf"), 3, 4, 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Plan, rev=2.pdf"), 3, 0), 0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("plan, rev=2.pdf"), 3, 0), 1); // case-sensitive
    // Name, page and folder index must all agree; here only the page differs, and in the next call
    // only the folder.
    EXPECT_EQ(list.IndexOf(QStringLiteral("Plan, rev=2.pdf"), 2, 0), -1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Plan, rev=2.pdf"), 3, -1), -1);

    EXPECT_EQ(list.getDrawingFileName(0), QStringLiteral("Plan, rev=2.pdf"));
    EXPECT_EQ(list.getDrawing_Page(0), QStringLiteral("Plan, rev=2.pdf, Page 3"));
    EXPECT_EQ(list.getFullDrawingFileName(0), QStringLiteral("C:\\Jobs\\Plan, rev=2.pdf, Page 3"));
    EXPECT_EQ(list.getDrawingAndPath(0), QStringLiteral("C:\\Jobs\\Plan, rev=2.pdf"));
    EXPECT_EQ(list.getDrawingFilePathName(0), QStringLiteral("C:\\Jobs\\Plan, rev=2.pdf"));
    EXPECT_EQ(list.getPage(0), 3);
    EXPECT_EQ(list.getPath(0), 0);
    EXPECT_EQ(list.getDrawingUnits(0), 1);

    // The second drawing is current after being added, and setDeleted has no row number. Without
    // this selection the rewrite would go to row 1 instead of the row checked below.
    list.setDrawingNo(0);
    EXPECT_EQ(list.FileName(), QStringLiteral("C:\\Jobs\\Plan, rev=2.pdf"));
    list.setDeleted(true);
    EXPECT_TRUE(list.Strings(0).startsWith(QStringLiteral("Plan, rev=2.pdf,3,0=0,")));

    // A key name given with a folder keeps it when the entry is rewritten.
    list.AddDrawingEntry(QStringLiteral("sub\\c.pdf"), 0, 100, 100, 10, 10, -1);
    EXPECT_EQ(list.FileName(), QStringLiteral("sub\\c.pdf"));
    list.setDeleted(true);
    EXPECT_TRUE(list.Strings(2).startsWith(QStringLiteral("sub\\c.pdf,0,-1=2,100,100,10,10,")));
    EXPECT_EQ(list.getDrawingAndPath(2), QStringLiteral("sub\\c.pdf"));
    list.setDrawingNo(0);

    // Out-of-range rows read as their defaults.
    EXPECT_EQ(list.getDrawingFileName(5), QString());
    EXPECT_EQ(list.getPage(-1), 0);
    EXPECT_EQ(list.getPath(5), -1);
    EXPECT_EQ(list.getDrawingUnits(5), 1);
    EXPECT_EQ(list.getDrawingInfo(3), QString());
    // The description getter does not fall back to a default for a row that does not exist;
    // callers have to check the row themselves.
    EXPECT_THROW(list.getDescription(3), platform::StringListError);
}

TEST(DrawingList, NamesWithLineBreaksAreRefused)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\a.pdf"), 0, 4, 1);
    // Each entry is one line of this text, and lines after the first in a drawing text are
    // comments, so a line break in a name would cut the entry in two. The copy serves to show that
    // a refused call leaves no trace.
    const QString before = list.Text();
    EXPECT_NE(drawingListError([&] { list.AddDrawing(QStringLiteral("C:\\b\r\n.pdf"), 0, 4, 1); }),
              QStringLiteral("<no eDrawingListException>"));
    EXPECT_NE(drawingListError([&] { list.AddDrawingEntry(QStringLiteral("b\n.pdf"), 0, 1, 1, 1, 1, -1); }),
              QStringLiteral("<no eDrawingListException>"));
    EXPECT_NE(drawingListError([&] { list.setDrawingFileName(0, QStringLiteral("x\r.pdf")); }),
              QStringLiteral("<no eDrawingListException>"));
    EXPECT_NE(drawingListError([&] { list.ReplaceDrawingFileInfo(QStringLiteral("C:\\\nx.pdf"), 0, tv_Raster); }),
              QStringLiteral("<no eDrawingListException>"));
    EXPECT_NE(drawingListError([&] { list.AddPath(QStringLiteral("C:\\x\n")); }),
              QStringLiteral("<no eDrawingListException>"));
    EXPECT_EQ(list.Text(), before);
    // The single folder is the one from the first drawing. The names have to be checked before
    // their folder goes into the pool, or refused calls would leave folders behind.
    EXPECT_EQ(list.PathCount(), 1);
}

TEST(DrawingList, AnEntryWhoseFolderIsNotInThePoolIsRepairedOnce)
{
    TQMRDrawingListOS list;
    MessageLog log;
    // Both handlers are set before the entry is added, because the message and the description
    // event are raised while AddDrawingString makes the new row current.
    list.OnMessageEvent = log.handler();
    std::vector<std::pair<int, QString>> changes;
    list.OnDescriptionChange = [&](int no, const QString& d, TObject* sender) {
        EXPECT_EQ(sender, &list);
        changes.emplace_back(no, d);
    };
    list.setPathData(QStringLiteral("C:\\A\\\r\nC:\\B\\\r\n"));
    // The pool has indexes 0 and 1, so the folder index 5 in this key points nowhere.
    list.AddDrawingString(QStringLiteral("lost.pdf,1,5=0,200,200,1700,2200,0,1,,0,1"));

    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].caption, QStringLiteral("Drawing Information"));
    EXPECT_EQ(log.entries[0].text, QStringLiteral("Invalid path for drawing lost.pdf.\nDefaulting to no path."));
    EXPECT_EQ(log.entries[0].type, mtWarning);
    EXPECT_EQ(log.entries[0].buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(log.entries[0].defaultButton, mbRetry);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(0, QString()));

    EXPECT_EQ(list.PathIdx(), -1);
    EXPECT_EQ(list.FileName(), QStringLiteral("lost.pdf"));
    // The repair is written into the stored line, not just into the current values. That is why
    // selecting the row again below raises no second message.
    EXPECT_TRUE(list.Strings(0).startsWith(QStringLiteral("lost.pdf,1,-1=0,200,200,1700,2200,")));
    list.setDrawingNo(0);
    EXPECT_EQ(log.entries.size(), 1u);
}

// ---------------------------------------------------------------------------
// Loading drawing texts

TEST(DrawingList, DrawingTextsCarryCommentLines)
{
    TQMRDrawingListOS list;
    // The first line is the entry and the rest are its comments. Blank lines are dropped, and each
    // comment that is kept ends with a line break, even the last, which had none.
    list.AddDrawingString(QStringLiteral("a.pdf,0,-1=0,200\r\nfirst note\r\n\r\nsecond note"));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.getDrawingComments(0), QStringLiteral("first note\r\nsecond note\r\n"));
    EXPECT_EQ(list.getDrawingInfo(0),
              QStringLiteral("a.pdf,0,-1=0,200\r\nfirst note\r\nsecond note\r\n"));

    list.setDrawingComments(0, QStringLiteral("only"));
    EXPECT_EQ(list.getDrawingInfo(0), QStringLiteral("a.pdf,0,-1=0,200\r\nonly\r\n"));
    EXPECT_EQ(list.getDrawingComments(4), QString());
    EXPECT_THROW(list.setDrawingComments(4, QStringLiteral("x")), platform::StringListError);

    // An empty text adds an empty entry.
    list.AddDrawingString(QString());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Strings(1), QString());
    // An empty row still gives its line break, which tells it apart from a row that does not
    // exist, for which the result is an empty string.
    EXPECT_EQ(list.getDrawingInfo(1), QStringLiteral("\r\n"));
}

TEST(DrawingList, LoadingReplacesTheEntryWithTheSameKeyOrAddsOne)
{
    TQMRDrawingListOS list;
    list.setPathData(QStringLiteral("C:\\Plans\\\r\n"));
    list.LoadDrawingInfo_V3(QStringLiteral("A101.pdf,3,0=0,100,100,1700,2200\r\nnote\r\n"));
    list.LoadDrawingInfo_V3(QStringLiteral("A102.pdf,1,0=1,100,100,1700,2200\r\n"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.DrawingNo(), 1);

    // The key matches row 0, so that row is replaced and becomes current instead of a third row
    // being added.
    list.LoadDrawingInfo_V3(QStringLiteral("A101.pdf,3,0=0,300,300,1700,2200"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.DrawingNo(), 0);
    EXPECT_EQ(list.DpiX(), 300);
    EXPECT_EQ(list.getDrawingComments(0), QString()); // a single line replaces the comments too

    // The older form: the key is the full file name and the page.
    list.LoadDrawingInfo(QStringLiteral("C:\\Plans\\A101.pdf,3=0,400,400,1700,2200\r\nolder\r\n"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.DrawingNo(), 0);
    EXPECT_EQ(list.DpiX(), 400);
    EXPECT_EQ(list.getDrawingComments(0), QStringLiteral("older\r\n"));
    // A folder that is not in the pool is added to it, here as index 1. The name again contains an
    // equals sign, so the key ends at the second one.
    list.LoadDrawingInfo(QStringLiteral("D:\\New\\B=1.pdf,2=2,50,50,10,10"));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.PathData(), QStringLiteral("C:\\Plans\\\r\nD:\\New\\\r\n"));
    EXPECT_EQ(list.getDrawingFileName(2), QStringLiteral("B=1.pdf"));
    EXPECT_EQ(list.getPage(2), 2);
    EXPECT_EQ(list.getPath(2), 1);
    EXPECT_EQ(list.FileName(), QStringLiteral("D:\\New\\B=1.pdf"));

    // A text without a file name is kept as an invalid drawing.
    list.LoadDrawingInfo_V3(QStringLiteral(",0,-1=7,90,90,10,10"));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.PathList()[2], QStringLiteral("C:\\Invalid Path\\"));
    EXPECT_EQ(list.Strings(3), QStringLiteral("Invalid Drawing 3,0,2=7,90,90,10,10"));
    EXPECT_EQ(list.DrawingNo(), 3);
    EXPECT_EQ(list.LastDrawingIndex(), 7);
}

TEST(DrawingList, SetDrawingInfoAppendsAtMostOneRow)
{
    TQMRDrawingListOS list;
    list.setDrawingInfo(0, QStringLiteral("a.pdf,0,-1=0,100,100,1,1\r\nc\r\n"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.DrawingNo(), 0);
    EXPECT_EQ(list.DpiX(), 100);
    EXPECT_EQ(list.getDrawingComments(0), QStringLiteral("c\r\n"));

    // A row number equal to the count appends one row; the next larger number is refused, as the
    // loop below shows with 3 while the list has two rows.
    list.setDrawingInfo(1, QStringLiteral("b.pdf,0,-1=1,120,120,1,1"));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.DpiX(), 120);

    const QString before = list.Text();
    // The last number is the smallest int, written as a subtraction because 2147483648 does not
    // fit into an int before the sign is applied.
    for (int bad : {3, 1000000000, -1, -2147483647 - 1}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(drawingListError([&] { list.setDrawingInfo(bad, QStringLiteral("c.pdf,0,-1=5")); }),
                  QStringLiteral("<no eDrawingListException>"));
    }
    EXPECT_EQ(list.Text(), before);

    // Rows grown by DrawingCount get a cell list once they are filled.
    list.SetDrawingCount(3);
    // Growing the count creates empty rows without a cell list, so code that walks the rows has to
    // allow for a null pointer here.
    EXPECT_EQ(list.getCells(2), nullptr);
    list.setDrawingInfo(2, QStringLiteral("c.pdf,0,-1=2,1,1,1,1\r\nnote"));
    ASSERT_NE(list.getCells(2), nullptr);
    EXPECT_EQ(list.getDrawingComments(2), QStringLiteral("note\r\n"));
}

TEST(DrawingList, CountsAreBoundedAndOnlyTheLastRowCanBeRemoved)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\a.pdf"), 0, 4, 1);
    list.AddDrawing(QStringLiteral("C:\\b.pdf"), 0, 4, 1);
    list.AddDrawing(QStringLiteral("C:\\c.pdf"), 0, 4, 1);

    // Removing a row in the middle would shift the rows after it, so that their positions no
    // longer matched; the refusals leave all three rows in place.
    EXPECT_NE(drawingListError([&] { list.Delete(0); }), QStringLiteral("<no eDrawingListException>"));
    EXPECT_NE(drawingListError([&] { list.Delete(3); }), QStringLiteral("<no eDrawingListException>"));
    EXPECT_NE(drawingListError([&] { list.Delete(-1); }), QStringLiteral("<no eDrawingListException>"));
    EXPECT_EQ(list.Count(), 3);
    list.Delete(2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOfDrawingIndex(1), 1);

    // Both limits are tested one past the maximum and at the largest int. A refused count must
    // leave the rows as they were, which the count after the two loops confirms.
    for (int bad : {-1, TQMRDrawingListOS::MaxDrawingCount + 1, 2147483647}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(drawingListError([&] { list.SetDrawingCount(bad); }),
                  QStringLiteral("<no eDrawingListException>"));
    }
    for (int bad : {-1, TQMRDrawingListOS::MaxPathCount + 1, 2147483647}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(drawingListError([&] { list.setPathCount(bad); }),
                  QStringLiteral("<no eDrawingListException>"));
    }
    EXPECT_EQ(list.Count(), 2);

    list.SetDrawingCount(4);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(3), QString());
    EXPECT_EQ(list.getCellCount(3), 0);
    // Lowering the count may drop several rows at once, three in this case, always from the end,
    // while Delete takes one.
    list.SetDrawingCount(1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.getDrawingFileName(0), QStringLiteral("a.pdf"));
}

// ---------------------------------------------------------------------------
// Finding and numbering

TEST(DrawingList, DrawingNumbersMapBackToRows)
{
    TQMRDrawingListOS list;
    list.AddDrawingString(QStringLiteral("a.pdf,0,-1=0,1"));
    list.AddDrawingString(QStringLiteral("b.pdf,0,-1=x1,1")); // malformed number
    list.AddDrawingString(QString());
    list.AddDrawingString(QStringLiteral("c.pdf,0,-1=1,1"));
    EXPECT_EQ(list.IndexOfDrawingIndex(0), 0);
    // Number 1 belongs to row 3, since neither the malformed x1 in row 1 nor the empty row 2
    // counts as a number. Row and drawing number may thus differ.
    EXPECT_EQ(list.IndexOfDrawingIndex(1), 3);
    EXPECT_EQ(list.IndexOfDrawingIndex(2), -1);
    EXPECT_EQ(list.IndexOfDrawingIndex(-1), -1);
}

TEST(DrawingList, VisibleAndAbsoluteNumbersSkipHiddenDrawings)
{
    TQMRDrawingListOS list;
    for (const char* f : {"C:\\a.pdf", "C:\\b.pdf", "C:\\c.pdf", "C:\\d.pdf"})
        list.AddDrawing(QString::fromLatin1(f), 0, 4, 1);
    // Hiding works on the current drawing, so the row has to be selected first.
    list.setDrawingNo(1);
    list.setHide(true);
    EXPECT_TRUE(list.getHidden(1));
    EXPECT_FALSE(list.getHidden(2));

    // Rows [visible, hidden, visible, visible].
    struct Case {
        int visible;
        int absolute;
    };
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 3}}) {
        EXPECT_EQ(list.VisibleToAbsolute(c.visible), c.absolute) << c.visible;
        EXPECT_EQ(list.AbsoluteToVisible(c.absolute), c.visible) << c.absolute;
    }
    // Each hidden row up to and including the given one lowers the number by one: row 1 gives 1 -
    // 1 = 0, the same number as the visible row before it.
    EXPECT_EQ(list.AbsoluteToVisible(1), 0); // the hidden row itself
    EXPECT_EQ(list.AbsoluteToVisible(-1), -1);
    EXPECT_EQ(list.VisibleToAbsolute(-1), -1);
    EXPECT_EQ(list.VisibleDrawingCount(), 3);

    // Two hidden rows in a row.
    list.setDrawingNo(2);
    list.setHide(true);
    // Visible number 1 is pushed on by the hidden rows 1 and 2 and lands on row 3; the way back
    // subtracts the same two.
    EXPECT_EQ(list.VisibleToAbsolute(1), 3);
    EXPECT_EQ(list.AbsoluteToVisible(3), 1);
}

TEST(DrawingList, FindDrawingNoLeavesExaminedCellListsOnTheCell)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\a.pdf"), 0, 4, 1);
    list.getCells(0)->newCellInfo(QStringLiteral("A1"));
    list.AddDrawing(QStringLiteral("C:\\b.pdf"), 0, 4, 1);
    list.getCells(1)->newCellInfo(QStringLiteral("B7"));
    list.getCells(1)->newCellInfo(QStringLiteral("C3"));

    EXPECT_EQ(list.FindDrawingNo(QStringLiteral("b7")), 1);
    EXPECT_EQ(list.getCells(0)->CellIndex(), -1);
    EXPECT_EQ(list.getCells(1)->CellIndex(), 0);
    EXPECT_EQ(list.FindDrawingNo(QStringLiteral("Z9")), -1);
    EXPECT_EQ(list.getCellCount(1), 2);
    EXPECT_EQ(list.getCellCount(7), 0);
    EXPECT_EQ(list.getCells(7), nullptr);

    // Empties the cell lists but keeps the drawings and their rows.
    list.ClearCellLists();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.getCellCount(1), 0);
}

// ---------------------------------------------------------------------------
// Changing rows

TEST(DrawingList, DescriptionChangesOnlyItsValueAndIsStoredOnOneLine)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\a.pdf"), 0, 4, 1);
    list.AddDrawing(QStringLiteral("C:\\b.pdf"), 0, 4, 1);
    std::vector<std::pair<int, QString>> changes;
    list.OnDescriptionChange = [&](int no, const QString& d, TObject*) { changes.emplace_back(no, d); };

    const QString before = list.Strings(0);
    // Row 1 is current at this point, so this changes a row other than the current one.
    list.setDescription(0, QStringLiteral("Level 2"));
    const QString after = list.Strings(0);
    EXPECT_EQ(valueOf(after, 31), QStringLiteral("Level 2"));
    QStringList b = before.split(u',');
    QStringList a = after.split(u',');
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        if (i != 32) { // value 31 is field 33 of the line (the key has two fields of its own)
            EXPECT_EQ(a[i], b[i]) << i;
        }
    }
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(0, QStringLiteral("Level 2")));

    // Storing the same description again must not raise the change event a second time.
    list.setDescription(0, QStringLiteral("Level 2"));
    EXPECT_EQ(changes.size(), 1u);

    // Commas and line breaks would split the entry.
    list.setDescription(1, QStringLiteral("North, east\r\nwing"));
    EXPECT_EQ(list.getDescription(1), QStringLiteral("North  east  wing"));
    EXPECT_EQ(list.Strings(1).split(u',').size(), 45);

    // The current drawing keeps the new description through later rewrites.
    EXPECT_EQ(list.DrawingNo(), 1);
    // Rewrites the whole row from the current values. If setDescription had changed just the
    // stored line, this would bring the old description back.
    list.setZoom(2);
    EXPECT_EQ(list.getDescription(1), QStringLiteral("North  east  wing"));
    EXPECT_THROW(list.setDescription(9, QStringLiteral("x")), platform::StringListError);
}

TEST(DrawingList, KeysOfAnyRowCanBeChanged)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\P\\a.pdf"), 1, 4, 1);
    list.AddDrawing(QStringLiteral("C:\\Q\\b.pdf"), 1, 4, 1);

    list.setPage(0, 7);
    list.setPath(0, 1);
    EXPECT_TRUE(list.Strings(0).startsWith(QStringLiteral("a.pdf,7,1=0,200,")));
    // The folder in the given path is dropped and the row keeps its own, index 1, so the full name
    // still begins with the old folder.
    list.setDrawingFileName(1, QStringLiteral("D:\\x\\renamed.pdf"));
    EXPECT_TRUE(list.Strings(1).startsWith(QStringLiteral("renamed.pdf,1,1=1,200,")));
    EXPECT_EQ(list.FileName(), QStringLiteral("C:\\Q\\renamed.pdf"));

    list.setPage(1, 4);
    EXPECT_EQ(list.Page(), 4);

    // Acts on the current drawing and replaces name, page, folder and viewer type together. The
    // new folder is added to the pool as index 2, and the viewer type is stored as its number in
    // value 27.
    list.ReplaceDrawingFileInfo(QStringLiteral("E:\\R\\c.dwg"), 0, tv_CAD);
    EXPECT_TRUE(list.Strings(1).startsWith(QStringLiteral("c.dwg,0,2=1,")));
    EXPECT_EQ(list.PathList()[2], QStringLiteral("E:\\R\\"));
    EXPECT_EQ(list.FileName(), QStringLiteral("E:\\R\\c.dwg"));
    EXPECT_EQ(list.ViewerType(), tv_CAD);
    EXPECT_EQ(valueOf(list.Strings(1), 27), QStringLiteral("3"));
}

TEST(DrawingList, UpdateDrawingPathsMovesFilesAndFolders)
{
    TQMRDrawingListOS list;
    list.UpdateDrawingPaths(QStringLiteral("C:\\x.pdf"), 0, 2); // nothing on an empty list
    EXPECT_EQ(list.PathCount(), 0);

    list.AddDrawing(QStringLiteral("C:\\P\\a.pdf"), 1, 4, 1);
    list.AddDrawing(QStringLiteral("C:\\Q\\b.pdf"), 1, 4, 1);

    // Mode 0 changes the current drawing alone: it takes the new name and page and moves to the
    // folder at index 0, which is already in the pool.
    list.UpdateDrawingPaths(QStringLiteral("C:\\P\\z.pdf"), 5, 0);
    EXPECT_TRUE(list.Strings(1).startsWith(QStringLiteral("z.pdf,5,0=1,")));
    EXPECT_EQ(list.FileName(), QStringLiteral("C:\\P\\z.pdf"));

    // Mode 1 replaces the folder text in the pool. Both drawings refer to index 0, so both move,
    // although no key of theirs needs to change.
    list.UpdateDrawingPaths(QStringLiteral("/mnt/plans/z.pdf"), 5, 1);
    EXPECT_EQ(list.PathList()[0], QStringLiteral("/mnt/plans/"));
    EXPECT_EQ(list.getDrawingAndPath(0), QStringLiteral("/mnt/plans/a.pdf"));
    EXPECT_EQ(list.FileName(), QStringLiteral("/mnt/plans/z.pdf"));

    // Mode 2 puts all drawings into the given folder and reduces the pool to that one. The file
    // name in the argument is not used; each drawing keeps its own.
    list.UpdateDrawingPaths(QStringLiteral("/srv/all/any.pdf"), 0, 2);
    EXPECT_EQ(list.PathData(), QStringLiteral("/srv/all/\r\n"));
    EXPECT_EQ(list.getDrawingAndPath(0), QStringLiteral("/srv/all/a.pdf"));
    EXPECT_EQ(list.getDrawingAndPath(1), QStringLiteral("/srv/all/z.pdf"));
    EXPECT_EQ(list.FileName(), QStringLiteral("/srv/all/z.pdf"));
}

TEST(DrawingList, XRefSearchFoldersAreKeptPerRow)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\a.dwg"), 0, 4, 1);
    list.AddDrawing(QStringLiteral("C:\\b.dwg"), 0, 4, 1);
    list.setXRefSearchPaths(0, QStringLiteral("C:\\A;C:\\B"));
    list.setXRefSearchPaths(1, QStringLiteral("C:\\A"));
    list.setXRefSearchPaths(5, QStringLiteral("ignored"));
    // Several folders come back as lines that each end with a line break, while a single one comes
    // back without any.
    EXPECT_EQ(list.getXRefSearchPaths(0), QStringLiteral("C:\\A\r\nC:\\B\r\n"));
    EXPECT_EQ(list.getXRefSearchPaths(1), QStringLiteral("C:\\A"));
    EXPECT_EQ(list.getXRefSearchPaths(5), QString());

    // What the getter hands back can be stored again unchanged.
    const struct {
        const char* given;
        const char* read;
    } cases[] = {
        {"C:\\A;C:\\B", "C:\\A\r\nC:\\B\r\n"},
        {"C:\\A\r\nC:\\B\r\n", "C:\\A\r\nC:\\B\r\n"},
        {"C:\\A\n\n;C:\\B;", "C:\\A\r\nC:\\B\r\n"},
        {"C:\\A\r\n", "C:\\A"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        list.setXRefSearchPaths(0, QString::fromUtf8(c.given));
        EXPECT_EQ(list.getXRefSearchPaths(0), QString::fromUtf8(c.read));
        list.setXRefSearchPaths(0, list.getXRefSearchPaths(0));
        EXPECT_EQ(list.getXRefSearchPaths(0), QString::fromUtf8(c.read));
    }
}

TEST(DrawingList, CopyAndEmpty)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("C:\\P\\a.pdf"), 0, 4, 1);
    list.setDrawingComments(0, QStringLiteral("note\r\n"));
    list.getCells(0)->newCellInfo(QStringLiteral("A1"));
    list.AddDrawing(QStringLiteral("C:\\Q\\b.pdf"), 0, 4, 1);

    TQMRDrawingListOS copy;
    // Gives the target a row and a folder of its own, to show that copying replaces the old
    // contents instead of adding to them.
    copy.AddDrawing(QStringLiteral("C:\\old.pdf"), 0, 4, 1);
    list.CopyDrawingInfo(copy);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.PathData(), list.PathData());
    EXPECT_EQ(copy.Strings(0), list.Strings(0));
    EXPECT_EQ(copy.Strings(1), list.Strings(1));
    // Entries and folders are copied, but comments and cells are not, although the source has both
    // in row 0.
    EXPECT_EQ(copy.getDrawingComments(0), QString());
    EXPECT_EQ(copy.getCellCount(0), 0);

    // Clearing the target before reading the source would lose everything here, since both are the
    // same list.
    list.CopyDrawingInfo(list); // copying onto itself leaves it as it is
    EXPECT_EQ(list.Count(), 2);

    list.Empty();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.PathCount(), 0);
    EXPECT_EQ(list.LastDrawingIndex(), -1);
    EXPECT_EQ(list.DrawingNo(), -1);
    EXPECT_EQ(list.FileName(), QStringLiteral("(None)"));
    list.AddDrawing(QStringLiteral("C:\\n.pdf"), 0, 4, 1);
    // Emptying also restarts the numbering, so the next drawing gets number 0 again.
    EXPECT_EQ(valueOf(list.Strings(0), 1), QStringLiteral("0"));
}

TEST(DrawingList, ARemovedCurrentDrawingIsNeverWrittenIntoALaterRow)
{
    TQMRDrawingListOS list;
    list.AddDrawing(QStringLiteral("/p/a.pdf"), 0, 4, 1);
    list.AddDrawing(QStringLiteral("/p/b.pdf"), 0, 4, 1); // b is current
    // Removes the row of the current drawing, after which no drawing is current.
    list.SetDrawingCount(1);
    EXPECT_EQ(list.DrawingNo(), -1);
    list.SetDrawingCount(2);
    // With nothing current this must not write anywhere. Row 1 exists again but is a different,
    // empty row, and the old values of b.pdf would otherwise end up in it.
    list.setZoom(3);
    EXPECT_EQ(list.Strings(1), QString());
    EXPECT_EQ(list.getDrawingFileName(0), QStringLiteral("a.pdf"));
}

// The lookups of the list against plain scans of its stored lines, after
// every step of a random sequence of edits: adds, hide and show, renames,
// page and folder changes, reloads of a drawing text, removal of the last row, emptying and reloading the whole list.
TEST(DrawingList, LookupsFollowEveryEditAsAPlainScanFindsThem)
{
    // What one stored line says about its drawing. The separate flag for the number keeps a line
    // without a readable number from being taken for drawing number 0.
    struct Scanned {
        QString name;
        int page = 0;
        int path = -1;
        bool hidden = false;
        bool hasNumber = false;
        int number = 0;
    };
    const auto scan = [](const TQMRDrawingListOS& list) {
        std::vector<Scanned> rows;
        for (int i = 0; i < list.Count(); ++i) {
            Scanned r;
            QString rest;
            // The key is split by the program's own parser, so this test covers the lookups and
            // their upkeep, not the parsing of keys.
            ParseDrawingKey(list.Strings(i), r.name, rest, r.page, r.path);
            const QStringList values = rest.split(u',');
            // Index 28 is value 29 of the entry, the hidden flag; lines too short to have it count
            // as visible.
            r.hidden = values.value(28) == QLatin1String("1");
            r.hasNumber = !list.Strings(i).isEmpty() && platform::TryStrToInt(values.value(0), r.number);
            rows.push_back(r);
        }
        return rows;
    };
    const auto check = [&](const TQMRDrawingListOS& list, int step) {
        const std::vector<Scanned> rows = scan(list);
        const int n = static_cast<int>(rows.size());
        int visible = 0;
        for (int i = 0; i < n; ++i) {
            visible += rows[i].hidden ? 0 : 1;
            ASSERT_EQ(list.getHidden(i), rows[i].hidden) << "step " << step << " row " << i;
            // Keys may occur more than once in this test, and a lookup has to name the first such
            // row.
            int first = -1;
            for (int j = 0; j < n && first < 0; ++j)
                if (rows[j].name == rows[i].name && rows[j].page == rows[i].page && rows[j].path == rows[i].path)
                    first = j;
            ASSERT_EQ(list.IndexOf(rows[i].name, rows[i].page, rows[i].path), first) << "step " << step;
        }
        ASSERT_EQ(list.VisibleDrawingCount(), visible) << "step " << step;
        ASSERT_EQ(list.IndexOf(QStringLiteral("absent.pdf"), 0, -1), -1);
        // Starts below the first row and ends past the last, so that out-of-range numbers are
        // compared as well.
        for (int v = -1; v <= n + 1; ++v) {
            // The numbering as a walk over the rows defines it.
            int absolute = v;
            // The limit moves while the loop runs: each hidden row met pushes the result one
            // further, and the rows it moves over are tested too. With rows visible, hidden,
            // visible, number 1 becomes 2.
            for (int i = 0; i <= absolute && i < n; ++i)
                if (rows[i].hidden)
                    ++absolute;
            ASSERT_EQ(list.VisibleToAbsolute(v), absolute) << "step " << step << " visible " << v;
            int back = v;
            // Here the limit stays at v, and each hidden row up to and including it takes one off
            // the result.
            for (int i = 0; v >= 0 && i <= v && i < n; ++i)
                if (rows[i].hidden)
                    --back;
            ASSERT_EQ(list.AbsoluteToVisible(v), back) << "step " << step << " absolute " << v;
            int byNumber = -1;
            for (int i = 0; i < n && byNumber < 0; ++i)
                if (rows[i].hasNumber && rows[i].number == v)
                    byNumber = i;
            ASSERT_EQ(list.IndexOfDrawingIndex(v), byNumber) << "step " << step;
        }
    };

    // A fixed seed makes a failing step repeatable from run to run.
    std::mt19937 random(18);
    // The argument must be greater than zero, as the remainder is taken by it. Steps on an empty
    // list therefore go straight to adding a drawing.
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Six names, three pages and three folder choices give just 54 keys, so 600 steps are bound to
    // bring up equal ones.
    const auto name = [&]() { return QStringLiteral("d%1.pdf").arg(pick(6)); };
    TQMRDrawingListOS list;
    list.AddPath(QStringLiteral("C:\\a\\"));
    list.AddPath(QStringLiteral("C:\\b\\"));
    for (int step = 0; step < 600; ++step) {
        const int n = list.Count();
        switch (n == 0 ? 0 : pick(10)) {
        case 0:
        case 1:
            // The last argument is -1, 0 or 1: no folder, or one of the two in the pool.
            list.AddDrawingEntry(name(), pick(3), 200, 200, 100, 100, pick(3) - 1);
            break;
        case 2: // hide or show through the current drawing
            list.setDrawingNo(pick(n));
            list.setHide(pick(2) == 1);
            break;
        case 3:
            list.setDrawingFileName(pick(n), name());
            break;
        case 4:
            list.setPage(pick(n), pick(3));
            break;
        case 5:
            list.setPath(pick(n), pick(3) - 1);
            break;
        case 6: // a drawing text loaded again: replaces its row or adds one
            list.LoadDrawingInfo_V3(list.getDrawingInfo(pick(n)));
            break;
        case 7:
            list.Delete(n - 1);
            break;
        case 8:
            // Writes the text of one row over another, which usually leaves two rows with the same
            // key and drawing number. The lookups then have to name the first of them, and still
            // do so after one is changed again.
            list.setDrawingInfo(pick(n), list.getDrawingInfo(pick(n)));
            break;
        default: { // emptied and reloaded from its texts
            // The texts and folders are taken out before the list is emptied, and the folders go
            // back in first so that the keys find theirs.
            std::vector<QString> texts;
            for (int i = 0; i < n; ++i)
                texts.push_back(list.getDrawingInfo(i));
            const QString paths = list.PathData();
            list.Empty();
            check(list, step);
            list.setPathData(paths);
            for (const QString& text : texts)
                list.AddDrawingString(text);
            break;
        }
        }
        check(list, step);
        // A failed assertion inside the lambda leaves only the lambda, so the loop has to be ended
        // here.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

namespace {

// The first row whose cell list holds a cell named ref, by reading every line.
int scanForCell(const TQMRDrawingListOS& list, const QString& ref, int& line)
{
    for (int i = 0; i < list.Count(); ++i)
        if (const TQMRCellListOS* cells = list.getCells(i))
            for (int k = 0; k < cells->Count(); ++k) {
                const QString& text = cells->Strings(k);
                const qsizetype eq = text.indexOf(u'=');
                // The name is the part before the first equals sign, compared without regard to
                // case; lines without one are not cells. Rows without a cell list are skipped
                // above.
                if (eq >= 0 && text.left(eq).compare(ref, Qt::CaseInsensitive) == 0) {
                    line = k;
                    return i;
                }
            }
    line = -1;
    return -1;
}

} // namespace

// FindDrawingNo answers from an index over every drawing's cells; after each
// edit of cells or drawings it names the row a scan of the lines names and
// leaves the lists as looking through them in order leaves them.
TEST(DrawingList, CellLookupAcrossDrawingsFollowsEveryEditAsAPlainScanFindsIt)
{
    std::mt19937 random(1818);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto ref = [&]() {
        const QString r = QStringLiteral("C%1").arg(pick(12));
        // Varies the case so that a lookup which told upper from lower case would fail here.
        return pick(2) ? r.toLower() : r;
    };
    TQMRDrawingListOS list;
    list.AddPath(QStringLiteral("C:\\a\\"));
    // Tries up to four random rows and returns null if none of them has a cell list; the step then
    // adds a drawing. The list belongs to its drawing, so the pointer is fetched anew in every
    // step and not used after rows are removed.
    const auto anyCells = [&]() -> TQMRCellListOS* {
        for (int tries = 0; tries < 4 && list.Count() > 0; ++tries)
            if (TQMRCellListOS* cells = list.getCells(pick(list.Count())))
                return cells;
        return nullptr;
    };
    for (int step = 0; step < 1500; ++step) {
        const int n = list.Count();
        TQMRCellListOS* cells = anyCells();
        // The rarer steps below make a second draw; when it fails, control falls to the last
        // branch and a single cell list is searched. Emptying everything thus happens in about one
        // step of 280, which lets the lists grow.
        const int op = n == 0 ? 0 : pick(14);
        if (op <= 1 || !cells) {
            list.AddDrawingEntry(QStringLiteral("d%1.pdf").arg(n), 0, 200, 200, 100, 100, 0);
        } else if (op <= 4) {
            cells->newCellInfo(ref());
        } else if (op == 5 && cells->Count() > 0) { // a cell renamed in its line
            const int k = pick(cells->Count());
            const QString line = cells->Strings(k);
            cells->setStrings(k, ref() + line.mid(line.indexOf(u'=')));
        } else if (op == 6 && cells->Count() > 0) {
            cells->Delete(pick(cells->Count()));
        } else if (op == 7) {
            // One more than the count is allowed, which inserts at the end.
            cells->Insert(pick(cells->Count() + 1), ref() + QStringLiteral("=inserted"));
        } else if (op == 8 && pick(4) == 0) {
            list.PurgePhantoms();
        } else if (op == 9 && pick(3) == 0) {
            cells->Clear();
        } else if (op == 10 && pick(3) == 0) {
            list.Delete(n - 1);
        } else if (op == 11 && cells->Count() > 0) {
            cells->setCellIndex(pick(cells->Count()));
        } else if (op == 12) { // a drawing text loaded into its row again
            const int row = pick(n);
            list.setDrawingInfo(row, list.getDrawingInfo(row));
        } else if (op == 13 && pick(20) == 0) {
            list.Empty();
            list.AddPath(QStringLiteral("C:\\a\\"));
        } else if (cells) {
            // Moves the position of one list on its own, so the lookup across drawings cannot rely
            // on positions it left behind earlier.
            cells->FindCellInfo(ref()); // one list looked through alone
        }
        for (int probe = 0; probe < 3; ++probe) {
            // The third name is never used for a cell, so in every step a failed search is checked
            // as well.
            const QString wanted = probe == 2 ? QStringLiteral("Absent1") : ref();
            int line = -1;
            const int expected = scanForCell(list, wanted, line);
            // Taken anew for each probe, because the previous search has already moved positions;
            // -2 marks a row without a cell list.
            std::vector<int> before;
            for (int i = 0; i < list.Count(); ++i)
                before.push_back(list.getCells(i) ? list.getCells(i)->CellIndex() : -2);
            ASSERT_EQ(list.FindDrawingNo(wanted), expected) << "step " << step << " " << wanted.toStdString();
            for (int i = 0; i < list.Count(); ++i) {
                const TQMRCellListOS* c = list.getCells(i);
                if (!c)
                    continue;
                // A search in order resets the lists before the hit to -1, leaves the hit on its
                // line and does not touch the later ones. With a hit in row 2 of four, rows 0 and
                // 1 are at -1 and row 3 keeps its position; without a hit all are at -1.
                const int want = (expected < 0 || i < expected) ? -1 : (i == expected ? line : before[i]);
                ASSERT_EQ(c->CellIndex(), want) << "step " << step << " row " << i;
            }
        }
    }
}
