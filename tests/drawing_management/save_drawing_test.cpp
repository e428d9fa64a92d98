/*
 * Checks the question whether a rotated or resized drawing is to be saved: its texts and settings
 * key, the two check boxes behind ShowAgain and AlwaysSave, the results of Yes and No, and the
 * help call. Most checks work on a form that is not shown; the test of the buttons runs it modally
 * and clicks from a callback registered beforehand.
 */
#include "drawing_management/save_drawing.h"

#include "common/dialog_test_support.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

using dialogtest::onModal;

TEST(SaveDrawingDialog, TextsAndStoreAreTheDialogsOwn)
{
    Tdlg_AdvSaveDrawing dlg;
    EXPECT_EQ(dlg.windowTitle(), "Save Drawing Changes");
    EXPECT_EQ(dlg.Label1->text(),
              "You have rotated or resized the drawing. Would you like to save the changes? Saving the changes  makes "
              "opening the file faster. Press Yes to save the file, No to skip saving the file.");
    EXPECT_EQ(dlg.CheckBox1->text(), "Do not show this dialog again.");
    EXPECT_EQ(dlg.CheckBox2->text(), "Always save changed drawings.");
    EXPECT_EQ(dlg.btnOK->text(), "&Yes");
    EXPECT_EQ(dlg.btnCancel->text(), "&No");
    EXPECT_TRUE(dlg.btnOK->isDefault());
    EXPECT_FALSE(dlg.btnCancel->isDefault());
    EXPECT_EQ(dlg.btnOK->y(), 8);
    EXPECT_EQ(dlg.btnCancel->y(), 8);
    EXPECT_EQ(dlg.INISection(), "Save Changed Drawing Dialog");
    // The last part of the key is the section name in lower case.
    EXPECT_EQ(dlg.RegKey(), "software\\quorvane\\MarvosteXL\\save changed drawing dialog");
}

TEST(SaveDrawingDialog, ShowAgainIsTheNegationOfTheFirstBox)
{
    Tdlg_AdvSaveDrawing dlg;
    EXPECT_TRUE(dlg.ShowAgain());
    EXPECT_FALSE(dlg.AlwaysSave());
    // The box says "do not show", the property says "show", so setting false ticks the box.
    dlg.setShowAgain(false);
    EXPECT_TRUE(dlg.CheckBox1->isChecked());
    EXPECT_FALSE(dlg.ShowAgain());
    dlg.setShowAgain(true);
    EXPECT_FALSE(dlg.CheckBox1->isChecked());
    dlg.setAlwaysSave(true);
    EXPECT_TRUE(dlg.CheckBox2->isChecked());
    EXPECT_TRUE(dlg.AlwaysSave());
}

TEST(SaveDrawingDialog, YesAndNoPassTheirResultsAndTheSecondBoxFollowsTheFirst)
{
    struct Case {
        const char* name;
        bool showAgain;
        bool clickFirst; // the user clicks "Do not show this dialog again." once
        bool yes;
        int result;
        bool secondEnabled;
    };
    // The second box is enabled while the first is ticked. In the second case the first box starts
    // clear and the second is off; one click ticks the first and turns the second on, and No
    // returns 7. The third case runs the other way and Yes returns 6.
    const Case cases[] = {
        {"shown again, Yes", true, false, true, 6, false},
        {"shown again, ticked, No", true, true, false, 7, true},
        {"not shown again, unticked: the second box off at once", false, true, true, 6, false},
        {"not shown again, untouched", false, false, false, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tdlg_AdvSaveDrawing dlg;
        dlg.setShowAgain(c.showAgain);
        // Set in all cases to prove below that disabling the second box does not clear its tick.
        dlg.setAlwaysSave(true);
        bool secondEnabledAtShow = false;
        bool secondEnabled = false;
        onModal([&](QDialog* d) {
            auto* f = qobject_cast<Tdlg_AdvSaveDrawing*>(d);
            ASSERT_NE(f, nullptr);
            secondEnabledAtShow = f->CheckBox2->isEnabled();
            if (c.clickFirst)
                f->CheckBox1->click();
            secondEnabled = f->CheckBox2->isEnabled();
            (c.yes ? f->btnOK : f->btnCancel)->click();
        });
        EXPECT_EQ(dlg.ShowModal(), c.result);
        EXPECT_EQ(secondEnabledAtShow, !c.showAgain);
        EXPECT_EQ(secondEnabled, c.secondEnabled);
        // One click flips the value and no click keeps it, which is what the inequality of the two
        // flags expresses.
        EXPECT_EQ(dlg.ShowAgain(), c.showAgain != c.clickFirst);
        EXPECT_TRUE(dlg.AlwaysSave());
    }
}

TEST(SaveDrawingDialog, HelpShowsTheFormsContext)
{
    // Has to exist before the click so that it can record the help call.
    dialogtest::HelpScope help;
    Tdlg_AdvSaveDrawing dlg;
    dlg.setHelpFile("planquill.chm");
    dlg.setHelpContext(4711);
    dlg.btnHelp->click();
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0].first, "planquill.chm");
    EXPECT_EQ(help.calls[0].second, 4711);
}
