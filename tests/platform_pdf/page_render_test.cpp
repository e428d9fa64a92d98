// Rendering a PDF page at a resolution: size, white paper, page count and
// the failures a caller must tell apart.
#include "common/pdf_fixtures.h"
#include "common/test_support.h"
#include "platform/pdf/page_render.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(PageRenderTest, RendersAPageAtTheRequestedResolution)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.pdf");
    ASSERT_TRUE(testsupport::WriteHalfBlackPdf(file, 2, 4, 2));
    PdfPageRender r;
    // Pages count from 0 here, so 1 is the second page. It measures 4 by 2 inches: 4 * 150 = 600
    // pixels across and 2 * 100 = 200 down. Swapped resolutions would give 400 by 300.
    ASSERT_EQ(RenderPdfPage(file, 1, 150, 100, r), PdfRenderStatus::Ok);
    EXPECT_EQ(r.pageCount, 2);
    EXPECT_NEAR(r.pagePoints.width(), 288, 0.5);
    EXPECT_EQ(r.image.size(), QSize(600, 200));
    EXPECT_EQ(r.pixelSize, QSize(600, 200));
    // The black half spans x from 0 to 299, so 100 lies inside it and 500 in the bare half.
    EXPECT_EQ(r.image.pixel(100, 100), qRgb(0, 0, 0));
    EXPECT_EQ(r.image.pixel(500, 100), qRgb(255, 255, 255)) << "paper without a background is white";

    PdfPageRender info;
    // The last argument asks for the measures only: no image is made, but pixelSize still tells
    // what a rendering would give.
    ASSERT_EQ(RenderPdfPage(file, 0, 150, 150, info, true), PdfRenderStatus::Ok);
    EXPECT_TRUE(info.image.isNull());
    EXPECT_EQ(info.pixelSize, QSize(600, 300));
}

TEST(PageRenderTest, FailuresAreToldApart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.pdf");
    ASSERT_TRUE(testsupport::WriteHalfBlackPdf(file, 1, 4, 2));
    PdfPageRender r;
    // The file has one page, whose index is 0, so 1 is already past the end.
    EXPECT_EQ(RenderPdfPage(file, 1, 150, 150, r), PdfRenderStatus::PageNotFound);
    EXPECT_EQ(RenderPdfPage(file, -1, 150, 150, r), PdfRenderStatus::PageNotFound);
    // The limit of 1000 is far below what 600 by 300 pixels need, and no image may be left behind.
    EXPECT_EQ(RenderPdfPage(file, 0, 150, 150, r, false, 1000), PdfRenderStatus::NoMemory);
    EXPECT_TRUE(r.image.isNull());
    EXPECT_EQ(RenderPdfPage(dir.filePath("none.pdf"), 0, 150, 150, r), PdfRenderStatus::FileNotFound);
    QFile junk(dir.filePath("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("%PDF-1.4 this is not a document");
    junk.close();
    EXPECT_EQ(RenderPdfPage(junk.fileName(), 0, 150, 150, r), PdfRenderStatus::InvalidFile);
}

// Only a regular file is read: a FIFO named as a drawing is not waited on.
TEST(PageRenderTest, AFifoIsNotWaitedOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Starts as Ok so that the final check fails if the call never stored its result.
    PdfRenderStatus status = PdfRenderStatus::Ok;
    EXPECT_TRUE(testsupport::ReturnsOnFifo(dir.filePath("plan.pdf"), [&] {
        PdfPageRender r;
        status = RenderPdfPage(dir.filePath("plan.pdf"), 0, 150, 150, r);
    }));
    EXPECT_EQ(status, PdfRenderStatus::InvalidFile);
}
