#pragma once
// A drawing manager showing one raster drawing that its open dialog holds,
// in a shown window of the given size. `ok` is false when the drawing was not
// shown in the raster viewer.
#include "drawing_management/dwg_mgr_os.h"
#include "drawing_management/shell_open.h"
#include "takeoff_model/drawing_list.h"

#include <QApplication>
#include <QString>

namespace benchsupport {

struct HeldDrawingManager {
    HeldDrawingManager(const QString& file, int width, int height)
    {
        open.Initialize();
        open.OnMessageEvent = [](const QString&, const QString&, TMsgDlgType, TMsgDlgButtons, int, TMsgDlgBtn,
                                 int& r, TObject*) { r = mrOk; };
        ok = open.LoadLead(file, 1);
        TQMRDrawingListOS host;
        host.AddDrawing(file, 1, 4, 4);
        m.setOpenDialog(&open);
        m.setPathData(host.PathData());
        m.ClearDrawingList();
        m.setDrawingInfo(0, host.getDrawingInfo(0));
        m.setCellCount(0, 0);
        m.setDrawingIndex(0);
        m.resize(width, height);
        m.show();
        m.aoPagerManager->setCurrentWidget(m.aopDrawings);
        QApplication::processEvents();
        ok = ok && m.SelectedViewer() == m.LEADViewer;
    }
    TdlgShellOpenAdv open;
    TdlgAdvDwgMgr_OS m;
    bool ok = false;
};

} // namespace benchsupport
