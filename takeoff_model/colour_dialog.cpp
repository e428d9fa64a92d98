/*
 * Lets a user pick a colour from a fixed grid, a list of additional colours, a hue and saturation
 * disc, a grey ramp or spin boxes. TColorSelection holds the selection and decides whether a
 * colour is already known; Tdlg_SelectColor turns input into calls on it and redraws from its
 * state. Free functions convert colours to and from names, text and HSV and paint the images.
 * TSelectColorDlg hands its fields to a dialog and takes them back on OK, and TQMRAdvColorLookup
 * is a line edit that can open it.
 */
#include "takeoff_model/colour_dialog.h"

#include "foundation/qmr_saver.h"
#include "foundation/standard_tables.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

// ---------------------------------------------------------------------------
// Colour names
// ---------------------------------------------------------------------------

QString ColorToColorName(TColor Color)
{
    // An exact match in the names table wins; any other colour is described by its channels. Red
    // is the low byte of a TColor, so 0x010203, if it is not in the table, becomes "RGB: 3, 2, 1".
    for (const TStandardColorName& entry : StandardColorNames)
        if (entry.Color == Color)
            return entry.Name;
    return QStringLiteral("RGB: %1, %2, %3")
        .arg(platform::GetRValue(Color))
        .arg(platform::GetGValue(Color))
        .arg(platform::GetBValue(Color));
}

// Ignores case. The "RGB: ..." text that ColorToColorName makes is not parsed, so it gives clNone,
// which textChange takes as "keep the colour".
TColor ColorNameToColor(const QString& Name)
{
    for (const TStandardColorName& entry : StandardColorNames)
        if (entry.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return entry.Color;
    return platform::clNone;
}

// ---------------------------------------------------------------------------
// Standard and additional colours
// ---------------------------------------------------------------------------

const std::array<TQMRColorEntry, StandardColorCount> StandardColors = {{
    {QStringLiteral("Aqua"), 0xFFFF00},
    {QStringLiteral("Black"), 0x000000},
    {QStringLiteral("Auqamarine"), 0xD4FF7F},
    {QStringLiteral("Blue"), 0xFF0000},
    {QStringLiteral("Brown"), 0x2A2AA5},
    {QStringLiteral("Chocolate"), 0x1E69D2},
    {QStringLiteral("Cornflower Blue"), 0xED9564},
    {QStringLiteral("Crimson"), 0x3C14DC},
    {QStringLiteral("Dark Gray"), 0x606060},
    {QStringLiteral("Dark Green"), 0x006400},
    {QStringLiteral("Dark Olive Green"), 0x2F6B55},
    {QStringLiteral("Dark Orange"), 0x008CFF},
    {QStringLiteral("Dark Goldenrod"), 0x0B86B8},
    {QStringLiteral("Deep Pink"), 0x9314FF},
    {QStringLiteral("Forest Green"), 0x228B22},
    {QStringLiteral("Fuschia"), 0xFF00FF},
    {QStringLiteral("Gold"), 0x00D7FF},
    {QStringLiteral("Goldenrod"), 0x20A5DA},
    {QStringLiteral("Gray"), 0x808080},
    {QStringLiteral("Green Yellow"), 0x2FFFAD},
    {QStringLiteral("Green"), 0x008000},
    {QStringLiteral("Indigo"), 0x82004B},
    {QStringLiteral("Khaki"), 0x8CE6F0},
    {QStringLiteral("Lime"), 0x00FF00},
    {QStringLiteral("Maroon"), 0x000080},
    {QStringLiteral("Money Green"), 0xC0DCC0},
    {QStringLiteral("Navy"), 0x800000},
    {QStringLiteral("Olive"), 0x008080},
    {QStringLiteral("Pink"), 0xCBC0FF},
    {QStringLiteral("Plum"), 0xDDA0DD},
    {QStringLiteral("Purple"), 0x800080},
    {QStringLiteral("Red"), 0x0000FF},
    {QStringLiteral("Salmon"), 0x7280FA},
    {QStringLiteral("Sandy Brown"), 0x60A4F4},
    {QStringLiteral("Silver"), 0xC0C0C0},
    {QStringLiteral("Sky Blue"), 0xF0CAA6},
    {QStringLiteral("Steel Blue"), 0xB48246},
    {QStringLiteral("Teal"), 0x808000},
    {QStringLiteral("White"), 0xFFFFFF},
    {QStringLiteral("Yellow"), 0x00FFFF},
}};

namespace {

// The grid by rows, as the user sees it.
constexpr int kGridRows[StandardGridRows][StandardGridColumns] = {
    {1, 10, 0, 26, 11, 24, 30, 4},   {8, 9, 2, 3, 33, 7, 21, 5},    {18, 14, 37, 36, 16, 31, 29, 12},
    {34, 20, 19, 6, 39, 32, 15, 17}, {38, 25, 23, 35, 22, 28, 13, 27},
};

// Turns the rows of kGridRows into a table stored column by column: a cell is at column *
// StandardGridRows + row. With five rows, column 1, row 0 lands at index 5 and holds entry 10,
// Dark Olive Green. StandardColorAtCell relies on this order.
std::array<TColorCell, StandardColorCount> makeMap()
{
    std::array<TColorCell, StandardColorCount> map{};
    for (int c = 0; c < StandardGridColumns; ++c)
        for (int r = 0; r < StandardGridRows; ++r)
            map[c * StandardGridRows + r] = {c, r, kGridRows[r][c]};
    return map;
}

} // namespace

const std::array<TColorCell, StandardColorCount> StandardColorMap = makeMap();

int StandardColorAtCell(int Column, int Row)
{
    // Both coordinates need their own check: column 0, row 5 would give index 5, which is a valid
    // index but belongs to column 1, row 0.
    if (Column < 0 || Column >= StandardGridColumns || Row < 0 || Row >= StandardGridRows)
        return -1;
    return StandardColorMap[Column * StandardGridRows + Row].Entry;
}

// Searches the map backwards, from entry to cell. kGridRows names each entry from 0 to 39 once, so
// the first hit is the sole one. On failure Column and Row keep the caller's values.
bool StandardColorCell(int Entry, int& Column, int& Row)
{
    for (const TColorCell& cell : StandardColorMap)
        if (cell.Entry == Entry) {
            Column = cell.Column;
            Row = cell.Row;
            return true;
        }
    return false;
}

// The result is an index into StandardColors. It must not be mixed up with an index into
// StandardColorNames, the separate table behind ColorToColorName and FindCloseColors.
int FindStandardColor(TColor Color)
{
    for (int i = 0; i < StandardColorCount; ++i)
        if (StandardColors[i].Color == Color)
            return i;
    return -1;
}

// If a colour is listed twice under different names, the first one is found.
int FindAdditionalColor(const TQMRColorArray& Colors, TColor Color)
{
    for (size_t i = 0; i < Colors.size(); ++i)
        if (Colors[i].Color == Color)
            return static_cast<int>(i);
    return -1;
}

// Reads one entry per line: "255, Red" gives colour 255, which is pure red, and the name "Red".
// The split is at the first comma, so a name may contain commas. A number that cannot be read
// becomes 0, black, and a line without a comma gets an empty name.
TQMRColorArray AdditionalColorsFromText(const QString& Text)
{
    const platform::StringList lines(Text);
    TQMRColorArray colors;
    colors.reserve(lines.Count());
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines.Strings(i);
        const qsizetype comma = line.indexOf(u',');
        TQMRColorEntry entry;
        entry.Color = platform::StrToIntDef(comma < 0 ? line : line.left(comma), 0);
        if (comma >= 0) {
            QString name = line.mid(comma + 1);
            // Drops the one space that AdditionalColorsToText writes after the comma; further
            // spaces belong to the name.
            if (name.startsWith(u' '))
                name.remove(0, 1);
            entry.ColorName = name;
        }
        colors.push_back(entry);
    }
    return colors;
}

