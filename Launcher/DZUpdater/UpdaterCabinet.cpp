/*
 * Unpacks a cabinet beside the installed files and swaps the result in, undoing the swap when a
 * step of it fails. Update runs Extract, ClaimTargets and ReplaceTargets in that order; each shows
 * its own message on failure, and the first failure stops the rest. During Extract the FDI library
 * calls CopyNotification for every file, which fills a CopyState whose two lists then become
 * m_names and m_created. The first list drives the claiming and replacing, the second drives
 * RemoveStaging, which runs after success and failure alike.
 */
#include "UpdaterCabinet.h"

#include "CabinetFiles.h"
#include "LauncherMessages.h"
#include "PatchFile.h"

#include "KoLogger3.h"

#include "Platform/Cabinet/Fdi.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Window/MessageBox.h"

#include <cctype>
#include <cstring>

namespace
{
// Target paths are formed within 256 characters, their terminator included.
const size_t kTargetPathMax = 255;

// Reads the attributes without opening the file, so a file held by another program is still seen.
// A folder of that name counts as existing too.
bool Exists(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != 0;
}

// Whether a relative name lies in the staging folder "DZUpdater.new" (any case).
bool IsInStaging(const std::string &name)
{
    // Written in lower case because only the name's characters are lowered below.
    static const char kStaging[] = "dzupdater.new";
    const size_t length = sizeof kStaging - 1;
    // With a length of 13, "DZUpdater.new" and "DZUpdater.new\x" go on to the comparison, while
    // "DZUpdater.newer" has an "e" at index 13 and is no match.
    if (name.size() < length || (name.size() > length && name[length] != '\\'))
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        if (std::tolower(static_cast<unsigned char>(name[i])) != kStaging[i])
            return false;
    }
    return true;
}

// Removes the folders of a relative name under base, innermost first, as far as they are empty.
void RemoveNameFolders(const std::string &base, const std::string &name)
{
    // For "a\b\c.txt" this tries "a\b", then "a". A folder that still holds something is not
    // removed by RemoveDirectoryA, so other files under it survive. The test for end > 0 keeps end
    // - 1 from wrapping around.
    for (size_t end = name.rfind('\\'); end != std::string::npos && end > 0; end = name.rfind('\\', end - 1))
        RemoveDirectoryA((base + name.substr(0, end)).c_str());
}
} // namespace

// The catalog is kept by reference and must outlive this object. The staging path is plain
// concatenation, hence the need for the folder's closing "\".
UpdaterCabinet::UpdaterCabinet(const std::string &folder, const CMessageCatalog &catalog)
    : m_folder(folder), m_staging(folder + "DZUpdater.new\\"), m_catalog(catalog)
{
}

void UpdaterCabinet::Show(int id, const char *defaultText, const char *argument, const char *caption,
                          unsigned type) const
{
    // The box has no owner window and blocks until it is answered, so the update stands still
    // meanwhile.
    const std::string text = FillTextArgument(m_catalog.Lookup(id, defaultText), argument);
    MessageBoxA(nullptr, text.c_str(), caption, type);
}

bool UpdaterCabinet::Update(const std::string &cabinetPath)
{
    // Cleared first, because Extract can return before it fills them; names of an earlier run
    // would then reach RemoveStaging and ExtractedNames.
    m_names.clear();
    m_created.clear();
    // An updater ended while its message box was open left its staging folder: nothing in it
    // belongs to this cabinet. The old files it set aside were put back before any box.
    if (!PlatformRemoveFolderTree(m_staging.c_str()))
        g_Log.Print("UpdaterCabinet: cannot remove the left \"%s\" (error %u)\n", m_staging.c_str(),
                    static_cast<unsigned>(GetLastError()));
    const bool done = Extract(cabinetPath) && ClaimTargets() && ReplaceTargets();
    RemoveStaging();
    return done;
}

namespace
{
// Declared ahead because Extract passes its address to FDICopy before the definition.
INT_PTR CopyNotification(FDINOTIFICATIONTYPE fdint, PFDINOTIFICATION pfdin);
}

