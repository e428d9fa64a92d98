// The drawing manager's preview: loading by kind into the real viewers,
// missing and moved files, saving a rotated raster, zoom tools, CAD layouts
// and display flags, and the enabling of "Rotate..." and "Scale...".
#include "../common/dialog_test_support.h"
#include "../common/pdf_fixtures.h"
#include "../common/raster_fixtures.h"
#include "dwg_mgr_test_support.h"
#include "tests/platform_cad/dxf_fixture.h"

#include "drawing_management/no_file.h"
#include "drawing_management/save_drawing.h"
#include "drawing_management/shell_open.h"
#include "drawing_management/update_drawing.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/layer_panel.h"
#include "drawings/ui/layers_dialog.h"
#include "../common/pdf_builder.h"
#include "drawings/ui/vector_viewer.h"
#include "platform/ui/file_dialogs.h"
#include "takeoff_model/annotation.h"

#include <QComboBox>
#include <QImageReader>
#include <QStackedLayout>

#include <gtest/gtest.h>

using namespace dwgmgrtest;
using dialogtest::onModal;

namespace {

// Takes the place of the system's file dialogs: it records each request and answers with one fixed
// path. An empty path plays Cancel. The platform layer owns the object once it is installed, so
// results are passed out through the vector.
class ScriptedFileDialog : public platform::FileDialogPresenter {
public:
    ScriptedFileDialog(std::vector<platform::FileDialogRequest>* seen, QString answer)
        : fSeen(seen), fAnswer(std::move(answer))
    {
    }
    bool Present(const platform::FileDialogRequest& r, QString& chosen) override
    {
        // Recorded before the answer is given, so a cancelled dialog leaves its request behind as
        // well.
        fSeen->push_back(r);
        chosen = fAnswer;
        return !fAnswer.isEmpty();
    }

private:
    // Belongs to the test, so the requests can still be read after another presenter has been
    // installed.
    std::vector<platform::FileDialogRequest>* fSeen;
    QString fAnswer;
};

// A project of one drawing whose stored values `Change` sets.
Project StoredProject(const Dwg& d, const std::function<void(TQMRDrawingListOS&)>& Change)
{
    // The stored text is read into a temporary drawing list, changed through its setters and
    // written back. Tests can so set single values without knowing how the text is built.
    Project p = MakeProject({d});
    TQMRDrawingListOS l;
    l.setPathData(p.PathData);
    l.setDrawingInfo(0, p.Infos[0]);
    // The setters without an index work on the current drawing, so drawing 0 is made current
    // before Change runs.
    l.setDrawingNo(0);
    Change(l);
    p.Infos[0] = l.getDrawingInfo(0);
    return p;
}

// Runs the manager with real files in the fixture's directory. Tests load a project, often with
// handlers set for the dialogs it will open, and compare the viewer, the enabling of the actions
// and the values stored in the drawing list.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Open.Initialize();
        Open.OnMessageEvent = [](const QString&, const QString&, TMsgDlgType, TMsgDlgButtons, int, TMsgDlgBtn,
                                 int& r, TObject*) { r = mrOk; };
        // Comes after Open has been initialized, because the manager receives its address on the
        // next line.
        f = std::make_unique<Fixture>(true);
        f->Mgr->setOpenDialog(&Open);
    }
    void TearDown() override
    {
        // The manager goes first, while Open and the file dialog presenter still exist. The two
        // settings that follow are shared by the whole process and would reach into later tests.
        f.reset();
        platform::SetFileDialogPresenter(nullptr);
        TQMRLEADImage::setUsePDFEngine(false);
    }
    // Writes one white page with a black stripe four pixels wide along its left edge. Size and
    // resolution are up to the caller, since several tests read them back.
    QString tiff(const QString& name, int w, int h, float dpi = 200)
    {
        testsupport::TiffPage p;
        p.width = w;
        p.height = h;
        p.dpiX = dpi;
        p.dpiY = dpi;
        p.pixel = [](int x, int) { return x < 4 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); };
        const QString file = f->Dir.filePath(name);
        EXPECT_TRUE(testsupport::WriteTiff(file, {p}));
        return file;
    }
    // Writes a small plan with two layers and one line on each. Layer "0" gets index 0 and "Walls"
    // index 1, which the tests of layer visibility depend on.
    QString dxf(const QString& name)
    {
        cadtest::Dxf d;
        d.header("AC1015").layerTable();
        d.layer("0", 7).layer("Walls", 1);
        d.endLayerTable().section("ENTITIES");
        d.line(0, 0, 100, 0, "Walls").line(0, 0, 0, 50, "0");
        d.endsec().eof();
        const QString file = f->Dir.filePath(name);
        // The file is closed when the function returns, so the manager later reads it complete.
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(d.bytes());
        return file;
    }
    // Getters without an index speak of the current drawing, so tests call setDrawingNo(0) before
    // they read from it.
    TQMRDrawingListOS& list() { return f->Mgr->DrawingListOS(); }
    // The widget on top of the stack. It can be the panel for a missing file, in which case
    // SelectedViewer is null.
    QWidget* front() { return f->Mgr->fViewerStack->currentWidget(); }

    TdlgShellOpenAdv Open;
    std::unique_ptr<Fixture> f;
};

} // namespace

