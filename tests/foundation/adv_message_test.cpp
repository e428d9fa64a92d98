/*
 * Runs the advanced message box modally and checks its layout, results, default button, icons,
 * help requests and the lifetime of its form. A test arms an action with onModal before it calls
 * QMRMessageDlg, because that call blocks until the box closes; the action copies what it needs
 * from the live form into locals and then ends the box. The assertions follow the call, when the
 * form is gone, so they work on those copies. Pixel positions are compared under an overridden
 * screen. The scripted test shows no box: stored answers take its place and the logged requests
 * are inspected.
 */
#include "foundation/adv_message.h"

#include "common/dialog_test_support.h"
#include "platform/ui/messages.h"
#include "platform/ui/screen.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using dialogtest::onModal;

namespace {

// The cast is unchecked, so the caller must know that the modal dialog is the message box. Any
// other QDialog here is undefined behaviour.
TdlgAdvMessage* box(QDialog* d)
{
    return static_cast<TdlgAdvMessage*>(d);
}

// The left edges of the shown buttons by caption.
std::map<QString, int> buttonLefts(TdlgAdvMessage* f)
{
    // A hidden button leaves no entry, so comparing this map with an expected one checks which
    // buttons are shown as well as where they stand.
    std::map<QString, int> lefts;
    for (QAbstractButton* b : {f->btnYes, f->btnNo, f->btnOK, f->btnCancel, f->btnHelp})
        if (!b->isHidden())
            lefts[b->text()] = b->x();
    return lefts;
}

} // namespace

