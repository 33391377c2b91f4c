// The system's socket calls in plain types, for WinSock2.cpp alone: the two cannot share a source,
// since Winsock's records and the system's carry the same names. Results follow the system (-1 on
// failure); `Wsa` turns the thread's errno into the Winsock error code.
#pragma once

#include <cstdint>

namespace NetSys
{
int Wsa();

int Socket();
int Close(int fd);
int Shutdown(int fd, int how);
int SetNonBlocking(int fd, bool on);
int Connect(int fd, uint32_t ip, uint16_t port);
int Bind(int fd, uint32_t ip, uint16_t port);
int Listen(int fd, int backlog);
int Accept(int fd, uint32_t *ip, uint16_t *port);
int GetSockName(int fd, uint32_t *ip, uint16_t *port);
long Recv(int fd, void *buf, unsigned long len);
long Send(int fd, const void *buf, unsigned long len);
int Readable(int fd, unsigned long *count);
// Winsock levels and names; the error comes back as a Winsock code.
int GetOpt(int fd, int level, int name, int *value);
int SetOpt(int fd, int level, int name, int value);
bool IsSocket(int fd);

// poll with our own bits: asked for kIn (data or a connection to accept), kOut (room to send),
// kHup (the peer closed its side); given back besides kErr (an error or a closed descriptor).
enum
{
    kIn = 1,
    kOut = 2,
    kHup = 4,
    kErr = 8,
};
struct PollFd
{
    int fd;
    int events;
    int revents;
};
int Poll(PollFd *fds, unsigned count, int timeoutMs);

int EventCreate();
void EventSignal(int fd);
void EventReset(int fd);

uint32_t InetAddr(const char *text);
// The first IPv4 address of the name in network order, or 0xFFFFFFFF.
uint32_t Lookup(const char *name);
} // namespace NetSys
