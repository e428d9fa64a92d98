/*
 * Translates BGR colour integers to and from names, byte triples and hue-saturation-value numbers,
 * paints the picker images from them, and decides what a picked colour means. HsvToTriple colours
 * the disc and TripleToHsv takes a colour back to its place there, so the two, with the disc's
 * angle formula and the marker's, must keep one hue direction. TColorSelection holds the state:
 * SelectColor looks in the fixed table, then in the additional list, and stores a colour and name.
 * AddToAdditional and CloseColors work on that stored selection, so it has to be set before they
 * are called.
 */
#include "takeoff_model/colour_tables.h"

#include "foundation/standard_tables.h"
#include "platform/ui/graphics.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

// ---------------------------------------------------------------------------
// Colour names
// ---------------------------------------------------------------------------

QString ColorToColorName(TColor Color)
{
    for (const TStandardColorName& entry : StandardColorNames)
        if (entry.Color == Color)
            return entry.Name;
    // This text is for display; ColorNameToColor compares whole names with the table and does not
    // parse the numbers back.
    return QStringLiteral("RGB: %1, %2, %3")
        .arg(platform::GetRValue(Color))
        .arg(platform::GetGValue(Color))
        .arg(platform::GetBValue(Color));
}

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

// Turns the row-wise grid into the column-wise map. Column 1, row 2 goes to index 1 * 5 + 2 = 7
// and takes kGridRows[2][1] = 14, Forest Green. The grid must hold each index 0 to 39 once, or
// some standard colour would have no cell.
std::array<TColorCell, StandardColorCount> makeMap()
{
    std::array<TColorCell, StandardColorCount> map{};
    for (int c = 0; c < StandardGridColumns; ++c)
        for (int r = 0; r < StandardGridRows; ++r)
            map[c * StandardGridRows + r] = {c, r, kGridRows[r][c]};
    return map;
}

} // namespace

// Filled by a function call at program start, so static initialisers in other source files must
// not count on it being ready.
const std::array<TColorCell, StandardColorCount> StandardColorMap = makeMap();

int StandardColorAtCell(int Column, int Row)
{
    // Both coordinates are checked before the index is formed, because column 0, row 5 would give
    // index 5, which is a real entry but belongs to column 1, row 0.
    if (Column < 0 || Column >= StandardGridColumns || Row < 0 || Row >= StandardGridRows)
        return -1;
    return StandardColorMap[Column * StandardGridRows + Row].Entry;
}

bool StandardColorCell(int Entry, int& Column, int& Row)
{
    // Searches the map backwards, from entry to cell. On failure Column and Row keep what the
    // caller put in them, which is why SelectColor starts both at -1.
    for (const TColorCell& cell : StandardColorMap)
        if (cell.Entry == Entry) {
            Column = cell.Column;
            Row = cell.Row;
            return true;
        }
    return false;
}

int FindStandardColor(TColor Color)
{
    // Compares whole integers. The table uses the low three bytes, so a value with anything in its
    // top byte matches nothing here.
    for (int i = 0; i < StandardColorCount; ++i)
        if (StandardColors[i].Color == Color)
            return i;
    return -1;
}

int FindAdditionalColor(const TQMRColorArray& Colors, TColor Color)
{
    for (size_t i = 0; i < Colors.size(); ++i)
        if (Colors[i].Color == Color)
            return static_cast<int>(i);
    return -1;
}

