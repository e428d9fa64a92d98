// The interface form's cell texts and project texts against a fake takeoff
// component: a real draw list and drawing list for what the form reads
// (drawings, hidden drawings, file kinds, the ListCleared flag) and a log of
// every call that loads or empties the takeoff or the project.
#include "host_control/interface_form.h"

#include "host_control/cell_texts.h"

#include "common/qstring_printer.h"
#include "common/test_support.h"
#include "platform/core/numbers.h"
#include "platform/os/version_note.h"
#include "platform/settings/registry_store.h"
#include "platform_os/elf_builder.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

using testsupport::ScopedEnv;

// Collects the warnings of the form's loggers.
class WarningLog {
public:
    // Qt takes a plain function pointer as its message handler, so the lambda can't capture the
    // object and reaches it through the static current. This allows one live log at a time,
    // because the destructor sets current to null and doesn't go back to an outer log.
    WarningLog()
    {
        current = this;
        fPrevious = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
            // Messages of other types are dropped, not passed on to the previous handler. A kept
            // line reads "category: message".
            if (type == QtWarningMsg && current)
                current->lines.append(QString::fromUtf8(ctx.category) + ": " + msg);
        });
    }
    ~WarningLog()
    {
        // The previous handler goes back in before current is cleared, so later messages no longer
        // reach this lambda.
        qInstallMessageHandler(fPrevious);
        current = nullptr;
    }
    QStringList lines;

private:
    static inline WarningLog* current = nullptr;
    QtMessageHandler fPrevious;
};

class FakeTakeoff : public TTakeoffInterfaceValues {
public:
    // Owns the real draw list, which in turn supplies the drawing list. The form and the tests
    // therefore look at the same drawings.
    std::unique_ptr<TQMRAdvDrawListOS> draw = std::make_unique<TQMRAdvDrawListOS>();
    // One entry per logged call, in call order. The tests compare the whole list, so an extra or
    // missing call fails them as well as a wrong one.
    QStringList log;
    // Data lines taken by Load and Append; a line "3,fault" raises.
    QStringList loaded;

    TQMRDrawingListOS& list() const { return *draw->DrawingListOS(); }
    // The requested index is logged even when it is out of range, but the real list is moved just
    // for an index it holds. With three drawings, 3 or -1 appears in the log and the list keeps
    // its selection.
    void setDrawingIndex(const int& v) override
    {
        TTakeoffInterfaceValues::setDrawingIndex(v);
        log.append(QStringLiteral("DrawingIndex %1").arg(v));
        if (v >= 0 && v < list().Count())
            list().setDrawingIndex(v);
    }
    TQMRAdvDrawListOS* DrawList() const override { return draw.get(); }
    TQMRDrawingListOS* DrawingList() const override { return draw->DrawingListOS(); }

    int DrawingCount() const override { return list().Count(); }
    // Drops the loaded data lines but leaves the real drawing list alone. In this fake,
    // InitDrawingData is what empties the drawings.
    void Clear() override
    {
        log.append("Clear");
        loaded.clear();
    }
    // Passes an empty cell name, so a fault raised here carries two spaces after "in cell".
    void Load(const QString& buffer) override
    {
        log.append("Load " + buffer);
        take(buffer, QString());
    }
    // The cell comes before the buffer in the log entry. An empty buffer therefore leaves a
    // trailing space, as in "Append B2 ".
    void Append(const QString& buffer, const QString& cell) override
    {
        log.append("Append " + cell + " " + buffer);
        take(buffer, cell);
    }
    void ClearCells() override { log.append("ClearCells"); }
    // Empties the real list too, so tests can see from its count whether a project text was read
    // after the drawings were added.
    void InitDrawingData() override
    {
        log.append("InitDrawingData");
        list().Empty();
    }
    void LoadPathInfo(const QString& p) override
    {
        log.append("LoadPathInfo " + p);
        list().LoadPathInfo(p);
    }
    // The version is just recorded in the log; the data goes to the V3 reader whatever its value.
    void LoadDrawingInfo(const QString& d, int version) override
    {
        log.append(QStringLiteral("LoadDrawingInfo v%1 ").arg(version) + d);
        list().LoadDrawingInfo_V3(d);
    }

private:
    // Lines are stored one by one, so those ahead of a fault stay in loaded and those after it are
    // not reached. This lets a test tell a partial load from a rolled-back one.
    void take(const QString& buffer, const QString& cell)
    {
        for (const QString& line : platform::StringList(buffer).toQStringList()) {
            if (line == "3,fault")
                throw Exception("Invalid drawing format in cell " + cell + " - \"3,fault\".");
            loaded.append(line);
        }
    }
};

class TextsForm : public TPlanquill_IF_Adv {
public:
    using TPlanquill_IF_Adv::TPlanquill_IF_Adv;
};

const QString CRLF = QStringLiteral("\r\n");

