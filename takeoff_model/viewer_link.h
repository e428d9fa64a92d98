#pragma once
// What the on-screen draw lists need of the viewer that shows the drawing:
// the mapping of a drawing point to a screen point of the drawing surface.
//
// The viewers implement it; LinkDrawListToViewer binds a draw list's mapping
// events to one, so that the takeoff is painted where the viewer shows the
// drawing.
#include "foundation/qmr_base_const.h"

class TQMRAdvDrawListOS;

// A rectangle of drawing coordinates (left-top and right-bottom corners).
struct TFRect {
    TFPoint TopLeft;
    TFPoint BottomRight;
    bool operator==(const TFRect&) const = default;
};

class TQMRDrawingViewerLink {
public:
    virtual ~TQMRDrawingViewerLink();
    // The screen point (client pixels of the drawing surface) of a drawing
    // point.
    virtual TPoint PointDrawingToScreen(const TQMRRealPoint& inPoint) = 0;
};

// Binds OnGetScaledPoint, OnGetScaledX and OnGetScaledY of DrawList to the
// viewer (which must outlive the binding); a null viewer unbinds them.
void LinkDrawListToViewer(TQMRAdvDrawListOS& DrawList, TQMRDrawingViewerLink* Viewer);
