// The interface form's current cell, takeoff commands, scale-dialog driver
// and read-outs, against a fake takeoff component that records each call
// with the cell it was handed. Questions are answered by the scripted
// presenter; the scale dialogs by a scripted runner.
#include "host_control/form_fixture.h"
#include "host_control/interface_form.h"

#include "common/qstring_printer.h"
#include "common/test_support.h"
#include "drawing_management/scale_cad.h"
#include "drawing_management/scale_v2.h"
#include "platform/settings/registry_store.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <limits>
#include <optional>

namespace {

// The takeoff component: a real draw list and drawing list, scripted takeoff
// calls, and a log of every call with what had been handed over before it.
class FakeTakeoff : public TTakeoffInterfaceValues {
public:
    // Owns the draw list and, through it, the drawing list. DrawList and DrawingList hand out
    // plain pointers into it, which stay valid as long as the fake lives.
    std::unique_ptr<TQMRAdvDrawListOS> draw = std::make_unique<TQMRAdvDrawListOS>();
    QStringList log;
    // Answers a takeoff call (its name and value); 2 when unset.
    std::function<int(const QString& call, double& value)> takeoff;
    // Scripts the measuring of a scale on the drawing. It may change units, scale text, factor and
    // skew through its references, and an unset script gives 2 and changes nothing.
    std::function<int(int&, QString&, double&, double&)> scaleN;
    // When set, replaces the real compressed text, so a test can choose the exact length of the
    // drawing data. An optional is used because an empty string would be a valid text as well.
    std::optional<QString> drawingText;
    QString fileName;
    bool autoScale = false;
    double changeScaleResult = 1.5;

    TQMRDrawingListOS& list() const { return *draw->DrawingListOS(); }
    // As the component does: the drawing is selected in the drawing list and
    // the cell made current (created when new) in its cell list.
    void setDrawingIndex(const int& v) override
    {
        // The base class stores the index even when no such drawing exists, for example -1. The
        // list's selection moves only for an index within its count.
        TTakeoffInterfaceValues::setDrawingIndex(v);
        if (v >= 0 && v < list().Count())
            list().setDrawingIndex(v);
    }
    void setSRC(const QString& v) override
    {
        TTakeoffInterfaceValues::setSRC(v);
        draw->setSRC(v);
    }
    QString FileName() const override { return fileName; }
    bool UseAutoScale() const override { return autoScale; }
    TQMRAdvDrawListOS* DrawList() const override { return draw.get(); }
    TQMRDrawingListOS* DrawingList() const override { return draw->DrawingListOS(); }
    QString compressDrawing() override { return drawingText ? *drawingText : draw->compressDrawing(); }

    int Digitize_Count(double& v) override { return call("Digitize_Count", v); }
    int Digitize_SecLength(double& v) override { return call("Digitize_SecLength", v); }
    int Digitize_ContLength(double& v) override { return call("Digitize_ContLength", v); }
    int Digitize_Area(double& v) override { return call("Digitize_Area", v); }
    int Digitize_Scale_N(int& u, QString& s, double& f, double& k) override
    {
        // The units are logged before the script runs, so the entry shows what the form handed in
        // and not what the script answered.
        log.append(QStringLiteral("Digitize_Scale_N units=%1").arg(u));
        return scaleN ? scaleN(u, s, f, k) : 2;
    }
    double Digitize_ChangeScale() override
    {
        // Logs units, both scales, both factors and the action. The action is read from the draw
        // list, so it shows whether the form handed its cell over before the call.
        log.append(QStringLiteral("Digitize_ChangeScale %1 %2 %3 %4 %5 action=%6")
                       .arg(Units())
                       .arg(Scale(), ScaleY())
                       .arg(Factor())
                       .arg(FactorY())
                       .arg(draw->TabletAction()));
        return changeScaleResult;
    }
    bool Digitize_Test() override { return true; }
    void AddSelectedCell(const QString& r) override { log.append("AddSelectedCell " + r); }

    // The current entry of the drawing list's current cell list.
    QString currentLine() const
    {
        // There may be no current cell list, for instance without a drawing, and the line is then
        // empty.
        TQMRCustomCellList* cells = list().celllist();
        return cells ? cells->CellString() : QString();
    }

private:
    int call(const char* name, double& value)
    {
        // The state is logged before the scripted takeoff runs, because the script may change the
        // cell. An entry therefore shows what the form had handed over, with the cell's text last.
        log.append(QStringLiteral("%1 index=%2 SRC=%3 hint=%4 cell=%5")
                       .arg(QLatin1String(name))
                       .arg(DrawingIndex())
                       .arg(SRC())
                       .arg(ShowHint())
                       .arg(currentLine()));
        return takeoff ? takeoff(QLatin1String(name), value) : 2;
    }
};

// One run of a scale dialog as the runner saw it.
struct ScaleRun {
    // True when the dialog that was run is the form's own CAD dialog, judged by its address and
    // not by its values.
    bool cad = false;
    int units = 0;
    QString scale;
    double factor = 0;
    double skew = 0;
    bool xScale = false;
    bool dual = false;
    int helpContext = 0;
};

// The answer of a scale dialog: its result and, when accepted, the values.
struct ScaleAnswer {
    // The values below are written into the dialog whatever the result is, so a cancelled answer
    // tests that the form ignores them.
    int result = mrOk;
    int units = 1;
    QString scale;
    double factor = 0;
    double skew = 0;
};

// Replaces the two steps that would need a user, opening a drawing file and running a scale
// dialog, with scripted answers. The gates and the scale driver of the real form run unchanged
// around them.
class TakeoffForm : public TPlanquill_IF_Adv {
public:
    using TPlanquill_IF_Adv::TPlanquill_IF_Adv;

