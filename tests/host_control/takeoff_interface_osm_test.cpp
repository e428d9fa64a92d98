// The interface form on the real multi-drawing takeoff component: values
// written through the form reach the component, takeoff calls give the
// component's status, and drawing-data texts land in its cell lists.
#include "host_control/interface_form.h"
#include "host_control/takeoff_interface_osm.h"

#include "common/dialog_test_support.h"
#include "common/qstring_printer.h"
#include "common/raster_fixtures.h"
#include "common/test_support.h"
#include "drawing_management/shell_open.h"
#include "platform/settings/registry_store.h"
#include "platform/ui/file_dialogs.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/digitizer_osm.h"
#include "takeoff_windows/os_takeoff_multi.h"
#include "takeoff_windows/print_preview.h"


#include <QPdfDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* const kFolders[] = {"PLANQUILL_LOCALAPPDATA", "PLANQUILL_DOCUMENTS", "PLANQUILL_COMMONDOCUMENTS",
                                "PLANQUILL_COMMONAPPDATA"};

// A stored cell line of drawing number `drawingNo`.
QString cellLine(const QString& ref, int drawingNo)
{
    return ref + QStringLiteral("=100,300,200,400,255,5,1,0,4,0,1:100,2.5,2,RFU,,,-1.000,,,,,,0,,0,0,")
           + QString::number(drawingNo) + QStringLiteral(",1,,1,3,1,80,,0,0,0,1,0,0,,0,4");
}

// Answers the preview's "PDF Output File" question with one file name.
class PdfFileAnswer : public platform::FileDialogPresenter {
public:
    explicit PdfFileAnswer(const QString& File) : fFile(File) {}
    bool Present(const platform::FileDialogRequest& request, QString& chosen) override
    {
        chosen = fFile;
        return request.Caption == QStringLiteral("PDF Output File");
    }

private:
    QString fFile;
};
struct PdfFileScope {
    explicit PdfFileScope(const QString& File) { platform::SetFileDialogPresenter(std::make_unique<PdfFileAnswer>(File)); }
    ~PdfFileScope() { platform::SetFileDialogPresenter(nullptr); }
};

class TakeoffInterfaceOSMTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char* name : kFolders)
            setenv(name, (root.path() + "/" + name).toLocal8Bit().constData(), 1);
        platform::RegistryStore::SetDefault(platform::RegistryStore::InMemory());
        form = std::make_unique<TPlanquill_IF_Adv>();
        adapter = dynamic_cast<TTakeoffInterfaceOSM*>(form->IF_Takeoff());
        ASSERT_NE(adapter, nullptr);
    }
    void TearDown() override
    {
        form.reset();
        platform::RegistryStore::SetDefault(nullptr);
        for (const char* name : kFolders)
            unsetenv(name);
    }
    TQMRAdvDigitizer_InterfaceOSM& component() const { return adapter->Component(); }
    // The takeoff window with its settings restored, opening drawings
    // without asking the user to accept them.
    TfrmAdvOSTakeoffMulti& readyWindow() const
    {
        TfrmAdvOSTakeoffMulti& window = *component().Window();
        if (!window.HaveRestored())
            window.RestoreSettings();
        window.setSuppressAcceptDrawing(true);
        return window;
    }
    // A blank bilevel TIFF plan of w x h pixels at 100 dpi.
    QString whitePlan(const QString& name, int w, int h) const
    {
        testsupport::TiffPage page;
        page.width = w;
        page.height = h;
        page.bitsPerSample = 1;
        page.photometric = PHOTOMETRIC_MINISWHITE;
        page.dpiX = page.dpiY = 100;
        page.pixel = [](int, int) { return qRgb(255, 255, 255); };
        const QString plan = root.filePath(name);
        EXPECT_TRUE(testsupport::WriteTiff(plan, {page}));
        return plan;
    }
    TQMRCellListOS& cellsOf(int drawing) const { return *component().DrawingList()->getCells(drawing); }

    QTemporaryDir root;
    TScriptedMessages messages;
    std::unique_ptr<TPlanquill_IF_Adv> form;
    TTakeoffInterfaceOSM* adapter = nullptr;
};

