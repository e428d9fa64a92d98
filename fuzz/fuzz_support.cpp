/*
 * Reports a failed check and aborts, hands out one temporary folder per process, and makes text
 * printable for failure messages.
 */
#include "fuzz/fuzz_support.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

void fail(const char* check, const char* file, int line, const std::string& detail)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, check, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

QString scratchFolder()
{
    // Created on the first call and removed at normal exit; abort() runs no destructors, so a
    // failed check leaves the folder behind.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = std::make_unique<QTemporaryDir>();
        if (!d->isValid())
            fail("scratch folder", __FILE__, __LINE__, "cannot create a temporary folder");
        return d;
    }();
    return dir->path();
}

std::string show(const QString& s)
{
    // The cut comes before the escaping, so the result can be longer than 300 characters.
    constexpr qsizetype kMax = 300;
    QString shown = s.size() > kMax ? s.left(kMax) + QStringLiteral("...(%1 characters)").arg(s.size()) : s;
    shown.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    return '"' + shown.toStdString() + '"';
}

} // namespace fuzz
