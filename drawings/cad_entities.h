#pragma once
// What the CAD viewer says about a drawing and its entities, without any
// widget: entity kinds and their texts, the points a takeoff receives from
// an entity, the outline drawn for the entity under the mouse, entity counts
// per layer and per layout, the layer-state strings, the rotation matrix of
// the entity walk, the drawing-information text and the external references.
//
// Points are drawing units (Y up) after the entity's matrix, which is the
// walk's transform to the (turned) drawing.
//
// Example:
//   std::vector<int> perLayer = CountEntitiesByLayer(drawing, layout);
//   for (const TCADIteratedPoint& p : CadEntityPoints(entity, matrix)) take(p.P, p.First, p.Last);
#include "platform/cad/cad_drawing.h"
#include "platform/core/numbers.h"

#include <QString>

#include <array>
#include <vector>

// The entity classes the viewer distinguishes when asked for a set of them.
enum TQMREntity : std::uint8_t { entNone, entPoint, entLine, entPolyLine, entShow, entText };
using TQMREntitySet = unsigned;

// Entity kinds by the numbers the viewer reports them under; 0 for kinds it
// does not name.
enum TCADEntityKind : int {
    ceNone = 0,
    cePoint = 1,
    ceLine = 2,
    ceSolid = 3,
    ceCircle = 5,
    ceArc = 6,
    ceEllipse = 7,
    cePolyline = 8,
    ceLWPolyline = 9,
    ceSpline = 10,
    ceInsert = 13,
    ceMText = 16,
    ceText = 18,
    cePolyPolygon = 30,
    ceGradientPolygon = 31,
    ceCurvePolygon = 32,
};

TCADEntityKind CadEntityKind(const cad::Entity& e);

// "Point Entity", "Line Entity", ... ("No Entity Selected" without one). The
// kinds with a height (points, lines, curves, polylines, polygons) end in
// " - " and Z with two decimals when `elevation` is set.
QString CadEntityTypeText(const cad::Entity* e, double z, bool elevation,
                          const platform::FormatSettings& fs = platform::FormatSettings::Display());

// Points of an entity as the viewer counts them: point 1, line 2, solid 4,
// polylines their vertices, splines their control points, circles and arcs
// the points of their polyline form, every other kind 0.
int CadEntityPointCount(const cad::Entity& e);

// One point handed to a takeoff.
struct TCADIteratedPoint {
    cad::Point P;
    bool First = false;
    bool Last = false;
    friend bool operator==(const TCADIteratedPoint&, const TCADIteratedPoint&) = default;
};

// The points a takeoff receives from an entity, mapped by m: a point once
// (first and last); a line's ends; a solid's four corners; the polyline form
// of circles and arcs; a spline's fit points (its polyline form when it has
// none); every vertex of a polyline, a closed one repeating its first vertex
// at the end. The first point is First and the final one Last. Other kinds
// give nothing.
std::vector<TCADIteratedPoint> CadEntityPoints(const cad::Entity& e, const cad::Matrix& m);

// The outline drawn for the entity under the mouse, mapped by m. Arcs and
// circles under a transform that keeps circles round are arcs through three
// points (start, middle, end; a circle is two half circles); under any
// other transform they are line segments like everything else.
struct TCADOutline {
    std::vector<cad::Point> Points;                            // point entities
    std::vector<std::pair<cad::Point, cad::Point>> Lines;      // everything else
    std::vector<std::array<cad::Point, 3>> Arcs;               // start, middle, end
};
TCADOutline CadEntityOutline(const cad::Entity& e, const cad::Matrix& m);

// Entities per layer index of a layout, walking into inserts; inserts and
// proxies themselves are not counted. The drawing's automatic insert
// expansion is on during the walk and restored after it.
std::vector<int> CountEntitiesByLayer(cad::Drawing& d, int layout);

// The layout's entities, counting the entities of each insert's block and
// each proxy's parts besides the layout's own; the drawing's automatic insert
// expansion is restored afterwards. 0 for a layout that does not exist.
long long CountLayoutEntities(cad::Drawing& d, int layout);

// Layer-state strings: one '0' or '1' per layer, the character at index L
// (counting from 0) for layer L. The flag of a layer the string is too short
// for is `missing`.
inline bool LayerFlagAt(const QString& s, int layer, bool missing)
{
    return layer >= 0 && layer < s.size() ? s.at(layer) == u'1' : missing;
}

// The walk's rotation part for a rotation (hundredths of a degree): exact
// quarter and half turns; any other rotation keeps `current`'s rotation part.
// The translation is reset either way.
cad::Matrix CadIterationMatrix(int rotation, const cad::Matrix& current);

// The facts the drawing-information text reports.
struct TCADDrawingFacts {
    bool AddFileInfo = false;  // starts with a "File:" line
    QString FileName;
    QString ViewerName;        // "CAD"
    bool HasDrawing = false;
    QString LayoutName;
    bool IsModel = false;
    cad::Box PureExtents;
    int LayerCount = 0;
    long long EntitiesCount = 0;
};
QString CadDrawingInfoText(const TCADDrawingFacts& f,
                           const platform::FormatSettings& fs = platform::FormatSettings::Display());

// One external reference of a drawing: a referenced drawing or image file.
struct TXRefInfo {
    QString FileName;
    bool Loaded = false;
    QString Path;
    friend bool operator==(const TXRefInfo&, const TXRefInfo&) = default;
};

// The external references of a DWG drawing (`drawingFile` names it): each
// reference block, then each image definition. Any other drawing has none.
using TXRefCollection = std::vector<TXRefInfo>;
TXRefCollection ListExternalReferences(const cad::Drawing& d, const QString& drawingFile);
