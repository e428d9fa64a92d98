#pragma once
// The page parser of the PDF library: for the selected document and page it
// builds the document's layers from its optional-content order, runs the
// content interpreter (TPDFParser) over the page and keeps, per document,
// which pages were parsed and which layers each parsed page uses.
//
// Documents are addressed by their index in the library's parse store
// (TQMRPDFLibrary::FindDocument); the three per-document arrays grow with
// SetDocument/SetArrayLengths and shrink with RemoveDocument. Layer n of a
// document is item n of its flattened optional-content order (see
// platform/pdf/optional_content.h): its group id (0 for a label), the
// group's object number (-1 when it is no group) and the item's label.
//
// An interpreter error ends the page with what was found; the page still
// counts as parsed, and the error text is kept (LastRenderError) and logged
// once per page.
#include "drawings/pdf_parser.h"

#include <QByteArray>
#include <QString>

#include <set>
#include <utility>
#include <vector>

class TQMRPDFLibrary;

// One layer used on a page.
struct TLayerArrayEntry {
    int LayerNo = 0;
    int OCG = 0;
    QString Name;
    bool operator==(const TLayerArrayEntry&) const = default;
};
using TLayerArray = std::vector<TLayerArrayEntry>;
struct TPageLayerArrayEntry {
    int Page = 0; // not filled
    TLayerArray Layers;
};
using TPageLayerArray = std::vector<TPageLayerArrayEntry>; // index = page - 1
using TDocPageLayerArray = std::vector<TPageLayerArray>;
using TPageParsedArray = std::vector<bool>; // index = page - 1
using TDocPageParsedArray = std::vector<TPageParsedArray>;

class TQuickPDFParser : public TObject {
public:
    TQuickPDFParser();
    ~TQuickPDFParser() override;

    // 1 parsed now, 2 parsed before, 0 failed. Page is clamped to the
    // document's pages; the library's selected page is kept.
    int ParsePage(double DPI, int Page, TQMRPDFLibrary* QuickPDF);
    // The page the last ParsePage worked on (after clamping).
    int LastPage() const { return fLastPage; }

    int Document() const { return FDocument; }
    void SetDocument(int Value);
    void SetArrayLengths(int ADoc, int APageCount);
    void RemoveDocument(int ADoc);

    bool GetDocPageParsed(int ADoc, int APage) const;
    void SetDocPageParsed(int ADoc, int APage, bool Value);
    // True when a page of ADoc other than APage is parsed (APage -1: any).
    bool Parsed(int ADoc, int APage) const;

    QString GetLayerName(int ALayer) const;
    int GetLayerOCG(int ALayer) const;
    int GetPageLayerCount(int APage) const; // APage from 0
    int GetPageLayerLayer(int APage, int ALayer) const;
    int GetPageLayerOCG(int APage, int ALayer) const;
    QString GetPageLayerName(int APage, int ALayer) const;

    bool GetEntity(int Layer, int Ent_No, TQMRPDFEntity& theEntity) const;
    bool NextEntity(int Layer, int Ent_No, TQMRPDFEntity& theEntity) const;
    void AddLayer();
    void AddEntity(int ALayer, const TQMRPDFEntity& AEntity);

    const TQMRPDFEntityArrayByLayer& Entities() const { return FEntities; }
    TPDFRenderSettings& GDIPlusSettings() { return FGDIPlusSettings; }
    int RenderCropType() const { return FRenderCropType; }
    void setRenderCropType(int v) { FRenderCropType = v; }
    QByteArray OperandString() const { return FOperandString; }
    void setOperandString(const QByteArray& v) { FOperandString = v; }
    // The content to parse next; when empty the page's own content is read.
    // It is used by one parse only.
    QByteArray PageString() const { return FPageString; }
    void setPageString(const QByteArray& v) { FPageString = v; }
    QString LastRenderError() const { return FLastRenderError; }

    const TDocLayerOCGArray& DocLayerOCGArray() const { return FDocLayerOCGArray; }
    const TDocPageLayerArray& DocPageLayerArray() const { return FDocPageLayerArray; }
    const TDocPageParsedArray& DocPageParsedArray() const { return FDocPageParsedArray; }

private:
    bool ParseOne(double DPI, int Page, TQMRPDFLibrary& lib);
    bool ValidDoc(int ADoc) const { return ADoc >= 0 && ADoc < int(FDocPageParsedArray.size()); }

    QString FLastRenderError;
    TPDFRenderSettings FGDIPlusSettings;
    int FRenderCropType = 2;
    TQMRPDFEntityArrayByLayer FEntities;
    QByteArray FOperandString;
    TDocLayerOCGArray FDocLayerOCGArray;
    TDocPageLayerArray FDocPageLayerArray;
    int FDocument = 0;
    TDocPageParsedArray FDocPageParsedArray;
    QByteArray FPageString;
    int fLastPage = 0;
    std::set<std::pair<int, int>> fLoggedErrors; // (document, page)
};
