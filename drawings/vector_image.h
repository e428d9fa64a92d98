#pragma once
// TQMRVectorImage: the image of a PDF drawing page.
//
// A TQMRLEADImage that also holds one document of the shared PDF library
// (TQMRPDFLibrary, not owned; several images may hold the same document).
// It loads a PDF into the library, renders the selected page into its one
// RGB888 pixel store (the drawing bitmap and the image handle share it, 24
// bits, resolution FDPI both ways), lets the library parse the page's
// entities at the same resolution, and answers the layer questions.
//
// Coordinates: the page area is the parser's (platform/pdf/render_copy.h
// PdfPageArea with the library's RenderCropType), rendered with its rotation
// onto W x H pixels, W = Round(width pt x FDPI / 72 + 0.4999) and H likewise
// (exchanged for 90 and 270 degrees), so entity points lie on their ink.
//
// Resolution: when the image handle holds no resolution (after a load),
// QuickPDFToBitmap picks a multiple of 72 dpi from 72 to 792 that brings the
// longer side of the page near 10000 pixels; a resolution set before with
// UpdateDPI is used exactly. Above 72 dpi the page is rendered at half size
// and stretched, which keeps the renderer's work to a quarter.
//
// Layers: layer n is item n of the document's optional-content order;
// LayerVisible is indexed by group id (PDFOCGItemID of a layer). Visibility
// is the library's per document; the page is rendered from a copy of the
// document that qpdf rewrote with the shown and hidden groups, made again
// only when visibility changed since the last render. Callers bracket
// batches of changes with PDFPaintInhibit; clearing it renders again.
//
// Failures answer False with a code in fLastError (LastError negates it):
//   -100001 the page could not be rendered ("Error rendering image - ...")
//   -100002 a PDF without layers opened as a vector drawing
//   -100003 - n  the library could not load the file (its code n: 404 password)
//   -1     ("No memory") a page whose store would pass the raster memory cap
// A failed load or render leaves the document, bitmap and layers as shown.
//
//   TQMRVectorImage img;
//   img.setQuickPDF(&library);
//   if (img.LoadPDFFile(path, 1, img.IsPDFLoaded(path)) && img.QuickPDFToBitmap(true, true)) ...
#include "drawings/lead_image.h"
#include "drawings/pdf_entities.h"

#include <QIODevice>

#include <memory>

class TQMRPDFLibrary;
namespace platform {
class PdfRenderDocument;
}

class ePDFException : public Exception {
public:
    using Exception::Exception;
};

class TQMRVectorImage : public TQMRLEADImage {
public:
    static constexpr int kErrorRendering = -100001;
    static constexpr int kErrorNotVector = -100002;
    static constexpr int kErrorPDFBase = -100003;
    static constexpr int kMessageParseComplete = 1175; // WM_USER + 151

    TQMRVectorImage();
    ~TQMRVectorImage() override;

    void Assign(const TQMRLEADImage& Value) override;
    QString GetErrorMsg() const override;
    int GetInfoTotalPages() const override;
    int GetPage() const override;
    void SetPage(int Value) override;

    // The id of the loaded document read from this file (canonical paths
    // compared exactly), -1 when none; the library's selection is kept.
    int IsPDFLoaded(const QString& sFileName) const;
    // Loads the file into the library (ADocument < 0) or takes the loaded
    // document ADocument, and selects page APage. A PDF without layers is
    // refused (-100002) unless UsingPDFLibrary; a document this call loaded
    // is then removed again, one handed in stays.
    bool LoadPDFFile(const QString& AFileName, int APage, int ADocument);
    // The same for a PDF read from a stream, always as a new document.
    bool LoadPDFStream(QIODevice& AStream, int iPage);
    // Renders (ADraw) and parses (AParse) the page; see the header comment.
    bool QuickPDFToBitmap(bool ADraw, bool AParse);
    void SelectDocument(int Document);

    // The texts of the PDF kit's error codes, followed by " (code)".
    static QString GetQuickPDFErrorMsg(int ErrorCode);

    // The parse-complete message of the page parser.
    void WMParseComplete() { FParseComplete = true; }
    bool ParseComplete() const { return FParseComplete; }

    // --- layers ------------------------------------------------------------
    int LayerCount() const;
    QString getLayerName(int Index) const;
    bool getLayerVisible(int Layer) const;
    void setLayerVisible(int Layer, bool Value);
    int GetPDFOCGItemID(int Layer) const;
    int GetPDFLayer(int AOCGItemID) const;
    int GetPageEntityCount(int APage) const;
    int GetPageLayerCount(int APage) const;
    void IterateEntities(int Layer);

    // --- documents -----------------------------------------------------------
    bool CanRemove(int ADocumentID) const;
    bool CanDelete(int ADocumentID, int APage) const;
    void DeleteDrawing(const QString& AFileName, int APage);

    // --- properties ------------------------------------------------------------
    TQMRPDFLibrary* QuickPDF() const { return fQuickPDF; }
    void setQuickPDF(TQMRPDFLibrary* Value) { fQuickPDF = Value; }
    int PDFDocument() const { return fPDFDocument; }
    void setPDFDocument(int Value);
    bool PDFPaintInhibit() const { return fPDFPaintInhibit; }
    void setPDFPaintInhibit(bool Value);
    bool UsingPDFLibrary() const { return fUsingPDFLibrary; }
    void setUsingPDFLibrary(bool Value) { fUsingPDFLibrary = Value; }
    bool QuickPDFError() const { return fQuickPDFError; }
    void setQuickPDFError(bool Value) { fQuickPDFError = Value; }
    bool DoNotParse() const { return FDoNotParse; }
    void setDoNotParse(bool Value) { FDoNotParse = Value; }
    double MaxZoom() const { return FMaxZoom; }
    void setMaxZoom(double Value) { FMaxZoom = Value; }
    int DPI() const { return FDPI; }
    int DocumentIndex() const;
    int EntityCount() const;
    TRect ImageRect() const;
    // How many times a page was rendered into this image (batches of layer
    // changes bracketed by PDFPaintInhibit render once).
    int RenderCount() const { return fRenderCount; }
    bool IsVector() const;
    bool PageParsed() const;
    int PageRotation() const;
    double PageWidth() const;

    TQMREnumerateEntityEvent OnEnumerateEntity;

private:
    struct PageGeometry;
    struct RenderCopy;
    bool SelectOwnDocument() const;
    int CurrentPage() const;
    bool Geometry(PageGeometry& g) const;
    bool VectorDocument(int page) const;
    // Takes a document just found or loaded (refusing one without layers
    // unless UsingPDFLibrary; `selected` is the library's selection before).
    bool TakeLoaded(int document, int page, bool loadedHere, int selected);
    bool Fail(int code);
    bool RenderPage(const PageGeometry& g);

    TQMRPDFLibrary* fQuickPDF = nullptr;
    int fPDFDocument = -1;
    bool fPDFPaintInhibit = false;
    bool fUsingPDFLibrary = false;
    bool fQuickPDFError = false;
    bool FDoNotParse = false;
    int FDPI = 0;
    bool FParseComplete = false;
    double FMaxZoom = 0;
    QString fRenderError;
    int fRenderCount = 0;
    std::shared_ptr<RenderCopy> fRenderCopy; // shared with images assigned from this one
};
