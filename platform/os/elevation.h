#pragma once
// Starting a program with administrator rights: `pkexec` (polkit) with the
// program's absolute path as the only argument, passed as an argument
// vector (no shell). pkexec asks the desktop's polkit agent for the
// administrator's password; the program runs as root only after that.
//
// The result follows the shell's convention: above 32 when the start was
// handed to pkexec, else a code from the system error (ShellCodeFromErrno):
// 2 file not found, 3 path not found, 5 access denied, 8 not enough memory,
// 11 bad format, 0 out of resources. The file is checked before the start:
// an absolute path to a regular file this user may execute.
// The started process runs in a session of its own, so it outlives the
// caller; the caller does not wait for it.
//
// Example:
//   TPkexecElevator elevator;
//   const int rc = elevator.StartElevated("/home/u/.local/share/Quorvane/Updates/setup.run");
//   if (rc <= 32) report(rc);
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace platform {

// Shell result of a successful start.
inline constexpr int kShellStartOk = 33;

// The shell code for an errno value (see above).
int ShellCodeFromErrno(int err);

class TElevator {
public:
    virtual ~TElevator() = default;
    // Starts the file elevated; above 32 on success, else the shell code.
    virtual int StartElevated(const QString& file) = 0;
};

class TPkexecElevator : public TElevator {
public:
    // `program` is the absolute path of pkexec (never searched in PATH).
    explicit TPkexecElevator(QString program = QStringLiteral("/usr/bin/pkexec"));

    int StartElevated(const QString& file) override;

    // The argument vector a start of `file` runs: { program, file }.
    QStringList ArgumentVector(const QString& file) const;
    // The process id of the last start (0 when none; not waited for).
    pid_t LastPid() const { return fLastPid; }

protected:
    // Runs the vector detached; 0 or the errno of the failure. A test build
    // records the vector here instead.
    virtual int Spawn(const QStringList& argv);

private:
    QString fProgram;
    pid_t fLastPid = 0;
};

} // namespace platform