// The expected numbers follow one pattern. The rightmost button starts 88 pixels before the right
// edge, the others step 80 to the left, and Help stands apart at 16. The normal width is 16 plus
// 80 per shown button, but at least 300: four buttons give 336, five give 416, and two would give
// 176, so that box stays at 300.
TEST(AdvMessage, ButtonLayoutsWidthsAndResultsForEachButtonSet)
{
    platform::ScreenMetricsOverride screen({96, 1024, 768, 1.0});
    struct Case {
        const char* name;
        TMsgDlgButtons buttons;
        bool wide;
        int width;
        std::map<QString, int> lefts;
        // Caption of the button to click; null closes the window instead.
        const char* press;
        int result;
    };
    // Abort and Retry have no button on this form, so that set falls back to a single OK. Closing
    // the window gives mrCancel even for Yes and No, where no Cancel is offered.
    const std::vector<Case> cases = {
        {"Yes No", mbYesNo, false, 300, {{"Yes", 132}, {"No", 212}}, "No", mrNo},
        {"Yes No Cancel Help",
         TMsgDlgButtons{mbYes, mbNo, mbCancel, mbHelp},
         false,
         336,
         {{"Yes", 88}, {"No", 168}, {"Cancel", 248}, {"Help", 16}},
         "Yes",
         mrYes},
        {"Yes No Cancel Help, wide",
         TMsgDlgButtons{mbYes, mbNo, mbCancel, mbHelp},
         true,
         750,
         {{"Yes", 502}, {"No", 582}, {"Cancel", 662}, {"Help", 16}},
         "Cancel",
         mrCancel},
        {"all five",
         TMsgDlgButtons{mbYes, mbNo, mbOK, mbCancel, mbHelp},
         false,
         416,
         {{"Yes", 88}, {"No", 168}, {"OK", 248}, {"Cancel", 328}, {"Help", 16}},
         "OK",
         mrOk},
        {"OK", TMsgDlgButtons{mbOK}, false, 300, {{"OK", 212}}, "OK", mrOk},
        {"OK Cancel", mbOKCancel, false, 300, {{"OK", 132}, {"Cancel", 212}}, "Cancel", mrCancel},
        {"no shown button offers OK", TMsgDlgButtons{mbAbort, mbRetry}, false, 300, {{"OK", 212}}, "OK", mrOk},
        {"window closed", mbYesNo, false, 300, {{"Yes", 132}, {"No", 212}}, nullptr, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQMRAdvMessageDlg dlg;
        dlg.setWide(c.wide);
        // These starting values match no expected layout, so the case fails if the action never
        // runs.
        int width = 0;
        std::map<QString, int> lefts;
        int top = -1;
        onModal([&](QDialog* d) {
            TdlgAdvMessage* f = box(d);
            width = f->width();
            lefts = buttonLefts(f);
            top = f->btnYes->y();
            // A null caption has to leave here, before the loop compares button texts with it.
            if (!c.press) {
                f->close();
                return;
            }
            for (QAbstractButton* b : {f->btnYes, f->btnNo, f->btnOK, f->btnCancel, f->btnHelp})
                if (b->text() == QLatin1String(c.press))
                    b->click();
        });
        EXPECT_EQ(dlg.QMRMessageDlg("Takeoff", "Continue?", mtConfirmation, c.buttons, 0), c.result);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(lefts, c.lefts);
        EXPECT_EQ(top, 8);
        EXPECT_EQ(dlg.Dialog(), nullptr); // the form is gone
    }
}

TEST(AdvMessage, WideTakesTheScreenWidthUpTo750)
{
    // The screen is narrower than the 750 limit, so a wide box takes its 640 pixels. The wide case
    // on the 1024 screen above stops at 750.
    platform::ScreenMetricsOverride screen({96, 640, 480, 1.0});
    TQMRAdvMessageDlg dlg;
    dlg.setWide(true);
    int width = 0;
    onModal([&](QDialog* d) {
        width = d->width();
        d->accept();
    });
    dlg.QMRMessageDlg("Takeoff", "Text", mtInformation, {mbOK}, 0);
    EXPECT_EQ(width, 640);
}

// With font height h the label is n lines high, n being one more than the counted lines and at
// least 4. The box is 197 - 6h + nh + 2 high, but at least 197. One line gives n = 4, where the
// sum is 199 - 2h and the minimum wins; ten lines give n = 11 and 199 + 5h.
TEST(AdvMessage, MessageHeightsFollowTheWrappedLineCount)
{
    platform::ScreenMetricsOverride screen({96, 1024, 768, 1.0});
    struct Seen {
        int height = 0, h = 0, labelHeight = 0, labelWidth = 0;
        QString text;
    };
    // Each message gets a new component, so no size carries over from an earlier one.
    auto show = [](const QString& message) {
        Seen s;
        TQMRAdvMessageDlg dlg;
        onModal([&](QDialog* d) {
            TdlgAdvMessage* f = box(d);
            s.height = f->height();
            // The line height comes from the form's own font, which lets the expectations hold on
            // machines with different fonts.
            s.h = QFontMetrics(f->font()).height();
            s.labelHeight = f->Label1->height();
            s.labelWidth = f->Label1->width();
            s.text = f->Label1->text();
            d->accept();
        });
        dlg.QMRMessageDlg("Takeoff", message, mtInformation, {mbOK}, 0);
        return s;
    };

    // One line sits below two empty lines in a four-line area; the box keeps
    // its minimum height.
    const Seen one = show("Drawing saved.");
    EXPECT_EQ(one.text, QStringLiteral("\n\nDrawing saved."));
    EXPECT_EQ(one.labelHeight, 4 * one.h);
    EXPECT_EQ(one.height, 197);
    EXPECT_EQ(one.labelWidth, 300 - 64 - 16);

    // Ten lines count eleven: the box grows by 5 * h + 2.
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    const Seen ten = show(lines.join("\r\n"));
    EXPECT_EQ(ten.text, lines.join("\r\n"));
    EXPECT_EQ(ten.labelHeight, 11 * ten.h);
    EXPECT_EQ(ten.height, 197 + 5 * ten.h + 2);

    // Empty lines count one each, a long line its wrapped lines.
    const QString longLine(400, QLatin1Char('W'));
    // Division rounded up by the 220 pixel label width: 4400 pixels make 20 lines, 4401 make 21.
    const int wrapped = (QFontMetrics(TdlgAdvMessage().font()).horizontalAdvance(longLine) + 219) / 220;
    const Seen mixed = show(longLine + "\n\n\n" + longLine);
    // Three line breaks leave two empty lines between the long ones, hence the 2 at the end; the
    // leading 1 is the extra line.
    const int n = std::max(4, 1 + 2 * wrapped + 2);
    EXPECT_EQ(mixed.labelHeight, n * mixed.h);
    EXPECT_EQ(mixed.height, std::max(197, 197 - 6 * mixed.h + n * mixed.h + 2));
}

TEST(AdvMessage, DefaultButtonAndEnter)
{
    struct Case {
        TMsgDlgBtn def;
        const char* defaultCaption; // null: none
        int enterResult;            // with no default, Enter does nothing and the box is closed
    };
    // A Cancel default and a box without a default both end in mrCancel. The result cannot tell
    // them apart, but the collected default captions can.
    const std::vector<Case> cases = {
        {mbNo, "No", mrNo}, {mbYes, "Yes", mrYes}, {mbCancel, "Cancel", mrCancel}, {mbClose, nullptr, mrCancel},
        {mbHelp, nullptr, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.def));
        TQMRAdvMessageDlg dlg;
        QStringList defaults;
        onModal([&](QDialog* d) {
            TdlgAdvMessage* f = box(d);
            for (QPushButton* b : {f->btnYes, f->btnNo, f->btnOK, f->btnCancel, f->btnHelp})
                if (b->isDefault())
                    defaults << b->text();
            // sendEvent delivers the key before it returns, so the visibility test below already
            // sees the effect of Enter.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(f, &enter);
            // Without a default button the box is still open here. It must be closed, because
            // onModal reports a failure for an action that leaves its dialog open.
            if (f->isVisible())
                f->close();
        });
        EXPECT_EQ(dlg.QMRMessageDlg("Takeoff", "Save?", mtConfirmation, mbYesNoCancel, 0, c.def), c.enterResult);
        EXPECT_EQ(defaults, c.defaultCaption ? QStringList{QString::fromLatin1(c.defaultCaption)} : QStringList{});
    }
    // The overload without a default button marks none.
    TQMRAdvMessageDlg dlg;
    // Starts as true so that the check fails if the action never runs.
    bool anyDefault = true;
    onModal([&](QDialog* d) {
        TdlgAdvMessage* f = box(d);
        anyDefault = f->btnYes->isDefault() || f->btnNo->isDefault() || f->btnOK->isDefault()
                     || f->btnCancel->isDefault();
        d->reject();
    });
    dlg.QMRMessageDlg("Takeoff", "Save?", mtConfirmation, mbYesNoCancel, 0);
    EXPECT_FALSE(anyDefault);
}