QString AdditionalColorsToText(const TQMRColorArray& Colors)
{
    platform::StringList lines;
    for (const TQMRColorEntry& entry : Colors)
        lines.Add(QString::number(entry.Color) + QStringLiteral(", ") + entry.ColorName);
    return lines.Text();
}

void RestoreColorDialogSettings(TQMRSaver& Saver, bool& WasExpanded, TQMRColorArray& AdditionalColors)
{
    WasExpanded = Saver.restoreBool(QStringLiteral("Was Expanded"), true);
    // The count is clamped before reserve and the loop use it, so a negative or huge stored number
    // yields between 0 and MaxAdditionalColors entries.
    const int count = std::clamp(Saver.restoreInteger(QStringLiteral("Alternate Colors"), 0), 0, MaxAdditionalColors);
    AdditionalColors.clear();
    AdditionalColors.reserve(count);
    for (int n = 0; n < count; ++n) {
        TQMRColorEntry entry;
        // A missing entry falls back to colour 0 and an empty name, so the list still gets the
        // stored length.
        entry.Color = Saver.restoreInteger(QStringLiteral("Alternate Color ") + QString::number(n), 0);
        entry.ColorName = Saver.restoreString(QStringLiteral("Alternate Color Name ") + QString::number(n), QString());
        AdditionalColors.push_back(entry);
    }
}

void SaveColorDialogSettings(TQMRSaver& Saver, const TQMRColorArray& AdditionalColors, bool ClosedWithOK)
{
    // Tdlg_SelectColor::done collapses the dialog before it closes, so the height that is stored
    // excludes the panel and this flag has to say so. Both flags are written after a cancel too.
    Saver.saveBool(QStringLiteral("Was Expanded"), false);
    Saver.saveBool(QStringLiteral("Height Adjusted"), false);
    // After a cancel the additional colours already stored stay as they were.
    if (!ClosedWithOK)
        return;
    // Restoring reads no further than this count, so numbered entries left over from a longer list
    // are ignored.
    Saver.saveInteger(QStringLiteral("Alternate Colors"), static_cast<int>(AdditionalColors.size()));
    for (size_t n = 0; n < AdditionalColors.size(); ++n) {
        Saver.saveInteger(QStringLiteral("Alternate Color ") + QString::number(n), AdditionalColors[n].Color);
        Saver.saveString(QStringLiteral("Alternate Color Name ") + QString::number(n), AdditionalColors[n].ColorName);
    }
}

// ---------------------------------------------------------------------------
// HSV arithmetic
// ---------------------------------------------------------------------------

TRGBTriple MakeTriple(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    TRGBTriple t;
    t.rgbtRed = R;
    t.rgbtGreen = G;
    t.rgbtBlue = B;
    return t;
}

TRGBTriple ColorToTriple(TColor Color)
{
    return MakeTriple(static_cast<std::uint8_t>(platform::GetRValue(Color)),
                      static_cast<std::uint8_t>(platform::GetGValue(Color)),
                      static_cast<std::uint8_t>(platform::GetBValue(Color)));
}

TColor TripleToColor(const TRGBTriple& Triple)
{
    return platform::MakeColor(Triple.rgbtRed, Triple.rgbtGreen, Triple.rgbtBlue);
}

// Whole-number HSV to RGB, with H in degrees and S and V from 0 to 255. The divisor 15300 is 255 *
// 60, full saturation times one sector of the circle. For H 30, S 255, V 255: f is 30, p is 0, t
// is 255 - 127 = 128, and sector 0 gives (255, 128, 0), an orange.
TRGBTriple HsvToTriple(int H, int S, int V)
{
    // 360 is the same hue as 0. Left alone it would be sector 6 and come out black, and the disc's
    // angles do reach 360.
    if (H == 360)
        H = 0;
    const auto byte = [](std::int64_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
    if (S == 0)
        return MakeTriple(byte(V), byte(V), byte(V));
    const std::int64_t h = H, s = S, v = V;
    const std::int64_t f = h % 60;
    const std::int64_t p = v - (s * v) / 255;
    const std::int64_t q = v - (s * v * f) / 15300;
    const std::int64_t t = v - (s * v * (60 - f)) / 15300;
    switch (h / 60) {
    case 0:
        return MakeTriple(byte(v), byte(t), byte(p));
    case 1:
        return MakeTriple(byte(q), byte(v), byte(p));
    case 2:
        return MakeTriple(byte(p), byte(v), byte(t));
    case 3:
        return MakeTriple(byte(p), byte(q), byte(v));
    case 4:
        return MakeTriple(byte(t), byte(p), byte(v));
    case 5:
        return MakeTriple(byte(v), byte(p), byte(q));
    default:
        return MakeTriple(0, 0, 0);
    }
}

// The inverse of HsvToTriple. V is the largest channel, S the spread of the channels scaled to
// 255, and H starts from the largest channel: red 0, green 120, blue 240. (255, 128, 0) gives V
// 255, S 255 and H 128 * 60 / 255, rounded to 30.
void TripleToHsv(const TRGBTriple& Triple, int& H, int& S, int& V)
{
    const int r = Triple.rgbtRed, g = Triple.rgbtGreen, b = Triple.rgbtBlue;
    V = std::max({r, g, b});
    const int delta = V - std::min({r, g, b});
    S = V == 0 ? 0 : platform::MulDiv(delta, 255, V);
    // A grey has no hue, so 0 stands for it. Returning here also keeps delta, which is 0 for a
    // grey, from becoming a divisor below.
    if (S == 0) {
        H = 0;
        return;
    }
    if (r == V)
        H = platform::MulDiv(g - b, 60, delta);
    else if (g == V)
        H = platform::MulDiv(b - r, 60, delta) + 120;
    else
        H = platform::MulDiv(r - g, 60, delta) + 240;
    // Red largest with more blue than green gives a negative angle: (255, 0, 128) comes to -30 and
    // becomes 330.
    if (H < 0)
        H += 360;
}

// Colours each pixel in the circle by its angle (hue) and its distance from the centre
// (saturation), at one fixed value; pixels outside keep the background. Hue 0 points right and hue
// grows counter-clockwise on the screen. DiscMarkerPosition has to follow the same layout.
QImage MakeHueSaturationDisc(int Size, int Value, TColor Background)
{
    Size = std::max(Size, 0);
    QImage image(Size, Size, QImage::Format_RGB32);
    image.fill(platform::ColorToQColor(Background));
    const int r = Size / 2;
    for (int y = 0; y < Size; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Size; ++x) {
            const int dx = x - r;
            const int dy = y - r;
            const int d2 = dx * dx + dy * dy;
            if (d2 > r * r)
                continue;
            // Pixels beyond the radius were skipped, so s ends at 255 on the rim. A size of 1 has
            // radius 0 and must not divide by it.
            const int s = r == 0 ? 0 : static_cast<int>(platform::Round(std::sqrt(static_cast<double>(d2)) * 255.0 / r));
            // The arguments are dx, dy, not the usual dy, dx, so the angle counts from straight
            // down. A pixel to the right has pi / 2, giving 270 + 90 = 360, which is hue 0. One
            // straight up has pi, giving 450, which wraps to 90.
            const float angle = std::atan2(static_cast<float>(dx), static_cast<float>(dy));
            int h = static_cast<int>(platform::Round((static_cast<double>(angle) / std::numbers::pi + 1.0) * 180.0)) + 90;
            if (h > 360)
                h -= 360;
            const TRGBTriple t = HsvToTriple(h, s, Value);
            row[x] = qRgb(t.rgbtRed, t.rgbtGreen, t.rgbtBlue);
        }
    }
    return image;
}

