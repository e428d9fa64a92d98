#pragma once
// Cursors registered under the numbers the owners give them (1781 zoom in,
// 1782 zoom out, ...), as Windows programs keep them in Screen.Cursors.
// A number with nothing registered gives the arrow cursor.
#include <QCursor>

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
constexpr int crHandPoint = -21;
// Context-help mode: a click shows the help topic of what was clicked.
constexpr int crHelp = -20;

} // namespace platform