// Five dialog types share three pictures: warning, confirmation and custom show the same one,
// error and information one of their own. The form is not shown for this; setting the type is
// enough to load the picture.
TEST(AdvMessage, IconsByDialogType)
{
    std::map<int, QImage> icons;
    for (TMsgDlgType t : {mtWarning, mtError, mtInformation, mtConfirmation, mtCustom}) {
        TdlgAdvMessage form;
        form.setDialogType(t);
        icons[t] = form.Image1->pixmap().toImage();
    }
    EXPECT_EQ(icons[mtWarning], icons[mtConfirmation]);
    EXPECT_EQ(icons[mtWarning], icons[mtCustom]);
    EXPECT_NE(icons[mtError], icons[mtInformation]);
    EXPECT_NE(icons[mtError], icons[mtWarning]);
    EXPECT_NE(icons[mtInformation], icons[mtWarning]);
}

TEST(AdvMessage, HelpRaisesOnHelpAndLeavesTheBoxOpen)
{
    dialogtest::HelpScope help;
    TQMRAdvMessageDlg dlg;
    dlg.setHelpFile(QStringLiteral("planquill.chm"));
    std::vector<std::pair<int, TObject*>> requests;
    dlg.OnHelp = [&](int context, TObject* sender) { requests.emplace_back(context, sender); };
    // Kept for comparing addresses. Once the box has closed, the pointer must not be followed.
    TObject* form = nullptr;
    bool openAfterHelp = false;
    onModal([&](QDialog* d) {
        TdlgAdvMessage* f = box(d);
        form = f;
        f->btnHelp->click();
        // F1 has to raise the same request as the Help button, which is why two equal entries are
        // expected, with the form rather than the component as sender.
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(f, &f1);
        openAfterHelp = f->isVisible();
        f->btnOK->click();
    });
    EXPECT_EQ(dlg.QMRMessageDlg("Scale", "Pick two points.", mtInformation, TMsgDlgButtons{mbOK, mbHelp}, 1207), mrOk);
    EXPECT_TRUE(openAfterHelp);
    const std::vector<std::pair<int, TObject*>> expected = {{1207, form}, {1207, form}};
    EXPECT_EQ(requests, expected);
    EXPECT_TRUE(help.calls.empty()); // the box never calls the help system itself
}

