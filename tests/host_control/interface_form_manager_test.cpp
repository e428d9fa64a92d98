// The drawing manager run from the interface form: the project's settings
// and drawings written to the manager and read back on OK, nothing taken
// over on Cancel, the cell's drawing afterwards, the manager's events during
// its modal loop and the copies both ways around them. The manager runs its
// real modal loop; the test drives it through its own operations from a
// queued call.
#include "host_control/drawings_fixture.h"

#include "common/qstring_printer.h"
#include "drawing_management/dwg_mgr_os.h"
#include "drawing_management/shell_open.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Starts each test with three drawings on disk and in the takeoff's list, numbered 0 to 2. Cell B7
// is an area takeoff on drawing 0, and the project defaults and titles are known, so a value that
// differs afterwards came from the manager run.
class ManagerTest : public DrawingsFormTest {
protected:
    void SetUp() override
    {
        // The inherited setup comes first, since the lines below work through the form, the
        // takeoff and the root folder that come with the base fixture.
        DrawingsFormTest::SetUp();
        // The defaults are read, changed and written back as a whole record, so a member not
        // assigned here keeps the value the form already had.
        host_control::TProjectDefaults d = form->ProjectDefaults();
        d.Units = 1;
        d.LengthRounding = 2;
        d.RoundUp = false;
        d.UseDualScale = true;
        d.DualScale = false;
        d.CADColor = false;
        d.CADBonW = true;
        d.CADThickLines = false;
        form->setProjectDefaults(d);
        takeoff->setJob("Job 7");
        takeoff->setLocation("Level 2");
        takeoff->setMeasurement("Concrete");
        // Three small plans on disk (the manager previews the selected one),
        // the middle one hidden.
        plans = root.path() + "/plans/";
        // The folder has to exist before the images are saved, because QImage::save fails on a
        // missing directory instead of creating it.
        QDir().mkpath(plans);
        const char* names[] = {"a.png", "b.png", "c.png"};
        const char* scales[] = {"1:10", "1:20", "1:30"};
        // The scale setters take no index and work on the current drawing, which is the one just
        // added, so they must follow AddDrawing in the same round. Drawing i gets the factor 10 *
        // (i + 1), which fits its scale: drawing 2 has 1:30 and 30.
        for (int i = 0; i < 3; ++i) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::white);
            ASSERT_TRUE(image.save(plans + names[i]));
            list().AddDrawing(plans + names[i], 0, 4, 1);
            list().setDescription(i, QStringLiteral("About ") + names[i]);
            list().setScale(scales[i]);
            list().setFactor(10.0 * (i + 1));
            list().setUnits(1);
            if (i == 1)
                list().setHide(true);
        }
        list().setXRefSearchPaths(2, "/refs/c");
        cell().setCellRef("B7");
        // Adding drawings left the last one current, so the cell and the component are both put on
        // drawing 0 here. The area action makes the cell one with a takeoff, which the manager
        // reports as not empty.
        cell().setDrawingIndex(0);
        cell().setTabletAction(taArea);
        takeoff->setDrawingIndex(0);
    }
    // Runs the manager with `steps` inside its modal loop, which then ends
    // with `result` (unless the steps ended it).
    bool manage(bool newCell, const std::function<void(TdlgAdvDwgMgr_OS&)>& steps, int result)
    {
        // Stays false when the queued call finds no open manager. The check after the loop then
        // fails the test, so checks inside the steps can't be skipped unnoticed.
        bool ran = false;
        // The queued call goes with this call when the manager never ran.
        QObject context;
        // A zero timer fires once an event loop runs, and the first one to run is the manager's
        // modal loop inside digitize_ManageDrawings. The call must therefore be queued before the
        // manager is started.
        QTimer::singleShot(0, &context, [&] {
            TdlgAdvDwgMgr_OS* m = form->DrawingManager();
            if (!m)
                return;
            ran = true;
            // A failed ASSERT inside the steps returns from the steps alone. Control comes back
            // here and the manager is still closed below, so a failing test doesn't hang in the
            // modal loop.
            steps(*m);
            if (m->isVisible())
                m->done(result);
        });
        // Blocks until the manager is closed. Result 1 makes it return true and result 0 false,
        // and the form must hold no manager pointer afterwards.
        const bool ok = form->digitize_ManageDrawings(newCell);
        EXPECT_TRUE(ran);
        EXPECT_EQ(form->DrawingManager(), nullptr);
        return ok;
    }
    QString plans;
    // Joins the path data with each drawing's entry and reference folders into one string. It
    // serves as a snapshot to compare before and after a run, not as text to be parsed.
    QString drawings() const
    {
        QString all = takeoff->list().PathData();
        for (int i = 0; i < takeoff->list().Count(); ++i)
            all += takeoff->list().getDrawingInfo(i) + takeoff->list().getXRefSearchPaths(i);
        return all;
    }
};

