/*
 * Checks how IniFile reads, changes and saves settings files, mostly by comparing the exact bytes
 * on disk with what the object returns. A test either writes a file by hand or starts without one
 * and lets the first write create it. Each write is on disk when the call returns, so the tests
 * read the bytes while the object is still alive, and the order of calls decides the order of new
 * lines. Saved files have CR LF line ends, names match without regard to case, and a refused or
 * failed write raises IniFileError and leaves the old bytes.
 */
#include "platform/settings/ini_file.h"

#include "common/test_support.h"
#include "common/qstring_printer.h"
#include "platform_settings/file_size_limit.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>

using namespace platform;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

// GoogleTest makes a new fixture object for each test, so each has its own folder, which
// QTemporaryDir removes at the end. A failed ASSERT in SetUp keeps the test body from running
// without a folder.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    QString path(const QString& name) const { return tmp_.path() + u'/' + name; }

    QTemporaryDir tmp_;
};

TEST_F(IniFileTest, MissingFileReadsEmptyAndTheFirstWriteCreatesIt)
{
    // Neither of the two folders in this path exists yet, so the first write has to create them
    // along with the file.
    const QString file = path(QStringLiteral("Quorvane/Planquill XL/PlanquillXL.ini"));
    IniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Top"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Main")));
    EXPECT_FALSE(QFileInfo::exists(file)) << "reading must not create the file";

    ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("Top"), 120);
    EXPECT_EQ(readFileBytes(file), "[Main]\r\nTop=120\r\n");
}

TEST_F(IniFileTest, KeysWithSpacesRoundTripUnescapedWithCrLf)
{
    const QString file = path(QStringLiteral("settings.ini"));
    {
        IniFile ini(file);
        ini.WriteBool(QStringLiteral("Main"), QStringLiteral("Auto Update Check"), true);
        ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("Last Screen Pixels per Inch"), 96);
        ini.WriteString(QStringLiteral("Open Dialog"), QStringLiteral("Last Folder"), QStringLiteral("/home/est/Plans"));
        // Written after [Open Dialog] was begun, this key still has to land at the end of [Main]
        // and not at the end of the file.
        ini.WriteBool(QStringLiteral("Main"), QStringLiteral("Height Adjusted"), false);
    }
    EXPECT_EQ(readFileBytes(file), "[Main]\r\n"
                                   "Auto Update Check=1\r\n"
                                   "Last Screen Pixels per Inch=96\r\n"
                                   "Height Adjusted=0\r\n"
                                   "[Open Dialog]\r\n"
                                   "Last Folder=/home/est/Plans\r\n");
    IniFile again(file);
    EXPECT_TRUE(again.ReadBool(QStringLiteral("Main"), QStringLiteral("Auto Update Check"), false));
    EXPECT_FALSE(again.ReadBool(QStringLiteral("Main"), QStringLiteral("Height Adjusted"), true));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Main"), QStringLiteral("Last Screen Pixels per Inch"), 0), 96);
    EXPECT_EQ(again.ReadString(QStringLiteral("Open Dialog"), QStringLiteral("Last Folder"), QString()),
              QStringLiteral("/home/est/Plans"));
}

TEST_F(IniFileTest, LookupsIgnoreCaseAndKeepTheFirstSpelling)
{
    const QString file = path(QStringLiteral("case.ini"));
    IniFile ini(file);
    ini.WriteString(QStringLiteral("Open Dialog"), QStringLiteral("Top"), QStringLiteral("1"));
    // Finds the existing section and key despite the capitals, so it replaces the value and leaves
    // both names as first written. The next call adds its key to the same section for the same
    // reason.
    ini.WriteString(QStringLiteral("OPEN DIALOG"), QStringLiteral("TOP"), QStringLiteral("2"));
    ini.WriteString(QStringLiteral("open dialog"), QStringLiteral("Left"), QStringLiteral("3"));

    EXPECT_EQ(readFileBytes(file), "[Open Dialog]\r\nTop=2\r\nLeft=3\r\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("oPEN dIALOG"), QStringLiteral("top"), QString()), QStringLiteral("2"));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("OPEN dialog"), QStringLiteral("LEFT")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("open DIALOG")));
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("Open Dialog")});
    EXPECT_EQ(ini.ReadSection(QStringLiteral("OPEN DIALOG")), (QStringList{QStringLiteral("Top"), QStringLiteral("Left")}));
}

