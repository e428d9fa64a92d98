#pragma once
// TdlgAdvDwgMgr_Base: the frame of the project/drawing manager.
//
// A plain dialog with two pages, "Project" (report lines and their captions,
// the settings new drawings start with) and "Drawings" (the per-drawing
// settings; the subclass adds the list and the preview). The toolbars
// "Setup" and the finish buttons move to the page shown. The File button on
// the tab row opens the File menu; the help shape button at the right of the
// tab row toggles help mode.
//
// Actions run through one dispatch (ExecuteAction): in help mode (the screen
// cursor is the help cursor) an action opens its help context and changes
// nothing else. Keys are matched by the form itself (ExecuteShortCut): a key
// held by several actions runs the first enabled one in the form's action
// order; Qt's own shortcut matching is not used, as it runs no action for
// an ambiguous key.
//
// Settings (section "Drawing Manager" of the INI file): "Last Screen Pixels
// per Inch", "Default Tab" and one "<design caption> Shortcut" key per
// visible action with tag 0 to 999 (-1: keep the design shortcut). The
// window placement is stored in the pixels per inch of the screen it was
// saved on and scaled to the current screen on show.
//
// Messages go through the form's TQMRAdvMessageDlg; help opens through
// platform::ShowHelpContext with the form's help file.
#include "drawing_management/dwg_mgr_controls.h"
#include "foundation/adv_message.h"
#include "foundation/base_dialog.h"
#include "foundation/qmr_saver.h"
#include "foundation/shortcut_editor.h"
#include "foundation/themed_controls.h"
#include "takeoff_model/current_values.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;

using TOnScaleDrawingEvent = std::function<void(int Units, TObject* Sender)>;
using TOnGetShortcutEvent = std::function<void(const QString& AName, int& AShortcut, TObject* Sender)>;
using TOnVisibleToAbsoluteEvent = std::function<void(int& Index, TObject* Sender)>;

class TdlgAdvDwgMgr_Base : public QDialog, public TObject {
    Q_OBJECT
public:
    explicit TdlgAdvDwgMgr_Base(QWidget* parent = nullptr);
    ~TdlgAdvDwgMgr_Base() override;

    // --- form -----------------------------------------------------------------
    QTabWidget* aoPagerManager = nullptr;
    QWidget* aopProject = nullptr;
    QWidget* aopDrawings = nullptr;
    QWidget* pnlProjectToolbars = nullptr;
    QWidget* pnlDrawingsToolbars = nullptr;
    QToolButton* asbManager = nullptr; // "File"
    QMenu* apmFile = nullptr;
    QToolButton* asbHelp = nullptr; // help mode on and off

    TQMRAdvToolBarStyler* atsManager = nullptr;
    TQMRAdvToolbar* atbSetup = nullptr;
    TQMRAdvToolbar* atbFinish = nullptr;
    TQMRAdvToolbar* atbHidden = nullptr;
    TQMRAdvToolbar* atbDrawing = nullptr;
    TQMRAdvGlowButton* agbSetup = nullptr;
    TQMRAdvGlowButton* agbOK = nullptr;
    TQMRAdvGlowButton* agbCancel = nullptr;
    TQMRAdvGlowButton* agbHelp = nullptr;

    QMenu* apmSetup = nullptr;
    QAction* mnuSetupDefault = nullptr;
    QMenu* mnuSetupShortcuts = nullptr;
    QAction* SettoTakeoffWindow1 = nullptr;
    QAction* munSetupShortcutsEdit = nullptr;
    QMenu* mnuSetupTabDisplay = nullptr;
    QAction* mnuTabDefault = nullptr;  // tag 0
    QAction* mnuTabProject = nullptr;  // tag 1
    QAction* mnuTabDrawings = nullptr; // tag 2

