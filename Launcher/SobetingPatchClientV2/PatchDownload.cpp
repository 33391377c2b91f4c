/*
 * Each fetch runs one fixed sequence: register a connection, send the request, store the announced
 * length in the live status, run the body loop, withdraw the connection. The body loops see only
 * the PatchConnection interface, so both clients share the same size checks and progress counts.
 * They take the announced length from g_PatchWorker and not from a parameter, so it has to be
 * stored before they start. The worker's lock and its cancel flag are what tie a running try to a
 * stop from another thread.
 */
#include "PatchDownload.h"
#include "PatchConnection.h"
#include "PatchFile.h"
#include "PatchWorkerState.h"
#include "SocketClient.h"
#include "WinInetRequest.h"

#include "KoLogger3.h"
#include "Platform/Files/DiskSpace.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
const int kTries = 3;
const int kReadSize = 4096;
const DWORD kDefaultConnectMs = 60000;
const DWORD kDefaultSilenceMs = 30000;

// Each limit is atomic by itself, not the pair: a change made while a fetch starts can be seen
// half done.
std::atomic<DWORD> s_connectMs{kDefaultConnectMs};
std::atomic<DWORD> s_silenceMs{kDefaultSilenceMs};

void CountReceived(uint64_t received)
{
    // The live counter stays at its top value instead of wrapping: 5,000,000,000 bytes show as
    // 4,294,967,295, not as 705,032,704.
    g_PatchWorker.live.download.current = received > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(received);
    PublishStatus();
}

// A body that ends while an announced length is still owed was cut short.
bool Complete(uint64_t received, const char *what)
{
    uint32_t announced = g_PatchWorker.live.download.total;
    // With 1000 bytes announced, 999 received fail and 1000 pass; without an announced length even
    // an empty body is complete.
    if (announced == kNoAnnouncedLength || received >= announced)
        return true;
    g_Log.Print("%s: the body ended after %llu of %u bytes\n", what, static_cast<unsigned long long>(received),
                announced);
    return false;
}

// The folder of a local path, for its disk's free space.
std::string FolderOf(const char *path)
{
    const std::string text = path;
    const size_t end = text.find_last_of("\\/");
    // The separator stays on: "C:\patch.cab" gives "C:\", the root, where "C:" would mean the
    // drive's current folder. A bare file name gives ".".
    return end == std::string::npos ? std::string(".") : text.substr(0, end + 1);
}

// The body after an accepted head. The file is closed, and removed when its limit, its announced
// length or the disk ended it.
int BodyToFile(PatchConnection &connection, HANDLE file, const char *localPath, DWORD limit, DWORD expected,
               int failCode)
{
    // Starting from discard makes a body refused before its first read remove the file too, which
    // the caller has already created.
    PatchBodyResult result = kPatchBodyDiscard;
    DWORD most = 0;
    if (BodyFitsFile(g_PatchWorker.live.download.total, limit, expected, localPath, &most))
        result = ReceiveToFile(connection, file, most, failCode);
    else
        PostPatchCode(failCode);
    // The handle goes first, as Windows refuses to delete a file still open without delete
    // sharing. A failed read is not a discard and leaves the file in place.
    FileClose(file);
    if (result == kPatchBodyDiscard && !DeleteFileA(localPath))
        g_Log.Print("Download: cannot remove %s (error %u)\n", localPath, GetLastError());
    return result == kPatchBodyComplete ? 1 : 0;
}

// A text shorter than the scheme fails at its terminating zero, which matches none of the seven
// characters, so nothing past it is read.
bool CaseInsensitiveHttp(const char *text)
{
    static const char kScheme[] = "http://";
    for (int i = 0; i < 7; i++)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kScheme[i])
            return false;
    }
    return true;
}
} // namespace

PatchDownloadLimits GetPatchDownloadLimits()
{
    return PatchDownloadLimits{s_connectMs.load(), s_silenceMs.load()};
}

void SetPatchDownloadLimits(const PatchDownloadLimits &limits)
{
    s_connectMs = limits.connectMs ? limits.connectMs : kDefaultConnectMs;
    s_silenceMs = limits.silenceMs ? limits.silenceMs : kDefaultSilenceMs;
}

