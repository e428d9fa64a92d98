/*
 * Checks the text helpers that take delimited records, drawing-list lines, XML-like replies and
 * layer flags apart and put numbers and page names into text. Most tests walk a table of cases and
 * stream the failing input into the message, so a new rule usually means a new row. The popping
 * helpers change the QString passed to them, so each check looks at both the returned piece and
 * what is left behind. ParseDrawingKey is tested by table, against a slow second implementation on
 * generated lines, and on very large input. The tests share no state and can run in any order.
 */
#include "foundation/qmr_strings.h"

#include "common/test_support.h"
#include "foundation/qmr_base_const.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using platform::FormatSettings;

namespace {

// Decodes as UTF-8, which the non-ASCII element value in the XML test depends on. Input ends at
// the first zero byte, as with any C string.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Pops every field of `text` with `pop` until the text is empty, then pops
// twice more to show that an exhausted text yields empty fields.
QStringList PopAll(QString text, const std::function<QString(QString&)>& pop)
{
    QStringList fields;
    // The guard ends the loop if a pop routine fails to shorten the text. The leftover then fails
    // the emptiness check below instead of hanging the run.
    for (int guard = 0; !text.isEmpty() && guard < 100; ++guard)
        fields << pop(text);
    fields << pop(text) << pop(text);
    EXPECT_TRUE(text.isEmpty());
    return fields;
}

} // namespace

// ---------------------------------------------------------------------------
// Token popping
// ---------------------------------------------------------------------------

TEST(QMRStrings, PopRoutinesSplitAtTheirDelimiter)
{
    // std::function lets one table hold the different pop routines, and the routine's name is kept
    // beside it because a function cannot print itself in a failure message.
    struct Case {
        const char* routine;
        std::function<QString(QString&)> pop;
        const char* text;
        QStringList fields; // then two empty fields
    };
    // Adjacent delimiters give an empty field between them: "a,b,,c" pops as a, b, an empty field
    // and c. Each routine splits at its own character alone, so PopTab keeps the space in "b c"
    // and PopBar keeps the comma in "y,z".
    const Case cases[] = {
        {"PopComma", PopComma, "a,b,,c", {"a", "b", "", "c"}},
        // A final empty field is the first of the empty fields that follow.
        {"PopComma", PopComma, "1,2.5,", {"1", "2.5"}},
        {"PopComma", PopComma, ",x", {"", "x"}},
        {"PopComma", PopComma, "no delimiter", {"no delimiter"}},
        {"PopComma", PopComma, "", {}},
        {"PopEquals", PopEquals, "Name=Value=More", {"Name", "Value", "More"}},
        {"PopTab", PopTab, "a\tb c\t", {"a", "b c"}},
        {"PopBar", PopBar, "x|y,z||w", {"x", "y,z", "", "w"}},
        {"PopDot", PopDot, "a.b.pdf", {"a", "b", "pdf"}},
    };
    for (const Case& c : cases) {
        QStringList expected = c.fields;
        // These match the two extra pops PopAll makes on the exhausted text, so the table rows
        // list just the fields popped before that.
        expected << "" << "";
        EXPECT_EQ(PopAll(S(c.text), c.pop), expected) << c.routine << " on \"" << c.text << "\"";
    }
}

TEST(QMRStrings, PopTokenLeavesTheRest)
{
    QString text = S("12,Sheet1!A1,3.5");
    EXPECT_EQ(PopToken(text, S(",")), S("12"));
    EXPECT_EQ(text, S("Sheet1!A1,3.5"));
    // A delimiter of several characters is removed whole.
    text = S("a::b");
    EXPECT_EQ(PopToken(text, S("::")), S("a"));
    EXPECT_EQ(text, S("b"));
    // An empty delimiter is never found.
    text = S("abc");
    // QString::indexOf finds an empty string at position 0, so a plain search would return an
    // empty field and leave the text unchanged. Taking the whole text instead lets a popping loop
    // end.
    EXPECT_EQ(PopToken(text, QString()), S("abc"));
    EXPECT_TRUE(text.isEmpty());
}

