/*
 * Checks a registry emulation that keeps keys and values in text files, one file for the user hive
 * and one for the machine hive. Tests either drive Registry, a cursor with a root, a current key
 * and access rights, or call the RegistryStore beneath it to see raw types, bytes and status
 * codes. A typical path writes through one store, compares the file's bytes, then opens a second
 * store on the same paths to prove the data came back from disk. Cases that need no persistence
 * use an in-memory store. File-backed ones share a fixture whose temporary directory keeps them
 * apart from the real hives.
 */
#include "platform/settings/registry.h"

#include "common/test_support.h"
#include "common/qstring_printer.h"
#include "platform_settings/file_size_limit.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

// Has no leading backslash, so it resolves from the root only while no key is open. With a key
// open it would land below that key, which is why one test prepends a backslash before reopening
// it.
const QString kProductKey = QStringLiteral("Software\\Quorvane\\Planquill XL");

// GoogleTest builds a new fixture object for each test, so each starts with an empty directory and
// no hive files.
class RegistryTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to build hive
    // paths from an invalid directory.
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    // The fixture does not create the "user" folder or the "machine" folder below; only the
    // temporary directory itself exists at the start. Giving the hives separate folders also lets
    // a test list one of them without meeting the other hive's files.
    QString userFile() const { return tmp_.path() + QStringLiteral("/user/user.reg"); }
    QString machineFile() const { return tmp_.path() + QStringLiteral("/machine/machine.reg"); }
    // Tests call this again for the same two paths to get a store that has to learn its contents
    // from the files, not from an earlier store's memory.
    std::shared_ptr<RegistryStore> openStore() const { return RegistryStore::OnFiles(userFile(), machineFile()); }

    // Runs `f` and returns the RegistryError message it raised ("" if none).
    template <class F> static QString errorOf(F&& f)
    {
        // Only RegistryError is caught. Another exception type passes through to GoogleTest and
        // fails the test instead of being mistaken for a registry message.
        try {
            f();
        } catch (const RegistryError& e) {
            return e.message();
        }
        // A null QString compares equal to an empty one, so a call that did not throw shows up as
        // "" in a failed comparison with an expected message.
        return {};
    }

    // QTemporaryDir deletes the directory and its contents when the fixture is destroyed, so hives
    // do not leak from one test to the next.
    QTemporaryDir tmp_;
};

TEST_F(RegistryTest, ValuesPersistAcrossStoresInRegedit4Form)
{
    {
        // The inner scope ends this Registry and its store before the file is examined, and the
        // reads further down go through a new store.
        Registry reg(openStore());
        ASSERT_TRUE(reg.OpenKey(kProductKey, true));
        reg.WriteString(QStringLiteral("Install Folder"), QStringLiteral("C:\\Program Files\\Quorvane \"XL\""));
        reg.WriteInteger(QStringLiteral("Count"), 10);
        reg.WriteBool(QStringLiteral("Auto Update Check"), true);
        reg.WriteBinaryData(QStringLiteral("Blob"), QByteArray("\x01\xff", 2));
        reg.WriteExpandString(QStringLiteral("Path"), QStringLiteral("%TEMP%"));
        reg.WriteString(QString(), QStringLiteral("default"));
        reg.WriteFloat(QStringLiteral("Scale"), 0.25);
        reg.WriteInteger(QStringLiteral("Negative"), -2);
    }
    // The whole file is compared, so order and spacing count too: parent keys get their own empty
    // sections, and values stay in the order written. Integers are eight hex digits, so 10 gives
    // 0000000a and -2 gives its two's complement fffffffe. The float is stored as the eight
    // little-endian bytes of the double: 0.25 is 3fd0000000000000, written from 00 up to d0,3f.
    // Quotes and backslashes inside strings are escaped with a backslash.
    EXPECT_EQ(readFileBytes(userFile()),
              "REGEDIT4\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software]\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\Quorvane]\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\Quorvane\\Planquill XL]\r\n"
              "\"Install Folder\"=\"C:\\\\Program Files\\\\Quorvane \\\"XL\\\"\"\r\n"
              "\"Count\"=dword:0000000a\r\n"
              "\"Auto Update Check\"=dword:00000001\r\n"
              "\"Blob\"=hex:01,ff\r\n"
              "\"Path\"=hex(2):25,54,45,4d,50,25,00\r\n"
              "@=\"default\"\r\n"
              "\"Scale\"=hex:00,00,00,00,00,00,d0,3f\r\n"
              "\"Negative\"=dword:fffffffe\r\n");

    Registry reg(openStore());
    // Other letter case and a leading backslash must reach the same key, as lookups ignore case.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\software\\QUORVANE\\planquill xl")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("install folder")), QStringLiteral("C:\\Program Files\\Quorvane \"XL\""));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Count")), 10);
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Auto Update Check")));
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Blob")), QByteArray("\x01\xff", 2));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Path")), QStringLiteral("%TEMP%"));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Path")), RegDataType::rdExpandString);
    // Sizes are those of the UTF-16 data, not of the file's text: (6 + 1) * 2 = 14 here, although
    // the file holds seven bytes for this value.
    EXPECT_EQ(reg.GetDataSize(QStringLiteral("Path")), 14) << "six characters and the terminating null";
    EXPECT_EQ(reg.GetDataSize(QStringLiteral("Install Folder")), 2 * 30) << "UTF-16 without a terminating null";
    EXPECT_EQ(reg.ReadString(QString()), QStringLiteral("default"));
    EXPECT_DOUBLE_EQ(reg.ReadFloat(QStringLiteral("Scale")), 0.25);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Negative")), -2);
    // The order is that of first writing, and the unnamed default value, "@" in the file, is
    // listed as an empty name in its place.
    EXPECT_EQ(reg.GetValueNames(),
              (QStringList{QStringLiteral("Install Folder"), QStringLiteral("Count"), QStringLiteral("Auto Update Check"),
                           QStringLiteral("Blob"), QStringLiteral("Path"), QString(), QStringLiteral("Scale"),
                           QStringLiteral("Negative")}));

    // Writing through other spellings keeps the names as first given.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\quorvane\\PLANQUILL XL"), false));
    // Count exists already, so this replaces its data in place: 11 becomes 0000000b under the old
    // spelling.
    reg.WriteInteger(QStringLiteral("COUNT"), 11);
    const QByteArray text = readFileBytes(userFile());
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Quorvane\\Planquill XL]\r\n"));
    EXPECT_TRUE(text.contains("\"Count\"=dword:0000000b\r\n"));
}

