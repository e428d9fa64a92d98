/*
 * Stores an owner's settings, and a form's position and state, in an INI file or under a registry
 * key. OpenFiles picks the backend, and the save, restore and erase methods use whichever of fIni
 * and fRegistry is set, throwing when neither is. Save and Restore run the owner's handler while
 * the store is open and close it if they opened it. The form saver writes its rectangle and state
 * before that handler runs and reads them back, scaled for the screen, before the restoring one.
 * After Loaded has hooked the form, its Show event triggers Restore, and its Close event or a
 * dialog's finish triggers Save.
 */
#include "foundation/qmr_saver.h"

#include "platform/core/numbers.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry.h"
#include "platform/ui/screen.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcSaver, "planquill.settings.saver")

const QString kOutsideSaving = QStringLiteral("Trying to save outside Saving Event");
const QString kOutsideRestoring = QStringLiteral("Trying to save outside Restoring Event");

// A function-local static exists from the first call on, whatever the start-up order. The QPointer
// turns null when the form is destroyed, and Loaded then centres on the screen instead.
QPointer<QWidget>& applicationMainForm()
{
    static QPointer<QWidget> form;
    return form;
}

} // namespace

// ---------------------------------------------------------------------------
// TQMRSaver
// ---------------------------------------------------------------------------

TQMRSaver::TQMRSaver(QObject* owner) : QObject(owner) {}

TQMRSaver::~TQMRSaver() = default;

// While an INI file is open the change takes effect at once, so one handler can spread its values
// over several sections. An empty name goes back to the owner's object name.
void TQMRSaver::setIniSection(const QString& section)
{
    FIniSection = section;
    if (fIni)
        fSection = section.isEmpty() ? ownerName() : section;
}

// The handle is found by adding the enumerator's value to the first root constant, so the order of
// TPosSaverHKEY must match the order of the platform's root keys. Reordering the enumerators would
// silently select another hive.
void TQMRSaver::setRegRootKey(TPosSaverHKEY root)
{
    F_RegRootKey = root;
    FRegRootKey = platform::HKEY_CLASSES_ROOT + static_cast<std::uint32_t>(root);
}

std::uint32_t TQMRSaver::RegRootKeyHandle() const
{
    // A saver switched to the registry in code without a root uses the
    // current user's hive rather than failing on an invalid root.
    return FRegRootKey != 0 ? FRegRootKey : platform::HKEY_CURRENT_USER;
}

// Serves as the default INI section and as the prefix of error texts, so the parent needs its
// object name before the store is opened. Without a parent the result is empty.
QString TQMRSaver::ownerName() const
{
    return parent() ? parent()->objectName() : QString();
}

bool TQMRSaver::IsOpen() const
{
    return fIni || fRegistry;
}

// Returns true only when this very call opened the store. Callers hand that result to closeFiles,
// so a Save or Restore run inside another one leaves the outer store open.
bool TQMRSaver::OpenFiles()
{
    if (IsOpen())
        return false;
    if (FUseRegistry) {
        if (FRegKey.isEmpty())
            throw ePosSaverException(ownerName() + QStringLiteral(" - Registry key not assigned."));
        // The registry object is built in a local and moved to fRegistry last. If CreateKey
        // throws, the object is released and IsOpen still answers false.
        auto reg = std::make_unique<platform::Registry>();
        reg->setRootKey(RegRootKeyHandle());
        reg->CreateKey(FRegKey); // raises the registry's own error when refused
        // A key that cannot be opened for writing leaves the store without a
        // current key: writes then fail (logged) and reads give the defaults.
        if (!reg->OpenKey(FRegKey, false))
            qCWarning(lcSaver) << "registry key" << FRegKey << "could not be opened";
        fRegistry = std::move(reg);
    } else {
        if (FIniName.isEmpty())
            throw ePosSaverException(ownerName() + QStringLiteral(" - INI file not assigned."));
        // Creates the folder and an empty file when there is none. The results are not checked
        // here; the IniFile is constructed either way.
        if (!QFileInfo::exists(FIniName)) {
            QDir().mkpath(QFileInfo(FIniName).absolutePath());
            QFile f(FIniName);
            if (f.open(QIODevice::WriteOnly))
                f.close();
        }
        fIni = std::make_unique<platform::IniFile>(FIniName);
        // The section is worked out at opening time. A later change of the owner's object name is
        // not picked up until the next opening or a call of setIniSection.
        fSection = FIniSection.isEmpty() ? ownerName() : FIniSection;
    }
    return true;
}

