/*
 * Tests a dialog that opens raster, PDF and CAD files, and checks what it holds after a load, when
 * it reads again and what it tells the user. A typical test writes its input into a temporary
 * folder, calls a load, resize or preview routine, then reads the dialog's accessors and the
 * messages a recorder collected. The buffers keep the state of the last load, so the order of
 * calls inside a test matters. Raster and PDF tests use one fixture. CAD tests use another, whose
 * dialog is given drawings built in memory and still passes them through the dialog's own load
 * steps.
 */
#include "drawing_management/shell_open.h"

#include "drawings/pdf_library.h"
#include "platform/cad/cad_drawing.h"

#include "../common/pdf_fixtures.h"
#include "../common/raster_fixtures.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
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
    static bool PreviewCAD(TdlgShellOpenAdv& d, const QString& f, int l) { return d.PreviewCADFile(f, l); }
    // The Acrobat buffer as a capture would have left it.
    static void SetAcrobatBuffer(TdlgShellOpenAdv& d, const QString& f, int p)
    {
        // Sets name and page as a pair, without any load. LoadPDF fails in these tests, so this is
        // how a test gets to a held Acrobat page.
        d.fLoadedFileAcrobat = f;
        d.fLoadedPageAcrobat = p;
    }
};

namespace {

struct Message {
    QString Caption, Text;
    TMsgDlgType Type;
};

// Records every message and answers OK.
TQMRMessageDialogEvent Recorder(std::vector<Message>& into)
{
    // The vector is captured by reference and must stay alive for as long as the handler can be
    // called. The answer goes back through `result`, as the handler returns nothing.
    return [&into](const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons, int, TMsgDlgBtn,
                   int& result, TObject*) {
        into.push_back({caption, text, type});
        result = mrOk;
    };
}

// The file is closed and flushed when `f` goes out of scope, so its bytes are on disk before a
// caller opens it. A name such as "imgs/photo.png" needs its folder to exist already, because
// QFile creates no folders.
QString WriteBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString file = dir.filePath(name);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return file;
}

// GoogleTest builds a new fixture for each test, so the buffers and the message list start empty
// every time.
class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg.Initialize();
        dlg.OnMessageEvent = Recorder(messages);
    }
    // This setting is static and outlives the dialog. Without the reset, a test that turns the PDF
    // engine on would change how later tests open their files.
    void TearDown() override { TQMRLEADImage::setUsePDFEngine(false); }

    // A grey TIFF of `pages` pages, page n being 10 * n pixels wide.
    QString tiff(const QString& name, int pages, float dpiX = 300, float dpiY = 300)
    {
        std::vector<testsupport::TiffPage> list;
        for (int i = 1; i <= pages; ++i) {
            testsupport::TiffPage p;
            // The width shows which page was loaded: a bitmap 30 pixels wide can only have come
            // from page 3.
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
    // The pages are 2 units wide and come out 144 pixels wide at 72 dpi, so the size is in inches:
    // 2 * 72 = 144.
    QString pdf(const QString& name, int pages)
    {
        const QString file = dir.filePath(name);
        EXPECT_TRUE(testsupport::WriteHalfBlackPdf(file, pages, 2, 1));
        return file;
    }

    // Declared first and so destroyed last: the dialog is gone, along with any file it still had
    // open, before the folder is deleted.
    QTemporaryDir dir;
    TdlgShellOpenAdv dlg;
    std::vector<Message> messages;
};

} // namespace

// The steps share one dialog and each builds on what the step before left held, so the rows can't
// be reordered. Reloaded() tells whether the latest LoadLead had to read, which makes it the check
// for reuse.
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
    // MultiplePage follows the file loaded last: false after b with its single page, true again
    // once a page of the three-page file is loaded.
    ASSERT_TRUE(dlg.LoadLead(a, 2));
    EXPECT_TRUE(dlg.MultiplePage());
}

// A refused file must not count as held. The load returns false, gives one message and leaves the
// raster file name empty, so a later load can't mistake it for a page already read.
TEST_F(ShellOpenTest, UnequalResolutionsAreRefused)
{
    const QString f = tiff("odd.tif", 1, 300, 200);
    EXPECT_FALSE(dlg.LoadLead(f, 1));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Caption, "Error Opening Drawing");
    // The text is compared character for character, including the two spaces before "not".
    EXPECT_EQ(messages[0].Text, "This drawing has a horizontal resolution of 300 dpi and a vertical resolution of "
                                "200 dpi. Planquill XL does  not support drawings with different horizontal and "
                                "vertical resolutions.");
    EXPECT_EQ(messages[0].Type, mtError);
    EXPECT_TRUE(dlg.LoadedFileLEAD().isEmpty());
}

