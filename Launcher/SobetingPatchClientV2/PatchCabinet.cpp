/*
 * Drives the FDI decompressor through one cabinet. ExtractCabinet checks the file, then FDICopy
 * calls back into CabinetNotify: the copy notification vets the stored name, forms both paths and
 * opens the temporary file, and the close notification updates the progress, closes that file and
 * gives both paths to the apply hook. The paths sit in file-wide buffers and the state in
 * g_PatchWorker, so only one extraction may run at a time. The last posted code and the cancel
 * flag together decide the result.
 */
#include "PatchCabinet.h"

#include "CabinetFiles.h"
#include "PatchFile.h"
#include "PatchWorkerState.h"

#include "KoLogger3.h"
#include "Platform/Cabinet/Fdi.h"
#include "Platform/Files/FilePath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The paths of the file being extracted, formed at its copy notification (worker thread only).
char s_temporaryPath[260];
char s_targetPath[260];

// The cabinet's handles are remembered for the progress: the headers' first, then the data's.
INT_PTR CabinetOpen(char *name, int oflag, int pmode)
{
    const INT_PTR file = CabinetOpenRead(name, oflag, pmode);
    if (file == -1)
        return -1;
    PatchWorkerState &w = g_PatchWorker;
    // Relies on ExtractCabinet having set both handles to null; any open after the first replaces
    // the second handle.
    if (!w.firstCabinetHandle)
        w.firstCabinetHandle = reinterpret_cast<HANDLE>(file);
    else
        w.secondCabinetHandle = reinterpret_cast<HANDLE>(file);
    return file;
}

// Returns the handle FDI writes the file to, or -1 to abort the extraction. Returning 0 would
// merely skip the file and let the rest go on.
INT_PTR CopyFileNotification(PFDINOTIFICATION pfdin)
{
    PatchWorkerState &w = g_PatchWorker;
    // A stop ends the extraction between files: the files before are in place, "verinfo.pkg" is
    // not advanced, and the patch is applied again at the next start.
    if (w.cancel.load())
    {
        g_Log.Print("ExtractCabinet: stopped before the next file\n");
        return -1;
    }
    const char *stored = pfdin->psz1 ? pfdin->psz1 : "";
    char name[260];
    if (std::strlen(stored) >= sizeof(name))
    {
        g_Log.Print("ExtractCabinet: refused a name of %zu characters\n", std::strlen(stored));
        return -1;
    }
    std::strcpy(name, stored);
    // Slashes are turned before the name check, so the check sees the same form that goes into the
    // target path.
    for (char *c = name; *c; c++)
        *c = *c == '/' ? '\\' : *c;
    if (!IsAcceptableCabinetName(name, std::strlen(w.installPath)))
    {
        g_Log.Print("ExtractCabinet: refused the name \"%s\"\n", CabinetNameForLog(stored).c_str());
        return -1;
    }
    // The install path is joined without a separator, so it must already end in one. snprintf
    // returns the length it needed, so 260 or more means the path was cut off.
    const int temporaryLength = std::snprintf(s_temporaryPath, sizeof(s_temporaryPath), "%s_patchfile", w.installPath);
    const int targetLength = std::snprintf(s_targetPath, sizeof(s_targetPath), "%s%s", w.installPath, name);
    if (temporaryLength < 0 || temporaryLength >= static_cast<int>(sizeof(s_temporaryPath)) || targetLength < 0 ||
        targetLength >= static_cast<int>(sizeof(s_targetPath)))
    {
        g_Log.Print("ExtractCabinet: the paths of \"%s\" do not fit\n", stored);
        return -1;
    }
    std::strcpy(w.live.itemName, stored);
    HANDLE file = CreateFileWithFolders(s_temporaryPath);
    if (file == INVALID_HANDLE_VALUE)
    {
        g_Log.Print("ExtractCabinet: cannot create \"%s\" (error %u)\n", s_temporaryPath, GetLastError());
        return -1;
    }
    return reinterpret_cast<INT_PTR>(file);
}

