#include "PatchArchiveTarget.h"

#include "PatchCabinet.h"
#include "PatchFile.h"
#include "PatchWorkerState.h"

#include "KoCIRD.h"
#include "KoLogger3.h"
#include "KoMD5.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
std::mutex s_archiveTargetLock;
std::shared_ptr<PatchArchiveTarget> s_archiveTarget;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Reads the whole file into data; false when it cannot be read whole.
bool ReadWholeTemporary(const char *path, std::vector<char> &data)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const DWORD size = FileSize(file);
    bool ok = size != 0xFFFFFFFF;
    if (ok)
    {
        data.resize(size);
        DWORD done = 0;
        while (done < size)
        {
            DWORD got = FileRead(file, data.data() + done, size - done);
            if (got == 0 || got == 0xFFFFFFFF)
                break;
            done += got;
        }
        ok = done == size;
    }
    FileClose(file);
    return ok;
}

// Whether any file of the archive is there: its data, its index or a compaction's.
bool ArchiveFilesExist(const char *path)
{
    std::string base = path;
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && base.find_first_of("\\/", dot) == std::string::npos)
        base.resize(dot);
    for (const char *extension : {".IRD", ".IRH", ".IRD.new", ".IRH.new", ".IRH.tmp"})
    {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExA((base + extension).c_str(), GetFileExInfoStandard, &data))
            return true;
    }
    return false;
}

// Opens the archive for editing, or creates it. An archive the patch brings first is made without
// trying to open it: it is new, not damaged.
bool OpenOrCreate(KoCIRD &ird, const char *path)
{
    if (!ArchiveFilesExist(path))
    {
        g_Log.Print("PatchIntoArchive: making the new archive \"%s\"\n", path);
        return ird.NewIRD(path);
    }
    return ird.OpenIRD(path, 0) || ird.NewIRD(path);
}
} // namespace

void Md5Hex(char *output, const void *data, size_t length)
{
    uint8_t digest[16];
    koMD5(digest, data, length);
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; i++)
    {
        output[2 * i] = digits[digest[i] >> 4];
        output[2 * i + 1] = digits[digest[i] & 15];
    }
    output[32] = 0;
}

const char *FindArchiveMarker(const char *path)
{
    for (const char *c = path; c[0]; c++)
    {
        if (c[0] == '.' && (c[1] == 'I' || c[1] == 'i') && (c[2] == 'R' || c[2] == 'r') &&
            (c[3] == 'D' || c[3] == 'd') && c[4] == '\\')
            return c;
    }
    return nullptr;
}

PatchArchiveTarget::PatchArchiveTarget()
{
    m_archiveName[0] = 0;
    m_archivePath[0] = 0;
}

int PatchArchiveTarget::OptimizeArchive(KoCIRD &ird)
{
    return ird.Optimize(15.0f);
}

int PatchArchiveTarget::PatchIntoArchive(const char *targetPath, const char *data, unsigned length, const char *digest,
                                         const WIN32_FILE_ATTRIBUTE_DATA &attributes)
{
    const char *marker = FindArchiveMarker(targetPath);
    if (!marker)
        return 0;
    const size_t dot = static_cast<size_t>(marker - targetPath);
    const std::string archive(targetPath, dot + 4); // ...\<name>.IRD
    size_t cut = archive.size();
    while (cut > 0 && !IsSeparator(archive[cut - 1]))
        cut--;
    const std::string baseName = archive.substr(cut);
    const std::string archivePath = archive.substr(0, dot) + "\\" + baseName;
    if (archive.size() >= sizeof(m_archiveName) || archivePath.size() >= sizeof(m_archivePath))
    {
        g_Log.Print("PatchIntoArchive: the archive of \"%s\" does not fit a path\n", targetPath);
        return 0;
    }

    KoCIRD ird;
    // The whole place of the archive is compared, so that two archives of one name in different
    // folders are never taken for one.
    if (std::strcmp(archive.c_str(), m_archiveName) != 0)
    {
        std::strcpy(m_archiveName, archive.c_str());
        std::strcpy(m_archivePath, archivePath.c_str());
        if (!OpenOrCreate(ird, m_archivePath))
            return 0;
        if (ird.GetTotalFileNum() > 1)
            OptimizeArchive(ird);
    }
    const char *entry = marker + 4; // "\body\a.tga"
    if (!ird.IsReady() && !OpenOrCreate(ird, m_archivePath))
        return 0;
    ird.SetCurFolder("");
    int result = ird.PatchFile(entry, data, length, digest, attributes);
    ird.CloseIRD();
    return result;
}

void SetPatchArchiveTarget(std::shared_ptr<PatchArchiveTarget> target)
{
    std::lock_guard<std::mutex> guard(s_archiveTargetLock);
    s_archiveTarget = std::move(target);
}

int ApplyPatchFile(const char *temporaryPath, const char *targetPath)
{
    const char *marker = FindArchiveMarker(targetPath);
    if (!marker)
        return ReplaceFile(temporaryPath, targetPath);

    std::vector<char> data;
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!ReadWholeTemporary(temporaryPath, data) ||
        !GetFileAttributesExA(temporaryPath, GetFileExInfoStandard, &attributes))
    {
        g_Log.Print("ApplyPatchFile: cannot read \"%s\"\n", temporaryPath);
        return 0;
    }
    char digest[33];
    Md5Hex(digest, data.data(), data.size());

    // The archive's own folder is the target up to the marker's dot, made with all its parents.
    const std::string folder(targetPath, static_cast<size_t>(marker - targetPath));
    CreatePathFolders((folder + "\\").c_str());

    std::shared_ptr<PatchArchiveTarget> target;
    {
        std::lock_guard<std::mutex> guard(s_archiveTargetLock);
        target = s_archiveTarget;
    }
    if (!target ||
        !target->PatchIntoArchive(targetPath, data.data(), static_cast<unsigned>(data.size()), digest, attributes))
    {
        // The window shows the message on its own thread; the code also stands for the extraction's
        // failure, which posts no second one.
        g_Log.Print("ApplyPatchFile: the archive of \"%s\" can be neither opened nor made\n", targetPath);
        PostPatchCode(kPatchCodeArchiveFailed);
        return 0;
    }
    return 1;
}
