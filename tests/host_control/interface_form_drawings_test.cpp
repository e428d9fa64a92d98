// The interface form's drawings by number: read-outs by absolute and visible
// drawing number with a hidden drawing, the visible-number write that puts a
// new cell on a drawing, the checks of numbers from the host, and picking a
// drawing. The takeoff component is a fake on a real drawing list.
#include "host_control/drawings_fixture.h"

#include "common/qstring_printer.h"
#include "common/test_support.h"
#include "drawing_management/scale_v2.h"
#include "drawing_management/shell_open.h"
#include "drawings/lead_image.h"
#include "platform/settings/registry_store.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::ScopedEnv;


TEST_F(DrawingsFormTest, ReadOutsByAbsoluteAndVisibleNumberSkipTheHiddenDrawing)
{
    // The hidden b.pdf sits between the other two, so visible number 1 has to map to absolute
    // number 2. A read-out that mixed up the two numberings would answer with b.pdf.
    threeDrawings();
    EXPECT_EQ(form->DrawingCount(), 3);
    EXPECT_EQ(form->VisibleDrawingCount(), 2);
    EXPECT_FALSE(form->Hidden(0));
    EXPECT_TRUE(form->Hidden(1));
    EXPECT_EQ(form->VisibleDescription(0), "About a.tif");
    EXPECT_EQ(form->VisibleDescription(1), "About c.pdf");
    // The page is shown as it is stored, without adding one: c.pdf was added with page 1.
    EXPECT_EQ(form->VisibleDrawingName(1), "c.pdf, Page 1");
    EXPECT_EQ(form->VisibleFullDrawingName(1), QString("/plans/c.pdf, Page 1"));
    EXPECT_EQ(form->AbsoluteFullDrawingName(1), QString("/plans/b.pdf, Page 2"));
    EXPECT_EQ(form->DrawingInfo(2), list().getDrawingInfo(2));
    EXPECT_TRUE(form->DrawingInfo(2).startsWith("c.pdf,1,"));
    EXPECT_EQ(form->PathData(), list().PathData());

    // The current cell's drawing by visible number; the component's by
    // absolute number.
    cell().setDrawingIndex(2);
    // Cell and component stand on different drawings, so that each read-out shows where it comes
    // from. The cell's absolute 2 becomes visible 1, while the component's absolute 1 is returned
    // unmapped.
    takeoff->setDrawingIndex(1);
    EXPECT_EQ(form->VisibleDrawingIndex(), 1);
    EXPECT_EQ(form->AbsoluteDrawingIndex(), 1);
}

TEST_F(DrawingsFormTest, WritesByNumberReachTheDrawingList)
{
    threeDrawings();
    // Folders are written with semicolons between them but read back one per line, with a line
    // ending after the last one too.
    form->setXRefSearchPaths(0, "/x/refs;/y/refs");
    EXPECT_EQ(form->XRefSearchPaths(0), "/x/refs\r\n/y/refs\r\n");
    EXPECT_EQ(form->XRefSearchPaths(2), "");

    // Starting from the drawing's own info string and changing just the page keeps the other
    // fields valid. The unchanged count afterwards shows that the write replaces the entry in
    // place.
    QString info = form->DrawingInfo(0);
    info.replace("a.tif,0,", "a.tif,5,");
    form->setDrawingInfo(0, info);
    EXPECT_EQ(list().getPage(0), 5);
    EXPECT_EQ(form->DrawingCount(), 3);

    // The second path is given without a line ending, and the list adds it.
    form->setPathData("/other/\r\n/plans/");
    EXPECT_EQ(list().PathData(), "/other/\r\n/plans/\r\n");
}

