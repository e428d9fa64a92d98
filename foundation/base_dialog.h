#pragma once
// The dialog framework most windows of the control are built on.
//
// A dialog is a pair: a form derived from TdlgAdvBaseNP (or its panel
// variant TdlgAdvBasePanelNP) and a non-visual wrapper derived from
// TQMRAdvBaseDlgNP (or TQMRAdvBasePanelDlgNP) that its host configures and
// runs with Execute. The wrapper's descendant creates the form into fDialog,
// the base copies help file, settings section, registry key, font and theme
// into it (InitDialog), shows it modally and hands back the modal result;
// the descendant copies its results out and frees the form.
//
// The base form brings the common furniture: OK and Cancel buttons, a themed
// panel, the form styler, a TFormPosSaver that keeps position and size in the
// dialog's settings section, context help through platform::ShowHelpContext
// and the message-event route to the host.
#include "foundation/drawing_helpers.h"
#include "foundation/qmr_base_const.h"
#include "foundation/qmr_saver.h"
#include "foundation/themed_controls.h"
#include "platform/ui/image_list.h"
#include "platform/ui/styles.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

// Raised by an operation that is not valid in the object's current state.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

enum TFormBorderStyle : std::uint8_t { bsNone = 0, bsSingle = 1, bsSizeable = 2, bsDialog = 3, bsToolWindow = 4, bsSizeToolWin = 5 };
enum TFormStyle : std::uint8_t { fsNormal = 0, fsMDIChild = 1, fsMDIForm = 2, fsStayOnTop = 3 };

// Help commands a form's help request carries.
inline constexpr int HELP_CONTEXT = 1;
inline constexpr int HELP_FINDER = 11;

// The bounding rectangle of all monitors in device pixels. The primary
// screen is taken from platform::CurrentScreenMetrics (so tests can pin it),
// the others from their Qt geometry.
QRect DesktopDeviceRect();

// Keeps the screen cursor as the default arrow while a modal dialog runs and
// puts back the cursor that was in force, also when the dialog raises. The
// screen cursor is the application's override cursor; none means default.
class TScreenCursorDefault {
public:
    TScreenCursorDefault();
    ~TScreenCursorDefault();
    TScreenCursorDefault(const TScreenCursorDefault&) = delete;
    TScreenCursorDefault& operator=(const TScreenCursorDefault&) = delete;

private:
    std::optional<QCursor> fSaved;
};

// The theme of one form: its UI style and application colour. Enabled, it
// gives every themed control of the form the colours of its style whenever
// the style is set, and raises OnChange.
class TAdvFormStyler : public QObject, public TObject {
    Q_OBJECT
public:
    explicit TAdvFormStyler(QWidget* form = nullptr);

    TTMSStyle Style() const { return fStyle; }
    void setStyle(TTMSStyle AStyle);
    TColor AppColor() const { return fAppColor; }
    void setAppColor(TColor c) { fAppColor = c; }
    bool Enabled() const { return fEnabled; }
    void setEnabled(bool on) { fEnabled = on; }

    // Styles every themed control below the form (nothing when disabled).
    void ApplyStyle();

    // Raised after the style is set, with the styler as Sender.
    TNotifyEvent OnChange;

private:
    QPointer<QWidget> fForm;
    TTMSStyle fStyle = tsWindows10;
    TColor fAppColor = 0;
    bool fEnabled = true;
};

// ---------------------------------------------------------------------------
// Base form
// ---------------------------------------------------------------------------

class TdlgAdvBaseNP : public QDialog, public TObject {
    Q_OBJECT
public:
    explicit TdlgAdvBaseNP(QWidget* parent = nullptr);
    ~TdlgAdvBaseNP() override;

    // Controls, owned by the form. pnlDialog fills the form, pnlDlgMain
    // fills pnlDialog (apart from a button panel) and holds the buttons and
    // the dialog's own controls.
    TAdvFormStyler* afsDialog = nullptr;
    TQMRAdvGlowButton* btnOK = nullptr;
    TQMRAdvGlowButton* btnCancel = nullptr;
    TQMRAdvGroupBox* pnlDlgMain = nullptr;
    QFrame* pnlDialog = nullptr;
    TFormPosSaver* PosSaver = nullptr;
    platform::PanelStyler* apsDialog = nullptr;
    platform::ImageList ilBase;

