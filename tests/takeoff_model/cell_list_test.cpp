/*
 * Checks a list of takeoff cells kept as text lines of the form "REF=field,field,...", each with
 * an optional point list. At most one entry is current: its line is unpacked into a record,
 * setters change the record and then rewrite that line, and index -1 means that nothing is
 * selected. The tests therefore compare the current line with the text made from the record, and
 * check that other lines stay as they were. They also follow the current index through inserts,
 * deletes and purges, and the reading of lines stored in an older version. The last test compares
 * lookup by reference with a plain scan over random edits.
 */
#include "takeoff_model/cell_list.h"

#include "common/test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Only eCellRefException is turned into text. Another exception type passes through and fails the
// test, and a call that throws nothing gives the marker text, so a comparison with the expected
// message fails readably.
template <typename F>
QString exceptionText(F f)
{
    try {
        f();
    } catch (const eCellRefException& e) {
        return e.Message();
    }
    return QStringLiteral("<no eCellRefException>");
}

std::vector<QString> names(const TQMRCustomCellList& list)
{
    std::vector<QString> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Names(i));
    return out;
}

std::vector<QString> lines(const TQMRCustomCellList& list)
{
    std::vector<QString> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

// A cell named `ref` with the given takeoff kind and one point.
void addCell(TQMRCustomCellList& list, const QString& ref, TTabletAction kind, TColor color = 255)
{
    // newCellInfo makes the new entry current, so it has to come first: the setters below then
    // write to this cell and not to the one before it. Count() already includes the new cell, so
    // the first cell's point is (1, 1) and the second's (2, 1).
    list.newCellInfo(ref);
    list.setTabletAction(kind);
    list.setLineColor(color);
    list.pointlist()->AddPoint(daPoint, {static_cast<double>(list.Count()), 1});
}

} // namespace

TEST(CellList, StartsEmptyWithNoCurrentEntry)
{
    TQMRCellListOS list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CellIndex(), -1);
    EXPECT_EQ(list.Version(), 4);
    EXPECT_EQ(list.CellString(), QString());
    // A setter without a current entry changes the record only.
    list.setLineColor(99);
    EXPECT_EQ(list.LineColor(), 99);
    list.Add(QStringLiteral("A1=0,0,0,0,255,2,0,0,4,0,,0,2"));
    // Add appends a line without selecting it. The colour 77 therefore reaches the record only,
    // and the fifth field of the line stays 255.
    list.setLineColor(77);
    EXPECT_EQ(list.Strings(0), QStringLiteral("A1=0,0,0,0,255,2,0,0,4,0,,0,2"));
}

TEST(CellList, NewCellInheritsTheCurrentValuesWithoutTakeoffKind)
{
    TQMRCellListOS list;
    addCell(list, QStringLiteral("B2"), taCount, 255);
    list.setScaleInfo(2, QStringLiteral("1:100"), 100);
    list.newCellInfo(QStringLiteral("C3"));
    EXPECT_EQ(names(list), (std::vector<QString>{"B2", "C3"}));
    EXPECT_EQ(list.CellIndex(), 1);
    EXPECT_EQ(list.CellRef(), QStringLiteral("C3"));
    EXPECT_EQ(list.LineColor(), 255);
    EXPECT_EQ(list.TabletAction(), taNone);
    EXPECT_EQ(list.Scale(), QStringLiteral("1:100"));
    EXPECT_EQ(list.Units(), 2);
    ASSERT_NE(list.pointlist(), nullptr);
    EXPECT_EQ(list.pointlist()->Count(), 0);
    // The list's point list is the very object stored with the current entry, not a copy, so
    // points added through it belong to that entry.
    EXPECT_EQ(list.pointlist(), list.Objects(1));
    EXPECT_EQ(list.Strings(1), list.CellInfo().MakeCellInfoString(4));
}