TEST_F(IniFileTest, ReadsAWindowsWrittenFile)
{
    // Written by the Windows product: CR LF, Windows-1252 "é", blanks around
    // "=", a quoted value, comments and a blank line between sections.
    const QString file = path(QStringLiteral("windows.ini"));
    // The byte E9 followed by a blank is not valid UTF-8, so this text can only be read properly
    // as Windows-1252.
    ASSERT_TRUE(writeFileBytes(file, "; settings\r\n"
                                     "[Open Dialog]\r\n"
                                     "Last Folder = C:\\Plans\\Caf\xE9 Nord \r\n"
                                     "Top=120\r\n"
                                     "\r\n"
                                     "[Main]\r\n"
                                     "Title=\"  padded  \"\r\n"
                                     "Auto Update Check=true\r\n"));
    IniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("open dialog"), QStringLiteral("last folder"), QString()),
              QStringLiteral("C:\\Plans\\Caf\u00E9 Nord"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Open Dialog"), QStringLiteral("Top"), 0), 120);
    // The quotes are taken off when reading, and they protect the blanks inside from the trimming
    // that unquoted values get.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Title"), QString()), QStringLiteral("  padded  "));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Main"), QStringLiteral("Auto Update Check"), false));

    // A write keeps every other line as it was and saves the text as UTF-8;
    // a new key goes before the blank line that ends its section.
    ini.WriteInteger(QStringLiteral("Open Dialog"), QStringLiteral("Left"), 40);
    EXPECT_EQ(readFileBytes(file), "; settings\r\n"
                                   "[Open Dialog]\r\n"
                                   "Last Folder = C:\\Plans\\Caf\xC3\xA9 Nord \r\n"
                                   "Top=120\r\n"
                                   "Left=40\r\n"
                                   "\r\n"
                                   "[Main]\r\n"
                                   "Title=\"  padded  \"\r\n"
                                   "Auto Update Check=true\r\n");
    // A new object has to decode the file afresh: the é is now the two bytes C3 A9 and must be
    // recognized as UTF-8, though the same file was Windows-1252 before.
    EXPECT_EQ(IniFile(file).ReadString(QStringLiteral("Open Dialog"), QStringLiteral("Last Folder"), QString()),
              QStringLiteral("C:\\Plans\\Caf\u00E9 Nord"));
}

TEST_F(IniFileTest, Utf8ByteOrderMarkIsSkippedAndKept)
{
    const QString file = path(QStringLiteral("bom.ini"));
    ASSERT_TRUE(writeFileBytes(file, "\xEF\xBB\xBF[Main]\nName=Caf\xC3\xA9\n"));
    IniFile ini(file);
    // If the mark were taken as text, the first line would not start with "[" and the section
    // would be missed.
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("Main")});
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Name"), QString()), QStringLiteral("Caf\u00E9"));
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("Bar"));
    // The mark stays in front, while the bare LF line ends of the old file become CR LF on the
    // whole, also on the header line that was not changed.
    EXPECT_EQ(readFileBytes(file), "\xEF\xBB\xBF[Main]\r\nName=Bar\r\n");
}

TEST_F(IniFileTest, ValuesAreWrittenTrimmed)
{
    const QString file = path(QStringLiteral("trimmed.ini"));
    IniFile ini(file);
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("  Plan A \t"));
    // Only the blanks outside the quotes go. The quotes are stored as given, which is why the
    // value comes back with its inner blanks when read below.
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("Title"), QStringLiteral(" \"  padded  \" "));
    // A value of nothing but blanks becomes empty, but the key itself is still written.
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("Blank"), QStringLiteral("   "));
    EXPECT_EQ(readFileBytes(file), "[Main]\r\nName=Plan A\r\nTitle=\"  padded  \"\r\nBlank=\r\n");
    // Replacing a value trims it as well.
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral(" Plan B  "));
    EXPECT_EQ(readFileBytes(file), "[Main]\r\nName=Plan B\r\nTitle=\"  padded  \"\r\nBlank=\r\n");
    IniFile again(file);
    EXPECT_EQ(again.ReadString(QStringLiteral("Main"), QStringLiteral("Name"), QString()), QStringLiteral("Plan B"));
    EXPECT_EQ(again.ReadString(QStringLiteral("Main"), QStringLiteral("Title"), QString()), QStringLiteral("  padded  "));
}

// One text with the results expected from both readers. An integer of -7 means the text was not
// accepted as a number, since no case holds -7 as its value.
struct ValueCase {
    const char* text;
    int integer;  // with default -7
    int boolean;  // ReadBool with default true (1) / false (0): -1 means "the default"
};

