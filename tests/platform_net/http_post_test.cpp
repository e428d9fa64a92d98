// TQMRHTTPGet::Post against a loopback HTTPS server trusted through CAFile.
#include "platform/net/base64.h"
#include "platform/net/qmr_http.h"
#include "platform/net/wininet_codes.h"

#include "loopback_https.h"

#include <QLoggingCategory>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>

using namespace platform;

namespace {

const QByteArray kPath = "/registrations/update_inquiry.php";
// A complete header line with its name. The server side sees only the part after the colon as the
// value.
const QByteArray kHeader = "Content-Type: application/x-www-form-urlencoded";
// The CR LF pairs, the tab and the angle brackets would all change under URL encoding, so
// comparing the body shows whether the client sent the bytes untouched.
const QByteArray kBody = "update_inquiry=<UpdateInquire>\r\n\t<SerialNumber>PQ-123_4.5</SerialNumber>\r\n</UpdateInquire>\r\n";

// What the server saw of the last request.
struct Seen {
    // record runs on a server thread, so it locks while it fills the fields.
    std::mutex m;
    int requests = 0;
    std::string method, path, contentType, agent, authorization, expect, body;
    bool hasAuthorization = false;

    void record(const httplib::Request& req)
    {
        std::lock_guard lock(m);
        ++requests;
        method = req.method;
        path = req.path;
        contentType = req.get_header_value("Content-Type");
        agent = req.get_header_value("User-Agent");
        // Kept apart from the value, because get_header_value returns an empty string both for a
        // missing header and for an empty one.
        hasAuthorization = req.has_header("Authorization");
        authorization = req.get_header_value("Authorization");
        expect = req.get_header_value("Expect");
        body = req.body;
    }
};

// SetUp fills in all of the request but the server, which each test sets itself or through serve.
// The fixture is new for each test, so no account or answer carries over.
class PostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nettest::NoProxy(); }

    void SetUp() override
    {
        http.setCAFile(nettest::Pki().caFile);
        http.setConnectTimeoutMs(3000);
        http.setPostTimeoutMs(5000);
        http.setAction(kPath);
        http.setHeader(kHeader);
        http.setAgent("Update Check (PQ-123_4.5)");
        http.setData(kBody);
    }

    // Serves `answer` with `status` on kPath and records each request.
    void serve(nettest::LoopbackHttps& server, int status, const std::string& answer)
    {
        // The answer is captured by value, since the handler runs after serve has returned.
        server.server().Post(kPath.constData(), [this, status, answer](const httplib::Request& req, httplib::Response& res) {
            seen.record(req);
            res.status = status;
            res.set_content(answer, "text/xml");
        });
        server.start();
        // Points the client at this server, so a test that calls serve can go straight to Post.
        http.setServer(server.hostPort());
    }

    TQMRHTTPGet http;
    Seen seen;
};

TEST_F(PostTest, SendsHeaderAgentBodyAndAccountExactly)
{
    nettest::LoopbackHttps server;
    serve(server, 200, "<Result>0</Result>");
    http.setUserName("acct");
    // Basic authorization splits at the first colon, so a password may contain one while a user
    // name may not.
    http.setPassword("p@ss:word");

    EXPECT_EQ(http.Post(), 0);
    // Error gives the same code as the return value of the last Post.
    EXPECT_EQ(http.Error(), 0);
    EXPECT_EQ(http.PostResult(), "<Result>0</Result>");
    // The account goes out with the first request; the client does not wait for a 401 before it
    // sends it.
    EXPECT_EQ(seen.requests, 1);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, kPath.toStdString());
    EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.agent, "Update Check (PQ-123_4.5)");
    EXPECT_EQ(seen.body, kBody.toStdString()); // CR LF and TAB as built, no URL encoding
    // An Expect header would ask the server for an interim answer before the body is sent.
    EXPECT_EQ(seen.expect, "");
    EXPECT_EQ(seen.authorization, ("Basic " + Base64Encode("acct:p@ss:word")).toStdString());
}

