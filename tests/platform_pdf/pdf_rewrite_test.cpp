// Whole-file PDF jobs: rewriting with and without stream compression, the
// page sizes read back, and the message of a document qpdf cannot read.
#include "platform/pdf/pdf_rewrite.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A two-page Letter document with a line on each page.
QByteArray letterPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // Painter and writer sit in an inner block because their destructors finish the last page
        // and write the end of the document. Read before that, the buffer would hold an incomplete
        // PDF.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter p(&writer);
        p.drawLine(0, 0, 500, 500);
        writer.newPage();
        p.drawLine(0, 500, 500, 0);
    }
    return buffer.data();
}

TEST(PdfRewrite, CompressionOnOrOffKeepsThePages)
{
    const QByteArray pdf = letterPdf();
    QTemporaryDir dir;
    for (const bool compress : {true, false}) {
        QByteArray out;
        QString error;
        ASSERT_TRUE(platform::RewritePdf(pdf, compress, QStringLiteral("letter.pdf"), out, error))
            << error.toStdString();
        // The names are looked for in the raw bytes: a stream's own dictionary stays readable even
        // when its data is packed, so both names show up exactly when compression is on.
        EXPECT_EQ(out.contains("/ObjStm"), compress);
        EXPECT_EQ(out.contains("/FlateDecode"), compress);

        const QString name = dir.filePath(compress ? QStringLiteral("c.pdf") : QStringLiteral("u.pdf"));
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(out);
        f.close();
        std::vector<QSizeF> sizes;
        ASSERT_TRUE(platform::ReadPdfPageSizes(name, sizes, error)) << error.toStdString();
        ASSERT_EQ(sizes.size(), 2u);
        // Letter is 8.5 x 11 inches, which at 72 points an inch is 612 x 792; the tolerance takes
        // up rounding.
        EXPECT_NEAR(sizes[0].width(), 612, 0.5);
        EXPECT_NEAR(sizes[0].height(), 792, 0.5);

        // A page without images gives no image.
        platform::PdfImagePixels pixels;
        EXPECT_TRUE(platform::ReadPdfPageImage(name, 0, pixels, error));
        EXPECT_EQ(pixels.Components, 0);
        // Index 7 lies past the two pages, yet this counts as success with zero components, so the
        // result alone does not tell whether there is an image.
        EXPECT_TRUE(platform::ReadPdfPageImage(name, 7, pixels, error));
        EXPECT_EQ(pixels.Components, 0);
    }
}

TEST(PdfRewrite, WhatIsNoPdfIsRefusedWithQpdfsMessage)
{
    QByteArray out;
    QString error;
    EXPECT_FALSE(platform::RewritePdf("plain text, no PDF", true, QStringLiteral("notes.txt"), out, error));
    EXPECT_TRUE(error.contains(QStringLiteral("notes.txt"))) << error.toStdString();
    std::vector<QSizeF> sizes;
    // Emptied first, so that the text checked below can only come from the failed read.
    error.clear();
    EXPECT_FALSE(platform::ReadPdfPageSizes(QStringLiteral("/nonexistent/a.pdf"), sizes, error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
