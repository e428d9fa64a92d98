// The test build of QuorvaneUpdate run as a process: the seven arguments of
// the control's hand-off, a stub host serving its control channel in this
// process, and the loopback HTTPS server with the test authority. The test
// build records the argument vector its elevator would run and logs its
// messages (updater/app/main.cpp).
#include "updater/update_services.h"

#include "platform/os/host_channel.h"
#include "platform/os/x11_host_locator.h"
#include "platform/settings/ini_file.h"

#include "platform_os/os_test_support.h"
#include "platform_os/xvfb_server.h"

#include "loopback_https.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// 3 * 1024 = 3072 bytes, to go with the size argument "3" in the hand-offs below, so the two
// change together.
const std::string kInstaller(3 * 1024, 'i');

// A file that cannot be opened reads as empty, so comparing with an empty array holds both for an
// empty file and for one that was never written.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own server, settings and folders. The updater runs as a child process, so it
// learns of them only through the ini file written here and the environment set in run().
class UpdaterProcessTest : public ::testing::Test {
protected:
    UpdaterProcessTest()
    {
        nettest::NoProxy();
        // The route is registered before start(), so it exists by the time a request can arrive.
        server.server().Get("/updates/setup.run", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kInstaller, "application/octet-stream");
        });
        server.start();
        // The machine-wide settings name the loopback server and its authority.
        platform::IniFile ini(machine.path() + QStringLiteral("/Quorvane/Planquill XL/PlanquillXL.ini"));
        // The child finds this file because run() points PLANQUILL_COMMONAPPDATA at the same
        // folder. The path below that folder must stay the one MachineSettingsFile() builds.
        ini.WriteString(QStringLiteral("Update"), QStringLiteral("Update Server"), QString::fromLatin1(server.hostPort()));
        ini.WriteString(QStringLiteral("Update"), QStringLiteral("CA File"), nettest::Pki().caFile);
    }

    // Runs the test build to its end while this process serves its peers.
    int run(const QStringList& args, const QByteArray& display = QByteArray())
    {
        // Returns the exit code of the updater, or -1 if it did not start, -2 if it was killed
        // after 60 seconds and -3 if it crashed.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // DISPLAY only lets the updater look for a host window on that X server. Its own windows
        // stay offscreen in either case.
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PLANQUILL_COMMONAPPDATA"), machine.path());
        env.insert(QStringLiteral("PLANQUILL_LOCALAPPDATA"), local.path());
        env.insert(QStringLiteral("PQ_UPDATER_RECORD"), record());
        env.insert(QStringLiteral("PQ_UPDATER_MESSAGES"), messages());
        env.insert(QStringLiteral("PQ_UPDATER_PRESS_OK"), QStringLiteral("2"));
        p.setProcessEnvironment(env);
        p.setProgram(QStringLiteral(PQ_UPDATER_TEST_PROGRAM));
        p.setArguments(args);
        p.start();
        if (!p.waitForStarted(10000))
            return -1;
        QDeadlineTimer deadline(60000);
        // waitForFinished() runs no event loop, so one long wait would starve objects of this
        // thread, such as the stub host channel the updater talks to. Short turns of 10 ms serve
        // both sides.
        while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            p.waitForFinished(10);
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            return -2;
        }
        // exitCode() means something only after a normal exit, so a crash gets its own value.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
    }

    // The run handed exactly the downloaded installer to its elevator, silently.
    void expectInstallerStarted()
    {
        EXPECT_EQ(readAll(messages()), QByteArray());
        // The record holds the program and its argument, one per line, and is compared whole, so
        // an extra argument fails too. The expected path comes from updates(), not from the second
        // hand-off argument.
        EXPECT_EQ(readAll(record()), QFile::encodeName(QStringLiteral("/usr/bin/pkexec\n") + updates()
                                                       + QStringLiteral("setup.run\n")));
    }
    // Does nothing for a process that has already ended, so tests can call it last whatever the
    // outcome.
    static void end(QProcess& p)
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    }

    QString record() const { return work.filePath(QStringLiteral("argv.txt")); }
    QString messages() const { return work.filePath(QStringLiteral("messages.txt")); }
    // Lies under the folder run() passes as PLANQUILL_LOCALAPPDATA. The trailing slash lets
    // callers append a bare file name.
    QString updates() const { return local.path() + QStringLiteral("/Quorvane/Updates/"); }

    nettest::LoopbackHttps server;
    QTemporaryDir machine, local, work;
    // Members are built before the constructor body runs, so the runtime folder is in place before
    // a test opens a channel or starts a process that inherits the environment.
    ostest::ScopedRuntimeDir runtime;
};

} // namespace

