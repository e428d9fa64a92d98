/*
 * Exercises three small dialogs through their public widgets and properties. Captions, limits and
 * defaults are read without showing anything; results and cursors need a modal run. For such a run
 * the test first hands a callback to onModal and then calls ShowModal, and the callback clicks the
 * button that ends the dialog. The page tests share a fixture that writes a TIFF whose pages
 * differ in width, so the width of the preview tells which page was loaded.
 */
#include "drawing_management/no_file.h"
#include "drawing_management/select_page.h"
#include "drawing_management/update_drawing.h"

#include "common/dialog_test_support.h"
#include "common/raster_fixtures.h"
#include "drawings/ui/lead_image_view.h"
#include "platform/ui/cursors.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dialogtest::onModal;

namespace {

// The two texts differ only in the sentence about Blank, so a dialog that hides the button but
// keeps the old text fails the comparison.
const QString kWithBlank = "The drawing file does not exist. Press Browse to locate the file manually. Press Blank "
                           "to load an empty drawing file. Press Cancel to abort.";
const QString kWithoutBlank =
    "The drawing file does not exist. Press Browse to locate the file manually. Press Cancel to abort.";

TEST(NoFileDialog, StartsWithBlankAndSwitchesItsInstructions)
{
    TdlgAdvNoFile dlg;
    EXPECT_EQ(dlg.windowTitle(), "File Does Not Exist");
    EXPECT_TRUE(dlg.ShowBlank());
    // isHidden is used because the dialog is not shown here: isVisible would be false for every
    // child, while isHidden reports only an explicit hide.
    EXPECT_FALSE(dlg.btnBlank->isHidden());
    EXPECT_TRUE(dlg.btnOK->isHidden());
    EXPECT_EQ(dlg.lblInstructions->text(), kWithBlank);
    EXPECT_EQ(dlg.btnBrowse->text(), "Browse");
    EXPECT_EQ(dlg.btnBlank->text(), "Blank");
    EXPECT_EQ(dlg.btnCancel->text(), "Cancel");
    EXPECT_EQ(dlg.btnCancel->y(), 8);
    // The buttons stand in a row with gaps of 8 pixels. With a Browse button 75 wide, Blank has to
    // start at 8 + 75 + 8 = 91.
    EXPECT_EQ(dlg.btnBrowse->x(), 8);
    EXPECT_EQ(dlg.btnBlank->x(), 8 + dlg.btnBrowse->width() + 8);

    dlg.setShowBlank(false);
    EXPECT_TRUE(dlg.btnBlank->isHidden());
    EXPECT_EQ(dlg.lblInstructions->text(), kWithoutBlank);
    dlg.setShowBlank(true);
    EXPECT_EQ(dlg.lblInstructions->text(), kWithBlank);

    dlg.setFileName("/drawings/missing.tif, Page 3");
    EXPECT_EQ(dlg.FileName(), "/drawings/missing.tif, Page 3");
    EXPECT_EQ(dlg.lblFileName->text(), "/drawings/missing.tif, Page 3");
    // The instructions must start below the bottom edge of the file name label, so the two texts
    // cannot overlap.
    EXPECT_GT(dlg.lblInstructions->y(), dlg.lblFileName->y() + dlg.lblFileName->height());
}

TEST(NoFileDialog, EachButtonEndsWithItsResult)
{
    struct Case {
        const char* button;
        int result;
    };
    // Browse and Blank end with different codes, so a caller can tell locating a file from loading
    // an empty one; 2 means that nothing was chosen.
    const Case cases[] = {{"btnBrowse", 1}, {"btnBlank", 5}, {"btnCancel", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TdlgAdvNoFile dlg;
        // The callback has to be set before ShowModal, which blocks until the click ends the
        // dialog. The string must be the button's object name, since findChild returns null for an
        // unknown name.
        onModal([&](QDialog* d) { d->findChild<QAbstractButton*>(c.button)->click(); });
        EXPECT_EQ(dlg.ShowModal(), c.result);
    }
}

TEST(UpdateDrawingDialog, ThirdChoiceFollowsAllDrawings)
{
    TdlgAdvUpdateDrawing dlg;
    EXPECT_EQ(dlg.windowTitle(), "Update Drawing Location");
    EXPECT_EQ(dlg.rgUpdateType->title(), "Update");
    EXPECT_EQ(dlg.rgUpdateType->Items(), QStringList({"This drawing only", "All drawings with the same path",
                                                      "Change path for all drawings"}));
    // The initial choice is the middle item, index 1, which exists with two items as well as with
    // three.
    EXPECT_EQ(dlg.updateType(), 1);
    EXPECT_EQ(dlg.INISection(), "Update Drawing Location Dialog");
    EXPECT_EQ(dlg.RegKey(), "software\\quorvane\\PlanquillXL\\update drawing location");
    EXPECT_TRUE(dlg.AllDrawings());

    dlg.setAllDrawings(true);
    EXPECT_EQ(dlg.rgUpdateType->ItemCount(), 3) << "True twice keeps three items";
    dlg.setAllDrawings(false);
    EXPECT_EQ(dlg.rgUpdateType->ItemCount(), 2);
    EXPECT_FALSE(dlg.AllDrawings());
    dlg.setAllDrawings(false);
    EXPECT_EQ(dlg.rgUpdateType->ItemCount(), 2) << "False on two items changes nothing";
    dlg.setAllDrawings(true);
    // The third item comes back with its text at index 2 after it was removed.
    EXPECT_EQ(dlg.rgUpdateType->Item(2), "Change path for all drawings");
}

TEST(UpdateDrawingDialog, UpdateTypeOutsideTheItemsKeepsTheChoice)
{
    struct Case {
        bool all;
        int set;
        int read;
    };
    // Three items accept 0 to 2, so 5 and -1 are ignored and the initial 1 stays. With two items 2
    // is out of range too, and reads back as 1.
    const Case cases[] = {{true, 0, 0}, {true, 2, 2}, {true, 5, 1}, {true, -1, 1}, {false, 2, 1}, {false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.all << " " << c.set);
        TdlgAdvUpdateDrawing dlg;
        // The number of items decides which indexes are valid, so it is set before the update
        // type.
        dlg.setAllDrawings(c.all);
        dlg.setUpdateType(c.set);
        EXPECT_EQ(dlg.updateType(), c.read);
    }
}

TEST(UpdateDrawingDialog, TheUsersChoiceIsReadAfterOk)
{
    TdlgAdvUpdateDrawing dlg;
    onModal([](QDialog* d) {
        auto* f = qobject_cast<TdlgAdvUpdateDrawing*>(d);
        f->rgUpdateType->Button(2)->click();
        f->btnOK->click();
    });
    EXPECT_EQ(dlg.ShowModal(), 1);
    // The choice is read after the dialog has closed, so closing must not reset the radio group.
    EXPECT_EQ(dlg.updateType(), 2);
}

class SelectPageDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a missing
        // file.
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("pages.tif");
        std::vector<testsupport::TiffPage> pages(3);
        for (int i = 0; i < 3; ++i) {
            pages[size_t(i)].width = 10 + i * 10; // the page is told by its width
            pages[size_t(i)].height = 8;
        }
        ASSERT_TRUE(testsupport::WriteTiff(file, pages));
    }
    QTemporaryDir dir;
    QString file;
};

