// The patch client's downloads: every file of the patch server over HTTP/1.0, into a file or into
// memory. A fetch makes up to three tries with the raw socket client (SocketClient), then up to
// three with the internet library (WinInetRequest), giving up when `cancel` of g_PatchWorker is
// set before a try. Each try registers its connection as the worker's current connection, so
// that a stop closes it and a blocked read ends at once. Progress goes into the `download` pair
// of the live status, published after every read; a failed read posts a code (PatchCode).
// Both clients give up on a server that does not connect, or sends nothing, within the download
// limits; a fetch to file never writes more than its limit or the announced length, and does not
// start one that the disk cannot hold.
// Everything here runs on the worker thread, apart from SetCurrentConnection and the limits' setter.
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

// The most a fetch to file takes when nothing smaller holds it: what the download pair counts.
const DWORD kNoDownloadLimit = 0xFFFFFFFF;

// How long both clients wait: for a connection, and for a byte (the whole head of an answer counts
// as one wait). The defaults are the internet library's own: 60 s and 30 s.
struct PatchDownloadLimits
{
    DWORD connectMs;
    DWORD silenceMs;
};
PatchDownloadLimits GetPatchDownloadLimits();
// For the tests; a zero keeps that limit's default.
void SetPatchDownloadLimits(const PatchDownloadLimits &limits);

// 1 when the file was fetched whole, 0 otherwise. The body is held to its announced length, which
// may not pass limit; without one, to the smaller of limit and expected (its size as known
// otherwise, kNoDownloadLimit when it is not). A body past that, or one the disk cannot hold, fails
// the try with its read failure's code and its file is removed.
int FetchToFile(const char *address, const char *localPath, DWORD limit, DWORD expected);
// The number of bytes fetched into the buffer, 0 on failure (an empty body too). A body longer
// than capacity fails the try.
DWORD FetchToMemory(const char *address, char *buffer, size_t capacity);

// One try each.
int RawFetchToFile(const char *address, const char *localPath, DWORD limit, DWORD expected);
DWORD RawFetchToMemory(const char *address, char *buffer, size_t capacity);
int WinInetFetchToFile(const char *address, const char *localPath, DWORD limit, DWORD expected);
DWORD WinInetFetchToMemory(const char *address, char *buffer, size_t capacity);

// Under the worker's lock: closes the registered connection, if any, and registers this one (null
// withdraws). Safe from any thread.
void SetCurrentConnection(PatchConnection *connection);

// What a body loop to file ended with.
enum PatchBodyResult
{
    kPatchBodyFailed = 0,
    kPatchBodyComplete = 1,
    // Past its limit or its announced length, or not written whole: the file is to go.
    kPatchBodyDiscard = 2,
};
// The body loops of both clients: read 4096 bytes at a time until the connection ends, counting
// into the live `download` pair (whose total holds the announced length) and publishing after
// every read. A read error, a body that ends short of an announced length or runs past it, a
// failed write, a body past the file's `most` bytes or the buffer's capacity post failCode and
// fail. Nothing past `most` or the announced length is written.
PatchBodyResult ReceiveToFile(PatchConnection &connection, HANDLE file, DWORD most, int failCode);
DWORD ReceiveToMemory(PatchConnection &connection, char *buffer, size_t capacity, int failCode);
// Whether a body of the announced length (or kNoAnnouncedLength) may go into the file at localPath:
// an announced length within limit, and the size it may take (*most: the announced length, else
// the smaller of limit and expected) within the free space of the file's disk when it is known.
// Logged when not.
bool BodyFitsFile(DWORD announced, DWORD limit, DWORD expected, const char *localPath, DWORD *most);

// Leading blanks, then at least one decimal digit, read up to the first other character; false
// when there is no digit or the number does not fit 32 bits.
bool ParseDecimal(const char *text, DWORD *value);
