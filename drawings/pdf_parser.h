#pragma once
// The content-stream interpreter of one PDF page: instead of painting, it
// records every painted path, shown text string and inline image as a
// `TQMRPDFEntity` in pixels of the page rendered at `DPI`, sorted into PDF
// layers.
//
// Coordinates: the page box (the box chosen by `CropType`, cut to the media
// box) is moved to the origin, turned by the page's "/Rotate" in quarter
// turns, scaled by DPI / 72 and flipped so that y runs down from the top:
// exactly the pixels of the page rendered at that resolution. `MaxX` and
// `MaxY` are the page size in those pixels.
//
// Layers: entities of layer n go to `Entities()[n]`; content outside any
// optional-content sequence goes to layer 1; a marked-content sequence
// "/OC /name BDC" switches to the first layer whose group is that group.
// Entities are only recorded into layers the entity arrays hold, so a page
// of a document without optional content (no layers) gives none.
// Visibility of layers never filters entities. Form XObjects are not entered.
//
// Content streams are untrusted: the operand stack (100000), the graphics-
// state and marked-content stacks (4096 each) and the nesting of parentheses
// and dictionaries in tokens (1000) are bounded. A page that passes a bound,
// or whose interpretation fails otherwise, ends with `ErrorDesc` set to
// "Rendering exception: <message>\r\nToken position <n>" and keeps the
// entities found so far. Unknown operators, missing resources and
// non-numeric operands are skipped (a missing or non-finite number reads 0).
#include "drawings/pdf_entities.h"
#include "platform/pdf/optional_content.h"
#include "platform/pdf/pdf_object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One layer of a document: the group of its optional-content order item.
struct TLayerOCGArrayEntry {
    int OCG = 0;           // our id of the group, 0 when the item is a label
    int ObjectNumber = -1; // the group's object number, -1 when not a group
    QString Name;          // the item's label
    bool operator==(const TLayerOCGArrayEntry&) const = default;
};
using TLayerOCGArray = std::vector<TLayerOCGArrayEntry>; // index = layer (0 empty)
using TDocLayerOCGArray = std::vector<TLayerOCGArray>;   // index = document

// A 2-D affine matrix in PDF order [a b c d e f], row vectors:
// (x', y') = (a x + c y + e, b x + d y + f).
struct TPDFMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // this x m (this first, then m)
    TPDFMatrix operator*(const TPDFMatrix& m) const;
    void Apply(double x, double y, double& ox, double& oy) const
    {
        ox = a * x + c * y + e;
        oy = b * x + d * y + f;
    }
    bool operator==(const TPDFMatrix&) const = default;
};

// What the interpreter takes of the library's rendering settings.
struct TPDFRenderSettings {
    bool Gamma = false;
    bool DirectFonts = false;
    int PathCombineMode = 0;
    // Progress: called with (ProgressMessage, ProgressData, 2000 + percent of
    // the content read) each time the percentage grows.
    std::function<void(int Message, std::intptr_t Data, int Param)> ProgressReceiver;
    int ProgressMessage = 0;
    std::intptr_t ProgressData = 0;
};

// The graphics state that `q` saves and `Q` restores.
struct TQMRPDFGraphicsState {
    double XPos = 110, YPos = 700; // current point, device pixels
    platform::TColor FillColor = 0, StrokeColor = 0;
    QString FillColorSpace = "DeviceGray", StrokeColorSpace = "DeviceGray";
    QString FillPattern, StrokePattern;
    double LineWidth = 1;
    int LineCap = 0, LineJoin = 0;
    double MiterLimit = 10;
    TPDFMatrix CTM, TM, TLM; // CTM: user space to device pixels
    double TextScaling = 100, TextSize = 12;
    QString TextFont;
    double TextLeading = 0;
    int TextRotation = 0;
    double CharSpacing = 0, WordSpacing = 0, TextRise = 0;
    int TextRenderingMode = 0;
    double StrokeAlpha = 1, FillAlpha = 1;
    int FillMode = 0;
    int BlendMode = 0;
    double DashPhase = 0;
    std::vector<double> DashArray;
    bool Knockout = false;
};

