#pragma once
// Cursors registered under the numbers the owners give them (1781 the
// placing cursor, 1785 zoom in, ...; the table below), as Windows programs
// keep them in Screen.Cursors. A number with nothing registered gives the
// arrow cursor. A QCursor does not carry its number, so a widget that sets
// one remembers the number itself.
#include <QCursor>

#include <vector>

namespace platform {

void RegisterCursor(int id, const QCursor& cursor);
void UnregisterCursor(int id);
bool HasCursor(int id);
QCursor CursorById(int id);

// The standard cursor numbers of the Windows forms library.
constexpr int crDefault = 0;
constexpr int crArrow = -2;
constexpr int crCross = -3;
constexpr int crIBeam = -4;
constexpr int crSizeAll = -22;
constexpr int crHourGlass = -11;
// Busy in the background while the program stays usable (loading a file).
constexpr int crAppStart = -19;
constexpr int crHandPoint = -21;
// Context-help mode: a click shows the help topic of what was clicked.
constexpr int crHelp = -20;

// The control's own cursors, registered by the owner from its cursor
// resources.
constexpr int crQMRCursor1 = 1781;       // "QMRCURSOR1": placing points
constexpr int crQMRCursor2 = 1782;       // "QMRCURSOR2"
constexpr int crQMRCursor3 = 1783;       // "QMRCURSOR3"
constexpr int crQMRCursorSel = 1784;     // "QMRCURSOR_SEL": selection
constexpr int crQMRZoomIn = 1785;        // "QMRCURSOR_ZOOMIN": zoom in (the viewers' zoom tool)
constexpr int crQMRZoomOut = 1786;       // "QMRCURSOR_ZOOMOUT": zoom out
constexpr int crQMRHand = 1787;          // "QMRCURSOR_HAND": pan
constexpr int crQMRZoomSelection = 1788; // "QMRCURSOR_ZOOM_SEL": zoom to a dragged rectangle
constexpr int crQMREdit = 1789;          // "QMRCURSOR_EDIT": editing

// The screen cursor (Screen.Cursor of the Windows forms library) is the
// application's override cursor; none in force reads crDefault. Setting a
// number replaces the override cursor in force (or sets one); crDefault
// removes it. Reading answers the number last set while its cursor is still
// the one in force, else the standard number of the override cursor's shape
// (an hourglass set by a guard reads crHourGlass).
// Example: setScreenCursor(crHelp); ... if (ScreenCursor() == crHelp) ...
int ScreenCursor();
void setScreenCursor(int id);

// Records, while it lives, every number given to setScreenCursor, in order:
// a step that shows the hourglass and puts the default back records
// {crHourGlass, crDefault}. Recorders may nest; each sees every change made
// in its lifetime.
class ScreenCursorRecorder {
public:
    ScreenCursorRecorder();
    ~ScreenCursorRecorder();
    ScreenCursorRecorder(const ScreenCursorRecorder&) = delete;
    ScreenCursorRecorder& operator=(const ScreenCursorRecorder&) = delete;

    const std::vector<int>& Changes() const { return fChanges; }
    void Clear() { fChanges.clear(); }

private:
    friend void setScreenCursor(int id);
    std::vector<int> fChanges;
};

} // namespace platform
