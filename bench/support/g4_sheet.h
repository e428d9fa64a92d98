#pragma once
// A bilevel G4 TIFF sheet written once into the temporary folder, for the
// benches that load large raster drawings.
#include <QDir>
#include <QFile>
#include <QString>

#include <tiffio.h>

#include <algorithm>
#include <vector>

namespace benchsupport {

// A bilevel G4 sheet with a border and a 200-pixel grid.
inline QString G4File(const QString& name, int w, int h)
{
    const QString p = QDir::temp().filePath(name);
    if (QFile::exists(p))
        return p;
    TIFF* tif = TIFFOpen(QFile::encodeName(p).constData(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, quint16(1));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, quint16(1));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, quint16(PHOTOMETRIC_MINISWHITE));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, quint16(COMPRESSION_CCITTFAX4));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, quint32(h));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, quint16(RESUNIT_INCH));
    std::vector<uchar> row(size_t((w + 7) / 8));
    for (int y = 0; y < h; ++y) {
        std::fill(row.begin(), row.end(), 0);
        const bool full = y < 8 || y >= h - 8 || y % 200 < 2;
        for (int x = 0; x < w; ++x)
            if (full || x < 8 || x >= w - 8 || x % 200 < 2)
                row[size_t(x / 8)] |= uchar(0x80 >> (x % 8));
        TIFFWriteScanline(tif, row.data(), quint32(y), 0);
    }
    TIFFClose(tif);
    return p;
}

} // namespace benchsupport