TEST_F(ManagerTest, TheProjectGoesToTheManagerAndComesBackOnOK)
{
    // Starts as false so that the true found after OK can only have come from the manager's own
    // setting.
    form->setShowPrintTitleDialog(false);
    bool seen = false;
    EXPECT_TRUE(manage(false, [&](TdlgAdvDwgMgr_OS& m) {
        seen = true;
        EXPECT_EQ(m.Job(), "Job 7");
        EXPECT_EQ(m.Location(), "Level 2");
        EXPECT_EQ(m.Measurement(), "Concrete");
        EXPECT_FALSE(m.ShowReportTitleDialog());
        EXPECT_EQ(m.DefaultUnits(), 1);
        EXPECT_EQ(m.DefaultLengthRounding(), 2);
        EXPECT_TRUE(m.UseDualScaleDefault());
        EXPECT_FALSE(m.DualScaleDefault());
        EXPECT_TRUE(m.DefaultCADBonW());
        EXPECT_FALSE(m.EmptyCell());
        EXPECT_EQ(m.INISection(), "Drawing Manager");
        EXPECT_EQ(m.HelpContextProject(), 5900);
        EXPECT_EQ(m.HelpContextDrawing(), 5910);
        EXPECT_EQ(m.OpenDialog(), form->OpenDialog());
        // The drawings, their reference folders and cell counts.
        ASSERT_EQ(m.DrawingListOS().Count(), 3);
        // (The drawing shown took its image's size when the preview loaded.)
        EXPECT_TRUE(m.DrawingInfo(0).startsWith("a.png,0,0=")) << m.DrawingInfo(0).toStdString();
        // Starts at 1 because the entry of drawing 0 no longer equals the project's once its
        // preview has loaded. The other two have not been shown and must match exactly.
        for (int i = 1; i < 3; ++i)
            EXPECT_EQ(m.DrawingInfo(i), list().getDrawingInfo(i));
        EXPECT_EQ(m.XRefSearchPaths(2), list().getXRefSearchPaths(2));
        EXPECT_EQ(m.CellCount(0), list().getCellCount(0));
        EXPECT_EQ(m.PathData(), list().PathData());
        EXPECT_EQ(m.DrawingIndex(), 0);
        // The host reads and writes the open manager.
        EXPECT_EQ(form->ManagerDrawingInfo(1), list().getDrawingInfo(1));
        EXPECT_EQ(form->ManagerPathData(), list().PathData());
        // Three drawings have the indexes 0 to 2, so 3 is the first one out of range and must
        // throw rather than give an empty entry.
        EXPECT_THROW((void)form->ManagerDrawingInfo(3), eDrawingListException);
        EXPECT_EQ(form->ManagerDrawingCount(), 3);

        // The estimator's changes.
        m.setJob("Job 8");
        m.setPrintCaption1("Client");
        m.setShowReportTitleDialog(true);
        m.setDefaultUnits(2);
        m.setDefaultLengthRounding(4);
        m.setDefaultRoundUp(true);
        m.setDualScaleDefault(true);
        m.setDefaultCADColor(true);
        m.setAlwaysSaveChanges(true);
        m.DrawingListOS().setDescription(2, "Changed in the manager");
        m.setXRefSearchPaths(2, "/refs/d");
        // Leaves the manager on its drawings page, which the form must remember as tab 1 after the
        // manager is gone.
        m.aoPagerManager->setCurrentWidget(m.aopDrawings);
    }, 1));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(takeoff->log.contains("PurgeCache"));
    EXPECT_EQ(takeoff->Job(), "Job 8");
    EXPECT_EQ(takeoff->Location(), "Level 2");
    EXPECT_TRUE(form->ShowPrintTitleDialog());
    const host_control::TProjectDefaults d = form->ProjectDefaults();
    EXPECT_EQ(d.Units, 2);
    EXPECT_EQ(d.LengthRounding, 4);
    EXPECT_TRUE(d.RoundUp);
    EXPECT_TRUE(d.UseDualScale);
    EXPECT_TRUE(d.DualScale);
    EXPECT_TRUE(d.CADColor);
    EXPECT_TRUE(takeoff->AlwaysSaveChanges());
    EXPECT_EQ(list().getDescription(2), "Changed in the manager");
    EXPECT_EQ(list().getXRefSearchPaths(2), "/refs/d");
    EXPECT_EQ(form->DwgMgrVisibleTab(), 1);
    // The existing cell stays on its drawing.
    EXPECT_EQ(takeoff->DrawingIndex(), 0);
    EXPECT_EQ(cell().DrawingIndex(), 0);
    EXPECT_EQ(cell().CellRef(), "B7");
}

