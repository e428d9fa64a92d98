// The drawing-open dialog's browsing, selection, buttons and settings, on
// folders the tests make under a temporary root.
#include "drawing_management/shell_open.h"

#include "common/dialog_test_support.h"
#include "common/pdf_fixtures.h"
#include "common/raster_fixtures.h"
#include "platform/cad/cad_drawing.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/cursors.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One message box the dialog asked for, kept by the fixture's handler so a test can check the
// exact wording, the icon type and the button set afterwards.
struct Message {
    QString Caption, Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
};

// Sets or clears one environment variable for a scope and puts the former state back at the end.
// Scopes may nest: each remembers what it found, so leaving them in reverse order brings back the
// first value.
class ScopedEnv {
public:
    // A null value removes the variable, while an empty but non-null one sets it to an empty
    // string. The name is kept as a bare pointer, so it must outlive the object; string literals
    // do.
    ScopedEnv(const char* name, const QString& value) : fName(name)
    {
        // The old value is read before anything changes. A variable that was unset leaves fOld
        // empty, which the destructor needs to tell "unset" from "set to nothing".
        if (qEnvironmentVariableIsSet(name))
            fOld = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv()
    {
        if (fOld)
            qputenv(fName, *fOld);
        else
            qunsetenv(fName);
    }

private:
    const char* fName;
    std::optional<QByteArray> fOld;
};

// Opens a one-layout model for ".dwg" files (no DWG reader here) and reads
// every other file for real.
class BrowseDialog : public TdlgShellOpenAdv {
protected:
    // Gives the tests a CAD preview that does not depend on the file's bytes: plan.dwg holds a
    // single "x" and still loads. The suffix test is case-sensitive, so a name ending in ".DWG"
    // goes to the real loader.
    bool LoadCADGraphic(const QString& file, bool draw) override
    {
        if (!file.endsWith(".dwg"))
            return TdlgShellOpenAdv::LoadCADGraphic(file, draw);
        auto d = std::make_shared<cad::Drawing>();
        d->addLayer(cad::Layer{QStringLiteral("0")});
        cad::Block b;
        b.name = "*Model_Space";
        b.layout = 0;
        cad::Entity line;
        line.kind = cad::EntityKind::Line;
        line.points = {cad::Point{0, 0, 0}, cad::Point{10, 10, 0}};
        b.entities.push_back(line);
        // The block must be complete before this line, because it is moved into the drawing. The
        // index returned ties the layout below to it.
        const int block = d->addBlock(std::move(b));
        // With a single layout the dialog sees a drawing of one page, which is why the test on
        // plan.dwg expects btnPages to stay disabled.
        d->layouts.push_back(cad::Layout{QStringLiteral("Model"), block, 0, true});
        CADPaintBox()->setGraphic(d);
        return true;
    }
};

// Builds a folder tree with one file for each case of interest, points the dialog's place folders
// into it, and records what the dialog asks. Tests drive the dialog through show and click, then
// compare its state with messages and tested.
class ShellBrowse : public ::testing::Test {
protected:
    // Also called from inside two tests to get a fresh dialog for each table row. A repeated call
    // rewrites the same files under the same root, but it does not clear messages or tested, nor
    // reset answer and alreadyOpen.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        docs = mkdir("docs");
        desktop = mkdir("desktop");
        files = mkdir("files");
        sub = mkdir("files/sub");
        // Page i is 10 * i pixels wide, so the three pages of a.tif are 10, 20 and 30 wide and a
        // bitmap's width tells which page was loaded.
        tiff("files/a.tif", 3);
        tiff("files/b.tif", 1);
        tiff("files/x=y.tif", 1);
        // Windows does not allow a line break in a file name, so this fixture needs a file system
        // that does.
        tiff("files/line\nbreak.tif", 1);
        write("files/c.url", "x");
        write("files/d.exe", "x");
        write("files/notes.txt", "x");
        write("files/README", "x");
        write("files/link.lnk", "x");
        write("files/plan.dwg", "x");
        // The extension says TIFF and the content does not, so the file passes the checks on its
        // name and then fails in the loader.
        write("files/broken.tif", "not a tiff");
        ASSERT_TRUE(testsupport::WriteHalfBlackPdf(root.filePath("files/p.pdf"), 2, 2, 1));
        // The variables are set before the dialog is made, so it can find the test folders from
        // its first moment. On a repeated SetUp, emplace first destroys the old ScopedEnv, which
        // restores the original value before the new one records it.
        docsEnv.emplace("PLANQUILL_DOCUMENTS", docs);
        desktopEnv.emplace("PLANQUILL_DESKTOP", desktop);
        dlg = std::make_unique<BrowseDialog>();
        // Answers the dialog's questions without a real message box, which would block the test.
        // The result handed back is whatever answer holds at that moment.
        dlg->OnMessageEvent = [this](const QString& c, const QString& t, TMsgDlgType type, TMsgDlgButtons b, int,
                                     TMsgDlgBtn, int& result, TObject*) {
            messages.push_back({c, t, type, b});
            result = answer;
        };
        // Called by the dialog when it loads a page, so the length of tested counts the previews
        // that got that far. The hook in duringTest runs in the middle of the load, before the
        // reply is given.
        dlg->OnTestAlreadyOpened = [this](TObject* sender, const QString& f, int page, bool& already) {
            EXPECT_EQ(sender, dlg.get());
            tested.emplace_back(f, page);
            if (duringTest)
                duringTest();
            already = alreadyOpen;
        };
    }
    // The dialog goes first, while the environment and the folders it uses are still there. The
    // PDF engine switch and the screen cursor are process-wide, so they are reset here to keep one
    // test from affecting the next.
    void TearDown() override
    {
        dlg.reset();
        TQMRLEADImage::setUsePDFEngine(false);
        platform::setScreenCursor(platform::crDefault);
    }

    // The path is cleaned because the tests compare it as plain text with the folders the dialog
    // reports. Missing parents are created too, and an existing folder is no error.
    QString mkdir(const QString& name)
    {
        EXPECT_TRUE(QDir(root.path()).mkpath(name));
        return QDir::cleanPath(root.filePath(name));
    }
    // A failed ASSERT in a helper like this one leaves the helper and not its caller; the test is
    // marked as failed but its next lines still run.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(root.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Makes pages of equal height and growing width: page 1 is 10 by 20, page 2 is 20 by 20, and
    // so on.
    void tiff(const QString& name, int pages)
    {
        std::vector<testsupport::TiffPage> list;
        for (int i = 1; i <= pages; ++i) {
            testsupport::TiffPage p;
            p.width = 10 * i;
            p.height = 20;
            list.push_back(p);
        }
        ASSERT_TRUE(testsupport::WriteTiff(root.filePath(name), list));
    }
    QString file(const QString& name) const { return files + "/" + name; }

