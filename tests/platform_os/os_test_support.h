#pragma once
// Helpers of the tests that use platform_os: an environment variable set
// for a scope, a private runtime folder of the test's own, and an event loop
// run until something happened.
#include "common/test_support.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>

namespace ostest {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = QByteArray(old);
        ::setenv(name, value.constData(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->constData(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// XDG_RUNTIME_DIR pointed at a fresh temporary folder for the scope.
class ScopedRuntimeDir {
public:
    ScopedRuntimeDir() : env_("XDG_RUNTIME_DIR", dir_.path().toUtf8()) {}
    QString path() const { return dir_.path(); }
    QString folder() const { return dir_.path() + QStringLiteral("/quorvane"); }

private:
    QTemporaryDir dir_;
    ScopedEnv env_;
};

// Handles events until `done()` holds; false when it still does not after a
// generous time (a count of rounds would run out at once when no event is
// pending, before a busy peer has answered).
template <class F>
bool pumpUntil(F done)
{
    return testsupport::pumpUntil(done);
}

} // namespace ostest