    // Project page.
    TQMRAdvGroupBox* gbReports = nullptr;
    TQMRAdvEdit* Edit1 = nullptr;
    TQMRAdvEdit* Edit2 = nullptr;
    TQMRAdvEdit* Edit3 = nullptr;
    TQMRAdvEdit* Edit4 = nullptr;
    TQMRAdvEdit* Edit5 = nullptr;
    TQMRAdvEdit* Edit6 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    TQMRAdvOfficeCheckBox* cbShowReport = nullptr;
    TQMRAdvGroupBox* gbInitial = nullptr;
    TQMRAdvOfficeRadioGroup* rgUnits = nullptr;
    TQMRAdvOfficeCheckBox* cbUseDualScales = nullptr;
    TQMRAdvOfficeRadioGroup* rgDualScales = nullptr;
    TQMRAdvGroupBox* gbRounding = nullptr;
    TQMRAdvRoundingCombo* cmbRounding = nullptr;
    TQMRAdvOfficeCheckBox* cbRoundUp = nullptr;

    // Drawings page.
    QWidget* pnlProperties = nullptr;
    QLabel* lblScale = nullptr;
    TQMRAdvOfficeCheckBox* cbDualScale = nullptr;
    TQMRAdvGroupBox* gbRounding_Dwg = nullptr;
    QLabel* lblRounding_Dwg = nullptr;
    TQMRAdvRoundingCombo* cmbRounding_Dwg = nullptr;
    TQMRAdvOfficeCheckBox* cbRoundUp_Dwg = nullptr;
    TQMRAdvOfficeRadioGroup* rgUnits_Dwg = nullptr;

    // Non-visual.
    TFormPosSaver* PosSaver = nullptr;
    TAdvShortcutEditorDlg* ShortcutEditorDlg1 = nullptr;
    TQMRAdvMessageDlg* QMRAdvMessageDlg = nullptr;
    TAdvFormStyler* afsManager = nullptr;
    TActionList* ActionList1 = nullptr;

    TAction* actOK = nullptr;
    TAction* actCancel = nullptr;
    TAction* actHelp = nullptr;
    TAction* actDefault = nullptr;
    TAction* actScaleDrawing = nullptr;
    TAction* actDeleteAll = nullptr;
    TAction* actUndeleteAll = nullptr;

    // --- properties -----------------------------------------------------------
    virtual QString INIFile() const;
    virtual QString INISection() const;
    virtual QString RegKey() const;
    virtual bool UseINI() const;
    virtual void setINIFile(const QString& Value);
    virtual void setINISection(const QString& Value);
    virtual void setRegKey(const QString& Value);
    virtual void setUseINI(bool Value);

    QString HelpFile() const { return fHelpFile; }
    void setHelpFile(const QString& f) { fHelpFile = f; }
    const TFont& FormFont() const { return fFont; }
    void setFormFont(const TFont& f);

    QString Job() const;
    void setJob(const QString& v);
    QString Location() const;
    void setLocation(const QString& v);
    QString Measurement() const;
    void setMeasurement(const QString& v);
    QString PrintCaption1() const;
    void setPrintCaption1(const QString& v);
    QString PrintCaption2() const;
    void setPrintCaption2(const QString& v);
    QString PrintCaption3() const;
    void setPrintCaption3(const QString& v);
    bool ShowReportTitleDialog() const;
    void setShowReportTitleDialog(bool v);
    int DefaultUnits() const;
    void setDefaultUnits(int v);
    int DefaultLengthRounding() const;
    void setDefaultLengthRounding(int v);
    bool DefaultRoundUp() const;
    void setDefaultRoundUp(bool v);
    bool DualScale() const;
    void setDualScale(bool v) { setUseDualScaleDefault(v); }
    bool UseDualScaleDefault() const { return DualScale(); }
    void setUseDualScaleDefault(bool v);
    bool DualScaleDefault() const;
    void setDualScaleDefault(bool v);
    bool DrawingDualScale() const;

