// The vector (PDF) image: the resolution rule, rendering onto the parser's
// pixels, layers shown and hidden through the rendering copy, loading and
// its failures, the document bookkeeping and the error texts.
#include "drawings/vector_image.h"

#include "common/pdf_builder.h"
#include "common/test_support.h"
#include "drawings/lead_error_text.h"
#include "drawings/pdf_library.h"
#include "platform/imaging/raster_file.h"
#include "platform/ui/screen.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

using testsupport::PdfBuilder;
namespace img = platform::imaging;

namespace {

// A page with layers A (red) and B (blue): A strokes a thick horizontal line
// near the bottom, B one near the top (page coordinates, y up).
QByteArray TwoLayerPdf(const QByteArray& pageEntries = QByteArray(), const QByteArray& media = "[0 0 200 100]")
{
    PdfBuilder b;
    int a = b.Add("<< /Type /OCG /Name (Red) >>");
    int c = b.Add("<< /Type /OCG /Name (Blue) >>");
    const QByteArray refs = PdfBuilder::Ref(a) + " " + PdfBuilder::Ref(c);
    // Each stroke sits between BDC and EMC under a short name, /a or /b, which the page's
    // /Properties below ties to its group. The groups are therefore added first, so that their
    // object numbers exist when the page is written.
    int content = b.AddStream("/OC /a BDC 1 0 0 RG 8 w 20 20 m 180 20 l S EMC "
                              "/OC /b BDC 0 0 1 RG 8 w 20 80 m 180 80 l S EMC");
    // The string (Plan) in /Order is a label and takes a layer number of its own. The tests thus
    // see three layers: 1 is Plan, 2 is Red and 3 is Blue. The pageEntries go into the page
    // dictionary, which is how callers add /Rotate or /CropBox.
    return b.Pages({"/Contents " + PdfBuilder::Ref(content) + " /Resources << /Properties << /a " + PdfBuilder::Ref(a) +
                    " /b " + PdfBuilder::Ref(c) + " >> >> " + pageEntries},
                   "/MediaBox " + media,
                   "/OCProperties << /OCGs [" + refs + "] /D << /Order [(Plan) " + refs + "] >> >>");
}

// One page in one layer with black strokes of several directions.
QByteArray InkPdf(const QByteArray& pageEntries)
{
    PdfBuilder b;
    int g = b.Add("<< /Type /OCG /Name (Ink) >>");
    // Three paths with 3 + 2 + 2 = 7 points, the least number EntityPointsLieOnDarkPixels accepts.
    // The round caps (1 J) put ink around the end points too, and every point lies inside the crop
    // box [25 10 190 95] used there, so cropping hides none of them.
    int content = b.AddStream("/OC /g BDC 0 0 0 RG 3 w 1 J 30 20 m 170 20 l 120 90 l S 40 40 m 40 85 l S "
                              "150 30 m 60 70 l S EMC");
    return b.Pages({"/Contents " + PdfBuilder::Ref(content) + " /Resources << /Properties << /g " + PdfBuilder::Ref(g) +
                    " >> >> " + pageEntries},
                   "/MediaBox [0 0 200 100]",
                   "/OCProperties << /OCGs [" + PdfBuilder::Ref(g) + "] /D << /Order [" + PdfBuilder::Ref(g) + "] >> >>");
}

// A page with a filled square but no optional content groups. LoadPDFFile refuses such a file
// unless UsingPDFLibrary is set.
QByteArray PlainPdf(const QByteArray& media = "[0 0 200 100]")
{
    PdfBuilder b;
    return b.Pages({"/Contents " + PdfBuilder::Ref(b.AddStream("0 0 0 rg 0 0 50 50 re f"))}, "/MediaBox " + media);
}

// Reads the PDF into QPDF and writes it again in memory with R6 encryption and a user password, so
// it cannot be opened without one. The output target and the encryption must be set before write,
// and the buffer exists only after it.
QByteArray Encrypted(const QByteArray& plain)
{
    QPDF pdf;
    pdf.processMemoryFile("plain", plain.constData(), std::size_t(plain.size()));
    QPDFWriter w(pdf);
    w.setOutputMemory();
    w.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    w.write();
    auto buffer = w.getBufferSharedPointer();
    // This constructor copies the bytes, so the result stays valid when the writer and its buffer
    // go out of scope.
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// Looks for one pixel with a gray value below 100 in the square of side 2 * radius + 1 around (x,
// y): 9 pixels for radius 1, 25 for radius 2. Positions outside the image are skipped, so a point
// at the border is judged by the pixels that exist, and a square wholly outside gives false.
bool IsDark(const QImage& image, int x, int y, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && qGray(image.pixel(px, py)) < 100)
                return true;
        }
    return false;
}

