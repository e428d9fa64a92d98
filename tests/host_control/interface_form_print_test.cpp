// The interface form's printing over a fake takeoff component that logs the
// print preview's calls: the preview prepared and fed with this system's
// cell texts only, digitize_Print's outcomes (no drawing, several drawings,
// title dialog shown, skipped, confirmed, cancelled) and the report titles,
// scale, factor and units the same afterwards on every path.
#include "host_control/drawings_fixture.h"

#include "common/dialog_test_support.h"
#include "common/qstring_printer.h"
#include "host_control/title_dlg.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using dialogtest::onModal;

const QString Marker = QStringLiteral("//Drawing Data//\r\n");
const QString CellRecord = QStringLiteral("2,B7=100,300,200,400,255,5,1,0,4,0,1:100,2.5,2,RFU,,,-1.000,,,,,,0,,0,0,0,"
                                          "1,,1,3,1,80,,0,0,0,1,0,0,,0,4");

class PrintTest : public DrawingsFormTest {
protected:
    void SetUp() override
    {
        DrawingsFormTest::SetUp();
        // The project's own captions for its prints (the header empties the
        // drawing list, so the drawings come after it).
        form->setDefaultHeader("//Drawing Data//\r\nSource=OS\r\nJob=\r\nLocation=\r\nMeasurement=\r\n"
                               "PrintCaption1=Client\r\nPrintCaption2=Floor\r\nPrintCaption3=Trade\r\n");
        threeDrawings();
        form->setSRC("B7");
        takeoff->setReportTitle1("Job");
        takeoff->setReportTitle2("Location");
        takeoff->setReportTitle3("Measurement");
        takeoff->setScale("1:10");
        takeoff->setFactor(10);
        takeoff->setUnits(1);
        form->setShowPrintTitleDialog(false);
        takeoff->log.clear();
    }
    // What every print leaves as it found.
    void expectRestored()
    {
        EXPECT_EQ(takeoff->ReportTitle1(), "Job");
        EXPECT_EQ(takeoff->ReportTitle2(), "Location");
        EXPECT_EQ(takeoff->ReportTitle3(), "Measurement");
        EXPECT_EQ(takeoff->Scale(), "1:10");
        EXPECT_EQ(takeoff->Factor(), 10);
        EXPECT_EQ(takeoff->Units(), 1);
    }
    QStringList printsAndFrees() const
    {
        QStringList out;
        for (const QString& line : takeoff->log)
            if (line.startsWith("Digitize_Print") || line == "PrintTerminate")
                out.append(line);
        return out;
    }
};

TEST_F(PrintTest, InitiateSetupAndAppendOfOwnAndForeignCellTexts)
{
    form->setShowHints(false);
    form->Print_Initiate();
    form->Print_Setup();
    form->Print_Append(Marker + "1,Sheet1=1,1:100,0,4,OS\r\n" + CellRecord + "\r\n");
    form->Print_Append(Marker + "1,Sheet1=1,1/8\",96,2,XL\r\n" + CellRecord + "\r\n");
    EXPECT_EQ(takeoff->log, QStringList({"PrintInitiate B7 hint 0", "PrintSetup B7",
                                         "PrintAppend B7 1,Sheet1=1,1:100,0,4,OS\r\n" + CellRecord + "\r\n"}));
    EXPECT_TRUE(messages.log().empty());
}

TEST_F(PrintTest, WithoutADrawingLoadedTheStatusIsTwoAndNothingIsPrinted)
{
    takeoff->drawingLoaded = false;
    EXPECT_EQ(form->digitize_Print(), 2);
    EXPECT_EQ(printsAndFrees(), QStringList());
    expectRestored();
}

TEST_F(PrintTest, TakeoffsFromSeveralDrawingsAreRefused)
{
    takeoff->multiDrawing = true;
    EXPECT_EQ(form->digitize_Print(), 2);
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Caption, "Print Error");
    EXPECT_EQ(messages.log()[0].Message, "Planquill XL is unable to print takeoffs from multiple drawings.");
    EXPECT_EQ(messages.log()[0].DialogType, mtError);
    EXPECT_EQ(printsAndFrees(), QStringList({"PrintTerminate"}));
    expectRestored();
}

