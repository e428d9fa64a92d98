/*
 * Fills and serves the per-document tables of layers, of layers used on each page and of parsed
 * pages. SetDocument chooses the document the layer getters and ParsePage work on and makes room
 * for it. ParsePage selects the page in the library, leaves it alone if it is already flagged as
 * parsed, and otherwise has ParseOne interpret it, then puts the library's earlier selection back.
 * The tables cover all documents, while the entities, operand string and error text are single
 * values that a new parse replaces.
 */
#include "drawings/quick_pdf_parser.h"

#include "drawings/pdf_library.h"

#include <QLoggingCategory>

#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(lcPdfParse, "planquill.drawings.pdf")
}

// Each array starts with one empty slot, so the initial document number 0 already passes ValidDoc.
TQuickPDFParser::TQuickPDFParser()
    : FDocLayerOCGArray(1), FDocPageLayerArray(1), FDocPageParsedArray(1)
{
}

TQuickPDFParser::~TQuickPDFParser() = default;

void TQuickPDFParser::SetDocument(int Value)
{
    if (Value == FDocument)
        return;
    FDocument = Value;
    // Zero or a negative number is stored but grows nothing. With a negative one ValidDoc fails,
    // so ParsePage returns 0 and the layer getters give their empty answers.
    if (Value <= 0)
        return;
    // The arrays only grow here: with one slot present, Value 3 adds three, so that index 3
    // exists.
    while (int(FDocLayerOCGArray.size()) <= Value)
        FDocLayerOCGArray.emplace_back();
    while (int(FDocPageLayerArray.size()) <= Value)
        FDocPageLayerArray.emplace_back();
    while (int(FDocPageParsedArray.size()) <= Value)
        FDocPageParsedArray.emplace_back();
}

void TQuickPDFParser::SetArrayLengths(int ADoc, int APageCount)
{
    if (!ValidDoc(ADoc) || APageCount < 0)
        return;
    // Shrinking drops the layers and flags of the pages cut off; added pages start without layers
    // and not parsed.
    FDocPageLayerArray[std::size_t(ADoc)].resize(std::size_t(APageCount));
    // This length is provisional: ParseOne assigns the list anew with one entry per layer.
    FDocLayerOCGArray[std::size_t(ADoc)].resize(std::size_t(APageCount));
    FDocPageParsedArray[std::size_t(ADoc)].resize(std::size_t(APageCount));
}

void TQuickPDFParser::RemoveDocument(int ADoc)
{
    if (!ValidDoc(ADoc))
        return;
    // Erasing moves each later document down by one index, so the arrays have to be cut together.
    FDocPageLayerArray.erase(FDocPageLayerArray.begin() + ADoc);
    FDocPageParsedArray.erase(FDocPageParsedArray.begin() + ADoc);
    if (ADoc < int(FDocLayerOCGArray.size()))
        FDocLayerOCGArray.erase(FDocLayerOCGArray.begin() + ADoc);
    // Keys in a set cannot be changed in place, so it is rebuilt with the new numbers. When
    // document 2 goes, (3, 5) becomes (2, 5), (1, 4) stays and the entries of 2 are dropped.
    std::set<std::pair<int, int>> logged;
    for (auto [doc, page] : fLoggedErrors)
        if (doc != ADoc)
            logged.insert({doc > ADoc ? doc - 1 : doc, page});
    fLoggedErrors = std::move(logged);
}

bool TQuickPDFParser::GetDocPageParsed(int ADoc, int APage) const
{
    if (!ValidDoc(ADoc))
        return false;
    const TPageParsedArray& pages = FDocPageParsedArray[std::size_t(ADoc)];
    // Pages count from 1 here and sit one index lower; a page outside the array reads as not
    // parsed.
    return APage >= 1 && APage <= int(pages.size()) && pages[std::size_t(APage - 1)];
}

void TQuickPDFParser::SetDocPageParsed(int ADoc, int APage, bool Value)
{
    if (!ValidDoc(ADoc))
        return;
    TPageParsedArray& pages = FDocPageParsedArray[std::size_t(ADoc)];
    // A page outside the array is ignored, not added. Clearing a flag makes the next ParsePage
    // interpret that page again.
    if (APage >= 1 && APage <= int(pages.size()))
        pages[std::size_t(APage - 1)] = Value;
}