TEST_F(TakeoffInterfaceOSMTest, ValuesWrittenThroughTheFormReachTheComponentAndReadBack)
{
    form->setHelpFile(QStringLiteral("/opt/planquill/PlanquillXL.chm"));
    EXPECT_EQ(component().HelpFile(), QStringLiteral("/opt/planquill/PlanquillXL.chm"));
    EXPECT_EQ(adapter->HelpFile(), component().HelpFile());

    // Values of other types, including one the component keeps as int.
    adapter->setCreationVersion(0x09020007u);
    EXPECT_EQ(adapter->CreationVersion(), 0x09020007u);
    adapter->setDefaultUnits(2);
    EXPECT_EQ(component().DefaultUnits(), 2);
    adapter->setJob(QStringLiteral("Job 12"));
    EXPECT_EQ(component().Job(), QStringLiteral("Job 12"));
    EXPECT_EQ(adapter->Job(), QStringLiteral("Job 12"));

    // The form's draw list is the window's.
    ASSERT_NE(component().Window(), nullptr);
    EXPECT_NE(adapter->DrawList(), nullptr);
    EXPECT_TRUE(form->digitize_Test());
}

TEST_F(TakeoffInterfaceOSMTest, ATakeoffWithoutADrawingGivesTheComponentsStatusAndLeavesTheValue)
{
    double value = 7;
    EXPECT_EQ(adapter->Digitize_Count(value), 2);
    EXPECT_EQ(adapter->Digitize_Area(value), 2);
    EXPECT_EQ(adapter->Digitize_SecLength(value), 2);
    EXPECT_EQ(adapter->Digitize_ContLength(value), 2);
    EXPECT_EQ(value, 7);
}

TEST_F(TakeoffInterfaceOSMTest, LoadAndAppendOfADrawingDataTextReachTheComponentsCellList)
{
    // Drawing number 1 of a text is the project's second drawing.
    component().DrawingList()->AddDrawing(QStringLiteral("/plans/A1.tif"), 1, 4, 1);
    component().DrawingList()->AddDrawing(QStringLiteral("/plans/A2.tif"), 1, 4, 1);
    ASSERT_NE(component().DrawingList()->getCells(1), nullptr);
    const QString marker = TPlanquill_IF_Adv::DrawingDataMarker + QStringLiteral("\r\n");

    form->Load(marker + "1,=1,1:100,0,4,OS\r\n2," + cellLine("B7", 1) + "\r\n");
    ASSERT_EQ(cellsOf(1).Count(), 1);
    EXPECT_EQ(cellsOf(1).Strings(0), cellLine("B7", 1));

    // Append stores the text's cell under the reference the form names.
    form->Append(QStringLiteral("Sheet1!$C$4"), marker + "1,=1,1:100,0,4,OS\r\n2," + cellLine("B7", 1) + "\r\n");
    ASSERT_EQ(cellsOf(1).Count(), 2);
    EXPECT_TRUE(cellsOf(1).Strings(1).startsWith(QStringLiteral("C4=")));

    form->ClearCells();
    EXPECT_EQ(cellsOf(1).Count(), 0);
    EXPECT_TRUE(messages.log().empty());
}

TEST_F(TakeoffInterfaceOSMTest, HelpEventsAndMapRedirectAreRelayedToTheFormsHandlers)
{
    TObject* aboutSender = nullptr;
    adapter->OnHelpAbout = [&](TObject* s) { aboutSender = s; };
    ASSERT_TRUE(component().OnHelpAbout());
    component().OnHelpAbout()(&component());
    EXPECT_EQ(aboutSender, &component());

    QString asked;
    adapter->OnMapRedirect = [&](const QString& r, QString& m) {
        asked = r;
        m = QStringLiteral("/mnt/plans");
    };
    QString mapped;
    component().OnMapRedirect(QStringLiteral("//server/plans"), mapped, &component());
    EXPECT_EQ(asked, QStringLiteral("//server/plans"));
    EXPECT_EQ(mapped, QStringLiteral("/mnt/plans"));
}

