// WinINet: the HTTP calls of the system's internet library that the system makes, with Windows'
// names, constants and error codes, on libcurl. It lives in a library of its own,
// libPlatformInternet.so, so that only its users link libcurl.
//
// A handle is a session (InternetOpenA), a connection to one host and port (InternetConnectA) or a
// request (HttpOpenRequestA); InternetCloseHandle closes any of them. HttpSendRequestA sends the
// request and waits for the answer's head; InternetReadFile then reads the body as it arrives,
// blocking until at least one byte is there (or the end, or a failure).
//
// How it differs from Windows:
// - HTTP only (INTERNET_SERVICE_HTTP); no cache: the cache flags are taken and have no effect.
// - The preconfigured proxy (INTERNET_OPEN_TYPE_PRECONFIG) is libcurl's: the environment variables
//   http_proxy, https_proxy and no_proxy.
// - Certificates are checked against the system's certificate store for every https request; there
//   is no flag to switch the checks off. Redirects are followed within http and https only, at most
//   20, and never from https to http (ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR); with
//   INTERNET_FLAG_NO_AUTO_REDIRECT none is, and the redirect is the answer.
// - Connecting gives up after 60 s (INTERNET_OPTION_CONNECT_TIMEOUT changes it, for each
//   connection). Without INTERNET_OPTION_RECEIVE_TIMEOUT, a call fails with ERROR_INTERNET_TIMEOUT
//   only when the answer stalls for 30 s (no byte of its head or body comes; counted from the
//   connection for the head, from the call for a read). A receive time-out set by the caller is a
//   deadline over the whole call instead: HttpSendRequestA has the final answer's head within it
//   (connections, redirects followed and a head that trickles in all count), InternetReadFile a
//   byte or the end.
// - Closing a request handle while another thread reads or sends on it ends that call at once with
//   ERROR_INTERNET_OPERATION_CANCELLED.
// - HttpQueryInfoA answers the status code, the status text and the length header of the final
//   answer.
#pragma once

#include "Platform/Base/WinTypes.h"

typedef LPVOID HINTERNET;
typedef WORD INTERNET_PORT;

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3

#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443
#define INTERNET_SERVICE_HTTP 3

#define INTERNET_FLAG_RELOAD 0x80000000
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000
#define INTERNET_FLAG_SECURE 0x00800000
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000
#define INTERNET_FLAG_PRAGMA_NOCACHE 0x00000100

#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_STATUS_TEXT 20
#define HTTP_QUERY_FLAG_NUMBER 0x20000000

#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6

#define ERROR_INTERNET_TIMEOUT 12002
#define ERROR_INTERNET_INTERNAL_ERROR 12004
#define ERROR_INTERNET_INVALID_URL 12005
#define ERROR_INTERNET_INVALID_OPTION 12009
#define ERROR_INTERNET_BAD_OPTION_LENGTH 12010
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007
#define ERROR_INTERNET_OPERATION_CANCELLED 12017
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019
#define ERROR_INTERNET_CANNOT_CONNECT 12029
#define ERROR_INTERNET_CONNECTION_ABORTED 12030
#define ERROR_INTERNET_CONNECTION_RESET 12031
#define ERROR_INTERNET_SEC_CERT_CN_INVALID 12038
#define ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR 12040
#define ERROR_INTERNET_INVALID_CA 12045
#define ERROR_HTTP_HEADER_NOT_FOUND 12150
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152
#define ERROR_HTTP_INVALID_HEADER 12153
#define ERROR_HTTP_INVALID_QUERY_REQUEST 12154
#define ERROR_HTTP_REDIRECT_FAILED 12156
#define ERROR_INTERNET_SECURE_FAILURE 12175

// A session: the agent name goes into every request's User-Agent header. Null with the last error
// on failure.
HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);
// A connection to a host and port under a session (INTERNET_SERVICE_HTTP only). User and password
// must be null or empty. Nothing is sent until a request is.
HINTERNET InternetConnectA(HINTERNET session, LPCSTR serverName, INTERNET_PORT serverPort, LPCSTR userName,
                           LPCSTR password, DWORD service, DWORD flags, DWORD_PTR context);
// A request on a connection: the verb ("GET" when null), the object (path), the version
// ("HTTP/1.0" or "HTTP/1.1", the latter when null), the referrer, the accepted types (a list ended by
// null) and the flags (INTERNET_FLAG_SECURE: https; INTERNET_FLAG_NO_AUTO_REDIRECT: a redirect is
// not followed but answered).
HINTERNET HttpOpenRequestA(HINTERNET connection, LPCSTR verb, LPCSTR objectName, LPCSTR version, LPCSTR referrer,
                           LPCSTR *acceptTypes, DWORD flags, DWORD_PTR context);
// Sends the request and waits for the final answer's head; a request may be sent again, which
// starts it anew. The extra header lines (each ended by CR LF; the last end may be left out;
// headersLength (DWORD)-1 reads up to the NUL) go after the request's own; a body of exactly
// optionalLength bytes goes with its Content-Length. FALSE with the last error when the host cannot
// be reached or the answer is no HTTP answer; an answer of any status is TRUE.
BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength);
// HTTP_QUERY_STATUS_CODE, HTTP_QUERY_STATUS_TEXT (the reason after the code on the status line) or
// HTTP_QUERY_CONTENT_LENGTH of a sent request, as text (ERROR_INSUFFICIENT_BUFFER
// with the size needed, the NUL counted, when it does not fit) or with HTTP_QUERY_FLAG_NUMBER as a
// DWORD (the buffer holds at least 4 bytes). ERROR_HTTP_HEADER_NOT_FOUND when the answer has no such
// header; ERROR_HTTP_INVALID_HEADER when the number does not fit a DWORD. The index is not served.
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);
// Reads up to toRead bytes of the body of a sent request; *read is 0 at its end. FALSE with the last
// error when the transfer fails, a body ends short of its length header, or the handle is closed.
BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD toRead, LPDWORD read);
BOOL InternetCloseHandle(HINTERNET handle);
// INTERNET_OPTION_CONNECT_TIMEOUT or INTERNET_OPTION_RECEIVE_TIMEOUT in milliseconds (a DWORD; 0
// keeps the default) on a session, connection or request: a request takes its own value, else its
// connection's, else its session's, when it is sent and when it reads (see above for what each
// bounds). ERROR_INTERNET_INVALID_OPTION for other options, ERROR_INTERNET_BAD_OPTION_LENGTH when
// the buffer is not a DWORD.
BOOL InternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD bufferLength);

#define INTERNET_CONNECTION_LAN 0x02

// TRUE, with INTERNET_CONNECTION_LAN in *flags, when a network interface other than loopback is up
// with an address; FALSE (flags 0) otherwise. flags may be null; reserved must be 0.
BOOL InternetGetConnectedState(LPDWORD flags, DWORD reserved);
