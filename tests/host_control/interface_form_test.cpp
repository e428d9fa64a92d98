// The interface form: creation, the settings file, "Main" restored and
// saved, the start-up call, setup, help, web pages and tear-down. Every
// folder, the registration store and the desktop are the test's own.
#include "host_control/interface_form.h"

#include "host_control/desktop.h"
#include "host_control/main_settings.h"
#include "host_control/takeoff_cursors.h"

#include "common/dialog_test_support.h"
#include "common/test_support.h"
#include "foundation/qmr_registry.h"
#include "drawing_management/shell_open.h"
#include "platform/core/known_folders.h"
#include "platform/os/version_note.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry_store.h"
#include "platform/ui/cursors.h"
#include "platform_os/elf_builder.h"

#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace host_control;
using dialogtest::onModal;

namespace {

// Holds one environment variable at a given value for the object's lifetime, then puts the earlier
// state back, so tests running later in the same process see the environment they would have seen
// anyway.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : fName(name)
    {
        // The old value is copied before setenv runs, because the pointer getenv returns may stop
        // being valid once the variable changes.
        if (const char* old = std::getenv(name))
            fOld = QByteArray(old);
        setenv(name, value.toLocal8Bit().constData(), 1);
    }
    ~ScopedEnv()
    {
        // An empty optional means the variable did not exist before. It is then removed, since
        // setting it to an empty string would leave a state that differs from the first one.
        if (fOld)
            setenv(fName, fOld->constData(), 1);
        else
            unsetenv(fName);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object; the callers here
    // pass string literals.
    const char* fName;
    std::optional<QByteArray> fOld;
};

// The takeoff component: keeps the values, records the setters the form's
// creation and tear-down use, and runs a scripted setup dialog.
class FakeTakeoff : public TTakeoffInterfaceValues {
public:
    // Null until the fixture's factory sets it, just after construction, so nothing done while the
    // object is being built is recorded. The list it points to must outlive the component, because
    // the destructor still appends to it.
    QStringList* log = nullptr;
    std::function<int(FakeTakeoff&)> setup;
    bool* destroyed = nullptr;

    // Writes down the style and help files the component holds at the moment it dies, which is how
    // the tear-down test sees what the form cleared beforehand.
    ~FakeTakeoff() override
    {
        if (log)
            log->append("destroyed with StyleFile=" + StyleFile() + " HelpFile=" + HelpFile());
    }
    void note(const QString& what) const
    {
        if (log)
            log->append(what);
    }
    // Like the other overridden setters, it notes the call and then passes the value to the base
    // class, so the getters go on returning what the form set. A setter without an override here
    // leaves no trace in the log.
    void setFont(const TFont* f) override
    {
        note("Font");
        TTakeoffInterfaceValues::setFont(f);
    }
    void setINISection(const QString& v) override
    {
        // The section and the program text are logged with their values. The font, file and dialog
        // setters log just a name, as their values are paths or pointers that the creation test
        // compares through the getters.
        note("INISection=" + v);
        TTakeoffInterfaceValues::setINISection(v);
    }
    void setINIFile(const QString& v) override
    {
        note("INIFile");
        TTakeoffInterfaceValues::setINIFile(v);
    }
    void setAppProgram(const QString& v) override
    {
        note("AppProgram=" + v);
        TTakeoffInterfaceValues::setAppProgram(v);
    }
    void setHelpFile(const QString& v) override
    {
        note("HelpFile");
        TTakeoffInterfaceValues::setHelpFile(v);
    }
    void setOpenDialog(TdlgShellOpenAdv* d) override
    {
        note("OpenDialog");
        TTakeoffInterfaceValues::setOpenDialog(d);
    }
    // Without a script the dialog counts as cancelled. The script gets the component itself, so it
    // can change values the way a user would in the dialog before it returns a result.
    int Digitize_Setup() override { return setup ? setup(*this) : mrCancel; }
};

// A mount table with fixed entries, so share paths resolve the same way whatever the machine
// running the tests has mounted.
class FixedMounts : public TQMRMountTable {
public:
    explicit FixedMounts(std::vector<TQMRShareMount> m) : fMounts(std::move(m)) {}
    std::vector<TQMRShareMount> Mounts() const override { return fMounts; }

private:
    std::vector<TQMRShareMount> fMounts;
};

// The form without the update-check policy of the start-up call (its own
// tests are in update_policy_test.cpp).
class FormWithoutUpdatePolicy : public TPlanquill_IF_Adv {
public:
    using TPlanquill_IF_Adv::TPlanquill_IF_Adv;

protected:
    void RunUpdatePolicy() override {}
};

// Gives each test a fresh folder tree, an in-memory registration store, a recording URL opener and
// a factory that hands out the fake component. A test writes the files it needs, calls create(),
// and usually follows with setExcelVersion and digitize_setVersion, which is where "Main" gets
// restored.
class InterfaceFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path of a temporary folder that could not be created is empty, so going on would
        // turn path("user") into "/user" at the root of the real file system.
        ASSERT_TRUE(root.isValid());
        // The variables have to be in place before a form is created, since creation already looks
        // for the settings file. They are held by pointer because a growing vector of plain
        // ScopedEnv objects would destroy the old copies, and each destructor would undo its
        // variable too early.
        env.emplace_back(std::make_unique<ScopedEnv>("PLANQUILL_LOCALAPPDATA", path("user")));
        env.emplace_back(std::make_unique<ScopedEnv>("PLANQUILL_DOCUMENTS", path("docs")));
        env.emplace_back(std::make_unique<ScopedEnv>("PLANQUILL_COMMONDOCUMENTS", path("public")));
        env.emplace_back(std::make_unique<ScopedEnv>("PLANQUILL_COMMONAPPDATA", path("machine")));
        platform::RegistryStore::SetDefault(platform::RegistryStore::InMemory());
        install = path("install") + "/";
        library = install + "libPlanquillXL.so";
        elftest::ElfSpec spec;
        spec.notes = elftest::note("Planquill", 1, platform::EncodeVersionNoteDesc({"9.1.0.4", "9.1.0.0"}));
        testsupport::writeFileBytes(library, elftest::build(spec));
        TQMRRegistry reg;
        reg.setRootKey(platform::HKEY_CLASSES_ROOT);
        // The form is given no install folder; it is expected to find it through this entry, as
        // the folder of the registered library with a closing slash.
        ASSERT_TRUE(reg.OpenKey("CLSID\\{E5674495-FD52-44A0-A50A-719309FCEDF9}\\InprocServer32", true));
        reg.WriteString("", library);
        reg.CloseKey();

