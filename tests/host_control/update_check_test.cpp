// The update check component against a loopback HTTPS server trusted
// through its CA file: the inquiry's bytes, failures, the answer table with
// its messages, result codes, query texts and hand-off, hostile answers,
// and the query form.
#include "host_control/update_check.h"
#include "host_control/update_query.h"

#include "common/dialog_test_support.h"
#include "common/test_support.h"
#include "loopback_https.h"
#include "platform/core/known_folders.h"
#include "platform/core/numbers.h"
#include "platform/net/base64.h"
#include "platform/os/version_note.h"
#include "platform_os/elf_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>

namespace {

// A version is packed with one byte for each part, the major part highest. Here that is 7 *
// 16777216 + 0 * 65536 + 1 * 256 + 25 = 117440793, so packed versions compare as plain numbers. A
// part above 255 has no place in this form.
const std::uint32_t kInstalled = (7u << 24) | (1u << 8) | 25u; // 7.0.1.25

// Sets an environment variable for the lifetime of the object and then puts the former state back,
// so one test's folders do not reach the next. The name is kept as a pointer and must outlive the
// object, as the string literals passed here do.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : fName(name)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive the change.
        if (const char* old = std::getenv(name))
            fOld = QByteArray(old);
        setenv(name, value.toLocal8Bit().constData(), 1);
    }
    ~ScopedEnv()
    {
        // A variable that was set but empty is restored as empty; one that did not exist is
        // removed again. The optional keeps these two cases apart.
        if (fOld)
            setenv(fName, fOld->constData(), 1);
        else
            unsetenv(fName);
    }

private:
    const char* fName;
    std::optional<QByteArray> fOld;
};

// Writes a small ELF file whose version note carries the given version in both of its fields, so
// the check has an installed library to read. The folder is created first. The assertion leaves
// only this function; a failure is recorded, but the caller goes on.
void writeElf(const QString& path, const QString& version)
{
    elftest::ElfSpec spec;
    spec.notes = elftest::note("Planquill", 1, platform::EncodeVersionNoteDesc({version, version}));
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(testsupport::writeFileBytes(path, elftest::build(spec)));
}

// Builds one file entry of the answer. The version goes in as the decimal form of the packed
// number, not as dotted text, and nothing is escaped.
std::string file(const std::string& name, const std::string& path, std::uint32_t version, int useRevision = 0)
{
    return "<File><Name>" + name + "</Name><Path>" + path + "</Path><Version>" + std::to_string(version) +
           "</Version><Use_Revision>" + std::to_string(useRevision) + "</Use_Revision></File>";
}

// The extra elements stand between the result and the file list, outside the list itself. Text is
// inserted as given, which lets tests put malformed values and odd names into an answer.
std::string answer(const std::string& result, const std::string& files, const std::string& extra = {})
{
    return "<?xml version=\"1.0\"?><UpdateResponse><Result>" + result + "</Result>" + extra + "<Files>" + files +
           "</Files></UpdateResponse>";
}

// The update and the upgrade have different names and sizes so that a mix-up shows. The sizes also
// lie on either side of the step from seconds to minutes: 50000 reads as 50 seconds and 60000 as
// one minute.
const std::string kUpdateNames = "<UpdFileName>pq-upd.run</UpdFileName><UpdFileSize>50000</UpdFileSize>"
                                 "<MajorUpdFileName>pq-8.run</MajorUpdFileName><UpgradeFileSize>60000</UpgradeFileSize>";

// One message the component wanted to show, recorded instead of being put on the screen.
struct Message {
    QString caption, text;
    TMsgDlgType type;
    int help;
};

