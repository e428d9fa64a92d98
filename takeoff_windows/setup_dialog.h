#pragma once
// The setup dialog: where the estimator sets the program-wide takeoff
// options. TdlgAdvSetup_Base holds the pages and the general properties;
// TdlgAdvOSSetup_V4 ("Planquill XL Setup", the only one ever shown) adds the
// on-screen options. The digitizer-interface component creates it for one
// setup call, fills the properties, shows it and copies them back on OK; the
// dialog keeps nothing itself but its position and the report number format
// (decimal places and separator in the section "Print Preview", written only
// when the dialog closes with OK).
//
// Style files: Browse always takes "StyleSets.ini" of the chosen folder;
// Default raises OnMapRedirect and takes the shared default file; a new file
// is applied through OnChangeStyleFile, whose answer becomes the style
// frame's set list. Backup and Restore work on the user's backup file
// (StyleSetsBackupFile()); Default on the Styles page copies the installed
// "StyleSets.ini" over the shared default, atomically, so a failed copy
// leaves the old file.
//
// Pages (aoPagerMain): Options, Project, Takeoff Window, Reports, Styles,
// Themes. Default resets the active page, or every page with Alt held.
//
// The dialog opens at once also on a large style library: the Options page
// and the style frame (filled when the dialog is shown) are built with the
// dialog; the Project, Takeoff Window, Reports and Themes pages get their
// controls when first shown (or when EnsurePage asks for them). Until then
// those controls are null and the properties keep their values in the
// page's holder (fProject, fWindow, fReports, fThemes), which fills the
// controls when they are built; afterwards the controls hold the values.
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"
#include "takeoff_model/ui/colour_dialog.h"
#include "takeoff_model/ui/style_set_editor.h"

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QListWidget;
class QSpinBox;
class QTabWidget;

// Asks the owner to switch to another style-set file and hand back its set list.
using TStyleFileChangeEvent =
    std::function<void(const QString& NewStyleFile, TStyleStringList*& NewSetList, TObject* Sender)>;
// Maps a path through the owner's network-drive mapping.
using TSetupMapRedirect = std::function<void(const QString& Redirect, QString& Mapped, TObject* Sender)>;

// Pages of aoPagerMain.
enum TSetupPage : int { spOptions = 0, spProject, spTakeoffWindow, spReports, spStyles, spThemes, spPageCount };

class TdlgAdvSetup_Base : public TdlgAdvBaseNP {
    Q_OBJECT
public:
    explicit TdlgAdvSetup_Base(QWidget* parent = nullptr);
    ~TdlgAdvSetup_Base() override;

