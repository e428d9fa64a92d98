// The interface form's side of the drawing manager: running it modally with
// the project's settings and drawings, its events during the modal loop
// (each copies the manager's drawings to the takeoff interface first), and
// the host's reads and writes of the open manager's drawings and folders.
#include "host_control/interface_form.h"

#include "drawing_management/dwg_mgr_os.h"
#include "drawing_management/shell_open.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/current_values.h"
#include "takeoff_model/drawing_list.h"

#include <QFileInfo>

// ---------------------------------------------------------------------------
// The modal manager
// ---------------------------------------------------------------------------

int TPlanquill_IF_Adv::ExecuteDrawingManager(TdlgAdvDwgMgr_OS& Manager) { return Manager.exec(); }

// Runs the manager as a modal dialog: connect its events, fill it from the project, run it, and
// read it back only when it was accepted. NewCell decides in ReadManagerSettings which drawing is
// selected afterwards.
bool TPlanquill_IF_Adv::digitize_ManageDrawings(bool NewCell)
{
    // The manager lives only for this call, whatever ends it.
    struct ManagerScope {
        // A reference to the member pointer itself, so the destructor both frees the manager and
        // clears dlgDwgMgr. openManager and CopyManagerDrawings then see that no manager is open.
        TdlgAdvDwgMgr_OS*& Slot;
        ~ManagerScope()
        {
            delete Slot;
            Slot = nullptr;
        }
    } scope{dlgDwgMgr};
    // The member is set before the events are connected and the loop runs, because the event
    // handlers and WriteManagerSettings reach the manager through openManager.
    dlgDwgMgr = new TdlgAdvDwgMgr_OS(this);
    TdlgAdvDwgMgr_OS& m = *dlgDwgMgr;
    m.setINIFile(SettingsFile());
    m.setINISection(QStringLiteral("Drawing Manager"));
    m.setUseINI(true);
    m.setFormFont(*fFont);
    m.setHelpFile(fHelpFile);
    m.setHelpContextProject(5900);
    m.setHelpContextDrawing(5910);
    m.setSelectColorDlg(fTakeoff->SelectColorDlg());
    // The handlers capture this and call openManager, so they are valid only while this form lives
    // and dlgDwgMgr is set.
    m.OnGetDefaults = [this](TObject* s) { WriteManagerDefaults(s); };
    m.OnScaleDrawing = [this](int Units, TObject* s) { ManagerScaleDrawing(Units, s); };
    m.OnOpenDrawing = [this](TObject* s) { ManagerOpenDrawing(s); };
    m.OnRotateDrawing = [this](TObject* s) { ManagerRotateDrawing(s); };
    m.OnBrowseDrawingFile = [this](QString& f, int& p, int& r, bool single, bool manager, TObject* s) {
        ManagerBrowseDrawingFile(f, p, r, single, manager, s);
    };
    m.OnResizeTif = [this](double& multiplier, TObject* s) { ManagerResizeTif(multiplier, s); };
    m.OnGetShortcut = [this](const QString& name, int& shortcut, TObject* s) { ManagerGetShortcut(name, shortcut, s); };
    m.OnAbsoluteToVisible = [this](int& index, TObject* s) { ManagerAbsoluteToVisible(index, s); };
    m.OnVisibleToAbsolute = [this](int& index, TObject* s) { ManagerVisibleToAbsolute(index, s); };
    m.setVisibleTab(FDwgMgrVisibleTab);

    fTakeoff->PurgeCache();
    WriteManagerSettings(NewCell);
    m.setFormFont(*fFont);
    // With any result other than 1 the manager's settings are not read back into the project
    // fields; the scope object still deletes the manager.
    if (ExecuteDrawingManager(m) != 1)
        return false;
    ReadManagerSettings(NewCell);
    return true;
}

