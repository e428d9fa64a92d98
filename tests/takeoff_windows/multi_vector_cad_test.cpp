// PDF and CAD drawings in the multi-drawing window: the vector-PDF and CAD
// loaders, the entry values a first load sets, the CAD layouts in the combo
// box and the menu, and formats that cannot be read.
#include "multi_support.h"

#include "common/pdf_builder.h"
#include "common/pdf_fixtures.h"
#include "common/test_support.h"
#include "drawings/cad_viewer_fixture.h"
#include "drawings/ui/draw_surface.h"
#include "drawings/ui/layer_panel.h"

#include <QComboBox>
#include <cmath>
#include <QFile>
#include <QMenu>

namespace {

// Writes small PDF, DXF, HPGL and DWG files to a temporary folder, opens them through the
// component and compares three places that must agree: the viewer, the drawing's list entry and
// the window's controls. The entry is the lasting state: a first load fills it, user choices such
// as layout, colours and layer visibility are written to it, and a reload applies it to the viewer
// again. Takeoff tests queue a callback before the Digitize call, which clicks, reads and then
// ends the modal window. The layer tests build on the same PDF and read rendered pixels back to
// see that hidden layers lose their ink.
struct VectorCadFixture : MultiFixture {
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // The file is flushed and closed when f goes out of scope, before the caller can open the
        // returned path.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Two pages of 400 x 300 points, each with a red and a blue path in
    // the optional-content groups "Red" and "Blue".
    QString pdf(const QString& name)
    {
        testsupport::PdfBuilder b;
        // Add returns an object number, and Ref turns it into the reference text that the page
        // resources and the catalog need, so the groups must be added before the strings that
        // mention them.
        const int red = b.Add("<< /Type /OCG /Name (Red) >>");
        const int blue = b.Add("<< /Type /OCG /Name (Blue) >>");
        const QByteArray refs = testsupport::PdfBuilder::Ref(red) + " " + testsupport::PdfBuilder::Ref(blue);
        // The names /r and /b mean nothing by themselves; the page's /Properties dictionary ties
        // them to the two groups. Each BDC needs its EMC, or the blue path would fall inside the
        // red group as well.
        const int content = b.AddStream("/OC /r BDC 1 0 0 RG 4 w 40 40 m 360 40 l 360 260 l S EMC "
                                        "/OC /b BDC 0 0 1 RG 4 w 40 150 m 200 150 l S EMC");
        const QByteArray page = "/Contents " + testsupport::PdfBuilder::Ref(content) + " /Resources << /Properties << /r " +
                                testsupport::PdfBuilder::Ref(red) + " /b " + testsupport::PdfBuilder::Ref(blue) + " >> >>";
        // Both pages share one content stream, so tests can use either page and find the same
        // paths. The groups are listed red first, in /OCGs and in /Order.
        return write(name, b.Pages({page, page}, "/MediaBox [0 0 400 300]",
                                   "/OCProperties << /OCGs [" + refs + "] /D << /Order [" + refs + "] >> >>"));
    }
    // The open dialog's messages answered OK, their texts kept.
    void captureDialogTexts(QStringList& texts)
    {
        // The handler keeps a reference to the caller's list, so that list must live as long as
        // messages can arrive. Setting the result answers the message without anyone at the
        // screen.
        open->OnMessageEvent = [&texts](const QString&, const QString& text, TMsgDlgType, TMsgDlgButtons, int,
                                        TMsgDlgBtn, int& result, TObject*) {
            texts << text;
            result = mrOk;
        };
    }
    QStringList layoutItems()
    {
        QStringList out;
        for (int i = 0; i < window().cmbLayouts->count(); ++i)
            out << window().cmbLayouts->itemText(i);
        return out;
    }
};

} // namespace

