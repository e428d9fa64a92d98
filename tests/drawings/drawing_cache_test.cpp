// The drawing cache: storing and refreshing pages, eviction by access order
// (also within one clock tick and after lowering the maximum), re-keying,
// restoring each kind of page with the owner's events in order, and a page
// evicted while a viewer shows it.
#include "drawings/ui/qmr_drawing_cache.h"

#include "cad_viewer_fixture.h"
#include "common/pdf_builder.h"
#include "drawings/pdf_library.h"
#include "platform/ui/pointer.h"
#include "platform/ui/screen.h"
#include "viewer_test_support.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::PdfBuilder;

namespace {

// Members are destroyed in reverse order, so the cache goes before the viewers it points to, and
// the vector viewer before the image it shows. The clock stands still until a test advances it, so
// stores made in a row share one access time.
struct CacheFixture : ::testing::Test {
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::ScopedClock scopedClock{clock};
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1920, 1080, 1.0}};
    platform::ScopedManualTimers timers;
    TQMRAdvDXFViewer cad;
    TQMRVectorImage image;
    TQMRAdvVectorViewer vector;
    TQMRDrawingCache cache;
    std::vector<QString> events;

    void SetUp() override
    {
        cad.resize(300, 200);
        vector.resize(300, 200);
        vector.setLEADImage(&image);
        cache.setCADViewer(&cad);
        cache.setVectorViewer(&vector);
        cache.OnStartLoad = [this](TObject* s, TQMRViewerType t) { record("start", s, t); };
        cache.OnChangeViewer = [this](TObject* s, TQMRViewerType t) { record("change", s, t); };
        cache.OnHandleCADToolbar = [this](TObject* s, TQMRViewerType t) { record("cadbar", s, t); };
        cache.OnHandlePDFToolbar = [this](TObject* s, TQMRViewerType t) { record("pdfbar", s, t); };
        // This event carries no viewer type, so tv_Default fills the gap and the entry reads
        // "layout 0".
        cache.OnUpdateLayout = [this](TObject* s) { record("layout", s, tv_Default); };
        cache.OnFinishLoad = [this](TObject* s, int i) {
            EXPECT_EQ(s, &cache);
            events.push_back(QStringLiteral("finish %1").arg(i));
        };
    }
    void record(const char* what, TObject* sender, TQMRViewerType t)
    {
        EXPECT_EQ(sender, &cache);
        events.push_back(QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(int(t)));
    }
    // Shows a fresh CAD drawing under `name` and caches it as drawing `index`.
    std::weak_ptr<cad::Drawing> cacheCAD(const QString& name, int index, int page = 0)
    {
        // CacheDrawing is given no graphic; it takes the one the CAD viewer shows. The drawing
        // must therefore be set in the viewer first.
        auto g = cadview::lineDrawing(100 + index, 50);
        cad.setFileNamePaged(name, page, g);
        cache.CacheDrawing(name, tv_CAD, index, page);
        // Returned as a weak pointer, so the caller does not keep the graphic alive. Once the
        // local owner ends here, expired() tells whether both the cache and the viewer have let
        // go.
        return g;
    }
    QStringList names()
    {
        QStringList r;
        for (int i = 0; i < cache.DrawingCache().Count(); ++i)
            r << cache.DrawingCache().Items(i).FileName();
        return r;
    }
};

} // namespace

TEST_F(CacheFixture, CachesUpToTheMaximumAndEvictsTheLeastRecentlyAccessedWithinOneTick)
{
    cache.setMaxCacheCount(3);
    auto a = cacheCAD("a.dxf", 0);
    auto b = cacheCAD("b.dxf", 1);
    auto c = cacheCAD("c.dxf", 2);
    EXPECT_EQ(cache.DrawingCache().Count(), 3);
    // Refresh "a" (same clock tick): "b" is now accessed longest ago.
    cad.setFileNamePaged("a.dxf", 0, a.lock());
    // Storing under a key already present makes that entry the latest accessed but leaves it at
    // index 0. The clock has not moved, so equal access times alone could not tell that "b" at
    // index 1 is now the oldest.
    cache.CacheDrawing("a.dxf", tv_CAD, 0, 0);
    EXPECT_EQ(cache.DrawingCache().Oldest(), 1);
    auto d = cacheCAD("d.dxf", 3);
    // Removing "b" closes the gap: "c" moves from index 2 to 1. Indexes kept from before a store
    // may therefore point at another page.
    EXPECT_EQ(names(), (QStringList{"a.dxf", "c.dxf", "d.dxf"}));
    EXPECT_TRUE(b.expired()); // its graphic went with the entry
    EXPECT_FALSE(a.expired());
    EXPECT_FALSE(c.expired());
    EXPECT_EQ(cache.DrawingCache().Items(0).LastAccess(), platform::DateTimeToSerial(clock->now()));
}

