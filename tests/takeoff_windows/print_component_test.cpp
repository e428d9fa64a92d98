// The component's print calls and the takeoff window's cell hand-out:
// PrintInitiate, PrintSetup, PrintAppend, PrintTerminate, Digitize_Print,
// PrintFromTakeoff, PrintTitleDialog and GetNextPrintCell.
#include "multi_support.h"
#include "print_preview_support.h"

#include "common/dialog_test_support.h"
#include "takeoff_model/cell_list.h"

namespace {

// Drives the component (iface) and its takeoff window together, with printer.state recording what
// the print calls ask of the printer.
struct PrintComponent : MultiFixture {
    FakePrinterScope printer;

    void openPlan()
    {
        const QString file = tiff(QStringLiteral("plan.tif"), 1);
        // Queued before the open call because that call may run the window modally; closing the
        // window from inside lets it return.
        duringModal([this] {
            if (window().Running())
                window().actClose->trigger();
        });
        ASSERT_TRUE(iface->Digitize_OpenDrawingFile(file, 1, false));
        iface->setUnits(1);
        iface->setFactor(96);
    }
    // One count point in each cell, in this order.
    void countCells(const QStringList& cells)
    {
        // Each cell's point lands 40 pixels right of the one before: 100, 140, 180 for three
        // cells.
        int x = 100;
        for (const QString& cell : cells) {
            iface->setSRC(cell);
            double count = 0;
            duringModal([this, x] {
                zoomOneToOne();
                click(x, 120);
                window().actClose->trigger();
            });
            // A failed ASSERT leaves only this helper, so the calling test goes on with fewer
            // cells counted.
            ASSERT_EQ(iface->Digitize_Count(count), 1) << cell.toStdString();
            x += 40;
        }
    }
    TQMRCustomCellList& cells() { return *window().QMRDrawListOS1->DrawingListOS()->celllist(); }
    // The cell references GetNextPrintCell hands out, from the start.
    QStringList handOut()
    {
        // The hand-out keeps its own position, separate from the list's current cell, and goes on
        // from there with each call; 0 starts it over.
        window().setCurrentPrintCell(0);
        QStringList refs;
        // Bounds the loop, so a hand-out that never reports its end gives a wrong list instead of
        // a hang.
        for (int guard = 0; guard < 20; ++guard) {
            QString buffer;
            QString ref;
            const int before = cells().CellIndex();
            window().GetNextPrintCell(buffer, ref);
            EXPECT_EQ(cells().CellIndex(), before) << "the list's current cell is kept";
            // An empty buffer is the end signal; the reference that comes with it is not recorded.
            if (buffer.isEmpty())
                break;
            EXPECT_TRUE(buffer.contains(ref + u'=')) << buffer.toStdString();
            refs << ref;
        }
        return refs;
    }
};

TEST_F(PrintComponent, PrintInitiateAndPrintSetup)
{
    // Without a preview PrintSetup refuses and nothing is appended.
    try {
        iface->PrintSetup();
        ADD_FAILURE() << "no exception";
    } catch (const eInvalidCall& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Preview form not created"));
    }
    // Unlike PrintSetup, an append without a preview is passed over silently instead of throwing.
    iface->PrintAppend(QStringLiteral("x"), QStringLiteral("B2"));
    EXPECT_FALSE(iface->GetMultiDrawingPrint());

    openPlan();
    iface->setHelpFile(QStringLiteral("help.chm"));
    // These window settings have to be in place before PrintInitiate, as the new preview is
    // checked for them before PrintSetup runs. Units, scale and factor are checked only after
    // PrintSetup.
    window().setCompressPDF(true);
    window().setPrintStyle_2nd(true);
    iface->setScale(QStringLiteral("1/8\" = 1'-0\""));
    iface->setFactor(96);
    iface->PrintInitiate();
    TfrmAdvPrintPrvw* p = iface->Preview();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(dynamic_cast<TfrmAdvPrintPrvwOSM*>(p), nullptr);
    EXPECT_EQ(p->INIFile(), iface->INIFile());
    EXPECT_EQ(p->INISection(), QStringLiteral("Print Preview"));
    EXPECT_EQ(p->HelpFile(), QStringLiteral("help.chm"));
    EXPECT_TRUE(p->UseINI());
    EXPECT_TRUE(p->CompressPDF());
    EXPECT_TRUE(p->PrintStyle_2nd());
    EXPECT_FALSE(p->PrintMetaFiles());
    EXPECT_TRUE(printer.state->portrait);
    // A second PrintInitiate keeps the form.
    iface->PrintInitiate();
    EXPECT_EQ(iface->Preview(), p);

    iface->PrintSetup();
    EXPECT_EQ(p->PrintUnits(), 1);
    EXPECT_EQ(p->PrintScale(), QStringLiteral("1/8\" = 1'-0\""));
    EXPECT_EQ(p->PrintFactor(), 96);
    // 1/8 inch standing for 12 inches is a factor of 96, and 96 / 12 = 8 feet to the inch.
    EXPECT_EQ(p->Drawlist()->AdjFactor(), 8);
    EXPECT_EQ(p->UseStyles(), window().UseStyles());
    auto* osm = static_cast<TfrmAdvPrintPrvwOSM*>(p);
    EXPECT_EQ(osm->DrawList()->DrawingListOS()->Count(), iface->DrawingList()->Count());
    EXPECT_EQ(osm->StyleControl(), window().QMRDrawListOS1->StyleControl());

    // Both p and osm point to the preview, so neither may be used after this call.
    iface->PrintTerminate();
    EXPECT_EQ(iface->Preview(), nullptr);
}

TEST_F(PrintComponent, DigitizePrintReportsFailures)
{
    // Never cleared, so the sizes checked below are running totals: 1, then 2, and still 2 after
    // the print that succeeds.
    std::vector<std::pair<QString, QString>> events;
    int result = 0;
    // Takes the component's messages and answers them with mrOk, so the test can read the caption
    // and text of each.
    iface->OnMessageEvent = [&](const QString& c, const QString& m, TMsgDlgType, TMsgDlgButtons, int, TMsgDlgBtn,
                                int& r, TObject*) {
        events.emplace_back(c, m);
        r = mrOk;
    };
    // No preview: "Internal Error" and 3.
    result = iface->Digitize_Print(platform::StringList());
    EXPECT_EQ(result, 3);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::pair(QStringLiteral("Internal Error"), QStringLiteral("Preview form not created.")));