// Builds a form on a temporary folder, an in-memory settings store and the fake takeoff. The
// surroundings must be in place before the form is constructed, and they are taken down after it
// is gone.
class FormTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Each variable points to its own path below the temporary folder, named after the
        // variable. They are set before the form exists, so that paths looked up during its
        // construction already lead there.
        for (const char* name : {"PLANQUILL_LOCALAPPDATA", "PLANQUILL_DOCUMENTS", "PLANQUILL_COMMONDOCUMENTS",
                                 "PLANQUILL_COMMONAPPDATA"})
            env.emplace_back(std::make_unique<ScopedEnv>(name, root.path() + "/" + name));
        platform::RegistryStore::SetDefault(platform::RegistryStore::InMemory());
        // The caller receives ownership, while the fixture keeps a plain pointer to the same
        // object. That pointer must not be used once the form has been destroyed.
        previousFactory = SetTakeoffInterfaceFactory([this](QWidget*) {
            auto t = std::make_unique<FakeTakeoff>();
            takeoff = t.get();
            return t;
        });
        form = std::make_unique<TextsForm>();
        // Constructing the form may already call the takeoff. Dropping those entries lets each
        // test compare the log from an empty start.
        takeoff->log.clear();
    }
    void TearDown() override
    {
        // The form goes first, while the factory and settings store it was built with are still
        // installed. The factory must then be replaced, because its lambda holds a pointer to this
        // fixture.
        form.reset();
        SetTakeoffInterfaceFactory(previousFactory);
        platform::RegistryStore::SetDefault(nullptr);
    }

    TQMRDrawingListOS& list() { return takeoff->list(); }
    int addDrawing(const QString& file)
    {
        // Adding a drawing also selects it, so the index returned is that of the new drawing and
        // later setters on the list act on it.
        list().AddDrawing("/plans/" + file, 0, 4, 1);
        return list().DrawingIndex();
    }
    // The control's file with its version note, read as at start-up.
    void controlVersion(const QString& version)
    {
        // Builds a small ELF file whose note holds the given version in both of its fields. The
        // file name must be set before Execute, which reads the file. Call this before writing or
        // reading a header that should carry the version.
        const QString file = root.path() + "/libPlanquillXL.so";
        elftest::ElfSpec spec;
        spec.notes = elftest::note("Planquill", 1, platform::EncodeVersionNoteDesc({version, version}));
        testsupport::writeFileBytes(file, elftest::build(spec));
        form->GetVersionInfo1->setFileName(file);
        form->GetVersionInfo1->Execute();
    }
    // The drawing-data text of a stored cell.
    static QString storedText(const TQMRCellInfoOS& cell, const QString& tag = "OS")
    {
        // Writes three records after the marker: the sheet line, the cell line and one line of
        // points. With units 1 and the default tag, the first is "1,Sheet1=1,x,1,4,OS". The tag is
        // its last field, so a test can swap or cut it without touching the rest.
        return "Header//Drawing Data//\r\n1,Sheet1=" + QString::number(cell.Units()) + ",x,1,4," + tag + CRLF + "2,"
               + cell.MakeCellInfoString(CellInfoCurrentVersion) + CRLF + "3,1,10,20" + CRLF;
    }

    // Declared first and so destroyed last: the environment variables get their old values back
    // before the folder they point to is removed.
    QTemporaryDir root;
    std::vector<std::unique_ptr<ScopedEnv>> env;
    // Records the message requests of the form, so tests can check their text and count without a
    // dialog.
    TScriptedMessages messages;
    TTakeoffInterfaceFactory previousFactory;
    FakeTakeoff* takeoff = nullptr;
    std::unique_ptr<TextsForm> form;
};

// The starting values are markers that the tested calls don't produce, which makes an untouched
// output distinguishable from one that was written. NewCell starts false because the new-cell path
// sets it to true.
struct Outputs {
    int DrawingNo = 77;
    QString CellScale = "in-scale";
    QString FactorString = "in-factor";
    QString CellType = "in-type";
    bool NewCell = false;
    bool operator==(const Outputs&) const = default;
};

// Lets a failed comparison print its values; an untouched set shows as 77 [in-scale] [in-factor]
// [in-type] 0.
std::ostream& operator<<(std::ostream& os, const Outputs& o)
{
    return os << o.DrawingNo << " [" << o.CellScale.toStdString() << "] [" << o.FactorString.toStdString() << "] ["
              << o.CellType.toStdString() << "] " << o.NewCell;
}

} // namespace

// ---------------------------------------------------------------------------
// IsPlanquillCell
// ---------------------------------------------------------------------------

