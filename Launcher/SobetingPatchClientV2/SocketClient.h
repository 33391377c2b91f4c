// SocketClient: the patch client's own small HTTP/1.0 client on one TCP socket, made on the
// worker's stack for one try. The socket may be closed from the window thread (a stop) while the
// worker reads: the read then fails at once, and every later read fails too. It keeps the download
// limits (PatchDownload.h): a connection that is not made within the connect limit, a wait for a
// byte past the silence limit, or an answer's head that has not come whole within it, fails.
#pragma once

#include "PatchConnection.h"

#include "Platform/Base/WinTypes.h"
#include "Platform/Net/WinSock2.h"

#include <atomic>
#include <chrono>

class SocketClient : public PatchConnection
{
  public:
    SocketClient();
    ~SocketClient() override;
    SocketClient(const SocketClient &) = delete;
    SocketClient &operator=(const SocketClient &) = delete;

    // Connects to the address, sends the GET request and reads the answer's head; *length gets the
    // announced length (0xFFFFFFFF when none). 206 is taken only with acceptPartial. 1 or 0.
    int Request(const char *address, bool acceptPartial, DWORD *length);
    // Bytes received, 0 when the server has closed the connection, negative on a receive error or
    // when the socket has been closed.
    int Read(char *buffer, int size);
    // The status line and header lines, each held within 4096 bytes. 1 or 0.
    int ReadResponseHead(bool acceptPartial, DWORD *length);

    int Receive(char *buffer, int size) override;
    void Close() override;

  protected:
    // A client without a socket, for connections that deliver their bytes otherwise.
    struct NoSocket
    {
    };
    explicit SocketClient(NoSocket);

  private:
    int ReadLine(char *line, int size, bool *ended);
    // Connects within the connect limit; false with the reason logged.
    bool Connect(const sockaddr_in &remote, const char *host, int port);
    // Waits up to ms for the socket to be readable (writable for a connection; a failure counts as
    // ready): 1 ready, 0 not in time, -1 closed or failed. It looks in short slices, so that a stop's
    // close from the window thread ends the wait at once.
    int WaitReady(bool forWrite, DWORD ms);

    std::atomic<SOCKET> m_socket;
    bool m_started;
    bool m_inHead = false;
    std::chrono::steady_clock::time_point m_headDeadline;
};
