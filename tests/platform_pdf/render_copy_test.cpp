// The rendering copy: page areas, rewritten layer configuration and crop
// boxes, and pages rendered from memory onto exact pixel sizes.
#include "platform/pdf/render_copy.h"

#include "common/pdf_builder.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

using namespace platform;
using testsupport::PdfBuilder;

namespace {

// The dark pixels' bounding box (x1, y1, x2, y2 inclusive); empty when none.
QRect DarkBox(const QImage& image)
{
    // A default QRect is null, and uniting a null rectangle with another gives the other one. The
    // first dark pixel therefore starts the box instead of stretching it to the origin.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Reads the area straight from the page dictionary of a one-page file built in memory, so no copy
// is written and nothing is rendered.
PdfRect AreaOf(const QByteArray& pageEntries, int cropType)
{
    PdfBuilder b;
    PdfDocumentLibrary lib;
    lib.LoadFromString(b.Pages({pageEntries}, "/MediaBox [0 0 200 100]"));
    return PdfPageArea(lib.PageDictionary(), cropType);
}

// Two groups: A paints red on the left half, B blue on the right half of a
// 200 x 100 page; the file's configuration hides B.
struct TwoLayers {
    // Object numbers of the two groups; the tests pass them to WritePdfRenderCopy to say which
    // group to show or hide.
    int a = 0, b = 0;
    QByteArray pdf;
    TwoLayers()
    {
        PdfBuilder builder;
        a = builder.Add("<< /Type /OCG /Name (A) >>");
        b = builder.Add("<< /Type /OCG /Name (B) >>");
        const QByteArray refs = PdfBuilder::Ref(a) + " " + PdfBuilder::Ref(b);
        // Each fill stands between BDC and EMC, which tie it to a group through the names /a and
        // /b. Those names are resolved by the /Properties resource of the page below.
        int c = builder.AddStream("/OC /a BDC 1 0 0 rg 0 0 100 100 re f EMC /OC /b BDC 0 0 1 rg 100 0 100 100 re f EMC");
        // /OFF hides B, while /AS lets a viewer change group states by itself on an event. The
        // rewritten copy is later checked to have lost /AS, as it could override the states asked
        // for.
        pdf = builder.Pages({"/Contents " + PdfBuilder::Ref(c) + " /Resources << /Properties << /a " + PdfBuilder::Ref(a) +
                             " /b " + PdfBuilder::Ref(b) + " >> >>"},
                            "/MediaBox [0 0 200 100]",
                            "/OCProperties << /OCGs [" + refs + "] /D << /Order [" + refs + "] /OFF [" +
                                PdfBuilder::Ref(b) + "] /AS [<< /Event /View /Category [/View] /OCGs [" + refs +
                                "] >>] >> >>");
    }
};

QImage Render(const QByteArray& pdf, QSize size, bool half = false)
{
    PdfRenderDocument doc;
    // EXPECT and not ASSERT, since ASSERT can only be used in functions returning void. After a
    // failure the caller still gets an image and goes on with its own checks.
    EXPECT_EQ(doc.Load(pdf), PdfRenderStatus::Ok);
    QImage out;
    EXPECT_EQ(doc.RenderRgb888(0, size, half, out, qint64(1) << 30), PdfRenderStatus::Ok) << qPrintable(doc.LastError());
    return out;
}

} // namespace

TEST(PdfPageArea, TheChosenBoxCutToTheMediaBox)
{
    struct Case {
        const char* entries;
        int cropType;
        PdfRect area;
    } cases[] = {
        {"", 2, {0, 0, 200, 100}},
        {"/CropBox [10 20 150 90]", 2, {10, 20, 150, 90}},
        {"/CropBox [10 20 150 90]", 1, {0, 0, 200, 100}},
        {"/CropBox [150 90 10 20]", 2, {10, 20, 150, 90}},
        {"/CropBox [-50 -50 500 500]", 2, {0, 0, 200, 100}},
        {"/CropBox [10 20 150 90] /TrimBox [20 30 40 50]", 4, {20, 30, 40, 50}},
        {"/CropBox [10 20 150 90]", 4, {10, 20, 150, 90}},
        {"/CropBox [10 20 150 90]", 9, {10, 20, 150, 90}},
        {"/CropBox [300 300 400 400]", 2, {300, 300, 200, 100}},
    };
    // Type 1 takes the MediaBox, 2 the CropBox and 4 the TrimBox; a missing TrimBox and the
    // unknown type 9 both fall back to the CropBox. Swapped corners are put in order first.
    // Cutting works per corner: for [300 300 400 400] the low corner stays 300, 300 and the high
    // one drops to 200, 100, so a box outside the page gives an area whose right is less than its
    // left.
    for (const Case& c : cases)
        EXPECT_EQ(AreaOf(c.entries, c.cropType), c.area) << c.entries << " type " << c.cropType;
}

TEST(PdfPageArea, QuarterRotation)
{
    struct Case {
        const char* rotate;
        int turn;
    } cases[] = {{"", 0}, {"/Rotate 90", 90}, {"/Rotate -90", 270}, {"/Rotate 540", 180}, {"/Rotate 45", 0},
                 {"/Rotate 135", 90}, {"/Rotate (x)", 0}};
    // Angles are brought into 0 to 270 and down to a quarter turn: -90 + 360 = 270, 540 - 360 =
    // 180, 135 becomes 90 and 45 becomes 0. A value that is no number counts as 0.
    for (const Case& c : cases) {
        PdfBuilder b;
        PdfDocumentLibrary lib;
        lib.LoadFromString(b.Pages({c.rotate}));
        EXPECT_EQ(PdfPageQuarterRotation(lib.PageDictionary()), c.turn) << c.rotate;
    }
}

TEST(PdfRenderCopy, RewritesTheConfigurationAndEveryCropBox)
{
    TwoLayers f;
    QByteArray copy;
    QString error;
    // The flag is the wanted visibility, here the reverse of what the file says. Object 999 does
    // not exist and must be skipped without making the call fail.
    ASSERT_TRUE(WritePdfRenderCopy(f.pdf, {{f.a, 0, false}, {f.b, 0, true}, {999, 0, false}}, 2, copy, error));
    PdfDocumentLibrary lib;
    ASSERT_NE(lib.LoadFromString(copy), 0);
    const PdfObject config = lib.OptionalContent().Configuration;
    EXPECT_EQ(config.Get("BaseState").Name(), "ON");
    ASSERT_EQ(config.Get("ON").Count(), 1);
    EXPECT_EQ(config.Get("ON").At(0).Get("Name").Text(), "B");
    ASSERT_EQ(config.Get("OFF").Count(), 1) << "a group that is not in the file is left out";
    EXPECT_EQ(config.Get("OFF").At(0).Get("Name").Text(), "A");
    EXPECT_FALSE(config.Has("AS"));
    EXPECT_EQ(lib.OptionalContent().Order.size(), 2u) << "the order stays";
    PdfRect crop;
    // The page had no CropBox of its own; the copy states one all the same, equal to the MediaBox
    // that type 2 falls back to.
    ASSERT_TRUE(lib.PageBox("CropBox", crop));
    EXPECT_EQ(crop, (PdfRect{0, 0, 200, 100}));

    QString bad;
    EXPECT_FALSE(WritePdfRenderCopy("not a pdf", {}, 2, copy, bad));
    EXPECT_FALSE(bad.isEmpty());
}

TEST(PdfRenderCopy, HiddenGroupsAreNotRenderedAndShownOnesAre)
{
    TwoLayers f;
    QImage original = Render(f.pdf, QSize(200, 100));
    // At 200 x 100 pixels a point of the page is one pixel, so x = 50 lies in A's half and x = 150
    // in B's.
    EXPECT_EQ(original.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(original.pixel(150, 50), qRgb(255, 255, 255)) << "B is off in the file";

    QByteArray copy;
    QString error;
    ASSERT_TRUE(WritePdfRenderCopy(f.pdf, {{f.a, 0, false}, {f.b, 0, true}}, 2, copy, error));
    QImage swapped = Render(copy, QSize(200, 100));
    EXPECT_EQ(swapped.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(swapped.pixel(150, 50), qRgb(0, 0, 255));

    ASSERT_TRUE(WritePdfRenderCopy(f.pdf, {{f.a, 0, true}, {f.b, 0, true}}, 2, copy, error));
    QImage both = Render(copy, QSize(200, 100));
    EXPECT_EQ(both.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(both.pixel(150, 50), qRgb(0, 0, 255));
}

// Qt PDF applies the page's rotation and the crop box of the copy itself: a
// black square in the lower left quarter of a 200 x 100 page lands where the
// content parser maps it.
TEST(PdfRenderCopy, RotationAndCropBoxAreAppliedByTheRenderer)
{
    // PDF counts y upwards and QImage downwards, so the unrotated 100 x 50 square starts at row
    // 100 - 50 = 50. A clockwise quarter turn moves the lower left corner to the upper left,
    // giving 50 x 100 at 0, 0. With the crop box [50 25 150 75] only x 50 to 100 and y 25 to 50 of
    // the square remain: 50 x 25 pixels at the bottom left of a 100 x 50 page.
    struct Case {
        const char* entries;
        int cropType;
        QSize size;
        QRect dark;
    } cases[] = {
        {"", 2, {200, 100}, {0, 50, 100, 50}},
        {"/Rotate 90", 2, {100, 200}, {0, 0, 50, 100}},
        {"/Rotate 180", 2, {200, 100}, {100, 0, 100, 50}},
        {"/Rotate 270", 2, {100, 200}, {50, 100, 50, 100}},
        {"/CropBox [50 25 150 75]", 2, {100, 50}, {0, 25, 50, 25}},
        {"/CropBox [50 25 150 75]", 1, {200, 100}, {0, 50, 100, 50}},
        {"/TrimBox [50 0 200 100]", 4, {150, 100}, {0, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        PdfBuilder b;
        const QByteArray pdf = b.Pages({"/Contents " + PdfBuilder::Ref(b.AddStream("0 0 0 rg 0 0 100 50 re f")) + " " +
                                        c.entries},
                                       "/MediaBox [0 0 200 100]");
        QByteArray copy;
        QString error;
        ASSERT_TRUE(WritePdfRenderCopy(pdf, {}, c.cropType, copy, error));
        const QImage page = Render(copy, c.size);
        EXPECT_EQ(page.format(), QImage::Format_RGB888);
        EXPECT_EQ(DarkBox(page), c.dark) << c.entries << " type " << c.cropType;
    }
}

TEST(PdfRenderDocument, HalfSizeRenderIsStretchedOntoTheFullSize)
{
    PdfBuilder b;
    const QByteArray pdf =
        b.Pages({"/Contents " + PdfBuilder::Ref(b.AddStream("0 0 0 rg 0 0 100 50 re f"))}, "/MediaBox [0 0 200 100]");
    // The odd size cannot be halved evenly, yet the result must have exactly the size asked for.
    // The square should end near 401 / 2 = 200 across and start near 201 / 2 = 100 down; the
    // tolerance of 2 allows for edges blurred by stretching.
    const QImage page = Render(pdf, QSize(401, 201), true);
    ASSERT_EQ(page.size(), QSize(401, 201));
    const QRect dark = DarkBox(page);
    EXPECT_NEAR(dark.left(), 0, 2);
    EXPECT_NEAR(dark.right(), 200, 2);
    EXPECT_NEAR(dark.top(), 100, 2);
    EXPECT_NEAR(dark.bottom(), 200, 2);
    EXPECT_EQ(page.pixel(300, 50), qRgb(255, 255, 255));
}

TEST(PdfRenderDocument, FailuresLeaveThePictureAndReuseItsPixels)
{
    PdfBuilder b;
    const QByteArray pdf =
        b.Pages({"/Contents " + PdfBuilder::Ref(b.AddStream("0 0 0 rg 0 0 100 50 re f"))}, "/MediaBox [0 0 200 100]");
    PdfRenderDocument doc;
    QImage out;
    // With nothing loaded there are no pages, so even index 0 is reported as not found.
    EXPECT_EQ(doc.RenderRgb888(0, QSize(10, 10), false, out, 1 << 20), PdfRenderStatus::PageNotFound);
    EXPECT_EQ(doc.Load("junk"), PdfRenderStatus::InvalidFile);
    EXPECT_FALSE(doc.IsLoaded());
    ASSERT_EQ(doc.Load(pdf), PdfRenderStatus::Ok);
    EXPECT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(doc.RenderRgb888(1, QSize(10, 10), false, out, 1 << 20), PdfRenderStatus::PageNotFound);
    // An empty size is refused with the same status as a picture that is too large.
    EXPECT_EQ(doc.RenderRgb888(0, QSize(0, 10), false, out, 1 << 20), PdfRenderStatus::NoMemory);
    ASSERT_EQ(doc.RenderRgb888(0, QSize(200, 100), false, out, 1 << 20), PdfRenderStatus::Ok);
    const uchar* pixels = out.constBits();
    // 2000 x 1000 pixels at 4 bytes make 8,000,000 bytes against a limit of 1,048,576, whereas 200
    // x 100 needs just 80,000.
    EXPECT_EQ(doc.RenderRgb888(0, QSize(2000, 1000), false, out, 1 << 20), PdfRenderStatus::NoMemory)
        << "8 MB of work over a 1 MB limit";
    EXPECT_EQ(doc.LastError(), "No memory");
    EXPECT_EQ(out.size(), QSize(200, 100)) << "the picture stays";
    // Reuse depends on the size of the picture and not on the half-size flag, which differs from
    // the call before.
    ASSERT_EQ(doc.RenderRgb888(0, QSize(200, 100), true, out, 1 << 20), PdfRenderStatus::Ok);
    EXPECT_EQ(out.constBits(), pixels) << "an unshared picture of the same size is reused";
    // Copying a QImage shares its pixels until one side writes. With two owners the renderer has
    // to put its result elsewhere, or this copy would change too.
    QImage shared = out;
    ASSERT_EQ(doc.RenderRgb888(0, QSize(200, 100), false, out, 1 << 20), PdfRenderStatus::Ok);
    EXPECT_NE(out.constBits(), shared.constBits()) << "a shared one is not overwritten";
}