TEST_F(ShellOpenTest, UnreadableFilesGoThroughTheLoadError)
{
    // The length is given because the literal contains a zero byte, and without it the array would
    // end after "II*". The 24 bytes are the 23 characters plus the closing zero.
    const QString garbage = WriteBytes(dir, "bad.tif", QByteArray("II*\0 this is not a tiff", 24));
    const QString dwg = WriteBytes(dir, "plan.dwg", "AC1018 not readable here");
    for (const QString& file : {garbage, dwg, dir.filePath("missing.tif")}) {
        SCOPED_TRACE(file.toStdString());
        // Cleared for each file, since the check below expects exactly one message per failed
        // load.
        messages.clear();
        EXPECT_FALSE(dlg.LoadLead(file, 1));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Caption, "Error Opening Drawing");
        // The error number is read from the image after the failure, so the test fixes the wording
        // around it but not which code a given kind of file produces.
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
    // With -1 the function chooses the factor itself; a positive factor is used as given. For a
    // width of 60000, 0.9 would leave 54000, and the expected answer is 0.8 with 48000. At 200000
    // the factor is down to 0.25, half of 0.5, which leaves 50000. Both sides take the same
    // factor, so a height of 100 becomes 25.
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
        // The factor is both input and output, so each case works on a copy and the expected value
        // is compared with what comes back.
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

    // The resolution shrinks with the pixels, from 300 to 150 dpi, so the drawing keeps its real
    // size: 10 pixels at 300 dpi and 5 at 150 dpi are the same length.
    m = 0.5;
    dlg.ResizeTIF(m, false);
    EXPECT_EQ(m, 0.5);
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 5);
    EXPECT_EQ(dlg.LeadImage()->BitmapHeight(), 10);
    EXPECT_EQ(dlg.LeadImage()->BitmapXRes(), 150);
    EXPECT_EQ(dlg.LeadImage()->BitmapYRes(), 150);
    // Asking for 0.5 a second time must not compound. Halving the 5 pixels again would leave 2 or
    // 3.
    m = 0.5;
    dlg.ResizeTIF(m, false);
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 5) << "the same factor again does nothing";
}

TEST_F(ShellOpenTest, TheBusyResizeShowsItsCaptionAndStatus)
{
    ASSERT_TRUE(dlg.LoadLead(tiff("a.tif", 1), 1));
    double m = 0.5;
    dlg.ResizeTIF(m, true);
    // The busy dialog keeps its caption after the resize has finished, which is why it can still
    // be read here.
    EXPECT_EQ(dlg.BusyDialog1->Caption(), "Resizing Image");
    EXPECT_EQ(m, 0.5);
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 5);
    EXPECT_EQ(dlg.DPI(), 150);
    EXPECT_FALSE(dlg.ResizeCancelled());
}

namespace {

// A resize that presses Cancel at its first progress report, or fails.
class ResizeDialog : public TdlgShellOpenAdv {
public:
    enum { Cancel, Fail } mode = Cancel;
    QString status;

protected:
    bool SizeBitmap(int w, int h) override
    {
        // Read here, inside the resize, because ResizeTIF sets the status text before it calls
        // SizeBitmap.
        status = BusyDialog1->StatusMessage();
        if (mode == Fail)
            return false;
        // Marks the busy dialog as cancelled and then sends one progress report, as a long resize
        // would. The dialog's own progress handler decides whether that mark becomes `cancel`, and
        // it does not when the Cancel button isn't offered.
        BusyDialog1->setCancelled(true);
        bool cancel = false;
        if (LeadImage()->OnProgress)
            LeadImage()->OnProgress(10, cancel, nullptr);
        // Returning false stands for both a cancel and a failure. ResizeTIF has to tell them apart
        // itself: a cancel stays silent, a failure is reported as a load error.
        if (cancel)
            return false;
        return TdlgShellOpenAdv::SizeBitmap(w, h);
    }
};

} // namespace

// After a resize that did not happen, bitmap, resolution and factor must still agree, because
// sizes on the drawing are worked out from them. Each case uses a new dialog, so no factor or
// cancel mark carries over from the one before.
TEST_F(ShellOpenTest, ACancelledOrFailedResizeKeepsBitmapResolutionsAndFactor)
{
    struct Case {
        const char* name;
        int mode;
        bool showCancel;
        bool cancelled;
        size_t messages;
        int width;
    };
    const Case cases[] = {
        {"Cancel pressed", ResizeDialog::Cancel, true, true, 0, 10},
        {"Cancel not offered: the resize runs", ResizeDialog::Cancel, false, false, 0, 5},
        {"a failure is a load error", ResizeDialog::Fail, true, false, 1, 10},
    };
    const QString f = tiff("a.tif", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResizeDialog r;
        r.Initialize();
        std::vector<Message> seen;
        r.OnMessageEvent = Recorder(seen);
        // The enum has no name, so decltype is the way to name its type for the cast.
        r.mode = decltype(r.mode)(c.mode);
        r.setShowResizeCancel(c.showCancel);
        ASSERT_TRUE(r.LoadLead(f, 1));
        double m = 0.5;
        r.ResizeTIF(m, true);
        EXPECT_EQ(r.status, "Resizing image from 10 X 20\n to 5 X 10.");
        EXPECT_EQ(r.ResizeCancelled(), c.cancelled);
        EXPECT_EQ(seen.size(), c.messages);
        EXPECT_EQ(r.LeadImage()->BitmapWidth(), c.width);
        // The expected factor follows from the width: 5 pixels mean the resize ran and the factor
        // is 0.5, 10 mean it did not and the factor is 1. The resolution must then be 150 or 300
        // dpi.
        const double want = c.width == 5 ? 0.5 : 1.0;
        EXPECT_EQ(m, want) << "the factor of the bitmap held";
        EXPECT_EQ(TShellOpenTestAccess::ResizeMult(r), want);
        EXPECT_EQ(r.DPI(), int(300 * want));
    }
}

