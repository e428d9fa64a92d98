/*
 * Cuts, joins and converts path strings by their text alone, without asking the file system. The
 * functions that take out a part or swap an extension start from LastDelimiter, whose -1 for
 * "none" turns into 0 when 1 is added, so a bare file name needs no case of its own in most of
 * them. ExtractFilePath and ExtractFileName cut at the same spot, so their results put together
 * give the input back.
 */
#include "platform/core/paths.h"

namespace platform {

bool IsPathDelimiter(QChar c) { return c == u'\\' || c == u'/'; }

qsizetype LastDelimiter(const QString& path)
{
    // The drive's colon counts only when this scan finds no slash: "C:\a" gives 2, "C:a" gives 1.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (IsPathDelimiter(path[i]))
            return i;
    }
    // "C:name": the drive's colon ends the path part.
    if (path.size() >= 2 && path[1] == u':' && path[0].isLetter())
        return 1;
    return -1;
}

QString ExtractFileName(const QString& path) { return path.mid(LastDelimiter(path) + 1); }

QString ExtractFilePath(const QString& path) { return path.left(LastDelimiter(path) + 1); }

QString ExtractFileDir(const QString& path)
{
    const qsizetype i = LastDelimiter(path);
    if (i < 0)
        return {};
    // Keep a root ("/" or "C:\") whole.
    if (i == 0 || (i == 2 && path[1] == u':') || (i == 1 && path[1] == u':'))
        return path.left(i + 1);
    return path.left(i);
}

QString ExtractFileExt(const QString& path)
{
    const qsizetype start = LastDelimiter(path) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot in a folder name does not count: "a.b/c" has start 4 and dot 1.
    if (dot < start)
        return {};
    return path.mid(dot);
}

QString ChangeFileExt(const QString& path, const QString& ext)
{
    const qsizetype start = LastDelimiter(path) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < start)
        return path + ext;
    return path.left(dot) + ext;
}

namespace {
QChar delimiterFor(const QString& path)
{
    return path.contains(u'\\') && !path.contains(u'/') ? u'\\' : u'/';
}
} // namespace

QString IncludeTrailingPathDelimiter(const QString& path)
{
    if (!path.isEmpty() && IsPathDelimiter(path.back()))
        return path;
    return path + delimiterFor(path);
}

QString ExcludeTrailingPathDelimiter(const QString& path)
{
    QString p = path;
    // Keeps one character, so "/" stays "/" while "a//" becomes "a".
    while (p.size() > 1 && IsPathDelimiter(p.back()))
        p.chop(1);
    return p;
}

QString JoinPath(const QString& dir, const QString& name)
{
    if (dir.isEmpty())
        return name;
    QString n = name;
    while (!n.isEmpty() && IsPathDelimiter(n.front()))
        n.remove(0, 1);
    return IncludeTrailingPathDelimiter(dir) + n;
}

QStringList SplitPath(const QString& path)
{
    QStringList parts;
    QString cur;
    // A colon is no split point here: "C:\a" gives "C:" and "a".
    for (QChar c : path) {
        if (IsPathDelimiter(c)) {
            if (!cur.isEmpty())
                parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty())
        parts << cur;
    return parts;
}

QString ToLocalPath(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

} // namespace platform
