#pragma once
// The takeoff control window "Digitizer Control": the modal window in which
// one takeoff runs, and the base of every takeoff window.
//
// The window holds no drawing viewer. It owns the toolbars, menus, status
// bars, the style palette, the settings and the keyboard shortcuts, and it
// works on the draw list a derived window hands to the constructor. The
// derived window supplies the abstract operations (first-point flag, capture,
// prompt, style) and, once constructed, calls CreateWindow() so that the
// creation step reaches its draw list and its overrides.
//
// One takeoff is one modal run (StartFunction): a non-zero modal result ends
// it, 0 keeps it going; closing turns 0, 2 and 3 into 2 (cancel). The window
// is hidden afterwards and kept for the next takeoff.
//
// Point capture (dig_ctrl_capture.cpp) turns each digitised point into lines
// of the current cell's point list through the draw list. Styles, colours and
// length rounding are in dig_ctrl_styles.cpp; frame, settings, shortcuts,
// help and the style palette in dig_ctrl.cpp.
#include "foundation/qmr_base_const.h"
#include "foundation/qmr_saver.h"
#include "foundation/shortcut_editor.h"
#include "foundation/themed_controls.h"
#include "platform/ui/image_list.h"
#include "platform/ui/modal_runner.h"
#include "platform/ui/timer_source.h"
#include "takeoff_model/draw_list.h"
#include "takeoff_model/draw_list_vb.h"
#include "takeoff_windows/measure_box.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <memory>

class TQMRAdvStyleSet;
class TQMRADVStylePalette;
class TQMRAdvAnnotateDlg;
class TAdvShortcutEditorDlg;
class TSelectColorDlg;
class TAdvStyleLegendDlg;
class TQMRCustomCellList;
class TQMRAdvColorLookup;
class TQMRAdvFillStyleLookup;
class TStyleNode;
class TAdvFormStyler;

// The name of a takeoff kind in the Invalid Cell question ("no" for the others).
QString TabletActionName(TTabletAction Action);
// The prompt SetDrawAction shows for a function and draw action (empty for none).
QString TakeoffPrompt(TTabletAction Function, TDrawAction Action);
// Draw actions of an arc, circle or rectangle that still needs points.
bool IsFigureInProgress(TDrawAction Action);
// Draw actions after which nothing is in progress.
bool IsObjectComplete(TDrawAction Action);
// The border colour a themed control of the takeoff windows was given
// (kept on the control; the controls that draw a border use it).
void SetThemedBorderColor(QWidget* Control, TColor Color);
TColor ThemedBorderColor(const QWidget* Control);

class TfrmAdvDigCtrl_VB : public QWidget, public TObject {
    Q_OBJECT
public:
    // `drawList` is the derived window's draw list (not owned; it must outlive
    // the window). Call CreateWindow() from the most derived constructor.
    explicit TfrmAdvDigCtrl_VB(TQMRCustomDrawList* drawList, QWidget* parent = nullptr);
    ~TfrmAdvDigCtrl_VB() override;
    TfrmAdvDigCtrl_VB(const TfrmAdvDigCtrl_VB&) = delete;
    TfrmAdvDigCtrl_VB& operator=(const TfrmAdvDigCtrl_VB&) = delete;

    // The creation step: captions, counters, the reserved shortcuts of the
    // editor, the point-text event of the draw list. Runs once.
    void CreateWindow();