QImage MakeGreyRamp(int Width, int Height)
{
    Width = std::max(Width, 0);
    Height = std::max(Height, 0);
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Width; ++x) {
            // Divides by the width, so the last column stays just short of white: with 128 columns
            // it is 127 * 255 / 128 = 253.
            const int g = static_cast<int>(static_cast<std::int64_t>(x) * 255 / Width);
            row[x] = qRgb(g, g, g);
        }
    }
    return image;
}

// Finds where the disc shows a colour, from its hue and saturation; the value plays no part. In a
// 144 pixel image the radius is 63.5 around a centre of 71.5, so fully saturated red sits at x =
// 135. The angle is 360 - h because y grows downwards.
QPoint DiscMarkerPosition(TColor Color, int ImageWidth)
{
    int h = 0, s = 0, v = 0;
    TripleToHsv(ColorToTriple(Color), h, s, v);
    const double theta = (360.0 - h) / 360.0 * 2.0 * std::numbers::pi;
    const double r = (ImageWidth - 17) / 2.0;
    const double d = r * s / 255.0;
    const double c = (ImageWidth - 1) / 2.0;
    return QPoint(static_cast<int>(platform::Round(c + d * std::cos(theta))),
                  static_cast<int>(platform::Round(c + d * std::sin(theta))));
}

// Scales the grey over the whole image width: 128 in a 144 pixel image gives 72.
int RampMarkerX(int Grey, int ImageWidth)
{
    return static_cast<int>(platform::Round(Grey / 255.0 * ImageWidth));
}

namespace {

// The window colour with a one-pixel black frame whose right and bottom
// edges are one pixel inside the image, as a framed rectangle is drawn.
QImage framedCanvas(int Width, int Height)
{
    QImage image(std::max(Width, 0), std::max(Height, 0), QImage::Format_RGB32);
    image.fill(platform::ColorToQColor(platform::clWindow));
    if (Width >= 2 && Height >= 2) {
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(0, 0, Width - 2, Height - 2);
    }
    return image;
}

} // namespace

QImage PaintDiscImage(int Width, int Height, int Value, bool ShowMarker, QPoint Marker)
{
    QImage image = framedCanvas(Width, Height);
    // Size 129 puts the disc's centre at 64. Its first 128 columns and rows are copied to (8, 8),
    // so the centre lies at (72, 72) in the image, the point DiscMouseUp measures from. Moving the
    // disc means changing both places.
    const QImage disc = MakeHueSaturationDisc(129, Value, platform::clWindow);
    QPainter p(&image);
    p.drawImage(QRect(8, 8, 128, 128), disc, QRect(0, 0, 128, 128));
    if (ShowMarker) {
        // The cross is white on a dark disc and black on a light one, so it stays visible at
        // either end of the slider.
        p.setPen(QPen(Value < 128 ? Qt::white : Qt::black, 1));
        p.drawLine(Marker.x() - 4, Marker.y(), Marker.x() + 4, Marker.y());
        p.drawLine(Marker.x(), Marker.y() - 4, Marker.x(), Marker.y() + 4);
    }
    return image;
}

QImage PaintRampImage(int Width, int Height, bool ShowMarker, int MarkerX)
{
    QImage image = framedCanvas(Width, Height);
    QPainter p(&image);
    // The black half shows to the left of the ramp, where RampMouseUp takes a click as black; the
    // right half keeps the window colour. The ramp is then drawn over the middle.
    p.fillRect(QRect(0, 0, Width / 2, Height - 1), Qt::black);
    // The ramp leaves out the top and bottom rows, so it needs a height of at least 3.
    if (Height > 2) {
        const QImage ramp = MakeGreyRamp(128, Height - 2);
        p.drawImage(QRect(QPoint(8, 1), QPoint(Width - 15 - 1, Height - 2 - 1)), ramp, QRect(0, 0, 128, Height - 2));
    }
    if (ShowMarker) {
        p.setPen(QPen(MarkerX < Width / 2 ? Qt::white : Qt::black, 1));
        p.drawLine(MarkerX, 1, MarkerX, Height - 2);
    }
    return image;
}

// ---------------------------------------------------------------------------
// Close colours
// ---------------------------------------------------------------------------

std::vector<int> FindCloseColors(TColor Color)
{
    // Gathers up to six indexes into StandardColorNames, nearest first. The distance is the sum of
    // the three channel differences and must stay below 64: from (255, 0, 0), the colour (255, 30,
    // 30) is 60 away and counts, while (255, 32, 32) is 64 away and does not. A table colour equal
    // to Color counts, at distance 0.
    constexpr size_t kMax = 6;
    const auto distance = [Color](TColor other) {
        return std::abs(platform::GetRValue(Color) - platform::GetRValue(other)) +
               std::abs(platform::GetGValue(Color) - platform::GetGValue(other)) +
               std::abs(platform::GetBValue(Color) - platform::GetBValue(other));
    };
    std::vector<std::pair<int, int>> list; // (distance, table index)
    for (int i = 0; i < StandardColorNameCount; ++i) {
        const int d = distance(StandardColorNames[i].Color);
        if (d >= 64)
            continue;
        // With six found, a colour no nearer than the last of them cannot get in; at equal
        // distance the earlier one stays.
        if (list.size() == kMax && d >= list.back().first)
            continue;
        // Inserting before the first greater distance keeps the list sorted, with equal distances
        // in table order. The back is then the farthest one, which the trimming below drops.
        auto pos = std::find_if(list.begin(), list.end(), [d](const auto& e) { return e.first > d; });
        list.insert(pos, {d, i});
        if (list.size() > kMax)
            list.pop_back();
    }
    std::vector<int> out;
    for (const auto& e : list)
        out.push_back(e.second);
    return out;
}

// ---------------------------------------------------------------------------
// TColorSelection
// ---------------------------------------------------------------------------

void TColorSelection::message(const QString& Text)
{
    QMRRaiseMessageEvent(OnMessage, QStringLiteral("Select Color"), Text, mtInformation, TMsgDlgButtons{mbOK}, 0,
                         mbOK, this);
}

// Sets the colour and its name as given, with no lookup or message; the current cells and the
// button flags stay as they are.
void TColorSelection::ShowSelected(TColor Color, const QString& Name)
{
    fSelectedColor = Color;
    fSelectedColorName = Name;
}

// Takes a colour that was mixed rather than picked from a grid. One that is already listed is
// selected under its listed name, with a message, and the result is false, so the mouse handlers
// draw no marker for it. True means a new colour, which gets a name from ColorToColorName.
bool TColorSelection::SelectColor(TColor Color)
{
    const int standard = FindStandardColor(Color);
    if (standard >= 0) {
        message(QStringLiteral("This color is in the standard color array."));
        ShowSelected(StandardColors[standard].Color, StandardColors[standard].ColorName);
        int column = -1, row = -1;
        StandardColorCell(standard, column, row);
        fStandardCell = QPoint(column, row);
        return false;
    }
    const int additional = FindAdditionalColor(fAdditionalColors, Color);
    if (additional >= 0) {
        message(QStringLiteral("This color is in the additional color array."));
        ShowSelected(fAdditionalColors[additional].Color, fAdditionalColors[additional].ColorName);
        // The additional grid is filled row by row: the remainder is the column, the quotient the
        // row.
        fAdditionalCell = QPoint(additional % AdditionalGridColumns, additional / AdditionalGridColumns);
        fStandardCell = QPoint(-1, -1);
        return false;
    }
    ShowSelected(Color, ColorToColorName(Color));
    // (-1, -1) stands for no cell in the standard grid; showSelected tests x for it.
    fStandardCell = QPoint(-1, -1);
    // A new colour can be added only while the list has room. The flag goes down again on a grid
    // click, an addition or a deletion.
    fAddEnabled = fAdditionalColors.size() < static_cast<size_t>(MaxAdditionalColors);
    fCloseEnabled = true;
    return true;
}