        // Records each address and reports success, so no browser starts. The opener that was in
        // place is kept for TearDown to put back.
        previousOpener = SetUrlOpener([this](const QUrl& u) {
            opened.append(u.toString());
            return true;
        });
        previousFactory = SetTakeoffInterfaceFactory([this](QWidget*) {
            auto t = std::make_unique<FakeTakeoff>();
            t->log = &takeoffLog;
            // The script is copied when the component is made. Assigning the fixture's own setup
            // later does not reach a component that exists already; a test must then set
            // takeoff->setup.
            t->setup = setup;
            // The form takes ownership, and this plain pointer is just a view for the tests. It
            // dangles once the form is reset, until the next create() sets it again.
            takeoff = t.get();
            return t;
        });
        // Starts without a help provider, so a test can tell whether the form installs one.
        platform::SetHelpProvider(nullptr);
    }
    void TearDown() override
    {
        // The form goes first: its tear-down still saves settings and frees the component, and
        // that must happen while the test's store, opener and folders are in place. The
        // environment comes back last, when the fixture's members are destroyed.
        form.reset();
        SetTakeoffInterfaceFactory(previousFactory);
        SetUrlOpener(previousOpener);
        platform::SetHelpProvider(nullptr);
        platform::RegistryStore::SetDefault(nullptr);
        DestroyTakeoffCursors();
    }

    QString path(const QString& sub) const { return root.path() + "/" + sub; }
    QString settingsFile() const { return path("user") + "/Quorvane/Planquill XL/PlanquillXL.ini"; }
    // The place an absent settings file is copied from when a form is created.
    QString docsCopy() const { return path("docs") + "/Quorvane/Planquill XL/PlanquillXL.ini"; }
    // What "Style File" takes as its default when the settings do not name one.
    QString defaultStyleFile() const { return path("public") + "/Quorvane/Planquill XL/StyleSets.ini"; }
    QString machineFile() const { return path("machine") + "/Quorvane/Planquill XL/PlanquillXL.ini"; }

    // The returned reference is good until the form is reset or replaced.
    TPlanquill_IF_Adv& create(std::unique_ptr<TQMRMountTable> mounts = {})
    {
        // The new form is built completely before the assignment destroys an old one. A test that
        // needs the first form's tear-down, with its save, to come before the next creation must
        // therefore call form.reset() itself.
        form = std::make_unique<FormWithoutUpdatePolicy>(nullptr, std::move(mounts));
        return *form;
    }
    // A value of "Main" as the settings file holds it.
    QString stored(const QString& key) const
    {
        return platform::IniFile(settingsFile()).ReadString("Main", key, "<none>");
    }
    // The captions of all messages since the test began, in order. The log is not cleared between
    // steps, so later checks count the earlier messages too.
    QStringList captions() const
    {
        QStringList c;
        for (const auto& r : messages.log())
            c.append(r.Caption);
        return c;
    }

    QTemporaryDir root;
    std::vector<std::unique_ptr<ScopedEnv>> env;
    QString install;
    QString library;
    TScriptedMessages messages;
    QStringList opened;
    QStringList takeoffLog;
    FakeTakeoff* takeoff = nullptr;
    std::function<int(FakeTakeoff&)> setup;
    TUrlOpener previousOpener;
    TTakeoffInterfaceFactory previousFactory;
    // Declared last, so even without TearDown it would be destroyed before the logs and the
    // environment that its tear-down uses.
    std::unique_ptr<TPlanquill_IF_Adv> form;
};

