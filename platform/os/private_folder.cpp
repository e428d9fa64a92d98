/*
 * Settles where the per-user runtime folder lies and makes sure it is a real directory, owned by
 * the effective user and closed to others. PrivateRuntimeFolder picks the path and hands it to
 * EnsurePrivateFolder, which looks at the entry, creates it if asked, and puts new and existing
 * folders through the same checks. A failure gives false or an empty path, with the reason in the
 * optional error string.
 */
#include "platform/os/private_folder.h"

#include "platform/core/known_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

QString PrivateRuntimeFolderPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative value would depend on the working directory, so it is passed over like an unset
    // one.
    if (runtime && runtime[0] == '/')
        return QDir::cleanPath(QString::fromLocal8Bit(runtime)) + QStringLiteral("/quorvane");
    return KnownFolderPath(KnownFolder::Temp) + QStringLiteral("/quorvane-") + QString::number(::geteuid());
}

bool EnsurePrivateFolder(const QString& path, bool create, QString* error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat does not follow links, so a link to a folder is seen as a link and refused below.
    if (::lstat(native.constData(), &st) != 0) {
        const int err = errno;
        if (err != ENOENT || !create) {
            setError(error, path + QStringLiteral(": ") + errnoText(err));
            return false;
        }
        const QString parent = QFileInfo(path).path();
        if (!QDir().mkpath(parent)) {
            setError(error, parent + QStringLiteral(": cannot be created"));
            return false;
        }
        // EEXIST means another process made the entry after the first lstat; the second lstat
        // reads what is there now, for the checks below.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            setError(error, path + QStringLiteral(": ") + errnoText(errno));
            return false;
        }
        if (::lstat(native.constData(), &st) != 0) {
            setError(error, path + QStringLiteral(": ") + errnoText(errno));
            return false;
        }
    }
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
        setError(error, path + QStringLiteral(": not a folder"));
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        setError(error, path + QStringLiteral(": owned by another user"));
        return false;
    }
    // Mode 0755 gives 055 here and becomes 0700; owner bits are kept, not added.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), st.st_mode & 0700) != 0) {
        setError(error, path + QStringLiteral(": ") + errnoText(errno));
        return false;
    }
    return true;
}

QString PrivateRuntimeFolder(bool create, QString* error)
{
    const QString path = PrivateRuntimeFolderPath();
    return EnsurePrivateFolder(path, create, error) ? path : QString();
}

} // namespace platform
