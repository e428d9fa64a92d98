#pragma once
// The colour arithmetic and tables of the "Select Color" dialog (the dialog's
// widgets are in colour_dialog.h): colour
// names, the 40 standard colours and their grid, the user's additional
// colours with their text and settings forms, the hue-saturation-value
// conversions with the disc and grey-ramp images, and the list of named
// colours close to a colour.
//
// Colours are BGR integers ($00BBGGRR, red in the low byte). The HSV
// conversions use whole numbers: H in degrees 0..360, S and V 0..255, with
// the integer steps given below, so a colour picked from the disc is the
// same everywhere it is computed.
#include "foundation/qmr_base_const.h"
#include "platform/core/stringlist.h"
#include "platform/core/graphic_records.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------
// Colour names
// ---------------------------------------------------------------------------

// The name of the first named colour (StandardColorNames) with that colour,
// else "RGB: " red ", " green ", " blue in decimal.
QString ColorToColorName(TColor Color);
// The colour of the first named colour whose name equals Name ignoring case;
// clNone ($1FFFFFFF) when there is none.
TColor ColorNameToColor(const QString& Name);

// ---------------------------------------------------------------------------
// Standard and additional colours
// ---------------------------------------------------------------------------

struct TQMRColorEntry {
    QString ColorName;
    TColor Color = 0;
    bool operator==(const TQMRColorEntry&) const = default;
};
using TQMRColorArray = std::vector<TQMRColorEntry>;

// The 40 standard colours, in table order.
inline constexpr int StandardColorCount = 40;
extern const std::array<TQMRColorEntry, StandardColorCount> StandardColors;

// The standard grid: 8 columns by 5 rows; the map is stored column by
// column (map entry = column * 5 + row).
inline constexpr int StandardGridColumns = 8;
inline constexpr int StandardGridRows = 5;
struct TColorCell {
    int Column;
    int Row;
    int Entry; // index into StandardColors
};
extern const std::array<TColorCell, StandardColorCount> StandardColorMap;
// The StandardColors index shown in a cell; -1 outside the grid.
int StandardColorAtCell(int Column, int Row);
// The cell of a StandardColors index (false when out of range).
bool StandardColorCell(int Entry, int& Column, int& Row);
// The first standard colour equal to Color; -1 when none.
int FindStandardColor(TColor Color);

// The additional colours: at most 128 (adding is disabled from there on);
// their grid has 8 columns, cell number = row * 8 + column.
inline constexpr int MaxAdditionalColors = 128;
inline constexpr int AdditionalGridColumns = 8;
// The first additional colour equal to Color; -1 when none.
int FindAdditionalColor(const TQMRColorArray& Colors, TColor Color);

// One line per colour: the colour in decimal, ", ", the name. Reading takes
// the text before the first comma as the colour (0 when not a number) and
// the text after the comma (less one following blank) as the name; every
// line, an empty one too, gives an entry.
TQMRColorArray AdditionalColorsFromText(const QString& Text);
QString AdditionalColorsToText(const TQMRColorArray& Colors);

// ---------------------------------------------------------------------------
// HSV arithmetic
// ---------------------------------------------------------------------------

// Three bytes in the Windows 24-bit pixel order.
struct TRGBTriple {
    std::uint8_t rgbtBlue = 0;
    std::uint8_t rgbtGreen = 0;
    std::uint8_t rgbtRed = 0;
    bool operator==(const TRGBTriple&) const = default;
};

TRGBTriple MakeTriple(std::uint8_t R, std::uint8_t G, std::uint8_t B);
TRGBTriple ColorToTriple(TColor Color);
TColor TripleToColor(const TRGBTriple& Triple);

// H 360 counts as 0; S 0 gives grey V. Otherwise, with f = H mod 60,
// p = V - S*V div 255, q = V - S*V*f div 15300, t = V - S*V*(60 - f) div 15300
// and the sector H div 60: 0 (V,t,p), 1 (q,V,p), 2 (p,V,t), 3 (p,q,V),
// 4 (t,p,V), 5 (V,p,q), any other black. Results are kept to bytes.
TRGBTriple HsvToTriple(int H, int S, int V);
// V = max, S = MulDiv(max - min, 255, V) (0 for black), H from the first
// component equal to V (red, green, blue) with MulDiv(.., 60, delta) and
// offsets 0, 120, 240; a negative H gets + 360.
void TripleToHsv(const TRGBTriple& Triple, int& H, int& S, int& V);

// A Size x Size image filled with Background and, inside the circle of
// radius Size div 2 around (r, r), the hue and saturation of every point at
// Value: S = Round(dist * 255 / r), H = Round((atan2(dx, dy) / pi + 1) * 180)
// + 90 (less 360 above 360), atan2 taken in single precision.
QImage MakeHueSaturationDisc(int Size, int Value, TColor Background);
// A Width x Height image whose column i is grey Trunc(i * 255 / Width).
QImage MakeGreyRamp(int Width, int Height);

