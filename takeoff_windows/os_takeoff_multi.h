#pragma once
// TfrmAdvOSTakeoffMulti: the takeoff window every on-screen takeoff runs in.
//
// Any drawing of the project's drawing list can be shown, each in the viewer
// of its kind: LEADViewer (raster drawings and PDF pages) or DXFViewer (CAD
// drawings). One of them is the selected viewer at any time; SelectViewer
// switches and re-links the draw list to it, so that the takeoff is painted
// where that viewer shows the drawing. Drawings are decoded by the
// drawing-open dialog (OpenDialog, set by the owner and not owned) and handed
// to the viewer; the last raster and PDF drawings stay decoded in the
// drawing cache.
//
// The window owns its draw list (QMRDrawListOS1). The viewers' mouse events
// go to the base's point capture; moves only draw the rubber band on the
// viewer's back image and never repaint the takeoffs.
//
// PDF pages open as vector drawings in LEADViewer, DXF and HPGL drawings in
// DXFViewer with their layouts (cmbLayouts and mnuCADLayouts).
#include "takeoff_windows/edit_object.h"
#include "takeoff_windows/os_takeoff_base.h"

#include "foundation/qmr_base_const.h"

#include <memory>

class QActionGroup;
class TQMRLayerPanel_II;
class QComboBox;
class TAdvBusyDialog;
class TQMRAdvDrawListN;

class TQMRAdvVectorViewer;
class TQMRAdvDXFViewer;
class TQMRDrawingCache;
class TdlgShellOpenAdv;
class TdlgAdvBaseNP;

namespace takeoff_multi_detail {
// Owns the window's draw list; a base of the window so that the list is made
// before and freed after the window's base classes, which use it.
struct DrawListHolder {
    DrawListHolder();
    ~DrawListHolder();
    std::unique_ptr<TQMRAdvDrawListN> fOwnedDrawList;
};
} // namespace takeoff_multi_detail

// Memory figures for the memory-information box (bytes).
struct TMemoryStatus {
    int MemoryLoad = 0;
    quint64 TotalPhys = 0;
    quint64 AvailPhys = 0;
    quint64 TotalPageFile = 0;
    quint64 AvailPageFile = 0;
    quint64 TotalVirtual = 0;
    quint64 AvailVirtual = 0;
    quint64 AvailExtendedVirtual = 0;
};
// Reads a /proc/meminfo text: physical total and available, swap as the
// paging file, virtual = physical + swap.
TMemoryStatus MemoryStatusFromMeminfo(const QString& Text);
// The memory-information text of a status.
QString MemoryInfoText(const TMemoryStatus& Status);
// The largest zoom (percent) of an image whose larger side has Pixels pixels.
double MaxRasterZoom(int Pixels);
// The blank sheet ("blank_b.tif" to "blank_f.tif") standing in for a missing
// drawing of that size in pixels and resolution.
QString BlankSheetFile(int SizeX, int SizeY, int DpiX, int DpiY);
// The turn (hundredths of a degree, in (-9000, 9000]) that makes the line
// (X1, Y1)-(X2, Y2) horizontal; Rotate false when it already is.
int DeskewAngle(double X1, double Y1, double X2, double Y2, bool& Rotate);
// Shortens a path for a width: leading folders become "..." until it fits
// (`TextWidth` measures a text).
QString MinimizeName(const QString& FileName, int MaxWidth, const std::function<int(const QString&)>& TextWidth);

// A step of the grid menu: its caption (a whole number and "'", "mm", "cm"
// or "m") and its Tag (hundredths of a foot, or millimetres).
struct TGridStep {
    QString Caption;
    long long Tag = 0;
};
// The three grid steps for the drawing's units (2 metric) and scale factor:
// near a quarter inch (5 mm) on paper, rounded to 1, 2, 5, 8 or 10 times a
// power of ten, then doubled twice.
std::array<TGridStep, 3> GridSteps(int Units, double Factor);

// The items of the layer-selection popup, in menu order.
enum TSelectLayerCommand {
    slHideOtherLayers,
    slHideLayer,
    slShowAll,
    slFreezeOtherLayers,
    slFreezeLayer,
    slThawAllLayers,
    slAddToDisplayList,
    slClearDisplayList,
    slShowDisplayList,
    slHideDisplayList,
    slThawDisplayList,
    slFreezeDisplayList,
    slCancel
};

class TfrmAdvOSTakeoffMulti : private takeoff_multi_detail::DrawListHolder, public TfrmAdvOSTakeoff_Base {
public:
    explicit TfrmAdvOSTakeoffMulti(QWidget* parent = nullptr);
    ~TfrmAdvOSTakeoffMulti() override;

