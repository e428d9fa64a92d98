// The raster image control: loading (and the open sequence of the drawing
// dialogs), the answers without a page, backups, operations with progress
// and cancel, saving, the clipboard, the raster PDF path and refused files.
#include "common/pdf_fixtures.h"
#include "common/raster_fixtures.h"
#include "drawings/lead_image.h"
#include "platform/imaging/raster_file.h"
#include "platform_settings/file_size_limit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::TiffPage;
namespace img = platform::imaging;

namespace {

// Drives the raster image control with small files written into a temporary directory and checks
// what it then holds, answers and reports as errors. Open runs the calls in the order they depend
// on: file information, load, 8-bit change, drawing bitmap, resolution, names, repaint, and stops
// at the first failure. A load fills the page handle; the drawing bitmap made from it shares its
// pixels but lives on its own, so the tests look at both. The PDF switch belongs to the process,
// not to one image, which is why TearDown puts it back.
class LeadImageTest : public ::testing::Test {
protected:
    void TearDown() override { TQMRLEADImage::setUsePDFEngine(false); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString tiff(const QString& name, std::vector<TiffPage> pages)
    {
        EXPECT_TRUE(testsupport::WriteTiff(path(name), pages));
        return path(name);
    }
    // The file object is destroyed on return, which flushes and closes it, so the content is on
    // disk before the caller uses the path.
    QString bytes(const QString& name, const QByteArray& content)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    static TiffPage Page(int bps, int spp, int photometric, std::function<QRgb(int, int)> pixel)
    {
        TiffPage p;
        p.width = 30;
        p.height = 20;
        p.bitsPerSample = bps;
        p.samplesPerPixel = spp;
        p.photometric = photometric;
        // CCITT group 4 codes bilevel data only, so pages with more bits per sample take LZW.
        p.compression = bps == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW;
        p.pixel = std::move(pixel);
        return p;
    }
    // The open sequence of the drawing dialogs.
    static bool Open(TQMRLEADImage& image, const QString& file, int page)
    {
        // A page whose horizontal and vertical resolutions differ is refused here, before any
        // pixels are loaded.
        if (!image.GetFileInfo(file, page) || image.InfoXRes() != image.InfoYRes())
            return false;
        if (!image.Load(file, image.InfoBits(), page, image.InfoTotalPages()))
            return false;
        image.setDisplayMode(1096);
        // The depth changes first because the drawing bitmap takes over the pixels the page has at
        // that moment. A PDF page arrives with 24 bits; in the other order the drawing bitmap
        // would stay with the pixels from before the change.
        if (!image.ChangeTo8Bit() || !image.LEADToBitmap(image.DrawingBitmap()))
            return false;
        image.UpdateDPI(image.BitmapXRes(), image.BitmapYRes());
        image.UpdateFileInfo(file, page, image.InfoTotalPages());
        return image.ForceRepaint();
    }
    QTemporaryDir dir;
};

// Where the lines cross, at (3, 5), the red column wins. Red, black and white make the three
// colours that the tests count.
QRgb Lines(int x, int y) { return x == 3 ? qRgb(255, 0, 0) : y == 5 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); }
// Columns 0 to 29 give the greys 0 to 232 in steps of 8: thirty different values, none above 255.
QRgb Greys(int x, int) { return qRgb(x * 8, x * 8, x * 8); }

TEST_F(LeadImageTest, PagesLoadAsEightBitWithTheirGreyAnswerAndColourCount)
{
    struct Case {
        const char* name;
        TiffPage page;
        // How the pixels are stored, which is not the depth the control reports: a bilevel page
        // stays at one bit per pixel while BitmapBits answers 8.
        QImage::Format store;
        bool grey;
        int colours;
    };
    // The red value carries 0 or 1, matching the two palette entries set on the next line.
    TiffPage palette = Page(8, 1, PHOTOMETRIC_PALETTE, [](int x, int) { return qRgb(x % 2, 0, 0); });
    palette.palette = {qRgb(255, 255, 255), qRgb(0, 0, 255)};
    const Case cases[] = {
        {"colour", Page(8, 3, PHOTOMETRIC_RGB, Lines), QImage::Format_Indexed8, false, 3},
        {"grey", Page(8, 1, PHOTOMETRIC_MINISBLACK, Greys), QImage::Format_Grayscale8, true, 30},
        {"8-bit palette", palette, QImage::Format_Indexed8, false, 2},
        {"bilevel", Page(1, 1, PHOTOMETRIC_MINISWHITE, Lines), QImage::Format_Mono, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQMRLEADImage image;
        const QString file = tiff(QString("%1.tif").arg(c.name), {c.page});
        ASSERT_TRUE(Open(image, file, 1)) << image.ErrorMsg().toStdString();
        EXPECT_EQ(image.BitmapBits(), 8);
        EXPECT_EQ(image.BitmapHdl().Image.format(), c.store);
        EXPECT_EQ(image.IsGrayScaleBitmap(), c.grey);
        EXPECT_EQ(image.ColorCount(), c.colours);
        EXPECT_EQ(image.BitmapWidth(), 30);
        EXPECT_EQ(image.BitmapXRes(), 300);
        EXPECT_EQ(image.ErrorMsg(), "Success");
        // The drawing bitmap is a second handle on the same pixels.
        EXPECT_EQ(image.DrawingBitmap().constBits(), image.BitmapHdl().Image.constBits());
        EXPECT_EQ(image.FileName(), QString("%1.tif").arg(c.name));
        EXPECT_EQ(image.FullFileName(), file);
    }
}

TEST_F(LeadImageTest, PageCountFromGetFileInfoSurvivesLoad)
{
    std::vector<TiffPage> pages(3);
    // A width of its own shows later that the second page was loaded and not a neighbour.
    pages[1].width = 17;
    const QString file = tiff("three.tif", pages);
    TQMRLEADImage image;
    ASSERT_TRUE(image.GetFileInfo(file, 2));
    EXPECT_EQ(image.InfoTotalPages(), 3);
    // The total passed here is 0; it must not replace the 3 that GetFileInfo found.
    ASSERT_TRUE(image.Load(file, image.InfoBits(), 2, 0));
    EXPECT_EQ(image.InfoTotalPages(), 3);
    EXPECT_EQ(image.BitmapWidth(), 17);
    EXPECT_EQ(image.LoadOptions().PageNumber, 2);
    EXPECT_EQ(image.Page(), 2);

    TQMRLEADImage other;
    // No GetFileInfo call comes first here, so LoadFile has to find the page count by itself.
    ASSERT_TRUE(other.LoadFile(file, 3));
    EXPECT_EQ(other.InfoTotalPages(), 3);
    // Page 4 of 3 fails, and the failure also drops page 3, which the handle held from the load
    // before.
    EXPECT_FALSE(other.LoadFile(file, 4));
    EXPECT_EQ(other.ErrorMsg(), "Page not found");
    EXPECT_FALSE(other.BitmapHdl().Allocated());
}

TEST_F(LeadImageTest, AnswersWithoutABitmap)
{
    TQMRLEADImage image;
    // Without a page the depth still answers 8, while the resolution and the colour count answer
    // 0.
    EXPECT_EQ(image.BitmapBits(), 8);
    EXPECT_EQ(image.BitmapXRes(), 0);
    EXPECT_EQ(image.ColorCount(), 0);
    EXPECT_EQ(image.Bitmap(), nullptr);
    EXPECT_EQ(image.ErrorMsg(), "No Bitmap");
    EXPECT_EQ(image.LastError(), 2);
    EXPECT_FALSE(image.CreateBackupBitmap());
    image.setBitmapXRes(300);
    EXPECT_EQ(image.BitmapXRes(), 0) << "the setter writes only while a page exists";

    // Without a page, the sizes are the drawing bitmap's, which outlives it.
    ASSERT_TRUE(Open(image, tiff("a.tif", {Page(8, 1, PHOTOMETRIC_MINISBLACK, Greys)}), 1));
    // Only the page handle is freed. The drawing bitmap keeps its own hold on the pixels, so
    // column 10 still reads 10 * 8 = 80.
    image.FreeBitmap();
    EXPECT_FALSE(image.BitmapHdl().Allocated());
    EXPECT_EQ(image.BitmapWidth(), 30);
    EXPECT_EQ(image.BitmapHeight(), 20);
    EXPECT_EQ(image.DrawingBitmap().pixel(10, 0), qRgb(80, 80, 80));
}

// Replaces only the step that decodes a page, so Load itself runs as usual around a decoder that
// throws.
class ThrowingImage : public TQMRLEADImage {
protected:
    int LoadPageInto(const QString&, int, BitmapHandle&, FileInfo&) override { throw std::runtime_error("decoder"); }
};

TEST_F(LeadImageTest, ADecoderThatThrowsGivesUnknownError)
{
    ThrowingImage image;
    // The exception must not leave Load. It becomes error 284, and no partly filled page stays
    // behind.
    EXPECT_FALSE(image.Load(tiff("a.tif", {TiffPage()}), 8, 1, 1));
    EXPECT_EQ(image.LastError(), 284);
    EXPECT_EQ(image.ErrorMsg(), "Unknown error");
    EXPECT_FALSE(image.BitmapHdl().Allocated());
}

TEST_F(LeadImageTest, ChangeTo8BitAndBackups)
{
    TQMRLEADImage image;
    ASSERT_TRUE(image.LoadFile(tiff("c.tif", {Page(8, 3, PHOTOMETRIC_RGB, Lines)}), 1));
    // This copy shares the pixels of the page. Its cache key stays equal only while the page is
    // neither written nor replaced, so the comparison below also catches a conversion that would
    // give the same picture.
    const QImage loaded = image.BitmapHdl().Image;
    EXPECT_TRUE(image.ChangeTo8Bit());
    EXPECT_EQ(image.BitmapHdl().Image.cacheKey(), loaded.cacheKey()) << "an 8-bit page is left alone";

    ASSERT_TRUE(image.CreateBackupBitmap());
    // Angles are in hundredths of a degree: 9000 is a quarter turn.
    ASSERT_TRUE(image.RotateBitmap(9000, platform::clWhite));
    // Were the backup replaced here, the restore below would bring back the turned page instead of
    // the loaded one.
    ASSERT_TRUE(image.CreateBackupBitmap()) << "a second call keeps the first backup";
    EXPECT_EQ(image.BackupBitmapHdl().Image, loaded);
    ASSERT_TRUE(image.RestoreFromBackupBitmap());
    EXPECT_EQ(image.BitmapHdl().Image, loaded);
    image.ReleaseBackupBitmap();
    EXPECT_FALSE(image.BackupBitmapHdl().Allocated());
    // Once the backup is released there is nothing to restore, and the call answers false.
    EXPECT_FALSE(image.RestoreFromBackupBitmap());

    // Going up to 24 bits and back to 8 loses nothing while the colours fit a palette: the three
    // of the loaded page are still three.
    ASSERT_TRUE(image.ColorResBitmap(24));
    EXPECT_EQ(image.BitmapBits(), 24);
    ASSERT_TRUE(image.ChangeTo8Bit());
    EXPECT_EQ(image.BitmapBits(), 8);
    EXPECT_EQ(image.ColorCount(), 3);
}

TEST_F(LeadImageTest, OperationsReportProgressAndCancelLeavesThePage)
{
    using Op = std::function<bool(TQMRLEADImage&)>;
    const std::pair<const char*, Op> ops[] = {
        {"rotate", [](TQMRLEADImage& i) { return i.RotateBitmap(-2500, platform::clWhite); }},
        {"size", [](TQMRLEADImage& i) { return i.Size(60, 40, 2); }},
        {"sharpen", [](TQMRLEADImage& i) { return i.Sharpen(150); }},
    };
    // A bilevel page lets the test see that a cancelled operation leaves the one-bit storage as
    // well as the picture.
    const QString file = tiff("b.tif", {Page(1, 1, PHOTOMETRIC_MINISWHITE, Lines)});
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        TQMRLEADImage image;
        ASSERT_TRUE(image.LoadFile(file, 1));
        const QImage before = image.BitmapHdl().Image;
        std::vector<int> seen;
        TObject* sender = nullptr;
        image.OnProgress = [&](int percent, bool& cancel, TObject* s) {
            seen.push_back(percent);
            sender = s;
            // Written at each report, so the operation goes on below 50 and is told to stop at the
            // first report of 50 or more.
            cancel = percent >= 50;
        };
        EXPECT_TRUE(op(image)) << "without EnableProgressEvent the handler is not called";
        EXPECT_TRUE(seen.empty());
        // The uncancelled run above has changed the page, so the file is loaded anew to match the
        // copy in before. Events are still off, which keeps reports of this load out of the list.
        ASSERT_TRUE(image.LoadFile(file, 1));
        image.setEnableProgressEvent(true);
        EXPECT_FALSE(op(image));
        EXPECT_EQ(image.ErrorMsg(), "User Abort");
        EXPECT_EQ(image.LastError(), 100);
        EXPECT_EQ(image.BitmapHdl().Image, before);
        EXPECT_EQ(image.BitmapHdl().Image.format(), QImage::Format_Mono);
        EXPECT_EQ(sender, &image);
        ASSERT_FALSE(seen.empty());
        EXPECT_GE(seen.back(), 50) << "cancelled at the first report from 50 on";
        // The report before the last is still below 50, so no further report came after the
        // cancel.
        EXPECT_LT(seen[seen.size() - 2], 50);
    }
}

TEST_F(LeadImageTest, SaveWritesPngAndAFailedSaveKeepsTheOldFile)
{
    TQMRLEADImage image;
    ASSERT_TRUE(image.LoadFile(tiff("c.tif", {Page(8, 3, PHOTOMETRIC_RGB, Lines)}), 1));
    const QString out = path("out.png");
    // 75 is the format number that writes PNG, as the format read back below shows.
    ASSERT_TRUE(image.Save(out, 75, image.BitmapBits(), -4, 1));
    TQMRLEADImage back;
    ASSERT_TRUE(back.LoadFile(out, 1));
    EXPECT_EQ(back.InfoFormat(), img::FormatPng);
    // PNG stores whole dots per metre: 300 per inch is written as 11811, which comes back as
    // 299.9994 and has to be rounded to 300.
    EXPECT_EQ(back.BitmapXRes(), 300);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(back.BitmapHdl().Image.pixel(x, y), Lines(x, y));

    const QByteArray old = "old content";
    const QString existing = bytes("existing.png", old);
    // Format 3 is refused with its own text; the file already at that path must not be touched.
    EXPECT_FALSE(image.Save(existing, 3, 8, 0, 0));
    EXPECT_EQ(image.ErrorMsg(), "Invalid Format");
    {
        // The limit lasts to the end of this block, so the failed write is confined to the one
        // Save.
        FileSizeLimit limit(64); // the disk is full after 64 bytes
        EXPECT_FALSE(image.Save(existing, 75, 8, 0, 0));
    }
    EXPECT_EQ(image.LastError(), 1490);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    // The three are c.tif, out.png and existing.png; a fourth would be a leftover of a failed
    // save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "no temporary file is left";
}

TEST_F(LeadImageTest, ClipboardCopyAndPaste)
{
    TQMRLEADImage image;
    ASSERT_TRUE(image.LoadFile(tiff("c.tif", {Page(8, 3, PHOTOMETRIC_RGB, Lines)}), 1));
    // The clipboard is shared by the whole process, so it is emptied first to start from a known
    // state.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(image.ClipboardReady());
    ASSERT_TRUE(image.Copy(0));
    EXPECT_TRUE(image.ClipboardReady());
    TQMRLEADImage pasted;
    ASSERT_TRUE(pasted.CopyFromClipboard());
    EXPECT_EQ(pasted.BitmapBits(), 8);
    EXPECT_EQ(pasted.BitmapHdl().Image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(pasted.BitmapHdl().Image.pixel(3, 10), qRgb(255, 0, 0));
    QGuiApplication::clipboard()->clear();
    // A paste that finds nothing fails and also drops the page that the earlier paste had put in.
    EXPECT_FALSE(pasted.CopyFromClipboard());
    EXPECT_FALSE(pasted.BitmapHdl().Allocated());
    TQMRLEADImage empty;
    EXPECT_FALSE(empty.Copy(0));
    EXPECT_EQ(empty.ErrorMsg(), "No Bitmap");
}

TEST_F(LeadImageTest, PdfPagesAsRastersNeedTheEngine)
{
    const QString file = path("plan.pdf");
    // Two pages of 4 x 2 inches. At 150 dots per inch each becomes 600 x 300 pixels.
    ASSERT_TRUE(testsupport::WriteHalfBlackPdf(file, 2, 4, 2));
    TQMRLEADImage image;
    EXPECT_FALSE(image.GetFileInfo(file, 1));
    EXPECT_EQ(image.ErrorMsg(), "PDF Engine missing");
    EXPECT_FALSE(image.Load(file, 24, 1, 1));
    EXPECT_EQ(image.LastError(), 1540);

    image.setUsePDFEngine(true);
    TQMRLEADImage other;
    EXPECT_TRUE(other.UsePDFEngine()) << "the switch is process-wide";
    ASSERT_TRUE(image.GetFileInfo(file, 1));
    EXPECT_EQ(image.InfoTotalPages(), 2);
    EXPECT_EQ(image.InfoXRes(), 150);
    EXPECT_EQ(image.InfoYRes(), 150);
    // The information gives the 24 bits of the rendered page; Open then brings it down to 8.
    EXPECT_EQ(image.InfoBits(), 24);
    EXPECT_EQ(image.InfoWidth(), 600);
    ASSERT_TRUE(Open(image, file, 2));
    EXPECT_EQ(image.BitmapXRes(), 150);
    EXPECT_EQ(image.BitmapWidth(), 600);
    EXPECT_EQ(image.BitmapHeight(), 300);
    EXPECT_EQ(image.BitmapBits(), 8);
    EXPECT_EQ(image.InfoTotalPages(), 2);
    EXPECT_TRUE(image.IsGrayScaleBitmap());
    // The halves meet at column 300, so columns 100 and 500 lie well inside the black and the
    // white one.
    EXPECT_EQ(image.DrawingBitmap().pixel(100, 100), qRgb(0, 0, 0));
    EXPECT_EQ(image.DrawingBitmap().pixel(500, 100), qRgb(255, 255, 255));
}

TEST_F(LeadImageTest, RefusedFilesAnswerTheirCodeAndText)
{
    struct Case {
        const char* name;
        QByteArray content;
        // Checked after GetFileInfo, while the text is checked after LoadFile, so both ways into a
        // file are covered by one row.
        int lastError;
        const char* text;
    };
    const Case cases[] = {
        {"a.cmp", "LEAD compressed", 356, "CMP Filter missing"},
        {"a.cgm", "BEGMF 'x';", 1543, "CGM Filter missing"},
        {"a.drw", "drawing", 1547, "DRW Filter missing"},
        {"a.ps", "%!PS-Adobe-3.0\n", 1550, "EPS Filter missing"},
        {"a.wmf", QByteArray("\x01\x00\x09\x00\x00\x03", 6), 349, "WMF Filter missing"},
        {"a.tif", "not an image", 9, "File Format Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQMRLEADImage image;
        const QString file = bytes(c.name, c.content);
        EXPECT_FALSE(image.GetFileInfo(file, 1));
        EXPECT_EQ(image.LastError(), c.lastError);
        EXPECT_FALSE(image.LoadFile(file, 1));
        EXPECT_EQ(image.ErrorMsg(), c.text);
    }
    TQMRLEADImage image;
    EXPECT_FALSE(image.LoadFile(path("missing.tif"), 1));
    EXPECT_EQ(image.ErrorMsg(), "File not found");

    // A page beyond the store limit is refused with "No memory".
    img::SetMaxStoreBytes(100);
    // 30 x 20 pixels at one byte each need at least 600 bytes, well over the limit of 100.
    EXPECT_FALSE(image.LoadFile(tiff("big.tif", {Page(8, 1, PHOTOMETRIC_MINISBLACK, Greys)}), 1));
    // The limit is not part of the image object and would hold for later loads, so it is put back
    // at once.
    img::SetMaxStoreBytes(img::kDefaultMaxStoreBytes);
    EXPECT_EQ(image.ErrorMsg(), "No memory");
}

TEST_F(LeadImageTest, FileNamesSettingsAssignAndMessages)
{
    TQMRLEADImage image;
    const QString longName = QString(600, QChar(0x5E73)); // beyond any single-byte code page
    image.UpdateFileInfo(QStringLiteral("/plans/") + longName, 1, 1);
    // The short name is cut to 511 characters, while the full name below keeps all 600.
    EXPECT_EQ(image.FileName(), longName.left(511));
    EXPECT_EQ(image.FullFileName(), QStringLiteral("/plans/") + longName);

    EXPECT_EQ(image.DisplayMode(), 5192);
    image.setPaintDither(0x100);
    // The dither value is joined to the mode as a bit: 5192 | 256 gives 5448.
    EXPECT_EQ(image.DisplayMode(), 5192 | 0x100);
    image.setUseGDIPlus(false);
    image.setDisplayMode(1096);
    // 1096 holds neither the 4096 of the default mode nor the dither bit set above, so the new
    // mode replaces the old one whole.
    EXPECT_EQ(image.DisplayMode(), 1096);
    EXPECT_FALSE(image.SetDDB(nullptr, nullptr, nullptr));
    EXPECT_EQ(image.ErrorMsg(), "Feature not supported");
    EXPECT_FALSE(image.QueryNewPalette());

    ASSERT_TRUE(image.LoadFile(tiff("g.tif", {Page(8, 1, PHOTOMETRIC_MINISBLACK, Greys)}), 1));
    image.setViewPerspective(img::BottomLeft);
    image.setFloater(true);
    image.setPaintSizeMode(3);
    TQMRLEADImage copy;
    copy.Assign(image);
    EXPECT_EQ(copy.BitmapHdl().Image, image.BitmapHdl().Image);
    EXPECT_EQ(copy.ViewPerspective(), img::BottomLeft);
    EXPECT_TRUE(copy.Floater());
    EXPECT_EQ(copy.PaintSizeMode(), 3);
    EXPECT_EQ(copy.DisplayMode(), 1096);
    EXPECT_FALSE(copy.UseGDIPlus());
    EXPECT_EQ(copy.FullFileName(), image.FullFileName());
    image.FreeBitmap();
    EXPECT_TRUE(copy.BitmapHdl().Allocated()) << "freeing one handle leaves the other";

    // With no handler the answer is 0, not the default button; below, the answer is what the
    // handler writes into result.
    EXPECT_EQ(image.DoMessage("c", "m", mtWarning, TMsgDlgButtons{mbOK}, 0, mbOK), 0);
    TObject* sender = nullptr;
    image.OnMessageEvent = [&](const QString& caption, const QString& text, TMsgDlgType, TMsgDlgButtons, int,
                               TMsgDlgBtn, int& result, TObject* s) {
        EXPECT_EQ(caption, "c");
        EXPECT_EQ(text, "m");
        sender = s;
        result = mrOk;
    };
    EXPECT_EQ(image.DoMessage("c", "m", mtWarning, TMsgDlgButtons{mbOK}, 0, mbOK), mrOk);
    EXPECT_EQ(sender, &image);
    int repaints = 0;
    image.OnInvalidate = [&] { ++repaints; };
    EXPECT_TRUE(image.ForceRepaint());
    EXPECT_EQ(repaints, 1);
}

} // namespace