TEST(CellList, FindCellInfoSelectsByNameIgnoringCase)
{
    TQMRCellListOS list;
    addCell(list, QStringLiteral("A1"), taCount, 1);
    addCell(list, QStringLiteral("B7"), taArea, 2);
    addCell(list, QStringLiteral("C9"), taContLine, 3);
    EXPECT_EQ(list.FindCellInfo(QStringLiteral("b7")), 1);
    EXPECT_EQ(list.CellIndex(), 1);
    EXPECT_EQ(list.LineColor(), 2);
    EXPECT_EQ(list.pointlist(), list.Objects(1));
    // A failed search also drops the selection. The setters that follow cannot then write into the
    // entry found by an earlier search.
    EXPECT_EQ(list.FindCellInfo(QStringLiteral("Z1")), -1);
    EXPECT_EQ(list.CellIndex(), -1);
    // With no current entry the setters leave every line alone.
    const auto before = lines(list);
    list.setLineColor(12345);
    list.setScale(QStringLiteral("1:1"));
    EXPECT_EQ(lines(list), before);
}

TEST(CellList, SettersRewriteExactlyTheCurrentLine)
{
    TQMRCellList list;
    addCell(list, QStringLiteral("A1"), taCount, 1);
    addCell(list, QStringLiteral("A2"), taCount, 2);
    list.setCellIndex(0);
    // Building the cells has already gone through the setters, so the flag is cleared here. Its
    // later value then depends only on the calls below.
    list.setStyleModified(false);
    const auto before = lines(list);

    list.setLineColor(1); // same value: nothing written
    EXPECT_EQ(lines(list), before);
    EXPECT_FALSE(list.StyleModified());

    list.setLineColor(0xFF00);
    EXPECT_TRUE(list.StyleModified());
    EXPECT_EQ(list.Strings(1), before[1]);
    EXPECT_EQ(list.Strings(0), list.CellInfo().MakeCellInfoString(4));
    // Colours are stored in decimal: 0xFF00 is 65280.
    EXPECT_TRUE(list.Strings(0).contains(QStringLiteral(",65280,")));

    // Each setter leaves line == record.
    list.setFactor(0.5);
    list.setScale(QStringLiteral("1,2"));
    list.setRounding(2);
    list.setUnits(3);
    list.setRoundUp(true);
    list.setDrawingIndex(4);
    list.setMinX(5);
    list.setStyleInfo(9, 7, platform::psDot, 4, kxpsCircle);
    EXPECT_EQ(list.Strings(0), list.CellInfo().MakeCellInfoString(4));
    // The comma separates fields in the line, so a comma inside the scale is replaced by a space.
    // Kept as it was, "1,2" would shift every field after the scale by one.
    EXPECT_EQ(list.Scale(), QStringLiteral("1 2"));
    EXPECT_EQ(list.Strings(1), before[1]);

    // The digitizer list writes DrawingIndex only for a cell with a reference.
    list.setCellRef(QString());
    list.setDrawingIndex(8);
    // The value is still the 4 set above: without a reference the call with 8 is ignored, even in
    // the record.
    EXPECT_EQ(list.DrawingIndex(), 4);
}

TEST(CellList, OnScreenSetters)
{
    TQMRCellListOS list;
    addCell(list, QStringLiteral("A1"), taArea);
    list.setZoomInfo(10, 20, 2.5);
    list.setSnapInfo(45, 5, true);
    list.setCADInfo(false, true, QStringLiteral("0110"));
    list.setLayerVisible(9, false);
    list.setPDFConverted(false);
    EXPECT_EQ(list.Strings(0), list.CellInfo().MakeCellInfoString(4));
    // A second record reads the line back, which shows that the values are in the text and not
    // just in the list's own record.
    TQMRCellInfoOS back(1);
    back.ExtractFromString(4, list.Strings(0));
    EXPECT_EQ(back.ZoomOrigin(), TPoint(10, 20));
    EXPECT_EQ(back.Zoom(), 2.5);
    EXPECT_EQ(back.SnapAngle(), 45);
    EXPECT_TRUE(back.SnapObject());
    EXPECT_FALSE(back.ShowColors());
    // "0110" is padded with visible flags to 16 characters, and then layer 9, counted from 0, is
    // switched off: 0110 11111 0 111111.
    EXPECT_EQ(back.LayersVisible(), QStringLiteral("0110111110111111"));
    EXPECT_FALSE(back.PDFConverted());
    EXPECT_FALSE(list.IsEmpty());
}

