// The whole update road in processes: planquill-host runs the control and
// serves its control channel; the interface form's update check asks the
// loopback HTTPS server, which offers an installer, and hands the seven
// arguments to the updater through the real detached starter; the updater
// (the test build, installed as "QuorvaneUpdate" in the form's install
// folder) closes the host through its socket, downloads the installer over
// verified TLS, checks its size and hands its path to the recording elevator.
#ifdef PQ_HOST_PROGRAM
#include "host_control/interface_form.h"
#include "host_control/takeoff_cursors.h"
#include "host_control/update_check.h"
#include "host_control/update_query.h"

#include "foundation/qmr_registry.h"
#include "platform/os/host_channel.h"
#include "platform/os/process_start.h"
#include "platform/os/version_note.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry_store.h"
#include "platform/ui/help.h"

#include "common/test_support.h"
#include "loopback_https.h"
#include "platform_os/elf_builder.h"
#include "platform_os/os_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <memory>

namespace {

const std::string kInstaller(3 * 1024, 'i');
// Version 7.0.1.25 installed, 7.0.1.26 offered.
const std::string kAnswer =
    "<Result>3</Result><UpdFileName>setup.run</UpdFileName><UpdFileSize>3</UpdFileSize>"
    "<Files><File><Name>libPlanquillXL.so</Name><Path>{app}</Path><Version>117440794</Version></File></Files>";

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The form's real starter, with what it started kept for the test.
class WatchedStarter : public platform::TDetachedProcessStarter {
public:
    WatchedStarter(QString* program, QStringList* arguments, pid_t* pid)
        : fProgram(program), fArguments(arguments), fPid(pid)
    {
    }
    int Start(const QString& program, const QStringList& arguments) override
    {
        *fProgram = program;
        *fArguments = arguments;
        const int rc = TDetachedProcessStarter::Start(program, arguments);
        *fPid = rc > 32 ? LastPid() : 0;
        return rc;
    }

private:
    QString* fProgram;
    QStringList* fArguments;
    pid_t* fPid;
};

class UpdateHandOffEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nettest::NoProxy(); }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char* sub : {"user", "machine", "tmp", "install", "host", "work"})
            QDir().mkpath(path(sub));
        for (const auto& [name, sub] : std::vector<std::pair<const char*, const char*>>{
                 {"PLANQUILL_LOCALAPPDATA", "user"}, {"PLANQUILL_COMMONAPPDATA", "machine"}, {"PLANQUILL_TEMP", "tmp"}})
            env.push_back(std::make_unique<ostest::ScopedEnv>(name, path(sub).toUtf8()));
        // What the updater started by the form inherits: its test services.
        env.push_back(std::make_unique<ostest::ScopedEnv>("PQ_UPDATER_RECORD", record().toUtf8()));
        env.push_back(std::make_unique<ostest::ScopedEnv>("PQ_UPDATER_MESSAGES", messages().toUtf8()));
        env.push_back(std::make_unique<ostest::ScopedEnv>("PQ_UPDATER_PRESS_OK", "2"));
        env.push_back(std::make_unique<ostest::ScopedEnv>("QT_QPA_PLATFORM", "offscreen"));

        // The installation: the control's version note and the updater.
        install = path("install") + "/";
        elftest::ElfSpec spec;
        spec.notes = elftest::note("Planquill", 1, platform::EncodeVersionNoteDesc({"7.0.1.25", "7.0.1.0"}));
        ASSERT_TRUE(testsupport::writeFileBytes(install + "libPlanquillXL.so", elftest::build(spec)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PQ_UPDATER_TEST_PROGRAM), install + "QuorvaneUpdate"));
        QFile::setPermissions(install + "QuorvaneUpdate",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
        platform::RegistryStore::SetDefault(platform::RegistryStore::InMemory());
        TQMRRegistry reg;
        reg.setRootKey(platform::HKEY_CLASSES_ROOT);
        ASSERT_TRUE(reg.OpenKey("CLSID\\{E5674495-FD52-44A0-A50A-719309FCEDF9}\\InprocServer32", true));
        reg.WriteString("", install + "libPlanquillXL.so");
        reg.CloseKey();
        platform::SetHelpProvider(nullptr);

        // The machine-wide settings name the loopback server and its authority.
        server.server().Post("/registrations/update_inquiry.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kAnswer, "text/xml");
        });
        server.server().Get("/updates/setup.run", [this](const httplib::Request&, httplib::Response& res) {
            ++downloads;
            res.set_content(kInstaller, "application/octet-stream");
        });
        server.start();
        platform::IniFile machine(path("machine") + "/Quorvane/Planquill XL/PlanquillXL.ini");
        machine.WriteString("Update", "Update Server", QString::fromLatin1(server.hostPort()));
        machine.WriteString("Update", "CA File", nettest::Pki().caFile);
        machine.WriteString("Update", "Serial Number", "PQ-77");
        machine.WriteString("Update", "Update Account Name", "estimator");
        machine.WriteString("Update", "Update Account Password", "pw");
        // The form's settings: no style-file warning.
        platform::IniFile(path("user") + "/Quorvane/Planquill XL/PlanquillXL.ini").WriteBool("Main", "Use Styles", false);
        previousQuery = SetUpdateQueryFunction([](const TUpdateQueryRequest&) { return kUpdateNow; });
    }
    void TearDown() override
    {
        if (updaterPid > 0) {
            ::kill(updaterPid, SIGKILL);
            ::waitpid(updaterPid, nullptr, 0);
        }
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished();
        }
        form.reset();
        SetUpdateQueryFunction(previousQuery);
        platform::SetHelpProvider(nullptr);
        platform::RegistryStore::SetDefault(nullptr);
        host_control::DestroyTakeoffCursors();
    }

    QString path(const QString& sub) const { return root.path() + "/" + sub; }
    QString record() const { return path("work/argv.txt"); }
    QString messages() const { return path("work/messages.txt"); }
    QString hostLog() const { return path("host/run.log"); }

    // planquill-host with the control registered for its user, running a
    // script that creates the control and waits for its window to close.
    void startHost()
    {
        const QString library = QFileInfo(QStringLiteral(PQ_CONTROL_LIBRARY)).canonicalFilePath();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("XDG_CONFIG_HOME", path("host/config"));
        e.insert("PLANQUILL_MACHINE_REGISTRY", path("host/machine-registry"));
        for (const char* name : {"PLANQUILL_LOCALAPPDATA", "PLANQUILL_DOCUMENTS", "PLANQUILL_COMMONDOCUMENTS",
                                 "PLANQUILL_COMMONAPPDATA", "PLANQUILL_TEMP"})
            e.insert(name, path("host/") + name);
        e.insert("QT_QPA_PLATFORM", "offscreen");
        host.setProcessEnvironment(e);
        host.start(QStringLiteral(PQ_HOST_PROGRAM), {"--register", "user", library});
        ASSERT_TRUE(host.waitForFinished(60000));
        ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

        ASSERT_TRUE(testsupport::writeFileBytes(path("host/run.txt"),
                                                QStringLiteral("create ctl PlanquillXL.IPlanquill_IF\n"
                                                               "get ctl.AppFile\n"
                                                               "expect \"%1\"\n"
                                                               "wait\n")
                                                    .arg(library)
                                                    .toUtf8()));
        host.start(QStringLiteral(PQ_HOST_PROGRAM),
                   {"--script", path("host/run.txt"), "--log", hostLog(), "--time-limit", "300"});
        ASSERT_TRUE(host.waitForStarted(10000));
        socket = runtime.path() + QStringLiteral("/quorvane/XlMain.") + QString::number(host.processId());
        // The script has created the control and waits; the channel accepts.
        QDeadlineTimer deadline(60000);
        while (!(readAll(hostLog()).contains("\nwait\n") && platform::HostSocketAccepts(socket))
               && !deadline.hasExpired() && host.state() == QProcess::Running)
            host.waitForFinished(20);
        ASSERT_TRUE(platform::HostSocketAccepts(socket))
            << readAll(hostLog()).toStdString() << host.readAllStandardError().toStdString();
        ASSERT_TRUE(readAll(hostLog()).contains("\nwait\n")) << readAll(hostLog()).toStdString();
    }

    // Waits for the started updater to end while this process serves events.
    int waitForUpdater()
    {
        QDeadlineTimer deadline(120000);
        int status = 0;
        while (!deadline.hasExpired()) {
            const pid_t r = ::waitpid(updaterPid, &status, WNOHANG);
            if (r == updaterPid) {
                updaterPid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
            }
            if (r < 0)
                return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            host.waitForFinished(10);
        }
        return -2;
    }

    QTemporaryDir root;
    std::vector<std::unique_ptr<ostest::ScopedEnv>> env;
    ostest::ScopedRuntimeDir runtime;
    QString install;
    nettest::LoopbackHttps server;
    std::atomic<int> downloads{0};
    TUpdateQueryFunction previousQuery;
    QProcess host;
    QString socket;
    std::unique_ptr<TPlanquill_IF_Adv> form;
    QString startedProgram;
    QStringList startedArguments;
    pid_t updaterPid = 0;
};

} // namespace

