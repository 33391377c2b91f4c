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
        std::vector<uint8_t> &piece = pieces.front();
        size_t n = piece.size() < size_t(*pnLength) ? piece.size() : size_t(*pnLength);
        std::memcpy(pBuffer, piece.data(), n);
        piece.erase(piece.begin(), piece.begin() + static_cast<long>(n));
        if (piece.empty())
            pieces.pop_front();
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