TEST_F(ManagerTest, CancelTakesNothingOver)
{
    const QString before = drawings();
    const host_control::TProjectDefaults defaults = form->ProjectDefaults();
    // Passes true for a new cell, the case in which OK would move the cell to the manager's
    // drawing. With result 0 even the index 2 set below must not reach the cell or the component.
    EXPECT_FALSE(manage(true, [&](TdlgAdvDwgMgr_OS& m) {
        m.setJob("Job 8");
        m.setDefaultUnits(2);
        m.DrawingListOS().setDescription(0, "Changed in the manager");
        m.setDrawingIndex(2);
    }, 0));
    EXPECT_EQ(drawings(), before);
    EXPECT_EQ(takeoff->Job(), "Job 7");
    EXPECT_EQ(form->ProjectDefaults().Units, defaults.Units);
    EXPECT_EQ(takeoff->DrawingIndex(), 0);
    EXPECT_EQ(cell().DrawingIndex(), 0);
    EXPECT_EQ(cell().TabletAction(), taArea);
}

// A new cell takes the drawing chosen in the manager; a cell with a takeoff
// stays on the drawing it had.
TEST_F(ManagerTest, AfterOKANewCellIsOnTheManagersDrawingAndAnExistingOneKeepsItsDrawing)
{
    // Without a takeoff action the cell counts as empty, so it may follow the manager's choice.
    cell().setTabletAction(taNone);
    EXPECT_TRUE(manage(true, [](TdlgAdvDwgMgr_OS& m) {
        EXPECT_TRUE(m.EmptyCell());
        m.setDrawingIndex(2);
    }, 1));
    EXPECT_EQ(takeoff->DrawingIndex(), 2);
    EXPECT_EQ(cell().DrawingIndex(), 2);
    // 1:30 is the scale of drawing 2, so the cell took over the drawing's values and not just its
    // index.
    EXPECT_EQ(cell().Scale(), "1:30");
    EXPECT_EQ(cell().CellRef(), "B7");
    // Drawing 1 is hidden, so the visible ones are 0 and 2. Drawing 2 therefore has the visible
    // number 1.
    EXPECT_EQ(form->VisibleDrawingIndex(), 1);

    form->setSRC("C9");
    // The first run left everything on drawing 2. Component, list and cell all go back to 0,
    // otherwise staying on the old drawing could not be told from taking the manager's choice of
    // 2.
    takeoff->setDrawingIndex(0);
    list().setDrawingIndex(0);
    cell().setDrawingIndex(0);
    EXPECT_TRUE(manage(false, [](TdlgAdvDwgMgr_OS& m) { m.setDrawingIndex(2); }, 1));
    EXPECT_EQ(takeoff->DrawingIndex(), 0);
    EXPECT_EQ(cell().DrawingIndex(), 0);
    EXPECT_EQ(cell().Scale(), "1:10");
}

TEST_F(ManagerTest, CopyManagerDrawingsTakesTheManagersDrawingsAndSelectsItsDrawing)
{
    // The copy is made while the manager is still open and is checked there, before the run ends
    // with 0. That separates what CopyManagerDrawings does from what OK does.
    EXPECT_FALSE(manage(false, [&](TdlgAdvDwgMgr_OS& m) {
        m.DrawingListOS().setDescription(1, "Copied");
        m.setXRefSearchPaths(0, "/refs/a");
        m.setPathData(m.PathData() + "/more/\r\n");
        m.setDrawingIndex(1);
        EXPECT_EQ(form->CopyManagerDrawings(), 1);
        EXPECT_EQ(list().getDescription(1), "Copied");
        EXPECT_EQ(list().getXRefSearchPaths(0), "/refs/a");
        EXPECT_TRUE(list().PathData().contains("/more/"));
        EXPECT_EQ(takeoff->DrawingIndex(), 1);
    }, 0));
    // Cancel afterwards: what the copy took stays with the takeoff
    // interface, as the manager's events need it there.
    EXPECT_EQ(list().getDescription(1), "Copied");
}