// The piece before the last delimiter is returned and the piece after it stays in the variable.
// Without a delimiter the whole text is returned and the variable becomes empty, so "abc" and
// "abc," give the same pair.
TEST(QMRStrings, PopLastTokenSplitsAtTheLastDelimiter)
{
    struct Case {
        const char* text;
        const char* result;
        const char* rest;
    };
    const Case cases[] = {
        {"a,b,c", "a,b", "c"},
        {"a,b,", "a,b", ""},
        {",c", "", "c"},
        {"abc", "abc", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Both variants must agree on every row. The braced list also needs them to have the same
        // signature, or the loop will not compile.
        for (auto pop : {PopLastComma, PopLastCommaW}) {
            QString text = S(c.text);
            EXPECT_EQ(pop(text), S(c.result)) << c.text;
            EXPECT_EQ(text, S(c.rest)) << c.text;
        }
    }
    QString text = S("a|b|c");
    EXPECT_EQ(PopLastToken(text, S("|")), S("a|b"));
    EXPECT_EQ(text, S("c"));
    text = S("a|b|c");
    EXPECT_EQ(PopLastTokenW(text, S("|")), S("a|b"));
    EXPECT_EQ(text, S("c"));
}

TEST(QMRStrings, PopLastTokenKeepsAtMost999Characters)
{
    const QString tail999(999, u'x');
    for (auto pop : {PopLastComma, PopLastCommaW}) {
        QString text = S("head,") + tail999;
        EXPECT_EQ(pop(text), S("head"));
        EXPECT_EQ(text, tail999);

        // 1001 characters now follow the comma. The first 999 stay and the final "yz" is dropped,
        // while the returned "head" is unaffected by the limit.
        text = S("head,") + tail999 + S("yz");
        EXPECT_EQ(pop(text), S("head"));
        EXPECT_EQ(text.size(), 999);
        EXPECT_EQ(text, tail999);
    }
}

// ---------------------------------------------------------------------------
// Drawing-list key
// ---------------------------------------------------------------------------

TEST(QMRStrings, ParseDrawingKey)
{
    // A line reads name, page, path index, then "=" and the rest. The two numbers are taken from
    // the right, so commas inside the name survive. With one number, as in "a,5=v", it is the path
    // index and the page takes its default of 0; a missing or unreadable path index becomes -1.
    struct Case {
        const char* line;
        const char* name;
        int page;
        int pathIndex;
        const char* rest;
    };
    const Case cases[] = {
        {"Plan, rev 2.pdf,3,1=x,y", "Plan, rev 2.pdf", 3, 1, "x,y"},
        {"plan.pdf=x", "plan.pdf", 0, -1, "x"},
        {"plan.pdf,0,-1=1,200,200", "plan.pdf", 0, -1, "1,200,200"},
        {"plan.tif,2,5=", "plan.tif", 2, 5, ""},
        {"plan.tif,2,5", "plan.tif", 2, 5, ""},
        {"", "", 0, -1, ""},
        {"a,5=v", "a", 0, 5, "v"},
        {"a,x,y=v", "a", 0, -1, "v"},
        // Values may hold "=" of their own.
        {"plan.pdf,3,1=1,1:50=x,2", "plan.pdf", 3, 1, "1,1:50=x,2"},
        // A file name with "=": the split is at the "=" that ends the key.
        {"A=B.pdf,3,1=x,y", "A=B.pdf", 3, 1, "x,y"},
        {"rev=2, plan=final.pdf,0,-1=7", "rev=2, plan=final.pdf", 0, -1, "7"},
        {"a=b,c=d.pdf,12,0=1,2=3", "a=b,c=d.pdf", 12, 0, "1,2=3"},
        // No complete key anywhere: the first "=" as always.
        {"a=b.pdf=x", "a", 0, -1, "b.pdf=x"},
    };
    for (const Case& c : cases) {
        // The old values differ from every expected result, so an output that ParseDrawingKey
        // leaves unwritten shows up as a mismatch, also for the empty line.
        QString name = S("old"), rest = S("old");
        int page = 99, pathIndex = 99;
        ParseDrawingKey(S(c.line), name, rest, page, pathIndex);
        EXPECT_EQ(name, S(c.name)) << c.line;
        EXPECT_EQ(page, c.page) << c.line;
        EXPECT_EQ(pathIndex, c.pathIndex) << c.line;
        EXPECT_EQ(rest, S(c.rest)) << c.line;
    }
}

// The split as first written: the first "=" whose key, copied out of the
// line, ends in two integer fields. Quadratic, so only for small lines.
void ReferenceDrawingKeySplit(const QString& line, QString& name, QString& rest, int& page, int& pathIndex)
{
    // A digit run outside the int range does not count as an integer here, so the "=" after it
    // does not end a complete key.
    const auto isInt = [](const QString& s) {
        int v = 0;
        return platform::TryStrToInt(s, v);
    };
    qsizetype split = -1;
    // Stops at the first "=" that qualifies. For "A=B.pdf,3,1=x,y" the key "A" has no commas and
    // is passed over, then "A=B.pdf,3,1" ends in 3 and 1 and fixes the split.
    for (qsizetype p = line.indexOf(u'='); p >= 0 && split < 0; p = line.indexOf(u'=', p + 1)) {
        const QString key = line.left(p);
        const qsizetype last = key.lastIndexOf(u',');
        // The test for last > 0 matters because lastIndexOf reads a start of -1 as the last
        // character. With the comma at position 0 the search would otherwise begin at the end and
        // find that same comma again.
        const qsizetype before = last > 0 ? key.lastIndexOf(u',', last - 1) : -1;
        if (before >= 0 && isInt(key.mid(last + 1)) && isInt(key.mid(before + 1, last - before - 1)))
            split = p;
    }
    // With no complete key the first "=" is used, and with no "=" at all the whole line is the key
    // and the rest is empty.
    if (split < 0)
        split = line.indexOf(u'=');
    QString key = split < 0 ? line : line.left(split);
    rest = split < 0 ? QString() : line.mid(split + 1);
    // PopLastComma returns the front and leaves the last field in its argument. After this call
    // key holds the path index text, and after the next one head holds the page text, so each
    // conversion has to follow its own pop.
    QString head = PopLastComma(key);
    pathIndex = platform::StrToIntDef(key, -1);
    name = PopLastComma(head);
    page = platform::StrToIntDef(head, 0);
}

TEST(QMRStrings, ParseDrawingKeyAgreesWithTheDirectSplitOnRandomLines)
{
    // Lines of the characters that matter, so integers, commas and "=" meet
    // in every order; long digit runs test the int range.
    const QString alphabet = QStringLiteral("=,,,0019-+a");
    // A fixed seed gives the same lines on every run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, and the shift drops the low bits, which in this kind of
    // generator repeat after very short cycles.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 20000; ++round) {
        QString line;
        const int length = static_cast<int>(next() % 24);
        // About one piece in nine is 2147483648, one more than the largest 32-bit int. With at
        // most 23 pieces of up to 10 characters a line stays within 230, well below the
        // 999-character limit of PopLastComma.
        for (int i = 0; i < length; ++i)
            line += next() % 9 == 0 ? QStringLiteral("2147483648") : QString(alphabet[next() % alphabet.size()]);
        QString name, rest, refName, refRest;
        int page = 0, pathIndex = 0, refPage = 0, refPathIndex = 0;
        ParseDrawingKey(line, name, rest, page, pathIndex);
        ReferenceDrawingKeySplit(line, refName, refRest, refPage, refPathIndex);
        // ASSERT ends the test at the first differing line, so one fault does not report thousands
        // of rounds.
        ASSERT_EQ(name, refName) << line.toStdString();
        ASSERT_EQ(rest, refRest) << line.toStdString();
        ASSERT_EQ(page, refPage) << line.toStdString();
        ASSERT_EQ(pathIndex, refPathIndex) << line.toStdString();
    }
}

