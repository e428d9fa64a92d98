// Drawings in the multi-drawing window: the drawing cache, missing files
// (located or shown on a blank sheet), rotation, deskew, reset and the
// Drawing menu.
#include "multi_support.h"

#include "common/dialog_test_support.h"
#include "common/test_support.h"
#include "drawing_management/no_file.h"
#include "drawing_management/update_drawing.h"
#include "common/pdf_fixtures.h"
#include "drawings/cad_viewer_fixture.h"
#include "drawings/ui/qmr_drawing_cache.h"
#include "platform/imaging/blank_sheet.h"
#include "platform/imaging/raster_file.h"
#include "takeoff_windows/rotate_dialog.h"

#include <QDir>
#include <QFile>
#include <QMenu>

#include <cmath>

namespace {

// Fixture for opening drawings in the window. Tests open files as a host would, or call
// OpenDrawingEntry for an entry of the list, and then compare three places that must agree: the
// list's entry, the draw list's current drawing and the viewer. The decode counter tells whether a
// page was read from its file or came out of the cache, which a drawing enters when another one
// replaces it on screen.
struct MultiDrawings : MultiFixture {
    TQMRDrawingListOS* list() { return window().QMRDrawListOS1->DrawingListOS(); }
    TQMRDrawingCache& cache() { return *window().DrawingCache; }
    bool openQuietly(const QString& file, int page = 1) { return openAsHost(file, page); }
    static long long decoded() { return platform::imaging::PagesDecoded(); }
    QString subdir(const QString& name)
    {
        QDir(dir.path()).mkpath(name);
        return dir.filePath(name);
    }
    // A project entry for a file that does not exist, with its size and scale.
    void addMissing(const QString& file, int sizeX, int sizeY, int dpi)
    {
        // The entry is added first and then made current, since the setters after it work on the
        // draw list's current drawing. When several entries are added, the last one is therefore
        // left current.
        list()->AddDrawing(file, 1, 4, 4);
        auto* dl = window().QMRDrawListOS1;
        dl->setFileInfo(file, 1, true);
        dl->setSizeX(sizeX);
        dl->setSizeY(sizeY);
        dl->setDpiX(dpi);
        dl->setDpiY(dpi);
        dl->setViewerType(tv_Raster);
        // The factor and the scale text say the same thing: a quarter inch for a foot is 12 / 0.25
        // = 48.
        dl->setFactor(48);
        dl->setScale(QStringLiteral("1/4\" = 1'"));
    }
    // Sends only the signal that a menu gives before it opens. The enabling code runs, but no menu
    // appears that would have to be closed.
    void popup(QMenu* menu) { emit menu->aboutToShow(); }
};

} // namespace

// ---------------------------------------------------------------------------
// The cache
// ---------------------------------------------------------------------------

TEST_F(MultiDrawings, AReplacedDrawingComesBackFromTheCacheWithoutDecoding)
{
    const QString a = tiff(QStringLiteral("a.tif"), 1, 300, 200);
    const QString b = tiff(QStringLiteral("b.tif"), 1, 500, 400);
    ASSERT_TRUE(openQuietly(a));
    ASSERT_TRUE(openQuietly(b));
    // IsInCache gives a position, or a negative number when the page is not held. b is on the
    // screen and has not been replaced, so it must not be in there yet.
    EXPECT_GE(cache().IsInCache(a, 1), 0) << "the replaced drawing was cached";
    EXPECT_LT(cache().IsInCache(b, 1), 0);

    const long long before = decoded();
    ASSERT_TRUE(openQuietly(a));
    EXPECT_EQ(decoded(), before) << "no decode for a cached drawing";
    EXPECT_EQ(viewer().FullFileName(), a);
    EXPECT_EQ(viewer().SizeX(), 300);
    EXPECT_EQ(viewer().SizeY(), 200);
    EXPECT_EQ(window().QMRDrawListOS1->FullDrawingFileName(), a);
    // A drawing from the cache has to leave the viewer and the draw list on the same entry, and
    // the grid has to end at the size of a, not at that of b.
    EXPECT_EQ(viewer().DrawingIndex(), window().QMRDrawListOS1->DrawingIndex());
    EXPECT_EQ(window().QMRDrawListOS1->GridEnd().X, 300);
    EXPECT_GE(cache().IsInCache(b, 1), 0) << "and the one it replaced went in";

    // The open dialog's buffer names the page shown: opening b again is a
    // cache hit too, and a page that left the cache is decoded afresh.
    ASSERT_TRUE(openQuietly(b));
    EXPECT_EQ(decoded(), before);
    EXPECT_EQ(viewer().SizeX(), 500);
    // Takes the stored copy of a away, so the next open has to read the file. The rise in the
    // counter also proves that the equal counts above meant something.
    window().PurgeCache();
    ASSERT_TRUE(openQuietly(a));
    EXPECT_GT(decoded(), before);
    EXPECT_EQ(viewer().SizeX(), 300);
}

