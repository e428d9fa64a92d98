/*
 * Tests the library that loads PDF documents, parses single pages into entities by layer and
 * answers queries on the stored results. Many tests load the same generated document, call
 * ParsePage and read back entities, layers and flags. Loading returns a document id, which
 * FindDocument turns into an index into the store; index 0 is a placeholder, so the first parsed
 * document has index 1. DocumentIndex stays -1 until a page is parsed. Pages count from 1 in
 * ParsePage and the parsed flags, but from 0 in GetPageEntityCount and the page layer getters.
 */
#include "drawings/pdf_library.h"

#include "common/pdf_builder.h"

#include <gtest/gtest.h>

using testsupport::PdfBuilder;

namespace {

// Three pages over four groups A B C D (Order [A B C D], layers 1 to 4):
// page 1 draws in D, then B, then outside any group; page 2 only outside;
// page 3 draws one line and then nests too deeply.
QByteArray LayeredDocument(const char* names[4] = nullptr)
{
    // A null argument takes these names; a second set lets a test tell two loaded documents apart
    // by their layer names.
    static const char* kNames[4] = {"A", "B", "C", "D"};
    if (!names)
        names = kNames;
    PdfBuilder b;
    int g[4];
    for (int i = 0; i < 4; ++i)
        g[i] = b.Add("<< /Type /OCG /Name (" + QByteArray(names[i]) + ") >>");
    QByteArray refs;
    for (int i = 0; i < 4; ++i)
        refs += PdfBuilder::Ref(g[i]) + " ";
    QByteArray catalog = "/OCProperties << /OCGs [" + refs + "] /D << /Order [" + refs + "] >> >>";
    // C gets no property name, so no content can enter it and layer 3 stays empty. A has a name
    // that the content does not use.
    QByteArray res = "/Resources << /Properties << /pa " + PdfBuilder::Ref(g[0]) + " /pb " + PdfBuilder::Ref(g[1]) +
                     " /pd " + PdfBuilder::Ref(g[3]) + " >> >>";
    // No q or Q separates the groups, so a stroke colour lasts until the next RG: both lines in D
    // are dark red, and the blue set in B also holds for the last line.
    int c1 = b.AddStream("0.5 0 0 RG /OC /pd BDC 10 10 m 20 20 l S 30 30 m 40 40 l S EMC "
                         "/OC /pb BDC 0 0 1 RG 50 50 m 60 60 l S EMC 70 70 m 80 80 l S");
    int c2 = b.AddStream("1 1 m 2 2 l S 3 3 m 4 4 l S");
    // The line is recorded first; the 5000 saves without a restore then go past the parser's
    // nesting limit.
    int c3 = b.AddStream("5 5 m 6 6 l S " + QByteArray("q ").repeated(5000));
    return b.Pages({"/Contents " + PdfBuilder::Ref(c1) + " " + res, "/Contents " + PdfBuilder::Ref(c2),
                    "/Contents " + PdfBuilder::Ref(c3)},
                   "/MediaBox [0 0 612 792]", catalog);
}

std::vector<int> Numbers(const TQMRPDFEntityArray& layer)
{
    std::vector<int> n;
    for (const auto& e : layer)
        n.push_back(e.FEntityNumber);
    return n;
}

} // namespace

