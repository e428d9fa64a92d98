#pragma once
// The interface form: the control behind the host's interface. Every host
// call ends in one of its operations. It owns the takeoff interface
// component, the drawing-open dialog, the current-cell record, the "Main"
// settings, the themed message box and the small dialogs. It is a widget
// that is never shown; dialogs take it as their owner.
//
// TVyk_IF_Adv is the base form (settings, help, about box, themes, cursors,
// image list); TPlanquill_IF_Adv is the control's form on the multi-drawing
// takeoff interface.
//
// Lifecycle:
// - creation sets up the components, the settings file (created empty or
//   copied from the documents folder, never overwritten) and the install
//   folder from the registration; nothing of "Main" is read yet;
// - the host writes ExcelVersion (the first write picks the default theme);
// - digitize_setVersion restores "Main" once, reads the control's versions,
//   checks the style file
//   and runs the update-check policy (update_check_form.cpp);
// - at workbook open the host writes DefaultHeader and then DefaultData (each
//   write empties the project's drawing list, so the default data with the
//   folders and drawings must come last), then ClearCells, Append for every
//   stored cell and CellsLoaded;
// - the destructor saves "Main", frees the components, starts the updater
//   when an update was chosen for the workbook's close, and removes the
//   takeoff cursors.
// Files: the settings file is "<local app data>/Quorvane/Planquill XL/
// PlanquillXL.ini"; the machine-wide one (read only, at its machine
// location) the same below the common application-data folder.
#include "foundation/adv_message.h"
#include "foundation/base_dialog.h"
#include "foundation/drive_mapper.h"
#include "foundation/qmr_saver.h"
#include "host_control/about_box.h"
#include "host_control/credits_dlg.h"
#include "host_control/get_ver.h"
#include "host_control/main_settings.h"
#include "host_control/project_header.h"
#include "host_control/takeoff_interface.h"
#include "host_control/title_dlg.h"
#include "platform/os/process_start.h"
#include "platform/ui/image_list.h"

#include <QWidget>

#include <memory>

class TQMRAdvScaleDlg_base;
class TQMRAdvScaleDlg_v2;
class TQMRAdvScaleDlg_CAD;
class TQMRCellInfoOS;
class TQMRDrawingListOS;
class TdlgShellOpenAdv;
class TdlgAdvDwgMgr_OS;

enum TQMRLastScaleType : std::uint8_t { ls_Unknown = 0, ls_CAD = 1, ls_NotCAD = 2 };

// The drawing-data text of the current cell is too long for a spreadsheet
// cell (TPlanquill_IF_Adv::MaxDrawingDataLength).
class eDwgTooLargeException : public Exception {
public:
    using Exception::Exception;
};

class TVyk_IF_Adv : public QWidget, public TObject {
    Q_OBJECT
public:
    ~TVyk_IF_Adv() override;

    // Components.
    TAdvTitleDlg* TitleDlg = nullptr;
    TQMRSaver* QMRSaver1 = nullptr;
    platform::ImageList ImageList1;
    TQMRAdvScaleDlg_v2* ScaleDlg = nullptr;
    TAdvFormStyler* afsMain = nullptr;
    TQMRGetVersionInfo* GetVersionInfo1 = nullptr;
    TKXAdvAboutBox* AboutBox = nullptr;
    TQMRAdvMessageDlg* QMRAdvMessageDlg = nullptr;

    // The takeoff interface component (owned by the form).
    TTakeoffInterface* IF_Takeoff() const { return fTakeoff.get(); }
    TQMRDriveMapper& DriveMapper() { return *fDriveMapper; }
    const TFont& DialogFont() const { return *fFont; }
    TQMRCellInfoOS* CurrentCellInfo() const { return fCurrentCell_Info.get(); }

