/*
 * Makes a copy of a PDF whose layer states and crop boxes are already settled, then loads such
 * bytes into Qt PDF and paints pages onto white. WritePdfRenderCopy stores the result of
 * PdfPageArea as the crop box of each page, so a caller that maps coordinates through PdfPageArea
 * works on the area that gets rendered. In PdfRenderDocument, Load has to succeed before
 * RenderRgb888 can draw; a failed Load leaves the object empty. Load and RenderRgb888 record their
 * outcome in fLastError.
 */
#include "platform/pdf/render_copy.h"

#include "platform/pdf/pdf_handle_p.h"

#include <QBuffer>
#include <QPdfDocument>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr PdfRect kLetter{0, 0, 612, 792};

} // namespace

// Cuts the chosen box to the media box by intersection. With media 0 0 612 792 and a crop box -10
// -10 600 800 the area is 0 0 600 792.
PdfRect PdfPageArea(const PdfObject& page, int cropType)
{
    static const char* const kBoxes[] = {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"};
    PdfRect media, box;
    if (!PdfPageBox(page, "MediaBox", media))
        media = kLetter;
    // Values outside 1 to 5 become 2 before type - 1 indexes kBoxes, so a cropType of 0 or 9 reads
    // "CropBox" and stays inside the array.
    const int type = cropType >= 1 && cropType <= 5 ? cropType : 2;
    bool found = PdfPageBox(page, kBoxes[type - 1], box);
    // Types 1 and 2 skip this step: their next fallback is the media box itself.
    if (!found && type > 2)
        found = PdfPageBox(page, "CropBox", box);
    if (!found)
        box = media;
    return PdfRect{std::max(box.X1, media.X1), std::max(box.Y1, media.Y1), std::min(box.X2, media.X2),
                   std::min(box.Y2, media.Y2)};
}

int PdfPageQuarterRotation(const PdfObject& page)
{
    const double rotate = InheritedPageAttribute(page, "Rotate").Number();
    // The finite and range tests come before the cast because converting NaN or a value too large
    // for long is undefined. Anything they reject counts as no rotation.
    const long turns = std::isfinite(rotate) && std::fabs(rotate) < 1e9 ? long(rotate) / 90 : 0;
    // The remainder keeps the sign of turns in C++, hence the added 4: -90 gives -1, then 3, then
    // 270. 450 gives 5, then 1, then 90.
    return int(((turns % 4) + 4) % 4) * 90;
}

// All qpdf work sits in one try block and `out` is assigned after the write, so a failure leaves
// the caller's `out` as it was.
bool WritePdfRenderCopy(const QByteArray& source, const std::vector<PdfGroupState>& groups, int cropType,
                        QByteArray& out, QString& error)
{
    try {
        std::shared_ptr<QPDF> pdf = QPDF::create();
        pdf->setSuppressWarnings(true);
        // qpdf reads from this memory without copying it, so `source` must stay unchanged until
        // the writer has finished.
        pdf->processMemoryFile("PDF document", source.constData(), std::size_t(source.size()), "");

        QPDFObjectHandle props = pdf->getRoot().getKey("/OCProperties");
        // A document without optional content skips this block, and `groups` has no effect on it.
        if (props.isDictionary()) {
            QPDFObjectHandle config = props.getKey("/D");
            if (!config.isDictionary()) {
                config = QPDFObjectHandle::newDictionary();
                // The handle and the stored entry refer to the same dictionary, so the keys set on
                // `config` below end up in the document.
                props.replaceKey("/D", config);
            }
            QPDFObjectHandle on = QPDFObjectHandle::newArray();
            QPDFObjectHandle off = QPDFObjectHandle::newArray();
            for (const PdfGroupState& g : groups) {
                // Indirect objects are numbered from 1, so 0 or less cannot name a group.
                if (g.ObjectNumber <= 0)
                    continue;
                // The handle stays indirect, so the arrays receive a reference and not a second
                // dictionary. A number the file does not have resolves to null and fails the
                // dictionary test.
                QPDFObjectHandle group = pdf->getObjectByID(g.ObjectNumber, g.Generation);
                if (group.isDictionary())
                    (g.Visible ? on : off).appendItem(group);
            }
            // With this base state, a group that is in neither list is shown.
            config.replaceKey("/BaseState", QPDFObjectHandle::newName("/ON"));
            config.replaceKey("/ON", on);
            config.replaceKey("/OFF", off);
            config.removeKey("/AS");
        }

        // The loop copies handles, not pages: replaceKey on `page` changes the document.
        for (QPDFObjectHandle page : pdf->getAllPages()) {
            const PdfObject view = MakePdfObject(page, pdf);
            PdfRect media;
            // PdfPageArea substitutes the same letter page, so the media box written here and the
            // area computed below agree.
            if (!PdfPageBox(view, "MediaBox", media))
                page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(
                                                 QPDFObjectHandle::Rectangle(kLetter.X1, kLetter.Y1, kLetter.X2, kLetter.Y2)));
            const PdfRect a = PdfPageArea(view, cropType);
            // A crop box set on the page itself takes precedence over one inherited from the page
            // tree.
            page.replaceKey("/CropBox",
                            QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(a.X1, a.Y1, a.X2, a.Y2)));
        }

        QPDFWriter writer(*pdf);
        writer.setOutputMemory();
        // Streams are copied as they are: the copy only changes dictionaries.
        writer.setDecodeLevel(qpdf_dl_none);
        // qpdf compresses unfiltered streams by default, so the decode level alone would not leave
        // them untouched.
        writer.setCompressStreams(false);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // Copies the bytes, since qpdf's buffer is released at the end of the block.
        out = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
        error.clear();
        return true;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
}

