/*
 * Tests the parser that turns the operators of a page's content into path, text and image entities
 * sorted by layer. The helpers build a small PDF in memory, load it, give the parser its page,
 * content, layer table and resolution, run it and collect the results. The setters come before
 * Parse, and setEntities must supply an array for each layer, because an entity whose layer has no
 * array is not stored. Expected points are pixels with Y running down: on a page 792 points high
 * at 72 dpi, a PDF y of 20 becomes 772. Later tests cover limits, damaged input and content that
 * would be slow to parse.
 */
#include "drawings/pdf_parser.h"

#include "common/pdf_builder.h"
#include "drawings/pdf_colour.h"
#include "platform/pdf/pdf_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using platform::MakeColor;
using platform::PdfDocumentLibrary;
using testsupport::PdfBuilder;

namespace {

// Holds what a test needs after the parser and the document, both local to ParsePdf, are gone.
struct Parsed {
    TQMRPDFEntityArrayByLayer entities;
    QString error;
    QString layerString;
    int maxX = 0, maxY = 0;
    TQMRPDFGraphicsState state;

    // All entities in number order.
    std::vector<TQMRPDFEntity> All() const
    {
        std::vector<TQMRPDFEntity> all;
        for (const auto& layer : entities)
            all.insert(all.end(), layer.begin(), layer.end());
        // Numbers follow the drawing order, so sorting by them undoes the split by layer and lets
        // a test address entities in the order of the content.
        std::sort(all.begin(), all.end(),
                  [](const TQMRPDFEntity& a, const TQMRPDFEntity& b) { return a.FEntityNumber < b.FEntityNumber; });
        return all;
    }
};

// Parses the page of a document; the layers come from the document's
// optional-content order, or one layer when `oneLayer` and it has none.
Parsed ParsePdf(const QByteArray& pdf, double dpi = 72, int cropType = 2, bool oneLayer = true)
{
    // The parser receives pointers to the optional content, which belongs to lib, and to
    // docLayers, so both must stay alive until Parse has returned.
    PdfDocumentLibrary lib;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and does not compile
    // in a function that returns Parsed.
    EXPECT_GT(lib.LoadFromString(pdf), 0);
    const auto& oc = lib.OptionalContent();
    TDocLayerOCGArray docLayers(1);
    // A blank entry takes index 0, so a group's position in the order plus one is its layer
    // number.
    docLayers[0].resize(1);
    for (const auto& item : oc.Order) {
        const auto* g = oc.Group(item.GroupId);
        // A group listed in the order but unknown to the document gets the object number -1.
        docLayers[0].push_back({item.GroupId, g ? g->ObjectNumber : -1, item.Label});
    }
    // Without this the table would hold just the blank entry, and plain content would have no
    // layer to go to. The made-up entry becomes layer 1.
    if (oc.Order.empty() && oneLayer)
        docLayers[0].push_back({0, -1, "Layer"});
    TPDFParser parser;
    parser.setDocument(0);
    parser.setDocLayerOCGArray(&docLayers);
    parser.setOCGStateList(&oc);
    parser.setDPI(dpi);
    parser.setCropType(cropType);
    parser.setPageDict(lib.PageDictionary());
    parser.setPageString(lib.PageContent());
    // Sized from the layer table with its blank entry, so that each layer number is a valid index.
    parser.setEntities(TQMRPDFEntityArrayByLayer(docLayers[0].size()));
    parser.Parse();
    Parsed p;
    p.error = parser.ErrorDesc();
    p.layerString = parser.LayerString();
    p.maxX = parser.MaxX();
    p.maxY = parser.MaxY();
    p.state = parser.State();
    p.entities = parser.TakeEntities();
    return p;
}

Parsed ParseContent(const QByteArray& content, const QByteArray& pageEntries = QByteArray(), double dpi = 72)
{
    return ParsePdf(PdfBuilder().SinglePage(content, pageEntries), dpi);
}

// Leaves out the coordinates, so that a table row can state the shape of a path as a list of point
// kinds.
std::vector<TQMREntityPointType> Kinds(const TQMRPDFEntity& e)
{
    std::vector<TQMREntityPointType> k;
    for (const auto& p : e.fPath)
        k.push_back(p.PointType);
    return k;
}

constexpr auto M = ept_Move;
constexpr auto L = ept_Line;

} // namespace

