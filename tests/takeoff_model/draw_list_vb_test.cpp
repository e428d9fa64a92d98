// The spreadsheet-side draw list: accessors with and without a drawing list,
// styles from the style set component, the preview extents, sub-total labels
// and the owner's handler, the printed cells, the style legend and the title
// block.
#include "takeoff_model/draw_list_vb.h"

#include "platform/ui/screen.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/ui/style_examples.h"
#include "takeoff_model/ui/style_sets.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The spreadsheet-side list with the operations the on-screen list supplies
// kept trivial; a page rotation as the on-screen list turns it.
class VBList : public TQMRAdvCustomDrawListVB {
public:
    // With false no drawing list is set, which lets the accessors be tested in that state. os()
    // and cells() dereference the list and must not be called then.
    explicit VBList(bool withDrawings = true)
    {
        if (withDrawings)
            setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>());
    }
    TQMRDrawingListOS& os() { return static_cast<TQMRDrawingListOS&>(*DrawingList()); }
    TQMRCellListOS& cells() { return *os().CellListOS(); }

    bool RoundUp() const override { return false; }
    void setRoundUp(bool) override {}
    void CircleDrawn(int, int, int) override {}
    // Turns (x, y) into (y, page height - x). X is saved first because it is overwritten before Y
    // is computed. On a page 300 high, (10, 20) becomes (20, 290).
    void RotatePrintPoint(int& X, int& Y, bool Rotate) override
    {
        if (Rotate) {
            const int x = X;
            X = Y;
            Y = pageHeight() - x;
        }
    }
    void doPrintDrawing(int, int, double, double, bool, double&, double&, QRect&) override {}
    void doPrintStyles(QPainter* Canvas, QRect& R) override
    {
        // A copy is passed on, so the caller's rectangle stays as it was whatever PrintStyles does
        // to its own. The last argument asks for a full-page legend when neither drawing nor
        // takeoff is printed.
        QRect copy = R;
        if (StyleControl() && PrintStyleLegend())
            PrintStyles(Canvas, copy, !(PrintDrawing() || PrintTakeoff()));
    }
    void ParseSheetInfo(int) override {}
    void ApplySettings() override {}
    void ChangeDrawingIndex(int) override {}
    int ChangeStyle(int) override { return 3; }
    void Draw() override {}
    QString ExtDrawingName(const QString&) override { return {}; }

    // Counts the call and passes it on, so that the real label is still drawn.
    void DrawSubTotal() override
    {
        ++subTotals;
        TQMRAdvCustomDrawListVB::DrawSubTotal();
    }
    void DrawPolyline(const std::vector<QPoint>& Points, TColor Color, TPenStyle Style, int Width, int Count,
                      QPainter* Canvas, bool White) override
    {
        // Points may hold more entries than are drawn, so just the first Count are recorded. Count
        // must not exceed the size of the vector.
        polylines.emplace_back(Points.begin(), Points.begin() + Count);
        TQMRAdvCustomDrawListVB::DrawPolyline(Points, Color, Style, Width, Count, Canvas, White);
    }

    // With scale 1 and the vertical origin at the page height, tests can give pixel positions in
    // drawing units.
    void identityView(int height)
    {
        storeOrgX(0);
        storeOrgY(height);
        storeDrawScale(1);
    }
    void setDrawScaleValue(double s) { storeDrawScale(s); }
    void setPageHeight(int h) { storePageHeight(h); }

    int subTotals = 0;
    std::vector<std::vector<QPoint>> polylines;
};

// Red sits in the low byte, so this equals the plain 255 that a style gives as its colour.
constexpr TColor kRed = 0x0000FF; // BGR
constexpr TColor kGreen = 0x00FF00;

bool isWhite(QRgb c)
{
    // The limits leave room for smoothed edges, and the three colour tests do not overlap: a
    // middle grey such as 128 is neither white, red nor black.
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}
bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}
bool isBlack(QRgb c)
{
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}
// Any pixel of the rectangle that is not white.
bool inked(const QImage& img, const QRect& r)
{
    // bottom() and right() are the last pixels inside a QRect, hence the inclusive loops.
    // Positions outside the image are skipped, so a rectangle lying wholly outside counts as not
    // inked.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && !isWhite(img.pixel(x, y)))
                return true;
    return false;
}

