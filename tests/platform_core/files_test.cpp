/*
 * Exercises file replacement, copying and locking on real files in a temporary folder. An atomic
 * write puts its data into a temporary file beside the target and takes over the target's name
 * only after the writer succeeds, so the tests look at the folder's contents as well as the
 * file's. Locks are taken on a companion file ending in .lock. Both writes and locks resolve
 * symbolic links first, so different paths to one file act on the same target. Some tests fork a
 * child process, because a killed writer or a foreign lock holder cannot be imitated within one
 * process.
 */
#include "platform/core/files.h"

#include "common/test_support.h"
#include "common/qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

class FilesTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running with an unusable folder.
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    QString path(const QString& name) const { return tmp_.path() + u'/' + name; }
    // Hidden entries are included because temporary files begin with a dot, and sorting by name
    // lets tests compare whole lists.
    QStringList entries() const
    {
        return QDir(tmp_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir tmp_;
};

TEST_F(FilesTest, AtomicWriteCreatesAndReplacesKeepingPermissions)
{
    // Neither sub nor sub/dir exists yet, so the first write also has to create the folders.
    const QString file = path(QStringLiteral("sub/dir/settings.ini"));
    QString error;
    ASSERT_TRUE(AtomicWriteFile(file, QByteArray("first"), &error)) << error.toStdString();
    EXPECT_EQ(readFileBytes(file), "first");

    // The replacement is a new file, so the mode survives only if it is copied over from the old
    // one.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(AtomicWriteFile(file, QByteArray("second, longer"), &error)) << error.toStdString();
    EXPECT_EQ(readFileBytes(file), "second, longer");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(path(QStringLiteral("sub/dir"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("settings.ini")})
        << "no temporary file may stay behind";
}

// A file shared through its group (a shared style set, a machine hive its
// administrators' group writes) keeps that group when it is replaced: the
// replacement would otherwise take the writer's own group and shut the
// others out.
TEST_F(FilesTest, AtomicWriteKeepsTheGroupOfTheFileItReplaces)
{
    const gid_t other = testsupport::otherFileGroup();
    // Zero stands for no usable second group, and without one a change of group could not be
    // observed.
    if (other == 0)
        GTEST_SKIP() << "this user belongs to no second group";
    const QString file = path(QStringLiteral("shared.ini"));
    const QByteArray native = QFile::encodeName(file);
    ASSERT_TRUE(writeFileBytes(file, "first"));
    // A user id of -1 leaves the owner unchanged. A user without privileges may change the group
    // only to one they belong to.
    ASSERT_EQ(::chown(native.constData(), static_cast<uid_t>(-1), other), 0);
    ASSERT_EQ(::chmod(native.constData(), 0664), 0);
    QString error;
    ASSERT_TRUE(AtomicWriteFile(file, QByteArray("second"), &error)) << error.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_gid, other);
    // The wider mask also covers the set-id and sticky bits, so none of them may appear on the new
    // file.
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(readFileBytes(file), "second");
}

TEST_F(FilesTest, WriterFailingHalfWayLeavesTheOldFileIntact)
{
    const QString file = path(QStringLiteral("data.txt"));
    ASSERT_TRUE(writeFileBytes(file, "old content"));
    QString error;
    // The writer reports failure by returning false after part of the data is out. That part went
    // to the temporary file, so the target has not been touched.
    const bool ok = AtomicWriteFile(
        file,
        [](QIODevice& out) {
            out.write("new content that never completes");
            return false;
        },
        &error);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFileBytes(file), "old content");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("data.txt")});
}

