#pragma once
// The nine takeoff cursors (screen cursors 1781-1789) and the control's
// image list, built from the bitmaps compiled into the control.
//
// Each cursor is a mask ("<name>_MASK<size>": black opaque, white
// transparent) and a colour image ("<name>_XOR<size><colour>"), 16 colours,
// at 32 (no size suffix), 48 ("_48") and 64 ("_64") pixels, in black and in
// blue ("_B"). A pixel the mask leaves transparent but the colour image
// paints would invert the screen on Windows; here it is drawn in its colour.
//
//   TakeoffCursorSize(144) == {"_48", 23, 48}   // 1.5 times 96 pixels per inch
//   TakeoffCursorColourName(4, "_48", true) == "QMRCURSOR_ZOOMIN_XOR_48_B"
#include "platform/ui/image_list.h"

#include <QCursor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace host_control {

// The cursors' base names, in the order of their numbers from 1781.
const QStringList& TakeoffCursorNames();
inline constexpr int FirstTakeoffCursor = 1781;
inline constexpr int TakeoffCursorCount = 9;

struct TCursorSize {
    QString Suffix;
    int HotSpot = 15;
    int Pixels = 32;
    bool operator==(const TCursorSize&) const = default;
};

// The size for the screen's pixels per inch: above 1.75 times 96 the
// 64-pixel cursors, else above 1.25 times the 48-pixel ones, else 32.
TCursorSize TakeoffCursorSize(int PixelsPerInch);
QString TakeoffCursorMaskName(int Index, const QString& SizeSuffix);
QString TakeoffCursorColourName(int Index, const QString& SizeSuffix, bool Blue);

// A bitmap compiled into the control by name ("QMRCURSOR1_MASK",
// "BITMAP_3", "APPLOGO"); a null image when there is none.
QImage ControlBitmap(const QString& Name);

// A cursor from a mask and a colour image with its hot spot at (Hot, Hot).
QCursor BuildTakeoffCursor(const QImage& Mask, const QImage& Colour, int Hot);

// Registers (or replaces) cursors 1781-1789 for the screen's current pixels
// per inch, in blue or black.
void LoadTakeoffCursors(bool Blue);
// Removes the nine cursors.
void DestroyTakeoffCursors();

// Fills the list with the 20 images "BITMAP_0" to "BITMAP_19", 16 x 16,
// magenta transparent.
void LoadImageList(platform::ImageList& List);
// Puts image `ImageIndex` of the list on the clipboard, replacing what it
// held; an index outside the list (negative or not below the count) puts an
// empty bitmap there.
void CopyImage(const platform::ImageList& List, int ImageIndex);

} // namespace host_control