TEST_F(RegistryTest, ReadsAHandWrittenHiveWithContinuationsAndWindows1252)
{
    // One file gathers the irregular input the parser must get through: a comment, a hex list
    // continued by a backslash over two lines, an unparsable dword, a section of the other hive
    // and a section marked for deletion. The E9 byte is "é" in Windows-1252 and is not valid UTF-8
    // where it stands.
    ASSERT_TRUE(writeFileBytes(userFile(),
                               "REGEDIT4\r\n\r\n"
                               "; written by hand\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
                               "\"Name\"=\"Caf\xE9\"\r\n"
                               "\"Long\"=hex:00,01,02,03,\\\r\n"
                               "  04,05\r\n"
                               "\"Multi\"=\"line one\"\r\n"
                               "\"Other\"=hex(0):\r\n"
                               "\"Broken\"=dword:xyz\r\n"
                               "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\r\n"
                               "\"Ignored\"=\"other hive\"\r\n"
                               "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n"
                               "\"Skipped\"=\"x\"\r\n"));
    Registry reg(openStore());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Test"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Name")), QStringLiteral("Caf\u00E9"));
    // The continuation joins both lines into one value, 00 to 03 from the first and 04,05 from the
    // second. The explicit length 6 is needed because the data begins with a null byte.
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Long")), QByteArray("\x00\x01\x02\x03\x04\x05", 6));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Other")), RegDataType::rdUnknown);
    // A malformed value is dropped alone; its neighbours in the same key still load, as the reads
    // above show.
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Broken")));
    // A section for another root has no effect in the user's file, and the deletion section below
    // neither creates its key nor takes in the value that follows it.
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Elsewhere")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Gone")));

    // A string with line breaks survives the file as hex(1) UTF-8 text.
    reg.WriteString(QStringLiteral("Multi"), QStringLiteral("line one\r\nline \u00E9"));
    // A quoted string has to fit on one line, so the line break 0d,0a forces the hex form. The
    // text is UTF-8 there, which turns "é" into c3,a9, and no terminating null is added.
    EXPECT_TRUE(readFileBytes(userFile()).contains(
        "\"Multi\"=hex(1):6c,69,6e,65,20,6f,6e,65,0d,0a,6c,69,6e,65,20,c3,a9\r\n"));
    Registry again(openStore());
    ASSERT_TRUE(again.OpenKeyReadOnly(QStringLiteral("Software\\Test")));
    EXPECT_EQ(again.ReadString(QStringLiteral("Multi")), QStringLiteral("line one\r\nline \u00E9"));
    // The write above rewrote the file, so this shows that a string read from a Windows-1252 byte
    // is still the same after a save and a reload.
    EXPECT_EQ(again.ReadString(QStringLiteral("Name")), QStringLiteral("Caf\u00E9"));
}

TEST_F(RegistryTest, HexStringDataKeepsALeadingByteOrderMarkCharacter)
{
    // Text in hex(1)/hex(2) data is UTF-8 (Windows-1252 when it is not valid
    // UTF-8); bytes that look like a byte order mark are part of the text.
    ASSERT_TRUE(writeFileBytes(userFile(),
                               "REGEDIT4\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
                               "\"Utf8Mark\"=hex(1):ef,bb,bf,41\r\n"
                               "\"Utf16Mark\"=hex(1):ff,fe,41\r\n"
                               "\"Ansi\"=hex(2):43,61,66,e9,00\r\n"));
    {
        Registry reg(openStore());
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Test"), false));
        // EF BB BF decodes as the single character U+FEFF and must stay in front of the "A". A
        // decoder that strips a byte order mark would return just "A".
        EXPECT_EQ(reg.ReadString(QStringLiteral("Utf8Mark")), QStringLiteral("\uFEFFA"));
        // FF cannot occur in UTF-8, so the three bytes are read as Windows-1252, giving ÿ, þ and
        // A. Taking FF FE for a UTF-16 mark would leave one odd byte.
        EXPECT_EQ(reg.ReadString(QStringLiteral("Utf16Mark")), QStringLiteral("\u00FF\u00FEA"));
        EXPECT_EQ(reg.ReadString(QStringLiteral("Ansi")), QStringLiteral("Caf\u00E9"));

        // Strings this store writes as hex come back unchanged.
        reg.WriteString(QStringLiteral("Lines"), QStringLiteral("\uFEFFone\r\ntwo"));
        reg.WriteExpandString(QStringLiteral("Path"), QStringLiteral("\uFEFF%TEMP%"));
    }
    Registry again(openStore());
    ASSERT_TRUE(again.OpenKeyReadOnly(QStringLiteral("Software\\Test")));
    EXPECT_EQ(again.ReadString(QStringLiteral("Lines")), QStringLiteral("\uFEFFone\r\ntwo"));
    EXPECT_EQ(again.ReadString(QStringLiteral("Path")), QStringLiteral("\uFEFF%TEMP%"));
    // This value was not touched by the writes, yet it passed through the rewrite of the file and
    // must come out the same.
    EXPECT_EQ(again.ReadString(QStringLiteral("Utf8Mark")), QStringLiteral("\uFEFFA"));
}

