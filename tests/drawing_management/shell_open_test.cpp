#include "drawing_management/shell_open.h"

#include "drawings/pdf_library.h"

#include "../common/pdf_fixtures.h"
#include "../common/raster_fixtures.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Reaches the dialog's internal preview and resize routines.
class TShellOpenTestAccess {
public:
    static bool PreviewRaster(TdlgShellOpenAdv& d, const QString& f, int p) { return d.PreviewRaster(f, p); }
    static bool PreviewVector(TdlgShellOpenAdv& d, const QString& f, int p) { return d.PreviewVector(f, p); }
    static double ResizeMult(const TdlgShellOpenAdv& d) { return d.fResizeMult; }
    static void SetResizeMult(TdlgShellOpenAdv& d, double m) { d.fResizeMult = m; }
};

namespace {

struct Message {
    QString Caption, Text;
    TMsgDlgType Type;
};

class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg.Initialize();
        dlg.OnMessageEvent = [this](const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons,
                                    int, TMsgDlgBtn, int& result, TObject*) {
            messages.push_back({caption, text, type});
            result = mrOk;
        };
    }
    void TearDown() override { TQMRLEADImage::setUsePDFEngine(false); }

    // A grey TIFF of `pages` pages, page n being 10 * n pixels wide.
    QString tiff(const QString& name, int pages, float dpiX = 300, float dpiY = 300)
    {
        std::vector<testsupport::TiffPage> list;
        for (int i = 1; i <= pages; ++i) {
            testsupport::TiffPage p;
            p.width = 10 * i;
            p.height = 20;
            p.dpiX = dpiX;
            p.dpiY = dpiY;
            list.push_back(p);
        }
        const QString file = dir.filePath(name);
        EXPECT_TRUE(testsupport::WriteTiff(file, list));
        return file;
    }
    QString pdf(const QString& name, int pages)
    {
        const QString file = dir.filePath(name);
        EXPECT_TRUE(testsupport::WriteHalfBlackPdf(file, pages, 2, 1));
        return file;
    }

    QTemporaryDir dir;
    TdlgShellOpenAdv dlg;
    std::vector<Message> messages;
};

} // namespace

TEST_F(ShellOpenTest, RasterLoadsReadOnlyWhatIsNotHeld)
{
    const QString a = tiff("a.tif", 3);
    const QString b = tiff("b.tif", 1);
    struct Step {
        const char* name;
        QString file;
        int page;
        bool reloaded;
        int width;
    };
    const Step steps[] = {
        {"first load reads", a, 1, true, 10},
        {"the same page again reads nothing", a, 1, false, 10},
        {"another page reads", a, 3, true, 30},
        {"back to page 3: held", a, 3, false, 30},
        {"another file reads", b, 1, true, 10},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(dlg.LoadLead(s.file, s.page));
        EXPECT_EQ(dlg.Reloaded(), s.reloaded);
        EXPECT_EQ(dlg.LastOpen(), fo_LEAD);
        EXPECT_EQ(dlg.LEADBufferContents(), fo_LEAD);
        EXPECT_EQ(dlg.LoadedDrawing(), s.file);
        EXPECT_EQ(dlg.LoadedFileLEAD(), s.file);
        EXPECT_EQ(dlg.LoadedPage(), s.page);
        EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), s.width);
        EXPECT_EQ(dlg.DPI(), 300);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(dlg.MultiplePage()) << "b has one page";
    ASSERT_TRUE(dlg.LoadLead(a, 2));
    EXPECT_TRUE(dlg.MultiplePage());
}

TEST_F(ShellOpenTest, UnequalResolutionsAreRefused)
{
    const QString f = tiff("odd.tif", 1, 300, 200);
    EXPECT_FALSE(dlg.LoadLead(f, 1));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Caption, "Error Opening Drawing");
    EXPECT_EQ(messages[0].Text, "This drawing has a horizontal resolution of 300 dpi and a vertical resolution of "
                                "200 dpi. Planquill XL does  not support drawings with different horizontal and "
                                "vertical resolutions.");
    EXPECT_EQ(messages[0].Type, mtError);
    EXPECT_TRUE(dlg.LoadedFileLEAD().isEmpty());
}