// The whole file after a first start, compared byte for byte: line ends, key order and number
// format all count, and %1 is the default style file. A key that is added, renamed or moved in the
// save has to change here and in the Windows text further down.
const char* const kDefaultMainSaved = "[Main]\r\n"
                                      "Updated=0\r\n"
                                      "Last Update Check=0\r\n"
                                      "Use Styles=1\r\n"
                                      "Auto Update Check=1\r\n"
                                      "Style File=%1\r\n"
                                      "Only Show Title on New Project=0\r\n"
                                      "Report Title 1=Project:\r\n"
                                      "Report Title 2=Location:\r\n"
                                      "Report Title 3=Estimator:\r\n"
                                      "Automatic Conversion=1\r\n"
                                      "Fast Comment Selection=1\r\n"
                                      "Theme=19\r\n"
                                      "Default Units=1\r\n"
                                      "Default Length Rounding=0\r\n"
                                      "Default Round Up=0\r\n"
                                      "Default Use Dual Scale=0\r\n"
                                      "Default Dual Scale=0\r\n"
                                      "Takeoff Cursor Color Blue=0\r\n"
                                      "Suppress Autoscale Messages=0\r\n"
                                      "Default CAD Color=1\r\n"
                                      "Default CAD Black on White=1\r\n"
                                      "Default CAD Thick Lines=1\r\n";

} // namespace

// Pins the state between construction and the start-up call: paths and child objects are ready,
// while values from "Main" are still unset.
TEST_F(InterfaceFormTest, CreationSetsUpInOrderAndReadsNoSettings)
{
    TPlanquill_IF_Adv& f = create();
    EXPECT_EQ(f.objectName(), "Planquill_IF");
    EXPECT_EQ(f.InstallPath(), install);
    EXPECT_EQ(f.AppFile(), install + "libPlanquillXL.so");
    EXPECT_EQ(f.HelpFile(), install + "PlanquillXL_help");
    EXPECT_EQ(f.SettingsFile(), settingsFile());
    EXPECT_EQ(f.HelpContext(), 3400);
    // Stays at -1 until the first setExcelVersion, which lets that first write be told from later
    // ones.
    EXPECT_EQ(f.ExcelVersion(), -1);
    EXPECT_EQ(f.ImageList1.Count(), 20);
    ASSERT_NE(f.CurrentCellInfo(), nullptr);
    EXPECT_FALSE(f.Saver1Restored());
    ASSERT_EQ(f.IF_Takeoff(), takeoff);
    EXPECT_EQ(takeoff->INIFile(), settingsFile());
    EXPECT_FALSE(takeoff->UseRegistry());
    EXPECT_EQ(takeoff->Caption(), "Digitizer Control ");
    EXPECT_EQ(takeoff->HelpFile(), install + "PlanquillXL_help");
    // Compares addresses: the component must share the form's own font object, not hold an equal
    // one.
    EXPECT_EQ(takeoff->Font(), &f.DialogFont());
    EXPECT_EQ(f.DialogFont().Size(), 9);
    EXPECT_EQ(takeoff->OpenDialog(), f.OpenDialog());
    ASSERT_NE(f.OpenDialog(), nullptr);
    EXPECT_EQ(f.OpenDialog()->FilterIndex(), 13);
    EXPECT_EQ(f.OpenDialog()->CustomButtonCaption(), "Drawings");
    EXPECT_TRUE(f.OpenDialog()->LookForInvalid());
    EXPECT_EQ(f.OpenDialog()->windowTitle(), "Open Drawing File");
    EXPECT_EQ(f.OpenDialog()->INISection(), "Open Dialog");
    EXPECT_EQ(takeoff->ReportTitle1(), "") << "nothing of Main is read at creation";
    EXPECT_EQ(f.TitleDlg->Caption(), "Title Block Entries");
    EXPECT_EQ(f.CreditsDlg->INISection(), "Credits Dialog");
    EXPECT_EQ(f.CreditsDlg->INIFile(), settingsFile());
    // The exact order of the recorded setters, in which the help file is assigned twice. Moving an
    // assignment in the form's creation breaks this list even when the final values stay the same.
    EXPECT_EQ(takeoffLog, QStringList({"Font", "INISection=Main", "HelpFile", "INIFile",
                                       "AppProgram=Created with Planquill XL from Quorvane, Inc.", "HelpFile",
                                       "OpenDialog"}));
    EXPECT_TRUE(messages.log().empty());
    // With the next check this pins a file that exists but holds no bytes: creation makes it and
    // leaves the writing to a later save.
    EXPECT_TRUE(testsupport::readFileBytes(settingsFile()).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(settingsFile()));
}

TEST_F(InterfaceFormTest, TheSettingsFileIsCreatedEmptyOrCopiedAndNeverOverwritten)
{
    // No copy in the documents folder: an empty file.
    create();
    form.reset();
    const QByteArray first = testsupport::readFileBytes(settingsFile());
    EXPECT_TRUE(first.startsWith("[Main]")) << "the tear-down saved into it";

    // An existing file stays as it is, whatever the documents folder holds.
    testsupport::writeFileBytes(docsCopy(), "[Main]\nReport Title 1=From Documents\n");
    // The two files carry different titles, so overwriting the user's file with the documents copy
    // would show at once.
    testsupport::writeFileBytes(settingsFile(), "[Main]\nReport Title 1=Mine\n");
    create();
    EXPECT_TRUE(testsupport::readFileBytes(settingsFile()).startsWith("[Main]\nReport Title 1=Mine\n"));
    // Must come before the file is removed below, because the tear-down saves and would write the
    // file back.
    form.reset();

    // A missing file is copied from the documents folder.
    QFile::remove(settingsFile());
    create();
    EXPECT_EQ(testsupport::readFileBytes(settingsFile()), "[Main]\nReport Title 1=From Documents\n");
    // The start-up call then reads the copied file, so the title from the documents folder reaches
    // the component in the same session.
    form->digitize_setVersion("7.2", true);
    EXPECT_EQ(takeoff->ReportTitle1(), "From Documents");
}

