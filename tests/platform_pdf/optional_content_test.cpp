/*
 * Builds small PDFs in memory, loads them into a PdfDocumentLibrary and checks what
 * OptionalContent() reports for the selected document. The results are a flat list of order items,
 * a list of groups and a view state for each group. Group ids count from 1 in the order of /OCGs,
 * and an order item with id 0 is a text label. WithConfig makes the documents for the order,
 * numbering and view state tests from a template, while the tests of endless or very large orders
 * build their own arrays.
 */
#include "platform/pdf/pdf_document.h"

#include "common/pdf_builder.h"

#include <gtest/gtest.h>

using platform::PdfDocumentLibrary;
using platform::PdfOrderItem;
using testsupport::PdfBuilder;

namespace {

// A document with three groups A (obj 1), B (obj 2), C (obj 3) listed in
// /OCGs, one group D (obj 4) that is not, and the given default
// configuration entries (%1 .. %4 stand for the groups' references).
QByteArray WithConfig(QByteArray config, const QByteArray& ocgs = "%1 %2 %3")
{
    // The order of these Add calls fixes the object numbers 1 to 4 that the numbering test
    // expects, so a new object has to go behind them.
    PdfBuilder b;
    int a = b.Add("<< /Type /OCG /Name (A) >>");
    int bb = b.Add("<< /Type /OCG /Name <FEFF00C400DF> >>"); // UTF-16: "Äß"
    // The doubled backslash leaves the escape to the PDF reader, which takes 225 as octal: 2 * 64
    // + 2 * 8 + 5 = 149, or 0x95.
    int c = b.Add("<< /Type /OCG /Name (C\\225) >>");         // PDFDocEncoding 0x95: Ł
    int d = b.Add("<< /Type /OCG /Name (D) >>");
    QByteArray groups = ocgs;
    const int refs[] = {a, bb, c, d};
    // Each placeholder is replaced in both strings, so "%4" becomes a reference to D. A reference
    // holds no percent sign, so a later round cannot change text that an earlier one put in.
    for (int i = 0; i < 4; ++i) {
        QByteArray key = "%" + QByteArray::number(i + 1);
        config.replace(key, PdfBuilder::Ref(refs[i]));
        groups.replace(key, PdfBuilder::Ref(refs[i]));
    }
    return b.SinglePage("", "", "/OCProperties << /OCGs [" + groups + "] /D << " + config + " >> >>");
}

// Gives a braced list the vector type where the language does not accept bare braces, as in the
// two branches of a conditional expression.
std::vector<PdfOrderItem> Items(std::initializer_list<PdfOrderItem> items) { return items; }

} // namespace

TEST(OptionalContent, OrderIsFlattenedIntoLayers)
{
    const QString a = "A", b = QString::fromUtf8("Äß"), c = QString::fromUtf8("CŁ");
    struct Case {
        const char* name;
        QByteArray config;
        std::vector<PdfOrderItem> items;
    };
    // In the nested case the walk meets the label Walls, then B and C one array deeper each, then
    // the label X with its UTF-16 mark, then A. The expected list keeps that sequence. In the case
    // with %4 first, D still gets id 4, because the groups in /OCGs have taken 1 to 3.
    const Case cases[] = {
        {"flat", "/Order [%1 %2 %3]", Items({{1, a}, {2, b}, {3, c}})},
        {"nested arrays and labels", "/Order [(Walls) [%2 [%3]] (\\376\\377\\000X) %1]",
         Items({{0, "Walls"}, {2, b}, {3, c}, {0, "X"}, {1, a}})},
        {"a repeated group gives two items", "/Order [%1 [%1]]", Items({{1, a}, {1, a}})},
        {"numbers, names and nulls are skipped", "/Order [1 /N null %2 true]", Items({{2, b}})},
        {"a group only in Order gets the next id", "/Order [%4 %1]", Items({{4, "D"}, {1, a}})},
        {"no Order: no layers", "/ON [%1]", Items({})},
        {"Order that is no array", "/Order %1", Items({})},
        {"empty Order", "/Order []", Items({})},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        PdfDocumentLibrary lib;
        ASSERT_GT(lib.LoadFromString(WithConfig(tc.config)), 0);
        const auto& oc = lib.OptionalContent();
        // Optional content counts as present in every case here, even when /Order is missing,
        // empty or no array and gives no layers.
        EXPECT_TRUE(oc.Present);
        EXPECT_EQ(oc.Order, tc.items);
    }
}