// bFree is the result of the matching OpenFiles. False means that an outer call owns the store,
// and nothing is touched.
void TQMRSaver::closeFiles(bool bFree)
{
    if (!bFree)
        return;
    if (fRegistry)
        fRegistry->CloseKey();
    fRegistry.reset();
    fIni.reset();
}

// Opens the store, lets the Saving handler write through the save methods, then closes it. If
// OpenFiles throws, neither handler runs, because the call stands outside the try block.
void TQMRSaver::Save()
{
    if (!fEnabled)
        return;
    // Copied before the handlers run, so a handler that switches FUseRegistry does not change
    // whether AfterSaving is called for this save.
    const bool registry = FUseRegistry;
    const bool opened = OpenFiles();
    try {
        if (Saving)
            Saving(this);
    } catch (...) {
        closeFiles(opened);
        if (!registry && AfterSaving)
            AfterSaving(this);
        throw;
    }
    // The store is closed before AfterSaving runs, so in an outermost Save that handler can work
    // on the finished file but can no longer call the save methods: they would throw.
    closeFiles(opened);
    if (!registry && AfterSaving)
        AfterSaving(this);
}

void TQMRSaver::Restore()
{
    if (!fEnabled)
        return;
    const bool opened = OpenFiles();
    try {
        if (Restoring)
            Restoring(this);
    } catch (...) {
        closeFiles(opened);
        throw;
    }
    closeFiles(opened);
}

namespace {
// Only RegistryError is swallowed, so one refused value does not keep the following ones from
// being written. Any other exception still reaches Save, which closes the store and rethrows.
template <class Write> void registryWrite(const QString& token, Write write)
{
    try {
        write();
    } catch (const platform::RegistryError& e) {
        // A failed registry write does not stop the owner's saving.
        qCWarning(lcSaver) << "registry write of" << token << "failed:" << e.message();
    }
}
} // namespace

void TQMRSaver::saveString(const QString& Token, const QString& Value)
{
    if (fRegistry)
        registryWrite(Token, [&] { fRegistry->WriteString(Token, Value); });
    else if (fIni)
        fIni->WriteString(fSection, Token, Value);
    else
        throw ePosSaverException(kOutsideSaving);
}

void TQMRSaver::saveInteger(const QString& Token, int Value)
{
    if (fRegistry)
        registryWrite(Token, [&] { fRegistry->WriteInteger(Token, Value); });
    else if (fIni)
        fIni->WriteInteger(fSection, Token, Value);
    else
        throw ePosSaverException(kOutsideSaving);
}

void TQMRSaver::saveBool(const QString& Token, bool Value)
{
    if (fRegistry)
        registryWrite(Token, [&] { fRegistry->WriteBool(Token, Value); });
    else if (fIni)
        fIni->WriteBool(fSection, Token, Value);
    else
        throw ePosSaverException(kOutsideSaving);
}

// From the registry a value counts only if it exists with a string type; a number under the same
// name gives Default, as does a registry error.
QString TQMRSaver::restoreString(const QString& Token, const QString& Default)
{
    if (fRegistry) {
        QString value = Default;
        try {
            const auto type = fRegistry->GetDataType(Token);
            if (fRegistry->ValueExists(Token) &&
                (type == platform::RegDataType::rdString || type == platform::RegDataType::rdExpandString))
                value = fRegistry->ReadString(Token);
        } catch (const platform::RegistryError&) {
            value = Default;
        }
        // A stored empty string cannot be told from a missing one here: with Default "abc" the
        // result is "abc". The INI branch below has no such step.
        if (value.isEmpty() && !Default.isEmpty())
            value = Default;
        return value;
    }
    if (fIni)
        return fIni->ReadString(fSection, Token, Default);
    throw ePosSaverException(kOutsideRestoring);
}