TEST_F(ManagerTest, DefaultsResizeShortcutsAndIndexConversions)
{
    // These component values differ from the fixture's project defaults, such as units 2 against 1
    // and rounding 3 against 2, so the reset can be seen to read the component and not the
    // project.
    takeoff->setReportTitle1("Project");
    takeoff->setReportTitle2("Area");
    takeoff->setReportTitle3("Trade");
    takeoff->setOnlyShowTitleNew(true);
    takeoff->setDefaultUnits(2);
    takeoff->setDefaultLengthRounding(3);
    takeoff->setDefaultRoundUp(true);
    takeoff->setUseDualScaleDefault(false);
    takeoff->setDualScaleDefault(true);
    takeoff->setDefaultCADColor(true);
    takeoff->setDefaultCADBonW(false);
    takeoff->setDefaultCADThickLines(true);
    takeoff->shortcuts["actZoomMax"] = 0x4000 | 'M';
    EXPECT_FALSE(manage(false, [&](TdlgAdvDwgMgr_OS& m) {
        m.ResetToDefaultClick();
        EXPECT_EQ(m.PrintCaption1(), "Project");
        EXPECT_EQ(m.PrintCaption3(), "Trade");
        EXPECT_FALSE(m.ShowReportTitleDialog());
        EXPECT_EQ(m.DefaultUnits(), 2);
        EXPECT_EQ(m.DefaultLengthRounding(), 3);
        EXPECT_TRUE(m.DefaultRoundUp());
        EXPECT_FALSE(m.UseDualScaleDefault());
        EXPECT_TRUE(m.DualScaleDefault());
        EXPECT_TRUE(m.DefaultCADColor());
        EXPECT_FALSE(m.DefaultCADBonW());
        EXPECT_TRUE(m.DefaultCADThickLines());

        // A raster small enough keeps its size: the open dialog answers 1.
        double multiplier = -1;
        // An unset handler ends the steps here instead of being called.
        ASSERT_TRUE(m.OnResizeTif);
        m.OnResizeTif(multiplier, &m);
        EXPECT_EQ(multiplier, 1);

        int shortcut = 0;
        m.OnGetShortcut("actZoomMax", shortcut, &m);
        EXPECT_EQ(shortcut, 0x4000 | 'M');
        m.SetToTakeoffWindowClick();
        EXPECT_EQ(m.actFitInWindow->ShortCut(), 0x4000 | 'M');

        // The manager's own list numbers: drawing 1 is hidden there, and
        // drawing 2 once the estimator hides it too.
        int index = 2;
        m.OnAbsoluteToVisible(index, &m);
        EXPECT_EQ(index, 1);
        m.OnVisibleToAbsolute(index, &m);
        EXPECT_EQ(index, 2);
        // setHide works on the current drawing, so drawing 0 must be selected first. With 0 and 1
        // hidden just drawing 2 is left, and visible 0 becomes absolute 2.
        m.DrawingListOS().setDrawingIndex(0);
        m.DrawingListOS().setHide(true);
        index = 0;
        m.OnVisibleToAbsolute(index, &m);
        EXPECT_EQ(index, 2);
    }, 0));
}

TEST_F(ManagerTest, OpeningADrawingFromTheManagerAddsItToBothWithoutOpeningIt)
{
    takeoff->browseResult = 1;
    takeoff->browseFile = plans + "d.png";
    // The scripted browse answer names this file, so it has to be on disk for the manager to
    // preview it.
    ASSERT_TRUE(QFile::copy(plans + "a.png", plans + "d.png"));
    EXPECT_TRUE(manage(false, [&](TdlgAdvDwgMgr_OS& m) {
        m.DrawingListOS().setDescription(0, "Edited before the open");
        m.actOpenDrawingExecute();
        EXPECT_EQ(form->OpenDialog()->HelpContext(), 6120);
        // Fatal on purpose, because the checks that follow read entry 3, which exists only when
        // the open has added a drawing.
        ASSERT_EQ(m.DrawingListOS().Count(), 4);
        EXPECT_TRUE(m.DrawingInfo(3).startsWith("d.png,0,"));
        // The manager gave it its page's defaults after the event.
        EXPECT_EQ(m.DrawingListOS().getDrawingUnits(3), 1);
        // The edit made before the event reached the project first.
        EXPECT_EQ(list().getDescription(0), "Edited before the open");
    }, 1));
    EXPECT_EQ(list().Count(), 4);
    EXPECT_EQ(list().getDrawingAndPath(3), plans + "d.png");
    EXPECT_TRUE(takeoff->log.contains("BrowseDrawingFile 0 1"));
    // The list's own contains matches whole entries, but this entry would go on with a file name.
    // Joining the log first allows a search for the call's name alone.
    EXPECT_FALSE(takeoff->log.join('|').contains("Digitize_OpenDrawingFile"));
}