TEST_F(VectorCadFixture, VectorPageFirstLoadSetsTheEntry)
{
    const QString file = pdf(QStringLiteral("plan.pdf"));
    // Page 2 is asked for, so a loader that always took the first page would fail the page number
    // check below.
    ASSERT_TRUE(openAccepted(*iface, file, 2));
    TfrmAdvOSTakeoffMulti& w = window();
    EXPECT_EQ(w.SelectedViewer(), w.LEADViewer);
    EXPECT_TRUE(viewer().IsVector());
    EXPECT_EQ(w.QMRDrawListOS1->ViewerType(), tv_Vector);
    EXPECT_EQ(viewer().ViewerType(), tv_Vector);
    EXPECT_EQ(viewer().FullFileName(), file);
    EXPECT_EQ(viewer().PageNo(), 2);
    EXPECT_EQ(w.QMRDrawListOS1->DpiX(), open->DPI());
    EXPECT_EQ(w.QMRDrawListOS1->DpiY(), open->DPI());
    // The size follows from the points: at 150 DPI, 400 * 150 / 72 is 833.3, kept as 833, and 300
    // points give 625. The ratio is then 1.3328 and not exactly 4/3, hence the tolerance below.
    EXPECT_EQ(w.QMRDrawListOS1->SizeX(), viewer().SizeX());
    EXPECT_EQ(w.QMRDrawListOS1->SizeY(), viewer().SizeY());
    // 400 x 300 points at the page's resolution.
    EXPECT_EQ(w.QMRDrawListOS1->SizeX(), std::lround(400.0 * open->DPI() / 72));
    // The bitmap keeps the page's proportions.
    EXPECT_NEAR(double(w.QMRDrawListOS1->SizeX()) / w.QMRDrawListOS1->SizeY(), 4.0 / 3.0, 0.01);
    EXPECT_FALSE(w.QMRDrawListOS1->DrawingListOS()->FirstOpen());
    EXPECT_TRUE(w.UseAutoScale());
    EXPECT_EQ(w.QMRDrawListOS1->GridEnd().X, w.QMRDrawListOS1->SizeX());
    // Preparing the viewer type again must leave a page with vector content as it is; the next
    // test shows the same call choosing the raster type.
    w.PrepareViewerType();
    EXPECT_EQ(w.QMRDrawListOS1->ViewerType(), tv_Vector);
}

TEST_F(VectorCadFixture, PageWithoutVectorContentBecomesRasterPdf)
{
    const QString file = dir.filePath(QStringLiteral("scan.pdf"));
    ASSERT_TRUE(testsupport::WriteHalfBlackPdf(file, 1, 8, 6));
    ASSERT_TRUE(openAccepted(*iface, file, 1));
    TfrmAdvOSTakeoffMulti& w = window();
    EXPECT_FALSE(viewer().IsVector());
    EXPECT_EQ(w.SelectedViewer(), w.LEADViewer);
    // The page has no vector content, so this call settles on the raster PDF type and sets it in
    // the entry and the viewer alike. The viewer control stays the one used for vector pages.
    w.PrepareViewerType();
    EXPECT_EQ(w.QMRDrawListOS1->ViewerType(), tv_RasterPDF);
    EXPECT_EQ(viewer().ViewerType(), tv_RasterPDF);
}