// The store must already be open: with no registry present, fIni is used without a test.
// restoreInteger makes that check for outside callers, and the form's Restore calls this after
// OpenFiles.
int TQMRSaver::readInteger(const QString& Token, int Default)
{
    if (fRegistry) {
        try {
            if (fRegistry->ValueExists(Token) && fRegistry->GetDataType(Token) == platform::RegDataType::rdInteger)
                return fRegistry->ReadInteger(Token);
        } catch (const platform::RegistryError&) {
        }
        return Default;
    }
    return fIni->ReadInteger(fSection, Token, Default);
}

int TQMRSaver::restoreInteger(const QString& Token, int Default)
{
    if (!IsOpen())
        throw ePosSaverException(kOutsideRestoring);
    return readInteger(Token, Default);
}

bool TQMRSaver::restoreBool(const QString& Token, bool Default)
{
    if (fRegistry) {
        try {
            if (fRegistry->ValueExists(Token) && fRegistry->GetDataType(Token) == platform::RegDataType::rdInteger)
                return fRegistry->ReadBool(Token);
        } catch (const platform::RegistryError&) {
        }
        return Default;
    }
    if (fIni)
        return fIni->ReadBool(fSection, Token, Default);
    throw ePosSaverException(kOutsideRestoring);
}

// Unlike the save methods, this does not catch registry errors, so they reach the caller.
void TQMRSaver::eraseValue(const QString& Token)
{
    if (fRegistry)
        fRegistry->DeleteValue(Token);
    else if (fIni)
        fIni->DeleteKey(fSection, Token);
    else
        throw ePosSaverException(kOutsideRestoring);
}

// The scope of Token depends on the backend: a registry key, or a whole INI section rather than an
// entry of the current one. The INI branch answers true whether or not the section existed.
bool TQMRSaver::eraseKey(const QString& Token)
{
    if (fRegistry)
        return fRegistry->DeleteKey(Token);
    if (fIni) {
        fIni->EraseSection(Token);
        return true;
    }
    throw ePosSaverException(kOutsideRestoring);
}

// Also false when no INI file is open, so false alone does not prove that the section holds
// entries.
bool TQMRSaver::iniSectionEmpty() const
{
    return fIni && fIni->ReadSection(fSection).isEmpty();
}

// ---------------------------------------------------------------------------
// TFormPosSaver
// ---------------------------------------------------------------------------

TFormPosSaver::TFormPosSaver(QWidget* form) : TQMRSaver(form), fForm(form) {}

// The saver is a child of the form and may be destroyed along with it, hence the test before the
// form is used.
TFormPosSaver::~TFormPosSaver()
{
    if (fForm)
        fForm->removeEventFilter(this);
}

void TFormPosSaver::SetApplicationMainForm(QWidget* form)
{
    applicationMainForm() = form;
}

// Changes the stored placement, not the window itself; PlaceWindow applies it. showCmd is one more
// than the state's number, the same relation Restore and Save rely on.
void TFormPosSaver::SetWindowState(TWindowState State)
{
    switch (State) {
    case wsNormal: fWindowPlacement.showCmd = 1; break;
    case wsMinimized: fWindowPlacement.showCmd = 2; break;
    case wsMaximized:
        fWindowPlacement.showCmd = 3;
        fWindowPlacement.ptMaxPosition = QPoint(0, 0);
        break;
    }
    fWindowState = State;
}

QSize TFormPosSaver::WindowSize() const
{
    return {fWindowPlacement.rcNormalPosition.Width(), fWindowPlacement.rcNormalPosition.Height()};
}

// The far edges are measured from the current Left and Top, so the position has to be set first.
// With Left 10 and a width of 300, Right becomes 310.
void TFormPosSaver::setWindowSize(const QSize& size)
{
    auto& r = fWindowPlacement.rcNormalPosition;
    r.Right = r.Left + size.width();
    r.Bottom = r.Top + size.height();
}

void TFormPosSaver::SetWindowPosition(const QPoint& P)
{
    fWindowPlacement.rcNormalPosition.Left = P.x();
    fWindowPlacement.rcNormalPosition.Top = P.y();
}

