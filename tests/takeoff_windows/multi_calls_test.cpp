// The multi-drawing component's calls as a host makes them, and the mouse,
// snapping, cursors and style controls of its window.
#include "multi_support.h"

#include "common/dialog_test_support.h"

#include "common/qstring_printer.h"
#include "foundation/standard_tables.h"
#include "takeoff_model/current_values.h"
#include "takeoff_model/style_set.h"
#include "takeoff_model/ui/style_sets.h"

#include <cmath>

namespace {

// Fixture for calls made the way a host makes them. Each test starts with a 1000 by 800 drawing
// open and a scale set, then picks a cell with setSRC and makes a takeoff call through run(). The
// call blocks in the window's modal run, where the steps click in the view and end with actClose,
// giving 1, or actCancel, giving 2. The measured value comes back through the call's reference
// parameter.
struct MultiCalls : MultiFixture {
    QString plan;
    MultiCalls()
    {
        plan = tiff(QStringLiteral("a.tif"), 1, 1000, 800, 100);
        window().RestoreSettings();
        // Has to come before the drawing is opened. With acceptance on, the open call would start
        // a modal run here that nothing answers.
        window().setSuppressAcceptDrawing(true);
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(iface->Digitize_OpenDrawingFile(plan, 1, false));
        iface->setUnits(1);
        // One inch on the drawing stands for 60 inches, or 5 feet. Together with the drawing's 100
        // dots per inch this gives the lengths expected below.
        iface->setFactor(60);
    }
    // Runs a takeoff call with `steps` inside its modal run.
    int run(const std::function<int()>& call, const std::function<void()>& steps)
    {
        // The steps are registered first, since the call that follows does not return until the
        // window's run has ended.
        duringModal([this, steps] {
            // Brings the view to one to one, so that distances between clicks in screen pixels can
            // be read as drawing pixels.
            zoomOneToOne();
            steps();
            // Ends a run that the steps left open. The result is then 2, as for Cancel, so a step
            // that failed to close the window shows up as a wrong result and not as a hang.
            if (window().Running())
                window().setModalResult(2);
        });
        return call();
    }
};

TEST_F(MultiCalls, CancelGivesTwoAndKeepsTheValue)
{
    iface->setSRC(QStringLiteral("C3"));
    // Plays the value the cell held before the call. Two points are digitized before the Cancel,
    // and none of that may reach the variable.
    double v = 42;
    const int r = run([&] { return iface->Digitize_Area(v); },
                      [this] {
                          click(100, 100);
                          click(200, 100);
                          window().actCancel->trigger();
                      });
    EXPECT_EQ(r, 2);
    EXPECT_EQ(v, 42);
}

TEST_F(MultiCalls, CountAndLengthsReturnTheirValues)
{
    iface->setSRC(QStringLiteral("D4"));
    double count = 0;
    EXPECT_EQ(run([&] { return iface->Digitize_Count(count); },
                  [this] {
                      click(100, 100);
                      click(150, 150);
                      click(300, 120);
                      window().actClose->trigger();
                  }),
              1);
    EXPECT_EQ(count, 3);

    iface->setSRC(QStringLiteral("D5"));
    double length = 0;
    EXPECT_EQ(run([&] { return iface->Digitize_ContLength(length); },
                  [this] {
                      // The clicks are 200 pixels apart, which is 2 inches at 100 dots per inch.
                      // Times the factor of 60 that makes 120 inches, or 10 feet.
                      click(100, 100);
                      click(300, 100);
                      window().actClose->trigger();
                  }),
              1);
    // Two screen inches at 5 feet an inch (the view's rounding aside).
    EXPECT_NEAR(length, 10, 0.05);
}

TEST_F(MultiCalls, NoDrawingLoadedGivesTwoWithoutShowingTheWindow)
{
    // A component of its own is needed, because the fixture's constructor has already loaded a
    // drawing into the shared one.
    auto fresh = makeComponent();
    double v = 5;
    int shows = 0;
    QTimer watch;
    // Catches a window that was opened and closed again within a call: its modal run would deliver
    // these timeouts, whereas the visibility check after the calls would see nothing.
    QObject::connect(&watch, &QTimer::timeout, [&] { shows += fresh->Window()->isVisible() ? 1 : 0; });
    watch.start(1);
    EXPECT_EQ(fresh->Digitize_Count(v), 2);
    EXPECT_EQ(fresh->Digitize_SecLength(v), 2);
    EXPECT_EQ(fresh->Digitize_ContLength(v), 2);
    EXPECT_EQ(fresh->Digitize_Area(v), 2);
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(fresh->Window()->isVisible());
    EXPECT_EQ(shows, 0);
}

TEST_F(MultiCalls, CellsOfTwoDrawingsSwitchTheShownDrawing)
{
    const QString second = tiff(QStringLiteral("b.tif"), 1, 600, 400, 100);
    // A cell on each drawing.
    iface->setSRC(QStringLiteral("B2"));
    double v = 0;
    ASSERT_EQ(run([&] { return iface->Digitize_Count(v); },
                  [this] {
                      click(10, 10);
                      window().actClose->trigger();
                  }),
              1);
    // Opening the second drawing makes it the current one, so the count for B3 is recorded on it
    // while B2 stays with the first.
    ASSERT_TRUE(iface->Digitize_OpenDrawingFile(second, 1, false));
    EXPECT_EQ(viewer().FullFileName(), second);
    iface->setSRC(QStringLiteral("B3"));
    ASSERT_EQ(run([&] { return iface->Digitize_Count(v); },
                  [this] {
                      click(20, 20);
                      window().actClose->trigger();
                  }),
              1);
    EXPECT_EQ(iface->DrawingList()->DrawingCount(), 2);

    // Back to the first drawing's cell: its drawing is shown for the takeoff.
    auto shownDuring = [&](const QString& cell) {
        // Only the cell is named here; no drawing is opened. The shown file is read inside the
        // run, when the switch must have happened, and the run is cancelled so that the cells keep
        // their counts for the next round.
        iface->setSRC(cell);
        QString shown;
        run([&] { return iface->Digitize_Count(v); },
            [&] {
                shown = viewer().FullFileName();
                window().actCancel->trigger();
            });
        return shown;
    };
    EXPECT_EQ(shownDuring(QStringLiteral("B2")), plan);
    EXPECT_EQ(viewer().SizeX(), 1000);
    EXPECT_EQ(shownDuring(QStringLiteral("B3")), second);
    EXPECT_EQ(viewer().SizeX(), 600);
    EXPECT_EQ(shownDuring(QStringLiteral("B2")), plan);
}

TEST_F(MultiCalls, OpenDrawingFileWithAndWithoutTheAcceptRun)
{
    const QString other = tiff(QStringLiteral("c.tif"), 1, 300, 300, 100);
    // Suppressed: true at once, no window.
    EXPECT_TRUE(iface->Digitize_OpenDrawingFile(other, 1, false));
    EXPECT_FALSE(window().isVisible());
    // With the accept run: the window's answer decides.
    window().setSuppressAcceptDrawing(false);
    QString caption;
    duringModal([&] {
        caption = window().windowTitle();
        window().actCancel->trigger();
    });
    EXPECT_FALSE(iface->Digitize_OpenDrawingFile(plan, 1, false));
    EXPECT_EQ(caption, QStringLiteral("Digitizer Control  (Open Drawing)"));
    // The steps are registered again for each run that is to be answered, and always ahead of the
    // call that starts it.
    duringModal([&] { window().actClose->trigger(); });
    EXPECT_TRUE(iface->Digitize_OpenDrawingFile(plan, 1, false));
    // A file that does not exist: the missing-file dialog, cancelled; false, no window.
    dialogtest::onModal([](QDialog* d) { d->reject(); });
    EXPECT_FALSE(iface->Digitize_OpenDrawingFile(dir.filePath(QStringLiteral("none.tif")), 1, false));
}

TEST_F(MultiCalls, ScaleCancelKeepsTheVarParametersAndShortcuts)
{
    // The shortcuts are noted before the run. They must be empty while the scale is being
    // digitized and equal to these again afterwards, even though the run is cancelled.
    const QKeySequence del = window().actDeleteLast->shortcut();
    const QKeySequence close = window().actCloseArea_EndLine->shortcut();
    // Four recognisable starting values, so that a Cancel that wrote to even one of the reference
    // parameters would be seen.
    int units = 3;
    QString scale = QStringLiteral("1\"=10'");
    double factor = 123, skew = 0.5;
    QKeySequence during;
    duringModal([&] {
        during = window().actDeleteLast->shortcut();
        window().actCancel->trigger();
    });
    EXPECT_EQ(iface->Digitize_Scale_N(units, scale, factor, skew), 2);
    EXPECT_TRUE(during.isEmpty());
    EXPECT_EQ(units, 3);
    EXPECT_EQ(scale, QStringLiteral("1\"=10'"));
    EXPECT_EQ(factor, 123);
    EXPECT_EQ(skew, 0.5);
    EXPECT_EQ(window().actDeleteLast->shortcut(), del);
    EXPECT_EQ(window().actCloseArea_EndLine->shortcut(), close);
    EXPECT_EQ(iface->LastSRC(), QStringLiteral("**"));
}

TEST_F(MultiCalls, NearestStandardScale)
{
    EXPECT_EQ(NearestStandardScaleName(1, 150), QStringLiteral("Nonstandard"));
    QString name;
    int index = -1;
    // The name for factor 96 is looked up instead of spelled out, so the checks follow the table
    // of standard scales.
    FindStandardScale(1, name, 96, index);
    EXPECT_EQ(NearestStandardScaleName(1, 97), name);
    // A tenth either way still counts as the same scale: 96 * 1.1 is 105.6 and 96 * 0.9 is 86.4.
    // The 150 above is too far from its neighbours and is reported as nonstandard.
    EXPECT_EQ(NearestStandardScaleName(1, 96 * 1.1), name);
    EXPECT_EQ(NearestStandardScaleName(1, 96 * 0.9), name);
}

TEST_F(MultiCalls, TakeoffModeAfterShowing)
{
    struct Case {
        std::function<int(double&)> call;
        int mode;
    };
    const Case cases[] = {
        {[this](double& v) { return iface->Digitize_Count(v); }, 2},
        {[this](double& v) { return iface->Digitize_ContLength(v); }, 1},
        {[this](double& v) { return iface->Digitize_Area(v); }, 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every kind of takeoff gets a fresh cell, E1 to E3, so that none of them meets points
        // left by another kind.
        iface->setSRC(QStringLiteral("E") + QString::number(++n));
        double v = 0;
        // A value that no case expects; if the steps never ran, the comparison would fail.
        int mode = -1;
        run([&] { return c.call(v); },
            [&] {
                // Lets events that were queued by showing the window finish first, since the mode
                // is to be checked as it stands after that.
                QApplication::processEvents();
                mode = viewer().TakeoffMode();
                window().actCancel->trigger();
            });
        EXPECT_EQ(mode, c.mode);
    }
}

TEST_F(MultiCalls, SnappingNeverOnAFirstPoint)
{
    iface->setSRC(QStringLiteral("F1"));
    iface->setSnapAngle(3); // 90 degrees
    double v = 0;
    QStringList lines;
    run([&] { return iface->Digitize_ContLength(v); },
        [&] {
            // The first point stays where it was clicked; the second snaps to
            // the horizontal through it.
            moveTo(103, 107);
            click(103, 107);
            moveTo(300, 112);
            click(300, 112);
            // The points are read while the run is still on, ahead of the Cancel that ends it.
            lines = pointLines();
            window().actCancel->trigger();
        });
    ASSERT_EQ(lines.size(), 2);
    // The expected point comes from the viewer's own conversion, so it holds whatever the scroll
    // position is. It relies on the view being the same now as it was at the click.
    const TQMRRealPoint p1 = viewer().PointScreenToDrawing(TPoint(103, 107));
    EXPECT_EQ(window().cmbAngle->currentIndex(), 3);
    EXPECT_TRUE(lines[0].endsWith(QString::number(std::lround(p1.X)) + QLatin1Char(',') +
                                  QString::number(std::lround(p1.Y))))
        << lines[0].toStdString();
    // The second click was 5 pixels lower over a width of 197, close to horizontal, so its Y has
    // to become that of the first point. The comma is part of the comparison, or a Y of 107 would
    // also match 1107.
    EXPECT_TRUE(lines[1].endsWith(QLatin1Char(',') + QString::number(std::lround(p1.Y)))) << lines[1].toStdString();
}

TEST_F(MultiCalls, MovesDoNotRepaintTheTakeoff)
{
    iface->setSRC(QStringLiteral("G1"));
    double v = 0;
    int paintsDuringMoves = -1;
    run([&] { return iface->Digitize_Area(v); },
        [&] {
            click(100, 100);
            click(200, 100);
            QApplication::processEvents();
            // The events processed just before this let the repaints caused by the two clicks
            // happen first; otherwise they would be counted as caused by the moves.
            const int before = window().TakeoffPaintCount();
            for (int i = 0; i < 20; ++i)
                moveTo(200 + i, 150 + i);
            // Repaints may be queued, so they are given the chance to run before the counter is
            // read. Without this the check could pass only because it looked too early.
            QApplication::processEvents();
            paintsDuringMoves = window().TakeoffPaintCount() - before;
            window().actCancel->trigger();
        });
    EXPECT_EQ(paintsDuringMoves, 0);
}

TEST_F(MultiCalls, CursorsPerMode)
{
    iface->setSRC(QStringLiteral("H1"));
    double v = 0;
    TCursor measuring = 0, selecting = 0;
    run([&] { return iface->Digitize_Area(v); },
        [&] {
            window().RestoreTakeoffCursor();
            measuring = viewer().TakeoffCursor();
            // The cursor is restored once more after each change of mode, because the test
            // compares what RestoreTakeoffCursor picks for measuring with what it picks for
            // selecting.
            window().actSelectObject->setChecked(true);
            window().RestoreTakeoffCursor();
            selecting = viewer().TakeoffCursor();
            window().actSelectObject->setChecked(false);
            window().actCancel->trigger();
        });
    // Any of the three cursors 1781 to 1783 is accepted for measuring, while selecting has the
    // single one 1784.
    EXPECT_GE(measuring, 1781);
    EXPECT_LE(measuring, 1783);
    EXPECT_EQ(selecting, 1784);
}

TEST_F(MultiCalls, SimpleStyleControlsBecomeTheNextCellsDefaults)
{
    window().SimpleLineColorChange(0x00AA00);
    window().SimpleLineWidthChange(5);
    window().SimpleFillStyleChange(3);
    EXPECT_EQ(window().QMRDrawListOS1->LineColor(), 0x00AA00u);
    auto& list = *window().QMRDrawListOS1->DrawingList();
    EXPECT_EQ(list.DefaultLineColor(), 0x00AA00u);
    EXPECT_EQ(list.DefaultLineWidth(), 5);
    EXPECT_EQ(list.DefaultFillStyle(), 3);
    // A new cell takes them.
    iface->setSRC(QStringLiteral("Z9"));
    // No takeoff is run in this test, so the draw list is moved to the new cell directly. That is
    // the step at which the cell takes the defaults.
    window().QMRDrawListOS1->ChangeSRC(QStringLiteral("Z9"));
    EXPECT_EQ(window().QMRDrawListOS1->LineColor(), 0x00AA00u);
    EXPECT_EQ(window().QMRDrawListOS1->LineWidth(), 5);
}

TEST_F(MultiCalls, AChosenStyleReachesTheDrawList)
{
    auto* set = window().StyleSetControl();
    // The styles are replaced with known ones, so the test does not depend on what the set held
    // before.
    set->SetList()->Clear();
    for (const char* line : {"[Default]=0", "  Default=0,0,0,1,2,1", "[Walls]=7", "  Exterior=255,2,1,2,3,8,4,",
                             "  Marker=16711680,12,1,3,5,9,4,AB"})
        set->SetList()->Add(QString::fromUtf8(line));
    // The list was edited directly, so the window has to read it again before a style can be
    // chosen.
    window().ReloadStyles();
    window().setUseStyles(true);
    iface->setSRC(QStringLiteral("S1"));
    // 9 is the number in the sixth field of the Marker line. The checks below read the fields
    // before it: 16711680 is the colour, 12 the point style, 1 the line style, 3 the width and 5
    // the fill.
    window().StyleSetItemClick(9);
    auto* dl = window().QMRDrawListOS1;
    EXPECT_EQ(dl->LineColor(), 16711680u);
    EXPECT_EQ(dl->LineWidth(), 3);
    EXPECT_EQ(dl->FillStyle(), 5);
    EXPECT_EQ(static_cast<int>(dl->PointStyle()), 12);
    EXPECT_EQ(static_cast<int>(dl->LineStyle()), 1);
    EXPECT_EQ(dl->Style(), 9);
}

} // namespace

namespace {

TEST_F(MultiCalls, ViewChangesRepaintTheTakeoffAndAreStored)
{
    iface->setSRC(QStringLiteral("V1"));
    double v = 0;
    int before = 0, after = 0;
    double storedZoom = 0;
    run([&] { return iface->Digitize_Area(v); },
        [&] {
            click(100, 100);
            click(200, 100);
            QApplication::processEvents();
            before = window().TakeoffPaintCount();
            viewer().ZoomAtScreen(150, 150, 200);
            QApplication::processEvents();
            after = window().TakeoffPaintCount();
            storedZoom = window().QMRDrawListOS1->Zoom();
            window().actCancel->trigger();
        });
    // Only an increase is asked for, as one zoom may cause more than a single repaint.
    EXPECT_GT(after, before);
    EXPECT_NEAR(storedZoom, 200, 0.01);
}

} // namespace