// Gives each test a temporary install, temp and system folder, a configured component and hooks
// that stand in for the user. A test sets body and status, calls serve, runs Execute and then
// reads the result code, messages and queries. Tests that need no scripted server set the address
// themselves.
class UpdateCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nettest::NoProxy(); }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(path("tmp"));
        // The variables point the temp folder and the system library folder into the temporary
        // root. Each guard is held by pointer, because a growing vector would otherwise copy and
        // destroy the guards and so restore the variables too early.
        env.emplace_back(std::make_unique<ScopedEnv>("PLANQUILL_TEMP", path("tmp")));
        env.emplace_back(std::make_unique<ScopedEnv>("PLANQUILL_SYSTEM", path("sys")));
        writeElf(path("app/libPlanquillXL.so"), "7.0.1.25");
        writeElf(path("app/addins/libAddin.so"), "7.0.1.25");
        // The part 300 does not fit in one byte, so this file exists but its version cannot be
        // packed.
        writeElf(path("app/libWide.so"), "7.300.0.0");
        testsupport::writeFileBytes(path("app/libPlain.so"), "no version note");
        writeElf(path("sys/libSys.so"), "1.0.0.0");

        update.setAppPath(path("app"));
        update.setApplication("Planquill XL");
        update.setSerialNumber("PQ-123_4.5");
        update.setUserName("estimator");
        update.setPassword("s3cret:pw");
        update.setSupportContact("Call us. ");
        update.setCAFile(nettest::Pki().caFile);
        update.setHelpContext(1380);
        update.setConnectTimeoutMs(3000);
        update.setPostTimeoutMs(5000);
        // Takes the place of the message box: it records the message and answers OK, so Execute
        // runs on without a user.
        update.OnMessageEvent = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons, int h,
                                       TMsgDlgBtn, int& r, TObject*) {
            messages.push_back({c, m, t, h});
            r = mrOk;
        };
        // Reports the installed version for whatever file is asked about, which lets a file entry
        // with Use_Revision set be compared without a file on disk.
        update.OnGetRevisionNumber = [](const QString&, QString& r, TObject*) { r = "7.0.1.25"; };
        // The query function is shared by the whole process, so the former one is kept. The
        // replacement records the text and returns the test's current queryAnswer.
        previousQuery = SetUpdateQueryFunction([this](const TUpdateQueryRequest& r) {
            queries.append(r.UpdateText);
            return queryAnswer;
        });
    }
    // The installed function captures this fixture and must be gone before the fixture is
    // destroyed.
    void TearDown() override { SetUpdateQueryFunction(previousQuery); }

    QString path(const QString& sub) const { return root.path() + "/" + sub; }

    // Serves the scripted answer on the inquiry path and records the request.
    void serve()
    {
        // The handler reads status and body at each request, so a test can change them between two
        // Execute calls without serving again.
        server.server().Post("/registrations/update_inquiry.php",
                             [this](const httplib::Request& req, httplib::Response& res) {
                                 // The handler runs on a thread of the server while the test waits
                                 // in Execute, so the list of requests is filled under the lock.
                                 std::lock_guard lock(m);
                                 requests.push_back(req);
                                 res.status = status;
                                 res.set_content(body, "text/xml");
                             });
        server.start();
        // The address can be set only after the start, since it includes the port the server
        // listens on.
        update.setUpdateServer(QString::fromLatin1(server.hostPort()));
    }
    // Reduces the messages to their texts, in order, so that one comparison checks both their
    // number and their wording.
    QStringList texts() const
    {
        QStringList t;
        for (const Message& msg : messages)
            t.append(msg.text);
        return t;
    }

    QTemporaryDir root;
    std::vector<std::unique_ptr<ScopedEnv>> env;
    nettest::LoopbackHttps server;
    std::mutex m;
    std::vector<httplib::Request> requests;
    int status = 200;
    std::string body;
    TQMRWebUpdate_V3 update;
    std::vector<Message> messages;
    QStringList queries;
    int queryAnswer = kUpdateNow;
    TUpdateQueryFunction previousQuery;
};

// The whole query text for an update. The time phrase is the only part that varies between the
// cases.
QString updateText(const QString& time)
{
    return "There is an update available for Planquill XL. It will take approximately " + time +
           " to download with a 10 megabit connection.\n\nWhen do you want to install it?";
}

// The upgrade differs from the update in its first sentence only, so the query text shows which of
// the two was offered.
QString upgradeText(const QString& time)
{
    return "There is a new version of Planquill XL available. It will take approximately " + time +
           " to download with a 10 megabit connection.\n\nWhen do you want to install it?";
}

// The decimal separator comes from the display settings, so the expected text holds under other
// locales as well.
QString oneMinute()
{
    return QStringLiteral("1") + platform::FormatSettings::Display().DecimalSeparator + QStringLiteral("0 minutes");
}

} // namespace

TEST_F(UpdateCheckTest, TheInquirySendsItsBytesAndTheAccountOverHttps)
{
    // The listed version equals the installed one, so the check ends with 30, nothing to install,
    // and says nothing.
    body = answer("0", file("libPlanquillXL.so", "{app}", kInstalled));
    serve();
    update.Execute(true);
    ASSERT_EQ(requests.size(), 1u);
    const httplib::Request& r = requests.front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/registrations/update_inquiry.php");
    EXPECT_EQ(r.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.get_header_value("User-Agent"), "Update Check (PQ-123_4.5)");
    // Basic authentication splits the account at the first colon, so a password that contains a
    // colon still arrives whole.
    EXPECT_EQ(r.get_header_value("Authorization"), "Basic " + platform::Base64Encode("estimator:s3cret:pw").toStdString());
    // The XML is sent as it stands after the field name, with no percent encoding. A markup
    // character or an ampersand in the serial number would therefore change the request, which is
    // why such numbers are refused before sending.
    EXPECT_EQ(r.body, "update_inquiry=<UpdateInquire>\r\n\t<SerialNumber>PQ-123_4.5</SerialNumber>\r\n"
                      "</UpdateInquire>\r\n");
    EXPECT_EQ(update.ResultCode(), 30);
    EXPECT_TRUE(messages.empty());
}