TEST(PdfLibrary, ParsePageStoresEntitiesByLayer)
{
    TQMRPDFLibrary pdf;
    int id = pdf.LoadFromString(LayeredDocument());
    ASSERT_EQ(pdf.ParsePage(72, 1, id), 1);
    EXPECT_EQ(pdf.DocumentIndex(), 1);
    EXPECT_EQ(pdf.FindDocument(id), 1);
    const auto& e = pdf.Entities();
    // One array for each of the four groups, plus index 0, which stays empty.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_TRUE(e[0].empty());
    // Content outside any group falls to layer 1, which is also the layer of A. Numbers run
    // through the page in drawing order, so D holds 0 and 1, B holds 2 and the last line is 3.
    EXPECT_EQ(Numbers(e[1]), (std::vector<int>{3}));
    EXPECT_EQ(Numbers(e[2]), (std::vector<int>{2}));
    EXPECT_TRUE(e[3].empty());
    EXPECT_EQ(Numbers(e[4]), (std::vector<int>{0, 1}));
    EXPECT_EQ(pdf.EntityCount(), 4);
    // Half red is 0.5 x 255 = 127.5, rounded to 128. A layer without entities, such as 3, answers
    // 0.
    EXPECT_EQ(pdf.getLayerColor(4), platform::MakeColor(128, 0, 0));
    EXPECT_EQ(pdf.getLayerColor(2), platform::MakeColor(0, 0, 255));
    EXPECT_EQ(pdf.getLayerColor(3), 0);

    // Layers of the document and of the page.
    EXPECT_EQ(pdf.PDFParser()->GetLayerName(2), "B");
    EXPECT_EQ(pdf.GetLayerOCG(4), 4);
    EXPECT_EQ(pdf.GetLayerOCG(5), -1);
    // The library makes this name from the number, while the parser's GetLayerName above gives the
    // group's own name.
    EXPECT_EQ(pdf.GetLayerName(3), "Layer 3");
    // The page's layers are listed by layer number, not in drawing order: D is entered first, yet
    // entry 0 is B. Layer 1 holds an entity but is not listed, since its group was not entered.
    EXPECT_EQ(pdf.GetPageLayerCount(0), 2);
    EXPECT_EQ(pdf.GetPageLayerLayer(0, 0), 2);
    EXPECT_EQ(pdf.GetPageLayerName(0, 0), "B");
    EXPECT_EQ(pdf.GetPageLayerLayer(0, 1), 4);
    EXPECT_EQ(pdf.GetPageLayerName(0, 1), "D");
    EXPECT_EQ(pdf.GetPageLayerOCG(0, 1), 4);
    EXPECT_EQ(pdf.GetPageLayerLayer(0, 2), -1);
    EXPECT_EQ(pdf.GetPageLayerName(0, -1), "");
    EXPECT_EQ(pdf.GetPageLayerCount(1), 0);
    EXPECT_EQ(pdf.GetPageLayerCount(9), 0);
    EXPECT_FALSE(pdf.GetConfigDictionary(1).IsNull());
}

TEST(PdfLibrary, ParsePageClampsAndAnswersTwoOnASecondParse)
{
    TQMRPDFLibrary pdf;
    int id = pdf.LoadFromString(LayeredDocument());
    pdf.SelectPage(2);
    // A page number outside 1 to 3 is moved to the nearest page instead of refused, and the parsed
    // flag is set for the page really used.
    EXPECT_EQ(pdf.ParsePage(72, 0, id), 1); // page 1
    EXPECT_EQ(pdf.SelectedPage(), 2);        // the selection is kept
    EXPECT_TRUE(pdf.GetPageParsed(1));
    EXPECT_FALSE(pdf.GetPageParsed(2));
    EXPECT_EQ(pdf.ParsePage(72, 99, id), 1); // the last page
    EXPECT_TRUE(pdf.GetPageParsed(3));
    EXPECT_EQ(pdf.PDFParser()->LastPage(), 3);

    EXPECT_EQ(pdf.ParsePage(72, 2, id), 1);
    auto before = pdf.PDFParser()->Entities();
    // The answer 2 means that the page was parsed before and nothing was done. The parser still
    // holds page 2, whose layer 1 has the numbers 0 and 1; page 1 would give 3 there.
    EXPECT_EQ(pdf.ParsePage(72, 1, id), 2);
    EXPECT_EQ(pdf.PDFParser()->Entities().size(), before.size());
    EXPECT_EQ(Numbers(pdf.PDFParser()->Entities()[1]), Numbers(before[1]));

    // Clearing the flag parses again.
    pdf.SetPageParsed(1, false);
    EXPECT_EQ(pdf.ParsePage(96, 1, id), 1);
    EXPECT_EQ(pdf.ParsePage(72, 1, 12345), 0); // no such document
}

TEST(PdfLibrary, ParsedAsksForOtherPages)
{
    TQMRPDFLibrary pdf;
    int id = pdf.LoadFromString(LayeredDocument());
    // The second argument is a page to leave out: the question is whether some other page of the
    // document has been parsed. With -1 no page is left out.
    EXPECT_FALSE(pdf.Parsed(1, -1));
    pdf.ParsePage(72, 3, id);
    EXPECT_FALSE(pdf.Parsed(1, 3));
    EXPECT_TRUE(pdf.Parsed(1, -1));
    EXPECT_TRUE(pdf.Parsed(1, 1));
    pdf.ParsePage(72, 2, id);
    EXPECT_TRUE(pdf.Parsed(1, 3));
    EXPECT_FALSE(pdf.Parsed(2, -1));
    EXPECT_FALSE(pdf.Parsed(-1, -1));
}

