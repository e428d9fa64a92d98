#pragma once
// Operations on a page in memory (see imaging_types.h for the stores).
//
// Every operation answers a status code and changes the page only on
// success: the result is built beside the page and swapped in at the end,
// so an operation cancelled through its progress callback (kUserAbort) or
// one that runs out of memory (kNoMemory) leaves the page as it was. Pages
// without pixels answer kNoBitmap.
//
// A bilevel page stays bilevel under exact operations (quarter turns,
// perspective changes, resizing without resampling); operations that make
// grey levels (other angles, resampled resizing, sharpening) leave 8-bit
// grey. A palette page keeps its palette: new pixel values are mapped to
// the nearest entry, so no colour is invented.
#include "platform/imaging/imaging_types.h"

#include <QPointF>
#include <QSize>
#include <QSizeF>

namespace platform::imaging {

// The picture of `src`, whose stored rows are in view perspective `from`,
// turned so that its first row is the top and its first column the left
// (perspective 1). Any store format. A null image when memory runs out.
QImage ToTopLeft(const QImage& src, int from);

// Rotation by `hundredths` of a degree, clockwise on screen for positive
// values. Quarter turns (multiples of 9000) move pixels exactly. Any other
// angle turns the picture about its centre into an enlarged canvas of
//   Round(W * |cos a| + H * |sin a|)  x  Round(W * |sin a| + H * |cos a|)
// pixels (Round: halves to even), sampling bilinearly for grey and colour
// pages and nearest for palette pages; pixels the picture does not cover get
// `fill` (its grey level on a grey page, the nearest palette entry on a
// palette page). A canvas above the page limit (MaxStoreBytes) answers
// kNoMemory and leaves the page as it was.
int RotateBitmap(BitmapHandle& page, int hundredths, QRgb fill, const ProgressFn& progress = {});

// Resizes to `width` x `height`. flags 0: nearest pixel, the store format is
// kept; any other value resamples (area average when shrinking, bilinear when
// enlarging), which leaves a bilevel page 8-bit grey. Sizes below 1 answer
// kInvalidParameter; a size above the page limit (MaxStoreBytes) kNoMemory,
// with the page as it was.
int SizeBitmap(BitmapHandle& page, int width, int height, int flags, const ProgressFn& progress = {});

// Sharpens with strength `change` (-1000 to 1000): each pixel moves away from
// the mean of its 3x3 neighbourhood by change/100 of the difference;
// negative values blur (-1000 is the plain 3x3 mean). 0 changes nothing.
int SharpenBitmap(BitmapHandle& page, int change, const ProgressFn& progress = {});

// Converts to grey at `bits` per pixel (only 8): palette and colour pages by
// luminance (qGray); bilevel and grey pages stay as they are.
int GrayScaleBitmap(BitmapHandle& page, int bits);

// Changes the bits per pixel: 8 (palette from the page's colours, see
// colour_reduce.h; bilevel pages stay packed), 24 (RGB888) or 1 (threshold
// at grey level 128). Other values answer kBitsPerPixelError.
int ColorResBitmap(BitmapHandle& page, int bits);

// True for bilevel and grey pages and for palette or colour pages whose
// colours are all grey.
bool IsGrayScaleBitmap(const BitmapHandle& page);

// The number of distinct colours the pixels use; -1 without a page.
int BitmapColorCount(const BitmapHandle& page);

// A picture of part of a page for the screen: destination pixel (i, j)
// shows the average of the source pixels from
//   x = floor(origin.x + i * step.x) up to floor(origin.x + (i + 1) * step.x)
// (at least one pixel, clamped to the page), and likewise for y. Shrinking
// therefore averages (a thin line turns grey instead of vanishing) and
// enlarging repeats pixels. Only the pixels asked for are read, so a large
// page is never converted whole. Grey pages give Format_Grayscale8, colour
// pages Format_RGB32; a null image when `size` is empty or memory runs out.
QImage ScaleForDisplay(const QImage& src, QPointF origin, QSizeF step, QSize size);

// The grey level (0 to 255) of a pixel, as every operation reads it.
int GreyAt(const QImage& image, int x, int y);

} // namespace platform::imaging
