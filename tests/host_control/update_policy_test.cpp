// The interface form's update check: the policy of the start-up call with a
// clock of the test's own, CheckForUpdates against a loopback HTTPS server
// named in the machine-wide settings, and the updater started at once or at
// tear-down through a fake process starter.
#include "host_control/interface_form.h"
#include "host_control/takeoff_cursors.h"
#include "host_control/update_check.h"
#include "host_control/update_query.h"

#include "common/test_support.h"
#include "foundation/qmr_registry.h"
#include "loopback_https.h"
#include "platform/core/clock.h"
#include "platform/os/version_note.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry_store.h"
#include "platform/ui/help.h"
#include "platform_os/elf_builder.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <optional>

namespace {

// Sets an environment variable for as long as the object lives, then restores what was there. The
// destructor undoes the change, so an object destroyed early puts the old value back too soon.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : fName(name)
    {
        // The old value is copied before setenv, since the buffer getenv points to may change with
        // the environment. A variable that was set but empty still fills fOld, so the destructor
        // can tell it apart from one that was missing.
        if (const char* old = std::getenv(name))
            fOld = QByteArray(old);
        setenv(name, value.toLocal8Bit().constData(), 1);
    }
    ~ScopedEnv()
    {
        if (fOld)
            setenv(fName, fOld->constData(), 1);
        else
            unsetenv(fName);
    }

private:
    const char* fName;
    std::optional<QByteArray> fOld;
};

struct StartCall {
    QString program;
    QStringList arguments;
};

// Records every start and answers with the scripted codes (the last repeats).
class FakeStarter : public platform::TProcessStarter {
public:
    // The vector is borrowed and must outlive the starter; that lets a test read starts made while
    // the form was being destroyed. codes must hold at least one entry, because Start reads
    // front() without asking.
    FakeStarter(std::vector<StartCall>* starts, std::deque<int> codes) : fStarts(starts), fCodes(std::move(codes)) {}
    int Start(const QString& program, const QStringList& arguments) override
    {
        fStarts->push_back({program, arguments});
        // With {2, 33} the first start answers 2 and drops it; the second and later ones answer
        // 33, because the last code stays in the queue.
        const int code = fCodes.front();
        if (fCodes.size() > 1)
            fCodes.pop_front();
        return code;
    }

private:
    std::vector<StartCall>* fStarts;
    std::deque<int> fCodes;
};

// The form with its checks recorded: with `real` set they also run.
class PolicyForm : public TPlanquill_IF_Adv {
public:
    using TPlanquill_IF_Adv::TPlanquill_IF_Adv;
    std::vector<bool> checks; // the Quiet value of each check
    // While false, a check is noted but makes no inquiry, so the start-up policy can be tested
    // without a server.
    bool real = false;

    void CheckForUpdates(bool Quiet, const QString& AppName) override
    {
        checks.push_back(Quiet);
        if (real)
            TPlanquill_IF_Adv::CheckForUpdates(Quiet, AppName);
    }
};

const QDateTime kNoon(QDate(2026, 3, 1), QTime(12, 0));

// Qt takes a plain function as message handler, so capture() finds its list through this global.
// While it is null, messages are dropped.
QStringList* gLog = nullptr;
void capture(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    if (gLog)
        gLog->append(msg);
}

class UpdatePolicyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nettest::NoProxy(); }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const auto& [name, sub] : std::vector<std::pair<const char*, QString>>{
                 {"PLANQUILL_LOCALAPPDATA", "user"},
                 {"PLANQUILL_DOCUMENTS", "docs"},
                 {"PLANQUILL_COMMONDOCUMENTS", "public"},
                 {"PLANQUILL_COMMONAPPDATA", "machine"},
                 {"PLANQUILL_TEMP", "tmp"},
                 {"PLANQUILL_SYSTEM", "sys"}}) {
            QDir().mkpath(path(sub));
            // Held by pointer because the vector grows: relocating ScopedEnv objects themselves
            // would destroy the old ones, and their destructors would put the variables back in
            // the middle of SetUp.
            env.emplace_back(std::make_unique<ScopedEnv>(name, path(sub)));
        }
        // An in-memory store takes the place of the default one, so the class registration written
        // below does not reach the machine's own. TearDown takes it out again.
        platform::RegistryStore::SetDefault(platform::RegistryStore::InMemory());
        install = path("install") + "/";
        elftest::ElfSpec spec;
        spec.notes = elftest::note("Planquill", 1, platform::EncodeVersionNoteDesc({"7.0.1.25", "7.0.1.0"}));
        QDir().mkpath(install);
        testsupport::writeFileBytes(install + "libPlanquillXL.so", elftest::build(spec));
        TQMRRegistry reg;
        reg.setRootKey(platform::HKEY_CLASSES_ROOT);
        ASSERT_TRUE(reg.OpenKey("CLSID\\{E5674495-FD52-44A0-A50A-719309FCEDF9}\\InprocServer32", true));
        reg.WriteString("", install + "libPlanquillXL.so");
        reg.CloseKey();
        platform::SetHelpProvider(nullptr);
        // queryAnswer is read when the question comes, not now, so a test can still change it
        // after SetUp. The lambda holds this fixture, so the previous function must be back before
        // the fixture dies.
        previousQuery = SetUpdateQueryFunction([this](const TUpdateQueryRequest& r) {
            queries.append(r.UpdateText);
            return queryAnswer;
        });
        // Styles off, so the start-up call shows no style-file warning.
        settings().WriteBool("Main", "Use Styles", false);
    }
    // The form goes first, because its destruction can still start the updater, show a message and
    // write settings. The query function and the registry are put back after that.
    void TearDown() override
    {
        form.reset();
        SetUpdateQueryFunction(previousQuery);
        platform::SetHelpProvider(nullptr);
        platform::RegistryStore::SetDefault(nullptr);
        host_control::DestroyTakeoffCursors();
    }

    QString path(const QString& sub) const { return root.path() + "/" + sub; }
    QString settingsFile() const { return path("user") + "/Quorvane/Planquill XL/PlanquillXL.ini"; }
    platform::IniFile settings() const { return platform::IniFile(settingsFile()); }
    // Taken from the manual clock, so it moves with advanceDays and does not depend on the day the
    // tests run.
    int today() const { return static_cast<int>(platform::DateToSerial(clock->now().date())); }

    // Code 33 counts as a started updater, while 2 and 5 are reported as errors. The reference
    // dies with form.reset(), so a test takes what it needs from the form before that.
    PolicyForm& create(std::deque<int> codes = {33})
    {
        form = std::make_unique<PolicyForm>();
        form->setProcessStarter(std::make_unique<FakeStarter>(&starts, std::move(codes)));
        return *form;
    }
    // The machine-wide settings name the loopback server, which answers `body`.
    void serve(const std::string& body)
    {
        // The handler copies body because it answers requests that come after serve() has
        // returned. It is registered before the server starts, and the address goes into the
        // settings once the server is up.
        server.server().Post("/registrations/update_inquiry.php",
                             [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/xml"); });
        server.start();
        machineSettings("Update Server", QString::fromLatin1(server.hostPort()));
    }
    void machineSettings(const QString& key, const QString& value)
    {
        platform::IniFile(path("machine") + "/Quorvane/Planquill XL/PlanquillXL.ini").WriteString("Update", key, value);
    }
    void configure()
    {
        machineSettings("CA File", nettest::Pki().caFile);
        machineSettings("Serial Number", "PQ-77");
        machineSettings("Update Account Name", "estimator");
        machineSettings("Update Account Password", "pw");
        machineSettings("Support Contact", "Call us. ");
    }
    // Filtered by caption, so messages on other subjects do not disturb the counts.
    std::vector<TQMRMessageRequest> updateMessages() const
    {
        std::vector<TQMRMessageRequest> m;
        for (const auto& r : messages.log())
            if (r.Caption == "Update Check")
                m.push_back(r);
        return m;
    }
    QStringList updateTexts() const
    {
        QStringList t;
        for (const auto& r : updateMessages())
            t.append(r.Message);
        return t;
    }
    // File name and size come from kUpdateAnswer, the target from the temporary folder. Theme() is
    // read from the form, so this must be called while the form exists.
    QStringList expectedArguments() const
    {
        return {"/updates/pq-upd.run", path("tmp") + "/pq-upd.run", "50000", QString::number(form->Theme()),
                "XlMain", "Planquill XL", "Excel"};
    }

    // Members are destroyed in reverse order, so the form goes before the starts and messages it
    // may still add to, and the folder is removed last, after the variables are restored.
    QTemporaryDir root;
    std::vector<std::unique_ptr<ScopedEnv>> env;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>(kNoon);
    platform::ScopedClock scopedClock{clock};
    QString install;
    TScriptedMessages messages;
    nettest::LoopbackHttps server;
    std::vector<StartCall> starts;
    QStringList queries;
    int queryAnswer = kUpdateNow;
    TUpdateQueryFunction previousQuery;
    std::unique_ptr<PolicyForm> form;
};

const std::string kUpdateAnswer =
    "<Result>3</Result><UpdFileName>pq-upd.run</UpdFileName><UpdFileSize>50000</UpdFileSize>"
    "<Files><File><Name>libPlanquillXL.so</Name><Path>{app}</Path><Version>117440794</Version></File></Files>";
const std::string kCurrentAnswer =
    "<Result>0</Result><Files><File><Name>libPlanquillXL.so</Name><Path>{app}</Path><Version>117440793</Version>"
    "</File></Files>";

} // namespace