TEST_F(SelectPageDialog, PropertiesAndTheLimitsOfThePageEdit)
{
    TdlgAdvSelPageL dlg;
    EXPECT_EQ(dlg.windowTitle(), "SelectPage");
    EXPECT_EQ(dlg.lblPage->text(), "Page No:");
    EXPECT_EQ(dlg.sePage->minimum(), 1);
    EXPECT_EQ(dlg.NumPages(), 9999);
    dlg.setFileName(file);
    dlg.setNumPages(3);
    dlg.setBits(8);
    EXPECT_EQ(dlg.FileName(), file);
    EXPECT_EQ(dlg.Bits(), 8);
    EXPECT_EQ(dlg.NumPages(), 3);
    EXPECT_EQ(dlg.PageNo(), 1);
    // Setting 7 with three pages is cut down to the maximum, 3.
    dlg.sePage->setValue(7);
    EXPECT_EQ(dlg.PageNo(), 3);
}

TEST_F(SelectPageDialog, APageIsShownOnlyAfterAChangeAndAFailureKeepsIt)
{
    TdlgAdvSelPageL dlg;
    dlg.setFileName(file);
    dlg.setNumPages(3);
    EXPECT_EQ(dlg.QMRLEADImage1->Image().BitmapWidth(), 0) << "nothing shown before a change";
    // Setting the name and the page count loads nothing; the change from 1 to 2 does. Page n is 10
    // * n wide, so page 2 gives 20.
    dlg.sePage->setValue(2);
    EXPECT_EQ(dlg.QMRLEADImage1->Image().BitmapWidth(), 20);
    dlg.sePage->setValue(3);
    EXPECT_EQ(dlg.QMRLEADImage1->Image().BitmapWidth(), 30);
    // Loading must leave no override cursor behind, or the application would keep showing it.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    dlg.setFileName(dir.filePath("gone.tif"));
    // Going from 3 to 1 is a real change, so a load is tried and fails; the width stays at page
    // 3's 30.
    dlg.sePage->setValue(1);
    EXPECT_EQ(dlg.QMRLEADImage1->Image().BitmapWidth(), 30) << "a page that cannot be loaded leaves the preview";
}

TEST_F(SelectPageDialog, ShowingUsesTheDefaultCursorAndClosingRestoresTheScreenCursor)
{
    TdlgAdvSelPageL dlg;
    dlg.setFileName(file);
    dlg.setNumPages(3);
    platform::setScreenCursor(platform::crHourGlass);
    // The start value keeps a callback that did not run from passing as crDefault.
    int during = -100;
    onModal([&](QDialog* d) {
        during = platform::ScreenCursor();
        auto* f = qobject_cast<TdlgAdvSelPageL*>(d);
        f->sePage->setValue(2);
        f->btnOK->click();
    });
    EXPECT_EQ(dlg.ShowModal(), 1);
    EXPECT_EQ(during, platform::crDefault);
    EXPECT_EQ(dlg.PageNo(), 2);
    EXPECT_EQ(platform::ScreenCursor(), platform::crHourGlass);
    // The screen cursor belongs to the whole process, so it is put back for the tests that follow.
    platform::setScreenCursor(platform::crDefault);
}

} // namespace
