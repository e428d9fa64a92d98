/*
 * Runs the host channel's server and client sides in one process over Unix sockets in a temporary
 * runtime folder. A test listens under a class name, sends requests through SendHostRequest, a raw
 * socket or a locator, then pumps the event loop until the callbacks or the refusal count show the
 * outcome. Sending and handling are separate steps, so a successful send alone does not prove that
 * a request was obeyed. The tests also cover which peers are refused, which names are valid, and
 * how stale sockets are told from live ones.
 */
#include "platform/os/host_channel.h"
#include "platform/os/host_locator.h"

#include "os_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

using namespace platform;

namespace {

// The callbacks hold this object's address, so it must be alive whenever the server handles
// events.
struct Recorder {
    int activates = 0;
    int closes = 0;
    void attach(THostChannelServer& s)
    {
        s.OnActivate = [this] { ++activates; };
        s.OnClose = [this] { ++closes; };
    }
};

// Sends raw bytes to the socket without any checks.
bool sendRaw(const QString& path, const QByteArray& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The path must be shorter than sun_path: its closing zero comes from the zeroed struct, not
    // from this copy.
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test program. A partial send counts as failure.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
                    && ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    ::close(fd);
    return ok;
}

} // namespace

TEST(HostChannel, ServesActivateAndCloseInItsPrivateFolder)
{
    ostest::ScopedRuntimeDir runtime;
    THostChannelServer server;
    Recorder rec;
    rec.attach(server);
    ASSERT_TRUE(server.Listen(QStringLiteral("XlMain"))) << server.ErrorString().toStdString();
    // The process id in the name lets several processes serve the same class side by side.
    EXPECT_EQ(server.SocketPath(), runtime.folder() + QStringLiteral("/XlMain.") + QString::number(::getpid()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime.folder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(FindHostSockets(QStringLiteral("XlMain")), QStringList{server.SocketPath()});
    EXPECT_TRUE(HostSocketAccepts(server.SocketPath()));
    ASSERT_TRUE(SendHostRequest(server.SocketPath(), "ACTIVATE"));
    // The server lives in this process, so the loop has to run before the count can change.
    ASSERT_TRUE(ostest::pumpUntil([&] { return rec.activates == 1; }));
    ASSERT_TRUE(SendHostRequest(server.SocketPath(), "CLOSE"));
    ASSERT_TRUE(ostest::pumpUntil([&] { return rec.closes == 1; }));
    EXPECT_EQ(rec.activates, 1);

    server.Close();
    EXPECT_FALSE(QFile::exists(server.SocketPath()));
    EXPECT_FALSE(HostSocketAccepts(server.SocketPath()));
    EXPECT_FALSE(SendHostRequest(server.SocketPath(), "CLOSE"));
}

TEST(HostChannel, OnlyExactLinesAreObeyed)
{
    ostest::ScopedRuntimeDir runtime;
    THostChannelServer server;
    Recorder rec;
    rec.attach(server);
    ASSERT_TRUE(server.Listen(QStringLiteral("XlMain")));
    struct Case {
        QByteArray bytes;
        int closes;
    };
    // A carriage return before the line end is accepted, but case, extra words and leading spaces
    // are not forgiven. In the row of 70 letters a valid CLOSE follows a bad first line and is
    // still ignored.
    const std::vector<Case> cases = {
        {"CLOSE\n", 1},
        {"CLOSE\r\n", 1},
        {"close\n", 0},
        {"CLOSE", 0}, // no line end before the peer went away
        {"CLOSE NOW\n", 0},
        {" CLOSE\n", 0},
        {QByteArray(70, 'A') + "\nCLOSE\n", 0},
        {"CLOSE\nCLOSE\n", 1}, // one request per connection
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        rec.closes = 0;
        // The empty row has nothing to deliver, so its result does not matter.
        ASSERT_TRUE(sendRaw(server.SocketPath(), c.bytes) || c.bytes.isEmpty());
        // A marker request on a fresh connection shows the case was read.
        ASSERT_TRUE(SendHostRequest(server.SocketPath(), "ACTIVATE"));
        // Activations are not reset between rows, so the target is one above the present count: 0
        // to 1 in the first row, 1 to 2 in the second. The count is read before events are pumped,
        // or the marker might already be in it.
        const int before = rec.activates;
        ASSERT_TRUE(ostest::pumpUntil([&] { return rec.activates == before + 1; }));
        // One more turn gives a surplus CLOSE the chance to show, which would make the count 2 in
        // the two-line row.
        QCoreApplication::processEvents();
        EXPECT_EQ(rec.closes, c.closes);
    }
}

TEST(HostChannel, PeerCheckByUserId)
{
    ostest::ScopedRuntimeDir runtime;
    const uid_t self = ::geteuid();
    // The server's owner against this process as the peer.
    struct Case {
        uid_t owner;
        bool obeyed;
    };
    // The comparisons keep the table right for any user. Run as uid 1000 the rows expect true,
    // false, false, false; run as root the last one is true as well.
    const std::vector<Case> cases = {{self, true}, {self + 1, false}, {65534, self == 65534}, {0, self == 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        THostChannelServer server;
        Recorder rec;
        rec.attach(server);
        server.setOwnerUid(c.owner);
        ASSERT_TRUE(server.Listen(QStringLiteral("XlMain")));
        ASSERT_TRUE(SendHostRequest(server.SocketPath(), "CLOSE"));
        // Stops at either outcome, so a wrong one fails in the checks below instead of after the
        // full wait.
        ostest::pumpUntil([&] { return rec.closes > 0 || server.RefusedPeers() > 0; });
        EXPECT_EQ(rec.closes, c.obeyed ? 1 : 0);
        EXPECT_EQ(server.RefusedPeers(), c.obeyed ? 0 : 1);
    }
}

TEST(HostChannel, PeerOfAnotherUserIsRefused)
{
    // Only root can switch the child to another user id.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    ostest::ScopedRuntimeDir runtime;
    THostChannelServer server;
    Recorder rec;
    rec.attach(server);
    ASSERT_TRUE(server.Listen(QStringLiteral("XlMain")));
    // Let the other user reach the socket, so only the peer check stands in the way.
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0755);
    ::chmod(QFile::encodeName(runtime.folder()).constData(), 0755);
    ::chmod(QFile::encodeName(server.SocketPath()).constData(), 0666);
    // Encoded before the fork, so the child only needs plain system calls.
    const QByteArray path = QFile::encodeName(server.SocketPath());
    const pid_t child = ::fork();
    // The child leaves through _exit, because a normal exit would run the parent's cleanup and
    // test code a second time. Codes 3 and 4 tell a failed setuid from a failed connect.
    if (child == 0) {
        if (::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            ::_exit(4);
        ::send(fd, "CLOSE\n", 6, MSG_NOSIGNAL);
        ::_exit(0);
    }
    // Waiting before pumping cannot deadlock: the kernel completes the connect and keeps the sent
    // bytes without an accept, even after the child has gone.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(ostest::pumpUntil([&] { return server.RefusedPeers() == 1; }));
    // Runs the loop once more, so a CLOSE obeyed despite the refusal would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(rec.closes, 0);
}

TEST(HostChannel, SocketNamesAndStaleSockets)
{
    ostest::ScopedRuntimeDir runtime;
    // A class name becomes part of a file name, so separators and dots, which could lead out of
    // the folder, are refused along with spaces, line ends and non-ASCII letters.
    for (const char* bad : {"", "Xl/Main", "..", "Xl Main", "Xl\nMain", "XlMäin"})
        EXPECT_FALSE(IsHostClassName(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(IsHostClassName(QStringLiteral("XlMain")));
    // Length is bounded too: 65 valid letters are already too many.
    EXPECT_FALSE(IsHostClassName(QString(65, u'a')));

    THostChannelServer server;
    EXPECT_FALSE(server.Listen(QStringLiteral("../XlMain")));
    ASSERT_TRUE(server.Listen(QStringLiteral("XlMain")));
    // Files that are not sockets, or named otherwise, are never hosts.
    QFile plain(runtime.folder() + QStringLiteral("/XlMain.1"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    THostChannelServer other;
    ASSERT_TRUE(other.Listen(QStringLiteral("XlMainX")));
    // The part before the process id must match in full: "XlMain" does not pick up the XlMainX
    // socket, and "Xl" finds neither.
    EXPECT_EQ(FindHostSockets(QStringLiteral("XlMain")), QStringList{server.SocketPath()});
    EXPECT_TRUE(FindHostSockets(QStringLiteral("Xl")).isEmpty());

    // A socket left behind by a process that died no longer accepts.
    const QString stale = runtime.folder() + QStringLiteral("/XlMain.999999999");
    {
        // bind creates the socket file and close does not remove it, which leaves what a crashed
        // host would leave.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(stale);
        std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    // The search goes by name and file type, so the stale socket is listed beside the live one.
    // Telling them apart takes a connection attempt, and the locator must still return the live
    // one.
    EXPECT_EQ(FindHostSockets(QStringLiteral("XlMain")).size(), 2);
    EXPECT_FALSE(HostSocketAccepts(stale));
    TChannelHostLocator locator;
    EXPECT_EQ(locator.FindHostWindow(QStringLiteral("XlMain")).socketPath, server.SocketPath());

    // A second listen of this process replaces its own socket.
    THostChannelServer again;
    // `other` still listens under this name and process id, so both servers use the same path.
    ASSERT_TRUE(again.Listen(QStringLiteral("XlMainX")));
    EXPECT_TRUE(HostSocketAccepts(again.SocketPath()));
}

TEST(HostChannel, LocatorClosesThroughTheChannel)
{
    ostest::ScopedRuntimeDir runtime;
    THostChannelServer server;
    bool closed = false;
    // The server is closed from inside its own callback, as a host that quits on request would do,
    // so Close() has to work while a request is being handled.
    server.OnClose = [&] {
        closed = true;
        server.Close();
    };
    ASSERT_TRUE(server.Listen(QStringLiteral("XlMain")));
    TDefaultHostLocator locator;
    const THostWindow w = locator.FindHostWindow(QStringLiteral("XlMain"));
    ASSERT_EQ(w.kind, THostWindow::Kind::Channel);
    // No OnActivate is set here, so the server has to cope with an empty callback.
    EXPECT_TRUE(locator.ActivateHostWindow(w));
    EXPECT_TRUE(locator.CloseHostWindow(w));
    ASSERT_TRUE(ostest::pumpUntil([&] { return closed; }));
    // With the socket gone the lookup comes back empty, and the window found earlier is stale, so
    // closing it again reports failure.
    EXPECT_FALSE(locator.FindHostWindow(QStringLiteral("XlMain")));
    EXPECT_FALSE(locator.CloseHostWindow(w));
}
