#pragma once
// Writing a page to a file.
//
// Only PNG (FormatPng, 75) is written. `bits` chooses the depth of the file:
// 1 (bilevel), 8 (grey or palette, as the page is), 24 (RGB) or 0 (as the
// page is stored). The file is replaced atomically (platform::AtomicWriteFile):
// a save that fails for any reason leaves an existing file as it was.
//   kInvalidFormat       any other format code; nothing is written
//   kBitsPerPixelError   any other depth; nothing is written
//   kNoBitmap            no page
//   kFileCreateError     the file could not be written
// `quality` is accepted for the callers' sake; PNG is lossless.
//
// Example: SaveBitmapFile("/tmp/preview.png", page, FormatPng, 8, 0)
#include "platform/imaging/imaging_types.h"

namespace platform::imaging {

int SaveBitmapFile(const QString& path, const BitmapHandle& page, int format, int bits, int quality);

} // namespace platform::imaging
