#pragma once
// The themed message box the whole system shows in place of the platform's
// message dialog.
//
// Components never show messages themselves: they raise their
// TQMRMessageDialogEvent, and the form that owns them answers it by calling
// its TQMRAdvMessageDlg::QMRMessageDlg. That call goes through the message
// presenter installed here: without one the themed box (TdlgAdvMessage) is
// shown; tests install a TScriptedMessagePresenter that answers by caption
// and logs every request.
//
// Each call shows its own form, held by the call: a message raised while
// another box is open (by a timer or a busy job) gets a form of its own and
// leaves the outer one alone.
#include "foundation/base_dialog.h"
#include "foundation/qmr_base_const.h"
#include "foundation/themed_controls.h"
#include "platform/ui/image_list.h"
#include "platform/ui/messages.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>

#include <deque>
#include <map>
#include <memory>
#include <vector>

class TQMRAdvMessageDlg;

// One message request as a presenter receives it.
struct TQMRMessageRequest {
    QString Caption;
    QString Message;
    TMsgDlgType DialogType = mtInformation;
    TMsgDlgButtons Buttons;
    int HelpContext = 0;
    TMsgDlgBtn DefaultButton = mbClose;
    bool operator==(const TQMRMessageRequest&) const = default;
};

// The modal result of a button (mrYes for mbYes, ...); mrNone for mbClose
// and values without a result.
int MsgDlgBtnResult(TMsgDlgBtn Btn);
// The result a user gets by accepting a request as offered: the default
// button's when it is shown, else the first shown of Yes, No, OK and Cancel,
// else mrOk (a set without a shown button shows OK).
int DefaultMessageResult(const TQMRMessageRequest& Request);

class TQMRMessagePresenter {
public:
    virtual ~TQMRMessagePresenter() = default;
    // Answers the request that `Sender` is asked to show; returns the modal result.
    virtual int Present(TQMRAdvMessageDlg& Sender, const TQMRMessageRequest& Request) = 0;
};

// Installs the presenter and returns the previous one; null restores the
// themed box.
std::unique_ptr<TQMRMessagePresenter> SetQMRMessagePresenter(std::unique_ptr<TQMRMessagePresenter> Presenter);
TQMRMessagePresenter* CurrentQMRMessagePresenter();

// Answers requests without showing anything: the answer scripted for the
// request's caption (answers for one caption are used in order, the last
// one repeats), else DefaultMessageResult. Every request is logged.
class TScriptedMessagePresenter : public TQMRMessagePresenter {
public:
    void Answer(const QString& Caption, int Result) { fAnswers[Caption].push_back(Result); }
    int Present(TQMRAdvMessageDlg& Sender, const TQMRMessageRequest& Request) override;

    std::vector<TQMRMessageRequest> Log;
    // Runs for each request before it is answered (a test's hook).
    std::function<void(const TQMRMessageRequest&)> OnPresent;

private:
    std::map<QString, std::deque<int>> fAnswers;
};

// Installs a scripted presenter for its lifetime and restores the previous
// presenter afterwards.
class TScriptedMessages {
public:
    TScriptedMessages();
    ~TScriptedMessages();
    TScriptedMessages(const TScriptedMessages&) = delete;
    TScriptedMessages& operator=(const TScriptedMessages&) = delete;
    TScriptedMessagePresenter& presenter() { return *fPresenter; }
    const std::vector<TQMRMessageRequest>& log() const { return fPresenter->Log; }

private:
    TScriptedMessagePresenter* fPresenter; // owned by the installed slot
    std::unique_ptr<TQMRMessagePresenter> fPrevious;
};

// Shows a message through a temporary TQMRAdvMessageDlg (the presenter
// route) and returns the modal result.
int QMRShowMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType ADialogType,
                   TMsgDlgButtons AButtonSet, int AHelpContext, TMsgDlgBtn ADefaultButton = mbClose);

// Routes the platform layer's messages (platform::PresentMessage) through
// the same presenter, so they are themed and scripted alike.
void InstallQMRPlatformMessagePresenter();

// ---------------------------------------------------------------------------
// The form
// ---------------------------------------------------------------------------

class TdlgAdvMessage : public QDialog, public TObject {
    Q_OBJECT
public:
    explicit TdlgAdvMessage(QWidget* parent = nullptr);
    ~TdlgAdvMessage() override;

    TAdvFormStyler* afsDialog = nullptr;
    QFrame* pnlDialog = nullptr;
    TQMRAdvGroupBox* pnlDlgMain = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    TQMRAdvGroupBox* pnlButtons = nullptr;
    TQMRAdvGlowButton* btnYes = nullptr;
    TQMRAdvGlowButton* btnNo = nullptr;
    TQMRAdvGlowButton* btnCancel = nullptr;
    TQMRAdvGlowButton* btnOK = nullptr;
    TQMRAdvGlowButton* btnHelp = nullptr;
    // 32 x 32 icons: 0 error, 1 information, 2 warning and question.
    platform::ImageList ImageList1{32, 32};