TEST_F(MultiDrawings, EightAreKeptAndTheLeastRecentlyUsedGoesFirst)
{
    QStringList files;
    // Each file gets its own width, 100 to 109, so a drawing that comes back can be recognised by
    // its size.
    for (int i = 0; i < 10; ++i)
        files << tiff(QStringLiteral("d%1.tif").arg(i), 1, 100 + i, 100);
    for (const QString& f : files)
        ASSERT_TRUE(openQuietly(f));
    // d0..d8 were replaced; eight fit.
    EXPECT_EQ(cache().DrawingCache().Count(), 8);
    // d9 is on screen, so nine drawings went into eight places and the first one in, d0, had to
    // go.
    EXPECT_LT(cache().IsInCache(files[0], 1), 0);
    for (int i = 1; i <= 8; ++i)
        EXPECT_GE(cache().IsInCache(files[i], 1), 0) << i;

    // d8 and d3 come back from the cache and are used again; d0 and d1 are
    // read from their files. Storing d0 needs no room (d3 was in the cache);
    // storing d1 evicts the least recently used one, d2, not d3.
    const long long before = decoded();
    // Opening d8 puts d9 into the full cache and pushes out d1, leaving d2 to d9. d8 and d3 are
    // then used again, which makes d2 the oldest by the time d0 has to be stored.
    ASSERT_TRUE(openQuietly(files[8]));
    ASSERT_TRUE(openQuietly(files[3]));
    EXPECT_EQ(decoded(), before);
    EXPECT_EQ(viewer().SizeX(), 103);
    ASSERT_TRUE(openQuietly(files[0]));
    ASSERT_TRUE(openQuietly(files[1]));
    EXPECT_GT(decoded(), before);
    EXPECT_EQ(cache().DrawingCache().Count(), 8);
    EXPECT_LT(cache().IsInCache(files[2], 1), 0);
    for (int i : {0, 3, 4, 8, 9})
        EXPECT_GE(cache().IsInCache(files[i], 1), 0) << i;
}

TEST_F(MultiDrawings, CadDrawingsAreNeverCached)
{
    const QString dxf = dir.filePath(QStringLiteral("plan.dxf"));
    {
        // The inner block destroys the file object at its end, which writes out and closes the
        // file before the window opens it.
        QFile f(dxf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cadfixture::planDxf());
    }
    ASSERT_TRUE(openQuietly(dxf));
    ASSERT_EQ(window().SelectedViewer(), window().DXFViewer);
    // Asks for the caching outright. Replacing the drawing below then covers the way in which
    // drawings normally get into the cache.
    window().CacheCurrentDrawing(dxf, 1);
    EXPECT_EQ(cache().DrawingCache().Count(), 0);
    ASSERT_TRUE(openQuietly(tiff(QStringLiteral("r.tif"), 1, 200, 100)));
    EXPECT_LT(cache().IsInCache(dxf, window().DXFViewer->PageNo()), 0);
    EXPECT_EQ(cache().DrawingCache().Count(), 0);
}

TEST_F(MultiDrawings, OpeningTheDrawingOnScreenReturnsAtOnce)
{
    const QString a = tiff(QStringLiteral("a.tif"), 2, 300, 200);
    ASSERT_TRUE(openQuietly(a, 2));
    const long long before = decoded();
    // File and page both equal what is shown. Neither a decode nor a cache entry may result,
    // because a cache entry would mean that the drawing had been replaced by itself.
    EXPECT_TRUE(window().OpenDrawingEntry(a, 2));
    EXPECT_EQ(decoded(), before);
    EXPECT_EQ(cache().DrawingCache().Count(), 0) << "nothing replaced, nothing cached";
    EXPECT_TRUE(messages.log().empty());
}

