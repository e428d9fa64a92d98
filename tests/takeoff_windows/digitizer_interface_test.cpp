// The digitizer-interface component without a window (defaults, ignored
// writes, result 3) and with the on-screen test window (forwarding, factors,
// scale texts, the four takeoff calls and the print copy).
#include "os_takeoff_support.h"

#include "common/qstring_printer.h"
#include "takeoff_windows/digitizer_interface.h"

namespace {

// Exercises the digitizer interface component first alone and then attached to a test window.
// Alone, it answers with defaults, ignores the writes tried here and returns 3 from takeoffs;
// attached, its property writes land in the window or the draw list, which the tests read directly
// to prove the forwarding. Scale texts and factors depend on the units and the dual-scale setting,
// so those are set first. The takeoff calls are modal, so their clicks are queued on a timer
// before the call.
class TestInterface : public TQMRAdvCustomDigitizerInterfaceVB {
public:
    // These overrides give neutral answers so the class can be instantiated; the tests here do not
    // rely on their results.
    bool GetMultiDrawingPrint() override { return false; }
    TQMRAdvStyleSet* GetStyleSetControl() override { return nullptr; }
    QString getDrawingInfo(int) override { return {}; }
    void setDrawingInfo(int, const QString&) override {}
    void Append(const QString&, bool) override {}
    void LoadW(const QString&) override {}
    QString compressDrawing() override { return {}; }
};

// Holds the arguments of one message event, in the order the event passes them, so they can be
// checked after the call.
struct Message {
    QString caption, text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    int help;
    TMsgDlgBtn def;
};

TEST(DigitizerInterface, WithoutAWindowPropertiesKeepTheirDefaults)
{
    TestInterface c;
    EXPECT_EQ(c.Units(), 1);
    EXPECT_DOUBLE_EQ(c.Factor(), 1.0);
    EXPECT_DOUBLE_EQ(c.FactorY(), 1.0);
    // -1 rather than 0, which sets a component without a window apart from one with an empty
    // drawing list.
    EXPECT_EQ(c.DrawingCount(), -1);
    EXPECT_EQ(c.DrawingIndex(), 0);
    EXPECT_EQ(c.SelectionColor(), TColor(0xFFFF00));
    EXPECT_EQ(c.Style(), tsCustom);
    EXPECT_EQ(c.Handle(), 0u);
    EXPECT_EQ(c.Sheet(), QString());
    EXPECT_EQ(c.Caption(), QStringLiteral("Digitizer Control "));

    // Writes are ignored.
    c.setUnits(2);
    c.setFactor(48);
    c.setFactorY(48);
    c.setScale(QStringLiteral("1:100"));
    c.setJob(QStringLiteral("J"));
    // The count is written as 5 and must still read -1 below.
    c.setDrawingCount(5);
    EXPECT_EQ(c.Units(), 1);
    EXPECT_DOUBLE_EQ(c.Factor(), 1.0);
    EXPECT_EQ(c.Scale(), QString());
    EXPECT_EQ(c.Job(), QString());
    EXPECT_EQ(c.DrawingCount(), -1);
    EXPECT_FALSE(c.Digitize_Test());
}

TEST(DigitizerInterface, WithoutAWindowTakeoffsGiveThreeAndChangeScaleReports)
{
    TestInterface c;
    // An arbitrary starting value: the takeoff calls take it by reference, and it must still be 42
    // after all of them return 3.
    double v = 42;
    EXPECT_EQ(c.Digitize_Count(v), 3);
    EXPECT_EQ(c.Digitize_SecLength(v), 3);
    EXPECT_EQ(c.Digitize_ContLength(v), 3);
    EXPECT_EQ(c.Digitize_Area(v), 3);
    EXPECT_EQ(c.Digitize_Print(platform::StringList()), 3);
    EXPECT_DOUBLE_EQ(v, 42);

    EXPECT_DOUBLE_EQ(c.Digitize_ChangeScale(), 0); // nobody listens: nothing shown
    std::vector<Message> got;
    // Installing a handler makes the failed scale change report itself. The handler answers mrOk,
    // yet the call below still returns 0, so the answer does not alter the result.
    c.OnMessageEvent = [&](const QString& cap, const QString& text, TMsgDlgType t, TMsgDlgButtons b, int h,
                           TMsgDlgBtn d, int& r, TObject* sender) {
        EXPECT_EQ(sender, &c);
        got.push_back({cap, text, t, b, h, d});
        r = mrOk;
    };
    EXPECT_DOUBLE_EQ(c.Digitize_ChangeScale(), 0);
    // Asserted because the following lines read the first entry; exactly one also shows that the
    // earlier call without a handler was not reported late.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].caption, QStringLiteral("ChangeScale"));
    EXPECT_EQ(got[0].text, QStringLiteral("Digitize Test failed."));
    EXPECT_EQ(got[0].type, mtInformation);
    EXPECT_EQ(got[0].buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(got[0].help, 0);
    EXPECT_EQ(got[0].def, mbRetry);
}

// The event reports the write, not a stored change: both writes raise it although SRC still reads
// empty afterwards.
TEST(DigitizerInterface, SheetChangeFollowsSRCAndSheetWritesWithoutAWindow)
{
    TestInterface c;
    int changes = 0;
    c.OnSheetChange = [&](TObject* s) {
        EXPECT_EQ(s, &c);
        ++changes;
    };
    c.setSRC(QStringLiteral("C3"));
    c.setSheet(QStringLiteral("Sheet1"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(c.SRC(), QString());
}

// The base fixture is built first, so its window exists when the component is attached, and the
// component is destroyed before that window. The component gets a plain pointer and the fixture
// keeps ownership.
struct InterfaceFixture : OSFixture {
    TestInterface c;
    InterfaceFixture() { c.setFrmDigCtrl(w.get()); }
};

TEST_F(InterfaceFixture, PropertiesForwardToTheWindowAndDrawList)
{
    // Values are written through the component and read from the draw list or window, so a
    // component that merely remembered them itself would fail.
    c.setJob(QStringLiteral("Job 7"));
    c.setLocation(QStringLiteral("Here"));
    c.setMeasurement(QStringLiteral("m"));
    c.setAppProgram(QStringLiteral("Sheets"));
    c.setSheetDescription(QStringLiteral("Ground floor"));
    c.setVersion(6);
    c.setUnits(2);
    c.setRounding(3);
    c.setRoundUp(true);
    c.setHelpFile(QStringLiteral("/help/pq.chm"));
    EXPECT_EQ(dl.Job(), QStringLiteral("Job 7"));
    EXPECT_EQ(dl.Location(), QStringLiteral("Here"));
    EXPECT_EQ(dl.Measurement(), QStringLiteral("m"));
    EXPECT_EQ(dl.AppProgram(), QStringLiteral("Sheets"));
    EXPECT_EQ(dl.SheetDescription(), QStringLiteral("Ground floor"));
    EXPECT_EQ(dl.Version(), 6);
    EXPECT_EQ(dl.Units(), 2);
    EXPECT_EQ(c.Units(), 2);
    EXPECT_EQ(dl.Rounding(), 3);
    EXPECT_TRUE(w->RoundUp());
    EXPECT_EQ(w->HelpFile(), QStringLiteral("/help/pq.chm"));
    EXPECT_EQ(c.DrawingCount(), 1);
    EXPECT_TRUE(c.Digitize_Test());

    int changes = 0;
    // Attached after the writes above, so the count covers just the SRC write that follows.
    c.OnSheetChange = [&](TObject*) { ++changes; };
    c.setSRC(QStringLiteral("D4"));
    EXPECT_EQ(dl.SRC(), QStringLiteral("D4"));
    EXPECT_EQ(changes, 1);
}

TEST_F(InterfaceFixture, WindowSettingsAndEventsGoToTheWindow)
{
    // The button key is a prefix: the window's position saver gets it with "Control Form"
    // appended. setRegKey below replaces the saver's key as a whole.
    c.setButtonKey(QStringLiteral("software\\quorvane\\"));
    EXPECT_EQ(w->FormPosSaver1->RegKey(), QStringLiteral("software\\quorvane\\Control Form"));
    c.setRegKey(QStringLiteral("software\\x"));
    EXPECT_EQ(c.RegKey(), QStringLiteral("software\\x"));
    EXPECT_EQ(w->FormPosSaver1->RegKey(), QStringLiteral("software\\x"));
    c.setINIFile(iniPath());
    c.setINISection(QStringLiteral("Takeoff"));
    EXPECT_EQ(w->INIFile(), iniPath());
    EXPECT_EQ(w->INISection(), QStringLiteral("Takeoff"));
    // Checks the reverse direction: a value set on the window is what the component reads back.
    w->setHelpFile(QStringLiteral("/help/w.chm"));
    EXPECT_EQ(c.HelpFile(), QStringLiteral("/help/w.chm"));

    int about = 0;
    c.setOnHelpAbout([&](TObject*) { ++about; });
    // Asserted first because the next line calls the handler.
    ASSERT_TRUE(w->OnHelpAbout);
    w->OnHelpAbout(w.get());
    EXPECT_EQ(about, 1);
    EXPECT_TRUE(static_cast<bool>(c.OnHelpAbout()));

    c.setSelectionColor(0x00FF00);
    EXPECT_EQ(w->SelectionColor(), TColor(0x00FF00));
    c.setAllCells(false);
    EXPECT_FALSE(w->AllCells());
    EXPECT_EQ(c.DrawingIndex(), 0);
    // Compared with the draw list's own answers instead of fixed values, so the test checks the
    // forwarding and not the content.
    EXPECT_EQ(c.getCellCount(0), dl.DrawingListOS()->getCellCount(0));
    EXPECT_EQ(c.getDrawingNameExt(QStringLiteral("B2")), dl.ExtDrawingName(QStringLiteral("B2")));
}

TEST_F(InterfaceFixture, FactorsGiveTheAdjustedFactorsWithAndWithoutDualScale)
{
    struct Case {
        int units;
        bool dual;
        double factor, factorY;
        double adj, adjY;
    };
    // Units 1 and 3 divide the factor by 12 and units 2 by 100: 48 gives 4, 120 gives 10, 50 gives
    // 0.5. With a dual scale Y follows its own factor, 96 / 12 = 8; without one it repeats the X
    // result and the FactorY write is dropped.
    const Case cases[] = {
        {1, false, 48, 96, 4, 4},     {3, false, 120, 60, 10, 10},   {2, false, 50, 20, 0.5, 0.5},
        {1, true, 48, 96, 4, 8},      {2, true, 50, 20, 0.5, 0.2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.units << (k.dual ? " dual" : ""));
        // Units and dual scale come before the factors, because the expected adjusted values
        // depend on both.
        c.setUnits(k.units);
        c.setDualScale(k.dual);
        // A known starting value, so a dropped FactorY write shows as 1 instead of the previous
        // row's factor.
        dl.setFactorY(1);
        c.setFactor(k.factor);
        c.setFactorY(k.factorY);
        EXPECT_DOUBLE_EQ(c.Factor(), k.factor);
        EXPECT_DOUBLE_EQ(dl.FactorY(), k.dual ? k.factorY : 1.0);
        EXPECT_DOUBLE_EQ(w->AdjFactor(), k.adj);
        EXPECT_DOUBLE_EQ(w->AdjFactorY(), k.adjY);
    }
    // Sheet recomputes the adjusted factor from the draw list's factor.
    c.setUnits(1);
    c.setDualScale(false);
    // Written past the component, so the window's adjusted factor is stale until the sheet write
    // below; then 24 / 12 gives 2.
    dl.setFactor(24);
    c.setSheet(QString());
    EXPECT_DOUBLE_EQ(w->AdjFactor(), 2);
}

TEST_F(InterfaceFixture, ScaleTextsMatchStandardRowsExactly)
{
    struct Case {
        const char* name;
        int units;
        bool dual;
        const char* text;
        double factor; // expected Factor after the write (7 = unchanged)
    };
    // A text sets the factor only if it equals a standard row for the current units: "1:10" gives
    // 120 in units 3 but matches nothing in units 1. Texts that match nothing are still stored as
    // the scale.
    const Case cases[] = {
        {"one-eighth inch", 1, false, "1/8\"", 96},
        {"letter case", 2, false, "1:100", 100},
        {"near miss: blank", 2, false, "1: 100", 7},
        {"near miss: trailing blank", 3, false, "1:10 ", 7},
        {"engineering", 3, false, "1:10", 120},
        {"metric row in architectural units", 1, false, "1:10", 7},
        {"inch mark missing", 1, false, "1/8", 7},
        {"empty architectural", 1, false, "", 7},
        {"empty metric", 2, false, "", 7},
        {"empty engineering", 3, true, "", 7},
        {"dual scale on", 2, true, "1:50", 50},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.setUnits(k.units);
        c.setDualScale(k.dual);
        // 7 is not the factor of any row tested, so finding it afterwards means the write left the
        // factor alone.
        dl.setFactor(7);
        // Shows whether the X text is copied to Y: with a dual scale "old" survives, otherwise it
        // is overwritten, even by an empty text.
        dl.setYScale(QStringLiteral("old"));
        c.setScale(QString::fromUtf8(k.text));
        EXPECT_EQ(c.Scale(), QString::fromUtf8(k.text));
        EXPECT_EQ(c.ScaleY(), k.dual ? QStringLiteral("old") : QString::fromUtf8(k.text));
        EXPECT_DOUBLE_EQ(c.Factor(), k.factor);
    }
    // Letter case counts.
    c.setUnits(2);
    dl.setFactor(7);
    c.setScale(QStringLiteral("1:100"));
    EXPECT_DOUBLE_EQ(c.Factor(), 100);
    c.setUnits(1);
    dl.setFactor(7);
    // Ends in a typographic closing quote instead of the plain inch mark, so it does not match the
    // 1/8 row that gave 96 above.
    c.setScale(QStringLiteral("1/8\u201D"));
    EXPECT_DOUBLE_EQ(c.Factor(), 7);
}

TEST_F(InterfaceFixture, ScaleYSetsFactorYOnlyWithADualScale)
{
    c.setUnits(2);
    c.setDualScale(false);
    dl.setFactorY(3);
    // The text is stored with or without a dual scale; only the factor depends on it, so here
    // FactorY keeps its 3.
    c.setScaleY(QStringLiteral("1:50"));
    EXPECT_EQ(dl.YScale(), QStringLiteral("1:50"));
    EXPECT_DOUBLE_EQ(dl.FactorY(), 3);
    c.setDualScale(true);
    // Put back to 3 so that the 50 below can come only from the write that follows.
    dl.setFactorY(3);
    c.setScaleY(QStringLiteral("1:50"));
    EXPECT_DOUBLE_EQ(dl.FactorY(), 50);
    // An empty text clears the stored scale but matches no row, so the factor stays at 50.
    c.setScaleY(QString());
    EXPECT_EQ(dl.YScale(), QString());
    EXPECT_DOUBLE_EQ(dl.FactorY(), 50);
}

TEST_F(InterfaceFixture, NewDrawingSetsTheFactorToZero)
{
    c.setUnits(1);
    dl.setFactor(48);
    c.setSheetDescription(QStringLiteral("x"));
    // Starting a new drawing leaves no usable scale behind: the factor becomes 0, not 1, and the
    // scale text and description are emptied.
    c.NewDrawing();
    EXPECT_DOUBLE_EQ(c.Factor(), 0);
    EXPECT_EQ(c.Scale(), QString());
    EXPECT_EQ(c.SheetDescription(), QString());
}

TEST_F(InterfaceFixture, TakeoffCallsTitleTheWindowAndWriteTheValueOnlyOnOne)
{
    QString caption;
    struct Case {
        const char* name;
        // A pointer to member lets the four calls share one test body, as they have the same
        // signature.
        int (TQMRAdvCustomDigitizerInterface::*call)(double&);
        const char* suffix;
        double expected;
    };
    // The expected values include the fixture's scaling: a clicked length of 10 reads 20, and the
    // triangle's area of 10 * 5 / 2 = 25 reads 100, twice per axis.
    const Case cases[] = {
        {"count", &TQMRAdvCustomDigitizerInterface::Digitize_Count, "(Count)", 2},
        {"section", &TQMRAdvCustomDigitizerInterface::Digitize_SecLength, "(Section Length)", 20},
        {"continuous", &TQMRAdvCustomDigitizerInterface::Digitize_ContLength, "(Continuous Length)", 20},
        {"area", &TQMRAdvCustomDigitizerInterface::Digitize_Area, "(Area)", 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (int wanted : {1, 2, 3}) {
            SCOPED_TRACE(wanted);
            dl.DeleteAll();
            dl.setTabletAction(taNone);
            // Queued before the call because the call blocks in its modal run; the timer fires
            // inside that run, and the title has to be read there.
            QTimer::singleShot(0, w.get(), [&] {
                caption = w->windowTitle();
                w->click(0, 0);
                w->click(10, 0);
                // An area needs a third point before it can be closed with OK.
                if (std::string(k.name) == "area")
                    w->click(10, 5);
                // Result 1 is reached through the real OK action, so its checks apply; 2 and 3 are
                // set directly on the window.
                if (wanted == 1)
                    w->actClose->trigger();
                else
                    w->setModalResult(wanted);
            });
            // -1 is not a possible result of these cases, so it proves that a cancelled takeoff
            // leaves the caller's variable alone.
            double value = -1;
            // With an empty caption the title falls back to "Digitizer Control " and the suffix is
            // appended to that.
            c.setCaption(QString());
            const int r = (c.*k.call)(value);
            EXPECT_EQ(caption, QStringLiteral("Digitizer Control ") + QString::fromUtf8(k.suffix));
            // 3 becomes a cancel through the window's close rules.
            EXPECT_EQ(r, wanted == 1 ? 1 : 2);
            EXPECT_DOUBLE_EQ(value, wanted == 1 ? k.expected : -1);
        }
    }
    // A failed reload is "not possible".
    w->drawingLoaded = false;
    w->loadResult = false;
    double value = 5;
    c.setCaption(QStringLiteral("Plan "));
    EXPECT_EQ(c.Digitize_Count(value), 3);
    EXPECT_DOUBLE_EQ(value, 5);
}

TEST_F(InterfaceFixture, PrintUsesTheComponentsOwnCopyOfTheCells)
{
    QStringList printed;
    // The cells are read during the print run, through the draw list, to see what the window would
    // print from.
    QTimer::singleShot(0, w.get(), [&] {
        if (platform::StringList* cells = dl.PrintCells())
            for (int i = 0; i < cells->Count(); ++i)
                printed << cells->Strings(i);
        // Ends the modal run; without it Digitize_Print would not return.
        w->setModalResult(1);
    });
    {
        auto cells = std::make_unique<platform::StringList>();
        cells->Add(QStringLiteral("B2"));
        cells->Add(QStringLiteral("B3"));
        c.Digitize_Print(*cells);
        // Compared while the caller's list still exists, since an address could be reused once it
        // is freed. Different pointers mean the draw list was given a copy.
        EXPECT_NE(dl.PrintCells(), cells.get());
    }
    EXPECT_EQ(printed, (QStringList{"B2", "B3"}));
    ASSERT_NE(dl.PrintCells(), nullptr);
    EXPECT_EQ(dl.PrintCells()->Count(), 2); // still valid after the caller freed its list
}

} // namespace
