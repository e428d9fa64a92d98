/*
 * Builds the base modal dialogs and the component that fills one with settings and runs it. A run
 * goes from Execute_Int through InitDialog to ShowModal. The show event restores the stored
 * position, and the first activation, which arrives once the event loop runs, places the window.
 * Buttons, Escape and the close box all end in done, which asks whether closing is allowed, saves
 * the position and then hides the form. Messages travel the other way: the form raises
 * OnMessageEvent, and the component passes it on to its own handler.
 */
#include "foundation/base_dialog.h"

#include "foundation/widget_helpers.h"
#include "platform/core/numbers.h"
#include "platform/ui/help.h"
#include "platform/ui/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcDialog, "planquill.dialogs")

// Posted to a form when it is shown, so that it counts as activated once its
// event loop runs even where the window system sends no activation.
const QEvent::Type kActivateEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

QImage glyph(bool ok)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it must be cleared before the antialiased
    // strokes are blended onto it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (ok) {
        p.setPen(QPen(QColor(0x2E, 0x8B, 0x22), 2.5));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else {
        p.setPen(QPen(QColor(0xC4, 0x1E, 0x1E), 2.5));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    return img;
}

// The icon is a copy of the list's image, so later changes to the list don't reach the button. A
// null image clears the icon.
void setIconFromList(QAbstractButton* b, const platform::ImageList& list, int index)
{
    const QImage img = list.Image(index);
    b->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
}

// Saves or restores the position without letting a settings error escape
// into the event loop: a dialog that cannot keep its position still works.
template <class Fn> void guardedSaver(const char* what, Fn fn)
{
    // When fn throws, the rest of it is skipped, so a flag it sets as its last step stays unset
    // after a failure.
    try {
        fn();
    } catch (const Exception& e) {
        qCWarning(lcDialog) << what << "failed:" << e.Message();
    } catch (const std::exception& e) {
        qCWarning(lcDialog) << what << "failed:" << e.what();
    }
}

} // namespace

// The bounding box of all screens in device pixels. A primary of 1920 x 1080 at the origin with an
// unscaled 1280 x 1024 screen directly to its left gives left -1280 and width 3200. With screens
// of unequal size the box also covers areas that no screen shows.
QRect DesktopDeviceRect()
{
    QRect r(0, 0, platform::ScreenWidth(), platform::ScreenHeight());
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary)
            r |= platform::LogicalToDevice(s->geometry());
    return r;
}

// ---------------------------------------------------------------------------

TScreenCursorDefault::TScreenCursorDefault()
{
    // The top override cursor is replaced, not pushed, so the depth of Qt's cursor stack stays as
    // the caller left it. Without an override nothing is saved and the destructor does nothing.
    if (const QCursor* c = QGuiApplication::overrideCursor()) {
        fSaved = *c;
        QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    }
}

TScreenCursorDefault::~TScreenCursorDefault()
{
    if (!fSaved)
        return;
    // If the override was removed in the meantime there is nothing to change, so the saved cursor
    // is pushed as a new one.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(*fSaved);
    else
        QGuiApplication::setOverrideCursor(*fSaved);
}

// ---------------------------------------------------------------------------

TAdvFormStyler::TAdvFormStyler(QWidget* form) : QObject(form), fForm(form) {}

// Restyles the controls before raising OnChange, so a handler finds them in the new style. It does
// so even when the style is unchanged.
void TAdvFormStyler::setStyle(TTMSStyle AStyle)
{
    fStyle = AStyle;
    ApplyStyle();
    if (OnChange)
        OnChange(this);
}

