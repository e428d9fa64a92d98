// The print preview of a takeoff on a raster drawing, as the takeoff
// window's Print runs it: the scale fit, the page view, print to a PDF file
// (compressed and not), the turn and the toggles.
#include "multi_support.h"
#include "print_preview_support.h"
#include "setup_dialog_support.h"

#include "common/dialog_test_support.h"
#include "foundation/standard_tables.h"
#include "takeoff_model/report_page.h"

#include <QFileInfo>
#include <QToolButton>

#include <cmath>
#include <iostream>

namespace {

struct PrintRaster : MultiFixture {
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1280, 1000, 1.0}};
    FakePrinterScope printer;
    setuptest::FileDialogScope files;

    // 1000 x 800 pixels at 100 per inch, white, with one black stripe
    // x 298..303, y 100..599.
    QString stripeTiff()
    {
        testsupport::TiffPage p;
        p.width = 1000;
        p.height = 800;
        p.bitsPerSample = 1;
        p.photometric = PHOTOMETRIC_MINISWHITE;
        p.dpiX = p.dpiY = 100;
        p.pixel = [](int x, int y) {
            return x >= 298 && x <= 303 && y >= 100 && y < 600 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        };
        const QString path = dir.filePath(QStringLiteral("stripe.tif"));
        EXPECT_TRUE(testsupport::WriteTiff(path, {p}));
        return path;
    }

    // Opens the drawing at 1/8" = 1' (factor 96) and takes a sectional
    // line along the stripe from (300, 100) to (300, 600) into cell B2.
    void takeLineOnStripe()
    {
        const QString file = stripeTiff();
        duringModal([this] {
            if (window().Running())
                window().actClose->trigger();
        });
        ASSERT_TRUE(iface->Digitize_OpenDrawingFile(file, 1, false));
        iface->setUnits(1);
        iface->setScale(QString(ArchitecturalScales[5].Scale));
        iface->setFactor(96);
        iface->setSRC(QStringLiteral("B2"));
        double length = 0;
        duringModal([this] {
            zoomOneToOne();
            const TPoint a = viewer().PointDrawingToScreen(MakeRealPoint(300.5, 100));
            const TPoint b = viewer().PointDrawingToScreen(MakeRealPoint(300.5, 600));
            click(a.x(), a.y());
            moveTo(a.x(), (a.y() + b.y()) / 2);
            click(b.x(), b.y());
            window().actClose->trigger();
        });
        ASSERT_EQ(iface->Digitize_SecLength(length), 1);
        ASSERT_NEAR(length, 40.0, 0.5) << "5 inches at 8 feet an inch";
    }

    // Print... in the takeoff window, the title dialog answered, and
    // `action` run on the preview while it is up; it is closed afterwards.
    void printFromWindow(const std::function<void(TfrmAdvPrintPrvwOSM&)>& action)
    {
        iface->OnExecuteTitleDialog = [](int& result, TObject*) { result = 1; };
        bool ran = false;
        dialogtest::onModal([&](QDialog* d) {
            auto* p = dynamic_cast<TfrmAdvPrintPrvwOSM*>(d);
            ASSERT_NE(p, nullptr);
            ran = true;
            action(*p);
            p->sbCloseClick();
        });
        window().actFilePrint->trigger();
        EXPECT_TRUE(ran);
    }

    // The printed picture of a PDF file's single page.
    QImage printedPage(const QString& path)
    {
        const std::vector<QSizeF> sizes = PdfPageSizes(path);
        EXPECT_EQ(sizes.size(), 1u);
        return PdfPageImage(path, 0);
    }
};

