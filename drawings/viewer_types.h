#pragma once
// Types the viewers, the rubber band and the mouse router share with their
// owners: tool codes, cursor numbers, mouse buttons and the viewer events.
// Every event takes its Sender last.
#include "foundation/qmr_base_const.h"

#include <functional>

// A tool code of a viewer (0..32767): 1 and 4 zoom by clicks, 2 zooms to a
// dragged rectangle, 3 and 5 pan; any other code takes off.
using TTool = int;
inline constexpr TTool ToolMax = 32767;

// A cursor number of platform/ui/cursors.h.
using TCursor = int;

enum TMouseButton : std::uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// A viewer's cursor changed; IsTakeoffCursor tells whether it is the
// takeoff cursor.
using TOnUpdateCursorEvent = std::function<void(bool IsTakeoffCursor, TObject* Sender)>;

using TMouseEvent = std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y, TObject* Sender)>;
using TMouseMoveEvent = std::function<void(TShiftState Shift, int X, int Y, TObject* Sender)>;

// What is being taken off.
enum TViewerTakeoffMode : std::uint8_t { tm_None = 0, tm_Line = 1, tm_Point = 2, tm_Area = 3, tm_SelectLayer = 4 };

// The viewer asks its owner to draw the outline of the selected entity in
// xor, one call per point, line or curve (A0, A1: a curve's control points).
using TQMRDrawSelectedPointEvent = std::function<void(TFPoint P0, TObject* Sender)>;
using TQMRDrawSelectedLineEvent = std::function<void(TFPoint P0, TFPoint P1, TObject* Sender)>;
using TQMRDrawSelectedCurveEvent = std::function<void(TFPoint P0, TFPoint P1, TFPoint A0, TFPoint A1, TObject* Sender)>;
// One call per point of the working entity, in order; PointType is a
// TQMREntityPointType.
using TIteratePointEvent =
    std::function<void(TFPoint thePoint, bool FirstPoint, bool LastPoint, int PointType, TObject* Sender)>;

// The owner reloads the drawing; result True when it did.
using TResetDrawingEvent = std::function<void(bool& result, TObject* Sender)>;
using TTestBoundaryEvent = std::function<void(bool& result, TPoint ptTest, TObject* Sender)>;

// A colour as hue (0 up to 360), saturation and value (0-100).
struct THSV {
    double Hue = 0;
    double Sat = 0;
    double Val = 0;
};

// An operation a viewer does not support.
class eInvalidMethod : public Exception {
public:
    using Exception::Exception;
};

// A viewer operation that the viewer's class does not supply; the message
// names the class and the operation ("TQMRLEADViewer.CloseWindows").
class EAbstractError : public Exception {
public:
    using Exception::Exception;
};

// Errors of the raster viewer.
class eLEADViewerException : public Exception {
public:
    using Exception::Exception;
};
