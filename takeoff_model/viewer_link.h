#pragma once
// Binding of an on-screen draw list's screen mapping to the viewer that shows
// the drawing (the interface is foundation/viewer_link.h), so that the
// takeoff is painted where the viewer shows the drawing.
#include "foundation/viewer_link.h"

class TQMRAdvDrawListOS;

// Binds OnGetScaledPoint, OnGetScaledX and OnGetScaledY of DrawList to the
// viewer (which must outlive the binding); a null viewer unbinds them.
void LinkDrawListToViewer(TQMRAdvDrawListOS& DrawList, TQMRDrawingViewerLink* Viewer);