    // --- properties -------------------------------------------------------
    bool AllCells() const;
    void setAllCells(bool v) { SetAllCells(v); }
    double AdjFactor() const;
    void setAdjFactor(double v);
    double AdjFactorY() const;
    void setAdjFactorY(double v);
    bool AllowWriting() const;
    void setAllowWriting(bool v);
    bool ShareStyles() const;
    void setShareStyles(bool v);
    bool AutoHideStylePalette() const { return fAutoHideStylePalette; }
    void setAutoHideStylePalette(bool v) { fAutoHideStylePalette = v; }
    bool CompressPDF() const { return fCompressPDF; }
    void setCompressPDF(bool v) { fCompressPDF = v; }
    bool FastMode() const { return fFastMode; }
    void setFastMode(bool v) { fFastMode = v; }
    bool HaveRestored() const { return fHaveRestored; }
    void setHaveRestored(bool v) { fHaveRestored = v; }
    bool OnlyShowTitleNew() const { return fOnlyShowTitleNew; }
    void setOnlyShowTitleNew(bool v) { fOnlyShowTitleNew = v; }
    bool PrintMetaFiles() const { return fPrintMetaFiles; }
    void setPrintMetaFiles(bool v) { fPrintMetaFiles = v; }
    bool PrintStyle_2nd() const { return fPrintStyle_2nd; }
    void setPrintStyle_2nd(bool v) { fPrintStyle_2nd = v; }
    bool UseProtectedWorksheets() const { return fUseProtectedWorksheets; }
    void setUseProtectedWorksheets(bool v) { fUseProtectedWorksheets = v; }
    double digArea() const { return fDrawList->digArea(); }
    double digLength() const { return fDrawList->digLength(); }
    double digCount() const { return fDrawList->digCount(); }
    QString DrawingData() { return GetDrawingData(); }
    QString DrawingName() { return GetDrawingName(); }
    TQMRCustomDrawingList* DrawingList() { return GetDrawingList(); }
    TQMRCustomDrawList* DrawList() const { return fDrawList; }
    int FillStyle() const { return fDrawList->FillStyle(); }
    void setFillStyle(int v) { fDrawList->setFillStyle(v); }
    TColor LineColor() const { return fDrawList->LineColor(); }
    void setLineColor(TColor v) { ApplyLineColor(v); }
    TPenStyle LineStyle() const { return fDrawList->LineStyle(); }
    void setLineStyle(TPenStyle v) { fDrawList->setLineStyle(v); }
    int LineWidth() const { return fDrawList->LineWidth(); }
    void setLineWidth(int v) { fDrawList->setLineWidth(v); }
    TKXPointStyle PointStyle() const { return fDrawList->PointStyle(); }
    void setPointStyle(TKXPointStyle v) { fDrawList->setPointStyle(v); }
    int Rounding() const { return fDrawList->Rounding(); }
    void setRounding(int v) { fDrawList->setRounding(v); }
    bool RoundUp() const { return fDrawList->RoundUp(); }
    void setRoundUp(bool v) { fDrawList->setRoundUp(v); }
    QString INIFile() const { return FormPosSaver1->IniName(); }
    void setINIFile(const QString& v) { SetINIFile(v); }
    QString INISection() const { return FormPosSaver1->IniSection(); }
    void setINISection(const QString& v) { SetINISection(v); }
    QString InternalStyleFile() const { return fInternalStyleFile; }
    void setInternalStyleFile(const QString& v);
    QString RegKey() const { return FormPosSaver1->RegKey(); }
    void setRegKey(const QString& v) { SetRegKey(v); }
    TColor SelectionColor() const { return fDrawList->SelectionColor(); }
    void setSelectionColor(TColor v) { SetSelectionColor(v); }
    bool ShowRoundingToolbar() const { return FatbRoundingVisible; }
    void setShowRoundingToolbar(bool v) { FatbRoundingVisible = v; }
    bool ShowStylePalette() const { return fShowStylePalette; }
    void setShowStylePalette(bool v);
    bool ShowStyleLegend() const { return fShowStyleLegend; }
    int Style() { return GetStyle(); }
    void setStyle(int v) { SetStyle(v); }
    QString StyleFile() const { return fStyleFile; }
    void setStyleFile(const QString& v) { fStyleFile = v; }
    TQMRAdvStyleSet* StyleSetControl() const { return QMRStyleSet1; }
    TTabletAction TabletAction() const { return fTabletAction; }
    void setTabletAction(TTabletAction v) { SetTabletAction(v); }
    bool TakeoffCurrent() const;
    void setTakeoffCurrent(bool v) { SetTakeoffCurrent(v); }
    int Units() const { return fDrawList ? fDrawList->Units() : 1; }
    void setUnits(int v) { SetUnits(v); }
    bool UseRegistry() const { return FormPosSaver1->UseRegistry(); }
    void setUseRegistry(bool v) { SetUseRegistry(v); }
    bool UseStyles() { return GetUseStyles(); }
    void setUseStyles(bool v) { SetUseStyles(v); }
    QString HelpFile() const { return fHelpFile; }
    void setHelpFile(const QString& v) { fHelpFile = v; }
    int HelpContext() const { return fHelpContext; }

