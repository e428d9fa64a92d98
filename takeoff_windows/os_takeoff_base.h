#pragma once
// TfrmAdvOSTakeoff_Base: the takeoff control window measuring with the mouse
// on a drawing shown in a viewer ("on-screen" takeoff).
//
// It adds to the control window: the start of each function (reloading the
// drawing when none is shown, toolbars per function), the mouse modes and
// zoom tools, the conversion of viewer mouse events into takeoff points
// (CaptureMousePoint: one point per press for counts, sections, scales and
// deskews; traced points beyond MoveDelta for lines and areas), angle and
// grid snapping with the rubber band, the ends of the scale, length, area
// and deskew functions (the scale from two points asks for the known
// distance), closing with the save-drawing prompt, cursor styles, status
// panels and its settings.
//
// The class is abstract: the window that owns a real viewer and drawing file
// implements the pure operations (drawing loading, the screen-to-drawing
// mapping, deskew, saving, entity selection ...) and sets SelectedViewer.
// The rubber band draws on that viewer's back image (DrawCanvas).
//
// Deferred work runs as queued calls: the scale prompt once the window shows
// (PostScalePrompt), the end of a deskew once the capturing call returned,
// and the takeoff redraw (PostRedrawTakeoff).
#include "drawings/ui/custom_viewer.h"
#include "drawings/ui/rubber_band.h"
#include "takeoff_windows/dig_ctrl.h"

#include <QPointer>


class TQMRAdvDrawListOS;
class TdlgAdvScaleDist;
class Tdlg_AdvSaveDrawing;

class TfrmAdvOSTakeoff_Base : public TfrmAdvDigCtrl_VB {
    Q_OBJECT
public:
    // `drawList` as for the control window (not owned).
    explicit TfrmAdvOSTakeoff_Base(TQMRAdvDrawListOS* drawList, QWidget* parent = nullptr);
    ~TfrmAdvOSTakeoff_Base() override;

