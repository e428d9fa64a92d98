// The digitizer-interface component's print preview: preparing it, filling
// it with the cells to print, showing it on the drawing and freeing it.
#include "drawings/ui/custom_viewer.h"
#include "drawings/ui/vector_viewer.h"
#include "drawing_management/shell_open.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/digitizer_osm.h"
#include "takeoff_windows/os_takeoff_multi.h"
#include "takeoff_windows/print_preview_osm.h"

// --- general level ----------------------------------------------------------------------

TQMRAdvCustomDigitizerInterfaceVB::~TQMRAdvCustomDigitizerInterfaceVB() = default;

// Frees the preview held in frmPreview, which the printing methods share. Its life runs from
// PrintInitiate through PrintSetup and PrintAppend to Digitize_Print, which ends here. Calling
// this with no preview does nothing, so the component's destructor can call it after a finished
// print.
void TQMRAdvCustomDigitizerInterfaceVB::PrintTerminate() { frmPreview.reset(); }

void TQMRAdvCustomDigitizerInterfaceVB::PrintAppend(const QString& buffer, const QString& AppendCell)
{
    // Without a preview the cell is dropped silently, whereas PrintSetup throws in that case.
    if (frmPreview)
        frmPreview->PrintAppend(buffer, AppendCell);
}

// Clears the preview and loads it with the draw list's axes, units, scales and factors. Because it
// clears first, it must run before cells are appended, as PrintFromTakeoff does.
void TQMRAdvCustomDigitizerInterfaceVB::PrintSetup()
{
    if (!frmPreview)
        throw eInvalidCall(QStringLiteral("Preview form not created"));
    TQMRCustomDrawList* dl = drawList();
    TfrmAdvPrintPrvw& p = *frmPreview;
    p.PrintClear();
    // Without a draw list these values are not set, but the style switch below is still passed on.
    if (dl) {
        p.setXAxis(dl->XAxis());
        p.setYAxis(dl->YAxis());
        p.setPrintUnits(dl->Units());
        p.setPrintDualScale(dl->DualScale());
        p.setPrintScale(dl->Scale());
        p.setPrintScaleY(dl->YScale());
        p.setPrintFactor(dl->Factor());
        p.setPrintFactorY(dl->FactorY());
    }
    if (fFrmDigCtrl)
        p.setUseStyles(fFrmDigCtrl->UseStyles());
}

// --- on-screen level -----------------------------------------------------------------------

void TQMRAdvCustomDigitizer_InterfaceOnScreen::PrintAppend(const QString& buffer, const QString& AppendCell)
{
    if (frmPreview)
        frmPreview->PrintAppend(buffer, AppendCell);
}

void TQMRAdvCustomDigitizer_InterfaceOnScreen::PrintSetup()
{
    // The general level goes first and throws when there is no preview. The tests below therefore
    // concern the type: a preview or draw list of another kind keeps just the general values.
    TQMRAdvCustomDigitizerInterfaceVB::PrintSetup();
    auto* preview = dynamic_cast<TfrmAdvPrintPrvwOS*>(frmPreview.get());
    auto* dl = dynamic_cast<TQMRAdvDrawListOS*>(drawList());
    if (!preview || !dl)
        return;
    auto* previewList = dynamic_cast<TQMRAdvDrawListOS*>(preview->Drawlist());
    if (!previewList)
        return;
    previewList->setUnits(dl->Units());
    // The preview works on its own drawing list, so the takeoff's drawing information is handed
    // over to it.
    dl->DrawingListOS()->CopyDrawingInfo(*previewList->DrawingListOS());
    preview->setStyleControl(dl->StyleControl());
}

// --- multi-drawing base level ------------------------------------------------------------------

bool TQMRAdvDigitizer_InterfaceOSM_Base::GetMultiDrawingPrint()
{
    return frmPreview && frmPreview->MultiDrawingPrint();
}

// Prepares an existing preview and returns quietly when there is none; creating it is the job of
// the override in the OSM class.
void TQMRAdvDigitizer_InterfaceOSM_Base::PrintInitiate()
{
    auto* w = osWindow();
    if (!frmPreview || !w)
        return;
    auto* p = dynamic_cast<TfrmAdvPrintPrvwOSM*>(frmPreview.get());
    if (p)
        p->setEnableAcrobat(w->EnableAcrobat());
    frmPreview->setINIFile(INIFile());
    frmPreview->setINISection(QStringLiteral("Print Preview"));
    frmPreview->setHelpFile(HelpFile());
    // INI file and registry exclude each other, so the window's registry switch is passed on
    // inverted.
    frmPreview->setUseINI(!w->UseRegistry());
    frmPreview->setPrintMetaFiles(false);
    frmPreview->setPrintStyle_2nd(w->PrintStyle_2nd());
    frmPreview->setCompressPDF(w->CompressPDF());
    frmPreview->setShowHint(ShowHint());
    // Comes last so that the settings above are in place when the preview initializes.
    frmPreview->Initialize();
}

