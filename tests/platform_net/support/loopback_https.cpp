#include "loopback_https.h"

#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace nettest {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertDeleter {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

// Throws on failure, so Key and Cert objects already built are released while the stack unwinds.
void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test PKI: ") + what);
}

Key NewKey()
{
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // "hash" is computed from the subject's public key and "keyid" is read from the issuer, so the
    // key must be set, and the issuer finished, before extensions are added.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    // X509_add_ext stores a copy at the end of the list (-1), so the local extension still has to
    // be freed here.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `key` named `cn`, signed by `issuerKey` (self-signed
// when `issuer` is null), valid from `fromDays` to `toDays` around now.
Cert NewCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, const char* altNames, long serial,
             long fromDays = -1, long toDays = 30)
{
    Cert cert(X509_new());
    Check(cert != nullptr, "certificate");
    X509* c = cert.get();
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Both times are offsets from now in seconds. The defaults -1 and 30 run from yesterday to
    // thirty days ahead; -30 and -1 give a period that ended yesterday.
    X509_gmtime_adj(X509_getm_notBefore(c), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(c), toDays * 86400);
    X509_set_pubkey(c, key);
    // This points into the certificate itself, so the entry is added in place and there is nothing
    // to free.
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : c;
    if (!issuer) {
        AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(c, signer, NID_basic_constraints, "CA:FALSE");
        AddExtension(c, signer, NID_ext_key_usage, "serverAuth");
        AddExtension(c, signer, NID_subject_alt_name, altNames);
    }
    // The subject identifier goes on authorities too, because "keyid:always" on the certificates
    // they sign copies it and fails if the issuer has none.
    AddExtension(c, signer, NID_subject_key_identifier, "hash");
    if (issuer)
        AddExtension(c, signer, NID_authority_key_identifier, "keyid:always");
    // Signing comes last, since the signature covers the fields and extensions set above.
    // X509_sign returns the signature length, or 0 on failure.
    Check(X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return cert;
}

// Writes one object per file: the certificate if there is one, otherwise the key, unencrypted
// because no cipher is given.
void WritePem(const QString& path, X509* cert, EVP_PKEY* key)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "w");
    Check(f != nullptr, "writing a PEM file");
    const bool ok = cert ? PEM_write_X509(f, cert) == 1
                         : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    // Checked only after fclose, so a failed write does not leave the stream open.
    Check(ok, "PEM");
}

TestPki MakePki(const QString& dir)
{
    TestPki p;
    Key caKey = NewKey();
    Cert ca = NewCert(caKey.get(), "Planquill Test Authority", nullptr, nullptr, nullptr, 1, -1, 365);
    Key otherCaKey = NewKey();
    Cert otherCa = NewCert(otherCaKey.get(), "Unknown Test Authority", nullptr, nullptr, nullptr, 1, -1, 365);

    // The four server certificates share this key, so one key file fits them all and the cases
    // differ only in the certificate.
    Key serverKey = NewKey();
    const char* loopback = "IP:127.0.0.1,DNS:localhost";
    Cert server = NewCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), loopback, 2);
    // Names and dates match the good certificate and only the signer differs. The other authority
    // is never written to disk, so a client given caFile has no path to it.
    Cert foreign = NewCert(serverKey.get(), "127.0.0.1", otherCa.get(), otherCaKey.get(), loopback, 3);
    Cert wrongHost = NewCert(serverKey.get(), "elsewhere.invalid", ca.get(), caKey.get(), "DNS:elsewhere.invalid", 4);
    Cert expired = NewCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), loopback, 5, -30, -1);

    p.caFile = dir + "/ca.pem";
    p.certFile = dir + "/server.pem";
    p.keyFile = dir + "/server.key";
    p.foreignCertFile = dir + "/foreign.pem";
    p.foreignKeyFile = p.keyFile;
    p.wrongHostCertFile = dir + "/wronghost.pem";
    p.wrongHostKeyFile = p.keyFile;
    p.expiredCertFile = dir + "/expired.pem";
    p.expiredKeyFile = p.keyFile;
    WritePem(p.caFile, ca.get(), nullptr);
    WritePem(p.certFile, server.get(), nullptr);
    WritePem(p.keyFile, nullptr, serverKey.get());
    WritePem(p.foreignCertFile, foreign.get(), nullptr);
    WritePem(p.wrongHostCertFile, wrongHost.get(), nullptr);
    WritePem(p.expiredCertFile, expired.get(), nullptr);
    return p;
}

} // namespace

const TestPki& Pki()
{
    // Declared before the paths, so the folder exists when MakePki writes into it. It is removed
    // with its files when the process ends.
    static QTemporaryDir dir;
    static const TestPki pki = MakePki(dir.path());
    return pki;
}

LoopbackHttps::LoopbackHttps() : LoopbackHttps(Pki().certFile, Pki().keyFile) {}

LoopbackHttps::LoopbackHttps(const QString& certFile, const QString& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(QFile::encodeName(certFile).constData(),
                                                   QFile::encodeName(keyFile).constData()))
{
    if (!server_->is_valid())
        throw std::runtime_error("loopback server: certificate or key not accepted");
}

LoopbackHttps::~LoopbackHttps()
{
    // stop() ends listen_after_bind, which lets join return. A joinable std::thread must not reach
    // its own destructor, and a server that was never started has no thread to join.
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

void LoopbackHttps::start()
{
    // Binding on the calling thread makes the port known, and a failure throwable, before the
    // serving thread exists.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("loopback server: no free port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Returning only once the server runs keeps a first request, or stop() in the destructor, from
    // coming ahead of it.
    while (!server_->is_running())
        std::this_thread::yield();
}

QByteArray LoopbackHttps::hostPort() const
{
    return "127.0.0.1:" + QByteArray::number(port_);
}

namespace {

// The caller owns the returned descriptor. The socket is bound but not listening, and `port` is
// written only on success.
int BoundSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname below reads the choice back into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

SilentPeer::SilentPeer()
{
    fd_ = BoundSocket(port_);
    // Nothing takes connections off this queue, so the backlog limits how many peers can be kept
    // waiting at once.
    if (::listen(fd_, 16) != 0)
        throw std::runtime_error("listen");
}

SilentPeer::~SilentPeer()
{
    ::close(fd_);
}

int ClosedPort()
{
    // Nothing holds the port once the socket is closed, so ask for it just before using it.
    int port = 0;
    ::close(BoundSocket(port));
    return port;
}

void NoProxy()
{
    // Both spellings are cleared because clients differ in which they read. This changes the whole
    // process and is not undone, so call it before other threads read the environment.
    for (const char* var : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        ::unsetenv(var);
}

} // namespace nettest