TEST(CellList, DeleteAndClearKeepTheCurrentIndexOnItsCell)
{
    struct Case {
        int current;
        int deleted;
        int expectedIndex;
    };
    // Deleting the current cell selects nothing rather than a neighbour. Deleting before it moves
    // the index down by one (2 becomes 1), and deleting after it changes nothing. With no
    // selection the index stays -1.
    const Case cases[] = {{2, 2, -1}, {2, 0, 1}, {2, 3, 2}, {0, 0, -1}, {-1, 1, -1}};
    for (const Case& c : cases) {
        TQMRCellListOS list;
        for (const char* ref : {"A1", "A2", "A3", "A4"})
            addCell(list, QString::fromLatin1(ref), taCount);
        list.setCellIndex(c.current);
        // The name is taken before the delete, because afterwards the same index may belong to
        // another cell.
        const QString currentName = c.current >= 0 ? list.Names(c.current) : QString();
        list.Delete(c.deleted);
        EXPECT_EQ(list.CellIndex(), c.expectedIndex) << c.current << "/" << c.deleted;
        if (c.expectedIndex >= 0) {
            EXPECT_EQ(list.Names(list.CellIndex()), currentName);
            EXPECT_EQ(list.pointlist(), list.Objects(list.CellIndex()));
        }
        // A setter now never writes another cell's line.
        const auto before = lines(list);
        // When the delete has cleared the selection, the index is -1 and the loop below compares
        // every remaining line.
        list.setLineColor(0x123456);
        for (int i = 0; i < list.Count(); ++i) {
            if (i != list.CellIndex()) {
                EXPECT_EQ(list.Strings(i), before[static_cast<size_t>(i)]);
            }
        }
    }

    TQMRCellListOS list;
    addCell(list, QStringLiteral("A1"), taCount);
    list.Add(QStringLiteral("A2=0,0,0,0,255,2,0,0,4,0,,0,2")); // an entry without points
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CellIndex(), -1);
    EXPECT_EQ(list.pointlist(), nullptr);
}

TEST(CellList, InsertKeepsTheCurrentCellCurrent)
{
    TQMRCellListOS list;
    addCell(list, QStringLiteral("A1"), taCount);
    addCell(list, QStringLiteral("A2"), taCount);
    list.setCellIndex(1);
    list.Insert(0, QStringLiteral("Z0=0,0,0,0,255,2,0,0,4,0,,0,2"));
    // The insert at 0 pushes A2 from 1 to 2, and the index has to follow. If it stayed at 1, the
    // colour set below would go into A1's line.
    EXPECT_EQ(list.CellIndex(), 2);
    EXPECT_EQ(list.Names(list.CellIndex()), QStringLiteral("A2"));
    list.setLineColor(7);
    EXPECT_EQ(list.Strings(0), QStringLiteral("Z0=0,0,0,0,255,2,0,0,4,0,,0,2"));
}

TEST(CellList, ExceptionTexts)
{
    TQMRCellListOS list;
    addCell(list, QStringLiteral("A1"), taCount);
    EXPECT_EQ(exceptionText([&] { list.Delete(-2); }), QStringLiteral("Invalid Cell List index: -2"));
    EXPECT_EQ(exceptionText([&] { list.Delete(1); }), QStringLiteral("Invalid Cell List index: 1"));
    EXPECT_EQ(exceptionText([&] { list.setCellIndex(5); }), QStringLiteral("Invalid Cell List index: 5"));
    EXPECT_EQ(exceptionText([&] { list.setCellIndex(-3); }), QStringLiteral("Invalid Cell List index: -3"));
    // Copying a cell within one list is refused before anything is added, as the count at the end
    // of this test shows.
    EXPECT_EQ(exceptionText([&] { list.AddCell(list, QStringLiteral("B1")); }),
              QStringLiteral("Can not addCell within the same TQMRCustomCellList"));
    // Index -1 is reported by the string list's own exception type, not by the "Invalid Cell List
    // index" text that -2 and 1 give.
    EXPECT_THROW(list.Delete(-1), platform::StringListError);
    list.setCellIndex(-1);
    EXPECT_EQ(exceptionText([&] { list.extractCellInfo(); }), QStringLiteral("Sheet List entry does not exist"));
    EXPECT_EQ(list.Count(), 1);
}

