/*
 * Feeds drawing-data texts to a minimal draw list and checks what lands in the cell lists of its
 * drawings, and what the list writes back. A text is a run of lines whose first number is the
 * kind: 0 for job and location, 1 for a block with units, scale, factor and version, 2 for a cell,
 * 3 for a point of the cell before it. Load clears the cells and keeps the references in the text,
 * while Append files the cell under the caller's reference. Field 27 of a cell line chooses the
 * drawing, or the file name and page in texts older than version 2. Bad lines raise
 * eDrawListException, while cells without a usable drawing go to the message handler and to
 * SkippedCells.
 */
#include "takeoff_model/draw_list.h"
#include "tests/takeoff_model/stub_draw_list.h"

#include "common/test_support.h"
#include "common/qstring_printer.h"
#include "takeoff_model/drawing_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A draw list that does nothing but keep its own drawing list: enough to write
// and read drawing-data texts.
class TextDrawList : public StubDrawList {
public:
    // The list must exist before drawings() is called, because that dereferences it. The qualified
    // name shows that a virtual call made in a constructor runs this class's own version.
    TextDrawList() { TextDrawList::CreateCellList(); }

    // The cast is unchecked. It holds because CreateCellList, the place where this class sets its
    // list, creates a TQMRDrawingListOS.
    TQMRDrawingListOS& drawings() const { return static_cast<TQMRDrawingListOS&>(*DrawingList()); }

    bool RoundUp() const override { return false; }
    void setRoundUp(bool) override {}
    void CreateCellList() override { setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>()); }
    QString ExtDrawingName(const QString&) override { return QString(); }
};

// One call of the message handler, kept so that a test can compare its arguments after the parse
// has ended.
struct Message {
    QString caption;
    QString text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
};

// A cell-info string in the current form with the given reference, drawing
// number (field 27) and fill code.
QString cellLine(const QString& ref, int drawingNo, int fill = 4)
{
    // Fields are counted from 1 after the equals sign: the fill code is field 9, the scale 1:100
    // is field 11, the drawing number is field 27 and the closing 4 is the version. Code that
    // splits the line at its commas finds the drawing number at index 26.
    return ref + QStringLiteral("=100,300,200,400,255,5,1,0,") + QString::number(fill)
           + QStringLiteral(",0,1:100,2.5,2,RFU,,,-1.000,,,,,,0,,0,0,") + QString::number(drawingNo)
           + QStringLiteral(",1,,1,3,1,80,,0,0,0,1,0,0,,0,4");
}

// A cell-info string of the form older than version 2: the drawing's full
// file name in field 14 and the page after ten more fields.
QString oldCellLine(const QString& ref, const QString& file, const QString& page, int fill = 5)
{
    // The letters a to j fill fields 15 to 24, which puts the page in field 25. There is no
    // drawing number in this form, so the reader has to find the drawing by file name and page.
    return ref + QStringLiteral("=100,300,200,400,255,5,1,0,") + QString::number(fill)
           + QStringLiteral(",0,1:100,2.5,2,") + file + QStringLiteral(",a,b,c,d,e,f,g,h,i,j,") + page;
}

// Joins the lines with CR LF, the last one included. That final line ending is not counted as a
// further line in error messages, and an empty string in the list becomes an empty line.
QString text(const std::vector<QString>& lines)
{
    QString t;
    for (const QString& l : lines)
        t += l + QStringLiteral("\r\n");
    return t;
}

// Converting to QStringList lets one EXPECT_EQ compare number, order and content together.
QStringList linesOf(const platform::StringList& list)
{
    return list.toQStringList();
}

// Returns the message of the exception f raises. When nothing is raised the placeholder text makes
// the comparison fail readably, and exceptions of another type pass through to the test framework.
template <typename F>
QString drawListError(F f)
{
    try {
        f();
    } catch (const eDrawListException& e) {
        return e.Message();
    }
    return QStringLiteral("<no eDrawListException>");
}

