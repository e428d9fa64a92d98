#pragma once
// The CAD layer's points and boxes as the system's own records, and back.
// A box becomes a rectangle whose top-left corner is (min X, max Y) and whose
// bottom-right corner is (max X, min Y): drawing units with Y up. An empty
// box becomes the all-zero rectangle.
//
// Example:
//   TFRect r = BoxToFRect(drawing.extents(0));   // r.TopLeft.Y >= r.BottomRight.Y
#include "foundation/qmr_base_const.h"
#include "platform/cad/cad_geometry.h"

inline TFPoint ToFPoint(const cad::Point& p) { return TFPoint{p.x, p.y, p.z}; }
inline cad::Point ToCadPoint(const TFPoint& p) { return cad::Point{p.X, p.Y, p.Z}; }

inline TFRect BoxToFRect(const cad::Box& b)
{
    if (b.isEmpty())
        return TFRect{};
    return TFRect{TFPoint{b.minX, b.maxY, 0}, TFPoint{b.maxX, b.minY, 0}};
}

inline cad::Box FRectToBox(const TFRect& r)
{
    return cad::Box::of(r.TopLeft.X, r.TopLeft.Y, r.BottomRight.X, r.BottomRight.Y);
}

inline TF2DRect FRectTo2DRect(const TFRect& r)
{
    return TF2DRect{MakeRealPoint(r.TopLeft.X, r.TopLeft.Y), MakeRealPoint(r.BottomRight.X, r.BottomRight.Y)};
}
