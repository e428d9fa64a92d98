/*
 * Exercises the base dialog form and the wrapper that owns it, from copying settings to running
 * modally, restoring the window position, raising messages and asking for help. A typical modal
 * test creates a form through TestWrapper, arms an action with onModal and then calls Execute_Int,
 * which blocks until that action ends the dialog. The wrapper keeps its form after the run, so the
 * tests may still read it afterwards. Position tests write an INI file first and override the
 * screen, so that the expected pixels do not depend on the machine.
 */
#include "foundation/base_dialog.h"

#include "common/dialog_test_support.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/screen.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

using dialogtest::onModal;

namespace {

// The shared dialog driver: an action that returns with the dialog still
// open fails the test and closes the dialog, so exec() returns.
TEST(OnModal, AnActionThatLeavesTheDialogOpenFailsAndClosesIt)
{
    // One dialog serves both halves of the test, so the second also shows that it can run again
    // after the driver has closed it.
    QDialog d;
    int result = -1;
    // The macro turns the expected failure into a pass and demands exactly one, containing this
    // text.
    EXPECT_NONFATAL_FAILURE(
        {
            onModal([](QDialog*) {});
            result = d.exec();
        },
        "still open");
    // Rejected shows that the driver closed the dialog itself. If it did not, exec() would never
    // return and the test would hang.
    EXPECT_EQ(result, QDialog::Rejected);

    // An action that closes the dialog passes.
    onModal([](QDialog* dialog) { dialog->accept(); });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
}

// A form that records the order its settings arrive in.
class RecordingForm : public TdlgAdvBaseNP {
public:
    // Names of the setters in the order they were called. Each override logs first and then
    // forwards to the base class, so the settings still take effect and can be checked afterwards.
    std::vector<std::string> log;
    void setHelpContext(int c) override { log.push_back("HelpContext"); TdlgAdvBaseNP::setHelpContext(c); }
    void setHelpFile(const QString& f) override { log.push_back("HelpFile"); TdlgAdvBaseNP::setHelpFile(f); }
    void SetINIFile(const QString& v) override { log.push_back("INIFile"); TdlgAdvBaseNP::SetINIFile(v); }
    void setAppColor(TColor c) override { log.push_back("AppColor"); TdlgAdvBaseNP::setAppColor(c); }
    void SetINISection(const QString& v) override { log.push_back("INISection"); TdlgAdvBaseNP::SetINISection(v); }
    void SetRegKey(const QString& v) override { log.push_back("RegKey"); TdlgAdvBaseNP::SetRegKey(v); }
    void setShowHint(bool on) override { log.push_back("ShowHint"); TdlgAdvBaseNP::setShowHint(on); }
    void SetUseINI(bool on) override { log.push_back("UseINI"); TdlgAdvBaseNP::SetUseINI(on); }
    void SetDialogCaption(const QString& c) override { log.push_back("Caption"); TdlgAdvBaseNP::SetDialogCaption(c); }
    void setFormFont(const TFont& f) override { log.push_back("Font"); TdlgAdvBaseNP::setFormFont(f); }
    void setTheme(TTMSStyle s) override { log.push_back("Theme"); TdlgAdvBaseNP::setTheme(s); }
};

// A wrapper that publishes the protected settings and creates its form on demand.
class TestWrapper : public TQMRAdvBaseDlgNP {
public:
    using TQMRAdvBaseDlgNP::setHelpContext;
    using TQMRAdvBaseDlgNP::setHelpFile;
    using TQMRAdvBaseDlgNP::SetINIFile;
    using TQMRAdvBaseDlgNP::SetINISection;
    using TQMRAdvBaseDlgNP::SetRegKey;
    using TQMRAdvBaseDlgNP::SetUseRegistry;

