/*
 * Drives one update run, from checking the arguments to starting the installer. Construction
 * checks the arguments and creates the folder; a failure there sets FCloseIt, and the first show
 * then closes the window instead of posting the event that starts closing the host. Once the host
 * is found gone, two presses of OK move FMessageState through the warning to the download, and a
 * good file goes to the elevator. The download runs inside the click handler and handles events
 * itself, so handlers can run in the middle of it; FCancelled carries a cancel or close back to
 * it.
 */
#include "updater/update_form.h"

#include "platform/core/known_folders.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/net/qmr_http.h"
#include "platform/net/wininet_codes.h"
#include "platform/ui/graphics.h"
#include "updater/update_address.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr QEvent::Type kWMUser25 = QEvent::Type(QEvent::User + 25);

const QString kAVText = QStringLiteral("The installer will be downloaded from the update server and started with "
                                       "administrator rights.");

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// mkdir -p that reports the errno of the step that failed (0 on success).
int makeFolders(const QString& folder)
{
    // The folder must be an absolute path, because every piece is added behind a "/". Empty pieces
    // are skipped: "/a//b/" creates "/a" and then "/a/b".
    const QByteArray native = QFile::encodeName(folder);
    QByteArray part;
    for (const QByteArray& piece : native.split('/')) {
        if (piece.isEmpty())
            continue;
        part += '/' + piece;
        // Mode 0700 applies to folders created here; one that exists already keeps its mode.
        // EEXIST also comes back when a plain file has that name, which the stat below finds out
        // for the last piece.
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

} // namespace

// The window is built first because readArguments and prepareUpdatesFolder report failures through
// AdvMessageDlg1. A failure does not stop construction: FCloseIt stays set and showEvent acts on
// it, so the caller can show the form in either case.
TForm1::TForm1(const QStringList& arguments, TUpdaterServices services, QWidget* parent)
    : QWidget(parent), fServices(std::move(services))
{
    buildWindow();
    readArguments(arguments);
    if (!FCloseIt)
        prepareUpdatesFolder();
}

TForm1::~TForm1()
{
    // The tick callback captures this, so it must not fire once the window is gone.
    if (fServices.Ticks)
        fServices.Ticks->Stop();
}

void TForm1::buildWindow()
{
    resize(440, 190);
    AdvFormStyler1 = new TAdvFormStyler(this);
    AdvMessageDlg1 = new TQMRAdvMessageDlg(this);
    AdvMessageDlg1->setCaption(QStringLiteral("Planquill XL Update"));
    AdvMessageDlg1->setFormStyler(AdvFormStyler1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);

    pnlLabels = new QFrame(this);
    auto* labels = new QVBoxLayout(pnlLabels);
    lblClose = new TQMRAdvLabel(pnlLabels);
    lblClose->setObjectName(QStringLiteral("lblClose"));
    lblClose->setWordWrap(true);
    lblAV = new TQMRAdvLabel(pnlLabels);
    lblAV->setObjectName(QStringLiteral("lblAV"));
    lblAV->setWordWrap(true);
    lblAV->setText(kAVText);
    labels->addWidget(lblClose);
    labels->addWidget(lblAV);
    layout->addWidget(pnlLabels, 1);

    pnlProgress = new QFrame(this);
    auto* progress = new QVBoxLayout(pnlProgress);
    lblProgress = new TQMRAdvLabel(pnlProgress);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    ProgressBar1 = new QProgressBar(pnlProgress);
    ProgressBar1->setTextVisible(false);
    progress->addWidget(lblProgress);
    progress->addWidget(ProgressBar1);
    pnlProgress->hide();
    layout->addWidget(pnlProgress, 1);

    pnlButtons = new QFrame(this);
    pnlButtons->setFixedHeight(41);
    btnOK = new TQMRAdvGlowButton(pnlButtons);
    btnOK->setText(QStringLiteral("OK"));
    btnCancel = new TQMRAdvGlowButton(pnlButtons);
    btnCancel->setText(QStringLiteral("Cancel"));
    btnCancel->setDefault(true);
    // No layout manages the two buttons. placeButtons sets their positions from these sizes, again
    // after each resize and when OK is hidden.
    for (QPushButton* b : {static_cast<QPushButton*>(btnOK), static_cast<QPushButton*>(btnCancel)})
        b->setFixedSize(75, 25);
    layout->addWidget(pnlButtons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    // The window sees key presses before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

QString TForm1::argumentList(const QStringList& arguments) const
{
    QStringList lines;
    for (int i = 0; i < arguments.size(); ++i)
        lines << QString::number(i + 1) + QStringLiteral(": ") + arguments[i];
    return lines.join(u'\n');
}

// Stops at the first problem found and reports that one alone. The count is checked before
// anything else because the code below indexes all seven arguments.
void TForm1::readArguments(const QStringList& arguments)
{
    if (arguments.size() != 7) {
        FCloseIt = true;
        message(QStringLiteral("Download Information Error"),
                QStringLiteral("Invalid number of parameters recieved: ") + QString::number(arguments.size())
                    + QStringLiteral(", (Should be 7)\n\n") + argumentList(arguments),
                mtError, false);
        return;
    }
    FDownLoadURL = UpdateDownloadURL(arguments[0], fServices.Http.UpdateServer);
    FUpdateFile = platform::ExtractFileName(arguments[1]);
    int size = 0;
    // Whether a usable size was given is kept apart from the size itself. Text that is no number
    // leaves fSizeAnnounced false and FUpdateFileSize at 1000, which then serves the progress bar
    // but not the size check in Download.
    fSizeAnnounced = platform::TryStrToInt(arguments[2], size) && size >= 1;
    FUpdateFileSize = platform::StrToIntDef(arguments[2], 1000);
    FNewTheme = platform::StrToIntDef(arguments[3], 20);
    FClassName = arguments[4];
    FAppName = arguments[5];
    FProgName = arguments[6];
    setWindowTitle(FAppName + QStringLiteral(" Update"));
    // FTheme holds the theme in effect. With 20 here, a requested theme of 20 makes SetTheme
    // return at once and leaves the styler as it was built.
    FTheme = 20;
    FMessageState = tumsShow;

    if (!IsPlainFileName(FUpdateFile)) {
        FCloseIt = true;
        message(QStringLiteral("Download Information Error"),
                QStringLiteral("Invalid update file name: \"") + FUpdateFile + QStringLiteral("\"\n\n")
                    + argumentList(arguments),
                mtError, false);
        return;
    }
    if (!IsUpdateServerAddress(FDownLoadURL, fServices.Http.UpdateServer)) {
        FCloseIt = true;
        message(QStringLiteral("Download Error"),
                QStringLiteral("Error downloading ") + FDownLoadURL + QStringLiteral(".\n")
                    + platform::TQMRHTTPGet::getErrorString(platform::ERROR_INTERNET_INVALID_URL),
                mtError, true);
    }
}

void TForm1::prepareUpdatesFolder()
{
    const QString appData = platform::KnownFolderPath(platform::KnownFolder::LocalAppData);
    // makeFolders needs an absolute path, so a relative one is refused like a missing one.
    // FUpdateFilewithPath is set only after the folder exists; on failure it stays empty and
    // FCloseIt keeps the run from reaching the download.
    if (appData.isEmpty() || !appData.startsWith(u'/')) {
        systemError(ENOENT, QStringLiteral(" getting AppData path."));
        FCloseIt = true;
        return;
    }
    fUpdatesFolder = appData + QStringLiteral("/Quorvane/Updates/");
    if (const int err = makeFolders(fUpdatesFolder)) {
        systemError(err, QStringLiteral(" creating destination folder:\n") + fUpdatesFolder);
        FCloseIt = true;
        return;
    }
    FUpdateFilewithPath = fUpdatesFolder + FUpdateFile;
}

int TForm1::message(const QString& caption, const QString& text, TMsgDlgType type, bool wide)
{
    // One dialog object serves all messages, so the width is set on every call; otherwise the
    // previous message's choice would remain.
    AdvMessageDlg1->setWide(wide);
    return AdvMessageDlg1->QMRMessageDlg(caption, text, type, TMsgDlgButtons{mbOK}, 0);
}

void TForm1::systemError(int code, const QString& what)
{
    message(QStringLiteral("System Error"),
            QStringLiteral("Error: ") + QString::number(code) + u' ' + systemText(code) + what, mtError, true);
}

// Queues the close instead of calling it, since callers are still inside a show or click handler.
// It then runs from the event loop, and fClosePosted turns further requests into no-ops.
void TForm1::postClose()
{
    if (fClosePosted)
        return;
    fClosePosted = true;
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TForm1::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Without this return, each of them would start closing the host again.
    if (e->spontaneous())
        return;
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    SetTheme();
    SetLabels();
    // Either way the next step is queued, so it runs after the show has been handled and not in
    // the middle of it.
    if (FCloseIt)
        postClose();
    else
        QCoreApplication::postEvent(this, new QEvent(kWMUser25));
}

bool TForm1::event(QEvent* e)
{
    if (e->type() == kWMUser25) {
        WMUser25();
        return true;
    }
    return QWidget::event(e);
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // fFinished makes a start event that is still queued, or a later OK, do nothing. Stopping the
    // ticks ends a wait for the host that is still running.
    fFinished = true;
    FCancelled = true; // a download in progress stops after its block
    if (fServices.Ticks)
        fServices.Ticks->Stop();
    QWidget::closeEvent(e);
}

void TForm1::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeButtons();
}

// Keeps the pair centred with a gap of 8, or Cancel alone when OK is hidden. With a panel 424 wide
// and 41 high, centre is 212 and top is 8: Cancel goes to 216 and OK to 216 - 8 - 75 = 133, ending
// at 208. Alone, Cancel goes to 212 - 37 = 175.
void TForm1::placeButtons()
{
    const int centre = pnlButtons->width() / 2;
    const int top = (pnlButtons->height() - btnCancel->height()) / 2;
    // isHidden is true only after an explicit hide. isVisible would also be false while the window
    // itself is not shown yet, and an early resize would then place Cancel as if it were alone.
    if (btnOK->isHidden())
        btnCancel->move(centre - btnCancel->width() / 2, top);
    else
        btnCancel->move(centre + 4, top);
    btnOK->move(btnCancel->x() - 8 - btnOK->width(), top);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_I && (key->modifiers() & Qt::AltModifier)) {
            ShowDownloadInformation();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TForm1::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_I && (e->modifiers() & Qt::AltModifier)) {
        ShowDownloadInformation();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TForm1::ShowDownloadInformation()
{
    message(QStringLiteral("Download Information"),
            QStringLiteral("Download URL: ") + FDownLoadURL + QStringLiteral("\nUpdate File: ") + FUpdateFile
                + QStringLiteral("\nUpdate File Size: ") + QString::number(FUpdateFileSize)
                + QStringLiteral("\nDestination Folder: ") + fUpdatesFolder + QStringLiteral("\nClass Name: ")
                + FClassName + QStringLiteral("\nApp Name: ") + FAppName + QStringLiteral("\nProgram Name: ")
                + FProgName,
            mtInformation, true);
}

// The table is indexed by theme - 10: theme 10 gives the first entry, 17 tsOffice2016Black, 20
// tsWindows10 and 23 the last. A new entry also needs the upper bound raised, and changing the
// order changes what existing numbers mean.
std::optional<TTMSStyle> TForm1::ThemeStyle(int theme)
{
    static constexpr TTMSStyle table[] = {
        tsOffice2010Blue,  tsOffice2010Silver, tsOffice2010Black, tsOffice2013Gray,  tsOffice2013LightGray,
        tsOffice2013White, tsWindows8,         tsOffice2016Black, tsOffice2016Gray,  tsOffice2016White,
        tsWindows10,       tsOffice2019Black,  tsOffice2019Gray,  tsOffice2019White,
    };
    if (theme < 10 || theme > 23)
        return std::nullopt;
    return table[theme - 10];
}

void TForm1::SetTheme()
{
    if (FNewTheme == FTheme)
        return;
    if (const std::optional<TTMSStyle> style = ThemeStyle(FNewTheme)) {
        AdvFormStyler1->setStyle(*style);
        // Themes 17 and 21 get yellow text, the other numbers in the table red. A number outside
        // the table changes neither style nor colour, yet is still recorded in FTheme below.
        const bool black = *style == tsOffice2016Black || *style == tsOffice2019Black;
        lblClose->setFontColor(black ? platform::clYellow : platform::clRed);
    }
    FTheme = FNewTheme;
}

void TForm1::SetLabels()
{
    // Moves the warning up from lblAV and puts the prompt in its place. This may run only once in
    // this state: a second call would copy the prompt into lblClose and lose the warning.
    // btnOKClick calls it once, on leaving tumsShow.
    if (FMessageState == tumsVirus) {
        lblClose->setText(lblAV->text());
        lblAV->setText(QStringLiteral("Press OK to start the update process."));
        return;
    }
    // Avoids repeating a name: when program and application are both "Abc", the text ends "Abc
    // cannot be updated if it is running."
    const QString it = FProgName != FAppName ? FProgName : QStringLiteral("it");
    lblClose->setText(QStringLiteral("Please save your work and close ") + FProgName + QStringLiteral(".  ") + FAppName
                      + QStringLiteral(" cannot be updated if ") + it + QStringLiteral(" is running."));
}

// Starts the wait for the host. With no host window there is nothing to wait for, so hostWaitEnded
// runs at once with an empty FProgHandle, just as after a successful wait.
void TForm1::WMUser25()
{
    if (fFinished)
        return;
    lblClose->setText(QStringLiteral("Closing ") + FProgName + QStringLiteral(".  If prompted, please save your work."));
    FProgHandle = fServices.HostLocator->FindHostWindow(FClassName);
    if (!FProgHandle) {
        hostWaitEnded();
        return;
    }
    FCloseCount = 0;
    // The host is brought to the front before it is asked to close, because it may prompt the user
    // to save work.
    fServices.HostLocator->ActivateHostWindow(FProgHandle);
    fServices.HostLocator->CloseHostWindow(FProgHandle);
    // While the host closes the window answers, but OK waits for the end.
    fWaiting = true;
    btnOK->setEnabled(false);
    fServices.Ticks->Start(kTickInterval, [this] { timCloseTimer(); });
}

// Looks the window up again on every tick, as its absence is the only sign that the host has
// closed. At tick 1500 the wait ends regardless, and FProgHandle tells hostWaitEnded how it went.
void TForm1::timCloseTimer()
{
    ++FCloseCount;
    FProgHandle = fServices.HostLocator->FindHostWindow(FClassName);
    if (!FProgHandle || FCloseCount >= kTickLimit) {
        // Stopped first, so that no further tick can end the same wait twice.
        fServices.Ticks->Stop();
        hostWaitEnded();
    }
}

void TForm1::hostWaitEnded()
{
    fWaiting = false;
    btnOK->setEnabled(true);
    // The host was activated when it was asked to close, so this window has to bring itself back
    // to the front.
    raise();
    activateWindow();
    unsetCursor();
    // A handle left over means the host is still open after the last tick. fHostClosed stays false
    // and the window closes without a download.
    if (FProgHandle) {
        postClose();
        return;
    }
    fHostClosed = true;
    FMessageState = tumsShow;
    SetLabels();
}

// Each press advances one state: tumsShow to tumsVirus, then tumsVirus to tumsDownload. In any
// other state a press does nothing.
void TForm1::btnOKClick()
{
    if (fWaiting || fFinished)
        return;
    switch (FMessageState) {
    case tumsShow:
        FMessageState = tumsVirus;
        pnlLabels->show();
        pnlProgress->hide();
        SetLabels();
        break;
    case tumsVirus:
        // The state changes before Download because Download handles events while it runs; an OK
        // arriving then falls into the default branch and cannot start a second download.
        FMessageState = tumsDownload;
        pnlProgress->show();
        pnlLabels->hide();
        SetLabels();
        // Download has already shown its own message when it returns false, so nothing is added
        // here. The window closes after success and failure alike.
        if (Download())
            startInstaller();
        postClose();
        break;
    default:
        break;
    }
}

void TForm1::btnCancelClick()
{
    // A visible progress panel means Download is on the stack. Only the flag is set then, and
    // Download returns through its own cancel path; closing is left to btnOKClick.
    if (pnlProgress->isVisible())
        FCancelled = true;
    else
        close();
}

void TForm1::startInstaller()
{
    int code = platform::kShellStartOk;
    // The installer runs for this user only until pkexec takes it over.
    if (::chmod(QFile::encodeName(FUpdateFilewithPath).constData(), 0700) != 0)
        code = platform::ShellCodeFromErrno(errno);
    else
        code = fServices.Elevator->StartElevated(FUpdateFilewithPath);
    // As with ShellExecute on Windows, results up to 32 are errors and larger ones mean the start
    // succeeded. A failed chmod is turned into the same kind of code, so both failures share this
    // message.
    if (code <= 32)
        message(QStringLiteral("Execute Update Error"),
                QStringLiteral("Error ") + QString::number(code) + QStringLiteral(" opening ") + FUpdateFile
                    + QStringLiteral(".\n\n") + ShellErrorDescription(code),
                mtError, false);
}

// Runs to the end before it returns, keeping the window alive by handling events from the status
// callback. Failures are reported here, and false tells the caller not to start anything.
bool TForm1::Download()
{
    const QByteArray target = QFile::encodeName(FUpdateFilewithPath);
    // Clears what an earlier run may have left under this name. The result is ignored because
    // usually there is no such file.
    QFile::remove(FUpdateFilewithPath);

    lblProgress->setText(lblProgress->fontMetrics().elidedText(FUpdateFile, Qt::ElideMiddle,
                                                               std::max(lblProgress->width(), 40)));
    // The bar counts blocks against the size in KB, so one block moves it by one unit. A negative
    // size gets a large fixed maximum, as the bar needs a range that does not end below 0.
    ProgressBar1->setMaximum(FUpdateFileSize < 0 ? 536870911 : FUpdateFileSize);
    ProgressBar1->setValue(0);
    // Reset before the first processEvents below: a Cancel or close handled there sets the flag
    // again and is still seen at the first block.
    FCancelled = false;
    pnlProgress->show();
    btnOK->hide();
    placeButtons();
    QCoreApplication::processEvents();

    platform::TQMRHTTPGet http;
    http.setAgent("Update Download");
    http.setCAFile(fServices.Http.CAFile);
    fPumpClock.start();
    http.OnGetFileStatus = [this](int BlockCount, bool& Cancel, platform::TQMRHTTPGet*) {
        // Events (and so Cancel) are handled by time, not for every block;
        // a Cancel seen at one takes effect before the next block.
        if (BlockCount == 1 || fPumpClock.elapsed() >= kPumpIntervalMs) {
            // Capped because QProgressBar ignores values above its maximum, and the file may have
            // more blocks than the announced size suggests.
            ProgressBar1->setValue(std::min(BlockCount, ProgressBar1->maximum()));
            QCoreApplication::processEvents();
            // Restarted after the events are handled, so time spent in them does not count towards
            // the next 40 ms. That gives at most about 25 rounds a second.
            fPumpClock.restart();
        }
        Cancel = FCancelled;
    };

    int rc = 0;
    try {
        // File errors arrive as EInOutError with a system error code, which systemText puts into
        // words; other exceptions bring only their own text. Both paths delete the file before
        // showing the message.
        rc = http.GetInetFile(FDownLoadURL.toUtf8(), FUpdateFilewithPath);
    } catch (const platform::EInOutError& e) {
        QFile::remove(FUpdateFilewithPath);
        message(QStringLiteral("Download Error"),
                QStringLiteral("Error downloading update file.\n") + systemText(e.ErrorCode()), mtError, false);
        return false;
    } catch (const std::exception& e) {
        QFile::remove(FUpdateFilewithPath);
        message(QStringLiteral("Download Error"),
                QStringLiteral("Error downloading update file.\n") + QString::fromLocal8Bit(e.what()), mtError, false);
        return false;
    }

    if (rc == 0) {
        if (fSizeAnnounced) {
            const double kb = double(QFileInfo(FUpdateFilewithPath).size()) / 1024.0;
            // The announced size is in whole KB, so rounding up or down must both pass. For 1500,
            // a file of 1536400 bytes is about 1500.39 KB and is accepted; 1537024 bytes is
            // exactly 1501 KB and is refused.
            if (std::fabs(kb - FUpdateFileSize) >= 1.0) {
                QFile::remove(FUpdateFilewithPath);
                message(QStringLiteral("Download Error"),
                        QStringLiteral("Error downloading update file.\n"
                                       "The downloaded file does not have the announced size."),
                        mtError, false);
                return false;
            }
        }
        return true;
    }
    // Result 3 is the user's own cancel, so it is shown as information and not as an error.
    if (rc == 3) {
        message(QStringLiteral("Download Cancelled"), QStringLiteral("Download cancelled by user. Aborting update."),
                mtInformation, false);
        return false;
    }
    QFile::remove(FUpdateFilewithPath);
    // Results from 12001 to 12156 are WinINet error numbers, for which getErrorString supplies the
    // text. Anything else is shown as a bare number: 404 would read "Error 404 downloading update
    // file." An invalid address also names the URL, in the wide box.
    if (rc < 12001 || rc > 12156)
        message(QStringLiteral("Download Error"),
                QStringLiteral("Error ") + QString::number(rc) + QStringLiteral(" downloading update file."), mtError,
                false);
    else if (rc == platform::ERROR_INTERNET_INVALID_URL)
        message(QStringLiteral("Download Error"),
                QStringLiteral("Error downloading ") + FDownLoadURL + QStringLiteral(".\n")
                    + platform::TQMRHTTPGet::getErrorString(rc),
                mtError, true);
    else
        message(QStringLiteral("Download Error"),
                QStringLiteral("Error downloading update file.\n") + platform::TQMRHTTPGet::getErrorString(rc),
                mtError, false);
    return false;
}

// Uses the numbering of ShellExecute results. Numbers without an entry, such as 1, give
// "undocumented", so the caller always has text to show.
QString TForm1::ShellErrorDescription(int code)
{
    switch (code) {
    case 0: return QStringLiteral("The operating system is out of memory or resources.");
    case 2: return QStringLiteral("The specified file was not found.");
    case 3: return QStringLiteral("\tThe specified path was not found.");
    case 5: return QStringLiteral("The operating system denied access to the specified file.");
    case 8: return QStringLiteral("There was not enough memory to complete the operation.");
    case 11: return QStringLiteral("The .exe file is invalid (non-Win32 .exe or error in .exe image).");
    case 26: return QStringLiteral("A sharing violation occurred.");
    case 27: return QStringLiteral("The file name association is incomplete or invalid.");
    case 28: return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
    case 29: return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral("The DDE transaction could not be completed because other DDE transactions were being "
                              "processed.");
    case 31:
        return QStringLiteral("There is no application associated with the given file name extension. This error "
                              "will also be returned if you attempt to print a file that is not printable.");
    case 32: return QStringLiteral("The specified DLL was not found.");
    default: return QStringLiteral("undocumented");
    }
}
