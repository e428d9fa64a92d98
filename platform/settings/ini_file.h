#pragma once
// INI files with the semantics of Windows profile files, because settings
// files are copied over from Windows installs:
// - sections and keys are found without regard to case and written with the
//   spelling they were first given; keys may contain spaces and are never
//   escaped;
// - "key=value" lines, written without spaces around "="; names and values
//   are trimmed when read, and one pair of matching quotes around a value is
//   removed;
// - Booleans are written "1"/"0" and read from "1"/"0" (any integer, non-zero
//   is true) or "true"/"false";
// - numbers use "." whatever the locale; dates are serials (days since
//   1899-12-30);
// - lines end in CR LF; comments, blank lines and unknown lines are kept;
// - a missing file reads as empty and is created (with its folder) by the
//   first write; every write re-reads the file under a lock, changes it and
//   replaces it atomically, so two processes can share a file and a failed
//   write leaves the old file intact;
// - text is read as UTF-8 (a BOM is skipped) and, when the file is not valid
//   UTF-8, as Windows-1252; it is written as UTF-8 (keeping a UTF-8 BOM that
//   was there).
// An object re-reads the file when it changed on disk, so several objects
// (and processes) may share one file; one object is used by one thread.
#include "platform/core/clock.h"
#include "platform/core/stringlist.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

// Raised when a write fails ("Unable to write to <file>") or is given a name
// or value that would break the file's structure.
class IniFileError : public std::exception {
public:
    explicit IniFileError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const char* what() const noexcept override { return utf8_.constData(); }
    const QString& message() const { return message_; }

private:
    QString message_;
    QByteArray utf8_;
};

class IniFile {
public:
    explicit IniFile(QString fileName);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& FileName() const { return fileName_; }

    // The value, or `def` without its trailing spaces when the section or
    // key is missing. A key that is present with an empty value reads as "".
    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // Decimal, or hexadecimal: an optional sign, "$" or "0x", then the hex
    // digits directly ("-$10", "+0x10", "$000000FF"; 32 bits, "$FFFFFFFF"
    // is -1). Anything else ("$ 10", "$+10") gives `def`.
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    // "." decimal separator; text that is not a number gives `def`.
    double ReadFloat(const QString& section, const QString& ident, double def) const;
    // Serials (days since 1899-12-30). ReadDate drops the time of day,
    // ReadTime the date.
    TDateTime ReadDate(const QString& section, const QString& ident, TDateTime def) const;
    TDateTime ReadDateTime(const QString& section, const QString& ident, TDateTime def) const;
    TDateTime ReadTime(const QString& section, const QString& ident, TDateTime def) const;

    // Writes raise IniFileError when the file cannot be written, when a
    // section contains "]" or a line break, when a key is empty, starts with
    // "[" or ";", or contains "=" or a line break, or when a value contains
    // a line break.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);
    void WriteFloat(const QString& section, const QString& ident, double value);
    void WriteDate(const QString& section, const QString& ident, TDateTime value);
    void WriteDateTime(const QString& section, const QString& ident, TDateTime value);
    void WriteTime(const QString& section, const QString& ident, TDateTime value);

    // The keys of a section, in file order (cleared first).
    void ReadSection(const QString& section, StringList& keys) const;
    QStringList ReadSection(const QString& section) const;
    // "key=value" lines of a section (cleared first).
    void ReadSectionValues(const QString& section, StringList& values) const;
    // The names of all sections, in file order (cleared first).
    void ReadSections(StringList& sections) const;
    QStringList ReadSections() const;

    // Removes a section with all its keys; nothing when it is missing.
    void EraseSection(const QString& section);
    // Removes a key; nothing when it is missing.
    void DeleteKey(const QString& section, const QString& ident);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

    // Every write is on disk when it returns; kept for callers that flush.
    void UpdateFile() {}

private:
    struct Document;

    Document& load() const;
    template <class Change> void modify(Change change);

    QString fileName_;
    mutable std::unique_ptr<Document> doc_;
};

} // namespace platform