// The arguments of one OnMessageEvent call, kept so that a test can check them after the call has
// returned.
struct Message {
    QString Caption, Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    int HelpContext;
    TMsgDlgBtn Default;
};

class VectorImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image.setQuickPDF(&library);
        // Records the message and answers 0 at once, so no dialog waits for a user. Tests that
        // expect silence check that messages is empty.
        image.OnMessageEvent = [this](const QString& caption, const QString& text, TMsgDlgType type,
                                      TMsgDlgButtons buttons, int help, TMsgDlgBtn def, int& result, TObject*) {
            messages.push_back({caption, text, type, buttons, help, def});
            result = 0;
        };
    }
    // Returns the path even when writing fails; the failure is recorded and the test goes on. A
    // name used twice in one test means the same path, as with rule.pdf in ResolutionRule.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString file = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeFileBytes(file, bytes));
        return file;
    }
    // Loads and selects page 1, as the drawing dialogs do.
    bool open(const QByteArray& pdf, const QString& name = "a.pdf")
    {
        const QString file = write(name, pdf);
        // The last argument is the number of an already loaded document, as IsPDFLoaded returns
        // it; -1 means there is none and the file has to be opened.
        if (!image.LoadPDFFile(file, 1, -1))
            return false;
        // Without UsingPDFLibrary a load leaves Page() at -1. This call sets the page, and it has
        // to come before rendering or parsing.
        image.UpdateFileInfo(file, 1, image.InfoTotalPages());
        return true;
    }

    QTemporaryDir dir;
    // Declared before image, so it is destroyed after the image that holds a pointer to it.
    TQMRPDFLibrary library;
    TQMRVectorImage image;
    std::vector<Message> messages;
    // Fixes the screen at 96 pixels per inch and 1920 x 1080, so that results do not depend on the
    // machine running the tests.
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1920, 1080, 1.0}};
};

} // namespace

TEST_F(VectorImageTest, ANewImage)
{
    TQMRVectorImage fresh;
    EXPECT_EQ(fresh.PDFDocument(), -1);
    EXPECT_FALSE(fresh.UsingPDFLibrary());
    EXPECT_FALSE(fresh.DoNotParse());
    EXPECT_FALSE(fresh.IsVector());
    EXPECT_EQ(fresh.LayerCount(), 0);
    EXPECT_EQ(fresh.getLayerName(1), "");
    EXPECT_EQ(fresh.GetPDFOCGItemID(1), 0);
    EXPECT_EQ(fresh.GetPDFLayer(1), -1);
    EXPECT_EQ(fresh.DocumentIndex(), 0);
    EXPECT_EQ(fresh.EntityCount(), 0);
    EXPECT_FALSE(fresh.CanRemove(1));
    EXPECT_EQ(fresh.IsPDFLoaded("/none.pdf"), -1);
    // No library was set, so the load throws. With a library, a missing file only makes it return
    // false and set LastError.
    EXPECT_THROW(fresh.LoadPDFFile("/none.pdf", 1, -1), ePDFException);
    EXPECT_FALSE(fresh.ParseComplete());
    fresh.WMParseComplete();
    EXPECT_TRUE(fresh.ParseComplete());
}

