// The multi-drawing takeoff window: PDF pages shown as vector drawings, and
// the Acrobat path, which no caller reaches while the open dialog cannot
// render through Acrobat.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/vector_viewer.h"
#include "platform/ui/cursors.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"

#include <algorithm>

bool TfrmAdvOSTakeoffMulti::LoadVectorDrawing(const QString&, const QString& LoadName, int, int& LoadPage)
{
    if (!fOpenDialog)
        return false;
    auto* list = QMRDrawListOS1->DrawingListOS();
    try {
        fOpenDialog->setEnableVector(true);
        int dpi = -1;
        if (fFirstTime || list->FirstOpen()) {
            fOpenDialog->setAcrobatMultiplier(-1);
        } else {
            dpi = QMRDrawListOS1->DpiX();
            QMRDrawListOS1->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
        }
        if (fOpenDialog->LoadVector(LoadName, LoadPage, dpi, true) == -1)
            return false;
        TQMRVectorImage* image = fOpenDialog->LeadImage();
        // The open dialog parses a vector page without drawing it; the viewer
        // shows and measures the page's bitmap.
        if (image->BitmapWidth() <= 0 && !image->QuickPDFToBitmap(true, false))
            return false;
        LEADViewer->setEnableResizeTimer(false);
        image->setDoNotParse(false);
        LEADViewer->setLEADImage(image);
        if (!fMultiOpen) {
            // The page's size in pixels at the resolution it was opened with.
            QMRDrawListOS1->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
            QMRDrawListOS1->setSizeX(LEADViewer->SizeX());
            QMRDrawListOS1->setSizeY(LEADViewer->SizeY());
            QMRDrawListOS1->setDpiX(fOpenDialog->DPI());
            QMRDrawListOS1->setDpiY(fOpenDialog->DPI());
            QMRDrawListOS1->setViewerType(tv_Vector);
            list->setFirstOpen(false);
        }
        LEADViewer->setRotation(0);
        LEADViewer->setDrawingLoaded(true);
        LEADViewer->setFullFileName(LoadName);
        LEADViewer->setPageNo(LoadPage);
        LEADViewer->setViewerType(tv_Vector);
        image->setMaxZoom(MaxRasterZoom(std::max(LEADViewer->SizeX(), LEADViewer->SizeY())));
        QMRDrawListOS1->setGridStart(MakeRealPoint(0, 0));
        QMRDrawListOS1->setGridEnd(MakeRealPoint(QMRDrawListOS1->SizeX(), QMRDrawListOS1->SizeY()));
        SelectViewer(LEADViewer);
        setUseAutoScale(true);
        ShowDrawingName(LoadName, LoadPage, tv_Vector);
        LEADViewer->setEnableResizeTimer(true);
        UpdateTraceDistance();
        UpdatePDFLayers(LoadPage, true);
        return true;
    } catch (const std::exception&) {
        LEADViewer->setEnableResizeTimer(true);
        return false;
    }
}

bool TfrmAdvOSTakeoffMulti::LoadAcrobatDrawing(const QString&, const QString& LoadName, int, int& LoadPage)
{
    if (!fOpenDialog)
        return false;
    QMRDrawListOS1->setViewerType(tv_Acrobat);
    if (!fFirstTime)
        fOpenDialog->setAcrobatMultiplier(QMRDrawListOS1->Acrobat_Multiplier());
    setUseAutoScale(true);
    LEADViewer->setViewerType(tv_Acrobat);
    SelectViewer(LEADViewer);
    fOpenDialog->setEnableAcrobat(fOpenDialog->AcrobatEnabled() && fUseAcrobat);
    // Nothing rendered: reported as a failure, so that the caller never
    // copies the previous drawing's resolution and size into this entry.
    if (!fOpenDialog->LoadPDF(LoadName, LoadPage))
        return false;
    const int dpi = fOpenDialog->DPI();
    TQMRVectorImage* image = fOpenDialog->LeadImage();
    image->setDoNotParse(false);
    LEADViewer->setLEADImage(image);
    LEADViewer->setRotation(0);
    LEADViewer->setDrawingLoaded(true);
    QMRDrawListOS1->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
    QMRDrawListOS1->setSizeX(LEADViewer->SizeX());
    QMRDrawListOS1->setSizeY(LEADViewer->SizeY());
    QMRDrawListOS1->setDpiX(dpi);
    QMRDrawListOS1->setDpiY(dpi);
    QMRDrawListOS1->DrawingListOS()->setFirstOpen(false);
    LEADViewer->setFullFileName(LoadName);
    LEADViewer->setPageNo(LoadPage);
    QMRDrawListOS1->setGridStart(MakeRealPoint(0, 0));
    QMRDrawListOS1->setGridEnd(MakeRealPoint(QMRDrawListOS1->SizeX(), QMRDrawListOS1->SizeY()));
    ShowDrawingName(LoadName, LoadPage, tv_Acrobat);
    image->setMaxZoom(MaxRasterZoom(std::max(LEADViewer->SizeX(), LEADViewer->SizeY())));
    // Points stored at an earlier rendering's resolution follow this one.
    QMRDrawListOS1->ConvertPDF();
    return true;
}