struct TQMRMCStackEntry {
    bool Visible = true;
    int Layer = 1;
};
using TQMRMCStack = std::vector<TQMRMCStackEntry>;

class TPDFParseCanvas;

class TPDFParser : public TObject {
public:
    TPDFParser();
    ~TPDFParser() override;
    TPDFParser(const TPDFParser&) = delete;
    TPDFParser& operator=(const TPDFParser&) = delete;

    // Interprets PageString for PageDict into Entities (already sized to the
    // document's layer count + 1).
    void Parse();

    // Inputs
    void setDocument(int v) { FDocument = v; }
    void setPageString(const QByteArray& v) { FPageString = v; }
    // The document's groups with their view states (not owned).
    void setOCGStateList(const platform::PdfOptionalContent* v) { FOCGStateList = v; }
    void setGDIPlusSettings(const TPDFRenderSettings& v) { FGDIPlusSettings = v; }
    void setDPI(double v) { FDPI = v; }
    // 1 "MediaBox", 2 "CropBox", 3 "BleedBox", 4 "TrimBox", 5 "ArtBox".
    void setCropType(int v) { FCropType = v; }
    void setPageDict(const platform::PdfObject& v) { FPageDict = v; }
    // The layers of every document (not owned); `Document` picks one.
    void setDocLayerOCGArray(const TDocLayerOCGArray* v) { FDocLayerOCGArray = v; }
    void setEntities(TQMRPDFEntityArrayByLayer v) { FEntities = std::move(v); }

    int Document() const { return FDocument; }
    QByteArray PageString() const { return FPageString; }
    const platform::PdfOptionalContent* OCGStateList() const { return FOCGStateList; }
    const TPDFRenderSettings& GDIPlusSettings() const { return FGDIPlusSettings; }
    const platform::PdfObject& PageDict() const { return FPageDict; }
    const TDocLayerOCGArray* DocLayerOCGArray() const { return FDocLayerOCGArray; }
    double DPI() const { return FDPI; }
    int CropType() const { return FCropType; }
    bool Converter() const { return FConverter; }

    // Outputs
    const TQMRPDFEntityArrayByLayer& Entities() const { return FEntities; }
    TQMRPDFEntityArrayByLayer TakeEntities() { return std::move(FEntities); }
    int EntityNo() const { return fEntityNo; }
    QString ErrorDesc() const { return FErrorDesc; }
    // "," then "n," for every layer a marked-content sequence opened (each once).
    QString LayerString() const { return FLayerString; }
    QByteArray OperandString() const { return FOperandString; }
    int MaxX() const { return FMaxX; }
    int MaxY() const { return FMaxY; }
    const TPDFMatrix& PageMatrix() const { return StartMatrix; }
    // The graphics state when the page ended.
    const TQMRPDFGraphicsState& State() const { return fState; }

private:
    struct TRun;
    friend struct TRun;

    TPDFRenderSettings FGDIPlusSettings;
    double FDPI = 1;
    int FCropType = 2;
    const platform::PdfOptionalContent* FOCGStateList = nullptr;
    platform::PdfObject FPageDict;
    QString FErrorDesc;
    bool FUseInitialState = false;
    bool FConverter = false;
    int FMaxX = 0, FMaxY = 0;
    TPDFMatrix StartMatrix;
    std::unique_ptr<TPDFParseCanvas> ParseCanvas;
    TQMRPDFGraphicsState fState;
    TQMRPDFEntityArrayByLayer FEntities;
    int fEntityNo = 0;
    QByteArray FOperandString;
    const TDocLayerOCGArray* FDocLayerOCGArray = nullptr;
    QString FLayerString;
    int FDocument = 0;
    QByteArray FPageString;
};