    // --- properties ----------------------------------------------------------
    bool AlwaysSaveChanges() const { return fAlwaysSaveChanges; }
    void setAlwaysSaveChanges(bool v) { fAlwaysSaveChanges = v; }
    bool CADScaling() { return GetCADScaling(); }
    // 1 Shadow Cross, 2 Thin Cross, 0 Cross/Box.
    int CursorStyle() const;
    void setCursorStyle(int v);
    QString DefaultDrawingFilePath() const { return fDefaultDrawingFilePath; }
    void setDefaultDrawingFilePath(const QString& v) { fDefaultDrawingFilePath = v; }
    QString DrawingFilePath() const { return fDrawingFilePath; }
    void setDrawingFilePath(const QString& v) { fDrawingFilePath = v; }
    // The drawing folder to browse: DrawingFilePath when that folder exists,
    // else DefaultDrawingFilePath (a stored Windows path is kept as data).
    QString UsableDrawingFilePath() const;
    int DPI() { return GetDPI(); }
    bool DrawingLoaded() { return GetDrawingLoaded(); }
    int DrawingIndex() { return GetDrawingIndex(); }
    void setDrawingIndex(int v) { SetDrawingIndex(v); }
    QString DrawingScale() { return GetDrawingScale(); }
    bool EnableAcrobat() { return GetEnableAcrobat(); }
    bool EnableScrollBars() const { return actScrollBars->isChecked(); }
    QString FileName() { return GetFileName(); }
    int PageNo() { return GetPageNo(); }
    bool MultiPreview() const { return fMultiPreview; }
    void setMultiPreview(bool v) { fMultiPreview = v; }
    double OrgX() const;
    void setOrgX(double v);
    double OrgY() const;
    void setOrgY(double v);
    int Rotation() const;
    void setRotation(int v);
    double Zoom() const;
    void setZoom(double v);
    TPoint ZoomOrigin() const;
    void setZoomOrigin(const TPoint& v);
    TQMRCustomViewer* SelectedViewer() const { return fSelectedViewer; }
    // Also points the rubber band at the viewer.
    void setSelectedViewer(TQMRCustomViewer* v);
    bool ScalePrompt() const { return fScalePrompt; }
    void setScalePrompt(bool v) { fScalePrompt = v; }
    bool ShowClosePrompt() const { return fShowClosePrompt; }
    void setShowClosePrompt(bool v) { fShowClosePrompt = v; }
    bool ShowSnapToolbar() const { return FatbSnapVisible; }
    void setShowSnapToolbar(bool v) { FatbSnapVisible = v; }
    bool ShowViewToolbar() const { return FatbViewVisible; }
    void setShowViewToolbar(bool v) { FatbViewVisible = v; }
    double Skew() const { return FSkew; }
    void setSkew(double v) { FSkew = v; }
    bool SnapEntityPoint() { return GetSnapEntityPoint(); }
    void setSnapEntityPoint(bool v) { SetSnapEntityPoint(v); }
    int SoundAction() const { return fSoundAction; }
    void setSoundAction(int v) { fSoundAction = v; }
    QString SoundFile() const { return fSoundFile; }
    void setSoundFile(const QString& v) { fSoundFile = v; }
    bool SuppressLoadMessages() const { return fSuppressLoadMessages; }
    void setSuppressLoadMessages(bool v) { fSuppressLoadMessages = v; }
    bool SuppressScaleMessage() const { return fSuppressScaleMsg; }
    void setSuppressScaleMessage(bool v) { fSuppressScaleMsg = v; }
    bool SuppressAcceptDrawing() const { return fSuppressAcceptDrawing; }
    void setSuppressAcceptDrawing(bool v) { fSuppressAcceptDrawing = v; }
    bool SuppressAcrobat() const { return fSuppressAcrobat; }
    void setSuppressAcrobat(bool v) { fSuppressAcrobat = v; }
    bool TakeoffSelection() const { return actViewTakeoffSelection->isChecked(); }
    void setTakeoffSelection(bool v);
    bool UseAutoScale() const { return fUseAutoScale; }
    void setUseAutoScale(bool v) { fUseAutoScale = v; }
    int DwgFileUpdateType() const { return fDwgFileUpdateType; }
    void setDwgFileUpdateType(int v) { fDwgFileUpdateType = v; }
    // Reading gives the list's index; writing stores the value the list
    // takes over at the next settings restore.
    int SnapAngle() const { return cmbAngle->currentIndex(); }
    void setSnapAngle(int v) { fSnapAngle = v; }
    int SnapGrid() const { return cmbGrid->currentIndex(); }
    void setSnapGrid(int v) { fSnapGrid = v; }
    // Minimum distance between two traced points, in drawing units.
    double MoveDelta() const { return fMoveDelta; }
    void setMoveDelta(double v) { fMoveDelta = v; }
    TOSMouseAction MouseAction() const { return fMouseAction; }
    int ScaleState() const { return fScaleState; }
    int LastCursor() const { return fLastCursor; }
    bool MouseBusy() const { return fMouseBusy; }
    void setMouseBusy(bool v) { fMouseBusy = v; }
    bool Scrolling() const { return fScrolling; }
    void setScrolling(bool v) { fScrolling = v; }
    TButtonAction Button() const { return fButton; }
    void setButton(TButtonAction v) { fButton = v; }
    TQMRRealPoint RubberbandOrigin() const { return fRubberBand; }
    TQMRAdvDrawListOS* DrawListOS() const { return fDrawListOS; }