// Gives the raw bytes a text value holds in the store: two per UTF-16 code unit, in the machine's
// byte order, with no terminator added. "ab" gives 4 bytes. Callers append QChar(0) where the data
// is expected to carry a null. The bytes match the little-endian export used below on a
// little-endian machine.
QByteArray utf16(const QString& s)
{
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

TEST_F(RegistryTest, ReadsAVersion5ExportInUtf16AndTextDataOfEveryTextType)
{
    // What Windows exports by default: UTF-16LE with a byte order mark, text
    // hex data in UTF-16LE.
    const QString export5 = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
        "\"p\"=hex(2):25,00,54,00,25,00,00,00\r\n"
        "\"s\"=hex(1):e9,00,00,00\r\n"
        "\"m\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
        "\"odd\"=hex(2):25,00,54\r\n"
        "\"b\"=hex:25,00,54\r\n"
        "\"n\"=\"Caf\u00E9\"\r\n");
    // The two mark bytes FF FE go in front of the converted text, so the file as a whole is
    // UTF-16LE and has to be recognised before any line can be parsed.
    ASSERT_TRUE(writeFileBytes(userFile(), QByteArray("\xFF\xFE") + utf16(export5)));
    const auto store = openStore();
    const QString key = QStringLiteral("Software\\Test");
    RegValue v;
    ASSERT_EQ(store->ReadValue(HKEY_CURRENT_USER, key, QStringLiteral("p"), v), RegStatus::Ok);
    EXPECT_EQ(v.type, REG_EXPAND_SZ);
    // The null is part of the eight data bytes in the file, so the store keeps it. The quoted
    // value "n" further down has none and is stored without one.
    EXPECT_EQ(v.data, utf16(QStringLiteral("%T%") + QChar(0)));
    ASSERT_EQ(store->ReadValue(HKEY_CURRENT_USER, key, QStringLiteral("s"), v), RegStatus::Ok);
    EXPECT_EQ(v.data, utf16(QStringLiteral("\u00E9") + QChar(0)));
    ASSERT_EQ(store->ReadValue(HKEY_CURRENT_USER, key, QStringLiteral("m"), v), RegStatus::Ok);
    EXPECT_EQ(v.type, REG_MULTI_SZ);
    // The explicit length 5 keeps the embedded nulls, which would otherwise end the string after
    // "a". It matches the ten bytes in the file: a, null, b, null, and the final null closing the
    // list.
    EXPECT_EQ(v.data, utf16(QStringView(u"a\0b\0\0", 5).toString()));
    // Three bytes cannot be whole UTF-16 units, so the text value is dropped. The same three bytes
    // under plain hex, in "b", are binary data and are kept.
    EXPECT_EQ(store->ReadValue(HKEY_CURRENT_USER, key, QStringLiteral("odd"), v), RegStatus::NotFound);
    ASSERT_EQ(store->ReadValue(HKEY_CURRENT_USER, key, QStringLiteral("b"), v), RegStatus::Ok);
    EXPECT_EQ(v.data, QByteArray("\x25\x00\x54", 3));
    ASSERT_EQ(store->ReadValue(HKEY_CURRENT_USER, key, QStringLiteral("n"), v), RegStatus::Ok);
    EXPECT_EQ(v.data, utf16(QStringLiteral("Caf\u00E9")));

    // Written back in REGEDIT4 form, every value reads back the same.
    ASSERT_EQ(store->WriteValue(HKEY_CURRENT_USER, key, QStringLiteral("new"), REG_DWORD, QByteArray(4, '\1')),
              RegStatus::Ok);
    // Adding one value saves the whole hive, which replaces the version 5 form by REGEDIT4 and
    // converts the text data from UTF-16 to the 8-bit form.
    EXPECT_TRUE(readFileBytes(userFile()).startsWith("REGEDIT4\r\n"));
    const auto again = openStore();
    // "odd" is left out because it was rejected on loading and so has nothing to compare. Type and
    // data are checked separately, as a conversion could keep the bytes and lose the type.
    for (const char* name : {"p", "s", "m", "b", "n"}) {
        RegValue before;
        RegValue after;
        ASSERT_EQ(store->ReadValue(HKEY_CURRENT_USER, key, QLatin1String(name), before), RegStatus::Ok);
        ASSERT_EQ(again->ReadValue(HKEY_CURRENT_USER, key, QLatin1String(name), after), RegStatus::Ok) << name;
        EXPECT_EQ(after.type, before.type) << name;
        EXPECT_EQ(after.data, before.data) << name;
    }
}