// A project of two drawings in C:\Plans\ (A1.tif and A2.tif, page 1); the
// draw list's messages are collected.
class DrawingTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The second argument is the page and the third the version of the drawing's cell list.
        // Version 4 matches the current cell-line form, so entries are read without migration.
        dl.drawings().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        dl.drawings().AddDrawing(QStringLiteral("C:\\Plans\\A2.tif"), 1, 4, 1);
        dl.setOnMessageEvent([this](const QString& c, const QString& t, TMsgDlgType ty, TMsgDlgButtons b, int,
                                    TMsgDlgBtn, int& r, TObject*) {
            messages.push_back({c, t, ty, b});
            // The handler has to supply an answer through r, as a user pressing OK would.
            r = mrOk;
        });
    }

    // Dereferences what getCells returns, so the drawing must have a cell list. A row made by
    // SetDrawingCount alone has none.
    TQMRCellListOS& cellsOf(int drawing) const { return *dl.drawings().getCells(drawing); }

    // Cell B7 on drawing 1 with three points, current.
    void addMeasuredCell()
    {
        // The order matters: celllist() belongs to the current drawing and pointlist() to the
        // current cell, so the drawing is chosen first, then the cell is added and selected, and
        // the points come last.
        dl.drawings().setDrawingNo(1);
        TQMRCustomCellList& cells = *dl.drawings().celllist();
        cells.AddObject(cellLine(QStringLiteral("B7"), 1), std::make_unique<TQMREditPointList>());
        cells.setCellIndex(cells.Count() - 1);
        cells.pointlist()->AddPoint(daMove, {100, 200});
        // The fraction in 300.25 lets the writing test see three decimals, 300.250, next to whole
        // numbers written without any.
        cells.pointlist()->AddPoint(daLine, {300.25, 200});
        cells.pointlist()->AddPoint(daClose, {300, 400});
    }

    TextDrawList dl;
    std::vector<Message> messages;
};

// ---------------------------------------------------------------------------
// Writing

TEST_F(DrawingTextTest, CompressWithoutCurrentDrawingIsEmpty)
{
    // A separate list without drawings is used because the fixture's own list already holds two.
    TextDrawList empty;
    EXPECT_EQ(empty.compressDrawing(), QString());
}

// The expected line reads: kind 1, units 3 after the equals sign, the scale, factor 0, version 4
// and the OS mark. With no cell in the list there is no kind 2 or kind 3 line after it.
TEST_F(DrawingTextTest, CompressOfEmptyCellListIsTheBlockLineAlone)
{
    dl.drawings().setDrawingNo(0);
    cellsOf(0).setScale(QStringLiteral("1/8\" = 1'"));
    cellsOf(0).setUnits(3);
    EXPECT_EQ(dl.compressDrawing(), QStringLiteral("1,=3,1/8\" = 1',0,4,OS\r\n"));
}

TEST_F(DrawingTextTest, CompressWritesCurrentCellAndItsPointsByteForByte)
{
    // The block line carries 1:100 although no scale is set on the drawing here; the same text
    // stands in field 11 of the cell line.
    addMeasuredCell();
    // Another cell of the same drawing is not written.
    cellsOf(1).AddObject(cellLine(QStringLiteral("C9"), 1), std::make_unique<TQMREditPointList>());
    // In the point lines daMove is written as 1, daLine as 3 and daClose as 4, each after the
    // leading kind number 3. C9 was added without being selected, so B7 is still the current cell.
    EXPECT_EQ(dl.compressDrawing(), text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + cellLine("B7", 1),
                                          QStringLiteral("3,1,100,200"), QStringLiteral("3,3,300.250,200"),
                                          QStringLiteral("3,4,300,400")}));
}

TEST_F(DrawingTextTest, CompressWritesFactorWithPointInDecimalCommaLocale)
{
    // Commas separate the fields, so a factor written by the locale as 2,5 would split in two and
    // push the version out of its place. The override lasts until the end of the test.
    testsupport::DecimalCommaLocale comma;
    dl.setDecimalSeparator(0); // the user's locale for the result texts
    dl.drawings().setDrawingNo(0);
    cellsOf(0).setUnits(2);
    dl.setFactor(2.5);
    // Takes the text before the first CR LF, which is the block line. Its third field is empty
    // because no scale was set.
    const QString first = dl.compressDrawing().section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(first, QStringLiteral("1,=2,,2.5,4,OS"));
}

TEST_F(DrawingTextTest, PointsOfALoadedCellAreWrittenWithPointInDecimalCommaLocale)
{
    // The same danger applies to coordinates: 10.5 must become 10.500, since a decimal comma would
    // turn two coordinates into four fields.
    testsupport::DecimalCommaLocale comma;
    dl.setDecimalSeparator(0);
    dl.Append(text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + cellLine("B2", 1)}),
              QStringLiteral("C4"));
    // The text has no point lines, yet the cell must own a point list, or the AddPoint below would
    // have nothing to add to.
    ASSERT_NE(cellsOf(1).pointlist(), nullptr);
    cellsOf(1).pointlist()->AddPoint(daMove, {10.5, 20.25});
    EXPECT_EQ(cellsOf(1).pointlist()->Strings(0), QStringLiteral("1,10.500,20.250"));
}