TEST_F(UpdaterProcessTest, HandOffClosesTheHostDownloadsAndStartsTheInstaller)
{
    platform::THostChannelServer host;
    int closeRequests = 0;
    host.OnClose = [&] {
        ++closeRequests;
        // The stub plays a host that goes away on the first request. The count of 1 checked below
        // shows that it was asked just once.
        host.Close();
    };
    ASSERT_TRUE(host.Listen(QStringLiteral("XlMain")));
    // The second argument names a file in the temp folder, yet the installer is expected in
    // updates(): only its last part, setup.run, carries over.
    const QStringList args = {QStringLiteral("/updates/setup.run"), QDir::tempPath() + QStringLiteral("/setup.run"),
                              QStringLiteral("3"),  QStringLiteral("20"),
                              QStringLiteral("XlMain"), QStringLiteral("Planquill XL"), QStringLiteral("Excel")};
    ASSERT_EQ(run(args), 0);
    EXPECT_EQ(closeRequests, 1);
    expectInstallerStarted();
    EXPECT_EQ(readAll(updates() + QStringLiteral("setup.run")).toStdString(), kInstaller);
}

#ifdef PQ_HOST_PROGRAM
// The real host serving its channel: the updater closes it like the window
// manager would, then downloads and hands the installer to its elevator.
TEST_F(UpdaterProcessTest, ClosesPlanquillHostThroughItsChannel)
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(PQ_HOST_PROGRAM), QStringList());
    ASSERT_TRUE(host.waitForStarted(10000));
    // The socket is named after the window class and the process id, so id 4711 gives
    // "XlMain.4711". The id is read after waitForStarted(), as processId() is 0 for a process that
    // is not running.
    const QString socket = runtime.path() + QStringLiteral("/quorvane/XlMain.") + QString::number(host.processId());
    QDeadlineTimer deadline(30000);
    // A started process need not be listening yet. The wait of 20 ms paces the polling and returns
    // early if the host ends.
    while (!platform::HostSocketAccepts(socket) && !deadline.hasExpired() && host.state() == QProcess::Running)
        host.waitForFinished(20);
    ASSERT_TRUE(platform::HostSocketAccepts(socket)) << host.readAllStandardError().toStdString();

    const QStringList args = {QStringLiteral("/updates/setup.run"), QStringLiteral("setup.run"), QStringLiteral("3"),
                              QStringLiteral("20"), QStringLiteral("XlMain"), QStringLiteral("Planquill XL"),
                              QStringLiteral("Excel")};
    // A non-fatal check, so that end(host) is still reached when the run fails.
    EXPECT_EQ(run(args), 0);
    // The host may still be shutting down when the updater exits, so it gets up to 10 seconds.
    if (host.state() != QProcess::NotRunning)
        host.waitForFinished(10000);
    EXPECT_EQ(host.state(), QProcess::NotRunning);
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(socket));
    expectInstallerStarted();
    end(host);
}

// Under Xvfb, a host that serves no channel the updater can reach: its
// real Qt window of class "XlMain" is found on the display and closed by
// the client message, like the window manager's close.
TEST_F(UpdaterProcessTest, ClosesPlanquillHostThroughItsX11Window)
{
    ostest::Xvfb xvfb;
    if (!xvfb.ok())
        GTEST_SKIP() << xvfb.why();
    QTemporaryDir hostRuntime;
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    // run() copies the environment of this process, so the updater looks in another runtime folder
    // than the host. That leaves the X11 window as the way to reach it.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), hostRuntime.path());
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(PQ_HOST_PROGRAM), QStringList());
    ASSERT_TRUE(host.waitForStarted(10000));
    // A second locator in the test itself, used to wait for the window and later to confirm that
    // it is gone.
    auto x11 = platform::TX11HostLocator::Open(xvfb.display());
    ASSERT_TRUE(x11);
    QDeadlineTimer deadline(30000);
    while (!x11->FindHostWindow(QStringLiteral("XlMain")) && !deadline.hasExpired()
           && host.state() == QProcess::Running)
        host.waitForFinished(20);
    // A missing window skips the test rather than failing it. The host is stopped first because
    // GTEST_SKIP returns at once.
    if (!x11->FindHostWindow(QStringLiteral("XlMain"))) {
        host.kill();
        host.waitForFinished();
        GTEST_SKIP() << "the host shows no window on Xvfb: " << host.readAllStandardError().toStdString();
    }

    const QStringList args = {QStringLiteral("/updates/setup.run"), QStringLiteral("setup.run"), QStringLiteral("3"),
                              QStringLiteral("20"), QStringLiteral("XlMain"), QStringLiteral("Planquill XL"),
                              QStringLiteral("Excel")};
    EXPECT_EQ(run(args, xvfb.display()), 0);
    if (host.state() != QProcess::NotRunning)
        host.waitForFinished(10000);
    EXPECT_EQ(host.state(), QProcess::NotRunning);
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_FALSE(x11->FindHostWindow(QStringLiteral("XlMain")));
    expectInstallerStarted();
    end(host);
}
#endif