    // --- components -------------------------------------------------------------------
    TQMRAdvDrawListN* QMRDrawListOS1 = nullptr;
    TQMRAdvVectorViewer* LEADViewer = nullptr;
    TQMRAdvDXFViewer* DXFViewer = nullptr;
    std::unique_ptr<TQMRDrawingCache> DrawingCache;
    QWidget* pnlTakeoff = nullptr;
    QToolBar* atbVector = nullptr;
    TAction* actLayerList = nullptr;
    TAction* actSelectLayers = nullptr;
    TAction* actDeskew = nullptr;
    TAction* actEnableTrace = nullptr;
    QMenu* mnuTraceResolution = nullptr;
    std::array<QAction*, 3> mnuTraceResolutionItems{};
    QAction* mnuViewPanWindow = nullptr;
    QAction* mnuViewMagnifierWindow = nullptr;
    QAction* mnuOptPanningShowTakeoff = nullptr;
    QAction* mnuViewDrawingComments = nullptr;
    QMenu* mnuViewGrid = nullptr;
    QAction* mnuViewGridNone = nullptr;
    std::array<QAction*, 3> mnuViewGridSteps{};
    QAction* mnuViewGridColor = nullptr;
    // The CAD drawing's layouts that hold entities (the base's cmbLayouts):
    // each item's data is the layout's number in the drawing, each menu
    // item's data its combo item.
    QMenu* mnuCADLayouts = nullptr;
    // The CAD menu: display pairs, hatches, external references, layouts.
    QMenu* mnuCAD = nullptr;
    TAction* actCADShowHatches = nullptr;
    QAction* mnuCADExternalReferences = nullptr;
    QActionGroup* mnuCADLayoutsGroup = nullptr;
    // The layer panel beside the drawing and the layer-selection popup.
    TQMRLayerPanel_II* LayerPanel = nullptr;
    QMenu* apmSelectLayer = nullptr;
    std::array<QAction*, 13> apmSelectLayerItems{};
    // Entity Selection: Recommended (2 for counts, else 1), Relaxed, Strict.
    QMenu* mnuEntitySelection = nullptr;
    std::array<QAction*, 3> mnuEntitySelectionItems{};
    // False for DWF drawings, whose pages are chosen by number.
    bool LayoutsShown() const { return fLayoutsShown; }
    // The busy dialog of loads that run over several drawings (stays on
    // top, centred, settings in the window's store, section "Busy Dialog").
    TAdvBusyDialog* BusyDialog1 = nullptr;

    // --- window messages (os_takeoff_multi_window.cpp) ------------------------------
    // The user closed a magnifier or pan window (a TMagPanClosedEvent): the
    // checked one of the two menu items is clicked, which unchecks it.
    void MagPanClosedMessage();
    // The deferred restore: a first parameter other than 1 queues the call
    // again with 1; with 1 the style legend gets the normal window state and
    // the magnifier and pan windows are shown as after showing.
    void RestoreMessage(int WParam);
    // The window-menu commands, as the window state changes: minimising
    // hides the selected viewer's magnifier and pan windows and closes the
    // style legend; maximising and restoring show them again and reopen an
    // open legend.
    enum class TSysCommand { Minimize, Maximize, Restore };
    void SysCommand(TSysCommand Command);
    // The View menu's Magnifier Window and Pan Window items: each inverts its
    // check, unchecks the other and shows the selected viewer's windows as
    // checked.
    void mnuViewMagnifierWindowClick();
    void mnuViewPanWindowClick();

    // --- View, Options, Panning and main popup menus (os_takeoff_multi_menus.cpp);
    // auto-scroll, keys, wheel and Alt over the viewers (os_takeoff_multi_scroll.cpp)
    QAction* mnuViewAntiAliasing = nullptr; // hidden
    QAction* mnuViewPointNumbers = nullptr;
    QAction* mnuViewStylePalette = nullptr;
    QAction* mnuViewStatusPanelInfo = nullptr;
    QAction* mnuViewShowWindowState = nullptr;
    QMenu* mnuOptPanning = nullptr;
    QAction* mnuOptPanningContinuous = nullptr; // Tag 1
    QAction* mnuOptPanningDelayed = nullptr;    // Tag 0
    QMenu* mnuOptRubberbandWidth = nullptr;
    std::array<QAction*, 3> mnuOptRubberbandWidthItems{}; // "1", "2", "3"
    QAction* mnuOptAutoScroll = nullptr;
    // Menu openings and items (what the menus' signals run; tests call them).
    void ViewMenuPopup();
    void OptionsMenuPopup() override;
    void MainMenuPopup();
    void PanningMenuPopup();
    void RubberbandWidthMenuPopup();
    void mnuViewAntiAliasingClick();
    void mnuViewDrawingCommentsClick();
    void mnuViewPointNumbersClick();
    void mnuViewStylePaletteClick();
    void mnuOptPanningClick(int Tag);
    void mnuOptPanningShowTakeoffClick();
    void mnuOptRubberbandWidthClick(int Tag);
    void mnuOptAutoScrollClick();
    // A compacted toolbar's window is about to show (help mode: topic 6760).
    // True when the help was shown and the window is to stay closed.
    bool ToolbarCompactShow(QWidget* CompactWindow);
    void StylePaletteHelpClick();
    void LayerPanelHelpClick();
    // The form styler changed: the base's rule, then the angle and grid
    // combo boxes and the current-length edit take the count edit's border.
    void afsTakeoffChange() override;

