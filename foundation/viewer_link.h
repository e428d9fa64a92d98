#pragma once
// What a painter of takeoffs needs of the viewer that shows the drawing: the
// mapping of a drawing point to a screen point of the drawing surface.
//
// Every viewer implements it, so an owner binds a draw list to whichever
// viewer shows the current drawing (takeoff_model/viewer_link.h).
#include "foundation/qmr_base_const.h"

class TQMRDrawingViewerLink {
public:
    virtual ~TQMRDrawingViewerLink() = default;
    // The screen point (client pixels of the drawing surface) of a drawing
    // point.
    virtual TPoint PointDrawingToScreen(const TQMRRealPoint& inPoint) = 0;
};
