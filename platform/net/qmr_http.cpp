/*
 * Sends one POST and downloads one file over https with libcurl, each on an easy handle of its own
 * that lives for one call. Post checks server and path, collects the answer in memory up to a
 * limit and turns curl's result or the HTTP status into fError. GetInetFile follows redirects by
 * hand, within the host and port it started from, while curl's callbacks share one Download object
 * that writes the file, counts blocks and notes why a transfer stopped. A callback can only make
 * curl stop, so the reason is read from that object after curl_easy_perform, before curl's own
 * result code.
 */
#include "platform/net/qmr_http.h"

#include "platform/net/base64.h"
#include "platform/net/wininet_codes.h"

#include <QFile>
#include <QLoggingCategory>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace platform {

Q_LOGGING_CATEGORY(lcHttp, "planquill.net.http")

namespace {

constexpr int kMaxRedirects = 10;
constexpr qsizetype kMaxUrlTail = 4096;
constexpr size_t kFileBuffer = 64 * 1024;

// The constructor calls this, so libcurl is set up before an object can create a handle. The once
// flag makes further objects, also on other threads, wait for the first call or pass it by.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

void Append(Slist& list, const QByteArray& line)
{
    curl_slist* grown = curl_slist_append(list.get(), line.constData());
    // curl_slist_append copies the line and returns the head of the list, or null on failure, when
    // the old list is still owned and unchanged. The old pointer is released first because the
    // head is normally the same pointer, and reset would free the list just extended.
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

bool HasBlankOrControl(const QByteArray& text)
{
    for (char c : text) {
        // Without the cast, bytes from 0x80 on would be negative where char is signed and count as
        // blanks. As it is they pass, while space, tab, CR and LF are all caught by the first
        // comparison.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
            return true;
    }
    return false;
}

// A plain host name or address with an optional port: letters, digits, "-"
// and "." (or a bracketed IPv6 address), then ":" and up to five digits.
bool IsPlainHostAndPort(const QByteArray& server)
{
    qsizetype i = 0;
    if (server.startsWith('[')) {
        const qsizetype close = server.indexOf(']');
        // A missing "]" gives -1 and "[]" gives 1, so both are refused; the shortest form accepted
        // has one character between the brackets.
        if (close < 2)
            return false;
        for (qsizetype k = 1; k < close; ++k) {
            const char c = server[k];
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
                return false;
        }
        i = close + 1;
    } else {
        // Stops at the first colon or at the end. Characters such as "@", "/" and "?" are refused,
        // so the text cannot bring user information, a path or a query into the URL that Post
        // builds from it.
        for (; i < server.size() && server[i] != ':'; ++i) {
            const char c = server[i];
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'))
                return false;
        }
        if (i == 0)
            return false;
    }
    if (i == server.size())
        return true;
    // For "host:8443" i is 4 and the size 9, which leaves 4 digits. A colon with nothing after it
    // is refused. Only the number of digits is limited here, not the value of the port.
    if (server[i] != ':' || server.size() - i - 1 < 1 || server.size() - i - 1 > 5)
        return false;
    for (++i; i < server.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(server[i])))
            return false;
    return true;
}

// The parts GetInetFile compares to decide whether a redirect stays at its origin. They may be
// partly filled when `ok` is false, so `ok` has to be tested first.
struct HostPort {
    QByteArray scheme, host, port;
    bool ok = false;
};

// Scheme, host (lower case) and port (the scheme's default when none) of an
// absolute URL.
HostPort SplitUrl(const QByteArray& url)
{
    HostPort r;
    Url u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.constData(), 0) != CURLUE_OK)
        return r;
    // Copies one part out of the handle and frees curl's string. A part the URL lacks makes it
    // return false, and the chain below then stops and leaves `ok` false.
    auto part = [&](CURLUPart which, unsigned flags, QByteArray& out) {
        char* text = nullptr;
        if (curl_url_get(u.get(), which, &text, flags) != CURLUE_OK)
            return false;
        out = QByteArray(text);
        curl_free(text);
        return true;
    };
    r.ok = part(CURLUPART_SCHEME, 0, r.scheme) && part(CURLUPART_HOST, 0, r.host)
           && part(CURLUPART_PORT, CURLU_DEFAULT_PORT, r.port);
    r.scheme = r.scheme.toLower();
    r.host = r.host.toLower();
    return r;
}

