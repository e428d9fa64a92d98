// Project texts: the header written byte for byte and read back, the
// default data taken apart with its counts checked against its lines.
#include "host_control/project_header.h"

#include <gtest/gtest.h>

using namespace host_control;

namespace {

// Supplies fallback values for the reader tests. The rounding, round-up, dual-scale use, colour
// and thick-line values differ from what a default-constructed header writes, so a result equal to
// these proves that the passed defaults were used. CADBonW is false because the reader is expected
// to ignore it and give true.
TProjectDefaults settingsDefaults()
{
    TProjectDefaults d;
    d.Units = 2;
    d.LengthRounding = 3;
    d.RoundUp = true;
    d.UseDualScale = true;
    d.DualScale = false;
    d.CADColor = true;
    d.CADBonW = false;
    d.CADThickLines = true;
    d.Caption1 = "Title A";
    d.Caption2 = "Title B";
    d.Caption3 = "Title C";
    return d;
}

// Ends the last line too, because the writer's output closes with a line end: {"a", "b"} becomes
// "a\r\nb\r\n".
QString crlf(const QStringList& lines)
{
    return lines.join("\r\n") + "\r\n";
}

} // namespace

// Pins line order and key spelling as well as values, so a reordered line or a tidied key such as
// "DefaultRound Up" fails here. Default units appear as ProjectUnits, without the Default prefix
// the other defaults carry.
TEST(ProjectHeader, NewProjectHeaderByteForByte)
{
    TProjectHeader h;
    h.CreatedWithVersion = "9.2.0.7";
    h.UpdatedWithVersion = "9.2.0.7";
    h.Defaults.Units = 1;
    EXPECT_EQ(WriteProjectHeader(h), crlf({"//Drawing Data//", "Source=OS", "Job=", "Location=", "Measurement=",
                                           "Version=3", "Created With Version=9.2.0.7",
                                           "Updated With Version=9.2.0.7", "LastDrawing=-1", "Last Manager Tab=0",
                                           "DualScale=0", "ProjectUnits=1", "DrawingCount=0", "DefaultCADColor=0",
                                           "CADWhiteBackground=1", "DefaultCADThickLines=0",
                                           "DefaultLengthRounding=0", "DefaultRound Up=0", "DefaultUseDualScale=0",
                                           "DefaultDualScale=0", "ShowPrintTitleDialog=1"}));
}

// Captions are written all or none: one non-empty caption brings out all three lines, the empty
// ones with nothing after the equals sign.
TEST(ProjectHeader, CaptionsAreWrittenOnlyWhenOneIsSet)
{
    TProjectHeader h;
    // Set to false so that the 1 expected below can only come from the rule about missing
    // captions, not from this field.
    h.ShowPrintTitleDialog = false;
    // No caption: no caption lines, and the title dialog is always asked for.
    QString text = WriteProjectHeader(h);
    EXPECT_FALSE(text.contains("PrintCaption"));
    EXPECT_TRUE(text.endsWith("DefaultDualScale=0\r\nShowPrintTitleDialog=1\r\n"));

    // Reuses the same header, so the caption alone turns the dialog line from 1 to the stored 0.
    h.Defaults.Caption2 = "Only the second";
    text = WriteProjectHeader(h);
    EXPECT_TRUE(text.endsWith("DefaultDualScale=0\r\nPrintCaption1=\r\nPrintCaption2=Only the second\r\n"
                              "PrintCaption3=\r\nShowPrintTitleDialog=0\r\n"));
}