TEST_F(PostTest, WithoutAccountSendsNoAuthorization)
{
    nettest::LoopbackHttps server;
    serve(server, 200, "ok");
    EXPECT_EQ(http.Post(), 0);
    EXPECT_FALSE(seen.hasAuthorization);
}

TEST_F(PostTest, ClearsTheLastAnswerFirst)
{
    nettest::LoopbackHttps server;
    serve(server, 200, "first");
    ASSERT_EQ(http.Post(), 0);
    // Nothing listens on this port, so the second Post gets no answer that could overwrite
    // "first". Only clearing it beforehand leaves the result empty.
    http.setServer(QByteArray("127.0.0.1:") + QByteArray::number(nettest::ClosedPort()));
    EXPECT_EQ(http.Post(), ERROR_INTERNET_CANNOT_CONNECT);
    EXPECT_EQ(http.Error(), ERROR_INTERNET_CANNOT_CONNECT);
    EXPECT_TRUE(http.PostResult().isEmpty());
}

// Any answer other than 200 returns its status and keeps its body; a
// redirect is not followed.
TEST_F(PostTest, NonOkStatusesAndRedirectsReturnTheStatus)
{
    // 201 is in the list because success means exactly 200, not the whole 2xx range. Only 200
    // turns into 0; other statuses are returned as they are.
    for (int status : {201, 301, 302, 307, 401, 404, 500, 503}) {
        SCOPED_TRACE(status);
        nettest::LoopbackHttps server;
        std::atomic<int> redirected{0};
        server.server().Post("/elsewhere", [&](const httplib::Request&, httplib::Response&) { ++redirected; });
        server.server().Post(kPath.constData(), [&](const httplib::Request& req, httplib::Response& res) {
            seen.record(req);
            res.status = status;
            // Sent with every status, so a Location header alone must not make the client move on
            // either.
            res.set_header("Location", "/elsewhere");
            res.set_content("body of " + std::to_string(status), "text/plain");
        });
        server.start();
        http.setServer(server.hostPort());
        EXPECT_EQ(http.Post(), status);
        EXPECT_EQ(http.Error(), status);
        // The body stays available after an error status, so a caller can still read what the
        // server said.
        EXPECT_EQ(http.PostResult(), QByteArray("body of ") + QByteArray::number(status));
        EXPECT_EQ(redirected, 0);
    }
}