TEST_F(PrintRaster, ScaleFitPageViewAndPdfShowTheTakeoffOverTheDrawing)
{
    takeLineOnStripe();
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const QString packed = dir.filePath(QStringLiteral("packed.pdf"));
    printFromWindow([&](TfrmAdvPrintPrvwOSM& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Planquill XL Print Preview"));
        EXPECT_TRUE(p.IsRasterKind());
        EXPECT_EQ(p.LEADViewer(), window().LEADViewer);
        EXPECT_TRUE(p.StatusText(0).startsWith(QStringLiteral("Drawing: ")));
        // The scale fit: the 5-inch line fits the usable height (9 inches on
        // Letter with half-inch margins, less the title block) at the chosen
        // standard scale, and not at the next smaller one.
        const double usable = (p.PageHeight() - p.PPIY()) / double(p.PPIY());
        EXPECT_DOUBLE_EQ(usable, 9.0);
        const double f = p.PrintFactor();
        EXPECT_LE(5 * 96 / f, usable);
        const TScaleInfoArray& t = ArchitecturalScales;
        int row = -1;
        for (int i = 0; i < 27; ++i)
            if (t[i].Factor == f)
                row = i;
        ASSERT_GT(row, 0);
        EXPECT_GT(5 * 96 / t[row - 1].Factor, usable);
        EXPECT_EQ(p.PrintScale(), QString(t[row].Scale));
        EXPECT_EQ(p.cmbScale->currentText(), QString(t[row].Scale));
        EXPECT_EQ(p.OldIndex(), p.cmbScale->currentIndex());

        // Measurement labels off, so black ink is the drawing's.
        p.sbMeasurements->setChecked(false);
        p.sbMeasurementsClick();
        p.sbBorder->setChecked(false);

        // The page view: the line over the stripe.
        const QImage view = p.pbCAD->grab().toImage();
        const QRect viewRegion(2, 2, view.width() - 4, p.TitleBlockRect().top() - 4);
        const PageInk v = inkOf(view, viewRegion);
        ASSERT_GT(v.black, 0);
        ASSERT_GT(v.colour, 0);
        // Inside the 6-pixel stripe: within 3 drawing pixels of its middle.
        EXPECT_NEAR(v.colourX, v.blackX, 3 * p.pbCAD->CnvFactor());

        // Print to file, not compressed and compressed.
        for (const auto& [path, compress] : {std::pair{plain, false}, std::pair{packed, true}}) {
            p.setCompressPDF(compress);
            files.answers->push_back(path);
            p.sbPDFClick();
            ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        }
        EXPECT_EQ(files.requests->back().Caption, QStringLiteral("PDF Output File"));
        EXPECT_EQ(files.requests->back().DefaultSuffix, QStringLiteral("pdf"));
        EXPECT_FALSE(p.Busy());

        for (const QString& path : {plain, packed}) {
            SCOPED_TRACE(path.toStdString());
            const std::vector<QSizeF> sizes = PdfPageSizes(path);
            ASSERT_EQ(sizes.size(), 1u);
            EXPECT_NEAR(sizes[0].width(), 612, 1);
            EXPECT_NEAR(sizes[0].height(), 792, 1);
            const QImage page = PdfPageImage(path, 0);
            ASSERT_FALSE(page.isNull());
            // The picture fills the page inside the half-inch margins at 300.
            EXPECT_NEAR(page.width(), 2250, 2);
            EXPECT_NEAR(page.height(), 3000, 2);
            const PageInk ink = inkOf(page, QRect(4, 4, page.width() - 8, page.height() - 300 - 8));
            ASSERT_GT(ink.black, 0);
            ASSERT_GT(ink.colour, 0);
            const double pagePerDrawing = 300.0 / 100 * 96 / f;
            EXPECT_NEAR(ink.colourX, ink.blackX, 3 * pagePerDrawing) << "the line lies over the stripe";
            // 5 drawing inches at the chosen scale, 300 pixels an inch.
            const double printed = 5 * 96 / f * 300;
            EXPECT_NEAR(ink.blackBottom - ink.blackTop, printed, 8);
            EXPECT_NEAR(ink.colourBottom - ink.colourTop, printed, 12);
            EXPECT_NEAR(ink.colourTop, ink.blackTop, 8);
            // The page view shows the same page: the same share of the
            // printable width lies left of the stripe.
            EXPECT_NEAR(ink.blackX / page.width(), v.blackX / view.width(), 0.01);
        }
    });
    // The compression switch reached the file.
    EXPECT_LT(QFileInfo(packed).size(), QFileInfo(plain).size());
    EXPECT_EQ(PdfPageImage(plain, 0), PdfPageImage(packed, 0));
    // The window took the preview's print options back.
    EXPECT_TRUE(window().CompressPDF());
}