TEST_F(InterfaceFormTest, AFailedCopyCreatesNoEmptyFile)
{
    // The documents folder holds something of that name that cannot be copied.
    QDir().mkpath(docsCopy());
    TPlanquill_IF_Adv& f = create();
    // An empty file left here would count as an existing one at the next creation, and existing
    // files are not replaced, so the copy would not be tried again.
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
    // Every setting still takes its default.
    f.setExcelVersion(16);
    f.digitize_setVersion("7.2", true);
    EXPECT_EQ(takeoff->ReportTitle3(), "Estimator:");
    EXPECT_EQ(f.Theme(), 19);
}

TEST_F(InterfaceFormTest, TheStartUpCallRestoresEveryDefaultAndSavesInTheSaveOrder)
{
    TPlanquill_IF_Adv& f = create();
    // Given before the start-up call because the default theme depends on it: 16 leads to theme
    // 19, while 12 leads to 18 in a later test.
    f.setExcelVersion(16);
    f.digitize_setVersion("7.2", true);
    EXPECT_TRUE(f.Saver1Restored());
    EXPECT_EQ(takeoff->ReportTitle1(), "Project:");
    EXPECT_EQ(takeoff->ReportTitle2(), "Location:");
    EXPECT_EQ(takeoff->ReportTitle3(), "Estimator:");
    EXPECT_TRUE(takeoff->UseStyles());
    EXPECT_TRUE(takeoff->EnableAutoUpdate());
    EXPECT_TRUE(takeoff->AutoConvert());
    EXPECT_TRUE(takeoff->FastMode());
    EXPECT_FALSE(takeoff->OnlyShowTitleNew());
    EXPECT_EQ(takeoff->DefaultUnits(), 1);
    EXPECT_TRUE(takeoff->DefaultCADColor());
    EXPECT_TRUE(takeoff->DefaultCADBonW());
    EXPECT_TRUE(takeoff->DefaultCADThickLines());
    EXPECT_FALSE(takeoff->SuppressAutoscale());
    EXPECT_EQ(f.Theme(), 19);
    EXPECT_EQ(f.getStyle(), tsOffice2016White);
    EXPECT_EQ(takeoff->Style(), tsOffice2016White);
    EXPECT_EQ(f.StyleFile(), defaultStyleFile());
    // "Updated" defaults to true, so the start-up call cleared it and saved.
    EXPECT_FALSE(f.Updated());
    // One comparison covers the values, their order and the line ends, so this also catches a key
    // that is saved but has no check of its own above.
    EXPECT_EQ(QString::fromUtf8(testsupport::readFileBytes(settingsFile())),
              QString::fromLatin1(kDefaultMainSaved).arg(defaultStyleFile()));
    // No style file exists: the warning, and the component keeps its own.
    EXPECT_EQ(captions(), QStringList{"Style File"});
    EXPECT_EQ(messages.log()[0].Message,
              "Style file location is invalid. Please use Setup to find correct location for style file.");
    EXPECT_EQ(messages.log()[0].DialogType, mtWarning);
    // The path stays in the form's setting and is saved, but is not handed to the component while
    // no file exists there.
    EXPECT_EQ(takeoff->StyleFile(), "");
    // The about box knows the add-in now.
    EXPECT_EQ(f.AboutBox->XLAName(), install + "PlanquillXL_7.xlam");
    EXPECT_EQ(f.AboutBox->XLAVersion(), "7.2");
    EXPECT_EQ(f.GetVersionInfo1->FileVerNum(), "9.1.0.4");
    EXPECT_EQ(f.GetVersionInfo1->RevisionNumber(), "7.2");
}

