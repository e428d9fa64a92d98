// planquill-host run as its own process against the test server, registered
// per user into a temporary registry; and the window used by hand.
#include "host/host_window.h"
#include "host/script.h"
#include "platform/com/loader.h"
#include "platform/com/registration.h"
#include "platform/com/server.h"
#include "platform/os/host_channel.h"
#include "platform/settings/registry_store.h"

#include "platform_os/os_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using namespace host;

namespace {

// The test program lies in a folder directly below the build directory. Starting from its own
// location makes the paths independent of the working directory.
QString buildDir() { return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath(); }
QString hostProgram() { return buildDir() + QStringLiteral("/host/planquill-host"); }
QString serverLibrary() { return QCoreApplication::applicationDirPath() + QStringLiteral("/libpq_test_com_server.so"); }

// The result of one run of the host. The exit code stays -1 unless the process ended normally, and
// the time includes the start of the process.
struct HostRun {
    int exitCode = -1;
    QString log;
    QString out;
    QString err;
    qint64 milliseconds = 0;
};

// Each test gets its own directory and registry with the test server registered in it, so a test
// may unregister the server without disturbing the others. Tests that need the host while it is
// running start a QProcess themselves, as host() returns only after the process has ended or its
// wait has run out.
class HostProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("PLANQUILL_MACHINE_REGISTRY"), dir.filePath(QStringLiteral("machine")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The environment must be complete at this point, since it decides which registry the host
        // writes to. A failed assertion here keeps the test body from running.
        const HostRun reg = host({QStringLiteral("--register"), QStringLiteral("user"), serverLibrary()});
        ASSERT_EQ(reg.exitCode, 0) << reg.err.toStdString();
        ASSERT_TRUE(reg.out.startsWith(QStringLiteral("Registered "))) << reg.out.toStdString();
    }

    // Reads the process's output until `text` appears; false when it ends or
    // the generous deadline passes first (a sanitizer build on a busy machine
    // starts slowly, so the wait is on the line itself, never a fixed count).
    static bool waitForOutput(QProcess& p, const QString& text, QString& out)
    {
        const QDeadlineTimer deadline(kStartDeadlineMs);
        // The text is looked for before the state is checked, so a line that arrives together with
        // the end of the process still counts. The caller's string keeps all that has been read,
        // and text split over two reads is found once it is complete.
        while (!out.contains(text)) {
            if (p.state() != QProcess::Running || deadline.hasExpired())
                return false;
            // Waiting at most one second at a time brings the loop back to check the process state
            // and the deadline, even when no output comes.
            p.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
            out += QString::fromUtf8(p.readAllStandardOutput());
        }
        return true;
    }
    // Two minutes, used for starting and ending as well as for the output. It is an upper limit
    // and costs nothing when the host is quick.
    static constexpr int kStartDeadlineMs = 120000;
    // Must match the line the host prints when its window is ready, because the tests below wait
    // for it before they send a signal or a request.
    static constexpr char kGreeting[] = "Planquill XL Host: type a command below, or help.";