    TColor AppColor() const { return afsDialog->AppColor(); }
    void setAppColor(TColor c);
    TTMSStyle Theme() const { return afsDialog->Style(); }
    void setTheme(TTMSStyle AStyle) { afsDialog->setStyle(AStyle); }
    TAdvFormStyler* DialogFormStyler() const { return afsDialog; }
    TMsgDlgType DialogType() const { return FDialogType; }
    void setDialogType(TMsgDlgType t);
    QString Message() const { return FMessage; }
    void setMessage(const QString& m);
    TMsgDlgButtons ButtonSet() const { return FButtonSet; }
    void setButtonSet(TMsgDlgButtons s);
    TMsgDlgBtn DefaultButton() const { return FDefaultButton; }
    void setDefaultButton(TMsgDlgBtn b);
    bool Wide() const { return FWide; }
    void setWide(bool on);
    // The host's button images (not owned; the host keeps them alive).
    const platform::ImageList* ImageList() const { return FImageList; }
    void setImageList(const platform::ImageList* list);
    int HelpContext() const { return fHelpContext; }
    void setHelpContext(int c) { fHelpContext = c; }
    QString HelpFile() const { return fHelpFile; }
    void setHelpFile(const QString& f) { fHelpFile = f; }
    bool ShowHint() const { return fShowHint; }
    void setShowHint(bool on) { fShowHint = on; }
    void setFormFont(const TFont& f) { setFont(platform::FontToQFont(f)); }
    // The context the Help button asks for (the form's, from its show).
    int HelpButtonContext() const { return fHelpButtonContext; }
    bool Activated() const { return fActivated; }
    void SetDialogCaption(const QString& ACaption) { setWindowTitle(ACaption); }

    TOnHelpEvent OnHelp;

    // The width the visible buttons need: n * (button width + 8) + 16.
    int ButtonsWidth() const;
    // Help request (F1): raises OnHelp with the form's context; never calls
    // the help system itself (CallHelp false).
    bool FormHelp(int Command, int Data, bool& CallHelp);
    void WMDpiChanged(int NewDPI, const QRect& Suggested);

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    void btnHelpClick();
    void alignPanels();
    void layoutButtons();
    void FormResize();
    void setFormWidth(int w);
    int visibleButtons() const;

    bool fWin8Style = false;
    TTMSStyle fCurrentStyle = tsCustom;
    TMsgDlgType FDialogType = mtInformation;
    QString FMessage;
    TMsgDlgButtons FButtonSet;
    TMsgDlgBtn FDefaultButton = mbClose;
    bool FWide = false;
    const platform::ImageList* FImageList = nullptr;
    bool fActivated = false;
    int fHelpContext = 0;
    int fHelpButtonContext = 0;
    QString fHelpFile;
    bool fShowHint = true;
};

// ---------------------------------------------------------------------------
// The component
// ---------------------------------------------------------------------------

class TQMRAdvMessageDlg : public QObject, public TObject {
    Q_OBJECT
public:
    explicit TQMRAdvMessageDlg(QObject* owner = nullptr);
    ~TQMRAdvMessageDlg() override;

    QString Caption() const { return fCaption; }
    void setCaption(const QString& c) { fCaption = c; }
    TAdvFormStyler* FormStyler() const { return fFormStyler; }
    void setFormStyler(TAdvFormStyler* s) { fFormStyler = s; }
    const platform::ImageList* ImageList() const { return FImageList; }
    void setImageList(const platform::ImageList* list) { FImageList = list; }
    TOnHelpEvent OnHelp;

    TColor AppColor() const { return fAppColor; }
    void setAppColor(TColor c) { fAppColor = c; }
    TMsgDlgButtons ButtonSet() const { return FButtonSet; }
    void setButtonSet(TMsgDlgButtons s) { FButtonSet = s; }
    TMsgDlgBtn DefaultButton() const { return FDefaultButton; }
    void setDefaultButton(TMsgDlgBtn b) { FDefaultButton = b; }
    TMsgDlgType DialogType() const { return FDialogType; }
    void setDialogType(TMsgDlgType t) { FDialogType = t; }
    // A font of the host (not owned; null clears it).
    const TFont* Font() const { return fFont; }
    void setFont(const TFont* f) { fFont = f; }
    int HelpContext() const { return FHelpCtx; }
    void setHelpContext(int c) { FHelpCtx = c; }
    QString HelpFile() const { return fHelpFile; }
    void setHelpFile(const QString& f) { fHelpFile = f; }
    QString Message() const { return FMessage; }
    void setMessage(const QString& m) { FMessage = m; }
    bool ShowHints() const { return fShowHints; }
    void setShowHints(bool on) { fShowHints = on; }
    bool Wide() const { return FWide; }
    void setWide(bool on) { FWide = on; }

    // The form of the innermost call that is showing one (null otherwise).
    TdlgAdvMessage* Dialog() const { return fDialog; }

    // Shows the message through the presenter and returns the modal result
    // (mrYes, mrNo, mrOk or mrCancel; closing the window gives mrCancel).
    int QMRMessageDlg(const QString& ACaption, const QString& AMessage, TMsgDlgType ADialogType,
                      TMsgDlgButtons AButtonSet, int AHelpContext, TMsgDlgBtn ADefaultButton);
    // No button is the default.
    int QMRMessageDlg(const QString& ACaption, const QString& AMessage, TMsgDlgType ADialogType,
                      TMsgDlgButtons AButtonSet, int AHelpContext);

    // Shows the stored request in a themed form of its own; what the
    // default presenter does.
    int ShowMessageForm();

    // Copies the settings into the current form.
    virtual void InitDialog();

private:
    bool fShowHints = false;
    QPointer<TAdvFormStyler> fFormStyler;
    TColor fAppColor = 0;
    TMsgDlgType FDialogType = mtInformation;
    QString FMessage;
    TMsgDlgButtons FButtonSet;
    TMsgDlgBtn FDefaultButton = mbClose;
    bool FWide = false;
    const platform::ImageList* FImageList = nullptr;
    const TFont* fFont = nullptr;
    QPointer<TdlgAdvMessage> fDialog;
    // The forms of the calls in progress, outermost first.
    std::vector<QPointer<TdlgAdvMessage>> fOpenForms;
    int FHelpCtx = 0;
    QString fHelpFile;
    QString fCaption;
};
