// The takeoff control window's look: the pager's caption row with the File
// button and the window buttons, the theme (frame or none, the stylers'
// colours, the border colour of the themed controls), the screen's DPI
// (size constraints on a change, image lists at creation), the main menu's
// hidden size item and Alt as the key that opens the main menu.
#include "takeoff_windows/dig_ctrl.h"

#include "foundation/base_dialog.h"
#include "foundation/widget_helpers.h"
#include "platform/core/numbers.h"
#include "platform/ui/graphics.h"
#include "platform/ui/screen.h"
#include "takeoff_model/ui/colour_dialog.h"
#include "takeoff_model/ui/fill_style_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcutEvent>
#include <QSizeGrip>
#include <QWindow>

namespace {

constexpr char kBorderColorProperty[] = "pqBorderColor";
constexpr char kComponentStyleProperty[] = "pqComponentStyle";

// These three styles keep the system's own window frame. applyFrame makes the window borderless
// for every other style.
bool IsOffice2010(TTMSStyle s) { return s == tsOffice2010Blue || s == tsOffice2010Silver || s == tsOffice2010Black; }

// The logical DPI of the screen (Qt scales by the device pixel ratio itself).
int LogicalScreenDpi()
{
    const platform::ScreenMetrics m = platform::CurrentScreenMetrics();
    // A screen of 192 pixels per inch with a device pixel ratio of 2 gives 96 here, so images are
    // not enlarged a second time on top of Qt's own scaling. Without a usable ratio the raw figure
    // is returned, which also avoids a division by zero.
    return m.DevicePixelRatio > 0 ? platform::RoundToInt(m.PixelsPerInch / m.DevicePixelRatio) : m.PixelsPerInch;
}

// The window's share of the application's events: the caption row moves
// the window, its title follows the window's, the screen is watched once
// the window has one, and Alt alone opens the main menu unless the window
// keeps it from doing so (then Alt with a letter opens no mnemonic either).
class TLookFilter : public QObject {
public:
    explicit TLookFilter(TfrmAdvDigCtrl_VB* Window) : fWindow(Window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        // The filter sees Show before the window has handled it. Queuing the call lets
        // watchScreenNow run from the event loop afterwards.
        if (watched == fWindow) {
            if (t == QEvent::WindowTitleChange)
                fWindow->atpMainCaption->setText(fWindow->windowTitle());
            else if (t == QEvent::Show)
                QMetaObject::invokeMethod(fWindow, [w = fWindow] { w->watchScreenNow(); }, Qt::QueuedConnection);
        }
        if (watched == fWindow->atpMainCaption && fWindow->Borderless()) {
            if (t == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // The window system carries out the drag from here on. There is no handle until
                // the native window has been created, and then the press is simply swallowed.
                if (QWindow* h = fWindow->windowHandle())
                    h->startSystemMove();
                return true;
            }
            if (t == QEvent::MouseButtonDblClick) {
                // Clicking the button instead of maximizing directly reuses its slot, so a double
                // click on a maximized window brings it back to normal size.
                fWindow->atpMainMaximize->click();
                return true;
            }
        }
        // Qt sends ShortcutOverride ahead of the key press, and a key that matches a shortcut may
        // never arrive as a KeyPress. Without this line Alt with such a key would still count as
        // Alt alone, and letting go of Alt would open the menu.
        if (t == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt)
            fAltAlone = false;
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
            auto* w = qobject_cast<QWidget*>(watched);
            // The filter sits on the application, so it also sees keys of other windows and the
            // same key passing through the native window object, which is no QWidget. Those go on
            // untouched.
            if (!w || w->window() != fWindow)
                return false;
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->isAutoRepeat())
                return false;
            if (t == QEvent::KeyPress) {
                // The latest press decides. For Alt down, F down, F up, Alt up, the flag goes true
                // at Alt and false at F, so the final release opens nothing.
                fAltAlone = k->key() == Qt::Key_Alt;
                if (fAltAlone && !fWindow->KeyMenuAllowed())
                    return true;
            } else if (k->key() == Qt::Key_Alt) {
                // The flag is read and cleared before any of the returns, so one press of Alt can
                // open the menu once at most.
                const bool alone = fAltAlone;
                fAltAlone = false;
                if (!fWindow->KeyMenuAllowed())
                    return true;
                if (alone) {
                    fWindow->KeyMenu();
                    return true;
                }
            }
            return false;
        }
        if (t == QEvent::Shortcut && !fWindow->KeyMenuAllowed()) {
            // The mnemonics of buttons and menus (Alt with their letter).
            auto* w = qobject_cast<QWidget*>(watched);
            // Just buttons of this window are held back, and just for a shortcut with Alt in it:
            // Alt+S aimed at a button stops here, Ctrl+S goes through.
            if (w && w->window() == fWindow && qobject_cast<QAbstractButton*>(w) &&
                (static_cast<QShortcutEvent*>(event)->key()[0].keyboardModifiers() & Qt::AltModifier))
                return true;
        }
        return false;
    }

