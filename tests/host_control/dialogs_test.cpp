// The about box, the title-block dialog and the credits dialog.
#include "host_control/about_box.h"
#include "host_control/credits_dlg.h"
#include "host_control/title_dlg.h"

#include "common/dialog_test_support.h"
#include "common/test_support.h"
#include "foundation/adv_message.h"
#include "platform/os/version_note.h"
#include "platform_os/elf_builder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dialogtest::onModal;

namespace {

// The content is an ELF image with one version note whatever the name says, so "Estimator.exe" is
// an ELF file as well.
QString writeElf(const QTemporaryDir& dir, const QString& name, const platform::VersionNote& v)
{
    elftest::ElfSpec spec;
    spec.notes = elftest::note("Planquill", 1, platform::EncodeVersionNoteDesc(v));
    const QString path = dir.filePath(name);
    testsupport::writeFileBytes(path, elftest::build(spec));
    return path;
}

// The five texts are compared as one value, so a mismatch prints the whole set through the stream
// operator below.
struct AboutLabels {
    QString version, p1, v1, p2, v2;
    bool operator==(const AboutLabels&) const = default;
};

std::ostream& operator<<(std::ostream& os, const AboutLabels& l)
{
    return os << l.version.toStdString() << " | " << l.p1.toStdString() << " " << l.v1.toStdString() << " | "
              << l.p2.toStdString() << " " << l.v2.toStdString();
}

} // namespace