    // --- Options page ---------------------------------------------------------
    bool AutomaticV5Conversion() const;
    void setAutomaticV5Conversion(bool v);
    bool AutoUpdate() const;
    void setAutoUpdate(bool v);
    bool FastMode() const;
    void setFastMode(bool v);
    bool UseStyles() const;
    void setUseStyles(bool v);
    bool ShareStyles() const;
    void setShareStyles(bool v);
    bool AllowWriting() const;
    void setAllowWriting(bool v);
    QString StyleFile() const;
    void setStyleFile(const QString& v);
    // --- Project page ---------------------------------------------------------
    // Units 1 (item 0), 3 (item 1), 2 (item 2); other units select item 0.
    int DefaultUnits() const;
    void setDefaultUnits(int v);
    bool UseDualScaleDefault() const;
    void setUseDualScaleDefault(bool v);
    bool DualScaleDefault() const;
    void setDualScaleDefault(bool v);
    int DefaultLengthRounding() const;
    void setDefaultLengthRounding(int v);
    bool DefaultRoundUp() const;
    void setDefaultRoundUp(bool v);
    // --- Takeoff Window page ----------------------------------------------------
    bool ShowStylePanel() const;
    void setShowStylePanel(bool v);
    bool AutoHideStylePanel() const;
    void setAutoHideStylePanel(bool v);
    bool ShowRoundingToolbar() const;
    void setShowRoundingToolbar(bool v);
    // "Show Current Cell" (item 0), "Show All Cells" (item 1).
    bool TakeoffCurrent() const;
    void setTakeoffCurrent(bool v);
    bool ShowAll() const;
    void setShowAll(bool v);
    // The colour shown in the lookup, so a colour picked there is taken at once.
    TColor SelectionColor() const;
    void setSelectionColor(TColor v);
    // --- Reports page -------------------------------------------------------------
    QString ReportTitle1() const;
    void setReportTitle1(const QString& v);
    QString ReportTitle2() const;
    void setReportTitle2(const QString& v);
    QString ReportTitle3() const;
    void setReportTitle3(const QString& v);
    bool OnlyShowTitleNew() const;
    void setOnlyShowTitleNew(bool v);
    bool PrintStyle_2nd() const;
    void setPrintStyle_2nd(bool v);
    bool CompressPDF() const;
    void setCompressPDF(bool v);
    bool PrintMetaFiles() const { return false; }
    void setPrintMetaFiles(bool v);
    // --- Styles page ------------------------------------------------------------
    TStyleStringList* SetList() const { return frmStyleSet1->SetList(); }
    void setSetList(TStyleStringList* v) { frmStyleSet1->setSetList(v); }
    const platform::ImageList* Images() const { return frmStyleSet1->TreeImages(); }
    void setImages(const platform::ImageList* v) { frmStyleSet1->setTreeImages(v); }
    const platform::ImageList* StyleImages() const { return frmStyleSet1->ImageList(); }
    void setStyleImages(const platform::ImageList* v) { frmStyleSet1->setImageList(v); }
    TSelectColorDlg* SelectColorDialog() const { return frmStyleSet1->SelectColorDialog(); }
    void setSelectColorDialog(TSelectColorDlg* d);
    // The style frame changed the styles (also edits written back before).
    bool StylesChanged() const;
    // --- Themes page ----------------------------------------------------------------
    int DefaultTheme() const { return fDefaultTheme; }
    void setDefaultTheme(int v) { fDefaultTheme = v; }
    int SetupTheme() const { return fSetupTheme; }
    // Selects the entry of the number ("Windows 10" for one not listed).
    void setSetupTheme(int v);
    // --- other ------------------------------------------------------------------------
    QString InstallPath() const { return FInstallPath; }
    void setInstallPath(const QString& v) { FInstallPath = v; }
    QString InternalStyleFile() const { return fInternalStyleFile; }
    void setInternalStyleFile(const QString& v) { fInternalStyleFile = v; }
    QString AppName() const { return fAppName; }
    TStyleFileChangeEvent OnChangeStyleFile;
    TNotifyEvent OnEditMenuShortcuts;
    TSetupMapRedirect OnMapRedirect;

    // The decimal places and separator index of the report number format.
    int DecimalPlaces() const;
    int DecimalSeparator() const;

    // --- actions (the buttons call these) ----------------------------------------------
    void sbStyleFileClick();
    void sbStyleFileDefaultClick();
    // Makes the edit's file the style file in force (see the header comment).
    void ApplyStyleFile();
    void btnBackupClick();
    void btnRestoreClick();
    // Resets the active page, or every page when AllPages.
    void DefaultPages(bool AllPages);
    void btnHelpClick();
    void StyleRules();
    int ActivePage() const;
    void setActivePage(int Page);
    // Whether a page's controls exist; EnsurePage builds them now.
    bool PageBuilt(int Page) const;
    void EnsurePage(int Page);