    TNotifyEvent OnHelpAbout;
    TNotifyEvent OnHelpContents;
    TNotifyEvent OnHelpDigitizerInfo;
    TNotifyEvent OnHelpIndex;

    // --- modal run ----------------------------------------------------------
    int ModalResult() const { return fRunner.ModalResult(); }
    void setModalResult(int v) { fRunner.setModalResult(v); }
    bool Running() const { return fRunner.Running(); }

    // --- virtual operations ---------------------------------------------------
    virtual void SetRegKey(const QString& Value);
    virtual void UpdateStylePalette();
    virtual bool GetUseStyles() = 0;
    virtual void SetUseStyles(bool Value);
    virtual int GetStyle() = 0;
    virtual QString GetDrawingData() = 0;
    virtual QString GetDrawingName() = 0;
    virtual TQMRCustomDrawingList* GetDrawingList() = 0;
    virtual void SetStyle(int Value) = 0;
    virtual void SetAllCells(bool Value);
    virtual void UpdateActions();
    virtual void SetTabletAction(TTabletAction Value);
    virtual void SetFirstPoint(bool Value);
    virtual bool GetFirstPoint() = 0;
    virtual void SetLastButtonAction(int Value);
    virtual int GetLastButtonAction();
    virtual bool GetTabletOpen();
    virtual void SetTabletOpen(bool Value);
    virtual void SetTakeoffCurrent(bool Value);
    virtual bool CalcArea(bool ShowErrors);
    virtual void CalcSecLength();
    virtual void CalcContLength();
    virtual void MoveSelectedPoint(const TQMRRealPoint& Point);
    virtual void AddAnnotation(double X, double Y);
    virtual void ApplyCurrentStyle() = 0;
    virtual void ShowStyleName();
    virtual void SelectStyleFromCombo();
    virtual void AddCountPoint(double X, double Y);
    virtual void AddNegativeCountPoint(double X, double Y);
    virtual void AddMovePoint(double X, double Y);
    virtual void AddLinePoint(double X, double Y);
    virtual int BeginCapture() = 0;
    virtual int GetCaptureFlag() = 0;
    virtual void FinishCapture() = 0;
    virtual int OpenTabletContext();
    virtual int EnableCapture(bool Value);
    virtual void ApplyLineColor(TColor Color);
    virtual void SetUnits(int Value);
    virtual void UpdateUnitControls();
    virtual void ShowPrompt(const QString& Text) = 0;
    virtual void CapturePoint(double X, double Y, bool Closing);
    virtual double RoundLength(double Value);
    virtual void SetDrawAction(TDrawAction Action);
    virtual bool SelectStyleIndex(int StyleIndex);
    virtual int ShowTakeoff();
    virtual void SetCursorPosition(double X, double Y);
    virtual void RefreshDrawing() = 0;
    virtual void ChangeLineColor(TColor Color);
    virtual void SetNegative(bool Value);
    virtual void ChangeLineStyle(int Value);
    virtual void ChangePointStyle(int Value);
    virtual void ChangeFillStyle(int Value);
    virtual void ChangeLineWidth(int Value);
    virtual void LoadStyleControls();
    virtual void SetINIFile(const QString& Value);
    virtual void SetUseRegistry(bool Value);
    virtual void SetINISection(const QString& Value);
    virtual void PrepareWindow();
    virtual bool ShowContextHelp(int HelpContext);
    virtual void SnapPoint() = 0;
    virtual void ToggleSelectObject();
    virtual void SetSelectionColor(TColor Color);
    virtual void get_CellInfo() = 0;
    virtual double ReScale();
    virtual int StartFunction(const QString& sCaption, TTabletAction tAction);

