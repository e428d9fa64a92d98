#pragma once
// TdlgAdvDwgMgr_OS: the drawing manager the host opens from a cell.
//
// It works on a drawing list of its own (TQMRDrawingListOS): the host hands
// the project's drawings in with setDrawingInfo, XRefSearchPaths and
// CellCount, and reads them back only after OK, so Cancel leaves the project
// as it was. Settings the user changes are written to every selected
// drawing; the drawing shown stays the list's current drawing afterwards.
//
// lbDrawings lists one item per drawing ("<file>, Page <n>", object = the
// drawing number). With "Show Hidden" off hidden drawings are left out and
// list indexes are converted with OnVisibleToAbsolute / OnAbsoluteToVisible,
// or with the drawing list's own numbering when those are not assigned.
//
// The preview: the selected drawing is shown in one of two viewers that
// take their drawing from the shared open dialog's buffers, LEADViewer
// (raster and PDF pages, sharing the dialog's preview image) or DXFViewer
// (CAD drawings, sharing the dialog's decoded drawing). LoadSelectedDrawing
// does the list side (selection, markup, current drawing, settings) and
// ShowInViewer the viewer side (missing files, loading by kind, rotation).
// A rotated or resized raster can be saved as a new PNG file.
#include "drawing_management/dwg_mgr_base.h"
#include "drawing_management/dwg_mgr_markup.h"
#include "takeoff_model/annotation.h"
#include "foundation/qmr_base_const.h"

#include <QString>

#include <memory>

class QComboBox;
class QLineEdit;
class QMenu;
class QSplitter;
class QStackedLayout;
class TQMRAdvDXFViewer;
class TQMRAdvDrawListN;
class TQMRAdvVectorViewer;
class TQMRCustomViewer;
class TQMRLayerPanel_II;
class TQMRRubberband;
class TQMRViewerMouseIF;
class TAnnotation;
class TQMRAdvAnnotateDlg;
class TSelectColorDlg;
class TQMRDrawingListOS;
class TdlgShellOpenAdv;

using TBrowseDrawingFileEvent = std::function<void(QString& sFileName, int& iPage, int& iResult,
                                                   bool SingleDrawing, bool DrawingManager, TObject* Sender)>;
using TOnResizeTifEvent = std::function<void(double& Multiplier, TObject* Sender)>;

class TdlgAdvDwgMgr_OS : public TdlgAdvDwgMgr_Base {
    Q_OBJECT
public:
    explicit TdlgAdvDwgMgr_OS(QWidget* parent = nullptr);
    ~TdlgAdvDwgMgr_OS() override;

    // --- form -------------------------------------------------------------------
    QSplitter* splList = nullptr;
    QWidget* pnlList = nullptr;
    TQMRImageListBox* lbDrawings = nullptr;
    QWidget* pnlViewer = nullptr; // the preview's place
    QLineEdit* edtPath = nullptr;
    QLineEdit* edtDescription = nullptr;
    QLabel* lblFactor = nullptr;
    TQMRAdvOfficeCheckBox* cbDeleted = nullptr;
    TQMRAdvGroupBox* gbCAD_Dwg = nullptr;
    TQMRAdvOfficeCheckBox* cbCADColor_Dwg = nullptr;
    TQMRAdvOfficeCheckBox* cbCADThick_Dwg = nullptr;
    TQMRAdvOfficeCheckBox* cbCADBonW_Dwg = nullptr;
    TQMRAdvGroupBox* gbCAD = nullptr;
    TQMRAdvOfficeCheckBox* cbCADColor = nullptr;
    TQMRAdvOfficeCheckBox* cbCADThick = nullptr;
    TQMRAdvOfficeCheckBox* cbCADBonW = nullptr;
    TQMRAdvGlowButton* sbUndeleteAll = nullptr;
    TQMRAdvGlowButton* sbDeleteAll = nullptr;
    TQMRAdvGlowButton* agbShowHidden = nullptr;
    TQMRAdvGlowButton* agbDrawingInfo = nullptr;
    TQMRAdvGlowButton* agbOpenDrawing = nullptr;
    TQMRAdvGlowButton* agbScaleDrawing = nullptr;
    TQMRAdvGlowButton* agbRotateDrawing = nullptr;
    // The comment dialog (its settings follow the manager's).
    TQMRAdvAnnotateDlg* AnnotateDlg = nullptr;
    // Item pictures: 0 shown, 1 hidden.
    platform::ImageList ImageList3{16, 16};

