#pragma once
// The host's control channel: a Unix stream socket through which another
// program of the same user asks a running host to come to the front or to
// close (the updater does, before it replaces the host's files).
//
// Socket: <private runtime folder>/<window class>.<process id>
// (platform/os/private_folder.h), for example "XlMain.4711". A window class
// is 1 to 64 letters, digits, "_", "-" or "."; nothing else names a socket.
// Protocol: the client connects, writes one line, "ACTIVATE" or "CLOSE"
// (line feed, an optional carriage return before it), and closes. There is
// no answer. Unknown lines and lines over 64 bytes are ignored.
// Peers: each side reads the other's credentials (SO_PEERCRED). The server
// obeys only a peer whose user id is its owner's (this process's effective
// uid unless set), and closes any other connection unread; the client talks
// only to a server of its own effective uid.
// A host is gone when its socket no longer accepts connections.
//
// Example (host):
//   THostChannelServer server;
//   server.OnClose = [&] { mainWindow.close(); };
//   if (!server.Listen("XlMain")) log(server.ErrorString());
// Example (client):
//   for (const QString& s : FindHostSockets("XlMain"))
//       if (SendHostRequest(s, "CLOSE")) break;
#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace platform {

// True for a class name that may name a socket (see above).
bool IsHostClassName(const QString& className);

// The socket names of hosts of the class in the private runtime folder
// (existing folder only; sockets owned by this user), in name order.
QStringList FindHostSockets(const QString& className);

// True when a server of this user accepts a connection at the path.
bool HostSocketAccepts(const QString& socketPath);

// Connects, checks the server's user and sends the line ("CLOSE"); true
// when it was written.
bool SendHostRequest(const QString& socketPath, const QByteArray& line);

class THostChannelServer : public QObject {
    Q_OBJECT
public:
    explicit THostChannelServer(QObject* parent = nullptr);
    ~THostChannelServer() override;
    THostChannelServer(const THostChannelServer&) = delete;
    THostChannelServer& operator=(const THostChannelServer&) = delete;

    // Creates the folder and listens on its socket for this process;
    // false with ErrorString when the folder or the socket cannot be used.
    bool Listen(const QString& className);
    // Stops listening and removes the socket; open connections are dropped.
    void Close();
    bool IsListening() const { return fListenFd >= 0; }
    const QString& SocketPath() const { return fSocketPath; }
    const QString& ErrorString() const { return fError; }

    // The user id whose requests are obeyed (default: the effective uid).
    uid_t OwnerUid() const { return fOwnerUid; }
    void setOwnerUid(uid_t uid) { fOwnerUid = uid; }
    // Connections closed because their peer was another user.
    int RefusedPeers() const { return fRefusedPeers; }

    // Raised on the thread of the server's event loop, once per request.
    std::function<void()> OnActivate;
    std::function<void()> OnClose;

    // At most this many connections are read at a time; further ones are
    // closed at once.
    static constexpr int kMaxConnections = 16;
    static constexpr int kMaxLine = 64;

private:
    struct Connection;
    void acceptPending();
    void readFrom(int fd);
    void drop(int fd);
    void handleLine(QByteArray line);

    int fListenFd = -1;
    std::unique_ptr<QSocketNotifier> fListenNotifier;
    std::map<int, std::unique_ptr<Connection>> fConnections;
    QString fSocketPath;
    QString fError;
    uid_t fOwnerUid;
    int fRefusedPeers = 0;
};

} // namespace platform