    // The wrapper takes ownership of the new form and returns a plain pointer to it. Calling this
    // again destroys the previous form, so pointers from an earlier call must no longer be used.
    template <class F = RecordingForm> F* createForm()
    {
        auto form = std::make_unique<F>();
        // The pointer has to be taken before the move below empties the owner.
        F* p = form.get();
        fDialog = std::move(form);
        return p;
    }
    void freeForm() { fDialog.reset(); }
};

// Gives each test its own temporary folder, so INI files cannot leak from one test into the next.
// The file behind ini() does not exist until something writes it.
class BaseDialogTest : public ::testing::Test {
protected:
    // An assertion, so that a test without a usable folder stops before its body runs.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString ini() const { return dir.filePath(QStringLiteral("Planquill.ini")); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(BaseDialogTest, InitDialogCopiesTheSettingsInOrder)
{
    TestWrapper w;
    TAdvFormStyler hostStyler;
    hostStyler.setStyle(tsOffice2019Gray);
    TFont font;
    font.setName(QStringLiteral("Courier"));
    font.setHeight(-15);
    w.setHelpContext(4711);
    w.setHelpFile(QStringLiteral("planquill.chm"));
    w.SetINIFile(ini());
    w.setAppColor(0x123456);
    w.SetINISection(QStringLiteral("Scale Dialog"));
    w.SetRegKey(QStringLiteral("Software\\Quorvane\\Scale"));
    w.setShowHints(true);
    w.SetUseRegistry(true);
    w.setCaption(QStringLiteral("Drawing Scale"));
    w.setFont(&font);
    // Passing null must keep the font set one line earlier, which is why Courier is still expected
    // on the form.
    w.setFont(nullptr); // ignored
    w.setFormStyler(&hostStyler);

    RecordingForm* form = w.createForm();
    // Switched off so that the later check proves InitDialog turns the form's styler on again.
    form->DialogFormStyler()->setEnabled(false);
    // Drops whatever was logged before InitDialog, so the comparison sees its calls alone.
    form->log.clear();
    w.InitDialog();

    // The caption, font and theme come last. They are also the three settings that are skipped
    // when the wrapper has no value for them.
    const std::vector<std::string> expected = {"HelpContext", "HelpFile", "INIFile", "AppColor", "INISection", "RegKey",
                                               "ShowHint",    "UseINI",   "Caption", "Font",     "Theme"};
    EXPECT_EQ(form->log, expected);
    EXPECT_EQ(form->HelpContext(), 4711);
    EXPECT_EQ(form->HelpFile(), QStringLiteral("planquill.chm"));
    EXPECT_EQ(form->PosSaver->IniName(), ini());
    EXPECT_EQ(form->PosSaver->IniSection(), QStringLiteral("Scale Dialog"));
    EXPECT_EQ(form->PosSaver->RegKey(), QStringLiteral("Software\\Quorvane\\Scale"));
    // The form stores the opposite of the wrapper's flag: using the registry means not using the
    // INI file.
    EXPECT_FALSE(form->UseINI());
    EXPECT_TRUE(form->PosSaver->UseRegistry());
    EXPECT_EQ(form->AppColor(), 0x123456);
    EXPECT_TRUE(form->ShowHint());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Drawing Scale"));
    EXPECT_EQ(form->FormFont().Name(), QStringLiteral("Courier"));
    EXPECT_TRUE(form->DialogFormStyler()->Enabled());
    EXPECT_EQ(form->Theme(), tsOffice2019Gray);
    // A button styled directly serves as reference, so the test needs no fixed colour value.
    TQMRAdvGlowButton styled;
    styled.SetComponentStyle(tsOffice2019Gray);
    EXPECT_EQ(form->btnOK->Color(), styled.Color()); // the theme reached the controls

    // Without font or styler only the plain settings are copied.
    TestWrapper plain;
    RecordingForm* second = plain.createForm();
    second->log.clear();
    second->setWindowTitle(QStringLiteral("Designed"));
    plain.InitDialog();
    // Eleven settings less the three skipped ones. The empty caption must not wipe out the title
    // the form already had.
    EXPECT_EQ(second->log.size(), 8u); // no caption (empty), font or theme
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Designed"));
    EXPECT_TRUE(second->UseINI());

    // A styler that is destroyed is forgotten.
    {
        // The styler dies at the end of this block while the wrapper still refers to it; the
        // wrapper has to reset its pointer to null by itself.
        TAdvFormStyler gone;
        plain.setFormStyler(&gone);
    }
    EXPECT_EQ(plain.FormStyler(), nullptr);
}

TEST_F(BaseDialogTest, ExecuteRunsTheFormModallyAndHandsBackTheResult)
{
    TestWrapper w;
    // Without a form there is nothing to run, so the call returns at once and no action is armed.
    EXPECT_EQ(w.Execute_Int(), mrCancel); // no form
    EXPECT_FALSE(w.Execute());

    struct Case {
        const char* name;
        std::function<void(TdlgAdvBaseNP*)> act;
        int result;
    };
    const std::vector<Case> cases = {
        {"OK button", [](TdlgAdvBaseNP* f) { f->btnOK->click(); }, mrOk},
        {"Cancel button", [](TdlgAdvBaseNP* f) { f->btnCancel->click(); }, mrCancel},
        {"Enter presses Cancel",
         [](TdlgAdvBaseNP* f) {
             // Enter on this form counts as Cancel, not OK, so the expected result is mrCancel.
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QCoreApplication::sendEvent(f, &enter);
         },
         mrCancel},
        {"window closed", [](TdlgAdvBaseNP* f) { f->close(); }, mrCancel},
        {"modal result set", [](TdlgAdvBaseNP* f) { f->setModalResult(mrYes); }, mrYes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so no modal result is left over from the one before.
        TdlgAdvBaseNP* form = w.createForm<TdlgAdvBaseNP>();
        bool seen = false;
        onModal([&](QDialog* d) {
            // Doubles as proof that the action ran and that the modal dialog is the wrapper's own
            // form.
            seen = d == form;
            EXPECT_TRUE(form->Activated());
            c.act(form);
        });
        EXPECT_EQ(w.Execute_Int(), c.result);
        EXPECT_TRUE(seen);
        // The form is hidden but not destroyed when the run ends, so this pointer is still valid.
        EXPECT_FALSE(form->isVisible());
    }
    w.createForm<TdlgAdvBaseNP>();
    onModal([](QDialog* d) { static_cast<TdlgAdvBaseNP*>(d)->btnOK->click(); });
    EXPECT_TRUE(w.Execute());
}

TEST_F(BaseDialogTest, TheCursorIsTheArrowWhileShownAndRestoredAfterwardsAlsoOnError)
{
    TestWrapper w;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));

