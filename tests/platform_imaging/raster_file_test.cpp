// Loading pages: every kind of page ends as an 8-bit page (bilevel pages
// packed), top-left, with its file information; refused kinds answer their
// own code.
#include "common/raster_fixtures.h"
#include "common/test_support.h"
#include "platform/imaging/raster_file.h"
#include "platform/imaging/raster_ops.h"

#include <QImageWriter>
#include <QtEndian>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::imaging;
using testsupport::TiffPage;

namespace {

// Gives each test a temporary folder of its own, since the framework builds a new fixture per
// test; the folder and its files go when the fixture is destroyed.
class RasterFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QString writeTiff(const QString& name, const std::vector<TiffPage>& pages)
    {
        const QString p = path(name);
        EXPECT_TRUE(testsupport::WriteTiff(p, pages));
        return p;
    }
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        // The local file object closes when the method returns, which flushes the bytes before a
        // caller hands the name to a reader.
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir;
};

// A picture with a black diagonal, a red square and grey steps, so that any
// flip, turn or colour mix-up shows.
QRgb Picture(int x, int y)
{
    if (x == y)
        return qRgb(0, 0, 0);
    if (x >= 4 && y < 2)
        return qRgb(255, 0, 0);
    return qRgb(255, 255, 255);
}

// The extra black pixel at (0, 3) has no partner at (3, 0), so swapped rows and columns show,
// which the diagonal alone would hide.
QRgb Diagonal(int x, int y) { return x == y || (x == 0 && y == 3) ? qRgb(0, 0, 0) : qRgb(255, 255, 255); }

struct PageCase {
    const char* name;
    int bps;
    int spp;
    int photometric;
    int compression;
    int tile;
    QImage::Format store;
    int colours;
    bool grey;
};

TEST_F(RasterFileTest, EveryTiffPageLoadsAsAnEightBitPage)
{
    // Black and white pages stay Mono, and 8-bit pages with one sample become Grayscale8; both
    // count two colours because Diagonal is drawn in black and white. The RGB rows become Indexed8
    // with three colours, because Picture uses just black, red and white.
    const PageCase cases[] = {
        {"bilevel G4", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 0, QImage::Format_Mono, 2, true},
        {"bilevel min-is-black", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 0, QImage::Format_Mono, 2, true},
        {"grey", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 0, QImage::Format_Grayscale8, 2, true},
        {"grey min-is-white", 8, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, 0, QImage::Format_Grayscale8, 2, true},
        {"rgb", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 0, QImage::Format_Indexed8, 3, false},
        {"rgba", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, 0, QImage::Format_Indexed8, 3, false},
        {"tiled rgb", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 16, QImage::Format_Indexed8, 3, false},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TiffPage p;
        // 21 is no multiple of 8, so a packed row ends inside a byte. With 16-pixel tiles the page
        // needs two tiles side by side, both partly filled.
        p.width = 21;
        p.height = 9;
        p.bitsPerSample = c.bps;
        p.samplesPerPixel = c.spp;
        p.photometric = c.photometric;
        p.compression = c.compression;
        p.tileSize = c.tile;
        p.pixel = c.spp >= 3 ? Picture : Diagonal;
        const QString file = writeTiff(QString("%1.tif").arg(c.name), {p});
        BitmapHandle page;
        FileInfo info;
        ASSERT_EQ(LoadPage(file, 1, page, &info), kSuccess);
        EXPECT_EQ(page.Image.format(), c.store);
        EXPECT_EQ(page.BitsPerPixel, 8);
        EXPECT_EQ(page.Width(), 21);
        EXPECT_EQ(page.Height(), 9);
        EXPECT_EQ(page.XResolution, 300);
        EXPECT_EQ(BitmapColorCount(page), c.colours);
        EXPECT_EQ(IsGrayScaleBitmap(page), c.grey);
        // The file information keeps the stored depth, so RGB answers 24 here while the page
        // itself answers 8. A bilevel page answers 1 here and also 8 there, although its image is
        // packed.
        EXPECT_EQ(info.BitsPerPixel, c.bps * c.spp);
        EXPECT_EQ(info.Format, FormatTiff);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 21; ++x)
                ASSERT_EQ(page.Image.pixel(x, y) | 0xff000000u, p.pixel(x, y)) << x << "," << y;
        if (c.store == QImage::Format_Mono) {
            EXPECT_EQ(GreyAt(page.Image, 0, 0), 0);
            EXPECT_EQ(GreyAt(page.Image, 1, 0), 255);
        }
    }
}

