/*
 * Builds small TIFF and CALS images in code, with pixel colours coming from a callback. WriteTiff
 * turns each TiffPage into tags, then strips or tiles, then a finished directory. G4Data sends one
 * bilevel page through that same writer into a scratch file and reads the compressed strip back
 * undecoded. CalsFile puts such bytes behind a text header, so a CALS fixture calls G4Data first
 * and passes the same width and height to both.
 */
#pragma once
// Small raster files written by the tests themselves (libtiff and Qt's
// writers), for the suites that link the imaging layer.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <tiffio.h>

#include <functional>
#include <vector>

namespace testsupport {

// One TIFF page. `pixel(x, y)` gives the colour of a stored pixel (in the
// order the rows are stored); bilevel pages store black for qGray < 128.
struct TiffPage {
    int width = 8;
    int height = 8;
    int bitsPerSample = 8;
    int samplesPerPixel = 1;
    int photometric = PHOTOMETRIC_MINISBLACK;
    int compression = COMPRESSION_NONE;
    int orientation = ORIENTATION_TOPLEFT;
    // Ignored when tileSize is above 0.
    int rowsPerStrip = 0;        // 0: the whole page in one strip
    // TIFF wants tile sides in multiples of 16, so 16 and 32 fit but 8 does not.
    int tileSize = 0;            // > 0: tiled with square tiles of this size
    float dpiX = 300;
    float dpiY = 300;
    // Entries past the 256th are dropped, and missing ones are stored as black.
    std::vector<QRgb> palette;   // for PHOTOMETRIC_PALETTE
    std::function<QRgb(int x, int y)> pixel = [](int, int) { return qRgb(255, 255, 255); };
};

// Failing to open the file, write a scanline or write a directory gives false, and an open handle
// is closed first. Whatever had been written by then stays on disk.
inline bool WriteTiff(const QString& path, const std::vector<TiffPage>& pages)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    for (const TiffPage& p : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(p.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(p.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, quint16(p.bitsPerSample));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, quint16(p.samplesPerPixel));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, quint16(p.photometric));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, quint16(p.compression));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, quint16(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_ORIENTATION, quint16(p.orientation));
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, p.dpiX);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, p.dpiY);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, quint16(RESUNIT_INCH));
        if (pages.size() > 1)
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, quint32(FILETYPE_PAGE));
        if (p.photometric == PHOTOMETRIC_PALETTE) {
            std::vector<quint16> r(256), g(256), b(256);
            for (size_t i = 0; i < p.palette.size() && i < 256; ++i) {
                // A TIFF colour map holds 16-bit values. Multiplying by 257 spreads 0..255 over
                // the full range: 255 becomes 65535 and 128 becomes 32896.
                r[i] = quint16(qRed(p.palette[i]) * 257);
                g[i] = quint16(qGreen(p.palette[i]) * 257);
                b[i] = quint16(qBlue(p.palette[i]) * 257);
            }
            TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        }
        const int spp = p.samplesPerPixel;
        // Fills `row` with `w` encoded pixels of page row `y`, starting at column `x0`. Positions
        // outside the page become white without calling `pixel`, so the callback sees just
        // coordinates inside the page.
        auto sampleRow = [&](int y, std::vector<uchar>& row, int x0, int w) {
            const bool bilevel = p.bitsPerSample == 1;
            // Bilevel rows pack eight pixels to a byte, rounded up: 10 pixels take 2 bytes. The
            // zero fill matters, since the loop below just sets bits.
            row.assign(bilevel ? size_t((w + 7) / 8) : size_t(w * spp), 0);
            for (int x = 0; x < w; ++x) {
                const QRgb c = (x0 + x < p.width && y < p.height) ? p.pixel(x0 + x, y) : qRgb(255, 255, 255);
                if (bilevel) {
                    const bool black = qGray(c) < 128;
                    // The photometric tag decides what a set bit means: black for MINISWHITE,
                    // white otherwise.
                    const bool one = p.photometric == PHOTOMETRIC_MINISWHITE ? black : !black;
                    // The leftmost pixel is the highest bit, so x = 10 sets 0x20 in byte 1.
                    if (one)
                        row[size_t(x / 8)] |= uchar(0x80 >> (x % 8));
                } else if (p.photometric == PHOTOMETRIC_PALETTE) {
                    row[size_t(x)] = uchar(qRed(c)); // the index travels in red
                } else if (spp == 1) {
                    row[size_t(x)] = uchar(p.photometric == PHOTOMETRIC_MINISWHITE ? 255 - qGray(c) : qGray(c));
                } else {
                    row[size_t(x * spp)] = uchar(qRed(c));
                    row[size_t(x * spp + 1)] = uchar(qGreen(c));
                    row[size_t(x * spp + 2)] = uchar(qBlue(c));
                    // Samples after the first three, such as alpha, are stored at full value.
                    for (int s = 3; s < spp; ++s)
                        row[size_t(x * spp + s)] = 255;
                }
            }
        };
        std::vector<uchar> row;
        if (p.tileSize > 0) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, quint32(p.tileSize));
            TIFFSetField(tif, TIFFTAG_TILELENGTH, quint32(p.tileSize));
            // The size is computed from the tags already set, so the tile width and length must
            // come before this call.
            const tmsize_t tileBytes = TIFFTileSize(tif);
            std::vector<uchar> tile(static_cast<size_t>(tileBytes));
            for (int ty = 0; ty < p.height; ty += p.tileSize)
                for (int tx = 0; tx < p.width; tx += p.tileSize) {
                    std::fill(tile.begin(), tile.end(), 0);
                    for (int y = 0; y < p.tileSize; ++y) {
                        // Edge tiles are written at full size. With width 20 and tiles of 16, the
                        // second tile covers columns 16 to 31, and 20 to 31 come out white.
                        sampleRow(ty + y, row, tx, p.tileSize);
                        std::copy(row.begin(), row.end(), tile.begin() + long(y) * long(row.size()));
                    }
                    TIFFWriteTile(tif, tile.data(), quint32(tx), quint32(ty), 0, 0);
                }
        } else {
            // Must be set before the first scanline, because libtiff lays out its strips from it.
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, quint32(p.rowsPerStrip > 0 ? p.rowsPerStrip : p.height));
            for (int y = 0; y < p.height; ++y) {
                sampleRow(y, row, 0, p.width);
                if (TIFFWriteScanline(tif, row.data(), quint32(y), 0) < 0) {
                    TIFFClose(tif);
                    return false;
                }
            }
        }
        // Ends this page and starts an empty directory, which is why the loop sets the full set of
        // tags again for the next page.
        if (!TIFFWriteDirectory(tif)) {
            TIFFClose(tif);
            return false;
        }
    }
    TIFFClose(tif);
    return true;
}

