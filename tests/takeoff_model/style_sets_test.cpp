/*
 * Checks how style sets are loaded, normalised, looked up, saved, backed up and shown in menus and
 * lists. A set is a flat list of text lines, group lines in brackets and style lines with two
 * leading blanks, and the component, its file and the widgets built from it are compared through
 * that list. The file tests share a fixture with a temporary folder, a style file path and one
 * component, and most load, edit the list through SetList(), save, then compare raw bytes and the
 * files left in the folder. A custom point is 12 in memory and -1 in the file, so expected texts
 * differ between the two. Errors reach a message handler when one is set and are raised otherwise,
 * so a test must install its log before the call that is to report.
 */
#include "takeoff_model/ui/style_sets.h"

#include "common/test_support.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A set as the Windows product writes it: CR LF, two leading blanks, -1 for
// a custom point, the constant 4 and a trailing comma for an empty text.
const QByteArray kWindowsSet = "[Default]=0\r\n"
                               "  Default=0,0,0,1,2,1\r\n"
                               "[Walls]=7\r\n"
                               "  Exterior=255,2,0,2,3,8,4,\r\n"
                               "  Marker=16711680,-1,0,1,1,9,4,AB\r\n";

QStringList lines(const platform::StringList& list)
{
    return list.toQStringList();
}

// Replaces the held lines only, without touching the file. The edit goes through SetList(), so
// lookups and menus have to notice it by themselves.
void setLines(TQMRAdvStyleSet& set, const QStringList& l)
{
    set.SetList()->Clear();
    for (const QString& s : l)
        set.SetList()->Add(s);
}

// Files in a folder other than the lock file.
QStringList folderFiles(const QString& dir)
{
    QStringList out;
    // Hidden files are listed too, so a leftover temporary with a leading dot would show up.
    // Sorting by name fixes the order that the exact comparisons of file lists rely on.
    for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        if (!f.endsWith(QLatin1String(".lock")))
            out << f;
    return out;
}

struct Message {
    QString Caption;
    QString Text;
    TMsgDlgType Type;
};

// Records the component's messages and answers OK.
struct MessageLog {
    std::vector<Message> Messages;
    // The handler captures this log by pointer, so the log must stay alive and in place for as
    // long as the component may still call it.
    TQMRMessageDialogEvent Handler()
    {
        return [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons, int, TMsgDlgBtn, int& r,
                      TObject*) {
            Messages.push_back({c, m, t});
            // The answer goes back through the reference parameter, as the handler itself returns
            // nothing.
            r = mrOk;
        };
    }
};

// Each test gets a new folder and a new component. No style file exists at first, so a test that
// needs one writes it before loading.
class StyleSetFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("StyleSets.ini"));
        // The backup name differs from the style file's only by the tilde in the extension, and
        // both lie in the same folder.
        backup = dir.filePath(QStringLiteral("StyleSets.~ini"));
        set.setStyleFile(file);
    }
    QTemporaryDir dir;
    QString file;
    QString backup;
    TQMRAdvStyleSet set;
};

// ---------------------------------------------------------------------------
// Reading and writing the file
// ---------------------------------------------------------------------------

TEST_F(StyleSetFileTest, WindowsFileRoundTripsByteForByte)
{
    ASSERT_TRUE(testsupport::writeFileBytes(file, kWindowsSet));
    ASSERT_TRUE(set.LoadStyleSets());
    // The only text that changes on loading is the second value of the last line: -1 in the file
    // becomes 12 in the list.
    EXPECT_EQ(lines(*set.SetList()),
              (QStringList{"[Default]=0", "  Default=0,0,0,1,2,1", "[Walls]=7", "  Exterior=255,2,0,2,3,8,4,",
                           "  Marker=16711680,12,0,1,1,9,4,AB"}));

    set.SaveStyleSets();
    EXPECT_EQ(testsupport::readFileBytes(file), kWindowsSet);
    EXPECT_EQ(testsupport::readFileBytes(backup), kWindowsSet);
    // The save turns 12 into -1 for the file only. If the list itself were changed, the next
    // lookup of this style would no longer find a custom point.
    EXPECT_EQ(set.SetList()->Strings(4), QStringLiteral("  Marker=16711680,12,0,1,1,9,4,AB"));
    // Exactly two files may remain, which also shows that the save cleared away its temporaries.
    EXPECT_EQ(folderFiles(dir.path()), (QStringList{"StyleSets.ini", "StyleSets.~ini"}));
}

TEST_F(StyleSetFileTest, Windows1252NamesAreReadAndWrittenBackInTheirEncoding)
{
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the "e" of "en" is one. \xE4 needs no split, as "n" is not a hex digit.
    const QByteArray bytes = "[Default]=0\r\n  Default=0,0,0,1,2,1\r\n[W\xE4nde]=2\r\n  Au\xDF" "en=255,0,0,1,4,3,4,\r\n";
    ASSERT_TRUE(testsupport::writeFileBytes(file, bytes));
    set.LoadStyleSets();
    EXPECT_EQ(set.SetList()->Strings(2), QStringLiteral("[Wände]=2"));
    EXPECT_EQ(set.SetList()->Strings(3), QStringLiteral("  Außen=255,0,0,1,4,3,4,"));
    set.SaveStyleSets();
    EXPECT_EQ(testsupport::readFileBytes(file), bytes);

    // A name Windows-1252 cannot hold is written as UTF-8 and reads back unchanged.
    set.SetList()->setStrings(3, QStringLiteral("  Ωhm=255,0,0,1,4,3,4,"));
    set.SaveStyleSets();
    // A second list has no memory of the first one's encoding, so it must find out from the bytes
    // alone that the file is now UTF-8.
    TStyleStringList again;
    again.LoadFromFile(file);
    EXPECT_EQ(again.Strings(3), QStringLiteral("  Ωhm=255,0,0,1,4,3,4,"));
    EXPECT_EQ(again.Strings(2), QStringLiteral("[Wände]=2"));
}