void TFormPosSaver::SetWindowWidth(int W)
{
    auto& r = fWindowPlacement.rcNormalPosition;
    r.Right = r.Left + W;
}

void TFormPosSaver::SetWindowHeight(int H)
{
    auto& r = fWindowPlacement.rcNormalPosition;
    r.Bottom = r.Top + H;
}

// Moves the bottom edge alone; a negative Delta shrinks the window, and no lower limit is applied.
void TFormPosSaver::AdjustWindowHeight(int Delta)
{
    fWindowPlacement.rcNormalPosition.Bottom += Delta;
}

// Hooks the form and works out the default position. The fLoaded guard matters because a second
// pass would connect the finished signal again, and one closing of the dialog would save twice.
void TFormPosSaver::Loaded()
{
    if (fLoaded)
        return;
    fLoaded = true;
    if (fForm && fHookShowClose) {
        fForm->installEventFilter(this);
        // A dialog ended by accept(), reject() or done() is closed without a
        // Close event reaching this filter: it is saved when it finishes.
        if (auto* dialog = qobject_cast<QDialog*>(fForm.data()))
            connect(dialog, &QDialog::finished, this, [this](int) { dialogFinished(); });
    }
    if (!fDefaultCenter)
        return;
    const int screenW = platform::ScreenWidth();
    const int screenH = platform::ScreenHeight();
    QWidget* main = applicationMainForm();
    // The main form cannot be centred on itself, so it takes the screen branch. On a 1920 by 1080
    // screen a default size of 800 by 600 gives left 560 and top 240.
    if (fApplicationCenter && main && main != fForm) {
        const QRect m = platform::LogicalToDevice(main->geometry());
        fDefaultTop = (m.height() - fDefaultHeight) / 2 + m.top();
        fDefaultLeft = (m.width() - fDefaultWidth) / 2 + m.left();
    } else {
        fDefaultTop = (screenH - fDefaultHeight) / 2;
        fDefaultLeft = (screenW - fDefaultWidth) / 2;
    }
    // The far edge is corrected before the near one, so a window too big for the screen ends at 0.
    // With a screen 1000 wide and a default width of 1200, left becomes -200 here and then 0.
    if (fDefaultLeft + fDefaultWidth > screenW)
        fDefaultLeft = screenW - fDefaultWidth;
    if (fDefaultLeft < 0)
        fDefaultLeft = 0;
    if (fDefaultTop + fDefaultHeight > screenH)
        fDefaultTop = screenH - fDefaultHeight;
    if (fDefaultTop < 0)
        fDefaultTop = 0;
}

namespace {
// Runs a restore or save started by the window system: its error cannot go
// back through the event that started it (the form would neither show its
// stored place nor close, or the event loop would end the program), so it
// is logged and the form goes on showing or closing.
template <class F> void fromWindowSystem(const char* what, const QString& owner, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        qCWarning(lcSaver).noquote() << what << "of" << owner << "failed:" << QString::fromUtf8(e.what());
    }
}
} // namespace

// The filter sees events before the form does. Settings are therefore restored ahead of the form's
// own show handling, and saved before the form can refuse a close. The event is then passed on
// through the base class.
bool TFormPosSaver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fForm) {
        // Only the form being shown restores; the window system's own Show
        // (a minimised window brought back) must keep the current placement.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            fromWindowSystem("restoring the settings", ownerName(), [this] { DoFormShow(this); });
        } else if (event->type() == QEvent::Close) {
            fromWindowSystem("saving the settings", ownerName(), [this] { DoFormClose(this); });
            if (qobject_cast<QDialog*>(fForm.data())) {
                // A dialog closed this way also finishes within this close;
                // that must not save a second time. Should the dialog refuse
                // the close, the mark is gone before it can finish later.
                fSavedOnClose = true;
                QMetaObject::invokeMethod(this, [this] { fSavedOnClose = false; }, Qt::QueuedConnection);
            }
        }
    }
    return TQMRSaver::eventFilter(watched, event);
}

void TFormPosSaver::dialogFinished()
{
    // Reading the mark also clears it, so it suppresses one save at most and the next finish saves
    // as usual.
    if (std::exchange(fSavedOnClose, false))
        return;
    fromWindowSystem("saving the settings", ownerName(), [this] { DoFormClose(this); });
}