TEST_F(UpdateCheckTest, SettingsThatCannotMakeARequestStopWithTheInternalError)
{
    // The server runs although no request is expected; without it the empty request list at the
    // end would prove nothing.
    serve();
    struct Case {
        const char* name;
        std::function<void(TQMRWebUpdate_V3&)> change;
    };
    // Each case spoils one setting of an otherwise complete configuration. The serial numbers with
    // markup, a blank or an ampersand are refused, while letters, digits, hyphen, underscore and
    // dot pass in the inquiry test above.
    const std::vector<Case> cases = {
        {"no server", [](TQMRWebUpdate_V3& u) { u.setUpdateServer(""); }},
        {"no install folder", [](TQMRWebUpdate_V3& u) { u.setAppPath(""); }},
        {"no application", [](TQMRWebUpdate_V3& u) { u.setApplication(""); }},
        {"no serial number", [](TQMRWebUpdate_V3& u) { u.setSerialNumber(""); }},
        {"serial number with markup", [](TQMRWebUpdate_V3& u) { u.setSerialNumber("PQ</SerialNumber><x>"); }},
        {"serial number with a blank", [](TQMRWebUpdate_V3& u) { u.setSerialNumber("PQ 1"); }},
        {"serial number with an ampersand", [](TQMRWebUpdate_V3& u) { u.setSerialNumber("PQ&a=1"); }},
    };
    // Kept here because the first case clears the address and the later ones need it back.
    const QString server = update.UpdateServer();
    for (const Case& c : cases) {
        // The four settings are restored before the change is applied, so a case sees only its own
        // fault and not the one left by the case before it.
        messages.clear();
        update.setUpdateServer(server);
        update.setAppPath(path("app"));
        update.setApplication("Planquill XL");
        update.setSerialNumber("PQ-1");
        c.change(update);
        update.Execute(true);
        EXPECT_EQ(update.ResultCode(), 23) << c.name;
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].caption, "Update Check");
        EXPECT_EQ(messages[0].text, "Internal error. Call us. ") << c.name;
        EXPECT_EQ(messages[0].type, mtError);
    }
    // All cases stop before anything is sent, not after a failed exchange.
    EXPECT_TRUE(requests.empty());
}

TEST_F(UpdateCheckTest, FailedInquiriesReportTheirCodeAndNeverTheLatestVersion)
{
    struct Case {
        const char* name;
        int status;
        QString expected;
    };
    // Statuses other than 200, a redirect included, are failures of the inquiry.
    status = 500;
    // The body would mean that everything is current if it were read. With status 500 it must be
    // ignored, or a failing server would pass for an up-to-date installation.
    body = answer("0", "");
    serve();
    update.Execute(true);
    EXPECT_EQ(update.ResultCode(), 500);
    EXPECT_EQ(texts(), QStringList{"Internet error (500)\nCall us. "});

    messages.clear();
    // The redirect is reported under its own number and is not followed.
    status = 302;
    update.Execute(true);
    EXPECT_EQ(update.ResultCode(), 302);
    EXPECT_EQ(texts(), QStringList{"Internet error (302)\nCall us. "});

    // Nobody listening, and a server whose certificate no trusted authority signed.
    messages.clear();
    // A refused connection gives 12029, which goes into the same message form as an HTTP status.
    update.setUpdateServer("127.0.0.1:" + QString::number(nettest::ClosedPort()));
    update.Execute(true);
    EXPECT_EQ(update.ResultCode(), 12029);
    EXPECT_EQ(texts(), QStringList{"Internet error (12029)\nCall us. "});

    // This server answers properly and its body alone would count as good news, so only the
    // certificate, which the configured CA file does not vouch for, can make the check fail.
    nettest::LoopbackHttps foreign(nettest::Pki().foreignCertFile, nettest::Pki().foreignKeyFile);
    foreign.server().Post("/registrations/update_inquiry.php",
                          [](const httplib::Request&, httplib::Response& res) { res.set_content("<Result>0</Result>", "text/xml"); });
    foreign.start();
    messages.clear();
    update.setUpdateServer(QString::fromLatin1(foreign.hostPort()));
    update.Execute(true);
    // The exact code of a certificate failure is left open. The test requires only 12000 or more
    // and, from the message, a number beginning with 120.
    EXPECT_GE(update.ResultCode(), 12000);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("Internet error (120")) << messages[0].text.toStdString();
    EXPECT_TRUE(queries.isEmpty());
}