    // Properties.
    QString AppFile() const { return fAppFile; }
    virtual void setAppFile(const QString& Value);
    QString HelpFile() const { return fHelpFile; }
    virtual void setHelpFile(const QString& Value);
    QString InstallPath() const { return fInstallPath; }
    virtual void setInstallPath(const QString& Value);
    int ExcelVersion() const { return fExcelVersion; }
    // The first write picks the default theme (not applied until restore).
    void setExcelVersion(int Value);
    bool ShowHints() const { return fShowHints; }
    void setShowHints(bool on) { fShowHints = on; }
    bool FastMode() const;
    bool AutomaticConversion() const;
    QString LastTakeoffInfo() const { return QString(); }
    void setLastTakeoffInfo(const QString&) {}
    QString SettingsFile() const { return QMRSaver1->IniName(); }
    int Theme() const { return fTheme; }
    int SetupTheme() const { return fSetupTheme; }
    bool TakeoffCursorColorBlue() const { return FTakeoffCursorColorBlue; }
    QString StyleFile() const { return fStyleFile; }
    QString InternalStyleFile() const { return fInternalStyleFile; }
    QString DefaultStyleFile() const { return fDefaultStyleFile; }
    bool Saver1Restored() const { return fSaver1Restored; }
    bool Updated() const { return FUpdated; }
    int LastUpdateCheck() const { return FLastUpdateCheck; }
    QString XLAVersion() const { return fXLAVersion; }
    int HelpContext() const { return fHelpContext; }

    // Host operations of this form.
    void digitize_setVersion(const QString& Version, bool Use_XLAM);
    virtual int digitize_Setup();
    void digitize_HelpAbout();
    virtual void ShellToWeb(int Value);
    // An update check on request (not quiet).
    void UpdateCheck();
    // Runs one update check and starts the updater at once (answer "Now") or
    // keeps its arguments for the tear-down ("When Workbook Closes"). Quiet
    // leaves out the "latest version" message.
    virtual void CheckForUpdates(bool Quiet, const QString& AppName);
    // The pending updater command line (quoted, for logs) and its arguments;
    // empty when nothing is to start at tear-down.
    QString Parameters() const { return FParameters; }
    QStringList UpdaterArgs() const { return fUpdaterArguments; }
    // How the updater is started (a detached start unless replaced).
    void setProcessStarter(std::unique_ptr<platform::TProcessStarter> Starter);
    void CopyImage(int ImageIndex);
    // With true the settings are restored again; the control's form then
    // empties the project.
    virtual void Clear(bool Restore);

    // Themes and cursors.
    static int ThemeForExcelVersion(int Version);
    void ApplyTheme();
    static QString ThemeName(int Style);
    TTMSStyle getStyle() const;
    void LoadTakeoffCursors();
    void LoadImageList();

    // Message events of the components: shown with QMRAdvMessageDlg.
    void TitleDlgMessageEvent(const QString& ACaption, const QString& AMessage, TMsgDlgType AMessageType,
                              TMsgDlgButtons AButtonSet, int AHelpContext, TMsgDlgBtn ADefaultButton, int& AResult,
                              TObject* Sender);
    int DriveMapperMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType AMessageType,
                           TMsgDlgButtons AButtonSet, int AHelpContext, TMsgDlgBtn ADefaultButton, int& AResult,
                           TObject* Sender);
    // A network path ("\\server\share\folder\file") reached through a local
    // folder; other paths as they are. A folder that cannot be mapped gives
    // "" after the "Map Drive" message.
    QString ResolveMappedPath(const QString& Path);
    void ShowHelpContents(TObject* Sender = nullptr);
    void ShowHelpIndex(TObject* Sender = nullptr);
    void ShowHelpAbout(TObject* Sender = nullptr) { digitize_HelpAbout(); (void)Sender; }
    void GetVersionInfo1GetRevisionNumber(const QString& FileName, QString& RevisionNumber, TObject* Sender);