// ---------------------------------------------------------------------------
// Missing files
// ---------------------------------------------------------------------------

TEST(BlankSheetChoice, BySizeAndOrientation)
{
    struct Case {
        int sizeX, sizeY, dpi;
        const char* sheet;
    };
    // Pixels divided by the resolution give inches. Landscape goes by width: 17 inches takes sheet
    // B, 22 C, 34 D and 44 E, while 44.01 already needs F. Portrait goes by height, since the
    // sheets lie on their side: 11 inches takes B, 17 C, 34 E and 35 F. Without a resolution no
    // inches can be worked out, and the largest sheet is taken.
    const Case cases[] = {
        {1100, 1700, 100, "blank_c.tif"}, // 11 x 17 portrait: by its height
        {1700, 1100, 100, "blank_b.tif"}, // 17 x 11 landscape: by its width
        {850, 1100, 100, "blank_b.tif"},  {2200, 1700, 100, "blank_c.tif"}, {3400, 2200, 100, "blank_d.tif"},
        {4400, 3400, 100, "blank_e.tif"}, {4401, 3400, 100, "blank_f.tif"}, {2200, 3400, 100, "blank_e.tif"},
        {3400, 3500, 100, "blank_f.tif"}, {1000, 1000, 0, "blank_f.tif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlankSheetFile(c.sizeX, c.sizeY, c.dpi, c.dpi), QString::fromLatin1(c.sheet))
            << c.sizeX << " x " << c.sizeY;
}

TEST_F(MultiDrawings, LocatingByAnotherNameChangesOnlyThatEntryWithoutAQuestion)
{
    const QString gone = dir.filePath(QStringLiteral("old/gone.tif"));
    const QString sibling = dir.filePath(QStringLiteral("old/other.tif"));
    addMissing(gone, 1000, 800, 100);
    addMissing(sibling, 1000, 800, 100);
    // The picked file differs from the missing one in both folder and name. The new name is what
    // makes the change apply to this entry alone, with no question about the folder.
    const QString picked = tiff(QStringLiteral("found.tif"), 1, 400, 300);
    QStringList seen;
    window().RunOpenDialog = [&](TdlgShellOpenAdv& d) {
        seen << d.windowTitle() << d.InitialPath() << (d.SingleFileMode() ? "single" : "multi");
        TfrmAdvOSTakeoffMulti::TOpenDialogChoice c;
        c.Result = mrOk;
        c.FileName = picked;
        return c;
    };
    QString noFileText;
    // The missing-file dialog is answered with its Browse button, which leads on to the scripted
    // open dialog above.
    dialogtest::onModal([&](QDialog* d) {
        auto* nf = qobject_cast<TdlgAdvNoFile*>(d);
        ASSERT_NE(nf, nullptr);
        noFileText = nf->FileName();
        EXPECT_TRUE(nf->ShowBlank());
        nf->btnBrowse->click();
    });
    // addMissing left the sibling as the current drawing. Both the list and the draw list go back
    // to entry 0, so that the located file lands in the entry of the missing one.
    list()->setDrawingNo(0);
    window().QMRDrawListOS1->setDrawingIndex(0);
    EXPECT_TRUE(window().OpenDrawingEntry(gone, 1));
    EXPECT_EQ(noFileText, gone + QStringLiteral(", Page 1"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Locate Drawing: gone.tif, Page 1"), dir.filePath(QStringLiteral("old")),
                                 "single"}));
    EXPECT_EQ(open->windowTitle(), QStringLiteral("Open Drawing File")) << "the caption is put back after the run";
    EXPECT_EQ(window().DwgFileUpdateType(), 0);
    EXPECT_EQ(list()->getDrawingAndPath(0), picked);
    EXPECT_EQ(list()->getDrawingAndPath(1), sibling) << "the other drawing keeps its folder";
    EXPECT_EQ(list()->DrawingCount(), 2);
    EXPECT_EQ(viewer().FullFileName(), picked);
    EXPECT_TRUE(iface->DrawingLoaded());
}

TEST_F(MultiDrawings, LocatingTheSameNameElsewhereAsksHowFarTheFolderApplies)
{
    struct Case {
        int answer;
        int updateType;
        bool bothMove;
    };
    const Case cases[] = {{mrOk, 0, false}, {mrOk, 1, true}, {mrCancel, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << " " << c.updateType);
        // Each round starts from nothing. The cache is purged as well, because every round finds
        // its drawing under the same path and could otherwise be given the page of the round
        // before.
        window().QMRDrawListOS1->Empty();
        list()->Empty();
        window().PurgeCache();
        // A project saved on Windows: its folder does not exist here.
        const QString gone = QStringLiteral("C:\\Plans\\Job 7\\plan.tif");
        const QString sibling = QStringLiteral("C:\\Plans\\Job 7\\elev.tif");
        addMissing(gone, 1000, 800, 100);
        addMissing(sibling, 1000, 800, 100);
        const QString found = QDir(subdir(QStringLiteral("moved"))).filePath(QStringLiteral("plan.tif"));
        // QFile::copy refuses to overwrite, and the round before left its copy behind. In the
        // first round there is nothing to remove, which does no harm.
        QFile::remove(found);
        ASSERT_TRUE(QFile::copy(tiff(QStringLiteral("src.tif"), 1, 400, 300), found));
        bool allDrawings = true;
        window().RunOpenDialog = [&](TdlgShellOpenAdv&) {
            // The question about the folder appears only after a file was picked, so its answer is
            // prepared inside the open dialog's run. The answer installed further down, just
            // before the call, is for the missing-file dialog that comes first.
            dialogtest::onModal([&](QDialog* d) {
                auto* ud = qobject_cast<TdlgAdvUpdateDrawing*>(d);
                ASSERT_NE(ud, nullptr);
                allDrawings = ud->AllDrawings();
                ud->setUpdateType(c.updateType);
                ud->setModalResult(c.answer);
            });
            TfrmAdvOSTakeoffMulti::TOpenDialogChoice choice;
            choice.Result = mrOk;
            choice.FileName = found;
            return choice;
        };
        dialogtest::onModal([](QDialog* d) { static_cast<TdlgAdvNoFile*>(d)->btnBrowse->click(); });
        window().QMRDrawListOS1->setDrawingIndex(0);
        // Cancelling the question means that the entry is not opened at all, so the result follows
        // the answer.
        EXPECT_EQ(window().OpenDrawingEntry(gone, 1), c.answer == mrOk);
        EXPECT_TRUE(allDrawings) << "the project keeps one folder";
        if (c.answer == mrOk) {
            EXPECT_EQ(window().DwgFileUpdateType(), c.updateType);
            EXPECT_EQ(list()->getDrawingAndPath(0), found);
            EXPECT_EQ(viewer().FullFileName(), found);
        } else {
            EXPECT_EQ(list()->getDrawingAndPath(0), gone) << "cancel changes nothing";
        }
        // The sibling may move only in the round with update type 1. No elev.tif exists in the new
        // folder, so its entry changes without the file being there.
        EXPECT_EQ(list()->getDrawingAndPath(1) != sibling, c.bothMove);
    }
}

TEST_F(MultiDrawings, BlankSheetKeepsTheEntrysResolutionFactorAndScale)
{
    const QString help = subdir(QStringLiteral("help"));
    int n = 0;
    const platform::imaging::BlankSheet* sheets = platform::imaging::BlankSheets(n);
    // The two smallest sheets are enough here.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(platform::imaging::WriteBlankTiff(QDir(help).filePath(QString::fromLatin1(sheets[i].FileName)),
                                                      sheets[i].WidthInches * 200, sheets[i].HeightInches * 200,
                                                      200));
    // Only the folder of this path matters: the blank sheets are looked for next to the help file,
    // which itself is not created.
    window().setHelpFile(QDir(help).filePath(QStringLiteral("planquill.html")));
    const QString gone = dir.filePath(QStringLiteral("gone.tif"));
    addMissing(gone, 1100, 1700, 100); // 11 x 17 inches, portrait: sheet C
    window().QMRDrawListOS1->setTabletAction(taArea);
    dialogtest::onModal([](QDialog* d) { static_cast<TdlgAdvNoFile*>(d)->btnBlank->click(); });
    ASSERT_TRUE(window().OpenDrawingEntry(gone, 1));
    auto* dl = window().QMRDrawListOS1;
    EXPECT_EQ(viewer().FullFileName(), QDir(help).filePath(QStringLiteral("blank_c.tif")));
    EXPECT_EQ(viewer().SizeX(), 22 * 200);
    // The sheet was written at 200 dots per inch, but the entry's 100 has to win in the draw list
    // and in the viewer. Factor and scale belong to the missing drawing's resolution and would
    // measure wrongly with the sheet's. Only the pixel size, 22 * 200 = 4400, is the sheet's own.
    EXPECT_EQ(dl->DpiX(), 100);
    EXPECT_EQ(dl->DpiY(), 100);
    EXPECT_EQ(viewer().DpiX(), 100);
    EXPECT_DOUBLE_EQ(dl->Factor(), 48);
    EXPECT_EQ(dl->Scale(), QStringLiteral("1/4\" = 1'"));
    EXPECT_TRUE(dl->UsingBlank_or_NameChanged());
    EXPECT_EQ(dl->TabletAction(), taArea) << "the kept action is put back";
    EXPECT_EQ(list()->getDrawingAndPath(0), gone) << "the entry still names the missing file";
    EXPECT_EQ(list()->DrawingCount(), 1);
}