TEST_F(InterfaceFormTest, AWindowsWrittenFileIsRestoredAndSavedBackByteForByte)
{
    // Apart from "Updated", each value in "Main" differs from the saved default, so a key that is
    // saved without having been restored would fall back and break the comparison. The section in
    // front checks that foreign content keeps its bytes and its place.
    const QByteArray windows = "[Open Dialog]\r\nLast Folder=C:\\Plans\r\n\r\n"
                               "[Main]\r\n"
                               "Updated=0\r\n"
                               "Last Update Check=45200\r\n"
                               "Use Styles=0\r\n"
                               "Auto Update Check=0\r\n"
                               "Style File=\r\n"
                               "Only Show Title on New Project=1\r\n"
                               "Report Title 1=Job:\r\n"
                               "Report Title 2=Site:\r\n"
                               "Report Title 3=By:\r\n"
                               "Automatic Conversion=0\r\n"
                               "Fast Comment Selection=0\r\n"
                               "Theme=23\r\n"
                               "Default Units=2\r\n"
                               "Default Length Rounding=3\r\n"
                               "Default Round Up=1\r\n"
                               "Default Use Dual Scale=1\r\n"
                               "Default Dual Scale=1\r\n"
                               "Takeoff Cursor Color Blue=1\r\n"
                               "Suppress Autoscale Messages=1\r\n"
                               "Default CAD Color=0\r\n"
                               "Default CAD Black on White=0\r\n"
                               "Default CAD Thick Lines=0\r\n";
    testsupport::writeFileBytes(settingsFile(), windows);
    TPlanquill_IF_Adv& f = create();
    f.setExcelVersion(17);
    f.digitize_setVersion("7.2", false);
    EXPECT_EQ(f.LastUpdateCheck(), 45200);
    EXPECT_FALSE(takeoff->UseStyles());
    EXPECT_FALSE(takeoff->AutoConvert());
    EXPECT_TRUE(takeoff->OnlyShowTitleNew());
    EXPECT_EQ(takeoff->ReportTitle1(), "Job:");
    EXPECT_EQ(takeoff->DefaultUnits(), 2);
    EXPECT_EQ(takeoff->DefaultLengthRounding(), 3);
    EXPECT_TRUE(takeoff->DualScaleDefault());
    EXPECT_TRUE(takeoff->SuppressAutoscale());
    EXPECT_FALSE(takeoff->DefaultCADThickLines());
    EXPECT_TRUE(f.TakeoffCursorColorBlue());
    EXPECT_EQ(f.Theme(), 23);
    EXPECT_EQ(f.StyleFile(), "");
    EXPECT_TRUE(messages.log().empty()) << "styles are off: no style-file warning";
    EXPECT_EQ(f.AboutBox->XLAName(), install + "PlanquillXL.xla");
    // The tear-down does the saving that the next line compares, so the reset has to come first.
    form.reset();
    EXPECT_EQ(testsupport::readFileBytes(settingsFile()), windows);
}

TEST_F(InterfaceFormTest, BadValuesReadAsDefaultsAndTheStyleFileIsFound)
{
    // None of the three values is a whole number. 2.5 is not cut down to 2 but gives the default
    // 0, and the theme falls back to 18, the default for version 12.
    testsupport::writeFileBytes(settingsFile(), "[Main]\nUpdated=0\nDefault Units=metric\nTheme=x\n"
                                                "Default Length Rounding=2.5\n");
    // With the default style file present there is no warning, and the component receives its
    // path, unlike in the first-start test.
    testsupport::writeFileBytes(defaultStyleFile(), "[Styles]\n");
    TPlanquill_IF_Adv& f = create();
    f.setExcelVersion(12);
    f.digitize_setVersion("7.2", true);
    EXPECT_EQ(takeoff->DefaultUnits(), 1);
    EXPECT_EQ(takeoff->DefaultLengthRounding(), 0);
    EXPECT_EQ(f.Theme(), 18);
    EXPECT_TRUE(messages.log().empty());
    EXPECT_EQ(takeoff->StyleFile(), defaultStyleFile());
    EXPECT_EQ(takeoff->InternalStyleFile(), defaultStyleFile());
}

TEST_F(InterfaceFormTest, SettingsAreRestoredOnceAndAgainOnClear)
{
    // "Updated=0" avoids the clearing and saving a first start does, and "Use Styles=0" avoids the
    // style file warning, so only the title matters here. Several tests below begin with the same
    // two keys.
    testsupport::writeFileBytes(settingsFile(), "[Main]\nUpdated=0\nUse Styles=0\nReport Title 1=First\n");
    TPlanquill_IF_Adv& f = create();
    f.digitize_setVersion("7.2", true);
    EXPECT_EQ(takeoff->ReportTitle1(), "First");
    // Changed behind the form's back: the second start-up call keeps what it has.
    testsupport::writeFileBytes(settingsFile(), "[Main]\nUpdated=0\nUse Styles=0\nReport Title 1=Second\n");
    f.digitize_setVersion("7.2", true);
    EXPECT_EQ(takeoff->ReportTitle1(), "First");
    // Clear makes the form read the file again, so the title changed on disk now replaces the one
    // in memory.
    f.Clear(true);
    EXPECT_EQ(takeoff->ReportTitle1(), "Second");
}

TEST(MainSettings, LastUpdateCheckKeepsTheLarger)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.ini");
    // Each triple is the stored number, the number in memory and the expected result: stored 40
    // against 50 gives 50, stored 60 against 50 gives 60. An older file thus cannot set the last
    // check back.
    for (const auto& [stored, inMemory, want] : {std::tuple{40, 50, 50}, {60, 50, 60}, {0, 0, 0}}) {
        testsupport::writeFileBytes(file, QString("[Main]\nLast Update Check=%1\n").arg(stored).toUtf8());
        TQMRSaver saver;
        saver.setIniName(file);
        saver.setIniSection("Main");
        TMainSettings s;
        s.LastUpdateCheck = inMemory;
        // The values are read inside the saver's Restoring callback, so it has to be assigned
        // before Restore() raises it.
        saver.Restoring = [&](TObject*) { RestoreMainSettings(saver, s, true); };
        saver.Restore();
        EXPECT_EQ(s.LastUpdateCheck, want) << stored << " " << inMemory;
    }
}