// 36000 is a full turn. The result is the drawing's angle minus the viewer's, brought into the
// range from 0 up to but not including 36000. For 0 over 30000 that is -30000 + 36000 = 6000, and
// 72000 over 9000 gives 63000 - 36000 = 27000.
TEST(DwgMgrPreviewRules, RotationDeltaComparesModuloAFullTurn)
{
    struct Case {
        int drawing, viewer, expected;
    };
    const Case cases[] = {
        {9000, 27000, 18000}, {0, 30000, 6000}, {0, 0, 0},       {36000, 0, 0},
        {0, 36000, 0},        {-9000, 0, 27000}, {72000, 9000, 27000}, {4500, 0, 4500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawing << " over " << c.viewer);
        EXPECT_EQ(TdlgAdvDwgMgr_OS::RotationDelta(c.drawing, c.viewer), c.expected);
    }
}

TEST_F(PreviewTest, RasterFirstOpenTakesTheImageAndReopenKeepsItsMultiplier)
{
    const QString a = tiff("a.tif", 40, 20, 150);
    const QString b = tiff("b.tif", 30, 30);
    std::vector<double> asked;
    // The multiplier goes in and out through the same argument. -1 means that none is stored yet,
    // and the 1 given back is what the drawing keeps.
    f->Mgr->OnResizeTif = [&](double& m, TObject*) {
        asked.push_back(m);
        if (m == -1)
            m = 1;
    };
    f->LoadDwgs({{a}, {b}});
    auto& m = *f->Mgr;
    ASSERT_EQ(m.SelectedViewer(), m.LEADViewer);
    EXPECT_EQ(front(), m.LEADViewer);
    EXPECT_EQ(asked, std::vector<double>{-1}) << "a first opening asks with -1";
    list().setDrawingNo(0);
    EXPECT_EQ(list().Acrobat_Multiplier(), 1);
    EXPECT_EQ(list().SizeX(), 40);
    EXPECT_EQ(list().SizeY(), 20);
    EXPECT_EQ(list().DpiX(), 150);
    // The first load clears this mark, so the next opening uses the stored multiplier.
    EXPECT_FALSE(list().FirstOpen());
    EXPECT_DOUBLE_EQ(Open.LeadImage()->MaxZoom(), 655360) << "262144 / 40, as percent";
    EXPECT_EQ(Open.LEADBufferContents(), fo_LEAD);
    EXPECT_TRUE(m.LEADViewer->DrawingLoaded());
    EXPECT_FALSE(m.atbZoom->isHidden());
    EXPECT_TRUE(m.atbCAD->isHidden());

    // Another drawing and back: the stored multiplier is asked (the dialog
    // reads the file anew), and the viewer still counts as loaded.
    f->Select({1});
    m.LoadSelectedDrawing(false);
    f->Select({0});
    m.LoadSelectedDrawing(false);
    // Three loads, three questions: -1 for the first drawing, -1 for the second, which was also
    // new, and then the stored 1.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2], 1);
    EXPECT_TRUE(m.LEADViewer->DrawingLoaded());

    // A raster still on screen whose file is not read again keeps its flag:
    // "Info..." describes it.
    Open.setReloaded(false);
    // The answer is prepared in advance, because the action shows its message while trigger is
    // still running.
    f->Messages.presenter().Answer(QStringLiteral("Drawing Information"), mrOk);
    m.actDrawingInfo->trigger();
    ASSERT_FALSE(f->Messages.log().empty());
    EXPECT_NE(f->Messages.log().back().Message, QStringLiteral("No drawing loaded."));
}

// Counts how often the resize handler is asked, which happens once for each reading of the raster.
// Loading with false leaves a drawing that is already shown alone, and loading with true reads it
// again.
TEST_F(PreviewTest, ClickingTheDrawingShownDoesNotReloadButRotateDoes)
{
    const QString a = tiff("a.tif", 40, 20);
    int resized = 0;
    f->Mgr->OnResizeTif = [&](double& m, TObject*) {
        ++resized;
        m = 1;
    };
    f->LoadDwgs({{a}});
    ASSERT_EQ(resized, 1);
    f->Mgr->LoadSelectedDrawing(false);
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(f->Mgr->SelectedViewer(), f->Mgr->LEADViewer) << "the viewer is selected again";
    Open.setLoadedFileLEAD(QString()); // the dialog reads the file again
    f->Mgr->LoadSelectedDrawing(true);
    EXPECT_EQ(resized, 2);
}

