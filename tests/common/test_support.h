#pragma once
// Helpers shared by the test suites.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace testsupport {

// Switches the C library and Qt's default locale to a decimal-comma locale
// (de_DE.UTF-8) for its lifetime and restores both afterwards. `active()`
// tells whether the C locale could be switched on this machine.
class DecimalCommaLocale {
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
    bool active() const { return active_; }

private:
    QByteArray oldC_;
    bool active_ = false;
};

// Sets an environment variable for its lifetime and restores the previous
// value (or its absence) afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// Reads a whole file as bytes; empty when missing.
QByteArray readFileBytes(const QString& path);
// Writes bytes to a file, creating folders; returns false on failure.
bool writeFileBytes(const QString& path, const QByteArray& bytes);

// A group other than this process's own that it may give its files
// (any group for root, else one of its supplementary groups); 0 when there
// is none, and the test of a shared file's group is skipped.
unsigned otherFileGroup();

// Processes events until `done` holds; false when it still does not after
// `ceilingMs` (a guard against a hang, never a wait: a passing test returns
// as soon as the condition holds).
bool pumpUntil(const std::function<bool()>& done, int ceilingMs = 30000);

// Makes a FIFO at `path` and runs `read` on it: true when `read` returns
// within a few seconds without anyone writing to the FIFO. A read still
// blocked then is released (the other end is opened and closed, as often as
// it opens the FIFO again) and the answer is false.
bool ReturnsOnFifo(const QString& path, const std::function<void()>& read);

} // namespace testsupport