TEST_F(RegistryTest, Regedit4MultiStringsAreTextAndADuplicateNameKeepsItsFirstSpelling)
{
    // The header decides how text hex is decoded: under REGEDIT4 the bytes 61,00,c3,a9,00,00 are
    // UTF-8, so they become a, null, é, null, null. The last two lines name the same value in two
    // cases to test duplicates.
    ASSERT_TRUE(writeFileBytes(userFile(),
                               "REGEDIT4\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
                               "\"m\"=hex(7):61,00,c3,a9,00,00\r\n"
                               "\"v\"=\"1\"\r\n"
                               "\"V\"=\"2\"\r\n"));
    const auto store = openStore();
    const QString key = QStringLiteral("Software\\Test");
    RegValue v;
    ASSERT_EQ(store->ReadValue(HKEY_CURRENT_USER, key, QStringLiteral("m"), v), RegStatus::Ok);
    EXPECT_EQ(v.data, utf16(QStringView(u"a\0\u00E9\0\0", 5).toString()));
    QStringList names;
    ASSERT_EQ(store->GetValueNames(HKEY_CURRENT_USER, key, names), RegStatus::Ok);
    EXPECT_EQ(names, (QStringList{QStringLiteral("m"), QStringLiteral("v")}));
    ASSERT_EQ(store->ReadValue(HKEY_CURRENT_USER, key, QStringLiteral("V"), v), RegStatus::Ok);
    // The later line replaces the data but not the name, so one value remains, spelled "v" and
    // holding "2".
    EXPECT_EQ(v.name, QStringLiteral("v"));
    EXPECT_EQ(v.data, utf16(QStringLiteral("2")));

    // A multi-string written by the store is UTF-8 text in the file.
    ASSERT_EQ(store->WriteValue(HKEY_CURRENT_USER, key, QStringLiteral("w"), REG_MULTI_SZ,
                                utf16(QStringView(u"x\0\u00E9\0\0", 5).toString())),
              RegStatus::Ok);
    EXPECT_TRUE(readFileBytes(userFile()).contains("\"w\"=hex(7):78,00,c3,a9,00,00\r\n"));
    // Text data must have an even number of bytes. Three are refused with Invalid before they can
    // reach the file, where they would have no UTF-8 form.
    EXPECT_EQ(store->WriteValue(HKEY_CURRENT_USER, key, QStringLiteral("w"), REG_MULTI_SZ, QByteArray(3, 'x')),
              RegStatus::Invalid);
}

TEST_F(RegistryTest, KeysDeeperThanWindowsAllowsAreSkippedOnReadAndRefusedOnCreate)
{
    // Builds a section path with the given number of keys below the root; nested(2) gives
    // HKEY_CURRENT_USER\k\k.
    const auto nested = [](int levels) {
        QByteArray path = "HKEY_CURRENT_USER";
        for (int i = 0; i < levels; ++i)
            path += "\\k";
        return path;
    };
    // One key nested 50,000 levels deep among ordinary keys: reading,
    // writing and freeing the store must neither crash nor lose the rest.
    ASSERT_TRUE(writeFileBytes(userFile(),
                               "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Before]\r\n\"a\"=\"1\"\r\n"
                               "\r\n[" + nested(50000) + "]\r\n\"deep\"=\"x\"\r\n"
                               "\r\n[" + nested(kMaxKeyDepth) + "]\r\n\"edge\"=\"y\"\r\n"
                               "\r\n[" + nested(kMaxKeyDepth + 1) + "]\r\n\"over\"=\"z\"\r\n"
                               "\r\n[HKEY_CURRENT_USER\\Software\\After]\r\n\"b\"=\"2\"\r\n"));
    {
        Registry reg(openStore());
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Before"), false));
        EXPECT_EQ(reg.ReadString(QStringLiteral("a")), QStringLiteral("1"));
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\After"), false));
        EXPECT_EQ(reg.ReadString(QStringLiteral("b")), QStringLiteral("2"));
        // This write saves the hive again, so the file read next shows which sections the store
        // had kept from the original.
        reg.WriteString(QStringLiteral("c"), QStringLiteral("3"));
    }
    const QByteArray written = readFileBytes(userFile());
    EXPECT_TRUE(written.contains("[" + nested(kMaxKeyDepth) + "]\r\n\"edge\"=\"y\"\r\n"));
    // This covers both paths that are too deep, since the path of 50,000 levels begins with the
    // one of kMaxKeyDepth + 1 levels. With the limit at 512, the 512-level key stays and the
    // 513-level one goes.
    EXPECT_FALSE(written.contains(nested(kMaxKeyDepth + 1)));
    EXPECT_TRUE(written.contains("[HKEY_CURRENT_USER\\Software\\Before]\r\n\"a\"=\"1\"\r\n"));

    const auto store = openStore();
    QString path;
    // Makes kMaxKeyDepth - 1 components, each ending in a backslash. Adding "last" reaches the
    // limit exactly and "last\over" passes it by one.
    for (int i = 0; i < kMaxKeyDepth - 1; ++i)
        path += QStringLiteral("n\\");
    EXPECT_EQ(store->CreateKey(HKEY_CURRENT_USER, path + QStringLiteral("last")), RegStatus::Ok);
    EXPECT_EQ(store->CreateKey(HKEY_CURRENT_USER, path + QStringLiteral("last\\over")), RegStatus::TooDeep);
    // The path has 511 levels, which would fit under another root, but the classes root lies two
    // keys further down: 511 + 2 = 513.
    EXPECT_EQ(store->CreateKey(HKEY_CLASSES_ROOT, path), RegStatus::TooDeep); // below Software\Classes
    Registry reg(store);
    // The path already ends in a backslash, so the expected message puts none between %1 and
    // "last".
    EXPECT_EQ(errorOf([&] { reg.CreateKey(path + QStringLiteral("last\\over")); }),
              QStringLiteral("Failed to create key %1last\\over: keys may lie at most 512 levels deep").arg(path));
}