    // Auto-scroll: the borders the pointer rests near, the timer (2 s to the
    // first scroll, then every 150 ms) and its steps.
    TQMRScrollMode ScrollMode() const { return fScrollMode; }
    platform::Timer* ScrollTimer() const { return timScroll.get(); }
    void EvaluateAutoScroll(TShiftState Shift, int X, int Y);
    void RestartScrollTimer();
    void timScrollTimer();
    // Keys of the form: the base's, Shift sets the viewer's popup menu
    // aside while held, every key reaches the selected viewer.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
    void FormKeyUp(int Key, Qt::KeyboardModifiers Modifiers);
    // The window's own part of a key going down (the base's keys aside).
    void FormKeyDownViewer(int Key, Qt::KeyboardModifiers Modifiers);
    // The pointer left the viewer.
    void StopAutoScroll();
    // A wheel step at a global position (Steps > 0 up): only LEADViewer,
    // only while it is selected and the position lies over it. True when used.
    bool FormMouseWheel(const QPoint& GlobalPos, int Steps);
    // The pointer is over a viewer: Alt does not activate menus.
    bool SuppressAlt() const { return fSuppressAlt; }
    bool KeyMenuAllowed() const override;

    // --- properties ------------------------------------------------------------------
    TdlgShellOpenAdv* OpenDialog() const { return fOpenDialog; }
    void setOpenDialog(TdlgShellOpenAdv* v) { fOpenDialog = v; }
    bool EnableAutoScroll() const { return fEnableAutoScroll; }
    void setEnableAutoScroll(bool v) { fEnableAutoScroll = v; }
    bool EnableTrace() const { return FEnableTrace; }
    void setEnableTrace(bool v);
    int TraceResolution() const { return FTraceResolution; }
    void setTraceResolution(int v);
    // Distance between two traced points in drawing pixels: 0.05, 0.1 or
    // 0.2 inch at the drawing's resolution.
    double TraceDistance() const { return fMoveDelta; }
    TpqFileType File_Type() const { return fFileType; }
    bool HideEmptyLayers() const { return fHideEmptyLayers; }
    // The layer panel hides layers without entities; Hide Empty follows.
    void setHideEmptyLayers(bool v);
    int LastPaperSize() const { return fLastPaperSize; }
    void setLastPaperSize(int v) { fLastPaperSize = v; }
    int RubberbandWidth() const;
    void setRubberbandWidth(int v);
    bool ShowLayerPanel() const;
    void setShowLayerPanel(bool v);
    bool UseAcrobat() { return GetUseAcrobat(); }
    void setUseAcrobat(bool v) { fUseAcrobat = v; }
    bool UseVector() { return GetUseVector(); }
    void setUseVector(bool v) { fUseVector = v; }
    bool UsingBlank_or_NameChanged() const;
    int ViewBufferID() const;
    QString StyleFile() const { return TfrmAdvDigCtrl_VB::StyleFile(); }
    bool FirstTime() const { return fFirstTime; }
    bool MultiOpen() const { return fMultiOpen; }
    void setMultiOpen(bool v) { fMultiOpen = v; }
    bool IgnoreViewChanges() const { return fIgnoreViewChanges; }
    bool RestoreAfterShow() const { return FRestoreAfterShow; }
    bool ShowPointNumbers() const { return fShowPointNumbers; }
    // How often the takeoff was painted on the viewer (mouse moves never do).
    int TakeoffPaintCount() const { return fTakeoffPaints; }
    // The axis units OpenTabletContext chose (1 inches, 2 centimetres).
    int AxisUnits() const { return fAxisUnits; }

    TNotifyEvent OnAfterRotate;

    // --- public operations ---------------------------------------------------------
    void PurgeCache();
    void ZoomAt(int X, int Y, double AZoom);
    int VisibleToAbsolute(int i);
    int AbsoluteToVisible(int i);
    // The window offers no choice of drawing: -1, nothing chosen (a 0 would
    // read as the first drawing picked).
    int SelectDrawing(int) { return -1; }

