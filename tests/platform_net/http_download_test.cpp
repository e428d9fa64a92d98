// TQMRHTTPGet::GetInetFile against a loopback HTTPS server trusted through CAFile.
#include "platform/net/base64.h"
#include "platform/net/qmr_http.h"
#include "platform/net/wininet_codes.h"

#include "loopback_https.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

using namespace platform;

namespace {

// Makes n bytes of lowercase text that differ from one 1024-byte block to the next, so a block
// lost, repeated or swapped on its way to disk breaks the comparison with the original.
std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    // The step of 7 runs through all 26 letters, and i / 1024 moves the sequence on at every
    // block. Index 0 gives 'a', index 1 gives 'h', and index 1024 gives (7168 + 1) % 26 = 19,
    // which is 't'.
    for (size_t i = 0; i < n; ++i)
        s[i] = char('a' + (i * 7 + i / 1024) % 26);
    return s;
}

// A file that is missing or cannot be opened gives the same empty array as an empty file, so tests
// that expect no file ask QFileInfo::exists instead.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// googletest builds a new fixture for each test, so folder, client and counters start fresh there.
// A test that loops over cases keeps them between rounds and has to clear what it checks.
class DownloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nettest::NoProxy(); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        target = dir.filePath("installer.bin");
        http.setCAFile(nettest::Pki().caFile);
        http.setConnectTimeoutMs(3000);
        http.setAgent("Update Download");
        // GetInetFile calls this on each count, so blocks holds the sequence of numbers reported.
        // A test that assigns its own handler replaces this one, and then blocks and cancelAt have
        // no effect.
        http.OnGetFileStatus = [this](int block, bool& cancel, TQMRHTTPGet* sender) {
            EXPECT_EQ(sender, &http);
            blocks.push_back(block);
            // Zero, the default, means never cancel. Otherwise the flag is raised for exactly one
            // block number.
            cancel = cancelAt > 0 && block == cancelAt;
        };
    }

    // Serves `body` at /files/installer.bin and records the requests.
    void serveFile(nettest::LoopbackHttps& server, const std::string& body)
    {
        // The body is captured by value because the handler runs after serveFile has returned,
        // when a temporary passed in, such as Pattern(4096), no longer exists.
        server.server().Get("/files/installer.bin", [this, body](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads, not on the test's.
            std::lock_guard lock(m);
            ++requests;
            // The marker tells a missing header from an empty one; get_header_value returns an
            // empty string for both.
            authorization = req.has_header("Authorization") ? req.get_header_value("Authorization") : "(none)";
            agent = req.get_header_value("User-Agent");
            res.set_content(body, "application/octet-stream");
        });
    }

    QByteArray url(const nettest::LoopbackHttps& server, const char* path = "/files/installer.bin") const
    {
        return "https://" + server.hostPort() + path;
    }

    // Removes the folder and whatever the test left in it when the fixture is destroyed.
    QTemporaryDir dir;
    QString target;
    TQMRHTTPGet http;
    std::vector<int> blocks;
    int cancelAt = 0;
    std::mutex m;
    int requests = 0;
    std::string authorization, agent;
};

TEST_F(DownloadTest, EveryAddressFormFetchesTheSamePathOverHttps)
{
    nettest::LoopbackHttps server;
    const std::string body = Pattern(3000);
    serveFile(server, body);
    server.start();
    const QByteArray tail = server.hostPort() + "/files/installer.bin";
    for (const QByteArray& address : {"http://" + tail, "https://" + tail, tail, "ftp://" + tail}) {
        SCOPED_TRACE(address.toStdString());
        // Without this, the file from the round before would satisfy the content check even if
        // nothing was written.
        QFile::remove(target);
        EXPECT_EQ(http.GetInetFile(address, target), 0);
        EXPECT_EQ(ReadAll(target), QByteArray::fromStdString(body));
    }
    // One request for each of the four addresses, so none of the forms costs a second fetch.
    EXPECT_EQ(requests, 4);
    EXPECT_EQ(agent, "Update Download");
}

