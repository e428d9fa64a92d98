/*
 * Keeps cursors under integer ids and presents Qt's override cursor as one numbered screen cursor.
 * A lookup tries the registered map first and falls back to a built-in Qt shape. Setting a screen
 * cursor notifies the live recorders, remembers the number and then updates the override cursor;
 * reading checks that remembered number against the cursor actually in force.
 */
#include "platform/ui/cursors.h"

#include <QGuiApplication>
#include <QPixmap>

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
std::vector<ScreenCursorRecorder*>& recorders()
{
    static std::vector<ScreenCursorRecorder*> active;
    return active;
}

int& lastScreenCursor()
{
    static int id = crDefault;
    return id;
}

bool sameCursor(const QCursor& a, const QCursor& b)
{
    if (a.shape() != b.shape())
        return false;
    if (a.shape() != Qt::BitmapCursor)
        return true;
    // Bitmap cursors share one shape, so the image cache keys decide: copies of one pixmap match,
    // while a separately built pixmap with equal pixels does not.
    return a.pixmap().cacheKey() == b.pixmap().cacheKey() && a.bitmap().cacheKey() == b.bitmap().cacheKey();
}

int standardId(Qt::CursorShape shape)
{
    for (int id : {crCross, crIBeam, crSizeAll, crHourGlass, crAppStart, crHandPoint, crHelp})
        if (standard(id).shape() == shape)
            return id;
    return crDefault;
}
} // namespace

int ScreenCursor()
{
    const QCursor* current = QGuiApplication::overrideCursor();
    if (!current)
        return crDefault;
    // With 1785 set last and a guard's wait cursor now on top, the shapes differ, so the answer is
    // crHourGlass (-11) rather than 1785.
    const int last = lastScreenCursor();
    if (last != crDefault && sameCursor(*current, CursorById(last)))
        return last;
    return standardId(current->shape());
}

ScreenCursorRecorder::ScreenCursorRecorder() { recorders().push_back(this); }

ScreenCursorRecorder::~ScreenCursorRecorder() { std::erase(recorders(), this); }

void setScreenCursor(int id)
{
    for (ScreenCursorRecorder* r : recorders())
        r->fChanges.push_back(id);
    lastScreenCursor() = id;
    const bool inForce = QGuiApplication::overrideCursor() != nullptr;
    if (id == crDefault) {
        if (inForce)
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    // Changing the top override instead of pushing another adds no entry to Qt's stack, so one
    // crDefault undoes a run of calls with a single restore.
    if (inForce)
        QGuiApplication::changeOverrideCursor(CursorById(id));
    else
        QGuiApplication::setOverrideCursor(CursorById(id));
}

void RegisterCursor(int id, const QCursor& cursor) { registry()[id] = cursor; }
void UnregisterCursor(int id) { registry().erase(id); }
bool HasCursor(int id) { return registry().count(id) != 0; }

QCursor CursorById(int id)
{
    const auto it = registry().find(id);
    return it != registry().end() ? it->second : standard(id);
}

} // namespace platform