TEST_F(UpdatePolicyTest, TheFirstRunChecksOnRequestOnceAndThenTheAutomaticCheckIsQuiet)
{
    PolicyForm& f = create();
    f.digitize_setVersion("7.2", true);
    EXPECT_EQ(f.checks, std::vector<bool>{false});
    // The default -1 tells a missing key from the stored 0. That 0 is why the calls below no
    // longer count as a first run.
    EXPECT_EQ(settings().ReadInteger("Main", "First Run", -1), 0);
    // "Auto Update Check" is on by default: a quiet check at every start-up call.
    f.digitize_setVersion("7.2", true);
    f.digitize_setVersion("7.2", true);
    EXPECT_EQ(f.checks, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(updateMessages().empty());
}

TEST_F(UpdatePolicyTest, WithoutTheAutomaticCheckTheQuestionComesAfter30Days)
{
    settings().WriteInteger("Main", "First Run", 0);
    settings().WriteBool("Main", "Auto Update Check", false);
    settings().WriteInteger("Main", "Last Update Check", today() - 29);
    messages.presenter().Answer("Update Check", mrNo);
    messages.presenter().Answer("Update Check", mrYes);
    PolicyForm& f = create();
    f.digitize_setVersion("7.2", true);
    EXPECT_TRUE(f.checks.empty());
    EXPECT_TRUE(updateMessages().empty()) << "29 days: nothing";

    clock->advanceDays(1);
    f.digitize_setVersion("7.2", true);
    ASSERT_EQ(updateMessages().size(), 1u);
    const TQMRMessageRequest q = updateMessages()[0];
    EXPECT_EQ(q.Message, "It has been 30 days or more since your last update check. Would you like to check for "
                         "updates now?");
    EXPECT_EQ(q.DialogType, mtConfirmation);
    EXPECT_EQ(q.Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(q.DefaultButton, mbYes);
    EXPECT_EQ(q.HelpContext, 0);
    // "No": asked again two days later.
    EXPECT_TRUE(f.checks.empty());
    // "No" sets the last check to 28 days ago: one day later it is 29 and the form stays silent,
    // after the second day it is 30 and the question returns.
    EXPECT_EQ(f.LastUpdateCheck(), today() - 28);
    clock->advanceDays(1);
    f.digitize_setVersion("7.2", true);
    EXPECT_EQ(updateMessages().size(), 1u);
    clock->advanceDays(1);
    f.digitize_setVersion("7.2", true);
    EXPECT_EQ(updateMessages().size(), 2u);
    // "Yes": a check on request.
    EXPECT_EQ(f.checks, std::vector<bool>{false});
}

TEST_F(UpdatePolicyTest, UpdateNowStartsTheUpdaterWithTheSevenArguments)
{
    configure();
    serve(kUpdateAnswer);
    PolicyForm& f = create();
    f.real = true;
    f.UpdateCheck();
    EXPECT_EQ(f.LastUpdateCheck(), today());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, install + "QuorvaneUpdate");
    EXPECT_EQ(starts[0].arguments, expectedArguments());
    // Empty parameters mean that nothing waits for tear-down, so destroying the form below makes
    // no second start.
    EXPECT_TRUE(f.Parameters().isEmpty());
    EXPECT_TRUE(f.Updated());
    EXPECT_TRUE(updateMessages().empty());
    ASSERT_EQ(queries.size(), 1);
    form.reset();
    EXPECT_EQ(starts.size(), 1u) << "nothing is left to start at tear-down";
    // The default is the opposite of the expected value, so a missing key would fail the test.
    EXPECT_TRUE(settings().ReadBool("Main", "Updated", false));
}

TEST_F(UpdatePolicyTest, AFailedStartIsReportedAndTriedAgainAtTearDown)
{
    configure();
    serve(kUpdateAnswer);
    PolicyForm& f = create({2, 33});
    f.real = true;
    f.UpdateCheck();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(updateTexts(), QStringList{"Error 2 opening the updater."});
    EXPECT_EQ(updateMessages()[0].DialogType, mtError);
    // After a failed start the command line stays in Parameters, ready for the second try at
    // tear-down.
    EXPECT_EQ(f.Parameters(), UpdaterCommandLine(expectedArguments()));
    EXPECT_FALSE(f.Updated());
    form.reset();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].arguments, starts[0].arguments);
    EXPECT_TRUE(settings().ReadBool("Main", "Updated", false));
}