    // --- virtual operations added by this window --------------------------------
    virtual void SetMouseAction(TOSMouseAction Value);
    virtual void SnapAngleChanged();
    virtual void SnapGridChanged();
    virtual void RubberBandOff();
    virtual void ViewChanged();
    virtual void UpdateMouseAction();
    // `Tool` is the viewer tool the owning window selects (0 none, 1 zoom,
    // 2 zoom to selection, 3 pan).
    virtual void ToolSelected(TAction* Action, TOSMouseAction Mode, int Tool);
    virtual QString GetFileName() = 0;
    virtual int GetPageNo() = 0;
    virtual bool GetDrawingLoaded() = 0;
    virtual int GetDPI() = 0;
    virtual bool GetCADScaling() { return false; }
    virtual int GetDrawingIndex() = 0;
    virtual void SetDrawingIndex(int Value) = 0;
    virtual void UpdateStatusPanels();
    // Snaps (X, Y) to the chosen angle or grid while a figure is in progress
    // and draws the rubber band to the result.
    virtual TQMRRealPoint TrackPoint(double X, double Y);
    virtual void ShowDrawingInfo() = 0;
    virtual int StartScale();
    virtual void RestoreZoom() = 0;
    virtual void WaitForDrawing() = 0;
    virtual void PrepareViewerType() = 0;
    virtual void RestoreTakeoffCursor() = 0;
    virtual QString GetDrawingScale() = 0;
    virtual bool GetEnableAcrobat() = 0;
    virtual TQMRRealPoint ScreenToDrawing(const TPoint& ScreenPoint) = 0;
    // Rotates the drawing so that the line P1-P2 becomes horizontal.
    virtual void DeskewFromPoints(const RXYCoord& P1, const RXYCoord& P2) = 0;
    // Saves the changed raster drawing; true to go on closing.
    virtual bool SaveDrawingChanges() = 0;
    virtual void UpdateViewActions() = 0;
    virtual bool CanSaveDrawing() = 0;
    virtual bool DrawingNeedsResize() = 0;
    virtual bool GetSnapEntityPoint() = 0;
    virtual void SetSnapEntityPoint(bool Value) = 0;
    virtual void RestoreEntitySelection() = 0;
    virtual int BrowseDrawingFile(QString& sFileName, int& iPage, bool SingleDrawing, bool DrawingManager) = 0;
    virtual bool DoReplaceDrawing() = 0;
    virtual void doRestoretoFullSize() = 0;
    virtual bool IsSameDrawingType(int& OldType);
    virtual bool LoadBlank(const QString& sFileName, const QString& sBlankName, int iPage) = 0;
    virtual bool LoadDrawingFile(const QString& sFileName, int iPage, bool bPreview) = 0;
    virtual bool LoadDrawing(const QString& sFileName, int iPage) = 0;

    // --- overrides of the control window ---------------------------------------
    int StartFunction(const QString& sCaption, TTabletAction tAction) override;
    void PrepareWindow() override;
    void FinishCapture() override;
    void CapturePoint(double X, double Y, bool Closing) override;
    void SetTabletAction(TTabletAction Value) override;
    void UpdateActions() override;
    void SetFirstPoint(bool Value) override { fFirstPoint = Value; }
    bool GetFirstPoint() override { return fFirstPoint; }
    void SetLastButtonAction(int Value) override { fLastButtonAction = static_cast<TButtonAction>(Value); }
    int GetLastButtonAction() override { return fLastButtonAction; }
    int BeginCapture() override;
    int GetCaptureFlag() override { return 0; }
    int EnableCapture(bool) override { return 0; }
    void CalcSecLength() override;
    void CalcContLength() override;
    void MoveSelectedPoint(const TQMRRealPoint& Point) override;
    void UpdateUnitControls() override;
    void SetUnits(int Value) override;
    void ShowPrompt(const QString& Text) override;
    void LoadStyleControls() override;
    void SetAllCells(bool Value) override;
    void SetTakeoffCurrent(bool Value) override;
    void SetINIFile(const QString& Value) override;
    void SetUseRegistry(bool Value) override;
    void ToggleSelectObject() override;
    void get_CellInfo() override {}
    void get_CellInfo(const QString& SRC, QString& Scale, QString& DwgName, QString& CellType, TColor& LineColor,
                      bool& NewCell, int& Drawing_Index);