TEST_F(FormTextsTest, IsPlanquillCellLeavesEveryOutputOfTextsThatAreNotOurs)
{
    // Each text below breaks one condition for a stored cell: no records, no cell line, cell line
    // ahead of the sheet line, a foreign tag despite plenty of commas, too few commas without a
    // tag, and a marker with nothing after it.
    const QString marker = "//Drawing Data//\r\n";
    QString rec24 = "2,B7=";
    // Puts 24 commas after the equals sign, which is too few for the untagged text built from this
    // record to be accepted.
    for (int k = 0; k < 24; ++k)
        rec24 += "0,";
    const QString texts[] = {
        marker,
        marker + "1,Sheet1=1,x,1,4,OS\r\n\r\n",
        marker + "2,B7=1\r\n1,Sheet1=1,x,1,4,OS\r\n",
        marker + "1,Sheet1=1,x,1,4,XL\r\n2,B7=" + QString(30, ',') + "\r\n",
        marker + "1,Sheet1=1,x,1,4\r\n" + rec24 + "0\r\n",
        "x//Drawing Data//",
    };
    for (const QString& text : texts) {
        // A fresh set for each text, so a value written for one can't hide or cause a failure in
        // the next.
        Outputs o;
        EXPECT_FALSE(form->IsPlanquillCell(text, o.DrawingNo, o.CellScale, o.FactorString, o.CellType, o.NewCell));
        EXPECT_EQ(o, Outputs{}) << text.toStdString();
        EXPECT_FALSE(form->IsPlanquillCellInt(text));
    }
}

TEST_F(FormTextsTest, NewCellTakesTheCurrentDrawing)
{
    // No drawing at all.
    Outputs o;
    // Empty text counts as a new cell and gives true even when the project has no drawing; the
    // drawing number is then -1.
    EXPECT_TRUE(form->IsPlanquillCell("", o.DrawingNo, o.CellScale, o.FactorString, o.CellType, o.NewCell));
    EXPECT_EQ(o.DrawingNo, -1);
    EXPECT_EQ(o.CellType, "None");
    EXPECT_TRUE(o.NewCell);

    addDrawing("site.tif");
    addDrawing("level1.tif");
    // These setters act on the drawing added last, at index 1, so its scale and factor are what
    // the new cell must report.
    list().setScale("1:50");
    list().setFactor(50);
    list().setUnits(2);
    list().UpdateDrawingString();
    o = Outputs{};
    EXPECT_TRUE(form->IsPlanquillCell("A plain note", o.DrawingNo, o.CellScale, o.FactorString, o.CellType,
                                      o.NewCell));
    EXPECT_EQ(o.DrawingNo, 1);
    EXPECT_EQ(o.CellScale, "1:50");
    // The expected text is built with the display format settings, so the check follows the
    // decimal separator in use. It is 50 with four decimals.
    EXPECT_EQ(o.FactorString, platform::FloatToStrF(50, platform::ffFixed, 10, 4, platform::FormatSettings::Display()));
    EXPECT_EQ(o.CellType, "None");
    EXPECT_TRUE(o.NewCell);
}

TEST_F(FormTextsTest, StoredCellListsItsVisibleDrawingTypeScaleAndFactor)
{
    // The five drawings get list indexes 0 to 4, with index 1 hidden. The reported number counts
    // the visible ones, so indexes 0, 2, 3 and 4 become 0, 1, 2 and 3.
    addDrawing("a.tif");
    addDrawing("hidden.tif");
    list().setHide(true);
    list().UpdateDrawingString();
    addDrawing("c.tif");
    addDrawing("plan.dwg");
    // Because a raster is selected, the rows for the CAD drawing pass only if the file kind comes
    // from the cell's own drawing and not from the selection.
    addDrawing("e.tif"); // the selected drawing is a raster
    ASSERT_TRUE(list().getHidden(1));
    const platform::FormatSettings fs = platform::FormatSettings::Display();

    // A raster cell shows its factor as stored. For the CAD drawing it is divided first, by 1200
    // for units 1 and by 3936.9995999999996 for units 2. So 96 and 48 in units 1 become 0.08 and
    // 0.04, joined by a hyphen when the cell has dual scale.
    struct Case {
        const char* name;
        // Index in the full drawing list, hidden drawings included.
        int drawing;
        TTabletAction action;
        int units;
        bool dual;
        // Expected number among the visible drawings.
        int drawingNo;
        const char* type;
        QString scale;
        QString factor;
    } cases[] = {
        {"count on drawing 2", 2, taCount, 1, false, 1, "Count", "1/8\"", platform::FloatToStrF(96, platform::ffFixed, 10, 4, fs)},
        {"area on drawing 0", 0, taArea, 1, false, 0, "Area", "1/8\"", platform::FloatToStrF(96, platform::ffFixed, 10, 4, fs)},
        {"dual scale", 2, taContLine, 1, true, 1, "Cont. Ln.", "1/8\"-1/4\"",
         platform::FloatToStrF(96, platform::ffFixed, 10, 4, fs) + "-" + platform::FloatToStrF(48, platform::ffFixed, 10, 4, fs)},
        {"CAD metric", 3, taSecLine, 2, false, 2, "Sec. Ln.", "1/8\"",
         platform::FloatToStrF(96 / 3936.9995999999996, platform::ffFixed, 10, 4, fs)},
        {"CAD english dual", 3, taSecLine, 1, true, 2, "Sec. Ln.", "1/8\"-1/4\"",
         platform::FloatToStrF(96 / 1200.0, platform::ffFixed, 10, 4, fs) + "-"
             + platform::FloatToStrF(48 / 1200.0, platform::ffFixed, 10, 4, fs)},
        {"display action", 4, taDisplay, 1, false, 3, "None", "1/8\"", platform::FloatToStrF(96, platform::ffFixed, 10, 4, fs)},
    };
    for (const Case& c : cases) {
        TQMRCellInfoOS cell(c.units);
        cell.setCellRef("D9");
        cell.setDrawingIndex(c.drawing);
        cell.setTabletAction(c.action);
        cell.setUnits(c.units);
        cell.setScale("1/8\"");
        cell.setFactor(96);
        cell.setDualScale(c.dual);
        // The second scale and factor are set in every case, so the single-scale rows also prove
        // that they stay out of the text unless dual scale is on.
        cell.setScaleY("1/4\"");
        cell.setFactorY(48);
        Outputs o;
        EXPECT_TRUE(form->IsPlanquillCell(storedText(cell), o.DrawingNo, o.CellScale, o.FactorString, o.CellType,
                                          o.NewCell))
            << c.name;
        EXPECT_EQ(o, (Outputs{c.drawingNo, c.scale, c.factor, c.type, false})) << c.name;
    }
    // A stored cell of an older version: untagged, 25 commas or more.
    TQMRCellInfoOS cell(1);
    cell.setDrawingIndex(0);
    cell.setTabletAction(taCount);
    // Cutting the tag leaves the sheet line ending after its fourth field. The text is then
    // recognised by the number of commas in its cell line.
    QString old = storedText(cell).replace(",4,OS\r\n", ",4\r\n");
    Outputs o;
    EXPECT_TRUE(form->IsPlanquillCell(old, o.DrawingNo, o.CellScale, o.FactorString, o.CellType, o.NewCell));
    EXPECT_EQ(o.CellType, "Count");
}

