// The test build of QuorvaneUpdate run as a process: the seven arguments of
// the control's hand-off, a stub host serving its control channel in this
// process, and the loopback HTTPS server with the test authority. The test
// build records the argument vector its elevator would run and logs its
// messages (updater/app/main.cpp).
#include "updater/update_services.h"

#include "platform/os/host_channel.h"
#include "platform/settings/ini_file.h"

#include "loopback_https.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const std::string kInstaller(3 * 1024, 'i');

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UpdaterProcessTest : public ::testing::Test {
protected:
    UpdaterProcessTest()
    {
        nettest::NoProxy();
        server.server().Get("/updates/setup.run", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kInstaller, "application/octet-stream");
        });
        server.start();
        // The machine-wide settings name the loopback server and its authority.
        platform::IniFile ini(machine.path() + QStringLiteral("/Quorvane/Planquill XL/PlanquillXL.ini"));
        ini.WriteString(QStringLiteral("Update"), QStringLiteral("Update Server"), QString::fromLatin1(server.hostPort()));
        ini.WriteString(QStringLiteral("Update"), QStringLiteral("CA File"), nettest::Pki().caFile);
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    ~UpdaterProcessTest() override { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    // Runs the test build to its end while this process serves its peers.
    int run(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
        while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            p.waitForFinished(10);
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            return -2;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
    }

    QString record() const { return work.filePath(QStringLiteral("argv.txt")); }
    QString messages() const { return work.filePath(QStringLiteral("messages.txt")); }
    QString updates() const { return local.path() + QStringLiteral("/Quorvane/Updates/"); }

    nettest::LoopbackHttps server;
    QTemporaryDir machine, local, work, runtime;
    QByteArray oldRuntime;
};

} // namespace

TEST_F(UpdaterProcessTest, HandOffClosesTheHostDownloadsAndStartsTheInstaller)
{
    platform::THostChannelServer host;
    int closeRequests = 0;
    host.OnClose = [&] {
        ++closeRequests;
        host.Close();
    };
    ASSERT_TRUE(host.Listen(QStringLiteral("XlMain")));
    const QStringList args = {QStringLiteral("/updates/setup.run"), QDir::tempPath() + QStringLiteral("/setup.run"),
                              QStringLiteral("3"),  QStringLiteral("20"),
                              QStringLiteral("XlMain"), QStringLiteral("Planquill XL"), QStringLiteral("Excel")};
    ASSERT_EQ(run(args), 0);
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(readAll(messages()), QByteArray());
    EXPECT_EQ(readAll(record()), QFile::encodeName(QStringLiteral("/usr/bin/pkexec\n") + updates()
                                                   + QStringLiteral("setup.run\n")));
    EXPECT_EQ(readAll(updates() + QStringLiteral("setup.run")).toStdString(), kInstaller);
}

TEST_F(UpdaterProcessTest, RefusalsEndTheProgramWithTheirMessage)
{
    struct Case {
        const char* name;
        QStringList args;
        QByteArray message;
    };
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
        QFile::remove(messages());
        EXPECT_EQ(run(c.args), 0);
        EXPECT_EQ(readAll(messages()), c.message);
        EXPECT_FALSE(QFile::exists(record()));
    }
}

TEST(UpdaterSettings, MachineWideFileOnlyAtItsMachineLocation)
{
    QTemporaryDir machine;
    const QByteArray old = qgetenv("PLANQUILL_COMMONAPPDATA");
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
    const TUpdateHttpSettings s = ReadUpdateHttpSettings();
    EXPECT_EQ(s.UpdateServer, QByteArray("updates.example.com"));
    EXPECT_EQ(s.CAFile, QStringLiteral("/etc/quorvane/ca.pem"));
    qputenv("PLANQUILL_COMMONAPPDATA", old);
    QFile::remove(user.FileName());
}