TEST_F(StyleSetFileTest, ASavedWindows1252SetReadsBackExactlyAsItWasHeld)
{
    // A set read as Windows-1252 (the byte \xFF makes the file invalid UTF-8).
    const QByteArray windowsSet = "[Default]=0\r\n  Default=0,0,0,1,2,1\r\n  \xFF=0,0,0,1,2,1\r\n";
    struct Case {
        const char* name;
        QString line;          // put in place of the line holding \xFF
        bool staysWindows1252; // the file keeps the encoding the Windows product reads
    };
    // The first three texts fit in Windows-1252, but their bytes would be misread. D8 BD is also
    // one valid two-byte UTF-8 character, EF BB BF at the start would be taken for a mark and
    // dropped, and FF FE there announces UTF-16. In the last case E9 is followed by "=", which is
    // invalid UTF-8, so the encoding can still be recognised and is kept.
    const Case cases[] = {
        {"Windows-1252 bytes that are valid UTF-8", QStringLiteral("  Rohr \u00D8\u00BD=0,0,0,1,2,1"), false},
        {"a UTF-8 byte order mark's characters first", QStringLiteral("\u00EF\u00BB\u00BF[G]=1"), false},
        {"a UTF-16 byte order mark's characters first", QStringLiteral("\u00FF\u00FE[G]=1"), false},
        {"plain Windows-1252", QStringLiteral("  Caf\u00E9=0,0,0,1,2,1"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::writeFileBytes(file, windowsSet));
        TStyleStringList list;
        list.LoadFromFile(file);
        // Each case depends on the list having been read as Windows-1252, as the question is
        // whether a save may keep that encoding.
        ASSERT_EQ(list.Encoding(), platform::TextEncoding::Windows1252);
        // The line that made the file invalid UTF-8 goes; the held text is
        // what a save must give back.
        list.Delete(2);
        // A byte order mark counts only at the very start of a file, so the lines that imitate one
        // go in front. The others go at the end.
        if (c.line.startsWith(u'[') || c.line.startsWith(u'\u00EF') || c.line.startsWith(u'\u00FF'))
            list.Insert(0, c.line);
        else
            list.Add(c.line);
        list.SaveToFile(file);
        TStyleStringList back;
        back.LoadFromFile(file);
        EXPECT_EQ(lines(back), lines(list));
        const QByteArray bytes = testsupport::readFileBytes(file);
        // A save that leaves Windows-1252 writes UTF-8 with a byte order mark. In the second case
        // a Windows-1252 save would begin with the same three bytes, so there it is the comparison
        // of the lines above that tells the two apart.
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), !c.staysWindows1252);
        if (c.staysWindows1252)
            EXPECT_TRUE(bytes.contains("  Caf\xE9=0,0,0,1,2,1\r\n"));
    }
}

// Only the second value of a style line is replaced, and only when it equals the value sought. The
// group number 12 stays, 5 in "D" stays, "E" has no second value and gains none, and trailing
// commas are kept.
TEST(StyleSetPointStyleTest, SubstitutionKeepsEveryLinesValuesAndNothingMore)
{
    platform::StringList list;
    for (const char* line : {"[G]=12", "  A=1,12", "  B=1,12,", "  C=1,12,3,4,", "  D=1,5,6", "  E=1"})
        list.Add(QString::fromLatin1(line));
    SubstituteStylePointStyle(list, kxpsCustom, -1);
    EXPECT_EQ(list.toQStringList(),
              (QStringList{"[G]=12", "  A=1,-1", "  B=1,-1,", "  C=1,-1,3,4,", "  D=1,5,6", "  E=1"}));
    // The way back must restore the starting text exactly, since loading and saving each apply one
    // direction.
    SubstituteStylePointStyle(list, -1, kxpsCustom);
    EXPECT_EQ(list.toQStringList(),
              (QStringList{"[G]=12", "  A=1,12", "  B=1,12,", "  C=1,12,3,4,", "  D=1,5,6", "  E=1"}));
}

TEST_F(StyleSetFileTest, ACustomPointSpeltOtherwiseKeepsItsTextThroughASave)
{
    // "+12" and "012" read as the custom point like "-1" does; a save writes
    // them back as they came, so the next load holds the same text.
    const QByteArray bytes = "[G]=0\r\n  =,+12,\r\n  B=1,012,0\r\n  C=1,-1,0\r\n  D=1,12\r\n";
    ASSERT_TRUE(testsupport::writeFileBytes(file, bytes));
    TStyleStringList list;
    list.LoadFromFile(file);
    // Only the exact text "-1" is turned into 12 on loading. "+12" and "012" are held as they are,
    // although they parse to the same point style.
    const QStringList held{"[G]=0", "  =,+12,", "  B=1,012,0", "  C=1,12,0", "  D=1,12"};
    EXPECT_EQ(lines(list), held);
    // An empty name and an empty first value do not stop the line from being parsed: "+12" is
    // still read as the second value.
    EXPECT_EQ(ParseStyleLine(list.Strings(1), 1).PointStyle, kxpsCustom);
    list.SaveToFile(file);
    // "D" came with 12 and leaves with -1, as the list cannot tell it from "C" any more. The file
    // text changes here, but the next load gives the same held lines.
    EXPECT_EQ(testsupport::readFileBytes(file),
              QByteArray("[G]=0\r\n  =,+12,\r\n  B=1,012,0\r\n  C=1,-1,0\r\n  D=1,-1\r\n"));
    TStyleStringList again;
    again.LoadFromFile(file);
    EXPECT_EQ(lines(again), held);
}