    // --- public operations ---------------------------------------------------------
    // A viewer mouse event: Code ba_Point on a left press (after Button is
    // set to ba_Point), Button on a move, ba_NoButton on release (after
    // Button is set to ba_NoButton). X, Y are screen points of the viewer.
    void CaptureMousePoint(TButtonAction Code, TShiftState Shift, int X, int Y);
    // The origin of the rubber band and of the snaps: the figure's last point.
    void SetRubberbandOrigin(const TQMRRealPoint& Point);
    void DrawRubberband(const TQMRRealPoint& P, bool Snap);
    void PlayPointSound();
    void UpdateViewButtons();
    // The checked cursor action sets the viewer's takeoff cursor (its tag).
    void ApplyCursorAction(TAction* Action);
    QString extFileName(const QString& SRC);
    QString getFullDrawingName(const QString& SRC);
    QString getDrawing_Page(int iDwg);
    void setFileInfo(const QString& FileName, int Page);
    void getFileInfo(const QString& SRC, QString& PrintFileName, int& Page, int& Rotation);
    void get_ScaleInfo(const QString& SRC, QString& Scale, int& Units, double& Factor, bool& NewCell);
    bool IsNewCell(const QString& SRC);
    void InitDrawingData();
    void DrawingInfo() { ShowDrawingInfo(); }
    // The drawing file last loaded is sFileName (exactly) and a drawing is shown.
    bool TestDrawingFile(const QString& sFileName);
    // The project's drawing index of a file and page; -1 when it holds none.
    int IsAlreadyOpened(const QString& AFileName, int APage);

    // Deferred work, as queued calls on the window.
    void PostScalePrompt();
    void PostRedrawTakeoff();
    // What the queued calls run.
    void ScalePromptMessage();
    void RedrawTakeoffMessage();
    // The annotations' mapping of a drawing point to the viewer's screen point.
    void Annotation1OffsetScalePointEvent(double X, double Y, TPoint& thePoint);

    // Key handling of the window: End closes, Ctrl+F4 closes, Alt+F4
    // cancels; true when the key was used.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers);

    // Status bar layout for a client width.
    void sbDigitizerResize();
    void sbInfoResize();

    // Menu handlers (also what the tests drive).
    void mnuOptSnapAnglePopup();
    void mnuOptSnapGridPopup();
    void mnuOptSnapAngleItemClick(int Tag);
    void mnuOptSnapGridItemClick(int Tag);
    void mnuDrawingPopup();
    void timDrawTimer();
    void ViewPopupCancel() override;
    void ViewPopupMove() override;
    void OptionsMenuPopup() override;
    void RoundingMenuPopup() override;

    // --- components added to the form ------------------------------------------------
    TMeasureBox* edtCurrent = nullptr;
    QLabel* lblCurrent = nullptr;
    QToolBar* atbZoom = nullptr;
    QToolBar* atbCAD = nullptr;
    QToolBar* atbSnap = nullptr;
    QToolBar* atbDrawing = nullptr;
    QComboBox* cmbAngle = nullptr;
    QComboBox* cmbGrid = nullptr;
    QComboBox* cmbLayouts = nullptr;
    QToolButton* agbZoom = nullptr;
    QToolButton* agbPan = nullptr;
    QToolButton* agbZoomSelection = nullptr;
    QToolButton* agbViewAll = nullptr;
    QToolButton* agbViewCurrent = nullptr;
    QToolButton* agbViewSelection = nullptr;
    TQMRRubberband QMRRubberband;
    std::unique_ptr<platform::Timer> timDraw;

    TAction* actCursorShadowCross = nullptr;
    TAction* actCursorThinCross = nullptr;
    TAction* actCursorCrossBox = nullptr;
    TAction* actScrollBars = nullptr;
    TAction* actZoomPanOff = nullptr;
    TAction* actZoom = nullptr;
    TAction* actZoomSelection = nullptr;
    TAction* actZoomMax = nullptr;
    TAction* actPan = nullptr;
    TAction* actSnapEntityPoint = nullptr;
    TAction* actCADColor = nullptr;
    TAction* actCADMono = nullptr;
    TAction* ACTCADThickLines = nullptr;
    TAction* actCADThinLines = nullptr;
    TAction* actLayers = nullptr;
    TAction* actCADBonW = nullptr;
    TAction* actCADWonB = nullptr;
    TAction* actFileSave = nullptr;
    TAction* actFileSaveAs = nullptr;
    TAction* actSelectEntity = nullptr;
    TAction* actViewTakeoffSelection = nullptr;