    // Controls.
    QTabWidget* aoPagerMain = nullptr;
    std::array<QWidget*, spPageCount> pages{};
    TQMRAdvGroupBox* pnlButtons = nullptr;
    TQMRAdvGlowButton* btnDefault = nullptr;
    TQMRAdvGlowButton* btnBackup = nullptr;
    TQMRAdvGlowButton* btnRestore = nullptr;
    TQMRAdvGlowButton* btnHelp = nullptr;
    // Options
    TQMRAdvOfficeCheckBox* cbAutoV5 = nullptr;
    TQMRAdvOfficeCheckBox* cbAutoUpdate = nullptr;
    TQMRAdvOfficeCheckBox* cbFastMode = nullptr;
    TQMRAdvOfficeCheckBox* cbStyles = nullptr;
    TQMRAdvOfficeCheckBox* cbShareStyles = nullptr;
    TQMRAdvOfficeCheckBox* cbAllowWriting = nullptr;
    TQMRAdvGroupBox* gbStyleFile = nullptr;
    TQMRAdvEdit* edtStyleFile = nullptr;
    TQMRAdvGlowButton* sbStyleFile = nullptr;
    TQMRAdvGlowButton* sbStyleFileDefault = nullptr;
    TQMRAdvOfficeCheckBox* cbSuppressAcrobat = nullptr;
    TQMRAdvOfficeCheckBox* cbScalePrompt = nullptr;
    TQMRAdvOfficeCheckBox* cbSuppressAutoscale = nullptr;
    TQMRAdvOfficeCheckBox* cbAcceptMultiple = nullptr;
    TQMRAdvOfficeCheckBox* cbAcceptSingle = nullptr;
    TQMRAdvOfficeRadioGroup* rgChangedDrawings = nullptr;
    TQMRAdvOfficeRadioButton* cbVector = nullptr;
    TQMRAdvOfficeRadioButton* cbAcrobat = nullptr;
    // Project (built on first showing)
    TQMRAdvOfficeRadioGroup* rgUnits = nullptr;
    TQMRAdvOfficeCheckBox* cbDualScales = nullptr;
    TQMRAdvOfficeRadioGroup* rgDualScales = nullptr;
    TQMRAdvRoundingCombo* cmbRounding = nullptr;
    TQMRAdvOfficeCheckBox* cbRoundUp = nullptr;
    TQMRAdvOfficeCheckBox* cbCADColor = nullptr;
    TQMRAdvOfficeCheckBox* cbCADThick = nullptr;
    TQMRAdvOfficeCheckBox* cbCADBonW = nullptr;
    // Takeoff Window (built on first showing)
    TQMRAdvOfficeCheckBox* cbShowStylePanel = nullptr;
    TQMRAdvOfficeCheckBox* cbAutoHideStyle = nullptr;
    TQMRAdvOfficeCheckBox* cbRoundingToolbar = nullptr;
    TQMRAdvOfficeCheckBox* cbSnapToolbar = nullptr;
    TQMRAdvOfficeCheckBox* cbViewToolbar = nullptr;
    TQMRAdvOfficeRadioGroup* rgTakeoff = nullptr;
    TQMRAdvGlowButton* btnEditShortcuts = nullptr;
    TQMRAdvColorLookup* clSelectionColor = nullptr;
    TQMRAdvOfficeRadioGroup* rgCursor = nullptr;
    TQMRAdvOfficeRadioGroup* rgCursorColor = nullptr;
    TQMRAdvOfficeCheckBox* cbShowLayerPanel = nullptr;
    TQMRAdvComboBox* cmbAngle = nullptr;
    TQMRAdvComboBox* cmbGrid = nullptr;
    TQMRAdvOfficeCheckBox* cbAutoScroll = nullptr;
    TQMRAdvComboBox* cmbSoundAction = nullptr;
    TQMRAdvEdit* edtSoundFile = nullptr;
    TQMRAdvGlowButton* btnOpenSoundFile = nullptr;
    TQMRAdvGlowButton* btnTest = nullptr;
    QSpinBox* aseRubberband = nullptr;
    TQMRAdvOfficeCheckBox* cbTrace = nullptr;
    TQMRAdvComboBox* cmbTrace = nullptr;
    // Reports (built on first showing)
    TQMRAdvEdit* edtRptTitle1 = nullptr;
    TQMRAdvEdit* edtRptTitle2 = nullptr;
    TQMRAdvEdit* edtRptTitle3 = nullptr;
    TQMRAdvOfficeCheckBox* cbOnlyShowNew = nullptr;
    TQMRAdvOfficeCheckBox* cbStyle_2nd = nullptr;
    TQMRAdvOfficeCheckBox* cbCompressPDF = nullptr;
    TQMRAdvOfficeCheckBox* cbPrintMetaFiles = nullptr;
    TQMRAdvOfficeCheckBox* cbSuppressPrintScale = nullptr;
    QSpinBox* seDecimalPlaces = nullptr;
    TQMRAdvComboBox* cmbDecimalSep = nullptr;
    // Styles
    TfrmAdvStyleSet* frmStyleSet1 = nullptr;
    // Themes (built on first showing)
    QListWidget* ListBoxLoadedStyles = nullptr;

