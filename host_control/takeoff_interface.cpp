/*
 * Decides which takeoff component a new form gets and supplies the base class's access to drawings
 * by number. One replaceable factory, shared by the functions that install and call it, makes the
 * component. The drawing methods ask DrawingList() afresh on each call and forward to it; with no
 * list, reads give a neutral value and writes are dropped.
 */
#include "host_control/takeoff_interface.h"

#include "host_control/takeoff_interface_osm.h"
#include "takeoff_model/drawing_list.h"

namespace {

// A local static is initialised on first use, so the default factory is in place even if another
// file's static initialiser calls in early.
TTakeoffInterfaceFactory& factory()
{
    static TTakeoffInterfaceFactory current = CreateTakeoffInterfaceOSM;
    return current;
}

} // namespace

TTakeoffInterfaceFactory SetTakeoffInterfaceFactory(TTakeoffInterfaceFactory Factory)
{
    // The old factory is moved out before the new one goes in, so a caller can keep the result and
    // install it again later, as a test does after using a fake.
    TTakeoffInterfaceFactory previous = std::move(factory());
    factory() = std::move(Factory);
    return previous;
}

std::unique_ptr<TTakeoffInterface> CreateTakeoffInterface(QWidget* Owner)
{
    // An empty std::function throws when called, so it is tested first and replaced by the
    // value-keeping component.
    if (factory())
        return factory()(Owner);
    return std::make_unique<TTakeoffInterfaceValues>();
}

// ---------------------------------------------------------------------------
// Drawings by number, on the drawing list
// ---------------------------------------------------------------------------

QString TTakeoffInterface::PathData() const
{
    const TQMRDrawingListOS* list = DrawingList();
    return list ? list->PathData() : QString();
}

void TTakeoffInterface::setPathData(const QString& Value)
{
    if (TQMRDrawingListOS* list = DrawingList())
        list->setPathData(Value);
}

QString TTakeoffInterface::getDrawingInfo(int DrawingNo) const
{
    const TQMRDrawingListOS* list = DrawingList();
    return list ? list->getDrawingInfo(DrawingNo) : QString();
}

void TTakeoffInterface::setDrawingInfo(int DrawingNo, const QString& Value)
{
    if (TQMRDrawingListOS* list = DrawingList())
        list->setDrawingInfo(DrawingNo, Value);
}

QString TTakeoffInterface::getXRefSearchPaths(int DrawingNo) const
{
    const TQMRDrawingListOS* list = DrawingList();
    return list ? list->getXRefSearchPaths(DrawingNo) : QString();
}

void TTakeoffInterface::setXRefSearchPaths(int DrawingNo, const QString& Value)
{
    if (TQMRDrawingListOS* list = DrawingList())
        list->setXRefSearchPaths(DrawingNo, Value);
}

bool TTakeoffInterface::getHidden(int DrawingNo) const
{
    const TQMRDrawingListOS* list = DrawingList();
    return list && list->getHidden(DrawingNo);
}

int TTakeoffInterface::VisibleToAbsolute(int Index) const
{
    const TQMRDrawingListOS* list = DrawingList();
    // 0 is a valid drawing number, so -1 stands for no list.
    return list ? list->VisibleToAbsolute(Index) : -1;
}

int TTakeoffInterface::AbsoluteToVisible(int Index) const
{
    const TQMRDrawingListOS* list = DrawingList();
    return list ? list->AbsoluteToVisible(Index) : -1;
}

int TTakeoffInterface::getCellCount(int DrawingNo) const
{
    const TQMRDrawingListOS* list = DrawingList();
    return list ? list->getCellCount(DrawingNo) : 0;
}
