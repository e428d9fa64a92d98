/*
 * Exercises TQMRRegistry against a RegistryStore held in memory, so keys and values can be
 * written, read, moved, deleted and saved without touching real settings. Each fixture test gets a
 * fresh store and one registry object on it; the tests act through that object and often check the
 * result in the store directly. The object carries state from call to call: a root, and a current
 * key from which relative paths start, so many steps depend on which key an earlier call left
 * open. FillTree and ExpectFilledTree supply a known tree for the move, delete, save and restore
 * tests. One test uses a store on files instead, to meet a full disk.
 */
#include "foundation/qmr_registry.h"

#include "common/test_support.h"
#include "platform_settings/file_size_limit.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;
using platform::HiveAccess;
using platform::RegistryStore;
using platform::StringList;

namespace {

// The literals are read as UTF-8, so "Plans ä" reaches the registry as seven characters although
// it takes eight bytes here.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// The message of the registry exception `fn` raises, or "<none>".
QString RegistryErrorOf(const std::function<void()>& fn)
{
    // Only ERegistryException is turned into text. Another exception type leaves the helper and
    // fails the test, so a matching message also proves the type.
    try {
        fn();
    } catch (const ERegistryException& e) {
        return e.Message();
    }
    return S("<none>");
}

class RegistryTest : public ::testing::Test {
protected:
    // Declared before reg because members are initialised in this order and reg is built from the
    // store. Sharing the pointer lets a test open a second registry object on the same data or
    // change the access of a root behind the back of reg.
    std::shared_ptr<RegistryStore> store = RegistryStore::InMemory();
    TQMRRegistry reg{store};
};

TEST_F(RegistryTest, StartsOnTheCurrentUserWithLazyWriteAndNoKey)
{
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_TRUE(reg.LazyWrite());
    EXPECT_EQ(reg.CurrentKey(), 0u);
    EXPECT_EQ(reg.CurrentPath(), QString());
}

TEST_F(RegistryTest, RelativeAndAbsolutePaths)
{
    ASSERT_TRUE(reg.OpenKey(S("A"), true));
    EXPECT_EQ(reg.CurrentPath(), S("A"));
    EXPECT_NE(reg.CurrentKey(), 0u);

    // Relative to the open key.
    ASSERT_TRUE(reg.OpenKey(S("B"), true));
    EXPECT_EQ(reg.CurrentPath(), S("A\\B"));
    EXPECT_TRUE(store->KeyExists(HKEY_CURRENT_USER, S("A\\B")));

    // A leading backslash starts at the root.
    ASSERT_TRUE(reg.OpenKey(S("\\B"), true));
    // A\B was still open, so a path taken as relative would have given A\B\B.
    EXPECT_EQ(reg.CurrentPath(), S("B"));
    EXPECT_TRUE(store->KeyExists(HKEY_CURRENT_USER, S("B")));

    // Without CanCreate a missing key is not opened and the current key stays.
    EXPECT_FALSE(reg.OpenKey(S("Missing"), false));
    EXPECT_EQ(reg.CurrentPath(), S("B"));
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, S("B\\Missing")));

    // With no key open, a relative path starts at the root.
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentKey(), 0u);
    EXPECT_EQ(reg.CurrentPath(), QString());
    ASSERT_TRUE(reg.OpenKey(S("A\\B"), false));
    EXPECT_EQ(reg.CurrentPath(), S("A\\B"));

    // A new root closes the current key.
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(reg.CurrentKey(), 0u);
    // A exists below the current user only; finding it here would mean the lookup still used the
    // old root.
    EXPECT_FALSE(reg.KeyExists(S("A")));
}

