/*
 * Shows message boxes and turns the chosen button into an mr result. A call ends in
 * TQMRAdvMessageDlg, which records the request and hands it to the presenter in one process-wide
 * slot when one is set; otherwise it builds a TdlgAdvMessage for that call, fills it in and runs
 * it modally. A scripted presenter can take the slot to answer without a window, and an adapter
 * leads the platform layer's messages into the same path. The form is filled in a fixed order,
 * because its width depends on the buttons and its height on the width.
 */
#include "foundation/adv_message.h"

#include "platform/ui/screen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Posted by showEvent and consumed in TdlgAdvMessage::event, so fActivated is set once the event
// loop runs, after the show itself has finished.
const QEvent::Type kMessageActivateEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

std::unique_ptr<TQMRMessagePresenter>& presenterSlot()
{
    // A function-local static is built on first use, so the slot also works for callers that run
    // during static initialisation. It holds null until a presenter is set.
    static std::unique_ptr<TQMRMessagePresenter> presenter;
    return presenter;
}

// The buttons of the box from the right, then Help at the left.
constexpr TMsgDlgBtn kShownButtons[] = {mbYes, mbNo, mbOK, mbCancel};

QImage styleIcon(QStyle::StandardPixmap which)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Styles and pixmaps need a QApplication; without one the result stays a transparent 32 x 32
    // image, so the list indexes still hold.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const QPixmap pm = app->style()->standardIcon(which).pixmap(32, 32);
        QPainter p(&img);
        p.drawPixmap(QRect(0, 0, 32, 32), pm);
    }
    return img;
}

TMsgDlgType kindToType(platform::MessageKind k)
{
    switch (k) {
    case platform::MessageKind::Warning: return mtWarning;
    case platform::MessageKind::Error: return mtError;
    case platform::MessageKind::Information: return mtInformation;
    case platform::MessageKind::Confirmation: return mtConfirmation;
    case platform::MessageKind::Custom: return mtCustom;
    }
    // Reached when the value is none of the named kinds, for example after a cast from an integer.
    return mtInformation;
}

TMsgDlgBtn resultToBtn(int r, bool& ok)
{
    ok = true;
    switch (r) {
    case mrYes: return mbYes;
    case mrNo: return mbNo;
    case mrOk: return mbOK;
    case mrCancel: return mbCancel;
    case mrAbort: return mbAbort;
    case mrRetry: return mbRetry;
    case mrIgnore: return mbIgnore;
    case mrAll: return mbAll;
    case mrNoToAll: return mbNoToAll;
    case mrYesToAll: return mbYesToAll;
    case mrHelp: return mbHelp;
    case mrClose: return mbClose;
    // The button returned here means nothing; callers must test ok first.
    default: ok = false; return mbClose;
    }
}

// The platform layer's messages, answered through the system's presenter.
class PlatformAdapter : public platform::MessagePresenter {
public:
    int Present(const QString& caption, const QString& text, platform::MessageKind kind,
                const std::vector<int>& buttons, int helpContext) override
    {
        TMsgDlgButtons set;
        for (int r : buttons) {
            bool ok = false;
            const TMsgDlgBtn b = resultToBtn(r, ok);
            // Codes without a matching button are dropped. If that empties the set, the form falls
            // back to OK.
            if (ok)
                set.include(b);
        }
        return QMRShowMessage(caption, text, kindToType(kind), set, helpContext);
    }
};

} // namespace

int MsgDlgBtnResult(TMsgDlgBtn Btn)
{
    switch (Btn) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrHelp;
    case mbClose: return mrNone;
    }
    return mrNone;
}

// Answers for a box that is not shown. The default button counts when it is one of the four answer
// buttons and was offered; otherwise the first offered in the order Yes, No, OK, Cancel wins.
// {mbNo, mbCancel} with default mbClose gives mrNo, and {mbAbort} gives mrOk.
int DefaultMessageResult(const TQMRMessageRequest& Request)
{
    for (TMsgDlgBtn b : kShownButtons)
        if (b == Request.DefaultButton && Request.Buttons.contains(b))
            return MsgDlgBtnResult(b);
    for (TMsgDlgBtn b : kShownButtons)
        if (Request.Buttons.contains(b))
            return MsgDlgBtnResult(b);
    return mrOk;
}

// Takes ownership of the new presenter and hands the previous one back to the caller. Passing null
// makes later calls show the real form again.
std::unique_ptr<TQMRMessagePresenter> SetQMRMessagePresenter(std::unique_ptr<TQMRMessagePresenter> Presenter)
{
    std::swap(presenterSlot(), Presenter);
    return Presenter;
}