TEST(PdfLibrary, AnInterpreterErrorKeepsThePartialPage)
{
    TQMRPDFLibrary pdf;
    int id = pdf.LoadFromString(LayeredDocument());
    // An error inside the content does not make ParsePage fail: it answers 1, marks the page as
    // parsed and keeps the line drawn before the error. LastParseError tells such a page from a
    // complete one, and the next page without an error empties it.
    EXPECT_EQ(pdf.ParsePage(72, 3, id), 1);
    EXPECT_TRUE(pdf.LastParseError().startsWith("Rendering exception: Graphics state nested too deeply\r\nToken position "));
    EXPECT_TRUE(pdf.GetPageParsed(3));
    EXPECT_EQ(pdf.GetPageEntityCount(2), 1);
    EXPECT_EQ(pdf.ParsePage(72, 2, id), 1);
    EXPECT_TRUE(pdf.LastParseError().isEmpty());
}

namespace {
// A Qt message handler is a plain function pointer and cannot capture, so the count has to be a
// global. The test sets it to 0 before it installs the handler.
int gWarnings = 0;
void CountWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.contains("Rendering exception"))
        ++gWarnings;
}
} // namespace

TEST(PdfLibrary, AnInterpreterErrorIsLoggedOncePerPage)
{
    TQMRPDFLibrary pdf;
    int id = pdf.LoadFromString(LayeredDocument());
    gWarnings = 0;
    QtMessageHandler old = qInstallMessageHandler(CountWarnings);
    pdf.ParsePage(72, 3, id);
    // Without this the second call would answer 2 and parse nothing. The error must occur twice
    // for the single log line to mean anything.
    pdf.SetPageParsed(3, false);
    pdf.ParsePage(96, 3, id);
    // The handler serves the whole process, so the old one is put back before the checks, whose
    // outcome then cannot leave it installed.
    qInstallMessageHandler(old);
    EXPECT_EQ(gWarnings, 1);
    EXPECT_FALSE(pdf.LastParseError().isEmpty());
}

TEST(PdfLibrary, StoreAnswersForAbsentDocumentsPagesAndLayers)
{
    TQMRPDFLibrary pdf;
    TQMRPDFEntity e;
    EXPECT_TRUE(pdf.Entities().empty());
    EXPECT_TRUE(pdf.Doc0Entities().empty());
    EXPECT_EQ(pdf.getDoc0EntitiesLength(1), 0);
    EXPECT_FALSE(pdf.GetEntity(1, 0, e));
    EXPECT_FALSE(pdf.GetPageParsed(1));
    EXPECT_EQ(pdf.GetPageEntityCount(0), 0);
    EXPECT_EQ(pdf.getLayerColor(1), 0);
    EXPECT_EQ(pdf.FindDocument(1), -1);
    // Index 0 is therefore a match and not a failure; an unknown id answers -1.
    EXPECT_EQ(pdf.FindDocument(-1), 0); // the placeholder

    int id = pdf.LoadFromString(LayeredDocument());
    EXPECT_EQ(pdf.DocumentIndex(), -1);
    EXPECT_FALSE(pdf.PageHasEntities(1));
    pdf.ParsePage(72, 1, id);

    struct Case {
        int layer, page, doc;
        bool has;
    };
    // The rows start from the filled places 4, 1, 1 and 2, 1, 1 and change one value: empty
    // layers, layers out of range, an unparsed page, pages out of range, the placeholder and
    // absent documents.
    const Case cases[] = {{4, 1, 1, true}, {2, 1, 1, true}, {3, 1, 1, false}, {0, 1, 1, false}, {5, 1, 1, false},
                          {-1, 1, 1, false}, {4, 2, 1, false}, {4, 0, 1, false}, {4, 9, 1, false}, {4, 1, 0, false},
                          {4, 1, 2, false}, {4, 1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " " << c.page << " " << c.doc);
        EXPECT_EQ(pdf.HasEntities(c.layer, c.page, c.doc), c.has);
        int seen = 0;
        // The callback must agree with HasEntities: it runs at least once where entities exist and
        // not at all elsewhere. It is set anew in each round, so that it counts into the current
        // seen.
        pdf.OnEnumerateEntity = [&](const TQMRPDFEntity& entity, TObject* sender) {
            EXPECT_EQ(sender, &pdf);
            EXPECT_EQ(entity.FLayer, c.layer);
            ++seen;
        };
        pdf.EnumerateEntities(c.layer, c.page, c.doc);
        EXPECT_EQ(seen > 0, c.has);
    }

    EXPECT_TRUE(pdf.GetEntity(4, 1, e));
    EXPECT_EQ(e.FEntityNumber, 1);
    EXPECT_TRUE(pdf.NextEntity(4, 0, e));
    EXPECT_EQ(e.FEntityNumber, 1);
    EXPECT_FALSE(pdf.NextEntity(4, 1, e)); // after the last
    EXPECT_FALSE(pdf.GetEntity(4, 2, e));  // in layer 2
    EXPECT_TRUE(pdf.PageHasEntities(1));
    EXPECT_FALSE(pdf.PageHasEntities(2));
    EXPECT_EQ(pdf.GetPageEntityCount(0), 4); // page 1
    EXPECT_EQ(pdf.GetPageEntityCount(1), 0);
    EXPECT_EQ(pdf.getDoc0EntitiesLength(4), 2);
    EXPECT_EQ(pdf.getDoc0EntitiesLength(7), 0);
}