// The address as it may be logged: scheme, host, port and path only (no
// user information, query or fragment).
QByteArray LoggableUrl(const QByteArray& url)
{
    Url u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.constData(), 0) != CURLUE_OK)
        return QByteArrayLiteral("(invalid address)");
    // Setting a part to null removes it from the parsed URL. Working on the parsed form keeps
    // passwords and query values out of the log however the address was written.
    curl_url_set(u.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(u.get(), CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(u.get(), CURLUPART_OPTIONS, nullptr, 0);
    curl_url_set(u.get(), CURLUPART_QUERY, nullptr, 0);
    curl_url_set(u.get(), CURLUPART_FRAGMENT, nullptr, 0);
    char* text = nullptr;
    if (curl_url_get(u.get(), CURLUPART_URL, &text, 0) != CURLUE_OK)
        return QByteArrayLiteral("(invalid address)");
    QByteArray result(text);
    curl_free(text);
    return result;
}

// Settings both operations share: https only, verification on, the
// authorities, the connect time limit and the user agent.
void CommonOptions(CURL* h, const QByteArray& agent, const QByteArray& caFile, int connectTimeoutMs,
                   char* errorBuffer)
{
    // Keeps curl from using signals for its time limits, which would disturb a program with
    // several threads. The error buffer below is kept by pointer, so the caller's array must live
    // through the transfer.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Curl follows no redirect itself: GetInetFile examines each target first, and Post hands a
    // status such as 302 back as its result.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
        // With a CA file given, the default directory of authorities is switched off, so that file
        // alone decides. With an empty name curl's built-in defaults stay in force.
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs));
    if (!agent.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
}

// The verify result tells apart the reasons for a refused certificate, so it is fetched for that
// error alone and stays 0 for others. It is read from the handle, which must still exist here.
int MappedCode(CURL* h, CURLcode rc)
{
    long verify = 0;
    if (rc == CURLE_PEER_FAILED_VERIFICATION)
        curl_easy_getinfo(h, CURLINFO_SSL_VERIFYRESULT, &verify);
    qCDebug(lcHttp) << "curl result" << int(rc) << "verify result" << verify;
    return WinInetCodeForCurl(rc, verify);
}

// ---- Post ------------------------------------------------------------------

struct PostState {
    QByteArray* body = nullptr;
    bool oversized = false;
};

size_t PostWrite(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<PostState*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body never grows past the limit. Returning 0 for a non-empty
    // piece makes curl end with a write error; `oversized` lets Post tell this from other
    // failures. This also covers answers that announce no length.
    if (state->body->size() + qint64(n) > TQMRHTTPGet::kMaxPostAnswer) {
        state->oversized = true;
        return 0;
    }
    state->body->append(data, qsizetype(n));
    return n;
}

// ---- GetInetFile -----------------------------------------------------------

struct Download {
    TQMRHTTPGet* owner = nullptr;
    CURL* handle = nullptr;
    QString fileName;
    FILE* file = nullptr;
    // Set once the file is open for writing, also when an existing file was emptied. It permits
    // removal and selects the "Cannot write" wording over "Cannot create".
    bool created = false;
    int fill = 0;      // bytes of the current block written so far
    int blocks = 0;    // blocks counted
    bool notOk = false;    // the answer was not a 200
    QByteArray location;   // the Location header of the last answer
    bool cancelled = false;
    bool stalled = false;
    int fileErrno = 0;     // a local file error
    std::exception_ptr handlerError;
    int stallTimeoutMs = 0;
    curl_off_t lastBytes = -1;
    std::chrono::steady_clock::time_point lastData;

    ~Download() { closeFile(); }

