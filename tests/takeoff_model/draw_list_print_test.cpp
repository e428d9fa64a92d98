// Printing: page pixels of drawing points, the page layout (title block,
// border, takeoff with sub-totals, legend page), the landscape turn, and
// the takeoff exported to a PDF file (page count, size, compression and the
// page picture read back).
#include "takeoff_model/draw_list_vb.h"
#include "takeoff_model/draw_list_print_job.h"

#include "platform/ui/screen.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/report_page.h"
#include "takeoff_model/ui/style_sets.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Prints pages through a concrete draw list and checks the pixels, page sizes and bytes that
// result. The fixture places one red line in cell B2, and the tests then call PrintPage on an
// image, PrintQRepImage on a report image, or NewPrint to reach a PDF file. The overrides here
// count the drawing, legend and takeoff steps and keep the title block rectangles. Takeoff and
// title block go on to the base class, so their real output can be read back, while the drawing
// step is only counted.
class PrintList : public TQMRAdvCustomDrawListVB {
public:
    // The exact list type installed here is what makes the unchecked cast in os() valid.
    PrintList() { setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>()); }
    TQMRDrawingListOS& os() { return static_cast<TQMRDrawingListOS&>(*DrawingList()); }
    TQMRCellListOS& cells() { return *os().CellListOS(); }

    bool RoundUp() const override { return false; }
    void setRoundUp(bool) override {}
    void CircleDrawn(int, int, int) override {}
    // A quarter turn: the new X is the old Y, and the new Y is the page height minus the old X. X
    // is copied first because it is overwritten before Y needs it. On a page 1000 high, (30, 60)
    // becomes (60, 970).
    void RotatePrintPoint(int& X, int& Y, bool Rotate) override
    {
        if (Rotate) {
            const int x = X;
            X = Y;
            Y = pageHeight() - x;
        }
    }
    void doPrintDrawing(int, int, double, double, bool, double&, double&, QRect&) override { ++drawingCalls; }
    // The counter rises before the conditions are tested, so styleCalls tells that the page asked
    // for the legend even when none is drawn. PrintStyles works on a copy, which leaves the
    // caller's rectangle as it was.
    void doPrintStyles(QPainter* Canvas, QRect& R) override
    {
        ++styleCalls;
        QRect copy = R;
        if (StyleControl() && PrintStyleLegend())
            PrintStyles(Canvas, copy, !(PrintDrawing() || PrintTakeoff()));
    }
    void doPrintTakeoff(double OriginX, double OriginY, int lPageHeight, int iViewLeft, int iViewTop, bool bRotate,
                        double nPixelX, double nPixelY) override
    {
        ++takeoffCalls;
        TQMRAdvCustomDrawListVB::doPrintTakeoff(OriginX, OriginY, lPageHeight, iViewLeft, iViewTop, bRotate, nPixelX,
                                                nPixelY);
    }
    // The rectangle is stored before the base call because it is passed by a reference that the
    // base could change.
    void PrintTitleBlock(QPainter* theCanvas, QRect& DrawRect, int iSpace, const QString& sScale) override
    {
        titleRects.push_back(DrawRect);
        titleSpaces.push_back(iSpace);
        TQMRAdvCustomDrawListVB::PrintTitleBlock(theCanvas, DrawRect, iSpace, sScale);
    }
    void ParseSheetInfo(int) override {}
    void ApplySettings() override {}
    void ChangeDrawingIndex(int) override {}
    int ChangeStyle(int) override { return 3; }
    void Draw() override {}
    QString ExtDrawingName(const QString&) override { return {}; }

    // Lets the tests see whether the canvas pointer was cleared after a page.
    QPainter* printCanvas() const { return TQMRCustomDrawList::printCanvas(); }
    // The page scale NewPrint would pass to the report page.
    void setReportScale(double n)
    {
        // The page is a copy, so the changed scale takes effect only once it is handed back to the
        // job.
        TReportPage page = printJob().ReportPage();
        page.ScaleN = n;
        printJob().setReportPage(page);
    }
    bool firstPage() const { return FirstPage(); }

    int drawingCalls = 0;
    int styleCalls = 0;
    int takeoffCalls = 0;
    std::vector<QRect> titleRects;
    std::vector<int> titleSpaces;
};