bool TColorSelection::SelectRGB(int Red, int Green, int Blue)
{
    return SelectColor(platform::MakeColor(Red, Green, Blue));
}

// A colour from the grid is already listed, so there is nothing to add. The flags drop before the
// cell is checked, so they are down even after a click outside the table.
void TColorSelection::ClickStandardCell(int Column, int Row)
{
    fAddEnabled = false;
    fCloseEnabled = false;
    const int entry = StandardColorAtCell(Column, Row);
    if (entry < 0)
        return;
    fStandardCell = QPoint(Column, Row);
    ShowSelected(StandardColors[entry].Color, StandardColors[entry].ColorName);
}

// An empty cell becomes the current one but leaves the selected colour alone. Row has no upper
// limit of its own; the comparison of n with the list size covers it.
void TColorSelection::ClickAdditionalCell(int Column, int Row)
{
    fAddEnabled = false;
    fCloseEnabled = false;
    if (Column < 0 || Column >= AdditionalGridColumns || Row < 0)
        return;
    fAdditionalCell = QPoint(Column, Row);
    const size_t n = static_cast<size_t>(Row) * AdditionalGridColumns + static_cast<size_t>(Column);
    if (n < fAdditionalColors.size())
        ShowSelected(fAdditionalColors[n].Color, fAdditionalColors[n].ColorName);
}

void TColorSelection::AddToAdditional()
{
    // Lowering the flag at once keeps a second click from adding the same colour again.
    fAddEnabled = false;
    fCloseEnabled = false;
    if (fAdditionalColors.size() >= static_cast<size_t>(MaxAdditionalColors))
        return;
    fAdditionalColors.push_back({fSelectedColorName, fSelectedColor});
    // The new entry is the last one, and the current cell moves to it.
    const int n = static_cast<int>(fAdditionalColors.size()) - 1;
    fAdditionalCell = QPoint(n % AdditionalGridColumns, n / AdditionalGridColumns);
}

// Removes the entry at the current cell; a cell that is unset or empty changes nothing but the Add
// flag.
void TColorSelection::DeleteAdditional()
{
    fAddEnabled = false;
    if (fAdditionalCell.x() < 0 || fAdditionalCell.y() < 0)
        return;
    const size_t n = static_cast<size_t>(fAdditionalCell.y()) * AdditionalGridColumns +
                     static_cast<size_t>(fAdditionalCell.x());
    if (n >= fAdditionalColors.size())
        return;
    fAdditionalColors.erase(fAdditionalColors.begin() + static_cast<std::ptrdiff_t>(n));
    // The cell normally stays and now shows the entry that moved up. If the last entry went,
    // nothing is left there and the cell returns to (0, 0): with three entries, deleting index 2
    // does this, deleting index 1 does not.
    if (n == fAdditionalColors.size())
        fAdditionalCell = QPoint(0, 0);
}

// Gives indexes into StandardColorNames. An empty result has already been reported to the user, so
// the caller can simply stop.
std::vector<int> TColorSelection::CloseColors()
{
    std::vector<int> list = FindCloseColors(fSelectedColor);
    if (list.empty())
        message(QStringLiteral("No close colors found."));
    return list;
}

// ---------------------------------------------------------------------------
// Widgets
// ---------------------------------------------------------------------------

namespace {

// A square of a colour with a black frame.
QImage colourBox(int Width, int Height, TColor Color)
{
    // At least one pixel each way, so that the painter has an image to draw on.
    QImage img(std::max(Width, 1), std::max(Height, 1), QImage::Format_RGB32);
    img.fill(platform::ColorToQColor(Color));
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    return img;
}

QLabel* label(const QString& text, QWidget* parent, int x, int y, int w = 100)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 16);
    return l;
}

TQMRAdvGlowButton* button(const QString& text, QWidget* parent, const QRect& r)
{
    auto* b = new TQMRAdvGlowButton(parent);
    b->setText(text);
    b->setGeometry(r);
    // Keeps Enter from pressing this button just because it has the focus.
    b->setAutoDefault(false);
    return b;
}

QSpinBox* spin(QWidget* parent, int x, int y)
{
    auto* s = new QSpinBox(parent);
    s->setRange(0, 255);
    s->setGeometry(x, y, 64, 22);
    return s;
}

} // namespace

TColorGrid::TColorGrid(int Columns, int Rows, QWidget* parent) : QWidget(parent), fColumns(Columns), fRows(Rows)
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(fColumns * CellSize, fRows * CellSize);
}

void TColorGrid::setRowCount(int Rows)
{
    // Even an empty list keeps one row. The fixed size follows the row count, which is what gives
    // the surrounding scroll area its range.
    fRows = std::max(Rows, 1);
    setFixedSize(fColumns * CellSize, fRows * CellSize);
    update();
}

void TColorGrid::setCurrentCell(QPoint Cell)
{
    fCurrent = Cell;
    update();
}

// Draws each cell's background, then its colour box, then the dotted frame if it is the current
// one. CellColor returns false for a cell without a colour. A current cell outside the grid, such
// as (-1, -1), matches nothing and leaves no frame.
void TColorGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int r = 0; r < fRows; ++r)
        for (int c = 0; c < fColumns; ++c) {
            const QRect cell(c * CellSize, r * CellSize, CellSize, CellSize);
            p.fillRect(cell, palette().color(QPalette::Base));
            TColor color = 0;
            if (CellColor && CellColor(c, r, color)) {
                const QRect inner = cell.adjusted(3, 3, -3, -3);
                p.fillRect(inner, platform::ColorToQColor(color));
                p.setPen(QPen(Qt::black, 1));
                // drawRect with a one-pixel pen reaches one pixel past the rectangle to the right
                // and below, hence the smaller rectangle.
                p.drawRect(inner.adjusted(0, 0, -1, -1));
            }
            if (QPoint(c, r) == fCurrent) {
                p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
                p.drawRect(cell.adjusted(1, 1, -2, -2));
            }
        }
}

void TColorGrid::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const int c = pos.x() / CellSize;
    const int r = pos.y() / CellSize;
    // Integer division rounds towards zero, so a point just left of or above the grid would pass
    // as column or row 0. The signs are therefore tested on the position itself.
    if (pos.x() < 0 || pos.y() < 0 || c >= fColumns || r >= fRows)
        return;
    // The marker moves before the callback runs, so the callback already finds the new
    // CurrentCell.
    setCurrentCell(QPoint(c, r));
    if (OnCellClick)
        OnCellClick(c, r);
}