// Three of the lines survive: a closed group header and two lines with two leading blanks.
// "[Open=3" lacks its closing bracket and "Name=1" its blanks. The bare LF line ends are accepted
// as well.
TEST_F(StyleSetFileTest, LoadDropsLinesOfOtherForms)
{
    ASSERT_TRUE(testsupport::writeFileBytes(file, "[Default]=0\n  Default=0,0,0,1,2,1\n; a comment\n\n"
                                                  "Name=1\n[Open=3\n  A=255,0,0,1,3,4,4,\n"));
    set.LoadStyleSets();
    EXPECT_EQ(lines(*set.SetList()), (QStringList{"[Default]=0", "  Default=0,0,0,1,2,1", "  A=255,0,0,1,3,4,4,"}));
}

TEST_F(StyleSetFileTest, MissingOrDamagedFileGivesTheDefaultSet)
{
    const QStringList defaults{"[Default]=0", "  Default=0,0,0,1,2,1"};
    struct Case {
        const char* name;
        QString styleFile;
        QByteArray content; // written when not null
    };
    // QByteArray() is null and leaves the file missing, while QByteArray("") is empty but not null
    // and creates a file of no bytes. The garbage needs an explicit length because its first byte
    // is zero, which would otherwise end the string. A lone group line is not enough for a set
    // either, so that case falls back too.
    const std::vector<Case> cases = {
        {"missing file", file, QByteArray()},
        {"no file name", QString(), QByteArray()},
        {"garbage", file, QByteArray("\x00\x01\xFF\xFE\x80garbage\r\n\x7F", 13)},
        {"comments only", file, QByteArray("; nothing here\r\nName=1\r\n")},
        {"empty file", file, QByteArray("")},
        {"one valid line", file, QByteArray("[Default]=0\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before must go, or the missing-file case would depend on the order
        // of the table.
        QFile::remove(file);
        if (!c.content.isNull()) {
            ASSERT_TRUE(testsupport::writeFileBytes(file, c.content));
        }
        set.setStyleFile(c.styleFile);
        // Old lines are put in first so that a load which leaves the list alone cannot pass for
        // one that sets the defaults.
        setLines(set, {"[Old]=3", "  Old=1,1,1,1,1,1"});
        // Falling back to the defaults counts as success, so the return value does not tell
        // whether a file was read.
        EXPECT_TRUE(set.LoadStyleSets());
        EXPECT_EQ(lines(*set.SetList()), defaults);
    }
}

// A missing file quietly gives the default set, but a path that exists and cannot be read as a
// file must raise, so that the two situations stay distinct for the caller.
TEST_F(StyleSetFileTest, UnreadableFileRaises)
{
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file should be
    EXPECT_THROW(set.LoadStyleSets(), Exception);
}

// ---------------------------------------------------------------------------
// Renumbering
// ---------------------------------------------------------------------------

TEST(StyleSetRenumberTest, NewIndexesLieAboveEveryIndexOfTheSet)
{
    const QString g = QStringLiteral("[Default]=0");
    const QString d = QStringLiteral("  Default=0,0,0,1,2,1");
    struct Case {
        const char* name;
        QStringList in;
        QStringList out;
    };
    // A replaced index is one more than the highest in the set, counting group numbers and the
    // default style: with 5 present, two zeros become 6 and 7, and after a group numbered 12 a
    // zero becomes 13. A missing or unreadable index becomes the line's position instead, so "
    // B=255" at position 3 is padded to "  B=255,,,,,3,". Nothing lies above 2147483647, the
    // largest int, so in that case the next line gets 2. Unfit lines are dropped before positions
    // count, which is how the default style after "junk" still ends up second.
    const std::vector<Case> cases = {
        {"index 0 is above the default style's", {g, d, "  A=255,0,0,1,3,0,4,"}, {g, d, "  A=255,0,0,1,3,2,4,"}},
        {"two zeros after 5",
         {g, d, "  X=1,0,0,1,4,5,4,", "  Y=2,0,0,1,4,0,4,", "  Z=3,0,0,1,4,0,4,"},
         {g, d, "  X=1,0,0,1,4,5,4,", "  Y=2,0,0,1,4,6,4,", "  Z=3,0,0,1,4,7,4,"}},
        {"missing values take the position", {g, d, "[G]=2", "  B=255"}, {g, d, "[G]=2", "  B=255,,,,,3,"}},
        {"group numbers count", {g, d, "[Walls]=12", "  A=1,0,0,1,4,0,4,"}, {g, d, "[Walls]=12", "  A=1,0,0,1,4,13,4,"}},
        {"the default style's index counts", {g, "  Default=0,0,0,1,2,20", "  A=1,0,0,1,4,0,4,AB"},
         {g, "  Default=0,0,0,1,2,20", "  A=1,0,0,1,4,21,4,AB"}},
        {"unique indexes stay",
         {g, d, "[Walls]=7", "  Exterior=255,2,0,2,3,8,4,", "  Marker=16711680,12,0,1,1,9,4,AB"},
         {g, d, "[Walls]=7", "  Exterior=255,2,0,2,3,8,4,", "  Marker=16711680,12,0,1,1,9,4,AB"}},
        {"no counter overflow", {g, d, "  A=1,0,0,1,4,2147483647,4,", "  B=1,0,0,1,4,0,4,"},
         {g, d, "  A=1,0,0,1,4,2147483647,4,", "  B=1,0,0,1,4,2,4,"}},
        {"the first two lines are never renumbered", {"[Default]=0", "  Default=0,0,0,1,2,0"},
         {"[Default]=0", "  Default=0,0,0,1,2,0"}},
        {"six values gain the comma after the index", {g, d, "  A=1,0,0,1,4,5"}, {g, d, "  A=1,0,0,1,4,5,"}},
        {"an index is rewritten as a number", {g, d, "  A=1,0,0,1,4,007,4,", "  B=1,0,0,1,4,+8,4,"},
         {g, d, "  A=1,0,0,1,4,7,4,", "  B=1,0,0,1,4,8,4,"}},
        {"an index that is no number takes the position", {g, d, "  A=1,0,0,1,4,x,4,"}, {g, d, "  A=1,0,0,1,4,2,4,"}},
        {"lines that are neither styles nor groups leave",
         {g, "junk", d, "", " One space=1", "  A=1,0,0,1,4,5,4,", "[G]=3"},
         {g, d, "  A=1,0,0,1,4,5,4,", "[G]=3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::StringList list = platform::StringList::fromQStringList(c.in);
        NormalizeStyleSet(list);
        EXPECT_EQ(list.toQStringList(), c.out);
        // Normal already: nothing is written again.
        const auto revision = list.Revision();
        // The revision is compared as well as the text, because equal text alone would not show
        // that the lines were left untouched.
        NormalizeStyleSet(list);
        EXPECT_EQ(list.toQStringList(), c.out);
        EXPECT_EQ(list.Revision(), revision);
    }
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

TEST(StyleSetLookupTest, StyleIndexSelectsByIndexValue)
{
    TQMRAdvStyleSet set;
    // Index values and positions differ on purpose: "Exterior" is at position 3 with index 8, and
    // "Marker" at position 4 with index 9. "Short" at position 5 has no index of its own.
    setLines(set, {"[Default]=0", "  Default=0,0,0,1,2,1", "[Walls]=7", "  Exterior=255,2,1,2,3,8,4,",
                   "  Marker=16711680,12,0,1,1,9,4,AB", "  Short=5"});

    set.setStyleIndex(8);
    // The name keeps its two leading blanks, and a group's name its brackets, so callers can tell
    // a style from a group by it.
    EXPECT_EQ(set.StyleName(), QStringLiteral("  Exterior"));
    EXPECT_EQ(set.LineColor(), 255);
    EXPECT_EQ(set.PointStyle(), kxpsBox);
    EXPECT_EQ(set.LineStyle(), platform::psDash);
    EXPECT_EQ(set.LineWidth(), 2);
    EXPECT_EQ(set.FillStyle(), 3);
    EXPECT_EQ(set.StyleIndex(), 8);
    EXPECT_EQ(set.PointText(), QString());

    set.setStyleIndex(9);
    EXPECT_EQ(set.PointStyle(), kxpsCustom);
    EXPECT_EQ(set.PointText(), QStringLiteral("AB"));

    // A line without a sixth value is found by its position, with defaults.
    set.setStyleIndex(5);
    EXPECT_EQ(set.StyleName(), QStringLiteral("  Short"));
    EXPECT_EQ(set.LineColor(), 5);
    EXPECT_EQ(set.LineWidth(), 1);
    EXPECT_EQ(set.FillStyle(), 4);
    EXPECT_EQ(set.StyleIndex(), 5);

    // A group's number selects the group line.
    set.setStyleIndex(7);
    EXPECT_EQ(set.StyleName(), QStringLiteral("[Walls]"));
    // A group line has a single value, so its number is also what is read as the line colour.
    EXPECT_EQ(set.LineColor(), 7);

    // An unknown index selects the default style; a negative one nothing.
    set.setStyleIndex(42);
    EXPECT_EQ(set.StyleName(), QStringLiteral("  Default"));
    // The index read back is that of the style really selected, 1, and not the 42 asked for.
    EXPECT_EQ(set.StyleIndex(), 1);
    EXPECT_EQ(set.FillStyle(), 2);
    set.setStyleIndex(-1);
    EXPECT_EQ(set.StyleName(), QStringLiteral("  Default"));

    // This lookup takes the index as an argument, so it gives the text of style 9 while the
    // default style is the current one.
    EXPECT_EQ(set.GetPointText(9), QStringLiteral("AB"));
    EXPECT_EQ(set.GetPointText(8), QString());
    EXPECT_EQ(set.GetPointText(7), QString()); // a group
    EXPECT_EQ(set.GetPointText(42), QString());
    EXPECT_EQ(set.MaxIndex(), 9);
    set.SetList()->Clear();
    // An empty list gives 0 rather than an error.
    EXPECT_EQ(set.MaxIndex(), 0);
}

// The parsed lines behind the lookup follow every change of the list, made
// through SetList() as the editor makes them: rewritten, inserted and removed
// lines (positions move, and so do the indexes of lines found by position).
TEST(StyleSetLookupTest, LookupsFollowEditsOfTheListAsAScanFindsThem)
{
    // Random edits are compared with a plain scan of the list after every step. A lookup that kept
    // positions or parsed values from before an edit would soon disagree with the scan.
    TQMRAdvStyleSet set;
    setLines(set, {"[Default]=0", "  Default=0,0,0,1,2,1", "  A=1,0,0,1,1,5", "  B=2"});
    // The seed is fixed and the generator's sequence is laid down by the standard, so a failure at
    // a given step can be repeated. The argument of pick must be above zero because it is used as
    // a divisor.
    std::mt19937 random(18);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    TStyleStringList& list = *set.SetList();
    for (int step = 0; step < 300; ++step) {
        // About a third of the lines carry no index and are found by position. The others get one
        // from 0 to 7, so duplicates are common, while 8 and 9 can be reached by position only.
        // The step number in the name keeps the names apart.
        const QString line = pick(3) == 0 ? QStringLiteral("  P%1=%1").arg(step)
                                          : QStringLiteral("  S%1=%1,0,0,1,1,%2").arg(step).arg(pick(8));
        const int n = list.Count();
        switch (n <= 2 ? 0 : pick(3)) {
        case 0:
            // Gives positions 2 to n, so a line may also be added at the end. Replacing and
            // deleting stop at n - 1, the last existing line.
            list.Insert(2 + pick(n - 1), line);
            break;
        case 1:
            list.setStrings(2 + pick(n - 2), line);
            break;
        default:
            list.Delete(2 + pick(n - 2));
            break;
        }
        for (int wanted = 0; wanted < 10; ++wanted) {
            int first = -1;
            for (int i = 0; i < list.Count() && first < 0; ++i)
                if (StyleLineIndex(list.Strings(i), i) == wanted)
                    first = i;
            set.setStyleIndex(wanted);
            ASSERT_EQ(set.StyleName(), StyleLineName(list.Strings(first >= 0 ? first : 1)))
                << "step " << step << " index " << wanted;
            // The colour is checked besides the name, as the parsed values could be stale even
            // when the right line was found.
            ASSERT_EQ(set.LineColor(), ParseStyleLine(list.Strings(first >= 0 ? first : 1), first >= 0 ? first : 1).LineColor);
        }
    }
}

TEST(StyleSetLookupTest, OutOfRangeOrdinalsReadAsDefaults)
{
    // Each value fails in its own way: "abc", "x" and "y" are no numbers, 300 and -4 lie outside
    // their ranges, and the width is empty. Each takes its own default without disturbing its
    // neighbours, the index takes the position 6 passed in, and the text at the end is still read.
    const TStyleValues v = ParseStyleLine(QStringLiteral("  X=abc,300,-4,,x,y,4,ABC"), 6);
    EXPECT_EQ(v.LineColor, 0);
    EXPECT_EQ(v.PointStyle, kxpsCross);
    EXPECT_EQ(v.LineStyle, platform::psSolid);
    EXPECT_EQ(v.LineWidth, 1);
    EXPECT_EQ(v.FillStyle, 4);
    EXPECT_EQ(v.StyleIndex, 6);
    EXPECT_EQ(v.PointText, QStringLiteral("ABC"));
}

// ---------------------------------------------------------------------------
// Saving safely
// ---------------------------------------------------------------------------

// Fails after the given step of a save.
class FailingStyleList : public TStyleStringList {
public:
    explicit FailingStyleList(TSaveStep step) : failAt(step) {}
    TSaveStep failAt;

protected:
    // A save calls this after each finished step, so throwing here stops it at exactly that point,
    // with all earlier steps done and none of the later ones.
    void SaveStepDone(TSaveStep Step) override
    {
        if (Step == failAt)
            throw Exception(QStringLiteral("injected"));
    }
};

TEST_F(StyleSetFileTest, SaveReplacesTheOldBackupByThePreviousFile)
{
    ASSERT_TRUE(testsupport::writeFileBytes(file, kWindowsSet));
    ASSERT_TRUE(testsupport::writeFileBytes(backup, "[Old]=0\r\n  Old=0,0,0,1,2,1\r\n"));
    set.LoadStyleSets();
    set.SetList()->Add(QStringLiteral("  New=1,0,0,1,4,10,4,"));
    set.SaveStyleSets();
    // The backup holds the file as it was before this save, without the new line. What the older
    // backup held is gone, as only one generation is kept.
    EXPECT_EQ(testsupport::readFileBytes(backup), kWindowsSet);
    EXPECT_EQ(testsupport::readFileBytes(file), kWindowsSet + "  New=1,0,0,1,4,10,4,\r\n");
    EXPECT_EQ(folderFiles(dir.path()), (QStringList{"StyleSets.ini", "StyleSets.~ini"}));
}

// A set the estimators share through a group stays theirs after one of
// them saves it: the file and its backup keep the group and permissions.
TEST_F(StyleSetFileTest, ASharedSetKeepsItsGroupAndPermissionsThroughASave)
{
    const gid_t other = testsupport::otherFileGroup();
    // Without a second group there is nothing to change the file to, and the check could not fail,
    // so the test is skipped.
    if (other == 0)
        GTEST_SKIP() << "this user belongs to no second group";
    ASSERT_TRUE(testsupport::writeFileBytes(file, kWindowsSet));
    // A user id of -1 leaves the owner as it is. An ordinary user may change the group of an own
    // file to another group he belongs to, so no special rights are needed.
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), static_cast<uid_t>(-1), other), 0);
    // Set explicitly because the mode of a newly created file depends on the umask of whoever runs
    // the test.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0664), 0);
    set.LoadStyleSets();
    set.SaveStyleSets();
    // A newly created file takes its group and mode from the process and the folder, so a save
    // that goes through temporaries must carry both over from the old file, for the backup too.
    for (const QString& f : {file, backup}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0) << f.toStdString();
        EXPECT_EQ(st.st_gid, other) << f.toStdString();
        // The mask removes the file type bits, which st_mode holds together with the permissions.
        EXPECT_EQ(st.st_mode & 07777, 0664u) << f.toStdString();
    }
}

TEST_F(StyleSetFileTest, SaveRemovesTheTemporariesAKilledSaveLeft)
{
    ASSERT_TRUE(testsupport::writeFileBytes(file, kWindowsSet));
    // What a save killed after writing its temporaries leaves, and files that
    // only look alike and must stay.
    for (const char* name : {"StyleSets.0badf00d.tmp", "StyleSets.12345678.tmp", "Other.0badf00d.tmp",
                             "StyleSets.0badf00d.tmp.keep", "StyleSets.xyz.tmp"})
        ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath(QString::fromLatin1(name)), "x"));
    // Only names made of the style file's base name, eight hex digits and ".tmp" are cleared away.
    // "Other" has a different base, "xyz" is no such number, and ".keep" follows the ending, so
    // these three must still be there after the save.
    set.LoadStyleSets();
    set.SetList()->Add(QStringLiteral("  New=1,0,0,1,4,10,4,"));
    set.SaveStyleSets();
    EXPECT_EQ(testsupport::readFileBytes(file), kWindowsSet + "  New=1,0,0,1,4,10,4,\r\n");
    EXPECT_EQ(folderFiles(dir.path()), (QStringList{"Other.0badf00d.tmp", "StyleSets.0badf00d.tmp.keep",
                                                    "StyleSets.ini", "StyleSets.xyz.tmp", "StyleSets.~ini"}));
}