TEST(PdfLibrary, FindDocumentTakesTheLastMatch)
{
    TQMRPDFLibrary pdf;
    // The entries go behind the placeholder and get the indexes 1, 2 and 3. Id 7 stands at 1 and
    // 3, and 3 must win.
    pdf.ParseStore().push_back(TParseDocument{7, {}, {}});
    pdf.ParseStore().push_back(TParseDocument{8, {}, {}});
    pdf.ParseStore().push_back(TParseDocument{7, {}, {}});
    EXPECT_EQ(pdf.FindDocument(7), 3);
    EXPECT_EQ(pdf.FindDocument(8), 2);
}

TEST(PdfLibrary, RemoveDocumentShiftsEveryPerDocumentArray)
{
    TQMRPDFLibrary pdf;
    const char* other[4] = {"W", "X", "Y", "Z"};
    int first = pdf.LoadFromString(LayeredDocument());
    int second = pdf.LoadFromString(LayeredDocument(other));
    pdf.ParsePage(72, 1, first);
    // Each document gets a different page parsed, so flags or entities left over from the wrong
    // one show up after the removal.
    pdf.ParsePage(72, 2, second);
    ASSERT_EQ(pdf.FindDocument(second), 2);

    EXPECT_EQ(pdf.RemoveDocument(first), 1);
    EXPECT_EQ(pdf.FindDocument(first), -1);
    EXPECT_EQ(pdf.FindDocument(second), 1);
    EXPECT_EQ(pdf.ParseStore().size(), 2u);
    EXPECT_EQ(pdf.DocumentIndex(), 1); // the second stays selected
    EXPECT_TRUE(pdf.Parsed(1, -1));
    EXPECT_FALSE(pdf.Parsed(1, 2)); // only page 2 of the second is parsed
    EXPECT_TRUE(pdf.GetPageParsed(2));
    EXPECT_FALSE(pdf.GetPageParsed(1));
    EXPECT_EQ(pdf.PDFParser()->GetLayerName(2), "X"); // not the removed document's names
    // Page 2 draws outside any group, hence layer 1. Layer 4 on page 1 was filled in the removed
    // document alone.
    EXPECT_TRUE(pdf.HasEntities(1, 2, 1));
    EXPECT_FALSE(pdf.HasEntities(4, 1, 1));
    // Two entries remain in each array: the placeholder and the second document. An array that did
    // not shift would pair the second document with data of the first.
    EXPECT_EQ(pdf.PDFParser()->DocLayerOCGArray().size(), 2u);
    EXPECT_EQ(pdf.PDFParser()->DocPageLayerArray().size(), 2u);
    EXPECT_EQ(pdf.PDFParser()->DocPageParsedArray().size(), 2u);

    // Its first page was never parsed, so it parses now and lists its layers.
    EXPECT_EQ(pdf.ParsePage(72, 1, second), 1);
    EXPECT_EQ(pdf.GetPageLayerName(0, 1), "Z");

    EXPECT_EQ(pdf.RemoveDocument(second), 1);
    EXPECT_EQ(pdf.DocumentIndex(), -1);
    EXPECT_EQ(pdf.RemoveDocument(second), 0);
    EXPECT_EQ(pdf.ParseStore().size(), 1u);
}