TColorImage::TColorImage(QWidget* parent) : QLabel(parent)
{
    // With the picture in the top left corner, a mouse position is also the pixel position in the
    // image. DiscMouseUp and RampMouseUp rely on this to read the clicked colour.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TColorImage::setImage(const QImage& Image)
{
    // The QImage is kept next to the pixmap so that pixels can be read back as they were painted.
    fImage = Image;
    setPixmap(QPixmap::fromImage(Image));
}

void TColorImage::mousePressEvent(QMouseEvent* e)
{
    if (OnMouseDown)
        OnMouseDown(e->button(), e->position().toPoint());
}

void TColorImage::mouseReleaseEvent(QMouseEvent* e)
{
    if (OnMouseUp)
        OnMouseUp(e->button(), e->position().toPoint());
}

// ---------------------------------------------------------------------------
// Tfrm_CloseColors
// ---------------------------------------------------------------------------

Tfrm_CloseColors::Tfrm_CloseColors(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("frm_CloseColors"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setBorderStyle(bsSizeable);
    setMinimumSize(261, 255);
    setMaximumSize(400, 300);
    PosSaver->setDefaultWidth(261);
    PosSaver->setDefaultHeight(281);
    SetINISection(QStringLiteral("Alternate Color Dialog"));

    rgColors = new QGroupBox(QStringLiteral("Alternate Colors"), pnlDlgMain);
    rgColors->setObjectName(QStringLiteral("rgColors"));
    // Creating the layout with rgColors as its parent installs it there; AddColor gets it back
    // through layout().
    new QGridLayout(rgColors);
    label(QStringLiteral("Selected Color:"), pnlDlgMain, 8, 8, 90);
    Label2 = label(QString(), pnlDlgMain, 100, 8, 60);
    Image1 = new TColorImage(pnlDlgMain);
    label(QStringLiteral("Alternate Color:"), pnlDlgMain, 8, 34, 90);
    Label4 = label(QString(), pnlDlgMain, 100, 34, 60);
    Image2 = new TColorImage(pnlDlgMain);
    Image1->setImage(colourBox(19, 19, fSelectedColor));
    Image2->setImage(colourBox(19, 19, platform::clWhite));
    resize(261, 281);
    AlignPanels();
}

void Tfrm_CloseColors::AlignPanels()
{
    TdlgAdvBasePanelNP::AlignPanels();
    // The base class may lay out its panels before the controls here exist.
    if (!rgColors)
        return;
    const int w = pnlDlgMain->width();
    // Each image sits 28 pixels from its row's right edge.
    Image1->setGeometry(w - 28 - 19, 6, 19, 19);
    Image2->setGeometry(w - 28 - 19, 32, 19, 19);
    // The label begins at 100 and stops 4 pixels short of the image: on a panel 261 wide the image
    // starts at 214 and the label is 110 wide. On a very narrow panel the width stops at 0.
    Label2->setGeometry(100, 8, std::max(0, w - 28 - 19 - 104), 16);
    Label4->setGeometry(100, 34, std::max(0, w - 28 - 19 - 104), 16);
    rgColors->setGeometry(8, 60, std::max(0, w - 16), std::max(0, pnlDlgMain->height() - 68));
}

void Tfrm_CloseColors::setSelectedColor(TColor c)
{
    fSelectedColor = c;
    Image1->setImage(colourBox(19, 19, c));
}

void Tfrm_CloseColors::setSelectedColorName(const QString& n)
{
    fSelectedColorName = n;
    Label2->setText(n);
}

// Places the buttons two to a row: index 3 goes to row 1, column 1. fItems and fEntries grow
// together, and the captured index is the position in both, so neither may be reordered
// afterwards.
void Tfrm_CloseColors::AddColor(TColor AColor, const QString& AColorName)
{
    auto* item = new QRadioButton(AColorName, rgColors);
    const int i = static_cast<int>(fItems.size());
    static_cast<QGridLayout*>(rgColors->layout())->addWidget(item, i / 2, i % 2);
    fItems.push_back(item);
    fEntries.push_back({AColorName, AColor});
    connect(item, &QRadioButton::toggled, this, [this, i](bool on) {
        // The signal also comes from the button that loses its check, which must not choose
        // anything.
        if (on)
            choose(i);
    });
}

void Tfrm_CloseColors::choose(int i)
{
    fAlternateColor = fEntries[static_cast<size_t>(i)].Color;
    fAlternateColorName = fEntries[static_cast<size_t>(i)].ColorName;
    Label4->setText(fAlternateColorName);
    Image2->setImage(colourBox(19, 19, fAlternateColor));
}

// Starts with the first colour added, which is the nearest one when the colours come from
// FindCloseColors. They must be added before the form is shown.
void Tfrm_CloseColors::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    if (!fItems.empty()) {
        fItems.front()->setChecked(true);
        // setChecked signals only a change, so choose is called directly to fill the label and the
        // box in either case.
        choose(0);
    }
}

// ---------------------------------------------------------------------------
// Tdlg_SelectColor
// ---------------------------------------------------------------------------

Tdlg_SelectColor::Tdlg_SelectColor(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlg_SelectColor"));
    SetDialogCaption(QStringLiteral("Select Color"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setMinimumWidth(556);
    setMaximumWidth(577);
    setMinimumHeight(316);
    PosSaver->setDefaultWidth(556);
    PosSaver->setDefaultHeight(342);

    QWidget* m = pnlDlgMain;
    label(QStringLiteral("Standard:"), m, 8, 6);
    DrawGrid1 = new TColorGrid(StandardGridColumns, StandardGridRows, m);
    DrawGrid1->setObjectName(QStringLiteral("DrawGrid1"));
    DrawGrid1->move(8, 22);
    // The grids hold no colours themselves; they ask through CellColor each time they paint. After
    // a change to the list, an update() of the grid is enough.
    DrawGrid1->CellColor = [](int c, int r, TColor& color) {
        const int e = StandardColorAtCell(c, r);
        if (e < 0)
            return false;
        color = StandardColors[e].Color;
        return true;
    };
    DrawGrid1->OnCellClick = [this](int c, int r) { StandardGridClick(c, r); };

    label(QStringLiteral("Additional:"), m, 216, 6);
    sbAdditional = new QScrollArea(m);
    sbAdditional->setFrameShape(QFrame::NoFrame);
    sbAdditional->setGeometry(216, 22, 8 * TColorGrid::CellSize + 20, 5 * TColorGrid::CellSize);
    sbAdditional->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DrawGrid2 = new TColorGrid(AdditionalGridColumns, 1);
    DrawGrid2->setObjectName(QStringLiteral("DrawGrid2"));
    sbAdditional->setWidget(DrawGrid2); // the scroll area owns the grid
    DrawGrid2->CellColor = [this](int c, int r, TColor& color) {
        const size_t n = static_cast<size_t>(r) * AdditionalGridColumns + static_cast<size_t>(c);
        if (n >= fSelection.AdditionalColors().size())
            return false;
        color = fSelection.AdditionalColors()[n].Color;
        return true;
    };
    DrawGrid2->OnCellClick = [this](int c, int r) { AdditionalGridClick(c, r); };

    label(QStringLiteral("Selected Color:"), m, 8, 150);
    imgSelected = new TColorImage(m);
    imgSelected->setObjectName(QStringLiteral("imgSelected"));
    imgSelected->setGeometry(8, 168, 113, 24);
    lblColorName = label(QString(), m, 128, 172, 200);
    lblColorName->setObjectName(QStringLiteral("lblColorName"));

    agbMore = button(QStringLiteral("More Colors"), m, QRect(8, 202, 110, 30));
    agbMore->setCheckable(true);
    connect(agbMore, &QAbstractButton::toggled, this, [this](bool on) {
        // Before the dialog is visible the button merely keeps its state, and FormShow applies it.
        if (isVisible())
            applyExpanded(on, true);
    });
    agbAddAdditional = button(QStringLiteral("Add to Additional"), m, QRect(126, 202, 120, 30));
    agbAddAdditional->setEnabled(false);
    connect(agbAddAdditional, &QAbstractButton::clicked, this, [this] { AddAdditional(); });
    agbDeleteAdditional = button(QStringLiteral("Delete Additional"), m, QRect(254, 202, 120, 30));
    connect(agbDeleteAdditional, &QAbstractButton::clicked, this, [this] { DeleteAdditional(); });

    pnlAdditional = new QWidget(m);
    pnlAdditional->setObjectName(QStringLiteral("pnlAdditional"));
    pnlAdditional->hide();
    Image1 = new TColorImage(pnlAdditional);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 144, 144);
    tbValue = new QSlider(Qt::Vertical, pnlAdditional);
    tbValue->setRange(0, 255);
    tbValue->setValue(255);
    tbValue->setGeometry(160, 8, 24, 144);
    label(QStringLiteral("V"), pnlAdditional, 188, 74, 20);
    label(QStringLiteral("1.0"), pnlAdditional, 188, 8, 30);
    label(QStringLiteral("0.0"), pnlAdditional, 188, 136, 30);
    Image3 = new TColorImage(pnlAdditional);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(8, 160, 144, 24);
    label(QStringLiteral("Red:"), pnlAdditional, 232, 14, 44);
    seRed = spin(pnlAdditional, 280, 10);
    label(QStringLiteral("Green:"), pnlAdditional, 232, 44, 44);
    seGreen = spin(pnlAdditional, 280, 40);
    label(QStringLiteral("Blue:"), pnlAdditional, 232, 74, 44);
    seBlue = spin(pnlAdditional, 280, 70);
    agbShowCloseColors = button(QStringLiteral("Show Close Colors"), pnlAdditional, QRect(232, 110, 140, 30));
    agbShowCloseColors->setEnabled(false);
    connect(agbShowCloseColors, &QAbstractButton::clicked, this, [this] { ShowCloseColors(); });
    lblHue = label(QString(), pnlAdditional, 360, 14, 80);
    lblHue->hide();
    lblSat = label(QString(), pnlAdditional, 360, 44, 80);
    lblSat->hide();
    Timer1 = new QTimer(this);
    // Each change of a spin box restarts this timer, so changes less than 5 ms apart lead to a
    // single SelectSpinColor with the final values.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { SelectSpinColor(); });

    Image1->OnMouseDown = [this](Qt::MouseButton, QPoint) { setFocus(); };
    Image3->OnMouseDown = [this](Qt::MouseButton, QPoint) { setFocus(); };
    Image1->OnMouseUp = [this](Qt::MouseButton b, QPoint p) { DiscMouseUp(b, p); };
    Image3->OnMouseUp = [this](Qt::MouseButton b, QPoint p) { RampMouseUp(b, p); };
    // Reacts to the release of the handle, not to valueChanged: showPlace moves the slider itself
    // and would otherwise select a colour again.
    connect(tbValue, &QSlider::sliderReleased, this, [this] { ValueChanged(); });
    for (QSpinBox* s : {seRed, seGreen, seBlue})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            // fInhibitRGB is set while showInSpinEdits writes the boxes, so those changes are not
            // taken for input.
            if (!fInhibitRGB)
                Timer1->start(5);
        });

    // Messages of the selection appear through this dialog's DoMessage, and the user's answer goes
    // back through r.
    fSelection.OnMessage = [this](const QString& c, const QString& t, TMsgDlgType k, TMsgDlgButtons b, int h,
                                  TMsgDlgBtn d, int& r, TObject*) { r = DoMessage(c, t, k, b, h, d); };

    // FormCreate
    fSelection.AdditionalColors().clear();
    fWasExpanded = true;
    drawDisc(false, QPoint());
    drawRamp(false, 0);
    resize(556, 342);
    AlignPanels();
}

