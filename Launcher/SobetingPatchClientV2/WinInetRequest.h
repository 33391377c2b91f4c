// WinInetRequest: the patch client's second client, a GET through the system's internet library,
// made on the worker's stack for one try. It holds the session, connection and request handles
// and closes the open ones, request first, when it goes. Close (a stop, from the window thread)
// closes the request handle, which ends a transfer under way at once; every later call fails. It
// keeps the download limits (PatchDownload.h) as the raw client does.
#pragma once

#include "PatchConnection.h"

#include "Platform/Base/WinTypes.h"
#include "Platform/Net/WinInet.h"

#include <mutex>

class WinInetRequest : public PatchConnection
{
  public:
    WinInetRequest() = default;
    ~WinInetRequest() override;
    WinInetRequest(const WinInetRequest &) = delete;
    WinInetRequest &operator=(const WinInetRequest &) = delete;

    // Opens and sends the request; only a 200 answer is taken. *length gets the announced length,
    // 0xFFFFFFFF when none. 1 or 0.
    int Open(const char *address, DWORD *length);
    // Bytes read, 0 at the end of the body, 0xFFFFFFFF on failure.
    DWORD Read(void *buffer, DWORD size);

    int Receive(char *buffer, int size) override;
    void Close() override;

  private:
    HINTERNET Request();

    HINTERNET m_session = nullptr;
    HINTERNET m_connection = nullptr;
    std::mutex m_lock; // guards m_request and m_closed against a stop
    HINTERNET m_request = nullptr;
    bool m_closed = false;
};
