/*
 * Keeps the entities parsed from each page next to the documents of the base library and answers
 * look-ups from that store. ParsePage is the way in: it selects document and page, makes a store
 * entry at the first parse, runs the parser and copies its entities into the page's slot. Look-ups
 * then go through PageResults, many with the current index and page, which SelectDocument,
 * SelectPage and FollowSelection keep in step with the base library. The parser keeps data under
 * the same index, so both must gain and lose entries together.
 */
#include "drawings/pdf_library.h"

namespace {
// Returned by reference when a page has no results, so it must outlive the call.
const TQMRPDFEntityArrayByLayer kNoEntities;
}

// The store starts with one default entry of DocID -1, which puts the first real document at index
// 1. Methods that need a real entry therefore test for 1 or more, not just for -1.
TQMRPDFLibrary::TQMRPDFLibrary() : fPDFParser(std::make_unique<TQuickPDFParser>()), fStore(1)
{
    (void)FPDFiumDLL;
}

TQMRPDFLibrary::~TQMRPDFLibrary() = default;

int TQMRPDFLibrary::FindDocument(int Document) const
{
    for (int i = int(fStore.size()) - 1; i >= 0; --i)
        if (fStore[std::size_t(i)].DocID == Document)
            return i;
    return -1;
}

void TQMRPDFLibrary::FollowSelection()
{
    // Removing a document may change the base library's selection and moves later store entries
    // down, so id, index and page are all read afresh.
    fSelectedDoc = SelectedDocument();
    fDocIdx = fSelectedDoc > 0 ? FindDocument(fSelectedDoc) : -1;
    fPDFParser->SetDocument(fDocIdx);
    fPage = SelectedPage();
}

int TQMRPDFLibrary::SelectDocument(int DocumentID)
{
    int result = PdfDocumentLibrary::SelectDocument(DocumentID);
    // A refused selection leaves id, index, parser and page as they were. After a successful one
    // the index may still be -1: the document is selected but has no store entry yet.
    if (result == 1) {
        fSelectedDoc = DocumentID;
        fDocIdx = FindDocument(DocumentID);
        fPDFParser->SetDocument(fDocIdx);
        fPage = PdfDocumentLibrary::SelectedPage();
    }
    return result;
}

int TQMRPDFLibrary::SelectPage(int PageNumber)
{
    int result = PdfDocumentLibrary::SelectPage(PageNumber);
    if (result == 1)
        fPage = PageNumber;
    return result;
}

int TQMRPDFLibrary::RemoveDocument(int DocumentID)
{
    int index = FindDocument(DocumentID);
    // The index is found before anything is removed and serves parser and store alike, which keeps
    // them aligned. With entries 1, 2 and 3, removing 2 moves 3 to index 2. The test also protects
    // the placeholder.
    if (index >= 1) {
        fPDFParser->RemoveDocument(index);
        fStore.erase(fStore.begin() + index);
    }
    int result = PdfDocumentLibrary::RemoveDocument(DocumentID);
    FollowSelection();
    return result;
}

int TQMRPDFLibrary::ParsePage(double DPI, int Page, int DocumentID)
{
    if (SelectDocument(DocumentID) != 1)
        return 0;
    SelectPage(Page);
    // One slot more than the page count lets page numbers serve as indexes, so 3 pages give slots
    // 0 to 3. The parser must know the new index before it parses.
    if (fDocIdx == -1) {
        TParseDocument entry;
        entry.DocID = DocumentID;
        entry.ParseResults.resize(std::size_t(PageCount()) + 1);
        fStore.push_back(std::move(entry));
        fDocIdx = int(fStore.size()) - 1;
        fPDFParser->SetDocument(fDocIdx);
        fPDFParser->SetArrayLengths(fDocIdx, PageCount());
    }
    int result = fPDFParser->ParsePage(DPI, Page, this);
    if (result != 1)
        return result;
    TParsedPages& pages = fStore[std::size_t(fDocIdx)].ParseResults;
    // The parser may have clamped the requested page, so the slot comes from the page it really
    // parsed.
    int page = fPDFParser->LastPage();
    if (int(pages.size()) <= page)
        pages.resize(std::size_t(page) + 1);
    pages[std::size_t(page)] = fPDFParser->Entities();
    return 1;
}

