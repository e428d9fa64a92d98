/*
 * Checks how folder kinds are turned into paths: first from an environment variable named by
 * KnownFolderEnvVar, then, with that variable unset, from a default such as XDG_DATA_HOME or
 * TMPDIR. The environment is the shared state here, so the tests change it through scoped guards
 * that put the earlier values back when a block ends. A guard must therefore be alive before the
 * path is asked for. The last test adds a second step: a machine-wide folder that cannot be
 * written gives way to the per-user one, while MachineFolderPath keeps the machine location.
 */
#include "platform/core/known_folders.h"

#include "common/test_support.h"
#include "common/qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace platform;

namespace {

// Sets (or with nullptr unsets) an environment variable for its lifetime.
class ScopedEnv {
public:
    // Keeps the name pointer, not a copy, so the name must outlive the guard; string literals do.
    ScopedEnv(const char* name, const QString* value) : name_(name)
    {
        // The old value is copied into a string because the pointer from getenv may stop being
        // valid once setenv or unsetenv changes the variable.
        if (const char* old = std::getenv(name))
            old_ = std::string(old);
        if (value)
            setenv(name, value->toLocal8Bit().constData(), 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const char* name, const QString& value) : ScopedEnv(name, &value) {}
    ~ScopedEnv()
    {
        // A variable that was unset before has no saved value and is unset again, which differs
        // from setting it to an empty string.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

const KnownFolder kAll[] = {KnownFolder::LocalAppData, KnownFolder::Documents, KnownFolder::CommonDocuments,
                            KnownFolder::CommonAppData, KnownFolder::Temp, KnownFolder::ProgramDir,
                            KnownFolder::Desktop, KnownFolder::System};

TEST(KnownFolders, EachFolderFollowsItsOverrideWithoutTrailingDelimiter)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (KnownFolder f : kAll) {
        const QString wanted = tmp.path() + u'/' + QString::fromLatin1(KnownFolderEnvVar(f));
        // Two delimiters are added so that stripping just one would still fail. The guard ends
        // with the loop pass, so one folder's override does not reach the next.
        ScopedEnv env(KnownFolderEnvVar(f), wanted + QStringLiteral("//"));
        EXPECT_EQ(KnownFolderPath(f), wanted) << KnownFolderEnvVar(f);
    }
}

TEST(KnownFolders, DefaultsComeFromXdgLocations)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The overrides win over the defaults, so they have to be unset first, or a value from the
    // caller's environment would decide the result.
    ScopedEnv noLocal(KnownFolderEnvVar(KnownFolder::LocalAppData), nullptr);
    ScopedEnv noTemp(KnownFolderEnvVar(KnownFolder::Temp), nullptr);
    ScopedEnv noProgram(KnownFolderEnvVar(KnownFolder::ProgramDir), nullptr);
    ScopedEnv data("XDG_DATA_HOME", tmp.path() + QStringLiteral("/data"));
    ScopedEnv tmpdir("TMPDIR", tmp.path() + QStringLiteral("/scratch"));
    EXPECT_EQ(KnownFolderPath(KnownFolder::LocalAppData), tmp.path() + QStringLiteral("/data"));
    EXPECT_EQ(KnownFolderPath(KnownFolder::Temp), tmp.path() + QStringLiteral("/scratch"));
    EXPECT_EQ(KnownFolderPath(KnownFolder::ProgramDir), QStringLiteral("/opt/Quorvane"));
}

// A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say:
// it would put the user's data wherever the process happens to run.
TEST(KnownFolders, ARelativeXdgDataHomeIsIgnored)
{
    ScopedEnv noLocal(KnownFolderEnvVar(KnownFolder::LocalAppData), nullptr);
    ScopedEnv data("XDG_DATA_HOME", QStringLiteral("relative/data"));
    EXPECT_EQ(KnownFolderPath(KnownFolder::LocalAppData), QDir::homePath() + QStringLiteral("/.local/share"));
}

TEST(KnownFolders, SystemFolderIsTheMultiarchLibraryFolder)
{
    ScopedEnv noSystem(KnownFolderEnvVar(KnownFolder::System), nullptr);
    const QString sys = KnownFolderPath(KnownFolder::System);
    EXPECT_TRUE(sys.startsWith(QStringLiteral("/usr/lib"))) << sys.toStdString();
    // The C library of the running program lives there.
    EXPECT_FALSE(QDir(sys).entryList({QStringLiteral("libc.so*")}, QDir::Files).isEmpty()) << sys.toStdString();
}

TEST(KnownFolders, MachineWideFolderThatCannotBeWrittenFallsBackToPerUser)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A folder below a regular file can never be created, whoever runs this.
    const QString blocker = tmp.path() + QStringLiteral("/plain-file");
    ASSERT_TRUE(testsupport::writeFileBytes(blocker, "x"));
    const QString user = tmp.path() + QStringLiteral("/user");
    const QString docs = tmp.path() + QStringLiteral("/docs");
    // The per-user targets get overrides of their own, so the fallback can be compared with known
    // paths: CommonAppData falls back to LocalAppData, CommonDocuments to Documents.
    ScopedEnv local(KnownFolderEnvVar(KnownFolder::LocalAppData), user);
    ScopedEnv documents(KnownFolderEnvVar(KnownFolder::Documents), docs);

    {
        ScopedEnv common(KnownFolderEnvVar(KnownFolder::CommonAppData), blocker + QStringLiteral("/ProgramData"));
        ScopedEnv commonDocs(KnownFolderEnvVar(KnownFolder::CommonDocuments), blocker + QStringLiteral("/Public"));
        EXPECT_FALSE(IsFolderWritable(blocker + QStringLiteral("/ProgramData")));
        EXPECT_EQ(KnownFolderPath(KnownFolder::CommonAppData), user);
        EXPECT_EQ(KnownFolderPath(KnownFolder::CommonDocuments), docs);
        // Machine-wide reads keep the machine location.
        EXPECT_EQ(MachineFolderPath(KnownFolder::CommonAppData), blocker + QStringLiteral("/ProgramData"));
        EXPECT_EQ(MachineFolderPath(KnownFolder::CommonDocuments), blocker + QStringLiteral("/Public"));
    }
    {
        // Not there yet but creatable: the machine-wide folder is kept.
        const QString shared = tmp.path() + QStringLiteral("/shared/ProgramData");
        // Neither this folder nor its parent "shared" exists yet, so the answer has to be found
        // without creating either.
        ScopedEnv common(KnownFolderEnvVar(KnownFolder::CommonAppData), shared);
        EXPECT_TRUE(IsFolderWritable(shared));
        EXPECT_EQ(KnownFolderPath(KnownFolder::CommonAppData), shared);
        EXPECT_FALSE(QDir(shared).exists()) << "asking must not create the folder";
    }
}

} // namespace