    TAction* actShowHidden = nullptr;
    TAction* actDrawingInfo = nullptr;
    TAction* actOpenDrawing = nullptr;
    TAction* actRotateDrawing = nullptr;

    // --- the preview -----------------------------------------------------------
    QWidget* pnlLayer_Viewer = nullptr; // layer panel, splitter and viewer panel
    QSplitter* splLayers = nullptr;
    TQMRLayerPanel_II* LayerPanel = nullptr;
    QStackedLayout* fViewerStack = nullptr; // pnlViewer's layout: the one in front
    TQMRAdvVectorViewer* LEADViewer = nullptr;
    TQMRAdvDXFViewer* DXFViewer = nullptr;
    QWidget* pnlNoFile = nullptr;
    QLabel* imgNotFound = nullptr;
    std::unique_ptr<TQMRViewerMouseIF> ViewerMouseIF;
    std::unique_ptr<TQMRAdvDrawListN> QMRDrawList;
    std::unique_ptr<TQMRRubberband> QMRRubberband1;
    QMenu* popDrawing = nullptr;
    TQMRAdvToolbar* atbZoom = nullptr;
    TQMRAdvToolbar* atbCAD = nullptr;
    TQMRAdvToolbar* atbVectorPDF = nullptr;
    QLabel* lblLayouts = nullptr;
    QComboBox* cmbLayouts = nullptr;
    TQMRAdvGlowButton* agbCADShowHatches = nullptr;
    TAction* actZoomInOut = nullptr;
    TAction* actPan = nullptr;
    TAction* actScrollBars = nullptr;
    TAction* actZoomSel = nullptr;
    TAction* actFitInWindow = nullptr;
    TAction* actLayers = nullptr;
    TAction* actShowLayers = nullptr;
    TAction* actHideEmpty = nullptr;
    TAction* actCADShowHatches = nullptr;

    // --- properties -------------------------------------------------------------
    void setINIFile(const QString& Value) override;
    void setINISection(const QString& Value) override;
    void setRegKey(const QString& Value) override;
    void setUseINI(bool Value) override;