QImage whitePage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // QImage does not initialise its pixels, so without this fill the colour checks would read
    // random data.
    img.fill(Qt::white);
    return img;
}

// A drawing with the current cell B2, 100 drawing units per inch, shown 1:1.
struct VBFixture : ::testing::Test {
    void SetUp() override
    {
        // The drawing has to come first, since setSRC creates its cell in the current drawing and
        // the setters after it work on that cell.
        dl.os().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        dl.setSRC(QStringLiteral("Sheet1!$B$2"));
        dl.setXRes(100);
        dl.setYRes(100);
        dl.XAxis()->axUnits = 1;
        dl.YAxis()->axUnits = 1;
        dl.setUnits(1);
        dl.setFactor(12);
        dl.setAdjFactor(1);
        dl.identityView(300);
        fixView();
    }
    // Sets fixed extents of 0 to 1000 on the current cell. cell() calls this last, after the
    // points have been replaced, so the range does not depend on them.
    void fixView()
    {
        dl.cells().setMinX(0);
        dl.cells().setMinY(0);
        dl.cells().setMaxX(1000);
        dl.cells().setMaxY(1000);
    }
    // Makes cell ref current (a new one when absent) with kind, style and points.
    void cell(const char* ref, TTabletAction kind, const char* points, TColor color = kRed, int style = 1,
              int width = 1)
    {
        // Choosing the cell comes first because every later call in this function acts on the
        // current one.
        dl.setSRC(QString::fromLatin1(ref));
        dl.setTabletAction(kind);
        dl.cells().setStyleInfo(0, color, platform::psSolid, width, kxpsBox);
        dl.cells().setStyle(style);
        // Each line is a point code followed by x and y, in the stored form without the leading 3
        // of a drawing-data text.
        dl.cells().pointlist()->setText(QString::fromLatin1(points));
        fixView();
    }

    // Declared before dl so that it is in force when the draw list is built and outlives it. Pixel
    // expectations then do not depend on the screen of the machine.
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1024, 768, 1.0}};
    VBList dl;
};

// A style set of three styles: index 1 "Default" black, 5 "Red" and 6 "Green".
std::unique_ptr<TQMRAdvStyleSet> makeStyleSet()
{
    auto set = std::make_unique<TQMRAdvStyleSet>();
    // Supplies the set to which the two lines below are added. The last number of each line is its
    // style index, and the first is the colour, 65280 being 0x00FF00.
    set->LoadStyleSets();
    set->SetList()->Add(QStringLiteral("  Red=255,0,0,2,0,5"));
    set->SetList()->Add(QStringLiteral("  Green=65280,0,0,2,0,6"));
    return set;
}

} // namespace

// --- accessors ---------------------------------------------------------------------

TEST(DrawListVBAccessors, WithoutDrawingListAnswerDefaults)
{
    VBList dl(false);
    EXPECT_EQ(dl.Scale(), QString());
    EXPECT_EQ(dl.Units(), 1);
    EXPECT_EQ(dl.PointStyle(), static_cast<TKXPointStyle>(0));
    EXPECT_EQ(dl.LineStyle(), static_cast<TPenStyle>(0));
    EXPECT_EQ(dl.LineWidth(), 1);
    EXPECT_EQ(dl.FillStyle(), 0);
    EXPECT_EQ(dl.Style(), 0);
    EXPECT_EQ(dl.DrawingData(), QString());
    EXPECT_FALSE(dl.Hidden(0));
    // Without a drawing list these setters have nowhere to store their values, and the calls must
    // pass quietly. The line colour differs: the draw list keeps one itself, so it can be set and
    // read back.
    dl.setScale(QStringLiteral("1/4\" = 1'"));
    dl.setStyle(3);
    dl.setLineWidth(4);
    EXPECT_EQ(dl.Scale(), QString());
    EXPECT_EQ(dl.LineWidth(), 1);
    dl.setLineColor(kGreen);
    EXPECT_EQ(dl.LineColor(), kGreen);
}