// ---------------------------------------------------------------------------
// Load, Append, Clear, ClearCells
// ---------------------------------------------------------------------------

TEST_F(FormTextsTest, LoadHandsOverTheDataLinesAfterAClear)
{
    // Bare line feeds go in and CRLF comes out; the header, the marker, the empty line and the
    // line holding one space are all left out.
    form->Load("Note//Drawing Data//\n\n1,S=1,x,1,4,OS\n \n2,B7=1\n");
    // Text without the marker still clears the takeoff, then loads an empty buffer.
    form->Load("no drawing data");
    EXPECT_EQ(takeoff->log, QStringList({"Clear", "Load 1,S=1,x,1,4,OS\r\n2,B7=1\r\n", "Clear", "Load "}));
    EXPECT_TRUE(messages.log().empty());
}

TEST_F(FormTextsTest, AppendTakesOursAndNewCellsUnderTheirCellReference)
{
    addDrawing("a.tif");
    TQMRCellInfoOS cell(1);
    cell.setDrawingIndex(0);
    cell.setTabletAction(taArea);
    const QString stored = storedText(cell);
    // The sheet name and the dollar signs are stripped, so 'Take off'!$C$12 reaches the takeoff as
    // C12.
    form->Append("'Take off'!$C$12", stored);
    form->Append("Sheet1!B2", "");
    // A cell with a foreign tag is neither ours nor new, so it must leave no entry in the log.
    form->Append("Sheet1!B3", "//Drawing Data//\r\n1,S=1,x,1,4,XL\r\n2,B3=1\r\n");
    EXPECT_EQ(takeoff->log, QStringList({"Append C12 " + host_control::StripDrawingHeader(stored), "Append B2 "}));
}

TEST_F(FormTextsTest, FaultsInLoadAndAppendAreShownLoggedAndKeepWhatLoaded)
{
    WarningLog warnings;
    // The faulty line stands third of four, so the check can show both that the first two lines
    // stay and that the last is not taken.
    form->Load("//Drawing Data//\r\n1,S=1,x,1,4,OS\r\n2,B7=1\r\n3,fault\r\n3,1,2,3\r\n");
    EXPECT_EQ(takeoff->loaded, QStringList({"1,S=1,x,1,4,OS", "2,B7=1"}));
    // Append doesn't clear first: its two good lines follow the two left by Load, which makes
    // four.
    form->Append("C4", "//Drawing Data//\r\n1,S=1,x,1,4,OS\r\n2,C4=1\r\n3,fault\r\n");
    EXPECT_EQ(takeoff->loaded, QStringList({"1,S=1,x,1,4,OS", "2,B7=1", "1,S=1,x,1,4,OS", "2,C4=1"}));

    // An assertion, not an expectation, because the entries are accessed by index below.
    ASSERT_EQ(messages.log().size(), 2u);
    for (const TQMRMessageRequest& r : messages.log()) {
        EXPECT_EQ(r.Caption, "");
        EXPECT_EQ(r.DialogType, mtError);
        EXPECT_EQ(r.Buttons, TMsgDlgButtons{mbOK});
        EXPECT_EQ(r.HelpContext, 0);
    }
    // The two spaces come from the empty cell name that Load works with.
    EXPECT_EQ(messages.log()[0].Message, "Invalid drawing format in cell  - \"3,fault\".");
    EXPECT_EQ(messages.log()[1].Message, "Invalid drawing format in cell C4 - \"3,fault\".");
    ASSERT_EQ(warnings.lines.size(), 2);
    EXPECT_TRUE(warnings.lines[0].contains("Load")) << warnings.lines[0].toStdString();
    EXPECT_TRUE(warnings.lines[1].contains("Append")) << warnings.lines[1].toStdString();
}