TEST_F(StyleSetFileTest, FailureBetweenStepsKeepsThePreviousFile)
{
    const QByteArray oldBackup = "[Old]=0\r\n  Old=0,0,0,1,2,1\r\n";
    for (const auto step : {TStyleStringList::TSaveStep::TempWritten, TStyleStringList::TSaveStep::BackupMade}) {
        SCOPED_TRACE(static_cast<int>(step));
        ASSERT_TRUE(testsupport::writeFileBytes(file, kWindowsSet));
        ASSERT_TRUE(testsupport::writeFileBytes(backup, oldBackup));
        FailingStyleList list(step);
        list.LoadFromFile(file);
        list.Add(QStringLiteral("  New=1,12,0,1,4,10,4,X"));
        EXPECT_THROW(list.SaveToFile(file), Exception);
        EXPECT_EQ(testsupport::readFileBytes(file), kWindowsSet);
        // After the first step the backup has not been touched yet. After the second it already
        // equals the current file, which is still in place, so at either point a complete set can
        // be read from disk.
        EXPECT_EQ(testsupport::readFileBytes(backup),
                  step == TStyleStringList::TSaveStep::TempWritten ? oldBackup : kWindowsSet);
        // The exception must not leave temporaries behind, whichever step it came from.
        EXPECT_EQ(folderFiles(dir.path()), (QStringList{"StyleSets.ini", "StyleSets.~ini"}));
        EXPECT_EQ(list.Strings(5), QStringLiteral("  New=1,12,0,1,4,10,4,X")); // 12 kept in memory
        EXPECT_EQ(list.Strings(4), QStringLiteral("  Marker=16711680,12,0,1,1,9,4,AB"));
    }
}