// Walks the form's descendants at all depths as they exist now; a control created later gets the
// style only on the next call. While the styler is disabled, the style is stored but not applied.
void TAdvFormStyler::ApplyStyle()
{
    if (!fEnabled || !fForm)
        return;
    for (QWidget* w : fForm->findChildren<QWidget*>()) {
        if (auto* b = dynamic_cast<TQMRAdvGlowButton*>(w))
            b->SetComponentStyle(fStyle);
        else if (auto* g = dynamic_cast<TQMRAdvGroupBox*>(w))
            g->SetComponentStyle(fStyle);
        else if (auto* l = dynamic_cast<TQMRAdvLabel*>(w))
            l->SetComponentStyle(fStyle);
        else if (auto* c = dynamic_cast<TQMRAdvComboBox*>(w))
            c->SetComponentStyle(fStyle);
        else if (auto* sc = dynamic_cast<TQMRAdvStyleComboBox*>(w))
            sc->SetComponentStyle(fStyle);
        else if (auto* e = dynamic_cast<TQMRAdvEdit*>(w))
            e->SetComponentStyle(fStyle);
        else if (auto* sp = dynamic_cast<TQMRAdvSpinEdit*>(w))
            sp->SetComponentStyle(fStyle);
        else if (auto* cb = dynamic_cast<TQMRAdvOfficeCheckBox*>(w))
            cb->SetComponentStyle(fStyle);
        else if (auto* rb = dynamic_cast<TQMRAdvOfficeRadioButton*>(w))
            rb->SetComponentStyle(fStyle);
    }
}

// ---------------------------------------------------------------------------
// TdlgAdvBaseNP
// ---------------------------------------------------------------------------

TdlgAdvBaseNP::TdlgAdvBaseNP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAdvBaseNP"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(platform::FontToQFont(fFont));
    resize(265, 218);

    afsDialog = new TAdvFormStyler(this);

    pnlDialog = new QFrame(this);
    pnlDialog->setObjectName(QStringLiteral("pnlDialog"));
    pnlDialog->setAutoFillBackground(true);
    QPalette pal = pnlDialog->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pnlDialog->setPalette(pal);

    pnlDlgMain = new TQMRAdvGroupBox(pnlDialog);
    pnlDlgMain->setObjectName(QStringLiteral("pnlDlgMain"));
    pnlDlgMain->setBorderWidth(0);
    pnlDlgMain->setBorderColor(0xE4E3E2);

    ilBase.Add(glyph(true));
    ilBase.Add(glyph(false));

    btnOK = new TQMRAdvGlowButton(pnlDlgMain);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setText(QStringLiteral("OK"));
    btnOK->setGeometry(175, 48, 72, 33);
    // With autoDefault off, a focused OK button doesn't take over the Enter key from the default
    // button.
    btnOK->setAutoDefault(false);
    setButtonModalResult(btnOK, mrOk);

    btnCancel = new TQMRAdvGlowButton(pnlDlgMain);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("Cancel"));
    btnCancel->setGeometry(175, 87, 72, 33);
    btnCancel->setAutoDefault(false);
    btnCancel->setDefault(true); // Enter presses Cancel
    setButtonModalResult(btnCancel, mrCancel);

    PosSaver = new TFormPosSaver(this);
    PosSaver->setHookShowClose(false); // the form drives Restore and Save itself
    PosSaver->setRegRootKey(_CLASSES_ROOT);
    PosSaver->setDefaultCenter(true);
    PosSaver->Saving = [this](TObject* Sender) { PosSaverSaving(Sender); };
    PosSaver->Restoring = [this](TObject* Sender) { PosSaverRestoring(Sender); };

    apsDialog = new platform::PanelStyler(this);
    apsDialog->SetComponentStyle(tsWindows10);
    // Must follow the creation of the panels and buttons, because setting the style reaches only
    // existing controls.
    afsDialog->setStyle(tsWindows10);

    // FormCreate
    fActivated = false;
    fWin8Style = false;
    fCurrentStyle = tsCustom;
    PosSaver->setRegKey(QString());
    // With the registry off, storeNamed goes by the ini name. InitDialog chooses the real store
    // before the form is shown.
    PosSaver->setUseRegistry(false);
    // Scaling comes before the icons are set, since the buttons take copies of the images.
    ScaleImageListToDPI(ilBase, 96, -1, false);
    setIconFromList(btnOK, ilBase, 0);
    setIconFromList(btnCancel, ilBase, 1);
    // From this constructor the base version runs, even for a derived form, so a form that adds
    // panels has to align again in its own constructor.
    AlignPanels();
}

TdlgAdvBaseNP::~TdlgAdvBaseNP() = default;

void TdlgAdvBaseNP::setAppColor(TColor c)
{
    if (afsDialog->AppColor() == c)
        return;
    afsDialog->setAppColor(c);
}