// The first version written sets the theme, the setup theme and the component's default together.
// Writing 15 after 16 changes the version but leaves all three at 19.
TEST_F(InterfaceFormTest, ExcelVersionFirstWritePicksTheTheme)
{
    TPlanquill_IF_Adv& f = create();
    f.setExcelVersion(16);
    EXPECT_EQ(f.Theme(), 19);
    EXPECT_EQ(f.SetupTheme(), 19);
    EXPECT_EQ(takeoff->DefaultTheme(), 19);
    f.setExcelVersion(15);
    EXPECT_EQ(f.ExcelVersion(), 15);
    EXPECT_EQ(f.Theme(), 19);
    EXPECT_EQ(takeoff->DefaultTheme(), 19);
    EXPECT_EQ(f.getStyle(), tsWindows10) << "not applied before the restore";
}

TEST_F(InterfaceFormTest, AStoredUnsupportedThemeIsReplacedWithItsMessageAndSaved)
{
    // Theme 0 can be read as a number but is no longer offered, so it takes a different path from
    // "Theme=x": the user gets a message, and the replacement is saved.
    testsupport::writeFileBytes(settingsFile(), "[Main]\nUpdated=0\nUse Styles=0\nTheme=0\n");
    TPlanquill_IF_Adv& f = create();
    f.setExcelVersion(16);
    f.digitize_setVersion("7.2", true);
    EXPECT_EQ(f.Theme(), 19);
    EXPECT_EQ(f.getStyle(), tsOffice2016White);
    ASSERT_EQ(captions(), QStringList{"Unsupported Theme"});
    EXPECT_EQ(messages.log()[0].Message, "Office 2007 Luna is no longer supported. Changing to Office 2016 White");
    form.reset();
    EXPECT_EQ(stored("Theme"), "19");
}

// Runs four setup dialogs on one form. Each step starts from the theme and the messages the one
// before it left, so their order matters.
TEST_F(InterfaceFormTest, SetupAppliesOrDefersTheThemeAndFollowsTheCursorColour)
{
    testsupport::writeFileBytes(settingsFile(), "[Main]\nUpdated=0\nUse Styles=0\nTheme=14\n");
    TPlanquill_IF_Adv& f = create();
    f.setExcelVersion(15);
    f.digitize_setVersion("7.2", true);
    ASSERT_EQ(f.Theme(), 14);

    // 14 to 19: applied at once, no message; the blue cursors follow.
    setup = nullptr;
    takeoff->setup = [](FakeTakeoff& t) {
        // The form must hand the current theme to the component before the dialog opens, or the
        // dialog would start from a wrong choice.
        EXPECT_EQ(t.SetupTheme(), 14);
        t.setSetupTheme(19);
        t.setTakeoffCursorColorBlue(true);
        t.setStyleFile("/styles/Sets.ini");
        return mrOk;
    };
    EXPECT_EQ(f.digitize_Setup(), mrOk);
    EXPECT_EQ(f.Theme(), 19);
    EXPECT_EQ(f.getStyle(), tsOffice2016White);
    EXPECT_TRUE(messages.log().empty());
    EXPECT_TRUE(f.TakeoffCursorColorBlue());
    EXPECT_EQ(f.StyleFile(), "/styles/Sets.ini");
    // Reads the first takeoff cursor back as an image and looks for one pure blue pixel, which
    // shows that the cursors were really drawn again and not just that the flag changed.
    const QImage cursor = platform::CursorById(1781).pixmap().toImage();
    bool blue = false;
    for (int y = 0; y < cursor.height(); ++y)
        for (int x = 0; x < cursor.width(); ++x)
            blue = blue || cursor.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_TRUE(blue);
    EXPECT_EQ(stored("Theme"), "19");

    // 19 to 10: deferred with its message; the choice is saved for the next start.
    takeoff->setup = [](FakeTakeoff& t) {
        // The theme in use stays 19 while 10 goes into the file, so from here on the running theme
        // and the stored choice differ on purpose.
        t.setSetupTheme(10);
        return mrOk;
    };
    EXPECT_EQ(f.digitize_Setup(), mrOk);
    EXPECT_EQ(f.Theme(), 19);
    EXPECT_EQ(f.getStyle(), tsOffice2016White);
    ASSERT_EQ(captions(), QStringList{"Change Theme"});
    EXPECT_EQ(messages.log()[0].Message, "The selected theme change will be applied the next time Excel is started.");
    EXPECT_EQ(stored("Theme"), "10");

    // Cancelled: nothing changes.
    takeoff->setup = [](FakeTakeoff& t) {
        t.setSetupTheme(23);
        return mrCancel;
    };
    EXPECT_EQ(f.digitize_Setup(), mrCancel);
    // The script set 23 before cancelling, so 10 shows that the form took nothing from the
    // component.
    EXPECT_EQ(f.SetupTheme(), 10);

    // An exception is shown and gives 3.
    takeoff->setup = [](FakeTakeoff&) -> int { throw Exception("Setup broke"); };
    // The exception must not leave digitize_Setup; the caller gets 3, which the form uses here in
    // place of a dialog result.
    EXPECT_EQ(f.digitize_Setup(), 3);
    // Two in total: the deferred theme message from before, then this error at index 1.
    ASSERT_EQ(messages.log().size(), 2u);
    EXPECT_EQ(messages.log()[1].Caption, "");
    EXPECT_EQ(messages.log()[1].Message, "Setup broke");
    EXPECT_EQ(messages.log()[1].DialogType, mtError);
}

