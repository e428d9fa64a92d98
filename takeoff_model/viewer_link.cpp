// Binding of a draw list's screen mapping to a viewer.
#include "takeoff_model/viewer_link.h"

#include "takeoff_model/draw_list_os.h"

// The callbacks keep the bare Viewer pointer. A single-axis callback maps a point whose other
// coordinate is 0: for X = 5 it maps (5, 0) and keeps the screen x.
void LinkDrawListToViewer(TQMRAdvDrawListOS& DrawList, TQMRDrawingViewerLink* Viewer)
{
    if (!Viewer) {
        // Clearing all three leaves no callback that still refers to a former viewer.
        DrawList.OnGetScaledPoint = nullptr;
        DrawList.OnGetScaledX = nullptr;
        DrawList.OnGetScaledY = nullptr;
        return;
    }
    DrawList.OnGetScaledPoint = [Viewer](double X, double Y, bool, TPoint& P, TObject*) {
        P = Viewer->PointDrawingToScreen(MakeRealPoint(X, Y));
    };
    DrawList.OnGetScaledX = [Viewer](double XY, int& scaledXY, TObject*) {
        scaledXY = Viewer->PointDrawingToScreen(MakeRealPoint(XY, 0)).x();
    };
    DrawList.OnGetScaledY = [Viewer](double XY, int& scaledXY, TObject*) {
        scaledXY = Viewer->PointDrawingToScreen(MakeRealPoint(0, XY)).y();
    };
}
