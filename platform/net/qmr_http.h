#pragma once
// A small HTTPS client: a form POST whose answer is kept in memory, and a file
// download streamed to disk with progress and cancel. Built on libcurl.
//
// Security: every request goes over HTTPS with the server's certificate and
// host name verified; `CAFile` names the authorities to trust instead of the
// system's (verification stays on). The proxy comes from the environment
// (https_proxy, no_proxy). Nothing this class logs holds a password or an
// Authorization value.
//
// Result codes are those of the Windows Internet library (see
// platform/net/wininet_codes.h for the table), so callers and their messages
// keep their meaning. Both operations block the calling thread; the only
// progress and cancel path is `OnGetFileStatus`, called on that thread.
//
// Example:
//   TQMRHTTPGet http;
//   http.setServer("updates.example.com");
//   http.setAction("/registrations/update_inquiry.php");
//   http.setData(body);
//   if (http.Post() == 0) parse(http.PostResult());
#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

namespace platform {

class TQMRHTTPGet;

// Fired after every block `GetInetFile` writes; set Cancel to stop.
using TGetFileStatus = std::function<void(int BlockCount, bool& Cancel, TQMRHTTPGet* Sender)>;

// A local file error of `GetInetFile`: the file cannot be created or written.
class EInOutError : public std::runtime_error {
public:
    EInOutError(const QString& message, int errorCode)
        : std::runtime_error(message.toStdString()), message_(message), errorCode_(errorCode) {}
    const QString& message() const { return message_; }
    int ErrorCode() const { return errorCode_; }

private:
    QString message_;
    int errorCode_;
};

class TQMRHTTPGet {
public:
    // The largest answer `Post` reads: 1 MiB.
    static constexpr qint64 kMaxPostAnswer = 1024 * 1024;
    // Bytes per counted block of `GetInetFile`.
    static constexpr int kBlockSize = 1024;

    TQMRHTTPGet();
    ~TQMRHTTPGet();
    TQMRHTTPGet(const TQMRHTTPGet&) = delete;
    TQMRHTTPGet& operator=(const TQMRHTTPGet&) = delete;

    // Host of `Post`, optionally with a port ("updates.example.com:8443").
    const QByteArray& Server() const { return fServer; }
    void setServer(const QByteArray& v) { fServer = v; }
    // Path of the POST request on the server ("/registrations/update_inquiry.php").
    const QByteArray& Action() const { return fAction; }
    void setAction(const QByteArray& v) { fAction = v; }
    // Request body of `Post`, sent byte for byte (no encoding).
    const QByteArray& Data() const { return fData; }
    void setData(const QByteArray& v) { fData = v; }
    // Extra request header lines of `Post` ("Name: value", separated by line breaks).
    const QByteArray& Header() const { return fHeader; }
    void setHeader(const QByteArray& v) { fHeader = v; }
    // User-Agent of both operations; none is sent when empty.
    const QByteArray& Agent() const { return fAgent; }
    void setAgent(const QByteArray& v) { fAgent = v; }
    // Credentials: `Post` sends them as the connection's user (basic
    // authorization); `GetInetFile` sends "Authorization: Basic " +
    // Base64(UserName ":" Password) when UserName is not empty.
    const QByteArray& UserName() const { return fUserName; }
    void setUserName(const QByteArray& v) { fUserName = v; }
    const QByteArray& Password() const { return fPassword; }
    void setPassword(const QByteArray& v) { fPassword = v; }
    // A PEM file of the authorities the server's certificate must chain to,
    // used instead of the system's; empty for the system's.
    const QString& CAFile() const { return fCAFile; }
    void setCAFile(const QString& v) { fCAFile = v; }

    // Time limits in milliseconds: to set up the connection (TLS included;
    // default 10 s), for the whole of a `Post` (default 30 s) and, in
    // `GetInetFile`, without any data arriving (default 60 s; checked at least
    // once a second).
    int ConnectTimeoutMs() const { return fConnectTimeoutMs; }
    void setConnectTimeoutMs(int v) { fConnectTimeoutMs = v; }
    int PostTimeoutMs() const { return fPostTimeoutMs; }
    void setPostTimeoutMs(int v) { fPostTimeoutMs = v; }
    int StallTimeoutMs() const { return fStallTimeoutMs; }
    void setStallTimeoutMs(int v) { fStallTimeoutMs = v; }

    // The body of the last `Post` answer, and its result code.
    const QByteArray& PostResult() const { return fPostResult; }
    int Error() const { return fError; }

    TGetFileStatus OnGetFileStatus;

    // POSTs `Data` to "https://" + Server + Action with `Header` and `Agent`.
    // Returns 0 for a 200 answer; the HTTP status for any other answer (the
    // body stays in PostResult; redirects are not followed); the code of the
    // failure when no answer came (never 0); 12152 for an answer over 1 MiB,
    // of which nothing is kept; 12005 for a Server that is not a plain host
    // with an optional port or an Action with blanks or control characters.
    int Post();

    // Downloads `fileURL` over https, whatever scheme it names: with "//"
    // the text after the first "//" (at most 4096 characters) is taken, and
    // "https://" put in front. Redirects are followed only to https on the
    // same host and port (else 12156). The file is created (or overwritten)
    // only after a 200 answer (a new file with mode 0600), and the body written in blocks of 1024 bytes
    // (the last may be shorter): after each, OnGetFileStatus gets the block
    // count 1, 2, 3 ...; the read that finds the end counts as one more block,
    // so n bytes fire ceil(n / 1024) + 1 events.
    // Returns 0 when the whole body is on disk (the Content-Length, when
    // sent, must arrive); 3 when the handler cancelled (the partial file
    // stays, ending at a block); 2 for an answer other than 200 (no file is
    // written); else the failure's code (see wininet_codes.h), and the
    // incomplete file is removed. Raises EInOutError when the file cannot be
    // created or written (the incomplete file removed); an exception of the
    // handler is passed on after the incomplete file is removed.
    int GetInetFile(const QByteArray& fileURL, const QString& FileName);

    // "HTTP Error " + code + "."
    static QString getErrorString(int theError);

private:
    QByteArray fServer, fAction, fData, fHeader, fAgent, fUserName, fPassword;
    QString fCAFile;
    QByteArray fPostResult;
    int fError = 0;
    int fConnectTimeoutMs = 10000;
    int fPostTimeoutMs = 30000;
    int fStallTimeoutMs = 60000;
};

} // namespace platform
