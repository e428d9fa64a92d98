/*
 * Translates a libcurl result into the Windows Internet error number that callers expect, using a
 * single switch with no state. Only a failed peer verification needs a second input: the OpenSSL
 * verify result, which a helper splits into date, host name and authority problems. Every result
 * other than success yields a nonzero code.
 */
#include "platform/net/wininet_codes.h"

#include <curl/curl.h>

namespace platform {

namespace {

// OpenSSL's verify results for a certificate outside its validity period.
constexpr long kUnspecified = 1;       // X509_V_ERR_UNSPECIFIED
constexpr long kCertNotYetValid = 9;   // X509_V_ERR_CERT_NOT_YET_VALID
constexpr long kCertHasExpired = 10;   // X509_V_ERR_CERT_HAS_EXPIRED
constexpr long kHostnameMismatch = 62; // X509_V_ERR_HOSTNAME_MISMATCH
constexpr long kIpAddressMismatch = 64; // X509_V_ERR_IP_ADDRESS_MISMATCH

// Reached only for CURLE_PEER_FAILED_VERIFICATION, so a verify result of 0 here still counts as a
// failure and gives 12045, as does any value not named below. For example, 10 gives 12037, 62
// gives 12038 and 19 gives 12045.
int CertificateCode(long verifyResult)
{
    if (verifyResult == kCertNotYetValid || verifyResult == kCertHasExpired)
        return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
    // The chain verified during the handshake but the host name check that
    // follows it failed: libcurl's own check leaves its placeholder
    // "unspecified" (1) as the result, OpenSSL's check names the mismatch.
    if (verifyResult == kUnspecified || verifyResult == kHostnameMismatch || verifyResult == kIpAddressMismatch)
        return ERROR_INTERNET_SEC_CERT_CN_INVALID;
    return ERROR_INTERNET_INVALID_CA;
}

} // namespace

int WinInetCodeForCurl(int curlCode, long sslVerifyResult)
{
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    // A body that ends before its announced length is treated like a reset connection.
    case CURLE_PARTIAL_FILE:
        return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_PEER_FAILED_VERIFICATION:
        return CertificateCode(sslVerifyResult);
    // These already point to the authority side, so the verify result is not consulted.
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_TOO_MANY_REDIRECTS:
        return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_BAD_CONTENT_ENCODING:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    // Keeps unlisted results nonzero: CURLE_WRITE_ERROR, for instance, gives 12004 and cannot be
    // mistaken for success.
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

} // namespace platform