TEST(CellList, PurgePhantoms)
{
    TQMRCellListOS list;
    addCell(list, QStringLiteral("A1"), taCount, 1);
    addCell(list, QStringLiteral("**"), taArea, 2);
    addCell(list, QStringLiteral("A3"), taNone, 3);
    addCell(list, QStringLiteral("A4"), taArea, 4);
    list.setCellIndex(3);
    // Two kinds of entry go: the one named "**" and the one whose takeoff kind is taNone. Both
    // stand before the current A4, so its index drops from 3 to 1 while its record and point list
    // stay attached.
    list.PurgePhantoms();
    EXPECT_EQ(names(list), (std::vector<QString>{"A1", "A4"}));
    EXPECT_EQ(list.CellIndex(), 1);
    EXPECT_EQ(list.LineColor(), 4);
    EXPECT_EQ(list.pointlist(), list.Objects(1));
}

TEST(CellList, AddCellCopiesValuesAndPointsFromAnotherList)
{
    TQMRCellListOS source;
    addCell(source, QStringLiteral("A1"), taArea, 0xAB);
    source.pointlist()->AddPoint(daLine, {5, 6});
    source.setScaleInfo(2, QStringLiteral("1:50"), 50);

    TQMRCellListOS target;
    addCell(target, QStringLiteral("X1"), taCount);
    // The values come from the source's current cell, and the new entry B2 becomes current in the
    // target.
    target.AddCell(source, QStringLiteral("B2"));
    EXPECT_EQ(names(target), (std::vector<QString>{"X1", "B2"}));
    EXPECT_EQ(target.CellIndex(), 1);
    EXPECT_EQ(target.LineColor(), 0xAB);
    EXPECT_EQ(target.TabletAction(), taArea);
    EXPECT_EQ(target.Scale(), QStringLiteral("1:50"));
    EXPECT_EQ(target.Strings(1), target.CellInfo().MakeCellInfoString(4));
    ASSERT_NE(target.pointlist(), nullptr);
    // The points are copied into a separate object. Each list keeps its own, so editing the points
    // of one cell leaves the other alone.
    EXPECT_NE(target.pointlist(), source.pointlist());
    EXPECT_EQ(target.pointlist(), target.Objects(1));
    EXPECT_EQ(target.pointlist()->Text(), source.pointlist()->Text());
    EXPECT_EQ(source.CellRef(), QStringLiteral("A1"));
}

TEST(CellList, AssignAndCellInfoCopyIntoTheCurrentCellOnly)
{
    TQMRCellListOS source;
    addCell(source, QStringLiteral("S1"), taArea, 0x11);

    TQMRCellListOS target;
    addCell(target, QStringLiteral("T1"), taCount, 0x22);
    addCell(target, QStringLiteral("T2"), taCount, 0x33);
    target.setCellIndex(0);
    const QString second = target.Strings(1);
    // Assign overwrites the current entry and appends nothing: the count stays 2, and T2's line is
    // compared with the copy taken above.
    target.Assign(source);
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(target.LineColor(), 0x11);
    EXPECT_EQ(target.Strings(0), target.CellInfo().MakeCellInfoString(4));
    EXPECT_EQ(target.Strings(1), second);
    EXPECT_EQ(target.pointlist(), target.Objects(0));
    EXPECT_EQ(target.pointlist()->Text(), source.pointlist()->Text());

    // With no current entry only the values are copied; no point list is made.
    target.setCellIndex(-1);
    TQMRPointList* before = target.pointlist();
    TQMRCellInfoOS standAlone(1);
    standAlone.setLineColor(0x44);
    target.setCellInfo(standAlone);
    EXPECT_EQ(target.LineColor(), 0x44);
    EXPECT_EQ(target.pointlist(), before);
    EXPECT_EQ(target.Strings(1), second);
}

TEST(CellList, PointListSetterHandsTheListToTheEntry)
{
    TQMRCellListOS list;
    addCell(list, QStringLiteral("A1"), taCount);
    auto fresh = std::make_unique<TQMREditPointList>();
    fresh->AddPoint(daMove, {1, 1});
    // The address is read before the move, since the unique_ptr is null afterwards. It serves only
    // to check that the entry holds this same object.
    TQMRPointList* raw = fresh.get();
    list.setpointlist(std::move(fresh));
    EXPECT_EQ(list.pointlist(), raw);
    EXPECT_EQ(list.Objects(0), raw);
    list.setCellIndex(-1);
    list.setpointlist(std::make_unique<TQMREditPointList>()); // no entry: not kept
    EXPECT_EQ(list.Objects(0), raw);
}