    std::vector<ScaleRun> runs;
    // Taken from the front, one for each dialog run, so a dual scale needs two answers in the
    // order horizontal, vertical.
    std::deque<ScaleAnswer> answers;
    bool openResult = false;
    int opens = 0;

protected:
    bool digitize_OpenDwgFile() override
    {
        ++opens;
        return openResult;
    }
    int ExecuteScaleComponent(TQMRAdvScaleDlg_base& d) override
    {
        // Recorded before the answer is applied, so a run shows the values the form started the
        // dialog with.
        runs.push_back({&d == ScaleDlg_CAD, d.Units(), d.Scale(), d.Factor(), d.ScaleSkew(), d.XScale(),
                        d.DualScales(), d.HelpContext()});
        // With no answer left the dialog counts as cancelled and keeps its values. A test that
        // doesn't care about the outcome can leave the queue empty.
        if (answers.empty())
            return ScaleCancelResult;
        // A copy and not a reference, because pop_front destroys the element while its values are
        // still needed.
        const ScaleAnswer a = answers.front();
        answers.pop_front();
        d.setUnits(a.units);
        d.setScale(a.scale);
        d.setFactor(a.factor);
        d.setScaleSkew(a.skew);
        return a.result;
    }
};

// Joins the fake component and the scripted form and adds short ways to build drawings and cells.
// The helpers rely on the newest drawing or cell being the current one.
class TakeoffFormTest : public InterfaceFormFixture<FakeTakeoff, TakeoffForm> {
protected:
    TQMRDrawingListOS& list() { return takeoff->list(); }
    // Asks the form again on each call, so the checks see the cell that is current at that moment,
    // also after a change of SRC.
    TQMRCellInfoOS& cell() { return *form->CurrentCellInfo(); }
    // Adds a drawing (it becomes current); its index.
    int addDrawing(const QString& file)
    {
        list().AddDrawing("/plans/" + file, 0, 4, 1);
        return list().DrawingIndex();
    }
    // Adds a cell to the current drawing (it becomes current).
    void addCell(const QString& ref, TTabletAction action, const QString& scale, double factor, int units = 1)
    {
        // Works on the list of the current drawing, so a drawing must have been added before,
        // otherwise there is no list to refer to.
        TQMRCustomCellList& cells = *list().celllist();
        cells.newCellInfo(ref);
        cells.CellInfo().setTabletAction(action);
        cells.CellInfo().setScale(scale);
        cells.CellInfo().setFactor(factor);
        cells.CellInfo().setUnits(units);
        cells.CellInfo().setDrawingIndex(list().DrawingIndex());
        // Comes last so that the entry's text takes in the fields set above. Later lookups read
        // the cell from that text.
        cells.UpdateCellString();
    }
    // A current cell on a raster drawing that passes both gates.
    void readyCell(const QString& ref = QStringLiteral("B7"))
    {
        // The drawing gets its scale before the cell is made, because a new cell captures the
        // drawing's values at that moment. One foot drawn at 1/8 inch gives the factor 12 / (1/8)
        // = 96.
        addDrawing("plan.tif");
        list().setScale(QStringLiteral("1/8\""));
        list().setFactor(96);
        list().setUnits(1);
        form->setSRC(ref);
    }
    QStringList captions() const
    {
        QStringList c;
        for (const auto& r : messages.log())
            c.append(r.Caption);
        return c;
    }
    // Answers queued for the same caption are given in the order they were added, and the last one
    // goes on serving later questions.
    void answer(const QString& caption, int result) { messages.presenter().Answer(caption, result); }

};

// ---------------------------------------------------------------------------
// The current cell
// ---------------------------------------------------------------------------

TEST_F(TakeoffFormTest, SrcWritesStripSheetNamesQuotesAndDollarSigns)
{
    addDrawing("plan.tif");
    // The third value has an exclamation mark inside the sheet name. The reference starts after
    // the last one, since cutting at the first would leave b'!$D$4 and not D4.
    for (const auto& [value, ref] : std::vector<std::pair<QString, QString>>{
             {"Sheet1!$B$7", "B7"}, {"'My Sheet'!C3", "C3"}, {"'a!b'!$D$4", "D4"}, {"$E$12", "E12"}, {"F1", "F1"}}) {
        form->setSRC(value);
        EXPECT_EQ(form->SRC(), ref) << value.toStdString();
        EXPECT_EQ(cell().DrawingIndex(), 0) << value.toStdString();
        EXPECT_EQ(cell().TabletAction(), taNone) << value.toStdString();
    }
}

TEST_F(TakeoffFormTest, AnSrcThatNamesNoCellIsShownOnceAndChangesNothing)
{
    readyCell("B7");
    // Gives the cell something to lose, so a reference that is refused too late, after a reset,
    // shows up in the comparison below.
    cell().setTabletAction(taArea);
    const QString before = cell().MakeCellInfoString(4);
    // One is empty after the sheet name, one contains the equals sign that divides reference and
    // values in a cell entry, and one has a line break. The last two would break the entry's text
    // if they were stored.
    for (const QString& bad : {QStringLiteral("Sheet1!"), QStringLiteral("B7=1,2"), QStringLiteral("C\r\n3")}) {
        messages.presenter().Log.clear();
        form->setSRC(bad);
        ASSERT_EQ(messages.log().size(), 1u) << bad.toStdString();
        EXPECT_EQ(messages.log()[0].Message, "Invalid cell reference: " + bad);
        EXPECT_EQ(messages.log()[0].DialogType, mtError);
        EXPECT_EQ(messages.log()[0].Buttons, (TMsgDlgButtons{mbOK}));
        EXPECT_EQ(cell().MakeCellInfoString(4), before);
    }
    // Making a cell current doesn't store it by itself, so the list is empty even though B7 was
    // accepted.
    EXPECT_EQ(list().celllist()->Count(), 0);
}

TEST_F(TakeoffFormTest, AStoredCellIsReadFromItsEntryAndANewOneIsCapturedFromTheDrawing)
{
    addDrawing("plan.tif");
    list().setScale(QStringLiteral("1:50"));
    list().setFactor(50);
    // The cell's scale, factor and units differ from the drawing's 1:50 and 50, so the checks can
    // tell a value read from the entry from one captured from the drawing.
    addCell("B7", taArea, "1:100", 100, 2);
    list().celllist()->setLineColor(0x123456);
    const QString stored = list().celllist()->CellString();

    form->setSRC("Sheet1!$B$7");
    EXPECT_EQ(cell().MakeCellInfoString(4), stored);
    EXPECT_EQ(form->CellType(), "Area");
    EXPECT_EQ(form->Scale(), "1:100");
    EXPECT_EQ(form->Units(), 2);
    EXPECT_EQ(form->LineColor(), 0x123456);

    // A new cell takes the drawing's stored values and no takeoff kind.
    form->setSRC("Sheet1!$C$9");
    EXPECT_EQ(form->SRC(), "C9");
    EXPECT_EQ(form->CellType(), "None");
    EXPECT_TRUE(form->NewCell());
    EXPECT_EQ(form->Scale(), "1:50");
    EXPECT_EQ(form->Factor(), 50);
    EXPECT_EQ(cell().DrawingIndex(), 0);
    // The bounds start inverted, the minimum at the largest double and the maximum at the lowest,
    // so the first real point replaces both.
    EXPECT_EQ(cell().MinX(), std::numeric_limits<double>::max());
    EXPECT_EQ(cell().MaxY(), -std::numeric_limits<double>::max());
    EXPECT_TRUE(messages.log().empty());
}

TEST_F(TakeoffFormTest, TheSameReferenceTwiceChangesNothing)
{
    readyCell("B7");
    cell().setTabletAction(taCount);
    // Once the sheet name and dollar signs are gone this is the current cell again. Its action has
    // not been stored in the list, so reading the cell anew would lose it.
    form->setSRC("Other!$B$7");
    EXPECT_EQ(cell().TabletAction(), taCount);
    EXPECT_EQ(form->Scale(), "1/8\"");
}

TEST_F(TakeoffFormTest, ACellOfAnotherDrawingIsLookedUpInTheListsCurrentDrawing)
{
    // B7 lives on drawing 0; drawing 1 is current. The lookup runs in the
    // current drawing's list, so B7 counts as new there and is captured from
    // its own drawing, which becomes current.
    addDrawing("a.tif");
    addCell("B7", taArea, "1:100", 100);
    addDrawing("b.tif");
    form->setSRC("B7");
    EXPECT_EQ(cell().DrawingIndex(), 0);
    EXPECT_EQ(list().DrawingIndex(), 0);
    // The stored entry says area, so no takeoff here shows that the entry was not used.
    EXPECT_EQ(cell().TabletAction(), taNone);
}

// ---------------------------------------------------------------------------
// Gates
// ---------------------------------------------------------------------------

TEST_F(TakeoffFormTest, ADeclinedDrawingGateCallsNothingAndGivesTwo)
{
    form->setSRC("B7");
    // The list is empty, so the cell has no drawing, and this is what makes the gate ask.
    ASSERT_EQ(cell().DrawingIndex(), -1);
    answer("Load Drawing", mrCancel);
    // An arbitrary start value that must still be there afterwards, since a declined gate may not
    // touch the caller's result.
    double value = 7;
    EXPECT_EQ(form->digitize_Area(value), 2);
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(takeoff->log.isEmpty());
    EXPECT_EQ(form->opens, 0);
    ASSERT_EQ(messages.log().size(), 1u);
    const TQMRMessageRequest& r = messages.log()[0];
    EXPECT_EQ(r.Caption, "Load Drawing");
    EXPECT_EQ(r.Message, "Please load a drawing before digitizing.");
    EXPECT_EQ(r.DialogType, mtConfirmation);
    EXPECT_EQ(r.Buttons, (TMsgDlgButtons{mbOK, mbCancel}));
    EXPECT_EQ(r.HelpContext, 0);
}

TEST_F(TakeoffFormTest, AnAcceptedDrawingGateOpensADrawing)
{
    form->setSRC("B7");
    // One scripted answer serves both questions below. After OK the gate's result is that of the
    // open, so a failed open still keeps the command from running.
    answer("Load Drawing", mrOk);
    form->openResult = false;
    EXPECT_FALSE(form->CheckDrawingLoaded());
    EXPECT_EQ(form->opens, 1);
    form->openResult = true;
    EXPECT_TRUE(form->CheckDrawingLoaded());
    EXPECT_EQ(form->opens, 2);
}

TEST_F(TakeoffFormTest, TheScaleGateAsksForEachMissingPiece)
{
    // The gate wants a scale text, units from 1 to 3 and a factor that isn't zero. The rows break
    // one of these at a time, with units 0 and 4 just outside the range, and 1:100 with units 3
    // and factor 1 passes.
    struct Case {
        const char* scale;
        int units;
        double factor;
        bool asks;
    } cases[] = {
        {"1/8\"", 1, 96, false}, {"", 1, 96, true},  {"1/8\"", 0, 96, true},
        {"1/8\"", 4, 96, true},  {"1:100", 3, 1, false}, {"1/8\"", 1, 0, true},
    };
    readyCell();
    answer("Set Scale", mrCancel);
    for (const Case& c : cases) {
        cell().setScale(c.scale);
        cell().setUnits(c.units);
        cell().setFactor(c.factor);
        // The log grows over the rounds, so the difference is compared: one message when the gate
        // asks and none when it passes.
        const std::size_t before = messages.log().size();
        EXPECT_EQ(form->CheckScaleSet(), !c.asks) << c.scale << " " << c.units << " " << c.factor;
        EXPECT_EQ(messages.log().size() - before, c.asks ? 1u : 0u);
    }
    const TQMRMessageRequest& r = messages.log().back();
    EXPECT_EQ(r.Caption, "Set Scale");
    EXPECT_EQ(r.Message, "Please set scale before digitizing.");
    EXPECT_EQ(r.Buttons, (TMsgDlgButtons{mbOK, mbCancel}));
    EXPECT_TRUE(form->runs.empty());
}

TEST_F(TakeoffFormTest, AnAcceptedScaleGateRunsTheScaleDialog)
{
    readyCell();
    cell().setScale(QString());
    answer("Set Scale", mrOk);
    form->answers.push_back({mrOk, 1, "1/4\"", 48, 0});
    EXPECT_TRUE(form->CheckScaleSet());
    EXPECT_EQ(form->Scale(), "1/4\"");
    // Accepting the question isn't enough. When the dialog that follows is cancelled the scale is
    // still missing and the gate must give false.
    form->answers.push_back({ScaleCancelResult, 1, "", 0, 0});
    // The first answer left a complete scale, so the factor is cleared to make the gate ask again.
    cell().setFactor(0);
    EXPECT_FALSE(form->CheckScaleSet());
}

// ---------------------------------------------------------------------------
// The takeoff commands
// ---------------------------------------------------------------------------

TEST_F(TakeoffFormTest, EachCommandCallsItsOwnOperationAfterTheHandOverAndStoresDone)
{
    struct Case {
        // A pointer to the form's command, so one loop can check that the four commands don't
        // reach each other's operation or store each other's action.
        int (TPlanquill_IF_Adv::*command)(double&);
        const char* call;
        TTabletAction action;
        const char* type;
    } cases[] = {
        {&TPlanquill_IF_Adv::digitize_Count, "Digitize_Count", taCount, "Count"},
        {&TPlanquill_IF_Adv::digitize_ContLen, "Digitize_ContLength", taContLine, "Cont. Ln."},
        {&TPlanquill_IF_Adv::digitize_SecLen, "Digitize_SecLength", taSecLine, "Sec. Ln."},
        {&TPlanquill_IF_Adv::digitize_Area, "Digitize_Area", taArea, "Area"},
    };
    readyCell("B7");
    form->setShowHints(false);
    // The takeoff changes the handed-over cell in the cell list.
    takeoff->takeoff = [this](const QString&, double& v) {
        list().celllist()->setLineColor(0x00AA00);
        v = 12.5;
        return 1;
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new cell for each command, so the action found afterwards can't be left over from the
        // round before.
        form->setSRC(QStringLiteral("C%1").arg(++n));
        takeoff->log.clear();
        double value = 0;
        EXPECT_EQ((form.get()->*c.command)(value), 1) << c.call;
        EXPECT_EQ(value, 12.5);
        // Fatal, since the next checks index the log. It also shows that a command makes a single
        // takeoff call.
        ASSERT_EQ(takeoff->log.size(), 1) << c.call;
        // The cell list's entry holds the handed-over record (the draw list
        // then applies its settings to it).
        const QString head = QStringLiteral("%1 index=0 SRC=C%2 hint=0 cell=C%2=").arg(c.call).arg(n);
        EXPECT_TRUE(takeoff->log[0].startsWith(head)) << takeoff->log[0].toStdString();
        // The scale and factor were captured from the drawing when the cell was made, and they
        // must already be in the entry when the takeoff starts.
        EXPECT_TRUE(takeoff->log[0].contains(",1/8\",96,0,RFU,")) << takeoff->log[0].toStdString();
        EXPECT_EQ(cell().TabletAction(), c.action);
        EXPECT_EQ(form->CellType(), c.type);
        EXPECT_FALSE(form->NewCell());
        EXPECT_EQ(form->LineColor(), 0x00AA00);
        EXPECT_EQ(list().LastTakeoffCell(), QStringLiteral("C%1").arg(n));
    }
    EXPECT_TRUE(messages.log().empty());
}

TEST_F(TakeoffFormTest, NotDoneAndErrorStatusesStoreNothing)
{
    readyCell("B7");
    list().setLastTakeoffCell("A1");
    for (int status : {2, 3}) {
        // The entry is changed although the takeoff isn't done. The form must leave that change
        // where it is and keep its own record.
        takeoff->takeoff = [this, status](const QString&, double&) {
            list().celllist()->setLineColor(0x00AA00);
            return status;
        };
        const QString before = cell().MakeCellInfoString(4);
        double value = 0;
        EXPECT_EQ(form->digitize_Count(value), status);
        EXPECT_EQ(cell().MakeCellInfoString(4), before);
        EXPECT_EQ(list().LastTakeoffCell(), "A1");
    }
    // Status 3 as a plain result shows no message, unlike an exception, which ends in the same
    // status.
    EXPECT_TRUE(messages.log().empty());
}

TEST_F(TakeoffFormTest, AnExceptionFromTheComponentIsShownOnceAndGivesThree)
{
    readyCell("B7");
    // The return type has to be written out, because a lambda that just throws would be deduced as
    // void and would not fit the callback.
    takeoff->takeoff = [](const QString&, double&) -> int { throw Exception("Viewer failed"); };
    double value = 0;
    EXPECT_EQ(form->digitize_SecLen(value), 3);
    ASSERT_EQ(messages.log().size(), 1u);
    const TQMRMessageRequest& r = messages.log()[0];
    EXPECT_EQ(r.Caption, QString());
    EXPECT_EQ(r.Message, "Viewer failed");
    EXPECT_EQ(r.DialogType, mtError);
    EXPECT_EQ(r.Buttons, (TMsgDlgButtons{mbOK}));
    EXPECT_EQ(r.HelpContext, 376);
    // The takeoff never finished, so the cell must remain without an action.
    EXPECT_EQ(cell().TabletAction(), taNone);

    // The control stays usable.
    takeoff->takeoff = [](const QString&, double& v) {
        v = 3;
        return 1;
    };
    EXPECT_EQ(form->digitize_Count(value), 1);
    EXPECT_EQ(value, 3);
}

TEST_F(TakeoffFormTest, DrawingDataIsLimitedTo32760UnitsAfterEveryCommand)
{
    readyCell("B7");
    // The limit covers the whole drawing data. The marker has 16 characters and CR LF two more, so
    // the compressed text may be 18 shorter than the limit.
    const int room = TPlanquill_IF_Adv::MaxDrawingDataLength - 18; // marker and CR LF
    takeoff->takeoff = [](const QString&, double&) { return 1; };
    // A character outside the basic plane, which takes two UTF-16 units in a QString. It shows
    // that the limit counts units and not characters.
    const QString surrogatePair = QString::fromUcs4(U"\U0001F4D0");
    ASSERT_EQ(surrogatePair.size(), 2);
    // Each pair lies on both sides of the limit. With the surrogate pair, room - 2 plus 2 just
    // fits, while room - 1 plus 2 is one unit too many.
    struct Case {
        QString text;
        int status;
    } cases[] = {
        {QString(room, u'x'), 1},
        {QString(room + 1, u'x'), 3},
        {QString(room - 2, u'x') + surrogatePair, 1},
        {QString(room - 1, u'x') + surrogatePair, 3},
    };
    for (const Case& c : cases) {
        takeoff->drawingText = c.text;
        messages.presenter().Log.clear();
        double value = 0;
        EXPECT_EQ(form->digitize_Area(value), c.status) << c.text.size();
        // The full text can be read even when the command gave 3, so the data is not cut down to
        // the limit.
        EXPECT_EQ(form->DrawingData().size(), 18 + c.text.size());
        if (c.status == 3) {
            ASSERT_EQ(messages.log().size(), 1u);
            EXPECT_EQ(messages.log()[0].Message,
                      "Drawing data is larger than allowed. Try breaking the measurement into several parts");
            EXPECT_EQ(messages.log()[0].HelpContext, 376);
            // The takeoff stays in the cell record.
            EXPECT_EQ(cell().TabletAction(), taArea);
        } else {
            EXPECT_TRUE(messages.log().empty());
        }
    }
    // Also when no takeoff was done.
    takeoff->takeoff = [](const QString&, double&) { return 2; };
    takeoff->drawingText = QString(room + 1, u'x');
    messages.presenter().Log.clear();
    double value = 0;
    EXPECT_EQ(form->digitize_Count(value), 3);
    EXPECT_EQ(messages.log().size(), 1u);
}

TEST_F(TakeoffFormTest, DrawingDataIsTheMarkerAndTheCompressedText)
{
    readyCell("B7");
    // The cell must be handed over first, so that the draw list has something to compress.
    form->PushCellInfo();
    const QString text = takeoff->draw->compressDrawing();
    // Without this the comparison below would also hold for a marker with nothing after it.
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(form->DrawingData(), "//Drawing Data//\r\n" + text);
}

// ---------------------------------------------------------------------------
// The scale-dialog driver
// ---------------------------------------------------------------------------

TEST_F(TakeoffFormTest, TheAutoScaleNoticeAndItsCancel)
{
    readyCell();
    takeoff->autoScale = true;
    // The two answers are used in turn: the first run is cancelled at the notice and never reaches
    // a dialog, the second goes on.
    answer("AutoScale", mrCancel);
    answer("AutoScale", mrOk);
    EXPECT_EQ(form->RunScaleDialog(false, false, false), mrCancel);
    EXPECT_TRUE(form->runs.empty());
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].DialogType, mtInformation);
    EXPECT_EQ(messages.log()[0].Buttons, (TMsgDlgButtons{mbOK, mbCancel}));
    EXPECT_TRUE(messages.log()[0].Message.startsWith("This drawing format does not provide enough information"));
    EXPECT_TRUE(messages.log()[0].Message.contains("correct.\n\nPlease use autoscaling"));

    form->answers.push_back({mrOk, 1, "1/4\"", 48, 0});
    EXPECT_EQ(form->RunScaleDialog(false, false, false), mrOk);
    EXPECT_EQ(form->runs.size(), 1u);

    // Suppressed: no notice.
    takeoff->setSuppressAutoscale(true);
    messages.presenter().Log.clear();
    // No dialog answer is queued, so this run ends as cancelled. What counts here is that the
    // notice stayed away.
    form->RunScaleDialog(false, false, false);
    EXPECT_TRUE(messages.log().empty());
}