void TdlgAdvBaseNP::setTheme(TTMSStyle AStyle)
{
    afsDialog->setStyle(AStyle);
}

void TdlgAdvBaseNP::SetINIFile(const QString& Value)
{
    PosSaver->setIniName(Value);
}

void TdlgAdvBaseNP::SetRegKey(const QString& Value)
{
    PosSaver->setRegKey(Value);
}

void TdlgAdvBaseNP::SetUseINI(bool Value)
{
    PosSaver->setUseRegistry(!Value);
}

void TdlgAdvBaseNP::SetINISection(const QString& Value)
{
    PosSaver->setIniSection(Value);
}

void TdlgAdvBaseNP::setFormFont(const TFont& f)
{
    fFont = f;
    setFont(platform::FontToQFont(f));
}

void TdlgAdvBaseNP::SetDialogCaption(const QString& ACaption)
{
    setWindowTitle(ACaption);
}

// InitDialog points OnMessageEvent at the component's ForwardMessage, so the answer comes from
// whoever handles the component's event.
int TdlgAdvBaseNP::DoMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType AType,
                             TMsgDlgButtons AButtons, int AHelpContext, TMsgDlgBtn ADefaultButton)
{
    return QMRRaiseMessageEvent(OnMessageEvent, ACaption, AMessage, AType, AButtons, AHelpContext, ADefaultButton,
                                this);
}

// Blocks until done hides the form and returns the result given there. A form that is already
// visible is refused with an exception.
int TdlgAdvBaseNP::ShowModal()
{
    if (isVisible())
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    return exec();
}

// A visible form closes through done, so the close query can still refuse and the position is
// saved. A hidden form only stores the value.
void TdlgAdvBaseNP::setModalResult(int r)
{
    if (isVisible())
        done(r);
    else
        setResult(r);
}

void TdlgAdvBaseNP::setButtonModalResult(QAbstractButton* button, int r)
{
    connect(button, &QAbstractButton::clicked, this, [this, r] { setModalResult(r); });
}

// Guards both the restore on show and the save on close, so neither touches the saver without a
// named store.
bool TdlgAdvBaseNP::storeNamed() const
{
    // Without a file or key the saver has nowhere to keep the position.
    return PosSaver->Enabled() && (PosSaver->UseRegistry() ? !PosSaver->RegKey().isEmpty()
                                                           : !PosSaver->IniName().isEmpty());
}

// CallHelp tells the caller whether it still has to open the help; the return value tells whether
// there is help at all. No help file gives false and false, a nonzero context true and true.
// Context 0 is shown here, so CallHelp is cleared to keep the help from opening twice.
bool TdlgAdvBaseNP::FormHelp(int, int Data, bool& CallHelp)
{
    if (fHelpFile.isEmpty()) {
        CallHelp = false;
        return false;
    }
    if (Data != 0) {
        CallHelp = true;
        return true;
    }
    // Context 0 opens the help file's contents page.
    platform::ShowHelpContext(fHelpFile, 0);
    CallHelp = false;
    return true;
}

// Scales the size limits by the new DPI over the screen's: 144 over 96 gives 1.5, so a minimum
// width of 200 becomes 300. A limit of QWIDGETSIZE_MAX means unlimited in Qt and is left alone.
// The geometry comes last, because the old limits would clamp the suggested size.
void TdlgAdvBaseNP::WMDpiChanged(int NewDPI, const QRect& Suggested)
{
    const int s = platform::ScreenPixelsPerInch();
    const double f = s > 0 ? static_cast<double>(NewDPI) / s : 1.0;
    auto scale = [f](int c) { return c >= QWIDGETSIZE_MAX ? c : std::max(0, platform::RoundToInt(f * c)); };
    setMaximumSize(scale(maximumWidth()), scale(maximumHeight()));
    setMinimumSize(scale(minimumWidth()), scale(minimumHeight()));
    setGeometry(platform::DeviceToLogical(Suggested));
}

void TdlgAdvBaseNP::FormShow()
{
    fCurrentStyle = afsDialog->Style();
}

