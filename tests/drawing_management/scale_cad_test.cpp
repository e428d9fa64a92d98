/*
 * Checks the scale dialog for CAD drawings, in which a scale is the length of one drawing unit in
 * feet or meters. The form TdlgAdvScale_cad converts between that length and the factor it
 * exchanges with its callers. The component TQMRAdvScaleDlg_CAD fills the form, runs it and takes
 * the values back after OK. A measured or typed value passes through a guess that looks for a
 * common unit nearby and asks before setting it, so those tests script the answers through
 * TScriptedMessages and read its log afterwards.
 */
#include "drawing_management/get_factor.h"
#include "drawing_management/scale_cad.h"

#include "common/dialog_test_support.h"
#include "foundation/adv_message.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using dialogtest::onModal;

namespace {

// Scripted answers are looked up by caption, so this text has to match the caption of the guess
// question.
const QString GuessCaption = "Set Drawing Unit";

// The unit comes with its article, as in "an inch", because the text is inserted twice as it
// stands.
QString question(const QString& unit)
{
    return "The drawing unit appears to be " + unit + ". Press \"Yes\" if you want to set the drawing unit to " +
           unit + ".";
}

// Gives the callback its typed form, after running pending events so that work queued while the
// form was being shown is done before a test reads it. A wrong type fails the test but does not
// stop here, and the result is then null.
TdlgAdvScale_cad* asForm(QDialog* d)
{
    auto* f = qobject_cast<TdlgAdvScale_cad*>(d);
    EXPECT_NE(f, nullptr);
    QCoreApplication::processEvents();
    return f;
}

void choose(TdlgAdvScale_base* f, const QString& item)
{
    // findText gives -1 for a missing item; the assertion leaves the function before that index is
    // used.
    const int i = f->cmbScale->findText(item);
    ASSERT_GE(i, 0) << item.toStdString();
    f->cmbScale->setCurrentIndex(i);
    // Qt sends activated for a user's choice and not for setCurrentIndex, so the signal that
    // stands for the user is sent by hand.
    emit f->cmbScale->activated(i);
}

// Routes a form's questions to the scripted presenter, as the host does.
void routeMessages(TdlgAdvBaseNP& form)
{
    form.OnMessageEvent = [](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                             TMsgDlgBtn d, int& result, TObject*) { result = QMRShowMessage(c, m, t, b, h, d); };
}

// Gives a test the component with its messages sent to the script and its change reports counted.
// A test that builds a bare form has to call routeMessages instead.
class CadScaleDialog : public ::testing::Test {
protected:
    CadScaleDialog()
    {
        dlg.setCaption("CAD Drawing Unit");
        dlg.setINISection("CAD Scale Dialog");
        dlg.OnMessageEvent = [](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                                TMsgDlgBtn d, int& result, TObject*) { result = QMRShowMessage(c, m, t, b, h, d); };
        dlg.OnChangeScale = [this](TObject*, const QString&, double, int) { ++changes; };
    }
    // Declared before the component, so it is created earlier and destroyed later than the dialog
    // that sends messages to it.
    TScriptedMessages messages;
    TQMRAdvScaleDlg_CAD dlg;
    int changes = 0;
};

TEST(CadScaleComponent, UnitsSetTheDrawingUnitAndFactorOne)
{
    struct Case {
        int given, units;
        QString scale;
    };
    // Values outside 1 to 3 become 1: both 0 and 9 end as units 1 with foot.
    const Case cases[] = {{0, 1, "foot"}, {1, 1, "foot"}, {2, 2, "meter"}, {3, 3, "foot"}, {9, 1, "foot"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        TQMRAdvScaleDlg_CAD dlg;
        // A factor other than 1 shows that the 1 read below was set by setUnits.
        dlg.setFactor(77);
        dlg.setUnits(c.given);
        EXPECT_EQ(dlg.Units(), c.units);
        EXPECT_EQ(dlg.Scale(), c.scale);
        EXPECT_EQ(dlg.Factor(), 1.0);
        EXPECT_EQ(dlg.DPI(), 100);
        EXPECT_FALSE(dlg.AllowDisplayFeet());
    }
}

TEST(CadScaleForm, FactorsConvertBothWaysInBothUnitSystems)
{
    struct Case {
        const char* name;
        int units;
        double exchanged;
        bool autoScale;
        double length;
        QString label;
    };
    // In feet the length is the factor divided by 1200, so 100 gives 1/12 or 0.0833. In meters it
    // is also divided by 3.280833. The metric label shows the inverse, drawing units per meter: a
    // length of 0.001 reads 1000.0000.
    const Case cases[] = {
        {"English foot", 1, 1200, false, 1, "1.0000"},
        {"English inch", 3, 100, false, 1.0 / 12, "0.0833"},
        {"English AutoScale", 1, 600, true, 0.5, "0.5000"},
        {"metric meter", 2, 1200 * 3.280833, false, 1, "1.0000"},
        {"metric AutoScale: drawing units per meter", 2, 1200 * 3.280833 / 1000, true, 0.001, "1000.0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TdlgAdvScale_cad f;
        f.setUnits(c.units);
        if (c.autoScale)
            f.setAutoScaleFactor(c.exchanged);
        else
            f.setFactor(c.exchanged);
        EXPECT_DOUBLE_EQ(f.UnitLength(), c.length);
        EXPECT_DOUBLE_EQ(f.Factor(), c.exchanged) << "reading undoes the conversion";
        EXPECT_DOUBLE_EQ(f.AutoScaleFactor(), c.exchanged);
        EXPECT_EQ(f.lblFactor->text(), c.label);
    }
    TdlgAdvScale_cad f;
    f.setUnits(2);
    f.setFactor(0);
    EXPECT_EQ(f.UnitLength(), 1) << "zero without a selection: one meter";
    choose(&f, "millimeter");
    f.setFactor(0);
    EXPECT_EQ(f.UnitLength(), 0.001) << "zero with a selection applies it again";
}

TEST_F(CadScaleDialog, AMetricFactorGivenBackAndConfirmedComesOutUnchanged)
{
    // The form turns the factor into meters and back again. Confirming twice shows that the value
    // does not drift when a stored factor is opened again.
    for (const double factor : {3937.0, 1200 * 3.280833, 12345.678, 3.93701}) {
        SCOPED_TRACE(factor);
        dlg.setUnits(2);
        dlg.setFactor(factor);
        onModal([](QDialog* d) { asForm(d)->btnOK->click(); });
        ASSERT_EQ(dlg.Execute_Int(), mrOk);
        EXPECT_DOUBLE_EQ(dlg.Factor(), factor);
        EXPECT_EQ(dlg.Units(), 2);
        // And once more, from what came out.
        onModal([](QDialog* d) { asForm(d)->btnOK->click(); });
        ASSERT_EQ(dlg.Execute_Int(), mrOk);
        EXPECT_DOUBLE_EQ(dlg.Factor(), factor);
    }
    // Four factors confirmed twice make 4 x 2 = 8 reports, so OK reports even when the factor has
    // not changed.
    EXPECT_EQ(changes, 8);
}

TEST_F(CadScaleDialog, AutoScaleGuessesTheUnitAndAsks)
{
    struct Case {
        const char* name;
        int units;
        double measured;
        QString unit; // empty: no question
        int answer;
        QString scale;
        double length;
    };
    // Yes replaces the measured length by the exact unit, and No keeps it under the scale
    // "unknown". For 1210 in feet, Yes gives 1 and No gives 1210 / 1200 = 1.0083. In metric units
    // 100 gives 100 / 3.280833 / 1200 = 0.0254 m, which is near neither a meter nor a millimeter,
    // so nothing is asked.
    const Case cases[] = {
        {"a foot, Yes", 1, 1200, "a foot", mrYes, "foot", 1},
        {"near a foot, Yes", 3, 1210, "a foot", mrYes, "foot", 1},
        {"near a foot, No", 3, 1210, "a foot", mrNo, "unknown", 1210.0 / 1200},
        {"an inch, Yes", 1, 101, "an inch", mrYes, "inch", 1.0 / 12},
        {"an inch, No", 1, 101, "an inch", mrNo, "unknown", 101.0 / 1200},
        {"nothing near", 1, 500, "", 0, "unknown", 500.0 / 1200},
        {"a meter, Yes", 2, 3.28084 * 1200, "a meter", mrYes, "meter", 1},
        {"a meter, No", 2, 3.28084 * 1200 * 1.01, "a meter", mrNo, "unknown", 3.28084 * 1.01 / 3.280833},
        {"a millimeter, Yes", 2, 3.93701, "a millimeter", mrYes, "millimeter", 0.001},
        {"a millimeter, No", 2, 3.93701, "a millimeter", mrNo, "unknown", 3.93701 / 3.280833 / 1200},
        {"metric nothing near", 2, 100, "", 0, "unknown", 100 / 3.280833 / 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedMessages scripted;
        if (c.answer != 0)
            scripted.presenter().Answer(GuessCaption, c.answer);
        dlg.setUnits(c.units);
        // Stands in for the host's measuring step. The sender is the form itself, and the handler
        // writes the measured factor into it before answering 1, which keeps the form open.
        dlg.OnDigitizeScale = [&](TObject* Sender) {
            auto* f = static_cast<TdlgAdvScale_cad*>(Sender);
            // A second modal dialog runs on top of the form, as a real measurement would, and the
            // form has to carry on afterwards.
            QDialog takeoff(f);
            onModal([](QDialog* t) { t->accept(); }, f);
            takeoff.exec();
            f->setAutoScaleFactor(c.measured);
            return 1;
        };
        // No case expects -1, so this start value shows up if the callback never reads the form.
        double length = -1;
        onModal([&](QDialog* d) {
            auto* f = asForm(d);
            // Shown first because the group starts hidden, and the check after the click would
            // prove nothing.
            f->rgElevation->show();
            f->btnDigScale->click();
            EXPECT_TRUE(f->rgElevation->isHidden()) << "every guess hides the elevation units";
            EXPECT_EQ(f->cmbScale->currentText(), c.scale);
            length = f->UnitLength();
            f->btnOK->click();
        });
        EXPECT_EQ(dlg.Execute_Int(), mrOk);
        EXPECT_DOUBLE_EQ(length, c.length);
        EXPECT_EQ(dlg.Scale(), c.scale);
        if (c.unit.isEmpty()) {
            EXPECT_TRUE(scripted.log().empty());
        } else {
            ASSERT_EQ(scripted.log().size(), 1u);
            EXPECT_EQ(scripted.log()[0].Message, question(c.unit));
            EXPECT_EQ(scripted.log()[0].DialogType, mtConfirmation);
            EXPECT_EQ(scripted.log()[0].Buttons, mbYesNo);
        }
    }
}

// An answer other than 1 closes the form with that number as its result. The handler has already
// put 1200 into the form by then, yet the component keeps its 100.
TEST_F(CadScaleDialog, AnAutoScaleAnswerOtherThanOneEndsTheFormWithIt)
{
    for (const int answer : {2, 3}) {
        dlg.setUnits(1);
        dlg.setFactor(100);
        dlg.OnDigitizeScale = [&](TObject* Sender) {
            static_cast<TdlgAdvScale_cad*>(Sender)->setAutoScaleFactor(1200);
            return answer;
        };
        onModal([](QDialog* d) { asForm(d)->btnDigScale->click(); });
        EXPECT_EQ(dlg.Execute_Int(), answer);
        EXPECT_EQ(dlg.Factor(), 100);
        EXPECT_EQ(dlg.Scale(), "foot");
    }
    onModal([](QDialog* d) { asForm(d)->btnCancel->click(); });
    EXPECT_EQ(dlg.Execute_Int(), ScaleCancelResult);
    // Covers the two failed measurements and the Cancel after them.
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(messages.log().empty());
}

TEST(CadScaleForm, ListChoicesSetTheirUnitLength)
{
    struct Case {
        int units;
        QString item;
        double length;
        bool displayFeetEnabled;
    };
    // Only foot switches the display-feet box off. Choosing "unknown" gives one meter in units 2,
    // but an inch, 1/12, in units 3.
    const Case cases[] = {{2, "millimeter", 0.001, true}, {2, "meter", 1, true}, {2, "unknown", 1, true},
                          {1, "foot", 1, false},          {1, "inch", 1.0 / 12, true}, {3, "unknown", 1.0 / 12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.toStdString() + " " + std::to_string(c.units));
        TdlgAdvScale_cad f;
        f.setUnits(c.units);
        // A skew other than 0 shows that choosing from the list resets it.
        f.setScaleSkew(4);
        EXPECT_EQ(f.cmbScale->count(), 3);
        choose(&f, c.item);
        EXPECT_EQ(f.Scale(), c.item);
        EXPECT_EQ(f.UnitLength(), c.length);
        EXPECT_EQ(f.ScaleSkew(), 0);
        EXPECT_EQ(f.cbDisplayFeet->isEnabled(), c.displayFeetEnabled);
        EXPECT_EQ(f.rgElevation->Item(0), c.units == 2 ? "Meters" : "Feet");
    }
}

TEST(CadScaleForm, AUnitChangeTakesItsDefaultsAndIsReported)
{
    struct Case {
        int from;
        bool metric;
        bool engineeringChecked;
        int units;
        QString scale;
        double length;
    };
    // Clicking English leads to units 1 or 3, depending on which of the two was in use before
    // metric. A click that ends in units 1 selects inch, whereas the component's setUnits(1)
    // stores foot.
    const Case cases[] = {{1, true, false, 2, "meter", 1},
                          {2, false, false, 1, "inch", 1.0 / 12},
                          {2, false, true, 3, "foot", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        TdlgAdvScale_cad f;
        // Leaves Engineering or Architectural checked before the form moves to the starting units,
        // since that choice survives a stay in metric.
        f.setUnits(c.engineeringChecked ? 3 : 1);
        f.setUnits(c.from);
        std::vector<int> reported;
        // Attached after the setup calls, so the list holds nothing but what the click reports.
        f.OnChangeUnits = [&](TObject*, int u) { reported.push_back(u); };
        f.rgUnits->Button(c.metric ? 1 : 0)->click();
        EXPECT_EQ(f.Units(), c.units);
        EXPECT_EQ(f.Scale(), c.scale);
        EXPECT_EQ(f.cmbScale->currentText(), c.scale);
        EXPECT_DOUBLE_EQ(f.UnitLength(), c.length);
        EXPECT_EQ(reported, std::vector<int>{c.units});
    }
}

TEST(CadScaleForm, StandardElevationAndAllowDisplayFeet)
{
    TdlgAdvScale_cad f;
    EXPECT_TRUE(f.StandardElevation());
    f.setStandardElevation(false);
    EXPECT_TRUE(f.StandardElevation()) << "hidden: feet";
    // The stored false becomes readable once the group is shown; while it is hidden the property
    // reads true.
    f.rgElevation->show();
    EXPECT_FALSE(f.StandardElevation());
    f.setStandardElevation(true);
    EXPECT_TRUE(f.StandardElevation());

    f.cbDisplayFeet->show();
    f.setAllowDisplayFeet(true);
    EXPECT_TRUE(f.cbDisplayFeet->isHidden()) << "setting it hides the check box";
    f.setDisplayFeet(false);
    EXPECT_TRUE(f.DisplayFeet()) << "always reads true";
    EXPECT_FALSE(f.cbDisplayFeet->isChecked());

    // The unit guess shows the check box only where allowed.
    for (const bool allow : {false, true}) {
        TScriptedMessages none;
        TdlgAdvScale_cad g;
        routeMessages(g);
        g.setUnits(1);
        g.setAllowDisplayFeet(allow);
        // 500 / 1200 = 0.4167 ft is near no common unit, so the guess runs through without a
        // question.
        g.setFactor(500);
        g.UnitGuess();
        EXPECT_EQ(!g.cbDisplayFeet->isHidden(), allow);
    }
}

TEST_F(CadScaleDialog, TheComponentHandsItsExtrasToTheFormAndReadsThemBack)
{
    dlg.setUnits(1);
    dlg.setDPI(150);
    dlg.setAllowDisplayFeet(true);
    // Comes back as true after OK, because the form's DisplayFeet reads true whatever was set.
    dlg.setDisplayFeet(false);
    dlg.setOnScreen(true);
    // Dual scales without a call to setXScale mean the vertical scale, which adds "(Vertical)" to
    // the caption and disables the choice of units.
    dlg.setDualScales(true);
    onModal([](QDialog* d) {
        auto* f = asForm(d);
        EXPECT_EQ(f->DPI(), 150);
        EXPECT_TRUE(f->OnScreen());
        EXPECT_TRUE(f->AllowDisplayFeet());
        EXPECT_EQ(f->windowTitle(), "CAD Drawing Unit (Vertical)");
        EXPECT_FALSE(f->rgUnits->isEnabled());
        EXPECT_TRUE(f->rbArch->isHidden());
        // The group has to be visible when OK reads the form, or the false set next would come
        // back as true.
        f->rgElevation->show();
        f->setStandardElevation(false);
        f->btnOK->click();
    });
    EXPECT_EQ(dlg.Execute_Int(), mrOk);
    EXPECT_TRUE(dlg.DisplayFeet());
    EXPECT_FALSE(dlg.StandardElevation());
}

TEST_F(CadScaleDialog, PhaseTwoNamesTheUnitAndRunsTheGuess)
{
    messages.presenter().Answer(GuessCaption, mrYes);
    dlg.setUnits(3);
    // 1200 / 1200 is exactly one foot. No button starts the guess here: running Execute_2 is
    // enough to raise the question.
    dlg.setFactor(1200);
    onModal([](QDialog* d) {
        auto* f = asForm(d);
        EXPECT_EQ(f->cmbScale->currentText(), "foot");
        f->btnOK->click();
    });
    EXPECT_EQ(dlg.Execute_2(), mrOk);
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Message, question("a foot"));
    EXPECT_EQ(dlg.Scale(), "foot");
}

TEST_F(CadScaleDialog, AManualFactorIsTheUnitLengthAndIsGuessed)
{
    messages.presenter().Answer(GuessCaption, mrYes);
    dlg.setUnits(2);
    onModal([](QDialog* d) {
        auto* f = asForm(d);
        // Registered before the Manual button is clicked, because that click does not return until
        // the inner form is closed.
        onModal(
            [](QDialog* m) {
                auto* g = qobject_cast<TdlgAdvGetFactorCAD*>(m);
                ASSERT_NE(g, nullptr);
                EXPECT_EQ(g->INISection(), "CAD Scale Dialog Manual");
                // The typed value is a length in meters. 0.00101 is close to a millimeter, so the
                // question comes up and Yes rounds it to 0.001.
                g->numFactor->setValue(0.00101);
                g->btnOK->click();
            },
            f);
        f->btnManual->click();
        EXPECT_EQ(f->cmbScale->currentText(), "millimeter");
        EXPECT_EQ(f->UnitLength(), 0.001);
        EXPECT_EQ(f->lblFactor->text(), "1000.0000") << "drawing units per meter";
        f->btnOK->click();
    });
    EXPECT_EQ(dlg.Execute_Int(), mrOk);
    // The length goes back out as a factor: 0.001 x 1200 x 3.280833 = 3.937.
    EXPECT_DOUBLE_EQ(dlg.Factor(), 0.001 * 1200 * 3.280833);
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].Message, question("a millimeter"));
}

} // namespace