    // Runs the host to its end with the current environment, so a variable a test adds to env
    // beforehand takes effect here.
    HostRun host(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        // The clock starts before the process does, so the measured time is that of the whole run
        // and a limit on it has to allow for a slow start.
        clock.start();
        p.start(hostProgram(), args);
        EXPECT_TRUE(p.waitForStarted(10000));
        EXPECT_TRUE(p.waitForFinished(60000));
        HostRun r;
        r.milliseconds = clock.elapsed();
        // A process ended by a signal counts as a crash in QProcess; -1 keeps it apart from the
        // host's own exit codes.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Writes the script to a file, runs it with a log file and reads the log back. Additional
    // arguments follow the usual ones. A second call in the same test overwrites the script, so
    // each result belongs to its own text.
    HostRun script(const QString& text, const QStringList& extra = {})
    {
        const QString file = dir.filePath(QStringLiteral("run.txt"));
        const QString logFile = dir.filePath(QStringLiteral("run.log"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        // Closing writes out the buffered text before the host opens the file.
        f.close();
        HostRun r = host(QStringList{QStringLiteral("--script"), file, QStringLiteral("--log"), logFile} + extra);
        QFile l(logFile);
        if (l.open(QIODevice::ReadOnly))
            r.log = QString::fromUtf8(l.readAll());
        return r;
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
};

TEST_F(HostProcess, SmallScriptLogIsExact)
{
    // Covers a plain call, an indexed property, arguments by reference, an expected error and a
    // prepared answer. Scale turns 2.5 into 5 and fills in the unit "m". The failing call is
    // followed by the error it must give, so it does not count against the run, and the answer No
    // reaches the server as 7.
    const HostRun r = script(QStringLiteral(
        "# a small run\n"
        "create srv PlanquillTest.Server\n"
        "call srv.Concat(\"Wall \", \"A-12\")\n"
        "expect \"Wall A-12\"\n"
        "put srv.Item 4 = \"door\"\n"
        "get srv.Item 4\n"
        "expect \"door\"\n"
        "let v 2.5\n"
        "let u \"\"\n"
        "call srv.Scale &v &u\n"
        "expect &v 5\n"
        "expect &u \"m\"\n"
        "call srv.Fail 1\n"
        "expect error \"Drawing not found\"\n"
        "answer \"Test Server\" No\n"
        "call srv.Ask \"Replace the drawing?\"\n"
        "expect 7\n"
        "release srv\n"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The log writes commands in one form however they were typed: "put srv.Item 4" becomes
    // "srv.Item(4)". A reference is shown with its value before the call and again with its value
    // after it.
    const QString expected = QStringLiteral(
        "create srv = PlanquillTest.Server: S_OK\n"
        "call srv.Concat(\"Wall \", \"A-12\"): S_OK = \"Wall A-12\"\n"
        "expect \"Wall A-12\": ok\n"
        "put srv.Item(4) = \"door\": S_OK\n"
        "get srv.Item(4): S_OK = \"door\"\n"
        "expect \"door\": ok\n"
        "let v = 2.5\n"
        "let u = \"\"\n"
        "call srv.Scale(&v = 2.5, &u = \"\"): S_OK = 1; &v = 5, &u = \"m\"\n"
        "expect &v 5: ok\n"
        "expect &u \"m\": ok\n"
        "call srv.Fail(1): DISP_E_EXCEPTION (E_UNEXPECTED) \"Drawing not found\" [source PlanquillTest.Server, "
        "help file testserver.chm, help context 321]\n"
        "expect error \"Drawing not found\": ok\n"
        "answer \"Test Server\": No\n"
        "message \"Test Server\" \"Replace the drawing?\" Confirmation [Yes,No,Cancel] help 77 default No: No\n"
        "call srv.Ask(\"Replace the drawing?\"): S_OK = 7\n"
        "expect 7: ok\n"
        "release srv\n"
        "run passed\n");
    // The conversion lets a failure print both texts in readable form.
    EXPECT_EQ(r.log.toStdString(), expected.toStdString());
    EXPECT_EQ(r.out, expected); // the same lines on standard output
}

TEST_F(HostProcess, UnansweredMessageFailsTheRunWithItsDefaultAnswer)
{
    // The prepared answer is for another caption and does not fit this message. The message
    // therefore gets its default No, which is 7, and the expect line passes. The run still fails,
    // because an unanswered message counts as a failure of its own.
    const HostRun r = script(QStringLiteral(
        "create srv PlanquillTest.Server\n"
        "answer \"Other Caption\" Yes\n"
        "call srv.Ask \"Go on?\"\n"
        "expect 7\n"
        "release srv\n"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.log.contains(QStringLiteral(
        "message \"Test Server\" \"Go on?\" Confirmation [Yes,No,Cancel] help 77 default No: FAILED, unanswered; No by default\n")))
        << r.log.toStdString();
    // The run unwound and went on to its end.
    EXPECT_TRUE(r.log.endsWith(QStringLiteral("expect 7: ok\nrelease srv\nrun failed: 1 failure(s)\n"))) << r.log.toStdString();
}

TEST_F(HostProcess, FailuresAndMalformedLines)
{
    HostRun r = script(QStringLiteral("create srv PlanquillTest.Server\ncall srv.Fail 0\nexpect 1\n"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.log.contains(QStringLiteral("line 2: the call failed and nothing expected it\n"))) << r.log.toStdString();

    // The title is still empty, so the failed comparison shows the value found as "". A failed
    // check gives exit code 1.
    r = script(QStringLiteral("create srv PlanquillTest.Server\nget srv.Title\nexpect \"x\"\n"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.log.contains(QStringLiteral("line 3: expect \"x\": FAILED, got \"\"\n"))) << r.log.toStdString();

    r = script(QStringLiteral("create srv PlanquillTest.Server\n\nfrob srv\ncall srv.Fail 0\n"));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.log, QStringLiteral("create srv = PlanquillTest.Server: S_OK\n"
                                    "line 3: unknown command frob\n"
                                    "run stopped: malformed line\n"));

    // The failure to create the object is expected and so does not count, and the exit code is the
    // 4 given to quit.
    r = script(QStringLiteral("create srv PlanquillTest.Broken\nexpect error \"Member name TWICE is used twice\"\nquit 4\n"));
    EXPECT_EQ(r.exitCode, 4) << r.log.toStdString();
}

TEST_F(HostProcess, RunOverItsTimeLimitFailsWithoutHanging)
{
    // The call would last far longer than the limit of one second, so the limit has to take effect
    // while the call is still running. Waiting for it to return would break the bound on the
    // measured time.
    const HostRun r = script(QStringLiteral("create srv PlanquillTest.Server\ncall srv.Spin 60000\nquit\n"),
                         {QStringLiteral("--time-limit"), QStringLiteral("1")});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_LT(r.milliseconds, 20000);
    // There is no line for Spin, since a call is logged when it returns and this one did not.
    EXPECT_EQ(r.log, QStringLiteral("create srv = PlanquillTest.Server: S_OK\n"
                                    "run stopped: the time limit of 1 s was reached\n"));
}

TEST_F(HostProcess, MembersAndRegistrationCommands)
{
    // The listing comes first because it needs the registration made in SetUp, which the next step
    // removes.
    HostRun r = host({QStringLiteral("--members"), QStringLiteral("PlanquillTest.Server")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("PlanquillTest.Server {D1E2F3A4-5B6C-4D7E-8F90-A1B2C3D4E5F6}\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("  0x0004 method Scale(Value: double [in, out], Unit: BSTR [in, out]): long\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("  0x0003 get    Item(Index: long): BSTR\n")));

    r = host({QStringLiteral("--unregister"), QStringLiteral("user"), serverLibrary()});
    EXPECT_EQ(r.exitCode, 0);
    // Without its registry entry the program name can no longer be turned into a class, so the
    // same command that worked above now fails with exit code 1.
    r = host({QStringLiteral("--members"), QStringLiteral("PlanquillTest.Server")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("CO_E_CLASSSTRING"))) << r.err.toStdString();

    // An unknown scope is a mistake in the command line and gives 2. A library that cannot be
    // found is a failure of the work itself and gives 1.
    r = host({QStringLiteral("--register"), QStringLiteral("everyone"), serverLibrary()});
    EXPECT_EQ(r.exitCode, 2);
    r = host({QStringLiteral("--register"), QStringLiteral("user"), dir.filePath(QStringLiteral("missing.so"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("CO_E_DLLNOTFOUND"))) << r.err.toStdString();
}

TEST_F(HostProcess, WindowStartsWithoutAnyServerAndEndsCleanly)
{
    // host() would wait for the process to end, but a host started without arguments keeps its
    // window open until something closes it.
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(hostProgram(), {});
    ASSERT_TRUE(p.waitForStarted(kStartDeadlineMs));
    // Wait for the greeting, then interrupt it as Ctrl+C in a terminal would.
    QString out;
    ASSERT_TRUE(waitForOutput(p, QString::fromLatin1(kGreeting), out)) << out.toStdString();
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(kStartDeadlineMs));
    // An unhandled SIGINT would end the process by signal, which QProcess reports as a crash. A
    // normal exit with code 0 shows that the host caught the signal and shut down in order.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST_F(HostProcess, CloseRequestThroughTheControlChannelEndsTheWindowCleanly)
{
    // A private runtime directory makes the socket's path known and keeps the test away from a
    // host the user may have open. It must be set before the process takes over the environment.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(hostProgram(), {});
    ASSERT_TRUE(p.waitForStarted(kStartDeadlineMs));
    // The socket's name ends with the process id, so the path can be built only after the process
    // has started.
    const QString socket = dir.filePath(QStringLiteral("runtime/quorvane/XlMain.%1").arg(p.processId()));
    // The greeting is written once the window is shown and its channel listens.
    QString out;
    ASSERT_TRUE(waitForOutput(p, QString::fromLatin1(kGreeting), out)) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("control channel not available"))) << out.toStdString();
    // Checking for a listening socket first separates a channel that never opened from a request
    // that was not carried out.
    ASSERT_TRUE(platform::HostSocketAccepts(socket));
    ASSERT_TRUE(platform::SendHostRequest(socket, "CLOSE"));
    ASSERT_TRUE(p.waitForFinished(kStartDeadlineMs));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    // The host has to remove its socket file on the way out, as the file would otherwise outlast
    // the process.
    EXPECT_FALSE(QFile::exists(socket));
}

// A script run that waits stays in its event loop until its window is
// closed; a CLOSE on the channel ends it with what the run found so far.
TEST_F(HostProcess, AWaitingScriptEndsWhenTheWindowIsClosed)
{
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    const QString file = dir.filePath(QStringLiteral("wait.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The line after the wait would end the host with 7, so an exit code of 0 shows that it was
    // not carried out.
    f.write("create srv PlanquillTest.Server\nwait\nquit 7\n");
    f.close();
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(hostProgram(), {QStringLiteral("--script"), file});
    ASSERT_TRUE(p.waitForStarted(kStartDeadlineMs));
    const QString socket = dir.filePath(QStringLiteral("runtime/quorvane/XlMain.%1").arg(p.processId()));
    QString out;
    // The wait is logged when it begins, so this line shows that the script has reached it. The
    // line breaks on both sides make it match a whole line and not part of another.
    ASSERT_TRUE(waitForOutput(p, QStringLiteral("\nwait\n"), out)) << out.toStdString();
    ASSERT_TRUE(platform::HostSocketAccepts(socket));
    EXPECT_EQ(p.state(), QProcess::Running) << "the run waits";
    ASSERT_TRUE(platform::SendHostRequest(socket, "CLOSE"));
    ASSERT_TRUE(p.waitForFinished(kStartDeadlineMs));
    // The closing lines are written after the last read in waitForOutput, so they have to be
    // fetched before the end of the output is checked.
    out += QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << "the line after the wait never ran: " << out.toStdString();
    EXPECT_TRUE(out.endsWith(QStringLiteral("wait\nrun ended: the window was closed\n"))) << out.toStdString();
    EXPECT_FALSE(QFile::exists(socket));
}

// The window as a person uses it: commands typed, messages left to the object.
TEST(HostWindowTest, CommandLineRunsCommandsAndTheObjectShowsItsOwnBox)
{
    QTemporaryDir dir;
    auto store = platform::RegistryStore::OnFiles(dir.filePath(QStringLiteral("u.reg")), dir.filePath(QStringLiteral("m.reg")));
    // The object calls in this process now use a registry in temporary files, which starts out
    // empty. The store is a setting of the whole process and is taken back at the end.
    platform::com::SetClassStore(store);
    {
        HostWindow window;
        // In interactive mode the object shows its own message box and a failed expectation is
        // logged without being counted. Both are checked below.
        ScriptInterpreter interpreter(RunMode::Interactive);
        interpreter.OnLog = [&](const QString& line) { window.AppendLog(line); };
        window.Attach(interpreter);
        window.show();
        // Emitting the signal stands for pressing Return. The command is carried out before the
        // call returns, so the log can be read straight afterwards.
        auto type = [&](const QString& text) {
            window.CommandLine()->setText(text);
            emit window.CommandLine()->returnPressed();
        };
        type(QStringLiteral("create srv PlanquillTest.Server")); // nothing registered yet
        type(QStringLiteral("help"));
        QString text = window.LogView()->toPlainText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("create srv = PlanquillTest.Server: CO_E_CLASSSTRING"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Commands:")));
        // The input line is emptied after a command, ready for the next one.
        EXPECT_TRUE(window.CommandLine()->text().isEmpty());

        // The server registers itself through its own entry point, loaded into this process. The
        // result goes to the store set above, so the create command that failed before can now
        // succeed.
        auto install = reinterpret_cast<platform::com::DllInstallFn>(
            platform::com::ServerEntryPoint(platform::com::LoadServerLibrary(serverLibrary()), "DllInstall"));
        ASSERT_NE(install, nullptr);
        ASSERT_EQ(install(1, u"user"), platform::com::S_OK);
        type(QStringLiteral("create srv PlanquillTest.Server"));
        // No answer is prepared, so the object handles the message itself and the call gives -1.
        // The expectation of 1 is there to fail and to show how that is logged.
        type(QStringLiteral("call srv.Ask \"Go on?\""));
        type(QStringLiteral("expect 1"));
        text = window.LogView()->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral(
            "message \"Test Server\" \"Go on?\" Confirmation [Yes,No,Cancel] help 77 default No: shown by the object\n"
            "call srv.Ask(\"Go on?\"): S_OK = -1\n"
            "expect 1: FAILED, got -1")))
            << text.toStdString();
        EXPECT_EQ(interpreter.Failures(), 0); // typed commands fail nothing
        // S_FALSE means that the server still has a living object, here the one held as srv. After
        // quit the same question must give S_OK.
        EXPECT_EQ(platform::com::ServerCanUnloadNow(QFileInfo(serverLibrary()).canonicalFilePath()), platform::com::S_FALSE);
        type(QStringLiteral("quit")); // closes the window and releases every object
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(platform::com::ServerCanUnloadNow(QFileInfo(serverLibrary()).canonicalFilePath()), platform::com::S_OK);
    }
    platform::com::SetClassStore(nullptr);
}

// A CLOSE on the control channel (or any close of the window) while a member
// call is still running releases the host's references; the object must live
// until that call has returned, as a COM caller holds its object for a call.
TEST(HostWindowTest, ClosingTheWindowDuringACallKeepsTheObjectUntilTheCallReturns)
{
    QTemporaryDir dir;
    // Has to stand before Listen, so that the socket is created in a directory of the test's own.
    ostest::ScopedRuntimeDir runtime;
    auto store = platform::RegistryStore::OnFiles(dir.filePath(QStringLiteral("u.reg")), dir.filePath(QStringLiteral("m.reg")));
    platform::com::SetClassStore(store);
    const QString library = QFileInfo(serverLibrary()).canonicalFilePath();
    {
        HostWindow window;
        ScriptInterpreter interpreter(RunMode::Interactive);
        QStringList log;
        interpreter.OnLog = [&](const QString& line) { log << line; };
        window.Attach(interpreter);
        platform::THostChannelServer channel;
        ServeControlChannel(window, channel);
        ASSERT_TRUE(channel.Listen(QStringLiteral("XlMain")));
        window.show();
        auto install = reinterpret_cast<platform::com::DllInstallFn>(
            platform::com::ServerEntryPoint(platform::com::LoadServerLibrary(serverLibrary()), "DllInstall"));
        ASSERT_NE(install, nullptr);
        ASSERT_EQ(install(1, u"user"), platform::com::S_OK);
        auto type = [&](const QString& text) {
            window.CommandLine()->setText(text);
            emit window.CommandLine()->returnPressed();
        };
        type(QStringLiteral("create srv PlanquillTest.Server"));
        // Shows that the object is counted before the call starts. Without this the later change
        // to S_OK would prove nothing.
        ASSERT_EQ(platform::com::ServerCanUnloadNow(library), platform::com::S_FALSE);

        bool closedDuringCall = false;
        // Starts with a value the check does not accept, so a sample that was never taken cannot
        // pass for S_FALSE.
        platform::com::HRESULT duringCall = platform::com::E_FAIL;
        // Typing the command blocks this function until the call returns, so the request has to be
        // set up beforehand. The timer fires inside the call, which handles events while it runs.
        QTimer::singleShot(20, &window, [&] {
            ASSERT_TRUE(platform::SendHostRequest(channel.SocketPath(), "CLOSE"));
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            // The sample is taken once, at the first tick that finds the window hidden. By then
            // the host has given up its references, so what keeps the object alive is the running
            // call.
            if (!closedDuringCall && !window.isVisible()) {
                closedDuringCall = true;
                duringCall = platform::com::ServerCanUnloadNow(library);
            }
        });
        poll.start(5);
        // The call runs long enough that the CLOSE is handled inside it even
        // when the machine is so busy that the test is held up for seconds.
        type(QStringLiteral("call srv.Spin 5000"));
        // No later tick may take the sample, which has to come from inside the call.
        poll.stop();
        ASSERT_TRUE(closedDuringCall) << "the CLOSE request arrived while the call ran";
        EXPECT_EQ(duringCall, platform::com::S_FALSE) << "the object was destroyed inside its own call";
        // The call runs to its end and is logged as a success although the window was closed
        // meanwhile.
        EXPECT_TRUE(log.contains(QStringLiteral("call srv.Spin(5000): S_OK"))) << log.join(u'\n').toStdString();
        // The reference held for the call is gone once it has returned, so the library has no
        // object left.
        EXPECT_EQ(platform::com::ServerCanUnloadNow(library), platform::com::S_OK);
    }
    platform::com::SetClassStore(nullptr);
}

// The host reaches nothing above the platform layers: neither in what it
// links nor in what it includes.
TEST(HostLayering, LinksAndIncludesOnlyPlatform)
{
    // The list comes from the build directory and holds one library per line.
    QFile links(buildDir() + QStringLiteral("/host/link_libraries.txt"));
    ASSERT_TRUE(links.open(QIODevice::ReadOnly));
    const QStringList libraries = QString::fromUtf8(links.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // An empty list would pass the loop below without checking a thing; a library known to be
    // needed shows that the list has content.
    EXPECT_TRUE(libraries.contains(QStringLiteral("pq_platform_com")));
    for (const QString& lib : libraries) {
        // The project's own libraries start with "pq_", and of these the platform layers and the
        // host's own library are allowed. What does not start that way has to be a Qt library.
        if (lib.startsWith(QStringLiteral("pq_")))
            EXPECT_TRUE(lib.startsWith(QStringLiteral("pq_platform_")) || lib == u"pq_host") << lib.toStdString();
        else
            EXPECT_TRUE(lib.startsWith(QStringLiteral("Qt6::"))) << lib.toStdString();
    }

    // The source folder is found from the fixtures folder, two levels up and then into "host". The
    // iterator does not go into subfolders.
    const QString source = QDir::cleanPath(QStringLiteral(PQ_FIXTURES_DIR) + QStringLiteral("/../../host"));
    QDirIterator it(source, {QStringLiteral("*.cpp"), QStringLiteral("*.h")});
    // The multiline option lets the caret match at the start of each line and not just at the
    // start of the file. Includes in angle brackets do not match, so system and Qt headers are
    // left out of the check.
    static const QRegularExpression include(QStringLiteral("^#include \"([^\"]+)\""), QRegularExpression::MultilineOption);
    int files = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ++files;
        auto matches = include.globalMatch(QString::fromUtf8(f.readAll()));
        while (matches.hasNext()) {
            const QString header = matches.next().captured(1);
            EXPECT_TRUE(header.startsWith(QStringLiteral("platform/")) || header.startsWith(QStringLiteral("host/")))
                << f.fileName().toStdString() << " includes " << header.toStdString();
        }
    }
    // A wrong folder would yield no files and no complaints, so the count shows that the sources
    // were really read.
    EXPECT_GT(files, 5);
}

} // namespace