TEST_F(ShellOpenTest, AFailedResizeKeepsTheFactorAndReportsTheError)
{
    ASSERT_TRUE(dlg.LoadLead(tiff("a.tif", 1), 1));
    // 10 * 0.0001 is 0.001 of a pixel, which comes to zero. The caller's factor is set back to
    // 1.0, the one that fits the bitmap still held, and the event counts as an error, not as a
    // cancel.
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
    // For page -1 a result of -1 is no failure: the document is open and its name is held, but no
    // page is. A caller can't tell the two apart by the result alone.
    EXPECT_EQ(dlg.LoadVector(f, -1, 72, false), -1) << "page -1 only opens";
    EXPECT_EQ(dlg.LoadedFileVector(), f);
    EXPECT_EQ(dlg.LoadedPageVector(), -1);
    // Counted once the file is open. The later loads must leave the number unchanged, or repeated
    // page turns would pile up open documents in the library.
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
    // The result is a status and not a page number: page 2 also answers 1.
    EXPECT_EQ(dlg.LoadVector(f, 2, 72, true), 1);
    EXPECT_TRUE(dlg.Reloaded());
    EXPECT_EQ(dlg.QuickPDF()->DocumentCount(), documents) << "one library document for repeated loads";
    EXPECT_TRUE(messages.empty());

    // Converting hands the file over from the vector buffer to the raster one. It stays the loaded
    // drawing, but the vector name is cleared so that the two buffers don't both claim it.
    dlg.ConvertToRaster(f, 2);
    EXPECT_EQ(dlg.LastOpen(), fo_LEAD);
    EXPECT_EQ(dlg.LoadedDrawing(), f);
    EXPECT_TRUE(dlg.LoadedFileVector().isEmpty());
    EXPECT_EQ(dlg.AcrobatMultiplier(), 1.0);
}

// Either caption passes here; the next test pins the exact caption and text for the same damaged
// bytes.
TEST_F(ShellOpenTest, VectorFailuresAreReportedAndNothingIsHeld)
{
    const QString bad = WriteBytes(dir, "bad.pdf", "%PDF-1.4 garbage");
    EXPECT_EQ(dlg.LoadVector(bad, 1, 72, false), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Caption == "PDF Error" || messages[0].Caption == "Error Opening Drawing")
        << messages[0].Caption.toStdString();
    EXPECT_TRUE(dlg.LoadedFileVector().isEmpty());
    EXPECT_NE(dlg.LEADBufferContents(), fo_Vector);
}

