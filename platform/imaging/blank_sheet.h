#pragma once
// Blank drawing sheets: white 1-bit TIFF pages (CCITT G4) of the standard
// sheet sizes B to F, landscape, at 200 dpi. A drawing whose file is missing
// can be shown on the sheet of its size ("blank_b.tif" to "blank_f.tif").
//
// Example: WriteBlankSheets("/opt/planquill/help") writes the five files.
#include <QString>

namespace platform::imaging {

struct BlankSheet {
    const char* FileName; // "blank_b.tif"
    int WidthInches;      // landscape: the longer side
    int HeightInches;
};

// B 17 x 11, C 22 x 17, D 34 x 22, E 44 x 34, F 40 x 28 inches.
const BlankSheet* BlankSheets(int& Count);
constexpr int kBlankSheetDpi = 200;

// Writes one white page of Width x Height pixels at Dpi; false when the file
// cannot be written.
bool WriteBlankTiff(const QString& Path, int Width, int Height, int Dpi);
// Writes the five sheets into Folder (created when missing); false when one
// of them cannot be written.
bool WriteBlankSheets(const QString& Folder);

} // namespace platform::imaging
