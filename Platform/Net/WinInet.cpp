/*
 * Carries out the WinInet calls for HTTP on top of curl's multi interface. A session, a connection
 * and a request are opened in that order, each keeping its parent alive, and a table turns the
 * handles into these objects. HttpSendRequestA sets up a transfer and runs it just until the final
 * head has come; InternetReadFile then runs it further whenever its buffer is empty. The network
 * moves only inside those two calls, on the caller's thread, where curl's callbacks fill the
 * request's state. A close may come from another thread and wakes the one that waits.
 */
#include "Platform/Net/WinInet.h"
#include "Platform/Base/WinBase.h"

#include <curl/curl.h>

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Body bytes held between the network and InternetReadFile before the transfer is paused.
const size_t kMaxPending = 1 << 20;
// Both limits apply only where no time-out is set on the request, its connection or its session.
const DWORD kConnectTimeoutMs = 60000;
const DWORD kStallMs = 30000;
const long kMaxRedirects = 20;

// Find compares this tag before it casts, so a handle passed to the wrong call is reported and not
// misread.
enum class Kind
{
    Session,
    Connection,
    Request,
};

// Base of everything a handle can name. The time-outs are atomic because InternetSetOptionA takes
// no lock of the request and may write while a transfer reads them.
struct Object
{
    explicit Object(Kind k) : kind(k)
    {
    }
    virtual ~Object() = default;
    const Kind kind;
    // The time-outs set on this handle in milliseconds; 0 where none is.
    std::atomic<DWORD> connectMs{0};
    std::atomic<DWORD> receiveMs{0};
};

struct Session : Object
{
    Session() : Object(Kind::Session)
    {
    }
    std::string agent;
    DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
    std::string proxy;
    std::string proxyBypass;
};

struct Connection : Object
{
    Connection() : Object(Kind::Connection)
    {
    }
    // Owning the parent lets the caller close the session's handle first; the object lives on
    // until its last connection has gone.
    std::shared_ptr<Session> session;
    std::string host;
    INTERNET_PORT port = 0;
};

// One request and the transfer of its last send. One call at a time drives it (callLock); a close
// from another thread sets `closed` and wakes the multi handle's wait.
struct Request : Object
{
    Request() : Object(Kind::Request)
    {
    }
    ~Request() override
    {
        // Runs when the last reference goes. A call under way holds one, so curl's handles are
        // never freed beneath it.
        EndTransfer();
    }
    void EndTransfer();

    // Set when the request is opened and not null afterwards; TimeoutOf, UrlOf and StartTransfer
    // follow it without a test.
    std::shared_ptr<Connection> connection;
    std::string verb;
    std::string path;
    std::string version;
    std::string referrer;
    std::vector<std::string> acceptTypes;
    DWORD flags = 0;
    // What the last send added: header lines and the body.
    std::vector<std::string> extraHeaders;
    // curl reads the body from this string without copying it, so it must stay unchanged while the
    // transfer runs.
    std::string body;

    std::mutex callLock;
    std::atomic<bool> closed{false};
    std::mutex multiLock; // guards `multi` against a close's wake-up
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    curl_slist *headerList = nullptr;

    // The transfer, written by the curl callbacks on the driving thread.
    bool sent = false;
    bool headFinal = false; // the head of the answer that is not followed further has ended
    bool sawRedirect = false;
    bool done = false;
    bool connected = false;
    // Only compared for change by Drive; its size has no further meaning.
    uint64_t bytesSeen = 0; // of the head and the body, for the receive time-out
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string reason;               // the status line's text after the code
    std::vector<std::string> headers; // the header lines of the latest answer, without line ends
    std::string pending;
    // Bytes of pending before this position have been read by the caller; those from here on are
    // still to be handed out.
    size_t pendingPos = 0;
    bool paused = false;
};