    TQMRDrawingListOS& DrawingListOS() const { return *fDrawingListOS; }
    TAnnotation& Annotation1() const { return *fAnnotation; }
    bool AlwaysSaveChanges() const { return fAlwaysSaveChanges; }
    void setAlwaysSaveChanges(bool v) { fAlwaysSaveChanges = v; }
    bool ShowClosePrompt() const { return fShowClosePrompt; }
    void setShowClosePrompt(bool v) { fShowClosePrompt = v; }
    bool UseAcrobat() const { return fUseAcrobat; }
    void setUseAcrobat(bool v) { fUseAcrobat = v; }
    bool UseVector() const { return fUseVector; }
    void setUseVector(bool v) { fUseVector = v; }
    // The "Hide Empty" check; setting it gives the layer list the value too.
    bool HideEmptyLayers() const;
    void setHideEmptyLayers(bool v);
    // Checks "Scroll Bars" and applies it to the selected viewer.
    bool ShowScrollBars() const;
    void setShowScrollBars(bool v);
    // The manager was opened for a new cell ("Scale..." stays usable for a
    // drawing with takeoff cells).
    bool EmptyCell() const { return fEmptyCell; }
    void setEmptyCell(bool v) { fEmptyCell = v; }
    TQMRCustomViewer* SelectedViewer() const { return fSelectedViewer; }
    double ViewZoom() const { return fZoom; }
    TPoint ViewZoomOrigin() const { return fZoomOrigin; }
    TOSMouseAction MouseAction() const { return fMouseAction; }
    bool RestoreOnShow() const { return FRestoreOnShow; }
    bool DefaultCADColor() const;
    void setDefaultCADColor(bool v);
    bool DefaultCADThickLines() const;
    void setDefaultCADThickLines(bool v);
    bool DefaultCADBonW() const;
    void setDefaultCADBonW(bool v);
    // Of the drawing of the selected list item.
    QString DrawingFileName() const;
    int DrawingPage() const;
    QString PathData() const;
    void setPathData(const QString& v);
    QString XRefSearchPaths(int ADrawingNo) const;
    void setXRefSearchPaths(int ADrawingNo, const QString& v);
    // The host's shared open dialog (not owned).
    TdlgShellOpenAdv* OpenDialog() const { return fOpenDialog; }
    // The raster viewer shows the dialog's preview image (not owned).
    void setOpenDialog(TdlgShellOpenAdv* d);
    void setSelectionColor(TColor v) override;
    // The colour dialog of the comment dialog (not owned).
    TSelectColorDlg* SelectColorDlg() const;
    void setSelectColorDlg(TSelectColorDlg* d);
    bool ShowHidden() const;
    int SelectedCount() const { return FSelectedCount; }
    bool DrawingLoadAttempted() const { return fDrawingLoaded; }
    bool IgnoreSaveTest() const { return fIgnoreSaveTest; }
    int ListPanelSize() const { return fListPanelSize; }
    int LayerPanelWidth() const { return fLayerPanelWidth; }
    bool ShowLayerPanel() const { return fShowLayerPanel; }

    TNotifyEvent OnOpenDrawing;
    TNotifyEvent OnRotateDrawing;
    TBrowseDrawingFileEvent OnBrowseDrawingFile;
    TOnResizeTifEvent OnResizeTif;

    // --- operations -------------------------------------------------------------
    void setDrawingIndex(int v) override;
    void FillDrawingList() override;
    void LoadSelectedDrawing(bool AReload) override;
    QString getDrawingInfo(int DrawingNo) override;
    void setDrawingInfo(int DrawingNo, const QString& Text) override;
    void EnableDrawingControls(bool Value) override;
    void ArrangeDrawingsToolbars() override;
    void Clear() override;
    void ClearDrawingList();
    // Rewrites the scale and factor labels of the current drawing.
    void DisplayScaleandFactor();
    void ApplyTheme(TTMSStyle AStyle) override;

    // Handlers of the controls and actions.
    void lbDrawingsClick();
    void cbDualScaleClick() override;
    void cbRoundUp_DwgClick() override;
    void cmbRounding_DwgCloseUp() override;
    void rgUnits_DwgClick() override;
    void cbCADColor_DwgClick();
    void cbCADThick_DwgClick();
    void cbCADBonW_DwgClick();
    void cbDeletedClick();
    // A typed character of the description; false when it is refused.
    bool edtDescriptionKeyPress(QChar Key);
    void edtDescriptionChange();
    void actShowHiddenExecute();
    void actDeleteAllExecute() override;
    void actUndeleteAllExecute() override;
    void actDrawingInfoExecute();
    void actOpenDrawingExecute();
    void actScaleDrawingExecute() override;
    void actRotateDrawingExecute();

    // The text the path box shows for a folder at the box's width.
    QString ShortenedPath(const QString& Folder) const;