    int DrawingIndex() const { return fDrawingIndex; }
    virtual void setDrawingIndex(int v);
    TQMRCustomDrawingList* DrawingList() const { return fDrawingList; }
    // Raises EArgumentOutOfRangeException for a number beyond the list.
    int GetCellCount(int DrawingNo) const;
    int CellCount(int DrawingNo) const { return GetCellCount(DrawingNo); }
    // Replaces entry DrawingNo when it exists, else appends.
    void SetCellCount(int DrawingNo, int Value);
    void setCellCount(int DrawingNo, int Value) { SetCellCount(DrawingNo, Value); }
    QString DrawingInfo(int DrawingNo) { return getDrawingInfo(DrawingNo); }
    bool EmptyCell() const { return fEmptyCell; }
    void setEmptyCell(bool v) { fEmptyCell = v; }
    int HelpContextProject() const { return FHelpContextProject; }
    void setHelpContextProject(int v) { FHelpContextProject = v; }
    int HelpContextDrawing() const { return FHelpContextDrawing; }
    void setHelpContextDrawing(int v) { FHelpContextDrawing = v; }
    TColor SelectionColor() const { return FSelectionColor; }
    virtual void setSelectionColor(TColor v) { FSelectionColor = v; }
    TTMSStyle Style() const;
    void setStyle(TTMSStyle v);
    // 0 Project, 1 Drawings.
    int VisibleTab() const;
    void setVisibleTab(int v) { fLastTab = v; }
    int DefaultTab() const { return fDefaultTab; }
    void setDefaultTab(int v) { fDefaultTab = v; }
    int CurrentDPI() const { return FCurrentDPI; }
    int LastDPI() const { return FLastDPI; }
    // The pager's tab start margin.
    int TabStartMargin() const { return fTabStartMargin; }
    // The File button's colour (normal, hot, down and disabled alike).
    TColor FileButtonColor() const { return fFileButtonColor; }
    // The text colour of the selected menu item; clNone: the styler's own.
    TColor MenuSelectedTextColor() const { return fMenuSelectedTextColor; }

    // Does nothing: the caption stays "Project/Drawing Manager".
    void SetDialogCaption(const QString& NewCaption);

    TOnScaleDrawingEvent OnScaleDrawing;
    TNotifyEvent OnGetDefaults;
    TOnGetShortcutEvent OnGetShortcut;
    TOnVisibleToAbsoluteEvent OnVisibleToAbsolute;
    TOnVisibleToAbsoluteEvent OnAbsoluteToVisible;

    // --- operations -----------------------------------------------------------
    virtual void FillDrawingList() = 0;
    virtual void LoadSelectedDrawing(bool AReload) = 0;
    virtual QString getDrawingInfo(int DrawingNo) = 0;
    virtual void setDrawingInfo(int DrawingNo, const QString& Text) = 0;
    virtual void EnableDrawingControls(bool Value);
    // True (and help shown, cursor reset) when in help mode.
    virtual bool HelpModeClick(int Context);
    virtual void ArrangeDrawingsToolbars();
    virtual void ArrangeProjectToolbars();
    virtual void Clear() = 0;

    // Runs an action as the buttons, menus and keys do: in help mode it opens
    // the action's help context instead (a toggle is put back).
    void ExecuteAction(TAction* Action);
    // Runs the first enabled action of the form's order holding ShortCut;
    // false when none does.
    bool ExecuteShortCut(TShortCut ShortCut);
    // The actions of the form in order.
    const std::vector<TAction*>& FormActions() const { return fActions; }
    // The settings key of an action's shortcut ("" when it takes no part).
    QString ShortcutKey(const TAction* Action) const;
    // The caption an action was made with.
    QString DesignCaption(const TAction* Action) const;

    // Menu and button handlers.
    void asbHelpClick();
    void SetToTakeoffWindowClick();
    void EditShortcutsClick();
    void ResetToDefaultClick();
    void TabDisplayPopup();
    void TabDisplayClick(int Tag);
    void cbUseDualScalesClick();
    void rgUnitsClick();
    void rgDualScalesClick();
    void cbShowReportClick();
    void cbRoundUpClick();
    // A page change (also after the page is set by code).
    void PageChanged();

