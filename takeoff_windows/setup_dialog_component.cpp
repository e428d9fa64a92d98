// The setup call of the digitizer-interface component: the general level of
// the VB class, the style-file change it hands the dialog, and the on-screen
// and outer levels.
#include "takeoff_windows/setup_dialog_component.h"
#include "takeoff_windows/digitizer_interface.h"
#include "takeoff_windows/setup_dialog.h"

#include "platform/ui/cursors.h"
#include "takeoff_model/ui/style_sets.h"

namespace {

// The hourglass while values are copied back; the default cursor afterwards,
// also when copying fails.
class HourGlass {
public:
    // The destructor sets the default cursor, not the one shown before, so these objects must not
    // be nested: an inner one would end the outer one's hourglass early. Each setup level below
    // creates its own only after the level inside it has returned.
    HourGlass() { platform::setScreenCursor(platform::crHourGlass); }
    ~HourGlass() { platform::setScreenCursor(platform::crDefault); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

} // namespace

// ---------------------------------------------------------------------------
// General level
// ---------------------------------------------------------------------------

int TQMRAdvCustomDigitizerInterfaceVB::ExecuteSetupDialog(TdlgAdvSetup_Base& Dialog)
{
    // Blocks until the user closes the dialog. The modal result travels back through every level,
    // and each level copies values back only when it is mrOk.
    return Dialog.ShowModal();
}

// Fills the dialog from the window and the component's own fields, shows it, and on OK writes the
// values back to wherever they came from. Needs fSetupDialog to be set beforehand, because it
// neither creates nor frees the dialog.
int TQMRAdvCustomDigitizerInterfaceVB::Digitize_Setup()
{
    TfrmAdvDigCtrl_VB* w = fFrmDigCtrl;
    TdlgAdvSetup_Base* d = fSetupDialog;
    // Gives the same 3 that the outer level reports for a missing window; nothing has been changed
    // at this point.
    if (!w || !d)
        return 3;
    // May be null for a window without a style set, so every use below is guarded and the dialog
    // then gets empty names and null lists.
    TQMRAdvStyleSet* styles = w->StyleSetControl();

    d->setHelpFile(HelpFile());
    d->SetINIFile(w->INIFile());
    d->SetINISection(QStringLiteral("Setup"));
    // The dialog's flag is the inverse of the window's: a window that uses the registry turns the
    // INI file off.
    d->SetUseINI(!w->UseRegistry());
    d->setShowHint(fShowHint);
    d->setInstallPath(FInstallPath);
    d->setStyleFile(styles ? styles->StyleFile() : QString());
    d->setInternalStyleFile(styles ? styles->StyleFile() : QString());
    d->setUseStyles(w->UseStyles());
    d->setTakeoffCurrent(w->TakeoffCurrent());
    d->setShowAll(w->AllCells());
    d->setShowRoundingToolbar(w->ShowRoundingToolbar());
    d->setImages(styles ? styles->Images() : nullptr);
    d->setFastMode(w->FastMode());
    d->setSetList(styles ? styles->SetList() : nullptr);
    d->setAutoUpdate(fEnableAutoUpdate);
    d->setAutomaticV5Conversion(fAutoConvert);
    d->setShareStyles(w->ShareStyles());
    d->setAllowWriting(w->AllowWriting());
    d->setShowStylePanel(w->ShowStylePalette());
    d->setAutoHideStylePanel(w->AutoHideStylePalette());
    d->setStyleImages(styles ? styles->StyleImages() : nullptr);
    // Captures this directly, so the component has to outlive the dialog. The callback runs while
    // the dialog is open, which means a style file change reaches the window before OK is pressed.
    d->OnChangeStyleFile = [this](const QString& f, TStyleStringList*& l, TObject* s) { ChangeStyleFile(f, l, s); };
    // The weak pointer turns the shortcut callback into a no-op if the window is destroyed before
    // the dialog calls it.
    QPointer<TfrmAdvDigCtrl_VB> window(w);
    d->OnEditMenuShortcuts = [window](TObject*) {
        if (window)
            window->EditShortcutsClick();
    };
    // Not read from the window: the flag is forced off here and forced off again in the window
    // after OK.
    d->setPrintMetaFiles(false);
    d->setPrintStyle_2nd(w->PrintStyle_2nd());
    d->setCompressPDF(w->CompressPDF());
    d->setOnlyShowTitleNew(w->OnlyShowTitleNew());
    d->setReportTitle1(fReportTitle1);
    d->setReportTitle2(fReportTitle2);
    d->setReportTitle3(fReportTitle3);
    d->setDefaultTheme(fDefaultTheme);
    d->setSetupTheme(fSetupTheme);
    d->setDefaultUnits(fDefaultUnits);
    d->setDefaultLengthRounding(fDefaultLengthRounding);
    d->setDefaultRoundUp(fDefaultRoundUp);
    d->setDualScaleDefault(fDualScaleDefault);
    d->setUseDualScaleDefault(fUseDualScaleDefault);
    d->setSelectionColor(w->SelectionColor());

    // Everything the dialog shows has to be set above this call, since it returns only once the
    // dialog has been closed.
    const int result = ExecuteSetupDialog(*d);
    if (result != mrOk) {
        // Style edits made in the dialog are dropped.
        if (styles)
            styles->LoadStyleSets();
        return result;
    }

    HourGlass busy;
    if (styles)
        styles->setStyleFile(d->StyleFile());
    // Has to run before setUseStyles below, while the window still holds its old flag. Only the
    // change from on to off resets the drawing attributes; if styles were already off, the draw
    // list keeps its current ones.
    if (!d->UseStyles() && w->UseStyles()) {
        // Without styles new takeoffs get the plain defaults.
        TQMRCustomDrawList* dl = w->DrawList();
        dl->setLineColor(0xFF0000);
        dl->setLineWidth(2);
        dl->setLineStyle(platform::psSolid);
        dl->setFillStyle(5);
        dl->setPointStyle(kxpsCross);
    }
    w->setUseStyles(d->UseStyles());
    w->setShareStyles(d->ShareStyles());
    w->setAllowWriting(d->AllowWriting());
    w->setShowStylePalette(d->ShowStylePanel());
    w->setTakeoffCurrent(d->TakeoffCurrent());
    w->setAllCells(d->ShowAll());
    w->setTakeoffCurrent(d->TakeoffCurrent());
    w->setFastMode(d->FastMode());
    fEnableAutoUpdate = d->AutoUpdate();
    fAutoConvert = d->AutomaticV5Conversion();
    w->setAutoHideStylePalette(d->AutoHideStylePanel());
    w->setShowRoundingToolbar(d->ShowRoundingToolbar());
    w->setPrintMetaFiles(false);
    w->setPrintStyle_2nd(d->PrintStyle_2nd());
    w->setCompressPDF(d->CompressPDF());
    w->setOnlyShowTitleNew(d->OnlyShowTitleNew());
    fReportTitle1 = d->ReportTitle1();
    fReportTitle2 = d->ReportTitle2();
    fReportTitle3 = d->ReportTitle3();
    fDefaultLengthRounding = d->DefaultLengthRounding();
    fDefaultRoundUp = d->DefaultRoundUp();
    fUseDualScaleDefault = d->UseDualScaleDefault();
    fDefaultUnits = d->DefaultUnits();
    fSetupTheme = d->SetupTheme();
    w->setSelectionColor(d->SelectionColor());
    // Writes the style sets only when styles are in use and the dialog reports a change, so a
    // plain OK leaves them unwritten.
    if (styles && d->UseStyles() && d->StylesChanged())
        styles->SaveStyleSets();
    return result;
}

// Called by the dialog through OnChangeStyleFile. Switches the window to the new file and hands
// the resulting set list back through NewSetList.
void TQMRAdvCustomDigitizerInterfaceVB::ChangeStyleFile(const QString& NewStyleFile, TStyleStringList*& NewSetList,
                                                        TObject*)
{
    TfrmAdvDigCtrl_VB* w = fFrmDigCtrl;
    if (!w)
        return;
    // Choosing the current file again skips the redirect handler and both setters, but the list
    // below is still handed back.
    if (w->StyleFile() != NewStyleFile) {
        QString mapped;
        // The handler is optional. If it is absent or leaves mapped empty, both names become the
        // new file; if it maps A to B, the window keeps A as its style file and B as the internal
        // one.
        if (OnMapRedirect)
            OnMapRedirect(NewStyleFile, mapped, this);
        w->setStyleFile(NewStyleFile);
        // Unmapped, the window works on the new file itself.
        w->setInternalStyleFile(mapped.isEmpty() ? NewStyleFile : mapped);
    }
    // Without a style set the caller's pointer keeps the value it came in with.
    if (TQMRAdvStyleSet* styles = w->StyleSetControl())
        NewSetList = styles->SetList();
}

// ---------------------------------------------------------------------------
// On-screen and outer levels
// ---------------------------------------------------------------------------

int RunOuterSetupLevel(TfrmAdvOSTakeoff_Base* w, TdlgAdvSetup_Base*& SetupDialog, const TOuterSetupFields& f,
                       const TSetupWindowHooks& Hooks,
                       const std::function<std::unique_ptr<TdlgAdvOSSetup_V4>()>& CreateDialog,
                       const std::function<int(TdlgAdvOSSetup_V4&)>& InnerLevels)
{
    if (!w)
        return 3;
    // Declared outside the try block so that the clean-up at the end also covers the path through
    // the catch.
    std::unique_ptr<TdlgAdvOSSetup_V4> dialog;
    int result = 3;
    try {
        dialog = CreateDialog ? CreateDialog() : std::make_unique<TdlgAdvOSSetup_V4>();
        // The slot must be filled before InnerLevels runs, because the general level takes the
        // dialog from the component's field and returns 3 when that is null.
        SetupDialog = dialog.get();
        TdlgAdvOSSetup_V4& d = *dialog;
        // Settings set since the last save (by the host) stay when already restored.
        if (!w->HaveRestored())
            w->RestoreSettings();
        d.setShowViewToolbar(w->ShowViewToolbar());
        d.setEnableAcrobat(w->EnableAcrobat());
        d.setSoundAction(w->SoundAction());
        d.setSoundFile(w->SoundFile());
        d.setTakeoffSelection(w->TakeoffSelection());
        if (TQMRAdvStyleSet* styles = w->StyleSetControl())
            d.setSelectColorDialog(styles->SelectColorDialog());
        d.setSuppressAutoscale(f.SuppressAutoscale);
        d.setCursorColor(f.TakeoffCursorColorBlue);
        if (Hooks.Before)
            Hooks.Before(d);

        result = InnerLevels(d);
        if (result == mrOk) {
            HourGlass busy;
            if (Hooks.AfterDisplay)
                Hooks.AfterDisplay(d);
            // f is const, but its members are references, so this assignment changes the
            // component's own field.
            f.SuppressAutoscale = d.SuppressAutoscale();
            w->setShowViewToolbar(d.ShowViewToolbar());
            w->setSoundAction(d.SoundAction());
            w->setSoundFile(d.SoundFile());
            // Saves what has been copied so far. With an AfterTrace hook a second save follows, so
            // its values are stored too.
            w->SaveSettings();
            if (Hooks.AfterTrace) {
                Hooks.AfterTrace(d);
                w->SaveSettings();
            }
            w->setTakeoffSelection(d.TakeoffSelection());
            f.TakeoffCursorColorBlue = d.CursorColor();
        }
    } catch (const std::exception&) {
        // Replaces even an mrOk already received: if AfterTrace throws, the call returns 3
        // although the values copied and saved before it stay in place.
        result = 3;
    }
    // Clearing the slot first means the component never holds a pointer to a freed dialog.
    SetupDialog = nullptr;
    dialog.reset();
    return result;
}

int RunOnScreenSetupLevel(TdlgAdvOSSetup_V4& d, TfrmAdvOSTakeoff_Base& w, TAdvFormStyler* WindowStyler,
                          const TOnScreenSetupFields& f, const std::function<int()>& GeneralLevel)
{
    // The window asks on close whenever ShowClosePrompt is on (AlwaysSaveChanges
    // then only presets the question's check box), so that is what the dialog
    // shows; both flags stay as they are unless the user picks another item.
    const bool wasAlwaysSave = w.AlwaysSaveChanges();
    const bool wasShowSave = w.ShowClosePrompt();
    // Folds two flags into one item: prompt on gives 1 whatever the other flag says, only
    // always-save gives 0, and neither gives 2.
    const int shownSaveItem = wasShowSave ? 1 : (wasAlwaysSave ? 0 : 2);
    d.rgChangedDrawings->setItemIndex(shownSaveItem);
    d.setCursorStyle(w.CursorStyle());
    d.setScalePrompt(w.ScalePrompt());
    d.setMultiPreview(w.MultiPreview());
    d.setSuppressAcrobat(w.SuppressAcrobat());
    d.setSuppressAcceptDrawing(w.SuppressAcceptDrawing());
    d.setSuppressPrintScale(w.SuppressScaleMessage());
    d.setDefaultCADColor(f.DefaultCADColor);
    d.setDefaultCADBonW(f.DefaultCADBonW);
    d.setDefaultCADThickLines(f.DefaultCADThickLines);
    d.setSnapAngle(w.SnapAngle());
    d.setSnapGrid(w.SnapGrid());
    d.setShowSnapToolbar(w.ShowSnapToolbar());
    if (WindowStyler)
        d.setTheme(WindowStyler->Style());

    // Fills the remaining values and shows the dialog, so the on-screen values must already be in
    // it.
    const int result = GeneralLevel();
    if (result != mrOk)
        return result;

    HourGlass busy;
    // Compares with the item shown at the start. With both flags on, item 1 is shown; leaving it
    // there skips the setters, so always-save is not lost.
    if (d.rgChangedDrawings->ItemIndex() != shownSaveItem) {
        w.setAlwaysSaveChanges(d.AlwaysSave());
        w.setShowClosePrompt(d.ShowSave());
    }
    w.setCursorStyle(d.CursorStyle());
    w.setShowSnapToolbar(d.ShowSnapToolbar());
    w.setScalePrompt(d.ScalePrompt());
    w.setMultiPreview(d.MultiPreview());
    w.setSuppressScaleMessage(d.SuppressPrintScale());
    w.setSuppressAcrobat(d.SuppressAcrobat());
    w.setSuppressAcceptDrawing(d.SuppressAcceptDrawing());
    f.DefaultCADColor = d.DefaultCADColor();
    f.DefaultCADBonW = d.DefaultCADBonW();
    f.DefaultCADThickLines = d.DefaultCADThickLines();
    w.setSnapAngle(d.SnapAngle());
    w.setSnapGrid(d.SnapGrid());
    // The general level puts this value into the dialog but does not read it back; the copy back
    // happens only here.
    f.DualScaleDefault = d.DualScaleDefault();
    return result;
}
