// Browsing and adding drawings in the multi-drawing window: the open
// dialog's results, another file for the current drawing, and the runs over
// every file of a kind in a folder or every page of a document, with and
// without showing each drawing for acceptance.
#include "multi_support.h"

#include "common/dialog_test_support.h"
#include "common/pdf_fixtures.h"
#include "drawing_management/update_drawing.h"
#include "foundation/busy_dialogs.h"
#include "platform/imaging/raster_file.h"

#include <QDir>
#include <QFile>

namespace {

using Choice = TfrmAdvOSTakeoffMulti::TOpenDialogChoice;

// Fixture of the browse tests. A test scripts the open dialog through answer() or its own
// RunOpenDialog, calls the window's browse, replace or run method, and compares the drawing list
// as the flat strings that entries() builds. The seen fields hold what the latest scripted run was
// given and are overwritten by the next one, so they have to be checked before browsing again.
struct MultiBrowse : MultiFixture {
    TQMRDrawingListOS* list() { return window().QMRDrawListOS1->DrawingListOS(); }
    QString subdir(const QString& name)
    {
        // mkpath also succeeds for a folder that is already there, so a test can ask for the same
        // name more than once, as the replace test does with "old" and "new".
        QDir(dir.path()).mkpath(name);
        return dir.filePath(name);
    }
    // The open dialog's run answered with `c`; what the dialog was set to is kept.
    void answer(const Choice& c)
    {
        // The function keeps its own copy of the choice, so a temporary may be passed in. It stays
        // installed until another one replaces it, and one answer therefore serves every browse
        // that follows.
        window().RunOpenDialog = [this, c](TdlgShellOpenAdv& d) {
            seenTitle = d.windowTitle();
            seenInitial = d.InitialPath();
            seenSingle = d.SingleFileMode();
            ++runs;
            return c;
        };
    }
    static Choice chose(const QString& file, int page = 1)
    {
        // Only the result, file and page are filled in. A test that wants a run over files or
        // pages sets LoadAllFiles, or LoadAllPages with PageCount, on the returned value.
        Choice c;
        c.Result = mrOk;
        c.FileName = file;
        c.Page = page;
        return c;
    }
    QStringList entries()
    {
        QStringList out;
        // Joining path and page keeps the pages of one document apart, such as a.tif#1 and
        // a.tif#2. Comparing the whole list then checks order, duplicates and missing entries in
        // one step.
        for (int i = 0; i < list()->DrawingCount(); ++i)
            out << list()->getDrawingAndPath(i) + u'#' + QString::number(list()->getPage(i));
        return out;
    }
    QString seenTitle, seenInitial;
    bool seenSingle = false;
    int runs = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// BrowseDrawingFile and DoReplaceDrawing
// ---------------------------------------------------------------------------

TEST_F(MultiBrowse, ResultsOfTheOpenDialogAndTheFoldersItRemembers)
{
    auto& w = window();
    const QString plans = subdir(QStringLiteral("plans"));
    const QString a = QDir(plans).filePath(QStringLiteral("a.tif"));
    // The source image stays outside the plans folder, so a.tif is the only file in there. That is
    // why the run over all files further down yields a single entry. The folder must exist before
    // the copy, as QFile::copy does not create it.
    ASSERT_TRUE(QFile::copy(tiff(QStringLiteral("src.tif"), 3, 200, 100), a));
    w.setDefaultDrawingFilePath(QStringLiteral("/default/"));

    // 0: cancelled. The initial folder: the default one with nothing else known.
    answer(Choice{});
    QString file;
    // Starts at a value that the checks can recognise, so a cancelled browse that wrote to the
    // page would be noticed.
    int page = 7;
    EXPECT_EQ(w.BrowseDrawingFile(file, page, true, false), 0);
    EXPECT_EQ(seenInitial, QStringLiteral("/default/"));
    EXPECT_TRUE(seenSingle);
    EXPECT_TRUE(file.isEmpty());
    EXPECT_EQ(page, 7);

    // 1: one drawing; the folders are remembered.
    Choice one = chose(a, 2);
    // Written out instead of using answer() because this run also changes the dialog's custom
    // button path. The browse is expected to read that path back after the run and keep it as the
    // new default folder.
    window().RunOpenDialog = [&](TdlgShellOpenAdv& d) {
        seenInitial = d.InitialPath();
        d.setCustomButtonPath(QStringLiteral("/custom/"));
        return one;
    };
    EXPECT_EQ(w.BrowseDrawingFile(file, page, false, false), 1);
    EXPECT_EQ(file, a);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(w.DrawingFilePath(), plans);
    EXPECT_EQ(w.DefaultDrawingFilePath(), QStringLiteral("/custom/"));
    EXPECT_EQ(open->windowTitle(), QStringLiteral("Open Drawing File"));

    // The next browse without a name starts in the last drawing folder; with
    // a name, in that file's folder.
    answer(Choice{});
    QString none;
    w.BrowseDrawingFile(none, page, true, false);
    EXPECT_EQ(seenInitial, plans);
    // Neither the folder x nor the file exists. The initial folder comes from the text of the name
    // alone, and it wins over the remembered plans folder.
    QString elsewhere = dir.filePath(QStringLiteral("x/y.tif"));
    w.BrowseDrawingFile(elsewhere, page, true, false);
    EXPECT_EQ(seenInitial, dir.filePath(QStringLiteral("x")));

    // 2: every file of its kind; 3: every page (entries only without preview).
    Choice files = chose(a);
    files.LoadAllFiles = true;
    answer(files);
    EXPECT_EQ(w.BrowseDrawingFile(file, page, false, false), 2);
    EXPECT_EQ(entries(), QStringList{a + QStringLiteral("#1")});
    Choice pages = chose(a);
    pages.LoadAllPages = true;
    pages.PageCount = 3;
    answer(pages);
    EXPECT_EQ(w.BrowseDrawingFile(file, page, false, false), 3);
    // Page 1 is in the list already from the run over files, so the page run may add only pages 2
    // and 3. A duplicate would show up as a fourth string.
    EXPECT_EQ(entries(), (QStringList{a + "#1", a + "#2", a + "#3"}));
}

TEST_F(MultiBrowse, AnErrorInTheOpenDialogIsReported)
{
    // The caption is changed before the throw, so the last check of this test shows that it is put
    // back on the failing path too, not only after a normal return.
    window().RunOpenDialog = [](TdlgShellOpenAdv& d) -> Choice {
        d.setWindowTitle(QStringLiteral("Locate Drawing: x"));
        throw Exception(QStringLiteral("broken"));
    };
    QString file = QStringLiteral("/plans/a.tif");
    int page = 1;
    // The exception must not leave the call: the result is 0, the same as for a cancelled dialog.
    // The file name is passed in filled because the message quotes it.
    EXPECT_EQ(window().BrowseDrawingFile(file, page, true, false), 0);
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Caption, QStringLiteral("Load Drawing"));
    EXPECT_EQ(messages.log()[0].Message,
              QStringLiteral("A file open error occurred in the BrowseDrawingFile method of Planquill XL:\n\nFile: "
                             "/plans/a.tif"));
    EXPECT_EQ(messages.log()[0].DialogType, mtError);
    EXPECT_EQ(open->windowTitle(), QStringLiteral("Open Drawing File"));
}

TEST_F(MultiBrowse, ReplacingTheCurrentDrawingsFile)
{
    auto& w = window();
    const QString old = QDir(subdir(QStringLiteral("old"))).filePath(QStringLiteral("plan.tif"));
    const QString sibling = QDir(subdir(QStringLiteral("old"))).filePath(QStringLiteral("elev.tif"));
    // The sibling goes in first, so entry 1 is the drawing being replaced and entry 0 shows
    // whether another drawing of the same folder was moved along with it.
    list()->AddDrawing(sibling, 1, 4, 4);
    list()->AddDrawing(old, 1, 4, 4);
    const QString moved = QDir(subdir(QStringLiteral("new"))).filePath(QStringLiteral("plan.tif"));
    const QString renamed = QDir(subdir(QStringLiteral("new"))).filePath(QStringLiteral("Plan.tif"));
    // Reads the name from the list at the time of the call, so the draw list follows entry 1 after
    // its path has been changed.
    auto select = [&] { w.QMRDrawListOS1->setFileInfo(list()->getDrawingAndPath(1), list()->getPage(1), true); };

    // Cancelled: nothing chosen.
    select();
    answer(Choice{});
    EXPECT_FALSE(w.DoReplaceDrawing());
    EXPECT_EQ(seenInitial, dir.filePath(QStringLiteral("old")));

    // Another name (names differing in case are other names here): that entry
    // only, without a question.
    answer(chose(renamed));
    EXPECT_TRUE(w.DoReplaceDrawing());
    EXPECT_EQ(w.DwgFileUpdateType(), 0);
    EXPECT_EQ(entries(), (QStringList{sibling + "#1", renamed + "#1"}));

    // The same name elsewhere: the location question; Cancel changes nothing
    // but still counts as chosen.
    list()->UpdateDrawingPaths(old, 1, 0);
    select();
    answer(chose(moved));
    dialogtest::onModal([](QDialog* d) { d->reject(); });
    EXPECT_TRUE(w.DoReplaceDrawing());
    EXPECT_EQ(entries(), (QStringList{sibling + "#1", old + "#1"}));
    // DoReplaceDrawing returns true for Cancel and for OK alike once a file was chosen. This flag
    // is what differs: false here, true after the OK below.
    EXPECT_FALSE(w.QMRDrawListOS1->UsingBlank_or_NameChanged());

    // OK with "every drawing of the folder".
    dialogtest::onModal([](QDialog* d) {
        auto* u = qobject_cast<TdlgAdvUpdateDrawing*>(d);
        ASSERT_NE(u, nullptr);
        u->setUpdateType(1);
        u->setModalResult(mrOk);
    });
    // The open dialog still answers with the moved file from the step before; only the answer to
    // the location question is new.
    EXPECT_TRUE(w.DoReplaceDrawing());
    EXPECT_EQ(w.DwgFileUpdateType(), 1);
    // No elev.tif exists in the new folder. The sibling's entry gets the new folder with its own
    // file name kept, so old/elev.tif becomes new/elev.tif without a look at the disk.
    const QString movedSibling = QDir(dir.filePath(QStringLiteral("new"))).filePath(QStringLiteral("elev.tif"));
    EXPECT_EQ(entries(), (QStringList{movedSibling + "#1", moved + "#1"}));
    EXPECT_TRUE(w.QMRDrawListOS1->UsingBlank_or_NameChanged());
}

// ---------------------------------------------------------------------------
// Runs without acceptance: entries only
// ---------------------------------------------------------------------------

TEST_F(MultiBrowse, FileRunWithoutPreviewAddsEntriesOnly)
{
    const QString folder = subdir(QStringLiteral("set"));
    const QString src = tiff(QStringLiteral("src.tif"), 1, 200, 100);
    // Three spellings of the extension must match ".tif", while .txt and .tiff must not: the
    // extension is compared as a whole, not by its beginning. The files are made out of
    // alphabetical order so that the order of the entries means something.
    for (const char* name : {"c.Tif", "a.TIF", "b.tif", "notes.txt", "d.tiff"})
        ASSERT_TRUE(QFile::copy(src, QDir(folder).filePath(QString::fromLatin1(name))));
    QDir(folder).mkdir(QStringLiteral("e.tif")); // a folder is never taken
    const QString f = QDir(folder).filePath(QStringLiteral("f.tif"));
    ASSERT_TRUE(QFile::link(QDir(folder).filePath(QStringLiteral("b.tif")), f)); // a link is its target
    // b.tif is already in the project: skipped, not duplicated.
    list()->AddDrawing(QDir(folder).filePath(QStringLiteral("b.tif")), 1, 4, 4);
    list()->setViewerType(tv_Raster);

    // The counter keeps running across loads, so it is compared with a value taken just before the
    // run and not with zero.
    const long long before = platform::imaging::PagesDecoded();
    window().RestoreSettings();
    // Preview is switched on, yet the third argument of OpenFiles being true still has to give
    // entries only. The later calls reach the same result with preview off and that argument
    // false.
    window().setMultiPreview(true);
    window().OpenFiles(folder, QStringLiteral(".tif"), true); // from the drawing manager
    EXPECT_EQ(platform::imaging::PagesDecoded(), before) << "nothing is loaded";
    const auto path = [&](const char* n) { return QDir(folder).filePath(QString::fromLatin1(n)) + "#1"; };
    // The entry that was there first keeps its place, and the new ones follow in name order: a, c,
    // f. The link is listed under its own name, not under that of b.tif.
    EXPECT_EQ(entries(), (QStringList{path("b.tif"), path("a.TIF"), path("c.Tif"), path("f.tif")}));
    // Entry 0 was added by the test itself, so the loop starts at 1. setDrawingNo selects the
    // entry that the getters read. Zoom -1 together with FirstOpen marks a drawing that has not
    // been shown yet.
    for (int i = 1; i < list()->DrawingCount(); ++i) {
        list()->setDrawingNo(i);
        EXPECT_EQ(list()->Zoom(), -1) << i;
        EXPECT_TRUE(list()->FirstOpen()) << i;
        EXPECT_EQ(list()->ViewerType(), tv_Raster) << i;
    }
    EXPECT_FALSE(viewer().DrawingLoaded());

    // Again: everything is present already.
    window().setMultiPreview(false);
    // The extension is given in capitals this time, which must make no difference: the same four
    // files are found and none is added twice.
    window().OpenFiles(folder, QStringLiteral(".TIF"), false);
    EXPECT_EQ(list()->DrawingCount(), 4);
    // No file of that kind: nothing.
    window().OpenFiles(folder, QStringLiteral(".dwg"), false);
    EXPECT_EQ(list()->DrawingCount(), 4);
}

TEST_F(MultiBrowse, PageRunWithoutPreviewLeavesAPdfsViewerTypeToItsFirstLoad)
{
    // A raster on screen: the PDF's pages must not be typed from it.
    window().RestoreSettings();
    window().setSuppressAcceptDrawing(true);
    ASSERT_TRUE(iface->Digitize_OpenDrawingFile(tiff(QStringLiteral("shown.tif"), 1, 200, 100), 1, false));
    const QString pdf = dir.filePath(QStringLiteral("two.pdf"));
    ASSERT_TRUE(testsupport::WriteHalfBlackPdf(pdf, 3, 4, 3));
    list()->AddDrawing(pdf, 2, 4, 4); // page 2 is in the project already
    window().OpenPages(pdf, 3, false);

    EXPECT_EQ(entries(), (QStringList{dir.filePath("shown.tif") + "#1", pdf + "#2", pdf + "#1", pdf + "#3"}));
    // Entries 2 and 3 are pages 1 and 3, the ones this run added. Their resolution and type have
    // to stay open until the page is loaded, although the entry and screen before them belong to a
    // raster.
    for (int i : {2, 3}) {
        list()->setDrawingNo(i);
        EXPECT_EQ(list()->DpiX(), -1);
        EXPECT_EQ(list()->DpiY(), -1);
        EXPECT_EQ(list()->Zoom(), -1);
        EXPECT_TRUE(list()->FirstOpen());
        EXPECT_EQ(list()->ViewerType(), tv_Default);
    }
    EXPECT_EQ(viewer().ViewerType(), tv_Raster) << "the shown drawing keeps its type";
}

// ---------------------------------------------------------------------------
// Runs with acceptance
// ---------------------------------------------------------------------------

namespace {

// Answers each acceptance run of a multi-load: `accept[i]` for the i-th;
// records the busy dialog's status and progress at that moment; `onRun`
// runs first (e.g. pressing the busy dialog's Cancel).
struct Acceptor {
    TfrmAdvOSTakeoffMulti& w;
    // A showing beyond the end of this list is answered with Cancel, so a list that is too short
    // makes a check fail instead of leaving the run waiting.
    std::vector<bool> accept;
    std::function<void(int)> onRun;
    QTimer timer;
    QStringList status;
    std::vector<int> progress;
    QStringList shown;
    int n = 0;
    // Keeps a showing from being answered twice. onRun or a triggered action may process events,
    // and the timer could then fire again while the first answer is still under way.
    bool inRun = false;
    Acceptor(TfrmAdvOSTakeoffMulti& window, std::vector<bool> answers) : w(window), accept(std::move(answers))
    {
        // Polling is needed because OpenFiles and OpenPages do not return until the showings are
        // answered, while timeouts are still delivered in the event loop of each showing. The
        // handler refers to this object, so it has to live until the run has returned.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (!w.Running() || inRun)
                return;
            inRun = true;
            status << w.BusyDialog1->StatusMessage();
            progress.push_back(w.BusyDialog1->Progress());
            shown << QFileInfo(w.LEADViewer->FullFileName()).fileName() + u'#' +
                         QString::number(w.LEADViewer->PageNo());
            if (onRun)
                onRun(n);
            // The range is tested before the element is read. onRun was given this same number, so
            // index i in a test's handler and accept[i] mean the same showing.
            const bool ok = n < static_cast<int>(accept.size()) && accept[static_cast<size_t>(n)];
            ++n;
            (ok ? w.actClose : w.actCancel)->trigger();
            inRun = false;
        });
        timer.start(2);
    }
};

} // namespace