TEST_F(VectorCadFixture, CadFirstLoadListsLayoutsAndKeepsTheChoice)
{
    const QString file = write(QStringLiteral("plan.dxf"), cadfixture::planDxf());
    ASSERT_TRUE(openAccepted(*iface, file, 1));
    TfrmAdvOSTakeoffMulti& w = window();
    EXPECT_EQ(w.SelectedViewer(), w.DXFViewer);
    EXPECT_EQ(w.QMRDrawListOS1->ViewerType(), tv_CAD);
    EXPECT_EQ(w.DXFViewer->FullFileName(), file);
    EXPECT_FALSE(w.UseAutoScale()) << "a DXF carries its own units";
    EXPECT_FALSE(w.QMRDrawListOS1->DrawingListOS()->FirstOpen());
    // The entry takes over the frozen layers as the viewer describes them, so a later load can
    // start from the drawing's own state.
    EXPECT_EQ(w.QMRDrawListOS1->DrawingListOS()->LayersFrozen(), w.DXFViewer->CreateFrozenLayerString());

    // Both layouts hold entities; the model is the default.
    EXPECT_EQ(layoutItems(), (QStringList{QStringLiteral("Model"), QStringLiteral("Sheet1")}));
    EXPECT_TRUE(w.LayoutsShown());
    // Asserted, not just expected, because the menu's actions are indexed right after.
    ASSERT_EQ(w.mnuCADLayouts->actions().size(), 2);
    EXPECT_EQ(w.mnuCADLayouts->actions()[1]->text(), QStringLiteral("Sheet1"));
    EXPECT_EQ(w.cmbLayouts->currentText(), QStringLiteral("Model"));
    EXPECT_EQ(w.QMRDrawListOS1->LayoutIndex(), 0);
    ASSERT_NE(w.DXFViewer->CurrentLayout(), nullptr);
    EXPECT_EQ(w.DXFViewer->CurrentLayout()->name, QStringLiteral("Model"));

    // The combo box chooses a layout and the entry remembers it.
    w.cmbLayouts->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the signal is sent by hand to run the handler.
    emit w.cmbLayouts->activated(1);
    EXPECT_EQ(w.DXFViewer->CurrentLayout()->name, QStringLiteral("Sheet1"));
    EXPECT_EQ(w.QMRDrawListOS1->LayoutIndex(), 1);
    // Opening the menu checks the combo box's item.
    w.mnuCADLayoutsPopup();
    EXPECT_FALSE(w.mnuCADLayouts->actions()[0]->isChecked());
    EXPECT_TRUE(w.mnuCADLayouts->actions()[1]->isChecked());

    // A menu item chooses too.
    w.mnuCADLayouts->actions()[0]->trigger();
    // The menu item has to move the combo box, the viewer and the entry together; if one lagged
    // behind, the next reload or menu opening would show a different layout.
    EXPECT_EQ(w.cmbLayouts->currentIndex(), 0);
    EXPECT_EQ(w.DXFViewer->CurrentLayout()->name, QStringLiteral("Model"));
    EXPECT_EQ(w.QMRDrawListOS1->LayoutIndex(), 0);

    // Reloading the entry shows the layout it keeps.
    w.mnuCADLayouts->actions()[1]->trigger();
    int page = 1;
    // Sheet1 was chosen just before. A reload that ignored the entry would fall back to the model,
    // the default of the first load.
    ASSERT_TRUE(w.LoadCADDrawing(file, file, 1, page, true));
    EXPECT_EQ(w.cmbLayouts->currentIndex(), 1);
    EXPECT_EQ(w.DXFViewer->CurrentLayout()->name, QStringLiteral("Sheet1"));
}

TEST_F(VectorCadFixture, EmptyLayoutsAreNotListed)
{
    // Builds a drawing with two layouts where just the model holds something: both blocks are
    // empty and the single line stands in the ENTITIES section.
    cadtest::Dxf d;
    d.header("AC1015", 1).section("TABLES");
    d.pair(0, "TABLE").pair(2, "BLOCK_RECORD")
        .pair(0, "BLOCK_RECORD").pair(5, "1F").pair(2, "*Model_Space")
        .pair(0, "BLOCK_RECORD").pair(5, "2A").pair(2, "*Paper_Space")
        .pair(0, "ENDTAB").endsec();
    d.section("BLOCKS").block("*Model_Space").endblk().block("*Paper_Space").endblk().endsec();
    d.section("ENTITIES").line(0, 0, 100, 0, "0").endsec().section("OBJECTS");
    // The last 330 pair links a layout to its block record: 2A is the paper space, 1F the model
    // space. The empty sheet is written first although its tab order is 1, so taking the first
    // layout found would list the wrong one.
    d.pair(0, "LAYOUT").pair(5, "31").pair(330, "1A").pair(100, "AcDbLayout").pair(1, "Empty Sheet").pair(71, 1).pair(330, "2A");
    d.pair(0, "LAYOUT").pair(5, "32").pair(330, "1A").pair(100, "AcDbLayout").pair(1, "Model").pair(71, 0).pair(330, "1F");
    d.endsec().eof();
    ASSERT_TRUE(openAccepted(*iface, write(QStringLiteral("one.dxf"), d.bytes()), 1));
    EXPECT_EQ(layoutItems(), QStringList{QStringLiteral("Model")});
    EXPECT_EQ(window().mnuCADLayouts->actions().size(), 1);
}

