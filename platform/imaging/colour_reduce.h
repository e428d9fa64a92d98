#pragma once
// Reduction of colour pixels to an 8-bit page.
//
// A page whose pixels are all grey becomes 8-bit grey. Any other page gets an
// 8-bit palette built from its own colours: the exact colours when there are
// at most 256, else 256 colours found by splitting the page's colour space
// (5 bits per channel) at the count median of its widest box, so that rare
// but distant colours (thin coloured lines on a white sheet) keep a palette
// entry of their own. Pixels are mapped to their entry without error
// diffusion, so a line never breaks up into dots.
//
// The builder is fed the rows twice: once to collect the colours (`AddRow`),
// then, after `Finish`, to map them (`MapRow`), so a caller can decode a page
// strip by strip both times and never hold its colour pixels whole.
#include "platform/imaging/imaging_types.h"

#include <QList>
#include <QRgb>

#include <array>
#include <memory>
#include <vector>

namespace platform::imaging {

class PaletteBuilder {
public:
    PaletteBuilder();
    ~PaletteBuilder();
    PaletteBuilder(const PaletteBuilder&) = delete;
    PaletteBuilder& operator=(const PaletteBuilder&) = delete;

    // First pass: the colours of one row (alpha is ignored).
    void AddRow(const QRgb* row, int count);
    // Ends the first pass and builds the palette.
    void Finish();

    // After Finish: true when every pixel was grey (the page becomes
    // Format_Grayscale8 and MapRow writes grey levels).
    bool IsGrey() const { return fGrey; }
    // After Finish: the palette of an Indexed8 page (empty for a grey page).
    const QList<QRgb>& Palette() const { return fPalette; }
    // After Finish: writes the grey level or the palette index of each pixel.
    void MapRow(const QRgb* row, int count, uchar* out);
    // The palette index nearest to any colour (after Finish, colour pages).
    uchar IndexOf(QRgb colour);

private:
    static int Bin(QRgb c) { return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3); }
    void BuildMedianCut();

    bool fGrey = true;
    bool fExact = true;               // the exact colour set still fits 256 entries
    std::vector<QRgb> fExactColours;  // sorted, while fExact
    std::vector<quint64> fCount;      // per 15-bit bin
    std::vector<std::array<quint64, 3>> fSum;
    std::vector<qint16> fLut;         // bin -> palette index, -1 unknown
    QList<QRgb> fPalette;
};

// Turns any decoded image into a page store: 1-bit images with two grey
// entries become a packed bilevel page, grey images 8-bit grey, 8-bit palette
// images keep their palette (or become grey when it is all grey), anything
// else is reduced by PaletteBuilder. Transparent pixels show as they would on
// white paper. `BitsPerPixel` is set to 8 and the
// resolution is taken from the image. kNoMemory when a store cannot be
// allocated; `out` is changed only on success.
int StoreFromImage(const QImage& image, BitmapHandle& out);

// True when the colour table holds only greys.
bool IsGreyTable(const QList<QRgb>& table);

} // namespace platform::imaging