TEST_F(StyleSetFileTest, BackupThatCannotBeWrittenStopsTheSave)
{
    ASSERT_TRUE(testsupport::writeFileBytes(file, kWindowsSet));
    ASSERT_TRUE(QDir().mkpath(backup)); // a folder in the backup's place
    set.LoadStyleSets();
    set.SetList()->Add(QStringLiteral("  New=1,0,0,1,4,10,4,"));

    MessageLog log;
    set.OnMessage = log.Handler();
    // With a handler set the failure is reported and not raised, so this call returns normally and
    // the outcome shows only in the log.
    set.SaveStyleSets();
    ASSERT_EQ(log.Messages.size(), 1u);
    EXPECT_EQ(log.Messages[0].Caption, QStringLiteral("Save Style Sets"));
    EXPECT_EQ(log.Messages[0].Type, mtError);
    // The text after "Error" comes from the system and may vary, so only the part before it is
    // compared.
    EXPECT_TRUE(log.Messages[0].Text.startsWith(QStringLiteral("Unable to create backup file - ") + backup +
                                                 QStringLiteral(" - Error ")))
        << log.Messages[0].Text.toStdString();
    EXPECT_EQ(testsupport::readFileBytes(file), kWindowsSet);
    // Only files are listed, so the folder standing in the backup's place does not appear.
    EXPECT_EQ(folderFiles(dir.path()), QStringList{"StyleSets.ini"});

    set.OnMessage = nullptr; // without a handler the error is raised
    EXPECT_THROW(set.SaveStyleSets(), Exception);
}