TEST_F(PreviewTest, MissingFileWithoutBrowsingShowsTheNotFoundPanel)
{
    const QString gone = f->Dir.filePath("gone.tif");
    // This value stays if the dialog does not appear, so that case cannot pass for a hidden
    // button.
    QString blankShown = "unset";
    onModal([&](QDialog* d) {
        auto* dlg = qobject_cast<TdlgAdvNoFile*>(d);
        ASSERT_NE(dlg, nullptr);
        blankShown = dlg->btnBlank->isVisible() ? "yes" : "no";
        dlg->btnCancel->click();
    });
    // The dialog runs inside this call, which is why its handler had to be set first.
    f->LoadDwgs({{gone}});
    EXPECT_EQ(blankShown, "no");
    EXPECT_EQ(f->Mgr->SelectedViewer(), nullptr);
    // With no viewer selected, the panel for the missing file is on top instead.
    EXPECT_EQ(front(), f->Mgr->pnlNoFile);
    EXPECT_FALSE(f->Mgr->actRotateDrawing->isEnabled());
    EXPECT_FALSE(f->Mgr->actScaleDrawing->isEnabled());
    // The list stays usable, so the user can go on to another drawing.
    EXPECT_TRUE(f->Mgr->lbDrawings->isEnabled());
}

// The stored path is missing, so the not-found dialog opens and its Browse button leads to the
// handler. What the handler returns may change the first drawing and must leave the second alone.
TEST_F(PreviewTest, BrowseTakesANewFileForThisDrawingOnly)
{
    const QString moved = tiff("moved.tif", 20, 20);
    // No file of this name is written. The drawing is just listed, and its path shows whether the
    // change has spread to it.
    const QString other = f->Dir.filePath("other.tif");
    struct Case {
        const char* name;
        QString chosen; // "" : the handler answers 0
        bool shown;
        QString stored;
    };
    const QString gone = QStringLiteral("/no/such/folder/plan.tif");
    const Case cases[] = {
        {"another name", moved, true, moved},
        // Names that differ only in case are different files here.
        {"only the case differs", f->Dir.filePath("PLAN.tif"), false, f->Dir.filePath("PLAN.tif")},
        {"the handler answers 0", QString(), false, gone},
    };
    tiff("PLAN.tif", 10, 10);
    QFile::remove(f->Dir.filePath("PLAN.tif"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Going through std::string compares the texts, where two plain pointers would compare
        // addresses.
        if (c.name == std::string("only the case differs"))
            tiff("PLAN.tif", 12, 12);
        std::vector<QString> offered;
        f->Mgr->OnBrowseDrawingFile = [&](QString& file, int& page, int& result, bool single, bool mgr, TObject*) {
            offered.push_back(file);
            // The result arrives as 1, accepted. A handler that wants to decline has to set it to
            // 0.
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(single && mgr);
            if (c.chosen.isEmpty()) {
                result = 0;
                return;
            }
            file = c.chosen;
            page = 1;
        };
        // Browse is pressed in the not-found dialog, which opens while the project loads.
        onModal([](QDialog* d) { d->findChild<QAbstractButton*>("btnBrowse")->click(); });
        f->LoadDwgs({{gone}, {other}});
        // The handler is asked once for the whole project and is shown the path that could not be
        // found.
        ASSERT_EQ(offered, std::vector<QString>{gone});
        list().setDrawingNo(0);
        // When the handler declines, the missing path stays stored as it was.
        EXPECT_EQ(list().getDrawingAndPath(0), c.stored);
        EXPECT_EQ(list().getDrawingAndPath(1), other) << "the other drawing keeps its folder";
        if (c.chosen == moved)
            EXPECT_EQ(f->Mgr->SelectedViewer(), f->Mgr->LEADViewer);
        if (c.chosen.isEmpty())
            EXPECT_EQ(front(), f->Mgr->pnlNoFile);
    }
}

// The file keeps its name and changes its folder, so a second dialog asks which drawings should
// follow. The path of the second drawing shows how far the choice reached.
TEST_F(PreviewTest, BrowseToAnotherFolderAsksHowFarTheFolderApplies)
{
    QDir(f->Dir.path()).mkdir("new");
    const QString newFolder = f->Dir.filePath("new");
    testsupport::TiffPage p;
    p.width = 10;
    p.height = 10;
    ASSERT_TRUE(testsupport::WriteTiff(newFolder + "/a.tif", {p}));
    ASSERT_TRUE(testsupport::WriteTiff(newFolder + "/b.tif", {p}));
    struct Case {
        const char* name;
        std::vector<Dwg> dwgs;
        // Whether the dialog also offers to change all drawings. In this table it does when both
        // drawings come from one folder.
        bool thirdOffered;
        int choice; // -1: Cancel
        QString secondAfter;
    };
    const QString oldA = "/old/plans/a.tif", oldB = "/old/plans/b.tif", elsewhere = "/else/c.tif";
    // The choices are 0 for this drawing, 1 for those in the same folder and 2 for all. With 1 or
    // 2, b.tif follows into the new folder. With 0 the drawing elsewhere keeps its path, and after
    // Cancel both the path and the empty preview remain.
    const Case cases[] = {
        {"one folder, all drawings", {{oldA}, {oldB}}, true, 2, newFolder + "/b.tif"},
        {"same folder", {{oldA}, {oldB}}, true, 1, newFolder + "/b.tif"},
        {"two folders, only this one", {{oldA}, {elsewhere}}, false, 0, elsewhere},
        {"cancelled", {{oldA}, {oldB}}, true, -1, oldB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->Mgr->OnBrowseDrawingFile = [&](QString& file, int&, int&, bool, bool, TObject*) {
            file = newFolder + "/a.tif";
        };
        bool third = false;
        onModal([&](QDialog* d) {
            d->findChild<QAbstractButton*>("btnBrowse")->click();
            // The handler for the second dialog is set once Browse has been clicked. The first
            // dialog is still open at that moment and is passed along as d.
            onModal([&](QDialog* u) {
                auto* dlg = qobject_cast<TdlgAdvUpdateDrawing*>(u);
                ASSERT_NE(dlg, nullptr);
                third = dlg->AllDrawings();
                if (c.choice < 0) {
                    dlg->btnCancel->click();
                    return;
                }
                dlg->setUpdateType(c.choice);
                dlg->btnOK->click();
            }, d);
        });
        f->LoadDwgs(c.dwgs);
        EXPECT_EQ(third, c.thirdOffered);
        EXPECT_EQ(list().getDrawingAndPath(1), c.secondAfter);
        // Cancel in the second dialog also gives up the new file, so nothing is shown.
        EXPECT_EQ(f->Mgr->SelectedViewer() != nullptr, c.choice >= 0);
    }
}

// A raster counts as changed when it is turned or its multiplier is not 1. Whether it is then
// saved depends on the prompt, or without a prompt on the setting to always save.
TEST_F(PreviewTest, SaveCheckQualifiesRotatedOrResizedRasters)
{
    const QString a = tiff("a.tif", 40, 20);
    struct Case {
        const char* name;
        int rotation;
        double multiplier;
        bool prompt, always;
        int answer; // modal result of the prompt, 0: none expected
        bool saved;
        bool promptAfter, alwaysAfter;
    };
    // In the second row the user ticks both boxes, so the prompt goes from true to false and
    // saving from false to true. The fourth row starts from exactly that state and saves with no
    // question.
    const Case cases[] = {
        {"unchanged", 0, 1, true, false, 0, false, true, false},
        {"rotated, Yes, stop asking", 9000, 1, true, false, mrYes, true, false, true},
        {"resized, No", 0, 0.5, true, false, mrNo, false, true, false},
        {"no prompt, always save", 9000, 1, false, true, 0, true, false, true},
        {"no prompt, never save", 9000, 1, false, false, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = f->Dir.filePath(QString("out%1.png").arg(c.answer + c.rotation));
        // The last two rows both give out9000.png. The file saved by the fourth must be gone
        // before the fifth checks that nothing was written.
        QFile::remove(out);
        std::vector<platform::FileDialogRequest> requests;
        platform::SetFileDialogPresenter(std::make_unique<ScriptedFileDialog>(&requests, out));
        f->Mgr->OnResizeTif = [&](double& m, TObject*) { m = c.multiplier; };
        f->LoadDwgs({{a}});
        list().setDrawingNo(0);
        // The rotation is set in the drawing list after the load, where the check reads it.
        list().setRotation(c.rotation);
        f->Mgr->setShowClosePrompt(c.prompt);
        f->Mgr->setAlwaysSaveChanges(c.always);
        bool asked = false;
        // A handler is set only for the rows that expect the prompt.
        if (c.answer != 0)
            onModal([&](QDialog* d) {
                auto* dlg = qobject_cast<Tdlg_AdvSaveDrawing*>(d);
                ASSERT_NE(dlg, nullptr);
                asked = true;
                if (c.answer == mrYes) {
                    dlg->CheckBox1->click(); // do not show again
                    dlg->CheckBox2->click(); // always save
                    dlg->btnOK->click();
                } else {
                    // This button gives the No of the table and leaves both settings as they were,
                    // since no box was ticked.
                    dlg->btnCancel->click();
                }
            });
        f->Mgr->CheckSaveChangedDrawing(0);
        EXPECT_EQ(asked, c.answer != 0);
        EXPECT_EQ(QFile::exists(out), c.saved);
        EXPECT_EQ(f->Mgr->ShowClosePrompt(), c.promptAfter);
        EXPECT_EQ(f->Mgr->AlwaysSaveChanges(), c.alwaysAfter);
        if (c.saved) {
            // A save asks for the file name once, also when the prompt was skipped.
            ASSERT_EQ(requests.size(), 1u);
            // The proposed name is that of the drawing with the ending changed from tif to png.
            EXPECT_EQ(requests[0].FileName, QStringLiteral("a.png"));
            EXPECT_EQ(requests[0].Filter, QStringLiteral("Portable Network Graphics (*.png)"));
            EXPECT_TRUE(requests[0].ConfirmOverwrite);
        }
    }
}

// Saves three times in a row: to a good path, with Cancel and to a path that cannot be written.
// The entry changes with the first and must survive the other two.
TEST_F(PreviewTest, SavedPngReopensWithSizeAndResolutionAndTheEntryPointsToIt)
{
    const QString a = tiff("a.tif", 40, 20, 150);
    f->LoadDwgs({{a}});
    const QString out = f->Dir.filePath("turned.png");
    std::vector<platform::FileDialogRequest> requests;
    platform::SetFileDialogPresenter(std::make_unique<ScriptedFileDialog>(&requests, out));
    ASSERT_TRUE(f->Mgr->SaveRotatedDrawing(0));
    // The file is read back with Qt's own reader, independently of the viewers.
    QImageReader reader(out);
    const QImage png = reader.read();
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(40, 20));
    // Qt keeps the resolution as whole dots per metre. 150 dpi is about 5905.5 of them, so the way
    // back gives not quite 150 and has to be rounded.
    EXPECT_EQ(qRound(png.dotsPerMeterX() * 0.0254), 150);
    list().setDrawingNo(0);
    EXPECT_EQ(list().getDrawingAndPath(0), out);
    EXPECT_EQ(list().ViewerType(), tv_Raster);
    // The turn is now part of the picture itself. A rotation still stored in the entry would turn
    // it a second time.
    EXPECT_EQ(list().Rotation(), 0);
    EXPECT_EQ(list().DpiX(), 150);
    EXPECT_EQ(f->Mgr->lbDrawings->item(0)->text(), QStringLiteral("turned.png, Page 1"));

    // Cancel saves nothing and leaves the entry.
    platform::SetFileDialogPresenter(std::make_unique<ScriptedFileDialog>(&requests, QString()));
    // Cancel is no failure, so the call returns true although nothing was written.
    EXPECT_TRUE(f->Mgr->SaveRotatedDrawing(0));
    EXPECT_EQ(list().getDrawingAndPath(0), out);

    // A save that cannot be written keeps the drawing as it was.
    platform::SetFileDialogPresenter(
        std::make_unique<ScriptedFileDialog>(&requests, QStringLiteral("/proc/no/such/x.png")));
    // On Linux no folder or file can be created under /proc, so the write fails whatever rights
    // the user has.
    EXPECT_FALSE(f->Mgr->SaveRotatedDrawing(0));
    EXPECT_EQ(list().getDrawingAndPath(0), out);
}

// Cells drawn on a page forbid both actions, and opening the manager for a new cell gives back
// Scale alone.
TEST_F(PreviewTest, RotateAndScaleEnablingFollowsCellsSelectionAndNewCell)
{
    const QString a = tiff("a.tif", 20, 20);
    const QString b = tiff("b.tif", 20, 20);
    struct Case {
        const char* name;
        int cells;
        bool emptyCell;
        bool rotate, scale;
    };
    const Case cases[] = {
        {"no cells", 0, false, true, true},
        {"cells", 3, false, false, false},
        {"cells, opened for a new cell", 3, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag has to be set before the load that evaluates it.
        f->Mgr->setEmptyCell(c.emptyCell);
        f->LoadDwgs({{a, 1, false, c.cells}, {b}});
        EXPECT_EQ(f->Mgr->actRotateDrawing->isEnabled(), c.rotate);
        EXPECT_EQ(f->Mgr->actScaleDrawing->isEnabled(), c.scale);
    }
    // Two selected drawings: no rotation.
    f->Mgr->setEmptyCell(false);
    f->LoadDwgs({{a}, {b}});
    f->Select({1, 0});
    f->Mgr->LoadSelectedDrawing(false);
    // With two drawings selected only the turning is ruled out. Scale stays available, as the next
    // check shows.
    EXPECT_FALSE(f->Mgr->actRotateDrawing->isEnabled());
    EXPECT_TRUE(f->Mgr->actScaleDrawing->isEnabled());
}

// On a first opening the layout comes from the dialog's default and is stored with the drawing.
// After that the test changes the display through the form and expects viewer and drawing to
// follow.
TEST_F(PreviewTest, CadDrawingTakesTheDefaultLayoutAndItsDisplayFlags)
{
    const QString plan = dxf("plan.dxf");
    f->LoadDwgs({{plan}});
    auto& m = *f->Mgr;
    ASSERT_EQ(m.SelectedViewer(), m.DXFViewer);
    EXPECT_EQ(front(), m.DXFViewer);
    EXPECT_FALSE(m.atbCAD->isHidden());
    EXPECT_TRUE(m.atbVectorPDF->isHidden());
    EXPECT_FALSE(m.cmbLayouts->isHidden());
    EXPECT_FALSE(m.gbCAD_Dwg->isHidden());
    EXPECT_TRUE(m.gbCAD_Dwg->isEnabled());
    // Makes the drawing current before its stored layout is read.
    list().setDrawingNo(0);
    EXPECT_EQ(list().LayoutIndex(), Open.DefaultLayout()) << "stored";
    EXPECT_EQ(m.cmbLayouts->currentIndex(), Open.DefaultLayout());
    EXPECT_TRUE(m.DXFViewer->DrawingLoaded());

    // The check boxes reach the viewer (they did nothing before).
    m.cbCADColor_Dwg->click();
    // The viewer is compared with the box and not with a fixed value, so it does not matter how
    // the box started.
    EXPECT_EQ(m.DXFViewer->DisplayColor(), m.cbCADColor_Dwg->isChecked());
    m.cbCADBonW_Dwg->click();
    EXPECT_EQ(m.DXFViewer->DisplayWhiteBackground(), m.cbCADBonW_Dwg->isChecked());
    m.cbCADThick_Dwg->click();
    EXPECT_EQ(m.DXFViewer->DisplayWeighted(), m.cbCADThick_Dwg->isChecked());

    // "Show Hatches" follows into viewer and drawing.
    m.actCADShowHatches->trigger();
    EXPECT_FALSE(m.DXFViewer->EnableHatches());
    list().setDrawingNo(0);
    EXPECT_FALSE(list().EnableHatches());
}

// The stored flags must reach both the viewer and the check boxes. A box left at another state
// would show the user something the viewer does not do.
TEST_F(PreviewTest, CadLoadShowsTheDrawingsStoredDisplayFlags)
{
    const QString plan = dxf("plan.dxf");
    // The three flags are not all alike, so one value copied to all of them would be noticed.
    const Project p = StoredProject({plan}, [&](TQMRDrawingListOS& l) {
        l.setShowColors(false);
        l.setShowThickLines(true);
        l.setWhiteBackground(false);
    });
    f->Load(p);
    auto& m = *f->Mgr;
    ASSERT_EQ(m.SelectedViewer(), m.DXFViewer);
    EXPECT_FALSE(m.DXFViewer->DisplayColor());
    EXPECT_TRUE(m.DXFViewer->DisplayWeighted());
    EXPECT_FALSE(m.DXFViewer->DisplayWhiteBackground());
    EXPECT_FALSE(m.cbCADColor_Dwg->isChecked());
    EXPECT_TRUE(m.cbCADThick_Dwg->isChecked());
    EXPECT_FALSE(m.cbCADBonW_Dwg->isChecked());
}

// Each of these stored types must end as tv_Vector, both for the page shown and in the drawing
// list, and no message may come up on the way.
TEST_F(PreviewTest, PdfDrawingsOpenAsVectorPagesWhateverTheirStoredType)
{
    const QString pdf = f->Dir.filePath("sheet.pdf");
    ASSERT_TRUE(testsupport::WriteHalfBlackPdf(pdf, 2, 2, 1));
    const TQMRViewerType types[] = {tv_Default, tv_Acrobat, tv_Vector, tv_RasterPDF};
    for (TQMRViewerType t : types) {
        SCOPED_TRACE(int(t));
        // The second page is asked for, so the page number takes part in the load too.
        const Project p = StoredProject({pdf, 2}, [&](TQMRDrawingListOS& l) {
            l.setViewerType(t);
        });
        f->Load(p);
        // PDF pages are shown by the same viewer as rasters, so the stored type below is what
        // tells them apart.
        EXPECT_EQ(f->Mgr->SelectedViewer(), f->Mgr->LEADViewer);
        list().setDrawingNo(0);
        EXPECT_EQ(list().ViewerType(), tv_Vector);
        EXPECT_TRUE(f->Messages.log().empty()) << "no question is asked";
    }
}

// Each tool is visible in three places that must agree: the check of its action, the manager's
// mouse action and the state of the viewer. Choosing another tool has to update all of them.
TEST_F(PreviewTest, ZoomToolsExcludeEachOtherAndFitUnchecksThem)
{
    const QString a = tiff("a.tif", 40, 20);
    f->LoadDwgs({{a}});
    auto& m = *f->Mgr;
    ASSERT_TRUE(m.actZoomInOut->isEnabled());
    m.actZoomInOut->trigger();
    EXPECT_TRUE(m.actZoomInOut->isChecked());
    EXPECT_EQ(m.MouseAction(), osm_ZoomOut);
    EXPECT_EQ(m.LEADViewer->Tool(), 1);
    m.actPan->trigger();
    EXPECT_FALSE(m.actZoomInOut->isChecked());
    EXPECT_TRUE(m.actPan->isChecked());
    EXPECT_EQ(m.MouseAction(), osm_Pan);
    EXPECT_EQ(m.LEADViewer->Tool(), 3);
    m.actZoomSel->trigger();
    EXPECT_FALSE(m.actPan->isChecked());
    EXPECT_EQ(m.MouseAction(), osm_ZoomSel);
    // Selecting an area is a flag of the viewer, unlike the two tools above, which are read from
    // its tool number.
    EXPECT_TRUE(m.LEADViewer->ZoomRectangle());
    // Fitting happens at once and leaves no tool active, so whatever was checked before is
    // switched off.
    m.actFitInWindow->trigger();
    EXPECT_FALSE(m.actZoomSel->isChecked());
    EXPECT_FALSE(m.LEADViewer->ZoomRectangle());
    EXPECT_EQ(m.MouseAction(), osm_None);

    m.actScrollBars->trigger();
    EXPECT_FALSE(m.LEADViewer->ViewScrollBars());
    EXPECT_FALSE(m.ShowScrollBars());
}

TEST_F(PreviewTest, StatusChangeTakesZoomAndSetsTheSelectionRadius)
{
    const QString a = tiff("a.tif", 400, 200);
    f->LoadDwgs({{a}});
    auto& m = *f->Mgr;
    m.resize(1200, 800);
    m.show();
    m.aoPagerManager->setCurrentWidget(m.aopDrawings);
    QApplication::processEvents();
    m.LEADViewer->RestoreToFullSize();
    // Called directly, so the test does not depend on when the viewer reports a change.
    m.ViewerStatusChange();
    EXPECT_DOUBLE_EQ(m.ViewZoom(), m.LEADViewer->Scale());
    // The radius is the width of eight screen pixels in drawing units. The reach of the mouse so
    // stays the same on the screen at any zoom.
    const double expected =
        std::abs(m.LEADViewer->PointScreenToDrawing(TPoint(8, 0)).X - m.LEADViewer->PointScreenToDrawing(TPoint(0, 0)).X);
    // If the mapping gave 0, the comparison below could succeed without meaning anything.
    EXPECT_GT(expected, 0);
    EXPECT_DOUBLE_EQ(m.Annotation1().SelectionRadius(), expected);

    // The wheel over the raster viewer is the viewer's; outside it is not.
    const QPoint inside = m.LEADViewer->mapToGlobal(QPoint(10, 10));
    EXPECT_TRUE(m.FormMouseWheel(inside, true));
    EXPECT_EQ(m.LEADViewer->WheelCount(), -1) << "one step down";
    // False tells the caller that the form has not used the wheel, here over the list of drawings.
    EXPECT_FALSE(m.FormMouseWheel(m.lbDrawings->mapToGlobal(QPoint(2, 2)), true));
}

namespace {

// One page with two optional-content layers, a line on each.
QByteArray LayeredPdf()
{
    // Builds the page from two lines, each wrapped in marked content that names its layer. The
    // names oc0 and oc1 are resolved through the page's properties, and the catalogue lists both
    // groups and their order.
    testsupport::PdfBuilder b;
    const auto groups = b.AddGroups(2);
    return b.SinglePage("/OC /oc0 BDC 10 10 m 300 300 l S EMC /OC /oc1 BDC 20 10 m 400 300 l S EMC",
                        "/Resources << /Properties << " + groups.properties + ">> >>",
                        "/OCProperties << /OCGs [" + groups.refs + "] /D << /Order [" + groups.refs + "] >> >>");
}

} // namespace

// Moves from a CAD plan to a raster and on to a PDF with layers. The panel shows when the drawing
// can have layers and Show Layers is checked, and a raster hides it whatever the check says.
TEST_F(PreviewTest, LayerPanelFollowsTheViewerTypeAndShowLayers)
{
    const QString plan = dxf("plan.dxf");
    const QString a = tiff("a.tif", 20, 20);
    const QString pdf = f->Dir.filePath("layers.pdf");
    {
        // The inner block closes the file before the project is loaded, so the PDF is complete on
        // disk.
        QFile out(pdf);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(LayeredPdf());
    }
    auto& m = *f->Mgr;
    f->LoadDwgs({{plan}, {a}, {pdf}});
    EXPECT_FALSE(m.LayerPanel->isHidden()) << "CAD with Show Layers";
    // The separate layers dialog is not offered while the panel already shows the same list.
    EXPECT_FALSE(m.actLayers->isEnabled());
    m.actShowLayers->trigger();
    EXPECT_TRUE(m.LayerPanel->isHidden());
    EXPECT_TRUE(m.actLayers->isEnabled()) << "Layers... while the list is not shown";
    m.actShowLayers->trigger();
    EXPECT_FALSE(m.LayerPanel->isHidden());

    f->Select({1});
    m.LoadSelectedDrawing(false);
    EXPECT_TRUE(m.LayerPanel->isHidden()) << "a raster has no layers";
    EXPECT_TRUE(m.atbCAD->isHidden());
    EXPECT_TRUE(m.atbVectorPDF->isHidden());

    f->Select({2});
    m.LoadSelectedDrawing(false);
    ASSERT_EQ(m.SelectedViewer(), m.LEADViewer);
    // The viewer serves rasters too, so the test makes sure that the page was opened as a vector
    // drawing.
    ASSERT_TRUE(m.LEADViewer->IsVector());
    EXPECT_FALSE(m.LayerPanel->isHidden()) << "a vector PDF with layers";
    EXPECT_FALSE(m.atbVectorPDF->isHidden());
    // The help topic follows the type of drawing. With a CAD plan the same panel has a different
    // number.
    EXPECT_EQ(TdlgAdvDwgMgr_Base::WidgetHelpContext(m.LayerPanel), 2970);

    // The panel's close button unchecks "Show Layers".
    m.LayerPanel->sbClosePanelClick();
    EXPECT_FALSE(m.actShowLayers->isChecked());
    EXPECT_TRUE(m.LayerPanel->isHidden());
}

TEST_F(PreviewTest, LayerTextsAreStoredAsTheDrawingsLayersVisible)
{
    const QString plan = dxf("plan.dxf");
    const Project p = StoredProject({plan}, [&](TQMRDrawingListOS& l) {
        // One character for each layer in order: 0 hides it and 1 shows it. Here layer "0" is
        // hidden and "Walls" is visible.
        l.setLayersVisible("01");
    });
    f->Load(p);
    auto& m = *f->Mgr;
    ASSERT_EQ(m.SelectedViewer(), m.DXFViewer);
    ASSERT_EQ(m.DXFViewer->LayerCount(), 2);
    EXPECT_FALSE(m.DXFViewer->getLayerVisible(0)) << "the stored text hides layer 0";
    EXPECT_TRUE(m.DXFViewer->getLayerVisible(1));
    EXPECT_EQ(TdlgAdvDwgMgr_Base::WidgetHelpContext(m.LayerPanel), 3650);

    // A click on layer 1's bulb in the list hides it and the drawing keeps it.
    const int row = m.LayerPanel->RowOfLayer(1);
    // The row is looked up, since the list need not be in the order of the layers. A negative row
    // would mean that the layer is not listed.
    ASSERT_GE(row, 0);
    m.LayerPanel->GridClick(row, TQMRLayerPanel_II::colVisible);
    EXPECT_FALSE(m.DXFViewer->getLayerVisible(1));
    list().setDrawingNo(0);
    // Layer 0 was hidden from the start and layer 1 is now hidden too, so the text begins with two
    // zeros.
    EXPECT_TRUE(list().LayersVisible().startsWith("00")) << list().LayersVisible().toStdString();

    // "Hide Empty" goes to the list and back to the check.
    ASSERT_TRUE(m.actHideEmpty->isEnabled());
    ASSERT_EQ(m.LayerPanel->Viewer(), m.DXFViewer);
    m.actHideEmpty->trigger();
    EXPECT_TRUE(m.LayerPanel->HideEmptyLayers());
    EXPECT_TRUE(m.HideEmptyLayers());
    // The same setting in the other direction: changing it on the manager must reach both the
    // panel and the check.
    m.setHideEmptyLayers(false);
    EXPECT_FALSE(m.LayerPanel->HideEmptyLayers());
    EXPECT_FALSE(m.actHideEmpty->isChecked());
}

// The dialog gets its settings file, section and help topic from the manager. They are copied
// while it is open, because it can no longer be asked once it has closed.
TEST_F(PreviewTest, LayersDialogRunsWithTheManagersSection)
{
    const QString plan = dxf("plan.dxf");
    f->LoadDwgs({{plan}});
    auto& m = *f->Mgr;
    QString file, section;
    int help = 0;
    onModal([&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAdvLayers_II*>(d);
        ASSERT_NE(dlg, nullptr);
        file = dlg->INIFile();
        section = dlg->INISection();
        help = dlg->HelpContext();
        dlg->reject();
    });
    // The method is called directly, since the action is disabled while the panel shows the layers
    // of a CAD plan.
    m.actLayersExecute();
    EXPECT_EQ(file, f->Ini());
    EXPECT_EQ(section, QStringLiteral("Layers Dialog"));
    EXPECT_EQ(help, 4870);
}

// Sends a real wheel event to the inner surface and expects it to arrive at the form, which hands
// it to the raster viewer. With the CAD viewer in front the form must decline.
TEST_F(PreviewTest, TheWheelOverTheRasterViewerReachesTheFormOnlyThen)
{
    const QString a = tiff("a.tif", 400, 200);
    const QString plan = dxf("plan.dxf");
    f->LoadDwgs({{a}, {plan}});
    auto& m = *f->Mgr;
    m.resize(1200, 800);
    m.show();
    m.aoPagerManager->setCurrentWidget(m.aopDrawings);
    QApplication::processEvents();
    const auto wheel = [&](QWidget* w) {
        const QPointF p(10, 10);
        // Qt counts 120 for one notch of the wheel, and a negative value turns it down.
        QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    ASSERT_EQ(m.SelectedViewer(), m.LEADViewer);
    wheel(m.LEADViewer->PaintBox());
    EXPECT_EQ(m.LEADViewer->WheelCount(), -1) << "the surface's wheel goes to the form";

    f->Select({1});
    m.LoadSelectedDrawing(false);
    ASSERT_EQ(m.SelectedViewer(), m.DXFViewer);
    // The point lies in the area where viewers appear, so the position alone would allow it. The
    // selected viewer is what makes the form decline.
    EXPECT_FALSE(m.FormMouseWheel(m.pnlViewer->mapToGlobal(QPoint(10, 10)), true)) << "not with the CAD viewer";
}

// A picture saved from one page of a set needs the page in its name, or pages of the same file
// would be offered the same name. The dialog is cancelled, and the recorded request is all that
// the test needs.
TEST_F(PreviewTest, APageOfAMultiPageFileIsProposedWithItsPageNumber)
{
    testsupport::TiffPage p;
    p.width = 16;
    p.height = 8;
    const QString file = f->Dir.filePath("set.tif");
    // Three equal pages in one file. The drawing is the second of them.
    ASSERT_TRUE(testsupport::WriteTiff(file, {p, p, p}));
    f->LoadDwgs({{file, 2}});
    ASSERT_EQ(f->Mgr->SelectedViewer(), f->Mgr->LEADViewer);
    std::vector<platform::FileDialogRequest> requests;
    platform::SetFileDialogPresenter(std::make_unique<ScriptedFileDialog>(&requests, QString()));
    // True although nothing is saved, because Cancel does not count as a failure.
    EXPECT_TRUE(f->Mgr->SaveRotatedDrawing(0));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].FileName, QStringLiteral("set - Page 2.png"));
    // Both folders are compared in canonical form, since a temporary directory can be reached
    // through a symbolic link and then has two spellings.
    EXPECT_EQ(QDir(requests[0].Folder).canonicalPath(), QDir(f->Dir.path()).canonicalPath());
}