TEST_F(MultiDrawings, ABlankSheetThatCannotBeReadKeepsTheRunningFunction)
{
    // The help folder holds no sheets.
    window().setHelpFile(QDir(subdir(QStringLiteral("help"))).filePath(QStringLiteral("planquill.html")));
    const QString gone = dir.filePath(QStringLiteral("gone.tif"));
    addMissing(gone, 1100, 1700, 100);
    window().QMRDrawListOS1->setTabletAction(taArea);
    dialogtest::onModal([](QDialog* d) { static_cast<TdlgAdvNoFile*>(d)->btnBlank->click(); });
    // The blank sheet is chosen but there is no file to load, so the opening fails. The running
    // action must be put back on this path just as on the successful one.
    EXPECT_FALSE(window().OpenDrawingEntry(gone, 1));
    EXPECT_EQ(window().QMRDrawListOS1->TabletAction(), taArea);
    EXPECT_EQ(list()->getDrawingAndPath(0), gone);
}

TEST_F(MultiDrawings, CancellingTheMissingFileDialogOpensNothing)
{
    const QString gone = dir.filePath(QStringLiteral("gone.tif"));
    addMissing(gone, 1000, 800, 100);
    dialogtest::onModal([](QDialog* d) { d->reject(); });
    EXPECT_FALSE(window().OpenDrawingEntry(gone, 1));
    EXPECT_FALSE(viewer().DrawingLoaded());
    EXPECT_EQ(list()->getDrawingAndPath(0), gone);
}

