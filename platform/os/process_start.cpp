/*
 * Checks a program and spawns it with posix_spawn in a new session. Start runs CheckExecutable
 * first, so an unusable file is reported before anything is spawned, then puts the program in
 * front of the arguments as argv[0]. Both steps answer with errno values, which Start turns into
 * shell codes.
 */
#include "platform/os/process_start.h"

#include "platform/os/elevation.h"

#include <QFile>

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace platform {

int SpawnDetached(const QStringList& argv, pid_t* pid)
{
    if (argv.isEmpty() || !argv.first().startsWith(u'/'))
        return ENOENT;
    std::vector<QByteArray> args;
    args.reserve(static_cast<size_t>(argv.size()));
    for (const QString& a : argv)
        args.push_back(QFile::encodeName(a));
    // These pointers go into the buffers held by args, so args must be complete and stay alive
    // until posix_spawn returns.
    std::vector<char*> ptrs;
    for (QByteArray& a : args)
        ptrs.push_back(a.data());
    ptrs.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    // posix_spawn returns the error number itself instead of setting errno.
    const int rc = ::posix_spawn(&child, ptrs[0], nullptr, &attr, ptrs.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc == 0 && pid)
        *pid = child;
    return rc;
}

int CheckExecutable(const QString& file)
{
    if (!file.startsWith(u'/'))
        return ENOTDIR;
    const QByteArray native = QFile::encodeName(file);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EACCES;
    if (::access(native.constData(), X_OK) != 0)
        return errno;
    return 0;
}

int TDetachedProcessStarter::Start(const QString& program, const QStringList& arguments)
{
    if (const int err = CheckExecutable(program))
        return ShellCodeFromErrno(err);
    QStringList argv{program};
    argv += arguments;
    // fLastPid is written only when the spawn succeeds; after a failed start it still holds the
    // earlier id.
    const int err = SpawnDetached(argv, &fLastPid);
    return err == 0 ? kShellStartOk : ShellCodeFromErrno(err);
}

} // namespace platform