TEST_F(RegistryTest, KeysAndPathsFollowTheCurrentKey)
{
    Registry reg(RegistryStore::InMemory());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("A"), true));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("A"));
    // With "A" open, a plain name is taken relative to it and gives A\B. A leading backslash
    // starts from the root again, so "\B" below is a different key.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("B"), true));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("A\\B"));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\B"), true));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("B"));
    EXPECT_NE(reg.CurrentKey(), 0u);
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Missing"), false));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("B")) << "a failed open keeps the current key";

    reg.CloseKey();
    EXPECT_EQ(reg.CurrentKey(), 0u);
    // Once the key is closed, paths without a backslash start at the root, and both keys made
    // above are found whatever their case.
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("a\\b")));
    EXPECT_TRUE(reg.CreateKey(QStringLiteral("A\\C")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("A"), false));
    // "C" was made by CreateKey, which adds a key without opening it, so "A" had to be opened
    // before its subkeys could be listed.
    EXPECT_EQ(reg.GetKeyNames(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_TRUE(reg.HasSubKeys());

    reg.setRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(reg.CurrentKey(), 0u) << "a new root closes the current key";
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("A")));
    reg.setRootKey(HKEY_USERS);
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("X"), true)) << "roots without a hive refuse";
}

TEST_F(RegistryTest, TypedReadsRaiseTheRegistryMessages)
{
    Registry reg(RegistryStore::InMemory());
    ASSERT_TRUE(reg.OpenKey(kProductKey, true));
    reg.WriteInteger(QStringLiteral("Count"), 3);
    reg.WriteString(QStringLiteral("Name"), QStringLiteral("x"));
    reg.WriteString(QStringLiteral("Empty"), QString());
    reg.WriteBinaryData(QStringLiteral("Four"), QByteArray(4, '\1'));

    EXPECT_EQ(errorOf([&] { reg.ReadString(QStringLiteral("Count")); }), QStringLiteral("Invalid data type for 'Count'"));
    EXPECT_EQ(errorOf([&] { reg.ReadInteger(QStringLiteral("Name")); }), QStringLiteral("Invalid data type for 'Name'"));
    // A missing value is an error for ReadInteger, while ReadString and ReadBinaryData report it
    // below as empty or zero bytes. Callers with optional integers have to check ValueExists
    // first.
    EXPECT_EQ(errorOf([&] { reg.ReadInteger(QStringLiteral("Nope")); }), QStringLiteral("Failed to get data for 'Nope'"));
    // A float needs eight bytes of data, so a four-byte binary value is refused by size even
    // though its type is binary.
    EXPECT_EQ(errorOf([&] { reg.ReadFloat(QStringLiteral("Four")); }), QStringLiteral("Invalid data type for 'Four'"));
    EXPECT_EQ(errorOf([&] { reg.ReadBinaryData(QStringLiteral("Name")); }), QStringLiteral("Invalid data type for 'Name'"));
    char small[2];
    // A buffer smaller than the data raises an error instead of receiving the first part. With 8
    // bytes of room the call returns the 4 bytes it read.
    EXPECT_EQ(errorOf([&] { reg.ReadBinaryData(QStringLiteral("Four"), small, 2); }),
              QStringLiteral("Invalid data type for 'Four'"));
    char enough[8];
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Four"), enough, 8), 4);
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Nope"), enough, 8), 0);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Nope")), QString());
    EXPECT_EQ(reg.ReadString(QStringLiteral("Empty")), QString());
    // The result is -1 because 0 is a real size, that of a value with empty data.
    EXPECT_EQ(reg.GetDataSize(QStringLiteral("Nope")), -1);

    reg.CloseKey();
    // With no key open there is nowhere to write, and the failure is raised, not ignored. The
    // ValueExists query after it just answers false.
    EXPECT_EQ(errorOf([&] { reg.WriteString(QStringLiteral("Name"), QStringLiteral("y")); }),
              QStringLiteral("Failed to set data for 'Name'"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Name")));
}

TEST_F(RegistryTest, RenameDeleteAndMoveValuesAndKeys)
{
    Registry reg(RegistryStore::InMemory());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Old"), true));
    reg.WriteExpandString(QStringLiteral("Path"), QStringLiteral("%HOME%"));
    reg.WriteInteger(QStringLiteral("Taken"), 1);
    reg.WriteString(QStringLiteral("Empty"), QString());

    reg.RenameValue(QStringLiteral("Path"), QStringLiteral("Folder"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Path")));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Folder")), RegDataType::rdExpandString);
    // "taken" collides with "Taken" because names ignore case, so the rename does nothing and
    // raises no error.
    reg.RenameValue(QStringLiteral("Folder"), QStringLiteral("taken"));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("Folder"))) << "an existing target stops the rename";
    reg.RenameValue(QStringLiteral("Empty"), QStringLiteral("Other"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Other"))) << "empty data stops the rename";
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("TAKEN")));
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("Taken")));

    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Sub"), true));
    reg.WriteInteger(QStringLiteral("Deep"), 7);
    // Sub was opened below Old. Without closing it, the plain names that follow would be looked up
    // under Old\Sub instead of the root.
    reg.CloseKey();
    ASSERT_TRUE(reg.CreateKey(QStringLiteral("Existing")));
    reg.MoveKey(QStringLiteral("Old"), QStringLiteral("Existing"), true);
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Old"))) << "moving onto an existing key changes nothing";

    // The third argument asks for the source to be deleted after copying. Subkeys and value types
    // must come along, which the integer in New\Sub and the expandable string in New confirm.
    reg.MoveKey(QStringLiteral("Old"), QStringLiteral("New"), true);
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Old")));
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("New\\Sub")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Deep")), 7);
    // The backslash is needed because New\Sub is now the current key.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\New")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Folder")), QStringLiteral("%HOME%"));
}

