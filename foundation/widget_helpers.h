#pragma once
// Helpers of widgets: a hit test against a control, the page-preview zoom,
// image-list rescaling to the screen's resolution and the border and button
// colours of the UI styles.
#include "foundation/qmr_base_const.h"
#include "platform/ui/image_list.h"

#include <QPoint>

class QWidget;

// ---------------------------------------------------------------------------
// Other helpers
// ---------------------------------------------------------------------------

// True when P (parent coordinates) lies in the control's bounds with all four
// edges included (Left <= X <= Left + Width, likewise Y); P is then turned
// into control coordinates. Otherwise false and P unchanged.
bool PointInControl(const QWidget* Control, QPoint& P);

// Preview zoom of a page of Area square points: sqrt(8323072 / Area) rounded
// to two decimals (halves to even), at most 3; an Area <= 0 gives 3.
double GetSizeRatio(int Area);

// Enlarges the images of the list from FromDPI to ToDPI (-1: the screen's
// pixels per inch). Lists are only enlarged. A ratio up to 1.2 centres each
// image in the larger size; a larger one stretches it. With ShowInfo an
// information message names the sizes first.
void ScaleImageListToDPI(platform::ImageList& ImageList, int FromDPI, int ToDPI, bool ShowInfo);

// ---------------------------------------------------------------------------
// UI style colours
// ---------------------------------------------------------------------------

// $D4D4D4 for tsOffice2019Gray, $E4E3E2 for every other style.
TColor StyleBorderColor(int Style);
// The drop-down button colour of a style (clBtnFace for tsTerminal,
// $FDEADA for styles without their own).
TColor StyleButtonColor(int Style);