protected:
    // The takeoff component comes first (from the installed factory), then
    // the components and the base form's part of creation.
    TVyk_IF_Adv(std::unique_ptr<TQMRMountTable> Mounts, QWidget* parent);

    // Creation steps 4, 5 and 10 and the restore/save handlers.
    void PrepareSettingsFile();
    void ReadInstallPath();
    void QMRSaver1Restoring(TObject* Sender);
    void QMRSaver1Saving(TObject* Sender);
    // The values of "Main" as the form and its component hold them, and back.
    virtual host_control::TMainSettings CollectMainSettings() const;
    virtual void ApplyMainSettings(const host_control::TMainSettings& s);
    virtual bool HasControlKeys() const { return false; }
    virtual void StartSession();
    // The update-check policy of the start-up call: the first run, the
    // automatic check, the 30-day question.
    virtual void RunUpdatePolicy();
    // Starts the updater with the pending arguments; true on success (they
    // are then cleared), else the "Update Check" message.
    bool StartUpdater();
    // Tear-down: starts the updater with pending arguments and then writes
    // "Updated" = 1 into "Main".
    void StartPendingUpdater();
    // The project settings take the defaults of "Main" (the control's form
    // keeps them).
    virtual void LoadProjectDefaults() {}
    // Saves "Main" and frees the components (tear-down before the base's).
    void TearDown();
    QString resolveMapped(const QString& Path, QString* MappedFolder);

    std::unique_ptr<TTakeoffInterface> fTakeoff;
    std::unique_ptr<TQMRDriveMapper> fDriveMapper;
    std::unique_ptr<TFont> fFont;
    std::unique_ptr<TQMRCellInfoOS> fCurrentCell_Info;

    QString fHelpFile;
    QString fAppFile;
    QString fInstallPath;
    int fExcelVersion = -1;
    int fLineColor = 0;
    bool fUpdateRequired = false;
    bool FUpdated = false;
    QString FParameters;
    QStringList fUpdaterArguments;
    std::unique_ptr<platform::TProcessStarter> fProcessStarter;
    bool fShowHints = true;
    bool fDualScale = false;
    bool fShowPrintTitleDialog = true;
    int fDwgMgrTab = 0;
    QString fStyleFile;
    QString fInternalStyleFile;
    QString fDefaultStyleFile;
    int fTheme = 20;
    int fSetupTheme = 20;
    bool fSaver1Restored = false;
    int FLastUpdateCheck = 0;
    bool FTakeoffCursorColorBlue = false;
    QString fXLAVersion;
    bool fTornDown = false;
    int fHelpContext = 0;
};

class TPlanquill_IF_Adv : public TVyk_IF_Adv {
    Q_OBJECT
public:
    // The takeoff component comes from the installed factory; the drive
    // mapper reads `Mounts` (the system's mount table when null).
    explicit TPlanquill_IF_Adv(QWidget* parent = nullptr, std::unique_ptr<TQMRMountTable> Mounts = {});
    ~TPlanquill_IF_Adv() override;

    // --- cell texts and project texts (interface_form_cells.cpp,
    // interface_form_project.cpp; the texts in cell_texts.h and
    // project_header.h)
    //
    // Before it shows, edits or re-measures a cell the add-in asks
    // IsPlanquillCell; at workbook open it hands the project text to
    // DefaultHeader and then DefaultData, and every stored cell to Append
    // between ClearCells and CellsLoaded. Each write of DefaultHeader or
    // DefaultData empties the project's drawing list (InitDrawingData), so the
    // header goes first and the default data, which brings the folders and
    // drawings, after it.

    // True when DwgData is this system's drawing data (the outputs then tell
    // its visible drawing number, scale and factor texts, takeoff kind and
    // NewCell false) or holds no drawing data (a new cell: the outputs are
    // those of the current drawing, "None", NewCell true). False leaves every
    // output as passed. The cell-info reader's exceptions reach the caller.
    bool IsPlanquillCell(const QString& DwgData, int& DrawingNo, QString& CellScale, QString& FactorString,
                         QString& CellType, bool& NewCell);
    bool IsPlanquillCellInt(const QString& DwgData);
    // Makes one cell's drawing data the takeoff (a text without the marker
    // loads an empty takeoff). Faults are shown and logged, never passed on:
    // what loaded before the fault stays.
    void Load(const QString& DwgData);
    // Adds a cell's drawing data to the takeoff under SRC's cell reference,
    // when it is this system's (a new cell appends an empty text). Faults as
    // for Load.
    void Append(const QString& SRC, const QString& DwgData);
    // Empties the project; with true "Main" is read again first (a new
    // project). The host's Clear passes false.
    void Clear(bool Restore) override;
    // Starts a bulk load of cells ("**" references, empty cell lists, the draw
    // list told the list was cleared); CellsLoaded ends it.
    void ClearCells();
    void CellsLoaded();
    // The project header text; writing one takes the project values from it
    // (a text without the marker starts a new project from the settings).
    QString DefaultHeader();
    void setDefaultHeader(const QString& Value);
    // Writing loads the project's values, folders and drawings. A text that
    // declares more folders or drawings than it holds, or more than a
    // project may have, loads the complete lines and then raises
    // eProjectDataException. Reading gives the text that stood before the
    // marker of the last write (the whole text when it had none).
    QString DefaultData() const { return fDefaultHeader; }
    void setDefaultData(const QString& Value);
    // Selects the project's last drawing in the takeoff interface.
    void ApplyDefaults();
    void NewProject();
    bool UpdateRequired() const { return fUpdateRequired; }
    // The project settings from the defaults the "Main" settings fill.
    void LoadProjectDefaults() override;
    // The fill steps of IsPlanquillCell.
    void ReadNewCellResults(int& DrawingNo, QString& CellScale, QString& FactorString, QString& CellType,
                            bool& NewCell);
    void ReadStoredCellResults(const QString& CellRecord, int& DrawingNo, QString& CellScale, QString& FactorString,
                               QString& CellType, bool& NewCell);
    void FillCellTextResults(const TQMRCellInfoOS& Cell, int& DrawingNo, QString& CellScale, QString& FactorString);