// Hands the takeoff's titles, cell, resolution, file and viewer to the preview, loads the drawing
// into it and shows it. PrintInitiate must have created the preview, and each further print needs
// a new one.
int TQMRAdvDigitizer_InterfaceOSM_Base::Digitize_Print(const platform::StringList&)
{
    auto* p = dynamic_cast<TfrmAdvPrintPrvwOSM*>(frmPreview.get());
    auto* w = osWindow();
    auto* dl = dynamic_cast<TQMRAdvDrawListOS*>(drawList());
    if (!p || !w || !dl) {
        doMessage(QStringLiteral("Internal Error"), QStringLiteral("Preview form not created."), mtError,
                  TMsgDlgButtons{mbOK}, 0, mbRetry);
        return 3;
    }
    // The preview is freed at the end, whatever happens.
    struct Free {
        TQMRAdvDigitizer_InterfaceOSM_Base& c;
        // Runs on both later returns and on an exception, so p must not be used once this method
        // has ended.
        ~Free() { c.PrintTerminate(); }
    } free{*this};
    p->setLocation(dl->Location());
    p->setJob(dl->Job());
    p->setMeasurement(dl->Measurement());
    p->setAppProgram(dl->AppProgram());
    p->setReportTitle1(ReportTitle1());
    p->setReportTitle2(ReportTitle2());
    p->setReportTitle3(ReportTitle3());
    p->setSelectedViewer(w->SelectedViewer());
    // The draw list is moved to the component's cell first, because the preview's list copies its
    // cell from there.
    dl->ChangeSRC(SRC());
    TQMRAdvDrawListN* pl = p->DrawList();
    pl->setSRC(dl->SRC());
    pl->setXRes(dl->XRes());
    pl->setYRes(dl->YRes());
    p->setPrintUnits(dl->Units());
    p->setStyle(Style());
    const QString fileName = w->FileName();
    const TpqFileType kind = GetFileTypeFromExt(fileName);
    p->setFileType(kind);
    const int page = w->PageNo();
    const int rotation = w->Rotation();
    const TQMRViewerType viewerType = pl->ViewerType();
    // LEAD and PDF files always count as raster. A CAD2 file does so with the raster viewer, or
    // with the default viewer up to version 2: default with version 2 is raster, default with
    // version 3 is not.
    const bool raster = kind == pqft_LEAD || kind == pqft_PDF
                        || (kind == pqft_CAD2
                            && (viewerType == tv_Raster || (viewerType == tv_Default && pl->ViewerVersion() <= 2)));
    if (raster)
        p->setLEADViewer(dynamic_cast<TQMRAdvVectorViewer*>(w->SelectedViewer()));
    if (!p->LoadDrawingFile(fileName, page, rotation)) {
        doMessage(QStringLiteral("Print"), QStringLiteral("Unable to load drawing file - ") + fileName + u'.', mtError,
                  TMsgDlgButtons{mbOK}, 0, mbRetry);
        return 3;
    }
    if (w->SelectedViewer())
        p->setDrawingRect(w->SelectedViewer()->DrawingRectangle());
    p->exec();
    // Compression and print style chosen in the preview go back to the window and are saved, so
    // the next PrintInitiate starts from them. The preview is still alive here; it is freed on
    // return.
    w->setPrintMetaFiles(false);
    w->setCompressPDF(p->CompressPDF());
    w->setPrintStyle_2nd(p->PrintStyle_2nd());
    w->SavePrintSettings();
    return 1;
}

// --- multi-drawing level -----------------------------------------------------------------------

void TQMRAdvDigitizer_InterfaceOSM::PrintInitiate()
{
    // The window's settings must be restored before the base level copies them into the preview.
    auto* w = Window();
    if (w && !w->HaveRestored())
        w->RestoreSettings();
    // A preview that still exists is kept and only prepared again.
    if (!frmPreview)
        frmPreview = std::make_unique<TfrmAdvPrintPrvwOSM>();
    TQMRAdvDigitizer_InterfaceOSM_Base::PrintInitiate();
}

void TQMRAdvDigitizer_InterfaceOSM::PrintFromTakeoff()
{
    // Titles typed in the title dialog last for this print only.
    struct Titles {
        // Must stay the first member: members are initialized in declaration order, and the three
        // titles below read through c.
        TQMRAdvDigitizer_InterfaceOSM& c;
        QString t1 = c.ReportTitle1(), t2 = c.ReportTitle2(), t3 = c.ReportTitle3();
        ~Titles()
        {
            c.setReportTitle1(t1);
            c.setReportTitle2(t2);
            c.setReportTitle3(t3);
        }
    } titles{*this};
    // The order matters: the preview is created, then cleared and set up, and only then filled
    // with cells.
    PrintInitiate();
    PrintSetup();
    if (auto* w = Window()) {
        for (;;) {
            QString buffer;
            QString cellRef;
            w->GetNextPrintCell(buffer, cellRef);
            // An empty buffer marks the end of the window's cells; the reference that came with it
            // is ignored.
            if (buffer.isEmpty())
                break;
            PrintAppend(buffer, cellRef);
        }
    }
    // Either branch ends with the preview freed, as Digitize_Print does that itself.
    if (PrintTitleDialog())
        Digitize_Print(fPrintCells);
    else
        PrintTerminate(); // declined: the preview and its cells are freed
}