TEST_F(PostTest, CertificateFailures)
{
    // Here the CA file varies as well as the certificate. With an empty name the test authority is
    // unknown to the client, and a CA file that cannot be read fails the call rather than being
    // ignored.
    const struct {
        const char* what;
        QString cert, key, caFile;
        int code;
    } cases[] = {
        {"unknown authority", nettest::Pki().foreignCertFile, nettest::Pki().foreignKeyFile, nettest::Pki().caFile,
         ERROR_INTERNET_INVALID_CA},
        {"test authority not trusted by the system", nettest::Pki().certFile, nettest::Pki().keyFile, QString(),
         ERROR_INTERNET_INVALID_CA},
        {"certificate for another host", nettest::Pki().wrongHostCertFile, nettest::Pki().wrongHostKeyFile,
         nettest::Pki().caFile, ERROR_INTERNET_SEC_CERT_CN_INVALID},
        {"CA File that cannot be read", nettest::Pki().certFile, nettest::Pki().keyFile,
         QStringLiteral("/nonexistent/ca.pem"), ERROR_INTERNET_INVALID_CA},
        {"expired certificate", nettest::Pki().expiredCertFile, nettest::Pki().expiredKeyFile, nettest::Pki().caFile,
         ERROR_INTERNET_SEC_CERT_DATE_INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nettest::LoopbackHttps server(c.cert, c.key);
        // A new record for each case, so its count starts at zero.
        Seen local;
        server.server().Post(kPath.constData(), [&](const httplib::Request& req, httplib::Response& res) {
            local.record(req);
            res.set_content("secret answer", "text/plain");
        });
        server.start();
        http.setServer(server.hostPort());
        http.setCAFile(c.caFile);
        // Set before the call so that there is an account that could leak if the request went out
        // before the certificate was checked.
        http.setUserName("acct");
        http.setPassword("pw");
        EXPECT_EQ(http.Post(), c.code);
        EXPECT_TRUE(http.PostResult().isEmpty());
        EXPECT_EQ(local.requests, 0); // nothing, the account included, reached the server
    }
}

TEST_F(PostTest, RefusedConnection)
{
    http.setServer(QByteArray("127.0.0.1:") + QByteArray::number(nettest::ClosedPort()));
    EXPECT_EQ(http.Post(), ERROR_INTERNET_CANNOT_CONNECT);
}

TEST_F(PostTest, SilentPeerTimesOut)
{
    nettest::SilentPeer peer;
    http.setServer(QByteArray("127.0.0.1:") + QByteArray::number(peer.port()));
    http.setConnectTimeoutMs(300);
    http.setPostTimeoutMs(600);
    // The steady clock does not jump when the system time is changed.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(http.Post(), ERROR_INTERNET_TIMEOUT);
    // A loose bound, well above the 300 and 600 ms set here, so a busy machine does not fail the
    // test while a client that ignores its limits does.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(PostTest, ServerThatAnswersTooSlowlyTimesOut)
{
    nettest::LoopbackHttps server;
    std::atomic<bool> release{false};
    server.server().Post(kPath.constData(), [&](const httplib::Request&, httplib::Response& res) {
        // Holds the answer back for up to 200 times 10 ms, about 2 seconds. Connecting and the
        // handshake work, so only the 300 ms post limit can end the call.
        for (int i = 0; i < 200 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("late", "text/plain");
    });
    server.start();
    http.setServer(server.hostPort());
    http.setPostTimeoutMs(300);
    EXPECT_EQ(http.Post(), ERROR_INTERNET_TIMEOUT);
    EXPECT_TRUE(http.PostResult().isEmpty());
    // Frees the handler early, so it does not sleep through the rest of the 2 seconds.
    release = true;
}

TEST_F(PostTest, AnswerSizeLimit)
{
    const qint64 limit = TQMRHTTPGet::kMaxPostAnswer;
    // The limit itself is still accepted; a single byte more is not. The chunked case carries no
    // length in advance, so the client can find the excess only by counting what it receives.
    const struct {
        const char* what;
        qint64 size;
        bool chunked;
        int code;
    } cases[] = {
        {"exactly 1 MiB", limit, false, 0},
        {"one byte over, with Content-Length", limit + 1, false, ERROR_HTTP_INVALID_SERVER_RESPONSE},
        {"twice the limit, chunked", 2 * limit, true, ERROR_HTTP_INVALID_SERVER_RESPONSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nettest::LoopbackHttps server;
        const std::string answer(size_t(c.size), 'x');
        server.server().Post(kPath.constData(), [&](const httplib::Request&, httplib::Response& res) {
            if (!c.chunked) {
                res.set_content(answer, "text/plain");
                return;
            }
            res.set_chunked_content_provider("text/plain", [&answer](size_t offset, httplib::DataSink& sink) {
                if (offset >= answer.size()) {
                    // Sends the final chunk, so the chunked answer is complete and its size is the
                    // only reason to refuse it.
                    sink.done();
                    return true;
                }
                // The last piece may be shorter than 64 KiB. At twice 1 MiB the answer goes out in
                // 32 pieces unless the client stops earlier.
                const size_t n = std::min<size_t>(65536, answer.size() - offset);
                return sink.write(answer.data() + offset, n);
            });
        });
        server.start();
        http.setServer(server.hostPort());
        EXPECT_EQ(http.Post(), c.code);
        // An answer over the limit leaves nothing behind, not its first part.
        EXPECT_EQ(http.PostResult().size(), c.code == 0 ? c.size : 0);
    }
}

TEST_F(PostTest, ServerOrPathThatIsNotAPlainAddressIsRefusedUnsent)
{
    nettest::LoopbackHttps server;
    // A working server stands behind the good address, so the count of zero below means that
    // nothing was sent, not that nothing was listening.
    serve(server, 200, "ok");
    const QByteArray good = server.hostPort();
    const struct {
        QByteArray server, action;
    } cases[] = {
        {"", kPath},
        {"evil.example/x?", kPath},
        {"user:pw@" + good, kPath},
        {good + "/", kPath},
        {"127.0.0.1:99999x", kPath},
        {"127.0.0.1:", kPath},
        {"127.0.0.1 ", kPath},
        {good, "/a b"},
        {good, "/a\r\nX-Injected: 1"},
    };
    // Each case sets both server and action, so a bad value from the round before cannot cause the
    // refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server.toStdString() + " " + c.action.toStdString());
        http.setServer(c.server);
        http.setAction(c.action);
        EXPECT_EQ(http.Post(), ERROR_INTERNET_INVALID_URL);
    }
    EXPECT_EQ(seen.requests, 0);

    // A path without its leading "/" gets one.
    http.setServer(good);
    // Drops the first character, which makes it "registrations/update_inquiry.php".
    http.setAction(kPath.mid(1));
    EXPECT_EQ(http.Post(), 0);
    EXPECT_EQ(seen.path, kPath.toStdString());
}

// Every message the client logs, on success and failure, is free of the
// password and of the authorization value.
QStringList* gLog = nullptr;
// qInstallMessageHandler takes a plain function pointer, which cannot carry a captured list, so
// the messages reach the test through gLog.
void Capture(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    // Null outside the logging test, in which case the message is dropped.
    if (gLog)
        gLog->append(msg);
}

TEST_F(PostTest, LogHoldsNoPasswordOrAuthorization)
{
    QStringList log;
    // Set before the handler is installed, so the first message already finds its list.
    gLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    // Turns on every level of these categories, debug included, so that the check covers the most
    // detailed output too.
    QLoggingCategory::setFilterRules(QStringLiteral("planquill.net.*=true"));

    const QByteArray password = "Sup3rS3cret!";
    http.setUserName("acct");
    http.setPassword(password);
    {
        nettest::LoopbackHttps server;
        serve(server, 401, "denied");
        EXPECT_EQ(http.Post(), 401);
    }
    {
        nettest::LoopbackHttps server(nettest::Pki().foreignCertFile, nettest::Pki().foreignKeyFile);
        // No handler is needed, because the handshake fails before a request arrives.
        server.start();
        http.setServer(server.hostPort());
        EXPECT_EQ(http.Post(), ERROR_INTERNET_INVALID_CA);
    }
    http.setServer("bad host");
    EXPECT_EQ(http.Post(), ERROR_INTERNET_INVALID_URL);
    {
        nettest::LoopbackHttps server;
        server.server().Get("/f", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.start();
        // The password stands in the address twice, in the account part and in the query, so
        // logging either part of the URL would show it.
        const QByteArray url = "https://acct:" + password + "@" + server.hostPort() + "/f?token=" + password;
        // The folder does not exist, yet no EInOutError is thrown: the 404 ends the call with 2
        // before the file is opened.
        EXPECT_EQ(http.GetInetFile(url, QStringLiteral("/nonexistent-folder/f")), 2);
    }

    // The old handler comes back before gLog is cleared and the local list goes away.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    gLog = nullptr;

    // Four calls were made, and at least as many messages must be there; with an empty log the
    // loop below would prove nothing.
    EXPECT_GE(log.size(), 4);
    // The encoded account is as good as the password itself, since Base64 can be turned back by
    // anyone.
    const QString auth = QString::fromLatin1(Base64Encode("acct:" + password));
    for (const QString& line : log) {
        EXPECT_FALSE(line.contains(QString::fromLatin1(password))) << line.toStdString();
        EXPECT_FALSE(line.contains(auth)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Authorization"), Qt::CaseInsensitive)) << line.toStdString();
    }
}

TEST(HTTPErrorString, Format)
{
    // The function is static and needs no client. The number appears as plain digits, without a
    // group separator, and a negative one keeps its sign.
    EXPECT_EQ(TQMRHTTPGet::getErrorString(12007), QStringLiteral("HTTP Error 12007."));
    EXPECT_EQ(TQMRHTTPGet::getErrorString(-1), QStringLiteral("HTTP Error -1."));
}

} // namespace
