#pragma once
// TIFF pages through libtiff, for raster_file.cpp: a file on disk or TIFF
// bytes in memory (the CALS reader wraps its G4 data in a one-page TIFF).
// See raster_file.h for what is refused and with which code.
#include "platform/imaging/imaging_types.h"

#include <QByteArray>

#include <memory>

namespace platform::imaging {

class TiffFile {
public:
    ~TiffFile();
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    // nullptr and a code in `code` when the data is no readable TIFF.
    static std::unique_ptr<TiffFile> OpenPath(const QString& path, int& code);
    static std::unique_ptr<TiffFile> OpenMemory(QByteArray bytes, int& code);

    // The number of pages; a directory that loops back ends the list.
    int PageCount();
    // Fills the members of `info` that the page itself states.
    int PageInfo(int page, FileInfo& info);
    // Decodes page `page` (1-based) into `out`, top-left.
    int LoadPage(int page, BitmapHandle& out, FileInfo& info);

private:
    struct Impl;
    explicit TiffFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// A one-page TIFF (little-endian, one strip) that holds CCITT G4 data of
// the given size, orientation and resolution. Empty when the data is too
// large for a classic TIFF.
QByteArray WrapG4InTiff(const QByteArray& g4, quint32 width, quint32 height, int orientation, int dpi);

} // namespace platform::imaging