constexpr TColor kRed = 0x0000FF; // BGR

// A threshold instead of equality, so slightly blended pixels still count as white. A mid grey
// such as 128 fails all three colour tests.
bool isWhite(QRgb c)
{
    return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235;
}
// Green and blue must be low as well; otherwise white, whose red channel is 255, would pass as
// red.
bool isRed(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 110 && qBlue(c) < 110;
}
bool isBlack(QRgb c)
{
    return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80;
}
// QRect's right and bottom are inclusive, hence the <= in both loops. Points off the image are
// skipped, so a rectangle wholly outside it gives false and would satisfy an EXPECT_FALSE without
// testing anything.
bool anyPixel(const QImage& img, const QRect& r, bool (*test)(QRgb))
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && test(img.pixel(x, y)))
                return true;
    return false;
}

QImage whitePage(int w, int h)
{
    // A new QImage holds uninitialised pixels, so it must be filled before colours are compared.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// A file that can't be opened gives an empty array, just like an empty file, so callers check for
// emptiness first.
QByteArray fileBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One drawing (100 drawing units per inch, factor 12) whose cell B2 is a
// red line across the page; 1 : 12 prints it at PPI / 100 pixels per unit.
struct PrintFixture : ::testing::Test {
    // The order matters: the drawing is added, then the cell is selected, and only then does
    // line() write into the current point list. With a resolution of 100 and a factor of 12,
    // printing at 300 pixels per inch and scale 12 gives 3 pixels per unit.
    void SetUp() override
    {
        dl.os().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
        dl.setSRC(QStringLiteral("Sheet1!$B$2"));
        dl.setXRes(100);
        dl.setYRes(100);
        dl.XAxis()->axUnits = 1;
        dl.YAxis()->axUnits = 1;
        dl.setUnits(1);
        dl.setFactor(12);
        dl.setAdjFactor(1);
        dl.setPrintTakeoff(true);
        line("1,100,250\r\n3,800,250\r\n");
        // At 40 pixels per inch a page of 8.5 x 11 inches is read back as 340 x 440 pixels, and a
        // drawing unit covers 0.4 pixels.
        dl.setExportPPI(40);
    }
    // Gives the current cell a solid red style and loads its points; each row holds an action, x
    // and y.
    void line(const char* points, int width = 3)
    {
        dl.setTabletAction(taContLine);
        dl.cells().setStyleInfo(0, kRed, platform::psSolid, width, kxpsBox);
        dl.cells().pointlist()->setText(QString::fromLatin1(points));
    }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Members are built in this order and destroyed in reverse, so the fixed screen metrics are in
    // force for the whole life of dl, and the temporary folder outlasts it too.
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1024, 768, 1.0}};
    QTemporaryDir dir;
    PrintList dl;
};

} // namespace

// --- page pixels ---------------------------------------------------------------------

