// Saving the shown raster drawing as a PNG in the multi-drawing window:
// Save As and Save with their enabling, failures, and the save offered when
// the window closes.
#include "multi_support.h"

#include "drawings/cad_viewer_fixture.h"
#include "platform/ui/file_dialogs.h"
#include "setup_dialog_support.h"

#include <QDir>
#include <functional>
#include <QFile>
#include <QImage>
#include <QMenu>

namespace {

struct MultiSave : MultiFixture {
    setuptest::FileDialogScope dialogs;
    std::deque<QString>& answers = *dialogs.answers;
    std::vector<platform::FileDialogRequest>& requests = *dialogs.requests;
    MultiSave()
    {
        window().RestoreSettings();
        window().setSuppressAcceptDrawing(true);
    }
    TQMRDrawingListOS* list() { return window().QMRDrawListOS1->DrawingListOS(); }
    bool show(const QString& file, int page) { return openAsHost(file, page); }
    void fileMenu() { emit window().apmFile->aboutToShow(); }
};

} // namespace

TEST_F(MultiSave, SaveAsWritesTheRotatedBilevelPageAndPointsTheEntryAtIt)
{
    auto& w = window();
    const QString plan = tiff(QStringLiteral("plan.tif"), 3, 400, 300, 150);
    ASSERT_TRUE(show(plan, 3));
    fileMenu();
    EXPECT_TRUE(w.actFileSaveAs->isEnabled());
    EXPECT_FALSE(w.actFileSave->isEnabled()) << "nothing saved yet";

    w.RotateDrawing(9000);
    const QString png = dir.filePath(QStringLiteral("plan - Page 3.png"));
    answers.push_back(png);
    w.actFileSaveAs->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].DialogMode, platform::FileDialogRequest::Mode::Save);
    EXPECT_EQ(requests[0].FileName, QStringLiteral("plan - Page 3.png"));
    EXPECT_EQ(requests[0].Folder, dir.path());

    QImage saved(png);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.format(), QImage::Format_Mono) << "a bilevel page stays 1 bit";
    EXPECT_EQ(saved.width(), 300);
    EXPECT_EQ(saved.height(), 400);
    EXPECT_NEAR(saved.dotsPerMeterX() * 0.0254, 150, 0.5);

    // The entry names the PNG, page 1, with the image's own resolution.
    auto* dl = w.QMRDrawListOS1;
    EXPECT_EQ(list()->DrawingCount(), 1);
    EXPECT_EQ(list()->getDrawingAndPath(0), png);
    EXPECT_EQ(list()->getPage(0), 1);
    EXPECT_EQ(dl->DpiX(), 150);
    EXPECT_EQ(dl->DpiY(), 150);
    EXPECT_EQ(dl->Rotation(), 0);
    EXPECT_EQ(dl->ViewerType(), tv_Raster);
    EXPECT_EQ(dl->SizeX(), 300);
    EXPECT_EQ(viewer().Rotation(), 0);
    EXPECT_EQ(open->LoadedDrawing(), png);
    EXPECT_TRUE(w.FileSaved());
    fileMenu();
    EXPECT_TRUE(w.actFileSave->isEnabled());

    // Save writes the same file again, without asking.
    w.RotateDrawing(9000);
    w.actFileSave->trigger();
    EXPECT_EQ(requests.size(), 1u);
    QImage again(png);
    EXPECT_EQ(again.width(), 400);
    EXPECT_EQ(again.height(), 300);
    EXPECT_EQ(viewer().Rotation(), 0);
    EXPECT_EQ(dl->Rotation(), 0) << "the file holds the turn now";
}

TEST_F(MultiSave, SaveWithoutAnEarlierSaveAsAsks)
{
    ASSERT_TRUE(show(tiff(QStringLiteral("a.tif"), 1, 200, 100), 1));
    window().actFileSave->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].FileName, QStringLiteral("a.png"));
}