TEST_F(FormTextsTest, ClearCellsAndCellsLoadedAroundABulkLoad)
{
    // Starts from a real reference, so the change to "**" is visible.
    form->CurrentCellInfo()->setCellRef("B7");
    form->ClearCells();
    EXPECT_EQ(takeoff->SRC(), "**");
    EXPECT_EQ(form->CurrentCellInfo()->CellRef(), "**");
    EXPECT_TRUE(takeoff->draw->ListCleared());
    EXPECT_EQ(takeoff->log, QStringList({"ClearCells"}));
    // The ListCleared flag must outlast the appends of a bulk load. It falls when CellsLoaded
    // marks the end of that load.
    form->Append("B2", "");
    form->Append("B3", "");
    EXPECT_TRUE(takeoff->draw->ListCleared());
    form->CellsLoaded();
    EXPECT_FALSE(takeoff->draw->ListCleared());
}

TEST_F(FormTextsTest, ClearEmptiesTheProjectButKeepsTheSettingsUnlessRestoring)
{
    // Moves each value checked below away from its cleared state. Version 2 is what makes an
    // update required.
    form->setDefaultHeader("//Drawing Data//\r\nJob=J\r\nLocation=L\r\nMeasurement=M\r\nVersion=2\r\nLastDrawing=3\r\n"
                           "Created With Version=9.0.1.20\r\nShowPrintTitleDialog=0\r\n");
    EXPECT_TRUE(form->UpdateRequired());
    takeoff->log.clear();
    // Changed in memory and not stored: Clear(false) must keep it, while Clear(true) replaces it
    // with the stored title.
    form->IF_Takeoff()->setReportTitle1("changed in memory");
    form->Clear(false);
    EXPECT_EQ(takeoff->log, QStringList({"Clear"}));
    EXPECT_EQ(takeoff->Job(), "");
    EXPECT_EQ(takeoff->Location(), "");
    EXPECT_EQ(takeoff->Measurement(), "");
    EXPECT_FALSE(form->UpdateRequired());
    EXPECT_EQ(form->LastDrawing(), -1);
    EXPECT_TRUE(form->ShowPrintTitleDialog());
    EXPECT_EQ(form->CreationVersionText(), "");
    EXPECT_EQ(takeoff->ReportTitle1(), "changed in memory");
    form->Clear(true); // reads "Main" again
    EXPECT_EQ(takeoff->ReportTitle1(), "Project:");
}

// ---------------------------------------------------------------------------
// Project header and default data
// ---------------------------------------------------------------------------

TEST_F(FormTextsTest, NewProjectHeaderCarriesTheControlVersionAndTheSettingsDefaults)
{
    // The version has to be readable before the empty header is set, since a new project takes its
    // creation version from the control's file.
    controlVersion("9.2.0.7");
    TTakeoffInterface& t = *form->IF_Takeoff();
    t.setDefaultUnits(2);
    t.setDefaultLengthRounding(4);
    t.setDefaultRoundUp(true);
    t.setUseDualScaleDefault(true);
    t.setDualScaleDefault(false);
    t.setDefaultCADColor(true);
    t.setDefaultCADBonW(false);
    t.setDefaultCADThickLines(true);
    // With the three titles empty, the expected header has no PrintCaption lines. The round-trip
    // test has one empty title between two filled ones and expects all three lines.
    t.setReportTitle1("");
    t.setReportTitle2("");
    t.setReportTitle3("");
    // An empty header stands for a new project: the drawing data is reset, the version becomes 3
    // and the defaults are copied from the settings above.
    form->setDefaultHeader("");
    EXPECT_EQ(takeoff->log, QStringList({"InitDrawingData"}));
    EXPECT_EQ(takeoff->Version(), 3);
    EXPECT_EQ(takeoff->CreationVersion(), TQMRGetVersionInfo::StringToVersion("9.2.0.7"));
    EXPECT_FALSE(form->UpdateRequired());
    // The drawings are added after the header because setting a header empties the list. They give
    // DrawingCount=2.
    addDrawing("a.tif");
    addDrawing("b.tif");
    // The LastDrawing line is written from the current cell's drawing index, here 1.
    form->CurrentCellInfo()->setDrawingIndex(1);
    EXPECT_EQ(form->DefaultHeader(),
              "//Drawing Data//\r\nSource=OS\r\nJob=\r\nLocation=\r\nMeasurement=\r\nVersion=3\r\n"
              "Created With Version=9.2.0.7\r\nUpdated With Version=9.2.0.7\r\nLastDrawing=1\r\n"
              "Last Manager Tab=0\r\nDualScale=0\r\nProjectUnits=2\r\nDrawingCount=2\r\nDefaultCADColor=1\r\n"
              "CADWhiteBackground=0\r\nDefaultCADThickLines=1\r\nDefaultLengthRounding=4\r\nDefaultRound Up=1\r\n"
              "DefaultUseDualScale=1\r\nDefaultDualScale=0\r\nShowPrintTitleDialog=1\r\n");
}