TEST_F(DrawingsFormTest, AVisibleIndexWritePutsANewCellOnThatDrawingAndASecondWriteChangesNothing)
{
    threeDrawings();
    // The cell starts on absolute drawing 0, so the write of visible 1, which is absolute 2, is a
    // real move. Its takeoff action and its scale "1:99" are there to be lost.
    cell().setDrawingIndex(0);
    cell().setCellRef("B7");
    cell().setTabletAction(taArea);
    cell().setScale("1:99");

    // Only the cell reference survives the move: the action is reset, and the scale becomes the
    // "1:30" of c.pdf. The list's current drawing follows the cell.
    form->setVisibleDrawingIndex(1);
    EXPECT_EQ(cell().DrawingIndex(), 2);
    EXPECT_EQ(cell().CellRef(), "B7");
    EXPECT_EQ(cell().TabletAction(), taNone);
    EXPECT_EQ(cell().Scale(), "1:30");
    EXPECT_EQ(list().DrawingIndex(), 2);
    EXPECT_EQ(form->VisibleDrawingIndex(), 1);

    // Again: the cell keeps what it has, even after it changed.
    cell().setTabletAction(taCount);
    // The list is moved away from the cell's drawing before the repeated write. Had the write done
    // its work again, the list would be back on 2 and the action would be taNone.
    list().setDrawingIndex(0);
    form->setVisibleDrawingIndex(1);
    EXPECT_EQ(cell().TabletAction(), taCount);
    EXPECT_EQ(list().DrawingIndex(), 0);
}

// Every member taking a drawing number from the host refuses a number that
// names no drawing, naming it, and leaves the project as it was.
TEST_F(DrawingsFormTest, NumbersThatNameNoDrawingFailAndChangeNothing)
{
    threeDrawings();
    cell().setDrawingIndex(0);
    cell().setCellRef("B7");
    // Joining the three info strings gives one value to compare once the whole table has run,
    // including its two list writes.
    const QString before = list().getDrawingInfo(0) + list().getDrawingInfo(1) + list().getDrawingInfo(2);
    const QString cellBefore = cell().MakeCellInfoString(4);
    auto& f = *form;
    // The names are more than labels: the loop below takes a member whose name starts with
    // "Visible" to count visible drawings, so a new entry has to be named accordingly.
    const std::vector<std::pair<const char*, std::function<void(int)>>> members{
        {"VisibleDrawingIndex write", [&](int n) { f.setVisibleDrawingIndex(n); }},
        {"VisibleDescription", [&](int n) { (void)f.VisibleDescription(n); }},
        {"VisibleDrawingName", [&](int n) { (void)f.VisibleDrawingName(n); }},
        {"VisibleFullDrawingName", [&](int n) { (void)f.VisibleFullDrawingName(n); }},
        {"AbsoluteFullDrawingName", [&](int n) { (void)f.AbsoluteFullDrawingName(n); }},
        {"Hidden", [&](int n) { (void)f.Hidden(n); }},
        {"DrawingInfo", [&](int n) { (void)f.DrawingInfo(n); }},
        {"DrawingInfo write", [&](int n) { f.setDrawingInfo(n, "z.tif,0,0,0,0,0,0"); }},
        {"XRefSearchPaths", [&](int n) { (void)f.XRefSearchPaths(n); }},
        {"XRefSearchPaths write", [&](int n) { f.setXRefSearchPaths(n, "/x"); }},
    };
    // Each member is tried just below the range, at the first number past its end and far beyond
    // it. For visible numbers that is -1, 2 and 1000000, and for absolute ones -1, 3 and 1000000.
    for (const auto& [name, call] : members) {
        const bool visible = QString::fromLatin1(name).startsWith("Visible");
        // Visible numbers stop at 2 (one drawing hidden), absolute ones at 3.
        for (int n : {-1, visible ? 2 : 3, 1000000}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(n));
            try {
                call(n);
                ADD_FAILURE() << "no exception";
            } catch (const eDrawingListException& e) {
                // The blanks around the number make it match as a whole word, so a message about
                // 12 would not pass for 2.
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral(" %1 ").arg(n))) << e.what();
            }
        }
    }
    EXPECT_EQ(list().getDrawingInfo(0) + list().getDrawingInfo(1) + list().getDrawingInfo(2), before);
    EXPECT_EQ(list().Count(), 3);
    EXPECT_EQ(cell().MakeCellInfoString(4), cellBefore);
    // The refused search path writes must not have ended up on the first drawing either.
    EXPECT_EQ(form->XRefSearchPaths(0), "");
}