// The pointer is borrowed: it is valid until the slot's presenter is replaced and the old one
// destroyed.
TQMRMessagePresenter* CurrentQMRMessagePresenter()
{
    return presenterSlot().get();
}

int TScriptedMessagePresenter::Present(TQMRAdvMessageDlg&, const TQMRMessageRequest& Request)
{
    Log.push_back(Request);
    // Runs before the lookup, so answers changed inside the callback already apply to this
    // message.
    if (OnPresent)
        OnPresent(Request);
    auto it = fAnswers.find(Request.Caption);
    if (it == fAnswers.end() || it->second.empty())
        return DefaultMessageResult(Request);
    const int r = it->second.front();
    // The last answer for a caption is kept and repeats: with mrNo, mrYes queued, the first call
    // gives mrNo and each later one mrYes.
    if (it->second.size() > 1)
        it->second.pop_front();
    return r;
}

TScriptedMessages::TScriptedMessages()
{
    auto p = std::make_unique<TScriptedMessagePresenter>();
    // The slot owns the presenter after the move; this raw pointer is kept for access while the
    // scope lives.
    fPresenter = p.get();
    fPrevious = SetQMRMessagePresenter(std::move(p));
}

TScriptedMessages::~TScriptedMessages()
{
    // Puts the earlier presenter back and destroys the one returned, which is the scripted one if
    // scopes are nested and end in reverse order.
    SetQMRMessagePresenter(std::move(fPrevious));
}

int QMRShowMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType ADialogType,
                   TMsgDlgButtons AButtonSet, int AHelpContext, TMsgDlgBtn ADefaultButton)
{
    TQMRAdvMessageDlg dlg;
    return dlg.QMRMessageDlg(ACaption, AMessage, ADialogType, AButtonSet, AHelpContext, ADefaultButton);
}

void InstallQMRPlatformMessagePresenter()
{
    platform::SetMessagePresenter(std::make_unique<PlatformAdapter>());
}

// ---------------------------------------------------------------------------
// TdlgAdvMessage
// ---------------------------------------------------------------------------

TdlgAdvMessage::TdlgAdvMessage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAdvMessage"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Information"));
    setFont(platform::FontToQFont(TFont()));
    // The minimum wins over the smaller resize that follows, so the box starts at 300 x 197.
    setMinimumSize(300, 197);
    resize(292, 166);

    afsDialog = new TAdvFormStyler(this);

    pnlDialog = new QFrame(this);
    pnlDialog->setAutoFillBackground(true);

    pnlDlgMain = new TQMRAdvGroupBox(pnlDialog);
    pnlDlgMain->setBorderWidth(0);
    Image1 = new QLabel(pnlDlgMain);
    Image1->setGeometry(16, 16, 32, 32);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Label1 = new QLabel(pnlDlgMain);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText); // a message is text, never markup
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->move(64, 16);

    pnlButtons = new TQMRAdvGroupBox(pnlDialog);
    pnlButtons->setBorderWidth(0);
    // The height of 49 is what alignPanels later reads; it fits a 33 pixel button with 8 pixels
    // above and below.
    pnlButtons->resize(width(), 49);

    auto makeButton = [this](const char* name, const char* caption, int result) {
        auto* b = new TQMRAdvGlowButton(pnlButtons);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(caption));
        b->setGeometry(0, 8, 72, 33);
        // With auto-default on, QDialog could let Enter press whichever button has the focus; this
        // leaves the choice to setDefaultButton.
        b->setAutoDefault(false);
        // mrNone marks a button that must not close the box, as Help does.
        if (result != mrNone)
            connect(b, &QAbstractButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    btnYes = makeButton("btnYes", "Yes", mrYes);
    btnNo = makeButton("btnNo", "No", mrNo);
    btnCancel = makeButton("btnCancel", "Cancel", mrCancel);
    btnOK = makeButton("btnOK", "OK", mrOk);
    btnHelp = makeButton("btnHelp", "Help", mrNone);
    connect(btnHelp, &QAbstractButton::clicked, this, [this] { btnHelpClick(); });

    // The order of these three is fixed: setDialogType picks them by index, 0 error, 1
    // information, 2 warning.
    ImageList1.Add(styleIcon(QStyle::SP_MessageBoxCritical));
    ImageList1.Add(styleIcon(QStyle::SP_MessageBoxInformation));
    ImageList1.Add(styleIcon(QStyle::SP_MessageBoxWarning));

    afsDialog->setStyle(tsWindows10);
    // FormCreate
    fActivated = false;
    FWide = false;
    fCurrentStyle = tsCustom;
    alignPanels();
    setButtonSet(FButtonSet);
}

