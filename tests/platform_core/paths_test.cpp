/*
 * Checks path handling as plain text, where both slash and backslash count as delimiters, so
 * stored Windows paths can be taken apart on a POSIX system. The first table splits paths into
 * name, folder and extension; the second test changes, joins and converts them.
 */
#include "platform/core/paths.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Paths, SplitStoredWindowsAndPosixPaths)
{
    // A backslash, slash or drive colon ends the folder part, so C:file.png gives C: and file.png.
    // A dot in a folder name does not start an extension, but a leading dot in the name does.
    struct Case {
        const char* path;
        const char* name;
        const char* dirWithDelim;
        const char* ext;
    } cases[] = {
        {R"(C:\dwg\a.b.pdf)", "a.b.pdf", R"(C:\dwg\)", ".pdf"},
        {"/home/est/Plan A.TIF", "Plan A.TIF", "/home/est/", ".TIF"},
        {R"(\\server\share\x/y.dxf)", "y.dxf", R"(\\server\share\x/)", ".dxf"},
        {"noext", "noext", "", ""},
        {R"(C:\dir.v2\file)", "file", R"(C:\dir.v2\)", ""},
        {"C:file.png", "file.png", "C:", ".png"},
        {R"(C:\dwg\)", "", R"(C:\dwg\)", ""},
        {".hidden", ".hidden", "", ".hidden"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path), c.dirWithDelim) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
}

TEST(Paths, ChangeExtensionAndDelimiters)
{
    EXPECT_EQ(ChangeFileExt(R"(C:\a.v1\plan.pdf)", ".ini"), R"(C:\a.v1\plan.ini)");
    EXPECT_EQ(ChangeFileExt(R"(C:\a.v1\plan)", ".ini"), R"(C:\a.v1\plan.ini)");
    EXPECT_EQ(ChangeFileExt("/x/Plan.PDF", ""), "/x/Plan");
    // The delimiter added follows the path's own style, and an empty path gets a slash.
    EXPECT_EQ(IncludeTrailingPathDelimiter(R"(C:\dwg)"), R"(C:\dwg\)");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/home/x"), "/home/x/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/home/x/"), "/home/x/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/home/x//"), "/home/x");
    // The root is kept, since removing its slash would leave no path.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(ExtractFileDir(R"(C:\dwg\a.pdf)"), R"(C:\dwg)");
    EXPECT_EQ(ExtractFileDir("/a.pdf"), "/");
    EXPECT_EQ(JoinPath(R"(C:\dwg)", "a.pdf"), R"(C:\dwg\a.pdf)");
    EXPECT_EQ(JoinPath("/srv/", "/a.pdf"), "/srv/a.pdf");
    EXPECT_EQ(SplitPath(R"(C:\dwg/sub\\a.pdf)"), (QStringList{"C:", "dwg", "sub", "a.pdf"}));
    EXPECT_EQ(ToLocalPath(R"(dwg\sub\a.pdf)"), "dwg/sub/a.pdf");
    // Case is kept as given.
    EXPECT_EQ(ExtractFileName(R"(C:\DWG\Plan.Pdf)"), "Plan.Pdf");
}

} // namespace