// A move whose copy fails (here a hand-edited hive names a subkey with a
// blank, which no key may be) leaves no half copy behind: the same move can
// be tried again once the cause is mended.
TEST_F(RegistryTest, AMoveThatFailsLeavesNoHalfCopy)
{
    // The last section ends in a key named by one blank. The reader accepts it but key creation
    // refuses it, so the copy fails partway, after the target key has been started.
    ASSERT_TRUE(writeFileBytes(userFile(), "REGEDIT4\r\n\r\n"
                                           "[HKEY_CURRENT_USER\\Old]\r\n"
                                           "\"a\"=\"1\"\r\n\r\n"
                                           "[HKEY_CURRENT_USER\\Old\\Sub]\r\n"
                                           "\"b\"=\"2\"\r\n\r\n"
                                           "[HKEY_CURRENT_USER\\Old\\ ]\r\n"
                                           "\"c\"=\"3\"\r\n"));
    Registry reg(openStore());
    EXPECT_EQ(errorOf([&] { reg.MoveKey(QStringLiteral("Old"), QStringLiteral("New"), true); }),
              QStringLiteral("Failed to create key New\\ "));
    // The source is deleted only after a complete copy, so after the failure it must be whole and
    // the partial target must be gone.
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Old\\Sub")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("New")));
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeTreeAndPersists)
{
    {
        Registry reg(openStore());
        // The leading backslash added in the loop makes each path start at the root, since the
        // previous round leaves its own key open.
        for (const char* key : {"Software\\Q\\A\\B\\C", "Software\\Q\\A\\D", "Software\\Q\\Keep"}) {
            ASSERT_TRUE(reg.OpenKey(QLatin1Char('\\') + QLatin1String(key), true));
            reg.WriteString(QStringLiteral("v"), QLatin1String(key));
        }
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Q\\A\\B"), false));
        EXPECT_TRUE(reg.DeleteKey(QStringLiteral("\\software\\q\\a")));
        // Deleting Software\Q\A also removed B, which was open, so the cursor is reset instead of
        // pointing at a key that no longer exists.
        EXPECT_EQ(reg.CurrentKey(), 0u) << "the current key was inside the deleted tree";
        EXPECT_FALSE(reg.DeleteKey(QStringLiteral("\\Software\\Q\\A")));
        EXPECT_FALSE(reg.DeleteKey(QStringLiteral("\\"))) << "the root stays";
    }
    Registry reg(openStore());
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\Q\\A")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\Q\\A\\B\\C")));
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("Software\\Q")));
    EXPECT_EQ(reg.GetKeyNames(), QStringList{QStringLiteral("Keep")});
    // Both the section headers and the "v" strings of the deleted tree contained a backslash
    // followed by A, so one search covers what they left in the file.
    EXPECT_FALSE(readFileBytes(userFile()).contains("\\A"));
}

TEST_F(RegistryTest, ClassesRootMergesUserAndMachineClassesUserFirst)
{
    auto store = openStore();
    const QString clsid = QStringLiteral("CLSID\\{6B9C2D4E-0000-4000-8000-00000000C0DE}\\InprocServer32");
    {
        Registry machine(store);
        machine.setRootKey(HKEY_LOCAL_MACHINE);
        // The same class goes into both hives with different default values, while ThreadingModel
        // exists in the machine hive alone. That shows that the merge works value by value and not
        // key by key.
        ASSERT_TRUE(machine.OpenKey(QStringLiteral("Software\\Classes\\") + clsid, true));
        machine.WriteString(QString(), QStringLiteral("/usr/lib/machine/libPlanquillXL.so"));
        machine.WriteString(QStringLiteral("ThreadingModel"), QStringLiteral("Apartment"));
        ASSERT_TRUE(machine.OpenKey(QStringLiteral("\\Software\\Classes\\AcroExch.Document"), true));
        Registry user(store);
        ASSERT_TRUE(user.OpenKey(QStringLiteral("Software\\Classes\\") + clsid, true));
        user.WriteString(QString(), QStringLiteral("/home/est/lib/libPlanquillXL.so"));
        ASSERT_TRUE(user.OpenKey(QStringLiteral("\\Software\\Classes\\http"), true));
    }
    Registry reg(openStore());
    reg.setRootKey(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKeyReadOnly(clsid));
    EXPECT_EQ(reg.ReadString(QString()), QStringLiteral("/home/est/lib/libPlanquillXL.so")) << "the user's value wins";
    EXPECT_EQ(reg.ReadString(QStringLiteral("ThreadingModel")), QStringLiteral("Apartment"));
    EXPECT_EQ(reg.GetValueNames(), (QStringList{QString(), QStringLiteral("ThreadingModel")}));
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\")));
    // The user's subkeys come first and then those found only in the machine hive. CLSID exists in
    // both and is listed once.
    EXPECT_EQ(reg.GetKeyNames(), (QStringList{QStringLiteral("CLSID"), QStringLiteral("http"), QStringLiteral("AcroExch.Document")}));

    // Values written through the merged view go to the hive holding the key:
    // the user's where it has one, else the machine's; new keys go to the
    // machine hive.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\") + clsid, false));
    reg.WriteString(QStringLiteral("Where"), QStringLiteral("user"));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\AcroExch.Document"), false));
    reg.WriteString(QStringLiteral("Where"), QStringLiteral("machine"));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\NewClass"), true));
    EXPECT_TRUE(readFileBytes(userFile()).contains("\"Where\"=\"user\""));
    EXPECT_TRUE(readFileBytes(machineFile()).contains("\"Where\"=\"machine\""));
    EXPECT_TRUE(readFileBytes(machineFile()).contains("[HKEY_LOCAL_MACHINE\\Software\\Classes\\NewClass]"));

    // Deleting through the merged view removes the key from both hives.
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("CLSID")));
    // Uses the first store, while the deletion went through the second. It must therefore notice
    // the changed files before it answers.
    Registry check(store);
    EXPECT_FALSE(check.KeyExists(QStringLiteral("Software\\Classes\\CLSID")));
    check.setRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(check.KeyExists(QStringLiteral("Software\\Classes\\CLSID")));
}

