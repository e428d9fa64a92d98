/*
 * Checks a file, then hands it to a detached elevation program, and folds both kinds of failure
 * into one shell code. The checking and starting steps each return an errno or 0.
 */
#include "platform/os/elevation.h"

#include "platform/os/process_start.h"

#include <cerrno>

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
    // Checked first because a successful start says only that the elevation program was started,
    // nothing about the file.
    if (const int err = CheckExecutable(file))
        return ShellCodeFromErrno(err);
    const int err = Spawn(ArgumentVector(file));
    return err == 0 ? kShellStartOk : ShellCodeFromErrno(err);
}

int TPkexecElevator::Spawn(const QStringList& argv)
{
    return SpawnDetached(argv, &fLastPid);
}

} // namespace platform