// DPI and the largest zoom by the resolution rule (no rendering), and the
// bitmap of the pages that are small enough to render here.
TEST_F(VectorImageTest, ResolutionRule)
{
    // The expected sizes follow from points / 72 x dpi. For example 1224 x 792 points are 17 x 11
    // inches, which gives 9792 x 6336 pixels at 576 dpi. Letter appears at 96 and at 144 pixels
    // per inch with the same 792 dpi. A quarter turn swaps the sides, so 144 x 72 points become
    // 792 x 1584 pixels, and a crop box replaces the media box: 36 x 18 points give 396 x 198.
    struct Case {
        const char* media;
        const char* entries;
        int ppi;
        int dpi;
        double maxZoom;
        QSize bitmap; // empty: not rendered here
    } cases[] = {
        {"[0 0 3168 2448]", "", 96, 216, 400, {}}, // 44 x 34 inch sheet: 9504 x 7344
        {"[0 0 3168 2448]", "/Rotate 90", 96, 216, 400, {}},
        {"[0 0 612 792]", "", 96, 792, 400, {}}, // letter: 6732 x 8712
        {"[0 0 612 792]", "", 144, 792, 400, {}},
        {"[0 0 1224 792]", "", 192, 576, 400, {}},
        {"[0 0 5000 3000]", "", 96, 144, 400, {}},
        {"[0 0 72000 36000]", "", 96, 72, 364, {}}, // 72000 pixels wide at 72 dpi
        {"[0 0 0 792]", "", 96, 72, 112.5, {}},    // no area
        {"[0 0 72 72]", "", 96, 792, 400, {792, 792}},
        {"[0 0 144 72]", "/Rotate 90", 96, 792, 400, {792, 1584}},
        {"[0 0 100 50]", "/Rotate 270", 120, 792, 400, {550, 1100}},
        {"[0 0 200 100]", "/CropBox [0 0 36 18]", 120, 792, 400, {396, 198}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.media) + " " + c.entries + " at " + std::to_string(c.ppi));
        platform::ScreenMetricsOverride ppi{platform::ScreenMetrics{c.ppi, 1920, 1080, 1.0}};
        TQMRPDFLibrary lib;
        TQMRVectorImage page;
        page.setQuickPDF(&lib);
        // In this mode the load itself sets the page to 1, so no UpdateFileInfo is needed before
        // rendering.
        page.setUsingPDFLibrary(true);
        ASSERT_TRUE(page.LoadPDFFile(write("rule.pdf", TwoLayerPdf(c.entries, c.media)), 1, -1));
        // The first argument asks for pixels, the second for parsed entities. With both false only
        // the resolution and the largest zoom are settled, which spares the test from allocating
        // the big sheets.
        ASSERT_TRUE(page.QuickPDFToBitmap(false, false));
        EXPECT_EQ(page.DPI(), c.dpi);
        EXPECT_DOUBLE_EQ(page.MaxZoom(), c.maxZoom);
        if (c.bitmap.isEmpty())
            continue;
        ASSERT_TRUE(page.QuickPDFToBitmap(true, false)) << page.ErrorMsg().toStdString();
        EXPECT_EQ(QSize(page.BitmapWidth(), page.BitmapHeight()), c.bitmap);
        EXPECT_EQ(page.BitmapBits(), 24);
        EXPECT_EQ(page.BitmapXRes(), c.dpi);
        EXPECT_EQ(page.BitmapYRes(), c.dpi);
        EXPECT_EQ(page.DrawingBitmap().size(), c.bitmap);
        // Compares addresses, not contents. It has to be constBits, because bits() on a shared
        // QImage detaches it and would make the addresses differ.
        EXPECT_EQ(page.DrawingBitmap().constBits(), page.BitmapHdl().Image.constBits()) << "one pixel store";
        // The right and bottom edges are inclusive: a 792 pixel wide bitmap ends at 791.
        EXPECT_EQ(page.ImageRect(), (TRect{0, 0, c.bitmap.width() - 1, c.bitmap.height() - 1}));
    }
}

TEST_F(VectorImageTest, APageWithoutAreaIsNotRendered)
{
    image.setUsingPDFLibrary(true);
    ASSERT_TRUE(image.LoadPDFFile(write("flat.pdf", TwoLayerPdf("", "[0 0 0 792]")), 1, -1));
    // The load before succeeds, and settling the resolution works for such a page too, as
    // ResolutionRule shows; it is the request for pixels that fails.
    EXPECT_FALSE(image.QuickPDFToBitmap(true, false));
    EXPECT_EQ(image.LastError(), 100001);
    EXPECT_EQ(image.ErrorMsg(), "Error rendering image - The page has no area");
}

TEST_F(VectorImageTest, APresetResolutionIsUsedExactlyAndKeepsTheParse)
{
    ASSERT_TRUE(open(TwoLayerPdf()));
    // Set after the load, since loading a document drops a preset resolution, as the end of this
    // test shows.
    image.UpdateDPI(150, 150);
    ASSERT_TRUE(image.QuickPDFToBitmap(true, true));
    EXPECT_EQ(image.DPI(), 150);
    // Adding 0.4999 before rounding lifts a fractional size to the next pixel and leaves a whole
    // one alone: 416.67 becomes 417.17 and gives 417, the height 208.33 becomes 208.83 and gives
    // 209, while 200 becomes 200.4999 and stays 200.
    EXPECT_EQ(image.BitmapWidth(), 417); // Round(200 x 150 / 72 + 0.4999)
    EXPECT_EQ(image.BitmapHeight(), 209);
    EXPECT_EQ(image.BitmapBits(), 24);
    EXPECT_TRUE(image.PageParsed());
    EXPECT_GT(image.EntityCount(), 0);
    // Renders again without asking for a parse; the entities found by the first call must still be
    // there.
    ASSERT_TRUE(image.QuickPDFToBitmap(true, false));
    EXPECT_EQ(image.DPI(), 150);
    EXPECT_TRUE(image.PageParsed()) << "a kept resolution keeps the entities";

    // A load frees the handle: the rule applies again and the page is parsed anew.
    ASSERT_TRUE(open(TwoLayerPdf(), "b.pdf"));
    ASSERT_TRUE(image.QuickPDFToBitmap(false, false));
    EXPECT_EQ(image.DPI(), 792);
}