TEST_F(RegistryTest, ReadOnlyRootRefusesEveryChange)
{
    auto store = openStore();
    {
        Registry setup(store);
        setup.setRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(setup.OpenKey(kProductKey, true));
        setup.WriteString(QStringLiteral("Install Folder"), QStringLiteral("/opt/Quorvane"));
    }
    {
        // Creating the class through the merged view puts it in the machine hive, so the later
        // attempts to delete it meet the read-only access.
        Registry classes(store);
        classes.setRootKey(HKEY_CLASSES_ROOT);
        ASSERT_TRUE(classes.CreateKey(QStringLiteral("MachineClass")));
    }
    // Taken after the setup writes and before access is reduced, so the comparison at the end
    // proves that no refused call altered the file.
    const QByteArray before = readFileBytes(machineFile());
    store->SetAccess(HKEY_LOCAL_MACHINE, HiveAccess::ReadOnly);
    // New class keys go to the machine hive, so making that hive read-only makes the classes root
    // report the same.
    EXPECT_EQ(store->Access(HKEY_CLASSES_ROOT), HiveAccess::ReadOnly);

    Registry reg(store);
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKey(kProductKey, false)) << "full access is refused";
    EXPECT_FALSE(reg.OpenKey(kProductKey, true));
    EXPECT_EQ(errorOf([&] { reg.CreateKey(QStringLiteral("Software\\New")); }),
              QStringLiteral("Failed to create key Software\\New"));
    EXPECT_FALSE(reg.DeleteKey(kProductKey));

    // Reduced rights open the key: reads work, writes are refused.
    reg.setAccess(KEY_QUERY_VALUE | KEY_SET_VALUE);
    ASSERT_TRUE(reg.OpenKey(kProductKey, false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Install Folder")), QStringLiteral("/opt/Quorvane"));
    EXPECT_EQ(errorOf([&] { reg.WriteString(QStringLiteral("Install Folder"), QStringLiteral("/tmp")); }),
              QStringLiteral("Failed to set data for 'Install Folder'"));
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("Install Folder")));
    // The message names the target, because the rename fails when it writes the new value. The old
    // one is removed only after that step, so it is still there.
    EXPECT_EQ(errorOf([&] { reg.RenameValue(QStringLiteral("Install Folder"), QStringLiteral("Other")); }),
              QStringLiteral("Failed to set data for 'Other'"));
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\") + kProductKey));
    EXPECT_EQ(errorOf([&] { reg.WriteInteger(QStringLiteral("Count"), 1); }), QStringLiteral("Failed to set data for 'Count'"));

    // The merged classes view creates keys in the machine hive: refused too.
    reg.setRootKey(HKEY_CLASSES_ROOT);
    // Full rights are restored so that the refusals that follow come from the hive's access, not
    // from the reduced rights set earlier.
    reg.setAccess(KEY_ALL_ACCESS);
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("MachineClass")));
    EXPECT_EQ(errorOf([&] { reg.CreateKey(QStringLiteral("UserWouldLikeThis")); }),
              QStringLiteral("Failed to create key UserWouldLikeThis"));
    EXPECT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("MachineClass")));

    EXPECT_EQ(readFileBytes(machineFile()), before);
    // The user hive is still writable.
    reg.setRootKey(HKEY_CURRENT_USER);
    reg.setAccess(KEY_ALL_ACCESS);
    EXPECT_TRUE(reg.OpenKey(kProductKey, true));
}

TEST_F(RegistryTest, MachineHiveThatCannotBeCreatedOpensReadOnly)
{
    // A regular file stands where the hive's folder would have to be. Creating a path below it
    // fails even for root, whom permission bits would not stop.
    ASSERT_TRUE(writeFileBytes(tmp_.path() + QStringLiteral("/plain"), "x"));
    auto store = RegistryStore::OnFiles(userFile(), tmp_.path() + QStringLiteral("/plain/machine.reg"));
    EXPECT_EQ(store->Access(HKEY_LOCAL_MACHINE), HiveAccess::ReadOnly);
    EXPECT_EQ(store->Access(HKEY_CURRENT_USER), HiveAccess::ReadWrite);
}

TEST_F(RegistryTest, AFailedHiveWriteChangesNothing)
{
    auto store = openStore();
    Registry reg(store);
    ASSERT_TRUE(reg.OpenKey(kProductKey, true));
    reg.WriteString(QStringLiteral("Name"), QStringLiteral("old"));
    const QByteArray before = readFileBytes(userFile());
    {
        // Allows eight bytes more than the present file. Replacing "old" by 300 characters adds
        // 297, and the new key's section header alone is longer than eight, so both saves fail.
        // The scope lifts the limit before the checks that follow.
        FileSizeLimit diskFull(static_cast<rlim_t>(before.size()) + 8);
        EXPECT_EQ(errorOf([&] { reg.WriteString(QStringLiteral("Name"), QString(300, u'n')); }),
                  QStringLiteral("Failed to set data for 'Name'"));
        EXPECT_FALSE(reg.OpenKey(QStringLiteral("Sub key with a long name to outgrow the limit"), true));
    }
    EXPECT_EQ(readFileBytes(userFile()), before);
    // The change must be undone in memory as well as on disk, or the store would show a value that
    // the file does not have.
    EXPECT_EQ(reg.ReadString(QStringLiteral("Name")), QStringLiteral("old"));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Sub key with a long name to outgrow the limit")));
    // The exact list proves that the failed saves left no partial or temporary file beside the
    // hive; the lock file is expected to remain.
    EXPECT_EQ(QDir(QFileInfo(userFile()).path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("user.reg"), QStringLiteral("user.reg.lock")}));
}