TEST_F(VectorCadFixture, AutoScalePerExtension)
{
    // A closed square of 1000 plotter units: pen up to the origin, then pen down through the
    // corners and back.
    const QByteArray hpgl = "IN;SP1;PU0,0;PD1000,0,1000,1000,0,1000,0,0;PU;";
    struct Case {
        const char* name;
        QByteArray bytes;
        bool autoScale;
    };
    const Case cases[] = {
        {"plot.plt", hpgl, true},
        {"plan.dxf", cadfixture::planDxf(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new component for each case makes its load a first load, untouched by the case before.
        auto comp = makeComponent();
        TfrmAdvOSTakeoffMulti& w = *comp->Window();
        // Set to the opposite of the expected value, so the load itself must change it: the plot
        // file starts from false, the DXF from true.
        w.setUseAutoScale(!c.autoScale);
        ASSERT_TRUE(openAccepted(*comp, write(QString::fromLatin1(c.name), c.bytes), 1));
        EXPECT_EQ(w.SelectedViewer(), w.DXFViewer);
        EXPECT_EQ(w.UseAutoScale(), c.autoScale);
    }
}

TEST_F(VectorCadFixture, DwgIsRefusedNamingTheFormat)
{
    QStringList texts;
    captureDialogTexts(texts);
    // Just the leading version tag looks like a DWG; the rest is plain text. The refusal therefore
    // has to come with a message that names the format, and no drawing may be left in the CAD
    // viewer.
    const QString file = write(QStringLiteral("plan.dwg"), "AC1018 not a drawing here");
    EXPECT_FALSE(iface->Digitize_OpenDrawingFile(file, 1, false));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.join('\n').contains(QStringLiteral("DWG"))) << texts.join('\n').toStdString();
    EXPECT_FALSE(window().DXFViewer->DrawingLoaded());
}

TEST_F(VectorCadFixture, AcrobatLoadThatRendersNothingFailsAndKeepsTheEntry)
{
    // A TIFF is opened first so the entry holds a real resolution and size to compare with
    // afterwards.
    ASSERT_TRUE(openAccepted(*iface, tiff(QStringLiteral("plan.tif")), 1));
    TfrmAdvOSTakeoffMulti& w = window();
    const int dpi = w.QMRDrawListOS1->DpiX();
    const int sx = w.QMRDrawListOS1->SizeX();
    const QString file = pdf(QStringLiteral("plan.pdf"));
    int page = 1;
    // This loader fails on the PDF here, and a failed load must not write its own resolution or
    // size into the entry that still describes the TIFF.
    EXPECT_FALSE(w.LoadAcrobatDrawing(file, file, 1, page));
    EXPECT_EQ(w.QMRDrawListOS1->DpiX(), dpi);
    EXPECT_EQ(w.QMRDrawListOS1->SizeX(), sx);
}

TEST_F(VectorCadFixture, CadDisplayPairsAreKeptInTheEntry)
{
    const QString file = write(QStringLiteral("plan.dxf"), cadfixture::planDxf());
    ASSERT_TRUE(openAccepted(*iface, file, 1));
    TfrmAdvOSTakeoffMulti& w = window();
    TQMRAdvDrawListN& list = *w.QMRDrawListOS1;
    EXPECT_TRUE(w.actCADColor->isChecked());
    EXPECT_TRUE(w.ACTCADThickLines->isChecked());
    EXPECT_TRUE(w.actCADBonW->isChecked());

    struct Pair {
        // Two actions that exclude each other, with one reader for the viewer's setting and one
        // for the entry's. The readers refer to locals of the test, so the pairs must not outlive
        // it.
        TAction* on;
        TAction* off;
        std::function<bool()> viewer;
        std::function<bool()> entry;
    };
    const Pair pairs[] = {
        {w.actCADColor, w.actCADMono, [&] { return w.DXFViewer->DisplayColor(); }, [&] { return list.ShowColors(); }},
        {w.ACTCADThickLines, w.actCADThinLines, [&] { return w.DXFViewer->DisplayWeighted(); },
         [&] { return list.ShowThickLines(); }},
        {w.actCADBonW, w.actCADWonB, [&] { return w.DXFViewer->DisplayWhiteBackground(); },
         [&] { return list.WhiteBackground(); }},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.on->text().toStdString());
        // Triggering one action has to uncheck its partner and reach both the viewer and the
        // entry.
        p.off->trigger();
        EXPECT_FALSE(p.on->isChecked());
        EXPECT_TRUE(p.off->isChecked());
        EXPECT_FALSE(p.viewer());
        EXPECT_FALSE(p.entry());
    }
    // Reloading the drawing applies what its entry keeps.
    w.DXFViewer->setDisplayColor(true);
    // The viewer was just set to colours while its entry still says monochrome. The reload must
    // settle this in favour of the entry, so the colour check below fails if stored values are not
    // applied.
    int page = 1;
    ASSERT_TRUE(w.LoadCADDrawing(file, file, 1, page, true));
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.on->text().toStdString());
        EXPECT_TRUE(p.off->isChecked());
        EXPECT_FALSE(p.viewer());
    }
    for (const Pair& p : pairs) {
        p.on->trigger();
        EXPECT_TRUE(p.entry());
        EXPECT_TRUE(p.viewer());
    }

    // Hatches and external references only for ".dwg" drawings.
    w.mnuCADPopup();
    EXPECT_FALSE(w.actCADShowHatches->isEnabled());
    EXPECT_FALSE(w.mnuCADExternalReferences->isEnabled());
    EXPECT_TRUE(w.mnuCADLayouts->menuAction()->isVisible());
    EXPECT_TRUE(w.DXFViewer->EnableHatches()) << "DXF hatches are drawn";
    // The caption names what the next click would do: hatches shown gives "Hide Hatches", hatches
    // hidden gives "Show Hatches".
    w.SetHatches(true, true);
    EXPECT_EQ(w.actCADShowHatches->text(), QStringLiteral("Hide Hatches"));
    w.SetHatches(true, false);
    EXPECT_EQ(w.actCADShowHatches->text(), QStringLiteral("Show Hatches"));
    // Switching hatches off reaches the viewer and the entry, as with the display pairs above.
    EXPECT_FALSE(w.DXFViewer->EnableHatches());
    EXPECT_FALSE(list.EnableHatches());
}

