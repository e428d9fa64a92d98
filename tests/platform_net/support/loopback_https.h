#pragma once
// Test helpers for the HTTP client: a certificate authority and server
// certificates made at run time with OpenSSL, an HTTPS server on a free
// 127.0.0.1 port (cpp-httplib), a peer that accepts connections and never
// answers, and a port nobody listens on.
#include <httplib.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <thread>

namespace nettest {

// PEM files in a private temporary folder, made once per process.
struct TestPki {
    QString caFile;            // the test authority, for "CA File"
    QString certFile, keyFile; // for 127.0.0.1 and localhost, signed by the test authority
    QString foreignCertFile, foreignKeyFile; // for 127.0.0.1, signed by an unknown authority
    QString wrongHostCertFile, wrongHostKeyFile; // test authority, for another host name only
    QString expiredCertFile, expiredKeyFile;     // test authority, 127.0.0.1, expired
};
const TestPki& Pki();

// An HTTPS server on 127.0.0.1. Add handlers through server() before start().
class LoopbackHttps {
public:
    // Serves the given certificate and key (default: the test authority's).
    LoopbackHttps();
    LoopbackHttps(const QString& certFile, const QString& keyFile);
    ~LoopbackHttps();
    LoopbackHttps(const LoopbackHttps&) = delete;
    LoopbackHttps& operator=(const LoopbackHttps&) = delete;

    httplib::SSLServer& server() { return *server_; }
    // Binds to a free port and serves on a thread until destroyed.
    void start();
    int port() const { return port_; }
    // "127.0.0.1:<port>"
    QByteArray hostPort() const;

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};

// A listening socket that never accepts: connections complete in the
// kernel and then hear nothing.
class SilentPeer {
public:
    SilentPeer();
    ~SilentPeer();
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A 127.0.0.1 port that was free a moment ago and has no listener.
int ClosedPort();

// Removes proxy settings from the environment, so loopback requests go direct.
void NoProxy();

} // namespace nettest