TEST_F(ManagerTest, RotateOpensTheSelectedDrawingWithRotateAndTakesItsEntryBack)
{
    EXPECT_TRUE(manage(false, [&](TdlgAdvDwgMgr_OS& m) {
        m.setDrawingIndex(2);
        // Drops what was logged while the manager opened and the drawing was selected, so the
        // comparison below sees just the calls made by the rotate command.
        takeoff->log.clear();
        takeoff->openResult = true;
        m.actRotateDrawingExecute();
        EXPECT_EQ(takeoff->log, QStringList({"Digitize_OpenDrawingFile " + plans + "c.png 0 1"}));
        // The drawing is opened under the pseudo-cell and not under B7, so the current cell's
        // takeoff is not tied to the rotation.
        EXPECT_EQ(takeoff->SRC(), "**");
        EXPECT_EQ(takeoff->DrawingIndex(), 2);
    }, 1));
}

TEST_F(ManagerTest, ScaleRunsTheScaleDialogInTheManagersUnitsAndTakesTheScaleBack)
{
    int unitsSeen = -1;
    // Stands in for the estimator: it notes the units the dialog was given, enters 1:50 with
    // factor 50 and accepts.
    form->scaleAnswer = [&](TQMRAdvScaleDlg_base& d) {
        unitsSeen = d.Units();
        d.setScale("1:50");
        d.setFactor(50);
        return 1;
    };
    EXPECT_TRUE(manage(false, [&](TdlgAdvDwgMgr_OS& m) {
        m.setDrawingIndex(2);
        m.DrawingListOS().setDescription(0, "Edited before the scale");
        // Asks for units 2 while the project has 1. The dialog must see 2, and the project must be
        // back at 1 after the run.
        form->ManagerScaleDrawing(2, &m);
        EXPECT_EQ(unitsSeen, 2);
        EXPECT_EQ(form->scaleRuns, QList<int>({2}));
        EXPECT_EQ(list().getDrawingScale(2), "1:50");
        EXPECT_EQ(m.DrawingInfo(2), list().getDrawingInfo(2));
        EXPECT_EQ(list().getDescription(0), "Edited before the scale");
        // A cancelled dialog leaves the manager's entry as it is.
        form->scaleAnswer = nullptr;
        m.DrawingListOS().setDescription(2, "Kept");
        form->ManagerScaleDrawing(1, &m);
        EXPECT_EQ(m.DrawingListOS().getDescription(2), "Kept");
    }, 1));
    // The project's units are back.
    EXPECT_EQ(form->ProjectUnits(), 1);
    EXPECT_EQ(list().getDrawingScale(2), "1:50");
}

TEST_F(ManagerTest, LocatingAMovedDrawingBrowsesWithTheLocateCaption)
{
    takeoff->browseResult = 1;
    takeoff->browseFile = "/moved/c.png";
    takeoff->browsePage = 0;
    EXPECT_FALSE(manage(false, [&](TdlgAdvDwgMgr_OS& m) {
        // File, page and result are passed by reference and changed by the handler. The result
        // starts at -1 so that the 1 is known to be the browse answer.
        QString file = plans + "c.png";
        int page = 0;
        int result = -1;
        m.OnBrowseDrawingFile(file, page, result, true, true, &m);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(file, "/moved/c.png");
        // The caption is built from the name that was looked for, before the browse replaced it
        // with the path that was found.
        EXPECT_EQ(form->OpenDialog()->windowTitle(), "Locate Drawing: c.png, Page 0");
        EXPECT_TRUE(takeoff->log.contains("BrowseDrawingFile 1 1"));
    }, 0));
}

} // namespace
