#pragma once
// Version information of our binaries: an ELF note that every program and
// library of the product carries, and its reader.
//
// Format: one note in an allocated SHT_NOTE section (".note.planquill.version",
// also reached through a PT_NOTE segment), owner name "Planquill", type 1.
// Its descriptor is a sequence of NUL-terminated key/value pairs:
//   "FileVersion\0" "9.1.0.1\0" "ProductVersion\0" "9.1.0.1\0"
// padded with NUL bytes to a multiple of 4. The build writes it from the
// project version (a generated source linked into every binary that links
// platform/os).
//
// The reader takes any file: 32- and 64-bit ELF of either byte order. Every
// offset and size is checked against the file before it is read, so a
// truncated or hostile file gives "no version", never a crash. A file that
// cannot be opened, is not ELF or has no such note has no version.
//
// Example:
//   if (auto v = platform::ReadVersionNote("/opt/Quorvane/libPlanquillXL.so"))
//       qDebug() << v->FileVersion;   // "9.1.0.1"
#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

namespace platform {

struct VersionNote {
    QString FileVersion;
    QString ProductVersion;
    bool operator==(const VersionNote&) const = default;
};

inline constexpr char VersionNoteOwner[] = "Planquill";
inline constexpr unsigned VersionNoteType = 1;

// The note of the file at `path`; nullopt when there is none (see above).
std::optional<VersionNote> ReadVersionNote(const QString& path);
// The same for an open, seekable device holding an ELF image.
std::optional<VersionNote> ReadVersionNote(QIODevice& device);

// The descriptor bytes of a note with these versions (padded to 4).
QByteArray EncodeVersionNoteDesc(const VersionNote& note);

// The file of the loaded module (program or shared library) holding
// `address`; empty when none does.
QString ModuleFileName(const void* address);

// The version the running build was configured with ("9.1.0.1").
QString BuildVersion();

} // namespace platform