TEST_F(DrawingsFormTest, SelectDrawingCancelledLeavesTheCellAndChosenGivesTheVisibleNumber)
{
    threeDrawings();
    cell().setDrawingIndex(0);
    // 7 names no drawing here, so it can only still be there if the cancelled selection left the
    // caller's variable alone.
    int drawing = 7;
    // No select function is set yet, so the fake answers -1, which the form takes as a cancel and
    // not as an error: no message is shown for it.
    EXPECT_FALSE(form->digitize_SelectDrawing(drawing));
    EXPECT_EQ(drawing, 7);
    EXPECT_EQ(cell().DrawingIndex(), 0);

    // The component answers with an absolute number. The cell takes that 2 as it is, while the
    // caller gets it converted to visible 1.
    takeoff->select = [](int) { return 2; };
    EXPECT_TRUE(form->digitize_SelectDrawing(drawing));
    EXPECT_EQ(drawing, 1);
    EXPECT_EQ(cell().DrawingIndex(), 2);

    // A component answer that names no drawing is shown and changes nothing.
    takeoff->select = [](int) { return 9; };
    // Reset to 0 so that a write by the refused selection would show. The cell is expected to stay
    // on 2, from the selection before.
    drawing = 0;
    EXPECT_FALSE(form->digitize_SelectDrawing(drawing));
    EXPECT_EQ(drawing, 0);
    EXPECT_EQ(cell().DrawingIndex(), 2);
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].DialogType, mtError);
}

TEST_F(DrawingsFormTest, WithoutADrawingListTheReadOutsAreEmpty)
{
    // The factory has to be cleared before the bare form is built, or that form would get the fake
    // as well. The fixture's own form was built in SetUp and keeps its component, and TearDown
    // puts the previous factory back.
    SetTakeoffInterfaceFactory({});
    TPlanquill_IF_Adv bare;
    EXPECT_EQ(bare.DrawingCount(), 0);
    EXPECT_EQ(bare.VisibleDrawingCount(), 0);
    EXPECT_EQ(bare.PathData(), "");
    EXPECT_FALSE(bare.DrawingListItemChange());
    EXPECT_FALSE(bare.ReplaceDrawing());
    int oldType = -1;
    EXPECT_FALSE(bare.IsSameDrawingType(oldType));
    // Counts and path data have an empty answer to give, but a read by number has none: even 0
    // names no drawing, so it raises.
    EXPECT_THROW(bare.VisibleDescription(0), eDrawingListException);
    EXPECT_THROW(bare.DrawingInfo(0), eDrawingListException);
}

TEST_F(DrawingsFormTest, ManagerMembersOutsideTheManagerRefuseAndTheRestDoNothing)
{
    threeDrawings();
    const QString before = list().getDrawingInfo(0) + list().PathData();
    EXPECT_EQ(form->DrawingManager(), nullptr);
    // These four would read or write the manager's own copy of the drawings. With no manager open
    // they have to raise and must not fall back to the project's list, or a write would change the
    // project.
    const std::vector<std::function<void()>> calls{
        [&] { (void)form->ManagerDrawingInfo(0); }, [&] { form->setManagerDrawingInfo(0, "x.tif,0"); },
        [&] { (void)form->ManagerPathData(); }, [&] { form->setManagerPathData("/x/"); }};
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "No drawing manager is open.");
        }
    }
    // Unlike the four calls above, the count does fall back to the project's drawings.
    EXPECT_EQ(form->ManagerDrawingCount(), form->DrawingCount());
    form->Manager_Initiate();
    form->Manager_Terminate();
    // These two report success although they do nothing outside the manager; the comparison below
    // shows the list is untouched.
    EXPECT_TRUE(form->digitize_OpenRefFile());
    EXPECT_TRUE(form->digitize_BrowseRefFile());
    EXPECT_EQ(list().getDrawingInfo(0) + list().PathData(), before);
    EXPECT_EQ(list().Count(), 3);
    EXPECT_TRUE(messages.log().empty());
}