Tdlg_SelectColor::~Tdlg_SelectColor()
{
    fSelection.AdditionalColors().clear();
}

void Tdlg_SelectColor::AlignPanels()
{
    TdlgAdvBasePanelNP::AlignPanels();
    // The panel sticks to the bottom of the main panel. The test covers layout calls made before
    // it has been created.
    if (pnlAdditional)
        pnlAdditional->setGeometry(0, pnlDlgMain->height() - AdditionalPanelHeight, pnlDlgMain->width(),
                                   AdditionalPanelHeight);
}

void Tdlg_SelectColor::setAdditionalColors(const QString& Text)
{
    fSelection.setAdditionalColorsText(Text);
    fitAdditionalRows();
}

// Rows are added until the list fits, and none are taken away here. If a row held 8 cells, 17
// colours would need 3 rows, since 16 is still below 17.
void Tdlg_SelectColor::fitAdditionalRows()
{
    const int count = static_cast<int>(fSelection.AdditionalColors().size());
    int rows = DrawGrid2->RowCount();
    while (rows * AdditionalGridColumns < count)
        ++rows;
    DrawGrid2->setRowCount(rows);
}

bool Tdlg_SelectColor::Expanded() const
{
    return agbMore->isChecked();
}

void Tdlg_SelectColor::setExpanded(bool on)
{
    // Without the blocker, setChecked would run applyExpanded through the toggled handler as well
    // as through the call below.
    const QSignalBlocker block(agbMore);
    agbMore->setChecked(on);
    if (isVisible())
        applyExpanded(on, true);
}

// Shows or hides the panel and adjusts the window by its height. fHeightIncludesPanel records
// whether the present height already counts the panel, so repeated calls with the same state do
// not grow or shrink the window twice.
void Tdlg_SelectColor::applyExpanded(bool on, bool resizeWindow)
{
    pnlAdditional->setVisible(on);
    if (resizeWindow && on != fHeightIncludesPanel) {
        const int target = height() + (on ? AdditionalPanelHeight : -AdditionalPanelHeight);
        if (on) { // grow first, then raise the limit
            resize(width(), target);
            setMinimumHeight(316 + AdditionalPanelHeight);
        } else {
            // The lower limit has to come down first; the old one would stop the window from
            // shrinking.
            setMinimumHeight(316);
            resize(width(), target);
        }
        fHeightIncludesPanel = on;
    }
    AlignPanels();
    if (on) {
        // The panel's controls may lag behind the selection, as showPlace does nothing while the
        // panel is closed.
        showInSpinEdits(fSelection.SelectedColor());
        showPlace(fSelection.SelectedColor());
    } else {
        // A mixed colour can no longer be added or compared once the panel is closed.
        fSelection.setAddEnabled(false);
        fSelection.setCloseEnabled(false);
        updateButtons();
    }
}

// Replaces the colour and keeps the name; setSelectedColorName does the reverse. Callers set both
// to keep the pair matching.
void Tdlg_SelectColor::setSelectedColor(TColor c)
{
    fSelection.ShowSelected(c, fSelection.SelectedColorName());
}

void Tdlg_SelectColor::setSelectedColorName(const QString& n)
{
    fSelection.ShowSelected(fSelection.SelectedColor(), n);
}

void Tdlg_SelectColor::updateButtons()
{
    agbAddAdditional->setEnabled(fSelection.AddEnabled());
    agbShowCloseColors->setEnabled(fSelection.CloseEnabled());
}

void Tdlg_SelectColor::showSelected()
{
    lblColorName->setText(fSelection.SelectedColorName());
    imgSelected->setImage(colourBox(113, 24, fSelection.SelectedColor()));
    // Without a standard cell the grid keeps the marker it had.
    if (fSelection.StandardCell().x() >= 0)
        DrawGrid1->setCurrentCell(fSelection.StandardCell());
    updateButtons();
}

// Shows a colour without selecting it. valueChanged is emitted during setValue, so the flag has to
// stay up across the three calls; otherwise the timer would start and select the colour as if it
// had been typed.
void Tdlg_SelectColor::showInSpinEdits(TColor c)
{
    fInhibitRGB = true;
    seRed->setValue(platform::GetRValue(c));
    seGreen->setValue(platform::GetGValue(c));
    seBlue->setValue(platform::GetBValue(c));
    fInhibitRGB = false;
}

void Tdlg_SelectColor::drawDisc(bool marker, QPoint at)
{
    Image1->setImage(PaintDiscImage(Image1->width(), Image1->height(), tbValue->value(), marker, at));
}

void Tdlg_SelectColor::drawRamp(bool marker, int x)
{
    Image3->setImage(PaintRampImage(Image3->width(), Image3->height(), marker, x));
}

// Marks a colour where it can be found: a grey on the ramp, any other on the disc. The image not
// used is redrawn without a marker, so one mark shows at a time.
void Tdlg_SelectColor::showPlace(TColor c)
{
    if (!isVisible() || !Expanded())
        return;
    const TRGBTriple t = ColorToTriple(c);
    if (t.rgbtRed == t.rgbtGreen && t.rgbtGreen == t.rgbtBlue) {
        drawDisc(false, QPoint());
        drawRamp(true, RampMarkerX(t.rgbtRed, Image3->width()));
        return;
    }
    drawRamp(false, 0);
    int h = 0, s = 0, v = 0;
    TripleToHsv(t, h, s, v);
    // The slider must be set before drawDisc, which paints the disc at the slider's value.
    tbValue->setValue(v);
    drawDisc(true, DiscMarkerPosition(c, Image1->width()));
}