TEST(PdfParser, PageGeometry)
{
    struct Case {
        const char* name;
        QByteArray page;
        double dpi;
        // In the rows below 1 takes the media box, 2 the crop box, 4 the trim box and 5 the art
        // box. A page without the chosen box falls back: trim to crop, and crop to media.
        int cropType;
        // Page size in pixels: points x dpi / 72, rounded up. At 96 dpi a width of 100.3 gives
        // 133.73 and so 134, and a height of 50.1 gives 66.8 and so 67. An empty box counts as one
        // point.
        int maxX, maxY;
        double x, y;   // a PDF point
        // Y is measured from the rounded height: at 150 dpi the page is 105 high and a y of 50.1
        // lies at 105 - 104.375 = 0.625. A quarter turn swaps the axes, so (10,20) goes to
        // (20,10); three quarters give (792 - 20, 612 - 10) = (772, 602).
        double px, py; // its pixel
    };
    const Case cases[] = {
        {"upright", "", 72, 2, 612, 792, 10, 20, 10, 772},
        {"a quarter turn", "/Rotate 90", 72, 2, 792, 612, 10, 20, 20, 10},
        {"half a turn", "/Rotate 180", 72, 2, 612, 792, 10, 20, 602, 20},
        {"three quarters", "/Rotate 270", 72, 2, 792, 612, 10, 20, 772, 602},
        {"minus a quarter is three quarters", "/Rotate -90", 72, 2, 792, 612, 10, 20, 772, 602},
        {"450 is a quarter", "/Rotate 450", 72, 2, 792, 612, 10, 20, 20, 10},
        {"rotated crop at 144 dpi", "/Rotate 90 /CropBox [0 0 612 792]", 144, 2, 1584, 1224, 0, 0, 0, 0},
        {"crop inside", "/CropBox [100 100 300 400]", 72, 2, 200, 300, 110, 120, 10, 280},
        {"crop reversed", "/CropBox [300 400 100 100]", 72, 2, 200, 300, 110, 120, 10, 280},
        {"crop beyond is cut to the media box", "/CropBox [-50 -50 700 900]", 72, 2, 612, 792, 10, 20, 10, 772},
        {"media box chosen", "/CropBox [100 100 300 400]", 72, 1, 612, 792, 10, 20, 10, 772},
        {"missing trim box falls back to the crop box", "/CropBox [100 100 300 400]", 72, 4, 200, 300, 110, 120, 10, 280},
        {"art box", "/ArtBox [0 0 100 100]", 72, 5, 100, 100, 0, 0, 0, 100},
        {"odd size at 96", "/MediaBox [0 0 100.3 50.1]", 96, 2, 134, 67, 0, 0, 0, 67},
        {"odd size at 150 rounds up", "/MediaBox [0 0 100.3 50.1]", 150, 2, 209, 105, 100.3, 50.1, 208.958333, 0.625},
        {"odd size at 300", "/MediaBox [0 0 100.3 50.1]", 300, 2, 418, 209, 0, 0, 0, 209},
        {"zero dpi is taken as one", "/MediaBox [0 0 720 144]", 0, 2, 10, 2, 720, 0, 10, 2},
        {"an empty box is one point", "/MediaBox [0 0 0 0]", 72, 2, 1, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The point under test comes first; 1 1 merely completes a line that can be stroked.
        QByteArray content = QByteArray::number(c.x) + " " + QByteArray::number(c.y) + " m 1 1 l S";
        Parsed p = ParsePdf(PdfBuilder().SinglePage(content, c.page), c.dpi, c.cropType);
        EXPECT_TRUE(p.error.isEmpty()) << p.error.toStdString();
        EXPECT_EQ(p.maxX, c.maxX);
        EXPECT_EQ(p.maxY, c.maxY);
        auto all = p.All();
        ASSERT_EQ(all.size(), 1u);
        // The tolerance is needed because expected values such as 208.958333 are themselves cut to
        // six decimals.
        EXPECT_NEAR(all[0].fPath[0].Point.X, c.px, 1e-6);
        EXPECT_NEAR(all[0].fPath[0].Point.Y, c.py, 1e-6);
    }
}

TEST(PdfParser, PaintingOperators)
{
    struct Case {
        const char* content;
        // The operators that close and paint in one, s, b and b*, give a polygon. A path closed by
        // h and then stroked has the same points but stays a polyline.
        TQMRPDFEntityType kind;
        // 0 for stroking alone, 1 for the nonzero winding rule and 2 for the even-odd rule, which
        // the starred operators choose.
        int fillMode;
        // A close adds a line back to the start unless the path already ends there, so three
        // points and h give four, and so does the same path drawn back by hand before h. Filling
        // with f adds no closing point.
        std::vector<TQMREntityPointType> kinds;
    };
    // v and y each leave out one control point, which the parser fills in: v repeats the current
    // point and y the end point. Each curve therefore arrives as the same three kinds of point.
    const auto C2 = ept_Curve2, C3 = ept_Curve3, C4 = ept_Curve4;
    const Case cases[] = {
        {"10 10 m 20 10 l S", pde_PolyLine, 0, {M, L}},
        {"10 10 m 20 10 l 20 20 l s", pde_Polygon, 0, {M, L, L, L}},
        {"10 10 m 20 10 l 20 20 l h S", pde_PolyLine, 0, {M, L, L, L}},
        {"10 10 m 20 10 l 20 20 l 10 10 l h S", pde_PolyLine, 0, {M, L, L, L}}, // already closed
        {"10 10 m 20 10 l 20 20 l f", pde_PolyLine, 1, {M, L, L}},
        {"10 10 m 20 10 l 20 20 l F", pde_PolyLine, 1, {M, L, L}},
        {"10 10 m 20 10 l 20 20 l f*", pde_PolyLine, 2, {M, L, L}},
        {"10 10 m 20 10 l 20 20 l B", pde_PolyLine, 1, {M, L, L}},
        {"10 10 m 20 10 l 20 20 l B*", pde_PolyLine, 2, {M, L, L}},
        {"10 10 m 20 10 l 20 20 l b", pde_Polygon, 1, {M, L, L, L}},
        {"10 10 m 20 10 l 20 20 l b*", pde_Polygon, 2, {M, L, L, L}},
        {"10 10 50 20 re f", pde_PolyLine, 1, {M, L, L, L, L}},
        {"10 10 m 20 10 30 10 40 10 c S", pde_PolyLine, 0, {M, C2, C3, C4}},
        {"10 10 m 30 10 40 10 v S", pde_PolyLine, 0, {M, C2, C3, C4}},
        {"10 10 m 20 10 40 10 y S", pde_PolyLine, 0, {M, C2, C3, C4}},
        {"10 10 m 20 10 l 30 30 m 40 40 l S", pde_PolyLine, 0, {M, L, M, L}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        auto all = ParseContent(c.content).All();
        // One painting operator makes one entity, however many subpaths it paints: the last row
        // has two moves and still gives a single entity.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].FEntityType, c.kind);
        EXPECT_EQ(all[0].FFillMode, c.fillMode);
        EXPECT_EQ(Kinds(all[0]), c.kinds);
        EXPECT_EQ(all[0].FEntityNumber, 0);
        EXPECT_EQ(all[0].FLayer, 1);
        EXPECT_EQ(all[0].FSelectedPoint, -1);
    }
    // n ends a path without painting it, also after the clipping operator W, and a path still open
    // at the end of the content is dropped.
    for (const char* none : {"10 10 m 20 20 l n", "10 10 m 20 20 l W n", "", "10 10 m 20 20 l"}) {
        SCOPED_TRACE(none);
        EXPECT_TRUE(ParseContent(none).All().empty());
    }
}

TEST(PdfParser, PathPointsAndNumbering)
{
    // Four painting operators give the numbers 0 to 3: a rectangle, a line without length, an
    // ordinary line and a line with no move before it.
    auto all = ParseContent("10 10 50 20 re f 2 w 10 10 m 10 10 l S 0 0 m 5 5 l S 6 6 l S").All();
    ASSERT_EQ(all.size(), 4u);
    // the rectangle: (10,782) (60,782) (60,762) (10,762) and closed
    std::vector<std::pair<double, double>> rect = {{10, 782}, {60, 782}, {60, 762}, {10, 762}, {10, 782}};
    for (std::size_t i = 0; i < rect.size(); ++i) {
        EXPECT_EQ(all[0].fPath[i].Point.X, rect[i].first);
        EXPECT_EQ(all[0].fPath[i].Point.Y, rect[i].second);
    }
    // a dot keeps a length: 0.01 x line width off in both axes
    ASSERT_EQ(all[1].fPath.size(), 2u);
    EXPECT_NEAR(all[1].fPath[1].Point.X, all[1].fPath[0].Point.X - 0.02, 1e-12);
    EXPECT_NEAR(all[1].fPath[1].Point.Y, all[1].fPath[0].Point.Y - 0.02, 1e-12);
    // the fill mode stays in the graphics state
    EXPECT_EQ(all[2].FFillMode, 1);
    // a line after painting continues an empty path
    EXPECT_EQ(Kinds(all[3]), std::vector<TQMREntityPointType>{L});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(all[std::size_t(i)].FEntityNumber, i);
}

TEST(PdfParser, TransformsAndStates)
{
    auto all = ParseContent("q 2 0 0 2 100 100 cm 0 0 m 10 0 l S Q 0 0 m 10 0 l S "
                            "q 0 1 -1 0 0 0 cm 10 0 m 20 0 l S Q")
                   .All();
    ASSERT_EQ(all.size(), 3u);
    // The first matrix doubles and shifts: (10,0) becomes (120,100), and 792 - 100 = 692. Q brings
    // the old matrix back, so the second line runs to (10,792). The last matrix is a quarter turn
    // that takes (10,0) to (0,10), pixel (0,782).
    EXPECT_EQ(all[0].fPath[0].Point, (TQMRRealPoint{100, 692}));
    EXPECT_EQ(all[0].fPath[1].Point, (TQMRRealPoint{120, 692}));
    EXPECT_EQ(all[1].fPath[1].Point, (TQMRRealPoint{10, 792}));
    EXPECT_EQ(all[2].fPath[0].Point, (TQMRRealPoint{0, 782}));
}

TEST(PdfParser, LineWidthLimits)
{
    struct Case {
        const char* w;
        double dpi;
        double width;
    };
    // A width of 0 becomes one pixel, 72 / dpi, so 0.5 at 144 dpi. 1000 is kept while 5000 gives
    // 1, so the upper limit lies between them. 0.1 at 300 dpi stays, although a pixel there is
    // 0.24 wide.
    const Case cases[] = {{"", 72, 1},     {"0 w", 144, 0.5}, {"0 w", 72, 1},     {"5000 w", 72, 1},
                          {"1000 w", 72, 1000}, {"2.5 w", 72, 2.5}, {"0.1 w", 300, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.w) + " at " + std::to_string(c.dpi));
        auto all = ParseContent(QByteArray(c.w) + " 0 0 m 1 1 l S", {}, c.dpi).All();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_DOUBLE_EQ(all[0].FLineWidth, c.width);
    }
}

TEST(PdfParser, ColoursPerOperatorAndSpace)
{
    PdfBuilder b;
    int sep = b.Add("<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>");
    // The explicit length keeps the zero byte, at which a conversion from a plain C string would
    // stop.
    int sampled = b.AddStream(QByteArray("\xFF\x00", 2), "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8");
    // Run as a program this would leave 0 0 0 0, which is white in CMYK. The Calc row expects the
    // gray 102, a colour that does not come from running it.
    int calc = b.AddStream("{ pop pop 0 0 0 0 }", "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]");
    // The bound splits the tints at 0.5. A tint of 0.25 falls in the first function, where Encode
    // stretches it to 0.5 and gives half blue, 128; 0.75 falls in the second, which is green
    // throughout.
    int stitch = b.Add("<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions ["
                       "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [0 0 1] >> "
                       "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 1 0] >>] >>");
    int icc3 = b.AddStream("icc", "/N 3");
    int iccAlt = b.AddStream("icc", "/N 1 /Alternate /DeviceGray");
    QByteArray res = "/Resources << /ColorSpace << "
                     "/Sep [/Separation /Spot /DeviceRGB " + PdfBuilder::Ref(sep) + "] "
                     "/Smp [/Separation /S /DeviceGray " + PdfBuilder::Ref(sampled) + "] "
                     "/Calc [/DeviceN [/A /B] /DeviceCMYK " + PdfBuilder::Ref(calc) + "] "
                     "/Stitch [/Separation /T /DeviceRGB " + PdfBuilder::Ref(stitch) + "] "
                     "/Idx [/Indexed /DeviceRGB 1 <FF0000 00FF00>] "
                     "/Icc [/ICCBased " + PdfBuilder::Ref(icc3) + "] "
                     "/IccAlt [/ICCBased " + PdfBuilder::Ref(iccAlt) + "] "
                     "/Lab [/Lab << /WhitePoint [0.9505 1 1.089] >>] "
                     "/CG [/CalGray << /WhitePoint [1 1 1] >>] /CR [/CalRGB << /WhitePoint [1 1 1] >>] "
                     "/PatRGB [/Pattern /DeviceRGB] /Named /DeviceCMYK >> >>";
    struct Case {
        const char* ops;
        bool fill;
        platform::TColor colour;
        const char* space;
    };
    // Colour parts are scaled by 255 and rounded: 0.2 gives 51 and 0.5 gives 128. Sep at 0.5 lies
    // halfway from white to red, so (1, 0.5, 0.5) becomes (255,128,128). Choosing a space also
    // sets its first colour, black for the device spaces. An index beyond the palette takes the
    // last entry, and an unknown space leaves DeviceGray in force, so the 1 after it gives white.
    const Case cases[] = {
        {"1 0 0 RG", false, MakeColor(255, 0, 0), "DeviceRGB"},
        {"0 0 1 rg", true, MakeColor(0, 0, 255), "DeviceRGB"},
        {"0.5 G", false, MakeColor(128, 128, 128), "DeviceGray"},
        {"0.2 g", true, MakeColor(51, 51, 51), "DeviceGray"},
        {"0 1 1 0 K", false, MakeColor(255, 0, 0), "DeviceCMYK"},
        {"0 0 0 0.5 k", true, MakeColor(128, 128, 128), "DeviceCMYK"},
        {"/DeviceRGB CS 0 1 0 SC", false, MakeColor(0, 255, 0), "DeviceRGB"},
        {"/DeviceRGB cs", true, MakeColor(0, 0, 0), "DeviceRGB"},
        {"/DeviceCMYK cs", true, MakeColor(0, 0, 0), "DeviceCMYK"},
        {"/Sep cs 0.5 scn", true, MakeColor(255, 128, 128), "Separation0"},
        {"/Sep CS", false, MakeColor(255, 0, 0), "Separation0"}, // starts at tint 1
        {"/Smp cs 1 sc", true, MakeColor(0, 0, 0), "Separation0"},
        {"/Smp cs 0 sc", true, MakeColor(255, 255, 255), "Separation0"},
        {"/Calc cs 0.2 0.6 scn", true, MakeColor(102, 102, 102), "DeviceN0"},
        {"/Stitch cs 0.25 scn", true, MakeColor(0, 0, 128), "Separation0"},
        {"/Stitch cs 0.75 scn", true, MakeColor(0, 255, 0), "Separation0"},
        {"/Idx cs 1 sc", true, MakeColor(0, 255, 0), "Indexed0"},
        {"/Idx cs 7 sc", true, MakeColor(0, 255, 0), "Indexed0"}, // beyond hival
        {"/Icc cs 1 1 0 sc", true, MakeColor(255, 255, 0), "DeviceRGB"},
        {"/IccAlt cs 0.5 sc", true, MakeColor(128, 128, 128), "DeviceGray"},
        {"/Lab cs 100 0 0 sc", true, MakeColor(255, 255, 255), "Lab0"},
        {"/CG cs 1 sc", true, MakeColor(255, 255, 255), "DeviceGray"},
        {"/CR cs 1 0 0 sc", true, MakeColor(255, 0, 0), "DeviceRGB"},
        {"/Named cs 0 0 0 1 sc", true, MakeColor(0, 0, 0), "DeviceCMYK"},
        {"/Pattern cs /P1 scn", true, MakeColor(255, 255, 255), "Pattern:P1"},
        {"/PatRGB CS", false, MakeColor(0, 0, 0), "Pattern[DeviceRGB]"},
        {"/PatRGB CS 1 0 0 /P2 SCN", false, MakeColor(255, 255, 255), "Pattern:P2"},
        {"/Missing cs 1 sc", true, MakeColor(255, 255, 255), "DeviceGray"}, // unknown space: kept
        {"/Sh1 sh", true, MakeColor(0, 0, 0), "Pattern:Sh1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops);
        // The references in res are object numbers handed out by b. Building each page from a copy
        // keeps them valid and gives each row the same start.
        PdfBuilder copy = b;
        auto all = ParsePdf(copy.SinglePage(QByteArray(c.ops) + " 0 0 m 1 1 l S", res)).All();
        ASSERT_EQ(all.size(), 1u);
        // Lower-case colour operators and sh act on the fill side and upper-case ones on the
        // stroke side, so each row names the side to check.
        EXPECT_EQ(c.fill ? all[0].FFillColor : all[0].FStrokeColor, c.colour);
        EXPECT_EQ(c.fill ? all[0].FFillColorSpace : all[0].FStrokeColorSpace, QString(c.space));
    }
    // sh sets the fill mode too
    PdfBuilder copy = b;
    auto sh = ParsePdf(copy.SinglePage("/Sh1 sh 0 0 m 1 1 l S", res)).All();
    EXPECT_EQ(sh[0].FFillMode, 1);
}

TEST(PdfParser, ExtGStateValues)
{
    // A sets each value checked below, K carries the knockout flag, Arr gives its blend mode as an
    // array, and Other has a /Type that is not ExtGState.
    QByteArray res = "/Resources << /ExtGState << "
                     "/A << /Type /ExtGState /LW 3 /LC 1 /LJ 2 /ML 4 /D [[2 1] 0.5] /CA 0.5 /ca 0.25 /BM /Multiply >> "
                     "/K << /TK true /CA 0.1 /ca 0.1 /BM /Screen /LW 7 >> "
                     "/Arr << /BM [/Screen /Normal] >> "
                     "/Other << /Type /Font /LW 9 >> >> >>";
    Parsed a = ParseContent("/A gs 0 0 m 1 1 l S", res);
    ASSERT_EQ(a.All().size(), 1u);
    EXPECT_EQ(a.All()[0].FLineWidth, 3);
    // The entity is checked for its line width; the other values are read from the graphics state
    // left when the content ends.
    EXPECT_EQ(a.state.LineCap, 1);
    EXPECT_EQ(a.state.LineJoin, 2);
    EXPECT_EQ(a.state.MiterLimit, 4);
    EXPECT_EQ(a.state.DashArray, (std::vector<double>{2, 1}));
    EXPECT_EQ(a.state.DashPhase, 0.5);
    EXPECT_EQ(a.state.StrokeAlpha, 0.5);
    EXPECT_EQ(a.state.FillAlpha, 0.25);
    EXPECT_EQ(a.state.BlendMode, 1);

    // A runs first so that kept values differ from the defaults: the alpha stays at A's 0.5 and
    // does not become K's 0.1, while the line width 7 is still taken.
    Parsed k = ParseContent("/A gs /K gs", res);
    EXPECT_EQ(k.state.LineWidth, 7);
    EXPECT_EQ(k.state.StrokeAlpha, 0.5); // knockout: alphas and blend mode stay
    EXPECT_EQ(k.state.BlendMode, 1);
    // The first name of the array is taken here: Screen is 2, where Multiply was 1.
    EXPECT_EQ(ParseContent("/Arr gs", res).state.BlendMode, 2);
    // A dictionary of the wrong type and a name missing from the resources both leave the default
    // width of 1.
    EXPECT_EQ(ParseContent("/Other gs", res).state.LineWidth, 1);
    EXPECT_EQ(ParseContent("/None gs", res).state.LineWidth, 1);
    // q and Q restore them
    EXPECT_EQ(ParseContent("q /A gs Q", res).state.LineWidth, 1);
    EXPECT_EQ(ParseContent("[3 4] 1 d 2 J 1 j 6 M", res).state.DashArray, (std::vector<double>{3, 4}));
}

TEST(PdfParser, TextEntities)
{
    // F1 has no /Widths, so its advances must come from the known Helvetica widths. The other
    // fonts state their own, which lets the positions below be worked out by hand.
    QByteArray fonts = "/Resources << /Font << "
                       "/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
                       "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Custom /FirstChar 65 /Widths [500 250] >> "
                       "/F3 << /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 65 /Widths [50] >> "
                       "/F0 << /Type /Font /Subtype /Type0 /BaseFont /CIDFont /DescendantFonts "
                       "[<< /Subtype /CIDFontType2 /DW 1000 /W [1 [500 700] 10 20 250] >>] >> >> >>";
    struct Case {
        const char* name;
        QByteArray content;
        std::vector<QString> texts;
        // A later x shows how far the earlier text advanced: width / 1000 x size. For Helvetica AB
        // at 12 that is 1.334 x 12 = 16.008. With F2, AB takes 5 + 2.5 = 7.5, and 50 % scaling
        // halves an A to 2.5. In TJ, -1000 moves right by 10, so 5 + 10 = 15.
        std::vector<double> xs; // pixel x of each text
        // Pixel y of the last text. A rise of 5 gives 792 - 5 = 787. With a leading of 14, the two
        // next line operators go from 700 to 686 and then to 672.
        double y;
    };
    // With Tc 1 and Tw 2, "A A" advances 5 + 1, then 0 + 1 + 2 for the space, whose code has no
    // width in F2, then 5 + 1, so 15. Type 3 widths go through the font matrix: 50 x 0.01 x 10 = 5
    // for each A. In F0, codes 1 and 2 take 500 and 700, code 15 lies in the range 10 to 20 and
    // takes 250, and code 48 falls back to the default width of 1000.
    const Case cases[] = {
        {"literal", "BT /F1 12 Tf 100 700 Td (AB) Tj (A) Tj ET", {"AB", "A"}, {100, 116.008}, 92},
        {"hex", "BT /F1 10 Tf 100 700 Td <4142> Tj ET", {"AB"}, {100}, 92},
        {"UTF-16", "BT /F1 10 Tf <FEFF00C40042> Tj ET", {QString::fromUtf8("ÄB")}, {0}, 792},
        {"escapes", "BT /F1 10 Tf (a\\(b\\)c\\101\\\\) Tj ET", {"a(b)cA\\"}, {0}, 792},
        {"widths", "BT /F2 10 Tf (AB) Tj (A) Tj ET", {"AB", "A"}, {0, 7.5}, 792},
        {"char and word spacing", "BT /F2 10 Tf 1 Tc 2 Tw (A A) Tj (A) Tj ET", {"A A", "A"}, {0, 5 + 1 + 0 + 1 + 2 + 5 + 1}, 792},
        {"scaling", "BT /F2 10 Tf 50 Tz (A) Tj (A) Tj ET", {"A", "A"}, {0, 2.5}, 792},
        {"TJ moves by thousandths", "BT /F2 10 Tf [(A) -1000 (A)] TJ ET", {"A", "A"}, {0, 15}, 792},
        {"Type 3 font matrix", "BT /F3 10 Tf (AA) Tj (A) Tj ET", {"AA", "A"}, {0, 10}, 792},
        {"two-byte codes with W", "BT /F0 10 Tf <00010002> Tj <000F> Tj <0030> Tj (x) Tj ET",
         {QString::fromLatin1("\x00\x01\x00\x02", 4), QString::fromLatin1("\x00\x0F", 2), QString::fromLatin1("\x00\x30", 2), "x"},
         {0, 12, 14.5, 24.5}, 792},
        {"rise", "BT /F1 10 Tf 5 Ts (A) Tj ET", {"A"}, {0}, 787},
        {"next line operators", "BT /F1 10 Tf 14 TL 0 700 Td (a) ' 1 2 (b) \" ET", {"a", "b"}, {0, 0}, 792 - 672},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto all = ParseContent(c.content, fonts).All();
        ASSERT_EQ(all.size(), c.texts.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].FEntityType, pde_Text);
            EXPECT_EQ(all[i].FText, c.texts[i]);
            // A text has one point, its start, marked as a move; its extent is not stored as a
            // path.
            ASSERT_EQ(all[i].fPath.size(), 1u);
            EXPECT_EQ(all[i].fPath[0].PointType, ept_Move);
            EXPECT_NEAR(all[i].fPath[0].Point.X, c.xs[i], 0.01);
        }
        EXPECT_NEAR(all.back().fPath[0].Point.Y, c.y, 1e-9);
    }

    auto t = ParseContent("BT /F1 12 Tf 50 Tz 3 Tr 0 1 -1 0 100 100 Tm (x) Tj 0 -1 1 0 0 0 Tm (y) Tj ET", fonts).All();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].FTextSize, 12);
    EXPECT_EQ(t[0].FTextScaling, 50);
    EXPECT_EQ(t[0].FTextMode, 3);
    EXPECT_EQ(t[0].FTextFont, "Helvetica");
    // The angle comes from the text matrix and counts anticlockwise as in PDF space, although
    // pixel Y runs down. Both matrices turn without scaling, so the size stays at the 12 given to
    // Tf.
    EXPECT_EQ(t[0].FTextRotation, 90);
    EXPECT_EQ(t[1].FTextRotation, -90);
    EXPECT_EQ(t[0].fPath[0].Point, (TQMRRealPoint{100, 692}));
    // a font that is not in the resources keeps its resource name
    EXPECT_EQ(ParseContent("BT /Nope 9 Tf (x) Tj ET", fonts).All()[0].FTextFont, "Nope");
}