    // Shows a folder and waits until the model has read it.
    void show(const QString& folder, bool recent = false)
    {
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
            ADD_FAILURE() << "the folder " << folder.toStdString() << " was not read";
            loop.quit();
        });
        // Connected before ShowFolder so that the signal cannot be missed. The loop is the context
        // object, so the connection ends with it; otherwise a later signal would call a lambda
        // whose references to loop and folder are dead.
        QObject::connect(dlg->JamShellList1->Model(), &QFileSystemModel::directoryLoaded, &loop,
                         [&](const QString& path) {
                             // The model may report other folders as well, such as a parent, and
                             // those must not end the wait.
                             if (QDir::cleanPath(path) == QDir::cleanPath(folder))
                                 loop.quit();
                         });
        dlg->ShowFolder(folder, recent);
        guard.start(20000); // a safety net against hanging, never a wait
        loop.exec();
    }
    // The user clicks an item of the list.
    void click(const QString& name)
    {
        ASSERT_TRUE(dlg->JamShellList1->SelectPath(file(name))) << name.toStdString();
        dlg->JamShellList1->OnItemReleased();
        QCoreApplication::processEvents();
    }
    bool enabled(QWidget* w) const { return w->isEnabled(); }

    // Declared first, so it is in place before the dialog exists and is destroyed after it. The
    // tests fire the dialog's timers by hand through it instead of waiting.
    platform::ScopedManualTimers timers;
    QTemporaryDir root;
    QString docs, desktop, files, sub;
    // Optional because the values are folders that SetUp has yet to make.
    std::optional<ScopedEnv> docsEnv, desktopEnv;
    std::unique_ptr<BrowseDialog> dlg;
    std::vector<Message> messages;
    // The button the message handler reports as pressed; a test changes it before the call that
    // asks.
    int answer = mrOk;
    // File and page of each already-opened question, in order. Pages count from 1.
    std::vector<std::pair<QString, int>> tested;
    bool alreadyOpen = false;
    // Runs inside the already-opened question if set, which lets a test act while a load is under
    // way.
    std::function<void()> duringTest;
};

} // namespace

// Checks the three name tests together, since they are not opposites: a.txt is none of them, while
// a.lnk is both skipped and a shortcut. These are static and look at the name alone, so no files
// are needed.
TEST(ShellOpenKinds, KindsFollowTheUpperCasedExtension)
{
    struct Case {
        const char* name;
        bool openable, skipped, shortcut;
    };
    const Case cases[] = {
        {"plan.tif", true, false, false},   {"PLAN.TIFF", true, false, false}, {"photo.jpe", true, false, false},
        {"a.pdf", true, false, false},      {"a.dwg", true, false, false},     {"a.dxf", true, false, false},
        {"a.hpg", true, false, false},      {"a.txt", false, false, false},    {"a.lnk", false, true, true},
        {"a.LNK", false, true, true},       {"a.url", false, true, false},     {"a.exe", false, true, false},
        {"a.dll", false, true, false},      {"README", false, false, false},   {"plan.", false, false, false},
        {"/x.pdf/README", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TdlgShellOpenAdv::IsOpenable(c.name), c.openable);
        EXPECT_EQ(TdlgShellOpenAdv::IsSkipped(c.name), c.skipped);
        EXPECT_EQ(TdlgShellOpenAdv::IsShortcut(c.name), c.shortcut);
    }
}

// The filter string is pairs of label and pattern split by "|". The closing "|" adds no fourth
// item, and the patterns are put in brackets after the labels, so Filter() does not return the
// text that was set.
TEST_F(ShellBrowse, FilterMakesTypeItemsAndTheListFilter)
{
    dlg->setFilter("Tagged Image File (TIFF) |*.tif;*.tiff|Drawings |*.pdf;*.dxf|All Files |*|");
    ASSERT_EQ(dlg->TypeCb->count(), 3);
    EXPECT_EQ(dlg->TypeCb->itemText(0), "Tagged Image File (TIFF) (*.tif;*.tiff)");
    EXPECT_EQ(dlg->Filter(),
              "Tagged Image File (TIFF) (*.tif;*.tiff)|Drawings (*.pdf;*.dxf)|All Files (*)");
    EXPECT_EQ(dlg->FilterIndex(), 0);
    // The list's filter gets "*.lnk" added to the chosen type's patterns, so shortcuts stay
    // visible under each type.
    EXPECT_EQ(dlg->JamShellList1->Filter(), "*.tif;*.tiff;*.lnk");
    struct Step {
        int set, index;
        const char* filter;
    };
    // The steps build on each other. After index 1 is set, 3 lies past the last item and -1 before
    // the first, so both leave index 1 and its patterns in place; 2 and 0 are valid and take
    // effect.
    const Step steps[] = {{1, 1, "*.pdf;*.dxf;*.lnk"}, {3, 1, "*.pdf;*.dxf;*.lnk"}, {-1, 1, "*.pdf;*.dxf;*.lnk"},
                          {2, 2, "*;*.lnk"},           {0, 0, "*.tif;*.tiff;*.lnk"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.set);
        dlg->setFilterIndex(s.set);
        EXPECT_EQ(dlg->FilterIndex(), s.index);
        EXPECT_EQ(dlg->JamShellList1->Filter(), s.filter);
    }
}

// Reads the rows straight from the model after filtering. Filtering goes by name and not by
// content, so broken.tif is listed, while p.pdf, plan.dwg and README are not.
TEST_F(ShellBrowse, TheTypeFilterHidesOtherFilesButNotFoldersOrShortcuts)
{
    dlg->setFilter("Drawings |*.tif|");
    show(files);
    QFileSystemModel* m = dlg->JamShellList1->Model();
    const QModelIndex parent = m->index(files);
    QStringList shown;
    for (int r = 0; r < m->rowCount(parent); ++r)
        shown << m->fileName(m->index(r, 0, parent));
    // Sorted here so that the comparison does not depend on the model's row order.
    shown.sort();
    EXPECT_EQ(shown, QStringList({"a.tif", "b.tif", "broken.tif", "line\nbreak.tif", "link.lnk", "sub", "x=y.tif"}));
}

TEST_F(ShellBrowse, SkippedKindsFoldersAndOtherFilesAreNeverPreviewed)
{
    show(files);
    for (const char* name : {"c.url", "d.exe", "link.lnk", "sub", "notes.txt", "README"}) {
        SCOPED_TRACE(name);
        click(name);
        EXPECT_TRUE(dlg->FilenameEd->text().isEmpty());
        // The dialog is not on screen in most of these tests, so isVisible would be false for all
        // its children. isHidden reports whether the widget itself was hidden, which is what the
        // dialog decides.
        EXPECT_TRUE(dlg->Image1->isHidden());
        EXPECT_TRUE(dlg->lblLoadError->isHidden());
        EXPECT_TRUE(enabled(dlg->btnOK)) << "OK keeps the state of step 1";
    }
    // One check after the loop covers all six items: had any of them started a preview, the
    // already-opened question would have left an entry.
    EXPECT_TRUE(tested.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dlg->LastOpen(), fo_None);
}

