#include "platform/core/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// As many links as the system itself follows before it reports a loop.
constexpr int kMaxLinkLevels = 40;

// The file a path finally names: every symbolic link of a chain is followed,
// also to a target that does not exist yet, so a write replaces the real file
// and keeps the links, and a writer through a link locks the same file as a
// writer using the real name. Empty when the links loop or nest too deep.
QString resolvedTarget(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int level = 0; level <= kMaxLinkLevels; ++level) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        const QString target = info.symLinkTarget(); // absolute, existing or not
        if (target.isEmpty())
            return current;
        current = target;
    }
    return {};
}

// The name prefix of the temporary files written beside `target`.
QString tempPrefixFor(const QString& target)
{
    return QLatin1Char('.') + QFileInfo(target).fileName() + QLatin1Char('.');
}

// Creates a new, unique file next to `target`, holds it (see HoldTempFile)
// and returns its descriptor.
int createTempBeside(const QString& target, QString& tempPath, QString* error,
                     NewFileAccess access = NewFileAccess::Shared)
{
    const QFileInfo info(target);
    const QString dir = info.absolutePath();
    if (!MakeFolderPath(dir, access)) {
        setError(error, QStringLiteral("Cannot create the folder %1").arg(dir));
        return -1;
    }
    RemoveStaleTempFiles(dir, tempPrefixFor(target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QStringLiteral("%1/%2%3.tmp")
                                      .arg(dir, tempPrefixFor(target))
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const int fd = ::open(encoded(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (HoldTempFile(fd, candidate)) {
                tempPath = candidate;
                return fd;
            }
            ::close(fd); // taken for stale by a cleanup in another process: try another name
            continue;
        }
        if (errno != EEXIST) {
            setError(error, QStringLiteral("Cannot create a temporary file in %1: %2").arg(dir, errnoText(errno)));
            return -1;
        }
    }
    setError(error, QStringLiteral("Cannot create a temporary file in %1").arg(dir));
    return -1;
}

// Runs `writer` on the descriptor and makes the data durable. Closes `fd`.
bool writeAndSync(int fd, const std::function<bool(QIODevice&)>& writer, const QString& path, QString* error)
{
    bool ok = true;
    {
        QFile out;
        if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            setError(error, QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()));
            ok = false;
        } else {
            if (!writer(out)) {
                setError(error, QStringLiteral("Writing %1 failed").arg(path));
                ok = false;
            } else if (!out.flush() || out.error() != QFileDevice::NoError) {
                setError(error, QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()));
                ok = false;
            }
            out.close();
        }
    }
    if (ok && ::fsync(fd) != 0) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, errnoText(errno)));
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, errnoText(errno)));
        ok = false;
    }
    return ok;
}

void syncFolder(const QString& dir)
{
    const int fd = ::open(encoded(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // a folder that cannot be synced still holds the renamed file
        ::close(fd);
    }
}

// Gives the new file `fd` the group and permissions of the file it
// replaces (`old`): a file shared through its group stays so. The group is
// kept where this user may give it (a group it belongs to); the permissions
// are set after it, as a change of group may clear the set-group-ID bit.
void keepAccess(int fd, const struct stat& old)
{
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not a group of this user: the file takes the writer's group.
    }
    ::fchmod(fd, old.st_mode & 07777);
}

// Whether `fd` and `path` are the same file.
bool sameFile(int fd, const QString& path)
{
    struct stat byFd {};
    struct stat byName {};
    return ::fstat(fd, &byFd) == 0 && ::lstat(encoded(path).constData(), &byName) == 0
        && byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino;
}

bool isTempSuffix(QStringView rest)
{
    if (rest.size() != 12 || !rest.endsWith(QLatin1String(".tmp")))
        return false;
    for (QChar c : rest.left(8))
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

} // namespace

bool MakeFolderPath(const QString& folder, NewFileAccess access)
{
    if (access == NewFileAccess::Shared)
        return QDir().mkpath(folder);
    // The missing folders, innermost first, up to the nearest one there.
    QStringList missing;
    QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (;;) {
        const QFileInfo info(dir);
        if (info.exists())
            break;
        missing.prepend(dir);
        const QString parent = info.path();
        if (parent == dir)
            break;
        dir = parent;
    }
    for (const QString& d : missing)
        if (::mkdir(encoded(d).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    return QFileInfo(folder).isDir();
}

bool HoldTempFile(int fd, const QString& path)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path);
}

