#pragma once
// Vector entities of PDF pages: every painted path, shown text string and
// inline image of a page, in pixels of the page rendered at the parse
// resolution (origin top left, y down), sorted by PDF layer. The vector
// viewer snaps to them and selects them.
//
// The arrays by layer are indexed by layer number: index n >= 1 holds the
// entities of layer n (the n-th item of the document's optional-content order,
// see platform/pdf/optional_content.h); index 0 exists and stays empty.
#include "foundation/qmr_base_const.h"
#include "platform/ui/graphics.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

enum TQMRPDFEntityType : std::uint8_t {
    pde_Unknown = 0,
    pde_Point,
    pde_Line,
    pde_PolyLine,
    pde_Polygon,
    pde_Text,
    pde_ClipPath,
    pde_SaveState,
    pde_Image,
    pde_XObject,
};

struct TQMREntityPoint {
    TQMRRealPoint Point;
    TQMREntityPointType PointType = ept_Move;
    bool operator==(const TQMREntityPoint&) const = default;
};
using TQMRObjPointArray = std::vector<TQMREntityPoint>;

// One vector entity of a page. Copies are deep (the path is a value).
class TQMRPDFEntity {
public:
    // Number is not used: a new entity has no number and no layer yet (-1).
    explicit TQMRPDFEntity(int Number = 0);

    // Empties the path and resets what the constructor sets, except the
    // stroke colour and the two colour-space names.
    void Clear();
    void AddPoint(double PntX, double PntY, TQMREntityPointType PtType);
    // Joins newPath at the nearer end. With d1 = |last of path, first of
    // newPath| and d2 = |first of path, last of newPath|: when d1 < d2 newPath
    // is appended and its move points become line points; otherwise (ties
    // too) newPath goes in front, keeps its kinds, and the old points' moves
    // become lines.
    void AddPath(const TQMRObjPointArray& newPath);
    void CopyEntity(const TQMRPDFEntity& Value) { *this = Value; }

    TQMRObjPointArray fPath;
    double FLineWidth = 0.0;
    int FLayer = -1;
    int FEntityNumber = -1;
    int FSelectedPoint = 0;
    TQMRPDFEntityType FEntityType = pde_Unknown;
    QString FText;
    int FTextUnderline = 0;
    int FTextHighlight = 0;
    int FTextMode = 0;
    QString FTextFont;
    double FTextSize = 0.1;
    double FTextScaling = 100.0;
    int FTextRotation = 0;
    int FFillMode = 0; // 0 none, 1 non-zero winding, 2 even-odd
    platform::TColor FFillColor = 0;
    QString FFillColorSpace;
    QString FStrokeColorSpace;
    platform::TColor FStrokeColor = 0;
};

using TQMRPDFEntityArray = std::vector<TQMRPDFEntity>;
using TQMRPDFEntityArrayByLayer = std::vector<TQMRPDFEntityArray>;

// Fired for each entity of an enumeration: (entity, Sender).
using TQMREnumerateEntityEvent = std::function<void(const TQMRPDFEntity& theEntity, TObject* Sender)>;

// In `layer` of `entities`: the entity numbered Ent_No (GetEntity) or the one
// after it (NextEntity) is copied to theEntity; false when there is none.
bool GetEntityOf(const TQMRPDFEntityArrayByLayer& entities, int Layer, int Ent_No, TQMRPDFEntity& theEntity);
bool NextEntityOf(const TQMRPDFEntityArrayByLayer& entities, int Layer, int Ent_No, TQMRPDFEntity& theEntity);
