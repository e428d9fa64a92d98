// The interface form's printing: the host's print calls over the takeoff
// interface's print preview, the report titles of the project for one print
// and the title-block question.
#include "host_control/interface_form.h"

#include "host_control/cell_texts.h"
#include "takeoff_model/cell_info.h"

void TPlanquill_IF_Adv::Print_Initiate()
{
    fTakeoff->setShowHint(fShowHints);
    // The takeoff interface learns the cell reference from the form's current cell before each
    // print call, so the print belongs to the cell the host is on.
    fTakeoff->setSRC(fCurrentCell_Info->CellRef());
    fTakeoff->PrintInitiate();
}

void TPlanquill_IF_Adv::Print_Setup()
{
    fTakeoff->setSRC(fCurrentCell_Info->CellRef());
    fTakeoff->PrintSetup();
}

void TPlanquill_IF_Adv::Print_Append(const QString& DwgData)
{
    try {
        // Texts that are not takeoff cells are passed over without a message, so a host can send a
        // whole range. The drawing header is stripped before the rest is added to the print.
        if (IsPlanquillCellInt(DwgData))
            fTakeoff->PrintAppend(host_control::StripDrawingHeader(DwgData), fCurrentCell_Info->CellRef());
    } catch (const std::exception& e) {
        showError(e, 0);
    }
}

// Prints the current cell's takeoff. The status is 2 when nothing was printed because no drawing
// was loaded, several drawings were involved or the title dialog was cancelled, 3 after an
// exception, and otherwise what Digitize_Print returns.
int TPlanquill_IF_Adv::digitize_Print()
{
    int status = 2;
    PushCellInfo();
    fTakeoff->setSRC(fCurrentCell_Info->CellRef());
    if (!fTakeoff->DrawingLoaded())
        return status;

    // The project's report titles for this print only; the takeoff
    // interface's own come back, and the preview is freed, on every path.
    struct Restore {
        // Must stay the first member: the titles below are read through it as the object is built,
        // in order of declaration.
        TTakeoffInterface& t;
        QString t1 = t.ReportTitle1(), t2 = t.ReportTitle2(), t3 = t.ReportTitle3();
        ~Restore()
        {
            t.setReportTitle1(t1);
            t.setReportTitle2(t2);
            t.setReportTitle3(t3);
            t.PrintTerminate();
        }
    } restore{*fTakeoff};
    try {
        fTakeoff->setReportTitle1(fPrintCaption1);
        fTakeoff->setReportTitle2(fPrintCaption2);
        fTakeoff->setReportTitle3(fPrintCaption3);
        if (fTakeoff->MultiDrawingPrint()) {
            QMRAdvMessageDlg->QMRMessageDlg(QStringLiteral("Print Error"),
                                            QStringLiteral("Planquill XL is unable to print takeoffs from multiple "
                                                           "drawings."),
                                            mtError, {mbOK}, 0);
            return status;
        }
        int answer = 0;
        // The dialog takes its captions from the report titles, so it has to run after the
        // project's own titles were set above.
        ExecuteTitleDialog(answer);
        if (answer != 1)
            return status;
        // The print may change the scale values; the cell's stay.
        struct Scale {
            // Declared inside the try block, so the scale, factor and units are back before the
            // catch block shows an error, while the report titles return only when the method
            // ends.
            TTakeoffInterface& t;
            QString scale = t.Scale();
            double factor = t.Factor();
            int units = t.Units();
            ~Scale()
            {
                t.setScale(scale);
                t.setFactor(factor);
                t.setUnits(units);
            }
        } scale{*fTakeoff};
        fTakeoff->setSRC(fCurrentCell_Info->CellRef());
        status = fTakeoff->Digitize_Print();
    } catch (const std::exception& e) {
        showError(e, 0);
        status = 3;
    }
    return status;
}

// Asks for the job, location and measurement to print. Result is 1 when the print may go on, also
// when no question was needed, and 2 when the user cancelled.
void TPlanquill_IF_Adv::ExecuteTitleDialog(int& Result)
{
    Result = 1;
    if (!fShowPrintTitleDialog)
        return;
    TTakeoffInterface& t = *fTakeoff;
    // With the "only new" option, one filled text is enough to skip the dialog: an empty job with
    // the location "North wing" goes straight on with 1.
    if (t.OnlyShowTitleNew() && (!t.Job().isEmpty() || !t.Location().isEmpty() || !t.Measurement().isEmpty()))
        return;
    TitleDlg->setProjectCaption(t.ReportTitle1());
    TitleDlg->setLocationCaption(t.ReportTitle2());
    TitleDlg->setMeasurementCaption(t.ReportTitle3());
    TitleDlg->setProject(t.Job());
    TitleDlg->setLocation(t.Location());
    TitleDlg->setMeasurement(t.Measurement());
    TitleDlg->setOnlyShowNew(t.OnlyShowTitleNew());
    TitleDlg->setFormStyler(afsMain);
    // Set to 2 before the dialog runs, so only an OK turns it back to 1; the texts and the option
    // are stored on that path alone.
    Result = 2;
    if (TitleDlg->Execute_Int() != mrOk)
        return;
    Result = 1;
    t.setJob(TitleDlg->Project());
    t.setLocation(TitleDlg->Location());
    t.setMeasurement(TitleDlg->Measurement());
    t.setOnlyShowTitleNew(TitleDlg->OnlyShowNew());
}