// Entity points lie on their ink: within one pixel at 72 dpi, within two
// above it (rendered at half size).
TEST_F(VectorImageTest, EntityPointsLieOnDarkPixels)
{
    const char* pages[] = {"", "/Rotate 90", "/Rotate 180", "/Rotate 270", "/CropBox [25 10 190 95]",
                           "/CropBox [25 10 190 95] /Rotate 90"};
    for (int dpi : {72, 150}) {
        for (const char* entries : pages) {
            SCOPED_TRACE(std::string(entries) + " at " + std::to_string(dpi));
            TQMRPDFLibrary lib;
            TQMRVectorImage page;
            page.setQuickPDF(&lib);
            const QString file = write("ink.pdf", InkPdf(entries));
            ASSERT_TRUE(page.LoadPDFFile(file, 1, -1));
            page.UpdateFileInfo(file, 1, 1);
            page.UpdateDPI(dpi, dpi);
            ASSERT_TRUE(page.QuickPDFToBitmap(true, true));
            const QImage& bitmap = page.DrawingBitmap();
            // Without this count the test would pass if the enumeration never called the handler.
            int points = 0;
            page.OnEnumerateEntity = [&](const TQMRPDFEntity& e, TObject*) {
                for (const auto& p : e.fPath) {
                    ++points;
                    // The floor picks the pixel that contains the point. A plain cast rounds
                    // toward zero and would move -0.5 into pixel 0, hiding a point that lies just
                    // outside the bitmap.
                    EXPECT_TRUE(IsDark(bitmap, int(std::floor(p.Point.X)), int(std::floor(p.Point.Y)), dpi > 72 ? 2 : 1))
                        << "(" << p.Point.X << ", " << p.Point.Y << ") on " << bitmap.width() << " x " << bitmap.height();
                }
            };
            // The handler captures bitmap and points by reference, which works because it runs
            // inside this call, while both are still in scope.
            page.IterateEntities(1);
            EXPECT_GE(points, 7);
            EXPECT_FALSE(lib.OnEnumerateEntity) << "the handler is lent for one enumeration";
        }
    }
}

TEST_F(VectorImageTest, AHiddenLayerDisappearsAndComesBackUnchanged)
{
    ASSERT_TRUE(open(TwoLayerPdf()));
    image.UpdateDPI(72, 72);
    ASSERT_TRUE(image.QuickPDFToBitmap(true, true));
    const QImage before = image.DrawingBitmap().copy();
    ASSERT_EQ(image.LayerCount(), 3);
    // Layer 3 is Blue, but the visibility calls below take the group's ID, which is 2 here, not
    // the layer number.
    const int blue = image.GetPDFOCGItemID(3);
    // Bitmap rows run downward while page y runs upward. At 72 dpi a point is one pixel and the
    // page is 100 high, so the red line at y = 20 lies in row 100 - 20 = 80 and the blue one in
    // row 20.
    auto pixel = [&](int x, int y) { return image.DrawingBitmap().pixel(x, y); };
    EXPECT_EQ(pixel(100, 80), qRgb(255, 0, 0)) << "red line at y = 20 pt";
    EXPECT_EQ(pixel(100, 20), qRgb(0, 0, 255)) << "blue line at y = 80 pt";

    // While the inhibit is set, setLayerVisible changes the layer's state at once but leaves the
    // pixels alone. Clearing it renders once with the state reached by then, so several layers can
    // be switched for the price of one rendering.
    image.setPDFPaintInhibit(true);
    image.setLayerVisible(blue, false);
    EXPECT_FALSE(image.getLayerVisible(blue));
    EXPECT_EQ(pixel(100, 20), qRgb(0, 0, 255)) << "nothing renders while inhibited";
    image.setPDFPaintInhibit(false);
    EXPECT_EQ(pixel(100, 20), qRgb(255, 255, 255));
    EXPECT_EQ(pixel(100, 80), qRgb(255, 0, 0));
    // Samples the whole row, past both ends of the line at x = 20 and 180, so that a leftover away
    // from the middle is noticed.
    for (int x = 0; x < 200; x += 5)
        EXPECT_NE(pixel(x, 20), qRgb(0, 0, 255));

    image.setPDFPaintInhibit(true);
    image.setLayerVisible(blue, true);
    image.setPDFPaintInhibit(false);
    EXPECT_EQ(image.DrawingBitmap(), before) << "shown again, pixel for pixel";
    EXPECT_TRUE(image.PageParsed()) << "visibility does not touch the entities";
}