TEST_F(IniFileTest, IntegerAndBooleanParsing)
{
    // Hexadecimal values fill 32 bits and are then read as signed: $FFFFFFFF is -1, so -$FFFFFFFF
    // is 1. Leading zeros do not count, but $100000000 needs 33 bits and gives the default, as
    // does the decimal 2147483648, one above INT_MAX. For booleans a nonzero number is true and 0
    // is false, and the words true and false are accepted in either case; "yes" is not.
    const ValueCase cases[] = {
        {"12", 12, 1},    {"-5", -5, 1},   {"0", 0, 0},       {"1", 1, 1},         {"$FF", 255, 1},
        {"0x10", 16, 1},  {"$FFFFFFFF", -1, 1}, {"true", -7, 1}, {"FALSE", -7, 0}, {"12abc", -7, -1},
        {"", -7, -1},     {"yes", -7, -1}, {"2147483648", -7, -1},
        {"-$FF", -255, 1}, {"-$80000000", INT_MIN, 1}, {"-0x80000000", INT_MIN, 1}, {"-$FFFFFFFF", 1, 1},
        // A sign goes before "$" or "0x", the digits follow directly, leading zeros are fine.
        {"+$10", 16, 1},  {"+0x10", 16, 1}, {"$00000000FF", 255, 1}, {"0x000000000010", 16, 1},
        {"$ 10", -7, -1}, {"0x 10", -7, -1}, {"$+10", -7, -1}, {"0x+10", -7, -1}, {"$-10", -7, -1},
        {"$", -7, -1},    {"+$", -7, -1},   {"$100000000", -7, -1}, {"$1G", -7, -1},
    };
    const QString file = path(QStringLiteral("values.ini"));
    QByteArray content = "[V]\r\n";
    // The text serves as value and as part of the key, which gives each case a key of its own and
    // also shows that "$", "+" and inner blanks are allowed in names.
    for (const auto& c : cases)
        content += QByteArray("k") + c.text + "=" + c.text + "\r\n";
    ASSERT_TRUE(writeFileBytes(file, content));
    IniFile ini(file);
    for (const auto& c : cases) {
        const QString key = QStringLiteral("k") + QLatin1String(c.text);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("V"), key, -7), c.integer) << c.text;
        // Reading with both defaults tells a parsed value from a default: a parsed one is the same
        // twice, while for text like "12abc" the result follows the default given.
        const bool withTrue = ini.ReadBool(QStringLiteral("V"), key, true);
        const bool withFalse = ini.ReadBool(QStringLiteral("V"), key, false);
        if (c.boolean < 0) {
            EXPECT_TRUE(withTrue) << c.text;
            EXPECT_FALSE(withFalse) << c.text;
        } else {
            EXPECT_EQ(withTrue, c.boolean == 1) << c.text;
            EXPECT_EQ(withFalse, c.boolean == 1) << c.text;
        }
    }
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("V"), QStringLiteral("missing"), 3), 3);
}

TEST_F(IniFileTest, AMissingKeyGivesTheDefaultWithoutTrailingSpaces)
{
    const QString file = path(QStringLiteral("defaults.ini"));
    ASSERT_TRUE(writeFileBytes(file, "[S]\r\nk=  v  \r\n"));
    IniFile ini(file);
    // Only spaces at the very end are cut from a default. The tab stops the cutting, so it stays
    // together with the space before it, and leading spaces stay as well.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("missing"), QStringLiteral("  dflt \t  ")),
              QStringLiteral("  dflt \t"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("none"), QStringLiteral("k"), QStringLiteral("x   ")), QStringLiteral("x"));
    // The key exists here, so the default plays no part and the stored value comes back trimmed on
    // both sides.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("x  ")), QStringLiteral("v"));
}

