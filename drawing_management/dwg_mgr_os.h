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
// The drawing preview belongs to the viewers: LoadSelectedDrawing does the
// list side (selection, markup, current drawing, settings) and asks
// ShowInViewer to put the drawing on screen; SaveChangedDrawingCheck and
// ViewerDrawingInformation are the viewers' steps, empty here.
#include "drawing_management/dwg_mgr_base.h"

#include <QString>

#include <memory>

class QLineEdit;
class QSplitter;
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
    bool HideEmptyLayers() const { return fHideEmptyLayers; }
    void setHideEmptyLayers(bool v) { fHideEmptyLayers = v; }
    bool ShowScrollBars() const { return fShowScrollBars; }
    void setShowScrollBars(bool v) { fShowScrollBars = v; }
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
    void setOpenDialog(TdlgShellOpenAdv* d) { fOpenDialog = d; }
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

protected:
    // Puts the current drawing on screen; true when it is shown (its
    // settings can then be edited). The viewers replace it.
    virtual bool ShowInViewer(bool AReload);
    // Offers to save a changed drawing before another one is shown.
    virtual void SaveChangedDrawingCheck() {}
    // The shown viewer's drawing information; "" when none is shown.
    virtual QString ViewerDrawingInformation() const { return {}; }

    std::vector<std::pair<QString, QString>> TakeoffShortcutList() const override;
    void RestoreOwnSettings(TQMRSaver& Saver) override;
    void SaveOwnSettings(TQMRSaver& Saver) override;
    void FormShow() override;
    void FormClose() override;
    void DrawingsPageShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool fIgnoreSaveTest = false;
    bool fDrawingLoaded = false;
    int FSelectedCount = 1;
    int fDrawingItemIndex = 0;

private:
    void buildDrawingsPage();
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

    std::unique_ptr<TQMRDrawingListOS> fDrawingListOS;
    std::unique_ptr<TAnnotation> fAnnotation;
    QString fMarkupTaken; // the markup text as taken from the drawing
    TdlgShellOpenAdv* fOpenDialog = nullptr;
    bool fUseAcrobat = false;
    bool fUseVector = true;
    bool fAlwaysSaveChanges = false;
    bool fShowClosePrompt = true;
    bool fHideEmptyLayers = false;
    bool fShowScrollBars = true;
    int fListPanelSize = 330;
    int fLayerPanelWidth = 78;
    bool fShowLayerPanel = true;
};