// ---------------------------------------------------------------------------
// Reading: line kinds 0 to 3

TEST_F(DrawingTextTest, LoadReadsJobLocationVersionCellAndPointsVerbatim)
{
    // The annotation holds commas and the last point line ends in x instead of a number. Both must
    // survive untouched, with just the leading kind number and its comma removed.
    const QString annotation = QStringLiteral("20,10.5,20,Arial,12,some text, with comma");
    dl.Load(text({QStringLiteral("0,Job 12|North wing|3"), QStringLiteral("1,=1,1:100,0,4,OS"),
                  QStringLiteral("2,") + cellLine("B7", 1), QStringLiteral("3,1,100,200"), QStringLiteral(""),
                  QStringLiteral("3,") + annotation, QStringLiteral("3,3,1.5,x")}));
    EXPECT_EQ(dl.Job(), QStringLiteral("Job 12"));
    EXPECT_EQ(dl.Location(), QStringLiteral("North wing"));
    // The job line says version 3 and the block line after it says 4, so the later line wins.
    EXPECT_EQ(dl.Version(), 4);
    EXPECT_EQ(dl.drawings().DrawingNo(), 1);
    ASSERT_EQ(cellsOf(1).Count(), 1);
    EXPECT_EQ(cellsOf(0).Count(), 0);
    EXPECT_EQ(cellsOf(1).CellIndex(), 0);
    EXPECT_EQ(cellsOf(1).Strings(0), cellLine("B7", 1));
    // Point lines are stored as they are, an empty line between them skipped.
    EXPECT_EQ(linesOf(*cellsOf(1).pointlist()),
              QStringList({QStringLiteral("1,100,200"), annotation, QStringLiteral("3,1.5,x")}));
}

TEST_F(DrawingTextTest, JobLineAloneSetsItsVersion)
{
    struct Case {
        QString line;
        QString job;
        QString location;
        int version;
    };
    // A version that is absent or not a number falls back to 1. These lines have no line ending,
    // which shows that an unterminated last line is read too.
    const Case cases[] = {
        {QStringLiteral("0,J|L|7"), QStringLiteral("J"), QStringLiteral("L"), 7},
        {QStringLiteral("0,J|L"), QStringLiteral("J"), QStringLiteral("L"), 1},
        {QStringLiteral("0,J|L|x"), QStringLiteral("J"), QStringLiteral("L"), 1},
        {QStringLiteral("0,"), QString(), QString(), 1},
    };
    // One draw list serves all the cases, so each job line has to overwrite the values of the case
    // before. The last one must turn J and L back into empty strings.
    for (const Case& c : cases) {
        dl.Load(c.line);
        EXPECT_EQ(dl.Job(), c.job) << c.line.toStdString();
        EXPECT_EQ(dl.Location(), c.location) << c.line.toStdString();
        EXPECT_EQ(dl.Version(), c.version) << c.line.toStdString();
    }
}

TEST_F(DrawingTextTest, BlockLineGivesTheVersion)
{
    struct Case {
        QString line;
        int version;
    };
    // The version is the fifth field. Text before the equals sign is accepted, but a line without
    // that sign gives version 1 even though its fifth field is 4.
    const Case cases[] = {
        {QStringLiteral("1,=1,1:100,0,4,OS"), 4},
        {QStringLiteral("1,Sheet=2,1:50,0,3,OS"), 3},
        {QStringLiteral("1,=1,1:100,0,x,OS"), 1},
        {QStringLiteral("1,=1,1:100,0"), 1},
        {QStringLiteral("1,no separator,1,2,4"), 1},
    };
    for (const Case& c : cases) {
        // A value found in none of the cases, so a version that Load left untouched cannot pass
        // for one it read.
        dl.setVersion(99);
        dl.Load(c.line);
        EXPECT_EQ(dl.Version(), c.version) << c.line.toStdString();
    }
}