    // A preview, but no drawing to draw: "Print" and 3; the preview is freed.
    iface->PrintInitiate();
    iface->PrintSetup();
    result = iface->Digitize_Print(platform::StringList());
    EXPECT_EQ(result, 3);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].first, QStringLiteral("Print"));
    EXPECT_TRUE(events[1].second.startsWith(QStringLiteral("Unable to load drawing file - ")));
    EXPECT_EQ(iface->Preview(), nullptr);

    // Shown: 1.
    openPlan();
    countCells({QStringLiteral("B2")});
    iface->setSRC(QStringLiteral("B2"));
    // The failed print freed its preview, so the whole sequence starts again: initiate, set up,
    // append each cell, print.
    iface->PrintInitiate();
    iface->PrintSetup();
    iface->PrintAppend(iface->compressDrawing(), QStringLiteral("B2"));
    // Set before Digitize_Print, which does not return until the preview is closed.
    dialogtest::onModal([](QDialog* d) { d->close(); });
    result = iface->Digitize_Print(platform::StringList());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(iface->Preview(), nullptr);
}

TEST_F(PrintComponent, PrintFromTakeoffRestoresTheReportTitles)
{
    openPlan();
    countCells({QStringLiteral("B2")});
    iface->setReportTitle1(QStringLiteral("one"));
    iface->setReportTitle2(QStringLiteral("two"));
    iface->setReportTitle3(QStringLiteral("three"));

    // No handler: nothing is printed, the titles stay.
    EXPECT_FALSE(iface->PrintTitleDialog());
    window().actFilePrint->trigger();
    EXPECT_EQ(iface->ReportTitle1(), QStringLiteral("one"));
    EXPECT_EQ(iface->Preview(), nullptr) << "a declined print frees its preview";

    // The dialog changes the titles and declines.
    iface->OnExecuteTitleDialog = [this](int& r, TObject*) {
        iface->setReportTitle1(QStringLiteral("typed"));
        r = 2;
    };
    window().actFilePrint->trigger();
    EXPECT_EQ(iface->ReportTitle1(), QStringLiteral("one"));
    EXPECT_EQ(iface->Preview(), nullptr);

    // The dialog accepts, the preview shows the typed titles, then they
    // are put back.
    QString shown;
    iface->OnExecuteTitleDialog = [this](int& r, TObject*) {
        iface->setReportTitle2(QStringLiteral("typed"));
        r = 1;
    };
    dialogtest::onModal([&shown](QDialog* d) {
        // Read while the preview is open, since it is freed before the trigger returns.
        shown = static_cast<TfrmAdvPrintPrvw*>(d)->ReportTitle2();
        d->close();
    });
    window().actFilePrint->trigger();
    EXPECT_EQ(shown, QStringLiteral("typed"));
    EXPECT_EQ(iface->ReportTitle2(), QStringLiteral("two"));

    // Printing fails (the drawing is gone from the viewer): titles restored.
    iface->setReportTitle3(QStringLiteral("three"));
    iface->OnExecuteTitleDialog = [this](int& r, TObject*) {
        iface->setReportTitle3(QStringLiteral("typed"));
        // Freed inside the title dialog, so the failure comes after the titles were typed and
        // accepted, when there is something to restore.
        window().LEADViewer->LEADImage()->FreeBitmap();
        r = 1;
    };
    window().actFilePrint->trigger();
    EXPECT_EQ(iface->ReportTitle3(), QStringLiteral("three"));
    EXPECT_EQ(iface->Preview(), nullptr);
}