// Releases curl's handles and sets the answer's state back, so that a request can be sent again.
// It also works when nothing was started. `closed` is left alone: a closed request stays closed.
void Request::EndTransfer()
{
    CURLM *old;
    {
        // The pointer is taken away under the lock, so a close on another thread either wakes a
        // live multi handle or finds null, never one being freed.
        std::lock_guard<std::mutex> hold(multiLock);
        old = multi;
        multi = nullptr;
    }
    // The order matters to curl: the easy handle leaves the multi handle before either is cleaned
    // up, and the header list goes last because the easy handle still refers to it.
    if (old && easy)
        curl_multi_remove_handle(old, easy);
    if (easy)
        curl_easy_cleanup(easy);
    if (old)
        curl_multi_cleanup(old);
    if (headerList)
        curl_slist_free_all(headerList);
    easy = nullptr;
    headerList = nullptr;
    sent = headFinal = sawRedirect = done = paused = connected = false;
    bytesSeen = 0;
    result = CURLE_OK;
    status = 0;
    reason.clear();
    headers.clear();
    pending.clear();
    pendingPos = 0;
}

std::mutex g_handleLock;
std::unordered_map<void *, std::shared_ptr<Object>> g_handles;

// The object's address serves as its handle. It stays unique while registered, since the table's
// reference keeps the memory from being used again.
HINTERNET Register(std::shared_ptr<Object> object)
{
    void *handle = object.get();
    std::lock_guard<std::mutex> hold(g_handleLock);
    g_handles[handle] = std::move(object);
    return handle;
}