TEST(PdfParser, MarkedContentAndLayers)
{
    PdfBuilder b;
    int ga = b.Add("<< /Type /OCG /Name (A) >>");
    int gb = b.Add("<< /Type /OCG /Name (B) >>");
    // C is a group of the document but is left out of /Order below, and B is switched off, so the
    // content can show how groups without a layer and hidden groups are treated.
    int gc = b.Add("<< /Type /OCG /Name (C) >>");
    QByteArray catalog = "/OCProperties << /OCGs [" + PdfBuilder::Ref(ga) + " " + PdfBuilder::Ref(gb) + " " +
                         PdfBuilder::Ref(gc) + "] /D << /Order [" + PdfBuilder::Ref(ga) + " " + PdfBuilder::Ref(gb) +
                         "] /OFF [" + PdfBuilder::Ref(gb) + "] >> >>";
    QByteArray page = "/Resources << /Properties << /oa " + PdfBuilder::Ref(ga) + " /ob " + PdfBuilder::Ref(gb) +
                      " /oc " + PdfBuilder::Ref(gc) + " /md << /Type /OCMD /OCGs [" + PdfBuilder::Ref(ga) +
                      "] >> /lost << /Type /OCG /Name (L) >> >> >>";
    // Each BDC or BMC opens a level and EMC returns to the layer of the level around it. The
    // comments number the entities, and the list of expected layers follows the same numbers.
    QByteArray content = "0 0 m 1 1 l S "                 // 0: outside: layer 1
                         "/OC /ob BDC 0 0 m 2 2 l S "     // 1: B, switched off, still recorded
                         "/OC /oa BDC 0 0 m 3 3 l S EMC " // 2: A
                         "0 0 m 4 4 l S "                 // 3: back in B
                         "/OC /md BDC 0 0 m 5 5 l S EMC " // 4: membership dictionary: layer stays
                         "/Span BMC 0 0 m 6 6 l S EMC "   // 5: other tags: layer stays
                         "EMC "
                         "/OC /oc BDC 0 0 m 7 7 l S EMC " // 6: group missing from Order: layer 1
                         "/OC /ob BDC EMC EMC EMC "       // unbalanced EMC: layer 1
                         "0 0 m 8 8 l S "                 // 7
                         "/OC /lost BDC 0 0 m 9 9 l S EMC "  // 8: a group unknown to the document
                         "/OC /missing BDC 0 0 m 9 9 l S EMC"; // 9: no such resource: layer stays
    Parsed p = ParsePdf(b.SinglePage(content, page, catalog));
    EXPECT_TRUE(p.error.isEmpty());
    ASSERT_EQ(p.entities.size(), 3u);
    EXPECT_TRUE(p.entities[0].empty());
    std::vector<int> layerOf;
    for (const auto& e : p.All())
        layerOf.push_back(e.FLayer);
    EXPECT_EQ(layerOf, (std::vector<int>{1, 2, 1, 2, 2, 2, 1, 1, 1, 1}));
    // Layers are noted in the order they are first entered, B before A, and once each, although B
    // is entered again later.
    EXPECT_EQ(p.layerString, ",2,1,");
    // The array an entity is stored in and its own FLayer must agree, because readers may go by
    // either one.
    for (std::size_t layer = 1; layer < 3; ++layer)
        for (const auto& e : p.entities[layer])
            EXPECT_EQ(e.FLayer, int(layer));
}

