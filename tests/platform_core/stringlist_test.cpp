/*
 * Exercises a list of text lines that can also be read as name and value pairs, own an object per
 * line, and keep itself sorted. Text is split into lines on the way in and joined with CRLF on the
 * way out, and both name lookup and sorting follow the case setting. Objects are destroyed with
 * their lines unless they are taken out first. Bad indexes and forbidden changes raise
 * StringListError.
 */
#include "platform/core/stringlist.h"

#include <gtest/gtest.h>

using platform::StringList;

namespace {

TEST(StringList, TextSplitsAtEveryLineEndAndJoinsWithCrLf)
{
    // A line end closes a line and does not open another, so "a\r\n" is one line while "\n\n" is
    // two empty ones. CRLF counts as one end, but "\n\r" counts as two, which leaves an empty line
    // between a and b.
    struct Case {
        const char* in;
        QStringList lines;
        const char* out;
    } cases[] = {
        {"", {}, ""},
        {"a", {"a"}, "a\r\n"},
        {"a\r\n", {"a"}, "a\r\n"},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n"},
        {"a\r\n\r\n", {"a", ""}, "a\r\n\r\n"},
        {"\n\n", {"", ""}, "\r\n\r\n"},
        {"a\n\rb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
    };
    for (const auto& c : cases) {
        StringList l(QString::fromLatin1(c.in));
        EXPECT_EQ(l.toQStringList(), c.lines) << c.in;
        EXPECT_EQ(l.Text(), QString::fromLatin1(c.out)) << c.in;
        // The joined text reads back to the same lines.
        EXPECT_EQ(StringList(l.Text()).toQStringList(), c.lines) << c.in;
    }
}

TEST(StringList, NameValueAccess)
{
    StringList l(QStringLiteral("Job=Depot\nScale Factor=48\nplain\nEmpty=\nA=b=c"));
    EXPECT_EQ(l.Values("job"), "Depot"); // names compare without case by default
    EXPECT_EQ(l.Values("Scale Factor"), "48");
    EXPECT_EQ(l.Values("plain"), "");
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.IndexOfName("Empty"), 3);
    EXPECT_EQ(l.ValueFromIndex(4), "b=c");
    EXPECT_EQ(l.Names(4), "A");

    l.setValues("Job", "Harbour");
    EXPECT_EQ(l.Strings(0), "Job=Harbour");
    l.setValues("New", "1");
    EXPECT_EQ(l.Strings(l.Count() - 1), "New=1");
    l.setValues("Job", ""); // an empty value removes the line
    EXPECT_EQ(l.IndexOfName("Job"), -1);

    l.setNameValueSeparator(u':');
    l.Add("k:v");
    EXPECT_EQ(l.Values("K"), "v");

    l.setCaseSensitive(true);
    EXPECT_EQ(l.Values("K"), "");
}

TEST(StringList, IndexErrorsRaise)
{
    StringList l;
    l.Add("x");
    EXPECT_THROW(l.Strings(1), platform::StringListError);
    EXPECT_THROW(l.Strings(-1), platform::StringListError);
    EXPECT_THROW(l.Delete(3), platform::StringListError);
    EXPECT_THROW(l.Insert(2, "y"), platform::StringListError);
    try {
        l.Strings(5);
    } catch (const platform::StringListError& e) {
        EXPECT_EQ(e.message(), "List index out of bounds (5)");
    }
}

// Counts destructions through a pointer, so the counter must outlive the list that holds the
// object.
struct Payload : platform::StringListObject {
    explicit Payload(int* counter) : counter_(counter) {}
    ~Payload() override { ++*counter_; }
    int* counter_;
};

TEST(StringList, OwnsItsObjects)
{
    int destroyed = 0;
    {
        StringList l;
        l.AddObject("a", std::make_unique<Payload>(&destroyed));
        l.AddObject("b", std::make_unique<Payload>(&destroyed));
        l.Delete(0);
        EXPECT_EQ(destroyed, 1);
        StringList copy(l); // copies text only
        EXPECT_EQ(copy.Objects(0), nullptr);
        EXPECT_NE(l.Objects(0), nullptr);
        // Ownership moves to taken, which frees b's object at the end of the block; the emptied
        // slot keeps the list from freeing it again. Together with the deleted line that makes
        // two.
        auto taken = l.TakeObject(0);
        EXPECT_EQ(l.Objects(0), nullptr);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(StringList, RangesAndMarkedLinesLeaveInOnePassWithTheirObjects)
{
    int destroyed = 0;
    StringList l;
    for (const char* s : {"a", "b", "c", "d", "e", "f"})
        l.AddObject(QString::fromLatin1(s), std::make_unique<Payload>(&destroyed));
    // The arguments are a start and a count: b and c go. On the four lines left, start 3 with
    // count 2 reaches past the end and raises.
    l.DeleteRange(1, 2);
    EXPECT_EQ(l.toQStringList(), QStringList({"a", "d", "e", "f"}));
    EXPECT_EQ(destroyed, 2);
    l.DeleteRange(0, 0); // nothing
    EXPECT_THROW(l.DeleteRange(3, 2), platform::StringListError);
    l.DeleteMarked({true, false, true, false});
    EXPECT_EQ(l.toQStringList(), QStringList({"d", "f"}));
    EXPECT_EQ(destroyed, 4);
    EXPECT_NE(l.Objects(1), nullptr);
    EXPECT_THROW(l.DeleteMarked({true}), platform::StringListError);
    EXPECT_EQ(l.Count(), 2);
}

TEST(StringList, SortedListsFindAndHandleDuplicates)
{
    StringList l;
    l.setSorted(true);
    for (const char* s : {"pear", "Apple", "fig", "apple"})
        l.Add(s);
    EXPECT_EQ(l.toQStringList(), (QStringList{"Apple", "fig", "pear"})); // "apple" ignored as duplicate
    int at = -1;
    EXPECT_TRUE(l.Find("FIG", at));
    EXPECT_EQ(at, 1);
    // On a miss the index is where the text would be inserted: grape belongs between fig and pear,
    // at 2.
    EXPECT_FALSE(l.Find("grape", at));
    EXPECT_EQ(at, 2);
    EXPECT_EQ(l.IndexOf("PEAR"), 2);

    l.setDuplicates(platform::Duplicates::Error);
    EXPECT_THROW(l.Add("apple"), platform::StringListError);
    l.setDuplicates(platform::Duplicates::Accept);
    l.Add("apple");
    EXPECT_EQ(l.Count(), 4);
    // A sorted list decides positions itself, so inserting at an index is refused.
    EXPECT_THROW(l.Insert(0, "zz"), platform::StringListError);

    StringList cs;
    // Set before the lines arrive, so b and B are no duplicates, and capitals sort before small
    // letters.
    cs.setCaseSensitive(true);
    cs.setSorted(true);
    cs.Add("b");
    cs.Add("B");
    cs.Add("a");
    EXPECT_EQ(cs.toQStringList(), (QStringList{"B", "a", "b"}));
}

} // namespace
