/*
 * Checks the scale dialog that works with tables of standard scales in three unit systems: 1
 * architectural, 2 metric and 3 engineering. The component TQMRAdvScaleDlg_v2 holds units, scale
 * name, factor and skew, hands them to a form for the length of Execute_Int, and takes them back
 * and reports them once after OK. Inside the form a name leads to a factor, and a factor leads to
 * the nearest name in the table. The form is driven from onModal callbacks, which have to be
 * registered before the call that blocks.
 */
#include "drawing_management/get_factor.h"
#include "drawing_management/scale_v2.h"

#include "common/dialog_test_support.h"
#include "foundation/adv_message.h"
#include "foundation/standard_tables.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using dialogtest::onModal;

namespace {

// A wrong type fails the test but the function still returns, with null.
TdlgAdvScale_v2* asForm(QDialog* d)
{
    auto* f = qobject_cast<TdlgAdvScale_v2*>(d);
    EXPECT_NE(f, nullptr);
    // Let the after-show call run.
    QCoreApplication::processEvents();
    return f;
}

// The user picks item `i` of the scale list.
void choose(TdlgAdvScale_base* f, int i)
{
    // The index is set first so that the form's handler finds the new item. Qt does not send
    // activated for a change made in code, hence the explicit signal.
    f->cmbScale->setCurrentIndex(i);
    emit f->cmbScale->activated(i);
}

QStringList listItems(const TdlgAdvScale_base& f)
{
    QStringList items;
    for (int i = 0; i < f.cmbScale->count(); ++i)
        items << f.cmbScale->itemText(i);
    return items;
}

// One OnChangeScale report, with the values as they were passed.
struct ScaleEvent {
    QString scale;
    double factor;
    int units;
};

class ScaleDialogV2 : public ::testing::Test {
protected:
    ScaleDialogV2()
    {
        dlg.setCaption("Scale");
        dlg.setINISection("Scale Dialog");
        dlg.OnChangeScale = [this](TObject* Sender, const QString& s, double f, int u) {
            // The sender is the component, not the form it runs.
            EXPECT_EQ(Sender, &dlg);
            events.push_back({s, f, u});
        };
    }
    TScriptedMessages messages;
    TQMRAdvScaleDlg_v2 dlg;
    std::vector<ScaleEvent> events;
};

TEST(ScaleComponentV2, UnitsAreStoredValidWithTheirDefaults)
{
    struct Case {
        int given, units;
        QString scale;
        double factor;
    };
    // The factor says how many real units one unit on paper stands for. 1/8" to the foot is 12 /
    // 0.125 = 96, and 1:100 in engineering units is 100 x 12 = 1200, while metric 1:1000 is
    // plainly 1000. Units outside 1 to 3 are stored as 1.
    const Case cases[] = {{0, 1, "1/8\"", 96},        {1, 1, "1/8\"", 96},     {2, 2, "1:1000", 1000},
                          {3, 3, "1:100", 1200},      {7, 1, "1/8\"", 96},     {-1, 1, "1/8\"", 96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        TQMRAdvScaleDlg_v2 dlg;
        dlg.setUnits(c.given);
        EXPECT_EQ(dlg.Units(), c.units);
        EXPECT_EQ(dlg.Scale(), c.scale);
        EXPECT_EQ(dlg.Factor(), c.factor);
    }
}

TEST_F(ScaleDialogV2, OkCopiesTheValuesBackAndReportsOnce)
{
    dlg.setUnits(3);
    dlg.setScaleSkew(12.5);
    onModal([](QDialog* d) {
        auto* f = asForm(d);
        EXPECT_EQ(f->ScaleSkew(), 12.5);
        // 1:50 in engineering units is 50 x 12 = 600.
        choose(f, f->cmbScale->findText("1:50"));
        f->btnOK->click();
    });
    EXPECT_EQ(dlg.Execute_Int(), mrOk);
    EXPECT_EQ(dlg.Dialog(), nullptr) << "the form is freed";
    EXPECT_EQ(dlg.Units(), 3);
    EXPECT_EQ(dlg.Scale(), "1:50");
    EXPECT_EQ(dlg.Factor(), 600);
    EXPECT_EQ(dlg.ScaleSkew(), 0) << "a new scale has no skew";
    // Stops the test here if nothing was reported, since the lines below index the first entry.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].scale, "1:50");
    EXPECT_EQ(events[0].factor, 600);
    EXPECT_EQ(events[0].units, 3);
}

TEST_F(ScaleDialogV2, CancelAndAFailedAutoScaleCopyNothing)
{
    struct Case {
        const char* name;
        int answer; // 0: Cancel button
        int result;
    };
    // Both failed answers end with -1 here, whereas the CAD dialog passes the handler's own number
    // through.
    const Case cases[] = {{"Cancel", 0, ScaleCancelResult}, {"AutoScale cancelled", 2, -1}, {"not possible", 3, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Units go first because setting them replaces scale and factor with their defaults.
        dlg.setUnits(2);
        dlg.setFactor(500);
        dlg.setScale("1:500");
        dlg.OnDigitizeScale = [&](TObject* Sender) {
            // Changes the form before the failure is answered, so there is something that must not
            // reach the component.
            auto* f = static_cast<TdlgAdvScale_v2*>(Sender);
            f->setUnits(1);
            f->setAutoScaleFactor(48);
            return c.answer;
        };
        onModal([&](QDialog* d) {
            auto* f = asForm(d);
            // Gives the Cancel case a changed form as well.
            choose(f, 0);
            if (c.answer == 0)
                f->btnCancel->click();
            else
                f->btnDigScale->click();
        });
        EXPECT_EQ(dlg.Execute_Int(), c.result);
        EXPECT_EQ(dlg.Units(), 2);
        EXPECT_EQ(dlg.Scale(), "1:500");
        EXPECT_EQ(dlg.Factor(), 500);
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(ScaleDialogV2, AutoScaleRunsATakeoffInsideTheFormAndKeepsItsValues)
{
    dlg.setUnits(1);
    // Plays a measurement that succeeds: it runs its own modal dialog over the form, then writes
    // units, scale, factor and skew into the form and answers 1.
    dlg.OnDigitizeScale = [](TObject* Sender) {
        auto* f = static_cast<TdlgAdvScale_v2*>(Sender);
        QDialog takeoff(f);
        onModal([](QDialog* t) { t->accept(); }, f);
        EXPECT_EQ(takeoff.exec(), QDialog::Accepted);
        f->setUnits(3);
        f->setScale(QString());
        f->setAutoScaleFactor(1150);
        f->setScaleSkew(2);
        return 1;
    };
    onModal([](QDialog* d) {
        auto* f = asForm(d);
        f->btnDigScale->click();
        EXPECT_TRUE(f->isVisible()) << "an answer of 1 keeps the form open";
        EXPECT_EQ(f->lblFactor->text(), "1150.0000");
        f->btnOK->click();
    });
    EXPECT_EQ(dlg.Execute_Int(), mrOk);
    EXPECT_EQ(dlg.Units(), 3);
    // The handler cleared the name, and the measured factor supplied a new one: 1150 is 50 away
    // from the 1200 of 1:100, about 4 percent, so that name is taken while 1150 itself is kept.
    EXPECT_EQ(dlg.Scale(), "1:100");
    EXPECT_EQ(dlg.Factor(), 1150);
    EXPECT_EQ(dlg.ScaleSkew(), 2);
    EXPECT_EQ(events.size(), 1u);
}

TEST(ScaleFormV2, EachUnitSystemListsItsScalesLargestFirstAndNonstandardLast)
{
    struct Case {
        int units;
        int count; // without "Nonstandard"
        QString first, last;
    };
    const Case cases[] = {{1, 27, "1/512\"", "3\""}, {2, 22, "1:50000", "1:10"}, {3, 23, "1:10000", "1:10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        TdlgAdvScale_v2 f;
        f.setUnits(c.units);
        const QStringList items = listItems(f);
        ASSERT_EQ(items.size(), c.count + 1);
        EXPECT_EQ(items.first(), c.first);
        // The item before "Nonstandard" is the last real scale.
        EXPECT_EQ(items[c.count - 1], c.last);
        EXPECT_EQ(items.last(), "Nonstandard");
        EXPECT_FALSE(items.contains(QString())) << "empty rows are no scales";
        // Architectural and engineering share the first button of the group; the two radio buttons
        // that separate them are there for non-metric units.
        EXPECT_EQ(f.rgUnits->ItemIndex(), c.units == 2 ? 1 : 0);
        // The form is not shown in this test, so isVisible would be false in any case; isVisibleTo
        // tells whether the button would appear along with the form.
        EXPECT_EQ(f.rbArch->isVisibleTo(&f), c.units != 2);
    }
}

TEST(ScaleFormV2, TheListSelectsTheScaleByNameIgnoringCase)
{
    struct Case {
        int units;
        QString scale;
        QString selected;
    };
    // A name missing from the table selects "Nonstandard". An empty name takes the form's default,
    // 1:20, 1:250 or 1/8", which for units 2 and 3 differs from the 1:1000 and 1:100 that the
    // component's setUnits stores.
    const Case cases[] = {{3, "1:50", "1:50"},
                          {1, "1/4\"", "1/4\""},
                          {2, "1:10000", "1:10000"},
                          {2, "nonSTANDARD", "Nonstandard"},
                          {2, "1:7", "Nonstandard"},
                          {3, "", "1:20"},
                          {2, "", "1:250"},
                          {1, "", "1/8\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale.toStdString() + " in " + std::to_string(c.units));
        TdlgAdvScale_v2 f;
        f.setUnits(c.units);
        f.setScale(c.scale);
        EXPECT_EQ(f.cmbScale->currentText(), c.selected);
        if (c.scale.isEmpty())
            EXPECT_EQ(f.Scale(), c.selected) << "an empty scale takes the unit default";
    }
    TdlgAdvScale_v2 f;
    f.setUnits(3);
    f.setScale("1:7");
    // Refills the list without its last entry, so an unlisted name like 1:7 has nothing to fall
    // back on but item 0.
    f.FillScaleList(false);
    EXPECT_EQ(f.cmbScale->currentIndex(), 0) << "without Nonstandard the first item";
}

TEST(ScaleFormV2, AFactorNamesTheNearestScaleWithinTenPercent)
{
    struct Case {
        const char* name;
        int units;
        double factor;
        QString scale;
        double kept;
    };
    // The ten percent are taken from the table factor, with both ends included: 900 and 1100 still
    // name 1:1000. 1150 is 15 percent off 1000 but 8 percent off 1250. 1110 is about 11 percent
    // off both and names nothing. 870 is 30 away from both 840 and 900, so the earlier row, 1:70,
    // wins. The factor is kept as given, except that zero takes the default.
    const Case cases[] = {
        {"within 10 %", 2, 1050, "1:1000", 1050},
        {"lower boundary", 2, 900, "1:1000", 900},
        {"upper boundary", 2, 1100, "1:1000", 1100},
        {"between two rows", 2, 1150, "1:1250", 1150},
        {"no row", 2, 1110, "Nonstandard", 1110},
        {"just below a row", 2, 899.99, "Nonstandard", 899.99},
        {"tie: the first row", 3, 870, "1:70", 870},
        {"tie: the first row", 3, 930, "1:75", 930},
        {"a fraction kept whole", 1, 12 / 0.1875, "3/16\"", 64},
        {"zero: engineering default", 3, 0, "1:20", 240},
        {"zero: metric default", 2, 0, "1:250", 250},
        {"zero: architectural default", 1, 0, "1/8\"", 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TdlgAdvScale_v2 f;
        f.setUnits(c.units);
        f.setScale("1:10");
        // Remembered because a factor without a name changes Scale() but does not move the list.
        const int before = f.cmbScale->currentIndex();
        f.setFactor(c.factor);
        EXPECT_EQ(f.Scale(), c.scale);
        EXPECT_EQ(f.Factor(), c.kept);
        if (c.scale == "Nonstandard")
            EXPECT_EQ(f.cmbScale->currentIndex(), before) << "no row: the list stays";
        else
            EXPECT_EQ(f.cmbScale->currentText(), c.scale);
    }
}

TEST(ScaleFormV2, TheFactorLabelHasFourDecimalsOrUnknown)
{
    TdlgAdvScale_v2 f;
    f.setUnits(2);
    f.setFactor(1234.56789);
    EXPECT_EQ(f.lblFactor->text(), "1234.5679");
    // With the inverse asked for, metric units show 1 / 4 = 0.25.
    f.ShowFactor(4, true);
    EXPECT_EQ(f.lblFactor->text(), "0.2500");
    // Zero has no inverse and is shown as a word.
    f.ShowFactor(0, true);
    EXPECT_EQ(f.lblFactor->text(), "Unknown");
    f.setUnits(1);
    f.ShowFactor(4, true);
    EXPECT_EQ(f.lblFactor->text(), "4.0000") << "inverse only for metric";
}

// Choosing the item already shown would overwrite a measured or typed factor with the table's
// value, so the form asks first. Yes gives 96 and No keeps 100.
TEST_F(ScaleDialogV2, ChoosingTheShownScaleAgainAsksBeforeReplacingACustomFactor)
{
    struct Case {
        const char* name;
        int answer;
        double factor;
    };
    const Case cases[] = {{"Yes", mrYes, 96}, {"No", mrNo, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedMessages scripted;
        scripted.presenter().Answer("Confirm", c.answer);
        dlg.setUnits(1);
        dlg.setFactor(100); // names 1/8", whose table factor is 96
        onModal([&](QDialog* d) {
            auto* f = asForm(d);
            const int shown = f->cmbScale->currentIndex();
            EXPECT_EQ(f->cmbScale->currentText(), "1/8\"");
            // OldIndex holds the item shown when the form opened; a choice is compared with it to
            // decide whether to ask.
            EXPECT_EQ(f->OldIndex(), shown);
            choose(f, shown);
            f->btnOK->click();
        });
        EXPECT_EQ(dlg.Execute_Int(), mrOk);
        ASSERT_EQ(scripted.log().size(), 1u);
        const auto& q = scripted.log().back();
        EXPECT_EQ(q.Message, "Change scale factor to 96.00?");
        EXPECT_EQ(q.DialogType, mtConfirmation);
        EXPECT_EQ(q.Buttons, mbYesNo);
        EXPECT_EQ(dlg.Factor(), c.factor);
        EXPECT_EQ(dlg.Scale(), "1/8\"");
    }
}

TEST_F(ScaleDialogV2, OtherScalesApplyAtOnceAndAUnitChangeEndsTheQuestion)
{
    dlg.setUnits(1);
    dlg.setFactor(100);
    onModal([](QDialog* d) {
        auto* f = asForm(d);
        const int shown = f->cmbScale->currentIndex();
        // Another item than the one first shown is applied without asking: 12 / 0.25 = 48.
        choose(f, f->cmbScale->findText("1/4\""));
        EXPECT_EQ(f->Factor(), 48);
        choose(f, shown); // the table factor 96 differs from 48: asked
        // Changing the units sets OldIndex to -1, so no later choice can match it.
        f->rbEng->click();
        f->rbArch->click();
        EXPECT_EQ(f->OldIndex(), -1);
        // Brings back the situation that led to a question before: 100 under the name 1/8". This
        // time the choice is applied directly and gives 96.
        f->setFactor(100);
        choose(f, f->cmbScale->findText("1/8\"")); // no longer the shown item
        EXPECT_EQ(f->Factor(), 96);
        f->btnOK->click();
    });
    dlg.Execute_Int();
    ASSERT_EQ(messages.log().size(), 1u) << "only the choice before the unit change asks";
}

TEST(ScaleFormV2, ChoosingNonstandardKeepsTheFactor)
{
    TdlgAdvScale_v2 f;
    f.setUnits(2);
    f.setFactor(1234);
    f.setScaleSkew(5);
    // The last item is "Nonstandard". It has no table factor, so 1234 stays, but the skew is
    // cleared as with any other choice.
    choose(&f, f.cmbScale->count() - 1);
    EXPECT_EQ(f.Scale(), "Nonstandard");
    EXPECT_EQ(f.Factor(), 1234);
    EXPECT_EQ(f.ScaleSkew(), 0);
}

TEST(ScaleFormV2, UnitChangesTakeTheirDefaultsAndAreReported)
{
    struct Case {
        const char* name;
        int from;
        bool engineeringChecked;
        // The user's action, run on a form that is already in the starting units.
        std::function<void(TdlgAdvScale_v2&)> click;
        int units;
        QString scale;
        double factor;
    };
    const Case cases[] = {
        {"Metric to English, Architectural", 2, false, [](auto& f) { f.rgUnits->Button(0)->click(); }, 1, "1/8\"", 96},
        {"Metric to English, Engineering", 2, true, [](auto& f) { f.rgUnits->Button(0)->click(); }, 3, "1:100", 1200},
        {"English to Metric", 3, true, [](auto& f) { f.rgUnits->Button(1)->click(); }, 2, "1:1000", 1000},
        {"Architectural to Engineering", 1, false, [](auto& f) { f.rbEng->click(); }, 3, "1:100", 1200},
        {"Engineering to Architectural", 3, true, [](auto& f) { f.rbArch->click(); }, 1, "1/8\"", 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TdlgAdvScale_v2 f;
        // Sets the Architectural or Engineering button, which metric units hide but keep. A later
        // click on English returns to that choice, as the first two cases show.
        f.setUnits(c.engineeringChecked ? 3 : 1);
        f.setUnits(c.from);
        // A factor and a skew that no default has, so the values read below must come from the
        // click.
        f.setFactor(123);
        f.setScaleSkew(3);
        std::vector<int> reported;
        // Attached after the setup, so the one expected report is the one from the click.
        f.OnChangeUnits = [&](TObject* Sender, int u) {
            EXPECT_EQ(Sender, &f);
            reported.push_back(u);
        };
        c.click(f);
        EXPECT_EQ(f.Units(), c.units);
        EXPECT_EQ(f.Scale(), c.scale);
        EXPECT_EQ(f.Factor(), c.factor);
        EXPECT_EQ(f.cmbScale->currentText(), c.scale);
        EXPECT_EQ(f.ScaleSkew(), 0);
        EXPECT_EQ(reported, std::vector<int>{c.units});
        // The table runs in the opposite order to the list, so the first item is the last row: 26,
        // 21 and 22 are the row counts 27, 22 and 23 less one.
        EXPECT_EQ(listItems(f).first(), StandardScaleTable(c.units)[c.units == 1 ? 26 : c.units == 2 ? 21 : 22].Scale)
            << "the list of the new units";
    }
}

TEST_F(ScaleDialogV2, DualScalesNameTheScaleAndLockTheUnitsForTheVerticalOne)
{
    struct Case {
        bool dual, x;
        QString caption;
        bool unitsEnabled;
    };
    // XScale has an effect only with dual scales: the first case sets it to false and still gets
    // the plain caption with the units enabled.
    const Case cases[] = {{false, false, "Scale", true},
                          {true, true, "Horizontal Scale", true},
                          {true, false, "Vertical Scale", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // Both settings are written in each round because the component is shared by the cases and
        // keeps them.
        dlg.setDualScales(c.dual);
        dlg.setXScale(c.x);
        onModal([&](QDialog* d) {
            auto* f = asForm(d);
            EXPECT_EQ(f->windowTitle(), c.caption);
            EXPECT_EQ(f->rgUnits->isEnabled(), c.unitsEnabled);
            EXPECT_EQ(f->rbArch->isEnabled(), c.unitsEnabled);
            EXPECT_EQ(f->rbEng->isEnabled(), c.unitsEnabled);
            f->btnCancel->click();
        });
        dlg.Execute_Int();
    }
}

TEST_F(ScaleDialogV2, ManualFactorsNameTheirScaleAfterOk)
{
    struct Case {
        const char* name;
        int units;
        std::function<void(TdlgAdvBaseNP*)> enter;
        bool ok;
        QString scale;
        double factor;
    };
    // Returns a function that enters one fraction. The numbers are captured by value because it
    // runs long after this call has ended.
    auto fraction = [](double n, double d) {
        return [n, d](TdlgAdvBaseNP* m) {
            auto* g = qobject_cast<TdlgAdvGetFactor*>(m);
            ASSERT_NE(g, nullptr) << "architectural units get the inch and foot dialog";
            g->numNumerator->setValue(n);
            g->numDenominator->setValue(d);
        };
    };
    auto factor = [](double v) {
        return [v](TdlgAdvBaseNP* m) {
            auto* g = qobject_cast<TdlgAdvGetFactorCAD*>(m);
            ASSERT_NE(g, nullptr) << "other units get the factor dialog";
            g->numFactor->setValue(v);
        };
    };
    // 3/16 inch to the foot is 12 x 16 / 3 = 64, a table scale. 1/9 gives 108, which is 12.5
    // percent off the 96 of 1/8" and so has no name. 1300 is about 8 percent off 1200 and takes
    // the name 1:100. Cancel and an entered zero leave scale and factor as they were, unlike
    // setFactor(0), which would take a default.
    const Case cases[] = {
        {"3/16 in = 1 ft", 1, fraction(3, 16), true, "3/16\"", 64},
        {"1/9 in = 1 ft", 1, fraction(1, 9), true, "Nonstandard", 108},
        {"metric factor", 2, factor(1050), true, "1:1000", 1050},
        {"engineering factor", 3, factor(1300), true, "1:100", 1300},
        {"cancelled", 3, factor(480), false, "1:100", 1200},
        {"zero entered", 2, factor(0), true, "1:1000", 1000},
    };
    dialogtest::HelpScope help;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.setUnits(c.units);
        onModal([&](QDialog* d) {
            auto* f = asForm(d);
            // The inner callback is registered from within the outer one, before the click that
            // opens the manual form and waits for it.
            onModal(
                [&](QDialog* m) {
                    auto* manual = static_cast<TdlgAdvBaseNP*>(m);
                    // The form points to its manual dialog while that is open, and the pointer is
                    // null again after the click returns.
                    EXPECT_EQ(f->dlgAdvGetFactor.data(), manual);
                    EXPECT_EQ(manual->INISection(), "Scale Dialog Manual");
                    EXPECT_EQ(manual->HelpContext(), ManualFactorHelpContext);
                    c.enter(manual);
                    (c.ok ? manual->btnOK : manual->btnCancel)->click();
                },
                f);
            f->btnManual->click();
            EXPECT_EQ(f->dlgAdvGetFactor.data(), nullptr) << "freed";
            // After a manual entry the list also moves to "Nonstandard" when no scale fits,
            // whereas setFactor alone leaves it where it was.
            EXPECT_EQ(f->cmbScale->currentText(), c.scale);
            f->btnOK->click();
        });
        EXPECT_EQ(dlg.Execute_Int(), mrOk);
        EXPECT_EQ(dlg.Scale(), c.scale);
        // Compared with a tolerance, since a fraction such as 1/9 is not exact in binary.
        EXPECT_DOUBLE_EQ(dlg.Factor(), c.factor);
    }
}

TEST_F(ScaleDialogV2, HelpOpensTheFormsContext)
{
    dialogtest::HelpScope help;
    // Set on the component; the check on the recorded call shows that both values reach the form.
    dlg.setHelpFile("planquill.chm");
    dlg.setHelpContext(5430);
    onModal([](QDialog* d) {
        auto* f = asForm(d);
        f->btnHelp->click();
        // Help leaves the form open, so it still has to be closed for Execute_Int to return.
        f->btnCancel->click();
    });
    dlg.Execute_Int();
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0], std::make_pair(QString("planquill.chm"), 5430));
}

} // namespace