    QMenu* mnuZoom = nullptr;
    QMenu* mnuDrawing = nullptr;
    QMenu* mnuDrawingRotate = nullptr;
    QMenu* mnuOptSnapAngle = nullptr;
    QMenu* mnuOptSnapGrid = nullptr;
    QMenu* mnuOptCursor = nullptr;
    QMenu* mnuTest = nullptr;
    QAction* mnuViewScrollBars = nullptr;
    QAction* mnuDrawingRotateCCW90 = nullptr;
    QAction* mnuDrawingRotateCW90 = nullptr;
    QAction* mnuDrawingRotateCW180 = nullptr;
    QAction* mnuDrawingRotateOther = nullptr;
    QAction* mnuDrawingDeskew = nullptr;
    QAction* mnuHelpDrawingInfo = nullptr;
    std::array<QAction*, 4> mnuOptSnapAngleItems{};
    std::array<QAction*, 5> mnuOptSnapGridItems{};

protected:
    // Command handlers; the owning window extends them.
    void actCloseArea_EndLineExecute() override;
    void actDeleteLastExecute() override;
    void actDeleteAllExecute() override;
    void actCloseExecute() override;
    void actCancelExecute() override;
    void actTOEditExecute() override;
    void actToDelSelObjExecute() override;
    void cmbRoundingChange() override;
    void cbRoundUpClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void actScrollBarsExecute();
    void actZoomPanOffExecute();
    void actZoomExecute();
    void actZoomSelectionExecute();
    void actZoomMaxExecute();
    void actPanExecute();
    virtual void actViewTakeoffSelectionExecute();
    void cmbAngleChange();
    void cmbGridChange();

    // The scale-distance dialog's modal run (the tests answer it here).
    virtual int ExecuteScaleDistance(TdlgAdvScaleDist& Dialog);
    // The save-drawing dialog's modal run on close: mrYes, mrNo or anything
    // else (stay open). The tests answer it here.
    virtual int ExecuteSaveDrawing(Tdlg_AdvSaveDrawing& Dialog);

    void FormPosSaver1Restoring();
    void FormPosSaver1Saving();

    // Ends of the functions (FinishCapture).
    void finishScale();
    void finishDeskew();

    bool fScrolling = false;
    QString fDrawingFile;
    QString fDrawingFilePath;
    QString fDefaultDrawingFilePath;
    bool fIgnoreViewChanges = false;
    bool fMouseBusy = false;
    bool fScalePrompt = true;
    TButtonAction fLastButtonAction = ba_NoButton;
    bool fFirstPoint = true;
    // The last traced point; none after BeginCapture and every release.
    double fOld_X = -1;
    double fOld_Y = -1;
    bool fHaveOldPoint = false;
    TOSMouseAction fMouseAction = osm_None;
    TButtonAction fButton = ba_NoButton;
    int fLastCursor = 1782;
    TQMRRealPoint fRubberBand;
    double fMoveDelta = 10.0;
    bool fMultiPreview = false;
    bool fAlwaysSaveChanges = false;
    bool fShowClosePrompt = true;
    QPointer<TQMRCustomViewer> fSelectedViewer;
    bool fSuppressLoadMessages = false;
    bool fSuppressAcrobat = false;
    bool fSuppressAcceptDrawing = false;
    bool fSuppressScaleMsg = false;
    int fDwgFileUpdateType = 0;
    int fSoundAction = 0;
    QString fSoundFile;
    int fScaleState = 0;
    double FSkew = 0;
    bool fUseAutoScale = false;
    int fSnapAngle = 0;
    int fSnapGrid = 0;
    bool FatbViewVisible = true;
    bool FatbSnapVisible = false;
    bool FEnableTrace = false;
    bool fLoading = true;
    // The scale end could not set a factor (no units): the function gives 3,
    // which the close rules would otherwise turn into a cancel.
    bool fScaleNotPossible = false;

    TQMRAdvDrawListOS* fDrawListOS;

private:
    // Shows or hides a control that sits on a toolbar (through its action).
    static void setBarWidgetVisible(QToolBar* bar, QWidget* w, bool visible);
    void buildOSActions();
    void buildOSForm();
    void buildOSMenus();
    void setSnapMenuChecks(const std::array<QAction*, 4>& items, int index);
    void toolButtonsFollow();
};