TEST_F(TakeoffFormTest, TheMultipleScalesQuestionChoosesOneOrTwoPasses)
{
    readyCell();
    // The answers serve the three runs below in this order, and the last one, Yes, also serves the
    // fourth.
    for (int a : {mrCancel, mrNo, mrYes})
        answer("Multiple Scales", a);
    // Cancel ends with 2 and no dialog.
    EXPECT_EQ(form->RunScaleDialog(false, true, false), 2);
    EXPECT_TRUE(form->runs.empty());
    EXPECT_EQ(messages.log().back().Buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));

    // No: one pass, a single scale for both directions.
    form->answers.push_back({mrOk, 1, "1/4\"", 48, 0});
    EXPECT_EQ(form->RunScaleDialog(false, true, false), mrOk);
    ASSERT_EQ(form->runs.size(), 1u);
    EXPECT_TRUE(form->runs[0].xScale);
    EXPECT_FALSE(form->runs[0].dual);
    EXPECT_FALSE(cell().DualScale());
    // The vertical scale and factor are set to the horizontal ones, so code that reads them gets
    // the same scale in both directions.
    EXPECT_EQ(form->ScaleY(), "1/4\"");
    EXPECT_EQ(form->Factory(), 48);

    // Yes: the horizontal pass, then the vertical one.
    form->runs.clear();
    // The two passes give different skews, 0.25 and 0.5, and the cell ends up with that of the
    // vertical pass.
    form->answers.push_back({mrOk, 1, "1/4\"", 48, 0.25});
    form->answers.push_back({mrOk, 1, "1/2\"", 24, 0.5});
    EXPECT_EQ(form->RunScaleDialog(false, true, false), mrOk);
    ASSERT_EQ(form->runs.size(), 2u);
    EXPECT_TRUE(form->runs[0].xScale);
    EXPECT_TRUE(form->runs[0].dual);
    EXPECT_FALSE(form->runs[1].xScale);
    EXPECT_TRUE(form->runs[1].dual);
    EXPECT_TRUE(cell().DualScale());
    EXPECT_EQ(form->CellScale(), "1/4\"-1/2\"");
    EXPECT_EQ(form->Factor(), 48);
    EXPECT_EQ(form->Factory(), 24);
    EXPECT_EQ(cell().ScaleSkew(), 0.5);
    EXPECT_TRUE(takeoff->DualScale());
    EXPECT_EQ(takeoff->ScaleY(), "1/2\"");

    // A declined second pass keeps the first pass's memory and changes
    // nothing else.
    form->answers.push_back({mrOk, 1, "1\"", 12, 0});
    form->answers.push_back({ScaleCancelResult, 1, "", 0, 0});
    EXPECT_EQ(form->RunScaleDialog(false, true, false), ScaleCancelResult);
    EXPECT_EQ(form->Scale(), "1/4\"");
    form->runs.clear();
    // The run is cancelled because it is needed only to see what the dialog starts with: the one
    // inch entered in the pass before.
    form->answers.push_back({ScaleCancelResult, 1, "", 0, 0});
    form->RunScaleDialog(false, false, false);
    EXPECT_EQ(form->runs[0].scale, "1\"");
}