// ---------------------------------------------------------------------------
// Rotation, deskew, reset
// ---------------------------------------------------------------------------

TEST_F(MultiDrawings, RotatingUpdatesTheEntryAndARotatedEntryOpensRotated)
{
    // Width and height differ, so a quarter turn is visible as the two changing places.
    const QString a = tiff(QStringLiteral("a.tif"), 1, 1000, 800);
    ASSERT_TRUE(openQuietly(a));
    auto* dl = window().QMRDrawListOS1;
    // Angles are in hundredths of a degree, so 9000 is a quarter turn.
    window().RotateDrawing(9000);
    EXPECT_EQ(dl->Rotation(), 9000);
    EXPECT_EQ(viewer().Rotation(), 9000);
    EXPECT_EQ(dl->SizeX(), 800);
    EXPECT_EQ(dl->SizeY(), 1000);
    EXPECT_EQ(dl->GridEnd().X, 800);
    EXPECT_EQ(dl->GridEnd().Y, 1000);

    // Read from its file again: the drawing is turned once, not twice.
    ASSERT_TRUE(openQuietly(tiff(QStringLiteral("b.tif"), 1, 300, 200)));
    // a went into the cache, already turned, when b replaced it. Without the purge it would come
    // back from there, and turning a freshly read page would not be tested. A second turn would
    // show as 1000 by 800.
    window().PurgeCache();
    ASSERT_TRUE(openQuietly(a));
    EXPECT_EQ(viewer().SizeX(), 800);
    EXPECT_EQ(viewer().SizeY(), 1000);
    EXPECT_EQ(viewer().Rotation(), 9000);
    EXPECT_EQ(dl->Rotation(), 9000);
}

