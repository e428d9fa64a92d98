#pragma once
// Whole-file PDF jobs on qpdf: rewriting a document with its streams
// compressed or not, and reading back the page sizes and the first image of
// a page (what a test or a report needs to check an exported file).
//
// Each call answers false with qpdf's message in Error when the document
// cannot be read or written; nothing is printed. qpdf repairs what it can
// (a broken cross-reference table, a missing length), so a repairable
// document is read.
//
//   QByteArray out; QString error;
//   if (!RewritePdf(pdfBytes, /*Compress=*/true, "report.pdf", out, error)) ...
//   std::vector<QSizeF> sizes;
//   ReadPdfPageSizes("/tmp/report.pdf", sizes, error);   // points
#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <vector>

namespace platform {

// The document Data rewritten: with Compress, every stream flate-compressed
// (compressed ones again) and objects packed into object streams; without,
// every stream written uncompressed and no object streams. Description names
// the document in qpdf's messages.
bool RewritePdf(const QByteArray& Data, bool Compress, const QString& Description, QByteArray& Out, QString& Error);

// The media box size (points) of each page of a PDF file; an empty size for
// a page whose media box is not an array of four numbers.
bool ReadPdfPageSizes(const QString& FileName, std::vector<QSizeF>& Sizes, QString& Error);

// The pixels of an 8-bit image: Components bytes (1 grey, 3 RGB) per pixel,
// rows from the top, no padding.
struct PdfImagePixels {
    int Width = 0;
    int Height = 0;
    int Components = 0;
    QByteArray Bytes;
};
// The first image (in name order) of page PageIndex (from 0) of a PDF file,
// decoded; Image stays empty for a page outside the file, a page without
// images, or an image that is not 8-bit grey or RGB.
bool ReadPdfPageImage(const QString& FileName, int PageIndex, PdfImagePixels& Image, QString& Error);

} // namespace platform