TEST(PdfParser, DocumentWithoutOptionalContentGivesNoEntities)
{
    // With oneLayer off there is index 0 alone. The path and the text both find no layer and are
    // left out, which does not count as an error.
    Parsed p = ParsePdf(PdfBuilder().SinglePage("0 0 m 1 1 l S BT (x) Tj ET"), 72, 2, false);
    EXPECT_TRUE(p.All().empty());
    EXPECT_TRUE(p.error.isEmpty());
}

TEST(PdfParser, FormsAreNotEnteredAndInlineImagesAreSkipped)
{
    PdfBuilder b;
    int form = b.AddStream("0 0 m 100 100 l S", "/Type /XObject /Subtype /Form /BBox [0 0 100 100]");
    QByteArray res = "/Resources << /XObject << /Fm1 " + PdfBuilder::Ref(form) + " >> >>";
    EXPECT_TRUE(ParsePdf(b.SinglePage("/Fm1 Do", res)).All().empty());

    // The image data contains S and l. Read as operators they would paint or extend a path, so the
    // parser must skip ahead to EI. The second image has no EI at all.
    static const char kImages[] = "BI /W 2 /H 1 /BPC 8 /CS /G ID \x01S\x02 l EI 0 0 m 1 1 l S BI /W 1 ID xx";
    auto all = ParseContent(QByteArray(kImages, sizeof(kImages) - 1)).All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].FEntityType, pde_Image);
    // The image is recorded by its kind, without points.
    EXPECT_TRUE(all[0].fPath.empty());
    EXPECT_EQ(all[1].FEntityType, pde_PolyLine);
    EXPECT_EQ(all[2].FEntityType, pde_Image); // data running to the end of the stream
}