PdfRenderDocument::PdfRenderDocument() = default;

PdfRenderDocument::~PdfRenderDocument()
{
    // The document reads from the buffer until it is closed.
    fDocument.reset();
    fBuffer.reset();
}

PdfRenderStatus PdfRenderDocument::Load(const QByteArray& bytes)
{
    // The old document goes first because the next line destroys the buffer it reads from.
    fDocument.reset();
    fBuffer = std::make_unique<QBuffer>();
    fBuffer->setData(bytes);
    fBuffer->open(QIODevice::ReadOnly);
    fDocument = std::make_unique<QPdfDocument>();
    fDocument->load(fBuffer.get());
    const QPdfDocument::Error e = fDocument->error();
    PdfRenderStatus status = PdfRenderStatus::Ok;
    switch (e) {
    case QPdfDocument::Error::None: break;
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme: status = PdfRenderStatus::PasswordNeeded; break;
    default: status = PdfRenderStatus::InvalidFile; break;
    }
    // The absence of an error is not enough: a document that is not ready is refused as well.
    if (status == PdfRenderStatus::Ok && fDocument->status() != QPdfDocument::Status::Ready)
        status = PdfRenderStatus::InvalidFile;
    if (status != PdfRenderStatus::Ok) {
        fLastError = status == PdfRenderStatus::PasswordNeeded ? QStringLiteral("The document needs a password")
                                                               : QStringLiteral("Qt PDF cannot read the document");
        // Dropping both makes IsLoaded false; a document loaded earlier is gone too.
        fDocument.reset();
        fBuffer.reset();
        return status;
    }
    fLastError.clear();
    return status;
}

bool PdfRenderDocument::IsLoaded() const { return fDocument != nullptr; }

int PdfRenderDocument::PageCount() const { return fDocument ? fDocument->pageCount() : 0; }