TEST_F(DrawingsFormTest, TheDefaultDrawingsFolderComesFromTheMachineWideFileOnly)
{
    // The fixture points each of these environment variables at a folder of the same name under
    // its temporary root, so the paths here are built from the variable names.
    const QString common = root.path() + "/PLANQUILL_COMMONDOCUMENTS";
    ASSERT_TRUE(QDir().mkpath(common));
    // With no settings file at all, the folder falls back to the one under the common documents.
    form->LoadDefaultDrawingsFolder();
    EXPECT_EQ(takeoff->DefaultDrawingFilePath(), common + "/Quorvane/Planquill XL/Drawings/");

    // A per-user settings file never stands in for the machine's.
    auto write = [](const QString& file, const QString& folder) {
        // Opening a file for writing does not create its folder, so that is done first. A failed
        // ASSERT in this lambda leaves only the lambda, and the test itself runs on.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed when f goes out of scope at the end of the lambda, so the text is on
        // disk before the form reads it.
        f.write(("[Folders]\r\nDrawings=" + folder + "\r\n").toUtf8());
    };
    write(root.path() + "/PLANQUILL_LOCALAPPDATA/Quorvane/Planquill XL/PlanquillXL.ini", "/home/user/plans/");
    form->LoadDefaultDrawingsFolder();
    EXPECT_EQ(takeoff->DefaultDrawingFilePath(), common + "/Quorvane/Planquill XL/Drawings/");

    write(root.path() + "/PLANQUILL_COMMONAPPDATA/Quorvane/Planquill XL/PlanquillXL.ini", "/srv/plans/");
    form->LoadDefaultDrawingsFolder();
    EXPECT_EQ(takeoff->DefaultDrawingFilePath(), "/srv/plans/");
    EXPECT_TRUE(messages.log().empty());
}

// ---------------------------------------------------------------------------
// Opening drawings
// ---------------------------------------------------------------------------

class OpenDrawingsTest : public DrawingsFormTest {
protected:
    void SetUp() override
    {
        // The base has to run first, because it creates the form that receives the defaults.
        DrawingsFormTest::SetUp();
        host_control::TProjectDefaults d;
        // Units 2 differs from the 1 that addDrawing writes, which lets a test tell a drawing that
        // took the defaults from one that kept its own values.
        d.Units = 2;
        d.LengthRounding = 3;
        d.RoundUp = true;
        d.UseDualScale = true;
        d.DualScale = true;
        d.CADColor = true;
        d.CADBonW = false;
        d.CADThickLines = true;
        form->setProjectDefaults(d);
    }
    // The project defaults of SetUp on drawing i.
    void expectDefaults(int i, bool dual = true)
    {
        SCOPED_TRACE(i);
        // The values are read from the list's current drawing, so i is made current and stays so.
        // A test that checks which drawing became current has to do that before calling this.
        list().setDrawingIndex(i);
        EXPECT_EQ(list().Units(), 2);
        EXPECT_EQ(list().Rounding(), 3);
        EXPECT_TRUE(list().RoundUp());
        EXPECT_EQ(list().DualScale(), dual);
        EXPECT_TRUE(list().ShowColors());
        EXPECT_FALSE(list().WhiteBackground());
        EXPECT_TRUE(list().ShowThickLines());
    }
    void browse(const QString& file, int page = 0)
    {
        // The answer stays scripted until it is changed, so a later browse in the same test gives
        // the same file again.
        takeoff->browseResult = 1;
        takeoff->browseFile = file;
        takeoff->browsePage = page;
    }
};

TEST_F(OpenDrawingsTest, ACancelledBrowseAddsNothing)
{
    addDrawing("a.tif", 0, "1:10");
    // The fake's result is still 0, which is a cancel. Comparing the complete log then proves that
    // nothing was opened or selected after the browse.
    EXPECT_FALSE(form->digitize_OpenDwgFile());
    EXPECT_EQ(list().Count(), 1);
    EXPECT_EQ(takeoff->log, QStringList({"BrowseDrawingFile 0 0"}));
    EXPECT_EQ(form->OpenDialog()->HelpContext(), 1160);
}

TEST_F(OpenDrawingsTest, ANewRasterDrawingTakesTheProjectDefaultsAndIsOpened)
{
    addDrawing("a.tif", 0, "1:10");
    browse("/new/plans/b.png", 0);
    EXPECT_TRUE(form->digitize_OpenDwgFile());
    ASSERT_EQ(list().Count(), 2);
    // The folder of the chosen file is remembered, with its closing slash.
    EXPECT_EQ(takeoff->DrawingFilePath(), "/new/plans/");
    // This has to come before expectDefaults, which makes drawing 1 current by itself.
    EXPECT_EQ(list().DrawingIndex(), 1);
    EXPECT_EQ(list().ViewerType(), tv_Raster);
    EXPECT_EQ(list().Acrobat_Multiplier(), form->OpenDialog()->AcrobatMultiplier());
    EXPECT_TRUE(takeoff->log.contains("Digitize_OpenDrawingFile /new/plans/b.png 0 0"));
    expectDefaults(1);
    // The drawing that was there keeps its own values.
    list().setDrawingIndex(0);
    EXPECT_EQ(list().Units(), 1);
}