TEST_F(MultiSave, CancelledOrFailedSaveAsChangesNothing)
{
    auto& w = window();
    const QString a = tiff(QStringLiteral("a.tif"), 1, 200, 100);
    ASSERT_TRUE(show(a, 1));
    w.RotateDrawing(18000);

    QString name = a;
    EXPECT_TRUE(w.SaveDialog(name)) << "cancel lets a close go on";
    EXPECT_EQ(list()->getDrawingAndPath(0), a);
    EXPECT_FALSE(w.HaveSaved());

    // A folder that cannot exist: its name is taken by a file.
    const QString bad = a + QStringLiteral("/a.png");
    answers.push_back(bad);
    EXPECT_FALSE(w.SaveDialog(name));
    EXPECT_FALSE(QFile::exists(bad));
    ASSERT_FALSE(messages.log().empty());
    EXPECT_EQ(messages.log().back().DialogType, mtError);
    EXPECT_FALSE(messages.log().back().Message.isEmpty());
    EXPECT_EQ(list()->getDrawingAndPath(0), a);
    EXPECT_EQ(w.QMRDrawListOS1->Rotation(), 18000);
    EXPECT_FALSE(w.HaveSaved());
}

TEST_F(MultiSave, ClosingOffersTheSaveOnlyForAWritableChangedRaster)
{
    auto& w = window();
    // A read-only file: Save As is off and closing does not ask.
    const QString ro = tiff(QStringLiteral("ro.tif"), 1, 200, 100);
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(show(ro, 1));
    w.RotateDrawing(9000);
    fileMenu();
    EXPECT_FALSE(w.actFileSaveAs->isEnabled());
    // A question would be a modal dialog: noted and rejected. The watch ends
    // with the test.
    bool asked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            d->reject();
        }
    });
    watch.start(2);
    w.actClose->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(w.QMRDrawListOS1->Rotation(), 9000) << "the entry keeps the turn";

    // Always save, without the question: the save dialog comes at once.
    const QString rw = tiff(QStringLiteral("rw.tif"), 1, 200, 100);
    ASSERT_TRUE(show(rw, 1));
    w.RotateDrawing(9000);
    w.setShowClosePrompt(false);
    w.setAlwaysSaveChanges(true);
    const QString png = dir.filePath(QStringLiteral("rw.png"));
    answers.push_back(png);
    w.actClose->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(QFile::exists(png));
    EXPECT_EQ(list()->getDrawingAndPath(w.QMRDrawListOS1->DrawingIndex()), png);

    // Cancel never saves.
    const QString other = tiff(QStringLiteral("other.tif"), 1, 200, 100);
    ASSERT_TRUE(show(other, 1));
    w.RotateDrawing(9000);
    w.actCancel->trigger();
    EXPECT_EQ(requests.size(), 1u);
}

// Save and Save As by their shortcut or a stale menu state: a drawing the
// File menu would not offer for saving (a CAD drawing on screen, a read-only
// raster file) is neither written as a PNG nor replaced in its entry.
TEST_F(MultiSave, SaveRefusesADrawingTheMenuWouldNotOffer)
{
    auto& w = window();
    const QString dxf = dir.filePath(QStringLiteral("plan.dxf"));
    {
        QFile f(dxf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cadfixture::planDxf());
    }
    const QString ro = tiff(QStringLiteral("ro.tif"), 1, 200, 100);
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    struct Case {
        const char* name;
        std::function<bool()> show;
        QString file;
    };
    const QString raster = tiff(QStringLiteral("raster.tif"), 1, 200, 100);
    const std::vector<Case> cases = {
        // A raster first: the open dialog's image holds that page while
        // the CAD drawing is shown.
        {"CAD drawing", [&] { return show(raster, 1) && show(dxf, 1); }, dxf},
        {"read-only raster", [&] { return show(ro, 1); }, ro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.show());
        const int entry = w.QMRDrawListOS1->DrawingIndex();
        for (TAction* action : {w.actFileSave, w.actFileSaveAs}) {
            const QString png = dir.filePath(QStringLiteral("written.png"));
            answers.clear();
            answers.push_back(png);
            requests.clear();
            action->setEnabled(true);
            action->trigger();
            EXPECT_TRUE(requests.empty()) << "no save dialog";
            EXPECT_FALSE(QFile::exists(png));
            EXPECT_EQ(list()->getDrawingAndPath(entry), c.file);
            EXPECT_FALSE(w.HaveSaved());
        }
    }
}