TEST_F(VBFixture, AccessorsPassToTheDrawingListAndTheCurrentCell)
{
    dl.setScale(QStringLiteral("1/8\" = 1'"));
    dl.setFactor(96);
    dl.setUnits(2);
    dl.setLineWidth(3);
    dl.setFillStyle(7);
    dl.setLineStyle(platform::psDash);
    dl.setPointStyle(kxpsCircle);
    // Each value is read both through the draw list and from the list or cell beneath it, to show
    // that the setter reached the stored data and not a copy.
    EXPECT_EQ(dl.Scale(), QStringLiteral("1/8\" = 1'"));
    EXPECT_EQ(dl.cells().Scale(), QStringLiteral("1/8\" = 1'"));
    EXPECT_DOUBLE_EQ(dl.Factor(), 96);
    EXPECT_EQ(dl.Units(), 2);
    EXPECT_EQ(dl.os().Units(), 2);
    EXPECT_EQ(dl.cells().LineWidth(), 3);
    EXPECT_EQ(dl.cells().FillStyle(), 7);
    EXPECT_EQ(dl.cells().LineStyle(), platform::psDash);
    EXPECT_EQ(dl.cells().PointStyle(), kxpsCircle);
    EXPECT_TRUE(dl.DrawingData().contains(QStringLiteral("A1.tif")));
    EXPECT_FALSE(dl.Hidden(0));
    EXPECT_FALSE(dl.Hidden(5)); // no such drawing
}

TEST_F(VBFixture, StyleReachesTheDrawingAndTheCurrentCell)
{
    dl.setStyle(5);
    EXPECT_EQ(dl.Style(), 5);
    EXPECT_EQ(dl.cells().Style(), 5);
    // Selects a new cell C3, so style 6 goes there. Going back to index 0 selects B2, which must
    // still have 5.
    dl.setSRC(QStringLiteral("Sheet1!$C$3"));
    dl.setStyle(6);
    EXPECT_EQ(dl.cells().Style(), 6);
    dl.cells().setCellIndex(0);
    EXPECT_EQ(dl.cells().Style(), 5); // other cells keep theirs
}

TEST_F(VBFixture, HitRadiusFollowsTheDrawScaleHalvesToEven)
{
    // The radius is 15 divided by the draw scale and then rounded: 15 / 2 = 7.5, which goes to the
    // even 8.
    dl.setDrawScaleValue(2);
    EXPECT_DOUBLE_EQ(dl.GetHitRadius(), 8); // 7.5
    dl.setDrawScaleValue(1);
    EXPECT_DOUBLE_EQ(dl.GetHitRadius(), 15);
    dl.Empty();
    EXPECT_DOUBLE_EQ(dl.GetHitRadius(), 15);
    EXPECT_EQ(dl.os().Count(), 1); // Empty keeps the drawings
}

TEST_F(VBFixture, LineColorComesFromTheStyleSetOnlyWhenOneIsAssigned)
{
    dl.setLineColor(kGreen);
    dl.setUseStyles(true); // no component: styles count as off
    EXPECT_EQ(dl.LineColor(), kGreen);

    auto set = makeStyleSet();
    // The colour comes from the set's current style, here Red.
    set->setStyleIndex(5);
    dl.setStyleControl(set.get());
    EXPECT_EQ(dl.LineColor(), TColor(255));
    dl.setUseStyles(false);
    EXPECT_EQ(dl.LineColor(), kGreen);

    dl.setUseStyles(true);
    // Delivers the notice by hand while the set still exists. The draw list must drop its pointer
    // and return to its own colour.
    dl.Notification(set.get());
    EXPECT_EQ(dl.StyleControl(), nullptr);
    EXPECT_EQ(dl.LineColor(), kGreen);

    dl.setStyleControl(set.get());
    // The draw list does not own the component, so its destruction has to clear the pointer.
    // Otherwise LineColor would read a destroyed object.
    set.reset(); // destroyed: forgotten
    EXPECT_EQ(dl.StyleControl(), nullptr);
    EXPECT_EQ(dl.LineColor(), kGreen);
}

