/*
 * Runs one patch pass on a worker thread, and starts and stops that thread. The pass fetches the
 * version file, then either fetches a self-update and ends, or compares versions, fetches the
 * patch list and brings in each newer patch, recording the version after each. Everything is
 * shared through g_PatchWorker: StartPatchThread fills it before the thread exists, and the worker
 * then writes its live status and sends it out with PublishStatus. StopPatchThread sets cancel and
 * closes the current connection; the pass looks at cancel after its long steps.
 */
#include "PatchProcedure.h"

#include "PatchCabinet.h"
#include "PatchDownload.h"
#include "PatchFile.h"

#include "KoLogger3.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Base/WinSync.h"
#include "Platform/Files/FileApi.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Files/ProfileApi.h"
#include "Platform/Net/IpHelper.h"
#include "Platform/Net/WinInet.h"
#include "Platform/Net/WinSock2.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#ifndef SB_PATCH_PROBE_ADDRESS
// A build may define its own address, which has to be in dotted form: inet_addr does not resolve
// names.
#define SB_PATCH_PROBE_ADDRESS "127.0.0.1"
#endif

const char *const kPatchProbeAddress = SB_PATCH_PROBE_ADDRESS;

namespace
{
const DWORD kStopWaitMs = 5000;
const size_t kAddressSize = 260;         // the list's and the cabinets' addresses
const size_t kSelfUpdateNameLength = 11; // "version.ini", replaced by "Sorbeting.cab"

// The procedure makes its fetches through these two pointers, which are never null. They are plain
// variables, so they should change only while no worker runs.
PatchFetchToFileCall s_fetchToFile = &FetchToFile;
PatchFetchToMemoryCall s_fetchToMemory = &FetchToMemory;

// The folder of the patch client's program: the version file and the self-update cabinet live there.
std::string ProgramFile(const char *name)
{
    return PlatformModuleFolder() + "/" + name;
}

bool EndsInSeparator(const char *path)
{
    size_t length = std::strlen(path);
    return length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/');
}

// Copies at most keep characters and at most size - 1, and always ends the text with a zero; a
// null source gives an empty text. size must be at least 1, or size - 1 would wrap.
void CopyCut(char *to, size_t size, const char *from, size_t keep)
{
    size_t length = from ? std::strlen(from) : 0;
    if (length > keep)
        length = keep;
    if (length >= size)
        length = size - 1;
    if (length)
        std::memcpy(to, from, length);
    to[length] = 0;
}

bool Cancelled()
{
    return g_PatchWorker.cancel.load();
}

// The self-update: "Sorbeting.cab" beside the version file on the server, into the program's folder.
void FetchSelfUpdate(const char *versionUrl)
{
    const size_t length = std::strlen(versionUrl);
    if (length < kSelfUpdateNameLength)
    {
        g_Log.Print("RunPatchProcedure: the version address \"%s\" has no file name to replace\n", versionUrl);
        PostPatchCode(kPatchCodeSelfUpdateFailed);
        return;
    }
    // "host/p/version.ini" becomes "host/p/Sorbeting.cab": the last 11 characters are cut whatever
    // they spell.
    const std::string address = std::string(versionUrl, length - kSelfUpdateNameLength) + "Sorbeting.cab";
    if (!s_fetchToFile(address.c_str(), ProgramFile("Sorbeting.cab").c_str(), kNoDownloadLimit, kNoDownloadLimit))
    {
        g_Log.Print("RunPatchProcedure: cannot fetch the self-update %s\n", address.c_str());
        PostPatchCode(kPatchCodeSelfUpdateFailed);
        return;
    }
    // The procedure returns 0 after this, so the posted code, not the final phase, tells the
    // window that the cabinet is ready.
    g_PatchWorker.live.phase = kPatchPhaseSelfUpdate;
    PostPatchCode(kPatchCodeSelfUpdateReady);
}

// "FALSE" in any letter case.
bool IsFalse(const char *text)
{
    static const char kFalse[] = "FALSE";
    // Clearing bit 0x20 turns a lower-case letter into its capital. A shorter text fails at its
    // zero, and the test of text[5] refuses a longer one such as "FALSEHOOD".
    for (int i = 0; i < 5; i++)
        if ((text[i] & ~0x20) != kFalse[i])
            return false;
    return text[5] == 0;
}

// The patch list's buffer, given back when the procedure ends.
struct ListBuffer
{
    std::unique_ptr<char[]> bytes;
};
} // namespace