// The user's hive holds the user's own settings: created for this user
// only, like the folders made for it, whatever the umask lets others read.
// The machine hive is read by every user.
TEST_F(RegistryTest, ANewUserHiveIsThisUsersOnlyAndTheMachineHiveIsShared)
{
    // Returns the nine permission bits, or -1 when stat fails, so a missing file cannot match an
    // expected mode.
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // Fixes the umask so the expected modes do not depend on who runs the tests. With 022, a file
    // asked for as 0666 becomes 0644 and a folder asked for as 0777 becomes 0755. The umask
    // belongs to the whole process, so the old one is put back at the end.
    const mode_t previous = ::umask(022);
    const QString config = tmp_.path() + QStringLiteral("/config");
    const QString user = config + QStringLiteral("/Quorvane/registry/user.reg");
    const QString machine = tmp_.path() + QStringLiteral("/etc/machine.reg");
    {
        Registry reg(RegistryStore::OnFiles(user, machine));
        ASSERT_TRUE(reg.OpenKey(kProductKey, true));
        reg.WriteString(QStringLiteral("Last Drawing"), QStringLiteral("/home/u/plans/a.pdf"));
        reg.setRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(kProductKey, true));
    }
    EXPECT_EQ(modeOf(user), 0600);
    // None of these folders existed before, so the store made each of them, and each must be
    // private, not just the innermost.
    for (const QString& folder : {config, config + QStringLiteral("/Quorvane"), config + QStringLiteral("/Quorvane/registry")})
        EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();
    EXPECT_EQ(modeOf(machine), 0644);
    EXPECT_EQ(modeOf(tmp_.path() + QStringLiteral("/etc")), 0755);

    // A hive file the user made readable stays so.
    ASSERT_EQ(::chmod(QFile::encodeName(user).constData(), 0640), 0);
    {
        Registry reg(RegistryStore::OnFiles(user, machine));
        ASSERT_TRUE(reg.OpenKey(kProductKey, false));
        // The write matters here: saving must carry over the mode of the existing file and not
        // fall back to the 0600 of a new one.
        reg.WriteInteger(QStringLiteral("Count"), 2);
    }
    EXPECT_EQ(modeOf(user), 0640);
    ::umask(previous);
}

TEST_F(RegistryTest, TwoStoresOnOneFileSeeEachOthersChanges)
{
    Registry a(openStore());
    Registry b(openStore());
    ASSERT_TRUE(a.OpenKey(kProductKey, true));
    a.WriteInteger(QStringLiteral("One"), 1);
    ASSERT_TRUE(b.OpenKey(kProductKey, false));
    EXPECT_EQ(b.ReadInteger(QStringLiteral("One")), 1);
    b.WriteInteger(QStringLiteral("Two"), 2);
    // Store a last wrote before b added Two. If it saved its own older state, Two would be lost;
    // the third store, reading the file afresh, finds all three in order.
    a.WriteInteger(QStringLiteral("Three"), 3);
    Registry c(openStore());
    ASSERT_TRUE(c.OpenKeyReadOnly(kProductKey));
    EXPECT_EQ(c.GetValueNames(), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
}

// A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
TEST_F(RegistryTest, ARelativeXdgConfigHomeIsIgnored)
{
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", QStringLiteral("relative/config"));
    // The fallback is .config in the home directory, and the relative path appears nowhere in the
    // result.
    EXPECT_EQ(RegistryStore::DefaultUserHiveFile(), QDir::homePath() + QStringLiteral("/.config/Quorvane/registry/user.reg"));
}

TEST_F(RegistryTest, DefaultStoreUsesTheStandardHiveFiles)
{
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    // The test run must set XDG_CONFIG_HOME to a directory of its own. Without it the default hive
    // would be the one in the home directory, so the test stops here.
    ASSERT_FALSE(config.isEmpty());
    EXPECT_EQ(RegistryStore::DefaultUserHiveFile(), config + QStringLiteral("/Quorvane/registry/user.reg"));
    EXPECT_EQ(RegistryStore::DefaultMachineHiveFile(),
              QString::fromLocal8Bit(qgetenv("PLANQUILL_MACHINE_REGISTRY")) + QStringLiteral("/machine.reg"));

    auto memory = RegistryStore::InMemory();
    RegistryStore::SetDefault(memory);
    {
        // A Registry built without a store takes the current default, so SetDefault has to come
        // first.
        Registry reg;
        EXPECT_EQ(&reg.Store(), memory.get());
        ASSERT_TRUE(reg.OpenKey(kProductKey, true));
        reg.WriteInteger(QStringLiteral("x"), 1);
        // An in-memory store has no file behind its hives and reports an empty path.
        EXPECT_TRUE(memory->HiveFile(HKEY_CURRENT_USER).isEmpty());
    }
    // Passing null drops the replacement, and the next Registry built without a store gets one on
    // the standard files again. Leaving the in-memory store in place would affect later tests in
    // the same process.
    RegistryStore::SetDefault(nullptr);
    Registry reg;
    EXPECT_EQ(reg.Store().HiveFile(HKEY_CURRENT_USER), RegistryStore::DefaultUserHiveFile());
    EXPECT_FALSE(reg.KeyExists(kProductKey)) << "the in-memory value never reached the files";
}

} // namespace
