// The project texts of the interface form: the project header, the default
// data with the folders and drawings, and the project defaults.
#include "host_control/interface_form.h"

#include "takeoff_model/cell_info.h"
#include "takeoff_model/drawing_list.h"

#include <QLoggingCategory>

using namespace host_control;

namespace {

Q_LOGGING_CATEGORY(lcProject, "planquill.interface_form.project")

// The project defaults the "Main" settings give, kept in the takeoff
// interface.
TProjectDefaults settingsDefaults(const TTakeoffInterface& t)
{
    // Names the same fields as ProjectDefaults and setProjectDefaults. A new default has to be
    // added to all three, or it is lost on the way between the settings, the project fields and
    // the header.
    TProjectDefaults d;
    d.Units = t.DefaultUnits();
    d.Caption1 = t.ReportTitle1();
    d.Caption2 = t.ReportTitle2();
    d.Caption3 = t.ReportTitle3();
    d.LengthRounding = t.DefaultLengthRounding();
    d.RoundUp = t.DefaultRoundUp();
    d.UseDualScale = t.UseDualScaleDefault();
    d.DualScale = t.DualScaleDefault();
    d.CADColor = t.DefaultCADColor();
    d.CADBonW = t.DefaultCADBonW();
    d.CADThickLines = t.DefaultCADThickLines();
    return d;
}

} // namespace

// Gathers the project's own values from the form's fields, for the header; settingsDefaults gives
// the same set from the settings.
TProjectDefaults TPlanquill_IF_Adv::ProjectDefaults() const
{
    TProjectDefaults d;
    d.Units = fProjectUnits;
    d.LengthRounding = fProjectLengthRounding;
    d.RoundUp = fProjectRoundUp;
    d.UseDualScale = fUseDualScaleProject;
    d.DualScale = fDualScaleProject;
    d.CADColor = fProjectCADColor;
    d.CADBonW = fProjectCADBonW;
    d.CADThickLines = fProjectCADThickLines;
    d.Caption1 = fPrintCaption1;
    d.Caption2 = fPrintCaption2;
    d.Caption3 = fPrintCaption3;
    return d;
}

void TPlanquill_IF_Adv::setProjectDefaults(const TProjectDefaults& d)
{
    fProjectUnits = d.Units;
    fProjectLengthRounding = d.LengthRounding;
    fProjectRoundUp = d.RoundUp;
    fUseDualScaleProject = d.UseDualScale;
    fDualScaleProject = d.DualScale;
    fProjectCADColor = d.CADColor;
    fProjectCADBonW = d.CADBonW;
    fProjectCADThickLines = d.CADThickLines;
    fPrintCaption1 = d.Caption1;
    fPrintCaption2 = d.Caption2;
    fPrintCaption3 = d.Caption3;
}

// Replaces all project defaults with those of the settings, as a new project needs.
void TPlanquill_IF_Adv::LoadProjectDefaults()
{
    setProjectDefaults(settingsDefaults(*fTakeoff));
}

// Builds the header text that setDefaultHeader reads back, from the present state of the form, the
// current cell and the takeoff interface.
QString TPlanquill_IF_Adv::DefaultHeader()
{
    const QString controlVersion = GetVersionInfo1->FileVerNum();
    TProjectHeader h;
    h.Job = fTakeoff->Job();
    h.Location = fTakeoff->Location();
    h.Measurement = fTakeoff->Measurement();
    // The creating version is kept from the loaded project and falls back to this control's
    // version only when none is known; the updating version is the control's own each time.
    h.CreatedWithVersion = fCreationVersion.isEmpty() ? controlVersion : fCreationVersion;
    h.UpdatedWithVersion = controlVersion;
    // The absolute number of the current cell's drawing; after a reload it comes back in
    // fLastDrawing, and ApplyDefaults selects it.
    h.LastDrawing = fCurrentCell_Info->DrawingIndex();
    h.ManagerTab = FDwgMgrVisibleTab;
    h.DualScale = fDualScale;
    h.DrawingCount = fTakeoff->DrawingCount();
    h.Defaults = ProjectDefaults();
    h.ShowPrintTitleDialog = fShowPrintTitleDialog;
    return WriteProjectHeader(h);
}