// Contrasts a file of three pages with one of a single page, in the same dialog, so the second
// click also shows that the page panel and btnPages are withdrawn again.
TEST_F(ShellBrowse, ASelectionPreviewsThePageAndEnablesTheButtons)
{
    show(files);
    click("a.tif");
    EXPECT_EQ(dlg->FilenameEd->text(), file("a.tif"));
    EXPECT_EQ(dlg->FileName(), file("a.tif"));
    EXPECT_FALSE(dlg->Image1->isHidden());
    // Ten pixels is the width of page 1, so the preview starts on the first page.
    EXPECT_EQ(dlg->LeadImage()->BitmapWidth(), 10);
    EXPECT_FALSE(dlg->pnlPage->isHidden());
    EXPECT_EQ(dlg->sePage->maximum(), 3);
    EXPECT_TRUE(enabled(dlg->btnOK));
    EXPECT_TRUE(enabled(dlg->btnPages));
    EXPECT_TRUE(enabled(dlg->btnFiles));
    // A wait cursor set during the load must be taken off again; Qt stacks override cursors, and a
    // missing restore would leave one here.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    click("b.tif");
    EXPECT_TRUE(dlg->pnlPage->isHidden()) << "one page: no page panel";
    EXPECT_FALSE(enabled(dlg->btnPages));
    EXPECT_TRUE(enabled(dlg->btnFiles));
}

// The count of questions shows when a preview runs: a.tif gives 1, a.tif again still 1, b.tif 2,
// and a.tif once more 3. The dialog thus remembers the last file handled, not each file seen.
TEST_F(ShellBrowse, TheSameFileTwicePreviewsOnceAndAgainAfterAnother)
{
    show(files);
    click("a.tif");
    click("a.tif");
    EXPECT_EQ(tested.size(), 1u);
    click("b.tif");
    click("a.tif");
    ASSERT_EQ(tested.size(), 3u);
    EXPECT_EQ(tested[2].first, file("a.tif"));
    EXPECT_EQ(dlg->LoadedFileLEAD(), file("a.tif"));
    EXPECT_EQ(dlg->LeadImage()->BitmapWidth(), 10);
}

// A refused name still gets its preview; what is withheld is confirmation. The equal sign is
// refused only with setLookForInvalid on, the line break even with it off. The next good file must
// lift the refusal.
TEST_F(ShellBrowse, RefusedNamesKeepTheButtonsDisabledUntilAnotherItem)
{
    struct Case {
        const char* name;
        const char* item;
        bool lookForInvalid;
        const char* text; // null: not refused
    };
    const Case cases[] = {
        {"equal sign with the check", "x=y.tif", true,
         "The selected filename (x=y.tif) contains an equal sign (=). Planquill XL can not process filenames "
         "containing an equal sign. Please change the file name."},
        {"equal sign without the check", "x=y.tif", false, nullptr},
        {"line break, whatever the check", "line\nbreak.tif", false,
         "The selected filename (line\nbreak.tif) contains a line break. Planquill XL can not process filenames "
         "containing line breaks. Please change the file name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The old dialog is destroyed before SetUp starts, so it is gone when the files are
        // rewritten and the new dialog is made.
        dlg = nullptr;
        SetUp();
        dlg->setLookForInvalid(c.lookForInvalid);
        show(files);
        click(c.item);
        if (c.text) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].Caption, "Invalid Filename");
            EXPECT_EQ(messages[0].Text, c.text);
            EXPECT_EQ(messages[0].Type, mtError);
            EXPECT_EQ(messages[0].Buttons, TMsgDlgButtons{mbOK});
        } else
            EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(dlg->Image1->isHidden()) << "the drawing itself loads";
        EXPECT_EQ(enabled(dlg->btnOK), !c.text);
        EXPECT_EQ(enabled(dlg->btnFiles), !c.text);
        // Holds for the accepted row too, because the files in this table have one page each.
        EXPECT_FALSE(enabled(dlg->btnPages));
        dlg->ListEnter();
        EXPECT_EQ(dlg->result() == mrOk, !c.text) << "Enter follows the same rule";
        // An accepted row has just set the result to mrOk. It is cleared so that the dialog goes
        // on to the next selection as if still undecided.
        dlg->setResult(0);
        click("a.tif");
        EXPECT_TRUE(enabled(dlg->btnOK));
        EXPECT_TRUE(enabled(dlg->btnPages));
    }
}

TEST_F(ShellBrowse, LookupModeAcceptsOnlyTheLookupFileInAnyCase)
{
    dlg->setIsLookup(true);
    EXPECT_FALSE(enabled(dlg->btnOK));
    dlg->setLookupFile("/elsewhere/A.TIF");
    show(files);
    click("b.tif");
    EXPECT_FALSE(enabled(dlg->btnOK));
    EXPECT_FALSE(enabled(dlg->btnFiles));
    click("a.tif");
    EXPECT_TRUE(enabled(dlg->btnOK));
    // Outside lookup mode a text file leaves OK as it was. Here a.tif had just enabled it, so this
    // shows that lookup mode disables it at the start of the handling.
    click("notes.txt");
    EXPECT_FALSE(enabled(dlg->btnOK)) << "step 1 in lookup mode";
    // Leaving the mode recomputes the button at once, without a new selection.
    dlg->setIsLookup(false);
    EXPECT_TRUE(enabled(dlg->btnOK));
}

TEST_F(ShellBrowse, FilesIsDisabledForADwg)
{
    show(files);
    click("plan.dwg");
    EXPECT_FALSE(dlg->CADPaintBox()->isHidden());
    EXPECT_TRUE(enabled(dlg->btnOK));
    EXPECT_FALSE(enabled(dlg->btnFiles));
    EXPECT_FALSE(enabled(dlg->btnPages)) << "one layout: no page panel";
}

// The failure must block each way of confirming, so Enter in the list is tried as well as the
// buttons.
TEST_F(ShellBrowse, AFileThatFailsToLoadCannotBeConfirmed)
{
    show(files);
    click("broken.tif");
    EXPECT_FALSE(dlg->lblLoadError->isHidden());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Caption, "Error Opening Drawing");
    EXPECT_FALSE(enabled(dlg->btnOK));
    EXPECT_FALSE(enabled(dlg->btnPages));
    EXPECT_FALSE(enabled(dlg->btnFiles));
    dlg->ListEnter();
    EXPECT_NE(dlg->result(), mrOk);
}