TEST_F(ShellOpenTest, LibraryErrorsAreReportedAsPdfErrorsWithTheLibrarysText)
{
    const QString folder = dir.filePath("folder.pdf");
    // A folder with a PDF name exists but can't be read as a file, so it gives error 401 where a
    // missing path gives 411.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pdf"));
    struct Case {
        const char* name;
        QString file;
        const char* text;
    };
    const Case cases[] = {
        {"missing", dir.filePath("gone.pdf"), "File not found (411)"},
        {"a folder", folder, "Could not open input file (401)"},
        {"damaged", WriteBytes(dir, "bad.pdf", "%PDF-1.4 garbage"), "Invalid file structure, file is damaged (409)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        EXPECT_EQ(dlg.LoadVector(c.file, 1, 72, false), -1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Caption, "PDF Error");
        EXPECT_EQ(messages[0].Text, c.text);
        EXPECT_EQ(messages[0].Type, mtError);
        EXPECT_TRUE(dlg.LoadedFileVector().isEmpty());
    }
    // Codes outside 101..998 have no library text.
    EXPECT_EQ(TQMRVectorImage::GetQuickPDFErrorMsg(100), "Unknown error");
    EXPECT_EQ(TQMRVectorImage::GetQuickPDFErrorMsg(999), "Unknown error");

    // Opened for a raster default, the same failure goes through the load error.
    messages.clear();
    dlg.setDefaultPDFOpen(fo_LEAD);
    // Assigning the name already opens the file, so the setter alone raises the message. The
    // default has to be set before it, because it decides which kind of error is shown.
    dlg.setLoadedFileVector(dir.filePath("gone.pdf"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Caption, "Error Opening Drawing");
    EXPECT_TRUE(messages[0].Text.contains(dir.filePath("gone.pdf")));
}

TEST_F(ShellOpenTest, ARenderErrorOfTheLibraryIsReportedAndThePageNotTaken)
{
    const QString f = pdf("r.pdf", 2);
    // Page 1 is loaded first so that there is a held page for the failure to leave in place.
    ASSERT_EQ(dlg.LoadVector(f, 1, 72, false), 1);
    messages.clear();
    // The error flag is set by hand, which makes the next render count as failed although the PDF
    // is sound.
    dlg.LeadImage()->setQuickPDFError(true);
    EXPECT_EQ(dlg.LoadVector(f, 2, 72, false), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Caption, "PDF Library");
    EXPECT_EQ(messages[0].Text, dlg.LeadImage()->ErrorMsg());
    EXPECT_EQ(messages[0].Type, mtError);
    EXPECT_EQ(dlg.LoadedPageVector(), 1) << "the page that failed is not taken";
    dlg.LeadImage()->setQuickPDFError(false);
    // With the flag cleared the same request succeeds, so a failed page leaves the open document
    // usable and is not remembered as loaded.
    EXPECT_EQ(dlg.LoadVector(f, 2, 72, false), 1);
    EXPECT_EQ(dlg.LoadedPageVector(), 2);
}

TEST_F(ShellOpenTest, ReleaseBuffersForgetsOnlyAnAcrobatPdf)
{
    const QString raster = tiff("keep.tif", 1);
    ASSERT_TRUE(dlg.LoadLead(raster, 1));
    TShellOpenTestAccess::SetAcrobatBuffer(dlg, "/plans/a.pdf", 3);
    // These four kinds must leave the Acrobat page alone. Only pqft_PDF clears it, and then name
    // and page go together: a page number without its file would be meaningless.
    for (TpqFileType kind : {pqft_Unknown, pqft_LEAD, pqft_CAD, pqft_CAD2}) {
        dlg.ReleaseBuffers(kind);
        EXPECT_EQ(dlg.LoadedFilePDF(), "/plans/a.pdf") << kind;
        EXPECT_EQ(dlg.LoadedPagePDF(), 3);
    }
    dlg.ReleaseBuffers(pqft_PDF);
    EXPECT_TRUE(dlg.LoadedFilePDF().isEmpty());
    EXPECT_EQ(dlg.LoadedPagePDF(), -1);
    EXPECT_EQ(dlg.LoadedFileLEAD(), raster) << "the other buffers stay";
    EXPECT_EQ(dlg.LEADBufferContents(), fo_LEAD);

    TShellOpenTestAccess::SetAcrobatBuffer(dlg, "/plans/a.pdf", 2);
    // Assigning an empty name must also reset the page to -1, the same state that ReleaseBuffers
    // leaves.
    dlg.setLoadedFilePDF(QString());
    EXPECT_TRUE(dlg.LoadedFilePDF().isEmpty());
    EXPECT_EQ(dlg.LoadedPagePDF(), -1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ShellOpenTest, VectorStreamIsNamedStream)
{
    const QString f = pdf("s.pdf", 1);
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QBuffer buffer;
    // The data has to be set before the buffer is opened, because QBuffer ignores setData while it
    // is open.
    buffer.setData(file.readAll());
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dlg.LoadVectorStream(buffer, 1, 72));
    // A stream has no path, so this fixed word takes the place of the file name in the vector
    // buffer.
    EXPECT_EQ(dlg.LoadedFileVector(), "Stream");
    EXPECT_EQ(dlg.LastOpen(), fo_Vector);
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 144);
}

// With Acrobat unavailable, LoadPDF reports the document it was given and returns false, and the
// size reads (-1, -1), which can't be taken for a real page size.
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
        // The test never shows the dialog, so isVisible would be false for its children.
        // isVisibleTo asks whether the widget would appear if the dialog did.
        EXPECT_EQ(dlg.pnlPage->isVisibleTo(&dlg), c.panel);
        EXPECT_FALSE(dlg.lblLoadError->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.Image1->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.cmbLayouts->isHidden());
    }
    // A failed preview shows the error label and leaves the page box at 1.
    EXPECT_FALSE(TShellOpenTestAccess::PreviewRaster(dlg, dir.filePath("none.tif"), 1));
    EXPECT_TRUE(dlg.lblLoadError->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.sePage->value(), 1);

    // A page out of range goes back to the first page, not to the nearest one: page 5 of 2 becomes
    // 1, not 2.
    EXPECT_TRUE(TShellOpenTestAccess::PreviewVector(dlg, pdf("p.pdf", 2), 5));
    EXPECT_EQ(dlg.sePage->maximum(), 2);
    EXPECT_EQ(dlg.sePage->value(), 1) << "a page beyond the last becomes 1";
    EXPECT_TRUE(dlg.pnlPage->isVisibleTo(&dlg));
}