TEST(QMRStrings, ParseDrawingKeyOfAHugeLineOfEqualsSigns)
{
    // One pass over the line: a megabyte of "=" (minutes when each "=" copied
    // the key before it) and a long key of digits.
    QString name, rest;
    int page = 0, pathIndex = 0;
    // No "=" here follows a complete key, so every one has to be considered before the split falls
    // back to the first. That leaves 1048575 of the 1048576 characters as the rest.
    ParseDrawingKey(QString(1 << 20, u'='), name, rest, page, pathIndex);
    EXPECT_EQ(rest.size(), (1 << 20) - 1);
    // The digit run is far too long for an int, so again no "=" qualifies. This time each
    // candidate has two commas before it, which makes a parser that rereads the number for each
    // "=" very slow.
    ParseDrawingKey(QStringLiteral("a,1,") + QString(1 << 19, u'7') + QString(1 << 19, u'='), name, rest, page, pathIndex);
    EXPECT_EQ(name, QStringLiteral("a"));
    EXPECT_EQ(rest.size(), (1 << 19) - 1);
}

// ---------------------------------------------------------------------------
// Lines, numbers and page file names
// ---------------------------------------------------------------------------

TEST(QMRStrings, TrimCRLF)
{
    // One CR LF pair is removed from the very end and nothing else: a lone CR or LF, the reversed
    // pair and a pair inside the text all stay. "a\r\n\r\n" therefore keeps its first pair.
    const std::pair<const char*, const char*> cases[] = {
        {"\n", "\n"},         {"\r\n", ""},           {"a\r\n", "a"},   {"a\r\n\r\n", "a\r\n"},
        {"a\n\r", "a\n\r"},   {"a\r", "a\r"},         {"a\n", "a\n"},   {"", ""},
        {"a\r\nb", "a\r\nb"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TrimCRLF(S(in)), S(out)) << QString(S(in)).toUtf8().toHex().constData();
}

// The last digit kept may lie on either side of the decimal point. For 1234.5678 with 3 digits it
// is the tens place, giving 1230 with zero fill; for 0.012345 with 2 digits it is the third
// decimal, giving 0.012. Trailing zeros are kept to show the precision, and zero is written
// without a sign. The decimal count must follow the rounded value: 99.996 with 4 digits becomes
// 100.0, not 100.00.
TEST(QMRStrings, FormatSigDigits)
{
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {1234.5678, 3, "1230"},
        {0.012345, 2, "0.012"},
        {0.0, 3, "0.00"},
        {-0.0, 3, "0.00"},
        {0.0, 1, "0"},
        {1.0, 4, "1.000"},
        {100.0, 3, "100"},
        {1000.0, 3, "1000"},
        {0.001, 1, "0.001"},
        {96.0, 4, "96.00"},
        {-1234.5678, 3, "-1230"},
        {-0.012345, 2, "-0.012"},
        {123456.0, 4, "123500"},
        // Halves with decimals round away from zero, on the value's
        // 15-digit decimal form.
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.5, 1, "3"},
        {1.005, 3, "1.01"},
        // Halves before the decimal point round to even.
        {25.0, 1, "20"},
        {35.0, 1, "40"},
        {1250.0, 2, "1200"},
        {1350.0, 2, "1400"},
        {-1250.0, 2, "-1200"},
        // Rounding up into a new leading digit keeps the digits asked for,
        // so the text read back writes the same.
        {999.96, 4, "1000"},
        {99.996, 4, "100.0"},
        {0.99996, 4, "1.000"},
        {9.9996e-5, 4, "0.0001000"},
        {-999.96, 4, "-1000"},
        {9.5, 1, "10"},
        {9996.0, 3, "10000"},
        // Too small for the 30 decimals written: written as 0 is.
        {4.9e-324, 4, "0.000"},
        {-4e-31, 4, "0.000"},
        {1.5e-30, 4, "0.000000000000000000000000000002"},
        {9.9996e-28, 4, "0.000000000000000000000000001000"},
        // Far beyond the integer range the value is whole already.
        {1e30, 25, "1E30"},
        // More digits than a Double holds.
        {0.5, std::numeric_limits<int>::max(), "0.500000000000000000000000000000"},
        {0.0, std::numeric_limits<int>::max(), "0.000000000000000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSigDigits(c.value, c.digits, FormatSettings::Invariant()), S(c.text))
            << c.value << " with " << c.digits << " digits";
}

TEST(QMRStrings, FormatSigDigitsNearTheLargestDoubleNeverWritesINF)
{
    const FormatSettings fs = FormatSettings::Invariant();
    // The largest double is about 1.7977E308, so 1.798E308 and 2E308 lie above it. Such a rounded
    // result cannot be held in a double and has to be formed in the text.
    const double max = std::numeric_limits<double>::max();
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1.7975e308, 4, "1.798E308"}, {-1.7975e308, 4, "-1.798E308"}, {max, 1, "2E308"},
        {max, 2, "1.8E308"},           {max, 15, "1.79769313486232E308"}, {1.7e308, 4, "1.7E308"},
    };
    for (const auto& c : cases) {
        const QString text = FormatSigDigits(c.value, c.digits, fs);
        EXPECT_EQ(text, S(c.text)) << c.value << " to " << c.digits;
        double back = 0;
        // Reading back must also cope with text above the double range and still give a finite
        // number. The sign check below catches a result that collapses to zero or flips.
        ASSERT_TRUE(platform::TryStrToFloat(text, back)) << text.toStdString();
        EXPECT_TRUE(std::isfinite(back));
        EXPECT_EQ(back > 0, c.value > 0);
    }
}