TEST(PdfParser, BoundsEndThePageAndKeepWhatWasFound)
{
    struct Case {
        const char* name;
        QByteArray tail;
        const char* message;
    };
    // Each tail goes past one limit of the parser, and the message must name that limit.
    const Case cases[] = {
        {"graphics states", QByteArray("q ").repeated(5000), "Graphics state nested too deeply"},
        {"marked content", QByteArray("/X BMC ").repeated(5000), "Marked content nested too deeply"},
        {"operands", QByteArray("1 ").repeated(100001), "Operand stack overflow"},
        {"parentheses", QByteArray("(").repeated(1001), "Strings nested too deeply"},
        {"dictionaries", QByteArray("<<").repeated(1001), "Dictionaries nested too deeply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray head = "0 0 m 1 1 l S ";
        // One line stands before the tail and one after it. The error ends the page there, so the
        // first is kept and the second is not reached.
        Parsed p = ParseContent(head + c.tail + " 5 5 m 6 6 l S");
        EXPECT_TRUE(p.error.startsWith("Rendering exception: " + QString(c.message) + "\r\nToken position "))
            << p.error.toStdString();
        bool ok = false;
        // The position is the last word of the message. It must not lie before the tail, which
        // starts after the 14 bytes of the head.
        int at = p.error.section(' ', -1).toInt(&ok);
        EXPECT_TRUE(ok);
        EXPECT_GE(at, head.size());
        EXPECT_EQ(p.All().size(), 1u);
    }
    // Deep but within the bounds is fine.
    Parsed deep = ParseContent(QByteArray("q ").repeated(4000) + "0 0 m 1 1 l S" + QByteArray(" Q").repeated(4000));
    EXPECT_TRUE(deep.error.isEmpty());
    EXPECT_EQ(deep.All().size(), 1u);
}

TEST(PdfParser, OddOperandsReadAsZero)
{
    // m finds a name and a string where it needs numbers, and both read as 0, so the path starts
    // at pixel (0,792). The unknown words foo and bar do not stop the parser, which still finds
    // the second line.
    auto all = ParseContent("/a (b) m 1e5 " + QByteArray(400, '9') + " l S foo bar 1 1 m 2 2 l S").All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].fPath[0].Point, (TQMRRealPoint{0, 792}));
    // an unknown keyword and an overflowing number read 0: a dot at the start
    EXPECT_EQ(all[0].fPath[1].Point, (TQMRRealPoint{-0.01, 791.99}));
}