void TFormPosSaver::DoFormShow(TObject*)
{
    Restore();
}

void TFormPosSaver::DoFormClose(TObject*)
{
    Save();
}

// Starts from the stored placement and overwrites state and rectangle with the form's live ones;
// without a form the stored values stand.
TWindowPlacement TFormPosSaver::currentPlacement() const
{
    TWindowPlacement p = fWindowPlacement;
    p.length = 44;
    if (!fForm)
        return p;
    const Qt::WindowStates st = fForm->windowState();
    // Minimised is tested first, so a window carrying both flags is recorded as minimised.
    p.showCmd = st.testFlag(Qt::WindowMinimized) ? 2 : st.testFlag(Qt::WindowMaximized) ? 3 : 1;
    // The normal geometry keeps a maximised or minimised window's ordinary rectangle from being
    // lost. A hidden form, or one without a valid normal geometry, gives its plain geometry.
    const QRect normal = fForm->normalGeometry().isValid() && fForm->isVisible() ? fForm->normalGeometry()
                                                                                 : fForm->geometry();
    const QRect d = platform::LogicalToDevice(normal);
    // The far edges are left plus width and top plus height, not QRect's right() and bottom(),
    // which are one less. A window at left 100 and 300 wide gets Right 400, so Width() gives 300
    // again.
    p.rcNormalPosition = {d.left(), d.top(), d.left() + d.width(), d.top() + d.height()};
    return p;
}

TPlacementRect TFormPosSaver::defaultRect() const
{
    return {fDefaultLeft, fDefaultTop, fDefaultLeft + fDefaultWidth, fDefaultTop + fDefaultHeight};
}

// Applies the stored placement to the given window, or to the saver's own form when null is
// passed. The rectangle goes first, so that the state set afterwards is the one that remains.
void TFormPosSaver::PlaceWindow(QWidget* window)
{
    QWidget* w = window ? window : fForm.data();
    if (!w)
        return;
    const auto& r = fWindowPlacement.rcNormalPosition;
    w->setGeometry(platform::DeviceToLogical(QRect(r.Left, r.Top, r.Width(), r.Height())));
    switch (fWindowPlacement.showCmd) {
    case 2: w->setWindowState(Qt::WindowMinimized); break;
    case 3: w->setWindowState(Qt::WindowMaximized); break;
    default: w->setWindowState(Qt::WindowNoState); break;
    }
}