TEST_F(FormTextsTest, HeaderRoundTripThroughTheForm)
{
    // Newer than both versions in the header below, so the test can tell that "Updated With" moves
    // to this version while "Created With" keeps its own.
    controlVersion("9.3.0.1");
    form->setDefaultHeader(
        "//Drawing Data//\r\nSource=OS\r\nJob=Harbour Hall\r\nLocation=Pier 4\r\nMeasurement=MO\r\nVersion=3\r\n"
        "Created With Version=9.0.2.5\r\nUpdated With Version=9.1.0.0\r\nLastDrawing=2\r\nLast Manager Tab=3\r\n"
        "DualScale=1\r\nProjectUnits=3\r\nDrawingCount=0\r\nDefaultCADColor=1\r\nCADWhiteBackground=0\r\n"
        "DefaultCADThickLines=1\r\nDefaultLengthRounding=2\r\nDefaultRound Up=1\r\nDefaultUseDualScale=1\r\n"
        "DefaultDualScale=1\r\nPrintCaption1=Client\r\nPrintCaption2=\r\nPrintCaption3=Bid 7\r\n"
        "ShowPrintTitleDialog=0\r\n");
    EXPECT_EQ(takeoff->Job(), "Harbour Hall");
    EXPECT_EQ(form->LastDrawing(), 2);
    EXPECT_TRUE(form->ProjectDualScale());
    EXPECT_EQ(form->DwgMgrVisibleTab(), 3);
    EXPECT_EQ(takeoff->CreationVersion(), TQMRGetVersionInfo::StringToVersion("9.0.2.5"));
    const host_control::TProjectDefaults d = form->ProjectDefaults();
    EXPECT_TRUE(d.CADBonW); // never read
    form->CurrentCellInfo()->setDrawingIndex(2);
    // Two values differ from the text read in: the "Updated With" version is now the control's,
    // and CADWhiteBackground is 1.
    EXPECT_EQ(form->DefaultHeader(),
              "//Drawing Data//\r\nSource=OS\r\nJob=Harbour Hall\r\nLocation=Pier 4\r\nMeasurement=MO\r\nVersion=3\r\n"
              "Created With Version=9.0.2.5\r\nUpdated With Version=9.3.0.1\r\nLastDrawing=2\r\nLast Manager Tab=3\r\n"
              "DualScale=1\r\nProjectUnits=3\r\nDrawingCount=0\r\nDefaultCADColor=1\r\nCADWhiteBackground=1\r\n"
              "DefaultCADThickLines=1\r\nDefaultLengthRounding=2\r\nDefaultRound Up=1\r\nDefaultUseDualScale=1\r\n"
              "DefaultDualScale=1\r\nPrintCaption1=Client\r\nPrintCaption2=\r\nPrintCaption3=Bid 7\r\n"
              "ShowPrintTitleDialog=0\r\n");
}

TEST_F(FormTextsTest, OldHeadersAndTheirCreationVersion)
{
    controlVersion("9.3.0.1");
    form->IF_Takeoff()->setReportTitle1("Project:");
    // Without a "Created With" line the creation version is 0 as a number and a fixed phrase as
    // text. The missing print captions are filled from the report titles in the settings.
    form->setDefaultHeader("//Drawing Data//\r\nJob=Old\r\nVersion=2\r\n");
    EXPECT_TRUE(form->UpdateRequired());
    EXPECT_EQ(form->CreationVersionText(), "Earlier than 9.0.1.14");
    EXPECT_EQ(takeoff->CreationVersion(), 0u);
    EXPECT_EQ(form->ProjectDefaults().Caption1, "Project:");
    EXPECT_TRUE(form->DefaultHeader().contains("\r\nCreated With Version=Earlier than 9.0.1.14\r\n"));
    // A header read back keeps its earlier creation version.
    form->setDefaultHeader(form->DefaultHeader());
    // The phrase survives being written and read again although it isn't a version number, while
    // the rewritten header no longer asks for an update.
    EXPECT_EQ(form->CreationVersionText(), "Earlier than 9.0.1.14");
    EXPECT_FALSE(form->UpdateRequired());
}