TQMRColorArray AdditionalColorsFromText(const QString& Text)
{
    // MaxAdditionalColors is not applied while reading: a longer text loads whole, and adding
    // stays refused until the list drops below the limit.
    const platform::StringList lines(Text);
    TQMRColorArray colors;
    colors.reserve(lines.Count());
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines.Strings(i);
        const qsizetype comma = line.indexOf(u',');
        TQMRColorEntry entry;
        // A line without a comma is read as a bare colour with an empty name. "255, Site red"
        // gives colour 255, which is pure red in BGR order, and the name "Site red".
        entry.Color = platform::StrToIntDef(comma < 0 ? line : line.left(comma), 0);
        if (comma >= 0) {
            // Splitting at the first comma lets the name contain commas itself. Just one blank is
            // dropped, the one AdditionalColorsToText writes, so a name that starts with a blank
            // survives saving and reading.
            QString name = line.mid(comma + 1);
            if (name.startsWith(u' '))
                name.remove(0, 1);
            entry.ColorName = name;
        }
        // An unreadable line still takes a place, so line numbers and grid cell numbers stay in
        // step.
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

TRGBTriple HsvToTriple(int H, int S, int V)
{
    // Without this, 360 / 60 = 6 would miss the six sectors and full-circle red would come out
    // black.
    if (H == 360)
        H = 0;
    // Keeps the low eight bits, so a value outside 0..255 wraps instead of being clamped: 256
    // becomes 0.
    const auto byte = [](std::int64_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
    if (S == 0)
        return MakeTriple(byte(V), byte(V), byte(V));
    const std::int64_t h = H, s = S, v = V;
    const std::int64_t f = h % 60;
    const std::int64_t p = v - (s * v) / 255;
    // 15300 is 255 * 60, so scaling by saturation and by position in the sector share one
    // truncating division. For H 90, S 128, V 200: f = 30, p = 200 - 100 = 100, q = 200 - 50 =
    // 150, and sector 1 gives red 150, green 200, blue 100.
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
    // Hues above 360 end here rather than wrapping round, so callers reduce them first, as
    // MakeHueSaturationDisc does.
    default:
        return MakeTriple(0, 0, 0);
    }
}

void TripleToHsv(const TRGBTriple& Triple, int& H, int& S, int& V)
{
    const int r = Triple.rgbtRed, g = Triple.rgbtGreen, b = Triple.rgbtBlue;
    V = std::max({r, g, b});
    const int delta = V - std::min({r, g, b});
    // Black has V 0 and must not reach the division.
    S = V == 0 ? 0 : platform::MulDiv(delta, 255, V);
    // V is at most 255, so a non-zero delta gives S of at least 1. S 0 therefore means delta 0,
    // and returning here also keeps the hue formulas from dividing by zero.
    if (S == 0) {
        H = 0;
        return;
    }
    // On a tie red is taken before green and green before blue. For (200, 0, 100) delta is 200 and
    // H is -100 * 60 / 200 = -30, which the last step turns into 330.
    if (r == V)
        H = platform::MulDiv(g - b, 60, delta);
    else if (g == V)
        H = platform::MulDiv(b - r, 60, delta) + 120;
    else
        H = platform::MulDiv(r - g, 60, delta) + 240;
    if (H < 0)
        H += 360;
}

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
            // Comparing squares avoids a square root for points outside the circle, which keep the
            // background colour.
            if (d2 > r * r)
                continue;
            // A one-pixel image has r 0 and its single point passes the circle test, hence the
            // guard. On the rim the distance equals r and s reaches 255.
            const int s = r == 0 ? 0 : static_cast<int>(platform::Round(std::sqrt(static_cast<double>(d2)) * 255.0 / r));
            // The arguments are dx, dy and not the usual dy, dx; the + 1.0 and + 90 below depend
            // on that order. A point right of the centre gives pi / 2, then 270 + 90 = 360, which
            // is red. Straight up gives 450 - 360 = 90, left 180 and straight down 270, so hue
            // grows anticlockwise on screen.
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
            // The product is widened before multiplying so that a very wide image cannot overflow
            // it. Dividing by Width leaves the last column a little short of white: with 128
            // columns it is 127 * 255 / 128 = 253.
            const int g = static_cast<int>(static_cast<std::int64_t>(x) * 255 / Width);
            row[x] = qRgb(g, g, g);
        }
    }
    return image;
}