    // --- further public operations ------------------------------------------
    void ChangeDrawingIndex(int iNewIndex) { fDrawList->ChangeDrawingIndex(iNewIndex); }
    void ChangeStyle(int iNewStyle) { fDrawList->ChangeStyle(iNewStyle); }
    static void ClearStyleChecks(QMenu* theMenu);
    void ReCalculate(TTabletAction tAction);
    void ReloadStyles();
    void SavePrintSettings();
    void SetFont(const QFont& Value);
    QString extDrawingName(const QString& Name) { return fDrawList->ExtDrawingName(Name); }
    bool getHidden(int iDwg);
    // Text of the warning that keeps the takeoff from ending; empty when it may end.
    QString CheckTakeoffComplete();
    // The segment ending at line Index: length and segment texts; the length.
    double ShowSegmentLength(int Index, bool Negative);
    // Settings: restore (when never restored) and save (only after a restore).
    void RestoreSettings();
    void SaveSettings();
    // Context-help mode: the pager's help button toggles it.
    bool HelpMode() const { return fHelpMode; }
    void ToggleHelpMode();
    // Auto-hide start: the derived window calls it when the pointer enters its viewer.
    void StartPaletteAutoHide();
    // The pointer entered the palette's dock strip.
    void PaletteDockEntered();

    // --- components and controls (the form's parts) ---------------------------
    TActionList* alMain = nullptr;
    TAction* actCloseArea_EndLine = nullptr;
    TAction* actDeleteLast = nullptr;
    TAction* actDeleteAll = nullptr;
    TAction* actResumeDrawing = nullptr;
    TAction* actArc = nullptr;
    TAction* actNegative = nullptr;
    TAction* actCircle = nullptr;
    TAction* actRectangle = nullptr;
    TAction* actClose = nullptr;
    TAction* actCancel = nullptr;
    TAction* actAnnotate = nullptr;
    TAction* actHighlight = nullptr;
    TAction* actPositive = nullptr;
    TAction* actChangeStyles = nullptr;
    TAction* actStyleShowPalette = nullptr;
    TAction* actStyleAutohidePalette = nullptr;
    TAction* actStopTakeoff = nullptr;
    TAction* actSelectObject = nullptr;
    TAction* actStyleHidePalette = nullptr;
    TAction* actTOHelp = nullptr;
    TAction* actViewTakeoffAll = nullptr;
    TAction* actViewTakeoffCurrent = nullptr;
    TAction* actTOEdit = nullptr;
    TAction* actToDelSelObj = nullptr;
    TAction* actToDeleteInvalid = nullptr;

    TFormPosSaver* FormPosSaver1 = nullptr;
    TQMRSaver* QMRSaver3 = nullptr;
    TQMRAdvStyleSet* QMRStyleSet1 = nullptr;
    TAdvShortcutEditorDlg* ShortcutEditorDlg1 = nullptr;
    TSelectColorDlg* SelectColorDlg1 = nullptr;
    TAdvStyleLegendDlg* StyleLegendDlg = nullptr;
    TQMRAdvAnnotateDlg* AnnotateDlg = nullptr;

    QToolBar* atbMenu = nullptr;
    QToolBar* atbMeasurement = nullptr;
    QToolBar* atbScale = nullptr;
    QToolBar* atbTakeoff = nullptr;
    QToolBar* atbStyle = nullptr;
    QToolBar* atbStyle_Simple = nullptr;
    QToolBar* atbRounding = nullptr;
    QToolBar* atbView = nullptr;
    QToolBar* atbFinish = nullptr;
    TMeasureBox* edtCount = nullptr;
    TMeasureBox* edtLength = nullptr;
    TMeasureBox* edtArea = nullptr;
    TQMRNegLabel* lblLength = nullptr;
    TQMRNegLabel* lblArea = nullptr;
    QLabel* Label4 = nullptr; // scale
    QLabel* Label3 = nullptr; // factor
    QComboBox* cmbStyle = nullptr;
    TQMRAdvColorLookup* ColorBox1 = nullptr;
    TQMRAdvStyleComboBox* cmbPointStyle = nullptr;
    TQMRAdvStyleComboBox* cmbLineStyle = nullptr;
    QSpinBox* seWidth = nullptr;
    TQMRAdvFillStyleLookup* FillStyleDisplay1 = nullptr;
    TQMRAdvRoundingCombo* cmbRounding = nullptr;
    QCheckBox* cbRoundUp = nullptr;
    QToolButton* btnNegative = nullptr;
    QToolButton* btnSelectObject = nullptr;
    std::array<QLabel*, 4> sbInfo{};
    std::array<QLabel*, 4> sbDigitizer{};
    QFrame* sbInfoBar = nullptr; // the top status bar holding sbInfo
    QToolButton* agbMainMenu = nullptr; // "Menu": opens apmMain
    QWidget* pnlMain = nullptr;
    QFrame* pnlStylePaletteDock = nullptr;
    QFrame* pnlStylePalette = nullptr;
    QToolButton* sbStyles_Hide = nullptr;
    TQMRADVStylePalette* StylePalette = nullptr;

