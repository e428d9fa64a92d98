// planquill-host against the control library: registered per user into a
// temporary registry, its members listed, and late-bound calls by name from
// a script. Every folder the control uses is the test's own.
#include "tests/host/run_host_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString hostProgram() { return QStringLiteral(PQ_HOST_PROGRAM); }
// The canonical path has its symbolic links resolved. The script below compares the control's own
// idea of its folder with this path, so both must be spelled the same way.
QString controlLibrary() { return QFileInfo(QStringLiteral(PQ_CONTROL_LIBRARY)).canonicalFilePath(); }

// Holds what one run of the host left behind. An exit code of -1 stands for a run that did not end
// normally. The order of the fields matters, because runThroughRunHost fills them by position.
struct HostResult {
    int exitCode = -1;
    QString out;
    QString err;
    QString log;
};

// Gives each test a fresh temporary directory with the control registered in it. The environment
// is handed to the child process alone, so the test program's own settings stay as they are.
class ControlHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("PLANQUILL_MACHINE_REGISTRY", dir.filePath("machine"));
        env.insert("PLANQUILL_LOCALAPPDATA", dir.filePath("user"));
        env.insert("PLANQUILL_DOCUMENTS", dir.filePath("docs"));
        env.insert("PLANQUILL_COMMONDOCUMENTS", dir.filePath("public"));
        env.insert("PLANQUILL_COMMONAPPDATA", dir.filePath("common"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Registration goes through the host itself and needs the complete environment, since the
        // variables decide where the entries are written. If it fails, the assertion ends the
        // set-up and the test body does not run.
        const HostResult reg = host({"--register", "user", controlLibrary()});
        ASSERT_EQ(reg.exitCode, 0) << reg.err.toStdString();
    }
    // Runs the host to its end and then collects its output. QProcess buffers both streams during
    // the wait, so reading them afterwards loses nothing.
    HostResult host(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(hostProgram(), args);
        EXPECT_TRUE(p.waitForStarted(10000));
        EXPECT_TRUE(p.waitForFinished(60000));
        HostResult r;
        // A crash is turned into -1, because exitCode says nothing useful unless the process ended
        // normally.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    HostResult script(const QString& text)
    {
        QFile f(dir.filePath("run.txt"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        // The file has to be closed before the host starts, otherwise the script could still sit
        // in this process's buffer.
        f.close();
        HostResult r = host({"--script", dir.filePath("run.txt"), "--log", dir.filePath("run.log")});
        QFile l(dir.filePath("run.log"));
        // A missing log is no error here. The field stays empty, and the caller sees the reason in
        // the exit code and the error output.
        if (l.open(QIODevice::ReadOnly))
            r.log = QString::fromUtf8(l.readAll());
        return r;
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
};

TEST_F(ControlHost, ListsTheControlsMembers)
{
    const HostResult r = host({"--members", "PlanquillXL.IPlanquill_IF"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // The first line names the class, so 95 lines describe its members. The count is asserted
    // because the next check indexes into the list.
    ASSERT_EQ(lines.size(), 96) << r.out.toStdString();
    EXPECT_EQ(lines[0], "PlanquillXL.IPlanquill_IF {E5674495-FD52-44A0-A50A-719309FCEDF9}");
    // The text starts with the indent and ends with the line break, so the id, the parameter
    // direction and the result type must all match exactly.
    EXPECT_TRUE(r.out.contains("  0x00CB method digitize_Area(Area: double [in, out]): long\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("  0x0113 put    WebShell(Value: long)\n"));
    EXPECT_FALSE(r.out.contains("0x00E5"));
}

TEST_F(ControlHost, LateBoundCallsByName)
{
    // absolutePath gives no trailing slash, but the control reports its folder with one. The
    // folder is put into both places marked %1 in the script.
    const QString folder = QFileInfo(controlLibrary()).absolutePath() + "/";
    // Names are looked up without regard to case, as installpath and EXCELVERSION show. The cell
    // reference "Takeoff!$B$7" reads back as "B7", without sheet and dollar signs. Each failing
    // member is followed by the result it must give, so the run still passes, and the last read
    // shows that the rejected put left 16 in place.
    const HostResult r = script(QStringLiteral("create ctl PlanquillXL.IPlanquill_IF\n"
                                        "get ctl.installpath\n"
                                        "expect \"%1\"\n"
                                        "get ctl.AppFile\n"
                                        "expect \"%1libPlanquillXL.so\"\n"
                                        "put ctl.ExcelVersion = 16\n"
                                        "get ctl.EXCELVERSION\n"
                                        "expect 16\n"
                                        "put ctl.SRC = \"Takeoff!$B$7\"\n"
                                        "get ctl.SRC\n"
                                        "expect \"B7\"\n"
                                        "get ctl.NoSuchMember\n"
                                        "expect hresult DISP_E_UNKNOWNNAME\n"
                                        "put ctl.ExcelVersion = \"sixteen\"\n"
                                        "expect hresult DISP_E_TYPEMISMATCH\n"
                                        "get ctl.ExcelVersion\n"
                                        "expect 16\n"
                                        "release ctl\n")
                                 .arg(folder));
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString() << r.err.toStdString();
    // A line starting with "message " would mean that the control had asked something during the
    // run.
    EXPECT_FALSE(r.log.contains("message ")) << r.log.toStdString();
}

// Runs a script as `make run` starts the host, without a workbook.
HostResult runThroughRunHost(const QTemporaryDir& dir, const QString& text)
{
    // The fixture's environment is not passed on. This way of starting gets just the directory and
    // the script, and it sets up its own folders below "run".
    const RunHostResult run = RunThroughRunHost(dir, {}, text);
    return {run.exitCode, run.out, run.err, run.log};
}

// What `make run` starts, with a script that quits: the start-up call asks
// nothing and reaches for no network.
TEST_F(ControlHost, RunScriptStartsTheHostOnTheBuiltControl)
{
    const HostResult r = runThroughRunHost(dir, "create ctl PlanquillXL.IPlanquill_IF\n"
                                                "put ctl.ExcelVersion = 16\n"
                                                "call ctl.digitize_setVersion(\"9.1.0.1\", True)\n"
                                                "get ctl.FastMode\n"
                                                "release ctl\n"
                                                "quit\n");
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString() << r.err.toStdString();
    EXPECT_FALSE(r.log.contains("message ")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("call ctl.digitize_setVersion(\"9.1.0.1\", True): S_OK")) << r.log.toStdString();
    // Both files lie below the "run" folder of the temporary directory, which shows that settings
    // and registry entries were written there.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("run/local/Quorvane/Planquill XL/PlanquillXL.ini")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("run/config/Quorvane/registry/user.reg")));
}

// On an empty project an area takeoff asks for a drawing; the host's site
// answers Cancel and the takeoff gives 2 with the area untouched.
TEST_F(ControlHost, AreaOnAnEmptyProjectAnsweredCancelGivesTwo)
{
    // The answer has to stand before the call, because the question comes up while digitize_Area
    // is still running. The ampersand passes the variable by reference, so the script can check
    // afterwards that the area is still 0.
    const HostResult r = runThroughRunHost(dir, "create ctl PlanquillXL.IPlanquill_IF\n"
                                                "put ctl.ExcelVersion = 16\n"
                                                "call ctl.digitize_setVersion(\"9.1.0.1\", True)\n"
                                                "put ctl.SRC = \"Takeoff!$B$2\"\n"
                                                "let a 0\n"
                                                "answer \"Load Drawing\" Cancel\n"
                                                "call ctl.digitize_Area &a\n"
                                                "expect 2\n"
                                                "expect &a 0\n"
                                                "release ctl\n");
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString() << r.err.toStdString();
    // The whole log is compared, so an additional message or another order of lines fails the
    // test. The message comes before the call that caused it, because a call is logged once its
    // result is known.
    const QString expected = QStringLiteral(
        "create ctl = PlanquillXL.IPlanquill_IF: S_OK\n"
        "put ctl.ExcelVersion = 16: S_OK\n"
        "call ctl.digitize_setVersion(\"9.1.0.1\", True): S_OK\n"
        "put ctl.SRC = \"Takeoff!$B$2\": S_OK\n"
        "let a = 0\n"
        "answer \"Load Drawing\": Cancel\n"
        "message \"Load Drawing\" \"Please load a drawing before digitizing.\" Confirmation [OK,Cancel] help 0 "
        "default Close: Cancel\n"
        "call ctl.digitize_Area(&a = 0): S_OK = 2; &a = 0\n"
        "expect 2: ok\n"
        "expect &a 0: ok\n"
        "release ctl\n"
        "run passed\n");
    EXPECT_EQ(r.log, expected);
}

} // namespace