void Tdlg_SelectColor::DiscMouseUp(Qt::MouseButton Button, QPoint P)
{
    if (Button != Qt::LeftButton)
        return;
    // The circle has its centre at (72, 72) and radius 64, as PaintDiscImage draws it. Releases
    // outside it are ignored.
    const int dx = P.x() - 72, dy = P.y() - 72;
    if (dx * dx + dy * dy > 64 * 64)
        return;
    // The old cross is removed before the pixel is read; otherwise a click on it would pick the
    // cross's black or white.
    drawDisc(false, QPoint());
    const QImage& img = Image1->Image();
    if (!img.valid(P))
        return;
    const TColor c = platform::QColorToColor(img.pixelColor(P));
    if (fSelection.SelectColor(c)) {
        // Only a colour that was not yet listed is marked. For a listed one the disc stays without
        // a cross.
        drawDisc(true, P);
        drawRamp(false, 0);
    }
    showSelected();
    showInSpinEdits(fSelection.SelectedColor());
}

void Tdlg_SelectColor::RampMouseUp(Qt::MouseButton Button, QPoint P)
{
    if (Button != Qt::LeftButton)
        return;
    // As on the disc, the marker line must be gone before the pixel under the mouse is read.
    drawRamp(false, 0);
    TColor c = 0;
    // The ramp begins at x = 8, and its own greys stop short of white, so the ends are set
    // outright: left of 8 is black, beyond 136 is white.
    if (P.x() < 8)
        c = platform::clBlack;
    else if (P.x() > 136)
        c = platform::clWhite;
    else if (Image3->Image().valid(P))
        c = platform::QColorToColor(Image3->Image().pixelColor(P));
    if (fSelection.SelectColor(c)) {
        drawRamp(true, P.x());
        drawDisc(false, QPoint());
    }
    showSelected();
    showInSpinEdits(fSelection.SelectedColor());
}

// Keeps hue and saturation and replaces the value: (128, 0, 0) with the slider at 255 becomes
// (255, 0, 0). A grey has saturation 0, so the slider turns it into another grey.
void Tdlg_SelectColor::ValueChanged()
{
    int h = 0, s = 0, v = 0;
    TripleToHsv(ColorToTriple(fSelection.SelectedColor()), h, s, v);
    const TRGBTriple t = HsvToTriple(h, s, tbValue->value());
    fSelection.SelectColor(TripleToColor(t));
    // SelectColor may have settled on a listed entry, so the display is refreshed from the
    // selection and not from t.
    showSelected();
    showInSpinEdits(fSelection.SelectedColor());
    showPlace(fSelection.SelectedColor());
}

// Runs when the timer fires and also directly from ShowCloseColors; stopping the timer keeps a
// pending shot from selecting the same values again.
void Tdlg_SelectColor::SelectSpinColor()
{
    Timer1->stop();
    fSelection.SelectRGB(seRed->value(), seGreen->value(), seBlue->value());
    showSelected();
    showPlace(fSelection.SelectedColor());
}

void Tdlg_SelectColor::StandardGridClick(int Column, int Row)
{
    fSelection.ClickStandardCell(Column, Row);
    showSelected();
    showInSpinEdits(fSelection.SelectedColor());
    showPlace(fSelection.SelectedColor());
}

void Tdlg_SelectColor::AdditionalGridClick(int Column, int Row)
{
    const size_t n = static_cast<size_t>(Row) * AdditionalGridColumns + static_cast<size_t>(Column);
    fSelection.ClickAdditionalCell(Column, Row);
    // A click on an empty cell leaves the selected colour alone, so just the two buttons need
    // refreshing.
    if (n < fSelection.AdditionalColors().size()) {
        showSelected();
        showInSpinEdits(fSelection.SelectedColor());
        showPlace(fSelection.SelectedColor());
    } else {
        updateButtons();
    }
}

void Tdlg_SelectColor::AddAdditional()
{
    fSelection.AddToAdditional();
    // The grid must have the new row before its current cell is moved there.
    fitAdditionalRows();
    DrawGrid2->setCurrentCell(fSelection.AdditionalCell());
    DrawGrid2->update();
    updateButtons();
    DrawGrid2->setFocus();
}

void Tdlg_SelectColor::DeleteAdditional()
{
    // The grid's marker says what to delete. The selection's own cell may differ from it, so it is
    // brought into line first.
    fSelection.setAdditionalCell(DrawGrid2->CurrentCell());
    fSelection.DeleteAdditional();
    DrawGrid2->setCurrentCell(fSelection.AdditionalCell());
    DrawGrid2->update();
    updateButtons();
}

void Tdlg_SelectColor::ShowCloseColors()
{
    const std::vector<int> close = fSelection.CloseColors();
    if (close.empty())
        return;
    // The form lives until the end of this method, so its results are read before that.
    auto form = std::make_unique<Tfrm_CloseColors>(this);
    fCloseColors = form.get();
    form->setFormFont(FormFont());
    form->setHelpFile(HelpFile());
    form->setTheme(Theme());
    form->SetINIFile(INIFile());
    form->SetINISection(QStringLiteral("Alternate Color Dialog"));
    form->SetUseINI(true);
    form->SetDialogCaption(QStringLiteral("Select Alternate Color"));
    form->setSelectedColor(fSelection.SelectedColor());
    form->setSelectedColorName(fSelection.SelectedColorName());
    // The colours go in before ShowModal, because the form's FormShow checks the first one. The
    // indexes belong to StandardColorNames.
    for (int i : close)
        form->AddColor(StandardColorNames[static_cast<size_t>(i)].Color, StandardColorNames[static_cast<size_t>(i)].Name);
    const int result = form->ShowModal();
    if (result == mrOk) {
        fSelection.ShowSelected(form->AlternateColor(), form->AlternateColorName());
        // SelectSpinColor reads its colour from the spin boxes, so the alternate colour is put
        // there first. It then passes through SelectRGB like a typed one, with the same messages
        // and button flags.
        showInSpinEdits(form->AlternateColor());
        SelectSpinColor();
    }
}

void Tdlg_SelectColor::FormShow()
{
    // A stored height includes the panel as "Was Expanded" says; without a
    // stored position the form has its designed, collapsed height.
    fHeightIncludesPanel = fPositionRestored && fWasExpanded;
    // Brings the height in line with the More Colors button. If a restored height counts the panel
    // but the button is off, the window shrinks here; in the opposite case it grows.
    applyExpanded(Expanded(), true);
    fitAdditionalRows();
    // Finds the grid cell for the colour the dialog was opened with, looking in the standard grid
    // first. This is done silently, without SelectColor, which would show a message for a listed
    // colour.
    const int standard = FindStandardColor(fSelection.SelectedColor());
    if (standard >= 0) {
        int c = 0, r = 0;
        StandardColorCell(standard, c, r);
        fSelection.setStandardCell(QPoint(c, r));
    } else {
        fSelection.setStandardCell(QPoint(-1, -1));
        const int additional = FindAdditionalColor(fSelection.AdditionalColors(), fSelection.SelectedColor());
        if (additional >= 0)
            fSelection.setAdditionalCell(
                QPoint(additional % AdditionalGridColumns, additional / AdditionalGridColumns));
        DrawGrid2->setCurrentCell(fSelection.AdditionalCell());
    }
    showSelected();
    TdlgAdvBasePanelNP::FormShow();
}

void Tdlg_SelectColor::FormActivate()
{
    // Later activations, for instance after a message box closes, do not reach the base class
    // again.
    if (fActivatedOnce)
        return;
    fActivatedOnce = true;
    TdlgAdvBasePanelNP::FormActivate();
}