namespace {

// A project of two folders and three drawings (the second hidden) as its
// drawing list writes them.
struct ProjectLines {
    QStringList folders;
    QStringList drawings;
};

ProjectLines projectLines()
{
    // A separate real list writes the lines, so they match the format its reader expects and the
    // fake's log stays untouched.
    TQMRDrawingListOS l;
    l.AddDrawing("/plans/site/a.tif", 0, 4, 1);
    l.AddDrawing("/plans/levels/b.pdf", 1, 4, 1);
    // Hides the drawing just added. The change is written into its text before the next AddDrawing
    // moves the selection.
    l.setHide(true);
    l.UpdateDrawingString();
    l.AddDrawing("/plans/site/c.dwg", 0, 4, 1);
    ProjectLines p;
    // The first and third drawings share a folder, so three drawings yield two folder lines.
    p.folders = l.PathList().toQStringList();
    for (int i = 0; i < l.Count(); ++i)
        p.drawings.append(l.getDrawingInfo(i).trimmed());
    return p;
}

// The declared counts and the numbers of lines really written are separate arguments. Counts 2 and
// 3 with 2 and 2 lines, for example, give a text that promises one drawing more than it holds.
QString defaultData(const ProjectLines& p, int lastDrawing, int pathCount, int drawingCount, int folderLines,
                    int drawingLines, int version = 3)
{
    QStringList lines = {"Kept before the marker", "//Drawing Data//", "Source=OS", "Job=Harbour Hall",
                         "Location=Pier 4", "Measurement=MO", QString("Version=%1").arg(version),
                         QString("LastDrawing=%1").arg(lastDrawing), "Created With Version=9.1.0.2",
                         QString("PathCount=%1").arg(pathCount), QString("DrawingCount=%1").arg(drawingCount),
                         "//Drawing Data Part 2//"};
    // Folder lines come before drawing lines, in the order the load is expected to read them.
    lines << p.folders.mid(0, folderLines) << p.drawings.mid(0, drawingLines);
    return lines.join(CRLF) + CRLF;
}

} // namespace

TEST_F(FormTextsTest, DefaultDataLoadsFoldersAndDrawingsInOrderAfterTheHeader)
{
    const ProjectLines p = projectLines();
    ASSERT_EQ(p.folders.size(), 2);
    ASSERT_EQ(p.drawings.size(), 3);
    // At workbook open: the header first, then the default data.
    form->setDefaultHeader("//Drawing Data//\r\nJob=Harbour Hall\r\nVersion=3\r\nCreated With Version=9.1.0.2\r\n");
    form->setDefaultData(defaultData(p, 2, 2, 3, 2, 3));
    // Setting the header and setting the default data each reset the drawing data, hence two
    // entries before the first folder.
    QStringList expected = {"InitDrawingData", "InitDrawingData"};
    for (const QString& f : p.folders)
        expected << "LoadPathInfo " + f;
    for (const QString& d : p.drawings)
        expected << "LoadDrawingInfo v3 " + d;
    // The drawing is selected after the last one has been loaded, as the index means nothing while
    // the list is still incomplete.
    expected << "DrawingIndex 2";
    EXPECT_EQ(takeoff->log, expected);
    EXPECT_EQ(list().Count(), 3);
    EXPECT_TRUE(list().getHidden(1));
    EXPECT_EQ(list().DrawingIndex(), 2);
    EXPECT_EQ(takeoff->Job(), "Harbour Hall");
    EXPECT_EQ(takeoff->Version(), 3);
    EXPECT_EQ(takeoff->CreationVersion(), TQMRGetVersionInfo::StringToVersion("9.1.0.2"));
    EXPECT_EQ(form->LastDrawing(), 2);
    // What comes back is just the text ahead of the marker; the project lines are not part of it.
    EXPECT_EQ(form->DefaultData(), "Kept before the marker\r\n");

    // A header written afterwards would empty the drawing list again: the
    // host writes it first.
    form->setDefaultHeader(form->DefaultHeader());
    EXPECT_EQ(list().Count(), 0);

    form->setDefaultData(defaultData(p, 2, 2, 3, 2, 3));
    takeoff->log.clear();
    // Selects the last drawing again without loading or emptying anything.
    form->ApplyDefaults();
    EXPECT_EQ(takeoff->log, QStringList({"DrawingIndex 2"}));
}

TEST_F(FormTextsTest, DefaultDataSelectionVersionOneAndTextsWithoutMarker)
{
    const ProjectLines p = projectLines();
    // Pairs of LastDrawing and the index expected to be selected. With three drawings, 0 to 2 are
    // taken as they are; 3 and -2 lie outside the list and fall back to 0.
    for (const auto& [last, selected] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-2, 0}}) {
        takeoff->log.clear();
        form->setDefaultData(defaultData(p, last, 2, 3, 2, 3));
        EXPECT_EQ(takeoff->log.last(), QString("DrawingIndex %1").arg(selected)) << last;
    }

    takeoff->log.clear();
    // For version 1 the folder and drawing lines are present but not loaded: the log ends after
    // the reset, and the project is marked as needing an update.
    QString old = defaultData(p, 1, 2, 3, 2, 3, 1);
    old.replace("Created With Version=9.1.0.2", "Created With Version=Earlier than 9.0.1.14");
    form->setDefaultData(old);
    EXPECT_EQ(takeoff->log, QStringList({"InitDrawingData"}));
    EXPECT_TRUE(form->UpdateRequired());
    EXPECT_EQ(takeoff->CreationVersion(), 0u);
    EXPECT_EQ(form->CreationVersionText(), "Earlier than 9.0.1.14");

    takeoff->log.clear();
    // Text without the marker is kept whole and changes nothing in the takeoff, so the job from
    // the earlier load is still there.
    form->setDefaultData("Just a note\r\nJob=x\r\n");
    EXPECT_TRUE(takeoff->log.isEmpty());
    EXPECT_EQ(form->DefaultData(), "Just a note\r\nJob=x\r\n");
    EXPECT_EQ(takeoff->Job(), "Harbour Hall");
}