    // --- the preview ------------------------------------------------------------
    // Shows V (LEADViewer, DXFViewer or null) with its toolbars and binds the
    // annotation aids to it.
    void SelectViewer(TQMRCustomViewer* V);
    // Lets the host find the moved file of the current drawing; true when
    // the drawing entry now names it.
    bool BrowseMovedDrawing();
    // Offers to save drawing N when it is shown rotated or resized.
    void CheckSaveChangedDrawing(int N);
    // Saves the shown raster of drawing N as a new PNG file and points the
    // drawing to it; false when the save failed (Cancel counts as success).
    bool SaveRotatedDrawing(int N);
    void SetMouseTool(TAction* A, TOSMouseAction AMouseAction, int Tool);
    void ResetMouseTool();
    // The turn that brings a viewer at ViewerRotation to DrawingRotation,
    // in 0..35999 hundredths of a degree.
    static int RotationDelta(int DrawingRotation, int ViewerRotation);
    // The wheel over the form at a screen position; true when the raster
    // viewer took it.
    bool FormMouseWheel(const QPoint& ScreenPos, bool Down);
    void ArrangeLayerPanel();
    void ShowCADLayers();
    void ShowPDFLayers(int Page);
    void actZoomInOutExecute();
    void actPanExecute();
    void actScrollBarsExecute();
    void actZoomSelExecute();
    void actFitInWindowExecute();
    void actLayersExecute();
    void actShowLayersExecute();
    void actHideEmptyExecute();
    void actCADShowHatchesExecute();
    void cmbLayoutsChange();
    void ViewerStatusChange();

    // --- markup: comments, arrows and highlights ---------------------------------
    TAction* actAddComment = nullptr;
    TAction* actAddArrow = nullptr;
    TAction* actAddHighlight = nullptr;
    TAction* actAddHighlightPolygon = nullptr;
    TAction* actAddHighlightCircleCR = nullptr;
    TAction* actAddHighlightCircle3Pt = nullptr;
    TAction* actAddHighlightRectangle = nullptr;
    TAction* actSelectObject = nullptr;
    TAction* actClose = nullptr;
    TAction* actCancelAnnotation = nullptr;
    TAction* actEditObject = nullptr;
    TAction* actDeleteObject = nullptr;
    TAction* actMoveObject = nullptr;
    TQMRAdvToolbar* atbAnnotate = nullptr;
    // Shows the line dialog of an arrow or highlight; tests script it.
    TLineStyleDialogRunner RunLineStyleDialog;

    TAnnotationType AnnotationType() const { return fAnnotationType; }
    const std::vector<TQMRRealPoint>& AnnotationPoints() const { return fPointList; }
    bool MarkupMoving() const { return fMoving; }
    TColor LastLineColor() const { return fLastLineColor; }
    TPenStyle LastLineStyle() const { return fLastLineStyle; }
    int LastLineWidth() const { return fLastLineWidth; }
    // The zoom comments are measured and painted at for the viewer shown.
    double AnnotationZoom() const;
    void EnableAnnotationActions(bool Flag);
    void BeginAnnotation();
    void EndAnnotation();
    bool ExecuteArrowDialog();
    bool ExecuteHighlightDialog(TAnnotationType Kind);
    void actSelectObjectExecute();
    void actEditObjectExecute();
    void actDeleteObjectExecute();
    void actMoveObjectExecute();
    // Sets the enabling and captions of the drawing popup before it opens.
    void popDrawingPopup();
    void actAddCommentExecute();
    void actAddArrowExecute();
    void actAddHighlightKindExecute(TAnnotationType Kind);
    void actCloseExecute();
    void actCancelAnnotationExecute();
    // Mouse events of the selected viewer in screen pixels.
    void MarkupMouseMove(int X, int Y);
    void MarkupMouseDown(int Button, int X, int Y);
    // The draw event of the viewers.
    void MarkupDraw();

protected:
    // Puts the current drawing on screen; true when it is shown (its
    // settings can then be edited).
    virtual bool ShowInViewer(bool AReload);
    // Offers to save a changed drawing before another one is shown.
    virtual void SaveChangedDrawingCheck() { CheckSaveChangedDrawing(fLastDrawing); }
    // The shown viewer's drawing information; "" when none is shown.
    virtual QString ViewerDrawingInformation() const;