// Only the first activation places the window, and only after a successful restore. Later
// activations leave it where the user has moved it.
void TdlgAdvBaseNP::FormActivate()
{
    if (!fActivated && fRestored && PosSaver->UsePlacement() && PosSaver->Enabled())
        PosSaver->PlaceWindow();
    fActivated = true;
}

void TdlgAdvBaseNP::FormCloseQuery(bool& CanClose)
{
    CanClose = true;
}

void TdlgAdvBaseNP::PosSaverSaving(TObject*)
{
    PosSaver->saveBool(QStringLiteral("Height Adjusted"), true);
    PosSaver->saveInteger(QStringLiteral("Last Screen Pixels per Inch"), platform::ScreenPixelsPerInch());
}

// Gives a fixed-size dialog its default size at the current resolution instead of the stored one.
// A default of 400 x 300 at 96 pixels per inch becomes 500 x 375 on a 120 screen. The stored
// corner is kept as far as the desktop allows.
void TdlgAdvBaseNP::PosSaverRestoring(TObject*)
{
    const int ppi = PosSaver->PixelsPerInch() > 0 ? PosSaver->PixelsPerInch() : 96;
    const double r = static_cast<double>(platform::ScreenPixelsPerInch()) / ppi;
    const int W = platform::RoundToInt(PosSaver->DefaultWidth() * r);
    const int H = platform::RoundToInt(PosSaver->DefaultHeight() * r);
    const TPlacementRect rect = PosSaver->WindowPlacement().rcNormalPosition;
    // Nothing to correct when no default size is known or the stored size already matches.
    if (W <= 0 || H <= 0 || (rect.Width() == W && rect.Height() == H))
        return;
    if (fBorderStyle != bsDialog)
        return; // resizable forms keep their stored size

    // The default size, moved onto the desktop in each direction.
    const QRect d = DesktopDeviceRect();
    // The right and bottom edges are exclusive, left plus width, unlike QRect::right(), which is
    // one less. This keeps right minus left equal to the width.
    const int dl = d.left(), dt = d.top(), dr = d.left() + d.width(), db = d.top() + d.height();
    int left = rect.Left, right = rect.Left + W;
    // With a desktop from 0 to 1920 and W 500, a stored left of 1700 would end at 2200, so the
    // form moves to 1420..1920. With W 2000 and left 100 it becomes 0..1920: a form wider than the
    // desktop is cut to fit.
    if (left < dl) {
        left = dl;
        right = std::min(left + W, dr);
    } else if (right > dr) {
        right = dr;
        left = std::max(dr - W, dl);
    }
    int top = rect.Top, bottom = rect.Top + H;
    if (top < dt) {
        top = dt;
        bottom = std::min(top + H, db);
    } else if (bottom > db) {
        bottom = db;
        top = std::max(db - H, dt);
    }
    PosSaver->SetWindowPosition(QPoint(left, top));
    // The size is taken from the clamped edges, so a cut made above carries over.
    PosSaver->setWindowSize(QSize(right - left, bottom - top));
}

void TdlgAdvBaseNP::AlignPanels()
{
    pnlDialog->setGeometry(rect());
    pnlDlgMain->setGeometry(pnlDialog->rect());
}

void TdlgAdvBaseNP::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window
    // returns, and must not restore the position again.
    if (e->spontaneous())
        return;
    // Done once in the form's life. The default size has to be set before Loaded is called.
    if (!fSaverLoaded) {
        fSaverLoaded = true;
        // A form whose design gives no default size keeps the size it has.
        if (PosSaver->DefaultWidth() <= 0 || PosSaver->DefaultHeight() <= 0) {
            PosSaver->setDefaultWidth(width());
            PosSaver->setDefaultHeight(height());
        }
        PosSaver->Loaded();
    }
    // Cleared on each show, so a skipped or failed restore doesn't let FormActivate place the
    // window from an earlier one.
    fRestored = false;
    if (storeNamed())
        guardedSaver("restoring the dialog position", [this] {
            PosSaver->Restore();
            fRestored = true;
        });
    FormShow();
    fActivatedSinceShow = false;
    // The event queue takes ownership of the event, which must therefore be on the heap. It is
    // delivered after this handler returns, when the restore is complete.
    QCoreApplication::postEvent(this, new QEvent(kActivateEvent));
}