TEST_F(PrintFixture, PrintScaleAndScreenPoints)
{
    struct Case {
        int ppi;
        double scale;
        double x, y;
        int ox, oy;
        bool rotate;
        int X, Y;
    };
    const Case cases[] = {
        {300, 12, 10.7, 20, 0, 0, false, 32, 60},    // 3 pixels per unit, truncated
        {300, 24, 10, 20, 5, 7, false, 20, 37},      // 1.5 per unit, from the origin
        {100, 12, -3.5, 2.5, 0, 0, false, -3, 2},    // truncation towards zero
        {300, 12, 10, 20, 0, 0, true, 60, 1000 - 30}, // turned: (Y, page height - X)
    };
    for (const Case& c : cases) {
        // Sets PixelX and PixelY for the case. For the first one, 10.7 * 3 = 32.1 is cut to 32;
        // for the second, 10 * 1.5 + 5 = 20.
        dl.getPrintScale(c.ppi, c.ppi, c.scale);
        int X = 0;
        int Y = 0;
        QImage page = whitePage(10, 1000);
        QPainter p(&page);
        dl.setPrintTakeoff(false);
        // The turned case relies on pageHeight() in RotatePrintPoint being 1000, the height given
        // both here and to GetScreenPoint.
        dl.PrintPage(&p, QRect(0, 0, 10, 1000), false, c.ppi, c.ppi, 0, 0, QStringLiteral("1"), c.scale);
        p.end();
        dl.GetScreenPoint(X, Y, c.x, c.y, 1000, c.ox, c.oy, dl.PixelX(), dl.PixelY(), c.rotate);
        EXPECT_EQ(X, c.X) << c.ppi << " " << c.scale;
        EXPECT_EQ(Y, c.Y) << c.ppi << " " << c.scale;
    }
    // A page scale from a resolution of 0 saturates instead of overflowing.
    dl.setXRes(0);
    dl.getPrintScale(300, 300, 12);
    int X = 0;
    int Y = 0;
    // Y gets a plain scale of 1, so only X meets the limit; adding the origin of 10 must not wrap
    // it round.
    dl.GetScreenPoint(X, Y, 5, 5, 100, 10, 0, dl.PixelX(), 1, false);
    EXPECT_EQ(X, std::numeric_limits<int>::max());
}

// --- the page ------------------------------------------------------------------------

TEST_F(PrintFixture, TitleBlockTakesTheLastInchAndAtMostSevenAndAHalfInches)
{
    // On the 255 pixel page the block is 225 wide and starts at 30. On the 240 pixel page it is
    // expected to start at 0 and span the full width.
    struct Case {
        int width;
        int left;
    };
    // 30 pixels per inch: 8.5 inches = 255 pixels, 8 inches = 240.
    for (const Case& c : {Case{255, 255 - 225}, Case{240, 0}}) {
        // Emptied for each page so that the size check below proves exactly one title block per
        // page.
        dl.titleRects.clear();
        QImage page = whitePage(c.width, 330);
        QPainter p(&page);
        dl.PrintPage(&p, QRect(0, 0, c.width, 330), false, 30, 30, 0, 0, QStringLiteral("1/8\" = 1'"), 12);
        p.end();
        ASSERT_EQ(dl.titleRects.size(), 1u);
        EXPECT_EQ(dl.titleRects[0], QRect(c.left, 300, c.width - c.left, 30)) << c.width;
        EXPECT_EQ(dl.titleSpaces[0], 3);
        // The view left for the drawing is the page without its last inch: 330 - 30 = 300 rows.
        EXPECT_EQ(dl.PrintView(), QRect(0, 0, c.width, 300));
        EXPECT_TRUE(isBlack(page.pixel(c.left + 5, 300)));
    }
}

TEST_F(PrintFixture, BorderIsDrawnOnThePageCanvasAndTheCanvasIsForgotten)
{
    dl.setPrintBorders(true);
    dl.setPrintTakeoff(false);
    // The image is deliberately usable without a fill here: the white pixel tested in the middle
    // shows that printing clears the background itself.
    QImage image(200, 260, QImage::Format_RGB888);
    dl.PrintQRepImage(image, 24, nullptr);
    // The painter lives only as long as the page is printed, so a pointer kept after that would
    // dangle.
    EXPECT_EQ(dl.printCanvas(), nullptr);
    ASSERT_EQ(image.size(), QSize(200, 260));
    EXPECT_TRUE(isBlack(image.pixel(0, 100)));
    EXPECT_TRUE(isBlack(image.pixel(199, 100)));
    EXPECT_TRUE(isBlack(image.pixel(100, 0)));
    EXPECT_TRUE(isBlack(image.pixel(100, 259)));
    EXPECT_TRUE(isWhite(image.pixel(100, 100)));

    // Straight on a canvas that is not the report page's.
    QImage other = whitePage(100, 100);
    QPainter p(&other);
    // The caller's own painter is used here, and it too must not be remembered once the page is
    // done.
    dl.PrintPage(&p, QRect(0, 0, 100, 100), false, 24, 24, 0, 0, QString(), 12);
    p.end();
    EXPECT_TRUE(isBlack(other.pixel(0, 50)));
    EXPECT_TRUE(isBlack(other.pixel(99, 50)));
    EXPECT_EQ(dl.printCanvas(), nullptr);
}