TEST(AboutBox, LabelsForAnAddInByExtensionAndForAnExecutableAddIn)
{
    QTemporaryDir dir;
    const QString control = writeElf(dir, "libPlanquillXL.so", {"9.1.0.5", "9.1.0.0"});
    const QString program = writeElf(dir, "Estimator.exe", {"3.4.5.6", "3.4.0.0"});
    const QString running = platform::BuildVersion();
    // The extension picks the source of the first line. For .xlam and .xla the version is the
    // "7.2" set on the box, and the .xlam file is not even created. For the executable "7.2" is
    // ignored and the version is read from the file. An empty name leaves the first line blank.
    // The second caption names the library only beside an executable.
    const struct {
        QString xla;
        QString want1Name, want1Version, want2Name;
    } cases[] = {
        {dir.filePath("PlanquillXL_7.xlam"), "XLAM Version:", "7.2", "SO Version:"},
        {"C:/Addins/planquillxl.xla", "XLA Version:", "7.2", "SO Version:"},
        {program, "Estimator.exe Ver:", "3.4.5.6", "libPlanquillXL.so Ver:"},
        {"", "", "", "SO Version:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xla.toStdString());
        TKXAdvAboutBox box;
        box.setExeName(control);
        box.setXLAName(c.xla);
        box.setXLAVersion("7.2");
        AboutLabels got;
        QSize logo;
        // The handler has to be in place before Execute_Int, which returns only once the dialog is
        // closed. Texts and sizes are copied out because the form no longer exists afterwards.
        onModal([&](QDialog* d) {
            auto* f = static_cast<TKXAdvAbout_Dlg*>(d);
            got = {f->labelVersion->text(), f->File1Name(), f->File1Version(), f->File2Name(), f->File2Version()};
            logo = f->ProgramIcon->size();
            EXPECT_FALSE(f->btnCancel->isVisible());
            // No caption was set on this box, so this is the default title.
            EXPECT_EQ(f->windowTitle(), "About");
            f->btnOK->click();
        });
        EXPECT_EQ(box.Execute_Int(), 1);
        EXPECT_EQ(got, (AboutLabels{"9.1.0.0 (64bit)", c.want1Name, c.want1Version, c.want2Name, running}));
        EXPECT_EQ(logo, QSize(64, 64));
        EXPECT_EQ(box.Dialog(), nullptr) << "the form is freed";
    }
}

TEST(AboutBox, AMissingControlFileRaisesBeforeAnyWindowOpens)
{
    QTemporaryDir dir;
    TKXAdvAboutBox box;
    box.setExeName(dir.filePath("nowhere.so"));
    try {
        // No modal handler is registered, because the exception has to come before a dialog is
        // run.
        box.Execute_Int();
        FAIL() << "no exception";
    } catch (const eGetVerException& e) {
        EXPECT_EQ(e.Message(), "File does not exist: " + dir.filePath("nowhere.so"));
    }
    EXPECT_EQ(box.Dialog(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();

    // An executable add-in that is gone raises as well.
    box.setExeName(writeElf(dir, "libPlanquillXL.so", {"1.0.0.0", "1.0.0.0"}));
    box.setXLAName(dir.filePath("gone.exe"));
    EXPECT_THROW(box.Execute_Int(), eGetVerException);
}

TEST(AboutBox, DoubleClickOnTheLogoReachesTheOwnerWithTheNotice)
{
    QTemporaryDir dir;
    TKXAdvAboutBox box;
    box.setExeName(writeElf(dir, "libPlanquillXL.so", {"1.0.0.0", "1.0.0.0"}));
    box.setNotice("Licence notice text");
    box.setCaption("About Planquill XL");
    TObject* sender = nullptr;
    int clicks = 0;
    // The sender handed on is the form, not the box object that holds the handler.
    box.OnDoubleClick = [&](TObject* s) {
        sender = s;
        ++clicks;
    };
    QString notice, caption;
    onModal([&](QDialog* d) {
        auto* f = static_cast<TKXAdvAbout_Dlg*>(d);
        notice = f->lblNotice->text();
        caption = f->windowTitle();
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        // sendEvent delivers synchronously, so the handler has already run when the sender is
        // compared. That comparison stays inside the lambda, while the form is still alive.
        QApplication::sendEvent(f->ProgramIcon, &dbl);
        EXPECT_EQ(sender, static_cast<TObject*>(f));
        f->btnOK->click();
    });
    box.Execute();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(notice, "Licence notice text");
    EXPECT_EQ(caption, "About Planquill XL");
}

namespace {

// Each test gets a fresh directory and so a fresh ini file; a setting saved by one test cannot
// alter the starting state of another.
class TitleDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dlg.setINIFile(dir.filePath("PlanquillXL.ini"));
        dlg.setINISection("Report Title Dialog");
        // Messages of the dialog are passed on to QMRShowMessage, where the scripted messages
        // record them. The answer has to be written to r, the only way back to the dialog.
        dlg.OnMessageEvent = [](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                                TMsgDlgBtn def, int& r, TObject*) { r = QMRShowMessage(c, m, t, b, h, def); };
        dlg.setProject("Tower");
        dlg.setLocation("Level 2");
        dlg.setMeasurement("J. Doe");
    }
    QTemporaryDir dir;
    TAdvTitleDlg dlg;
    TScriptedMessages messages;
};

} // namespace

TEST_F(TitleDialogTest, AVerticalBarIsRefusedAndTheDialogStaysOpen)
{
    onModal([&](QDialog* d) {
        auto* f = static_cast<TfrmAdvTitle*>(d);
        EXPECT_EQ(f->edtProject->text(), "Tower");
        f->edtProject->setText("North|South");
        f->btnOK->click();
        // The refusal leaves the form open with one logged message, so the same form can be
        // corrected and confirmed with the second click.
        EXPECT_TRUE(f->isVisible());
        ASSERT_EQ(messages.log().size(), 1u);
        EXPECT_EQ(messages.log()[0].Caption, "Title Error");
        EXPECT_EQ(messages.log()[0].Message, "The drawing title can not contain the \"|\" character.");
        EXPECT_EQ(messages.log()[0].DialogType, mtError);
        f->edtProject->setText("North");
        f->btnOK->click();
    });
    EXPECT_EQ(dlg.Execute_Int(), mrOk);
    // Only the accepted text is written back, never the refused "North|South", and a field left
    // alone keeps its value.
    EXPECT_EQ(dlg.Project(), "North");
    EXPECT_EQ(dlg.Location(), "Level 2");
}

TEST_F(TitleDialogTest, EnterInAnEditNeitherConfirmsNorCancels)
{
    onModal([&](QDialog* d) {
        auto* f = static_cast<TfrmAdvTitle*>(d);
        for (QWidget* e : {static_cast<QWidget*>(f->edtProject), static_cast<QWidget*>(f->edtMeasurement)}) {
            // QDialog by default clicks its default button on Return, and an edit that does not
            // accept the key passes it on to its parent. The dialog must still be open after each
            // press, so the result mrOk can come only from the click below.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(e, &press);
            EXPECT_TRUE(f->isVisible());
        }
        f->btnOK->click();
    });
    EXPECT_EQ(dlg.Execute_Int(), mrOk);
}

TEST_F(TitleDialogTest, CancelKeepsAllFourValues)
{
    // Set to the opposite of what the form is given before Cancel; with equal values a wrong
    // write-back would go unnoticed.
    dlg.setOnlyShowNew(false);
    onModal([&](QDialog* d) {
        auto* f = static_cast<TfrmAdvTitle*>(d);
        EXPECT_FALSE(f->OnlyShowNew());
        f->edtProject->setText("x");
        f->edtLocation->setText("y");
        f->edtMeasurement->setText("z");
        f->setOnlyShowNew(true);
        f->btnCancel->click();
    });
    EXPECT_EQ(dlg.Execute_Int(), mrCancel);
    EXPECT_EQ(dlg.Project(), "Tower");
    EXPECT_EQ(dlg.Location(), "Level 2");
    EXPECT_EQ(dlg.Measurement(), "J. Doe");
    EXPECT_FALSE(dlg.OnlyShowNew());
}

TEST_F(TitleDialogTest, UsePreviousValuesClearedStartsEmptyAndIsKept)
{
    // First run: clear the box and confirm; the setting is saved with the form.
    onModal([&](QDialog* d) {
        auto* f = static_cast<TfrmAdvTitle*>(d);
        // There is no ini file yet, so this is the default state of the box.
        EXPECT_TRUE(f->cbUsePrevious->isChecked());
        f->cbUsePrevious->setChecked(false);
        f->btnOK->click();
    });
    ASSERT_EQ(dlg.Execute_Int(), mrOk);
    EXPECT_TRUE(testsupport::readFileBytes(dir.filePath("PlanquillXL.ini")).contains("Use Previous Values=0"));

    // Second run: empty fields even though Project holds a text.
    QStringList shown;
    // The same dialog object runs again, so the cleared box must come from the saved setting and
    // not from a new object's default.
    onModal([&](QDialog* d) {
        auto* f = static_cast<TfrmAdvTitle*>(d);
        EXPECT_FALSE(f->cbUsePrevious->isChecked());
        shown = {f->edtProject->text(), f->edtLocation->text(), f->edtMeasurement->text()};
        f->edtProject->setText("New");
        f->btnOK->click();
    });
    ASSERT_EQ(dlg.Execute_Int(), mrOk);
    EXPECT_EQ(shown, QStringList({"", "", ""}));
    EXPECT_EQ(dlg.Project(), "New");
    // Confirming writes back all the fields, including those that started empty, so the earlier
    // "Level 2" is replaced.
    EXPECT_EQ(dlg.Location(), "");
}

TEST_F(TitleDialogTest, CaptionsLayoutAndHelp)
{
    // Must exist before the help button is clicked, since it collects the help calls that are
    // checked after the dialog closes.
    dialogtest::HelpScope help;
    dlg.setProjectCaption("Job:");
    dlg.setLocationCaption("A much longer location caption:");
    dlg.setMeasurementCaption("By:");
    dlg.setHelpFile("/opt/q/PlanquillXL_help");
    onModal([&](QDialog* d) {
        auto* f = static_cast<TfrmAdvTitle*>(d);
        EXPECT_EQ(f->lblLocation->text(), "A much longer location caption:");
        // The widest caption sets one left edge for all three edits, 11 pixels past it, and each
        // edit ends 8 pixels before the panel's right side. With labels at 8, a widest caption of
        // 180 and a panel of 400, the edits start at 199 and are 193 wide.
        const int widest = QFontMetrics(f->font()).horizontalAdvance("A much longer location caption:");
        for (TQMRAdvEdit* e : {f->edtProject, f->edtLocation, f->edtMeasurement}) {
            EXPECT_EQ(e->x(), f->lblProject->x() + widest + 11);
            EXPECT_EQ(e->x() + e->width(), f->pnlDlgMain->width() - 8);
        }
        EXPECT_TRUE(f->btnHelp->isVisible());
        f->btnHelp->click();
        f->btnCancel->click();
    });
    dlg.Execute_Int();
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0], std::make_pair(QString("/opt/q/PlanquillXL_help"), 1270));

    // The setting is changed between two runs of the same object and has to reach the form of the
    // next run.
    dlg.setShowHelpButton(false);
    onModal([&](QDialog* d) {
        auto* f = static_cast<TfrmAdvTitle*>(d);
        EXPECT_FALSE(f->btnHelp->isVisible());
        f->btnCancel->click();
    });
    dlg.Execute_Int();
}