TEST_F(VectorImageTest, PaintInhibitRendersOnlyWhenCleared)
{
    ASSERT_TRUE(open(TwoLayerPdf()));
    image.UpdateDPI(72, 72);
    EXPECT_EQ(image.BitmapWidth(), 0);
    // The inhibit is already off, so this sets no new value. Only the step from true to false
    // renders, which the last part of the test goes through.
    image.setPDFPaintInhibit(false);
    EXPECT_EQ(image.BitmapWidth(), 0) << "no change, no render";
    image.setPDFPaintInhibit(true);
    EXPECT_EQ(image.BitmapWidth(), 0);
    image.setPDFPaintInhibit(false);
    EXPECT_EQ(image.BitmapWidth(), 200);
    EXPECT_TRUE(messages.empty());
}

TEST_F(VectorImageTest, APageOverTheMemoryCapIsRefusedAndTheOldBitmapStays)
{
    ASSERT_TRUE(open(TwoLayerPdf()));
    image.UpdateDPI(72, 72);
    ASSERT_TRUE(image.QuickPDFToBitmap(true, false));
    const QImage before = image.DrawingBitmap().copy();
    // The cap is a global setting, not one of the image. It is put back right after the refused
    // call and before any check, so later tests can render again.
    const qint64 cap = img::MaxStoreBytes();
    img::SetMaxStoreBytes(100000);
    // The size is 200 / 72 x 720 = 2000 by 1000 pixels at 3 bytes each, far above the cap of
    // 100000 bytes. The bitmap already shown needs about 200 x 100 x 3 = 60000.
    image.UpdateDPI(720, 720); // 2000 x 1000 pixels, 6 MB
    EXPECT_FALSE(image.QuickPDFToBitmap(true, false));
    img::SetMaxStoreBytes(cap);
    EXPECT_EQ(image.LastError(), 1);
    EXPECT_EQ(image.ErrorMsg(), "No memory");
    // The refusal has to come before the old pixels are released: both views of the bitmap still
    // show the page at 72 dpi.
    EXPECT_EQ(image.DrawingBitmap(), before);
    EXPECT_EQ(image.BitmapHdl().Image, before);

    // A hostile media box asks for terapixels.
    TQMRPDFLibrary lib;
    TQMRVectorImage huge;
    huge.setQuickPDF(&lib);
    // At 72 dpi each side would be 9000000000 pixels, too many for a 32-bit int, and their
    // product, 8.1e19, does not fit into 64 bits. The size check must still answer "No memory" and
    // not wrap round to a small number.
    ASSERT_TRUE(huge.LoadPDFFile(write("huge.pdf", TwoLayerPdf("", "[0 0 9000000000 9000000000]")), 1, -1));
    EXPECT_FALSE(huge.QuickPDFToBitmap(true, false));
    EXPECT_EQ(huge.LastError(), 1);
}

TEST_F(VectorImageTest, LoadPDFFile)
{
    // A layered PDF.
    const QString layered = write("layered.pdf", TwoLayerPdf());
    ASSERT_TRUE(image.LoadPDFFile(layered, 1, -1));
    const int first = image.PDFDocument();
    EXPECT_GT(first, 0);
    EXPECT_EQ(image.Page(), -1) << "the file information's page";
    EXPECT_TRUE(image.IsVector());
    EXPECT_EQ(library.DocumentCount(), 1);
    EXPECT_EQ(library.SelectedDocument(), first) << "the library's selection follows the load";
    image.UpdateFileInfo(layered, 1, 1);
    image.UpdateDPI(72, 72);
    ASSERT_TRUE(image.QuickPDFToBitmap(true, false));

    // Without layers: refused and removed, the shown page kept.
    const QString plain = write("plain.pdf", PlainPdf());
    // The library has to open the file before the missing layers can be noticed. The failed load
    // therefore must remove the new document and select the earlier one again, or the image would
    // go on with the wrong document.
    EXPECT_FALSE(image.LoadPDFFile(plain, 1, -1));
    EXPECT_EQ(image.LastError(), 100002);
    EXPECT_EQ(image.ErrorMsg(), "Error converting TBitmap to Dib");
    EXPECT_EQ(library.DocumentCount(), 1);
    EXPECT_EQ(library.SelectedDocument(), first);
    EXPECT_EQ(image.PDFDocument(), first);
    EXPECT_EQ(image.BitmapWidth(), 200);
    EXPECT_EQ(image.Page(), 1);

    // The same with UsingPDFLibrary opens.
    TQMRVectorImage viaLibrary;
    // Both images share one library, so the count below covers the documents of both.
    viaLibrary.setQuickPDF(&library);
    viaLibrary.setUsingPDFLibrary(true);
    ASSERT_TRUE(viaLibrary.LoadPDFFile(plain, 1, -1));
    EXPECT_FALSE(viaLibrary.IsVector());
    EXPECT_EQ(library.DocumentCount(), 2);
    EXPECT_EQ(viaLibrary.InfoTotalPages(), 1);
    EXPECT_EQ(viaLibrary.Page(), 1);

    // A document loaded elsewhere stays after a failed load.
    const int elsewhere = viaLibrary.PDFDocument();
    // Here the document number of viaLibrary is passed in, so the file is not opened a second
    // time. A failed load may remove only a document it opened itself; removing this one would
    // take it away from the other image.
    EXPECT_FALSE(image.LoadPDFFile(plain, 1, image.IsPDFLoaded(plain)));
    EXPECT_EQ(image.LastError(), 100002);
    EXPECT_EQ(library.DocumentCount(), 2);
    EXPECT_EQ(viaLibrary.IsPDFLoaded(plain), elsewhere);

    // Files the library cannot open: the kit's code and text.
    struct Bad {
        QString file;
        int code;
    } bad[] = {
        {dir.filePath("missing.pdf"), 411},
        {write("locked.pdf", Encrypted(TwoLayerPdf())), 404},
        {write("junk.pdf", "%PDF-1.7\nnot a document\n"), 409},
        {dir.path(), 401},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(image.LoadPDFFile(b.file, 1, -1));
        EXPECT_EQ(image.LastError(), 100003 + b.code) << b.file.toStdString();
        EXPECT_EQ(image.ErrorMsg(), "PDF Error " + QString::number(b.code));
        // A failed open leaves the image on its earlier document and bitmap.
        EXPECT_EQ(image.PDFDocument(), first);
        EXPECT_EQ(image.BitmapWidth(), 200);
    }
    EXPECT_EQ(library.DocumentCount(), 2);
    // The long text is looked up by the bare code, without the offset that LastError carries.
    EXPECT_EQ(TQMRVectorImage::GetQuickPDFErrorMsg(404), "Invalid password (404)");
}