TdlgAdvMessage::~TdlgAdvMessage()
{
    FImageList = nullptr; // FormDestroy: the host's images are not ours
}

void TdlgAdvMessage::setAppColor(TColor c)
{
    if (afsDialog->AppColor() != c)
        afsDialog->setAppColor(c);
}

int TdlgAdvMessage::visibleButtons() const
{
    int n = 0;
    // isHidden reports what was set on the button itself. isVisible would be false for all of them
    // until the box is on the screen, and the width is needed before that.
    for (const QWidget* b : {btnYes, btnNo, btnOK, btnCancel, btnHelp})
        if (!b->isHidden())
            ++n;
    return n;
}

// Room for the shown buttons, Help included, with 8 pixels after each and 16 for the margins. Four
// buttons 72 wide need 4 x 80 + 16 = 336, more than the minimum width of 300.
int TdlgAdvMessage::ButtonsWidth() const
{
    return visibleButtons() * (btnCancel->width() + 8) + 16;
}

void TdlgAdvMessage::alignPanels()
{
    pnlDialog->setGeometry(rect());
    const int bh = pnlButtons->height();
    pnlButtons->setGeometry(0, std::max(0, height() - bh), width(), bh);
    pnlDlgMain->setGeometry(0, 0, width(), std::max(0, height() - bh));
}

// Packs the buttons from the right edge, with hidden ones taking no room. In a panel 300 wide with
// Yes and No, No goes to 284 - 72 = 212 and Yes to 204 - 72 = 132.
void TdlgAdvMessage::layoutButtons()
{
    int x = pnlButtons->width() - 16;
    for (QWidget* b : {static_cast<QWidget*>(btnCancel), static_cast<QWidget*>(btnOK),
                       static_cast<QWidget*>(btnNo), static_cast<QWidget*>(btnYes)}) {
        if (b->isHidden())
            continue;
        b->move(x - b->width(), b->y());
        x = b->x() - 8;
    }
    if (!btnHelp->isHidden())
        btnHelp->move(16, btnHelp->y());
}

void TdlgAdvMessage::setFormWidth(int w)
{
    resize(w, height());
    // Called directly because Qt holds back resize events while a widget is hidden, and the later
    // setup steps read the panel sizes at once.
    alignPanels();
    FormResize();
}

void TdlgAdvMessage::setButtonSet(TMsgDlgButtons s)
{
    // Keeps the set as asked for; members without a button on this form, such as mbAbort, have no
    // effect on what is shown.
    FButtonSet = s;
    btnYes->setHidden(!s.contains(mbYes));
    btnNo->setHidden(!s.contains(mbNo));
    btnOK->setHidden(!s.contains(mbOK));
    btnCancel->setHidden(!s.contains(mbCancel));
    btnHelp->setHidden(!s.contains(mbHelp));
    // A box must offer a way to answer it: without any shown button, OK.
    if (visibleButtons() == 0)
        btnOK->setHidden(false);
    layoutButtons();
    setFormWidth(std::max(ButtonsWidth(), minimumWidth()));
}

// mbClose, or another value outside these four, leaves the box without a default button.
void TdlgAdvMessage::setDefaultButton(TMsgDlgBtn b)
{
    FDefaultButton = b;
    btnYes->setDefault(b == mbYes);
    btnNo->setDefault(b == mbNo);
    btnOK->setDefault(b == mbOK);
    btnCancel->setDefault(b == mbCancel);
}

void TdlgAdvMessage::setImageList(const platform::ImageList* list)
{
    FImageList = list;
    auto apply = [list](QAbstractButton* b, int index) {
        // A missing list or an empty picture clears the icon, so none stays from an earlier list.
        // The list is not owned and must outlive its use here.
        const QImage img = list ? list->Image(index) : QImage();
        b->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
    };
    apply(btnYes, 2);
    apply(btnOK, 2);
    apply(btnNo, 1);
    apply(btnCancel, 1);
    apply(btnHelp, 23);
}

void TdlgAdvMessage::setDialogType(TMsgDlgType t)
{
    FDialogType = t;
    // Confirmation and custom boxes share the warning picture.
    const int index = t == mtError ? 0 : t == mtInformation ? 1 : 2;
    QImage img(32, 32, QImage::Format_ARGB32);
    // The panel colour is painted into the picture, so this must run after the colours and theme
    // are set; a later change of colour does not reach it.
    img.fill(platform::ColorToQColor(pnlDlgMain->Color()));
    QPainter p(&img);
    p.drawImage(0, 0, ImageList1.Image(index));
    p.end();
    Image1->setPixmap(QPixmap::fromImage(img));
}