TEST(CreditsDialog, ShowsTheLinesWithOkAlone)
{
    TQMRAdvCreditsDlg credits;
    credits.setCaption("PlanquillXL Credits");
    credits.setCredits({"Planquill XL", "Built with Qt - The Qt Company Ltd."});
    QString text, caption;
    onModal([&](QDialog* d) {
        auto* f = static_cast<Tdlg_AdvCredits*>(d);
        text = f->Credits();
        caption = f->windowTitle();
        EXPECT_FALSE(f->btnCancel->isVisible());
        EXPECT_TRUE(f->memCredits->isReadOnly());
        // Integer halves round down, hence the tolerance of 1. A 75 pixel button centred in a 300
        // pixel panel sits at 112, which gives 112 + 37 = 149 against 150.
        const int okCentre = f->btnOK->x() + f->btnOK->width() / 2;
        EXPECT_NEAR(okCentre, f->pnlButtons->width() / 2, 1);
        f->btnOK->click();
    });
    // The result is 0 even though OK was clicked, unlike the about box, which returns 1.
    EXPECT_EQ(credits.Execute_Int(), 0);
    // The lines are joined by single line feeds, with none after the last.
    EXPECT_EQ(text, "Planquill XL\nBuilt with Qt - The Qt Company Ltd.");
    EXPECT_EQ(caption, "PlanquillXL Credits");
    EXPECT_EQ(credits.Dialog(), nullptr);
}