// Fills the open manager from the project fields, the takeoff interface and the current cell.
// ReadManagerSettings is the way back, so a setting the user may edit in the manager needs a line
// in both.
void TPlanquill_IF_Adv::WriteManagerSettings(bool NewCell)
{
    TdlgAdvDwgMgr_OS& m = openManager();
    m.setJob(fTakeoff->Job());
    m.setLocation(fTakeoff->Location());
    m.setMeasurement(fTakeoff->Measurement());
    m.setPrintCaption1(fPrintCaption1);
    m.setPrintCaption2(fPrintCaption2);
    m.setPrintCaption3(fPrintCaption3);
    m.setShowReportTitleDialog(fShowPrintTitleDialog);
    m.setDefaultUnits(fProjectUnits);
    m.setDualScale(fDualScale);
    m.setDefaultLengthRounding(fProjectLengthRounding);
    m.setDefaultRoundUp(fProjectRoundUp);
    m.setUseDualScaleDefault(fUseDualScaleProject);
    m.setDualScaleDefault(fDualScaleProject);
    m.setUseINI(true);
    m.setStyle(getStyle());
    m.setEmptyCell(NewCell);

    // Kept for ReadManagerSettings, which returns to this drawing when the manager was not run for
    // a new cell.
    fOldDrawingIndex = fTakeoff->DrawingIndex();
    // The manager shares the form's open dialog, the same one that BrowseAndOpenDrawing and the
    // browse event use.
    m.setOpenDialog(fOpenDialog);
    m.setUseAcrobat(fTakeoff->UseAcrobat());
    m.setUseVector(fTakeoff->UseVector());
    m.setShowScrollBars(fTakeoff->EnableScrollbars());
    m.setHideEmptyLayers(fTakeoff->HideEmptyLayers());
    m.setPathData(fTakeoff->PathData());
    m.setAlwaysSaveChanges(fTakeoff->AlwaysSaveChanges());
    m.setShowClosePrompt(fTakeoff->ShowClosePrompt());
    m.setDefaultCADColor(fProjectCADColor);
    m.setDefaultCADBonW(fProjectCADBonW);
    m.setDefaultCADThickLines(fProjectCADThickLines);
    m.setSelectionColor(fTakeoff->SelectionColor());
    if (TQMRDrawingListOS* list = drawingList())
        list->PurgePhantoms();
    // Emptied after the phantoms are purged and before the copy, so the manager starts with
    // exactly the entries that the count below covers, under the same numbers.
    m.ClearDrawingList();
    const int count = fTakeoff->DrawingCount();
    for (int i = 0; i < count; ++i) {
        m.setDrawingInfo(i, fTakeoff->getDrawingInfo(i));
        m.setXRefSearchPaths(i, fTakeoff->getXRefSearchPaths(i));
        m.setCellCount(i, fTakeoff->getCellCount(i));
    }
    // Selected last, because the number refers to entries that the loop has only just added.
    m.setDrawingIndex(fCurrentCell_Info->DrawingIndex());
}

// Takes the accepted manager's values into the project fields and the takeoff interface, then
// brings the drawings over, selects one and captures the current cell again.
void TPlanquill_IF_Adv::ReadManagerSettings(bool NewCell)
{
    TdlgAdvDwgMgr_OS& m = openManager();
    fDualScale = m.DualScale();
    fDwgMgrTab = m.VisibleTab();
    fTakeoff->setJob(m.Job());
    fTakeoff->setLocation(m.Location());
    fTakeoff->setMeasurement(m.Measurement());
    fPrintCaption1 = m.PrintCaption1();
    fPrintCaption2 = m.PrintCaption2();
    fPrintCaption3 = m.PrintCaption3();
    fShowPrintTitleDialog = m.ShowReportTitleDialog();
    fProjectUnits = m.DefaultUnits();
    fProjectLengthRounding = m.DefaultLengthRounding();
    fProjectRoundUp = m.DefaultRoundUp();
    fUseDualScaleProject = m.UseDualScaleDefault();
    fDualScaleProject = m.DualScaleDefault();

    fTakeoff->setAlwaysSaveChanges(m.AlwaysSaveChanges());
    fTakeoff->setShowClosePrompt(m.ShowClosePrompt());
    // The drawings must be copied before the range test below, since the manager may have added
    // some and DrawingCount() has to count them.
    copyManagerDrawingsIn(m);
    // For a new cell the user's choice in the manager counts; an existing cell goes back to the
    // drawing selected before the manager opened.
    const int drawing = NewCell ? m.DrawingIndex() : fOldDrawingIndex;
    // Guards against an old number that no longer fits: with two drawings, an old index of 2 or -1
    // leaves the selection as it is.
    if (drawing >= 0 && drawing < fTakeoff->DrawingCount()) {
        fTakeoff->setDrawingIndex(drawing);
        // A hidden drawing has no visible number to select the cell by.
        const int visible = fTakeoff->AbsoluteToVisible(drawing);
        if (visible >= 0)
            setVisibleDrawingIndex(visible);
    }
    CaptureCellInfo(*fCurrentCell_Info);
    fProjectCADColor = m.DefaultCADColor();
    fProjectCADBonW = m.DefaultCADBonW();
    fProjectCADThickLines = m.DefaultCADThickLines();
    FDwgMgrVisibleTab = m.VisibleTab();
}

// Writes the manager's folders, then each drawing entry with its reference folders, under the same
// numbers in the takeoff interface. The selected drawing is left to the callers, which choose it
// by different rules.
void TPlanquill_IF_Adv::copyManagerDrawingsIn(TdlgAdvDwgMgr_OS& m)
{
    fTakeoff->setPathData(m.PathData());
    const int count = m.DrawingListOS().Count();
    for (int i = 0; i < count; ++i) {
        fTakeoff->setDrawingInfo(i, m.getDrawingInfo(i));
        fTakeoff->setXRefSearchPaths(i, m.XRefSearchPaths(i));
    }
}