TEST_F(VectorCadFixture, AreaOnAVectorPageEndToEnd)
{
    const QString file = pdf(QStringLiteral("plan.pdf"));
    ASSERT_TRUE(openAccepted(*iface, file, 1));
    const double dpi = window().QMRDrawListOS1->DpiX();
    ASSERT_GT(dpi, 0);
    iface->setSRC(QStringLiteral("B2"));
    iface->setUnits(1);
    iface->setFactor(48);
    double area = -1;
    std::vector<TQMRRealPoint> corners;
    duringModal([&] {
        zoomOneToOne();
        // Plain clicks: entity snap is switched off for this takeoff.
        if (viewer().EntitySnap())
            window().actSnapEntityPointExecute();
        for (const TPoint p : {TPoint(100, 100), TPoint(300, 100), TPoint(300, 200), TPoint(100, 200)}) {
            // Points are kept in whole drawing pixels.
            const TQMRRealPoint d = viewer().PointScreenToDrawing(p);
            // The corner is converted before its click, with the view the click will meet, and
            // rounded in the same way as the stored points. Without the rounding the expected area
            // would differ slightly from the measured one.
            corners.push_back(MakeRealPoint(std::round(d.X), std::round(d.Y)));
            click(p.x(), p.y());
        }
        window().actClose->trigger();
    });
    ASSERT_EQ(iface->Digitize_Area(area), 1);
    double twice = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const TQMRRealPoint& a = corners[i];
        const TQMRRealPoint& b = corners[(i + 1) % corners.size()];
        // Twice the signed area of the polygon, the index wrapping from the last corner to the
        // first. A 200 by 100 rectangle gives 40000 in size, with a sign that depends on the
        // direction, hence the fabs and the half below.
        twice += a.X * b.Y - b.X * a.Y;
    }
    const double squareInches = std::fabs(twice) / 2 / (dpi * dpi);
    // Rules out a polygon without area. At 100 DPI, 20000 square pixels would be 2 square inches
    // and, at 4 feet to the inch both ways, 32 square feet.
    EXPECT_GT(squareInches, 0);
    // A quarter inch to the foot; the quantity comes back rounded.
    EXPECT_NEAR(area, squareInches * 4 * 4, 1e-3 * area);
    EXPECT_FALSE(iface->compressDrawing().isEmpty());
}