TEST(PdfParser, ProgressGrowsTo100)
{
    PdfDocumentLibrary lib;
    lib.LoadFromString(PdfBuilder().SinglePage(QByteArray("0 0 m 1 1 l S ").repeated(300)));
    std::vector<int> seen;
    TPDFRenderSettings settings;
    settings.ProgressMessage = 1234;
    settings.ProgressData = 77;
    // The callback notes each value in order and checks that the message number and the data
    // arrive unchanged.
    settings.ProgressReceiver = [&](int msg, std::intptr_t data, int param) {
        EXPECT_EQ(msg, 1234);
        EXPECT_EQ(data, 77);
        seen.push_back(param);
    };
    TPDFParser parser;
    parser.setGDIPlusSettings(settings);
    parser.setPageDict(lib.PageDictionary());
    parser.setPageString(lib.PageContent());
    // Two arrays are enough: no layer table is set, and content outside any group goes to layer 1.
    parser.setEntities(TQMRPDFEntityArrayByLayer(2));
    parser.setDPI(72);
    parser.Parse();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Sorted and without equal neighbours means strictly rising, so no progress value is sent
    // twice.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    // The value sent is 2000 plus the percentage, so the run ends at 2100.
    EXPECT_GE(seen.front(), 2000);
    EXPECT_EQ(seen.back(), 2100);
    EXPECT_EQ(parser.EntityNo(), 300);
    EXPECT_EQ(parser.Entities()[1].size(), 300u);
}