// Works in three steps: Qt PDF renders at the working size, the pixels are blended over white, and
// each target pixel takes its nearest source pixel.
PdfRenderStatus PdfRenderDocument::RenderRgb888(int pageIndex, QSize size, bool half, QImage& out, qint64 maxBytes)
{
    if (!fDocument || pageIndex < 0 || pageIndex >= fDocument->pageCount()) {
        fLastError = QStringLiteral("Page %1 not found").arg(pageIndex + 1);
        return PdfRenderStatus::PageNotFound;
    }
    const int W = size.width(), H = size.height();
    if (W < 1 || H < 1) {
        fLastError = QStringLiteral("The page has no area");
        return PdfRenderStatus::NoMemory;
    }
    const QSize work = half ? QSize(std::max(1, W / 2), std::max(1, H / 2)) : size;
    // Four bytes per working pixel, computed in 64 bits so that large sizes do not overflow int.
    const qint64 workBytes = qint64(work.width()) * work.height() * 4;
    // RGB888 rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and occupy 16.
    const qint64 resultBytes = ((qint64(W) * 3 + 3) & ~qint64(3)) * H;
    if (workBytes > maxBytes || resultBytes > maxBytes) {
        fLastError = QStringLiteral("No memory");
        return PdfRenderStatus::NoMemory;
    }
    const QImage rendered = fDocument->render(pageIndex, work);
    // The row and column lookups below index by `work`, so a picture of another size must not get
    // through.
    if (rendered.isNull() || rendered.size() != work) {
        fLastError = QStringLiteral("Qt PDF could not render the page");
        return PdfRenderStatus::NoMemory;
    }
    // The blending below expects colours not yet multiplied by alpha; premultiplied ones would be
    // darkened twice.
    const QImage source = rendered.format() == QImage::Format_ARGB32
                              ? rendered
                              : rendered.convertToFormat(QImage::Format_ARGB32);
    QImage target;
    // scanLine copies a shared image before writing to it, so reusing one would save nothing.
    if (out.size() == size && out.format() == QImage::Format_RGB888 && out.isDetached())
        target.swap(out); // reuse the pixels; nothing can fail from here on
    else
        target = QImage(size, QImage::Format_RGB888);
    if (target.isNull()) {
        fLastError = QStringLiteral("No memory");
        return PdfRenderStatus::NoMemory;
    }

    // Nearest source pixel of each target column; rows repeat when stretched.
    std::vector<int> column(std::size_t(W), 0);
    // With W = 5 and a working width of 2 the columns are 0, 0, 0, 1, 1; since x < W, the index
    // stays below the working width.
    for (int x = 0; x < W; ++x)
        column[std::size_t(x)] = half ? int(qint64(x) * work.width() / W) : x;
    int previous = -1;
    const uchar* previousRow = nullptr;
    for (int y = 0; y < H; ++y) {
        // sy never decreases as y grows, so comparing with the preceding row finds every repeat.
        // -1 matches no row, so the first one is always converted.
        const int sy = half ? int(qint64(y) * work.height() / H) : y;
        uchar* d = target.scanLine(y);
        if (sy == previous) {
            std::memcpy(d, previousRow, std::size_t(W) * 3);
            continue;
        }
        const QRgb* s = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        for (int x = 0; x < W; ++x, d += 3) {
            const QRgb p = s[column[std::size_t(x)]];
            const int a = qAlpha(p);
            if (a == 255) {
                d[0] = uchar(qRed(p));
                d[1] = uchar(qGreen(p));
                d[2] = uchar(qBlue(p));
            } else if (a == 0) {
                d[0] = d[1] = d[2] = 255;
            } else {
                // Over white paper.
                const int paper = 255 * (255 - a);
                // Adding 127 rounds to nearest: red 101 at alpha 128 is 45313 / 255 = 177.7 and
                // gives 178. The sum cannot exceed 255 after the division.
                d[0] = uchar((qRed(p) * a + paper + 127) / 255);
                d[1] = uchar((qGreen(p) * a + paper + 127) / 255);
                d[2] = uchar((qBlue(p) * a + paper + 127) / 255);
            }
        }
        previous = sy;
        previousRow = target.constScanLine(y);
    }
    out = std::move(target);
    fLastError.clear();
    return PdfRenderStatus::Ok;
}

} // namespace platform
