// The report page: page size and margins from the device's capabilities (a
// landscape page stays portrait with its margins turned), the image fitted
// to the band, and the PDF document the pages are written into.
#include "takeoff_model/report_page.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 300 dpi Letter printer whose unprintable edges are 0.25 (X) and 0.5
// inch (Y).
TQRDeviceCaps printerCaps()
{
    TQRDeviceCaps c;
    c.PPIX = 300;
    c.PPIY = 300;
    c.PhysicalWidth = 2550;
    c.PhysicalHeight = 3300;
    c.OffsetX = 75;
    c.OffsetY = 150;
    return c;
}

struct Margins {
    double top, left, right, bottom;
};

} // namespace

TEST(ReportPage, SetupPageSizeTurnsMarginsAndFillsMissingOnes)
{
    struct Case {
        const char* name;
        bool landscape;
        Margins asked;
        Margins report; // top, left, right, bottom of the report
    };
    const Case cases[] = {
        // Portrait: top at least offset Y, left at least offset X; right and
        // bottom 0 take left and top.
        {"portrait defaults", false, {0, 0, 0, 0}, {0.5, 0.25, 0.25, 0.5}},
        {"portrait wider", false, {1, 0.75, 0.3, 2}, {1, 0.75, 0.3, 2}},
        // Landscape: top at least offset X / ppi, left at least offset Y /
        // ppi; report top := right, left := top, bottom := left, right :=
        // bottom.
        {"landscape defaults", true, {0, 0, 0, 0}, {0.5, 0.25, 0.25, 0.5}},
        {"landscape turned", true, {1, 0.75, 0.3, 2}, {0.3, 1, 2, 0.75}},
    };
    for (const Case& c : cases) {
        TfrmPrintQR_A_Port form;
        form.QuickRep1.Caps = printerCaps();
        form.setMarginTop(c.asked.top);
        form.setMarginLeft(c.asked.left);
        form.setMarginRight(c.asked.right);
        form.setMarginBottom(c.asked.bottom);
        form.SetupPageSize(c.landscape);
        const TQuickRep::TPage& p = form.QuickRep1.Page;
        EXPECT_DOUBLE_EQ(p.TopMargin, c.report.top) << c.name;
        EXPECT_DOUBLE_EQ(p.LeftMargin, c.report.left) << c.name;
        EXPECT_DOUBLE_EQ(p.RightMargin, c.report.right) << c.name;
        EXPECT_DOUBLE_EQ(p.BottomMargin, c.report.bottom) << c.name;
        EXPECT_DOUBLE_EQ(p.Width, 8.5) << c.name;
        EXPECT_DOUBLE_EQ(p.Length, 11) << c.name;
        EXPECT_TRUE(form.QuickRep1.PrinterSettings.Portrait) << c.name;
    }
}

TEST(ReportPage, ImageFillsTheBandInsideTheMargins)
{
    TfrmPrintQR_A_Port form;
    form.QuickRep1.Caps = printerCaps();
    form.setMarginTop(1);
    form.setMarginLeft(0.5);
    form.SetupPageSize(false);
    form.FitImageToPage();
    EXPECT_DOUBLE_EQ(form.QuickRep1.QRBand1.Width, 7.5);
    EXPECT_DOUBLE_EQ(form.QuickRep1.QRBand1.Height, 9);
    EXPECT_EQ(form.ImageRect(), QRect(0, 0, 2250, 2700));
    EXPECT_EQ(form.QRepPPI(), 300);
}

TEST(ReportPage, MarginsWiderThanThePageLeaveNoPicture)
{
    TfrmPrintQR_A_Port form;
    form.QuickRep1.Caps = printerCaps();
    form.setMarginLeft(6);
    int asked = 0;
    form.OnPrintQRep = [&](TQRImage&, int, TObject*) { ++asked; };
    bool print = true;
    form.QuickRep1BeforePrint(nullptr, print);
    EXPECT_EQ(form.ImageRect().width(), 0);
    EXPECT_EQ(asked, 0);
}

TEST(ReportPage, BeforePrintAsksForThePictureAtTheReportResolution)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("page.pdf"));
    TQRPDFDocumentFilter filter(name);
    filter.setPage(8.5, 11, 20);
    TfrmPrintQR_A_Port form;
    form.setMarginLeft(0.5);
    form.setMarginTop(0.5);
    int ppi = 0;
    QSize size;
    form.OnPrintQRep = [&](TQRImage& image, int PPI, TObject* Sender) {
        ppi = PPI;
        size = image.ClientRect().size();
        EXPECT_EQ(Sender, &form);
        image.Picture = QImage(image.Width, image.Height, QImage::Format_RGB888);
        image.Picture.fill(Qt::blue);
    };
    form.QuickRep1.ExportToFilter(filter);
    form.QuickRep1.ExportToFilter(filter);
    filter.Finish();
    EXPECT_EQ(ppi, 20);
    EXPECT_EQ(size, QSize(150, 200));
    const std::vector<QSizeF> sizes = PdfPageSizes(name);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_NEAR(sizes[1].width(), 612, 0.5);
    const QImage picture = PdfPageImage(name, 1);
    ASSERT_EQ(picture.size(), QSize(150, 200));
    EXPECT_GT(qBlue(picture.pixel(75, 100)), 200);
    EXPECT_LT(qRed(picture.pixel(75, 100)), 60);
}

TEST(ReportPage, DocumentFilterRefusesBadPagesAndUnwritableFiles)
{
    QTemporaryDir dir;
    TQRPDFDocumentFilter bad(dir.filePath(QStringLiteral("bad.pdf")));
    EXPECT_THROW(bad.setPage(0, 11, 300), Exception);
    EXPECT_THROW(bad.setPage(8.5, 11, 0), Exception);

    const QString name = dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
    TQRPDFDocumentFilter filter(name);
    filter.setPage(8.5, 11, 10);
    filter.NewPage().fillRect(QRect(0, 0, 10, 10), Qt::black);
    EXPECT_THROW(filter.Finish(), Exception);
    EXPECT_FALSE(QFile::exists(name));

    // An empty document still has its one page.
    const QString empty = dir.filePath(QStringLiteral("empty.pdf"));
    TQRPDFDocumentFilter none(empty);
    none.Finish();
    EXPECT_EQ(PdfPageSizes(empty).size(), 1u);
    EXPECT_THROW(PdfPageSizes(dir.filePath(QStringLiteral("absent.pdf"))), Exception);
}