// Fills fWindowPlacement from the store, corrects it to fit the screen, and then runs the
// Restoring handler with the store still open.
void TFormPosSaver::Restore()
{
    if (!fEnabled)
        return;
    // The inverse of the factor in Save. With a screen at 144 and pixelsPerInch() at 96 the factor
    // is 1.5, so a stored width of 400 becomes 600, and Save turns 600 back into 400.
    const double r = static_cast<double>(platform::ScreenPixelsPerInch()) / pixelsPerInch();
    const bool opened = OpenFiles();
    try {
        fWindowPlacement = currentPlacement();
        auto& rect = fWindowPlacement.rcNormalPosition;
        const int screenW = platform::ScreenWidth();
        const int screenH = platform::ScreenHeight();
        // An empty INI section means nothing was saved yet, and the defaults are taken without
        // reading entries. The registry has no such shortcut: there a missing Top marks the first
        // restore.
        const bool firstIni = !fRegistry && iniSectionEmpty();
        if (firstIni) {
            fFirstRestore = true;
            fWindowState = wsNormal;
            fWindowPlacement.showCmd = 1;
            rect = defaultRect();
        } else {
            int state = readInteger(QStringLiteral("WindowState"), 0);
            // A number outside the enumeration must not reach the cast below, so a damaged entry
            // counts as normal.
            if (state < wsNormal || state > wsMaximized)
                state = wsNormal;
            fWindowState = static_cast<TWindowState>(state);
            fFirstRestore = readInteger(QStringLiteral("Top"), -1) == -1;
            fWindowPlacement.showCmd = state + 1;
            if (fRegistry && fWindowState == wsMaximized)
                fWindowPlacement.ptMaxPosition = QPoint(0, 0);
            const int top = platform::RoundToInt(r * readInteger(QStringLiteral("Top"), fDefaultTop));
            const int left = platform::RoundToInt(r * readInteger(QStringLiteral("Left"), fDefaultLeft));
            const int width = platform::RoundToInt(r * readInteger(QStringLiteral("Width"), fDefaultWidth));
            const int height = platform::RoundToInt(r * readInteger(QStringLiteral("Height"), fDefaultHeight));
            // The edges are summed in 64 bits: a damaged file may hold sizes
            // whose right or bottom edge does not fit an int.
            const std::int64_t right = std::int64_t{left} + width;
            const std::int64_t bottom = std::int64_t{top} + height;
            const auto fitsInt = [](std::int64_t v) {
                return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
            };

            // Off the screen, without an area or with edges out of range:
            // back to the default rectangle.
            if (top < 0 || left < 0 || top > screenH || left > screenW || width <= 0 || height <= 0 ||
                !fitsInt(right) || !fitsInt(bottom))
                rect = defaultRect();
            else
                rect = {left, top, static_cast<int>(right), static_cast<int>(bottom)};
            // Larger than the screen or reaching past it: centred, cut to the screen.
            if (!(rect.Top >= 0 && rect.Left >= 0 && rect.Right <= screenW && rect.Bottom <= screenH)) {
                // Both axes are centred again even if only one reaches past the screen. On 1920 by
                // 1080, a 400 by 400 window at left 1700 and top 100 moves to left 760 and top
                // 340.
                const int h = std::min(rect.Height(), screenH);
                const int w = std::min(rect.Width(), screenW);
                rect.Left = (screenW - w) / 2;
                rect.Top = (screenH - h) / 2;
                rect.Right = rect.Left + w;
                rect.Bottom = rect.Top + h;
            }
        }
        // Only the rectangle is applied here, not the window state. With fUsePlacement set the
        // form is left alone, and PlaceWindow can apply the whole placement.
        if (!fUsePlacement && fForm)
            fForm->setGeometry(platform::DeviceToLogical(QRect(rect.Left, rect.Top, rect.Width(), rect.Height())));
        if (Restoring)
            Restoring(this);
    } catch (...) {
        closeFiles(opened);
        throw;
    }
    closeFiles(opened);
}

// Writes the placement entries first and calls Saving afterwards, so the handler works on a store
// that already holds them. The live placement goes to the store and is not copied back to
// fWindowPlacement.
void TFormPosSaver::Save()
{
    if (!fEnabled)
        return;
    const double s = static_cast<double>(pixelsPerInch()) / platform::ScreenPixelsPerInch();
    const bool registry = FUseRegistry;
    const bool opened = OpenFiles();
    try {
        const TWindowPlacement p = currentPlacement();
        const auto& rect = p.rcNormalPosition;
        saveInteger(QStringLiteral("Top"), platform::RoundToInt(s * rect.Top));
        saveInteger(QStringLiteral("Left"), platform::RoundToInt(s * rect.Left));
        saveInteger(QStringLiteral("Width"), platform::RoundToInt(s * rect.Width()));
        saveInteger(QStringLiteral("Height"), platform::RoundToInt(s * rect.Height()));
        int state = fWindowState;
        if (fForm) {
            const Qt::WindowStates st = fForm->windowState();
            state = st.testFlag(Qt::WindowMinimized) ? wsMinimized : st.testFlag(Qt::WindowMaximized) ? wsMaximized
                                                                                                        : wsNormal;
        }
        saveInteger(QStringLiteral("WindowState"), state);
        // For an INI file the placement has the last word on the state. With a form both writes
        // give the same number, as showCmd 3 is state 2; without one, this replaces fWindowState
        // by the stored showCmd less one.
        if (!registry && p.showCmd >= 1 && p.showCmd <= 3)
            saveInteger(QStringLiteral("WindowState"), p.showCmd - 1);
        if (Saving)
            Saving(this);
    } catch (...) {
        closeFiles(opened);
        if (!registry && AfterSaving)
            AfterSaving(this);
        throw;
    }
    closeFiles(opened);
    if (!registry && AfterSaving)
        AfterSaving(this);
}