    // The project values (for the title dialog, the drawing manager and tests).
    QString CreationVersionText() const { return fCreationVersion; }
    int LastDrawing() const { return fLastDrawing; }
    bool ProjectDualScale() const { return fDualScale; }
    int DwgMgrVisibleTab() const { return FDwgMgrVisibleTab; }
    void setDwgMgrVisibleTab(int Value) { FDwgMgrVisibleTab = Value; }
    host_control::TProjectDefaults ProjectDefaults() const;
    void setProjectDefaults(const host_control::TProjectDefaults& Value);
    bool ShowPrintTitleDialog() const { return fShowPrintTitleDialog; }
    void setShowPrintTitleDialog(bool Value) { fShowPrintTitleDialog = Value; }

    TQMRAdvScaleDlg_CAD* ScaleDlg_CAD = nullptr;
    TQMRAdvCreditsDlg* CreditsDlg = nullptr;
    TdlgShellOpenAdv* OpenDialog() const { return fOpenDialog; }

    void setHelpFile(const QString& Value) override;
    void setInstallPath(const QString& Value) override;
    void AboutBoxDoubleClick(TObject* Sender);
    void QMRDigitizer_InterfaceOSMMapRedirect(const QString& Redirect, QString& Mapped);

    // --- the current cell and the takeoff commands (interface_form_takeoff.cpp)
    //
    // The add-in names the current spreadsheet cell (SRC), runs a takeoff on
    // it and reads the quantity, the status and the read-outs back. Status
    // values: 1 done, 2 not done (a gate declined, the takeoff cancelled or
    // no drawing), 3 error (shown once, the control stays usable).

    // The longest drawing-data text a spreadsheet cell takes (UTF-16 code
    // units, the marker and its line break included).
    static constexpr int MaxDrawingDataLength = 32760;
    static inline const QString DrawingDataMarker = QStringLiteral("//Drawing Data//");

    // The current cell's reference (no sheet, no "$"). Writing a reference
    // ("Sheet 1!$B$7", "'My Sheet'!C3", "D4") makes that cell current: a
    // stored cell is read from its cell-list entry, a new one is captured
    // from the current drawing; the same reference again changes nothing.
    QString SRC() const;
    void setSRC(const QString& Value);

    int digitize_Area(double& Area);
    int digitize_ContLen(double& Length);
    int digitize_Count(double& Count);
    int digitize_SecLen(double& Length);
    // The scale dialog for the current cell's drawing; 3 when no drawing is
    // loaded.
    int digitize_Scale();
    // Re-scales the current takeoff; 2.0 when a gate is declined.
    double digitize_ChangeScale(int iUnits, const QString& sScale, const QString& sScaleY, double fFactor,
                                double fFactorY);
    // Gives the current cell the style when both gates pass; Style itself
    // is never changed.
    void digitize_ChangeStyle(int& Style);
    bool digitize_Test();
    void AddSelectedCell(const QString& SRC);
    void ResetTabletAction();