// With limit 1000 and no announced length, expected 400 gives *most 400 and an unknown expected
// size gives 1000; an announced 600 gives 600 whatever was expected. *most is not set when the
// announced length passes the limit, so it may be read only after true.
bool BodyFitsFile(DWORD announced, DWORD limit, DWORD expected, const char *localPath, DWORD *most)
{
    if (announced != kNoAnnouncedLength && announced > limit)
    {
        g_Log.Print("Download: %u bytes announced for %s, which takes at most %u\n", announced, localPath, limit);
        return false;
    }
    *most = announced != kNoAnnouncedLength ? announced : expected < limit ? expected : limit;
    if (*most == kNoDownloadLimit)
        return true; // nothing tells the size; a full disk fails the write
    // The figure asked for is what this user may still use, which a quota can make smaller than
    // the disk's free space.
    ULARGE_INTEGER free{};
    // A disk that cannot be asked is left to the writes.
    if (GetDiskFreeSpaceExA(FolderOf(localPath).c_str(), &free, nullptr, nullptr) && free.QuadPart < *most)
    {
        g_Log.Print("Download: %s needs %u bytes, its disk has %llu free\n", localPath, *most,
                    static_cast<unsigned long long>(free.QuadPart));
        return false;
    }
    return true;
}

bool ParseDecimal(const char *text, DWORD *value)
{
    while (*text == ' ' || *text == '\t')
        text++;
    uint64_t n = 0;
    const char *start = text;
    for (; *text >= '0' && *text <= '9'; text++)
    {
        n = n * 10 + static_cast<unsigned>(*text - '0');
        // Testing after each digit keeps the 64-bit sum far from its own overflow: it can reach
        // 42,949,672,959 at most before it is refused. *value is left alone on failure.
        if (n > 0xFFFFFFFFull)
            return false;
    }
    if (text == start)
        return false;
    *value = static_cast<DWORD>(n);
    return true;
}

void SplitUrl(const char *address, PatchUrl *url)
{
    // The strcpy calls below have no bound of their own and rely on this copy: a part of at most
    // 4095 characters fits host and path with its zero.
    char whole[4096];
    std::strncpy(whole, address ? address : "", sizeof(whole) - 1);
    whole[sizeof(whole) - 1] = '\0';
    url->port = 80;
    std::strcpy(url->path, "/");
    url->host[0] = '\0';
    const char *rest = whole;
    if (std::strlen(rest) >= 7 && CaseInsensitiveHttp(rest))
        rest += 7;
    // Without a ":" or "/" this is the length of the whole rest, which then becomes the host, and
    // port and path keep their defaults.
    size_t split = std::strcspn(rest, ":/");
    std::memcpy(url->host, rest, split);
    url->host[split] = '\0';
    if (rest[split] == ':')
    {
        const char *digits = rest + split + 1;
        // ParseDecimal skips leading blanks, hence the digit test in front of it: a blank after
        // the colon gives port 0, not the number behind it.
        DWORD port = 0;
        // Leading digits only; none, or a number past the last port, gives 0.
        if (*digits < '0' || *digits > '9' || !ParseDecimal(digits, &port) || port > 65535)
            port = 0;
        url->port = static_cast<int>(port);
        // Text between the digits and the slash is dropped: "host:8080x/a" gives port 8080 and
        // path "/a".
        const char *slash = std::strchr(digits, '/');
        if (slash)
            std::strcpy(url->path, slash);
    }
    else if (rest[split] == '/')
        std::strcpy(url->path, rest + split);
    if (url->host[0] == '\0')
        std::strcpy(url->host, rest);
}

// Withdrawing closes the connection as well, so no body can be read after it. An owner has to
// withdraw before its connection leaves the stack, or the worker would keep a dangling pointer.
void SetCurrentConnection(PatchConnection *connection)
{
    PatchWorkerState &w = g_PatchWorker;
    // Close is called with the lock held. The owner needs the same lock to withdraw, so it cannot
    // destroy the connection while another thread is closing it.
    EnterCriticalSection(&w.lock);
    if (w.currentConnection)
        w.currentConnection->Close();
    // A stop that came between the worker's look at `cancel` and this registration has already
    // closed what was registered: the new connection is closed too, so that it cannot block.
    if (connection && w.cancel)
        connection->Close();
    w.currentConnection = connection;
    LeaveCriticalSection(&w.lock);
}