// --- preview -----------------------------------------------------------------------

TEST_F(VBFixture, PreviewPrepWithoutPointsReportsNothingToPrint)
{
    QString caption;
    QString text;
    // Starts with another value than the expected mtError, so the check below cannot pass unless
    // the handler ran.
    TMsgDlgType type = mtWarning;
    dl.setOnMessageEvent([&](const QString& c, const QString& t, TMsgDlgType ty, TMsgDlgButtons, int, TMsgDlgBtn,
                             int& result, TObject*) {
        caption = c;
        text = t;
        type = ty;
        result = 1;
    });
    int closes = 0;
    dl.OnCloseOwner = [&](TObject*) { ++closes; };
    bool previewed = false;
    dl.OnPreview = [&](double, double, double, double, TObject*) { previewed = true; };
    // B2 exists from the set-up but has no points. The preview then ends early: one message, one
    // call to close the owner and no call of OnPreview.
    EXPECT_FALSE(dl.PreviewPrep());
    EXPECT_EQ(caption, QStringLiteral("Print Error"));
    EXPECT_EQ(text, QStringLiteral("Nothing to print."));
    EXPECT_EQ(type, mtError);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(previewed);
}

TEST_F(VBFixture, PreviewPrepAnswersTheExtentsOfEveryDrawing)
{
    // This area spans x 10 to 110 and y 20 to 70, and the line on the second drawing x 5 to 50 and
    // y 200 to 300. The smallest x thus comes from one drawing and the smallest y from the other,
    // so both must be visited.
    cell("Sheet1!$B$2", taArea, "1,10,20\r\n3,110,20\r\n3,110,70\r\n4,10,20\r\n");
    dl.os().AddDrawing(QStringLiteral("C:\\Plans\\A2.tif"), 1, 4, 1);
    cell("Sheet1!$C$3", taContLine, "1,5,200\r\n3,50,300\r\n");
    // Chosen before the call so that the last check can tell whether the walk over the drawings
    // restored the current one.
    dl.os().setDrawingNo(0);
    double ext[4] = {0, 0, 0, 0};
    dl.OnPreview = [&](double a, double b, double c, double d, TObject*) {
        ext[0] = a;
        ext[1] = b;
        ext[2] = c;
        ext[3] = d;
    };
    EXPECT_TRUE(dl.PreviewPrep());
    EXPECT_DOUBLE_EQ(ext[0], 5);
    EXPECT_DOUBLE_EQ(ext[1], 20);
    // Just lower bounds are checked for the far edges, as the preview may add room beyond the
    // outermost points.
    EXPECT_GE(ext[2], 110);
    EXPECT_GE(ext[3], 300);
    EXPECT_EQ(dl.os().DrawingNo(), 0); // the current drawing again
}

TEST_F(VBFixture, NewPreviewLabelsEachFigureAndRestoresTheOwnersHandler)
{
    QImage img = whitePage(400, 300);
    QPainter p(&img);
    dl.setLinkedControl(&img);
    dl.SetDrawCanvas(&p);
    dl.setPrintMeasure(true);
    // Code 1 starts a new figure, so this one cell holds two squares of 100 by 100 and must get
    // two labels.
    cell("Sheet1!$B$2", taArea,
         "1,10,10\r\n3,110,10\r\n3,110,110\r\n4,10,10\r\n1,200,10\r\n3,300,10\r\n3,300,110\r\n4,200,10\r\n");
    cell("Sheet1!$C$3", taCount, "2,50,200\r\n");
    int ownerCalls = 0;
    dl.OnSubCalculation = [&](TObject*) { ++ownerCalls; };
    dl.NewPreview(true);
    p.end();
    EXPECT_EQ(dl.subTotals, 2); // one label per area figure, none for a count
    // The preview puts its own handler in place while it runs, so the owner's is not called.
    // Calling it by hand afterwards shows that the original one is back.
    EXPECT_EQ(ownerCalls, 0);
    ASSERT_TRUE(dl.OnSubCalculation);
    dl.OnSubCalculation(&dl);
    EXPECT_EQ(ownerCalls, 1);
    EXPECT_FALSE(dl.Redraw());
}

