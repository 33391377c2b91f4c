/*
 * Serves archive entries from loose files on disk. OpenIRD only derives the name and folder
 * strings; OpenFile and FindFirstFile then join folder, current folder and the caller's text, so
 * both depend on what OpenIRD and SetCurFolder stored. They build that path under m_Lock and touch
 * the disk after releasing it. An entry that cannot be opened from the folder is looked for in the
 * other resources. Each search carries a system search handle, which FindClose gives back.
 */
#include "KoCRawResource.h"
#include "KoCIRDFile.h"
#include "KoLogger3.h"

#include "Platform/Files/FileApi.h"

#include <cstring>
#include <string>

namespace
{

void FillInfo(KoIRDFILEINFO *info, const char *name, DWORD attributes, const FILETIME &created,
              const FILETIME &accessed, const FILETIME &written, DWORD sizeLow)
{
    memset(info, 0, sizeof(*info));
    // A loose file has no place in an archive's tree, so it stands as a lone entry directly under
    // the root.
    info->nNext = KOIRD_NONE;
    info->nParent = KOIRD_ROOT;
    info->nChild = KOIRD_NONE;
    info->dwOffset = 0;
    info->dwLength = sizeLow;
    info->dwAttributes = attributes;
    info->ftCreationTime = created;
    info->ftLastAccessTime = accessed;
    info->ftLastWriteTime = written;
    koStrCopy(info->szName, sizeof(info->szName), name);
}

// An entry of the unpacked folder owns its file and its copy of the file information.
class KoCRawFile : public KoCIRDFile
{
  public:
    KoCRawFile(KoIResource *resource, FILE *fp, KoIRDFILEINFO *info) : KoCIRDFile(resource, fp, info)
    {
    }
    ~KoCRawFile() override
    {
        if (m_fp)
            fclose(m_fp);
        delete m_pInfo;
    }
};

// The search state with the file system's search handle.
struct KoRawFindInfo : KoIRDFINDINFO
{
    HANDLE hFind;
};

// Skips directories, so that a search yields files only.
bool NextFileFound(HANDLE find, WIN32_FIND_DATAA *data)
{
    while (FindNextFileA(find, data))
    {
        if (!(data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return true;
    }
    return false;
}

void InfoFromFind(KoIRDFILEINFO *out, const WIN32_FIND_DATAA &data)
{
    FillInfo(out, data.cFileName, data.dwFileAttributes, data.ftCreationTime, data.ftLastAccessTime,
             data.ftLastWriteTime, data.nFileSizeLow);
}
} // namespace

KoCRawResource::KoCRawResource()
{
    m_szCurFolder[0] = '\0';
    Register();
}

KoCRawResource::~KoCRawResource()
{
    Unregister();
    // A zero from CloseIRD means the close was refused; the entries left in m_OpenFiles are then
    // deleted here.
    if (!CloseIRD())
        m_OpenFiles.DeleteAll();
}

// Takes no lock itself; OpenIRD calls it with m_Lock held.
void KoCRawResource::Clear()
{
    m_szName[0] = '\0';
    m_szFolder[0] = '\0';
    m_szCurFolder[0] = '\0';
}

int KoCRawResource::IsReady()
{
    return 1;
}

int KoCRawResource::OpenIRD(const char *path, int)
{
    KoCSMan guard(m_Lock);
    Clear();
    if (!path)
        return 1;
    const char *base = koIRDBaseName(path);
    std::string name(base);
    // "Data\Map\Field.ird" gives the name "Field" and the folder "Data\Map.IRD\". A path without a
    // folder keeps an empty one, and pop_back must not run on that.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    // The archive's folder "...\X\" becomes the unpacked folder "...\X.IRD\".
    std::string folder(path, static_cast<size_t>(base - path));
    if (!folder.empty())
    {
        folder.pop_back();
        folder += ".IRD\\";
    }
    // A name or folder that does not fit empties all the strings instead of leaving a cut path;
    // the result is still 1.
    if (!koStrCopy(m_szName, sizeof(m_szName), name.c_str()) ||
        !koStrCopy(m_szFolder, sizeof(m_szFolder), folder.c_str()))
        Clear();
    return 1;
}

int KoCRawResource::CloseIRD()
{
    KoCSMan guard(m_Lock);
    return CheckNoOpenFiles("KoCRawResource");
}

int KoCRawResource::SetCurFolder(const char *path)
{
    KoCSMan guard(m_Lock);
    if (!path)
    {
        m_szCurFolder[0] = '\0';
        return KOIRD_ROOT;
    }
    const size_t length = strlen(path);
    // Two bytes are kept for the backslash and the terminator, so a buffer of 260 takes 258
    // characters. A longer path leaves the earlier folder in force.
    if (length + 2 > sizeof(m_szCurFolder))
        return KOIRD_NONE;
    memcpy(m_szCurFolder, path, length);
    m_szCurFolder[length] = '\\';
    m_szCurFolder[length + 1] = '\0';
    return 1;
}

KoCIRDFile *KoCRawResource::OpenFile(const char *path)
{
    if (!path)
        return nullptr;
    std::string full;
    {
        KoCSMan guard(m_Lock);
        full = std::string(m_szFolder) + m_szCurFolder + path;
    }
    if (full.size() < MAX_PATH)
    {
        WIN32_FILE_ATTRIBUTE_DATA attr;
        // Directories are refused before the open, because some C libraries let fopen succeed on
        // one.
        if (GetFileAttributesExA(full.c_str(), GetFileExInfoStandard, &attr) &&
            !(attr.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        {
            if (FILE *fp = PlatformFOpen(full.c_str(), "rb"))
            {
                // The entry takes over both info and fp, and its destructor releases them.
                KoIRDFILEINFO *info = new KoIRDFILEINFO;
                FillInfo(info, koIRDBaseName(path), attr.dwFileAttributes, attr.ftCreationTime, attr.ftLastAccessTime,
                         attr.ftLastWriteTime, attr.nFileSizeLow);
                return AddOpenFile(new KoCRawFile(this, fp, info));
            }
        }
    }
    char resolvedBuffer[MAX_PATH];
    const char *resolved = ResolveOutsidePath(path, resolvedBuffer);
    // A path holding ".." goes to the other resources only if ResolveOutsidePath gave a result for
    // it.
    if (resolved || !strstr(path, ".."))
    {
        if (KoCIRDFile *entry = OpenFromOtherResources(path, resolved))
            return entry;
    }
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("KoCRawResourcE::OpenFile(%s) : cannot find file for open(%s)\n", path, m_szName);
    return nullptr;
}

KoIRDFINDINFO *KoCRawResource::FindFirstFile(KoIRDFILEINFO *out, const char *text, int recursive)
{
    if (!text)
        return nullptr;
    std::string pattern;
    {
        KoCSMan guard(m_Lock);
        pattern = std::string(m_szFolder) + m_szCurFolder + text;
    }
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return nullptr;
    // A wildcard can match a folder first, so the search steps on to the first file. If there is
    // none, the handle is closed here, as no state exists to carry it.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !NextFileFound(find, &data))
    {
        ::FindClose(find);
        return nullptr;
    }
    KoRawFindInfo *state = new KoRawFindInfo;
    // Zeroes the base part only; hFind is set separately below.
    memset(static_cast<KoIRDFINDINFO *>(state), 0, sizeof(KoIRDFINDINFO));
    koStrCopy(state->szPattern, sizeof(state->szPattern), koIRDBaseName(text));
    state->nLast = 0;
    state->bRecursive = recursive;
    state->hFind = find;
    // The first match is already used up here, so even with a null out FindNextFile goes on to the
    // second.
    if (out)
        InfoFromFind(out, data);
    return state;
}

int KoCRawResource::FindNextFile(KoIRDFINDINFO *state, KoIRDFILEINFO *out)
{
    if (!state)
        return 0;
    // The cast holds only for a state made by this class's FindFirstFile. After the last match,
    // out stays untouched and the state still needs FindClose.
    KoRawFindInfo *raw = static_cast<KoRawFindInfo *>(state);
    WIN32_FIND_DATAA data;
    if (!NextFileFound(raw->hFind, &data))
        return 0;
    if (out)
        InfoFromFind(out, data);
    return 1;
}

void KoCRawResource::FindClose(KoIRDFINDINFO *state)
{
    if (!state)
        return;
    KoRawFindInfo *raw = static_cast<KoRawFindInfo *>(state);
    ::FindClose(raw->hFind);
    delete raw;
}

void KoCRawResource::Separate(int)
{
}

int KoCRawResource::GetTotalFileNum()
{
    return 0;
}
