// PDF files: any bytes loaded as a document either fail with one of the kit's
// codes (401, 404, 409, 411) and leave the loaded documents as they were, or
// load; then the first pages parse into entities of the document's layers,
// each page's layer list names layers of the document, and removing the
// document leaves the store as it was before.
#include "drawings/pdf_library.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TQMRPDFLibrary pdf;
    const int id = pdf.LoadFromString(fuzz::bytes(data, size));
    if (id == 0) {
        const int code = pdf.LastErrorCode();
        FUZZ_CHECK(code == 401 || code == 404 || code == 409 || code == 411, std::to_string(code));
        FUZZ_CHECK_EQ(pdf.DocumentCount(), 0);
        return 0;
    }
    const int layers = int(pdf.OptionalContent().Order.size());
    const int pages = std::min(pdf.PageCount(), 4);
    for (int page = 1; page <= pages; ++page) {
        FUZZ_CHECK_EQ(pdf.ParsePage(36, page, id), 1);
        FUZZ_CHECK_EQ(pdf.PDFParser()->Entities().size(), std::size_t(layers + 1));
        for (int i = 0; i < pdf.GetPageLayerCount(page - 1); ++i) {
            const int layer = pdf.GetPageLayerLayer(page - 1, i);
            FUZZ_CHECK(layer >= 1 && layer <= layers, std::to_string(layer));
        }
    }
    FUZZ_CHECK_EQ(pdf.RemoveDocument(id), 1);
    FUZZ_CHECK_EQ(pdf.ParseStore().size(), std::size_t(1));
    FUZZ_CHECK_EQ(pdf.DocumentIndex(), -1);
    return 0;
}
