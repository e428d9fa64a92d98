/*
 * Tests PdfDocumentLibrary as a store of loaded PDFs with one selected document. Most documents
 * are built in memory, and some are written to a temporary folder where paths, links or error
 * codes matter. A successful load returns a new id and selects that document at page 1, and the
 * page queries then answer for this selection, so the order of load and select calls in a test
 * decides what is read. The selected page and the group view states belong to each document, and a
 * failed load leaves the selection as it was.
 */
#include "platform/pdf/pdf_document.h"

#include "common/pdf_builder.h"
#include "common/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

using platform::PdfDocumentLibrary;
using platform::PdfRect;
using testsupport::PdfBuilder;

namespace {

// The page tree node carries a media box, a rotation of 90 and a font for its pages. Page 1
// inherits them all, page 2 sets its own rotation and joins two streams, and page 3 has its own
// boxes, no content and a crop box with its corners in reverse order.
QByteArray ThreePages()
{
    PdfBuilder b;
    int c1 = b.AddStream("1 0 0 RG");
    int c2 = b.AddStream("0 0 m");
    int c3 = b.AddStream("10 10 l S");
    return b.Pages({"/Contents " + PdfBuilder::Ref(c1),
                    "/Contents [" + PdfBuilder::Ref(c2) + " " + PdfBuilder::Ref(c3) + "] /Rotate -90",
                    "/CropBox [100 200 50 20] /MediaBox [0 0 300 400]"},
                   "/MediaBox [0 0 612 792] /Rotate 90 /Resources << /Font << /F1 << /Type /Font >> >> >>");
}

// An empty user password gives a file that opens without asking, though it is still encrypted and
// has an owner password.
QByteArray Encrypted(const QByteArray& plain, const char* userPassword)
{
    QPDF pdf;
    // QPDF reads from this memory without copying it, so the plain bytes must stay alive until the
    // writer is done.
    pdf.processMemoryFile("plain", plain.constData(), std::size_t(plain.size()));
    QPDFWriter w(pdf);
    w.setOutputMemory();
    w.setR6EncryptionParameters(userPassword, "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    w.write();
    auto buf = w.getBufferSharedPointer();
    // Copies the bytes out, because the writer's buffer is released when the function returns.
    return QByteArray(reinterpret_cast<const char*>(buf->getBuffer()), qsizetype(buf->getSize()));
}

} // namespace

TEST(PdfDocumentLibrary, IdsStartAtOneAndAreNeverReused)
{
    PdfDocumentLibrary lib;
    QByteArray pdf = ThreePages();
    EXPECT_EQ(lib.LoadFromString(pdf), 1);
    EXPECT_EQ(lib.LoadFromString(pdf), 2);
    EXPECT_EQ(lib.SelectedDocument(), 2);
    EXPECT_EQ(lib.RemoveDocument(2), 1);
    // Removing the selected document selects no other one, although document 1 is still loaded.
    // The page count is then 0.
    EXPECT_EQ(lib.SelectedDocument(), 0);
    EXPECT_EQ(lib.PageCount(), 0);
    EXPECT_EQ(lib.RemoveDocument(2), 0);
    // The id 2 is free again but is not given out: the next load gets 3, so an old id cannot come
    // to mean a new document.
    EXPECT_EQ(lib.LoadFromString(pdf), 3);
    EXPECT_EQ(lib.DocumentCount(), 2);
    // Selecting a removed id returns 0 and keeps the present selection.
    EXPECT_EQ(lib.SelectDocument(2), 0);
    EXPECT_EQ(lib.SelectedDocument(), 3);
    EXPECT_EQ(lib.SelectDocument(1), 1);
    EXPECT_EQ(lib.PageCount(), 3);
    EXPECT_EQ(lib.DocumentBytes(), pdf);
    lib.RemoveDocument(1);
    EXPECT_TRUE(lib.DocumentBytes().isEmpty());
}

TEST(PdfDocumentLibrary, PagesAreSelectedPerDocument)
{
    PdfDocumentLibrary lib;
    int a = lib.LoadFromString(ThreePages());
    int b = lib.LoadFromString(ThreePages());
    EXPECT_EQ(lib.SelectedPage(), 1);
    EXPECT_EQ(lib.SelectPage(3), 1);
    // Pages count from 1 in this class. With three pages, both 4 and 0 are refused, and page 3
    // stays selected.
    EXPECT_EQ(lib.SelectPage(4), 0);
    EXPECT_EQ(lib.SelectPage(0), 0);
    EXPECT_EQ(lib.SelectedPage(), 3);
    lib.SelectDocument(a);
    // The page changes were made while b was selected, so a is still at its first page.
    EXPECT_EQ(lib.SelectedPage(), 1);
    lib.SelectDocument(b);
    EXPECT_EQ(lib.SelectedPage(), 3);
}

TEST(PdfDocumentLibrary, BoxesAndRotationAreInherited)
{
    PdfDocumentLibrary lib;
    lib.LoadFromString(ThreePages());
    struct Case {
        int page;
        const char* box;
        bool found;
        PdfRect rect;
        int rotate;
    };
    // Page 1 has no crop box, and the media box is not given in its place. Page 2 shows that its
    // own rotation wins over the inherited 90 and is returned as written, -90 and not 270.
    const Case cases[] = {
        {1, "MediaBox", true, {0, 0, 612, 792}, 90},
        {1, "CropBox", false, {}, 90},
        {2, "MediaBox", true, {0, 0, 612, 792}, -90},
        {3, "CropBox", true, {50, 20, 100, 200}, 90}, // corners ordered
        {3, "MediaBox", true, {0, 0, 300, 400}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_EQ(lib.SelectPage(c.page), 1);
        PdfRect r;
        EXPECT_EQ(lib.PageBox(c.box, r), c.found);
        if (c.found) {
            EXPECT_EQ(r, c.rect);
        }
        EXPECT_EQ(lib.PageRotation(), c.rotate);
    }
}

TEST(PdfDocumentLibrary, BoxWithANonNumberDoesNotCount)
{
    PdfBuilder b;
    PdfDocumentLibrary lib;
    // One box has a name among its numbers and the other has three entries instead of four. Both
    // read as if they were absent.
    lib.LoadFromString(b.SinglePage("", "/CropBox [0 0 /X 10] /ArtBox [0 0 10]"));
    PdfRect r;
    EXPECT_FALSE(lib.PageBox("CropBox", r));
    EXPECT_FALSE(lib.PageBox("ArtBox", r));
    EXPECT_TRUE(lib.PageBox("MediaBox", r));
}

TEST(PdfDocumentLibrary, ContentStreamsAreDecodedAndJoined)
{
    PdfDocumentLibrary lib;
    lib.LoadFromString(ThreePages());
    lib.SelectPage(2);
    // The two streams are joined by a newline. Without it the operator m and the number 10 would
    // run together into one token.
    EXPECT_EQ(lib.PageContent(), QByteArray("0 0 m\n10 10 l S"));

    // A compressed stream reads decoded.
    QPDF pdf;
    QByteArray plain = PdfBuilder().SinglePage("5 5 m 6 6 l S");
    pdf.processMemoryFile("x", plain.constData(), std::size_t(plain.size()));
    QPDFWriter w(pdf);
    w.setOutputMemory();
    w.setCompressStreams(true);
    w.setStreamDataMode(qpdf_s_compress);
    w.write();
    auto buf = w.getBufferSharedPointer();
    QByteArray packed(reinterpret_cast<const char*>(buf->getBuffer()), qsizetype(buf->getSize()));
    // Makes sure that the text is really compressed, since otherwise the next check would pass
    // without any decoding.
    ASSERT_FALSE(packed.contains("6 6 l"));
    int id = lib.LoadFromString(packed);
    ASSERT_GT(id, 0);
    EXPECT_EQ(lib.PageContent().trimmed(), QByteArray("5 5 m 6 6 l S"));
}

TEST(PdfDocumentLibrary, DecodedContentEndsAtTheStreamLimit)
{
    // 1 MiB of content packed into about a kilobyte, named once by the first
    // page and eight times by the second.
    const QByteArray plain(1 << 20, ' ');
    const QByteArray packed = qCompress(plain, 9).mid(4); // zlib data, without Qt's size prefix
    // The packed stream is far smaller than the limit set below, so only the decoded size can
    // reach that limit.
    ASSERT_LT(packed.size(), 8 * 1024);
    PdfBuilder b;
    const QByteArray ref = PdfBuilder::Ref(b.AddStream(packed, "/Filter /FlateDecode"));
    const QByteArray pdf = b.Pages({"/Contents " + ref, "/Contents [" + (ref + " ").repeated(8) + "]"});

    // The limit is shared by the whole program. The destructor sets the default again even when an
    // ASSERT leaves the test early, so other tests do not run with the small limit.
    struct Restore {
        ~Restore() { platform::SetMaxPdfStreamBytes(0); }
    } restore;
    platform::SetMaxPdfStreamBytes(256 * 1024);
    PdfDocumentLibrary lib;
    ASSERT_GT(lib.LoadFromString(pdf), 0);
    EXPECT_EQ(lib.PageContent(), plain.left(256 * 1024));
    EXPECT_EQ(lib.PageDictionary().Get("Contents").StreamData().size(), 256 * 1024);
    lib.SelectPage(2);
    // The limit holds for the joined content of the page and not for each stream, or eight streams
    // would give 8 * 256 KiB = 2 MiB.
    EXPECT_EQ(lib.PageContent().size(), 256 * 1024);

    platform::SetMaxPdfStreamBytes(0);
    EXPECT_EQ(platform::MaxPdfStreamBytes(), platform::kDefaultMaxPdfStreamBytes);
    // The document was loaded under the small limit and now reads in full, so the limit applies
    // when content is read. Eight streams of 1 MiB and the seven newlines between them give
    // 8388615 bytes.
    EXPECT_EQ(lib.PageContent().size(), 8 * (1 << 20) + 7);
}

TEST(PdfDocumentLibrary, ResourcesAreInheritedByCategory)
{
    PdfDocumentLibrary lib;
    lib.LoadFromString(ThreePages());
    EXPECT_EQ(lib.PageResource("Font", "F1").Get("Type").Name(), QByteArray("Font"));
    // An unknown name in a known category and an unknown category both give a null object.
    EXPECT_TRUE(lib.PageResource("Font", "F2").IsNull());
    EXPECT_TRUE(lib.PageResource("XObject", "F1").IsNull());
}

TEST(PdfDocumentLibrary, BadFilesGiveTheirCodesAndKeepTheLoadedOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString damaged = dir.filePath("damaged.pdf");
    testsupport::writeFileBytes(damaged, "%PDF-1.7\nthis is not a document at all\n");
    QString locked = dir.filePath("locked.pdf");
    testsupport::writeFileBytes(locked, Encrypted(ThreePages(), "secret"));
    QString ownerOnly = dir.filePath("owner.pdf");
    testsupport::writeFileBytes(ownerOnly, Encrypted(ThreePages(), ""));

    PdfDocumentLibrary lib;
    int first = lib.LoadFromString(ThreePages());
    lib.SelectPage(2);

    struct Case {
        QString file;
        int code;
    };
    // An empty path gives the same code as a missing file, while a folder has a code of its own.
    // The locked file is intact but needs a password that is not given.
    const Case cases[] = {
        {dir.filePath("missing.pdf"), 411},
        {QString(), 411},
        {dir.path(), 401},
        {damaged, 409},
        {locked, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(lib.LoadFromFile(c.file), 0);
        // After each failure the error is set, while the document count, the selected document and
        // its page 2 are as before.
        EXPECT_EQ(lib.LastErrorCode(), c.code);
        EXPECT_FALSE(lib.LastErrorText().isEmpty());
        EXPECT_EQ(lib.DocumentCount(), 1);
        EXPECT_EQ(lib.SelectedDocument(), first);
        EXPECT_EQ(lib.SelectedPage(), 2);
    }
    EXPECT_EQ(lib.LoadFromString(QByteArray()), 0);
    EXPECT_EQ(lib.LastErrorCode(), 409);

    // Only an owner password: opens with the empty user password.
    int open = lib.LoadFromFile(ownerOnly);
    // The failed loads used up no id, so the second successful load gets 2. It also sets the last
    // error code back to 0.
    EXPECT_EQ(open, 2);
    EXPECT_EQ(lib.LastErrorCode(), 0);
    EXPECT_EQ(lib.PageCount(), 3);
}

// Only a regular file is read: a FIFO named as a drawing is not waited on.
TEST(PdfDocumentLibrary, AFifoIsNotWaitedOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PdfDocumentLibrary lib;
    // Starts at -1, a value the load does not return here, so the 0 below shows that the call came
    // back and reported failure.
    int id = -1;
    EXPECT_TRUE(testsupport::ReturnsOnFifo(dir.filePath("plan.pdf"), [&] { id = lib.LoadFromFile(dir.filePath("plan.pdf")); }));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(lib.LastErrorCode(), 401);
    EXPECT_EQ(lib.DocumentCount(), 0);
}

TEST(PdfDocumentLibrary, ABrokenCrossReferenceTableIsRepaired)
{
    QByteArray pdf = PdfBuilder().SinglePage("1 2 m");
    qsizetype xref = pdf.indexOf("startxref\n");
    // The offset now points far behind the end of this small file, so the table cannot be found
    // there and the objects must be located by other means.
    pdf = pdf.left(xref) + "startxref\n999999\n%%EOF\n";
    PdfDocumentLibrary lib;
    EXPECT_EQ(lib.LoadFromString(pdf), 1);
    EXPECT_EQ(lib.PageContent(), QByteArray("1 2 m"));
}

TEST(PdfDocumentLibrary, ObjectsOutliveTheirRemovedDocument)
{
    PdfDocumentLibrary lib;
    int id = lib.LoadFromString(PdfBuilder().SinglePage("7 8 m"));
    // Taken before the document is removed, but its stream and its parent are read only
    // afterwards. The object must therefore keep the data it refers to alive.
    platform::PdfObject page = lib.PageDictionary();
    lib.RemoveDocument(id);
    EXPECT_EQ(page.Get("Contents").StreamData(), QByteArray("7 8 m"));
    EXPECT_EQ(page.Get("Parent").Get("Count").Number(), 1);
}

TEST(PdfDocumentLibrary, LoopsOfReferencesAndParentsEnd)
{
    PdfBuilder b;
    // Both numbers are reserved first because each object consists of nothing but a reference to
    // the other. Following F1 goes from one to the other and never meets a value.
    int a = b.Reserve();
    int c = b.Reserve();
    b.Set(a, PdfBuilder::Ref(c));
    b.Set(c, PdfBuilder::Ref(a));
    int content = b.AddStream("1 2 m");
    // The page tree node's parent chain loops back to it.
    int tree = b.Reserve();
    int loop = b.Add("<< /Parent " + PdfBuilder::Ref(tree) + " >>");
    int page = b.Add("<< /Type /Page /Parent " + PdfBuilder::Ref(tree) + " /Contents " + PdfBuilder::Ref(content) +
                     " /Resources << /Font << /F1 " + PdfBuilder::Ref(a) + " >> >> >>");
    b.Set(tree, "<< /Type /Pages /Kids [" + PdfBuilder::Ref(page) + "] /Count 1 /Parent " + PdfBuilder::Ref(loop) + " >>");
    int root = b.Add("<< /Type /Catalog /Pages " + PdfBuilder::Ref(tree) + " >>");
    PdfDocumentLibrary lib;
    ASSERT_EQ(lib.LoadFromString(b.Build(root)), 1);
    EXPECT_FALSE(lib.PageResource("Font", "F1").IsDictionary());
    PdfRect r;
    // No node on the way up has a media box. The search goes from the page to the tree node, to
    // the loop object and back to the tree node, and must notice that and give up.
    EXPECT_FALSE(lib.PageBox("MediaBox", r));
    // With no /Rotate anywhere in the looping chain the rotation is 0.
    EXPECT_EQ(lib.PageRotation(), 0);
    EXPECT_EQ(lib.PageContent(), QByteArray("1 2 m"));
}

TEST(PdfDocumentLibrary, FileNamesAndIdsOfTheLoadedDocuments)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.pdf");
    ASSERT_TRUE(testsupport::writeFileBytes(file, ThreePages()));
    const QString link = dir.filePath("link.pdf");
    ASSERT_TRUE(QFile::link(file, link));
    PdfDocumentLibrary lib;
    int a = lib.LoadFromFile(link);
    int b = lib.LoadFromString(ThreePages());
    EXPECT_EQ(lib.DocumentIDs(), (std::vector<int>{a, b}));
    EXPECT_EQ(lib.DocumentFileName(), "") << "loaded from memory";
    lib.SelectDocument(a);
    // The document was loaded through the link, but its name is the path of the file behind it.
    // The expected path is made canonical too, since the temporary folder may itself lie behind a
    // link.
    EXPECT_EQ(lib.DocumentFileName(), QFileInfo(file).canonicalFilePath());
    lib.RemoveDocument(a);
    EXPECT_EQ(lib.DocumentIDs(), (std::vector<int>{b}));
}

TEST(PdfDocumentLibrary, GroupViewStatesStartFromTheConfigurationAndChangeApart)
{
    PdfBuilder b;
    int g1 = b.Add("<< /Type /OCG /Name (A) >>");
    int g2 = b.Add("<< /Type /OCG /Name (B) >>");
    QByteArray refs = PdfBuilder::Ref(g1) + " " + PdfBuilder::Ref(g2);
    PdfDocumentLibrary lib;
    int id = lib.LoadFromString(b.SinglePage("", "", "/OCProperties << /OCGs [" + refs + "] /D << /Order [" + refs +
                                                       "] /OFF [" + PdfBuilder::Ref(g2) + "] >> >>"));
    // This load takes over the selection, so the next two checks ask a document that has no
    // groups: reading gives -1 and setting gives 0.
    int other = lib.LoadFromString(ThreePages());
    EXPECT_EQ(lib.OptionalContentGroupVisible(1), -1) << "a document without groups";
    EXPECT_EQ(lib.SetOptionalContentGroupVisible(1, false), 0);
    lib.SelectDocument(id);
    EXPECT_EQ(lib.OptionalContentGroupVisible(1), 1);
    EXPECT_EQ(lib.OptionalContentGroupVisible(2), 0);
    EXPECT_EQ(lib.OptionalContentGroupVisible(3), -1);
    EXPECT_EQ(lib.OptionalContentChanges(), 0u);
    // Setting a group to the state it already has succeeds with 1, but the change counter stays at
    // 0.
    EXPECT_EQ(lib.SetOptionalContentGroupVisible(1, true), 1);
    EXPECT_EQ(lib.OptionalContentChanges(), 0u) << "no change";
    EXPECT_EQ(lib.SetOptionalContentGroupVisible(1, false), 1);
    EXPECT_EQ(lib.SetOptionalContentGroupVisible(2, true), 1);
    // Group 1 went from shown to hidden and group 2 the other way, which makes two changes.
    EXPECT_EQ(lib.OptionalContentChanges(), 2u);
    EXPECT_EQ(lib.OptionalContentGroupVisible(1), 0);
    EXPECT_EQ(lib.OptionalContentGroupVisible(2), 1);
    EXPECT_TRUE(lib.OptionalContent().Groups[0].Visible) << "the configuration is left as read";
    lib.SelectDocument(other);
    // The counter is kept per document, so the other one is still at 0.
    EXPECT_EQ(lib.OptionalContentChanges(), 0u);
}