TEST_F(FormTextsTest, DefaultDataThatDeclaresMoreThanItHoldsLoadsTheCompleteLinesThenFails)
{
    const ProjectLines p = projectLines();
    try {
        // Declares three drawings but holds two lines. Both are loaded and one is selected before
        // the exception, so a caller that catches it is left with a usable partial project.
        form->setDefaultData(defaultData(p, 2, 2, 3, 2, 2));
        FAIL() << "no exception";
    } catch (const eProjectDataException& e) {
        EXPECT_EQ(e.Message(),
                  "The project data declares 2 folders and 3 drawings but holds 2 folder lines and 2 drawing lines.");
    }
    EXPECT_EQ(list().Count(), 2);
    EXPECT_EQ(list().PathCount(), 2);
    // LastDrawing 2 is not among the drawings loaded.
    EXPECT_EQ(takeoff->log.last(), "DrawingIndex 0");

    // Without the Part 2 line nothing is loaded.
    QString text = defaultData(p, 0, 2, 3, 2, 3);
    text.replace("//Drawing Data Part 2//\r\n", "");
    EXPECT_THROW(form->setDefaultData(text), eProjectDataException);
    EXPECT_EQ(list().Count(), 0);
    EXPECT_EQ(list().PathCount(), 0);
}

TEST_F(FormTextsTest, NewProjectTakesTheSettingsAgain)
{
    TTakeoffInterface& t = *form->IF_Takeoff();
    form->setDefaultHeader("//Drawing Data//\r\nJob=J\r\nVersion=3\r\nProjectUnits=3\r\nLast Manager Tab=2\r\n");
    EXPECT_EQ(form->ProjectDefaults().Units, 3);
    addDrawing("a.tif");
    // Three different sources are in play: the header says 3, memory says 2 and the stored
    // settings say 1. Ending at 1 in both places proves that the settings were read again.
    t.setDefaultUnits(2); // in memory only: "Main" says 1
    takeoff->log.clear();
    form->NewProject();
    EXPECT_EQ(takeoff->log, QStringList({"Clear"}));
    EXPECT_EQ(t.Job(), "");
    // The restored settings fill the project defaults again.
    EXPECT_EQ(t.DefaultUnits(), 1);
    EXPECT_EQ(form->ProjectDefaults().Units, 1);
}

// ---------------------------------------------------------------------------
// Bad input
// ---------------------------------------------------------------------------

TEST_F(FormTextsTest, RandomAndTruncatedTextsNeverCrashTheReaders)
{
    addDrawing("a.tif");
    addDrawing("b.dwg");
    TQMRCellInfoOS cell(1);
    cell.setDrawingIndex(1);
    cell.setTabletAction(taArea);
    cell.setDualScale(true);
    const ProjectLines p = projectLines();
    // One valid text for each kind of reader: a cell, the default data and a header. Each is also
    // fed to the other readers.
    const QString seeds[] = {storedText(cell), defaultData(p, 1, 2, 3, 2, 3), form->DefaultHeader()};
    // Built from characters of the record formats, so edited texts stay close to valid ones and
    // get further than random bytes would.
    const QString alphabet = QStringLiteral("12=,/\r\n \tOSXL//Drawing Data//Part 2-9e.");
    // A fixed seed makes a failing round repeatable.
    QRandomGenerator rng(46);
    for (const QString& seed : seeds) {
        // Runs up to and including the full size, so the head and the tail each take every length
        // from empty to complete. The first header set is empty and clears the drawing list, so
        // the cell texts after it name a drawing that no longer exists.
        for (int cut = 0; cut <= seed.size(); ++cut) {
            const QString texts[] = {seed.left(cut), seed.mid(cut)};
            for (const QString& text : texts) {
                Outputs o;
                form->IsPlanquillCell(text, o.DrawingNo, o.CellScale, o.FactorString, o.CellType, o.NewCell);
                // This exception is the accepted answer to incomplete project data. A different
                // one escapes and fails the test.
                try {
                    form->setDefaultData(text);
                } catch (const eProjectDataException&) {
                }
                form->setDefaultHeader(text);
            }
        }
        for (int round = 0; round < 300; ++round) {
            QString text = seed;
            // Gives 1 to 8 edits, each replacing one character, so the length doesn't change. The
            // emptiness check below keeps the index draw from getting a range of zero.
            const int edits = 1 + rng.bounded(8);
            for (int k = 0; k < edits && !text.isEmpty(); ++k)
                text[rng.bounded(text.size())] = alphabet[rng.bounded(alphabet.size())];
            Outputs o;
            form->IsPlanquillCell(text, o.DrawingNo, o.CellScale, o.FactorString, o.CellType, o.NewCell);
            try {
                form->setDefaultData(text);
            } catch (const eProjectDataException&) {
            }
            form->setDefaultHeader(text);
            // These stand outside the try because Load and Append report a fault through a message
            // instead of letting the exception out.
            form->Load(text);
            form->Append("B1", text);
        }
    }
    SUCCEED();
}