TEST_F(RasterFileTest, PaletteAndGreyPaletteTiffs)
{
    TiffPage p;
    p.photometric = PHOTOMETRIC_PALETTE;
    // The red part of the pixel value serves as the index into this palette, so x = 1 reads entry
    // 1, blue.
    p.palette = {qRgb(255, 255, 255), qRgb(0, 0, 255), qRgb(0, 128, 0)};
    p.pixel = [](int x, int) { return qRgb(x % 3, 0, 0); };
    BitmapHandle page;
    ASSERT_EQ(LoadPage(writeTiff("pal.tif", {p}), 1, page), kSuccess);
    EXPECT_EQ(page.Image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(page.Image.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(BitmapColorCount(page), 3);

    // The same indexes with a palette of greys alone: the page is turned into grey values, so
    // index 1 loads as 100, not as 1.
    p.palette = {qRgb(0, 0, 0), qRgb(100, 100, 100), qRgb(255, 255, 255)};
    ASSERT_EQ(LoadPage(writeTiff("greypal.tif", {p}), 1, page), kSuccess);
    EXPECT_EQ(page.Image.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(GreyAt(page.Image, 1, 0), 100);
}

TEST_F(RasterFileTest, ManyColoursReduceToAPaletteThatKeepsAThinLine)
{
    TiffPage p;
    p.width = 64;
    p.height = 64;
    p.samplesPerPixel = 3;
    p.photometric = PHOTOMETRIC_RGB;
    // A smooth field of 4096 colours with one thin pure red line.
    p.pixel = [](int x, int y) { return y == 30 ? qRgb(255, 0, 0) : qRgb(x * 4, y * 4, 128); };
    BitmapHandle page;
    ASSERT_EQ(LoadPage(writeTiff("many.tif", {p}), 1, page), kSuccess);
    EXPECT_EQ(page.Image.format(), QImage::Format_Indexed8);
    // The field has far more colours than 256, so some must merge, yet the line has to keep exact
    // red over its whole width. Averaging it with its neighbours would tint it.
    EXPECT_EQ(page.Image.colorCount(), 256);
    for (int x = 0; x < 64; ++x)
        ASSERT_EQ(page.Image.pixel(x, 30), qRgb(255, 0, 0));
    // Elsewhere each pixel lands near its colour.
    const QRgb c = page.Image.pixel(40, 10);
    EXPECT_NEAR(qRed(c), 160, 24);
    EXPECT_NEAR(qGreen(c), 40, 24);
}

TEST_F(RasterFileTest, GreyRgbPageBecomesGrey)
{
    TiffPage p;
    p.samplesPerPixel = 3;
    p.photometric = PHOTOMETRIC_RGB;
    p.pixel = [](int x, int) { return qRgb(x * 30, x * 30, x * 30); };
    BitmapHandle page;
    ASSERT_EQ(LoadPage(writeTiff("greyrgb.tif", {p}), 1, page), kSuccess);
    EXPECT_EQ(page.Image.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(GreyAt(page.Image, 3, 5), 90);
}

TEST_F(RasterFileTest, OrientedPagesLoadTopLeft)
{
    // The picture as seen, 6 wide and 4 high; each orientation stores it
    // differently and must come back as this picture.
    auto seen = [](int x, int y) { return (x == 0 && y == 0) || (x == 5 && y == 1) || (x == 2 && y == 3); };
    // The three marks of the picture have no mirror or turning symmetry, so a wrong mapping cannot
    // pass. Orientations 5 to 8 store rows as columns, which is what transposed records.
    struct Case {
        int orientation;
        bool transposed;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{4, false}, Case{5, true},
                         Case{6, true}, Case{7, true}, Case{8, true}}) {
        SCOPED_TRACE(c.orientation);
        for (int bps : {1, 8}) {
            TiffPage p;
            p.bitsPerSample = bps;
            p.photometric = bps == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
            p.orientation = c.orientation;
            p.width = c.transposed ? 4 : 6;
            p.height = c.transposed ? 6 : 4;
            // The two resolutions differ so that a page turned by 90 degrees without swapping them
            // is noticed: stored 200 by 100 must load as 100 across.
            p.dpiX = 200;
            p.dpiY = 100;
            // Stored pixel (sx, sy) is the seen pixel that orientation maps it to.
            p.pixel = [&](int sx, int sy) {
                // The formulas give the seen position for a stored one. With orientation 6, stored
                // (1, 0) gives x = 5 - 0 and y = 1, which is the black mark at (5, 1). Orientation
                // 1 has no case because x and y already match.
                int x = sx, y = sy;
                switch (c.orientation) {
                case 2: x = 5 - sx; break;
                case 3: x = 5 - sx; y = 3 - sy; break;
                case 4: y = 3 - sy; break;
                case 5: x = sy; y = sx; break;
                case 6: x = 5 - sy; y = sx; break;
                case 7: x = 5 - sy; y = 3 - sx; break;
                case 8: x = sy; y = 3 - sx; break;
                }
                return seen(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            };
            BitmapHandle page;
            FileInfo info;
            ASSERT_EQ(LoadPage(writeTiff(QString("o%1_%2.tif").arg(c.orientation).arg(bps), {p}), 1, page, &info),
                      kSuccess);
            // The information tells how the file stores the page, while the page reports top-left
            // because its pixels have already been turned. The width in the information is that of
            // the turned page.
            EXPECT_EQ(info.ViewPerspective, c.orientation);
            EXPECT_EQ(page.ViewPerspective, TopLeft);
            ASSERT_EQ(page.Width(), 6);
            ASSERT_EQ(page.Height(), 4);
            EXPECT_EQ(info.Width, 6);
            EXPECT_EQ(page.XResolution, c.transposed ? 100 : 200);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x)
                    ASSERT_EQ(GreyAt(page.Image, x, y), seen(x, y) ? 0 : 255) << x << "," << y;
        }
    }
}

TEST_F(RasterFileTest, MultiPageTiffCountsAndLoadsEachPage)
{
    std::vector<TiffPage> pages(3);
    for (int i = 0; i < 3; ++i) {
        // Widths 10, 11 and 12 and greys 0, 50 and 100 identify the pages. The lambda copies i, as
        // it is called after the loop has moved on.
        pages[size_t(i)].width = 10 + i;
        pages[size_t(i)].pixel = [i](int, int) { return qRgb(i * 50, i * 50, i * 50); };
    }
    const QString file = writeTiff("multi.tif", pages);
    FileInfo info;
    ASSERT_EQ(ReadFileInfo(file, 2, info), kSuccess);
    EXPECT_EQ(info.TotalPages, 3);
    EXPECT_EQ(info.PageNumber, 2);
    EXPECT_EQ(info.Width, 11);
    EXPECT_EQ(info.Name, "multi.tif");
    BitmapHandle page;
    ASSERT_EQ(LoadPage(file, 3, page), kSuccess);
    EXPECT_EQ(page.Width(), 12);
    EXPECT_EQ(GreyAt(page.Image, 0, 0), 100);
    EXPECT_EQ(LoadPage(file, 4, page), kPageNotFound);
    EXPECT_EQ(page.Width(), 12) << "a failed load leaves the page";
}

TEST_F(RasterFileTest, QtReadableFormatsLoadAsEightBit)
{
    QImage colour(7, 5, QImage::Format_RGB32);
    colour.fill(Qt::white);
    colour.setPixel(2, 1, qRgb(0, 0, 255));
    colour.setPixel(6, 4, qRgb(255, 0, 0));
    // Qt stores dots per metre as whole numbers: 150 / 0.0254 rounds to 5906, and that reads back
    // as 150 dots per inch.
    colour.setDotsPerMeterX(qRound(150 / 0.0254));
    colour.setDotsPerMeterY(qRound(150 / 0.0254));
    QImage mono = colour.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    struct Case {
        const char* file;
        const char* format;
        QImage image;
        QImage::Format store;
        int fileFormat;
        int dpi;
    };
    const Case cases[] = {
        {"c.png", "png", colour, QImage::Format_Indexed8, FormatPng, 150},
        {"g.png", "png", grey, QImage::Format_Grayscale8, FormatPng, 150},
        {"m.png", "png", mono, QImage::Format_Mono, FormatPng, 150},
        {"c.bmp", "bmp", colour, QImage::Format_Indexed8, FormatBmp, 150},
        {"m.bmp", "bmp", mono, QImage::Format_Mono, FormatBmp, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(c.image.save(path(c.file), c.format));
        FileInfo info;
        ASSERT_EQ(ReadFileInfo(path(c.file), 1, info), kSuccess);
        EXPECT_EQ(info.Format, c.fileFormat);
        EXPECT_EQ(info.Width, 7);
        EXPECT_EQ(info.TotalPages, 1);
        EXPECT_EQ(info.XResolution, c.dpi);
        BitmapHandle page;
        ASSERT_EQ(LoadPage(path(c.file), 1, page), kSuccess);
        EXPECT_EQ(page.Image.format(), c.store);
        EXPECT_EQ(page.BitsPerPixel, 8);
        EXPECT_EQ(page.XResolution, c.dpi);
        // BMP is stored bottom-up: the page must still be top-left.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(page.Image.pixel(x, y), c.image.pixel(x, y) | 0xff000000u) << x << "," << y;
    }
    // A JPEG of a grey picture becomes grey.
    ASSERT_TRUE(grey.save(path("g.jpg"), "jpeg", 95));
    BitmapHandle page;
    ASSERT_EQ(LoadPage(path("g.jpg"), 1, page), kSuccess);
    EXPECT_EQ(page.Image.format(), QImage::Format_Grayscale8);
}

TEST_F(RasterFileTest, TransparentPixelsLoadAsWhitePaper)
{
    QImage argb(6, 4, QImage::Format_ARGB32);
    argb.fill(qRgba(0, 0, 0, 0));          // transparent (its colour bytes black)
    argb.setPixel(1, 1, qRgba(255, 0, 0, 255));
    argb.setPixel(2, 1, qRgba(0, 0, 0, 128)); // half-covering black
    // Here transparency sits in the colour table: index 0 is transparent black and must load
    // white, index 1 is opaque blue.
    QImage indexed(6, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(0, 0, 255)});
    indexed.fill(0);
    indexed.setPixel(3, 2, 1);
    for (const QImage& image : {argb, indexed}) {
        const QString file = path(QString("t%1.png").arg(int(image.format())));
        ASSERT_TRUE(image.save(file));
        BitmapHandle page;
        ASSERT_EQ(LoadPage(file, 1, page), kSuccess);
        EXPECT_EQ(page.Image.pixel(0, 0), qRgb(255, 255, 255));
        if (image.format() == QImage::Format_ARGB32) {
            EXPECT_EQ(page.Image.pixel(1, 1), qRgb(255, 0, 0));
            // Black at alpha 128 over white leaves 255 - 128 = 127; one step of rounding is
            // allowed.
            EXPECT_NEAR(qRed(page.Image.pixel(2, 1)), 127, 1);
        } else {
            EXPECT_EQ(page.Image.pixel(3, 2), qRgb(0, 0, 255));
        }
    }
}

TEST_F(RasterFileTest, CalsPagesLoadThroughTheirG4Data)
{
    // The G4 data is made by way of a scratch TIFF, then wrapped as a CALS file of 40 by 20 pixels
    // at 400 dots per inch.
    const QByteArray g4 = testsupport::G4Data(path("scratch.tif"), 40, 20, Diagonal);
    ASSERT_FALSE(g4.isEmpty());
    const QString file = writeBytes("sheet.cal", testsupport::CalsFile(40, 20, 400, g4));
    FileInfo info;
    ASSERT_EQ(ReadFileInfo(file, 1, info), kSuccess);
    EXPECT_EQ(info.Format, FormatCals);
    EXPECT_EQ(info.XResolution, 400);
    EXPECT_EQ(info.TotalPages, 1);
    BitmapHandle page;
    ASSERT_EQ(LoadPage(file, 1, page), kSuccess);
    EXPECT_EQ(page.Image.format(), QImage::Format_Mono);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(GreyAt(page.Image, x, y), qGray(Diagonal(x, y)));

    // A sheet stored upside down (pel path 180) is turned back.
    const QString turned = writeBytes("turned.cal", testsupport::CalsFile(40, 20, 400, g4, "180,270"));
    // Half a turn moves (x, y) to (39 - x, 19 - y): the corner (0, 0) lands at (39, 19) and the
    // extra pixel (0, 3) at (39, 16).
    ASSERT_EQ(LoadPage(turned, 1, page), kSuccess);
    EXPECT_EQ(GreyAt(page.Image, 39, 19), 0);
    EXPECT_EQ(GreyAt(page.Image, 39, 16), 0);
    EXPECT_EQ(GreyAt(page.Image, 0, 0), 255);
}

TEST_F(RasterFileTest, RefusedKindsAnswerTheirOwnCode)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int code;
    };
    // Some rows are recognised by content under a neutral name, such as ps.bin and pdf.bin, while
    // a.drw is known by its extension. A name ending in .png or .tif does not help when the
    // content is no picture. The .wmf row passes its length because its bytes include zeros.
    const Case cases[] = {
        {"a.cmp", QByteArray("\x01\x02 anything", 11), kCmpFilterMissing},
        {"a.dat", "BEGMF 'drawing';", kCgmFilterMissing},
        {"b.cgm", "\x00\x22 binary cgm", kCgmFilterMissing},
        {"a.drw", "whatever is inside", kDrwFilterMissing},
        {"a.eps", "%!PS-Adobe-3.0 EPSF-3.0\nshowpage\n", kEpsFilterMissing},
        {"ps.bin", "%!PS-Adobe-3.0\n", kEpsFilterMissing},
        {"a.wmf", QByteArray("\xD7\xCD\xC6\x9A\0\0", 6), kWmfFilterMissing},
        {"a.pdf", "%PDF-1.4\n%....", kPdfEngineMissing},
        {"pdf.bin", "%PDF-1.7\n", kPdfEngineMissing},
        {"a.xyz", "no reader accepts this", kFileFormatError},
        {"empty.png", "", kFileFormatError},
        {"notreally.tif", "plain text", kFileFormatError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeBytes(c.name, c.bytes);
        FileInfo info;
        // The information call and the load must agree on the code, and the load must leave a
        // fresh page unallocated.
        EXPECT_EQ(ReadFileInfo(file, 1, info), c.code);
        BitmapHandle page;
        EXPECT_EQ(LoadPage(file, 1, page), c.code);
        EXPECT_FALSE(page.Allocated());
    }
    // A PNG whose comment holds "%PDF-" is still a PNG.
    QImage png(4, 4, QImage::Format_Grayscale8);
    png.fill(0);
    // The marker sits inside the PNG's text data, so a search for %PDF- anywhere in the file would
    // misjudge it.
    png.setText("Comment", "%PDF-1.4");
    ASSERT_TRUE(png.save(path("comment.png")));
    EXPECT_EQ(DetectFileKind(path("comment.png")), FileKind::QtImage);

    BitmapHandle page;
    EXPECT_EQ(LoadPage(path("missing.tif"), 1, page), kFileNotFound);
    EXPECT_EQ(LoadPage(QString(), 1, page), kInvalidFilename);
}

// Only regular files are read: a FIFO (or a device) named as a drawing is not
// waited on.
TEST_F(RasterFileTest, AFifoIsNotWaitedOn)
{
    int info = -1, load = -1;
    // Opening a FIFO for reading normally blocks until a writer comes, so the calls run inside a
    // helper that must report that they returned. Both results are set by reference for the checks
    // below.
    EXPECT_TRUE(testsupport::ReturnsOnFifo(path("plan.tif"), [&] {
        FileInfo fileInfo;
        info = ReadFileInfo(path("plan.tif"), 1, fileInfo);
        BitmapHandle page;
        load = LoadPage(path("plan.tif"), 1, page);
    }));
    EXPECT_EQ(info, kFileNotFound);
    EXPECT_EQ(load, kFileNotFound);
    EXPECT_EQ(DetectFileKind(path("plan.tif")), FileKind::Missing);
}

TEST_F(RasterFileTest, StoreLimitRefusesLargePagesBeforeDecoding)
{
    // A header that claims 2,000,000 x 2,000,000 pixels (500 GB at 1 bit).
    TiffPage p;
    p.bitsPerSample = 1;
    p.photometric = PHOTOMETRIC_MINISWHITE;
    p.compression = COMPRESSION_CCITTFAX4;
    const QString file = writeTiff("claim.tif", {p});
    {
        // Only the directory is changed: the claimed size grows while the strip data stays small.
        // TIFFSetField alters the directory in memory, so TIFFRewriteDirectory is needed to put it
        // in the file.
        TIFF* tif = TIFFOpen(QFile::encodeName(file).constData(), "r+");
        ASSERT_TRUE(tif);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(2000000));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(2000000));
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, quint32(2000000));
        TIFFRewriteDirectory(tif);
        TIFFClose(tif);
    }
    BitmapHandle page;
    EXPECT_EQ(LoadPage(file, 1, page), kNoMemory);
    EXPECT_FALSE(page.Allocated());

    // The limit is settable: a small limit refuses a small page, in TIFF and
    // through Qt's readers alike.
    TiffPage small;
    small.width = 100;
    small.height = 100;
    const QString tif = writeTiff("small.tif", {small});
    QImage png(100, 100, QImage::Format_RGB32);
    png.fill(Qt::white);
    ASSERT_TRUE(png.save(path("small.png")));
    // At one byte per pixel 100 x 100 takes 10,000 bytes, twice this limit. The setting is shared
    // by later loads, so the default is put back; the checks between are EXPECT, which lets the
    // test reach that line even after a failure.
    SetMaxStoreBytes(5000);
    EXPECT_EQ(LoadPage(tif, 1, page), kNoMemory);
    EXPECT_EQ(LoadPage(path("small.png"), 1, page), kNoMemory);
    SetMaxStoreBytes(kDefaultMaxStoreBytes);
    EXPECT_EQ(LoadPage(tif, 1, page), kSuccess);
}