// Brings the takeoff interface up to the manager's present state and selects the manager's drawing
// there. It returns that absolute number, so an event can later write the same entry back.
int TPlanquill_IF_Adv::CopyManagerDrawings()
{
    // Without an open manager there is nothing to copy: the takeoff
    // interface keeps its drawing.
    if (!dlgDwgMgr)
        return fTakeoff->DrawingIndex();
    TdlgAdvDwgMgr_OS& m = *dlgDwgMgr;
    // Read before the copy and selected after it, when the entry is sure to have been written to
    // the takeoff interface.
    const int index = m.DrawingIndex();
    copyManagerDrawingsIn(m);
    fTakeoff->setDrawingIndex(index);
    return index;
}

// The manager's folders and every drawing entry (with its reference
// folders) from the takeoff interface, after an event changed them there.
void TPlanquill_IF_Adv::copyDrawingsToManager(TdlgAdvDwgMgr_OS& m, bool WithXRefs)
{
    m.setPathData(fTakeoff->PathData());
    const int count = fTakeoff->DrawingCount();
    for (int i = 0; i < count; ++i) {
        m.setDrawingInfo(i, fTakeoff->getDrawingInfo(i));
        if (WithXRefs)
            m.setXRefSearchPaths(i, fTakeoff->getXRefSearchPaths(i));
    }
}

// ---------------------------------------------------------------------------
// The manager's events
// ---------------------------------------------------------------------------

void TPlanquill_IF_Adv::WriteManagerDefaults(TObject*)
{
    // Puts the defaults of the settings into the manager only. The project fields take them over
    // when ReadManagerSettings runs after the manager is accepted.
    TdlgAdvDwgMgr_OS& m = openManager();
    const TTakeoffInterface& t = *fTakeoff;
    m.setPrintCaption1(t.ReportTitle1());
    m.setPrintCaption2(t.ReportTitle2());
    m.setPrintCaption3(t.ReportTitle3());
    // The two flags have opposite senses: when the settings show the title dialog only for new
    // projects, the manager's own flag is switched off, and the other way round.
    m.setShowReportTitleDialog(!t.OnlyShowTitleNew());
    m.setDefaultUnits(t.DefaultUnits());
    m.setDefaultLengthRounding(t.DefaultLengthRounding());
    m.setDefaultRoundUp(t.DefaultRoundUp());
    m.setUseDualScaleDefault(t.UseDualScaleDefault());
    m.setDualScaleDefault(t.DualScaleDefault());
    m.setDefaultCADColor(t.DefaultCADColor());
    m.setDefaultCADBonW(t.DefaultCADBonW());
    m.setDefaultCADThickLines(t.DefaultCADThickLines());
}

// A drawing is selected in the manager's list with a file and a page.
static bool managerHasSelectedDrawing(const TdlgAdvDwgMgr_OS& m)
{
    return m.lbDrawings->ItemIndex() >= 0 && !m.DrawingFileName().isEmpty() && m.DrawingPage() != -1;
}

// Runs the scale dialog on the manager's selected drawing. The drawings go to the takeoff
// interface first, the dialog works there, and the changed entry comes back to the manager.
void TPlanquill_IF_Adv::ManagerScaleDrawing(int Units, TObject*)
{
    TdlgAdvDwgMgr_OS& m = openManager();
    const int drawing = CopyManagerDrawings();
    if (!managerHasSelectedDrawing(m))
        return;
    // The scale dialog receives no units argument, so the manager's units stand in fProjectUnits
    // while it runs. The saved value returns on both the normal and the throwing path; otherwise
    // one drawing's units would become the project's.
    const int projectUnits = fProjectUnits;
    fProjectUnits = Units;
    int result = 0;
    try {
        result = RunScaleDialog(false, m.DrawingDualScale(), true);
    } catch (...) {
        fProjectUnits = projectUnits;
        throw;
    }
    fProjectUnits = projectUnits;
    // Only results 1 and 4 write the entry back; after any other result the manager keeps the
    // entry it had.
    if (result == 1 || result == 4) {
        if (TQMRDrawingListOS* list = drawingList())
            list->PurgePhantoms();
        m.setDrawingInfo(drawing, fTakeoff->getDrawingInfo(drawing));
    }
}

// Adds a drawing from within the manager. The drawing is only listed and not opened in the takeoff
// window, because OpenIt is false.
void TPlanquill_IF_Adv::ManagerOpenDrawing(TObject*)
{
    TdlgAdvDwgMgr_OS& m = openManager();
    // Comes before the browse, so that new drawings are added after the manager's present ones and
    // the copy back does not undo the user's unsaved edits.
    CopyManagerDrawings();
    fOpenDialog->setHelpContext(6120);
    // All entries are copied back, not just one, since a single browse may add several drawings.
    if (BrowseAndOpenDrawing(false, true))
        copyDrawingsToManager(m, true);
}

