#pragma once
// The updater's window. Started with seven arguments (download address,
// local file, size in KB, theme, host window class, application name, host
// program name), it closes the host, asks twice, downloads the installer
// into the updates folder with progress and cancel, checks it and starts it
// with administrator rights; then the window closes and the program ends.
//
// Updates folder: <local application data>/Quorvane/Updates/. The download
// comes only from the update server over verified HTTPS (updater/update_address.h);
// a complete file whose size differs from the announced one is deleted and
// nothing is started. Every failure is shown in the themed message box and
// ends the program, except a host that does not close within the wait,
// which ends it silently.
//
// Example (what main does):
//   TForm1 form(QCoreApplication::arguments().mid(1), DefaultUpdaterServices());
//   form.show();
//   return app.exec();
#include "foundation/adv_message.h"
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"
#include "updater/update_services.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QFrame;
class QProgressBar;

enum TUpdateMessageState { tumsClose, tumsShow, tumsVirus, tumsDownload };

class TForm1 : public QWidget, public TObject {
    Q_OBJECT
public:
    TForm1(const QStringList& arguments, TUpdaterServices services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Window parts.
    QFrame* pnlButtons = nullptr;
    TQMRAdvGlowButton* btnOK = nullptr;
    TQMRAdvGlowButton* btnCancel = nullptr;
    QFrame* pnlLabels = nullptr;
    TQMRAdvLabel* lblClose = nullptr;
    TQMRAdvLabel* lblAV = nullptr;
    QFrame* pnlProgress = nullptr;
    TQMRAdvLabel* lblProgress = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    TAdvFormStyler* AdvFormStyler1 = nullptr;
    TQMRAdvMessageDlg* AdvMessageDlg1 = nullptr;

    // State, as the window keeps it.
    QString FDownLoadURL;
    QString FUpdateFile;
    QString FUpdateFilewithPath;
    int FUpdateFileSize = 1000;
    int FNewTheme = 20;
    int FTheme = 20;
    QString FClassName;
    QString FAppName;
    QString FProgName;
    platform::THostWindow FProgHandle;
    int FCloseCount = 0;
    bool FCloseIt = false;
    bool FCancelled = false;
    TUpdateMessageState FMessageState = tumsClose;

    // The updates folder, with its final "/".
    const QString& UpdatesFolder() const { return fUpdatesFolder; }
    // True while the window waits for the host to close.
    bool WaitingForHost() const { return fWaiting; }
    // True once the wait for the host ended with the host gone.
    bool HostClosed() const { return fHostClosed; }
    // True once the window was asked to close (the program ends).
    bool Finished() const { return fFinished; }

    // The close request the window posts itself after showing (1049):
    // starts closing the host.
    void WMUser25();
    void btnOKClick();
    void btnCancelClick();
    // Downloads the installer; true when a checked file is in place.
    bool Download();
    // Sets the status labels for FMessageState.
    void SetLabels();
    // Applies FNewTheme (see ThemeStyle).
    void SetTheme();
    // Alt+I.
    void ShowDownloadInformation();

    // The UI style for a theme number 10 to 23; none outside the table.
    static std::optional<TTMSStyle> ThemeStyle(int theme);
    // The description of a shell start result.
    static QString ShellErrorDescription(int code);

    static constexpr int kTickInterval = 10;
    static constexpr int kTickLimit = 1500;
    // While downloading, events are handled at most this often (and at the first block).
    static constexpr int kPumpIntervalMs = 40;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildWindow();
    void readArguments(const QStringList& arguments);
    void prepareUpdatesFolder();
    void timCloseTimer();
    void hostWaitEnded();
    void placeButtons();
    void startInstaller();
    void postClose();
    int message(const QString& caption, const QString& text, TMsgDlgType type, bool wide);
    void systemError(int code, const QString& what);
    QString argumentList(const QStringList& arguments) const;

    TUpdaterServices fServices;
    QString fUpdatesFolder;
    bool fSizeAnnounced = false;
    bool fWaiting = false;
    bool fHostClosed = false;
    bool fFinished = false;
    bool fClosePosted = false;
    QElapsedTimer fPumpClock;
};