TEST(PdfParser, RandomAndTruncatedStreamsEndCleanly)
{
    // Snippets that reach every operator and resource kind, strung together
    // at random, cut, and with bytes, runs and numbers changed.
    const QList<QByteArray>& snippets = testsupport::ContentSnippets();
    PdfDocumentLibrary lib;
    ASSERT_GT(lib.LoadFromString(testsupport::ResourceRichDocument()), 0);
    const auto& oc = lib.OptionalContent();
    TDocLayerOCGArray docLayers(1, TLayerOCGArray(1));
    for (const auto& item : oc.Order)
        docLayers[0].push_back({item.GroupId, oc.Group(item.GroupId) ? oc.Group(item.GroupId)->ObjectNumber : -1, item.Label});
    // The three groups of the document's order and the blank entry 0. The number must match the
    // four entity arrays given to each parser below.
    ASSERT_EQ(docLayers[0].size(), 4u);

    // The fixed seed makes each run of the test use the same inputs, so a failure can be repeated.
    std::mt19937 rng(21);
    std::vector<QByteArray> inputs;
    QByteArray all;
    for (const QByteArray& snippet : snippets)
        all += snippet;
    // Cuts after each byte, from the empty stream to the whole one, so that tokens, strings and
    // image data also end halfway.
    for (int cut = 0; cut <= all.size(); ++cut)
        inputs.push_back(all.left(cut));
    for (int i = 0; i < 1500; ++i) {
        QByteArray s;
        // Up to 39 snippets; with none the stream is empty, which is a case of its own.
        int count = int(rng() % 40);
        for (int j = 0; j < count; ++j)
            s += snippets[qsizetype(rng() % std::uint32_t(snippets.size()))];
        switch (rng() % 4) {
        case 0: // changed bytes
            // An empty stream must be skipped, as a remainder by a size of 0 is undefined.
            for (int j = 0; j < 4 && !s.isEmpty(); ++j)
                s[qsizetype(rng() % std::uint32_t(s.size()))] = char(rng() % 256);
            break;
        case 1: // a cut run
            if (!s.isEmpty())
                s.remove(qsizetype(rng() % std::uint32_t(s.size())), qsizetype(rng() % 20));
            break;
        case 2: // odd numbers
            // Each digit 0 in the stream is replaced by the same fraction, between about -142857
            // and 142857. Numbers such as 10 thus also turn into malformed ones, with a sign in
            // the middle.
            s.replace("0", QByteArray::number(double(int(rng() % 2000000) - 1000000) / 7.0));
            break;
        default:
            break;
        }
        inputs.push_back(s);
    }
    int total = 0, texts = 0, inLayer3 = 0;
    for (const QByteArray& in : inputs) {
        // A new parser for each input, so that a state left by a broken stream cannot affect the
        // next one.
        TPDFParser parser;
        parser.setPageDict(lib.PageDictionary());
        parser.setOCGStateList(&lib.OptionalContent());
        parser.setDocLayerOCGArray(&docLayers);
        parser.setPageString(in);
        parser.setEntities(TQMRPDFEntityArrayByLayer(4));
        parser.setDPI(96);
        parser.Parse();
        int count = 0;
        for (std::size_t layer = 0; layer < parser.Entities().size(); ++layer)
            for (const auto& e : parser.Entities()[layer]) {
                ++count;
                texts += e.FEntityType == pde_Text;
                inLayer3 += layer == 3;
                EXPECT_EQ(e.FLayer, int(layer));
                // Layer 0 is the blank entry and must stay empty, whatever the input does to the
                // nesting of groups.
                EXPECT_GE(e.FLayer, 1);
                for (const auto& p : e.fPath)
                    EXPECT_FALSE(std::isnan(p.Point.X) || std::isnan(p.Point.Y));
            }
        // The parser's own counter must equal the number of stored entities, so none is numbered
        // and then lost.
        EXPECT_EQ(count, parser.EntityNo());
        total += count;
    }
    // The inputs reach paths, text and the layers.
    EXPECT_GT(total, 5000);
    // The lower limits guard the checks above, which would pass without testing anything if the
    // streams ended before they drew.
    EXPECT_GT(texts, 1000);
    EXPECT_GT(inLayer3, 500);
}