    w.createForm<TdlgAdvBaseNP>();
    // Starts with a shape that is neither the arrow nor the hourglass, so it cannot pass for
    // either if the action fails to run.
    Qt::CursorShape during = Qt::BlankCursor;
    onModal([&](QDialog* d) {
        during = QGuiApplication::overrideCursor()->shape();
        d->reject();
    });
    EXPECT_EQ(w.Execute_Int(), mrCancel);
    EXPECT_EQ(during, Qt::ArrowCursor);
    // Stops the test here if no cursor is left, because the next line follows the pointer.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // A form that is already showing cannot be made modal: the error leaves
    // the hourglass in place.
    TdlgAdvBaseNP* form = w.createForm<TdlgAdvBaseNP>();
    // Shown without a modal loop, which makes the following Execute_Int throw. No action is armed,
    // since no loop starts.
    form->show();
    EXPECT_THROW(w.Execute_Int(), EInvalidOperation);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    form->hide();
    QGuiApplication::restoreOverrideCursor();
    // Override cursors form a stack. One pop removes the test's own hourglass, and anything left
    // after it would be a cursor that Execute_Int failed to take off.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Without a cursor of its own the application keeps none.
    w.createForm<TdlgAdvBaseNP>();
    onModal([](QDialog* d) { d->reject(); });
    w.Execute_Int();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(BaseDialogTest, FormMessagesReachTheHostWithTheWrapperAsSender)
{
    TestWrapper w;
    TdlgAdvBaseNP* form = w.createForm<TdlgAdvBaseNP>();
    w.InitDialog();
    // No handler on the wrapper: 0.
    EXPECT_EQ(form->DoMessage("Scale", "Text", mtWarning, {mbOK}, 0, mbOK), 0);

    struct Seen {
        QString caption, message;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        int help;
        TMsgDlgBtn def;
        TObject* sender;
    } seen{};
    // Set after InitDialog and still expected to be called, so the handler must be looked up when
    // a message is raised and not copied beforehand.
    w.OnMessageEvent = [&](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h, TMsgDlgBtn d,
                           int& result, TObject* sender) {
        seen = {c, m, t, b, h, d, sender};
        result = mrNo;
    };
    EXPECT_EQ(form->DoMessage("Scale", "Really?", mtConfirmation, mbYesNoCancel, 321, mbNo), mrNo);
    EXPECT_EQ(seen.caption, QStringLiteral("Scale"));
    EXPECT_EQ(seen.message, QStringLiteral("Really?"));
    EXPECT_EQ(seen.type, mtConfirmation);
    EXPECT_EQ(seen.buttons, mbYesNoCancel);
    EXPECT_EQ(seen.help, 321);
    EXPECT_EQ(seen.def, mbNo);
    // The form raised the message, but the host must see the wrapper, the object it knows.
    EXPECT_EQ(seen.sender, static_cast<TObject*>(&w));
}

TEST_F(BaseDialogTest, RestoredPositionTakesTheDefaultSizeAndStaysOnTheDesktop)
{
    struct Case {
        const char* name;
        platform::ScreenMetrics screen;
        TFormBorderStyle border;
        int left, top, width, height; // stored at 96 pixels per inch
        // Holds edges in the order left, top, right, bottom, not a size.
        TPlacementRect expected;
    };
    const platform::ScreenMetrics big{96, 1920, 1080, 1.0};
    // The default size is 300 by 200. Stored at left 1700, it would end at 2000, so on a 1920 wide
    // screen it moves to 1620. On a 280 wide screen it cannot fit, so it starts at 0 and is cut to
    // 280. At 144 pixels per inch everything grows by 1.5: left 100 becomes 150 and the width 450,
    // which puts the right edge at 600.
    const std::vector<Case> cases = {
        {"default size kept", big, bsDialog, 100, 100, 300, 200, {100, 100, 400, 300}},
        {"stored size replaced", big, bsDialog, 100, 120, 250, 150, {100, 120, 400, 320}},
        {"resizable keeps stored size", big, bsSizeable, 100, 120, 250, 150, {100, 120, 350, 270}},
        {"grown past the right edge", big, bsDialog, 1700, 100, 200, 150, {1620, 100, 1920, 300}},
        {"grown past the bottom edge", big, bsDialog, 100, 950, 300, 100, {100, 880, 400, 1080}},
        {"wider than the desktop", {96, 280, 600, 1.0}, bsDialog, 10, 10, 200, 100, {0, 10, 280, 210}},
        {"scaled to 144 pixels per inch", {144, 1920, 1080, 1.0}, bsDialog, 100, 100, 200, 100, {150, 150, 600, 450}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScreenMetricsOverride screen(c.screen);
        // The file is shared by the cases, so the previous one's entries have to go first.
        QFile::remove(ini());
        {
            platform::IniFile f(ini());
            f.WriteInteger("Test Dialog", "Left", c.left);
            f.WriteInteger("Test Dialog", "Top", c.top);
            f.WriteInteger("Test Dialog", "Width", c.width);
            f.WriteInteger("Test Dialog", "Height", c.height);
            f.WriteInteger("Test Dialog", "WindowState", 0);
            // Writes the entries to disk before the form opens the same file on its own.
            f.UpdateFile();
        }
        TdlgAdvBaseNP form;
        form.setBorderStyle(c.border);
        form.PosSaver->setDefaultWidth(300);
        form.PosSaver->setDefaultHeight(200);
        form.SetINIFile(ini());
        form.SetINISection(QStringLiteral("Test Dialog"));
        // Called directly, without showing the form, so the expected rectangle is read from the
        // saver and no window system can shift it. Border style, default size, file and section
        // must be set before this.
        form.PosSaver->Restore();
        EXPECT_EQ(form.PosSaver->WindowPlacement().rcNormalPosition, c.expected);
    }
}

TEST_F(BaseDialogTest, AShownDialogIsPlacedAtItsRestoredPositionAndSavesItsSettings)
{
    platform::ScreenMetricsOverride screen({96, 1920, 1080, 1.0});
    {
        platform::IniFile f(ini());
        f.WriteInteger("Test Dialog", "Left", 1700);
        f.WriteInteger("Test Dialog", "Top", 200);
        f.WriteInteger("Test Dialog", "Width", 100);
        f.WriteInteger("Test Dialog", "Height", 100);
        f.UpdateFile();
    }
    TestWrapper w;
    // InitDialog is not called in this test, so file and section have to reach the form through
    // Execute_Int.
    w.SetINIFile(ini());
    w.SetINISection(QStringLiteral("Test Dialog"));
    TdlgAdvBaseNP* form = w.createForm<TdlgAdvBaseNP>();
    form->PosSaver->setDefaultWidth(300);
    form->PosSaver->setDefaultHeight(200);
    QRect shown;
    onModal([&](QDialog* d) {
        shown = platform::LogicalToDevice(d->geometry());
        d->accept();
    });
    EXPECT_EQ(w.Execute_Int(), mrOk);
    // The stored 100 by 100 becomes the default 300 by 200, and left moves from 1700 to 1620 to
    // keep the right edge at 1920.
    EXPECT_EQ(shown, QRect(1620, 200, 300, 200));

    // Opened after the run to read what closing the dialog saved: the corrected position and size,
    // not the values written above. The fallbacks passed to the reads differ from the expected
    // values, so a missing key fails.
    platform::IniFile f(ini());
    EXPECT_TRUE(f.ReadBool("Test Dialog", "Height Adjusted", false));
    // Read once more as text, to pin that a true value is stored as "1".
    EXPECT_EQ(f.ReadString("Test Dialog", "Height Adjusted", ""), QStringLiteral("1"));
    EXPECT_EQ(f.ReadInteger("Test Dialog", "Last Screen Pixels per Inch", 0), 96);
    EXPECT_EQ(f.ReadInteger("Test Dialog", "Left", 0), 1620);
    EXPECT_EQ(f.ReadInteger("Test Dialog", "Width", 0), 300);
}

TEST_F(BaseDialogTest, ADialogWithoutSettingsFileStillRuns)
{
    TestWrapper w;
    TdlgAdvBaseNP* form = w.createForm<TdlgAdvBaseNP>();
    // With no file there is nothing to restore, so the form has to keep the size it was created
    // with.
    const QSize designed = form->size();
    onModal([](QDialog* d) { d->accept(); });
    EXPECT_EQ(w.Execute_Int(), mrOk);
    EXPECT_EQ(form->size(), designed);
}

TEST_F(BaseDialogTest, HelpRequestsGoToTheHelpProvider)
{
    dialogtest::HelpScope help;
    auto pressF1 = [](QWidget* w) {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &f1);
    };
    TdlgAdvBaseNP form;
    pressF1(&form); // no help file: nothing
    EXPECT_TRUE(help.calls.empty());
    // Preset to the opposite of the expected value, so the test sees that FormHelp really writes
    // it. Without a help file the request is refused and the flag cleared; with one, both turn
    // true.
    bool callHelp = true;
    EXPECT_FALSE(form.FormHelp(HELP_CONTEXT, 12, callHelp));
    EXPECT_FALSE(callHelp);

    form.setHelpFile(QStringLiteral("planquill.chm"));
    form.setHelpContext(2400);
    pressF1(&form);
    // Context 0 is still passed on to the provider, where it means the contents page.
    form.setHelpContext(0);
    pressF1(&form); // the contents
    const std::vector<std::pair<QString, int>> expected = {{"planquill.chm", 2400}, {"planquill.chm", 0}};
    EXPECT_EQ(help.calls, expected);

    callHelp = false;
    EXPECT_TRUE(form.FormHelp(HELP_CONTEXT, 12, callHelp));
    EXPECT_TRUE(callHelp);
}

TEST_F(BaseDialogTest, PanelDialogArrangesItsButtons)
{
    TdlgAdvBasePanelNP form;
    EXPECT_EQ(form.btnOK->parentWidget(), form.pnlButtons);
    EXPECT_EQ(form.btnCancel->parentWidget(), form.pnlButtons);
    // Side panel, 88 wide: OK centred at top 8, Cancel 8 below it.
    EXPECT_EQ(form.btnOK->pos(), QPoint(8, 8));
    // The buttons are 33 high: 8 above, 33 for OK and 8 between put Cancel at 49.
    EXPECT_EQ(form.btnCancel->pos(), QPoint(8, 49));

    form.setButtonPanelAlign(TdlgAdvBasePanelNP::alBottom);
    form.resize(300, 200);
    form.show();
    // Lets pending resize and layout events run before positions are read.
    QCoreApplication::processEvents();
    // The panel is 49 high, one button plus 8 above and below, so it starts at 200 - 49 = 151.
    // Buttons are placed from the right: 300 - 8 - 72 gives 220 for Cancel, and another 8 + 72 to
    // the left gives 140 for OK.
    EXPECT_EQ(form.pnlButtons->geometry(), QRect(0, 151, 300, 49));
    EXPECT_EQ(form.btnCancel->pos(), QPoint(220, 8));
    EXPECT_EQ(form.btnOK->pos(), QPoint(140, 8));
    EXPECT_EQ(form.pnlDlgMain->geometry(), QRect(0, 0, 300, 151));
    form.hide();
}

TEST_F(BaseDialogTest, DpiChangeScalesTheSizeLimits)
{
    platform::ScreenMetricsOverride screen({96, 1920, 1080, 1.0});
    TdlgAdvBaseNP form;
    form.setMinimumSize(200, 101);
    form.setMaximumSize(640, 480);
    // Going from 96 to 144 scales the limits by 1.5. The rectangle is taken as it is, without
    // scaling, and its 420 by 320 lies within the new limits, so they do not alter it.
    form.WMDpiChanged(144, QRect(10, 20, 420, 320));
    EXPECT_EQ(form.minimumSize(), QSize(300, 152)); // 151.5 rounds to even
    EXPECT_EQ(form.maximumSize(), QSize(960, 720));
    EXPECT_EQ(form.geometry(), QRect(10, 20, 420, 320));
}