// --- CAD ---------------------------------------------------------------------------------------

namespace {

cad::Entity Line(double x0, double y0, double x1, double y1)
{
    cad::Entity e;
    e.kind = cad::EntityKind::Line;
    e.points = {{x0, y0, 0}, {x1, y1, 0}};
    return e;
}

cad::Entity Text(const QString& text)
{
    cad::Entity e;
    e.kind = cad::EntityKind::Text;
    e.points = {{0, 0, 0}};
    // The string lives in the entity's extra part, which ensureExtra makes available. The tests
    // read it back through `extra`.
    e.ensureExtra().text = text;
    return e;
}

// A model of named layouts, each with one line unless `empty` lists it.
std::unique_ptr<cad::Drawing> Model(const QStringList& names, const std::vector<int>& empty = {}, int def = 0)
{
    auto d = std::make_unique<cad::Drawing>();
    d->addLayer(cad::Layer{QStringLiteral("0")});
    for (int i = 0; i < names.size(); ++i) {
        cad::Block b;
        b.name = "*Space" + QString::number(i);
        b.layout = i;
        // A layout whose block has no entities counts as empty, and the DWF layout list leaves it
        // out.
        if (std::find(empty.begin(), empty.end(), i) == empty.end())
            b.entities.push_back(Line(0, 0, 10, 10));
        // The block is moved into the drawing, so from here on it is known by the index addBlock
        // returns. The layout stores that index, and the proxy test uses it to find the entities
        // again.
        const int block = d->addBlock(std::move(b));
        d->layouts.push_back(cad::Layout{names[i], block, i, i == 0});
    }
    d->defaultLayout = def;
    return d;
}

// Opens models the test builds instead of reading files, and answers the
// reference dialog from a script.
class ModelDialog : public TdlgShellOpenAdv {
public:
    // While this is set, a load calls it for a fresh drawing and ignores the file's contents. When
    // it is empty, the load goes to the real reader.
    std::function<std::unique_ptr<cad::Drawing>()> make;
    // Counts calls of the loader, which shows whether a request was met from the drawing already
    // held.
    int loads = 0;
    std::vector<QString> asked;
    std::function<bool(QString&)> answer = [](QString&) { return false; };
    bool ignoreAllOnAsk = false;
    void resolveXRef(QString& n, bool& r) { ResolveXRef(n, r); }

protected:
    bool LoadCADGraphic(const QString& file, bool draw) override
    {
        ++loads;
        if (!make)
            return TdlgShellOpenAdv::LoadCADGraphic(file, draw);
        CADPaintBox()->setGraphic(std::shared_ptr<cad::Drawing>(make()));
        return true;
    }
    bool ResolveReferenceDialog(QString& name) override
    {
        asked.push_back(name);
        // Does what pressing Ignore All in the reference dialog would do, in the middle of the
        // question, so that references after this one are no longer asked about.
        if (ignoreAllOnAsk)
            fXRefIgnoreAll = true;
        return answer(name);
    }
};

class ShellOpenCADTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg.Initialize();
        dlg.OnMessageEvent = Recorder(messages);
    }
    QString write(const QString& name, const QByteArray& bytes) { return WriteBytes(dir, name, bytes); }
    QTemporaryDir dir;
    ModelDialog dlg;
    std::vector<Message> messages;
};

} // namespace