TEST_F(OpenDrawingsTest, APdfDrawingsViewerFollowsTheOpenDialogWithAcrobatOff)
{
    // This switch is static and outlives the test, so its value is saved here and put back after
    // the loop for the tests that follow.
    const bool engine = TQMRLEADImage::UsePDFEngine();
    struct Case {
        bool enableVector;
        TQMROpenType lastOpen;
        bool pdfEngine;
        TQMRViewerType viewer;
    };
    // The vector viewer needs both the vector option and a last open of fo_Vector. Without either
    // one the raster side is used, where the PDF engine decides between tv_RasterPDF and
    // tv_Raster.
    const std::vector<Case> cases{{true, fo_Vector, true, tv_Vector},
                                  {false, fo_Vector, true, tv_RasterPDF},
                                  {true, fo_LEAD, true, tv_RasterPDF},
                                  {true, fo_LEAD, false, tv_Raster}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        TdlgShellOpenAdv& dlg = *form->OpenDialog();
        // Acrobat is enabled in all four cases, yet none of them expects an Acrobat viewer.
        dlg.setEnableAcrobat(true);
        dlg.setEnableVector(c.enableVector);
        dlg.setLastOpen(c.lastOpen);
        dlg.setUsePDFEngine(c.pdfEngine);
        // Each case needs a file name of its own (doc0.pdf to doc3.pdf): the same file and page
        // again would be found already in the project and not added.
        browse(QStringLiteral("/plans/doc%1.pdf").arg(n++), 2);
        EXPECT_TRUE(form->BrowseAndOpenDrawing(false, false));
        EXPECT_EQ(list().ViewerType(), c.viewer);
    }
    TQMRLEADImage::setUsePDFEngine(engine);
    EXPECT_EQ(list().Count(), 4);
    // BrowseAndOpenDrawing puts the drawing in the list but does not have the window open it,
    // unlike digitize_OpenDwgFile.
    EXPECT_FALSE(takeoff->log.join(" ").contains("Digitize_OpenDrawingFile"));
}

TEST_F(OpenDrawingsTest, CadDrawingsAreCadAndOnlyDwgFilesTakeTheDialogsXRefFolders)
{
    // Both files are offered the same folders, so the difference below comes from the extension
    // alone. "site.DWG" also shows that its case does not matter.
    form->xrefs = {"/refs/one", "/refs/two"};
    for (const QString& file : {QStringLiteral("/plans/site.DWG"), QStringLiteral("/plans/floor.dxf")}) {
        browse(file);
        EXPECT_TRUE(form->BrowseAndOpenDrawing(false, true));
    }
    ASSERT_EQ(list().Count(), 2);
    EXPECT_EQ(list().getXRefSearchPaths(0), "/refs/one\r\n/refs/two\r\n");
    EXPECT_EQ(list().getXRefSearchPaths(1), "");
    // ViewerType reads the current drawing, and after the loop that need not be the first one.
    list().setDrawingIndex(0);
    EXPECT_EQ(list().ViewerType(), tv_CAD);
    expectDefaults(0);
    expectDefaults(1);
    EXPECT_TRUE(takeoff->log.contains("BrowseDrawingFile 0 1"));
}

