/*
 * Implements the shared helpers on top of Qt, the C library and POSIX calls. The two scope classes
 * save process-wide state in their constructors and put a value back in their destructors, so
 * nested objects must end in reverse order. The remaining functions stand alone and report failure
 * through their return value.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

DecimalCommaLocale::DecimalCommaLocale()
{
    // Copied at once, because the next setlocale call may overwrite the returned string.
    if (const char* old = std::setlocale(LC_ALL, nullptr))
        oldC_ = old;
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

DecimalCommaLocale::~DecimalCommaLocale()
{
    std::setlocale(LC_ALL, oldC_.isEmpty() ? "C" : oldC_.constData());
    QLocale::setDefault(QLocale::c());
}

// Keeps the `name` pointer itself, so the string must outlive this object; a literal does.
ScopedEnv::ScopedEnv(const char* name, const QString& value) : name_(name)
{
    if (const char* old = std::getenv(name))
        old_ = QByteArray(old);
    setenv(name, value.toLocal8Bit().constData(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (old_)
        setenv(name_, old_->constData(), 1);
    else
        unsetenv(name_);
}

QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

unsigned otherFileGroup()
{
    // Root may assign any group, so a number different from its own is enough.
    if (::geteuid() == 0)
        return ::getegid() + 1;
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != ::getegid() && groups[i] != 0)
            return groups[i];
    return 0;
}

bool pumpUntil(const std::function<bool()>& done, int ceilingMs)
{
    const QDeadlineTimer deadline(ceilingMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // ceiling of 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread(); // leave the peer a turn
    }
    return true;
}

bool ReturnsOnFifo(const QString& path, const std::function<void()>& read)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkfifo(name.constData(), 0600) != 0)
        return false;
    // The future's destructor waits for the thread, so returning while `read` is still blocked
    // would hang here.
    std::future<void> done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    // Each open of the reading end waits for a writer: release them until
    // the reader is through.
    do {
        // Without O_NONBLOCK this open would itself block when no reader is waiting. Closing
        // straight away gives the reader end of file.
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    } while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
    return false;
}

} // namespace testsupport
