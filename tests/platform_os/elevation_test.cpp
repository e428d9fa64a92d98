/*
 * Checks how TPkexecElevator starts a program and which shell code a failure gives. The start
 * tests put small scripts in a temporary folder, one of them in the place of pkexec, and judge
 * StartElevated by its result: above 32 for a start, a small code for a refusal. LastPid() then
 * tells whether a child exists to wait for.
 */
#include "platform/os/elevation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

using namespace platform;

namespace {

// chmod sets the mode exactly, whatever the umask. The file is closed first, since Linux will not
// execute a file that is still open for writing.
void writeFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

} // namespace

TEST(Elevation, ShellCodesFromSystemErrors)
{
    const std::vector<std::pair<int, int>> cases = {
        {ENOENT, 2}, {ENOTDIR, 3}, {ELOOP, 3}, {EACCES, 5}, {EPERM, 5}, {ENOMEM, 8}, {ENOEXEC, 11}, {EAGAIN, 0},
        {EIO, 0},
    };
    for (auto [err, code] : cases)
        EXPECT_EQ(ShellCodeFromErrno(err), code) << err;
}

TEST(Elevation, StartsTheProgramWithThePathAsItsOnlyArgument)
{
    QTemporaryDir dir;
    // A stand-in for pkexec that records its arguments, one a line.
    const QString fake = dir.filePath(QStringLiteral("fake-pkexec"));
    const QString record = dir.filePath(QStringLiteral("argv.txt"));
    writeFile(fake, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + QFile::encodeName(record) + "'\n",
              0700);
    // A shell would split this name at the spaces and the semicolon and expand $HOME, so an
    // unchanged record shows that none was involved.
    const QString installer = dir.filePath(QStringLiteral("setup 1.0; rm -rf $HOME.run"));
    writeFile(installer, "#!/bin/sh\n", 0700);

    TPkexecElevator elevator(fake);
    EXPECT_EQ(elevator.ArgumentVector(installer), (QStringList{fake, installer}));
    EXPECT_GT(elevator.StartElevated(installer), 32);
    ASSERT_GT(elevator.LastPid(), 0);
    int status = 0;
    // Waiting reaps the child and makes sure the record is complete before it is read.
    ASSERT_EQ(::waitpid(elevator.LastPid(), &status, 0), elevator.LastPid());
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The script prints a line for each argument, so a second argument would add a line and fail
    // this.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), installer + u'\n');
}

TEST(Elevation, RefusedStartsGiveTheirCodes)
{
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("fake-pkexec"));
    writeFile(fake, "#!/bin/sh\nexit 0\n", 0700);
    writeFile(dir.filePath(QStringLiteral("plain")), "x", 0600);
    writeFile(dir.filePath(QStringLiteral("ok")), "#!/bin/sh\n", 0700);
    struct Case {
        const char* name;
        QString program;
        QString file;
        int code;
    };
    // Each row spoils one thing. "ok" is a valid script, so the relative row fails only for the
    // form of its path.
    const std::vector<Case> cases = {
        {"missing file", fake, dir.filePath(QStringLiteral("missing")), 2},
        {"relative path", fake, QStringLiteral("ok"), 3},
        {"folder part is a file", fake, dir.filePath(QStringLiteral("plain/setup")), 3},
        {"not executable", fake, dir.filePath(QStringLiteral("plain")), 5},
        {"a folder", fake, dir.path(), 5},
        {"no pkexec", dir.filePath(QStringLiteral("no-such-pkexec")), dir.filePath(QStringLiteral("ok")), 2},
        {"pkexec not absolute", QStringLiteral("pkexec"), dir.filePath(QStringLiteral("ok")), 2},
    };
    for (const Case& c : cases) {
        TPkexecElevator elevator(c.program);
        EXPECT_EQ(elevator.StartElevated(c.file), c.code) << c.name;
        EXPECT_EQ(elevator.LastPid(), 0) << c.name;
    }
}