TEST_F(DrawingTextTest, TwoBlocksAndLineEndingsOfEveryKind)
{
    // Mixes LF, a lone CR and CR LF, puts an empty line between block and cell, and leaves the
    // last line open. The two block lines are alike; it is field 27 that sends B7 to drawing 0 and
    // C8 to drawing 1.
    const QString t = QStringLiteral("1,=1,1:100,0,4,OS\n\n2,") + cellLine("B7", 0) + QStringLiteral("\r3,1,1,1\r\n")
                      + QStringLiteral("1,=1,1:100,0,4,OS\r\n2,") + cellLine("C8", 1) + QStringLiteral("\n3,2,5,5");
    dl.Load(t);
    ASSERT_EQ(cellsOf(0).Count(), 1);
    ASSERT_EQ(cellsOf(1).Count(), 1);
    EXPECT_EQ(linesOf(*cellsOf(0).Objects(0)), QStringList({QStringLiteral("1,1,1")}));
    EXPECT_EQ(linesOf(*cellsOf(1).Objects(0)), QStringList({QStringLiteral("2,5,5")}));
    // The last cell read is current, on its drawing.
    EXPECT_EQ(dl.drawings().DrawingNo(), 1);
    EXPECT_EQ(cellsOf(1).CellRef(), QStringLiteral("C8"));
}

TEST_F(DrawingTextTest, OldestScaleFormIsNotReadButReported)
{
    // B7 exists on drawing 1 and the text carries a B7 for drawing 0. Reading any of it would
    // change one of the two lists, so both are checked.
    addMeasuredCell();
    const QString before = cellsOf(1).Text();
    EXPECT_NO_THROW(dl.Append(text({QStringLiteral("Scale=1/8"), QStringLiteral("2,") + cellLine("B7", 0)}),
                              QStringLiteral("B7")));
    EXPECT_EQ(cellsOf(1).Text(), before);
    EXPECT_EQ(cellsOf(0).Count(), 0);
    EXPECT_EQ(dl.UnsupportedTextCount(), 1);
    // Only the exact, case-sensitive marker means the oldest form.
    EXPECT_THROW(dl.Append(QStringLiteral("scale=1/8"), QStringLiteral("B7")), eDrawListException);
    EXPECT_EQ(dl.UnsupportedTextCount(), 1);
}

// ---------------------------------------------------------------------------
// Reading texts older than version 2

TEST_F(DrawingTextTest, OldTextAddsFolderAndDrawingAndFilesTheCell)
{
    // Version 1 in the block line makes the reader take the cell line in the old form. Neither the
    // folder nor the file is known, so the folder becomes path 1 and the file drawing 2, both
    // following on from the existing entries.
    dl.Append(text({QStringLiteral("1,=1,1:100,0,1,OS"),
                    QStringLiteral("2,") + oldCellLine("B2", QStringLiteral("D:\\Old\\A9.tif"), "2"),
                    QStringLiteral("3,1,5,6")}),
              QStringLiteral("C4"));
    TQMRDrawingListOS& d = dl.drawings();
    ASSERT_EQ(d.DrawingCount(), 3);
    EXPECT_EQ(d.PathList().toQStringList(), QStringList({QStringLiteral("C:\\Plans\\"), QStringLiteral("D:\\Old\\")}));
    EXPECT_EQ(d.getDrawingFileName(2), QStringLiteral("A9.tif"));
    EXPECT_EQ(d.getPage(2), 2);
    EXPECT_EQ(d.getPath(2), 1);
    EXPECT_EQ(d.DrawingNo(), 2);
    ASSERT_EQ(cellsOf(2).Count(), 1);
    // The caller's C4 replaces the B2 of the text, for old lines as for current ones.
    EXPECT_EQ(cellsOf(2).CellRef(), QStringLiteral("C4"));
    EXPECT_EQ(cellsOf(2).DrawingIndex(), 2);
    EXPECT_EQ(linesOf(*cellsOf(2).pointlist()), QStringList({QStringLiteral("1,5,6")}));
}

TEST_F(DrawingTextTest, OldTextFindsAnExistingDrawingAndPage)
{
    struct Case {
        QString file;
        QString page;
        int drawing;
        int drawingCount;
    };
    // Drawing 2 with a count of 3 means that a new drawing was added; a count of 2 means that an
    // existing one was found. File names are compared as text, so forward slashes do not match
    // backslashes.
    const Case cases[] = {
        {QStringLiteral("C:\\Plans\\A2.tif"), QStringLiteral("1"), 1, 2},
        {QStringLiteral("C:/Plans/A2.tif"), QStringLiteral("1"), 2, 3},    // another folder text
        {QStringLiteral("C:\\Plans\\A1.tif"), QStringLiteral("x"), 0, 2},  // page 1 when not a number
        {QStringLiteral("C:\\Plans\\A1.tif"), QStringLiteral("3"), 2, 3},  // another page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " page " + c.page.toStdString());
        // Load clears cells but keeps drawings, so a drawing added by one case would still be
        // there in the next. A new list for each case prevents that.
        TextDrawList fresh;
        fresh.drawings().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        fresh.drawings().AddDrawing(QStringLiteral("C:\\Plans\\A2.tif"), 1, 4, 1);
        fresh.Load(
            text({QStringLiteral("1,=1,1:100,0,1,OS"), QStringLiteral("2,") + oldCellLine("B2", c.file, c.page)}));
        EXPECT_EQ(fresh.drawings().DrawingCount(), c.drawingCount);
        EXPECT_EQ(fresh.drawings().DrawingNo(), c.drawing);
        EXPECT_EQ(fresh.drawings().getCellCount(c.drawing), 1);
        EXPECT_EQ(fresh.drawings().getCells(c.drawing)->DrawingIndex(), c.drawing);
    }
}

