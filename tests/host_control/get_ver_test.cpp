// The version reader component: versions of files carrying notes, files
// without one, missing files and the packed-version conversions.
#include "host_control/get_ver.h"
#include "platform/os/version_note.h"
#include "platform_os/elf_builder.h"

#include "common/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The ELF image carries one note, named "Planquill", whose payload is the encoded pair of
// versions. The file lands in the caller's temporary folder, so the returned path is good only
// while that QTemporaryDir lives.
QString writeElf(const QTemporaryDir& dir, const QString& name, const platform::VersionNote& v)
{
    elftest::ElfSpec spec;
    spec.notes = elftest::note("Planquill", 1, platform::EncodeVersionNoteDesc(v));
    const QString path = dir.filePath(name);
    testsupport::writeFileBytes(path, elftest::build(spec));
    return path;
}

} // namespace

TEST(GetVersionInfo, ExecuteReadsBothVersionsAndKeepsThemForAFileWithout)
{
    QTemporaryDir dir;
    TQMRGetVersionInfo info;
    info.setFileName(writeElf(dir, "lib.so", {"9.1.0.3", "9.1.0.0"}));
    info.Execute();
    EXPECT_EQ(info.FileVerNum(), "9.1.0.3");
    EXPECT_EQ(info.ProdVerNum(), "9.1.0.0");

    // The same info object runs again on purpose: the versions expected below can only be left
    // over from the first Execute, since this file holds none.
    const QString plain = dir.filePath("notes.txt");
    testsupport::writeFileBytes(plain, "no version here");
    info.setFileName(plain);
    info.Execute();
    EXPECT_EQ(info.FileVerNum(), "9.1.0.3");
    EXPECT_EQ(info.ProdVerNum(), "9.1.0.0");
}

TEST(GetVersionInfo, AMissingFileRaisesWithItsName)
{
    QTemporaryDir dir;
    TQMRGetVersionInfo info;
    const QString missing = dir.filePath("gone.so");
    info.setFileName(missing);
    try {
        info.Execute();
        FAIL() << "no exception";
    } catch (const eGetVerException& e) {
        EXPECT_EQ(e.Message(), "File does not exist: " + missing);
    }
    // An empty name raises the same exception type as a missing file.
    info.setFileName({});
    EXPECT_THROW(info.Execute(), eGetVerException);
}

TEST(GetVersionInfo, InstanceVersionIsTheBuildVersionAndRevisionComesFromTheOwner)
{
    TQMRGetVersionInfo info;
    EXPECT_EQ(info.InstanceVerNum(), platform::BuildVersion());
    EXPECT_EQ(info.RevisionNumber(), "");
    info.setFileName("x.so");
    // The handler gets the file name set above and fills the revision by reference; with no
    // handler the revision read as empty.
    info.OnGetRevisionNumber = [](const QString& file, QString& revision, TObject*) { revision = file + "#7"; };
    EXPECT_EQ(info.RevisionNumber(), "x.so#7");
}

TEST(GetVersionInfo, StringToVersion)
{
    const struct {
        const char* text;
        std::uint32_t packed;
    } cases[] = {
        {"7.0.1.25", (7u << 24) | (1u << 8) | 25u},
        {"7, 0, 1, 25", (7u << 24) | (1u << 8) | 25u},
        {"1.2", (1u << 24) | (2u << 16)},
        {"x.1.0.0", 1u << 16},
        {"", 0},
        {"9.0.1.20", (9u << 24) | (1u << 8) | 20u},
        {"1.2.3.4.5", (1u << 24) | (2u << 16) | (3u << 8) | 4u},
        {"  3.  4.5.6", (3u << 24) | (4u << 16) | (5u << 8) | 6u},
        {"1.2.3.4 ", (1u << 24) | (2u << 16) | (3u << 8)}, // a trailing blank is no number
        // No part is clamped: 256 spills into the next byte, in 32-bit arithmetic.
        {"0.0.1.256", 2u << 8},
        {"300.0.0.0", (300u << 24)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQMRGetVersionInfo::StringToVersion(QString::fromLatin1(c.text)), c.packed) << c.text;
}

TEST(GetVersionInfo, VersionAsString)
{
    EXPECT_EQ(TQMRGetVersionInfo::VersionAsString(1u << 16), "0.1.0.0");
    EXPECT_EQ(TQMRGetVersionInfo::VersionAsString(0), "0.0.0.0");
    EXPECT_EQ(TQMRGetVersionInfo::VersionAsString(0xffffffffu), "255.255.255.255");
    EXPECT_EQ(TQMRGetVersionInfo::VersionAsString((9u << 24) | (1u << 16) | 1u), "9.1.0.1");
    for (const char* v : {"9.1.0.1", "0.0.0.1", "255.0.128.7"})
        EXPECT_EQ(TQMRGetVersionInfo::VersionAsString(TQMRGetVersionInfo::StringToVersion(v)), v);
}
