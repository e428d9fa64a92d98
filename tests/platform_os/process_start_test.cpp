// The detached start: the arguments arrive as they were given (no shell),
// the program runs in a session of its own, and a program that cannot run
// gives its shell code without a start.
#include "platform/os/process_start.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ProcessStart, ArgumentsArriveVerbatimInASessionOfItsOwn)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("Quorvane Update"));
    const QString record = dir.filePath(QStringLiteral("argv.txt"));
    // Records its arguments one a line, then whether it leads its own session.
    writeFile(program,
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + QFile::encodeName(record) +
                  "'\n[ \"$(ps -o sid= -p $$ | tr -d ' ')\" = \"$$\" ] && echo leader >> '" +
                  QFile::encodeName(record) + "'\n",
              0700);
    const QStringList args = {QStringLiteral("/updates/a b.run"), QStringLiteral("\"quoted\" $HOME; rm -rf /"),
                              QStringLiteral(""), QStringLiteral("-1")};
    TDetachedProcessStarter starter;
    EXPECT_GT(starter.Start(program, args), 32);
    ASSERT_GT(starter.LastPid(), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(starter.LastPid(), &status, 0), starter.LastPid());
    EXPECT_EQ(readAll(record), args.join(u'\n').toUtf8() + "\nleader\n");
}

TEST(ProcessStart, ProgramThatCannotRunIsNotStarted)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("plain")), "x", 0600);
    const std::vector<std::pair<QString, int>> cases = {
        {dir.filePath(QStringLiteral("missing")), 2},
        {QStringLiteral("QuorvaneUpdate"), 3},
        {dir.filePath(QStringLiteral("plain")), 5},
        {dir.path(), 5},
    };
    for (const auto& [program, code] : cases) {
        TDetachedProcessStarter starter;
        EXPECT_EQ(starter.Start(program, {QStringLiteral("x")}), code) << program.toStdString();
        EXPECT_EQ(starter.LastPid(), 0);
    }
}
