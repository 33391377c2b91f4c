// The patch procedure: the whole update on one worker thread. It checks that the machine is on
// line, fetches the version file, hands over to the self-update when a newer patch client is
// published, reads the installed version, fetches the patch list and then fetches, extracts and
// records each newer patch in the list's order. It talks to its window only through g_PatchWorker:
// the coalesced progress message (PublishStatus) and the code messages (PostPatchCode).
//
// The version file, the patch list, the cabinets and "verinfo.pkg" come from outside: their
// readers below keep within their buffers and never overflow a number.
#pragma once

#include "PatchWorkerState.h"

#include <cstddef>
#include <cstdint>

// Window side. Resets the status (phase 0) and the codes, keeps the arguments (the address cut to
// 1022 characters, the install folder to 258; null gives none) and starts the worker. Null when a
// worker left running by an earlier stop has still not ended, or the thread cannot be made.
HANDLE StartPatchThread(HWND window, UINT progressMessage, UINT codeMessage, const char *versionUrl,
                        const char *installPath, uint32_t ownVersion);
// Window side; nothing without a worker. Sets `cancel`, closes the registered connection and waits
// up to 5000 ms for the worker. A worker that has still not ended is left to the end of the
// process (nothing it uses is freed); the handle is given up either way.
void StopPatchThread();

// The worker: RunPatchProcedure, then the final phase (6 done, 7 cancelled, 8 failed), published.
DWORD PatchThreadProc(LPVOID parameter);
// 1 when the install is up to date, patching is switched off, or every newer patch was applied;
// 0 on failure, cancellation or the hand-over to the self-update (phase 9, code 16).
int RunPatchProcedure();
// On line when the system says so, or when "iphlpapi" finds a route to the probe address.
bool CheckConnectivity();
// Fetches the cabinet at the address to installPath + fileName (deleted first) and extracts it;
// size is its list record's, what it may take when the server announces no length (0: unknown).
int FetchAndExtractPatch(const char *address, const char *fileName, uint32_t size);

// ---- the readers of the procedure's files --------------------------------------------------------

// What the procedure reads of the version file.
struct PatchVersionFile
{
    uint32_t selfUpdateVersion; // [VERSION] SelfUpdateVersion, 0 when absent
    uint32_t latestVersion;     // [VERSION] LatestVersion, 0 when absent
    bool hasRegRoot;            // [PATH] RegRoot present and not empty
    char patchRoot[1025];       // [PATH] PatchRoot (up to 1023 characters), ending in "/"; empty when absent
    bool partialPatch;          // [FUNCTION] PartialPatch is not "FALSE" (any case)
};
void ReadVersionFile(const char *iniPath, PatchVersionFile *out);

// The installed version: the leading decimal number of the text (blanks and a sign allowed; a
// number past the 32-bit range stops at its limit), 0 when there is none.
uint32_t ParseInstalledVersion(const char *text, size_t length);
// "verinfo.pkg" read within 259 bytes; 0 when missing or empty.
uint32_t ReadInstalledVersion(const char *path);
// Writes the version as decimal text without a line end, making the folders; false on failure.
bool WriteInstalledVersion(const char *path, uint32_t version);

// One record of the patch list: three little-endian 32-bit words.
struct PatchRecord
{
    uint32_t version;
    uint32_t size; // for progress only
    uint32_t unused;
};
const size_t kPatchRecordSize = 12;
const size_t kPatchListCapacity = 104857600;
// The version file is a few lines: a larger one is no version file.
const uint32_t kVersionFileCapacity = 65536;
// The index-th record of a list of at least (index + 1) * 12 bytes.
PatchRecord ReadPatchRecord(const char *list, size_t index);
// The records newer than the installed version: their number and their summed sizes.
void CountNewerPatches(const char *list, size_t count, uint32_t installed, PatchPair *patches, PatchPair *bytes);

// ---- the fetches, replaceable by the tests and the fuzz target ----------------------------------

// limit and expected as FetchToFile takes them.
typedef int (*PatchFetchToFileCall)(const char *address, const char *localPath, DWORD limit, DWORD expected);
typedef DWORD (*PatchFetchToMemoryCall)(const char *address, char *buffer, size_t capacity);
// Null restores FetchToFile and FetchToMemory.
void SetPatchFetchCalls(PatchFetchToFileCall toFile, PatchFetchToMemoryCall toMemory);

// The IPv4 address the connectivity probe asks a route to (the build's SB_PATCH_PROBE_ADDRESS).
extern const char *const kPatchProbeAddress;