TEST(PdfLibrary, DocumentsWithoutLayersGiveNoEntities)
{
    TQMRPDFLibrary pdf;
    int id = pdf.LoadFromString(PdfBuilder().SinglePage("0 0 m 1 1 l S"));
    EXPECT_EQ(pdf.ParsePage(72, 1, id), 1);
    // Without groups there is just index 0 and no layer 1 to take the line, so the parse succeeds
    // with nothing stored.
    EXPECT_EQ(pdf.Entities().size(), 1u);
    EXPECT_EQ(pdf.EntityCount(), 0);
    EXPECT_FALSE(pdf.PageHasEntities(1));
    EXPECT_EQ(pdf.GetPageLayerCount(0), 0);
}

TEST(PdfLibrary, PageStringIsUsedForOneParse)
{
    TQMRPDFLibrary pdf;
    int id = pdf.LoadFromString(LayeredDocument());
    // Three lines stand in for page 2's own two, so the count shows which content was parsed.
    pdf.PDFParser()->setPageString("1 1 m 2 2 l S 1 1 m 2 2 l S 1 1 m 2 2 l S");
    pdf.ParsePage(72, 2, id);
    EXPECT_EQ(pdf.EntityCount(), 3);
    EXPECT_EQ(pdf.OperandString(), QByteArray("1 1 m 2 2 l S 1 1 m 2 2 l S 1 1 m 2 2 l S"));
    pdf.ParsePage(72, 1, id); // its own content
    EXPECT_EQ(pdf.EntityCount(), 4);
}

TEST(PdfLibrary, LayerEditsAndCopyPage)
{
    TQMRPDFLibrary pdf;
    int id = pdf.LoadFromString(LayeredDocument());
    pdf.ParsePage(72, 2, id);
    pdf.AddLayer();
    TQMRPDFEntity e;
    e.AddPoint(1, 1, ept_Move);
    // After the parse the layers run from 0 to 4, and AddLayer appends 5. AddEntity stamps its
    // layer on the entity, whose FLayer was -1, and ignores the layers -1 and 9 without growing
    // the array.
    pdf.AddEntity(5, e);
    pdf.AddEntity(-1, e);
    pdf.AddEntity(9, e);
    EXPECT_EQ(pdf.PDFParser()->Entities().size(), 6u);
    EXPECT_EQ(pdf.PDFParser()->Entities()[5].size(), 1u);
    EXPECT_EQ(pdf.PDFParser()->Entities()[5][0].FLayer, 5);
    // CopyPage takes the parser's edited entities into the store, where HasEntities finds them. A
    // page the document does not have answers 0.
    EXPECT_EQ(pdf.CopyPage(2, id), 1);
    EXPECT_TRUE(pdf.HasEntities(5, 2, 1));
    EXPECT_EQ(pdf.CopyPage(9, id), 0);
}

TEST(PdfLibrary, RendererSettingsAreKept)
{
    TQMRPDFLibrary pdf;
    EXPECT_EQ(pdf.SelectRenderer(4), 1);
    EXPECT_EQ(pdf.SelectedRenderer(), 4);
    EXPECT_EQ(pdf.SetPDFiumFileName("/opt/q/PDFium64.dll"), 1);
    // Repeating the same name is accepted; a different one throws and leaves the first in place.
    EXPECT_EQ(pdf.SetPDFiumFileName("/opt/q/PDFium64.dll"), 1);
    try {
        pdf.SetPDFiumFileName("/other/PDFium64.dll");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "PDFiumDLL file changed.");
    }
    EXPECT_EQ(pdf.PDFiumFileName(), "/opt/q/PDFium64.dll");
}

TEST(PdfLibrary, BadFilesLeaveTheLoadedDocuments)
{
    TQMRPDFLibrary pdf;
    int id = pdf.LoadFromString(LayeredDocument());
    pdf.ParsePage(72, 1, id);
    // A failed load returns 0 with its own code, 409 for bad content and 411 for a file that
    // cannot be opened, and does not disturb the current document or its entities.
    EXPECT_EQ(pdf.LoadFromString("garbage"), 0);
    EXPECT_EQ(pdf.LastErrorCode(), 409);
    EXPECT_EQ(pdf.LoadFromFile("/nonexistent/x.pdf"), 0);
    EXPECT_EQ(pdf.LastErrorCode(), 411);
    EXPECT_EQ(pdf.DocumentIndex(), 1);
    EXPECT_EQ(pdf.EntityCount(), 4);
    EXPECT_TRUE(pdf.PageHasEntities(1));
}