TEST_F(VBFixture, PrintedTakeoffRestoresTheOwnersHandlerAfterAFailure)
{
    cell("Sheet1!$B$2", taContLine, "1,10,10\r\n3,110,10\r\n");
    dl.setPrintMeasure(true);
    // A resolution of 0 makes the measurement raise in the middle of printing. The owner's handler
    // must be put back on that path too, or later calculations would go to the one used for
    // printing.
    dl.setXRes(0); // the measurement cannot run
    int ownerCalls = 0;
    dl.OnSubCalculation = [&](TObject*) { ++ownerCalls; };
    EXPECT_THROW(dl.doPrintTakeoff(0, 0, 300, 0, 0, false, 1, 1), eQMRCalcEngineException);
    ASSERT_TRUE(dl.OnSubCalculation);
    dl.OnSubCalculation(&dl);
    EXPECT_EQ(ownerCalls, 1);
}

// --- printed cells ----------------------------------------------------------------

struct PrintedCellFixture : VBFixture {
    // Prints the current drawing's cells at 1 device pixel per drawing unit.
    QImage print(int colours)
    {
        QImage img = whitePage(400, 300);
        QPainter p(&img);
        // The number of colours decides the pen: 2 means monochrome and prints black, while -1 and
        // 256 keep the cell's colour.
        dl.setPrintDeviceColors(colours);
        dl.setPointUnitLength(96);
        dl.setPageHeight(300);
        dl.PrintCurrentCell(0, 0, 0, 0, 300, false, 1.0, 1.0, &p);
        // The painter must finish before the image is handed back, so that all drawing has reached
        // its pixels.
        p.end();
        return img;
    }
};

TEST_F(PrintedCellFixture, ColourPrintersGetTheCellColourMonochromeBlack)
{
    // The line is 3 wide and is sampled at (100, 50), well inside it, so smoothing at the edges
    // cannot affect the colour.
    cell("Sheet1!$B$2", taContLine, "1,10,50\r\n3,200,50\r\n", kRed, 1, 3);
    const QImage colour = print(-1);
    EXPECT_TRUE(isRed(colour.pixel(100, 50)));
    const QImage many = print(256);
    EXPECT_TRUE(isRed(many.pixel(100, 50)));
    const QImage mono = print(2);
    EXPECT_TRUE(isBlack(mono.pixel(100, 50)));
}

TEST_F(PrintedCellFixture, PrintedArcEndsAtItsThirdPoint)
{
    // Codes 6 and 7 give a point on the arc and its end. The three points lie on a circle around
    // (150, 100) with radius 50, so the arc is a half circle with (150, 50) at its top.
    cell("Sheet1!$B$2", taContLine, "1,100,100\r\n6,150,50\r\n7,200,100\r\n");
    print(-1);
    ASSERT_EQ(dl.polylines.size(), 1u);
    const std::vector<QPoint>& pts = dl.polylines.front();
    ASSERT_GT(pts.size(), 3u);
    EXPECT_EQ(pts.front(), QPoint(100, 100));
    EXPECT_EQ(pts.back(), QPoint(200, 100));
    // The middle of the half circle lies near the arc point.
    bool nearTop = false;
    // The arc is drawn as short straight pieces whose corners need not hit the arc point exactly,
    // hence the margin of 2 pixels.
    for (const QPoint& q : pts)
        nearTop = nearTop || (std::abs(q.x() - 150) <= 2 && std::abs(q.y() - 50) <= 2);
    EXPECT_TRUE(nearTop);
}

TEST_F(PrintedCellFixture, RotatedPagesTurnEveryPoint)
{
    cell("Sheet1!$B$2", taContLine, "1,10,20\r\n3,60,20\r\n");
    QImage img = whitePage(400, 300);
    QPainter p(&img);
    dl.setPageHeight(300);
    dl.PrintCurrentCell(0, 0, 0, 0, 300, true, 1.0, 1.0, &p);
    p.end();
    ASSERT_EQ(dl.polylines.size(), 1u);
    // Follows RotatePrintPoint on a page 300 high: x = 10 gives y = 290 and x = 60 gives y = 240,
    // while the common y = 20 becomes x.
    EXPECT_EQ(dl.polylines[0][0], QPoint(20, 290));
    EXPECT_EQ(dl.polylines[0][1], QPoint(20, 240));
}