TEST_F(VectorCadFixture, TakeoffOnADwgMeasuresNothing)
{
    QStringList texts;
    captureDialogTexts(texts);
    const QString file = write(QStringLiteral("plan.dwg"), "AC1018 not a drawing here");
    // The open is refused, but the entry stays in the list, and that entry is what the takeoffs
    // below work with.
    EXPECT_FALSE(iface->Digitize_OpenDrawingFile(file, 1, false));
    iface->setSRC(QStringLiteral("B2"));
    iface->setUnits(1);
    iface->setFactor(48);
    // The project keeps the drawing's entry.
    ASSERT_EQ(iface->DrawingList()->DrawingCount(), 1);
    EXPECT_EQ(window().FileName(), file);
    double area = -1;
    // Cleared so that a DWG message found later must come from the takeoff and not from the failed
    // open.
    texts.clear();
    // The takeoff tries the drawing, is told it is a DWG and is not possible.
    EXPECT_EQ(iface->Digitize_Area(area), 3);
    // The starting value is still there, so a takeoff that was not possible leaves the caller's
    // quantity alone.
    EXPECT_EQ(area, -1);
    EXPECT_FALSE(iface->DrawingLoaded());
    EXPECT_TRUE(texts.join('\n').contains(QStringLiteral("DWG"))) << texts.join('\n').toStdString();
    double length = -1;
    EXPECT_EQ(iface->Digitize_ContLength(length), 3);
    // The takeoffs give up without leaving a window open, so no modal callback is queued in this
    // test.
    EXPECT_FALSE(window().isVisible());

    // A drawing that is simply not loaded still refuses (2).
    auto fresh = makeComponent();
    double count = -1;
    // Three results are told apart in these tests: 1 for a takeoff that was done, 2 when no
    // drawing is loaded and 3 when the drawing cannot be measured.
    EXPECT_EQ(fresh->Digitize_Count(count), 2);
}

namespace {

// The red and blue paths of VectorCadFixture::pdf on screen.
struct PdfLayersFixture : VectorCadFixture {
    // Finds a layer by its caption and returns the layer number held by that row, since a row's
    // position need not be its layer number. Rows without a name cell are skipped, and -1 means
    // that no row matched.
    int layerOf(const QString& name)
    {
        TQMRLayerPanel_II& p = *window().LayerPanel;
        for (int r = 0; r < p.asgLayers->rowCount(); ++r)
            if (p.asgLayers->item(r, p.NameColumn()) && p.asgLayers->item(r, p.NameColumn())->text() == name)
                return p.RowEntry(r).Layer;
        return -1;
    }
    // The screen pixel of a page point (points, origin bottom left).
    QRgb ink(double x, double y)
    {
        // Pending events and a due render come first, so the pixel shows the latest layer change.
        // Page points count up from the bottom and drawing pixels down from the top: at 144 DPI k
        // is 2, and (200, 40) becomes (400, 520).
        QApplication::processEvents();
        viewer().PaintBox()->RenderIfNeeded();
        const double k = window().QMRDrawListOS1->DpiX() / 72.0;
        const TPoint s = viewer().PointDrawingToScreen(MakeRealPoint(x * k, (300 - y) * k));
        return viewer().PaintBox()->BackImage().pixel(s.x(), s.y());
    }
    // The limits leave room for blended edge pixels, yet a colour cannot pass as reddish and
    // bluish at once.
    static bool reddish(QRgb c) { return qRed(c) > 160 && qBlue(c) < 120 && qGreen(c) < 120; }
    static bool bluish(QRgb c) { return qBlue(c) > 160 && qRed(c) < 120 && qGreen(c) < 120; }
    static bool white(QRgb c) { return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230; }
    // One character per layer, indexed by layer number: '1' is visible and '0' hidden.
    QString visible() { return window().QMRDrawListOS1->DrawingListOS()->LayersVisible(); }
    // The whole page in view: fitted to the paint box at the size the
    // pending layout leaves it (a resize after the fit fits again).
    void settle()
    {
        // A default QSize is invalid and cannot equal a real widget size, so the first pass always
        // fits the page.
        QSize fitted;
        const auto pageInView = [this] {
            const QRect box = viewer().PaintBox()->rect();
            const TPoint a = viewer().PointDrawingToScreen(MakeRealPoint(0, 0));
            const TPoint b = viewer().PointDrawingToScreen(MakeRealPoint(viewer().SizeX(), viewer().SizeY()));
            // Two opposite corners are enough for an upright page; the one pixel margin absorbs
            // rounding in the conversion.
            return box.adjusted(-1, -1, 1, 1).contains(QPoint(a.x(), a.y())) &&
                   box.adjusted(-1, -1, 1, 1).contains(QPoint(b.x(), b.y()));
        };
        // Runs the check again while events are handled. A size that differs from the last one
        // causes a new fit and another round, so it ends once the box has kept its size and the
        // whole page is in view.
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            if (viewer().PaintBox()->size() != fitted) {
                fitted = viewer().PaintBox()->size();
                viewer().RestoreToFullSize();
                return false; // once more, for a resize the fit may cause
            }
            return viewer().Restored() && pageInView();
        }));
    }
    // A void function of its own because ASSERT macros return from the function they stand in: a
    // failure leaves the probing early, and the callback still goes on to cancel the takeoff.
    void probeLayers();
};

} // namespace