    // --- virtual operations introduced here --------------------------------------------
    virtual QString GetDrawingInfoText();
    virtual void RotateDrawing(int Angle);
    virtual void SelectViewer(TQMRCustomViewer* Viewer);
    virtual bool GetUseAcrobat();
    virtual bool GetUseVector() { return fUseVector; }
    virtual void SelectLayout(int Page);
    virtual bool LoadCADDrawing(const QString& DisplayName, const QString& LoadName, int DisplayPage, int& LoadPage,
                                bool Reload);
    virtual bool LoadRasterDrawing(const QString& DisplayName, const QString& LoadName, int DisplayPage, int& LoadPage,
                                   bool UsePDFEngine);
    // Not reached while the open dialog cannot render through Acrobat; false
    // when nothing was rendered.
    virtual bool LoadAcrobatDrawing(const QString& DisplayName, const QString& LoadName, int DisplayPage,
                                    int& LoadPage);
    virtual bool LoadVectorDrawing(const QString& DisplayName, const QString& LoadName, int DisplayPage,
                                   int& LoadPage);
    virtual bool LoadDwg(const QString& DisplayName, const QString& LoadName, int DisplayPage, int& LoadPage);

    // Opens a drawing of the list: the settings restored once, the viewer of
    // its kind, a drawing already on screen kept, a missing file refused.
    bool OpenDrawingEntry(const QString& FileName, int Page);
    // The draw list's current drawing changed (a cell of another drawing was
    // made current): that drawing is opened when it is not the one shown.
    void DrawListChangeDrawingFile();
    // The draw list asks whether its current drawing can be shown.
    void OnTestDrawingLoaded(bool& bLoaded);
    // The status bar's drawing name (panel 0, its hint and panel 2).
    void ShowDrawingName(const QString& FileName, int Page, TQMRViewerType ViewerType);
    // The memory-information box (Shift on the drawing-information item).
    void ShowMemoryInfo();
    void mnuHelpDrawingInfoClick(bool Shift);
    // The queued message run after the window shows: pan and magnifier
    // windows and the viewer's takeoff mode.
    void ShowMagPanWindows();
    // Viewer events.
    void ViewerMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ViewerMouseMove(TShiftState Shift, int X, int Y);
    void ViewerMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ViewerMouseEnter();
    void ViewerMouseExit();
    void ViewerStatusChange();
    void ViewerResize();
    void ViewerDraw();
    // Style controls: a chosen style reaches the draw list; the simple
    // controls also set the drawing list's defaults for the next cell.
    void StyleSetItemClick(int StyleIndex);
    void SimpleLineColorChange(TColor Color);
    void SimpleLineWidthChange(int Width);
    void SimpleLineStyleChange(int Style);
    void SimpleFillStyleChange(int Style);
    void SimplePointStyleChange(int Style);
    // A layout chosen in cmbLayouts, a layout menu item (its combo item) and
    // the layout menu opening (the current layout checked).
    void cmbLayoutsChange(int Index);
    void mnuCADLayoutClick(int Tag);
    void mnuCADLayoutsPopup();
    // The CAD display pairs: the sender's Tag decides (odd: Color, Thick
    // Lines, Black on White); the viewer and the drawing entry follow.
    void actCADColorExecute(int Tag);
    void actCADThickLinesExecute(int Tag);
    void actCADBonWExecute(int Tag);
    // Checks the display pairs from the current drawing entry and applies
    // them to the CAD viewer (a cell of that drawing became current).
    void ApplyCADDisplay();
    void actCADShowHatchesExecute();
    void SetHatches(bool Enabled, bool Show);
    // Opening the CAD menu: hatches and external references only for ".dwg".
    void mnuCADPopup();
    // The layer panel: shown for a CAD drawing or a vector PDF page while a
    // takeoff runs and Layer List is checked; filled from the drawing with
    // the entry's strings, which it hands back.
    void UpdateLayerPanelVisibility();
    void UpdateCADLayers();
    void UpdatePDFLayers(int Page, bool Show);
    // The layer of the selected viewer's selected entity (-1 without one).
    int SelectedEntityLayer();
    // A layer-selection popup item on a layer (the selected entity's when
    // chosen from the popup) or on the display list.
    void SelectLayerCommand(TSelectLayerCommand Command, int Layer);
    void apmSelectLayerPopup();
    // Layer-selection mode on or off (the action's check): entity selection
    // in layer mode with the layer popup; leaving gives back the takeoff
    // action, the selection mode, entity selection and entity snap.
    void actSelectLayersExecute();
    const std::vector<int>& LayerDisplayList() const { return fLayerList; }
    // Snap to Entity Pt. and Select Entity: each toggles the selected
    // viewer's state and switches the other off; the angle and grid snap
    // controls are enabled exactly when both are off.
    void actSnapEntityPointExecute();
    void actSelectEntityExecute();
    void UpdateSnapControls();
    // The entity selection mode for the running function and the menu.
    int EntitySelectionMode() const;
    void ApplyEntitySelectionMode();
    void mnuEntitySelectionClick(int Tag);
    void mnuEntitySelectionPopup();
    // Scale and deskew work with entity snap: the viewer's state is kept and
    // given back (once) by RestoreEntitySelection.
    void SaveEntitySelection();
    // Entity takeoff: whether a click takes the selected entity, the entity
    // taken, and one of its points handed over by the viewer.
    bool TakesEntity() const;
    void TakeoffFromEntity();
    void ViewerIteratePoint(const TFPoint& thePoint, bool FirstPoint, bool LastPoint, int PointType);
    void SnapAngleChanged() override;
    void SnapGridChanged() override;

