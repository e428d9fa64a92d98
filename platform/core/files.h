#pragma once
// File operations for files the system must never leave half written.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace platform {

// Who a file that AtomicWriteFile creates is for: everyone the umask lets
// read it (0666 less the umask), or this user only: the file 0600 and the
// folders created on its way 0700, as for data that is the user's own.
enum class NewFileAccess { Shared, Private };

// Creates a folder with its missing parents; with Private each folder it
// creates is 0700 (less the umask). Folders that exist are left as they are.
// False when a part cannot be created or is not a folder.
// Example: MakeFolderPath("/home/u/.config/Quorvane/registry", NewFileAccess::Private).
bool MakeFolderPath(const QString& folder, NewFileAccess access = NewFileAccess::Shared);

// Writes the file's new content through `writer` into a unique temporary file
// in the same folder, flushes it to disk (fsync) and renames it over `path`,
// then syncs the folder. When `path` is a symbolic link, the whole chain of
// links is followed and the file it ends at is replaced (or created); the
// links stay. Links that loop fail the write. Missing parent folders are
// created (MakeFolderPath with `access`). When anything
// fails (including `writer` returning false) the temporary file is removed,
// the old file stays untouched, the function returns false and `error` (when
// given) says what failed. An existing file's permissions are kept, and its
// group where this user belongs to it; a new file
// gets 0666 less the umask, or 0600 with NewFileAccess::Private. The temporary
// file is ".<name>.<8 hex digits>.tmp"
// and is held (HoldTempFile) while it exists; each write first removes the
// temporary files of its own target that a killed writer left behind.
bool AtomicWriteFile(const QString& path, const std::function<bool(QIODevice&)>& writer,
                     QString* error = nullptr, NewFileAccess access = NewFileAccess::Shared);
bool AtomicWriteFile(const QString& path, const QByteArray& content, QString* error = nullptr,
                     NewFileAccess access = NewFileAccess::Shared);

// Takes an exclusive lock (flock) on a temporary file just created as `path`
// and open as `fd`, which marks it as held by a live writer: the lock lasts
// while any descriptor of that open file stays open, and the system drops it
// when the process ends. False when a cleanup took the file first (then it
// is or will be removed: close `fd` and create another).
// Example: fd = open(".a.ini.0badf00d.tmp", O_CREAT | O_EXCL ...); HoldTempFile(fd, that name).
bool HoldTempFile(int fd, const QString& path);

// Removes the temporary files in `folder` named `prefix` + 8 lowercase hex
// digits + ".tmp" that no live writer holds; returns how many it removed.
// Example: RemoveStaleTempFiles("/home/u/.config", ".settings.ini.") removes
// a ".settings.ini.0badf00d.tmp" left by a killed save.
int RemoveStaleTempFiles(const QString& folder, const QString& prefix);

// Reads a whole file. False (and `error`) when it cannot be opened or read.
bool ReadWholeFile(const QString& path, QByteArray& content, QString* error = nullptr);

// Copies `from` to `to` unless `to` exists: the copy is written under a
// temporary name and then linked into place, so `to` is never overwritten
// and never seen half written. False when `to` exists or anything fails.
bool CopyFileNoOverwrite(const QString& from, const QString& to, QString* error = nullptr);

// An exclusive lock for a file that two processes may write, held on the
// companion file "<path>.lock" (created when missing, never deleted), where
// <path> is the file the chain of symbolic links from `path` ends at, the
// same file AtomicWriteFile replaces; the path as given when the links loop. Two
// FileLock objects exclude each other even within one process. The lock is
// released by unlock() or the destructor, and by the system when the process
// ends.
class FileLock {
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits up to `timeoutMs` (-1: without limit) for the lock.
    bool lock(int timeoutMs = -1);
    // Takes the lock only when it is free now.
    bool tryLock();
    void unlock();
    bool isLocked() const { return fd_ >= 0; }
    QString lockFilePath() const { return lockPath_; }
    QString errorString() const { return error_; }

private:
    bool acquire(bool wait, int timeoutMs);

    QString lockPath_;
    QString error_;
    int fd_ = -1;
};

} // namespace platform
