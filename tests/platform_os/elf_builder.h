/*
 * Assembles minimal ELF files in memory, in either word size and byte order, around note bytes
 * chosen by the test. Results of note() can be joined into ElfSpec::notes, and build() places them
 * between the file header and the optional tables. The byte order is given to note() and to
 * ElfSpec separately, so the two must agree for a consistent image.
 */
#pragma once
// Small ELF images for the version-note tests: a header, one note region
// reached through a section header, a program header or both.
#include <QByteArray>

#include <cstdint>

namespace elftest {

struct ElfSpec {
    bool is64 = true;
    bool bigEndian = false;
    // With both flags off the notes are still in the file, but no table leads to them.
    bool withSection = true;
    bool withSegment = false;
    QByteArray notes; // the bytes of the note region
};

// One note: header, name and descriptor, each padded to 4.
inline QByteArray note(const QByteArray& name, std::uint32_t type, const QByteArray& desc, bool bigEndian = false)
{
    // Byte i of the value goes to index i, or to 3 - i for big-endian: 1 becomes 01 00 00 00 or 00
    // 00 00 01.
    auto u32 = [bigEndian](std::uint32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[bigEndian ? 3 - i : i] = static_cast<char>((v >> (8 * i)) & 0xff);
        return b;
    };
    // The name size counts the closing zero but not the padding: "GNU" gives 4 and needs none,
    // while a four-letter name gives 5 and takes up 8 bytes.
    QByteArray out = u32(static_cast<std::uint32_t>(name.size() + 1)) + u32(static_cast<std::uint32_t>(desc.size())) + u32(type);
    QByteArray n = name + '\0';
    while (n.size() % 4)
        n += '\0';
    QByteArray d = desc;
    while (d.size() % 4)
        d += '\0';
    return out + n + d;
}

inline QByteArray build(const ElfSpec& s)
{
    const int word = s.is64 ? 8 : 4;
    const int ehsize = s.is64 ? 64 : 52;
    const int phentsize = s.is64 ? 56 : 32;
    const int shentsize = s.is64 ? 64 : 40;
    QByteArray f(ehsize, '\0');
    // Overwrites bytes in place, so the field must lie inside the array already.
    auto put = [&](QByteArray& b, int at, std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            b[at + (s.bigEndian ? width - 1 - i : i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    f[0] = 0x7f;
    f[1] = 'E';
    f[2] = 'L';
    f[3] = 'F';
    f[4] = static_cast<char>(s.is64 ? 2 : 1);
    f[5] = static_cast<char>(s.bigEndian ? 2 : 1);
    f[6] = 1;
    put(f, 16, 3, 2); // shared object
    const int noteAt = ehsize;
    // These offsets must follow the order of the appends below. A 64-bit image with 20 note bytes
    // and both tables has notes at 64, the program header at 84 and the sections at 140.
    const int phAt = noteAt + static_cast<int>(s.notes.size());
    const int shAt = phAt + (s.withSegment ? phentsize : 0);
    // The first byte past the entry point and the two table offsets: 48 in 64-bit files, 36 in
    // 32-bit ones.
    const int after = 24 + 3 * word;
    if (s.withSegment) {
        put(f, 24 + word, static_cast<std::uint64_t>(phAt), word);
        put(f, after + 6, static_cast<std::uint64_t>(phentsize), 2);
        put(f, after + 8, 1, 2);
    }
    if (s.withSection) {
        put(f, 24 + 2 * word, static_cast<std::uint64_t>(shAt), word);
        put(f, after + 10, static_cast<std::uint64_t>(shentsize), 2);
        put(f, after + 12, 2, 2); // the null section and the note
    }
    f += s.notes;
    if (s.withSegment) {
        QByteArray ph(phentsize, '\0');
        put(ph, 0, 4, 4); // PT_NOTE
        put(ph, s.is64 ? 8 : 4, static_cast<std::uint64_t>(noteAt), word);
        put(ph, s.is64 ? 32 : 16, static_cast<std::uint64_t>(s.notes.size()), word);
        put(ph, s.is64 ? 48 : 28, 4, word);
        f += ph;
    }
    if (s.withSection) {
        // Entry 0 stays all zero, as ELF reserves it, so the note's fields are counted from
        // shentsize.
        QByteArray sh(2 * shentsize, '\0');
        put(sh, shentsize + 4, 7, 4); // SHT_NOTE
        put(sh, shentsize + (s.is64 ? 24 : 16), static_cast<std::uint64_t>(noteAt), word);
        put(sh, shentsize + (s.is64 ? 32 : 20), static_cast<std::uint64_t>(s.notes.size()), word);
        put(sh, shentsize + (s.is64 ? 48 : 32), 4, word);
        f += sh;
    }
    return f;
}

} // namespace elftest