PatchBodyResult ReceiveToFile(PatchConnection &connection, HANDLE file, DWORD most, int failCode)
{
    g_PatchWorker.live.download.current = 0;
    // The total must already belong to this answer: one left from an earlier fetch would cap this
    // body at the wrong size.
    const DWORD announced = g_PatchWorker.live.download.total;
    if (announced != kNoAnnouncedLength && announced < most)
        most = announced;
    char buffer[kReadSize];
    uint64_t received = 0;
    for (;;)
    {
        int n = connection.Receive(buffer, kReadSize);
        if (n < 0)
        {
            g_Log.Print("Download: read failed after %llu bytes\n", static_cast<unsigned long long>(received));
            PostPatchCode(failCode);
            return kPatchBodyFailed;
        }
        if (n == 0)
        {
            if (Complete(received, "Download"))
                return kPatchBodyComplete;
            PostPatchCode(failCode);
            return kPatchBodyFailed;
        }
        received += static_cast<uint64_t>(n);
        // Checked before the write: with most 1000 and 900 bytes received, a read of 200 makes
        // 1100 and the whole block is dropped, while exactly 1000 passes. The 64-bit count also
        // catches a body past 4,294,967,295 bytes.
        if (received > most)
        {
            g_Log.Print("Download: the body runs past the %u bytes it may take\n", most);
            PostPatchCode(failCode);
            return kPatchBodyDiscard;
        }
        CountReceived(received);
        // A short write counts as a failure, since the file would lack bytes that are already
        // counted as received.
        if (FileWrite(file, buffer, static_cast<DWORD>(n)) != static_cast<DWORD>(n))
        {
            g_Log.Print("Download: cannot write the file (error %u)\n", GetLastError());
            PostPatchCode(failCode);
            return kPatchBodyDiscard;
        }
    }
}

// The bytes get no terminating zero; the returned count is the only mark of where they end.
DWORD ReceiveToMemory(PatchConnection &connection, char *buffer, size_t capacity, int failCode)
{
    g_PatchWorker.live.download.current = 0;
    // A body is held to its announced length as to the buffer.
    const DWORD announced = g_PatchWorker.live.download.total;
    if (announced != kNoAnnouncedLength && announced < capacity)
        capacity = announced;
    size_t received = 0;
    for (;;)
    {
        char probe;
        size_t room = capacity - received;
        // A full buffer still reads one byte: the end of the body, or a body too long for it.
        char *into = room ? buffer + received : &probe;
        // For a capacity of 10000 and reads that are filled, this asks for 4096, 4096 and 1808
        // bytes, then for the single probe byte.
        int want = room == 0 ? 1 : room < static_cast<size_t>(kReadSize) ? static_cast<int>(room) : kReadSize;
        int n = connection.Receive(into, want);
        if (n < 0)
        {
            g_Log.Print("Download: read failed after %zu bytes\n", received);
            PostPatchCode(failCode);
            return 0;
        }
        if (n == 0)
        {
            if (Complete(received, "Download"))
                return static_cast<DWORD>(received);
            PostPatchCode(failCode);
            return 0;
        }
        // A byte that arrives with no room left proves the body too long. The second test keeps
        // the count within the DWORD that is returned.
        if (room == 0 || received + static_cast<size_t>(n) > 0xFFFFFFFFu)
        {
            g_Log.Print("Download: the body is longer than the %zu bytes it may take\n", capacity);
            PostPatchCode(failCode);
            return 0;
        }
        received += static_cast<size_t>(n);
        CountReceived(received);
    }
}

