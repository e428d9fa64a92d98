#pragma once
// Reading raster files into pages.
//
// Kinds of file and how they are read:
//   TIFF (multi-page)   libtiff, strip by strip (or row by row) straight into
//                       the final store; 1-bit pages stay packed; orientation
//                       tags are applied so every page is top-left
//   CALS type 1         its G4 data is handed to libtiff
//   PNG, JPEG, BMP, GIF and what Qt's image plugins read
//                       Qt's readers, after the size has been checked
//   PDF                 not read here: kPdfEngineMissing (callers render PDF
//                       pages elsewhere and hand the image to StoreFromImage)
//   CMP, CGM, DRW, EPS/PS, WMF
//                       refused, each with its own code (no library here;
//                       PostScript is a program and is never interpreted)
// A file is recognised by its first bytes, else by its extension; a file no
// reader accepts gives kFileFormatError.
//
// Files are untrusted: a page's dimensions are read before anything is
// allocated, and a page whose store would exceed MaxStoreBytes() is refused
// with kNoMemory; an inconsistent header gives kFileFormatError, unreadable
// pixel data kFileReadError; a directory loop ends the page list. A failed
// load leaves the target page as it was.
//
// Resolutions are in dots per inch; a file that states none reads as 96.
//
// Example:
//   FileInfo info;
//   if (ReadFileInfo("/scans/a.tif", 1, info) == kSuccess) // info.TotalPages == 3
//       LoadPage("/scans/a.tif", 2, page, &info);             // the second page
#include "platform/imaging/imaging_types.h"

#include <QByteArray>

namespace platform::imaging {

enum class FileKind { Missing, Unknown, Tiff, Cals, QtImage, Pdf, Cmp, Cgm, Drw, Eps, Wmf };

// The kind of a file from its first bytes (`head`, at least the first 2048
// when the file is that long), else from the extension of `path`.
FileKind DetectFileKind(const QString& path, const QByteArray& head);
// Reads the first bytes of the file and detects its kind; Missing when the
// file cannot be opened or is no regular file (a directory, FIFO or device).
FileKind DetectFileKind(const QString& path);

// The code a refused or unreadable kind answers (kSuccess for kinds that
// are read).
int RefusalCode(FileKind kind);

// The limit of one page's pixel store, process-wide; kDefaultMaxStoreBytes
// until set.
qint64 MaxStoreBytes();
void SetMaxStoreBytes(qint64 bytes);

// Fills `info` for page `page` (1-based; 0 reads as 1) of the file,
// including the total page count. `info` is cleared first.
int ReadFileInfo(const QString& path, int page, FileInfo& info);

// Loads page `page` (1-based; 0 reads as 1) into `out` (8 bits per pixel
// reported, see imaging_types.h). `info`, when given, is filled as
// ReadFileInfo does.
int LoadPage(const QString& path, int page, BitmapHandle& out, FileInfo* info = nullptr);

// How many pages LoadPage has decoded successfully in this process (callers
// and tests see whether a page came from a file or from memory).
long long PagesDecoded();

} // namespace platform::imaging