    std::vector<std::pair<QString, QString>> TakeoffShortcutList() const override;
    void RestoreOwnSettings(TQMRSaver& Saver) override;
    void SaveOwnSettings(TQMRSaver& Saver) override;
    void FormShow() override;
    void FormClose() override;
    void DrawingsPageShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

    bool fIgnoreSaveTest = false;
    bool fDrawingLoaded = false;
    int FSelectedCount = 1;
    int fDrawingItemIndex = 0;

private:
    void buildDrawingsPage();
    void buildPreview();
    bool loadRaster(bool AReload);
    bool loadCAD(bool AReload, TpqFileType Kind);
    bool loadPDF(bool AReload);
    // "Rotate..." and "Scale..." for the drawing shown (or none).
    void enableRotateScale(bool Shown);
    // The three CAD display flags of the current drawing to the CAD viewer.
    void applyCADDisplay();
    // One CAD display box clicked: written to every selected drawing and, with
    // the CAD viewer shown, applied to it.
    void cadDisplayClick(QAbstractButton* Box, void (TQMRDrawingListOS::*Set)(bool));
    // Unchecks the other zoom tools and releases their buttons.
    void releaseZoomTools(TAction* Keep);
    // Unbinds everything from the viewers (the raster viewer shows the open
    // dialog's image, which outlives the manager).
    void detachViewers();
    // Writes a value to the drawing of the selected item and every other
    // selected drawing, then makes the drawing shown current again.
    void writeToSelected(const std::function<void(TQMRDrawingListOS&)>& Write);
    // The settings of the current drawing; Shown: a drawing is on screen.
    void showDrawingSettings(bool Shown);
    void selectListIndex(int Index);
    void toAbsolute(int& Index);
    void toVisible(int& Index);
    // Stores the markup of the drawing shown when it was changed.
    void storeMarkup();
    std::vector<int> selectedRows() const;
    bool undoCheckInHelpMode(QAbstractButton* Box);

    void buildMarkup();
    // Draws a placed segment in xor on the viewer's canvas.
    void drawPlacedSegment(const TQMRRealPoint& From, const TQMRRealPoint& To);
    void placePoint(const TQMRRealPoint& P, int EnoughForClose);
    void resetAttachment();
    // Shows the arrow (Arrow) or highlight line dialog on R.
    bool runLineDialog(TLineStyleRequest& R, bool Arrow);
    QAction* fLayersSeparator = nullptr;
    void startBand();

    TAnnotationType fAnnotationType = at_None;
    std::vector<TQMRRealPoint> fPointList;
    bool fMoving = false;
    int fMoveIndex = -1;
    int fMovePoint = -1;
    int fMoveCount = 1;
    int fLastLineWidth = 2;
    TPenStyle fLastLineStyle = platform::psSolid;
    TColor fLastLineColor = 255;
    QString fLastFont;
    bool fAssociatedArrow = false;
    int fAssociatedComment = -1;
    int fAssociatedLocation = 0;

    std::unique_ptr<TQMRDrawingListOS> fDrawingListOS;
    std::unique_ptr<TAnnotation> fAnnotation;
    QString fMarkupTaken; // the markup text as taken from the drawing
    TdlgShellOpenAdv* fOpenDialog = nullptr;
    bool fUseAcrobat = false;
    bool fUseVector = true;
    bool fAlwaysSaveChanges = false;
    bool fShowClosePrompt = true;
    int fListPanelSize = 330;
    int fLayerPanelWidth = 78;
    bool fShowLayerPanel = true;
    bool fEmptyCell = false;
    TQMRCustomViewer* fSelectedViewer = nullptr;
    double fZoom = -1;
    TPoint fZoomOrigin{0, 0};
    TOSMouseAction fMouseAction = osm_None;
    bool FRestoreOnShow = false;
    bool fDrawingShown = false; // the last load put the drawing on screen
};