TEST_F(ShellBrowse, ASelectionArrivingWhileALoadRunsIsIgnored)
{
    show(files);
    // The hook is reached from within the load of a.tif. Its click runs the event loop, so the
    // posted selection of b.tif really arrives during that load and is not merely queued.
    duringTest = [this] {
        duringTest = nullptr;
        click("b.tif");
        dlg->ListDoubleClick();
    };
    click("a.tif");
    // A single entry proves that the nested click started no load of its own, which would have
    // asked about b.tif.
    EXPECT_EQ(tested.size(), 1u);
    EXPECT_EQ(dlg->FilenameEd->text(), file("a.tif"));
    EXPECT_EQ(dlg->LoadedFileLEAD(), file("a.tif"));
    EXPECT_NE(dlg->result(), mrOk) << "the double click during the load did nothing";
    // The ignored selection is dropped, not kept for later; b.tif has to be clicked again, and the
    // dialog accepts it now that the load is over.
    click("b.tif");
    EXPECT_EQ(dlg->LoadedFileLEAD(), file("b.tif"));
}

// The reply to the already-opened question decides. The preview asks for page 1, and a later file
// with a negative reply must clear the label and enable OK again.
TEST_F(ShellBrowse, AnAlreadyOpenedDrawingShowsTheLabelAndKeepsOkDisabled)
{
    show(files);
    alreadyOpen = true;
    click("a.tif");
    ASSERT_EQ(tested.size(), 1u);
    EXPECT_EQ(tested[0], std::make_pair(file("a.tif"), 1));
    EXPECT_FALSE(dlg->agbAlreadyOpen->isHidden());
    EXPECT_FALSE(dlg->lblAlreadyOpened->text().isEmpty());
    EXPECT_FALSE(enabled(dlg->btnOK));
    EXPECT_FALSE(enabled(dlg->btnPages));
    alreadyOpen = false;
    click("b.tif");
    EXPECT_TRUE(dlg->agbAlreadyOpen->isHidden());
    EXPECT_TRUE(enabled(dlg->btnOK));
}

// Page changes go through a timer so that stepping through pages does not load each one. The test
// fires that timer by hand and checks that a page reached this way obeys the same button rules as
// a clicked file.
TEST_F(ShellBrowse, QuickPageChangesLoadOnceAndTheTickFollowsTheRule)
{
    show(files);
    click("a.tif");
    ASSERT_EQ(timers.source().ActiveCount(), 0) << "the preview sets the page edit without the timer";
    // Three changes leave one active timer and one load. The value when it fires counts: 2, 3, 2
    // loads page 2, which is 20 pixels wide.
    dlg->sePage->setValue(2);
    dlg->sePage->setValue(3);
    dlg->sePage->setValue(2);
    EXPECT_EQ(timers.source().ActiveCount(), 1);
    EXPECT_EQ(timers.source().FirstActiveInterval(), 100);
    EXPECT_EQ(timers.source().FireAll(), 1);
    EXPECT_EQ(dlg->LoadedPageLEAD(), 2);
    EXPECT_EQ(dlg->LeadImage()->BitmapWidth(), 20);
    ASSERT_EQ(tested.size(), 2u);
    EXPECT_EQ(tested[1], std::make_pair(file("a.tif"), 2));
    EXPECT_TRUE(enabled(dlg->btnOK));
    EXPECT_TRUE(enabled(dlg->btnPages));

    // Already opened at the new page.
    alreadyOpen = true;
    dlg->sePage->setValue(3);
    timers.source().FireAll();
    EXPECT_FALSE(enabled(dlg->btnOK));
    EXPECT_FALSE(enabled(dlg->btnPages));
    // Cleared so that in the next step the load failure alone can be what disables the buttons.
    alreadyOpen = false;

    // A page that fails to load.
    ASSERT_TRUE(QFile::remove(file("a.tif")));
    dlg->sePage->setValue(1);
    timers.source().FireAll();
    EXPECT_FALSE(dlg->lblLoadError->isHidden());
    EXPECT_FALSE(enabled(dlg->btnOK));
    EXPECT_FALSE(enabled(dlg->btnFiles));
}

// SelectPath without a mouse release leaves the item selected but not yet handled. Enter must do
// that handling itself first, or it would confirm a file that was not checked. Confirming also
// stores the current folder as the initial path.
TEST_F(ShellBrowse, EnterHandlesAnUnhandledItemBeforeConfirming)
{
    show(files);
    ASSERT_TRUE(dlg->JamShellList1->SelectPath(file("b.tif")));
    dlg->ListEnter();
    EXPECT_EQ(tested.size(), 1u) << "the selection was handled first";
    EXPECT_EQ(dlg->result(), mrOk);
    EXPECT_EQ(dlg->InitialPath(), files);
}