    bool openFile()
    {
        const QByteArray path = QFile::encodeName(fileName);
        // A new file is this user's only, whatever the umask: what is
        // downloaded here may be run with administrator rights.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            // EIO stands in when errno is 0, because a zero `fileErrno` means that no error
            // happened and the failure would go unnoticed.
            fileErrno = errno ? errno : EIO;
            return false;
        }
        file = ::fdopen(fd, "wb");
        if (!file) {
            fileErrno = errno ? errno : EIO;
            ::close(fd);
            return false;
        }
        created = true;
        // Must come before the first write to the stream. The null pointer lets the C library
        // allocate the buffer itself.
        std::setvbuf(file, nullptr, _IOFBF, kFileBuffer);
        return true;
    }

    // Closes the file; false when buffered data could not be written.
    bool closeFile()
    {
        if (!file)
            return true;
        // fclose writes out what is still buffered, so a full disk may show up only here. The
        // stream is gone even on failure, hence the pointer is cleared either way and a second
        // call does nothing. An earlier error is kept, as it is the cause.
        const bool ok = std::fclose(file) == 0;
        if (!ok && !fileErrno)
            fileErrno = errno ? errno : EIO;
        file = nullptr;
        return ok;
    }

    void removeFile()
    {
        closeFile();
        // Only a regular file this download created is removed, never a
        // device or a link the name may have named.
        struct stat st {};
        if (created && ::lstat(QFile::encodeName(fileName).constData(), &st) == 0 && S_ISREG(st.st_mode))
            QFile::remove(fileName);
        created = false;
    }

    // Counts one block and asks the handler; false when it cancels or raises.
    bool countBlock()
    {
        ++blocks;
        // Without a handler blocks are still counted and the download cannot be cancelled.
        if (!owner->OnGetFileStatus)
            return true;
        bool cancel = false;
        try {
            owner->OnGetFileStatus(blocks, cancel, owner);
        } catch (...) {
            // This runs inside a curl callback, and an exception must not unwind through curl's C
            // code. It is stored, the transfer is stopped, and GetInetFile rethrows it once curl
            // has returned.
            handlerError = std::current_exception();
            return false;
        }
        if (cancel)
            cancelled = true;
        return !cancel;
    }

    bool write(const char* data, size_t n)
    {
        if (n && std::fwrite(data, 1, n, file) != n) {
            fileErrno = errno ? errno : EIO;
            return false;
        }
        return true;
    }

    // Writes the bytes block by block; after a block is complete the handler
    // is asked, so a cancel leaves the file ending at that block.
    bool consume(const char* data, size_t n)
    {
        while (n > 0) {
            // Curl's pieces do not line up with blocks, so each is cut at the block's end. With 10
            // bytes missing from the block, a piece of 30 writes 10, counts the block and goes on
            // with the other 20.
            const size_t take = std::min(n, size_t(TQMRHTTPGet::kBlockSize - fill));
            if (!write(data, take))
                return false;
            fill += int(take);
            data += take;
            n -= take;
            if (fill == TQMRHTTPGet::kBlockSize) {
                fill = 0;
                if (!countBlock())
                    return false;
            }
        }
        return true;
    }
};

size_t DownloadWrite(char* data, size_t size, size_t count, void* user)
{
    auto* d = static_cast<Download*>(user);
    const size_t n = size * count;
    // The file is opened at the first body byte of a 200, so an error page or redirect never
    // touches an existing file. Since a 200 ends the redirect loop, it is opened at most once per
    // download.
    if (!d->file) {
        long status = 0;
        curl_easy_getinfo(d->handle, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            // Nothing of another answer is read: stop at its first byte.
            d->notOk = true;
            return 0;
        }
        if (!d->openFile())
            return 0;
    }
    // Curl takes a count other than n as failure and stops, whether the cause is a write error, a
    // cancel or an exception in the handler.
    return d->consume(data, n) ? n : 0;
}

size_t DownloadHeader(char* data, size_t size, size_t count, void* user)
{
    auto* d = static_cast<Download*>(user);
    const size_t n = size * count;
    // Curl passes one header line per call, without a terminating zero, so the length must be
    // given. "Location:" has 9 characters; a line of just that length has no value and is skipped.
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/"))
        d->location.clear(); // a new answer (after an interim one)
    else if (line.size() > 9 && line.first(9).compare("location:", Qt::CaseInsensitive) == 0)
        d->location = line.mid(9).trimmed();
    return n;
}

// `location` resolved against `base`; empty when either is not valid.
QByteArray ResolveUrl(const QByteArray& base, const QByteArray& location)
{
    Url u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, base.constData(), 0) != CURLUE_OK
        || curl_url_set(u.get(), CURLUPART_URL, location.constData(), 0) != CURLUE_OK)
        return {};
    char* text = nullptr;
    if (curl_url_get(u.get(), CURLUPART_URL, &text, 0) != CURLUE_OK)
        return {};
    QByteArray result(text);
    curl_free(text);
    return result;
}