// The raw G4 data of a one-strip bilevel page (what a CALS file carries).
inline QByteArray G4Data(const QString& scratchTiff, int w, int h, const std::function<QRgb(int, int)>& pixel)
{
    TiffPage page;
    page.width = w;
    page.height = h;
    page.bitsPerSample = 1;
    page.photometric = PHOTOMETRIC_MINISWHITE;
    page.compression = COMPRESSION_CCITTFAX4;
    page.pixel = pixel;
    // The scratch file is overwritten and left in place afterwards.
    if (!WriteTiff(scratchTiff, {page}))
        return {};
    TIFF* tif = TIFFOpen(QFile::encodeName(scratchTiff).constData(), "r");
    if (!tif)
        return {};
    // Strip 0 holds the whole page because rowsPerStrip keeps its default of 0. The raw size
    // counts compressed bytes.
    QByteArray data(qsizetype(TIFFRawStripSize(tif, 0)), '\0');
    const tmsize_t n = TIFFReadRawStrip(tif, 0, data.data(), data.size());
    TIFFClose(tif);
    // A failed read returns a negative count, which turns into an empty result.
    data.truncate(n > 0 ? qsizetype(n) : 0);
    return data;
}

// A CALS type 1 file: a 2048-byte header of 128-byte records, then G4 data.
inline QByteArray CalsFile(int w, int h, int dpi, const QByteArray& g4, const QByteArray& orient = "000,270")
{
    QByteArray header;
    // The `true` cuts longer text, so a record is exactly 128 bytes whatever it is given.
    auto record = [&](const QByteArray& text) { header += text.leftJustified(128, ' ', true); };
    record("srcdocid: NONE");
    record("dstdocid: NONE");
    record("txtfilid: NONE");
    record("figid: NONE");
    record("srcgph: NONE");
    record("docls: NONE");
    record("rtype: 1");
    record("rorient: " + orient);
    // Both counts are padded to six digits: 1700 by 2200 gives "001700,002200".
    record("rpelcnt: " + QByteArray::number(w).rightJustified(6, '0') + "," +
           QByteArray::number(h).rightJustified(6, '0'));
    record("rdensty: " + QByteArray::number(dpi).rightJustified(4, '0'));
    record("notes: NONE");
    // The 11 records above take 1408 bytes, so five blank ones bring the header to 2048.
    while (header.size() < 2048)
        header += QByteArray(128, ' ');
    return header + g4;
}

} // namespace testsupport