TEST_F(PrintTest, APrintUsesTheProjectsTitlesAndPutsTheScaleBack)
{
    takeoff->printAction = [this] {
        takeoff->setScale("1:500");
        takeoff->setFactor(500);
        takeoff->setUnits(2);
    };
    EXPECT_EQ(form->digitize_Print(), 1);
    EXPECT_EQ(printsAndFrees(), QStringList({"Digitize_Print B7 [Client|Floor|Trade]", "PrintTerminate"}));
    expectRestored();
    EXPECT_TRUE(messages.log().empty());
}

// An exception during the print: shown, status 3, titles and scale back and
// the preview freed.
TEST_F(PrintTest, AnExceptionInThePrintIsShownAndEverythingIsPutBack)
{
    takeoff->printAction = [this] {
        takeoff->setScale("1:500");
        throw Exception(QStringLiteral("The printer went away."));
    };
    EXPECT_EQ(form->digitize_Print(), 3);
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Message, "The printer went away.");
    EXPECT_EQ(printsAndFrees(), QStringList({"Digitize_Print B7 [Client|Floor|Trade]", "PrintTerminate"}));
    expectRestored();
}

TEST_F(PrintTest, TheTitleDialogConfirmedGivesTheJobTextsAndCancelledPrintsNothing)
{
    form->setShowPrintTitleDialog(true);
    takeoff->setOnlyShowTitleNew(false);
    onModal([&](QDialog* d) {
        auto* f = static_cast<TfrmAdvTitle*>(d);
        f->edtProject->setText("Tower");
        f->edtLocation->setText("Level 2");
        f->edtMeasurement->setText("Walls");
        f->setOnlyShowNew(true);
        f->btnOK->click();
    });
    EXPECT_EQ(form->digitize_Print(), 1);
    EXPECT_EQ(takeoff->Job(), "Tower");
    EXPECT_EQ(takeoff->Location(), "Level 2");
    EXPECT_EQ(takeoff->Measurement(), "Walls");
    EXPECT_TRUE(takeoff->OnlyShowTitleNew());
    EXPECT_EQ(printsAndFrees(), QStringList({"Digitize_Print B7 [Client|Floor|Trade]", "PrintTerminate"}));

    // "Only Show Title on New Project" with a job: no dialog, printed.
    takeoff->log.clear();
    EXPECT_EQ(form->digitize_Print(), 1);
    EXPECT_EQ(printsAndFrees(), QStringList({"Digitize_Print B7 [Client|Floor|Trade]", "PrintTerminate"}));

    // Without the flag the dialog comes again; Cancel prints nothing.
    takeoff->setOnlyShowTitleNew(false);
    takeoff->log.clear();
    onModal([](QDialog* d) { static_cast<TfrmAdvTitle*>(d)->btnCancel->click(); });
    EXPECT_EQ(form->digitize_Print(), 2);
    EXPECT_EQ(printsAndFrees(), QStringList({"PrintTerminate"}));
    EXPECT_EQ(takeoff->Job(), "Tower");
    expectRestored();
}

TEST_F(PrintTest, TheTitleQuestionFollowsTheProjectFlagAndTheOnlyNewRule)
{
    struct Case {
        const char* name;
        bool show;
        bool onlyNew;
        const char* job;
        int expected; // without a dialog
    } cases[] = {
        {"the project shows none", false, false, "", 1},
        {"only new, a job", true, true, "Tower", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->setShowPrintTitleDialog(c.show);
        takeoff->setOnlyShowTitleNew(c.onlyNew);
        takeoff->setJob(c.job);
        int result = 0;
        form->ExecuteTitleDialog(result);
        EXPECT_EQ(result, c.expected);
    }
    // The takeoff window asks the form the same question before its own print.
    form->setShowPrintTitleDialog(false);
    int result = 0;
    ASSERT_TRUE(takeoff->OnExecuteTitleDialog);
    takeoff->OnExecuteTitleDialog(result);
    EXPECT_EQ(result, 1);
}

} // namespace