TEST_F(PrintFixture, TakeoffIsPrintedWithSubTotalLabels)
{
    // The takeoff belongs to the first page, so that flag has to be on for the line to appear.
    dl.setFirstPage(true);
    dl.setSecondPage(false);
    const int ppi = 100; // 1 pixel per drawing unit
    // Both renderings differ in the measure switch alone, so any difference between the images
    // comes from the labels.
    auto render = [&](bool measure) {
        dl.setPrintMeasure(measure);
        QImage page = whitePage(900, 600);
        QPainter p(&page);
        dl.PrintPage(&p, QRect(0, 0, 900, 600), false, ppi, ppi, 0, 0, QStringLiteral("1"), 12);
        p.end();
        return page;
    };
    const QImage plain = render(false);
    EXPECT_TRUE(isRed(plain.pixel(450, 250)));
    EXPECT_TRUE(isRed(plain.pixel(120, 250)));
    // Looks at rows 254 to 273, just under the 3 pixel line, where a label would leave red text.
    EXPECT_FALSE(anyPixel(plain, QRect(440, 251 + 3, 20, 20), isRed));

    const QImage measured = render(true);
    // The label box sits white over the line's middle (the figure's centre
    // is 450, 250); the line away from it is unchanged.
    EXPECT_TRUE(isRed(measured.pixel(120, 250)));
    // Rows 249 to 251 are the line itself; white among them means the label box has covered part
    // of it.
    EXPECT_TRUE(anyPixel(measured, QRect(400, 249, 100, 3), isWhite));
    EXPECT_TRUE(anyPixel(measured, QRect(400, 240, 100, 20), isRed)); // the text
    EXPECT_EQ(dl.takeoffCalls, 2);
}

TEST_F(PrintFixture, DrawingAndTakeoffOnlyOnTheFirstPageLegendOnlyOnTheSecond)
{
    dl.setPrintDrawing(true);
    QImage page = whitePage(100, 100);
    QPainter p(&page);
    // The second page alone: the legend step is counted although no style control is set, because
    // the override counts before it checks.
    dl.setFirstPage(false);
    dl.setSecondPage(true);
    dl.PrintPage(&p, QRect(0, 0, 100, 100), false, 10, 10, 0, 0, QString(), 12);
    EXPECT_EQ(dl.drawingCalls, 0);
    EXPECT_EQ(dl.takeoffCalls, 0);
    EXPECT_EQ(dl.styleCalls, 1);
    dl.setFirstPage(true);
    dl.setSecondPage(false);
    dl.PrintPage(&p, QRect(0, 0, 100, 100), false, 10, 10, 0, 0, QString(), 12);
    p.end();
    EXPECT_EQ(dl.drawingCalls, 1);
    EXPECT_EQ(dl.takeoffCalls, 1);
    // The counters add up over both pages, so an unchanged 1 means that the first page did not ask
    // for the legend.
    EXPECT_EQ(dl.styleCalls, 1);
}

// --- turning a landscape page ----------------------------------------------------------