TEST_F(InterfaceFormTest, ResolveMappedPathOverAMountTable)
{
    QDir().mkpath(path("mnt/plans"));
    TPlanquill_IF_Adv& f =
        create(std::make_unique<FixedMounts>(std::vector<TQMRShareMount>{{"\\\\srv\\plans", path("mnt/plans")}}));
    // The share's prefix is replaced by its mount folder and the remaining backslashes become
    // slashes: \\srv\plans\Job 12\StyleSets.ini ends in mnt/plans/Job 12/StyleSets.ini. A path
    // that is no share, and an empty one, come back unchanged.
    EXPECT_EQ(f.ResolveMappedPath("\\\\srv\\plans\\Job 12\\StyleSets.ini"), path("mnt/plans") + "/Job 12/StyleSets.ini");
    EXPECT_EQ(f.ResolveMappedPath("/home/u/StyleSets.ini"), "/home/u/StyleSets.ini");
    EXPECT_EQ(f.ResolveMappedPath(""), "");
    EXPECT_TRUE(messages.log().empty());

    // A share this machine does not reach: empty, never a path at the root.
    EXPECT_EQ(f.ResolveMappedPath("\\\\other\\share\\StyleSets.ini"), "");
    EXPECT_EQ(captions(), QStringList({"Map Drive Error", "Map Drive"}));
    // The message names the folder with its closing backslash, not the file that was asked for.
    EXPECT_EQ(messages.log()[1].Message, "Unable to map folder \\\\other\\share\\");

    // The takeoff component's redirects go the same way.
    QString mapped;
    // The handler answers through its second argument, which starts empty here.
    takeoff->OnMapRedirect("\\\\srv\\plans\\a.pdf", mapped);
    EXPECT_EQ(mapped, path("mnt/plans") + "/a.pdf");
}

TEST_F(InterfaceFormTest, AStyleFileOnAnUnreachableShareGivesTheWarning)
{
    // "Use Styles" is left out, so it defaults to on, and the style file warning follows the two
    // mapping messages.
    testsupport::writeFileBytes(settingsFile(), "[Main]\nUpdated=0\nStyle File=\\\\gone\\share\\Sets.ini\n");
    TPlanquill_IF_Adv& f = create(std::make_unique<FixedMounts>(std::vector<TQMRShareMount>{}));
    f.digitize_setVersion("7.2", true);
    // The name as stored is kept although it cannot be resolved, and only the resolved path is
    // empty. The setting therefore survives for a time when the share can be reached.
    EXPECT_EQ(f.StyleFile(), "\\\\gone\\share\\Sets.ini");
    EXPECT_EQ(f.InternalStyleFile(), "");
    EXPECT_EQ(captions(), QStringList({"Map Drive Error", "Map Drive", "Style File"}));
    EXPECT_EQ(takeoff->StyleFile(), "");
}