TEST_F(VectorImageTest, LoadPDFStream)
{
    QBuffer layered;
    // The data must be set before the buffer is opened, because QBuffer ignores setData while it
    // is open.
    layered.setData(TwoLayerPdf());
    layered.open(QIODevice::ReadOnly);
    ASSERT_TRUE(image.LoadPDFStream(layered, 1));
    const int id = image.PDFDocument();
    QBuffer plain;
    plain.setData(PlainPdf());
    plain.open(QIODevice::ReadOnly);
    EXPECT_FALSE(image.LoadPDFStream(plain, 1));
    EXPECT_EQ(image.LastError(), 100002);
    // The refused stream leaves no document behind, and the image keeps the one it had.
    EXPECT_EQ(image.PDFDocument(), id);
    EXPECT_EQ(library.DocumentCount(), 1);
    QBuffer junk;
    junk.setData("junk");
    junk.open(QIODevice::ReadOnly);
    EXPECT_FALSE(image.LoadPDFStream(junk, 1));
    EXPECT_EQ(image.LastError(), 100003 + 409);
}

TEST_F(VectorImageTest, IsPDFLoadedComparesCanonicalPathsExactly)
{
    const QString file = write("Plan.pdf", TwoLayerPdf());
    const QString link = dir.filePath("link.pdf");
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_EQ(image.IsPDFLoaded(file), -1);
    ASSERT_TRUE(image.LoadPDFFile(file, 1, -1));
    const int id = image.PDFDocument();
    // Loading a second document from memory moves the library's selection to it. The lookups that
    // follow are for another document, so the last check can tell whether IsPDFLoaded put the
    // selection back.
    const int other = library.LoadFromString(TwoLayerPdf());
    EXPECT_EQ(image.IsPDFLoaded(file), id);
    EXPECT_EQ(image.IsPDFLoaded(link), id);
    EXPECT_EQ(image.IsPDFLoaded(dir.path() + "/./Plan.pdf"), id);
    EXPECT_EQ(image.IsPDFLoaded(dir.filePath("plan.pdf")), -1) << "letter case counts";
    EXPECT_EQ(library.SelectedDocument(), other) << "the selection is restored";
}