    // Reads and writes the settings now (the form also does so on show and
    // close).
    void RestoreSettings();
    void SaveSettings();
    // A move to a screen of NewDPI pixels per inch: size limits scaled once
    // by NewDPI / CurrentDPI, the form takes Suggested (device pixels).
    virtual void WMDpiChanged(int NewDPI, const QRect& Suggested);
    // Applies the theme of a style (the form styler does on a change).
    virtual void ApplyTheme(TTMSStyle AStyle);

    // The help context a widget answers in help mode (its own or its
    // nearest parent's).
    static int WidgetHelpContext(const QObject* Widget);
    static void SetWidgetHelpContext(QObject* Widget, int Context);

    // The eight shortcuts the editor refuses.
    static const std::array<TShortCut, 8>& ReservedShortCuts();

protected:
    // Makes an action of the form with its handler, appended to the form's
    // order.
    TAction* addAction(const QString& Name, const QString& Caption, TShortCut ShortCut, int Tag, int HelpContext,
                       std::function<void()> Handler);
    // Puts a button on a toolbar bound to an action.
    TQMRAdvGlowButton* addActionButton(TQMRAdvToolbar* Bar, TAction* Action);
    // The per-drawing controls of the base; the subclass replaces them.
    virtual void cbDualScaleClick();
    virtual void cbRoundUp_DwgClick();
    virtual void cmbRounding_DwgCloseUp();
    virtual void rgUnits_DwgClick();
    virtual void actUndeleteAllExecute();
    virtual void actDeleteAllExecute() {}
    virtual void actScaleDrawingExecute() {}
    // Lays toolbars out on their panel at top 1, one pixel apart.
    static void ArrangeToolbars(const std::vector<TQMRAdvToolbar*>& Bars, QWidget* Panel);
    // The fixed list of "Set to Takeoff Window" (manager action name, name
    // passed); empty: every participating action under its own name.
    virtual std::vector<std::pair<QString, QString>> TakeoffShortcutList() const { return {}; }
    // The settings of the subclass, after the base's.
    virtual void RestoreOwnSettings(TQMRSaver& Saver);
    virtual void SaveOwnSettings(TQMRSaver& Saver);
    virtual void FormShow();
    virtual void FormClose();
    // After the Drawings page came to the front.
    virtual void DrawingsPageShown() {}
    // Puts the help-mode filter on every widget of the form.
    void installHelpFilter(QWidget* Root);

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

public:
    void done(int r) override;

protected:
    TQMRCustomDrawingList* fDrawingList = nullptr; // owned by the subclass
    int fLastDrawing = -1;
    std::vector<int> fCellCounts;
    bool fIgnoreLBChange = false;
    int fDrawingIndex = 0;
    bool fEmptyCell = false;
    int FLastDPI = 96;
    int fDualScaleIndex = 0;
    int fUnitsIndex = 0;
    int fUnits_DwgIndex = 0;
    int FCurrentDPI = 96;
    int fDefaultTab = 0;
    int fLastTab = 0;
    int FHelpContextDrawing = 0;
    int FHelpContextProject = 0;
    TColor FSelectionColor = 0x0000FF;
    bool fLoading = true;

private:
    void buildForm();
    void buildActions();
    // F1: the help topic of the page shown; false for other keys.
    bool FormHelpKey(const QKeyEvent& Key);
    // An INI file (or registry key) is named: without one nothing is kept.
    bool hasStore() const;
    void unitsToItem(int Units, TQMRAdvOfficeRadioGroup* Group, int& Remembered);

    struct ActionEntry {
        TAction* Action;
        QString DesignCaption;
        std::function<void()> Handler;
    };
    std::vector<TAction*> fActions;
    std::vector<ActionEntry> fEntries;
    QString fHelpFile;
    TFont fFont;
    int fTabStartMargin = 100;
    TColor fFileButtonColor = 0xC67200;
    TColor fMenuSelectedTextColor = platform::clNone;
    bool fShownOnce = false;
    bool fClosed = false;
};