// ---- readers --------------------------------------------------------------------------------------

void ReadVersionFile(const char *iniPath, PatchVersionFile *out)
{
    std::memset(out, 0, sizeof(*out));
    out->selfUpdateVersion = GetPrivateProfileIntA("VERSION", "SelfUpdateVersion", 0, iniPath);
    out->latestVersion = GetPrivateProfileIntA("VERSION", "LatestVersion", 0, iniPath);
    char regRoot[1024];
    // Only whether the key has a value is kept; the value itself is dropped with the local buffer.
    out->hasRegRoot = GetPrivateProfileStringA("PATH", "RegRoot", "", regRoot, sizeof(regRoot), iniPath) > 0;
    DWORD length = GetPrivateProfileStringA("PATH", "PatchRoot", "", out->patchRoot, 1024, iniPath);
    // Addresses are made by appending straight to the root, so "host/p" has to become "host/p/".
    // An empty root stays empty, which is how RunPatchProcedure recognises a missing one.
    if (length > 0 && out->patchRoot[length - 1] != '/')
    {
        out->patchRoot[length] = '/';
        out->patchRoot[length + 1] = 0;
    }
    // Room for a longer value than "FALSE", so that a value only starting with it is not taken for it.
    char partial[64];
    GetPrivateProfileStringA("FUNCTION", "PartialPatch", "TRUE", partial, sizeof(partial), iniPath);
    out->partialPatch = !IsFalse(partial);
}

// The text needs no terminating zero, since every step tests the length first. A text without
// digits gives 0.
uint32_t ParseInstalledVersion(const char *text, size_t length)
{
    size_t i = 0;
    while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        i++;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; i++)
    {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 prevents overflow on long input and still lets a minus
        // sign reach the lowest 32-bit number: eleven nines give 2147483647, or -2147483648 with a
        // minus.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // past the limit either way
    }
    // Version 3000000000 is stored as "-1294967296"; the sign is applied here and the casts below
    // turn it back into 3000000000.
    long long signedValue = negative ? -value : value;
    if (signedValue > INT_MAX)
        signedValue = INT_MAX;
    // The number is written with "%d": a version past 31 bits reads back as the same 32 bits.
    return static_cast<uint32_t>(static_cast<int32_t>(signedValue));
}

// Every failure reads as version 0, so an install without the file takes all patches with a
// version above 0.
uint32_t ReadInstalledVersion(const char *path)
{
    HANDLE file = FileOpenRead(path);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char text[259];
    DWORD got = FileRead(file, text, sizeof(text));
    FileClose(file);
    // The failure value must not pass as a length, or the parser would run far beyond the 259
    // bytes.
    if (got == 0xFFFFFFFF)
        return 0;
    return ParseInstalledVersion(text, got);
}

bool WriteInstalledVersion(const char *path, uint32_t version)
{
    char text[16];
    int length = std::snprintf(text, sizeof(text), "%d", static_cast<int32_t>(version));
    // Rewriting makes the file the user's alone: it keeps the bits it had, for the install's other users.
    const DWORD mode = ReplacementMode(path);
    // ReplacementMode has to look at the old file before this call replaces it.
    HANDLE file = CreateFileWithFolders(path);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = FileWrite(file, text, static_cast<DWORD>(length)) == static_cast<DWORD>(length);
    FileClose(file);
    // Setting the mode does not affect the result, which speaks only of the bytes written.
    PlatformSetFileMode(path, mode);
    return ok;
}

PatchRecord ReadPatchRecord(const char *list, size_t index)
{
    // Each word is put together byte by byte, lowest first, so neither the list's alignment nor
    // the machine's byte order matters: bytes 10 27 00 00 (hex) give 10000. The index is not
    // checked and must lie below the record count.
    const unsigned char *at = reinterpret_cast<const unsigned char *>(list) + index * kPatchRecordSize;
    uint32_t words[3];
    for (int w = 0; w < 3; w++)
        words[w] = static_cast<uint32_t>(at[4 * w]) | static_cast<uint32_t>(at[4 * w + 1]) << 8 |
                   static_cast<uint32_t>(at[4 * w + 2]) << 16 | static_cast<uint32_t>(at[4 * w + 3]) << 24;
    return PatchRecord{words[0], words[1], words[2]};
}

