/*
 * Resolves a folder in layers: its environment override if set, else an XDG or fixed default, then
 * normalisation to an absolute path. KnownFolderPath adds a write test for the two machine-wide
 * folders and switches to the per-user counterpart when it fails; MachineFolderPath stops before
 * that test. Nothing is cached here, so a changed variable or permission shows in the next call.
 */
#include "platform/core/known_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

QString fromEnv(const char* name)
{
    const char* v = std::getenv(name);
    // A variable set to an empty text counts as unset, so the default applies.
    return v && *v ? QString::fromLocal8Bit(v) : QString();
}

// Relative paths are resolved against the current working directory, and ".." is removed from the
// text without following links: "/a/b/../c/" becomes "/a/c".
QString clean(const QString& path)
{
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    // The size test keeps the root "/" from being cut to an empty path.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

QString homeFolder()
{
    return QDir::homePath();
}

QString defaultPath(KnownFolder folder)
{
    switch (folder) {
    case KnownFolder::LocalAppData: {
        // A relative value is invalid and ignored (XDG base directories).
        const QString xdg = fromEnv("XDG_DATA_HOME");
        return xdg.isEmpty() || !QDir::isAbsolutePath(xdg) ? homeFolder() + QStringLiteral("/.local/share") : xdg;
    }
    case KnownFolder::Documents: {
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return docs.isEmpty() ? homeFolder() + QStringLiteral("/Documents") : docs;
    }
    case KnownFolder::CommonDocuments:
        return QStringLiteral("/srv/public/Documents");
    case KnownFolder::CommonAppData:
        return QStringLiteral("/var/lib");
    case KnownFolder::Temp: {
        const QString tmp = fromEnv("TMPDIR");
        return tmp.isEmpty() ? QStringLiteral("/tmp") : tmp;
    }
    case KnownFolder::ProgramDir:
        return QStringLiteral("/opt/Quorvane");
    case KnownFolder::Desktop: {
        const QString desk = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        return desk.isEmpty() ? homeFolder() + QStringLiteral("/Desktop") : desk;
    }
    case KnownFolder::System:
        // The multiarch folder the build's libraries live in; plain /usr/lib
        // on a system without multiarch.
        return QStringLiteral(PQ_LIBRARY_ARCHITECTURE).isEmpty()
                   ? QStringLiteral("/usr/lib")
                   : QStringLiteral("/usr/lib/") + QStringLiteral(PQ_LIBRARY_ARCHITECTURE);
    }
    return {};
}

QString configuredPath(KnownFolder folder)
{
    const QString env = fromEnv(KnownFolderEnvVar(folder));
    return clean(env.isEmpty() ? defaultPath(folder) : env);
}

} // namespace

const char* KnownFolderEnvVar(KnownFolder folder)
{
    switch (folder) {
    case KnownFolder::LocalAppData: return "PLANQUILL_LOCALAPPDATA";
    case KnownFolder::Documents: return "PLANQUILL_DOCUMENTS";
    case KnownFolder::CommonDocuments: return "PLANQUILL_COMMONDOCUMENTS";
    case KnownFolder::CommonAppData: return "PLANQUILL_COMMONAPPDATA";
    case KnownFolder::Temp: return "PLANQUILL_TEMP";
    case KnownFolder::ProgramDir: return "PLANQUILL_PROGRAMDIR";
    case KnownFolder::Desktop: return "PLANQUILL_DESKTOP";
    case KnownFolder::System: return "PLANQUILL_SYSTEM";
    }
    return "";
}

bool IsFolderWritable(const QString& path)
{
    QString p = clean(path);
    // Walk up to the nearest part of the path that exists: the folder itself
    // or the ancestor it would be created in.
    for (;;) {
        const QFileInfo info(p);
        // exists() follows links and is false for a dangling one. The link test stops the walk
        // there, and isDir() then refuses it; otherwise its parent would be judged instead.
        if (info.exists() || info.isSymLink()) {
            if (!info.isDir())
                return false;
            // Creating an entry in a folder needs search permission as well as write permission.
            return ::access(QFile::encodeName(p).constData(), W_OK | X_OK) == 0;
        }
        const QString parent = QFileInfo(p).path();
        // The root is its own parent, which ends the walk.
        if (parent == p)
            return false;
        p = parent;
    }
}

QString KnownFolderPath(KnownFolder folder)
{
    const QString path = configuredPath(folder);
    switch (folder) {
    case KnownFolder::CommonDocuments:
        // The per-user folder is returned without a write test of its own, and its own override
        // applies: callers must still expect a write there to fail.
        return IsFolderWritable(path) ? path : configuredPath(KnownFolder::Documents);
    case KnownFolder::CommonAppData:
        return IsFolderWritable(path) ? path : configuredPath(KnownFolder::LocalAppData);
    default:
        return path;
    }
}

QString MachineFolderPath(KnownFolder folder)
{
    return configuredPath(folder);
}

} // namespace platform