    // The styler's application colour; an equal value changes nothing.
    TColor AppColor() const { return afsDialog->AppColor(); }
    virtual void setAppColor(TColor c);
    TAdvFormStyler* DialogFormStyler() const { return afsDialog; }
    TTMSStyle Theme() const { return afsDialog->Style(); }
    virtual void setTheme(TTMSStyle AStyle);

    // Straight through to the position saver.
    QString INIFile() const { return PosSaver->IniName(); }
    virtual void SetINIFile(const QString& Value);
    QString RegKey() const { return PosSaver->RegKey(); }
    virtual void SetRegKey(const QString& Value);
    bool UseINI() const { return !PosSaver->UseRegistry(); }
    virtual void SetUseINI(bool Value);
    QString INISection() const { return PosSaver->IniSection(); }
    virtual void SetINISection(const QString& Value);

    int HelpContext() const { return fHelpContext; }
    virtual void setHelpContext(int c) { fHelpContext = c; }
    QString HelpFile() const { return fHelpFile; }
    virtual void setHelpFile(const QString& f) { fHelpFile = f; }
    bool ShowHint() const { return fShowHint; }
    virtual void setShowHint(bool on) { fShowHint = on; }
    // The font the host gave the form (as assigned; also applied to the widgets).
    const TFont& FormFont() const { return fFont; }
    virtual void setFormFont(const TFont& f);
    TFormBorderStyle BorderStyle() const { return fBorderStyle; }
    void setBorderStyle(TFormBorderStyle s) { fBorderStyle = s; }
    bool Activated() const { return fActivated; }
    TTMSStyle CurrentStyle() const { return fCurrentStyle; }

    virtual void SetDialogCaption(const QString& ACaption);

    TQMRMessageDialogEvent OnMessageEvent;
    // Raises OnMessageEvent with Sender = the form; 0 without a handler.
    int DoMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                  int AHelpContext, TMsgDlgBtn ADefaultButton);

    // Shows the form modally and returns its modal result. Raises
    // EInvalidOperation when the form is already visible.
    virtual int ShowModal();
    int ModalResult() const { return result(); }
    // Ends the modal loop with `r` while the form is showing; stores it otherwise.
    void setModalResult(int r);
    // Makes a button end the modal loop with `r` when clicked.
    void setButtonModalResult(QAbstractButton* button, int r);

    // The help request (F1): HELP_CONTEXT with a context number, or
    // HELP_FINDER for the contents. CallHelp tells whether the help system
    // is to show Data.
    virtual bool FormHelp(int Command, int Data, bool& CallHelp);

    // A change of the screen resolution to NewDPI: the size limits are scaled
    // by NewDPI / the screen's pixels per inch and the form takes Suggested
    // (device pixels) as its bounds.
    virtual void WMDpiChanged(int NewDPI, const QRect& Suggested);

protected:
    // Form events, as derived forms extend them.
    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormCloseQuery(bool& CanClose);
    virtual void PosSaverSaving(TObject* Sender);
    virtual void PosSaverRestoring(TObject* Sender);
    // Fits the panels into the form (pnlDialog, pnlDlgMain and any button panel).
    virtual void AlignPanels();

    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

public:
    void done(int r) override;
    void reject() override;

protected:
    bool fWin8Style = false;
    TTMSStyle fCurrentStyle = tsCustom;
    bool fHeightAdjusted = false;
    int FLastDPI = 0;
    bool fActivated = false;

private:
    bool storeNamed() const;
    void runActivation();

    int fHelpContext = 0;
    QString fHelpFile;
    bool fShowHint = true;
    TFont fFont;
    TFormBorderStyle fBorderStyle = bsDialog;
    bool fSaverLoaded = false;
    bool fRestored = false;
    bool fActivatedSinceShow = false;
};

// The variant whose OK and Cancel buttons sit on a separate button panel.
class TdlgAdvBasePanelNP : public TdlgAdvBaseNP {
    Q_OBJECT
public:
    enum TButtonPanelAlign : std::uint8_t { alRight = 0, alBottom = 1 };