TEST_F(UpdateCheckTest, ASilentServerTimesOut)
{
    nettest::SilentPeer silent;
    update.setUpdateServer("127.0.0.1:" + QString::number(silent.port()));
    // The fixture's limits of 3000 and 5000 ms are cut so that the wait ends well within a second
    // or so.
    update.setConnectTimeoutMs(300);
    update.setPostTimeoutMs(600);
    update.Execute(true);
    EXPECT_EQ(update.ResultCode(), 12002);
    EXPECT_EQ(texts(), QStringList{"Internet error (12002)\nCall us. "});
}

TEST_F(UpdateCheckTest, ExecuteActsOnTheAnswer)
{
    // One above the installed number, that is 7.0.1.26. An offered version must be higher than the
    // installed one to count as an update.
    const std::uint32_t newer = kInstalled + 1;
    struct Case {
        const char* name;
        std::string body;
        int query;      // the user's answer when asked
        // Negative values carry the user's choice: -1 now, -2 when the workbook closes, -3 next
        // time. Positive values are outcomes without an accepted offer, such as 30 for nothing to
        // install, 31 for an answer that makes no sense and 40 for an installed version that
        // cannot be read.
        int result;     // ResultCode
        QString asked;  // the query text, empty when not asked
        QStringList said;
        // Update files come from /updates/ and upgrade files from /downloads/, so the folder shows
        // which of the two names was taken.
        QString url;    // DownLoadURL, empty: no hand-off
        int size = 0;
    };
    // Results 0, 3, 4 and 6 offer an update only when a listed file is older than offered. With 10
    // and 16 the upgrade is offered even when no file is older. 13 takes the update if a file is
    // older and otherwise the upgrade. A Fail answer uses its Code as the result, but an update
    // code such as 3 becomes 31 there. An upgrade size of 0 is announced as 10 seconds although
    // the stored size stays 0.
    const std::vector<Case> cases = {
        {"update, a file older", answer("3", file("libPlanquillXL.so", "{app}", newer), kUpdateNames), kUpdateNow, -1,
         updateText("50 seconds"), {}, "/updates/pq-upd.run", 50000},
        {"update, the first file current and the second older",
         answer("0", file("libPlanquillXL.so", "{app}", kInstalled) + file("libAddin.so", "{app}\\addins", newer),
                kUpdateNames),
         kUpdateNextTime, -3, updateText("50 seconds"), {}, "/updates/pq-upd.run", 50000},
        {"update, all files current", answer("4", file("libPlanquillXL.so", "{app}", kInstalled), kUpdateNames),
         kUpdateNow, 30, {}, {}, {}},
        {"update, files older than installed", answer("6", file("libPlanquillXL.so", "{app}", kInstalled - 1), kUpdateNames),
         kUpdateNow, 30, {}, {}, {}},
        {"no files listed", answer("0", "", kUpdateNames), kUpdateNow, 30, {}, {}, {}},
        {"5 with a file older", answer("5", file("libPlanquillXL.so", "{app}", newer), kUpdateNames), kUpdateNow, 30,
         {}, {}, {}},
        {"upgrade, files current", answer("10", file("libPlanquillXL.so", "{app}", kInstalled), kUpdateNames),
         kUpdateWhenWorkbookCloses, -2, upgradeText(oneMinute()), {}, "/downloads/pq-8.run", 60000},
        {"13 with a file older offers the update",
         answer("13", file("libPlanquillXL.so", "{app}", newer), kUpdateNames), kUpdateNow, -1,
         updateText("50 seconds"), {}, "/updates/pq-upd.run", 50000},
        {"13 with files current offers the upgrade",
         answer("13", file("libPlanquillXL.so", "{app}", kInstalled), kUpdateNames), kUpdateNow, -1,
         upgradeText(oneMinute()), {}, "/downloads/pq-8.run", 60000},
        {"upgrade of size 0", answer("16", "", "<MajorUpdFileName>pq-8.run</MajorUpdFileName><UpgradeFileSize>0</UpgradeFileSize>"),
         kUpdateNow, -1, upgradeText("10 seconds"), {}, "/downloads/pq-8.run", 0},
        {"upgrade without a file name", answer("10", "", "<UpdFileName>pq-upd.run</UpdFileName>"), kUpdateNow, 10, {},
         {"There is a new version of Planquill XL available. \n\nCall us. "}, {}},
        {"an installed file missing", answer("3", file("libGone.so", "{app}", newer), kUpdateNames), kUpdateNow, 40,
         {}, {"Unknown result code (40)Call us. "}, {}},
        {"a file without version reads 0, not the previous file's version",
         answer("3", file("libPlanquillXL.so", "{app}", kInstalled) + file("libPlain.so", "{app}", kInstalled),
                kUpdateNames),
         kUpdateNow, -1, updateText("50 seconds"), {}, "/updates/pq-upd.run", 50000},
        {"{sys} is the system library folder", answer("3", file("libSys.so", "{sys}", (1u << 24) + 1), kUpdateNames),
         kUpdateNow, -1, updateText("50 seconds"), {}, "/updates/pq-upd.run", 50000},
        {"another prefix is unreadable", answer("3", file("libSys.so", "C:\\Windows", newer), kUpdateNames), kUpdateNow,
         40, {}, {"Unknown result code (40)Call us. "}, {}},
        {"an installed version part above 255 is unreadable",
         answer("3", file("libWide.so", "{app}", newer), kUpdateNames), kUpdateNow, 40, {},
         {"Unknown result code (40)Call us. "}, {}},
        {"the revision number stands for a revision-versioned file",
         answer("3", file("PlanquillXL.xlam", "{app}", newer, 1), kUpdateNames), kUpdateNow, -1,
         updateText("50 seconds"), {}, "/updates/pq-upd.run", 50000},
        {"Fail with code 30", answer("Fail", "", "<Code>30</Code>" + kUpdateNames), kUpdateNow, 30, {}, {}, {}},
        {"Fail with an update code clears the names",
         answer("Fail", file("libPlanquillXL.so", "{app}", newer), "<Code>3</Code>" + kUpdateNames), kUpdateNow, 31,
         {}, {"Unknown result code (31)Call us. "}, {}},
        {"Fail with a code that is no number", answer("Fail", "", "<Code>x</Code>"), kUpdateNow, 31, {},
         {"Unknown result code (31)Call us. "}, {}},
        {"Fail with a negative code", answer("Fail", file("libPlanquillXL.so", "{app}", newer), "<Code>-1</Code>"),
         kUpdateNow, 31, {}, {"Unknown result code (31)Call us. "}, {}},
        {"Fail with another code", answer("Fail", file("libPlanquillXL.so", "{app}", kInstalled), "<Code>25</Code>"),
         kUpdateNow, 25, {}, {"Unknown result code (25)Call us. "}, {}},
        {"an unknown result", answer("11", file("libPlanquillXL.so", "{app}", newer), kUpdateNames), kUpdateNow, 31,
         {}, {"Unknown result code (31)Call us. "}, {}},
        {"a result out of range", answer("40", "", kUpdateNames), kUpdateNow, 31, {},
         {"Unknown result code (31)Call us. "}, {}},
        {"a result that is no number", answer("three", "", kUpdateNames), kUpdateNow, 31, {},
         {"Unknown result code (31)Call us. "}, {}},
        {"no result", "<Files></Files>", kUpdateNow, 31, {}, {"Unknown result code (31)Call us. "}, {}},
        {"a known code without an offer", answer("2", file("libPlanquillXL.so", "{app}", newer), kUpdateNames),
         kUpdateNow, 2, {}, {"Unknown result code (2)Call us. "}, {}},
    };
    serve();
    for (const Case& c : cases) {
        // A new component for each case keeps the result code and hand-off of one case from
        // showing up in the next. It has no account, since the scripted handler does not ask for
        // one.
        TQMRWebUpdate_V3 u;
        u.setAppPath(update.AppPath());
        u.setApplication("Planquill XL");
        u.setSerialNumber("PQ-1");
        u.setSupportContact("Call us. ");
        u.setCAFile(nettest::Pki().caFile);
        u.setUpdateServer(update.UpdateServer());
        // The handlers taken from the fixture's component still record into the fixture, so
        // messages can be read as in the other tests.
        u.OnMessageEvent = update.OnMessageEvent;
        u.OnGetRevisionNumber = update.OnGetRevisionNumber;
        // Messages and queries collect across calls, so both lists are emptied before each run.
        messages.clear();
        queries.clear();
        body = c.body;
        queryAnswer = c.query;
        u.Execute(true);
        EXPECT_EQ(u.ResultCode(), c.result) << c.name;
        // An empty expected text stands for no question at all, and so for an empty list, not for
        // a list with an empty text.
        EXPECT_EQ(queries, c.asked.isEmpty() ? QStringList() : QStringList{c.asked}) << c.name;
        EXPECT_EQ(texts(), c.said) << c.name;
        for (const Message& msg : messages) {
            EXPECT_EQ(msg.caption, "Update Check");
            // The notice of a new version is a confirmation; the other messages in this table are
            // errors.
            EXPECT_EQ(msg.type, msg.text.startsWith("There is") ? mtConfirmation : mtError) << c.name;
        }
        // This holds for each answer to the query: even after Next Time the address is expected to
        // be set.
        EXPECT_EQ(u.DownLoadURL(), c.url) << c.name;
        if (!c.url.isEmpty()) {
            // Splitting at the slashes gives an empty part, the folder and the name, so section 2
            // of /updates/pq-upd.run is pq-upd.run. The local file takes that name in the temp
            // folder.
            EXPECT_EQ(u.UpdateFile(), path("tmp/") + c.url.section('/', 2)) << c.name;
            EXPECT_EQ(u.DownLoadSize(), c.size) << c.name;
        }
    }
}