int TQMRPDFLibrary::CopyPage(int Page, int DocumentID)
{
    if (SelectDocument(DocumentID) != 1 || fDocIdx < 1)
        return 0;
    SelectPage(Page);
    TParsedPages& pages = fStore[std::size_t(fDocIdx)].ParseResults;
    if (Page < 1 || Page >= int(pages.size()))
        return 0;
    pages[std::size_t(Page)] = fPDFParser->Entities();
    return 1;
}

QString TQMRPDFLibrary::LastParseError() const { return fPDFParser->LastRenderError(); }

bool TQMRPDFLibrary::Parsed(int ADoc, int APage) const { return fPDFParser->Parsed(ADoc, APage); }

bool TQMRPDFLibrary::GetPageParsed(int APage)
{
    // An index of -1 is looked up again, since an entry may have been added through ParseStore
    // after the selection.
    if (fDocIdx == -1)
        fDocIdx = FindDocument(fSelectedDoc);
    if (fDocIdx < 1)
        return false;
    return fPDFParser->GetDocPageParsed(fDocIdx, APage);
}

void TQMRPDFLibrary::SetPageParsed(int APage, bool Value)
{
    if (fDocIdx == -1)
        fDocIdx = FindDocument(fSelectedDoc);
    if (fDocIdx >= 1)
        fPDFParser->SetDocPageParsed(fDocIdx, APage, Value);
}

const TQMRPDFEntityArrayByLayer* TQMRPDFLibrary::PageResults(int ADocIndex, int APage) const
{
    // Index 0 and page 0 hold no results and count as absent. The pointer leads into the store's
    // vectors, so it is good only until entries or page slots are added or removed.
    if (ADocIndex < 1 || ADocIndex >= int(fStore.size()))
        return nullptr;
    const TParsedPages& pages = fStore[std::size_t(ADocIndex)].ParseResults;
    if (APage < 1 || APage >= int(pages.size()))
        return nullptr;
    return &pages[std::size_t(APage)];
}

bool TQMRPDFLibrary::GetEntity(int Layer, int Ent_No, TQMRPDFEntity& theEntity) const
{
    const auto* page = PageResults(fDocIdx, fPage);
    return page && GetEntityOf(*page, Layer, Ent_No, theEntity);
}

bool TQMRPDFLibrary::NextEntity(int Layer, int Ent_No, TQMRPDFEntity& theEntity) const
{
    const auto* page = PageResults(fDocIdx, fPage);
    return page && NextEntityOf(*page, Layer, Ent_No, theEntity);
}

bool TQMRPDFLibrary::HasEntities(int ALayer, int APage, int ADocIndex) const
{
    const auto* page = PageResults(ADocIndex, APage);
    return page && ALayer >= 1 && ALayer < int(page->size()) && !(*page)[std::size_t(ALayer)].empty();
}

bool TQMRPDFLibrary::PageHasEntities(int APage)
{
    if (!GetPageParsed(APage))
        return false;
    const auto* page = PageResults(fDocIdx, APage);
    if (!page)
        return false;
    for (const auto& layer : *page)
        if (!layer.empty())
            return true;
    return false;
}

int TQMRPDFLibrary::GetPageEntityCount(int APage)
{
    // APage counts from 0 and the store from 1, so APage 0 asks for page 1.
    if (!GetPageParsed(APage + 1))
        return 0;
    const auto* page = PageResults(fDocIdx, APage + 1);
    int count = 0;
    if (page)
        for (const auto& layer : *page)
            count += int(layer.size());
    return count;
}

int TQMRPDFLibrary::EntityCount() const
{
    int count = 0;
    for (const auto& layer : fPDFParser->Entities())
        count += int(layer.size());
    return count;
}