TEST_F(PdfLayersFixture, OptionalContentFillsThePanelAndHiddenLayersLoseTheirInk)
{
    ASSERT_TRUE(openAccepted(*iface, pdf(QStringLiteral("plan.pdf")), 1));
    // On screen while a count runs.
    bool ran = false;
    duringModal([&] {
        probeLayers();
        // Set after the probing returns, so the check at the end of the test fails if the callback
        // was never called.
        ran = true;
        window().actCancel->trigger();
    });
    double v = 0;
    iface->Digitize_Count(v);
    EXPECT_TRUE(ran);
}

// Works through the layer commands in sequence, comparing the entry's visibility string with the
// ink on screen. The order matters: Show All resets the state between the first commands, and the
// display list steps leave just the red layer visible, which is the state the reload at the end
// must bring back.
void PdfLayersFixture::probeLayers()
{
    TfrmAdvOSTakeoffMulti& w = window();
    ASSERT_TRUE(viewer().IsVector());
    ASSERT_EQ(w.LayerPanel->Viewer(), &viewer());
    ASSERT_EQ(w.LayerPanel->asgLayers->rowCount(), 2);
    const int red = layerOf(QStringLiteral("Red"));
    const int blue = layerOf(QStringLiteral("Blue"));
    ASSERT_GE(red, 0);
    ASSERT_GE(blue, 0);
    ASSERT_NE(red, blue);
    const QString all = visible();
    // The string is indexed by both layer numbers below, so it must be longer than the larger one.
    ASSERT_GT(all.size(), std::max(red, blue));
    EXPECT_EQ(all.at(red), u'1');
    EXPECT_EQ(all.at(blue), u'1');
    // Builds an expected string from the starting one with a single layer changed: with "11" and
    // layer 1 hidden the result is "10". It copies, so the starting string stays usable.
    auto with = [&all](int layer, QChar c) {
        QString s = all;
        s[layer] = c;
        return s;
    };

    settle(); // the whole page in view
    // A point of the red path (40,40)-(360,40) and of the blue one (40,150)-(200,150).
    ASSERT_TRUE(reddish(ink(200, 40))) << std::hex << ink(200, 40);
    ASSERT_TRUE(bluish(ink(120, 150))) << std::hex << ink(120, 150);

    // The freeze items are CAD only.
    w.apmSelectLayerPopup();
    // A PDF page has nothing to freeze or thaw, so these items must be gone from the popup and not
    // merely greyed out.
    for (TSelectLayerCommand c : {slFreezeDisplayList, slFreezeOtherLayers, slFreezeLayer, slThawDisplayList,
                                  slThawAllLayers})
        EXPECT_FALSE(w.apmSelectLayerItems[c]->isVisible()) << w.apmSelectLayerItems[c]->text().toStdString();

    // Hiding blue must take its ink to white and leave red alone, which a blank or failed render
    // would not do.
    w.SelectLayerCommand(slHideLayer, blue);
    EXPECT_EQ(visible(), with(blue, u'0'));
    EXPECT_TRUE(white(ink(120, 150))) << std::hex << ink(120, 150);
    EXPECT_TRUE(reddish(ink(200, 40)));

    // Commands that do not act on a particular layer are given -1.
    w.SelectLayerCommand(slShowAll, -1);
    EXPECT_EQ(visible(), all);
    EXPECT_TRUE(bluish(ink(120, 150)));

    // The layer passed is the one to keep, so it is red that disappears.
    w.SelectLayerCommand(slHideOtherLayers, blue);
    EXPECT_EQ(visible(), with(red, u'0'));
    EXPECT_TRUE(white(ink(200, 40)));
    EXPECT_TRUE(bluish(ink(120, 150)));
    w.SelectLayerCommand(slShowAll, -1);

    // The display list: hide the listed layer, then show only it.
    w.SelectLayerCommand(slAddToDisplayList, red);
    w.SelectLayerCommand(slHideDisplayList, -1);
    EXPECT_EQ(visible(), with(red, u'0'));
    EXPECT_TRUE(white(ink(200, 40)));
    // Starts with red hidden and blue visible and must reverse both: showing the display list also
    // hides the layers not on it.
    w.SelectLayerCommand(slShowDisplayList, -1);
    EXPECT_EQ(visible(), with(blue, u'0'));
    EXPECT_TRUE(reddish(ink(200, 40)));
    EXPECT_TRUE(white(ink(120, 150)));
    // Freezing is for CAD drawings: nothing changes.
    w.SelectLayerCommand(slFreezeDisplayList, -1);
    EXPECT_EQ(visible(), with(blue, u'0'));

    // Reopening the page applies the stored string.
    int page = 1;
    ASSERT_TRUE(w.LoadVectorDrawing(viewer().FullFileName(), viewer().FullFileName(), 1, page));
    EXPECT_EQ(visible(), with(blue, u'0'));
    // Loading may change the view, so the page is fitted again before pixels are read at page
    // positions.
    settle(); // the whole page in view
    EXPECT_TRUE(white(ink(120, 150)));
    EXPECT_TRUE(reddish(ink(200, 40)));
}

