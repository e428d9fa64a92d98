/*
 * Checks the drawings page: how drawings appear in the list box, how edits reach the selected
 * drawings, and how data passes between the host and the manager. Tests usually fill the manager
 * with LoadDwgs(), act on its widgets or actions, then read the result from DrawingListOS(), the
 * labels or the message log. A list position equals a drawing number only while hidden drawings
 * are listed. DrawingListOS() has one current drawing, chosen by setDrawingNo(), and setters
 * without an index write to it, so a test that moves it changes where the next value goes.
 */
#include "dwg_mgr_test_support.h"

#include "platform/ui/cursors.h"
#include "platform/settings/ini_file.h"
#include "takeoff_model/annotation.h"
#include "takeoff_model/ui/comment_properties.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace dwgmgrtest;

namespace {

// The fields are file, page and hidden. Drawings 0 and 2 are hidden, so without them list
// positions 0 and 1 stand for drawings 1 and 3, and a mix-up of position and number shows in the
// results.
std::vector<Dwg> fourWithTwoHidden()
{
    return {{"/plans/a.pdf", 1, true}, {"/plans/b.pdf", 2}, {"/plans/c.tif", 1, true}, {"/plans/d.pdf", 1}};
}

TEST(DwgMgrList, ListsEveryDrawingOrOnlyTheShownOnes)
{
    Fixture f;
    auto& m = *f.Mgr;
    // The second argument is a drawing number, not a list position. The two agree here because
    // hidden drawings are listed at first.
    f.LoadDwgs(fourWithTwoHidden(), 1);
    ASSERT_TRUE(m.ShowHidden());
    EXPECT_EQ(f.ListTexts(), (std::vector<QString>{"a.pdf, Page 1", "b.pdf, Page 2", "c.tif, Page 1", "d.pdf, Page 1"}));
    // ListObjects() gives the drawing number each item carries, which is what ties an item to its
    // drawing once positions shift.
    EXPECT_EQ(f.ListObjects(), (std::vector<int>{0, 1, 2, 3}));
    std::vector<int> pictures;
    for (int i = 0; i < 4; ++i)
        pictures.push_back(m.lbDrawings->ImageIndexOf(i));
    // Picture 1 marks a hidden drawing and picture 0 a shown one.
    EXPECT_EQ(pictures, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(m.lbDrawings->ItemIndex(), 1);
    EXPECT_EQ(m.DrawingFileName(), "/plans/b.pdf");
    EXPECT_EQ(m.DrawingPage(), 2);

    // Hidden drawings left out: item 0 carries drawing 1; the selection
    // follows the drawing.
    m.actShowHidden->trigger();
    EXPECT_FALSE(m.ShowHidden());
    EXPECT_EQ(f.ListObjects(), (std::vector<int>{1, 3}));
    EXPECT_EQ(m.lbDrawings->ImageIndexOf(0), 0);
    EXPECT_EQ(m.lbDrawings->ItemIndex(), 0);
    EXPECT_EQ(m.DrawingIndex(), 1);
    EXPECT_FALSE(m.actDeleteAll->isEnabled()) << "Hide All only while hidden drawings are listed";

    // Back: the list index becomes the drawing number again.
    m.lbDrawings->setItemIndex(1); // drawing 3
    m.actShowHidden->trigger();
    EXPECT_EQ(m.lbDrawings->ItemIndex(), 3);
    EXPECT_EQ(m.DrawingIndex(), 3);
    EXPECT_TRUE(m.actDeleteAll->isEnabled());
}

TEST(DwgMgrList, IndexConversionUsesTheHostsEventsOrElseItsOwnList)
{
    // Both passes expect the same selection: the events may replace the conversion but must not
    // change its outcome.
    for (bool assigned : {false, true}) {
        SCOPED_TRACE(assigned ? "host events" : "own list");
        Fixture f;
        auto& m = *f.Mgr;
        std::vector<QString> calls;
        if (assigned) {
            // The host numbers as the drawing list does, and is recorded.
            m.OnVisibleToAbsolute = [&](int& i, TObject*) {
                calls.push_back(QStringLiteral("v2a %1").arg(i));
                i = m.DrawingListOS().VisibleToAbsolute(i);
            };
            m.OnAbsoluteToVisible = [&](int& i, TObject*) {
                calls.push_back(QStringLiteral("a2v %1").arg(i));
                i = m.DrawingListOS().AbsoluteToVisible(i);
            };
        }
        // Unchecked before loading, so the list is filled without the hidden drawings from the
        // start. Drawing 3 then has to end up at position 1.
        m.actShowHidden->setChecked(false);
        f.LoadDwgs(fourWithTwoHidden(), 3);
        EXPECT_EQ(m.lbDrawings->ItemIndex(), 1);
        EXPECT_EQ(m.DrawingListOS().DrawingNo(), 3);
        EXPECT_EQ(assigned, !calls.empty());
        if (assigned)
            EXPECT_EQ(calls.front(), "a2v 3");
    }
}

struct LabelCase {
    const char* name;
    QString file;
    int units;
    bool dual;
    QString scale, scaleY;
    double factor, factorY;
    QString lblScale, lblFactor;
};

TEST(DwgMgrList, ScaleAndFactorLabels)
{
    // The Y values appear only for a dual scale whose Y scale is not empty, so the third case
    // shows one scale although dual is set. For the dxf files the factor is converted before it is
    // shown: 14400 reads as 12.0000 in English units, a ratio of 1200, and 3936.9996 reads as
    // 1.0000 in metric.
    const LabelCase cases[] = {
        {"single", "/p/a.pdf", 1, false, "1/8\" = 1'", "", 96, 0, "Scale: 1/8\" = 1'", "Factor: 96.0000"},
        {"dual", "/p/a.tif", 2, true, "1:100", "1:50", 100, 50, "Scale: 1:100-1:50", "Factor: 100.0000-50.0000"},
        {"dual with empty Y scale", "/p/a.pdf", 1, true, "1:20", "", 20, 0, "Scale: 1:20", "Factor: 20.0000"},
        {"CAD, English", "/p/a.dxf", 1, false, "foot", "", 14400, 0, "Scale: foot", "Factor: 12.0000"},
        {"CAD, metric", "/p/a.dxf", 2, false, "meter", "", 3936.9996, 0, "Scale: meter", "Factor: 1.0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto& m = *f.Mgr;
        f.LoadDwgs({{c.file}});
        auto& list = m.DrawingListOS();
        list.setUnits(c.units);
        list.setDualScale(c.dual);
        list.setScale(c.scale);
        list.setScaleY(c.scaleY);
        list.setFactor(c.factor);
        list.setFactorY(c.factorY);
        // The values above went straight into the list, past the page's controls, so the labels
        // have to be refreshed by hand.
        m.DisplayScaleandFactor();
        EXPECT_EQ(m.lblScale->text(), c.lblScale);
        EXPECT_EQ(m.lblFactor->text(), c.lblFactor);
    }
}

TEST(DwgMgrList, ASettingGoesToEverySelectedDrawingAndTheShownOneStaysCurrent)
{
    Fixture f;
    auto& m = *f.Mgr;
    f.LoadDwgs({{"/p/a.pdf"}, {"/p/b.pdf"}, {"/p/c.pdf"}, {"/p/d.pdf"}}, 1);
    auto& list = m.DrawingListOS();
    for (int i = 0; i < 4; ++i) {
        // setRoundUp() takes no index and writes to the current drawing, so the loop must move
        // there first.
        list.setDrawingNo(i);
        list.setRoundUp(true);
    }
    // Drawing 1 is named first and is the one shown; 0 and 3 are selected along with it. Drawing 2
    // stays out and serves as the check that unselected drawings keep their values.
    f.Select({1, 0, 3});
    // Rereads the page from the list. Round Up was set behind its back, and the click below
    // unchecks the box only if it shows checked first.
    m.LoadSelectedDrawing(false);
    ASSERT_EQ(m.SelectedCount(), 3);
    ASSERT_TRUE(m.cbRoundUp_Dwg->isChecked());
    EXPECT_FALSE(m.actDrawingInfo->isEnabled()) << "Info... is for one drawing";

    m.cbRoundUp_Dwg->click(); // unchecks
    std::vector<bool> roundUp;
    for (int i = 0; i < 4; ++i) {
        list.setDrawingNo(i);
        roundUp.push_back(list.RoundUp_Dwg());
    }
    EXPECT_EQ(roundUp, (std::vector<bool>{false, false, true, false}));

    // The current drawing is the one shown again, so the description typed
    // next reaches it and only it.
    f.Select({1, 0, 3});
    m.rgUnits_Dwg->Button(2)->click(); // Metric
    EXPECT_EQ(list.DrawingNo(), 1);
    for (int i : {0, 1, 3})
        EXPECT_EQ(list.getDrawingUnits(i), 2) << i;
    EXPECT_EQ(list.getDrawingUnits(2), 1);
    EXPECT_EQ(m.cmbRounding_Dwg->Units(), 2);

    // Unlike units and round up, the description goes to the shown drawing alone, even with three
    // selected.
    m.edtDescription->setText("Ground floor");
    EXPECT_EQ(list.getDescription(1), "Ground floor");
    EXPECT_EQ(list.getDescription(3), "");
    EXPECT_EQ(list.getDescription(0), "");

    // A disabled check box ignores click(), so it is enabled by hand to make sure the edit takes
    // place.
    m.cbDualScale->setEnabled(true);
    m.cbDualScale->click();
    for (int i : {0, 1, 3})
        EXPECT_TRUE(list.getDrawingDualScale(i)) << i;
    EXPECT_FALSE(list.getDrawingDualScale(2));
}

TEST(DwgMgrList, HidingTheLastListedDrawingSelectsTheNewLastItem)
{
    Fixture f;
    auto& m = *f.Mgr;
    m.actShowHidden->setChecked(false);
    f.LoadDwgs({{"/p/a.pdf"}, {"/p/b.pdf"}, {"/p/c.pdf"}}, 2);
    ASSERT_EQ(m.lbDrawings->ItemIndex(), 2);
    // Hides drawing 2, which leaves the list at once because hidden drawings are not listed.
    // Position 2 no longer exists, so the selection moves to position 1 and the page must show
    // that drawing.
    m.cbDeleted->click();
    EXPECT_TRUE(m.DrawingListOS().getHidden(2));
    EXPECT_EQ(f.ListObjects(), (std::vector<int>{0, 1}));
    EXPECT_EQ(m.lbDrawings->ItemIndex(), 1);
    EXPECT_EQ(m.DrawingIndex(), 1);
    EXPECT_EQ(m.edtPath->toolTip(), "/p/");

    // With hidden drawings listed the item stays, marked hidden.
    m.actShowHidden->trigger();
    m.lbDrawings->setItemIndex(0);
    m.cbDeleted->click();
    EXPECT_EQ(f.ListObjects(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m.lbDrawings->ImageIndexOf(0), 1);
    EXPECT_TRUE(m.cbDeleted->isEnabled());
}

TEST(DwgMgrList, HideAllAndShowAllAskAndSpareDrawingsWithTakeoffs)
{
    struct Case {
        bool hideAll;
        int answer;
        std::vector<bool> hidden;
    };
    // The flags start as {false, false, true}. Hide All with Yes changes only drawing 0, since
    // drawing 1 has takeoffs. Show All leaves drawing 2 hidden with either answer, because it has
    // takeoffs too, so the last two rows expect the same flags.
    const Case cases[] = {
        {true, mrYes, {true, false, true}},
        {true, mrNo, {false, false, true}},
        {false, mrYes, {false, false, true}},
        {false, mrNo, {false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.hideAll ? "Hide All " : "Show All ") << c.answer);
        Fixture f;
        auto& m = *f.Mgr;
        // Drawing 1 has takeoffs; drawing 2 is hidden and has takeoffs.
        f.LoadDwgs({{"/p/a.pdf"}, {"/p/b.pdf", 1, false, 2}, {"/p/c.pdf", 1, true, 1}}, 1);
        const QString caption = c.hideAll ? "Hide All" : "Show All";
        // The answer is registered under the message's caption and must be in place before the
        // action asks.
        f.Messages.presenter().Answer(caption, c.answer);
        (c.hideAll ? m.actDeleteAll : m.actUndeleteAll)->trigger();
        ASSERT_EQ(f.Messages.log().size(), 1u);
        EXPECT_EQ(f.Messages.log()[0].Caption, caption);
        EXPECT_EQ(f.Messages.log()[0].Message,
                  c.hideAll ? "This action will check (hide) all shown drawings. Do you want to hide all drawings?"
                            : "This action will uncheck (show) all hidden drawings. Do you want to show all drawings?");
        std::vector<bool> hidden;
        for (int i = 0; i < 3; ++i)
            hidden.push_back(m.DrawingListOS().getHidden(i));
        EXPECT_EQ(hidden, c.hidden);
        // Whatever the answer, the action must leave the current drawing where it was.
        EXPECT_EQ(m.DrawingListOS().DrawingNo(), 1);
    }
}

TEST(DwgMgrList, InfoWithoutADrawingOnScreenUsesTheWideLayout)
{
    Fixture f;
    auto& m = *f.Mgr;
    f.LoadDwgs({{"/p/a.pdf"}});
    bool wide = false;
    // Wide() is read while the message is being presented. Afterwards the dialog is back to its
    // normal layout, as the last check shows, so a later reading would miss it.
    f.Messages.presenter().OnPresent = [&](const TQMRMessageRequest&) { wide = m.QMRAdvMessageDlg->Wide(); };
    ASSERT_TRUE(m.actDrawingInfo->isEnabled());
    m.actDrawingInfo->trigger();
    ASSERT_EQ(f.Messages.log().size(), 1u);
    EXPECT_EQ(f.Messages.log()[0].Caption, "Drawing Information");
    EXPECT_EQ(f.Messages.log()[0].Message, "No drawing loaded.");
    EXPECT_EQ(f.Messages.log()[0].DialogType, mtInformation);
    EXPECT_TRUE(wide);
    EXPECT_FALSE(m.QMRAdvMessageDlg->Wide());
}

TEST(DwgMgrList, LoadGivesAppendedDrawingsTheProjectDefaults)
{
    Fixture f;
    auto& m = *f.Mgr;
    // The one drawing already there has a cell count of 3. Loading must neither reset that count
    // nor pass it on to the new drawings.
    f.LoadDwgs({{"/p/a.pdf", 1, false, 3}});
    m.setDefaultUnits(2);
    m.setDefaultLengthRounding(2);
    m.setDefaultRoundUp(true);
    m.setUseDualScaleDefault(true);
    m.setDualScaleDefault(true);
    m.setDefaultCADThickLines(false);
    m.Annotation1().setText(QString());
    // Plays the host, which only appends drawings. The manager has to notice the longer list after
    // the event and fill in the project defaults itself.
    m.OnOpenDrawing = [&](TObject*) {
        m.DrawingListOS().AddDrawing("/new/x.pdf", 1, 4, 4);
        m.DrawingListOS().AddDrawing("/new/y.pdf", 1, 4, 4);
    };
    m.actOpenDrawing->trigger();
    auto& list = m.DrawingListOS();
    ASSERT_EQ(list.Count(), 3);
    // One drawing existed before, so the first new one is number 1. It is current even though two
    // were added.
    EXPECT_EQ(list.DrawingNo(), 1);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        list.setDrawingNo(i);
        EXPECT_EQ(list.Units_Dwg(), 2);
        EXPECT_EQ(list.Rounding_Dwg(), 2);
        EXPECT_TRUE(list.RoundUp_Dwg());
        EXPECT_TRUE(list.DualScale_Dwg());
        EXPECT_TRUE(list.ShowColors_Dwg());
        // Thick lines follow the default switched off above. Colours, white background and hatches
        // are expected on, although this test sets no default for them.
        EXPECT_FALSE(list.ShowThickLines_Dwg());
        EXPECT_TRUE(list.WhiteBackground_Dwg());
        EXPECT_TRUE(list.EnableHatches());
        EXPECT_EQ(m.CellCount(i), 0);
    }
    EXPECT_EQ(m.CellCount(0), 3);
    EXPECT_EQ(m.lbDrawings->count(), 3);
    EXPECT_EQ(m.lbDrawings->ItemIndex(), 1) << "the first new drawing";
    EXPECT_EQ(m.DrawingIndex(), 1);
}

TEST(DwgMgrList, ScaleCopiesBothScalesToSelectedDrawingsOfTheSameKind)
{
    for (bool dual : {true, false}) {
        SCOPED_TRACE(dual ? "dual source" : "single source");
        Fixture f;
        auto& m = *f.Mgr;
        // Drawing 0 is the source. The pdf and tif files count as one kind, so drawing 1 can take
        // its scale, while the dxf and dwf files cannot. Drawing 3 is of the right kind but is not
        // selected.
        f.LoadDwgs({{"/p/a.pdf"}, {"/p/b.tif"}, {"/p/c.dxf"}, {"/p/d.pdf"}, {"/p/e.dwf"}});
        std::vector<int> askedUnits;
        m.OnScaleDrawing = [&](int units, TObject*) {
            askedUnits.push_back(units);
            auto& l = m.DrawingListOS();
            // These setters write to the current drawing, which is the source, so the host's
            // answer reaches the other drawings only through the manager's copy step.
            l.setUnits(2);
            l.setDualScale(dual);
            l.setScale("1:100");
            l.setFactor(100);
            l.setScaleY("1:50");
            l.setFactorY(50);
        };
        // Radio item 2 stands for units 2, the value the event is expected to receive.
        m.rgUnits_Dwg->setItemIndex(2);
        f.Select({0, 1, 2, 4});
        m.actScaleDrawing->trigger();
        EXPECT_EQ(askedUnits, std::vector<int>{2});
        auto& list = m.DrawingListOS();
        EXPECT_EQ(list.getDrawingScale(1), "1:100");
        EXPECT_EQ(list.getDrawingFactor(1), 100);
        EXPECT_EQ(list.getDrawingUnits(1), 2);
        EXPECT_EQ(list.getDrawingDualScale(1), dual);
        // With a single scale the X values are copied into Y as well, so drawing 1 gets 1:100 and
        // 100 although the source holds 1:50 and 50 in its Y fields.
        EXPECT_EQ(list.getDrawingScaleY(1), dual ? "1:50" : "1:100");
        EXPECT_EQ(list.getDrawingFactorY(1), dual ? 50 : 100);
        // Not selected, and of another kind: untouched.
        EXPECT_EQ(list.getDrawingScale(3), "");
        EXPECT_EQ(list.getDrawingScale(2), "");
        EXPECT_EQ(list.getDrawingScale(4), "");
        ASSERT_EQ(f.Messages.log().size(), 1u);
        EXPECT_EQ(f.Messages.log()[0].Caption, "Scale...");
        EXPECT_EQ(f.Messages.log()[0].Message,
                  "The scale was not copied to these drawings, which are of another kind:\nc.dxf, Page 1\ne.dwf, Page 1");
        EXPECT_EQ(m.lbDrawings->ItemIndex(), 0);
        EXPECT_EQ(list.DrawingNo(), 0);
    }
}

TEST(DwgMgrList, RotateRaisesItsEventAndKeepsTheSelection)
{
    Fixture f;
    auto& m = *f.Mgr;
    f.LoadDwgs({{"/p/a.pdf"}, {"/p/b.pdf"}}, 1);
    int rotated = 0;
    m.OnRotateDrawing = [&](TObject*) {
        ++rotated;
        // Checked inside the handler, because the host needs the right drawing to be current at
        // the moment the event is raised.
        EXPECT_EQ(m.DrawingListOS().DrawingNo(), 1);
    };
    m.actRotateDrawing->trigger();
    EXPECT_EQ(rotated, 1);
    EXPECT_EQ(m.lbDrawings->ItemIndex(), 1);
}

TEST(DwgMgrList, CommasAreRefusedWhenTypedAndRemovedWhenPasted)
{
    Fixture f;
    auto& m = *f.Mgr;
    f.LoadDwgs({{"/p/a.pdf"}, {"/p/b.pdf"}}, 1);
    m.show();
    m.edtDescription->setFocus();
    KeyClick(m.edtDescription, Qt::Key_A, Qt::NoModifier, "a");
    // The comma is stopped at the key press, with one warning, so the text goes from "a" to "ab".
    KeyClick(m.edtDescription, Qt::Key_Comma, Qt::NoModifier, ",");
    KeyClick(m.edtDescription, Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(m.edtDescription->text(), "ab");
    ASSERT_EQ(f.Messages.log().size(), 1u);
    EXPECT_EQ(f.Messages.log()[0].Caption, "Description");
    EXPECT_EQ(f.Messages.log()[0].Message, "Commas are not allowed in the description.");
    EXPECT_EQ(f.Messages.log()[0].DialogType, mtWarning);

    // insert() brings the text in without key presses, so the commas are taken out after the
    // change: "ab" plus ", level 2," becomes "ab level 2". The cleaned text, not the raw one, must
    // reach the drawing.
    m.edtDescription->insert(", level 2,"); // pasted
    EXPECT_EQ(m.edtDescription->text(), "ab level 2");
    EXPECT_EQ(m.DrawingListOS().getDescription(1), "ab level 2");
    // A line break becomes a space instead of vanishing, so the words stay apart.
    m.edtDescription->setText("two\nlines");
    EXPECT_EQ(m.DrawingListOS().getDescription(1), "two lines");
    m.reject();
}

TEST(DwgMgrList, DataComesBackAsItCameInUnlessTheUserChangedIt)
{
    Fixture f;
    auto& m = *f.Mgr;
    // The host's list, with values the manager does not own.
    TQMRDrawingListOS host;
    host.setPathData("C:\\Plans\\\r\nD:\\Other\\");
    // The last argument picks the folder from the path data above, counted from 0, so a.pdf
    // belongs to C:\Plans\, the folder its path hint shows later.
    host.AddDrawingEntry("a.pdf", 1, 300, 300, 5100, 6600, 0);
    host.setScale("1:100");
    host.setFactor(100);
    host.setRotation(9000);
    host.setDescription(0, "First");
    host.AddDrawingEntry("b.dxf", 2, 200, 200, 1700, 2200, 1);
    host.setUnits(2);
    host.setScale("meter");
    host.setFactor(3936.9996);
    host.setLayoutIndex(3);
    host.setXRefSearchPaths(1, "C:\\Xrefs\\;D:\\More\\");
    const QString pathsIn = host.PathData();
    const QString info0 = host.getDrawingInfo(0);
    const QString info1 = host.getDrawingInfo(1);

    // The order in which a host hands over its data: paths first, then an emptied list, then for
    // each drawing its info, search paths and cell count, and the index of the drawing to show
    // last.
    m.setPathData(pathsIn);
    m.ClearDrawingList();
    m.setDrawingInfo(0, info0);
    m.setXRefSearchPaths(0, host.getXRefSearchPaths(0));
    m.setCellCount(0, 0);
    m.setDrawingInfo(1, info1);
    m.setXRefSearchPaths(1, host.getXRefSearchPaths(1));
    m.setCellCount(1, 0);
    m.setDrawingIndex(1);
    // Moves from drawing 1 to drawing 0, so both have been on the page before the strings are
    // compared. Merely showing a drawing must not rewrite its data.
    m.lbDrawings->setItemIndex(0);
    m.LoadSelectedDrawing(false);

    EXPECT_EQ(m.PathData(), pathsIn);
    EXPECT_EQ(m.getDrawingInfo(0), info0);
    EXPECT_EQ(m.getDrawingInfo(1), info1);
    EXPECT_EQ(m.XRefSearchPaths(1), host.getXRefSearchPaths(1));
    EXPECT_EQ(m.edtPath->toolTip(), "C:\\Plans\\");

    // A change the user makes comes back, and only it.
    m.cbRoundUp_Dwg->click();
    // Makes the same change in the host's list, so the expected string is built by the list itself
    // and not spelled out here.
    host.setDrawingNo(0);
    host.setRoundUp(true);
    EXPECT_EQ(m.getDrawingInfo(0), host.getDrawingInfo(0));
    // Makes sure round up really alters the string; otherwise the comparison before it would pass
    // without proving anything.
    EXPECT_NE(host.getDrawingInfo(0), info0);
    EXPECT_EQ(m.getDrawingInfo(1), info1);
}

TEST(DwgMgrList, ListPanelAndShowHiddenSettings)
{
    Fixture f;
    {
        // The inner block ends the life of this ini object before RestoreSettings() reads the
        // file.
        platform::IniFile ini(f.Ini());
        ini.WriteBool("Drawing Manager", "Show All Drawings", false);
        ini.WriteInteger("Drawing Manager", "List Panel Size", 280);
    }
    auto& m = *f.Mgr;
    m.RestoreSettings();
    EXPECT_FALSE(m.ShowHidden());
    EXPECT_FALSE(m.actDeleteAll->isEnabled());
    EXPECT_EQ(m.ListPanelSize(), 280);
    // The layer panel values are not in the file, so these are the dialog's own defaults.
    // SaveSettings() writes them along with the two that were stored.
    EXPECT_EQ(m.LayerPanelWidth(), 78);
    EXPECT_TRUE(m.ShowLayerPanel());
    m.SaveSettings();
    platform::IniFile ini(f.Ini());
    // The fallback "?" would show up if a key had not been written. Booleans are stored as 0 and
    // 1.
    EXPECT_EQ(ini.ReadString("Drawing Manager", "Show All Drawings", "?"), "0");
    EXPECT_EQ(ini.ReadString("Drawing Manager", "List Panel Size", "?"), "280");
    EXPECT_EQ(ini.ReadString("Drawing Manager", "Layer Panel Width", "?"), "78");
    EXPECT_EQ(ini.ReadString("Drawing Manager", "Show Layer Panel", "?"), "1");
}

} // namespace

namespace {

TEST(DwgMgrList, ThePathBoxShortensTheFolderAndItsHintKeepsItWhole)
{
    Fixture f;
    auto& m = *f.Mgr;
    const QString folder = "/projects/2026/harbour terminal extension/phase two/architectural/sheets/";
    f.LoadDwgs({{folder + "A-101.pdf"}});
    m.show();
    m.aoPagerManager->setCurrentWidget(m.aopDrawings);
    // A fixed width far too narrow for the folder makes the shortening certain and the expected
    // text computable.
    m.edtPath->setFixedWidth(120);
    QApplication::processEvents(); // the layout gives the box its width
    ASSERT_EQ(m.edtPath->width(), 120);
    EXPECT_EQ(m.edtPath->toolTip(), folder);
    // The text has to fit in 116 pixels, the box's width of 120 less 4. It is cut in the middle,
    // so the start and the end of the folder stay readable.
    EXPECT_EQ(m.edtPath->text(), m.edtPath->fontMetrics().elidedText(folder, Qt::ElideMiddle, 116));
    EXPECT_NE(m.edtPath->text(), folder);
    EXPECT_TRUE(m.edtPath->text().contains(QChar(0x2026)));
    m.reject();
}

TEST(DwgMgrList, DrawingsWithTakeoffsKeepTheirUnitsAndRounding)
{
    Fixture f;
    auto& m = *f.Mgr;
    // The fourth field is the number of takeoffs: none on the first drawing, four on the second.
    f.LoadDwgs({{"/p/a.pdf", 1, false, 0}, {"/p/b.pdf", 1, false, 4}});
    EXPECT_TRUE(m.rgUnits_Dwg->isEnabled());
    EXPECT_TRUE(m.cmbRounding_Dwg->isEnabled());
    m.lbDrawings->setItemIndex(1);
    EXPECT_FALSE(m.rgUnits_Dwg->isEnabled());
    EXPECT_FALSE(m.cmbRounding_Dwg->isEnabled());
    EXPECT_FALSE(m.cbRoundUp_Dwg->isEnabled());
    // Takeoffs lock units, rounding and round up, but a single drawing can still be hidden through
    // its check box, although Hide All passes over it.
    EXPECT_TRUE(m.cbDeleted->isEnabled());
}

TEST(DwgMgrList, AHelpModeClickOnTheListKeepsTheSelection)
{
    Fixture f;
    auto& m = *f.Mgr;
    f.LoadDwgs({{"/p/a.pdf"}, {"/p/b.pdf"}, {"/p/c.pdf"}}, 0);
    m.show();
    m.aoPagerManager->setCurrentWidget(m.aopDrawings);
    platform::setScreenCursor(platform::crHelp);
    // The list receives its mouse events on the viewport, so the click has to be sent there.
    MouseClick(m.lbDrawings->viewport());
    EXPECT_FALSE((platform::ScreenCursor() == platform::crHelp));
    ASSERT_FALSE(f.Help.empty());
    EXPECT_EQ(f.Help.back().Context, 6040);
    EXPECT_EQ(m.lbDrawings->ItemIndex(), 0);
    EXPECT_EQ(m.DrawingIndex(), 0);

    // A selection that reached the handler in help mode is put back.
    platform::setScreenCursor(platform::crHelp);
    // Changes the row from code, with no mouse event for help mode to stop. The handler must put
    // row 0 back and end the mode, and the drawing shown must not change on the way.
    m.lbDrawings->setCurrentRow(2);
    EXPECT_EQ(m.lbDrawings->ItemIndex(), 0);
    EXPECT_EQ(m.DrawingIndex(), 0);
    EXPECT_FALSE((platform::ScreenCursor() == platform::crHelp));
    m.reject();
}

} // namespace

namespace {

TEST(DwgMgrList, TheCommentDialogFollowsTheManagersSettings)
{
    Fixture f;
    auto& m = *f.Mgr;
    EXPECT_EQ(m.AnnotateDlg->INIFile(), f.Ini());
    EXPECT_EQ(m.AnnotateDlg->INISection(), "Drawing Manager Annotation Dialog");
    // The registry key is passed on to both child dialogs, so they do not have to be set up
    // separately.
    m.setRegKey("Software\\Quorvane\\Manager");
    EXPECT_EQ(m.AnnotateDlg->RegKey(), "Software\\Quorvane\\Manager");
    EXPECT_EQ(m.ShortcutEditorDlg1->RegKey(), "Software\\Quorvane\\Manager");
    // The switch reaches the child dialogs too, which then use the registry like the manager.
    m.setUseINI(false);
    EXPECT_TRUE(m.AnnotateDlg->UseRegistry());
    EXPECT_TRUE(m.ShortcutEditorDlg1->UseRegistry());
    EXPECT_FALSE(m.UseINI());
}

} // namespace

namespace {

TEST(DwgMgrList, MarkupGoesBackOnlyWhenItWasChanged)
{
    Fixture f;
    auto& m = *f.Mgr;
    TQMRDrawingListOS host;
    host.AddDrawing("/p/a.pdf", 1, 4, 4);
    host.AddDrawing("/p/b.pdf", 1, 4, 4);
    // The numbers are written unevenly, as 10.50, 20.0 and 60.00. Text that was parsed and written
    // out again would hardly come out the same, so the comparison with info0 reveals a needless
    // rewrite.
    const QString markup = "28,10.50,20.0,2,0,255,-1,0\r\n29,30.0,40\r\n30,50,60.00\r\n";
    host.setDrawingComments(0, markup);
    const QString info0 = host.getDrawingInfo(0);

    m.setPathData(host.PathData());
    m.ClearDrawingList();
    m.setDrawingInfo(0, info0);
    m.setCellCount(0, 0);
    m.setDrawingInfo(1, host.getDrawingInfo(1));
    m.setCellCount(1, 0);
    m.setDrawingIndex(0);
    EXPECT_FALSE(m.Annotation1().Text().isEmpty()) << "the drawing's markup is taken";

    // Shown and left unchanged: the comment text stays as it came.
    m.lbDrawings->setItemIndex(1);
    EXPECT_EQ(m.getDrawingInfo(0), info0);

    // Changed: it goes back when another drawing is shown.
    m.lbDrawings->setItemIndex(0);
    // Changes the markup while drawing 0 is shown. Nothing is checked until the selection leaves
    // that drawing, since that is when the change reaches the list.
    m.Annotation1().setText(QString());
    m.lbDrawings->setItemIndex(1);
    EXPECT_EQ(m.DrawingListOS().getDrawingComments(0), "");
}

} // namespace

namespace {

TEST(DwgMgrList, LoadSelectsTheFirstNewDrawingAlsoWhenHiddenOnesAreLeftOut)
{
    Fixture f;
    auto& m = *f.Mgr;
    m.actShowHidden->setChecked(false);
    // Drawing 0 is hidden and not listed, so drawing 1 sits at position 0. The drawing added below
    // gets number 2 and position 1, which tells a wrongly used number from a position.
    f.LoadDwgs({{"/p/a.pdf", 1, true}, {"/p/b.pdf"}}, 1);
    m.OnOpenDrawing = [&](TObject*) { m.DrawingListOS().AddDrawing("/new/x.pdf", 1, 4, 4); };
    m.actOpenDrawing->trigger();
    EXPECT_EQ(f.ListObjects(), (std::vector<int>{1, 2}));
    EXPECT_EQ(m.lbDrawings->ItemIndex(), 1);
    EXPECT_EQ(m.DrawingIndex(), 2);
    EXPECT_EQ(m.CellCount(2), 0);

    // Nothing added: the drawing shown stays.
    m.OnOpenDrawing = [](TObject*) {};
    // The handler returns without adding a drawing, as when a user cancels, so there is no first
    // new drawing to select.
    m.actOpenDrawing->trigger();
    EXPECT_EQ(m.DrawingIndex(), 2);
}

} // namespace