TEST(DeskewAngleRule, LinesEitherWayGiveTheSameSmallTurn)
{
    struct Case {
        double x1, y1, x2, y2;
        int angle;
        bool rotate;
    };
    // A rise of 2 over 100 is atan(0.02), about 1.146 degrees, which rounds to 115 hundredths.
    // Drawing the line the other way round must not add half a turn.
    const Case cases[] = {
        {0, 0, 100, 2, 115, true},    // left to right
        {100, 2, 0, 0, 115, true},    // the same line from right to left
        {0, 0, 100, -2, -115, true},  {100, -2, 0, 0, -115, true},
        {0, 0, 100, 0.00001, 0, false}, // already horizontal
        {0, 0, 0.001, 100, 0, true},  // upright: a quarter turn at most
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a call that left the parameter untouched
        // would fail.
        bool rotate = !c.rotate;
        const int a = DeskewAngle(c.x1, c.y1, c.x2, c.y2, rotate);
        EXPECT_EQ(rotate, c.rotate);
        // An expected angle of 0 means that no exact value is compared. The nearly upright line
        // may round to a full quarter turn, and for it only the range below counts: above -9000,
        // up to and including 9000.
        if (c.rotate && std::abs(c.angle) > 0)
            EXPECT_EQ(a, c.angle) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_GT(a, -9000);
        EXPECT_LE(a, 9000);
    }
}

TEST_F(MultiDrawings, ResetReadsTheDrawingAgain)
{
    ASSERT_TRUE(openQuietly(tiff(QStringLiteral("a.tif"), 1, 1000, 800)));
    window().RotateDrawing(-9000);
    ASSERT_EQ(viewer().SizeX(), 800);
    const long long before = decoded();
    window().actRotReset->trigger();
    // The reset has to read the file again. Turning the page back in memory or taking it from the
    // cache would leave the counter unchanged.
    EXPECT_GT(decoded(), before);
    EXPECT_EQ(viewer().Rotation(), 0);
    EXPECT_EQ(viewer().SizeX(), 1000);
    EXPECT_EQ(window().QMRDrawListOS1->Rotation(), 0);
    EXPECT_EQ(window().QMRDrawListOS1->SizeX(), 1000);
}

TEST_F(MultiDrawings, DrawingMenuEnabling)
{
    auto& w = window();
    // Rotate is a submenu, and the enabled state of its entry is held by the menu's action.
    QAction* rotate = w.mnuDrawingRotate->menuAction();
    // The states are worked out when the menu is about to show, so the signal is sent again after
    // every change and before the checks.
    popup(w.mnuDrawing);
    EXPECT_FALSE(w.mnuDrawingRotateOther->isEnabled()) << "nothing loaded";
    EXPECT_FALSE(w.mnuDrawingDeskew->isEnabled());

    ASSERT_TRUE(openQuietly(tiff(QStringLiteral("a.tif"), 1, 300, 200)));
    popup(w.mnuDrawing);
    EXPECT_TRUE(rotate->isEnabled());
    EXPECT_TRUE(w.mnuDrawingRotateOther->isEnabled());
    EXPECT_TRUE(w.mnuDrawingDeskew->isEnabled());

    // A function running: the base keeps Rotate off.
    w.SetTabletAction(taArea);
    popup(w.mnuDrawing);
    EXPECT_FALSE(rotate->isEnabled());
    // The action is ended again before the next drawing is opened, so the later checks depend on
    // the kind of drawing alone.
    w.SetTabletAction(taNone);

    // A vector page: no Rotate.
    const QString pdf = dir.filePath(QStringLiteral("v.pdf"));
    ASSERT_TRUE(testsupport::WriteHalfBlackPdf(pdf, 1, 4, 3));
    ASSERT_TRUE(openQuietly(pdf));
    // Whether the page counts as a vector page is up to the viewer, so these checks are made only
    // when it says so. Rotate is then off, but Rotate Other stays on, the reverse of a CAD drawing
    // below.
    if (viewer().IsVector()) {
        popup(w.mnuDrawing);
        EXPECT_FALSE(rotate->isEnabled());
        EXPECT_TRUE(w.mnuDrawingRotateOther->isEnabled());
    }

    // A CAD drawing: Rotate Other and Deskew need LEADViewer.
    const QString dxf = dir.filePath(QStringLiteral("plan.dxf"));
    {
        QFile f(dxf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cadfixture::planDxf());
    }
    ASSERT_TRUE(openQuietly(dxf));
    popup(w.mnuDrawing);
    EXPECT_TRUE(rotate->isEnabled());
    EXPECT_FALSE(w.mnuDrawingRotateOther->isEnabled());
    EXPECT_FALSE(w.mnuDrawingDeskew->isEnabled());
}