// The drawing members the form asks of its takeoff interface reach the
// component and its window: a drawing opened in the window, its file and
// page found, a hidden one converted, entries and folders read and written.
TEST_F(TakeoffInterfaceOSMTest, DrawingMembersReachTheComponentAndItsWindow)
{
    TfrmAdvOSTakeoffMulti& window = readyWindow();
    const QString plan = whitePlan(QStringLiteral("plan.tif"), 200, 100);

    // A missing file: the window asks for it; cancelled, nothing opens.
    dialogtest::onModal([](QDialog* d) { d->reject(); });
    EXPECT_FALSE(adapter->Digitize_OpenDrawingFile(root.filePath(QStringLiteral("missing.tif")), 1, false));
    EXPECT_TRUE(adapter->Digitize_OpenDrawingFile(plan, 1, false));
    EXPECT_EQ(adapter->FileName(), plan);
    EXPECT_EQ(adapter->Page(), 1);
    int type = -1;
    EXPECT_TRUE(adapter->IsSameDrawingType(type));
    EXPECT_EQ(type, component().FileType());
    EXPECT_TRUE(adapter->IsSameDrawingType(type));

    // A second drawing by file and page, hidden.
    adapter->SetFileNamePaged(QStringLiteral("/plans/B.tif"), 2);
    ASSERT_EQ(adapter->DrawingCount(), 2);
    EXPECT_EQ(adapter->IsAlreadyOpened(plan, 1), 0);
    EXPECT_EQ(adapter->IsAlreadyOpened(QStringLiteral("/plans/B.tif"), 2), 1);
    EXPECT_EQ(adapter->IsAlreadyOpened(QStringLiteral("/plans/B.tif"), 1), -1);
    adapter->SetFileNamePaged(QStringLiteral("/plans/C.tif"), 1);
    component().DrawingList()->setDrawingIndex(1);
    component().DrawingList()->setHide(true);
    EXPECT_TRUE(adapter->getHidden(1));
    EXPECT_FALSE(adapter->getHidden(2));
    EXPECT_EQ(adapter->VisibleToAbsolute(1), 2);
    EXPECT_EQ(adapter->AbsoluteToVisible(2), 1);
    EXPECT_EQ(adapter->AbsoluteToVisible(1), component().AbsoluteToVisible(1));

    // Entries and folders.
    EXPECT_EQ(adapter->getDrawingInfo(2), component().getDrawingInfo(2));
    EXPECT_TRUE(adapter->getDrawingInfo(2).startsWith(QStringLiteral("C.tif,1,")));
    adapter->setDrawingInfo(2, adapter->getDrawingInfo(0));
    EXPECT_TRUE(component().getDrawingInfo(2).startsWith(QStringLiteral("plan.tif,1,")));
    EXPECT_EQ(adapter->PathData(), component().PathData());
    EXPECT_TRUE(adapter->PathData().contains(QStringLiteral("/plans/")));
    EXPECT_EQ(adapter->getCellCount(0), 0);

    // Folders and flags.
    adapter->setDefaultDrawingFilePath(QStringLiteral("/srv/drawings/"));
    EXPECT_EQ(component().DefaultDrawingFilePath(), QStringLiteral("/srv/drawings/"));
    adapter->setDrawingFilePath(QStringLiteral("/srv/last/"));
    EXPECT_EQ(component().DrawingFilePath(), QStringLiteral("/srv/last/"));
    EXPECT_EQ(adapter->DrawingFilePath(), QStringLiteral("/srv/last/"));
    window.setScalePrompt(false);
    EXPECT_FALSE(adapter->ScalePrompt());
    window.setScalePrompt(true);
    EXPECT_TRUE(adapter->ScalePrompt());
    adapter->setAlwaysSaveChanges(true);
    adapter->setShowClosePrompt(false);
    EXPECT_TRUE(component().AlwaysSaveChanges());
    EXPECT_FALSE(component().ShowClosePrompt());
    EXPECT_EQ(adapter->UseVector(), component().UseVector());
    EXPECT_EQ(adapter->EnableScrollbars(), component().EnableScrollbars());
    EXPECT_EQ(adapter->SelectionColor(), component().SelectionColor());
    EXPECT_EQ(adapter->SelectColorDlg(), window.SelectColorDlg1);
    EXPECT_EQ(adapter->GetShortCut(window.actDeleteLast->objectName()),
              component().GetShortCut(window.actDeleteLast->objectName()));
    EXPECT_NE(adapter->GetShortCut(window.actDeleteLast->objectName()), 0);
    EXPECT_EQ(adapter->GetShortCut(QStringLiteral("noSuchAction")), 0);
    EXPECT_FALSE(adapter->getDrawingListItemChange());
    EXPECT_TRUE(messages.log().empty()) << messages.log().front().Message.toStdString();
}