// The three buttons confirm the same file and page and differ in the two flags the caller reads.
// Each row needs its own dialog because confirming changes the result and the flags.
TEST_F(ShellBrowse, OkPagesAndFilesConfirmAndNothingIsReadAgain)
{
    struct Case {
        const char* button;
        bool pages, files;
    };
    const Case cases[] = {{"btnOK", false, false}, {"btnPages", true, false}, {"btnFiles", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        dlg = nullptr;
        SetUp();
        show(files);
        click("a.tif");
        // Looked up by object name, so the widgets' names must stay the same as the strings in the
        // table.
        dlg->findChild<QAbstractButton*>(c.button)->click();
        EXPECT_EQ(dlg->result(), mrOk);
        EXPECT_EQ(dlg->LoadAllPages(), c.pages);
        EXPECT_EQ(dlg->LoadAllFiles(), c.files);
        EXPECT_EQ(dlg->InitialPath(), files);
        EXPECT_EQ(dlg->FileName(), file("a.tif"));
        EXPECT_EQ(dlg->Page(), 1);
        // The caller loads the drawing again after the dialog closes. For the file and page
        // already previewed, the call succeeds from what is held, and Reloaded stays false.
        ASSERT_TRUE(dlg->LoadLead(dlg->FileName(), dlg->Page()));
        EXPECT_FALSE(dlg->Reloaded()) << "the preview is the load";
    }
}

// Text in the edit is tried as a pattern or a folder, and none of these four cases closes the
// dialog.
TEST_F(ShellBrowse, OkOnATypedPatternOrFolder)
{
    show(files);
    dlg->FilenameEd->setText("*.pdf");
    dlg->btnOK->click();
    // A typed pattern replaces the list filter as it stands; unlike a type from the list, it gets
    // no "*.lnk" added.
    EXPECT_EQ(dlg->JamShellList1->Filter(), "*.pdf");
    EXPECT_NE(dlg->result(), mrOk);

    // A relative name is resolved against the current folder, here files. The text stays selected
    // afterwards so that typing replaces it.
    dlg->FilenameEd->setText("sub");
    dlg->btnOK->click();
    EXPECT_EQ(dlg->CurrentFolder(), sub);
    EXPECT_EQ(dlg->RecentFolders().value(0), sub);
    EXPECT_EQ(dlg->FilenameEd->selectedText(), "sub");

    dlg->FilenameEd->setText(docs);
    dlg->btnOK->click();
    EXPECT_EQ(dlg->CurrentFolder(), docs);

    // An unknown name leaves the folder as it was, which is docs from the step before.
    dlg->FilenameEd->setText("no such folder");
    dlg->btnOK->click();
    EXPECT_EQ(dlg->CurrentFolder(), docs);
    EXPECT_NE(dlg->result(), mrOk);
}

// What OK does depends on the selected item: a folder is entered without confirming, while a
// shortcut is neither followed nor confirmed.
TEST_F(ShellBrowse, OkOrDoubleClickOnAFolderEntersItAndAShortcutDoesNothing)
{
    show(files);
    ASSERT_TRUE(dlg->JamShellList1->SelectPath(file("link.lnk")));
    dlg->btnOK->click();
    dlg->ListDoubleClick();
    EXPECT_EQ(dlg->CurrentFolder(), files);
    EXPECT_NE(dlg->result(), mrOk);
    ASSERT_TRUE(dlg->JamShellList1->SelectPath(sub));
    dlg->btnOK->click();
    EXPECT_EQ(dlg->CurrentFolder(), sub);
    EXPECT_NE(dlg->result(), mrOk);
}

// The recent folders are kept newest first and FolderListIndex points into them, so Back raises
// the index and Forward lowers it. Neither reorders the list; choosing from the drop-down does.
TEST_F(ShellBrowse, BackForwardAndTheRecentFolderDropDown)
{
    const QString a = mkdir("a"), b = mkdir("b"), c = mkdir("c");
    auto back = dlg->AeroWizardButton1->BackButton;
    auto forward = dlg->AeroWizardButton1->ForwardButton;
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    // ShowFolder is called directly, without waiting for the model, because this test looks at the
    // history and not at the folders' contents.
    dlg->ShowFolder(a, true);
    dlg->ShowFolder(b, true);
    dlg->ShowFolder(c, true);
    EXPECT_EQ(dlg->RecentFolders(), QStringList({c, b, a}));
    struct Step {
        void (TdlgShellOpenAdv::*go)();
        QString folder;
        int index;
        bool back, forward;
    };
    // From c at index 0, Back goes to b at 1 and a at 2. A further Back stays at 2, and a further
    // Forward stays at 0, so the ends do not wrap round.
    const Step steps[] = {
        {&TdlgShellOpenAdv::BackClick, b, 1, true, true},
        {&TdlgShellOpenAdv::BackClick, a, 2, false, true},
        {&TdlgShellOpenAdv::BackClick, a, 2, false, true},
        {&TdlgShellOpenAdv::ForwardClick, b, 1, true, true},
        {&TdlgShellOpenAdv::ForwardClick, c, 0, true, false},
        {&TdlgShellOpenAdv::ForwardClick, c, 0, true, false},
    };
    for (const Step& s : steps) {
        (dlg.get()->*s.go)();
        EXPECT_EQ(dlg->CurrentFolder(), s.folder);
        EXPECT_EQ(dlg->FolderListIndex(), s.index);
        EXPECT_EQ(back->isEnabled(), s.back);
        EXPECT_EQ(forward->isEnabled(), s.forward);
    }
    EXPECT_EQ(dlg->RecentFolders(), QStringList({c, b, a})) << "back and forward keep the order";
    ASSERT_EQ(dlg->popFolder->actions().size(), 3);
    // Item 2 is a. It moves to the front instead of being added twice: c, b, a becomes a, c, b,
    // and the index returns to 0.
    dlg->popFolder->actions().at(2)->trigger();
    EXPECT_EQ(dlg->CurrentFolder(), a);
    EXPECT_EQ(dlg->RecentFolders(), QStringList({a, c, b}));
    EXPECT_EQ(dlg->FolderListIndex(), 0);
}

// Follows the buttons through the recent list as well as the current folder. A folder visited
// twice is moved up, not repeated, so docs ends up ahead of temp and desktop.
TEST_F(ShellBrowse, PlaceButtonsShowTheirFolders)
{
    const QString temp = mkdir("temp");
    ScopedEnv tempEnv("TEMP", temp);
    dlg->sbMyDocs->click();
    EXPECT_EQ(dlg->CurrentFolder(), docs);
    dlg->sbDesktop->click();
    EXPECT_EQ(dlg->CurrentFolder(), desktop);
    dlg->sbTemp->click();
    EXPECT_EQ(dlg->CurrentFolder(), temp);
    dlg->sbCustom->click();
    EXPECT_EQ(dlg->CurrentFolder(), docs) << "no folder of its own: documents";
    dlg->setCustomButtonPath(files);
    dlg->sbCustom->click();
    EXPECT_EQ(dlg->CurrentFolder(), files);
    dlg->sbMyComp->click();
    EXPECT_EQ(dlg->CurrentFolder(), QDir::rootPath());
    // Built up click by click: docs; desktop, docs; temp, desktop, docs; then docs moves to the
    // front, and files goes before it.
    EXPECT_EQ(dlg->RecentFolders(), QStringList({files, docs, temp, desktop})) << "Computer is not added";
    {
        // A null QString removes TEMP for this block, so the button has to take the folder from
        // PLANQUILL_TEMP.
        ScopedEnv noTemp("TEMP", QString());
        ScopedEnv tempFolder("PLANQUILL_TEMP", sub);
        dlg->sbTemp->click();
        EXPECT_EQ(dlg->CurrentFolder(), sub);
    }
}

// Calls the click handler with the modifier passed in, so no keyboard state has to be faked. With
// a file selected, its folder is offered; Alt alone with no selection neither asks nor browses to
// the stored folder.
TEST_F(ShellBrowse, AltWithDrawingsAsksAndStoresTheSelectedFolder)
{
    show(files);
    dlg->setCustomButtonPath(docs);
    dlg->sbCustomClick(Qt::AltModifier);
    EXPECT_TRUE(messages.empty()) << "nothing selected: nothing happens";
    EXPECT_EQ(dlg->CurrentFolder(), files);

    ASSERT_TRUE(dlg->JamShellList1->SelectPath(file("a.tif")));
    // No keeps docs as the button's folder; the same call with Yes stores files.
    answer = mrNo;
    dlg->sbCustomClick(Qt::AltModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Caption, "Change Folder");
    EXPECT_EQ(messages[0].Text,
              "Press Yes to change the folder for the Drawingsbutton to \n" + files + ".\n\nOtherwise Press No.");
    EXPECT_EQ(messages[0].Type, mtConfirmation);
    EXPECT_EQ(messages[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(dlg->CustomButtonPath(), docs);
    answer = mrYes;
    dlg->sbCustomClick(Qt::AltModifier);
    EXPECT_EQ(dlg->CustomButtonPath(), files);
    EXPECT_EQ(dlg->CurrentFolder(), files);
}

// In help mode a click asks for help and ends the mode, without the button's normal work. The
// checks in the loop are chosen so that each button's usual effect would show: another folder, a
// confirmed result, a hidden preview or a changed view style.
TEST_F(ShellBrowse, HelpModeOpensTheControlsTopicAndDoesNothingElse)
{
    dialogtest::HelpScope help;
    dlg->setHelpFile("open.chm");
    dlg->setHelpContext(7000);
    show(files);
    click("a.tif");
    ASSERT_TRUE(enabled(dlg->btnOK));
    struct Case {
        QAbstractButton* button;
        int context;
    };
    const Case cases[] = {{dlg->sbMyDocs, 101}, {dlg->MoveUpBtn, 102}, {dlg->btnOK, 103},
                          {dlg->PreviewBtn, 104}, {dlg->ListBtn, 0}, {dlg->HelpBtn, 105}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        help.calls.clear();
        // ListBtn is given no topic by this test, so its row checks the fallback to the dialog's
        // own context, 7000.
        if (c.context)
            c.button->setProperty("HelpContext", c.context);
        // Set again for each button, because the click before it has put the cursor back to the
        // default.
        platform::setScreenCursor(platform::crHelp);
        c.button->click();
        ASSERT_EQ(help.calls.size(), 1u);
        EXPECT_EQ(help.calls[0], std::make_pair(QString("open.chm"), c.context ? c.context : 7000));
        EXPECT_EQ(platform::ScreenCursor(), platform::crDefault);
        EXPECT_EQ(dlg->CurrentFolder(), files);
        EXPECT_NE(dlg->result(), mrOk);
        EXPECT_TRUE(dlg->PreviewEnabled());
        EXPECT_EQ(dlg->JamShellList1->ViewStyle(), 3);
    }
    // The list asks too: the click posts no selection.
    platform::setScreenCursor(platform::crHelp);
    ASSERT_TRUE(dlg->JamShellList1->SelectPath(file("b.tif")));
    dlg->JamShellList1->OnItemReleased();
    QCoreApplication::processEvents();
    // The edit still names a.tif, so b.tif was selected in the list but not handled.
    EXPECT_EQ(dlg->FilenameEd->text(), file("a.tif"));
    // Out of help mode the help button opens the form's topic.
    help.calls.clear();
    // An invalid QVariant removes the dynamic property set in the loop, so the help button falls
    // back to the dialog's topic.
    dlg->HelpBtn->setProperty("HelpContext", QVariant());
    dlg->HelpBtn->click();
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0].second, 7000);
}

// Runs a full round trip: a prepared file is read, changed values are saved on OK, and a second
// dialog reads them back.
TEST_F(ShellBrowse, SettingsAreRestoredAndSavedWithTheirKeys)
{
    const QString a = mkdir("a"), b = mkdir("b"), c = mkdir("c");
    const QString ini = root.filePath("settings.ini");
    {
        platform::IniFile f(ini);
        f.WriteString("Open Dialog", "Folder List Item 1", a);
        // The gap at item 2 and the jump from 3 to 10 show that reading does not stop at the first
        // empty or absent item.
        f.WriteString("Open Dialog", "Folder List Item 2", "");
        f.WriteString("Open Dialog", "Folder List Item 3", b);
        f.WriteString("Open Dialog", "Folder List Item 10", c);
        f.WriteInteger("Open Dialog", "View Style", 2);
        f.WriteInteger("Open Dialog", "Preview Width", 300);
        f.WriteInteger("Open Dialog", "Tree Width", 150);
        f.WriteInteger("Open Dialog", "Acrobat Nag Count", 3);
        f.UpdateFile();
    }
    // The section is set before the file, because setting the file already reads keys from that
    // section.
    dlg->SetINISection("Open Dialog");
    EXPECT_EQ(dlg->BusyDialog1->INISection(), "Open Dialog - Busy Dialog");
    dlg->SetINIFile(ini);
    EXPECT_EQ(dlg->BusyDialog1->INIFile(), ini);
    EXPECT_EQ(dlg->InitialPath(), "") << "no last path stored";
    dlg->show();
    EXPECT_EQ(dlg->RecentFolders(), QStringList({a, b, c})) << "item 1 ends on top; the empty one is skipped";
    EXPECT_EQ(dlg->JamShellList1->ViewStyle(), 2);
    EXPECT_TRUE(dlg->ListBtn->isChecked());
    EXPECT_TRUE(dlg->PreviewEnabled());
    EXPECT_EQ(dlg->AcrobatNagCount(), 3);
    // The initial path was empty until the dialog was shown; showing it reads the key again with
    // its default.
    EXPECT_EQ(dlg->InitialPath(), "C:\\") << "the default of the key";
    EXPECT_EQ(dlg->CurrentFolder(), docs) << "a folder that does not exist: documents";

    dlg->ShowFolder(files, true);
    dlg->setInitialPath(files);
    dlg->done(mrOk);
    platform::IniFile f(ini);
    // Saving numbers the list without gaps. After files is put on top, the items are files, a, b,
    // c, so c moves from item 10 to item 4.
    EXPECT_EQ(f.ReadString("Open Dialog", "Folder List Item 1", ""), files);
    EXPECT_EQ(f.ReadString("Open Dialog", "Folder List Item 2", ""), a);
    EXPECT_EQ(f.ReadString("Open Dialog", "Folder List Item 4", ""), c);
    EXPECT_EQ(f.ReadString("Open Dialog", "Last Drawing Path", ""), files);
    EXPECT_EQ(f.ReadInteger("Open Dialog", "View Style", 0), 2);
    EXPECT_EQ(f.ReadInteger("Open Dialog", "Preview Width", 0), 300);
    EXPECT_EQ(f.ReadInteger("Open Dialog", "Tree Width", 0), 150);
    EXPECT_EQ(f.ReadString("Open Dialog", "Show Preview Panel", ""), "1");
    EXPECT_EQ(f.ReadString("Open Dialog", "Height Adjusted", ""), "0");
    EXPECT_EQ(f.ReadInteger("Open Dialog", "Acrobat Nag Count", 0), 3);

    // A second dialog on the same file comes back the same way.
    BrowseDialog again;
    again.SetINISection("Open Dialog");
    again.SetINIFile(ini);
    EXPECT_EQ(again.InitialPath(), files);
    again.show();
    EXPECT_EQ(again.RecentFolders(), QStringList({files, a, b, c}));
    EXPECT_EQ(again.CurrentFolder(), files);
    // Cancelled so that the second dialog does not write its recent folders back.
    again.done(mrCancel);
}

// Runs the same dialog twice, first cancelled and then confirmed with the preview off, to separate
// what is saved in the two cases.
TEST_F(ShellBrowse, CancelSavesNoneOfTheDialogsKeysAndTheWidthOnlyWithThePreview)
{
    const QString ini = root.filePath("settings.ini");
    dlg->SetINISection("Open Dialog");
    dlg->SetINIFile(ini);
    dlg->show();
    dlg->ShowFolder(files, true);
    dlg->done(mrCancel);
    {
        platform::IniFile f(ini);
        // The default "none" tells a key that was not written from one written as empty. "Height
        // Adjusted" is there even after Cancel.
        EXPECT_EQ(f.ReadString("Open Dialog", "Folder List Item 1", "none"), "none");
        EXPECT_EQ(f.ReadString("Open Dialog", "Height Adjusted", ""), "0");
    }
    dlg->show();
    dlg->setPreviewEnabled(false);
    dlg->done(mrOk);
    platform::IniFile f(ini);
    EXPECT_EQ(f.ReadString("Open Dialog", "Show Preview Panel", ""), "0");
    EXPECT_EQ(f.ReadString("Open Dialog", "Preview Width", "none"), "none");
    // The folder was visited before the cancelled run ended. It stayed in the dialog's memory and
    // is saved by this OK.
    EXPECT_EQ(f.ReadString("Open Dialog", "Folder List Item 1", ""), files);
}

// These two values take effect when the file is set, before the dialog is shown, so callers can
// read them at once.
TEST_F(ShellBrowse, SettingTheIniFileReadsThePreviewStateAndLastPathAtOnce)
{
    const QString ini = root.filePath("settings.ini");
    {
        platform::IniFile f(ini);
        f.WriteBool("Open Dialog", "Show Preview Panel", false);
        f.WriteString("Open Dialog", "Last Drawing Path", files);
        f.UpdateFile();
    }
    // A known width is needed to measure the change: hiding the preview takes 224 off 900 and
    // leaves 676.
    dlg->resize(900, 500);
    dlg->SetINISection("Open Dialog");
    dlg->SetINIFile(ini);
    EXPECT_FALSE(dlg->PreviewEnabled());
    EXPECT_TRUE(dlg->pnlPreviewSide->isHidden());
    EXPECT_EQ(dlg->InitialPath(), files);
    EXPECT_EQ(dlg->minimumWidth(), 550);
    EXPECT_EQ(dlg->width(), 900 - 224);
    // Hiding the preview a second time must not narrow the dialog again, which would give 452.
    dlg->SetINIFile(ini);
    EXPECT_EQ(dlg->width(), 900 - 224) << "the same file again changes nothing";
}

// Checks setters that act at once on a dialog not yet shown, so visibility is read through
// isHidden.
TEST_F(ShellBrowse, CaptionModesAndButtons)
{
    EXPECT_EQ(dlg->windowTitle(), "Open Drawing File");
    dlg->setLocateName("plan.tif");
    EXPECT_EQ(dlg->windowTitle(), "Locate Drawing File: plan.tif");
    dlg->setLocateName("");
    EXPECT_EQ(dlg->windowTitle(), "Open Drawing File");
    EXPECT_FALSE(dlg->SingleFileMode());
    dlg->setSingleFileMode(true);
    EXPECT_TRUE(dlg->btnPages->isHidden());
    EXPECT_TRUE(dlg->btnFiles->isHidden());
    EXPECT_TRUE(dlg->SingleFileMode());
    EXPECT_TRUE(dlg->NewFolderBtn->isHidden());
    dlg->setShowPreviewButton(false);
    EXPECT_TRUE(dlg->PreviewBtn->isHidden());
    dlg->setPreviewEnabled(false);
    EXPECT_TRUE(dlg->pnlPreviewSide->isHidden());
    dlg->setPreviewEnabled(true);
    EXPECT_FALSE(dlg->pnlPreviewSide->isHidden());
    // View style 2 is the plain list without a header and 3 the details with one. The header must
    // follow in both directions.
    dlg->ListBtn->click();
    EXPECT_EQ(dlg->JamShellList1->ViewStyle(), 2);
    EXPECT_TRUE(dlg->JamShellList1->isHeaderHidden());
    dlg->DetailsBtn->click();
    EXPECT_EQ(dlg->JamShellList1->ViewStyle(), 3);
    EXPECT_FALSE(dlg->JamShellList1->isHeaderHidden());
}

// Both side views have to follow the list's folder. The tree leaves files out, so the folder's one
// child is sub although it holds many files.
TEST_F(ShellBrowse, TheTreeListsFoldersOnlyAndTheComboTheFolderWithItsParents)
{
    show(files);
    EXPECT_EQ(dlg->JamShellTree1->Path(), files);
    const QAbstractItemModel* tree = dlg->JamShellTree1->model();
    const QModelIndex here = dlg->JamShellTree1->currentIndex();
    ASSERT_TRUE(here.isValid());
    QStringList children;
    for (int r = 0; r < tree->rowCount(here); ++r)
        children << tree->index(r, 0, here).data().toString();
    EXPECT_EQ(children, QStringList({"sub"}));

    TQMRJamShellCombo* combo = dlg->JamShellCombo1;
    EXPECT_EQ(combo->Path(), files);
    ASSERT_GE(combo->count(), 3);
    // The combo lists the current folder first, then its parents up to the root as the last entry.
    // Item data holds the full path, while the text is the bare name.
    EXPECT_EQ(combo->itemText(0), "files");
    EXPECT_EQ(combo->itemData(1).toString(), QDir::cleanPath(root.path()));
    EXPECT_EQ(combo->itemData(combo->count() - 1).toString(), QDir::rootPath());
    combo->setCurrentIndex(1);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test sends it
    // itself.
    emit combo->activated(1);
    EXPECT_EQ(dlg->CurrentFolder(), QDir::cleanPath(root.path()));
    EXPECT_EQ(dlg->RecentFolders().value(0), QDir::cleanPath(root.path()));
}

// Uses grab, which paints the widget into an image, so one call is one paint to count. The same
// pixel is compared with and without a border colour to show that the red comes from the frame.
TEST(ShellCombo, TheBorderIsDrawnOnlyWithAColourAndAfterPaintFollowsEveryPaint)
{
    TQMRJamShellCombo combo;
    combo.resize(120, 24);
    int painted = 0;
    combo.OnAfterPaint = [&] { ++painted; };
    EXPECT_EQ(combo.BorderColor(), TQMRJamShellCombo::kNoBorder);
    const QImage plain = combo.grab().toImage();
    EXPECT_EQ(painted, 1);
    combo.setBorderColor(0x0000FF); // red, as BGR
    const QImage framed = combo.grab().toImage();
    EXPECT_EQ(painted, 2);
    // The samples lie on the left edge at half height and on the bottom edge at half width, away
    // from the corners.
    EXPECT_EQ(framed.pixelColor(0, 12), QColor(Qt::red));
    EXPECT_EQ(framed.pixelColor(60, framed.height() - 1), QColor(Qt::red));
    EXPECT_NE(plain.pixelColor(0, 12), QColor(Qt::red));
    EXPECT_EQ(combo.ComboHandle(), &combo);
}

// Return in the edit must act on the typed text and not fall through to closing the dialog, hence
// the check that it is still visible. Showing it goes to the initial path, which is what "sub" is
// resolved against.
TEST_F(ShellBrowse, EnterInTheFileNameEditFollowsTheTypedFolder)
{
    dlg->setInitialPath(files);
    dlg->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(dlg->CurrentFolder(), files);
    dlg->FilenameEd->setText("sub");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg->FilenameEd, &press);
    EXPECT_EQ(dlg->CurrentFolder(), sub);
    EXPECT_TRUE(dlg->isVisible());
    dlg->done(mrCancel);
}