TEST(DrawingTextOldLists, ReadingAnOldCellKeepsTheListVersionOfItsOtherCells)
{
    // A drawing whose cell list is of version 1 holds an old-form entry B2.
    // Appending an old text for C3 migrates and rewrites C3 only; B2 is still
    // read with the list's own version.
    TextDrawList fresh;
    // The third argument gives this drawing's cell list version 1, unlike the fixture's drawings.
    fresh.drawings().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 1, 1);
    TQMRCellListOS& cells = *fresh.drawings().getCells(0);
    // Added straight to the list, not through the reader, so the entry stays in its old form with
    // fill code 5.
    cells.AddObject(oldCellLine("B2", QStringLiteral("C:\\Plans\\A1.tif"), "1", 5),
                    std::make_unique<TQMREditPointList>());
    fresh.Append(text({QStringLiteral("1,=1,1:100,0,1,OS"),
                       QStringLiteral("2,") + oldCellLine("C3", QStringLiteral("C:\\Plans\\A1.tif"), "1", 5)}),
                 QStringLiteral("C3"));
    EXPECT_EQ(cells.Version(), 1);
    // FindCellInfo makes the cell it finds current, and FillStyle then answers for that cell, so
    // each pair of lines must stay in this order.
    ASSERT_NE(cells.FindCellInfo(QStringLiteral("C3")), -1);
    EXPECT_EQ(cells.FillStyle(), 4);
    ASSERT_NE(cells.FindCellInfo(QStringLiteral("B2")), -1);
    // Stored as 5 and shown as 4: B2 is still migrated on reading because the list is of version
    // 1. Had the append raised the list's version, 5 would appear here.
    EXPECT_EQ(cells.FillStyle(), 4);
    // C3, rewritten in the current form, is not migrated a second time.
    ASSERT_NE(cells.FindCellInfo(QStringLiteral("C3")), -1);
    EXPECT_EQ(cells.FillStyle(), 4);
}