// Curl calls this regularly, also while nothing arrives. The clock restarts whenever the byte
// count changes, so a slow download may take any time in total, but a silent one is stopped. While
// connecting the count stays 0, so that wait counts too. A nonzero return ends the transfer.
int DownloadProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto* d = static_cast<Download*>(user);
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != d->lastBytes) {
        d->lastBytes = dlnow;
        d->lastData = now;
        return 0;
    }
    if (now - d->lastData > std::chrono::milliseconds(d->stallTimeoutMs)) {
        d->stalled = true;
        return 1;
    }
    return 0;
}

[[noreturn]] void RaiseFileError(const char* what, const QString& fileName, int err)
{
    throw EInOutError(QStringLiteral("%1 %2: %3").arg(QLatin1String(what), fileName,
                                                       QString::fromLocal8Bit(std::strerror(err))),
                      err);
}

// Other 3xx answers, such as 304, are not followed and end the download like any status that is
// not 200.
bool IsRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

TQMRHTTPGet::TQMRHTTPGet()
{
    GlobalInit();
}

TQMRHTTPGet::~TQMRHTTPGet() = default;

QString TQMRHTTPGet::getErrorString(int theError)
{
    return QStringLiteral("HTTP Error %1.").arg(theError);
}

// Returns what it leaves in fError: 0 for a 200, the HTTP status for another answer, or a WinINet
// code when no usable answer came. The body of a non-200 answer stays in fPostResult; it is
// cleared on the other failures.
int TQMRHTTPGet::Post()
{
    fPostResult.clear();
    QByteArray action = fAction;
    if (!action.startsWith('/'))
        action.prepend('/');
    if (!IsPlainHostAndPort(fServer) || HasBlankOrControl(action)) {
        qCWarning(lcHttp) << "POST refused: the server or path is not a plain address";
        fError = ERROR_INTERNET_INVALID_URL;
        return fError;
    }
    const QByteArray url = "https://" + fServer + action;

    Easy easy(curl_easy_init());
    if (!easy) {
        fError = ERROR_INTERNET_INTERNAL_ERROR;
        return fError;
    }
    CURL* h = easy.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CommonOptions(h, fAgent, QFile::encodeName(fCAFile), fConnectTimeoutMs, errorBuffer);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // Curl keeps this pointer without copying the data, so fData must not change until the
    // transfer is over. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, fData.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(fData.size()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(fPostTimeoutMs));
    // Refuses an answer whose announced length is too large before its body is read; PostWrite
    // checks what actually arrives.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxPostAnswer));
    if (!fUserName.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, fUserName.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, fPassword.constData());
    }

    Slist headers;
    // Curl adds the line ends itself, so they are taken off here. "A: 1\r\nB: 2\r\n" gives two
    // headers, and the empty rest after the last line end is dropped.
    for (QByteArray line : fHeader.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            Append(headers, line);
    }
    Append(headers, "Expect:"); // send the body at once, without a 100-continue round
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    PostState state;
    state.body = &fPostResult;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, PostWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);

    const CURLcode rc = curl_easy_perform(h);
    // Comes before the general error test, because a stop by PostWrite also shows up as a curl
    // error and would be mapped to the wrong code.
    if (state.oversized || rc == CURLE_FILESIZE_EXCEEDED) {
        fPostResult.clear();
        fError = ERROR_HTTP_INVALID_SERVER_RESPONSE;
    } else if (rc != CURLE_OK) {
        fPostResult.clear();
        fError = MappedCode(h, rc);
    } else {
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        fError = status == 200 ? 0 : status > 0 ? int(status) : int(ERROR_HTTP_INVALID_SERVER_RESPONSE);
    }
    if (fError != 0)
        qCWarning(lcHttp).noquote() << "POST" << QString::fromLatin1(LoggableUrl(url)) << "gave" << fError
                                    << errorBuffer;
    return fError;
}