TEST_F(UpdateCheckTest, TheNewVersionMessageCarriesTheHelpContext)
{
    // Without an upgrade file name there is nothing to hand over, so result 10 ends in a message
    // instead of the query. The help number is the one set in SetUp.
    body = answer("10", "");
    serve();
    update.Execute(true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, mtConfirmation);
    EXPECT_EQ(messages[0].help, 1380);
    EXPECT_EQ(update.ResultCode(), 10);
}

TEST_F(UpdateCheckTest, HostileInstallerNamesEndAs31WithoutQueryOrHandOff)
{
    // The file lies in the temp folder, where an old installer of the offered name would be
    // deleted, so a name accepted by mistake could cost a file.
    const QString victim = path("tmp/victim.run");
    testsupport::writeFileBytes(victim, "keep");
    // The names cover both kinds of slash, the dot names, a quote, control characters, 256 bytes
    // and bytes that are not UTF-8. The literal with \x7f is split in two because the b after it
    // would otherwise be read as another hex digit.
    const std::vector<std::string> names = {
        "../victim.run", "..", ".", "sub/victim.run", "sub\\victim.run", "a\"b.run", "a\tb.run", "a\x7f" "b.run",
        std::string(256, 'a'), "\xff\xfe.run",
    };
    serve();
    for (const std::string& name : names) {
        messages.clear();
        // The listed file is older than offered, so the update would be offered if the name were
        // acceptable. The name alone decides the outcome.
        body = answer("3", file("libPlanquillXL.so", "{app}", kInstalled + 1),
                      "<UpdFileName>" + name + "</UpdFileName><UpdFileSize>10</UpdFileSize>");
        update.Execute(true);
        EXPECT_EQ(update.ResultCode(), 31) << name;
        EXPECT_EQ(texts(), QStringList{"Unknown result code (31)Call us. "}) << name;
        // The component is reused for all names, so this also shows that no address is left from
        // an earlier round.
        EXPECT_TRUE(update.DownLoadURL().isEmpty()) << name;
    }
    EXPECT_TRUE(queries.isEmpty());
    EXPECT_EQ(testsupport::readFileBytes(victim), "keep");
    // 255 bytes is still a plain name.
    EXPECT_TRUE(TQMRWebUpdate_V3::IsPlainFileName(QByteArray(255, 'a')));
}