// These widgets are not buttons, so the press itself has to be caught. The topic comes from the
// widget or a parent that has one: Image1 gets none here and yields pnlPreview's 202, while sePage
// ends at the dialog's 7000.
TEST_F(ShellBrowse, InHelpModeTheTypeListPageEditAndPreviewTakeNoClick)
{
    dialogtest::HelpScope help;
    dlg->setHelpFile("open.chm");
    dlg->setHelpContext(7000);
    dlg->TypeCb->setProperty("HelpContext", 201);
    dlg->pnlPreview->setProperty("HelpContext", 202);
    struct Case {
        QWidget* target;
        int context;
    };
    const Case cases[] = {{dlg->TypeCb, 201},
                          {dlg->sePage, 7000},
                          {dlg->sePage->findChild<QLineEdit*>(), 7000},
                          {dlg->Image1, 202},
                          {dlg->pnlPreview, 202}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target->objectName().toStdString());
        help.calls.clear();
        platform::setScreenCursor(platform::crHelp);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(c.target, &press);
        ASSERT_EQ(help.calls.size(), 1u);
        EXPECT_EQ(help.calls[0].second, c.context);
        EXPECT_EQ(platform::ScreenCursor(), platform::crDefault);
    }
    // Out of help mode a click passes and asks for nothing.
    help.calls.clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(dlg->pnlPreview, &press);
    EXPECT_TRUE(help.calls.empty());
}

