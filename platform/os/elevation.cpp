#include "platform/os/elevation.h"

#include <QFile>

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace platform {

int ShellCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    case ENOMEM: return 8;
    case ENOEXEC:
    case E2BIG: return 11;
    default: return 0;
    }
}

TPkexecElevator::TPkexecElevator(QString program) : fProgram(std::move(program)) {}

QStringList TPkexecElevator::ArgumentVector(const QString& file) const
{
    return {fProgram, file};
}

int TPkexecElevator::StartElevated(const QString& file)
{
    if (!file.startsWith(u'/'))
        return ShellCodeFromErrno(ENOTDIR);
    const QByteArray native = QFile::encodeName(file);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return ShellCodeFromErrno(errno);
    if (!S_ISREG(st.st_mode))
        return ShellCodeFromErrno(EACCES);
    if (::access(native.constData(), X_OK) != 0)
        return ShellCodeFromErrno(errno);
    const int err = Spawn(ArgumentVector(file));
    return err == 0 ? kShellStartOk : ShellCodeFromErrno(err);
}

int TPkexecElevator::Spawn(const QStringList& argv)
{
    if (argv.isEmpty() || !argv.first().startsWith(u'/'))
        return ENOENT;
    std::vector<QByteArray> args;
    for (const QString& a : argv)
        args.push_back(QFile::encodeName(a));
    std::vector<char*> ptrs;
    for (QByteArray& a : args)
        ptrs.push_back(a.data());
    ptrs.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, ptrs[0], nullptr, &attr, ptrs.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return rc;
    fLastPid = pid;
    return 0;
}

} // namespace platform