TEST_F(RegistryTest, WritesReadBackWithTheirTypes)
{
    // The store starts empty, so this one call has to create all three levels of the path.
    ASSERT_TRUE(reg.OpenKey(S("Software\\Quorvane\\Planquill XL"), true));
    reg.WriteString(S("Name"), S("Plans ä"));
    reg.WriteExpandString(S("Path"), S("%TEMP%\\x"));
    reg.WriteInteger(S("Count"), -7);
    reg.WriteBool(S("On"), true);
    // 0.125 and the 45000.5 below have exact binary forms, so they can be compared for equality
    // after reading, without a tolerance.
    reg.WriteFloat(S("Factor"), 0.125);
    reg.WriteDateTime(S("When"), 45000.5);
    const unsigned char bytes[] = {1, 2, 255};
    reg.WriteBinaryData(S("Data"), bytes, 3);

    EXPECT_EQ(reg.ReadString(S("Name")), S("Plans ä"));
    EXPECT_EQ(reg.ReadString(S("Path")), S("%TEMP%\\x"));
    EXPECT_EQ(reg.ReadInteger(S("Count")), -7);
    EXPECT_TRUE(reg.ReadBool(S("On")));
    EXPECT_EQ(reg.ReadFloat(S("Factor")), 0.125);
    EXPECT_EQ(reg.ReadDateTime(S("When")), 45000.5);
    // The buffer is larger than the value: the call returns the 3 bytes stored, not the 8 offered.
    // An absent value gives 0 bytes and an absent string reads as empty, whereas ReadInteger
    // raises for a missing value.
    unsigned char back[8] = {};
    EXPECT_EQ(reg.ReadBinaryData(S("Data"), back, sizeof back), 3);
    EXPECT_EQ(back[2], 255);
    EXPECT_EQ(reg.ReadBinaryData(S("Absent"), back, sizeof back), 0);
    EXPECT_EQ(reg.ReadString(S("Absent")), QString());

    // Strings without, expandable strings with the terminating null.
    EXPECT_EQ(reg.GetDataSize(S("Name")), 14);
    // Sizes are in bytes of UTF-16 text: "Plans ä" above is 7 units, so 14 bytes, and the path is
    // (8 + 1) * 2 = 18.
    EXPECT_EQ(reg.GetDataSize(S("Path")), 18); // 8 characters and the null
    EXPECT_EQ(reg.GetDataSize(S("Absent")), -1);
    EXPECT_EQ(reg.GetDataType(S("Name")), rdString);
    EXPECT_EQ(reg.GetDataType(S("Path")), rdExpandString);
    EXPECT_EQ(reg.GetDataType(S("Count")), rdInteger);
    // A float is kept as binary data, so the stored type alone does not tell it from other bytes.
    EXPECT_EQ(reg.GetDataType(S("Factor")), rdBinary);
    EXPECT_EQ(reg.GetDataType(S("Absent")), rdUnknown);
    TRegDataInfo info;
    ASSERT_TRUE(reg.GetDataInfo(S("Count"), info));
    EXPECT_EQ(info.RegData, rdInteger);
    EXPECT_EQ(info.DataSize, 4);

    StringList names;
    reg.GetValueNames(names);
    // One value for each of the seven Write calls above; Name was written first and is listed
    // first.
    EXPECT_EQ(names.Count(), 7);
    EXPECT_EQ(names[0], S("Name"));
    TRegKeyInfo keyInfo;
    ASSERT_TRUE(reg.GetKeyInfo(keyInfo));
    EXPECT_EQ(keyInfo.NumValues, 7);
    EXPECT_EQ(keyInfo.NumSubKeys, 0);
    EXPECT_EQ(keyInfo.MaxValueLen, 6); // "Factor"
    // The longest data is Path with its 18 bytes, the null included; Name needs only 14.
    EXPECT_EQ(keyInfo.MaxDataLen, 18);
    EXPECT_FALSE(reg.HasSubKeys());

    EXPECT_TRUE(reg.DeleteValue(S("Name")));
    EXPECT_FALSE(reg.ValueExists(S("Name")));
    EXPECT_FALSE(reg.DeleteValue(S("Name")));
}

