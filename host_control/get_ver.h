#pragma once
// TQMRGetVersionInfo: the version strings of a file and of the running
// module, and the packed form of a dotted version.
//
// Versions come from the ELF version note our binaries carry
// (platform/os/version_note.h). A file without the note has no version
// information: Execute then leaves FileVerNum and ProdVerNum as they were.
//
// Packed version: the four parts of "a.b.c.d" in the four bytes of a 32-bit
// value, a in the highest byte:
//   StringToVersion("7.0.1.25") == 7 << 24 | 1 << 8 | 25
//   VersionAsString(1 << 16) == "0.1.0.0"
#include "foundation/qmr_base_const.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

// Raised by Execute for a file that does not exist.
class eGetVerException : public Exception {
public:
    using Exception::Exception;
};

// Asks the owner for a revision number (FileName, RevisionNumber, Sender).
using TGetRevisionNumberEvent = std::function<void(const QString& FileName, QString& RevisionNumber, TObject* Sender)>;

class TQMRGetVersionInfo : public QObject, public TObject {
    Q_OBJECT
public:
    explicit TQMRGetVersionInfo(QObject* owner = nullptr);

    QString FileName() const { return fFileName; }
    void setFileName(const QString& name) { fFileName = name; }
    QString FileVerNum() const { return fFileVerNum; }
    QString ProdVerNum() const { return fProdVerNum; }
    // The file version of the module holding this code (the control library
    // in the control, the program in the updater); empty without a note.
    QString InstanceVerNum() const;
    // What OnGetRevisionNumber answers for FileName; empty without a handler.
    QString RevisionNumber();

    TGetRevisionNumberEvent OnGetRevisionNumber;

    // Reads FileVerNum and ProdVerNum from FileName. Raises eGetVerException
    // "File does not exist: <name>" when there is no such file.
    void Execute();

    // Split at commas when the text has one, else at points; four tokens
    // from the front (a missing one is empty); each step multiplies by 256
    // and adds the token's number (leading blanks allowed, not a number
    // counts 0), in 32-bit unsigned arithmetic without clamping.
    static std::uint32_t StringToVersion(const QString& theVersion);
    static QString VersionAsString(std::uint32_t Version);

private:
    QString fFileName;
    QString fFileVerNum;
    QString fProdVerNum;
};
