#pragma once
// Path helpers for stored paths, which may come from Windows ("C:\dwg\a.pdf")
// or from this system ("/home/x/a.pdf"): both "\" and "/" are delimiters, a
// drive letter's ":" ends a path too, and case is kept as given.
#include <QString>
#include <QStringList>

namespace platform {

bool IsPathDelimiter(QChar c);
// Index of the last delimiter (or of a drive letter's ":"), -1 when none.
qsizetype LastDelimiter(const QString& path);

// "C:\dwg\a.pdf" -> "a.pdf"
QString ExtractFileName(const QString& path);
// "C:\dwg\a.pdf" -> "C:\dwg\" (with the final delimiter)
QString ExtractFilePath(const QString& path);
// "C:\dwg\a.pdf" -> "C:\dwg" (without the final delimiter)
QString ExtractFileDir(const QString& path);
// "a.b.pdf" -> ".pdf"; "" when the file name has no dot.
QString ExtractFileExt(const QString& path);
// Replaces or appends the extension of the file name (`ext` with its dot).
QString ChangeFileExt(const QString& path, const QString& ext);
// Appends a delimiter unless the path already ends in one; the delimiter
// matches the path's style ("\" for a path that only uses "\", else "/").
QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);
// Joins two parts with one delimiter of the first part's style.
QString JoinPath(const QString& dir, const QString& name);
// Splits at every delimiter; empty parts are dropped.
QStringList SplitPath(const QString& path);
// A stored path with every "\" turned into "/", for the local file system.
QString ToLocalPath(const QString& path);

} // namespace platform