// With five pages held and the maximum lowered to 2, nothing goes at once. The next store then
// removes as many as needed, not just one: p0 to p3 leave, and p4 stays beside the new page.
TEST_F(CacheFixture, LoweringTheMaximumTakesEffectAtTheNextStoreAndZeroMeansNoLimit)
{
    for (int i = 0; i < 5; ++i) {
        cacheCAD(QStringLiteral("p%1.dxf").arg(i), i);
        clock->advanceMs(1000);
    }
    EXPECT_EQ(cache.DrawingCache().Count(), 5); // MaxCacheCount 0
    cache.setMaxCacheCount(2);
    EXPECT_EQ(cache.DrawingCache().Count(), 5);
    cacheCAD("new.dxf", 9);
    EXPECT_EQ(names(), (QStringList{"p4.dxf", "new.dxf"}));
}

TEST_F(CacheFixture, CachingACachedPageRefreshesItWithoutEvictionAndDropsTheOldGraphic)
{
    cache.setMaxCacheCount(2);
    auto old = cacheCAD("a.dxf", 0);
    cacheCAD("b.dxf", 1);
    const double first = cache.DrawingCache().Items(0).LastAccess();
    clock->advanceMs(60000);
    auto replaced = cadview::lineDrawing(7, 7);
    cad.setFileNamePaged("a.dxf", 0, replaced);
    // The name and page match the first entry, so it is refreshed in place. The drawing index 5
    // passed here is ignored, and the count stays at the maximum of 2, so "b.dxf" is not pushed
    // out.
    cache.CacheDrawing("a.dxf", tv_CAD, 5, 0);
    EXPECT_EQ(names(), (QStringList{"a.dxf", "b.dxf"}));
    EXPECT_GT(cache.DrawingCache().Items(0).LastAccess(), first);
    EXPECT_EQ(cache.DrawingCache().Items(0).DrawingIndex(), 0); // the key's data stays
    EXPECT_EQ(cache.DrawingCache().Items(0).CADGraphic(), replaced);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(cache.DrawingCache().Oldest(), 1);
}

TEST_F(CacheFixture, LookupsRekeyingAndRemoval)
{
    // A negative drawing index means that nothing is stored.
    cache.CacheDrawing("ignored.dxf", tv_CAD, -1, 0);
    EXPECT_EQ(cache.DrawingCache().Count(), 0);
    auto a = cacheCAD("/p/Plan.dxf", 4, 2);
    cacheCAD("/p/other.dxf", 6);
    EXPECT_EQ(cache.IsInCache("/p/Plan.dxf", 2), 0);
    EXPECT_EQ(cache.IsInCache("/p/plan.dxf", 2), -1); // exact names
    EXPECT_EQ(cache.IsInCache("/p/Plan.dxf", 1), -1);
    // This overload looks up by drawing index and returns the position in the cache: drawing 6 was
    // stored second, so the answer is 1.
    EXPECT_EQ(cache.DrawingCache().IsInCache(6), 1);
    EXPECT_EQ(cache.DrawingCache().IsInCache(5), -1);

    // The arguments are old name, new name, old page, new page. The entry keeps its position 0 and
    // only its key changes.
    cache.UpdateDrawingInfo("/p/Plan.dxf", "/q/Renamed.dxf", 2, 3);
    EXPECT_EQ(cache.IsInCache("/p/Plan.dxf", 2), -1);
    EXPECT_EQ(cache.IsInCache("/q/Renamed.dxf", 3), 0);
    cache.UpdateDrawingInfo("/absent.dxf", "/x.dxf", 0, 0); // nothing
    EXPECT_EQ(cache.DrawingCache().Count(), 2);

    // The viewer still shows "other": removing its entry leaves it usable.
    cache.RemoveEntry("/p/other.dxf", 0);
    // The viewer holds its own reference to the graphic, so removing the entry does not take the
    // drawing off the screen.
    ASSERT_TRUE(cad.CADGraphic());
    EXPECT_GT(cad.LayerCount(), 0);
    cache.DeleteEntry("/q/Renamed.dxf", 3);
    // The viewer has moved on to "other", so the cache was the last owner of this graphic.
    EXPECT_TRUE(a.expired());
    // Deleting a key that is already gone does nothing.
    cache.DeleteEntry("/q/Renamed.dxf", 3);
    EXPECT_EQ(cache.DrawingCache().Count(), 0);
    EXPECT_EQ(cache.DrawingCache().Oldest(), -1);
    EXPECT_FALSE(cache.DrawingCache().RemoveOldest());
}