// Reads a project header into the form and the takeoff interface, or sets up a new project when
// the text holds no readable header.
void TPlanquill_IF_Adv::setDefaultHeader(const QString& Value)
{
    TTakeoffInterface& t = *fTakeoff;
    // A header without a key keeps the default of the settings (the report
    // titles for the captions).
    const TProjectDefaults settings = settingsDefaults(t);
    if (const std::optional<TProjectHeader> h = ReadProjectHeader(Value, settings)) {
        t.setJob(h->Job);
        t.setLocation(h->Location);
        t.setMeasurement(h->Measurement);
        t.setVersion(h->Version);
        fLastDrawing = h->LastDrawing;
        // Compared with the version this code writes, so a project with older data is marked for
        // updating and one of the same version is not.
        fUpdateRequired = h->Version < ProjectDataVersion;
        fCreationVersion = h->CreatedWithVersion;
        // This text stands for an early version and is not a version number, so it is stored as 0
        // instead of being converted.
        t.setCreationVersion(fCreationVersion == EarlyCreationVersion
                                 ? 0
                                 : TQMRGetVersionInfo::StringToVersion(fCreationVersion));
        fDualScale = h->DualScale;
        FDwgMgrVisibleTab = h->ManagerTab;
        setProjectDefaults(h->Defaults);
        fShowPrintTitleDialog = h->ShowPrintTitleDialog;
    } else {
        // A new project.
        t.setJob(QString());
        t.setLocation(QString());
        t.setMeasurement(QString());
        t.setVersion(ProjectDataVersion);
        // -1 stands for no drawing, as a new project has none to return to.
        fLastDrawing = -1;
        fDualScale = false;
        LoadProjectDefaults();
        fShowPrintTitleDialog = true;
        fCreationVersion = GetVersionInfo1->FileVerNum();
        t.setCreationVersion(TQMRGetVersionInfo::StringToVersion(fCreationVersion));
    }
    // Runs for both cases, after the version is set.
    t.InitDrawingData();
}

// Loads a project's default data: the header texts first, then the folders and drawings, then the
// selection. A fault found while reading is raised only at the end.
void TPlanquill_IF_Adv::setDefaultData(const QString& Value)
{
    const TDefaultData data =
        ReadDefaultData(Value, TQMRDrawingListOS::MaxPathCount, TQMRDrawingListOS::MaxDrawingCount);
    // The leading text is kept even when the marker is missing; in that case the method stops here
    // and leaves the job texts, folders and drawings as they are.
    fDefaultHeader = data.Leading;
    if (!data.HasMarker)
        return;

    TTakeoffInterface& t = *fTakeoff;
    t.setJob(data.Job);
    t.setLocation(data.Location);
    t.setMeasurement(data.Measurement);
    t.setVersion(data.Version);
    fLastDrawing = data.LastDrawing;
    fCreationVersion = data.CreatedWithVersion;
    t.setCreationVersion(fCreationVersion.contains(QLatin1String("Earlier"))
                             ? 0
                             : TQMRGetVersionInfo::StringToVersion(fCreationVersion));
    // Comes before the folder and drawing lines are loaded, so that they go into freshly prepared
    // data.
    t.InitDrawingData();
    fUpdateRequired = t.Version() < ProjectDataVersion;

    for (const QString& line : data.PathLines)
        t.LoadPathInfo(line);
    for (const QString& line : data.DrawingLines)
        t.LoadDrawingInfo(line, data.Version);
    // A negative number means the data selects no drawing. The selection waits until the drawing
    // lines are in, since it refers to them.
    if (data.SelectDrawing >= 0)
        t.setDrawingIndex(data.SelectDrawing);
    // Thrown last on purpose: everything that could be read is already loaded when the caller gets
    // the exception.
    if (!data.Fault.isEmpty()) {
        qCWarning(lcProject) << data.Fault;
        throw eProjectDataException(data.Fault);
    }
}

// Selects the drawing noted by setDefaultHeader or setDefaultData, so it belongs after them and
// after the drawings are loaded.
void TPlanquill_IF_Adv::ApplyDefaults()
{
    fTakeoff->setDrawingIndex(fLastDrawing);
}

// The settings' defaults are loaded before the current cell is captured and the form cleared, so
// both steps already find the new project's values.
void TPlanquill_IF_Adv::NewProject()
{
    fDwgMgrTab = 0;
    LoadProjectDefaults();
    CaptureCellInfo(*fCurrentCell_Info);
    Clear(true);
}