    QMenu* apmMain = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuViewTakeoff = nullptr;
    QMenu* mnuOptions = nullptr;
    QMenu* mnuStyles = nullptr;
    QMenu* mnuStyles_Simple = nullptr;
    QMenu* mnuHelp = nullptr;
    QMenu* mnuLineStyle = nullptr;
    QMenu* mnuPointStyle = nullptr;
    QMenu* mnuRounding = nullptr;
    QAction* mnuStyleLegend = nullptr;
    QAction* mnuRoundUp = nullptr;
    QAction* mnuFillStyle = nullptr;
    QAction* mnuColor = nullptr;
    QAction* mnuSelectionColor = nullptr;
    QAction* mnuEditShortcuts = nullptr;
    std::vector<QAction*> mnuRoundingItems; // "None" and the seven steps, in menu order
    QMenu* popView = nullptr;
    QAction* popViewCancel = nullptr;
    QAction* popViewMove = nullptr;
    QAction* popViewNegative = nullptr;  // shows Positive while negative, else Negative
    QAction* mnuEditNegative = nullptr;  // the same in the Edit menu
    // The action the negative button and items offer now.
    TAction* NegativeItemAction() const { return fDrawList->Negative() ? actPositive : actNegative; }

    // The style node selected in the tree combo (null when none).
    TStyleNode* SelectedStyleNode() const;
    // The style preview is shown (a style node is selected).
    bool StylePreviewVisible() const { return fStylePreviewVisible; }

    // The style glyphs, 24 by 24: the twelve point styles (TKXPointStyle
    // order), then the five line styles (TPenStyle order, from 12).
    platform::ImageList ImageList1{24, 24};
    // Draws a style combo's item: its glyph at the left, its text after a
    // square of the item's height and 2 pixels.
    void drawStyleItem(TQMRAdvStyleComboBox* Combo, int Offset, int Index, const QRect& Rect, bool Selected,
                       QPainter& Canvas) const;

    // The images of the menu items, 20 by 20; "Selection Color..." shows the
    // swatch of the selection colour (filled, outlined, fully opaque) kept at
    // SelectionColorImageIndex.
    platform::ImageList ilButtons{20, 20};
    static constexpr int SelectionColorImageIndex = 0;
    QImage SelectionColorImage() const { return ilButtons.Image(SelectionColorImageIndex); }
    // The style set's menu and tree images, 16 by 16: 0 a group, 1 a style.
    platform::ImageList ilStyles{16, 16};

    // The line-style list opens (its drop-down): in help mode only the topic
    // opens and the list stays closed (false); otherwise the items are
    // refilled, keeping the selected item, and the list opens (true).
    bool cmbLineStyleDropDown();

    // --- menu handlers (also what the tests drive) -----------------------------
    void EditMenuPopup();
    void ViewPopupPopup();
    virtual void OptionsMenuPopup();
    void LineStyleMenuPopup();
    void PointStyleMenuPopup();
    virtual void RoundingMenuPopup();
    void RoundingMenuClick(int ItemIndex);
    void LineStyleMenuClick(int Tag);
    void ColorMenuClick();
    void FillStyleMenuClick();
    void SelectionColorMenuClick();
    void EditShortcutsClick();
    void StyleLegendClick();
    virtual void ViewPopupCancel();
    virtual void ViewPopupMove();
    bool EditMenuEnabled() const { return fEditMenuEnabled; }