private:
    // Not owned. The window holds this filter in fLookFilter.
    TfrmAdvDigCtrl_VB* fWindow;
    // True from a press of Alt until another key comes in or Alt is released.
    bool fAltAlone = false;
};

} // namespace

void SetThemedBorderColor(QWidget* Control, TColor Color)
{
    if (!Control)
        return;
    // A dynamic property works on any widget, so plain Qt controls can carry the colour too. It is
    // stored as uint because ThemedBorderColor reads it back with toUInt.
    Control->setProperty(kBorderColorProperty, static_cast<uint>(Color));
    if (auto* m = dynamic_cast<TMeasureBox*>(Control))
        m->setBorderColor(Color);
    // A changed dynamic property does not repaint a widget by itself.
    Control->update();
}

TColor ThemedBorderColor(const QWidget* Control)
{
    // Qt returns an invalid variant for a property that was never set. That case and a null
    // control both come out as clNone.
    const QVariant v = Control ? Control->property(kBorderColorProperty) : QVariant();
    return v.isValid() ? static_cast<TColor>(v.toUInt()) : platform::clNone;
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::buildLook()
{
    // The two file actions, apmMain, agbMainMenu, the status labels and the controls coloured in
    // afsTakeoffChange must exist by now, since they are used below without a check.
    atpMain = new QFrame(this);
    atpMain->setObjectName(QStringLiteral("atpMain"));
    auto* row = new QHBoxLayout(atpMain);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);

    asbMain = new QToolButton(atpMain);
    asbMain->setObjectName(QStringLiteral("asbMain"));
    asbMain->setText(QStringLiteral("File"));
    asbMain->setProperty("pqHelpContext", 900);
    asbMain->setAutoRaise(false);
    asbMain->setPopupMode(QToolButton::InstantPopup);
    apmFile = new QMenu(asbMain);
    apmFile->addAction(actClose);
    apmFile->addAction(actCancel);
    asbMain->setMenu(apmFile);
    row->addWidget(asbMain);

    atpMainCaption = new QLabel(windowTitle(), atpMain);
    atpMainCaption->setAlignment(Qt::AlignCenter);
    // The stretch of 1 gives the caption the spare width and pushes the buttons added after it to
    // the right edge. Their order on screen is the order of the calls below.
    row->addWidget(atpMainCaption, 1);

    auto button = [&](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(atpMain);
        b->setObjectName(QString::fromUtf8(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    atpMainHelp = button("atpMainHelp", QStringLiteral("?"), QStringLiteral("Help"));
    atpMainMinimize = button("atpMainMinimize", QStringLiteral("_"), QStringLiteral("Minimize"));
    atpMainMaximize = button("atpMainMaximize", QStringLiteral("\u25A1"), QStringLiteral("Maximize"));
    atpMainClose = button("atpMainClose", QStringLiteral("\u2715"), QStringLiteral("Close"));
    connect(atpMainHelp, &QToolButton::clicked, this, [this] { atpMainHelpClick(); });
    connect(atpMainMinimize, &QToolButton::clicked, this, [this] { showMinimized(); });
    connect(atpMainMaximize, &QToolButton::clicked, this,
            [this] { isMaximized() ? showNormal() : showMaximized(); });
    // The caption's close button: as the frame's (the close rules apply).
    connect(atpMainClose, &QToolButton::clicked, this, [this] { close(); });
    if (auto* l = qobject_cast<QVBoxLayout*>(layout()))
        l->insertWidget(0, atpMain);

    // A borderless window has no edge to pull, so the grip takes over resizing. applyFrame hides
    // it again when the system frame is back.
    fSizeGrip = new QSizeGrip(sbDigitizer[0]->parentWidget());
    sbDigitizer[0]->parentWidget()->layout()->addWidget(fSizeGrip);

    mnuSize1200X900 = new QAction(QStringLiteral("1200 X 900"), this);
    mnuSize1200X900->setVisible(false);
    apmMain->addAction(mnuSize1200X900);
    connect(mnuSize1200X900, &QAction::triggered, this, [this] { mnuSize1200X900Click(); });
    // aboutToShow comes before the menu is laid out, so the hidden item can still appear in this
    // very opening. The keyboard is asked directly, so the answer does not depend on the last
    // event Qt processed.
    connect(apmMain, &QMenu::aboutToShow, this,
            [this] { MainMenuShiftPopup(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); });

    // The images were drawn for 96 DPI.
    const int dpi = LogicalScreenDpi();
    for (platform::ImageList* list : {&ImageList1, &ilButtons, &ilStyles})
        ScaleImageListToDPI(*list, 96, dpi, false);

    afsTakeoff = new TAdvFormStyler(this);
    afsTakeoff->setObjectName(QStringLiteral("afsTakeoff"));
    afsTakeoff->OnChange = [this](TObject*) {
        if (fDestroying)
            return;
        afsTakeoffAppliedStyle();
        afsTakeoffChange();
    };

    fLookFilter = std::make_unique<TLookFilter>(this);
    // An application-wide filter catches Alt whichever child has the focus, and the mouse on the
    // caption label, without a filter on each widget.
    qApp->installEventFilter(fLookFilter.get());

    // The starting style is applied by hand, frame first and colours after, in the order setTheme
    // follows later.
    applyFrame(afsTakeoff->Style());
    afsTakeoffAppliedStyle();
    afsTakeoffChange();
}

// ---------------------------------------------------------------------------
// Theme
// ---------------------------------------------------------------------------

TTMSStyle TfrmAdvDigCtrl_VB::Theme() const { return afsTakeoff->Style(); }

void TfrmAdvDigCtrl_VB::setTheme(TTMSStyle Value)
{
    if (Value == afsTakeoff->Style())
        return;
    // The frame is changed while the styler still holds the old style, hence the Value argument.
    // The colours are left to the OnChange handler set in buildLook.
    applyFrame(Value);
    afsTakeoff->setStyle(Value);
}

void TfrmAdvDigCtrl_VB::applyFrame(TTMSStyle Style)
{
    fBorderless = !IsOffice2010(Style);
    // The caption, three of the window buttons and the grip stand in for the system frame, so they
    // show only without one. The File and Help buttons stay visible either way.
    atpMainCaption->setVisible(fBorderless);
    atpMainMinimize->setVisible(fBorderless);
    atpMainMaximize->setVisible(fBorderless);
    atpMainClose->setVisible(fBorderless);
    fSizeGrip->setVisible(fBorderless);
    if (!isWindow())
        return;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, fBorderless);
    // Setting the flags hides the window and rebuilds its native side, so a change between two
    // styles with the same kind of frame stops here.
    if (flags == windowFlags())
        return;
    // A new frame re-creates the native window, which hides it.
    const bool shown = isVisible();
    // Taken before setWindowFlags, and put back before show, so the window reappears where it was.
    const QRect at = geometry();
    setWindowFlags(flags);
    if (shown) {
        setGeometry(at);
        show();
    }
}

void TfrmAdvDigCtrl_VB::afsTakeoffAppliedStyle()
{
    const TTMSStyle s = afsTakeoff->Style();
    // The menu styler.
    fMenuSelectedTextColor =
        (s == tsWindows8 || s == tsWindows10 || s == tsOffice2019White) ? platform::clWindowText : platform::clNone;
    QPalette menuPalette = apmMain->palette();
    // The palette comes from the menu itself and still has the previous style's colour in it. The
    // else branch therefore writes the application's colour back instead of leaving the role
    // alone.
    if (fMenuSelectedTextColor != platform::clNone)
        menuPalette.setColor(QPalette::HighlightedText, platform::ColorToQColor(fMenuSelectedTextColor));
    else
        menuPalette.setColor(QPalette::HighlightedText, QApplication::palette().color(QPalette::HighlightedText));
    apmMain->setPalette(menuPalette);
    // The toolbar styler: the File button's colours (normal, hot, down, disabled).
    const bool office2013 = s == tsOffice2013White || s == tsOffice2013LightGray || s == tsOffice2013Gray;
    fFileButtonColor = office2013 ? 4616993 : 13005312;
    QPalette filePalette = asbMain->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        filePalette.setColor(g, QPalette::Button, platform::ColorToQColor(fFileButtonColor));
    filePalette.setColor(QPalette::ButtonText, Qt::white);
    asbMain->setPalette(filePalette);
    asbMain->setAutoFillBackground(true);
}

void TfrmAdvDigCtrl_VB::afsTakeoffChange()
{
    if (fDestroying)
        return;
    fTabStartMargin = 100;
    // With the margin of 100 the File button is at least 92 wide.
    asbMain->setMinimumWidth(fTabStartMargin - 8);
    const TColor border = StyleBorderColor(afsTakeoff->Style());
    for (QWidget* w : std::initializer_list<QWidget*>{edtCount, edtLength, edtArea, cmbStyle, ColorBox1,
                                                      FillStyleDisplay1, cmbPointStyle, cmbLineStyle, cmbRounding})
        SetThemedBorderColor(w, border);
    agbMainMenu->setProperty(kComponentStyleProperty, static_cast<int>(afsTakeoff->Style()));
}

// ---------------------------------------------------------------------------
// Screen DPI
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::watchScreenNow()
{
    QWindow* h = windowHandle();
    // Without a native window nothing is marked as done, so the next Show tries again. Once
    // connected, later calls do nothing.
    if (fScreenWatched || !h)
        return;
    fScreenWatched = true;
    auto watch = [this](QScreen* s) {
        if (s)
            connect(s, &QScreen::logicalDotsPerInchChanged, this, [this] { screenDpiMaybeChanged(); });
    };
    watch(h->screen());
    connect(h, &QWindow::screenChanged, this, [this, watch](QScreen* s) {
        watch(s);
        screenDpiMaybeChanged();
    });
}

void TfrmAdvDigCtrl_VB::screenDpiMaybeChanged()
{
    const int dpi = platform::ScreenPixelsPerInch();
    // Moving to a screen with the same DPI ends here. The geometry is turned into device pixels
    // because WMDpiChanged expects them and converts back.
    if (dpi != FCurrentDPI)
        WMDpiChanged(dpi, platform::LogicalToDevice(geometry()));
}

void TfrmAdvDigCtrl_VB::WMDpiChanged(int NewDPI, const QRect& Suggested)
{
    if (NewDPI <= 0 || FCurrentDPI <= 0)
        return;
    const double ratio = static_cast<double>(NewDPI) / FCurrentDPI;
    // QWIDGETSIZE_MAX is Qt's sign for no limit and must stay as it is; scaled down, it would
    // become a real limit. From 96 to 144 DPI the ratio is 1.5, so a minimum width of 400 becomes
    // 600.
    auto scaled = [ratio](int c) { return c >= QWIDGETSIZE_MAX ? c : platform::RoundToInt(ratio * c); };
    const QSize minS = minimumSize();
    const QSize maxS = maximumSize();
    setMinimumSize(scaled(minS.width()), scaled(minS.height()));
    setMaximumSize(scaled(maxS.width()), scaled(maxS.height()));
    // The limits are set first, since Qt fits a new geometry into the limits in force at that
    // moment.
    setGeometry(platform::DeviceToLogical(Suggested));
    // The next change is scaled from this value, so it must move together with the sizes.
    FCurrentDPI = NewDPI;
}

// ---------------------------------------------------------------------------
// Main menu
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::MainMenuShiftPopup(bool Shift) { mnuSize1200X900->setVisible(Shift); }

void TfrmAdvDigCtrl_VB::mnuSize1200X900Click() { resize(1200, 900); }

void TfrmAdvDigCtrl_VB::KeyMenu()
{
    if (!agbMainMenu->isVisible())
        return;
    // popup returns at once, unlike exec, so the key event that led here can finish. The menu
    // opens at the button's lower left corner.
    apmMain->popup(agbMainMenu->mapToGlobal(QPoint(0, agbMainMenu->height())));
}
