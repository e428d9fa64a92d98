// The version note reader: notes in 32/64-bit files of both byte orders,
// through sections and segments, files without a note, and hostile files
// (truncated at every length, seeded byte damage) that must give no version.
#include "platform/os/version_note.h"
#include "platform_os/elf_builder.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using platform::ReadVersionNote;
using platform::VersionNote;

namespace {

// The bytes come by value because QBuffer needs a non-const array that outlives it. The buffer
// reads this local copy, and the caller's array stays as it is.
std::optional<VersionNote> readBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadVersionNote(buffer);
}

// Wraps the encoded versions in a note with the owner name and type that the reader looks for. The
// byte order is passed apart from ElfSpec::bigEndian, so a caller must give both the same value.
QByteArray ourNote(const VersionNote& v, bool bigEndian = false)
{
    return elftest::note("Planquill", 1, platform::EncodeVersionNoteDesc(v), bigEndian);
}

// Only the address of this function is used: the last test passes it to ModuleFileName to get the
// file that contains this code.
void versionFromBuildFunction() {}

} // namespace

TEST(VersionNote, ReadsTheNoteInEveryLayout)
{
    // The two versions differ in their last part, so a reader that swapped file and product
    // version would fail the comparison below.
    const VersionNote v{"9.1.0.1", "9.1.0.7"};
    struct Case {
        const char* name;
        bool is64, bigEndian, section, segment;
    };
    const Case cases[] = {
        {"64-bit little-endian section", true, false, true, false},
        {"64-bit big-endian section", true, true, true, false},
        {"32-bit little-endian section", false, false, true, false},
        {"32-bit big-endian segment", false, true, false, true},
        {"64-bit segment only", true, false, false, true},
        {"both", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        elftest::ElfSpec spec;
        spec.is64 = c.is64;
        spec.bigEndian = c.bigEndian;
        spec.withSection = c.section;
        spec.withSegment = c.segment;
        // A foreign note first, as real binaries carry a build id.
        spec.notes = elftest::note("GNU", 3, QByteArray(20, 'x'), c.bigEndian) + ourNote(v, c.bigEndian);
        const auto got = readBytes(elftest::build(spec));
        // An ASSERT rather than an EXPECT, because the next line dereferences the optional, which
        // must not be empty there.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, v);
    }
}

TEST(VersionNote, FilesWithoutTheNoteHaveNoVersion)
{
    elftest::ElfSpec spec;
    // This note has our type but a foreign owner, so the type alone must not be enough for a
    // match.
    spec.notes = elftest::note("GNU", 1, QByteArray(16, 'a'));
    EXPECT_FALSE(readBytes(elftest::build(spec)));
    // Our owner name with another type, and another owner with our type.
    spec.notes = elftest::note("Planquill", 2, platform::EncodeVersionNoteDesc({"1.2.3.4", "1.2.3.4"}));
    EXPECT_FALSE(readBytes(elftest::build(spec)));
    // The owner is one letter short of ours, so a comparison that accepts a mere beginning of the
    // name would fail here.
    spec.notes = elftest::note("Planquil", 1, platform::EncodeVersionNoteDesc({"1.2.3.4", "1.2.3.4"}));
    EXPECT_FALSE(readBytes(elftest::build(spec)));
    EXPECT_FALSE(readBytes("MZ this is no ELF file"));
    // The braces make an empty array, which stands for a file of zero bytes.
    EXPECT_FALSE(readBytes({}));

    QTemporaryDir dir;
    // The overload that takes a path must also give an empty optional when the path cannot be read
    // as a file.
    EXPECT_FALSE(ReadVersionNote(dir.filePath("missing.so")));
    EXPECT_FALSE(ReadVersionNote(dir.path())); // a folder
}

TEST(VersionNote, AMissingValueReadsEmpty)
{
    elftest::ElfSpec spec;
    // Names and values alternate, each ended by a NUL, and the FileVersion pair is left out. The
    // explicit QByteArray is needed: a plain literal plus '\0' would be pointer arithmetic and add
    // no NUL.
    QByteArray desc = QByteArray("ProductVersion") + '\0' + "2.0" + '\0';
    spec.notes = elftest::note("Planquill", 1, desc);
    const auto got = readBytes(elftest::build(spec));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->FileVersion, "");
    EXPECT_EQ(got->ProductVersion, "2.0");
}

TEST(VersionNote, TruncatedFilesNeverCrash)
{
    elftest::ElfSpec spec;
    spec.withSegment = true;
    spec.notes = ourNote({"9.1.0.1", "9.1.0.1"});
    const QByteArray whole = elftest::build(spec);
    ASSERT_TRUE(readBytes(whole));
    // The cuts run from the empty file to one byte short of the whole. Each must give either no
    // version or the right one, never a part of it such as "9.1.0".
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const auto got = readBytes(whole.left(n));
        if (got) { // a cut behind the note may still leave the segment's copy readable
            EXPECT_EQ(got->FileVersion, "9.1.0.1") << n;
        }
    }
}

TEST(VersionNote, DamagedFilesNeverCrash)
{
    // The fixed seed makes each run damage the same bytes, so a failing round can be repeated.
    std::mt19937 rng(4401);
    for (bool is64 : {true, false}) {
        elftest::ElfSpec spec;
        spec.is64 = is64;
        spec.withSegment = true;
        spec.notes = elftest::note("GNU", 3, QByteArray(8, 'b')) + ourNote({"9.1.0.1", "9.1.0.1"});
        const QByteArray whole = elftest::build(spec);
        // The result is not checked, since damage may hit the version text itself and still leave
        // a readable note. A round passes when the reader returns.
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes = whole;
            // The remainder is 0 to 3, so a round writes one to four bytes. Two writes may hit the
            // same position.
            const int hits = 1 + static_cast<int>(rng() % 4);
            for (int h = 0; h < hits; ++h) {
                const auto at = static_cast<qsizetype>(rng() % static_cast<unsigned>(bytes.size()));
                // Large values where sizes and offsets live are the interesting damage.
                bytes[at] = static_cast<char>(rng() % 2 ? 0xff : rng() & 0xff);
            }
            (void)readBytes(bytes);
        }
    }
}

TEST(VersionNote, TheBuildPutsTheNoteIntoThisProgram)
{
    const QString self = platform::ModuleFileName(reinterpret_cast<const void*>(&versionFromBuildFunction));
    ASSERT_FALSE(self.isEmpty());
    const auto got = ReadVersionNote(self);
    ASSERT_TRUE(got);
    // Both fields are expected to hold the same build version, unlike the notes made above, where
    // they may differ.
    EXPECT_EQ(got->FileVersion, platform::BuildVersion());
    EXPECT_EQ(got->ProductVersion, platform::BuildVersion());
    EXPECT_EQ(platform::BuildVersion().split('.').size(), 4);
}