TEST_F(VectorImageTest, LayerAnswers)
{
    ASSERT_TRUE(open(TwoLayerPdf()));
    EXPECT_EQ(image.LayerCount(), 3);
    EXPECT_EQ(image.getLayerName(1), "Plan");
    EXPECT_EQ(image.getLayerName(2), "Red");
    EXPECT_EQ(image.getLayerName(3), "Blue");
    EXPECT_EQ(image.getLayerName(4), "");
    EXPECT_EQ(image.GetPDFOCGItemID(1), 0) << "a label";
    EXPECT_EQ(image.GetPDFOCGItemID(2), 1);
    EXPECT_EQ(image.GetPDFOCGItemID(3), 2);
    // The reverse of GetPDFOCGItemID: group 2 is Blue, which has layer number 3. An unknown group
    // gives -1.
    EXPECT_EQ(image.GetPDFLayer(2), 3);
    EXPECT_EQ(image.GetPDFLayer(7), -1);
    // Visibility goes by group ID, so 1 means Red although its layer number is 2. An unknown ID
    // such as 9 counts as not visible.
    EXPECT_TRUE(image.getLayerVisible(1));
    EXPECT_FALSE(image.getLayerVisible(9));
    image.setLayerVisible(1, false);
    EXPECT_FALSE(image.getLayerVisible(1));

    image.UpdateDPI(72, 72);
    ASSERT_TRUE(image.QuickPDFToBitmap(true, true));
    // Page 1 has index 0 in the parse results. The label is not counted, and Red, hidden just
    // above, still is: parsing does not depend on visibility.
    EXPECT_EQ(image.GetPageLayerCount(0), 2);
    EXPECT_EQ(image.GetPageEntityCount(0), 2);
    EXPECT_TRUE(image.IsVector());
    EXPECT_EQ(image.DocumentIndex(), 1);

    // A parsed page without entities is no vector drawing, and its layers
    // are then not switched.
    TQMRVectorImage empty;
    empty.setQuickPDF(&library);
    PdfBuilder b;
    int g = b.Add("<< /Type /OCG /Name (G) >>");
    const QString file =
        write("empty.pdf", b.SinglePage("", "", "/OCProperties << /OCGs [" + PdfBuilder::Ref(g) + "] /D << /Order [" +
                                                    PdfBuilder::Ref(g) + "] >> >>"));
    ASSERT_TRUE(empty.LoadPDFFile(file, 1, -1));
    empty.UpdateFileInfo(file, 1, 1);
    // Before a parse the layers alone make the image a vector drawing. After it the entities
    // decide, so the same page changes its answer below.
    EXPECT_TRUE(empty.IsVector());
    empty.UpdateDPI(72, 72);
    ASSERT_TRUE(empty.QuickPDFToBitmap(false, true));
    EXPECT_FALSE(empty.IsVector());
    empty.setLayerVisible(1, false);
    EXPECT_TRUE(empty.getLayerVisible(1));
}