// Writing, reading and writing again must give the same text, or a stored value would drift each
// time it is saved. The values sit where that is hardest: carries into a new digit, numbers below
// the 30 decimals, and the top of the double range.
TEST(QMRStrings, FormatSigDigitsTextReadBackWritesTheSame)
{
    const FormatSettings fs = FormatSettings::Invariant();
    for (const double v : {999.96, 99.996, 0.99996, 9.9996e-5, 4.9e-324, 1e-31, 1.5e-30, 123.45, 0.012345, 1234.5678,
                           9999.6, 1.7975e308, -0.099996}) {
        for (const int digits : {1, 2, 4, 6}) {
            const QString once = FormatSigDigits(v, digits, fs);
            double back = 0;
            ASSERT_TRUE(platform::TryStrToFloat(once, back)) << once.toStdString();
            EXPECT_EQ(FormatSigDigits(back, digits, fs), once) << v << " to " << digits;
        }
    }
}

// A digit count below 1 is reported as a failed assertion, while a value with no decimal form, NaN
// or either infinity, is a conversion error. Callers can tell the two apart by exception type.
TEST(QMRStrings, FormatSigDigitsRefusesBadArguments)
{
    const FormatSettings fs = FormatSettings::Invariant();
    EXPECT_THROW(FormatSigDigits(1.0, 0, fs), EAssertionFailed);
    EXPECT_THROW(FormatSigDigits(1.0, -3, fs), EAssertionFailed);
    EXPECT_THROW(FormatSigDigits(std::numeric_limits<double>::quiet_NaN(), 3, fs), EConvertError);
    EXPECT_THROW(FormatSigDigits(std::numeric_limits<double>::infinity(), 3, fs), EConvertError);
    EXPECT_THROW(FormatSigDigits(-std::numeric_limits<double>::infinity(), 3, fs), EConvertError);
}