    // --- entity drawing, snapping and tracking (os_takeoff_multi_track.cpp) ---------
    // 90 Degree Snap (Alt+9): the 90 degree snap angle on, or off again.
    TAction* actSnap90 = nullptr;
    void actSnap90Execute();
    // The point a click at (X, Y) (drawing coordinates) gives: with Snap to
    // Entity Pt. on (and not Fixed) the nearest entity point for the
    // scale, count, line and area functions, else after a figure's first
    // point the chosen angle or grid from its last point, else (X, Y).
    TQMRRealPoint SnapPoint(double X, double Y, bool Fixed, TTabletAction Action);
    // The viewer's entity point nearest to a drawing point (the viewer's own
    // screen-point snap, which also finds and outlines the entity there).
    TQMRRealPoint EntitySnapPoint(TQMRCustomViewer* Viewer, double X, double Y);
    // Entity snap or selection is on in a viewer that snaps to entities.
    bool EntityTracking();
    // The selected entity drawn in the selection colour (in xor: drawn again,
    // it is gone): CAD arcs through start, middle and end, PDF Bezier curves,
    // lines with the CAD viewer's pen width or 3 pixels for PDF.
    void DXFViewerDrawSelectedCurve(const TFPoint& P0, const TFPoint& P1, const TFPoint& A0, const TFPoint& A1);
    void DXFViewerDrawSelectedLine(const TFPoint& P0, const TFPoint& P1);
    void LEADViewerDrawSelectedCurve(const TFPoint& P0, const TFPoint& P1, const TFPoint& A0, const TFPoint& A1);
    void LEADViewerDrawSelectedLine(const TFPoint& P0, const TFPoint& P1);

    // --- starting, preparing, closing (os_takeoff_multi_prepare.cpp) -----------------
    // The layer panel is hidden without a takeoff or with Layer List off.
    void HideLayerPanelFor(TTabletAction Action);
    // The hatch action: enabled for ".dwg" drawings, checked as the entry keeps.
    void PrepareHatches();
    // The entity actions enabled while a takeoff runs and applied again.
    void PrepareEntityActions(bool Takeoff);
    // A cell became current: a CAD drawing on screen gets its entry's
    // display pairs and its layout.
    void ChangeCellCAD();
    // Closing leaves layer selection and object selection.
    void LeaveSelectionModes();

    // --- layer dialogs (os_takeoff_multi_layer_dialogs.cpp) ---------------------------
    TAction* actHideEmpty = nullptr;
    // Layer List toggled: the panel shown or hidden, Layers... enabled
    // while the panel is hidden.
    void actViewLayerListExecute();
    // The modal layers dialog (settings section "Layers Dialog").
    void actLayersExecute();
    void actHideEmptyExecute();
    // The external references of the CAD drawing on screen.
    void mnuCADExternalReferencesClick();
    // Shows the external-reference dialog modally; tests answer it.
    virtual int ExecuteXRefs(class Tdlg_XRefs& Dialog);
    // The grid menu: its steps built and checked on opening; a step item
    // (Tag) or "None" (Tag 0) chosen; the grid colour chosen.
    void mnuViewGridPopup();
    void mnuViewGridClick(long long Tag);
    void mnuViewGridColorClick();
    // The trace-resolution menu item with Tag 0, 1 or 2.
    void mnuTraceResolutionClick(int Tag);


    // --- drawings: the cache, missing files, rotation, browsing, adding and saving
    //     (os_takeoff_multi_drawings.cpp, os_takeoff_multi_browse.cpp, os_takeoff_multi_close.cpp)
public:
    // Stores the shown raster or PDF drawing in the cache as (FileName, Page)
    // of the draw list's current entry; CAD drawings are never cached.
    void CacheCurrentDrawing(const QString& FileName, int Page);
    // A missing drawing: the user picks its file (FileName and Page become
    // the picked ones); the entry, or every drawing of its folder, follows.
    bool LocateDrawing(QString& FileName, int& Page);
    // A blank sheet of the missing drawing's size shown in its place.
    bool LoadBlankDrawing(const QString& FileName, int Page);
    // LEADViewer asks for its drawing to be read again.
    void LEADViewerResetDrawing(bool& Result);
    // The cache's events.
    void DrawingCacheChangeViewer(TQMRViewerType AViewerType);
    void DrawingCacheHandleCADToolbar();
    void DrawingCacheHandlePDFToolbar();
    void DrawingCacheFinishLoad(int ADrawingIndex);
    // The Drawing menu: its enabling on opening, Rotate Other, Reset, Deskew.
    void mnuDrawingPopupMulti();
    void actRotOtherExecute();
    void actRotResetExecute();
    void actDeskewExecute();
    QAction* actRotReset = nullptr;