TEST_F(ShellOpenTest, UnreadableFilesGoThroughTheLoadError)
{
    const QString garbage = dir.filePath("bad.tif");
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("II*\0 this is not a tiff");
    f.close();
    const QString dwg = dir.filePath("plan.dwg");
    QFile g(dwg);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("AC1018 not readable here");
    g.close();
    for (const QString& file : {garbage, dwg, dir.filePath("missing.tif")}) {
        SCOPED_TRACE(file.toStdString());
        messages.clear();
        EXPECT_FALSE(dlg.LoadLead(file, 1));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Caption, "Error Opening Drawing");
        EXPECT_TRUE(messages[0].Text.startsWith("Error " + QString::number(dlg.LeadImage()->LastError()) +
                                                " occurred opening the drawing file \n" + file + "\n\n"))
            << messages[0].Text.toStdString();
        EXPECT_TRUE(dlg.LoadedFileLEAD().isEmpty());
    }
}

TEST_F(ShellOpenTest, ResizeSizeLadderAndHalving)
{
    struct Case {
        int bw, bh;
        double m;
        double wantM;
        int w, h;
    };
    const Case cases[] = {
        {60000, 40000, -1, 0.8, 48000, 32000},
        {50000, 50000, -1, 0.9, 45000, 45000},
        {200000, 1000, -1, 0.25, 50000, 250},
        {180000, 100, -1, 0.25, 45000, 25},
        {70000, 100, -1, 0.7, 49000, 70},
        {1000, 800, 0.5, 0.5, 500, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bw << " x " << c.bh << " m " << c.m);
        int w = 0, h = 0;
        double m = c.m;
        TdlgShellOpenAdv::ResizeSizeFor(c.bw, c.bh, w, h, m);
        EXPECT_DOUBLE_EQ(m, c.wantM);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST_F(ShellOpenTest, ResizeScalesTheBitmapAndItsResolutions)
{
    ASSERT_TRUE(dlg.LoadLead(tiff("a.tif", 1), 1));
    double m = -1;
    dlg.ResizeTIF(m, false);
    EXPECT_EQ(m, 1) << "a small bitmap is left alone";
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 10);

    m = 0.5;
    dlg.ResizeTIF(m, false);
    EXPECT_EQ(m, 0.5);
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 5);
    EXPECT_EQ(dlg.LeadImage()->BitmapHeight(), 10);
    EXPECT_EQ(dlg.LeadImage()->BitmapXRes(), 150);
    EXPECT_EQ(dlg.LeadImage()->BitmapYRes(), 150);
    m = 0.5;
    dlg.ResizeTIF(m, false);
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 5) << "the same factor again does nothing";
}

TEST_F(ShellOpenTest, TheBusyResizeShowsItsCaptionAndStatus)
{
    ASSERT_TRUE(dlg.LoadLead(tiff("a.tif", 1), 1));
    double m = 0.5;
    dlg.ResizeTIF(m, true);
    EXPECT_EQ(dlg.BusyDialog1->Caption(), "Resizing Image");
    EXPECT_EQ(m, 0.5);
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 5);
    EXPECT_EQ(dlg.DPI(), 150);
    EXPECT_FALSE(dlg.ResizeCancelled());
}

TEST_F(ShellOpenTest, AFailedResizeKeepsTheFactorAndReportsTheError)
{
    ASSERT_TRUE(dlg.LoadLead(tiff("a.tif", 1), 1));
    double m = 0.0001; // a target of no pixels cannot be made
    dlg.ResizeTIF(m, false);
    EXPECT_EQ(m, 1.0);
    EXPECT_EQ(TShellOpenTestAccess::ResizeMult(dlg), 1.0);
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 10);
    EXPECT_EQ(dlg.LeadImage()->BitmapXRes(), 300);
    EXPECT_FALSE(dlg.ResizeCancelled());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Caption, "Error Opening Drawing");
}