TEST(QMRStrings, FormatSigDigitsSeparatorIsTheCallers)
{
    // Must exist before the calls below. Under a locale with a decimal point the Invariant()
    // checks would pass even if the locale leaked in.
    testsupport::DecimalCommaLocale german;
    // Stored record fields stay "." whatever the user's locale, so the
    // comma-separated record keeps its number of fields.
    EXPECT_EQ(FormatSigDigits(0.012345, 2, FormatSettings::Invariant()), S("0.012"));
    EXPECT_EQ(FormatSigDigits(2.5, 4, FormatSettings::Invariant()), S("2.500"));
    // What is shown follows the settings the caller hands in.
    EXPECT_EQ(FormatSigDigits(0.012345, 2, FormatSettings::Display()), S("0,012"));
    // Changes the separator alone. The 1230 case shows that a whole result carries neither a
    // decimal nor a grouping separator.
    FormatSettings comma;
    comma.DecimalSeparator = u',';
    EXPECT_EQ(FormatSigDigits(2.5, 4, comma), S("2,500"));
    EXPECT_EQ(FormatSigDigits(1234.5678, 3, comma), S("1230"));
}

// The page text goes before the last dot of the file name, and a dot in a folder name does not
// count, as "C:\\my.plans\\plan" shows. Both slash styles separate folders, and a trailing dot is
// kept as an extension of its own.
TEST(QMRStrings, PageFileName)
{
    struct Case {
        const char* fileName;
        int page;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\dwg\\a.b.pdf", 2, "C:\\dwg\\a.b - Page 2.pdf"},
        {"/home/u/plans/site.tif", 1, "/home/u/plans/site - Page 1.tif"},
        {"plan", 3, "plan - Page 3"},
        {"C:\\my.plans\\plan", 4, "C:\\my.plans\\plan - Page 4"},
        {"\\\\server\\share\\x.pdf", 10, "\\\\server\\share\\x - Page 10.pdf"},
        {"plan.", 2, "plan - Page 2."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageFileName(S(c.fileName), c.page), S(c.expected)) << c.fileName;
}

// ---------------------------------------------------------------------------
// XML element values
// ---------------------------------------------------------------------------

TEST(QMRStrings, XMLTagValue)
{
    // The value runs from the first opening tag to its closing tag and is returned raw: "&amp;"
    // stays encoded and tag names are case-sensitive. A missing element, a missing half of the
    // pair and an empty element all give an empty value, so the result alone cannot tell them
    // apart.
    struct Case {
        const char* text;
        const char* tag;
        const char* value;
    };
    const Case cases[] = {
        {"<Answer><Code>7</Code></Answer>", "Code", "7"},
        {"<Code>7", "Code", ""},
        {"7</Code>", "Code", ""},
        {"<Code></Code>", "Code", ""},
        {"</Code>7<Code>", "Code", ""},
        {"<Code>a</Code><Code>b</Code>", "Code", "a"},
        {"<Code>a &amp; b</Code>", "Code", "a &amp; b"},
        {"<code>7</code>", "Code", ""},
        {"<Version>6.2.1</Version><Code>0</Code>", "Version", "6.2.1"},
        {"", "Code", ""},
        {"<>x</>", "", "x"},
    };
    for (const Case& c : cases) {
        // The byte and QString versions are held to the same table, so a change to one has to be
        // made in the other.
        EXPECT_EQ(GetXMLTagValueA(QByteArray(c.text), QByteArray(c.tag)), QByteArray(c.value)) << c.text;
        EXPECT_EQ(GetXMLTagValue(S(c.text), S(c.tag)), S(c.value)) << c.text;
    }
    EXPECT_EQ(GetXMLTagValue(S("<Name>Größe Ω</Name>"), S("Name")), S("Größe Ω"));
}

TEST(QMRStrings, WalkingAListOfEqualElements)
{
    QByteArray text = "<List><File>a.exe</File><File>b.dll</File><File>c.txt</File></List>";
    QList<QByteArray> values;
    for (int guard = 0; guard < 10; ++guard) {
        // An empty value is the sign that the list is finished, so an empty element would end the
        // walk as well.
        const QByteArray value = GetXMLTagValueA(text, "File");
        if (value.isEmpty())
            break;
        values << value;
        text = GetTextAfterTag(text, "File");
    }
    EXPECT_EQ(values, (QList<QByteArray>{"a.exe", "b.dll", "c.txt"}));
    // The remainder starts three characters into the last closing tag, past "</F". It no longer
    // contains a full opening tag, so the next search does not find the same element twice.
    EXPECT_EQ(text, QByteArray("ile></List>"));
}

TEST(QMRStrings, WalkingInPlaceGivesWhatTheCopyingWalkGives)
{
    QByteArray list = "<List>";
    for (int i = 0; i < 300; ++i)
        list += "<Item>" + QByteArray::number(i) + "</Item>";
    list += "</List>";
    QByteArray copying = list;
    // Copies of a QByteArray share one buffer until one is changed. The last check of this test
    // confirms that shortening inPlace did not write through to list.
    QByteArray inPlace = list;
    int count = 0;
    while (!GetXMLTagValueA(inPlace, "Item").isEmpty()) {
        ASSERT_EQ(GetXMLTagValueA(inPlace, "Item"), QByteArray::number(count));
        copying = GetTextAfterTag(copying, "Item");
        // The moved-from variable is assigned again in the same statement, so the next pass reads
        // a valid value. Comparing after each step pins the first element where the two walks
        // part.
        inPlace = GetTextAfterTag(std::move(inPlace), "Item");
        ASSERT_EQ(inPlace, copying);
        ++count;
    }
    EXPECT_EQ(count, 300);
    EXPECT_TRUE(list.startsWith("<List><Item>0</Item>"));
}

TEST(QMRStrings, TextAfterTag)
{
    // The result starts three places after the 1-based position of the closing tag. In
    // "<A>1</A>rest" that tag is at 5, so the text resumes at character 8, the ">". A tag not
    // found counts as position 0, which is why such text loses its first two characters.
    EXPECT_EQ(GetTextAfterTag("<A>1</A>rest", "A"), QByteArray(">rest"));
    EXPECT_EQ(GetTextAfterTag("<Tag>1</Tag>rest", "Tag"), QByteArray("ag>rest"));
    // Without the closing tag: from the third character.
    EXPECT_EQ(GetTextAfterTag("abcdef", "A"), QByteArray("cdef"));
    EXPECT_EQ(GetTextAfterTag("ab", "A"), QByteArray());
    EXPECT_EQ(GetTextAfterTag("", "A"), QByteArray());
    // A closing tag at the very end leaves its last characters.
    EXPECT_EQ(GetTextAfterTag("x</A>", "A"), QByteArray(">"));
}

TEST(QMRStrings, PosA)
{
    // Positions count from 1 so that 0 can mean not found. An empty search text also gives 0,
    // unlike QByteArray::indexOf, which would find it at the start.
    struct Case {
        const char* sub;
        const char* text;
        int pos;
    };
    const Case cases[] = {
        {"b", "abc", 2},  {"abc", "abc", 1}, {"c", "abcabc", 3}, {"x", "abc", 0},
        {"", "abc", 0},   {"a", "", 0},      {"abcd", "abc", 0}, {"</A>", "<A>1</A>", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosA(c.sub, c.text), c.pos) << c.sub << " in " << c.text;
}

TEST(QMRStrings, LayerFlagsPackToHexadecimalAndBack)
{
    EXPECT_EQ(ByteToBinStr(0xA5), QStringLiteral("10100101"));
    // Eight flags make one byte, the first flag being the highest bit, and a short last group is
    // filled with zeros. "0101010111" gives 55 and then 11000000, which is C0. A character other
    // than 0 or 1 counts as 0, so "1x1" packs as 101.
    const std::pair<const char*, const char*> toHex[] = {
        {"1", "80"}, {"111111111", "FF80"}, {"", ""}, {"00000001", "01"}, {"1x1", "A0"}, {"0101010111", "55C0"}};
    for (auto [flags, hex] : toHex)
        EXPECT_EQ(BinStrToHexStr(QString::fromLatin1(flags)), QString::fromLatin1(hex)) << flags;
    // Padded with set flags, for flags whose value beyond the string is "set".
    const std::pair<const char*, const char*> toHexSet[] = {
        {"1", "FF"}, {"111111111", "FFFF"}, {"", ""}, {"00000001", "01"}, {"1x1", "BF"}, {"0101010111", "55FF"},
        {"1101", "DF"}, {"11111111111101", "FFF7"}};
    for (auto [flags, hex] : toHexSet)
        EXPECT_EQ(BinStrToHexStr(QString::fromLatin1(flags), u'1'), QString::fromLatin1(hex)) << flags;
    // Digits are read in pairs, in either case. A pair that is not valid hexadecimal turns into
    // eight set flags, even when one of its digits is good, as in "0G". A single last digit is the
    // low half of its byte, so "8" gives 00001000.
    const std::pair<const char*, const char*> toBin[] = {
        {"80", "10000000"}, {"ZZ", "11111111"}, {"8", "00001000"}, {"", ""}, {"ff01", "1111111100000001"},
        {"0G", "11111111"}, {"A5Z", "1010010111111111"}};
    for (auto [hex, flags] : toBin)
        EXPECT_EQ(HexStrToBinStr(QString::fromLatin1(hex)), QString::fromLatin1(flags)) << hex;
    const QString flags = QStringLiteral("1011001110001");
    // Thirteen flags pack into two bytes and come back as sixteen, so the three fill flags have to
    // be cut off before comparing. A caller needs to know the original count for this.
    EXPECT_EQ(HexStrToBinStr(BinStrToHexStr(flags)).left(flags.size()), flags);
}
