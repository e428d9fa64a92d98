#include "platform/ui/cursors.h"

#include <map>

namespace platform {

namespace {
std::map<int, QCursor>& registry()
{
    static std::map<int, QCursor> cursors;
    return cursors;
}

QCursor standard(int id)
{
    switch (id) {
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    case crHourGlass: return QCursor(Qt::WaitCursor);
    case crAppStart: return QCursor(Qt::BusyCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crHelp: return QCursor(Qt::WhatsThisCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}
} // namespace

void RegisterCursor(int id, const QCursor& cursor) { registry()[id] = cursor; }
void UnregisterCursor(int id) { registry().erase(id); }
bool HasCursor(int id) { return registry().count(id) != 0; }

QCursor CursorById(int id)
{
    const auto it = registry().find(id);
    return it != registry().end() ? it->second : standard(id);
}

} // namespace platform