TEST_F(ShellOpenCADTest, DefaultLayoutTakesTheLastModelName)
{
    struct Case {
        const char* name;
        QStringList layouts;
        int def;
        QString file;
        int want;
    };
    // The last layout whose trimmed name is "model" in any case wins over the drawing's own
    // default, so " MODEL ", "x", "model" gives 2 and not 0. Without such a name the drawing's
    // default stands. A DWF answers 0 even when a layout called Model sits at index 1.
    const Case cases[] = {
        {"the drawing's own default", {"Sheet A", "Sheet B"}, 1, "a.dxf", 1},
        {"a layout named model wins", {"Sheet A", "Model"}, 0, "a.dxf", 1},
        {"trimmed, any case, the last", {" MODEL ", "x", "model"}, 1, "a.dxf", 2},
        {"a DWF answers 0", {"Sheet A", "Model"}, 0, "a.dwf", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.make = [&] { return Model(c.layouts, {}, c.def); };
        // Three cases write to the same a.dxf. Without forgetting the held file, the second would
        // be taken as already loaded and its model would never be built.
        dlg.setLoadedFileCAD(QString());
        ASSERT_TRUE(dlg.LoadCAD(write(c.file, "x"), 0, false));
        EXPECT_EQ(dlg.DefaultLayout(), c.want);
    }
}

TEST_F(ShellOpenCADTest, LoadsAreReusedAndLayoutsSelected)
{
    dlg.make = [] { return Model({"Model", "Sheet"}); };
    const QString f = write("a.dxf", "x");
    ASSERT_TRUE(dlg.LoadCAD(f, 0, false));
    EXPECT_TRUE(dlg.Reloaded());
    EXPECT_EQ(dlg.LastOpen(), fo_CAD);
    EXPECT_EQ(dlg.LoadedDrawing(), f);
    EXPECT_EQ(dlg.LoadedPage(), 0);
    ASSERT_TRUE(dlg.LoadCAD(f, 0, false));
    EXPECT_FALSE(dlg.Reloaded()) << "the same file and layout are held";
    EXPECT_EQ(dlg.loads, 1);
    // Changing the layout counts as a reload for the caller, but the drawing is not read again:
    // `loads` stays at 1. Layouts count from 0, while raster pages count from 1.
    ASSERT_TRUE(dlg.LoadCAD(f, 1, false));
    EXPECT_TRUE(dlg.Reloaded());
    EXPECT_EQ(dlg.LoadedPageCAD(), 1);
    EXPECT_EQ(dlg.loads, 1);
}

TEST_F(ShellOpenCADTest, ADwfShowsItsNonEmptyLayoutsInTheList)
{
    dlg.make = [] { return Model({"Model", "One", "Two", "Three"}, {0}); };
    // Page 2 is the second entry of the list, item index 1, "Two". Its layout index in the drawing
    // is 2, because the empty layout 0 is skipped. Page, list item and layout are three different
    // numbers and must not be mixed up.
    ASSERT_TRUE(TShellOpenTestAccess::PreviewCAD(dlg, write("p.dwf", "x"), 2));
    EXPECT_EQ(dlg.cmbLayouts->count(), 3);
    EXPECT_EQ(dlg.cmbLayouts->itemText(1), "Two");
    EXPECT_FALSE(dlg.cmbLayouts->isHidden());
    EXPECT_TRUE(dlg.sePage->isHidden());
    EXPECT_TRUE(dlg.pnlPage->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.Page(), 2);
    EXPECT_EQ(dlg.PageCount(), 3);
    EXPECT_EQ(dlg.LoadedPageCAD(), 2) << "the layout index of item 2";
    EXPECT_EQ(dlg.CADPaintBox()->Navigator()->Layout(), 2);
    EXPECT_TRUE(dlg.MultiplePage());

    dlg.make = [] { return Model({"Model", "One"}, {0}); };
    // Page 5 of a list with one entry still previews.
    ASSERT_TRUE(TShellOpenTestAccess::PreviewCAD(dlg, write("q.dwf", "x"), 5));
    EXPECT_EQ(dlg.cmbLayouts->count(), 1);
    EXPECT_FALSE(dlg.pnlPage->isVisibleTo(&dlg)) << "one layout: no page panel";
}

TEST_F(ShellOpenCADTest, RealFilesAndRefusedFormats)
{
    // Without a model the dialog's own reader runs, so this test goes through real file contents.
    dlg.make = nullptr;
    const QString hpgl = write("plot.plt", "IN;SP1;PU0,0;PD1000,0,1000,1000;PU;");
    ASSERT_TRUE(TShellOpenTestAccess::PreviewCAD(dlg, hpgl, 1));
    ASSERT_NE(dlg.CADGraphic(), nullptr);
    EXPECT_FALSE(dlg.lblLoadError->isVisibleTo(&dlg));
    EXPECT_TRUE(messages.empty());

    for (const char* name : {"plan.dwg", "plan.dwf"}) {
        SCOPED_TRACE(name);
        messages.clear();
        const QString f = write(name, "AC1018 binary");
        EXPECT_FALSE(dlg.LoadCAD(f, 0, false));
        // A refusal may pass through several layers of the load, yet the user must see one
        // message, not one per layer.
        ASSERT_EQ(messages.size(), 1u) << "refused once";
        EXPECT_EQ(messages[0].Caption, "Error Opening Drawing");
        EXPECT_EQ(messages[0].Type, mtError);
        EXPECT_TRUE(messages[0].Text.contains(f));
        EXPECT_TRUE(messages[0].Text.contains(QString(name).right(3).toUpper())) << messages[0].Text.toStdString();
        EXPECT_TRUE(dlg.LoadedFileCAD().isEmpty());
    }
}

TEST_F(ShellOpenCADTest, ExternalReferences)
{
    dlg.make = [] { return Model({"Model"}); };
    ASSERT_TRUE(dlg.LoadCAD(write("a.dxf", "x"), 0, false));
    struct Case {
        const char* name;
        QString ref;
        bool ignoreAll;
        const char* format; // the refusal's format, or null when the dialog is asked
    };
    const Case cases[] = {
        {"DGN is refused", "C:\\refs\\site.DGN", false, "DGN"},
        {"DWG is refused", "site.dwg", false, "DWG"},
        {"DWF is refused", "site.dwf", false, "DWF"},
        {"a DXF asks", "site.dxf", false, nullptr},
        {"Ignore All skips everything", "site.dgn", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        dlg.asked.clear();
        // The file and layout are already held, so this call mainly passes on the Ignore All
        // choice, which ResolveXRef then obeys.
        dlg.LoadCAD(dlg.LoadedFileCAD(), 0, c.ignoreAll);
        QString name = c.ref;
        // Starts as true so that both outcomes can be seen: a refusal has to turn it to false,
        // while Ignore All has to leave it untouched.
        bool resolved = true;
        dlg.resolveXRef(name, resolved);
        if (c.ignoreAll) {
            EXPECT_TRUE(resolved) << "left as it was";
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(dlg.asked.empty());
        } else if (c.format) {
            EXPECT_FALSE(resolved);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].Caption, "Unsupported Reference Type");
            EXPECT_EQ(messages[0].Text, QString("Planquill XL does not support %1 files.").arg(c.format));
            EXPECT_EQ(messages[0].Type, mtInformation);
        } else {
            EXPECT_FALSE(resolved) << "nothing resolves a reference yet";
            EXPECT_EQ(dlg.asked.size(), 1u);
        }
    }
}