TEST_F(OpenDrawingsTest, AllPagesAddedTakeTheDefaultsAndTheLastBecomesCurrent)
{
    addDrawing("a.tif", 0, "1:10");
    // With result 3 the fake itself adds the three files during the browse. The form therefore has
    // to work out which drawings are new, here 1 to 3, and give them the defaults.
    takeoff->browseResult = 3;
    takeoff->browseAdds = {"/plans/set.pdf", "/plans/set2.pdf", "/plans/set3.pdf"};
    auto d = form->ProjectDefaults();
    d.UseDualScale = false; // every new drawing single-scale, whatever DualScale says
    form->setProjectDefaults(d);
    EXPECT_TRUE(form->digitize_OpenDwgFile());
    ASSERT_EQ(list().Count(), 4);
    // Checked before the loop, because expectDefaults changes the current drawing.
    EXPECT_EQ(list().DrawingIndex(), 3);
    for (int i = 1; i < 4; ++i)
        expectDefaults(i, false);
    EXPECT_FALSE(takeoff->log.join(" ").contains("Digitize_OpenDrawingFile"));
}

TEST_F(OpenDrawingsTest, AFileAndPageAlreadyInTheProjectIsSelectedNotAdded)
{
    addDrawing("a.pdf", 2, "1:10");
    addDrawing("b.tif", 0, "1:20");
    // File and page both match drawing 0, while drawing 1 is current, so the selection has to
    // move.
    browse("/plans/a.pdf", 2);
    EXPECT_TRUE(form->digitize_OpenDwgFile());
    EXPECT_EQ(list().Count(), 2);
    EXPECT_EQ(takeoff->DrawingIndex(), 0);
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Caption, "Already Loaded");
    EXPECT_EQ(messages.log()[0].Message, "a.pdf, Page 2 is already open.");
    EXPECT_EQ(messages.log()[0].DialogType, mtInformation);
    EXPECT_FALSE(takeoff->log.join(" ").contains("Digitize_OpenDrawingFile"));

    // The open dialog asks the same.
    bool opened = false;
    form->OpenDialog()->OnTestAlreadyOpened(nullptr, "/plans/a.pdf", 2, opened);
    EXPECT_TRUE(opened);
    // opened is still true from the call before, so this passes only if the handler also writes
    // false. Page 3 of the same file is not in the project.
    form->OpenDialog()->OnTestAlreadyOpened(nullptr, "/plans/a.pdf", 3, opened);
    EXPECT_FALSE(opened);
}

TEST_F(OpenDrawingsTest, ADrawingTheWindowCannotOpenIsRemovedAndThePreviousOneSelected)
{
    addDrawing("a.tif", 0, "1:10");
    addDrawing("b.pdf", 4, "1:20");
    const QString before = list().getDrawingInfo(0) + list().getDrawingInfo(1);
    // The window's refusal comes after the new drawing is in the list, so the form has to take
    // c.png out again as well as return false.
    takeoff->openResult = false;
    browse("/plans/c.png");
    EXPECT_FALSE(form->digitize_OpenDwgFile());
    EXPECT_EQ(list().Count(), 2);
    EXPECT_EQ(list().DrawingIndex(), 1);
    // The previous drawing is selected again by file and page. Both are in the list, so the fake
    // selects entry 1 and adds nothing.
    EXPECT_EQ(takeoff->log.last(), "SetFileNamePaged /plans/b.pdf 4");
    EXPECT_TRUE(takeoff->log.contains("Digitize_OpenDrawingFile /plans/c.png 0 0"));
    EXPECT_EQ(list().getDrawingInfo(0) + list().getDrawingInfo(1), before);
}

TEST_F(OpenDrawingsTest, TheScalePromptRunsOnABlankCellOfTheNewDrawingAndPutsTheCellBack)
{
    auto d = form->ProjectDefaults();
    d.UseDualScale = false;
    form->setProjectDefaults(d);
    takeoff->scalePrompt = true;
    addDrawing("a.tif", 0, "1:10");
    // The first round runs with one drawing in the list and adds new1.png as number 1; the second
    // adds new2.png as number 2. The name has to change, or the second file would count as already
    // open.
    for (const TTabletAction action : {taArea, taNone}) {
        SCOPED_TRACE(int(action));
        form->setSRC("B7");
        cell().setTabletAction(action);
        const int before = list().Count();
        browse(QStringLiteral("/plans/new%1.png").arg(before));
        form->scaleRuns.clear();
        EXPECT_TRUE(form->digitize_OpenDwgFile());
        // One dialog ran, and the new drawing was current at that time: its index equals the count
        // before it was added. No scaleAnswer is set, so the dialog was cancelled, and the open
        // still succeeds.
        EXPECT_EQ(form->scaleRuns, QList<int>({before}));
        EXPECT_EQ(cell().CellRef(), "B7");
        // A cell with a takeoff is the same cell again; a blank one only
        // keeps its reference (it stays on the new drawing).
        EXPECT_EQ(cell().TabletAction(), action);
        EXPECT_EQ(cell().DrawingIndex(), action == taNone ? before : 0);
        // Moving to another cell makes the next round's setSRC a real change back to B7.
        form->setSRC("Z1");
    }
}