// The body goes to disk in blocks of 1024 bytes whatever the transfer
// delivers; each block, and then the read that finds the end, is counted.
TEST_F(DownloadTest, CountsBlocksOf1024Bytes)
{
    // The sizes sit on both sides of the block limits. An empty list means that the sequence is
    // too long to spell out and is checked only against the computed count.
    const struct {
        size_t size;
        std::vector<int> blocks;
    } cases[] = {
        {0, {1}},
        {1, {1, 2}},
        {1024, {1, 2}},
        {1025, {1, 2, 3}},
        {2500, {1, 2, 3, 4}},
        {200 * 1024, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The body is bound into the handler when it is registered, so each size gets a server of
        // its own.
        nettest::LoopbackHttps server;
        const std::string body = Pattern(c.size);
        serveFile(server, body);
        server.start();
        blocks.clear();
        QFile::remove(target);
        EXPECT_EQ(http.GetInetFile(url(server), target), 0);
        EXPECT_EQ(ReadAll(target), QByteArray::fromStdString(body));
        // Rounds the size up to whole blocks and adds one for the read that finds the end: 1025
        // gives 2048 / 1024 + 1 = 3, 2500 gives 3 + 1 = 4, and an empty body gives 0 + 1 = 1.
        const int expected = int((c.size + 1023) / 1024) + 1;
        // Fatal, because the loop below indexes blocks up to the expected count and would run past
        // the end of a shorter vector.
        ASSERT_EQ(int(blocks.size()), expected);
        for (int i = 0; i < expected; ++i)
            EXPECT_EQ(blocks[size_t(i)], i + 1);
        if (!c.blocks.empty()) {
            EXPECT_EQ(blocks, c.blocks);
        }
    }
}

// The file is created for this user only, whatever the process's umask: the
// updater runs what it downloads with administrator rights, so nobody else
// may change it while it is being written.
TEST_F(DownloadTest, TheFileIsCreatedForThisUserOnly)
{
    nettest::LoopbackHttps server;
    serveFile(server, Pattern(4096));
    server.start();
    // With a mask of zero the system takes no permission bits away, so a restricted mode can only
    // come from the client. The mask belongs to the whole process and is put back before the first
    // ASSERT, which could leave the test early.
    const mode_t previous = ::umask(0);
    std::vector<QFile::Permissions> seen;
    // Looks at the permissions during the transfer, not just at its end. 4096 bytes give four
    // blocks and the end read, hence five samples.
    http.OnGetFileStatus = [&](int, bool&, TQMRHTTPGet*) { seen.push_back(QFileInfo(target).permissions()); };
    const int rc = http.GetInetFile(url(server), target);
    ::umask(previous);
    ASSERT_EQ(rc, 0);
    // The loop over an empty list would pass without having checked anything.
    ASSERT_FALSE(seen.empty());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    for (QFile::Permissions p : seen)
        EXPECT_EQ(p & others, QFile::Permissions()) << "while the file was written";
    // Checked again after the call, in case closing the file changes its mode.
    EXPECT_EQ(QFileInfo(target).permissions() & others, QFile::Permissions());
    EXPECT_TRUE(QFileInfo(target).permissions() & QFile::WriteOwner);
}

TEST_F(DownloadTest, CancelStopsAfterTheBlockAndKeepsThePartialFile)
{
    const std::string body = Pattern(100 * 1024);
    // The return value 3 stands for the cancel and has nothing to do with the block number; the
    // round with 1 shows that.
    for (int at : {1, 3}) {
        SCOPED_TRACE(at);
        nettest::LoopbackHttps server;
        serveFile(server, body);
        server.start();
        blocks.clear();
        cancelAt = at;
        EXPECT_EQ(http.GetInetFile(url(server), target), 3);
        EXPECT_EQ(int(blocks.size()), at);
        // The count is reported after its block is written, so the cancelled block is still in the
        // file: 1024 bytes for a cancel at 1, 3072 for a cancel at 3.
        EXPECT_EQ(ReadAll(target), QByteArray::fromStdString(body.substr(0, size_t(at) * 1024)));
    }
    // A cancel on the count of the end read still reports the cancel.
    nettest::LoopbackHttps server;
    // 1500 bytes make two blocks, so count 3 is the read that finds the end, and the whole body is
    // on disk by then.
    serveFile(server, Pattern(1500));
    server.start();
    blocks.clear();
    cancelAt = 3;
    EXPECT_EQ(http.GetInetFile(url(server), target), 3);
    // The loop left 3072 bytes in the same target, so this size also shows that the older content
    // was cut off.
    EXPECT_EQ(ReadAll(target).size(), 1500);
}

TEST_F(DownloadTest, AnswerOtherThan200WritesNoFile)
{
    // 204 is a success status, yet it counts as a failure here: only 200 leads to a file.
    for (int status : {204, 403, 404, 500}) {
        SCOPED_TRACE(status);
        nettest::LoopbackHttps server;
        server.server().Get("/files/installer.bin", [status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            // A 204 answer has no body by definition. The others send 50000 bytes, enough for 49
            // blocks if the client took an error page for the file.
            if (status != 204)
                res.set_content(std::string(50000, 'e'), "text/html");
        });
        server.start();
        // The result is 2 for each of these statuses; the status itself is not passed on, unlike
        // in Post.
        EXPECT_EQ(http.GetInetFile(url(server), target), 2);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(blocks.empty());
    }
}

TEST_F(DownloadTest, BasicAuthorizationOnlyWithUserName)
{
    // One server and one client serve all four requests. The setters keep their values between
    // calls, so the cases without a user name have to come first.
    nettest::LoopbackHttps server;
    serveFile(server, "x");
    server.start();
    EXPECT_EQ(http.GetInetFile(url(server), target), 0);
    EXPECT_EQ(authorization, "(none)");

    // A password alone is not an account, so still no header is sent.
    http.setPassword("only a password");
    EXPECT_EQ(http.GetInetFile(url(server), target), 0);
    EXPECT_EQ(authorization, "(none)");

    http.setUserName("acct");
    http.setPassword("pw");
    EXPECT_EQ(http.GetInetFile(url(server), target), 0);
    // Base64 of "acct:pw".
    EXPECT_EQ(authorization, "Basic YWNjdDpwdw==");

    // The name goes in as UTF-8 bytes. With an empty password the colon after the name is still
    // part of the encoded text.
    http.setUserName(QString::fromUtf8("Jürgen").toUtf8());
    http.setPassword("");
    EXPECT_EQ(http.GetInetFile(url(server), target), 0);
    EXPECT_EQ(authorization, "Basic SsO8cmdlbjo=");
}

// A transfer that fails after the file was created removes it.
TEST_F(DownloadTest, ShortTransfersLeaveNoFile)
{
    nettest::LoopbackHttps server;
    const std::string body = Pattern(8000);
    // Content-Length 8000, then the connection closes after 3000 bytes.
    server.server().Get("/short", [&body](const httplib::Request&, httplib::Response& res) {
        // Announces all 8000 bytes. Returning false from the provider makes the server drop the
        // connection, so the client can tell the loss from the missing length.
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&body](size_t, size_t, httplib::DataSink& sink) {
                                     sink.write(body.data(), 3000);
                                     return false;
                                 });
    });
    // Chunked, and the connection closes before the last chunk.
    server.server().Get("/chunked-short", [&body](const httplib::Request&, httplib::Response& res) {
        // Sends two pieces, at offsets 0 and 2048, and gives up at 4096. Without a Content-Length,
        // only the missing final chunk shows that the body is incomplete.
        res.set_chunked_content_provider("application/octet-stream", [&body](size_t offset, httplib::DataSink& sink) {
            if (offset >= 4096)
                return false;
            return sink.write(body.data() + offset, 2048);
        });
    });
    server.start();
    for (const char* path : {"/short", "/chunked-short"}) {
        SCOPED_TRACE(path);
        blocks.clear();
        // Both kinds of framing report the same code, so a caller need not know how the server
        // sent the body.
        EXPECT_EQ(http.GetInetFile(url(server, path), target), ERROR_INTERNET_CONNECTION_RESET);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(blocks.empty()); // the file had been written to
    }
}