bool TdlgAdvBaseNP::event(QEvent* e)
{
    if (e->type() == kActivateEvent) {
        // Does nothing if a real activation came first or the form was hidden again before the
        // event arrived.
        if (!fActivatedSinceShow && isVisible())
            runActivation();
        return true;
    }
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        runActivation();
    return handled;
}

// The flag is set first, so the posted event stays without effect even if FormActivate runs an
// event loop of its own.
void TdlgAdvBaseNP::runActivation()
{
    fActivatedSinceShow = true;
    FormActivate();
}

void TdlgAdvBaseNP::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    AlignPanels();
}

void TdlgAdvBaseNP::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        // Starts true, so the help opens below unless FormHelp clears it, as it does for an empty
        // help file or context 0.
        bool callHelp = true;
        const int context = fHelpContext;
        FormHelp(HELP_CONTEXT, context, callHelp);
        if (callHelp)
            platform::ShowHelpContext(fHelpFile, context);
        e->accept();
        return;
    }
    // QDialog handles Enter for the default button and Escape, which leads to reject.
    QDialog::keyPressEvent(e);
}

// The common end of every close. A refusal returns early, leaving the form open and its modal loop
// running. The position is saved while the form is still visible, before QDialog::done hides it. A
// form that isn't visible skips both the query and the save.
void TdlgAdvBaseNP::done(int r)
{
    if (isVisible()) {
        bool canClose = true;
        FormCloseQuery(canClose);
        if (!canClose)
            return;
        if (storeNamed())
            guardedSaver("saving the dialog position", [this] { PosSaver->Save(); });
    }
    QDialog::done(r);
}

// QDialog calls this for Escape and the close box; passing mrCancel makes both give the same
// result as the Cancel button.
void TdlgAdvBaseNP::reject()
{
    done(mrCancel);
}

// ---------------------------------------------------------------------------
// TdlgAdvBasePanelNP
// ---------------------------------------------------------------------------

TdlgAdvBasePanelNP::TdlgAdvBasePanelNP(QWidget* parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvBasePanelNP"));
    pnlButtons = new TQMRAdvGroupBox(pnlDialog);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setBorderWidth(0);
    pnlButtons->resize(88, pnlDialog->height());
    pnlButtons->OnResize = [this](TObject*) { pnlButtonsResize(); };

    // The buttons move from the main panel to the button panel and keep their click connections.
    // Changing the parent can leave a widget hidden, so both are shown again explicitly.
    btnOK->setParent(pnlButtons);
    btnCancel->setParent(pnlButtons);
    btnOK->show();
    btnCancel->show();
    setTabOrder(btnOK, btnCancel);
    resize(275, 202);
    // Qt delays the resize event of a hidden widget until it is shown, so the layout is done
    // directly here.
    AlignPanels();
    ArrangeButtons();
}

// Sets only the panel's thickness, 49 high at the bottom or 88 wide at the side; AlignPanels then
// stretches the other dimension along the form.
void TdlgAdvBasePanelNP::setButtonPanelAlign(TButtonPanelAlign a)
{
    fButtonAlign = a;
    if (a == alBottom)
        pnlButtons->resize(pnlButtons->width(), 49);
    else
        pnlButtons->resize(88, pnlButtons->height());
    AlignPanels();
    ArrangeButtons();
}

void TdlgAdvBasePanelNP::pnlButtonsResize()
{
    ArrangeButtons();
}

// The sums take both buttons to be equal in size. For 72 x 33 buttons, a bottom panel 275 wide and
// 49 high puts Cancel at 195 and OK at 115, both 8 from the top. A side panel 88 wide puts both at
// left 8, with OK at 8 and Cancel at 49 from the top.
void TdlgAdvBasePanelNP::ArrangeButtons()
{
    const int pw = pnlButtons->width();
    if (fButtonAlign == alBottom) {
        const int top = (pnlButtons->height() - btnOK->height()) / 2;
        const int cancelLeft = pw - btnOK->width() - 8;
        btnCancel->move(cancelLeft, top);
        btnOK->move(cancelLeft - btnCancel->width() - 8, top);
    } else {
        const int left = (pw - btnOK->width()) / 2;
        btnOK->move(left, 8);
        btnCancel->move(left, 8 + btnOK->height() + 8);
    }
}