    // The window's draw-list state the actions read.
    TDrawAction LastDrawAction() const { return fDrawList->LastDrawAction(); }

    // --- look: the pager's caption row, theme, screen DPI (dig_ctrl_look.cpp) ---
    // The pager's caption row: the "File" button with its menu, the window
    // caption and the help, minimise, maximise and close buttons. Without a
    // window frame (every style but the three Office 2010 ones) the row is the
    // caption: it moves the window, and a size grip resizes it.
    QFrame* atpMain = nullptr;
    QToolButton* asbMain = nullptr; // "File"
    QMenu* apmFile = nullptr;
    QLabel* atpMainCaption = nullptr;
    QToolButton* atpMainHelp = nullptr;
    QToolButton* atpMainMinimize = nullptr;
    QToolButton* atpMainMaximize = nullptr;
    QToolButton* atpMainClose = nullptr;
    TAdvFormStyler* afsTakeoff = nullptr;
    // The hidden main-menu item "1200 X 900" (shown when the menu opens with Shift).
    QAction* mnuSize1200X900 = nullptr;
    TTMSStyle Theme() const;
    void setTheme(TTMSStyle Value);
    // The window has no frame of the system's: the pager draws the caption.
    bool Borderless() const { return fBorderless; }
    TColor FileButtonColor() const { return fFileButtonColor; }
    // The text colour of a selected main-menu item (clNone: the style's own).
    TColor MenuSelectedTextColor() const { return fMenuSelectedTextColor; }
    int TabStartMargin() const { return fTabStartMargin; }
    int CurrentDPI() const { return FCurrentDPI; }
    // The screen's DPI changed (the window moved to another screen, or the
    // screen's scale changed): the size constraints follow, the window takes
    // the suggested rectangle (device pixels).
    virtual void WMDpiChanged(int NewDPI, const QRect& Suggested);
    void atpMainHelpClick() { ToggleHelpMode(); }
    // The main menu opens: the hidden size item shows only with Shift.
    void MainMenuShiftPopup(bool Shift);
    void mnuSize1200X900Click();
    // Alt alone may open the main menu (false while the pointer is over a viewer).
    virtual bool KeyMenuAllowed() const { return true; }
    // Alt pressed and released alone: the main menu opens.
    void KeyMenu();
    // Follows the screen of the shown window (its DPI changes).
    void watchScreenNow();

protected:
    // Handlers of the actions (alMain).
    virtual void actCloseArea_EndLineExecute();
    virtual void actDeleteLastExecute();
    virtual void actDeleteAllExecute();
    void actArcExecute();
    void actCircleExecute();
    void actRectangleExecute();
    virtual void actCloseExecute();
    virtual void actCancelExecute();
    void actHighlightExecute();
    void actChangeStylesExecute();
    virtual void actTOEditExecute();
    virtual void actToDelSelObjExecute();
    virtual void actAnnotateExecute() {}
    virtual void actStopTakeoffExecute() {}
    virtual void actViewTakeoffAllExecute() { setDrawListAllCells(true); }
    virtual void actViewTakeoffCurrentExecute() { setDrawListAllCells(false); }

    // Look (dig_ctrl_look.cpp): built at construction; the styler's steps.
    void buildLook();
    void applyFrame(TTMSStyle Style);
    virtual void afsTakeoffAppliedStyle();
    virtual void afsTakeoffChange();
    void screenDpiMaybeChanged();
    bool fBorderless = false;
    TColor fFileButtonColor = 0xC67200;
    TColor fMenuSelectedTextColor = platform::clNone;
    int fTabStartMargin = 0;
    bool fScreenWatched = false;
    QWidget* fSizeGrip = nullptr;
    std::unique_ptr<QObject> fLookFilter;

    // The close rules of the modal run.
    void FormClose(int& Result);
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool hasSettingsStore() const;
    void FormPosSaver1Restoring();
    void FormPosSaver1Saving();
    void QMRSaver3Restoring();
    void QMRSaver3Saving();