bool TQuickPDFParser::Parsed(int ADoc, int APage) const
{
    if (!ValidDoc(ADoc))
        return false;
    const TPageParsedArray& pages = FDocPageParsedArray[std::size_t(ADoc)];
    // With only page 1 flagged, APage 1 gives false while APage 2 or -1 gives true.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] && (APage == -1 || int(i) + 1 != APage))
            return true;
    return false;
}

QString TQuickPDFParser::GetLayerName(int ALayer) const
{
    // ValidDoc measures the parsed-page array only, so the layer array needs its own bound check.
    if (!ValidDoc(FDocument) || FDocument >= int(FDocLayerOCGArray.size()))
        return QString();
    const TLayerOCGArray& layers = FDocLayerOCGArray[std::size_t(FDocument)];
    return ALayer >= 0 && ALayer < int(layers.size()) ? layers[std::size_t(ALayer)].Name : QString();
}

int TQuickPDFParser::GetLayerOCG(int ALayer) const
{
    if (!ValidDoc(FDocument) || FDocument >= int(FDocLayerOCGArray.size()))
        return -1;
    const TLayerOCGArray& layers = FDocLayerOCGArray[std::size_t(FDocument)];
    return ALayer >= 0 && ALayer < int(layers.size()) ? layers[std::size_t(ALayer)].OCG : -1;
}

namespace {

// Shared lookup of the page layer getters. Both indexes count from 0, so page 1 is asked for as 0,
// unlike in GetDocPageParsed. Null means the document or page has no entry, which the getters turn
// into 0, -1 or an empty name.
const TLayerArray* PageLayers(const TDocPageLayerArray& docs, int doc, int page)
{
    if (doc < 0 || doc >= int(docs.size()))
        return nullptr;
    const TPageLayerArray& pages = docs[std::size_t(doc)];
    if (page < 0 || page >= int(pages.size()))
        return nullptr;
    return &pages[std::size_t(page)].Layers;
}

} // namespace

int TQuickPDFParser::GetPageLayerCount(int APage) const
{
    const TLayerArray* layers = PageLayers(FDocPageLayerArray, FDocument, APage);
    return layers ? int(layers->size()) : 0;
}

int TQuickPDFParser::GetPageLayerLayer(int APage, int ALayer) const
{
    const TLayerArray* layers = PageLayers(FDocPageLayerArray, FDocument, APage);
    // ALayer is a position in the page's own list, not a layer number: on a page using layers 2
    // and 5, position 1 answers 5.
    return layers && ALayer >= 0 && ALayer < int(layers->size()) ? (*layers)[std::size_t(ALayer)].LayerNo : -1;
}

int TQuickPDFParser::GetPageLayerOCG(int APage, int ALayer) const
{
    const TLayerArray* layers = PageLayers(FDocPageLayerArray, FDocument, APage);
    return layers && ALayer >= 0 && ALayer < int(layers->size()) ? (*layers)[std::size_t(ALayer)].OCG : -1;
}

QString TQuickPDFParser::GetPageLayerName(int APage, int ALayer) const
{
    const TLayerArray* layers = PageLayers(FDocPageLayerArray, FDocument, APage);
    return layers && ALayer >= 0 && ALayer < int(layers->size()) ? (*layers)[std::size_t(ALayer)].Name : QString();
}

bool TQuickPDFParser::GetEntity(int Layer, int Ent_No, TQMRPDFEntity& theEntity) const
{
    return GetEntityOf(FEntities, Layer, Ent_No, theEntity);
}

bool TQuickPDFParser::NextEntity(int Layer, int Ent_No, TQMRPDFEntity& theEntity) const
{
    return NextEntityOf(FEntities, Layer, Ent_No, theEntity);
}

void TQuickPDFParser::AddLayer() { FEntities.emplace_back(); }

void TQuickPDFParser::AddEntity(int ALayer, const TQMRPDFEntity& AEntity)
{
    // The layer must exist already, through AddLayer or a parse; otherwise the entity is dropped.
    if (ALayer < 0 || ALayer >= int(FEntities.size()))
        return;
    TQMRPDFEntity copy(AEntity);
    // The copy takes the number of the list it goes into, whatever layer the caller's entity
    // named.
    copy.FLayer = ALayer;
    FEntities[std::size_t(ALayer)].push_back(std::move(copy));
}

