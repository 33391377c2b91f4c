// RaCHttpClient: the club board's HTTP/1.0 client. One request per client: the address is split
// into host, port and path, the form goes into the path of a GET or, when path and form reach 1024
// characters, into the body of a POST, and only a complete answer with status 200 succeeds, with
// its body as the response; a redirect is not followed and fails. The request goes through
// WinINet; a board server that does not answer cannot hold the game up beyond the time limits
// below. The handles stay open until Close or the client's end.
#pragma once

#include "Platform/Net/WinInet.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class RaCHttpClient
{
  public:
    enum
    {
        GET_LIMIT = 1024,         // path and form shorter than this go as a GET
        READ_PIECE = 8190,        // bytes asked of each read
        MAX_ANSWER = 1 << 20,     // a longer answer fails
        CONNECT_LIMIT_MS = 10000, // to make the connection
        REQUEST_LIMIT_MS = 20000  // for the whole request, the connection included
    };
    static constexpr const char *CONNECTION_FAIL = "-1 Connection Fail";
    static constexpr const char *INVALID_HEADER = "-1 Invalid HTTP Header";

    using Params = std::vector<std::pair<std::string, std::string>>;

    RaCHttpClient() = default;
    ~RaCHttpClient();
    RaCHttpClient(const RaCHttpClient &) = delete;
    RaCHttpClient &operator=(const RaCHttpClient &) = delete;

    // Performs the request for url and form; true only for a complete answer with status 200.
    bool Request();
    // url := the given address, form := each pair as name, "=", value and "&" (as stored), then
    // Request.
    bool RequestWithParams(const std::string &address, const Params &params);
    // Closes the request, connection and session handles that are open.
    void Close();

    // url without a lower-case "http://" into host, port (80 without a ":"; 0 when the text after
    // it is no port) and path (from the first "/"; empty without one).
    void SplitAddress();

    // Tests shorten the time limits; 0 puts the limit above back.
    static void SetTimeLimitsForTesting(uint32_t connectMs, uint32_t requestMs);

    std::string response; // after a successful request, the body
    std::string url;      // as handed in, then without its "http://"
    std::string host;
    int32_t port = 80;
    std::string path; // for a GET, with "?" and the form
    std::string form; // emptied when it moves into the path
    std::string status;

  private:
    using Clock = std::chrono::steady_clock;

    bool Connect();
    bool Send(bool post, Clock::time_point deadline);
    bool ReadAnswer(Clock::time_point deadline);
    // The receive time-out of the request: what is left of the whole request's time.
    bool LimitWaitTo(Clock::time_point deadline);

    HINTERNET m_hSession = nullptr;
    HINTERNET m_hConnection = nullptr;
    HINTERNET m_hRequest = nullptr;
};