// A close goes back to the start of the last subpath (the first point when
// the path has no move), also after many closes: a close used to search
// back through the whole path, so a long run of "l h" after one move (2 MB
// of content, a few kilobytes packed) took minutes.
TEST(PdfParser, ClosesReturnToTheLastSubpathStart)
{
    auto all = ParseContent("0 0 m 10 0 l h 20 0 l h S 5 5 m 6 6 l 7 5 m 8 8 l h S 3 3 l 4 4 l h S").All();
    ASSERT_EQ(all.size(), 3u);
    const auto points = [](const TQMRPDFEntity& e) {
        std::vector<std::pair<double, double>> out;
        for (const auto& p : e.fPath)
            out.emplace_back(p.Point.X, p.Point.Y);
        return out;
    };
    using P = std::vector<std::pair<double, double>>;
    // After the first h the path continues from (0,0) without a new move, so the second h returns
    // to the same start.
    EXPECT_EQ(points(all[0]), (P{{0, 792}, {10, 792}, {0, 792}, {20, 792}, {0, 792}}));
    // The close goes to the second move, (7,5) or pixel (7,787), not to the path's first point
    // (5,5).
    EXPECT_EQ(points(all[1]), (P{{5, 787}, {6, 786}, {7, 787}, {8, 784}, {7, 787}}));
    // The S before it emptied the path, so this one begins with a line, and its first point (3,3)
    // serves as the start.
    EXPECT_EQ(points(all[2]), (P{{3, 789}, {4, 788}, {3, 789}}));

    // Going back over the path at each close would take about n x n = 62.5 billion steps in all,
    // so such a change would show as a test that hardly ends.
    const int n = 250'000;
    all = ParseContent("0 0 m " + QByteArray("1 1 l h ").repeated(n) + "S").All();
    ASSERT_EQ(all.size(), 1u);
    // The move, then a line and a closing line for each repeat: 1 + 2 x 250,000 = 500,001 points.
    ASSERT_EQ(all[0].fPath.size(), std::size_t(1 + 2 * n));
    EXPECT_EQ(all[0].fPath.back().Point.X, 0);
    EXPECT_EQ(all[0].fPath.back().Point.Y, 792);
}

// A stitching function whose functions all name one function, level after
// level: four names on each of eight levels were 87,000 functions read (ten
// names: a hundred million); one read now stops at a thousand.
TEST(PdfParser, StitchedFunctionTreesEndAtTheFunctionLimit)
{
    // Two names on three levels make 1 + 2 + 4 + 8 = 15 functions, which are read. Four names on
    // eight levels make 87,381 and are refused.
    for (const auto& [levels, names, read] : {std::tuple{3, 2, true}, std::tuple{8, 4, false}}) {
        SCOPED_TRACE(levels);
        PdfBuilder b;
        int next = b.Add("<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>");
        // Each level names the function before it several times, so a handful of objects stands
        // for a tree that grows by that factor per level when it is read.
        for (int level = 0; level < levels; ++level) {
            QByteArray bounds, encode, functions;
            for (int i = 0; i < names; ++i) {
                // A stitching function needs one bound fewer than it has functions: two names give
                // 0.5, and four give 0.25, 0.5 and 0.75.
                if (i > 0)
                    bounds += QByteArray::number(double(i) / names) + " ";
                encode += "0 1 ";
                functions += PdfBuilder::Ref(next) + " ";
            }
            next = b.Add("<< /FunctionType 3 /Domain [0 1] /Bounds [" + bounds + "] /Encode [" + encode +
                         "] /Functions [" + functions + "] >>");
        }
        PdfDocumentLibrary lib;
        // The outermost function hangs on the page under /F, where the test can fetch it without a
        // colour space around it.
        ASSERT_GT(lib.LoadFromString(b.Pages({"/F " + PdfBuilder::Ref(next)})), 0);
        const auto fn = TPDFFunction::Read(lib.PageDictionary().Get("F"));
        // Past the limit the whole read gives null; the caller does not get a shortened function.
        EXPECT_EQ(fn != nullptr, read);
    }
}