TEST_F(RasterFileTest, TruncatedStripsFailWithoutAHalfPage)
{
    TiffPage p;
    p.width = 200;
    p.height = 200;
    p.samplesPerPixel = 3;
    p.photometric = PHOTOMETRIC_RGB;
    // Without compression the pixels take 200 x 200 x 3 = 120,000 bytes, so halving the file
    // surely cuts into needed data.
    p.compression = COMPRESSION_NONE;
    p.rowsPerStrip = 10;
    p.pixel = [](int x, int y) { return qRgb(x, y, 7); };
    const QString file = writeTiff("cut.tif", {p});
    QFile f(file);
    ASSERT_TRUE(f.resize(f.size() / 2));
    BitmapHandle page;
    // The page starts with a picture of its own. cacheKey changes when a QImage is altered or
    // replaced, so an equal key shows that the failed load left it alone.
    page.Image = QImage(3, 3, QImage::Format_Grayscale8);
    const qint64 key = page.Image.cacheKey();
    EXPECT_LT(LoadPage(file, 1, page), 0);
    EXPECT_EQ(page.Image.cacheKey(), key);
}

TEST_F(RasterFileTest, LoopingDirectoriesEndThePageList)
{
    std::vector<TiffPage> pages(2);
    const QString file = writeTiff("loop.tif", pages);
    // Point the second directory's "next" link back at the first one.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // A classic TIFF has the offset of its first directory at byte 4. A directory is a 2-byte
    // count, 12 bytes per entry and a 4-byte link to the next one: with 10 entries the link is 2 +
    // 120 = 122 bytes in.
    const quint32 first = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const quint16 n1 = qFromLittleEndian<quint16>(bytes.constData() + first);
    const quint32 second = qFromLittleEndian<quint32>(bytes.constData() + first + 2 + n1 * 12);
    ASSERT_NE(second, 0u);
    const quint16 n2 = qFromLittleEndian<quint16>(bytes.constData() + second);
    // From here the chain is endless, so the reader has to notice the repeated directory instead
    // of waiting for a link of 0.
    qToLittleEndian<quint32>(first, bytes.data() + second + 2 + n2 * 12);
    // readAll left the position at the end; without the seek the changed bytes would be appended.
    f.seek(0);
    f.write(bytes);
    f.close();
    FileInfo info;
    ASSERT_EQ(ReadFileInfo(file, 1, info), kSuccess);
    EXPECT_EQ(info.TotalPages, 2);
    BitmapHandle page;
    EXPECT_EQ(LoadPage(file, 2, page), kSuccess);
    EXPECT_EQ(LoadPage(file, 3, page), kPageNotFound);
}

} // namespace