// --- the style legend --------------------------------------------------------------

struct LegendFixture : VBFixture {
    void SetUp() override
    {
        // The base set-up has to be called here, since this override hides it and the tests need
        // its drawing and view.
        VBFixture::SetUp();
        set = makeStyleSet();
        dl.setStyleControl(set.get());
    }
    // The legend on a 400 x 400 page; S is the swatch size.
    QImage legend(int location, bool fullPage, QRect r = QRect(0, 0, 400, 400))
    {
        // The page reaches 10 pixels past the right edge of the rectangle, so ink beyond that edge
        // can be seen.
        QImage img = whitePage(r.left() + r.width() + 10, 400);
        QPainter p(&img);
        QFont f = p.font();
        f.setPixelSize(12);
        p.setFont(f);
        // Repeats the legend's swatch size for a 12 pixel font: 12 * 144 / 96 = 18. S is 0 until
        // legend() has run, so tests must call that before they use S or swatch().
        S = platform::RoundToInt(12 * 144.0 / 96);
        dl.setStyleLegendLocation(location);
        dl.PrintStyles(&p, r, fullPage);
        p.end();
        return img;
    }
    // The swatch row n (0-based) from the top of a top-left legend.
    QRect swatch(int x0, int y) const { return QRect(x0, y, S, S); }

    // Belongs to the derived fixture and is therefore destroyed before dl. That works because the
    // draw list forgets a style set that is destroyed.
    std::unique_ptr<TQMRAdvStyleSet> set;
    int S = 0;
};

TEST_F(LegendFixture, EachStyleAndKindIsShownOnce)
{
    cell("Sheet1!$B$2", taArea, "1,10,10\r\n3,50,10\r\n3,50,50\r\n4,10,10\r\n", kRed, 5);
    cell("Sheet1!$C$3", taArea, "1,60,10\r\n3,90,10\r\n3,90,50\r\n4,60,10\r\n", kRed, 5);
    QImage one = legend(0, false);
    const int y0 = 4;
    // Rows are S + 4 = 22 apart, so with the first at 4 the second starts at 26.
    const int y1 = 4 + (S + 4);
    EXPECT_TRUE(inked(one, swatch(8, y0)));
    EXPECT_FALSE(inked(one, QRect(8, y1, S, S))); // the second area cell of style 5 adds nothing

    // Rows are told apart by style and kind together, so a count in style 5 gets a row beside the
    // area in style 5.
    cell("Sheet1!$D$4", taCount, "2,20,20\r\n", kRed, 5); // same style, another kind
    QImage two = legend(0, false);
    EXPECT_TRUE(inked(two, swatch(8, y0)));
    EXPECT_TRUE(inked(two, swatch(8, y1)));
}

TEST_F(LegendFixture, StyleIndexesOutsideTheSetAreShownWithoutHarm)
{
    // One index lies far above the set and one below zero. Ink in the third row, at 4 + 2 * 22 =
    // 48, shows that these two still take their places and that the valid style after them is
    // reached.
    cell("Sheet1!$B$2", taCount, "2,20,20\r\n", kRed, 100000);
    cell("Sheet1!$C$3", taArea, "1,60,10\r\n3,90,10\r\n3,90,50\r\n4,60,10\r\n", kRed, -7);
    cell("Sheet1!$D$4", taContLine, "1,60,10\r\n3,90,10\r\n", kRed, 6);
    QImage img = legend(0, false);
    EXPECT_TRUE(inked(img, QRect(8, 4, S, S)));
    EXPECT_TRUE(inked(img, QRect(8, 4 + 2 * (S + 4), S, S)));
}