// Where a colour lies on the disc image of ImageWidth pixels: with
// theta = (360 - H) / 360 * 2pi, r = (ImageWidth - 17) / 2 and d = r * S / 255,
// ((ImageWidth - 1) / 2 + d cos theta, (ImageWidth - 1) / 2 + d sin theta),
// rounded halves to even.
QPoint DiscMarkerPosition(TColor Color, int ImageWidth);
// The ramp marker of a grey: Round(Grey / 255 * ImageWidth).
int RampMarkerX(int Grey, int ImageWidth);
// The disc image (on a Width x Height canvas): clWindow background, a black
// frame, the 129-pixel disc at Value copied to (8, 8), and with a marker a
// cross of half-length 4 at Marker, white when Value < 128, else black.
QImage PaintDiscImage(int Width, int Height, int Value, bool ShowMarker, QPoint Marker);
// The ramp image: clWindow background, a black frame, its left half black,
// a 128-wide ramp stretched to (8, 1)-(Width - 15, Height - 2), and with a
// marker a vertical line at MarkerX, white left of the middle, else black.
QImage PaintRampImage(int Width, int Height, bool ShowMarker, int MarkerX);

// ---------------------------------------------------------------------------
// Close colours
// ---------------------------------------------------------------------------

// The named colours (indexes into StandardColorNames) whose distance
// |dR| + |dG| + |dB| to Color is below 64: the six nearest at most, nearest
// first, equal distances in table order.
std::vector<int> FindCloseColors(TColor Color);

// ---------------------------------------------------------------------------
// The dialog's selection rules, apart from its widgets
// ---------------------------------------------------------------------------

// What the "Select Color" dialog does when a colour is picked, a grid cell
// is clicked or the additional colours are edited. The form shows the
// state: the selected colour and name, the current cells of both grids and
// whether "Add to Additional" and "Show Close Colors" are enabled. Messages
// go through OnMessage (caption "Select Color", OK).
class TColorSelection : public TObject {
public:
    TQMRColorArray& AdditionalColors() { return fAdditionalColors; }
    const TQMRColorArray& AdditionalColors() const { return fAdditionalColors; }
    QString AdditionalColorsText() const { return AdditionalColorsToText(fAdditionalColors); }
    void setAdditionalColorsText(const QString& Text) { fAdditionalColors = AdditionalColorsFromText(Text); }

    TColor SelectedColor() const { return fSelectedColor; }
    QString SelectedColorName() const { return fSelectedColorName; }
    bool AddEnabled() const { return fAddEnabled; }
    bool CloseEnabled() const { return fCloseEnabled; }
    // The current cells (column, row); the standard one is (-1, -1) when the
    // selection is no standard colour.
    QPoint StandardCell() const { return fStandardCell; }
    QPoint AdditionalCell() const { return fAdditionalCell; }
    void setAdditionalCell(QPoint Cell) { fAdditionalCell = Cell; }
    void setStandardCell(QPoint Cell) { fStandardCell = Cell; }
    void setAddEnabled(bool on) { fAddEnabled = on; }
    void setCloseEnabled(bool on) { fCloseEnabled = on; }

    // Shows a colour as selected (no checks).
    void ShowSelected(TColor Color, const QString& Name);
    // The selection path of the disc, ramp, slider, spin edits and close
    // colours: a standard colour or an additional one is shown with its
    // name and cell after a message and gives false; a new colour is shown
    // with ColorToColorName, enables Add (below 128 colours) and Close, and
    // gives true.
    bool SelectColor(TColor Color);
    // The spin edits' colour: red + green * 256 + blue * 65536.
    bool SelectRGB(int Red, int Green, int Blue);
    // Grid clicks: Add and Close are disabled; a cell with a colour shows it.
    void ClickStandardCell(int Column, int Row);
    void ClickAdditionalCell(int Column, int Row);
    // Appends the selected colour (nothing at 128 colours) and makes its cell
    // current; Add and Close are disabled.
    void AddToAdditional();
    // Removes the colour of the current additional cell; later ones move up.
    // When it was the last colour, cell (0, 0) becomes current.
    void DeleteAdditional();
    // The close colours of the selection; none: the message "No close colors
    // found." and an empty list.
    std::vector<int> CloseColors();

    TQMRMessageDialogEvent OnMessage;

private:
    void message(const QString& Text);

    TQMRColorArray fAdditionalColors;
    TColor fSelectedColor = 0;
    QString fSelectedColorName;
    bool fAddEnabled = false;
    bool fCloseEnabled = false;
    QPoint fStandardCell{-1, -1};
    QPoint fAdditionalCell{0, 0};
};

