#pragma once
// Angle and grid snapping of the on-screen takeoff windows. Both are anchored
// at the origin O, the last point of the figure being digitised.
//
// Angle snap: the cursor is projected onto the nearest ray from O whose
// direction is a multiple of the step (30, 45 or 90 degrees). Directions are
// whole hundredths of a degree (rounded halves to even); the nearest multiple
// is found with integer division toward zero after adding half a step away
// from zero, so a direction exactly half-way snaps away from the axis
// (15 degrees gives 30, -15 gives -30 with the 30-degree step).
//   SnapToAngle({0, 0}, 10, 9, 2)  ->  about (9.5, 9.5)
//
// Grid snap: each coordinate offset from O is rounded (halves to even) to a
// whole number of grid steps. The step comes from the X resolution for both
// axes: for units 1 and 3 an eighth, a quarter, a half or one inch; for any
// other units 0.25, 0.5, 1 or 2 centimetres.
//   SnapToGrid({0, 0}, 37, -13, 1, 1, 200)  ->  (25, -25)  (1/8" at 200 dpi)
#include "foundation/qmr_base_const.h"

// The step in hundredths of a degree: 3000 for index 1, 4500 for index 2,
// 9000 for any other index.
int SnapAngleStep(int AngleIndex);
TQMRRealPoint SnapToAngle(const TQMRRealPoint& Origin, double X, double Y, int AngleIndex);

// The step in drawing units for a grid index (1 to 4; other indexes give the
// largest step) in a unit system with XRes dots per inch or centimetre.
double SnapGridStep(int Units, int GridIndex, double XRes);
TQMRRealPoint SnapToGrid(const TQMRRealPoint& Origin, double X, double Y, int Units, int GridIndex, double XRes);
