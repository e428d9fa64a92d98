#pragma once
// Rendering the pages of a loaded document as the vector image shows them:
// with the layers the user chose, on exactly the page area the content
// parser maps entities into.
//
// Qt PDF has no layer interface, so pages are rendered from a copy of the
// document that qpdf has rewritten (WritePdfRenderCopy):
//   - the default optional-content configuration "/OCProperties /D" gets
//     "/BaseState /ON", "/ON" = the shown groups, "/OFF" = the hidden groups,
//     and loses "/AS" (usage rules would override the states);
//   - every page gets "/CropBox" = PdfPageArea(page, cropType).
// The copy is written into memory; nothing is started and no file written.
// PdfRenderDocument loads it into Qt PDF through a QBuffer and renders a
// page, with its "/Rotate", onto an exact pixel size on white paper.
//
//   std::vector<PdfGroupState> groups = {{12, 0, false}};   // hide 12 0 R
//   QByteArray copy; QString error;
//   if (WritePdfRenderCopy(bytes, groups, 2, copy, error)) {
//       PdfRenderDocument doc;
//       doc.Load(copy);
//       QImage page;
//       doc.RenderRgb888(0, QSize(1700, 2200), true, page, limit);
//   }
#include "platform/pdf/page_render.h"
#include "platform/pdf/pdf_document.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QBuffer;
class QPdfDocument;

namespace platform {

// The page area shared by renderer and parser: the box chosen by cropType
// (1 "MediaBox", 2 "CropBox", 3 "BleedBox", 4 "TrimBox", 5 "ArtBox"; other
// values read as 2), a missing bleed, trim or art box falling back to the
// crop box and a missing crop box to the media box, cut to the media box (a
// letter page, 612 x 792, when the media box is missing). A box beyond the
// media box gives X2 < X1 or Y2 < Y1: the page has no area.
PdfRect PdfPageArea(const PdfObject& page, int cropType);
// The page's "/Rotate" as a quarter turn: 0, 90, 180 or 270 (clockwise);
// values that are no multiple of 90 are cut towards zero to one.
int PdfPageQuarterRotation(const PdfObject& page);

// One optional-content group of a document by its object and generation
// number, with the state the copy shows.
struct PdfGroupState {
    int ObjectNumber = 0;
    int Generation = 0;
    bool Visible = true;
};

// Writes the rendering copy of the PDF file `source` (see above). A group
// that is not an indirect object of the file is left out. False with qpdf's
// message in `error` when the file cannot be read or written.
bool WritePdfRenderCopy(const QByteArray& source, const std::vector<PdfGroupState>& groups, int cropType,
                        QByteArray& out, QString& error);

// A PDF document in Qt PDF, loaded from memory.
class PdfRenderDocument {
public:
    PdfRenderDocument();
    ~PdfRenderDocument();
    PdfRenderDocument(const PdfRenderDocument&) = delete;
    PdfRenderDocument& operator=(const PdfRenderDocument&) = delete;

    // Loads the bytes (kept for the document's life) through a QBuffer.
    PdfRenderStatus Load(const QByteArray& bytes);
    bool IsLoaded() const;
    int PageCount() const;

    // Renders page pageIndex (from 0) with its rotation onto exactly `size`
    // pixels on white paper, as 24-bit RGB888. With `half` Qt PDF renders at
    // (width div 2) x (height div 2), at least 1 x 1, and that picture is
    // stretched (nearest pixel) onto `size`: a quarter of the rendering work
    // and of the working memory. The working picture and the result must each
    // stay within maxBytes, else NoMemory and nothing is rendered. `out` is
    // changed only on success; when it holds a picture of the same size and
    // format that nothing else shares, its pixels are reused.
    PdfRenderStatus RenderRgb888(int pageIndex, QSize size, bool half, QImage& out, qint64 maxBytes);
    // A text for the last failure (empty after a success).
    QString LastError() const { return fLastError; }

private:
    std::unique_ptr<QBuffer> fBuffer;
    std::unique_ptr<QPdfDocument> fDocument;
    QString fLastError;
};

} // namespace platform