TEST_F(PrintRaster, DrawingAndTakeoffToggles)
{
    takeLineOnStripe();
    const QString noDrawing = dir.filePath(QStringLiteral("takeoff.pdf"));
    const QString noTakeoff = dir.filePath(QStringLiteral("drawing.pdf"));
    printFromWindow([&](TfrmAdvPrintPrvwOSM& p) {
        p.sbMeasurements->setChecked(false);
        p.sbBorder->setChecked(false);
        p.sbDrawing->setChecked(false);
        files.answers->push_back(noDrawing);
        p.sbPDFClick();
        p.sbDrawing->setChecked(true);
        p.sbTakeoff->setChecked(false);
        files.answers->push_back(noTakeoff);
        p.sbPDFClick();
    });
    const QImage a = printedPage(noDrawing);
    const QImage b = printedPage(noTakeoff);
    const PageInk ia = inkOf(a, QRect(4, 4, a.width() - 8, a.height() - 308));
    const PageInk ib = inkOf(b, QRect(4, 4, b.width() - 8, b.height() - 308));
    EXPECT_GT(ia.colour, 0);
    EXPECT_EQ(ia.black, 0) << "the drawing is not printed";
    EXPECT_GT(ib.black, 0);
    EXPECT_EQ(ib.colour, 0) << "the takeoff is not printed";
}

TEST_F(PrintRaster, TurningAndTurningBackTheRasterPage)
{
    takeLineOnStripe();
    const QImage before = viewer().LEADImage()->DrawingBitmap().copy();
    printFromWindow([&](TfrmAdvPrintPrvwOSM& p) {
        const TQMRRealPoint centre = p.CenterPoint();
        p.sbRotCCWClick();
        EXPECT_TRUE(p.Rotated());
        EXPECT_EQ(p.RasterRotation(), -9000);
        EXPECT_EQ(viewer().SizeX(), 800);
        EXPECT_EQ(viewer().SizeY(), 1000);
        EXPECT_EQ(p.CenterPoint().X, centre.Y);
        EXPECT_EQ(p.CenterPoint().Y, 1000 - centre.X);
        EXPECT_TRUE(p.pbCAD->Rotated());
        // The turned page shows the line over the stripe, now across.
        const QImage view = p.pbCAD->grab().toImage();
        p.sbMeasurements->setChecked(false);
        const PageInk v = inkOf(p.pbCAD->grab().toImage(), QRect(2, 2, view.width() - 4, p.TitleBlockRect().top() - 4));
        EXPECT_GT(v.black, 0);
        EXPECT_GT(v.colour, 0);
        p.sbRotCWClick();
        EXPECT_FALSE(p.Rotated());
        EXPECT_EQ(p.RasterRotation(), 0);
        EXPECT_EQ(viewer().SizeX(), 1000);
        EXPECT_EQ(p.CenterPoint(), centre);
        // Closed while turned: the page is turned back on closing.
        p.sbRotCCWClick();
        EXPECT_EQ(viewer().SizeX(), 800);
    });
    EXPECT_EQ(viewer().SizeX(), 1000);
    EXPECT_EQ(viewer().SizeY(), 800);
    EXPECT_EQ(viewer().LEADImage()->DrawingBitmap().convertToFormat(QImage::Format_Mono),
              before.convertToFormat(QImage::Format_Mono));
}