// Starts from a font too large for a button 70 wide and expects one common size for the row,
// fitted to the word "Documents".
TEST_F(ShellBrowse, ThePlaceButtonsShareAFontSmallEnoughForDocuments)
{
    QFont big = dlg->sbMyDocs->font();
    big.setPointSize(20);
    // The casts give the braced list a single element type, which the range-for needs whatever
    // classes the buttons have.
    for (QWidget* b : {static_cast<QWidget*>(dlg->sbMyComp), static_cast<QWidget*>(dlg->sbMyDocs),
                       static_cast<QWidget*>(dlg->sbDesktop), static_cast<QWidget*>(dlg->sbCustom),
                       static_cast<QWidget*>(dlg->sbTemp)})
        b->setFont(big);
    dlg->sbMyDocs->setFixedWidth(70);
    dlg->show();
    QCoreApplication::processEvents();
    const QFont fitted = dlg->sbMyDocs->font();
    EXPECT_LT(fitted.pointSize(), 20);
    // The word must fit in 68 pixels, the button's width less 2.
    EXPECT_LE(QFontMetrics(fitted).horizontalAdvance("Documents"), 70 - 2);
    EXPECT_EQ(dlg->sbTemp->font().pointSize(), fitted.pointSize());
    EXPECT_EQ(dlg->sbMyComp->font().pointSize(), fitted.pointSize());
    dlg->done(mrCancel);
}

