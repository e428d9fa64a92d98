/*
 * Interprets the content of one PDF page and turns its painting and text operators into vector
 * entities, in device pixels and split by layer. Parse builds the start matrix from page area,
 * rotation and DPI, then starts TRun. There Run cuts the bytes into tokens and stacks the
 * operands, and Execute passes a keyword to Operator, which changes the graphics state, collects
 * path points or makes an entity. Content, dictionary, DPI and the layer arrays in FEntities must
 * be set beforehand, as entities for a layer without an array are dropped. A failure ends the page
 * but keeps the entities made so far.
 */
#include "drawings/pdf_parser.h"

#include "drawings/pdf_colour.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/render_copy.h"
#include "platform/pdf/standard_fonts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

using platform::PdfObject;
using platform::TColor;

namespace {

// Bounds on what one page may pile up. Passing one throws TParseStop, which ends the page with a
// message but leaves the recorded entities in place.
constexpr std::size_t kMaxOperands = 100000;
constexpr std::size_t kMaxStateDepth = 4096;
constexpr std::size_t kMaxMarkedDepth = 4096;
constexpr int kMaxNesting = 1000;

// Ends the page with a message.
struct TParseStop {
    QString message;
};

bool IsWhite(uchar c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
// Ends a run token.
bool IsDelimiter(uchar c)
{
    return c == '(' || c == ')' || c == '/' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '%';
}

int HexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A PDF number ("-12", "3.5", ".5", "+4."); false for anything else.
bool ParseNumber(const char* s, int len, double& out)
{
    // For "-12.5" the sign is noted, the first loop builds 12, the second adds 5 times 0.1, and
    // the result is negated.
    int i = 0;
    bool neg = false;
    if (i < len && (s[i] == '+' || s[i] == '-'))
        neg = s[i++] == '-';
    double v = 0;
    int digits = 0;
    while (i < len && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i++] - '0');
        ++digits;
    }
    if (i < len && s[i] == '.') {
        ++i;
        double scale = 1;
        while (i < len && s[i] >= '0' && s[i] <= '9') {
            scale /= 10;
            v += (s[i++] - '0') * scale;
            ++digits;
        }
    }
    // Left-over characters or no digit at all mean no number, so "1-2", "1e5", "-" and "." go on
    // as keywords, and out is untouched.
    if (i != len || digits == 0)
        return false;
    // A number with too many digits for a double grows to infinity and reads as 0, which keeps
    // infinite operands out of the arithmetic.
    out = std::isfinite(v) ? (neg ? -v : v) : 0.0;
    return true;
}

// Packs up to three characters into one number, the first in the lowest byte, so that operator
// names can serve as case labels. "f" gives 0x66 and "f*" gives 0x2A66. A text of fewer than three
// characters must end in a zero.
constexpr std::uint32_t Key(const char* s)
{
    std::uint32_t k = 0;
    for (int i = 0; i < 3 && s[i]; ++i)
        k |= std::uint32_t(std::uint8_t(s[i])) << (8 * i);
    return k;
}

int BlendModeOf(const QByteArray& n)
{
    static const char* const kModes[] = {"Normal",    "Multiply",   "Screen",    "Overlay",
                                         "Darken",    "Lighten",    "ColorDodge", "ColorBurn",
                                         "HardLight", "SoftLight",  "Difference", "Exclusion"};
    if (n == "Compatible")
        return 0;
    for (int i = 0; i < 12; ++i)
        if (n == kModes[i])
            return i;
    return -1;
}

TPDFMatrix Translate(double x, double y) { return TPDFMatrix{1, 0, 0, 1, x, y}; }

// The widths of a font for positioning text.
struct TFontInfo {
    QString name;
    bool twoByte = false;
    double scale = 0.001; // glyph units to text space
    int firstChar = 0;
    std::vector<double> widths;
    const platform::StandardFontWidths* standard = nullptr;
    double missing = 0;
    double dw = 1000;
    std::map<int, std::pair<int, double>> cidRanges; // first -> (last, width)

    // Gives the width in glyph units; the caller multiplies by scale. A two-byte font looks for
    // the last range that starts at or before the code: with just one range, 10 to 20 at 500, code
    // 15 gives 500 and code 25 falls back to dw. Other fonts try their own widths, then the
    // standard table, then the missing width.
    double Width(int code) const
    {
        if (twoByte) {
            auto it = cidRanges.upper_bound(code);
            if (it != cidRanges.begin()) {
                --it;
                if (code <= it->second.first)
                    return it->second.second;
            }
            return dw;
        }
        int i = code - firstChar;
        if (i >= 0 && i < int(widths.size()))
            return widths[std::size_t(i)];
        if (standard && code >= 0 && code < 256)
            return (*standard)[std::size_t(code)];
        return missing;
    }
};

std::shared_ptr<TFontInfo> ReadFont(const PdfObject& font, const QByteArray& resourceName)
{
    auto info = std::make_shared<TFontInfo>();
    QByteArray base = font.Get("BaseFont").Name();
    info->name = QString::fromLatin1(base.isEmpty() ? resourceName : base);
    QByteArray subtype = font.Get("Subtype").Name();
    if (subtype == "Type0") {
        info->twoByte = true;
        PdfObject cid = font.Get("DescendantFonts").At(0);
        info->dw = cid.Get("DW").Number(1000);
        PdfObject w = cid.Get("W");
        int n = w.Count();
        // The W array mixes two forms: a first id with an array of widths, or a first id, a last
        // id and one width. [10 [500 600] 20 30 700] gives 500 to id 10, 600 to 11 and 700 to 20
        // through 30, with i moving on by 2 and then by 3.
        for (int i = 0; i < n && info->cidRanges.size() < 65536;) {
            // Character ids are 16-bit; a number beyond them (or beyond an int) names none.
            int first = int(std::clamp(w.At(i).Number(), -1.0, 65536.0));
            PdfObject next = w.At(i + 1);
            if (next.IsArray()) {
                int m = std::min(next.Count(), 65536);
                for (int j = 0; j < m; ++j)
                    info->cidRanges[first + j] = {first + j, next.At(j).Number()};
                i += 2;
            } else {
                int last = int(std::clamp(next.Number(), -1.0, 65536.0));
                info->cidRanges[first] = {last, w.At(i + 2).Number()};
                i += 3;
            }
        }
        return info;
    }
    if (subtype == "Type3") {
        // Type 3 glyphs have their own glyph space, so the first number of the font matrix
        // replaces the usual 0.001.
        double a = font.Get("FontMatrix").At(0).Number(0.001);
        info->scale = a;
    }
    info->firstChar = int(std::clamp(font.Get("FirstChar").Number(), 0.0, 255.0));
    PdfObject widths = font.Get("Widths");
    int n = std::min(widths.Count(), 256);
    for (int i = 0; i < n; ++i)
        info->widths.push_back(widths.At(i).Number());
    info->missing = font.Get("FontDescriptor").Get("MissingWidth").Number();
    // Standard widths stand in only when the font brings no Widths array. A Type3 font never gets
    // them, and a font without a base name is measured as Helvetica.
    if (widths.IsNull() && subtype != "Type3")
        info->standard = platform::FindStandardFontWidths(base.isEmpty() ? QByteArray("Helvetica") : base);
    return info;
}

