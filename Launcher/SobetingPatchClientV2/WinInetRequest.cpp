/*
 * Fetches one address through WinINet. Open makes the session, connection and request in turn,
 * sends the request and checks the answer; Read and Receive then deliver the body. A stop works on
 * the request handle alone, which Close takes away under m_lock. The session and connection
 * handles stay until the destructor, whichever step of Open failed.
 */
#include "WinInetRequest.h"
#include "PatchDownload.h"
#include "PatchWorkerState.h"

#include "Platform/Base/WinBase.h"

#include "KoLogger3.h"

namespace
{
const char kAgent[] = "Qvint";
const DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_PRAGMA_NOCACHE;
} // namespace

WinInetRequest::~WinInetRequest()
{
    // Handles are closed child first: request, connection, session.
    Close();
    if (m_connection)
        InternetCloseHandle(m_connection);
    if (m_session)
        InternetCloseHandle(m_session);
}

void WinInetRequest::Close()
{
    // The handle is taken out under the lock but closed outside it, so Request() is not held up by
    // the closing. A second Close finds null and does nothing.
    HINTERNET request;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_closed = true;
        request = m_request;
        m_request = nullptr;
    }
    if (request)
        InternetCloseHandle(request);
}

HINTERNET WinInetRequest::Request()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_request;
}

int WinInetRequest::Open(const char *address, DWORD *length)
{
    PatchUrl url;
    SplitUrl(address, &url);
    DWORD flags = kRequestFlags;
    // The port alone decides on TLS here, not the address's scheme.
    if (url.port == 443)
        flags |= INTERNET_FLAG_SECURE;
    m_session = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!m_session)
    {
        g_Log.Print("WinInetRequest: no session (error %u)\n", GetLastError());
        return 0;
    }
    // The raw client's limits: a receive time-out bounds the wait for the whole head, and for a
    // byte of the body, as the silence limit does there.
    PatchDownloadLimits limits = GetPatchDownloadLimits();
    InternetSetOptionA(m_session, INTERNET_OPTION_CONNECT_TIMEOUT, &limits.connectMs, sizeof(limits.connectMs));
    InternetSetOptionA(m_session, INTERNET_OPTION_RECEIVE_TIMEOUT, &limits.silenceMs, sizeof(limits.silenceMs));
    m_connection = InternetConnectA(m_session, url.host, static_cast<INTERNET_PORT>(url.port), "", "",
                                    INTERNET_SERVICE_HTTP, 0, 0);
    if (!m_connection)
    {
        g_Log.Print("WinInetRequest: cannot connect to %s (error %u)\n", url.host, GetLastError());
        return 0;
    }
    LPCSTR acceptTypes[] = {"*/*", nullptr};
    HINTERNET request = HttpOpenRequestA(m_connection, "GET", url.path, "HTTP/1.0", "", acceptTypes, flags, 0);
    if (!request)
    {
        g_Log.Print("WinInetRequest: cannot open the request (error %u)\n", GetLastError());
        return 0;
    }
    bool kept;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // A Close that came before the request was stored had no handle to close. m_closed tells
        // Open to drop the new one itself.
        kept = !m_closed;
        if (kept)
            m_request = request;
    }
    if (!kept)
    {
        InternetCloseHandle(request); // stopped meanwhile
        return 0;
    }
    // A failed send is tried once more. The handle is fetched again because Close may have taken
    // it; the send then fails on null and Open returns 0.
    if (!HttpSendRequestA(request, nullptr, 0, nullptr, 0) && !HttpSendRequestA(Request(), nullptr, 0, nullptr, 0))
    {
        g_Log.Print("WinInetRequest: sending failed (error %u)\n", GetLastError());
        return 0;
    }
    DWORD status = 0;
    DWORD size = sizeof(status);
    // Only 200 passes, so a partial answer (206) is refused. A failed query is logged as answer 0.
    if (!HttpQueryInfoA(Request(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status != 200)
    {
        g_Log.Print("WinInetRequest: answer %u refused\n", status);
        return 0;
    }
    // Set again because the status query wrote to size.
    size = sizeof(*length);
    if (!HttpQueryInfoA(Request(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length, &size, nullptr))
        *length = kNoAnnouncedLength;
    return 1;
}

DWORD WinInetRequest::Read(void *buffer, DWORD size)
{
    HINTERNET request = Request();
    DWORD read = 0;
    // Failure needs its own value, since a successful read of 0 bytes means the end of the body. A
    // request taken by Close is logged with error 0.
    if (!request || !InternetReadFile(request, buffer, size, &read))
    {
        g_Log.Print("WinInetRequest: read failed (error %u)\n", request ? GetLastError() : 0u);
        return 0xFFFFFFFF;
    }
    return read;
}

int WinInetRequest::Receive(char *buffer, int size)
{
    DWORD read = Read(buffer, static_cast<DWORD>(size));
    // Turns Read's failure value into the negative result Receive uses for errors.
    return read == 0xFFFFFFFF ? -1 : static_cast<int>(read);
}