TEST_F(MultiBrowse, FileRunWithPreviewShowsEachForAcceptance)
{
    auto& w = window();
    const QString folder = subdir(QStringLiteral("set"));
    // The widths 200, 201 and 202 tell the three drawings apart, which lets a later check prove
    // which of them an entry describes.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(QFile::copy(tiff(QStringLiteral("s%1.tif").arg(i), 1, 200 + i, 100),
                                QDir(folder).filePath(QStringLiteral("p%1.tif").arg(i))));
    w.RestoreSettings();
    w.setMultiPreview(true);
    w.setShowClosePrompt(false);
    w.BusyDialog1->setTimerInterval(1);
    QString caption;
    Acceptor acceptor(w, {true, false, true});
    // The busy dialog's caption is taken while the run is going on, as it belongs to the run and
    // not to the state left behind.
    acceptor.onRun = [&](int) { caption = w.BusyDialog1->BusyDialog()->windowTitle(); };
    w.OpenFiles(folder, QStringLiteral(".tif"), false);
    EXPECT_EQ(caption, QStringLiteral("Loading Multiple .tifFiles."));
    EXPECT_EQ(acceptor.shown, (QStringList{"p0.tif#1", "p1.tif#1", "p2.tif#1"}));
    EXPECT_EQ(acceptor.status, (QStringList{"Loading p0.tif.\nFile 1 of 3.", "Loading p1.tif.\nFile 2 of 3.",
                                            "Loading p2.tif.\nFile 3 of 3."}));
    // Progress moves by two for each file, so the drawing with index i is shown at 2 * i: 0, 2 and
    // 4 for three files.
    EXPECT_EQ(acceptor.progress, (std::vector<int>{0, 2, 4}));
    const auto path = [&](int i) { return QDir(folder).filePath(QStringLiteral("p%1.tif").arg(i)) + "#1"; };
    EXPECT_EQ(entries(), (QStringList{path(0), path(2)})) << "the rejected drawing gets no entry";
    // With p1 refused, entry 1 is p2, hence the width of 202. Refusing one drawing does not end
    // the run. Since it was shown, p2 has a real resolution and type and is no longer a first
    // open.
    list()->setDrawingNo(1);
    EXPECT_EQ(list()->SizeX(), 202);
    EXPECT_EQ(list()->DpiX(), 100);
    EXPECT_EQ(list()->ViewerType(), tv_Raster);
    EXPECT_FALSE(list()->FirstOpen());
    EXPECT_EQ(list()->Zoom(), -1);
    EXPECT_FALSE(w.MultiOpen());
}

