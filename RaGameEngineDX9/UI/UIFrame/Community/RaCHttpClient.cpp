#include "RaCHttpClient.h"

#include "Platform/Base/WinBase.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace
{
std::atomic<uint32_t> s_ConnectLimitMs{RaCHttpClient::CONNECT_LIMIT_MS};
std::atomic<uint32_t> s_RequestLimitMs{RaCHttpClient::REQUEST_LIMIT_MS};

// The port written after the colon: its leading digits; 0 (no port) when there are none or the
// number cannot be one.
int32_t PortOf(const std::string &text)
{
    int64_t value = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        if (value > 65535)
            return 0;
    }
    return static_cast<int32_t>(value);
}
} // namespace

RaCHttpClient::~RaCHttpClient()
{
    Close();
}

void RaCHttpClient::SetTimeLimitsForTesting(uint32_t connectMs, uint32_t requestMs)
{
    s_ConnectLimitMs = connectMs ? connectMs : static_cast<uint32_t>(CONNECT_LIMIT_MS);
    s_RequestLimitMs = requestMs ? requestMs : static_cast<uint32_t>(REQUEST_LIMIT_MS);
}

void RaCHttpClient::Close()
{
    for (HINTERNET *handle : {&m_hRequest, &m_hConnection, &m_hSession})
    {
        if (*handle)
            InternetCloseHandle(*handle);
        *handle = nullptr;
    }
}

bool RaCHttpClient::RequestWithParams(const std::string &address, const Params &params)
{
    url = address;
    form.clear();
    for (const auto &[name, value] : params)
        form += name + "=" + value + "&";
    return Request();
}

void RaCHttpClient::SplitAddress()
{
    // Only the lower-case prefix is taken off: an upper-case one leaves "HTTP" as the host.
    if (url.size() > 7 && url.compare(0, 7, "http://") == 0)
        url.erase(0, 7);
    const size_t slash = url.find('/');
    host = url.substr(0, slash);
    path = slash == std::string::npos ? std::string() : url.substr(slash);
    const size_t colon = host.find(':');
    if (colon == std::string::npos)
        port = 80;
    else
    {
        port = PortOf(host.substr(colon + 1));
        host.erase(colon);
    }
}

bool RaCHttpClient::Request()
{
    Close();
    response.clear();
    SplitAddress();
    const bool post = form.size() + path.size() >= GET_LIMIT;
    if (!post)
    {
        path += "?" + form;
        form.clear();
    }
    if (!Connect())
    {
        status = CONNECTION_FAIL;
        return false;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(s_RequestLimitMs.load());
    return Send(post, deadline) && ReadAnswer(deadline);
}

bool RaCHttpClient::Connect()
{
    if (host.empty() || port < 1 || port > 65535)
        return false;
    // The board is reached directly, as the game reaches its own servers.
    m_hSession = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!m_hSession)
        return false;
    DWORD connectMs = s_ConnectLimitMs;
    InternetSetOptionA(m_hSession, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof(connectMs));
    m_hConnection = InternetConnectA(m_hSession, host.c_str(), static_cast<INTERNET_PORT>(port), nullptr, nullptr,
                                     INTERNET_SERVICE_HTTP, 0, 0);
    return m_hConnection != nullptr;
}

bool RaCHttpClient::LimitWaitTo(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return false;
    DWORD ms = static_cast<DWORD>(left);
    return InternetSetOptionA(m_hRequest, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms)) != FALSE;
}

bool RaCHttpClient::Send(bool post, Clock::time_point deadline)
{
    // A redirect is not followed: the board's answer comes from the board, and a post goes nowhere
    // else. It fails as any other status than 200 does.
    m_hRequest =
        HttpOpenRequestA(m_hConnection, post ? "POST" : "GET", path.c_str(), "HTTP/1.0", nullptr, nullptr,
                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT, 0);
    if (!m_hRequest || !LimitWaitTo(deadline))
    {
        status = INVALID_HEADER;
        return false;
    }
    static const char kHeaders[] = "Accept: text/html\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    if (!HttpSendRequestA(m_hRequest, kHeaders, static_cast<DWORD>(-1), post ? form.data() : nullptr,
                          post ? static_cast<DWORD>(form.size()) : 0))
    {
        // No answer's head: the host unknown or unreachable, nobody taking the connection or
        // answering within the time (WinINet does not tell a connection that was never made from
        // one that got no head), or no HTTP answer.
        const DWORD error = GetLastError();
        status = error == ERROR_INTERNET_NAME_NOT_RESOLVED || error == ERROR_INTERNET_CANNOT_CONNECT ||
                         error == ERROR_INTERNET_TIMEOUT
                     ? CONNECTION_FAIL
                     : INVALID_HEADER;
        return false;
    }
    DWORD code = 0;
    DWORD size = sizeof(code);
    char reason[256] = {};
    DWORD reasonSize = sizeof(reason);
    if (!HttpQueryInfoA(m_hRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr))
    {
        status = INVALID_HEADER;
        return false;
    }
    status = std::to_string(code);
    if (HttpQueryInfoA(m_hRequest, HTTP_QUERY_STATUS_TEXT, reason, &reasonSize, nullptr) && reason[0])
        status += std::string(" ") + reason;
    return code == 200;
}

bool RaCHttpClient::ReadAnswer(Clock::time_point deadline)
{
    char piece[READ_PIECE];
    for (;;)
    {
        DWORD got = 0;
        if (!LimitWaitTo(deadline) || !InternetReadFile(m_hRequest, piece, sizeof(piece), &got) ||
            response.size() + got > MAX_ANSWER)
        {
            response.clear();
            status = INVALID_HEADER;
            return false;
        }
        if (got == 0)
            return true;
        response.append(piece, got);
    }
}
