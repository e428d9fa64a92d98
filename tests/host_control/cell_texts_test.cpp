// Cell texts: the data part after the marker, blank lines, and which texts
// are this system's drawing data.
#include "host_control/cell_texts.h"

#include <gtest/gtest.h>

using namespace host_control;

namespace {

const QString Line1 = QStringLiteral("1,Sheet1=1,1/8\",96,2,OS");
// A version-4 cell record: 25 commas after the "=".
QString cellRecord(int commas)
{
    // The comma in the prefix stands before the "=" and does not count. cellRecord(25) adds "0,"
    // 25 times and a last "0", which makes 26 values with 25 commas between them.
    QString s = QStringLiteral("2,B7=");
    for (int k = 0; k < commas; ++k)
        s += QStringLiteral("0,");
    return s + u'0';
}

} // namespace

TEST(CellTexts, StripDrawingHeaderKeepsTheDataLinesAfterTheMarker)
{
    struct Case {
        const char* name;
        QString text;
        // Every kept line is expected with a CR LF end, whatever line end the input used and even
        // if its last line had none: "1,a\n2,b" becomes "1,a\r\n2,b\r\n". Without data lines the
        // result is empty.
        QString stripped;
    } cases[] = {
        {"no marker", "1,Sheet1=1\r\n2,B7=x\r\n", ""},
        {"empty", "", ""},
        {"marker ends the text", "head//Drawing Data//", ""},
        {"CR LF", "head//Drawing Data//\r\n1,a\r\n2,b\r\n", "1,a\r\n2,b\r\n"},
        {"LF only", "//Drawing Data//\n1,a\n2,b", "1,a\r\n2,b\r\n"},
        {"CR only", "//Drawing Data//\r1,a\r2,b", "1,a\r\n2,b\r\n"},
        {"no line break", "//Drawing Data//1,a\r\n", "1,a\r\n"},
        {"blank lines", "//Drawing Data//\r\n\r\n  \r\n\t\r\n1,a\r\n \r\n2,b\r\n\r\n", "1,a\r\n2,b\r\n"},
        {"first marker wins", "//Drawing Data//\r\n1,a\r\n//Drawing Data//\r\n", "1,a\r\n//Drawing Data//\r\n"},
        {"lines keep their blanks", "//Drawing Data//\r\n 1,a \r\n", " 1,a \r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripDrawingHeader(c.text), c.stripped) << c.name;
}

TEST(CellTexts, DeleteBlankLinesKeepsTheOrderOfTheOthers)
{
    // The third line holds a space, the control character 1 and another space, and still counts as
    // blank. The last line "c" has no line end here but gets one from Text().
    platform::StringList list(QStringLiteral("\r\na\r\n \x01 \r\nb\r\n\t\r\nc"));
    DeleteBlankLines(list);
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\n");
}

TEST(CellTexts, CheckCellTextByMarkerLineStartsTagAndCommaRule)
{
    const QString marker = QStringLiteral("Any header text//Drawing Data//\r\n");
    const QString rec25 = cellRecord(25);
    struct Case {
        const char* name;
        QString text;
        TCellTextKind kind;
    } cases[] = {
        {"empty text", "", TCellTextKind::New},
        {"plain text", "Hello", TCellTextKind::New},
        {"marker only", marker, TCellTextKind::Foreign},
        {"one line", marker + Line1 + "\r\n", TCellTextKind::Foreign},
        {"one line and blanks", marker + Line1 + "\r\n\r\n  \r\n", TCellTextKind::Foreign},
        {"line 1 not a drawing record", marker + "3,x\r\n" + rec25, TCellTextKind::Foreign},
        {"line 2 not a cell record", marker + Line1 + "\r\n3,1,2\r\n", TCellTextKind::Foreign},
        {"blank before line 1", marker + "\r\n \r\n" + Line1 + "\r\n" + rec25, TCellTextKind::Stored},
        {"blank between the lines", marker + Line1 + "\r\n\t\r\n\r\n" + rec25, TCellTextKind::Stored},
        {"indented line 1", marker + " " + Line1 + "\r\n" + rec25, TCellTextKind::Foreign},
        {"tag OS, short record", marker + Line1 + "\r\n2,B7=1", TCellTextKind::Stored},
        {"tag XL, full record", marker + "1,Sheet1=1,1/8\",96,2,XL\r\n" + rec25, TCellTextKind::Foreign},
        {"untagged, 24 commas", marker + "1,Sheet1=1,1/8\",96,2\r\n" + cellRecord(24), TCellTextKind::Foreign},
        {"untagged, 25 commas", marker + "1,Sheet1=1,1/8\",96,2\r\n" + rec25, TCellTextKind::Stored},
        {"other tag, 25 commas", marker + "1,Sheet1=1,1/8\",96,2,QX\r\n" + rec25, TCellTextKind::Stored},
        {"tag is the fifth value", marker + "1,S=OS,OS,OS,OS\r\n" + cellRecord(3), TCellTextKind::Foreign},
        {"tag with trailing values", marker + "1,S=1,a,2,2,OS,more\r\n2,B7=1", TCellTextKind::Stored},
        {"LF line ends", "//Drawing Data//\n" + Line1 + "\n2,B7=1\n", TCellTextKind::Stored},
        {"marker at the end", "x//Drawing Data//", TCellTextKind::Foreign},
        {"no = in line 1", marker + "1,a,b,c,d,OS\r\n2,B7=1", TCellTextKind::Foreign},
        {"no = in line 1, 5th value", marker + "1,a,b,c,OS\r\n2,B7=1", TCellTextKind::Stored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckCellText(c.text).Kind, c.kind) << c.name;
}

TEST(CellTexts, StoredCellGivesItsCellRecord)
{
    // The record comes back without its leading "2,", and the "3," line behind it changes nothing.
    // The empty line after the marker must not shift which line is taken as the record.
    const TCellTextCheck check =
        CheckCellText(QStringLiteral("//Drawing Data//\n\n1,Sheet1=1,a,1,2,OS\n2,C3=4,5\n3,1,2,3\n"));
    EXPECT_EQ(check.Kind, TCellTextKind::Stored);
    EXPECT_EQ(check.CellRecord, "C3=4,5");
}