    explicit TdlgAdvBasePanelNP(QWidget* parent = nullptr);

    // Holds OK and Cancel; right-aligned and 88 wide as designed.
    TQMRAdvGroupBox* pnlButtons = nullptr;
    TButtonPanelAlign ButtonPanelAlign() const { return fButtonAlign; }
    void setButtonPanelAlign(TButtonPanelAlign a);

protected:
    virtual void pnlButtonsResize();
    // Bottom panel: OK left of Cancel, 8 apart and 8 from the right edge,
    // centred vertically. Side panel: OK centred at top 8, Cancel 8 below it.
    void ArrangeButtons();
    void AlignPanels() override;

private:
    TButtonPanelAlign fButtonAlign = alRight;
};

// ---------------------------------------------------------------------------
// Wrapper
// ---------------------------------------------------------------------------

class TQMRAdvBaseDlgNP : public QObject, public TObject {
    Q_OBJECT
public:
    explicit TQMRAdvBaseDlgNP(QObject* owner = nullptr);
    ~TQMRAdvBaseDlgNP() override;

    QString Caption() const { return fCaption; }
    void setCaption(const QString& c) { fCaption = c; }
    // The host form's styler (not owned; forgotten when it is destroyed).
    TAdvFormStyler* FormStyler() const { return fFormStyler; }
    void setFormStyler(TAdvFormStyler* s) { fFormStyler = s; }
    TQMRMessageDialogEvent OnMessageEvent;

    TColor AppColor() const { return fAppColor; }
    void setAppColor(TColor c) { fAppColor = c; }
    // A font of the host (not owned, not copied: the host keeps it alive
    // while it is set). Setting null is ignored.
    const TFont* Font() const { return fFont; }
    void setFont(const TFont* f)
    {
        if (f)
            fFont = f;
    }
    bool ShowHints() const { return fShowHints; }
    void setShowHints(bool on) { fShowHints = on; }

    // The form of the running Execute (null outside it).
    TdlgAdvBaseNP* Dialog() const { return fDialog.get(); }

    // Copies the settings into the form (nothing without one).
    virtual void InitDialog();
    // mrOk of Execute_Int. Descendants create the form, call this, read
    // the results when it returns true and free the form.
    virtual bool Execute();
    // mrCancel without a form; otherwise InitDialog and the modal result,
    // with the default cursor while the form shows.
    virtual int Execute_Int();

protected:
    // Published by each descendant as it needs.
    int HelpContext() const { return fHelpCtx; }
    void setHelpContext(int c) { fHelpCtx = c; }
    QString HelpFile() const { return fHelpFile; }
    void setHelpFile(const QString& f) { fHelpFile = f; }
    virtual void SetINIFile(const QString& Value) { fINIFile = Value; }
    virtual void SetINISection(const QString& Value) { fINISection = Value; }
    virtual QString GetINIFile() const { return fINIFile; }
    virtual QString GetINISection() const { return fINISection; }
    virtual bool GetUseRegistry() const { return fUseRegistry; }
    virtual void SetUseRegistry(bool Value) { fUseRegistry = Value; }
    virtual void SetRegKey(const QString& Value) { fRegKey = Value; }
    virtual QString GetRegKey() const { return fRegKey; }
    bool UseINI() const { return !GetUseRegistry(); }
    void setUseINI(bool on) { SetUseRegistry(!on); }

    // The form's message event lands here and goes on with Sender = this.
    void ForwardMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                        int AHelpContext, TMsgDlgBtn ADefaultButton, int& AResult);

    std::unique_ptr<TdlgAdvBaseNP> fDialog;
    bool fShowHints = false;
    QPointer<TAdvFormStyler> fFormStyler;
    TColor fAppColor = 0;
    const TFont* fFont = nullptr;
    int fHelpCtx = 0;
    QString fHelpFile;
    QString fINIFile;
    QString fINISection;
    QString fRegKey;
    bool fUseRegistry = false;
    QString fCaption;
};

// Wrappers of panel dialogs derive from it.
class TQMRAdvBasePanelDlgNP : public TQMRAdvBaseDlgNP {
    Q_OBJECT
public:
    using TQMRAdvBaseDlgNP::TQMRAdvBaseDlgNP;
};