    // Read-outs of the current cell.
    // The marker, CR LF and the takeoff's drawing-data text (no length check).
    QString DrawingData();
    QString CellType() const;
    QString CellScale() const;
    // The factors as shown to the estimator: divided for a CAD drawing into
    // real units, 4 decimals, in the user's number format.
    QString FactorString() const;
    // The same read-outs of any cell record.
    static QString CellTypeOf(TTabletAction Action);
    static QString CellScaleOf(const TQMRCellInfoOS& Cell);
    QString FactorStringOf(const TQMRCellInfoOS& Cell) const;
    QString Scale() const;
    QString ScaleY() const;
    double Factor() const;
    double Factory() const;
    int Units() const;
    int Get_CurrentCellStyle() const;
    TColor LineColor() const;
    bool NewCell() const;
    // OldType -1 takes the cell's dual-scale flag (0 or 1) and gives true;
    // another value gives whether it equals the flag.
    bool IsSameScaleType(int& OldType) const;

    // The gates of every takeoff: a drawing is loaded, a scale is set; each
    // asks and runs the open or scale dialog when not.
    bool CheckDrawingLoaded();
    bool CheckScaleSet();
    // The scale dialog driver: CAD or raster/PDF dialog, one or two passes
    // (dual scales); the last dialog's or question's result (1 or 4 accepted).
    int RunScaleDialog(bool NoSRC, bool Dual, bool FromManager);
    // Hands the current cell to the takeoff interface before a takeoff.
    void PushCellInfo();
    // Status 1: the current cell takes the finished takeoff back.
    void StoreTakeoffResult(int Status, TTabletAction TabletAction);
    // Fill a cell record from the drawing list's current drawing: scale
    // values as stored (CaptureCellInfo) or as the drawing list's values in
    // force now (CaptureDrawingCellInfo).
    void CaptureCellInfo(TQMRCellInfoOS& Cell);
    void CaptureDrawingCellInfo(TQMRCellInfoOS& Cell);
    // The scale forms' unit change and AutoScale button (Sender: the form).
    void ScaleDlgChangeUnits(TObject* Sender);
    int ScaleDlgDigitizeScale(TObject* Sender);

    // --- drawings by number (interface_form_drawings.cpp)
    //
    // Absolute numbers count every drawing of the project from 0, visible
    // numbers only those that are not hidden. A number from the host that
    // names no drawing raises eDrawingListException naming it; nothing is
    // changed then.
    int DrawingCount() const;
    int VisibleDrawingCount() const;
    int AbsoluteDrawingIndex() const;
    // The visible number of the current cell's drawing (-1: none). Writing
    // one puts a new cell on that drawing, captured from the drawing's values
    // in force; the cell's own drawing again changes nothing.
    int VisibleDrawingIndex() const;
    void setVisibleDrawingIndex(int Value);
    bool DrawingListItemChange() const;
    // The project's folder pool, one folder per line.
    QString PathData() const;
    void setPathData(const QString& Value);
    QString DrawingInfo(int DrawingNo) const;
    void setDrawingInfo(int DrawingNo, const QString& Value);
    QString XRefSearchPaths(int DrawingNo) const;
    void setXRefSearchPaths(int DrawingNo, const QString& Value);
    bool Hidden(int DrawingNo) const;
    QString VisibleDescription(int Index) const;
    // The file name, ", Page " and the page number.
    QString VisibleDrawingName(int Index) const;
    QString VisibleFullDrawingName(int Index) const;
    QString AbsoluteFullDrawingName(int Index) const;
    bool IsSameDrawingType(int& OldType);
    bool ReplaceDrawing();
    // Lets the user pick a drawing for the current cell: true with its
    // visible number in Drawing; false (Drawing as passed) when cancelled or
    // failed (the fault is shown).
    bool digitize_SelectDrawing(int& Drawing);

    // The machine's drawings folder (value "Drawings" of section "Folders"
    // of the machine-wide settings file, read at its machine location only;
    // default the "Drawings" folder under the product's common documents
    // folder), reached through a local folder, handed to the takeoff
    // interface. Run at the start-up call.
    void LoadDefaultDrawingsFolder();