TEST_F(TakeoffFormTest, TheFirstDialogOfAKindStartsEmptyAndLaterOnesFromTheMemory)
{
    readyCell();
    // Values the first dialog could start from. It must start empty all the same, as no dialog of
    // this kind has been run yet.
    takeoff->setScale("1/8\"");
    takeoff->setFactor(96);
    takeoff->fileName = "/plans/plan.tif";
    form->answers.push_back({mrOk, 1, "1/4\"", 48, 0});
    form->RunScaleDialog(false, false, false);
    form->answers.push_back({mrOk, 1, "1/2\"", 24, 0});
    form->RunScaleDialog(false, false, false);
    takeoff->fileName = "/plans/plan.dwg";
    form->answers.push_back({mrOk, 1, "foot", 12, 0});
    form->RunScaleDialog(false, false, false);
    takeoff->fileName = "/plans/plan.dwf";
    form->answers.push_back({mrOk, 1, "1/8\"", 96, 0});
    form->RunScaleDialog(false, false, false);
    // Other project units: the component's values, but a kind change still
    // empties them.
    form->setProjectUnits(2);
    form->answers.push_back({ScaleCancelResult});
    form->RunScaleDialog(false, false, false);

    ASSERT_EQ(form->runs.size(), 5u);
    // CAD dialog, scale, factor and units at the start of each run. Run 1 has what run 0 accepted.
    // Runs 2 and 3 are empty because the kind changes to DWG and then to DWF, which uses the
    // ordinary dialog. Run 4 has the project's units 2 with the values accepted in run 3.
    const std::vector<std::tuple<bool, QString, double, int>> expected = {
        {false, "", 0, 1}, {false, "1/4\"", 48, 1}, {true, "", 0, 1}, {false, "", 0, 1}, {false, "1/8\"", 96, 2}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(form->runs[i].cad, std::get<0>(expected[i])) << i;
        EXPECT_EQ(form->runs[i].scale, std::get<1>(expected[i])) << i;
        EXPECT_EQ(form->runs[i].factor, std::get<2>(expected[i])) << i;
        EXPECT_EQ(form->runs[i].units, std::get<3>(expected[i])) << i;
        EXPECT_EQ(form->runs[i].helpContext, 121) << i;
    }
    EXPECT_EQ(form->ScaleDlg_CAD->DPI(), 100);
    EXPECT_EQ(form->LastScaleType(), ls_NotCAD);
}