TEST_F(LegendFixture, BottomRightStacksUpwardsWithNamesOnTheLeft)
{
    cell("Sheet1!$B$2", taCount, "2,20,20\r\n", kRed, 5);
    cell("Sheet1!$C$3", taCount, "2,20,20\r\n", kRed, 6);
    QImage img = legend(3, false);
    // With S = 18 the swatches start at 400 - 18 - 8 = 374, and the rows at 378 and 356, counted
    // up from the bottom edge.
    const int x0 = 400 - S - 8;
    EXPECT_TRUE(inked(img, swatch(x0, 400 - (S + 4))));
    EXPECT_TRUE(inked(img, swatch(x0, 400 - 2 * (S + 4))));
    // The names lie left of the swatches, nothing to their right.
    EXPECT_TRUE(inked(img, QRect(x0 - 60, 400 - (S + 4), 55, S)));
    EXPECT_FALSE(inked(img, QRect(x0 + S + 3, 0, 400 - x0 - S - 3, 400)));
}

// The inked pixels of a rectangle of an image, as points.
std::vector<QPoint> inkedPixels(const QImage& img, const QRect& r)
{
    // Does not clip, so the rectangle must lie inside the image. Pixels are gathered row by row,
    // which lets two results be compared as plain vectors.
    std::vector<QPoint> out;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (!isWhite(img.pixel(x, y)))
                out.emplace_back(x, y);
    return out;
}

TEST_F(LegendFixture, EachSwatchIsTheExamplePaintedOnTheSquareFromItsCornerToItsEdges)
{
    // A point, a line and an area swatch of style 5 (a red cross, width 2).
    cell("Sheet1!$B$2", taCount, "2,20,20\r\n", kRed, 5);
    cell("Sheet1!$C$3", taContLine, "1,60,10\r\n3,90,10\r\n", kRed, 5);
    cell("Sheet1!$D$4", taArea, "1,60,10\r\n3,90,10\r\n3,90,50\r\n4,60,10\r\n", kRed, 5);
    const QImage img = legend(0, false);
    // Set after the legend was printed, because the expected values below are read from whatever
    // style is current in the set.
    set->setStyleIndex(5);
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        const int x0 = 8;
        const int y = 4 + (S + 4) * kind;
        // The example painted alone as the palette paints it: on the square
        // whose last pixel is the edge, (x0, y) to (x0 + S, y + S).
        QImage expected = whitePage(img.width(), img.height());
        {
            // The inner block ends this painter before the image is read.
            QPainter p(&expected);
            TQMRPrintStyleExample example;
            example.setLineColor(set->LineColor());
            example.setLineStyle(set->LineStyle());
            example.setLineWidth(set->LineWidth());
            example.setPointStyle(set->PointStyle());
            example.setFillStyle(set->FillStyle());
            example.setTOType(kind);
            // A QRect built from two corners includes both, so this square is S + 1 = 19 pixels
            // wide, one more than swatch() covers.
            example.PaintExample(p, QRect(QPoint(x0, y), QPoint(x0 + S, y + S)), QRect());
        }
        // Adds 3 pixels on every side of the 19 pixel square to catch paint that strays outside.
        // With rows 22 apart, the area stays clear of the neighbouring squares.
        const QRect around(x0 - 3, y - 3, S + 7, S + 7);
        const std::vector<QPoint> painted = inkedPixels(img, around);
        ASSERT_FALSE(painted.empty());
        EXPECT_EQ(painted, inkedPixels(expected, around));
        if (kind == 0) {
            // The cross is centred on the square, half its size less one.
            int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
            for (const QPoint& q : painted) {
                minX = std::min(minX, q.x());
                maxX = std::max(maxX, q.x());
                minY = std::min(minY, q.y());
                maxY = std::max(maxY, q.y());
            }
            // The tolerance of 0.5 covers a cross with an even number of pixels, whose middle
            // falls between two of them.
            EXPECT_NEAR((minX + maxX) / 2.0, x0 + S / 2, 0.5);
            EXPECT_NEAR((minY + maxY) / 2.0, y + S / 2, 0.5);
        }
    }
}