TEST_F(IniFileTest, ListingsOfManyNamesKeepTheFirstSpellingAndTheOrder)
{
    // Enough names to make a slow search for duplicates show: comparing each name with all earlier
    // ones would take about 20000 x 20000 / 2 = 200 million comparisons per listing.
    constexpr int kNames = 20000;
    QByteArray content = "[Big]\r\n";
    for (int i = 0; i < kNames; ++i)
        content += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    // KEY7 and [big] repeat earlier names in another case. Neither may add an entry, so 20000 keys
    // are expected, and 20001 sections: Big and S0 to S19999.
    content += "KEY7=again\r\n[big]\r\nkey1=x\r\n";
    for (int i = 0; i < kNames; ++i)
        content += "[S" + QByteArray::number(i) + "]\r\n";
    const QString file = path(QStringLiteral("many.ini"));
    ASSERT_TRUE(writeFileBytes(file, content));
    IniFile ini(file);
    const QStringList keys = ini.ReadSection(QStringLiteral("BIG"));
    ASSERT_EQ(keys.size(), kNames);
    EXPECT_EQ(keys[7], QStringLiteral("Key7"));
    EXPECT_EQ(keys.last(), QStringLiteral("Key19999"));
    StringList values;
    ini.ReadSectionValues(QStringLiteral("Big"), values);
    ASSERT_EQ(values.Count(), kNames);
    // The value listed is that of the first Key7 line; the later "again" does not replace it.
    EXPECT_EQ(values.Strings(7), QStringLiteral("Key7=7"));
    const QStringList sections = ini.ReadSections();
    ASSERT_EQ(sections.size(), kNames + 1);
    EXPECT_EQ(sections[0], QStringLiteral("Big"));
    EXPECT_EQ(sections[1], QStringLiteral("S0"));
}

TEST_F(IniFileTest, FloatsAndDatesUseThePointWhateverTheLocale)
{
    const QString file = path(QStringLiteral("numbers.ini"));
    // The object lives to the end of the test, so the writes and the reads below both run while it
    // is in place.
    testsupport::DecimalCommaLocale german;
    IniFile ini(file);
    ini.WriteFloat(QStringLiteral("N"), QStringLiteral("Scale"), 0.25);
    ini.WriteFloat(QStringLiteral("N"), QStringLiteral("Whole"), 96.0);
    // Dates are day counts whose fraction is the time of day, so 46373.75 is day 46373 at 18:00.
    // WriteDate stores the whole days, WriteTime the fraction 0.75 and WriteDateTime both.
    ini.WriteDate(QStringLiteral("N"), QStringLiteral("Last Check"), 46373.75);
    ini.WriteDateTime(QStringLiteral("N"), QStringLiteral("Stamp"), 46373.75);
    ini.WriteTime(QStringLiteral("N"), QStringLiteral("At"), 46373.75);
    EXPECT_EQ(readFileBytes(file), "[N]\r\nScale=0.25\r\nWhole=96\r\nLast Check=46373\r\nStamp=46373.75\r\nAt=0.75\r\n");

    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("N"), QStringLiteral("Scale"), 0), 0.25);
    // The readers split the value in the same way, so one full stamp can be read as a date, a time
    // or both.
    EXPECT_DOUBLE_EQ(ini.ReadDate(QStringLiteral("N"), QStringLiteral("Stamp"), 0), 46373.0);
    EXPECT_DOUBLE_EQ(ini.ReadDateTime(QStringLiteral("N"), QStringLiteral("Stamp"), 0), 46373.75);
    EXPECT_DOUBLE_EQ(ini.ReadTime(QStringLiteral("N"), QStringLiteral("Stamp"), 0), 0.75);

    ini.WriteString(QStringLiteral("N"), QStringLiteral("Comma"), QStringLiteral("1,5"));
    // A comma is not accepted even as a decimal sign typed by hand; the text counts as no number
    // and the default of -1 comes back.
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("N"), QStringLiteral("Comma"), -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadDate(QStringLiteral("N"), QStringLiteral("Comma"), -1), -1);
    // A valid floating-point number, but far outside the range of dates, so the date reader gives
    // the default.
    ini.WriteString(QStringLiteral("N"), QStringLiteral("Far"), QStringLiteral("1E300"));
    EXPECT_DOUBLE_EQ(ini.ReadDateTime(QStringLiteral("N"), QStringLiteral("Far"), -1), -1);
}