TEST(ProjectHeader, RoundTripOfEveryField)
{
    TProjectHeader h;
    h.Job = "Harbour Hall";
    h.Location = "Pier 4, Level 2";
    h.Measurement = "M. Okafor";
    h.CreatedWithVersion = "9.0.3.1";
    h.UpdatedWithVersion = "9.2.0.7";
    h.LastDrawing = 4;
    h.ManagerTab = 2;
    h.DualScale = true;
    h.DrawingCount = 6;
    h.ShowPrintTitleDialog = false;
    TProjectDefaults& d = h.Defaults;
    d.Units = 3;
    d.LengthRounding = 5;
    d.RoundUp = true;
    d.UseDualScale = true;
    d.DualScale = true;
    d.CADColor = true;
    d.CADBonW = false;
    d.CADThickLines = true;
    d.Caption1 = "Client";
    d.Caption2 = "";
    // Holds the separator itself. The line becomes "PrintCaption3=Phase = 2", so the reader must
    // split at the first equals sign only and keep the spaces in the value.
    d.Caption3 = "Phase = 2";

    // Empty defaults are passed in, so the non-default values checked below must have come from
    // the text.
    const std::optional<TProjectHeader> r = ReadProjectHeader(WriteProjectHeader(h), TProjectDefaults{});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Job, h.Job);
    EXPECT_EQ(r->Location, h.Location);
    EXPECT_EQ(r->Measurement, h.Measurement);
    // The test never sets a version; 3 is the number the writer puts in the text.
    EXPECT_EQ(r->Version, 3);
    EXPECT_EQ(r->CreatedWithVersion, "9.0.3.1");
    EXPECT_EQ(r->LastDrawing, 4);
    EXPECT_EQ(r->ManagerTab, 2);
    EXPECT_TRUE(r->DualScale);
    EXPECT_EQ(r->Defaults.Units, 3);
    EXPECT_EQ(r->Defaults.LengthRounding, 5);
    EXPECT_TRUE(r->Defaults.RoundUp);
    EXPECT_TRUE(r->Defaults.UseDualScale);
    EXPECT_TRUE(r->Defaults.DualScale);
    EXPECT_TRUE(r->Defaults.CADColor);
    EXPECT_TRUE(r->Defaults.CADThickLines);
    // Written from the project default, never read back.
    EXPECT_TRUE(r->Defaults.CADBonW);
    EXPECT_EQ(r->Defaults.Caption1, "Client");
    EXPECT_EQ(r->Defaults.Caption2, "");
    EXPECT_EQ(r->Defaults.Caption3, "Phase = 2");
    EXPECT_FALSE(r->ShowPrintTitleDialog);
}

TEST(ProjectHeader, MissingKeysTakeTheirDefaults)
{
    const TProjectDefaults d = settingsDefaults();
    // Without the marker line there is no header at all, however valid the keys are.
    EXPECT_FALSE(ReadProjectHeader("Job=x\r\nVersion=3\r\n", d));

    // An old header: no creation version, no defaults, no captions, and
    // integers that are not numbers.
    const std::optional<TProjectHeader> r = ReadProjectHeader(
        "//Drawing Data//\r\nJob=Old\r\nVersion=2\r\nLastDrawing=two\r\nLast Manager Tab=\r\nProjectUnits=x\r\n"
        "DefaultLengthRounding=1.5\r\nCADWhiteBackground=0\r\n",
        d);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Job, "Old");
    EXPECT_EQ(r->Version, 2);
    EXPECT_EQ(r->CreatedWithVersion, EarlyCreationVersion);
    // "two" and the empty tab value fall back to fixed numbers, -1 and 0, whereas the Default
    // fields fall back to the values in d.
    EXPECT_EQ(r->LastDrawing, -1);
    EXPECT_EQ(r->ManagerTab, 0);
    EXPECT_EQ(r->Defaults.Units, 2);
    // "1.5" is rejected as a whole and not cut to 1, so the 3 from d stands.
    EXPECT_EQ(r->Defaults.LengthRounding, 3);
    EXPECT_TRUE(r->Defaults.RoundUp);
    EXPECT_TRUE(r->Defaults.UseDualScale);
    EXPECT_FALSE(r->Defaults.DualScale);
    EXPECT_TRUE(r->Defaults.CADColor);
    // True even though the text says 0 and d says false: neither source reaches this field.
    EXPECT_TRUE(r->Defaults.CADBonW);
    EXPECT_TRUE(r->Defaults.CADThickLines);
    EXPECT_EQ(r->Defaults.Caption1, "Title A");
    EXPECT_EQ(r->Defaults.Caption2, "Title B");
    EXPECT_EQ(r->Defaults.Caption3, "Title C");
    EXPECT_FALSE(r->ShowPrintTitleDialog);

    // LF line ends and a marker at the very end read too.
    EXPECT_EQ(ReadProjectHeader("//Drawing Data//\nJob=J\nVersion=3\n", d)->Job, "J");
    // The marker alone makes a valid header. A missing version reads as 0, not as the 3 that the
    // writer uses.
    EXPECT_EQ(ReadProjectHeader("//Drawing Data//", d)->Version, 0);
}

