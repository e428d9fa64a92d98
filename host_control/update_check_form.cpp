// The interface form's part of the update check: the policy of the start-up
// call, the run of one check and the start of the updater, at once or when
// the form is destroyed.
#include "host_control/file_names.h"
#include "host_control/interface_form.h"
#include "host_control/product_texts.h"
#include "host_control/update_check.h"
#include "platform/core/clock.h"
#include "platform/settings/ini_file.h"

#include <QLoggingCategory>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcUpdateForm, "planquill.interface_form.update")

const QString kUpdateCaption = QStringLiteral("Update Check");
const QString kMain = QStringLiteral("Main");
// Set until the installation's first update check has run (missing reads as set).
const QString kFirstRun = QStringLiteral("First Run");
constexpr int kCheckHelpContext = 1380;

// Today as a day number (days since the date origin, fraction dropped).
int today()
{
    // Rounding down to whole days lets the policy compare dates by plain integer subtraction.
    return static_cast<int>(std::floor(platform::Date()));
}

} // namespace

// A null starter selects the detached one, so fProcessStarter is set after this call and
// StartUpdater can use it without a test.
void TVyk_IF_Adv::setProcessStarter(std::unique_ptr<platform::TProcessStarter> Starter)
{
    fProcessStarter = Starter ? std::move(Starter) : std::make_unique<platform::TDetachedProcessStarter>();
}

// Runs a check that is not quiet, so the user is also told when nothing newer exists.
void TVyk_IF_Adv::UpdateCheck()
{
    CheckForUpdates(false, host_control::ProductName);
}

// Tries three cases in order and runs at most one check: the first run, automatic updates, then
// the age of the last check.
void TVyk_IF_Adv::RunUpdatePolicy()
{
    const int day = today();
    // Stays true when the settings cannot be read, so a read failure is handled like a first run.
    bool firstRun = true;
    try {
        firstRun = platform::IniFile(SettingsFile()).ReadInteger(kMain, kFirstRun, 1) != 0;
    } catch (const std::exception& e) {
        qCWarning(lcUpdateForm) << "the first-run flag cannot be read:" << e.what();
    }
    if (firstRun) {
        CheckForUpdates(false, host_control::ProductName);
        // The flag is cleared whatever the check returned. If the write fails, the next start
        // counts as a first run again.
        try {
            platform::IniFile(SettingsFile()).WriteInteger(kMain, kFirstRun, 0);
        } catch (const std::exception& e) {
            qCWarning(lcUpdateForm) << "the first-run flag cannot be cleared:" << e.what();
        }
        return;
    }
    if (fTakeoff->EnableAutoUpdate()) {
        CheckForUpdates(true, host_control::ProductName);
        return;
    }
    // With the last check on day 1000, day 1029 gives 29 and returns, while day 1030 gives 30 and
    // asks.
    if (day - FLastUpdateCheck < 30)
        return;
    const int answer = QMRAdvMessageDlg->QMRMessageDlg(
        kUpdateCaption,
        QStringLiteral("It has been 30 days or more since your last update check. Would you like to check for "
                       "updates now?"),
        mtConfirmation, {mbYes, mbNo}, 0, mbYes);
    // CheckForUpdates stores today's date itself, so only the refusal has to set it here.
    if (answer == mrYes)
        CheckForUpdates(false, host_control::ProductName);
    else
        FLastUpdateCheck = day - 28; // ask again two days later
}

// Runs one check and keeps what the updater needs in FParameters and fUpdaterArguments, because
// the checker object ends with this call. Quiet suppresses only the "latest version" message; a
// failed updater start is still shown.
void TVyk_IF_Adv::CheckForUpdates(bool Quiet, const QString& AppName)
{
    // Set before the check runs, so a check that fails also counts as today's.
    FLastUpdateCheck = today();
    const TUpdateSettings settings = ReadUpdateSettings();
    TQMRWebUpdate_V3 update(this);
    update.setFont(fFont.get());
    update.setHelpContext(kCheckHelpContext);
    update.setHelpFile(fHelpFile);
    update.setINIFile(SettingsFile());
    update.setAppColor(afsMain->AppColor());
    update.setFormStyler(afsMain);
    update.setUpdateType(TQMRUpdateType::WWW);
    update.OnGetRevisionNumber = [this](const QString& f, QString& r, TObject* s) {
        GetVersionInfo1GetRevisionNumber(f, r, s);
    };
    update.OnMessageEvent = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                                   TMsgDlgBtn d, int& r, TObject* s) { DriveMapperMessage(c, m, t, b, h, d, r, s); };
    update.setModulus(-1);
    update.setSerialNumber(settings.SerialNumber);
    update.setAppPath(fInstallPath);
    update.setApplication(AppName);
    update.setUpdateServer(settings.UpdateServer);
    update.setUserName(settings.AccountName);
    update.setPassword(settings.AccountPassword);
    update.setSupportContact(settings.SupportContact);
    update.setCAFile(settings.CAFile);
    update.Execute(true);

    // Dropped first, so an update left pending by an earlier check cannot start after this one
    // finds nothing.
    FParameters.clear();
    fUpdaterArguments.clear();
    const int result = update.ResultCode();
    // Both answers prepare the arguments, but only kUpdateNow starts the updater here; the other
    // leaves them for StartPendingUpdater.
    if ((result == kUpdateNow || result == kUpdateWhenWorkbookCloses) && !update.DownLoadURL().isEmpty()) {
        fUpdaterArguments = UpdaterArguments(update.DownLoadURL(), update.UpdateFile(), update.DownLoadSize(), fTheme);
        FParameters = UpdaterCommandLine(fUpdaterArguments);
    }
    // After a failed start the stored arguments remain, so StartPendingUpdater tries once more.
    if (result == kUpdateNow && StartUpdater())
        FUpdated = true;
    if (!Quiet && result == 30)
        QMRAdvMessageDlg->QMRMessageDlg(kUpdateCaption,
                                        QStringLiteral("This computer has the latest version of ") + AppName +
                                            QStringLiteral("."),
                                        mtInformation, {mbOK}, 0);
}

bool TVyk_IF_Adv::StartUpdater()
{
    // No separator is inserted, so one of the two parts must bring it.
    const QString program = fInstallPath + host_control::UpdaterFileName;
    qCInfo(lcUpdateForm).noquote() << "starting" << program << FParameters;
    const int rc = fProcessStarter->Start(program, fUpdaterArguments);
    // As with ShellExecute, values above 32 mean success; 2 would show "Error 2 opening the
    // updater."
    if (rc > 32) {
        // Emptying both keeps StartPendingUpdater from starting the updater a second time.
        FParameters.clear();
        fUpdaterArguments.clear();
        return true;
    }
    QMRAdvMessageDlg->QMRMessageDlg(kUpdateCaption,
                                    QStringLiteral("Error ") + QString::number(rc) +
                                        QStringLiteral(" opening the updater."),
                                    mtError, {mbOK}, 0);
    return false;
}

// Non-empty FParameters is the sign that an update is waiting. "Updated" is written only after a
// successful start.
void TVyk_IF_Adv::StartPendingUpdater()
{
    if (FParameters.isEmpty() || !StartUpdater())
        return;
    try {
        platform::IniFile(SettingsFile()).WriteBool(kMain, QStringLiteral("Updated"), true);
    } catch (const std::exception& e) {
        qCWarning(lcUpdateForm) << "\"Updated\" cannot be written:" << e.what();
    }
}