TEST_F(FilesTest, WriteBelowARegularFileFailsWithAMessage)
{
    ASSERT_TRUE(writeFileBytes(path(QStringLiteral("plain")), "x"));
    QString error;
    // The parent of the target is a regular file, so the folder cannot be created.
    EXPECT_FALSE(AtomicWriteFile(path(QStringLiteral("plain/child.txt")), QByteArray("y"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(AtomicWriteFile(tmp_.path(), QByteArray("y"), &error)) << "a folder is not replaced";
}

TEST_F(FilesTest, AtomicWriteThroughASymbolicLinkReplacesTheTargetAndKeepsTheLink)
{
    const QString target = path(QStringLiteral("real.ini"));
    const QString link = path(QStringLiteral("link.ini"));
    ASSERT_TRUE(writeFileBytes(target, "old"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(AtomicWriteFile(link, QByteArray("new")));
    // Renaming onto the link itself would replace it with a regular file and leave real.ini with
    // the old text.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFileBytes(target), "new");
}

TEST_F(FilesTest, AtomicWriteFollowsEveryLinkOfAChain)
{
    // l1 -> l2 -> real, with absolute and relative link targets, to a file
    // that exists and to one the write creates.
    struct Case {
        const char* name;
        bool relative;
        bool targetExists;
    };
    const Case cases[] = {
        {"absolute", false, true},
        {"relative", true, true},
        {"dangling", false, false},
        {"dangling-relative", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/data")));
        const QString real = dir + QStringLiteral("/data/real.ini");
        const QString l2 = dir + QStringLiteral("/data/l2.ini");
        const QString l1 = dir + QStringLiteral("/l1.ini");
        // In the dangling cases the final file is missing, but the links can still be made, since
        // a symbolic link does not need its target to exist.
        if (c.targetExists) {
            ASSERT_TRUE(writeFileBytes(real, "old"));
        }
        // A relative target counts from the folder that holds the link: l2 sits in data and names
        // real.ini, while l1 sits one level up and names data/l2.ini. Resolving either against the
        // current directory would miss the file.
        ASSERT_TRUE(QFile::link(c.relative ? QStringLiteral("real.ini") : real, l2));
        ASSERT_TRUE(QFile::link(c.relative ? QStringLiteral("data/l2.ini") : l2, l1));

        QString error;
        ASSERT_TRUE(AtomicWriteFile(l1, QByteArray("new"), &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo(l1).isSymLink());
        EXPECT_TRUE(QFileInfo(l2).isSymLink());
        EXPECT_EQ(readFileBytes(real), "new");
        // QDir::System makes broken links show up too, so the list proves that real.ini was
        // created in the right place and that no temporary file remains.
        EXPECT_EQ(QDir(dir + QStringLiteral("/data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                  (QStringList{QStringLiteral("l2.ini"), QStringLiteral("real.ini")}));
    }
}

TEST_F(FilesTest, AtomicWriteRefusesALinkLoop)
{
    const QString a = path(QStringLiteral("a.ini"));
    const QString b = path(QStringLiteral("b.ini"));
    // Following the links goes from a to b and back to a without reaching a file, so the resolver
    // has to stop by itself and report an error.
    ASSERT_TRUE(QFile::link(b, a));
    ASSERT_TRUE(QFile::link(a, b));
    QString error;
    EXPECT_FALSE(AtomicWriteFile(a, QByteArray("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(a).isSymLink());
    EXPECT_TRUE(QFileInfo(b).isSymLink());
}

TEST_F(FilesTest, FileLockThroughLinksIsTheLockOfTheRealFile)
{
    const QString real = path(QStringLiteral("real.reg"));
    const QString l2 = path(QStringLiteral("l2.reg"));
    const QString l1 = path(QStringLiteral("l1.reg"));
    ASSERT_TRUE(writeFileBytes(real, "x"));
    ASSERT_TRUE(QFile::link(real, l2));
    ASSERT_TRUE(QFile::link(l2, l1));
    FileLock direct(real);
    FileLock viaLinks(l1);
    // The lock name is built from the resolved path. Had it been built from l1, the two objects
    // would lock different files and both would succeed.
    EXPECT_EQ(viaLinks.lockFilePath(), real + QStringLiteral(".lock"));
    ASSERT_TRUE(direct.lock());
    EXPECT_FALSE(viaLinks.tryLock());
    direct.unlock();
    EXPECT_TRUE(viaLinks.tryLock());
}

TEST_F(FilesTest, CopyNeverOverwrites)
{
    const QString from = path(QStringLiteral("from.ini"));
    const QString to = path(QStringLiteral("copies/to.ini"));
    ASSERT_TRUE(writeFileBytes(from, "source"));
    QString error;
    ASSERT_TRUE(CopyFileNoOverwrite(from, to, &error)) << error.toStdString();
    EXPECT_EQ(readFileBytes(to), "source");
    // The copy keeps the source's modification time.
    EXPECT_EQ(QFileInfo(to).lastModified(), QFileInfo(from).lastModified());

    // The source is changed first, so an overwrite would show up in the content of the
    // destination.
    ASSERT_TRUE(writeFileBytes(from, "changed"));
    EXPECT_FALSE(CopyFileNoOverwrite(from, to, &error));
    EXPECT_EQ(readFileBytes(to), "source");
    // A missing source must fail without leaving an empty destination behind.
    EXPECT_FALSE(CopyFileNoOverwrite(path(QStringLiteral("missing")), path(QStringLiteral("x")), &error));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x"))));
    EXPECT_EQ(QDir(path(QStringLiteral("copies"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("to.ini")});
}

TEST_F(FilesTest, FileLockExcludesASecondHolderUntilReleased)
{
    const QString file = path(QStringLiteral("shared.reg"));
    FileLock first(file);
    FileLock second(file);
    ASSERT_TRUE(first.lock());
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".lock")));
    // Two lock objects exclude each other even within one process.
    EXPECT_FALSE(second.tryLock());
    // Given a limit, lock gives up and returns false while the first holder remains.
    EXPECT_FALSE(second.lock(30));
    first.unlock();
    EXPECT_TRUE(second.tryLock());
    EXPECT_TRUE(second.isLocked());
}

// What another process sees: a child tries the lock and reports by exit code.
int lockStateSeenByAnotherProcess(const QString& lockFile)
{
    const QByteArray name = QFile::encodeName(lockFile);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child opens the file anew because a descriptor inherited through fork shares the
        // parent's lock, and flock on it would succeed. Without O_CREAT a missing lock file also
        // yields 1, the same answer as a held lock.
        const int fd = ::open(name.constData(), O_RDWR);
        // Leaving through _exit skips the destructors and exit handlers copied from the parent.
        // The lock taken here ends with the child.
        _exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 0 means the lock was free, 1 held or not openable, and -1 that the child did not exit
    // normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FilesTest, FileLockHoldsAgainstAnotherProcess)
{
    const QString file = path(QStringLiteral("shared.ini"));
    {
        FileLock lock(file);
        ASSERT_TRUE(lock.lock());
        EXPECT_EQ(lockStateSeenByAnotherProcess(lock.lockFilePath()), 1);
    }
    // The answer 0 also requires the lock file to exist, so releasing the lock must not delete it.
    EXPECT_EQ(lockStateSeenByAnotherProcess(file + QStringLiteral(".lock")), 0);
}

TEST_F(FilesTest, ASaveRemovesTheTemporaryFilesKilledSavesOfItsFileLeft)
{
    // The name starts with a dot itself, so its temporary files start with two: a dot, the file
    // name, a dot, eight lower-case hex digits and .tmp.
    const QString file = path(QStringLiteral(".settings.ini"));
    ASSERT_TRUE(AtomicWriteFile(file, QByteArray("old")));
    // A save killed while writing leaves its temporary file behind.
    for (int i = 0; i < 2; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            AtomicWriteFile(file, [](QIODevice& out) {
                // SIGKILL cannot be caught, so no cleanup code runs in the child and the
                // unfinished temporary file stays.
                out.write("half");
                ::kill(::getpid(), SIGKILL);
                return true;
            });
            _exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child that got as far as _exit would not count as signalled, so this proves it died
        // inside the writer.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    // The second killed save removed the first one's before it was killed.
    QStringList left = entries().filter(QStringLiteral(".tmp"));
    ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();

    // A live writer's temporary file, and files of other names, stay.
    const QString held = path(QStringLiteral("..settings.ini.0badf00d.tmp"));
    const int fd = ::open(QFile::encodeName(held).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // The hold is tied to the open descriptor, which has to stay open for as long as the file
    // should count as in use.
    ASSERT_TRUE(HoldTempFile(fd, held));
    // Near misses of the pattern: another target's name, text after .tmp, upper-case digits, and
    // seven digits where eight are needed. A looser match would delete files that do not belong to
    // this target.
    const QStringList others = {QStringLiteral(".other.ini.0badf00d.tmp"), QStringLiteral("..settings.ini.0badf00d.tmp.bak"),
                                QStringLiteral("..settings.ini.0BADF00D.tmp"), QStringLiteral("..settings.ini.badf00d.tmp")};
    for (const QString& other : others)
        ASSERT_TRUE(writeFileBytes(path(other), "x"));

    ASSERT_TRUE(AtomicWriteFile(file, QByteArray("new")));
    EXPECT_EQ(readFileBytes(file), "new");
    left = entries();
    // Of the names containing .tmp, only the held file and the near misses may remain, so the
    // killed save's file must be gone.
    for (const QString& stale : entries().filter(QStringLiteral(".tmp")))
        EXPECT_TRUE(stale == QFileInfo(held).fileName() || others.contains(stale)) << stale.toStdString();
    EXPECT_TRUE(left.contains(QFileInfo(held).fileName()));
    for (const QString& other : others)
        EXPECT_TRUE(left.contains(other)) << other.toStdString();
    ::close(fd);

    // Once its writer is gone, the next save removes it too.
    ASSERT_TRUE(AtomicWriteFile(file, QByteArray("newer")));
    // Closing the descriptor ended the hold, so the same name now counts as stale.
    EXPECT_FALSE(entries().contains(QFileInfo(held).fileName()));
}

TEST_F(FilesTest, ATemporaryFileACleanupTookIsNotHeld)
{
    const QString temp = path(QStringLiteral(".a.ini.00000001.tmp"));
    const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // A cleanup in another process runs between the writer's open and its hold.
    EXPECT_EQ(RemoveStaleTempFiles(tmp_.path(), QStringLiteral(".a.ini.")), 1);
    // The descriptor still works, but its name is gone from the folder. A hold that succeeded here
    // would let the writer fill a file it could no longer rename onto the target.
    EXPECT_FALSE(HoldTempFile(fd, temp));
    ::close(fd);
}

TEST_F(FilesTest, FileLockReportsAFolderItCannotCreate)
{
    ASSERT_TRUE(writeFileBytes(path(QStringLiteral("plain")), "x"));
    FileLock lock(path(QStringLiteral("plain/file.ini")));
    // The lock file belongs beside its target, and plain is a regular file, so no folder can be
    // made there. The failure must leave a message as well as returning false.
    EXPECT_FALSE(lock.lock(0));
    EXPECT_FALSE(lock.errorString().isEmpty());
}

} // namespace