    // What the open dialog's modal run chose.
    struct TOpenDialogChoice {
        int Result = mrCancel;
        QString FileName;
        int Page = 1;
        int PageCount = 1;
        bool LoadAllFiles = false;
        bool LoadAllPages = false;
    };
    // Shows the open dialog modally and reads the choice (tests replace it).
    std::function<TOpenDialogChoice(TdlgShellOpenAdv&)> RunOpenDialog;
    // Every file of FileExt in StartDir, or every page of FileName, added to
    // the drawing list: entries only, or loaded and shown for acceptance.
    void OpenFiles(const QString& StartDir, const QString& FileExt, bool DrawingManager);
    void OpenPages(const QString& FileName, int PageCount, bool DrawingManager);
    // The files a multi-file run takes, in name order.
    static QStringList MultiLoadFiles(const QString& StartDir, const QString& FileExt);
    void StoreLoadedImageInfo();
    void SetViewerTypeForFile(TpqFileType FileType);

    // The File menu: Save As and Save, enabled on opening the menu.
    QMenu* apmFile = nullptr;
    void FileMenuPopup();
    void actFileSaveExecute();
    void actFileSaveAsExecute();
    // Writes the shown raster page as a PNG chosen in the save dialog; true
    // also when the user cancels, false when writing failed.
    bool SaveDialog(QString& FileName);
    QString SavedFileName() const { return fSavedFileName; }
    bool HaveSaved() const { return fHaveSaved; }
    bool FileSaved() const { return fFileSaved; }
    // Ends a running object edit before the window closes (Close keeps its
    // changes, Cancel drops them) and a running copy or move.
    virtual void EndRunningEditBeforeClose(bool KeepChanges);

protected:
    void CreateDrawingsWork();
    void CreateFileMenuWork();
    // Settings file, help file, theme and font of a small dialog.
    void PrepareSmallDialog(TdlgAdvBaseNP& D);
    void actCloseExecute() override;
    void actCancelExecute() override;
    void OpenFilesExecute();
    void OpenPagesExecute();
    // Shows the drawing just loaded by a run for acceptance; true when accepted.
    bool AcceptLoadedDrawing(bool DrawingManager);
    QString fMultiLoadFileExt;
    QString fMultiLoadStartDir;
    QString fMultiLoadFileName;
    int fMultiLoadPageCount = 0;
    QString fSavedFileName;
    QString fWorkingDir;
    bool fInMissingFileFlow = false;
public:

    // --- overrides -------------------------------------------------------------------
    bool GetUseStyles() override;
    void SetUseStyles(bool Value) override;
    int GetStyle() override;
    void SetStyle(int Value) override;
    QString GetDrawingData() override;
    QString GetDrawingName() override;
    TQMRCustomDrawingList* GetDrawingList() override;
    void SetAllCells(bool Value) override;
    void AddAnnotation(double X, double Y) override;
    void ApplyCurrentStyle() override;
    void SelectStyleFromCombo() override;
    void FinishCapture() override;
    int OpenTabletContext() override;
    void CapturePoint(double X, double Y, bool Closing) override;
    int ShowTakeoff() override;
    void RefreshDrawing() override;
    void ChangeLineColor(TColor Color) override;
    void ChangeLineStyle(int Value) override;
    void ChangePointStyle(int Value) override;
    void ChangeFillStyle(int Value) override;
    void ChangeLineWidth(int Value) override;
    void SetINIFile(const QString& Value) override;
    void SetUseRegistry(bool Value) override;
    void PrepareWindow() override;
    void SnapPoint() override {}
    int StartFunction(const QString& sCaption, TTabletAction tAction) override;
    void RubberBandOff() override;
    void ViewChanged() override;
    QString GetFileName() override;
    int GetPageNo() override;
    bool GetDrawingLoaded() override;
    int GetDPI() override;
    bool GetCADScaling() override;
    int GetDrawingIndex() override;
    void SetDrawingIndex(int Value) override;
    void UpdateStatusPanels() override;
    TQMRRealPoint TrackPoint(double X, double Y) override;
    void ShowDrawingInfo() override;
    int StartScale() override;
    void RestoreZoom() override;
    void WaitForDrawing() override;
    void PrepareViewerType() override;
    void RestoreTakeoffCursor() override;
    QString GetDrawingScale() override;
    bool GetEnableAcrobat() override;
    TQMRRealPoint ScreenToDrawing(const TPoint& ScreenPoint) override;
    void DeskewFromPoints(const RXYCoord& P1, const RXYCoord& P2) override;
    bool SaveDrawingChanges() override;
    void UpdateViewActions() override {}
    bool CanSaveDrawing() override;
    bool DrawingNeedsResize() override;
    bool GetSnapEntityPoint() override;
    void SetSnapEntityPoint(bool Value) override;
    void RestoreEntitySelection() override;
    int BrowseDrawingFile(QString& FileName, int& Page, bool SingleDrawing, bool DrawingManager) override;
    bool DoReplaceDrawing() override;
    void doRestoretoFullSize() override;
    bool IsSameDrawingType(int& OldType) override;
    bool LoadBlank(const QString& sFileName, const QString& sBlankName, int iPage) override;
    bool LoadDrawingFile(const QString& sFileName, int iPage, bool bPreview) override;
    bool LoadDrawing(const QString& sFileName, int iPage) override;