void TdlgAdvMessage::setWide(bool on)
{
    FWide = on;
    const int screenW = platform::DeviceToLogical(QRect(0, 0, platform::ScreenWidth(), 1)).width();
    const int w = on ? std::min(screenW, 750) : minimumWidth();
    // Never narrower than the buttons need.
    setFormWidth(std::max(w, ButtonsWidth()));
}

// Estimates the wrapped line count and grows the box to fit. It measures with the current font and
// width, so both must be final before the call.
void TdlgAdvMessage::setMessage(const QString& m)
{
    FMessage = m;
    const QFontMetrics fm(font());
    const int h = fm.height();
    // The height left beside six text lines. With a line height of 15 and a box of 197, rest is
    // 107: ten lines give 150 + 2 + 107 = 259, while four give 169 and the box keeps 197.
    const int rest = height() - 6 * h;
    const int w = std::max(1, pnlDlgMain->width() - Label1->x() - 16);
    // Starting at one leaves a spare line, which helps because wrapping at words can need more
    // lines than the plain width division says. At a width of 220, a line of 500 pixels counts as
    // 3, so n becomes 4.
    int n = 1;
    // The pair must come first in the pattern, or each CR LF would count as two breaks and add an
    // empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : m.split(lineBreak)) {
        if (line.isEmpty())
            ++n;
        else
            n += static_cast<int>(std::ceil(static_cast<double>(fm.horizontalAdvance(line)) / w));
    }
    QString text = m;
    if (n < 4) {
        // A short message sits lower in a four-line text area.
        text.prepend(QString(4 - n, QLatin1Char('\n')));
        n = 4;
    }
    Label1->setText(text);
    Label1->setGeometry(Label1->x(), Label1->y(), w, h * n);
    resize(width(), std::max(h * n + 2 + rest, height()));
    alignPanels();
}

void TdlgAdvMessage::FormResize()
{
    // Only the width follows the form; the label keeps the height setMessage gave it, and the
    // lines are not counted again.
    Label1->resize(std::max(0, pnlDlgMain->width() - Label1->x() - 16), Label1->height());
    layoutButtons();
}

void TdlgAdvMessage::btnHelpClick()
{
    // Uses the context copied when the box was shown, whereas F1 reads the current one. The box
    // stays open.
    if (OnHelp)
        OnHelp(fHelpButtonContext, this);
}

bool TdlgAdvMessage::FormHelp(int, int Data, bool& CallHelp)
{
    // Clearing CallHelp and returning true reports the request as handled, whether or not a
    // handler is set.
    CallHelp = false;
    if (OnHelp)
        OnHelp(Data, this);
    return true;
}

void TdlgAdvMessage::WMDpiChanged(int NewDPI, const QRect& Suggested)
{
    const int s = platform::ScreenPixelsPerInch();
    const double f = s > 0 ? static_cast<double>(NewDPI) / s : 1.0;
    // QWIDGETSIZE_MAX is Qt's mark for no limit and must stay unscaled. From 96 to 144 dpi the
    // factor is 1.5, so the minimum of 300 x 197 becomes 450 x 296.
    auto scale = [f](int c) { return c >= QWIDGETSIZE_MAX ? c : std::max(0, static_cast<int>(std::lround(f * c))); };
    setMaximumSize(scale(maximumWidth()), scale(maximumHeight()));
    setMinimumSize(scale(minimumWidth()), scale(minimumHeight()));
    // Comes after the limits, since Qt would clip the new geometry to the old ones.
    setGeometry(platform::DeviceToLogical(Suggested));
}

// QDialog sends both Escape and the title bar's close button here, so mrCancel can come back even
// when no Cancel button was offered.
void TdlgAdvMessage::reject()
{
    done(mrCancel); // closing the box gives mrCancel
}

void TdlgAdvMessage::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimising;
    // centring again would undo a move by the user.
    if (e->spontaneous())
        return;
    // Centred over the active window, else on the screen.
    QRect over = platform::DeviceToLogical(QRect(0, 0, platform::ScreenWidth(), platform::ScreenHeight()));
    if (QWidget* main = QApplication::activeWindow(); main && main != this)
        over = main->frameGeometry();
    move(over.center() - QPoint(width() / 2, height() / 2));
    fCurrentStyle = afsDialog->Style();
    fHelpButtonContext = fHelpContext;
    QCoreApplication::postEvent(this, new QEvent(kMessageActivateEvent));
}