const TQMRPDFEntityArrayByLayer& TQMRPDFLibrary::Entities() const
{
    const auto* page = PageResults(fDocIdx, fPage);
    return page ? *page : kNoEntities;
}

void TQMRPDFLibrary::EnumerateEntities(int Layer, int Page, int Document)
{
    const auto* page = PageResults(Document, Page);
    if (!page || Layer < 1 || Layer >= int(page->size()) || !OnEnumerateEntity)
        return;
    // A copy: the handler may parse or remove documents meanwhile.
    const TQMRPDFEntityArray entities = (*page)[std::size_t(Layer)];
    for (const TQMRPDFEntity& e : entities)
        OnEnumerateEntity(e, this);
}

platform::TColor TQMRPDFLibrary::getLayerColor(int Layer) const
{
    const auto* page = PageResults(fDocIdx, fPage);
    if (!page || Layer < 0 || Layer >= int(page->size()) || (*page)[std::size_t(Layer)].empty())
        return 0;
    return (*page)[std::size_t(Layer)].front().FStrokeColor;
}

QString TQMRPDFLibrary::GetLayerName(int ALayer) const { return "Layer " + QString::number(ALayer); }

int TQMRPDFLibrary::GetLayerOCG(int ALayer) const { return fPDFParser->GetLayerOCG(ALayer); }
int TQMRPDFLibrary::GetPageLayerCount(int APage) const { return fPDFParser->GetPageLayerCount(APage); }
int TQMRPDFLibrary::GetPageLayerLayer(int APage, int ALayer) const
{
    return fPDFParser->GetPageLayerLayer(APage, ALayer);
}
QString TQMRPDFLibrary::GetPageLayerName(int APage, int ALayer) const
{
    return fPDFParser->GetPageLayerName(APage, ALayer);
}
int TQMRPDFLibrary::GetPageLayerOCG(int APage, int ALayer) const
{
    return fPDFParser->GetPageLayerOCG(APage, ALayer);
}
void TQMRPDFLibrary::AddLayer() { fPDFParser->AddLayer(); }
void TQMRPDFLibrary::AddEntity(int ALayer, const TQMRPDFEntity& AEntity) { fPDFParser->AddEntity(ALayer, AEntity); }

platform::PdfObject TQMRPDFLibrary::GetConfigDictionary(int ADocIdx) const
{
    if (ADocIdx < 0 || ADocIdx >= int(fStore.size()))
        return platform::PdfObject();
    return fStore[std::size_t(ADocIdx)].ConfigDict;
}

void TQMRPDFLibrary::SetConfigDictionary(int ADocIdx, const platform::PdfObject& Value)
{
    if (ADocIdx >= 0 && ADocIdx < int(fStore.size()))
        fStore[std::size_t(ADocIdx)].ConfigDict = Value;
}

const TQMRPDFEntityArrayByLayer& TQMRPDFLibrary::Doc0Entities() const
{
    // Store index 1 is the first real entry; once that document is removed, the next one takes its
    // place.
    const auto* page = PageResults(1, 1);
    return page ? *page : kNoEntities;
}

int TQMRPDFLibrary::getDoc0EntitiesLength(int ALayer) const
{
    const auto& page = Doc0Entities();
    return ALayer >= 0 && ALayer < int(page.size()) ? int(page[std::size_t(ALayer)].size()) : 0;
}

int TQMRPDFLibrary::SelectRenderer(int Renderer)
{
    fRenderer = Renderer;
    return 1;
}

int TQMRPDFLibrary::SetPDFiumFileName(const QString& FileName)
{
    // Thrown before the assignment, so the earlier name survives. Once a name is set, even an
    // empty one counts as different.
    if (!fPDFiumFileName.isEmpty() && FileName != fPDFiumFileName)
        throw Exception("PDFiumDLL file changed.");
    fPDFiumFileName = FileName;
    return 1;
}