TEST_F(DrawingTextTest, OldTextMigratesFillCodeOnceAndIsRewrittenInCurrentForm)
{
    struct Case {
        int stored;
        int migrated;
    };
    // Migration takes one off the old code, so 1 becomes 0, 5 becomes 4 and 53 becomes 52. Code 0
    // has nothing below it and becomes 52 as well.
    const Case cases[] = {{0, 52}, {1, 0}, {5, 4}, {53, 52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Load drops the cell of the previous case, which is why the count below is 1 each time.
        dl.Load(text({QStringLiteral("1,=1,1:100,0,1,OS"),
                      QStringLiteral("2,") + oldCellLine("B2", QStringLiteral("C:\\Plans\\A1.tif"), "1", c.stored)}));
        TQMRCellListOS& cells = cellsOf(0);
        ASSERT_EQ(cells.Count(), 1);
        EXPECT_EQ(cells.FillStyle(), c.migrated);
        EXPECT_EQ(cells.Version(), CellInfoCurrentVersion);
        // The line now names its drawing in field 27 and its version at the end.
        EXPECT_EQ(cells.Strings(0).section(u',', 26, 26), QStringLiteral("0"));
        EXPECT_TRUE(cells.Strings(0).endsWith(QStringLiteral(",4")));
        // Selecting it again does not shift the fill code a second time.
        cells.setCellIndex(-1);
        cells.setCellIndex(0);
        EXPECT_EQ(cells.FillStyle(), c.migrated);
        // And it survives a write and a read in the current form.
        const QString written = dl.compressDrawing();
        dl.Load(written);
        EXPECT_EQ(cellsOf(0).FillStyle(), c.migrated);
        EXPECT_EQ(dl.compressDrawing(), written);
    }
}

// ---------------------------------------------------------------------------
// Malformed texts

TEST_F(DrawingTextTest, MalformedLinesRaiseWithLineNumberAndText)
{
    struct Case {
        QString text;
        QString cell;
        QString message;
    };
    // A valid block and cell line, so that in each case the fault lies in the line named by the
    // message.
    const QString block = QStringLiteral("1,=1,1:100,0,4,OS");
    const QString cell = QStringLiteral("2,") + cellLine("B7", 1);
    // The messages count lines from 1 and include empty ones. They name the cell without sheet or
    // dollar signs, so Plan 1!$C$4 becomes C4, and an empty reference leaves two spaces in a row.
    // In the first case the empty line follows the cell line directly, whereas the loading test
    // above has one after a point and reads on.
    const Case cases[] = {
        // An empty line ends the cell's points; the next point line is stray.
        {text({block, cell, QString(), QStringLiteral("3,1,5,5")}), QStringLiteral("Plan 1!$C$4"),
         QStringLiteral("Invalid drawing format in cell C4 on line 4 of 4 - \"3,1,5,5\".")},
        // A job line after the first line.
        {text({block, QStringLiteral("0,J|L|2")}), QString(),
         QStringLiteral("Invalid drawing format in cell  on line 2 of 2 - \"0,J|L|2\".")},
        // A first line of no known kind.
        {QStringLiteral("xyz"), QStringLiteral("D5"),
         QStringLiteral("Invalid drawing format in cell D5 on line 1 of 1 - \"xyz\".")},
        // A cell line without a block line.
        {text({QStringLiteral("0,J|L|4"), cell}), QString(),
         QStringLiteral("Invalid drawing format in cell  on line 2 of 2 - \"") + cell + QStringLiteral("\".")},
    };
    for (const Case& c : cases) {
        // The cases share one draw list, and lines before the bad one may already have been
        // stored. That does not matter because just the message is compared.
        EXPECT_EQ(drawListError([&] { dl.Append(c.text, c.cell); }), c.message);
    }
}

TEST_F(DrawingTextTest, WhatWasReadBeforeAnErrorStays)
{
    // Append is not undone on failure: the cell and its point are stored while reading, before the
    // unknown kind 9 raises.
    EXPECT_THROW(dl.Append(text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + cellLine("B7", 1),
                                 QStringLiteral("3,1,5,5"), QStringLiteral("9,bad")}),
                           QStringLiteral("C4")),
                 eDrawListException);
    ASSERT_EQ(cellsOf(1).Count(), 1);
    EXPECT_EQ(cellsOf(1).CellRef(), QStringLiteral("C4"));
    EXPECT_EQ(linesOf(*cellsOf(1).pointlist()), QStringList({QStringLiteral("1,5,5")}));
}

// ---------------------------------------------------------------------------
// Missing drawings

TEST_F(DrawingTextTest, MissingDrawingShowsMessageOnceStopsAndReportsEverySkippedCell)
{
    // Makes drawing 1 current with one cell, a known state against which an unwanted change would
    // show.
    addMeasuredCell();
    // B2 names drawing 9, which does not exist. B3 names a valid drawing but comes later in the
    // text, so it shows whether reading stopped.
    const QString missing = text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + cellLine("B2", 9),
                                  QStringLiteral("3,1,5,5"), QStringLiteral("2,") + cellLine("B3", 1)});
    dl.Append(missing, QStringLiteral("Plan 1!$C$4"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Missing Information"));
    // The message gives the reference as the caller wrote it, while the list of skipped cells
    // holds the short form C4.
    EXPECT_EQ(messages[0].text, QStringLiteral("The default cell containing drawing information appears to be missing. "
                                               "Planquill is unable to correctly process takeoff cell Plan 1!$C$4."));
    EXPECT_EQ(messages[0].type, mtError);
    EXPECT_EQ(messages[0].buttons, TMsgDlgButtons{mbOK});
    // Parsing stopped: the later cell for drawing 1 was not read, and the
    // current drawing did not change.
    EXPECT_EQ(cellsOf(1).Count(), 1);
    EXPECT_EQ(dl.drawings().DrawingNo(), 1);
    // This flag records that the message was shown; it is still set when the second append runs,
    // which therefore adds D5 to the report in silence.
    EXPECT_TRUE(dl.DefaultCellMessage());

    dl.Append(missing, QStringLiteral("D5"));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(dl.SkippedCells(), QStringList({QStringLiteral("C4"), QStringLiteral("D5")}));

    // A load starts afresh: the message is shown again, and a text loaded
    // without a cell reference reports the references of the cells it skips.
    dl.Load(missing);
    EXPECT_EQ(messages.size(), 2u);
    // B3 is reported although its drawing exists, because everything after the first unusable cell
    // is skipped.
    EXPECT_EQ(dl.SkippedCells(), QStringList({QStringLiteral("B2"), QStringLiteral("B3")}));
    dl.ClearLoadReport();
    EXPECT_TRUE(dl.SkippedCells().isEmpty());
}

TEST_F(DrawingTextTest, DrawingNumbersThatNameNoDrawingAreMissing)
{
    // With two drawings the valid numbers are 0 and 1, so -1 and 2 lie just outside on either
    // side.
    for (const QString& number : {QStringLiteral("-1"), QStringLiteral("2"), QStringLiteral("x")}) {
        SCOPED_TRACE(number.toStdString());
        TextDrawList fresh;
        fresh.drawings().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        fresh.drawings().AddDrawing(QStringLiteral("C:\\Plans\\A2.tif"), 1, 4, 1);
        QString line = cellLine("B2", 0);
        // split keeps empty fields, so index 26 remains field 27 and join restores the rest of the
        // line unchanged.
        QStringList f = line.split(u',');
        f[26] = number;
        fresh.Load(text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + f.join(u',')}));
        const bool readAsZero = number == QStringLiteral("x"); // not a number: drawing 0
        EXPECT_EQ(fresh.drawings().getCellCount(0), readAsZero ? 1 : 0);
        EXPECT_EQ(fresh.drawings().getCellCount(1), 0);
        EXPECT_EQ(fresh.SkippedCells().size(), readAsZero ? 0 : 1);
    }
}