TEST_F(CacheFixture, DeCacheDrawingRaisesTheEventsOfEachKindInOrder)
{
    // An index that names no entry, whether negative or past the end of the empty cache, returns
    // without raising events.
    cache.DeCacheDrawing(-1);
    cache.DeCacheDrawing(0);
    EXPECT_TRUE(events.empty());

    auto g = cacheCAD("plan.dxf", 3);
    cacheCAD("plan.dwf", 4);
    givePage(image, 40, 30);
    cache.CacheDrawing("scan.tif", tv_Raster, 5, 1);
    cache.CacheDrawing("scan.pdf", tv_RasterPDF, 6, 1);

    struct Case {
        QString file;
        int page;
        QStringList expected;
    };
    // The number after an event is the viewer type, except after "finish", where it is the drawing
    // index given when the page was cached. Of the two CAD files only the .dxf raises the layout
    // event.
    const Case cases[] = {
        {"plan.dxf", 0, {"start 3", "layout 0", "cadbar 3", "change 3", "finish 3"}},
        {"plan.dwf", 0, {"start 3", "cadbar 3", "change 3", "finish 4"}},
        {"scan.tif", 1, {"start 1", "change 1", "pdfbar 1", "finish 5"}},
        {"scan.pdf", 1, {"start 7", "change 7", "pdfbar 7", "finish 6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        events.clear();
        // Restoring a page does not count as an access. The clock moves on by a second before the
        // restore, so a renewed stamp would show; an owner that wants the page kept longer has to
        // store it again.
        const double stamp = cache.DrawingCache().Items(cache.IsInCache(c.file, c.page)).LastAccess();
        clock->advanceMs(1000);
        cache.DeCacheDrawing(cache.IsInCache(c.file, c.page));
        EXPECT_EQ(QStringList(events.begin(), events.end()), c.expected);
        EXPECT_EQ(cache.DrawingCache().Items(cache.IsInCache(c.file, c.page)).LastAccess(), stamp);
        EXPECT_FALSE(cad.PaintInhibit());
    }
    // The CAD viewer was left showing plan.dwf, so this restore has to switch it back, and with
    // the same graphic object, not a copy.
    cache.DeCacheDrawing(cache.IsInCache("plan.dxf", 0));
    EXPECT_EQ(cad.CADGraphic(), g.lock());
    EXPECT_EQ(cad.FileName(), QStringLiteral("plan.dxf"));
}

// During a restore the CAD viewer's painting is inhibited and the vector viewer's resize timer is
// off. Both must be put back even when an owner's handler throws, or the viewer would stay frozen
// after the error.
TEST_F(CacheFixture, BracketsAreClosedWhenAnOwnersEventRaises)
{
    cacheCAD("plan.dxf", 0);
    cache.OnHandleCADToolbar = [](TObject*, TQMRViewerType) { throw std::runtime_error("owner failed"); };
    EXPECT_THROW(cache.DeCacheDrawing(0), std::runtime_error);
    EXPECT_FALSE(cad.PaintInhibit());

    givePage(image, 20, 20);
    cache.CacheDrawing("v.pdf", tv_Vector, 1, 1);
    // Switched on beforehand, so that the check at the end can tell a restored value from one left
    // off.
    vector.setEnableResizeTimer(true);
    cache.OnChangeViewer = [this](TObject*, TQMRViewerType) {
        EXPECT_FALSE(vector.EnableResizeTimer());
        throw std::runtime_error("owner failed");
    };
    EXPECT_THROW(cache.DeCacheDrawing(1), std::runtime_error);
    EXPECT_TRUE(vector.EnableResizeTimer());
}

TEST_F(CacheFixture, ARasterPageIsCachedWithoutASecondCopyOfItsPixelsAndComesBackAsLeft)
{
    givePage(image, 64, 48);
    const QImage shown = image.BitmapHdl().Image;
    cache.CacheDrawing("a.tif", tv_Raster, 0, 1);
    const TQMRVectorImage* copy = cache.DrawingCache().Items(0).LEADImage();
    ASSERT_NE(copy, nullptr);
    // Equal addresses prove that both images share one pixel buffer. constBits is needed for this,
    // because bits() would detach a shared QImage and make the addresses differ.
    EXPECT_EQ(copy->BitmapHdl().Image.constBits(), image.BitmapHdl().Image.constBits());
    // The display bitmap is left out of the cache entry; restoring the page builds it again, as
    // its 64 x 48 size shows below.
    EXPECT_TRUE(copy->DrawingBitmap().isNull());

    givePage(image, 10, 10); // another drawing shown
    cache.DeCacheDrawing(0);
    EXPECT_EQ(image.BitmapHdl().Image, shown);
    EXPECT_EQ(image.DrawingBitmap().size(), QSize(64, 48));
    EXPECT_EQ(image.BitmapHdl().Image.constBits(), copy->BitmapHdl().Image.constBits());
}

TEST_F(CacheFixture, ClearDropsEveryReferenceAndAnEmptyViewerIsNotTouched)
{
    auto a = cacheCAD("a.dxf", 0);
    auto b = cacheCAD("b.dxf", 1);
    cache.Clear();
    EXPECT_EQ(cache.DrawingCache().Count(), 0);
    EXPECT_TRUE(a.expired());
    // The viewer still shows "b", so that graphic outlives its entry, while "a" was held by the
    // cache alone.
    EXPECT_FALSE(b.expired()); // still shown
    {
        // With no viewers set, storing still makes entries and restoring them does nothing.
        TQMRDrawingCache lone;
        lone.CacheDrawing("x.tif", tv_Raster, 0, 1);
        lone.CacheDrawing("x.dxf", tv_CAD, 1, 0);
        lone.DeCacheDrawing(0);
        lone.DeCacheDrawing(1);
        EXPECT_EQ(lone.DrawingCache().Count(), 2);
    }
    {
        auto* gone = new TQMRAdvDXFViewer;
        cache.setCADViewer(gone);
        // The viewer is deleted without telling the cache, which must drop its pointer by itself.
        delete gone;
        EXPECT_EQ(cache.CADViewer(), nullptr);
    }
}

TEST_F(CacheFixture, TheCADPageOnScreenCanBeEvictedAndStillRepaintsAndSnaps)
{
    cad.show();
    cache.setMaxCacheCount(1);
    cad.setFileNamePaged("plan.dxf", 0, cadfixture::plan()); // the only owner is now the viewer
    cache.CacheDrawing("plan.dxf", tv_CAD, 0, 0);
    cad.RestoreToFullSize();
    cacheCAD("other.dxf", 1); // evicts "plan"
    cad.setFileNamePaged("plan.dxf", 0, nullptr);
    EXPECT_EQ(names(), (QStringList{"other.dxf"}));

    // Show "plan" again from a cached entry, evict it while shown, then paint and snap.
    cad.setFileNamePaged("plan.dxf", 0, cadfixture::plan());
    cache.CacheDrawing("plan.dxf", tv_CAD, 0, 0);
    cache.DeCacheDrawing(cache.IsInCache("plan.dxf", 0));
    // Leaves the viewer as the only owner of the graphic, so the repaint and the snap below work
    // from its reference alone.
    cache.Clear();
    cad.RestoreToFullSize();
    cad.setEntitySnap(true);
    cad.repaint();
    // A screen point one unit off (100, 0) in both directions. Without the snap the result would
    // be near (101, 1), far outside the tolerance of 1e-9.
    const TPoint near = cad.GetPoint(TFPoint{101, 1, 0});
    QString units;
    const TFPoint p = cad.GetDrawingCoords(near.x(), near.y(), units);
    EXPECT_NEAR(p.X, 100, 1e-9);
    EXPECT_NEAR(p.Y, 0, 1e-9);
}

namespace {

// A 200 x 100 point page with two layers, each one stroked line.
QByteArray twoLayerPdf()
{
    PdfBuilder b;
    int a = b.Add("<< /Type /OCG /Name (Red) >>");
    int c = b.Add("<< /Type /OCG /Name (Blue) >>");
    const QByteArray refs = PdfBuilder::Ref(a) + " " + PdfBuilder::Ref(c);
    // The marks /a and /b tie each stroke to a layer through the page's /Properties entry, which
    // maps them to the two groups. The red line runs along y = 20 and the blue one along y = 80,
    // both from x = 20 to 180.
    int content = b.AddStream("/OC /a BDC 1 0 0 RG 2 w 20 20 m 180 20 l S EMC "
                              "/OC /b BDC 0 0 1 RG 2 w 20 80 m 180 80 l S EMC");
    return b.Pages({"/Contents " + PdfBuilder::Ref(content) + " /Resources << /Properties << /a " + PdfBuilder::Ref(a) +
                    " /b " + PdfBuilder::Ref(c) + " >> >>"},
                   "/MediaBox [0 0 200 100]",
                   "/OCProperties << /OCGs [" + refs + "] /D << /Order [" + refs + "] >> >>");
}

} // namespace

TEST_F(CacheFixture, TheVectorPageOnScreenCanBeEvictedAndStillRepaintsAndSnaps)
{
    TQMRPDFLibrary library;
    image.setQuickPDF(&library);
    QBuffer buffer;
    buffer.setData(twoLayerPdf());
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(image.LoadPDFStream(buffer, 1));
    image.setPage(1);
    // At 72 dpi one pixel is one PDF point, so the page becomes 200 x 100 pixels.
    image.UpdateDPI(72, 72);
    ASSERT_TRUE(image.QuickPDFToBitmap(true, true));
    vector.setViewerType(tv_Vector);
    vector.show();
    vector.RestoreToFullSize();
    const QImage page = image.BitmapHdl().Image;
    cache.CacheDrawing("v.pdf", tv_Vector, 0, 1);
    // The entry shares the open document with the image instead of loading it a second time.
    EXPECT_EQ(cache.DrawingCache().Items(0).PDFDocument(), image.PDFDocument());

    givePage(image, 30, 30); // something else on screen
    cache.DeCacheDrawing(0);
    EXPECT_EQ(image.BitmapHdl().Image, page);
    // A restored page comes back without snap data, so BuildSnapMatrix has to run before snapping
    // works.
    EXPECT_FALSE(vector.SnapMatrixValid());
    cache.Clear(); // the page on screen loses its cache entry

    vector.RestoreToFullSize();
    vector.repaint();
    vector.BuildSnapMatrix();
    ASSERT_TRUE(vector.SnapMatrixValid());
    // This point lies 4 units right of the blue line's start at (20, 80) and 3 units from it in Y.
    // Unsnapped, both coordinates would miss the tolerance of 1.5, so passing proves that the snap
    // found the line's end.
    const QPoint near = vector.PointDrawingToScreen(MakeRealPoint(24, 77));
    QString units;
    const TFPoint p = vector.GetDrawingCoords(near.x(), near.y(), units);
    EXPECT_NEAR(p.X, 20, 1.5);
    EXPECT_NEAR(p.Y, 80, 1.5);
}
