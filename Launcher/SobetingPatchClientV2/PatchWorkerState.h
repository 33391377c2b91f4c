// PatchWorkerState: the one process-wide record of the patch worker, g_PatchWorker, and the status
// it shows its window. The worker writes `live` without the lock and publishes it into `snapshot`
// with PublishStatus; the window thread reads the snapshot between LockStatusSnapshot and
// UnlockStatusSnapshot. The lock also guards `messagePending`, `lastCode` and `currentConnection`
// and is never held across a network or file operation.
#pragma once

#include "Platform/Base/WinBase.h"
#include "Platform/Window/WinUser.h"

#include <atomic>
#include <cstdint>

class PatchConnection;

// Puts one extracted file in place: (temporary path, target path) -> nonzero when done.
typedef int (*PatchApplyHook)(const char *temporaryPath, const char *targetPath);

struct PatchPair
{
    uint32_t current;
    uint32_t total;
};

// The progress of the procedure, copied whole from `live` to `snapshot`.
struct PatchStatus
{
    uint32_t phase;
    uint32_t downloading;
    char itemName[260];
    PatchPair patches;
    PatchPair bytes;
    PatchPair files;
    PatchPair cabinet;
    PatchPair download; // total: the announced length, 0xFFFFFFFF when none is announced
};

// Codes posted with codeMessage.
enum PatchCode
{
    kPatchCodeStarted = 0,
    kPatchCodeOffline = 2,
    kPatchCodeNoDecompressor = 4,
    kPatchCodeExtractFailed = 5,
    kPatchCodeWinInetFileRead = 6,
    kPatchCodeWinInetMemory = 7,
    kPatchCodeRawFileRead = 8,
    kPatchCodeRawMemory = 9,
    kPatchCodeNoServerPath = 12,
    kPatchCodeNoInstallFolder = 13,
    kPatchCodeSelfUpdateFailed = 15,
    kPatchCodeSelfUpdateReady = 16,
    // An archive of the patch can be neither opened nor made (the apply hook); message 5036.
    kPatchCodeArchiveFailed = 17,
};

// The phase of the procedure in PatchStatus.
enum PatchPhase
{
    kPatchPhaseStarted = 0,
    kPatchPhaseVersionFile = 1,
    kPatchPhasePatchList = 2,
    kPatchPhaseUpdateNeeded = 4,
    kPatchPhasePatching = 5,
    kPatchPhaseDone = 6,
    kPatchPhaseCancelled = 7,
    kPatchPhaseFailed = 8,
    kPatchPhaseSelfUpdate = 9,
};

const uint32_t kNoAnnouncedLength = 0xFFFFFFFF;

class PatchWorkerState
{
  public:
    PatchWorkerState();
    ~PatchWorkerState();
    PatchWorkerState(const PatchWorkerState &) = delete;
    PatchWorkerState &operator=(const PatchWorkerState &) = delete;

    HWND window = nullptr;    // receiver of both messages
    UINT progressMessage = 0; // the main window passes 1124
    UINT codeMessage = 0;     // the main window passes 1125
    uint32_t ownVersion = 0;  // the patch client's own version (the main window passes 12)
    char versionUrl[1024];    // the version file's address, at most 1022 characters
    HANDLE thread = nullptr;  // the worker, null when none runs
    std::atomic<bool> cancel; // set by the window thread, read by the worker between steps
    PatchConnection *currentConnection = nullptr;
    CRITICAL_SECTION lock;
    PatchStatus live;
    PatchStatus snapshot;
    bool messagePending = false;
    int32_t lastCode = 0;
    char installPath[260];                // the install folder, ending in a separator
    PatchApplyHook applyHook;             // ReplaceFile until the main window sets its own
    HANDLE firstCabinetHandle = nullptr;  // the cabinet as opened for its headers
    HANDLE secondCabinetHandle = nullptr; // the cabinet as opened for its data: the progress
};

extern PatchWorkerState g_PatchWorker;

// Worker side: copies `live` into `snapshot` and posts progressMessage unless one still waits.
void PublishStatus();
// Worker side: records the code and posts codeMessage with it as lParam; every call posts.
void PostPatchCode(int32_t code);
// Window side: enters the lock, marks the progress message read and gives the snapshot, valid
// until UnlockStatusSnapshot.
const PatchStatus *LockStatusSnapshot();
void UnlockStatusSnapshot();
// The last code posted, read under the lock.
int32_t LastPatchCode();
// Worker side, before the worker starts: the routine that puts extracted files in place.
void SetApplyHook(PatchApplyHook hook);