TEST_F(DrawingTextTest, DrawingRowWithoutCellListIsMissing)
{
    // The number 2 is now within range, so a range check alone would let it through. The cell must
    // not end up on the current drawing either.
    dl.drawings().SetDrawingCount(3); // row 2 has no cell list
    dl.drawings().setDrawingNo(0);
    dl.Load(text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + cellLine("B2", 2)}));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(dl.SkippedCells(), QStringList({QStringLiteral("B2")}));
    EXPECT_EQ(cellsOf(0).Count(), 0);
    EXPECT_EQ(cellsOf(1).Count(), 0);
}

// ---------------------------------------------------------------------------
// Append

TEST_F(DrawingTextTest, AppendStoresUnderCallersReferenceAndReplacesThatCell)
{
    // The text calls its cell B2, but it is stored as C4, with the rest of the line unchanged.
    dl.Append(text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + cellLine("B2", 1),
                    QStringLiteral("3,1,5,5"), QStringLiteral("3,2,6,6")}),
              QStringLiteral("C4"));
    ASSERT_EQ(cellsOf(1).Count(), 1);
    EXPECT_EQ(cellsOf(1).Strings(0), cellLine("C4", 1));

    // $C$4 and C4 are the same cell, so this replaces it. The two earlier points must go as well,
    // leaving the single new one.
    dl.Append(text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + cellLine("B2", 1, 7),
                    QStringLiteral("3,2,9,9")}),
              QStringLiteral("$C$4"));
    ASSERT_EQ(cellsOf(1).Count(), 1);
    EXPECT_EQ(cellsOf(1).Strings(0), cellLine("C4", 1, 7));
    EXPECT_EQ(cellsOf(1).FillStyle(), 7);
    EXPECT_EQ(linesOf(*cellsOf(1).Objects(0)), QStringList({QStringLiteral("2,9,9")}));
}

TEST_F(DrawingTextTest, AppendWhileListClearedAddsEveryCell)
{
    const QString t = text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + cellLine("B2", 1)});
    // While this is set, Append does not look for an existing cell, so the same reference may
    // occur twice. Once it is off, the third append replaces an entry and the count stays at 2.
    dl.setListCleared(true);
    dl.Append(t, QStringLiteral("C4"));
    dl.Append(t, QStringLiteral("C4"));
    EXPECT_EQ(cellsOf(1).Count(), 2);
    dl.setListCleared(false);
    dl.Append(t, QStringLiteral("C4"));
    EXPECT_EQ(cellsOf(1).Count(), 2);
}