TEST_F(PrintComponent, GetNextPrintCellForAllCurrentAndSelection)
{
    openPlan();
    countCells({QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4")});
    ASSERT_EQ(cells().Count(), 3);
    // Index 1 is B3. It is the cell the Current view must give, and it shows that the All view
    // starts at B2 and not at the current cell.
    cells().setCellIndex(1);

    window().actViewTakeoffAll->setChecked(true);
    EXPECT_EQ(handOut(), (QStringList{QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4")}));

    window().actViewTakeoffCurrent->setChecked(true);
    EXPECT_EQ(handOut(), QStringList{QStringLiteral("B3")});

    // A selected cell the list does not hold is skipped (Z9).
    window().actViewTakeoffSelection->setChecked(true);
    // Added out of list order on purpose of the check below: the hand-out follows the order of
    // selection, B4 before B2.
    iface->AddSelectedCell(QStringLiteral("B4"));
    iface->AddSelectedCell(QStringLiteral("Z9"));
    iface->AddSelectedCell(QStringLiteral("B2"));
    EXPECT_EQ(handOut(), (QStringList{QStringLiteral("B4"), QStringLiteral("B2")}));

    // Print... starts the hand-out again and the preview gets every cell.
    window().actViewTakeoffAll->setChecked(true);
    // One past the last of the three cells (0 to 2), so a print that went on from here would
    // append nothing.
    window().setCurrentPrintCell(3);
    int appended = -1;
    iface->OnExecuteTitleDialog = [&](int& r, TObject*) {
        // The preview already holds its cells when the title dialog is asked for, so they can be
        // counted here and the print then declined with 0.
        appended = static_cast<TfrmAdvPrintPrvwOSM*>(iface->Preview())->DrawList()->DrawingListOS()->getCellCount(0);
        r = 0;
    };
    window().actFilePrint->trigger();
    EXPECT_EQ(appended, 3);
    // Three cells handed out from 0 leave the position at 3 again, so it is the appended count
    // that proves the restart.
    EXPECT_EQ(window().CurrentPrintCell(), 3);
}

TEST_F(PrintComponent, FileMenuItems)
{
    EXPECT_EQ(window().actFilePrintSetup->text(), QStringLiteral("Print Setup..."));
    EXPECT_EQ(window().actFilePrintSetup->Tag(), 1000);
    EXPECT_EQ(window().actFilePrint->text(), QStringLiteral("Print..."));
    window().actFilePrintSetup->trigger();
    EXPECT_EQ(printer.state->setups, 1);

    // The File menu holds both, between Save As and Close.
    const QList<QAction*> items = window().apmFile->actions();
    const auto at = [&](QAction* a) { return items.indexOf(a); };
    // indexOf gives -1 for a missing action, and -1 + 1 = 0 would let a Print item in first place
    // pass the next check.
    ASSERT_GE(at(window().actFilePrintSetup), 0);
    EXPECT_EQ(at(window().actFilePrint), at(window().actFilePrintSetup) + 1);
    EXPECT_LT(at(window().actFileSaveAs), at(window().actFilePrintSetup));
    EXPECT_GT(at(window().actClose), at(window().actFilePrint));
}

// Print... prints, then opens the tablet context again: the draw list's
// resolution is the shown drawing's once more, whatever the print left.
TEST_F(PrintComponent, PrintItemRestoresTheTabletContextAfterPrinting)
{
    openPlan();
    TQMRAdvDrawListN& dl = *window().QMRDrawListOS1;
    ASSERT_TRUE(window().SelectedViewer());
    const double xRes = window().SelectedViewer()->DpiX();
    // The handler below sets the resolution to 1, so the drawing's own must differ for the restore
    // to show.
    ASSERT_GT(xRes, 1);
    bool printed = false;
    // Stands in for the component's printing: no preview opens, and only the window's own steps
    // around the print are tested.
    window().OnPrintFromTakeoff = [&] {
        printed = true;
        dl.setXRes(1);
        dl.setYRes(1);
    };
    window().actFilePrint->trigger();
    EXPECT_TRUE(printed);
    EXPECT_DOUBLE_EQ(dl.XRes(), xRes);
    // Compared with the X value as well: the plan is expected to have one resolution for both
    // axes.
    EXPECT_DOUBLE_EQ(dl.YRes(), xRes);
    EXPECT_FALSE(window().QMRRubberband.RubberBandOn());
}

} // namespace