    // --- object editing, copying and moving, complex areas, takeoff size
    //     (os_takeoff_multi_edit.cpp, os_takeoff_multi_objects.cpp) -----------------
    // The object editor, owned for the window's lifetime.
    TQMREditObject* EditObject() const { return fEditObject.get(); }
    TAction* actTOEditFinish = nullptr;       // Tag 0: keeps the changes
    TAction* actTOEditCancel = nullptr;       // Tag 1: drops them
    TAction* actTOEditDeletePoint = nullptr;
    TAction* actTOEditArc = nullptr;
    TAction* actTOEditMoveToFirstPoint = nullptr;
    TAction* actTOEditRepairArea = nullptr;
    TAction* actTOEditUndo = nullptr;
    TAction* actTOCopy = nullptr;
    TAction* actTOMove = nullptr;
    TAction* actTOCancelMove = nullptr;
    TAction* actTOStopCopy = nullptr;
    TAction* actTORotateCCW90 = nullptr;      // Tag -90
    TAction* actTORotateCW90 = nullptr;       // Tag 90
    TAction* actTORotateCW180 = nullptr;      // Tag 180
    TAction* actTOMirrorHoriz = nullptr;      // Tag 10 "Flip Vertically"
    TAction* actTOMirrorVert = nullptr;       // Tag 20 "Flip Horizontally"
    QAction* popViewChangeSign = nullptr;
    QAction* popViewCheckComplexArea = nullptr;
    QMenu* mnuRotateSelectedObject = nullptr;
    // The edit popup and the one-item popup of copying and moving.
    QMenu* apmViewEdit = nullptr;
    QMenu* apmCopyMove = nullptr;
    // Starts point editing of the selected figure (a comment opens the
    // comment editing instead).
    void actTOEditExecute() override;
    // Finish Edit (Tag 0) and Cancel Edit (Tag 1).
    void actTOEditFinishExecute(int Tag);
    void actTOEditDeletePointExecute();
    void actTOEditArcExecute();
    void actTOEditMoveToFirstPointExecute();
    void actTOEditRepairAreaExecute();
    void actTOEditUndoExecute();
    void actTOCopyExecute();
    void actTOMoveExecute();
    // Cancel Move and Stop Copying.
    void actTOCancelMoveExecute();
    // The three rotations and the two flips (the action's Tag).
    void actTORotateExecute(int Tag);
    void popViewChangeSignClick();
    void popViewCheckComplexAreaClick();
    void actToDeleteInvalidExecute();
    // Opening the edit or copy-and-move popup, and the viewer popup's items
    // of this block (after the base's rules).
    void EditPopupPopup();
    void ViewPopupObjects();
    // Delete Invalid: enabled for lines and areas, named for the function
    // (the viewer popup and the main popup, on opening).
    void DeleteInvalidPopup();
    // Warns when the cell's drawing-data text nears what a spreadsheet cell
    // holds.
    void CheckTakeoffSize();
    // Ends a running point edit (keeping or dropping its changes) and a
    // running copy or move: closing and cancelling the window.
    void EndObjectOperations(bool KeepEdit);
    bool CalcArea(bool ShowErrors) override;
    void UpdateActions() override;

protected:
    void actCloseArea_EndLineExecute() override;
    void actDeleteLastExecute() override;
    void actDeleteAllExecute() override;
    void actAnnotateExecute() override;
    void CreateObjectEditing();
    // The mouse while a figure is edited; false when not editing.
    bool EditMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    bool EditMouseMove(TShiftState Shift, int X, int Y);
    bool EditMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The first line's action of the figure holding the draw list's
    // selected point (daNone without one).
    TDrawAction SelectedFigureAction();
    // Copying, moving and rotating share this start (editing off).
    bool StartObjectOperation();
    void SetNegative(bool Value) override;
    // The draw list's hit radius: 8 screen pixels in drawing units.
    void UpdateSelectRadius();
    std::unique_ptr<TQMREditObject> fEditObject;
    TAction* fCopyMoveItem = nullptr; // the action apmCopyMove holds now
    // The window's function while an operation runs on a figure.
    TTabletAction fObjectTabletAction = taNone;

public:
    // --- the edited figure repainted where it changed (os_takeoff_multi_edit_paint.cpp)
    // After a point edit: the band taken off, then only the changed edges
    // and markers of the working copy painted again over the drawing kept
    // from the last full painting; a full repaint when that cannot be done.
    void RefreshEditObject();
    // How many refreshes painted in part, and in full.
    int EditRepaintsInPart() const { return fEditRepaintsInPart; }
    int EditRepaintsInFull() const { return fEditRepaintsInFull; }

private:
    int fEditRepaintsInPart = 0;
    int fEditRepaintsInFull = 0;

public:
    // --- printing (os_takeoff_multi_print.cpp) ---------------------------------------
    // File menu: "Print Setup..." (Tag 1000) runs the printer setup dialog;
    // "Print..." restarts the cell hand-out and asks the owner to print
    // (OnPrintFromTakeoff, the component's PrintFromTakeoff).
    TAction* actFilePrintSetup = nullptr;
    TAction* actFilePrint = nullptr;
    std::function<void()> OnPrintFromTakeoff;
    void actFilePrintSetupExecute();
    void actFilePrintExecute();
    // After the File menu's Print item has printed: the tablet context, then
    // the rubber band off and the takeoff repainted.
    void mnuFilePrintClick();
    // The next cell to print: its drawing-data text and cell reference; an
    // empty text ends the sequence. All: every cell of the drawing's cell
    // list; Selection: the selected cells the list holds (others skipped);
    // Current: the current cell once. The list's current cell is kept.
    void GetNextPrintCell(QString& APrintCell, QString& ACellRef);
    int CurrentPrintCell() const { return fCurrentPrintCell; }
    void setCurrentPrintCell(int v) { fCurrentPrintCell = v; }

protected:
    void CreatePrintActions();
    int fCurrentPrintCell = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Creation of the busy dialog and the window-message links.
    void CreateWindowMessages();
    // The window's share of closing: the rubber band off, before the base's.
    void FormCloseMulti(int& Result);
    // Applies the two items' checks to the selected viewer.
    void ApplyMagPanItems();

