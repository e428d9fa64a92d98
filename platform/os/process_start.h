#pragma once
// Starting a program detached from the caller: the program's absolute path
// and its arguments as an argument vector (no shell, nothing is quoted or
// split), in a session of its own (setsid), so closing the caller does not
// end it. The caller does not wait for it.
//
// Results follow the shell's convention (see elevation.h): above 32 when the
// program was started, else the shell code of the failure (2 file not
// found, 3 path not found, 5 access denied, ...). The program is checked
// before the start: an absolute path to a regular file this user may run.
//
// Example:
//   TDetachedProcessStarter starter;
//   const int rc = starter.Start("/opt/Quorvane/Planquill XL/QuorvaneUpdate", {"/updates/a.run", ...});
//   if (rc <= 32) report(rc);
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace platform {

// Runs argv (argv[0] an absolute path) in a new session without waiting;
// 0 or the errno of the failure. `pid` gets the process id on success.
int SpawnDetached(const QStringList& argv, pid_t* pid = nullptr);

// 0 when `file` is an absolute path to a regular file this user may
// execute, else the errno that tells why not.
int CheckExecutable(const QString& file);

class TProcessStarter {
public:
    virtual ~TProcessStarter() = default;
    // Starts `program` with `arguments`; above 32 on success, else the shell code.
    virtual int Start(const QString& program, const QStringList& arguments) = 0;
};

class TDetachedProcessStarter : public TProcessStarter {
public:
    int Start(const QString& program, const QStringList& arguments) override;
    // The process id of the last start (0 when none).
    pid_t LastPid() const { return fLastPid; }

private:
    pid_t fLastPid = 0;
};

} // namespace platform