TEST_F(TakeoffFormTest, AcceptedValuesGoToTheComponentAndTheCellUnlessTheManagerAsks)
{
    readyCell("B7");
    list().setLastTakeoffCell("B7");
    // A result of 4 counts as accepted as well, and the driver passes it on unchanged instead of
    // turning it into mrOk.
    form->answers.push_back({4, 2, "1:100", 100, 0});
    EXPECT_EQ(form->RunScaleDialog(false, false, false), 4);
    EXPECT_EQ(takeoff->SRC(), "B7");
    EXPECT_EQ(takeoff->Units(), 2);
    EXPECT_EQ(takeoff->Scale(), "1:100");
    EXPECT_EQ(takeoff->Factor(), 100);
    // A single scale fills the vertical factor too, so it equals the horizontal 100.
    EXPECT_EQ(takeoff->FactorY(), 100);
    EXPECT_FALSE(takeoff->DualScale());
    EXPECT_EQ(form->Units(), 2);
    EXPECT_EQ(form->Scale(), "1:100");
    // It was B7 before the run, so accepting a scale moved the mark to the pseudo-cell.
    EXPECT_EQ(list().LastTakeoffCell(), "**");

    // From the manager: the pseudo-cell, a dual drawing sets both scales
    // without asking, and the current cell keeps its values.
    takeoff->setDrawingIndex(0);
    // Two answers and no question: a dual drawing scaled from the manager goes straight through
    // both passes.
    form->answers.push_back({mrOk, 1, "1/4\"", 48, 0});
    form->answers.push_back({mrOk, 1, "1/2\"", 24, 0});
    EXPECT_EQ(form->RunScaleDialog(false, true, true), mrOk);
    EXPECT_TRUE(messages.log().empty());
    EXPECT_EQ(takeoff->SRC(), "**");
    EXPECT_EQ(takeoff->Scale(), "1/4\"");
    EXPECT_EQ(takeoff->ScaleY(), "1/2\"");
    EXPECT_TRUE(takeoff->DualScale());
    // The component now has 1/4 inch, but the cell still shows the scale from the first run, so
    // nothing was written to it.
    EXPECT_EQ(form->Scale(), "1:100");
    EXPECT_FALSE(cell().DualScale());
}