TEST_F(ShellOpenCADTest, ImageReferencesOfADwgAreFoundInTheSearchFolders)
{
    QDir(dir.path()).mkdir("imgs");
    // The content is no picture, so `loaded` below can only mean that a file with this name was
    // found.
    write("imgs/photo.png", "x");
    dlg.make = [] {
        auto d = Model({"Model"});
        // The stored folder does not exist here, so the image is looked for by its bare name,
        // photo.png, in the search folders.
        d->images.push_back(cad::ImageDefinition{"1", "C:\\old\\photo.png"});
        d->images.push_back(cad::ImageDefinition{"2", "missing1.png"});
        d->images.push_back(cad::ImageDefinition{"3", "missing2.png"});
        return d;
    };
    // The folders may be separated by a line feed alone or with a carriage return, and the
    // trailing separator adds no empty entry. The first folder does not exist and must simply be
    // passed over.
    dlg.SetXRefSearchPath(dir.filePath("nowhere") + "\n" + dir.filePath("imgs") + "\r\n");
    dlg.ignoreAllOnAsk = true;
    ASSERT_TRUE(dlg.LoadCAD(write("plan.dwg", "x"), 0, false));
    const cad::Drawing* g = dlg.CADGraphic();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->images[0].loaded);
    EXPECT_EQ(g->images[0].resolvedPath, QFileInfo(dir.filePath("imgs/photo.png")).absoluteFilePath());
    EXPECT_FALSE(g->images[1].loaded);
    EXPECT_EQ(dlg.asked.size(), 1u) << "Ignore All after the first question skips the rest";
    EXPECT_EQ(dlg.XRefSearchPath(), QStringList({dir.filePath("nowhere"), dir.filePath("imgs")}));
}

TEST_F(ShellOpenCADTest, ProxiesAreExplodedIntoPolylinesAndTexts)
{
    dlg.make = [] {
        auto d = Model({"Model"});
        auto& entities = d->blocks[size_t(d->layouts[0].block)].entities;
        auto proxy = [](std::vector<cad::Entity> subs) {
            cad::Entity p;
            p.kind = cad::EntityKind::Proxy;
            p.layer = 0;
            p.ensureExtra().subEntities = std::move(subs);
            return p;
        };
        // Joined lines 0..5, a text, then two separate joined runs.
        std::vector<cad::Entity> good;
        // Each line starts where the one before ends, so five lines join into one polyline of six
        // points.
        for (int i = 0; i < 5; ++i)
            good.push_back(Line(i, 0, i + 1, 0));
        good.push_back(Text("ROOM"));
        for (int i = 0; i < 3; ++i)
            good.push_back(Line(i, 5, i + 1, 5));
        // The run before ends at (3, 5) and this one starts at (100, 100). That gap starts a new
        // polyline, so the two runs become one of 4 points and one of 3.
        good.push_back(Line(100, 100, 101, 100));
        good.push_back(Line(101, 100, 102, 100));
        entities.push_back(proxy(good));
        // The same with a circle in the middle: cannot be converted.
        std::vector<cad::Entity> bad = good;
        cad::Entity circle;
        circle.kind = cad::EntityKind::Circle;
        circle.points = {{0, 0, 0}};
        // Position 7 falls inside the second run of lines. One part that can't be converted keeps
        // the whole proxy as it was, with its 11 parts and the circle, rather than converting some
        // and losing the rest.
        bad.insert(bad.begin() + 7, circle);
        entities.push_back(proxy(bad));
        // Too small to explode.
        entities.push_back(proxy({Line(0, 0, 1, 1)}));
        return d;
    };
    ASSERT_TRUE(dlg.LoadCAD(write("p.dxf", "x"), 0, false));
    const auto& entities = dlg.CADGraphic()->blocks[size_t(dlg.CADGraphic()->layouts[0].block)].entities;
    // The line, the bad proxy, the small proxy, then what the good one became.
    ASSERT_EQ(entities.size(), 7u);
    EXPECT_EQ(entities[0].kind, cad::EntityKind::Line);
    EXPECT_EQ(entities[1].kind, cad::EntityKind::Proxy);
    EXPECT_EQ(entities[1].extra->subEntities.size(), 12u) << "the bad proxy stays whole";
    EXPECT_EQ(entities[2].kind, cad::EntityKind::Proxy);
    ASSERT_EQ(entities[3].kind, cad::EntityKind::Polyline);
    EXPECT_EQ(entities[3].points.size(), 6u);
    EXPECT_EQ(entities[3].extra->polylineFlags & 8, 8);
    EXPECT_EQ(entities[4].kind, cad::EntityKind::Text);
    EXPECT_EQ(entities[4].extra->text, "ROOM");
    EXPECT_EQ(entities[5].points.size(), 4u);
    EXPECT_EQ(entities[6].points.size(), 3u);
}