QPoint DiscMarkerPosition(TColor Color, int ImageWidth)
{
    int h = 0, s = 0, v = 0;
    TripleToHsv(ColorToTriple(Color), h, s, v);
    // Image y grows downwards, so the angle is taken as 360 - h to make growing hues run
    // anticlockwise, as on the disc. The brightness v plays no part in the position.
    const double theta = (360.0 - h) / 360.0 * 2.0 * std::numbers::pi;
    // For a 145-pixel image this is 64, the radius of the 129-pixel disc, and the centre below is
    // 72, the disc's own centre 64 plus its offset of 8. Pure red then lands at (136, 72).
    const double r = (ImageWidth - 17) / 2.0;
    const double d = r * s / 255.0;
    const double c = (ImageWidth - 1) / 2.0;
    return QPoint(static_cast<int>(platform::Round(c + d * std::cos(theta))),
                  static_cast<int>(platform::Round(c + d * std::sin(theta))));
}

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
        // The painter lives in this block alone, so it is finished with the image before the
        // return.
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
    const QImage disc = MakeHueSaturationDisc(129, Value, platform::clWindow);
    QPainter p(&image);
    // Source and target are both 128 pixels square, so the disc is copied without scaling and
    // loses its last row and column. Changing the offset or size here means changing the 17 in
    // DiscMarkerPosition too.
    p.drawImage(QRect(8, 8, 128, 128), disc, QRect(0, 0, 128, 128));
    if (ShowMarker) {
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
    // Filled before the ramp is drawn over it, so the black stays visible in the margin left of
    // column 8 and continues the ramp's dark end.
    p.fillRect(QRect(0, 0, Width / 2, Height - 1), Qt::black);
    if (Height > 2) {
        const QImage ramp = MakeGreyRamp(128, Height - 2);
        // A QRect made from two points includes both corners, which explains the extra - 1 on the
        // right and bottom.
        p.drawImage(QRect(QPoint(8, 1), QPoint(Width - 15 - 1, Height - 2 - 1)), ramp, QRect(0, 0, 128, Height - 2));
    }
    if (ShowMarker) {
        // The pen contrasts with the ramp under it, dark on the left and light on the right.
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
    constexpr size_t kMax = 6;
    const auto distance = [Color](TColor other) {
        return std::abs(platform::GetRValue(Color) - platform::GetRValue(other)) +
               std::abs(platform::GetGValue(Color) - platform::GetGValue(other)) +
               std::abs(platform::GetBValue(Color) - platform::GetBValue(other));
    };
    std::vector<std::pair<int, int>> list; // (distance, table index)
    for (int i = 0; i < StandardColorNameCount; ++i) {
        const int d = distance(StandardColorNames[i].Color);
        // Colours (10, 20, 30) and (20, 10, 60) differ by 10 + 10 + 30 = 50 and would be kept. An
        // exact match has distance 0 and is listed as well.
        if (d >= 64)
            continue;
        // The list is sorted, so its last entry is the farthest. With six entries held, an equal
        // distance does not push out one found earlier.
        if (list.size() == kMax && d >= list.back().first)
            continue;
        // Inserting before the first strictly larger distance keeps the list sorted and puts
        // equals behind those already there.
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

void TColorSelection::ShowSelected(TColor Color, const QString& Name)
{
    // Sets just the colour and its name; the cells and the enabled flags are left for the caller
    // to bring into line.
    fSelectedColor = Color;
    fSelectedColorName = Name;
}

bool TColorSelection::SelectColor(TColor Color)
{
    const int standard = FindStandardColor(Color);
    if (standard >= 0) {
        // The message goes out before the selection changes, so a handler that reads this object
        // still sees the former colour.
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
        // Inverse of row * 8 + column: index 19 gives column 3, row 2.
        fAdditionalCell = QPoint(additional % AdditionalGridColumns, additional / AdditionalGridColumns);
        fStandardCell = QPoint(-1, -1);
        return false;
    }
    ShowSelected(Color, ColorToColorName(Color));
    fStandardCell = QPoint(-1, -1);
    fAddEnabled = fAdditionalColors.size() < static_cast<size_t>(MaxAdditionalColors);
    fCloseEnabled = true;
    return true;
}

bool TColorSelection::SelectRGB(int Red, int Green, int Blue)
{
    return SelectColor(platform::MakeColor(Red, Green, Blue));
}

void TColorSelection::ClickStandardCell(int Column, int Row)
{
    // Cleared before the cell is checked, so a click outside the grid turns both off as well.
    fAddEnabled = false;
    fCloseEnabled = false;
    const int entry = StandardColorAtCell(Column, Row);
    if (entry < 0)
        return;
    fStandardCell = QPoint(Column, Row);
    ShowSelected(StandardColors[entry].Color, StandardColors[entry].ColorName);
}

void TColorSelection::ClickAdditionalCell(int Column, int Row)
{
    fAddEnabled = false;
    fCloseEnabled = false;
    // The column needs an upper bound because column 8 would otherwise count as column 0 of the
    // next row. The row needs none: a cell past the last colour becomes current but leaves the
    // selection alone.
    if (Column < 0 || Column >= AdditionalGridColumns || Row < 0)
        return;
    fAdditionalCell = QPoint(Column, Row);
    const size_t n = static_cast<size_t>(Row) * AdditionalGridColumns + static_cast<size_t>(Column);
    if (n < fAdditionalColors.size())
        ShowSelected(fAdditionalColors[n].Color, fAdditionalColors[n].ColorName);
}

void TColorSelection::AddToAdditional()
{
    fAddEnabled = false;
    fCloseEnabled = false;
    // Tested again here because setAddEnabled can switch the flag on whatever the list's size.
    if (fAdditionalColors.size() >= static_cast<size_t>(MaxAdditionalColors))
        return;
    fAdditionalColors.push_back({fSelectedColorName, fSelectedColor});
    const int n = static_cast<int>(fAdditionalColors.size()) - 1;
    fAdditionalCell = QPoint(n % AdditionalGridColumns, n / AdditionalGridColumns);
}

void TColorSelection::DeleteAdditional()
{
    fAddEnabled = false;
    // Negative coordinates must be refused before the casts, which would turn them into huge
    // unsigned numbers.
    if (fAdditionalCell.x() < 0 || fAdditionalCell.y() < 0)
        return;
    const size_t n = static_cast<size_t>(fAdditionalCell.y()) * AdditionalGridColumns +
                     static_cast<size_t>(fAdditionalCell.x());
    if (n >= fAdditionalColors.size())
        return;
    fAdditionalColors.erase(fAdditionalColors.begin() + static_cast<std::ptrdiff_t>(n));
    // The size is already one less here. Deleting index 4 of 5 leaves size 4, so the cell no
    // longer holds a colour and the first one becomes current; deleting index 2 keeps the cell,
    // which now shows the next colour.
    if (n == fAdditionalColors.size())
        fAdditionalCell = QPoint(0, 0);
}

std::vector<int> TColorSelection::CloseColors()
{
    // The results index StandardColorNames, not StandardColors, so they must not be passed to
    // StandardColorCell.
    std::vector<int> list = FindCloseColors(fSelectedColor);
    if (list.empty())
        message(QStringLiteral("No close colors found."));
    return list;
}