TEST_F(IniFileTest, SectionListingAndRemoval)
{
    const QString file = path(QStringLiteral("lists.ini"));
    // Holds a comment, a key repeated as X and a section repeated as [a], to show which of them
    // the listings and removals below take in.
    ASSERT_TRUE(writeFileBytes(file, "[A]\r\nx=1\r\n; note\r\ny = two \r\nX=dup\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n"));
    IniFile ini(file);

    StringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list.toQStringList(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Each call replaces what the list held before. The key w of the second block [a] is not
    // listed, as only the first section of that name is read.
    ini.ReadSection(QStringLiteral("a"), list);
    EXPECT_EQ(list.toQStringList(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    ini.ReadSectionValues(QStringLiteral("A"), list);
    EXPECT_EQ(list.Text(), QStringLiteral("x=1\r\ny=two\r\n"));
    EXPECT_EQ(list.Values(QStringLiteral("Y")), QStringLiteral("two"));
    // A missing section empties the list, so the entries of the call before do not linger.
    ini.ReadSection(QStringLiteral("missing"), list);
    EXPECT_EQ(list.Count(), 0);

    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("X"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("gone")), QStringLiteral("dup"))
        << "the first of two equal keys is deleted, the second comes to light";
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("nothing"));
    // Erasing goes further than listing: both [A] and [a] disappear with their keys and the
    // comment, and only [B] is left in the file.
    ini.EraseSection(QStringLiteral("a"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
    EXPECT_EQ(readFileBytes(file), "[B]\r\nz=3\r\n");
    ini.EraseSection(QStringLiteral("never there"));
    EXPECT_EQ(readFileBytes(file), "[B]\r\nz=3\r\n");
}

TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites)
{
    const QString file = path(QStringLiteral("shared.ini"));
    IniFile a(file);
    IniFile b(file);
    a.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"));
    // Here b was created before the file existed, so it must look at the disk again and not rely
    // on what it found at construction.
    EXPECT_EQ(b.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("1"));
    b.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    b.WriteString(QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("3"));
    EXPECT_EQ(a.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("2"));
    // Before adding its key, a has to take in what b wrote since. Saving its own older state would
    // put k back to 1 and lose j.
    a.WriteString(QStringLiteral("S"), QStringLiteral("i"), QStringLiteral("4"));
    EXPECT_EQ(readFileBytes(file), "[S]\r\nk=2\r\nj=3\r\ni=4\r\n") << "a write never drops another object's keys";
}

TEST_F(IniFileTest, AFailedWriteRaisesAndLeavesTheOldFileIntact)
{
    const QString file = path(QStringLiteral("keep.ini"));
    const QByteArray old = "[Main]\r\nTop=1\r\n";
    ASSERT_TRUE(writeFileBytes(file, old));
    IniFile ini(file);
    {
        // The old file has 15 bytes and the new one would have 15 + 6 + 200 + 2 = 223, well over
        // 64. The limit holds for the whole process, so the block ends before the checks that
        // follow.
        FileSizeLimit diskFull(64);
        try {
            ini.WriteString(QStringLiteral("Main"), QStringLiteral("Notes"), QString(200, u'x'));
            FAIL() << "the write must fail";
        } catch (const IniFileError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + file);
        }
    }
    EXPECT_EQ(readFileBytes(file), old);
    // The failed key must not live on in the object either, or reads would differ from the file
    // and a later write might save it after all.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Main"), QStringLiteral("Notes")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("Top"), 0), 1);
    // Hidden files are listed too, so that a temporary file left behind by the failed write would
    // show. The lock file is expected to stay.
    EXPECT_EQ(QDir(tmp_.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("keep.ini"), QStringLiteral("keep.ini.lock")}));

    // A file below a regular file cannot be written at all.
    ASSERT_TRUE(writeFileBytes(path(QStringLiteral("plain")), "x"));
    IniFile nowhere(path(QStringLiteral("plain/x.ini")));
    EXPECT_THROW(nowhere.WriteInteger(QStringLiteral("S"), QStringLiteral("k"), 1), IniFileError);
}

TEST_F(IniFileTest, NamesAndValuesThatWouldBreakTheFileAreRefused)
{
    const QString file = path(QStringLiteral("strict.ini"));
    IniFile ini(file);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    const QByteArray before = readFileBytes(file);
    // Each name would be read back as something else: "]" ends a header early, "=" splits a key at
    // the wrong place, a leading "[" or ";" turns the line into a header or a comment, and a line
    // break starts a new line. An empty key is refused as well.
    const std::pair<QString, QString> badNames[] = {
        {QStringLiteral("a]b"), QStringLiteral("k")},   {QStringLiteral("a\nb"), QStringLiteral("k")},
        {QStringLiteral("S"), QStringLiteral("")},       {QStringLiteral("S"), QStringLiteral("a=b")},
        {QStringLiteral("S"), QStringLiteral("[k")},     {QStringLiteral("S"), QStringLiteral(";k")},
        {QStringLiteral("S"), QStringLiteral("k\r\nx")},
    };
    for (const auto& [section, key] : badNames)
        EXPECT_THROW(ini.WriteString(section, key, QStringLiteral("v")), IniFileError) << section.toStdString() << "/" << key.toStdString();
    // Values are checked like names: the part after the line break would otherwise become a
    // section of its own.
    EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("two\r\n[Injected]")), IniFileError);
    // The refusals come before anything is saved, so the file is the same byte for byte.
    EXPECT_EQ(readFileBytes(file), before);
}

} // namespace