TEST_F(PrintRaster, ScaleWarningClampAndUnscaled)
{
    takeLineOnStripe();
    printFromWindow([&](TfrmAdvPrintPrvwOSM& p) {
        messages.presenter().Log.clear();
        // A view more than five pages across and down: the warning, and the
        // view still starts at the drawing's left and top edges.
        TFRect r;
        p.ViewRectForScale(r, 20000, 500, 400);
        ASSERT_EQ(messages.log().size(), 1u);
        EXPECT_EQ(messages.log()[0].Caption, QStringLiteral("Invald Scale"));
        EXPECT_EQ(messages.log()[0].Message, QStringLiteral("Selected scale is too small. Please select a larger scale."));
        EXPECT_EQ(messages.log()[0].DialogType, mtWarning);
        EXPECT_EQ(r.TopLeft.X, 0);
        EXPECT_EQ(r.TopLeft.Y, 0);
        p.setSuppressScaleMessage(true);
        p.ViewRectForScale(r, 20000, 500, 400);
        EXPECT_EQ(messages.log().size(), 1u) << "suppressed";
        // A small view near the right edge is moved inside the drawing.
        p.ViewRectForScale(r, 96, 990, 400);
        EXPECT_EQ(r.BottomRight.X, 1000);
        EXPECT_GT(r.TopLeft.X, 0);
        // A takeoff larger than every standard scale: "Unscaled".
        p.ScaleFit(0, 0, 1e7, 1e7);
        EXPECT_EQ(p.PrintScale(), QStringLiteral("Unscaled"));
        EXPECT_EQ(p.OldIndex(), -1);
        EXPECT_EQ(p.cmbScale->currentIndex(), -1);
        EXPECT_GT(p.PrintFactor(), ArchitecturalScales[26].Factor);
        // A single point or a straight line never divides by zero.
        for (const auto& e : {std::array<double, 4>{300, 300, 300, 300}, std::array<double, 4>{100, 300, 700, 300},
                              std::array<double, 4>{300, 100, 300, 700}}) {
            const double fit = p.FitFactor(e[0], e[1], e[2], e[3]);
            EXPECT_TRUE(std::isfinite(fit) && fit > 0) << fit;
        }
    });
}

TEST_F(PrintRaster, SizeInformationWithAltHeld)
{
    takeLineOnStripe();
    dialogtest::HelpScope help;
    iface->setHelpFile(QStringLiteral("planquill.chm"));
    printFromWindow([&](TfrmAdvPrintPrvwOSM& p) {
        messages.presenter().Log.clear();
        p.HelpClick(false);
        ASSERT_EQ(help.calls.size(), 1u);
        EXPECT_EQ(help.calls[0], std::pair(QStringLiteral("planquill.chm"), 5500));
        EXPECT_TRUE(messages.log().empty());
        p.HelpClick(true);
        ASSERT_EQ(messages.log().size(), 1u);
        EXPECT_EQ(messages.log()[0].Caption, QStringLiteral("Size Information"));
        EXPECT_EQ(messages.log()[0].DialogType, mtInformation);
        const QStringList lines = messages.log()[0].Message.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 13);
        EXPECT_EQ(lines[0], QStringLiteral("Screen.Height: 1000"));
        EXPECT_EQ(lines[1], QStringLiteral("Max Height: 950"));
        EXPECT_EQ(lines[2], QStringLiteral("Screen PPI: 96"));
        EXPECT_EQ(lines[6], QStringLiteral("PPIX: 300"));
        EXPECT_EQ(lines[8], QStringLiteral("ScrnToPrnt : ") + platform::FloatToStrFixed(p.ScrnToPrnt(), 2));
        EXPECT_EQ(lines[9], QStringLiteral("PageSizeX : 2550"));
        EXPECT_EQ(lines[10], QStringLiteral("PageSizeY: 3300"));
        EXPECT_EQ(help.calls.size(), 1u);
    });
}

} // namespace