TEST_F(ShellOpenTest, AVectorFileSetAfterARasterPreviewOpensThroughTheLibrary)
{
    ASSERT_TRUE(TShellOpenTestAccess::PreviewRaster(dlg, tiff("a.tif", 1), 1));
    // The raster preview leaves the image without the PDF library, so assigning the vector name
    // has to switch it over before the file can open.
    EXPECT_FALSE(dlg.LeadImage()->UsingPDFLibrary());
    const QString f = pdf("plain.pdf", 1); // no layers
    dlg.setDefaultPDFOpen(fo_Vector);
    dlg.setLoadedFileVector(f);
    EXPECT_EQ(dlg.LoadedFileVector(), f);
    EXPECT_EQ(dlg.LEADBufferContents(), fo_Vector);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dlg.LoadVector(f, 1, 72, false), 1);
    EXPECT_EQ(dlg.LeadImage()->BitmapWidth(), 144);
}

TEST_F(ShellOpenTest, WithARasterDefaultAPdfThatIsNoVectorDrawingOpensAsARaster)
{
    const QString f = pdf("plain.pdf", 2); // no layers: not a vector drawing
    // The default is what sends this file to the raster engine. With fo_Vector the same kind of
    // PDF, without layers, stays a vector drawing, as the test above shows.
    dlg.setDefaultPDFOpen(fo_LEAD);
    ASSERT_FALSE(dlg.LeadImage()->UsingPDFLibrary());
    dlg.setLoadedFileVector(f);
    EXPECT_TRUE(messages.empty()) << "not reported: opened through the raster engine";
    EXPECT_TRUE(dlg.UsePDFEngine());
    EXPECT_TRUE(dlg.LoadedFileVector().isEmpty()) << "never taken as held vector";
    EXPECT_EQ(dlg.LoadedFileLEAD(), f);
    EXPECT_EQ(dlg.LastOpen(), fo_LEAD);
}

TEST_F(ShellOpenTest, ThePreviewFitsThePageInThePanel)
{
    // A 40 x 20 page, black on its left half.
    testsupport::TiffPage p;
    p.width = 40;
    p.height = 20;
    p.pixel = [](int x, int) { return x < 20 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); };
    const QString f = dir.filePath("half.tif");
    ASSERT_TRUE(testsupport::WriteTiff(f, {p}));
    ASSERT_TRUE(TShellOpenTestAccess::PreviewRaster(dlg, f, 1));
    // Taking the widget out of its parent also makes it a window of its own; grab can draw it
    // without showing it.
    dlg.Image1->setParent(nullptr); // out of the panel's layout, to size it freely
    dlg.Image1->resize(200, 200);
    const QImage shot = dlg.Image1->grab().toImage();
    // The sample points below count in pixels of a 200-wide picture, so a different width would
    // make them meaningless.
    ASSERT_EQ(shot.width(), 200);
    // The page keeps its proportions: 200 x 100 at the top, left half dark.
    EXPECT_LT(qGray(shot.pixel(50, 50)), 100);
    EXPECT_GT(qGray(shot.pixel(150, 50)), 155);
    EXPECT_LT(qGray(shot.pixel(5, 50)), 100) << "the page spans the panel's width";
    EXPECT_GT(qGray(shot.pixel(50, 150)), 155) << "below the page: the panel's colour";
}