TEST_F(UpdatePolicyTest, AStartThatFailsAtTearDownToldAndNotMarkedUpdated)
{
    configure();
    serve(kUpdateAnswer);
    queryAnswer = kUpdateWhenWorkbookCloses;
    // The answer was to wait, so no start happens during the check and code 5 is first met while
    // the form is destroyed.
    PolicyForm& f = create({5});
    f.real = true;
    f.UpdateCheck();
    EXPECT_TRUE(starts.empty());
    form.reset();
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(updateTexts(), QStringList{"Error 5 opening the updater."});
    EXPECT_FALSE(settings().ReadBool("Main", "Updated", true));
}

TEST_F(UpdatePolicyTest, UpdateWhenTheWorkbookClosesStartsAtTearDownAndTheNextStartUpClearsUpdated)
{
    configure();
    serve(kUpdateAnswer);
    queryAnswer = kUpdateWhenWorkbookCloses;
    // With both off, digitize_setVersion makes no check of its own and the one from UpdateCheck
    // stands alone, although real is set.
    settings().WriteInteger("Main", "First Run", 0);
    settings().WriteBool("Main", "Auto Update Check", false);
    PolicyForm& f = create();
    f.real = true;
    f.digitize_setVersion("7.2", true);
    f.UpdateCheck();
    EXPECT_TRUE(starts.empty());
    const QStringList args = expectedArguments();
    EXPECT_EQ(f.UpdaterArgs(), args);
    EXPECT_EQ(f.Parameters(), "\"/updates/pq-upd.run\" \"" + path("tmp") + "/pq-upd.run\" \"50000\" \"" +
                                  QString::number(f.Theme()) + "\" \"XlMain\" \"Planquill XL\" \"Excel\"");
    form.reset();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, install + "QuorvaneUpdate");
    EXPECT_EQ(starts[0].arguments, args);
    EXPECT_EQ(settings().ReadString("Main", "Updated", ""), "1");

    // The second form clears the mark the first one left, from 1 to 0, and has no update waiting,
    // so its own tear-down starts nothing.
    PolicyForm& next = create();
    next.digitize_setVersion("7.2", true);
    EXPECT_FALSE(next.Updated());
    EXPECT_EQ(settings().ReadString("Main", "Updated", ""), "0");
    form.reset();
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(UpdatePolicyTest, NextTimeLeavesNothingToStart)
{
    configure();
    serve(kUpdateAnswer);
    queryAnswer = kUpdateNextTime;
    PolicyForm& f = create();
    f.real = true;
    f.UpdateCheck();
    EXPECT_TRUE(f.Parameters().isEmpty());
    form.reset();
    EXPECT_TRUE(starts.empty());
}