// Turns a handle into a counted reference, so the object survives a close by another thread during
// the call. An unknown handle and one of the wrong kind set different errors; in both cases the
// caller only has to return.
template <typename T> std::shared_ptr<T> Find(HINTERNET handle, Kind kind)
{
    std::shared_ptr<Object> object;
    {
        std::lock_guard<std::mutex> hold(g_handleLock);
        auto it = g_handles.find(handle);
        if (it == g_handles.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        object = it->second;
    }
    if (object->kind != kind)
    {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

std::string Text(LPCSTR text)
{
    return text ? std::string(text) : std::string();
}

bool StartsWithNoCase(const std::string &line, const char *prefix)
{
    size_t n = std::strlen(prefix);
    return line.size() >= n && strncasecmp(line.c_str(), prefix, n) == 0;
}

// Called by InternetOpenA alone. A request cannot exist without a session, so curl is ready before
// the first transfer, and concurrent opens still initialise it once.
void InitCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The final answer's head ends at its empty line unless curl goes on: an interim answer (1xx) or a
// redirect it follows.
bool Redirects(long status)
{
    // 304 is in the range but says that the caller's copy is still good, not that there is another
    // place to go.
    return status >= 300 && status < 400 && status != 304;
}

bool FollowsRedirects(const Request &r)
{
    return (r.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) == 0;
}

// curl calls this once per header line, for every answer of the transfer, interim ones and
// redirects included. A value other than the number of bytes given would make curl abort.
size_t OnHeader(char *data, size_t size, size_t count, void *user)
{
    Request &r = *static_cast<Request *>(user);
    size_t bytes = size * count;
    r.bytesSeen += bytes;
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (StartsWithNoCase(line, "HTTP/"))
    {
        // A new status line starts a new answer, so the lines of the one before are dropped and
        // queries see only the latest.
        r.headers.clear();
        r.status = 0;
        r.reason.clear();
        size_t blank = line.find(' ');
        if (blank != std::string::npos)
        {
            // "HTTP/1.1 404 Not Found" gives 404 and, after the second blank, "Not Found". Without
            // a second blank the reason stays empty.
            r.status = std::strtol(line.c_str() + blank + 1, nullptr, 10);
            size_t second = line.find(' ', blank + 1);
            if (second != std::string::npos)
                r.reason = line.substr(second + 1);
        }
        return bytes;
    }
    if (!line.empty())
    {
        r.headers.push_back(line);
        return bytes;
    }
    // The empty line has come and the head is complete; what remains is to decide whether another
    // answer follows.
    bool located = false;
    for (const std::string &h : r.headers)
        located = located || StartsWithNoCase(h, "Location:");
    if (r.status >= 100 && r.status < 200)
        return bytes;
    if (located && Redirects(r.status) && FollowsRedirects(r))
    {
        // Remembered for ErrorOf, which needs it to tell a refused redirect from a bad address.
        r.sawRedirect = true;
        return bytes;
    }
    r.headFinal = true;
    return bytes;
}

size_t OnBody(char *data, size_t size, size_t count, void *user)
{
    Request &r = *static_cast<Request *>(user);
    size_t bytes = size * count;
    r.bytesSeen += bytes;
    r.headFinal = true;
    // Tested before the append, so the buffer may pass the limit by one piece: with 1048575 bytes
    // unread the next piece is still taken whole, and only the one after it pauses the transfer.
    if (r.pending.size() - r.pendingPos >= kMaxPending)
    {
        r.paused = true;
        return CURL_WRITEFUNC_PAUSE; // curl hands the same bytes again once it is resumed
    }
    if (r.pendingPos > 0 && r.pendingPos == r.pending.size())
    {
        // The string is emptied only when all of it has been read, which saves moving the unread
        // bytes after each small read.
        r.pending.clear();
        r.pendingPos = 0;
    }
    r.pending.append(data, bytes);
    return bytes;
}

// The connection is made and the request about to go: the stall limit counts from here.
int OnConnected(void *user, char *, char *, int, int)
{
    static_cast<Request *>(user)->connected = true;
    return CURL_PREREQFUNC_OK;
}

// A time-out of the request: its own, else its connection's, else its session's, else the default.
DWORD TimeoutOf(const Request &r, std::atomic<DWORD> Object::*which, DWORD fallback)
{
    // 0 means not set and passes the question on: with 0 on the request, 5000 on the connection
    // and 10000 on the session the answer is 5000.
    for (const Object *o : {static_cast<const Object *>(&r), static_cast<const Object *>(r.connection.get()),
                            static_cast<const Object *>(r.connection->session.get())})
        if (DWORD ms = (o->*which).load())
            return ms;
    return fallback;
}

std::string NameOf(const std::string &line)
{
    // Without a colon, find gives npos and the whole line counts as the name.
    return line.substr(0, line.find(':'));
}

// A header line of the request, in place of one of the same name already listed.
void SetHeader(std::vector<std::string> &lines, const std::string &line)
{
    // Names compare without regard to case, so a caller's "accept: x" replaces the "Accept:" line
    // in its place rather than being sent beside it.
    const std::string name = NameOf(line);
    for (std::string &listed : lines)
        if (strcasecmp(NameOf(listed).c_str(), name.c_str()) == 0)
        {
            listed = line;
            return;
        }
    lines.push_back(line);
}

DWORD ErrorOf(const Request &r, CURLcode code)
{
    switch (code)
    {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_PEER_FAILED_VERIFICATION:
        return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return ERROR_INTERNET_SECURE_FAILURE;
    case CURLE_TOO_MANY_REDIRECTS:
        return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // curl gives this code both for the first address and for a redirect to a scheme that is
        // not allowed. The flag set in OnHeader tells them apart, and for a secure request the
        // refused redirect is reported as a step down from https.
        if (!r.sawRedirect)
            return ERROR_HTTP_INVALID_SERVER_RESPONSE;
        return (r.flags & INTERNET_FLAG_SECURE) ? ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR : ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_PARTIAL_FILE:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return ERROR_INTERNET_CONNECTION_RESET;
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

// The object part of the address: bytes that cannot stand in an address as they are (blanks,
// controls, bytes above 0x7F, '#') are escaped; a missing leading "/" is added.
std::string EscapedPath(const std::string &path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = (path.empty() || path[0] != '/') ? "/" : "";
    // Unsigned, since a negative char would miss the range test and index the digits below their
    // start.
    for (unsigned char c : path)
    {
        // "a b" becomes "/a%20b", as 0x20 gives the digits 2 and 0. A '%' passes unchanged, so a
        // path that is already escaped is not escaped twice.
        if (c <= 0x20 || c >= 0x7F || c == '#')
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string UrlOf(const Request &r)
{
    bool secure = (r.flags & INTERNET_FLAG_SECURE) != 0;
    const std::string &host = r.connection->host;
    std::string url = secure ? "https://" : "http://";
    url += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    url += ":" + std::to_string(r.connection->port);
    return url + EscapedPath(r.path);
}

// Sets up a fresh transfer of the request (under its callLock). False when curl cannot.
bool StartTransfer(Request &r)
{
    // Drops the answer of an earlier send first, so its unread bytes cannot mix with the new ones.
    r.EndTransfer();
    CURL *easy = curl_easy_init();
    CURLM *multi = curl_multi_init();
    if (!easy || !multi)
    {
        // Neither handle belongs to the request yet, so EndTransfer would not free the one that
        // was made.
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        return false;
    }
    r.easy = easy;
    const Session &session = *r.connection->session;
    bool secure = (r.flags & INTERNET_FLAG_SECURE) != 0;
    std::string url = UrlOf(r);
    // curl copies string options such as this one, so the local string may go; the body and the
    // header list are not copied.
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for its time-outs, which would not do in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Never from https down to http.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, FollowsRedirects(r) ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(TimeoutOf(r, &Object::connectMs, kConnectTimeoutMs)));
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, OnConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &r);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     r.version == "HTTP/1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (r.verb != "GET")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.verb.c_str());
    // The agent and proxy are read from the session at each send and not copied into the request.
    if (!session.agent.empty())
        curl_easy_setopt(easy, CURLOPT_USERAGENT, session.agent.c_str());
    // With INTERNET_OPEN_TYPE_PRECONFIG neither branch runs, and curl falls back on the proxy
    // settings of the environment.
    if (session.accessType == INTERNET_OPEN_TYPE_DIRECT)
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    else if (session.accessType == INTERNET_OPEN_TYPE_PROXY)
    {
        curl_easy_setopt(easy, CURLOPT_PROXY, session.proxy.c_str());
        curl_easy_setopt(easy, CURLOPT_NOPROXY, session.proxyBypass.c_str());
    }
    std::vector<std::string> lines;
    // Types "text/html" and "image/png" give "Accept: text/html, image/png". With no types the
    // bare "Accept:" stays, which tells curl to leave out the header it would send by itself.
    std::string accept = "Accept:";
    for (size_t i = 0; i < r.acceptTypes.size(); i++)
        accept += (i ? ", " : " ") + r.acceptTypes[i];
    lines.push_back(accept);
    if (!r.referrer.empty())
        lines.push_back("Referer: " + r.referrer);
    if (r.flags & INTERNET_FLAG_PRAGMA_NOCACHE)
        lines.push_back("Pragma: no-cache");
    if (r.flags & INTERNET_FLAG_KEEP_CONNECTION)
        lines.push_back("Connection: Keep-Alive");
    // A body goes as it is, with its length and without waiting for a go-ahead.
    if (!r.body.empty() || r.verb == "POST")
    {
        // The size is given explicitly, so a body with zero bytes in it is sent whole.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
        lines.push_back("Expect:");
        // Giving curl a body turns the request into a POST, so the verb GET must be put back;
        // other verbs were already set above.
        if (r.verb == "GET")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
    }
    // The caller's lines come after the built-in ones so that they win where the names agree.
    for (const std::string &line : r.extraHeaders)
        SetHeader(lines, line);
    // Kept in the request, since curl uses the list for as long as the transfer runs.
    for (const std::string &line : lines)
        r.headerList = curl_slist_append(r.headerList, line.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, r.headerList);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &r);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);
    curl_multi_add_handle(multi, easy);
    {
        // Published only when fully set up. From here on a close on another thread can find the
        // multi handle and wake it.
        std::lock_guard<std::mutex> hold(r.multiLock);
        r.multi = multi;
    }
    r.sent = true;
    return true;
}

// Runs the transfer until ready() holds or the transfer ends; false when the handle was closed. The
// transfer ends as timed out when the receive time-out the caller set has passed since the call
// began, or, without one, when no byte has come for the default stall limit since the connection.
template <typename Ready> bool Drive(Request &r, Ready ready)
{
    using Clock = std::chrono::steady_clock;
    // 0 here means that the caller set no limit, which changes the rule below from a fixed
    // deadline to a limit on silence.
    const DWORD setMs = TimeoutOf(r, &Object::receiveMs, 0);
    const auto limit = std::chrono::milliseconds(setMs ? setMs : kStallMs);
    auto since = Clock::now();
    uint64_t seen = r.bytesSeen;
    // ready() comes first, so a call whose data is already buffered returns without touching the
    // network, and a finished transfer is not run again.
    while (!ready() && !r.done)
    {
        if (r.closed)
            return false;
        int running = 0;
        curl_multi_perform(r.multi, &running);
        int left = 0;
        // A transfer's end is reported only through these messages; curl_multi_perform itself does
        // not tell its result.
        while (CURLMsg *msg = curl_multi_info_read(r.multi, &left))
        {
            if (msg->msg == CURLMSG_DONE)
            {
                r.done = true;
                r.result = msg->data.result;
            }
        }
        // Tested again after the step, since the callbacks may have brought what was waited for;
        // otherwise the loop would sleep with the data at hand.
        if (ready() || r.done)
            break;
        if (r.closed)
            return false;
        const auto now = Clock::now();
        // A time-out the caller set is a deadline: neither bytes nor a redirect's new connection
        // move it.
        if (!setMs && (!r.connected || r.bytesSeen != seen))
        {
            // The clock restarts at each new byte, and also while there is no connection yet, as
            // curl's own connect time-out covers that phase.
            since = now;
            seen = r.bytesSeen;
        }
        else if (now - since >= limit)
        {
            // Marked as done, so that later reads report the same time-out instead of running the
            // transfer on.
            r.done = true;
            r.result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // The cast cuts off fractions, so 1 is added: with 400.6 ms left the wait is 401, which
        // does not wake just short of the limit and spin.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(limit - (now - since)).count() + 1;
        // Sleeps until a socket is ready, a close wakes it, or at most one second passes.
        curl_multi_poll(r.multi, nullptr, 0, static_cast<int>(std::min<long long>(1000, wait)), nullptr);
    }
    return !r.closed;
}

// Accepts digits with blanks or tabs around them and nothing else: " 123 " gives 123, while "12a"
// and an empty text fail. The range is tested after each digit, so n cannot overflow its 64 bits;
// 4294967296 is refused. On false the value is not written.
bool ParseNumber(const std::string &text, DWORD *value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        i++;
    uint64_t n = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++, digits++)
    {
        n = n * 10 + static_cast<unsigned>(text[i] - '0');
        if (n > 0xFFFFFFFFull)
            return false;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        i++;
    if (digits == 0 || i != text.size())
        return false;
    *value = static_cast<DWORD>(n);
    return true;
}
} // namespace

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags)
{
    (void)flags;
    // Checked before anything is created, so StartTransfer can rely on one of these three types.
    if (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT &&
        accessType != INTERNET_OPEN_TYPE_PROXY)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    InitCurl();
    auto session = std::make_shared<Session>();
    session->agent = Text(agent);
    session->accessType = accessType;
    session->proxy = Text(proxy);
    session->proxyBypass = Text(proxyBypass);
    return Register(session);
}

HINTERNET InternetConnectA(HINTERNET session, LPCSTR serverName, INTERNET_PORT serverPort, LPCSTR userName,
                           LPCSTR password, DWORD service, DWORD flags, DWORD_PTR context)
{
    (void)flags;
    (void)context;
    auto parent = Find<Session>(session, Kind::Session);
    if (!parent)
        return nullptr;
    // Only HTTP without a login is offered. A null or empty user name and password pass; others
    // are refused rather than silently ignored.
    if (service != INTERNET_SERVICE_HTTP || !serverName || !*serverName || (userName && *userName) ||
        (password && *password))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto connection = std::make_shared<Connection>();
    connection->session = parent;
    connection->host = serverName;
    // Port 0 asks for the default, which is the plain HTTP port, as the connection does not yet
    // know whether its requests will be secure.
    connection->port = serverPort ? serverPort : INTERNET_DEFAULT_HTTP_PORT;
    return Register(connection);
}

HINTERNET HttpOpenRequestA(HINTERNET connection, LPCSTR verb, LPCSTR objectName, LPCSTR version, LPCSTR referrer,
                           LPCSTR *acceptTypes, DWORD flags, DWORD_PTR context)
{
    (void)context;
    auto parent = Find<Connection>(connection, Kind::Connection);
    if (!parent)
        return nullptr;
    // A null or empty version means HTTP/1.1; StartTransfer later tells only the two accepted
    // texts apart.
    std::string v = version && *version ? version : "HTTP/1.1";
    if (v != "HTTP/1.0" && v != "HTTP/1.1")
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto request = std::make_shared<Request>();
    request->connection = parent;
    request->verb = verb && *verb ? verb : "GET";
    request->path = Text(objectName);
    request->version = v;
    request->referrer = Text(referrer);
    // The list ends with a null pointer, and a null list means no types.
    for (LPCSTR *type = acceptTypes; type && *type; type++)
        request->acceptTypes.push_back(*type);
    request->flags = flags;
    return Register(request);
}

// Returns as soon as the final head is there, with the body still to come through
// InternetReadFile. An HTTP error such as 404 is a success here; the caller learns of it from the
// status code.
BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength)
{
    auto r = Find<Request>(request, Kind::Request);
    if (!r)
        return FALSE;
    // A length of -1 says that the header text ends with a zero, so it is accepted even when there
    // is no text. Another length, or a body length, without its pointer is refused.
    if ((!headers && headersLength && headersLength != static_cast<DWORD>(-1)) || (!optional && optionalLength))
        return Fail(ERROR_INVALID_PARAMETER);
    std::vector<std::string> extra;
    if (headers)
    {
        const std::string text =
            headersLength == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, headersLength);
        // Splits the text at line feeds. The last line may lack one, and empty lines are passed
        // over, since an empty line would end the head early.
        for (size_t start = 0; start < text.size();)
        {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            start = end == std::string::npos ? text.size() : end + 1;
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            if (line.empty())
                continue;
            // A carriage return inside a line could be taken for a line end by the server, so it
            // is refused like a line without a colon.
            if (line.find(':') == std::string::npos || line.find('\r') != std::string::npos)
                return Fail(ERROR_INVALID_PARAMETER);
            extra.push_back(line);
        }
    }
    // Taken only after the headers have passed, so a malformed call leaves the earlier answer as
    // it was.
    std::lock_guard<std::mutex> call(r->callLock);
    // Asked under the lock, since the handle may have been closed while this call waited for
    // another to finish.
    if (r->closed)
        return Fail(ERROR_INTERNET_OPERATION_CANCELLED);
    r->extraHeaders = std::move(extra);
    r->body = optional ? std::string(static_cast<const char *>(optional), optionalLength) : std::string();
    if (!StartTransfer(*r))
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    // False means closed, not failed; a transfer that failed still gives true here and is sorted
    // out below.
    if (!Drive(*r, [&] { return r->headFinal; }))
        return Fail(ERROR_INTERNET_OPERATION_CANCELLED);
    // The head counts even if the transfer broke right after it; the error then comes from
    // InternetReadFile once the buffered bytes have been read.
    if (r->headFinal)
        return TRUE;
    // A transfer that ended well but without a final head means that the server gave no usable
    // answer.
    return Fail(r->result == CURLE_OK ? ERROR_HTTP_INVALID_SERVER_RESPONSE : ErrorOf(*r, r->result));
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index)
{
    (void)index;
    auto r = Find<Request>(request, Kind::Request);
    if (!r)
        return FALSE;
    if (!bufferLength)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> call(r->callLock);
    // Nothing can be asked before a send has brought the final head, or after a new send has
    // cleared it.
    if (!r->headFinal)
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    std::string text;
    // The number flag only selects the form of the answer, so it is masked off to find the item.
    switch (infoLevel & ~HTTP_QUERY_FLAG_NUMBER)
    {
    case HTTP_QUERY_STATUS_CODE:
        text = std::to_string(r->status);
        break;
    case HTTP_QUERY_STATUS_TEXT:
        if (infoLevel & HTTP_QUERY_FLAG_NUMBER)
            return Fail(ERROR_HTTP_INVALID_QUERY_REQUEST);
        text = r->reason;
        break;
    case HTTP_QUERY_CONTENT_LENGTH: {
        bool found = false;
        for (const std::string &line : r->headers)
        {
            if (StartsWithNoCase(line, "Content-Length:"))
            {
                text = line.substr(std::strlen("Content-Length:"));
                found = true;
                break;
            }
        }
        if (!found)
            return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
        break;
    }
    default:
        return Fail(ERROR_HTTP_INVALID_QUERY_REQUEST);
    }
    if (infoLevel & HTTP_QUERY_FLAG_NUMBER)
    {
        DWORD value;
        // The text is checked before the buffer, so a malformed number is reported even to a
        // caller who only asks for the size.
        if (!ParseNumber(text, &value))
            return Fail(ERROR_HTTP_INVALID_HEADER);
        if (!buffer || *bufferLength < sizeof(DWORD))
        {
            *bufferLength = sizeof(DWORD);
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        }
        std::memcpy(buffer, &value, sizeof(value));
        *bufferLength = sizeof(DWORD);
        return TRUE;
    }
    // The header's value begins right after the colon, so the blanks before it are removed here.
    size_t start = text.find_first_not_of(" \t");
    text = start == std::string::npos ? "" : text.substr(start);
    // The two lengths differ: for "200" a short buffer is told 4, with the terminating zero, while
    // a successful call reports 3 without it.
    if (!buffer || *bufferLength < text.size() + 1)
    {
        *bufferLength = static_cast<DWORD>(text.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *bufferLength = static_cast<DWORD>(text.size());
    return TRUE;
}

// Gives what is buffered, up to toRead, and waits only when nothing is; a short read is therefore
// normal. TRUE with a count of 0 marks the end of the body.
BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD toRead, LPDWORD read)
{
    if (!read || (!buffer && toRead))
        return Fail(ERROR_INVALID_PARAMETER);
    *read = 0;
    auto r = Find<Request>(request, Kind::Request);
    if (!r)
        return FALSE;
    std::lock_guard<std::mutex> call(r->callLock);
    if (!r->sent)
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    if (toRead == 0)
        return TRUE;
    auto available = [&] { return r->pendingPos < r->pending.size(); };
    if (!available() && r->paused)
    {
        // Cleared before resuming, because curl may call OnBody from inside curl_easy_pause and
        // set it again. Resuming waits until the buffer is empty, so OnBody then has room for the
        // piece it refused.
        r->paused = false;
        curl_easy_pause(r->easy, CURLPAUSE_CONT);
    }
    if (!Drive(*r, available))
        return Fail(ERROR_INTERNET_OPERATION_CANCELLED);
    if (available())
    {
        // With 1000 bytes unread and toRead 300, three calls give 300 each and a fourth gives 100.
        size_t n = r->pending.size() - r->pendingPos;
        if (n > toRead)
            n = toRead;
        std::memcpy(buffer, r->pending.data() + r->pendingPos, n);
        r->pendingPos += n;
        *read = static_cast<DWORD>(n);
        return TRUE;
    }
    // Reached only with the buffer empty, so bytes that came before a failure are handed out
    // before the error shows.
    if (r->result != CURLE_OK)
        return Fail(ErrorOf(*r, r->result));
    return TRUE;
}

// The handle is invalid from the moment it leaves the table, but the object lives while a call or
// a child still refers to it. Only a request needs more than that, as another thread may be
// waiting in its transfer.
BOOL InternetCloseHandle(HINTERNET handle)
{
    std::shared_ptr<Object> object;
    {
        std::lock_guard<std::mutex> hold(g_handleLock);
        auto it = g_handles.find(handle);
        if (it == g_handles.end())
            return Fail(ERROR_INVALID_HANDLE);
        object = std::move(it->second);
        g_handles.erase(it);
    }
    if (object->kind == Kind::Request)
    {
        // A call under way on another thread ends at once; the request is freed when it has.
        Request &r = static_cast<Request &>(*object);
        // Set before the wake-up; the other way round, the woken loop could still see false and go
        // back to sleep.
        r.closed = true;
        // Keeps EndTransfer from taking the multi handle away between the test and the wake-up.
        // The lock is released before `object` goes, so a request freed here does not destroy a
        // mutex that is held.
        std::lock_guard<std::mutex> hold(r.multiLock);
        if (r.multi)
            curl_multi_wakeup(r.multi);
    }
    return TRUE;
}

// Looks the handle up itself, since Find demands one kind and these options fit all three. A
// time-out set on a session or connection reaches the requests below it that have none of their
// own.
BOOL InternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD bufferLength)
{
    std::shared_ptr<Object> object;
    {
        std::lock_guard<std::mutex> hold(g_handleLock);
        auto it = g_handles.find(handle);
        if (it == g_handles.end())
            return Fail(ERROR_INVALID_HANDLE);
        object = it->second;
    }
    if (option != INTERNET_OPTION_CONNECT_TIMEOUT && option != INTERNET_OPTION_RECEIVE_TIMEOUT)
        return Fail(ERROR_INTERNET_INVALID_OPTION);
    if (!buffer || bufferLength != sizeof(DWORD))
        return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
    DWORD ms = 0;
    // Copied, as the caller's buffer need not be aligned for a DWORD. Storing 0 unsets the
    // time-out again. A new connect time-out counts from the next send, a receive time-out from
    // the next call that runs the transfer.
    std::memcpy(&ms, buffer, sizeof(ms));
    (option == INTERNET_OPTION_CONNECT_TIMEOUT ? object->connectMs : object->receiveMs) = ms;
    return TRUE;
}