TEST(AdvMessage, ANestedBoxGetsItsOwnFormAndLeavesTheOuterOneAlone)
{
    TQMRAdvMessageDlg dlg;
    int inner = -1;
    bool outerIntact = false;
    onModal([&](QDialog* outer) {
        // A timer raising a message while the first box is open.
        onModal([&](QDialog* d) { box(d)->btnNo->click(); }, outer);
        // Blocks until the inner box is answered, while the outer modal loop is still running
        // beneath it.
        inner = dlg.QMRMessageDlg("Inner", "Nested?", mtConfirmation, mbYesNo, 0);
        // Read before OK ends the outer box. Dialog() has to name the outer form again, although
        // the inner form was the last one created.
        outerIntact = outer->isVisible() && dlg.Dialog() == outer && box(outer)->windowTitle() == "Outer";
        box(outer)->btnOK->click();
    });
    EXPECT_EQ(dlg.QMRMessageDlg("Outer", "First", mtInformation, {mbOK}, 0), mrOk);
    EXPECT_EQ(inner, mrNo);
    EXPECT_TRUE(outerIntact);
    EXPECT_EQ(dlg.Dialog(), nullptr);
}

TEST(AdvMessage, InitDialogCopiesTheComponentSettings)
{
    TQMRAdvMessageDlg dlg;
    TAdvFormStyler styler;
    styler.setStyle(tsOffice2016Black);
    TFont font;
    font.setName(QStringLiteral("Courier"));
    font.setHeight(-16);
    platform::ImageList images(16, 16);
    for (int i = 0; i < 24; ++i) {
        QImage img(16, 16, QImage::Format_ARGB32);
        // The red value rises to 230 for the last image, so it stays within 255 and no two images
        // are alike.
        img.fill(QColor(i * 10, 0, 0));
        images.Add(img);
    }
    dlg.setFormStyler(&styler);
    dlg.setFont(&font);
    dlg.setImageList(&images);
    dlg.setAppColor(0x00AA00);
    QString title;
    // The starting values differ from the expected ones, so a setting that is not copied shows up.
    TTMSStyle theme = tsCustom;
    QString family;
    bool icons = false;
    TColor appColor = 0;
    onModal([&](QDialog* d) {
        TdlgAdvMessage* f = box(d);
        title = f->windowTitle();
        theme = f->Theme();
        family = f->font().family();
        icons = !f->btnYes->icon().isNull() && !f->btnNo->icon().isNull() && !f->btnHelp->icon().isNull();
        appColor = f->AppColor();
        d->reject();
    });
    EXPECT_EQ(dlg.QMRMessageDlg("Style Sets", "Text", mtWarning, TMsgDlgButtons{mbYes, mbNo, mbHelp}, 0), mrCancel);
    EXPECT_EQ(title, QStringLiteral("Style Sets"));
    EXPECT_EQ(theme, tsOffice2016Black);
    EXPECT_EQ(family, QStringLiteral("Courier"));
    EXPECT_TRUE(icons);
    EXPECT_EQ(appColor, 0x00AA00);
}

