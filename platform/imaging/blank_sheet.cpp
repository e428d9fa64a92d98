/*
 * Creates a set of empty drawing pages on disk through libtiff. WriteBlankSheets makes the folder,
 * walks the size table and turns inches into pixels, then hands each page to WriteBlankTiff, which
 * sets the tags, writes the rows and closes the file before it reports the result.
 */
#include "platform/imaging/blank_sheet.h"

#include <QDir>
#include <QFile>

#include <tiffio.h>

#include <vector>

namespace platform::imaging {

const BlankSheet* BlankSheets(int& Count)
{
    // Static storage keeps the returned pointer valid after the call; the count set below must
    // match the entries here.
    static const BlankSheet kSheets[] = {{"blank_b.tif", 17, 11},
                                         {"blank_c.tif", 22, 17},
                                         {"blank_d.tif", 34, 22},
                                         {"blank_e.tif", 44, 34},
                                         {"blank_f.tif", 40, 28}};
    Count = 5;
    return kSheets;
}

bool WriteBlankTiff(const QString& Path, int Width, int Height, int Dpi)
{
    if (Width <= 0 || Height <= 0 || Dpi <= 0)
        return false;
    TIFF* tif = TIFFOpen(QFile::encodeName(Path).constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(Width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(Height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(Height));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(Dpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(Dpi));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Minimum-is-white: zero bits are white.
    std::vector<unsigned char> row(static_cast<size_t>((Width + 7) / 8), 0);
    bool ok = true;
    // The same zeroed row serves every line; a 17 inch sheet is 3400 pixels wide, so the row is
    // 425 bytes long.
    for (int y = 0; y < Height && ok; ++y)
        ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) >= 0;
    TIFFClose(tif);
    // A page that failed part way is deleted, once its handle is closed.
    if (!ok)
        QFile::remove(Path);
    return ok;
}

bool WriteBlankSheets(const QString& Folder)
{
    if (!QDir().mkpath(Folder))
        return false;
    int n = 0;
    const BlankSheet* sheets = BlankSheets(n);
    // The first failure ends the loop; sheets written before it stay in the folder.
    for (int i = 0; i < n; ++i)
        if (!WriteBlankTiff(QDir(Folder).filePath(QString::fromLatin1(sheets[i].FileName)),
                            sheets[i].WidthInches * kBlankSheetDpi, sheets[i].HeightInches * kBlankSheetDpi,
                            kBlankSheetDpi))
            return false;
    return true;
}

} // namespace platform::imaging