int RawFetchToFile(const char *address, const char *localPath, DWORD limit, DWORD expected)
{
    SocketClient client;
    SetCurrentConnection(&client);
    // The file is created before the request, so a path that cannot be written ends the try
    // without asking the server.
    HANDLE file = CreateFileWithFolders(localPath);
    if (file == INVALID_HANDLE_VALUE)
    {
        g_Log.Print("Download: cannot create %s\n", localPath);
        SetCurrentConnection(nullptr);
        return 0;
    }
    DWORD total = kNoAnnouncedLength;
    int ok = client.Request(address, true, &total);
    g_PatchWorker.live.download.total = total;
    if (ok)
        ok = BodyToFile(client, file, localPath, limit, expected, kPatchCodeRawFileRead);
    else
        FileClose(file);
    // The client is destroyed at the return, so the registration has to end here.
    SetCurrentConnection(nullptr);
    return ok;
}

DWORD RawFetchToMemory(const char *address, char *buffer, size_t capacity)
{
    SocketClient client;
    SetCurrentConnection(&client);
    DWORD total = kNoAnnouncedLength;
    int ok = client.Request(address, false, &total);
    g_PatchWorker.live.download.total = total;
    if (!ok)
    {
        SetCurrentConnection(nullptr);
        // ReceiveToMemory posts the code for its own failures; this one covers a request that
        // never came to a body.
        PostPatchCode(kPatchCodeRawMemory);
        return 0;
    }
    DWORD count = ReceiveToMemory(client, buffer, capacity, kPatchCodeRawMemory);
    SetCurrentConnection(nullptr);
    return count;
}

// The steps and their order are those of RawFetchToFile; the failure code differs, so that it
// tells which client's read failed.
int WinInetFetchToFile(const char *address, const char *localPath, DWORD limit, DWORD expected)
{
    WinInetRequest request;
    SetCurrentConnection(&request);
    HANDLE file = CreateFileWithFolders(localPath);
    if (file == INVALID_HANDLE_VALUE)
    {
        g_Log.Print("Download: cannot create %s\n", localPath);
        SetCurrentConnection(nullptr);
        return 0;
    }
    DWORD total = kNoAnnouncedLength;
    int ok = request.Open(address, &total);
    g_PatchWorker.live.download.total = total;
    if (ok)
        ok = BodyToFile(request, file, localPath, limit, expected, kPatchCodeWinInetFileRead);
    else
        FileClose(file);
    SetCurrentConnection(nullptr);
    return ok;
}

// Follows RawFetchToMemory step by step, and the buffer is likewise untouched when the request
// fails.
DWORD WinInetFetchToMemory(const char *address, char *buffer, size_t capacity)
{
    WinInetRequest request;
    SetCurrentConnection(&request);
    DWORD total = kNoAnnouncedLength;
    int ok = request.Open(address, &total);
    g_PatchWorker.live.download.total = total;
    if (!ok)
    {
        SetCurrentConnection(nullptr);
        PostPatchCode(kPatchCodeWinInetMemory);
        return 0;
    }
    DWORD count = ReceiveToMemory(request, buffer, capacity, kPatchCodeWinInetMemory);
    SetCurrentConnection(nullptr);
    return count;
}

int FetchToFile(const char *address, const char *localPath, DWORD limit, DWORD expected)
{
    // A stop closes only the running try, which then looks like any failed read; without the look
    // at cancel the next try would start. There is no pause between tries.
    for (int i = 0; i < kTries; i++)
    {
        if (g_PatchWorker.cancel)
            return 0;
        if (RawFetchToFile(address, localPath, limit, expected))
            return 1;
    }
    for (int i = 0; i < kTries; i++)
    {
        if (g_PatchWorker.cancel)
            return 0;
        if (WinInetFetchToFile(address, localPath, limit, expected))
            return 1;
    }
    g_Log.Print("Download: %s failed\n", address);
    return 0;
}

// An empty body cannot be told from a failure here, so it is asked for again until the six tries
// are used up.
DWORD FetchToMemory(const char *address, char *buffer, size_t capacity)
{
    for (int i = 0; i < kTries; i++)
    {
        if (g_PatchWorker.cancel)
            return 0;
        DWORD count = RawFetchToMemory(address, buffer, capacity);
        if (count > 0)
            return count;
    }
    for (int i = 0; i < kTries; i++)
    {
        if (g_PatchWorker.cancel)
            return 0;
        DWORD count = WinInetFetchToMemory(address, buffer, capacity);
        if (count > 0)
            return count;
    }
    g_Log.Print("Download: %s failed\n", address);
    return 0;
}