TEST_F(InterfaceFormTest, WebPagesComeFromTheMachineWideSettingsOnly)
{
    TPlanquill_IF_Adv& f = create();
    // Nothing set: nothing opens.
    f.ShellToWeb(1);
    EXPECT_TRUE(opened.isEmpty());

    // Written after the form was created, so the web settings must be read at each call and not
    // kept from creation.
    testsupport::writeFileBytes(machineFile(), "[Web]\nMaker Site=www.quorvane.example\n"
                                               "Meeting Site=https://meet.quorvane.example/\n");
    const struct {
        int value;
        QString want;
    } cases[] = {
        {1, "https://www.quorvane.example/products/planquill-xl/"},
        {2, "https://www.quorvane.example/support-training/contact/"},
        {0, "https://meet.quorvane.example/meeting/join-meeting"},
        {3, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        opened.clear();
        f.ShellToWeb(c.value);
        // An empty expectation means an empty list, not a list holding one empty address.
        EXPECT_EQ(opened, c.want.isEmpty() ? QStringList() : QStringList{c.want}) << c.value;
    }

    // Values that are no plain host open nothing.
    for (const char* bad : {"http://www.quorvane.example", "evil.example/x?y=1", "user@evil.example", "file:///etc"}) {
        testsupport::writeFileBytes(machineFile(), QByteArray("[Web]\nMaker Site=") + bad + "\n");
        opened.clear();
        f.ShellToWeb(1);
        EXPECT_TRUE(opened.isEmpty()) << bad << " opened " << opened.join(",").toStdString();
    }
}

TEST_F(InterfaceFormTest, APerUserFileNeverStandsInForTheMachineWideOne)
{
    // The machine folder cannot exist (below a plain file), so the known
    // folder falls back to the per-user one, which holds a settings file
    // with a "Web" section of its own.
    testsupport::writeFileBytes(path("blocker"), "x");
    // Covers the fixture's variable for this test alone and puts the fixture's value back when the
    // test body ends.
    ScopedEnv machine("PLANQUILL_COMMONAPPDATA", path("blocker") + "/ProgramData");
    // Makes sure the fallback really happens. Otherwise the form would find no machine file at
    // all, and the test would pass without testing anything.
    ASSERT_EQ(platform::KnownFolderPath(platform::KnownFolder::CommonAppData), path("user"));
    // A plain host, which would be opened if this file were taken for the machine-wide one; so the
    // empty list below shows that it was not read.
    testsupport::writeFileBytes(settingsFile(), "[Web]\nMaker Site=evil.example\n");
    TPlanquill_IF_Adv& f = create();
    f.ShellToWeb(1);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(InterfaceFormTest, HelpGoesToTheHtmlHelpSet)
{
    TPlanquill_IF_Adv& f = create();
    ASSERT_NE(platform::CurrentHelpProvider(), nullptr) << "the form installs the HTML help";
    const QString set = install + "PlanquillXL_help";
    f.ShowHelpContents();
    takeoff->OnHelpIndex(takeoff);
    takeoff->OnHelpContents(takeoff);
    // 1270 has a page with a name of its own, title_block.html. 4242 has none and falls back to
    // topic_4242.html, formed from the number.
    platform::ShowHelpContext(f.HelpFile(), 1270);
    platform::ShowHelpContext(f.HelpFile(), 4242);
    EXPECT_EQ(opened, QStringList({QUrl::fromLocalFile(set + "/contents.html").toString(),
                                   QUrl::fromLocalFile(set + "/index.html").toString(),
                                   QUrl::fromLocalFile(set + "/contents.html").toString(),
                                   QUrl::fromLocalFile(set + "/title_block.html").toString(),
                                   QUrl::fromLocalFile(set + "/topic_4242.html").toString()}));

    // A provider that is in place stays.
    form.reset();
    std::vector<std::pair<QString, int>> calls;
    platform::SetHelpProvider(std::make_unique<dialogtest::FakeHelp>(&calls));
    create().ShowHelpContents();
    ASSERT_EQ(calls.size(), 1u);
    // The contents page reaches a provider as the help file with context number 0.
    EXPECT_EQ(calls[0], std::make_pair(set, 0));
}

TEST_F(InterfaceFormTest, TheAboutBoxShowsTheVersionsAndOpensTheCredits)
{
    TPlanquill_IF_Adv& f = create();
    f.digitize_setVersion("7.2", true);
    QStringList labels;
    QString creditsCaption;
    // The handler is registered before the call below, because digitize_HelpAbout does not return
    // until the about box is closed.
    onModal([&](QDialog* d) {
        auto* about = static_cast<TKXAdvAbout_Dlg*>(d);
        labels = {about->windowTitle(), about->labelVersion->text(), about->File1Name(), about->File1Version(),
                  about->File2Name()};
        // The inner handler is set up before the double click for the same reason: sendEvent
        // delivers at once and returns only after the credits dialog has closed. The about box's
        // own OK comes after that.
        onModal(
            [&](QDialog* c) {
                creditsCaption = c->windowTitle();
                static_cast<Tdlg_AdvCredits*>(c)->btnOK->click();
            },
            about);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(about->ProgramIcon, &dbl);
        about->btnOK->click();
    });
    f.digitize_HelpAbout();
    EXPECT_EQ(labels, QStringList({"About Planquill XL", "9.1.0.0 (64bit)", "XLAM Version:", "7.2", "SO Version:"}));
    EXPECT_EQ(creditsCaption, "PlanquillXL Credits");
    // No override cursor may remain once both dialogs are closed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(InterfaceFormTest, TearDownSavesFreesAndRemovesTheCursors)
{
    testsupport::writeFileBytes(settingsFile(), "[Main]\nUpdated=0\nUse Styles=0\n");
    TPlanquill_IF_Adv& f = create();
    f.digitize_setVersion("7.2", true);
    for (int id = 1781; id <= 1789; ++id)
        ASSERT_TRUE(platform::HasCursor(id)) << id;
    takeoff->setReportTitle1("Changed in this session");
    takeoff->setStyleFile("/styles/x.ini");
    // Drops the entries from creation and start-up, so the list compared below holds the tear-down
    // alone.
    takeoffLog.clear();
    form.reset();
    // The style file was set to /styles/x.ini above, yet the component dies with none: the form
    // clears it first. That setter has no override, so the clearing shows just in the destructor's
    // entry, while the help file is assigned once more and logged.
    EXPECT_EQ(takeoffLog, QStringList({"HelpFile", "destroyed with StyleFile= HelpFile=" + install + "PlanquillXL_help"}));
    // The title was changed in the component only, so the save has to collect the values before
    // the component is freed.
    EXPECT_EQ(stored("Report Title 1"), "Changed in this session");
    for (int id = 1781; id <= 1789; ++id)
        EXPECT_FALSE(platform::HasCursor(id)) << id;
}

TEST_F(InterfaceFormTest, SmallReadOuts)
{
    TPlanquill_IF_Adv& f = create();
    f.setLastTakeoffInfo("anything");
    EXPECT_EQ(f.LastTakeoffInfo(), "");
    takeoff->setAutoConvert(false);
    takeoff->setFastMode(true);
    EXPECT_FALSE(f.AutomaticConversion());
    EXPECT_TRUE(f.FastMode());
    // Puts plain text on the clipboard first, so an image left there earlier cannot make the last
    // check pass.
    QGuiApplication::clipboard()->setText("x");
    f.CopyImage(3);
    EXPECT_FALSE(qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData()).isNull());
}