void CountNewerPatches(const char *list, size_t count, uint32_t installed, PatchPair *patches, PatchPair *bytes)
{
    *patches = PatchPair{0, 0};
    *bytes = PatchPair{0, 0};
    // The comparison is with the version installed at the start, so the totals cover the whole run
    // and do not depend on the order of the records.
    for (size_t i = 0; i < count; i++)
    {
        PatchRecord record = ReadPatchRecord(list, i);
        if (record.version > installed)
        {
            patches->total++;
            bytes->total += record.size;
        }
    }
}

// Null brings back the real fetch for that call, so a test can replace one and keep the other.
void SetPatchFetchCalls(PatchFetchToFileCall toFile, PatchFetchToMemoryCall toMemory)
{
    s_fetchToFile = toFile ? toFile : &FetchToFile;
    s_fetchToMemory = toMemory ? toMemory : &FetchToMemory;
}

// ---- the procedure --------------------------------------------------------------------------------

bool CheckConnectivity()
{
    DWORD flags = 0;
    if (InternetGetConnectedState(&flags, 0))
        return true;
    // Reached only when the internet library reports no connection. Loading the library at run
    // time makes a missing one count as off line instead of keeping the program from starting.
    HMODULE module = LoadLibraryA("iphlpapi");
    if (!module)
        return false;
    FARPROC found = GetProcAddress(module, "GetBestInterface");
    if (!found)
        found = GetProcAddress(module, "GetBestInterfaceA");
    bool online = false;
    if (found)
    {
        DWORD index = 0;
        // Zero is the call's success value: the routing table has an interface for the address.
        // Nothing is sent to it.
        online =
            reinterpret_cast<PGetBestInterface>(found)(static_cast<IPAddr>(inet_addr(kPatchProbeAddress)), &index) == 0;
    }
    // Has to follow the call, as the function pointer leads into this module.
    FreeLibrary(module);
    return online;
}

int FetchAndExtractPatch(const char *address, const char *fileName, uint32_t size)
{
    PatchWorkerState &w = g_PatchWorker;
    const std::string local = std::string(w.installPath) + fileName;
    // The procedure gives every patch the same local name, so the previous cabinet is removed
    // first. The result is ignored because there may be none.
    DeleteFileA(local.c_str());
    w.live.downloading = 1;
    // The list's size bounds the body only when the server announces no length. A size of 0 is
    // passed as unknown, since as a bound it would refuse every byte.
    if (!s_fetchToFile(address, local.c_str(), kNoDownloadLimit, size ? size : kNoDownloadLimit))
    {
        g_Log.Print("FetchAndExtractPatch: cannot fetch %s\n", address);
        return 0;
    }
    w.live.downloading = 0;
    return ExtractCabinet(local.c_str()) ? 1 : 0;
}

