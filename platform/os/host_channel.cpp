/*
 * Carries one-line requests between processes over Unix sockets named by class and process id. The
 * client functions list candidate sockets, probe them, or connect, check the server's user and
 * send one line. The server accepts from a Qt socket notifier, checks the peer's user, gathers
 * bytes per connection until a line feed, drops the connection and only then raises the matching
 * handler. Connections live in a map keyed by descriptor, which event callbacks look up afresh.
 * The sockets are non-blocking, so the accept and read loops end when nothing more is waiting.
 */
#include "platform/os/host_channel.h"

#include "platform/os/private_folder.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

bool fillAddress(const QString& path, sockaddr_un& addr)
{
    const QByteArray native = QFile::encodeName(path);
    // The size must stay below the array's, so that the zeroing leaves a terminating NUL: with
    // Linux's 108 bytes, the longest path is 107.
    if (native.isEmpty() || native.size() >= qsizetype(sizeof addr.sun_path))
        return false;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    return true;
}

bool peerUid(int fd, uid_t& uid)
{
    ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    uid = cred.uid;
    return true;
}

// A connected socket to a server of this user, or -1. `busy` tells that the
// server exists but its backlog is full.
int connectTo(const QString& socketPath, bool* busy = nullptr)
{
    if (busy)
        *busy = false;
    sockaddr_un addr;
    if (!fillAddress(socketPath, addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // On a non-blocking Unix socket EAGAIN means a full backlog; errno is read before close
        // can change it.
        if (busy && errno == EAGAIN)
            *busy = true;
        ::close(fd);
        return -1;
    }
    uid_t uid = 0;
    if (!peerUid(fd, uid) || uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool IsHostClassName(const QString& className)
{
    // Since a slash fails the test below and the two dot names fail here, the name cannot lead out
    // of the folder.
    if (className.isEmpty() || className.size() > 64 || className == u"." || className == u"..")
        return false;
    for (QChar c : className) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
                        || u == '-' || u == '.';
        if (!ok)
            return false;
    }
    return true;
}

QStringList FindHostSockets(const QString& className)
{
    QStringList found;
    if (!IsHostClassName(className))
        return found;
    const QString folder = PrivateRuntimeFolder(false);
    if (folder.isEmpty())
        return found;
    const QString prefix = className + u'.';
    // Sockets are listed only with QDir::System. Name order is textual, so XlMain.10 comes before
    // XlMain.9.
    const QStringList names = QDir(folder).entryList(QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        // An empty suffix has to be refused here, as the digit loop would let it pass.
        if (!name.startsWith(prefix) || name.size() == prefix.size())
            continue;
        bool digits = true;
        for (qsizetype i = prefix.size(); i < name.size(); ++i)
            digits = digits && name[i].isDigit() && name[i].unicode() < 128;
        // Class XlMain thus skips XlMain.Extra.4711, which belongs to class XlMain.Extra.
        if (!digits)
            continue;
        const QString path = folder + u'/' + name;
        struct stat st {};
        // lstat does not follow links, so a symbolic link to a socket is left out.
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid())
            found << path;
    }
    return found;
}

bool HostSocketAccepts(const QString& socketPath)
{
    bool busy = false;
    const int fd = connectTo(socketPath, &busy);
    // A full backlog still proves a live server, although SendHostRequest fails on it.
    if (fd < 0)
        return busy;
    ::close(fd);
    return true;
}

bool SendHostRequest(const QString& socketPath, const QByteArray& line)
{
    const int fd = connectTo(socketPath);
    if (fd < 0)
        return false;
    const QByteArray data = line + '\n';
    const ssize_t n = ::send(fd, data.constData(), size_t(data.size()), MSG_NOSIGNAL);
    ::close(fd);
    // A short write or -1 gives false; true means only that the kernel took the bytes, not that
    // the host acted.
    return n == data.size();
}

// ---------------------------------------------------------------------------

struct THostChannelServer::Connection {
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray buffer;
};

THostChannelServer::THostChannelServer(QObject* parent) : QObject(parent), fOwnerUid(::geteuid()) {}

THostChannelServer::~THostChannelServer()
{
    Close();
}

bool THostChannelServer::Listen(const QString& className)
{
    // Any earlier socket goes first, so a failed call leaves the server not listening.
    Close();
    fError.clear();
    if (!IsHostClassName(className)) {
        fError = QStringLiteral("Invalid window class: ") + className;
        return false;
    }
    const QString folder = PrivateRuntimeFolder(true, &fError);
    if (folder.isEmpty())
        return false;
    const QString path = folder + u'/' + className + u'.' + QString::number(::getpid());
    sockaddr_un addr;
    if (!fillAddress(path, addr)) {
        fError = path + QStringLiteral(": path too long for a socket");
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        fError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A socket left by an earlier process with this id is stale: ours by name.
    ::unlink(addr.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        fError = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    ::chmod(addr.sun_path, 0600);
    // Set only once the socket is bound and listening; Close and IsListening go by this
    // descriptor.
    fListenFd = fd;
    fSocketPath = path;
    fListenNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(fListenNotifier.get(), &QSocketNotifier::activated, this, [this] { acceptPending(); });
    return true;
}

void THostChannelServer::Close()
{
    while (!fConnections.empty())
        drop(fConnections.begin()->first);
    if (fListenFd < 0)
        return;
    // The notifier goes before its descriptor, whose number the system may reuse after close.
    fListenNotifier.reset();
    ::close(fListenFd);
    fListenFd = -1;
    ::unlink(QFile::encodeName(fSocketPath).constData());
}

void THostChannelServer::acceptPending()
{
    for (;;) {
        const int fd = ::accept4(fListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        uid_t uid = 0;
        if (!peerUid(fd, uid) || uid != fOwnerUid) {
            ++fRefusedPeers;
            ::close(fd);
            continue;
        }
        if (int(fConnections.size()) >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        auto conn = std::make_unique<Connection>();
        conn->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(conn->notifier.get(), &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
        // Must be in the map before readFrom, which looks the descriptor up and does nothing when
        // it is absent.
        fConnections.emplace(fd, std::move(conn));
        // Data may already be waiting.
        readFrom(fd);
    }
}

void THostChannelServer::readFrom(int fd)
{
    auto it = fConnections.find(fd);
    if (it == fConnections.end())
        return;
    Connection& conn = *it->second;
    char chunk[128];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            conn.buffer.append(chunk, n);
            const qsizetype eol = conn.buffer.indexOf('\n');
            if (eol >= 0) {
                // Copied before drop, which destroys the buffer; anything after the first line
                // feed is discarded.
                QByteArray line = conn.buffer.left(eol);
                drop(fd);
                // A single read can bring 128 bytes, so a 100-byte line may arrive complete and
                // must be tested here too.
                if (line.size() <= kMaxLine)
                    handleLine(std::move(line));
                return;
            }
            if (conn.buffer.size() > kMaxLine) {
                drop(fd);
                return;
            }
            continue;
        }
        // No more data for now: the partial line stays buffered until the notifier fires again.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        drop(fd); // end of stream without a line, or an error
        return;
    }
}

void THostChannelServer::drop(int fd)
{
    auto it = fConnections.find(fd);
    if (it == fConnections.end())
        return;
    it->second->notifier.reset();
    fConnections.erase(it);
    ::close(fd);
}

void THostChannelServer::handleLine(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    // The comparison is exact and case-sensitive; a line such as "close" has no effect.
    if (line == "ACTIVATE") {
        if (OnActivate)
            OnActivate();
    } else if (line == "CLOSE") {
        if (OnClose)
            OnClose();
    }
}

} // namespace platform