TEST_F(StyleSetFileTest, SaveWithoutFileNameOrPermissionWritesNothing)
{
    MessageLog log;
    set.OnMessage = log.Handler();
    set.setStyleFile(QString());
    set.LoadStyleSets();
    // The default set is held in memory, but there is no name to save it under. The save reports
    // this, writes nothing and keeps the two lines.
    set.SaveStyleSets();
    ASSERT_EQ(log.Messages.size(), 1u);
    EXPECT_EQ(log.Messages[0].Caption, QStringLiteral("Save Style Sets"));
    EXPECT_TRUE(folderFiles(dir.path()).isEmpty());
    EXPECT_EQ(set.SetList()->Count(), 2);

    // A shared set without write permission tells the user and returns to the file.
    ASSERT_TRUE(testsupport::writeFileBytes(file, kWindowsSet));
    set.setStyleFile(file);
    set.setShareStyles(true);
    set.setAllowWriting(false);
    set.LoadStyleSets();
    set.SetList()->Add(QStringLiteral("  New=1,0,0,1,4,10,4,"));
    set.SaveStyleSets();
    ASSERT_EQ(log.Messages.size(), 2u);
    EXPECT_EQ(log.Messages[1].Caption, QStringLiteral("Save Style Sets"));
    EXPECT_EQ(testsupport::readFileBytes(file), kWindowsSet);
    // Five lines and not six: the refused save read the file again and so discarded the added
    // line.
    EXPECT_EQ(set.SetList()->Count(), 5);
    EXPECT_EQ(folderFiles(dir.path()), QStringList{"StyleSets.ini"});

    set.setAllowWriting(true); // allowed: saved
    // The line has to be added again, because the refused save dropped it from the list.
    set.SetList()->Add(QStringLiteral("  New=1,0,0,1,4,10,4,"));
    set.SaveStyleSets();
    EXPECT_EQ(testsupport::readFileBytes(file), kWindowsSet + "  New=1,0,0,1,4,10,4,\r\n");
}

// ---------------------------------------------------------------------------
// Backup and restore
// ---------------------------------------------------------------------------

