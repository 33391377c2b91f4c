// The patch client's downloads: every file of the patch server over HTTP/1.0, into a file or into
// memory. A fetch makes up to three tries with the raw socket client (SocketClient), then up to
// three with the internet library (WinInetRequest), giving up when `cancel` of g_PatchWorker is
// set before a try. Each try registers its connection as the worker's current connection, so
// that a stop closes it and a blocked read ends at once. Progress goes into the `download` pair
// of the live status, published after every read; a failed read posts a code (PatchCode).
// Everything here runs on the worker thread, apart from SetCurrentConnection.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <cstddef>

class PatchConnection;

// An address split into host, port and path, each held within 4096 bytes.
struct PatchUrl
{
    char host[4096];
    int port;
    char path[4096];
};

// Defaults: port 80, path "/". The address is taken up to 4095 characters; a leading "http://"
// (any case) is skipped; a ":" ends the host and gives the port, a "/" starts the path. A host
// that comes out empty takes the whole rest of the address.
void SplitUrl(const char *address, PatchUrl *url);

// 1 when the file was fetched whole, 0 otherwise.
int FetchToFile(const char *address, const char *localPath);
// The number of bytes fetched into the buffer, 0 on failure (an empty body too). A body longer
// than capacity fails the try.
DWORD FetchToMemory(const char *address, char *buffer, size_t capacity);

// One try each.
int RawFetchToFile(const char *address, const char *localPath);
DWORD RawFetchToMemory(const char *address, char *buffer, size_t capacity);
int WinInetFetchToFile(const char *address, const char *localPath);
DWORD WinInetFetchToMemory(const char *address, char *buffer, size_t capacity);

// Under the worker's lock: closes the registered connection, if any, and registers this one (null
// withdraws). Safe from any thread.
void SetCurrentConnection(PatchConnection *connection);

// The body loops of both clients: read 4096 bytes at a time until the connection ends, counting
// into the live `download` pair (whose total holds the announced length) and publishing after
// every read. A read error, a body that ends short of an announced length, a failed write or a
// body past the buffer's capacity post failCode and fail.
int ReceiveToFile(PatchConnection &connection, HANDLE file, int failCode);
DWORD ReceiveToMemory(PatchConnection &connection, char *buffer, size_t capacity, int failCode);

// Leading blanks, then at least one decimal digit, read up to the first other character; false
// when there is no digit or the number does not fit 32 bits.
bool ParseDecimal(const char *text, DWORD *value);
