/*
 * Finds the version note in an ELF image and builds the descriptor bytes such a note holds.
 * ReadVersionNote takes class and byte order from the identification bytes, reads the table
 * positions from the header, then hands note regions to scanNotes: sections first, program
 * segments if those gave nothing. File access goes through ElfReader, whose read checks the range
 * and whose get decodes integers, so the byte order has to be set before the first multi-byte
 * field is decoded. ModuleFileName stands apart and asks the dynamic loader.
 */
#include "platform/os/version_note.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstring>

#ifndef PQ_BUILD_VERSION
#error "PQ_BUILD_VERSION is set by the build"
#endif

namespace platform {

namespace {

// Largest note region read; our note is a few dozen bytes and the notes of
// a normal binary (build id, ABI tag, properties) a few hundred.
constexpr qint64 MaxNoteRegion = 64 * 1024;
constexpr std::uint32_t SHT_NOTE_TYPE = 7;
constexpr std::uint32_t PT_NOTE_TYPE = 4;

// Bounds-checked reads of the file's bytes in its byte order.
class ElfReader {
public:
    explicit ElfReader(QIODevice& device) : fDevice(device), fSize(device.size()) {}

    bool read(qint64 offset, qint64 length, QByteArray& out)
    {
        // Comparing length with fSize - offset avoids the sum offset + length, which could
        // overflow for values taken from a damaged file.
        if (offset < 0 || length < 0 || offset > fSize || length > fSize - offset)
            return false;
        if (!fDevice.seek(offset))
            return false;
        out = fDevice.read(length);
        return out.size() == length;
    }

    bool bigEndian = false;

    // Builds the value from the most significant byte down: the little-endian bytes 2A 00 00 00
    // are taken from the last to the first and give 42. It does not check the range, so the caller
    // must know that offset + width lies inside the bytes.
    std::uint64_t get(const QByteArray& bytes, int offset, int width) const
    {
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i) {
            const auto b = static_cast<std::uint8_t>(bytes[offset + (bigEndian ? i : width - 1 - i)]);
            v = (v << 8) | b;
        }
        return v;
    }

private:
    QIODevice& fDevice;
    qint64 fSize;
};

// Rounds v up to a multiple of a, which must not be zero: alignUp(10, 4) is 13 / 4 * 4 = 12.
std::uint64_t alignUp(std::uint64_t v, std::uint64_t a)
{
    return (v + a - 1) / a * a;
}

// Walks the notes of one region; fills `out` with ours when it is there.
bool scanNotes(const ElfReader& r, const QByteArray& region, std::uint64_t align, VersionNote& out)
{
    const std::uint64_t size = static_cast<std::uint64_t>(region.size());
    std::uint64_t pos = 0;
    // pos never passes size, because a note whose end lies beyond the region is refused below;
    // otherwise this unsigned subtraction would wrap. 12 bytes are the three header words.
    while (size - pos >= 12) {
        const std::uint64_t namesz = r.get(region, static_cast<int>(pos), 4);
        const std::uint64_t descsz = r.get(region, static_cast<int>(pos + 4), 4);
        const std::uint64_t type = r.get(region, static_cast<int>(pos + 8), 4);
        const std::uint64_t nameAt = pos + 12;
        const std::uint64_t descAt = nameAt + alignUp(namesz, align);
        const std::uint64_t next = descAt + alignUp(descsz, align);
        // The sizes are 32-bit values added up in 64 bits, so these sums cannot wrap. One note
        // that does not fit ends the scan of the region, since the start of the next one is then
        // unknown.
        if (descAt > size || next > size || descAt + descsz > size)
            return false;
        const QByteArray name = region.mid(static_cast<qsizetype>(nameAt), static_cast<qsizetype>(namesz));
        // sizeof counts the closing NUL, as namesz does in an ELF note: "Planquill" has 9
        // characters and is compared as 10 bytes.
        if (type == VersionNoteType && name == QByteArray(VersionNoteOwner, sizeof VersionNoteOwner)) {
            const QByteArray desc = region.mid(static_cast<qsizetype>(descAt), static_cast<qsizetype>(descsz));
            const QList<QByteArray> parts = desc.split('\0');
            VersionNote note;
            // Splitting leaves empty parts after the last NUL and for the padding. They match no
            // key, and i + 1 keeps a key without a value from being read past the end.
            for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
                if (parts[i] == "FileVersion")
                    note.FileVersion = QString::fromUtf8(parts[i + 1]);
                else if (parts[i] == "ProductVersion")
                    note.ProductVersion = QString::fromUtf8(parts[i + 1]);
            }
            out = note;
            return true;
        }
        if (next <= pos)
            return false;
        pos = next;
    }
    return false;
}

} // namespace