TEST_F(StyleSetFileTest, BackupAndRestore)
{
    const QString saved = StyleSetsBackupFile();
    EXPECT_TRUE(saved.endsWith(QStringLiteral("/Quorvane/Planquill XL/StyleSets.ini")));
    // This backup lies outside the test's temporary folder, so one left by an earlier run would
    // spoil the check for a missing backup. The folder is removed again at the end.
    QDir(QFileInfo(saved).absolutePath()).removeRecursively();

    MessageLog log;
    set.OnMessage = log.Handler();

    // No backup yet.
    set.Restore(nullptr);
    ASSERT_EQ(log.Messages.size(), 1u);
    EXPECT_EQ(log.Messages[0].Caption, QStringLiteral("Restore Styles"));
    EXPECT_EQ(log.Messages[0].Text, QStringLiteral("Backup file ") + saved + QStringLiteral(" does not exist."));
    EXPECT_EQ(log.Messages[0].Type, mtInformation);

    ASSERT_TRUE(testsupport::writeFileBytes(file, kWindowsSet));
    set.LoadStyleSets();
    set.Backup(nullptr);
    ASSERT_EQ(log.Messages.size(), 2u);
    EXPECT_EQ(log.Messages[1].Caption, QStringLiteral("Backup Style Sets"));
    EXPECT_EQ(log.Messages[1].Text, QStringLiteral("Styles are backed up in ") + saved + u'.');
    EXPECT_EQ(testsupport::readFileBytes(saved), kWindowsSet);

    // The live set changes and is saved; restoring brings the backup back.
    set.SetList()->Add(QStringLiteral("  New=1,0,0,1,4,10,4,"));
    set.SaveStyleSets();
    // The edited file is remembered because restoring is itself a save: it must end up as the
    // style file's backup, so that a restore can be undone.
    const QByteArray edited = testsupport::readFileBytes(file);
    set.Restore(nullptr);
    ASSERT_EQ(log.Messages.size(), 3u);
    EXPECT_EQ(log.Messages[2].Text, QStringLiteral("Styles have been restored from ") + saved + u'.');
    EXPECT_EQ(testsupport::readFileBytes(file), kWindowsSet);
    EXPECT_EQ(testsupport::readFileBytes(backup), edited);
    // Restoring also refreshes the list in memory: the sixth line, added after the backup, is
    // gone.
    EXPECT_EQ(set.SetList()->Count(), 5);
    EXPECT_EQ(set.SetList()->Strings(4), QStringLiteral("  Marker=16711680,12,0,1,1,9,4,AB"));

    // A bad backup is refused and changes nothing.
    ASSERT_TRUE(testsupport::writeFileBytes(saved, "not a style set\r\n"));
    // This line is never saved. Its survival, six lines instead of five, shows that the backup is
    // checked before the list is replaced.
    set.SetList()->Add(QStringLiteral("  Kept=1,0,0,1,4,11,4,"));
    set.Restore(nullptr);
    ASSERT_EQ(log.Messages.size(), 4u);
    EXPECT_EQ(log.Messages[3].Type, mtError);
    EXPECT_EQ(log.Messages[3].Caption, QStringLiteral("Restore Styles"));
    EXPECT_EQ(testsupport::readFileBytes(file), kWindowsSet);
    EXPECT_EQ(set.SetList()->Count(), 6);
    QDir(QFileInfo(saved).absolutePath()).removeRecursively();
}

// ---------------------------------------------------------------------------
// Menus and lists
// ---------------------------------------------------------------------------

QStringList captions(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The default group comes last and the index values differ from the positions, so a menu or
// default taken from the wrong one of the two shows up in the checks.
const QStringList kMenuSet{"[Walls]=7",           "  Exterior=255,2,0,2,3,8,4,", "[Doors]=3",
                           "  Single=1,0,0,1,4,4,4,", "  Double=2,12,0,1,4,5,4,DD", "[Default]=9",
                           "  Default=65280,1,2,3,6,10,4,"};

TEST(StyleSetMenuTest, GroupsBecomeSubmenusExceptTheFirstAndDefault)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Old"));
    int closed = 0;
    QAction* close = menu.addAction(QStringLiteral("Close"));
    close->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    QObject::connect(close, &QAction::triggered, [&closed] { ++closed; });
    // The action belongs to the test and not to the menu, so rebuilding the menu may take it out
    // and put it back but must not delete it.
    QAction change(QStringLiteral("Change Styles..."));

    TQMRAdvStyleSet set;
    set.setChangeStylesAction(&change);
    setLines(set, kMenuSet);
    int clickedIndex = -1;
    QObject* clickedSender = nullptr;
    set.OnStyleMenuClick = [&](int StyleIndex, QObject* Sender) {
        clickedIndex = StyleIndex;
        clickedSender = Sender;
    };

    for (int round = 0; round < 2; ++round) { // a rebuild gives the same menu
        SCOPED_TRACE(round);
        set.CreateMenu(&menu);
        // "Walls" is missing as a caption because the first group's styles go straight into the
        // top level, and so does the default style. "Old" is gone, while "Close" has been kept
        // behind a separator.
        EXPECT_EQ(captions(&menu),
                  (QStringList{"Exterior", "Doors", "Default", "-", "Change Styles...", "-", "Close"}));
        // Fetched again in each round, since pointers to entries from before a rebuild may no
        // longer be valid.
        const QList<QAction*> top = menu.actions();
        // A style entry carries its index value, 8, and a submenu entry its group's number, 3.
        // This is how a click is traced back to a line.
        EXPECT_EQ(top[0]->data().toInt(), 8);
        EXPECT_EQ(top[1]->data().toInt(), 3);
        ASSERT_NE(top[1]->menu(), nullptr);
        EXPECT_EQ(captions(top[1]->menu()), (QStringList{"Single", "Double"}));
        EXPECT_EQ(top[4], &change);
        EXPECT_EQ(top[6]->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    }
    // The default style is the seventh line, so its position is 6, while its own index value is
    // 10. The two must not be mixed up: StyleIndex() below gives 10.
    EXPECT_EQ(set.DefaultStyleIndex(), 6); // the position of the top-level "Default"
    EXPECT_EQ(set.DefaultLineColor(), 65280);
    EXPECT_EQ(set.DefaultPointStyle(), kxpsX);
    EXPECT_EQ(set.DefaultLineStyle(), platform::psDot);
    EXPECT_EQ(set.DefaultLineWidth(), 3);
    EXPECT_EQ(set.DefaultFillStyle(), 6);
    EXPECT_EQ(set.StyleName(), QStringLiteral("  Default")); // current: the default style
    EXPECT_EQ(set.StyleIndex(), 10);

    QAction* dbl = menu.actions()[1]->menu()->actions()[1];
    // A click first of all has to make the style current, and it hands the handler both the index
    // and the entry clicked.
    dbl->trigger();
    EXPECT_EQ(clickedIndex, 5);
    EXPECT_EQ(clickedSender, dbl);
    EXPECT_EQ(set.StyleIndex(), 5);
    EXPECT_EQ(set.PointText(), QStringLiteral("DD"));
    // The old entry still triggers its own slot, so the rebuild kept the action itself and not
    // just a copy of its caption.
    menu.actions()[6]->trigger();
    EXPECT_EQ(closed, 1);
}

TEST(StyleSetListTest, ListsCarryNamesAndIndexes)
{
    TQMRAdvStyleSet set;
    setLines(set, {"[Default]=0", "  Default=0,0,0,1,2,1", "[Walls]=x", "  Exterior=255,2,0,2,3,8,4,", "  Short=5"});

    platform::StringList list;
    set.CreateList(list);
    // Unlike StyleName(), these lists show names without brackets and leading blanks, so the group
    // and the style called "Default" look the same here.
    EXPECT_EQ(list.toQStringList(), (QStringList{"Default", "Default", "Walls", "Exterior", "Short"}));
    std::vector<int> indexes;
    for (int i = 0; i < list.Count(); ++i)
        indexes.push_back(dynamic_cast<TStyleIndexObject*>(list.Objects(i))->Value);
    // "[Walls]=x" has no readable number and takes its position 2, and "Short" has no sixth value
    // and takes 4. "Exterior" keeps its own 8.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 8, 4}));

    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));
    set.CreateListEx(&combo);
    ASSERT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.itemText(2), QStringLiteral("Walls"));
    // In the combo box a group entry has no data, which tells it apart from a style, whose data is
    // its index.
    EXPECT_FALSE(combo.itemData(2).isValid());
    EXPECT_EQ(combo.itemText(3), QStringLiteral("Exterior"));
    EXPECT_EQ(combo.itemData(3).toInt(), 8);
}

