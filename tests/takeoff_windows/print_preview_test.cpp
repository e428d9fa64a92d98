// The print preview's frame: the page layout on a fake printer, the
// settings, the scale list and the guarded commands.
#include "print_preview_support.h"

#include "common/qstring_printer.h"
#include "common/dialog_test_support.h"
#include "common/test_support.h"
#include "foundation/standard_tables.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_windows/margins_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPageLayout>
#include <QTimer>
#include <QToolButton>


namespace {

using Preview = PreviewFixture;

// Exercises the preview against a fake 300 per inch letter printer, whose state the tests change
// and inspect directly. A test brings a new preview into shape with Initialize, LayoutPage or
// FormShow, calls the click and change handlers itself, and reads getters, widgets, the message
// log or the temporary INI file. Modal dialogs are answered by a handler that is registered before
// the click that opens them. Calls written TfrmAdvPrintPrvw::FormShow run that class's own
// version, whatever the derived preview does in its place.
TEST_F(Preview, LayoutPageOnTheFakePrinter)
{
    struct Case {
        const char* name;
        int offX, offY;     // unprintable edges (300 per inch)
        double margin;      // every margin, inches
        bool portrait;
        int left, top;      // expected printer pixels
        int pageW, pageH;
        double scrnToPrnt;
        bool fullWidthTitle;
        QString paper;
    };
    // Letter at 300: 2550 x 3300. Portrait: 3300 / (950 - 58). Landscape:
    // 3300 / 1000 (1000 + 58 reaches the screen's height).
    const Case cases[] = {
        {"margins above the edges", 75, 75, 0.5, true, 150, 150, 2250, 3000, 3300.0 / 892, true,
         QStringLiteral("Paper: 8.5 X 11 (Portrait)")},
        // 8.5 - 0.5 inch: the printable width is above 8 inches.
        {"margins below the edges", 60, 100, 0.25, true, 75, 100, 2550 - 150, 3300 - 200, 3300.0 / 892, false,
         QStringLiteral("Paper: 8.5 X 11 (Portrait)")},
        {"landscape exchanges the edges", 60, 100, 0.25, false, 100, 75, 3300 - 200, 2550 - 150, 3.3, false,
         QStringLiteral("Paper: 8.5 X 11 (Landscape)")},
        {"landscape, margins above", 75, 75, 0.5, false, 150, 150, 3000, 2250, 3.3, false,
         QStringLiteral("Paper: 8.5 X 11 (Landscape)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake printer reads its caps from this shared state, so the preview made below sees
        // the edges of this row.
        printer.state->caps.OffsetX = c.offX;
        printer.state->caps.OffsetY = c.offY;
        auto p = makePreview();
        p->setMargins(c.margin, c.margin, c.margin);
        // A new preview is in portrait, so one click gives landscape.
        if (!c.portrait)
            p->sbPort_LandClick();
        p->LayoutPage();
        EXPECT_EQ(p->Portrait(), c.portrait);
        EXPECT_EQ(p->PPIX(), 300);
        EXPECT_EQ(p->PageWidth(), c.pageW);
        // On each side the larger of margin and unprintable edge is taken off the sheet. A margin
        // of 0.25 inch is 75 pixels: it wins over the edge of 60 but loses to the edge of 100,
        // which leaves 2550 - 150 by 3300 - 200.
        EXPECT_EQ(p->PageHeight(), c.pageH);
        EXPECT_NEAR(p->ScrnToPrnt(), c.scrnToPrnt, 1e-9);
        const double s = p->ScrnToPrnt();
        // ScrnToPrnt is printer pixels per screen pixel, so printer lengths are divided by it: 150
        // / 3.6996 is 40.5 and rounds to a panel of 41.
        EXPECT_EQ(p->pnlMarginLeft->width(), platform::RoundToInt(c.left / s));
        EXPECT_EQ(p->pnlMarginTop->height(), platform::RoundToInt(c.top / s));
        const int W = c.portrait ? 2550 : 3300;
        const int H = c.portrait ? 3300 : 2550;
        // The form shows the whole sheet, not just the printable part. In portrait 3300 / s gives
        // back 892, and the two bars bring the form to 950.
        EXPECT_EQ(p->width(), platform::RoundToInt(W / s));
        EXPECT_EQ(p->height(), platform::RoundToInt(H / s) + TfrmAdvPrintPrvw::kToolbarHeight
                                   + TfrmAdvPrintPrvw::kStatusBarHeight);
        // The title block: one inch high along the bottom of the printable
        // area, across it or 7.5 inches at the right.
        const QRect area = p->pnlPrintableArea->geometry();
        const QRect t = p->TitleBlockRect();
        // The block is in the coordinates of the printable area, so it is compared with the area's
        // height and width and not with its place on the form.
        EXPECT_EQ(t.bottom(), area.height());
        EXPECT_EQ(t.right(), area.width());
        // The inch is cut off, not rounded: in landscape 300 / 3.3 is 90.9 and the block is 90
        // high.
        EXPECT_EQ(area.height() - t.top(), platform::TruncToInt(300 / s));
        // In the first row the area is 2250 / 300 = 7.5 inches wide, so the block fills it; in the
        // wider areas it keeps 7.5 inches and stands at the right.
        if (c.fullWidthTitle)
            EXPECT_EQ(t.left(), 0);
        else
            EXPECT_EQ(t.left(), area.width() - platform::TruncToInt(7.5 * 300 / s));
        // The style area: the printable area above the title block.
        EXPECT_EQ(p->StyleRect().topLeft(), QPoint(0, 0));
        EXPECT_EQ(p->StyleRect().right(), area.width());
        EXPECT_EQ(p->StyleRect().bottom(), t.top());
        // The paper size reads the same in both orientations; the word in brackets tells them
        // apart.
        EXPECT_EQ(p->StatusText(1), c.paper);
    }
}

TEST_F(Preview, WithoutAPrinterThePageIsTheExportPage)
{
    printer.state->usable = false;
    auto p = makePreview();
    // Without a usable printer the draw list's export settings give the sheet: 11 x 17 inches at
    // 200 are 2200 x 3400 pixels.
    p->DrawList()->setExportPaperSize(11, 17);
    p->DrawList()->setExportPPI(200);
    p->setMargins(0.25, 0.25, 0.25);
    p->LayoutPage();
    EXPECT_EQ(p->PPIX(), 200);
    // 0.25 inch at 200 is 50 pixels a side. The fake printer's edge of 75 pixels plays no part
    // here.
    EXPECT_EQ(p->PageWidth(), 2200 - 100);
    EXPECT_EQ(p->PageHeight(), 3400 - 100);
    EXPECT_EQ(p->StatusText(1), QStringLiteral("Paper: 11 X 17 (Portrait)"));

    // Print says why and prints nothing.
    p->sbPrintClick();
    // A single message: laying out the page without a printer reported nothing, the print command
    // did.
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Caption, QStringLiteral("Print"));
    EXPECT_EQ(messages.log()[0].Message, QStringLiteral("No printer is available. Use Print to file."));
    EXPECT_EQ(messages.log()[0].DialogType, mtWarning);
}

TEST_F(Preview, SettingsRoundTripUnderADecimalCommaLocale)
{
    testsupport::DecimalCommaLocale comma;
    {
        auto p = makePreview();
        p->Initialize();
        // The order is top, left, right. Three different values make an exchange visible.
        p->setMargins(0.25, 1.0, 0.5);
        p->sbBorder->setChecked(false);
        p->sbDrawing->setChecked(false);
        p->sbPort_LandClick();
        p->DrawList()->setNumDecimals(3);
        p->DrawList()->setDecimalSeparator(2);
        p->DrawList()->setStyleLegendLocation(3);
        p->SaveSettings();
    }
    QFile f(iniFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The file has a decimal point and two places whatever the locale, so settings can be read
    // back on a machine with another one.
    EXPECT_TRUE(text.contains(QStringLiteral("Top Margin=0.25"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Left Margin=1.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Bottom Margin")));

    auto p = makePreview();
    // A second preview on the same INI file: what it shows from here on was read by Initialize.
    p->Initialize();
    EXPECT_EQ(p->Margin_T(), 0.25);
    EXPECT_EQ(p->Margin_L(), 1.0);
    EXPECT_EQ(p->Margin_R(), 0.5);
    EXPECT_EQ(p->Margin_B(), 0.5) << "the right margin is also the bottom margin";
    EXPECT_FALSE(p->sbBorder->isChecked());
    EXPECT_FALSE(p->sbDrawing->isChecked());
    EXPECT_TRUE(p->sbTakeoff->isChecked());
    // The page orientation is restored into the preview and is separate from the printer's own,
    // which is checked last.
    EXPECT_FALSE(p->Portrait());
    EXPECT_TRUE(p->sbPort_Land->isChecked());
    EXPECT_EQ(p->DrawList()->NumDecimals(), 3);
    EXPECT_EQ(p->DrawList()->DecimalSeparator(), 2);
    EXPECT_EQ(p->DrawList()->StyleLegendLocation(), 3);
    EXPECT_TRUE(printer.state->portrait) << "Initialize turns the printer to portrait";
}

TEST(PreviewMargins, StoredTextsAreReadWithEitherSeparator)
{
    EXPECT_EQ(MarginToSetting(0.5), QStringLiteral("0.50"));
    // The second argument is the fallback. It differs from the stored number here, so a text that
    // was not read would show.
    EXPECT_EQ(MarginFromSetting(QStringLiteral("0.75"), 0.5), 0.75);
    EXPECT_EQ(MarginFromSetting(QStringLiteral("0,75"), 0.5), 0.75);
    EXPECT_EQ(MarginFromSetting(QStringLiteral(" 1 "), 0.5), 1.0);
    EXPECT_EQ(MarginFromSetting(QStringLiteral("x"), 0.5), 0.5);
    EXPECT_EQ(MarginFromSetting(QString(), 0.5), 0.5);
}

TEST_F(Preview, RightMarginServesAsTheBottomMargin)
{
    QFile f(iniFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // There is no left or bottom key, and the top margin is written with a comma.
    f.write("[Print Preview]\nRight Margin=1\nTop Margin=0,5\n");
    f.close();
    // Without unprintable edges the margins alone decide the page size.
    printer.state->caps.OffsetX = printer.state->caps.OffsetY = 0;
    auto p = makePreview();
    p->Initialize();
    EXPECT_EQ(p->Margin_B(), 1.0);
    EXPECT_EQ(p->Margin_T(), 0.5);
    p->LayoutPage();
    // Top 0.5 inch is 150 pixels, and the right margin of 1 inch takes 300 at the bottom.
    EXPECT_EQ(p->PageHeight(), 3300 - 150 - 300);
    // The left margin is not in the file and keeps its default of 0.5 inch, 150 pixels.
    EXPECT_EQ(p->PageWidth(), 2550 - 150 - 300);
}

TEST_F(Preview, ScaleListPerUnits)
{
    for (int units : {1, 2, 3}) {
        SCOPED_TRACE(units);
        auto p = makePreview();
        p->setPrintUnits(units);
        p->TfrmAdvPrintPrvw::FormShow();
        const TScaleInfoArray& table = StandardScaleTable(units);
        QStringList expected;
        // The list runs through the table backwards and leaves out rows without a name, so a list
        // index is not a table row.
        for (int i = 26; i >= 0; --i)
            if (!QString(table[i].Scale).isEmpty())
                expected << QString(table[i].Scale);
        QStringList shown;
        for (int i = 0; i < p->cmbScale->count(); ++i)
            shown << p->cmbScale->itemText(i);
        EXPECT_EQ(shown, expected);
        // -1 says that no scale has been applied yet; filling the list does not count as a choice.
        EXPECT_EQ(p->OldIndex(), -1);
    }
    EXPECT_EQ(StandardScaleTable(2)[22].Scale, QString()) << "metric rows after 21 are empty";
}

TEST_F(Preview, ChoosingAScaleAndMultiple)
{
    auto p = makePreview();
    p->setPrintUnits(1);
    p->TfrmAdvPrintPrvw::FormShow();
    // Setting the index applies nothing by itself, so the change handler is called after it.
    // Further down the index goes to 5 while OldIndex stays 4.
    p->cmbScale->setCurrentIndex(3);
    p->cmbScaleChange();
    const QString name = p->cmbScale->itemText(3);
    EXPECT_EQ(p->PrintScale(), name);
    EXPECT_EQ(p->OldIndex(), 3);
    double factor = 0;
    // The factor is looked up by name, because list positions and table rows do not match.
    for (const TScaleInfo& r : StandardScaleTable(1))
        if (QString(r.Scale) == name)
            factor = r.Factor;
    EXPECT_EQ(p->PrintFactor(), factor);

    // While measurements are disabled the title block says "Multiple".
    p->sbMeasurements->setEnabled(false);
    p->cmbScale->setCurrentIndex(4);
    p->cmbScaleChange();
    EXPECT_EQ(p->PrintScale(), QStringLiteral("Multiple"));
    // The choice is still taken over; what differs is the name given to the title block.
    EXPECT_EQ(p->OldIndex(), 4);

    // Guarded: nothing while a command runs.
    p->cmbScale->setCurrentIndex(5);
    // The using declaration makes the member's name reachable from the test. No Busy object is
    // ever made.
    struct Busy : TfrmAdvPrintPrvwOSM {
        using TfrmAdvPrintPrvwOSM::btnBusy;
    };
    // The member reached through a pointer to member: the preview is not a
    // Busy, so no cast to it.
    auto busy = &Busy::btnBusy;
    (*p).*busy = true;
    p->cmbScaleChange();
    // The box already shows entry 5, but the handler left without applying it.
    EXPECT_EQ(p->OldIndex(), 4);
    (*p).*busy = false;
}

TEST_F(Preview, TheWheelAtBothEndsOfTheList)
{
    auto p = makePreview();
    p->setPrintUnits(2);
    p->TfrmAdvPrintPrvw::FormShow();
    const int last = p->cmbScale->count() - 1;
    p->cmbScale->setCurrentIndex(0);
    p->ScaleWheel(-120); // down: the previous entry, none before the first
    EXPECT_EQ(p->cmbScale->currentIndex(), 0);
    EXPECT_EQ(p->OldIndex(), 0) << "the first entry is applied";
    p->ScaleWheel(120);
    EXPECT_EQ(p->cmbScale->currentIndex(), 1);
    EXPECT_EQ(p->OldIndex(), 1);
    // OldIndex is still 1 after this, so finding the last index in it below proves that the wheel
    // applied the entry although it could not move on.
    p->cmbScale->setCurrentIndex(last);
    p->ScaleWheel(120);
    EXPECT_EQ(p->cmbScale->currentIndex(), last);
    EXPECT_EQ(p->OldIndex(), last);
    p->ScaleWheel(-120);
    EXPECT_EQ(p->cmbScale->currentIndex(), last - 1);
}

TEST_F(Preview, FontCheck)
{
    auto p = makePreview();
    TFont font;
    font.setName(QStringLiteral("No Such Font Family 12345"));
    // The setter takes an unknown family without complaint. CheckPrintFont finds it, reports it
    // and puts Arial in its place.
    p->setPrintFont(font);
    EXPECT_FALSE(p->CheckPrintFont());
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Caption, QStringLiteral("Invalid Font"));
    EXPECT_EQ(messages.log()[0].Message,
              QStringLiteral("The selected font (No Such Font Family 12345) is not supported. Please select a "
                             "different font."));
    EXPECT_EQ(messages.log()[0].DialogType, mtError);
    EXPECT_EQ(p->PrintFont().Name(), QStringLiteral("Arial"));

    // A family the font database knows passes without a message.
    font.setName(QFontDatabase::families().value(0));
    p->setPrintFont(font);
    EXPECT_TRUE(p->CheckPrintFont());
    // The log keeps its entries, so the one message is that of the failed check above.
    EXPECT_EQ(messages.log().size(), 1u);
}

TEST_F(Preview, PrintSetupTurnsThePrinterBackToPortrait)
{
    auto p = makePreview();
    p->TfrmAdvPrintPrvw::FormShow();
    // The fake's Setup leaves the printer in landscape, so the portrait found below is the work of
    // this click.
    p->sbPrintSetupClick();
    EXPECT_EQ(printer.state->setups, 1);
    EXPECT_TRUE(printer.state->portrait);
    EXPECT_TRUE(p->sbPort_Land->isEnabled());
    // The busy flag must be released at the end, or commands that test it would do nothing from
    // then on.
    EXPECT_FALSE(p->Busy());
}

TEST_F(Preview, ClosesItselfWhenThereIsNothingToPrint)
{
    auto p = makePreview();
    p->Initialize();
    // A guard against a hang only: the preview must end its run itself.
    bool forced = false;
    // The preview is the timer's context object, so the callback cannot run after the preview is
    // gone.
    QTimer::singleShot(30000, p.get(), [&p, &forced] {
        forced = true;
        p->reject();
    });
    // exec runs its own event loop and returns when the preview closes itself or the timer rejects
    // it.
    p->exec();
    EXPECT_TRUE(p->NothingToPrint());
    EXPECT_FALSE(forced) << "the preview stayed open";
    EXPECT_FALSE(p->isVisible());
    ASSERT_FALSE(messages.log().empty());
    EXPECT_EQ(messages.log()[0].Caption, QStringLiteral("Print Error"));
    EXPECT_EQ(messages.log()[0].Message, QStringLiteral("Nothing to print."));
}

TEST_F(Preview, StatusPanelsTakeTwoThirdsAndOneThird)
{
    auto p = makePreview();
    // The layout sets the form's width, which the two panels share.
    p->LayoutPage();
    const int w = p->width();
    ASSERT_GT(w, 300);
    EXPECT_EQ(p->StatusPanels[0]->width(), platform::RoundToInt(2.0 * w / 3));
    // The second panel takes what the first leaves, so rounding opens no gap: a width of 689
    // splits into 459 and 230.
    EXPECT_EQ(p->StatusPanels[0]->width() + p->StatusPanels[1]->width(), w);
}

TEST(PreviewPrinter, CapsFromAPageLayout)
{
    // A4 with 10 mm unprintable edges, given in landscape: the caps are the
    // portrait page's, in device pixels.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Millimeter, QMarginsF(10, 10, 10, 10));
    const TQRDeviceCaps c = PageLayoutDeviceCaps(layout, 300, 600);
    EXPECT_EQ(c.PPIX, 300);
    EXPECT_EQ(c.PPIY, 600);
    // The short side of A4 comes first although the layout is landscape: 210 / 25.4 * 300 is
    // 2480.3. The long side uses the second resolution: 297 / 25.4 * 600 is 7015.7, rounded to
    // 7016.
    EXPECT_EQ(c.PhysicalWidth, 2480);
    EXPECT_EQ(c.PhysicalHeight, 7016);
    // 10 mm are 118.1 pixels at 300 per inch and 236.2 at 600, so the two offsets differ although
    // the edges are equal.
    EXPECT_EQ(c.OffsetX, 118);
    EXPECT_EQ(c.OffsetY, 236);
}

TEST_F(Preview, MarginsDialogOkLaysOutAndCancelRereads)
{
    printer.state->caps.OffsetX = printer.state->caps.OffsetY = 0;
    auto p = makePreview();
    p->Initialize();
    p->LayoutPage();
    // The click below does not return until the dialog ends, so its answer has to be registered
    // first.
    dialogtest::onModal([](QDialog* d) {
        auto* m = qobject_cast<TdlgAdvMargins*>(d);
        ASSERT_NE(m, nullptr);
        // The preview hands its own resolution and margins to the dialog before showing it.
        EXPECT_EQ(m->PPIX(), 300);
        EXPECT_EQ(m->Margin_L(), 0.5);
        m->setMargin_L(1.0);
        m->setMargin_R(0.25);
        m->setModalResult(mrOk);
    });
    p->sbMarginsClick();
    EXPECT_EQ(p->Margin_L(), 1.0);
    EXPECT_EQ(p->Margin_B(), 0.25);
    // The page is laid out again by the OK itself, with no LayoutPage call here: left 1 inch is
    // 300 pixels, right 0.25 inch is 75.
    EXPECT_EQ(p->PageWidth(), 2550 - 300 - 75);
    // The top margin was not touched and stays at 150 pixels; the bottom follows the new right
    // margin.
    EXPECT_EQ(p->PageHeight(), 3300 - 150 - 75);

    // Cancel: the saved margins are read again.
    p->setMargins(0.5, 0.5, 0.5);
    dialogtest::onModal([](QDialog* d) { static_cast<TdlgAdvMargins*>(d)->setModalResult(mrCancel); });
    // OK had saved 1.0 and 0.25. Cancel brings these back from the file and drops the 0.5 set in
    // memory just before.
    p->sbMarginsClick();
    EXPECT_EQ(p->Margin_L(), 1.0);
    EXPECT_EQ(p->Margin_R(), 0.25);
}

TEST_F(Preview, PrintOptionsAreTakenBackOnOk)
{
    auto p = makePreview();
    dialogtest::onModal([](QDialog* d) {
        auto* o = qobject_cast<TdlgAdvPrintOptions*>(d);
        ASSERT_NE(o, nullptr);
        // The dialog opens with the values of the preview, here the two decimals a new one starts
        // with.
        EXPECT_EQ(o->DecimalPlaces(), 2);
        o->setDecimalPlaces(4);
        o->setDecimalSeparator(1);
        o->setCompressPDF(true);
        o->setPrintStyle_2nd(true);
        o->setStyleLegendLocation(2);
        o->setModalResult(mrOk);
    });
    p->sbOptionsClick();
    // The options go to two owners: decimals, separator and legend place to the draw list,
    // compression and the second style to the preview itself.
    EXPECT_EQ(p->DrawList()->NumDecimals(), 4);
    EXPECT_EQ(p->DrawList()->DecimalSeparator(), 1);
    EXPECT_TRUE(p->CompressPDF());
    EXPECT_TRUE(p->PrintStyle_2nd());
    EXPECT_EQ(p->DrawList()->StyleLegendLocation(), 2);
}

} // namespace
