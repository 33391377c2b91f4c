// A socket object without a socket, for fuzzing and benchmarking the link: Recv hands out the
// pieces fed to it, one a call, and Send takes everything (or nothing, when told to hold it).
// WQMemoryLink makes its links use one.
#pragma once

#include "WQLink.h"
#include "WQSocket.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

class WQMemorySocket : public WQSocket
{
  public:
    ~WQMemorySocket() override
    {
        m_hSocket = INVALID_SOCKET; // nothing to close
    }
    int Connect(const WQAddress &, int) override
    {
        m_hSocket = static_cast<SOCKET>(0x7FFFFFF0); // open, and never a real descriptor
        return 1;
    }
    void Close() override
    {
        Lock();
        m_hSocket = INVALID_SOCKET;
        Unlock();
    }
    int Recv(char *pBuffer, int *pnLength) override
    {
        if (pieces.empty())
        {
            *pnLength = 0;
            return !bPeerClosed;
        }
        // The front piece is handed out from an offset, not erased from the front, so that a
        // large piece costs the copies alone.
        std::vector<uint8_t> &piece = pieces.front();
        size_t nLeft = piece.size() - nFrontTaken;
        size_t n = nLeft < size_t(*pnLength) ? nLeft : size_t(*pnLength);
        std::memcpy(pBuffer, piece.data() + nFrontTaken, n);
        nFrontTaken += n;
        if (nFrontTaken == piece.size())
        {
            pieces.pop_front();
            nFrontTaken = 0;
        }
        *pnLength = static_cast<int>(n);
        return 1;
    }
    int Send(const char *, int *pnLength) override
    {
        if (bHoldSends)
            *pnLength = 0;
        return 1;
    }

    std::deque<std::vector<uint8_t>> pieces;
    size_t nFrontTaken = 0; // bytes of the front piece already handed out
    bool bPeerClosed = false;
    bool bHoldSends = false;
};

class WQMemoryLink : public WQLink
{
  public:
    using WQLink::WQLink;
    WQMemorySocket *pSocket = nullptr;

  protected:
    WQSocket *CreateSocket(int) override
    {
        pSocket = new WQMemorySocket;
        return pSocket;
    }
};
