/*
 * Checks where the private runtime folder is placed and what EnsurePrivateFolder accepts, creates,
 * tightens or refuses. The location tests only change environment variables for a scope and
 * compare paths. The folder tests prepare a path on disk, make the call, then look at the
 * resulting mode or at the reason given for a refusal.
 */
#include "platform/os/private_folder.h"

#include "os_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// lstat looks at the path itself, so a link is not mistaken for the folder it leads to. The mask
// keeps the set-id and sticky bits, so an extra one fails the comparison with 0700; 0 means
// nothing could be read.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

} // namespace

TEST(PrivateFolder, LocationFollowsXdgRuntimeDirElseTemporaryFolder)
{
    {
        ostest::ScopedEnv env("XDG_RUNTIME_DIR", "/run/user/4711");
        EXPECT_EQ(PrivateRuntimeFolderPath(), QStringLiteral("/run/user/4711/quorvane"));
    }
    QTemporaryDir tmp;
    // Stays set for the whole loop below, while XDG_RUNTIME_DIR changes with each round.
    ostest::ScopedEnv temp("PLANQUILL_TEMP", tmp.path().toUtf8());
    const QString fallback = tmp.path() + QStringLiteral("/quorvane-") + QString::number(::geteuid());
    // An empty or relative value counts as no value, and the fallback name carries the user id
    // because a temporary folder may be shared.
    for (const char* value : {"", "relative/dir"}) {
        ostest::ScopedEnv env("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(PrivateRuntimeFolderPath(), fallback) << value;
    }
}

TEST(PrivateFolder, FolderRules)
{
    QTemporaryDir tmp;
    const QString base = tmp.path();
    struct Case {
        const char* name;
        std::function<void(const QString&)> prepare;
        bool create;
        bool usable;
    };
    // The open folder gets its 0777 from chmod, because mkdir is subject to the umask: 022 would
    // leave only 0755.
    const std::vector<Case> cases = {
        {"missing, created", [](const QString&) {}, true, true},
        {"missing, not created", [](const QString&) {}, false, false},
        {"missing parents created", [](const QString&) {}, true, true},
        {"existing private", [](const QString& p) { ::mkdir(QFile::encodeName(p).constData(), 0700); }, false, true},
        {"existing open to others, tightened",
         [](const QString& p) {
             ::mkdir(QFile::encodeName(p).constData(), 0700);
             ::chmod(QFile::encodeName(p).constData(), 0777);
         },
         false, true},
        {"a file", [](const QString& p) { QFile f(p); f.open(QIODevice::WriteOnly); }, true, false},
        {"a link to a private folder",
         [base](const QString& p) {
             // The target is an ordinary folder of the same user, so what is left to refuse is the
             // link.
             QDir(base).mkdir(QStringLiteral("target"));
             QFile::link(base + QStringLiteral("/target"), p);
         },
         true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each row a fresh path: f0, f1, then /a/b/f2, whose parents do not
        // exist. The word "parents" in a row's name selects that longer path, so renaming the row
        // changes what it tests.
        const QString path = base + (QString(c.name).contains(u"parents") ? QStringLiteral("/a/b/") : QStringLiteral("/"))
                             + QStringLiteral("f") + QString::number(n++);
        c.prepare(path);
        QString why;
        // `why` is filled for refusals and printed if the result is unexpected.
        EXPECT_EQ(EnsurePrivateFolder(path, c.create, &why), c.usable) << why.toStdString();
        if (c.usable)
            EXPECT_EQ(modeOf(path), mode_t(0700));
        else
            EXPECT_FALSE(why.isEmpty());
    }
}

TEST(PrivateFolder, FolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/quorvane");
    ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), 0700), 0);
    // The mode stays 0700, so ownership is the only ground for refusal, and create = true must not
    // take the folder over.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    QString why;
    EXPECT_FALSE(EnsurePrivateFolder(path, true, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("another user"))) << why.toStdString();
}