TEST_F(MultiDrawings, RotateOtherTakesTheDialogsAngle)
{
    ASSERT_TRUE(openQuietly(tiff(QStringLiteral("a.tif"), 1, 300, 200)));
    int helpContext = 0;
    dialogtest::onModal([&](QDialog* d) {
        auto* r = qobject_cast<TdlgAdvRotate*>(d);
        ASSERT_NE(r, nullptr);
        helpContext = r->HelpContext();
        // The dialog takes degrees: "90.00" has to reach the entry as 9000 hundredths, and the 300
        // by 200 drawing becomes 200 wide.
        r->numRotate->setText(QStringLiteral("90.00"));
        r->setModalResult(mrOk);
    });
    window().mnuDrawingRotateOther->trigger();
    EXPECT_EQ(helpContext, 5660);
    EXPECT_EQ(window().QMRDrawListOS1->Rotation(), 9000);
    EXPECT_EQ(viewer().SizeX(), 200);

    dialogtest::onModal([](QDialog* d) { d->reject(); });
    window().mnuDrawingRotateOther->trigger();
    EXPECT_EQ(window().QMRDrawListOS1->Rotation(), 9000) << "cancel turns nothing";
}

TEST_F(MultiDrawings, DeskewPromptsForTwoPointsAndTurnsTheDrawing)
{
    const QString a = tiff(QStringLiteral("a.tif"), 1, 1000, 800);
    // The two answers are used up in order. The first trigger of Deskew gets Cancel and starts
    // nothing; the second one, inside the modal run, gets OK.
    messages.presenter().Answer(QStringLiteral("Align Drawing"), mrCancel);
    messages.presenter().Answer(QStringLiteral("Align Drawing"), mrOk);
    ASSERT_TRUE(openQuietly(a));
    window().actDeskew->trigger();
    EXPECT_EQ(window().TabletAction(), taNone) << "cancelled";
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Message,
              QStringLiteral("Digitize two points on a horizontal line. A large distance between the points results "
                             "in the best alignment."));
    EXPECT_EQ(messages.log()[0].DialogType, mtConfirmation);

    int rotation = 0;
    QString prompt;
    TTabletAction during = taNone;
    // Only registered here. The steps run later, inside the modal run that StartFunction begins
    // below, because the two points can be clicked only while the window is running.
    duringModal([&] {
        zoomOneToOne();
        // Works out the enabling first, as opening the menu by hand would do before its entry is
        // clicked.
        popup(window().mnuDrawing);
        window().mnuDrawingDeskew->trigger();
        during = window().TabletAction();
        prompt = window().QMRDrawListOS1->SRC();
        click(100, 100);
        click(500, 120);
        // The turn need not be finished when the second click returns, so events are processed
        // until the entry's rotation is no longer 0.
        testsupport::pumpUntil([this] { return window().QMRDrawListOS1->Rotation() != 0; });
        rotation = window().QMRDrawListOS1->Rotation();
        // The run may have ended by itself after the turn. It is cancelled only if it is still
        // going, so that StartFunction returns in either case.
        if (window().Running())
            window().actCancel->trigger();
    });
    // Blocks until the steps above have ended the run, after which the values they noted can be
    // checked.
    window().StartFunction(QStringLiteral("(Open Drawing)"), taNone);
    EXPECT_EQ(during, taDeskew);
    EXPECT_EQ(prompt, QStringLiteral("**"));
    EXPECT_NE(rotation, 0);
    EXPECT_LT(std::abs(rotation), 9000);
    // The line falls 20 pixels over 400, which is about 2.86 degrees or 286 hundredths. The
    // tolerance of 0.2 degrees leaves room for clicks rounded to whole pixels, and the direction
    // of the turn is left open.
    EXPECT_NEAR(std::abs(rotation), 286, 20) << "atan(20 / 400)";
}