int RemoveStaleTempFiles(const QString& folder, const QString& prefix)
{
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.startsWith(prefix) || !isTempSuffix(QStringView(name).mid(prefix.size())))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A live writer holds its file locked until it is renamed or removed.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path) && ::unlink(encoded(path).constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

bool AtomicWriteFile(const QString& path, const std::function<bool(QIODevice&)>& writer, QString* error,
                     NewFileAccess access)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("No file name"));
        return false;
    }
    const QString target = resolvedTarget(path);
    if (target.isEmpty()) {
        setError(error, QStringLiteral("Cannot replace %1: %2").arg(path, errnoText(ELOOP)));
        return false;
    }
    if (QFileInfo(target).isDir()) {
        setError(error, QStringLiteral("%1 is a folder").arg(target));
        return false;
    }
    QString temp;
    const int fd = createTempBeside(target, temp, error, access);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::stat(encoded(target).constData(), &st) == 0)
        keepAccess(fd, st);
    else if (access == NewFileAccess::Private && ::fchmod(fd, 0600) != 0) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(target, errnoText(errno)));
        ::close(fd);
        ::unlink(encoded(temp).constData());
        return false;
    }
    // The lock on the temporary file lives as long as one descriptor of it:
    // keep one open until the file is renamed or removed.
    const int hold = ::dup(fd);
    const auto release = [hold] {
        if (hold >= 0)
            ::close(hold);
    };
    if (!writeAndSync(fd, writer, target, error)) {
        ::unlink(encoded(temp).constData());
        release();
        return false;
    }
    if (::rename(encoded(temp).constData(), encoded(target).constData()) != 0) {
        setError(error, QStringLiteral("Cannot replace %1: %2").arg(target, errnoText(errno)));
        ::unlink(encoded(temp).constData());
        release();
        return false;
    }
    release();
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool AtomicWriteFile(const QString& path, const QByteArray& content, QString* error, NewFileAccess access)
{
    return AtomicWriteFile(
        path, [&content](QIODevice& out) { return out.write(content) == content.size(); }, error, access);
}

bool ReadWholeFile(const QString& path, QByteArray& content, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot open %1: %2").arg(path, f.errorString()));
        return false;
    }
    content = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
        return false;
    }
    return true;
}

bool CopyFileNoOverwrite(const QString& from, const QString& to, QString* error)
{
    const QString target = QFileInfo(to).absoluteFilePath();
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        setError(error, QStringLiteral("%1 exists already").arg(target));
        return false;
    }
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot open %1: %2").arg(from, in.errorString()));
        return false;
    }
    struct stat srcStat {};
    const bool haveStat = ::fstat(in.handle(), &srcStat) == 0;

    QString temp;
    const int fd = createTempBeside(target, temp, error);
    if (fd < 0)
        return false;
    if (haveStat)
        ::fchmod(fd, srcStat.st_mode & 07777);
    const auto copier = [&in](QIODevice& out) {
        char buf[65536];
        for (;;) {
            const qint64 n = in.read(buf, sizeof buf);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (out.write(buf, n) != n)
                return false;
        }
    };
    // `keep` also holds the temporary file's lock until it is linked.
    const int keep = ::dup(fd);
    const auto release = [keep] {
        if (keep >= 0)
            ::close(keep);
    };
    if (!writeAndSync(fd, copier, target, error)) {
        ::unlink(encoded(temp).constData());
        release();
        return false;
    }
    if (keep >= 0 && haveStat) { // the copy keeps the source's times, once written
        const struct timespec times[2] = {srcStat.st_atim, srcStat.st_mtim};
        ::futimens(keep, times);
    }

    // link() fails when the target exists, so an existing file is never
    // replaced, even one that appeared while copying.
    bool placed = ::link(encoded(temp).constData(), encoded(target).constData()) == 0;
    int err = placed ? 0 : errno;
    if (!placed && err != EEXIST) {
        // File systems without hard links: rename without replacing.
        placed = ::renameat2(AT_FDCWD, encoded(temp).constData(), AT_FDCWD, encoded(target).constData(),
                             RENAME_NOREPLACE) == 0;
        err = placed ? 0 : errno;
    }
    ::unlink(encoded(temp).constData()); // after a rename this finds nothing
    release();
    if (!placed) {
        setError(error, err == EEXIST ? QStringLiteral("%1 exists already").arg(target)
                                      : QStringLiteral("Cannot create %1: %2").arg(target, errnoText(err)));
        return false;
    }
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

namespace {
QString lockFileFor(const QString& path)
{
    // Named after the file a write replaces, so every path to one file shares
    // one lock. Links that loop cannot be written; their lock keeps the name.
    const QString target = resolvedTarget(path);
    return (target.isEmpty() ? path : target) + QStringLiteral(".lock");
}
} // namespace

FileLock::FileLock(QString path) : lockPath_(lockFileFor(path)) {}

FileLock::~FileLock()
{
    unlock();
}

bool FileLock::lock(int timeoutMs)
{
    return acquire(true, timeoutMs);
}

bool FileLock::tryLock()
{
    return acquire(false, 0);
}

void FileLock::unlock()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

bool FileLock::acquire(bool wait, int timeoutMs)
{
    if (fd_ >= 0)
        return true;
    QDir().mkpath(QFileInfo(lockPath_).absolutePath());
    const int fd = ::open(encoded(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error_ = QStringLiteral("Cannot open %1: %2").arg(lockPath_, errnoText(errno));
        return false;
    }
    // flock locks belong to the open file description, so a second FileLock
    // in the same process waits like another process would.
    if (wait && timeoutMs < 0) {
        int rc;
        do
            rc = ::flock(fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc == 0) {
            fd_ = fd;
            return true;
        }
    } else {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                fd_ = fd;
                return true;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                break;
            if (!wait || timer.elapsed() >= timeoutMs) {
                errno = EWOULDBLOCK;
                break;
            }
            QThread::msleep(5);
        }
    }
    error_ = QStringLiteral("Cannot lock %1: %2").arg(lockPath_, errnoText(errno));
    ::close(fd);
    return false;
}

} // namespace platform