    // --- opening drawings (interface_form_open.cpp)
    //
    // Browses for drawings through the shared open dialog and gives every new
    // drawing the project's defaults. A file and page the project holds is
    // selected, not added ("Already Loaded"). With OpenIt (and not from the
    // manager) the new drawing is also opened in the takeoff window; one that
    // cannot be opened is removed again and the previous file and page
    // selected. Faults are shown and give false.
    bool BrowseAndOpenDrawing(bool OpenIt, bool FromManager);
    // Selects (adding when new) the drawing of file and page and gives it the
    // open dialog's image values and its viewer type.
    void SetOpenedDrawingInfo(const QString& FileName, int Page);
    // Drawings From to the last take the project's units, rounding, round-up
    // and dual-scale defaults (and the CAD display defaults); the last
    // becomes current.
    void ApplyProjectDefaultsToDrawings(int From, bool WithCAD);
    // The open dialog's question whether file and page are in the project.
    void OpenDialogTestAlreadyOpened(const QString& FileName, int Page, bool& Opened);
    // The host's open command: the open dialog's help for it, then
    // BrowseAndOpenDrawing. The "Load Drawing" gate of a takeoff ends here.
    virtual bool digitize_OpenDwgFile();

    // Starts the desktop's default web browser with no address (Debian's
    // x-www-browser, else sensible-browser, from the program path) through
    // the process starter; the starter's result (above 32: started), 1 when
    // no browser is found. Failures are shown ("Browse for Drawing").
    virtual int StartDefaultBrowser();
    // True when the browser started; faults are shown and give false.
    bool digitize_BrowseDwgFile();

    // --- the drawing manager (interface_form_manager.cpp)
    //
    // The manager exists only while digitize_ManageDrawings runs; its events
    // call back into the form during the modal loop. ManagerDrawingInfo and
    // ManagerPathData read and write that open manager; outside it they raise
    // "No drawing manager is open.".
    bool digitize_OpenRefFile() { return true; }
    bool digitize_BrowseRefFile() { return true; }
    void Manager_Initiate() {}
    void Manager_Terminate() {}
    int ManagerDrawingCount() const { return DrawingCount(); }
    QString ManagerDrawingInfo(int DrawingNo) const;
    void setManagerDrawingInfo(int DrawingNo, const QString& Value);
    QString ManagerPathData() const;
    void setManagerPathData(const QString& Value);
    // The open manager (null outside digitize_ManageDrawings).
    TdlgAdvDwgMgr_OS* DrawingManager() const { return dlgDwgMgr; }
    // Runs the modal drawing manager on the project's settings and drawings
    // (NewCell: the current cell holds no takeoff yet). OK takes the
    // settings and drawings back and gives true; any other end takes nothing.
    virtual bool digitize_ManageDrawings(bool NewCell);
    // The project's settings and drawings to the open manager, and back.
    void WriteManagerSettings(bool NewCell);
    void ReadManagerSettings(bool NewCell);
    // The manager's "Default" request: the new-project defaults of the
    // settings.
    void WriteManagerDefaults(TObject* Sender = nullptr);
    // The manager's events during its modal loop.
    void ManagerScaleDrawing(int Units, TObject* Sender = nullptr);
    void ManagerOpenDrawing(TObject* Sender = nullptr);
    void ManagerRotateDrawing(TObject* Sender = nullptr);
    void ManagerBrowseDrawingFile(QString& FileName, int& Page, int& Result, bool SingleDrawing, bool DrawingManager,
                                  TObject* Sender = nullptr);
    void ManagerResizeTif(double& Multiplier, TObject* Sender = nullptr);
    void ManagerGetShortcut(const QString& AName, int& AShortcut, TObject* Sender = nullptr);
    void ManagerAbsoluteToVisible(int& Index, TObject* Sender = nullptr);
    void ManagerVisibleToAbsolute(int& Index, TObject* Sender = nullptr);
    // Copies the open manager's folders and drawings into the takeoff
    // interface and selects the manager's drawing there; its number (the
    // takeoff interface's drawing, untouched, when no manager is open).
    virtual int CopyManagerDrawings();