TEST(CellList, CellStringAndUpdateMinMax)
{
    TQMRCellListOS list;
    addCell(list, QStringLiteral("A1"), taArea);
    // addCell left a point at (1, 1). It is removed so that the extremes come from the two points
    // below.
    list.pointlist()->Clear();
    list.pointlist()->AddPoint(daMove, {10, 20});
    list.pointlist()->AddPoint(daLine, {30, 5});
    // The box is taken over all points, axis by axis: the smallest x comes from the first point
    // and the smallest y from the second. The line stores it as MinX, MaxX, MinY, MaxY.
    list.updateMinMax();
    EXPECT_EQ(list.MinX(), 10);
    EXPECT_EQ(list.MinY(), 5);
    EXPECT_EQ(list.MaxX(), 30);
    EXPECT_EQ(list.MaxY(), 20);
    EXPECT_TRUE(list.CellString().startsWith(QStringLiteral("A1=10,30,5,20,")));

    // The whole line is taken over, reference included. The fifth field is the line colour (9) and
    // the twelfth the factor (8).
    list.setCellString(QStringLiteral("Q5=1,2,3,4,9,5,0,0,4,0,1:8,8,2"));
    EXPECT_EQ(list.CellRef(), QStringLiteral("Q5"));
    EXPECT_EQ(list.LineColor(), 9);
    EXPECT_EQ(list.Factor(), 8.0);
}

TEST(CellList, OlderVersionsAreReadWithTheListVersion)
{
    TQMRCellListOS list;
    list.setVersion(1);
    // The ninth field is the fill code. The list was set to version 1 before the entry is read, so
    // code 0 is translated to 52 on selection.
    list.AddObject(QStringLiteral("A1=0,0,0,0,255,2,0,0,0,0,,0,2"), std::make_unique<TQMREditPointList>());
    list.setCellIndex(0);
    EXPECT_EQ(list.FillStyle(), 52);
    list.setLineWidth(3); // rewritten in the current form
    TQMRCellInfoOS back(1);
    back.ExtractFromString(4, list.Strings(0));
    EXPECT_EQ(back.FillStyle(), 52);
    EXPECT_EQ(back.CellInfoVersion(), 4);
    // Selecting the rewritten entry again does not migrate its fill twice.
    list.setCellIndex(-1);
    list.setCellIndex(0);
    EXPECT_EQ(list.FillStyle(), 52);
}

// Checks that an entry of a version 1 list has its fill code translated once, from 9 to 8, however
// often it is rewritten and selected. The list as a whole stays at version 1 while rewritten lines
// are in the current form, so the form has to be known for each entry.
template <class List> void checkOldFillCodeMigratesOnce()
{
    List list;
    list.setVersion(1);
    list.AddObject(QStringLiteral("A1=0,0,0,0,255,2,0,0,9,0,,0,2"), std::make_unique<TQMREditPointList>());
    list.AddObject(QStringLiteral("B2=0,0,0,0,255,2,0,0,9,0,,0,2"), std::make_unique<TQMREditPointList>());
    // Round 0 reads the old line. Rounds 1 and 2 read the line that UpdateCellString wrote, which
    // must give 8 again without another translation.
    for (int round = 0; round < 3; ++round) {
        list.setCellIndex(0);
        EXPECT_EQ(list.FillStyle(), 8) << "round " << round;
        list.UpdateCellString(); // rewritten in the current form
        list.setCellIndex(-1);
    }
    // A line given from outside is read with the list's version again.
    list.setStrings(0, QStringLiteral("A1=0,0,0,0,255,2,0,0,9,0,,0,2"));
    list.setCellIndex(0);
    EXPECT_EQ(list.FillStyle(), 8);
    // So is the untouched entry; a new cell keeps its default fill.
    list.setCellIndex(1);
    EXPECT_EQ(list.FillStyle(), 8);
    // The new cell is written in the current form although the list is at version 1, so its fill 5
    // has to come back as 5 after it is selected again.
    list.newCellInfo(QStringLiteral("C3"));
    list.setFillStyle(5);
    list.setCellIndex(-1);
    list.setCellIndex(2);
    EXPECT_EQ(list.FillStyle(), 5);
}