    void done(int r) override;

protected:
    void FormShow() override;
    void FormActivate() override;
    void AlignPanels() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void PosSaverSaving(TObject* Sender) override;
    void PosSaverRestoring(TObject* Sender) override;

    void resetPage(int Page);
    void pageChanged(int NewPage);
    void cbFastModeClick();
    void cbSoundActionCloseUp();
    void btnOpenSoundFileClick();
    void btnTestClick();
    void rgUnitsClick();
    void cbDualScalesClick();
    void cbShareStylesClick();
    void ListBoxLoadedStylesClick();
    // Shows a message through the dialog's route; returns the modal result.
    int message(const QString& Caption, const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons);
    // The set list the owner hands back for a new style file becomes the frame's.
    void exchangeSetList(const QString& NewStyleFile);
    void initFrame();
    // Values shared by the two levels, on the control or the holder.
    int takeoffItem() const;
    void setTakeoffItem(int Item);
    int soundItem() const;
    QString soundEdit() const;
    void setSoundEdit(const QString& v);
    void setRubberband(int Width);
    // Decimal places (kept within 0 to 4) and the separator item.
    void setNumberFormat(int Places, int Separator);
    // The page builders: controls from the holder, then their events.
    void buildOptions();
    void buildProject();
    void buildTakeoffWindow();
    void buildReports();
    void buildThemes();

    // The values of the pages built on first showing, while they are not.
    // The initial values are the controls' own (before any Default).
    struct TProjectValues {
        int UnitsItem = -1;
        bool UseDualScales = false;
        int DualScalesItem = -1;
        bool DualScalesEnabled = true;
        bool RoundUp = false;
        bool CADColor = false;
        bool CADThick = false;
        bool CADBonW = false;
    };
    struct TWindowValues {
        bool ShowStylePanel = false;
        bool AutoHideStyle = false;
        bool RoundingToolbar = false;
        bool SnapToolbar = false;
        bool ViewToolbar = false;
        int TakeoffItem = -1;
        bool SelectionColorSet = false;
        TColor SelectionColor = 0;
        TSelectColorDlg* SelectColorDialog = nullptr;
        int CursorItem = -1;
        int CursorColorItem = -1;
        bool ShowLayerPanel = false;
        int AngleItem = 0;
        int GridItem = 0;
        bool AutoScroll = false;
        int SoundItem = 0;
        QString SoundEdit;
        bool SoundEditEnabled = false;
        int Rubberband = 1;
        bool Trace = false;
        int TraceItem = 1;
    };
    struct TReportsValues {
        QString Title1, Title2, Title3;
        bool OnlyShowNew = false;
        bool Style2nd = false;
        bool CompressPDF = false;
        bool PrintMetaFiles = false;
        bool SuppressPrintScale = false;
        int DecimalPlaces = 2;
        int DecimalSeparator = 0;
    };
    struct TThemesValues {
        int Row = -1;
    };
    TProjectValues fProject;
    TWindowValues fWindow;
    TReportsValues fReports;
    TThemesValues fThemes;
    std::array<bool, spPageCount> fBuilt{};
    // The rounding list keeps its own rules (units, list, codes): until the
    // Project page is built, a list that is never shown holds the value, and
    // the page then takes it over as cmbRounding.
    std::unique_ptr<TQMRAdvRoundingCombo> fRoundingHolder;
    TQMRAdvRoundingCombo* rounding() const { return cmbRounding ? cmbRounding : fRoundingHolder.get(); }