TEST(StyleSetListTest, TreeHoldsGroupsAndStylesUnderTheRoot)
{
    TQMRAdvStyleSet set;
    setLines(set, {"  Loose=1,0,0,1,4,3,4,", "[Default]=0", "  Default=0,0,0,1,2,1", "[Walls]=7",
                   "  Marker=16711680,12,1,2,5,9,4,AB"});
    QComboBox combo;
    set.CreateListTree(&combo);
    set.CreateListTree(&combo); // again: a fresh model replaces the old one
    // The combo box must have been given a tree as its popup view, or the groups could not be
    // shown as branches.
    auto* view = qobject_cast<QTreeView*>(combo.view());
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<QStandardItemModel*>(combo.model());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 1);
    // Model items are not QObjects, so a dynamic_cast is needed here where the view and the model
    // can use qobject_cast.
    auto* root = dynamic_cast<TStyleNode*>(model->item(0));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), QStringLiteral("Style Sets"));
    EXPECT_TRUE(root->IsGroup());
    // A style that comes before any group line hangs directly under the root, next to the groups.
    ASSERT_EQ(root->rowCount(), 3); // Loose (no group yet), Default, Walls
    EXPECT_EQ(root->child(0)->text(), QStringLiteral("Loose"));
    auto* walls = dynamic_cast<TStyleNode*>(root->child(2));
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->text(), QStringLiteral("Walls"));
    EXPECT_EQ(walls->StyleIndex(), 7);
    ASSERT_EQ(walls->rowCount(), 1);
    auto* marker = dynamic_cast<TStyleNode*>(walls->child(0));
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->IsGroup());
    EXPECT_EQ(marker->LineColor(), 16711680);
    EXPECT_EQ(marker->PointStyle(), kxpsCustom);
    EXPECT_EQ(marker->LineStyle(), platform::psDash);
    EXPECT_EQ(marker->LineWidth(), 2);
    EXPECT_EQ(marker->FillStyle(), 5);
    EXPECT_EQ(marker->StyleIndex(), 9);
    EXPECT_EQ(marker->PointText(), QStringLiteral("AB"));
    EXPECT_TRUE(view->isExpanded(model->indexFromItem(walls)));
}

} // namespace

namespace {

// The style data stand alone: a bare set loads, looks up and reports its
// messages (with no sender) without the dialog component.
TEST(StyleSetModel, ABareSetLoadsLooksUpAndReports)
{
    QTemporaryDir dir;
    TQMRStyleSet set;
    set.setStyleFile(dir.filePath(QStringLiteral("StyleSets.ini")));
    EXPECT_TRUE(set.LoadStyleSets()); // no file yet: the default set
    ASSERT_EQ(set.SetList()->Count(), 2);
    set.setStyleIndex(1);
    EXPECT_EQ(set.StyleName(), QStringLiteral("  Default"));
    EXPECT_EQ(set.LineWidth(), 1);

    TObject dummy;
    // Starts out pointing at a real object, so that null afterwards proves the handler was called
    // and was given no sender.
    TObject* sender = &dummy;
    QString text;
    set.OnMessage = [&](const QString&, const QString& AMessage, TMsgDlgType, TMsgDlgButtons, int, TMsgDlgBtn,
                        int&, TObject* Sender) {
        sender = Sender;
        text = AMessage;
    };
    // Clearing the name is the simplest way to make a save fail with a message, and it needs no
    // file in the folder.
    set.setStyleFile(QString());
    set.SaveStyleSets();
    EXPECT_EQ(sender, nullptr);
    EXPECT_TRUE(text.startsWith(QStringLiteral("No style file is set."))) << text.toStdString();
}

} // namespace