// Returns 1 when the pass ran to its end, which includes an install already up to date and a
// version file that turns partial patches off. A failure, a stop and the self-update path all
// return 0.
int RunPatchProcedure()
{
    PatchWorkerState &w = g_PatchWorker;
    if (!CheckConnectivity())
    {
        g_Log.Print("RunPatchProcedure: the machine is off line\n");
        PostPatchCode(kPatchCodeOffline);
        return 0;
    }
    w.live.phase = kPatchPhaseVersionFile;
    // The window shows that the version file is being fetched, however long its server takes.
    PublishStatus();
    const std::string versionPath = ProgramFile("version.ini");
    if (!s_fetchToFile(w.versionUrl, versionPath.c_str(), kVersionFileCapacity, kVersionFileCapacity))
    {
        g_Log.Print("RunPatchProcedure: cannot fetch the version file %s\n", w.versionUrl);
        PostPatchCode(kPatchCodeOffline);
        return 0;
    }
    if (Cancelled())
        return 0;

    PatchVersionFile version;
    ReadVersionFile(versionPath.c_str(), &version);
    // This comes before the checks of RegRoot and PatchRoot, so an outdated client can still
    // update itself from a version file that lacks them.
    if (version.selfUpdateVersion > w.ownVersion)
    {
        FetchSelfUpdate(w.versionUrl);
        return 0;
    }
    if (!version.hasRegRoot || !version.patchRoot[0])
    {
        g_Log.Print("RunPatchProcedure: the version file names no RegRoot or PatchRoot\n");
        PostPatchCode(kPatchCodeNoServerPath);
        return 0;
    }
    // The install folder is the window's; a folder named by the downloaded file is never taken.
    if (!w.installPath[0])
    {
        g_Log.Print("RunPatchProcedure: no install folder is known\n");
        PostPatchCode(kPatchCodeNoInstallFolder);
        return 0;
    }
    // Later steps append file names directly to installPath; without a separator "C:\Play" would
    // give "C:\Playverinfo.pkg".
    if (!EndsInSeparator(w.installPath))
    {
        const size_t length = std::strlen(w.installPath);
        if (length + 1 >= sizeof(w.installPath))
        {
            g_Log.Print("RunPatchProcedure: the install folder does not fit a path\n");
            PostPatchCode(kPatchCodeNoInstallFolder);
            return 0;
        }
        w.installPath[length] = '\\';
        w.installPath[length + 1] = 0;
    }

    const uint32_t latest = version.latestVersion;
    uint32_t installed = ReadInstalledVersion((std::string(w.installPath) + "verinfo.pkg").c_str());
    if (Cancelled())
        return 0;
    if (installed < latest)
        w.live.phase = kPatchPhaseUpdateNeeded;
    if (installed >= latest || !version.partialPatch)
        return 1;

    w.live.phase = kPatchPhasePatchList;
    ListBuffer list;
    // The nothrow form gives null when memory runs out, where an exception would leave the thread
    // procedure and end the process.
    list.bytes.reset(new (std::nothrow) char[kPatchListCapacity]);
    if (!list.bytes)
    {
        g_Log.Print("RunPatchProcedure: no memory for the patch list\n");
        return 0;
    }
    char address[kAddressSize];
    DWORD listBytes = 0;
    // snprintf returns the length the full text needs, so a result of 260 or more means it was
    // cut. A negative result becomes a huge number in the cast and is caught as well.
    if (static_cast<size_t>(std::snprintf(address, sizeof(address), "%spatchinfo.dat", version.patchRoot)) >=
        sizeof(address))
        g_Log.Print("RunPatchProcedure: the patch list's address does not fit %zu characters\n", sizeof(address));
    else
        listBytes = s_fetchToMemory(address, list.bytes.get(), kPatchListCapacity);
    if (Cancelled())
        return 0;
    // The list is only fetched when an update is needed: an empty one is a failed fetch.
    if (listBytes == 0)
    {
        g_Log.Print("RunPatchProcedure: no patch list from %s\n", version.patchRoot);
        return 0;
    }
    // A list with a partial record is refused before any patch is applied, instead of being used
    // up to its last whole record.
    if (listBytes % kPatchRecordSize != 0)
    {
        g_Log.Print("RunPatchProcedure: the patch list's %u bytes are no whole records\n", listBytes);
        return 0;
    }

    const size_t count = listBytes / kPatchRecordSize;
    w.live.phase = kPatchPhasePatching;
    // The totals are fixed here, once; the loop only moves the current halves of both pairs.
    CountNewerPatches(list.bytes.get(), count, installed, &w.live.patches, &w.live.bytes);
    const std::string versionFile = std::string(w.installPath) + "verinfo.pkg";
    for (size_t i = 0; i < count; i++)
    {
        const PatchRecord record = ReadPatchRecord(list.bytes.get(), i);
        // installed rises with each patch, so the list has to be in rising order: with 2
        // installed, a list of 5 then 3 applies 5 and skips 3. A repeated version is applied once.
        if (record.version <= installed)
            continue;
        char line[32];
        std::snprintf(line, sizeof(line), "%d %d\n", static_cast<int32_t>(record.version),
                      static_cast<int32_t>(record.size));
        OutputDebugStringA(line);
        w.live.patches.current++;
        // The version is printed signed here and in the address, the same way verinfo.pkg stores
        // it.
        std::snprintf(w.live.itemName, sizeof(w.live.itemName), "%d.cab", static_cast<int32_t>(record.version));
        if (static_cast<size_t>(std::snprintf(address, sizeof(address), "%snew/%d.cab", version.patchRoot,
                                              static_cast<int32_t>(record.version))) >= sizeof(address))
        {
            g_Log.Print("RunPatchProcedure: the address of patch %u does not fit %zu characters\n", record.version,
                        sizeof(address));
            return 0;
        }
        if (!FetchAndExtractPatch(address, "patch.cab", record.size))
            return 0;
        // A stop seen here leaves the patch extracted but not recorded, so the next run fetches it
        // again.
        if (Cancelled())
            return 0;
        w.live.bytes.current += record.size;
        w.live.download = PatchPair{0, 0};
        installed = record.version;
        // Written after every patch, so an interrupted run goes on behind the last recorded one. A
        // failed write is only logged: this run continues from memory, while the next one starts
        // from the older number in the file.
        if (!WriteInstalledVersion(versionFile.c_str(), installed))
            g_Log.Print("RunPatchProcedure: cannot write %s\n", versionFile.c_str());
        PublishStatus();
    }
    return 1;
}