TEST_F(VectorCadFixture, AreaOnAVectorPageTakesThePathCornersBesideTheClicks)
{
    const QString file = pdf(QStringLiteral("plan.pdf"));
    ASSERT_TRUE(openAccepted(*iface, file, 1));
    iface->setSRC(QStringLiteral("B2"));
    iface->setUnits(1);
    iface->setFactor(48);
    // Pixels per point. The lambda below turns page points, counted from the bottom of the 300
    // point page, into drawing pixels counted from the top.
    const double k = window().QMRDrawListOS1->DpiX() / 72.0;
    auto drawing = [k](double x, double y) { return MakeRealPoint(x * k, (300 - y) * k); };
    double area = -1;
    QStringList taken;
    bool snapOn = false;
    duringModal([&] {
        // Fits the page so that all three corners are on screen and can be clicked.
        viewer().RestoreToFullSize();
        QApplication::processEvents();
        snapOn = viewer().EntitySnap() && window().actSnapEntityPoint->isChecked() &&
                 window().actSnapEntityPoint->isEnabled();
        // The page's entities are found once the view has been painted.
        viewer().BuildSnapMatrix();
        // Beside the corners of the red path (40,40) (360,40) (360,260).
        for (const TQMRRealPoint p : {drawing(40, 40), drawing(360, 40), drawing(360, 260)}) {
            // The corner is turned into a screen point just before its click, and the click goes
            // two pixels to the right and two up, so the stored point matches the corner only if
            // snapping moved it.
            const TPoint s = viewer().PointDrawingToScreen(p);
            click(s.x() + 2, s.y() - 2);
        }
        taken = pointLines();
        window().actClose->trigger();
    });
    // The expected area is half of 320 * 220, or 35200 square points. Divided by 72 * 72 that is
    // about 6.79 square inches, and times 16 about 108.64 square feet.
    ASSERT_EQ(iface->Digitize_Area(area), 1);
    EXPECT_TRUE(snapOn) << "entity snap is on by default for PDF pages";
    // At least three, as the loop below reads the first three lines and compares them with the
    // corners in click order.
    ASSERT_GE(taken.size(), 3) << taken.join(' ').toStdString();
    const TQMRRealPoint corners[] = {drawing(40, 40), drawing(360, 40), drawing(360, 260)};
    for (int i = 0; i < 3; ++i) {
        const QStringList f = taken[i].split(QLatin1Char(','));
        ASSERT_EQ(f.size(), 3) << taken[i].toStdString();
        // The first field is the point's leading number, so X and Y are fields 1 and 2. Half a
        // pixel is allowed because points are kept in whole drawing pixels while the corners are
        // fractions.
        EXPECT_NEAR(f[1].toDouble(), corners[i].X, 0.5) << i;
        EXPECT_NEAR(f[2].toDouble(), corners[i].Y, 0.5) << i;
    }
    // Half of 320 x 220 points, in square inches, at a quarter inch to the foot.
    EXPECT_NEAR(area, 0.5 * 320 * 220 / (72.0 * 72.0) * 16, 0.01);
    EXPECT_FALSE(iface->compressDrawing().isEmpty());
}