TEST_F(VectorImageTest, RemovingAndDeletingDocuments)
{
    const QString file = write("a.pdf", TwoLayerPdf());
    ASSERT_TRUE(image.LoadPDFFile(file, 1, -1));
    image.UpdateFileInfo(file, 1, 1);
    const int id = image.PDFDocument();
    // CanRemove looks at the parse store, not at the library: a document that is loaded but not
    // parsed may go, and so may the unknown number 99.
    EXPECT_TRUE(image.CanRemove(id)) << "not in the parse store";
    EXPECT_TRUE(image.CanRemove(99));
    EXPECT_FALSE(image.CanRemove(-1)) << "the store's placeholder";
    image.UpdateDPI(72, 72);
    // Parsing without rendering is enough to enter the document in the parse store and to block
    // its removal.
    ASSERT_TRUE(image.QuickPDFToBitmap(false, true));
    EXPECT_FALSE(image.CanRemove(id));
    EXPECT_TRUE(image.CanDelete(id, 1)) << "no page but this one is parsed";
    EXPECT_FALSE(image.CanDelete(id, 2));

    // Nothing happens for a file that is not loaded, or while a page other than the named one is
    // parsed. Only the call that names the parsed page 1 removes the document.
    image.DeleteDrawing(dir.filePath("other.pdf"), 1);
    EXPECT_EQ(library.DocumentCount(), 1);
    image.DeleteDrawing(file, 2);
    EXPECT_EQ(library.DocumentCount(), 1) << "page 1 is parsed";
    image.DeleteDrawing(file, 1);
    EXPECT_EQ(library.DocumentCount(), 0);
    // The image still holds the number of the deleted document, so selecting it fails. This is
    // reported through OnMessageEvent.
    EXPECT_FALSE(image.QuickPDFToBitmap(true, false));
    // ASSERT, because the lines below index messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Caption, "PDF Library");
    EXPECT_EQ(messages[0].Text, "Error selecting document.");
    EXPECT_EQ(messages[0].Type, mtError);
    EXPECT_EQ(messages[0].Buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(messages[0].HelpContext, 0);
    EXPECT_EQ(messages[0].Default, mbRetry);
}

TEST_F(VectorImageTest, AssignSharesTheDocumentAndPage)
{
    ASSERT_TRUE(open(TwoLayerPdf()));
    image.UpdateDPI(72, 72);
    ASSERT_TRUE(image.QuickPDFToBitmap(true, false));
    // A value the resolution rule does not give for this page, 400 being its result, so finding
    // 250 in the copy proves that it was carried over.
    image.setMaxZoom(250);
    TQMRVectorImage copy;
    copy.Assign(image);
    EXPECT_EQ(copy.QuickPDF(), &library);
    EXPECT_EQ(copy.PDFDocument(), image.PDFDocument());
    EXPECT_EQ(copy.MaxZoom(), 250);
    EXPECT_EQ(copy.Page(), 1);
    ASSERT_TRUE(copy.QuickPDFToBitmap(true, false));
    // Equal pictures also mean that the preset 72 dpi was carried over; by the rule alone this
    // page would be rendered at 792 dpi.
    EXPECT_EQ(copy.DrawingBitmap(), image.DrawingBitmap());
}

TEST_F(VectorImageTest, PagesAndErrorTexts)
{
    ASSERT_TRUE(open(TwoLayerPdf()));
    // The document has one page. The setter accepts the number, and the failure appears when the
    // page is selected for rendering.
    image.setPage(5);
    EXPECT_FALSE(image.QuickPDFToBitmap(true, false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Error selecting page.");
    EXPECT_EQ(messages[0].Caption, "PDF Library");

    // Known codes end their text with the number in brackets. 0 and 413, the number after the last
    // one of the 400 group, have no entry and give the general text.
    struct Text {
        int code;
        const char* text;
    } texts[] = {{101, "The Strength parameter passed to the Encrypt function was invalid (101)"},
                 {102, "The Permissions parameter passed to the Encrypt function was invalid. Use the "
                       "EncodePermissions function to construct a value for this parameter (102)"},
                 {103, "The Encrypt function was used on a document that was already encrypted (103)"},
                 {104, "The Encrypt function failed for an unknown reason (104)"},
                 {201, "The SetInformation function failed because the document is encrypted (201)"},
                 {202, "The Key parameter passed to the SetInformation function was out of range (202)"},
                 {301, "An invalid combination of barcode and option was sent to the DrawBarcode function (301)"},
                 {302, "Non-numeric characters were sent to DrawBarcode using EAN-13 (302)"},
                 {303, "The EAN-13 barcode has an invalid checksum character (303)"},
                 {401, "Could not open input file (401)"},
                 {402, "Output file already exists and could not be deleted (402)"},
                 {403, "Could not open output file (403)"},
                 {404, "Invalid password (404)"},
                 {405, "Document is not encrypted (405)"},
                 {406, "Document is already encrypted (406)"},
                 {407, "Invalid encryption strength (407)"},
                 {408, "Invalid permissions (408)"},
                 {409, "Invalid file structure, file is damaged (409)"},
                 {410, "One of the input files is encrypted (410)"},
                 {411, "File not found (411)"},
                 {412, "Invalid page range list (412)"},
                 {501, "The specified FileHandle was invalid (501)"},
                 {0, "Unknown error"},
                 {413, "Unknown error"}};
    for (const Text& t : texts)
        EXPECT_EQ(TQMRVectorImage::GetQuickPDFErrorMsg(t.code), t.text);

    // Raster codes keep the raster texts.
    TQMRVectorImage raster;
    // For a raster file LastError holds the code with the opposite sign to the one GetLEADErrorMsg
    // takes, hence the minus below.
    EXPECT_FALSE(raster.LoadFile(dir.filePath("none.tif"), 1));
    EXPECT_EQ(raster.ErrorMsg(), GetLEADErrorMsg(-raster.LastError()));
    EXPECT_FALSE(raster.ErrorMsg().startsWith("PDF Error"));
}

TEST_F(VectorImageTest, PageWidthAndRotation)
{
    image.setUsingPDFLibrary(true);
    ASSERT_TRUE(image.LoadPDFFile(write("w.pdf", TwoLayerPdf("/Rotate 90", "[0 0 792 612]")), 1, -1));
    // From the document the width is 792 / 72 = 11 inches; the page's rotation by 90 degrees is
    // not applied to it.
    EXPECT_EQ(image.PageWidth(), 11);
    EXPECT_EQ(image.PageRotation(), 90);
    image.setUsingPDFLibrary(false);
    EXPECT_EQ(image.PageRotation(), 0);
    image.UpdateDPI(36, 36);
    image.UpdateFileInfo(dir.filePath("w.pdf"), 1, 1);
    ASSERT_TRUE(image.QuickPDFToBitmap(true, false));
    // The rendered page is turned, so the 612 point side becomes the width: 612 x 36 / 72 = 306.
    EXPECT_EQ(image.BitmapWidth(), 306);
    EXPECT_EQ(image.PageWidth(), 8) << "306 / 36 = 8.5 at the bitmap's resolution, halves to even";
}