bool UpdaterCabinet::Extract(const std::string &cabinetPath)
{
    const char *caption = m_catalog.Lookup(DZUPDATER_EXTRACT_ERROR_CAPTION, DZUPDATER_EXTRACT_ERROR_CAPTION_TEXT);
    ERF erf{};
    // FDI keeps the address of erf and writes its error codes there, so erf has to live as long as
    // the context.
    HFDI fdi = FDICreate(&CabinetAlloc, &CabinetFree, &CabinetOpenRead, &CabinetRead, &CabinetWrite, &CabinetClose,
                         &CabinetSeek, cpu80386, &erf);
    if (!fdi)
    {
        g_Log.Print("UpdaterCabinet: no decompression context (%d)\n", erf.erfOper);
        Show(DZUPDATER_DECOMPRESSOR_FAILED, DZUPDATER_DECOMPRESSOR_FAILED_TEXT, cabinetPath.c_str(), "FDICreate Fail",
             MB_OK);
        return false;
    }
    HANDLE cabinet = FileOpenRead(cabinetPath.c_str());
    if (cabinet == INVALID_HANDLE_VALUE)
    {
        g_Log.Print("UpdaterCabinet: cannot open \"%s\"\n", cabinetPath.c_str());
        FDIDestroy(fdi);
        Show(DZUPDATER_CABINET_NOT_OPENED, DZUPDATER_CABINET_NOT_OPENED_TEXT, cabinetPath.c_str(), "FileOpen Fail",
             MB_OK);
        return false;
    }
    // The header's file count in info.cFiles is compared with the number of finished files after
    // the copy.
    FDICABINETINFO info{};
    if (!FDIIsCabinet(fdi, reinterpret_cast<INT_PTR>(cabinet), &info))
    {
        g_Log.Print("UpdaterCabinet: \"%s\" is no cabinet\n", cabinetPath.c_str());
        FileClose(cabinet);
        FDIDestroy(fdi);
        Show(DZUPDATER_NOT_A_CABINET, DZUPDATER_NOT_A_CABINET_TEXT, cabinetPath.c_str(), "FDIIsCabinet()", MB_OK);
        return false;
    }
    // This handle served only the header check; FDICopy opens the cabinet again by its name.
    FileClose(cabinet);

    CopyState state{this, {}, {}, {}};
    // FDICopy takes a writable name and joins it to the folder argument; the whole path is given
    // as the name, so the folder stays empty.
    std::string name = cabinetPath;
    char folder[1] = {0};
    const BOOL copied = FDICopy(fdi, name.data(), folder, 0, &CopyNotification, nullptr, &state);
    const BOOL destroyed = FDIDestroy(fdi);
    // Taken over on failure as well, since RemoveStaging needs the created names to clear a
    // half-finished extraction.
    m_names = state.names;
    m_created = state.created;
    // The count is a check of its own: with 3 files in the header and 2 closed ones the extraction
    // fails, whatever FDICopy returned.
    if (!copied || !destroyed || state.names.size() != info.cFiles)
    {
        g_Log.Print("UpdaterCabinet: \"%s\" did not come out whole (%d, %zu of %u files)\n", cabinetPath.c_str(),
                    erf.erfOper, state.names.size(), static_cast<unsigned>(info.cFiles));
        Show(DZUPDATER_DECOMPRESSOR_FAILED, DZUPDATER_DECOMPRESSOR_FAILED_TEXT, cabinetPath.c_str(), caption,
             MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

namespace
{
INT_PTR CopyNotification(FDINOTIFICATIONTYPE fdint, PFDINOTIFICATION pfdin)
{
    // pv is the last argument given to FDICopy, the state in Extract's frame.
    auto *state = static_cast<UpdaterCabinet::CopyState *>(pfdin->pv);
    switch (fdint)
    {
    case fdintCOPY_FILE: {
        std::string name = pfdin->psz1 ? pfdin->psz1 : "";
        // From here on "\" is the one separator, which IsInStaging and RemoveNameFolders rely on.
        for (char &c : name)
            c = c == '/' ? '\\' : c;
        // The staging path is 14 characters longer than the install folder's, so a name that fits
        // here also fits at its final place. A name inside "DZUpdater.new" would have another
        // file's staged copy as its final target.
        const std::string &staging = state->self->StagingFolder();
        // A name that leaves the folder, lies in the staging folder, or whose path would not fit,
        // fails the whole extraction.
        if (name.size() > kTargetPathMax || staging.size() + name.size() > kTargetPathMax ||
            !IsAcceptableCabinetName(name.c_str(), staging.size()) || IsInStaging(name))
        {
            g_Log.Print("UpdaterCabinet: refused the name \"%s\"\n", CabinetNameForLog(name.c_str()).c_str());
            // A return of -1 makes FDI abort the copy, and FDICopy then reports failure.
            return -1;
        }
        const std::string target = staging + name;
        // Known before anything is made, so that the folders are removed even when the file fails.
        state->created.push_back(name);
        CreatePathFolders(target.c_str());
        HANDLE file = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
        {
            g_Log.Print("UpdaterCabinet: cannot create \"%s\" (error %u)\n", target.c_str(),
                        static_cast<unsigned>(GetLastError()));
            return -1;
        }
        // The name waits here until the file is closed; only then does it count as come out whole.
        state->pending = name;
        return reinterpret_cast<INT_PTR>(file);
    }
    case fdintCLOSE_FILE_INFO:
        FileClose(reinterpret_cast<HANDLE>(pfdin->hf));
        state->names.push_back(state->pending);
        return TRUE;
    // The other notifications need no work, and 0 lets FDI go on.
    default:
        return 0;
    }
}
} // namespace

// Probes every target before any is moved, so a held file late in the cabinet leaves the earlier
// ones untouched. Targets that do not exist yet are skipped.
bool UpdaterCabinet::ClaimTargets()
{
    for (const std::string &name : m_names)
    {
        const std::string target = m_folder + name;
        if (!Exists(target))
            continue;
        // A share mode of 0 makes the open fail while another program has the file open.
        HANDLE file = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        {
            // A read-only old file is made writable and tried once more.
            SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
            file = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        }
        if (file == INVALID_HANDLE_VALUE)
        {
            g_Log.Print("UpdaterCabinet: \"%s\" is in use (error %u)\n", target.c_str(),
                        static_cast<unsigned>(GetLastError()));
            Show(DZUPDATER_FILE_IN_USE, DZUPDATER_FILE_IN_USE_TEXT, target.c_str(),
                 m_catalog.Lookup(DZUPDATER_EXTRACT_ERROR_CAPTION, DZUPDATER_EXTRACT_ERROR_CAPTION_TEXT),
                 MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        FileClose(file);
    }
    return true;
}

bool UpdaterCabinet::ReplaceTargets()
{
    // Old files go aside under names no cabinet name can take (":" is refused in names).
    std::vector<bool> keptAside(m_names.size(), false);
    // After a break this is the index of the file that failed; the rollback starts from it.
    size_t placed = 0;
    bool done = true;
    for (; placed < m_names.size(); ++placed)
    {
        // The mode is set before the old file moves aside, because ReplacementMode is given the
        // target's path. Staging lies inside the install folder, so the moves stay within one
        // tree.
        const std::string target = m_folder + m_names[placed];
        const std::string aside = m_staging + "old:" + std::to_string(placed);
        // The new file takes the bits of the one it replaces (or a new file's), not the staging's.
        PlatformSetFileMode((m_staging + m_names[placed]).c_str(), ReplacementMode(target.c_str()));
        if (Exists(target))
        {
            if (!MoveFileExA(target.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING))
            {
                done = false;
                break;
            }
            keptAside[placed] = true;
        }
        CreatePathFolders(target.c_str());
        if (!MoveFileExA((m_staging + m_names[placed]).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        {
            done = false;
            break;
        }
    }
    if (!done)
    {
        // Everything back as it was: the new files out, the old ones in their places.
        const std::string failed = m_folder + m_names[placed];
        g_Log.Print("UpdaterCabinet: cannot put \"%s\" in place (error %u)\n", failed.c_str(),
                    static_cast<unsigned>(GetLastError()));
        // Runs backwards from the failed index. That one has no new file in place, so it only gets
        // its old file back; each earlier one loses its new file first. If a cabinet held one name
        // twice, the second move would find no source, and going backwards ends with old:0, the
        // true original.
        for (size_t i = placed + 1; i-- > 0;)
        {
            const std::string target = m_folder + m_names[i];
            if (i < placed)
                DeleteFileA(target.c_str());
            if (keptAside[i])
                MoveFileExA((m_staging + "old:" + std::to_string(i)).c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING);
        }
        Show(DZUPDATER_FILE_IN_USE, DZUPDATER_FILE_IN_USE_TEXT, failed.c_str(),
             m_catalog.Lookup(DZUPDATER_EXTRACT_ERROR_CAPTION, DZUPDATER_EXTRACT_ERROR_CAPTION_TEXT),
             MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The aside names are not in m_created, so they must go here for RemoveStaging to find the
    // folder empty.
    for (size_t i = 0; i < m_names.size(); ++i)
    {
        if (keptAside[i])
            DeleteFileA((m_staging + "old:" + std::to_string(i)).c_str());
    }
    return true;
}

void UpdaterCabinet::RemoveStaging()
{
    // Files already moved into place are simply not found here; their emptied folders still are
    // removed.
    for (const std::string &name : m_created)
    {
        DeleteFileA((m_staging + name).c_str());
        RemoveNameFolders(m_staging, name);
    }
    RemoveDirectoryA(m_staging.c_str());
}