// Moving up counts as a visit and goes into the recent folders. New folders are made in the
// current folder, and a name already taken gets a number, starting with "(2)".
TEST_F(ShellBrowse, MoveUpAndNewFolder)
{
    show(sub);
    dlg->MoveUpBtn->click();
    EXPECT_EQ(dlg->CurrentFolder(), files);
    EXPECT_EQ(dlg->RecentFolders().value(0), files);
    dlg->ShowFolder(sub, false); // read before
    dlg->NewFolderBtnClick();
    EXPECT_TRUE(QFileInfo(sub + "/New Folder").isDir());
    dlg->NewFolderBtnClick();
    EXPECT_TRUE(QFileInfo(sub + "/New Folder (2)").isDir());
    dlg->ShowFolder(QDir::rootPath(), false);
    dlg->MoveUpBtn->click();
    EXPECT_EQ(dlg->CurrentFolder(), QDir::rootPath()) << "the root has no parent";
}

// Three items fail for different reasons: a refused name, a failed load and a kind that is not
// opened. Only b.tif passes.
TEST_F(ShellBrowse, ADoubleClickConfirmsOnlyWhatTheRuleAllows)
{
    dlg->setLookForInvalid(true);
    show(files);
    struct Case {
        const char* item;
        bool confirmed;
    };
    const Case cases[] = {{"x=y.tif", false}, {"broken.tif", false}, {"notes.txt", false}, {"b.tif", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Clears the result left by the row before, so each row is judged by its own double click.
        dlg->setResult(0);
        ASSERT_TRUE(dlg->JamShellList1->SelectPath(file(c.item)));
        // The double click has to handle the item itself, and the events run afterwards must not
        // change the outcome.
        dlg->ListDoubleClick(); // before the posted selection ran
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg->result() == mrOk, c.confirmed);
    }
}

// The dialog is shown so that the rows have real positions, and the initial path keeps it on files
// when that happens.
TEST_F(ShellBrowse, ListHintsShowTheFullPathOnlyWhenOn)
{
    show(files);
    dlg->setInitialPath(files);
    dlg->show();
    QCoreApplication::processEvents();
    QTreeView* list = dlg->JamShellList1;
    const QRect r = list->visualRect(list->model()->index(0, 0, list->rootIndex()));
    ASSERT_TRUE(r.isValid());
    const QString first = dlg->JamShellList1->Model()->filePath(list->model()->index(0, 0, list->rootIndex()));
    QHelpEvent hint(QEvent::ToolTip, r.center(), list->viewport()->mapToGlobal(r.center()));
    EXPECT_TRUE(dlg->ShowListHint());
    dlg->setShowListHint(false);
    // The event goes to the viewport, where item views receive their tooltips, and its position is
    // in viewport coordinates. The hint is tried switched off first, while no tooltip text is
    // present that could be mistaken for a new one.
    QCoreApplication::sendEvent(list->viewport(), &hint);
    EXPECT_TRUE(QToolTip::text().isEmpty());
    dlg->setShowListHint(true);
    QCoreApplication::sendEvent(list->viewport(), &hint);
    EXPECT_EQ(QToolTip::text(), first);
    // The tooltip is shared by the whole application, so it is taken down before the test ends.
    QToolTip::hideText();
    dlg->done(mrCancel);
}