// ---------------------------------------------------------------------------
// The web browser
// ---------------------------------------------------------------------------

class RecordingStarter : public platform::TProcessStarter {
public:
    // The form takes ownership of the starter, so what it records goes to a list that the test
    // holds and can still read after the starter has been replaced.
    RecordingStarter(QStringList* starts, int code) : fStarts(starts), fCode(code) {}
    int Start(const QString& program, const QStringList& arguments) override
    {
        // The brackets make an empty argument list visible: "[]" in the expected text means the
        // browser is started without arguments.
        fStarts->append(program + " [" + arguments.join(",") + "]");
        return fCode;
    }

private:
    QStringList* fStarts;
    int fCode;
};

TEST_F(DrawingsFormTest, TheBrowserIsStartedFromThePathWithTheExactMessagesOnFailure)
{
    const QString bin = root.path() + "/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    auto makeProgram = [&](const QString& name) {
        QFile f(bin + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // The execute permission is what makes the file a program for the search. Its content
        // never runs, as the recording starter takes the place of a real start.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // PATH holds nothing but the test's own folder, so a browser installed on the machine cannot
    // change the result.
    ScopedEnv path("PATH", bin);
    QStringList starts;
    const QString caption = QStringLiteral("Browse for Drawing");

    // None found: no start.
    form->setProcessStarter(std::make_unique<RecordingStarter>(&starts, 42));
    EXPECT_FALSE(form->digitize_BrowseDwgFile());
    EXPECT_TRUE(starts.isEmpty());
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Caption, caption);
    EXPECT_EQ(messages.log()[0].Message, "Error opening browser - no browser found in registry");
    EXPECT_EQ(messages.log()[0].DialogType, mtError);

    // sensible-browser when it is the only one; x-www-browser first.
    makeProgram("sensible-browser");
    EXPECT_TRUE(form->digitize_BrowseDwgFile());
    makeProgram("x-www-browser");
    EXPECT_TRUE(form->digitize_BrowseDwgFile());
    // x-www-browser was added second and still won, so the order of preference decides and not the
    // order of creation.
    EXPECT_EQ(starts, QStringList({bin + "/sensible-browser []", bin + "/x-www-browser []"}));
    // The one message is still that of the first attempt; the two successful starts, with code 42,
    // added none.
    EXPECT_EQ(messages.log().size(), 1u);

    // Failed starts: the code, its reason and the program.
    const std::vector<std::pair<int, QString>> failures{
        {2, ": The specified file was not found."},
        {3, ": The specified path was not found."},
        {5, ": The operating system denied access to the specified file."},
        {8, ": There was not enough memory to complete the operation."},
        {26, ": A sharing violation occurred."},
        {31, ": No definition available."}};
    for (const auto& [code, reason] : failures) {
        SCOPED_TRACE(code);
        // Cleared in each round, because the expectation is exactly one message, and the last call
        // of the round before has left another.
        messages.presenter().Log.clear();
        form->setProcessStarter(std::make_unique<RecordingStarter>(&starts, code));
        // The starter's code is passed through unchanged, whereas digitize_BrowseDwgFile below
        // turns the same failure into false.
        EXPECT_EQ(form->StartDefaultBrowser(), code);
        ASSERT_EQ(messages.log().size(), 1u);
        EXPECT_EQ(messages.log()[0].Caption, caption);
        EXPECT_EQ(messages.log()[0].Message, QStringLiteral("Error opening default browser. \nError %1").arg(code) +
                                                 reason + "\n\n\"" + bin + "/x-www-browser\"");
        EXPECT_EQ(messages.log()[0].DialogType, mtError);
        EXPECT_FALSE(form->digitize_BrowseDwgFile());
    }
}

} // namespace