TEST_F(UpdaterProcessTest, RefusalsEndTheProgramWithTheirMessage)
{
    struct Case {
        const char* name;
        QStringList args;
        QByteArray message;
    };
    // Messages are logged as caption, "|" and text, with line breaks written as a backslash and an
    // n and one real newline at the end. In the last case "x/.." is cut to its last part, so the
    // message quotes "..".
    const std::vector<Case> cases = {
        {"six arguments", {"a", "b", "3", "20", "XlMain", "Planquill XL"},
         "Download Information Error|Invalid number of parameters recieved: 6, (Should be 7)\\n\\n1: a\\n2: b\\n3: "
         "3\\n4: 20\\n5: XlMain\\n6: Planquill XL\n"},
        {"another host", {"https://elsewhere.invalid/setup.run", "setup.run", "3", "20", "XlMain", "Planquill XL", "Excel"},
         "Download Error|Error downloading https://elsewhere.invalid/setup.run.\\nHTTP Error 12005.\n"},
        {"a path for a name", {"/updates/setup.run", "x/..", "3", "20", "XlMain", "Planquill XL", "Excel"},
         "Download Information Error|Invalid update file name: \"..\"\\n\\n1: /updates/setup.run\\n2: x/..\\n3: 3\\n4: "
         "20\\n5: XlMain\\n6: Planquill XL\\n7: Excel\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one work folder, so the message of the case before must not be left to
        // be read again.
        QFile::remove(messages());
        // A refusal also exits with 0, so the message and the absent record are what tell it from
        // a successful run.
        EXPECT_EQ(run(c.args), 0);
        EXPECT_EQ(readAll(messages()), c.message);
        EXPECT_FALSE(QFile::exists(record()));
    }
}

TEST(UpdaterSettings, MachineWideFileOnlyAtItsMachineLocation)
{
    QTemporaryDir machine;
    const QByteArray old = qgetenv("PLANQUILL_COMMONAPPDATA");
    // The "missing" folder does not exist yet, so the first read of the settings meets no
    // machine-wide file.
    qputenv("PLANQUILL_COMMONAPPDATA", (machine.path() + QStringLiteral("/missing")).toUtf8());
    // A per-user file never stands in for the machine-wide one.
    platform::IniFile user(qEnvironmentVariable("PLANQUILL_LOCALAPPDATA")
                           + QStringLiteral("/Quorvane/Planquill XL/PlanquillXL.ini"));
    user.WriteString(QStringLiteral("Update"), QStringLiteral("Update Server"), QStringLiteral("evil.example"));
    EXPECT_EQ(MachineSettingsFile(), machine.path() + QStringLiteral("/missing/Quorvane/Planquill XL/PlanquillXL.ini"));
    EXPECT_TRUE(ReadUpdateHttpSettings().UpdateServer.isEmpty());
    platform::IniFile real(MachineSettingsFile());
    real.WriteString(QStringLiteral("Update"), QStringLiteral("Update Server"), QStringLiteral("updates.example.com"));
    real.WriteString(QStringLiteral("Update"), QStringLiteral("CA File"), QStringLiteral("/etc/quorvane/ca.pem"));
    // The second read returns the values just written, which shows that the empty result of the
    // first was not kept.
    const TUpdateHttpSettings s = ReadUpdateHttpSettings();
    EXPECT_EQ(s.UpdateServer, QByteArray("updates.example.com"));
    EXPECT_EQ(s.CAFile, QStringLiteral("/etc/quorvane/ca.pem"));
    // The variable belongs to the whole test process, and the per-user file lies outside the
    // temporary folder, so both are put back by hand for the tests that follow.
    qputenv("PLANQUILL_COMMONAPPDATA", old);
    QFile::remove(user.FileName());
}