    void FormPosSaver1RestoringMulti();
    void FormPosSaver1SavingMulti();
    // A style change: band off, the change, the takeoff repainted while a
    // function runs.
    void styleChange(const std::function<void()>& Change);
    void CreateCADLayoutControls();
    void CreateLayerPanel();
    void CreateEntitySnapActions();
    void CreateEntityDrawing();
    void CreateLayerDialogActions();
    TPoint EntityScreenPoint(TQMRCustomViewer* Viewer, const TFPoint& P);
    void SwitchEntitySnapOff();
    void CreateCADMenu();
    void CreateGridMenu();
    // Lists the shown CAD drawing's layouts that hold entities.
    void FillCADLayouts(TpqFileType Kind);
    // Recomputes the trace distance from the resolution and the drawing.
    void UpdateTraceDistance();

    bool fRestoring = false;
    bool fIgnoreSizeChange = false;
    bool fDialogsInitialized = false;
    bool fEnableAutoScroll = true;
    bool FRestoreAfterShow = false;
    int FTraceResolution = 1;
    bool fFileSaved = false;
    int fLastPaperSize = 0;
    bool fUseAcrobat = false;
    bool fUseVector = true;
    bool fHideEmptyLayers = true;
    int fLayerPanelWidth = 78;
    bool fShowLayerPanel = true;
    bool fFirstTime = false;
    bool fMultiOpen = false;
    bool fHaveSaved = false;
    bool fPaletteModified = false;
    bool fSuppressAlt = false;
    bool fShiftDown = false;
    TpqFileType fFileType = pqft_Unknown;
    QPointer<TdlgShellOpenAdv> fOpenDialog;
    TCursor fTakeoffCursor = 1781;
    bool fShowPointNumbers = true;
    int fAxisUnits = 1;
    int fTakeoffPaints = 0;
    bool fLayoutsShown = true;
    std::vector<int> fLayerList;
    bool FSnapToEntityPoint = false;
    bool FSelectEntity = false;
    bool fEntitySelectionSaved = false;
    TTabletAction fOldTabletAction = taNone;
    int fOldSelectEntity = 0;
    bool fOldSelectEntityEnable = false;
    bool fOldSnapObject = false;
    TFont fBusyDialogFont; // the font handed to BusyDialog1

    // Menus, auto-scroll, keys and wheel (os_takeoff_multi_menus.cpp, os_takeoff_multi_scroll.cpp).
    void CreateViewOptionMenus();
    void actStopTakeoffExecute() override;
    void actViewTakeoffAllExecute() override;
    void actViewTakeoffCurrentExecute() override;
    void actViewTakeoffSelectionExecute() override;
    void CreateScrollAndKeys();
    TQMRScrollMode fScrollMode;
    std::unique_ptr<platform::Timer> timScroll;
    QPointer<QMenu> fSavedPopup;
    std::unique_ptr<QObject> fInputFilter; // wheel, keys and Alt of the whole window
    bool fLegendClosedByMinimize = false;
};