    bool fActivatedSetup = false;
    QString FInstallPath;
    TColor FSelectionColor = 0;
    QString fAppName = QStringLiteral("Planquill XL");
    int fSetupTheme = 0;
    int fDefaultTheme = 20;
    bool fThemeChanging = false;
    QString fInternalStyleFile;
    QString FSoundFile;
    bool FStylesChanged = false;
    int fLastPage = spOptions;
    int fClosingResult = 0;
    bool fFrameReady = false;
    QButtonGroup* fPdfGroup = nullptr;
};

class TdlgAdvOSSetup_V4 : public TdlgAdvSetup_Base {
    Q_OBJECT
public:
    explicit TdlgAdvOSSetup_V4(QWidget* parent = nullptr);

    bool SuppressAcrobat() const;
    void setSuppressAcrobat(bool v);
    bool ScalePrompt() const;
    void setScalePrompt(bool v);
    bool SuppressAutoscale() const;
    void setSuppressAutoscale(bool v);
    bool MultiPreview() const;
    void setMultiPreview(bool v);
    // Not "Accept Single Drawings".
    bool SuppressAcceptDrawing() const;
    void setSuppressAcceptDrawing(bool v);
    // "Always Save" (item 0) and "Prompt to Save" (item 1); False moves that
    // item to "Never Save" and leaves the others.
    bool AlwaysSave() const;
    void setAlwaysSave(bool v);
    bool ShowSave() const;
    void setShowSave(bool v);
    // "Use Vector" and "Use Acrobat" are one choice; False clears that item
    // (a window may use neither: PDFs as rasters).
    bool UseVector() const;
    void setUseVector(bool v);
    bool UseAcrobat() const;
    void setUseAcrobat(bool v);
    bool EnableAcrobat() const;
    void setEnableAcrobat(bool v);
    bool DefaultCADColor() const;
    void setDefaultCADColor(bool v);
    bool DefaultCADThickLines() const;
    void setDefaultCADThickLines(bool v);
    bool DefaultCADBonW() const;
    void setDefaultCADBonW(bool v);
    bool ShowSnapToolbar() const;
    void setShowSnapToolbar(bool v);
    bool ShowViewToolbar() const;
    void setShowViewToolbar(bool v);
    // "Show Selected Cells" (item 2); False leaves the selection.
    bool TakeoffSelection() const;
    void setTakeoffSelection(bool v);
    int CursorStyle() const;
    void setCursorStyle(int v);
    // True = "Blue".
    bool CursorColor() const;
    void setCursorColor(bool v);
    bool ShowLayerPanel() const;
    void setShowLayerPanel(bool v);
    int SnapAngle() const;
    void setSnapAngle(int v);
    int SnapGrid() const;
    void setSnapGrid(int v);
    bool EnableAutoScroll() const;
    void setEnableAutoScroll(bool v);
    int SoundAction() const;
    void setSoundAction(int v);
    // The edit for "Wav File", empty otherwise.
    QString SoundFile() const;
    void setSoundFile(const QString& v);
    // 1 to 3; other values are ignored.
    int RubberbandWidth() const;
    void setRubberbandWidth(int v);
    bool EnableTrace() const;
    void setEnableTrace(bool v);
    // Item index; values outside 0 to 2 select item 1.
    int TraceResolution() const;
    void setTraceResolution(int v);
    bool SuppressPrintScale() const;
    void setSuppressPrintScale(bool v);
};