void Tdlg_SelectColor::PosSaverRestoring(TObject* Sender)
{
    TdlgAdvBasePanelNP::PosSaverRestoring(Sender);
    TQMRColorArray colors;
    RestoreColorDialogSettings(*PosSaver, fWasExpanded, colors);
    // FormShow uses this to tell a restored height from the designed one.
    fPositionRestored = !PosSaver->FirstRestore();
    // The restored list replaces the current one as a whole, so the grid may need more rows.
    fSelection.AdditionalColors() = colors;
    fitAdditionalRows();
}

void Tdlg_SelectColor::PosSaverSaving(TObject* Sender)
{
    TdlgAdvBasePanelNP::PosSaverSaving(Sender);
    // The additional colours are written only if the dialog closed with OK; done sets fCloseResult
    // for this.
    SaveColorDialogSettings(*PosSaver, fSelection.AdditionalColors(), fCloseResult == mrOk);
}

void Tdlg_SelectColor::done(int r)
{
    // Set before the base class closes the dialog, so that saving during the close sees the right
    // result.
    fCloseResult = r;
    const bool expanded = Expanded();
    // The stored height always describes the collapsed dialog.
    if (isVisible() && expanded)
        applyExpanded(false, true);
    TdlgAdvBasePanelNP::done(r);
    // TSelectColorDlg::Execute reads Expanded() after the dialog has closed, so the button must
    // show the user's state and not the collapse made for saving. The blocker keeps this from
    // resizing the window.
    const QSignalBlocker block(agbMore);
    agbMore->setChecked(expanded);
}

// ---------------------------------------------------------------------------
// TSelectColorDlg
// ---------------------------------------------------------------------------

TSelectColorDlg::TSelectColorDlg(QObject* owner) : TQMRAdvBasePanelDlgNP(owner)
{
    setCaption(QStringLiteral("Select Color"));
}

TSelectColorDlg::~TSelectColorDlg() = default;

void TSelectColorDlg::InitDialog()
{
    TQMRAdvBasePanelDlgNP::InitDialog();
    auto* d = dynamic_cast<Tdlg_SelectColor*>(fDialog.get());
    if (!d)
        return;
    // The dialog is not yet visible here, so this only sets the button; FormShow does the
    // resizing.
    d->setExpanded(fExpanded);
    d->setAdditionalColors(fAdditionalColors.Text());
    d->setSelectedColor(fSelectedColor);
    d->setSelectedColorName(fSelectedColorName);
}

// Builds a new dialog for each run. d is a plain pointer into fDialog, so the results have to be
// copied before that is reset.
bool TSelectColorDlg::Execute()
{
    auto form = std::make_unique<Tdlg_SelectColor>();
    Tdlg_SelectColor* d = form.get();
    fDialog = std::move(form);
    // Destroys the dialog on the way out, also when an exception leaves the method.
    struct Release {
        std::unique_ptr<TdlgAdvBaseNP>& dialog;
        ~Release() { dialog.reset(); }
    } release{fDialog};
    const bool ok = TQMRAdvBasePanelDlgNP::Execute();
    // After a cancel the fields keep the values from before the run.
    if (ok) {
        fExpanded = d->Expanded();
        fAdditionalColors.setText(d->AdditionalColors());
        fSelectedColor = d->SelectedColor();
        fSelectedColorName = d->SelectedColorName();
    }
    return ok;
}

// ---------------------------------------------------------------------------
// TQMRAdvColorLookup
// ---------------------------------------------------------------------------

TQMRAdvColorLookup::TQMRAdvColorLookup(QWidget* parent) : QLineEdit(parent)
{
    fButton = new QToolButton(this);
    fButton->setText(QStringLiteral("..."));
    fButton->setCursor(Qt::ArrowCursor);
    fButton->setFocusPolicy(Qt::NoFocus);
    connect(fButton, &QToolButton::clicked, this, [this] { ClickBtn(); });
    connect(this, &QLineEdit::textChanged, this, [this] { textChange(); });
    fBorderColor = StyleBorderColor(tsWindows10);
}

// Changes the text without textChange treating it as typing. The former flag is put back, not just
// cleared, because SetSelection and ClickBtn call this with the flag already set.
void TQMRAdvColorLookup::setTextQuietly(const QString& t)
{
    const bool was = fInhibitChange;
    fInhibitChange = true;
    if (text() != t)
        setText(t);
    fInhibitChange = was;
}

void TQMRAdvColorLookup::SetSelectedColor(TColor Value)
{
    fSelectedColor = Value;
    fSelectedColorName = ColorToColorName(Value);
    setTextQuietly(fSelectedColorName);
    update();
}

// SetSelectedColor writes the table's name first, then the given name replaces it; the flag spans
// both changes. An empty name falls back to ColorToColorName.
void TQMRAdvColorLookup::SetSelection(TColor AColor, const QString& AName)
{
    const bool was = fInhibitChange;
    fInhibitChange = true;
    SetSelectedColor(AColor);
    fSelectedColorName = AName.isEmpty() ? ColorToColorName(AColor) : AName;
    setTextQuietly(fSelectedColorName);
    fInhibitChange = was;
    update();
}

void TQMRAdvColorLookup::SetComponentStyle(TTMSStyle AStyle)
{
    fBorderColor = StyleBorderColor(AStyle);
}

void TQMRAdvColorLookup::SetStyle(TTMSStyle AStyle)
{
    SetComponentStyle(AStyle);
    update();
}

void TQMRAdvColorLookup::ClickBtn()
{
    // A handler takes the place of the built-in dialog.
    if (OnClickBtn) {
        OnClickBtn(this);
        return;
    }
    if (!FSelectColorDialog)
        return;
    FSelectColorDialog->setSelectedColor(fSelectedColor);
    FSelectColorDialog->setSelectedColorName(fSelectedColorName);
    // Choosing the same colour again changes nothing, not even the name.
    if (!FSelectColorDialog->Execute() || FSelectColorDialog->SelectedColor() == fSelectedColor)
        return;
    const bool was = fInhibitChange;
    fInhibitChange = true;
    SetSelectedColor(FSelectColorDialog->SelectedColor());
    fSelectedColorName = FSelectColorDialog->SelectedColorName();
    setTextQuietly(fSelectedColorName);
    fInhibitChange = was;
    update();
}

// While the user types, the text is left alone and only the colour follows: "red" sets the colour
// if the table has that name. Unknown text keeps the old colour, yet OnChange is still called.
void TQMRAdvColorLookup::textChange()
{
    if (fInhibitChange)
        return;
    const TColor c = ColorNameToColor(text());
    if (c != platform::clNone) {
        fSelectedColor = c;
        fSelectedColorName = ColorToColorName(c);
        update();
    }
    if (OnChange)
        OnChange(this);
}

void TQMRAdvColorLookup::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Leaving the field turns half-typed or unknown text back into the name of the colour in
    // force, before OnExit sees it.
    setTextQuietly(ColorToColorName(fSelectedColor));
    if (OnExit)
        OnExit(this);
}

void TQMRAdvColorLookup::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    const int h = height();
    fButton->setGeometry(width() - h, 0, h, h);
    // Keeps the text clear of two squares at the right end: the button and the colour box beside
    // it.
    setTextMargins(0, 0, 2 * h, 0);
}

void TQMRAdvColorLookup::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    QRect r = rect().adjusted(2, 2, -2, -2);
    // Places the colour box left of the button. In a field 200 by 22, r first spans x 2 to 197 and
    // is 18 high; its right edge moves to 175 and its left to 158, giving an 18 pixel square. The
    // button starts at 178.
    r.setRight(r.right() - height());
    r.setLeft(r.right() - r.height() + 1);
    // The width now equals the height, so this stops fields of 4 pixels or less in height.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    QPainter p(this);
    p.fillRect(r, platform::ColorToQColor(fSelectedColor));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}