TEST(DrawListPrint, RotateBitmap90TurnsAQuarterCounterClockwise)
{
    // Red encodes x and green encodes y, which makes all six pixels different and any misplaced
    // one visible.
    QImage b(3, 2, QImage::Format_RGB888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            b.setPixel(x, y, qRgb(10 * x, 100 + 10 * y, 7));
    const QImage r = TQMRCustomDrawList::RotateBitmap90(b);
    ASSERT_EQ(r.size(), QSize(2, 3));
    // The source row becomes the column and the columns run upwards: (0, 0) lands on (0, 2), and
    // (2, 1) on (1, 0).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(r.pixel(y, 3 - 1 - x), b.pixel(x, y)) << x << "," << y;
}

TEST_F(PrintFixture, LandscapePageIsRenderedWideAndTurnedOntoThePaper)
{
    dl.setPrintLandscape(true);
    dl.setFirstPage(true);
    dl.setSecondPage(false);
    // A short red line near the top left of the landscape page.
    line("1,100,100\r\n3,300,100\r\n");
    // PrintQRepImage is called directly here, so the scale that NewPrint would supply is set by
    // hand.
    dl.setReportScale(12); // 1 pixel per unit at 100 pixels per inch
    QImage image(260, 400, QImage::Format_RGB888); // the portrait image of the report
    dl.PrintQRepImage(image, 100, nullptr);
    ASSERT_EQ(image.size(), QSize(260, 400));
    // Page point (x, 100) of the 400 x 260 page lands on (100, 399 - x).
    EXPECT_TRUE(isRed(image.pixel(100, 399 - 200)));
    // Without the turn the line would cross this point, as it runs from x = 100 to 300 at y = 100.
    EXPECT_TRUE(isWhite(image.pixel(200, 100)));
}

// --- PDF export ------------------------------------------------------------------------

TEST_F(PrintFixture, ExportWritesOnePageOrTwoWithTheLegend)
{
    struct Case {
        bool second;
        bool legend;
        size_t pages;
    };
    auto set = std::make_unique<TQMRAdvStyleSet>();
    set->LoadStyleSets();
    // The legend override draws only with a style control set.
    dl.setStyleControl(set.get());
    int n = 0;
    // Two pages need both switches: a second page without a legend is left out, and a legend
    // without the second page stays on the first.
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 1}, Case{true, true, 2}, Case{false, true, 1}}) {
        dl.setPrintStyle_2nd(c.second);
        dl.setPrintStyleLegend(c.legend);
        // A new name for each case, so a file from an earlier run can't be read by mistake.
        const QString name = file("pages") + QString::number(n++) + QStringLiteral(".pdf");
        dl.NewPrint(false, 0, 0, QStringLiteral("1/8\" = 1'"), 12, true, name, -1);
        const std::vector<QSizeF> sizes = PdfPageSizes(name);
        ASSERT_EQ(sizes.size(), c.pages) << c.second << c.legend;
        for (const QSizeF& s : sizes) {
            // PDF sizes are in points, 72 to the inch: 8.5 * 72 = 612 and 11 * 72 = 792.
            EXPECT_NEAR(s.width(), 612, 0.5);
            EXPECT_NEAR(s.height(), 792, 0.5);
        }
        // After a two-page export the first-page flag must have been switched off; one-page cases
        // pass this line whatever the flag says.
        EXPECT_FALSE(dl.FirstPage() && c.pages == 2);
    }
}

TEST_F(PrintFixture, ExportedPageHoldsTheTakeoffAndTheTitleBlock)
{
    dl.setJob(QStringLiteral("Job 7"));
    const QString name = file("takeoff.pdf");
    dl.NewPrint(false, 0, 0, QStringLiteral("1/8\" = 1'"), 12, true, name, -1);
    const QImage page = PdfPageImage(name, 0);
    ASSERT_EQ(page.size(), QSize(340, 440)); // 8.5 x 11 inches at 40
    // The line (100, 250) - (800, 250) at 0.4 pixels per unit.
    EXPECT_TRUE(anyPixel(page, QRect(150, 99, 3, 3), isRed));
    // Still on the line, whose right end lies at 800 * 0.4 = 320; its row is 250 * 0.4 = 100.
    EXPECT_TRUE(anyPixel(page, QRect(300, 99, 3, 3), isRed));
    EXPECT_FALSE(anyPixel(page, QRect(150, 200, 3, 3), isRed));
    // The title block: the last inch, 7.5 inches wide from the right.
    EXPECT_TRUE(anyPixel(page, QRect(200, 399, 3, 3), isBlack));
    // The block is 7.5 * 40 = 300 pixels wide and so starts at 40, which leaves columns 5 to 14
    // free.
    EXPECT_FALSE(anyPixel(page, QRect(5, 395, 10, 40), isBlack));
}

