// The multi-drawing takeoff window: the figure being edited repainted where
// it changed. A drag, an insertion, a deletion or an undo changes a few
// lines of the working copy; the draw list paints those edges and markers
// again over the drawing it kept at the last full painting, so a release on
// a figure of thousands of points costs what its few changed edges cost.
// Every other change of the view (zoom, scroll, resize, another drawing)
// paints the viewer in full, which keeps the drawing afresh. The raster and
// PDF viewer paints its drawing only in those full paintings; the CAD
// viewer is always repainted in full.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/vector_viewer.h"
#include "takeoff_model/draw_list_n.h"

void TfrmAdvOSTakeoffMulti::RefreshEditObject()
{
    RubberBandOff();
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    if (v == LEADViewer && QMRDrawListOS1->EditObject() && QMRDrawListOS1->EditLayer()) {
        // A painting still due comes first: it keeps the drawing afresh.
        v->FlushPaint();
        QMRDrawListOS1->SetDrawCanvas(v->DrawCanvas());
        QRect changed;
        if (QMRDrawListOS1->RepaintEditObject(changed)) {
            ++fEditRepaintsInPart;
            if (!changed.isEmpty())
                v->CanvasChanged(changed);
            return;
        }
    }
    ++fEditRepaintsInFull;
    v->InvalidateControl();
}
