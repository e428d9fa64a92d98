#pragma once
// The system's PDF document object: the loaded documents (platform/pdf) with
// the page parser and a store of the vector entities parsed from each page of
// each document, split by layer.
//
// Store: entry 0 is a placeholder (DocID -1, no pages); a document enters
// with its first parsed page and leaves with RemoveDocument, which moves the
// later entries down by one. Each entry holds the document's optional-content
// configuration and one entity array by layer per page (index = page number,
// entry 0 empty). "Document index" below means a store index, not an id.
// Each library object keeps its own store.
//
// Look-ups of absent documents, pages and layers answer false, 0, -1 or an
// empty result; they do not raise.
//
//   TQMRPDFLibrary pdf;
//   int id = pdf.LoadFromFile(path);
//   if (pdf.ParsePage(150, 1, id) == 1)
//       pdf.EnumerateEntities(1, 1, pdf.DocumentIndex());
#include "drawings/pdf_entities.h"
#include "drawings/quick_pdf_parser.h"
#include "platform/pdf/pdf_document.h"

#include <memory>
#include <vector>

using TParsedPages = std::vector<TQMRPDFEntityArrayByLayer>; // index = page

struct TParseDocument {
    int DocID = -1;
    platform::PdfObject ConfigDict;
    TParsedPages ParseResults;
};
using TParseDocumentArray = std::vector<TParseDocument>;

class TQMRPDFiumDLL;

class TQMRPDFLibrary : public platform::PdfDocumentLibrary, public TObject {
public:
    TQMRPDFLibrary();
    ~TQMRPDFLibrary() override;

    // The store index of the document (the last match), -1 when absent.
    int FindDocument(int Document) const;
    // The library's selection, followed by the store index and the parser.
    int SelectDocument(int DocumentID) override;
    int SelectPage(int PageNumber) override;
    // Drops the document from the store and the parser, then from the library.
    int RemoveDocument(int DocumentID) override;

    // Parses a page (clamped to the document's pages) at DPI and stores a copy
    // of its entities: 1 parsed now, 2 parsed before, 0 failed.
    int ParsePage(double DPI, int Page, int DocumentID);
    // Stores a copy of the parser's current entities as that page's results.
    int CopyPage(int Page, int DocumentID);
    // The error text of the last parse (empty when it ran clean).
    QString LastParseError() const;

    bool Parsed(int ADoc, int APage) const;
    bool GetPageParsed(int APage);
    void SetPageParsed(int APage, bool Value);

    bool GetEntity(int Layer, int Ent_No, TQMRPDFEntity& theEntity) const;
    bool NextEntity(int Layer, int Ent_No, TQMRPDFEntity& theEntity) const;
    bool HasEntities(int ALayer, int APage, int ADocIndex) const;
    bool PageHasEntities(int APage);
    int GetPageEntityCount(int APage); // APage from 0
    int EntityCount() const;
    const TQMRPDFEntityArrayByLayer& Entities() const;
    // Fires OnEnumerateEntity for each entity of the layer of that page of
    // store entry Document.
    void EnumerateEntities(int Layer, int Page, int Document);
    platform::TColor getLayerColor(int Layer) const;
    QString GetLayerName(int ALayer) const;

    int GetLayerOCG(int ALayer) const;
    int GetPageLayerCount(int APage) const;
    int GetPageLayerLayer(int APage, int ALayer) const;
    QString GetPageLayerName(int APage, int ALayer) const;
    int GetPageLayerOCG(int APage, int ALayer) const;
    void AddLayer();
    void AddEntity(int ALayer, const TQMRPDFEntity& AEntity);

    platform::PdfObject GetConfigDictionary(int ADocIdx) const;
    void SetConfigDictionary(int ADocIdx, const platform::PdfObject& Value);

    TPDFRenderSettings& GDIPlusSettings() { return fPDFParser->GDIPlusSettings(); }
    int RenderCropType() const { return fPDFParser->RenderCropType(); }
    void setRenderCropType(int v) { fPDFParser->setRenderCropType(v); }
    QByteArray OperandString() const { return fPDFParser->OperandString(); }
    void setOperandString(const QByteArray& v) { fPDFParser->setOperandString(v); }

    const TQMRPDFEntityArrayByLayer& Doc0Entities() const;
    int getDoc0EntitiesLength(int ALayer) const;

    int DocumentIndex() const { return fDocIdx; }
    TQuickPDFParser* PDFParser() const { return fPDFParser.get(); }
    // The store itself, for callers that keep results of their own in it.
    TParseDocumentArray& ParseStore() { return fStore; }

    // Renderer choice of the callers: pages are always rendered with Qt PDF
    // here, so the choice is kept and has no effect.
    int SelectRenderer(int Renderer);
    int SelectedRenderer() const { return fRenderer; }
    // The PDFium file of the callers: kept, never loaded (rendering does not
    // use it); naming a different file later raises "PDFiumDLL file changed.".
    int SetPDFiumFileName(const QString& FileName);
    QString PDFiumFileName() const { return fPDFiumFileName; }

    TQMREnumerateEntityEvent OnEnumerateEntity;

private:
    const TQMRPDFEntityArrayByLayer* PageResults(int ADocIndex, int APage) const;
    void FollowSelection();

    std::unique_ptr<TQuickPDFParser> fPDFParser;
    int fSelectedDoc = 0;
    int fDocIdx = -1;
    int fPage = 0;
    TQMRPDFiumDLL* FPDFiumDLL = nullptr; // declared for the callers; never set
    TParseDocumentArray fStore;
    int fRenderer = 0;
    QString fPDFiumFileName;
};