TEST_F(UpdateHandOffEndToEnd, TheCheckHandsOffAndTheUpdaterClosesTheHostDownloadsAndStartsTheInstaller)
{
    startHost();
    if (HasFatalFailure())
        return;

    TScriptedMessages formMessages;
    form = std::make_unique<TPlanquill_IF_Adv>();
    form->setInstallPath(install);
    form->setProcessStarter(std::make_unique<WatchedStarter>(&startedProgram, &startedArguments, &updaterPid));
    form->UpdateCheck();

    // The hand-off: the updater of the install folder with the seven arguments.
    ASSERT_GT(updaterPid, 0) << startedProgram.toStdString();
    EXPECT_TRUE(form->Updated());
    EXPECT_TRUE(formMessages.log().empty());
    EXPECT_EQ(startedProgram, install + "QuorvaneUpdate");
    EXPECT_EQ(startedArguments, (QStringList{"/updates/setup.run", path("tmp") + "/setup.run", "3",
                                             QString::number(form->Theme()), "XlMain", "Planquill XL", "Excel"}));

    // The updater ends on its own once the installer is handed on.
    ASSERT_EQ(waitForUpdater(), 0) << readAll(messages()).toStdString();
    EXPECT_EQ(readAll(messages()), QByteArray()) << "no message on the good road";

    // The host was closed through its channel: the control released, the run
    // ended by the window's close, the socket gone.
    if (host.state() != QProcess::NotRunning)
        host.waitForFinished(30000);
    EXPECT_EQ(host.state(), QProcess::NotRunning);
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0) << readAll(hostLog()).toStdString();
    EXPECT_TRUE(readAll(hostLog()).endsWith("run ended: the window was closed\n")) << readAll(hostLog()).toStdString();
    EXPECT_FALSE(QFile::exists(socket));

    // Downloaded once over TLS into the updates folder, of the announced
    // size, and exactly its path handed to the elevator.
    const QString installer = path("user") + "/Quorvane/Updates/setup.run";
    EXPECT_EQ(downloads.load(), 1);
    EXPECT_EQ(readAll(installer).toStdString(), kInstaller);
    EXPECT_EQ(readAll(record()), QFile::encodeName("/usr/bin/pkexec\n" + installer + "\n"));
}
#endif