bool TdlgAdvMessage::event(QEvent* e)
{
    if (e->type() == kMessageActivateEvent) {
        fActivated = true;
        return true;
    }
    if (e->type() == QEvent::WindowActivate)
        fActivated = true;
    return QDialog::event(e);
}

void TdlgAdvMessage::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    alignPanels();
    // Touches child widgets only, so it cannot set off another resize of the form.
    FormResize();
}

void TdlgAdvMessage::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        bool callHelp = false;
        FormHelp(HELP_CONTEXT, fHelpContext, callHelp);
        e->accept();
        return;
    }
    // QDialog handles Escape and Enter, so the other keys must reach it.
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------------
// TQMRAdvMessageDlg
// ---------------------------------------------------------------------------

TQMRAdvMessageDlg::TQMRAdvMessageDlg(QObject* owner) : QObject(owner) {}

TQMRAdvMessageDlg::~TQMRAdvMessageDlg()
{
    // A box still showing when its component goes is closed; the call that
    // shows it frees it as its modal loop ends.
    for (const QPointer<TdlgAdvMessage>& f : fOpenForms)
        if (f)
            f->done(mrCancel);
}

int TQMRAdvMessageDlg::QMRMessageDlg(const QString& ACaption, const QString& AMessage, TMsgDlgType ADialogType,
                                     TMsgDlgButtons AButtonSet, int AHelpContext, TMsgDlgBtn ADefaultButton)
{
    // Stored before the presenter is asked, so the component holds the request on either path;
    // InitDialog reads these fields.
    fCaption = ACaption;
    FMessage = AMessage;
    FHelpCtx = AHelpContext;
    FDialogType = ADialogType;
    FButtonSet = AButtonSet;
    FDefaultButton = ADefaultButton;
    if (TQMRMessagePresenter* p = CurrentQMRMessagePresenter())
        return p->Present(*this, {ACaption, AMessage, ADialogType, AButtonSet, AHelpContext, ADefaultButton});
    return ShowMessageForm();
}

int TQMRAdvMessageDlg::QMRMessageDlg(const QString& ACaption, const QString& AMessage, TMsgDlgType ADialogType,
                                     TMsgDlgButtons AButtonSet, int AHelpContext)
{
    // mbClose stands for no default here, as it matches none of the form's answer buttons.
    return QMRMessageDlg(ACaption, AMessage, ADialogType, AButtonSet, AHelpContext, mbClose);
}

int TQMRAdvMessageDlg::ShowMessageForm()
{
    // This call's own form; an outer call's form stays as it is.
    auto form = std::make_unique<TdlgAdvMessage>();
    // Undoes this call's bookkeeping on every way out. A message raised from within a shown box
    // nests: fDialog goes from A to B and back to A. Inner loops end first, so the last entry of
    // fOpenForms belongs to this call.
    struct Restore {
        QPointer<TQMRAdvMessageDlg> self;
        QPointer<TdlgAdvMessage> outer;
        ~Restore()
        {
            if (!self) // the component went while its box was showing
                return;
            self->fDialog = outer;
            self->fOpenForms.pop_back();
        }
    } restore{this, fDialog};
    fDialog = form.get();
    fOpenForms.emplace_back(form.get());
    InitDialog();
    TScreenCursorDefault cursor;
    // The component may be deleted while this runs, so nothing after it may use a member except
    // through the guarded pointer.
    return form->exec();
}

// The order matters: colours and theme come before setDialogType, which paints on the panel
// colour; the button set before setWide, which needs the buttons' width; and font and width before
// setMessage, which measures the text with them.
void TQMRAdvMessageDlg::InitDialog()
{
    TdlgAdvMessage* d = fDialog;
    if (!d)
        return;
    d->setAppColor(fAppColor);
    if (fFont)
        d->setFormFont(*fFont);
    if (fFormStyler) {
        d->DialogFormStyler()->setEnabled(true);
        d->setTheme(fFormStyler->Style());
    }
    d->setHelpContext(FHelpCtx);
    d->setHelpFile(fHelpFile);
    d->OnHelp = OnHelp;
    d->setShowHint(fShowHints);
    d->SetDialogCaption(fCaption);
    d->setButtonSet(FButtonSet);
    d->setDefaultButton(FDefaultButton);
    d->setImageList(FImageList);
    d->setDialogType(FDialogType);
    d->setWide(FWide);
    d->setMessage(FMessage);
}