TEST_F(PrintFixture, CompressionSwitchDecidesTheStreams)
{
    const QString packed = file("packed.pdf");
    const QString plain = file("plain.pdf");
    dl.setCompressPDF(true);
    dl.NewPrint(false, 0, 0, QStringLiteral("1"), 12, true, packed, -1);
    dl.setCompressPDF(false);
    dl.NewPrint(false, 0, 0, QStringLiteral("1"), 12, true, plain, -1);
    const QByteArray a = fileBytes(packed);
    const QByteArray b = fileBytes(plain);
    // An empty array would pass the check that plain.pdf has no /FlateDecode, so both files must
    // have content first.
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_TRUE(a.contains("/FlateDecode"));
    EXPECT_FALSE(b.contains("/FlateDecode"));
    EXPECT_LT(a.size(), b.size());
    EXPECT_TRUE(b.contains(" Do")); // the page's drawing operators in the clear
    // Both hold the same picture.
    EXPECT_EQ(PdfPageImage(packed, 0), PdfPageImage(plain, 0));
}

TEST_F(PrintFixture, MarginsEventSetsTheMarginsMissingOnesTakeTheirPartner)
{
    // A margin left at 0 takes the value of the opposite side: right becomes 0.5 and bottom 0.25.
    dl.OnGetPrinterMargins = [](double& l, double& r, double& t, double& b, TObject*) {
        l = 0.5;
        r = 0;
        t = 0.25;
        b = 0;
    };
    const QString name = file("margins.pdf");
    dl.NewPrint(false, 0, 0, QStringLiteral("1"), 12, true, name, -1);
    const QImage page = PdfPageImage(name, 0);
    EXPECT_EQ(page.size(), QSize(300, 420)); // (8.5 - 1) x (11 - 0.5) inches at 40
}

TEST_F(PrintFixture, LandscapeExportStaysOnPortraitPaper)
{
    dl.setPrintLandscape(true);
    const QString name = file("landscape.pdf");
    dl.NewPrint(false, 0, 0, QStringLiteral("1"), 12, true, name, -1);
    const std::vector<QSizeF> sizes = PdfPageSizes(name);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_NEAR(sizes[0].width(), 612, 0.5);
    EXPECT_NEAR(sizes[0].height(), 792, 0.5);
    const QImage page = PdfPageImage(name, 0);
    ASSERT_EQ(page.size(), QSize(340, 440));
    // The title block of the 440 x 340 landscape page lies along the right
    // edge of the paper picture after the turn.
    EXPECT_TRUE(anyPixel(page, QRect(300, 100, 40, 3), isBlack));
}

TEST_F(PrintFixture, ExportToAFolderThatDoesNotExistFails)
{
    const QString name = file("missing/takeoff.pdf");
    EXPECT_THROW(dl.NewPrint(false, 0, 0, QStringLiteral("1"), 12, true, name, -1), Exception);
    // The failed export must not leave a file behind either.
    EXPECT_FALSE(QFile::exists(name));
}

TEST_F(PrintFixture, PrintingWithoutAPrinterFails)
{
    // With a printer present the call would start a real print job instead of throwing.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    EXPECT_THROW(dl.NewPrint(false, 0, 0, QStringLiteral("1"), 12, false, QString(), -1), Exception);
}

// A caller's printer set up beforehand (here one that writes a PDF file) is
// printed on with the copies its setup asked for.
TEST_F(PrintFixture, ACallersPrinterKeepsItsCopies)
{
    QPrinter printer(QPrinter::ScreenResolution);
    // PDF output to a file lets the printer path run on a machine with no printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("printer.pdf"));
    printer.setCopyCount(3);
    ASSERT_EQ(printer.copyCount(), 3);
    dl.setPrintPrinter(&printer);
    dl.NewPrint(false, 0, 0, QStringLiteral("1"), 12, false, QString(), -1);
    // The printer is local to this test while dl outlives it, so the pointer is taken back before
    // it goes out of scope.
    dl.setPrintPrinter(nullptr);
    // The PDF header shows that the page really went to the caller's printer.
    EXPECT_TRUE(fileBytes(file("printer.pdf")).startsWith("%PDF"));
    EXPECT_EQ(printer.copyCount(), 3);
}