TEST(AdvMessage, ScriptedPresenterAnswersByCaptionAndLogsEachRequest)
{
    // While this object is in place requests go to it and no box opens, so no action needs arming.
    TScriptedMessages scripted;
    scripted.presenter().Answer("Delete", mrNo);
    scripted.presenter().Answer("Delete", mrYes);
    TQMRAdvMessageDlg dlg;
    EXPECT_EQ(dlg.QMRMessageDlg("Delete", "Delete the cell?", mtConfirmation, mbYesNo, 12, mbNo), mrNo);
    EXPECT_EQ(dlg.QMRMessageDlg("Delete", "Delete the cell?", mtConfirmation, mbYesNo, 12, mbNo), mrYes);
    EXPECT_EQ(dlg.QMRMessageDlg("Delete", "Again", mtConfirmation, mbYesNo, 12), mrYes); // the last answer repeats
    // Unscripted: the default button, else the first shown button, else OK.
    EXPECT_EQ(dlg.QMRMessageDlg("Save", "Save?", mtConfirmation, mbYesNoCancel, 0, mbCancel), mrCancel);
    EXPECT_EQ(dlg.QMRMessageDlg("Save", "Save?", mtConfirmation, mbYesNoCancel, 0), mrYes);
    // Neither a default nor a button this form can show is in the set, which leaves OK.
    EXPECT_EQ(dlg.QMRMessageDlg("Save", "Retry?", mtError, mbAbortRetryIgnore, 0), mrOk);
    ASSERT_EQ(scripted.log().size(), 6u);
    const TQMRMessageRequest first{"Delete", "Delete the cell?", mtConfirmation, mbYesNo, 12, mbNo};
    EXPECT_EQ(scripted.log()[0], first);
    // mbClose is what a request carries when the overload without a default button was used.
    EXPECT_EQ(scripted.log()[2].DefaultButton, mbClose);

    // The platform layer's messages take the same route.
    InstallQMRPlatformMessagePresenter();
    platform::MessageRequest r;
    r.Caption = "Images";
    r.Text = "Scaled.";
    r.Kind = platform::MessageKind::Warning;
    r.Buttons = {platform::modal::Ok, platform::modal::Cancel};
    r.HelpContext = 5;
    // "Images" has no scripted answer and the request names no default, so the first shown button,
    // OK, decides.
    EXPECT_EQ(platform::PresentMessage(r), mrOk);
    // The presenter is global; removing it keeps later tests from sending their platform messages
    // down this route.
    platform::SetMessagePresenter(nullptr);
    ASSERT_EQ(scripted.log().size(), 7u);
    const TQMRMessageRequest fromPlatform{"Images", "Scaled.", mtWarning, mbOKCancel, 5, mbClose};
    EXPECT_EQ(scripted.log()[6], fromPlatform);
}

TEST(AdvMessage, ABoxWhoseComponentGoesIsClosed)
{
    // Allocated on the heap because the action deletes it while QMRMessageDlg is still running.
    // The action does not close the box itself, so the destruction has to do it and make the call
    // return mrCancel.
    auto* dlg = new TQMRAdvMessageDlg;
    onModal([&](QDialog*) { delete dlg; });
    EXPECT_EQ(dlg->QMRMessageDlg("Takeoff", "Owner closing", mtWarning, {mbOK}, 0), mrCancel);
}