TEST_F(DrawingTextTest, TwoCellsAddTwoThroughLoadAndOneThroughAppend)
{
    const QString t = text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + cellLine("B2", 1),
                            QStringLiteral("3,1,1,1"), QStringLiteral("2,") + cellLine("B3", 1),
                            QStringLiteral("3,1,2,2")});
    dl.Load(t);
    EXPECT_EQ(cellsOf(1).Count(), 2);
    EXPECT_EQ(cellsOf(1).CellRef(), QStringLiteral("B3"));
    // Empties the cells first, so that the count after Append is not mixed with the two loaded
    // ones.
    dl.Load(QString());
    dl.Append(t, QStringLiteral("C4"));
    ASSERT_EQ(cellsOf(1).Count(), 1);
    // Both cells of the text are filed under C4, so the second replaces the first and its point
    // 2,2 is what remains.
    EXPECT_EQ(linesOf(*cellsOf(1).Objects(0)), QStringList({QStringLiteral("1,2,2")}));
}

TEST_F(DrawingTextTest, AppendOfEmptyTextDeletesThatCellOfTheCurrentDrawing)
{
    const QString t = text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + cellLine("B2", 1)});
    dl.Append(t, QStringLiteral("C4"));
    dl.Append(t, QStringLiteral("C5"));
    // An empty text asks for deletion. Z9 matches nothing and changes nothing, while c4 below
    // matches C4 regardless of case. Drawing 1 is still current from the appends, and the deletion
    // works there.
    dl.Append(QString(), QStringLiteral("Z9"));
    EXPECT_EQ(cellsOf(1).Count(), 2);
    dl.Append(QString(), QStringLiteral("c4"));
    ASSERT_EQ(cellsOf(1).Count(), 1);
    EXPECT_EQ(cellsOf(1).Strings(0), cellLine("C5", 1));

    TextDrawList noDrawings;
    EXPECT_NO_THROW(noDrawings.Append(QString(), QStringLiteral("C4")));
}

TEST_F(DrawingTextTest, ReplacingAnEntryWithoutPointListGivesItOne)
{
    dl.drawings().setDrawingNo(1);
    // Add stores a line without an object. Append finds C4 by its reference and has to create the
    // point list before it can store the point.
    cellsOf(1).Add(cellLine("C4", 1)); // an entry loaded as a plain line
    dl.Append(text({QStringLiteral("1,=1,1:100,0,4,OS"), QStringLiteral("2,") + cellLine("B2", 1),
                    QStringLiteral("3,1,5,5")}),
              QStringLiteral("C4"));
    ASSERT_EQ(cellsOf(1).Count(), 1);
    EXPECT_EQ(cellsOf(1).Strings(0), cellLine("C4", 1));
    ASSERT_NE(cellsOf(1).Objects(0), nullptr);
    EXPECT_EQ(linesOf(*cellsOf(1).Objects(0)), QStringList({QStringLiteral("1,5,5")}));
}

// ---------------------------------------------------------------------------
// Load

TEST_F(DrawingTextTest, LoadReadsBackWhatCompressWrote)
{
    addMeasuredCell();
    const QString written = dl.compressDrawing();
    // Cells elsewhere are replaced by the text's cell; drawings stay.
    cellsOf(0).AddObject(cellLine("Z1", 0), std::make_unique<TQMREditPointList>());
    dl.setSRC(QStringLiteral("Sheet1!$B$7"));
    dl.Load(written);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dl.drawings().DrawingCount(), 2);
    EXPECT_EQ(cellsOf(0).Count(), 0);
    ASSERT_EQ(cellsOf(1).Count(), 1);
    EXPECT_EQ(cellsOf(1).Strings(0), cellLine("B7", 1));
    EXPECT_EQ(linesOf(*cellsOf(1).Objects(0)),
              QStringList({QStringLiteral("1,100,200"), QStringLiteral("3,300.250,200"), QStringLiteral("4,300,400")}));
    EXPECT_EQ(dl.compressDrawing(), written);
    EXPECT_EQ(dl.SRC(), QString());
    EXPECT_EQ(dl.DrawScale(), 1.0);
}

TEST_F(DrawingTextTest, LoadOfEmptyTextOnlyClearsTheCells)
{
    addMeasuredCell();
    dl.setSRC(QStringLiteral("Sheet1!$B$7"));
    // The job stays because no job line is read to replace it, whereas the source reference is
    // reset even by an empty text.
    dl.setJob(QStringLiteral("J"));
    dl.Load(QString());
    EXPECT_EQ(dl.drawings().DrawingCount(), 2);
    EXPECT_EQ(cellsOf(1).Count(), 0);
    EXPECT_EQ(dl.SRC(), QString());
    EXPECT_EQ(dl.Job(), QStringLiteral("J"));
}

} // namespace