// A cell's takeoff printed through the form on the real component: the print
// preview shows the project's report titles (the component's own come back
// afterwards), prints its page to a PDF file and is freed when it closes.
TEST_F(TakeoffInterfaceOSMTest, APrintShowsThePreviewWithTheProjectsTitlesAndFreesIt)
{
    readyWindow();
    const QString plan = whitePlan(QStringLiteral("print.tif"), 400, 300);

    form->setDefaultHeader(QStringLiteral("//Drawing Data//\r\nSource=OS\r\nJob=Tower\r\nPrintCaption1=Client\r\n"
                                          "PrintCaption2=Floor\r\nPrintCaption3=Trade\r\n"));
    ASSERT_TRUE(adapter->Digitize_OpenDrawingFile(plan, 1, false));
    form->setSRC(QStringLiteral("B3"));
    form->setShowPrintTitleDialog(false);
    component().setReportTitle1(QStringLiteral("Own 1"));
    component().setReportTitle2(QStringLiteral("Own 2"));
    component().setReportTitle3(QStringLiteral("Own 3"));
    form->Print_Initiate();
    form->Print_Setup();
    form->Print_Append(TPlanquill_IF_Adv::DrawingDataMarker + QStringLiteral("\r\n1,=1,1:100,0,4,OS\r\n2,") +
                       cellLine(QStringLiteral("B3"), 0) + QStringLiteral("\r\n3,1,10,10\r\n3,3,200,10\r\n"));
    ASSERT_NE(component().Preview(), nullptr);
    QStringList shown;
    const QString pdf = root.filePath(QStringLiteral("takeoff.pdf"));
    const PdfFileScope answer(pdf);
    dialogtest::onModal([&](QDialog* d) {
        auto* p = static_cast<TfrmAdvPrintPrvw*>(d);
        shown = {p->ReportTitle1(), p->ReportTitle2(), p->ReportTitle3()};
        p->sbPDFClick();
        d->close();
    });
    EXPECT_EQ(form->digitize_Print(), 1);
    EXPECT_EQ(shown, QStringList({"Client", "Floor", "Trade"}));
    // The preview printed its page to the PDF file (as a picture).
    QPdfDocument printed;
    ASSERT_EQ(printed.load(pdf), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), 1);
    EXPECT_EQ(component().ReportTitle1(), QStringLiteral("Own 1"));
    EXPECT_EQ(component().ReportTitle3(), QStringLiteral("Own 3"));
    EXPECT_EQ(component().Preview(), nullptr);
    EXPECT_TRUE(messages.log().empty()) << messages.log().front().Message.toStdString();
}

} // namespace

// The takeoff window offers no choice of drawing: the form's pick answers
// "not chosen" and the current cell stays on its drawing, instead of a
// success that silently moved the cell to the first drawing.
TEST_F(TakeoffInterfaceOSMTest, SelectingADrawingThatTheWindowCannotOfferChangesNothing)
{
    adapter->SetFileNamePaged(QStringLiteral("/plans/A.tif"), 1);
    adapter->SetFileNamePaged(QStringLiteral("/plans/B.tif"), 1);
    ASSERT_EQ(adapter->DrawingCount(), 2);
    form->CurrentCellInfo()->setDrawingIndex(1);
    int drawing = 5;
    EXPECT_FALSE(form->digitize_SelectDrawing(drawing));
    EXPECT_EQ(drawing, 5);
    EXPECT_EQ(form->CurrentCellInfo()->DrawingIndex(), 1);
    EXPECT_TRUE(messages.log().empty());
}