namespace {

// project() indexes these arrays without a check, so a caller may ask for at most two folder lines
// and three drawing lines.
const char* const Folders[] = {"/plans/site/", "/plans/levels/"};
const char* const Drawings[] = {"d0", "d1", "d2"};

// Takes the declared counts apart from the numbers of lines really written, so a test can make
// them disagree: project(2, 3, 2, 2, 2) declares three drawings and supplies two.
QString project(int pathCount, int drawingCount, int lastDrawing, int folderLines, int drawingLines,
                bool part2 = true, int version = 3)
{
    QStringList lines = {"Workbook notes", "//Drawing Data//", "Source=OS", "Job=Harbour Hall", "Location=Pier 4",
                         "Measurement=MO", QString("Version=%1").arg(version),
                         QString("LastDrawing=%1").arg(lastDrawing), "Created With Version=9.1.0.2",
                         QString("PathCount=%1").arg(pathCount), QString("DrawingCount=%1").arg(drawingCount)};
    if (part2)
        lines << DrawingDataPart2;
    for (int k = 0; k < folderLines; ++k)
        lines << Folders[k];
    for (int k = 0; k < drawingLines; ++k)
        lines << Drawings[k];
    return crlf(lines);
}

} // namespace

TEST(DefaultData, FoldersAndDrawingsInOrderWithTheLastDrawingSelected)
{
    // The two limits are the most folders, then the most drawings, that may be loaded.
    const TDefaultData d = ReadDefaultData(project(2, 3, 1, 2, 3), 100, 100);
    EXPECT_TRUE(d.HasMarker);
    EXPECT_EQ(d.Leading, "Workbook notes\r\n");
    EXPECT_EQ(d.Job, "Harbour Hall");
    EXPECT_EQ(d.Location, "Pier 4");
    EXPECT_EQ(d.Measurement, "MO");
    EXPECT_EQ(d.Version, 3);
    EXPECT_EQ(d.CreatedWithVersion, "9.1.0.2");
    EXPECT_EQ(d.PathLines, QStringList({"/plans/site/", "/plans/levels/"}));
    EXPECT_EQ(d.DrawingLines, QStringList({"d0", "d1", "d2"}));
    EXPECT_EQ(d.SelectDrawing, 1);
    EXPECT_EQ(d.Fault, "");
}