TEST_F(UpdateCheckTest, AnOversizedAnswerIsAnInvalidServerResponse)
{
    // The 1 MiB of blanks together with the markup makes the answer longer than 1 MiB. It is
    // otherwise a valid offer, so it must be dropped for its length and not read in part.
    body = answer("3", std::string(1024 * 1024, ' '), kUpdateNames);
    serve();
    update.Execute(true);
    EXPECT_EQ(update.ResultCode(), 12152);
    EXPECT_EQ(texts(), QStringList{"Internet error (12152)\nCall us. "});
    EXPECT_TRUE(queries.isEmpty());
}

TEST_F(UpdateCheckTest, EveryAnswerPreparesTheHandOffAndDeletesOnlyARegularOldInstaller)
{
    body = answer("3", file("libPlanquillXL.so", "{app}", kInstalled + 1), kUpdateNames);
    serve();
    const QString old = path("tmp/pq-upd.run");
    // An ordinary file of the installer's name stands for one left by an earlier download.
    testsupport::writeFileBytes(old, "old installer");
    queryAnswer = kUpdateNextTime;
    update.Execute(true);
    EXPECT_EQ(update.ResultCode(), -3);
    EXPECT_FALSE(QFileInfo::exists(old)) << "Next Time still deletes the old installer";
    EXPECT_EQ(update.DownLoadURL(), "/updates/pq-upd.run");

    // A link of that name is left alone, and so is what it points to.
    const QString target = path("precious.txt");
    testsupport::writeFileBytes(target, "precious");
    // The link can be created only because the first check deleted the file of that name;
    // QFile::link does not overwrite.
    ASSERT_TRUE(QFile::link(target, old));
    queryAnswer = kUpdateNow;
    update.Execute(true);
    EXPECT_EQ(update.ResultCode(), -1);
    // Both the link and its target have to survive. Deleting through the name would lose the
    // first, and following it would lose the second.
    EXPECT_TRUE(QFileInfo(old).isSymLink());
    EXPECT_EQ(testsupport::readFileBytes(target), "precious");

    // Any other answer of the query counts as "When Workbook Closes".
    queryAnswer = 7;
    // The value 7 is none of the three answers, and it gives -2, the same as the answer for the
    // closing workbook.
    update.Execute(true);
    EXPECT_EQ(update.ResultCode(), -2);

    // The next check with nothing to install leaves no hand-off behind.
    body = answer("0", "");
    // The same component held a hand-off from the check before, so the empty values below show
    // that each check starts by dropping the old one.
    update.Execute(true);
    EXPECT_EQ(update.ResultCode(), 30);
    EXPECT_TRUE(update.DownLoadURL().isEmpty());
    EXPECT_TRUE(update.UpdateFile().isEmpty());
}

