// The interface form's side of the drawing manager: the host's reads and
// writes of the open manager's drawings and folders.
#include "host_control/interface_form.h"

#include "drawing_management/dwg_mgr_os.h"
#include "takeoff_model/current_values.h"

TdlgAdvDwgMgr_OS& TPlanquill_IF_Adv::openManager() const
{
    if (!dlgDwgMgr)
        throw Exception(QStringLiteral("No drawing manager is open."));
    return *dlgDwgMgr;
}

void TPlanquill_IF_Adv::checkManagerDrawingNo(int DrawingNo) const
{
    const TQMRCustomDrawingList* list = openManager().DrawingList();
    if (DrawingNo < 0 || !list || DrawingNo >= list->Count())
        throw eDrawingListException(
            QStringLiteral("Drawing number %1 names no drawing of the drawing manager.").arg(DrawingNo));
}

QString TPlanquill_IF_Adv::ManagerDrawingInfo(int DrawingNo) const
{
    checkManagerDrawingNo(DrawingNo);
    return dlgDwgMgr->DrawingInfo(DrawingNo);
}

void TPlanquill_IF_Adv::setManagerDrawingInfo(int DrawingNo, const QString& Value)
{
    checkManagerDrawingNo(DrawingNo);
    dlgDwgMgr->setDrawingInfo(DrawingNo, Value);
}

QString TPlanquill_IF_Adv::ManagerPathData() const { return openManager().PathData(); }

void TPlanquill_IF_Adv::setManagerPathData(const QString& Value) { openManager().setPathData(Value); }