void TdlgAdvBasePanelNP::AlignPanels()
{
    if (!pnlButtons) { // during the base constructor
        TdlgAdvBaseNP::AlignPanels();
        return;
    }
    pnlDialog->setGeometry(rect());
    QRect inner = pnlDialog->rect();
    // Asks isHidden because a panel in a form not yet shown isn't visible but still needs its
    // space. Once hidden explicitly, it leaves the whole area to the main panel.
    if (!pnlButtons->isHidden()) {
        if (fButtonAlign == alBottom) {
            const int h = pnlButtons->height();
            pnlButtons->setGeometry(0, inner.height() - h, inner.width(), h);
            inner.setHeight(std::max(0, inner.height() - h));
        } else {
            // The panel keeps its width and the main panel gets the rest: a form 275 wide with an
            // 88 panel leaves 187. The rest is held at 0 when the form is narrower than the panel.
            const int w = pnlButtons->width();
            pnlButtons->setGeometry(inner.width() - w, 0, w, inner.height());
            inner.setWidth(std::max(0, inner.width() - w));
        }
    }
    pnlDlgMain->setGeometry(inner);
}

// ---------------------------------------------------------------------------
// TQMRAdvBaseDlgNP
// ---------------------------------------------------------------------------

TQMRAdvBaseDlgNP::TQMRAdvBaseDlgNP(QObject* owner) : QObject(owner) {}

TQMRAdvBaseDlgNP::~TQMRAdvBaseDlgNP() = default;

// Runs before each show, so changes to the component's settings count from the next run. Without a
// form it does nothing.
void TQMRAdvBaseDlgNP::InitDialog()
{
    if (!fDialog)
        return;
    TdlgAdvBaseNP* d = fDialog.get();
    d->setHelpContext(fHelpCtx);
    d->setHelpFile(fHelpFile);
    d->SetINIFile(GetINIFile());
    d->setAppColor(fAppColor);
    d->SetINISection(GetINISection());
    d->SetRegKey(GetRegKey());
    d->setShowHint(fShowHints);
    d->SetUseINI(!GetUseRegistry());
    // An empty caption leaves the form's own caption in place.
    if (!fCaption.isEmpty())
        d->SetDialogCaption(fCaption);
    // The handler looks up the component's own OnMessageEvent when a message is raised, so one
    // assigned later still applies. It captures the component, which must exist as long as the
    // form can raise messages.
    d->OnMessageEvent = [this](const QString& ACaption, const QString& AMessage, TMsgDlgType AType,
                               TMsgDlgButtons AButtons, int AHelpContext, TMsgDlgBtn ADefaultButton, int& AResult,
                               TObject*) {
        ForwardMessage(ACaption, AMessage, AType, AButtons, AHelpContext, ADefaultButton, AResult);
    };
    if (fFont)
        d->setFormFont(*fFont);
    if (fFormStyler) {
        // Enabled first, because a disabled styler would store the theme without applying it to
        // the controls.
        d->DialogFormStyler()->setEnabled(true);
        d->setTheme(fFormStyler->Style());
    }
}

// Without a form the caller gets mrCancel, as if the user had cancelled. The arrow cursor lasts
// until ShowModal has returned, and then the caller's override cursor comes back.
int TQMRAdvBaseDlgNP::Execute_Int()
{
    if (!fDialog)
        return mrCancel;
    InitDialog();
    TScreenCursorDefault cursor;
    return fDialog->ShowModal();
}

// Every result other than mrOk counts as false; a caller that must tell them apart needs
// Execute_Int.
bool TQMRAdvBaseDlgNP::Execute()
{
    return Execute_Int() == mrOk;
}

void TQMRAdvBaseDlgNP::ForwardMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType AType,
                                      TMsgDlgButtons AButtons, int AHelpContext, TMsgDlgBtn ADefaultButton,
                                      int& AResult)
{
    // The component is passed as the sender in place of the form, and the answer goes back to the
    // form through AResult.
    AResult = QMRRaiseMessageEvent(OnMessageEvent, ACaption, AMessage, AType, AButtons, AHelpContext, ADefaultButton,
                                   this);
}