// Returns 0 when the file is complete, 2 for an answer that is neither a 200 nor a usable
// redirect, 3 when the handler cancelled, otherwise a WinINet code. Local file errors and the
// handler's exceptions are thrown. fError is not touched.
int TQMRHTTPGet::GetInetFile(const QByteArray& fileURL, const QString& FileName)
{
    const qsizetype slashes = fileURL.indexOf("//");
    QByteArray url = "https://" + (slashes >= 0 ? fileURL.mid(slashes + 2, kMaxUrlTail) : fileURL);
    const HostPort origin = SplitUrl(url);
    if (!origin.ok || HasBlankOrControl(url)) {
        qCWarning(lcHttp) << "GET refused: not a valid address";
        return ERROR_INTERNET_INVALID_URL;
    }

    Easy easy(curl_easy_init());
    if (!easy)
        return ERROR_INTERNET_INTERNAL_ERROR;
    CURL* h = easy.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CommonOptions(h, fAgent, QFile::encodeName(fCAFile), fConnectTimeoutMs, errorBuffer);
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);

    Slist headers;
    // The header stays on the handle and goes out with every request of the loop, which is why a
    // redirect may not leave the origin's host and port. For user "a" and password "b" the value
    // is "Basic YTpi".
    if (!fUserName.isEmpty())
        Append(headers, "Authorization: Basic " + Base64Encode(fUserName + ':' + fPassword));
    Append(headers, "Cache-Control: no-cache");
    Append(headers, "Pragma: no-cache");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    Download d;
    d.owner = this;
    d.handle = h;
    d.fileName = FileName;
    d.stallTimeoutMs = fStallTimeoutMs;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, DownloadWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &d);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, DownloadHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &d);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, DownloadProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &d);

    // Captures by reference, so the log names the address of the current hop and not the one first
    // asked for.
    auto fail = [&](int code) {
        d.removeFile();
        qCWarning(lcHttp).noquote() << "GET" << QString::fromLatin1(LoggableUrl(url)) << "gave" << code
                                    << errorBuffer;
        return code;
    };

    // A handler's exception or a file error ends the download: the
    // incomplete file is removed and the error passed on.
    auto raiseLocalErrors = [&] {
        if (d.handlerError) {
            d.removeFile();
            std::rethrow_exception(d.handlerError);
        }
        if (d.fileErrno) {
            const int err = d.fileErrno;
            // Has to be chosen before removeFile, which resets `created`.
            const char* what = d.created ? "Cannot write" : "Cannot create";
            d.removeFile();
            RaiseFileError(what, FileName, err);
        }
    };

    for (int redirects = 0;; ++redirects) {
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        d.notOk = false;
        d.location.clear();
        d.stalled = false;
        // No byte count is -1, so the first progress call of each hop counts as a change and
        // starts the stall clock afresh.
        d.lastBytes = -1;
        d.lastData = std::chrono::steady_clock::now();
        errorBuffer[0] = '\0';
        const CURLcode rc = curl_easy_perform(h);

        // The order matters: local errors, a cancel and a stall all make curl_easy_perform fail
        // too, so each is checked before `rc` is mapped. A cancel leaves the loop without fail(),
        // which keeps the file written so far.
        raiseLocalErrors();
        if (d.cancelled)
            break;
        if (d.stalled)
            return fail(ERROR_INTERNET_TIMEOUT);
        // With `notOk` set, the error is only DownloadWrite's refusal to read the body; the status
        // below decides what happens.
        if (rc != CURLE_OK && !d.notOk)
            return fail(MappedCode(h, rc));

        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        if (IsRedirect(status)) {
            if (d.location.isEmpty())
                return fail(2);
            const QByteArray next = ResolveUrl(url, d.location);
            const HostPort target = SplitUrl(next);
            if (!target.ok || target.scheme != "https" || target.host != origin.host || target.port != origin.port
                || HasBlankOrControl(next)) {
                qCWarning(lcHttp).noquote() << "GET redirect refused:" << QString::fromLatin1(LoggableUrl(next));
                return fail(ERROR_HTTP_REDIRECT_FAILED);
            }
            // `redirects` counts those already followed, so ten are followed and the eleventh
            // fails.
            if (redirects >= kMaxRedirects)
                return fail(ERROR_HTTP_REDIRECT_FAILED);
            url = next;
            continue;
        }
        if (status != 200)
            return fail(2);

        // The whole body arrived: the last short block, then the read that
        // finds the end, each counted.
        if (!d.file)
            d.openFile(); // an empty body
        // A body of two and a half blocks is counted 2 + 1 + 1 = 4 times, one of exactly two
        // blocks 2 + 1 = 3 times and an empty one once. If opening the file failed, nothing is
        // counted and the error is raised below.
        if (d.file && d.fill > 0) {
            d.fill = 0;
            d.countBlock();
        }
        if (d.file && !d.cancelled && !d.handlerError)
            d.countBlock();
        break;
    }

    // Closing flushes the last buffered bytes, so it must precede the second check, which also
    // catches an exception from the final counts. A failed flush throws even after a cancel.
    d.closeFile();
    raiseLocalErrors();
    return d.cancelled ? 3 : 0;
}

} // namespace platform