    virtual void cmbRoundingChange();
    virtual void cbRoundUpClick();
    void applyRounding(int Code);
    void timAutoHideTimer();
    // The top status bar's panel widths, on each resize of the bar: 3, 2, 2
    // and 3 tenths of its width (a derived window may lay them out its own way).
    virtual void sbInfoResize();
    // Help mode: a click on a toolbar, a status bar or a combo box's
    // drop-down opens its topic (true when the event is used up).
    bool helpClick(QWidget* w, QEvent* event);
    // The help topic of the toolbar or status bar holding `w`; the form's otherwise.
    int helpContextAt(const QWidget* w) const;
    void showPalette();
    void hidePalette();

    // Points the function lines through: a negative move and a close point.
    void addNegMovePoint(double X, double Y);
    void addClosePoint(double X, double Y);
    void addActionPoint(double X, double Y, TDrawAction Action);
    bool figureStep(double X, double Y);
    void startFigure(TDrawAction Start);
    void writeComment(double X, double Y);
    void zeroLength();
    QString zeroText() const;
    bool isMeasuring(TTabletAction a) const { return a >= taCount && a <= taArea; }
    void showCount();
    // The count and its text (the rounded count).
    void setCount(double Value);
    double showLastSegment(bool Negative);
    // The last point line read for a segment: its index and real point.
    int fSegmentCacheIndex = -1;
    QString fSegmentCacheLine;
    TTabletAction fPromptFunction = taNone;
    TDrawAction fPromptAction = daBez4;
    QString fPromptText;
    RXYCoord fSegmentCachePoint{};
    void selectComboNode(const QModelIndex& index);
    // The cell list of the draw list's drawing list (the legend's cells).
    TQMRCustomCellList* legendCells() const;
    void openStyleLegend();
    void hideEvent(QHideEvent* event) override;
    // The first show after a restore places the window where the settings
    // put it, scaled from the DPI they were saved at to the screen's.
    void showEvent(QShowEvent* event) override;
    void placeOnShow();
    bool fPlacementPending = false;
    void buildActions();
    void buildForm();
    void buildMenus();
    void buildStyleImages();
    void buildStyleSetImages();
    // Puts the five line styles into cmbLineStyle, keeping its item index,
    // without a change event.
    void RefillLineStyles();

    // The draw list's own-cell and drawing-visibility services (the draw lists
    // of the takeoff windows have them; null for a bare draw list).
    TQMRAdvCustomDrawListVB* vbList() const { return dynamic_cast<TQMRAdvCustomDrawListVB*>(fDrawList); }
    void setDrawListAllCells(bool v)
    {
        if (auto* vb = vbList())
            vb->setAllCells(v);
    }

    TQMRCustomDrawList* fDrawList;
    double fFirst_X = 0;
    double fFirst_Y = 0;
    bool fTabletOpen = false;
    bool fbtnBusy = false;
    bool fOnlyShowTitleNew = false;
    bool fUseProtectedWorksheets = false;
    bool fShowStyleLegend = false;
    bool fFastMode = false;
    bool fEndingHighlight = false;
    QString fInternalStyleFile;
    QString fStyleFile;
    int fWidthDelta = 0;
    bool fHaveRestored = false;
    bool fInhibitChanges = false;
    bool fPrintMetaFiles = false;
    bool fCompressPDF = false;
    bool fPrintStyle_2nd = false;
    TTabletAction fTabletAction = taNone;
    bool fShowStylePalette = false;
    bool fAutoHideStylePalette = true;
    TTabletAction fSavedTabletAction = taNone;
    bool FatbRoundingVisible = false;
    int FLastDPI = 96;
    int FCurrentDPI = 96;

    bool fCreated = false;
    bool fHelpMode = false;
    bool fEditMenuEnabled = true;
    bool fDestroying = false;
    int fPaletteDockTag = 0;
    int fHelpContext = 182;
    QString fHelpFile;
    TFont fEditorFont; // the font handed to the shortcut editor
    QPersistentModelIndex fSelectedStyleNode;
    bool fStylePreviewVisible = false;
    platform::ModalRunner fRunner{this};
    std::unique_ptr<platform::Timer> timAutoHide;
};
