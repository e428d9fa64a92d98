// Page content streams: any bytes parsed as the content of a page whose
// resources hold every kind the interpreter reads. The parse ends (with an
// error text in its one form when a bound is passed), every entity sits in
// the layer it names, the numbers run over the page without gaps, and no
// point is NaN.
#include "drawings/pdf_library.h"
#include "fuzz/fuzz_support.h"
#include "tests/common/pdf_builder.h"

#include <cmath>

namespace {

struct Document {
    TQMRPDFLibrary pdf;
    int id = pdf.LoadFromString(testsupport::ResourceRichDocument());
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Document doc;
    FUZZ_CHECK(doc.id > 0, "the page does not load");
    doc.pdf.SelectDocument(doc.id);
    doc.pdf.SetPageParsed(1, false);
    doc.pdf.PDFParser()->setPageString(fuzz::bytes(data, size));
    FUZZ_CHECK_EQ(doc.pdf.ParsePage(96, 1, doc.id), 1);

    const QString error = doc.pdf.LastParseError();
    FUZZ_CHECK(error.isEmpty() || (error.startsWith(QStringLiteral("Rendering exception: ")) &&
                                   error.contains(QStringLiteral("\r\nToken position "))),
               fuzz::show(error));
    const TQMRPDFEntityArrayByLayer& layers = doc.pdf.PDFParser()->Entities();
    FUZZ_CHECK_EQ(layers.size(), std::size_t(4)); // the order [B (label) A] and index 0
    FUZZ_CHECK(layers[0].empty(), "entities in layer 0");
    std::vector<bool> numbers(std::size_t(doc.pdf.EntityCount()), false);
    for (std::size_t layer = 0; layer < layers.size(); ++layer)
        for (const TQMRPDFEntity& e : layers[layer]) {
            FUZZ_CHECK_EQ(e.FLayer, int(layer));
            FUZZ_CHECK(e.FEntityNumber >= 0 && e.FEntityNumber < int(numbers.size()), std::to_string(e.FEntityNumber));
            FUZZ_CHECK(!numbers[std::size_t(e.FEntityNumber)], "a number used twice");
            numbers[std::size_t(e.FEntityNumber)] = true;
            for (const TQMREntityPoint& p : e.fPath)
                FUZZ_CHECK(!std::isnan(p.Point.X) && !std::isnan(p.Point.Y), "a NaN point");
        }
    // The store holds the same page.
    FUZZ_CHECK_EQ(doc.pdf.GetPageEntityCount(0), doc.pdf.EntityCount());
    return 0;
}