std::optional<VersionNote> ReadVersionNote(QIODevice& device)
{
    ElfReader r(device);
    QByteArray ident;
    // The literal is split because a hex escape takes every hex digit that follows, so the E of
    // ELF would become part of it.
    if (!r.read(0, 16, ident) || !ident.startsWith("\x7f"
                                                   "ELF"))
        return std::nullopt;
    // Class 1 is 32-bit and 2 is 64-bit; data 1 is little-endian and 2 is big-endian.
    const int elfClass = ident[4];
    const int data = ident[5];
    if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2))
        return std::nullopt;
    r.bigEndian = data == 2;
    const bool is64 = elfClass == 2;
    const int word = is64 ? 8 : 4;
    QByteArray header;
    if (!r.read(0, is64 ? 64 : 52, header))
        return std::nullopt;
    // The entry point, phoff and shoff are one word each, starting at 24. For 64-bit files this
    // gives 24 + 24 = 48, so phentsize is read at 54; for 32-bit files it gives 36 and 42.
    const int after = 24 + 3 * word; // e_flags, then the sizes and counts
    const std::uint64_t phoff = r.get(header, 24 + word, word);
    const std::uint64_t shoff = r.get(header, 24 + 2 * word, word);
    const std::uint64_t phentsize = r.get(header, after + 6, 2);
    const std::uint64_t phnum = r.get(header, after + 8, 2);
    const std::uint64_t shentsize = r.get(header, after + 10, 2);
    const std::uint64_t shnum = r.get(header, after + 12, 2);

    VersionNote note;
    // Reads one region and scans it. False covers an empty, oversized or unreadable region as well
    // as one without our note, so the caller simply goes on to the next entry. The offset is
    // compared with INT64_MAX before it is cast to a signed type.
    auto tryRegion = [&](std::uint64_t offset, std::uint64_t size, std::uint64_t align) {
        if (size == 0 || size > static_cast<std::uint64_t>(MaxNoteRegion) || offset > INT64_MAX)
            return false;
        QByteArray region;
        if (!r.read(static_cast<qint64>(offset), static_cast<qint64>(size), region))
            return false;
        return scanNotes(r, region, align == 8 ? 8 : 4, note);
    };

    // Sections first (a stripped file still keeps its section table), then
    // the note segments.
    const std::uint64_t shMin = is64 ? 64 : 40;
    // Entries are stepped by the size the file states, while only the standard part of each is
    // read; a stated size below that minimum rules the table out. An entry outside the file ends
    // this loop, and the segments are still tried.
    if (shoff != 0 && shentsize >= shMin) {
        for (std::uint64_t i = 0; i < shnum; ++i) {
            QByteArray sh;
            if (shoff > INT64_MAX || !r.read(static_cast<qint64>(shoff + i * shentsize), static_cast<qint64>(shMin), sh))
                break;
            if (r.get(sh, 4, 4) != SHT_NOTE_TYPE)
                continue;
            const std::uint64_t offset = r.get(sh, is64 ? 24 : 16, word);
            const std::uint64_t size = r.get(sh, is64 ? 32 : 20, word);
            const std::uint64_t align = r.get(sh, is64 ? 48 : 32, word);
            if (tryRegion(offset, size, align))
                return note;
        }
    }
    const std::uint64_t phMin = is64 ? 56 : 32;
    if (phoff != 0 && phentsize >= phMin) {
        for (std::uint64_t i = 0; i < phnum; ++i) {
            QByteArray ph;
            if (phoff > INT64_MAX || !r.read(static_cast<qint64>(phoff + i * phentsize), static_cast<qint64>(phMin), ph))
                break;
            if (r.get(ph, 0, 4) != PT_NOTE_TYPE)
                continue;
            // The field positions differ by class beyond the word size, because p_flags comes
            // before p_offset in 64-bit entries and near the end in 32-bit ones.
            const std::uint64_t offset = r.get(ph, is64 ? 8 : 4, word);
            const std::uint64_t size = r.get(ph, is64 ? 32 : 16, word);
            const std::uint64_t align = r.get(ph, is64 ? 48 : 28, word);
            if (tryRegion(offset, size, align))
                return note;
        }
    }
    return std::nullopt;
}

std::optional<VersionNote> ReadVersionNote(const QString& path)
{
    QFile file(path);
    // isFile comes first so that a folder or a pipe is never opened; opening a pipe for reading
    // could block.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReadVersionNote(file);
}

QByteArray EncodeVersionNoteDesc(const VersionNote& note)
{
    QByteArray desc;
    desc += QByteArray("FileVersion") + '\0' + note.FileVersion.toUtf8() + '\0';
    desc += QByteArray("ProductVersion") + '\0' + note.ProductVersion.toUtf8() + '\0';
    while (desc.size() % 4)
        desc += '\0';
    return desc;
}

QString ModuleFileName(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    // dladdr1 returns 0 when no loaded module holds the address; otherwise it also fills map with
    // the loader's entry for the module.
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return {};
    // The program itself has no name in the loader's list.
    if (!map || !map->l_name || !*map->l_name)
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFile::decodeName(map->l_name);
}

QString BuildVersion()
{
    return QStringLiteral(PQ_BUILD_VERSION);
}

} // namespace platform