TEST_F(ShellOpenTest, VectorLoadsReuseTheLibraryDocument)
{
    const QString f = pdf("plan.pdf", 2);
    EXPECT_EQ(dlg.LoadVector(f, -1, 72, false), -1) << "page -1 only opens";
    EXPECT_EQ(dlg.LoadedFileVector(), f);
    EXPECT_EQ(dlg.LoadedPageVector(), -1);
    const int documents = dlg.QuickPDF()->DocumentCount();

    EXPECT_EQ(dlg.LoadVector(f, 1, 72, false), 1);
    EXPECT_TRUE(dlg.Reloaded());
    EXPECT_EQ(dlg.LastOpen(), fo_Vector);
    EXPECT_EQ(dlg.LEADBufferContents(), fo_Vector);
    EXPECT_EQ(dlg.LoadedDrawing(), f);
    EXPECT_EQ(dlg.LoadedPage(), 1);
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 144);
    EXPECT_TRUE(dlg.MultiplePage());

    EXPECT_EQ(dlg.LoadVector(f, 1, 72, false), 1);
    EXPECT_FALSE(dlg.Reloaded()) << "the held page is reused";
    EXPECT_EQ(dlg.LoadVector(f, 2, 72, true), 1);
    EXPECT_TRUE(dlg.Reloaded());
    EXPECT_EQ(dlg.QuickPDF()->DocumentCount(), documents) << "one library document for repeated loads";
    EXPECT_TRUE(messages.empty());

    dlg.ConvertToRaster(f, 2);
    EXPECT_EQ(dlg.LastOpen(), fo_LEAD);
    EXPECT_EQ(dlg.LoadedDrawing(), f);
    EXPECT_TRUE(dlg.LoadedFileVector().isEmpty());
    EXPECT_EQ(dlg.AcrobatMultiplier(), 1.0);
}

TEST_F(ShellOpenTest, VectorFailuresAreReportedAndNothingIsHeld)
{
    const QString bad = dir.filePath("bad.pdf");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 garbage");
    f.close();
    EXPECT_EQ(dlg.LoadVector(bad, 1, 72, false), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Caption == "PDF Error" || messages[0].Caption == "Error Opening Drawing")
        << messages[0].Caption.toStdString();
    EXPECT_TRUE(dlg.LoadedFileVector().isEmpty());
    EXPECT_NE(dlg.LEADBufferContents(), fo_Vector);
}

TEST_F(ShellOpenTest, VectorStreamIsNamedStream)
{
    const QString f = pdf("s.pdf", 1);
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QBuffer buffer;
    buffer.setData(file.readAll());
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dlg.LoadVectorStream(buffer, 1, 72));
    EXPECT_EQ(dlg.LoadedFileVector(), "Stream");
    EXPECT_EQ(dlg.LastOpen(), fo_Vector);
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 144);
}

TEST_F(ShellOpenTest, AcrobatIsNotAvailable)
{
    EXPECT_FALSE(dlg.AcrobatEnabled());
    EXPECT_FALSE(dlg.LoadPDF("/tmp/x.pdf", 1));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Caption, "File Open Error");
    EXPECT_EQ(messages[0].Text, "Error opening document /tmp/x.pdf.");
    EXPECT_EQ(dlg.PDFSize(), QPoint(-1, -1));
    EXPECT_FALSE(dlg.LoadLeadPage("/tmp/x.tif", 1));
}

TEST_F(ShellOpenTest, PreviewClipsThePageAndShowsThePagePanelOnlyForSeveralPages)
{
    const QString three = tiff("three.tif", 3);
    const QString one = tiff("one.tif", 1);
    struct Case {
        QString file;
        int page, shownPage, maximum;
        bool panel;
    };
    const Case cases[] = {
        {three, 2, 2, 3, true},
        {three, 3, 3, 3, true},
        {one, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(TShellOpenTestAccess::PreviewRaster(dlg, c.file, c.page));
        EXPECT_EQ(dlg.sePage->maximum(), c.maximum);
        EXPECT_EQ(dlg.sePage->value(), c.shownPage);
        EXPECT_EQ(dlg.pnlPage->isVisibleTo(&dlg), c.panel);
        EXPECT_FALSE(dlg.lblLoadError->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.Image1->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.cmbLayouts->isHidden());
    }
    EXPECT_FALSE(TShellOpenTestAccess::PreviewRaster(dlg, dir.filePath("none.tif"), 1));
    EXPECT_TRUE(dlg.lblLoadError->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.sePage->value(), 1);

    EXPECT_TRUE(TShellOpenTestAccess::PreviewVector(dlg, pdf("p.pdf", 2), 5));
    EXPECT_EQ(dlg.sePage->maximum(), 2);
    EXPECT_EQ(dlg.sePage->value(), 1) << "a page beyond the last becomes 1";
    EXPECT_TRUE(dlg.pnlPage->isVisibleTo(&dlg));
}