DWORD PatchThreadProc(LPVOID)
{
    PatchWorkerState &w = g_PatchWorker;
    int result = RunPatchProcedure();
    // The result is looked at before cancel, so a pass that finished counts as done even when a
    // stop arrived at its very end.
    w.live.phase = result ? kPatchPhaseDone : Cancelled() ? kPatchPhaseCancelled : kPatchPhaseFailed;
    PublishStatus();
    return static_cast<DWORD>(result);
}

// ---- start and stop -------------------------------------------------------------------------------

namespace
{
// A worker a stop gave up on: it is left to the end of the process and never shares the record
// with a new one.
HANDLE s_abandoned = nullptr;

bool AbandonedStillRuns()
{
    if (!s_abandoned)
        return false;
    DWORD code = 0;
    // STILL_ACTIVE is an ordinary exit code value (259); the test works because PatchThreadProc
    // returns only 0 or 1.
    if (GetExitCodeThread(s_abandoned, &code) && code == STILL_ACTIVE)
        return true;
    CloseHandle(s_abandoned);
    s_abandoned = nullptr;
    return false;
}
} // namespace

// Gives null when a worker still runs or the thread cannot be created. The returned handle stays
// with g_PatchWorker and is closed by the stop or by the next start, so the caller must not close
// it.
HANDLE StartPatchThread(HWND window, UINT progressMessage, UINT codeMessage, const char *versionUrl,
                        const char *installPath, uint32_t ownVersion)
{
    PatchWorkerState &w = g_PatchWorker;
    if (w.thread)
    {
        DWORD code = 0;
        if (GetExitCodeThread(w.thread, &code) && code == STILL_ACTIVE)
        {
            g_Log.Print("StartPatchThread: a patch worker is still running\n");
            return nullptr;
        }
        CloseHandle(w.thread);
        w.thread = nullptr;
    }
    if (AbandonedStillRuns())
    {
        g_Log.Print("StartPatchThread: a stopped patch worker has still not ended\n");
        return nullptr;
    }
    // Reached only when no earlier worker is left, because a running one writes to live without
    // taking this lock.
    EnterCriticalSection(&w.lock);
    std::memset(&w.live, 0, sizeof(w.live));
    w.live.phase = kPatchPhaseStarted;
    w.snapshot = w.live;
    w.messagePending = false;
    w.lastCode = 0;
    w.currentConnection = nullptr;
    LeaveCriticalSection(&w.lock);
    // Cleared before the thread exists; otherwise the new worker could find the last stop's flag
    // and end at once.
    w.cancel = false;
    w.window = window;
    w.progressMessage = progressMessage;
    w.codeMessage = codeMessage;
    w.ownVersion = ownVersion;
    // Longer texts are cut, not refused. The worker reads these copies, so the caller's strings
    // need not outlive the call.
    CopyCut(w.versionUrl, sizeof(w.versionUrl), versionUrl, 1022);
    CopyCut(w.installPath, sizeof(w.installPath), installPath, 258);
    w.thread = CreateThread(nullptr, 0, &PatchThreadProc, nullptr, 0, nullptr);
    if (!w.thread)
        g_Log.Print("StartPatchThread: cannot start the patch worker\n");
    return w.thread;
}

void StopPatchThread()
{
    PatchWorkerState &w = g_PatchWorker;
    if (!w.thread)
        return;
    // The flag goes up before the connection is closed. In the other order the worker could begin
    // a new try in between, with nothing left to close it.
    w.cancel = true;
    SetCurrentConnection(nullptr);
    // Blocks the calling thread for up to five seconds while the worker winds down.
    if (WaitForSingleObject(w.thread, kStopWaitMs) != WAIT_OBJECT_0)
    {
        // A thread cannot be killed here: it is left to end by itself or with the process, and keeps
        // everything it uses.
        g_Log.Print("StopPatchThread: the patch worker has not ended within %u ms\n", kStopWaitMs);
        // The handle stays open so that the next start can ask whether this worker has ended.
        s_abandoned = w.thread;
    }
    else
        CloseHandle(w.thread);
    // Cleared in both cases, so a second stop does nothing.
    w.thread = nullptr;
}