TEST(OptionalContent, GroupsAreNumberedInOCGsOrderWithTheirObjectNumbers)
{
    PdfDocumentLibrary lib;
    // /OCGs lists C, A, B, so the objects 3, 1, 2 get the ids 1, 2, 3. D is named only in /Order
    // and follows with id 4.
    lib.LoadFromString(WithConfig("/Order [%4]", "%3 %1 %2"));
    const auto& oc = lib.OptionalContent();
    ASSERT_EQ(oc.Groups.size(), 4u);
    EXPECT_EQ(oc.Groups[0].Name, QString::fromUtf8("CŁ"));
    EXPECT_EQ(oc.Groups[0].ObjectNumber, 3);
    EXPECT_EQ(oc.Groups[1].ObjectNumber, 1);
    EXPECT_EQ(oc.Groups[2].ObjectNumber, 2);
    EXPECT_EQ(oc.Groups[3].ObjectNumber, 4);
    EXPECT_EQ(oc.Groups[3].Id, 4);
    // The way back from a dictionary to its group: Groups[1] is A, object 1, whose id is 2 and not
    // its object number.
    EXPECT_EQ(oc.GroupOf(oc.Groups[1].Dictionary)->Id, 2);
}

TEST(OptionalContent, ViewStateIsBaseStateThenOnThenOff)
{
    struct Case {
        QByteArray config;
        bool a, b, c;
    };
    // /OFF is applied last, so a group named in both lists ends hidden, as A does in the last
    // case. /Unchanged gives the same result as no base state at all.
    const Case cases[] = {
        {"", true, true, true},
        {"/BaseState /OFF", false, false, false},
        {"/BaseState /Unchanged", true, true, true},
        {"/BaseState /OFF /ON [%2]", false, true, false},
        {"/OFF [%1 %3]", false, true, false},
        {"/ON [%1] /OFF [%1]", false, true, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.config.toStdString());
        PdfDocumentLibrary lib;
        lib.LoadFromString(WithConfig(tc.config));
        const auto& g = lib.OptionalContent().Groups;
        // No configuration here names D, so only the three groups of /OCGs exist. The ASSERT
        // guards the indexing below.
        ASSERT_EQ(g.size(), 3u);
        EXPECT_EQ(g[0].Visible, tc.a);
        EXPECT_EQ(g[1].Visible, tc.b);
        EXPECT_EQ(g[2].Visible, tc.c);
    }
}

TEST(OptionalContent, DocumentsWithoutOptionalContentHaveNone)
{
    PdfDocumentLibrary lib;
    // Nothing is loaded yet, and the call must still return a usable, empty result.
    EXPECT_FALSE(lib.OptionalContent().Present);
    lib.LoadFromString(PdfBuilder().SinglePage("0 0 m"));
    EXPECT_FALSE(lib.OptionalContent().Present);
    EXPECT_TRUE(lib.OptionalContent().Order.empty());
}

TEST(OptionalContent, AnOrderArrayThatContainsItselfEnds)
{
    PdfBuilder b;
    int g = b.Add("<< /Type /OCG /Name (G) >>");
    // Reserve gives the object number before the content exists, which the array needs to name
    // itself.
    int order = b.Reserve();
    b.Set(order, "[" + PdfBuilder::Ref(g) + " " + PdfBuilder::Ref(order) + " " + PdfBuilder::Ref(order) + "]");
    PdfDocumentLibrary lib;
    lib.LoadFromString(b.SinglePage("", "", "/OCProperties << /OCGs [" + PdfBuilder::Ref(g) +
                                                "] /D << /Order " + PdfBuilder::Ref(order) + " >> >>"));
    // The array holds G and itself twice, yet G is listed once: a reference back to an array still
    // being walked adds nothing.
    EXPECT_EQ(lib.OptionalContent().Order, Items({{1, "G"}}));
}

// Arrays that name the same array twice, level after level: a walk of the
// order visits each array as often as it is named, so 21 levels of
// empty arrays are two million steps and 64 levels would never end. The
// walk stops at a million steps; what it has listed stays.
TEST(OptionalContent, AnOrderOfSharedArraysEndsAtTheStepLimit)
{
    for (const auto& [levels, listed] : {std::pair{10, true}, std::pair{21, false}}) {
        SCOPED_TRACE(levels);
        PdfBuilder b;
        int g = b.Add("<< /Type /OCG /Name (G) >>");
        int h = b.Add("<< /Type /OCG /Name (H) >>");
        int next = b.Add("[]");
        // Each round adds one object but doubles the paths to the empty array: 2^10 = 1024 for 10
        // levels, 2^21 = 2097152 for 21 levels, which is past the limit.
        for (int i = 0; i < levels; ++i)
            next = b.Add("[" + PdfBuilder::Ref(next) + " " + PdfBuilder::Ref(next) + "]");
        PdfDocumentLibrary lib;
        // G stands before the shared arrays and H behind them, so a missing H shows that the walk
        // stopped inside them.
        lib.LoadFromString(b.SinglePage("", "", "/OCProperties << /OCGs [" + PdfBuilder::Ref(g) + " " +
                                                    PdfBuilder::Ref(h) + "] /D << /Order [" + PdfBuilder::Ref(g) +
                                                    " " + PdfBuilder::Ref(next) + " " + PdfBuilder::Ref(h) +
                                                    "] >> >>"));
        EXPECT_EQ(lib.OptionalContent().Order,
                  listed ? Items({{1, "G"}, {2, "H"}}) : Items({{1, "G"}}));
    }
}