TEST(CellList, AnOldListMigratesAFillCodeOnceWhateverItsRewrites)
{
    checkOldFillCodeMigratesOnce<TQMRCellList>();
    checkOldFillCodeMigratesOnce<TQMRCellListOS>();
}

TEST(CellList, LayerFlagsBeyondTheStoredRangeAreRefused)
{
    // A layer index comes from stored text and viewers; it must never grow
    // the cell line without bound.
    TQMRCellListOS list;
    list.newCellInfo(QStringLiteral("A1"));
    // The limit itself is still accepted; the first refused index is one higher.
    list.setLayerVisible(MaxLayerFlagIndex, false);
    EXPECT_FALSE(list.getLayerVisible(MaxLayerFlagIndex));
    const QString before = list.Strings(0);
    // The values are the first one past the limit, a very large one, and the largest int, where
    // adding 1 to get a length would overflow.
    for (int bad : {MaxLayerFlagIndex + 1, 100000000, 2147483647}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(exceptionText([&] { list.setLayerVisible(bad, false); }),
                  QStringLiteral("Invalid layer index: %1 (layers 0 to 4095 can be stored).").arg(bad));
    }
    EXPECT_EQ(list.Strings(0), before);
}

// FindCellInfo against a plain scan of the lines after every step of a random
// sequence of edits: new cells, inserted and rewritten lines, renames through
// the record, removals, purges, reloads of the text and emptying.
TEST(CellList, FindCellInfoFollowsEveryEditAsAPlainScanFindsIt)
{
    const QStringList refs = {"A1", "a1", "B2", "b2", "C3", "**"};
    // The fixed seed repeats the same edits, so a failing step comes back on the next run.
    std::mt19937 random(18);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Swaps the part before the first '=' and keeps the fields. A line without '=' is kept whole
    // as the field part.
    const auto renamed = [](const QString& line, const QString& ref) {
        const qsizetype eq = line.indexOf(u'=');
        return ref + u'=' + (eq < 0 ? line : line.mid(eq + 1));
    };
    TQMRCellListOS list;
    for (int step = 0; step < 500; ++step) {
        const int n = list.Count();
        const QString ref = refs[pick(refs.size())];
        // An empty list can only grow: pick(0) would divide by zero, and the other edits need an
        // existing line. Otherwise 0 to 8 is drawn, with new cells twice as likely as each other
        // edit.
        switch (n == 0 ? 0 : pick(9)) {
        case 0:
        case 1:
            list.newCellInfo(ref);
            break;
        case 2:
            // n + 1 positions are allowed, so the line may also be appended. The references repeat
            // and differ in case, so duplicates come up often.
            list.Insert(pick(n + 1), renamed(list.Strings(pick(n)), ref));
            break;
        case 3:
            list.setStrings(pick(n), renamed(list.Strings(pick(n)), ref));
            break;
        case 4: // renamed through the record
            list.setCellIndex(pick(n));
            // The reference changes in the record first and reaches the line only with
            // UpdateCellString. The lookup must notice a rename that arrives this way.
            list.CellInfo().setCellRef(ref);
            list.UpdateCellString();
            break;
        case 5:
            list.Delete(pick(n));
            break;
        case 6:
            list.PurgePhantoms();
            break;
        case 7:
            list.setText(list.Text());
            break;
        default:
            if (pick(4) == 0)
                list.Clear();
            break;
        }
        // "zz" is never given to a cell, so a miss is tested in every step, next to references
        // that may have been present earlier and are now gone.
        for (const QString& wanted : refs + QStringList{"zz", ""}) {
            // Among duplicates the lowest index counts, and case is ignored.
            int first = -1;
            for (int i = 0; i < list.Count() && first < 0; ++i) {
                const QString& line = list.Strings(i);
                const qsizetype eq = line.indexOf(u'=');
                if (QString::compare(eq < 0 ? QString() : line.left(eq), wanted, Qt::CaseInsensitive) == 0)
                    first = i;
            }
            // A successful search selects the entry and a miss clears the selection, so every
            // probe moves the current index as well.
            ASSERT_EQ(list.FindCellInfo(wanted), first) << "step " << step << " ref " << wanted.toStdString();
            ASSERT_EQ(list.CellIndex(), first);
        }
    }
}