TEST_F(DownloadTest, StalledTransferTimesOutAndLeavesNoFile)
{
    nettest::LoopbackHttps server;
    // Shared between the test and the server's thread, hence atomic.
    std::atomic<bool> release{false};
    const std::string body = Pattern(8000);
    server.server().Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The first call delivers 4096 bytes, so the file exists when
                                     // the silence begins. The next call waits up to 500 times 10
                                     // ms, about 5 seconds, far beyond the stall limit of 200 ms.
                                     if (offset == 0)
                                         return sink.write(body.data(), 4096);
                                     for (int i = 0; i < 500 && !release; ++i)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     return false;
                                 });
    });
    server.start();
    http.setStallTimeoutMs(200);
    EXPECT_EQ(http.GetInetFile(url(server, "/stall"), target), ERROR_INTERNET_TIMEOUT);
    EXPECT_FALSE(QFileInfo::exists(target));
    // Lets the waiting handler end at its next 10 ms check instead of using up the 5 seconds.
    release = true;
}

TEST_F(DownloadTest, CertificateErrorsLeaveNoFile)
{
    const struct {
        const char* what;
        QString cert, key;
        int code;
    } cases[] = {
        {"unknown authority", nettest::Pki().foreignCertFile, nettest::Pki().foreignKeyFile, ERROR_INTERNET_INVALID_CA},
        {"another host", nettest::Pki().wrongHostCertFile, nettest::Pki().wrongHostKeyFile,
         ERROR_INTERNET_SEC_CERT_CN_INVALID},
        {"expired", nettest::Pki().expiredCertFile, nettest::Pki().expiredKeyFile, ERROR_INTERNET_SEC_CERT_DATE_INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The client keeps the CA file from SetUp, so the server's certificate is the only thing
        // that varies between the cases.
        nettest::LoopbackHttps server(c.cert, c.key);
        serveFile(server, "payload");
        server.start();
        EXPECT_EQ(http.GetInetFile(url(server), target), c.code);
        EXPECT_FALSE(QFileInfo::exists(target));
        // The handshake fails before a request is sent, so the count stays at zero over all three
        // cases.
        EXPECT_EQ(requests, 0);
    }
}

TEST_F(DownloadTest, RefusedAndSilentPeers)
{
    EXPECT_EQ(http.GetInetFile("127.0.0.1:" + QByteArray::number(nettest::ClosedPort()) + "/f", target),
              ERROR_INTERNET_CANNOT_CONNECT);
    nettest::SilentPeer peer;
    // Replaces the 3000 ms from SetUp to keep the wait on the silent peer short. The refused
    // connection above does not depend on a timeout.
    http.setConnectTimeoutMs(300);
    EXPECT_EQ(http.GetInetFile("127.0.0.1:" + QByteArray::number(peer.port()) + "/f", target), ERROR_INTERNET_TIMEOUT);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(DownloadTest, RedirectsOnlyToHttpsOnTheSameHost)
{
    nettest::LoopbackHttps server;
    const std::string body = Pattern(5000);
    serveFile(server, body);
    const std::string same = "https://" + server.hostPort().toStdString();
    std::atomic<int> moved{0};
    server.server().Get("/moved", [&](const httplib::Request&, httplib::Response& res) {
        ++moved;
        // A relative target, which the client has to resolve against the address it asked.
        res.set_redirect("/files/installer.bin", 301);
    });
    server.server().Get("/twice", [&](const httplib::Request&, httplib::Response& res) {
        // A full address with the same host and port. It leads to /moved, so the client has to
        // follow two redirects in a row.
        res.set_redirect("https://127.0.0.1:" + std::to_string(server.port()) + "/moved", 302);
    });
    server.server().Get("/loop", [&](const httplib::Request&, httplib::Response& res) {
        // Points at itself, so the transfer ends only if the client limits the number of
        // redirects.
        res.set_redirect("/loop", 302);
    });
    server.server().Get("/to-other-host", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("https://localhost:" + std::to_string(server.port()) + "/files/installer.bin", 302);
    });
    server.server().Get("/to-http", [&](const httplib::Request&, httplib::Response& res) {
        // Same host and port, but a step down from HTTPS to plain HTTP.
        res.set_redirect("http://127.0.0.1:" + std::to_string(server.port()) + "/files/installer.bin", 307);
    });
    server.server().Get("/to-other-port", [&](const httplib::Request&, httplib::Response& res) {
        // Only the port differs, which is enough for a refusal.
        res.set_redirect("https://127.0.0.1:1/files/installer.bin", 308);
    });
    server.server().Get("/with-body", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "https://localhost/x");
        // The redirect's own body, far larger than a block, must not end up in the target file.
        res.set_content(std::string(100000, 'r'), "text/html");
    });
    server.start();

    EXPECT_EQ(http.GetInetFile(url(server, "/moved"), target), 0);
    EXPECT_EQ(ReadAll(target), QByteArray::fromStdString(body));
    EXPECT_EQ(http.GetInetFile(url(server, "/twice"), target), 0);
    // Once for the direct request and once by way of /twice.
    EXPECT_EQ(moved, 2);

    // The successful downloads left a file and raised requests. Both are reset so that the checks
    // below speak for the refused redirects alone.
    QFile::remove(target);
    requests = 0;
    for (const char* path : {"/to-other-host", "/to-http", "/to-other-port", "/with-body", "/loop"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(http.GetInetFile(url(server, path), target), ERROR_HTTP_REDIRECT_FAILED);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    EXPECT_EQ(requests, 0); // the refused targets were never asked
}

TEST_F(DownloadTest, InvalidAddressIsRefusedUnsent)
{
    // In turn: nothing at all, two forms without a host, a space in the path, a line break that
    // would begin a header of its own, and an IPv6 bracket that is never closed.
    for (const QByteArray& address : QList<QByteArray>{"", "//", "https://", "https://host/a b", "https://host/\r\nX: y",
                                                        "https://[::1/x"}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(http.GetInetFile(address, target), ERROR_INTERNET_INVALID_URL);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(DownloadTest, FileErrorsRaiseAndLeaveNoFile)
{
    nettest::LoopbackHttps server;
    serveFile(server, Pattern(3000));
    server.start();

    // Trouble with the local file is thrown as EInOutError, while network trouble comes back as a
    // return value. The missing folder is not created along the way.
    const QString inMissingFolder = dir.filePath("missing/installer.bin");
    EXPECT_THROW(http.GetInetFile(url(server), inMissingFolder), EInOutError);
    EXPECT_FALSE(QFileInfo::exists(inMissingFolder));

    // A folder in the file's place.
    QDir(dir.path()).mkdir(QStringLiteral("taken"));
    try {
        http.GetInetFile(url(server), dir.filePath("taken"));
        ADD_FAILURE() << "no exception";
    } catch (const EInOutError& e) {
        // The error code is the system's errno value, and the message names the path that failed.
        EXPECT_EQ(e.ErrorCode(), EISDIR);
        EXPECT_TRUE(e.message().contains(dir.filePath("taken")));
    }
    // Removing the file after a failure must not touch a folder that was there before.
    EXPECT_TRUE(QFileInfo(dir.filePath("taken")).isDir());
}

TEST_F(DownloadTest, HandlerExceptionPassesOnAndTheFileIsRemoved)
{
    nettest::LoopbackHttps server;
    serveFile(server, Pattern(5000));
    server.start();
    http.OnGetFileStatus = [](int block, bool&, TQMRHTTPGet*) {
        // By the second count the file exists and holds data, so there is something to remove. A
        // cancel, by contrast, keeps the partial file.
        if (block == 2)
            throw std::runtime_error("handler failed");
    };
    // The exception reaches the caller with its own type, through the transfer that was calling
    // the handler.
    EXPECT_THROW(http.GetInetFile(url(server), target), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(DownloadTest, NoAnswerKeepsAnOlderFile)
{
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older installer");
    old.close();
    nettest::LoopbackHttps server;
    server.server().Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.start();
    // The target is opened only once a 200 answer has arrived, so a failed request leaves an
    // earlier download as it was.
    EXPECT_EQ(http.GetInetFile(url(server, "/gone"), target), 2);
    EXPECT_EQ(ReadAll(target), "older installer");
}

} // namespace