TEST(UpdateCheckTexts, DownloadTime)
{
    const QString minutes25 = QStringLiteral("2") + platform::FormatSettings::Display().DecimalSeparator + "5 minutes";
    // Sizes below 60000 are divided by 1000 and rounded to whole seconds, with halves going to the
    // even number: 2.5 gives 2 and 3.5 gives 4. The unit is chosen before rounding, so 59999 reads
    // as 60 seconds and not as a minute. From 60000 on the size is divided by 60000 and shown with
    // one decimal, so 150000 gives 2.5.
    const std::vector<std::pair<int, QString>> cases = {
        {0, "0 seconds"},       {50000, "50 seconds"}, {2500, "2 seconds"}, {3500, "4 seconds"},
        {59999, "60 seconds"},  {60000, QStringLiteral("1") + platform::FormatSettings::Display().DecimalSeparator + "0 minutes"},
        {150000, minutes25},    {-1, "0 seconds"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(TQMRWebUpdate_V3::DownloadTimeText(size), text) << size;
}

TEST(UpdateCheckTexts, UpdaterArgumentsAndCommandLine)
{
    // The four values passed in come first and in this order, followed by three fixed ones. The
    // updater gets them by position, so the order is part of the agreement with it.
    const QStringList args = UpdaterArguments("/updates/pq-upd.run", "/tmp/pq-upd.run", -1, 19);
    EXPECT_EQ(args, (QStringList{"/updates/pq-upd.run", "/tmp/pq-upd.run", "-1", "19", "XlMain", "Planquill XL",
                                 "Excel"}));
    // Each argument is quoted, the numbers included, and one blank stands between them. A quote
    // inside an argument would break this form; installer names with a quote are refused earlier.
    EXPECT_EQ(UpdaterCommandLine(args),
              "\"/updates/pq-upd.run\" \"/tmp/pq-upd.run\" \"-1\" \"19\" \"XlMain\" \"Planquill XL\" \"Excel\"");
}

TEST(UpdateFileCollection, WalksTheFileEntriesInOrder)
{
    // The first entry stands outside the Files element and must not be counted. The other four mix
    // complete entries with missing elements and unreadable numbers.
    const QByteArray text = "<Result>0</Result><File><Name>outside</Name></File><Files>"
                            "<File><Name>a.so</Name><Path>{app}</Path><Version>16777216</Version></File>"
                            "<File><Name>b.so</Name><Path>{sys}\\x</Path><Version>abc</Version>"
                            "<Use_Revision>1</Use_Revision></File>"
                            "<File><Name>c.so</Name><Version>4294967295</Version><Use_Revision>x</Use_Revision></File>"
                            "<File><Name>d.so</Name><Version>-1</Version></File>"
                            "</Files>";
    const TQMRUpdateFileCollection files = TQMRUpdateFileCollection::FromAnswer(text);
    ASSERT_EQ(files.Count(), 4);
    EXPECT_EQ(files.Items(0).FileName, "a.so");
    EXPECT_EQ(files.Items(0).Path, "{app}");
    // 16777216 is 1 shifted left by 24 bits, which is version 1.0.0.0.
    EXPECT_EQ(files.Items(0).NewVersion, 1u << 24);
    EXPECT_FALSE(files.Items(0).UseRevision);
    EXPECT_EQ(files.Items(1).Path, "{sys}\\x");
    // A version that is no number becomes 0 and so can never be higher than an installed one.
    EXPECT_EQ(files.Items(1).NewVersion, 0u);
    EXPECT_TRUE(files.Items(1).UseRevision);
    // The largest 32-bit value is kept whole, so the number is not read into a signed 32-bit
    // integer with a lower limit.
    EXPECT_EQ(files.Items(2).NewVersion, 0xFFFFFFFFu);
    // Neither a missing Use_Revision nor one that is not a number turns the flag on.
    EXPECT_FALSE(files.Items(2).UseRevision);
    // A version of -1 wraps round to the largest unsigned value and is not treated as unreadable,
    // unlike abc above.
    EXPECT_EQ(files.Items(3).NewVersion, 0xFFFFFFFFu);
    EXPECT_EQ(TQMRUpdateFileCollection::FromAnswer("<Files></Files>").Count(), 0);
}

TEST(UpdateQueryForm, LayoutAndAnswers)
{
    TfrmUpdateQuery form;
    EXPECT_EQ(form.windowTitle(), "Update Available");
    EXPECT_EQ(form.rgUpdate->title(), "Update");
    // The order matters: the index of a button is the value of UpdateRequest, so 0 is Now, 1 is
    // When Workbook Closes and 2 is Next Time.
    EXPECT_EQ(form.rgUpdate->Items(), (QStringList{"Now", "When Workbook Closes", "Next Time"}));
    EXPECT_EQ(form.rgUpdate->Columns(), 3);
    EXPECT_EQ(form.UpdateRequest(), 0);
    EXPECT_TRUE(form.btnCancel->isHidden());
    EXPECT_EQ(form.minimumSize(), QSize(386, 269));
    EXPECT_EQ(form.INISection(), "Update Query");
    // 2 is the last valid index. The values 3 and -1 after it are ignored, so the choice made
    // before them stands.
    form.setUpdateRequest(2);
    form.setUpdateRequest(3);
    form.setUpdateRequest(-1);
    EXPECT_EQ(form.UpdateRequest(), 2);
    // The controls must follow a change of size. The group box leaves 32 pixels of the panel's
    // width free, and the label takes the same width and ends above the box.
    form.resize(500, 300);
    EXPECT_EQ(form.rgUpdate->width(), form.pnlDlgMain->width() - 32);
    EXPECT_EQ(form.lblUpdate->width(), form.rgUpdate->width());
    EXPECT_EQ(form.lblUpdate->height(), form.rgUpdate->y() - 24);
    form.setUpdateText("There is an update.");
    EXPECT_TRUE(form.lblUpdate->wordWrap());
    EXPECT_EQ(form.UpdateText(), "There is an update.");

    QTemporaryDir dir;
    TUpdateQueryRequest request;
    request.UpdateText = "There is an update.";
    // The settings file lies in a temporary folder, so the form does not touch real settings.
    request.INIFile = dir.filePath("settings.ini");
    QString shown;
    // The action must be registered before ShowUpdateQuery is called, because that call does not
    // return until the dialog is closed.
    dialogtest::onModal([&shown](QDialog* d) {
        auto* f = qobject_cast<TfrmUpdateQuery*>(d);
        ASSERT_NE(f, nullptr);
        shown = f->UpdateText();
        f->setUpdateRequest(2);
        f->btnOK->click();
    });
    EXPECT_EQ(ShowUpdateQuery(request), kUpdateNextTime);
    EXPECT_EQ(shown, "There is an update.");
    dialogtest::onModal([](QDialog* d) {
        static_cast<TfrmUpdateQuery*>(d)->setUpdateRequest(1);
        d->findChild<QAbstractButton*>("btnOK")->click();
    });
    EXPECT_EQ(ShowUpdateQuery(request), kUpdateWhenWorkbookCloses);
    // OK without a choice gives Now, although the previous dialog with the same settings file
    // ended with another answer. The choice is not carried over.
    dialogtest::onModal([](QDialog* d) { d->findChild<QAbstractButton*>("btnOK")->click(); });
    EXPECT_EQ(ShowUpdateQuery(request), kUpdateNow);
    // Closed without OK: when the workbook closes.
    dialogtest::onModal([](QDialog* d) { d->close(); });
    EXPECT_EQ(ShowUpdateQuery(request), kUpdateWhenWorkbookCloses);
}