// Opens the selected drawing in the takeoff interface and takes its changed entry back into the
// manager. Unlike the scale event, nothing is copied when no drawing is selected.
void TPlanquill_IF_Adv::ManagerRotateDrawing(TObject*)
{
    TdlgAdvDwgMgr_OS& m = openManager();
    if (!managerHasSelectedDrawing(m))
        return;
    const QString file = m.DrawingFileName();
    const int page = m.DrawingPage();
    const int drawing = CopyManagerDrawings();
    fTakeoff->setSRC(QStringLiteral("**"));
    // If the file does not open, the manager's entry stays as it was; the folders and the entry
    // are read back only after success.
    if (!fTakeoff->Digitize_OpenDrawingFile(file, page, true))
        return;
    if (TQMRDrawingListOS* list = drawingList())
        list->PurgePhantoms();
    m.setPathData(fTakeoff->PathData());
    m.setDrawingInfo(drawing, fTakeoff->getDrawingInfo(drawing));
}

void TPlanquill_IF_Adv::ManagerBrowseDrawingFile(QString& FileName, int& Page, int& Result, bool SingleDrawing,
                                                 bool DrawingManager, TObject*)
{
    // The title is built before the browse, which may change FileName and Page, so it names the
    // drawing being looked for: "plans/a.pdf" with page 2 gives "Locate Drawing: a.pdf, Page 2".
    fOpenDialog->setWindowTitle(QStringLiteral("Locate Drawing: ") + QFileInfo(FileName).fileName() +
                                QStringLiteral(", Page ") + QString::number(Page));
    Result = fTakeoff->BrowseDrawingFile(FileName, Page, SingleDrawing, DrawingManager);
}

void TPlanquill_IF_Adv::ManagerResizeTif(double& Multiplier, TObject*) { fOpenDialog->ResizeTIF(Multiplier, true); }

void TPlanquill_IF_Adv::ManagerGetShortcut(const QString& AName, int& AShortcut, TObject*)
{
    AShortcut = fTakeoff->GetShortCut(AName);
}

// The manager lists the drawings of its own list, whose hidden flags the
// user changes there: its numbers convert by that list (the project's list
// only takes the manager's drawings at the next copy).
void TPlanquill_IF_Adv::ManagerAbsoluteToVisible(int& Index, TObject*)
{
    Index = openManager().DrawingListOS().AbsoluteToVisible(Index);
}

// The reverse of ManagerAbsoluteToVisible, and by the same list, so that a number converted there
// and back stays within the manager's own numbering.
void TPlanquill_IF_Adv::ManagerVisibleToAbsolute(int& Index, TObject*)
{
    Index = openManager().DrawingListOS().VisibleToAbsolute(Index);
}

// ---------------------------------------------------------------------------
// The host's reads and writes of the open manager
// ---------------------------------------------------------------------------

TdlgAdvDwgMgr_OS& TPlanquill_IF_Adv::openManager() const
{
    // digitize_ManageDrawings holds a manager only while it runs. A host call at any other time
    // ends in this exception instead of a null pointer.
    if (!dlgDwgMgr)
        throw Exception(QStringLiteral("No drawing manager is open."));
    return *dlgDwgMgr;
}

// Checks against the manager's list and not the project's, as the two can differ in length while
// the manager is open.
void TPlanquill_IF_Adv::checkManagerDrawingNo(int DrawingNo) const
{
    // openManager throws when no manager is open, which is why the callers may use dlgDwgMgr
    // directly after this check.
    const TQMRCustomDrawingList* list = openManager().DrawingList();
    if (DrawingNo < 0 || !list || DrawingNo >= list->Count())
        throw eDrawingListException(
            QStringLiteral("Drawing number %1 names no drawing of the drawing manager.").arg(DrawingNo));
}

QString TPlanquill_IF_Adv::ManagerDrawingInfo(int DrawingNo) const
{
    checkManagerDrawingNo(DrawingNo);
    return dlgDwgMgr->DrawingInfo(DrawingNo);
}

void TPlanquill_IF_Adv::setManagerDrawingInfo(int DrawingNo, const QString& Value)
{
    checkManagerDrawingNo(DrawingNo);
    dlgDwgMgr->setDrawingInfo(DrawingNo, Value);
}

QString TPlanquill_IF_Adv::ManagerPathData() const { return openManager().PathData(); }

void TPlanquill_IF_Adv::setManagerPathData(const QString& Value) { openManager().setPathData(Value); }
