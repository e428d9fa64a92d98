#pragma once
// Result codes of the HTTP client. Callers and stored messages know the codes
// of the Windows Internet library ("HTTP Error 12007."), so every libcurl
// failure is reported as the code of its cause in that numbering:
//
//   cause                                   code   libcurl results
//   host name not resolved                  12007  COULDNT_RESOLVE_HOST, COULDNT_RESOLVE_PROXY
//   connection refused or unreachable       12029  COULDNT_CONNECT
//   timed out (connect, request or stall)   12002  OPERATION_TIMEDOUT
//   connection reset or body cut short      12031  RECV_ERROR, SEND_ERROR, PARTIAL_FILE
//   certificate: unknown authority          12045  PEER_FAILED_VERIFICATION, SSL_CACERT_BADFILE,
//                                                  SSL_ISSUER_ERROR
//   certificate: expired or not yet valid   12037  PEER_FAILED_VERIFICATION with that verify result
//   certificate: name does not match host   12038  PEER_FAILED_VERIFICATION after the chain verified
//   TLS handshake failed                    12157  SSL_CONNECT_ERROR, SSL_CIPHER, SSL_CERTPROBLEM, ...
//   invalid address                         12005  URL_MALFORMAT, UNSUPPORTED_PROTOCOL, and addresses
//                                                  the client refuses before any request
//   redirect refused                        12156  TOO_MANY_REDIRECTS, and redirects the client refuses
//   invalid server response                 12152  WEIRD_SERVER_REPLY, GOT_NOTHING, HTTP2,
//                                                  FILESIZE_EXCEEDED, BAD_CONTENT_ENCODING, and answers
//                                                  over the client's size limit
//   anything else                           12004  (internal error)
//
// No libcurl failure maps to 0, 2 or 3, which keep their own meanings in
// `TQMRHTTPGet::GetInetFile` (done, no 200 answer, cancelled).

namespace platform {

enum WinInetCode : int {
    ERROR_INTERNET_TIMEOUT = 12002,
    ERROR_INTERNET_INTERNAL_ERROR = 12004,
    ERROR_INTERNET_INVALID_URL = 12005,
    ERROR_INTERNET_NAME_NOT_RESOLVED = 12007,
    ERROR_INTERNET_CANNOT_CONNECT = 12029,
    ERROR_INTERNET_CONNECTION_RESET = 12031,
    ERROR_INTERNET_SEC_CERT_DATE_INVALID = 12037,
    ERROR_INTERNET_SEC_CERT_CN_INVALID = 12038,
    ERROR_INTERNET_INVALID_CA = 12045,
    ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152,
    ERROR_HTTP_REDIRECT_FAILED = 12156,
    ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157,
};

// The code for a libcurl result (a CURLcode; 0 gives 0). `sslVerifyResult`
// is CURLINFO_SSL_VERIFYRESULT (an OpenSSL X509_V_ERR_* value), which tells
// the certificate failures apart.
int WinInetCodeForCurl(int curlCode, long sslVerifyResult = 0);

} // namespace platform