TEST_F(LegendFixture, FullPageColumnIsCentredInTheRectangle)
{
    cell("Sheet1!$B$2", taCount, "2,20,20\r\n", kRed, 5);
    const QRect r(200, 0, 400, 400); // L = 200, R = 600
    QImage img = legend(2, true, r);
    // The column is centred between 200 and 600: 200 + (400 - 18) / 2 = 391. Centring on the page
    // width without the left edge would give 191 and put ink in the area that must stay empty.
    const int x0 = 200 + (400 - S) / 2;
    EXPECT_TRUE(inked(img, swatch(x0, S + 4)));
    EXPECT_FALSE(inked(img, QRect(0, 0, 200, 400))); // nothing left of the rectangle
}

// --- the title block ---------------------------------------------------------------

// Texts on a raster canvas are drawn from glyphs kept per text: the pixels
// are those of the text drawn anew (here: recorded as text in a picture and
// played onto the same canvas), also with the font changed between texts
// and the painter moved.
TEST_F(VBFixture, KeptTextGlyphsPaintThePixelsOfTheText)
{
    // The letter pairs that fonts may join and the accented capitals test shapes for which a
    // simple letter-by-letter drawing could differ.
    dl.setJob(QStringLiteral("Job 7 fi fl \u00C4\u00D6"));
    dl.setReportTitle1(QStringLiteral("Project:"));
    dl.setAppProgram(QStringLiteral("Planquill XL"));
    const auto paint = [this](QPaintDevice& device) {
        QPainter p(&device);
        // The second round draws the same texts in another size and shifted by 3 pixels. Glyphs
        // kept from the first round without regard to the font would show up as a difference.
        for (int round = 0; round < 2; ++round) {
            QRect r(0, round * 110, 400, 100);
            p.setFont(QFont(p.font().family(), round ? 11 : 9));
            if (round)
                p.translate(3, 0);
            dl.PrintTitleBlock(&p, r, 4, QStringLiteral("1/4\" = 1'"));
        }
    };
    QImage direct = whitePage(420, 220);
    paint(direct);
    // A picture records the text commands instead of pixels; playing it back draws the texts
    // directly onto the image.
    QPicture picture;
    paint(picture);
    QImage played = whitePage(420, 220);
    {
        QPainter p(&played);
        picture.play(&p);
    }
    // Makes sure that something was drawn, since two blank images would be equal too.
    EXPECT_TRUE(inked(direct, QRect(4, 2, 100, 20)));
    EXPECT_EQ(direct, played);
}

TEST_F(VBFixture, TitleBlockHasFourRowsAndTwoDividers)
{
    QImage img = whitePage(420, 120);
    // A red ground shows where the block did not paint: x = 405 lies outside its 400 pixels and
    // must stay red.
    img.fill(Qt::red);
    QPainter p(&img);
    dl.setJob(QStringLiteral("Job 7"));
    dl.setReportTitle1(QStringLiteral("Project:"));
    dl.setAppProgram(QStringLiteral("Planquill XL"));
    QRect r(0, 0, 400, 100);
    dl.PrintTitleBlock(&p, r, 4, QStringLiteral("1/4\" = 1'"));
    p.end();
    EXPECT_TRUE(isRed(img.pixel(405, 50))); // only DrawRect is painted
    // Four rows share 100 pixels, so their top lines lie 25 apart. The bottom line is at 99, the
    // last pixel inside the rectangle, and x = 200 avoids both dividers.
    for (int y : {0, 25, 50, 75})
        EXPECT_TRUE(isBlack(img.pixel(200, y))) << y;
    EXPECT_TRUE(isBlack(img.pixel(200, 99)));
    // The dividers stand at one and three quarters of the width of 400. At y = 60 the third row is
    // sampled, where they must not appear.
    for (int x : {100, 300}) {
        EXPECT_TRUE(isBlack(img.pixel(x, 80))) << x;
        EXPECT_TRUE(isBlack(img.pixel(x, 98))) << x;
        EXPECT_FALSE(isBlack(img.pixel(x, 60))) << x; // dividers only in the fourth row
    }
    EXPECT_TRUE(inked(img, QRect(4, 2, 100, 20)));   // "Project: Job 7"
    // Red also counts as inked, so this shows as well that the block paints its own white ground.
    EXPECT_FALSE(inked(img, QRect(4, 52, 390, 20))); // row 3 holds only the empty title
}