TEST_F(RegistryTest, TypedReadErrorsHaveTheExactTexts)
{
    ASSERT_TRUE(reg.OpenKey(S("K"), true));
    reg.WriteString(S("s"), S("text"));
    reg.WriteInteger(S("i"), 5);
    reg.WriteFloat(S("f"), 1.5);
    const char three[] = {1, 2, 3};
    // Stored as binary like f, but 3 bytes cannot make a float, so ReadFloat has to check the size
    // as well as the type.
    reg.WriteBinaryData(S("b"), three, 3);
    char buffer[16];

    // The label in what identifies a failing row. The reads run later, in the loop, and hold reg
    // and buffer by reference.
    struct Case {
        const char* what;
        std::function<void()> read;
        const char* message;
    };
    // Two texts divide the failures: a value that exists but does not suit the read gives "Invalid
    // data type", a missing one gives "Failed to get data". A buffer that is too small, 2 bytes
    // for 3 stored, counts as the first kind.
    const std::vector<Case> cases = {
        {"string of a dword", [&] { reg.ReadString(S("i")); }, "Invalid data type for 'i'"},
        {"string of binary", [&] { reg.ReadString(S("f")); }, "Invalid data type for 'f'"},
        {"integer of a string", [&] { reg.ReadInteger(S("s")); }, "Invalid data type for 's'"},
        {"bool of binary", [&] { reg.ReadBool(S("f")); }, "Invalid data type for 'f'"},
        {"integer of nothing", [&] { reg.ReadInteger(S("none")); }, "Failed to get data for 'none'"},
        {"float of a dword", [&] { reg.ReadFloat(S("i")); }, "Invalid data type for 'i'"},
        {"float of 3 bytes", [&] { reg.ReadFloat(S("b")); }, "Invalid data type for 'b'"},
        {"date of nothing", [&] { reg.ReadDate(S("none")); }, "Failed to get data for 'none'"},
        {"currency of a string", [&] { reg.ReadCurrency(S("s")); }, "Invalid data type for 's'"},
        {"binary of a string", [&] { reg.ReadBinaryData(S("s"), buffer, 16); }, "Invalid data type for 's'"},
        {"binary too small", [&] { reg.ReadBinaryData(S("b"), buffer, 2); }, "Invalid data type for 'b'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegistryErrorOf(c.read), S(c.message)) << c.what;

    // The exception is one of the system's, with a help context of 0.
    try {
        reg.ReadInteger(S("s"));
        // Reached only if the read did not raise. The handler takes the base class Exception,
        // which shows that callers catching that type see registry errors too.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.HelpContext(), 0);
    }
}

TEST_F(RegistryTest, WriteAndCreateFailuresHaveTheExactTexts)
{
    // No key open.
    EXPECT_EQ(RegistryErrorOf([&] { reg.WriteString(S("x"), S("1")); }), S("Failed to set data for 'x'"));
    EXPECT_EQ(RegistryErrorOf([&] { reg.WriteInteger(S("n"), 1); }), S("Failed to set data for 'n'"));

    // A root this user cannot change.
    store->SetAccess(HKEY_LOCAL_MACHINE, HiveAccess::ReadOnly);
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    // CreateKey raises when the root refuses, while OpenKey with CanCreate answers false in the
    // same situation. The text repeats the path as it was passed in.
    EXPECT_EQ(RegistryErrorOf([&] { reg.CreateKey(S("Software\\New")); }),
              S("Failed to create key Software\\New"));
}

TEST_F(RegistryTest, RestoreStringAndIntegerFallBackToTheDefault)
{
    ASSERT_TRUE(reg.OpenKey(S("K"), true));
    reg.WriteString(S("s"), S("text"));
    // This value exists and has the right type but holds no text. The table below shows that a
    // restore treats it like an absent value: with the default "d" the result is "d".
    reg.WriteString(S("empty"), QString());
    reg.WriteInteger(S("i"), 42);

    struct StringCase {
        const char* name;
        const char* def;
        const char* expected;
    };
    const StringCase strings[] = {
        {"s", "d", "text"},
        {"empty", "d", "d"},  // an empty value gives a non-empty default
        {"empty", "", ""},
        {"i", "d", "d"},      // wrong type
        {"absent", "d", "d"},
        {"absent", "", ""},
    };
    for (const StringCase& c : strings)
        EXPECT_EQ(reg.RestoreString(S(c.name), S(c.def)), S(c.expected)) << c.name << " / " << c.def;

    // A wrong type or a missing value, for which ReadInteger raises, ends in the default 7 here.
    EXPECT_EQ(reg.RestoreInteger(S("i"), 7), 42);
    EXPECT_EQ(reg.RestoreInteger(S("s"), 7), 7);
    EXPECT_EQ(reg.RestoreInteger(S("absent"), 7), 7);

    // With no key open every read fails and gives the default.
    reg.CloseKey();
    EXPECT_EQ(reg.RestoreString(S("s"), S("d")), S("d"));
    EXPECT_EQ(reg.RestoreInteger(S("i"), -1), -1);
}

TEST_F(RegistryTest, RenameValueKeepsTypeAndSkipsTheCasesItMustNotTouch)
{
    ASSERT_TRUE(reg.OpenKey(S("K"), true));
    reg.WriteInteger(S("old"), 9);
    reg.WriteString(S("taken"), S("keep"));
    reg.WriteString(S("empty"), QString());

    // The outcome of each rename is judged by which values exist afterwards, on both the old and
    // the new name.
    reg.RenameValue(S("absent"), S("new"));
    EXPECT_FALSE(reg.ValueExists(S("new")));

    reg.RenameValue(S("old"), S("taken")); // target exists
    // Both sides are checked: a refused rename may neither lose the source nor overwrite the
    // target.
    EXPECT_EQ(reg.ReadInteger(S("old")), 9);
    EXPECT_EQ(reg.ReadString(S("taken")), S("keep"));

    reg.RenameValue(S("empty"), S("new")); // no data
    EXPECT_TRUE(reg.ValueExists(S("empty")));
    EXPECT_FALSE(reg.ValueExists(S("new")));

    reg.RenameValue(S("old"), S("new"));
    EXPECT_FALSE(reg.ValueExists(S("old")));
    // The value has to move as a dword; copying it by way of text would still show a 9 but change
    // the type.
    EXPECT_EQ(reg.GetDataType(S("new")), rdInteger);
    EXPECT_EQ(reg.ReadInteger(S("new")), 9);
}

// A tree of values and subkeys below Src.
void FillTree(TQMRRegistry& reg)
{
    // The path is absolute, so the helper works whichever key is open. A failing ASSERT leaves
    // only this helper, not the test that called it.
    ASSERT_TRUE(reg.OpenKey(S("\\Src"), true));
    // An empty name addresses the default value of the key.
    reg.WriteString(QString(), S("default"));
    reg.WriteInteger(S("n"), 1);
    // Relative to Src. It creates both Sub and Deep and leaves Src\Sub\Deep open.
    ASSERT_TRUE(reg.OpenKey(S("Sub\\Deep"), true));
    reg.WriteString(S("leaf"), S("x"));
    // The leading backslash is needed because Deep is still open; a relative path would land below
    // it.
    ASSERT_TRUE(reg.OpenKey(S("\\Src\\Other"), true));
    // With no key open, the relative names used by the tests start at the root.
    reg.CloseKey();
}

// The key that is open holds what FillTree wrote under Src (Sub\Deep is
// left open).
void ExpectFilledTree(TQMRRegistry& reg)
{
    EXPECT_EQ(reg.ReadString(QString()), S("default"));
    EXPECT_EQ(reg.ReadInteger(S("n")), 1);
    StringList keys;
    reg.GetKeyNames(keys);
    ASSERT_EQ(keys.Count(), 2);
    // Subkeys are listed in the order of their creation. Sorting by name would put Other first, so
    // a move or a restore has to keep the order for this to pass.
    EXPECT_EQ(keys[0], S("Sub"));
    EXPECT_EQ(keys[1], S("Other"));
    ASSERT_TRUE(reg.OpenKey(S("Sub\\Deep"), false));
    EXPECT_EQ(reg.ReadString(S("leaf")), S("x"));
}

TEST_F(RegistryTest, MoveKeyCopiesTheWholeTreeAndDeletesTheOld)
{
    FillTree(reg);
    // FillTree closed its key, so both names start at the root.
    reg.MoveKey(S("Src"), S("Dst"), true);
    EXPECT_FALSE(reg.KeyExists(S("Src")));
    ASSERT_TRUE(reg.OpenKey(S("Dst"), false));
    ExpectFilledTree(reg);
}

TEST_F(RegistryTest, MoveKeyWithoutDeleteKeepsTheOldAndNeverOverwrites)
{
    FillTree(reg);
    reg.MoveKey(S("Src"), S("Copy"), false);
    // Looking for the deepest key shows that the copy went through all levels and that the source
    // was left whole.
    EXPECT_TRUE(reg.KeyExists(S("Src\\Sub\\Deep")));
    EXPECT_TRUE(reg.KeyExists(S("Copy\\Sub\\Deep")));

    // Onto an existing key: nothing changes on either side.
    ASSERT_TRUE(reg.OpenKey(S("\\Taken"), true));
    reg.WriteString(S("mine"), S("1"));
    reg.CloseKey();
    reg.MoveKey(S("Src"), S("Taken"), true);
    // Deleting the source was requested, so its survival shows that a refused move stops before
    // the delete step.
    EXPECT_TRUE(reg.KeyExists(S("Src\\Sub\\Deep")));
    EXPECT_FALSE(reg.KeyExists(S("Taken\\Sub")));
    ASSERT_TRUE(reg.OpenKey(S("Taken"), false));
    StringList values;
    reg.GetValueNames(values);
    // Only "mine" may be there. Copying the values of Src would have added the default value and
    // n, making three.
    EXPECT_EQ(values.Count(), 1);

    // From a missing key: nothing is created.
    reg.MoveKey(S("\\Nothing"), S("\\Made"), false);
    // Taken is still open, which is why these paths begin with a backslash.
    EXPECT_FALSE(reg.KeyExists(S("\\Made")));
}

TEST_F(RegistryTest, DeleteKeyRemovesTheTree)
{
    FillTree(reg);
    ASSERT_TRUE(reg.OpenKey(S("Src"), false));
    // Relative to the open key.
    EXPECT_TRUE(reg.DeleteKey(S("Sub")));
    EXPECT_FALSE(reg.KeyExists(S("\\Src\\Sub\\Deep")));
    EXPECT_TRUE(reg.KeyExists(S("\\Src\\Other")));
    EXPECT_TRUE(reg.DeleteKey(S("\\Src")));
    EXPECT_FALSE(store->KeyExists(HKEY_CURRENT_USER, S("Src")));
    EXPECT_EQ(reg.CurrentKey(), 0u); // it was inside the deleted tree
    // Deleting a key that no longer exists answers false and does not raise.
    EXPECT_FALSE(reg.DeleteKey(S("\\Src")));
}

TEST_F(RegistryTest, OpenKeyRetriesWithReducedRightsOnAReadOnlyRoot)
{
    ASSERT_TRUE(store->CreateKey(HKEY_LOCAL_MACHINE, S("Software\\Quorvane")) == platform::RegStatus::Ok);
    {
        // A second registry object on the same store sets up the data with full rights. It has to
        // finish before SetAccess below, because the root refuses writes from then on.
        TQMRRegistry admin(store);
        admin.setRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(admin.OpenKey(S("Software\\Quorvane"), false));
        admin.WriteString(S("InstallDir"), S("/opt/planquill"));
        admin.WriteInteger(S("Build"), 77);
        // Sub must exist so that the refused DeleteKey further down fails for lack of rights and
        // not for lack of a key.
        ASSERT_TRUE(admin.OpenKey(S("Sub"), true));
    }
    store->SetAccess(HKEY_LOCAL_MACHINE, HiveAccess::ReadOnly);
    reg.setRootKey(HKEY_LOCAL_MACHINE);

    // Full access is refused, so it counts as absent, but opening succeeds
    // with the rights to query and set values.
    EXPECT_FALSE(reg.KeyExists(S("Software\\Quorvane")));
    ASSERT_TRUE(reg.OpenKey(S("Software\\Quorvane"), false));
    EXPECT_EQ(reg.CurrentAccess(), platform::KEY_QUERY_VALUE | platform::KEY_SET_VALUE);
    EXPECT_EQ(reg.CurrentPath(), S("Software\\Quorvane"));
    EXPECT_EQ(reg.ReadString(S("InstallDir")), S("/opt/planquill"));
    EXPECT_EQ(reg.RestoreInteger(S("Build"), 0), 77);
    // The key was opened with the right to set values, yet the write itself is refused. A
    // successful OpenKey is therefore no promise that writing will work.
    EXPECT_EQ(RegistryErrorOf([&] { reg.WriteString(S("InstallDir"), S("/tmp")); }),
              S("Failed to set data for 'InstallDir'"));
    EXPECT_EQ(reg.ReadString(S("InstallDir")), S("/opt/planquill"));

    // Creating is still refused; an existing key opens with reduced rights.
    EXPECT_FALSE(reg.OpenKey(S("\\Software\\New"), true));
    EXPECT_FALSE(store->KeyExists(HKEY_LOCAL_MACHINE, S("Software\\New")));
    // A refused OpenKey leaves the earlier key current, as it does for a missing key.
    EXPECT_EQ(reg.CurrentPath(), S("Software\\Quorvane"));
    EXPECT_FALSE(reg.DeleteKey(S("Sub")));

    // Read-only opening works as it does everywhere.
    ASSERT_TRUE(reg.OpenKeyReadOnly(S("\\Software\\Quorvane")));
    EXPECT_EQ(reg.ReadInteger(S("Build")), 77);

    // A writable root opens with full access.
    reg.setRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(S("Software"), true));
    EXPECT_EQ(reg.CurrentAccess(), platform::KEY_ALL_ACCESS);
}

TEST_F(RegistryTest, SaveKeyAndRestoreKeyRoundTripThroughAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(S("saved.reg"));
    FillTree(reg);

    ASSERT_TRUE(reg.SaveKey(S("Src"), file));
    EXPECT_TRUE(testsupport::readFileBytes(file).startsWith("REGEDIT4"));
    // A hive file is never overwritten; a missing key saves nothing.
    EXPECT_FALSE(reg.SaveKey(S("Src"), file));
    EXPECT_FALSE(reg.SaveKey(S("Missing"), dir.filePath(S("none.reg"))));
    // Answering false is not enough: a failed save must not leave a file behind either.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(S("none.reg"))));

    // Restoring replaces what the key holds.
    ASSERT_TRUE(reg.OpenKey(S("\\Target\\Stale"), true));
    // Neither Stale nor this value is in the saved file, so both have to go when Target is
    // restored.
    reg.WriteString(S("old"), S("gone"));
    reg.CloseKey();
    ASSERT_TRUE(reg.RestoreKey(S("Target"), file));
    EXPECT_FALSE(reg.KeyExists(S("Target\\Stale")));
    ASSERT_TRUE(reg.OpenKey(S("Target"), false));
    EXPECT_EQ(reg.ReadString(QString()), S("default"));
    EXPECT_EQ(reg.ReadInteger(S("n")), 1);
    ASSERT_TRUE(reg.OpenKey(S("Sub\\Deep"), false));
    EXPECT_EQ(reg.ReadString(S("leaf")), S("x"));

    // An empty key saves to a file that restores to an empty key.
    ASSERT_TRUE(reg.OpenKey(S("\\Empty"), true));
    const QString emptyFile = dir.filePath(S("empty.reg"));
    ASSERT_TRUE(reg.SaveKey(S("\\Empty"), emptyFile));
    // Target still holds the tree restored above, so finding it empty afterwards shows that an
    // empty file really clears the key.
    ASSERT_TRUE(reg.RestoreKey(S("\\Target"), emptyFile));
    ASSERT_TRUE(reg.OpenKey(S("\\Target"), false));
    EXPECT_FALSE(reg.HasSubKeys());
    EXPECT_FALSE(reg.ValueExists(S("n")));
}

// A restore that cannot be completed leaves the key as it was: here the
// hand-edited file holds a key named with a blank, which no key may be.
TEST_F(RegistryTest, ARestoreThatFailsHalfWayLeavesTheKeyAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(S("edited.reg"));
    // The section [HKEY_CURRENT_USER] stands for the key being restored, so its n = 2 would
    // replace the 1 from FillTree. Valid entries come before the bad key, so a restore that
    // applied them one by one and then stopped would leave traces.
    ASSERT_TRUE(testsupport::writeFileBytes(file, "REGEDIT4\r\n\r\n"
                                                  "[HKEY_CURRENT_USER]\r\n"
                                                  "\"n\"=dword:00000002\r\n\r\n"
                                                  "[HKEY_CURRENT_USER\\Good]\r\n"
                                                  "\"v\"=\"1\"\r\n\r\n"
                                                  "[HKEY_CURRENT_USER\\ ]\r\n"
                                                  "\"v\"=\"2\"\r\n"));
    FillTree(reg);
    EXPECT_FALSE(reg.RestoreKey(S("Src"), file));

    ASSERT_TRUE(reg.OpenKey(S("\\Src"), false));
    // Also fails if Good stayed behind as a third subkey. It leaves Sub\Deep open, hence the
    // absolute path in the next check.
    ExpectFilledTree(reg);
    EXPECT_FALSE(reg.KeyExists(S("\\Src\\Good")));
}

// A disk that fills while the saved values go in: the key gets its old
// values and subkeys back, and the restore answers false.
TEST(RegistryOnFiles, ARestoreThatRunsOutOfDiskPutsTheKeyBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The store in memory has no disk to fill, so this test keeps both hives in files and does not
    // use the fixture.
    const auto store = RegistryStore::OnFiles(dir.filePath(S("user.reg")), dir.filePath(S("machine.reg")));
    TQMRRegistry reg(store);
    const QString file = dir.filePath(S("big.reg"));
    ASSERT_TRUE(reg.OpenKey(S("\\Big"), true));
    for (int i = 0; i < 8; ++i)
        reg.WriteString(QStringLiteral("v%1").arg(i), QString(400, u'b'));
    ASSERT_TRUE(reg.SaveKey(S("\\Big"), file));
    // Removed again after saving, so the large values are in big.reg only when the restore begins.
    ASSERT_TRUE(reg.DeleteKey(S("\\Big")));
    FillTree(reg);
    // Read after FillTree: these are the bytes the failed restore has to bring back.
    const QByteArray before = testsupport::readFileBytes(dir.filePath(S("user.reg")));
    {
        // Leaves 1000 bytes beyond the present size of user.reg, while the saved values hold 8 *
        // 400 = 3200 characters and cannot fit. The block confines the limit to the restore.
        FileSizeLimit diskFull(static_cast<rlim_t>(before.size()) + 1000);
        EXPECT_FALSE(reg.RestoreKey(S("\\Src"), file));
    }
    EXPECT_EQ(testsupport::readFileBytes(dir.filePath(S("user.reg"))), before);
}

TEST_F(RegistryTest, RestoreKeyRefusesAFileThatHoldsNoSavedKey)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString junk = dir.filePath(S("junk.reg"));
    ASSERT_TRUE(testsupport::writeFileBytes(junk, "not a registry file\n"));
    FillTree(reg);
    EXPECT_FALSE(reg.RestoreKey(S("Src"), junk));
    EXPECT_FALSE(reg.RestoreKey(S("Src"), dir.filePath(S("missing.reg"))));
    EXPECT_TRUE(reg.KeyExists(S("\\Src\\Sub\\Deep")));

    // Hives cannot be mounted below a root here.
    EXPECT_FALSE(reg.LoadKey(S("Loaded"), junk));
    EXPECT_FALSE(reg.UnLoadKey(S("Src")));
    EXPECT_FALSE(reg.ReplaceKey(S("Src"), junk, junk));
    EXPECT_TRUE(reg.KeyExists(S("\\Src")));
}

TEST_F(RegistryTest, RegistryConnectReachesOnlyThisComputer)
{
    ASSERT_TRUE(reg.OpenKey(S("K"), true));
    EXPECT_FALSE(reg.RegistryConnect(S("\\\\fileserver")));
    // A refused connection leaves the root and the open key as they were.
    EXPECT_EQ(reg.CurrentPath(), S("K"));
    EXPECT_TRUE(reg.RegistryConnect(QString()));
    EXPECT_TRUE(reg.RegistryConnect(S("\\\\localhost")));
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
}

} // namespace
