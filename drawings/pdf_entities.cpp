/*
 * Builds the paths of page entities point by point or by joining whole paths, and finds entities
 * by layer and number. Both lookups scan one layer in its stored order, take the first entity with
 * the number and hand out a copy, so the caller's entity stays independent of the arrays.
 */
#include "drawings/pdf_entities.h"

#include "foundation/geometry.h"

TQMRPDFEntity::TQMRPDFEntity(int /*Number*/) {}

// Line width, entity type, selected point, underline and highlight also keep their values, so a
// reused entity carries them over.
void TQMRPDFEntity::Clear()
{
    fPath.clear();
    FEntityNumber = -1;
    FLayer = -1;
    FText.clear();
    FTextFont.clear();
    FTextMode = 0;
    FTextScaling = 100.0;
    FTextSize = 0.1;
    FTextRotation = 0;
    FFillMode = 0;
    FFillColor = 0;
}

void TQMRPDFEntity::AddPoint(double PntX, double PntY, TQMREntityPointType PtType)
{
    fPath.push_back({TQMRRealPoint{PntX, PntY}, PtType});
}

void TQMRPDFEntity::AddPath(const TQMRObjPointArray& newPath)
{
    if (newPath.empty())
        return;
    if (fPath.empty()) {
        fPath = newPath;
        return;
    }
    // A path from (0,0) to (10,0) joined with one from (11,0) to (20,0) gives d1 = 1 and d2 = 20,
    // so the new one is appended.
    double d1 = RealPointDistance(fPath.back().Point, newPath.front().Point);
    double d2 = RealPointDistance(fPath.front().Point, newPath.back().Point);
    if (d1 < d2) {
        std::size_t start = fPath.size();
        fPath.insert(fPath.end(), newPath.begin(), newPath.end());
        for (std::size_t i = start; i < fPath.size(); ++i)
            if (fPath[i].PointType == ept_Move)
                fPath[i].PointType = ept_Line;
    } else {
        // The old moves must change before the insertion, while fPath still holds only old points.
        for (TQMREntityPoint& p : fPath)
            if (p.PointType == ept_Move)
                p.PointType = ept_Line;
        fPath.insert(fPath.begin(), newPath.begin(), newPath.end());
    }
}

namespace {

// Null for a layer outside the array, which both lookups report as not found.
const TQMRPDFEntityArray* LayerOf(const TQMRPDFEntityArrayByLayer& entities, int Layer)
{
    if (Layer < 0 || Layer >= int(entities.size()))
        return nullptr;
    return &entities[std::size_t(Layer)];
}

} // namespace

bool GetEntityOf(const TQMRPDFEntityArrayByLayer& entities, int Layer, int Ent_No, TQMRPDFEntity& theEntity)
{
    if (const TQMRPDFEntityArray* layer = LayerOf(entities, Layer))
        for (const TQMRPDFEntity& e : *layer)
            if (e.FEntityNumber == Ent_No) {
                theEntity.CopyEntity(e);
                return true;
            }
    return false;
}

bool NextEntityOf(const TQMRPDFEntityArrayByLayer& entities, int Layer, int Ent_No, TQMRPDFEntity& theEntity)
{
    // Stops one short of the end because the last entity has no successor; i + 1 also keeps an
    // empty layer from wrapping below zero.
    if (const TQMRPDFEntityArray* layer = LayerOf(entities, Layer))
        for (std::size_t i = 0; i + 1 < layer->size(); ++i)
            if ((*layer)[i].FEntityNumber == Ent_No) {
                theEntity.CopyEntity((*layer)[i + 1]);
                return true;
            }
    return false;
}