// LastDrawing is a zero-based index. With three drawings 0 to 2 are kept, and anything outside,
// such as 3 or -1, selects the first drawing.
TEST(DefaultData, LastDrawingSelection)
{
    struct Case {
        int last;
        int selected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {-7, 0}, {100000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadDefaultData(project(2, 3, c.last, 2, 3), 100, 100).SelectDrawing, c.selected) << c.last;
    // No drawings: nothing to select.
    EXPECT_EQ(ReadDefaultData(project(2, 0, 1, 2, 0), 100, 100).SelectDrawing, -1);
}

// Counts outside a marked block mean nothing: PathCount=2 with no folder lines raises no fault
// here.
TEST(DefaultData, TextWithoutMarkerIsKeptWhole)
{
    const TDefaultData d = ReadDefaultData("Job=x\r\nPathCount=2\r\n", 100, 100);
    EXPECT_FALSE(d.HasMarker);
    EXPECT_EQ(d.Leading, "Job=x\r\nPathCount=2\r\n");
    EXPECT_TRUE(d.PathLines.isEmpty());
    EXPECT_EQ(d.Fault, "");
}

// The text is complete and its counts match, so the version alone stops the loading, and that is
// not reported as a fault.
TEST(DefaultData, VersionOneLoadsNothing)
{
    const TDefaultData d = ReadDefaultData(project(2, 3, 1, 2, 3, true, 1), 100, 100);
    EXPECT_EQ(d.Version, 1);
    EXPECT_TRUE(d.PathLines.isEmpty());
    EXPECT_TRUE(d.DrawingLines.isEmpty());
    EXPECT_EQ(d.SelectDrawing, -1);
    EXPECT_EQ(d.Fault, "");
}

// Folder and drawing lines are told apart by position only: after the Part 2 line the first
// PathCount lines are folders, the next DrawingCount are drawings. Negative counts act as zero,
// and a missing Part 2 line is a fault only when something was declared. Above a limit, loading
// stops there and the limit message replaces the one about short lines, as with the count of
// 2147483647 where just three drawing lines exist.
TEST(DefaultData, ShortMissingAndOverLimitTextsLoadWhatIsCompleteAndFail)
{
    struct Case {
        const char* name;
        QString text;
        int maxDrawings;
        // Lines expected to be loaded, which can be fewer than the text declares or holds.
        int paths;
        int drawings;
        const char* fault;
    } cases[] = {
        {"one drawing line short", project(2, 3, 2, 2, 2), 100, 2, 2,
         "The project data declares 2 folders and 3 drawings but holds 2 folder lines and 2 drawing lines."},
        {"folder lines short", project(2, 3, 0, 1, 0), 100, 1, 0,
         "The project data declares 2 folders and 3 drawings but holds 1 folder lines and 0 drawing lines."},
        {"no Part 2 line", project(2, 3, 0, 2, 3, false), 100, 0, 0,
         "The project data declares 2 folders and 3 drawings but holds 0 folder lines and 0 drawing lines (the "
         "line \"//Drawing Data Part 2//\" is missing)."},
        {"Part 2 line last", project(2, 3, 0, 0, 0), 100, 0, 0,
         "The project data declares 2 folders and 3 drawings but holds 0 folder lines and 0 drawing lines (the "
         "line \"//Drawing Data Part 2//\" is misplaced)."},
        {"Part 2 line first", crlf({DrawingDataPart2, "//Drawing Data//", "Version=3", "PathCount=1", "/a/"}), 100,
         0, 0,
         "The project data declares 1 folders and 0 drawings but holds 0 folder lines and 0 drawing lines (the "
         "line \"//Drawing Data Part 2//\" is misplaced)."},
        {"over the limit", project(2, 3, 0, 2, 3), 2, 2, 2,
         "The project data declares 2 folders and 3 drawings; a project holds at most 100 folders and 2 drawings."},
        {"empty counts without Part 2", project(0, 0, 0, 0, 0, false), 100, 0, 0, ""},
        {"negative counts", project(-1, -4, 0, 0, 0), 100, 0, 0, ""},
        {"huge counts", project(2, 2147483647, 0, 2, 3), 100, 2, 3,
         "The project data declares 2 folders and 2147483647 drawings; a project holds at most 100 folders and 100 "
         "drawings."},
    };
    for (const Case& c : cases) {
        const TDefaultData d = ReadDefaultData(c.text, 100, c.maxDrawings);
        EXPECT_EQ(d.PathLines.size(), c.paths) << c.name;
        EXPECT_EQ(d.DrawingLines.size(), c.drawings) << c.name;
        EXPECT_EQ(d.Fault, c.fault) << c.name;
    }
    // The selection counts only the drawings loaded.
    EXPECT_EQ(ReadDefaultData(project(2, 3, 2, 2, 2), 100, 100).SelectDrawing, 0);
}