INT_PTR CloseFileNotification(PFDINOTIFICATION pfdin)
{
    PatchWorkerState &w = g_PatchWorker;
    // A seek by 0 from the current position just reports how far the cabinet's data has been read.
    w.live.cabinet.current = FileSeek(w.secondCabinetHandle, 0, FILE_CURRENT);
    w.live.cabinet.total = FileSize(w.secondCabinetHandle);
    w.live.files.current++;
    PublishStatus();
    // FDI leaves the closing to this handler, and it must come before the hook: ApplyPatchFile
    // opens the temporary file without sharing, and ReplaceFile renames it.
    FileClose(reinterpret_cast<HANDLE>(pfdin->hf));
    // A file that could not be put in place ends the extraction, so the patch is applied again.
    if (!w.applyHook(s_temporaryPath, s_targetPath))
    {
        g_Log.Print("ExtractCabinet: \"%s\" could not be put in place\n", s_targetPath);
        return FALSE;
    }
    return TRUE;
}

INT_PTR CabinetNotify(FDINOTIFICATIONTYPE fdint, PFDINOTIFICATION pfdin)
{
    switch (fdint)
    {
    case fdintCOPY_FILE:
        return CopyFileNotification(pfdin);
    case fdintCLOSE_FILE_INFO:
        return CloseFileNotification(pfdin);
    default:
        return 0;
    }
}
} // namespace

int ReplaceFile(const char *temporaryPath, const char *targetPath)
{
    CreatePathFolders(targetPath);
    // The temporary file is the user's alone; the installed one keeps the bits of the one it replaces.
    PlatformSetFileMode(temporaryPath, ReplacementMode(targetPath));
    // Comes after the mode is set, so the file appears at its target with its final bits; without
    // the flag an existing target would make the move fail.
    if (!MoveFileExA(temporaryPath, targetPath, MOVEFILE_REPLACE_EXISTING))
    {
        g_Log.Print("ReplaceFile: cannot replace \"%s\" (error %u)\n", targetPath, GetLastError());
        return 0;
    }
    return 1;
}

bool ExtractCabinet(const char *cabinetPath)
{
    PatchWorkerState &w = g_PatchWorker;
    // Clears an earlier code, because the checks below take any code other than 0 as a failure of
    // this run.
    PostPatchCode(0);
    w.firstCabinetHandle = nullptr;
    w.secondCabinetHandle = nullptr;

    ERF erf{};
    HFDI fdi = FDICreate(&CabinetAlloc, &CabinetFree, &CabinetOpen, &CabinetRead, &CabinetWrite, &CabinetClose,
                         &CabinetSeek, cpu80386, &erf);
    if (!fdi)
    {
        g_Log.Print("ExtractCabinet: no decompression context (%d)\n", erf.erfOper);
        PostPatchCode(4);
        return false;
    }
    // Opened outside CabinetOpen, so this check does not use up the first remembered handle;
    // FDICopy later opens the cabinet again by name.
    HANDLE cabinet = FileOpenRead(cabinetPath);
    if (cabinet == INVALID_HANDLE_VALUE)
    {
        g_Log.Print("ExtractCabinet: cannot open \"%s\"\n", cabinetPath);
        PostPatchCode(4);
    }
    else
    {
        FDICABINETINFO info{};
        if (!FDIIsCabinet(fdi, reinterpret_cast<INT_PTR>(cabinet), &info))
        {
            g_Log.Print("ExtractCabinet: \"%s\" is no cabinet\n", cabinetPath);
            PostPatchCode(5);
            FileClose(cabinet);
        }
        else
        {
            // The total comes from the cabinet's header and the close notification counts up: 40
            // files run from {0, 40} to {40, 40}.
            w.live.files = {0, info.cFiles};
            w.live.cabinet = {0, FileSize(cabinet)};
            FileClose(cabinet);
            std::string name = cabinetPath;
            char folder[1] = {0};
            if (!FDICopy(fdi, name.data(), folder, 0, &CabinetNotify, nullptr, nullptr))
            {
                g_Log.Print("ExtractCabinet: \"%s\" failed (%d)\n", cabinetPath, erf.erfOper);
                // A code the apply hook has already posted is kept, so one failure gives one code,
                // and a stop by the user is not reported as damage.
                if (LastPatchCode() == 0 && !w.cancel.load())
                    PostPatchCode(5);
            }
        }
    }
    if (!FDIDestroy(fdi) && LastPatchCode() == 0 && !w.cancel.load())
        PostPatchCode(5);
    // A stop posts no code, so without the cancel flag a half-applied cabinet would count as
    // complete.
    return LastPatchCode() == 0 && !w.cancel.load();
}