TEST_F(MultiBrowse, CancellingAPageRunKeepsWhatWasAcceptedAndTheTabletAction)
{
    auto& w = window();
    const QString file = tiff(QStringLiteral("book.tif"), 4, 300, 200);
    w.RestoreSettings();
    w.setMultiPreview(true);
    w.setShowClosePrompt(false);
    w.BusyDialog1->setTimerInterval(1);
    // A drawing of the project is current with a function's action.
    const QString other = tiff(QStringLiteral("other.tif"), 1, 100, 100);
    list()->AddDrawing(other, 1, 4, 4);
    w.QMRDrawListOS1->setFileInfo(other, 1, true);
    w.QMRDrawListOS1->setTabletAction(taArea);
    // Stops the test here if the action was not taken in the first place; the same comparison
    // after the run would otherwise say nothing about the action being kept.
    ASSERT_EQ(w.QMRDrawListOS1->TabletAction(), taArea);
    QString caption;
    Acceptor acceptor(w, {true, true, true, true});
    acceptor.onRun = [&](int i) {
        caption = w.BusyDialog1->BusyDialog()->windowTitle();
        // The index counts from zero, so 1 is page 2. The busy dialog's Cancel is pressed before
        // the Acceptor accepts that same page, so page 2 still gets its entry, and pages 3 and 4
        // are not shown even though answers for them are ready.
        if (i == 1)
            w.BusyDialog1->BusyDialog()->btnCancelClick(); // during page 2's showing
    };
    w.OpenPages(file, 4, false);
    EXPECT_EQ(caption, QStringLiteral("Loading Multiple Pages from book.tif"));
    EXPECT_EQ(acceptor.status, (QStringList{"Loading page 1 of 4.", "Loading page 2 of 4."}));
    EXPECT_EQ(entries(), (QStringList{other + "#1", file + "#1", file + "#2"})) << "pages accepted before the Cancel stay";
    EXPECT_EQ(w.QMRDrawListOS1->TabletAction(), taArea);
    EXPECT_FALSE(w.MultiOpen());
    EXPECT_EQ(w.BusyDialog1->LastModalResult(), mrOk);
}