// The entries of a graphics-state parameter dictionary, read once per name.
struct TExtGState {
    // An empty optional means the dictionary lacks the entry, so ExtGState leaves that part of the
    // state alone; a plain 0 could not tell the two apart.
    std::optional<double> LW, ML, CA, ca;
    std::optional<int> LC, LJ, BM;
    std::optional<bool> TK;
    std::shared_ptr<TFontInfo> font;
    double fontSize = 0;
    bool hasDash = false;
    std::vector<double> dash;
    double phase = 0;
};

} // namespace

// Points are row vectors, so the left matrix acts first. Translate(10, 0) times a scaling by 2
// moves by 20, while the other order moves by 10; swapping the factors where this is used would
// shift text and paths.
TPDFMatrix TPDFMatrix::operator*(const TPDFMatrix& m) const
{
    return TPDFMatrix{a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c,
                      c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
}

// The canvas the interpreter paints on: it only collects path points.
class TPDFParseCanvas {
public:
    double FLineWidth = 0;
    TQMRObjPointArray FPath;
    TColor FLineColor = 0;
    int FPathCombineMode = 0;
    int FFillMode = 0;
    int FBlendMode = 0;
    bool FIsClippingPath = false;

    void MoveTo(double x, double y)
    {
        fLastMove = FPath.size();
        FPath.push_back({TQMRRealPoint{x, y}, ept_Move});
    }
    void AddLineToPath(double x, double y) { FPath.push_back({TQMRRealPoint{x, y}, ept_Line}); }
    void AddBezierToPath(double ax, double ay, double bx, double by, double ex, double ey)
    {
        // One curve takes three entries, two control points and the end; its start is the point
        // before them.
        FPath.push_back({TQMRRealPoint{ax, ay}, ept_Curve2});
        FPath.push_back({TQMRRealPoint{bx, by}, ept_Curve3});
        FPath.push_back({TQMRRealPoint{ex, ey}, ept_Curve4});
    }
    // Closes the last subpath (from the last move, or from the first point
    // when there is none); returns its start point.
    TQMRRealPoint ClosePath()
    {
        if (FPath.empty())
            return TQMRRealPoint{};
        // With no move yet the index is the largest possible value, so the test fails and the
        // first point is used. The start is then copied into p, because push_back may relocate the
        // vector.
        const std::size_t start = fLastMove < FPath.size() ? fLastMove : 0;
        TQMRRealPoint p = FPath[start].Point;
        if (!(FPath.back().Point == p))
            FPath.push_back({p, ept_Line});
        return p;
    }
    void NullPath()
    {
        // Path and index are reset together, or a later close could jump to a point counted in the
        // old path.
        FPath.clear();
        fLastMove = kNoMove;
    }
    void SetClippingPath(int fillMode)
    {
        FFillMode = fillMode;
        FIsClippingPath = true;
    }

private:
    // Where the last subpath starts: a close finds it without a search back
    // through the path, which made a long run of "l h" quadratic.
    static constexpr std::size_t kNoMove = std::size_t(-1);
    std::size_t fLastMove = kNoMove;
};

// The working state of one page.
struct TPDFParser::TRun {
    enum TKind : std::uint8_t { tkNumber, tkName, tkString, tkHex, tkDict, tkArrayOpen, tkArrayClose, tkKeyword };
    // Refers to data by offset instead of holding text. A string or name leaves out its
    // delimiters, a dictionary keeps its brackets, and num counts only for tkNumber.
    struct TOperand {
        TKind kind;
        double num;
        int start;
        int len;
    };

    TPDFParser& P;
    TQMRPDFGraphicsState& S;
    TPDFParseCanvas& C;
    const char* data = nullptr;
    int size = 0;
    int pos = 0;
    int tokenPos = 0;
    std::vector<TOperand> ops;
    std::vector<TQMRPDFGraphicsState> stateStack;
    TQMRMCStack mcStack;
    int layer = 1;
    bool visible = true;
    // Set once a path has been painted or dropped; the next m or re then starts from an empty
    // canvas.
    bool newPath = true;
    int lastPercent = -1;
    std::set<int> openedLayers;
    std::shared_ptr<const TPDFColourSpace> fillSpace, strokeSpace;
    // Pushed and popped together with stateStack by Save and Restore, as is stateFonts, so these
    // stacks are always equally deep. A change to one of them must be made to all.
    std::vector<std::shared_ptr<const TPDFColourSpace>> stateFillSpaces, stateStrokeSpaces;
    std::shared_ptr<TFontInfo> font;
    std::vector<std::shared_ptr<TFontInfo>> stateFonts;
    std::unordered_map<QByteArray, std::shared_ptr<TFontInfo>> fonts;
    std::map<int, std::shared_ptr<TFontInfo>> fontsByObject;
    std::unordered_map<QByteArray, std::pair<QString, std::shared_ptr<const TPDFColourSpace>>> spaces;
    int cachedSpaces = 0;
    std::unordered_map<QByteArray, std::pair<int, bool>> ocLayers;
    std::unordered_map<QByteArray, std::optional<TExtGState>> extGStates;
    PdfObject resources; // the page's resource dictionary
    const TLayerOCGArray* layers = nullptr;

    TRun(TPDFParser& p, TPDFParseCanvas& c) : P(p), S(p.fState), C(c) {}

    // Operands ------------------------------------------------------------
    const TOperand* At(int fromTop) const
    {
        // Counts from the top of the stack, 1 being the last operand. For "10 20 m", Num(2) is 10
        // and Num(1) is 20. A missing operand gives null here and 0 in Num, so an operator with
        // too few operands still runs.
        int i = int(ops.size()) - fromTop;
        return i >= 0 && fromTop > 0 ? &ops[std::size_t(i)] : nullptr;
    }
    double Num(int fromTop) const
    {
        const TOperand* o = At(fromTop);
        return o && o->kind == tkNumber ? o->num : 0.0;
    }
    QByteArray NameOf(const TOperand& o) const
    {
        QByteArray out;
        for (int i = 0; i < o.len; ++i) {
            char ch = data[o.start + i];
            // Undoes the #xx escapes of names: A#20B reads as "A B". A # without two hex digits
            // after it stays as it is.
            if (ch == '#' && i + 2 < o.len && HexValue(uchar(data[o.start + i + 1])) >= 0 &&
                HexValue(uchar(data[o.start + i + 2])) >= 0) {
                ch = char(HexValue(uchar(data[o.start + i + 1])) * 16 + HexValue(uchar(data[o.start + i + 2])));
                i += 2;
            }
            out.append(ch);
        }
        return out;
    }
    QByteArray Name(int fromTop) const
    {
        const TOperand* o = At(fromTop);
        return o && o->kind == tkName ? NameOf(*o) : QByteArray();
    }
    QByteArray StringOf(const TOperand& o) const
    {
        QByteArray out;
        const char* s = data + o.start;
        if (o.kind == tkHex) {
            // Two digits make one byte and other characters are skipped. An odd last digit counts
            // as the high half, so 901FA gives the bytes 90, 1F and A0.
            int hi = -1;
            for (int i = 0; i < o.len; ++i) {
                int v = HexValue(uchar(s[i]));
                if (v < 0)
                    continue;
                if (hi < 0) {
                    hi = v;
                } else {
                    out.append(char(hi * 16 + v));
                    hi = -1;
                }
            }
            if (hi >= 0)
                out.append(char(hi * 16));
            return out;
        }
        out.reserve(o.len);
        for (int i = 0; i < o.len; ++i) {
            char ch = s[i];
            if (ch == '\r') { // end of line: CR or CR LF reads LF
                if (i + 1 < o.len && s[i + 1] == '\n')
                    ++i;
                out.append('\n');
                continue;
            }
            if (ch != '\\' || i + 1 >= o.len) {
                out.append(ch);
                continue;
            }
            ch = s[++i];
            switch (ch) {
            case 'n': out.append('\n'); break;
            case 'r': out.append('\r'); break;
            case 't': out.append('\t'); break;
            case 'b': out.append('\b'); break;
            case 'f': out.append('\f'); break;
            // A backslash before a line end joins the lines, so nothing is added; CR LF counts as
            // one line end.
            case '\r':
                if (i + 1 < o.len && s[i + 1] == '\n')
                    ++i;
                break;
            case '\n':
                break;
            default:
                // Up to three octal digits are read: \0053 gives byte 5 followed by the character
                // 3. The mask keeps the low eight bits, so \777 gives 255. For a character without
                // a special meaning the backslash is just dropped.
                if (ch >= '0' && ch <= '7') {
                    int v = ch - '0';
                    for (int k = 0; k < 2 && i + 1 < o.len && s[i + 1] >= '0' && s[i + 1] <= '7'; ++k)
                        v = v * 8 + (s[++i] - '0');
                    out.append(char(v & 0xFF));
                } else {
                    out.append(ch);
                }
            }
        }
        return out;
    }
    void Push(TKind kind, int start, int len, double num = 0)
    {
        if (ops.size() >= kMaxOperands)
            throw TParseStop{QStringLiteral("Operand stack overflow")};
        ops.push_back(TOperand{kind, num, start, len});
    }

    // Resources -----------------------------------------------------------
    PdfObject Resource(const char* category, const QByteArray& name) const
    {
        return resources.Get(category).Get(name.constData());
    }

    // Points and paths ----------------------------------------------------
    void Device(double x, double y, double& ox, double& oy) const { S.CTM.Apply(x, y, ox, oy); }
    void StartPath()
    {
        // An entity that found no layer array leaves its path on the canvas; this clears it before
        // the next path starts.
        if (newPath) {
            C.NullPath();
            newPath = false;
        }
    }
    void StrokeSetup()
    {
        C.FLineColor = S.StrokeColor;
        // Length of the vector (0, LineWidth) after the matrix, which gives the width in device
        // units: at a scale of 2, width 3 becomes 6. Entities keep the unscaled S.LineWidth.
        C.FLineWidth = std::hypot(S.CTM.c * S.LineWidth, S.CTM.d * S.LineWidth);
    }
    // A new entity in the current layer with the graphics state's colours and
    // width; null when the layer is not one of the page's layers. Arrays grow
    // by `chunk` (or by half when larger) and are cut to size after the page.
    TQMRPDFEntity* NewEntity(TQMRPDFEntityType kind, std::size_t chunk)
    {
        if (layer < 1 || layer >= int(P.FEntities.size()))
            return nullptr;
        TQMRPDFEntityArray& arr = P.FEntities[std::size_t(layer)];
        if (arr.size() == arr.capacity())
            arr.reserve(arr.capacity() + std::max(chunk, arr.capacity() / 2));
        // The pointer handed back holds until the next entity of this layer, when the array may
        // move. Numbers run on through all layers of the page, so they give the order in which
        // entities were made.
        TQMRPDFEntity& e = arr.emplace_back();
        e.FEntityNumber = P.fEntityNo++;
        e.FLayer = layer;
        e.FEntityType = kind;
        e.FFillColor = S.FillColor;
        e.FFillColorSpace = S.FillColorSpace;
        e.FStrokeColor = S.StrokeColor;
        e.FStrokeColorSpace = S.StrokeColorSpace;
        e.FLineWidth = S.LineWidth;
        e.FSelectedPoint = -1;
        return &e;
    }
    // The entity of a painting operator takes the canvas path.
    void Record(TQMRPDFEntityType kind)
    {
        if (TQMRPDFEntity* e = NewEntity(kind, 200)) {
            e->FFillMode = S.FillMode;
            // The move hands the points over without a copy but leaves the canvas vector in an
            // unspecified state, so NullPath must follow before it is used again.
            e->fPath = std::move(C.FPath);
            C.NullPath();
        }
        newPath = true;
    }

    // Colours -------------------------------------------------------------
    // The space named by a CS/cs operand; false when it cannot be found.
    bool LookUpSpace(const QByteArray& name, QString& spaceName, std::shared_ptr<const TPDFColourSpace>& space)
    {
        if (name == "DeviceRGB" || name == "DeviceGray" || name == "DeviceCMYK" || name == "Pattern") {
            spaceName = QString::fromLatin1(name);
            space = name == "DeviceRGB"    ? TPDFColourSpace::Device(TPDFColourSpace::csRGB)
                    : name == "DeviceCMYK" ? TPDFColourSpace::Device(TPDFColourSpace::csCMYK)
                    : name == "Pattern"    ? TPDFColourSpace::Device(TPDFColourSpace::csPattern)
                                           : TPDFColourSpace::Device(TPDFColourSpace::csGray);
            return true;
        }
        // The cache also fixes the name: without it a numbered space such as "Separation0" would
        // get a new number at each look-up.
        auto cached = spaces.find(name);
        if (cached != spaces.end()) {
            spaceName = cached->second.first;
            space = cached->second.second;
            return true;
        }
        PdfObject obj = Resource("ColorSpace", name);
        if (obj.IsNull())
            return false;
        QByteArray family = obj.IsName() ? obj.Name() : obj.At(0).Name();
        auto rgb = TPDFColourSpace::Device(TPDFColourSpace::csRGB);
        space = TPDFColourSpace::Read(obj);
        if (obj.IsName()) {
            if (family == "DeviceGray" || family == "DeviceCMYK" || family == "DeviceRGB" || family == "Pattern") {
                spaceName = QString::fromLatin1(family);
            } else {
                spaceName = "DeviceRGB";
                space = rgb;
            }
        } else if (family == "ICCBased") {
            PdfObject alt = obj.At(1).Get("Alternate");
            spaceName = alt.IsName() ? QString::fromLatin1(alt.Name()) : QString::fromLatin1(space ? space->DeviceName() : "DeviceRGB");
        } else if (family == "Separation" || family == "Lab" || family == "DeviceN" || family == "Indexed") {
            spaceName = QString::fromLatin1(family) + QString::number(cachedSpaces++);
        } else if (family == "CalGray") {
            spaceName = "DeviceGray";
        } else if (family == "Pattern") {
            const TPDFColourSpace* base = space ? space->Base() : nullptr;
            spaceName = base ? "Pattern[" + QString::fromLatin1(base->DeviceName()) + "]" : QStringLiteral("Pattern");
        } else {
            spaceName = "DeviceRGB";
            space = rgb;
        }
        // SetSpace uses the space without a null check, so one that could not be read becomes RGB.
        if (!space)
            space = rgb;
        spaces[name] = {spaceName, space};
        return true;
    }

    void SetSpace(bool fill)
    {
        QString spaceName;
        std::shared_ptr<const TPDFColourSpace> space;
        if (!LookUpSpace(Name(1), spaceName, space))
            return;
        (fill ? S.FillColorSpace : S.StrokeColorSpace) = spaceName;
        (fill ? fillSpace : strokeSpace) = space;
        // Choosing a space also resets the colour to the initial one of that space. A pattern has
        // no colour of its own, so the old one stays until a colour operator follows.
        if (space->Kind() != TPDFColourSpace::csPattern)
            (fill ? S.FillColor : S.StrokeColor) = space->ToColor(space->InitialComponents());
    }

    void SetDeviceColour(bool fill, TPDFColourSpace::TKind kind, const char* name)
    {
        auto space = TPDFColourSpace::Device(kind);
        int n = space->Components();
        std::vector<double> c(static_cast<std::size_t>(n));
        // Component 0 lies deepest: for "1 0.5 0 rg" with n = 3, c[0] is Num(3) = 1, c[1] is
        // Num(2) = 0.5 and c[2] is Num(1) = 0.
        for (int i = 0; i < n; ++i)
            c[std::size_t(i)] = Num(n - i);
        (fill ? S.FillColorSpace : S.StrokeColorSpace) = QString::fromLatin1(name);
        (fill ? fillSpace : strokeSpace) = space;
        (fill ? S.FillColor : S.StrokeColor) = space->ToColor(c);
    }

    void SetColour(bool fill)
    {
        const auto& space = fill ? fillSpace : strokeSpace;
        // A pattern cannot be given as one colour: its name goes into the state and white takes
        // the place of the colour. Without a name operand, the earlier pattern name stays.
        if (space->Kind() == TPDFColourSpace::csPattern) {
            QByteArray pattern = Name(1);
            if (!pattern.isEmpty()) {
                (fill ? S.FillColorSpace : S.StrokeColorSpace) = "Pattern:" + QString::fromLatin1(pattern);
                (fill ? S.FillPattern : S.StrokePattern) = QString::fromLatin1(pattern);
            }
            (fill ? S.FillColor : S.StrokeColor) = platform::clWhite;
            return;
        }
        int n = space->Components();
        std::vector<double> c(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            c[std::size_t(i)] = Num(n - i);
        (fill ? S.FillColor : S.StrokeColor) = space->ToColor(c);
    }

    // Text ----------------------------------------------------------------
    std::shared_ptr<TFontInfo> FontOf(const PdfObject& dict, const QByteArray& name)
    {
        int number = dict.ObjectNumber();
        if (number != 0) {
            auto it = fontsByObject.find(number);
            if (it != fontsByObject.end())
                return it->second;
        }
        auto info = ReadFont(dict, name);
        if (number != 0)
            fontsByObject[number] = info;
        return info;
    }

    void SetFont(const QByteArray& name, double size)
    {
        S.TextSize = size;
        auto it = fonts.find(name);
        if (it == fonts.end()) {
            PdfObject dict = Resource("Font", name);
            // A missing font is cached as null. Its text is still recorded, under the resource
            // name, but its glyph widths count as 0.
            it = fonts.emplace(name, dict.IsDictionary() ? FontOf(dict, name) : nullptr).first;
        }
        font = it->second;
        S.TextFont = font ? font->name : QString::fromLatin1(name);
    }

    void NextLine(double tx, double ty)
    {
        // The step is taken from the start of the current line, not from where the last string
        // ended. The translation stands on the left, so it is measured in units of the line
        // matrix.
        S.TLM = Translate(tx, ty) * S.TLM;
        S.TM = S.TLM;
    }

    void ShowText(const TOperand& o)
    {
        QByteArray bytes = StringOf(o);
        double th = S.TextScaling / 100.0;
        // Leads from text space to device pixels: font size, horizontal scaling and rise first,
        // then the text matrix, then the CTM. Its e and f are the point where the string starts.
        TPDFMatrix trm = TPDFMatrix{S.TextSize * th, 0, 0, S.TextSize, 0, S.TextRise} * S.TM * S.CTM;
        if (TQMRPDFEntity* e = NewEntity(pde_Text, 25)) {
            e->FTextMode = S.TextRenderingMode;
            e->FTextScaling = S.TextScaling;
            e->FTextSize = S.TextSize;
            e->FTextFont = S.TextFont;
            // Device y runs downwards, so b changes sign to give a counterclockwise angle. A text
            // matrix of 0 1 -1 0 on an unrotated page gives b below 0 and a of 0, hence 90
            // degrees.
            double deg = std::atan2(-trm.b, trm.a) * 57.29577951308232;
            e->FTextRotation = std::isfinite(deg) ? int(std::nearbyint(deg)) : 0;
            e->FText = platform::DecodePdfTextString(bytes);
            e->fPath.push_back({TQMRRealPoint{trm.e, trm.f}, ept_Move});
        }
        // Advance the text position over the string.
        bool twoByte = font && font->twoByte;
        // The advance is worked out even when no entity was made; otherwise later strings on the
        // same line would land in the wrong place.
        double scale = font ? font->scale : 0.001;
        double tx = 0;
        for (qsizetype i = 0; i < bytes.size();) {
            int code;
            if (twoByte && i + 1 < bytes.size()) {
                // High byte first: bytes 01 02 give code 258. A single byte left at the end is
                // read alone.
                code = (uchar(bytes[i]) << 8) | uchar(bytes[i + 1]);
                i += 2;
            } else {
                code = uchar(bytes[i]);
                i += 1;
            }
            double w0 = font ? font->Width(code) * scale : 0.0;
            // Width 500 at size 12 advances by 500 * 0.001 * 12 = 6 units, or 3 when the text
            // scaling is 50. Word spacing counts only for code 32 in a font with one-byte codes.
            tx += (w0 * S.TextSize + S.CharSpacing + (!twoByte && code == 32 ? S.WordSpacing : 0.0)) * th;
        }
        if (std::isfinite(tx))
            S.TM = Translate(tx, 0) * S.TM;
    }

    // Marked content -------------------------------------------------------
    void BeginMarked(bool withProperties)
    {
        if (mcStack.size() >= kMaxMarkedDepth)
            throw TParseStop{QStringLiteral("Marked content nested too deeply")};
        // Pushed for each BMC and BDC, also for those that name no layer, so that each EMC takes
        // back its own entry.
        mcStack.push_back({visible, layer});
        if (!withProperties || Name(2) != "OC")
            return;
        QByteArray props = Name(1);
        auto cached = ocLayers.find(props);
        if (cached == ocLayers.end()) {
            std::pair<int, bool> found{0, true}; // 0: leave the layer as it is
            PdfObject dict = props.isEmpty() ? PdfObject() : Resource("Properties", props);
            if (dict.IsDictionary() && dict.Get("Type").Name() == "OCG") {
                const platform::PdfOptionalContentGroup* group =
                    P.FOCGStateList ? P.FOCGStateList->GroupOf(dict) : nullptr;
                // A group without an entry in the layer array goes to layer 1; a match gives its
                // index, with entry 0 passed over.
                found.first = 1;
                if (group) {
                    found.second = group->Visible;
                    if (layers)
                        for (std::size_t n = 1; n < layers->size(); ++n)
                            if ((*layers)[n].ObjectNumber == group->ObjectNumber) {
                                found.first = int(n);
                                break;
                            }
                }
            }
            cached = ocLayers.emplace(props, found).first;
        }
        if (cached->second.first == 0)
            return;
        layer = cached->second.first;
        visible = cached->second.second;
        // Each layer is added once. As the string starts with a comma, opening layer 2 and then 5
        // gives ",2,5,".
        if (openedLayers.insert(layer).second)
            P.FLayerString += QString::number(layer) + ",";
    }

    void EndMarked()
    {
        // An EMC without a beginning falls back to layer 1 instead of failing.
        if (mcStack.empty()) {
            layer = 1;
            visible = true;
            return;
        }
        layer = mcStack.back().Layer;
        visible = mcStack.back().Visible;
        mcStack.pop_back();
    }

    // Graphics state --------------------------------------------------------
    void Save()
    {
        if (stateStack.size() >= kMaxStateDepth)
            throw TParseStop{QStringLiteral("Graphics state nested too deeply")};
        // The state itself holds only the names of font and colour spaces, so the objects behind
        // them are saved beside it and must come back with it.
        stateStack.push_back(S);
        stateFillSpaces.push_back(fillSpace);
        stateStrokeSpaces.push_back(strokeSpace);
        stateFonts.push_back(font);
    }
    void Restore()
    {
        if (stateStack.empty())
            return;
        S = std::move(stateStack.back());
        stateStack.pop_back();
        fillSpace = stateFillSpaces.back();
        strokeSpace = stateStrokeSpaces.back();
        font = stateFonts.back();
        stateFillSpaces.pop_back();
        stateStrokeSpaces.pop_back();
        stateFonts.pop_back();
    }

    void SetLineWidth(double w)
    {
        double dpi = P.FDPI;
        // Width 0 asks for the thinnest line and becomes one device pixel under an unscaled CTM:
        // at 150 dpi 72 / 150 = 0.48 units. Above 1000 the width becomes 1. FDPI cannot be 0 here,
        // since Parse replaces it with 1.
        S.LineWidth = w == 0 ? 72.0 / dpi : (w > 1000 ? 1.0 : w);
    }

    std::optional<TExtGState> ReadExtGState(const QByteArray& name)
    {
        PdfObject gs = Resource("ExtGState", name);
        QByteArray type = gs.Get("Type").Name();
        if (!gs.IsDictionary() || (!type.isEmpty() && type != "ExtGState"))
            return std::nullopt;
        TExtGState g;
        auto number = [&](const char* key) -> std::optional<double> {
            PdfObject v = gs.Get(key);
            return v.IsNumber() ? std::optional<double>(v.Number()) : std::nullopt;
        };
        auto integer = [&](const char* key) -> std::optional<int> {
            std::optional<double> v = number(key);
            // Clamping first keeps the rounded value within int, whatever number the dictionary
            // holds.
            return v ? std::optional<int>(int(std::lround(std::clamp(*v, -1e6, 1e6)))) : std::nullopt;
        };
        g.LW = number("LW");
        g.ML = number("ML");
        g.CA = number("CA");
        g.ca = number("ca");
        g.LC = integer("LC");
        g.LJ = integer("LJ");
        if (gs.Get("TK").IsBool())
            g.TK = gs.Get("TK").Bool();
        PdfObject bm = gs.Get("BM");
        int mode = BlendModeOf(bm.IsArray() ? bm.At(0).Name() : bm.Name());
        if (mode >= 0)
            g.BM = mode;
        PdfObject f = gs.Get("Font");
        if (f.Count() == 2 && f.At(0).IsDictionary()) {
            g.font = FontOf(f.At(0), QByteArray());
            g.fontSize = f.At(1).Number();
        }
        PdfObject d = gs.Get("D");
        if (d.Count() == 2) {
            g.hasDash = true;
            for (int i = 0, n = std::min(d.At(0).Count(), 64); i < n; ++i)
                g.dash.push_back(d.At(0).At(i).Number());
            g.phase = d.At(1).Number();
        }
        return g;
    }

    void ExtGState()
    {
        QByteArray name = Name(1);
        auto it = extGStates.find(name);
        if (it == extGStates.end())
            it = extGStates.emplace(name, ReadExtGState(name)).first;
        if (!it->second)
            return;
        const TExtGState& g = *it->second;
        if (g.LW)
            S.LineWidth = *g.LW;
        if (g.LC)
            S.LineCap = *g.LC;
        if (g.LJ)
            S.LineJoin = *g.LJ;
        if (g.ML)
            S.MiterLimit = *g.ML;
        if (g.font) {
            font = g.font;
            S.TextFont = font->name;
            S.TextSize = g.fontSize;
        }
        if (g.hasDash) {
            S.DashArray = g.dash;
            S.DashPhase = g.phase;
        }
        // TK comes before the test below because that test reads it: with knockout on, alpha and
        // blend mode stay as they are.
        if (g.TK)
            S.Knockout = *g.TK;
        if (S.Knockout)
            return;
        if (g.CA)
            S.StrokeAlpha = *g.CA;
        if (g.ca)
            S.FillAlpha = *g.ca;
        if (g.BM)
            S.BlendMode = *g.BM;
    }

    // Index of the last "[" operand, -1 when none.
    int ArrayStart() const
    {
        for (int i = int(ops.size()) - 1; i >= 0; --i)
            if (ops[std::size_t(i)].kind == tkArrayOpen)
                return i;
        return -1;
    }

    // Inline images: skips the dictionary and the data up to "EI".
    void InlineImage()
    {
        int i = pos;
        // the dictionary ends at the keyword ID
        while (i + 1 < size) {
            // ID counts only as a word of its own. The step of 3 passes it and the one white-space
            // byte after it, which puts i on the first data byte.
            if (data[i] == 'I' && data[i + 1] == 'D' && (i == 0 || IsWhite(uchar(data[i - 1]))) &&
                (i + 2 >= size || IsWhite(uchar(data[i + 2])))) {
                i += 3;
                break;
            }
            ++i;
        }
        if (i + 1 >= size) {
            pos = size;
            return;
        }
        while (i + 1 < size) {
            // White space is asked for on both sides, so the letters EI inside a longer run of
            // bytes do not end the image. Reading data[i - 1] is in range, as i has already moved
            // past ID.
            if (data[i] == 'E' && data[i + 1] == 'I' && IsWhite(uchar(data[i - 1])) &&
                (i + 2 >= size || IsWhite(uchar(data[i + 2])))) {
                pos = i + 2;
                return;
            }
            ++i;
        }
        pos = size;
    }

    void Progress()
    {
        if (!P.FGDIPlusSettings.ProgressReceiver || size == 0)
            return;
        // The 64-bit product matters from about 21 MB of content on, where pos * 100 no longer
        // fits an int. The receiver is called only when the whole percentage rises; half-way
        // through it gets 2050.
        int percent = int(qint64(pos) * 100 / size);
        if (percent > lastPercent) {
            lastPercent = percent;
            P.FGDIPlusSettings.ProgressReceiver(P.FGDIPlusSettings.ProgressMessage, P.FGDIPlusSettings.ProgressData,
                                                2000 + percent);
        }
    }

    // The operators. False for a keyword that is no operator.
    bool Operator(const char* s, int len)
    {
        // No operator has more than three characters. Turning longer words down first also keeps
        // the copy within buf, whose fourth byte stays zero.
        if (len > 3)
            return false;
        char buf[4] = {0, 0, 0, 0};
        std::copy(s, s + len, buf);
        double x, y;
        switch (Key(buf)) {
        case Key("m"):
            StartPath();
            Device(Num(2), Num(1), x, y);
            C.MoveTo(x, y);
            S.XPos = x, S.YPos = y;
            break;
        case Key("l"): {
            Device(Num(2), Num(1), x, y);
            // A line back to the current point is drawn out by a hundredth of the line width: at
            // width 2 its end moves by 0.02 in x and in y.
            if (x == S.XPos && y == S.YPos) {
                x -= 0.01 * S.LineWidth;
                y -= 0.01 * S.LineWidth;
            }
            C.AddLineToPath(x, y);
            S.XPos = x, S.YPos = y;
            break;
        }
        case Key("c"): {
            double ax, ay, bx, by;
            Device(Num(6), Num(5), ax, ay);
            Device(Num(4), Num(3), bx, by);
            Device(Num(2), Num(1), x, y);
            C.AddBezierToPath(ax, ay, bx, by, x, y);
            S.XPos = x, S.YPos = y;
            break;
        }
        case Key("v"): {
            double bx, by;
            Device(Num(4), Num(3), bx, by);
            Device(Num(2), Num(1), x, y);
            // The first control point is the current point, which is kept in device pixels already
            // and must not go through Device again.
            C.AddBezierToPath(S.XPos, S.YPos, bx, by, x, y);
            S.XPos = x, S.YPos = y;
            break;
        }
        case Key("y"): {
            double ax, ay;
            Device(Num(4), Num(3), ax, ay);
            Device(Num(2), Num(1), x, y);
            C.AddBezierToPath(ax, ay, x, y, x, y);
            S.XPos = x, S.YPos = y;
            break;
        }
        case Key("re"): {
            StartPath();
            double rx = Num(4), ry = Num(3), w = Num(2), h = Num(1);
            // Corners are transformed one by one, so a rotated CTM gives a rotated rectangle.
            // ClosePath adds the fourth side back to the first corner.
            Device(rx, ry, x, y);
            C.MoveTo(x, y);
            double px, py;
            Device(rx + w, ry, px, py);
            C.AddLineToPath(px, py);
            Device(rx + w, ry + h, px, py);
            C.AddLineToPath(px, py);
            Device(rx, ry + h, px, py);
            C.AddLineToPath(px, py);
            C.ClosePath();
            S.XPos = x, S.YPos = y;
            break;
        }
        case Key("h"): {
            TQMRRealPoint p = C.ClosePath();
            // With nothing on the canvas ClosePath gives a zero point, which must not become the
            // current point.
            if (!C.FPath.empty())
                S.XPos = p.X, S.YPos = p.Y;
            break;
        }
        case Key("S"):
            StrokeSetup();
            Record(pde_PolyLine);
            break;
        case Key("s"):
            StrokeSetup();
            // Must come before Record, which takes the path away from the canvas.
            C.ClosePath();
            Record(pde_Polygon);
            break;
        case Key("f"):
        case Key("F"):
            // Fill mode 1 is the nonzero winding rule and 2 the even-odd rule, as the starred
            // operators ask for.
            S.FillMode = 1;
            Record(pde_PolyLine);
            break;
        case Key("f*"):
            S.FillMode = 2;
            Record(pde_PolyLine);
            break;
        case Key("B"):
        case Key("B*"):
            StrokeSetup();
            S.FillMode = len == 2 ? 2 : 1;
            Record(pde_PolyLine);
            break;
        case Key("b"):
        case Key("b*"):
            StrokeSetup();
            S.FillMode = len == 2 ? 2 : 1;
            C.ClosePath();
            Record(pde_Polygon);
            break;
        case Key("n"):
            C.NullPath();
            newPath = true;
            break;
        case Key("W"):
        case Key("W*"):
            C.SetClippingPath(len == 2 ? 2 : 1);
            break;
        case Key("q"):
            Save();
            break;
        case Key("Q"):
            Restore();
            break;
        case Key("cm"): {
            TPDFMatrix m{Num(6), Num(5), Num(4), Num(3), Num(2), Num(1)};
            // The new matrix goes on the left, so it acts on coordinates before the matrix in
            // force.
            S.CTM = m * S.CTM;
            break;
        }
        case Key("w"):
            SetLineWidth(Num(1));
            break;
        case Key("J"):
            S.LineCap = int(std::lround(std::clamp(Num(1), -1e6, 1e6)));
            break;
        case Key("j"):
            S.LineJoin = int(std::lround(std::clamp(Num(1), -1e6, 1e6)));
            break;
        case Key("M"):
            S.MiterLimit = Num(1);
            break;
        case Key("d"): {
            // Operands are still flat on the stack: for "[3 2] 0 d" the loop starts behind the
            // bracket, takes 3 and 2 and stops at the closing one, and the phase is the top
            // operand, 0.
            int start = ArrayStart();
            S.DashArray.clear();
            if (start >= 0)
                for (std::size_t i = std::size_t(start) + 1;
                     i < ops.size() && ops[i].kind != tkArrayClose && S.DashArray.size() < 64; ++i)
                    if (ops[i].kind == tkNumber)
                        S.DashArray.push_back(ops[i].num);
            S.DashPhase = Num(1);
            break;
        }
        case Key("gs"):
            ExtGState();
            break;
        case Key("CS"):
            SetSpace(false);
            break;
        case Key("cs"):
            SetSpace(true);
            break;
        case Key("SC"):
        case Key("SCN"):
            SetColour(false);
            break;
        case Key("sc"):
        case Key("scn"):
            SetColour(true);
            break;
        case Key("G"):
            SetDeviceColour(false, TPDFColourSpace::csGray, "DeviceGray");
            break;
        case Key("g"):
            SetDeviceColour(true, TPDFColourSpace::csGray, "DeviceGray");
            break;
        case Key("RG"):
            SetDeviceColour(false, TPDFColourSpace::csRGB, "DeviceRGB");
            break;
        case Key("rg"):
            SetDeviceColour(true, TPDFColourSpace::csRGB, "DeviceRGB");
            break;
        case Key("K"):
            SetDeviceColour(false, TPDFColourSpace::csCMYK, "DeviceCMYK");
            break;
        case Key("k"):
            SetDeviceColour(true, TPDFColourSpace::csCMYK, "DeviceCMYK");
            break;
        case Key("sh"):
            S.FillColorSpace = "Pattern:" + QString::fromLatin1(Name(1));
            S.FillMode = 1;
            break;
        case Key("BT"):
            S.TM = S.TLM = TPDFMatrix{};
            break;
        case Key("Tf"):
            SetFont(Name(2), Num(1));
            break;
        case Key("Tm"):
            S.TM = S.TLM = TPDFMatrix{Num(6), Num(5), Num(4), Num(3), Num(2), Num(1)};
            break;
        case Key("Td"):
            NextLine(Num(2), Num(1));
            break;
        case Key("TD"):
            // "0 -14 TD" sets a leading of 14, so a later T* moves down by the same 14.
            S.TextLeading = -Num(1);
            NextLine(Num(2), Num(1));
            break;
        case Key("T*"):
            NextLine(0, -S.TextLeading);
            break;
        case Key("TL"):
            S.TextLeading = Num(1);
            break;
        case Key("Tz"):
            S.TextScaling = Num(1);
            break;
        case Key("Ts"):
            S.TextRise = Num(1);
            break;
        case Key("Tr"):
            S.TextRenderingMode = int(std::clamp(Num(1), -1e6, 1e6));
            break;
        case Key("Tc"):
            S.CharSpacing = Num(1);
            break;
        case Key("Tw"):
            S.WordSpacing = Num(1);
            break;
        case Key("Tj"):
            if (const TOperand* o = At(1); o && (o->kind == tkString || o->kind == tkHex))
                ShowText(*o);
            break;
        case Key("'"):
            NextLine(0, -S.TextLeading);
            if (const TOperand* o = At(1); o && (o->kind == tkString || o->kind == tkHex))
                ShowText(*o);
            break;
        case Key("\""):
            S.WordSpacing = Num(3);
            S.CharSpacing = Num(2);
            NextLine(0, -S.TextLeading);
            if (const TOperand* o = At(1); o && (o->kind == tkString || o->kind == tkHex))
                ShowText(*o);
            break;
        case Key("TJ"): {
            int start = ArrayStart();
            if (start < 0)
                break;
            double th = S.TextScaling / 100.0;
            for (std::size_t i = std::size_t(start) + 1; i < ops.size(); ++i) {
                const TOperand& o = ops[i];
                if (o.kind == tkString || o.kind == tkHex) {
                    ShowText(o);
                } else if (o.kind == tkNumber) {
                    // Numbers are thousandths of the text size and are subtracted: -250 at size 12
                    // and scaling 100 moves the text forward by 3 units.
                    double tx = -o.num / 1000.0 * S.TextSize * th;
                    if (std::isfinite(tx))
                        S.TM = Translate(tx, 0) * S.TM;
                }
            }
            break;
        }
        case Key("BI"):
            // The image data must be skipped here, or Run would read its bytes as tokens.
            InlineImage();
            Record(pde_Image);
            break;
        case Key("BMC"):
            BeginMarked(false);
            break;
        case Key("BDC"):
            BeginMarked(true);
            break;
        case Key("EMC"):
            EndMarked();
            break;
        // Operators that change nothing the entities show.
        case Key("Do"):
        case Key("ri"):
        case Key("i"):
        case Key("d0"):
        case Key("d1"):
        case Key("ET"):
        case Key("BX"):
        case Key("EX"):
        case Key("MP"):
        case Key("DP"):
        case Key("ID"):
        case Key("EI"):
            break;
        default:
            return false;
        }
        return true;
    }

    // Reads the content and runs its operators.
    void Run()
    {
        const uchar* u = reinterpret_cast<const uchar*>(data);
        while (pos < size) {
            uchar ch = u[pos];
            if (IsWhite(ch)) {
                ++pos;
                continue;
            }
            tokenPos = pos;
            if (ch == '%') {
                while (pos < size && u[pos] != '\r' && u[pos] != '\n')
                    ++pos;
                continue;
            }
            if (ch == '(') {
                // Brackets inside the string are counted, so (a(b)c) is one operand with the body
                // a(b)c. The byte after a backslash is passed over and cannot open or close
                // anything; StringOf decodes the body when it is used.
                int depth = 1;
                int i = pos + 1;
                for (; i < size; ++i) {
                    if (u[i] == '\\') {
                        ++i;
                    } else if (u[i] == '(') {
                        if (++depth > kMaxNesting)
                            throw TParseStop{QStringLiteral("Strings nested too deeply")};
                    } else if (u[i] == ')' && --depth == 0) {
                        break;
                    }
                }
                // A string without an end runs to the end of the content, and a backslash as the
                // last byte leaves i one past it, hence the min.
                int end = std::min(i, size);
                Push(tkString, pos + 1, end - pos - 1);
                pos = std::min(end + 1, size);
                continue;
            }
            if (ch == '<') {
                if (pos + 1 < size && u[pos + 1] == '<') {
                    // The whole dictionary becomes one operand that is not looked into. Nested
                    // ones are counted, so the operand ends at the >> that matches the first <<.
                    int depth = 0;
                    int i = pos;
                    while (i < size) {
                        if (u[i] == '<' && i + 1 < size && u[i + 1] == '<') {
                            if (++depth > kMaxNesting)
                                throw TParseStop{QStringLiteral("Dictionaries nested too deeply")};
                            i += 2;
                        } else if (u[i] == '>' && i + 1 < size && u[i + 1] == '>') {
                            i += 2;
                            if (--depth == 0)
                                break;
                        } else if (u[i] == '(') {
                            // Strings are passed over whole, as a >> inside one would otherwise
                            // end the dictionary too early.
                            int sd = 1;
                            for (++i; i < size && sd > 0; ++i) {
                                if (u[i] == '\\')
                                    ++i;
                                else if (u[i] == '(') {
                                    if (++sd > kMaxNesting)
                                        throw TParseStop{QStringLiteral("Strings nested too deeply")};
                                } else if (u[i] == ')')
                                    --sd;
                            }
                        } else {
                            ++i;
                        }
                    }
                    i = std::min(i, size);
                    Push(tkDict, pos, i - pos);
                    pos = i;
                    continue;
                }
                int i = pos + 1;
                while (i < size && u[i] != '>')
                    ++i;
                Push(tkHex, pos + 1, i - pos - 1);
                pos = std::min(i + 1, size);
                continue;
            }
            if (ch == '[' || ch == ']') {
                // Brackets are stacked as markers with the elements between them; d and TJ search
                // back for the opening one.
                Push(ch == '[' ? tkArrayOpen : tkArrayClose, pos, 1);
                ++pos;
                continue;
            }
            if (ch == '\'') {
                // The quote is a token by itself, whatever follows it. The literal passed on lies
                // outside data, so s - data must not be computed for it; Execute does that only
                // for a refused word, and Operator accepts this one.
                ++pos;
                Execute("'", 1);
                continue;
            }
            if (ch == ')' || ch == '>' || ch == '{' || ch == '}') {
                ++pos; // a stray delimiter
                continue;
            }
            int start = pos;
            // Starting one byte on guarantees progress and steps over the slash of a name, itself
            // a delimiter that would stop the loop at once.
            int i = pos + 1;
            while (i < size && !IsWhite(u[i]) && !IsDelimiter(u[i]))
                ++i;
            // Set before the operator runs, since InlineImage reads on from pos and moves it past
            // the image.
            pos = i;
            if (ch == '/') {
                Push(tkName, start + 1, i - start - 1);
                continue;
            }
            double v;
            if (ParseNumber(data + start, i - start, v)) {
                Push(tkNumber, start, i - start, v);
                continue;
            }
            Execute(data + start, i - start);
        }
        Progress();
    }

    void Execute(const char* s, int len)
    {
        if (Operator(s, len)) {
            // An accepted operator uses up its operands. A refused word joins the stack as an
            // operand, so it shifts what Num counts until the next operator clears it.
            ops.clear();
            Progress();
        } else {
            Push(tkKeyword, int(s - data), len);
        }
    }
};

TPDFParser::TPDFParser() : ParseCanvas(std::make_unique<TPDFParseCanvas>()) {}

TPDFParser::~TPDFParser() = default;

void TPDFParser::Parse()
{
    FErrorDesc.clear();
    FUseInitialState = false;
    FLayerString = ",";
    fEntityNo = 0;
    FOperandString = FPageString;
    for (TQMRPDFEntityArray& layer : FEntities) {
        // The number of layer arrays is left alone: it was set before the call and decides which
        // layers can take entities.
        layer.clear();
        layer.reserve(10);
    }
    // Written back to FDPI because SetLineWidth divides by it.
    double dpi = FDPI == 0 ? 1.0 : FDPI;
    FDPI = dpi;

    // The page box cut to the media box: the area the renderer shows too.
    const platform::PdfRect area = platform::PdfPageArea(FPageDict, FCropType);
    double x1 = area.X1, y1 = area.Y1;
    double W = area.X2 - area.X1, H = area.Y2 - area.Y1;
    if (W == 0)
        W = 1;
    if (H == 0)
        H = 1;

    int R = platform::PdfPageQuarterRotation(FPageDict);
    double pw = (R == 90 || R == 270) ? H : W, ph = (R == 90 || R == 270) ? W : H;

    auto pixels = [dpi](double v) {
        // Rounds up to whole pixels: 100 points at 150 dpi are 208.33, nearbyint gives 208, and
        // since 208 * 72 = 14976 is below 15000 it becomes 209. An exact 612 points give 1275 and
        // stay, as the comparison uses products and not the rounded quotient.
        double exact = v * dpi / 72.0;
        double r = std::nearbyint(exact);
        if (r * 72.0 < v * dpi)
            r += 1;
        return r;
    };
    double maxX = pixels(pw), maxY = pixels(ph);
    FMaxX = int(std::clamp(maxX, double(INT_MIN), double(INT_MAX)));
    FMaxY = int(std::clamp(maxY, double(INT_MIN), double(INT_MAX)));

    // Brings the lower left corner of the page area to the origin; the rotations below count on
    // that.
    TPDFMatrix m = Translate(-x1, -y1);
    switch (R) {
    case 90:
        // A point (x, y) goes to (y, W - x), a clockwise quarter turn; adding W brings the result
        // back to coordinates from 0 up.
        m = m * TPDFMatrix{0, -1, 1, 0, 0, W};
        break;
    case 180:
        m = m * TPDFMatrix{-1, 0, 0, -1, W, H};
        break;
    case 270:
        m = m * TPDFMatrix{0, 1, -1, 0, H, 0};
        break;
    default:
        break;
    }
    double s = dpi / 72.0;
    // Scales points to pixels and turns the y axis over. At 144 dpi a page 792 high has s = 2 and
    // FMaxY = 1584, so y = 792 lands on row 0 and y = 0 on 1584.
    m = m * TPDFMatrix{s, 0, 0, -s, 0, double(FMaxY)};
    StartMatrix = m;

    fState = TQMRPDFGraphicsState();
    fState.CTM = m;
    ParseCanvas = std::make_unique<TPDFParseCanvas>();
    ParseCanvas->FPathCombineMode = FGDIPlusSettings.PathCombineMode;

    // Binds references to fState and the canvas, so the canvas must be made before this and live
    // until the run ends.
    TRun run(*this, *ParseCanvas);
    run.data = FOperandString.constData();
    // Positions are int; the margin of 16 leaves room to look a few bytes ahead without overflow.
    run.size = int(std::min<qsizetype>(FOperandString.size(), INT_MAX - 16));
    run.resources = platform::InheritedPageAttribute(FPageDict, "Resources");
    // Gray is the space a page starts with. SetColour uses the space without a null check, so a
    // page that sets a colour without choosing a space depends on this.
    run.fillSpace = run.strokeSpace = TPDFColourSpace::Device(TPDFColourSpace::csGray);
    if (FDocLayerOCGArray && FDocument >= 0 && FDocument < int(FDocLayerOCGArray->size()))
        run.layers = &(*FDocLayerOCGArray)[std::size_t(FDocument)];
    try {
        run.Run();
    } catch (const TParseStop& stop) {
        // tokenPos still holds the start of the token being read, so the message can tell where
        // reading stopped.
        FErrorDesc = "Rendering exception: " + stop.message + "\r\nToken position " + QString::number(run.tokenPos);
    } catch (const std::exception& e) {
        FErrorDesc = "Rendering exception: " + QString::fromUtf8(e.what()) + "\r\nToken position " +
                     QString::number(run.tokenPos);
    }
    // Gives back what NewEntity reserved ahead; it runs after a failure too.
    for (TQMRPDFEntityArray& layer : FEntities)
        layer.shrink_to_fit();
    ParseCanvas.reset();
}