TEST_F(TakeoffFormTest, TheAutoScaleButtonMeasuresOnTheDrawing)
{
    readyCell();
    struct Case {
        bool dual, xScale;
        double skew;
    } cases[] = {{true, true, 0.75}, {true, false, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        TdlgAdvScale_v2 dlg;
        dlg.setUnits(1);
        dlg.setDualScales(c.dual);
        dlg.setXScale(c.xScale);
        takeoff->scaleN = [](int& u, QString& s, double& f, double& k) {
            u = 3;
            s = "Nonstandard";
            f = 150;
            k = 0.75;
            return 1;
        };
        EXPECT_EQ(form->ScaleDlgDigitizeScale(&dlg), 1);
        EXPECT_EQ(takeoff->log.last(), "Digitize_Scale_N units=1");
        EXPECT_EQ(dlg.Units(), 3);
        // The measured factor goes into the dialog's separate autoscale value.
        EXPECT_EQ(dlg.AutoScaleFactor(), 150);
        EXPECT_EQ(dlg.ScaleSkew(), c.skew);
    }
    // Another result leaves the form alone; an exception is shown and gives 3.
    TdlgAdvScale_v2 dlg;
    dlg.setUnits(2);
    takeoff->scaleN = [](int& u, QString&, double&, double&) {
        // The script changes the units before it gives 2, so an unchanged dialog shows that the
        // form copies the values back only after a result of 1.
        u = 3;
        return 2;
    };
    EXPECT_EQ(form->ScaleDlgDigitizeScale(&dlg), 2);
    EXPECT_EQ(dlg.Units(), 2);
    // The component was given the dialog's units before measuring, and they stay with it when the
    // measuring isn't done.
    EXPECT_EQ(takeoff->Units(), 2);
    takeoff->scaleN = [](int&, QString&, double&, double&) -> int { throw Exception("No drawing"); };
    EXPECT_EQ(form->ScaleDlgDigitizeScale(&dlg), 3);
    ASSERT_EQ(messages.log().size(), 1u);
    EXPECT_EQ(messages.log()[0].DialogType, mtError);
    // A unit change of the form reaches the component.
    dlg.setUnits(3);
    form->ScaleDlgChangeUnits(&dlg);
    EXPECT_EQ(takeoff->Units(), 3);
}

// ---------------------------------------------------------------------------
// Read-outs
// ---------------------------------------------------------------------------

TEST_F(TakeoffFormTest, CellTypeAndNewCellOverTabletActions)
{
    // No takeoff type doesn't mean a new cell: scale and markup both read None but are not new,
    // while display counts as new just like no action.
    struct Case {
        TTabletAction action;
        const char* type;
        bool isNew;
    } cases[] = {
        {taNone, "None", true},       {taScale, "None", false},  {taCount, "Count", false},
        {taContLine, "Cont. Ln.", false}, {taSecLine, "Sec. Ln.", false}, {taArea, "Area", false},
        {taDisplay, "None", true},    {taMarkup, "None", false},
    };
    for (const Case& c : cases) {
        cell().setTabletAction(c.action);
        EXPECT_EQ(form->CellType(), c.type) << int(c.action);
        EXPECT_EQ(form->NewCell(), c.isNew) << int(c.action);
    }
    form->ResetTabletAction();
    EXPECT_EQ(cell().TabletAction(), taNone);
}

TEST_F(TakeoffFormTest, CellScaleAndIsSameScaleTypeFollowTheDualFlag)
{
    cell().setScale("1:100");
    cell().setScaleY("1:50");
    for (bool dual : {false, true}) {
        cell().setDualScale(dual);
        EXPECT_EQ(form->CellScale(), dual ? "1:100-1:50" : "1:100");
        // A value of -1 asks for the current kind: the call returns true and writes 0 for a single
        // or 1 for a dual scale into the variable. Other values are compared and left as they are.
        int old = -1;
        EXPECT_TRUE(form->IsSameScaleType(old));
        EXPECT_EQ(old, dual ? 1 : 0);
        for (int other : {0, 1, 2}) {
            int v = other;
            EXPECT_EQ(form->IsSameScaleType(v), other == (dual ? 1 : 0));
            EXPECT_EQ(v, other);
        }
    }
}

TEST_F(TakeoffFormTest, FactorStringDividesByTheKindOfTheCellsOwnDrawing)
{
    addDrawing("plan.tif"); // 0
    addDrawing("plan.dwg"); // 1
    addDrawing("plan.dwf"); // 2
    addDrawing("plan.pdf"); // 3
    // For DWG and DWF the factor is divided by an amount that depends on the units: 1200 / 1200
    // gives 1.0000 for units 1, and about 3937 is the divisor for units 2. TIF and PDF factors,
    // and those of a cell whose drawing doesn't exist (-1 or 7), are shown undivided. Very large
    // values switch to exponent form.
    struct Case {
        int drawing, units;
        double factor, factorY;
        bool dual;
        const char* text;
    } cases[] = {
        {1, 2, 39369.996, 0, false, "10.0000"},
        {0, 2, 39369.996, 0, false, "39369.9960"},
        {1, 1, 1200, 600, true, "1.0000-0.5000"},
        {2, 3, 2400, 0, false, "2.0000"},
        {3, 1, 96, 48, true, "96.0000-48.0000"},
        {-1, 1, 1200, 0, false, "1200.0000"},
        {7, 1, 1200, 0, false, "1200.0000"},
        {0, 1, 12345678901.5, 0, false, "1.234567890E+010"},
        {0, 1, 1.23456789012345, 0, false, "1.2346"},
    };
    // The component has the DWG selected; only the cell's own drawing counts.
    takeoff->fileName = "/plans/plan.dwg";
    // The list and the component both point to the DWG, which would divide the TIF and PDF rows
    // too if the cell's own index were not used.
    list().setDrawingIndex(1);
    for (const Case& c : cases) {
        cell().setDrawingIndex(c.drawing);
        cell().setUnits(c.units);
        cell().setFactor(c.factor);
        cell().setFactorY(c.factorY);
        cell().setDualScale(c.dual);
        EXPECT_EQ(form->FactorString(), c.text) << c.drawing << " " << c.factor;
    }
    // Holds the decimal comma until the end of the test. The DWG values 1800 / 1200 = 1.5 and 600
    // / 1200 = 0.5 must then be written with a comma.
    testsupport::DecimalCommaLocale comma;
    cell().setDrawingIndex(1);
    cell().setUnits(1);
    cell().setFactor(1800);
    cell().setFactorY(600);
    cell().setDualScale(true);
    EXPECT_EQ(form->FactorString(), "1,5000-0,5000");
}

// ---------------------------------------------------------------------------
// The other host members
// ---------------------------------------------------------------------------

TEST_F(TakeoffFormTest, DigitizeScaleStartsAtThreeAndRunsTheDialogForTheDrawing)
{
    form->setSRC("B7");
    answer("Load Drawing", mrCancel);
    // A declined gate leaves the status at its starting value, and no scale dialog is run.
    EXPECT_EQ(form->digitize_Scale(), 3);
    EXPECT_TRUE(form->runs.empty());

    readyCell("C3");
    list().setDualScale(true);
    cell().setDualScale(true);
    // Puts the pseudo-cell into the list beforehand, so its absence at the end shows that the
    // command removes it.
    list().celllist()->newCellInfo("**");
    // Set on the draw list and not on the form's cell. The cell must have this action afterwards,
    // so the command takes it from there.
    takeoff->draw->setTabletAction(taArea);
    // No means one pass, so the single dialog answer below is enough although drawing and cell are
    // both dual.
    answer("Multiple Scales", mrNo);
    form->answers.push_back({mrOk, 1, "1/4\"", 48, 0});
    EXPECT_EQ(form->digitize_Scale(), mrOk);
    EXPECT_EQ(captions().last().toStdString(), "Multiple Scales");
    EXPECT_EQ(cell().TabletAction(), taArea);
    EXPECT_EQ(form->Scale(), "1/4\"");
    // The pseudo-cell is purged; the cell stays.
    EXPECT_EQ(list().celllist()->FindCellInfo("**"), -1);
    EXPECT_GE(list().celllist()->FindCellInfo("C3"), 0);
}

TEST_F(TakeoffFormTest, DigitizeChangeScaleHandsTheValuesToTheComponent)
{
    form->setSRC("B7");
    answer("Load Drawing", mrCancel);
    // With the drawing gate declined the call gives 2 and the component isn't asked.
    EXPECT_EQ(form->digitize_ChangeScale(2, "1:100", "1:50", 100, 50), 2.0);
    EXPECT_TRUE(takeoff->log.isEmpty());

    readyCell("C3");
    cell().setTabletAction(taContLine);
    EXPECT_EQ(form->digitize_ChangeScale(2, "1:100", "1:50", 100, 50), 1.5);
    // The values arrive in the component's own fields before its call. The action 3 is that of the
    // continuous line set on the cell, so the cell was handed over as well.
    EXPECT_EQ(takeoff->log.last(), "Digitize_ChangeScale 2 1:100 1:50 100 50 action=3");
    EXPECT_EQ(takeoff->SRC(), "C3");
}

TEST_F(TakeoffFormTest, ChangeStyleSetsTheCellOnlyWhenBothGatesPass)
{
    form->setSRC("B7");
    answer("Load Drawing", mrCancel);
    int style = 5;
    form->digitize_ChangeStyle(style);
    // The requested 5 was not taken, since the cell has no drawing and the gate was declined.
    EXPECT_EQ(form->Get_CurrentCellStyle(), 1);
    EXPECT_EQ(takeoff->SRC(), "B7");

    readyCell("C3");
    form->digitize_ChangeStyle(style);
    EXPECT_EQ(style, 5);
    EXPECT_EQ(form->Get_CurrentCellStyle(), 5);
    // The style reaches the drawing list too and not just the form's cell.
    EXPECT_EQ(list().Style(), 5);
}

TEST_F(TakeoffFormTest, AddSelectedCellAndTestForward)
{
    form->AddSelectedCell("'Plan 1'!$D$12");
    // The reference is stripped of sheet name, quotes and dollar signs before it is passed on, in
    // the same way as for SRC.
    EXPECT_EQ(takeoff->log, QStringList{"AddSelectedCell D12"});
    EXPECT_TRUE(form->digitize_Test());
}

} // namespace