TEST_F(UpdatePolicyTest, TheLatestVersionOnlyOnRequestAndNeverAfterAFailure)
{
    configure();
    serve(kCurrentAnswer);
    PolicyForm& f = create();
    f.real = true;
    f.CheckForUpdates(true, "Planquill XL");
    EXPECT_TRUE(updateMessages().empty()) << "a quiet check says nothing";
    f.UpdateCheck();
    EXPECT_EQ(updateTexts(), QStringList{"This computer has the latest version of Planquill XL."});
    EXPECT_EQ(updateMessages()[0].DialogType, mtInformation);

    // A server that cannot be reached.
    machineSettings("Update Server", "127.0.0.1:" + QString::number(nettest::ClosedPort()));
    // The error text ends with the Support Contact from the machine-wide file, and the statement
    // about the latest version is not repeated.
    f.UpdateCheck();
    EXPECT_EQ(updateTexts(), (QStringList{"This computer has the latest version of Planquill XL.",
                                          "Internet error (12029)\nCall us. "}));
    EXPECT_TRUE(f.Parameters().isEmpty());
    EXPECT_TRUE(starts.empty());
}

TEST_F(UpdatePolicyTest, TheServerComesOnlyFromTheMachineWideFile)
{
    // A per-user file never names the server.
    settings().WriteString("Update", "Update Server", "evil.example");
    // The machine-wide file is not written in this test, so the check has no server and ends in
    // the internal error with the default contact, whatever the per-user file says.
    settings().WriteString("Update", "Serial Number", "PQ-1");
    PolicyForm& f = create();
    f.real = true;
    f.UpdateCheck();
    EXPECT_EQ(updateTexts(), QStringList{"Internal error. " + DefaultSupportContact});
    EXPECT_TRUE(DefaultSupportContact.endsWith(' '));
    EXPECT_TRUE(starts.empty());
}

TEST_F(UpdatePolicyTest, NoLogOrMessageHoldsTheAccount)
{
    configure();
    machineSettings("Update Account Password", "Sup3rS3cret");
    serve(kUpdateAnswer);
    QStringList log;
    // Set before the handler is installed and cleared after it is replaced, because log is a local
    // list.
    gLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    QLoggingCategory::setFilterRules(QStringLiteral("planquill.*=true"));
    PolicyForm& f = create({2, 33});
    f.real = true;
    f.UpdateCheck(); // a failed start, logged with its command line
    machineSettings("Update Server", "127.0.0.1:" + QString::number(nettest::ClosedPort()));
    f.UpdateCheck(); // a failed inquiry
    form.reset();    // the start at tear-down
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    gLog = nullptr;

    // Guards the loop below, which would pass without looking at anything if no line had been
    // captured.
    EXPECT_GE(log.size(), 3);
    for (const QString& line : log) {
        EXPECT_FALSE(line.contains("Sup3rS3cret")) << line.toStdString();
        EXPECT_FALSE(line.contains("Authorization", Qt::CaseInsensitive)) << line.toStdString();
    }
    for (const auto& r : messages.log())
        EXPECT_FALSE(r.Message.contains("Sup3rS3cret"));
}