int TQuickPDFParser::ParsePage(double DPI, int Page, TQMRPDFLibrary* QuickPDF)
{
    FLastRenderError.clear();
    if (!QuickPDF || !ValidDoc(FDocument))
        return 0;
    int remembered = QuickPDF->SelectedPage();
    int count = QuickPDF->PageCount();
    // This also protects the clamp below, which needs an upper bound of at least 1.
    if (count < 1)
        return 0;
    Page = std::clamp(Page, 1, count);
    fLastPage = Page;
    QuickPDF->SelectPage(Page);
    TPageParsedArray& parsed = FDocPageParsedArray[std::size_t(FDocument)];
    if (int(parsed.size()) < Page)
        parsed.resize(std::size_t(Page));
    // The entities are not rebuilt on this path: FEntities still holds what it held before the
    // call.
    if (parsed[std::size_t(Page - 1)]) {
        QuickPDF->SelectPage(remembered);
        return 2;
    }
    bool ok = false;
    try {
        ok = ParseOne(DPI, Page, *QuickPDF);
    } catch (...) {
        // An exception must not leave the library on another page. The flag is not set either, so
        // the page can be tried again.
        QuickPDF->SelectPage(remembered);
        throw;
    }
    if (ok)
        FDocPageParsedArray[std::size_t(FDocument)][std::size_t(Page - 1)] = true;
    QuickPDF->SelectPage(remembered);
    return ok ? 1 : 0;
}

bool TQuickPDFParser::ParseOne(double DPI, int Page, TQMRPDFLibrary& lib)
{
    const platform::PdfOptionalContent& oc = lib.OptionalContent();
    // Layers: one per order item, index 0 empty.
    std::size_t layerCount = oc.Order.size() + 1;
    if (FDocument >= int(FDocLayerOCGArray.size()))
        FDocLayerOCGArray.resize(std::size_t(FDocument) + 1);
    TLayerOCGArray& layers = FDocLayerOCGArray[std::size_t(FDocument)];
    layers.assign(layerCount, TLayerOCGArrayEntry{});
    // A configuration the library already holds for this document is kept; the document's own one
    // only fills the gap.
    if (lib.GetConfigDictionary(lib.DocumentIndex()).IsNull())
        lib.SetConfigDictionary(lib.DocumentIndex(), oc.Configuration);
    for (std::size_t n = 1; n < layerCount; ++n) {
        const platform::PdfOrderItem& item = oc.Order[n - 1];
        const platform::PdfOptionalContentGroup* group = oc.Group(item.GroupId);
        layers[n].OCG = item.GroupId;
        layers[n].ObjectNumber = group ? group->ObjectNumber : -1;
        layers[n].Name = item.Label;
    }

    TPDFParser parser;
    // ParseOne relies on ParsePage having selected the page, since the content and dictionary are
    // asked for without a page number. Everything is handed over before Parse runs, including one
    // empty entity list per layer, index 0 included.
    parser.setDocument(FDocument);
    parser.setPageString(FPageString.isEmpty() ? lib.PageContent() : FPageString);
    FPageString.clear();
    parser.setOCGStateList(&oc);
    parser.setGDIPlusSettings(FGDIPlusSettings);
    parser.setDPI(DPI);
    parser.setCropType(FRenderCropType);
    parser.setPageDict(lib.PageDictionary());
    parser.setDocLayerOCGArray(&FDocLayerOCGArray);
    parser.setEntities(TQMRPDFEntityArrayByLayer(layerCount));
    parser.Parse();

    // The layers this page's marked content opened, in layer order.
    TPageLayerArray& pages = FDocPageLayerArray[std::size_t(FDocument)];
    if (int(pages.size()) < std::max(Page, lib.PageCount()))
        pages.resize(std::size_t(std::max(Page, lib.PageCount())));
    TLayerArray& used = pages[std::size_t(Page - 1)].Layers;
    // A page parsed again after its flag was cleared would otherwise list its layers twice.
    used.clear();
    const QString layerString = parser.LayerString();
    // The commas on both sides keep layer 1 from matching inside ",12,".
    for (std::size_t n = 1; n < layerCount; ++n)
        if (layerString.contains("," + QString::number(n) + ","))
            used.push_back({int(n), layers[n].OCG, layers[n].Name});

    FOperandString = parser.OperandString();
    FEntities = parser.TakeEntities();
    FLastRenderError = parser.ErrorDesc();
    // The insert doubles as the test: it succeeds only the first time this document and page
    // report an error.
    if (!FLastRenderError.isEmpty() && fLoggedErrors.insert({FDocument, Page}).second)
        qCWarning(lcPdfParse, "PDF page %d: %s", Page, qUtf8Printable(FLastRenderError));
    return true;
}
