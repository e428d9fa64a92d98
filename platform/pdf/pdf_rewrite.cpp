/*
 * Opens a PDF with qpdf for the length of one call, to write it anew, list its page sizes or fetch
 * an image of a page. The qpdf document ends with the call, so results are copied out of it.
 * Exceptions become false with a message. A page without a usable image is no failure, so there
 * the result itself must be checked.
 */
#include "platform/pdf/pdf_rewrite.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <string>

namespace platform {

namespace {

// Runs f on the document of a file; false with qpdf's message on failure.
template <typename F>
bool withPdfFile(const QString& FileName, QString& Error, F f)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(FileName.toLocal8Bit().constData());
        // When `f` throws part way, what it has stored in the caller's variables stays there.
        f(pdf);
        return true;
    } catch (const std::exception& e) {
        Error = QString::fromLocal8Bit(e.what());
        return false;
    }
}

} // namespace

bool RewritePdf(const QByteArray& Data, bool Compress, const QString& Description, QByteArray& Out, QString& Error)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // Kept in a variable so that the pointer passed below stays valid during the call.
        const std::string name = Description.toStdString();
        pdf.processMemoryFile(name.c_str(), Data.constData(), static_cast<size_t>(Data.size()));
        QPDFWriter w(pdf);
        w.setOutputMemory();
        if (Compress) {
            w.setCompressStreams(true);
            w.setStreamDataMode(qpdf_s_compress);
            // Without this, streams that are already Flate-compressed would be taken over as they
            // are.
            w.setRecompressFlate(true);
            w.setObjectStreamMode(qpdf_o_generate);
        } else {
            w.setStreamDataMode(qpdf_s_uncompress);
            // Without object streams each object stands in the file by itself, in readable form.
            w.setObjectStreamMode(qpdf_o_disable);
        }
        w.write();
        const std::shared_ptr<Buffer> out = w.getBufferSharedPointer();
        // A deep copy, since the buffer goes away with `out`. `Out` is assigned only here, so a
        // failure leaves it unchanged.
        Out = QByteArray(reinterpret_cast<const char*>(out->getBuffer()), static_cast<qsizetype>(out->getSize()));
        return true;
    } catch (const std::exception& e) {
        Error = QString::fromLocal8Bit(e.what());
        return false;
    }
}

bool ReadPdfPageSizes(const QString& FileName, std::vector<QSizeF>& Sizes, QString& Error)
{
    Sizes.clear();
    return withPdfFile(FileName, Error, [&Sizes](QPDF& pdf) {
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            QPDFObjectHandle box = page.getMediaBox();
            if (!box.isArray() || box.getArrayNItems() != 4) {
                // An empty size holds the place, so that the index in `Sizes` stays the page
                // index.
                Sizes.emplace_back();
                continue;
            }
            const double x0 = box.getArrayItem(0).getNumericValue();
            const double y0 = box.getArrayItem(1).getNumericValue();
            const double x1 = box.getArrayItem(2).getNumericValue();
            const double y1 = box.getArrayItem(3).getNumericValue();
            // The corners may come in either order: [612 792 0 0] still gives 612 x 792.
            Sizes.emplace_back(std::fabs(x1 - x0), std::fabs(y1 - y0));
        }
    });
}

bool ReadPdfPageImage(const QString& FileName, int PageIndex, PdfImagePixels& Image, QString& Error)
{
    Image = PdfImagePixels();
    return withPdfFile(FileName, Error, [&Image, PageIndex](QPDF& pdf) {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (PageIndex < 0 || PageIndex >= static_cast<int>(pages.size()))
            return;
        std::map<std::string, QPDFObjectHandle> images = pages[static_cast<size_t>(PageIndex)].getImages();
        if (images.empty())
            return;
        // The map is sorted by resource name as text, so "/Im10" comes before "/Im2".
        QPDFObjectHandle image = images.begin()->second;
        QPDFObjectHandle dict = image.getDict();
        const int w = dict.getKey("/Width").getIntValueAsInt();
        const int h = dict.getKey("/Height").getIntValueAsInt();
        const int bpc =
            dict.getKey("/BitsPerComponent").isInteger() ? dict.getKey("/BitsPerComponent").getIntValueAsInt() : 8;
        if (w <= 0 || h <= 0 || bpc != 8)
            return;
        // Decodes image codecs such as DCT as well, because the size test below needs plain
        // samples.
        std::shared_ptr<Buffer> data = image.getStreamData(qpdf_dl_all);
        const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
        // Derived from the data size, not the colour space: 100 x 50 pixels with 15000 bytes give
        // 3, while 20000 bytes give 4 and are refused.
        const size_t components = pixels ? data->getSize() / pixels : 0;
        if (components != 1 && components != 3)
            return;
        Image.Width = w;
        Image.Height = h;
        Image.Components = static_cast<int>(components);
        // The division ignores a short surplus, so only whole pixels are copied: of 15003 bytes
        // the last 3 are left out.
        Image.Bytes = QByteArray(reinterpret_cast<const char*>(data->getBuffer()),
                                 static_cast<qsizetype>(pixels * components));
    });
}

} // namespace platform