    // --- printing a cell's takeoff (interface_form_print.cpp)
    //
    // The host prepares the print preview (Print_Initiate, Print_Setup),
    // hands it the cells to print (Print_Append) and prints the current
    // cell's takeoff with the project's report titles (digitize_Print: 1
    // printed, 2 no drawing loaded, declined or several drawings, 3 error).
    // The takeoff interface's report titles, scale, factor and units are the
    // same afterwards, and the preview is freed, on every path.
    void Print_Initiate();
    void Print_Setup();
    // Only this system's drawing data is handed over; faults are shown.
    void Print_Append(const QString& DwgData);
    virtual int digitize_Print();
    // The title-block question before a print: Result 1 prints. Asked only
    // when the project shows it and, with "Only Show Title on New Project",
    // only while job, location and measurement are all empty.
    void ExecuteTitleDialog(int& Result);

    // The project's units (the project header sets them).
    int ProjectUnits() const { return fProjectUnits; }
    void setProjectUnits(int Value) { fProjectUnits = Value; }
    TQMRLastScaleType LastScaleType() const { return fLastScaleType; }

protected:
    // The external-reference folders of the CAD drawing loaded in the open
    // dialog (none without one).
    virtual QStringList OpenDialogXRefFolders() const;
    // Shows the drawing manager modally; its modal result.
    virtual int ExecuteDrawingManager(TdlgAdvDwgMgr_OS& Manager);
    // Runs a configured scale dialog component; its modal result.
    virtual int ExecuteScaleComponent(TQMRAdvScaleDlg_base& Dialog);
    int ExecuteScaleDialog(TQMRAdvScaleDlg_base& Dialog, int& Units, QString& Scale, double& Factor, double& Skew,
                           bool XScale, bool DualScales);
    int RunNonCADScaleDialog(int& Units, QString& Scale, double& Factor, double& Skew, bool XScale, bool DualScales);
    int RunCADScaleDialog(int& Units, QString& Scale, double& Factor, double& Skew, bool XScale, bool DualScales);

protected:
    host_control::TMainSettings CollectMainSettings() const override;
    void ApplyMainSettings(const host_control::TMainSettings& s) override;
    bool HasControlKeys() const override { return true; }
    void StartSession() override;

private:
    TdlgShellOpenAdv* fOpenDialog = nullptr; // owned as a child widget
    TQMRLastScaleType fLastScaleType = ls_Unknown;
    int fLastUnits = -1;
    QString fLastScale;
    double fLastFactor = 0;
    // A fault of Load or Append: logged and shown, never passed on.
    void showCellTextFault(const char* Operation, const QString& Message);

    // The project (its texts: interface_form_project.cpp).
    int fProjectUnits = 1;
    int fProjectLengthRounding = 0;
    bool fProjectRoundUp = false;
    bool fUseDualScaleProject = false;
    bool fDualScaleProject = false;
    bool fProjectCADColor = false;
    bool fProjectCADBonW = true;
    bool fProjectCADThickLines = false;
    QString fPrintCaption1;
    QString fPrintCaption2;
    QString fPrintCaption3;
    int fLastDrawing = -1;
    QString fCreationVersion;
    QString fDefaultHeader;
    int fOldDrawingIndex = -1;
    int FDwgMgrVisibleTab = 0;

    TQMRDrawingListOS* drawingList() const;
    // The checks of drawing numbers from the host (absolute, visible); the
    // absolute number of a checked visible one.
    void checkDrawingNo(int DrawingNo) const;
    // The open manager and a checked number of one of its drawings.
    TdlgAdvDwgMgr_OS& openManager() const;
    void checkManagerDrawingNo(int DrawingNo) const;
    TdlgAdvDwgMgr_OS* dlgDwgMgr = nullptr;
    void copyManagerDrawingsIn(TdlgAdvDwgMgr_OS& m);
    void copyDrawingsToManager(TdlgAdvDwgMgr_OS& m, bool WithXRefs);
    int checkedVisible(int Index) const;
    int runTakeoffCommand(TTabletAction Action, double& Value, int (TTakeoffInterface::*Call)(double&));
    void captureCell(TQMRCellInfoOS& Cell, bool StoredValues);
    void showError(const std::exception& e, int HelpContext);
};
